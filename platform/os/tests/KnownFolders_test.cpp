#include "platform/os/KnownFolders.h"

#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>

namespace {

TEST(KnownFolders, EveryFolderLiesBelowQvHome)
{
    const QString home = QDir::cleanPath(qEnvironmentVariable("QV_HOME"));
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(QvOs::RoamingAppDataDir(), home + "/roaming");
    EXPECT_EQ(QvOs::LocalAppDataDir(), home + "/local");
    EXPECT_EQ(QvOs::CommonAppDataDir(), home + "/common");
    EXPECT_EQ(QvOs::DocumentsDir(), home + "/documents");
    EXPECT_EQ(QvOs::TempDir(), home + "/temp");
    EXPECT_EQ(QvOs::ConfigDir(), home + "/config");
}

TEST(KnownFolders, QvHomeIsReadOnEveryCall)
{
    const QByteArray saved = qgetenv("QV_HOME");
    const QString other = QvTest::TempPath("elsewhere");
    qputenv("QV_HOME", other.toLocal8Bit());
    const QString roaming = QvOs::RoamingAppDataDir();
    qputenv("QV_HOME", saved);
    EXPECT_EQ(roaming, QDir::cleanPath(other) + "/roaming");
    EXPECT_NE(QvOs::RoamingAppDataDir(), roaming);
}

TEST(KnownFolders, WithoutQvHomeTheFoldersFollowXdg)
{
    const QByteArray saved = qgetenv("QV_HOME");
    qunsetenv("QV_HOME");
    const QString roaming = QvOs::RoamingAppDataDir();
    const QString local = QvOs::LocalAppDataDir();
    const QString common = QvOs::CommonAppDataDir();
    const QString temp = QvOs::TempDir();
    qputenv("QV_HOME", saved);
    // The test main points the XDG folders into a folder of the run's own.
    EXPECT_EQ(roaming, QDir::cleanPath(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_EQ(local, QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_FALSE(common.isEmpty());
    EXPECT_NE(common, local);
    // Never the system's shared temporary folder.
    EXPECT_EQ(temp, QDir::cleanPath(qEnvironmentVariable("XDG_CACHE_HOME")) + "/qv-temp");
}

TEST(KnownFolders, ProgramFolderIsTheExecutablesFolder)
{
    EXPECT_EQ(QvOs::ProgramDir(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(QvOs::ProgramFilePath().startsWith(QvOs::ProgramDir() + "/"));
}

} // namespace
