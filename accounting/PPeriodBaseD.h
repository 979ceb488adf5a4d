#pragma once

// The periods of accounts (table Accper): the system start period, each account's start row,
// its current and next periods, and the roll of the current period on and back. Changes are
// announced to the rest of the program by signal.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

#include <functional>
#include <memory>

class TNewSignalClient;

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

private:
    bool IsAccountRow(int16_t AAccountID);
    void Signal(const QString& aKey, int32_t aId);
    TDateTime EdgePeriodOnKey3(int16_t AAccountID, bool ALast);
    // Runs aChange on the account's current period, whose date it is given, in one database
    // transaction; an error is shown and answers false, success is announced.
    bool ChangeCurrentPeriods(int16_t AAccountID, const std::function<void(TDateTime)>& aChange);
    void AppendRow(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod, double ABalance);

    TDateTime FStart;
    std::unique_ptr<TNewSignalClient> FsigAccount;
};
