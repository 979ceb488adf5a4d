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
#include <memory>

class TPeriod_D;
class TDbDatabase;

class TReconciledBalanceCheck
{
public:
    using TLogEvent = std::function<void(int ACID, int SACID, TDateTime PERIOD, int TRANSNUM,
                                         double Bal1, double bal2, const QString& Comment)>;
    using TDetailsLogEvent = std::function<void(const QString& s)>;
    using TNotifyEvent = std::function<void()>;

    // Works on the dataset in ADataDir through aDatabase (null: the open dataset's).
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
    using TPair = QPair<int16_t, int16_t>;

    bool PassOne();
    bool PassOneStep(const TRow& aRow);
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
    std::unique_ptr<TPeriod_D> FDBPeriod;
    // The running balances of pass 1, by account and sub-account.
    QHash<TPair, double> FBalanceList;
    QHash<int16_t, TAccountType> FAccountTypes;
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
