#pragma once

// The account object of the open-item trading accounts: one customer or supplier (sub-account)
// seen through its calendar months. It chooses a range of months to view, gives balances and
// the aged balances of the selection, opens a new month or reopens the last one for the whole
// account, and closes the sub-account only at a zero balance.

#include "accounting/PAcctsP.h"
#include "accounting/trading/Fin.Trading.AgedBalances.h"
#include "accounting/trading/POpenItemPeriodD.h"

#include <QMap>
#include <memory>

// One month that a statement can be printed for.
struct TStatementPeriodItem
{
    int16_t AccountID = 0;
    int16_t SubAccountID = 0;
    TDateTime Period;
    QString DisplayText;
};
using TOnGetStatementPeriod = std::function<void(const TStatementPeriodItem& aItem)>;

// The aged balances of every sub-account of an account, by sub-account ID.
using TAllAgedBalances = QMap<int16_t, TAgeBalances>;

// The order of statement lines, kept for the caller.
enum TStatementSortOrder {
    reNone,
    reTransType,
    reTransNum,
    reTransDate,
    reReference,
    reComment,
    reOwing,
    rePaid
};

class TAccountOpenItemTrading : public TAccountFinancial
{
public:
    TAccountOpenItemTrading(TOpenItemPeriod_D& aPeriods, TTrans_D& aTrans);

    void InitSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;
    bool InitForPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void InitForView(int16_t AAccountID, int16_t ASubAcctID, TOITradingPeriod ATradingPeriod,
                     TOITradingPeriod& VTradingPeriod, TOITradingShow APeriodShow);
    bool IsUsed();
    bool ReadCurrentPeriod() override;
    bool ReadSelectedPeriod(TDateTime APeriod) override;
    bool CloseAccount(bool AClose) override;
    bool OKToChangeOpeningPeriod();
    bool OKToChangeOpeningBalance();

    double ClosingBalance() override;
    double CurrentClosingBalance() override;
    void GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth) override;
    double OpeningBalanceOfFirstPeriod();
    void SetFirstPeriodOpeningBalance(TDateTime AStartDate);

    // Balances of the selection and its aged balances; with both dates set, the transactions
    // dated in that range are handed to AOnGetTrans, else those of the selected months. With
    // aAllAgedBalances the sub-account's entry of it is taken (zero when it has none).
    void PeriodClosingBalances(const TOnGetOpenItemTrans& AOnGetTrans, double& VBalPer1,
                               double& VBalPer2, double& VBalPer3, double& VCurTotal,
                               double& VBalTotal, bool& VActivity, TDateTime AAgingDate,
                               TDateTime AStartDate, TDateTime AFinishDate,
                               const TAllAgedBalances* aAllAgedBalances);
    void CalcAgedBalancesForAccounts(TAllAgedBalances& aAllAgedBalances, TDateTime aAgingDate);
    bool HasUnappliedPaymentsWithUnpaidInvoices(int16_t AAcctID, TDateTime AAgingDate);
    bool HasUnappliedPayments(int16_t AAcctID, TDateTime AAgingDate);
    // The roll's automatic application for the account, of its own type.
    void AutoApplyPayments(int16_t AAcctID, TDateTime APeriod);
    bool OpenNewMonth(const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct);
    bool ReopenPreviousMonth(const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct);

    TDateTime FirstPeriodDate() { return FDbPeriod.PeriodStart(F_ID); }
    // The account's month while any of its sub-accounts is open, else 0; with aGSTOnly, 0 for
    // an account whose GST is not tracked.
    TDateTime LastOpenPeriodDate_ForAcct(bool aGSTOnly, TAccountType& AcctType);
    bool IsPastUncleared(TDateTime APeriod) const { return APeriod < SystemStart(); }
    bool PeriodIsPastUncleared() const { return IsPastUncleared(FSelectedPeriod); }
    double AcctOpeningBalance(TDateTime APeriod);
    double Trading_SubAcctUnClearedOpeningBalance(TDateTime APeriod);
    double Trading_SubAcctUnClearedOpeningBalance();
    double Trading_SubAcctBalTransForPeriodBeforeDate(TDateTime APeriod, TDateTime ARepDate);
    // The months of the sub-account (or of the whole account), a statement each.
    void LoadStatementPeriods(bool aForAllSubaccts, const TOnGetStatementPeriod& aOnGetPeriod);
    TDateTime CurrentPeriodDate(bool& VOnlyOneStarted);
    TDateTime CurrentPeriodDate();
    TDateTime SubAcctStartDate(int16_t ASubAccountID);
    bool HasBeenFinalised();
    TDateTime GetClosingDateForPeriod(TDateTime aPeriod) const;
    TDateTime SelectedPeriodClosingDate() const;
    // "1/04/2010 to date" for a current selection, else "1/04/2010 to 31/05/2010".
    QString SelectedPeriodAsString() const;
    TStatementSortOrder TransSort() const { return FTransSort; }
    void SetTransSort(TStatementSortOrder aValue) { FTransSort = aValue; }
    bool SelectedPeriodIsCurrent() const { return FPeriod_SelectedDate == FPeriod_CurrentDate; }
    // Today while today lies in the current month, else that month's last day.
    TDateTime AgingDate() const { return AgingDateFor(FCurrentPeriod, TDateTime::Today()); }
    static TDateTime AgingDateFor(TDateTime aCurrentMonth, TDateTime aToday);

    TOITradingPeriod Period_View() const { return FPeriod_View; }
    // False, and the view kept, when the sub-account has no such range; asking again for the
    // current view that fails falls back to the month.
    bool SetPeriod_View(TOITradingPeriod aValue);
    TOITradingShow Period_Show() const { return FPeriod_Show; }
    TIncludeFuturePeriods IncludeFuturePeriods() const { return FIncludeFuturePeriods; }
    void SetIncludeFuturePeriods(TIncludeFuturePeriods aValue) { FIncludeFuturePeriods = aValue; }
    TDateTime ViewFirstPeriod() const { return FViewFirstPeriod; }
    TDateTime ViewLastPeriod() const { return FViewLastPeriod; }
    TDateTime SelectedPeriodDate() const { return FPeriod_SelectedDate; }
    TDateTime SelectedFirstPeriodDate() const { return FPeriod_FirstSelectedDate; }
    double SelectedPeriodOpeningBalance() const { return FPeriod_SelectedBalance; }
    TTradingTermsType SelectedPeriodTerms() const { return FPeriod_SelectedTerms; }
    bool BalancesCalculated() const { return FBalancesCalculated; }
    void SetBalancesCalculated(bool aValue) { FBalancesCalculated = aValue; }
    const TAgeBalances& AgedBalances() const { return FAgedBalances; }

protected:
    void ReadStartValues() override { ReadSubAccountStartValues(); }
    bool StoreClose(bool AClose) override;

private:
    TOpenItemPeriod_D& Periods() { return static_cast<TOpenItemPeriod_D&>(FDbPeriod); }
    TAccountType AccountType();
    TAccountType AccountTypeOf(int16_t AAcctID);
    QString AccountName();
    TTradingTermsType TradingTerms();
    // The sum of the sub-account's transactions that aWhere selects (with :a, :s and aParams).
    double SumTransactions(const QString& aWhere, const QVariantMap& aParams);
    double Previous(TDateTime APeriod, TDateTime AStmtDate);
    double ToMonthEnd(TDateTime AStmtDate);
    bool RollMonth(bool aOpen, const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct);

    TDateTime FPeriod_CurrentDate;
    double FPeriod_CurrentBal = 0;
    TDateTime FPeriod_SelectedDate;
    double FPeriod_SelectedBalance = 0;
    TTradingTermsType FPeriod_SelectedTerms = tttNone;
    TDateTime FPeriod_FirstSelectedDate;
    TStatementSortOrder FTransSort = reNone;
    std::unique_ptr<TCalcAgedBalancesSvc> FCalcAgedBalances;
    TOITradingPeriod FPeriod_View = oipMonth;
    TOITradingShow FPeriod_Show = oisAllTrans;
    bool FBalancesCalculated = false;
    TAgeBalances FAgedBalances;
    TIncludeFuturePeriods FIncludeFuturePeriods = ifpAsk;
    TDateTime FViewFirstPeriod;
    TDateTime FViewLastPeriod;
};
