/*
 * Fills the inventory tables for tests, either row by row through TInventoryWriter or in bulk
 * through GenerateInventory. The Add methods put their rows into the batch of the table concerned,
 * found by its TTable value, and Flush writes what is still held back. A test therefore has to
 * flush before it reads. The destructor flushes too, but hides any error. The generator uses the
 * same writer, draws from one seeded random sequence and keeps its own id counters.
 */
#include "testing/inventory/InventoryHistory.h"

#include "database/schema/dictionary/QvDataDictionary.h"

#include <random>

namespace QvTest {

namespace {

// These are indexes into FBatches and also the order in which Flush writes, with products and
// storages ahead of the rows that name them.
enum TTable {
    Products,
    Storages,
    Batches,
    Purchases,
    Allocations,
    StorageEvents,
    Usages,
    Activities,
    ProductRows,
    Treatments,
    TableCount
};

} // namespace

void CreateInventoryTables(TDbDatabase& aDb)
{
    // MeasUnit and AdjTy get no rows from the writer, so a test that needs units or adjustment
    // reasons adds them itself.
    for (const char* table : {"Product", "Strg", "MeasUnit", "AdjTy", "StrBa", "StrBaH", "StrgH",
                              "Purchases", "PurchaseH", "AH", "ProdH", "ApplyProduct"})
        aDb.CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
}

TInventoryWriter::TInventoryWriter(TDbDatabase& aDb)
    : FDb(aDb)
{
    const auto columns = [](std::initializer_list<const char*> aNames) {
        QStringList names;
        for (const char* name : aNames)
            names << QLatin1String(name);
        return names;
    };
    // Batches have to be added in the order of TTable, or rows would go to the wrong table; the
    // assertion checks this in debug builds. Values carry no names, so a column added below needs
    // its value at the same place in the matching Add method.
    const auto batch = [this, &aDb](TTable aTable, const char* aName, const QStringList& aColumns) {
        FBatches.emplace_back(aDb, QLatin1String(aName), aColumns);
        Q_ASSERT(FBatches.size() == std::size_t(aTable) + 1);
    };
    batch(Products, "Product", columns({"ProductID", "ProductName", "ProductTypeID"}));
    batch(Storages, "Strg", columns({"StorageID", "StorageName", "StorageTypeID"}));
    batch(Batches, "StrBa",
          columns({"StorageID", "ProductID", "BatchNumber", "ExpiryDate", "Quantity",
                   "QuantityUnitID", "Empty", "ExpiryStatus"}));
    batch(Purchases, "Purchases",
          columns({"PurchaseID", "ProductID", "BatchNumber", "QuantityPurchased", "QuantityUnitID",
                   "Date", "UnitPrice", "ExpiryDate"}));
    batch(Allocations, "PurchaseH", columns({"PurchaseID", "StorageID", "Quantity"}));
    batch(StorageEvents, "StrgH",
          columns({"StorageHistoryID", "Date", "StorageID", "ProductID", "BatchNumber",
                   "ExpiryDate", "EventTypeID", "AdjustmentTypeID", "Quantity", "UnitID",
                   "ToStorageID", "UserDescription", "Cost"}));
    batch(Usages, "StrBaH",
          columns({"ActivityHistoryID", "StorageHistoryID", "EventID", "Date", "StorageID",
                   "ProductID", "BatchNumber", "ExpiryDate", "QuantityTaken", "CostPerUnit"}));
    batch(Activities, "AH",
          columns({"ActivityHistoryID", "ActivityTypeID", "ActivityArea", "MachineryCost",
                   "ProductCost", "ActivityCost", "ActivityCostPerHectare"}));
    batch(ProductRows, "ProdH",
          columns({"ActivityHistoryID", "ProductID", "TotalQuantityFloat", "ProductCost",
                   "CostPerUnit", "CostPerHectare"}));
    batch(Treatments, "ApplyProduct",
          columns({"EventID", "AnimalID", "ProductID", "Qty", "OtherCost", "ProductCost",
                   "TotalActivityCost"}));
}

TInventoryWriter::~TInventoryWriter()
{
    // An exception leaving a destructor would end the program. Call Flush directly to see a failed
    // write.
    try {
        Flush();
    } catch (...) {
        // A test that left rows held back has failed already.
    }
}

QVariant TInventoryWriter::Date(TDateTime aDate) const
{
    // Zero or less means no date and is passed on as a null QDateTime; expiry dates left at their
    // default of 0 take this path.
    return StoredDateTime(FDb, aDate > 0 ? aDate.ToDateTime() : QDateTime());
}

void TInventoryWriter::Flush()
{
    for (TRowBatch& batch : FBatches)
        batch.Write();
}

void TInventoryWriter::AddProduct(int32_t aProductID, const QString& aName, int32_t aProductTypeID)
{
    FBatches[Products].Add({aProductID, aName, aProductTypeID});
}

void TInventoryWriter::AddStorage(int32_t aStorageID, const QString& aName, int32_t aStorageTypeID)
{
    FBatches[Storages].Add({aStorageID, aName, aStorageTypeID});
}

void TInventoryWriter::AddBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNumber,
                                TDateTime aExpiryDate, double aQuantity, int32_t aExpiryStatus,
                                bool aEmpty, int32_t aUnitID)
{
    FBatches[Batches].Add({aStorageID, aProductID, aBatchNumber, Date(aExpiryDate), aQuantity,
                           aUnitID, aEmpty, aExpiryStatus});
}

void TInventoryWriter::AddPurchase(int32_t aPurchaseID, int32_t aProductID,
                                   const QString& aBatchNumber, TDateTime aDate, double aUnitPrice,
                                   const std::vector<std::pair<int32_t, double>>& aAllocations,
                                   TDateTime aExpiryDate)
{
    // The purchased quantity is the sum of the allocations, so the two tables agree: 300 and 200
    // give 500. Without allocations the purchase is still written, with quantity 0.
    double total = 0;
    for (const auto& [storage, quantity] : aAllocations) {
        FBatches[Allocations].Add({aPurchaseID, storage, quantity});
        total += quantity;
    }
    FBatches[Purchases].Add({aPurchaseID, aProductID, aBatchNumber, total, 1, Date(aDate),
                             aUnitPrice, Date(aExpiryDate)});
}

void TInventoryWriter::AddTransfer(int32_t aOutID, int32_t aInID, TDateTime aDate, int32_t aFrom,
                                   int32_t aTo, int32_t aProductID, const QString& aBatchNumber,
                                   double aQuantity)
{
    // Moving 25 from storage 1 to 2 writes -25 at 1 naming 2, then 25 at 2 naming 1, so the pair
    // sums to zero. The caller gives the quantity as a positive number.
    FBatches[StorageEvents].Add({aOutID, Date(aDate), aFrom, aProductID, aBatchNumber, Date(0), 2,
                                 0, -aQuantity, 1, aTo, QString(), 0});
    FBatches[StorageEvents].Add({aInID, Date(aDate), aTo, aProductID, aBatchNumber, Date(0), 2, 0,
                                 aQuantity, 1, aFrom, QString(), 0});
}

void TInventoryWriter::AddStorageEvent(int32_t aStorageHistoryID, TDateTime aDate,
                                       int32_t aStorageID, int32_t aEventTypeID, double aQuantity,
                                       int32_t aProductID, const QString& aBatchNumber,
                                       TDateTime aExpiryDate, const QVariant& aAdjustmentTypeID,
                                       const QString& aDescription)
{
    // The quantity keeps the caller's sign, negative for a loss. A product of 0 or less and a null
    // reason are written as a null integer, but a reason left out is written as 0.
    FBatches[StorageEvents].Add(
        {aStorageHistoryID, Date(aDate), aStorageID,
         aProductID > 0 ? QVariant(aProductID) : QVariant(QMetaType::fromType<int>()), aBatchNumber,
         Date(aExpiryDate), aEventTypeID,
         aAdjustmentTypeID.isNull() ? QVariant(QMetaType::fromType<int>()) : aAdjustmentTypeID,
         aQuantity, 1, QVariant(QMetaType::fromType<int>()), aDescription, 0});
}

void TInventoryWriter::AddUsage(int aKind, int32_t aUsageID, TDateTime aDate, int32_t aStorageID,
                                int32_t aProductID, const QString& aBatchNumber, double aQuantity,
                                TDateTime aExpiryDate, double aCostPerUnit)
{
    // Kind 3 with id 7 writes null, null, 7; a kind outside 1 to 3 leaves all three ids null. A
    // storage of 0 or less is written as null too.
    const QVariant none(QMetaType::fromType<int>());
    FBatches[Usages].Add({aKind == 1 ? QVariant(aUsageID) : none,
                          aKind == 2 ? QVariant(aUsageID) : none,
                          aKind == 3 ? QVariant(aUsageID) : none, Date(aDate),
                          aStorageID > 0 ? QVariant(aStorageID) : none, aProductID, aBatchNumber,
                          Date(aExpiryDate), aQuantity, aCostPerUnit});
}

void TInventoryWriter::AddActivity(int32_t aActivityHistoryID, double aArea, double aMachineryCost)
{
    constexpr int32_t Spraying = 20;
    // The product and activity costs are written as 0; only the area and the machinery cost carry
    // figures.
    FBatches[Activities].Add({aActivityHistoryID, Spraying, aArea, aMachineryCost, 0, 0, 0});
}

void TInventoryWriter::AddProductRow(int32_t aActivityHistoryID, int32_t aProductID,
                                     double aTotalQuantity)
{
    FBatches[ProductRows].Add({aActivityHistoryID, aProductID, aTotalQuantity, 0, 0, 0});
}

void TInventoryWriter::AddTreatment(int32_t aEventID, int32_t aAnimalID, int32_t aProductID,
                                    int32_t aQty, double aOtherCost)
{
    FBatches[Treatments].Add({aEventID, aAnimalID, aProductID, aQty, aOtherCost, 0, 0});
}

void AddAlternatingTransfers(TInventoryWriter& aWriter, int32_t aFrom, int32_t aTo,
                             int32_t aProductID, const QString& aBatchNumber, TDateTime aFirstDay,
                             int aCount, double aQuantity, int32_t aFirstID)
{
    for (int i = 0; i < aCount; ++i) {
        const bool back = i % 2 == 1;
        // With aFirstID 100 the first transfer takes ids 100 and 101, and the second takes 102 and
        // 103 in the other direction. An even aCount leaves both storages with the stock they
        // began with.
        aWriter.AddTransfer(aFirstID + 2 * i, aFirstID + 2 * i + 1, aFirstDay + i,
                            back ? aTo : aFrom, back ? aFrom : aTo, aProductID, aBatchNumber,
                            aQuantity);
    }
}

void GenerateInventory(TDbDatabase& aDb, const TInventoryShape& aShape)
{
    // Every draw comes from this one sequence, so adding, removing or moving a pick changes the
    // values after it.
    std::mt19937 random(aShape.Seed);
    // Gives 0 to aCount - 1; aCount must be at least 1.
    const auto pick = [&random](int aCount) {
        return static_cast<int>(std::uniform_int_distribution<int>(0, aCount - 1)(random));
    };
    aDb.StartTransaction();
    {
        // The inner block destroys the writer before Commit, so its last flush still falls inside
        // the transaction.
        TInventoryWriter writer(aDb);
        for (int32_t storage = 1; storage <= aShape.Storages; ++storage)
            writer.AddStorage(storage, QStringLiteral("Shed %1").arg(storage));
        // Each product has a few batches; each batch lies in a few storages.
        struct TBatchPlace
        {
            int32_t Product;
            QString Number;
            std::vector<int32_t> Storages;
        };
        std::vector<TBatchPlace> batches;
        for (int32_t product = 1; product <= aShape.Products; ++product) {
            writer.AddProduct(product, QStringLiteral("Product %1").arg(product));
            for (int b = 0; b < 4; ++b) {
                TBatchPlace place{product, QStringLiteral("B%1-%2").arg(product).arg(b), {}};
                for (int s = 0; s < 3; ++s) {
                    // With 20 storages, product 1 has its first batch in storages 2, 7 and 12 and
                    // its second in 9, 14 and 19. The modulo keeps ids within 1 to Storages, which
                    // must not be 0.
                    const int32_t storage = 1 + (product + b * 7 + s * 5) % aShape.Storages;
                    place.Storages.push_back(storage);
                    writer.AddBatch(storage, product, place.Number);
                }
                batches.push_back(std::move(place));
            }
        }
        const TDateTime start = TDateTime::EncodeDate(2021, 7, 1);
        int32_t purchaseID = 0;
        int32_t storageHistoryID = 0;
        int32_t activityID = 0;
        int32_t eventID = 0;
        // Every batch is bought first, so that every later event has stock to work on.
        for (const TBatchPlace& batch : batches) {
            writer.AddPurchase(++purchaseID, batch.Product, batch.Number, start, 2 + pick(40),
                               {{batch.Storages[0], 500.0 + pick(500)}});
        }
        // By default 300 products with 4 batches each take 1200 of the 100000 events and leave
        // 98800. With fewer events than batches this is negative and the loop does not run.
        const int remaining = aShape.Events - static_cast<int>(batches.size());
        for (int i = 0; i < remaining; ++i) {
            const TBatchPlace& batch =
                batches[static_cast<std::size_t>(pick(static_cast<int>(batches.size())))];
            // Dates rise with i over 1000 days from the day after start; with 98800 events one
            // step is about a quarter of an hour.
            const TDateTime date = start + 1 + i * (1000.0 / remaining);
            const int place = pick(3);
            const int32_t storage = batch.Storages[static_cast<std::size_t>(place)];
            // Of 20 equally likely values, 2 give a purchase, 3 a transfer, 1 an adjustment, 9 a
            // crop activity, 2 a usage by a storage event and 3 a treatment.
            const int kind = pick(20);
            if (kind < 2) {
                writer.AddPurchase(++purchaseID, batch.Product, batch.Number, date, 2 + pick(40),
                                   {{storage, 50.0 + pick(200)}});
            } else if (kind < 5) {
                // Steps one or two places on around the three, so it never lands on the same
                // place: from place 2 it reaches 0 or 1.
                const int32_t to =
                    batch.Storages[static_cast<std::size_t>((place + 1 + pick(2)) % 3)];
                // Two places can still be one storage: with 10 storages the first and third
                // coincide. The event is then dropped.
                if (to == storage)
                    continue;
                writer.AddTransfer(storageHistoryID + 1, storageHistoryID + 2, date, storage, to,
                                   batch.Product, batch.Number, 1.0 + pick(20));
                storageHistoryID += 2;
                // A transfer writes two StrgH rows and so counts as two events.
                ++i;
            } else if (kind < 6) {
                writer.AddStorageEvent(++storageHistoryID, date, storage, 3, -(1.0 + pick(5)),
                                       batch.Product, batch.Number, 0, 8, QStringLiteral("Spilt"));
            } else if (kind < 15) {
                ++activityID;
                writer.AddActivity(activityID, 10.0 + pick(50), pick(300));
                // The product row and the usage draw their quantities separately, so the two
                // differ for most activities.
                writer.AddProductRow(activityID, batch.Product, 5.0 + pick(20));
                writer.AddUsage(1, activityID, date, storage, batch.Product, batch.Number,
                                5.0 + pick(20));
            } else if (kind < 17) {
                // Stepping the counter gives each of these usages its own id, and the offset keeps
                // it apart from the StrgH ids while those stay below a million. No StrgH row is
                // written for it.
                ++storageHistoryID;
                writer.AddUsage(2, 1000000 + storageHistoryID, date, storage, batch.Product,
                                batch.Number, 1.0 + pick(10));
            } else {
                ++eventID;
                writer.AddTreatment(eventID, 1, batch.Product, 20 + pick(100), pick(3));
                writer.AddUsage(3, eventID, date, storage, batch.Product, batch.Number,
                                1.0 + pick(10));
            }
        }
        if (aShape.AlternatingTransfers > 0 && aShape.Storages >= 2) {
            // One past the generated products, so the id is free.
            const int32_t product = aShape.Products + 1;
            const QString batch = QStringLiteral("SHUTTLE");
            writer.AddProduct(product, QStringLiteral("Product %1").arg(product));
            writer.AddBatch(1, product, batch);
            writer.AddBatch(2, product, batch);
            writer.AddPurchase(++purchaseID, product, batch, start, 3, {{1, 400}});
            writer.AddPurchase(++purchaseID, product, batch, start, 5, {{2, 100}});
            // Storage 1 swings between 400 and 375 and storage 2 between 100 and 125, so neither
            // runs out however many transfers there are. The row ids carry on from the last one
            // used above.
            AddAlternatingTransfers(writer, 1, 2, product, batch, start + 1,
                                    aShape.AlternatingTransfers, 25, storageHistoryID + 1);
        }
        // Flushed here and not left to the destructor, so that a failed write throws before Commit
        // is reached.
        writer.Flush();
    }
    aDb.Commit();
}

} // namespace QvTest
