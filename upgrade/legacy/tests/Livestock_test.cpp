/*
 * Runs the livestock upgrade steps on tables filled the way older books left them and compares the
 * resulting rows as text. A test writes its rows with plain SQL or the fixture's helpers, makes a
 * context for a legacy version, calls the steps on it, then reads the tables back: Select joins a
 * row's values with "|", Column joins the values of one field with commas. Database, log lines and
 * service doubles come from the fixture. Its SetUp leaves the service container empty, so a test
 * whose steps need the livestock services calls RegisterServices first. Table shapes are changed
 * before rows are written, because remaking a table drops its rows.
 */
#include "testing/QvEngineTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Livestock.h"
#include "upgrade/legacy/tests/LivestockTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LivestockTest : public LivestockStepTest
{
protected:
    // Writes the GeneralEvents row alone; a test that expects the step to change the event's own
    // row in Events adds that with AddEvent.
    void AddGeneralEvent(int aEvent, int aAnimal, int aType, double aCost)
    {
        Sql("INSERT INTO \"GeneralEvents\" (\"EventID\", \"AnimalID\", \"GeneralEventTypeID\", "
            "\"TotalActivityCost\") VALUES (?, ?, ?, ?)",
            {aEvent, aAnimal, aType, aCost});
    }

    // Leaves MobCount unset, which is the gap FixAnimalWeightRecords has to fill.
    void AddWeighing(int aEvent, int aAnimal, double aAverage)
    {
        Sql("INSERT INTO \"AnimalWeight\" (\"EventID\", \"AnimalID\", \"AvgUnitPerHead\") VALUES "
            "(?, ?, ?)",
            {aEvent, aAnimal, aAverage});
    }

    // The table made again without the field, as books before it had it.
    void RemoveField(const QString& aTable, const QString& aField)
    {
        // Read before the table is dropped, since the new table is made from this definition.
        TDbTableDef def = fDb->TableDefinition(aTable);
        // remove_if just moves the kept fields forward, so erase has to cut off the tail. Names
        // are compared with case, and a name that matches no field leaves the definition as it
        // was.
        def.Fields.erase(std::remove_if(def.Fields.begin(), def.Fields.end(),
                                        [&](const TDbFieldDef& f) { return f.Name == aField; }),
                         def.Fields.end());
        fDb->DeleteTable(aTable);
        fDb->CreateTable(def);
    }
};

TEST_P(LivestockTest, DuplicateMobNamesAreNumberedInIdOrderWithinTheField)
{
    // The lengths sit around the 40 characters the test allows for Description: 38 still has room
    // for "-1", 39 and 40 do not.
    const QString name38 = QString(38, u'a');
    const QString name39 = QString(39, u'b');
    const QString name40 = QString(40, u'c');
    // Written out of id order: the numbers follow the ids, not the order of the rows.
    AddAnimal(2, 1, "EWES");
    // Differs from animal 2 in case alone, so both count as one name, yet each keeps its own
    // spelling in front of its number.
    AddAnimal(1, 1, "Ewes");
    // Animal type 0 is not a mob: the row keeps its name and uses up no number.
    AddAnimal(3, 0, "ewes");
    AddAnimal(4, 1, name39);
    AddAnimal(5, 1, name39.toUpper());
    AddAnimal(6, 1, name40);
    AddAnimal(7, 1, name40);
    AddAnimal(8, 1, "Heifers");
    // Ten equal names take the numbers past 9. The ninth is 38 + 2 = 40 characters long; the tenth
    // needs three for "-10", so the name gives up one: 37 + 3 = 40.
    for (int id = 10; id < 20; ++id)
        AddAnimal(id, 1, name38);
    TQvLegacyUpgradeContext context = Context("9.4");
    RenameDuplicateMobNames(context);

    struct Case
    {
        int ID;
        QString Name;
    };
    // The 39 character names are cut to 38 before the suffix and end at 40, while those that fill
    // all 40 are cut to 36 and end at 38.
    const Case cases[] = {{1, "Ewes-1"},
                          {2, "EWES-2"},
                          {3, "ewes"},
                          {4, name39.left(38) + "-1"},
                          {5, name39.toUpper().left(38) + "-2"},
                          {6, name40.left(36) + "-1"},
                          {7, name40.left(36) + "-2"},
                          {8, "Heifers"},
                          {10, name38 + "-1"},
                          {18, name38 + "-9"},
                          {19, name38.left(37) + "-10"}};
    for (const Case& c : cases)
        EXPECT_EQ(Column("SELECT \"Description\" FROM \"Animal\" WHERE \"AnimalID\" = ?", {c.ID}),
                  c.Name)
            << c.ID;
    // Covers the ids that are not in the table of cases too, such as 11 to 17.
    EXPECT_EQ(Column("SELECT MAX(LENGTH(\"Description\")) FROM \"Animal\""), "40");
}

// A book without rows for a step must upgrade even where the service is absent; the step may fail
// once there is something to do.
TEST_P(LivestockTest, WithoutTheLivestockServicesOnlyStepsWithWorkFail)
{
    struct Case
    {
        const char* Step;
        void (*Run)(TQvLegacyUpgradeContext&);
        // Writes the row that gives the step work. It is a std::function because the lambdas
        // capture the fixture, while the steps are free functions and fit a plain pointer.
        std::function<void()> Work;
        QString Message;
    };
    const QString names = "ILivestockActivityNames is not available in this build";
    const Case cases[] = {
        {"RenameChangePaddockEvents", RenameChangePaddockEvents,
         [this] { AddEvent(1, QDate(2020, 1, 1).startOfDay(), "Change Location"); }, names},
        {"MigrateShearCrutchEvents", MigrateShearCrutchEvents,
         [this] { AddGeneralEvent(2, 1, 10, 0); }, names},
        {"RepairOnFeedData", RepairOnFeedData, [this] { AddChange(3, 1, 1, 1, 2, 1); },
         "IOnFeedRepairer is not available in this build"},
    };
    TQvLegacyUpgradeContext context = Context("5.50");
    // The mob and events 2 and 3 are what the later Work rows refer to; event 1 is written by the
    // first case itself.
    AddMob(1, 5);
    AddEvent(2);
    AddEvent(3);
    for (const Case& c : cases) {
        // Has to run before Work, as it shows that the service is not asked for while there is
        // nothing to do.
        EXPECT_EQ(Failure(c.Run, context), QString()) << c.Step;
        c.Work();
        EXPECT_EQ(Failure(c.Run, context), c.Message) << c.Step;
    }
    // The failed migration must leave its source row in place, so that a later run with the
    // services can still move it.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"GeneralEvents\""), "1");
    EXPECT_EQ(fRepairer->Calls, 0);
}

TEST_P(LivestockTest, TheServicesAreCalledOnTheUpgradesDatabase)
{
    RegisterServices();
    AddMob(1, 5);
    // The same change row as in the test above: without it the repair step would return before
    // asking for the repairer.
    AddChange(3, 1, 1, 1, 2, 1);
    AddEvent(1, QDate(2020, 1, 1).startOfDay(), "Change Paddock");
    AddEvent(2, QDate(2020, 1, 1).startOfDay(), "Change Location");
    AddEvent(3, QDate(2020, 1, 1).startOfDay(), "Drench");
    TQvLegacyUpgradeContext context = Context("5.50");
    RepairOnFeedData(context);
    EXPECT_EQ(fRepairer->Calls, 1);
    // The double stored the upgrade connection during its call, so this checks what was in force
    // inside the service.
    EXPECT_EQ(fRepairer->Database, fDb.get());
    // The connection is set for the length of the call and must be cleared again afterwards.
    EXPECT_EQ(DatabaseProviderState().UpgradeConnection(), nullptr);
    RenameChangePaddockEvents(context);
    // "Move Stock" is the name the double returns, so the text comes from the service; both old
    // descriptions are replaced and other events keep theirs.
    EXPECT_EQ(Column("SELECT \"Description\" FROM \"Events\" ORDER BY \"EventID\""),
              "Move Stock,Move Stock,Drench");
}

TEST_P(LivestockTest, GeneralShearingAndCrutchingEventsMoveToTheirOwnTable)
{
    RegisterServices();
    Sql("DELETE FROM \"GeneralEventsTypes\"");
    // Fixed ids make the mapping visible: type 10, Shearing, becomes activity 0 and type 4,
    // Crutching, becomes activity 1.
    Sql("INSERT INTO \"GeneralEventsTypes\" (\"GeneralEventTypeID\", \"Description\") VALUES "
        "(4, 'Crutching'), (5, 'Drench'), (10, 'Shearing')");
    AddMob(1);     // no head count: counts as one
    AddMob(2, 30); // migrated before
    for (int event : {60, 61, 62, 63})
        AddEvent(event);
    AddGeneralEvent(60, 1, 10, 12.5);
    // Still moved, with its cost, but with a head count of 0, unlike mob 1, which exists and
    // counts as one.
    AddGeneralEvent(61, 99, 4, 3); // the animal is gone
    AddGeneralEvent(62, 2, 4, 8);
    AddGeneralEvent(63, 1, 5, 2);
    // Differs on purpose from what event 62 would give now, 30 head at a cost of 8, so the 29 and
    // 7 read back show that a row already there is not overwritten.
    Sql("INSERT INTO \"ShearCrutchEvents\" (\"EventID\", \"AnimalID\", \"ActivityTypeID\", "
        "\"HeadCount\", \"Cost\") VALUES (62, 2, 1, 29, 7)");
    TQvLegacyUpgradeContext context = Context("5.50");
    MigrateShearCrutchEvents(context);
    EXPECT_EQ(Select("SELECT \"EventID\", \"AnimalID\", \"ActivityTypeID\", \"HeadCount\", "
                     "\"Cost\" FROM \"ShearCrutchEvents\" ORDER BY \"EventID\""),
              (QStringList{"60|1|0|1|12.5", "61|99|1|0|3", "62|2|1|29|7"}));
    // The moved events point to the new table and take the double's name, event 62 included; event
    // 63 keeps the defaults of AddEvent.
    EXPECT_EQ(Select("SELECT \"EventID\", \"EventDetails\", \"Description\" FROM \"Events\" "
                     "ORDER BY \"EventID\""),
              (QStringList{"60|ShearCrutchEvents|Shearing/Crutching",
                           "61|ShearCrutchEvents|Shearing/Crutching",
                           "62|ShearCrutchEvents|Shearing/Crutching", "63|Changes|x"}));
    // Event 62 leaves the old table as well, though its row in the new one was there before.
    EXPECT_EQ(Column("SELECT \"EventID\" FROM \"GeneralEvents\""), "63");
    EXPECT_EQ(Column("SELECT \"Description\" FROM \"GeneralEventsTypes\""), "Drench");
}

TEST_P(LivestockTest, AWeighedMobWithoutAHeadCountTakesItFromThePurchaseOrItsLocations)
{
    AddMob(1);
    AddAnimal(3, 0, "Bull");
    AddEvent(70, QDate(2020, 1, 1));
    AddEvent(71, QDate(2020, 2, 1));
    AddEvent(72, QDate(2020, 3, 1));
    // Has a higher id than events 71 and 72 but an earlier date, so the expected counts hold only
    // if the history is followed by date.
    AddEvent(73, QDate(2020, 1, 15));
    AddEvent(74, QDate(2020, 4, 1));
    AddEvent(75, QDate(2020, 4, 2));
    // Change type 4 adds head and type 1 takes them off. On 15 January the mob has 10; by 1 March
    // it has 10 - 3 + 2 = 9 over both paddocks.
    AddLocation(70, 1, 5, 10, 4);
    AddLocation(71, 1, 5, 3, 1);
    AddLocation(71, 1, 6, 2, 4);
    AddWeighing(72, 1, 400);
    AddWeighing(72, 3, 500);
    AddWeighing(73, 1, 300);
    AddWeighing(74, 1, 200);
    // An average of 0 gives nothing to work with, so this row stays without a head count.
    AddWeighing(75, 1, 0);
    // The purchase quantity on the weighing's own event wins: 12, not the 9 from the locations.
    Sql("INSERT INTO \"StockTrans\" (\"EventID\", \"AnimalID\", \"TransType\", \"Qty\") VALUES "
        "(74, 1, 0, 12)");
    TQvLegacyUpgradeContext context = Context("5.80");
    FixAnimalWeightRecords(context);
    // -1 stands for null: the bull is no mob, and weighing 75 has no average.
    EXPECT_EQ(Select("SELECT \"EventID\", \"AnimalID\", COALESCE(\"MobCount\", -1) FROM "
                     "\"AnimalWeight\" ORDER BY \"EventID\", \"AnimalID\""),
              (QStringList{"72|1|9", "72|3|-1", "73|1|10", "74|1|12", "75|1|-1"}));
}

TEST_P(LivestockTest, BirthAndDeathQuantitiesMoveToTheirEvents)
{
    // Dropping this table and giving LifeEvents a Qty field restores the older layout, which is
    // what sets the flag checked below. It comes before the inserts, as AddLegacyField remakes the
    // table empty.
    fDb->DeleteTable("LifeEventsQty");
    AddLegacyField("LifeEvents", "Qty", TDbFieldType::ftInt32);
    Sql("DELETE FROM \"AnimalClass\"");
    Sql("INSERT INTO \"AnimalClass\" (\"ClassID\", \"AnimalTypeID\", \"Description\", "
        "\"MobStatus\") VALUES (1, 1, 'Lambs', 1), (2, 1, 'Rams', 0)");
    const auto life = [this](int aEvent, int aAnimal, int aType, int aClass, int aQty) {
        Sql("INSERT INTO \"LifeEvents\" (\"EventID\", \"AnimalID\", \"LifeType\", \"ClassID\", "
            "\"Qty\") VALUES (?, ?, ?, ?, ?)",
            {aEvent, aAnimal, aType, aClass, aQty});
    };
    life(80, 1, 3, 1, 2); // born by class: every row of the event carries the event's total
    life(80, 2, 3, 1, 3);
    life(80, 3, 1, 1, 0);
    // Two plain rows of one event, which the migration has to add up: 4 + 1 = 5.
    life(81, 4, 0, 2, 4);
    life(81, 5, 0, 2, 1);
    life(82, 6, 1, 1, 6); // a mob class's birth without its born row
    life(83, 7, 1, 2, 1);
    TQvLegacyUpgradeContext context = Context("5.50");
    // Looks at the tables as they stand, so it runs after the older layout is in place and before
    // the migration changes it.
    context.DecideTableConditions();
    ASSERT_TRUE(context.Flags().MigrateQtyToLifeEventsQty);
    // Runs before the migration and writes the event's total, 2 + 3 + 0 = 5, to its three rows.
    UpdateBirthByClassQty(context);
    EXPECT_EQ(Column("SELECT \"Qty\" FROM \"LifeEvents\" WHERE \"EventID\" = 80"), "5,5,5");
    MigrateQtyToLifeEventsQty(context);
    // One row per event. Event 80 stays at 5 although three rows now carry that total; adding them
    // again would give 15.
    EXPECT_EQ(Select("SELECT \"EventID\", \"Qty\" FROM \"LifeEventsQty\" ORDER BY \"EventID\""),
              (QStringList{"80|5", "81|5", "82|6", "83|1"}));
    // Event 82 gains a row of type 3 because its class has MobStatus 1 and no such row exists;
    // class 2 has MobStatus 0, so event 83 is left alone.
    InsertMissingMobBornRecords(context);
    EXPECT_EQ(Select("SELECT \"EventID\", \"AnimalID\", \"LifeType\", COALESCE(\"ParentClassID\", "
                     "-1) FROM \"LifeEvents\" WHERE \"EventID\" >= 82 ORDER BY \"EventID\", "
                     "\"LifeType\""),
              (QStringList{"82|6|1|-1", "82|6|3|1", "83|7|1|-1"}));
}

TEST_P(LivestockTest, AnimalRepairs)
{
    AddAnimal(1, 0, "Cow", {}, QDate(2010, 1, 1));
    AddAnimal(2, 0, "Calf", {}, QDate(2010, 1, 1));
    AddAnimal(3, 0, "Steer", {}, QDate(2010, 1, 1));
    // Sire 2 exists and stays; dam 99 does not and becomes 0, as does the null sex. Animal 2 below
    // has the reverse: sire missing, dam and sex kept.
    Sql("UPDATE \"Animal\" SET \"SireAnimalID\" = 2, \"DamAnimalID\" = 99, \"SexID\" = NULL "
        "WHERE \"AnimalID\" = 1");
    Sql("UPDATE \"Animal\" SET \"SireAnimalID\" = 98, \"DamAnimalID\" = 1, \"SexID\" = 2 WHERE "
        "\"AnimalID\" = 2");
    // One event before and one after the creation date of 2010. Just the earlier one may move the
    // date, so animal 1 goes back to 2009 and animal 2, whose event is in 2011, stays.
    AddEvent(1, QDate(2009, 5, 1));
    AddEvent(2, QDate(2011, 5, 1));
    AddChange(1, 1, 11, {}, {}, 1);
    AddChange(2, 2, 11, {}, {}, 1);
    Sql("INSERT INTO \"StockTrans\" (\"EventID\", \"AnimalID\", \"TransType\") VALUES (2, 1, 1)");
    TQvLegacyUpgradeContext context = Context("5.50");
    ClearMissingParents(context);
    SetNullSexIDs(context);
    UpdateAnimalCreateDates(context);
    EXPECT_EQ(Select("SELECT \"AnimalID\", \"SireAnimalID\", \"DamAnimalID\", \"SexID\" FROM "
                     "\"Animal\" WHERE \"AnimalID\" < 3 ORDER BY \"AnimalID\""),
              (QStringList{"1|2|0|0", "2|0|1|2"}));
    const QStringList created =
        Select("SELECT \"CreateDate\" FROM \"Animal\" ORDER BY \"AnimalID\"");
    // Stops the test here if a row is missing, since the lines below index the list.
    ASSERT_EQ(created.size(), 3);
    // The first ten characters are the day, so a time part in the stored text does not matter.
    EXPECT_EQ(created[0].left(10), "2009-05-01");
    EXPECT_EQ(created[1].left(10), "2010-01-01");
    EXPECT_EQ(created[2].left(10), "2010-01-01");
    EXPECT_TRUE(Lines().contains("Info: Updated CreateDate from 01/01/2010 to 01/05/2009 for "
                                 "Animal ID 1"))
        << Lines().join('\n').toStdString();
    EXPECT_EQ(Lines().last(), "Info: Completed updating animal CreateDate fields");
}

TEST_P(LivestockTest, AnimalTypesTakeTheTenColoursInTurn)
{
    Sql("DELETE FROM \"AnimalClass\"");
    Sql("DELETE FROM \"AnimalType\"");
    // One type more than there are colours, so the eleventh shows the return to the first, 255.
    for (int id = 1; id <= 11; ++id)
        Sql("INSERT INTO \"AnimalType\" (\"AnimalTypeID\", \"Description\", \"Active\") VALUES "
            "(?, ?, ?)",
            {id, QStringLiteral("Type %1").arg(id), true});
    // Keeps its own colour but still uses up its turn: type 3 gets the third colour. Were the turn
    // saved, the ten other types would use the ten colours once and type 11 would not be back at
    // 255.
    Sql("UPDATE \"AnimalType\" SET \"Colour\" = 5, \"Pattern\" = 3 WHERE \"AnimalTypeID\" = 2");
    // Colour and pattern are filled separately: this type gets a colour and keeps pattern 4.
    Sql("UPDATE \"AnimalType\" SET \"Pattern\" = 4 WHERE \"AnimalTypeID\" = 3");
    // Class 1 takes colour and pattern from type 11, which itself has none until the step gives it
    // one, so types must be done before classes. Class 2 has a colour and is left as it is, its
    // null pattern included.
    Sql("INSERT INTO \"AnimalClass\" (\"ClassID\", \"AnimalTypeID\", \"Description\", "
        "\"Colour\") VALUES (1, 11, 'Eleven', NULL), (2, 2, 'Two', 77)");
    TQvLegacyUpgradeContext context = Context("9.4");
    SetClassColoursAndPatterns(context);
    EXPECT_EQ(Column("SELECT \"Colour\" FROM \"AnimalType\" ORDER BY \"AnimalTypeID\""),
              "255,5,16711680,8388736,128,32896,8421376,8388608,16711935,65280,255");
    EXPECT_EQ(Column("SELECT \"Pattern\" FROM \"AnimalType\" ORDER BY \"AnimalTypeID\""),
              "0,3,4,0,0,0,0,0,0,0,0");
    EXPECT_EQ(Select("SELECT \"Colour\", COALESCE(\"Pattern\", -1) FROM \"AnimalClass\" ORDER BY "
                     "\"ClassID\""),
              (QStringList{"255|0", "77|-1"}));
}

TEST_P(LivestockTest, EventRepairs)
{
    AddMob(1);
    AddAnimal(3, 0, "Bull");
    AddAnimal(4, 0, "Cow");
    AddEvent(98, QDateTime(QDate(2020, 5, 6), QTime(13, 45)));
    // Of these, just event 90 has its From cleared: 91 has equal values too but is of type 0, and
    // 92 really changes from 3 to 4.
    Sql("INSERT INTO \"StockTrans\" (\"EventID\", \"AnimalID\", \"TransType\", \"From\", \"To\") "
        "VALUES (90, 1, 1, 3, 3), (91, 1, 0, 3, 3), (92, 1, 1, 3, 4)");
    const auto apply = [this](int aEvent, int aAnimal) {
        Sql("INSERT INTO \"ApplyProduct\" (\"EventID\", \"AnimalID\", \"ProductID\", \"Rate\", "
            "\"Qty\") VALUES (?, ?, 1, 2.5, 4)",
            {aEvent, aAnimal});
    };
    apply(95, 3); // one individual: split off, its quantity is the rate
    // Two animals share event 96, and event 97 belongs to a mob, so neither counts as a split and
    // both keep their quantity.
    apply(96, 3);
    apply(96, 4);
    apply(97, 1);
    // The step adds no types once the table holds some, as the end of this test shows, so it has
    // to start empty.
    Sql("DELETE FROM \"TestTypes\"");
    // One description in two formats makes two test types; the two rows that share format 1 share
    // a type.
    Sql("INSERT INTO \"Tests\" (\"EventID\", \"AnimalID\", \"TestDescription\", \"Format\") "
        "VALUES (99, 3, 'Pregnancy', 1), (99, 4, 'Pregnancy', 1), (100, 3, 'Pregnancy', 2)");
    TQvLegacyUpgradeContext context = Context("5.02");
    ClearStockTransSameFromTo(context);
    FixApplyProductsForSplitAnimals(context);
    ClearEventsDayFraction(context);
    MigrateLivestockTests(context);
    EXPECT_EQ(Column("SELECT \"From\" FROM \"StockTrans\" ORDER BY \"EventID\""), "0,3,3");
    EXPECT_EQ(Select("SELECT \"EventID\", \"AnimalID\", COALESCE(\"Qty\", -1), "
                     "COALESCE(\"ProductQty\", -1) FROM \"ApplyProduct\" ORDER BY \"EventID\", "
                     "\"AnimalID\""),
              (QStringList{"95|3|-1|2.5", "96|3|4|-1", "96|4|4|-1", "97|1|4|-1"}));
    QSqlQuery date = fDb->Execute("SELECT \"Date\" FROM \"Events\"");
    ASSERT_TRUE(date.next());
    // Parsed rather than compared as text, because the engines store dates differently; 13:45 is
    // cut back to the start of the day.
    EXPECT_EQ(TDbDialect::ParseDateTime(date.value(0)), QDate(2020, 5, 6).startOfDay());
    EXPECT_EQ(Select("SELECT \"TestName\", \"ResultType\" FROM \"TestTypes\" ORDER BY "
                     "\"ResultType\""),
              (QStringList{"Pregnancy|1", "Pregnancy|2"}));
    // Each test must have received the id of the type with its own format, not just one with the
    // right name.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Tests\" t JOIN \"TestTypes\" tt ON tt.\"TestID\" = "
                     "t.\"TestID\" AND tt.\"ResultType\" = t.\"Format\""),
              "3");
    Sql("INSERT INTO \"Tests\" (\"EventID\", \"AnimalID\", \"TestDescription\", \"Format\") "
        "VALUES (101, 3, 'Scan', 3)");
    // The new "Scan" test gets no type: with rows in TestTypes the step takes the work as done,
    // and the count stays at 2.
    MigrateLivestockTests(context);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"TestTypes\""), "2");
}

TEST_P(LivestockTest, StockTransWeightsCopyTheAverageOnlyWhereBothTablesHaveIt)
{
    struct Case
    {
        bool StockTransAverage;
        bool WeightAverage;
        const char* Average;
    };
    // In the expected text "55" is a copied average, "-1" a null one and "-" stands where
    // AnimalWeight has no such field.
    const Case cases[] = {
        {true, true, "55"}, {false, true, "-1"}, {true, false, "-"}, {false, false, "-"}};
    // Column may return several ids joined by commas, and the first is used. If none is found the
    // text is empty and the expected unit becomes 0.
    const QString unit = Column("SELECT \"Measurement Units ID\" FROM \"MeasUnit\" WHERE "
                                "\"Measurement Type ID\" = 11 AND \"Factor\" = 1")
                             .section(u',', 0, 0);
    for (const Case& c : cases) {
        // Both tables are made anew for each case, otherwise fields and rows of the case before
        // would carry over.
        fDb->DeleteTable("StockTrans");
        CreateOrUpgradeNamedTable(*fDb, "StockTrans", QString(), nullptr);
        AddLegacyField("StockTrans", "Weight", TDbFieldType::ftDouble);
        if (c.StockTransAverage)
            AddLegacyField("StockTrans", "AvgUnitPerHead", TDbFieldType::ftDouble);
        fDb->DeleteTable("AnimalWeight");
        CreateOrUpgradeNamedTable(*fDb, "AnimalWeight", QString(), nullptr);
        if (!c.WeightAverage)
            RemoveField("AnimalWeight", "AvgUnitPerHead");
        // Event 1 is the one that gets a weight row: event 2 has To = 0, and event 3 already has a
        // weight of 9, which must stay.
        Sql("INSERT INTO \"StockTrans\" (\"EventID\", \"AnimalID\", \"TransType\", \"To\", "
            "\"Weight\") VALUES (1, 1, 0, 5, 300), (2, 1, 0, 0, 200), (3, 1, 0, 5, 250)");
        if (c.StockTransAverage)
            Sql("UPDATE \"StockTrans\" SET \"AvgUnitPerHead\" = 55");
        Sql("INSERT INTO \"AnimalWeight\" (\"EventID\", \"AnimalID\", \"Weight\") VALUES (3, 1, "
            "9)");
        TQvLegacyUpgradeContext context = Context("5.02");
        InsertStockTransWeightRecords(context);
        // A statement cannot name a field the table lacks, so a literal takes its place. The cast
        // makes the average read as "55" whichever way the engine prints a double.
        const QString average =
            c.WeightAverage ? QStringLiteral("COALESCE(CAST(\"AvgUnitPerHead\" AS INTEGER), -1)")
                            : QStringLiteral("'-'");
        EXPECT_EQ(Select(QStringLiteral("SELECT \"EventID\", \"Weight\", COALESCE(\"WeightUnit\", "
                                        "0), %1 FROM \"AnimalWeight\" ORDER BY \"EventID\"")
                             .arg(average)),
                  (QStringList{QStringLiteral("1|300|%1|%2")
                                   .arg(unit.isEmpty() ? QStringLiteral("0") : unit,
                                        QString::fromLatin1(c.Average)),
                               QStringLiteral("3|9|0|%1").arg(c.WeightAverage ? "-1" : "-")}))
            << c.StockTransAverage << c.WeightAverage;
    }
}

TEST_P(LivestockTest, TheTemplateStepRenamesMulesingAndKeepsOneFleeceQualityPerKey)
{
    Sql("DELETE FROM \"GeneralEventsTypes\"");
    // Case does not matter but the whole text must match: the name with a trailing space is not
    // renamed.
    for (const char* type : {"Muelsing", "MUELSING", "muelsing ", "Marking"})
        Sql("INSERT INTO \"GeneralEventsTypes\" (\"Description\") VALUES (?)",
            {QString::fromLatin1(type)});
    // Has to come before the rows are written: it remakes the table empty, and with unique keys
    // the repeated inserts below would fail.
    AllowDuplicateKeys("QualityUDef");
    const auto quality = [this](int aEvent, int aDelivery, int aQuality, int aDescription,
                                const char* aValue) {
        Sql("INSERT INTO \"QualityUDef\" (\"EventID\", \"DeliveryID\", \"QualityID\", "
            "\"DescriptionID\", \"Value\") VALUES (?, ?, ?, ?, ?)",
            {aEvent, aDelivery, aQuality, aDescription, QString::fromLatin1(aValue)});
    };
    // Seven rows over four keys; the first three key fields differ in turn, so that a step
    // comparing fewer of them would remove too much.
    quality(1, 1, 1, 5, "19.5");
    quality(1, 1, 1, 5, "19.5");
    quality(1, 1, 2, 6, "Good");
    quality(1, 2, 1, 5, "21");
    quality(2, 1, 1, 7, "A");
    quality(2, 1, 1, 7, "A");
    quality(2, 1, 1, 7, "A");
    TQvLegacyUpgradeContext context = Context("7.0");
    RenameMuelsingEventType(context);
    RemoveDuplicateFleeceQualities(context);
    EXPECT_EQ(Column("SELECT \"Description\" FROM \"GeneralEventsTypes\" ORDER BY "
                     "\"GeneralEventTypeID\""),
              "Mulesing,Mulesing,muelsing ,Marking");
    EXPECT_EQ(Select("SELECT \"EventID\", \"DeliveryID\", \"QualityID\", \"DescriptionID\", "
                     "\"Value\" FROM \"QualityUDef\" ORDER BY \"EventID\", \"DeliveryID\", "
                     "\"QualityID\""),
              (QStringList{"1|1|1|5|19.5", "1|1|2|6|Good", "1|2|1|5|21", "2|1|1|7|A"}));
    EXPECT_TRUE(Lines().contains("Info: Data upgrade removed duplicate fleece quality records"));

    // Without duplicates nothing is rewritten and nothing is logged.
    fLogging->Logger->Lines.clear();
    RemoveDuplicateFleeceQualities(context);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"QualityUDef\""), "4");
    EXPECT_FALSE(Lines().contains("Info: Data upgrade removed duplicate fleece quality records"));
}

// The bodies above are parameterized and run through this instantiation, once for each engine.
QV_ON_EACH_ENGINE(LivestockTest);

} // namespace
