/*
 * Copies the mapping tables of a seeded dataset with CopyMappingFiles and checks the
 * CategMap.sqlite left in a target folder, the questions asked on the way and the messages shown.
 * The fixture fills the source tables; a test then prepares the target, queues its answers, runs
 * the copy and reads the target back through the database classes or the sqlite3 shell. Answers
 * must be queued before the copy runs, while Asked and Shown are read after it. The refusal tests
 * also check that source or target still holds what it held before.
 */
#include "export/EMappingFiles.h"

#include "export/tests/ExportTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// What the command-line shell of the engine answers to one statement on a file, read-only.
QString SqliteAnswer(const QString& file, const QString& statement)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file, statement});
    // A shell that is not installed or a statement that fails comes back as text, so the
    // comparison in the test fails and prints the reason instead of an empty answer.
    if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(sqlite.readAllStandardError());
    // Trimming drops the closing line break but keeps those between answers: two statements give
    // "2\nRiverbend".
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

class MappingFilesTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        // A skip in the base SetUp returns from that method alone, so without this check the
        // seeding below would still run in a skipped test.
        if (IsSkipped())
            return;
        CreateDictionaryTable(*FDb, nxcgCategMap);
        CreateDictionaryTable(*FDb, nxcgCompany);
        CreateDictionaryTable(*FDb, nxcgDataset);
        AddCategMapRow(*FDb, 11, QStringLiteral("4-1000"));
        AddCategMapRow(*FDb, 12, QStringLiteral("6-2000"));

        // The company goes in first because the dataset row refers to it by the key the insert
        // returns.
        const QVariant companyId =
            InsertRow(*FDb, QStringLiteral("Company"),
                      {{QStringLiteral("Name1"), QStringLiteral("Riverbend")},
                       {QStringLiteral("Name2"), QStringLiteral("Pastoral")}},
                      QStringLiteral("CompanyID"));
        InsertRow(
            *FDb, QStringLiteral("Dataset"),
            {{QStringLiteral("CreateVersion"), QStringLiteral("11.0")},
             {QStringLiteral("PrimaryCompanyID"), companyId},
             {QStringLiteral("GUID"), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")}});
    }

    // Kept out of SetUp so that the plain dataset has no such table and a test can check that the
    // copy has none either.
    void AddRecordIdMap()
    {
        CreateDictionaryTable(*FDb, nxcgDissMap);
        InsertRow(*FDb, RecordIdMapTableName,
                  {{QStringLiteral("Account ID"), 3},
                   {QStringLiteral("Period"), QDateTime(QDate(2023, 7, 1), QTime(0, 0))},
                   {QStringLiteral("Trans Num"), 17},
                   {QStringLiteral("Record ID"), 730002}});
    }

    // The mapping file in the target folder, made when missing.
    std::unique_ptr<TDbDatabase> OpenTarget()
    {
        // SQLite makes a missing file but not a missing folder, so the folder has to exist before
        // Create.
        QDir().mkpath(TargetFolder);
        auto db = std::make_unique<TDbDatabase>();
        db->SetDatabaseFile(TargetFile());
        if (QFileInfo::exists(TargetFile()))
            db->Open();
        else
            db->Create();
        return db;
    }

    QString TargetFile() const { return TargetFolder + QStringLiteral("/CategMap.sqlite"); }

    // The target already holds a category map of another dataset and an empty company table.
    void SeedTargetWithCategMapAndCompany()
    {
        // The connection ends with this method, so the copy under test does not run against a
        // target the test itself still holds open.
        auto target = OpenTarget();
        CreateDictionaryTable(*target, nxcgCategMap);
        AddCategMapRow(*target, 99, QStringLiteral("OLD"));
        CreateDictionaryTable(*target, nxcgCompany);
    }

    // How the messages name a table of the target: by the file the user can find.
    QString Shown(const QString& table) const
    {
        return table + QStringLiteral(" in ") + TargetFile();
    }

    // A folder that does not exist yet, two levels down.
    const QString TargetFolder = QvTest::TempDir() + QStringLiteral("/client/returned");
    // One scope lasts for the whole test, so the messages of several copies add up in it.
    TMessagesScope Scope;
};

TEST_P(MappingFilesTest, CopiesTheTablesIntoANewMappingFileThatIsNoSetOfBooks)
{
    ASSERT_TRUE(CopyMappingFiles(*FDb, TargetFolder));
    EXPECT_TRUE(Scope.Messages->Asked.isEmpty());
    // The one message says where the copy went.
    EXPECT_EQ(
        Scope.Messages->Shown,
        QStringList{QStringLiteral("The mapping files were copied to %1.").arg(TargetFile())});
    // Nothing in the folder passes for a set of books.
    EXPECT_EQ(QDir(TargetFolder).entryList({QStringLiteral("Dataset*")}, QDir::Files),
              QStringList());
    EXPECT_EQ(SqliteAnswer(TargetFile(), QStringLiteral("SELECT COUNT(*) FROM \"CategMap\"; "
                                                        "SELECT \"Name1\" FROM \"Company\";")),
              QStringLiteral("2\nRiverbend"));

    auto target = OpenTarget();
    // Equal rows alone would also hold for two empty tables; the count of 2 below, the rows from
    // SetUp, rules that out.
    for (const QString& table : MappingTableNames)
        EXPECT_EQ(TableRows(*target, table), TableRows(*FDb, table)) << table.toStdString();
    EXPECT_EQ(TableRows(*target, QStringLiteral("CategMap")).size(), 2);
    EXPECT_FALSE(target->TableExists(RecordIdMapTableName));
}

TEST_P(MappingFilesTest, TheRecordIdMapGoesAlongWhenTheDatasetHasOne)
{
    AddRecordIdMap();
    ASSERT_TRUE(CopyMappingFiles(*FDb, TargetFolder));
    auto target = OpenTarget();
    EXPECT_EQ(TableRows(*target, RecordIdMapTableName), TableRows(*FDb, RecordIdMapTableName));
    EXPECT_EQ(TableRows(*target, RecordIdMapTableName).size(), 1);
}

TEST_P(MappingFilesTest, AsksPerTableTheTargetHoldsAndReplacesItsRowsOnYes)
{
    SeedTargetWithCategMapAndCompany();
    // Answers are used in the order of the questions, CategMap and then Company. Dataset needs
    // none because the seeded target does not have it.
    Scope.Messages->Answers = {true, true};
    ASSERT_TRUE(CopyMappingFiles(*FDb, TargetFolder));
    // Company is asked about although it is empty: the table being there is what counts, not its
    // rows.
    EXPECT_EQ(
        Scope.Messages->Asked,
        QStringList(
            {Shown(QStringLiteral("CategMap")) + QStringLiteral(" already exists. Overwite?"),
             Shown(QStringLiteral("Company")) + QStringLiteral(" already exists. Overwite?")}));
    auto target = OpenTarget();
    // Equality with the source also shows that the rows were replaced and not added to: row 99
    // with "OLD" would make three.
    EXPECT_EQ(TableRows(*target, QStringLiteral("CategMap")),
              TableRows(*FDb, QStringLiteral("CategMap")));
    EXPECT_EQ(TableRows(*target, QStringLiteral("Company")),
              TableRows(*FDb, QStringLiteral("Company")));
}

TEST_P(MappingFilesTest, TheBooksOfTheTargetFolderAreLeftAsTheyAre)
{
    {
        // The inner block closes the books before their bytes are read, so the later comparison
        // starts from a file nobody is writing.
        QDir().mkpath(TargetFolder);
        TDbDatabase books;
        books.SetAliasPath(TargetFolder);
        books.Create();
        CreateDictionaryTable(books, nxcgCategMap);
        AddCategMapRow(books, 99, QStringLiteral("OWN"));
    }
    const QString booksFile = QDir(TargetFolder).filePath(DatasetFileName);
    const QByteArray before = QvTest::ReadFile(booksFile);
    ASSERT_TRUE(CopyMappingFiles(*FDb, TargetFolder));
    // The books' category map is not the mapping file's: nothing is asked of it.
    EXPECT_TRUE(Scope.Messages->Asked.isEmpty());
    // Compared byte by byte, so even a change that leaves the rows alone would show.
    EXPECT_EQ(QvTest::ReadFile(booksFile), before);
    EXPECT_EQ(
        SqliteAnswer(booksFile, QStringLiteral("SELECT \"SubCat Alt Code\" FROM \"CategMap\";")),
        QStringLiteral("OWN"));
    EXPECT_EQ(SqliteAnswer(TargetFile(), QStringLiteral("SELECT COUNT(*) FROM \"CategMap\";")),
              QStringLiteral("2"));
}

TEST_P(MappingFilesTest, ANoToAnyQuestionCopiesNothing)
{
    SeedTargetWithCategMapAndCompany();
    // Yes to CategMap, then no to Company: the first yes must not have been carried out by the
    // time the second question is refused.
    Scope.Messages->Answers = {true, false};
    EXPECT_FALSE(CopyMappingFiles(*FDb, TargetFolder));
    EXPECT_EQ(Scope.Messages->Asked.size(), 2);
    auto target = OpenTarget();
    // The single row 99 is still there, and Dataset, which raised no question, was not added
    // either.
    ASSERT_EQ(TableRows(*target, QStringLiteral("CategMap")).size(), 1);
    EXPECT_TRUE(TableRows(*target, QStringLiteral("CategMap")).first().contains(u"OLD"));
    EXPECT_FALSE(target->TableExists(QStringLiteral("Dataset")));
}

TEST_P(MappingFilesTest, TheOpenDatasetsOwnFolderIsRefused)
{
    if (Remote())
        GTEST_SKIP() << "a dataset on a server has no folder to copy onto";
    const QStringList before = TableRows(*FDb, QStringLiteral("CategMap"));
    const QString ownFolder = FDb->DataFolder();
    // Three spellings of one folder: as it is, with a closing slash, and through its parent, as in
    // books/../books. A plain comparison of the strings would catch just the first.
    for (const QString& target :
         {ownFolder, ownFolder + QStringLiteral("/"),
          ownFolder + QStringLiteral("/../") + QFileInfo(ownFolder).fileName()}) {
        EXPECT_FALSE(CopyMappingFiles(*FDb, target)) << target.toStdString();
    }
    EXPECT_EQ(Scope.Messages->Shown.size(), 3);
    EXPECT_TRUE(Scope.Messages->Shown.first().contains(QStringLiteral("open dataset")));
    EXPECT_TRUE(Scope.Messages->Asked.isEmpty());
    // A table copied onto itself could be emptied before it is read, so the source is checked for
    // rows after the refusals.
    for (const QString& table : MappingTableNames)
        EXPECT_FALSE(TableRows(*FDb, table).isEmpty()) << table.toStdString();
    EXPECT_EQ(TableRows(*FDb, QStringLiteral("CategMap")), before);
}

TEST_P(MappingFilesTest, ASourceWithoutAMappingTableFailsBeforeWritingAnything)
{
    FDb->DeleteTable(QStringLiteral("Company"));
    EXPECT_FALSE(CopyMappingFiles(*FDb, TargetFolder));
    ASSERT_EQ(Scope.Messages->Shown.size(), 1);
    EXPECT_TRUE(Scope.Messages->Shown.first().startsWith(QStringLiteral("Error copying \r\n")));
    EXPECT_TRUE(Scope.Messages->Shown.first().endsWith(Shown(QStringLiteral("Company"))));
    EXPECT_FALSE(Scope.Messages->Shown.first().contains(QStringLiteral(".nx1")));
    // The missing table is noticed before the target folder is made, so a failed copy leaves no
    // empty folder.
    EXPECT_FALSE(QFileInfo::exists(TargetFolder));
}

// TEST_P bodies do not run until their suite is instantiated with parameters, so this line has to
// stay with the fixture.
QV_ON_EACH_ENGINE(MappingFilesTest);

} // namespace
