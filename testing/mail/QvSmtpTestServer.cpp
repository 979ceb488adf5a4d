#include "testing/mail/QvSmtpTestServer.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace QvTest {

namespace {

struct TServerProcess
{
    QTemporaryDir Folder;
    QProcess Process;
    ~TServerProcess()
    {
        Process.kill();
        Process.waitForFinished(5000);
    }
};

} // namespace

TSmtpTestServer& TSmtpTestServer::Instance()
{
    static TSmtpTestServer server;
    return server;
}

TSmtpTestServer::TSmtpTestServer()
{
    static TServerProcess process;
    // The Debian interpreter: python3-aiosmtpd is installed for it.
    process.Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.Process.start(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(QV_SMTP_TEST_SERVER),
                           QStringLiteral(QV_WEB_TEST_SERVER_DIR), process.Folder.path()});
    if (!process.Process.waitForStarted(10000) || !process.Process.waitForReadyRead(30000)) {
        ADD_FAILURE() << "The SMTP test server did not start";
        return;
    }
    while (!process.Process.canReadLine() && process.Process.waitForReadyRead(5000)) {
    }
    FPorts = QJsonDocument::fromJson(process.Process.readLine()).object();
    if (FPorts.isEmpty())
        ADD_FAILURE() << "The SMTP test server gave no ports";
}

int TSmtpTestServer::Port(const QString& aListener) const
{
    return FPorts.value(aListener).toInt();
}

void TSmtpTestServer::TrustAuthority() const
{
    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    ASSERT_TRUE(machine.WriteString(GetProductRegistryKey() + QStringLiteral("\\WebApi"),
                                    QStringLiteral("CAFile"), AuthorityFile()));
}

void TSmtpTestServer::Clear() const
{
    QDir spool(FPorts.value(QStringLiteral("spool")).toString());
    for (const QString& name : spool.entryList(QDir::Files))
        spool.remove(name);
    QFile::remove(FPorts.value(QStringLiteral("authlog")).toString());
}

QJsonArray TSmtpTestServer::Messages() const
{
    QJsonArray messages;
    QDir spool(FPorts.value(QStringLiteral("spool")).toString());
    for (const QString& name :
         spool.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(spool.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            messages.append(QJsonDocument::fromJson(file.readAll()).object());
    }
    return messages;
}

QStringList TSmtpTestServer::AuthAttempts() const
{
    QFile file(FPorts.value(QStringLiteral("authlog")).toString());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace QvTest
