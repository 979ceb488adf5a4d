#pragma once

// Crop inventories for the tests and the benchmark: the inventory, storage, activity and
// treatment tables of the dictionary, writers of products, storages, batches, purchases,
// transfers, adjustments and usages by crop activities, storages and livestock events, and a
// generated inventory of the given size.

#include "core/base/MvDateTime.h"
#include "platform/db/QvDb.h"
#include "testing/rows/RowBatch.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <map>
#include <vector>

namespace QvTest {

// Product, Strg, MeasUnit, AdjTy, StrBa, StrBaH, StrgH, Purchases, PurchaseH, AH, ProdH and
// ApplyProduct, as the schema has them.
void CreateInventoryTables(TDbDatabase& aDb);

class TInventoryWriter
{
public:
    explicit TInventoryWriter(TDbDatabase& aDb);
    ~TInventoryWriter();
    TInventoryWriter(const TInventoryWriter&) = delete;
    TInventoryWriter& operator=(const TInventoryWriter&) = delete;

    void AddProduct(int32_t aProductID, const QString& aName, int32_t aProductTypeID = 1);
    // aStorageTypeID: 1 input storage, 2 produce storage.
    void AddStorage(int32_t aStorageID, const QString& aName, int32_t aStorageTypeID = 1);
    void AddBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                  TDateTime aExpiryDate = 0, double aQuantity = 0, int32_t aExpiryStatus = 0,
                  bool aEmpty = false, int32_t aUnitID = 1);
    // A purchase of the batch allocated to storages (StorageID, quantity).
    void AddPurchase(int32_t aPurchaseID, int32_t aProductID, const QString& aBatchNumber,
                     TDateTime aDate, double aUnitPrice,
                     const std::vector<std::pair<int32_t, double>>& aAllocations,
                     TDateTime aExpiryDate = 0);
    // Both rows of a transfer: out of aFrom (ids aOutID) and into aTo (aInID), each naming the
    // other storage.
    void AddTransfer(int32_t aOutID, int32_t aInID, TDateTime aDate, int32_t aFrom, int32_t aTo,
                     int32_t aProductID, const QString& aBatchNumber, double aQuantity);
    // A StrgH row of any type (adjustments: type 3 with a reason, produce events 1 to 7).
    void AddStorageEvent(int32_t aStorageHistoryID, TDateTime aDate, int32_t aStorageID,
                         int32_t aEventTypeID, double aQuantity, int32_t aProductID = 0,
                         const QString& aBatchNumber = QString(), TDateTime aExpiryDate = 0,
                         const QVariant& aAdjustmentTypeID = 0,
                         const QString& aDescription = QString());
    // A usage of the batch: exactly one of the three ids is set by the kind (1 activity,
    // 2 storage event, 3 livestock event).
    void AddUsage(int aKind, int32_t aUsageID, TDateTime aDate, int32_t aStorageID,
                  int32_t aProductID, const QString& aBatchNumber, double aQuantity,
                  TDateTime aExpiryDate = 0, double aCostPerUnit = 0);
    // A spraying of the area, with its machinery cost.
    void AddActivity(int32_t aActivityHistoryID, double aArea, double aMachineryCost = 0);
    void AddProductRow(int32_t aActivityHistoryID, int32_t aProductID, double aTotalQuantity);
    void AddTreatment(int32_t aEventID, int32_t aAnimalID, int32_t aProductID, int32_t aQty,
                      double aOtherCost = 0);
    // Writes what is still held back (the writer batches its rows).
    void Flush();

private:
    QVariant Date(TDateTime aDate) const;

    TDbDatabase& FDb;
    std::vector<TRowBatch> FBatches;
};

// A batch moved back and forth between two storages: aCount transfers of aQuantity on
// successive days from aFirstDay, the first from aFrom to aTo, the next back, and so on; their
// StrgH rows are numbered from aFirstID, two to a transfer.
void AddAlternatingTransfers(TInventoryWriter& aWriter, int32_t aFrom, int32_t aTo,
                             int32_t aProductID, const QString& aBatchNumber, TDateTime aFirstDay,
                             int aCount, double aQuantity, int32_t aFirstID);

struct TInventoryShape
{
    int32_t Products = 300;
    int32_t Storages = 20;
    int32_t Events = 100000;
    // The transfers of one more product's batch between the first two storages, to and fro.
    int32_t AlternatingTransfers = 200;
    uint32_t Seed = 48;
};

// The inventory in one transaction: purchases into batches spread over the storages, then
// transfers between storages, adjustments and usages by activities, storage events and
// livestock events, dated over three years; and one batch bought into two storages and moved
// back and forth between them.
void GenerateInventory(TDbDatabase& aDb, const TInventoryShape& aShape);

} // namespace QvTest
