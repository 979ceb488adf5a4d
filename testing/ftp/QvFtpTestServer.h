#pragma once

// The local FTP server of the warehouse tests (qv_ftp_test_server.py), started once for a test
// program on 127.0.0.1 and stopped when the program ends. Its listeners: "ftps" (TLS offered,
// a certificate of the test authority), "plain" (no TLS), "badcert" (a self-signed certificate)
// "short" (as "ftps", but every file received loses its last byte), "fake234" (plain, with a
// greeting that mimics a TLS answer) and "stall" (plain; an upload stops being read after its
// first bytes). One login, whose home folder the test reads and writes directly.

#include <QString>

namespace QvTest {

class TFtpTestServer
{
public:
    // Starts the server on first use; fails the test when it cannot start.
    static TFtpTestServer& Instance();

    int Port(const QString& aListener) const;
    QString AuthorityFile() const { return FAuthority; }
    QString HomeFolder() const { return FHome; }
    QString User() const { return FUser; }
    QString Password() const { return FPassword; }
    // Servers are checked against the test authority: the machine-wide web setting "CAFile" in
    // the current test's QV_HOME.
    void TrustAuthority() const;
    // Empties the home folder.
    void ClearHome() const;

private:
    TFtpTestServer();

    QString FAuthority;
    QString FHome;
    QString FUser;
    QString FPassword;
    int FPorts[6] = {};
};

} // namespace QvTest
