/*
 * Holds the state of one account (its start values, current period and selected period) and works
 * out balances, closing, reconciling and deletion from it. An Init call sets the IDs, then reads
 * start values, the current period and the selected period in that order, because each step uses
 * what the one before stored. Balances come from Sum, which seeds a running total and lets the
 * transaction table feed it record by record. Period changes are written by the period table and
 * then read back into the fields. Signals from elsewhere trigger the same reads, so the object
 * follows changes to the account it holds.
 */
#include "accounting/PAcctsP.h"

#include "core/base/MvDate.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/MvNumber.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "datasets/QvCountrySettings.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

// One list serves both registering and unregistering. A key handled in an AccountSignalChange
// method must be here too, or its signal is not registered for.
const QStringList AccountStartKeys = {
    QStringLiteral("v4ASC"), QStringLiteral("v4SAS"), QStringLiteral("v4AO"),
    QStringLiteral("v4ACL"), QStringLiteral("v4SAO"), QStringLiteral("v4SACL"),
    QStringLiteral("rACO"),  QStringLiteral("rACSC"), QStringLiteral("rSAO"),
    QStringLiteral("rSASC"), QStringLiteral("v4AC")};

} // namespace

// The two tables are held by reference, so they must outlive this object. They are opened here and
// closed in the destructor.
TAccountStart::TAccountStart(TPeriodBase_D& aPeriods, TTrans_D& aTrans)
    : FsigAccount(std::make_unique<TNewSignalClient>())
    , FDbPeriod(aPeriods)
    , FDbTrans(aTrans)
{
    FDbPeriod.TableOpen();
    FDbTrans.TableOpen();
    FsigAccount->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString& aText, int32_t aId,
               const TObjectPtr&) { AccountSignalChange(aKey, aText, aId); });
    for (const QString& key : AccountStartKeys)
        FsigAccount->RegisterKey(key);
}

void TAccountStart::AccountSignalChange(const QString& aKey, const QString&, int32_t aId)
{
    // With no account loaded there is nothing to refresh; ClearFields brings the object back to
    // this state.
    if (F_ID == 0)
        return;
    static const QStringList accountStart = {"v4ASC", "rACSC"},
                             subAccountStart = {"v4SAS", "rSASC"},
                             accountOpen = {"v4AO", "v4ACL", "rACO"},
                             subAccountOpen = {"v4SAO", "v4SACL", "rSAO"};
    // Account keys are matched against the account ID and sub-account keys against the sub-account
    // ID. With account 12 and sub-account 5 loaded, "v4SAS" with ID 5 counts, while "v4SAS" with
    // ID 12 is ignored.
    const bool forAccount = aId == F_ID;
    const bool forSubAccount = FSubAccountID != 0 && aId == FSubAccountID;
    // A start key can move the current period as well, so both are read, start values first
    // because ReadCurrentPeriod looks at the state they bring. The open keys below need the start
    // values alone.
    if ((forAccount && accountStart.contains(aKey)) ||
        (forSubAccount && subAccountStart.contains(aKey))) {
        ReadStartValues();
        ReadCurrentPeriod();
    } else if ((forAccount && accountOpen.contains(aKey)) ||
               (forSubAccount && subAccountOpen.contains(aKey))) {
        ReadStartValues();
    }
}

TAccountStart::~TAccountStart()
{
    // The keys go before the tables are closed, because a signal handled later would read from
    // them.
    for (const QString& key : AccountStartKeys)
        FsigAccount->UnRegisterKey(key);
    // An exception leaving a destructor would end the program, so a failed close is swallowed.
    try {
        FDbTrans.TableClose();
        FDbPeriod.TableClose();
    } catch (...) {
    }
}

void TAccountStart::ClearFields()
{
    F_ID = 0;
    FSubAccountID = 0;
    FFirstPeriod = TDateTime();
}

void TAccountStart::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    // Clearing must come first, since it zeroes both IDs.
    ClearFields();
    F_ID = AAccountID;
    FSubAccountID = ASubAcctID;
}

bool TAccountStart::TransactionsEntered()
{
    // The key is chosen before the lookup, here and in TransEnteredPeriod, because other users of
    // the shared table may have left it on another one.
    FDbTrans.ChangeKeyUsed(QStringLiteral("KEY3"));
    return FSubAccountID == 0 ? FDbTrans.TransactionsEnteredForAccount(F_ID)
                              : FDbTrans.TransactionsEnteredForSubAccount(F_ID, FSubAccountID);
}

int TAccountStart::CurrentPeriodNumber() const
{
    // The first period is number 1 and may have a length of its own, so it is taken off before
    // dividing by the current interval. With a first interval of 1, a current interval of 3 and 7
    // months between them: (7 - 1) / 3 + 2 = 4. The divisor is held at 1 or more to avoid dividing
    // by zero.
    const int months = MonthDiff(FFirstPeriod, FCurrentPeriod);
    if (months < 1)
        return 1;
    if (months < FCurrentInterval)
        return 2;
    return (months - FFirstInterval) / std::max<int>(1, FCurrentInterval) + 2;
}

TDateTime TAccountStart::LastSystemPeriod()
{
    // The later of two dates: the last period with a transaction, or the system start when there
    // is none, and the most recent period on file.
    TDateTime latest;
    if (!FDbTrans.LastSystemTransPeriod(latest))
        latest = SystemStart();
    const TDateTime periods = FDbPeriod.MostRecent();
    return periods > latest ? periods : latest;
}

TDateTime TAccountStart::SelectedPeriodClosingDate() const
{
    // Goes to the first day after the period and steps back one day, which copes with months of
    // any length. A period from 1 July with interval 3 gives 1 September, then 1 October, then 30
    // September. This relies on periods starting on the first of a month.
    const TDateTime lastMonth = FSelectedPeriod.IncMonth(FSelectedInterval - 1);
    return TDateTime(lastMonth.IncMonth(1).Value() - 1);
}

TDateTime TAccountStart::TransEnteredPeriod(bool aLast)
{
    TDateTime period;
    FDbTrans.ChangeKeyUsed(QStringLiteral("KEY3"));
    bool found = false;
    if (FSubAccountID == 0)
        found = aLast ? FDbTrans.LastTransPeriod(F_ID, period)
                      : FDbTrans.FirstTransPeriod(F_ID, period);
    else
        found = aLast ? FDbTrans.LastTransPeriodForSubAccount(F_ID, FSubAccountID, period)
                      : FDbTrans.FirstTransPeriodForSubAccount(F_ID, FSubAccountID, period);
    // An empty date tells the caller that no transaction was found.
    return found ? period : TDateTime();
}

bool TAccountStart::HasUnclearedTransactions()
{
    return FDbTrans.GetHasUnclearedTransactions(F_ID, FSubAccountID);
}

void TAccountStart::DeleteAccount()
{
    // Makes no check of its own, whereas DeleteSubAccount asks OKToDelete first.
    FDbPeriod.DeleteAccount(F_ID);
}

bool TAccountStart::DeleteSubAccount()
{
    const bool ok = OKToDelete();
    if (ok)
        FDbPeriod.DeleteSubAccount(F_ID, FSubAccountID);
    return ok;
}

bool TAccountStart::IsClosed(int16_t AAccountID, int16_t ASubAccountID)
{
    return FDbPeriod.IsClosed(AAccountID, ASubAccountID);
}

void TAccountFinancial::ClearFields()
{
    TAccountStart::ClearFields();
    FFirstBalance = 0;
    FCurrentPeriod = TDateTime();
    FSelectedPeriod = TDateTime();
    // Intervals start at 1, not 0, so that "interval - 1" in the month arithmetic gives 0 before
    // anything has been read.
    FFirstInterval = FCurrentInterval = FSelectedInterval = 1;
}

void TAccountFinancial::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    TAccountStart::InitSubAccount(AAccountID, ASubAcctID);
    // Needs the IDs set by the line above.
    ReadStartValues();
}

void TAccountFinancial::ReadStartValues()
{
    // Before the system is started the fields keep the values they have, which after an Init are
    // the cleared ones.
    if (!SystemHasBeenStarted())
        return;
    FDbPeriod.ReadAccountStart(F_ID, FFirstPeriod, FFirstInterval, FState, FFirstBalance);
}

void TAccountFinancial::ReadSubAccountStartValues()
{
    if (!SystemHasBeenStarted())
        return;
    // Unlike ReadStartValues this fetches no interval, so FFirstInterval stays as it was.
    FDbPeriod.ReadSubAccountStart(F_ID, FSubAccountID, FFirstPeriod, FState, FFirstBalance);
}

void TAccountFinancial::SetFirstBalance(double aValue)
{
    // An unchanged balance causes no write. Otherwise the field and the stored opening balance
    // change together, on the sub-account when one is loaded.
    if (aValue == FFirstBalance)
        return;
    FFirstBalance = aValue;
    if (FSubAccountID != 0)
        FDbPeriod.WriteSubAccountOpeningBalance(F_ID, FSubAccountID, aValue);
    else
        FDbPeriod.WriteAccountOpeningBalance(F_ID, aValue);
}

QString TAccountFinancial::GetPeriodText(TAccountInterval AInterval, TDateTime APeriod)
{
    if (IsOneAfterCurrent(APeriod))
        return QStringLiteral("Next period");
    return PeriodMonthsText(AInterval, false, APeriod);
}

TGSTTrackingBasis TAccountFinancial::AccountingMethod()
{
    if (FState == asUnknown || FState == asNotInUse)
        return gtbNone;
    // The period after the current one may have no method stored yet, and then takes that of the
    // current period. Any other period without one stays gtbNone.
    const TGSTTrackingBasis method = GetAccountingMethodForPeriod(FSelectedPeriod);
    if (method == gtbNone && PeriodIsOneAfterCurrent())
        return GetAccountingMethodForPeriod(FCurrentPeriod);
    return method;
}

TGSTTrackingBasis TAccountFinancial::GetAccountingMethodForPeriod(TDateTime aPeriod)
{
    return FDbPeriod.ReadAccountingMethod(F_ID, FSubAccountID, aPeriod);
}

bool TAccountFinancial::SaveAccountingMethodForPeriod(TDateTime aPeriod,
                                                      TGSTTrackingBasis aAccountingMethod)
{
    return FDbPeriod.WriteAccountingMethod(F_ID, FSubAccountID, aPeriod, aAccountingMethod);
}

QString TAccountFinancial::GetAccountingMethodAsLabel(uint16_t aCountryCode)
{
    return AccountingMethodLabel(AccountingMethod(), aCountryCode);
}

void TAccountFinancial::SetMonthCountInPeriod(int16_t aValue)
{
    // The count is 1-based: in a period starting in July, 1 is July and 3 is September. Values
    // below 1 also select the first month.
    FMonthCount = aValue;
    FMonthInPeriod = aValue <= 1 ? FSelectedPeriod : FSelectedPeriod.IncMonth(aValue - 1);
}

void TAccountFinancial::AccumulateTransaction(TDbTable& ATransTable)
{
    const auto type = TAccountType(ATransTable.FieldByName(QStringLiteral("Type")).AsInteger());
    // Sum sets the starting value of this total. Rounding after each record keeps binary fractions
    // from building up over a long walk.
    FEventVar_ClosingBal = RoundToCurrency(
        FEventVar_ClosingBal +
        SignAmountForTypeCode(type, ATransTable.FieldByName(QStringLiteral("Amount")).AsFloat()));
}

namespace {

void ShowInformation(const QString& aTitle, const QString& aText)
{
    // The texts are captured by value, so the lambda does not depend on the caller's strings.
    TQvMessageService::Show(
        [aTitle, aText](IQvMessageService& aService) { aService.ProductInfoMsgEx(aTitle, aText); });
}

// The currency string, then the amount with thousands separators and two decimals; a minus
// before both below zero.
QString ClosingBalanceText(double aBalance)
{
    const TFormatSettings settings = TQvLocaleFactory::GetQvLocale()->FormatSettings();
    QString number = QLocale::c().toString(std::abs(aBalance), 'f', 2);
    number.replace(QLatin1Char(','), QChar(0x1))
        .replace(QLatin1Char('.'), settings.DecimalSeparator)
        .replace(QChar(0x1), settings.ThousandSeparator);
    return (aBalance < 0 ? QStringLiteral("-") : QString()) + settings.CurrencyString + number;
}

QString MonthYear(TDateTime aDate)
{
    QString text;
    MonthYearText(false, aDate, text);
    return text;
}

} // namespace

QString TAccountFinancial::MonthInPeriodAsString()
{
    const QString month = MonthYear(FMonthInPeriod);
    return PeriodIsOneAfterCurrent() ? QStringLiteral("Next Month (%1)").arg(month) : month;
}

void TAccountFinancial::ShowClosingBalanceMessage(const QString& AText, double ABalance)
{
    ShowInformation(
        QStringLiteral("Account must balance to zero before closing"),
        QStringLiteral("Closing balance is %1 %2").arg(ClosingBalanceText(ABalance), AText));
}

bool TAccountFinancial::CloseAccount(bool AClose)
{
    // Closing over a remote connection needs exclusive access. This test comes before the
    // archiving shortcut, so archiving does not bypass it; reopening is not held to it.
    if (const TQuorvelSession* session = QvSession();
        AClose && session && session->ServerMode() == TDbServerMode::smRemote &&
        !session->ExclusiveAccess()) {
        TQvMessageService::Show([](IQvMessageService& aService) {
            aService.ShowMessage(ExclusiveAccessTaskMessage(QStringLiteral("close accounts")));
        });
        return false;
    }
    // Reopening and archiving are stored without the period and balance checks below.
    if (fArchiving || !AClose)
        return StoreClose(AClose);
    // The selection must be the last month of the current period. A one-month period has only that
    // month, so the second condition is needed just for longer ones.
    if (!LegacyAssert(PeriodIsCurrent(),
                      QStringLiteral("Can only close an a/c from the most recent month")) ||
        !LegacyAssert(FCurrentInterval == 1 || FMonthInPeriod == LastMonthInCurrentPeriod(),
                      QStringLiteral("Can only close an a/c from the most recent month")))
        return false;
    double balance = 0;
    TDateTime lastMonth;
    GetClosingBalanceWithFuture(balance, lastMonth);
    // A zero total is not enough. Entries of 50 and -50 in a later month cancel out, yet lastMonth
    // then lies past the current period and the account stays open. StoreClose is reached only
    // when both conditions hold.
    if (IsNearZero(balance) && !(lastMonth > LastMonthInCurrentPeriod()))
        return StoreClose(true);
    // The balance is tested again to pick the message: zero means that future entries are the
    // obstacle, anything else that the balance is.
    if (IsNearZero(balance))
        ShowInformation(
            QStringLiteral("Account has future transactions - cannot close"),
            QStringLiteral("The current period is %1 but a transaction is entered in %2")
                .arg(PeriodMonthsText(FCurrentInterval, false, FCurrentPeriod),
                     MonthYear(lastMonth)));
    else
        ShowClosingBalanceMessage(QStringLiteral("in ") + MonthYear(lastMonth), balance);
    return false;
}

bool TAccountReconciled::CloseAccount(bool AClose)
{
    // An extra condition before the general ones: the opening balance of the current period must
    // be near zero as well. Reopening and archiving pass straight through, as in the base method.
    if (!AClose || IsNearZero(FCurrentOpeningBal) || fArchiving)
        return TAccountFinancial::CloseAccount(AClose);
    ShowInformation(QStringLiteral("Cannot close the account"),
                    QStringLiteral("The account must be reconciled with a zero balance before "
                                   "closing."));
    return false;
}

void TAccountReconciled::AccountSignalChange(const QString& aKey, const QString& aText, int32_t aId)
{
    TAccountFinancial::AccountSignalChange(aKey, aText, aId);
    // "v4AC" is handled here alone, not in the base method. The text "F" is the one value that
    // causes no reread.
    if (aKey == QLatin1String("v4AC") && F_ID != 0 && aId == F_ID && aText != QLatin1String("F") &&
        SystemHasBeenStarted())
        ReadCurrentPeriod();
}

TAccountReconciled::TAccountReconciled(TPeriodBase_D& aPeriods, TTrans_D& aTrans)
    : TAccountFinancial(aPeriods, aTrans)
{
    FAccountGroups = std::make_unique<TAccountGroup_Reconciled>();
}

void TAccountReconciled::ClearFields()
{
    TAccountFinancial::ClearFields();
    FCurrentOpeningBal = 0;
    FSelectedOpeningBal = 0;
}

void TAccountReconciled::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    // The current period is read first because the selection starts there and may borrow its
    // interval. If it cannot be read, the selection stays cleared.
    if (ReadCurrentPeriod())
        ReadSelectedPeriod(FCurrentPeriod);
}

bool TAccountReconciled::InitForPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    // On false the IDs and start values are already those of the new account.
    if (!ReadCurrentPeriod())
        return false;
    return ReadSelectedPeriod(APeriod);
}

bool TAccountReconciled::InitForMonth(int16_t AAccountID, int16_t ASubAcctID, TDateTime AMonth)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    TDateTime period;
    // The account is loaded first because the search for the period needs F_ID. InitForPeriod then
    // clears and reloads everything with the period found.
    if (!ReadCurrentPeriod() || !FDbPeriod.ReadPeriodForMonth(F_ID, AMonth, period) ||
        !InitForPeriod(AAccountID, ASubAcctID, period))
        return false;
    // Must come last: ReadSelectedPeriod, called within InitForPeriod, puts the month count back
    // to 1.
    SetMonthCountInPeriod(int16_t(MonthSpan(period, AMonth)));
    return true;
}

bool TAccountReconciled::GetFollowingPeriod()
{
    // The period goes in as the starting point and comes back as the one found. Working on locals
    // leaves the selection untouched when there is no following period.
    TDateTime period = FSelectedPeriod;
    TAccountInterval interval = 0;
    double balance = 0;
    if (!FDbPeriod.ReadFollowingPeriod(F_ID, period, interval, balance))
        return false;
    FSelectedPeriod = period;
    FMonthInPeriod = period;
    FMonthCount = 1;
    FSelectedOpeningBal = balance;
    // A stored interval of 0 stands for no length of its own, so the current one is used.
    FSelectedInterval = interval == 0 ? FCurrentInterval : interval;
    return true;
}

bool TAccountReconciled::GetPastUncleared()
{
    // An empty date makes the search begin before the earliest period. The old selection is lost
    // even when the answer is false.
    FSelectedPeriod = TDateTime();
    return GetFollowingPeriod() && PeriodIsPastUncleared();
}

bool TAccountReconciled::HasAccounts()
{
    TDbQuery q(FDbPeriod.DB_Table().Database());
    QStringList types;
    // Asks whether the table has any account of the types this group includes; the loaded account
    // does not matter.
    for (int type = atUndefined; type <= atLoan; ++type)
        if (FAccountGroups->TypeIncluded(type))
            types << QString::number(type);
    // Only the group's own type numbers enter the text.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Accounts\" WHERE \"Account Type\" IN (%1)")
                 .arg(types.join(QLatin1Char(','))));
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

double TAccountReconciled::GSTDivisor()
{
    // Starts at 1, which leaves an amount unchanged when divided by it.
    double divisor = 1;
    FDbPeriod.ReadGSTDivisor(F_ID, FSelectedPeriod, divisor);
    return divisor;
}

bool TAccountReconciled::SaveGSTDivisor(double ADivisor)
{
    return FDbPeriod.WriteGSTDivisor(F_ID, FSelectedPeriod, ADivisor);
}

QString TAccountReconciled::GetPeriodText(TAccountInterval AInterval, TDateTime APeriod)
{
    // Tested before the base method so that this label takes precedence over "Next period".
    if (IsPastUncleared(APeriod))
        return QStringLiteral("Past Uncleared");
    return TAccountFinancial::GetPeriodText(AInterval, APeriod);
}

QString TAccountReconciled::MonthInPeriodAsString()
{
    if (PeriodIsPastUncleared())
        return QStringLiteral("Past Uncleared");
    return TAccountFinancial::MonthInPeriodAsString();
}

bool TAccountReconciled::ReadCurrentPeriod()
{
    // FState must be up to date, so ReadStartValues has to run before this. On false from this
    // check the current-period fields keep their old values.
    if (!SystemHasBeenStarted() || FState == asNotInUse)
        return false;
    return FDbPeriod.ReadAccountCurrent(F_ID, FCurrentPeriod, FCurrentInterval, FCurrentOpeningBal);
}

bool TAccountReconciled::ReadSelectedPeriod(TDateTime APeriod)
{
    // The selection moves to the period even if no record is found, and its first month is chosen.
    FSelectedPeriod = APeriod;
    FMonthInPeriod = APeriod;
    FMonthCount = 1;
    TAccountInterval interval = 0;
    const bool found = FDbPeriod.ReadPeriod(F_ID, APeriod, interval, FSelectedOpeningBal);
    // A found record with interval 0 takes the current interval, and one with 3 keeps 3. With no
    // record the zero becomes 1, so the interval is never below 1.
    FSelectedInterval = found && interval == 0 ? FCurrentInterval : std::max<int>(1, interval);
    return found;
}

void TAccountReconciled::AccumulateTransaction(TDbTable& ATransTable)
{
    TAccountFinancial::AccumulateTransaction(ATransTable);
    // Called after the total is updated, so the handler can already see the balance including this
    // record.
    if (TransOnGetRecord)
        TransOnGetRecord(ATransTable);
}

double TAccountReconciled::Sum(double aOpening, const std::function<void()>& aWalk)
{
    // An account not in use gives 0 whatever the opening balance, and the walk does not run.
    if (FState == asNotInUse)
        return 0;
    // The total and the handler are shared by all walks, so calls must follow one another and not
    // be nested. The handler captures this object and is removed on both ways out, as the table
    // may live longer; one set by other code before the call is not put back.
    FEventVar_ClosingBal = aOpening;
    FDbTrans.SetOnGetTransaction([this](TDbTable& aTable) { AccumulateTransaction(aTable); });
    try {
        aWalk();
    } catch (...) {
        FDbTrans.SetOnGetTransaction({});
        throw;
    }
    FDbTrans.SetOnGetTransaction({});
    return FEventVar_ClosingBal;
}

void TAccountReconciled::AddMonths(TDateTime aStart, int aCount, bool aCleared)
{
    // Adds the leading months of a longer period; the callers add the final month themselves. With
    // a selected interval of 1 there are no leading months.
    if (FSelectedInterval < 2)
        return;
    for (int month = 0; month < aCount; ++month) {
        const TDateTime period = aStart.IncMonth(month);
        aCleared ? FDbTrans.GetPeriodCleared(F_ID, 0, period) : FDbTrans.GetPeriod(F_ID, 0, period);
    }
}

double TAccountReconciled::ClosingBalance()
{
    // Past uncleared entries lie before the first period, so they are added to the account's first
    // balance.
    if (PeriodIsPastUncleared())
        return Sum(FFirstBalance, [this] { FDbTrans.GetPeriod(F_ID, 0, FMonthInPeriod); });
    if (PeriodIsOneAfterCurrent())
        return Sum(FCurrentOpeningBal, [this] {
            FDbTrans.GetPrevious(F_ID, 0, FCurrentPeriod);
            AddMonths(FCurrentPeriod, FCurrentInterval - 1, false);
            FDbTrans.GetPeriod(F_ID, 0, FCurrentPeriod.IncMonth(FCurrentInterval - 1));
            if (FCurrentInterval > 1)
                AddMonths(FSelectedPeriod, FMonthCount - 1, false);
            FDbTrans.GetPeriod(F_ID, 0, FMonthInPeriod);
        });
    // With a three-month period from July and FMonthCount 2, the walk takes what GetPrevious
    // supplies, then July from AddMonths, then August as FMonthInPeriod.
    return Sum(FSelectedOpeningBal, [this] {
        FDbTrans.GetPrevious(F_ID, 0, FSelectedPeriod);
        AddMonths(FSelectedPeriod, FMonthCount - 1, false);
        FDbTrans.GetPeriod(F_ID, 0, FMonthInPeriod);
    });
}

double TAccountReconciled::ClosingReconciledBalance()
{
    // Has the same three cases as ClosingBalance, but walks cleared transactions only and leaves
    // out GetPrevious.
    if (PeriodIsPastUncleared())
        return Sum(FFirstBalance, [this] { FDbTrans.GetPeriodCleared(F_ID, 0, FMonthInPeriod); });
    if (PeriodIsOneAfterCurrent())
        return Sum(FCurrentOpeningBal, [this] {
            FDbTrans.GetPeriodCleared(F_ID, 0, FCurrentPeriod.IncMonth(FCurrentInterval - 1));
            if (FCurrentInterval > 1)
                AddMonths(FSelectedPeriod, FMonthCount - 1, true);
            FDbTrans.GetPeriodCleared(F_ID, 0, FMonthInPeriod);
        });
    return Sum(FSelectedOpeningBal, [this] {
        AddMonths(FSelectedPeriod, FMonthCount - 1, true);
        FDbTrans.GetPeriodCleared(F_ID, 0, FMonthInPeriod);
    });
}

double TAccountReconciled::CurrentClosingBalance()
{
    return Sum(FCurrentOpeningBal, [this] {
        FDbTrans.GetPrevious(F_ID, 0, FCurrentPeriod);
        // The number of months comes from the selected interval, so this expects the current
        // period to be selected, which CloseAccount checks before it asks for the balance.
        AddMonths(FCurrentPeriod, FSelectedInterval - 1, false);
        FDbTrans.GetPeriod(F_ID, 0, FCurrentPeriod.IncMonth(FSelectedInterval - 1));
    });
}

void TAccountReconciled::GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth)
{
    ABalance = 0;
    if (FState == asNotInUse)
        return;
    // Worked out before the second Sum starts, since both use the same running total. It becomes
    // the opening value for the entries after the period.
    const double current = CurrentClosingBalance();
    ABalance = Sum(current, [this, &ALastMonth] {
        // ALastMonth is filled by this walk. For an account not in use it keeps the caller's
        // value.
        FDbTrans.GetAllFuture(F_ID, 0, FCurrentPeriod.IncMonth(FSelectedInterval - 1), ALastMonth);
    });
}

void TAccountReconciled::LogEvent(const QString& aText) const
{
    // Without a session the text is dropped and the work goes on.
    if (TQuorvelSession* session = QvSession())
        session->Log(aText);
}

QString TAccountReconciled::LogLine(const QString& aEvent, const QString& AAcctName,
                                    TDateTime aMonth) const
{
    // The name and the month go in with one call, so a "%4" inside an account name is not taken
    // for a placeholder.
    return QStringLiteral("%1: Account ID %2 - %3 - %4")
        .arg(aEvent)
        .arg(F_ID)
        .arg(AAcctName, MonthYear(aMonth));
}

bool TAccountReconciled::OpenNextPeriod(TAccountInterval AInterval, double ABalance,
                                        const QString& AAcctName)
{
    const TDateTime selected = FSelectedPeriod;
    // Logged before the write, so a failed attempt leaves a start entry with no completion entry.
    LogEvent(LogLine(QStringLiteral("Reconcile started"), AAcctName, selected));
    if (!FDbPeriod.OpenNextPeriod(F_ID, AInterval, ABalance))
        return false;
    // The current period has moved on, so its fields are read again. The period just reconciled
    // stays selected.
    const bool result = ReadCurrentPeriod() && ReadSelectedPeriod(selected);
    if (result)
        LogEvent(LogLine(QStringLiteral("Reconcile completed"), AAcctName, selected));
    return result;
}

bool TAccountReconciled::MakePeriodCurrent(TDateTime APeriod, const QString& AAcctName)
{
    LogEvent(LogLine(QStringLiteral("Unreconcile started"), AAcctName, APeriod));
    if (!FDbPeriod.MakePeriodCurrent(F_ID, APeriod))
        return false;
    // Reads both back from the table, after which APeriod is the selected period.
    const bool result = ReadCurrentPeriod() && ReadSelectedPeriod(APeriod);
    if (result)
        LogEvent(LogLine(QStringLiteral("Unreconcile completed"), AAcctName, APeriod));
    return result;
}

bool TAccountReconciled::ChangeNextPeriod(TAccountInterval AInterval, const QString& AAcctName,
                                          bool StopPeriodClear)
{
    LogEvent(QStringLiteral("Interval change: Account ID %1 - %2, %3, from %4 to %5")
                 .arg(F_ID)
                 .arg(AAcctName, MonthYear(FCurrentPeriod))
                 .arg(FCurrentInterval)
                 .arg(AInterval));
    if (!FDbPeriod.ChangeNextPeriod(F_ID, AInterval))
        return false;
    // Runs before Init, while FCurrentPeriod still holds the period the change applies to.
    if (!StopPeriodClear)
        FDbTrans.UnclearToEnd(F_ID, 0, FCurrentPeriod);
    // Reloads the account, so any earlier selection is given up.
    Init(F_ID);
    LogEvent(QStringLiteral("Interval change completed: Account ID %1 - %2, %3")
                 .arg(F_ID)
                 .arg(AAcctName, MonthYear(FSelectedPeriod)));
    return true;
}

TAccountDeleteResult TAccountReconciled::DeleteAccountAndBankRecords()
{
    // Without a bank-feed service this program keeps no bank records to remove.
    if (ServiceLocator().HasService<IBankTransactDS>()) {
        const auto bank = ServiceLocator().GetService<IBankTransactDS>();
        // The account goes last, once no bank records remain: they are excluded, the excluded ones
        // deleted, and the rest counted. A failure at either check returns with the account still
        // in place, though bank records may already have changed.
        if (!bank->ExcludeAllForAccount(F_ID))
            return adrExcludeFailed;
        bank->DeleteAllExcludedForAccount(F_ID);
        if (bank->CountOfBankRecordsForAccount(F_ID) != 0)
            return adrFailed;
    }
    DeleteAccount();
    return adrSuccess;
}

QString TAccountReconciled::NextEFTBatch()
{
    // The code returned is treated as the last one used and is advanced below, with AA as the
    // first.
    QString last = FDbTrans.NextEFTBatch(F_ID);
    if (last.trimmed().isEmpty())
        return QStringLiteral("AA");
    // A single character cannot be advanced as a pair and is returned as it is.
    if (last.size() < 2)
        return last;
    QChar first = last.at(0);
    QChar second = last.at(1);
    // ZZ is the end of the series and is returned again.
    if (first > QLatin1Char('Y') && second > QLatin1Char('Y'))
        return last.left(2);
    // The second letter runs from A to Z and then carries into the first: AB gives AC, AZ gives BA
    // and YZ gives ZA. Characters after the second are dropped.
    if (second >= QLatin1Char('Z')) {
        second = QLatin1Char('A');
        first = QChar(first.unicode() + 1);
    } else {
        second = QChar(second.unicode() + 1);
    }
    return QString(first) + second;
}
