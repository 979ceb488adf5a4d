#pragma once

// The warehouse's FTP client. Requests run one at a time on a worker thread of the client; the
// end of each reaches the thread that owns the client as the queued signal RequestDone, so a
// caller's state machine sees one request done after another. The synchronous forms wait for
// their request while the caller's events go on.
//
// TLS is required on the control and data connections (certificate and host name checked
// against the machine's authorities, or the web settings' "CAFile"); a server that offers none
// is refused before the login, unless the settings' "AllowPlainFTP" lets plain FTP through, when
// each plain login is logged as a warning. Whether a connection runs over TLS is libcurl's own
// word on it, taken as each new control connection logs in, never the server's replies. A
// transfer that moves less than a byte a second for the time-out fails.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TQvWarehouseSettings;

enum class TFtpRequest {
    None,
    Connect,
    Quit,
    Abort,
    Cwd,
    Pwd,
    List,
    Mkd,
    Size,
    Put,
    Get,
    Noop,
    Rename,
    Delete
};

struct TFtpClientOptions
{
    int Port = 21;
    // Seconds to connect, and seconds a transfer may go without moving a byte.
    int TimeoutSecs = 15;
    // Seconds without an answer of the server after which a request fails.
    int WaitTimeSecs = 60;
    bool Passive = false;
    bool KeepAlive = false;
    int KeepAliveIntervalSecs = 15;
    bool RequireTls = true;
    // Empty: the system's authorities.
    QString CAFile;
    // "host:port" of a proxy, and its kind (curl's proxy type); empty: direct, the environment's
    // proxy variables ignored.
    QString Proxy;
    int ProxyType = 0;
    bool ProxyTunnel = false;
    QString ProxyUser;
    QString ProxyPassword;
    // Take the proxy from the environment ("ftp_proxy", "all_proxy").
    bool ProxyFromEnvironment = false;
};

class IFtpClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IFtpClient() override = default;

    virtual void SetOptions(const TFtpClientOptions& aOptions) = 0;
    virtual void SetHost(const QString& aHost) = 0;
    virtual QString Host() const = 0;
    virtual void SetUser(const QString& aUser) = 0;
    virtual void SetPassword(const QString& aPassword) = 0;
    // The folder the client is in, from the root ("/" separated).
    virtual QString HostDirName() const = 0;
    virtual void SetBinary(bool aBinary) = 0;
    virtual bool Connected() const = 0;
    virtual bool Busy() const = 0;
    // True when the control connection of the last login runs over TLS.
    virtual bool Secure() const = 0;

    // The asynchronous requests: each ends with RequestDone.
    virtual void ConnectAsync() = 0;
    virtual void QuitAsync() = 0;
    // Stops the running request; it ends with an error.
    virtual void Abort() = 0;
    virtual void CwdAsync(const QString& aFolder) = 0;
    // Names only; aPattern as the server understands it ("*.QV"), empty for all.
    virtual void ListAsync(const QString& aPattern) = 0;
    virtual void MkdAsync(const QString& aFolder) = 0;
    virtual void SizeAsync(const QString& aFile) = 0;
    virtual void PutAsync(const QString& aLocalFile, const QString& aRemoteName) = 0;
    virtual void GetAsync(const QString& aRemoteName, const QString& aLocalFile) = 0;
    virtual void NoopAsync() = 0;
    // Renames a file or folder of the current folder. Both names must be bare names (no
    // separator, no "." or "..", no line break), else the request fails without reaching the
    // server.
    virtual void RenameAsync(const QString& aFrom, const QString& aTo) = 0;
    // Deletes a file of the current folder; a bare name as for RenameAsync.
    virtual void DeleteAsync(const QString& aName) = 0;

    // Waits for the request; true without error.
    bool Run(TFtpRequest aRequest, const std::function<void()>& aStart);

    // The results of the last request.
    virtual int StatusCode() const = 0;
    virtual int ErrorCode() const = 0;
    virtual QString ErrorMessage() const = 0;
    virtual QString LastResponse() const = 0;
    virtual qint64 SizeResult() const = 0;
    virtual QStringList ListResult() const = 0;
    virtual qint64 BytesTransferred() const = 0;

signals:
    void RequestDone(TFtpRequest aRequest, int aError);
    // Each protocol line, "> " for what was sent, "< " for what came back (not yet cleaned).
    void Display(const QString& aLine);
    void Progress(qint64 aBytes, qint64 aTotal);
};

// A name the server can take as one entry of the current folder: not empty, not "." or "..",
// no path separator and no control character (which would end the command line).
bool IsBareFtpName(const QString& aName);

// What the user is told when a server offers no encryption and plain FTP is not allowed.
QString FtpNoEncryptionText();

// libcurl's client.
std::unique_ptr<IFtpClient> MakeCurlFtpClient();

// The client options of the warehouse settings.
TFtpClientOptions FtpClientOptions(const TQvWarehouseSettings& aSettings);
// Aborts what the client does, prepares it from the settings and the display handler (none:
// the protocol lines pass the log filter to the warehouse log), sets host and login and
// connects, in the background or waiting. A missing client does nothing.
void ConfigureFtpClient(IFtpClient* aClient, const std::function<void(const QString&)>& aOnDisplay);
bool ConnectFtpClient(IFtpClient* aClient, const QString& aHost, const QString& aUser,
                      const QString& aPassword, bool aAsync);
