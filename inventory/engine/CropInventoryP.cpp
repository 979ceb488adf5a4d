/*
 * Passes inventory requests on to the data module and adds decisions of its own around some of
 * them. Loading fills an event table with costed rows, and the unit-cost question then reads the
 * object's own table, so a load has to come first. Batch writes go through one pair of insert and
 * update methods that derive the Empty flag from the quantity, and splitting off a bad quantity
 * builds on that pair inside a transaction. The produce-storage questions rest on one search for
 * the latest event of a type, from which the last method decides whether a stored quantity has to
 * be refreshed.
 */
#include "inventory/engine/CropInventoryP.h"

#include "database/access/MvStoredRoutineManager.h"
#include "platform/db/DbTransaction.h"

#include <QSqlRecord>
#include <cmath>

namespace {

// Quantities up to and including this size, of either sign, count as nothing left, so rounding
// residue from additions and subtractions does not keep a batch open.
constexpr double EmptyQuantity = 0.001;
// Date values count in days, so a second is 1/86400 of one; adding it to 12:00:00 gives 12:00:01.
constexpr double OneSecond = 1.0 / 86400.0;
// Event type ids handed to the storage event search; they have to match the ids stored with the
// events.
constexpr int ProduceAdjustment = 5;
constexpr int ProduceClose = 6;

} // namespace

// The default database is asked for only when aDB is null. The data module keeps the database by
// reference, so one passed in must outlive this object.
TCropInventory::TCropInventory(TDbDatabase* aDB, std::shared_ptr<IInventoryProgress> aProgress)
    : fInventoryData(std::make_unique<TdmCropInventory>(
          aDB ? *aDB : TMvStoredRoutineManager::DefaultDatabase(), std::move(aProgress)))
{}

TCropInventory::~TCropInventory() = default;

// Rows already in the table are not cleared here, so a caller that loads a product again has to
// empty the table beforehand.
void TCropInventory::LoadInternalTable(int32_t aProductID)
{
    fInventoryData->PopulateInventoryMemTable(aProductID);
}

void TCropInventory::LoadInternalTable_AllRecords()
{
    fInventoryData->PopulateInventoryMemTable(-1);
}

// Fills the caller's table and not the internal one, so GetCostPerUnit, which reads the internal
// table, does not see these events.
void TCropInventory::LoadPassedInTable(int32_t aProductID, TInventoryEventTable& aInventoryMemTable)
{
    fInventoryData->PopulateInventoryMemTable(aProductID, aInventoryMemTable);
}

void TCropInventory::LoadPassedInTable_AllRecords(TInventoryEventTable& aInventoryMemTable)
{
    fInventoryData->PopulateInventoryMemTable(-1, aInventoryMemTable);
}

void TCropInventory::RemoveProductFromMemTable(int32_t aProductID, TInventoryEventTable* aMtInv)
{
    fInventoryData->RemoveProductFromMemTable(aProductID, aMtInv);
}

double TCropInventory::GetCostPerUnit(int32_t aStorageID, int32_t aProductID,
                                      const QString& aBatchNumber, TDateTime aExpiryDate,
                                      TDateTime aAsAtDate, int32_t aExceptUsageID,
                                      TInventoryUsageType aExceptUsageType)
{
    // Zero would otherwise be a real date before any event of interest, so it is replaced by the
    // far end of the calendar and the whole history counts.
    const TDateTime asAt = aAsAtDate == 0 ? TDateTime(InventoryLatestDate) : aAsAtDate;
    // Without a usage to leave out, the averages stored by the load are enough and
    // aExceptUsageType plays no part. Leaving one out changes the averages after it, which is why
    // the other path recomputes. That path is not given the expiry date.
    if (aExceptUsageID == -1)
        return fInventoryData->GetCostPerUnit_V2(InventoryTable(), aStorageID, aProductID,
                                                 aBatchNumber, aExpiryDate, asAt);
    return fInventoryData->GetCostPerUnit(InventoryTable(), aStorageID, aProductID, aBatchNumber,
                                          asAt, aExceptUsageID, aExceptUsageType);
}

// Works on whichever table the caller hands in; the usage-cost updater passes InventoryTable()
// straight after loading all products.
bool TCropInventory::UpdateDatabaseUsageCosts(TInventoryEventTable& aMtInv, bool aUpdate,
                                              const TOnProgress& aOnProgress)
{
    return fInventoryData->UpdateDatabaseUsageCosts(aMtInv, aUpdate, aOnProgress);
}

bool TCropInventory::UpdateDatabaseUsageCosts(TInventoryEventTable& aMtInv, int32_t aProductID,
                                              const QString& aBatchNumber, TDateTime aFromDate,
                                              bool aUpdate, const TOnProgress& aOnProgress)
{
    return fInventoryData->UpdateDatabaseUsageCosts_V2(aMtInv, aProductID, aBatchNumber, aFromDate,
                                                       aUpdate, aOnProgress);
}

// A batch is empty exactly when it holds no quantity.
void TCropInventory::InsertInventoryBatch(TInventoryBatch& aBatch)
{
    // The caller's flag is overwritten before the row is written, so the object and the row agree.
    // A quantity of 0.0004 or -0.0004 gives an empty batch, while -2 does not, because the size is
    // tested and not the sign.
    aBatch.SetEmpty(std::abs(aBatch.Quantity()) <= EmptyQuantity);
    fInventoryData->InsertStorageBatch(aBatch.StorageID(), aBatch.ProductID(), aBatch.BatchNumber(),
                                       aBatch.ExpiryDate(), aBatch.ManufactureDate(),
                                       aBatch.Quantity(), aBatch.QuantityUnitID(), aBatch.Empty(),
                                       aBatch.ExpiryStatus());
}

void TCropInventory::UpdateInventoryBatch(TInventoryBatch& aBatch)
{
    // Recomputed on each update, so a batch that is refilled from 0 to 10 loses its Empty flag
    // without the caller doing anything.
    aBatch.SetEmpty(std::abs(aBatch.Quantity()) <= EmptyQuantity);
    fInventoryData->UpdateStorageBatch(aBatch.StorageID(), aBatch.ProductID(), aBatch.BatchNumber(),
                                       aBatch.ExpiryDate(), aBatch.ManufactureDate(),
                                       aBatch.Quantity(), aBatch.QuantityUnitID(), aBatch.Empty(),
                                       aBatch.ExpiryStatus());
}

// Only the four identifying values are taken from the batch; its quantity and status have no
// influence on the delete.
void TCropInventory::DeleteStorageBatch(const TInventoryBatch& aBatch)
{
    DeleteStorageBatch(aBatch.StorageID(), aBatch.ProductID(), aBatch.BatchNumber(),
                       aBatch.ExpiryDate());
}

void TCropInventory::DeleteStorageBatch(int32_t aStorageID, int32_t aProductID,
                                        const QString& aBatchNumber, TDateTime aExpiryDate)
{
    fInventoryData->DeleteStorageBatch(aStorageID, aProductID, aBatchNumber, aExpiryDate);
}

std::unique_ptr<TInventoryBatch> TCropInventory::GetInventoryBatch(int32_t aStorageID,
                                                                   int32_t aProductID,
                                                                   const QString& aBatchNumber,
                                                                   TDateTime aExpiryDate)
{
    // Stays null unless the callback is given a row, which is how the caller learns that there is
    // no such batch.
    std::unique_ptr<TInventoryBatch> batch;
    fInventoryData->GetStorageBatchRecord(aStorageID, aProductID, aBatchNumber, aExpiryDate,
                                          [&batch](const QSqlRecord& aRecord) {
                                              batch = std::make_unique<TInventoryBatch>(aRecord);
                                          });
    return batch;
}

std::unique_ptr<TInventoryBatch>
TCropInventory::GetNormalInventoryBatch(int32_t aStorageID, int32_t aProductID,
                                        const QString& aBatchNumber)
{
    std::unique_ptr<TInventoryBatch> batch;
    fInventoryData->IterateStorageBatchRecords(
        aStorageID, aProductID, aBatchNumber, [&batch](const QSqlRecord& aRecord) {
            // One batch number can have several rows in a storage, such as a normal one and its
            // bad twins with other expiry dates. Answering true moves on past a row that is not
            // normal.
            if (aRecord.value(QStringLiteral("ExpiryStatus")).toInt() != ibesNormal)
                return true;
            batch = std::make_unique<TInventoryBatch>(aRecord);
            // Stops the visit, so the first normal row wins and later rows cannot replace it.
            return false;
        });
    return batch;
}

bool TCropInventory::InventoryBatchExists(int32_t aStorageID, int32_t aProductID,
                                          const QString& aBatchNumber, TDateTime aExpiryDate)
{
    // Reads the full row and discards it, so a caller that needs the batch afterwards does better
    // to call GetInventoryBatch once and test for null.
    return GetInventoryBatch(aStorageID, aProductID, aBatchNumber, aExpiryDate) != nullptr;
}

bool TCropInventory::CreateBadInventoyBatch(TInventoryBatch& aSourceBatch, TDateTime aBadDate,
                                            TInventoryBatchExpiryStatus aBadStatus,
                                            double aBadQuantity)
{
    // The bad date serves as the twin's expiry date, so bad quantities of the same batch and day
    // gather in one row.
    std::unique_ptr<TInventoryBatch> twin = GetInventoryBatch(
        aSourceBatch.StorageID(), aSourceBatch.ProductID(), aSourceBatch.BatchNumber(), aBadDate);
    const bool found = twin != nullptr;
    if (found) {
        // An existing twin keeps its own status; aBadStatus applies only to a new one. With 5
        // already in the twin and 30 going bad, it becomes 35.
        twin->SetQuantity(twin->Quantity() + aBadQuantity);
    } else {
        // Copying the source carries over storage, product, batch number and the other values;
        // only the three set below differ.
        twin = std::make_unique<TInventoryBatch>(aSourceBatch);
        twin->SetExpiryDate(aBadDate);
        twin->SetExpiryStatus(aBadStatus);
        twin->SetQuantity(aBadQuantity);
    }
    // Lowered before the writes because the update takes both the quantity and the Empty flag from
    // the object. Moving 30 out of 100 leaves 70; moving all 100 leaves an empty batch.
    aSourceBatch.SetQuantity(aSourceBatch.Quantity() - aBadQuantity);
    try {
        // Both row writes share this transaction and the commit comes after the second, so the
        // quantity is not committed to the twin without being taken from the source.
        TDbTransaction transaction(fInventoryData->Database());
        if (found)
            UpdateInventoryBatch(*twin);
        else
            InsertInventoryBatch(*twin);
        UpdateInventoryBatch(aSourceBatch);
        transaction.Commit();
    } catch (...) {
        // The transaction object is already destroyed when this runs. The caller's batch goes from
        // 70 back to 100, and the error travels on, so failure shows as an exception and never as
        // a false result.
        aSourceBatch.SetQuantity(aSourceBatch.Quantity() + aBadQuantity);
        throw;
    }
    return true;
}

void TCropInventory::IterateInventoryBatchRecords(int32_t aStorageID, int32_t aProductID,
                                                  const QString& aBatchNumber,
                                                  const TOnIterateBatchRecord& aCallback)
{
    fInventoryData->IterateStorageBatchRecords(aStorageID, aProductID, aBatchNumber, aCallback);
}

bool TCropInventory::BatchHasEvents(int32_t aStorageID, int32_t aProductID,
                                    const QString& aBatchNumber, TDateTime aExpiryDate)
{
    return fInventoryData->BatchHasEvents(aStorageID, aProductID, aBatchNumber, aExpiryDate);
}

bool TCropInventory::BatchHasUsagesAfterDate(int32_t aProductID, const QString& aBatchNumber,
                                             TDateTime aDate, TInventoryUsageType aExcludeUsageType,
                                             int32_t aExcludeUsageID)
{
    return fInventoryData->BatchHasUsagesAfterDate(aProductID, aBatchNumber, aDate,
                                                   aExcludeUsageType, aExcludeUsageID);
}

bool TCropInventory::BatchHasPurchasesOrTransfersAfterDate(int32_t aProductID,
                                                           const QString& aBatchNumber,
                                                           TDateTime aDate)
{
    return fInventoryData->BatchHasPurchasesOrTransfersAfterDate(aProductID, aBatchNumber, aDate);
}

void TCropInventory::UpdateBatch_BatchNumber(int32_t aProductID, const QString& aOldBatchNumber,
                                             const QString& aNewBatchNumber)
{
    fInventoryData->UpdateBatch_BatchNumber(aProductID, aOldBatchNumber, aNewBatchNumber);
}

void TCropInventory::UpdateBatch_ExpiryDate(int32_t aProductID, const QString& aBatchNumber,
                                            TDateTime aOldExpiryDate, TDateTime aNewExpiryDate)
{
    fInventoryData->UpdateBatch_ExpiryDate(aProductID, aBatchNumber, aOldExpiryDate,
                                           aNewExpiryDate);
}

bool TCropInventory::PurchaseExistsWithDifferentExpiryDate(int32_t aProductID,
                                                           const QString& aBatchNumber,
                                                           TDateTime aExpiryDate,
                                                           TDateTime aIgnoreExpiryDate)
{
    return fInventoryData->PurchaseExistsWithDifferentExpiryDate(aProductID, aBatchNumber,
                                                                 aExpiryDate, aIgnoreExpiryDate);
}

bool TCropInventory::BadBatchExists(int32_t aProductID, const QString& aBatchNumber,
                                    TDateTime aExpiryDate)
{
    return fInventoryData->BadBatchExists(aProductID, aBatchNumber, aExpiryDate);
}

bool TCropInventory::InventoryAdjustmentExists(int32_t aProductID, const QString& aBatchNumber,
                                               TDateTime aExpiryDate,
                                               TInvAdjustmentType aAdjustmentType)
{
    return fInventoryData->InventoryAdjustmentExists(aProductID, aBatchNumber, aExpiryDate,
                                                     aAdjustmentType);
}

bool TCropInventory::PurchaseExistsForBatch(int32_t aStorageID, int32_t aProductID,
                                            const QString& aBatchNumber, TDateTime aExpiryDate,
                                            int32_t aExceptPurchaseID)
{
    return fInventoryData->PurchaseExistsForBatch(aStorageID, aProductID, aBatchNumber, aExpiryDate,
                                                  aExceptPurchaseID);
}

bool TCropInventory::OKToDeletePurchase(int32_t aProductID, const QString& aBatchNum)
{
    return fInventoryData->OKToDeletePurchase(aProductID, aBatchNum);
}

double TCropInventory::GetProduceStorageQuantityAtDate(int32_t aStorageID, TDateTime aAtDate)
{
    return fInventoryData->GetProduceStorageQuantityAtDate(aStorageID, aAtDate);
}

bool TCropInventory::IsProduceStorageClosedAfterDate(int32_t aStorageID, TDateTime aDate)
{
    // Despite the name, the search starts at aDate itself and not after it.
    return IsStorageEventOnOrAfterDate(aStorageID, ProduceClose, aDate);
}

bool TCropInventory::IsStorageEventOnOrAfterDate(int32_t aStorageID, int32_t aEventID,
                                                 TDateTime aDate)
{
    // The search demands places for the event's date and quantity; only whether it found an event
    // matters here.
    TDateTime date;
    double quantity = 0;
    return fInventoryData->GetLatestEventForInterval(aStorageID, aEventID, aDate,
                                                     InventoryLatestDate, date, quantity);
}

bool TCropInventory::ProduceStorageHasBeenOpenedSinceDate(int32_t aStorageID, TDateTime aSince)
{
    return fInventoryData->ProduceStorageHasBeenOpenedSinceDate(aStorageID, aSince);
}

bool TCropInventory::StorageHasEventsSinceDate(int32_t aStorageID, TDateTime aSince)
{
    return fInventoryData->StorageHasEventsSinceDate(aStorageID, aSince);
}

// Answers whether the storage's current quantity must be refreshed after an event is added or
// edited. aNewStorageQty is written only when the answer is true, so the caller must not rely on
// it otherwise.
bool TCropInventory::ProduceStorageQuantityNeedsUpdating(int32_t aStorageID, bool aIsEdit,
                                                         TDateTime aEventDate,
                                                         TDateTime aPrevEventDate,
                                                         double& aNewStorageQty)
{
    const bool closed = IsProduceStorageClosedAfterDate(aStorageID, aEventDate);
    const bool moved = aIsEdit && aEventDate != aPrevEventDate;
    // For an edit that changed the date, the close is looked for again from the old date. In other
    // cases the old position equals the new one and the first answer is reused.
    const bool openBefore =
        moved ? !IsProduceStorageClosedAfterDate(aStorageID, aPrevEventDate) : !closed;
    TDateTime checkDate;
    if (closed) {
        // A close follows both the new and the old position, so the event had no bearing on the
        // current quantity and still has none.
        if (!openBefore)
            return false;
        // Reached only when the event moved back across a close. With a close on day 10 and a move
        // from day 12 to day 8, the event used to count after the close, so adjustments are looked
        // for after day 12.
        checkDate = aPrevEventDate + OneSecond;
    } else {
        // An edit looks from the later of its two dates: a move from day 9 to day 5 or from day 5
        // to day 9 starts after day 9 either way. The extra second keeps an event at exactly that
        // moment out of the search.
        checkDate =
            (aIsEdit && aPrevEventDate > aEventDate ? aPrevEventDate : aEventDate) + OneSecond;
    }
    // A later adjustment makes a refresh unnecessary, whichever branch chose the date.
    const bool later = IsStorageEventOnOrAfterDate(aStorageID, ProduceAdjustment, checkDate);
    // The quantity is taken at the latest date and not at the event's own, so events that follow
    // it are included.
    if (!later)
        aNewStorageQty = GetProduceStorageQuantityAtDate(aStorageID, InventoryLatestDate);
    return !later;
}
