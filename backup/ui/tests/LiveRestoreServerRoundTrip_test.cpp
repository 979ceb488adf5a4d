/*
 * Backs up a dataset on a PostgreSQL test server together with its data folder, alters both,
 * restores the archive and compares the outcome with a snapshot of rows and files. The fixture
 * owns the database and two routes into it: Db, the test's own connection, and Factory, through
 * which the backup and restore services reach Connections and get one connection per worker
 * thread. BackUp passes its archive path to RestoreFrom, and DatasetContents, read through Db,
 * judges the result. The second test makes the restore fail at two different points and expects
 * the altered state to survive. Worker connections have to be closed before the database goes.
 */
#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.FilenameGenerator.h"
#include "backup/Qv.Backup.FlexCompress.h"
#include "backup/Qv.Backup.LiveBackupController.h"
#include "backup/Qv.Backup.LiveRestoreController.h"
#include "backup/Qv.Backup.RestorePoint.h"

#include "BackupControllerFakes.h"
#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "testing/QvDatasetContents.h"
#include "testing/QvEngineTest.h"

#include <QDir>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>

#include <gtest/gtest.h>

namespace {

// The test's server database, one connection per calling thread, as the program's per-thread
// provider hands them out: the controllers' workers each get their own. A connection belongs to
// the thread that opened it, so each is closed as its thread ends.
class TPerThreadServerDatabases
{
public:
    // Nothing is opened here; aMake runs later, on whichever thread first asks for a database, so
    // it must be callable from several threads.
    explicit TPerThreadServerDatabases(std::function<std::unique_ptr<TMvDataBase>()> aMake)
        : fMake(std::move(aMake))
    {}
    // The pool's threads have to end while fDatabases still exists, because QThreadStorage does
    // not delete other threads' data when it is itself destroyed.
    ~TPerThreadServerDatabases() { CloseAll(); }
    // Opens a connection on a thread's first call and returns the same one on later calls from
    // that thread. The caller must not delete it.
    TMvDataBase* Database()
    {
        if (!fDatabases.hasLocalData()) {
            std::unique_ptr<TMvDataBase> db = fMake();
            db->Open();
            // The storage takes ownership and deletes the connection when its thread ends.
            // Releasing only after Open means a failed Open still frees the object through the
            // unique_ptr.
            fDatabases.setLocalData(db.release());
            // Only the shared list needs the lock, since the storage is already separate for each
            // thread.
            QMutexLocker locker(&fLock);
            fThreads << QThread::currentThread();
        }
        return fDatabases.localData();
    }
    // Returns a copy taken under the lock. The pointers serve for comparison only, as a pool
    // thread may have ended since it was listed.
    QList<QThread*> Threads()
    {
        QMutexLocker locker(&fLock);
        return fThreads;
    }
    // Ends the pool's threads, and with them their connections, before the test's database is
    // dropped.
    static void CloseAll() { QThreadPool::globalInstance()->waitForDone(); }

private:
    std::function<std::unique_ptr<TMvDataBase>()> fMake;
    QThreadStorage<TMvDataBase*> fDatabases;
    QMutex fLock;
    QList<QThread*> fThreads;
};

// A dataset on the test server with its session's data folder, backed up and restored through
// the hosted-mode controllers and the real archive services.
class LiveRestoreServerRoundTrip : public ::testing::Test
{
protected:
    // Declared first and so destroyed last, after the members that hold connections to its
    // database.
    std::unique_ptr<QvTest::TPgTestDatabase> FPg;
    TFakeMessagesScope Messages;
    TFakeDialogs Dialogs;
    TFakeSession Session;
    QString Destination = QvTest::TempPath("Backups");
    std::unique_ptr<TMvDataBase> Db;
    std::unique_ptr<TPerThreadServerDatabases> Connections;
    std::shared_ptr<TMainDatabaseFactory> Factory;
    std::shared_ptr<IBackupVerify> Verify = std::make_shared<TQvBackupVerifyFlexCompress>();

    void SetUp() override
    {
        QV_REQUIRE_PG(pg);
        FPg = std::move(pg);
        Session.Folder = QvTest::TempPath("Farms/Smith Farm");
        QDir().mkpath(Destination);
        QDir().mkpath(Session.Folder);
        // Create has to come before any worker asks for a connection, because the connections made
        // through Connections only open the database by name.
        Db = NewDatabase();
        Db->Create();
        Connections = std::make_unique<TPerThreadServerDatabases>([this] { return NewDatabase(); });
        Factory =
            std::make_shared<TMainDatabaseFactory>([this] { return Connections->Database(); });
        Db->Execute(QStringLiteral("CREATE TABLE \"Dataset\" (\"Name\" VARCHAR(40))"));
        // The serial key numbers the three rows below 1 to 3, so a row inserted later in a test
        // gets 4.
        Db->Execute(QStringLiteral("CREATE TABLE \"Accounts\" (\"ID\" SERIAL PRIMARY KEY, "
                                   "\"Name\" VARCHAR(40), \"Balance\" NUMERIC(12,2))"));
        Db->Execute(QStringLiteral("CREATE INDEX \"AccountsByName\" ON \"Accounts\" (\"Name\")"));
        for (const char* name : {"Bank", "Wool sales", "Lamb sales"})
            Db->Execute(QStringLiteral("INSERT INTO \"Accounts\" (\"Name\", \"Balance\") "
                                       "VALUES (?, 12.5)"),
                        {QString::fromUtf8(name)});
        QvTest::WriteFile(Session.Folder + "/Layouts/Grid.ini", "[Grid]");
        QvTest::WriteFile(Session.Folder + "/Images/Aerial/p.jpg", "photo");
    }
    void TearDown() override
    {
        // A hook may hold a reference to a test's local variable, so none may outlive the test,
        // even one that ended early on a fatal assertion.
        DatasetRestoreHooks() = {};
        // Waits for the workers and closes their connections. Factory calls through this pointer,
        // so it must not be used after this step.
        Connections.reset();
        Db.reset();
    }

    // Returns a new, unopened database object; the caller creates or opens it. It also runs on
    // worker threads and only reads FPg.
    std::unique_ptr<TMvDataBase> NewDatabase() const
    {
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(TDbServerMode::smRemote);
        session->SetServer(QvTest::ServerSettings(FPg->Server()));
        auto db = std::make_unique<TMvDataBase>(session);
        db->SetAliasName(FPg->Name());
        return db;
    }

    // Returns the path of the one archive found in Destination, or an empty string if there is
    // none. The checks inside do not stop the test, so callers assert on the result. A second call
    // in one test would break the count of one file.
    QString BackUp()
    {
        TQvLiveBackupController backup(std::make_shared<TQvBackupFlexCompress>(Factory), Verify,
                                       std::make_shared<TQvBackupFilenameGen>(),
                                       std::make_shared<TQvVersion>(11, 8, 0, 0), Dialogs.Dialogs(),
                                       Session.Access());
        Dialogs.Choice.Location = Destination;
        EXPECT_TRUE(backup.Execute({})) << Dialogs.Texts().join(" / ").toStdString();
        const QStringList made = QDir(Destination).entryList(QDir::Files);
        EXPECT_EQ(made.size(), 1) << Dialogs.Texts().join(" / ").toStdString();
        return made.isEmpty() ? QString() : Destination + "/" + made.first();
    }
    // Uses a real restore point unless the caller passes one that fails on purpose.
    // Choice.Location holds the archive's path here, whereas BackUp puts a folder in it.
    bool RestoreFrom(const QString& aArchive, std::shared_ptr<IBackupRestorePoint> aPoint = nullptr)
    {
        if (!aPoint)
            aPoint = std::make_shared<TQvBackupRestorePoint>(Factory);
        TQvLiveRestoreController restore(std::make_shared<TQvRestoreFlexCompress>(Factory), Verify,
                                         aPoint, Dialogs.Dialogs(), Session.Access());
        Dialogs.Choice.Location = aArchive;
        Messages.Messages->Answers = {0};
        return restore.Execute({});
    }
};

TEST_F(LiveRestoreServerRoundTrip, ABackupRestoredOnTheServerPutsBackEveryRowAndTheFolder)
{
    const QStringList before = DatasetContents(*Db);
    const QString archive = BackUp();
    ASSERT_FALSE(archive.isEmpty());

    Db->Execute(QStringLiteral("DELETE FROM \"Accounts\" WHERE \"Name\" = 'Bank'"));
    Db->Execute(QStringLiteral("INSERT INTO \"Accounts\" (\"Name\") VALUES ('Later')"));
    Db->Execute(QStringLiteral("CREATE TABLE \"Added\" (\"ID\" INTEGER)"));
    QvTest::WriteFile(Session.Folder + "/Layouts/Grid.ini", "[Changed]");
    // Shows that DatasetContents notices the changes; without this the comparison after the
    // restore could pass without proving anything.
    ASSERT_NE(DatasetContents(*Db), before);

    EXPECT_TRUE(RestoreFrom(archive)) << Dialogs.Texts().join(" / ").toStdString();
    EXPECT_TRUE(Dialogs.Has(bstFinished, 3));
    EXPECT_EQ(DatasetContents(*Db), before);
    EXPECT_EQ(QvTest::ReadFile(Session.Folder + "/Layouts/Grid.ini"), "[Grid]");
    EXPECT_EQ(QvTest::ReadFile(Session.Folder + "/Images/Aerial/p.jpg"), "photo");
    // The services asked for the database on the workers, each getting a connection of its own.
    const QList<QThread*> threads = Connections->Threads();
    // An empty list would let the next check pass for nothing. Db is made outside Connections, so
    // the test's thread appears in the list only if a service ran on it.
    EXPECT_FALSE(threads.isEmpty());
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

// A restore point whose copying back of the images fails, once the restored data is in.
class TImagesFailPoint : public TQvBackupRestorePoint
{
public:
    using TQvBackupRestorePoint::TQvBackupRestorePoint;
    // Only this step is replaced; making the restore point and reverting to it stay real, so the
    // revert under test is the genuine one.
    bool CopyRestorePointImagesToFolder(const QString&) override
    {
        throw EQvException(QStringLiteral("The images could not be copied"));
    }
};

TEST_F(LiveRestoreServerRoundTrip, ARestoreFailingAfterTheLoadRevertsToTheRowsBefore)
{
    const QString archive = BackUp();
    ASSERT_FALSE(archive.isEmpty());
    Db->Execute(QStringLiteral("DELETE FROM \"Accounts\" WHERE \"Name\" = 'Bank'"));
    Db->Execute(QStringLiteral("INSERT INTO \"Accounts\" (\"Name\") VALUES ('Later')"));
    Db->Execute(QStringLiteral("CREATE TABLE \"Added\" (\"ID\" INTEGER)"));
    Db->Execute(QStringLiteral("INSERT INTO \"Added\" VALUES (7)"));
    QvTest::WriteFile(Session.Folder + "/Layouts/Grid.ini", "[Changed]");
    // Taken after the changes: a failed restore must keep the altered rows and the Added table,
    // not return to the archive's content. Both cases share this snapshot, so the first must leave
    // the state intact for the second.
    const QStringList before = DatasetContents(*Db);

    struct TCase
    {
        const char* Fault;
        bool FailAfterLoad;
    };
    for (const TCase& c :
         {TCase{"the restore's last step", true}, TCase{"the images' copy back", false}}) {
        SCOPED_TRACE(c.Fault);
        // Messages and the restore point of the first case must not influence the second.
        Dialogs.Reports.clear();
        QDir(TQvBackupRestorePoint::RestorePointFolder(Session.Folder, 0)).removeRecursively();
        bool loaded = false;
        if (c.FailAfterLoad)
            DatasetRestoreHooks().AfterDataIn = [&loaded](const QString&) {
                loaded = true;
                throw EQvException(QStringLiteral("Lost the connection"));
            };
        std::shared_ptr<IBackupRestorePoint> point =
            c.FailAfterLoad ? std::make_shared<TQvBackupRestorePoint>(Factory)
                            : std::make_shared<TImagesFailPoint>(Factory);
        EXPECT_FALSE(RestoreFrom(archive, point));
        // The hook refers to loaded, which ends with this pass of the loop.
        DatasetRestoreHooks() = {};
        // Proves that the first case failed after the data was in and not earlier; the second sets
        // no hook, so loaded stays false.
        EXPECT_EQ(loaded, c.FailAfterLoad);
        // A restore that fails puts the books back itself; only a step after it reverts.
        EXPECT_EQ(Dialogs.Texts().contains("Error - reverting to restore point"), !c.FailAfterLoad)
            << Dialogs.Texts().join(" / ").toStdString();
        // The test's own connection reads the catalogue afresh.
        Db->Close();
        Db->Open();
        EXPECT_EQ(DatasetContents(*Db), before);
        EXPECT_EQ(QvTest::ReadFile(Session.Folder + "/Layouts/Grid.ini"), "[Changed]");
        EXPECT_FALSE(QFileInfo::exists(Session.Folder + "/" + ServerDumpEntry));
    }
}

} // namespace
