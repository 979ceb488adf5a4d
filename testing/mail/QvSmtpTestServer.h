#pragma once

// The local SMTP servers of the mail tests (qv_smtp_test_server.py), started once for a test
// program on 127.0.0.1 and stopped when the program ends. Their certificates come from the web
// test server's authority maker.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace QvTest {

class TSmtpTestServer
{
public:
    // Starts the servers on first use; fails the test when they cannot start.
    static TSmtpTestServer& Instance();

    bool Started() const { return !FPorts.isEmpty(); }
    int Port(const QString& aListener) const;
    QString AuthorityFile() const { return FPorts.value(QStringLiteral("ca")).toString(); }
    // The mail layer checks servers against the test authority: the machine-wide setting in
    // the current test's QV_HOME.
    void TrustAuthority() const;
    // Forgets the messages and logins received so far.
    void Clear() const;
    // The messages received since the last Clear, oldest first, as Python's email package read
    // them.
    QJsonArray Messages() const;
    // "listener mechanism user" per AUTH attempt since the last Clear.
    QStringList AuthAttempts() const;

private:
    TSmtpTestServer();
    QJsonObject FPorts;
};

} // namespace QvTest
