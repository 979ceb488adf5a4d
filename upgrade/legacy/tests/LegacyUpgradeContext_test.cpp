/*
 * Exercises the legacy upgrade context without a window: version comparisons, flags, field checks,
 * query errors and status logging. Each test names a recorded version and an environment version,
 * builds a context over the engine's dataset, and asks it directly. The two versions are often set
 * apart to show which one an answer depends on.
 */
#include "testing/QvEngineTest.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LegacyContextTest : public LegacyStepTest
{};

TEST_P(LegacyContextTest, TheVersionTermsCompareThePartsAsNumbers)
{
    struct Case
    {
        const char* Recorded;
        const char* Bound;
        bool Below;
    };
    // 5.7 is below 5.70 because the parts 7 and 70 are compared as numbers; read as decimals the
    // two would be equal.
    const Case cases[] = {{"5.80", "5.70", false}, {"5.7", "5.70", true}, {"5.69", "5.70", true},
                          {"9.4", "9.4", false},   {"9.3", "9.4", true},  {"8.0", "8.3", true}};
    for (const Case& c : cases) {
        const TQvLegacyUpgradeContext context = Context(QString::fromLatin1(c.Recorded), "9.4");
        EXPECT_EQ(context.RecordedBelow(QString::fromLatin1(c.Bound)), c.Below)
            << c.Recorded << " < " << c.Bound;
    }
    const TQvLegacyUpgradeContext eight = Context("8.0", "5.02");
    EXPECT_TRUE(eight.RecordedEquals("8.0"));
    EXPECT_FALSE(eight.RecordedEquals("8.0.0.1"));
    EXPECT_EQ(eight.RecordedMajor(), 8);
}

TEST_P(LegacyContextTest, TheEnvironmentVersionSetsTheFirstThreeFlags)
{
    // Recorded stays at 5.02 while the environment says 5.50, so a flag taken from the recorded
    // version would show up here.
    TQvLegacyUpgradeContext context = Context("5.02", "5.50");
    context.DecideVersionConditions();
    EXPECT_FALSE(context.Flags().AccountNumberNZFix);
    EXPECT_FALSE(context.Flags().MigrateLivestockTests);
    EXPECT_TRUE(context.Flags().InventoryUsageCostUpdate);
}

TEST_P(LegacyContextTest, AMissingTableCountsAsAMissingField)
{
    TQvLegacyUpgradeContext context = Context("9.4", "9.4");
    EXPECT_TRUE(context.FieldMissing("NoSuchTable", "ExpiryStatus"));
    EXPECT_FALSE(context.FieldMissing("Accounts", "Account Name"));
    EXPECT_TRUE(context.FieldMissing("Accounts", "No Such Field"));
}

TEST_P(LegacyContextTest, AFailingStatementNamesTheQueryAndIndentsTheEnginesMessage)
{
    TQvLegacyUpgradeContext context = Context("9.4", "9.4");
    try {
        context.RunQuery("SELECT * FROM \"NoSuchTable\"", {}, false, "qryMissing");
        ADD_FAILURE() << "the statement ran";
    } catch (const EQvException& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith("Error running query qryMissing:\r\n  ")) << e.what();
    }
}

TEST_P(LegacyContextTest, AStatusOfEmptyTextsLogsNothing)
{
    TQvLegacyUpgradeContext context = Context("9.4", "9.4");
    context.ClearStatus();
    // Blanks count as empty, just as null texts do.
    context.ShowProgress(0, {}, "  ", " ", {});
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('\n').toStdString();
    context.ShowStatus("Preparing...");
    EXPECT_EQ(Lines(), QStringList{"Info: Preparing..."});
}

QV_ON_EACH_ENGINE(LegacyContextTest);

} // namespace
