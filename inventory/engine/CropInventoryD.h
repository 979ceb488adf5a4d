#pragma once

// The inventory data module: gathers every inventory event of the dataset into the event table,
// values each batch at its moving weighted average in event order, answers and changes the
// batch rows, and writes the costs of the usages back into the records that used the products.
// Only the facade (CropInventoryP) uses it.

#include "core/base/MvDateTime.h"
#include "crops/model/CropTypesX.h"
#include "inventory/engine/CropInventoryTable.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IInventoryProgress;
class TInventoryWriteBack;
class TDbDatabase;
class TNewSignalClient;

// The latest date the engine knows: 9999-12-31 at 23:59:59.
inline constexpr double InventoryLatestDate = 2958465.99999;

// The loads' statements, in their order: purchases, adjustments, transfers and usages, each
// joined to its batch and product; with aOneProduct each takes the ProductID as its value.
QStringList InventoryLoadStatements(bool aOneProduct);

// One usage of the product write-back's list.
struct TInventoryUsageRec
{
    int32_t UsageID = 0;
    TInventoryUsageType UsageType = iutUndefined;
    int32_t ProductID = 0;
};
using TInventoryUsageArray = std::vector<TInventoryUsageRec>;

// The batch visits see the StrBa row's values; a visit answers false to stop.
using TOnIterateBatchRecord = std::function<bool(const QSqlRecord&)>;
using TOnGetBatchRecord = std::function<void(const QSqlRecord&)>;

class TdmCropInventory
{
public:
    using TLog = std::function<void(const QString&)>;

    // aProgress may be null: the runs then show nothing.
    TdmCropInventory(TDbDatabase& aDB, std::shared_ptr<IInventoryProgress> aProgress);
    ~TdmCropInventory();
    TdmCropInventory(const TdmCropInventory&) = delete;
    TdmCropInventory& operator=(const TdmCropInventory&) = delete;

    TDbDatabase& Database() const { return fDB; }
    TInventoryEventTable& mtblInventory() { return fInventory; }
    // Where the module's log lines go; the session log unless replaced.
    void SetLog(TLog aLog) { fLog = std::move(aLog); }

    // Appends the events of one product (−1: all) and costs them; a caller that reloads
    // empties the table first.
    void PopulateInventoryMemTable(int32_t aProductID);
    void PopulateInventoryMemTable(int32_t aProductID, TInventoryEventTable& aInventory);
    void RemoveProductFromMemTable(int32_t aProductID, TInventoryEventTable* aMtInv = nullptr);

    // The batch's average at the date, recomputed with the rows of one usage left out.
    double GetCostPerUnit(TInventoryEventTable& aMtInv, int32_t aStorageID, int32_t aProductID,
                          const QString& aBatchNumber, TDateTime aAsAtDate, int32_t aExceptUsageID,
                          TInventoryUsageType aExceptUsageType);
    // The stored average of the batch at the date; the expiry date is no part of the batch.
    double GetCostPerUnit_V2(const TInventoryEventTable& aMtInv, int32_t aStorageID,
                             int32_t aProductID, const QString& aBatchNumber, TDateTime aExpiryDate,
                             TDateTime aAsAtDate) const;

    // The batch rows.
    void IterateStorageBatchRecords(int32_t aStorageID, int32_t aProductID,
                                    const QString& aBatchNumber,
                                    const TOnIterateBatchRecord& aCallback);
    void GetStorageBatchRecord(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                               TDateTime aExpiryDate, const TOnGetBatchRecord& aCallback);
    void InsertStorageBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                            TDateTime aExpiryDate, TDateTime aManufactureDate, double aQuantity,
                            int32_t aQuantityUnitID, bool aEmpty,
                            TInventoryBatchExpiryStatus aExpiryStatus);
    void UpdateStorageBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                            TDateTime aExpiryDate, TDateTime aManufactureDate, double aQuantity,
                            int32_t aQuantityUnitID, bool aEmpty,
                            TInventoryBatchExpiryStatus aExpiryStatus);
    void DeleteStorageBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                            TDateTime aExpiryDate);

    // Questions about a batch and changes across the inventory tables.
    bool BatchHasEvents(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                        TDateTime aExpiryDate);
    bool BatchHasUsagesAfterDate(int32_t aProductID, const QString& aBatchNumber, TDateTime aDate,
                                 TInventoryUsageType aExcludeUsageType, int32_t aExcludeUsageID);
    bool BatchHasPurchasesOrTransfersAfterDate(int32_t aProductID, const QString& aBatchNumber,
                                               TDateTime aDate);
    void UpdateBatch_BatchNumber(int32_t aProductID, const QString& aOldBatchNumber,
                                 const QString& aNewBatchNumber);
    void UpdateBatch_ExpiryDate(int32_t aProductID, const QString& aBatchNumber,
                                TDateTime aOldExpiryDate, TDateTime aNewExpiryDate);
    bool PurchaseExistsWithDifferentExpiryDate(int32_t aProductID, const QString& aBatchNumber,
                                               TDateTime aExpiryDate, TDateTime aIgnoreExpiryDate);
    bool BadBatchExists(int32_t aProductID, const QString& aBatchNumber, TDateTime aExpiryDate);
    bool InventoryAdjustmentExists(int32_t aProductID, const QString& aBatchNumber,
                                   TDateTime aExpiryDate, TInvAdjustmentType aAdjustmentType);
    bool PurchaseExistsForBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                                TDateTime aExpiryDate, int32_t aExceptPurchaseID);
    bool OKToDeletePurchase(int32_t aProductID, const QString& aBatchNum);

    // The write-back of every usage, and of one product's batch from a date.
    bool UpdateDatabaseUsageCosts(TInventoryEventTable& aMtInv, bool aUpdate,
                                  const TOnProgress& aOnProgress);
    bool UpdateDatabaseUsageCosts_V2(TInventoryEventTable& aMtInv, int32_t aProductID,
                                     const QString& aBatchNumber, TDateTime aFromDate, bool aUpdate,
                                     const TOnProgress& aOnProgress);

    // Produce-storage events.
    double GetProduceStorageQuantityAtDate(int32_t aStorageID, TDateTime aAtDate);
    bool GetLatestEventForInterval(int32_t aStorageID, int32_t aEventTypeID, TDateTime aFromDate,
                                   TDateTime aToDate, TDateTime& aEventDate, double& aQuantity);
    bool ProduceStorageHasBeenOpenedSinceDate(int32_t aStorageID, TDateTime aSince);
    bool StorageHasEventsSinceDate(int32_t aStorageID, TDateTime aSince);

    void Log(const QString& aText) const;

private:
    bool RunUpdatePass(TInventoryEventTable& aMtInv, const TInventoryUsageArray& aUsages,
                       bool aUpdate, const TOnProgress& aOnProgress);
    bool UpdateDatabaseUsageCosts_Internal_V2(TInventoryEventTable& aMtInv,
                                              const TInventoryUsageArray& aUsages,
                                              TInventoryWriteBack& aWriter,
                                              TInventoryWriteBack& aChecker);
    void Announce(int32_t aProductID);

    void LoadEvents(int32_t aProductID, TInventoryEventTable& aInventory);
    void CalculateUnitCostsForAllBatches(TInventoryEventTable& aInventory);
    // The batch's average at the date, the rows of one usage left out.
    double CalculateUnitCostsForStorageBatch(TInventoryEventTable& aInventory, int32_t aStorageID,
                                             int32_t aProductID, const QString& aBatchNumber,
                                             TDateTime aDateLimit, TInventoryUsageType aExceptType,
                                             int32_t aExceptID);

    // Folds every StrBa row of the product and number (and expiry date, when given) into the row
    // of its storage that holds the new number and expiry date (each row's own when none is
    // given), where there is one: a batch-wide change leaves no storage holding a batch twice.
    void MergeBatchRows(int32_t aProductID, const QString& aFromNumber,
                        std::optional<TDateTime> aFromExpiry, const QString& aToNumber,
                        std::optional<TDateTime> aToExpiry);

    bool Exists(const QString& aSql, const QVariantList& aValues);
    int Count(const QString& aSql, const QVariantList& aValues);

    TDbDatabase& fDB;
    std::shared_ptr<IInventoryProgress> fProgress;
    std::unique_ptr<TNewSignalClient> fSignals;
    TInventoryEventTable fInventory;
    TLog fLog;
};
