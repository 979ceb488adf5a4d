#pragma once

// The one object through which the system uses the inventory: it owns the data module and its
// event table, answers unit costs and batch facts, adds the rules of the Empty flag and of bad
// batches, and writes usage costs back.

#include "inventory/engine/CropInventoryBatchP.h"
#include "inventory/engine/CropInventoryD.h"

#include <memory>

class TCropInventory
{
public:
    // Without a database, the open dataset's; without a progress, the runs show nothing.
    explicit TCropInventory(TDbDatabase* aDB = nullptr,
                            std::shared_ptr<IInventoryProgress> aProgress = nullptr);
    ~TCropInventory();
    TCropInventory(const TCropInventory&) = delete;
    TCropInventory& operator=(const TCropInventory&) = delete;

    bool ShowEmptyBatches() const { return fShowEmptyBatches; }
    void SetShowEmptyBatches(bool aValue) { fShowEmptyBatches = aValue; }
    TInventoryEventTable& InventoryTable() { return fInventoryData->mtblInventory(); }
    TdmCropInventory& InventoryData() { return *fInventoryData; }

    void LoadInternalTable(int32_t aProductID);
    void LoadInternalTable_AllRecords();
    void LoadPassedInTable(int32_t aProductID, TInventoryEventTable& aInventoryMemTable);
    void LoadPassedInTable_AllRecords(TInventoryEventTable& aInventoryMemTable);
    void RemoveProductFromMemTable(int32_t aProductID, TInventoryEventTable* aMtInv = nullptr);

    // aAsAtDate 0 is the latest date; aExceptUsageID −1 reads the stored averages, any other
    // value recomputes the batch without that usage.
    double GetCostPerUnit(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                          TDateTime aExpiryDate, TDateTime aAsAtDate, int32_t aExceptUsageID,
                          TInventoryUsageType aExceptUsageType);

    bool UpdateDatabaseUsageCosts(TInventoryEventTable& aMtInv, bool aUpdate,
                                  const TOnProgress& aOnProgress);
    bool UpdateDatabaseUsageCosts(TInventoryEventTable& aMtInv, int32_t aProductID,
                                  const QString& aBatchNumber, TDateTime aFromDate, bool aUpdate,
                                  const TOnProgress& aOnProgress);

    // Batches. A batch that is returned belongs to the caller.
    void InsertInventoryBatch(TInventoryBatch& aBatch);
    void UpdateInventoryBatch(TInventoryBatch& aBatch);
    void DeleteStorageBatch(const TInventoryBatch& aBatch);
    void DeleteStorageBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                            TDateTime aExpiryDate);
    std::unique_ptr<TInventoryBatch> GetInventoryBatch(int32_t aStorageID, int32_t aProductID,
                                                       const QString& aBatchNumber,
                                                       TDateTime aExpiryDate);
    std::unique_ptr<TInventoryBatch> GetNormalInventoryBatch(int32_t aStorageID, int32_t aProductID,
                                                             const QString& aBatchNumber);
    bool InventoryBatchExists(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                              TDateTime aExpiryDate);
    // Moves aBadQuantity of the batch into its bad twin of the day; on failure the source
    // quantity is put back and the error raised again.
    bool CreateBadInventoyBatch(TInventoryBatch& aSourceBatch, TDateTime aBadDate,
                                TInventoryBatchExpiryStatus aBadStatus, double aBadQuantity);

    void IterateInventoryBatchRecords(int32_t aStorageID, int32_t aProductID,
                                      const QString& aBatchNumber,
                                      const TOnIterateBatchRecord& aCallback);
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

    // Produce-storage events.
    double GetProduceStorageQuantityAtDate(int32_t aStorageID, TDateTime aAtDate);
    bool IsProduceStorageClosedAfterDate(int32_t aStorageID, TDateTime aDate);
    bool IsStorageEventOnOrAfterDate(int32_t aStorageID, int32_t aEventID, TDateTime aDate);
    bool ProduceStorageHasBeenOpenedSinceDate(int32_t aStorageID, TDateTime aSince);
    bool StorageHasEventsSinceDate(int32_t aStorageID, TDateTime aSince);
    bool ProduceStorageQuantityNeedsUpdating(int32_t aStorageID, bool aIsEdit, TDateTime aEventDate,
                                             TDateTime aPrevEventDate, double& aNewStorageQty);

private:
    std::unique_ptr<TdmCropInventory> fInventoryData;
    bool fShowEmptyBatches = false;
};
