/*
 * Checks the upgrade that merges the livestock (3) and cropping (9) property rights into item 70.
 * SetUp builds three roles whose old rights differ, the upgrade runs over them, and Rows turns the
 * resulting tables into short texts that can be compared as lists. The tests cover the ordinary
 * merge with its report, the template variant that ignores the old rights, and a failure halfway
 * that must leave the tables as they were.
 */
#include "access/UacPropertyPermissionUpgrade.h"
#include "access/tests/UacTestSupport.h"
#include "core/log/MvCategorisedMessageLogger.h"

namespace {

using TUpgrade = TdmPropertyPermissionUpgrade;

// An older dataset: three properties, the livestock (3) and cropping (9) items with their own
// rights, weather (54) and grazing (63) rows to be dropped, and no rights on item 70 yet.
class PropertyPermissionUpgradeTest : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the
        // statements below would still run for a skipped test.
        if (IsSkipped())
            return;
        // A role that already has a right on item 70 makes the merge fail, as the last test shows,
        // so rows from the base dataset must go first.
        Sql(QStringLiteral("DELETE FROM \"Permission\" WHERE \"AccessItemID\" = 70"));
        for (const auto& [id, name] : {std::pair{1, "North"}, {2, "South"}, {3, "Creek"}})
            Sql(QStringLiteral("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\") "
                               "VALUES (?, ?)"),
                {id, QString::fromLatin1(name)});
        AddRole(2, QStringLiteral("Stockman"), true);
        AddRole(3, QStringLiteral("Agronomist"), true);
        // Administrator: livestock allowed, cropping not; South allowed for cropping, Creek
        // refused for livestock.
        Grant(1, 3, 1);
        Grant(1, 9, 0);
        // For South both sides now allow: livestock by its default 1, cropping by this exception.
        // The merged value equals the default 1, so no exception is written and nothing is
        // reported.
        GrantDataValue(1, 9, 2, 1);
        GrantDataValue(1, 3, 3, 0);
        // Stockman: no defaults at all; North allowed for cropping.
        GrantDataValue(2, 9, 1, 1);
        // Agronomist: both allowed.
        Grant(3, 3, 1);
        Grant(3, 9, 1);
        Grant(3, 54, 1);
        Grant(3, 63, 1);
        // An exception on a dropped item, so that the removal is tested in PermissionData as well
        // as in Permission.
        GrantDataValue(3, 54, 1, 0);
    }

    // Gives one text for each row: role/item/bits for Permission, role/item/value/bits for
    // PermissionData. "1/70/3/0" is role 1, item 70, property 3, refused. The ordering makes the
    // lists comparable on both engines.
    QStringList Rows(const QString& aTable, const QString& aWhere = QString())
    {
        const bool data = aTable == QLatin1String("PermissionData");
        QSqlQuery q = fDb->Execute(
            QStringLiteral("SELECT \"RoleID\", \"AccessItemID\", %1 \"AccessTypes\" FROM \"%2\" %3 "
                           "ORDER BY 1, 2%4")
                .arg(data ? QStringLiteral("\"DataValueID\",") : QString(), aTable, aWhere,
                     data ? QStringLiteral(", 3") : QString()));
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < (data ? 4 : 3); ++i)
                fields << q.value(i).toString();
            rows << fields.join(QLatin1Char('/'));
        }
        return rows;
    }

    static const QString Item70;
};

const QString PropertyPermissionUpgradeTest::Item70 = QStringLiteral("WHERE \"AccessItemID\" = 70");

TEST_P(PropertyPermissionUpgradeTest, EveryRoleGetsTheMergedRightsAndTheOldRowsGo)
{
    ASSERT_TRUE(TUpgrade::IsRequired(*fDb));
    auto messages = std::make_shared<TCategorisedMessageLogger>();
    TUpgrade upgrade(*fDb, messages);
    upgrade.SetupNewPropertyPermissions(false);

    // Role/item/default: allowed by either old default, else not.
    EXPECT_EQ(Rows("Permission", Item70), (QStringList{"1/70/1", "2/70/0", "3/70/1"}));
    // Exceptions only where the final value differs from the default: the Administrator's
    // Creek (refused by livestock, cropping's default refuses), the Stockman's North.
    EXPECT_EQ(Rows("PermissionData", Item70), (QStringList{"1/70/3/0", "2/70/1/1"}));
    for (const int item : {3, 9, 54, 63}) {
        const QString where = QStringLiteral("WHERE \"AccessItemID\" = %1").arg(item);
        EXPECT_TRUE(Rows("Permission", where).isEmpty()) << item;
        EXPECT_TRUE(Rows("PermissionData", where).isEmpty()) << item;
    }
    // The finished upgrade must no longer ask to be run, or it would be repeated on a dataset that
    // is already merged.
    EXPECT_FALSE(TUpgrade::IsRequired(*fDb));

    // The report: the rows whose two old values differ, per role.
    ASSERT_EQ(messages->GetCategoryCount(), 1);
    const QString heading = messages->GetCategory(0);
    EXPECT_EQ(heading, QStringLiteral("Results of merging the \"Allowed Livestock Properties\" & "
                                      "\"Allowed Cropping Properties\" access items: "));
    QStringList lines;
    for (int i = 0; i < messages->GetMessageCount(heading); ++i)
        lines << messages->GetMessages(heading, i);
    // For the Administrator, South (1 and 1) and Creek (0 and 0) agree and are left out; the
    // default and North (1 and 0) are listed. The Stockman's "was ," is blank because he had no
    // livestock row, which is not the same as 0. The Agronomist has no differences and so no
    // heading.
    EXPECT_EQ(
        lines,
        (QStringList{"", " Role: Administrator",
                     ("  Default Permission: \"Allowed Livestock Properties\" was 1,  \"Allowed "
                      "Cropping Properties\" was 0, \"Allowed Properties\" (final) is 1"),
                     ("  North: \"Allowed Livestock Properties\" was 1,  \"Allowed Cropping "
                      "Properties\" was 0, \"Allowed Properties\" (final) is 1"),
                     "", " Role: Stockman",
                     ("  North: \"Allowed Livestock Properties\" was ,  \"Allowed Cropping "
                      "Properties\" was 1, \"Allowed Properties\" (final) is 1")}));
    // Three roles, each with its default and three properties: 3 * (1 + 3) = 12.
    ASSERT_EQ(upgrade.PropertyPerms().size(), 12u);
}

TEST_P(PropertyPermissionUpgradeTest, TheTemplateGetsTheDefaultsAndNothingIsReportedWithoutALogger)
{
    AddRole(15, QStringLiteral("Guest"), true);
    AddRole(16, QStringLiteral("Viewer"), true);
    TUpgrade upgrade(*fDb);
    upgrade.SetupNewPropertyPermissions(true);
    // The old rights play no part here: the Stockman had no defaults and still gets 1. Roles 15
    // and 16 get 0.
    EXPECT_EQ(Rows("Permission", Item70),
              (QStringList{"1/70/1", "2/70/1", "3/70/1", "15/70/0", "16/70/0"}));
    EXPECT_TRUE(Rows("PermissionData", Item70).isEmpty());
    EXPECT_TRUE(Rows("Permission", QStringLiteral("WHERE \"AccessItemID\" IN (3, 9)")).isEmpty());

    Sql(QStringLiteral("DELETE FROM \"Permission\" WHERE \"AccessItemID\" = 70"));
    // Gives the second run an old right to merge, since the first run removed the rows of items 3
    // and 9.
    Grant(1, 3, 1);
    TUpgrade silent(*fDb);
    silent.SetupNewPropertyPermissions(false);
    // Without a logger the merged values are not kept for a report, but the rights are still
    // written, one row for each of the five roles.
    EXPECT_TRUE(silent.PropertyPerms().empty());
    EXPECT_EQ(Rows("Permission", Item70).size(), 5);
}

TEST_P(PropertyPermissionUpgradeTest, AFailureAfterTheFirstRoleChangesNothingAndASecondRunCompletes)
{
    // The Stockman has a right on item 70 already: his merge fails after the Administrator's.
    Grant(2, 70, 1);
    // Both tables are recorded with the Stockman's extra row in place, as this is the state the
    // failed run has to return to.
    const QStringList permissions = Rows("Permission");
    const QStringList data = Rows("PermissionData");
    auto messages = std::make_shared<TCategorisedMessageLogger>();
    TUpgrade upgrade(*fDb, messages);
    EXPECT_THROW(upgrade.SetupNewPropertyPermissions(false), EMvException);
    EXPECT_EQ(Rows("Permission"), permissions);
    EXPECT_EQ(Rows("PermissionData"), data);
    // The Administrator was merged before the failure, yet nothing may be reported about changes
    // that were undone.
    EXPECT_FALSE(messages->HasMessages());

    Sql(QStringLiteral("DELETE FROM \"Permission\" WHERE \"AccessItemID\" = 70"));
    // The same object is used again, so nothing left over from the failed run may influence the
    // second one.
    upgrade.SetupNewPropertyPermissions(false);
    EXPECT_EQ(Rows("Permission", Item70), (QStringList{"1/70/1", "2/70/0", "3/70/1"}));
    EXPECT_EQ(Rows("PermissionData", Item70), (QStringList{"1/70/3/0", "2/70/1/1"}));
}

QV_ON_EACH_ENGINE(PropertyPermissionUpgradeTest);

} // namespace
