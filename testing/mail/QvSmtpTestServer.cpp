/*
 * Starts the test mail servers through one script and keeps the JSON object that start-up gives
 * back, in which every accessor looks up its port or path by key. Messages and logins are read
 * from disk again on each call, so a result reflects what the servers have written by then.
 */
#include "testing/mail/QvSmtpTestServer.h"

#include "testing/web/QvTestServerProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace QvTest {

TSmtpTestServer& TSmtpTestServer::Instance()
{
    static TSmtpTestServer server;
    return server;
}

TSmtpTestServer::TSmtpTestServer()
    : FPorts(StartTestServerScript(QStringLiteral("SMTP test server"),
                                   QStringLiteral(QV_SMTP_TEST_SERVER),
                                   {QStringLiteral(QV_WEB_TEST_SERVER_DIR)}))
{}

int TSmtpTestServer::Port(const QString& aListener) const
{
    // A listener name that is not in the object gives 0.
    return FPorts.value(aListener).toInt();
}

void TSmtpTestServer::TrustAuthority() const
{
    TrustTestAuthority(AuthorityFile());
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
    // Messages come in the order of their file names; a file that cannot be opened is left out.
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
    // No log file means no attempts, which is also the state after Clear.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace QvTest
