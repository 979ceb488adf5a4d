#pragma once

// Proves that reconciled transactions agree with the recorded period balances: the start
// balance of every account and sub-account plus what was cleared up to a period must reach the
// balance recorded for the period after it, and every open-item sub-account must start from
// zero. The first disagreement is reported through the Last properties and the log event. The
// check reads only.

#include "database/access/MvDBTypes.h"
#include "datasets/PTypesX.h"

#include <QHash>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class TDbDatabase;

class TReconciledBalanceCheck
{
public:
    using TLogEvent = std::function<void(int ACID, int SACID, TDateTime PERIOD, int TRANSNUM,
                                         double Bal1, double bal2, const QString& Comment)>;
    using TDetailsLogEvent = std::function<void(const QString& s)>;
    using TNotifyEvent = std::function<void()>;

    // Works on the dataset through aDatabase (null: the open dataset's); the folder and access
    // are the callers' of old: it reads only, through the connection.
    TReconciledBalanceCheck(const QString& ADataDir, TReadWrite AAccess,
                            TDbDatabase* aDatabase = nullptr);
    ~TReconciledBalanceCheck();
    TReconciledBalanceCheck(const TReconciledBalanceCheck&) = delete;
    TReconciledBalanceCheck& operator=(const TReconciledBalanceCheck&) = delete;

    bool BalancesCheck();
    bool OIOpeningBalancesCheck();
    // The balances check of one account and sub-account.
    bool CheckAccountBal(int ACID, int SACID);

    void SetOnBalanceCheck(TNotifyEvent aValue) { FOnBalanceCheck = std::move(aValue); }
    void SetOnBalanceLog(TLogEvent aValue) { fOnLog = std::move(aValue); }
    // Asks which account's transactions to detail ("Write log?"); blank details none.
    void SetOnDetailsLog(TDetailsLogEvent aValue);
    QString AcctIDToLogDetailsFor() const { return fAcctIDToLogDetailsFor; }

    int ProgressMax() const { return FRecMax; }
    int ProgressCount() const { return FRecCount; }
    QString ProgressDesc() const { return FStageDesc; }
    TAccountGroupsDef LastAcctGroup() const { return FLastAcctGroup; }
    int16_t LastAcct() const { return FLastAcct; }
    int16_t LastSubAcct() const { return FLastSubAcct; }
    TDateTime LastPeriod() const { return FLastPeriod; }
    double LastAcctBal() const { return FLastAcctBal; }
    double LastTotal() const { return FLastTransTotal; }

private:
    struct TRow;
    struct TPeriodRow;
    struct TStatementRow;
    using TPair = QPair<int16_t, int16_t>;
    using TClearedKey = std::tuple<int16_t, int16_t, double>;

    // Reads the period balances (of the filtered account, when filtered), the statement dates
    // and the account types, each in one statement; the passes look them up in memory.
    void ReadLookups();
    // The first period row at or after (strictly after, with aAfter) the pair's aPeriod.
    size_t PeriodRowAt(int16_t aAcct, int16_t aSubAcct, TDateTime aPeriod, bool aAfter) const;
    bool IsPairRow(size_t aRow, int16_t aAcct, int16_t aSubAcct) const;
    // The start balance of an account (aSubAcct 0) or a sub-account, as the period table
    // reads it.
    double StartBalance(int16_t aAcct, int16_t aSubAcct);
    // The first period of the sub-account from the system start (its first, when it has none
    // from there) and its balance; false when it has no period.
    bool SubAccountStart(int16_t aAcct, int16_t aSubAcct, TDateTime& VStart,
                         double& VBalance) const;
    // The period of the account after VPeriod, its balance and its length in months (0 for the
    // last period).
    bool FollowingPeriod(int16_t aAcct, TDateTime& VPeriod, TAccountInterval& VInterval,
                         double& VBalance) const;
    // The statement of the sub-account after aStmtDate and the balance recorded for it.
    bool FollowingStatement(int16_t aAcct, int16_t aSubAcct, TDateTime aStmtDate,
                            TDateTime& VStmtDate, double& VBalance) const;
    // The balance of the sub-account's first row after aPeriod.
    bool NextSubAccountBalance(int16_t aAcct, int16_t aSubAcct, TDateTime aPeriod,
                               double& VBalance) const;

    bool PassOne();
    // One group of pass 1: aRows rows of the pair cleared in aCleared (none for the uncleared),
    // their signed amounts adding up to aSignedTotal.
    bool PassOneGroup(int16_t aAcct, int16_t aSubAcct, TDateTime aCleared, double aSignedTotal,
                      int aRows);
    bool PassTwo();
    bool CompareLastGroup();
    void Fail(TAccountGroupsDef aGroup, int16_t aAcct, int16_t aSubAcct, TDateTime aPeriod,
              double aRead);
    // The signed total of the pair's transactions cleared in APeriod, each detailed when wanted.
    double ClearedIn(int16_t aAcct, int16_t aSubAcct, TDateTime APeriod);
    void Detail(const TRow& aRow);
    // The filter of CheckAccountBal as a condition on the pair's columns with bound values.
    QString PairFilter(bool aWithSubAccount) const;
    void BindFilter(class TDbQuery& aQuery, bool aWithSubAccount) const;
    TAccountType AccountType(int16_t aAcct);
    void Progress();
    TDbDatabase& Database() const;

    TDbDatabase* FDatabase;
    TDateTime FSystemStart;
    // The running balances of pass 1, by account and sub-account.
    QHash<TPair, double> FBalanceList;
    QHash<int16_t, TAccountType> FAccountTypes;
    std::vector<TPeriodRow> FPeriods;
    std::vector<TStatementRow> FStatements;
    // What pass 1 found cleared, by account, sub-account and cleared period, summed in the
    // order the pair's rows of that period are read.
    std::map<TClearedKey, double> FCleared;
    int FRecMax = 0;
    int FRecCount = 0;
    QString FStageDesc;
    TAccountGroupsDef FLastAcctGroup = agUndefined;
    int16_t FLastAcct = 0;
    int16_t FLastSubAcct = 0;
    TDateTime FLastPeriod;
    double FLastTransTotal = 0;
    double FLastAcctBal = 0;
    bool FOIOpeningBalCheckOK = true;
    double FEventBalance = 0;
    TNotifyEvent FOnBalanceCheck;
    TLogEvent fOnLog;
    int32_t fFilterACID = 0;
    int32_t fFilterSACID = 0;
    bool fFiltered = false;
    TDetailsLogEvent fOnDetailsLog;
    QString fAcctIDToLogDetailsFor;
    int fDetailAcctID = -1;
};
