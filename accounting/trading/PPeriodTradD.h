#pragma once

// The periods of trading accounts, one sub-account per client. At each statement date the
// periods table holds the balances that open that statement: the total in "Balance_Value", aged
// balance 1 in "Balance 1" and aged balance 2 in "Balance 2"; aged balance 3 is the rest of the
// total. An account in credit holds its credit in the total alone. The statement tables keep the
// dates and the trading terms.

#include "accounting/PPeriodBaseD.h"
#include "accounting/trading/PStmtPeriodD.h"

class TPeriodTrad_D : public TPeriodBase_D
{
public:
    // The statement tables lie beside the periods table ATableName.
    TPeriodTrad_D(const QString& ATableName, const QString& AIndexName, TReadWrite AReadWrite,
                  TDbDatabase* ADatabase);
    static std::unique_ptr<TPeriodTrad_D>
    CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite, TDbDatabase* aDatabase);
    ~TPeriodTrad_D() override;

    void TableOpen() override;
    void TableClose() override;

    bool StatementsEntered();

    // Each deletes the statements of the account (or sub-account) with its periods, all or
    // nothing.
    void DeleteAccount(int16_t AAccountID) override;
    void DeleteSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;

    bool Trading_ReadAccountStart(int16_t AAccountID, int16_t ASubAcctID, TAccountType AAcctType,
                                  TDateTime& VStart, TTradingTermsType& VTradingTerms,
                                  double& VBalAge1, double& VBalAge2, double& VBalAge3,
                                  double& VBalance);
    // Raises EInvalidStatementBal when the aged balances do not make up the total, or are not
    // all zero for an account in credit.
    void Trading_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID, TAccountType AAcctType,
                                   TDateTime AStart, TTradingTermsType ATradingTerms,
                                   double ABalAge1, double ABalAge2, double ABalAge3,
                                   double ABalance);
    void Trading_AccountStartAndCurrent(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart,
                                        TDateTime& VCurrent, TAccountState& VState);
    TDateTime Trading_SubAcctStartDate(int16_t ASubAccountID);
    bool Trading_SubAcctHasBeenAged(int16_t ASubAcctID);
    bool Trading_CloseAccount(int16_t AAccountID, int16_t ASubAcctID, bool AClose);

    TDateTime TradingStmt_GetCurrent(int16_t ASubAccountID);
    bool TradingStmt_ReadCurrent(int16_t AAccountID, int16_t ASubAccountID, TDateTime& VCurrent,
                                 double& VBalance);
    // With the aged balances 1 and 2 of the current statement.
    bool TradingStmt_ReadCurrent(int16_t AAccountID, int16_t ASubAccountID, TDateTime& VCurrent,
                                 double& VBalance, double& VBalAge1, double& VBalAge2);
    void TradingStmt_Read(int16_t AAccountID, int16_t ASubAccountID, TDateTime AStmtDate,
                          TDateTime& VStmtDate, TTradingTermsType& VTradingTerms, double& VBalance);
    void TradingStmt_Read(int16_t AAccountID, int16_t ASubAccountID, TDateTime AStmtDate,
                          TDateTime& VStmtDate, TTradingTermsType& VTradingTerms, double& VBalance,
                          double& VBalAge1, double& VBalAge2);
    bool TradingStmt_ReadLastInMonth(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                                     TDateTime& VStmtDate, TTradingTermsType& VTradingTerms,
                                     double& VBalance);
    bool TradingStmt_ReadFollowing(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStmtDate,
                                   TDateTime& VStmtDate, double& VBalance);
    TDateTime TradingStmt_ClosingDate(int16_t AAccountID, int16_t ASubAccountID,
                                      TDateTime AStmtDate);
    bool TradingStmt_PeriodInRange(int16_t ASubAcctID, TDateTime AFromStmtDate,
                                   TDateTime AtoStmtDate);
    // The sub-account has a statement dated AStmtDate.
    bool TradingStmt_PeriodExists(int16_t ASubAcctID, TDateTime AStmtDate);
    // The account's sub-accounts whose statement starts (or, with sorStmtEndPeriod, ends) on
    // AStmtPeriod; every one is reported, whatever the callback answers.
    void IterateSubAccts(int16_t AAccountID, TDateTime AStmtPeriod, TStmtStartOrEnd AStartOrEnd,
                         TTradingTermsType ATradingTerms, const TOnIterateStmtSubAccts& AOnIterate);

    bool TradingStmt_MasterPeriodExists(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                        TDateTime AStmtDate);
    TDateTime TradingStmt_MasterGetCurrent(int16_t AAccountID, TTradingTermsType ATradingTerms);
    TDateTime TradingStmt_MasterGetMostRecent(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                              TDateTime AStmtDate);
    TDateTime TradingStmt_MasterGetLastAged(int16_t AAccountID, TTradingTermsType ATradingTerms);
    TDateTime TradingStmt_MasterGetClosingStmtDate(int16_t AAccountID,
                                                   TTradingTermsType ATradingTerms,
                                                   TDateTime AStmtDate);
    void TradingStmt_MasterAddPeriod(int16_t AAccountID, TDateTime ANewPeriod,
                                     TTradingTermsType ATradingTerms);

    // The statement tables this object owns.
    TMasterStmtPeriod_D& MasterStmt() const { return *FDBMasterStmt; }
    TStmtPeriod_D& Stmt() const { return *FDBStmt; }

protected:
    // Announces a change of the sub-account's periods.
    void SignalSubAccount(const QString& aKey, int16_t ASubAcctID);
    // Runs aChange in one database transaction (joining an open one); on a failure the edits of
    // the periods and statement tables are cancelled and the error passes on.
    void InTransaction(const std::function<void()>& aChange);
    // Cancels any edit of the periods and statement tables.
    virtual void CancelEdits();
    static void CancelEditsOf(std::initializer_list<TMvDataAccess*> aAccesses);

private:
    struct TStmtBalances
    {
        TDateTime StmtDate;
        TTradingTermsType Terms = ttt30days;
        double Total = 0;
        double Aged1 = 0;
        double Aged2 = 0;
    };
    // The balances of the latest statement on or before X.
    TStmtBalances BalancesAtOrBefore(int16_t AAccountID, int16_t ASubAcctID, TDateTime X);
    // The balances stored at the statement date; false when no row holds them.
    bool StoredBalances(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStmtDate,
                        TStmtBalances& aBalances);

    int16_t FEvent_AccountID = 0;
    TOnIterateStmtSubAccts FEvent_OnIterate;
    std::unique_ptr<TMasterStmtPeriod_D> FDBMasterStmt;
    std::unique_ptr<TStmtPeriod_D> FDBStmt;
    std::unique_ptr<TNewSignalClient> FsigSubAccount;
};
