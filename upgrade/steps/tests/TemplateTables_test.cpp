/*
 * Checks the two helpers that the upgrade steps build on: copying a table from the shipped
 * template into the dataset, and granting one access item to a role. Each test spoils or extends
 * the permission tables, calls the helper and compares rows and log lines, on each database
 * engine.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.AddOneUacPermission.h"
#include "upgrade/pipeline/Qv.DataUpgrade.TemplateTables.h"
#include "upgrade/steps/tests/StepTestSupport.h"

namespace {

class TemplateTablesTest : public StepTest
{
protected:
    // Builds a new helper for each call; the log lines still add up, since all of them share the
    // fixture's logging.
    TQvDataUpgradeTemplateTables Tables() { return {fDatabases, fLogging}; }
};

TEST_P(TemplateTablesTest, ACopyPutsTheTemplatesRowsInPlaceOfTheDatasetsOwn)
{
    const QStringList shipped = Rows("AccessItem");
    const QStringList links = Rows("AccessItemSetLink");
    // The table now lacks two shipped rows and has a foreign one, 500. A copy that only added rows
    // would leave 500 behind.
    Sql("DELETE FROM \"AccessItem\" WHERE \"AccessItemID\" IN (82, 91)");
    Sql("INSERT INTO \"AccessItem\" (\"AccessItemID\", \"AccessItemName\", \"AccessItemType\", "
        "\"RelevantAccessTypes\", \"Rank\") VALUES (500, 'Gone', 0, 1, 50)");
    // A change in a second table, which must still be there after the copy.
    Sql("DELETE FROM \"AccessItemSetLink\" WHERE \"AccessItemID\" = 1");

    // An empty destination is the table's own name.
    Tables().CopyTemplateTableToDataset("AccessItem");

    EXPECT_EQ(shipped, Rows("AccessItem"));
    EXPECT_NE(links, Rows("AccessItemSetLink")) << "only the named table is copied";
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('\n').toStdString();
}

TEST_P(TemplateTablesTest, ATableTheTemplateLacksFailsTheCopyAndIsLogged)
{
    const QString message = MessageOf([&] { Tables().CopyTemplateTableToDataset("NoSuchTable"); });
    EXPECT_TRUE(message.startsWith("Problem copying template table \"NoSuchTable in "))
        << message.toStdString();
    EXPECT_TRUE(message.contains("The template of table NoSuchTable is missing"))
        << message.toStdString();
    // The failure shows twice: in the message checked above and as a single line in the log.
    ASSERT_EQ(1, Lines().size());
    EXPECT_TRUE(Lines().first().startsWith(
        "Error: CopyTemplateTableToDataset: problem applying password to table NoSuchTable\r\n"
        "Template table copy failed. "));
}

TEST_P(TemplateTablesTest, APermissionIsGrantedOnceAndOnlyToARoleThereIs)
{
    AddRole(5);
    Sql("INSERT INTO \"Permission\" (\"RoleID\", \"AccessItemID\", \"AccessTypes\") "
        "VALUES (5, 21, 3)");
    TAddOneUacPermission grant(*fDb, fLogging->Logger);
    struct TCase
    {
        int Role, Item, Types;
        bool Granted;
        const char* Kept; // the role's permissions afterwards
    };
    // The cases build on each other and run in this order: the second repeats the first, and the
    // item 82 that the first adds is expected in the third as well.
    const TCase cases[] = {
        {5, 82, 1, true, "21,82"},  // a new row
        {5, 82, 1, true, "21,82"},  // already there with the same types: nothing inserted
        {5, 21, 1, false, "21,82"}, // the key refuses other types of the same item
        {7, 91, 1, false, ""},      // no such role
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("role %1 item %2").arg(c.Role).arg(c.Item).toStdString());
        EXPECT_EQ(c.Granted, grant.AddOneUACPermission(c.Role, c.Item, c.Types));
        EXPECT_EQ(QString::fromLatin1(c.Kept), Items(c.Role));
    }
    // The refused grant has left the stored types at 3.
    EXPECT_EQ("3", Column("SELECT \"AccessTypes\" FROM \"Permission\" WHERE \"RoleID\" = 5 AND "
                          "\"AccessItemID\" = 21"));
    // Only the missing role is logged; the grant refused by the key adds no line.
    EXPECT_EQ(QStringList{"Info: Permission for role id 7 (access item id 91) not added. The role "
                          "does not exist in this data."},
              Lines());
}

QV_ON_EACH_ENGINE(TemplateTablesTest);

} // namespace
