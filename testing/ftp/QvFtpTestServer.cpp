/*
 * Starts the Python server as a child process and reads its ports, login, home folder and
 * certificate authority file from one line of JSON on its standard output. The first call of
 * Instance does this and blocks until the answer comes or a wait runs out. A failed start is
 * reported as a test failure and not tried again; the ports then stay 0.
 */
#include "testing/ftp/QvFtpTestServer.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iterator>

#include <gtest/gtest.h>

namespace QvTest {

namespace {

// A name's position here is its index into FPorts, whose size in the header has to grow with this
// list.
const char* const Listeners[] = {"ftps", "plain", "badcert", "short", "fake234", "stall"};
constexpr int ListenerCount = int(std::size(Listeners));

struct TServerProcess
{
    QTemporaryDir Folder;
    QProcess Process;
    // Runs before the members are destroyed, so the folder is not removed under a server that is
    // still stopping, unless that takes over five seconds.
    ~TServerProcess()
    {
        Process.kill();
        Process.waitForFinished(5000);
    }
};

// The system's interpreter carries the packages the server needs; a user's own interpreter
// earlier on the path may not.
QString Interpreter()
{
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

} // namespace

TFtpTestServer& TFtpTestServer::Instance()
{
    static TFtpTestServer server;
    return server;
}

TFtpTestServer::TFtpTestServer()
{
    static TServerProcess process;
    process.Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.Process.start(Interpreter(),
                          {QStringLiteral(QV_FTP_TEST_SERVER), process.Folder.path()});
    if (!process.Process.waitForStarted(10000) || !process.Process.waitForReadyRead(30000)) {
        ADD_FAILURE() << "The FTP test server did not start";
        return;
    }
    // The answer may arrive in pieces, and readLine on part of a line would give JSON that does
    // not parse.
    while (!process.Process.canReadLine() && process.Process.waitForReadyRead(5000)) {
    }
    const QJsonObject answer = QJsonDocument::fromJson(process.Process.readLine()).object();
    const QJsonObject ports = answer.value(QStringLiteral("ports")).toObject();
    for (int i = 0; i < ListenerCount; ++i)
        FPorts[i] = ports.value(QLatin1String(Listeners[i])).toInt();
    FAuthority = answer.value(QStringLiteral("ca")).toString();
    FHome = answer.value(QStringLiteral("home")).toString();
    FUser = answer.value(QStringLiteral("user")).toString();
    FPassword = answer.value(QStringLiteral("password")).toString();
    // An answer that does not parse gives an empty object and so 0 for every port; the first one
    // is tested for them all.
    if (FPorts[0] == 0)
        ADD_FAILURE() << "The FTP test server gave no ports";
}

int TFtpTestServer::Port(const QString& aListener) const
{
    for (int i = 0; i < ListenerCount; ++i)
        if (aListener == QLatin1String(Listeners[i]))
            return FPorts[i];
    return 0;
}

void TFtpTestServer::TrustAuthority() const
{
    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    // A failed assertion leaves only this function; the calling test goes on unless it checks for
    // the failure.
    ASSERT_TRUE(machine.WriteString(GetProductRegistryKey() + QStringLiteral("\\WebApi"),
                                    QStringLiteral("CAFile"), FAuthority));
}

void TFtpTestServer::ClearHome() const
{
    QDir home(FHome);
    for (const QFileInfo& entry :
         home.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace QvTest
