/*
 * Works out the balances, viewed month ranges and month rolls of one open-item sub-account, adding
 * sums of Transact rows to balances carried by the period data. An Init call has to come first: it
 * settles F_ID and FSubAccountID, reads the current month and its balance, and then places the
 * selection. The closing balances and the selection's dates are taken from those fields as they
 * stand, so a ledger change or a roll calls for a new Init. Rolls and automatic application are
 * passed on to the period object for the whole account.
 */
#include "accounting/trading/PAccountOpenItemTradingP.h"

#include "accounting/trading/Fin.Trading.RoutineRows.h"
#include "accounting/trading/PStmtPeriodD.h"
#include "core/base/MvDate.h"
#include "core/base/MvNumber.h"
#include "core/base/Qv.Service.AccountingPeriods.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbQuery.h"
#include "platform/ioc/ServiceLocator.h"

#include <QLocale>

namespace {

// Steps to the same day of the next month and takes one day off, so aMonth must be the first of a
// month: 1 February 2024 gives 1 March and then 29 February, while 15 February would give 14
// March.
TDateTime LastDayOf(TDateTime aMonth)
{
    return TDateTime(aMonth.IncMonth(1).Value() - 1);
}

} // namespace

TAccountOpenItemTrading::TAccountOpenItemTrading(TOpenItemPeriod_D& aPeriods, TTrans_D& aTrans)
    : TAccountFinancial(aPeriods, aTrans)
    , FCalcAgedBalances(std::make_unique<TCalcAgedBalancesSvc>(aPeriods.DB_Table().Database()))
{
    FAccountGroups = std::make_unique<TAccountGroup_OpenItemTrading>();
}

TAccountType TAccountOpenItemTrading::AccountType()
{
    return AccountTypeOf(F_ID);
}

// Without such an account Scalar gives null and the result is the type with value 0, not an error,
// so a caller that needs to know must test for the row itself, as RollMonth does.
TAccountType TAccountOpenItemTrading::AccountTypeOf(int16_t AAcctID)
{
    return TAccountType(Scalar(*FDbPeriod.DB_Table().Database(),
                               QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE "
                                              "\"Account ID\" = :a"),
                               {{QStringLiteral("a"), int(AAcctID)}})
                            .toInt());
}

bool TAccountOpenItemTrading::HasUnappliedPaymentsWithUnpaidInvoices(int16_t AAcctID,
                                                                     TDateTime AAgingDate)
{
    return Periods().TradingPeriod_HasUnappliedPaymentsWithUnpaidInvoices(AAcctID, AAgingDate);
}

bool TAccountOpenItemTrading::HasUnappliedPayments(int16_t AAcctID, TDateTime AAgingDate)
{
    return Periods().TradingPeriod_HasUnappliedPayments(AAcctID, AAgingDate);
}

void TAccountOpenItemTrading::AutoApplyPayments(int16_t AAcctID, TDateTime APeriod)
{
    Periods().TradingPeriod_AutoApplyPayments(AAcctID, AccountTypeOf(AAcctID), APeriod);
}

QString TAccountOpenItemTrading::AccountName()
{
    return Scalar(*FDbPeriod.DB_Table().Database(),
                  QStringLiteral("SELECT \"Account Name\" FROM \"Accounts\" WHERE \"Account ID\" "
                                 "= :a"),
                  {{QStringLiteral("a"), int(F_ID)}})
        .toString();
}

// The descending order puts the sub-account's own row before the account's row with sub-account 0,
// and Scalar takes the first: for sub-account 7 with rows 0 and 7, row 7 wins. With neither row
// the result is the terms value 0.
TTradingTermsType TAccountOpenItemTrading::TradingTerms()
{
    return TTradingTermsType(
        Scalar(*FDbPeriod.DB_Table().Database(),
               QStringLiteral("SELECT \"Trading Terms\" FROM \"Accopt\" WHERE \"Account ID\" = :a "
                              "AND \"SubAccount ID\" IN (0, :s) ORDER BY \"SubAccount ID\" DESC"),
               {{QStringLiteral("a"), int(F_ID)}, {QStringLiteral("s"), int(FSubAccountID)}})
            .toInt());
}

void TAccountOpenItemTrading::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    if (IsUsed())
        ReadCurrentPeriod();
}

bool TAccountOpenItemTrading::InitForPeriod(int16_t AAccountID, int16_t ASubAcctID,
                                            TDateTime APeriod)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    // The current month is read first because ReadCurrentPeriod puts the selection back on that
    // month; run after ReadSelectedPeriod it would wipe out the month asked for.
    if (!IsUsed() || !ReadCurrentPeriod())
        return false;
    return ReadSelectedPeriod(APeriod);
}

void TAccountOpenItemTrading::InitForView(int16_t AAccountID, int16_t ASubAcctID,
                                          TOITradingPeriod ATradingPeriod,
                                          TOITradingPeriod& VTradingPeriod,
                                          TOITradingShow APeriodShow)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    if (!IsUsed() || !ReadCurrentPeriod())
        return;
    // The view oipMonth cannot fail, so a range the sub-account lacks ends as the current month,
    // and VTradingPeriod tells the caller which view was really applied.
    if (!SetPeriod_View(ATradingPeriod))
        SetPeriod_View(oipMonth);
    VTradingPeriod = FPeriod_View;
    FPeriod_Show = APeriodShow;
    FSelectedPeriod = FMonthInPeriod = FPeriod_SelectedDate;
    FMonthCount = 1;
    // The opening balance belongs to the first month of the range, not the last. The two future
    // views start after the current month, so no carried balance is read for them and 0 stands.
    FPeriod_SelectedBalance = 0;
    FPeriod_SelectedTerms = TradingTerms();
    if (FPeriod_View != oipNextMonth && FPeriod_View != oipAllFuture)
        Periods().TradingPeriod_Read(F_ID, FSubAccountID, FPeriod_FirstSelectedDate,
                                     FPeriod_FirstSelectedDate, FPeriod_SelectedBalance);
}

bool TAccountOpenItemTrading::IsUsed()
{
    return FSubAccountID != 0 ? FDbPeriod.PeriodExistsForSubAccount(F_ID, FSubAccountID)
                              : FDbPeriod.PeriodExists(F_ID);
}

bool TAccountOpenItemTrading::ReadCurrentPeriod()
{
    if (!SystemHasBeenStarted() ||
        !Periods().TradingPeriod_ReadCurrent(F_ID, FSubAccountID, FPeriod_CurrentDate,
                                             FPeriod_CurrentBal))
        return false;
    // The selected dates and balance go back to the single current month, so a selection made
    // before this call is lost.
    FCurrentPeriod = FSelectedPeriod = FMonthInPeriod = FPeriod_SelectedDate =
        FPeriod_FirstSelectedDate = FPeriod_CurrentDate;
    FPeriod_SelectedBalance = FPeriod_CurrentBal;
    FMonthCount = 1;
    return true;
}

bool TAccountOpenItemTrading::ReadSelectedPeriod(TDateTime APeriod)
{
    const bool found = Periods().TradingPeriod_ReadMonth(
        F_ID, FSubAccountID, APeriod, FPeriod_SelectedDate, FPeriod_SelectedBalance);
    FPeriod_SelectedTerms = TradingTerms();
    if (!found)
        return false;
    // When TradingPeriod_ReadMonth answers with an earlier month than asked, the selected period
    // is the one after it. Asked for 1 June and given 1 May, FSelectedPeriod is 1 June and the
    // result true; given 1 April it is 1 May and the result false. FPeriod_SelectedDate stays on
    // the month found, the one the balance belongs to.
    FSelectedPeriod =
        FPeriod_SelectedDate < APeriod ? FPeriod_SelectedDate.IncMonth(1) : FPeriod_SelectedDate;
    FMonthInPeriod = FSelectedPeriod;
    FMonthCount = 1;
    FPeriod_FirstSelectedDate = FPeriod_SelectedDate;
    return FSelectedPeriod == APeriod;
}

bool TAccountOpenItemTrading::StoreClose(bool AClose)
{
    return FDbPeriod.AssetLiab_CloseAccount(F_ID, FSubAccountID, AClose);
}

// Refuses to close while a balance remains, taking future months into account, and tells the user
// the amount. Reopening, a balance near zero and archiving go straight to the base class.
bool TAccountOpenItemTrading::CloseAccount(bool AClose)
{
    double balance = 0;
    TDateTime lastMonth;
    GetClosingBalanceWithFuture(balance, lastMonth);
    if (!AClose || IsNearZero(balance) || fArchiving)
        return TAccountFinancial::CloseAccount(AClose);
    double amount = 0;
    QString cr;
    BalanceWithCrSuffix(AccountType(), amount, cr, balance);
    QString text = QStringLiteral("in ") + PeriodMonthsText(FSelectedInterval, false, lastMonth);
    if (!cr.isEmpty())
        text = cr + QLatin1Char(' ') + text;
    ShowClosingBalanceMessage(text, amount);
    return false;
}

bool TAccountOpenItemTrading::OKToChangeOpeningPeriod()
{
    return TAccountFinancial::OKToChangeOpeningPeriod() && !HasBeenFinalised();
}

bool TAccountOpenItemTrading::OKToChangeOpeningBalance()
{
    return IsUsed() && !HasBeenFinalised() && FirstPeriodDate() == FPeriod_SelectedDate;
}

// The text of aWhere goes into the SQL as it is, so values belong in aParams and an OR needs its
// own brackets, or it would reach past the account and sub-account conditions. The names a and s
// are taken: they are set here over anything the caller passed.
double TAccountOpenItemTrading::SumTransactions(const QString& aWhere, const QVariantMap& aParams)
{
    QVariantMap params = aParams;
    params.insert(QStringLiteral("a"), int(F_ID));
    params.insert(QStringLiteral("s"), int(FSubAccountID));
    const double sum =
        Scalar(*FDbPeriod.DB_Table().Database(),
               QStringLiteral("SELECT COALESCE(SUM(%1(\"Type\", \"Amount\")), 0) FROM "
                              "\"Transact\" WHERE \"Account ID\" = :a AND \"SubAccount ID\" = :s "
                              "AND %2")
                   .arg(TDbDialect::SignedAmountFunction(), aWhere),
               params)
            .toDouble();
    return RoundToCurrency(sum);
}

// Transactions of months before APeriod not yet cleared into a month before AStmtDate.
double TAccountOpenItemTrading::Previous(TDateTime APeriod, TDateTime AStmtDate)
{
    // With both dates at 1 June, an April transaction of 100 counts when it is uncleared or was
    // cleared in June or later, and drops out when it was cleared in May.
    return SumTransactions(QStringLiteral("\"Period\" < :p AND (\"Period Cleared\" IS NULL OR "
                                          "\"Period Cleared\" >= :stmt)"),
                           {{QStringLiteral("p"), APeriod.ToDateTime()},
                            {QStringLiteral("stmt"), AStmtDate.ToDateTime()}});
}

// Transactions of AStmtDate's month not cleared into a month before it.
double TAccountOpenItemTrading::ToMonthEnd(TDateTime AStmtDate)
{
    // Period is compared for equality, so any day of the month is first brought back to the 1st,
    // while the clearing test takes AStmtDate as given.
    return SumTransactions(QStringLiteral("\"Period\" = :p AND (\"Period Cleared\" IS NULL OR "
                                          "\"Period Cleared\" >= :stmt)"),
                           {{QStringLiteral("p"), FirstDayOfMonth(AStmtDate).ToDateTime()},
                            {QStringLiteral("stmt"), AStmtDate.ToDateTime()}});
}

double TAccountOpenItemTrading::ClosingBalance()
{
    if (FState == asNotInUse)
        return 0;
    double balance = 0;
    // When ReadSelectedPeriod was asked for the month after the current one and found only the
    // current, FPeriod_SelectedDate is still the current month. The other branch then adds next
    // month's transactions and the return line the current month's: 100 carried, nothing older
    // open, 30 in May and 20 in June give 150.
    if (FSelectedPeriod != FPeriod_CurrentDate.IncMonth(1))
        balance = FPeriod_SelectedBalance +
                  Previous(FirstDayOfMonth(FPeriod_SelectedDate), FPeriod_SelectedDate);
    else
        balance = FPeriod_CurrentBal + Previous(FPeriod_CurrentDate, FPeriod_CurrentDate) +
                  ToMonthEnd(FSelectedPeriod);
    return RoundToCurrency(balance + ToMonthEnd(FPeriod_SelectedDate));
}

double TAccountOpenItemTrading::CurrentClosingBalance()
{
    if (FState == asNotInUse)
        return 0;
    return RoundToCurrency(FPeriod_CurrentBal + Previous(FPeriod_CurrentDate, FPeriod_CurrentDate) +
                           ToMonthEnd(FPeriod_CurrentDate));
}

void TAccountOpenItemTrading::GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth)
{
    ABalance = 0;
    if (FState == asNotInUse)
        return;
    // Earlier months' transactions cleared from the current month on, then every transaction
    // still open: an open one of an earlier month is counted once.
    const QVariantMap current{{QStringLiteral("p"), FPeriod_CurrentDate.ToDateTime()}};
    ABalance = RoundToCurrency(
        FPeriod_CurrentBal +
        SumTransactions(QStringLiteral("\"Period\" < :p AND \"Period Cleared\" >= :p"), current) +
        SumTransactions(QStringLiteral("\"Period Cleared\" IS NULL"), {}));
    // The month comes from the newest transaction, cleared or not, but is raised to the current
    // month when that is later or when there are no transactions: with June current, April gives
    // June and August stays August.
    const QVariant last =
        Scalar(*FDbPeriod.DB_Table().Database(),
               QStringLiteral("SELECT MAX(\"Period\") FROM \"Transact\" WHERE "
                              "\"Account ID\" = :a AND \"SubAccount ID\" = :s"),
               {{QStringLiteral("a"), int(F_ID)}, {QStringLiteral("s"), int(FSubAccountID)}});
    const QDateTime lastPeriod = TDbDialect::ParseDateTime(last);
    ALastMonth = lastPeriod.isValid() ? TDateTime::FromDateTime(lastPeriod) : TDateTime();
    if (ALastMonth < FPeriod_CurrentDate)
        ALastMonth = FPeriod_CurrentDate;
}

double TAccountOpenItemTrading::OpeningBalanceOfFirstPeriod()
{
    return Periods().TradingOI_SubAcctOpeningBalance(F_ID, FSubAccountID, FFirstPeriod);
}

// The start record is written first and then read back through InitForPeriod, so that the current
// and selected fields match it. TAccountOpenOI calls this inside its own transaction, together
// with the opening journals.
void TAccountOpenItemTrading::SetFirstPeriodOpeningBalance(TDateTime AStartDate)
{
    Periods().TradingOI_WriteAccountStart(F_ID, FSubAccountID, AStartDate);
    InitForPeriod(F_ID, FSubAccountID, AStartDate);
}

// Hands the transactions to AOnGetTrans first and fills the balances afterwards.
// FPeriod_SelectedTerms takes part in the ageing, so InitForPeriod or InitForView must have run;
// InitSubAccount does not read the terms.
void TAccountOpenItemTrading::PeriodClosingBalances(
    const TOnGetOpenItemTrans& AOnGetTrans, double& VBalPer1, double& VBalPer2, double& VBalPer3,
    double& VCurTotal, double& VBalTotal, bool& VActivity, TDateTime AAgingDate,
    TDateTime AStartDate, TDateTime AFinishDate, const TAllAgedBalances* aAllAgedBalances)
{
    const TAccountType type = AccountType();
    if (AStartDate.Value() > 0 && AFinishDate.Value() > 0)
        Periods().TradingPeriod_FindTransactionsForDateRange(F_ID, FSubAccountID, type, AStartDate,
                                                             AFinishDate, AOnGetTrans, VActivity,
                                                             FIncludeFuturePeriods);
    else
        Periods().TradingPeriod_ClosingBalances(F_ID, FSubAccountID, type, FPeriod_SelectedDate,
                                                AOnGetTrans, VBalTotal, VActivity,
                                                FPeriod_FirstSelectedDate, false);
    // A supplied map outranks balances calculated earlier, and a sub-account missing from it is
    // cleared to zero instead of being calculated.
    if (aAllAgedBalances) {
        const auto found = aAllAgedBalances->constFind(FSubAccountID);
        if (found != aAllAgedBalances->cend())
            FAgedBalances.Assign(*found);
        else
            FAgedBalances.Clear();
        FBalancesCalculated = true;
    } else if (!FBalancesCalculated) {
        // Calculated once and then kept: another ageing date, sub-account or future-period choice
        // has no effect here until the caller resets the flag with SetBalancesCalculated(false).
        // The value ifpAsk counts as leaving future periods out.
        FAgedBalances.Assign(*FCalcAgedBalances->CalcAgedBalances(F_ID, FSubAccountID, AAgingDate,
                                                                  FPeriod_SelectedTerms,
                                                                  FIncludeFuturePeriods == ifpYes));
        FBalancesCalculated = true;
    }
    VBalPer1 = FAgedBalances.Bal1();
    VBalPer2 = FAgedBalances.Bal2();
    VBalPer3 = FAgedBalances.Bal3();
    VCurTotal = FAgedBalances.BalCur();
    VBalTotal = FAgedBalances.BalTotal();
}

void TAccountOpenItemTrading::CalcAgedBalancesForAccounts(TAllAgedBalances& aAllAgedBalances,
                                                          TDateTime aAgingDate)
{
    FCalcAgedBalances->CalcAgedBalancesForAccount(
        [&aAllAgedBalances](TDbQuery& aRows) {
            for (; !aRows.Eof(); aRows.Next()) {
                const auto sub =
                    int16_t(aRows.FieldByName(QStringLiteral("SubAccount ID")).AsInteger());
                // A sub-account may occur once only, and entries already in the map count too, so
                // a second call needs an empty map. Rows before the duplicate stay in the map when
                // this throws.
                if (aAllAgedBalances.contains(sub))
                    throw EQvException(QStringLiteral("Duplicates not allowed"));
                TAgeBalances balances;
                balances.SetBalCur(aRows.FieldByName(QStringLiteral("BalCur")).AsFloat());
                balances.SetBal1(aRows.FieldByName(QStringLiteral("Bal1")).AsFloat());
                balances.SetBal2(aRows.FieldByName(QStringLiteral("Bal2")).AsFloat());
                balances.SetBal3(aRows.FieldByName(QStringLiteral("Bal3")).AsFloat());
                // The total is summed here, not read from the row: 100 current with 50, 0 and 25
                // gives 175.
                balances.SetBalTotal(balances.BalCur() + balances.Bal1() + balances.Bal2() +
                                     balances.Bal3());
                aAllAgedBalances.insert(sub, balances);
            }
        },
        F_ID, aAgingDate, FIncludeFuturePeriods == ifpYes);
}

// Common path of opening and reopening a month; FSubAccountID is not used, the whole account
// rolls. This object's own period fields are not reread afterwards, so it needs a new Init before
// it gives balances.
bool TAccountOpenItemTrading::RollMonth(bool aOpen, const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct)
{
    const QString name = AccountName();
    // A null name alone does not prove the account is missing, so the row itself is looked for
    // before throwing; an account with no name still rolls.
    if (name.isNull() &&
        !Scalar(*FDbPeriod.DB_Table().Database(),
                QStringLiteral("SELECT 1 FROM \"Accounts\" WHERE \"Account ID\" = :a"),
                {{QStringLiteral("a"), int(F_ID)}})
             .isValid())
        throw EQvException((aOpen ? QStringLiteral("Opening new month - Could not find account ID ")
                                  : QStringLiteral("Account undo finalising - Could not find "
                                                   "account ID ")) +
                           QString::number(F_ID));
    const QString verb = aOpen ? QStringLiteral("Open") : QStringLiteral("Reopen");
    LogToSession(
        QStringLiteral("%1 New Month Start: Account ID %2 - %3").arg(verb).arg(F_ID).arg(name));
    const TAccountType type = AccountType();
    const bool result =
        aOpen ? Periods().TradingPeriod_OpenNewMonthForAccount(F_ID, type, AOnBeforeEachSubAcct)
              : Periods().TradingPeriod_ReopenMonth(F_ID, type, AOnBeforeEachSubAcct);
    // CurrentPeriod is asked after the roll, so the line shows the month the account is in now.
    // Name and date go into one arg call so that a percent sign and digit within the name are not
    // taken for a placeholder.
    LogToSession(QStringLiteral("%1 New Month Completed: Account ID %2 - %3 - %4")
                     .arg(verb)
                     .arg(F_ID)
                     .arg(name, Periods().CurrentPeriod(F_ID).ToDate().toString(
                                    QStringLiteral("d/MM/yyyy"))));
    return result;
}

bool TAccountOpenItemTrading::OpenNewMonth(const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct)
{
    return RollMonth(true, AOnBeforeEachSubAcct);
}

bool TAccountOpenItemTrading::ReopenPreviousMonth(const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct)
{
    return RollMonth(false, AOnBeforeEachSubAcct);
}

TDateTime TAccountOpenItemTrading::CurrentPeriodDate(bool& VOnlyOneStarted)
{
    const TDateTime current = Periods().CurrentPeriod(F_ID);
    VOnlyOneStarted = false;
    // The open sub-accounts are counted only while there is no current month or nothing is
    // finalised; after that the flag stays false even with a single open sub-account.
    if (current.Value() == 0 || !Periods().HasBeenFinalised(F_ID, 0))
        VOnlyOneStarted = Periods().NumOpenSubAccts(F_ID) == 1;
    return current;
}

TDateTime TAccountOpenItemTrading::CurrentPeriodDate()
{
    bool onlyOne = false;
    return CurrentPeriodDate(onlyOne);
}

TDateTime TAccountOpenItemTrading::SubAcctStartDate(int16_t ASubAccountID)
{
    return Periods().TradingOI_SubAcctStartDate(F_ID, ASubAccountID);
}

bool TAccountOpenItemTrading::HasBeenFinalised()
{
    return Periods().HasBeenFinalised(F_ID, FSubAccountID);
}

TDateTime TAccountOpenItemTrading::GetClosingDateForPeriod(TDateTime aPeriod) const
{
    return TOpenItemPeriod_D::TradingPeriod_ClosingDate(F_ID, FSubAccountID, aPeriod);
}

QString TAccountOpenItemTrading::SelectedPeriodAsString() const
{
    return ShortDateText(FPeriod_FirstSelectedDate) +
           (SelectedPeriodIsCurrent()
                ? QStringLiteral(" to date")
                : QStringLiteral(" to ") + ShortDateText(SelectedPeriodClosingDate()));
}

TDateTime TAccountOpenItemTrading::SelectedPeriodClosingDate() const
{
    return GetClosingDateForPeriod(FPeriod_SelectedDate);
}

// DateOf strips the time, so the result is a whole day. With June current, 12 June gives 12 June,
// while both 20 May and 3 July give 30 June.
TDateTime TAccountOpenItemTrading::AgingDateFor(TDateTime aCurrentMonth, TDateTime aToday)
{
    const TDateTime first = FirstDayOfMonth(aCurrentMonth);
    const TDateTime last = LastDayOf(first);
    const TDateTime today = aToday.DateOf();
    return today >= first && today <= last ? today : last;
}

// Each view yields a last month (selected) and a first month, worked out from the current month
// and the sub-account's start, so ReadCurrentPeriod must have succeeded first.
bool TAccountOpenItemTrading::SetPeriod_View(TOITradingPeriod aValue)
{
    const TDateTime start = SubAcctStartDate(FSubAccountID);
    const TDateTime cur = FPeriod_CurrentDate;
    // Without an accounting-period service, years run from January and quarters start in January,
    // April, July and October.
    const auto periods = ServiceLocator().HasService<IQvAccountingPeriod>()
                             ? ServiceLocator().GetService<IQvAccountingPeriod>()
                             : nullptr;
    const auto yearStart = [&](TDateTime aMonth) {
        return periods ? periods->First(aMonth)
                       : TDateTime::EncodeDate(aMonth.ToDate().year(), 1, 1);
    };
    const auto quarterStart = [&](TDateTime aMonth) {
        // For May the month number gives (5 - 1) % 3 = 1, so one month is taken off and the
        // quarter starts in April.
        return periods ? periods->QtrStart(aMonth)
                       : aMonth.IncMonth(-((aMonth.ToDate().month() - 1) % 3));
    };
    const auto notBefore = [&start](TDateTime aMonth) { return aMonth < start ? start : aMonth; };
    const auto periodExists = [&](TDateTime aMonth) {
        return FDbPeriod.PeriodExistsForSubAccount(F_ID, FSubAccountID, aMonth);
    };
    TDateTime selected;
    TDateTime first;
    bool fails = false;
    switch (aValue) {
    case oipAllToCurrent:
        selected = cur;
        // A period in the month before the start is included when there is one; oipPastUncleared
        // selects that month by itself.
        first = periodExists(start.IncMonth(-1)) ? start.IncMonth(-1) : start;
        break;
    case oipMonth:
        selected = first = cur;
        break;
    case oipQtr:
        selected = cur;
        first = notBefore(quarterStart(cur));
        break;
    case oipFinYr:
        selected = cur;
        first = notBefore(yearStart(cur));
        break;
    case oipLastMonth:
        selected = first = cur.IncMonth(-1);
        fails = start > selected;
        break;
    case oipLastQtr:
        // With May current and calendar quarters, selected is March and first is January. A start
        // in February cuts first to February; a start in April lies after March and the view
        // fails.
        selected = quarterStart(cur).IncMonth(-1);
        first = notBefore(selected.IncMonth(-2));
        fails = start > selected;
        break;
    case oipLastFinYr:
        // The month before this year's start is the last of the previous year, and its own year
        // start gives the first: from May 2024 with calendar years, December 2023 and January
        // 2023.
        selected = yearStart(cur).IncMonth(-1);
        first = notBefore(yearStart(selected));
        fails = start > selected;
        break;
    case oipNextMonth:
        selected = first = cur.IncMonth(1);
        break;
    case oipAllFuture:
        selected = TDateTime::EncodeDate(2079, 12, 31);
        first = cur.IncMonth(1);
        break;
    case oipPastUncleared:
        selected = first = start.IncMonth(-1);
        fails = !periodExists(selected);
        break;
    }
    if (aValue == oipLastQtr)
        FPeriod_SelectedDate = selected;
    if (fails) {
        // The view now in force is no longer possible, so the month view replaces it, yet the
        // answer is still false because the requested range was not set. The month view never sets
        // fails, so the recursion ends after one step.
        if (aValue == FPeriod_View && aValue != oipMonth)
            SetPeriod_View(oipMonth);
        return false;
    }
    FPeriod_SelectedDate = selected;
    FPeriod_FirstSelectedDate = first;
    FViewLastPeriod = selected;
    // The viewed range of oipAllToCurrent starts at the account's first month, which need not be
    // the sub-account's own start used for the selection.
    FViewFirstPeriod = aValue == oipAllToCurrent ? FirstPeriodDate() : first;
    FPeriod_View = aValue;
    return true;
}

TDateTime TAccountOpenItemTrading::LastOpenPeriodDate_ForAcct(bool aGSTOnly, TAccountType& AcctType)
{
    TDbQuery q(FDbPeriod.DB_Table().Database());
    q.SetSQL(QStringLiteral("SELECT \"Account Type\", \"GST Type\" FROM \"Accounts\" WHERE "
                            "\"Account ID\" = :a"));
    q.SetParam(QStringLiteral("a"), int(F_ID));
    q.Open();
    // A missing account is an error only for the GST question; otherwise AcctType keeps the
    // caller's value. With an untracked GST type the method returns before AcctType is set.
    if (aGSTOnly) {
        if (q.Eof())
            throw EQvException(
                QStringLiteral("LastOpenPeriodDate_ForAcct- Could not find Account ID = %1")
                    .arg(F_ID));
        const auto gst = TGSTType(q.Fields(1).AsInteger());
        if (gst != gtTracked && gst != gtInvoiceOnly)
            return TDateTime();
    }
    AcctType = q.Eof() ? AcctType : TAccountType(q.Fields(0).AsInteger());
    return Periods().NumOpenSubAccts(F_ID) > 0 ? Periods().CurrentPeriod(F_ID) : TDateTime();
}

double TAccountOpenItemTrading::AcctOpeningBalance(TDateTime APeriod)
{
    return Periods().TradingOI_AcctOpeningBalance(F_ID, APeriod);
}

double TAccountOpenItemTrading::Trading_SubAcctUnClearedOpeningBalance(TDateTime APeriod)
{
    return Periods().TradingOI_UnClearedOpeningBalance(F_ID, FSubAccountID, APeriod);
}

double TAccountOpenItemTrading::Trading_SubAcctUnClearedOpeningBalance()
{
    return Trading_SubAcctUnClearedOpeningBalance(FPeriod_FirstSelectedDate);
}

double TAccountOpenItemTrading::Trading_SubAcctBalTransForPeriodBeforeDate(TDateTime APeriod,
                                                                           TDateTime ARepDate)
{
    return Periods().TradingOI_BalTransForPeriodBeforeDate(F_ID, FSubAccountID, APeriod, ARepDate);
}

void TAccountOpenItemTrading::LoadStatementPeriods(bool aForAllSubaccts,
                                                   const TOnGetStatementPeriod& aOnGetPeriod)
{
    // For all sub-accounts the object need not be open, as long as it is used; for a single
    // sub-account its state decides.
    if (FState < asOpen && (!aForAllSubaccts || !IsUsed()))
        return;
    TDateTime first;
    TDateTime last;
    if (aForAllSubaccts) {
        first = FirstPeriodDate();
        last = CurrentPeriodDate();
    } else {
        const TDateTime before = SubAcctStartDate(FSubAccountID).IncMonth(-1);
        first = FDbPeriod.PeriodExistsForSubAccount(F_ID, FSubAccountID, before) ? before
                                                                                 : FFirstPeriod;
        last = FCurrentPeriod;
    }
    if (!aOnGetPeriod || first.Value() == 0)
        return;
    // Months go up by FSelectedInterval, which must be at least 1 for the loop to end: January to
    // June with 2 gives January, March and May. The C locale keeps the month names English
    // whatever the user's settings.
    for (TDateTime month = first; month <= last; month = month.IncMonth(FSelectedInterval)) {
        const QDate date = month.ToDate();
        aOnGetPeriod(
            {F_ID, FSubAccountID, month,
             QStringLiteral("%1 %2").arg(QLocale::c().monthName(date.month())).arg(date.year())});
    }
}
