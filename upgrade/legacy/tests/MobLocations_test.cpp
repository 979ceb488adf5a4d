#include "testing/QvEngineTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.MobLocations.h"
#include "upgrade/legacy/tests/LivestockTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class MobLocationsTest : public LivestockStepTest
{};

TEST_P(MobLocationsTest, OpeningsMakeTheHistoryAddUpToTheCurrentCounts)
{
    RegisterServices();
    // Mob 1: 10 now, 4 bought into paddock 1 gives an opening of 6. Mob 2: its purchase of 4
    // accounts for all 4, so no opening. Mob 3: sold more than it ever had, opening below zero.
    AddMob(1, 10, QDate(2015, 3, 4));
    AddMob(2, 4);
    AddMob(3, 3);
    AddAnimal(4, 0, QStringLiteral("Steer"), 1);
    for (int event : {101, 102, 103})
        AddEvent(event);
    AddLocation(101, 1, 7, 4, 3);
    AddLocation(999, 1, 7, 50, 3); // its event is gone: not history
    AddLocation(102, 2, 7, 4, 3);
    AddLocation(103, 3, 7, 5, 4);
    TQvLegacyUpgradeContext context = Context("7.0");
    CreateOpeningMobLocations(context);

    const QStringList openings = Select(QStringLiteral(
        "SELECT e.\"Description\", e.\"EventDetails\", c.\"AnimalID\", c.\"ChangeType\", "
        "c.\"Qty\", c.\"To\", l.\"PaddockID\", l.\"HeadCount\", l.\"ChangeType\" FROM \"Events\" e "
        "JOIN \"Changes\" c ON c.\"EventID\" = e.\"EventID\" JOIN \"AnimalLocationChange\" l ON "
        "l.\"EventID\" = e.\"EventID\" ORDER BY c.\"AnimalID\""));
    EXPECT_EQ(openings, (QStringList{"Opening|Changes|1|8|6|null|7|6|4",
                                     "Opening|Changes|3|8|-2|null|7|-2|4"}));
    EXPECT_EQ(Column("SELECT e.\"Date\" FROM \"Events\" e JOIN \"Changes\" c ON c.\"EventID\" = "
                     "e.\"EventID\" WHERE c.\"AnimalID\" = 1")
                  .left(10),
              "2015-03-04");
    EXPECT_EQ(Column("SELECT COALESCE(\"PaddockID\", -1) FROM \"Animal\" ORDER BY \"AnimalID\""),
              "-1,-1,-1,7");
}

TEST_P(MobLocationsTest, TheLegacyLocationsAreReadThenRetired)
{
    RegisterServices();
    CreateAnimalLocation();
    AddMob(1, 99);
    AddMob(2, 99);
    Sql("INSERT INTO \"AnimalLocation\" VALUES (1, 5, 8), (1, 6, 2), (2, 9, 3)");
    for (int event : {100, 101, 102, 103})
        AddEvent(event);
    // Paddock 0 rows: two after an add into 5, one before a leave from 6, one with only a
    // current place, and one of a mob with no clue at all.
    AddLocation(100, 1, 0, 1, 5);
    AddLocation(101, 1, 5, 3, 3);
    AddLocation(102, 1, 0, 1, 5);
    AddLocation(102, 1, 0, 1, 7);
    AddLocation(103, 1, 6, 1, 1);
    AddLocation(101, 2, 0, 2, 7);
    AddLocation(101, 3, 0, 2, 8);
    TQvLegacyUpgradeContext context = Context("7.0");
    context.DecideTableConditions();
    ASSERT_TRUE(context.Flags().RemoveAnimalLocations);
    ResolveUnknownPaddocks(context);
    EXPECT_EQ(LocationChanges(),
              (QStringList{"100|1|6|1|1", "101|1|5|3|3", "101|2|9|2|3", "101|3|0|2|8",
                           "102|1|5|1|1", "102|1|5|1|3", "103|1|6|1|1"}));

    RenameAnimalLocationTable(context);
    EXPECT_FALSE(fDb->TableExists("AnimalLocation"));
    ASSERT_TRUE(fDb->TableExists("AnimalLocation_Previous"));
    CreateOpeningMobLocations(context);
    EXPECT_FALSE(fDb->TableExists("AnimalLocation_Previous"));
    // Mob 1 in 5: 8 now, less 3 and 1 added, plus 1 left; in 6: 2 now plus the 2 that left.
    EXPECT_EQ(Select("SELECT c.\"AnimalID\", l.\"PaddockID\", l.\"HeadCount\" FROM \"Changes\" c "
                     "JOIN \"AnimalLocationChange\" l ON l.\"EventID\" = c.\"EventID\" WHERE "
                     "c.\"ChangeType\" = 8 ORDER BY c.\"AnimalID\", l.\"PaddockID\""),
              (QStringList{"1|5|5", "1|6|4", "2|9|1"}));
    EXPECT_EQ(Column("SELECT \"Qty\" FROM \"Changes\" WHERE \"ChangeType\" = 8 ORDER BY "
                     "\"AnimalID\""),
              "9,1");
}

TEST_P(MobLocationsTest, TheHistoryIsBuiltFromTheLegacyMovementTables)
{
    fDb->DeleteTable("AnimalLocationChange");
    AddLegacyField("LifeEvents", "Qty", TDbFieldType::ftInt32);
    AddMob(1);
    AddMob(2);
    AddAnimal(3, 0, QStringLiteral("Bull"));
    Sql("INSERT INTO \"GeneralTransactions\" (\"EventID\", \"AnimalID\", \"TransactionTypeID\", "
        "\"Qty\") VALUES (10, 1, 3, 5), (11, 1, 1, NULL), (12, 3, 3, 1)");
    AddChange(20, 1, 5, 1, 2, 6);
    AddChange(20, 2, 5, 1, 2, 6);
    AddChange(21, 1, 6, QVariant(), QVariant(), 2);
    AddChange(22, 1, 1, 3, 4, 7);
    AddChange(23, 1, 1, 3, 3, 7);
    AddChange(24, 2, 2, 5, 6, 9);
    Sql("INSERT INTO \"StockTrans\" (\"EventID\", \"AnimalID\", \"TransType\", \"Paddock\", "
        "\"Qty\") VALUES (30, 1, 0, 4, 12), (31, 2, 1, 4, 3), (32, 3, 0, 4, 1)");
    Sql("INSERT INTO \"LifeEvents\" (\"EventID\", \"AnimalID\", \"LifeType\", \"PaddockID\", "
        "\"Qty\") VALUES (40, 1, 0, 4, 2), (41, 2, 1, 5, 8)");
    TQvLegacyUpgradeContext context = Context("5.50");
    PopulateAnimalLocationChanges(context);
    EXPECT_EQ(LocationChanges(),
              (QStringList{"10|1|0|5|7", "11|1|0|0|5", "20|1|0|6|5", "20|2|0|6|7", "21|1|0|2|5",
                           "22|1|3|7|1", "22|1|4|7|4", "24|2|5|9|1", "24|2|6|9|4", "30|1|4|12|3",
                           "31|2|4|3|1", "40|1|4|2|1", "41|2|5|8|3"}));
    EXPECT_EQ(Select("SELECT \"EventID\", COALESCE(\"From\", -1) FROM \"Changes\" WHERE "
                     "\"ChangeType\" IN (1, 2) ORDER BY \"EventID\""),
              (QStringList{"22|-1", "23|-1", "24|5"}));

    // Agistment moves already written are not written again; an event that arrives where it
    // also leaves loses both rows.
    AddChange(25, 2, 2, 5, 8, 4);
    AddLocation(50, 1, 9, 2, 1);
    AddLocation(50, 1, 9, 2, 4);
    AddLocation(50, 2, 8, 1, 4);
    InsertMissingAgistmentRecords(context);
    DeleteSourceIsDestLocationChanges(context);
    const QStringList after = LocationChanges();
    EXPECT_EQ(after.filter(QRegularExpression("^2[45]\\|")),
              (QStringList{"24|2|5|9|1", "24|2|6|9|4", "25|2|5|4|1", "25|2|8|4|4"}));
    EXPECT_EQ(after.filter(QRegularExpression("^50\\|")), QStringList{"50|2|8|1|4"});
}

TEST_P(MobLocationsTest, AMobMoveCountsOnlyTheAnimalsThatArrived)
{
    AddMob(1);
    AddChange(10, 1, 1, 3, 4, 9);
    AddChange(11, 1, 2, 3, 4, 9);
    AddChange(12, 1, 3, 3, 4, 9);
    AddLocation(10, 1, 3, 9, 1);
    AddLocation(10, 1, 4, 5, 4);
    AddLocation(10, 1, 5, 1, 8);
    TQvLegacyUpgradeContext context = Context("7.6");
    RemoveUnmovedAnimalsFromMobMoveCounts(context);
    EXPECT_EQ(Column("SELECT \"Qty\" FROM \"Changes\" ORDER BY \"EventID\""), "6,0,9");
    EXPECT_EQ(Lines().last(), "Info: Upgrading data. Please wait...");
}

TEST_P(MobLocationsTest, WithoutActivityNamesOnlyAnOpeningToWriteFails)
{
    TQvLegacyUpgradeContext context = Context("7.0");
    AddAnimal(1, 0, QStringLiteral("Steer"), 1);
    EXPECT_EQ(Failure(CreateOpeningMobLocations, context), QString());

    AddMob(2, 10);
    EXPECT_EQ(Failure(CreateOpeningMobLocations, context),
              "ILivestockActivityNames is not available in this build");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Events\""), "0");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Changes\""), "0");
    EXPECT_EQ(Column("SELECT \"PaddockID\" FROM \"Animal\" WHERE \"AnimalID\" = 2"), "7");
}

QV_ON_EACH_ENGINE(MobLocationsTest);

} // namespace
