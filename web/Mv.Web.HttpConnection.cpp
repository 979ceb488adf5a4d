/*
 * Carries out HTTP exchanges with libcurl and reports their failures under the error numbers of
 * the Windows HTTP client. Get, Post and the other verbs all go to Exchange, which reads the body,
 * follows redirects itself, and asks the connection-lost handler whether to try again. Each single
 * request runs in Perform, where libcurl calls back into a TExchange that gathers the answer and
 * watches for cancels, silence and oversized content. WinHttpErrorOf translates libcurl's result,
 * and RaiseWinHttpError turns the number into an exception. Settings made on the connection are
 * read anew by each Perform, and CancelRequest reaches a running exchange through shared flags.
 */
#include "web/Mv.Web.HttpConnection.h"

#include "core/base/Qv.ThreadCancel.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "web/Mv.Web.Errors.h"
#include "web/Qv.Web.Settings.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <mutex>

namespace {

// The failures of the system's HTTP client that this layer raises by number.
enum TWinHttpError : int {
    weTimeout = 12002,
    weInternal = 12004,
    weInvalidUrl = 12005,
    weNameNotResolved = 12007,
    weInvalidOperation = 12016,
    // This and the next two numbers must stay consecutive: Exchange treats the range from
    // weCannotConnect to weResend as a lost connection that may be retried.
    weCannotConnect = 12029,
    weConnectionError = 12030,
    weResend = 12031,
    weCertDateInvalid = 12037,
    weCertCNInvalid = 12038,
    weClientAuthCertNeeded = 12044,
    weInvalidCA = 12045,
    weRedirectFailed = 12156,
    weSecureFailure = 12175,
    // Not failures of that client: the exchange was cancelled, the answer's body was too large.
    weCancelled = -1,
    weTooLarge = -2,
};

// Ten redirects are followed, so at most eleven requests are made; an eleventh redirect fails.
constexpr int MaxRedirects = 10;
// How long an exchange waits on its sockets before it looks again whether it was cancelled.
constexpr int CancelPollMs = 50;

void GlobalInit()
{
    // libcurl's global set-up must happen once per process, while connections may be constructed
    // on several threads.
    static std::once_flag done;
    std::call_once(done, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString HexCode(int error)
{
    // Gives the HRESULT form of a Win32 error: 12029 is 2EFD in hexadecimal, so the result is
    // "80072EFD".
    return QString::number(0x80070000U + uint32_t(error), 16).toUpper();
}

// HTTPS, or plain HTTP to this machine's loopback address where the settings allow it.
bool MaySend(const QUrl& aUrl)
{
    if (aUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    if (aUrl.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return true; // Refused by the protocols libcurl is given.
    // The pattern is anchored at both ends, so a name such as 127.0.0.1.example.com does not count
    // as loopback. QUrl gives an IPv6 host without its brackets, hence the bare ::1.
    static const QRegularExpression loopback(
        QStringLiteral("^(localhost|127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}|::1)$"),
        QRegularExpression::CaseInsensitiveOption);
    return TQvWebSettings::Read().AllowLoopbackHttp && loopback.match(aUrl.host()).hasMatch();
}

bool SameHost(const QUrl& a, const QUrl& b)
{
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Owns the easy handle and the header list. libcurl keeps only a pointer to the list, so it has to
// live until the transfer has ended.
struct TCurlHandle
{
    TCurlHandle()
        : Handle(curl_easy_init())
    {}
    ~TCurlHandle()
    {
        curl_slist_free_all(Headers);
        curl_easy_cleanup(Handle);
    }
    // A copy would free the same handle and list twice.
    TCurlHandle(const TCurlHandle&) = delete;
    TCurlHandle& operator=(const TCurlHandle&) = delete;
    void AddHeader(const QByteArray& line)
    {
        // The append copies the line, so a temporary may be passed. The first append creates the
        // list, so its head is known only afterwards.
        Headers = curl_slist_append(Headers, line.constData());
    }

    CURL* Handle;
    curl_slist* Headers = nullptr;
};

// One easy handle driven by a multi handle of its own, which waits on the sockets a short
// while at a time: while a connection or its TLS handshake waits, the easy interface would
// look at a cancel only about once a second.
struct TCurlMulti
{
    explicit TCurlMulti(CURL* aEasy)
        : Handle(curl_multi_init())
        , Easy(aEasy)
    {
        curl_multi_add_handle(Handle, Easy);
    }
    ~TCurlMulti()
    {
        curl_multi_remove_handle(Handle, Easy);
        curl_multi_cleanup(Handle);
    }
    TCurlMulti(const TCurlMulti&) = delete;
    TCurlMulti& operator=(const TCurlMulti&) = delete;

    // The transfer's result; aCancelled is asked between the waits.
    template <typename TCancelled> CURLcode Perform(TCancelled aCancelled)
    {
        for (int running = 1;;) {
            // Does whatever can be done without blocking. An error of the multi handle itself is
            // passed on as CURLE_OUT_OF_MEMORY, which WinHttpErrorOf files under weInternal.
            if (curl_multi_perform(Handle, &running) != CURLM_OK)
                return CURLE_OUT_OF_MEMORY;
            // Tested before the cancel, so a transfer that has just finished keeps its result.
            if (running == 0)
                break;
            if (aCancelled())
                return CURLE_ABORTED_BY_CALLBACK;
            // Returns as soon as a socket is ready, or after CancelPollMs at the latest, even when
            // there is no socket to wait on yet.
            if (curl_multi_poll(Handle, nullptr, 0, CancelPollMs, nullptr) != CURLM_OK)
                return CURLE_OUT_OF_MEMORY;
        }
        // The multi interface reports how the transfer itself ended only through its message
        // queue.
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(Handle, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == Easy)
                return message->data.result;
        return CURLE_OK;
    }

    CURLM* Handle;
    CURL* Easy;
};

} // namespace

// The state of one attempt, kept across its redirects. Exchange changes the request part between
// hops; Perform clears the answer part before each request. The object's address is handed to
// libcurl and OpenSSL as callback data, so it must not move while a request runs.
struct THttpConnectionCurl::TExchange
{
    THttpConnectionCurl* Owner = nullptr;
    QString Method;
    QString Url;
    QByteArray Body;
    // Says whether Body is sent. A redirect that turns the request into a GET lowers this flag and
    // leaves Body as it is.
    bool HasBody = false;
    bool SendAuthorization = true;

    int32_t Status = 0;
    QStringList Headers;
    QByteArray Content;
    qint64 MaxContent = 0;
    bool TooLarge = false;
    QString RedirectUrl;

    QElapsedTimer Clock;
    // Milliseconds on Clock, as is LastAsyncCall.
    qint64 LastActivity = 0;
    qint64 LastAsyncCall = 0;
    curl_off_t LastDown = 0;
    curl_off_t LastUp = 0;
    bool TimedOut = false;
    bool Cancelled = false;
    CURL* Handle = nullptr;
    char ErrorText[CURL_ERROR_SIZE] = {};
    // The server asked for a client certificate, which this client never has. Under TLS 1.3 the
    // server's refusal can arrive after the handshake, when the socket may already be gone
    // without it, so the request itself is what tells.
    bool CertificateAsked = false;

    static int ClientCertificate(SSL* ssl, X509**, EVP_PKEY**)
    {
        // OpenSSL passes only the connection, so the exchange is found through the application
        // data that SslContext stored in its context.
        auto* exchange = static_cast<TExchange*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
        if (exchange)
            exchange->CertificateAsked = true;
        // Zero means that no certificate is supplied; the handshake goes on without one.
        return 0;
    }

    static CURLcode SslContext(CURL*, void* context, void* self)
    {
        // libcurl calls this with the OpenSSL context it has prepared, before the handshake, which
        // is the last moment to hook in the certificate callback.
        auto* ctx = static_cast<SSL_CTX*>(context);
        SSL_CTX_set_app_data(ctx, self);
        SSL_CTX_set_client_cert_cb(ctx, &TExchange::ClientCertificate);
        return CURLE_OK;
    }

    static size_t Write(char* data, size_t size, size_t count, void* self)
    {
        auto& exchange = *static_cast<TExchange*>(self);
        const size_t bytes = size * count;
        // An answer without its length announced is stopped where it passes the bound.
        if (exchange.Content.size() + qint64(bytes) > exchange.MaxContent) {
            exchange.TooLarge = true;
            // Taking fewer bytes than offered makes libcurl stop with CURLE_WRITE_ERROR; TooLarge
            // lets Perform tell this case from other write errors.
            return 0;
        }
        exchange.Content.append(data, qsizetype(bytes));
        return bytes;
    }

    static size_t Header(char* data, size_t size, size_t count, void* self)
    {
        auto& exchange = *static_cast<TExchange*>(self);
        const size_t bytes = size * count;
        // libcurl delivers one whole header line per call with its line end. Trimming removes
        // that, and turns the blank line closing the headers into an empty one, which is not
        // stored.
        const QString line = QString::fromLatin1(data, qsizetype(bytes)).trimmed();
        // Each status line begins a new answer (an interim "100 Continue", a proxy's own).
        if (line.startsWith(QLatin1String("HTTP/")))
            exchange.Headers.clear();
        else if (!line.isEmpty())
            exchange.Headers << line;
        return bytes;
    }

    // Cancels, and measures the time-outs, since the easy interface has no separate ones for
    // sending and receiving: either is the longest silence allowed once connected.
    static int Progress(void* self, curl_off_t, curl_off_t down, curl_off_t upTotal, curl_off_t up)
    {
        // A result other than zero makes libcurl abort with CURLE_ABORTED_BY_CALLBACK. TimedOut
        // and Cancelled record which of the two reasons it was.
        auto& exchange = *static_cast<TExchange*>(self);
        THttpConnectionCurl& owner = *exchange.Owner;
        const qint64 now = exchange.Clock.elapsed();
        // Movement in either direction counts as activity and restarts the measured silence.
        if (down != exchange.LastDown || up != exchange.LastUp) {
            exchange.LastDown = down;
            exchange.LastUp = up;
            exchange.LastActivity = now;
        }
        // The handler is asked at most once a second, and first when a second has passed since the
        // request began. It runs on the thread that performs the exchange.
        if (owner.FAsync && owner.FOnAsyncRequestProcess && now - exchange.LastAsyncCall >= 1000) {
            exchange.LastAsyncCall = now;
            bool cancel = false;
            owner.FOnAsyncRequestProcess(cancel);
            if (cancel)
                owner.FCancelRequest = true;
        }
        if (owner.FCancelRequest) {
            exchange.Cancelled = true;
            return 1;
        }
        // Stays zero until the connection stands; up to then CURLOPT_CONNECTTIMEOUT_MS sets the
        // limit.
        curl_off_t connected = 0;
        curl_easy_getinfo(exchange.Handle, CURLINFO_CONNECT_TIME_T, &connected);
        if (connected == 0)
            return 0;
        // Silence counts from the last activity or from the moment of connecting, whichever is
        // later. libcurl gives microseconds, the clock milliseconds: connected after 2,000,000 and
        // idle since, a limit of 30000 runs out once the clock passes 32000.
        const qint64 since = std::max(exchange.LastActivity, qint64(connected / 1000));
        // With 400 of 1000 bytes sent the send time-out applies; with everything sent, or nothing
        // to send, the receive time-out does.
        const int32_t limit = up < upTotal ? owner.FSendTimeout : owner.FReceiveTimeout;
        if (now - since > limit) {
            exchange.TimedOut = true;
            return 1;
        }
        return 0;
    }
};

THttpConnectionCurl::THttpConnectionCurl()
{
    // Has to come before the first easy handle is created.
    GlobalInit();
    const TTimeOut timeouts = TQvWebSettings::Read().Timeouts;
    FConnectTimeout = timeouts.ConnectTimeout;
    FSendTimeout = timeouts.SendTimeout;
    FReceiveTimeout = timeouts.ReceiveTimeout;
}

THttpConnectionCurl::~THttpConnectionCurl() = default;

// Like the other setters it returns the connection, so that calls can be chained. The value stays
// in force for later exchanges until it is set again.
IHttpConnection& THttpConnectionCurl::SetAcceptTypes(const QString& aValue)
{
    FAcceptTypes = aValue;
    return *this;
}

// An empty value makes Perform send no Content-Type at all.
IHttpConnection& THttpConnectionCurl::SetContentTypes(const QString& aValue)
{
    FContentTypes = aValue;
    return *this;
}

IHttpConnection& THttpConnectionCurl::SetAcceptedLanguages(const QString& aValue)
{
    FAcceptedLanguages = aValue;
    return *this;
}

IHttpConnection& THttpConnectionCurl::SetUserAgents(const QString& aValue)
{
    FUserAgents = aValue;
    return *this;
}

// Each entry has the form "Name=Value". The new list replaces the former one.
IHttpConnection& THttpConnectionCurl::SetHeaders(const QStringList& aHeaders)
{
    FHeaders = aHeaders;
    return *this;
}

IHttpConnection& THttpConnectionCurl::ConfigureTimeout(const TTimeOut& aTimeOut)
{
    FConnectTimeout = aTimeOut.ConnectTimeout;
    FSendTimeout = aTimeOut.SendTimeout;
    FReceiveTimeout = aTimeOut.ReceiveTimeout;
    return *this;
}

// Only the pointer is kept, so the credentials must outlive the exchanges that use them. Null, or
// credentials that are not informed, leaves the proxy options unset.
IHttpConnection&
THttpConnectionCurl::ConfigureProxyCredentials(const TProxyCredentials* aCredentials)
{
    FProxyCredentials = aCredentials;
    return *this;
}

// Called only while the connection is set to asynchronous; see Progress.
IHttpConnection& THttpConnectionCurl::SetOnAsyncRequestProcess(TAsyncRequestProcessEvent aEvent)
{
    FOnAsyncRequestProcess = std::move(aEvent);
    return *this;
}

void THttpConnectionCurl::Get(const QString& aUrl, QIODevice* aResponse)
{
    Exchange(QStringLiteral("GET"), aUrl, aResponse, nullptr);
}

void THttpConnectionCurl::Post(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse)
{
    Exchange(QStringLiteral("POST"), aUrl, aResponse, aContent);
}

void THttpConnectionCurl::Put(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse)
{
    Exchange(QStringLiteral("PUT"), aUrl, aResponse, aContent);
}

void THttpConnectionCurl::Patch(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse)
{
    Exchange(QStringLiteral("PATCH"), aUrl, aResponse, aContent);
}

void THttpConnectionCurl::Delete(const QString& aUrl, QIODevice* aContent, QIODevice* aResponse)
{
    Exchange(QStringLiteral("DELETE"), aUrl, aResponse, aContent);
}

QString THttpConnectionCurl::GetResponseHeaders() const
{
    return FResponseHeaders.join(QStringLiteral("\r\n"));
}

QString THttpConnectionCurl::GetResponseHeader(const QString& aName) const
{
    for (const QString& line : FResponseHeaders) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed().compare(aName, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

IHttpConnection& THttpConnectionCurl::SetVerifyCert(bool aValue)
{
    // Turning the check off would accept any server as the maker's, with the user's token.
    if (!aValue)
        throw EMvException(QStringLiteral("Server certificates are always checked."));
    return *this;
}

IHttpConnection& THttpConnectionCurl::SetAsync(bool aValue)
{
    FAsync = aValue;
    return *this;
}

// Blocks until the running exchange has ended, so it must be called from a thread other than the
// one performing the exchange. Does nothing on a connection that is not asynchronous.
void THttpConnectionCurl::CancelRequest()
{
    if (!FAsync)
        return;
    while (FWaitingResponse) {
        // Set again on each round, since an exchange that starts in the meantime clears the flag.
        FCancelRequest = true;
        QThread::msleep(50);
    }
}

// The handler chooses through its second argument whether the failure is raised, ignored or tried
// again.
IHttpConnection& THttpConnectionCurl::SetOnConnectionLost(THTTPConnectionLostEvent aEvent)
{
    OnConnectionLost = std::move(aEvent);
    return *this;
}

int THttpConnectionCurl::WinHttpErrorOf(int aCurlCode, long aVerifyResult,
                                        const QByteArray& aErrorText, bool aCertificateAsked)
{
    // The refusal shows either in the callback, which saw the server ask, or in the text of the
    // TLS alert.
    const bool certificateRequired =
        aCertificateAsked || aErrorText.contains("certificate required");
    switch (aCurlCode) {
    case CURLE_OK:
        return 0;
    case CURLE_OPERATION_TIMEDOUT:
        return weTimeout;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return weInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return weNameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return weCannotConnect;
    case CURLE_SEND_FAIL_REWIND:
        return weResend;
    // A server that wants a client certificate may just drop the connection. Reporting that as
    // weConnectionError would send the user to check the internet connection and offer a useless
    // retry.
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return certificateRequired ? weClientAuthCertNeeded : weConnectionError;
    case CURLE_SSL_CERTPROBLEM:
        return weClientAuthCertNeeded;
    case CURLE_SSL_CONNECT_ERROR:
        return certificateRequired ? weClientAuthCertNeeded : weSecureFailure;
    case CURLE_PEER_FAILED_VERIFICATION:
        // libcurl checks the host name itself, after OpenSSL accepted the chain, and says so
        // only in its text.
        if (aErrorText.contains("target host name"))
            return weCertCNInvalid;
        // OpenSSL's own result separates a wrong date or name from the rest; an unknown issuer or
        // a self-signed certificate, for example, ends as weInvalidCA.
        switch (aVerifyResult) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return weCertDateInvalid;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return weCertCNInvalid;
        default:
            return weInvalidCA;
        }
    case CURLE_TOO_MANY_REDIRECTS:
        return weRedirectFailed;
    default:
        return weInternal;
    }
}

void THttpConnectionCurl::Exchange(const QString& aMethod, const QString& aUrl,
                                   QIODevice* aResponse, QIODevice* aContent)
{
    // Cleared before the waiting flag goes up: in the other order a cancel that already saw the
    // exchange waiting could be wiped out.
    FCancelRequest = false;
    FWaitingResponse = true;
    // Lowers the flag on every way out, exceptions included; otherwise CancelRequest would wait
    // forever.
    struct TWaitingGuard
    {
        std::atomic<bool>& Flag;
        ~TWaitingGuard() { Flag = false; }
    } waiting{FWaitingResponse};

    if (!MaySend(QUrl(aUrl)))
        throw EHTTPError(QStringLiteral("The address of the web service must begin with https://."),
                         false,
                         QStringLiteral("Plain HTTP refused. URL: %1...").arg(aUrl.left(150)));
    // The body is read into memory once, because a redirect or a retry may have to send it again.
    // A seekable device is read from its start, wherever it stood.
    QByteArray body;
    if (aContent && aContent->size() > 0) {
        if (!aContent->isSequential())
            aContent->seek(0);
        body = aContent->readAll();
    }
    // One turn per attempt. A retry starts afresh with the original address, method and body, and
    // with the Authorization header allowed again.
    for (;;) {
        // Cleared first, so that a failed attempt does not leave the status and headers of an
        // earlier answer behind.
        FResponseCode = 0;
        FResponseHeaders.clear();
        TExchange exchange;
        exchange.Owner = this;
        exchange.Method = aMethod;
        exchange.Url = aUrl;
        exchange.Body = body;
        exchange.HasBody = !body.isEmpty();
        int error = 0;
        for (int hop = 0;; ++hop) {
            error = Perform(exchange);
            if (error != 0 || exchange.RedirectUrl.isEmpty())
                break;
            const QUrl from(exchange.Url);
            const QUrl to(exchange.RedirectUrl);
            // A secure exchange never continues in the clear: the answer is the redirect.
            if ((from.scheme() == QLatin1String("https") &&
                 to.scheme() != QLatin1String("https")) ||
                !MaySend(to))
                break;
            if (hop == MaxRedirects) {
                error = weRedirectFailed;
                break;
            }
            // A 303 turns any method into GET, a 301 or 302 only POST. So a PUT answered with 302
            // is repeated as PUT with its body, and 307 or 308 keeps method and body too.
            const bool keepsBody =
                !(exchange.Status == 303 || ((exchange.Status == 301 || exchange.Status == 302) &&
                                             exchange.Method == QLatin1String("POST")));
            // What was sent to one host (a password, a client secret, the books) is not handed
            // to another one on that host's word: the answer is the redirect.
            if (!SameHost(from, to) && keepsBody && exchange.HasBody)
                break;
            // Never raised again within the attempt, so Authorization stays off even if a later
            // hop leads back to the first host.
            if (!SameHost(from, to))
                exchange.SendAuthorization = false;
            if (!keepsBody) {
                exchange.Method = QStringLiteral("GET");
                exchange.HasBody = false;
            }
            exchange.Url = exchange.RedirectUrl;
        }
        // An answer with any HTTP status counts as success here, 404 and 500 included, as does a
        // redirect that was not followed; the caller has to look at the response code.
        if (error == 0) {
            FResponseCode = exchange.Status;
            FResponseHeaders = exchange.Headers;
            // Written only for the final answer, so neither a followed redirect's page nor part of
            // a broken transfer reaches the device.
            if (aResponse)
                aResponse->write(exchange.Content);
            return;
        }
        if (error == weCancelled)
            throw EIdSilentException(QStringLiteral("Operation aborted"));
        // Everything outside the lost-connection range is raised at once. RaiseWinHttpError does
        // not return, so from here on the connection was lost.
        if (error < weCannotConnect || error > weResend)
            RaiseWinHttpError(error, aMethod, aUrl);
        const EHTTPError lost(
            QStringLiteral("Please check your internet connection."), false,
            QStringLiteral("HTTP error code: %1. URL: %2...").arg(HexCode(error), aUrl.left(150)),
            QStringLiteral("Cannot connect."));
        // Without a handler, or if it leaves the mode alone, the failure is raised.
        THTTPRetryMode mode = THTTPRetryMode::hrmRaise;
        if (OnConnectionLost)
            OnConnectionLost(lost, mode);
        // The caller then finds response code 0, no headers and nothing written.
        if (mode == THTTPRetryMode::hrmIgnore)
            return;
        if (mode == THTTPRetryMode::hrmRaise)
            throw lost;
    }
}

// Makes one request without following a redirect, and returns 0 or one of the TWinHttpError
// numbers. On success the status, headers, content and redirect address are in aExchange.
int THttpConnectionCurl::Perform(TExchange& aExchange)
{
    TCurlHandle curl;
    CURL* h = curl.Handle;
    aExchange.Handle = h;
    aExchange.Status = 0;
    aExchange.Headers.clear();
    aExchange.Content.clear();
    aExchange.MaxContent = FMaxResponseSize;
    aExchange.TooLarge = false;
    aExchange.RedirectUrl.clear();
    aExchange.Clock.start();
    aExchange.LastActivity = 0;
    aExchange.LastAsyncCall = 0;
    aExchange.LastDown = aExchange.LastUp = 0;

    const QByteArray url = aExchange.Url.toUtf8();
    const QByteArray method = aExchange.Method.toLatin1();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Any other scheme, such as file, fails with CURLE_UNSUPPORTED_PROTOCOL and is reported as an
    // invalid URL.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, aExchange.ErrorText);
    if (aExchange.Method == QLatin1String("GET")) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
        // A POST without a body still goes out as one of length 0; the other methods then carry no
        // body at all. The custom method name replaces the POST that the post fields imply.
        if (aExchange.HasBody || aExchange.Method == QLatin1String("POST")) {
            // With the size given, zero bytes inside the body do not end it. libcurl does not copy
            // the post fields, so Body has to stay unchanged during the transfer.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                             curl_off_t(aExchange.HasBody ? aExchange.Body.size() : 0));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS,
                             aExchange.HasBody ? aExchange.Body.constData() : "");
        }
    }

    const auto header = [&curl](const QString& name, const QString& value) {
        // A header without a value is written "Name;", or libcurl would leave it out.
        curl.AddHeader(value.isEmpty() ? name.toLatin1() + ';'
                                       : name.toLatin1() + ": " + value.toUtf8());
    };
    if (!FAcceptTypes.isEmpty())
        header(QStringLiteral("Accept"), FAcceptTypes);
    if (!FAcceptedLanguages.isEmpty())
        header(QStringLiteral("Accept-Language"), FAcceptedLanguages);
    // A name with nothing after its colon removes a header, here the form type libcurl would add
    // by itself to post fields.
    if (!FContentTypes.isEmpty())
        header(QStringLiteral("Content-Type"), FContentTypes);
    else
        curl.AddHeader("Content-Type:");
    if (!FUserAgents.isEmpty())
        header(QStringLiteral("User-Agent"), FUserAgents);
    for (const QString& line : FHeaders) {
        // Only the first equals sign separates: "X-Filter=a=b" gives the name X-Filter and the
        // value a=b. An entry without one becomes a header with an empty value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        if (!aExchange.SendAuthorization &&
            name.trimmed().compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0)
            continue;
        header(name, equals < 0 ? QString() : line.mid(equals + 1));
    }
    // Stops libcurl from announcing a larger body with "Expect: 100-continue" and waiting for the
    // server's consent.
    curl.AddHeader("Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.Headers);

    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(FConnectTimeout));
    // Progress is not called unless this is switched off, and the send and receive time-outs
    // depend on it.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TExchange::Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &aExchange);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TExchange::Write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &aExchange);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TExchange::Header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &aExchange);
    // Refuses an answer whose announced length is already over the bound; Write covers the others.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(FMaxResponseSize));

    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate matches the host name.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &TExchange::SslContext);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &aExchange);
    // An empty setting leaves libcurl's default certificate store in use.
    const QByteArray caFile = TQvWebSettings::Read().CAFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    QByteArray proxyUser;
    QByteArray proxyPassword;
    if (FProxyCredentials && FProxyCredentials->Informed()) {
        proxyUser = FProxyCredentials->UserName.toUtf8();
        proxyPassword = FProxyCredentials->Password.toUtf8();
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }

    // Declared after curl, so it is destroyed first: the easy handle must leave the multi handle
    // before it is cleaned up.
    TCurlMulti multi(h);
    const CURLcode result = multi.Perform([this, &aExchange] {
        // Besides the connection's own flag, a cancel of the thread that runs the exchange counts
        // too.
        if (FCancelRequest || TQvThreadCancel::Requested())
            aExchange.Cancelled = true;
        return aExchange.Cancelled;
    });
    // A time-out found in Progress and a cancel both arrive as this code; the flag tells them
    // apart.
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return aExchange.TimedOut ? weTimeout : weCancelled;
    // The first code comes from the announced length, the second from the bytes counted in Write.
    if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && aExchange.TooLarge))
        return weTooLarge;
    if (result != CURLE_OK) {
        long verify = X509_V_OK;
        curl_easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
        return WinHttpErrorOf(result, verify, QByteArray(aExchange.ErrorText),
                              aExchange.CertificateAsked);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    aExchange.Status = int32_t(status);
    char* redirect = nullptr;
    // The address libcurl gives is absolute even if the server sent a relative one. The string
    // belongs to the easy handle, so it is copied before that is destroyed.
    if (status >= 300 && status < 400 &&
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        aExchange.RedirectUrl = QString::fromUtf8(redirect);
    return 0;
}

// Each branch throws, which Exchange relies on.
void THttpConnectionCurl::RaiseWinHttpError(int aError, const QString& aMethod, const QString& aUrl)
{
    const QString code = HexCode(aError);
    switch (aError) {
    case weTimeout:
        throw EHTTPTimeoutError(QStringLiteral("HTTP operation timed out"));
    case weTooLarge:
        throw EHTTPError(QStringLiteral("The web service's answer is larger than the %1 bytes "
                                        "this program takes.")
                             .arg(FMaxResponseSize),
                         false, QStringLiteral("Answer too large. URL: %1...").arg(aUrl.left(150)));
    case weInvalidUrl:
        throw EHTTPError(QStringLiteral("The URL is invalid"), false,
                         QStringLiteral("Invalid URL: %1...").arg(aUrl.left(50)));
    // The one failure raised here that allows its alert to be suppressed.
    case weNameNotResolved:
        throw EHTTPError(
            QStringLiteral("Please check your internet connection."), true,
            QStringLiteral("HTTP error code: %1. URL: %2...").arg(code, aUrl.left(150)),
            QStringLiteral("Cannot resolve the server name or address."));
    case weInvalidOperation:
        throw EHTTPError(QStringLiteral("The requested operation is invalid"), false,
                         QStringLiteral("Invalid operation attempted: %1").arg(aMethod));
    case weCertDateInvalid:
        throw EHTTPVerifyCertError(
            QStringLiteral("The date in the certificate is invalid or has expired"));
    case weCertCNInvalid:
        throw EHTTPVerifyCertError(
            QStringLiteral("The host name in the certificate is invalid or does not match"));
    case weClientAuthCertNeeded:
        throw EHTTPVerifyCertError(
            QStringLiteral("A certificate is required to complete client authentication"));
    case weInvalidCA:
        throw EHTTPVerifyCertError(
            QStringLiteral("The certificate authority is invalid or incorrect"));
    // Takes the numbers without a text of their own; weSecureFailure, for instance, shows as "HTTP
    // error code: 80072F8F".
    default:
        throw EHTTPError(QStringLiteral("HTTP error code: %1").arg(code), false, QString());
    }
}
