/*
 * Drives the warehouse's FTP client against a local test server whose named listeners each behave
 * in one way: proper TLS, none, a misleading greeting, a stall, a bad certificate. Each server
 * test fills the shared settings first and then connects, because the port, time limit and
 * encryption rule must be in place before the connect. Commands go through Run, and the tests read
 * their results from the client afterwards. What the client wrote to its log is checked as well as
 * what it returned. The last test needs no server and checks how proxy settings turn into client
 * options.
 */
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.FtpClient.h"

#include "testing/QvTest.h"
#include "testing/ftp/QvFtpTestServer.h"

#include <curl/curl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

using QvTest::TFtpTestServer;

// Gives each test an empty server folder and default settings, so files or an AllowPlainFTP left
// by one test cannot decide the outcome of the next.
class WarehouseTransferClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TFtpTestServer::Instance().TrustAuthority();
        TFtpTestServer::Instance().ClearHome();
        WarehouseSettings() = TQvWarehouseSettings();
        // The test server's active-mode uploads over TLS are not dependable.
        WarehouseSettings().DefaultPassive = true;
        WarehouseSettings().Timeout = 5;
        WarehouseSettings().WaitTime = 10;
    }

    // The listener's name selects only the port; address and login stay the same. The client is
    // returned even when the connect failed, so a test can read its error; fConnected holds the
    // outcome of the latest call and is overwritten by the next one.
    std::unique_ptr<IFtpClient> Connect(const QString& aListener, QStringList* aLines = nullptr)
    {
        WarehouseSettings().FTPPort = TFtpTestServer::Instance().Port(aListener);
        auto client = MakeCurlFtpClient();
        fConnected = ConnectFtpClient(client.get(), QStringLiteral("127.0.0.1"),
                                      TFtpTestServer::Instance().User(),
                                      TFtpTestServer::Instance().Password(), false);
        if (aLines)
            QObject::connect(client.get(), &IFtpClient::Display, client.get(),
                             [aLines](const QString& aLine) { *aLines << aLine; });
        return client;
    }

    // A log that cannot be opened reads as empty, so a check that some text is absent also holds
    // when there is no log at all.
    static QString Log()
    {
        QFile log(WarehouseLogFileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    bool fConnected = false;
};

} // namespace

TEST_F(WarehouseTransferClient, AnFtpsRoundTripKeepsTheLoginOutOfTheLog)
{
    auto client = Connect(QStringLiteral("ftps"));
    ASSERT_TRUE(fConnected) << client->ErrorMessage().toStdString();
    EXPECT_TRUE(client->Secure());
    IFtpClient* c = client.get();
    // Run receives the kind of request and a function that starts it. Its result is the command's
    // success, and the values it produced are read from the client right after.
    EXPECT_TRUE(c->Run(TFtpRequest::Mkd, [c] { c->MkdAsync(QStringLiteral("BOOK000101")); }));
    // The folder is given with a leading backslash, yet HostDirName must answer the bare name.
    EXPECT_TRUE(c->Run(TFtpRequest::Cwd, [c] { c->CwdAsync(QStringLiteral("\\BOOK000101")); }));
    EXPECT_EQ(QStringLiteral("BOOK000101"), c->HostDirName());
    // 70,000 bytes is more than 16 bits can count: a size cut to 16 bits would come back as 4,464
    // and fail the Size check.
    const QByteArray content(70000, 'q');
    const QString local = QvTest::TempPath(QStringLiteral("up/A.QV"));
    QvTest::WriteFile(local, content);
    EXPECT_TRUE(
        c->Run(TFtpRequest::Put, [c, local] { c->PutAsync(local, QStringLiteral("A.QV")); }));
    EXPECT_TRUE(c->Run(TFtpRequest::Size, [c] { c->SizeAsync(QStringLiteral("A.QV")); }));
    EXPECT_EQ(content.size(), c->SizeResult());
    // Written straight into the server's folder, so the listing of *.QV has a second file to leave
    // out.
    QvTest::WriteFile(QDir(TFtpTestServer::Instance().HomeFolder())
                          .filePath(QStringLiteral("BOOK000101/BOOKDESC.TXT")),
                      "Farm books\r\n");
    EXPECT_TRUE(c->Run(TFtpRequest::List, [c] { c->ListAsync(QStringLiteral("*.QV")); }));
    EXPECT_EQ(QStringList{QStringLiteral("A.QV")}, c->ListResult());
    const QString back = QvTest::TempPath(QStringLiteral("down/A.QV"));
    EXPECT_TRUE(c->Run(TFtpRequest::Get, [c, back] { c->GetAsync(QStringLiteral("A.QV"), back); }));
    EXPECT_TRUE(content == QvTest::ReadFile(back));
    // A refused command must not end the session: the Quit after it still has to succeed.
    EXPECT_FALSE(c->Run(TFtpRequest::Cwd, [c] { c->CwdAsync(QStringLiteral("missing")); }));
    EXPECT_TRUE(c->Run(TFtpRequest::Quit, [c] { c->QuitAsync(); }));
    EXPECT_FALSE(c->Connected());

    const QString log = Log();
    // Comes first because the absence checks below would all pass on an empty log.
    EXPECT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.contains(TFtpTestServer::Instance().User()));
    EXPECT_FALSE(log.contains(TFtpTestServer::Instance().Password()));
    EXPECT_FALSE(log.contains(QStringLiteral("BOOK000101")));
    // An FTP server's passive-mode reply spells its address with commas, so this form is checked
    // too.
    EXPECT_FALSE(log.contains(QStringLiteral("127,0,0,1")));
    EXPECT_FALSE(log.contains(QStringLiteral("not encrypted")));
}

TEST_F(WarehouseTransferClient, APlainServerIsRefusedBeforeTheLoginUnlessPlainFtpIsAllowed)
{
    auto refused = Connect(QStringLiteral("plain"));
    EXPECT_FALSE(fConnected);
    EXPECT_FALSE(refused->Connected());
    EXPECT_EQ(int(CURLE_USE_SSL_FAILED), refused->ErrorCode());
    EXPECT_EQ(FtpNoEncryptionText(), refused->ErrorMessage());
    EXPECT_TRUE(refused->ErrorMessage().contains(QStringLiteral("offers no encryption")));
    EXPECT_FALSE(Log().contains(QStringLiteral("> USER"))) << "no login went out";

    // Applies to the next connect; the client refused above is not tried again.
    WarehouseSettings().AllowPlainFTP = true;
    auto client = Connect(QStringLiteral("plain"));
    ASSERT_TRUE(fConnected) << client->ErrorMessage().toStdString();
    EXPECT_FALSE(client->Secure());
    EXPECT_TRUE(Log().contains(QStringLiteral("not encrypted")));
    // Allowing plain FTP is only a fallback: a server that offers TLS must still get an encrypted
    // session.
    auto secure = Connect(QStringLiteral("ftps"));
    EXPECT_TRUE(fConnected);
    EXPECT_TRUE(secure->Secure());
}

TEST_F(WarehouseTransferClient, AGreetingThatReadsLikeATlsAnswerLeavesAPlainConnectionPlain)
{
    // Its greeting holds a line "234-AUTH TLS successful" though the server speaks no TLS.
    auto refused = Connect(QStringLiteral("fake234"));
    EXPECT_FALSE(fConnected);
    EXPECT_EQ(int(CURLE_USE_SSL_FAILED), refused->ErrorCode());

    WarehouseSettings().AllowPlainFTP = true;
    // Removes what the refused attempt logged, so the notice found below must come from the second
    // connection.
    QFile::remove(WarehouseLogFileName());
    auto client = Connect(QStringLiteral("fake234"));
    ASSERT_TRUE(fConnected) << client->ErrorMessage().toStdString();
    EXPECT_FALSE(client->Secure());
    EXPECT_TRUE(Log().contains(QStringLiteral("not encrypted")));
}

TEST_F(WarehouseTransferClient, AStalledUploadFailsWithinTheTimeOut)
{
    WarehouseSettings().AllowPlainFTP = true;
    WarehouseSettings().Timeout = 2;
    auto client = Connect(QStringLiteral("stall"));
    ASSERT_TRUE(fConnected) << client->ErrorMessage().toStdString();
    // More than the sockets' buffers hold, so the sender itself comes to a stop.
    const QString local = QvTest::TempPath(QStringLiteral("up/BIG.QV"));
    // 64 shifted left by 20 is 67,108,864 bytes, or 64 MB.
    QvTest::WriteFile(local, QByteArray(qsizetype(64) << 20, 'b'));
    IFtpClient* c = client.get();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(
        c->Run(TFtpRequest::Put, [c, local] { c->PutAsync(local, QStringLiteral("BIG.QV")); }));
    // The server sleeps 40 s: only the client's own limit ends the upload sooner.
    EXPECT_LT(clock.elapsed(), 20000);
    // Tells a time-out from a connection the server dropped, which would also make Run fail
    // quickly.
    EXPECT_EQ(int(CURLE_OPERATION_TIMEDOUT), c->ErrorCode());
}

TEST_F(WarehouseTransferClient, AServerWhoseCertificateDoesNotCheckIsRefused)
{
    auto client = Connect(QStringLiteral("badcert"));
    EXPECT_FALSE(fConnected);
    EXPECT_FALSE(client->Connected());
    // Any error will do here; what matters is that no session is left open.
    EXPECT_NE(0, client->ErrorCode());
}

TEST_F(WarehouseTransferClient, AnUnreachableHostFailsTheConnect)
{
    // Port 1 of the loopback: nothing listens there.
    WarehouseSettings().FTPPort = 1;
    // Built by hand because Connect would replace port 1 with a listener's port.
    auto client = MakeCurlFtpClient();
    EXPECT_FALSE(ConnectFtpClient(client.get(), QStringLiteral("127.0.0.1"), QStringLiteral("u"),
                                  QStringLiteral("p"), false));
    EXPECT_FALSE(client->Connected());
}

TEST(WarehouseTransferProxy, FirewallTypesBecomeTheClientsProxyKinds)
{
    struct TCase
    {
        TWarehouseProxyType Type;
        int Curl;
        bool Tunnel;
    };
    // Only the HTTP kind tunnels; the three SOCKS kinds must leave the tunnel flag off.
    const TCase cases[] = {{TWarehouseProxyType::HttpTunnel, CURLPROXY_HTTP, true},
                           {TWarehouseProxyType::Socks4, CURLPROXY_SOCKS4, false},
                           {TWarehouseProxyType::Socks4A, CURLPROXY_SOCKS4A, false},
                           {TWarehouseProxyType::Socks5, CURLPROXY_SOCKS5, false}};
    TQvWarehouseSettings s;
    s.NoProxy = false;
    s.ProxyAddress = QStringLiteral("proxy.farm");
    s.ProxyPort = QStringLiteral("1080");
    s.ProxyPassive = true;
    s.LoginRequired = true;
    s.ProxyUser = QStringLiteral("pu");
    s.ProxyPassword = QStringLiteral("pp");
    for (const TCase& c : cases) {
        s.FirewallType = c.Type;
        const TFtpClientOptions o = FtpClientOptions(s);
        EXPECT_EQ(QStringLiteral("proxy.farm:1080"), o.Proxy);
        EXPECT_EQ(c.Curl, o.ProxyType);
        EXPECT_EQ(c.Tunnel, o.ProxyTunnel);
        EXPECT_TRUE(o.Passive);
        EXPECT_EQ(QStringLiteral("pu"), o.ProxyUser);
    }
    // The proxy's address and port are still filled in, so the type alone must empty the proxy.
    s.FirewallType = TWarehouseProxyType::Direct;
    EXPECT_TRUE(FtpClientOptions(s).Proxy.isEmpty());
    s.UseIESettings = true;
    EXPECT_TRUE(FtpClientOptions(s).ProxyFromEnvironment);
    // NoProxy outranks the rest: UseIESettings and ProxyPassive are still true, yet neither may
    // reach the options.
    s.NoProxy = true;
    const TFtpClientOptions direct = FtpClientOptions(s);
    EXPECT_TRUE(direct.Proxy.isEmpty());
    EXPECT_FALSE(direct.ProxyFromEnvironment);
    EXPECT_FALSE(direct.Passive);
}
