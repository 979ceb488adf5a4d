/*
 * Runs the cost write-back against a small farm and compares the database rows, the reported lines
 * and the log with figures worked out by hand. A test adds rows through Data(), gets the costed
 * inventory from Loaded(), calls UpdateDatabaseUsageCosts and reads the result back with Costs().
 * BuildFarm and WrittenCosts belong together: a changed quantity or price in one alters the other
 * and the literal report lines in several tests. Raw SQL that alters rows comes after a Flush() or
 * Loaded(), so that the rows are there to alter. The last test leaves costs aside and checks a
 * silo's quantities and events by date.
 */
#include "crops/model/CropTypesX.h"
#include "inventory/engine/CropInventoryRegistration.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "platform/ioc/IocContainer.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropServices.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// After the costing, every usage's cost goes into the record that used the product.
class WriteBackTest : public InventoryTest
{
protected:
    // B1 holds 20 at 3.00 from day 2; E1 5 at 1.00. Activity 100 (10 ha, operating 50) takes 4
    // and activity 101 (no area) 2; livestock event 200 (mobs of 50 and 30) takes 5 and 2 at
    // 2.50 from no storage; the silo's treatments 300 and 302 take 1 each, and 300 all of E1.
    // An adjustment spills 1.
    void BuildFarm()
    {
        Data().AddBatch(1, 1, "B1");
        // E1 starts with a stored quantity of 99 and marked empty, so a written 0 can be told from
        // a row nobody touched.
        Data().AddBatch(1, 1, "E1", 0, 99, ibesNormal, true);
        // The two purchases average to the 3.00 used throughout: (10 x 2.00 + 10 x 4.00) / 20. All
        // usages of B1 fall on day 3 or later, after both purchases.
        Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
        Data().AddPurchase(2, 1, "B1", Day(2), 4.00, {{1, 10}});
        Data().AddPurchase(3, 1, "E1", Day(1), 1.00, {{1, 5}});
        Data().AddActivity(100, 10, 50);
        Data().AddProductRow(100, 1, 4);
        // The first argument is the kind of record the id belongs to: 1 an activity, 2 a storage
        // event, 3 a livestock event.
        Data().AddUsage(1, 100, Day(3), 1, 1, "B1", 4);
        Data().AddActivity(101, 0, 0);
        Data().AddProductRow(101, 1, 2);
        Data().AddUsage(1, 101, Day(3), 1, 1, "B1", 2);
        // The last argument is the animal's other cost: the 1 here makes animal 1 total 1.40,
        // while animal 2 with 0 stays at 0.40.
        Data().AddTreatment(200, 1, 1, 50, 1);
        Data().AddTreatment(200, 2, 1, 30, 0);
        Data().AddUsage(3, 200, Day(4), 1, 1, "B1", 5);
        // This usage brings its own unit cost of 2.50, as no purchase of batch NS exists to cost
        // it from. It adds 5.00 to the event's 15.00 from B1.
        Data().AddUsage(3, 200, Day(4), 0, 1, "NS", 2, 0, 2.5);
        Data().AddStorageEvent(300, Day(5), 2, 4, 0);
        Data().AddUsage(2, 300, Day(5), 1, 1, "B1", 1);
        Data().AddUsage(2, 300, Day(5), 1, 1, "E1", 5);
        // The spill takes 1 out of B1 but has no usage row, so event 301 keeps a cost of 0 and
        // only the batch quantity shows it.
        Data().AddStorageEvent(301, Day(5), 1, 3, -1, 1, "B1", 0, 8);
        Data().AddStorageEvent(302, Day(6), 2, 4, 0);
        Data().AddUsage(2, 302, Day(6), 1, 1, "B1", 1);
    }

    struct TReport
    {
        QStringList Lines;
        QStringList Counts;
        // The callback holds a pointer to this report, so the report must outlive each run it is
        // passed to and must not be copied or moved in between.
        TOnProgress Callback()
        {
            return [this](int32_t aCount, int32_t aTotal, bool aPass, const QString& aLine) {
                Lines << aLine;
                // A step that did not pass gets a trailing "!", so "3/5!" is the third of five
                // steps, failed.
                Counts << QStringLiteral("%1/%2%3").arg(aCount).arg(aTotal).arg(aPass ? "" : "!");
            };
        }
    };

    QStringList Costs()
    {
        QStringList costs;
        // Each query sorts by its first column, so both engines give the rows in the same order.
        // For BuildFarm the list has eleven lines: two each for ProdH, AH and ApplyProduct, three
        // for StrgH and two for StrBa.
        costs << Rows("SELECT \"ActivityHistoryID\", \"CostPerUnit\", \"ProductCost\", "
                      "\"CostPerHectare\" FROM \"ProdH\" ORDER BY 1");
        costs << Rows("SELECT \"ActivityHistoryID\", \"ProductCost\", \"ActivityCost\", "
                      "\"ActivityCostPerHectare\" FROM \"AH\" ORDER BY 1");
        costs << Rows("SELECT \"AnimalID\", \"ProductCost\", \"TotalActivityCost\" FROM "
                      "\"ApplyProduct\" ORDER BY 1");
        costs << Rows("SELECT \"StorageHistoryID\", \"Cost\" FROM \"StrgH\" ORDER BY 1");
        costs << Rows("SELECT \"BatchNumber\", \"Quantity\" FROM \"StrBa\" ORDER BY 1");
        return costs;
    }

    static QStringList WrittenCosts()
    {
        // Activity 100: 4 x 3.00 = 12, over 10 ha 1.2; with its 50 it costs 62, or 6.2 per
        // hectare. Activity 101 has no area, so its per-hectare figures stay 0. Livestock: (5 x
        // 3.00 + 2 x 2.50) / 50 = 0.4 per animal. Event 300: 1 x 3.00 + 5 x 1.00 = 8. B1 is left
        // with 20 - 4 - 2 - 5 - 1 - 1 - 1 = 6.
        return {"100|3|12|1.2", "101|3|6|0", "100|12|62|6.2", "101|6|6|0", "1|0.4|1.4", "2|0.4|0.4",
                "300|8",        "301|0",     "302|3",         "B1|6",      "E1|0"};
    }
};

TEST_P(WriteBackTest, EveryUsageCostAndBatchQuantityIsWritten)
{
    BuildFarm();
    TReport report;
    TCropInventory& inventory = Loaded();
    EXPECT_TRUE(
        inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), true, report.Callback()));
    EXPECT_EQ(Costs(), WrittenCosts());
    // The count restarts for each group: five steps for two ProdH rows, one livestock event and
    // two activities, then two batches, two storage events and the two batches again. The
    // adjustment 301 has no usage and so is no step.
    EXPECT_EQ(report.Counts, QStringList({"1/5", "2/5", "3/5", "4/5", "5/5", "1/2", "2/2", "1/2",
                                          "2/2", "1/2", "2/2"}));
    EXPECT_EQ(report.Lines.mid(0, 5),
              QStringList({"PRODH  ActivityHistoryID: 100 ProductID: 1",
                           "PRODH  ActivityHistoryID: 101 ProductID: 1",
                           "APPLYPRODUCT  EventID: 200  AnimalCount: 50",
                           "AH  ActivityHistoryID: 100 ", "AH  ActivityHistoryID: 101 "}));
    EXPECT_TRUE(fLog.isEmpty()) << fLog.join(u'\n').toStdString();
}

TEST_P(WriteBackTest, CheckModeComparesWithinACentAndWritesNothing)
{
    BuildFarm();
    TCropInventory& inventory = Loaded();
    // Check mode needs figures to compare with, so a run in update mode writes them first; the
    // changes below then stand out one by one.
    ASSERT_TRUE(inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), true, nullptr));
    // A cent off still matches; two cents do not. The empty batch matches whatever it holds.
    fDb->Execute("UPDATE \"ProdH\" SET \"ProductCost\" = 12.01 WHERE \"ActivityHistoryID\" = 100");
    fDb->Execute("UPDATE \"ApplyProduct\" SET \"ProductCost\" = 0.42 WHERE \"AnimalID\" = 2");
    fDb->Execute("UPDATE \"StrBa\" SET \"Quantity\" = 99 WHERE \"BatchNumber\" = 'E1'");
    const QStringList before = Costs();
    TReport report;
    EXPECT_TRUE(
        inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), false, report.Callback()));
    EXPECT_EQ(Costs(), before);
    // The AH line shows 12.01 and 62.01, not 12.00 and 62.00: the activity's product cost is
    // summed from the ProdH rows as stored, including the cent added above. It still passes, as AH
    // holds 12 and 62. The livestock event fails for animal 2 alone, hence one failed and one ok.
    EXPECT_EQ(
        report.Lines,
        QStringList(
            // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long lines split over literals
            {"PRODH  ActivityHistoryID: 100 ProductID: 1 Activity Area: 10.00 ProductCost 12.00 "
             "CostPerUnit: 3.00 CostPerHectare: 1.20 => ok",
             "PRODH  ActivityHistoryID: 101 ProductID: 1 Activity Area: 0.00 ProductCost 6.00 "
             "CostPerUnit: 3.00 CostPerHectare: 0.00 => ok",
             "*** FAIL (1) ok (1) => APPLYPRODUCT  EventID: 200  AnimalCount: 50 ProductCost: "
             "0.40\r\tDB: AnimalID 2 ProductCost 0.42 OtherCost 0.00 TotalActivityCost 0.40",
             "AH  ActivityHistoryID: 100  Activity Area: 10.00 ProductCost 12.01 ActivityCost "
             "62.01 ActivityCostPerHectare: 6.20  => ok",
             "AH  ActivityHistoryID: 101  Activity Area: 0.00 ProductCost 6.00 ActivityCost 6.00 "
             "ActivityCostPerHectare: 0.00  => ok",
             "STRBA  StorageID: 1 ProductID: 1 BatchNumber: \"B1\" ExpiryDate:  Quantity: 6.00 "
             "Empty=False => ok",
             "STRBA  StorageID: 1 ProductID: 1 BatchNumber: \"E1\" ExpiryDate:  Quantity: 0.00 "
             "Empty=True => ok",
             "STRGH  StorageHistoryID: 300  Cost: 8.00 => ok (1)",
             "STRGH  StorageHistoryID: 302  Cost: 3.00 => ok (1)",
             "STRBA  StorageID: 1 ProductID: 1 BatchNumber: \"B1\" ExpiryDate:  Quantity: 6.00 "
             "Empty=False => ok",
             "STRBA  StorageID: 1 ProductID: 1 BatchNumber: \"E1\" ExpiryDate:  Quantity: 0.00 "
             "Empty=True => ok"}));
    EXPECT_EQ(report.Counts.mid(0, 3), QStringList({"1/5", "2/5", "3/5!"}));
}

TEST_P(WriteBackTest, CheckModeReportsRecordsThatDifferOrAreMissing)
{
    BuildFarm();
    // The rows have to be in the database before one of them can be deleted.
    Data().Flush();
    fDb->Execute("DELETE FROM \"ProdH\" WHERE \"ActivityHistoryID\" = 101");
    TReport report;
    TCropInventory& inventory = Loaded();
    // The answer is true although records differ: differences show only in the lines and in the
    // callback's pass flag, so a caller can't learn of them from the return value.
    EXPECT_TRUE(
        inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), false, report.Callback()));
    EXPECT_EQ(report.Lines.mid(0, 2),
              QStringList({"*** FAIL => PRODH  ActivityHistoryID: 100 ProductID: 1 Activity "
                           "Area: 10.00 ProductCost 12.00 CostPerUnit: 3.00 CostPerHectare: 1.20"
                           "\r\tDB: ProductCost 0.00 CostPerUnit: 0.00 CostPerHectare: 0.00",
                           "*** FAIL => PRODH  ActivityHistoryID: 101 ProductID: 1  ERROR: No "
                           "records found"}));
    // Nothing was written to ProdH, so the activity's product cost sums to 0.00 and not to the
    // 12.00 of the ProdH line. The expected cost is then the activity's own 50, and 50 / 10 ha =
    // 5.00.
    EXPECT_EQ(report.Lines.at(3), "*** FAIL => AH  ActivityHistoryID: 100  Activity Area: 10.00 "
                                  "ProductCost 0.00 ActivityCost 50.00 ActivityCostPerHectare: "
                                  "5.00 \r\tDB: ProductCost 0.00 ActivityCost 0.00 "
                                  "ActivityCostPerHectare: 0.00");
    EXPECT_EQ(report.Lines.at(5), "*** FAIL => STRBA  StorageID: 1 ProductID: 1 BatchNumber: "
                                  "\"B1\" ExpiryDate:  Quantity: 6.00 DB StrBa.Quantity 0.00, "
                                  "Empty=False");
    EXPECT_EQ(report.Lines.at(7), "*** FAIL (1) ok (0) => STRGH  StorageHistoryID: 300  Cost: "
                                  "8.00\r\tDB: StorageHistoryID 300 Cost 0.00");
}

TEST_P(WriteBackTest, ATableWithoutUsagesWritesNothing)
{
    Data().AddBatch(1, 1, "B1");
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
    TReport report;
    TCropInventory& inventory = Loaded();
    // With no usage the run stops before the batch quantities too: B1 keeps its stored 0 although
    // 10 were bought, and the callback is not called.
    EXPECT_FALSE(
        inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), true, report.Callback()));
    EXPECT_TRUE(report.Lines.isEmpty());
    EXPECT_EQ(Column("SELECT \"Quantity\" FROM \"StrBa\""), "0");
}

// The second pass fails on its second storage event: its first is rolled back with it, the
// first pass stays written, and the run says it failed.
TEST_P(WriteBackTest, AFailedSecondPassLeavesItsRowsAndAnswersFalse)
{
    BuildFarm();
    fWriter->Flush();
    // Only the update of event 302 is refused, so the update of 300 goes through first and its
    // rollback can be seen. PostgreSQL needs a function for the trigger to execute; the other
    // engine raises the error in the trigger's own body.
    if (Remote()) {
        fDb->Execute("CREATE FUNCTION inv_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                     "'refused'; END $$ LANGUAGE plpgsql");
        fDb->Execute("CREATE TRIGGER inv_refuse BEFORE UPDATE ON \"StrgH\" FOR EACH ROW WHEN "
                     "(NEW.\"StorageHistoryID\" = 302) EXECUTE FUNCTION inv_refuse()");
    } else {
        fDb->Execute("CREATE TRIGGER inv_refuse BEFORE UPDATE ON \"StrgH\" WHEN "
                     "NEW.\"StorageHistoryID\" = 302 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    TReport report;
    TCropInventory& inventory = Loaded();
    EXPECT_FALSE(
        inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), true, report.Callback()));
    QStringList expected = WrittenCosts();
    // Both storage events fall back to 0, but B1|6 and E1|0 stay as expected: the batch quantities
    // were already written by the first pass.
    expected.replaceInStrings("300|8", "300|0").replaceInStrings("302|3", "302|0");
    EXPECT_EQ(Costs(), expected);
    ASSERT_FALSE(report.Lines.isEmpty());
    EXPECT_TRUE(report.Lines.last().startsWith("Exception: ")) << report.Lines.last().toStdString();
    EXPECT_TRUE(report.Lines.last().contains("refused"));
    // The failure is reported as a last extra call, with zero for both count and total and the
    // pass flag off.
    EXPECT_EQ(report.Counts.last(), "0/0!");
    ASSERT_EQ(fLog.size(), 1);
    EXPECT_TRUE(fLog[0].startsWith("TdmCropInventory.UpdateDatabaseUsageCosts(MT)  FAILED => "))
        << fLog[0].toStdString();
    EXPECT_TRUE(fLog[0].contains("refused"));
}

TEST_P(WriteBackTest, OneBatchFromADateWritesItsUsagesOnly)
{
    BuildFarm();
    TCropInventory& inventory = Loaded();
    TInventoryEventTable& table = inventory.InventoryTable();
    // The order is kept to show that a run for one batch that finds nothing leaves the shared
    // table's usage order as it was.
    const TInventoryOrder order = table.Order(TInventoryEventTable::TOrder::UsageHistory);
    TReport report;
    // Batch numbers are matched by case: "b1" finds nothing. Day 7 below lies past the last usage
    // on day 6, so that run finds nothing either.
    EXPECT_FALSE(inventory.UpdateDatabaseUsageCosts(table, 1, "b1", 0, true, report.Callback()));
    EXPECT_FALSE(
        inventory.UpdateDatabaseUsageCosts(table, 1, "B1", Day(7), true, report.Callback()));
    EXPECT_TRUE(report.Lines.isEmpty());
    EXPECT_EQ(table.Order(TInventoryEventTable::TOrder::UsageHistory), order);

    EXPECT_TRUE(
        inventory.UpdateDatabaseUsageCosts(table, 1, "B1", Day(4), true, report.Callback()));
    // From day 4: the livestock event and both silo treatments; the activities keep their
    // costs, and the batch quantities are only compared.
    EXPECT_EQ(Costs(), QStringList({"100|0|0|0", "101|0|0|0", "100|0|0|0", "101|0|0|0", "1|0.4|1.4",
                                    "2|0.4|0.4", "300|8", "301|0", "302|3", "B1|0", "E1|99"}));
    // For one batch the storage events are reported before the livestock event, unlike the run
    // over the whole table.
    EXPECT_EQ(report.Lines.mid(0, 3),
              QStringList({"STRGH  StorageHistoryID: 300 ", "STRGH  StorageHistoryID: 302 ",
                           "APPLYPRODUCT  EventID: 200  AnimalCount: 50"}));
}

// An activity, a livestock event and a storage event number their usages each on their own: one
// batch used by all three under the same id writes back all three.
TEST_P(WriteBackTest, OneBatchWritesBackEveryKindOfUsageThatSharesAnId)
{
    Data().AddBatch(1, 1, "B1");
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
    Data().AddActivity(5, 10);
    Data().AddProductRow(5, 1, 1);
    Data().AddUsage(1, 5, Day(2), 1, 1, "B1", 1);
    Data().AddTreatment(5, 1, 1, 1);
    Data().AddUsage(3, 5, Day(2), 1, 1, "B1", 2);
    Data().AddStorageEvent(5, Day(2), 2, 4, 0);
    Data().AddUsage(2, 5, Day(2), 1, 1, "B1", 3);
    TCropInventory& inventory = Loaded();
    TReport report;
    EXPECT_TRUE(inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), 1, "B1", 0, true,
                                                   report.Callback()));
    // At 2.00 a unit, the usages of 1, 2 and 3 cost 2, 4 and 6. Three different amounts would show
    // a usage credited to the wrong kind of record.
    EXPECT_EQ(Column("SELECT \"ProductCost\" FROM \"ProdH\""), "2");
    EXPECT_EQ(Column("SELECT \"ProductCost\" FROM \"ApplyProduct\""), "4");
    EXPECT_EQ(Column("SELECT \"Cost\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = 5"), "6");
    // Four lines, not three, since the activity is reported twice, once for its ProdH row and once
    // for its AH row.
    EXPECT_EQ(report.Lines.filter("ID: 5 ").size(), 4) << report.Lines.join(u'\n').toStdString();
}

// A usage the costing left without a cost fails the write-back, which writes nothing, rather
// than costing it nothing.
TEST_P(WriteBackTest, AUsageWithoutACostFailsTheWriteBack)
{
    BuildFarm();
    TCropInventory& inventory = Loaded();
    TInventoryEventTable& table = inventory.InventoryTable();
    for (std::size_t i = 0; i < table.RowCount(); ++i)
        if (table.Row(i).ActivityHistoryID == 101) {
            // Both costs are cleared so that the row has neither to be costed from. Activity 100
            // keeps its cost, so the unchanged rows below prove that the usages with a cost were
            // not written either.
            table.Row(i).UnitCost.reset();
            table.Row(i).NewUnitCost.reset();
        }
    const QStringList before = Costs();
    // The run over the whole table and the run for one batch are separate overloads, and both must
    // refuse.
    const std::function<bool(const TOnProgress&)> runs[] = {
        [&](const TOnProgress& aReport) {
            return inventory.UpdateDatabaseUsageCosts(table, true, aReport);
        },
        [&](const TOnProgress& aReport) {
            return inventory.UpdateDatabaseUsageCosts(table, 1, "B1", 0, true, aReport);
        }};
    for (const auto& run : runs) {
        TReport report;
        EXPECT_FALSE(run(report.Callback()));
        EXPECT_EQ(Costs(), before);
        ASSERT_FALSE(report.Lines.isEmpty());
        EXPECT_TRUE(report.Lines.last().startsWith(
            "Exception: A usage of product 1 batch B1 in storage 1 on "))
            << report.Lines.last().toStdString();
    }
    // One log entry for each of the two failed runs.
    EXPECT_EQ(fLog.size(), 2);
}

// The activity's cost is summed from its parts as the activity form sums it: machinery, labour,
// products and water, never the operating cost; a test is costed by the hectare and a general
// activity keeps the cost it was given.
TEST_P(WriteBackTest, AnActivitysCostIsMadeUpOfItsParts)
{
    Data().AddBatch(1, 1, "B1");
    Data().AddPurchase(1, 1, "B1", Day(1), 3.00, {{1, 100}});
    for (const int32_t id : {1, 2, 3, 4}) {
        // Activity 4 alone has no area; the others have 20 ha.
        Data().AddActivity(id, id == 4 ? 0 : 20);
        Data().AddProductRow(id, 1, 4);
        Data().AddUsage(1, id, Day(2), 1, 1, "B1", 4);
    }
    Data().Flush();
    // The values differ from each other so that a wrong part shows in the sum, and 999 would stand
    // out at once if the operating cost were added.
    fDb->Execute("UPDATE \"AH\" SET \"MachineryCost\" = 120, \"LabourCost\" = 40, \"WaterCost\" = "
                 "10, \"OperatingCost\" = 999, \"ActivityCost\" = 55, \"ActivityCostPerHectare\" = "
                 "5, \"ProductCostPerHectare\" = 7");
    fDb->Execute("UPDATE \"AH\" SET \"ActivityTypeID\" = ? WHERE \"ActivityHistoryID\" = 2",
                 {CropActivityType::Tests});
    fDb->Execute("UPDATE \"AH\" SET \"ActivityTypeID\" = ? WHERE \"ActivityHistoryID\" = 3",
                 {CropActivityType::General});
    TCropInventory& inventory = Loaded();
    EXPECT_TRUE(
        inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), 1, "B1", 0, true, {}));
    // The products cost 4 x 3.00; without an area the per-hectare figures stay as they were.
    EXPECT_EQ(
        Rows("SELECT \"ActivityHistoryID\", \"ProductCost\", \"ProductCostPerHectare\", "
             "\"ActivityCost\", \"ActivityCostPerHectare\" FROM \"AH\" ORDER BY 1"),
        QStringList({"1|12|0.6|182|9.1", "2|12|0.6|100|5", "3|12|0.6|55|2.75", "4|12|7|182|5"}));
    // Check mode finds what update mode wrote.
    TReport report;
    // Activity 1: 120 + 40 + 12 + 10 = 182, over 20 ha 9.1. The test, activity 2, works the other
    // way round: its 5 per hectare x 20 = 100. The general activity 3 keeps 55 and gets 55 / 20 =
    // 2.75 per hectare. Activity 4 has no area to divide by and keeps its 7 and 5.
    EXPECT_TRUE(inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), 1, "B1", 0, false,
                                                   report.Callback()));
    EXPECT_EQ(report.Lines.filter(QRegularExpression("^AH .* => ok$")).size(), 4)
        << report.Lines.join(u'\n').toStdString();
}

// The write-back reads the activities of its usages by the range of their ids where these lie
// close together and id by id where they lie far apart: either way each gets its own figures,
// and an activity between them that used nothing keeps its own.
TEST_P(WriteBackTest, ActivitiesCloseTogetherOrFarApartGetTheirOwnCosts)
{
    Data().AddProduct(2, QStringLiteral("Urea"));
    struct TCase
    {
        int32_t Product;
        int32_t First, Between, Last;
    };
    // Ids 100 to 102 lie close together and 1000 to 9000 far apart, so the two cases take the two
    // ways of reading. Each case has its own product and batch, which lets a run for one batch
    // cover one case.
    const TCase cases[] = {{1, 100, 101, 102}, {2, 1000, 5000, 9000}};
    for (const TCase& c : cases) {
        const QString batch = QStringLiteral("P%1").arg(c.Product);
        Data().AddBatch(1, c.Product, batch);
        Data().AddPurchase(c.Product, c.Product, batch, Day(1), 2.00, {{1, 10}});
        for (const int32_t id : {c.First, c.Between, c.Last}) {
            Data().AddActivity(id, 10, 5);
            Data().AddProductRow(id, c.Product, 2);
        }
        // Only the first and last activities get a usage. The one between has a product row but
        // used nothing.
        Data().AddUsage(1, c.First, Day(2), 1, c.Product, batch, 2);
        Data().AddUsage(1, c.Last, Day(2), 1, c.Product, batch, 3);
    }
    TCropInventory& inventory = Loaded();
    for (const TCase& c : cases)
        EXPECT_TRUE(inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), c.Product,
                                                       QStringLiteral("P%1").arg(c.Product), 0,
                                                       true, {}));
    EXPECT_EQ(Rows("SELECT \"ActivityHistoryID\", \"CostPerUnit\", \"ProductCost\", "
                   "\"CostPerHectare\" FROM \"ProdH\" ORDER BY 1"),
              QStringList({"100|2|4|0.4", "101|0|0|0", "102|3|6|0.6", "1000|2|4|0.4", "5000|0|0|0",
                           "9000|3|6|0.6"}));
    // The activity between stays at 0 although it was given a 5 like its neighbours. Had the range
    // read costed it as well, its cost would be 5 and not 0.
    EXPECT_EQ(Rows("SELECT \"ActivityHistoryID\", \"ProductCost\", \"ActivityCost\", "
                   "\"ActivityCostPerHectare\" FROM \"AH\" ORDER BY 1"),
              QStringList({"100|4|9|0.9", "101|0|0|0", "102|6|11|1.1", "1000|4|9|0.9", "5000|0|0|0",
                           "9000|6|11|1.1"}));
    EXPECT_TRUE(fLog.isEmpty()) << fLog.join(u'\n').toStdString();
}

// The data upgrade's inventory step: load everything, write back in update mode, then clear the
// cost of input storages' events and the unit cost of usages of purchased batches.
TEST_P(WriteBackTest, TheUpgradesSequenceLeavesTheHandComputedFigures)
{
    BuildFarm();
    // A silo event without usages: its cost must come out of the whole sequence as 0, neither
    // costed nor cleared.
    Data().AddStorageEvent(303, Day(6), 2, 2, 40);
    // The updater works on the database itself and not through Loaded(), so the rows must be
    // flushed first.
    Data().Flush();
    QStringList progress;
    TContainer container;
    RegisterInventoryServices(container);
    container.Build();
    container.Resolve<IInventoryUsageCostUpdater>()->UpdateDatabaseUsageCosts(
        *fDb, [&progress](int aDone, int aTotal) {
            progress << QStringLiteral("%1/%2").arg(aDone).arg(aTotal);
        });
    // Of BuildFarm's storage events only 301 lies in storage 1, the input storage, so it alone
    // turns to null. Events 300 and 302 belong to the silo and keep 8 and 3.
    fDb->Execute("UPDATE \"StrgH\" SET \"Cost\" = NULL WHERE EXISTS (SELECT * FROM \"StrgH\" SHI "
                 "INNER JOIN \"Strg\" S ON (SHI.\"StorageID\" = S.\"StorageID\") WHERE "
                 "SHI.\"StorageHistoryID\" = \"StrgH\".\"StorageHistoryID\" AND "
                 "\"StorageTypeID\" = 1)");
    fDb->Execute("UPDATE \"StrBaH\" SET \"CostPerUnit\" = NULL WHERE EXISTS (SELECT * FROM "
                 "\"Purchases\" P WHERE P.\"ProductID\" = \"StrBaH\".\"ProductID\" AND "
                 "P.\"BatchNumber\" = \"StrBaH\".\"BatchNumber\")");
    QStringList expected = WrittenCosts();
    expected.replaceInStrings("301|0", "301|null");
    expected.insert(expected.indexOf("302|3") + 1, "303|0");
    EXPECT_EQ(Costs(), expected);
    // Seven usages in order of batch: five of B1, one of E1 and one of NS. B1 and E1 were
    // purchased and lose their unit cost; NS has no purchase and keeps 2.5.
    EXPECT_EQ(Column("SELECT \"CostPerUnit\" FROM \"StrBaH\" ORDER BY \"BatchNumber\", "
                     "\"QuantityTaken\""),
              "null,null,null,null,null,null,2.5");
    EXPECT_EQ(progress.mid(0, 5), QStringList({"1/5", "2/5", "3/5", "4/5", "5/5"}));
}

TEST_P(WriteBackTest, TheUpgradeIsToldOfAWriteBackThatFailed)
{
    BuildFarm();
    Data().Flush();
    // Without its table the livestock step fails, and that step comes after the ProdH rows in the
    // same pass. The two zeros below therefore show a rollback and not a run that never got that
    // far.
    fDb->Execute("DROP TABLE \"ApplyProduct\"");
    TContainer container;
    RegisterInventoryServices(container);
    container.Build();
    // The updater throws where the inventory's own call answers false, so an upgrade can't pass
    // over the failure. It also accepts a null progress callback.
    EXPECT_THROW(
        container.Resolve<IInventoryUsageCostUpdater>()->UpdateDatabaseUsageCosts(*fDb, nullptr),
        EMvException);
    EXPECT_EQ(Column("SELECT \"ProductCost\" FROM \"ProdH\""), "0,0") << "rolled back";
}

TEST_P(WriteBackTest, ProduceStorageQuantitiesAndEventsByDate)
{
    // Silo 2: opened on day 1 with 0, 40 in, 15 out, counted at 30 on day 4, 5 in, closed on
    // day 8; a treatment and a valuation change nothing.
    const struct
    {
        int32_t ID;
        int Month;
        int32_t Type;
        double Quantity;
    } events[] = {{1, 1, 1, 0},  {2, 2, 2, 40}, {3, 3, 3, 15}, {4, 3, 4, 99},
                  {5, 4, 5, 30}, {6, 5, 2, 5},  {7, 6, 7, 99}, {8, 8, 6, 0}};
    for (const auto& e : events)
        Data().AddStorageEvent(e.ID, Day(e.Month), 2, e.Type, e.Quantity);
    TCropInventory& inventory = Inventory();
    const struct
    {
        TDateTime At;
        double Quantity;
    } quantities[] = {{Day(1) - 1, 0}, {Day(2), 40}, {Day(3), 25}, {Day(4), 30},
                      {Day(5), 35},    {Day(7), 35}, {Day(8), 0}};
    for (const auto& q : quantities)
        EXPECT_DOUBLE_EQ(inventory.GetProduceStorageQuantityAtDate(2, q.At), q.Quantity)
            << q.At.ToDateTime().toString().toStdString();
    EXPECT_TRUE(inventory.IsProduceStorageClosedAfterDate(2, Day(8)));
    // One second, 1/86400 of a day, past the closing is enough to turn the answer: a closing
    // exactly on the date still counts.
    EXPECT_FALSE(inventory.IsProduceStorageClosedAfterDate(2, Day(8) + 1.0 / 86400));
    EXPECT_TRUE(inventory.IsStorageEventOnOrAfterDate(2, 5, Day(3)));
    EXPECT_FALSE(inventory.IsStorageEventOnOrAfterDate(2, 5, Day(4, 2)));
    EXPECT_TRUE(inventory.ProduceStorageHasBeenOpenedSinceDate(2, Day(1)));
    EXPECT_FALSE(inventory.ProduceStorageHasBeenOpenedSinceDate(2, Day(1, 2)));
    EXPECT_TRUE(inventory.StorageHasEventsSinceDate(2, Day(7)));
    // Here the date itself is left out, unlike in the checks above: the closing on day 8 is no
    // event since day 8.
    EXPECT_FALSE(inventory.StorageHasEventsSinceDate(2, Day(8)));

    double quantity = -1;
    // Closed after the event's date and not moved: nothing to update.
    EXPECT_FALSE(inventory.ProduceStorageQuantityNeedsUpdating(2, false, Day(5), Day(5), quantity));
    // The output argument is left alone when the answer is false, so callers must not read it
    // then.
    EXPECT_EQ(quantity, -1);
    // An event after the count of day 4 changes no quantity; the count is later than one before.
    EXPECT_FALSE(inventory.ProduceStorageQuantityNeedsUpdating(2, true, Day(3), Day(3), quantity));
    // With the closing event gone the silo is open again, and only the count of day 4 can still
    // stand in the way of an update.
    fDb->Execute("DELETE FROM \"StrgH\" WHERE \"EventTypeID\" = 6");
    // Both dates now lie after the count, so the quantity has to be worked out again: the 30
    // counted plus the 5 put in on day 5.
    EXPECT_TRUE(
        inventory.ProduceStorageQuantityNeedsUpdating(2, true, Day(5), Day(4, 2), quantity));
    EXPECT_DOUBLE_EQ(quantity, 35);
}

// TEST_P bodies run only when instantiated for a parameter; here the parameter picks the database
// engine, so each test above has to hold on every one of them.
QV_ON_EACH_ENGINE(WriteBackTest);
