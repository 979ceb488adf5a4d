#include "backup/warehouse/Qv.Warehouse.FtpClient.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "web/Qv.Web.Settings.h"

#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>

bool IFtpClient::Run(TFtpRequest aRequest, const std::function<void()>& aStart)
{
    QEventLoop loop;
    int result = -1;
    const QMetaObject::Connection done =
        connect(this, &IFtpClient::RequestDone, &loop, [&](TFtpRequest aDone, int aError) {
            if (aDone != aRequest)
                return;
            result = aError;
            loop.quit();
        });
    aStart();
    if (result < 0)
        loop.exec();
    disconnect(done);
    return result == 0;
}

namespace {

// One request's worth of curl state; the easy handle lives across requests so that the control
// connection and its login stay open between them.
class TCurlFtpClient : public IFtpClient
{
public:
    TCurlFtpClient()
    {
        fThread.setObjectName(QStringLiteral("warehouse-ftp"));
        fThread.start();
        fWorker.moveToThread(&fThread);
    }

    ~TCurlFtpClient() override
    {
        fAbort = true;
        QMetaObject::invokeMethod(
            &fWorker, [this] { CloseHandle(); }, Qt::BlockingQueuedConnection);
        fThread.quit();
        fThread.wait();
    }

    TCurlFtpClient(const TCurlFtpClient&) = delete;
    TCurlFtpClient& operator=(const TCurlFtpClient&) = delete;

    void SetOptions(const TFtpClientOptions& aOptions) override { fOptions = aOptions; }
    void SetHost(const QString& aHost) override { fHost = aHost; }
    QString Host() const override { return fHost; }
    void SetUser(const QString& aUser) override { fUser = aUser; }
    void SetPassword(const QString& aPassword) override { fPassword = aPassword; }
    QString HostDirName() const override { return fDir; }
    void SetBinary(bool aBinary) override { fBinary = aBinary; }
    bool Connected() const override { return fConnected; }
    bool Busy() const override { return fBusy; }
    bool Secure() const override { return fSecure; }

    void ConnectAsync() override
    {
        Start(TFtpRequest::Connect, [this] {
            CloseHandle();
            fSecure = false;
            fDir.clear();
            const int error = Perform(DirUrl(QString()),
                                      [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); });
            fConnected = error == 0;
            return error;
        });
    }

    void QuitAsync() override
    {
        Start(TFtpRequest::Quit, [this] {
            CloseHandle();
            return 0;
        });
    }

    void Abort() override { fAbort = true; }

    void CwdAsync(const QString& aFolder) override
    {
        Start(TFtpRequest::Cwd, [this, aFolder] {
            const QString target = Resolve(aFolder);
            const int error =
                Perform(DirUrl(target), [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); });
            if (error == 0)
                fDir = target;
            return error;
        });
    }

    void ListAsync(const QString& aPattern) override
    {
        Start(TFtpRequest::List, [this, aPattern] {
            QByteArray body;
            const int error = Perform(DirUrl(fDir), [&body](CURL* h) {
                curl_easy_setopt(h, CURLOPT_DIRLISTONLY, 1L);
                curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendBytes);
                curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
            });
            QStringList names;
            const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(
                                               aPattern.isEmpty() ? QStringLiteral("*") : aPattern),
                                           QRegularExpression::CaseInsensitiveOption);
            for (const QString& line : QString::fromUtf8(body).split(u'\n')) {
                // Names are kept as the server sent them; the caller decides what it takes.
                const QString name = line.trimmed();
                if (!name.isEmpty() && match.match(name).hasMatch())
                    names << name;
            }
            SetList(names);
            return error;
        });
    }

    void MkdAsync(const QString& aFolder) override
    {
        Start(TFtpRequest::Mkd, [this, aFolder] { return Quote({"MKD " + aFolder.toUtf8()}); });
    }

    void SizeAsync(const QString& aFile) override
    {
        Start(TFtpRequest::Size, [this, aFile] {
            const int error =
                Perform(FileUrl(aFile), [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); });
            curl_off_t size = -1;
            if (error == 0)
                curl_easy_getinfo(fCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
            fSize = qint64(size);
            return error == 0 && size < 0 ? int(CURLE_REMOTE_FILE_NOT_FOUND) : error;
        });
    }

    void PutAsync(const QString& aLocalFile, const QString& aRemoteName) override
    {
        Start(TFtpRequest::Put, [this, aLocalFile, aRemoteName] {
            QFile file(aLocalFile);
            if (!file.open(QIODevice::ReadOnly))
                return SetError(CURLE_READ_ERROR, file.errorString());
            fTotal = file.size();
            return Perform(FileUrl(aRemoteName), [&file](CURL* h) {
                curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadFile);
                curl_easy_setopt(h, CURLOPT_READDATA, &file);
                curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
            });
        });
    }

    void GetAsync(const QString& aRemoteName, const QString& aLocalFile) override
    {
        Start(TFtpRequest::Get, [this, aRemoteName, aLocalFile] {
            QFile file(aLocalFile);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return SetError(CURLE_WRITE_ERROR, file.errorString());
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            return Perform(FileUrl(aRemoteName), [&file](CURL* h) {
                curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteFile);
                curl_easy_setopt(h, CURLOPT_WRITEDATA, &file);
            });
        });
    }

    void NoopAsync() override
    {
        Start(TFtpRequest::Noop, [this] {
            return Perform(DirUrl(fDir), [](CURL* h) { curl_easy_setopt(h, CURLOPT_NOBODY, 1L); });
        });
    }

    void RenameAsync(const QString& aFrom, const QString& aTo) override
    {
        Start(TFtpRequest::Rename, [this, aFrom, aTo] {
            if (!IsBareFtpName(aFrom) || !IsBareFtpName(aTo))
                return SetError(CURLE_QUOTE_ERROR, QStringLiteral("Not a name of this folder"));
            return Quote({"RNFR " + aFrom.toUtf8(), "RNTO " + aTo.toUtf8()});
        });
    }

    void DeleteAsync(const QString& aName) override
    {
        Start(TFtpRequest::Delete, [this, aName] {
            if (!IsBareFtpName(aName))
                return SetError(CURLE_QUOTE_ERROR, QStringLiteral("Not a name of this folder"));
            return Quote({"DELE " + aName.toUtf8()});
        });
    }

    int StatusCode() const override { return fStatus; }
    int ErrorCode() const override { return fError; }
    QString ErrorMessage() const override { return fErrorMessage; }
    QString LastResponse() const override
    {
        const QMutexLocker lock(&fMutex);
        return fLastResponse;
    }
    qint64 SizeResult() const override { return fSize; }
    QStringList ListResult() const override
    {
        const QMutexLocker lock(&fMutex);
        return fList;
    }
    qint64 BytesTransferred() const override { return fBytes; }

private:
    using TSetup = std::function<void(CURL*)>;

    void Start(TFtpRequest aRequest, std::function<int()> aWork)
    {
        fBusy = true;
        fAbort = false;
        fBytes = 0;
        fTotal = 0;
        QMetaObject::invokeMethod(
            &fWorker,
            [this, aRequest, work = std::move(aWork)] {
                fError = 0;
                fErrorMessage.clear();
                const int error = work();
                if (error != 0 && aRequest != TFtpRequest::Quit && fError == 0)
                    fError = error;
                fBusy = false;
                // Queued: the worker thread is not the owner's.
                emit RequestDone(aRequest, error);
            },
            Qt::QueuedConnection);
    }

    int SetError(int aCode, const QString& aMessage)
    {
        fError = aCode;
        fErrorMessage = aMessage;
        return aCode;
    }

    // Commands sent in the current folder, one after another; the first refused ends them.
    int Quote(const QList<QByteArray>& aCommands)
    {
        curl_slist* quote = nullptr;
        for (const QByteArray& command : aCommands)
            quote = curl_slist_append(quote, command.constData());
        const int error = Perform(DirUrl(fDir), [quote](CURL* h) {
            curl_easy_setopt(h, CURLOPT_QUOTE, quote);
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        });
        curl_slist_free_all(quote);
        return error;
    }

    void SetList(const QStringList& aNames)
    {
        const QMutexLocker lock(&fMutex);
        fList = aNames;
    }

    QString Resolve(const QString& aFolder) const
    {
        QString folder = aFolder;
        folder.replace(u'\\', u'/');
        QStringList parts = folder.startsWith(u'/') ? QStringList() : fDir.split(u'/');
        for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
            if (part == QLatin1String(".."))
                parts.removeLast();
            else if (part != QLatin1String("."))
                parts << part;
        }
        parts.removeAll(QString());
        return parts.join(u'/');
    }

    QByteArray Base() const
    {
        return "ftp://" + QUrl::toPercentEncoding(fHost, ":[]") + ':' +
               QByteArray::number(fOptions.Port) + '/';
    }

    QByteArray DirUrl(const QString& aDir) const
    {
        QByteArray url = Base();
        for (const QString& part : aDir.split(u'/', Qt::SkipEmptyParts))
            url += QUrl::toPercentEncoding(part) + '/';
        return url;
    }

    QByteArray FileUrl(const QString& aName) const
    {
        return DirUrl(fDir) + QUrl::toPercentEncoding(aName);
    }

    void CloseHandle()
    {
        if (fCurl)
            curl_easy_cleanup(fCurl);
        fCurl = nullptr;
        fConnected = false;
    }

    int Perform(const QByteArray& aUrl, const TSetup& aSetup)
    {
        if (!fCurl)
            fCurl = curl_easy_init();
        else
            curl_easy_reset(fCurl);
        CURL* h = fCurl;
        const QByteArray user = fUser.toUtf8();
        const QByteArray password = fPassword.toUtf8();
        const QByteArray caFile = fOptions.CAFile.toLocal8Bit();
        const QByteArray proxy = fOptions.Proxy.toUtf8();
        const QByteArray proxyUser = fOptions.ProxyUser.toUtf8();
        const QByteArray proxyPassword = fOptions.ProxyPassword.toUtf8();
        char message[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(h, CURLOPT_URL, aUrl.constData());
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(h, CURLOPT_USE_SSL,
                         long(fOptions.RequireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.isEmpty())
            curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(qMax(1, fOptions.TimeoutSecs)));
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, fOptions.WaitTimeSecs)));
        // A stalled transfer fails rather than wait for Abort.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(qMax(1, fOptions.TimeoutSecs)));
        curl_easy_setopt(h, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, fBinary ? 0L : 1L);
        if (!fOptions.Passive)
            curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
        if (fOptions.KeepAlive) {
            curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
            curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE,
                             long(qMax(1, fOptions.KeepAliveIntervalSecs)));
            curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL,
                             long(qMax(1, fOptions.KeepAliveIntervalSecs)));
        }
        if (!fOptions.ProxyFromEnvironment)
            curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
        if (!proxy.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYTYPE, long(fOptions.ProxyType));
            curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, fOptions.ProxyTunnel ? 1L : 0L);
            if (!proxyUser.isEmpty()) {
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
            }
        }
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &OnDebug);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        aSetup(h);
        fPlainLogin = false;
        const CURLcode code = curl_easy_perform(h);
        if (fPlainLogin)
            // The log is written on the owner's thread, as every protocol line is.
            QMetaObject::invokeMethod(
                this,
                [] {
                    LogWarehouse(QStringLiteral("Warning: the connection to the warehouse host is "
                                                "not encrypted; its login crosses the network in "
                                                "clear"));
                },
                Qt::QueuedConnection);
        // The quote list and buffers above belong to this call only.
        curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        fStatus = int(status);
        if (code == CURLE_USE_SSL_FAILED)
            SetError(code, FtpNoEncryptionText());
        else if (code != CURLE_OK)
            SetError(code, message[0] ? QString::fromUtf8(message)
                                      : QString::fromUtf8(curl_easy_strerror(code)));
        if (code != CURLE_OK) {
            if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                code == CURLE_OPERATION_TIMEDOUT || code == CURLE_LOGIN_DENIED ||
                code == CURLE_USE_SSL_FAILED || code == CURLE_PEER_FAILED_VERIFICATION ||
                code == CURLE_SSL_CONNECT_ERROR || code == CURLE_ABORTED_BY_CALLBACK ||
                code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR)
                CloseHandle();
        }
        return code;
    }

    static size_t AppendBytes(char* aData, size_t aSize, size_t aCount, void* aBody)
    {
        static_cast<QByteArray*>(aBody)->append(aData, qsizetype(aSize) * qsizetype(aCount));
        return aSize * aCount;
    }

    static size_t ReadFile(char* aBuffer, size_t aSize, size_t aCount, void* aFile)
    {
        const qint64 read =
            static_cast<QFile*>(aFile)->read(aBuffer, qint64(aSize) * qint64(aCount));
        return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
    }

    static size_t WriteFile(char* aData, size_t aSize, size_t aCount, void* aFile)
    {
        return size_t(qMax<qint64>(
            0, static_cast<QFile*>(aFile)->write(aData, qint64(aSize) * qint64(aCount))));
    }

    static int OnProgress(void* aSelf, curl_off_t aDownTotal, curl_off_t aDown, curl_off_t aUpTotal,
                          curl_off_t aUp)
    {
        auto* self = static_cast<TCurlFtpClient*>(aSelf);
        const qint64 bytes = qint64(aUp > 0 ? aUp : aDown);
        const qint64 total = qint64(aUpTotal > 0 ? aUpTotal : aDownTotal);
        if (bytes != self->fBytes) {
            self->fBytes = bytes;
            emit self->Progress(bytes, total > 0 ? total : qint64(self->fTotal));
        }
        return self->fAbort ? 1 : 0;
    }

    // libcurl's TLS session of the connection in use: present only while TLS protects it.
    static bool TlsInUse(CURL* aHandle)
    {
        curl_tlssessioninfo* session = nullptr;
        return curl_easy_getinfo(aHandle, CURLINFO_TLS_SSL_PTR, &session) == CURLE_OK && session &&
               session->backend != CURLSSLBACKEND_NONE && session->internals;
    }

    static int OnDebug(CURL* aHandle, curl_infotype aType, char* aData, size_t aSize, void* aSelf)
    {
        auto* self = static_cast<TCurlFtpClient*>(aSelf);
        if (aType != CURLINFO_HEADER_IN && aType != CURLINFO_HEADER_OUT)
            return 0;
        const QString text = QString::fromUtf8(aData, qsizetype(aSize)).trimmed();
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
            const QString l = line.trimmed();
            if (aType == CURLINFO_HEADER_IN) {
                {
                    const QMutexLocker lock(&self->fMutex);
                    self->fLastResponse = l;
                }
                emit self->Display(QStringLiteral("< ") + l);
            } else {
                // Each new control connection logs in: that is where its protection is judged.
                if (l.startsWith(QLatin1String("USER "), Qt::CaseInsensitive)) {
                    self->fSecure = TlsInUse(aHandle);
                    if (!self->fSecure)
                        self->fPlainLogin = true;
                }
                emit self->Display(QStringLiteral("> ") + l);
            }
        }
        return 0;
    }

    QThread fThread;
    QObject fWorker;
    CURL* fCurl = nullptr;
    TFtpClientOptions fOptions;
    QString fHost;
    QString fUser;
    QString fPassword;
    QString fDir;
    bool fBinary = true;
    std::atomic<bool> fConnected{false};
    std::atomic<bool> fBusy{false};
    std::atomic<bool> fSecure{false};
    bool fPlainLogin = false;
    std::atomic<bool> fAbort{false};
    std::atomic<int> fStatus{0};
    std::atomic<int> fError{0};
    QString fErrorMessage;
    std::atomic<qint64> fSize{-1};
    std::atomic<qint64> fBytes{0};
    std::atomic<qint64> fTotal{0};
    mutable QMutex fMutex;
    QString fLastResponse;
    QStringList fList;
};

} // namespace

QString FtpNoEncryptionText()
{
    return QStringLiteral("The Quorvel Warehouse server offers no encryption, so the connection "
                          "was refused: your login would have crossed the network unprotected.");
}

bool IsBareFtpName(const QString& aName)
{
    if (aName.isEmpty() || aName == QLatin1String(".") || aName == QLatin1String(".."))
        return false;
    return std::none_of(aName.cbegin(), aName.cend(), [](QChar aChar) {
        return aChar == u'/' || aChar == u'\\' || aChar.category() == QChar::Other_Control;
    });
}

std::unique_ptr<IFtpClient> MakeCurlFtpClient()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
    return std::make_unique<TCurlFtpClient>();
}

TFtpClientOptions FtpClientOptions(const TQvWarehouseSettings& aSettings)
{
    TFtpClientOptions options;
    options.Port = aSettings.FTPPort;
    options.TimeoutSecs = aSettings.Timeout;
    options.WaitTimeSecs = aSettings.WaitTime;
    options.Passive = aSettings.DefaultPassive;
    options.KeepAlive = aSettings.KeepAliveEnabled;
    options.KeepAliveIntervalSecs = aSettings.KeepAliveInterval;
    options.RequireTls = !aSettings.AllowPlainFTP;
    options.CAFile = TQvWebSettings::Read().CAFile;
    if (aSettings.NoProxy)
        return options;
    options.Passive = aSettings.ProxyPassive;
    if (aSettings.UseIESettings) {
        options.ProxyFromEnvironment = true;
        return options;
    }
    if (aSettings.FirewallType == TWarehouseProxyType::Direct)
        return options;
    options.Proxy = aSettings.ProxyAddress + u':' + aSettings.ProxyPort;
    switch (aSettings.FirewallType) {
    case TWarehouseProxyType::HttpTunnel:
        options.ProxyType = CURLPROXY_HTTP;
        options.ProxyTunnel = true;
        break;
    case TWarehouseProxyType::Socks4:
        options.ProxyType = CURLPROXY_SOCKS4;
        break;
    case TWarehouseProxyType::Socks4A:
        options.ProxyType = CURLPROXY_SOCKS4A;
        break;
    default:
        options.ProxyType = CURLPROXY_SOCKS5;
        break;
    }
    if (aSettings.LoginRequired) {
        options.ProxyUser = aSettings.ProxyUser;
        options.ProxyPassword = aSettings.ProxyPassword;
    }
    return options;
}

void ConfigureFtpClient(IFtpClient* aClient, const std::function<void(const QString&)>& aOnDisplay)
{
    if (!aClient)
        return;
    aClient->SetOptions(FtpClientOptions(WarehouseSettings()));
    QObject::disconnect(aClient, &IFtpClient::Display, nullptr, nullptr);
    if (aOnDisplay)
        QObject::connect(aClient, &IFtpClient::Display, aClient, aOnDisplay);
    else
        QObject::connect(aClient, &IFtpClient::Display, aClient,
                         [](const QString& aLine) { LogWarehouse(FtpLogFilter(aLine)); });
}

bool ConnectFtpClient(IFtpClient* aClient, const QString& aHost, const QString& aUser,
                      const QString& aPassword, bool aAsync)
{
    if (!aClient)
        return false;
    aClient->Abort();
    ConfigureFtpClient(aClient, nullptr);
    aClient->SetHost(aHost);
    aClient->SetUser(aUser);
    aClient->SetPassword(aPassword);
    if (aAsync) {
        aClient->ConnectAsync();
        return true;
    }
    return aClient->Run(TFtpRequest::Connect, [aClient] { aClient->ConnectAsync(); });
}
