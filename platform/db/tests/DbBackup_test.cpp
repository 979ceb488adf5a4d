#include "DbTestSupport.h"
#include "platform/db/DbBackup.h"
#include "platform/os/KnownFolders.h"
#include "testing/QvDatasetContents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DbBackupTest : public DbPeopleTest
{
protected:
    void SetUp() override
    {
        DbPeopleTest::SetUp();
        if (IsSkipped())
            return;
        TDbTable people(FDb.get());
        people.SetTableName(QStringLiteral("People"));
        people.Open();
        for (int i = 0; i < 5; ++i)
            AddPerson(people, QStringLiteral("P%1").arg(i), i % 2, i);
        FCopy = QvTest::TempPath(Remote() ? "copy/Dataset.dump" : "copy/Dataset.sqlite");
    }

    // Rows changed, a table and its counter added: what the copy is to undo.
    void Change()
    {
        const QString people = FDb->QuoteName(QStringLiteral("People"));
        FDb->Execute(QStringLiteral("DELETE FROM %1 WHERE %2 > 2")
                         .arg(people, FDb->QuoteName(QStringLiteral("Rank"))));
        TDbTableDef added = PeopleDef();
        added.TableName = QStringLiteral("Added");
        FDb->CreateTable(added);
        TDbTable table(FDb.get());
        table.SetTableName(QStringLiteral("Added"));
        table.Open();
        AddPerson(table, QStringLiteral("New"), 1, 1);
    }

    QString FCopy;
};

TEST_P(DbBackupTest, ACopyThatFailsPartWayLeavesTheDatasetWholeAndTheGoodCopyThenGoesBack)
{
    const QStringList before = DatasetContents(*FDb);
    FDb->BackupTo(FCopy);
    Change();
    const QStringList changed = DatasetContents(*FDb);

    // Cut short as a full disk or a killed copy leaves it.
    const QByteArray whole = QvTest::ReadFile(FCopy);
    const QString cut = QvTest::TempPath(Remote() ? "cut/Dataset.dump" : "cut/Dataset.sqlite");
    QvTest::WriteFile(cut, whole.left(whole.size() * 2 / 3));
    EXPECT_THROW(FDb->RestoreFrom(cut), EDbError);
    EXPECT_EQ(DatasetContents(*FDb), changed);
    EXPECT_EQ(DatasetIntegrity(*FDb), "ok");

    FDb->RestoreFrom(FCopy);
    EXPECT_EQ(DatasetContents(*FDb), before);
    EXPECT_EQ(DatasetIntegrity(*FDb), "ok");
    // Another connection sees the dataset put back.
    EXPECT_EQ(DatasetContents(*Connect()), before);
}

TEST_P(DbBackupTest, NeitherACopyNorARestoreRunsInsideATransaction)
{
    FDb->BackupTo(FCopy);
    TDbTransaction transaction(*FDb);
    EXPECT_THROW(FDb->BackupTo(FCopy + "2"), EDbError);
    EXPECT_THROW(FDb->RestoreFrom(FCopy), EDbError);
}

// Another user's lock on a table that the load drops: the load gives up within the database's
// time-out with the reason, and the rows stay.
TEST_P(DbBackupTest, ALoadThatAnotherUsersLockHoldsUpFailsWithTheReason)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset's copy is put back by the engine, not by tools";
    FDb->BackupTo(FCopy);
    Change();
    const QStringList changed = DatasetContents(*FDb);
    const std::unique_ptr<TDbDatabase> other = Connect();
    other->Execute(QStringLiteral("BEGIN"));
    other->Execute(QStringLiteral("LOCK TABLE %1 IN ACCESS SHARE MODE")
                       .arg(other->QuoteName(QStringLiteral("People"))));
    // While the tool waits, its password file has gone: it was removed once the tool read it.
    bool passwordGone = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&passwordGone] {
        for (const QString& work : QDir(QvOs::TempDir()).entryList({"qv-work-tools-*"}, QDir::Dirs))
            passwordGone = !QFileInfo::exists(QvOs::TempDir() + "/" + work + "/pass");
    });
    look.start(5);
    QElapsedTimer took;
    took.start();
    try {
        FDb->RestoreFrom(FCopy);
        ADD_FAILURE() << "loaded";
    } catch (const EDbError& e) {
        EXPECT_TRUE(e.Message().startsWith("Another user is working in the dataset: psql could "
                                           "not lock it within 1 seconds"))
            << e.Message().toStdString();
    }
    EXPECT_LT(took.elapsed(), 20000);
    EXPECT_TRUE(passwordGone);
    EXPECT_EQ(QDir(QvOs::TempDir()).entryList({"qv-work-*"}, QDir::Dirs), QStringList());
    other->Execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(DatasetContents(*FDb), changed);
}

// The window of a program that loads on its main thread keeps painting meanwhile.
TEST_P(DbBackupTest, TheMainThreadsTimersRunWhileTheToolsDo)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset's copy is put back by the engine, not by tools";
    FDb->BackupTo(FCopy);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    FDb->RestoreFrom(FCopy);
    EXPECT_GT(ticks, 0);
}

// A dump's statements are checked without running any: a routine of the dump's own that runs a
// program on the server's host is refused.
TEST_P(DbBackupTest, ADumpHoldingWhatTheProgramNeverMakesIsRefusedUnrun)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset's copy is a database file";
    const QString marker = QStringLiteral("/tmp/qv-db-test-owned-%1").arg(getpid());
    FDb->Execute(QStringLiteral("CREATE FUNCTION owned() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                "BEGIN COPY (SELECT 1) TO PROGRAM 'touch %1'; RETURN NEW; END $$")
                     .arg(marker));
    FDb->Execute(QStringLiteral("CREATE TRIGGER owned BEFORE INSERT ON %1 FOR EACH ROW EXECUTE "
                                "FUNCTION owned()")
                     .arg(FDb->QuoteName(QStringLiteral("People"))));
    FDb->BackupTo(FCopy);
    FDb->Execute(
        QStringLiteral("DROP TRIGGER owned ON %1").arg(FDb->QuoteName(QStringLiteral("People"))));
    FDb->Execute(QStringLiteral("DROP FUNCTION owned()"));
    const QStringList before = DatasetContents(*FDb);
    try {
        CheckServerDump(*FDb, FCopy);
        ADD_FAILURE() << "passed";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), DbErrorCode::Damaged);
        EXPECT_TRUE(e.Message().contains("never makes")) << e.Message().toStdString();
    }
    EXPECT_EQ(DatasetContents(*FDb), before);
    EXPECT_FALSE(QFileInfo::exists(marker));
    // The program's own dump passes.
    FDb->BackupTo(FCopy);
    CheckServerDump(*FDb, FCopy);
}

QV_ON_EACH_ENGINE(DbBackupTest);

class DbBackupKillTest : public DbBackupTest
{};

// A restore in a process of its own, killed while its pages are still going in.
TEST_P(DbBackupKillTest, ARestoreKilledPartWayLeavesTheDatasetWhole)
{
    FDb->Execute(QStringLiteral("CREATE TABLE Bulk (b BLOB)"));
    FDb->Execute(
        QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                       "WHERE i < 60000) INSERT INTO Bulk SELECT randomblob(1000) FROM c"));
    const QStringList before = DatasetContents(*FDb);
    FDb->BackupTo(FCopy);
    FDb->Execute(QStringLiteral("DROP TABLE Bulk"));
    Change();
    FDb->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QStringList changed = DatasetContents(*FDb);
    const QString wal = QDir(QvTest::TempDir()).filePath(DatasetFileName + "-wal");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            Connect(5000)->RestoreFrom(FCopy);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    // Killed once part of the pages have gone into the write-ahead log, uncommitted.
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(wal).size() < qint64(8) * 1024 * 1024 && waited.elapsed() < 20000)
        QThread::usleep(200);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore ended before it was killed";

    EXPECT_EQ(DatasetIntegrity(*FDb), "ok");
    EXPECT_EQ(DatasetContents(*FDb), changed);
    FDb->RestoreFrom(FCopy);
    EXPECT_EQ(DatasetContents(*FDb), before);
    EXPECT_EQ(DatasetIntegrity(*FDb), "ok");
}

INSTANTIATE_TEST_SUITE_P(Embedded, DbBackupKillTest, ::testing::Values(TDbServerMode::smEmbedded),
                         ::QvTest::EngineName);

} // namespace
