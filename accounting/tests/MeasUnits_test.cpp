/*
 * Follows measurement units from the lines of a data file, through the loader, into the MeasUnit
 * table and on to the conversions that use them. Two readers of the table are covered:
 * TMeasurementUnits, a cursor with cached factors, and the shared list behind TMeasUnitSvc. Both
 * hold on to what they read until "v4MUC" is announced, so a test that changes rows behind their
 * back must announce it. The second fixture checks the units that a new set of books receives.
 */
#include "accounting/PUnitsP.h"
#include "accounting/Qv.MeasUnit.h"
#include "accounting/Qv.MeasUnitData.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "database/datasource/tests/ProgramDataTestSupport.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "platform/ioc/ServiceLocator.h"

#include <QLocale>
#include <QStringList>

namespace {

// The unit list of a data file, given as its lines.
class TLinesReader : public TProgramDataLinesReader
{
public:
    explicit TLinesReader(QStringList aLines, bool aExists = true)
        : TProgramDataLinesReader(TQvProgramDataType::pdtMeasUnit, QStringLiteral("/data/mu.qvs"),
                                  std::move(aLines), aExists)
    {}
};

const QString Header = QStringLiteral("ID,TypeID,Description,Abbrev,AbbrevPlural,Factor,MoI,C,P");

// Puts the header in front, so tests pass unit lines only.
std::shared_ptr<TMeasUnitData> DataOf(const QStringList& aUnits)
{
    return std::make_shared<TMeasUnitData>(
        std::make_shared<TLinesReader>(QStringList{Header} + aUnits));
}

TEST(MeasUnitData, ReadsTheFileLineByLine)
{
    EXPECT_EQ(DataOf({})->GetCount(), 0) << "a header alone";
    // Blank lines are skipped, a quoted field may hold a comma, and flags may be written as True
    // and False or as 1 and 0. The factor 1e3 is read as 1000.
    const auto data = DataOf({"", "7,11,\"Bale, Round\",rnd bl,rnd bls,350.5,2,True,0",
                              "8,12,Farmer's unit,fu,fus,1e3,x,False,1"});
    ASSERT_EQ(data->GetCount(), 2);
    EXPECT_EQ(data->GetDescription(0), "Bale, Round");
    EXPECT_EQ(data->GetFactor(0), 350.5);
    EXPECT_EQ(data->GetMetricOrImperial(1), 0) << "not a number";
    EXPECT_FALSE(data->GetPreDefined(0));
    EXPECT_TRUE(data->GetPreDefined(1));
    EXPECT_EQ(data->GetFactor(1), 1000);

    try {
        TMeasUnitData missing(std::make_shared<TLinesReader>(QStringList{}, false));
        FAIL();
    } catch (const EMeasUnitTypeNotFound& e) {
        EXPECT_STREQ(e.what(), "Could not read Measurement Unit Types data at:\r\n/data/mu.qvs");
    }
    // Each line breaks one rule: a missing ninth field, an ID that is no number, a semicolon in
    // the factor and a flag that is neither true nor false. Unlike these, a bad MoI field is read
    // as 0.
    for (const char* line :
         {"1,11,Kilogram,kg,kg,1,0,True", "x,11,Kilogram,kg,kg,1,0,True,True",
          "1,11,Kilogram,kg,kg,1;5,0,True,True", "1,11,Kilogram,kg,kg,1,0,Maybe,True"})
        EXPECT_THROW(DataOf({line}), EMeasUnitDataError) << line;
}

class MeasUnitsTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip in the base set-up leaves only that function, so this one has to return by itself
        // before it touches the database.
        if (IsSkipped())
            return;
        CreateTables({"MeasType", "MeasUnit"});
    }

    // The shared list and its data source outlive the test; the next test reads its own.
    void TearDown() override
    {
        // Goes before the base tear-down because the shared data source was given a pointer to the
        // fixture's database.
        TMeasUnitSvc::Reset();
        TLedgerTest::TearDown();
    }

    // Opens a further connection to the same dataset, since the loader works on a connection of
    // its own and not on fDb.
    std::unique_ptr<TDbDatabase> NewConnection()
    {
        auto db = std::make_unique<TDbDatabase>(NewSession());
        db->SetAliasPath(DatasetPath());
        db->Open();
        return db;
    }

    void Load(const QStringList& aUnits, bool aAll = true)
    {
        // The lambda captures the fixture, so the loader must not live longer than the test.
        TMeasUnitDataLoader loader(DataOf(aUnits), [this] { return NewConnection(); });
        aAll ? loader.UpdateAllMeasUnitData() : loader.UpdatePredefinedMeasUnitData();
    }

    // "id:abbrev" of every row in id order.
    QStringList Units()
    {
        QStringList units;
        QSqlQuery q = fDb->Execute(
            "SELECT \"Measurement Units ID\", \"Abbrev\" FROM \"MeasUnit\" ORDER BY 1");
        while (q.next())
            units << q.value(0).toString() + ":" + q.value(1).toString();
        return units;
    }
};

TEST_P(MeasUnitsTest, FullRewriteGivesTheRowsNewIds)
{
    Load({"1,11,Kilogram,kg,kg,1,0,True,True", "2,11,Farmer's unit,fu,fu,1,0,True,True"});
    // The first load took the IDs 1 and 2. The second replaces both rows, and the table's counter
    // goes on to 3 and 4; the file's own 5 and 6 are not used.
    Load({"5,11,Tonne,t,t,1000,0,True,True", "6,11,Farmer's unit,fu,fu,0.125,2,False,True"});
    EXPECT_EQ(Units(), (QStringList{"3:t", "4:fu"})) << "the table numbers the rows";
    QSqlQuery q = fDb->Execute("SELECT \"Description\", \"Factor\", \"Common\" FROM \"MeasUnit\" "
                               "WHERE \"Abbrev\" = 'fu'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Farmer's unit");
    EXPECT_EQ(q.value(1).toDouble(), 0.125);
    EXPECT_FALSE(q.value(2).toBool());
}

TEST_P(MeasUnitsTest, PredefinedRefreshKeepsTheUsersUnits)
{
    Load({"1,11,Kilogram,kg,kg,1,0,True,True", "2,11,Old Tonne,OT,OT,1000,0,True,True",
          "3,11,My Bag,bg,bgs,20,2,True,False", "4,11,Sack,SCK,SCK,50,2,True,False"});
    // Kilogram is absent from this file and still stays. Row 2 is overwritten in place, so OT
    // becomes t, and Sack is matched by abbreviation without regard to case. Here the new row
    // keeps the file's ID, 9, which a full rewrite would not do.
    Load({"103,11,Late unit,lu,lu,5,0,True,True", "2,11,Tonne,t,t,1000,0,True,True",
          "9,11,Sack,sck,sck,50,2,True,True", "10,11,Not shipped,ns,ns,1,0,True,False"},
         false);
    EXPECT_EQ(Units(), (QStringList{"1:kg", "2:t", "3:bg", "9:sck"}))
        << "103 and units not predefined stay out; the user's SCK gives way to sck";
}

TEST_P(MeasUnitsTest, ConvertsBetweenStandardAndUsedUnits)
{
    Load({"1,11,Kilogram,kg,kg,1,0,True,True", "2,11,Tonne,t,t,1000,0,True,True",
          "3,11,Bag,bag,bags,25,2,True,True"});
    TMeasurementUnits units(*fDb);
    // The factor says how many standard units one used unit holds: 2500 kg / 1000 = 2.5 t, and
    // back again 2.5 * 1000 = 2500. A unit without a row leaves the quantity unchanged.
    EXPECT_EQ(units.ConvertToUsed(2, 2500), 2.5);
    EXPECT_EQ(units.ConvertToStandard(2, 2.5), 2500);
    EXPECT_EQ(units.ConvertToStandard(99, 2.5), 2.5) << "a unit without a row";

    EXPECT_TRUE(units.FindKey({3}));
    EXPECT_EQ(units.TypeDescription(), "Weight");
    // The search ignores blanks around the name and accepts a plural, so "  Tonnes " finds Tonne.
    // Zero means not found.
    EXPECT_EQ(units.FindUnitID("  Tonnes "), 2);
    EXPECT_EQ(units.FindUnitID("Bags"), 3);
    EXPECT_EQ(units.FindUnitID("Barrels"), 0);
    EXPECT_EQ(units.IndexName(), "KEY1") << "the index is restored";

    // A unit posted elsewhere with no factor spoils the next conversion, which says so and
    // leaves the cursor where it was.
    fDb->Execute("UPDATE \"MeasUnit\" SET \"Factor\" = 0 WHERE \"Measurement Units ID\" = 1");
    // Without this the cached factors would still answer. The reload reads the factors of all
    // units, which is why the zero in unit 1 stops a conversion for unit 2.
    TNewSignalClient::Announce("v4MUC", QString(), -1, {});
    try {
        units.ConvertToUsed(2, 1);
        FAIL();
    } catch (const EMeasurementUnitsError& e) {
        EXPECT_STREQ(e.what(), "Name is blank or invalid");
        EXPECT_EQ(e.Field(), "Factor");
    }
    EXPECT_EQ(units.Id(), 3);
}

TEST_P(MeasUnitsTest, PostingANewUnitGivesItsIdAndAnnouncesIt)
{
    Load({"1,11,Kilogram,kg,kg,1,0,True,True"});
    TMeasurementUnits units(*fDb);
    // Fills the factor cache before the new unit exists; otherwise the last check could not show
    // that posting drops it.
    EXPECT_EQ(units.ConvertToUsed(5, 10), 10);
    units.AppendBlankUnit();
    units.SetTypeDescription("Count");
    units.SetDescription("Score");
    EXPECT_THROW(units.SetDescription(""), EMeasurementUnitsError);
    units.SetAbbrev("sc");
    units.SetFactor(20);
    units.SetFactor(0);
    EXPECT_EQ(units.Factor(), 1) << "a count needs no factor";
    units.SetFactor(20);
    ASSERT_TRUE(units.PostUnit());
    EXPECT_EQ(units.Id(), 2);
    // The plural was never set and takes the value of the abbreviation.
    EXPECT_EQ(units.AbbrevPlural(), "sc");
    EXPECT_EQ(units.ConvertToUsed(2, 40), 2) << "the cached factors were dropped";
}

TEST_P(MeasUnitsTest, SharedListConvertsQuantitiesBetweenUnits)
{
    RegisterAllStoredRoutines();
    RegisterStoredRoutineBodies();
    Load({"1,11,Kilogram,kg,kg,1,0,True,True", "2,11,Tonne,t,t,1000,0,True,True",
          "3,10,Litre,L,L,1,0,True,True", "4,11,Odd,odd,odd,0,2,True,True"});
    TMeasUnitSvc::SetDataSource(std::make_shared<TMeasUnitDS>(fDb.get()));
    const IMeasUnitListPtr list = TMeasUnitSvc::GetInstance();
    // Both units are weights, so 2.5 * 1000 / 1 = 2500. When the types differ, a factor is zero or
    // a unit is unknown, the quantity comes back as it went in, and callers get no error.
    EXPECT_EQ(TMeasUnitSvc::ConvertQty(2, 1, 2.5), 2500);
    EXPECT_EQ(TMeasUnitSvc::ConvertQty(2, 3, 2.5), 2.5) << "another type";
    EXPECT_EQ(TMeasUnitSvc::ConvertQty(2, 4, 2.5), 2.5) << "no factor";
    {
        TLogCapture log;
        EXPECT_EQ(TMeasUnitSvc::ConvertQty(2, 77, 2.5), 2.5);
        EXPECT_TRUE(log.Lines(plWarn).join('\n').contains("77")) << "the unknown unit is logged";
    }
    EXPECT_EQ(list->GetMeasUnit(77), nullptr);
    ASSERT_NE(list->GetMeasUnitByAbbrev("KG"), nullptr);
    EXPECT_EQ(list->GetMeasUnitByAbbrev("KG")->GetDescription(), "Kilogram");

    // The full rewrite gives Kilogram the ID 5, as 1 to 4 were used before. The list pointer taken
    // earlier shows the new rows after the signal, so holders need not fetch it again.
    Load({"1,11,Kilogram,kg,kg,1,0,True,True"});
    TNewSignalClient::Announce("v4MUC", QString(), -1, {});
    EXPECT_EQ(list->GetMeasUnit(2), nullptr) << "reloaded in place";
    ASSERT_NE(list->GetMeasUnit(5), nullptr);
    EXPECT_EQ(list->GetMeasUnit(5)->GetDescription(), "Kilogram");
}

QV_ON_EACH_ENGINE(MeasUnitsTest);

} // namespace

namespace {

class NewBooksTest : public TLedgerTest
{
protected:
    void TearDown() override
    {
        // The registered loader holds a lambda that captures this fixture, so the container is
        // emptied before the fixture goes.
        ResetGlobalContainer();
        QLocale::setDefault(QLocale::c());
        TLedgerTest::TearDown();
    }
};

TEST_P(NewBooksTest, NewSetOfBooksGetsTheShippedUnitsWhateverTheLocale)
{
    // A user whose decimal separator is a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ResetGlobalContainer();
    // The loader has to be registered before the tables are created: no test code calls it, and
    // the unit rows arrive with CreateTables.
    GlobalContainer().RegisterInstance<IMeasUnitDataLoader>(std::make_shared<TMeasUnitDataLoader>(
        std::make_shared<TMeasUnitData>(ShippedProgramDataReader()), [this] {
            auto db = std::make_unique<TDbDatabase>(NewSession());
            db->SetAliasPath(DatasetPath());
            db->Open();
            return db;
        }));
    GlobalContainer().Build();
    CreateTables({"MeasType", "MeasUnit"});

    TMeasurementUnits units(*fDb);
    // The count and the IDs used below are those of the shipped list and change with it.
    EXPECT_EQ(units.RecordCount(), 47);
    const std::pair<QString, double> factors[] = {{"Acre", 0.40468564224},
                                                  {"Litres per Minute", 0.016666666666667},
                                                  {"Acre Foot", 1233481.83754752},
                                                  {"Tonne", 1000},
                                                  {"Bale, Round", 350},
                                                  {"Week", 168}};
    for (const auto& [name, factor] : factors) {
        const int16_t id = units.FindUnitID(name);
        ASSERT_NE(id, 0) << name.toStdString();
        // The comparison is exact, so factors must be read with a decimal point even though the
        // default locale expects a comma.
        EXPECT_EQ(units.ConvertToStandard(id, 1), factor) << name.toStdString();
    }
    EXPECT_TRUE(units.FindKey({36}));
    EXPECT_EQ(units.TypeDescription(), "Count");
    EXPECT_EQ(units.AbbrevPlural(), "hd.");
    EXPECT_TRUE(units.FindKey({45}));
    EXPECT_EQ(units.TypeDescription(), "Time");
    EXPECT_EQ(units.Abbrev(), "Hr");
}

QV_ON_EACH_ENGINE(NewBooksTest);

} // namespace
