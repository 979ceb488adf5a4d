#pragma once

// One synchronous HTTP exchange at a time, always over HTTPS: every request of the program's
// carries a token, a password or the books, or names where they go next (plain HTTP only to the
// loopback address, and only with the web settings' "AllowLoopbackHttp"). Servers are always
// checked: the peer's certificate chain and its host name, TLS 1.2 at least; the proxy comes
// from the proxy variables (http_proxy, https_proxy, no_proxy). A redirect is followed as the
// system's HTTP client did: never to plain HTTP, "Authorization" never to another host, and a
// body is never sent again to another host (the redirect is then the answer). An answer's body
// is bounded (MaxResponseSize); a larger one fails with its own message. Transport failures
// are raised under the numbers of that client (12002 time-out, 12029 cannot connect, 12037 a
// certificate out of date, ...), so that their texts and codes stay the program's own.
// A connection starts with the time-outs of the web settings. An exchange ends within a
// twentieth of a second of being cancelled, by CancelRequest or by the cancel flag of the
// thread it runs on (TQvThreadCancel), also while it still connects.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QIODevice;

enum class THTTPRetryMode { hrmRaise = 0, hrmIgnore = 1, hrmRetry = 2 };

using THTTPConnectionLostEvent =
    std::function<void(const std::exception& aError, THTTPRetryMode& aRetryMode)>;
using TAsyncRequestProcessEvent = std::function<void(bool& aCancel)>;

struct TTimeOut
{
    int32_t ConnectTimeout = 60000;
    int32_t SendTimeout = 30000;
    int32_t ReceiveTimeout = 30000;
};

struct TProxyCredentials
{
    QString UserName;
    QString Password;
    bool Informed() const { return !UserName.isEmpty() && !Password.isEmpty(); }
};

class IHttpConnection
{
public:
    virtual ~IHttpConnection() = default;
    virtual IHttpConnection& SetAcceptTypes(const QString& aValue) = 0;
    virtual IHttpConnection& SetContentTypes(const QString& aValue) = 0;
    virtual IHttpConnection& SetAcceptedLanguages(const QString& aValue) = 0;
    virtual IHttpConnection& SetUserAgents(const QString& aValue) = 0;
    // Lines of name and value joined by "=".
    virtual IHttpConnection& SetHeaders(const QStringList& aHeaders) = 0;
    virtual IHttpConnection& ConfigureTimeout(const TTimeOut& aTimeOut) = 0;
    // The credentials are the caller's and must outlive the connection.
    virtual IHttpConnection& ConfigureProxyCredentials(const TProxyCredentials* aCredentials) = 0;
    virtual IHttpConnection& SetOnAsyncRequestProcess(TAsyncRequestProcessEvent aEvent) = 0;
    // The response stream, when given, receives the whole body.
    virtual void Get(const QString& aUrl, QIODevice* aResponse) = 0;
    virtual void Post(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) = 0;
    virtual void Put(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) = 0;
    virtual void Patch(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) = 0;
    virtual void Delete(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) = 0;
    virtual int32_t GetResponseCode() const = 0;
    // "Name: value" lines joined by "\r\n".
    virtual QString GetResponseHeaders() const = 0;
    virtual QString GetResponseHeader(const QString& aName) const = 0;
    virtual bool GetEnabledCompression() const = 0;
    virtual IHttpConnection& SetEnabledCompression(bool aValue) = 0;
    virtual bool GetVerifyCert() const = 0;
    // Certificates are always checked: false is refused.
    virtual IHttpConnection& SetVerifyCert(bool aValue) = 0;
    virtual IHttpConnection& SetAsync(bool aValue) = 0;
    virtual void CancelRequest() = 0;
    virtual THTTPConnectionLostEvent GetOnConnectionLost() const = 0;
    virtual IHttpConnection& SetOnConnectionLost(THTTPConnectionLostEvent aEvent) = 0;
};
using IHttpConnectionPtr = std::shared_ptr<IHttpConnection>;

class THttpConnectionCurl : public IHttpConnection
{
public:
    THttpConnectionCurl();
    ~THttpConnectionCurl() override;

    IHttpConnection& SetAcceptTypes(const QString& aValue) override;
    IHttpConnection& SetContentTypes(const QString& aValue) override;
    IHttpConnection& SetAcceptedLanguages(const QString& aValue) override;
    IHttpConnection& SetUserAgents(const QString& aValue) override;
    IHttpConnection& SetHeaders(const QStringList& aHeaders) override;
    IHttpConnection& ConfigureTimeout(const TTimeOut& aTimeOut) override;
    IHttpConnection& ConfigureProxyCredentials(const TProxyCredentials* aCredentials) override;
    IHttpConnection& SetOnAsyncRequestProcess(TAsyncRequestProcessEvent aEvent) override;
    void Get(const QString& aUrl, QIODevice* aResponse) override;
    void Post(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) override;
    void Put(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) override;
    void Patch(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) override;
    void Delete(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse) override;
    int32_t GetResponseCode() const override { return FResponseCode; }
    QString GetResponseHeaders() const override;
    QString GetResponseHeader(const QString& aName) const override;
    bool GetEnabledCompression() const override { return false; }
    IHttpConnection& SetEnabledCompression(bool) override { return *this; }
    bool GetVerifyCert() const override { return true; }
    IHttpConnection& SetVerifyCert(bool aValue) override;
    IHttpConnection& SetAsync(bool aValue) override;
    void CancelRequest() override;
    THTTPConnectionLostEvent GetOnConnectionLost() const override { return OnConnectionLost; }
    IHttpConnection& SetOnConnectionLost(THTTPConnectionLostEvent aEvent) override;

    // The largest body an answer may have, in bytes.
    static constexpr qint64 DefaultMaxResponseSize = qint64(64) << 20;
    qint64 MaxResponseSize() const { return FMaxResponseSize; }
    void SetMaxResponseSize(qint64 aBytes) { FMaxResponseSize = aBytes; }

    // The failure of the system's HTTP client that a libcurl result stands for (0 for success);
    // aVerifyResult is OpenSSL's verdict on the peer's certificate.
    static int WinHttpErrorOf(int aCurlCode, long aVerifyResult, const QByteArray& aErrorText,
                              bool aCertificateAsked = false);

private:
    struct TExchange;
    void Exchange(const QString& aMethod, const QString& aUrl, QIODevice* aResponse,
                  QIODevice* aContent);
    // One request to one address: the failure's number, 0 when an answer came.
    int Perform(TExchange& aExchange);
    [[noreturn]] void RaiseWinHttpError(int aError, const QString& aMethod, const QString& aUrl);

    QString FAcceptTypes;
    QString FAcceptedLanguages;
    QString FContentTypes;
    QString FUserAgents;
    QStringList FHeaders;
    int32_t FConnectTimeout = 60000;
    int32_t FSendTimeout = 30000;
    int32_t FReceiveTimeout = 30000;
    const TProxyCredentials* FProxyCredentials = nullptr;
    bool FAsync = false;
    std::atomic<bool> FCancelRequest = false;
    std::atomic<bool> FWaitingResponse = false;
    TAsyncRequestProcessEvent FOnAsyncRequestProcess;
    THTTPConnectionLostEvent OnConnectionLost;

    qint64 FMaxResponseSize = DefaultMaxResponseSize;
    int32_t FResponseCode = 0;
    QStringList FResponseHeaders;
};
