/*
 * Checks the activity data module against a small seeded database: look-ups by ID, tables found by
 * name, and the animal type behind a shearing event. The fixture lets its base create the tables,
 * inserts its rows and then builds the module on the same database. The tests read those rows
 * back, and ask for IDs that were not inserted, such as 99, to pin the answer for a missing row.
 */
#include "livestock/FActivityDataModuleD.h"
#include "livestock/tests/ActivityTestSupport.h"

#include "core/base/MvExcept.h"

namespace {

class ActivityDataModuleTest : public ActivityTest
{
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be tested again here
        // before rows are written.
        if (IsSkipped())
            return;
        Insert("Property", {{"PropertyID", 3}, {"PropertyName", "Hill"}, {"ClientID", 12}});
        Insert("Paddock", {{"PaddockID", 5}, {"PaddockName", "Creek"}, {"PropertyID", 3}});
        Insert("AnimalClass",
               {{"ClassID", 4}, {"Description", "Ewes"}, {"AnimalTypeID", 1}, {"MobStatus", 1}});
        Insert("MeasUnit", {{"Measurement Units ID", 901},
                            {"Measurement Type ID", 7},
                            {"Description", "Kilogram"},
                            {"Abbrev", "kg"},
                            {"Factor", 2.5}});
        // An individual whose class is kept by mob, and a mob.
        AddAnimalRow(10, artIndiv, "Ewe 10", 4, 1, 77);
        // Unlike animal 10, the mob is given no device, so its DeviceID is stored as 0.
        AddAnimalRow(11, artMob, "Hill mob", 4, 40);
        fModule = std::make_unique<TActivityDataModule>(*fDb);
    }

    std::unique_ptr<TActivityDataModule> fModule;
};

TEST_P(ActivityDataModuleTest, LookUpsAnswerTheRowsValueOrTheirNotFoundValue)
{
    TActivityDataModule& m = *fModule;
    EXPECT_EQ(m.ClientIDForProperty(3), 12);
    // The answer for a missing row differs by look-up: -1 here, but 0 for a mob count, a paddock's
    // property or a unit factor, and an empty string for texts.
    EXPECT_EQ(m.ClientIDForProperty(99), -1);
    EXPECT_EQ(m.DeviceIDForAnimal(10), 77);
    EXPECT_EQ(m.DeviceIDForAnimal(99), -1);
    EXPECT_EQ(m.CurrentMobCount(11), 40);
    EXPECT_EQ(m.CurrentMobCount(99), 0);
    EXPECT_EQ(m.GetMobIdentifier(11), "Hill mob");
    EXPECT_EQ(m.GetMobIdentifier(99), "");
    EXPECT_EQ(m.GetPropertyIDForPaddockID(5), 3);
    EXPECT_EQ(m.GetPropertyIDForPaddockID(99), 0);
    EXPECT_EQ(m.GetClassDesc(4), "Ewes");
    EXPECT_EQ(m.GetClassDesc(99), "");
    // Both animals are in class 4, whose MobStatus is 1, yet they answer differently: the animal's
    // own type decides.
    EXPECT_FALSE(m.AnimalIsInMobClass(10));
    EXPECT_TRUE(m.AnimalIsInMobClass(11));
    EXPECT_FALSE(m.AnimalIsInMobClass(99));
    EXPECT_EQ(m.GetMeasUnitTypeID(901), 7);
    EXPECT_EQ(m.GetMeasUnitTypeID(999), -1);
    EXPECT_DOUBLE_EQ(m.GetMeasUnitFactor(901), 2.5);
    EXPECT_DOUBLE_EQ(m.GetMeasUnitFactor(999), 0);
    EXPECT_EQ(m.GetMeasUnitDesc(901), "kg");
    EXPECT_EQ(m.GetMeasUnitDesc(999), "");
    // The look-ups of one table by different indexes follow each other.
    EXPECT_EQ(m.DeviceIDForAnimal(10), 77);
    EXPECT_EQ(m.GetMobIdentifier(10), "Ewe 10");
}

TEST_P(ActivityDataModuleTest, TablesAreFoundByNameIgnoringCaseAndOpenOnlyWhenUsed)
{
    TDbTable* events = fModule->GetTableFromName("events");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->TableName(), "Events");
    EXPECT_FALSE(events->Active());
    EXPECT_EQ(fModule->GetTableFromName("NoSuchTable"), nullptr);
    EXPECT_FALSE(fModule->tblAnimal().Active());
    // The look-up opens the table as a side effect, so the check that it is still closed has to
    // come first.
    fModule->CurrentMobCount(11);
    EXPECT_TRUE(fModule->tblAnimal().Active());
}

TEST_P(ActivityDataModuleTest, AShearingEventTellsWhetherItWasForAMobAndNeedsItsAnimals)
{
    AddEventRow(20, QDateTime(QDate(2024, 3, 1), QTime()), "ShearCrutchEvents");
    Insert("ShearCrutchEvents", {{"EventID", 20}, {"AnimalID", 11}});
    AddEventRow(21, QDateTime(QDate(2024, 3, 2), QTime()), "ShearCrutchEvents");
    Insert("ShearCrutchEvents", {{"EventID", 21}, {"AnimalID", 10}});
    EXPECT_EQ(GetAnimalTypeForShearCrutchEvent(*fDb, 20), artMob);
    EXPECT_EQ(GetAnimalTypeForShearCrutchEvent(*fDb, 21), artIndiv);
    try {
        GetAnimalTypeForShearCrutchEvent(*fDb, 22);
        // Reached only when the call returns; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "GetAnimalTypeForShearCrutchEvent: No animals for shearing event 22");
    }
}

QV_ON_EACH_ENGINE(ActivityDataModuleTest);

} // namespace
