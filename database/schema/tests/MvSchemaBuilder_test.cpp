/*
 * Tests how a dataset's schema is created, completed, upgraded and rebuilt, using dictionary
 * definitions and a template that supplies seed rows. The template fixture must exist before a
 * build that copies prepopulated tables, and it resets the shared template folder when it goes.
 * Typical cases build a dataset, damage or age part of it, build again and then compare
 * definitions and row counts, or a snapshot of the whole dataset. Many checks run on both engines;
 * the rest use the embedded one. Small fakes stand in for SQL scripts, unit loading and table
 * security, so that calls to them can be counted or made to fail.
 */
#include "core/crypto/MvPasswordHash.h"
#include "database/access/MvNexusDB.h"
#include "database/datasource/Qv.DataSource.SqlProviders.h"
#include "database/schema/MvNexusDatabaseBuilder.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTableRestructure.h"
#include "database/schema/MvTemplateDataset.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDictionaryTables.h"
#include "database/schema/tests/SchemaTestRows.h"
#include "database/schema/tests/SchemaTestSupport.h"

#include "platform/ioc/ServiceLocator.h"

#include <QDir>
#include <QSqlRecord>
#include <sys/inotify.h>
#include <unistd.h>

using namespace SchemaTest;

namespace {

// Builds the shipped template into the test's folder and points the schema build at it.
class TTemplateFixture
{
public:
    // The template is built completely before the schema build is pointed at its folder.
    TTemplateFixture()
    {
        FFolder = QvTest::TempPath(QStringLiteral("Template"));
        QDir().mkpath(FFolder);
        TMvTemplateDataset::Build(QStringLiteral(QV_SCHEMA_SEEDS), QStringLiteral(QV_SCHEMA_KEYS),
                                  QDir(FFolder).filePath(TemplateDatasetFileName));
        SetSchemaTemplateDir(FFolder);
    }
    // The folder setting outlives this object, so it is reset here; otherwise a later test would
    // build from this one's template.
    ~TTemplateFixture() { SetSchemaTemplateDir(QString()); }

    QString File() const { return QDir(FFolder).filePath(TemplateDatasetFileName); }

private:
    QString FFolder;
};

// What a build may change: every table's definition, triggers and rows.
QStringList Snapshot(TDbDatabase& db)
{
    QStringList lines;
    for (const auto& table : db.GetTableNames()) {
        lines << table + QStringLiteral(": ") + db.TableDefinition(table).ToJson();
        lines << TQvReferentialIntegrity::ExistingTriggers(db, table);
        const TDbTableDef def = db.TableDefinition(table);
        // Rows are ordered by the engine's row id, because without an ORDER BY two equal tables
        // could list their rows differently.
        QSqlQuery q = db.Execute(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                     .arg(db.QuoteName(def.TableName), db.Dialect().RowIdColumn()));
        while (q.next()) {
            QStringList values;
            // Values are compared as text, so a null and an empty string look the same in a
            // snapshot.
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// How often the file was opened and closed again while this watched it.
class TFileOpens
{
public:
    // Non-blocking mode matters to Take, which reads until the queue is empty and would otherwise
    // wait there for the next event.
    explicit TFileOpens(const QString& file)
        : FFd(inotify_init1(IN_NONBLOCK))
    {
        // The failure is recorded without ending the test, since fatal assertions cannot be used
        // in a constructor. If the first call failed, the second is not tried.
        if (FFd < 0 ||
            inotify_add_watch(FFd, QFile::encodeName(file).constData(), IN_OPEN | IN_CLOSE) < 0)
            ADD_FAILURE() << "cannot watch " << file.toStdString();
    }
    ~TFileOpens()
    {
        if (FFd >= 0)
            close(FFd);
    }
    // A copy would share the descriptor and close it a second time.
    TFileOpens(const TFileOpens&) = delete;
    TFileOpens& operator=(const TFileOpens&) = delete;

    // Opens and closes since the last call.
    std::pair<int, int> Take()
    {
        int opens = 0;
        int closes = 0;
        // The buffer is read as inotify_event records below, so it needs their alignment. One read
        // may return several events.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t size = read(FFd, buffer, sizeof buffer);
            // With nothing left to read, the non-blocking read returns -1, which is the normal end
            // of this loop.
            if (size <= 0)
                break;
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                // IN_CLOSE covers closing after writing as well as after reading, so either kind
                // counts as one close.
                closes += (event->mask & IN_CLOSE) ? 1 : 0;
                // Records vary in length: a name of len bytes may follow the fixed part, and the
                // next event starts after it.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return {opens, closes};
    }

private:
    int FFd;
};

// Hands its lists out by reference, so a test fills them before passing the object to a rebuild.
class TFakeSql : public IProvideSql
{
public:
    QStringList Routines, Triggers, Views;
    const QStringList& GetRoutines() override { return Routines; }
    const QStringList& GetTriggers() override { return Triggers; }
    const QStringList& GetViews() override { return Views; }
};

} // namespace

TEST(MvSchemaBuilder, NewDatasetHoldsEveryDefinedTableAndTheSeedRowsAndASecondBuildChangesNothing)
{
    TTemplateFixture fixture;
    auto check = [](TDbDatabase& db) {
        // The last argument leaves the budget tables out, which is why the loop below expects a
        // table exactly when it is not a budget table.
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        for (const auto& info : nxcgTableInfos())
            EXPECT_EQ(db.TableExists(info.TableName), !IsBudgetTableName(info.TableName))
                << info.TableName.toStdString();
        // The counts that follow come from the template's rows, so a change to the seed data has
        // to be matched here.
        EXPECT_EQ(Count(db, "MoveType"), 32);
        EXPECT_EQ(Count(db, "QvModule"), 1);
        EXPECT_EQ(Count(db, "CategGrp"), 30);
        EXPECT_EQ(Count(db, "AccessItem", "\"AccessItemID\" IN (1, 82, 90, 91)"), 4);
        EXPECT_EQ(Count(db, "Permission", "\"RoleID\" = 1"), 22);
        // The set-up forms' items, allowed to the administrator.
        EXPECT_EQ(
            Count(db, "Permission",
                  "\"RoleID\" = 1 AND \"AccessTypes\" = 1 AND \"AccessItemID\" IN (5, 10, 19, 20)"),
            4);
        EXPECT_EQ(Count(db, "AccessItem",
                        "\"AccessItemID\" = 10 AND \"AccessItemName\" = 'Cropping Setup'"),
                  1);
        EXPECT_EQ(Count(db, "AStat", "\"ActivityStatusID\" IN (1, 2, 3)"), 3);
        EXPECT_EQ(Count(db, "EnterpriType", "\"ID\" = '20.10.10'"), 1);
        EXPECT_EQ(
            Count(db, "AdjTy", "\"AdjustmentTypeID\" = 12 AND \"AdjustmentType\" = 'Expired'"), 1);
        EXPECT_EQ(Count(db, "StoEvent"), 7);
        EXPECT_EQ(Count(db, "PumpType"), 3);
        EXPECT_EQ(Count(db, "StorType"), 4);
        QSqlQuery admin = RunSql(db, "SELECT {Password} FROM {User} WHERE {UserName} = 'Admin'");
        ASSERT_TRUE(admin.next());
        const QString stored = admin.value(0).toString();
        // The stored text must verify the password without containing it, and the check respects
        // case: admin passes and Admin does not.
        EXPECT_TRUE(TMvPasswordHash::Verify(QByteArray("admin"), stored));
        EXPECT_FALSE(stored.contains("admin"));
        EXPECT_FALSE(TMvPasswordHash::Verify(QByteArray("Admin"), stored));

        // Taken after a complete build, so any table that the second build altered, refilled
        // differently or gave other triggers would show up as a difference.
        const QStringList before = Snapshot(db);
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        EXPECT_EQ(Snapshot(db), before);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

// A whole build opens the template once, however many tables it copies, and lets it go at the
// end; a single table's copy outside a build opens it for itself.
TEST(MvSchemaBuilder, AWholeBuildReadsTheTemplateOverOneConnection)
{
    TTemplateFixture fixture;
    auto check = [&fixture](TDbDatabase& db) {
        // Watching starts once the fixture has written the template, so its own opens are not
        // counted.
        TFileOpens opens(fixture.File());
        // The steps run in this order on the same database and rely on each other: the later ones
        // need the dataset the first one made. Opens is the number of template opens expected for
        // the step.
        const struct
        {
            const char* Step;
            std::function<void()> Run;
            int Opens;
        } steps[] = {
            {"new dataset", [&] { BuildDatabaseSchema(db, nullptr, QString(), nullptr, true); }, 1},
            {"complete dataset",
             [&] { BuildDatabaseSchema(db, nullptr, QString(), nullptr, false); }, 1},
            {"missing tables",
             [&] {
                 // Two prepopulated tables are removed, so one open for this step proves that both
                 // copies shared a connection.
                 db.DeleteTable("MoveType");
                 db.DeleteTable("StoEvent");
                 CreateMissingDictionaryTables(db, nullptr, QString());
             },
             1},
            {"one table at a time",
             [&] {
                 // Outside a build there is no shared connection, so two calls cost two opens.
                 CreateOrUpgradeNamedTable(db, "ActType", QString(), nullptr);
                 CreateOrUpgradeNamedTable(db, "AdjTy", QString(), nullptr);
             },
             2},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.Step);
            step.Run();
            // Take returns what happened since the previous call, so each step is measured alone.
            // Equal opens and closes show that the template was let go.
            const auto [opened, closed] = opens.Take();
            EXPECT_EQ(opened, step.Opens);
            EXPECT_EQ(closed, opened);
        }
        // The two deleted tables have come back with their seed rows, not just with their
        // structure.
        EXPECT_EQ(Count(db, "MoveType"), 32);
        EXPECT_EQ(Count(db, "StoEvent"), 7);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(MvSchemaBuilder, ADatasetMadeWithFewerTablesGainsTheRestAndKeepsItsRows)
{
    TTemplateFixture fixture;
    auto check = [](TDbDatabase& db) {
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        RunSql(db, "INSERT INTO {notes} ({Notes ID}, {Notes Num}, {Note}, {Notes Type}) "
                   "VALUES (1, 1, 'Overdue', 1)");
        // Removing tables imitates a dataset made when fewer were defined; the note inserted above
        // must survive the completing build.
        for (const char* table : {"Task", "TaskRecurDef", "Animal", "Client", "Product"})
            db.DeleteTable(QString::fromLatin1(table));

        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        for (const char* table : {"Task", "TaskRecurDef", "Animal", "Client", "Product"})
            EXPECT_TRUE(db.TableExists(QString::fromLatin1(table))) << table;
        EXPECT_EQ(Count(db, "notes", "{Note} = 'Overdue'"), 1);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(MvSchemaBuilder, LeavingTheBudgetGroupOutNeitherCreatesNorRestructuresItButBuildsItsLog)
{
    TTemplateFixture fixture;
    auto check = [](TDbDatabase& db) {
        // This call leaves the budget group out as well, but Log_Budgets is not part of that group
        // and has to be there.
        CreateMissingDictionaryTables(db, nullptr, QString());
        for (const auto& name : BudgetTableNames())
            EXPECT_FALSE(db.TableExists(name)) << name.toStdString();
        ASSERT_TRUE(db.TableExists("Log_Budgets"));
        Insert(db, "Log_Budgets", {{"Username", "ann"}, {"Event", "Opened"}});

        // With false the budget tables are created, and each must equal its dictionary definition.
        // The log row written before must remain.
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, false);
        for (const auto& name : BudgetTableNames())
            EXPECT_EQ(db.TableDefinition(name), BuildTableDefinition(name)->Table)
                << name.toStdString();
        EXPECT_EQ(Count(db, "Log_Budgets"), 1);

        // An older layout is imitated by dropping the last field and the last index, which gives a
        // restructure something to do.
        TDbTableDef older = BuildTableDefinition("Budget Sheets")->Table;
        older.Fields.removeLast();
        older.Indices.removeLast();
        db.DeleteTable("Budget Sheets");
        db.CreateTable(older);
        Insert(db, "Budget Sheets", {{"Sheet ID", 2}, {"Sheet Name", "Wheat"}});
        db.DeleteTable("Budget Cell Data");
        // With the group left out, the outdated table keeps its old definition and the deleted one
        // stays away.
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        EXPECT_EQ(db.TableDefinition("Budget Sheets"), older);
        EXPECT_FALSE(db.TableExists("Budget Cell Data"));

        // The same dataset built with the group included is brought up to date, and the row
        // inserted under the old layout survives the restructure.
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, false);
        EXPECT_EQ(db.TableDefinition("Budget Sheets"),
                  BuildTableDefinition("Budget Sheets")->Table);
        EXPECT_EQ(Count(db, "Budget Sheets", "\"Sheet Name\" = 'Wheat'"), 1);
        EXPECT_TRUE(db.TableExists("Budget Cell Data"));
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(MvSchemaBuilder, ImmutableTablesAreReplacedAndOtherPrepopulatedTablesKept)
{
    TTemplateFixture fixture;
    auto check = [](TDbDatabase& db) {
        CreateMissingDictionaryTables(db, nullptr, QString());
        // One row is taken from each of four prepopulated tables and a user is added, to see which
        // tables the next build restores.
        RunSql(db, "DELETE FROM {MeasType} WHERE {Measurement Type ID} = 11");
        RunSql(db, "DELETE FROM {AdjTy} WHERE {AdjustmentTypeID} = 12");
        RunSql(db, "DELETE FROM {StoEvent} WHERE {EventTypeID} = 7");
        // This definition exists only to tell the dialect that the value is a boolean, so true is
        // written in the form the engine stores.
        TDbFieldDef flag;
        flag.Type = TDbFieldType::ftBoolean;
        RunSql(db, "INSERT INTO {User} ({UserName}, {IsEnabled}) VALUES ('Jo', ?)",
               {db.Dialect().ToStored(flag, true)});
        RunSql(db, "DELETE FROM {MoveType} WHERE {Movement Type ID} = 32");
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        // MeasType and AdjTy get their deleted rows back. StoEvent stays at 6 of 7 and MoveType at
        // 31 of 32, and User keeps Jo beside the seeded administrator.
        EXPECT_EQ(Count(db, "MeasType", "\"Measurement Type ID\" = 11"), 1);
        EXPECT_EQ(Count(db, "AdjTy", "\"AdjustmentTypeID\" = 12"), 1);
        EXPECT_EQ(Count(db, "StoEvent"), 6);
        EXPECT_EQ(Count(db, "User"), 2);
        EXPECT_EQ(Count(db, "MoveType"), 31);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(MvSchemaBuilder, MissingTemplateOfAPrepopulatedTableIsAnError)
{
    // Points at a folder without a template, so copying a prepopulated table must fail, and the
    // error has to name the table concerned.
    SetSchemaTemplateDir(QvTest::TempPath("NoTemplate"));
    auto db = OpenEmbedded();
    try {
        CreateMissingDictionaryTables(*db, nullptr, QString());
        FAIL() << "no error";
    } catch (const EMissingTemplate& e) {
        EXPECT_TRUE(e.Message().contains("AccessItem")) << e.Message().toStdString();
    }
    SetSchemaTemplateDir(QString());
}

TEST(MvSchemaBuilder, MissingTablesAreCreatedOneByOneAndExistingOnesLeftAlone)
{
    TTemplateFixture fixture;
    auto db = OpenEmbedded();
    // Starts as true so that the check after the call proves the function clears it.
    bool cancel = true;
    CreateDictionaryTableIfMissing(*db, "Accounts", QString(), nullptr, cancel, nxcgAccounts);
    EXPECT_FALSE(cancel);
    Insert(*db, "Accounts", {{"Account Code", 1}, {"Account Type", 1}, {"Account Name", "Bank"}});
    // The second call finds the table present and must leave the row in it alone.
    CreateDictionaryTableIfMissing(*db, "Accounts", QString(), nullptr, cancel, nxcgAccounts);
    EXPECT_EQ(Count(*db, "Accounts"), 1);
    // The lower-case name has to find the dictionary table, and its two triggers are then looked
    // up under the dictionary's spelling.
    CreateOrUpgradeNamedTable(*db, "accountfeeds", QString(), nullptr);
    EXPECT_EQ(TQvReferentialIntegrity::ExistingTriggers(*db, "AccountFeeds").size(), 2);
    CreateOrUpgradeNamedTable(*db, "CMCODE", QString(), nullptr);
    EXPECT_TRUE(db->TableExists("CMCODE"));
}

TEST(MvSchemaBuilder, SchemaObjectVersionIsTheLargestNumber)
{
    TTemplateFixture fixture;
    auto db = OpenEmbedded();
    // Asked before the table exists, and again below while it is empty: both give 0 instead of an
    // error.
    EXPECT_EQ(ReadSchemaObjectsVersion(*db), 0);
    CreateOrUpgradeNamedTable(*db, "QvStart", QString(), nullptr);
    EXPECT_EQ(ReadSchemaObjectsVersion(*db), 0);
    Insert(*db, "QvStart",
           {{"Section", "Schema"}, {"Name", "RoutinesVersion"}, {"Value", "1"}, {"UserID", 1}});
    Insert(*db, "QvStart",
           {{"Section", "Schema"}, {"Name", "RoutinesVersion"}, {"Value", "2"}, {"UserID", 2}});
    // Two users hold versions 1 and 2, and the larger one counts.
    EXPECT_EQ(ReadSchemaObjectsVersion(*db), 2);
    RunSql(*db, "UPDATE {QvStart} SET {Value} = 'x'");
    // A value that is not a number counts as 0, so text in both rows gives 0 as well.
    EXPECT_EQ(ReadSchemaObjectsVersion(*db), 0);
}

TEST(MvSchemaBuilder, AFailingScriptLeavesTheOldSchemaObjects)
{
    auto check = [](TDbDatabase& db) {
        db.CreateTable(BuildTableDefinition("Accounts")->Table);
        TFakeSql good;
        good.Views << "CREATE VIEW \"AccountNames\" AS SELECT \"Account Name\" FROM \"Accounts\"";
        RebuildSchemaObjects(db, good);
        // The view in this set is valid and the trigger is not, so the failure comes from one
        // script among others that would work. The rebuild has to undo the whole set.
        TFakeSql bad;
        bad.Views << "CREATE VIEW \"AccountCodes\" AS SELECT \"Account Code\" FROM \"Accounts\"";
        bad.Triggers << "CREATE TRIGGER broken";
        EXPECT_THROW(RebuildSchemaObjects(db, bad), EDbError);
        // The table has no rows, so 0 is the right count; a missing view would raise an error
        // instead, as the next check expects for the new one.
        EXPECT_EQ(Count(db, "AccountNames"), 0) << "the old view is still there";
        EXPECT_THROW(Count(db, "AccountCodes"), EDbError);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

TEST(MvNexusDatabaseBuilder, CreatesOnlyMissingTablesAndFindsDictionariesWithoutCase)
{
    auto db = OpenEmbedded();
    TMvNexusDatabaseBuilder builder(db.get());
    // The last entry has no builder function, and the build must get past it.
    const TnxcgTableInfo infos[] = {
        {"Accounts", nxcgAccounts}, {"AccountFeeds", nxcgAccountFeeds}, {"Nothing", nullptr}};
    builder.BuildTable("Accounts", nxcgAccounts);
    Insert(*db, "Accounts", {{"Account Code", 1}, {"Account Type", 1}, {"Account Name", "Bank"}});
    // Accounts exists already and keeps its row, so AccountFeeds is the table created here.
    builder.BuildDatabase(infos);
    EXPECT_EQ(Count(*db, "Accounts"), 1);
    EXPECT_TRUE(db->TableExists("AccountFeeds"));
    // The count covers the list's entries, including the one without a function, not the tables
    // that exist.
    EXPECT_EQ(builder.GetTableCount(infos), 3);
    // Found despite the lower-case name, and the result carries the dictionary's spelling; an
    // unknown name gives null.
    auto dict = builder.GetTableDictionary("accounts", infos);
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->TableName(), "Accounts");
    EXPECT_EQ(builder.GetTableDictionary("none", infos), nullptr);

    const TStoredFuncProcSQLRec scripts[] = {{"CREATE VIEW v1 AS SELECT 1 AS a;"},
                                             {"CREATE VIEW v2 AS SELECT 2 AS a;"},
                                             {"CREATE VIEW v3 AS SELECT 3 AS a;"}};
    builder.BuildStoredRoutines(scripts);
    // Reading the last view shows that the build ran through to the end of the scripts.
    EXPECT_EQ(Count(*db, "v3"), 1);
}

namespace {

class TCountingLoader : public IMeasUnitDataLoader
{
public:
    int Calls = 0;
    // Only the full update is counted, so a call to the predefined one would leave Calls unchanged
    // and fail the test.
    void UpdateAllMeasUnitData() override { ++Calls; }
    void UpdatePredefinedMeasUnitData() override {}
};

class TCountingSecurity : public IUACTableSecurity
{
public:
    QStringList Tables;
    // Records the names in call order, repeats included, so the test can check both spelling and
    // number.
    void ApplyCurrentSecurityToTable(const QString& tableName) override { Tables << tableName; }
};

} // namespace

TEST(MvSchemaBuilder, NewMeasUnitTableIsFilledAndEveryTableGetsTheCurrentSecurity)
{
    // The container is global, so it is emptied first, and the loader must be registered before
    // Build makes it available.
    ResetGlobalContainer();
    auto loader = std::make_shared<TCountingLoader>();
    GlobalContainer().RegisterInstance<IMeasUnitDataLoader>(loader);
    GlobalContainer().Build();
    auto db = OpenEmbedded();
    TCountingSecurity security;
    // The name is given in lower case, while the security object must receive the dictionary's
    // spelling.
    CreateOrUpgradeNamedTable(*db, "measunit", QString(), &security);
    EXPECT_EQ(loader->Calls, 1);
    CreateOrUpgradeNamedTable(*db, "MeasUnit", QString(), &security);
    EXPECT_EQ(loader->Calls, 1) << "an existing table is not filled again";
    // Security is applied on both calls, whether the table was just created or already there,
    // unlike the filling.
    EXPECT_EQ(security.Tables, (QStringList{"MeasUnit", "MeasUnit"}));
    // Removes the counting loader, so later tests do not find it in the global container.
    ResetGlobalContainer();
}

TEST(MvSchemaBuilder, NewDatasetOpensThroughTheDataAccessLayer)
{
    TTemplateFixture fixture;
    const QString folder = QvTest::TempPath("Books");
    QDir().mkpath(folder);
    {
        // The inner scope destroys this connection before the data access layer opens the same
        // folder.
        auto db = OpenEmbedded(folder);
        CreateMissingDictionaryTables(*db, nullptr, QString());
    }
    TMvDataBase db;
    db.SetAliasPath(folder);
    db.Open();
    TMvDataAccess users(&db, "User", "idxUserName", TReadWrite::rwReadOnly);
    users.TableOpen();
    // An ASSERT, because the fields read next are meaningful only if the cursor stands on the
    // found row.
    ASSERT_TRUE(users.FindKey("idxUserName", {"Admin"}));
    EXPECT_TRUE(users.DB_Table().FieldByName("IsEnabled").AsBoolean());
    EXPECT_EQ(users.DB_Table().RecordCount(), 1);
    users.TableClose();
    // The table is named with its file extension here, and both forms must open.
    TMvDataAccess moves(&db, "MoveType.nx1", "Key2", TReadWrite::rwReadOnly);
    moves.TableOpen();
    ASSERT_TRUE(moves.FindKey("Key2", {12, "s"}));
    EXPECT_EQ(moves.DB_Table().FieldByName("Description").AsString(), "Sale");
    moves.TableClose();
}

TEST(MvSchemaBuilder, CancelDuringARestructureStopsTheBuildAfterThatTable)
{
    TTemplateFixture fixture;
    auto db = OpenEmbedded();
    CreateMissingDictionaryTables(*db, nullptr, QString());
    // Accounts is aged by one field so that it needs a restructure, and Transact is deleted so
    // that there is work left after it.
    TDbTableDef older = BuildTableDefinition("Accounts")->Table;
    older.Fields.removeLast();
    db->DeleteTable("Accounts");
    db->CreateTable(older);
    Insert(*db, "Accounts", {{"Account Code", 1}, {"Account Type", 1}, {"Account Name", "Bank"}});
    db->DeleteTable("Transact");

    QStringList seen;
    BuildDatabaseSchema(
        *db, nullptr, QString(),
        [&seen](const QString& table, const TSchemaTaskStatus&, bool& cancel) {
            seen << table;
            // Cancelling at the first report should leave a single entry in seen, since a build
            // that carried on could report more.
            cancel = true;
        },
        true);
    EXPECT_EQ(seen, QStringList{"Accounts"});
    // The cancelled table keeps its old definition, and the missing table is not created because
    // the build stopped before it.
    EXPECT_EQ(db->TableDefinition("Accounts"), older);
    EXPECT_FALSE(db->TableExists("Transact"));

    // A later build without a callback finishes both jobs and keeps the row.
    BuildDatabaseSchema(*db, nullptr, QString(), nullptr, true);
    EXPECT_EQ(db->TableDefinition("Accounts"), BuildTableDefinition("Accounts")->Table);
    EXPECT_EQ(Count(*db, "Accounts"), 1);
    EXPECT_TRUE(db->TableExists("Transact"));
}

TEST(MvSchemaBuilder, ProductAndActivityTypesComeBackFromTheTemplateAtEachBuild)
{
    TTemplateFixture fixture;
    auto check = [](TDbDatabase& db) {
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        EXPECT_EQ(Count(db, "ProdType"), 14);
        EXPECT_EQ(Count(db, "ProdType", "\"ProductTypeID\" IN (1, 2, 5, 10, 30, 50, 70, 90, 99)"),
                  9);
        EXPECT_EQ(Count(db, "ActType"), 16);
        // Eight ids in the list plus id 1, which must also have the given name, make the nine
        // expected rows.
        EXPECT_EQ(Count(db, "ActType",
                        "\"ActivityTypeID\" IN (2, 4, 10, 15, 30, 55, 75, 85) OR "
                        "(\"ActivityTypeID\" = 1 AND \"ActivityType\" = 'Open Season')"),
                  9);
        const QStringList before = Snapshot(db);
        // Covers a deleted, a changed and an added row. All three must be undone, so row 7
        // disappears too: these tables are replaced as a whole, not merely topped up.
        RunSql(db, "DELETE FROM {ProdType} WHERE {ProductTypeID} = 90");
        RunSql(db, "UPDATE {ProdType} SET {ProductType} = 'Chemicals' WHERE {ProductTypeID} = 1");
        RunSql(db, "DELETE FROM {ActType} WHERE {ActivityTypeID} = 85");
        RunSql(db, "INSERT INTO {ActType} ({ActivityTypeID}, {ActivityType}) VALUES (7, 'Mine')");
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        EXPECT_EQ(Snapshot(db), before);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}

namespace {

bool AnimalLocationIsAView(TDbDatabase& db)
{
    // Each engine keeps its own catalogue. On the server the search is limited to the current
    // schema, so a view of the same name elsewhere does not count.
    QSqlQuery q = db.Execute(
        db.Dialect().Embedded()
            ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = "
                             "'AnimalLocation'")
            : QStringLiteral("SELECT count(*) FROM pg_views WHERE schemaname = current_schema() "
                             "AND viewname = 'AnimalLocation'"));
    return q.next() && q.value(0).toInt() == 1;
}

void CreateLegacyAnimalLocationTable(TDbDatabase& db)
{
    TDbTableDef legacy;
    legacy.TableName = QStringLiteral("AnimalLocation");
    for (const char* name : {"AnimalID", "PaddockID", "HeadCount"}) {
        TDbFieldDef field;
        field.Name = QString::fromLatin1(name);
        field.Type = TDbFieldType::ftInt32;
        legacy.Fields.append(field);
    }
    db.CreateTable(legacy);
    // One row with a head count of 8, so a test can tell whether the older table kept its
    // contents.
    RunSql(db,
           "INSERT INTO {AnimalLocation} ({AnimalID}, {PaddockID}, {HeadCount}) VALUES (1, 5, 8)");
}

QStringList AnimalLocations(TDbDatabase& db)
{
    // Selects by column names that the view and the test's expectations share, with a fixed order
    // so the lists can be compared directly. A row reads animal, paddock, head: 1|5|7.
    QSqlQuery q = RunSql(db, "SELECT {AnimalId}, {PaddockId}, {HeadCount} FROM {AnimalLocation} "
                             "ORDER BY {AnimalId}, {PaddockId}");
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toInt());
    return rows;
}

} // namespace

// The view of the current locations stands where older books kept a table: the build makes it
// once that table is gone, keeps it through every later build, and never drops it as a table.
TEST(MvSchemaBuilder, TheAnimalLocationViewReplacesTheOlderTableAndSurvivesEveryBuild)
{
    TTemplateFixture fixture;
    auto check = [](TDbDatabase& db) {
        // The older table has to be there before the first call, which must put the view in its
        // place.
        CreateLegacyAnimalLocationTable(db);
        CreateMissingDictionaryTables(db, nullptr, QString());
        EXPECT_FALSE(db.TableExists("AnimalLocation"));
        ASSERT_TRUE(AnimalLocationIsAView(db));
        // Types 3, 4, 7 and 8 put head on, 1 and 5 take them off, the others count nothing.
        RunSql(db, "INSERT INTO {AnimalLocationChange} ({EventID}, {AnimalID}, {PaddockID}, "
                   "{HeadCount}, {ChangeType}) VALUES (1, 1, 5, 10, 4), (2, 1, 5, 3, 1), "
                   "(2, 1, 6, 3, 4), (3, 1, 6, 3, 5), (3, 1, 7, 2, 3), (4, 1, 7, 9, 2), "
                   "(4, 1, 7, 9, 6), (4, 1, 7, 9, 0), (5, 2, 5, 1, 7), (5, 2, 6, 1, 8)");
        // Animal 1 has 10 - 3 = 7 in paddock 5 and 2 in paddock 7, where the rows of types 2, 6
        // and 0 add nothing. Paddock 6 gets 3 - 3 = 0 and is not listed. Animal 2 has 1 in each of
        // its two paddocks.
        const QStringList now{"1|5|7", "1|7|2", "2|5|1", "2|6|1"};
        EXPECT_EQ(AnimalLocations(db), now);

        CreateMissingDictionaryTables(db, nullptr, QString());
        EXPECT_TRUE(AnimalLocationIsAView(db));
        // A restructure drops and makes the history table again, which the server refuses while
        // a view reads it.
        TDbTableDef older = BuildTableDefinition("AnimalLocationChange")->Table;
        older.Fields[4].Type = TDbFieldType::ftInt32;
        // The view has to go before the history table can be restructured into the older layout,
        // and it is made again afterwards so that the build meets a view reading an outdated
        // table.
        RunSql(db, "DROP VIEW {AnimalLocation}");
        bool cancel = false;
        TMvTableRestructure(db, older).Run(nullptr, cancel);
        CreateAnimalLocationView(db);
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        // The type is ftInt8 again, so the build did restructure the table under the view, and the
        // locations still add up as before.
        EXPECT_EQ(db.TableDefinition("AnimalLocationChange").Fields[4].Type, TDbFieldType::ftInt8);
        EXPECT_EQ(AnimalLocations(db), now);
        // The scripts are empty and do not mention the view, yet the rebuild must not lose it.
        TFakeSql scripts;
        RebuildSchemaObjects(db, scripts);
        EXPECT_EQ(AnimalLocations(db), now);

        RunSql(db, "DROP VIEW {AnimalLocation}");
        // The older table is put back into a dataset that already has its history table; here the
        // full build must neither replace it with the view nor drop it.
        CreateLegacyAnimalLocationTable(db);
        BuildDatabaseSchema(db, nullptr, QString(), nullptr, true);
        EXPECT_FALSE(AnimalLocationIsAView(db));
        EXPECT_EQ(Count(db, "AnimalLocation"), 1) << "the older table keeps its rows";
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}
