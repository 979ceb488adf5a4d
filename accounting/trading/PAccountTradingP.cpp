/*
 * Keeps the statement-based view of an aged customer or supplier account: which statement is
 * current, which is selected, and what the account owes at either. The Init methods must run
 * first, since they load the statement dates and balances that the balance and closing methods
 * then read from shared fields. Statement records are read and written through Periods(), while
 * transaction sums and account details come from SQL on the same database. A balance is a stored
 * statement balance plus the transactions not yet cleared when that statement began. Ageing, its
 * undo and the statement dates by terms work on the whole account instead of the selected
 * sub-account.
 */
#include "accounting/trading/PAccountTradingP.h"

#include "accounting/trading/Fin.Trading.RoutineRows.h"
#include "accounting/trading/PAccountPermittedP.h"
#include "core/base/MvDate.h"
#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbQuery.h"

#include <cmath>

namespace {

QString ShortDate(TDateTime aDate)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatDateTime(fs.ShortDateFormat, aDate.ToDateTime(), fs);
}

} // namespace

TAccountTrading::TAccountTrading(TPeriod_D& aPeriods, TTrans_D& aTrans)
    : TAccountFinancial(aPeriods, aTrans)
{
    FAccountGroups = std::make_unique<TAccountGroup_Trading>();
}

TAccountTrading::~TAccountTrading() = default;

// Asks the database behind FDbPeriod and not the default one, so the answer matches what the other
// queries of this class see.
bool TAccountTrading::HasAccounts()
{
    return TAccountPermitted::AgedTradingAccountsExist(FDbPeriod.DB_Table().Database());
}

// An invalid result converts to type 0 without an error, so a missing account is not reported
// here. Code that must know the account is there calls AccountExists() first, as the ageing
// methods do.
TAccountType TAccountTrading::AccountType(int16_t AAccountID)
{
    return TAccountType(Scalar(*FDbPeriod.DB_Table().Database(),
                               QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE "
                                              "\"Account ID\" = :a"),
                               {{QStringLiteral("a"), int(AAccountID)}})
                            .toInt());
}

QString TAccountTrading::AccountName()
{
    return Scalar(*FDbPeriod.DB_Table().Database(),
                  QStringLiteral("SELECT \"Account Name\" FROM \"Accounts\" WHERE \"Account ID\" "
                                 "= :a"),
                  {{QStringLiteral("a"), int(F_ID)}})
        .toString();
}

bool TAccountTrading::AccountExists()
{
    return Scalar(*FDbPeriod.DB_Table().Database(),
                  QStringLiteral("SELECT COUNT(*) FROM \"Accounts\" WHERE \"Account ID\" = :a"),
                  {{QStringLiteral("a"), int(F_ID)}})
               .toInt() > 0;
}

void TAccountTrading::ReadStartValues()
{
    ReadSubAccountStartValues();
    // Zero means no start is recorded and has to stay zero; taking the first day of its month
    // would turn it into a date that looks real.
    if (FFirstPeriod.Value() != 0)
        FFirstPeriod = FirstDayOfMonth(FFirstPeriod);
}

// Sub-account 0 stands for the whole account, which counts as used as soon as it has a period of
// its own or of a sub-account.
bool TAccountTrading::IsUsed()
{
    return FSubAccountID != 0 ? FDbPeriod.PeriodExistsForSubAccount(F_ID, FSubAccountID)
                              : FDbPeriod.PeriodExists(F_ID);
}

void TAccountTrading::InitSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    // An unused sub-account has no statement to read, so this method then leaves the statement
    // fields as the base class set them up.
    if (IsUsed())
        ReadCurrentStmt();
}

// True only when the selected period ends up exactly at APeriod. The current statement is read
// first because ReadStmtForPeriod() sets the selected fields alone, and ClosingBalance() may need
// the current ones too.
bool TAccountTrading::InitForPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    if (!IsUsed() || !ReadCurrentStmt())
        return false;
    return ReadStmtForPeriod(APeriod);
}

void TAccountTrading::InitForStmt(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStmtDate)
{
    TAccountFinancial::InitSubAccount(AAccountID, ASubAcctID);
    if (!IsUsed() || !ReadCurrentStmt())
        return;
    FSelectedPeriod = FMonthInPeriod = FirstDayOfMonth(AStmtDate);
    FMonthCount = 1;
    // These values are set before the read because its result is not checked: the requested date,
    // 30-day terms and a zero balance are the starting point. They also replace the current
    // statement's values that ReadCurrentStmt() has just put in the selected fields.
    FStmt_SelectedDate = AStmtDate;
    FStmt_SelectedTerms = ttt30days;
    FStmt_SelectedBalance = 0;
    Periods().TradingStmt_Read(F_ID, FSubAccountID, AStmtDate, FStmt_SelectedDate,
                               FStmt_SelectedTerms, FStmt_SelectedBalance);
}

// Makes the current statement the selected one as well, with a span of one month. On failure the
// period fields keep their earlier values, so callers have to test the result before using them.
bool TAccountTrading::ReadCurrentStmt()
{
    if (!SystemHasBeenStarted() || !Periods().TradingStmt_ReadCurrent(
                                       F_ID, FSubAccountID, FStmt_CurrentDate, FStmt_CurrentBal))
        return false;
    FCurrentPeriod = FSelectedPeriod = FMonthInPeriod = FirstDayOfMonth(FStmt_CurrentDate);
    FStmt_SelectedDate = FStmt_CurrentDate;
    FStmt_SelectedBalance = FStmt_CurrentBal;
    FMonthCount = 1;
    return true;
}

bool TAccountTrading::ReadStmtForPeriod(TDateTime APeriod)
{
    if (!Periods().TradingStmt_ReadLastInMonth(F_ID, FSubAccountID, APeriod, FStmt_SelectedDate,
                                               FStmt_SelectedTerms, FStmt_SelectedBalance))
        return false;
    FSelectedPeriod = FirstDayOfMonth(FStmt_SelectedDate);
    // A period later than the statement's month moves the selection on by one month at most. With
    // a statement of 31 March, APeriod 1 April selects 1 April and succeeds; 1 May also selects 1
    // April and returns false, with the selected fields already changed. APeriod must be the first
    // of a month, since 15 March would select 1 April and fail.
    if (APeriod > FSelectedPeriod)
        FSelectedPeriod = FSelectedPeriod.IncMonth(1);
    FMonthInPeriod = FSelectedPeriod;
    FMonthCount = 1;
    return FSelectedPeriod == APeriod;
}

bool TAccountTrading::OKToChangeOpeningPeriod()
{
    return TAccountFinancial::OKToChangeOpeningPeriod() &&
           !Periods().Trading_SubAcctHasBeenAged(FSubAccountID);
}

// The opening balance can change only while the sub-account has not been aged and its selected
// statement is the earliest one the account has for those terms. A later statement would no longer
// be the opening one.
bool TAccountTrading::OKToChangeOpeningBalance()
{
    return IsUsed() && !Periods().Trading_SubAcctHasBeenAged(FSubAccountID) &&
           FirstStmtDate_ForAcctTerm(FStmt_SelectedTerms) == FStmt_SelectedDate;
}

void TAccountTrading::GetFirstStmtOpeningBalance(TTradingTermsType& VTradingTerms, double& VBalAge1,
                                                 double& VBalAge2, double& VBalAge3,
                                                 double& VBalance)
{
    TDateTime start;
    Periods().Trading_ReadAccountStart(F_ID, FSubAccountID, AccountType(), start, VTradingTerms,
                                       VBalAge1, VBalAge2, VBalAge3, VBalance);
    // Takes the start date as it was read, whereas ReadStartValues() moves it to the first of the
    // month.
    FFirstPeriod = start;
}

// Callers may pass amounts of either sign: the account type decides the sign stored, positive for
// a customer's debt and negative for a supplier's. Supplier amounts of 100, 50 and 0 become -100,
// -50 and 0, with a balance of -150.
void TAccountTrading::SetFirstStmtOpeningBalance(TDateTime AStartDate,
                                                 TTradingTermsType ATradingTerms, double ABalAge1,
                                                 double ABalAge2, double ABalAge3, double ABalance)
{
    const TAccountType type = AccountType();
    double aged[3] = {ABalAge1, ABalAge2, ABalAge3};
    for (double& amount : aged) {
        // The near-zero test keeps a supplier's empty bucket from becoming negative zero.
        if (type == atCreditSale)
            amount = std::fabs(amount);
        else if (!IsNearZero(amount))
            amount = -std::fabs(amount);
    }
    double balance = 0;
    // ABalance counts only when all three aged amounts are near zero. Once one is filled in, the
    // balance is their sum and ABalance is ignored, so the stored total cannot differ from its
    // buckets.
    if (IsNearZero(aged[0]) && IsNearZero(aged[1]) && IsNearZero(aged[2])) {
        // A client in credit: below zero for a customer, above zero for a supplier.
        balance = std::fabs(ABalance);
        if (type == atCreditSale && !IsNearZero(balance))
            balance = -balance;
    } else {
        balance = aged[0] + aged[1] + aged[2];
    }
    Periods().Trading_WriteAccountStart(F_ID, FSubAccountID, type, AStartDate, ATradingTerms,
                                        aged[0], aged[1], aged[2], balance);
    // Loads the statement just written, so that the selected date, terms and balance match the
    // stored record.
    InitForStmt(F_ID, FSubAccountID, AStartDate);
}

// Works on the selected statement, so an Init method must have chosen one before the call.
TStatementBalances TAccountTrading::StmtClosingBalances(const TOnGetStatementTrans& AOnGetTrans)
{
    return Periods().TradingStmt_ClosingBalances(F_ID, FSubAccountID, AccountType(),
                                                 FStmt_SelectedDate, AOnGetTrans);
}

// Ages all sub-accounts on the given terms, not just the selected one. An exception from the
// ageing leaves a start entry in the session log without its end entry, which shows where the run
// stopped.
void TAccountTrading::AgeAccount(TDateTime AStmtClosingDate, TTradingTermsType ATradingTerms,
                                 const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct,
                                 bool AIncludeAllTrans)
{
    if (!AccountExists())
        throw EQvException(QStringLiteral("Account ageing- Could not find account ID ") +
                           QString::number(F_ID));
    // The ID is filled in first and the three texts together in a second call. One call replaces
    // its markers in a single pass, so a percent sign and digit in an account name is not taken
    // for a marker.
    LogToSession(QStringLiteral("Aging Start: Account ID %1 - %2 - %3 - %4")
                     .arg(F_ID)
                     .arg(AccountName(),
                          TradingTermsText(TTradingTermsSet{ATradingTerms}, QString()),
                          ShortDate(AStmtClosingDate)));
    Periods().TradingStmt_AgeAccount(F_ID, AccountType(), AStmtClosingDate, ATradingTerms,
                                     AOnBeforeEachSubAcct, AIncludeAllTrans);
    LogToSession(QStringLiteral("Aging End: Account ID %1").arg(F_ID));
}

void TAccountTrading::UndoAgeAccount(TTradingTermsType ATradingTerms,
                                     const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct)
{
    if (!AccountExists())
        throw EQvException(QStringLiteral("Account undo ageing- Could not find account ID ") +
                           QString::number(F_ID));
    LogToSession(
        QStringLiteral("Undo Ageing Start: Account ID %1 - %2 - %3")
            .arg(F_ID)
            .arg(AccountName(), TradingTermsText(TTradingTermsSet{ATradingTerms}, QString())));
    bool onlyOne = false;
    // Both dates are read before the undo, which needs the statement to leave and the one to
    // return to. The flag is required by the call but plays no part here.
    const TDateTime current = LastStmtDate_ForAcctTerm(ATradingTerms, onlyOne);
    const TDateTime last = LastAgedStmt_ForAcctTerm(ATradingTerms);
    Periods().TradingStmt_UndoAgeAccount(F_ID, AccountType(), ATradingTerms, current, last,
                                         AOnBeforeEachSubAcct);
    LogToSession(QStringLiteral("Undo Ageing End: Account ID %1").arg(F_ID));
}

TDateTime TAccountTrading::FirstStmtDate_ForAcctTerm(TTradingTermsType ATradingTerms)
{
    return Periods().TradingStmt_Earliest(F_ID, AccountType(), ATradingTerms);
}

// The date in the account's master record wins. Without one, the most recent statement is used,
// and VOnlyOneStarted becomes true if exactly one was counted. When the master record answers, the
// flag stays false whatever the count would have been.
TDateTime TAccountTrading::LastStmtDate_ForAcctTerm(TTradingTermsType ATradingTerms,
                                                    bool& VOnlyOneStarted)
{
    VOnlyOneStarted = false;
    const TDateTime current = Periods().TradingStmt_MasterGetCurrent(F_ID, ATradingTerms);
    if (current.Value() != 0)
        return current;
    int started = 0;
    const TDateTime recent =
        Periods().TradingStmt_MostRecent(F_ID, AccountType(), ATradingTerms, started);
    VOnlyOneStarted = started == 1;
    return recent;
}

// Returns a zero date when nothing open qualifies, so callers must test for zero. The count of
// active ones is checked before the master date, because that date may still be set when
// everything on these terms is closed.
TDateTime TAccountTrading::LastOpenStmtDate_ForAcctTerm(TTradingTermsType ATradingTerms,
                                                        bool aGSTOnly, TAccountType& AcctType)
{
    if (aGSTOnly) {
        const QVariant gst = Scalar(*FDbPeriod.DB_Table().Database(),
                                    QStringLiteral("SELECT \"GST Type\" FROM \"Accounts\" WHERE "
                                                   "\"Account ID\" = :a"),
                                    {{QStringLiteral("a"), int(F_ID)}});
        if (!gst.isValid())
            throw EQvException(
                QStringLiteral("LastOpenStmtDate_ForAcctTerm- Could not find Account ID = ") +
                QString::number(F_ID));
        // AcctType has not been assigned on this path, so the caller's own value remains in it.
        if (gst.toInt() != gtTracked && gst.toInt() != gtInvoiceOnly)
            return TDateTime();
    }
    AcctType = AccountType();
    int active = 0;
    const TDateTime recent =
        Periods().TradingStmt_MostRecent_IgnoreClosed(F_ID, AcctType, ATradingTerms, active);
    if (active <= 0)
        return TDateTime();
    const TDateTime current = Periods().TradingStmt_MasterGetCurrent(F_ID, ATradingTerms);
    return current.Value() != 0 ? current : recent;
}

TDateTime TAccountTrading::LastAgedStmt_ForAcctTerm(TTradingTermsType ATradingTerms)
{
    const TDateTime last = Periods().TradingStmt_MasterGetLastAged(F_ID, ATradingTerms);
    // After the first ageing, the master record can hold a current date but no last aged one. The
    // statement aged was then the first, so its date is returned. Without any ageing the result
    // stays zero.
    if (last.Value() == 0 && HasBeenAged(ATradingTerms))
        return FirstStmtDate_ForAcctTerm(ATradingTerms);
    return last;
}

TDateTime TAccountTrading::ClosingStmtDate_ForAcct(TTradingTermsType ATradingTerms,
                                                   TDateTime AStmtDate)
{
    return Periods().TradingStmt_MasterGetClosingStmtDate(F_ID, ATradingTerms, AStmtDate);
}

// A current date in the master record is what marks these terms as aged;
// LastStmtDate_ForAcctTerm() has to look elsewhere for a date until then.
bool TAccountTrading::HasBeenAged(TTradingTermsType ATradingTerms)
{
    return Periods().TradingStmt_MasterGetCurrent(F_ID, ATradingTerms).Value() != 0;
}

TDateTime TAccountTrading::SubAcctStartDate(int16_t ASubAccountID)
{
    return Periods().Trading_SubAcctStartDate(ASubAccountID);
}

bool TAccountTrading::SubAcctHasBeenAged(int16_t aSubAcctID)
{
    return Periods().Trading_SubAcctHasBeenAged(aSubAcctID);
}

void TAccountTrading::IterateStmtDates(const TOnIterateStmtDates& AOnIterate)
{
    Periods().TradingStmt_IterateStmtDates(F_ID, FSubAccountID, AOnIterate);
}

void TAccountTrading::IterateStmtDates_ReturnClosingBal(const TOnIterateStmtDates& AOnIterate)
{
    Periods().TradingStmt_IterateStmtDates_ReturnClosingBal(F_ID, FSubAccountID, AOnIterate);
}

void TAccountTrading::IterateAcctDates(TTradingTermsType ATradingTerms, bool AIncludeCurrent,
                                       const TOnIterateAcctDates& AOnIterate)
{
    Periods().TradingStmt_IterateAcctDates(F_ID, AccountType(), ATradingTerms, AIncludeCurrent,
                                           AOnIterate);
}

void TAccountTrading::IterateSubAccts(TDateTime AStmtPeriod, TStmtStartOrEnd AStartOrEnd,
                                      TTradingTermsType ATradingTerms,
                                      const TOnIterateStmtSubAccts& AOnIterate)
{
    Periods().IterateSubAccts(F_ID, AStmtPeriod, AStartOrEnd, ATradingTerms, AOnIterate);
}

// Supplier accounts are refused outright. A customer account may use terms on which it already has
// a statement; otherwise the change is allowed only while the sub-account, or the whole account
// for sub-account 0, has no periods.
bool TAccountTrading::OKToChangeToTerm(int16_t AAccountID, int16_t ASubAcctID,
                                       TTradingTermsType ATradingTerms)
{
    const TAccountType type = AccountType(AAccountID);
    if (type != atCreditSale)
        return false;
    if (Periods().TradingStmt_Earliest(AAccountID, type, ATradingTerms).Value() != 0)
        return true;
    return ASubAcctID != 0 ? !FDbPeriod.PeriodExistsForSubAccount(AAccountID, ASubAcctID)
                           : !FDbPeriod.PeriodExists(AAccountID);
}

// Sums signed amounts for the selected sub-account, giving 0 when nothing matches. aWhere becomes
// part of the SQL text, so it must be a fixed condition with its values passed in aParams. The
// names a and s are taken: values under them are overwritten by the account and sub-account.
double TAccountTrading::SumTransactions(const QString& aWhere, const QVariantMap& aParams)
{
    QVariantMap params = aParams;
    params.insert(QStringLiteral("a"), int(F_ID));
    params.insert(QStringLiteral("s"), int(FSubAccountID));
    return Scalar(*FDbPeriod.DB_Table().Database(),
                  QStringLiteral("SELECT COALESCE(SUM(%1(\"Type\", \"Amount\")), 0) FROM "
                                 "\"Transact\" WHERE \"Account ID\" = :a AND \"SubAccount ID\" = "
                                 ":s AND %2")
                      .arg(TDbDialect::SignedAmountFunction(), aWhere),
                  params)
        .toDouble();
}

// Adds transactions of earlier months that were still open when the statement began. For a
// statement of 31 March, a February invoice counts if it is uncleared or was cleared on 31 March
// or later; one cleared on 28 February is left out, being settled before this statement.
double TAccountTrading::Previous(TDateTime AStmtDate)
{
    return SumTransactions(QStringLiteral("\"Period\" < :p AND (\"Period Cleared\" IS NULL OR "
                                          "\"Period Cleared\" >= :stmt)"),
                           {{QStringLiteral("p"), FirstDayOfMonth(AStmtDate).ToDateTime()},
                            {QStringLiteral("stmt"), AStmtDate.ToDateTime()}});
}

// Applies the clearing test of Previous() to one month alone. The statement date and the month are
// separate so that ClosingBalance() can walk through later months against the same statement.
double TAccountTrading::ToPeriodEnd(TDateTime AStmtDate, TDateTime AMonth)
{
    return SumTransactions(QStringLiteral("\"Period\" = :p AND (\"Period Cleared\" IS NULL OR "
                                          "\"Period Cleared\" >= :stmt)"),
                           {{QStringLiteral("p"), FirstDayOfMonth(AMonth).ToDateTime()},
                            {QStringLiteral("stmt"), AStmtDate.ToDateTime()}});
}

// Starts from a statement balance and what was brought forward, then adds month by month up to the
// selected period. Rounding waits until the end, so small errors in the parts do not build up.
double TAccountTrading::ClosingBalance()
{
    if (FState == asNotInUse)
        return 0;
    double balance = 0;
    if (PeriodIsOneAfterCurrent())
        balance = FStmt_CurrentBal + Previous(FStmt_CurrentDate);
    else
        balance = FStmt_SelectedBalance + Previous(FStmt_SelectedDate);
    balance += ToPeriodEnd(FStmt_SelectedDate, FStmt_SelectedDate);
    // The statement's own month has just been added, so the loop begins with the next. For a
    // statement of 31 March and a selected period of 1 March it does not run; for 1 April it adds
    // April once.
    for (TDateTime month = FirstDayOfMonth(FStmt_SelectedDate).IncMonth(1);
         month <= FSelectedPeriod; month = month.IncMonth(1))
        balance += ToPeriodEnd(FStmt_SelectedDate, month);
    return RoundToCurrency(balance);
}

// Stops at the end of the current statement's month, so transactions dated in later months are not
// included, unlike in BalanceToEnd().
double TAccountTrading::CurrentClosingBalance()
{
    if (FState == asNotInUse)
        return 0;
    return RoundToCurrency(FStmt_CurrentBal + Previous(FStmt_CurrentDate) +
                           ToPeriodEnd(FStmt_CurrentDate, FStmt_CurrentDate));
}

void TAccountTrading::BalanceToEnd(double& VBalance, TDateTime& VLastPeriod)
{
    VBalance = 0;
    // VLastPeriod is left untouched on this path; only the balance is set.
    if (FState == asNotInUse)
        return;
    // Earlier months' transactions cleared from the current statement on, then every transaction
    // still open: an open one of an earlier month is counted once.
    const double clearedLater =
        SumTransactions(QStringLiteral("\"Period\" < :p AND \"Period Cleared\" >= :stmt"),
                        {{QStringLiteral("p"), FirstDayOfMonth(FStmt_CurrentDate).ToDateTime()},
                         {QStringLiteral("stmt"), FStmt_CurrentDate.ToDateTime()}});
    // The two sums cannot overlap, since a null clearing date fails the comparison in the first.
    // An open February invoice is counted here alone, and one cleared on the current statement
    // date is counted in clearedLater alone.
    const double open = SumTransactions(QStringLiteral("\"Period Cleared\" IS NULL"), {});
    VBalance = RoundToCurrency(FStmt_CurrentBal + clearedLater + open);
    const QDateTime last = TDbDialect::ParseDateTime(
        Scalar(*FDbPeriod.DB_Table().Database(),
               QStringLiteral("SELECT MAX(\"Period\") FROM \"Transact\" WHERE \"Account ID\" = "
                              ":a AND \"SubAccount ID\" = :s AND \"Period Cleared\" IS NULL"),
               {{QStringLiteral("a"), int(F_ID)}, {QStringLiteral("s"), int(FSubAccountID)}}));
    // MAX gives null when no transaction is open, which becomes a zero date. The test below then
    // raises it to the current period, so the last period is never earlier than the current one.
    VLastPeriod = last.isValid() ? TDateTime::FromDateTime(last) : TDateTime();
    if (VLastPeriod < FCurrentPeriod)
        VLastPeriod = FCurrentPeriod;
}

bool TAccountTrading::StoreClose(bool AClose)
{
    return Periods().Trading_CloseAccount(F_ID, FSubAccountID, AClose);
}

// Reopening depends on whether aged accounts are still permitted, whatever the balance. Closing
// needs a near-zero balance over all periods, not just the selected one, except while archiving. A
// refusal shows its reason and returns false without calling the base class.
bool TAccountTrading::CloseAccount(bool AClose)
{
    double balance = 0;
    TDateTime last;
    BalanceToEnd(balance, last);
    if (!AClose) {
        if (TAccountPermitted::AgedAccountsPermitted(FDbPeriod.DB_Table().Database()) ||
            SwitchSGiven())
            return TAccountFinancial::CloseAccount(false);
        TAccountPermitted::ShowNoReopenAgedAccountsMessage();
        return false;
    }
    if (IsNearZero(balance) || fArchiving)
        return TAccountFinancial::CloseAccount(true);
    // The last period with open transactions goes into the message, so the user can see how far
    // ahead the remaining balance reaches.
    ShowClosingBalanceMessage(
        QStringLiteral("in ") + PeriodMonthsText(FSelectedInterval, false, last), balance);
    return false;
}

TDateTime TAccountTrading::SelectedStmtClosingDate()
{
    return Periods().TradingStmt_ClosingDate(F_ID, FSubAccountID, FStmt_SelectedDate);
}

QString TAccountTrading::SelectedStmtAsString()
{
    // The current statement is still running, so it is shown as "to date" and no closing date is
    // looked up for it.
    if (SelectedStmtIsCurrent())
        return ShortDate(FStmt_SelectedDate) + QStringLiteral(" to date");
    return ShortDate(FStmt_SelectedDate) + QStringLiteral(" to ") +
           ShortDate(SelectedStmtClosingDate());
}
