// The activity store: its memory tables over the dataset's history tables, loading, saving in
// one transaction, rolling back, deleting an activity, and the keys it gives.

#include "core/signals/mvSignalClient.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>

namespace {

// Runs each test against a freshly made store over the fixture's database. A test seeds the
// dataset with Insert, makes the store after that, and compares text snapshots: MemoryRows for
// what the store holds, DatasetRows for what the database holds. Comparing both shows whether an
// operation touched one side, both or neither.
class CropActivityStoreTest : public CropActivityTest
{
protected:
    // Activities 1 and 2 with paddock, product and yield rows, a monitoring row of 1, the
    // previous-action link 1 -> 2 and a contractor of 1.
    void AddHistory()
    {
        // The AH rows are inserted without a key, so the child rows rely on the empty table
        // numbering them 1 and 2 in this order. Rows put into AH before this call would break the
        // links. The paddocks become 10 and 20.
        for (int id : {1, 2}) {
            Insert("AH", {{"ActivityDate", QDateTime(QDate(2024, 3, id), QTime())},
                          {"ActivityTypeID", 15},
                          {"Activity", QString("Sowing %1").arg(id)}});
            Insert("PAH",
                   {{"ActivityHistoryID", id}, {"PaddockID", 10 * id}, {"ActivityArea", 4.0}});
            Insert("ProdH", {{"ActivityHistoryID", id}, {"ProductID", 7}, {"Rate", 1.5}});
            Insert("YldH", {{"ActivityHistoryID", id}, {"YieldTypeID", 3}, {"Yield", 2.0}});
        }
        Insert("ActMonH", {{"ActivityHistoryID", 1}, {"Name", "Aphids"}});
        Insert("ActPrev", {{"PreviousActHistID", 1}, {"ActionActHistID", 2}});
        Insert("ActivityContractorLink", {{"ActivityHistoryId", 1}, {"ClientId", 5}});
    }

    // Every record the memory tables hold, with its change status, to compare before and
    // after an operation.
    static QStringList MemoryRows(TdmCropActivity& aStore)
    {
        QStringList rows;
        // This is a copy of the store's list, so adding the storage batch table here leaves the
        // store's own list at eighteen.
        QList<TMvMemTable*> tables = aStore.HistoryTables();
        tables << &aStore.tblStorageBatchHistory;
        for (TMvMemTable* table : tables)
            for (int r = 0; r < table->StoredCount(); ++r) {
                // The status goes first, so a row with the same values but another pending change
                // still makes the snapshots differ. Restored values alone would not pass a
                // rollback test.
                QStringList values{QString::number(int(table->Status(r)))};
                // Lookup fields are left out, as their values come from other tables and are not
                // part of the row.
                for (int f = 0; f < table->Fields().size(); ++f)
                    if (table->Fields()[f].Kind == TFieldKind::fkData)
                        values << table->Value(r, f).toString();
                // The table's position in the list prefixes the row, which keeps equal rows of two
                // tables apart.
                rows << QString::number(tables.indexOf(table)) + ": " + values.join('|');
            }
        return rows;
    }

    // HistoryTables here is the fixture's list of dataset table names, not the store's list of
    // memory tables. The three names added are tables the tests also write to and that must be
    // watched for stray changes.
    QStringList DatasetRows()
    {
        return Rows(HistoryTables() + QStringList{"StrBaH", "ActPrev", "ActivityContractorLink"});
    }

    // Appends and posts one row, which stays the current record. Tests rely on that when they read
    // a generated key straight after the call. Fields left out of aValues get whatever the table
    // gives a new row.
    static void Append(TMvMemTable& aTable, TValues aValues)
    {
        aTable.Append();
        for (const auto& [field, value] : aValues)
            aTable.SetFieldValue(QString::fromLatin1(field), value);
        aTable.Post();
    }
};
QV_ON_EACH_ENGINE(CropActivityStoreTest);

} // namespace

TEST_P(CropActivityStoreTest, MemoryTablesTakeTheHistoryTablesFieldsAndTheirLookups)
{
    // The expected fields are read from the database's own definition of PAH, so a column added
    // there is checked without a change to this test.
    auto store = NewStore();
    const TDbTableDef pah = fDb->TableDefinition("PAH");
    for (const TDbFieldDef& field : pah.Fields)
        EXPECT_GE(store->tblPadActHist.FieldIndex(field.Name), 0) << field.Name.toStdString();
    for (const auto& [table, lookup] :
         {std::pair{&store->tblPadActHist, "PaddockName"},
          std::pair{&store->tblLabourCostHistory, "LabourName"},
          std::pair{&store->tblMachineryCostHistory, "MachineName"},
          std::pair{&store->tblProductHistory, "ProductNameLU"},
          std::pair{&store->tblPaddockYield, "LU_ActivityAreaInHectares"},
          std::pair{&store->tblActivityHistory, "WaterCostDefMeasUnitStrPlural"}}) {
        // ASSERT is needed here, since a missing field gives a negative index that the next line
        // would use on the field list.
        const int field = table->FieldIndex(lookup);
        ASSERT_GE(field, 0) << lookup;
        EXPECT_EQ(table->Fields()[field].Kind, TFieldKind::fkLookup) << lookup;
    }
    EXPECT_EQ(store->tblPadActHist.IndexName(), "idxActivityHistoryID");
    EXPECT_EQ(store->tblActivityMonitoringHistory.IndexFieldNames(),
              (QStringList{"ActivityHistoryID", "Name"}));
    EXPECT_EQ(store->dsActivityHistory.DataSet(), &store->tblActivityHistory);
    EXPECT_EQ(store->HistoryTables().size(), 18);
    EXPECT_EQ(&store->Controller().Store(), store.get());
}

TEST_P(CropActivityStoreTest, LoadingFillsTheEighteenAndReportsEachStep)
{
    AddHistory();
    Insert("StrBaH", {{"ActivityHistoryID", 1}, {"ProductID", 7}, {"BatchNumber", "B1"}});
    Insert("Paddock", {{"PaddockID", 10}, {"PropertyID", 1}, {"PaddockName", "North"}});
    auto store = NewStore();
    QStringList steps;
    // Starts below zero so that a first report of 0 passes the check that the count never goes
    // back.
    int lastCount = -1;
    bool done = false;
    store->SetOnProgress([&](int32_t aCount, int32_t aTotal, bool aPass, const QString& aText) {
        EXPECT_EQ(aTotal, 1800);
        EXPECT_GE(aCount, lastCount);
        lastCount = aCount;
        done = aPass;
        // A text can be reported many times while the count moves on. Keeping the first appearance
        // of each one leaves the order of the steps, which is what gets compared below.
        if (!aText.isEmpty() && !steps.contains(aText))
            steps << aText;
    });
    store->LoadAllHistoryTables();
    EXPECT_EQ(steps,
              (QStringList{"Initialising Activity History...", "Initialising Activities...",
                           "Initialising Delivery...", "Initialising Costs...",
                           "Initialising Paddocks...", "Initialising Other History Items..."}));
    // done holds the flag of the last report, so loading has to end with a report that sets it.
    EXPECT_TRUE(done);
    EXPECT_EQ(lastCount, 1800);
    EXPECT_EQ(store->tblActivityHistory.RecordCount(), 2);
    EXPECT_EQ(store->tblPadActHist.RecordCount(), 2);
    EXPECT_EQ(store->tblActivityMonitoringHistory.RecordCount(), 1);
    // Filling a table must not count as editing it, or the next save would write every loaded row
    // back.
    EXPECT_FALSE(store->tblActivityHistory.Modified());
    EXPECT_EQ(store->tblStorageBatchHistory.StoredCount(), 0) << "storage batches are never loaded";

    // The current index of this table is by activity, so the key 1 is an ActivityHistoryID. It
    // finds the row with PaddockID 10, whose lookup gives the name inserted above.
    ASSERT_TRUE(store->tblPadActHist.FindKey({1}));
    EXPECT_EQ(store->tblPadActHist.FieldValue("PaddockName").toString(), "North");
}

TEST_P(CropActivityStoreTest, EachMemoryTableHoldsItsMirrorsRowsInTheMirrorsOrder)
{
    AddHistory();
    // Rows written out of their index's order, with dates, texts and nulls.
    for (int id : {9, 3, 5})
        Insert("PAH", {{"ActivityHistoryID", id}, {"PaddockID", 40 - id}, {"ActivityArea", 1.5}});
    Insert("ActWeather", {{"ActivityHistoryID", 2},
                          {"Date", QDateTime(QDate(2024, 3, 2), QTime())},
                          {"Time", QDateTime(QDate(1899, 12, 30), QTime(9, 30))}});
    // An explicit null date checks that an empty value compares the same on both sides.
    Insert("ActWeather", {{"ActivityHistoryID", 1}, {"Date", QVariant()}});
    auto store = NewStore();
    store->LoadAllHistoryTables();
    for (TMvMemTable* table : store->HistoryTables()) {
        // The mirror is the dataset table behind a memory table. Walking it from First to Eof
        // gives the rows in its current index order, which the stored order in memory has to
        // repeat.
        TDbTable& mirror = store->MirrorOf(*table);
        QStringList walked;
        for (mirror.First(); !mirror.Eof(); mirror.Next()) {
            QStringList values;
            // Both loops take the memory table's field order, reading the mirror by name and
            // memory by position, so a different column order in the database cannot cause a
            // mismatch.
            for (const TMemFieldDef& field : table->Fields())
                if (field.Kind == TFieldKind::fkData)
                    values << mirror.FieldValue(field.Name).toString();
            walked << values.join('|');
        }
        QStringList held;
        for (int r = 0; r < table->StoredCount(); ++r) {
            QStringList values;
            for (int f = 0; f < table->Fields().size(); ++f)
                if (table->Fields()[f].Kind == TFieldKind::fkData)
                    values << table->Value(r, f).toString();
            held << values.join('|');
        }
        EXPECT_EQ(held, walked) << mirror.TableName().toStdString();
    }
    // Ordered by activity the rows are 1, 2, 3, 5, 9, so record 2, counted from 0, belongs to
    // activity 3. This pins the order itself, beyond the two sides agreeing.
    EXPECT_EQ(store->tblPadActHist.Value(2, store->tblPadActHist.FieldIndex("ActivityHistoryID")),
              3);
}

TEST_P(CropActivityStoreTest, KeysComeAfterTheDatabaseCounterAndTheSaveKeepsItThere)
{
    // The database has numbered up to 119, the rows of the last ones since deleted.
    for (int i = 0; i < 3; ++i)
        Insert("AH", {{"Activity", "Old"}});
    fDb->SetAutoIncValue("AH", "ActivityHistoryID", 119);
    auto store = NewStore();
    store->LoadAllHistoryTables();
    EXPECT_EQ(store->Controller().NextActivityHistoryID(), 120);

    Append(store->tblActivityHistory, {{"Activity", "New"}});
    EXPECT_EQ(store->tblActivityHistory.FieldValue("ActivityHistoryID").toInt(), 120);
    store->SaveAllHistoryTables();
    // The row was numbered in memory, so the save has to move the database's counter to 120.
    // Otherwise the insert two lines on would get 120 again instead of 121.
    EXPECT_EQ(fDb->AutoIncValue("AH", "ActivityHistoryID"), 120);
    EXPECT_EQ(store->Controller().NextActivityHistoryID(), 121);
    EXPECT_EQ(Insert("AH", {{"Activity", "By the database"}}).toInt(), 121);

    // Others numbered up to 200 meanwhile, their rows since deleted: a save from memory does not
    // take the counter back.
    store->SetAutoIncFloor(store->tblActivityHistory, store->tblActivityHistoryDB);
    Append(store->tblActivityHistory, {{"Activity", "Later"}});
    EXPECT_EQ(store->tblActivityHistory.FieldValue("ActivityHistoryID").toInt(), 122);
    fDb->SetAutoIncValue("AH", "ActivityHistoryID", 200);
    store->SaveAllHistoryTables();
    // The save writes row 122 while the counter stands at 200, and the higher of the two must
    // remain.
    EXPECT_EQ(fDb->AutoIncValue("AH", "ActivityHistoryID"), 200);

    Insert("Delivery", {{"ActivityHistoryID", 120}});
    EXPECT_EQ(store->Controller().NextDeliveryID(), 2);
    fDb->SetAutoIncValue("Delivery", "DeliveryID", 40);
    // Only the database's counter changed since the last call, so the controller reads it afresh
    // each time. The memory table's own numbering is brought up to it by RefreshAutoIncFloors,
    // before the append that expects 41.
    EXPECT_EQ(store->Controller().NextDeliveryID(), 41);
    store->RefreshAutoIncFloors();
    Append(store->tblDelivery, {{"ActivityHistoryID", 120}});
    EXPECT_EQ(store->tblDelivery.FieldValue("DeliveryID").toInt(), 41);
}

TEST_P(CropActivityStoreTest, ASaveWritesEveryChangeOnceAndCheckpoints)
{
    AddHistory();
    auto store = NewStore();
    store->LoadAllHistoryTables();
    store->StartHistoryTransactions();
    ASSERT_TRUE(store->tblActivityHistory.FindKey({2}));
    // This edit is deliberately left unposted, so the save has to post it before writing. The text
    // is looked for in AH below.
    store->tblActivityHistory.Edit();
    store->tblActivityHistory.SetFieldValue("Activity", "Sowing again");
    Append(store->tblYieldHistory, {{"ActivityHistoryID", 2}, {"YieldTypeID", 4}});
    // StrBaH is not one of the eighteen, so this row exists in memory only and must not turn up in
    // the dataset.
    Append(store->tblStorageBatchHistory, {{"ActivityHistoryID", 2}, {"BatchNumber", "B9"}});
    ASSERT_TRUE(store->tblPadActHist.FindKey({1}));
    store->tblPadActHist.Delete();
    store->SaveAllHistoryTables();

    EXPECT_EQ(Rows({"AH"}).filter("Sowing again").size(), 1);
    // Two rows came from AddHistory and one was appended, while PAH loses one of its two. Insert,
    // update and delete are thus all covered by a single save.
    EXPECT_EQ(Rows({"YldH"}).size(), 3);
    EXPECT_EQ(Rows({"PAH"}).size(), 1);
    EXPECT_TRUE(Rows({"StrBaH"}).isEmpty()) << "storage batches are never written";
    for (TMvMemTable* table : store->HistoryTables()) {
        EXPECT_FALSE(table->Modified());
        EXPECT_FALSE(table->InTransaction());
    }
    // The save keeps the current record, so whoever was working on activity 2 is still on it.
    EXPECT_EQ(store->tblActivityHistory.FieldValue("ActivityHistoryID").toInt(), 2);

    const QStringList saved = DatasetRows();
    // A second save repeats any insert whose status was not reset by the first, which would show
    // as an extra row.
    store->SaveAllHistoryTables();
    EXPECT_EQ(DatasetRows(), saved) << "nothing changed, nothing written";
}

TEST_P(CropActivityStoreTest, AFailedSaveWritesNothingAndKeepsTheChangesInMemory)
{
    AddHistory();
    auto store = NewStore();
    store->LoadAllHistoryTables();
    store->StartHistoryTransactions();
    ASSERT_TRUE(store->tblActivityHistory.FindKey({1}));
    store->tblActivityHistory.Edit();
    store->tblActivityHistory.SetFieldValue("Activity", "Sowing late");
    store->tblActivityHistory.Post();
    Append(store->tblPadActHist, {{"ActivityHistoryID", 1}, {"PaddockID", 30}});
    // The last of the eighteen fails, after every other table was written.
    Append(store->tblYieldHistory, {{"ActivityHistoryID", 1}, {"YieldTypeID", 4}});
    const QStringList dataset = DatasetRows();
    // Both snapshots are taken after the changes and before the failure. Memory must therefore
    // keep its changed values together with their pending statuses, not return to what was loaded.
    const QStringList memory = MemoryRows(*store);
    const qint64 counter = fDb->AutoIncValue("PAH", "PadActHistID");
    Refuse("YldH", "INSERT");

    // The changes to AH and PAH reach the database before the yield insert is refused, so an
    // unchanged dataset shows that they were rolled back with it.
    EXPECT_THROW(store->SaveAllHistoryTables(), EMvException);
    EXPECT_EQ(DatasetRows(), dataset);
    EXPECT_EQ(MemoryRows(*store), memory);
    EXPECT_TRUE(store->tblActivityHistory.InTransaction()) << "the edit can still be cancelled";
    // A server's sequence does not roll back: a number is skipped there, never given twice.
    if (!Remote())
        EXPECT_EQ(fDb->AutoIncValue("PAH", "PadActHistID"), counter);

    Allow("YldH");
    // Retrying without entering anything again works only because the statuses survived the
    // failure. PAH and YldH each go from two rows to three, so nothing is written twice.
    store->SaveAllHistoryTables();
    EXPECT_EQ(Rows({"AH"}).filter("Sowing late").size(), 1);
    EXPECT_EQ(Rows({"PAH"}).size(), 3);
    EXPECT_EQ(Rows({"YldH"}).size(), 3);
}

TEST_P(CropActivityStoreTest, ARollbackPutsTheMemoryTablesBack)
{
    AddHistory();
    auto store = NewStore();
    store->LoadAllHistoryTables();
    // Taken before the transactions start, as this is the state the rollback has to restore.
    const QStringList memory = MemoryRows(*store);
    store->StartHistoryTransactions();
    Append(store->tblProductHistory, {{"ActivityHistoryID", 1}, {"ProductID", 8}});
    ASSERT_TRUE(store->tblYieldHistory.FindKey({2}));
    store->tblYieldHistory.Delete();
    store->tblActivityHistory.First();
    // The edit is still open when the rollback comes, so the rollback also has to end it. The
    // appended and deleted rows above were already complete.
    store->tblActivityHistory.Edit();
    store->tblActivityHistory.SetFieldValue("Activity", "Unsaved");
    store->RollbackHistoryTables();
    EXPECT_EQ(store->tblActivityHistory.State(), TDbDataSetState::dsBrowse);
    EXPECT_EQ(MemoryRows(*store), memory);
}

TEST_P(CropActivityStoreTest, DeletingAnActivityTakesItsRowsAndLinksAndKeepsItsMonitoring)
{
    AddHistory();
    auto store = NewStore();
    store->LoadAllHistoryTables();
    // Passing false links the detail tables to the current activity, so they show its rows only;
    // true lifts the links. Several tests depend on this sense of the argument.
    store->Controller().SetHistoryMasterLinks(false);
    int deleted = 0;
    // The callback must run once for the activity, not once for each row or table deleted.
    EXPECT_TRUE(store->Controller().DeleteActivity(1, [&] { ++deleted; }));
    EXPECT_EQ(deleted, 1);

    EXPECT_EQ(Rows({"AH"}).size(), 1);
    EXPECT_TRUE(Rows({"AH"}).first().contains("Sowing 2"));
    for (const char* table : {"PAH", "ProdH", "YldH"}) {
        const QStringList rows = Rows({table});
        ASSERT_EQ(rows.size(), 1) << table;
    }
    EXPECT_EQ(Rows({"ActMonH"}).size(), 1) << "monitoring rows stay";
    EXPECT_TRUE(Rows({"ActPrev", "ActivityContractorLink"}).isEmpty());
    // The links are lifted so that RecordCount covers whole tables instead of the rows of the
    // current activity.
    store->Controller().SetHistoryMasterLinks(true);
    EXPECT_EQ(store->tblPadActHist.RecordCount(), 1);
    EXPECT_EQ(store->tblActivityMonitoringHistory.RecordCount(), 1);
    for (TMvMemTable* table : store->HistoryTables())
        EXPECT_FALSE(table->Modified());

    // Activity 1 went in the first call. An unknown id is reported by the return value, not by an
    // exception, and the callback may be left out.
    EXPECT_FALSE(store->Controller().DeleteActivity(1)) << "no such activity";
}

TEST_P(CropActivityStoreTest, ADeleteThatMeetsAnotherActivitysRowChangesNothing)
{
    AddHistory();
    auto store = NewStore();
    store->LoadAllHistoryTables();
    // Unlinked, the products table stands on activity 2's row while 1 is deleted.
    store->Controller().SetHistoryMasterLinks(true);
    ASSERT_TRUE(store->tblActivityHistory.FindKey({1}));
    // Both yield rows have type 3, so the filter hides nothing. It is set to show that the
    // abandoned delete leaves a table's filter switched on as it found it.
    store->tblYieldHistory.SetFilter("YieldTypeID=3");
    store->tblYieldHistory.SetFiltered(true);
    // Moves to the row of activity 2, the one the delete must notice does not belong to activity
    // 1.
    store->tblProductHistory.Last();
    const QStringList dataset = DatasetRows();
    const QStringList memory = MemoryRows(*store);

    // A foreign row makes the delete return false and undo its work, whereas a refusal by the
    // database comes out as an exception. Callers have to handle both.
    EXPECT_FALSE(store->Controller().DeleteActivity(1));
    EXPECT_EQ(DatasetRows(), dataset);
    EXPECT_EQ(MemoryRows(*store), memory);
    EXPECT_TRUE(store->tblYieldHistory.Filtered());
    EXPECT_EQ(store->tblProductHistory.FieldValue("ActivityHistoryID").toInt(), 2);
    for (TMvMemTable* table : store->HistoryTables())
        EXPECT_FALSE(table->InTransaction());
}

TEST_P(CropActivityStoreTest, ADeleteTheDatabaseRefusesLeavesEverythingAsItWas)
{
    AddHistory();
    auto store = NewStore();
    store->LoadAllHistoryTables();
    store->Controller().SetHistoryMasterLinks(false);
    ASSERT_TRUE(store->tblActivityHistory.FindKey({1}));
    const QStringList dataset = DatasetRows();
    const QStringList memory = MemoryRows(*store);
    // With YldH refusing, work already done on other tables has to be undone in the database and
    // in memory alike.
    Refuse("YldH", "DELETE");

    EXPECT_THROW(store->Controller().DeleteActivity(1), EMvException);
    EXPECT_EQ(DatasetRows(), dataset) << "links, contractors and earlier tables stay";
    EXPECT_EQ(MemoryRows(*store), memory);
    EXPECT_EQ(store->tblActivityHistory.FieldValue("ActivityHistoryID").toInt(), 1);
}

TEST_P(CropActivityStoreTest, OrphanPaddockRowsGoOnlyWithTheirActivity)
{
    AddHistory();
    Insert("PAH", {{"ActivityHistoryID", 9}, {"PaddockID", 90}});
    auto store = NewStore();
    // Separate tables opened straight on the dataset, as the method works on the tables it is
    // handed and not on the store's memory tables.
    TMvTable ah(fDb.get());
    ah.SetTableName("AH");
    ah.Open();
    TMvTable pah(fDb.get());
    pah.SetTableName("PAH");
    pah.Open();
    // Activity 1 still has its AH row, so its paddock row stays. Activity 9 has none, so its row
    // goes. With no paddock table the third call does nothing. Of three PAH rows two remain.
    store->Controller().DeleteOrphanPaddockRows(&ah, &pah, 1);
    store->Controller().DeleteOrphanPaddockRows(&ah, &pah, 9);
    store->Controller().DeleteOrphanPaddockRows(&ah, nullptr, 2);
    EXPECT_EQ(Rows({"PAH"}).size(), 2);
    EXPECT_TRUE(Rows({"PAH"}).filter("|90|").isEmpty());
    // The caller's table must not be left limited to one activity's rows.
    EXPECT_FALSE(pah.RangeSet());
}

TEST_P(CropActivityStoreTest, FieldChangesReachTheCalculationsThroughTheRegisters)
{
    AddHistory();
    auto store = NewStore();
    store->LoadAllHistoryTables();
    QStringList calls;
    auto& calculations = store->Calculations();
    // A register names the field whose next change should start a calculation. The calculations
    // are replaced here by functions that log their calls, so the log shows which writes were
    // dispatched.
    calculations.CostField = [&](const QString& aField) {
        calls << "cost " + aField;
        // The recalculation's own writes are not dispatched again.
        store->tblActivityHistory.SetFieldValue("ActivityCostPerHectare", 5);
    };
    calculations.Yield = [&] { calls << "yield"; };
    calculations.WaterUse = [&] { calls << "water use"; };
    TMvMemTable& ah = store->tblActivityHistory;
    ah.First();
    ah.Edit();
    // No register is set yet, so this write starts nothing. The write of 20 is dispatched once and
    // clears the register, and the write of 30 then finds it empty, which leaves a single call in
    // the log.
    ah.SetFieldValue("ActivityCost", 10);
    store->SetCostField("ActivityCost");
    ah.SetFieldValue("ActivityCost", 20);
    EXPECT_TRUE(store->CostField().isEmpty()) << "read and cleared";
    ah.SetFieldValue("ActivityCost", 30);
    store->SetCostField("OtherName");
    ah.SetFieldValue("OtherName", "Share farmer");
    EXPECT_EQ(calls, (QStringList{"cost ActivityCost"}));
    EXPECT_EQ(store->CostField(), "OtherName") << "a field the calculations leave alone";
    ah.Post();

    Append(store->tblWaterUse, {{"ActivityHistoryID", 1}, {"EffRainfall", 3.0}});
    // Set only after the append, whose own write of EffRainfall must not count. Of the two writes
    // that follow, 4.0 uses up the register and 5.0 goes unnoticed, bringing the log to two calls.
    store->SetWaterUseField("EffRainfall");
    store->tblWaterUse.Edit();
    store->tblWaterUse.SetFieldValue("EffRainfall", 4.0);
    store->tblWaterUse.SetFieldValue("EffRainfall", 5.0);
    store->tblWaterUse.Post();
    EXPECT_EQ(calls.last(), "water use");
    EXPECT_EQ(calls.size(), 2);

    // While a table loads, no calculation runs and the registers start empty.
    store->SetYieldField("Yield");
    // The reload writes Yield for each row while the register names that field. The log staying at
    // two shows that these writes are not taken for a user's.
    store->ReloadMemTable(store->tblYieldHistory, store->tblYieldHistoryDB, true);
    EXPECT_TRUE(store->YieldField().isEmpty());
    EXPECT_EQ(calls.size(), 2);
    store->SetYieldField("Yield");
    store->tblYieldHistory.First();
    store->tblYieldHistory.Edit();
    store->tblYieldHistory.SetFieldValue("Yield", 9.0);
    EXPECT_EQ(calls.last(), "yield") << "the handlers are back after the load";

    // A paddock area typed in posts the row, which then holds its hectares.
    TMvMemTable& pah = store->tblPadActHist;
    pah.First();
    pah.Edit();
    store->SetPaddockField("ActivityArea");
    // No Post is called here: setting the registered area field posts the row, so the table is
    // back in browse state and another write would need a new Edit.
    pah.SetFieldValue("ActivityArea", 6.0);
    EXPECT_EQ(pah.State(), TDbDataSetState::dsBrowse);
    EXPECT_DOUBLE_EQ(pah.FieldValue("ActivityAreaInHectares").toDouble(), 6.0);
}

TEST_P(CropActivityStoreTest, AGeneratedFarmLoadsWholeAndSavesAnEditAlone)
{
    QvTest::TCropHistoryShape shape;
    shape.Properties = 2;
    shape.PaddocksPerProperty = 5;
    shape.Seasons = 3;
    shape.Activities = 40;
    QvTest::GenerateCropHistory(*fDb, shape);
    auto store = NewStore();
    store->LoadAllHistoryTables();
    EXPECT_EQ(store->tblActivityHistory.RecordCount(), 40);
    // Four paddock rows and two product rows for each of the 40 activities. With the links on,
    // activity 17 below shows its four of the 160.
    EXPECT_EQ(store->tblPadActHist.RecordCount(), 160);
    EXPECT_EQ(store->tblProductHistory.RecordCount(), 80);
    EXPECT_EQ(store->tblYieldHistory.RecordCount(), 24);
    EXPECT_EQ(store->tblPaddockYield.RecordCount(), 96);
    EXPECT_EQ(store->tblGrowthStagesHistory.RecordCount(), 6);

    store->Controller().SetHistoryMasterLinks(false);
    ASSERT_TRUE(store->tblActivityHistory.FindKey({17}));
    EXPECT_EQ(store->tblPadActHist.RecordCount(), 4);
    const QStringList before = Rows({"AH"});
    store->tblActivityHistory.Edit();
    store->tblActivityHistory.SetFieldValue("Activity", "Edited");
    store->SaveAllHistoryTables();
    QStringList changed = Rows({"AH"});
    // Takes each old row out of the new list once. An untouched row cancels out, so what is left
    // is exactly what the save changed.
    for (const QString& row : before)
        changed.removeOne(row);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(changed.first().contains("Edited"));
    EXPECT_EQ(store->Controller().NextActivityHistoryID(), 41);
}

TEST_P(CropActivityStoreTest, TemplateTablesFollowTheActivityShown)
{
    Insert("MachCost", {{"ActivityID", 10}, {"MachineID", 1}});
    Insert("MachCost", {{"ActivityID", 10}, {"MachineID", 2}});
    Insert("MachCost", {{"ActivityID", 11}, {"MachineID", 3}});
    Insert("AH", {{"ActivityID", 10}});
    Insert("AH", {{"ActivityID", 11}});
    auto store = NewStore();
    store->LoadAllHistoryTables();
    TMvDataSource& activity = store->dsActivityHistory;
    activity.First();
    // The template rows hang on the ActivityID of the current AH row, not on its
    // ActivityHistoryID: two machines for 10, one for 11.
    EXPECT_EQ(store->tblMachineryCosts.RecordCount(), 2);
    activity.Next();
    EXPECT_EQ(store->tblMachineryCosts.RecordCount(), 1);

    store->tblActivityHistory.Append();
    // The append went to the table directly, so the data source is told of it here before the
    // template tables are checked.
    activity.DataSetChanged();
    EXPECT_EQ(store->tblMachineryCosts.RecordCount(), 0) << "no activity chosen yet";
    // Choosing the activity through the data source is enough to refill the template tables, even
    // though the new row is not posted.
    activity.SetFieldValue("ActivityID", 10);
    EXPECT_EQ(store->tblMachineryCosts.RecordCount(), 2);
}

TEST_P(CropActivityStoreTest, ANameWrittenPastTheStoreIsTakenAsStoredAndLaterSavesFindTheRow)
{
    AddHistory();
    Insert("AH", {{"ActivityTypeID", CropActivityType::CloseSeason},
                  {"ActivityID", -2},
                  {"SeasonID", 4},
                  {"Activity", "Wheat - Closed"}});
    // Gives activities 1 and 2 the same ActivityID, so one rename has to reach two rows. The
    // closed season, numbered 3, keeps -2 and is found by its season instead.
    fDb->Execute("UPDATE \"AH\" SET \"ActivityID\" = 9 WHERE \"ActivityHistoryID\" < 3");
    auto store = NewStore();
    store->LoadAllHistoryTables();
    TMvMemTable& activities = store->tblActivityHistory;
    // Activity 1 is being edited while its activity is renamed and another user changes it.
    store->StartHistoryTransactions();
    ASSERT_TRUE(activities.FindKey({1}));
    activities.Edit();
    activities.SetFieldValue("Notes", "typed");
    // This change is not announced, so the store cannot know of it. The save must leave that
    // column alone and still find the row.
    fDb->Execute("UPDATE \"AH\" SET \"OtherName\" = 'theirs' WHERE \"ActivityHistoryID\" = 1");
    fDb->Execute("UPDATE \"AH\" SET \"Activity\" = ? WHERE \"ActivityID\" = ?", {"Spreading", 9});
    // The SQL above went round the store. The announcement gives it the new name and the
    // ActivityID, so it can take the name as already stored rather than as a change to save.
    TNewSignalClient::Announce(ActivityNameWrittenSignal, "Spreading", 9, {});
    fDb->Execute("UPDATE \"AH\" SET \"Activity\" = ? WHERE \"SeasonID\" = ?",
                 {"Barley - Closed", 4});
    // For a closed season the number announced is the SeasonID, matching the condition of the
    // update above.
    TNewSignalClient::Announce(CloseSeasonNameWrittenSignal, "Barley - Closed", 4, {});
    EXPECT_EQ(activities.FieldValue("Activity").toString(), "Spreading") << "in the edit too";
    store->SaveAllHistoryTables();
    // A name counted as a pending change, or a row the save could not match, would leave a status
    // other than unmodified here.
    for (int record = 0; record < activities.StoredCount(); ++record)
        EXPECT_EQ(activities.Status(record), TUpdateStatus::usUnmodified);
    const QStringList stored = Rows({"AH"});
    EXPECT_EQ(stored.filter("Spreading").size(), 2);
    EXPECT_EQ(stored.filter("Barley - Closed").size(), 1);
    EXPECT_EQ(stored.filter("typed").size(), 1);
    EXPECT_EQ(stored.filter("theirs").size(), 1) << "the other user's change stays";
    store->tblActivityHistory.FindKey({1});
    EXPECT_EQ(activities.FieldValue("Activity").toString(), "Spreading");
    QStringList held = ReloadedRows();
    // A fresh read contains the other user's text, which this store never loaded. Blanking it in
    // the expected rows leaves all other values to match exactly.
    EXPECT_EQ(StoreRows(*store), held.replaceInStrings("theirs", ""))
        << "memory holds what the store saw";
}

// Another program stored the weather's times without milliseconds: the row, which has no key of
// its own, is still found by its values and the save goes through.
TEST_P(CropActivityStoreTest, AWeatherRowStoredWithoutMillisecondsIsSavedAgain)
{
    AddHistory();
    // Plain SQL keeps the times in exactly this text form, which an insert through the fixture's
    // date values might not.
    fDb->Execute("INSERT INTO \"ActWeather\" (\"ActivityHistoryID\", \"SeasonID\", \"Date\", "
                 "\"Time\", \"Temperature\") VALUES (1, 0, '2024-03-01 00:00:00', "
                 "'2024-03-01 10:00:00', '18')");
    auto store = NewStore();
    store->LoadAllHistoryTables();
    TMvMemTable& weather = store->tblActivityWeather;
    store->StartHistoryTransactions();
    weather.First();
    ASSERT_FALSE(weather.Eof());
    weather.Edit();
    weather.SetFieldValue("Temperature", "21");
    weather.Post();
    store->SaveAllHistoryTables();
    // The new temperature in a single row shows that the save updated the stored row and did not
    // add a second one beside it.
    QSqlQuery stored = fDb->Execute("SELECT \"Temperature\" FROM \"ActWeather\"");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), "21");
    EXPECT_FALSE(stored.next());
}
