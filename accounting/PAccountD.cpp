/*
 * Reads and edits the Accounts table through the single table object of the base class, whose
 * cursor the methods share. Get and GetCodeID place it on a record by key, the walks run it from
 * first to last, and the field getters and SetAccountInterval work on the record it stands on, so
 * a caller positions first. Each edit follows one pattern: Edit or Append, set the fields, Post,
 * and on an exception Cancel and rethrow.
 */
#include "accounting/PAccountD.h"

#include "accounting/LedgerKeyReads.h"
#include "accounting/PAcctGroupP.h"
#include "core/base/PExceptX.h"

namespace {
const QString AccountsTable = QStringLiteral("Accounts");
const QString KeyByID = QStringLiteral("Key1");
const QString KeyByCode = QStringLiteral("Key2");
constexpr int LastAccountCode = 1000;

// Financial types are checked one by one because their intervals differ within the group: 2 months
// passes for atGSTControl but not for atBank. The other groups have one set for all their types,
// so for atAsset 12 passes and 1 does not.
bool IntervalAllowedForType(TAccountType aType, int aInterval)
{
    const TAccountGroupsDef group = AccountGroupOfType(aType);
    if (group == agFinancial)
        return TAccountGroup_Reconciled().IntervalAllowed(aInterval, aType);
    return CreateAccountGroup(group)->IntervalAllowed(aInterval);
}
} // namespace

TAccount_D::TAccount_D(TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TDataAccess(AccountsTable, KeyByID, AReadWrite, ADatabase)
{}

QString TAccount_D::AccountName() const
{
    return daDataTable->FieldByName(QStringLiteral("Account Name")).AsString();
}

TAccountCode_WithNull TAccount_D::LastCode()
{
    LeaveKeyRange(*this);
    // The table stays on Key2 afterwards.
    ChangeKeyUsed(KeyByCode);
    return TAccountCode_WithNull(
        daDataTable->KeyMaximum({}, QStringLiteral("Account Code")).toInt());
}

TAccountInterval TAccount_D::AccountInterval() const
{
    return TAccountInterval(
        daDataTable->FieldByName(QStringLiteral("Account Interval")).AsInteger());
}

void TAccount_D::SetAccountInterval(TAccountInterval aValue)
{
    // The type comes from the current record. The check runs before Edit, so a refused interval
    // leaves no edit open.
    const auto type =
        TAccountType(daDataTable->FieldByName(QStringLiteral("Account Type")).AsInteger());
    if (!IntervalAllowedForType(type, aValue))
        throw EAccountGroupInvalid(
            QStringLiteral("An interval of %1 months is not allowed for a %2 account")
                .arg(aValue)
                .arg(AccountTypeName(type)));
    daDataTable->Edit();
    try {
        daDataTable->FieldByName(QStringLiteral("Account Interval")).SetAsInteger(aValue);
        daDataTable->Post();
    } catch (...) {
        daDataTable->Cancel();
        throw;
    }
}

TGSTType TAccount_D::GSTType() const
{
    return TGSTType(daDataTable->FieldByName(QStringLiteral("GST Type")).AsInteger());
}

void TAccount_D::NewAccount(TAccountType AAcctType, const QString& AName, int16_t& AAcctID)
{
    // Zeroed first so that the caller holds no stale ID after a throw. The new code is the highest
    // plus one and gaps are not refilled: 1, 2, 5 gives 6. After 999 comes 1000; after 1000 the
    // call throws before Append.
    AAcctID = 0;
    const int code = LastCode() + 1;
    if (code > LastAccountCode)
        throw EAccountNotFound(
            QStringLiteral("No account code is free after %1").arg(LastAccountCode));
    TDbTable& t = *daDataTable;
    t.Append();
    try {
        t.FieldByName(QStringLiteral("Account Code")).SetAsInteger(code);
        t.FieldByName(QStringLiteral("Account Type")).SetAsInteger(AAcctType);
        t.FieldByName(QStringLiteral("Account Name")).SetAsString(AName);
        t.FieldByName(QStringLiteral("Account Interval")).SetAsInteger(1);
        t.FieldByName(QStringLiteral("Balance Sheet Group"))
            .SetAsInteger(DefaultBalanceSheetGroup(AAcctType));
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
    // The ID is not among the fields set above, so it is read from the posted record.
    AAcctID = int16_t(t.FieldByName(QStringLiteral("Account ID")).AsInteger());
}

bool TAccount_D::Get(int16_t AAccountID)
{
    if (!FindKey(KeyByID, {AAccountID}))
        return false;
    if (FOnGetRecord)
        FOnGetRecord(*daDataTable);
    return true;
}

int16_t TAccount_D::GetCodeID(TAccountCode AAccountCode)
{
    if (!FindKey(KeyByCode, {AAccountCode}))
        return 0;
    return int16_t(daDataTable->FieldByName(QStringLiteral("Account ID")).AsInteger());
}

TAccountType TAccount_D::LookupAccountType(int16_t AAccountID)
{
    if (AAccountID == 0)
        return atUndefined;
    // A separate query leaves the shared cursor alone. A database error gives atUndefined just as
    // a missing account does, so the caller cannot tell them apart.
    try {
        TDbQuery q(daDataTable->Database());
        q.SetSQL(
            QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE \"Account ID\" = :id"));
        q.ParamByName(QStringLiteral("id")).Value = AAccountID;
        q.Open();
        return q.Eof() ? atUndefined : TAccountType(q.Fields(0).AsInteger());
    } catch (const std::exception&) {
        return atUndefined;
    }
}

void TAccount_D::GetAccounts()
{
    ProcessAccounts(FOnGetRecord);
}

void TAccount_D::ProcessAccounts(const TOnGetDBRecord& ACallback)
{
    // The callback gets the live table, so moving its cursor there would upset the walk.
    for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next())
        ACallback(*daDataTable);
}

bool TAccount_D::HasAccountTypes(const TAccountSet& AAccountTypes)
{
    if (!daDataTable->Active())
        TableOpen();
    for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next()) {
        const int type = daDataTable->FieldByName(QStringLiteral("Account Type")).AsInteger();
        // Stored values outside 0 to 31 do not fit the 32-bit set and are passed over.
        if (type >= 0 && type < 32 && AAccountTypes.Contains(TAccountType(type)))
            return true;
    }
    return false;
}

void TAccount_D::GSTTracking(int16_t AAccountID, bool AEnable)
{
    SetGSTType(AAccountID, AEnable ? gtTracked : gtUntracked);
}

void TAccount_D::GSTInvoiceOnly(int16_t AAccountID, bool AEnable)
{
    SetGSTType(AAccountID, AEnable ? gtInvoiceOnly : gtUntracked);
}

void TAccount_D::SetGSTType(int16_t AAccountID, TGSTType AType)
{
    if (!FindKey(KeyByID, {AAccountID}))
        throw EAccountNotFound(QStringLiteral("Record not found - updating GST Tracking"));
    // Tracking and invoice-only share this one field: enabling either replaces the other, and
    // disabling either stores gtUntracked.
    const TGSTType stored = AType == gtTracked || AType == gtInvoiceOnly ? AType : gtUntracked;
    daDataTable->Edit();
    try {
        daDataTable->FieldByName(QStringLiteral("GST Type")).SetAsInteger(stored);
        daDataTable->Post();
    } catch (...) {
        daDataTable->Cancel();
        throw;
    }
}
