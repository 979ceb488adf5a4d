/*
 * Starts the Python servers the tests talk to and writes the setting that names the test
 * authority. A started process stays in a static list until the program ends, while the caller
 * gets only the JSON object from its first line of output. Failures are added to the running test.
 */
#include "testing/web/QvTestServerProcess.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>

namespace QvTest {

namespace {

struct TServerProcess
{
    // Declared before the process, the folder is removed after it, once the destructor has killed
    // the server and waited for it.
    QTemporaryDir Folder;
    QProcess Process;
    ~TServerProcess()
    {
        Process.kill();
        Process.waitForFinished(5000);
    }
};

} // namespace

QJsonObject StartTestServerScript(const QString& aName, const QString& aScript,
                                  const QStringList& aArguments)
{
    // Stopped when the test program ends.
    static std::list<TServerProcess> processes;
    // A list never moves its elements, which QProcess could not bear, so this reference stays good
    // as servers are added.
    TServerProcess& server = processes.emplace_back();
    server.Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The Debian interpreter: the servers' Python packages are installed for it.
    server.Process.start(QStringLiteral("/usr/bin/python3"),
                         QStringList{aScript} << aArguments << server.Folder.path());
    if (!server.Process.waitForStarted(10000) || !server.Process.waitForReadyRead(30000)) {
        ADD_FAILURE() << "The " << aName.toStdString() << " did not start";
        return {};
    }
    // The first output may be only part of the line, so reading waits for its end or for five
    // seconds of silence. A line cut short does not parse and is reported as giving no ports.
    while (!server.Process.canReadLine() && server.Process.waitForReadyRead(5000)) {
    }
    QJsonObject ports = QJsonDocument::fromJson(server.Process.readLine()).object();
    if (ports.isEmpty())
        ADD_FAILURE() << "The " << aName.toStdString() << " gave no ports";
    return ports;
}

void TrustTestAuthority(const QString& aAuthorityFile)
{
    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    ASSERT_TRUE(machine.WriteString(GetProductRegistryKey() + QStringLiteral("\\WebApi"),
                                    QStringLiteral("CAFile"), aAuthorityFile));
}

} // namespace QvTest
