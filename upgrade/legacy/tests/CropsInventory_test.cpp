#include "platform/ioc/ServiceLocator.h"
#include "testing/QvEngineTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropServices.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"
#include "upgrade/legacy/tests/LegacyFinancialTestSupport.h"

#include <gtest/gtest.h>

namespace {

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
        aProgress(1, 2);
    }
    QList<TMvDataBase*> Databases;
};

class LegacyCropsInventoryTest : public LegacyFinancialTest
{
protected:
    void TearDown() override
    {
        ResetGlobalContainer();
        LegacyFinancialTest::TearDown();
    }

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

TEST_P(LegacyCropsInventoryTest, AnUnregisteredServiceFailsOnlyWhereThereIsWorkForIt)
{
    ResetGlobalContainer();
    GlobalContainer().Build();
    TQvLegacyUpgradeContext context = Context("5.50", "5.50");
    context.DecideVersionConditions();
    ASSERT_TRUE(context.Flags().InventoryUsageCostUpdate);
    EXPECT_EQ(FailureOf([&] { UpdateCropAreas(context); }), "");
    EXPECT_EQ(FailureOf([&] { UpdateInventoryUsageCosts(context); }), "");

    MakeOld("Paddock");
    Insert("Paddock", {{"PaddockID", 900}, {"PropertyID", 1}, {"Season1ID", 4}});
    MakeOld("StrgH");
    Insert("StrgH", {{"StorageID", 1}, {"ProductID", 1}, {"Quantity", 2.0}});
    EXPECT_EQ(FailureOf([&] { UpdateCropAreas(context); }),
              "ICropAreaUpdater is not available in this build");
    EXPECT_EQ(FailureOf([&] { UpdateInventoryUsageCosts(context); }),
              "IInventoryUsageCostUpdater is not available in this build");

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
    context.SetOverallProgressRange(86, 100);

    UpdateCropAreas(context);
    UpdateInventoryUsageCosts(context);
    EXPECT_EQ(areas->Databases, QList<TMvDataBase*>{fDb.get()});
    EXPECT_EQ(costs->Databases, QList<TMvDataBase*>{fDb.get()});
    EXPECT_EQ(positions, QList<int>{93});
}

TEST_P(LegacyCropsInventoryTest, ProductRatesAndEmptyHistoryRowsAreRepaired)
{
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

QV_ON_EACH_ENGINE(LegacyCropsInventoryTest);

} // namespace
