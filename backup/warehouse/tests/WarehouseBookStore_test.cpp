/*
 * Runs TFtpBookStore with the curl client against a local FTP server over TLS and compares what
 * the store reports with the folders on disk. The server's home folder plays the part of the
 * account's root, where each subfolder is one set of books. The store takes hosts, port and
 * timeouts from the shared WarehouseSettings(), so each connecting test fills these in before
 * Connect. The server is a single shared instance, so tests that depend on its contents clear the
 * home folder first. One further test checks the sorting of connection failures without any
 * network.
 */
#include "backup/warehouse/Qv.Warehouse.BookStore.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.FtpClient.h"
#include "testing/QvTest.h"
#include "testing/ftp/QvFtpTestServer.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>

#include <array>

namespace {

using QvTest::TFtpTestServer;

// The grant and revoke forms' view of the owner's sets, against the local server over TLS.
TEST(WarehouseGrantStore, TheSetsAreListedWithTheirDescriptionsFetchedIntoAPrivateFolder)
{
    const TFtpTestServer& server = TFtpTestServer::Instance();
    server.TrustAuthority();
    server.ClearHome();
    QDir home(server.HomeFolder());
    home.mkpath("HILLVIEW01");
    home.mkpath("RIVERBND07");
    // The three folders cover the cases of a description: several lines of text, no file at all,
    // and an empty file.
    home.mkpath("EMPTYSET01");
    QvTest::WriteFile(home.filePath("HILLVIEW01/BOOKDESC.TXT"), "Hillview Pastoral\r\nmore\r\n");
    QvTest::WriteFile(home.filePath("HILLVIEW01/HILLVIEWAB12CD34251201101500.QV"), "x");
    QvTest::WriteFile(home.filePath("EMPTYSET01/BOOKDESC.TXT"), "");
    WarehouseSettings() = TQvWarehouseSettings();
    WarehouseSettings().DefaultPassive = true;
    WarehouseSettings().Timeout = 5;
    WarehouseSettings().WaitTime = 10;
    WarehouseSettings().FTPPort = server.Port(QStringLiteral("ftps"));
    // A host that did not decode is empty, and passed over.
    WarehouseSettings().Hosts = {QString(), QStringLiteral("127.0.0.1"), QString(), QString()};

    QStringList log;
    TFtpBookStore store(MakeCurlFtpClient(), [&log](const QString& line) { log << line; });
    QString error;
    ASSERT_TRUE(store.Connect(server.User(), server.Password(), error)) << error.toStdString();
    QMap<QString, QString> described;
    for (const TWarehouseBookSet& set : store.ListSets())
        described.insert(set.Folder, set.Description);
    // Only the first line of BOOKDESC.TXT is used, without its line ending, so "more" is dropped.
    // A missing file and an empty one both give the placeholder.
    EXPECT_EQ(described, (QMap<QString, QString>{{"HILLVIEW01", "Hillview Pastoral"},
                                                 {"RIVERBND07", "< unknown description >"},
                                                 {"EMPTYSET01", "< unknown description >"}}));
    // BOOKDESC.TXT lies in the same folder but is not reported among the set's files.
    EXPECT_EQ(store.ListFiles(QStringLiteral("HILLVIEW01")),
              QStringList({"HILLVIEWAB12CD34251201101500.QV"}));
    store.Quit();
    // Reading a description downloads a file. No copy may be left in the working directory or in
    // the home folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("BOOKDESC.TXT")));
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath("home/BOOKDESC.TXT")));
}

// A log that cannot be opened reads as empty text. A check that something is absent would then
// pass by itself, so it needs a check for expected text beside it.
QString WarehouseLog()
{
    QFile log(WarehouseLogFileName());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Replaces all settings, so nothing carries over from an earlier test. Hosts missing from the
// initializer are empty strings, which Connect passes over. The listener's name selects the port.
void UseTestServer(const QString& aListener, const std::array<QString, 4>& aHosts)
{
    WarehouseSettings() = TQvWarehouseSettings();
    WarehouseSettings().DefaultPassive = true;
    WarehouseSettings().Timeout = 5;
    WarehouseSettings().WaitTime = 10;
    WarehouseSettings().FTPPort = TFtpTestServer::Instance().Port(aListener);
    WarehouseSettings().Hosts = aHosts;
}

TEST(WarehouseGrantStore, TheListingPassesOverEntriesItCannotEnterAndGoesOn)
{
    const TFtpTestServer& server = TFtpTestServer::Instance();
    server.TrustAuthority();
    server.ClearHome();
    QDir home(server.HomeFolder());
    // Sorted, the listing names these first.
    QvTest::WriteFile(home.filePath("0NOTES.TXT"), "not a set\r\n");
    // The carriage return would end an FTP command line early, so this name cannot be sent as it
    // stands. Together with the plain file above, it comes before the real sets, and a listing
    // that stopped at the first failure would return nothing.
    home.mkpath("1BAD\rNAME");
    home.mkpath("HILLVIEW01");
    home.mkpath("RIVERBND07");
    QvTest::WriteFile(home.filePath("HILLVIEW01/BOOKDESC.TXT"), "Hillview Pastoral\r\n");
    UseTestServer(QStringLiteral("ftps"), {QStringLiteral("127.0.0.1")});

    // The program's own log, as the forms' registration gives the store.
    TFtpBookStore store(MakeCurlFtpClient(), LogWarehouse);
    QString error;
    ASSERT_TRUE(store.Connect(server.User(), server.Password(), error)) << error.toStdString();
    QStringList folders;
    for (const TWarehouseBookSet& set : store.ListSets())
        folders << set.Folder;
    store.Quit();
    EXPECT_EQ(QStringList({"HILLVIEW01", "RIVERBND07"}), folders);
    EXPECT_TRUE(WarehouseLog().contains("Failed changing into directory"));
}

TEST(WarehouseGrantStore, AFailedConnectLogsNoHostOfTheWarehouse)
{
    TFtpTestServer::Instance().TrustAuthority();
    // Port 1 of the loopback: nothing listens there.
    UseTestServer(QStringLiteral("ftps"),
                  {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    // Set after UseTestServer, which has just stored the listener's real port.
    WarehouseSettings().FTPPort = 1;
    TFtpBookStore store(MakeCurlFtpClient(), LogWarehouse);
    QString error;
    ASSERT_FALSE(store.Connect(QStringLiteral("u"), QStringLiteral("p"), error));
    // libcurl's own text names the host it could not reach.
    EXPECT_TRUE(error.contains("localhost")) << error.toStdString();
    // The caller still gets the host in error, but the log must not name it. Finding the closing
    // message first proves that the log was written and read, which gives the two absence checks
    // below their meaning.
    const QString log = WarehouseLog();
    EXPECT_TRUE(log.contains("Connect failed. Tried all hosts.")) << log.toStdString();
    EXPECT_FALSE(log.contains("localhost", Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_FALSE(log.contains("127.0.0.1")) << log.toStdString();
}

// The server's reply is looked at as well as curl's error: 421 and 500 arrive with the same
// CURLE_WEIRD_SERVER_REPLY, yet one is Refused and the other Unreachable. A status of 0 means
// there was no reply code, so the curl error decides alone. Certificate and TLS failures stay in
// Other, apart from hosts that cannot be reached.
TEST(WarehouseGrantStore, AFailedConnectIsTakenByTheServersReplyOrTheClientsError)
{
    using K = TWarehouseConnectFailureKind;
    const struct
    {
        int Status;
        int Error;
        K Kind;
    } cases[] = {{421, CURLE_WEIRD_SERVER_REPLY, K::Refused},
                 {530, CURLE_LOGIN_DENIED, K::LoginRefused},
                 {0, CURLE_LOGIN_DENIED, K::LoginRefused},
                 {426, CURLE_RECV_ERROR, K::Unreachable},
                 {500, CURLE_WEIRD_SERVER_REPLY, K::Unreachable},
                 {0, CURLE_COULDNT_CONNECT, K::Unreachable},
                 {0, CURLE_COULDNT_RESOLVE_HOST, K::Unreachable},
                 {0, CURLE_OPERATION_TIMEDOUT, K::Unreachable},
                 {0, CURLE_COULDNT_RESOLVE_PROXY, K::Unreachable},
                 {0, CURLE_PEER_FAILED_VERIFICATION, K::Other},
                 {0, CURLE_USE_SSL_FAILED, K::Other},
                 {550, CURLE_REMOTE_ACCESS_DENIED, K::Other}};
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyConnectFailure({c.Status, c.Error, {}, {}}), c.Kind)
            << c.Status << " " << c.Error;
}

TEST(WarehouseRevokeStore, ASetsFolderIsRenamedOnTheServerAndBack)
{
    const TFtpTestServer& server = TFtpTestServer::Instance();
    server.TrustAuthority();
    server.ClearHome();
    QDir home(server.HomeFolder());
    home.mkpath("HILLVIEW99");
    // A bystander folder: it has to be there unchanged after the renames and the refused attempts.
    home.mkpath("OUTSIDE01");
    QvTest::WriteFile(home.filePath("HILLVIEW99/BOOKDESC.TXT"), "Hillview\r\n");
    WarehouseSettings() = TQvWarehouseSettings();
    WarehouseSettings().DefaultPassive = true;
    WarehouseSettings().Timeout = 5;
    WarehouseSettings().WaitTime = 10;
    WarehouseSettings().FTPPort = server.Port(QStringLiteral("ftps"));
    WarehouseSettings().Hosts = {QStringLiteral("127.0.0.1")};

    QStringList log;
    TFtpBookStore store(MakeCurlFtpClient(), [&log](const QString& line) { log << line; });
    QString error;
    ASSERT_TRUE(store.Connect(server.User(), server.Password(), error)) << error.toStdString();
    ASSERT_TRUE(store.RenameFolder("HILLVIEW99", "HILLVIEW01")) << log.join('\n').toStdString();
    EXPECT_FALSE(home.exists("HILLVIEW99"));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("HILLVIEW01/BOOKDESC.TXT")));
    // The way back uses the same connection, so the first rename must leave the session ready for
    // another command.
    ASSERT_TRUE(store.RenameFolder("HILLVIEW01", "HILLVIEW99"));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("HILLVIEW99/BOOKDESC.TXT")));
    EXPECT_FALSE(home.exists("HILLVIEW01"));

    // Only names of the root folder are taken; a missing folder fails at the server.
    const std::pair<const char*, const char*> refused[] = {{"HILLVIEW99", "../HILLVIEW01"},
                                                           {"HILLVIEW99", "sub/HILLVIEW01"},
                                                           {"..", "HILLVIEW01"},
                                                           {"HILLVIEW99", "A\r\nDELE B"},
                                                           {"MISSING001", "MISSING002"}};
    // The name with a line break would carry a second command, "DELE B", to the server. The names
    // with a slash or ".." would reach outside the root folder or into a subfolder.
    for (const auto& [from, to] : refused)
        EXPECT_FALSE(store.RenameFolder(QLatin1String(from), QLatin1String(to))) << to;
    EXPECT_EQ(QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"HILLVIEW99", "OUTSIDE01"}));
    // "../HILLVIEW01" would have ended up beside the home folder, where the listing above does not
    // look.
    EXPECT_FALSE(QFileInfo::exists(QDir(home.filePath("..")).filePath("HILLVIEW01")));
    store.Quit();
}

} // namespace
