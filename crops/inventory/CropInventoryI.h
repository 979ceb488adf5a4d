#pragma once

// What the crop records call of crop inventory and produce: the usage model of the inventory an
// event takes, the water storage module and the level-to-volume curve of a water storage.
// Crop inventory registers the implementations in the service container; a crop caller checks
// that one is registered before it offers what needs it.

#include "crops/model/CropTypesX.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The inventory one crop event takes, by product, and what it costs.
class IInventoryUsage
{
public:
    virtual ~IInventoryUsage() = default;
    virtual void SetUsageCostIgnoreDetails(int32_t aHistoryID, TInventoryUsageType aUsageType) = 0;
    // The event's usage rows and the inventory records they draw on.
    virtual void LoadAll(int32_t aHistoryID) = 0;
    // A quantity above 0 was taken of the product (0: of any product).
    virtual bool IsUsageDialogUsed(int32_t aProductID) = 0;
    // Whether the product had usage rows in memory.
    virtual bool DeleteFromMemory(int32_t aProductID) = 0;
    virtual void DeleteAllFromMemory() = 0;
    // Writes the new, changed and removed rows; raises EBatchNotFoundException for a batch that
    // no longer exists.
    virtual void SaveToDisk(int32_t aHistoryID, const QDateTime& aEventDate) = 0;
    // Re-costs the batches used from that date.
    virtual void UpdateDatabaseUsageCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                          const QDateTime& aFromDate) = 0;
    virtual void UpdateProductCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                    bool aIsNew) = 0;
    virtual void SetEventDate(const QDateTime& aDate) = 0;
    virtual void SetProductID(int32_t aProductID) = 0;
    // x × Factor(source) ÷ Factor(target) when both factors are above 0.
    virtual double GetQtyTakenInTargetUnit(int32_t aProductID, int32_t aSourceUnitID,
                                           int32_t aTargetUnitID) = 0;
    // The quantity-weighted cost per unit of the rows with a quantity taken, in the target unit.
    virtual double GetTotalCostPerUnit(int32_t aSourceUnitID, int32_t aTargetUnitID) = 0;
    // The usage rows' filter, which callers may set.
    virtual void SetUsageFilter(const QString& aFilter, bool aFiltered) = 0;
};

class IInventoryUsageFactory
{
public:
    virtual ~IInventoryUsageFactory() = default;
    virtual std::unique_ptr<IInventoryUsage> CreateUsageClass(TInventoryUsageType aUsageType) = 0;
};

// The results of a status-returning storage event.
namespace WaterStorageStatus {
constexpr int32_t Success = 0;
constexpr int32_t NotFound = 3;
constexpr int32_t CapacityRefused = 4;
} // namespace WaterStorageStatus

// Water taken out of a storage by an irrigation, and the storage's totals kept with it.
class IWaterStorage
{
public:
    virtual ~IWaterStorage() = default;
    // A new output event (aStorageHistoryID 0) or the given one updated; a WaterStorageStatus.
    virtual int32_t DoOutput(int32_t aStorageHistoryID, int32_t aStorageID, int32_t aWaterLicenceID,
                             int32_t aActivityHistoryID, bool aPromptOnCapacityError,
                             const QString& aNotes, double aLabourCost, double aMachineryCost,
                             double aWaterCost, double aOutputQuantity, const QDateTime& aDate) = 0;
    virtual int32_t DeleteWaterStorageEvent(int32_t aStorageHistoryID, bool aPromptOnCapacityError,
                                            bool aDeleteMachineryAndLabour) = 0;
    // 0 when the activity has no storage history row.
    virtual int32_t GetStorageHistoryForActivity(int32_t aActivityHistoryID) = 0;
};

class IWaterStorageFactory
{
public:
    virtual ~IWaterStorageFactory() = default;
    // One module per irrigation form, freed with it.
    virtual std::unique_ptr<IWaterStorage> CreateWaterStorage() = 0;
};

struct TCurvePoint
{
    float X = 0;
    float Y = 0;
};

// The curve through a water storage's level and volume points.
class ILevelVolumeCurve
{
public:
    virtual ~ILevelVolumeCurve() = default;
    virtual void AddPoint(const TCurvePoint& aPoint) = 0;
    // The curve passes through its points.
    virtual void SetInterpolated(bool aInterpolated) = 0;
    // The curve's resolution.
    virtual void SetFragments(int32_t aFragments) = 0;
    // Whether the curve reaches aY; aHits gets every point where it does.
    virtual bool KnownY(float aY, std::vector<TCurvePoint>& aHits) = 0;
};

class ILevelVolumeCurveFactory
{
public:
    virtual ~ILevelVolumeCurveFactory() = default;
    virtual std::unique_ptr<ILevelVolumeCurve> CreateCurve() = 0;
};
