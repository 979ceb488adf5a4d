/*
 * Keeps a dataset's GST control account, tracking flags, default rate and accounting basis in step
 * with the database. RefreshGSTAccount fills the cached account ID, name and state flags, and it
 * runs again after the account is created, reopened or deleted. Rate questions go through
 * GSTRate_D() to a rate table shared by the process, which the constructor acquires and the
 * destructor releases. Creating or deleting the control account and changing the default rate run
 * in transactions, and account changes are announced as signals so that listeners can reload. The
 * service itself is shared too, so a call to AcquireGST that returns one is to be matched by
 * ReleaseGST.
 */
#include "accounting/PGSTP.h"

#include "accounting/PAcctGroupP.h"
#include "accounting/PAcctsP.h"
#include "accounting/PSharedInstanceP.h"
#include "core/base/MvNumber.h"
#include "core/base/PExceptX.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.Log.h"
#include "datasets/Qv.Session.h"
#include "datasets/QvCountrySettings.h"
#include "platform/db/DbTransaction.h"

#include <cmath>

namespace {

const QString GSTTypeField = QStringLiteral("GST Type");
const QString AccountIDField = QStringLiteral("Account ID");

// The control account's bank-feed records, then its periods.
TAccountDeleteResult DeleteReconciledAccount(TDbDatabase& aDb, int16_t aID)
{
    // The period base and the transaction table are declared before the account object that is
    // built on them, so they are destroyed after it.
    auto periods = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, &aDb);
    TTrans_D trans(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"), TReadWrite::rwReadOnly,
                   &aDb);
    TAccountReconciled account(*periods, trans);
    account.Init(aID);
    return account.DeleteAccountAndBankRecords();
}

void Show(const std::exception& e)
{
    TQvExceptionHandlers::HandleException(e);
}

} // namespace

// A failure inside the try block is shown and not passed on, so an object can exist with no rate
// table and with control account ID 0. Code that needs the table goes through GSTRate_D(), which
// raises in that case. The member initialisers and the signal registration stand outside the try
// block, so their exceptions do reach the caller.
TGST::TGST(TDbDatabase* aDatabase, uint16_t aCountryCode, const QString& aCountryName)
    : fDb(*aDatabase)
    , fCountryCode(aCountryCode)
    , fCountryName(aCountryName)
    , FAccount_D(std::make_unique<TAccount_D>(TReadWrite::rwReadWrite, aDatabase))
    , FPeriods(TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, aDatabase))
    , FSignal(std::make_unique<TNewSignalClient>())
    , FAccountDelete(DeleteReconciledAccount)
{
    for (const char* key : {"v4AO", "v4ASC", "v4AC", "rACO", "rACSC", "rAC"})
        FSignal->RegisterKey(QLatin1String(key));
    FSignal->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString& letter,
                                      int32_t id, const TObjectPtr&) {
        // With no control account FGSTAccountID is 0, so the test for a positive ID keeps a signal
        // with ID 0 from matching it.
        if (id <= 0 || id != FGSTAccountID)
            return;
        // "C" is the letter Disable announces for a deleted account, so the control account is
        // looked up afresh. For other letters the account is still there and re-reading its state
        // is enough.
        if (letter == QStringLiteral("C"))
            RefreshGSTAccount();
        else {
            const TAccountState state = GSTAccountState();
            FActive = state == asOpen || state == asClosed;
        }
    });
    try {
        FAccount_D->TableOpen();
        // Null comes back when the shared table is in use on another dataset. Raising here skips
        // the rest of the set-up, and the destructor then has nothing to release.
        FGSTRate_D = AcquireGSTRateTable(aDatabase, aCountryCode);
        if (!FGSTRate_D)
            throw EQvException(QStringLiteral("The GST rate table is not available"));
        // A dataset may have no GSTRate table yet. fRatesOpen remembers whether the open took
        // place, so that the destructor closes the table only after a matching open.
        if (aDatabase->TableExists(QStringLiteral("GSTRate"))) {
            FGSTRate_D->TableOpen();
            fRatesOpen = true;
        }
        RefreshGSTAccount();
        // Without a control account the rates are not checked and the default rate ID stays 0
        // until EnableWithNewAccount sets it.
        if (FGSTAccountID != 0) {
            FGSTRate_D->CheckAdjustmentCodes(fCountryCode);
            FDefaultRateID = FGSTRate_D->DefaultRateID();
        }
    } catch (const std::exception& e) {
        Show(e);
    }
}

// The close comes before the release, because the release may free the shared table and leave
// FGSTRate_D pointing at nothing.
TGST::~TGST()
{
    if (!FGSTRate_D)
        return;
    if (fRatesOpen)
        FGSTRate_D->TableClose();
    ReleaseGSTRateTable();
}

TGSTRate_D& TGST::GSTRate_D()
{
    if (!FGSTRate_D)
        throw EQvException(QStringLiteral("The GST rate table is not available"));
    return *FGSTRate_D;
}

// Answers false when there is no rate table, where GSTRate_D() would raise, so it can be asked at
// any time.
bool TGST::AmountInclusive() const
{
    return FGSTRate_D && FGSTRate_D->AmountInclusive();
}

// Returns asNotInUse when no start row is read, which RefreshGSTAccount takes as enabled but not
// yet active.
TAccountState TGST::GSTAccountState()
{
    // The state is kept on the account's start row, not on its latest period.
    const TPeriodsOpen open(*FPeriods);
    TDateTime start;
    TAccountInterval interval = 0;
    TAccountState state = asNotInUse;
    double balance = 0;
    // Before the system has started, the start row is not read and the initial asNotInUse stands.
    if (FPeriods->SystemStarted())
        FPeriods->ReadAccountStart(FGSTAccountID, start, interval, state, balance);
    return state;
}

// The comparison is strict: a period equal to the system start is not past.
bool TGST::IsPastUnclearedPeriod(TDateTime APeriod)
{
    const TPeriodsOpen open(*FPeriods);
    return APeriod < FPeriods->SystemStart();
}

// Builds the list by walking the shared rate table with GetAll and adding a row for each rate the
// callback lets through. The result is true whenever the method returns; a missing rate table
// raises instead. ACombo is emptied first, so nothing of an earlier fill remains.
bool TGST::FillCombo(TGSTRateCombo& ACombo, TGSTRateType AForType,
                     TNotApplicableOptions AIncludeNotApplicableRate, bool AIncludeHeading,
                     TDateTime aPeriod)
{
    ACombo = {};
    if (AIncludeHeading)
        ACombo.Rows << TGSTRateComboRow{QString(), QString(),
                                        GSTSupplyDescription(fCountryCode, AForType),
                                        QStringLiteral(" % ")};
    const bool australia = IsAustraliaCountryCode(fCountryCode);
    // Both conditions are needed: a caller that asks for the not-applicable rate in another
    // country gets a list without it. The same flag picks the index that orders the rows.
    const bool withNotApplicable = AIncludeNotApplicableRate != naoNone && australia;
    GSTRate_D().GetAll(
        flFromFirst, AForType,
        [&](TDbTable& aRate) {
            const int16_t id =
                int16_t(aRate.FieldByName(QStringLiteral("GST Rate ID")).AsInteger());
            QString description =
                aRate.FieldByName(QStringLiteral("GST Rate Description")).AsString();
            if (id == NotApplicableRateID) {
                if (!withNotApplicable)
                    return;
                // naoLong swaps in the longer text, while naoBrief keeps the short description
                // read above.
                if (AIncludeNotApplicableRate == naoLong)
                    description = aRate.FieldByName(QStringLiteral("LongDescription")).AsString();
            } else {
                description = GSTInPriceDescription(fCountryCode, id, AForType, description);
            }
            // The callback runs while GetAll is stepping through the rate table, so it must not
            // move that table's cursor. GSTRateForID is fit for this because it reads the
            // percentage with a query of its own; a call to ValidGSTRateID here would reposition
            // the table in the middle of the walk.
            const double rate = GSTRate_D().GSTRateForID(id, aPeriod);
            // Percentages show one decimal, such as "10.0" or "12.5", but a zero rate shows as a
            // bare "0".
            ACombo.Rows << TGSTRateComboRow{
                QString::number(id), aRate.FieldByName(QStringLiteral("GST Rate Code")).AsString(),
                description, rate == 0 ? QStringLiteral("0") : QString::number(rate, 'f', 1)};
        },
        withNotApplicable ? QStringLiteral("KEY2") : QStringLiteral("KEY1"));
    // The heading row counts towards the ten, so a long list with a heading shows nine rates
    // before it scrolls.
    ACombo.DropDownRows = std::min<int>(10, int(ACombo.Rows.size()));
    ACombo.Value = FDefaultRateID;
    return true;
}

// Everything is reset before the query, so a dataset without a control account ends up disabled,
// inactive, with ID 0 and an empty name. FGSTAccountID of 0 is what the other methods test for "no
// control account".
void TGST::RefreshGSTAccount()
{
    FEnabled = false;
    FActive = false;
    FGSTAccountID = 0;
    FGSTAccountName.clear();
    TDbQuery q(&fDb);
    // The first control account in code order among the financial and trading accounts.
    q.SetSQL(QStringLiteral("SELECT \"Account ID\", \"Account Name\", \"Account Type\" FROM "
                            "\"Accounts\" WHERE \"GST Type\" IN (:control, :closed) "
                            "ORDER BY \"Account Code\""));
    // Closed control accounts are matched as well as current ones, so an account that was switched
    // off is still found and can be reopened.
    q.ParamByName(QStringLiteral("control")).Value = int(gtControl);
    q.ParamByName(QStringLiteral("closed")).Value = int(gtClosedControl);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const TAccountGroupsDef group = AccountGroupOfType(q.Fields(2).AsInteger());
        // A row marked as control but belonging to another group is passed over, and the search
        // goes on with the next account code.
        if (group != agFinancial && group != agTrading && group != agOpenItemTrading)
            continue;
        FGSTAccountID = int16_t(q.Fields(0).AsInteger());
        FGSTAccountName = q.Fields(1).AsString();
        break;
    }
    if (FGSTAccountID == 0)
        return;
    const TAccountState state = GSTAccountState();
    // The two flags overlap only for an open account. Not in use gives enabled but not active,
    // open gives both, and closed gives active but not enabled.
    FEnabled = state == asNotInUse || state == asOpen;
    FActive = state == asOpen || state == asClosed;
}

// Asks only whether one row exists, so the cost does not grow with the number of transactions.
// Disable relies on the answer before it deletes anything.
bool TGST::GSTTransactionsEntered()
{
    if (FGSTAccountID == 0)
        return false;
    TDbQuery q(&fDb);
    q.SetSQL(QStringLiteral("SELECT 1 FROM \"Transact\" WHERE \"Account ID\" = :id LIMIT 1"));
    q.ParamByName(QStringLiteral("id")).Value = int(FGSTAccountID);
    q.Open();
    return !q.Eof();
}

// Takes one of three ways: deleting the control account, reopening the one that exists, or
// creating a new one. Asking for the state already held does nothing, so no signal is sent and no
// confirmation is asked.
void TGST::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    if (!Value) {
        Disable();
        return;
    }
    if (FGSTAccountID != 0) {
        try {
            // Reopened through the periods, so that the account lists hear of it.
            const TPeriodsOpen open(*FPeriods);
            if (FPeriods->SystemStarted())
                FPeriods->CloseAccount(FGSTAccountID, false);
            // The flags are read again from the account's state and not simply set, so FEnabled
            // shows what the reopening achieved.
            RefreshGSTAccount();
        } catch (const std::exception& e) {
            Show(e);
        }
        return;
    }
    EnableWithNewAccount();
}

// The order matters. The rates come first because the default rate is read from them, then the
// account row, then the refresh that makes its ID known, and after that the default rate and the
// basis are spread over the sub-categories and accounts. Listeners hear of the account last, when
// all of this is in place.
void TGST::EnableWithNewAccount()
{
    // The callback is optional: without one the set-up goes ahead, and a refusal leaves the
    // dataset untouched.
    if (FOnConfirmCreateGSTRates && !FOnConfirmCreateGSTRates(fCountryName))
        return;
    int16_t newID = 0;
    try {
        GSTRate_D().CreateDefaultRates(fCountryCode);
        FDefaultRateID = GSTRate_D().DefaultRateID();
        {
            // The inner block ends this transaction before the refresh and before SetDefaultRateID
            // starts one of its own.
            TDbTransaction transaction(fDb);
            // The new account goes after the highest existing code: with 57 as the last code it
            // gets 58.
            const int code = FAccount_D->LastCode() + 1;
            TDbTable& t = FAccount_D->DB_Table();
            t.Append();
            t.FieldByName(QStringLiteral("Account Code")).SetAsInteger(code);
            t.FieldByName(QStringLiteral("Account Name"))
                .SetAsString(QStringLiteral("GST Control"));
            t.FieldByName(QStringLiteral("Account Type")).SetAsInteger(atGSTControl);
            t.FieldByName(GSTTypeField).SetAsInteger(gtControl);
            t.FieldByName(QStringLiteral("Balance Sheet Group")).SetAsInteger(bsgCurrent);
            t.FieldByName(QStringLiteral("Account Interval"))
                .SetAsInteger(TAccountGroup_Reconciled().GetIntervalAllowed(0));
            t.Post();
            // The ID is not among the fields set above, so it is read back from the row once that
            // is posted.
            newID = int16_t(t.FieldByName(AccountIDField).AsInteger());
            transaction.Commit();
        }
        RefreshGSTAccount();
        // FDefaultRateID already holds the new default here, so this call fills the sub-categories
        // whose rate is empty, invalid or equal to that default.
        SetDefaultRateID(FDefaultRateID);
        // SetGSTBasis does nothing while FActive is set, so it depends on the refresh above having
        // read the new account's state.
        SetGSTBasis(gtbAccrual);
        TNewSignalClient::Announce(QStringLiteral("v4AC"), QStringLiteral("B"), newID, nullptr);
    } catch (const std::exception& e) {
        // An append that failed before its post would leave the table in an editing state and
        // block later use, so it is cancelled.
        if (FAccount_D->TableState() != TDbDataSetState::dsBrowse)
            FAccount_D->Cancel();
        Show(e);
    }
}

// Returns without a message when the control account has transactions. Otherwise the account's
// records, its row and the GST types of the other accounts change in one transaction, so a failure
// at any step leaves them all as they were.
void TGST::Disable()
{
    if (GSTTransactionsEntered())
        return;
    // RefreshGSTAccount overwrites FGSTAccountID, but the closing signal must still name the
    // deleted account, so the ID is kept here.
    const int16_t deletedID = FGSTAccountID;
    try {
        TDbTransaction transaction(fDb);
        // Rows of the account left behind would leave a control account without its row.
        const TAccountDeleteResult result = FAccountDelete(fDb, deletedID);
        if (result != adrSuccess)
            throw EQvException(
                QStringLiteral("The GST control account could not be deleted (result %1)")
                    .arg(int(result)));
        // The delete below acts on the current row, so the table must first stand on the control
        // account.
        if (!FAccount_D->FindKey(QStringLiteral("Key1"), {int(deletedID)}))
            throw EQvException(QStringLiteral("Missing account ID"));
        FAccount_D->DB_Table().Delete();
        TDbTable& t = FAccount_D->DB_Table();
        FAccount_D->ChangeKeyUsed(QStringLiteral("Key1"));
        for (t.First(); !t.Eof(); t.Next()) {
            const int type = t.FieldByName(GSTTypeField).AsInteger();
            // Another control account becomes a closed one, and every other type becomes
            // untracked. For example gtTracked and gtInvoiceOnly both turn into gtUntracked, while
            // gtClosedControl stays and is skipped by the next test.
            const int next =
                type == gtControl || type == gtClosedControl ? gtClosedControl : gtUntracked;
            if (next == type)
                continue;
            t.Edit();
            t.FieldByName(GSTTypeField).SetAsInteger(next);
            t.Post();
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        if (FAccount_D->TableState() != TDbDataSetState::dsBrowse)
            FAccount_D->Cancel();
        // The transaction has ended without a commit by now, so the table is re-read to drop rows
        // that show the abandoned changes.
        FAccount_D->TableRefresh();
        TQvSystemLog::WriteLog(QString::fromUtf8(e.what()), plError);
        Show(e);
        return;
    }
    FAccount_D->TableRefresh();
    RefreshGSTAccount();
    // The refresh can still find another control account, now marked closed, and set FEnabled from
    // its state. GST was just switched off, so the flag is forced to false.
    FEnabled = false;
    TNewSignalClient::Announce(QStringLiteral("v4AC"), QStringLiteral("C"), deletedID, nullptr);
}

// Sets the starting tracking of the accounts and is refused once the control account is active, or
// for a basis other than cash or accrual. Financial accounts are tracked on both bases, but
// trading and open-item trading accounts only on accrual: switching from accrual to cash turns a
// trading account from gtTracked to gtUntracked. Accounts of other groups keep their type.
void TGST::SetGSTBasis(TGSTTrackingBasis ABasis)
{
    if (FActive || (ABasis != gtbCash && ABasis != gtbAccrual))
        return;
    TDbTable& t = FAccount_D->DB_Table();
    FAccount_D->ChangeKeyUsed(QStringLiteral("Key2"));
    for (t.First(); !t.Eof(); t.Next()) {
        // The control account must keep its type, since RefreshGSTAccount finds it by that.
        if (t.FieldByName(GSTTypeField).AsInteger() == gtControl)
            continue;
        const int type = t.FieldByName(QStringLiteral("Account Type")).AsInteger();
        const TAccountGroupsDef group = AccountGroupOfType(type);
        int wanted;
        if (group == agFinancial)
            wanted = gtTracked;
        else if (group == agTrading || group == agOpenItemTrading)
            wanted = ABasis == gtbAccrual ? gtTracked : gtUntracked;
        else
            continue;
        // Rows that already have the wanted type are not written again.
        if (t.FieldByName(GSTTypeField).AsInteger() == wanted)
            continue;
        t.Edit();
        t.FieldByName(GSTTypeField).SetAsInteger(wanted);
        t.Post();
    }
}

// Returns true only when a change was written. A request that changes nothing returns false
// without a signal, and a failure is shown and also returns false, so the caller cannot tell these
// two apart by the result.
bool TGST::ChangeGSTType(int16_t AAcctID, bool AEnable, TGSTType aType)
{
    try {
        if (!FAccount_D->FindKey(QStringLiteral("Key1"), {int(AAcctID)}))
            throw EAccountNotFound(QStringLiteral("Record not found - updating GST Tracking"));
        // Reads the type from the row that FindKey has just made current, so no other lookup may
        // come between the two.
        const TGSTType current = FAccount_D->GSTType();
        bool changes;
        // Switching tracking off also applies to an invoice-only account, while switching
        // invoice-only off leaves a tracked account alone. For example, with gtInvoiceOnly as the
        // current type, SetTracking(id, false) makes a change, but with gtTracked
        // SetInvoiceOnly(id, false) does not.
        if (aType == gtTracked)
            changes =
                AEnable ? current != gtTracked : current == gtTracked || current == gtInvoiceOnly;
        else
            changes = AEnable ? current != gtInvoiceOnly : current == gtInvoiceOnly;
        if (!changes)
            return false;
        if (aType == gtTracked)
            FAccount_D->GSTTracking(AAcctID, AEnable);
        else
            FAccount_D->GSTInvoiceOnly(AAcctID, AEnable);
        TNewSignalClient::Announce(QStringLiteral("v4AC"), QStringLiteral("B"), AAcctID, nullptr);
        TNewSignalClient::Announce(QStringLiteral("v4GOC"), QString(), 0, nullptr);
        return true;
    } catch (const std::exception& e) {
        Show(e);
        return false;
    }
}

bool TGST::SetTracking(int16_t AAcctID, bool AEnable)
{
    return ChangeGSTType(AAcctID, AEnable, gtTracked);
}

bool TGST::SetInvoiceOnly(int16_t AAcctID, bool AEnable)
{
    return ChangeGSTType(AAcctID, AEnable, gtInvoiceOnly);
}

// Moves sub-categories from the old default rate to the new one and then marks the new default in
// the rate table. Until the commit FDefaultRateID still holds the previous default, which is how
// the sub-categories that merely followed it are recognised.
void TGST::SetDefaultRateID(int16_t Value)
{
    try {
        TDbTransaction transaction(fDb);
        TDbTable sub(&fDb);
        sub.SetTableName(QStringLiteral("CategSub"));
        sub.SetIndexName(QStringLiteral("Key2"));
        sub.Open();
        TDbQuery parent(&fDb);
        parent.SetSQL(QStringLiteral(
            "SELECT \"Category Code\" FROM \"Category\" WHERE \"Category ID\" = :id"));
        for (sub.First(); !sub.Eof(); sub.Next()) {
            const QVariant rate = sub.FieldValue(QStringLiteral("GST Rate ID"));
            // A valid rate other than the old default counts as chosen for that sub-category and
            // is kept. With an old default of 1 and a new one of 4, a sub-category on 1 moves to
            // 4, one on 5 stays, and one with no rate gets 4.
            if (!rate.isNull() && rate.toInt() != FDefaultRateID &&
                ValidRateID(int16_t(rate.toInt())))
                continue;
            const int parentID = sub.FieldByName(QStringLiteral("SubCategory Parent")).AsInteger();
            // The parent query is reused for each sub-category, so it is closed before its
            // parameter changes and then opened again.
            parent.Close();
            parent.ParamByName(QStringLiteral("id")).Value = parentID;
            parent.Open();
            if (parent.Eof()) {
                TQvSystemLog::WriteLog(
                    QStringLiteral(
                        "Sub-category %1 has no category %2; its GST rate is left as it is")
                        .arg(sub.FieldByName(QStringLiteral("SubCategory ID")).AsInteger())
                        .arg(parentID),
                    plWarn);
                continue;
            }
            // Categories with codes from 1000 up count as transfers. Their sub-categories get the
            // not-applicable rate and nothing claimable, whatever the new default is.
            const bool transfer = parent.Fields(0).AsInteger() >= 1000;
            sub.Edit();
            if (transfer) {
                sub.FieldByName(QStringLiteral("GST Rate ID")).SetAsInteger(NotApplicableRateID);
                sub.FieldByName(QStringLiteral("GST Claimable")).SetAsFloat(0);
            } else {
                sub.FieldByName(QStringLiteral("GST Rate ID")).SetAsInteger(Value);
                const double claimable = sub.FieldByName(QStringLiteral("GST Claimable")).AsFloat();
                // A percentage above 0 and up to 100 is kept: 50 stays 50, while 0 and 150 both
                // become 100.
                if (IsNearZero(claimable) || claimable > 100)
                    sub.FieldByName(QStringLiteral("GST Claimable")).SetAsFloat(100);
            }
            sub.Post();
        }
        // Raises for a rate that is not in the table. As this happens before the commit, the
        // sub-category changes above are then undone too.
        GSTRate_D().SetDefaultRateID(Value);
        transaction.Commit();
        // Set only after the commit, so that a failure leaves the cached default equal to the
        // stored one.
        FDefaultRateID = Value;
    } catch (const std::exception& e) {
        Show(e);
    }
}

// ValidGSTRateID leaves the rate table on the row it finds, and the field is read from that row.
// The two steps must therefore stay together. An existing rate with an empty field gives a null
// value, which is different from no value at all.
std::optional<QVariant> TGST::RateField(int16_t aGSTRateID, const QString& aField)
{
    if (!GSTRate_D().ValidGSTRateID(aGSTRateID))
        return std::nullopt;
    return GSTRate_D().DB_Table().FieldValue(aField);
}

double TGST::GSTRateForID(int16_t aGSTRateID, TDateTime aPeriod)
{
    return GSTRate_D().GSTRateForID(aGSTRateID, aPeriod);
}

TDateTime TGST::GSTRatePeriodForID(int16_t aGSTRateID, TDateTime aDate)
{
    return GSTRate_D().GSTRatePeriodForID(aGSTRateID, aDate);
}

TGSTRateType TGST::GSTRateTypeForID(int16_t aGSTRateID)
{
    const auto type = RateField(aGSTRateID, QStringLiteral("GST Rate Type"));
    return type ? TGSTRateType(type->toInt()) : grtNone;
}

// An ID that has no row still gets a text: "-" for 0, meaning no rate, "0" for the not-applicable
// rate, and "?" for anything else.
QString TGST::GSTRateCodeForID(int16_t aGSTRateID)
{
    if (const auto code = RateField(aGSTRateID, QStringLiteral("GST Rate Code")))
        return code->toString();
    if (aGSTRateID == 0)
        return QStringLiteral("-");
    return aGSTRateID == NotApplicableRateID ? QStringLiteral("0") : QStringLiteral("?");
}

// The not-applicable rate is answered before the lookup, since the New Zealand defaults have no
// row for it.
QString TGST::GSTRateDescForID(int16_t aGSTRateID)
{
    if (aGSTRateID == NotApplicableRateID)
        return QStringLiteral("Not applicable");
    const auto desc = RateField(aGSTRateID, QStringLiteral("GST Rate Description"));
    return desc ? desc->toString() : QStringLiteral("???");
}

// Accepts the not-applicable rate even where the table has no row for it, which is wider than the
// test in TGSTRate_D.
bool TGST::ValidRateID(int16_t aGSTRateID)
{
    return aGSTRateID == NotApplicableRateID || GSTRate_D().ValidGSTRateID(aGSTRateID);
}

double TGST::GetRateDivisorForID(int16_t aGSTRateID, TDateTime aPeriod)
{
    return GSTRateDivisor(GSTRateForID(aGSTRateID, aPeriod));
}

// Words the calculation that takes the GST out of an inclusive amount. A rate of 10 has the
// divisor 100 / 10 + 1 = 11 and gives "Divide by 11", and 12.5 gives 9. A rate of 15 has the
// divisor 7.67, which is not whole, so the fraction 15/115 is reduced to 3/23 and the text is
// "Multiply by 3 then divide by 23".
QString TGST::GetRateDivisorDesc(int16_t aGSTRateID, TDateTime aPeriod, const QString& aBoxNum)
{
    const double rate = GSTRateForID(aGSTRateID, aPeriod);
    const double divisor = GSTRateDivisor(rate);
    if (divisor == std::trunc(divisor)) {
        const QString d = QString::number(qint64(divisor));
        return aBoxNum.isEmpty() ? QStringLiteral("Divide by %1").arg(d)
                                 : QStringLiteral("Divide %1 by %2").arg(aBoxNum, d);
    }
    // GSTRateFraction may return without setting its results, so both start at 0.
    int32_t n = 0;
    int32_t dn = 0;
    GSTRateFraction(std::trunc(rate), n, dn);
    return aBoxNum.isEmpty()
               ? QStringLiteral("Multiply by %1 then divide by %2").arg(n).arg(dn)
               : QStringLiteral("Multiply %1 by %2 then divide by %3").arg(aBoxNum).arg(n).arg(dn);
}

// Compares first, so that setting the same value again sends no signal. Unlike the getter, it
// raises when there is no rate table.
void TGST::SetAmountInclusive(bool aValue)
{
    if (aValue == GSTRate_D().AmountInclusive())
        return;
    GSTRate_D().SetAmountInclusive(aValue);
    TNewSignalClient::Announce(QStringLiteral("v4GOC"), QString(), 0, nullptr);
}

// Gives one entry for each tracked account, so a type repeats when several accounts share it. The
// basis tests below look only for the presence of a type.
QList<TAccountType> TGST::TrackedTypes()
{
    TDbQuery q(&fDb);
    q.SetSQL(QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE \"GST Type\" = "
                            ":tracked ORDER BY \"Account Code\""));
    q.ParamByName(QStringLiteral("tracked")).Value = int(gtTracked);
    q.Open();
    QList<TAccountType> types;
    for (; !q.Eof(); q.Next())
        types << TAccountType(q.Fields(0).AsInteger());
    return types;
}

// Cash accounting cannot take aged trading accounts that still have open sub-accounts, unless
// open-item accounts are tracked.
bool TGST::CashBasisAvailable()
{
    const QList<TAccountType> types = TrackedTypes();
    // One tracked open-item account of either type settles the answer, and the sub-account query
    // is not run.
    if (types.contains(atOpenItemCreditSale) || types.contains(atOpenItemCreditPurchase))
        return true;
    TDbQuery q(&fDb);
    // Looks for one sub-account of a tracked credit sale or purchase account that has periods,
    // none of them closed. A sub-account without any period does not count, and neither does one
    // with at least one closed period. A single hit rules the cash basis out.
    q.SetSQL(QStringLiteral(
        "SELECT 1 FROM \"Accounts\" a JOIN \"Accsub\" s ON s.\"Account ID\" = a.\"Account ID\" "
        "WHERE a.\"GST Type\" = :tracked AND a.\"Account Type\" IN (:sale, :purchase) AND EXISTS "
        "(SELECT 1 FROM \"Accper\" p WHERE p.\"Account ID\" = s.\"Account ID\" AND "
        "p.\"SubAccount ID\" = s.\"SubAccount ID\") AND NOT EXISTS (SELECT 1 FROM \"Accper\" c "
        "WHERE c.\"Account ID\" = s.\"Account ID\" AND c.\"SubAccount ID\" = s.\"SubAccount ID\" "
        "AND c.\"Closed\" = :closed) LIMIT 1"));
    q.ParamByName(QStringLiteral("tracked")).Value = int(gtTracked);
    q.ParamByName(QStringLiteral("sale")).Value = int(atCreditSale);
    q.ParamByName(QStringLiteral("purchase")).Value = int(atCreditPurchase);
    q.ParamByName(QStringLiteral("closed")).Value = true;
    q.Open();
    return q.Eof();
}

bool TGST::AccrualBasisAvailable()
{
    for (TAccountType type : TrackedTypes())
        if (TradingAccountTypes.Contains(type))
            return true;
    return false;
}

// Only tracked sales accounts count here; tracking purchases alone does not make the hybrid basis
// available.
bool TGST::HybridBasisAvailable()
{
    const QList<TAccountType> types = TrackedTypes();
    return types.contains(atCreditSale) || types.contains(atOpenItemCreditSale);
}

TAccountInterval TGST::GSTAccountInterval()
{
    if (FGSTAccountID == 0 || !FAccount_D->Get(FGSTAccountID))
        return 0;
    return FAccount_D->AccountInterval();
}

// Does nothing without a control account. Exceptions are not caught here, so they reach the caller
// with the transaction uncommitted, unlike in SetDefaultRateID, which shows them itself.
void TGST::SetGSTAccountInterval(TAccountInterval aValue)
{
    if (FGSTAccountID == 0 || !FAccount_D->Get(FGSTAccountID))
        return;
    const QString name = FAccount_D->AccountName();
    TDbTransaction transaction(fDb);
    FAccount_D->SetAccountInterval(aValue);
    // An account in use takes the interval from its next period on.
    const TPeriodsOpen open(*FPeriods);
    // An account with no periods yet needs only the interval on its row, and its periods are left
    // alone.
    if (FPeriods->SystemStarted() && FPeriods->PeriodExists(FGSTAccountID)) {
        TTrans_D trans(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                       TReadWrite::rwReadWrite, &fDb);
        TAccountReconciled account(*FPeriods, trans);
        account.Init(FGSTAccountID);
        account.ChangeNextPeriod(aValue, name, false);
    }
    transaction.Commit();
}

// Reads the method from the latest period of the control account and gives gtbNone when it has
// none.
TGSTTrackingBasis TGST::GSTAccountingMethod()
{
    TDbQuery q(&fDb);
    q.SetSQL(QStringLiteral("SELECT \"AccountingMethod\" FROM \"Accper\" WHERE \"Account ID\" = "
                            ":id ORDER BY \"Period\" DESC LIMIT 1"));
    q.ParamByName(QStringLiteral("id")).Value = int(FGSTAccountID);
    q.Open();
    return q.Eof() ? gtbNone : TGSTTrackingBasis(q.Fields(0).AsInteger());
}

// Writes to the latest period only, the same one the getter reads, so earlier periods keep the
// method they were reported under.
void TGST::SetGSTAccountingMethod(TGSTTrackingBasis aValue)
{
    TDbQuery q(&fDb);
    q.SetSQL(QStringLiteral(
        "UPDATE \"Accper\" SET \"AccountingMethod\" = :method WHERE \"Account ID\" = :id AND "
        "\"Period\" = (SELECT MAX(p.\"Period\") FROM \"Accper\" p WHERE p.\"Account ID\" = :id)"));
    q.ParamByName(QStringLiteral("method")).Value = int(aValue);
    q.ParamByName(QStringLiteral("id")).Value = int(FGSTAccountID);
    q.ExecSQL();
    TNewSignalClient::Announce(QStringLiteral("v4GAMC"), QString(), 0, nullptr);
}

namespace {
TSharedInstance<TGST> gGST;
} // namespace

// The arguments are used only when the service is made. A later caller gets the existing one,
// whatever database or country it passes.
TGST* AcquireGST(TDbDatabase* aDatabase, uint16_t aCountryCode, const QString& aCountryName)
{
    return gGST.Acquire(
        [&] { return std::make_unique<TGST>(aDatabase, aCountryCode, aCountryName); });
}

void ReleaseGST()
{
    gGST.Release();
}

// Answers from the session and the dataset's country alone, without making the service. A true
// result does not mean that GST is enabled in the dataset; TGST::Enabled() tells that.
bool GSTInUse()
{
    const TQuorvelSession* session = QvSession();
    return session && session->State() == qvsActive && QvDataID() && QvDataID()->CountryUsesGST();
}
