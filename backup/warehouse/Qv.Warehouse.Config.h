#pragma once

// The off-site warehouse's connection settings ("WarehouseConfig.xml" in the program-data folder
// of the major version, section "QVWAREHOUSESETTINGS"), the owner id of this installation, the
// cleaning of FTP protocol lines before they reach the warehouse log, and the master access key
// found in the tokens folder. The settings are process-wide: they are loaded on the main thread
// before a transfer starts.

#include "accounting/shared/PTokenP.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class TMvCipherKeys;
class IQvVersion;

enum TQuorvelFTPState { qfsNone, qfsReconnecting, qfsTryingOtherHost };

// How the FTP client reaches the server through a proxy.
enum class TWarehouseProxyType { Direct = 0, HttpTunnel = 1, Socks4 = 2, Socks4A = 3, Socks5 = 4 };

struct TQvWarehouseMasterKey
{
    QString TokenType;
    QString TokenVersion;
    QString LoginID;
    QString LoginPass;
    QString GuestID;
    QString GuestPass;
    QString OwnerID;
    std::array<QString, 6> OldOwnerIDs;
    QString BookSuffix;
};

struct TQvWarehouseSettings
{
    bool IPEncrypted = true;
    QString PrimaryHostIP;
    QString PrimaryHostName;
    QString BackupHostIP;
    QString BackupHostName;
    // The hosts a connection tries in turn: primary name, backup name, primary address, backup
    // address. A value that did not decode is left empty and skipped.
    std::array<QString, 4> Hosts;
    QString RootSlash = QStringLiteral("\\");
    int FTPPort = 21;
    int Timeout = 30;
    bool DefaultPassive = false;
    int ReconnectDelay = 15;
    int WaitTime = 60;
    bool KeepAliveEnabled = false;
    int KeepAliveInterval = 15;

    bool NoProxy = true;
    bool ProxyPassive = false;
    bool UseIESettings = false;
    bool UseManualSettings = false;
    TWarehouseProxyType FirewallType = TWarehouseProxyType::Direct;
    QString ProxyAddress;
    QString ProxyPort;
    bool LoginRequired = false;
    QString ProxyUser;
    QString ProxyPassword;
    bool CheckInternet = true;
    // "AllowPlainFTP": plain FTP sends the login in clear, so a server that offers no TLS is
    // refused unless this is set.
    bool AllowPlainFTP = false;

    TQvWarehouseMasterKey MasterKey;
};

// The settings as last loaded.
TQvWarehouseSettings& WarehouseSettings();

QString WarehouseConfigFileName();
QString WarehouseConfigSection();

// Reads the file into the settings; a missing file gives the defaults. A number that is not an
// integer raises EConvertError. Host values are decoded with the installation's keys (the
// program's keys file unless given).
void LoadWarehouseConfig(const TMvCipherKeys* aKeys = nullptr);
// Writes the keys that the connection settings dialog edits; the proxy password enciphered.
void WriteWarehouseConfig(const TQvWarehouseSettings& aSettings,
                          const TMvCipherKeys* aKeys = nullptr);

// The proxy of the environment ("ftp_proxy", else "all_proxy") as address and port.
void ReadInternetProxySettings(TQvWarehouseSettings& aSettings);

// The warehouse owner id of this installation (machine setting "WarehouseOwnerID"); empty when
// none is set.
QString WarehouseOwnerId();
void SetWarehouseOwnerId(const QString& aOwnerId);

// The installation's warehouse keys ("WarehouseHostAlphabet", "WarehouseArchiveKey",
// "WarehouseTokenFileKey" of the keys file).
QString WarehouseHostAlphabet(const TMvCipherKeys& aKeys);
QString WarehouseArchiveKey(const TMvCipherKeys& aKeys);
QString WarehouseTokenFileKey(const TMvCipherKeys& aKeys);

// The cleaned text of one protocol line, as the warehouse log keeps it: no login name, password,
// folder, file name or address survives.
QString FtpLogFilter(const QString& aLine);
// The text of any warehouse log line as it may be kept: the warehouse's hosts (names and
// addresses of the settings) and every network address masked.
QString WarehouseLogText(const QString& aText);
// The warehouse log "QVWAREHOUSE.LOG" in the logs folder; every line passes WarehouseLogText.
QString WarehouseLogFileName();
void LogWarehouse(const QString& aText);

// The version's two fields padded on the right with "_" to 6 characters.
QString FormatWarehouseVersion(const IQvVersion& aVersion);

// True when the tokens folder's "REQUESTS" holds a request file "REQ*.TOK".
bool HasWarehouseRequests();

// Reads one key file into a record in memory: the key files' own reader, set by the access keys.
using TWarehouseKeyReader = std::function<std::optional<TTokenRec>(const QString& aFile)>;
void SetWarehouseKeyReader(TWarehouseKeyReader aReader);

// Looks for a key file of the tokens folder whose name matches aMask and is 24 characters long;
// with aLoadDetails the first "MASTER" key among them is copied into the settings' master key.
bool FindMasterToken(const QString& aMask, bool aLoadDetails);
