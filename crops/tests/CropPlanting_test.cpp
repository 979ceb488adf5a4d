// The planting rules: the crop areas the season's plantings leave (the walk over the plantings,
// the update of every paddock with an open season as the data upgrade runs it), the checks of a
// planting being edited, the season variety routine and the crop-area totals.

#include "core/base/Qv.Version.h"
#include "core/log/MvCategorisedMessageLogger.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/seasons/CropPlantingP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/memtable/MvMemTable.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvTreeView.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QLocale>
#include <optional>

namespace {

// The upgrade's log lines.
class TUpgradeLines : public IQvUpgradeLogger
{
public:
    void Log(TLogLevel, const QString& aText) override { Lines << aText; }
    QStringList Lines;
};

// One paddock of a planting as Plant writes it: Area goes to the row's ActivityArea and
// StoredCropArea to its CropArea.
struct TPlantingPaddock
{
    int PaddockID = 0;
    double Area = 0;
    // What the row holds before the code under test runs. A recomputation replaces it for a later
    // planting, but keeps it on a paddock's first planting and on one of undefined type.
    double StoredCropArea = 0;
};

// Seeds seasons, paddocks and plantings straight into the tables, runs the planting code and reads
// the tables back. A planting is one AH row with a PAH row for each paddock and, if it has a
// variety, a ProdH row; SeasPad holds the variety of a season on a paddock. CropArea on a PAH row
// is the paddock's crop area before that planting, and CropArea on Paddock is the area after the
// last one. An initial 40 and an additional 30 thus give 0 and 40 on the rows and 70 on the
// paddock.
class CropPlantingTest : public CropActivityTest
{
protected:
    void TearDown() override
    {
        // The default locale belongs to the whole process, and one test sets it to German.
        // Resetting it here also covers a test that stops at a failed assertion.
        QLocale::setDefault(QLocale::c());
        CropActivityTest::TearDown();
    }

    void AddSeason(int aSeasonID)
    {
        Insert("CropSeasons",
               {{"SeasonID", aSeasonID}, {"CropTypeID", 1}, {"GrowingPeriodID", 24}});
    }

    // Season 0 means no open season, so no SeasPad row is written. The default crop area of 5 is
    // not the result of any recomputation in these tests, which tells a paddock left alone from
    // one that was set again.
    void AddPaddock(int aId, int aSeasonID, double aArable = 100, double aCropArea = 5)
    {
        Insert("Paddock", {{"PaddockID", aId},
                           {"PropertyID", 1},
                           {"PaddockName", QString("P%1").arg(aId)},
                           {"ArableArea", aArable},
                           {"TotalArea", aArable},
                           {"CropArea", aCropArea},
                           {"Season1ID", aSeasonID}});
        if (aSeasonID > 0)
            Insert("SeasPad", {{"SeasonID", aSeasonID}, {"PaddockID", aId}, {"VarietyID", 0}});
    }

    // A planting of the season on day aDay of March 2024; no type stores a null.
    int Plant(int aSeasonID, int aDay, std::optional<int> aType,
              std::initializer_list<TPlantingPaddock> aPaddocks, int aVarietyID = 0)
    {
        const int activity =
            Insert("AH", {{"SeasonID", aSeasonID},
                          {"ActivityTypeID", CropActivityType::Planting},
                          {"ActivityDate", QDateTime(QDate(2024, 3, aDay), QTime(9, 30))}})
                .toInt();
        for (const TPlantingPaddock& paddock : aPaddocks) {
            const int row = Insert("PAH", {{"ActivityHistoryID", activity},
                                           {"PaddockID", paddock.PaddockID},
                                           {"PropertyID", 1},
                                           {"ActivityArea", paddock.Area},
                                           {"CropArea", paddock.StoredCropArea}})
                                .toInt();
            // The type is not part of the insert above and is set only when one is given, so that
            // a planting without a type keeps its null.
            if (aType)
                fDb->Execute("UPDATE \"PAH\" SET \"ActivitySubTypeID\" = ? WHERE "
                             "\"PadActHistID\" = ?",
                             {*aType, row});
        }
        // Without a variety there is no product row at all, not one with variety 0.
        if (aVarietyID > 0)
            Insert(
                "ProdH",
                {{"ActivityHistoryID", activity}, {"ProductID", 1}, {"CropVarietyID", aVarietyID}});
        return activity;
    }

    // Gives -1 when the paddock does not exist, which no expected area equals.
    double PaddockCropArea(int aPaddockID)
    {
        QSqlQuery q = fDb->Execute("SELECT \"CropArea\" FROM \"Paddock\" WHERE \"PaddockID\" = ?",
                                   {aPaddockID});
        return q.next() ? q.value(0).toDouble() : -1;
    }

    // The stored crop areas of the paddock's planting rows, by date.
    QList<double> PlantingCropAreas(int aPaddockID)
    {
        // The date alone sets the order, so plantings of the same paddock need different days for
        // a stable result.
        QSqlQuery q = fDb->Execute(
            "SELECT p.\"CropArea\" FROM \"PAH\" p JOIN \"AH\" a ON a.\"ActivityHistoryID\" = "
            "p.\"ActivityHistoryID\" WHERE p.\"PaddockID\" = ? ORDER BY a.\"ActivityDate\"",
            {aPaddockID});
        QList<double> areas;
        while (q.next())
            areas << q.value(0).toDouble();
        return areas;
    }

    // Gives -1 when the season has no row for the paddock, as distinct from 0, which AddPaddock
    // stores for no variety.
    int Variety(int aSeasonID, int aPaddockID)
    {
        QSqlQuery q = fDb->Execute(
            "SELECT \"VarietyID\" FROM \"SeasPad\" WHERE \"SeasonID\" = ? AND \"PaddockID\" = ?",
            {aSeasonID, aPaddockID});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The store loaded, its details following the activity table, on the activity.
    std::unique_ptr<TdmCropActivity> StoreOn(int aActivityHistoryID)
    {
        auto store = NewStore();
        store->LoadAllHistoryTables();
        store->Controller().SetHistoryMasterLinks(false);
        TMvMemTable& activities = store->tblActivityHistory;
        // Leaves the table's cursor on the wanted activity, which becomes the current record for
        // the planting code.
        for (activities.First(); !activities.Eof(); activities.Next())
            if (activities.FieldValue("ActivityHistoryID").toInt() == aActivityHistoryID)
                break;
        // An ASSERT macro returns without a value and does not compile in a function that returns
        // one. A missing activity is therefore reported here, and the store is still returned.
        EXPECT_FALSE(activities.Eof()) << aActivityHistoryID;
        // Has to come after the search: the detail tables are brought in line with the record the
        // cursor stands on.
        store->SyncDetailLinks();
        return store;
    }
};
QV_ON_EACH_ENGINE(CropPlantingTest);

} // namespace

// Each type is applied to a crop area of 40 with a planting of 30. Legacy, initial and full
// replant take the planting's 30, undefined and partial replant keep the 40, and additional gives
// the sum, 70.
TEST(CropPlantingRules, CropAreaAfterAPlantingOfEachType)
{
    struct TCase
    {
        int Type;
        double Expected;
    };
    for (const TCase& c :
         {TCase{ptLegacy, 30}, TCase{ptUndefined, 40}, TCase{ptInitialPlant, 30},
          TCase{ptFullReplant, 30}, TCase{ptPartialReplant, 40}, TCase{ptAdditionalPlant, 70}})
        EXPECT_EQ(CalculateCropArea(c.Type, 40, 30), c.Expected) << c.Type;
}

// One season per paddock, each with its own plantings; every case as the data upgrade leaves it.
TEST_P(CropPlantingTest, EveryPaddockWithAnOpenSeasonTakesTheCropAreaItsPlantingsLeave)
{
    // A comma locale must not change what is written.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct TCase
    {
        const char* Name;
        // The type and paddock row of each planting, dated one day apart from day 1. The paddock
        // id is 0 here and is replaced by the case's own id when the planting is stored.
        std::vector<std::pair<std::optional<int>, TPlantingPaddock>> Plantings;
        // The crop areas expected on the planting rows in date order, followed by the area
        // expected on the paddock.
        QList<double> PlantingAreas;
        double PaddockArea;
    };
    // The walk keeps a running area and writes it to each row before it applies that row's
    // planting. With a full replant of 50 at the end it runs 40, 70, 70, 50, so the rows hold 0,
    // 40, 70, 70 and the paddock 50. The first row keeps what it had, as the stored 12 shows. An
    // undefined planting neither changes the running area nor has its row rewritten, so 3 stays.
    // Without plantings the paddock takes its arable area of 100, and 10 plus 23.333 is stored as
    // 33.33.
    const std::vector<TCase> cases = {
        {"initial 40", {{ptInitialPlant, {0, 40, 12}}}, {12}, 40},
        {"40 then additional 30",
         {{ptInitialPlant, {0, 40, 0}}, {ptAdditionalPlant, {0, 30, 0}}},
         {0, 40},
         70},
        {"then partial 20",
         {{ptInitialPlant, {0, 40, 0}},
          {ptAdditionalPlant, {0, 30, 0}},
          {ptPartialReplant, {0, 20, 0}}},
         {0, 40, 70},
         70},
        {"then full 50",
         {{ptInitialPlant, {0, 40, 0}},
          {ptAdditionalPlant, {0, 30, 0}},
          {ptPartialReplant, {0, 20, 0}},
          {ptFullReplant, {0, 50, 0}}},
         {0, 40, 70, 70},
         50},
        {"no planting", {}, {}, 100},
        {"null type counts as legacy", {{std::nullopt, {0, 25, 0}}}, {0}, 25},
        {"undefined is passed over",
         {{ptInitialPlant, {0, 40, 0}}, {ptUndefined, {0, 99, 3}}},
         {0, 3},
         40},
        {"rounded to hundredths",
         {{ptInitialPlant, {0, 10, 0}}, {ptAdditionalPlant, {0, 23.333, 0}}},
         {0, 10},
         33.33},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Season and paddock share the case's id. It starts at 1 because season 0 stands for no
        // open season.
        const int id = int(i) + 1;
        AddSeason(id);
        AddPaddock(id, id);
        int day = 1;
        for (const auto& [type, paddock] : cases[i].Plantings)
            Plant(id, day++, type, {{id, paddock.Area, paddock.StoredCropArea}});
    }
    AddPaddock(50, 0, 100, 5); // no open season: left alone

    // Made without a store: the recomputation of all paddocks works on the database alone.
    TPlantingActivity planting(nullptr, fDb.get());
    planting.UpdateAllPaddocksCropArea();

    for (size_t i = 0; i < cases.size(); ++i) {
        const int id = int(i) + 1;
        EXPECT_EQ(PlantingCropAreas(id), cases[i].PlantingAreas) << cases[i].Name;
        // Compared with a tolerance for the last digits, since a value such as 33.33 has no exact
        // binary form.
        EXPECT_DOUBLE_EQ(PaddockCropArea(id), cases[i].PaddockArea) << cases[i].Name;
    }
    EXPECT_EQ(PaddockCropArea(50), 5);
}

// The rows of one planting on two paddocks interleave by date with those of the next: each
// paddock goes on from its own crop area, not from the stored value of its next row.
TEST_P(CropPlantingTest, TwoPaddocksPlantedTogetherThenAddedToKeepTheirOwnRunningArea)
{
    AddSeason(1);
    AddPaddock(1, 1);
    AddPaddock(2, 1);
    Plant(1, 1, ptInitialPlant, {{1, 40, 0}, {2, 30, 0}});
    Plant(1, 2, ptAdditionalPlant, {{1, 10, 0}, {2, 20, 0}});
    Plant(1, 3, ptAdditionalPlant, {{1, 5, 0}, {2, 5, 0}});
    TPlantingActivity planting(nullptr, fDb.get());
    planting.UpdateAllPaddocksCropArea();
    // Paddock 1 runs 40, 50, 55 and paddock 2 runs 30, 50, 55. With one running area for both, the
    // second row of paddock 1 could take the 30 left by paddock 2.
    EXPECT_EQ(PlantingCropAreas(1), (QList<double>{0, 40, 50}));
    EXPECT_EQ(PlantingCropAreas(2), (QList<double>{0, 30, 50}));
    EXPECT_EQ(PaddockCropArea(1), 55);
    EXPECT_EQ(PaddockCropArea(2), 55);
}

TEST_P(CropPlantingTest, TheDataUpgradeRecomputesCropAreasThroughTheRegisteredService)
{
    AddSeason(1);
    AddSeason(2);
    AddPaddock(1, 1);
    AddPaddock(2, 1);
    AddPaddock(3, 2, 60);
    Plant(1, 1, ptInitialPlant, {{1, 40, 0}});
    Plant(1, 2, ptAdditionalPlant, {{1, 30, 0}});

    // The upgrade step finds the crop-area service through the global container, so the services
    // have to be registered and the container built before UpdateCropAreas runs. The reset
    // afterwards keeps the registration out of later tests.
    ResetGlobalContainer();
    RegisterCropSeasonServices(GlobalContainer());
    GlobalContainer().Build();
    TQvLegacyUpgradeSetup setup;
    setup.Database = fDb.get();
    setup.Recorded = std::make_shared<TQvVersion>(5, 50, 0, 0);
    setup.Environment = std::make_shared<TQvVersion>(5, 50, 0, 0);
    // A remote engine has no data folder on this machine.
    setup.DataDir = Remote() ? QString() : fDb->DataFolder();
    setup.Log = std::make_shared<TUpgradeLines>();
    setup.Notes = std::make_shared<TCategorisedMessageLogger>();
    // The set-up is moved into the context and must not be read afterwards.
    TQvLegacyUpgradeContext context(std::move(setup));
    context.DecideVersionConditions();
    UpdateCropAreas(context);
    ResetGlobalContainer();

    EXPECT_EQ(PlantingCropAreas(1), (QList<double>{0, 40}));
    EXPECT_EQ(PaddockCropArea(1), 70);
    // What counts is whether the season has plantings, not whether the paddock has. Season 1 is
    // planted on paddock 1, so paddock 2 keeps its 5. Season 2 has no planting, so paddock 3 goes
    // from 5 to its arable 60.
    EXPECT_EQ(PaddockCropArea(2), 5) << "a planted season leaves its unplanted paddocks alone";
    EXPECT_EQ(PaddockCropArea(3), 60) << "a season without plantings: the arable area";
}

TEST_P(CropPlantingTest, AFailedRecomputationLeavesEveryAreaAsItWas)
{
    AddSeason(1);
    AddSeason(2);
    AddPaddock(1, 1);
    AddPaddock(2, 2);
    Plant(1, 1, ptInitialPlant, {{1, 40, 0}});
    Plant(2, 1, ptInitialPlant, {{2, 30, 0}});
    const QStringList before = Rows({"PAH", "Paddock"});
    // With updates of PAH refused the recomputation fails part of the way. Planting rows and
    // paddocks have to change together or not at all, so both tables are compared with the copy
    // taken before.
    Refuse("PAH", "UPDATE");
    TPlantingActivity planting(nullptr, fDb.get());
    EXPECT_ANY_THROW(planting.UpdateAllPaddocksCropArea());
    Allow("PAH");
    EXPECT_EQ(Rows({"PAH", "Paddock"}), before);
}

TEST_P(CropPlantingTest, ThePlantingsOfASeasonFromADay)
{
    AddSeason(1);
    AddPaddock(1, 1);
    AddPaddock(2, 1);
    Plant(1, 1, ptInitialPlant, {{1, 40, 0}});
    Plant(1, 5, ptAdditionalPlant, {{1, 10, 0}, {2, 10, 0}});
    Plant(1, 7, ptUndefined, {{1, 10, 0}});
    TPlantingActivityD data(fDb.get());
    const TCropTickedNodeList none;
    // An initial planting exists, but no paddock is ticked: the result is false and the query is
    // left closed.
    EXPECT_FALSE(data.LoadPlantingsForSeason(1, {}, &none, {ptInitialPlant}));
    EXPECT_FALSE(data.PlantingsForSeasonQuery().Active());

    const TCropTickedNodeList both = TickedPaddocks({1, 2});
    // From midnight of the day, whatever the time of the date given.
    ASSERT_TRUE(data.LoadPlantingsForSeason(1, QDateTime(QDate(2024, 3, 5), QTime(23, 0)), &both,
                                            {ptLegacy, ptAdditionalPlant}));
    QStringList rows;
    for (const TPlantingRow& row : data.PlantingRows())
        rows << QString("%1:%2:%3")
                    .arg(row.ActivityDate.date().day())
                    .arg(row.PaddockID)
                    .arg(row.ActivitySubTypeID);
    // Each entry reads day, paddock and type. Day 1 lies before the start, and the planting of day
    // 7 has a type that was not asked for, which leaves the two paddocks of day 5.
    EXPECT_EQ(rows, (QStringList{"5:1:5", "5:2:5"}));
    // With the last argument true the latest match counts: of the initial planting on day 1 and
    // the additional one on day 5, day 5 is returned.
    EXPECT_EQ(data.PlantingDate(1, &both, {ptInitialPlant, ptAdditionalPlant}, true).date(),
              QDate(2024, 3, 5));
    EXPECT_EQ(data.PlantingDate(1, &both, {ptInitialPlant}, false).date(), QDate(2024, 3, 1));
    // No planting of the type gives an invalid date, which the caller has to test for.
    EXPECT_FALSE(data.PlantingDate(1, &both, {ptFullReplant}, false).isValid());
}

// After the latest planting of a paddock is deleted, the paddock's season takes the variety of
// the planting that remains; a paddock without one keeps its own.
TEST_P(CropPlantingTest, TheSeasonVarietyRoutineFollowsTheRemainingPlantings)
{
    AddSeason(1);
    AddPaddock(1, 1);
    AddPaddock(2, 1);
    Plant(1, 1, ptInitialPlant, {{1, 40, 0}}, 3);
    const int latest = Plant(1, 2, ptFullReplant, {{1, 40, 0}}, 4);
    Plant(1, 3, ptInitialPlant, {{2, 20, 0}}); // no variety on its products
    fDb->Execute("UPDATE \"SeasPad\" SET \"VarietyID\" = 4 WHERE \"PaddockID\" = 1");
    fDb->Execute("UPDATE \"SeasPad\" SET \"VarietyID\" = 8 WHERE \"PaddockID\" = 2");
    // The product and paddock rows go before the activity they refer to.
    fDb->Execute("DELETE FROM \"ProdH\" WHERE \"ActivityHistoryID\" = ?", {latest});
    fDb->Execute("DELETE FROM \"PAH\" WHERE \"ActivityHistoryID\" = ?", {latest});
    fDb->Execute("DELETE FROM \"AH\" WHERE \"ActivityHistoryID\" = ?", {latest});

    TPlantingActivityD data(fDb.get());
    const TCropTickedNodeList both = TickedPaddocks({1, 2});
    // Paddock 1 goes from 4 back to 3, the variety of its remaining planting. Paddock 2 has a
    // planting without a variety, which must not overwrite its 8 with 0.
    data.UpdateVariety(1, &both);
    EXPECT_EQ(Variety(1, 1), 3);
    EXPECT_EQ(Variety(1, 2), 8);
    EXPECT_EQ(data.GetCropVariety(1, 1), 3);
    EXPECT_EQ(data.GetCropVariety(1, 9), 0);

    // The routine takes its paddocks as text. Text that is not a plain list of ids has to raise an
    // error before any statement runs, and the unchanged variety below confirms it.
    EXPECT_THROW(TMvStoredRoutineManager::Instance().DoProcedure(
                     *fDb, "Crop_Plant_UpdateSeasonVariety", {1, "1); DELETE FROM SeasPad; --"}),
                 EMvException);
    EXPECT_EQ(Variety(1, 1), 3);
}

// Deleting the latest planting of a paddock gives the paddock the crop area and the season the
// variety that the remaining plantings leave; a planting followed by another cannot be deleted.
TEST_P(CropPlantingTest, DeletingTheLatestPlantingGoesBackToTheOneBefore)
{
    AddSeason(1);
    AddPaddock(1, 1);
    const int initial = Plant(1, 1, ptInitialPlant, {{1, 40, 0}}, 3);
    const int latest = Plant(1, 2, ptAdditionalPlant, {{1, 30, 40}}, 4);
    // Brings paddock and season to the state the second planting leaves: 40 plus 30 is 70, with
    // variety 4. No WHERE is needed, as there is one paddock.
    fDb->Execute("UPDATE \"Paddock\" SET \"CropArea\" = 70");
    fDb->Execute("UPDATE \"SeasPad\" SET \"VarietyID\" = 4");

    auto store = StoreOn(initial);
    TPlantingActivity first(store.get());
    first.SetSeasonID(1);
    EXPECT_FALSE(first.OKToDelete()) << "a later planting follows";

    store = StoreOn(latest);
    TPlantingActivity planting(store.get());
    planting.SetSeasonID(1);
    EXPECT_TRUE(planting.OKToDelete());
    // The order matters: Delete runs while the activity is still there, the controller then
    // removes it, and DoAfterDelete works out area and variety from the plantings that remain.
    // Here the paddock goes from 70 back to 40 and the variety from 4 to 3.
    planting.Delete();
    ASSERT_TRUE(store->Controller().DeleteActivity(latest));
    planting.DoAfterDelete();
    EXPECT_EQ(PaddockCropArea(1), 40);
    EXPECT_EQ(PlantingCropAreas(1), (QList<double>{0}));
    EXPECT_EQ(Variety(1, 1), 3);
}

TEST_P(CropPlantingTest, TheChecksOfAnEditedPlanting)
{
    AddSeason(1);
    AddPaddock(1, 1);
    AddPaddock(2, 1);
    const int initial = Plant(1, 10, ptInitialPlant, {{1, 40, 0}});
    // An excess of 0.005 over the arable area of 100 still passes the area check, while the 0.02
    // of the additional planting below does not.
    const int replant = Plant(1, 9, ptFullReplant, {{1, 100.005, 0}});
    const int second = Plant(1, 12, ptInitialPlant, {{1, 40, 0}});
    const int additional = Plant(1, 13, ptAdditionalPlant, {{2, 100.02, 0}});

    struct TCase
    {
        int Activity;
        TPlantingDateValidity Date;
        TPlantingTypeValidity Type;
        bool Areas;
    };
    // The replant dated a day before the last initial planting (day 12) is refused; the first
    // initial planting lies after the replant. The second initial planting is one too many.
    for (const TCase& c :
         {TCase{initial, pdvInvalidInitialPlantDate, ptvValid, true},
          TCase{replant, pdvInvalidReplantDate, ptvValid, true},
          TCase{second, pdvInvalidInitialPlantDate, ptvInitialPlantAlreadyExists, true},
          TCase{additional, pdvValidDate, ptvValid, false}}) {
        // Each case gets a store of its own, standing on the activity to be checked.
        auto store = StoreOn(c.Activity);
        TPlantingActivity planting(store.get());
        // Edit takes the season from the current activity, so no SetSeasonID is needed here.
        planting.Edit();
        EXPECT_EQ(planting.SeasonID(), 1);
        EXPECT_EQ(planting.ValidActivityDate(), c.Date) << c.Activity;
        EXPECT_EQ(planting.ValidPlantingType(), c.Type) << c.Activity;
        EXPECT_EQ(planting.ValidCropAreas(), c.Areas) << c.Activity;
    }

    // On the same day as the last initial planting a replant is valid.
    fDb->Execute("UPDATE \"AH\" SET \"ActivityDate\" = ? WHERE \"ActivityHistoryID\" = ?",
                 {Remote() ? QVariant(QDateTime(QDate(2024, 3, 12), QTime(6, 0)))
                           : QVariant("2024-03-12T06:00:00.000"),
                  replant});
    // The date was changed in the database, so a store loaded earlier would still hold the old
    // one.
    auto store = StoreOn(replant);
    TPlantingActivity planting(store.get());
    planting.Edit();
    // The replant is at 06:00 and the initial planting at 09:30 of the same day, so the check goes
    // by the day and ignores the time.
    EXPECT_EQ(planting.ValidActivityDate(), pdvValidDate);
}

// Which paddocks a planting may take, by what their season already carries; a replant keeps
// to one variety.
TEST_P(CropPlantingTest, ThePaddocksAndVarietyAPlantingMayTake)
{
    AddSeason(1);
    AddPaddock(1, 1);
    AddPaddock(2, 1);
    AddPaddock(3, 1);
    // Paddocks 1 and 3 are planted with variety 3, and paddock 2 belongs to the season but stays
    // unplanted.
    const int initial = Plant(1, 1, ptInitialPlant, {{1, 40, 0}}, 3);
    Plant(1, 2, ptAdditionalPlant, {{3, 20, 0}}, 3);
    fDb->Execute("UPDATE \"SeasPad\" SET \"VarietyID\" = 3 WHERE \"PaddockID\" IN (1, 3)");
    auto store = StoreOn(initial);
    TPlantingActivity planting(store.get());
    planting.SetSeasonID(1);

    QString name;
    // Returns the type of planting the paddock carries and puts the paddock's name in the second
    // argument, also when there is no planting.
    EXPECT_EQ(planting.PlantingState(1, name), ptInitialPlant);
    EXPECT_EQ(name, "P1");
    EXPECT_EQ(planting.PlantingState(2, name), ptUndefined);
    EXPECT_EQ(name, "P2");
    EXPECT_EQ(planting.PlantingState(99, name), ptUndefined) << "a paddock that is not there";

    const auto node = [](int32_t aID) {
        auto n = std::make_unique<TMvTreeNode>(QString("P%1").arg(aID));
        n->SetData(NewCropNodeData(cntPaddock, aID, QString("P%1").arg(aID)));
        return n;
    };
    // A missing node and a node without data are both refused, so a caller need not test for them
    // first.
    EXPECT_FALSE(planting.ValidPaddockForPlanting(nullptr, name));
    const auto bare = std::make_unique<TMvTreeNode>("no data");
    EXPECT_FALSE(planting.ValidPaddockForPlanting(bare.get(), name));
    // A new planting started on a planted paddock takes planted ones only; started on an
    // unplanted one, unplanted ones only.
    store->tblActivityHistory.Append();
    // New works on the record just appended. The season's properties come next, as they set the
    // first paddock, which decides what other paddocks may be added.
    planting.New(1);
    planting.SetSeasonOwnerProperties(1);
    EXPECT_EQ(store->Controller().FirstPaddock(), 1);
    EXPECT_TRUE(planting.ValidPaddockForPlanting(node(1).get(), name)) << "the first paddock";
    EXPECT_TRUE(planting.ValidPaddockForPlanting(node(3).get(), name));
    EXPECT_FALSE(planting.ValidPaddockForPlanting(node(2).get(), name));
    // On a refusal the name is that of the refused paddock, ready for a message.
    EXPECT_EQ(name, "P2");
    planting.SetSeasonOwnerProperties(2);
    EXPECT_FALSE(planting.ValidPaddockForPlanting(node(1).get(), name));
    // Drops the appended record, so that Edit below works on the stored initial planting.
    store->tblActivityHistory.Cancel();

    // An edited initial planting may take an unplanted paddock too.
    planting.Edit();
    store->Controller().FirstPaddockTicked(1);
    EXPECT_TRUE(planting.ValidPaddockForPlanting(node(2).get(), name));

    // Only a partial replant or an additional planting is held to the paddocks' variety.
    for (const auto& [type, variety, valid] :
         {std::tuple{ptInitialPlant, 4, true}, std::tuple{ptAdditionalPlant, 3, true},
          std::tuple{ptAdditionalPlant, 4, false}, std::tuple{ptPartialReplant, 4, false},
          std::tuple{ptFullReplant, 4, true}}) {
        // Both paddocks carry variety 3. An additional planting or partial replant with 4 would
        // mix varieties and is refused, whereas a full replant may bring in a new one.
        planting.SetPlantingType(type);
        EXPECT_EQ(planting.ValidCropVariety(variety), valid) << type << " " << variety;
    }
}

// A new planting on a paddock that already carries one is offered the replant types; taking
// "Additional" sets its area to the unplanted rest, and the save stores the crop areas.
TEST_P(CropPlantingTest, SavingANewAdditionalPlantingStoresTheCropAreasItLeaves)
{
    AddSeason(1);
    AddPaddock(1, 1);
    const int initial = Plant(1, 1, ptInitialPlant, {{1, 40, 0}});
    fDb->Execute("UPDATE \"Paddock\" SET \"CropArea\" = 40");
    auto store = StoreOn(initial);
    store->StartHistoryTransactions();
    TMvMemTable& activity = store->tblActivityHistory;
    activity.Append();
    activity.SetFieldValue("SeasonID", 1);
    activity.SetFieldValue("ActivityTypeID", CropActivityType::Planting);
    activity.SetFieldValue("ActivityDate", QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
    activity.Post();
    // The paddock row below is tied to the new activity by this id, which is known in memory
    // before anything is saved to the dataset.
    const int added = activity.FieldValue("ActivityHistoryID").toInt();
    TMvMemTable& rows = store->tblPadActHist;
    rows.Append();
    rows.SetFieldValue("ActivityHistoryID", added);
    rows.SetFieldValue("PaddockID", 1);
    rows.SetFieldValue("PropertyID", 1);
    rows.SetFieldValue("ActivityArea", 30.0);
    // The crop area before the new planting, as left by the initial 40.
    rows.SetFieldValue("CropArea", 40.0);
    rows.Post();

    TPlantingActivity planting(store.get());
    planting.New(1);
    // The type is left open for the user to choose, because an initial planting no longer fits.
    EXPECT_EQ(planting.PlantingType(), ptUndefined) << "the paddock carries a planting";
    EXPECT_TRUE(planting.PlantingTypesVisible());
    QStringList captions;
    planting.LoadPlantingTypes(
        [&](const TCropPlantingTypeItem& aItem) { captions << aItem.Caption(); });
    EXPECT_EQ(captions, (QStringList{"Full Re-plant", "Partial Re-plant", "Additional"}));
    activity.Edit();
    // The index counts within the captions offered above, where "Additional" is at 2. It is not
    // the value of the type.
    planting.SetPlantingTypeIndex(2);
    EXPECT_EQ(planting.PlantingType(), ptAdditionalPlant);
    EXPECT_EQ(planting.PlantingTypeIndex(), 2);
    // The arable 100 less the 40 already planted gives 60, which replaces the 30 entered above.
    EXPECT_EQ(rows.FieldValue("ActivityArea").toDouble(), 60) << "the unplanted rest";
    EXPECT_TRUE(planting.ActivityAreaChanged());
    EXPECT_TRUE(planting.ValidCropAreas());
    // Save puts the type on the paddock rows while they are still in memory. The activity is then
    // posted and the tables written, and DoAfterSave comes last because it works out the crop
    // areas from the stored plantings.
    planting.Save();
    EXPECT_EQ(rows.FieldValue("ActivitySubTypeID").toInt(), ptAdditionalPlant);
    activity.Post();
    store->SaveAllHistoryTables();
    planting.DoAfterSave();
    EXPECT_EQ(PlantingCropAreas(1), (QList<double>{0, 40}));
    // The crop area of 40 plus the additional 60.
    EXPECT_EQ(PaddockCropArea(1), 100);
    QStringList inMemory;
    // With this setting the loop below reaches the rows of both plantings, although they belong to
    // different activities.
    store->Controller().SetHistoryMasterLinks(true);
    for (rows.First(); !rows.Eof(); rows.Next())
        inMemory << QString::number(rows.FieldValue("CropArea").toDouble());
    EXPECT_EQ(inMemory, (QStringList{"0", "40"})) << "the store reads the planting rows again";
}

TEST(CropAreaCalculator, TotalsCountCompletedSeasonsAndProjectedOnesAll)
{
    TCropAreaCalculator calculator;
    // Season 1 on paddock 1: open 50, planted 40 then 10 more; completed.
    calculator.Add(1, 1, CropActivityType::OpenSeason, ptUndefined, 50, casCompleted);
    calculator.Add(1, 1, CropActivityType::Planting, ptInitialPlant, 40, casScheduled);
    calculator.Add(1, 1, CropActivityType::Planting, ptAdditionalPlant, 10, casCompleted);
    calculator.Add(1, 1, CropActivityType::Planting, ptPartialReplant, 5, casCompleted);
    // Season 1 on paddock 2: an open season only, scheduled.
    calculator.Add(1, 2, CropActivityType::OpenSeason, ptUndefined, 30, casScheduled);
    // Season 2 on paddock 1: a harvest creates the entry, nothing more.
    calculator.Add(2, 1, CropActivityType::Harvesting, ptUndefined, 99, casCompleted);
    ASSERT_EQ(calculator.CropAreas().size(), 3u);
    // Season 1 on paddock 1 goes from 50 to 40 with the initial planting and back to 50 with the
    // additional one; the partial replant changes nothing. Its open season is completed, so it
    // counts here even though one of its plantings is just scheduled. The projected total adds the
    // scheduled 30 of paddock 2, and the 99 of the harvest counts in neither.
    EXPECT_EQ(calculator.TotalCropArea(), 50);
    EXPECT_EQ(calculator.TotalProjectedCropArea(), 80);

    // The main window's rows: the area from the field it names, the table left closed.
    TMvMemTable rows;
    for (const char* field :
         {"SeasonID", "PaddockID", "ActivityTypeID", "ActivitySubTypeID", "ActivityStatusID"})
        rows.AddField(field, TFieldType::ftInteger);
    rows.AddField("AreaInHa", TFieldType::ftFloat);
    // The values follow the order in which the fields were added: season, paddock, activity type,
    // planting type, status, area.
    rows.LoadRecord({1, 1, CropActivityType::Planting, ptInitialPlant, casCompleted, 12.5});
    rows.LoadRecord({1, 2, CropActivityType::Planting, QVariant(), casCompleted, 4.0});
    calculator.LoadFromDataset(rows, "AreaInHa");
    // Loading replaces what was added before; had the earlier entries been kept, season 2 would
    // make a third.
    EXPECT_EQ(calculator.CropAreas().size(), 2u);
    EXPECT_EQ(calculator.TotalCropArea(), 16.5) << "a null planting type is a legacy one";
    // The table is closed after loading, so a caller has to open it again before reading from it.
    EXPECT_FALSE(rows.Active());
    calculator.Clear();
    EXPECT_EQ(calculator.TotalProjectedCropArea(), 0);
}
