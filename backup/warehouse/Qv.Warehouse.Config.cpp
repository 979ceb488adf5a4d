#include "backup/warehouse/Qv.Warehouse.Config.h"

#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "core/base/MvWin32.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/crypto/Mv1wayEncrypt.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvEncryptP.h"
#include "core/log/MvTxtLog.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvXMLFileStore.h"
#include "core/options/QvProductNames.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "platform/os/UserRegistry.h"
#include "web/Qv.Web.InternetCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("QVWAREHOUSESETTINGS");
const QString Mask = QStringLiteral("**********");

TWarehouseKeyReader& KeyReader()
{
    static TWarehouseKeyReader reader;
    return reader;
}

QString KeyText(const TMvCipherKeys& aKeys, const QString& aName)
{
    return QString::fromLatin1(aKeys.Value(aName));
}

// The program's keys, read once; the keys file is deployment data and does not change while the
// program runs.
const TMvCipherKeys& ProgramKeys()
{
    static const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(TMvCipherKeys::DefaultFileName());
    return keys;
}

QString OwnerKey()
{
    return GetProductRegistryKey() + QStringLiteral("\\Warehouse");
}

// "> PORT 127,0,0,1,4,1" keeps its direction and command or reply code, nothing after them.
QString FirstWord(const QString& aLine)
{
    QString rest = aLine.trimmed();
    QString direction;
    if (rest.startsWith(u'>') || rest.startsWith(u'<')) {
        direction = rest.left(1) + u' ';
        rest = rest.mid(1).trimmed();
    }
    static const QRegularExpression word(QStringLiteral("^([0-9]{3}|[A-Za-z]+)"));
    const QRegularExpressionMatch m = word.match(rest);
    return direction + (m.hasMatch() ? m.captured(1) : QString());
}

} // namespace

TQvWarehouseSettings& WarehouseSettings()
{
    static TQvWarehouseSettings settings;
    return settings;
}

QString WarehouseConfigFileName()
{
    return QDir(TMvWinPath::GetProgramDataMajorVersionDir())
        .filePath(QStringLiteral("WarehouseConfig.xml"));
}

QString WarehouseConfigSection()
{
    return Section;
}

QString WarehouseHostAlphabet(const TMvCipherKeys& aKeys)
{
    return KeyText(aKeys, QStringLiteral("WarehouseHostAlphabet"));
}

QString WarehouseArchiveKey(const TMvCipherKeys& aKeys)
{
    return KeyText(aKeys, QStringLiteral("WarehouseArchiveKey"));
}

QString WarehouseTokenFileKey(const TMvCipherKeys& aKeys)
{
    return KeyText(aKeys, QStringLiteral("WarehouseTokenFileKey"));
}

void LoadWarehouseConfig(const TMvCipherKeys* aKeys)
{
    TQvWarehouseSettings loaded;
    loaded.MasterKey = WarehouseSettings().MasterKey;
    const QString file = WarehouseConfigFileName();
    if (!QFileInfo::exists(file)) {
        WarehouseSettings() = loaded;
        TQvInternetCheck::SetEnabled(loaded.CheckInternet);
        return;
    }
    const TMvCipherKeys& keys = aKeys ? *aKeys : ProgramKeys();
    TMvXMLFileStore store(Section, file);
    const auto text = [&](const char* aName, const QString& aDefault = QString()) {
        return store.ReadString(Section, QLatin1String(aName), aDefault);
    };
    const auto flag = [&](const char* aName, bool aDefault) {
        return store.ReadBool(Section, QLatin1String(aName), aDefault);
    };
    const auto number = [&](const char* aName, int aDefault) {
        return store.ReadIntegerDef(Section, QLatin1String(aName), aDefault);
    };
    loaded.IPEncrypted = flag("WarehouseIPEncrypted", true);
    const QString alphabet = loaded.IPEncrypted ? WarehouseHostAlphabet(keys) : QString();
    const auto host = [&](const char* aName) {
        QString value = text(aName);
        if (!loaded.IPEncrypted)
            return value;
        QString decoded = DecodeKeyedText(value, alphabet);
        if (decoded == QString(QChar(1))) {
            // A host the decoder cannot read is no host: the rotation passes over it.
            LogWarehouse(QStringLiteral("The warehouse host value %1 could not be decoded")
                             .arg(QLatin1String(aName)));
            return QString();
        }
        return decoded;
    };
    loaded.PrimaryHostIP = host("WarehousePrimaryFTPHostIP");
    loaded.PrimaryHostName = host("WarehousePrimaryFTPHostName");
    loaded.BackupHostIP = host("WarehouseBackupFTPHostIP");
    loaded.BackupHostName = host("WarehouseBackupFTPHostName");
    loaded.Hosts = {loaded.PrimaryHostName, loaded.BackupHostName, loaded.PrimaryHostIP,
                    loaded.BackupHostIP};
    loaded.RootSlash = text("RootSlash", QStringLiteral("\\"));
    loaded.FTPPort = number("FTPPort", 21);
    loaded.Timeout = number("Timeout", 30);
    loaded.DefaultPassive = flag("DefaultPassive", false);
    loaded.ReconnectDelay = number("ReconnectDelay", 15);
    loaded.WaitTime = number("WaitTime", 60);
    loaded.KeepAliveEnabled = flag("KeepAliveEnabled", false);
    loaded.KeepAliveInterval = number("KeepAliveInterval", 15);
    loaded.NoProxy = flag("NoProxy", true);
    loaded.ProxyPassive = flag("ProxyPassive", false);
    loaded.UseIESettings = flag("UseIESettings", false);
    loaded.UseManualSettings = flag("UseManualSettings", false);
    if (loaded.UseIESettings) {
        ReadInternetProxySettings(loaded);
    } else {
        const int type = number("FirewallType", 0);
        loaded.FirewallType =
            type >= 1 && type <= 4 ? TWarehouseProxyType(type) : TWarehouseProxyType::Direct;
        loaded.ProxyAddress = text("ProxyAddress");
        loaded.ProxyPort = text("ProxyPort");
        loaded.LoginRequired = flag("LoginRequired", false);
        loaded.ProxyUser = text("ProxyUser");
        const QString stored = text("ProxyPassword");
        try {
            TMvEncrypt cipher(keys.StringCipherKey());
            loaded.ProxyPassword = cipher.DecodeFromString(stored);
        } catch (const EMvException&) {
            // Earlier versions kept the password as typed; the next OK of the settings dialog
            // stores it enciphered.
            loaded.ProxyPassword = stored;
        }
    }
    loaded.CheckInternet = flag("CheckInternet", true);
    loaded.AllowPlainFTP = flag("AllowPlainFTP", false);
    WarehouseSettings() = loaded;
    TQvInternetCheck::SetEnabled(loaded.CheckInternet);
}

void WriteWarehouseConfig(const TQvWarehouseSettings& aSettings, const TMvCipherKeys* aKeys)
{
    const TMvCipherKeys& keys = aKeys ? *aKeys : ProgramKeys();
    QDir().mkpath(QFileInfo(WarehouseConfigFileName()).path());
    TMvXMLFileStore store(Section, WarehouseConfigFileName());
    const auto text = [&](const char* aName, const QString& aValue) {
        store.WriteString(Section, QLatin1String(aName), aValue);
    };
    const auto flag = [&](const char* aName, bool aValue) {
        store.WriteBool(Section, QLatin1String(aName), aValue);
    };
    const auto number = [&](const char* aName, int aValue) {
        store.WriteInteger(Section, QLatin1String(aName), aValue);
    };
    flag("NoProxy", aSettings.NoProxy);
    flag("UseIESettings", aSettings.UseIESettings);
    flag("UseManualSettings", aSettings.UseManualSettings);
    text("ProxyAddress", aSettings.ProxyAddress);
    number("FirewallType", int(aSettings.FirewallType));
    flag("ProxyPassive", aSettings.ProxyPassive);
    text("ProxyPort", aSettings.ProxyPort);
    flag("LoginRequired", aSettings.LoginRequired);
    text("ProxyUser", aSettings.ProxyUser);
    TMvEncrypt cipher(keys.StringCipherKey());
    text("ProxyPassword", cipher.EncodeToString(aSettings.ProxyPassword));
    number("Timeout", aSettings.Timeout);
    flag("DefaultPassive", aSettings.DefaultPassive);
    number("FTPPort", aSettings.FTPPort);
    number("ReconnectDelay", aSettings.ReconnectDelay);
    number("WaitTime", aSettings.WaitTime);
    number("KeepAliveInterval", aSettings.KeepAliveInterval);
    flag("KeepAliveEnabled", aSettings.KeepAliveEnabled);
    flag("CheckInternet", aSettings.CheckInternet);
}

void ReadInternetProxySettings(TQvWarehouseSettings& aSettings)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString value = env.value(QStringLiteral("ftp_proxy"));
    if (value.isEmpty())
        value = env.value(QStringLiteral("all_proxy"));
    // "scheme://user:password@host:port/" gives host and port; the login is not the proxy's
    // address.
    const qsizetype scheme = value.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        value = value.mid(scheme + 3);
    if (const qsizetype at = value.lastIndexOf(u'@'); at >= 0)
        value = value.mid(at + 1);
    while (value.endsWith(u'/'))
        value.chop(1);
    const qsizetype colon = value.indexOf(u':');
    if (colon < 0) {
        aSettings.ProxyAddress.clear();
        aSettings.ProxyPort = value;
    } else {
        aSettings.ProxyAddress = value.left(colon);
        aSettings.ProxyPort = value.mid(colon + 1);
    }
}

QString WarehouseOwnerId()
{
    return GetWarehouseOwnerId();
}

void SetWarehouseOwnerId(const QString& aOwnerId)
{
    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    machine.WriteString(OwnerKey(), QStringLiteral("WarehouseOwnerID"), aOwnerId);
}

QString FtpLogFilter(const QString& aLine)
{
    struct TMarker
    {
        const char* Marker;
        QString Logged;
    };
    static const TMarker markers[] = {
        {"230 USER ", QStringLiteral("< 230 User ") + Mask + QStringLiteral(" logged in.")},
        {"USER ", QStringLiteral("> USER ") + Mask},
        {"RETR ", QStringLiteral("> RETR")},
        {"MKD ", QStringLiteral("> MKD ")},
        {"DIRECTORY CREATED ", QStringLiteral("< Directory created ")},
        {"331 PASSWORD REQUIRED ", QStringLiteral("> 331 Password required")},
        {"PASS ", QStringLiteral("> PASS ") + Mask},
        {"230 ", QStringLiteral("< 230 User ") + Mask + QStringLiteral(" logged in.")},
        {"CWD ", QStringLiteral("> CWD ")},
        {"250 CWD ", QStringLiteral("< 250 CWD command successful.")},
        {"PWD ", QStringLiteral("> PWD ")},
        {"LASTRESPONSE WAS : 257",
         QStringLiteral("LastResponse was : 257 \"/*****\" is current directory.")},
        {"257", QStringLiteral("< 257 PWD command successful.")},
        {"NLST ", QStringLiteral("> NLST ")},
        {"STOR ", QStringLiteral("> STOR ")},
        {"150 OPENING DATA CONNECTION FOR ", QStringLiteral("< 150 Opening data connection")},
        {"150 DATA CONNECTION ACCEPTED FROM ",
         QStringLiteral("< 150 Data connection accepted; transfer starting for backup file")},
        {"SIZE ", QStringLiteral("> SIZE ")},
        {"227 ENTERING PASSIVE MODE ", QStringLiteral("> 227 Entering Passive Mode")},
        {"200 PORT ", QStringLiteral("< 200 Port command successful")},
        {"> PORT ", QStringLiteral("> PORT *,*,*,*,*,*")},
        {"DIRECTORY CREATED", QStringLiteral("New directory created")},
    };
    const QString upper = aLine.toUpper();
    for (const TMarker& m : markers)
        if (upper.contains(QLatin1String(m.Marker)))
            return m.Logged;
    // Any other line may carry a folder, a file name or an address after its first word.
    return FirstWord(aLine);
}

QString WarehouseLogFileName()
{
    return QDir(TMvWinPath::GetLogsDir()).filePath(QStringLiteral("QVWAREHOUSE.LOG"));
}

QString WarehouseLogText(const QString& aText)
{
    QString text = aText;
    const TQvWarehouseSettings& s = WarehouseSettings();
    QStringList hosts(s.Hosts.cbegin(), s.Hosts.cend());
    hosts << s.PrimaryHostName << s.BackupHostName << s.PrimaryHostIP << s.BackupHostIP
          << s.ProxyAddress;
    // The longest first, so that no part of a longer name is left around a masked shorter one.
    std::sort(hosts.begin(), hosts.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& host : hosts)
        if (!host.trimmed().isEmpty())
            text.replace(host.trimmed(), Mask, Qt::CaseInsensitive);
    // An address the system resolved a name to, or one libcurl names on its own.
    static const QRegularExpression address(
        QStringLiteral("\\b\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\b"));
    text.replace(address, Mask);
    return text;
}

void LogWarehouse(const QString& aText)
{
    TTextLog log;
    log.SetLogFileName(WarehouseLogFileName());
    log.SetEnabled(true);
    try {
        QDir().mkpath(TMvWinPath::GetLogsDir());
        log.LogEvent(WarehouseLogText(aText));
    } catch (const EMvException&) {
        // The log helps a technician; a transfer does not depend on it.
    }
}

QString FormatWarehouseVersion(const IQvVersion& aVersion)
{
    return aVersion.ToString(2, false).leftJustified(6, u'_');
}

bool HasWarehouseRequests()
{
    const QDir folder(QDir(TMvWinPath::GetTokensDir()).filePath(QStringLiteral("REQUESTS")));
    const QStringList found =
        folder.entryList({QStringLiteral("REQ*.TOK")}, QDir::Files | QDir::Hidden | QDir::System);
    return !found.isEmpty();
}

void SetWarehouseKeyReader(TWarehouseKeyReader aReader)
{
    KeyReader() = std::move(aReader);
}

bool FindMasterToken(const QString& aMask, bool aLoadDetails)
{
    const QString folder = TMvWinPath::GetTokensDir();
    if (!QvWarehouseKeys::EnsureTokensFolder()) {
        TQvMessageService::Show([](IQvMessageService& s) {
            s.ShowMessage(QStringLiteral("Could not create permissions folder."));
        });
        LogWarehouse(QStringLiteral("Error in PWarehouseP.FindMasterToken: Could not create ") +
                     folder);
        return false;
    }
    const QRegularExpression mask(QRegularExpression::wildcardToRegularExpression(aMask),
                                  QRegularExpression::CaseInsensitiveOption);
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.TOK")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files) {
        if (name.size() != 24 || !mask.match(name).hasMatch())
            continue;
        if (!aLoadDetails)
            return true;
        if (!KeyReader())
            continue;
        try {
            const std::optional<TTokenRec> key = KeyReader()(QDir(folder).filePath(name));
            if (!key || key->TokenType.trimmed().toUpper() != QLatin1String("MASTER"))
                continue;
            TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
            master.TokenType = key->TokenType;
            master.TokenVersion = key->TokenVersion;
            master.LoginID = key->LoginID;
            master.LoginPass = key->LoginPass;
            master.GuestID = key->GuestID;
            master.GuestPass = key->GuestPass;
            master.OwnerID = key->OwnerID;
            master.OldOwnerIDs = {key->OldOwnerID1, key->OldOwnerID2, key->OldOwnerID3,
                                  key->OldOwnerID4, key->OldOwnerID5, key->OldOwnerID6};
            master.BookSuffix = key->BookSuffix;
            return true;
        } catch (const EMvException& e) {
            LogWarehouse(QStringLiteral("Exception in PWarehouseP.FindMasterToken: ") +
                         e.Message());
        }
    }
    return false;
}
