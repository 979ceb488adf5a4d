/*
 * Checks that a work table's file name leads to the right dictionary table and that the new table
 * gets that structure under its own name. The name mapping is tested alone on an unopened
 * database; the other cases go through a fixture that supplies the database, records the creation
 * callbacks and makes wrappers for given file names. Both the template folder and the callback are
 * shared settings, so each test has to put them back when it ends.
 */
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/AQvDataAccess.h"
#include "database/schema/dictionary/QvDataDictionary.h"

namespace {

class WorkTableTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip in the base class ends just the base's SetUp, so it has to be tested here before
        // the settings are changed.
        if (IsSkipped())
            return;
        SetDataAccessTemplateDir(QvTest::TempPath(QStringLiteral("NoTemplates")));
        fCreated.clear();
        // The callback captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        TDataAccess::SetCommonCreateCallback(
            [this](TDbTable& table) { fCreated << table.TableName(); });
    }

    void TearDown() override
    {
        TDataAccess::SetCommonCreateCallback(nullptr);
        SetDataAccessTemplateDir(QString());
    }

    std::unique_ptr<TQvDataAccess> Access(const QString& file)
    {
        return std::make_unique<TQvDataAccess>(QString(), DatasetPath() + "/" + file, QString(),
                                               TReadWrite::rwReadWrite, fDb.get());
    }

    QStringList fCreated;
};
QV_ON_EACH_ENGINE(WorkTableTest);

} // namespace

TEST(QvDataAccess, WorkTableNamesMapToTheirDictionaryTable)
{
    SetDataAccessTemplateDir(QvTest::TempPath(QStringLiteral("NoTemplates")));
    TDbDatabase db;
    // The ending alone decides: Plan-psn-pww maps by -pww, not by the -psn inside it. Matching
    // respects case, so -PBW finds nothing, and a name without a known ending comes back
    // unchanged.
    const struct
    {
        const char* name;
        const char* table;
    } cases[] = {
        {"Farm2025-pbw", "Budget Cell Data"}, {"Plan-psn-pww", "Budget Worktables"},
        {"x-pmw", "Budget Plan Members"},     {"x-psw", "Budget Plan Size"},
        {"x-ppw", "Budget Plan Data"},        {"x-ptw", "Budget Planning ID"},
        {"x-piw", "Budget Interest"},         {"x-psn", "Budget Sheets"},
        {"Farm2025-PBW", "Farm2025-PBW"},     {"Accounts", "Accounts"},
    };
    TQvDataAccess access(QString(), QStringLiteral("/data/x.nx1"), QString(),
                         TReadWrite::rwReadWrite, &db);
    for (const auto& c : cases)
        EXPECT_EQ(access.DictionaryTableName(QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.table))
            << c.name;
    SetDataAccessTemplateDir(QString());
}

TEST_P(WorkTableTest, AWorkTableTakesItsStructureUnderItsOwnName)
{
    auto cells = Access(QStringLiteral("Farm2025-pbw.nx1"));
    cells->TableCreate(false);
    EXPECT_TRUE(fDb->TableExists(QStringLiteral("Farm2025-pbw")));
    EXPECT_FALSE(fDb->TableExists(QStringLiteral("Budget Cell Data")));
    EXPECT_EQ(fCreated, QStringList{QStringLiteral("Farm2025-pbw")});

    const TDbTableDef made = fDb->TableDefinition(QStringLiteral("Farm2025-pbw"));
    // The expected layout is built under the dictionary's name, and fields are compared by
    // position, so their order counts too.
    const TDbTableDef layout = BuildTableDefinition(QStringLiteral("Budget Cell Data"))->Table;
    ASSERT_EQ(made.Fields.size(), layout.Fields.size());
    for (int i = 0; i < layout.Fields.size(); ++i)
        EXPECT_EQ(made.Fields[i].Name, layout.Fields[i].Name);
    EXPECT_EQ(made.Indices.size(), layout.Indices.size());

    // Without overwrite an existing table and its rows stay; with it the rows go, the structure
    // stays and an open wrapper is open again afterwards.
    fDb->Execute(QStringLiteral("INSERT INTO \"Farm2025-pbw\" (\"%1\") VALUES (1)")
                     .arg(layout.Fields[0].Name));
    cells->TableCreate(false);
    cells->TableOpen();
    EXPECT_EQ(cells->RecordCount(), 1);
    // Called while the table is open, which is the case where the wrapper has to reopen it.
    cells->TableCreate(true);
    EXPECT_TRUE(cells->DB_Table().Active());
    EXPECT_EQ(cells->RecordCount(), 0);
    EXPECT_EQ(fDb->TableDefinition(QStringLiteral("Farm2025-pbw")).Fields.size(),
              layout.Fields.size());
    // Still the one entry from the first creation: neither the call that kept the table nor the
    // one that emptied it ran the callback.
    EXPECT_EQ(fCreated.size(), 1);
}

TEST_P(WorkTableTest, NamesWithoutADictionaryTableOrUnfitForATableAreRefused)
{
    auto unknown = Access(QStringLiteral("Farm2025.nx1"));
    try {
        unknown->TableCreate(false);
        FAIL() << "no error";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Could not find data dictionary for requested table: Farm2025"));
    }
    EXPECT_FALSE(unknown->DB_Table().Active());
    EXPECT_FALSE(fDb->TableExists(QStringLiteral("Farm2025")));

    // These names carry a valid ending, so the refusal comes from the character in them: a double
    // quote, a single quote, a backslash or a line feed.
    for (const QString file :
         {"Farm\"x-pbw.nx1", "Farm'x-pbw.nx1", "Farm\\x-pbw.nx1", "Farm\nx-pbw.nx1"}) {
        auto bad = Access(file);
        EXPECT_THROW(bad->TableCreate(false), EMvException) << file.toStdString();
    }
    // The callback must not run for a refused table.
    EXPECT_TRUE(fCreated.isEmpty());
}
