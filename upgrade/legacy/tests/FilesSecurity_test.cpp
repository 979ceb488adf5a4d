/*
 * Runs the upgrade steps that deal with template tables, the files of the data folder, the schema,
 * the identity files and the stored permissions, and checks both the tables and the folder
 * afterwards. The fixture adds helpers that write files, build an old identity record and list a
 * table's fields. Most tests change a dataset, make a context for an old version and call one
 * step, then read rows, folder entries or log lines. Tests that look into the data folder are
 * skipped on the remote engine, since that folder belongs to the embedded dataset.
 */
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.LegacyDataId.h"
#include "testing/QvEngineTest.h"
#include "testing/QvTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Files.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Security.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Sequence.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class LegacyFilesSecurityTest : public LegacyStepTest
{
protected:
    // Creates the folders on the way, so a name may contain a subfolder. The file is closed when
    // the function returns, before a step tries to move or rename it.
    static void Write(const QString& aPath, const QByteArray& aBytes = "x")
    {
        QDir().mkpath(QFileInfo(aPath).path());
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    }

    // An older generation's identity record: its version at byte 0, the business's first name
    // at byte 10.
    static QByteArray IdentityRecord(const QByteArray& aName)
    {
        QByteArray record(512, '\0');
        // Both replacements put in as many bytes as they take out, so the record keeps its 512
        // bytes and the name stays at its offset. Zero bytes follow the name.
        record.replace(0, 4, "5.02");
        record.replace(10, aName.size(), aName);
        return record;
    }

    // Lists the fields in the order of the definition, so a comparison also notices a field that
    // has moved.
    QString FieldNames(const QString& aTable)
    {
        QStringList names;
        for (const auto& field : fDb->TableDefinition(aTable).Fields)
            names << field.Name;
        return names.join(u',');
    }
};

TEST_P(LegacyFilesSecurityTest, TemplateTablesReplaceReferenceTablesAndKeepTheDatasetsLayouts)
{
    Sql(QStringLiteral("DELETE FROM \"InvoiceLayouts\""));
    Sql(QStringLiteral("INSERT INTO \"InvoiceLayouts\" (\"LayoutName\") VALUES ('Wool "
                       "sales')"));
    // Taken before the dataset's own header is added: afterwards the table must equal this list
    // again, which shows that the added row was replaced. The layouts are the opposite case and
    // keep the dataset's row.
    const QStringList headers = Rows("InvoiceHeaders");
    Sql(QStringLiteral("INSERT INTO \"InvoiceHeaders\" (\"Name\") VALUES ('Own header')"));
    // An empty table makes the step raise the hay flag. The template fills the table in the same
    // step, so the flag can be right only if the table was read first.
    Sql(QStringLiteral("DELETE FROM \"EnterpriType\""));
    fDb->DeleteTable(QStringLiteral("MeasUnit"));
    // A NULL note and an empty one both become a single blank, while real text stays. The result
    // is therefore " , ,Dam".
    Sql(QStringLiteral("INSERT INTO \"MapObjectNotes\" (\"LayerName\", \"QvUID\", \"Note\") "
                       "VALUES ('a', '1', NULL), ('a', '2', ''), ('a', '3', 'Dam')"));
    TQvLegacyUpgradeContext context = Context("5.02");
    CopyTemplateTables(context);

    EXPECT_EQ(Column("SELECT \"LayoutName\" FROM \"InvoiceLayouts\""), "Wool sales");
    EXPECT_EQ(Rows("InvoiceHeaders"), headers);
    // The enterprise types were read before the template replaced them.
    EXPECT_TRUE(context.Flags().UpdateUnallocHayEntType);
    EXPECT_NE(Column("SELECT COUNT(*) FROM \"EnterpriType\""), "0");
    EXPECT_TRUE(fDb->TableExists(QStringLiteral("MeasUnit")));
    EXPECT_EQ(Column("SELECT \"Note\" FROM \"MapObjectNotes\" ORDER BY \"QvUID\""), " , ,Dam");
}

TEST_P(LegacyFilesSecurityTest, ExportsAndLogsOfTheDataFolderGoToTheTrashButTheRunsLogsStay)
{
    if (Remote())
        GTEST_SKIP() << "the data folder is the embedded dataset's";
    const QDir folder(fDb->DataFolder());
    // The extension counts without regard to case, as Backup.XML shows, and FFSAVE2 goes as a
    // whole folder. Keep.txt matches no rule and stays.
    for (const char* name : {"Export.xml", "Backup.XML", "notes.log", "Upgrade.log", "Session.log",
                             "QvFarmsGrids.ini", "Ratio.lst", "Keep.txt", "FFSAVE2/Dataset.sqlite"})
        Write(folder.filePath(QString::fromLatin1(name)));
    TQvLegacyUpgradeSetup setup = ContextSetup("5.02");
    // Both files end in .log like notes.log and would go with it. They stay because the setup
    // names them as logs of the current run.
    setup.LogFileName = folder.filePath("Upgrade.log");
    setup.SessionLogFileName = folder.filePath("Session.log");
    TQvLegacyUpgradeContext context(std::move(setup));
    CopyTemplateTables(context);

    QStringList left = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // The open dataset and the files whose names begin like it are left out of the comparison. The
    // copy inside FFSAVE2 is not hidden by this, as only the top level is listed.
    left.removeIf([](const QString& aName) { return aName.startsWith("Dataset.sqlite"); });
    EXPECT_EQ(left, (QStringList{"Keep.txt", "Session.log", "Upgrade.log"}));
    for (const char* name : {"Export.xml", "Backup.XML", "notes.log", "FFSAVE2"})
        EXPECT_TRUE(Lines().contains(QStringLiteral("Info: Moved to the trash: ") + name))
            << name << "\n"
            << Lines().join('\n').toStdString();
}

TEST_P(LegacyFilesSecurityTest, TheSchemaBuildAddsWhatIsMissingAndLeavesBudgetsToTheirStep)
{
    // A budget table in an older shape: the current definition less its last field and its
    // indices, under a name ending in -pbw.
    TDbTableDef budget = BuildTableDefinition("Budget Cell Data")->Table;
    budget.TableName = QStringLiteral("Farm Plan-pbw");
    budget.Fields.removeLast();
    budget.Indices.clear();
    fDb->CreateTable(budget);
    const QString oldBudget = FieldNames(QStringLiteral("Farm Plan-pbw"));
    Sql(QStringLiteral("DELETE FROM \"ObjectID\""));
    // Two register rows for a table that does not exist. The budget step has to remove the one of
    // type 2 and must leave the one of type 3.
    Sql(QStringLiteral("INSERT INTO \"ObjectID\" (\"ObjectName\", \"ObjectType\") VALUES "
                       "('Gone-pbw', 2), ('Gone-pbw', 3)"));
    fDb->DeleteTable(QStringLiteral("MapObjectImages"));
    TQvLegacyUpgradeContext context = Context("5.02");
    BuildDatabaseSchema(context);
    EXPECT_TRUE(fDb->TableExists(QStringLiteral("MapObjectImages")));
    // The general schema build adds the missing table but leaves the budget without its last
    // field, so UpgradeBudgetTables has to run as well to complete it.
    EXPECT_EQ(FieldNames(QStringLiteral("Farm Plan-pbw")), oldBudget);
    EXPECT_EQ(Lines().filter("Upgrading data").size(), 2) << Lines().join('\n').toStdString();

    UpgradeBudgetTables(context);
    EXPECT_EQ(fDb->TableDefinition(QStringLiteral("Farm Plan-pbw")).Fields.size(),
              BuildTableDefinition("Budget Cell Data")->Table.Fields.size());
    // The register now holds the table that exists, added by the step, and the row of the other
    // type. The stale row of type 2 is gone.
    EXPECT_EQ(Column("SELECT \"ObjectName\" || ':' || \"ObjectType\" FROM \"ObjectID\" ORDER BY "
                     "\"ObjectType\""),
              "Farm Plan-pbw:2,Gone-pbw:3");
    EXPECT_TRUE(Lines().contains("Info: Upgrading budgets..."));

    // Without any cell-data table no register row of that kind is left.
    fDb->DeleteTable(QStringLiteral("Farm Plan-pbw"));
    UpgradeBudgetTables(context);
    EXPECT_EQ(Column("SELECT \"ObjectName\" FROM \"ObjectID\""), "Gone-pbw");
}

TEST_P(LegacyFilesSecurityTest, MapObjectImagesAreMarkedAsTheFirstFormat)
{
    // A missing format and a format of 3 both have to become 1, so an existing value is
    // overwritten too.
    Sql(QStringLiteral("INSERT INTO \"MapObjectImages\" (\"LayerName\", \"QvUID\", "
                       "\"ImageFormat\") VALUES ('a', '1', NULL), ('a', '2', 3)"));
    TQvLegacyUpgradeContext context = Context("5.02");
    UpdateMapObjectImages(context);
    EXPECT_EQ(Column("SELECT \"ImageFormat\" FROM \"MapObjectImages\" ORDER BY \"QvUID\""), "1,1");
}

// The name goes from the file to the identity object in memory and to the company that the dataset
// names as its primary one. The file is then renamed, which keeps a later run from reading it
// again.
TEST_P(LegacyFilesSecurityTest, TheIdentityFileFillsTheOpenDatasetsIdentityOnce)
{
    if (Remote())
        GTEST_SKIP() << "the identity file lies in the embedded dataset's folder";
    const QDir folder(fDb->DataFolder());
    Write(folder.filePath(LegacyIdFileName), IdentityRecord("Glenrock Pastoral"));
    // The setup gets a plain pointer to this object, so it is declared before the context and
    // outlives it.
    TDataIdentification identity;
    TQvLegacyUpgradeSetup setup = ContextSetup("5.02");
    setup.DataID = &identity;
    TQvLegacyUpgradeContext context(std::move(setup));
    InitialiseDataIDTables(context);
    EXPECT_EQ(identity.DataName1(), "Glenrock Pastoral");
    EXPECT_TRUE(context.DataIDFileRenamed());
    EXPECT_FALSE(folder.exists(LegacyIdFileName));
    EXPECT_TRUE(folder.exists(LegacyIdOldFileName));
    EXPECT_EQ(Column(QStringLiteral("SELECT \"Name1\" FROM \"Company\" WHERE \"CompanyID\" = "
                                    "(SELECT \"PrimaryCompanyID\" FROM \"Dataset\")")),
              "Glenrock Pastoral");

    // A second run finds the file gone and leaves the tables and the identity alone.
    identity.SetNames(QStringLiteral("Changed"), QString());
    InitialiseDataIDTables(context);
    EXPECT_FALSE(context.DataIDFileRenamed());
    EXPECT_EQ(identity.DataName1(), "Changed");
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM \"Company\" WHERE \"Name1\" = "
                                    "'Glenrock Pastoral'")),
              "1");
}

TEST_P(LegacyFilesSecurityTest, PredefinedIdentityFilesBecomeTablesOfThePredefinedFolder)
{
    if (Remote())
        GTEST_SKIP() << "the predefined-data folder is a folder of embedded files";
    const QDir predef(QvTest::TempPath(QStringLiteral("predef")));
    // One file that converts, one of 300 blanks that does not, and one that is no identity file.
    // The first becomes tables with the prefix North_ and is renamed to North-id.old; the second
    // stays and is named in the log.
    Write(predef.filePath("North.ID"), IdentityRecord("North Station"));
    Write(predef.filePath("Broken.ID"), QByteArray(300, ' '));
    Write(predef.filePath("Other.txt"));
    TQvLegacyUpgradeSetup setup = ContextSetup("5.02");
    setup.PredefDir = predef.path();
    TQvLegacyUpgradeContext context(std::move(setup));
    MigratePredefinedIdFiles(context);

    EXPECT_TRUE(predef.exists("North-id.old"));
    EXPECT_FALSE(predef.exists("North.ID"));
    EXPECT_TRUE(predef.exists("Broken.ID")) << "a file that does not convert stays";
    EXPECT_TRUE(predef.exists("Other.txt"));
    TDataIdentification read;
    ASSERT_EQ(read.ReadPredefTables(predef.path(), QStringLiteral("North_")), didrOk);
    EXPECT_EQ(read.DataName1(), "North Station");
    EXPECT_TRUE(Lines().join('\n').contains("Broken.ID")) << Lines().join('\n').toStdString();
}

TEST_P(LegacyFilesSecurityTest, LivestockReportValuesFromEightMoveUpByOne)
{
    AddRole(3);
    // From 8 on each value moves up by one: 7 stays, 8 becomes 9, 9 becomes 10 and 12 becomes 13.
    // As 8 moves to a value that was granted too, the four rows also show that no two were merged.
    for (int value : {7, 8, 9, 12})
        GrantDataValue(3, 6, value, 1);
    // The same value 9 under access item 5 must stay, since the shift applies to item 6.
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
    // Closed before the step runs, because Windows does not rename a folder while a file in it is
    // open.
    note.close();
    TQvLegacyUpgradeContext context = Context("5.02");
    MoveLegacyFarmFolder(context);
    EXPECT_FALSE(folder.exists("Farm1"));
    const QStringList set = folder.entryList({"Farm1_IGNORED_*"}, QDir::Dirs);
    ASSERT_EQ(set.size(), 1);
    // The new name ends in twelve further characters; the test checks their number and not their
    // value, which it cannot know in advance.
    EXPECT_EQ(set.first().size(), QString("Farm1_IGNORED_").size() + 12);
    // The folder is set aside with its content; nothing from it is moved up into the data folder.
    EXPECT_FALSE(folder.exists("Notes.txt"));
}

QV_ON_EACH_ENGINE(LegacyFilesSecurityTest);

} // namespace
