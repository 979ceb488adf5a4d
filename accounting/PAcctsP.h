#pragma once

// Account objects: one account (or sub-account) seen through its periods, where it started,
// which period is current and which the user selected, and its balances summed from its
// transactions. The reconciled account is the object of the financial accounts.

#include "accounting/PAcctGroupP.h"
#include "accounting/PPeriodBaseD.h"
#include "accounting/PTransD.h"

#include <functional>
#include <memory>

class TNewSignalClient;

// The bank-feed records of the dataset.
class IBankTransactDS
{
public:
    virtual ~IBankTransactDS() = default;
    // Marks every bank record of the account excluded; false when that fails.
    virtual bool ExcludeAllForAccount(int16_t aAccountID) = 0;
    virtual void DeleteAllExcludedForAccount(int16_t aAccountID) = 0;
    virtual uint32_t CountOfBankRecordsForAccount(int16_t aAccountID) = 0;
};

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
    const TAccountGroup* AccountGroup() const { return FAccountGroups.get(); }
    TDateTime SystemStart() const { return FDbPeriod.SystemStart(); }
    bool SystemHasBeenStarted() const { return FDbPeriod.SystemStarted(); }
    TDateTime FirstPeriod() const { return FFirstPeriod; }
    TAccountInterval FirstInterval() const { return FFirstInterval; }
    void SetFirstInterval(TAccountInterval aValue) { FFirstInterval = aValue; }
    // The later of the latest transaction's period (the system start without one) and the
    // most recent period of any account.
    TDateTime LastSystemPeriod();
    // The last day of the selected period's last month.
    TDateTime SelectedPeriodClosingDate() const;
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
    // 0 when the account (or sub-account) has no transaction.
    TDateTime LastTransEnteredPeriod() { return TransEnteredPeriod(true); }
    TDateTime FirstTransEnteredPeriod() { return TransEnteredPeriod(false); }
    bool OKToChangeOpeningPeriod() { return !(IsUsed() && TransactionsEntered()); }
    bool OKToChangeTypeOrInterval() { return !IsUsed(); }
    bool HasUnclearedTransactions();
    // Deletes the account's periods, of every sub-account.
    virtual void DeleteAccount();
    // Deletes the sub-account's periods when it has no transactions; false when it has.
    bool DeleteSubAccount();
    bool IsClosed(int16_t AAccountID, int16_t ASubAccountID);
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
    // Set by the concrete class.
    std::unique_ptr<TAccountGroup> FAccountGroups;
    // Records the close or the reopening in the period table.
    virtual bool StoreClose(bool AClose) = 0;

    virtual void ClearFields();
    TDateTime TransEnteredPeriod(bool aLast);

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
    bool PeriodIsSystemStart() const { return FSelectedPeriod == SystemStart(); }
    bool IsSystemStart(TDateTime APeriod) const { return APeriod == SystemStart(); }
    bool IsOneAfterCurrent(TDateTime APeriod) const { return APeriod == OneAfterCurrentPeriod(); }
    bool OKToChangeOpeningBalance()
    {
        return IsUsed() && FFirstPeriod == SystemStart() && IsInOpeningPeriod();
    }
    // Also writes it to the period table as the opening balance when it changed.
    void SetFirstBalance(double aValue);
    bool CloseAccount(bool AClose) override;
    virtual double ClosingBalance() = 0;
    virtual double CurrentClosingBalance() = 0;
    virtual void GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth) = 0;

    // "Next period" for the period after the current one, else its months.
    virtual QString GetPeriodText(TAccountInterval AInterval, TDateTime APeriod);
    QString PeriodAsString() { return GetPeriodText(FSelectedInterval, FSelectedPeriod); }
    virtual QString MonthInPeriodAsString();
    // gtbNone for an account not in use; the period after the current one without a method of
    // its own takes the current period's.
    TGSTTrackingBasis AccountingMethod();
    TGSTTrackingBasis GetAccountingMethodForPeriod(TDateTime aPeriod);
    bool SaveAccountingMethodForPeriod(TDateTime aPeriod, TGSTTrackingBasis aAccountingMethod);
    QString GetAccountingMethodAsLabel(uint16_t aCountryCode);

protected:
    void ClearFields() override;
    void ReadStartValues() override;
    void ReadSubAccountStartValues();
    // Tells the user the balance that keeps the account from closing.
    void ShowClosingBalanceMessage(const QString& AText, double ABalance);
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
    TAccountReconciled(TPeriodBase_D& aPeriods, TTrans_D& aTrans);

    bool InitForPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);
    // Selects the period that holds AMonth and the month within it.
    bool InitForMonth(int16_t AAccountID, int16_t ASubAcctID, TDateTime AMonth);
    void InitSubAccount(int16_t AAccountID, int16_t ASubAcctID) override;
    // Selects the period after the selected one.
    bool GetFollowingPeriod();
    // Selects the account's first period; true when it lies before the system start.
    bool GetPastUncleared();
    bool HasAccounts();
    bool ReadSelectedPeriod(TDateTime APeriod) override;
    bool ReadCurrentPeriod() override;

    double CurrentBal() const { return FCurrentOpeningBal; }
    double OpeningReconciledBalance() const { return FSelectedOpeningBal; }
    bool IsPastUncleared(TDateTime APeriod) const { return APeriod < SystemStart(); }
    bool PeriodIsPastUncleared() const { return IsPastUncleared(FSelectedPeriod); }
    bool OutsideReconcilePeriods(TDateTime APeriod) const
    {
        return IsPastUncleared(APeriod) || IsOneAfterCurrent(APeriod);
    }
    double GSTDivisor();
    bool SaveGSTDivisor(double ADivisor);
    QString GetPeriodText(TAccountInterval AInterval, TDateTime APeriod) override;
    QString MonthInPeriodAsString() override;

    double ClosingBalance() override;
    double ClosingReconciledBalance();
    double CurrentClosingBalance() override;
    void GetClosingBalanceWithFuture(double& ABalance, TDateTime& ALastMonth) override;
    // Only an account reconciled to a zero balance closes.
    bool CloseAccount(bool AClose) override;

    // Rolls the current period on with the closing balance; the selected period stays.
    bool OpenNextPeriod(TAccountInterval AInterval, double ABalance, const QString& AAcctName);
    // Winds the account back so that APeriod is current again, and selects it.
    bool MakePeriodCurrent(TDateTime APeriod, const QString& AAcctName);
    // Gives the next period another interval; unless StopPeriodClear, every transaction from
    // the current period on is uncleared.
    bool ChangeNextPeriod(TAccountInterval AInterval, const QString& AAcctName,
                          bool StopPeriodClear);
    // Removes the account's bank-feed records, then its periods.
    TAccountDeleteResult DeleteAccountAndBankRecords();
    QString NextEFTBatch();

    std::function<void(TDbTable&)> TransOnGetRecord;

protected:
    void ClearFields() override;
    void AccumulateTransaction(TDbTable& ATransTable) override;
    bool StoreClose(bool AClose) override { return FDbPeriod.CloseAccount(F_ID, AClose); }
    // Also reads the current period again when the account's periods changed.
    void AccountSignalChange(const QString& aKey, const QString& aText, int32_t aId) override;

private:
    // To the session's activity log, when a session is open.
    void LogEvent(const QString& aText) const;
    QString LogLine(const QString& aEvent, const QString& AAcctName, TDateTime aMonth) const;
    // Sums from aOpening what aWalk hands to the transactions' callback.
    double Sum(double aOpening, const std::function<void()>& aWalk);
    void AddMonths(TDateTime aStart, int aCount, bool aCleared);

    double FCurrentOpeningBal = 0;
    double FSelectedOpeningBal = 0;
};
