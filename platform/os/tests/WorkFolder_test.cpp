/*
 * Checks which folders RemoveAbandonedWorkFolders deletes, by its returned count and by what is
 * left on disk. A helper process holds a real folder and reports its path through standard output,
 * so a test can kill the owner without the owner's cleanup running. Other cases make folders by
 * hand, with process ids in their names. The counts are exact, so each case needs a temporary
 * folder without leftovers from another test.
 */
#include "platform/os/WorkFolder.h"

#include "platform/os/KnownFolders.h"
#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <memory>

namespace {

// A process of its own that holds a work folder until it is killed.
class THolder
{
public:
    THolder()
    {
        FProcess.start(QStringLiteral(QV_WORK_FOLDER_HOLDER), {QStringLiteral("build")});
        // The helper prints only once its folder exists. If it fails or stays silent for 30
        // seconds, FPath stays empty and the tests' isDir() assertions fail.
        if (FProcess.waitForReadyRead(30000))
            FPath = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }
    ~THolder() { Kill(); }

    void Kill()
    {
        // The destructor calls Kill() again after an explicit call. processId() is then 0, and
        // kill(0, SIGKILL) would hit the test's own process group.
        if (FProcess.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(FProcess.processId()), SIGKILL);
        // Waiting also reaps the child; until then its process id still exists as a zombie.
        FProcess.waitForFinished(30000);
    }

    const QString& Path() const { return FPath; }

private:
    QProcess FProcess;
    QString FPath;
};

QString MakeFolder(const QString& name)
{
    QString path = QDir(QvOs::TempDir()).filePath(name);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

TEST(WorkFolder, TheFolderOfAKilledProcessGoesAtTheNextStartALiveOnesStays)
{
    THolder killed;
    THolder live;
    ASSERT_TRUE(QFileInfo(killed.Path()).isDir()) << killed.Path().toStdString();
    ASSERT_TRUE(QFileInfo(live.Path()).isDir()) << live.Path().toStdString();
    // Content in the folder makes the removal cope with one that is not empty.
    QvTest::WriteFile(killed.Path() + "/Template.sqlite", QByteArray(4096, 'x'));
    killed.Kill();
    ASSERT_TRUE(QFileInfo(killed.Path()).isDir());

    EXPECT_EQ(QvOs::RemoveAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(killed.Path()));
    EXPECT_TRUE(QFileInfo(live.Path()).isDir());

    live.Kill();
    EXPECT_EQ(QvOs::RemoveAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(live.Path()));
}

TEST(WorkFolder, ThisProcesssOwnFolderStaysAndGoesWithItsOwner)
{
    QString path;
    {
        QvOs::TWorkFolder folder(QStringLiteral("build"));
        ASSERT_TRUE(folder.isValid());
        path = folder.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(
            QStringLiteral("qv-work-build-%1-").arg(QCoreApplication::applicationPid())));
        EXPECT_EQ(QvOs::RemoveAbandonedWorkFolders(), 0);
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(WorkFolder, OnlyWorkFoldersWhoseOwnerIsGoneAreRemoved)
{
    // An id above the system's largest, which no process can hold.
    const qint64 gone =
        QvTest::ReadFile(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed().toLongLong() + 1;
    // An unreadable pid_max gives 0 + 1 = 1 and stops here; 4194304 gives 4194305.
    ASSERT_GT(gone, 1);
    const qint64 own = QCoreApplication::applicationPid();

    // Killed before it took its lock: the process id alone tells.
    const QString unlockedGone = MakeFolder(QStringLiteral("qv-work-build-%1-aB3dE6").arg(gone));
    const QString unlockedOwn = MakeFolder(QStringLiteral("qv-work-build-%1-aB3dE6").arg(own));
    const QString otherName = MakeFolder(QStringLiteral("qv-template-%1-aB3dE6").arg(gone));
    const QString user = MakeFolder(QStringLiteral("qv-work-notes"));
    QvTest::WriteFile(
        QDir(QvOs::TempDir()).filePath(QStringLiteral("qv-work-x-%1-aB3dE6").arg(gone)),
        "a file, not a folder");

    EXPECT_EQ(QvOs::RemoveAbandonedWorkFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(unlockedGone));
    for (const QString& kept : {unlockedOwn, otherName, user})
        EXPECT_TRUE(QFileInfo(kept).isDir()) << kept.toStdString();
}

TEST(WorkFolder, NoTemporaryFolderMeansNothingToRemove)
{
    ASSERT_FALSE(QFileInfo::exists(QvOs::TempDir()));
    EXPECT_EQ(QvOs::RemoveAbandonedWorkFolders(), 0);
}

} // namespace
