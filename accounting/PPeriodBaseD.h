#pragma once

// The periods of accounts (table Accper): the system start period, each account's start row,
// its current and next periods, and the roll of the current period on and back. Changes are
// announced to the rest of the program by signal.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

#include <functional>
#include <memory>

class TMeasurementUnits;
class TNewSignalClient;
class TSubAccount_D;

class TPeriodBase_D : public TDataAccess
{
public:
    TPeriodBase_D(const QString& ATableName, const QString& AIndexName, TReadWrite AReadWrite,
                  TDbDatabase* ADatabase);
    // The periods table in FileDirectory.
    static std::unique_ptr<TPeriodBase_D>
    CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite, TDbDatabase* aDatabase);
    ~TPeriodBase_D() override;

    void TableOpen() override;
    void TableClose() override;

    TDateTime SystemStart() const { return FStart; }
    void SetSystemStart(TDateTime aValue) { FStart = aValue; }
    bool SystemStarted() const { return FStart.Value() != 0; }

    bool ReadStartPeriod();
    // The caller has put the table in edit or insert state and set the system start.
    void WriteStartPeriod();

    void ReadAccountStart(int16_t AAccountID, TDateTime& VStart, TAccountInterval& VInterval,
                          TAccountState& VState, double& VBalance);
    void WriteAccountStart(int16_t AAccountID, TDateTime AStart, double ABalance, int16_t SACID,
                           int aForceInterval);
    bool ReadAccountCurrent(int16_t AAccountID, TDateTime& VCurrent, TAccountInterval& VInterval,
                            double& VBalance);
    bool ReadPeriod(int16_t AAccountID, TDateTime APeriod, TAccountInterval& VInterval,
                    double& VBalance);
    // The period that holds the month AMonth.
    bool ReadPeriodForMonth(int16_t AAccountID, TDateTime AMonth, TDateTime& VPeriod);
    // The period after VPeriod.
    bool ReadFollowingPeriod(int16_t AAccountID, TDateTime& VPeriod, TAccountInterval& VInterval,
                             double& VBalance);
    // Gives the next period another interval.
    bool ChangeNextPeriod(int16_t AAccountID, TAccountInterval AInterval);
    void ReadGSTDivisor(int16_t AAccountID, TDateTime APeriod, double& VDivisor);
    bool WriteGSTDivisor(int16_t AAccountID, TDateTime APeriod, double ADivisor);
    // Rolls the current period on: ABalance opens the new current period.
    bool OpenNextPeriod(int16_t AAccountID, TAccountInterval AInterval, double ABalance);
    // Winds the account back so that APeriod is its current period again.
    bool MakePeriodCurrent(int16_t AAccountID, TDateTime APeriod);
    TDateTime NextPeriod(int16_t AAcctID);
    TDateTime PeriodStart(int16_t AAccountID);
    TDateTime PeriodMostRecent(int16_t AAccountID);
    bool PeriodExists(int16_t AAccountID);
    bool CloseAccount(int16_t AAccountID, bool AClose);
    void WriteAccountOpeningBalance(int16_t AAccountID, double ABalance);
    // The latest current period of any account, or the month of the latest sub-account row.
    TDateTime MostRecent();
    // The GST tracking basis stored for the period; gtbNone when no row holds it.
    TGSTTrackingBasis ReadAccountingMethod(int16_t aAccountID, int16_t aSubAcctID,
                                           TDateTime aPeriod);
    bool WriteAccountingMethod(int16_t aAccountID, int16_t aSubAcctID, TDateTime aPeriod,
                               TGSTTrackingBasis aAccountingMethod);
    bool IsClosed(int16_t AAccountID, int16_t ASubAccountID);
    // Neither starts a transaction: callers delete periods inside their own.
    virtual void DeleteAccount(int16_t AAccountID);
    virtual void DeleteSubAccount(int16_t AAccountID, int16_t ASubAcctID);

    void ReadSubAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart,
                             TAccountState& VState, double& VBalance);
    void WriteSubAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStart,
                              double ABalance);
    void WriteSubAccountOpeningBalance(int16_t AAccountID, int16_t ASubAcctID, double ABalance);
    // Adds a balance row dated ADate, rounded to the cent (a half to the even cent).
    virtual void WriteSubAccountBalance(int16_t AAccountID, int16_t ASubAcctID, TDateTime ADate,
                                        double ABalance);
    bool ReadSubAccountBalance(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod,
                               double& ABalance);
    // The balance of the first row dated after APeriod.
    bool ReadNextSubAccountBalance(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod,
                                   double& ABalance);
    // True when the sub-account has a row: VCurrent is the date of its last one.
    bool ReadSubAccountCurrent(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VCurrent);
    void ReadSubAccountStartAndCurrent(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart,
                                       TDateTime& VCurrent, TAccountState& VState);
    bool PeriodExistsForSubAccount(int16_t AAccountID, int16_t ASubAcctID);
    bool PeriodExistsForSubAccount(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod);

    // Asset and liability accounts keep their starts per sub-account; for sub-account 0 the
    // start is the account's first row of any sub-account, its state unknown.
    void AssetLiab_ReadAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart,
                                    TAccountState& VState, double& VBalance);
    void AssetLiab_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStart,
                                     double ABalance);
    bool AssetLiab_CloseAccount(int16_t AAccountID, int16_t ASubAcctID, bool AClose);

    // Physical accounts keep quantities in the standard unit of the sub-account's measurement
    // unit; callers give and get them in the unit in use.
    void Physical_ReadAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart,
                                   TAccountState& VState, double& VQuantity, double& VUnitValue);
    void Physical_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStart,
                                    double AQuantity, double AUnitValue);
    void WriteFirstQuantity(int16_t AAccountID, int16_t ASubAcctID, double AFirstQuantity);
    void WriteFirstUnitValue(int16_t AAccountID, int16_t ASubAcctID, double AFirstUnit);
    bool Physical_CloseAccount(int16_t AAccountID, int16_t ASubAcctID, bool AClose);

private:
    bool IsAccountRow(int16_t AAccountID) { return IsPairRow(AAccountID, 0); }
    bool IsPairRow(int16_t AAccountID, int16_t ASubAcctID);
    // Reads the account's start, leaving the cursor on its start row.
    TAccountState StartState(int16_t AAccountID);
    TAccountState PhysicalStartState(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart);
    // Positions on the pair's first row; false when it has none.
    bool FindFirstOfPair(int16_t AAccountID, int16_t ASubAcctID);
    // Runs aChange in one database transaction; on a failure the edit is cancelled and the
    // error passes on.
    void Write(const std::function<void()>& aChange);
    void SetField(const QString& aField, const QVariant& aValue);
    // Deletes the rows from the current one while aKeep holds.
    void DeleteWhile(const std::function<bool()>& aKeep);
    // Sets "Closed" on the row the start read left the cursor on and announces it.
    bool SetClosed(TAccountState aState, bool AClose, int32_t aSignalID, const QString& aCloseKey,
                   const QString& aOpenKey);
    TSubAccount_D& SubAccounts();
    TMeasurementUnits& Units();
    void Signal(const QString& aKey, int32_t aId);
    TDateTime EdgePeriodOnKey3(int16_t AAccountID, bool ALast);
    // Runs aChange on the account's current period, whose date it is given, in one database
    // transaction; an error is shown and answers false, success is announced.
    bool ChangeCurrentPeriods(int16_t AAccountID, const std::function<void(TDateTime)>& aChange);
    void AppendRow(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod, double ABalance);

    std::unique_ptr<TSubAccount_D> FDBSubAcct;
    std::unique_ptr<TMeasurementUnits> FUnits;
    int16_t FUnitsID = 0;
    TDateTime FStart;
    std::unique_ptr<TNewSignalClient> FsigAccount;
};

// Keeps a periods table open for as long as it lives.
class TPeriodsOpen
{
public:
    explicit TPeriodsOpen(TPeriodBase_D& aPeriods)
        : fPeriods(aPeriods)
    {
        fPeriods.TableOpen();
    }
    ~TPeriodsOpen() { fPeriods.TableClose(); }
    TPeriodsOpen(const TPeriodsOpen&) = delete;
    TPeriodsOpen& operator=(const TPeriodsOpen&) = delete;

private:
    TPeriodBase_D& fPeriods;
};
