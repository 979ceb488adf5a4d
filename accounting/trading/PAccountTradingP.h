#pragma once

// The account object of the older, aged trading accounts (credit sales and credit purchases):
// one sub-account per client, managed by statement. Each statement has a date, an opening
// balance and trading terms; ageing closes it and moves what is outstanding into the next
// statement's age buckets. Most operations are named entry points into the period table's
// statement routines, together with the statement selection that forms read.

#include "accounting/PAcctsP.h"
#include "accounting/trading/PPeriodD.h"

class TAccountTrading : public TAccountFinancial
{
public:
    TAccountTrading(TPeriod_D& aPeriods, TTrans_D& aTrans);
    ~TAccountTrading() override;

    // The dataset holds an aged trading account.
    bool HasAccounts();

    void InitSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;
    bool InitForPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void InitForStmt(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStmtDate);
    // A period record exists for the sub-account (or, for sub-account 0, the account).
    bool IsUsed();
    bool ReadCurrentPeriod() override { return ReadCurrentStmt(); }
    bool ReadSelectedPeriod(TDateTime APeriod) override { return ReadStmtForPeriod(APeriod); }
    bool ReadCurrentStmt();
    bool ReadStmtForPeriod(TDateTime APeriod);

    bool OKToChangeOpeningPeriod();
    bool OKToChangeOpeningBalance();

    void GetFirstStmtOpeningBalance(TTradingTermsType& VTradingTerms, double& VBalAge1,
                                    double& VBalAge2, double& VBalAge3, double& VBalance);
    // Signs the amounts as the account's type wants them (a credit-sale debt above zero, a
    // supplier debt below), takes a balance with aged amounts as their sum, writes the start
    // record and selects its statement.
    void SetFirstStmtOpeningBalance(TDateTime AStartDate, TTradingTermsType ATradingTerms,
                                    double ABalAge1, double ABalAge2, double ABalAge3,
                                    double ABalance);
    TStatementBalances StmtClosingBalances(const TOnGetStatementTrans& AOnGetTrans = {});

    void AgeAccount(TDateTime AStmtClosingDate, TTradingTermsType ATradingTerms,
                    const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct, bool AIncludeAllTrans);
    void UndoAgeAccount(TTradingTermsType ATradingTerms,
                        const TOnBeforeAgeSubAcct& AOnBeforeEachSubAcct);

    TDateTime FirstStmtDate_ForAcctTerm(TTradingTermsType ATradingTerms);
    TDateTime LastStmtDate_ForAcctTerm(TTradingTermsType ATradingTerms, bool& VOnlyOneStarted);
    TDateTime LastOpenStmtDate_ForAcctTerm(TTradingTermsType ATradingTerms, bool aGSTOnly,
                                           TAccountType& AcctType);
    TDateTime LastAgedStmt_ForAcctTerm(TTradingTermsType ATradingTerms);
    TDateTime ClosingStmtDate_ForAcct(TTradingTermsType ATradingTerms, TDateTime AStmtDate);
    bool HasBeenAged(TTradingTermsType ATradingTerms);
    TDateTime SubAcctStartDate(int16_t ASubAccountID);
    bool SubAcctHasBeenAged(int16_t aSubAcctID);
    void IterateStmtDates(const TOnIterateStmtDates& AOnIterate);
    void IterateStmtDates_ReturnClosingBal(const TOnIterateStmtDates& AOnIterate);
    void IterateAcctDates(TTradingTermsType ATradingTerms, bool AIncludeCurrent,
                          const TOnIterateAcctDates& AOnIterate);
    void IterateSubAccts(TDateTime AStmtPeriod, TStmtStartOrEnd AStartOrEnd,
                         TTradingTermsType ATradingTerms, const TOnIterateStmtSubAccts& AOnIterate);
    // Only credit-sale accounts change terms: to terms the account already has statements
    // under, or while the sub-account (the account for 0) has no period record.
    bool OKToChangeToTerm(int16_t AAccountID, int16_t ASubAcctID, TTradingTermsType ATradingTerms);

    double ClosingBalance() override;
    double CurrentClosingBalance() override;
    void GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth) override
    {
        BalanceToEnd(ABalance, ALastMonth);
    }
    void BalanceToEnd(double& VBalance, TDateTime& VLastPeriod);
    bool CloseAccount(bool AClose) override;

    TDateTime SelectedStmtDate() const { return FStmt_SelectedDate; }
    TDateTime SelectedStmtClosingDate();
    TTradingTermsType SelectedStmtTerms() const { return FStmt_SelectedTerms; }
    double SelectedStmtOpeningBalance() const { return FStmt_SelectedBalance; }
    QString SelectedStmtAsString();
    bool SelectedStmtIsCurrent() const { return FStmt_CurrentDate == FStmt_SelectedDate; }
    TDateTime CurrentStmtDate() const { return FStmt_CurrentDate; }
    double CurrentStmtBalance() const { return FStmt_CurrentBal; }

protected:
    void ReadStartValues() override;
    bool StoreClose(bool AClose) override;

private:
    TPeriod_D& Periods() { return static_cast<TPeriod_D&>(FDbPeriod); }
    TAccountType AccountType(int16_t AAccountID);
    TAccountType AccountType() { return AccountType(F_ID); }
    QString AccountName();
    bool AccountExists();
    double SumTransactions(const QString& aWhere, const QVariantMap& aParams);
    // Transactions of months before APeriod that are still open or cleared on or after AStmtDate.
    double Previous(TDateTime AStmtDate);
    // Transactions of AMonth not cleared before AStmtDate.
    double ToPeriodEnd(TDateTime AStmtDate, TDateTime AMonth);

    TDateTime FStmt_CurrentDate;
    double FStmt_CurrentBal = 0;
    TDateTime FStmt_SelectedDate;
    double FStmt_SelectedBalance = 0;
    TTradingTermsType FStmt_SelectedTerms = ttt30days;
};
