/*
 * Keeps one current sub-account in plain fields, filled either from a table cursor or from a row
 * of a status query over whole accounts. The lookups place the cursor and call the virtual
 * ReadCurrent, the bulk visit calls the virtual ReadFromDataSet, and the status class extends both
 * with account type, periods and state. A current ID of 0 means that no sub-account is current,
 * and change signals are then ignored. SetAccount has to set the range before GetFirst or the
 * cursor form of GetAllRecords can keep to one account.
 */
#include "accounting/PAccSubP.h"

#include "accounting/Fin.DataSource.AccountInfo.h"
#include "accounting/PPeriodBaseD.h"
#include "accounting/PPhysicalD.h"
#include "accounting/PTransD.h"
#include "core/base/MvExcept.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvNexusStoredProc.h"
#include "datasets/PFinancialSignalsP.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTable.h"

#include <algorithm>

namespace {

const QString SubTable = QStringLiteral("Accsub");

TDateTime DateOf(const TDbField& aField)
{
    // A NULL column becomes the zero date, which stands for "no date" throughout this code.
    return aField.IsNull() ? TDateTime() : TDateTime::FromDateTime(aField.AsDateTime());
}

// Cuts a date to day 1 of its month, so 17 March becomes 1 March. The zero date passes through
// unchanged, as it has no real month to cut to.
TDateTime FirstOfMonth(TDateTime aDate)
{
    if (aDate == 0)
        return aDate;
    const QDate d = aDate.ToDate();
    return TDateTime::FromDate(QDate(d.year(), d.month(), 1));
}

// The latest date of the sub-account in the table's date column; the zero date when none.
TDateTime Latest(TDbDatabase& aDb, const QString& aTable, const QString& aColumn,
                 const TSubAccountStatusRow& aRow, bool aByAccount)
{
    TDbQuery q(&aDb);
    // Table and column names cannot be bound as parameters, so they are put into the text and
    // callers pass literals; the IDs are bound.
    q.SetSQL(QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\" WHERE \"SubAccount ID\" = :sub")
                 .arg(aColumn, aTable) +
             (aByAccount ? QStringLiteral(" AND \"Account ID\" = :acc") : QString()));
    q.ParamByName(QStringLiteral("sub")).Value = int(aRow.SubAccountID);
    if (aByAccount)
        q.ParamByName(QStringLiteral("acc")).Value = int(aRow.AccountID);
    q.Open();
    // MAX without GROUP BY gives one row even when nothing matches, with NULL in it, so a
    // sub-account without rows gets its zero date from DateOf.
    return q.Eof() ? TDateTime() : DateOf(q.Fields(0));
}

// Hands back the function object and not just its rows, because the callers read the result
// through its Dataset and keep the object for as long as they do so.
std::unique_ptr<TMvNexusStoredFunction> RunFunction(TDbDatabase& aDb, const QString& aName,
                                                    const QList<std::pair<QString, int>>& aParams)
{
    auto function = std::make_unique<TMvNexusStoredFunction>(&aDb, aName);
    for (const auto& [name, value] : aParams)
        function->AddInputParam(name, TFieldType::ftInteger, value);
    function->Run();
    return function;
}

} // namespace

TSubAccountBase::TSubAccountBase(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
    , _DBSubAcct(std::make_unique<TDbTable>(aDatabase))
{
    _DBSubAcct->SetTableName(SubTable);
    _DBSubAcct->SetIndexName(QStringLiteral("KEY5"));
    _DBSubAcct->Open();
    _sigList = std::make_unique<TNewSignalClient>();
    // SubAccountChanged reports the keys that begin with "r" as remote changes and compares them
    // by name, so a further remote key has to be added to its test too.
    for (const char* key : {"v4SAC", "v4SAO", "v4SACL", "v4SAS", "rSAC", "rSAO", "rSASC"})
        _sigList->RegisterKey(QLatin1String(key));
    _sigList->SetOnSignalChange([this](TNewSignalClient*, const QString& key, const QString& letter,
                                       int32_t id,
                                       const TObjectPtr&) { SubAccountChanged(key, letter, id); });
}

void TSubAccountBase::SubAccountChanged(const QString& aKey, const QString& aLetter,
                                        int32_t aSubAcctID)
{
    // The test for 0 is needed beside the comparison: FId is also 0 when nothing is current, and a
    // signal with ID 0 would otherwise match it.
    if (aSubAcctID == 0 || aSubAcctID != FId)
        return;
    const auto notify = [&] {
        if (FOnChange)
            FOnChange(ChangeOperationFromLetter(aLetter),
                      aKey == QStringLiteral("rSAC") || aKey == QStringLiteral("rSAO") ||
                          aKey == QStringLiteral("rSASC"),
                      int16_t(aSubAcctID));
        TNewSignalClient::Announce(QStringLiteral("v4FDC"), QString(), FId, nullptr);
    };
    // OnChange and the announcement go out even when reading again fails, and the error is then
    // passed on. On success they go out last, so that listeners find the new values in the fields.
    try {
        _DBSubAcct->Refresh();
        const QString previous = _DBSubAcct->IndexName();
        // The range belongs to the index it was set on, so it is dropped before the switch to
        // KEY6, which finds by sub-account ID alone. Afterwards the index is put back first and
        // the range second. If the row is gone, the fields keep their last values.
        _DBSubAcct->CancelRange();
        _DBSubAcct->SetIndexName(QStringLiteral("KEY6"));
        if (_DBSubAcct->FindKey({int(FId)}))
            ReadCurrent();
        _DBSubAcct->SetIndexName(previous);
        if (_RangeSet)
            _DBSubAcct->SetRange({int(FAccountId)}, {int(FAccountId)});
    } catch (...) {
        notify();
        throw;
    }
    notify();
}

TSubAccountBase::~TSubAccountBase() = default;

void TSubAccountBase::ReadCurrent()
{
    TDbTable& t = *_DBSubAcct;
    FAccountId = int16_t(t.FieldByName(QStringLiteral("Account ID")).AsInteger());
    FId = int16_t(t.FieldByName(QStringLiteral("SubAccount ID")).AsInteger());
    FName = t.FieldByName(QStringLiteral("Name")).AsString();
    FTradeAccountID = uint32_t(t.FieldByName(QStringLiteral("Client ID")).AsInteger());
    FUnitsID = int16_t(t.FieldByName(QStringLiteral("Measurement Units ID")).AsInteger());
    FSecondaryUnitsId =
        int16_t(t.FieldByName(QStringLiteral("SecondaryMeasurementUnitsId")).AsInteger());
}

void TSubAccountBase::SetAccount(int16_t aAccountID, const QString& aIndexName)
{
    _DBSubAcct->CancelRange();
    _DBSubAcct->SetIndexName(aIndexName);
    // Both ends of the range hold the same account ID, which leaves just the rows of that account.
    _DBSubAcct->SetRange({int(aAccountID)}, {int(aAccountID)});
    _RangeSet = true;
    FAccountId = aAccountID;
    // No sub-account is current until one is read, so SubAccountChanged ignores signals in
    // between.
    FId = 0;
}

void TSubAccountBase::SetToNull()
{
    FAccountId = FId = 0;
    FName.clear();
    FTradeAccountID = 0;
    FUnitsID = FSecondaryUnitsId = 0;
    _DBSubAcct->CancelRange();
    _RangeSet = false;
}

int TSubAccountBase::RecordCount()
{
    return int(_DBSubAcct->RecordCount());
}

bool TSubAccountBase::GetRecord(int16_t AAcctID, int16_t ASubAcctID)
{
    // The lookup must be able to reach any account, so the range is given up and not restored.
    // Call SetAccount again before walking one account. When no row matches, the fields keep the
    // sub-account that was read before.
    _DBSubAcct->CancelRange();
    _RangeSet = false;
    _DBSubAcct->SetIndexName(QStringLiteral("KEY5"));
    if (!_DBSubAcct->FindKey({int(AAcctID), int(ASubAcctID)}))
        return false;
    ReadCurrent();
    if (FOnGetRecord)
        FOnGetRecord(*this);
    return true;
}

bool TSubAccountBase::GetRecordForID(int16_t ASubAcctID)
{
    // Unlike GetRecord, this lookup puts the caller's index back, whether or not the row was
    // found. The range stays cancelled in both.
    const QString previous = _DBSubAcct->IndexName();
    _DBSubAcct->CancelRange();
    _RangeSet = false;
    _DBSubAcct->SetIndexName(QStringLiteral("KEY6"));
    const bool found = _DBSubAcct->FindKey({int(ASubAcctID)});
    if (found) {
        ReadCurrent();
        if (FOnGetRecord)
            FOnGetRecord(*this);
    }
    _DBSubAcct->SetIndexName(previous);
    return found;
}

void TSubAccountBase::GetFirst()
{
    _DBSubAcct->First();
    // An empty range is an error here, while GetAllRecords simply makes no calls for it.
    if (_DBSubAcct->Eof())
        throw EQvException(QStringLiteral("Account has no sub-accounts"));
    ReadCurrent();
    if (FOnGetRecord)
        FOnGetRecord(*this);
}

void TSubAccountBase::GetAllRecords()
{
    if (!FOnGetRecord)
        return;
    // The loop moves the same cursor that the lookups use, so a callback that calls GetRecord or
    // SetAccount on this object changes where the loop goes on.
    for (_DBSubAcct->First(); !_DBSubAcct->Eof(); _DBSubAcct->Next()) {
        ReadCurrent();
        FOnGetRecord(*this);
        // The callback asks for a stop through SetAbortIteration. The flag is looked at only after
        // a call and is cleared on the way out, so the next visit starts afresh.
        if (fAbortIteration) {
            fAbortIteration = false;
            return;
        }
    }
}

QList<TSubAccountStatusRow> TSubAccountBase::StatusRows(TDbDatabase& aDb,
                                                        const QList<int16_t>& aAccountList)
{
    QList<TSubAccountStatusRow> rows;
    // An empty list would give "IN ()", which is not a valid condition, so it is answered without
    // a query.
    if (aAccountList.isEmpty())
        return rows;
    // The account IDs go into the statement as integers only.
    QStringList ids;
    for (int16_t id : aAccountList)
        ids << QString::number(int(id));
    TDbQuery q(&aDb);
    // FirstPeriod is the earliest period row of the sub-account that is not before the first
    // period of the system account, and ClosedCount counts the closed rows from that same point
    // on. If the system account has no period rows, both comparisons are with NULL, so FirstPeriod
    // is NULL and ClosedCount is 0. The join leaves out sub-accounts whose account has no row in
    // Accounts.
    q.SetSQL(
        QStringLiteral(
            "SELECT s.\"Account ID\", s.\"SubAccount ID\", s.\"Name\", a.\"Account Type\", "
            "s.\"Client ID\", s.\"Measurement Units ID\", s.\"SecondaryMeasurementUnitsId\", "
            "(SELECT MIN(p.\"Period\") FROM \"Accper\" p WHERE p.\"Account ID\" = "
            "s.\"Account ID\" AND p.\"SubAccount ID\" = s.\"SubAccount ID\" AND p.\"Period\" "
            ">= (SELECT MIN(y.\"Period\") FROM \"Accper\" y WHERE y.\"Account ID\" = :system)) "
            "AS \"FirstPeriod\", (SELECT COUNT(*) FROM \"Accper\" c WHERE c.\"Account ID\" = "
            "s.\"Account ID\" AND c.\"SubAccount ID\" = s.\"SubAccount ID\" AND c.\"Closed\" = "
            ":closed AND c.\"Period\" >= (SELECT MIN(z.\"Period\") FROM \"Accper\" z WHERE "
            "z.\"Account ID\" = :system)) AS \"ClosedCount\" FROM \"Accsub\" s JOIN "
            "\"Accounts\" a ON a.\"Account ID\" = s.\"Account ID\" WHERE s.\"Account ID\" IN (") +
        ids.join(QLatin1Char(',')) +
        QStringLiteral(") ORDER BY s.\"Account ID\", s.\"SubAccount ID\""));
    q.ParamByName(QStringLiteral("system")).Value = SystemAccountID;
    q.ParamByName(QStringLiteral("closed")).Value = true;
    q.Open();
    for (; !q.Eof(); q.Next()) {
        TSubAccountStatusRow row;
        row.AccountID = int16_t(q.Fields(0).AsInteger());
        row.SubAccountID = int16_t(q.Fields(1).AsInteger());
        row.Name = q.Fields(2).AsString();
        row.AccountType = TAccountType(q.Fields(3).AsInteger());
        row.ClientID = uint32_t(q.Fields(4).AsInteger());
        row.UnitsID = int16_t(q.Fields(5).AsInteger());
        row.SecondaryUnitsID = int16_t(q.Fields(6).AsInteger());
        row.FirstPeriod = DateOf(q.Fields(7));
        // The order of the tests matters: no period at all means not in use, and one closed period
        // is enough for closed. A sub-account with five periods and none closed is open; with one
        // of the five closed it is closed.
        row.State = q.Fields(7).IsNull()          ? asNotInUse
                    : q.Fields(8).AsInteger() > 0 ? asClosed
                                                  : asOpen;
        rows << row;
    }
    // The current period comes from a different table for each kind of account, so it is read in a
    // second pass with one more query per row.
    for (TSubAccountStatusRow& row : rows) {
        switch (row.AccountType) {
        case atCreditSale:
        case atCreditPurchase:
            // AccStmt is searched by sub-account alone, without the account ID that the other
            // branches add.
            row.CurrentPeriod = FirstOfMonth(Latest(aDb, "AccStmt", "Period", row, false));
            break;
        case atAsset:
        case atLiability:
            row.CurrentPeriod = Latest(aDb, "Transact", "Period", row, true);
            break;
        case atCommodity:
        case atLivestock:
            row.CurrentPeriod = FirstOfMonth(Latest(aDb, "PhyTrans", "Date", row, true));
            break;
        default:
            row.CurrentPeriod = Latest(aDb, "Accper", "Period", row, true);
        }
    }
    return rows;
}

void TSubAccountBase::GetAllRecords(const QList<int16_t>& aAccountList)
{
    if (!FOnGetRecord)
        return;
    // The rows are all read before the first call, and the table cursor is not moved, so callbacks
    // may use the lookups without disturbing this loop. The fields do change with each row, and
    // after the visit they hold the last one.
    for (const TSubAccountStatusRow& row : StatusRows(*fDatabase, aAccountList)) {
        ReadFromDataSet(row);
        FOnGetRecord(*this);
        if (fAbortIteration) {
            fAbortIteration = false;
            return;
        }
    }
}

void TSubAccountBase::ReadFromDataSet(const TSubAccountStatusRow& aRow)
{
    // The whole row is kept as well, so that StatusRow can give a callback the values that have no
    // field in this class.
    fStatusRow = aRow;
    FAccountId = aRow.AccountID;
    FId = aRow.SubAccountID;
    FName = aRow.Name;
    FTradeAccountID = aRow.ClientID;
    FUnitsID = aRow.UnitsID;
    FSecondaryUnitsId = aRow.SecondaryUnitsID;
}

void TSubAccountBase::NewSubAccount(int16_t AAcctID, const QString& AName, uint32_t AClientID,
                                    int16_t& ANewSubID)
{
    TDbQuery q(fDatabase);
    // The ID is counted over the whole table and the code within the account only. With a highest
    // ID of 41 overall and a highest code of 3 in the account, the new row gets ID 42 and code 4.
    // COALESCE turns the NULL of an empty table or account into 0, so both numbers begin at 1.
    q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(\"SubAccount ID\"), 0), "
                            "COALESCE(MAX(CASE WHEN \"Account ID\" = :acc THEN \"SubAccount Code\" "
                            "END), 0) FROM \"Accsub\""));
    q.ParamByName(QStringLiteral("acc")).Value = int(AAcctID);
    q.Open();
    const int id = q.Fields(0).AsInteger() + 1;
    const int code = q.Fields(1).AsInteger() + 1;
    q.Close();
    TDbTable& t = *_DBSubAcct;
    t.Append();
    try {
        t.FieldByName(QStringLiteral("SubAccount ID")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("SubAccount Code")).SetAsInteger(code);
        t.FieldByName(QStringLiteral("Account ID")).SetAsInteger(AAcctID);
        t.FieldByName(QStringLiteral("Name")).SetAsString(AName);
        // Client 0 means no client, and the column is then left unset.
        if (AClientID != 0)
            t.FieldByName(QStringLiteral("Client ID")).SetAsInteger(int32_t(AClientID));
        t.Post();
    } catch (...) {
        // Cancel drops the half-filled row, so the table does not stay in the middle of an append.
        // The caller gets the error and ANewSubID is not set.
        t.Cancel();
        throw;
    }
    ANewSubID = int16_t(id);
}

TAccountIDList TSubAccountBase::GetSubAccountIDs()
{
    TAccountIDList ids;
    // A table object of its own keeps the position, index and range of the main cursor as they
    // are.
    TDbTable table(fDatabase);
    table.SetTableName(SubTable);
    table.SetIndexName(QStringLiteral("KEY4"));
    table.Open();
    table.SetRange({int(FAccountId)}, {int(FAccountId)});
    for (table.First(); !table.Eof(); table.Next())
        ids << table.FieldByName(QStringLiteral("SubAccount ID")).AsInteger();
    return ids;
}

int TSubAccountBase::NumSubAccountsForAccount()
{
    return int(GetSubAccountIDs().size());
}

int TSubAccountBase::AlphabeticalPosition()
{
    const auto function = RunFunction(
        *fDatabase, QStringLiteral("Fin_AccountSub_GetPos"),
        {{QStringLiteral("aAccountID"), FAccountId}, {QStringLiteral("aSubAccountID"), FId}});
    TDbQuery& rows = *function->Dataset();
    // Position 0 means that the function gave no row; SetAlphabeticalPosition ignores that value
    // when it is passed back.
    return rows.Eof() ? 0 : rows.FieldByName(QStringLiteral("Pos")).AsInteger();
}

void TSubAccountBase::SetAlphabeticalPosition(int aValue)
{
    if (aValue <= 0)
        return;
    const auto function =
        RunFunction(*fDatabase, QStringLiteral("Fin_AccountSub_GetID"),
                    {{QStringLiteral("aAccountID"), FAccountId}, {QStringLiteral("aPos"), aValue}});
    TDbQuery& rows = *function->Dataset();
    // A position without a sub-account leaves the current one in place.
    if (rows.Eof())
        return;
    const int16_t sub = int16_t(rows.FieldByName(QStringLiteral("SubAccount ID")).AsInteger());
    _DBSubAcct->SetIndexName(QStringLiteral("KEY5"));
    if (_DBSubAcct->FindKey({int(FAccountId), int(sub)}))
        ReadCurrent();
}

int16_t TSubAccountBase::UnitsIDForSubAccount(int16_t ASubAcctID)
{
    // Asks by query and not through the cursor, so the current sub-account stays current; an
    // unknown ID gives 0.
    TDbQuery q(fDatabase);
    q.SetSQL(QStringLiteral(
        "SELECT \"Measurement Units ID\" FROM \"Accsub\" WHERE \"SubAccount ID\" = :id"));
    q.ParamByName(QStringLiteral("id")).Value = int(ASubAcctID);
    q.Open();
    return q.Eof() ? 0 : int16_t(q.Fields(0).AsInteger());
}

int16_t TSubAccountBase::SecondaryUnitsIDForSubAccount(int16_t ASubAcctID)
{
    TDbQuery q(fDatabase);
    q.SetSQL(QStringLiteral(
        "SELECT \"SecondaryMeasurementUnitsId\" FROM \"Accsub\" WHERE \"SubAccount ID\" = :id"));
    q.ParamByName(QStringLiteral("id")).Value = int(ASubAcctID);
    q.Open();
    return q.Eof() ? 0 : int16_t(q.Fields(0).AsInteger());
}

int TSubAccountBase::NumOpenSubAccountsForAccount()
{
    const auto function = RunFunction(*fDatabase, QStringLiteral("Fin_Account_GetOpenSubAccounts"),
                                      {{QStringLiteral("aAccountID"), FAccountId}});
    int count = 0;
    TDbQuery& rows = *function->Dataset();
    // The function returns one row per open sub-account, and the number is found by walking them.
    for (rows.First(); !rows.Eof(); rows.Next())
        ++count;
    return count;
}

bool TSubAccountBase::GetRecordForTradeID(uint32_t AClientID, int16_t AAccountID)
{
    uint32_t client = AClientID;
    if (client == 0) {
        TDbQuery q(fDatabase);
        // NOT EXISTS also lets through a sub-account that has no period rows at all. Equal names
        // are settled by the lower sub-account ID, so the choice does not vary between calls.
        q.SetSQL(QStringLiteral(
            "SELECT s.\"Client ID\" FROM \"Accsub\" s WHERE s.\"Account ID\" = :acc AND "
            "s.\"Client ID\" IS NOT NULL AND s.\"Client ID\" <> 0 AND NOT EXISTS (SELECT 1 FROM "
            "\"Accper\" p WHERE p.\"Account ID\" = s.\"Account ID\" AND p.\"SubAccount ID\" = "
            "s.\"SubAccount ID\" AND p.\"Closed\" = :closed) ORDER BY s.\"Name\", "
            "s.\"SubAccount ID\" LIMIT 1"));
        q.ParamByName(QStringLiteral("acc")).Value = int(AAccountID);
        q.ParamByName(QStringLiteral("closed")).Value = true;
        q.Open();
        // This return comes before the cursor is touched, so index and range are still as the
        // caller left them.
        if (q.Eof())
            return false;
        client = uint32_t(q.Fields(0).AsInteger());
    }
    const QString previous = _DBSubAcct->IndexName();
    _DBSubAcct->CancelRange();
    _RangeSet = false;
    _DBSubAcct->SetIndexName(QStringLiteral("KEY1"));
    // KEY1 is searched by client and then account, because the same client can have sub-accounts
    // in several accounts.
    const bool found = _DBSubAcct->FindKey({int32_t(client), int(AAccountID)});
    if (found) {
        ReadCurrent();
        if (FOnGetRecord)
            FOnGetRecord(*this);
    }
    _DBSubAcct->SetIndexName(previous);
    return found;
}

TSubAccountStatus::TSubAccountStatus(TDbDatabase* aDatabase)
    : TSubAccountBase(aDatabase)
    , _DBPeriods(TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadOnly, aDatabase))
    , _DBTrans(std::make_unique<TTrans_D>(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                                          TReadWrite::rwReadOnly, aDatabase))
    , _DBPhysicTrans(std::make_unique<TPhysicalBase_D>(QStringLiteral("PhyTrans.nx1"),
                                                       QStringLiteral("KEY1"),
                                                       TReadWrite::rwReadOnly, aDatabase))
{
    // The tables are opened before the signal client exists, since TransactionEdited reads from
    // them as soon as a signal arrives.
    _DBPeriods->TableOpen();
    _DBTrans->TableOpen();
    _DBPhysicTrans->TableOpen();
    _sigTrans = std::make_unique<TNewSignalClient>();
    _sigTrans->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&, int32_t,
                                        const TObjectPtr& aObject) { TransactionEdited(aObject); });
    _sigTrans->RegisterKey(QStringLiteral("v4TE"));
}

void TSubAccountStatus::TransactionEdited(const TObjectPtr& aObject)
{
    // The cast gives null for an empty object or one of another type, and such signals are
    // dropped.
    const auto* edit = dynamic_cast<const TSignal_TransactionEdited*>(aObject.get());
    if (!edit || FId == 0 || edit->SubAcctID() != FId)
        return;
    // The type is still undefined when ReadCurrent stopped early because the system had not
    // started, so it is looked up here.
    if (FAccountType == atUndefined)
        FAccountType = AccountTypeOf(FAccountId);
    TDateTime latest = FCurrentMonth;
    switch (FAccountType) {
    case atAsset:
    case atLiability:
        // The search starts from the zero date and not from the old month, so that an old value
        // cannot pass for a result after the last transaction is deleted.
        latest = TDateTime();
        _DBTrans->LastTransPeriodForSubAccount(FAccountId, FId, latest);
        break;
    case atCommodity:
    case atLivestock:
        latest = TDateTime();
        _DBPhysicTrans->LastTransPeriodForSubAccount(FAccountId, FId, latest);
        break;
    default:
        return;
    }
    // Many edits leave the latest period as it was, and OnChange is spared for those.
    if (latest == FCurrentMonth)
        return;
    FCurrentMonth = latest;
    if (FOnChange)
        FOnChange(coUpdate, false, FId);
}

TSubAccountStatus::~TSubAccountStatus()
{
    // The key is released first, so that no edit signal reaches TransactionEdited while its tables
    // are being closed.
    _sigTrans->UnRegisterKey(QStringLiteral("v4TE"));
    _DBPhysicTrans->TableClose();
    _DBTrans->TableClose();
    _DBPeriods->TableClose();
}

TAccountType TSubAccountStatus::AccountTypeOf(int16_t aAccountID)
{
    TDbQuery q(fDatabase);
    q.SetSQL(
        QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE \"Account ID\" = :id"));
    q.ParamByName(QStringLiteral("id")).Value = int(aAccountID);
    q.Open();
    return q.Eof() ? atUndefined : TAccountType(q.Fields(0).AsInteger());
}

void TSubAccountStatus::ReadCurrent()
{
    // The base class goes first, because the account and sub-account IDs it reads are the keys for
    // everything below.
    TSubAccountBase::ReadCurrent();
    // The status is reset before the early return and the switch, so nothing of the previous
    // sub-account remains when the system has not started or the account type has no branch.
    FAccountType = atUndefined;
    FStartPeriod = FCurrentMonth = TDateTime();
    FState = asNotInUse;
    if (!_DBPeriods->SystemStarted())
        return;
    FAccountType = AccountTypeOf(FAccountId);
    // The start readers also return a balance, and for physical accounts a quantity; neither is
    // kept.
    double balance = 0;
    switch (FAccountType) {
    case atCreditSale:
    case atCreditPurchase:
    case atOpenItemCreditSale:
    case atOpenItemCreditPurchase:
        // The trading periods: the first and the latest statement or period row.
        _DBPeriods->ReadSubAccountStartAndCurrent(FAccountId, FId, FStartPeriod, FCurrentMonth,
                                                  FState);
        FStartPeriod = FirstOfMonth(FStartPeriod);
        FCurrentMonth = FirstOfMonth(FCurrentMonth);
        break;
    case atAsset:
    case atLiability:
        _DBTrans->LastTransPeriodForSubAccount(FAccountId, FId, FCurrentMonth);
        _DBPeriods->AssetLiab_ReadAccountStart(FAccountId, FId, FStartPeriod, FState, balance);
        break;
    case atCommodity:
    case atLivestock: {
        double quantity = 0;
        _DBPhysicTrans->LastTransPeriodForSubAccount(FAccountId, FId, FCurrentMonth);
        _DBPeriods->Physical_ReadAccountStart(FAccountId, FId, FStartPeriod, FState, quantity,
                                              balance);
        break;
    }
    default:
        break;
    }
}

void TSubAccountStatus::ReadFromDataSet(const TSubAccountStatusRow& aRow)
{
    // The status is taken straight from the row, so a visit over many accounts runs no further
    // queries for each sub-account.
    TSubAccountBase::ReadFromDataSet(aRow);
    FAccountType = aRow.AccountType;
    FStartPeriod = aRow.FirstPeriod;
    FCurrentMonth = aRow.CurrentPeriod;
    FState = aRow.State;
}

void TSubAccountLookup::BuildList()
{
    // The list is kept for one account and built again when the cursor's account differs. The
    // starting value of -1 makes the first call build it, even for account 0.
    if (FLookupListID == FAccountId)
        return;
    FLookupList.clear();
    for (const TSubAccountStatusRow& row : StatusRows(*fDatabase, {FAccountId}))
        if (row.State == asOpen)
            FLookupList << row;
    // The rows arrive in sub-account ID order, and the stable sort keeps that order among equal
    // names.
    std::stable_sort(FLookupList.begin(), FLookupList.end(),
                     [](const auto& a, const auto& b) { return a.Name < b.Name; });
    FLookupListID = FAccountId;
}

QString TSubAccountLookup::LookupItem(int Index)
{
    BuildList();
    // Index counts from 0 and the text from 1: index 2 gives "3", followed by a tab and the third
    // name, or just "3" when fewer than three sub-accounts are open.
    QString text = QString::number(Index + 1);
    if (Index >= 0 && Index < FLookupList.size())
        text += QLatin1Char('\t') + FLookupList[Index].Name;
    return text;
}

QString TSubAccountLookup::LookupClient(int Index)
{
    BuildList();
    // The bounds are tested before the list is read, so a negative or too large index gives a
    // plain number without a tab.
    if (Index < 0 || Index >= FLookupList.size())
        return QString::number(Index + 1);
    return QString::number(FLookupList[Index].ClientID) + QLatin1Char('\t') +
           FLookupList[Index].Name;
}
