/*
 * Checks stock costing against averages worked by hand. A test writes batches, purchases, usages
 * and transfers through Data() and then calls Loaded(), so the history has to be complete before
 * that call. Events() gives the costed rows as text, Only() picks out a single row, and
 * GetCostPerUnit is asked for a batch's average at a date. Several tests also read fLog, which
 * must stay empty when the costing has nothing to report. The last test needs no stock history: it
 * sets a quantity and a unit cost on a row and reads the total.
 */
#include "inventory/tests/InventoryTestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <map>

// Every event of a batch is valued at the batch's moving weighted average in event order.
class CostEngineTest : public InventoryTest
{
protected:
    // The pick has to match one row. The count is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value, so a wrong count is reported and the code still
    // goes on to at(0).
    const TInventoryEvent& Only(const std::function<bool(const TInventoryEvent&)>& aPick)
    {
        const TInventoryEventTable& table = Inventory().InventoryTable();
        const auto rows = table.Select(TInventoryEventTable::TOrder::UsageHistory, aPick);
        EXPECT_EQ(rows.size(), 1u);
        return table.Row(rows.at(0));
    }
};

// Worked through: 20.00 and 40.00 make 60.00 for 20, or 3.00; the usage leaves 45.00 for 15; the
// purchase makes it 95.00 for 25, or 3.80, which the second usage takes.
TEST_P(CostEngineTest, UsagesTakeTheAverageAndPurchasesOnTheSameDayComeFirst)
{
    Data().AddBatch(1, 1, "B1");
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
    Data().AddPurchase(2, 1, "B1", Day(2), 4.00, {{1, 10}});
    Data().AddUsage(1, 7, Day(3), 1, 1, "B1", 5);
    // A purchase of the day of a usage is in stock before it: 15 at 3.00 and 10 at 5.00.
    Data().AddUsage(1, 8, Day(4), 1, 1, "B1", 5);
    // Written after the usage of the same day, so the order of recording cannot be what puts the
    // purchase first.
    Data().AddPurchase(3, 1, "B1", Day(4), 5.00, {{1, 10}});
    Loaded();
    // Each text reads: kind of event, storage, quantity, unit cost of the event, average after it.
    EXPECT_EQ(Events(), QStringList({"Purchase 1 10 2.0000 2.0000", "Purchase 1 10 4.0000 3.0000",
                                     "Usage 1 -5 3.0000 3.0000", "Purchase 1 10 5.0000 3.8000",
                                     "Usage 1 -5 3.8000 3.8000"}));
    // A usage has a negative quantity, so its total is negative too: -5 at 3.00.
    EXPECT_DOUBLE_EQ(
        Only([](const TInventoryEvent& r) { return r.ActivityHistoryID == 7; }).TotalCost(),
        -15.00);
}

TEST_P(CostEngineTest, StockBeforeTheFirstPurchaseAndAnEmptyBatchCostNothing)
{
    Data().AddBatch(1, 1, "B1");
    // Nothing is in stock yet, so the usage costs 0. Its 5 are not held against later purchases
    // either: the second purchase gives 60.00 for 20, or 3.00, where 5 fewer at 2.00 would have
    // given 50.00 for 15.
    Data().AddUsage(1, 7, Day(1), 1, 1, "B1", 5);
    Data().AddPurchase(1, 1, "B1", Day(2), 2.00, {{1, 10}});
    Data().AddPurchase(2, 1, "B1", Day(3), 4.00, {{1, 10}});
    // Returned in full: nothing is left, and nothing left has no average.
    Data().AddPurchase(3, 1, "B1", Day(4), 3.00, {{1, -20}});
    // Follows the full return, so there is no average to take and the cost is 0 again, not the
    // 3.00 from before the return.
    Data().AddUsage(1, 8, Day(5), 1, 1, "B1", 1);
    Loaded();
    EXPECT_EQ(Events(), QStringList({"Usage 1 -5 0.0000 0.0000", "Purchase 1 10 2.0000 2.0000",
                                     "Purchase 1 10 4.0000 3.0000", "Purchase 1 -20 3.0000 0.0000",
                                     "Usage 1 -1 0.0000 0.0000"}));
}

TEST_P(CostEngineTest, TransfersOutAndOfNothingLeaveAtTheAverage)
{
    Data().AddBatch(1, 1, "B1");
    Data().AddBatch(2, 1, "B1");
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
    Data().AddPurchase(2, 1, "B1", Day(2), 4.00, {{1, 10}});
    // Leaving at the average does not move it: 60.00 less 12.00 is 48.00 for 16, still 3.00.
    Data().AddStorageEvent(11, Day(3), 1, 2, -4, 1, "B1");
    // A quantity of 0 is listed as a Transfer In, since only a negative one reads as going out. It
    // still shows the storage's average and changes nothing.
    Data().AddStorageEvent(12, Day(3), 1, 2, 0, 1, "B1");
    Data().AddStorageEvent(13, Day(4), 1, 3, -1, 1, "B1", 0, 8);
    Loaded();
    EXPECT_EQ(Events(),
              QStringList({"Purchase 1 10 2.0000 2.0000", "Purchase 1 10 4.0000 3.0000",
                           "Transfer Out 1 -4 3.0000 3.0000", "Transfer In 1 0 3.0000 3.0000",
                           "Adjustment - No Reason 1 -1 3.0000 3.0000"}));
}

// The value that leaves the source is the value that enters the destination: 10 at 2.00 and 10
// at 4.00 are in the source when 5 leave it on day 10, at 3.00 each.
TEST_P(CostEngineTest, ATransferInIsCostedAtTheSourcesAverageOnTheDayItLeaves)
{
    Data().AddBatch(1, 1, "B1");
    Data().AddBatch(2, 1, "B1");
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
    Data().AddPurchase(2, 1, "B1", Day(5), 4.00, {{1, 10}});
    Data().AddPurchase(3, 1, "B1", Day(7), 6.00, {{2, 5}});
    // 21 is the row that leaves storage 1 and 22 the row that enters storage 2. The 5 at 3.00 join
    // 5 at 6.00 there: 45.00 for 10, or 4.50.
    Data().AddTransfer(21, 22, Day(10), 1, 2, 1, "B1", 5);
    Data().AddUsage(1, 7, Day(11), 2, 1, "B1", 2);
    Loaded();
    // The rows are listed storage by storage and by date within each, so the transfer out on day
    // 10 stands before the purchase of day 7 in storage 2.
    EXPECT_EQ(Events(),
              QStringList({"Purchase 1 10 2.0000 2.0000", "Purchase 1 10 4.0000 3.0000",
                           "Transfer Out 1 -5 3.0000 3.0000", "Purchase 2 5 6.0000 6.0000",
                           "Transfer In 2 5 3.0000 4.5000", "Usage 2 -2 4.5000 4.5000"}));
    const TInventoryEvent& out =
        Only([](const TInventoryEvent& r) { return r.StorageHistoryID == 21; });
    const TInventoryEvent& in =
        Only([](const TInventoryEvent& r) { return r.StorageHistoryID == 22; });
    // The two rows carry the same value with opposite signs, so a transfer adds nothing to the
    // worth of the stock and takes nothing from it.
    EXPECT_DOUBLE_EQ(out.TotalCost(), -in.TotalCost());
    EXPECT_TRUE(fLog.isEmpty()) << fLog.join(u'\n').toStdString();
}

// Two storages trade a batch back and forth on one day. Worked by hand, day by day, each
// transfer at its source's average when it leaves: the shed's 10 at 2.00 and the barn's 10 at
// 4.00; 3 to the barn at 2.00 (barn 46.00 for 13: 3.5385); 3 back at 3.5385 (shed 24.6154 for
// 10: 2.4615); 3 to the barn at 2.4615 (barn 42.7692 for 13: 3.2899); 3 back at 3.2899 (shed
// 27.1006 for 10: 2.7101, barn 32.8994 for 10). The 20 held are still worth the 60.00 bought,
// whichever end of each transfer was recorded first.
TEST_P(CostEngineTest, StoragesExchangingABatchOnOneDayKeepItsValue)
{
    const struct
    {
        const char* Name;
        int Transfers;
        bool EnteringFirst;
    } cases[] = {{"four, the leaving rows recorded first", 4, false},
                 {"four, the entering rows recorded first", 4, true},
                 {"ten, the entering rows recorded first", 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case writes the same batches, purchases and transfer ids again, so the loaded
        // inventory and the rows of the case before must be gone first.
        fInventory.reset();
        fLog.clear();
        for (const char* table : {"StrBa", "Purchases", "PurchaseH", "StrgH"})
            fDb->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
        Data().AddBatch(1, 1, "B1");
        Data().AddBatch(2, 1, "B1");
        Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
        Data().AddPurchase(2, 1, "B1", Day(1), 4.00, {{2, 10}});
        for (int i = 0; i < c.Transfers; ++i) {
            // Pair i uses the ids 21 + 2i and 22 + 2i. The first pair leaves as 21 and enters as
            // 22, or the other way round when the entering row is recorded first.
            const int32_t leaving = 21 + 2 * i + (c.EnteringFirst ? 1 : 0);
            const int32_t entering = 21 + 2 * i + (c.EnteringFirst ? 0 : 1);
            // Even transfers go from storage 1 to 2 and odd ones from 2 to 1.
            Data().AddTransfer(leaving, entering, Day(2), 1 + i % 2, 2 - i % 2, 1, "B1", 3);
        }
        TCropInventory& inventory = Loaded();
        EXPECT_TRUE(fLog.isEmpty()) << fLog.join(u'\n').toStdString();

        double total = 0;
        for (const TInventoryEvent& row : inventory.InventoryTable().Rows()) {
            // A row without a unit cost or an average was not costed; it would otherwise slip into
            // the total unnoticed.
            ASSERT_TRUE(row.UnitCost && row.NewUnitCost);
            total += row.TotalCost();
        }
        // The purchases add 20.00 and 40.00, and the two rows of each transfer cancel out.
        EXPECT_NEAR(total, 60.00, 1E-9);
        // Each transfer enters at the value it left with.
        for (int i = 0; i < c.Transfers; ++i) {
            // The lower id of the pair may be either end; the comparison holds both ways because
            // only the sign differs.
            const int32_t id = 21 + 2 * i;
            EXPECT_DOUBLE_EQ(Only([id](const TInventoryEvent& r) {
                                 return r.StorageHistoryID == id;
                             }).TotalCost(),
                             -Only([id](const TInventoryEvent& r) {
                                  return r.StorageHistoryID == id + 1;
                              }).TotalCost());
        }
        // The number of transfers is even in every case, so each storage ends with the 10 it began
        // with.
        double held = 0;
        for (const int32_t storage : {1, 2}) {
            const double average =
                inventory.GetCostPerUnit(storage, 1, "B1", 0, Day(3), 0, iutUndefined);
            // Asking with -1 and with 0 as the usage must lead to the same average.
            EXPECT_DOUBLE_EQ(
                inventory.GetCostPerUnit(storage, 1, "B1", 0, Day(3), -1, iutUndefined), average);
            held += 10 * average;
        }
        EXPECT_NEAR(held, 60.00, 1E-9);
        // The texts and averages below are those of four transfers; ten end at other figures.
        if (c.Transfers != 4)
            continue;
        EXPECT_EQ(
            Events(),
            QStringList({"Purchase 1 10 2.0000 2.0000", "Transfer Out 1 -3 2.0000 2.0000",
                         "Transfer In 1 3 3.5385 2.4615", "Transfer Out 1 -3 2.4615 2.4615",
                         "Transfer In 1 3 3.2899 2.7101", "Purchase 2 10 4.0000 4.0000",
                         "Transfer In 2 3 2.0000 3.5385", "Transfer Out 2 -3 3.5385 3.5385",
                         "Transfer In 2 3 2.4615 3.2899", "Transfer Out 2 -3 3.2899 3.2899"}));
        EXPECT_NEAR(inventory.GetCostPerUnit(1, 1, "B1", 0, Day(3), 0, iutUndefined), 2.710059,
                    1E-6);
        EXPECT_NEAR(inventory.GetCostPerUnit(2, 1, "B1", 0, Day(3), 0, iutUndefined), 3.289941,
                    1E-6);
        // On the day itself the batch stands where the day's last event left it.
        EXPECT_NEAR(inventory.GetCostPerUnit(1, 1, "B1", 0, Day(2), -1, iutUndefined), 2.710059,
                    1E-6);
    }
}

// A batch moved to and fro 200 times: every transfer takes the source's average of its day, as a
// walk of the two storages side by side in date order gives it, and the costing takes no longer
// than the rows do.
TEST_P(CostEngineTest, TwoHundredTransfersBackAndForthAreCostedInOnePass)
{
    constexpr int Transfers = 200;
    constexpr double Moved = 25;
    constexpr int32_t FirstID = 1001;
    Data().AddBatch(1, 1, "B1");
    Data().AddBatch(2, 1, "B1");
    Data().AddPurchase(1, 1, "B1", Day(1), 3.00, {{1, 400}});
    Data().AddPurchase(2, 1, "B1", Day(1), 5.00, {{2, 100}});
    QvTest::AddAlternatingTransfers(Data(), 1, 2, 1, "B1", Day(1) + 1, Transfers, Moved, FirstID);
    // Written out before the timer starts, so that the time measured is the loading and not the
    // inserting.
    Data().Flush();
    QElapsedTimer timer;
    timer.start();
    Loaded();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(fLog.isEmpty()) << fLog.join(u'\n').toStdString();

    struct TPool
    {
        double Quantity;
        double Cost;
        double Average() const { return Cost / Quantity; }
    } pools[2] = {{400, 1200}, {100, 500}};
    // Keyed by the storage history id of each transfer row.
    std::map<int32_t, std::pair<double, double>> expected; // unit cost, average after
    for (int i = 0; i < Transfers; ++i) {
        TPool& from = pools[i % 2];
        TPool& to = pools[1 - i % 2];
        // Taken before either pool changes. The first transfer moves 25 at 3.00, leaving 1125.00
        // for 375 and making 575.00 for 125, or 4.60; the second brings 25 back at 4.60.
        const double value = from.Average();
        from.Quantity -= Moved;
        from.Cost -= Moved * value;
        to.Quantity += Moved;
        to.Cost += Moved * value;
        expected[FirstID + 2 * i] = {value, value};
        expected[FirstID + 2 * i + 1] = {value, to.Average()};
    }
    const TInventoryEventTable& table = Inventory().InventoryTable();
    int checked = 0;
    for (const TInventoryEvent& row : table.Rows()) {
        if (row.EventTypeID != InventoryEventType::Transfer)
            continue;
        SCOPED_TRACE(*row.StorageHistoryID);
        // A transfer row with an id that was not worked out throws here.
        const auto& [unitCost, average] = expected.at(*row.StorageHistoryID);
        ASSERT_TRUE(row.UnitCost && row.NewUnitCost);
        // Half a unit of the fourth decimal is allowed for the unit cost, while the average has to
        // agree to 1E-9, so rounding cannot build up over the 400 rows.
        EXPECT_NEAR(*row.UnitCost, unitCost, 0.00005);
        EXPECT_NEAR(*row.NewUnitCost, average, 1E-9);
        ++checked;
    }
    // Without the count, transfers that were not loaded would pass unseen.
    EXPECT_EQ(checked, 2 * Transfers);
    for (const int32_t storage : {1, 2}) {
        const double average = pools[storage - 1].Average();
        // A date of 0 asks for the average after the whole history.
        EXPECT_NEAR(Inventory().GetCostPerUnit(storage, 1, "B1", 0, 0, -1, iutUndefined), average,
                    1E-9);
        EXPECT_NEAR(Inventory().GetCostPerUnit(storage, 1, "B1", 0, 0, 0, iutUndefined), average,
                    1E-9);
    }
}

TEST_P(CostEngineTest, EventsOfMissingBatchesProductsAndBadPurchasesAreNotLoaded)
{
    Data().AddBatch(1, 1, "B1");
    Data().AddBatch(1, 1, "BAD", Day(1, 20), 0, ibesSpoiled);
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
    Data().AddPurchase(2, 1, "NOBATCH", Day(1), 2.00, {{1, 10}});
    Data().AddPurchase(3, 9, "B1", Day(1), 2.00, {{1, 10}});
    // The purchase of a spoiled batch is left out, while the usage of that batch is kept and costs
    // 0.
    Data().AddPurchase(4, 1, "BAD", Day(1), 2.00, {{1, 10}}, Day(1, 20));
    Data().AddUsage(1, 7, Day(2), 1, 1, "BAD", 1, Day(1, 20));
    // No batch is called b1 in lower case, so this usage is dropped and takes nothing from B1.
    Data().AddUsage(1, 8, Day(2), 1, 1, "b1", 1);
    Loaded();
    // The spoiled batch's usage is its own batch's, which no purchase stocked.
    EXPECT_EQ(Events(), QStringList({"Purchase 1 10 2.0000 2.0000", "Usage 1 -1 0.0000 0.0000"}));
}

TEST_P(CostEngineTest, BatchNumbersThatDifferInCaseAreBatchesOfTheirOwn)
{
    Data().AddBatch(1, 1, "ab");
    Data().AddBatch(1, 1, "AB");
    Data().AddPurchase(1, 1, "ab", Day(1), 2.00, {{1, 10}});
    Data().AddPurchase(2, 1, "AB", Day(2), 4.00, {{1, 10}});
    Data().AddUsage(1, 7, Day(3), 1, 1, "ab", 1);
    Data().AddUsage(1, 8, Day(3), 1, 1, "AB", 1);
    Loaded();
    // The rows of AB come first although ab was bought a day earlier: the batch goes before the
    // date in the order, and capitals sort before small letters.
    EXPECT_EQ(Events(), QStringList({"Purchase 1 10 4.0000 4.0000", "Usage 1 -1 4.0000 4.0000",
                                     "Purchase 1 10 2.0000 2.0000", "Usage 1 -1 2.0000 2.0000"}));
}

TEST_P(CostEngineTest, CostPerUnitReadsTheStoredAverageOrRecostsWithoutAUsage)
{
    Data().AddBatch(1, 1, "B1", Day(12, 31));
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}}, Day(12, 31));
    Data().AddPurchase(2, 1, "B1", Day(3), 4.00, {{1, 10}}, Day(12, 31));
    Data().AddUsage(1, 7, Day(5), 1, 1, "B1", 10, Day(12, 31));
    Data().AddPurchase(3, 1, "B1", Day(6), 1.00, {{1, 5}}, Day(12, 31));
    TCropInventory& inventory = Loaded();
    // The average in force at a moment is that of the last event up to it: 0 before the first
    // purchase, 60.00 for 20 on day 4, still 3.00 after 10 are used, then 30.00 and 5.00 for 15.
    const struct
    {
        TDateTime AsAt;
        double Expected;
    } stored[] = {{Day(1) - 1, 0.0},
                  {Day(1), 2.0},
                  {Day(2), 2.0},
                  {Day(4), 3.0},
                  {Day(5, 2), 3.0},
                  {Day(6), 35.0 / 15},
                  {InventoryLatestDate, 35.0 / 15}};
    for (const auto& c : stored)
        EXPECT_DOUBLE_EQ(
            inventory.GetCostPerUnit(1, 1, "B1", Day(12, 31), c.AsAt, -1, iutUndefined), c.Expected)
            << c.AsAt.ToDateTime().toString().toStdString();
    // The expiry date is no part of the batch.
    EXPECT_DOUBLE_EQ(inventory.GetCostPerUnit(1, 1, "B1", 0, 0, -1, iutUndefined), 35.0 / 15);
    // Without the usage 20 at 3.00 meet 5 at 1.00.
    EXPECT_DOUBLE_EQ(inventory.GetCostPerUnit(1, 1, "B1", 0, 0, 7, iutCropActivity), 2.6);
    // With no usage named none is left out, so this matches the stored average.
    EXPECT_DOUBLE_EQ(inventory.GetCostPerUnit(1, 1, "B1", 0, 0, 0, iutUndefined), 35.0 / 15);
    // A batch that is not in the storage gives 0 and leaves a message in the log.
    EXPECT_EQ(inventory.GetCostPerUnit(2, 1, "B1", 0, 0, 0, iutUndefined), 0.0);
    EXPECT_TRUE(fLog.contains("GetCostPerUnit: Locate(2, 1, B1) failed"));
}

TEST_P(CostEngineTest, RemovingAProductDropsOnlyItsRows)
{
    Data().AddProduct(2, QStringLiteral("Urea"));
    Data().AddBatch(1, 1, "B1");
    Data().AddBatch(1, 2, "U1");
    Data().AddPurchase(1, 1, "B1", Day(1), 2.00, {{1, 10}});
    Data().AddPurchase(2, 2, "U1", Day(1), 3.00, {{1, 10}});
    TCropInventory& inventory = Loaded();
    inventory.RemoveProductFromMemTable(1);
    EXPECT_EQ(Events(), QStringList({"Purchase 1 10 3.0000 3.0000"}));
    // Loading product 1 again brings its row back without doubling the row of product 2, which
    // stayed in the table.
    inventory.LoadInternalTable(1);
    EXPECT_EQ(Events(),
              QStringList({"Purchase 1 10 2.0000 2.0000", "Purchase 1 10 3.0000 3.0000"}));
}

QV_ON_EACH_ENGINE(CostEngineTest);

TEST(InventoryEventTotalCost, IsMoneyWithinItsLimits)
{
    // A quantity of 0.001 either way counts as nothing, and 0.0011 counts. A unit cost of
    // 1000000000 is past the limit and gives 0. 3 at 0.33333 gives 3 times 0.3333, not the 1.0000
    // that rounding 0.99999 would.
    const struct
    {
        double Quantity;
        double UnitCost;
        double Expected;
    } cases[] = {{-5, 3, -15},
                 {0.001, 500, 0},
                 {-0.001, 500, 0},
                 {0.0011, 1000, 1.1},
                 {2, 999999999.99, 1999999999.98},
                 {2, 1000000000, 0},
                 {3, 0.33333, 0.9999}};
    for (const auto& c : cases) {
        TInventoryEvent row;
        row.Quantity = c.Quantity;
        row.SetUnitCost(c.UnitCost);
        EXPECT_DOUBLE_EQ(row.TotalCost(), c.Expected) << c.Quantity << " x " << c.UnitCost;
    }
}
