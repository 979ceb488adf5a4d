/*
 * Prepares a dataset with rows as an older program would have left them, runs single crop and
 * inventory upgrade steps on it and compares the resulting rows as text. The fixture adds helpers
 * to the financial fixture: they query rows, insert units, swap the schema template and catch a
 * step's failure. A test sets up its tables first, then makes an upgrade context for a recorded
 * version and hands it to the step. Steps that need a service take it from the global container,
 * so a test must reset, fill and build that container before the step runs. Several tests run a
 * step twice, because a repeated upgrade must change nothing more.
 */
#include "core/options/QvProductNames.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvEngineTest.h"
#include "testing/QvTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropServices.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"
#include "upgrade/legacy/tests/LegacyFinancialTestSupport.h"
#include "upgrade/legacy/tests/LegacyQueryRows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Stands in for the crop area service and notes the address of the database it is called with. The
// paddock data stays as it is, so a test can tell how often and on which database the step called.
class TRecordingCropAreas : public ICropAreaUpdater
{
public:
    void UpdateAllPaddocksCropArea(TMvDataBase& aDatabase) override { Databases << &aDatabase; }
    QList<TMvDataBase*> Databases;
};

class TRecordingUsageCosts : public IInventoryUsageCostUpdater
{
public:
    void UpdateDatabaseUsageCosts(TMvDataBase& aDatabase, const TProgress& aProgress) override
    {
        Databases << &aDatabase;
        // Reports the first of two parts as done, which makes the way progress is scaled visible:
        // in the range 86 to 100 one half comes out as 86 + 14 / 2 = 93.
        aProgress(1, 2);
    }
    QList<TMvDataBase*> Databases;
};

// Counts the requests to load predefined units and loads nothing, so units found after a step come
// from the step itself. A call to UpdateAllMeasUnitData leaves no trace in the count.
class TCountingMeasUnitLoader : public IMeasUnitDataLoader
{
public:
    void UpdateAllMeasUnitData() override {}
    void UpdatePredefinedMeasUnitData() override { ++Calls; }
    int Calls = 0;
};

class LegacyCropsInventoryTest : public LegacyFinancialTest
{
protected:
    // The container is global and outlives the fixture, so the doubles a test registered are
    // dropped here; otherwise the next test would find them. This comes before the base class
    // takes down its own part.
    void TearDown() override
    {
        ResetGlobalContainer();
        LegacyFinancialTest::TearDown();
    }

    // Gives one string per row with the values joined by a bar, such as "acre|true". The order of
    // the rows is that of the statement, so a test comparing several rows needs an ORDER BY.
    QStringList Select(const QString& aSql, const QVariantList& aValues = {})
    {
        return QueryRows(*fDb, aSql, aValues);
    }

    // Makes a context with the two force switches set as given and the same version recorded for
    // the data and the environment. The context gets a plain pointer to the database, which the
    // fixture goes on owning, so it must not outlive the test.
    TQvLegacyUpgradeContext SwitchedContext(const QString& aRecorded, bool aForce, bool aForcePlus)
    {
        TQvLegacyUpgradeSetup setup;
        setup.Database = fDb.get();
        setup.Recorded = Version(aRecorded);
        setup.Environment = Version(aRecorded);
        setup.Force = aForce;
        setup.ForcePlus = aForcePlus;
        setup.DataDir = fDb->DataFolder();
        setup.Log = fLogging->Logger;
        setup.Notes = fNotes;
        return TQvLegacyUpgradeContext(std::move(setup));
    }

    // Replaces whatever the container held with a fresh counting loader. The caller shares
    // ownership with the container and can therefore read Calls after the step has used the
    // service. Registration has to come before Build.
    std::shared_ptr<TCountingMeasUnitLoader> RegisterLoader()
    {
        ResetGlobalContainer();
        auto loader = std::make_shared<TCountingMeasUnitLoader>();
        GlobalContainer().RegisterInstance<IMeasUnitDataLoader>(loader);
        GlobalContainer().Build();
        return loader;
    }

    // Returns the value Insert gives for the new row, which the tests use as the unit's ID. The
    // abbreviation also serves as the plural. A null QVariant for aCommon leaves that flag NULL,
    // which is a third state beside true and false.
    QVariant AddUnit(int aType, const QString& aDescription, const QString& aAbbrev,
                     const QVariant& aFactor, const QVariant& aMetric = 0,
                     const QVariant& aPredefined = false, const QVariant& aCommon = true)
    {
        return Insert("MeasUnit", {{"Measurement Type ID", aType},
                                   {"Description", aDescription},
                                   {"Abbrev", aAbbrev},
                                   {"Abbrev Plural", aAbbrev},
                                   {"Factor", aFactor},
                                   {"Metric Or Imperial", aMetric},
                                   {"PreDefined", aPredefined},
                                   {"Common", aCommon}});
    }

    // "type|description|abbrev|plural|factor|metric|predefined|common" of the unit, or "-".
    QString Unit(const QString& aDescription)
    {
        QSqlQuery q = fDb->Execute(
            "SELECT \"Measurement Type ID\", \"Description\", \"Abbrev\", \"Abbrev Plural\", "
            "\"Factor\", \"Metric Or Imperial\", \"PreDefined\", \"Common\" FROM \"MeasUnit\" "
            "WHERE \"Description\" = ?",
            {aDescription});
        // A unit that is absent gives "-", so a test can check that a unit was removed or not
        // added with the same helper. Where several units share the description, the first row
        // returned is the one described.
        if (!q.next())
            return QStringLiteral("-");
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant value = q.value(i);
            // Null is asked first, since toBool would turn it into false and toString into an
            // empty text. Columns 6 and 7 are the two flags; they are spelled out because one
            // engine gives "true" where the other gives "1", and the tests compare with one text
            // for both.
            if (value.isNull())
                values << QStringLiteral("null");
            else if (i >= 6)
                values << (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            else
                values << value.toString();
        }
        return values.join(u'|');
    }

    // A template dataset of the test's own: the shipped one with the units given.
    void UseTemplateWithUnits(const QList<std::pair<QString, QVariant>>& aUnits, bool aTable = true)
    {
        // The folder is the same for each call, so a later call in a test replaces the template of
        // the earlier one. With aTable false the template has no unit table at all, which is a
        // different case from an empty one.
        const QString folder = QvTest::TempPath(QStringLiteral("OwnTemplate"));
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(TemplateDatasetFileName);
        // QFile::copy refuses to overwrite, so a copy left by an earlier call has to go first.
        QFile::remove(file);
        ASSERT_TRUE(
            QFile::copy(QDir(SessionTemplateFolder()).filePath(TemplateDatasetFileName), file));
        // QFile::copy also copies the permissions; a read-only shipped template would give a file
        // in which the table below could not be replaced.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The block ends the life of this connection before the folder is announced as the
            // template folder, so the step does not meet a file still held by the test.
            TDbDatabase templ;
            templ.SetDatabaseFile(file);
            templ.Open();
            templ.Execute(QStringLiteral("DROP TABLE IF EXISTS \"MeasUnit\""));
            if (aTable) {
                templ.Execute(QStringLiteral("CREATE TABLE \"MeasUnit\" (\"Description\" TEXT, "
                                             "\"Common\" INTEGER)"));
                for (const auto& [description, common] : aUnits)
                    templ.Execute(QStringLiteral("INSERT INTO \"MeasUnit\" VALUES (?, ?)"),
                                  {description, common});
            }
        }
        SetSchemaTemplateDir(folder);
    }

    // Turns the outcome of a step into text: empty when it went through, the message when it threw
    // an EQvException. Other exceptions are not caught and fail the test in the usual way.
    static QString FailureOf(const std::function<void()>& aStep)
    {
        try {
            aStep();
        } catch (const EQvException& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

// A missing service is an error only when rows need it. Both steps first pass with a container
// that is built but holds no service; once a paddock and a storage row are there, each throws and
// names its interface.
TEST_P(LegacyCropsInventoryTest, AnUnregisteredServiceFailsOnlyWhereThereIsWorkForIt)
{
    ResetGlobalContainer();
    GlobalContainer().Build();
    TQvLegacyUpgradeContext context = Context("5.50", "5.50");
    context.DecideVersionConditions();
    // Without this flag the cost step might pass merely because it was switched off, and the empty
    // result below would prove nothing.
    ASSERT_TRUE(context.Flags().InventoryUsageCostUpdate);
    EXPECT_EQ(FailureOf([&] { UpdateCropAreas(context); }), "");
    EXPECT_EQ(FailureOf([&] { UpdateInventoryUsageCosts(context); }), "");

    // The context is kept and its conditions are not decided again, so the steps must look at the
    // rows when they run and not when the context is prepared.
    MakeOld("Paddock");
    Insert("Paddock", {{"PaddockID", 900}, {"PropertyID", 1}, {"Season1ID", 4}});
    MakeOld("StrgH");
    Insert("StrgH", {{"StorageID", 1}, {"ProductID", 1}, {"Quantity", 2.0}});
    EXPECT_EQ(FailureOf([&] { UpdateCropAreas(context); }),
              "ICropAreaUpdater is not available in this build");
    EXPECT_EQ(FailureOf([&] { UpdateInventoryUsageCosts(context); }),
              "IInventoryUsageCostUpdater is not available in this build");

    // The paddock and storage rows are still there and the services still missing, so the recorded
    // version alone makes the difference here.
    TQvLegacyUpgradeContext six = Context("6.0", "5.70");
    six.DecideVersionConditions();
    EXPECT_EQ(FailureOf([&] { UpdateCropAreas(six); }), "") << "data of version 6 has no work";
    EXPECT_EQ(FailureOf([&] { UpdateInventoryUsageCosts(six); }), "");
}

TEST_P(LegacyCropsInventoryTest, RegisteredServicesWorkOnTheUpgradesDatabase)
{
    ResetGlobalContainer();
    auto areas = std::make_shared<TRecordingCropAreas>();
    auto costs = std::make_shared<TRecordingUsageCosts>();
    GlobalContainer().RegisterInstance<ICropAreaUpdater>(areas);
    GlobalContainer().RegisterInstance<IInventoryUsageCostUpdater>(costs);
    GlobalContainer().Build();

    // Declared before the context because the progress callback keeps a reference to it.
    QList<int> positions;
    TQvLegacyUpgradeSetup setup;
    setup.Database = fDb.get();
    setup.Recorded = Version("5.50");
    setup.Environment = Version("5.50");
    setup.DataDir = fDb->DataFolder();
    setup.Log = fLogging->Logger;
    setup.Notes = fNotes;
    setup.OverallProgress = [&positions](int aPosition) { positions << aPosition; };
    TQvLegacyUpgradeContext context(std::move(setup));
    context.DecideVersionConditions();
    // The usage cost double reports 1 of 2, which has to arrive as 86 + (100 - 86) / 2 = 93.
    context.SetOverallProgressRange(86, 100);

    UpdateCropAreas(context);
    UpdateInventoryUsageCosts(context);
    // The lists hold one entry each: every service was called once, with the very database object
    // of the context and not another connection.
    EXPECT_EQ(areas->Databases, QList<TMvDataBase*>{fDb.get()});
    EXPECT_EQ(costs->Databases, QList<TMvDataBase*>{fDb.get()});
    // A single position also shows that neither step reports progress of its own beside that of
    // the service.
    EXPECT_EQ(positions, QList<int>{93});
}

TEST_P(LegacyCropsInventoryTest, ProductRatesAndEmptyHistoryRowsAreRepaired)
{
    // One labour cost of zero and one of 25: the zero row must go and the other must stay. Column
    // joins several rows with commas, so the plain "25" at the end also proves that one row is
    // left. The other three steps are merely run and must not throw on this dataset.
    MakeOld("LabCostH");
    Insert("LabCostH", {{"CostPerHour", 0.0}});
    Insert("LabCostH", {{"CostPerHour", 25.0}});
    TQvLegacyUpgradeContext context = Context("5.50");
    UpdateProductRateUnits(context);
    DeleteOrphanBatchHistory(context);
    DeleteEmptyLabourCosts(context);
    UpdatePaddockPropertyIds(context);
    EXPECT_EQ(Column("SELECT \"CostPerHour\" FROM \"LabCostH\""), "25");
}

TEST_P(LegacyCropsInventoryTest, TheFeedDemandFactorsResetByTheVersionAndTheirSwitches)
{
    MakeOld("AnimalClass", {"FeedDemandUnitID"});
    Insert("AnimalClass", {{"ClassID", 1}, {"AnimalTypeID", 1}, {"Description", "Ewes"}});
    const int feed = Insert("MeasType", {{"Description", "feed demand"}}).toInt();
    const QVariant dse = AddUnit(feed, "Dry Sheep Equivalent", "DSE", 8.0, 2, true);
    const QVariant lsu = AddUnit(feed, "Livestock Units", "LSU", 50.0, 2, true);
    const QVariant ae = AddUnit(feed, "Animal Equivalent", "AE", 72.6 + 1e-15, 2, true);
    auto loader = RegisterLoader();

    // The factors are kept as text because Column returns text. ClassUnitSet tells whether the
    // class is expected to point to the sheep equivalent or to stay without a unit.
    struct Case
    {
        const char* Recorded;
        bool Force;
        bool ForcePlus;
        const char* Dse;
        const char* Lsu;
        bool ClassUnitSet;
    };
    const Case cases[] = {
        {"5.79", false, false, "7.6", "53.2", true}, {"5.80", false, false, "8", "50", false},
        {"5.80", true, false, "8", "53.2", false},   {"5.80", false, true, "7.6", "50", true},
        {"9.4", true, true, "7.6", "53.2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 F=%2 F+=%3")
                         .arg(c.Recorded)
                         .arg(c.Force)
                         .arg(c.ForcePlus)
                         .toStdString());
        // The cases share one dataset, so the factors go back to 8 and 50 and the class loses its
        // unit before each run. Otherwise a case that expects no change would see the result of
        // the one before it.
        Sql("UPDATE \"MeasUnit\" SET \"Factor\" = ? WHERE \"Measurement Units ID\" = ?",
            {8.0, dse});
        Sql("UPDATE \"MeasUnit\" SET \"Factor\" = ? WHERE \"Measurement Units ID\" = ?",
            {50.0, lsu});
        Sql("UPDATE \"AnimalClass\" SET \"FeedDemandUnitID\" = NULL");
        TQvLegacyUpgradeContext context = SwitchedContext(c.Recorded, c.Force, c.ForcePlus);
        UpdatePredefinedMeasUnits(context);
        EXPECT_EQ(
            Column("SELECT \"Factor\" FROM \"MeasUnit\" WHERE \"Measurement Units ID\" = ?", {dse}),
            c.Dse);
        EXPECT_EQ(
            Column("SELECT \"Factor\" FROM \"MeasUnit\" WHERE \"Measurement Units ID\" = ?", {lsu}),
            c.Lsu);
        // COALESCE gives a class without a unit the value -1, so both outcomes can be compared as
        // plain text.
        EXPECT_EQ(Column("SELECT COALESCE(\"FeedDemandUnitID\", -1) FROM \"AnimalClass\""),
                  c.ClassUnitSet ? dse.toString() : QStringLiteral("-1"));
    }
    // The feed demand type was found without regard to case; a factor equal but for the last
    // bit is left alone; a flow unit the dataset lacks is not added; predefined units were
    // there, so the loader had nothing to do.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"MeasType\" WHERE LOWER(\"Description\") = 'feed "
                     "demand'"),
              "1");
    EXPECT_EQ(
        Column("SELECT \"Factor\" FROM \"MeasUnit\" WHERE \"Measurement Units ID\" = ?", {ae}),
        QString::number(72.6 + 1e-15));
    EXPECT_EQ(Unit("millilitres per sec"), "-");
    EXPECT_EQ(loader->Calls, 0);
}

// Starts from an empty unit table with a few units of the user's own, each meeting the step in
// another way: a name clash, a factor to correct, a metric flag to correct, a unit to drop and one
// to mark as predefined.
TEST_P(LegacyCropsInventoryTest, PredefinedUnitsAreAddedBesideTheUsersOwn)
{
    Sql("DELETE FROM \"MeasUnit\"");
    const int weight = 11;
    // This unit has the name of a feed demand unit but belongs to type 11. It is kept under a name
    // with a star, and the predefined one is added beside it. The star makes "*DSEunit" eight
    // characters long, and "*DSEuni" with seven is what remains.
    AddUnit(weight, "Dry Sheep Equivalent", "DSEunit", 1.0);
    // An existing flow unit is corrected in place, from 0.5 to 1e-06. The feed demand test shows
    // the other half of the rule, that such a unit is not added where it is missing.
    AddUnit(3, "Millilitres per sec", "ml/s", 0.5);
    // The factor 0.1 stays and the metric flag goes from 1 to 0.
    AddUnit(10, "100 Litres", "100 l", 0.1, 1);
    // After the run this unit is gone, and a unit bale-cotton with the factor 227 stands under
    // type 11 instead of 12.
    AddUnit(12, "BaleC", "bc", 200.0, 1, false, false);
    AddUnit(12, "head", "hd", 1.0, 2, false);
    auto loader = RegisterLoader();
    TQvLegacyUpgradeContext context = Context("9.4");
    UpdatePredefinedMeasUnits(context);

    // The feed demand type gets its ID from the dataset, so the ID is read back here and used to
    // build the expected rows.
    const QString feed = Column("SELECT \"Measurement Type ID\" FROM \"MeasType\" WHERE "
                                "\"Description\" = 'Feed Demand'");
    ASSERT_FALSE(feed.isEmpty());
    EXPECT_EQ(Column("SELECT \"RelatedTypes\" FROM \"MeasType\" WHERE \"Description\" = 'Feed "
                     "Demand'"),
              Remote() ? "true" : "1");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"MeasType\" WHERE \"Description\" = 'Energy'"), "1");
    // The user's unit gives way, its names marked and cut to their fields.
    EXPECT_EQ(Unit("*Dry Sheep Equivalent"),
              "11|*Dry Sheep Equivalent|*DSEuni|*DSEuni|1|0|false|true");
    EXPECT_EQ(Unit("Dry Sheep Equivalent"), feed + "|Dry Sheep Equivalent|DSE|DSE|7.6|2|true|null");
    EXPECT_EQ(Unit("Livestock Units"), feed + "|Livestock Units|LSU|LSU|53.2|2|true|null");
    EXPECT_EQ(Unit("Megajoules per day"), feed + "|Megajoules per day|MJ/day|MJ/day|1|0|true|true");
    EXPECT_EQ(Unit("Animal Equivalent"), feed + "|Animal Equivalent|AE|AE|72.6|2|true|true");
    EXPECT_EQ(Unit("Millilitres per sec"), "3|Millilitres per sec|ml/s|ml/s|1e-06|0|false|true");
    EXPECT_EQ(Unit("millilitre"), "10|millilitre|ml|ml|1e-06|0|false|null");
    EXPECT_EQ(Unit("megalitre"), "10|megalitre|Ml|Ml|1000|0|false|null");
    EXPECT_EQ(Unit("100 Litres"), "10|100 Litres|100 l|100 l|0.1|0|false|true");
    EXPECT_EQ(Unit("5 Litres"), "10|5 Litres|5 l|5 l|0.005|0|false|null");
    EXPECT_EQ(Unit("tray"), "12|tray|tray|trays|1|2|false|null");
    EXPECT_EQ(Unit("tree"), "12|tree|tree|trees|1|null|false|null");
    EXPECT_EQ(Unit("BaleC"), "-");
    EXPECT_EQ(Unit("bale-cotton"), "11|bale-cotton|bale|bales|227|0|false|true");
    EXPECT_EQ(Unit("kilowatt hour"), "15|kilowatt hour|kWh|kWh|1000|0|false|false");
    EXPECT_EQ(Unit("megawatt hour"), "15|megawatt hour|MWh|MWh|1e+06|0|false|false");
    EXPECT_EQ(Unit("head"), "12|head|hd|hd|1|2|true|true");
    EXPECT_EQ(loader->Calls, 1) << "no unit was predefined before the run";

    // A second run finds everything in place.
    const QStringList before = Rows("MeasUnit");
    // The starred unit is the delicate one: a second run must not take it for another clash and
    // mark it again. The loader's count was read before this, so only the rows are compared here.
    UpdatePredefinedMeasUnits(context);
    EXPECT_EQ(Rows("MeasUnit"), before);
}

// Only an empty Common flag is filled, from the template's unit of the same name without regard to
// case. A flag the user's data already has wins over the template.
TEST_P(LegacyCropsInventoryTest, CommonFlagsComeFromTheTemplatesUnitOfTheSameName)
{
    Sql("DELETE FROM \"MeasUnit\"");
    AddUnit(1, "hectare", "ha", 1.0, 0, false, QVariant());
    AddUnit(1, "acre", "ac", 0.4, 1, false, QVariant());
    AddUnit(1, "square", "sq", 0.1, 1, false, QVariant());
    AddUnit(1, "rood", "rd", 0.1, 1, false, QVariant());
    AddUnit(1, "perch", "p", 0.1, 1, false, false);
    // Traced through: hectare finds "Hectare" with 0 and becomes false, acre finds 1 and becomes
    // true, rood finds NULL and stays null, perch is already false and keeps that although the
    // template says 1, square finds 0 and becomes false.
    UseTemplateWithUnits(
        {{"Hectare", 0}, {"acre", 1}, {"rood", QVariant()}, {"perch", 1}, {"square", 0}});
    TQvLegacyUpgradeContext context = Context("5.50");
    SetMeasUnitCommonFlags(context);
    // The CASE expression spells out the three states in the statement itself, because the engines
    // return booleans in different forms.
    EXPECT_EQ(
        Select("SELECT \"Description\", CASE WHEN \"Common\" IS NULL THEN 'null' WHEN "
               "\"Common\" THEN 'true' ELSE 'false' END FROM \"MeasUnit\" ORDER BY "
               "\"Description\""),
        (QStringList{"acre|true", "hectare|false", "perch|false", "rood|null", "square|false"}));

    // A unit the template does not know is common; without the template's table nothing changes.
    AddUnit(1, "chain", "ch", 0.1, 1, false, QVariant());
    // The missing table has to be tried before the empty one. With an empty table the chain
    // becomes common, and a flag that is set is not touched again, so the other order could not
    // show that nothing was changed.
    UseTemplateWithUnits({}, false);
    SetMeasUnitCommonFlags(context);
    // Common is the eighth part of the text from Unit, which is section 7 counted from zero.
    EXPECT_EQ(Unit("chain").section(u'|', 7), "null");
    UseTemplateWithUnits({});
    SetMeasUnitCommonFlags(context);
    EXPECT_EQ(Unit("chain").section(u'|', 7), "true");
}

TEST_P(LegacyCropsInventoryTest, AdjustmentAndProductTypesAreBroughtToTheirCurrentNames)
{
    // The adjustment type 12 is removed so that the step has to add it.
    Sql("DELETE FROM \"AdjTy\" WHERE \"AdjustmentTypeID\" = 12");
    // Older books had neither the supplements nor the current names.
    Sql("DELETE FROM \"ProdType\" WHERE \"ProductTypeID\" = 2 OR \"ProductType\" IN "
        "('Veterinary', 'Rodenticides')");
    // Three old names that must change in place: IDs 20, 96 and 97 are kept, since other rows may
    // refer to a product type by its ID.
    Sql("UPDATE \"ProdType\" SET \"ProductType\" = 'defoliant' WHERE \"ProductTypeID\" = 20");
    Insert("ProdType", {{"ProductTypeID", 96}, {"ProductType", "Treatments"}});
    Insert("ProdType", {{"ProductTypeID", 97}, {"ProductType", "Rodenticide"}});
    // Every type starts with the flag set, so the query at the end, which returns just type 12,
    // shows that the step cleared that one and left the rest.
    Sql("UPDATE \"MeasType\" SET \"RelatedTypes\" = ?", {true});
    TQvLegacyUpgradeContext context = Context("5.50");
    // The second round meets the current names and must neither add a second row nor rename again.
    for (int run = 0; run < 2; ++run) {
        AddExpiredAdjustmentType(context);
        UpdateProductTypes(context);
        ClearMeasTypeRelatedTypes(context);
    }
    EXPECT_EQ(Select("SELECT \"AdjustmentType\", \"InventoryAdjustment\", \"WaterAdjustment\" "
                     "FROM \"AdjTy\" WHERE \"AdjustmentTypeID\" = 12"),
              QStringList{Remote() ? "Expired|true|false" : "Expired|1|0"});
    EXPECT_EQ(Select("SELECT \"ProductTypeID\", \"ProductType\" FROM \"ProdType\" WHERE "
                     "\"ProductTypeID\" IN (2, 20, 25, 96, 97) ORDER BY \"ProductTypeID\""),
              (QStringList{"2|Supplements", "20|Defoliants", "25|Plant Growth Regulators",
                           "96|Veterinary", "97|Rodenticides"}));
    EXPECT_EQ(Column("SELECT \"Measurement Type ID\" FROM \"MeasType\" WHERE \"RelatedTypes\" = "
                     "? ORDER BY 1",
                     {false}),
              "12");
}

// The expiry date moves from a batch to the history rows with the same storage, product and batch
// number. A batch whose update fails is logged with its key and its date, and those after it are
// still handled.
TEST_P(LegacyCropsInventoryTest, BatchExpiryDatesMoveToTheirHistoryAndABatchThatFailsIsLogged)
{
    QvOs::TUserRegistry registry;
    // The step removes the saved grid settings of the inventory and nothing beside them, so a
    // second key is written to prove that it survives.
    const QString grids = GetCroppingGridsRegistryKey();
    registry.WriteString(grids + "\\Inventory", "Width", "80");
    registry.WriteString(grids + "\\Other", "Width", "60");
    MakeOld("StrBa");
    MakeOld("StrgH");
    // Adds a batch and one history row with the same key but no expiry date, so a date found in
    // the history afterwards was put there by the step.
    const auto batch = [this](int aProduct, const char* aNumber, const QVariant& aExpiry) {
        Insert("StrBa", {{"StorageID", 1},
                         {"ProductID", aProduct},
                         {"BatchNumber", aNumber},
                         {"ExpiryDate", aExpiry}});
        Insert("StrgH", {{"StorageID", 1}, {"ProductID", aProduct}, {"BatchNumber", aNumber}});
    };
    batch(5, "A1", At(2024, 3, 5));
    // A second history row of batch A1 must get the date as well. The next one has the same
    // product and number but lies in storage 2, where no such batch exists, and must stay without
    // a date.
    Insert("StrgH", {{"StorageID", 1}, {"ProductID", 5}, {"BatchNumber", "A1"}});
    Insert("StrgH", {{"StorageID", 2}, {"ProductID", 5}, {"BatchNumber", "A1"}});
    batch(6, "B2", QVariant());
    // This is the batch the trigger below refuses. D4 comes after it and has to get its date all
    // the same.
    batch(7, "C3", At(2025, 1, 1));
    batch(8, "D4", At(2026, 2, 3));
    // PostgreSQL needs a function for the trigger to call, while SQLite can raise the error in the
    // trigger itself. Both stop updates of product 7 with the word "refused", which is then looked
    // for in the log.
    if (Remote()) {
        Sql("CREATE FUNCTION \"RefuseUpdate\"() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
            "'refused'; END $$ LANGUAGE plpgsql");
        Sql("CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"StrgH\" FOR EACH ROW WHEN "
            "(NEW.\"ProductID\" = 7) EXECUTE FUNCTION \"RefuseUpdate\"()");
    } else {
        Sql("CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"StrgH\" WHEN NEW.\"ProductID\" = 7 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    TQvLegacyUpgradeContext context = Context("8.0");
    MigrateStorageBatches(context);

    // The history ID comes last in the order so that the two rows of batch A1 have a fixed place.
    QSqlQuery q = fDb->Execute("SELECT \"StorageID\", \"ProductID\", \"ExpiryDate\" FROM "
                               "\"StrgH\" ORDER BY \"StorageID\", \"ProductID\", "
                               "\"StorageHistoryID\"");
    QStringList history;
    while (q.next())
        history
            << QStringLiteral("%1|%2|%3")
                   .arg(q.value(0).toString(), q.value(1).toString(),
                        q.value(2).isNull()
                            ? QStringLiteral("null")
                            : TDbDialect::ParseDateTime(q.value(2)).date().toString(Qt::ISODate));
    EXPECT_EQ(history, (QStringList{"1|5|2024-03-05", "1|5|2024-03-05", "1|6|null", "1|7|null",
                                    "1|8|2026-02-03", "2|5|null"}));
    // One line for the whole run: the batches that worked are not logged. The size is asserted
    // first because the line is then taken by its index.
    const QStringList failures = Lines().filter("MigrateStorageBatches");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QRegularExpression(
        "^Info: TfrmMvUpdate\\.MigrateStorageBatches: exception \\w+ for batch \\(StorageID=1 "
        "ProductID=7 BatchNumber=<C3> ExpiryDate=01-01-2025\\)\r\n.*refused")))
        << failures[0].toStdString();
    EXPECT_FALSE(registry.KeyExists(grids + "\\Inventory"));
    EXPECT_TRUE(registry.KeyExists(grids + "\\Other"));
}

// Only type 15 counts as planting. A row becomes 2 when it is the first for its paddock and season
// and 3 when it follows another planting there, with the rows taken in date order.
TEST_P(LegacyCropsInventoryTest, PlantingsAfterTheFirstInAPaddocksSeasonAreReplantings)
{
    MakeOld("AH");
    MakeOld("PAH");
    struct Row
    {
        int History;
        int Type;
        int Paddock;
        int Season;
        int Month;
        int Subtype;
    };
    // Rows in date order; the fourth follows a planting elsewhere, so it starts again.
    const Row rows[] = {{10, 15, 1, 1, 1, 1}, {11, 15, 1, 1, 2, 1}, {12, 15, 2, 1, 3, 1},
                        {13, 15, 1, 1, 4, 1}, {14, 15, 1, 2, 5, 1}, {15, 15, 1, 2, 6, 2},
                        {16, 10, 1, 2, 7, 1}, {17, 15, 1, 2, 8, 1}};
    // Each row is split over two tables that share the ActivityHistoryID: the date, type and
    // season in one, the paddock and subtype in the other.
    for (const Row& r : rows) {
        Insert("AH", {{"ActivityHistoryID", r.History},
                      {"ActivityTypeID", r.Type},
                      {"SeasonID", r.Season},
                      {"ActivityDate", At(2020, r.Month, 1)}});
        Insert("PAH", {{"ActivityHistoryID", r.History},
                       {"PaddockID", r.Paddock},
                       {"ActivitySubTypeID", r.Subtype}});
    }
    TQvLegacyUpgradeContext context = Context("8.0");
    UpdateActivitySubtypes(context);
    // Row 11 repeats the paddock and season of row 10 and becomes 3. Rows 12, 13 and 14 change the
    // paddock or the season and become 2. Row 15 had subtype 2 already and keeps it. Row 16 is of
    // another type and stays 1, yet it does not break the sequence, so row 17 becomes 3.
    EXPECT_EQ(Column("SELECT \"ActivitySubTypeID\" FROM \"PAH\" ORDER BY \"ActivityHistoryID\""),
              "2,3,2,2,2,2,1,3");
}

TEST_P(LegacyCropsInventoryTest, MonitoringActivitiesSharingAnIdTakeNewOnesOrTheRunGoesOnWithout)
{
    MakeOld("Act");
    MakeOld("AH");
    MakeOld("ActMon");
    // IDs 5 and 8 are each shared by a monitoring activity of type 65 and one of another type. ID
    // 6 belongs to a monitoring activity alone and must not change.
    for (const auto& [id, type, name] :
         {std::tuple{5, 10, "Spray"}, std::tuple{5, 65, "Weeds"}, std::tuple{6, 65, "Pests"},
          std::tuple{8, 20, "Sow"}, std::tuple{8, 65, "Soil"}})
        Insert("Act", {{"ActivityID", id}, {"ActivityTypeID", type}, {"Activity", name}});
    Insert("ActMon", {{"ActivityID", 5}, {"Name", "Weeds"}});
    Insert("ActMon", {{"ActivityID", 8}, {"Name", "Soil"}});
    Insert("AH", {{"ActivityHistoryID", 1}, {"ActivityTypeID", 65}, {"ActivityID", 5}});
    Insert("AH", {{"ActivityHistoryID", 2}, {"ActivityTypeID", 10}, {"ActivityID", 5}});
    Insert("AH", {{"ActivityHistoryID", 3}, {"ActivityTypeID", 65}, {"ActivityID", 8}});
    const QStringList before = Rows("Act");

    // Pests, Soil, Sow, Spray, Weeds: the monitoring activities sharing 5 and 8 take 9 and 10,
    // above the highest id. A failure part-way leaves every table as it was, logged, and the
    // run goes on.
    Sql("ALTER TABLE \"ActMon\" RENAME TO \"ActMonAside\"");
    // With its table renamed the step cannot finish, which gives a failure in the middle of the
    // work without any faulty data.
    TQvLegacyUpgradeContext context = Context("8.0");
    FixDuplicateMonitoringActivityIDs(context);
    EXPECT_EQ(Rows("Act"), before);
    ASSERT_FALSE(Lines().filter("Exception in FixDuplicateMonitoringActivityIDs - ").isEmpty());
    EXPECT_EQ(Lines().filter("Exception in FixDuplicateMonitoringActivityIDs - "),
              QStringList{"Info: Exception in FixDuplicateMonitoringActivityIDs - "
                          "EDbMissingTable: Table not found: ActMon"});

    Sql("ALTER TABLE \"ActMonAside\" RENAME TO \"ActMon\"");
    // The same context is used again, and the step now succeeds because the failed run left no
    // half-changed IDs behind.
    FixDuplicateMonitoringActivityIDs(context);
    EXPECT_EQ(Select("SELECT \"ActivityID\", \"ActivityTypeID\" FROM \"Act\" ORDER BY "
                     "\"Activity\""),
              (QStringList{"6|65", "10|65", "8|20", "5|10", "9|65"}));
    // Sorted by name this is Soil, then Weeds. The history rows follow by type as well as by ID:
    // the row of type 10 keeps 5, while the row of type 65 with the same ID takes 9.
    EXPECT_EQ(Column("SELECT \"ActivityID\" FROM \"ActMon\" ORDER BY \"Name\""), "10,9");
    EXPECT_EQ(Column("SELECT \"ActivityID\" FROM \"AH\" ORDER BY \"ActivityHistoryID\""), "9,5,10");
}

TEST_P(LegacyCropsInventoryTest, YieldsOfATypeTheirActivityDoesNotHarvestGo)
{
    for (const char* table : {"YieldType", "AH", "YldH", "PadYield"})
        MakeOld(table);
    Insert("YieldType", {{"YieldTypeID", 1}, {"ActivityID", 40}, {"ProduceName", "Grain"}});
    Insert("YieldType", {{"YieldTypeID", 2}, {"ActivityID", 41}, {"ProduceName", "Hay"}});
    Insert("AH", {{"ActivityHistoryID", 100}, {"ActivityID", 40}, {"ActivityTypeID", 30}});
    Insert("AH", {{"ActivityHistoryID", 101}, {"ActivityID", 41}, {"ActivityTypeID", 30}});
    // Activity 100 harvests with activity 40, to which yield type 1 belongs, so its type 2 row
    // goes. Activity 101 matches type 2 and stays. History 999 does not exist, so its row goes
    // although the yield type does.
    for (const auto& [history, type] :
         {std::pair{100, 1}, std::pair{100, 2}, std::pair{101, 2}, std::pair{999, 1}}) {
        Insert("YldH", {{"ActivityHistoryID", history}, {"YieldTypeID", type}});
        Insert("PadYield", {{"ActivityHistoryID", history}, {"YieldTypeID", type}});
    }
    TQvLegacyUpgradeContext context = Context("7.0");
    ValidateHarvestYieldData(context);
    for (const char* table : {"YldH", "PadYield"})
        EXPECT_EQ(Select(QStringLiteral("SELECT \"ActivityHistoryID\", \"YieldTypeID\" FROM \"%1\" "
                                        "ORDER BY 1, 2")
                             .arg(QLatin1String(table))),
                  (QStringList{"100|1", "101|2"}))
            << table;
}

// The links are made from the old contractor field only when the step has to create the link
// table. If the table is there already, its content counts, even when it is empty and the old
// field still holds values.
TEST_P(LegacyCropsInventoryTest, ContractorsAreLinkedOnlyWhereTheirTableIsNew)
{
    struct Case
    {
        bool LinkTableExists;
        bool ContractorField;
        const char* Links;
    };
    const Case cases[] = {{true, true, ""}, {false, true, "1|7,3|9"}, {false, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.LinkTableExists << c.ContractorField);
        TDbTableDef def = fDb->TableDefinition("AH");
        // The field is taken out first and put back if the case wants it, so the table has the
        // right shape whatever the dataset or the case before left in it.
        def.Fields.erase(
            std::remove_if(def.Fields.begin(), def.Fields.end(),
                           [](const TDbFieldDef& f) { return f.Name == "ContractorId"; }),
            def.Fields.end());
        if (c.ContractorField) {
            TDbFieldDef contractor;
            contractor.Name = "ContractorId";
            def.Fields.append(contractor);
        }
        fDb->CreateTable(def, true);
        // Activity 2 has no contractor and must not get a link, so three rows give the two links
        // 1|7 and 3|9.
        if (c.ContractorField)
            Sql("INSERT INTO \"AH\" (\"ActivityHistoryID\", \"ContractorId\") VALUES (1, 7), (2, "
                "NULL), (3, 9)");
        // In the last case there is a table to delete again because the step created it in the
        // case before.
        if (c.LinkTableExists)
            Sql("DELETE FROM \"ActivityContractorLink\"");
        else
            fDb->DeleteTable("ActivityContractorLink");
        TQvLegacyUpgradeContext context = Context("7.0");
        MigrateContractors(context);
        // The table has to exist after the step in all three cases, even where there was no
        // contractor field to read.
        ASSERT_TRUE(fDb->TableExists("ActivityContractorLink"));
        EXPECT_EQ(Select("SELECT \"ActivityHistoryId\", \"ClientId\" FROM "
                         "\"ActivityContractorLink\" ORDER BY 1")
                      .join(u','),
                  c.Links);
    }
}

// TEST_P merely defines the tests; they run once the suite is instantiated with its engines.
// Remote() tells the tests which one they have.
QV_ON_EACH_ENGINE(LegacyCropsInventoryTest);

} // namespace
