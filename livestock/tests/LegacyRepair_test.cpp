// The legacy upgrade's repair step with the real on-feed repairer, over a dataset the schema
// build made and older movement rows written into it.

#include "database/access/ADatabaseProvider.h"
#include "livestock/LStock.Registration.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/livestock/LivestockHistory.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Livestock.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LegacyOnFeedRepairTest : public LegacyStepTest
{
protected:
    void SetUp() override
    {
        LegacyStepTest::SetUp();
        // A skip raised in the base SetUp returns only from that method, so this one checks for it
        // and stops before it touches the container.
        if (IsSkipped())
            return;
        ResetGlobalContainer();
        RegisterLivestockServices(GlobalContainer());
        GlobalContainer()
            .RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>();
        GlobalContainer().Build();
    }

    void TearDown() override
    {
        ResetGlobalContainer();
        LegacyStepTest::TearDown();
    }

    QString Feeds()
    {
        // The fixed order lets the test compare the joined text: event 1's animals come first,
        // then event 2's.
        return Column(QStringLiteral("SELECT \"Feed\" FROM \"Changes\" ORDER BY \"EventID\", "
                                     "\"AnimalID\""));
    }
};

TEST_P(LegacyOnFeedRepairTest, TheUpgradeRepairsTheMovementRowsOfItsOwnDatabase)
{
    {
        // The writer has its own block so that it is gone before the repair reads the rows.
        QvTest::TLivestockHistoryWriter history(*fDb);
        history.AddAnimal(1);
        history.AddAnimal(2, 1);
        history.AddMovement(1, QDate(2020, 1, 1), {{1, 0}, {2, 1}});
        history.AddMovement(2, QDate(2020, 2, 1), {{1, 0}, {2, 1}});
    }
    // Nothing is the current database outside the upgrade.
    ASSERT_EQ(DatabaseProviderState().MainDatabase, nullptr);
    TQvLegacyUpgradeContext context = Context("5.50");
    RepairOnFeedData(context);
    // Animal 1's two 0 values both become 4. Animal 2 keeps its first 1, and its second 1, written
    // when it is already on feed, becomes 3.
    EXPECT_EQ(Feeds(), "4,1,4,3");
    EXPECT_EQ(DatabaseProviderState().UpgradeConnection(), nullptr);
}

QV_ON_EACH_ENGINE(LegacyOnFeedRepairTest);

} // namespace
