// The units the crop calculations reckon in, found in the open dataset's own unit list.

#include "crops/model/CropUnitsP.h"
#include "crops/tests/CropsTestSupport.h"

namespace {

class CropUnitsTest : public CropsTest
{
protected:
    // The four flag combinations matter to most of the tests below, so each one gets a property of
    // its own.
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // tables would still be created for a test already marked as skipped.
        if (IsSkipped())
            return;
        CreateTables({"MeasType", "MeasUnit"});
    }

    void AddUnit(int aId, int aType, const char* aAbbrev, double aFactor)
    {
        Insert("MeasUnit", {{"Measurement Units ID", aId},
                            {"Measurement Type ID", aType},
                            {"Description", QString::fromLatin1(aAbbrev)},
                            {"Abbrev", QString::fromLatin1(aAbbrev)},
                            {"Factor", aFactor}});
    }
};

TEST_P(CropUnitsTest, TheShippedListHasTheHectareTheLitreAndTheHour)
{
    LoadShippedUnits();

    const TCropUnits units(*fDb);
    EXPECT_EQ(units.Hectare().ID, 1);
    EXPECT_EQ(units.Litre().ID, 18);
    EXPECT_EQ(units.Hour().ID, 45);
    EXPECT_DOUBLE_EQ(units.Hour().Factor, 1);
    // The second argument is the factor of the unit the amount is in. The result is amount times
    // factor, over the hectare's own factor, which is 1 in this list: 25000 × 0.0001 = 2.5.
    EXPECT_DOUBLE_EQ(units.ToHectares(25000, 0.0001), 2.5) << "square metres";
    EXPECT_DOUBLE_EQ(units.ToHectares(10, 0.40468564224), 4.0468564224) << "acres";
    EXPECT_DOUBLE_EQ(units.HundredLitres(), 100);
    QSqlQuery days = fDb->Execute(
        "SELECT \"Factor\" FROM \"MeasUnit\" WHERE \"Measurement Type ID\" = 13 ORDER BY 1");
    QStringList factors;
    while (days.next())
        factors << days.value(0).toString();
    // The factors sort as numbers; as text, 168 would come before 24.
    EXPECT_EQ(factors.join(u','), "1,24,168");
}

TEST_P(CropUnitsTest, ADatasetInSquareMetresGivesTheSameHectares)
{
    AddUnit(1, 1, "m2", 1);
    AddUnit(2, 1, "HA", 10000);
    AddUnit(3, 10, "kL", 1);
    AddUnit(4, 10, "l", 0.001);
    const TCropUnits units(*fDb);
    EXPECT_EQ(units.Hectare().ID, 2) << "the abbreviation, letter case ignored";
    EXPECT_EQ(units.Litre().ID, 4);
    // Here the hectare's factor is 10000, so the division shows: 25000 × 1 / 10000 = 2.5, and
    // below 3 × 10000 / 10000 = 3.
    EXPECT_DOUBLE_EQ(units.ToHectares(25000, 1), 2.5);
    EXPECT_DOUBLE_EQ(units.ToHectares(3, 10000), 3);
    // A hundred litres expressed in the list's own volume measure: 100 × 0.001 = 0.1, against 100
    // in the shipped list.
    EXPECT_DOUBLE_EQ(units.HundredLitres(), 0.1);
    EXPECT_FALSE(units.Hour().Found()) << "a list without time units";
}

TEST_P(CropUnitsTest, WithoutTheAbbreviationTheTypesStandardUnitServes)
{
    AddUnit(5, 1, "acres", 0.4);
    AddUnit(6, 1, "hect", 1);
    const TCropUnits units(*fDb);
    // Neither abbreviation matches, so the type's unit with factor 1 is taken, although the acres
    // were added first.
    EXPECT_EQ(units.Hectare().ID, 6);
    EXPECT_FALSE(units.Litre().Found());
    EXPECT_DOUBLE_EQ(units.ToHectares(10, 0.4), 4);
}

QV_ON_EACH_ENGINE(CropUnitsTest);

} // namespace
