#pragma once

// Account objects: one account (or sub-account) seen through its periods, where it started,
// which period is current and which the user selected, and its balances summed from its
// transactions. The reconciled account is the object of the financial accounts.

#include "accounting/PPeriodBaseD.h"
#include "accounting/PTransD.h"

#include <functional>
#include <memory>

class TNewSignalClient;

class TAccountStart
{
public:
    // Works on the ledger's shared period and transaction table objects, which it opens.
    TAccountStart(TPeriodBase_D& aPeriods, TTrans_D& aTrans);
    virtual ~TAccountStart();
    TAccountStart(const TAccountStart&) = delete;
    TAccountStart& operator=(const TAccountStart&) = delete;

    int16_t ID() const { return F_ID; }
    int16_t SubAcctID() const { return FSubAccountID; }
    TAccountState State() const { return FState; }
    TDateTime SystemStart() const { return FDbPeriod.SystemStart(); }
    bool SystemHasBeenStarted() const { return FDbPeriod.SystemStarted(); }
    TDateTime FirstPeriod() const { return FFirstPeriod; }
    TAccountInterval FirstInterval() const { return FFirstInterval; }
    TDateTime CurrentPeriod() const { return FCurrentPeriod; }
    TAccountInterval CurrentInterval() const { return FCurrentInterval; }
    TDateTime SelectedPeriod() const { return FSelectedPeriod; }
    TAccountInterval Interval() const { return FSelectedInterval; }
    TDateTime OneAfterCurrentPeriod() const { return FCurrentPeriod.IncMonth(FCurrentInterval); }
    TDateTime LastMonthInCurrentPeriod() const
    {
        return FCurrentPeriod.IncMonth(FSelectedInterval - 1);
    }
    bool TransactionsEntered();
    bool OKToDelete() { return !TransactionsEntered(); }
    bool IsUsed() { return FDbPeriod.PeriodExists(F_ID); }
    int CurrentPeriodNumber() const;

    void Init(int16_t AAccountID) { InitSubAccount(AAccountID, 0); }
    virtual void InitSubAccount(int16_t AAccountID, int16_t ASubAcctID);
    virtual bool ReadSelectedPeriod(TDateTime APeriod) = 0;
    virtual bool ReadCurrentPeriod() = 0;
    // Closes or reopens the account; refusals are told to the user and answer false.
    virtual bool CloseAccount(bool AClose) = 0;
    bool Archiving() const { return fArchiving; }
    void SetArchiving(bool aValue) { fArchiving = aValue; }

protected:
    // Reads the account's start again when another part of the program changed it.
    virtual void AccountSignalChange(const QString& aKey, const QString& aText, int32_t aId);
    virtual void ReadStartValues() {}
    std::unique_ptr<TNewSignalClient> FsigAccount;
    // Records the close or the reopening in the period table.
    virtual bool StoreClose(bool AClose) = 0;

    virtual void ClearFields();

    TPeriodBase_D& FDbPeriod;
    TTrans_D& FDbTrans;
    int16_t F_ID = 0;
    int16_t FSubAccountID = 0;
    TDateTime FFirstPeriod;
    TAccountState FState = asUnknown;
    TAccountInterval FFirstInterval = 1;
    TDateTime FCurrentPeriod;
    TAccountInterval FCurrentInterval = 1;
    TDateTime FSelectedPeriod;
    TAccountInterval FSelectedInterval = 1;
    bool fArchiving = false;
};

class TAccountFinancial : public TAccountStart
{
public:
    using TAccountStart::TAccountStart;

    void InitSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;
    double FirstBalance() const { return FFirstBalance; }
    int16_t MonthCountInPeriod() const { return FMonthCount; }
    // Moves the selected month within the selected period, the first month being 1.
    void SetMonthCountInPeriod(int16_t aValue);
    TDateTime MonthInPeriod() const { return FMonthInPeriod; }
    bool IsInOpeningPeriod() const { return FFirstPeriod == FCurrentPeriod; }
    bool PeriodIsCurrent() const { return FCurrentPeriod == FSelectedPeriod; }
    bool PeriodIsOneAfterCurrent() const { return FSelectedPeriod == OneAfterCurrentPeriod(); }
    bool CloseAccount(bool AClose) override;
    virtual void GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth) = 0;

protected:
    void ClearFields() override;
    void ReadStartValues() override;
    // Adds the transaction's amount, signed by its entry type, to the running total.
    virtual void AccumulateTransaction(TDbTable& ATransTable);

    double FEventVar_ClosingBal = 0;
    double FFirstBalance = 0;
    int16_t FMonthCount = 1;
    TDateTime FMonthInPeriod;
};

class TAccountReconciled : public TAccountFinancial
{
public:
    using TAccountFinancial::TAccountFinancial;

    bool InitForPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    void InitSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;
    bool ReadSelectedPeriod(TDateTime APeriod) override;
    bool ReadCurrentPeriod() override;

    double CurrentBal() const { return FCurrentOpeningBal; }
    double OpeningReconciledBalance() const { return FSelectedOpeningBal; }
    bool IsPastUncleared(TDateTime APeriod) const { return APeriod < SystemStart(); }
    bool PeriodIsPastUncleared() const { return IsPastUncleared(FSelectedPeriod); }

    double ClosingBalance();
    double ClosingReconciledBalance();
    double CurrentClosingBalance();
    void GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth) override;
    // Only an account reconciled to a zero balance closes.
    bool CloseAccount(bool AClose) override;

    // Rolls the current period on with the closing balance; the selected period stays.
    bool OpenNextPeriod(TAccountInterval AInterval, double ABalance);
    // Winds the account back so that APeriod is current again, and selects it.
    bool MakePeriodCurrent(TDateTime APeriod);
    QString NextEFTBatch();

    std::function<void(TDbTable&)> TransOnGetRecord;

protected:
    void ClearFields() override;
    void AccumulateTransaction(TDbTable& ATransTable) override;
    bool StoreClose(bool AClose) override { return FDbPeriod.CloseAccount(F_ID, AClose); }
    // Also reads the current period again when the account's periods changed.
    void AccountSignalChange(const QString& aKey, const QString& aText, int32_t aId) override;

private:
    // Sums from aOpening what aWalk hands to the transactions' callback.
    double Sum(double aOpening, const std::function<void()>& aWalk);
    void AddMonths(TDateTime aStart, int aCount, bool aCleared);

    double FCurrentOpeningBal = 0;
    double FSelectedOpeningBal = 0;
};
