/*
 * Checks how the warehouse configuration is loaded and written, how the FTP log is filtered, and
 * how the key folders and the master key are found. Tests write raw values into the configuration
 * file, call LoadWarehouseConfig, and look at the shared WarehouseSettings(), which the load
 * replaces. Hosts and the proxy password depend on the cipher keys, so the same test keys are used
 * for encoding and for loading. The key folder tests work on the real files and permissions below
 * the program's tokens folder.
 */
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"

#include "core/base/MvWin32.h"
#include "core/base/Qv.Version.h"
#include "core/base/RtlExcept.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvEncryptP.h"
#include "core/options/MvXMLFileStore.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace {

TMvCipherKeys Keys()
{
    return TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
}

// The keyed form of a text, as the deployment tool writes host values.
QString EncodeHost(const QString& aText, QString aAlphabet)
{
    QString code;
    // Each character becomes two symbols, the low four bits first and then the high four. After
    // each symbol the last letter of the alphabet moves to the front, so equal values get
    // different symbols. For "1" (0x31) the first index is 1, giving letter 1; the second is 3 in
    // the rotated alphabet, giving letter 2 of the starting one. Characters must lie below 256, or
    // the second index would run past the 16 letters.
    const auto put = [&](int aIndex) {
        code.append(aAlphabet.at(aIndex));
        aAlphabet.prepend(aAlphabet.back());
        aAlphabet.chop(1);
    };
    for (QChar c : aText) {
        put(c.unicode() % 16);
        put(c.unicode() / 16);
    }
    return code;
}

// The folder is created first, and the store goes out of scope on return, so the file is closed
// before a test loads it.
void WriteConfig(const QList<std::pair<QString, QString>>& aValues)
{
    QDir().mkpath(TMvWinPath::GetProgramDataMajorVersionDir());
    TMvXMLFileStore store(WarehouseConfigSection(), WarehouseConfigFileName());
    for (const auto& [name, value] : aValues)
        store.WriteString(WarehouseConfigSection(), name, value);
}

QString LogText()
{
    QFile log(WarehouseLogFileName());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

TEST(WarehouseConfig, WithoutTheFileTheDefaultsHold)
{
    // A value from an earlier load must not survive. Without a file the load has to put the
    // defaults back and not leave the settings alone.
    WarehouseSettings().PrimaryHostName = QStringLiteral("left over");
    const TMvCipherKeys keys = Keys();
    LoadWarehouseConfig(&keys);
    const TQvWarehouseSettings& s = WarehouseSettings();
    EXPECT_EQ(21, s.FTPPort);
    EXPECT_EQ(30, s.Timeout);
    EXPECT_FALSE(s.DefaultPassive);
    EXPECT_TRUE(s.NoProxy);
    EXPECT_TRUE(s.CheckInternet);
    EXPECT_FALSE(s.AllowPlainFTP);
    EXPECT_EQ(15, s.KeepAliveInterval);
    EXPECT_EQ(QStringLiteral("\\"), s.RootSlash);
    for (const QString& host : s.Hosts)
        EXPECT_TRUE(host.isEmpty());
}

TEST(WarehouseConfig, HostsAreTriedNamesFirstAndAnUndecodableOneIsSkipped)
{
    const TMvCipherKeys keys = Keys();
    const QString alphabet = WarehouseHostAlphabet(keys);
    // One letter for each value of four bits. EncodeHost indexes the alphabet from 0 to 15.
    ASSERT_EQ(16, alphabet.size());
    // One character of the alphabet too many: an odd count the decoder cannot read.
    const QString broken = EncodeHost(QStringLiteral("10.1.1.9"), alphabet) + alphabet.at(3);
    // The stored order differs from the order of use. Hosts takes the primary name, the backup
    // name, the primary address and then the backup address, so the names land in 0 and 1 and the
    // addresses in 2 and 3.
    WriteConfig({{QStringLiteral("WarehousePrimaryFTPHostIP"),
                  EncodeHost(QStringLiteral("10.1.1.1"), alphabet)},
                 {QStringLiteral("WarehousePrimaryFTPHostName"),
                  EncodeHost(QStringLiteral("ftp.example.net"), alphabet)},
                 {QStringLiteral("WarehouseBackupFTPHostIP"), broken},
                 {QStringLiteral("WarehouseBackupFTPHostName"),
                  EncodeHost(QStringLiteral("ftp2.example.net"), alphabet)}});
    LoadWarehouseConfig(&keys);
    const TQvWarehouseSettings& s = WarehouseSettings();
    EXPECT_EQ(QStringLiteral("ftp.example.net"), s.Hosts[0]);
    EXPECT_EQ(QStringLiteral("ftp2.example.net"), s.Hosts[1]);
    EXPECT_EQ(QStringLiteral("10.1.1.1"), s.Hosts[2]);
    // An undecodable value leaves its own place empty and the others stay where they are. The log
    // gives the name of the setting concerned.
    EXPECT_TRUE(s.Hosts[3].isEmpty());
    EXPECT_TRUE(LogText().contains(QStringLiteral("WarehouseBackupFTPHostIP")));
    EXPECT_FALSE(LogText().contains(QChar(1)));

    // With WarehouseIPEncrypted at "0" the address is taken as plain text, so the same setting
    // that failed above now fills the last place.
    WriteConfig({{QStringLiteral("WarehouseIPEncrypted"), QStringLiteral("0")},
                 {QStringLiteral("WarehouseBackupFTPHostIP"), QStringLiteral("10.2.2.2")}});
    LoadWarehouseConfig(&keys);
    EXPECT_EQ(QStringLiteral("10.2.2.2"), WarehouseSettings().Hosts[3]);
}

TEST(WarehouseConfig, NumbersFlagsAndProxyTypesAreReadAsStored)
{
    const TMvCipherKeys keys = Keys();
    WriteConfig({{QStringLiteral("FTPPort"), QStringLiteral("2121")},
                 {QStringLiteral("DefaultPassive"), QStringLiteral("1")},
                 {QStringLiteral("KeepAliveEnabled"), QStringLiteral("true")},
                 {QStringLiteral("NoProxy"), QStringLiteral("0")},
                 {QStringLiteral("FirewallType"), QStringLiteral("3")},
                 {QStringLiteral("AllowPlainFTP"), QStringLiteral("1")},
                 {QStringLiteral("CheckInternet"), QStringLiteral("0")}});
    LoadWarehouseConfig(&keys);
    const TQvWarehouseSettings& s = WarehouseSettings();
    EXPECT_EQ(2121, s.FTPPort);
    EXPECT_TRUE(s.DefaultPassive);
    // Only the text "1" is true.
    EXPECT_FALSE(s.KeepAliveEnabled);
    EXPECT_FALSE(s.NoProxy);
    EXPECT_EQ(TWarehouseProxyType::Socks4A, s.FirewallType);
    EXPECT_TRUE(s.AllowPlainFTP);
    EXPECT_FALSE(s.CheckInternet);

    WriteConfig({{QStringLiteral("FirewallType"), QStringLiteral("7")}});
    LoadWarehouseConfig(&keys);
    // A number with no matching proxy type falls back to Direct and the load goes on.
    EXPECT_EQ(TWarehouseProxyType::Direct, WarehouseSettings().FirewallType);

    WriteConfig({{QStringLiteral("WaitTime"), QStringLiteral("sixty")}});
    // Text that is no number at all is treated differently: the load throws and does not fall back
    // to a default, so callers have to expect an exception from a damaged file.
    EXPECT_THROW(LoadWarehouseConfig(&keys), EConvertError);
}

TEST(WarehouseConfig, TheSystemProxyReplacesTheStoredOne)
{
    const TMvCipherKeys keys = Keys();
    qputenv("ftp_proxy", "http://user:pw@proxy.example:3128/");
    WriteConfig({{QStringLiteral("UseIESettings"), QStringLiteral("1")},
                 {QStringLiteral("ProxyAddress"), QStringLiteral("stored.example")}});
    LoadWarehouseConfig(&keys);
    // The variable is only needed during the load. It is removed before the checks so that later
    // tests in this process do not pick it up.
    qunsetenv("ftp_proxy");
    // Host and port are cut out of the URL: the scheme, "user:pw@" and the closing slash are
    // dropped, and "stored.example" gives way to the system's host.
    EXPECT_EQ(QStringLiteral("proxy.example"), WarehouseSettings().ProxyAddress);
    EXPECT_EQ(QStringLiteral("3128"), WarehouseSettings().ProxyPort);
}

TEST(WarehouseConfig, TheProxyPasswordIsStoredEncipheredAndAnOldClearOneStillReads)
{
    const TMvCipherKeys keys = Keys();
    WriteConfig({{QStringLiteral("ProxyPassword"), QStringLiteral("old clear pw")}});
    LoadWarehouseConfig(&keys);
    EXPECT_EQ(QStringLiteral("old clear pw"), WarehouseSettings().ProxyPassword);

    // The new password is set on a copy and passed to the writer. The shared settings are checked
    // only after another load, which shows that the file's enciphered form can be read back.
    TQvWarehouseSettings s = WarehouseSettings();
    s.ProxyPassword = QStringLiteral("Pr0xy-secret");
    WriteWarehouseConfig(s, &keys);
    EXPECT_FALSE(QvTest::ReadFile(WarehouseConfigFileName()).contains("Pr0xy-secret"));
    LoadWarehouseConfig(&keys);
    EXPECT_EQ(QStringLiteral("Pr0xy-secret"), WarehouseSettings().ProxyPassword);
}

TEST(WarehouseConfig, TheFilterKeepsNoNameAddressOrPassword)
{
    struct TCase
    {
        const char* Line;
        const char* Logged;
    };
    // The expected texts are exact, down to the space kept after "MKD". Known commands and replies
    // are cut to a fixed form: "< 331 Password required for anne.farmer" loses the user, and the
    // 227 reply loses its address and port. Wording that is not recognized keeps just the reply
    // code, and a line of no known kind keeps only its first word.
    const TCase cases[] = {
        {"> USER anne.farmer", "> USER **********"},
        {"> user ANNE", "> USER **********"},
        {"> PASS s3cret!", "> PASS **********"},
        {"< 331 Password required for anne.farmer", "> 331 Password required"},
        {"< 331 Username ok, send password.", "< 331"},
        {"< 230 Login successful.", "< 230 User ********** logged in."},
        {"> RETR 12345678ABCDEFGH241231235959.QV", "> RETR"},
        {"> MKD 1234567801", "> MKD "},
        {"< 257 \"/1234567801\" directory created.", "< 257 PWD command successful."},
        {"< 227 Entering Passive Mode (10,0,0,7,195,80).", "> 227 Entering Passive Mode"},
        {"< 229 Entering extended passive mode (|||50000|).", "< 229"},
        {"< 550 /1234567801: No such file or directory.", "< 550"},
        {"> PORT 10,0,0,7,4,1", "> PORT *,*,*,*,*,*"},
        {"> EPRT |1|10.0.0.7|50211|", "> EPRT"},
        {"> CWD 1234567801", "> CWD "},
        {"> SIZE 1234567801.QV", "> SIZE "},
        {"> STOR 1234567801.QV", "> STOR "},
        {"> DELE private-name.QV", "> DELE"},
        {"< 220 Welcome to farm.example.net (10.0.0.7)", "< 220"},
        {"something else entirely: /home/anne", "something"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.Logged), FtpLogFilter(QString::fromLatin1(c.Line)))
            << c.Line;
}

TEST(WarehouseConfig, RequestsAreRequestKeyFilesOnly)
{
    const QString requests = QDir(TMvWinPath::GetTokensDir()).filePath(QStringLiteral("REQUESTS"));
    QvTest::WriteFile(QDir(requests).filePath(QStringLiteral("REQ1.TXT")), "x");
    // The folder exists and has a file in it, but the extension is not .TOK, so it does not count
    // as a request.
    EXPECT_FALSE(HasWarehouseRequests());
    QvTest::WriteFile(QDir(requests).filePath(QStringLiteral("REQ1.TOK")), "x");
    EXPECT_TRUE(HasWarehouseRequests());
}

// The keys hold the warehouse's logins: their folder, made by whichever part needs it first, is
// its owner's alone. It keeps the name the family's other programs look for.
TEST(WarehouseConfig, TheKeysFolderIsMadeForItsOwnerAlone)
{
    const QString folder = TMvWinPath::GetTokensDir();
    // Both routes that can create the folder are run in turn: a search for the master key, whose
    // result does not matter here, and the creation of the processed folder.
    for (const std::function<void()>& make : std::vector<std::function<void()>>{
             [] { FindMasterToken(QStringLiteral("*.TOK"), false); },
             [] { QvWarehouseKeys::EnsureFolder(QvWarehouseKeys::ProcessedDir()); }}) {
        // Removing the folder makes each route create it anew. Otherwise the second would only
        // find the folder left by the first.
        QDir(folder).removeRecursively();
        make();
        ASSERT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(QFileInfo(folder).fileName(), "TOKENS");
        const QFile::Permissions mode = QFile::permissions(folder);
        EXPECT_FALSE(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        // The owner bits are masked out before comparing because Qt can also report flags for the
        // current user in the same value.
        EXPECT_EQ(mode & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A folder already there is left as it is.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadGroup);
    // Group access was added by hand just before. EnsureTokensFolder succeeds and leaves it in
    // place, so the strict permissions apply at creation only.
    EXPECT_TRUE(QvWarehouseKeys::EnsureTokensFolder());
    EXPECT_TRUE(QFile::permissions(folder) & QFile::ReadGroup);
}

TEST(WarehouseConfig, TheMasterKeyIsAKeyFileOfTwentyFourCharactersReadInMemory)
{
    const QString folder = TMvWinPath::GetTokensDir();
    // 23 characters, then 24.
    const QString shortName = QDir(folder).filePath(QStringLiteral("ABCDEFGH0123456789A.TOK"));
    const QString name = QDir(folder).filePath(QStringLiteral("ABCDEFGH0123456789AB.TOK"));
    QvTest::WriteFile(shortName, "enciphered short");
    // The mask matches this name, so it is the length of 23 that rules the file out.
    EXPECT_FALSE(FindMasterToken(QStringLiteral("ABCDEFGH*.TOK"), false));
    QvTest::WriteFile(name, "enciphered bytes");
    // With false as second argument the name alone decides: the contents are no readable key, and
    // the file is still found.
    EXPECT_TRUE(FindMasterToken(QStringLiteral("ABCDEFGH*.TOK"), false));
    EXPECT_FALSE(FindMasterToken(QStringLiteral("ZZZZZZZZ*.TOK"), false));

    QStringList read;
    // The reader set here replaces deciphering with a fixed key and records the files it is asked
    // for. That shows which files are opened and where the fields end up.
    SetWarehouseKeyReader([&read](const QString& aFile) -> std::optional<TTokenRec> {
        read << QFileInfo(aFile).fileName();
        TTokenRec key;
        key.TokenType = QStringLiteral("MASTER");
        key.LoginID = QStringLiteral("login-1");
        key.OwnerID = QStringLiteral("OWNER001");
        key.OldOwnerID3 = QStringLiteral("OWNER000");
        key.BookSuffix = QStringLiteral("02");
        return key;
    });
    EXPECT_TRUE(FindMasterToken(QStringLiteral("*.TOK"), true));
    // The reader refers to the local list, so it is removed before the list goes out of scope.
    SetWarehouseKeyReader(nullptr);
    // Even with the mask "*.TOK" the shorter name never reaches the reader.
    EXPECT_EQ(QStringList{QStringLiteral("ABCDEFGH0123456789AB.TOK")}, read);
    const TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
    EXPECT_EQ(QStringLiteral("login-1"), master.LoginID);
    EXPECT_EQ(QStringLiteral("OWNER001"), master.OwnerID);
    // The key numbers its former owner ids from 1 and the array counts from 0, so OldOwnerID3 is
    // found at index 2.
    EXPECT_EQ(QStringLiteral("OWNER000"), master.OldOwnerIDs[2]);
    EXPECT_EQ(QStringLiteral("02"), master.BookSuffix);
    // Reading a key never rewrites it.
    EXPECT_EQ(QByteArray("enciphered bytes"), QvTest::ReadFile(name));
}

TEST(WarehouseConfig, TheVersionIsPaddedToSixCharacters)
{
    // Only major and minor appear: "11.8" has four characters, and two underscores fill it up to
    // six.
    EXPECT_EQ(QStringLiteral("11.8__"), FormatWarehouseVersion(TQvVersion(11, 8, 0, 0)));
}

TEST(WarehouseConfig, TheOwnerIdIsAMachineSetting)
{
    // The setting has to be empty at the start. Otherwise the value read back below could come
    // from an earlier write.
    EXPECT_TRUE(WarehouseOwnerId().isEmpty());
    SetWarehouseOwnerId(QStringLiteral("OWNER123"));
    EXPECT_EQ(QStringLiteral("OWNER123"), WarehouseOwnerId());
    // The datasets' reader sees the same value.
    EXPECT_EQ(QStringLiteral("OWNER123"), GetWarehouseOwnerId());
}
