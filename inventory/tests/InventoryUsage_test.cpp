/*
 * Follows product usage from typing a quantity taken to the batches, usage rows and costs in the
 * database. A first test works on the in-memory usage table alone; the others write batches,
 * purchases and earlier usages through the fixture, open a usage for one activity, edit its rows
 * and read the tables back. A typical path is Usage, Load for a product, Take on a batch,
 * SaveToMemory and then SaveToDisk. Test data is buffered by the writer, so it has to be flushed
 * before direct SQL or a usage can see it.
 */
#include "core/signals/mvSignalClient.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "database/sql/MvSets.h"
#include "inventory/engine/CropInventoryBatchP.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "inventory/usage/CropInventoryUsageP.h"
#include "testing/QvTest.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Batch numbers are data: quotes in them reach the engine as values, never as SQL text.
const QString Quoted = QStringLiteral("O'Neil \"7\"");

// SetUp writes the first four as measurement units. The smaller unit of each pair has factor
// 0.001, so 50 millilitres are 0.05 litres; litres and kilograms are of different types and do not
// convert into each other.
constexpr int32_t Litre = 1;
constexpr int32_t Millilitre = 2;
constexpr int32_t Kilogram = 3;
constexpr int32_t Gram = 4;
// No unit row is written for this ID, so lookups with it show what happens without a factor.
constexpr int32_t Unknown = 99;

} // namespace

TEST(InventoryUsageTable, FiltersByTextAndTheStateGuardPutsFilterOrderAndHandlersBack)
{
    TInventoryUsageTable table;
    // The quantities cover null, zero and positive values, because the filters below have to treat
    // null and 0 as different.
    for (const auto& [product, batch, taken] :
         std::vector<std::tuple<int, const char*, std::optional<double>>>{
             {1, "C", 2.0}, {1, "A", std::nullopt}, {2, "B", 0.0}, {2, "D", 5.0}})
        table.AllRows().push_back({batch, 0, 0, taken, false, 0, {}, 0, 0, product, 1});
    // View gives positions in AllRows after filter and order are applied, so the joined names show
    // both at once.
    const auto batches = [&] {
        QStringList names;
        for (const std::size_t n : table.View())
            names << table.AllRows()[n].BatchNumber;
        return names.join(u',');
    };
    // The third filter drops A for its null and B for its 0; the fourth finds A alone, so 0 does
    // not count as null. An empty filter lets all four rows through even while filtering is on.
    const struct
    {
        const char* Filter;
        const char* Batches;
    } cases[] = {{"[ProductID]=1", "C,A"},
                 {"ProductID<>1", "B,D"},
                 {"([QuantityTaken]<>null) and ([QuantityTaken]<>0)", "C,D"},
                 {"[QuantityTaken]=null", "A"},
                 {"", "C,A,B,D"}};
    table.SetFiltered(true);
    for (const auto& c : cases) {
        table.SetFilter(QString::fromLatin1(c.Filter));
        EXPECT_EQ(batches(), c.Batches) << c.Filter;
    }
    // A filter on a field the table cannot filter by is refused with an exception instead of
    // matching nothing.
    EXPECT_THROW(table.SetFilter(QStringLiteral("ProductName='x'")), EMvException);

    table.SetFilter(QStringLiteral("[ProductID]=2"));
    int posts = 0;
    table.Handlers().BeforePost = [&] { ++posts; };
    {
        // The guard remembers the table's state at this point and puts it back when the block
        // ends. The extra braces are what make that happen before the checks that follow.
        TUsageTableState state(table);
        table.SetFiltered(false);
        table.SetIndexName(QStringLiteral("idxBatchNum"));
        table.Handlers() = {};
        EXPECT_EQ(batches(), "A,B,C,D");
    }
    EXPECT_EQ(table.Filter(), "[ProductID]=2");
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(batches(), "B,D");
    // Posting a change is the way to see that the handler is back: it was emptied inside the
    // block, so without the restore the count would stay 0.
    ASSERT_TRUE(table.First());
    table.SetField(TUsageField::Quantity, 3);
    table.Post();
    EXPECT_EQ(posts, 1);
}

// Fixture for usages of a product by activity 7 or 8. It adds units and two more tables to the
// inventory set-up, and its helpers open a usage, edit a row and read the results.
class InventoryUsageTest : public InventoryTest
{
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* table : {"ProductFeedmix", "CropTypes"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        for (const auto& [id, type, abbrev, factor] :
             std::vector<std::tuple<int, int, const char*, double>>{{Litre, 1, "L", 1},
                                                                    {Millilitre, 1, "mL", 0.001},
                                                                    {Kilogram, 2, "kg", 1},
                                                                    {Gram, 2, "g", 0.001}})
            fDb->Execute(
                "INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Measurement Type "
                "ID\", \"Abbrev\", \"Description\", \"Metric Or Imperial\", \"Factor\") VALUES "
                "(?, ?, ?, ?, ?, ?)",
                {id, type, QString::fromLatin1(abbrev), QString::fromLatin1(abbrev), 1, factor});
        Data().AddActivity(7, 10);
        Data().AddActivity(8, 10);
        // The UPDATE goes straight to the database, so the buffered product has to be written
        // first or no row would match. Products that a test adds later do not get this purchase
        // unit.
        Data().Flush();
        fDb->Execute("UPDATE \"Product\" SET \"PurchaseUnitID\" = ?", {Litre});
    }

    // A batch bought in at the price, with aQuantity left in it.
    void Batch(int32_t aStorageID, const QString& aBatch, double aBought, double aQuantity,
               double aPrice = 2, TDateTime aExpiry = 0, int32_t aStatus = 0,
               int32_t aProductID = 1)
    {
        // The quantity left is written as given and not worked out from the purchase, so a test
        // that also adds usages has to choose it to fit. Up to 0.001 either way counts as empty.
        Data().AddBatch(aStorageID, aProductID, aBatch, aExpiry, aQuantity, aStatus,
                        std::fabs(aQuantity) <= 0.001);
        // The counter is raised for each purchase so that IDs stay distinct; tests that add a
        // purchase themselves use the same counter.
        Data().AddPurchase(++fPurchase, aProductID, aBatch, Day(1), aPrice, {{aStorageID, aBought}},
                           aExpiry);
    }

    std::unique_ptr<TInventoryUsage> Usage(int32_t aHistoryID = 7)
    {
        Data().Flush();
        auto usage = TInventoryUsage::CreateUsageClass(iutCropActivity, false, fDb.get());
        // The event date and the record to ignore are set before LoadAll, so that rows are priced
        // as of 1 June and without the activity's own saved usage counting in its price.
        usage->SetEventDate(Day(6));
        usage->SetUsageCostIgnoreDetails(aHistoryID, iutCropActivity);
        usage->LoadAll(aHistoryID);
        return usage;
    }

    // The product's row of the batch, current.
    static TInventoryUsageRow& Row(TInventoryUsage& aUsage, const QString& aBatch,
                                   int32_t aStorageID = 1)
    {
        TInventoryUsageTable& table = aUsage.Dataset();
        // Batch number alone is not enough, as one batch can lie in two storages. Locate also
        // makes the row current, which lets callers set fields on it directly afterwards.
        const bool found = table.Locate([&](const TInventoryUsageRow& aRow) {
            return aRow.BatchNumber == aBatch && aRow.StorageID == aStorageID;
        });
        EXPECT_TRUE(found) << aBatch.toStdString();
        return table.Current();
    }

    static void Take(TInventoryUsage& aUsage, const QString& aBatch, const QVariant& aQuantity)
    {
        Row(aUsage, aBatch);
        // Setting the field starts the edit, and Post ends it; both steps can run handlers that
        // correct the row or show a box.
        aUsage.Dataset().SetField(TUsageField::QuantityTaken, aQuantity);
        aUsage.Dataset().Post();
    }

    QStringList Batches()
    {
        return Rows("SELECT \"StorageID\", \"BatchNumber\", \"Quantity\", \"Empty\" FROM "
                    "\"StrBa\" ORDER BY \"StorageID\", \"BatchNumber\"");
    }

    QStringList Usages()
    {
        QSqlQuery q = fDb->Execute(
            "SELECT \"ActivityHistoryID\", \"StorageID\", \"BatchNumber\", \"QuantityTaken\", "
            "\"Quantity\", \"CostPerUnit\" FROM \"StrBaH\" ORDER BY \"ActivityHistoryID\", "
            "\"BatchNumber\"");
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            // Numbers are cut to eight significant digits, so that a remainder such as 10.0004 -
            // 10 reads as 0.0004 without floating point noise. Nulls stay visible as their own
            // word.
            for (int i = 0; i < 6; ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("null")
                           : i >= 3            ? QString::number(q.value(i).toDouble(), 'g', 8)
                                               : q.value(i).toString());
            rows << fields.join(u'|');
        }
        return rows;
    }

    int32_t fPurchase = 0;
};

TEST_P(InventoryUsageTest, TypingAQuantityKeepsTheBatchAvailableInStep)
{
    Batch(1, Quoted, 10, 4);
    Batch(1, "T", 10, 2);
    // This saved usage took 3 from T, whose 2 left are what remains after it. The limit for T is
    // therefore 5, while the other batch has only its 4.
    Data().AddUsage(1, 7, Day(3), 1, 1, "T", 3);
    TBoxAnswerer boxes;
    auto usage = Usage();
    usage->SetMainProductID(1);
    usage->SetProductID(1);
    usage->Load(1, 7, 5, Litre, Litre);
    // Both batches are listed, also the one this activity has not used yet.
    ASSERT_EQ(usage->Dataset().RecordCount(), 2);

    TNewSignalClient listener;
    listener.RegisterKey(QStringLiteral("cUFC"));
    QList<int32_t> changed;
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString&, const QString&,
                                   int32_t aField, const TObjectPtr&) { changed << aField; });
    Take(*usage, Quoted, 5);
    // One notice as the edit begins, one for the field.
    EXPECT_EQ(changed,
              QList<int32_t>({int32_t(TUsageField::None), int32_t(TUsageField::QuantityTaken)}));
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Quantity taken cannot exceed the quantity available");
    TInventoryUsageRow& row = Row(*usage, Quoted);
    // Typing 5 with 4 available is cut to 4 and not thrown away, and taking everything also ticks
    // Empty.
    EXPECT_EQ(row.QuantityTaken, 4);
    EXPECT_EQ(row.Quantity, 0);
    EXPECT_TRUE(row.Empty);

    // The row took 3 from a batch holding 2 now: 5 are there for it.
    const struct
    {
        double Taken;
        double Quantity;
        bool Empty;
    } retyped[] = {{5, 0, true}, {1, 4, false}, {2.5, 2.5, false}};
    // Each new quantity is counted from the 5 available and not from the previous entry: after 5,
    // typing 1 leaves 4, and 2.5 then leaves 2.5.
    for (const auto& c : retyped) {
        Take(*usage, "T", c.Taken);
        const TInventoryUsageRow& t = Row(*usage, "T");
        EXPECT_EQ(t.QuantityTaken, c.Taken);
        EXPECT_DOUBLE_EQ(t.Quantity, c.Quantity) << c.Taken;
        EXPECT_EQ(t.Empty, c.Empty) << c.Taken;
    }
    // Taking exactly what is there is allowed, so the 5 typed for T brought up no further box.
    EXPECT_EQ(boxes.Shown.size(), 1u);

    // Ticking Empty with 2.5 left and 2.5 taken takes all 5.
    Row(*usage, "T");
    usage->Dataset().SetField(TUsageField::Empty, true);
    usage->Dataset().Post();
    EXPECT_EQ(Row(*usage, "T").QuantityTaken, 5);
    EXPECT_EQ(Row(*usage, "T").Quantity, 0);
    // 4 from the first batch and 5 from T make 9. With 5 required, the excess is reported as -4
    // and is not cut off at 0.
    EXPECT_DOUBLE_EQ(usage->GetQtyTaken(1), 9);
    EXPECT_DOUBLE_EQ(usage->GetQtyStillRequired(1), -4);
}

TEST_P(InventoryUsageTest, ABadBatchAsksBeforeItIsUsed)
{
    Batch(1, "E", 10, 10, 2, Day(2), ibesExpired);
    Batch(1, "S", 10, 10, 2, 0, ibesSpoiled);
    auto usage = Usage();
    usage->SetProductID(1);
    usage->Load(1, 7, 5, Litre, Litre);
    TBoxAnswerer boxes;
    // Answers are used in the order of the questions: No for the expired batch, Yes for the
    // spoiled one.
    boxes.Answers = {"btnNo", "btnYes"};
    Take(*usage, "E", 3);
    // After No the quantity taken has no value at all, which is different from 0, and the 10 in
    // the batch are untouched.
    EXPECT_FALSE(Row(*usage, "E").QuantityTaken);
    EXPECT_EQ(Row(*usage, "E").Quantity, 10);
    Take(*usage, "S", 3);
    EXPECT_EQ(Row(*usage, "S").QuantityTaken, 3);
    EXPECT_EQ(Row(*usage, "S").Quantity, 7);
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Shown[0].Text, "This batch is marked Expired - continue and use?");
    EXPECT_EQ(boxes.Shown[1].Text, "This batch is marked Spoiled - continue and use?");
}

TEST_P(InventoryUsageTest, TheEventDateMarksExpiredRowsAndPricesAtTheBatchAverage)
{
    Batch(1, "A", 10, 20, 2, Day(4, 10));
    // A second purchase of the same batch raises its average: 10 at 2.00 and 10 at 4.00 give 3.00
    // from 1 March on.
    Data().AddPurchase(++fPurchase, 1, "A", Day(3), 4, {{1, 10}}, Day(4, 10));
    Batch(1, "S", 10, 10, 2, Day(4, 10), ibesSpoiled);
    auto usage = Usage();
    // Loading every event again replaces what was loaded.
    const std::size_t events = usage->DataModule().MainInventory().InventoryTable().RowCount();
    usage->DataModule().LoadInventoryRecords();
    EXPECT_EQ(usage->DataModule().MainInventory().InventoryTable().RowCount(), events);
    usage->Load(1, 7, 5, Litre, Litre);
    EXPECT_EQ(Row(*usage, "A").CostPerUnit, 3.0);
    // The usage is dated 1 June, past the expiry on 10 April.
    EXPECT_EQ(Row(*usage, "A").ExpiryStatus, ibesExpired);

    const struct
    {
        TDateTime Date;
        int32_t Status;
    } dates[] = {{Day(4, 10), ibesNormal}, {Day(4, 11), ibesExpired}, {Day(4, 9), ibesNormal}};
    // The batch is still good on its expiry day and expired from the day after. The last case goes
    // back in time to check that the mark is also taken off again.
    for (const auto& c : dates) {
        usage->SetEventDate(c.Date);
        EXPECT_EQ(Row(*usage, "A").ExpiryStatus, c.Status) << c.Date.Value();
        // Spoiled is a state of its own that the event date must not overwrite, although this
        // batch has the same expiry date.
        EXPECT_EQ(Row(*usage, "S").ExpiryStatus, ibesSpoiled);
    }
    // On 1 February only the January purchase has happened, so the average falls back to 2.00.
    usage->SetEventDate(Day(2));
    usage->UpdateProductCosts(7, iutCropActivity, true);
    EXPECT_EQ(Row(*usage, "A").CostPerUnit, 2.0);
    // A saved record reloads its rows, priced at the new date.
    usage->SetEventDate(Day(5));
    usage->UpdateProductCosts(7, iutCropActivity, false);
    EXPECT_EQ(Row(*usage, "A").CostPerUnit, 3.0);
}

// The shed's 10 at 2.00 and the barn's 10 at 4.00 trade 3 back and forth four times on one day:
// by hand the shed is left at 27.1006 for 10 and the barn at 32.8994 for 10, and a usage on a
// later day is priced there, whether the usage being edited is left out or none is.
TEST_P(InventoryUsageTest, ABatchTradedBetweenStoragesIsPricedAsTheCostingValuesIt)
{
    Data().AddStorage(3, QStringLiteral("Barn"));
    Batch(1, "A", 10, 10, 2);
    Batch(3, "A", 10, 10, 4);
    // Even rounds go from storage 1 to 3 and odd rounds back. Each transfer uses two IDs, 21 and
    // 22 up to 27 and 28, so none repeats.
    for (int i = 0; i < 4; ++i)
        Data().AddTransfer(21 + 2 * i, 22 + 2 * i, Day(2), i % 2 ? 3 : 1, i % 2 ? 1 : 3, 1, "A", 3);
    // 7 stands for the usage being edited and -1 for a record that does not exist.
    for (const int32_t historyID : {7, -1}) {
        SCOPED_TRACE(historyID);
        auto usage = Usage(historyID);
        usage->Load(1, 7, 5, Litre, Litre);
        // 27.1006 over 10 is rounded to four decimals, giving 2.7101. After the first exchange
        // alone the shed would stand at 24.6154, so the price depends on all four being followed
        // in order.
        EXPECT_EQ(Row(*usage, "A", 1).CostPerUnit, 2.7101);
        EXPECT_EQ(Row(*usage, "A", 3).CostPerUnit, 3.2899);
    }
}

TEST_P(InventoryUsageTest, SavingTakesFromTheBatchesAndDeletingGivesItBack)
{
    Batch(1, Quoted, 10, 10);
    // Taking 10 from 10.0004 leaves 0.0004, which is within the tolerance. The batch is then
    // stored as 0 and empty, while the usage row keeps the exact remainder.
    Batch(1, "F", 10, 10.0004);
    Batch(2, "G", 10, 10);
    auto usage = Usage();
    usage->SetProductID(1);
    usage->Load(1, 7, 14, Litre, Litre);
    Take(*usage, Quoted, 4);
    Take(*usage, "F", 10);
    // Product recorded as used without a storage: its typed cost is kept, no batch changes.
    // A row left blank goes when it is posted.
    usage->Dataset().Append();
    usage->Dataset().Post();
    // The three rows are the batches in stock; the blank one did not stay.
    EXPECT_EQ(usage->Dataset().RecordCount(), 3);
    usage->Dataset().Append();
    // A new row takes over the unit given to Load.
    EXPECT_EQ(usage->Dataset().Current().QuantityUnitID, Litre);
    usage->Dataset().SetField(TUsageField::BatchNumber, "Own");
    usage->Dataset().SetField(TUsageField::CostPerUnit, 1.23456);
    usage->Dataset().SetField(TUsageField::QuantityTaken, 2);
    usage->Dataset().Post();
    // The edited rows of the product are handed over in memory first, and SaveToDisk then writes
    // the whole record.
    usage->SaveToMemory(1);
    usage->SaveToDisk(7, Day(6));

    // The two kinds of engine return a boolean as different text, hence the choice by Remote.
    EXPECT_EQ(Batches(), QStringList({"1|F|0|" + QString(Remote() ? "true" : "1"),
                                      "1|O'Neil \"7\"|6|" + QString(Remote() ? "false" : "0"),
                                      "2|G|10|" + QString(Remote() ? "false" : "0")}));
    // What a usage leaves of its batch; below nothing for product not taken from a storage.
    EXPECT_EQ(Usages(), QStringList({"7|1|F|10|0.0004|null", "7|1|O'Neil \"7\"|4|6|null",
                                     "7|0|Own|2|-2|1.2346"}));

    // Memory is cleared and filled again from the database, so that the delete below works from
    // what was really saved.
    usage->DeleteAllFromMemory();
    usage->LoadAll(7);
    ASSERT_TRUE(usage->IsUsageDialogUsed(1));
    usage->DeleteFromDisk(7);
    // Batch F was stored as 0, so giving back the 10 taken makes it 10 and not 10.0004.
    EXPECT_EQ(Column("SELECT \"Quantity\" FROM \"StrBa\" ORDER BY \"StorageID\", "
                     "\"BatchNumber\""),
              "10,10,10");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrBaH\""), "0");
}

TEST_P(InventoryUsageTest, WritingOverASavedUsageTakesOnlyTheDifferenceAndKeepsItsCost)
{
    Batch(1, "A", 10, 7);
    Batch(1, "B", 10, 8);
    Data().AddUsage(1, 7, Day(3), 1, 1, "A", 3, 0, 2.5);
    Data().AddUsage(1, 7, Day(3), 1, 1, "B", 2, 0, 2.5);
    auto usage = Usage();
    usage->Load(1, 7, 5, Litre, Litre);
    Take(*usage, "A", 5);
    // A held 7 after the first 3 were taken. Writing 5 over them takes 2 more, which leaves 5;
    // taking the full 5 again would leave 2.
    usage->DataModule().SaveUsageToDatabase(7, iutCropActivity, Day(6));
    // The saved cost of 2.5 stays on both rows, although the batches were bought at 2.00.
    EXPECT_EQ(Usages(), QStringList({"7|1|A|5|10|2.5", "7|1|B|2|null|2.5"}));
    EXPECT_EQ(Column("SELECT \"Quantity\" FROM \"StrBa\" ORDER BY \"BatchNumber\""), "5,8");
}

TEST_P(InventoryUsageTest, ABatchThatIsGoneEndsTheSaveAndChangesNothing)
{
    Batch(1, "A", 10, 9);
    Batch(1, Quoted, 10, 10);
    Data().AddUsage(1, 7, Day(3), 1, 1, "A", 1);
    auto usage = Usage();
    usage->Load(1, 7, 5, Litre, Litre);
    Take(*usage, "A", 2);
    Take(*usage, Quoted, 3);
    usage->SaveToMemory(1);
    // The batch disappears after the usage was loaded and edited, so the save is the first step
    // that can notice it.
    fDb->Execute("DELETE FROM \"StrBa\" WHERE \"BatchNumber\" = ?", {Quoted});
    // The exception is caught by hand because its message is checked as well, with the quoted
    // batch number in it; getting past the save counts as a failure.
    try {
        usage->SaveToDisk(7, Day(6));
        ADD_FAILURE() << "saved";
    } catch (const EBatchNotFoundException& e) {
        EXPECT_EQ(e.Message(), "Batch no found: BatchStorageID=1, ProdcutID=1, BatchNum=" + Quoted);
    }
    // Batch A still exists and its change alone would have gone through, leaving 8. It stays at 9,
    // so the save is all or nothing.
    EXPECT_EQ(Column("SELECT \"Quantity\" FROM \"StrBa\""), "9");
    EXPECT_EQ(Column("SELECT \"QuantityTaken\" FROM \"StrBaH\""), "1");
}

TEST_P(InventoryUsageTest, ASaveWithoutChangesOnlyMovesTheDatesAndARemovedProductGivesItBack)
{
    Batch(1, "A", 10, 6);
    Data().AddUsage(1, 7, Day(3), 1, 1, "A", 4);
    auto usage = Usage();
    // Nothing was edited, so the batch must not be charged a second time: it stays at 6 while the
    // usage row moves to the new date.
    usage->SaveToDisk(7, Day(5, 2));
    QSqlQuery date = fDb->Execute("SELECT \"Date\" FROM \"StrBaH\"");
    ASSERT_TRUE(date.next());
    EXPECT_EQ(StoredDate(date.value(0)), Day(5, 2));
    EXPECT_EQ(Column("SELECT \"Quantity\" FROM \"StrBa\""), "6");

    // Removing the product only changes memory. The following save deletes the usage row and
    // returns its 4 to the batch, 6 + 4 = 10.
    EXPECT_TRUE(usage->DeleteFromMemory(1));
    usage->SaveToDisk(7, Day(5, 2));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrBaH\""), "0");
    EXPECT_EQ(Column("SELECT \"Quantity\" FROM \"StrBa\""), "10");
}

TEST_P(InventoryUsageTest, ARemovedProductLoadedAgainFromMemoryHasWhatItTookBack)
{
    Batch(1, "A", 10, 6);
    Data().AddUsage(1, 7, Day(3), 1, 1, "A", 4);
    auto usage = Usage();
    usage->DeleteFromMemory(1);
    usage->Load(1, 7, 5, Litre, Litre);
    const TInventoryUsageRow& row = Row(*usage, "A");
    // The 4 taken by the removed usage count as available again, although the database still has
    // the batch at 6.
    EXPECT_EQ(row.Quantity, 10);
    EXPECT_FALSE(row.QuantityTaken);
    usage->CancelAllChanges();
    EXPECT_EQ(usage->Dataset().AllRows().size(), 0u);
}

TEST_P(InventoryUsageTest, QuantitiesAndCostsConvertThroughTheUnitFactors)
{
    auto usage = Usage();
    usage->Load(1, 7, 50, Millilitre, Litre);
    EXPECT_DOUBLE_EQ(usage->QtyRequired(), 0.05);
    usage->Load(1, 7, 50, Unknown, Litre);
    EXPECT_DOUBLE_EQ(usage->QtyRequired(), 50);

    // This is a reference to the table's own rows, so each assignment below replaces the whole
    // dataset without going through handlers.
    std::vector<TInventoryUsageRow>& rows = usage->Dataset().AllRows();
    // With nothing taken there is no quantity to divide by, and the cost is 0.
    EXPECT_EQ(usage->GetTotalCostPerUnit(Litre, Litre), 0);
    EXPECT_FALSE(usage->IsUsageDialogUsed(0));
    const auto row = [](double aTaken, double aCost, int32_t aProduct = 1) {
        TInventoryUsageRow r;
        r.ProductID = aProduct;
        r.StorageID = 1;
        r.QuantityTaken = aTaken;
        r.SetCostPerUnit(aCost);
        return r;
    };
    rows = {row(2, 10)};
    // Quantity and cost per unit convert in opposite directions: 2 litres become 2000 millilitres,
    // and 10 per litre becomes 0.01 per millilitre. Their product stays at 20, which the third
    // check confirms.
    EXPECT_DOUBLE_EQ(usage->GetQtyTakenInTargetUnit(1, Litre, Millilitre), 2000);
    EXPECT_DOUBLE_EQ(usage->GetTotalCostPerUnit(Litre, Millilitre), 0.01);
    EXPECT_DOUBLE_EQ(usage->GetQtyTakenInTargetUnit(1, Litre, Millilitre) *
                         usage->GetTotalCostPerUnit(Litre, Millilitre),
                     20);
    // An unknown unit has no factor: the quantity stays, the cost per unit is 0.
    EXPECT_DOUBLE_EQ(usage->GetQtyTakenInTargetUnit(1, Litre, Unknown), 2);
    EXPECT_EQ(usage->GetTotalCostPerUnit(Unknown, Litre), 0);
    rows = {row(1, 10), row(3, 14), row(0, 99)};
    // The average is weighted by quantity: (1 × 10 + 3 × 14) / 4 = 13. The row with nothing taken
    // has no influence, however high its cost.
    EXPECT_DOUBLE_EQ(usage->GetTotalCostPerUnit(Litre, Litre), 13);
    EXPECT_TRUE(usage->IsUsageDialogUsed(1));
    EXPECT_EQ(usage->GetMeasUnitStr(Millilitre), "mL");
    EXPECT_EQ(usage->GetMeasUnitStr(Unknown), "(no unit)");
    EXPECT_EQ(usage->GetPurchaseUnitStr(1), "L");
    usage->SetProductID(1);
    EXPECT_EQ(usage->ProductName(), "Glyphosate");
    EXPECT_EQ(usage->DataModule().GetProductName(404), "Product not found");
    EXPECT_EQ(usage->DataModule().GetProductType(404), -1);
    EXPECT_EQ(usage->DataModule().GetPurchaseUnitID(404), 0);

    // A remainder of 0.0000001 is treated as nothing, so a rounding trace does not show as product
    // still required.
    usage->Load(1, 7, 4.0000001, Litre, Litre);
    rows = {row(4, 1)};
    EXPECT_EQ(usage->GetQtyStillRequired(1), 0);
}

TEST_P(InventoryUsageTest, AFeedMixTakesTheMixOrItsConstituentsNeverBoth)
{
    Data().AddProduct(10, QStringLiteral("Mix"), 70);
    Data().AddProduct(11, QStringLiteral("Barley"));
    Data().AddProduct(12, QStringLiteral("Lupins"));
    Batch(1, "M", 10, 10, 5, 0, 0, 10);
    Batch(1, "A", 10, 10, 2, 0, 0, 11);
    // Lupins are not part of the mix as entered below, but activity 7 has already used them, so
    // they have to appear among the constituents.
    Data().AddUsage(1, 7, Day(3), 1, 12, "L", 1);
    Data().Flush();
    fDb->Execute("UPDATE \"Product\" SET \"FeedmixQty\" = ?, \"FeedmixMeasUnitID\" = ? WHERE "
                 "\"ProductID\" = ?",
                 {10, Kilogram, 10});
    fDb->Execute("INSERT INTO \"ProductFeedmix\" (\"ProductID\", \"ConstituentsID\", \"Qty\", "
                 "\"MeasUnitID\") VALUES (?, ?, ?, ?)",
                 {10, 11, 2, Kilogram});
    // The statement needs no condition, since the usage above is the single row in the table at
    // this point.
    fDb->Execute("UPDATE \"StrBaH\" SET \"ConstituentQty\" = ?, \"ConstituentQtyUnitID\" = ?",
                 {3, Kilogram});
    auto usage = Usage();
    usage->SetMainProductID(10);
    usage->LoadFeedConstituents(10, 7);
    QStringList constituents;
    for (const TFeedConstituent& c : usage->ConstituentsTable())
        constituents << QStringLiteral("%1 %2 %3").arg(c.ID).arg(c.Name()).arg(c.QtyRequiredPerMix);
    // Barley comes from the mix with 2, and Lupins from the saved usage with the 3 stored there.
    EXPECT_EQ(constituents, QStringList({"11 Barley 2", "12 Lupins 3"}));

    // The mix is entered as 10 kilograms. Grams are converted, while a unit of another type or
    // without a factor gives 0 instead of a wrong amount.
    const struct
    {
        int32_t Unit;
        double Quantity;
    } mix[] = {{Kilogram, 10}, {Gram, 10000}, {Litre, 0}, {Unknown, 0}};
    for (const auto& c : mix)
        EXPECT_DOUBLE_EQ(usage->GetProductFeedmixQty(10, c.Unit), c.Quantity) << c.Unit;

    usage->Load(10, 7, 4, Kilogram, Kilogram);
    Take(*usage, "M", 2);
    usage->Load(11, 7, 4, Kilogram, Kilogram);
    Take(*usage, "A", 3);
    // Product 11 was loaded last, so the constituents win, and the 2 taken from the mix itself are
    // dropped.
    usage->SetMainProduct();
    EXPECT_FALSE(usage->MainProductUsed());
    EXPECT_DOUBLE_EQ(usage->GetQtyTaken(10), 0);
    // The cost averages over every constituent row, not the rows in view only.
    usage->SetUsageFilter(QStringLiteral("[ProductID]=11"), true);
    // Barley took 3 at 2.00. Lupins took 1 and have no purchase behind them, so they count with
    // cost 0 and still widen the divisor: 6 / 4 = 1.5.
    EXPECT_DOUBLE_EQ(usage->GetTotalCostPerUnit(Kilogram, Kilogram), (3 * 2.0 + 1 * 0) / 4);
    EXPECT_DOUBLE_EQ(usage->GetConstituentCosts(), 6);
    // The other direction: taking from the mix again clears what the constituents had taken. Its
    // cost is then 2 at 5.00, which is 10.
    usage->Load(10, 7, 4, Kilogram, Kilogram);
    Take(*usage, "M", 2);
    usage->SetMainProduct();
    EXPECT_TRUE(usage->MainProductUsed());
    EXPECT_DOUBLE_EQ(usage->GetQtyTaken(11) + usage->GetQtyTaken(12), 0);
    EXPECT_DOUBLE_EQ(usage->GetMainProductCosts(), 10);
}

TEST_P(InventoryUsageTest, ASaveReCostsEveryBatchTheProductsRowsName)
{
    // Only the second batch was bought into after the saved usage's date.
    Batch(1, "A", 10, 4, 2);
    Batch(1, "B", 10, 14, 3);
    // From 1 March batch B has two prices. Activity 7 takes its share before that date and
    // activity 8 after it, so only the later usage sees the mixed price.
    Data().AddPurchase(++fPurchase, 1, "B", Day(3), 6, {{1, 10}});
    for (const char* batch : {"A", "B"}) {
        Data().AddUsage(1, 7, Day(2), 1, 1, batch, 2);
        Data().AddUsage(1, 8, Day(4), 1, 1, batch, 4);
    }
    // This is the product row of activity 8 whose cost is read at the end; its 8 are the 4 from A
    // and the 4 from B.
    Data().AddProductRow(8, 1, 8);
    auto usage = Usage();
    TmvIntegerSet updated;
    // The call is made for activity 7, but the row checked belongs to activity 8: re-costing
    // reaches later usages of the same batches. The set collects the products that were updated.
    usage->UpdateDatabaseUsageCosts(7, iutCropActivity, Day(2), &updated);
    EXPECT_EQ(updated.Count(), 1);
    EXPECT_TRUE(updated.Exists(1));
    // 4 at 2.00 from A, 4 at (8 × 3.00 + 10 × 6.00) / 18 from B.
    EXPECT_EQ(Column("SELECT \"ProductCost\" FROM \"ProdH\" WHERE \"ActivityHistoryID\" = ?", {8}),
              "26.6668");
}

// This instantiates the TEST_P cases of the fixture; the plain TEST on the usage table needs no
// engine and runs once without it.
QV_ON_EACH_ENGINE(InventoryUsageTest);
