/*
 * Tests how TDataAccess creates, opens, overwrites and clones tables from a template dataset.
 * SetUp builds that template as an SQLite file, whichever engine the test runs on, and points the
 * process-wide template folder at it. A creation callback records the table names in fCreated, so
 * a test can tell a real copy from a call that left the table alone.
 */
#include "database/access/MvDB.h"
#include "database/access/tests/DbAccessTestSupport.h"

#include <QFile>

class DataAccessTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        BuildTemplate();
        SetDataAccessTemplateDir(QvTest::TempPath("Template"));
        fCreated.clear();
        // The callback is shared by all TDataAccess objects and captures this fixture, so TearDown
        // must remove it before the fixture is gone.
        TDataAccess::SetCommonCreateCallback(
            [this](TDbTable& table) { fCreated << table.TableName(); });
    }

    void TearDown() override
    {
        TDataAccess::SetCommonCreateCallback(nullptr);
        // The folder is process-wide too; clearing it keeps one test's template from reaching the
        // next.
        SetDataAccessTemplateDir(QString());
    }

    // The template dataset: Accounts with two rows and two budget structures.
    static void BuildTemplate()
    {
        const QString source = QvTest::TempPath("template-source");
        QDir().mkpath(source);
        {
            TDbDatabase db(std::make_shared<TDbSession>());
            db.SetAliasPath(source);
            db.Create();
            db.CreateTable(ItemsDef("Accounts"));
            AddItem(db, "Accounts", 1, "Bank", 1, 0);
            AddItem(db, "Accounts", 2, "Cash", 1, 0);
            db.CreateTable(ItemsDef("Budget Cell Data"));
            AddItem(db, "Budget Cell Data", 1, "Cell", 0, 0);
            db.CreateTable(ItemsDef("Budget Worktables"));
            AddItem(db, "Budget Worktables", 1, "Work", 0, 0);
            db.Close();
        }
        // QFile::copy neither creates folders nor overwrites a file, so the folder is made first
        // and the target must not exist yet.
        QDir().mkpath(QvTest::TempPath("Template"));
        ASSERT_TRUE(QFile::copy(QDir(source).filePath(DatasetFileName),
                                QvTest::TempPath("Template/Template.sqlite")));
    }

    // These files need not exist. The table is named after the file without its extension, so
    // "Accounts.nx1" stands for the table Accounts in the dataset.
    QString PathOf(const QString& aFile) const { return DatasetPath() + "/" + aFile; }

    QStringList fCreated;
};
QV_ON_EACH_ENGINE(DataAccessTest);

TEST_P(DataAccessTest, MissingTableIsCreatedFromTheTemplate)
{
    TDataAccess access("", PathOf("Accounts.nx1"), "Key1", TReadWrite::rwReadWrite, fDb.get());
    EXPECT_EQ(access.DB_Table().TableName(), "Accounts");
    try {
        access.TableOpen();
        FAIL() << "no exception";
    } catch (const MvDB::EMissingDataFile& e) {
        // The message names the table and the dataset file, not the path that was passed in, and
        // it reads the same on both engines.
        EXPECT_EQ(e.Message(), "Data file not open- \r\nAccounts in " + PathOf("Dataset.sqlite"));
    }
    // A failed open must not be counted.
    EXPECT_EQ(access.OpenCount(), 0);

    access.TableCreate(false);
    EXPECT_EQ(fCreated, QStringList{"Accounts"});
    access.TableOpen();
    EXPECT_EQ(access.RecordCount(), 2);
    EXPECT_TRUE(access.FindKey("Key1", {2}));
    EXPECT_EQ(access.DB_Table().FieldByName("Name").AsString(), "Cash");

    // An existing table is left alone without Overwrite.
    access.DB_Table().Edit();
    // FindKey left the cursor on ID 2, so this renames Cash. A fresh copy from the template would
    // bring the old name back, which is how the check below detects one.
    access.DB_Table().FieldByName("Name").SetAsString("Petty cash");
    access.TablePost();
    access.TableCreate(false);
    EXPECT_EQ(fCreated.size(), 1);
    EXPECT_EQ(ItemNames(*fDb, "Accounts"), (QStringList{"Bank", "Petty cash"}));
}

TEST_P(DataAccessTest, OverwriteReplacesTheRowsAndReopens)
{
    TDataAccess access("Accounts.nx1", "Key1", TReadWrite::rwReadWrite, fDb.get());
    // This constructor takes a bare file name and places it in the database's own location.
    EXPECT_EQ(access.FilePath(), PathOf("Accounts.nx1"));
    access.TableCreate(false);
    access.TableOpen();
    // Loan is not in the template, so its absence afterwards shows that the rows were replaced and
    // not merged.
    AddItem(*fDb, "Accounts", 3, "Loan", 2, 0);
    access.TableCreate(true);
    EXPECT_EQ(fCreated.size(), 2);
    // The table was open before the overwrite, so it must be open again after it, with the count
    // still at 1.
    EXPECT_TRUE(access.DB_Table().Active());
    EXPECT_EQ(access.OpenCount(), 1);
    EXPECT_EQ(ItemNames(*fDb, "Accounts"), (QStringList{"Bank", "Cash"}));
}

TEST_P(DataAccessTest, BudgetWorkTablesUseTheirStructure)
{
    TDataAccess cells("", PathOf("Plan7-pbw.nx1"), "Key1", TReadWrite::rwReadWrite, fDb.get());
    cells.TableCreate(false);
    // The template has no table called Plan7-pbw; the marker "-pbw" selects Budget Cell Data,
    // whose only row is Cell.
    EXPECT_EQ(ItemNames(*fDb, "Plan7-pbw"), QStringList{"Cell"});

    // The first marker in the list wins, wherever it stands in the name.
    TDataAccess both("", PathOf("Plan7-pbw-pww.nx1"), "Key1", TReadWrite::rwReadWrite, fDb.get());
    both.TableCreate(false);
    // "-pbw" stands first in this name, yet the row is Work from Budget Worktables, so "-pww" is
    // tried before it.
    EXPECT_EQ(ItemNames(*fDb, "Plan7-pbw-pww"), QStringList{"Work"});
}

TEST_P(DataAccessTest, NoTemplateIsAnError)
{
    TDataAccess access("", PathOf("Nothing.nx1"), "Key1", TReadWrite::rwReadWrite, fDb.get());
    try {
        access.TableCreate(false);
        FAIL() << "no exception";
    } catch (const MvDB::EMissingDataFile& e) {
        EXPECT_EQ(e.Message(), "Error 1 copying new file\rNothing in " + PathOf("Dataset.sqlite"));
    }
    // A failed creation leaves no empty table behind and does not reach the callback.
    EXPECT_FALSE(fDb->TableExists("Nothing"));
    EXPECT_TRUE(fCreated.isEmpty());
}

TEST_P(DataAccessTest, CallbackCanBeSwitchedOffPerObject)
{
    TDataAccess access("", PathOf("Accounts.nx1"), "Key1", TReadWrite::rwReadWrite, fDb.get());
    access.SetCommonCreateCallbackActive(false);
    access.TableCreate(false);
    // A blank alias (blanks, tabs, underscores) binds to the database itself.
    TDataAccess blank(" _\t", PathOf("Accounts.nx1"), "Key1", TReadWrite::rwReadOnly, fDb.get());
    EXPECT_EQ(blank.DB_Table().Database(), fDb.get());
    // The table is there, so the empty list below comes from the switch and not from a creation
    // that failed.
    EXPECT_TRUE(fDb->TableExists("Accounts"));
    EXPECT_TRUE(fCreated.isEmpty());
}

TEST_P(DataAccessTest, TemplateFolderMustBeSet)
{
    SetDataAccessTemplateDir("");
    try {
        // The constructor itself raises, before any table is touched.
        TDataAccess access("", PathOf("Accounts.nx1"), "Key1", TReadWrite::rwReadWrite, fDb.get());
        FAIL() << "no exception";
    } catch (const MvDB::EDirectoryPathNotSet& e) {
        EXPECT_EQ(e.Message(), "Template directory path is not set");
    }
    SetDataAccessTemplateDir("/some/folder");
    // The setter adds the closing slash and does not ask whether the folder exists.
    EXPECT_EQ(DataAccessTemplateDir(), "/some/folder/");
}

TEST_P(DataAccessTest, CloneOnlyWithOverwriteIntoAMissingTable)
{
    TDataAccess access("", PathOf("Copy.dat"), "Key1", TReadWrite::rwReadWrite, fDb.get());
    access.TableClone("Accounts.nxt", false);
    EXPECT_FALSE(fDb->TableExists("Copy"));
    // A clone that did nothing must also keep the object's path.
    EXPECT_EQ(access.FilePath(), PathOf("Copy.dat"));

    access.TableClone("Accounts.nxt", true);
    EXPECT_EQ(ItemNames(*fDb, "Copy"), (QStringList{"Bank", "Cash"}));
    // After a real clone the object takes the new table's name with the extension nx1 and without
    // a folder; the callback gets the new name Copy, not the template's.
    EXPECT_EQ(access.FilePath(), "Copy.nx1");
    EXPECT_EQ(fCreated, QStringList{"Copy"});

    // The table exists now: a second clone changes nothing.
    AddItem(*fDb, "Copy", 9, "Extra", 0, 0);
    access.TableClone("Accounts.nxt", true);
    EXPECT_EQ(fCreated.size(), 1);
    // Two template rows and Extra make three; another copy would have dropped Extra.
    EXPECT_EQ(ItemNames(*fDb, "Copy").size(), 3);
}

TEST_P(DataAccessTest, AnotherAliasGetsItsOwnDatabase)
{
    // On the server this creates a second database, which the fixture keeps for the session's
    // other alias.
    const QString other = OtherDatasetPath();
    TMvDataBase main(SessionWithTwoAliases());
    main.SetAliasName(MainAlias());
    main.Open();

    TDataAccess access(OtherAlias(), other + "/Accounts.nx1", "Key1", TReadWrite::rwReadWrite,
                       &main);
    EXPECT_NE(access.DB_Table().Database(), &main);
    // The value 3000 is set on the table alone; the query shares the new database but keeps its
    // own time-out.
    EXPECT_EQ(access.DB_Table().TimeOut(), 3000);
    EXPECT_EQ(access.DB_Query().Database(), access.DB_Table().Database());
    EXPECT_NE(access.DB_Query().TimeOut(), 3000);
    access.TableCreate(false);
    EXPECT_TRUE(access.DB_Table().Database()->TableExists("Accounts"));
    // The table must appear only behind the other alias, although main was the database passed in.
    EXPECT_FALSE(main.TableExists("Accounts"));

    // The database's own alias, in any letter case, binds to the database itself.
    TDataAccess same(MainAlias().toUpper(), PathOf("Accounts.nx1"), "Key1", TReadWrite::rwReadWrite,
                     &main);
    EXPECT_EQ(same.DB_Table().Database(), &main);
}
