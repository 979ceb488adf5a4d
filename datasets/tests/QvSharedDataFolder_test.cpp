#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Database.AliasDetails.h"
#include "datasets/Qv.Database.AliasList.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Dataset.Validators.h"
#include "datasets/Qv.Globals.h"
#include "datasets/tests/DataSelectTestSupport.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {

class SharedDataFolderTest : public DatasetLocationTest
{};
INSTANTIATE_TEST_SUITE_P(Embedded, SharedDataFolderTest,
                         ::testing::Values(TDbServerMode::smEmbedded), ::QvTest::EngineName);

QString ReadLine(QProcess& process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(30000))
            return QStringLiteral("(no answer: %1)")
                .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// Program B looks at the data folder while program A has its books open and goes on writing: the
// selection window lists the folders and reads the chosen one's details, the dataset check and
// the wizard's folder page test the folder, the session tests it before opening. A keeps its lock
// and its write-ahead log through all that, and what A committed survives A being killed.
TEST_P(SharedDataFolderTest, AnotherProgramLookingAtTheFolderLeavesTheWriterItsLogAndLock)
{
    const QString alias = AddDataset("Farm", "11.8.0.0", "Glenrock Pastoral");
    const QString folder = QDir(Location()).filePath(alias);
    const QString file = QDir(folder).filePath(DatasetFileName);
    {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.Open();
        db.Execute(R"(CREATE TABLE "Ledger" ("N" INTEGER NOT NULL))");
    }

    QProcess writer;
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    writer.start(QV_DATASET_WRITER, {folder});
    ASSERT_TRUE(writer.waitForStarted());
    auto kill = qScopeGuard([&] {
        writer.kill();
        writer.waitForFinished();
    });
    ASSERT_EQ(ReadLine(writer), "ready");

    {
        auto details = std::make_shared<TQvAliasDetails>(
            std::make_shared<TQvDatasetValidator>(ParseDataVersion("11.8.2.0")),
            std::make_shared<TQvAliasNameValidator>());
        TQvAlistListProviderEmbedded list(std::make_shared<TTestDatabaseConnection>(),
                                          std::make_shared<TQvDatasetCheckEmbedded>());
        list.Load(Location(), true, 0);
        EXPECT_TRUE(list.AliasIsOwned(alias));
        TQvAliasDetailsProviderEmbedded provider(std::make_shared<TTestDatabaseConnection>(),
                                                 details, ParseDataVersion("11.8.2.0"));
        provider.Load(Location(), alias, 0);
        EXPECT_EQ(provider.GetAliasDetails()->GetCompanyName(), "Glenrock Pastoral");
        QString location;
        QString name;
        EXPECT_TRUE(TQvDatasetCheckEmbedded().IsQuorvelDataset(folder, location, name));
        EXPECT_TRUE(TQvDatasetCheckEmbedded::FolderHoldsDataset(folder));
        EXPECT_TRUE(IsDatasetFolder(folder));
    }

    writer.write("commit\n");
    ASSERT_EQ(ReadLine(writer), "20");

    const QString pid = QString::number(writer.processId());
    QProcess lslocks;
    lslocks.start("lslocks", {"-p", pid, "-r", "-n", "-o", "TYPE,MODE,PATH"});
    ASSERT_TRUE(lslocks.waitForFinished()) << "lslocks (util-linux) is needed";
    const QString locks = QString::fromLocal8Bit(lslocks.readAllStandardOutput());
    EXPECT_TRUE(locks.contains(QStringLiteral("POSIX READ %1\n").arg(file))) << locks.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file + "-wal"));
    EXPECT_TRUE(QFileInfo::exists(file + "-shm"));
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        EXPECT_FALSE(fd.symLinkTarget().endsWith(" (deleted)")) << fd.symLinkTarget().toStdString();

    kill.dismiss();
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());
    TDbDatabase db;
    db.SetAliasPath(folder);
    db.Open();
    QSqlQuery rows = db.Execute(R"(SELECT count(*), sum("N") FROM "Ledger")");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 20);
    EXPECT_EQ(rows.value(1).toInt(), 210);
    QSqlQuery check = db.Execute("PRAGMA integrity_check");
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toString(), "ok");
}

// The selection window lists a folder with a damaged dataset as a dataset, so that opening it
// says it is damaged, never as an empty folder for new books; looking changes none of its bytes.
TEST_P(SharedDataFolderTest, ADamagedDatasetIsListedAsADatasetAndLeftAsItIs)
{
    const QString alias = AddDataset("Farm", "11.8.0.0", "Glenrock Pastoral");
    const QString folder = QDir(Location()).filePath(alias);
    const QString file = QDir(folder).filePath(DatasetFileName);
    const QByteArray whole = QvTest::ReadFile(file);
    for (const QvTest::TDamagedFile& damaged : QvTest::DamagedDatabaseFiles(whole)) {
        SCOPED_TRACE(damaged.Name);
        QvTest::WriteFile(file, damaged.Bytes);
        TQvAlistListProviderEmbedded list(std::make_shared<TTestDatabaseConnection>(),
                                          std::make_shared<TQvDatasetCheckEmbedded>());
        list.Load(Location(), true, 0);
        EXPECT_EQ(list.Aliases(), QStringList{alias});
        EXPECT_TRUE(list.AliasIsOwned(alias));
        EXPECT_TRUE(TQvDatasetCheckEmbedded::FolderHoldsDataset(folder));
        EXPECT_TRUE(IsDatasetFolder(folder));
        EXPECT_EQ(QvTest::ReadFile(file), damaged.Bytes);
    }
}

} // namespace
