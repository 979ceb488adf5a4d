#pragma once

// The events of produce storages (storage type 2) in the storage history, with the storage's
// quantity on hand kept in step: a storage started for a crop type, produce put in from a
// harvest or a paddock and taken out, valuations, and an event deleted with its effect undone.
// No operation shows a message: each answers a status code and leaves the wording to its
// caller. Each change is one transaction (a savepoint inside the caller's), so a refusal or a
// failure leaves nothing of it written.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

class TDbDatabase;
class TDbTable;
class TMeasurementUnits;
class TNewSignalClient;

// What the produce storages ask the inventory facade about a storage's history.
class IProduceStorageEvents
{
public:
    virtual ~IProduceStorageEvents() = default;
    // Any event of the storage dated after aSince.
    virtual bool StorageHasEventsSinceDate(int32_t aStorageID, const QDateTime& aSince) = 0;
    // A close event on or after aDate.
    virtual bool IsProduceStorageClosedAfterDate(int32_t aStorageID, const QDateTime& aDate) = 0;
    virtual bool IsStorageEventOnOrAfterDate(int32_t aStorageID, int32_t aEventID,
                                             const QDateTime& aDate) = 0;
    // Whether the storage's total must follow an event of that date (moved from
    // aPrevEventDate when an edit); aNewStorageQty is then the total.
    virtual bool ProduceStorageQuantityNeedsUpdating(int32_t aStorageID, bool aIsEdit,
                                                     const QDateTime& aEventDate,
                                                     const QDateTime& aPrevEventDate,
                                                     double& aNewStorageQty) = 0;
};

// The status codes of the operations.
enum TProduceStatus : uint8_t {
    psDone = 0,
    psNotFound = 1,           // the storage, or for a delete the history row or its storage
    psOtherCropType = 2,      // open for another crop type; DoNewStorage: no such crop type
    psPaddockNotFound = 3,    // the source paddock
    psAlreadyOpen = 4,        // open for this crop type
    psNotOpen = 5,            // and no new storage was asked for
    psOverCapacity = 6,       // the input would take the storage above its total capacity
    psLaterEvents = 7,        // the crop type cannot change; a start event has other rows
    psAdjustmentChanged = 8,  // the storage total no longer matches the adjustment
    psHistoryNotFound = 9,    // the history row to edit
    psCropTypeNotFound = 10,  // the crop type
    psOutputTooLarge = 11,    // more than the storage holds
    psUnknownEventType = 255, // a history row of no produce event type
};

// The produce event types of the storage history.
enum TProduceEventType : int32_t {
    petNewStorage = 1,
    petInput = 2,
    petOutput = 3,
    petTreatment = 4,
    petAdjustment = 5,
    petCloseStorage = 6,
    petValuation = 7
};

// The inventory facade's answers on the database (the open dataset's when none is given).
std::shared_ptr<IProduceStorageEvents> CropInventoryProduceEvents(TDbDatabase* aDatabase = nullptr);

class TdmProduceInventory
{
public:
    // On the open dataset's database when none is given; without aCropInv the inventory
    // facade answers on that database.
    explicit TdmProduceInventory(std::shared_ptr<IProduceStorageEvents> aCropInv = nullptr,
                                 TDbDatabase* aDatabase = nullptr);
    ~TdmProduceInventory();
    TdmProduceInventory(const TdmProduceInventory&) = delete;
    TdmProduceInventory& operator=(const TdmProduceInventory&) = delete;

    uint8_t IsStorageOpen(int32_t aStorageID, int32_t aCropTypeID);
    // A close event on or after the day of aFromDate.
    bool StorageWasClosedSinceDate(int32_t aStorageID, const QDateTime& aFromDate);
    // Starts a storage, or edits its start event when aStorageHistoryID is above 0.
    uint8_t DoNewStorage(int32_t aStorageID, int32_t aCropTypeID, int32_t aStorageHistoryID,
                         const QDateTime& aDate, const QString& aNotes);
    // aQuantity is in the yield type's harvest unit (the crop type's harvesting unit when the
    // yield type is unknown). aSourcePaddockID -2 is a harvest; aStorageHistoryID of 1 or
    // more edits that input.
    uint8_t DoInput(int32_t aActivityHistoryID, int32_t aStorageID, int32_t aCropTypeID,
                    int32_t aStorageHistoryID, int32_t aSourcePaddockID, int32_t aDeliveryID,
                    double aQuantity, double aCost, const QDateTime& aDate, bool aIgnoreCapacity,
                    bool aStartNewStorage, int32_t aYieldTypeID, const QString& aNotes);
    // Rewrites an output; aQuantity is in the crop type's harvesting unit.
    uint8_t DoOutput(int32_t aStorageID, int32_t aCropTypeID, int32_t aStorageHistoryID,
                     double aQuantity, double aCost, const QString& aDestination);
    // True when the storage was not found and nothing was written.
    bool DoValuation(int32_t aStorageID, double aValuationPerUnit);
    uint8_t DeleteProduceInventoryItem(int32_t aStorageHistoryID);
    // Writes one history row: a new one, or (aEdtMode) the history table's current row, where
    // only the values given are written (-1, blank or below 0 as each field's rule says).
    void UpdateStorageHistory(const QDateTime& aDt, int32_t aStorID, int32_t aEventTypeID,
                              int32_t aAdjTypeID, double aQtyEntered, int32_t aQuantUnit,
                              const QString& aDescr, const QString& aNotes, int32_t aProductID,
                              double aCost, int32_t aCTID, bool aEdtMode, int32_t aSourcePaddockID,
                              int32_t aDeliveryID, int32_t aOutputClientID,
                              int32_t aActivityHistoryID);
    // The input event written for a delivery; 0 when there is none.
    int32_t GetStorageHistoryForDelivery(int32_t aDeliveryID);
    // Deletes the input event of a delivery that went into a produce storage.
    void RemoveProduceDelivery(int32_t aDeliveryID);

    // The storage history, ordered by StorageHistoryID; UpdateStorageHistory edits its row.
    TDbTable& StorageHistory() { return *FStorageHistory; }

private:
    struct TStorage
    {
        int32_t CropTypeID = 0;
        int32_t CapacityUnitID = 0;
        int32_t StorageTypeID = 0;
        double CurrentTotal = 0;
        double TotalCapacity = 0;
    };
    struct TCropType
    {
        int32_t HarvestingUnitID = 0;
        QString Name;
    };
    bool FindStorage(int32_t aStorageID, TStorage& aStorage);
    bool FindCropType(int32_t aCropTypeID, TCropType& aCropType);
    bool FindHistory(int32_t aStorageHistoryID);
    void SetStorageTotal(int32_t aStorageID, double aTotal);
    double Converted(double aQuantity, int32_t aFromUnitID, int32_t aToUnitID);
    uint8_t StartStorage(int32_t aStorageID, int32_t aCropTypeID, int32_t aStorageHistoryID,
                         const QDateTime& aDate, const QString& aNotes);
    uint8_t DeleteItem(int32_t aStorageHistoryID, int32_t& aStorageID);
    void AnnounceChange(int32_t aStorageID);

    TDbDatabase& FDb;
    std::shared_ptr<IProduceStorageEvents> fCropInv;
    std::unique_ptr<TMeasurementUnits> fMeasUnits;
    std::unique_ptr<TDbTable> FStorageHistory;
    std::unique_ptr<TNewSignalClient> FSignals;
};
