#pragma once

// The stand-in for the maker's web API and identity server (qv_web_test_server.py), started once
// for a test program on 127.0.0.1 and stopped when the program ends. Its listeners: "http",
// "https" (a server certificate of the test authority), "expired", "wronghost", "selfsigned",
// "clientcert" (asks for a client certificate) and "silent" (accepts and never answers).

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace QvTest {

class TWebTestServer
{
public:
    // Starts the server on first use; fails the test when it cannot start.
    static TWebTestServer& Instance();

    int Port(const QString& aListener) const;
    // "scheme://127.0.0.1:port/path" of a listener ("http" is plain, the others are https).
    QString Url(const QString& aListener, const QString& aPath = QString()) const;
    QString AuthorityFile() const { return FAuthority; }
    // The web layer checks servers against the test authority, and lets plain HTTP reach the
    // loopback address: the machine-wide settings in the current test's QV_HOME.
    void TrustAuthority() const;
    // Sets the server's behaviour (see the script) and clears its request log.
    void Control(const QJsonObject& aState) const;
    // The requests the server received since the last Control.
    QJsonArray Requests() const;

private:
    TWebTestServer();
    QByteArray Exchange(const QByteArray& aRequest) const;

    QJsonObject FPorts;
    QString FAuthority;
};

} // namespace QvTest
