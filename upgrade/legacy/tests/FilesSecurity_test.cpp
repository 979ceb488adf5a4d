#include "testing/QvEngineTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Files.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Security.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class LegacyFilesSecurityTest : public LegacyStepTest
{};

TEST_P(LegacyFilesSecurityTest, LivestockReportValuesFromEightMoveUpByOne)
{
    AddRole(3);
    for (int value : {7, 8, 9, 12})
        GrantDataValue(3, 6, value, 1);
    GrantDataValue(3, 5, 9, 1);
    TQvLegacyUpgradeContext context = Context("5.70");
    FixLivestockReportsUMS(context);
    EXPECT_EQ(Column("SELECT \"DataValueID\" FROM \"PermissionData\" WHERE \"AccessItemID\" = 6 "
                     "ORDER BY \"DataValueID\""),
              "7,9,10,13");
    EXPECT_EQ(Column("SELECT \"DataValueID\" FROM \"PermissionData\" WHERE \"AccessItemID\" = 5"),
              "9");
}

TEST_P(LegacyFilesSecurityTest, AFarmFolderBesideTheDatasetsOwnTablesIsSetAside)
{
    if (Remote())
        GTEST_SKIP() << "the data folder is the embedded dataset's";
    const QDir folder(fDb->DataFolder());
    ASSERT_TRUE(folder.mkpath("Farm1"));
    QFile note(folder.filePath("Farm1/Notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    TQvLegacyUpgradeContext context = Context("5.02");
    MoveLegacyFarmFolder(context);
    EXPECT_FALSE(folder.exists("Farm1"));
    const QStringList set = folder.entryList({"Farm1_IGNORED_*"}, QDir::Dirs);
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set.first().size(), QString("Farm1_IGNORED_").size() + 12);
    EXPECT_FALSE(folder.exists("Notes.txt"));
}

QV_ON_EACH_ENGINE(LegacyFilesSecurityTest);

} // namespace
