#pragma once

// The statements of trading accounts with their transactions: a statement's closing balance
// split into the current amount and three aged amounts, ageing a whole account to a new
// statement date (which clears the transactions it takes and writes the next statement's
// opening aged balances), undoing that, and the lists of statement dates. Account types 6
// (credit sales, per-client trading terms) and 20 (credit purchases, monthly statements).

#include "accounting/PAccOptD.h"
#include "accounting/PCatLstD.h"
#include "accounting/PDissectD.h"
#include "accounting/PTransD.h"
#include "accounting/trading/PPeriodTradD.h"
#include "accounting/trading/PTradingQuestionsI.h"

// Decides whether a transaction (the row the table stands on) belongs to the statement.
using TOnGetStatementTrans = std::function<bool(TDbTable& ATransTable, TAccountType AAcctType)>;

struct TStatementBalances
{
    double BalPer1 = 0;
    double BalPer2 = 0;
    double BalPer3 = 0;
    double CurTotal = 0;
    double BalTotal = 0;
    bool Activity = false;
};

class TPeriod_D : public TPeriodTrad_D
{
public:
    TPeriod_D(const QString& ATableName, const QString& AIndexName, TReadWrite AReadWrite,
              TDbDatabase* ADatabase);
    static std::unique_ptr<TPeriod_D>
    CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite, TDbDatabase* aDatabase);
    ~TPeriod_D() override;

    void TableOpen() override;
    void TableClose() override;
    void DeleteAccount(int16_t AAccountID) override;
    void DeleteSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;

    // The closing balances of the sub-account's statement dated AStmtDate (0: the current one).
    // Raises EBalanceNotFound for a statement date the sub-account does not have.
    void TradingStmt_ClosingBalances(int16_t AAcctID, int16_t ASubAcctID, TAccountType AAcctType,
                                     TDateTime AStmtDate, const TOnGetStatementTrans& AOnGetTrans,
                                     double& VBalPer1, double& VBalPer2, double& VBalPer3,
                                     double& VCurTotal, double& VBalTotal, bool& VActivity);
    TStatementBalances TradingStmt_ClosingBalances(int16_t AAcctID, int16_t ASubAcctID,
                                                   TAccountType AAcctType, TDateTime AStmtDate,
                                                   const TOnGetStatementTrans& AOnGetTrans = {});
    // Ages every sub-account of the account on the terms to the day after AStmtClosingDate, all
    // or nothing. A date that cannot be aged to is told to the user and changes nothing.
    void TradingStmt_AgeAccount(int16_t AAcctID, TAccountType AAcctType, TDateTime AStmtClosingDate,
                                TTradingTermsType ATradingTerms,
                                const TOnBeforeAgeSubAcct& AOnBeforeAgeSubAcct,
                                bool AIncludeAllTrans);
    void TradingStmt_UndoAgeAccount(int16_t AAcctID, TAccountType AAcctType,
                                    TTradingTermsType ATradingTerms, TDateTime ACurrentStmtDate,
                                    TDateTime ALastStmtDate,
                                    const TOnBeforeAgeSubAcct& AOnBeforeAgeSubAcct);
    // The sub-account's statement dates with the balance that opens each, oldest first unless
    // the dataset's option lists periods newest first.
    void TradingStmt_IterateStmtDates(int16_t AAcctID, int16_t ASubAcctID,
                                      const TOnIterateStmtDates& AOnIterate);
    // Newest first, each with its closing balance (0 for the current statement).
    void TradingStmt_IterateStmtDates_ReturnClosingBal(int16_t AAcctID, int16_t ASubAcctID,
                                                       const TOnIterateStmtDates& AOnIterate);
    void TradingStmt_IterateAcctDates(int16_t AAcctID, TAccountType AAcctType,
                                      TTradingTermsType ATradingTerms, bool AIncludeCurrent,
                                      const TOnIterateAcctDates& AOnIterate);
    TDateTime TradingStmt_Earliest(int16_t AAccountID, TAccountType AAcctType,
                                   TTradingTermsType ATradingTerms);
    TDateTime TradingStmt_MostRecent(int16_t AAccountID, TAccountType AAcctType,
                                     TTradingTermsType ATradingTerms, int& ASubAccountsStarted);
    TDateTime TradingStmt_MostRecent_IgnoreClosed(int16_t AAccountID, TAccountType AAcctType,
                                                  TTradingTermsType ATradingTerms,
                                                  int& ASubAccountsActive);
    TTradingStatus Trading_Status(int16_t AAccountID, int16_t ASubAcctID, TDateTime AFromStmtDate,
                                  TDateTime AToStmtDate);
    // Some period row is open ("Closed" set to false).
    bool HasAccountsOpened();

protected:
    void CancelEdits() override;

private:
    struct TSubAcct
    {
        int16_t ID = 0;
        uint32_t ClientID = 0;
    };
    QList<TSubAcct> SubAccountsOf(int16_t AAcctID);
    // The latest statement date of the account's clients on the terms, and how many have one;
    // with AOpenOnly only clients that are open count.
    TDateTime MostRecentStatement(int16_t AAccountID, TAccountType AAcctType,
                                  TTradingTermsType ATradingTerms, bool AOpenOnly, int& ACount);
    TCategoryList& CategoryList();
    // The statement dates of the sub-account, oldest first.
    QList<QPair<TDateTime, TTradingTermsType>> StatementDates(int16_t ASubAcctID);
    bool ListNewestFirst();
    void AgeSubAccount(int16_t AAcctID, const TSubAcct& ASubAcct, TAccountType AAcctType,
                       TTradingTermsType ATradingTerms, TDateTime ANewStmtDate);
    void UndoAgeSubAccount(int16_t AAcctID, const TSubAcct& ASubAcct,
                           TTradingTermsType ATradingTerms, TDateTime ACurrentStmtDate,
                           TDateTime ALastStmtDate);
    void WriteStatement(int16_t AAcctID, int16_t ASubAcctID, TAccountType AAcctType,
                        TDateTime ANewStmtDate, TTradingTermsType ATradingTerms,
                        const TStatementBalances& ABalances, double AAge1, double AAge2,
                        double AAge3);
    // Decides, during ageing, whether an open transaction is taken into the statement.
    bool AgeingFilter(TDbTable& ATransTable, TAccountType AAcctType);
    // Empties "Period Cleared" of the sub-account's transactions cleared at APeriod.
    void UnclearTransactions(int16_t AAcctID, int16_t ASubAcctID, TDateTime APeriod);
    void DeleteStatementBalances(int16_t AAcctID, int16_t ASubAcctID, TDateTime AStmtDate);
    std::shared_ptr<ITradingAgeingQuestions> Questions();

    std::unique_ptr<TAccountOption_D> FDBAcctOpt;
    std::unique_ptr<TTrans_D> FDBTrans;
    std::unique_ptr<TDissect_D> FDBDiss;
    std::unique_ptr<TCategoryList> FCatList;
    TOnBeforeAgeSubAcct FOnBeforeAgeSubAcct;
    TDateTime FCallback_TransClearedPeriod;
    TDateTime FCallback_ClosingStmtDate;
    std::shared_ptr<ILeaveOrIncludeTrans> FAgingCallback_LateTransForm;
    bool FAgeYesToAll = false;
    bool FIncludeAllTrans = false;
};
