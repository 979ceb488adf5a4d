/*
 * Runs the log module's registration through the global container and judges it by the files that
 * appear in a temporary folder. Each test fixes the session environment before it loads the
 * registration, builds the container and points the static front door at it. Container and
 * resolver are process-wide, so a completed run clears both and leaves nothing for the next test
 * to inherit.
 */
#include "core/log/Qv.Log.DIReg.h"

#include "core/base/MvWin32.h"
#include "core/log/Qv.Log.Writer.TextFile.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The session's kind comes from the environment; each test states the one it runs in.
struct TSessionEnvironment
{
    // An empty value means a local session. All three variables are cleared first, so a test run
    // started over a remote connection does not change the result.
    explicit TSessionEnvironment(const QByteArray& sshConnection)
    {
        for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"})
            qunsetenv(name);
        if (!sshConnection.isEmpty())
            qputenv("SSH_CONNECTION", sshConnection);
    }
    ~TSessionEnvironment() { qunsetenv("SSH_CONNECTION"); }
};

QStringList LogFilesAfterOneLine(const QString& logsDir)
{
    ResetGlobalContainer();
    // With a null reader the options keep their defaults, which is why both callers expect a name
    // ending in QvSystem.log.
    TLogModRegistration(nullptr, logsDir).Load(GlobalContainer());
    GlobalContainer().Build();
    TLogModRegistration::UseGlobalContainer();
    TQvSystemLog::WriteLog("line", plError);
    // The resolver goes before the container is reset, so the front door is never left pointing at
    // a container that has been emptied.
    TQvSystemLog::SetWriterResolver(nullptr);
    ResetGlobalContainer();
    return QDir(logsDir).entryList(QDir::Files);
}

} // namespace

TEST(LogModRegistration, RemoteSessionsWriteFilesOfTheirOwnUser)
{
    QString user;
    ASSERT_TRUE(GetNetworkUserName(user));
    {
        TSessionEnvironment local{QByteArray()};
        const QStringList files = LogFilesAfterOneLine(QvTest::TempDir() + "/local");
        ASSERT_EQ(1, files.size());
        EXPECT_TRUE(QRegularExpression("^\\d{8}_QvSystem\\.log$").match(files[0]).hasMatch())
            << files[0].toStdString();
    }
    TSessionEnvironment remote("192.0.2.7 50022 192.0.2.1 22");
    const QStringList files = LogFilesAfterOneLine(QvTest::TempDir() + "/remote");
    ASSERT_EQ(1, files.size());
    // Skipping the eight date digits keeps the check independent of the day:
    // 20261216_jsmith_QvSystem.log would leave _jsmith_QvSystem.log.
    EXPECT_EQ(files[0].mid(8), "_" + user + "_QvSystem.log");
}

TEST(LogModRegistration, OneWriterWithOptionsReadWhenFirstResolved)
{
    TSessionEnvironment local{QByteArray()};
    int reads = 0;
    const TQvLogOptionReader read = [&](const QString&, const QString& name,
                                        const QString& fallback) {
        ++reads;
        return name == "TextLogFilename" ? QStringLiteral("Export.log") : fallback;
    };
    const QString logsDir = QvTest::TempDir() + "/common/Logs";
    ResetGlobalContainer();
    TLogModRegistration(read, logsDir).Load(GlobalContainer());
    GlobalContainer().Build();
    EXPECT_EQ(0, reads) << "nothing is read before the writer is needed";

    TLogModRegistration::UseGlobalContainer();
    TQvSystemLog::WriteLog("first", plInfo);
    const int readsForTheWriter = reads;
    // One read each for the level, the timestamp switch and the file name.
    EXPECT_EQ(3, readsForTheWriter);
    TQvSystemLog::WriteLog("%s", {"second"}, plWarn);
    // The reader returns the fallback level, plInfo, so a debug line must not reach the file.
    TQvSystemLog::WriteLog("dropped", plDebug);
    EXPECT_EQ(readsForTheWriter, reads) << "the writer keeps its options";
    EXPECT_EQ(GlobalContainer().Resolve<IQvSystemLogWriter>(),
              GlobalContainer().Resolve<IQvSystemLogWriter>());

    const QStringList files = QDir(logsDir).entryList(QDir::Files);
    ASSERT_EQ(1, files.size());
    EXPECT_TRUE(QRegularExpression("^\\d{8}_Export\\.log$").match(files[0]).hasMatch())
        << files[0].toStdString();
    const QStringList lines =
        QString::fromUtf8(QvTest::ReadFile(logsDir + "/" + files[0])).split("\r\n");
    // Two lines that each end with CR LF split into three parts, the last one empty.
    ASSERT_EQ(3, lines.size());
    EXPECT_TRUE(lines[0].endsWith("][INFO] first")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("][WARN] second")) << lines[1].toStdString();

    TQvSystemLog::SetWriterResolver(nullptr);
    ResetGlobalContainer();
}
