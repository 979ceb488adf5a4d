#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.FlexCompress.h"
#include "backup/tests/BackupTestSupport.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "testing/QvDatasetContents.h"
#include "testing/QvEngineTest.h"

#include "platform/os/KnownFolders.h"
#include "platform/os/WorkFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace BackupTest;

namespace {

// Nothing that a killed run leaves behind: the books under their name, no folder beside them, no
// work folder (and so no copy of the books and no password file of the server's tools).
void ExpectNothingLeftBeside(const QStringList& aBefore, const QStringList& aAfter)
{
    EXPECT_EQ(aAfter, aBefore);
    EXPECT_EQ(QDir(QvOs::TempDir()).entryList({"qv-work-*"}, QDir::Dirs | QDir::Hidden),
              QStringList());
}

// A dataset in its data folder (embedded) or on the test server with its session folder.
class BackupArchiveDataset : public QvTest::TEngineTest
{
protected:
    void SetUp() override
    {
        QvTest::TEngineTest::SetUp();
        if (IsSkipped())
            return;
        Folder = QvTest::TempPath("Books/Smith Farm");
        QDir().mkpath(Folder);
        Db = NewDatabase();
        Db->Create();
        Factory = std::make_shared<TMainDatabaseFactory>([this] { return Db.get(); });
        for (const char* table : {"Dataset", "People"})
            Db->Execute(QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 VARCHAR(20))")
                            .arg(Db->QuoteName(table), Db->QuoteName("ID"), Db->QuoteName("Name")));
        for (const char* name : {"Ann", "Bob"})
            Db->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                            .arg(Db->QuoteName("People"), Db->QuoteName("Name")),
                        {QString::fromUtf8(name)});
        WriteFiles(Folder, {{"Notes.txt", "notes"},
                            {"Layouts/Grid.ini", "[Grid]"},
                            {"DetachedFiles/Scan.jpg", "scan"},
                            {"Images/Set1/Paddock.jpg", "paddock"}});
        // The engine's working files stand beside the live database while it is open.
        if (!Remote()) {
            ASSERT_TRUE(Db->Locks().TryLock("People", TDbLockKind::lkOpenShared));
        }
        Archive = QvTest::TempPath("Out/Smith Farm.QVBAK");
        QDir().mkpath(QFileInfo(Archive).absolutePath());
    }

    void TearDown() override { DatasetRestoreHooks() = {}; }

    std::unique_ptr<TMvDataBase> NewDatabase() const
    {
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(Mode());
        session->SetServer(Server());
        auto db = std::make_unique<TMvDataBase>(session);
        db->SetAliasPath(Remote() ? FPg->Name() : Folder);
        return db;
    }

    bool Backup()
    {
        TQvBackupFlexCompress backup(Factory);
        TBackupErrorListPtr errors;
        const bool done = backup.Backup(Folder, Archive, "Smith Farm", {}, errors, {});
        EXPECT_TRUE(errors);
        if (errors)
            for (int i = 0; i < errors->Count(); ++i)
                ADD_FAILURE() << errors->Errors(i).toStdString();
        return done;
    }

    // Everything a restore may change: the rows, the folder's files, the folders beside it.
    struct TState
    {
        QStringList Rows;
        QMap<QString, QByteArray> Files;
        QStringList Beside;
        bool operator==(const TState&) const = default;
    };
    TState State()
    {
        if (!Db->Active())
            Db->Open();
        QMap<QString, QByteArray> files = FolderFiles(Folder);
        for (auto it = files.begin(); it != files.end();)
            it = IsDatasetEngineFile(it.key()) ? files.erase(it) : std::next(it);
        return {DatasetContents(*Db), files,
                QDir(QFileInfo(Folder).absolutePath())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)};
    }

    void ChangeEverything()
    {
        Db->Execute(QStringLiteral("DELETE FROM %1").arg(Db->QuoteName("People")));
        WriteFiles(Folder, {{"Notes.txt", "changed"}, {"Added.txt", "new"}});
        QFile::remove(Folder + "/Layouts/Grid.ini");
    }

    // Restores the archive as the hosted restore and the form do; the embedded dataset's
    // connection goes first, as theirs do.
    void Restore(const QString& aArchive)
    {
        if (!Remote())
            Db->Close();
        RestoreWith(aArchive, Db.get());
    }
    // aDb: the server dataset's connection to restore through; not used for an embedded one.
    void RestoreWith(const QString& aArchive, TMvDataBase* aDb)
    {
        TQvArchive archive(aArchive);
        TQvDatasetRestoreRequest request;
        request.Archive = &archive;
        request.Target = Folder;
        request.Server = Remote() ? aDb : nullptr;
        request.Users = &Users;
        RestoreDataset(request);
    }
    // Restores in the child of a fork, through a connection of its own, and ends it.
    [[noreturn]] void RestoreInChild()
    {
        const std::unique_ptr<TMvDataBase> db = NewDatabase();
        try {
            if (Remote())
                db->Open();
            RestoreWith(Archive, db.get());
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }

    // Restores in a child that the hooks aArm sets kill (SIGKILL), then starts again as the
    // program does; gives what the next start found.
    TState KilledRestoreThenNextStart(const std::function<void()>& aArm)
    {
        if (!Remote())
            Db->Close();
        const pid_t child = fork();
        if (child == 0) {
            aArm();
            RestoreInChild();
        }
        int status = 0;
        EXPECT_TRUE(child > 0 && waitpid(child, &status, 0) == child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        QvOs::RemoveAbandonedWorkFolders(SettleAbandonedRestore);
        return State();
    }

    QString Folder;
    QString Archive;
    std::unique_ptr<TMvDataBase> Db;
    std::shared_ptr<TMainDatabaseFactory> Factory;
    TQvSysUsers Users;
};

TEST_P(BackupArchiveDataset, ARestoredBackupEqualsTheDatasetItWasTakenOf)
{
    const TState before = State();
    ASSERT_TRUE(Backup());
    QList<TQvArchiveEntry> entries;
    ASSERT_TRUE(TQvArchive(Archive).ReadEntries(entries));
    const QStringList expected = {Remote() ? ServerDumpEntry : DatasetFileName,
                                  "DetachedFiles/Scan.jpg", "Layouts/Grid.ini", "Notes.txt"};
    EXPECT_EQ(EntryNames(entries), expected);
    if (!Remote()) {
        EXPECT_TRUE(QFileInfo::exists(Folder + "/Dataset.sqlite-opens"));
    }

    ChangeEverything();
    QFile::remove(Folder + "/Images/Set1/Paddock.jpg");
    WriteFiles(Folder, {{"Images/Set2/Later.jpg", "later"}});
    TQvRestoreFlexCompress restore(Factory);
    TBackupErrorListPtr errors;
    if (!Remote())
        Db->Close();
    ASSERT_TRUE(restore.Restore(Archive, Folder, errors, {}))
        << (errors && errors->HasErrors() ? errors->Errors(0).toStdString() : "");
    TState after = State();
    EXPECT_EQ(after.Rows, before.Rows);
    // The images the backup left out stay as they were just before the restore.
    EXPECT_EQ(after.Files.take("Images/Set2/Later.jpg"), "later");
    TState expectedState = before;
    expectedState.Files.remove("Images/Set1/Paddock.jpg");
    EXPECT_EQ(after.Files, expectedState.Files);
    EXPECT_EQ(after.Beside, before.Beside);
    EXPECT_EQ(DatasetIntegrity(*Db), "ok");
}

TEST_P(BackupArchiveDataset, AFailedRestoreLeavesTheDatasetAsItWas)
{
    ASSERT_TRUE(Backup());
    ChangeEverything();
    const TState before = State();

    struct TFault
    {
        const char* Name;
        std::function<QString()> Archive; // the archive to restore
        std::function<void()> Arrange;
    };
    const auto damaged = [&] {
        // The last entry is damaged: the others were extracted before it failed.
        QString copy = QvTest::TempPath("Out/Damaged.QVBAK");
        QFile::copy(Archive, copy);
        DamageEntry(copy, "Notes.txt");
        return copy;
    };
    // The dump cut short: pg_restore fails once part of it was loaded.
    const auto badDump = [&] {
        const QString dumps = QvTest::TempPath("Out/Dump");
        EXPECT_TRUE(TQvArchive(Archive).Extract({ServerDumpEntry}, dumps));
        const QString dump = QDir(dumps).filePath(ServerDumpEntry);
        const QByteArray whole = QvTest::ReadFile(dump);
        QvTest::WriteFile(dump, whole.left(whole.size() * 3 / 4));
        QString copy = QvTest::TempPath("Out/BadDump.QVBAK");
        TQvArchive archive(copy);
        EXPECT_TRUE(archive.Write({{ServerDumpEntry, dump}}));
        return copy;
    };
    int renames = 0;
    const auto failRename = [&](int aWhich) {
        renames = 0;
        DatasetRestoreHooks().BeforeSwapRename = [&renames, aWhich](const QString& aPath) {
            if (++renames == aWhich)
                throw EQvDatasetRestoreException("rename failed: " + aPath);
        };
    };
    std::vector<TFault> faults = {
        {"a damaged entry", damaged, [] {}},
        {"the old data cannot move aside", [&] { return Archive; }, [&] { failRename(1); }},
        {"the new data cannot move in", [&] { return Archive; }, [&] { failRename(2); }},
        {"a step once the new data is in", [&] { return Archive; },
         [] {
             DatasetRestoreHooks().AfterDataIn = [](const QString&) {
                 throw EQvException(QStringLiteral("Lost the connection"));
             };
         }},
    };
    if (Remote())
        faults.push_back({"pg_restore fails", badDump, [] {}});
    for (const TFault& fault : faults) {
        SCOPED_TRACE(fault.Name);
        const QString archive = fault.Archive();
        fault.Arrange();
        try {
            Restore(archive);
            ADD_FAILURE();
        } catch (const EQvDatasetRestoreException& e) {
            std::cerr << e.Message().toStdString() << "\n";
        }
        DatasetRestoreHooks() = {};
        EXPECT_EQ(State(), before);
    }
}

// The copy of the server's rows taken before the restore cannot be loaded back either: the
// restored books stay whole, rows and folder, and the old ones are kept beside them.
TEST_P(BackupArchiveDataset, AServerCopyThatCannotGoBackKeepsTheRestoredBooksWhole)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset's rows are a file of its folder";
    ASSERT_TRUE(Backup());
    const TState atBackup = State();
    ChangeEverything();
    const TState before = State();
    const QString saved = QvTest::TempPath("Saved");
    // The copy of the rows lies in the restore's hidden folder beside the dataset's.
    QString staging;
    DatasetRestoreHooks().AfterDataIn = [&staging](const QString& aTarget) {
        const QDir beside = QFileInfo(aTarget).dir();
        staging = beside.filePath(
            beside.entryList({".Smith Farm.restore-*"}, QDir::Dirs | QDir::Hidden).value(0));
        QFile::remove(QDir(staging).filePath(ServerDumpEntry));
        throw EQvException(QStringLiteral("Lost the connection"));
    };
    TQvArchive archive(Archive);
    TQvDatasetRestoreRequest request;
    request.Archive = &archive;
    request.Target = Folder;
    request.SaveFolder = saved;
    request.Server = Db.get();
    request.Users = &Users;
    try {
        RestoreDataset(request);
        ADD_FAILURE() << "restored";
    } catch (const EQvDatasetRestoreException& e) {
        EXPECT_TRUE(e.Message().startsWith("Lost the connection. The data before the restore "
                                           "could not be put back"))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith("it is kept in " + staging)) << e.Message().toStdString();
    }
    DatasetRestoreHooks() = {};
    EXPECT_TRUE(QFileInfo(staging).isDir());
    const TState after = State();
    EXPECT_EQ(after.Rows, atBackup.Rows);
    // The images the backup left out stay with the old files.
    TState restored = atBackup;
    restored.Files.remove("Images/Set1/Paddock.jpg");
    EXPECT_EQ(after.Files, restored.Files);
    EXPECT_EQ(FolderFiles(saved), before.Files);
}

TEST_P(BackupArchiveDataset, AnArchiveOfTheOtherKindOfDatasetIsRefused)
{
    // An archive of the other engine's dataset: a dump for a folder, a database file for a server.
    const QString other = QvTest::TempPath("Out/Other.QVBAK");
    const QString file =
        QvTest::TempPath(Remote() ? "Other/Dataset.sqlite" : "Other/Dataset.pgdump");
    QvTest::WriteFile(file, "data");
    TQvArchive archive(other);
    ASSERT_TRUE(archive.Write({{QFileInfo(file).fileName(), file}}));
    const TState before = State();
    try {
        Restore(other);
        FAIL() << "restored";
    } catch (const EQvDatasetRestoreException& e) {
        EXPECT_TRUE(e.Message().contains(Remote()
                                             ? "dataset kept in a folder; it cannot be restored"
                                             : "database server; it cannot be restored"))
            << e.Message().toStdString();
    }
    EXPECT_EQ(State(), before);
}

TEST_P(BackupArchiveDataset, AKilledBackupLeavesNoArchiveAndTheDatasetAsItWas)
{
    QvTest::WriteFile(Archive, "the earlier archive");
    WriteFiles(Folder, {{"Big.txt", QByteArray(4 << 20, 'b')}});
    const TState before = State();
    // The system's temporary folder, of the killed run alone.
    const QString systemTemp = QvTest::TempPath("SystemTemp");
    QDir().mkpath(systemTemp);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qputenv("TMPDIR", QFile::encodeName(systemTemp));
        // The child's own connection: the parent's stays the parent's.
        const std::unique_ptr<TMvDataBase> db = NewDatabase();
        db->Open();
        TQvArchive archive(Archive);
        archive.SetBaseDir(Folder);
        archive.Masks() = TQvArchiveMasks::ForBackup(false);
        archive.Events().FileProgress = [](const QString& aEntry, qint64 aDone, qint64) {
            if (aEntry == "Big.txt" && aDone > 0)
                raise(SIGKILL);
        };
        ArchiveDataset(archive, Remote() ? db.get() : nullptr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(QvTest::ReadFile(Archive), "the earlier archive");
    EXPECT_EQ(State(), before);
    // The copy of the database lies in a work folder, which the next start removes.
    QvOs::RemoveAbandonedWorkFolders();
    EXPECT_EQ(QDir(systemTemp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    ExpectNothingLeftBeside(before.Beside, State().Beside);
}

TEST_P(BackupArchiveDataset, TheEnginesWorkingFilesNeverComeFromAnArchive)
{
    if (Remote())
        GTEST_SKIP() << "a server dataset's folder holds no database file";
    ASSERT_TRUE(Backup());
    const QString unpacked = QvTest::TempPath("Unpacked");
    ASSERT_TRUE(TQvArchive(Archive).ExtractAll(unpacked));
    QList<TQvArchiveSource> sources;
    for (const QString& name : FolderFiles(unpacked).keys())
        sources.append({name, QDir(unpacked).filePath(name)});
    const QString foreign = QvTest::TempPath("foreign");
    QvTest::WriteFile(foreign, QByteArray(4096, 'w'));
    for (const char* name : {"Dataset.sqlite-wal", "Dataset.sqlite-shm", "Dataset.sqlite-journal",
                             "Dataset.sqlite-opens"})
        sources.append({QString::fromUtf8(name), foreign});
    const QString planted = QvTest::TempPath("Out/Planted.QVBAK");
    ASSERT_TRUE(TQvArchive(planted).Write(sources));
    const TState before = State();
    Restore(planted);
    for (const char* name : {"Dataset.sqlite-wal", "Dataset.sqlite-shm", "Dataset.sqlite-journal",
                             "Dataset.sqlite-opens"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(Folder).filePath(QString::fromUtf8(name));
        EXPECT_TRUE(!QFileInfo::exists(path) || QvTest::ReadFile(path) != QByteArray(4096, 'w'));
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(DatasetIntegrity(*Db), "ok");
}

TEST_P(BackupArchiveDataset, ATargetAnotherProgramHoldsIsRefusedAndNothingMoves)
{
    ASSERT_TRUE(Backup());
    ChangeEverything();
    // Another user working in the books: on a server, any open of them.
    const std::unique_ptr<TMvDataBase> other = NewDatabase();
    other->Open();
    const TQvDatasetLock held(*other, !Remote());
    const TState before = State();
    try {
        RestoreWith(Archive, Db.get());
        FAIL() << "restored";
    } catch (const EQvDatasetRestoreException& e) {
        EXPECT_EQ(e.Message(), DatasetOpenRefusedText("Smith Farm"));
    }
    EXPECT_EQ(State(), before);
}

TEST_P(BackupArchiveDataset, ADamagedOrDoubledDatasetIsRefusedBeforeAnythingMoves)
{
    ASSERT_TRUE(Backup());
    const QString unpacked = QvTest::TempPath("Unpacked");
    ASSERT_TRUE(TQvArchive(Archive).ExtractAll(unpacked));
    const QString data = Remote() ? ServerDumpEntry : DatasetFileName;
    const QString good = QDir(unpacked).filePath(data);
    const auto archiveWith = [&](const char* aName, const QList<TQvArchiveSource>& aData) {
        QString path = QvTest::TempPath(QStringLiteral("Out/%1.QVBAK").arg(aName));
        QList<TQvArchiveSource> sources = aData;
        sources.append({"Notes.txt", QDir(unpacked).filePath("Notes.txt")});
        EXPECT_TRUE(TQvArchive(path).Write(sources));
        return path;
    };
    const auto file = [](const char* aName, const QByteArray& aBytes) {
        QString path = QvTest::TempPath(QStringLiteral("Bad/%1").arg(aName));
        QvTest::WriteFile(path, aBytes);
        return path;
    };
    QByteArray noise(65536, 0);
    QRandomGenerator random(7);
    for (char& c : noise)
        c = char(random.bounded(256));
    // Every page after the first overwritten: the header still says "SQLite".
    QByteArray damaged = QvTest::ReadFile(good);
    for (qsizetype i = 4096; i < damaged.size(); ++i)
        damaged[i] = char(0x55 ^ (i & 0xff));

    struct TCase
    {
        const char* Name;
        QString Archive;
        const char* Says;
    };
    std::vector<TCase> cases = {{"a second entry of one name after the good one",
                                 archiveWith("Twice", {{data, good}, {data, file("other", noise)}}),
                                 "two entries of the name"}};
    const QString marker = QStringLiteral("/tmp/qv-backup-test-owned-%1").arg(getpid());
    if (!Remote()) {
        cases.push_back({"noise with a sound checksum",
                         archiveWith("Noise", {{data, file("noise", noise)}}), "is damaged"});
        cases.push_back(
            {"a damaged page", archiveWith("Page", {{data, file("page", damaged)}}), "is damaged"});
    } else {
        // Dumps of books with objects the program never makes: a check that runs a program on
        // the server's host while the rows go in, and a view.
        const auto dumpWith = [&](const char* aName, const QStringList& aMake,
                                  const QStringList& aDrop) {
            for (const QString& sql : aMake)
                Db->Execute(sql);
            const QString dump = QvTest::TempPath(QStringLiteral("Dumps/%1/%2").arg(aName, data));
            Db->BackupTo(dump);
            for (const QString& sql : aDrop)
                Db->Execute(sql);
            QFile::remove(marker);
            return archiveWith(aName, {{data, dump}});
        };
        cases.push_back(
            {"a routine that runs a program",
             dumpWith("Program",
                      {"CREATE FUNCTION public.owned() RETURNS boolean LANGUAGE plpgsql AS $$ "
                       "BEGIN COPY (SELECT 1) TO PROGRAM 'touch " +
                           marker + "'; RETURN true; END $$",
                       "ALTER TABLE \"People\" ADD CONSTRAINT owned CHECK (owned())"},
                      {"ALTER TABLE \"People\" DROP CONSTRAINT owned", "DROP FUNCTION owned()"}),
             "never makes"});
        cases.push_back(
            {"a view that reads the server's files",
             dumpWith("View", {"CREATE VIEW \"Seen\" AS SELECT pg_read_file('/etc/hostname') AS h"},
                      {"DROP VIEW \"Seen\""}),
             "never makes"});
        cases.push_back({"a rule",
                         dumpWith("Rule",
                                  {"CREATE RULE \"Seen\" AS ON INSERT TO "
                                   "\"People\" DO ALSO NOTIFY seen"},
                                  {"DROP RULE \"Seen\" ON \"People\""}),
                         "never makes"});
    }
    ChangeEverything();
    const TState before = State();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Restore(c.Archive);
            ADD_FAILURE() << "restored";
        } catch (const EQvDatasetRestoreException& e) {
            EXPECT_TRUE(e.Message().contains(c.Says)) << e.Message().toStdString();
        }
        EXPECT_EQ(State(), before);
    }
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_P(BackupArchiveDataset, ARestoreKilledAtTheSwapIsSettledAtTheNextStart)
{
    ASSERT_TRUE(Backup());
    TState restored = State();
    // The images the backup leaves out are not carried over by a run killed before its end.
    restored.Files.remove("Images/Set1/Paddock.jpg");
    // Each step of the swap: in one exchange of names and its move aside, or in two renames.
    for (const auto& [step, withoutExchange] :
         {std::pair{1, false}, std::pair{2, false}, std::pair{1, true}, std::pair{2, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "step " << step << (withoutExchange ? " of two renames" : ""));
        ChangeEverything();
        const TState before = State();
        const TState after =
            KilledRestoreThenNextStart([&, step = step, without = withoutExchange] {
                DatasetRestoreHooks().WithoutExchange = without;
                DatasetRestoreHooks().BeforeSwapRename = [calls = 0, step](const QString&) mutable {
                    if (++calls == step)
                        raise(SIGKILL);
                };
            });
        // Killed before the swap, or between its two renames, the old books stand; once the
        // server holds the restored rows, or once swapped, the restored ones. Whole, either way.
        const bool old = !Remote() && (step == 1 || withoutExchange);
        EXPECT_EQ(after.Rows, old ? before.Rows : restored.Rows);
        EXPECT_EQ(after.Files, old ? before.Files : restored.Files);
        ExpectNothingLeftBeside(before.Beside, after.Beside);
    }
}

// Killed as its staging folder is made, a restore leaves the old books and nothing beside them;
// killed right after its data is committed (on the server, before the logins get their access),
// the restored books, whole, their logins with their access.
TEST_P(BackupArchiveDataset, ARestoreKilledAsItBeginsOrRightAfterItsCommitIsSettledAtTheNextStart)
{
    ASSERT_TRUE(Backup());
    TState restored = State();
    restored.Files.remove("Images/Set1/Paddock.jpg");
    const QString clerk = Remote() ? FPg->Name() + QStringLiteral("_clerk") : QString();
    if (Remote()) {
        Db->Execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(clerk));
        Users.SetLogin(TQuorvelSysUser::qsuReadWrite, clerk, QString());
    }
    const auto dropRole = qScopeGuard([&] {
        if (!Remote())
            return;
        Db->Execute(QStringLiteral("DROP OWNED BY %1").arg(clerk));
        Db->Execute(QStringLiteral("DROP ROLE %1").arg(clerk));
    });
    const struct
    {
        const char* Name;
        std::function<void(const QString&)> TQvDatasetRestoreHooks::*Hook;
        bool Restored;
    } points[] = {
        {"as the staging folder is made", &TQvDatasetRestoreHooks::StagingMade, false},
        {"right after the commit", &TQvDatasetRestoreHooks::AfterCommit, true},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.Name);
        ChangeEverything();
        const TState before = State();
        if (Remote())
            Db->Execute(
                QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(clerk));
        const TState after = KilledRestoreThenNextStart([&point] {
            DatasetRestoreHooks().*point.Hook = [](const QString&) { raise(SIGKILL); };
        });
        EXPECT_EQ(after.Rows, point.Restored ? restored.Rows : before.Rows);
        EXPECT_EQ(after.Files, point.Restored ? restored.Files : before.Files);
        ExpectNothingLeftBeside(before.Beside, after.Beside);
        if (Remote() && point.Restored) {
            QSqlQuery q = Db->Execute(QStringLiteral("SELECT has_table_privilege(?, ?, 'SELECT')"),
                                      {clerk, QStringLiteral("public.\"People\"")});
            ASSERT_TRUE(q.next());
            EXPECT_TRUE(q.value(0).toBool()) << "the clerk's login has no access to the books";
        }
    }
}

TEST_P(BackupArchiveDataset, AServerRestoreKilledDuringTheLoadChangesNothingAndEndsItsTools)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset's restore runs no tools";
    // Enough rows for the load to take a while.
    Db->Execute("CREATE TABLE \"Bulk\" (\"Text\" TEXT)");
    Db->Execute("INSERT INTO \"Bulk\" SELECT repeat(md5(i::text), 250) FROM "
                "generate_series(1, 6000) AS i");
    ASSERT_TRUE(Backup());
    ChangeEverything();
    Db->Execute("DELETE FROM \"Bulk\"");
    const TState before = State();
    // Other sessions of the books: loading rows, or in a transaction at all.
    const auto others = [this](const char* aCondition) {
        QSqlQuery q =
            Db->Execute(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                       "current_database() AND pid <> pg_backend_pid() AND %1")
                            .arg(aCondition));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        RestoreInChild();
    QElapsedTimer waited;
    waited.start();
    while (others("query LIKE 'COPY %'") == 0 && waited.elapsed() < 60000)
        QThread::msleep(5);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore ended before it was killed";
    // The loading tool ends with the program, and the server drops its transaction.
    waited.restart();
    while (others("xact_start IS NOT NULL") != 0 && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(others("xact_start IS NOT NULL"), 0);
    QvOs::RemoveAbandonedWorkFolders(SettleAbandonedRestore);
    const TState after = State();
    EXPECT_EQ(after.Rows, before.Rows);
    EXPECT_EQ(after.Files, before.Files);
    ExpectNothingLeftBeside(before.Beside, after.Beside);
}

QV_ON_EACH_ENGINE(BackupArchiveDataset);

// Archives that try to write outside the folder they are restored into.
class BackupArchiveHostile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = QvTest::TempPath("Books/Farm");
        Outside = QvTest::TempPath("Books/outside.txt");
        WriteFiles(Folder, {{"Notes.txt", "notes"}, {"Dataset.sqlite", "old"}});
    }

    // An archive made by Python's zipfile: a dataset file and one entry of the given name.
    QString Zip(const QString& aEntry, bool aSymlink = false)
    {
        QString archive = QvTest::TempPath("Hostile.QVBAK");
        RunTool("python3", {"-c",
                            "import sys,zipfile\n"
                            "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                            "z.writestr('Dataset.sqlite','new')\n"
                            "i=zipfile.ZipInfo(sys.argv[2])\n"
                            "if sys.argv[3]=='1':\n"
                            "  i.create_system=3; i.external_attr=0o120777<<16\n"
                            "z.writestr(i, sys.argv[4])\n",
                            archive, QString(aEntry).replace('\\', '|'), aSymlink ? "1" : "0",
                            aSymlink ? Outside : QStringLiteral("hostile")});
        // zipfile writes "\\" as "/": the name's backslashes go in afterwards.
        if (aEntry.contains('\\')) {
            QByteArray bytes = QvTest::ReadFile(archive);
            bytes.replace(QString(aEntry).replace('\\', '|').toUtf8(), aEntry.toUtf8());
            QvTest::WriteFile(archive, bytes);
        }
        return archive;
    }

    void ExpectRefused(const QString& aArchive, const QString& aNamed)
    {
        const QMap<QString, QByteArray> before = FolderFiles(QvTest::TempPath("Books"));
        TQvArchive archive(aArchive);
        TQvDatasetRestoreRequest request;
        request.Archive = &archive;
        request.Target = Folder;
        try {
            RestoreDataset(request);
            ADD_FAILURE() << "restored";
        } catch (const EQvDatasetRestoreException& e) {
            // The reader may show a name's backslashes as the separators they were meant as.
            EXPECT_TRUE(e.Message().contains(aNamed) ||
                        e.Message().contains(QString(aNamed).replace('\\', '/')))
                << e.Message().toStdString();
        }
        EXPECT_EQ(FolderFiles(QvTest::TempPath("Books")), before);
        EXPECT_FALSE(QFileInfo::exists(Outside));
        EXPECT_EQ(QDir(QvTest::TempPath("Books"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"Farm"}));
    }

    QString Folder;
    QString Outside;
};

TEST_F(BackupArchiveHostile, EntriesThatWouldLeaveTheFolderAreRefused)
{
    const QString outside = QvTest::TempPath("Books/outside.txt");
    for (const QString& name :
         {outside, QStringLiteral("../outside.txt"), QStringLiteral("Layouts/../../outside.txt"),
          QStringLiteral("..\\outside.txt"), QStringLiteral("\\outside.txt"),
          QStringLiteral("C:\\outside.txt"), QStringLiteral("C:outside.txt")}) {
        SCOPED_TRACE(name.toStdString());
        ExpectRefused(Zip(name), name);
    }
    SCOPED_TRACE("symlink");
    ExpectRefused(Zip("Link.txt", true), "Link.txt");
}

TEST_F(BackupArchiveHostile, AHardLinkIsRefused)
{
    // ZIP has no hard links; an archive of a kind that has them is no backup.
    const QString source = QvTest::TempPath("Tar");
    WriteFiles(source, {{"Dataset.sqlite", "new"}});
    ASSERT_EQ(::link(QFile::encodeName(source + "/Dataset.sqlite").constData(),
                     QFile::encodeName(source + "/Hard.txt").constData()),
              0);
    const QString archive = QvTest::TempPath("Hard.QVBAK");
    RunTool("tar", {"-cf", archive, "-C", source, "Dataset.sqlite", "Hard.txt"});
    ExpectRefused(archive, "Cannot open the backup");
}

} // namespace
