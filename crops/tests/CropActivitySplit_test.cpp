// Splitting paddocks off an activity and moving activities to another season: the copy's
// scaled values, its own keys and the references that follow them, the source's rows left in
// place, the division of inventory batches and a rollback by the caller.

#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Activity 1 covers 10 ha on two paddocks of 6 and 4, so most expected figures are a stored value
// times 0.6 for the source or 0.4 for the copy. Change an area here and nearly every expected
// string below changes with it.
class CropActivitySplitTest : public CropActivityTest
{
protected:
    // The dataset is filled first and loaded into memory last. No history transaction is started
    // here; the tests that roll back start one themselves, inside their own outer transaction.
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        Insert("MeasUnit", {{"Measurement Units ID", 1},
                            {"Measurement Type ID", 1},
                            {"Description", "ha"},
                            {"Abbrev", "ha"},
                            {"Abbrev Plural", "ha"},
                            {"Factor", 10000.0}});
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Measurement Type ID", 2},
                            {"Description", "litre"},
                            {"Abbrev", "l"},
                            {"Abbrev Plural", "l"},
                            {"Factor", 1.0}});
        // 11 (6 ha) belongs to season 7 now, 12 (4 ha) to season 5.
        AddPaddock(11, 6, 7);
        AddPaddock(12, 4, 5);
        // The product's rate unit is the litre, and this is where the unit in the copy's quantity
        // text "5.00 L" comes from.
        Insert("Product", {{"ProductID", 50}, {"ProductName", "Urea"}, {"DefRateUnitID", 2}});
        // Activity 1: 10 ha on both paddocks, with a row in every kind of detail.
        Insert("AH", {{"ActivityTypeID", CropActivityType::Fertilising},
                      {"SeasonID", 5},
                      {"SeasonPercent", 50.0},
                      {"ActivityArea", 10.0},
                      {"ActivityCost", 100.0},
                      {"ProductCost", 50.0},
                      {"LabourCost", 30.0},
                      {"ActivityIncome", 200.0},
                      {"TotalWater", 1000.0}});
        // Each paddock's produce equals its area, so a yield of 6 or 4 in a result tells at once
        // which paddock the row belongs to.
        for (const auto& [paddock, area] : {std::pair{11, 6.0}, std::pair{12, 4.0}}) {
            const QVariant pah = Insert("PAH", {{"ActivityHistoryID", 1},
                                                {"PropertyID", 1},
                                                {"PaddockID", paddock},
                                                {"ActivityArea", area},
                                                {"ActivityAreaInHectares", area}});
            // The produce row names its paddock row by key as well as its activity. When the
            // paddock moves to the copy, both references have to follow or the joins in the tests
            // lose the row.
            Insert("PadYield", {{"PadActHistID", pah},
                                {"YieldTypeID", 1},
                                {"Yield", area},
                                {"ActivityHistoryID", 1}});
        }
        // The activity's yield is the sum of the paddocks' yields, 6 + 4 = 10, and has to stay so
        // over both activities after a split.
        Insert("YldH", {{"ActivityHistoryID", 1}, {"YieldTypeID", 1}, {"Yield", 10.0}});
        Insert("ProdH", {{"ActivityHistoryID", 1},
                         {"ProductID", 50},
                         {"TotalQuantityFloat", 12.5},
                         {"ProductCost", 50.0}});
        Insert("LabCostH", {{"ActivityHistoryID", 1},
                            {"LabourID", 3},
                            {"NumberOfHours", 5.0},
                            {"LabourCost", 30.0}});
        const QVariant delivery =
            Insert("Delivery", {{"ActivityHistoryID", 1}, {"Quantity", 20.0}, {"Value", 400.0}});
        // This row refers to the delivery by its key. The copy's delivery gets a new key, so a
        // plain copy of this row would still point to the source's delivery.
        Insert("DelUDef", {{"ActivityHistoryID", 1}, {"DeliveryID", delivery}, {"FieldDefID", 9}});
        Insert("RecPrH", {{"ActivityHistoryID", 1}, {"ProductID", 50}});
        Insert("ActivityContractorLink", {{"ActivityHistoryId", 1}, {"ClientId", 77}});
        Insert("ActPrev", {{"ActionActHistID", 1}, {"PreviousActHistID", 99}});
        // The amount taken is what a split divides. The other quantity is needed as well, since
        // the copy's figure is built from it: 2 plus what the source goes on taking.
        Insert("StrBaH", {{"ActivityHistoryID", 1},
                          {"ProductID", 50},
                          {"QuantityTaken", 8.0},
                          {"Quantity", 2.0}});
        fStore = NewStore(fLog);
        fStore->LoadAllHistoryTables();
        fStore->Controller().SetHistoryMasterLinks(false);
    }

    // The paddock lies wholly in one season, with 100 percent and a full owner share. A split
    // gives the source the season of its first remaining paddock, so this season shows up in the
    // results.
    void AddPaddock(int aId, double aArea, int aSeason)
    {
        Insert("Paddock", {{"PaddockID", aId},
                           {"PropertyID", 1},
                           {"PaddockName", QString("P%1").arg(aId)},
                           {"ArableArea", aArea},
                           {"TotalArea", aArea},
                           {"TotalAreaUnitID", 1},
                           {"Season1ID", aSeason},
                           {"Season1Percent", 100.0},
                           {"Season1OwnerShare", 100.0}});
    }

    // The values of a query, each row's columns joined by '|', rows by ' '.
    QString Query(const QString& aSql)
    {
        // Reading the values as text makes one expected string serve all engines: a stored 40.0
        // reads "40". A null gives an empty column, and no rows at all give an empty string.
        QSqlQuery q = fDb->Execute(aSql);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
        return rows.join(' ');
    }

    // Every stored record of the eighteen memory tables with its status.
    QStringList MemoryRows()
    {
        // Records are read by number and not by moving through the table, so rows hidden from the
        // current view are compared too. The status comes first in each line, so a row left marked
        // as changed shows up even when its values are the same as before.
        QStringList rows;
        for (TMvMemTable* table : fStore->HistoryTables())
            for (int record = 0; record < table->StoredCount(); ++record) {
                QStringList values{QString::number(int(table->Status(record)))};
                for (int field = 0; field < table->Fields().size(); ++field)
                    values << table->Value(record, field).toString();
                rows << values.join('|');
            }
        return rows;
    }

    // Splits paddock 12 off activity 1 as a season change does, and saves.
    bool SplitPaddock12()
    {
        // The list of paddocks to move is itself a memory table, and PaddockID is the only column
        // given. The answer is passed on so that a test can stop at once when the copy fails.
        TMvMemTable paddocks;
        paddocks.AddField("PaddockID", TFieldType::ftInteger);
        paddocks.Open();
        paddocks.Insert(QVariantList{12});
        return fStore->Controller().CopyActivity(1, paddocks);
    }

    // Marks paddock 12 of activity 1 as unticked in this edit.
    void OrphanPaddock12()
    {
        TMvMemTable& paddocks = fStore->tblPadActHist;
        // The flag is set directly in the stored records, with no tree and no tick involved. All
        // stored rows are searched whatever activity they belong to, which works because only
        // activity 1 holds paddock 12 when this is called.
        for (int record = 0; record < paddocks.StoredCount(); ++record)
            if (paddocks.Value(record, paddocks.FieldIndex("PaddockID")).toInt() == 12)
                paddocks.SetValue(record, "_OrphanRecord", true);
    }

    // The store shares this log, so the test can read the lines after a call and clear them
    // between two steps.
    std::shared_ptr<TRecordingLog> fLog = std::make_shared<TRecordingLog>();
    std::unique_ptr<TdmCropActivity> fStore;
};
QV_ON_EACH_ENGINE(CropActivitySplitTest);

TEST_P(CropActivitySplitTest, AnEditWithoutOrphanPaddocksSplitsNothing)
{
    TActivityHistoryController& controller = fStore->Controller();
    // Both results start with a stale 9, so the 0 expected below proves that the call resets them
    // even when it finds nothing to split.
    controller.SetSplitNewActivity(9);
    controller.SetSplitSourceActivity(9);
    ASSERT_TRUE(fStore->tblActivityHistory.FindKey({1}));
    EXPECT_FALSE(controller.HasOrphanPaddocks());
    controller.SplitOrphanPaddocks();
    EXPECT_EQ(controller.SplitNewActivity(), 0);
    EXPECT_EQ(controller.SplitSourceActivity(), 0);
    EXPECT_EQ(fStore->tblActivityHistory.RecordCount(), 1);
}

// Paddock 12 has 4 of the 10 ha, so the copy gets 0.4 of each amount. The source keeps its number
// and its remaining rows. CopyActivity comes first and the save second, as the queries read the
// dataset and not the memory tables.
TEST_P(CropActivitySplitTest, TheSplitOffPaddockTakesItsShareAndTheSourceKeepsItsOwn)
{
    ASSERT_TRUE(SplitPaddock12());
    fStore->SaveAllHistoryTables();

    // The source is worked out again for its 6 ha (its hours by 6 / 10); the copy is the
    // stored activity at 0.4.
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"SeasonID\", \"SeasonPercent\", "
                    "\"ActivityArea\" FROM \"AH\" ORDER BY 1"),
              "1|7|100|6 2|5|50|4")
        << "the copy in the old season, the source on its first paddock's season";
    // 100, 50, 30, 200 and 1000, each times 0.4.
    EXPECT_EQ(Query("SELECT \"ActivityCost\", \"ProductCost\", \"LabourCost\", "
                    "\"ActivityIncome\", \"TotalWater\" FROM \"AH\" "
                    "WHERE \"ActivityHistoryID\" = 2"),
              "40|20|12|80|400");
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"PaddockID\" FROM \"PAH\" ORDER BY 1, 2"),
              "1|11 2|12");
    // 12.5 * 0.4 = 5 and 50 * 0.4 = 20. The quantity text was never stored by the fixture, so it
    // has to be written anew from the copy's own quantity and unit.
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"TotalQuantityFloat\", \"TotalQuantity\", "
                    "\"ProductCost\" FROM \"ProdH\" WHERE \"ActivityHistoryID\" = 2"),
              "2|5|5.00 L|20");
    // The 5 hours are divided into 3 and 2, and the copy's labour cost is 30 * 0.4 = 12.
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"NumberOfHours\", \"LabourCost\" "
                    "FROM \"LabCostH\" ORDER BY 1"),
              "1|3|30 2|2|12");
    // What the harvest delivered and yielded is divided 6 : 4, not counted twice.
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"Quantity\", \"Value\" FROM \"Delivery\" "
                    "ORDER BY 1"),
              "1|12|240 2|8|160");
    // The two deliveries still add up to the stored 20 and 400. A copy that took its share without
    // reducing the source would show 28 and 560.
    EXPECT_EQ(Query("SELECT SUM(\"Quantity\"), SUM(\"Value\") FROM \"Delivery\""), "20|400");
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"YieldHistoryID\", \"Yield\" FROM \"YldH\" "
                    "ORDER BY 1"),
              "1|1|6 2|2|4")
        << "the source keeps its yield row; the copy has its own";
    EXPECT_EQ(Query("SELECT SUM(\"Yield\") FROM \"YldH\""), "10");
    EXPECT_EQ(Query("SELECT \"YieldPerHectare\" FROM \"YldH\" WHERE \"ActivityHistoryID\" = 1"),
              "1")
        << "6 on the source's 6 ha";
    // Each paddock's produce row stays with the activity that holds the paddock.
    EXPECT_EQ(Query("SELECT y.\"ActivityHistoryID\", p.\"PaddockID\", y.\"Yield\" "
                    "FROM \"PadYield\" y JOIN \"PAH\" p ON p.\"PadActHistID\" = y.\"PadActHistID\" "
                    "AND p.\"ActivityHistoryID\" = y.\"ActivityHistoryID\" ORDER BY 1"),
              "1|11|6 2|12|4");
    // The count covers what the join can't show: a produce row that matches no paddock row would
    // still be counted here.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"PadYield\""), "2");
    EXPECT_EQ(Query("SELECT u.\"ActivityHistoryID\" FROM \"DelUDef\" u JOIN \"Delivery\" d "
                    "ON d.\"DeliveryID\" = u.\"DeliveryID\" "
                    "AND d.\"ActivityHistoryID\" = u.\"ActivityHistoryID\" ORDER BY 1"),
              "1 2")
        << "the copy's user field names the copy's delivery";
    EXPECT_EQ(Query("SELECT \"ActivityHistoryId\", \"ClientId\" FROM \"ActivityContractorLink\" "
                    "ORDER BY 1"),
              "1|77 2|77");
    EXPECT_EQ(Query("SELECT \"ActionActHistID\", \"PreviousActHistID\" FROM \"ActPrev\" "
                    "ORDER BY 1"),
              "1|99 2|99")
        << "the copy follows up what the source follows up";
    // The source keeps 0.6 of the batch taken, the copy takes 0.4.
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"QuantityTaken\", \"Quantity\" "
                    "FROM \"StrBaH\" ORDER BY 1"),
              QString("1|%1|2 2|%2|%3").arg(8 * 0.6).arg(8 * 0.4).arg(2 + 8 * 0.6));
}

// No key of the source is given to its copy: every auto-increment key of the new activity's
// rows is one no other row holds.
TEST_P(CropActivitySplitTest, EveryCopiedRowHasAKeyOfItsOwn)
{
    ASSERT_TRUE(SplitPaddock12());
    fStore->SaveAllHistoryTables();
    for (const auto& [table, key] :
         {std::pair{"PAH", "PadActHistID"}, std::pair{"PadYield", "PaddockYieldID"},
          std::pair{"ProdH", "ProductHistoryID"}, std::pair{"YldH", "YieldHistoryID"},
          std::pair{"Delivery", "DeliveryID"}, std::pair{"RecPrH", "RecomProdHistID"}}) {
        // Two equal counts mean that no key is shared, and a null key would fail as well because
        // DISTINCT counts skip nulls. The third figure counts the copy's rows, since without it a
        // table to which nothing was copied would pass.
        const QString sql =
            QString("SELECT COUNT(*), COUNT(DISTINCT \"%2\"), "
                    "SUM(CASE WHEN \"ActivityHistoryID\" = 2 THEN 1 ELSE 0 END) FROM \"%1\"")
                .arg(table, key);
        const QStringList counts = Query(sql).split('|');
        ASSERT_EQ(counts.size(), 3) << table;
        EXPECT_EQ(counts[0], counts[1]) << table << ": a key given twice";
        EXPECT_NE(counts[2], "0") << table << ": nothing copied";
    }
}

TEST_P(CropActivitySplitTest, ACallersRollbackGivesBackTheDatasetAndTheMemoryTables)
{
    // Inventory batches, contractor links and follow-up links are changed by the split too, but
    // the common list does not name them, so they are added for the comparison.
    const QStringList tables =
        HistoryTables() + QStringList{"StrBaH", "ActivityContractorLink", "ActPrev"};
    const QStringList dataset = Rows(tables);
    const QStringList memory = MemoryRows();
    {
        TDbTransaction transaction(*fDb);
        // The caller's transaction is opened first and the store's work runs inside it. The
        // rollback below gives back the memory tables, and the block then ends without a commit of
        // the outer transaction.
        fStore->StartHistoryTransactions();
        ASSERT_TRUE(SplitPaddock12());
        // Makes sure that the split really changed the dataset before anything is rolled back.
        // Otherwise the final comparison would pass with nothing to undo.
        EXPECT_NE(Rows(tables), dataset);
        fStore->RollbackHistoryTables();
    }
    EXPECT_EQ(Rows(tables), dataset);
    EXPECT_EQ(MemoryRows(), memory);
}

TEST_P(CropActivitySplitTest, TheNewActivityTakesAQuarterOfEachBatchTakenWhenThreeQuartersStay)
{
    // With 0.75 kept, the source goes on taking 8 * 0.75 = 6 and activity 5 takes the other 2. Its
    // quantity is the stored 2 plus those 6. No activity 5 exists, so the call works on the batch
    // rows alone.
    fStore->InsertStorageBatchCopies(1, 5, 0.75);
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"QuantityTaken\", \"Quantity\" "
                    "FROM \"StrBaH\" ORDER BY 1"),
              "1|6|2 5|2|8");
}

// An irrigation's storage history row divided by the share kept, or (kept share 0) by the
// moved and kept areas, a previous quantity setting the copy's row from the source's full costs.
TEST_P(CropActivitySplitTest, StorageHistoryIsDividedByTheKeptShareOrTheAreas)
{
    struct TCase
    {
        double Kept, Moved, KeptArea, Previous;
        const char* Rows; // activity|Quantity|Cost of the source, then of the copy
    };
    // Keeping 0.75 divides 100 and 30 into 75 and 22.5 against 25 and 7.5. With no kept share,
    // moved 4 and kept 6 give 0.4 and 0.6, hence 40 and 12 against 60 and 18. With a previous
    // quantity of 50 the source's row stays at 100 and 30.
    for (const TCase& c :
         {TCase{0.75, 0, 0, 0, "1|75|22.5 6|25|7.5"}, TCase{0, 4, 6, 50, "1|100|30 6|20|20"},
          TCase{0, 4, 6, 0, "1|60|18 6|40|12"}}) {
        // Each case starts from a single row, as the copy made by the case before would otherwise
        // appear in the result.
        fDb->Execute("DELETE FROM \"StrgH\"");
        Insert("StrgH", {{"ActivityHistoryID", 1}, {"Quantity", 100.0}, {"Cost", 30.0}});
        fStore->InsertStorageHistoryCopies(1, 6, c.Kept, c.Moved, c.KeptArea, c.Previous);
        EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"Quantity\", \"Cost\" FROM \"StrgH\" "
                        "ORDER BY 1"),
                  c.Rows)
            << c.Kept << " " << c.Previous;
    }
}

// Paddock 11 moves from season 5 to 7: an activity on it alone moves, one on 11 and 12 is
// split, and an open season is never touched.
TEST_P(CropActivitySplitTest, ASeasonChangeMovesOrSplitsActivitiesButNeverAnOpenSeason)
{
    // Activity 2 is the open season and 3 a spraying, both on paddock 11 alone. They differ only
    // in type, so the type must be what keeps the open season in place.
    Insert("AH", {{"ActivityTypeID", CropActivityType::OpenSeason}, {"SeasonID", 5}});
    Insert("PAH", {{"ActivityHistoryID", 2}, {"PaddockID", 11}, {"ActivityAreaInHectares", 6.0}});
    Insert("AH", {{"ActivityTypeID", CropActivityType::Spraying}, {"SeasonID", 5}});
    Insert("PAH", {{"ActivityHistoryID", 3}, {"PaddockID", 11}, {"ActivityAreaInHectares", 6.0}});
    // Activities 2 and 3 were inserted after SetUp loaded the tables, and the season change can
    // only alter what it finds in memory.
    fStore->LoadAllHistoryTables();

    TCropTickedNode paddock;
    paddock.fPaddockID = 11;
    fStore->Controller().AdjustActivitiesForChangedSeason(5, 7, {paddock});
    fStore->SaveAllHistoryTables();
    // Activity 1 keeps paddock 11 and goes to season 7, while paddock 12 stays in season 5 under
    // the new number 4. Activity 3 moves whole, and activity 2 is as it was.
    EXPECT_EQ(Query("SELECT a.\"ActivityHistoryID\", a.\"SeasonID\", p.\"PaddockID\" FROM \"AH\" a "
                    "JOIN \"PAH\" p ON p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\" "
                    "ORDER BY 1"),
              "1|7|11 2|5|11 3|7|11 4|5|12");
    // This number is left for the splitting of orphan paddocks. The split made by a season change
    // created activity 4 but does not report it here.
    EXPECT_EQ(fStore->Controller().SplitNewActivity(), 0);
}

TEST_P(CropActivitySplitTest, TheNewActivityIsReopenedForReallocationOnlyAfterAnInventoryReset)
{
    struct TCase
    {
        bool Reset, Orphan, Reopen;
    };
    for (const TCase& c :
         {TCase{true, true, true}, TCase{true, false, false}, TCase{false, true, false}}) {
        // Each case runs in a transaction of its own that is never committed, so the next one
        // finds activity 1 with both paddocks again.
        TDbTransaction transaction(*fDb);
        fStore->StartHistoryTransactions();
        TActivityHistoryController& controller = fStore->Controller();
        controller.SetInventoryUsageReset(c.Reset);
        // The same controller serves all the cases, so a true left by the first would carry over
        // into the second if it were not cleared.
        controller.SetReopenForReallocation(false);
        ASSERT_TRUE(fStore->tblActivityHistory.FindKey({1}));
        if (c.Orphan)
            OrphanPaddock12();
        controller.SplitOrphanPaddocks();
        EXPECT_EQ(controller.ReopenForReallocation(), c.Reopen) << c.Reset << c.Orphan;
        // Whether a new activity arises depends on the orphan paddock alone. The inventory reset
        // decides only whether that activity is opened again.
        EXPECT_EQ(controller.SplitNewActivity() != 0, c.Orphan) << c.Reset << c.Orphan;
        fStore->RollbackHistoryTables();
    }
}

TEST_P(CropActivitySplitTest, ACopyOfAnActivityWithNoStoredAreaKeepsTheStoredValues)
{
    // The share is the moved area over the activity's area, and with an area of 0 there is nothing
    // to divide by. The copy then keeps the full stored amounts. The change is made in the
    // dataset, so the tables are loaded again before the split.
    fDb->Execute("UPDATE \"AH\" SET \"ActivityArea\" = 0");
    fStore->LoadAllHistoryTables();
    ASSERT_TRUE(SplitPaddock12());
    fStore->SaveAllHistoryTables();
    EXPECT_EQ(Query("SELECT \"ActivityArea\", \"ActivityCost\", \"ProductCost\", "
                    "\"LabourCost\", \"ActivityIncome\", \"TotalWater\" FROM \"AH\" "
                    "WHERE \"ActivityHistoryID\" = 2"),
              "0|100|50|30|200|1000");
    EXPECT_EQ(Query("SELECT \"TotalQuantityFloat\", \"ProductCost\" FROM \"ProdH\" "
                    "WHERE \"ActivityHistoryID\" = 2"),
              "12.5|50");
    EXPECT_EQ(Query("SELECT \"NumberOfHours\", \"LabourCost\" FROM \"LabCostH\" "
                    "WHERE \"ActivityHistoryID\" = 2"),
              "5|30");
    EXPECT_EQ(Query("SELECT \"Quantity\", \"Value\" FROM \"Delivery\" "
                    "WHERE \"ActivityHistoryID\" = 2"),
              "20|400");
    // The paddock still moves to the copy even though no amounts could be divided.
    EXPECT_EQ(Query("SELECT \"PaddockID\" FROM \"PAH\" WHERE \"ActivityHistoryID\" = 2"), "12");
}

// What a copy or a season change cannot find is written to the log; the copy answers false
// and the season change leaves that activity as it is.
TEST_P(CropActivitySplitTest, WhatCannotBeFoundIsLogged)
{
    const QStringList memory = MemoryRows();
    TMvMemTable paddocks;
    paddocks.AddField("PaddockID", TFieldType::ftInteger);
    paddocks.Open();
    paddocks.Insert(QVariantList{12});
    // The source is looked up before anything is changed: the call answers false, and the memory
    // tables are the same afterwards.
    EXPECT_FALSE(fStore->Controller().CopyActivity(99, paddocks));
    EXPECT_EQ(fLog->Lines, QStringList{"CopyActivity: could not find source activity 99"});
    EXPECT_EQ(MemoryRows(), memory);

    // Paddock 11, the source's first remaining paddock, is gone from the paddock table; an
    // activity of the season on paddock 11 alone is in the dataset but not in memory.
    fLog->Lines.clear();
    // The source takes its season from its first remaining paddock. With that paddock's row
    // deleted there is no season to give it, and the split of activity 1 has to be refused.
    fDb->Execute("DELETE FROM \"Paddock\" WHERE \"PaddockID\" = 11");
    // The tables are not loaded again after this insert, and that is what makes activity 2 present
    // in the dataset and absent from memory.
    Insert("AH", {{"ActivityHistoryID", 2},
                  {"ActivityTypeID", CropActivityType::Spraying},
                  {"SeasonID", 5}});
    Insert("PAH", {{"ActivityHistoryID", 2}, {"PaddockID", 11}, {"ActivityAreaInHectares", 6.0}});
    TCropTickedNode paddock;
    paddock.fPaddockID = 11;
    fStore->Controller().AdjustActivitiesForChangedSeason(5, 7, {paddock});
    // The order of the lines is part of the check. The activity that lies wholly on the paddock is
    // dealt with before the one to be split, and a failed copy is logged twice, first with its
    // cause and then by the split that asked for it.
    EXPECT_EQ(fLog->Lines,
              (QStringList{"AdjustActivitiesForChangedSeason: Could not find activity 2 to change "
                           "its season",
                           "CopyActivity: could not find 1st Paddock 11",
                           "SplitActivity: could not copy activity 1"}));
    // Both activities are still in season 5, and no third one was stored.
    EXPECT_EQ(Query("SELECT \"ActivityHistoryID\", \"SeasonID\" FROM \"AH\" ORDER BY 1"),
              "1|5 2|5");
}

} // namespace
