#pragma once

// The events of water storages: allocations, water pumped or flowing in with its meter readings
// and its machinery and labour costs, irrigation outputs and adjustments, each kept in the
// storage history with its costs per unit of volume, and the storage's volume kept in step.
// Every operation writes in one transaction (a savepoint inside the caller's): a failure on the
// way changes nothing. Before a change that would take a storage above its capacity or below
// zero it can ask the user, through the message service, whether to go on.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TDbDatabase;

enum TWaterStorageResult : uint8_t {
    wsrOk = 0,
    wsrInvalidStorage = 1,
    wsrInvalidStorageType = 2,
    wsrStorageHistoryRecordNotFound = 3,
    wsrStorageQuantityError = 4
};

// The text callers show for a result.
QString WaterStorageResultMessage(TWaterStorageResult aResult);
// The name of a pumping type as an input's description gives it ("None" for -1).
QString WaterPumpingTypeName(int32_t aPumpingTypeID);

// One meter's readings over an input (a MeterH row).
struct TWaterMeterReading
{
    int32_t MachineID = 0;
    double Start = 0;
    double End = 0;
};

// One machine's running over an input (a MachCostH row).
struct TWaterMachineryCost
{
    int32_t MachineID = 0;
    double CostPerHour = 0;
    double StartHourMeter = 0;
    double FinishHourMeter = 0;
    double FuelperHour = 0;
    double FuelCostperLitre = 0;
    double TotalFuel = 0;
    double TotalHours = 0;
    double MachineryCost = 0;
};

// One worker's hours over an input (a LabCostH row).
struct TWaterLabourCost
{
    int32_t LabourID = 0;
    double CostPerHour = 0;
    double NumberOfHours = 0;
    double LabourCost = 0;
};

// The detail lists of an input; an absent list leaves the event's rows of that kind alone.
struct TWaterInputDetails
{
    std::optional<std::vector<TWaterMeterReading>> MeterReadings;
    std::optional<std::vector<TWaterMachineryCost>> MachineryCosts;
    std::optional<std::vector<TWaterLabourCost>> LabourCosts;
};

class TdmWaterStorage
{
public:
    // On the open dataset's database when none is given.
    explicit TdmWaterStorage(TDbDatabase* aDatabase = nullptr);
    ~TdmWaterStorage() = default;
    TdmWaterStorage(const TdmWaterStorage&) = delete;
    TdmWaterStorage& operator=(const TdmWaterStorage&) = delete;

    // A storage history id of 0 or less makes a new event.
    TWaterStorageResult DoInput(int32_t aStorageHistoryID, int32_t aStorageID,
                                const QDateTime& aDate, int32_t aPumpingTypeID, double aVolume,
                                double aWaterCost, double aMachineryCost, double aLabourCost,
                                const QDateTime& aStartDateTime, const QDateTime& aEndDateTime,
                                const QString& aNotes, bool aPromptOnCapacityError,
                                const TWaterInputDetails& aDetails, int32_t aWaterLicenceID,
                                double aStartLevel, double aEndLevel);
    // aOutputQuantity is the volume taken out, as a positive number.
    TWaterStorageResult DoOutput(int32_t aStorageHistoryID, int32_t aStorageID,
                                 const QDateTime& aDate, double aOutputQuantity, double aWaterCost,
                                 double aMachineryCost, double aLabourCost, const QString& aNotes,
                                 bool aPromptOnCapacityError, int32_t aActivityHistoryID,
                                 int32_t aWaterLicenceID);
    TWaterStorageResult DoAllocation(int32_t aStorageHistoryID, int32_t aStorageID,
                                     const QDateTime& aDate, double aAllocationQuantity,
                                     double aWaterCost, int32_t aWaterLicenceID,
                                     const QString& aNotes);
    // aVolumeIncrease is below 0 for a loss.
    TWaterStorageResult DoAdjustment(int32_t aStorageHistoryID, int32_t aStorageID,
                                     const QDateTime& aDate, int32_t aAdjustmentTypeID,
                                     double aWaterCost, double aNewLevel, double aVolumeIncrease,
                                     const QString& aNotes, bool aPromptOnCapacityError);
    // Gives the event's volume back; its meter readings stay.
    TWaterStorageResult DeleteWaterStorageEvent(int32_t aStorageHistoryID,
                                                bool aPromptOnCapacityError,
                                                bool aDeleteMachineryAndLabour);
    void DeleteMachineryAndLabourRecords(int32_t aStorageHistoryId);
    // The first event of the activity; 0 when there is none.
    int32_t GetStorageHistoryForActivity(int32_t aActivityHistoryID);

private:
    enum class TEventKind { Input, Output };
    struct TEventContext
    {
        int32_t StorageHistoryID = 0; // 0 for a new event
        int32_t StorageID = 0;
        double CurrentEventQuantity = 0;
        double CurrentStorageTotal = 0;
        int32_t VolumeUnitID = 0;
        int32_t WaterStorageTypeID = 0;
        double Capacity = -1; // -1: the storage has no level table
    };
    struct TWaterEvent
    {
        TEventKind Kind = TEventKind::Input;
        int32_t StorageHistoryID = 0;
        int32_t StorageID = 0;
        QDateTime Date;
        int32_t PumpingTypeID = 0;
        double Volume = 0;
        double WaterCost = 0;
        double MachineryCost = 0;
        double LabourCost = 0;
        QDateTime StartDateTime;
        QDateTime EndDateTime;
        QString Notes;
        bool Prompt = false;
        const TWaterInputDetails* Details = nullptr;
        int32_t WaterLicenceID = 0;
        int32_t ActivityHistoryID = 0;
        double StartLevel = 0;
        double EndLevel = 0;
    };

    TWaterStorageResult LoadEventContext(int32_t aStorageHistoryID, int32_t aStorageID,
                                         TEventContext& aContext);
    // Whether the change may go ahead; asks only where the storage's type wants it.
    bool ConfirmCapacity(const TEventContext& aContext, bool aPrompt, double aNewTotal);
    TWaterStorageResult SaveWaterEvent(const TWaterEvent& aEvent);
    // Writes the event's history row (a new one when the context has no id); its id.
    int32_t WriteHistoryRow(const TEventContext& aContext,
                            const std::vector<std::pair<QString, QVariant>>& aValues);
    void SetStorageTotal(int32_t aStorageID, double aTotal);
    void WriteDetails(const TEventContext& aContext, int32_t aStorageHistoryID,
                      const TWaterInputDetails& aDetails);
    void DeleteDetailRows(const QString& aTable, int32_t aStorageHistoryID);

    TDbDatabase& FDb;
};
