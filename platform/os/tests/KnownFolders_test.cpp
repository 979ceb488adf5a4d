/*
 * Checks where the program's folders lie and which permissions they get when made. QV_HOME gathers
 * them all below one folder; without it they follow the XDG variables. As the environment belongs
 * to the whole process, each test that changes it saves the old value and sets it again. The last
 * two tests compare folders kept for the user alone with a common folder that others may read.
 */
#include "platform/os/KnownFolders.h"

#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // Taken while the variable points elsewhere and compared only after it is set back; a path
    // remembered from an earlier call would fail the first check, one remembered from this call
    // the second.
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
    // Set back before the checks, which need only the copies taken above and the XDG variables.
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

TEST(KnownFolders, EveryFolderTheProgramMakesIsTheUsersAloneWhateverTheUmask)
{
    const QByteArray saved = qgetenv("QV_HOME");
    // 022 is the usual mask and 0 takes nothing away, so a plain mkdir would leave 0777. 0277
    // takes even the owner's write bit: 0700 would become 0500, and an ordinary user could then
    // make nothing inside.
    for (const unsigned mask : {022u, 0u, 0277u}) {
        SCOPED_TRACE(mask);
        const QString home = QvTest::TempPath("umask" + QString::number(mask));
        qputenv("QV_HOME", home.toLocal8Bit());
        const QvTest::TUmask umask(mask);
        for (const QString& root : {QvOs::RoamingAppDataDir(), QvOs::LocalAppDataDir(),
                                    QvOs::ConfigDir(), QvOs::TempDir()}) {
            const QString made = root + "/Mor-Vane/Ostrel/11";
            ASSERT_TRUE(QvOs::MakePrivatePath(made)) << made.toStdString();
            // Climbs from the deepest folder to the root, four levels in all, and stops before the
            // home folder. Checking only the last level would miss a parent made with wider
            // permissions.
            for (QString folder = made; folder != home; folder = QFileInfo(folder).absolutePath())
                EXPECT_EQ(QvTest::FileMode(folder), 0700u) << folder.toStdString();
        }
        // A folder the user made is theirs to keep as they like.
        const QString own = QvOs::LocalAppDataDir() + "/Own";
        // The parent exists by now, made in the loop above. The mode is set explicitly afterwards
        // because mkdir is subject to the mask.
        ASSERT_TRUE(QDir().mkdir(own));
        ASSERT_TRUE(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadGroup |
                                                   QFile::ExeGroup));
        ASSERT_TRUE(QvOs::MakePrivatePath(own + "/Books"));
        // MakePrivatePath may set the mode of what it makes, but must leave a folder it finds at
        // 0750.
        EXPECT_EQ(QvTest::FileMode(own), 0750u);
        EXPECT_EQ(QvTest::FileMode(own + "/Books"), 0700u);
    }
    qputenv("QV_HOME", saved);
}

TEST(KnownFolders, ASharedCommonFolderKeepsTheUsualPermissions)
{
    const QByteArray home = qgetenv("QV_HOME");
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const QString shared = QvTest::TempPath("share");
    ASSERT_TRUE(QDir().mkpath(shared));
    // With QV_HOME set, the common folder would lie below it and XDG_DATA_DIRS would have no say.
    qunsetenv("QV_HOME");
    qputenv("XDG_DATA_DIRS", shared.toLocal8Bit());
    const QvTest::TUmask umask(022);
    const QString common = QvOs::CommonAppDataDir();
    const bool made = QvOs::MakePrivatePath(common + "/Mor-Vane/Ostrel");
    // Both are set again before the assertion, which leaves the test at once when it fails.
    qputenv("QV_HOME", home);
    qputenv("XDG_DATA_DIRS", dataDirs);
    EXPECT_EQ(common, QDir::cleanPath(shared));
    ASSERT_TRUE(made);
    // 0777 less the mask 022 gives 0755, so other users can read what is shared.
    EXPECT_EQ(QvTest::FileMode(common + "/Mor-Vane"), 0755u);
    EXPECT_EQ(QvTest::FileMode(common + "/Mor-Vane/Ostrel"), 0755u);
}

} // namespace
