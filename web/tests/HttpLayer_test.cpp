/*
 * Tests the HTTP layer from address parsing up to complete exchanges with a local test server.
 * THttpWebRequest is used for whole requests and THttpConnectionCurl directly where a test needs
 * its timeouts, events, redirects or size bound. Evidence comes from two sides: the answer or
 * exception the client gets, and what the server saw, read from its echo answer or its request
 * list. The server is shared and some tests delete settings, so SetUp must run before each test
 * and the request list is reset before it is inspected.
 */
#include "testing/QvTest.h"
#include "testing/web/QvWebTestServer.h"
#include "web/Mv.Web.Errors.h"
#include "web/Mv.Web.h"

#include "core/base/Qv.ThreadCancel.h"
#include "core/log/Qv.RuntimeErrors.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using QvTest::TWebTestServer;

namespace {

class HttpLayerTest : public ::testing::Test
{
protected:
    // Repeated for each test because two tests below delete registry values that https and
    // loopback http exchanges in the others depend on.
    void SetUp() override { Server().TrustAuthority(); }
    static TWebTestServer& Server() { return TWebTestServer::Instance(); }

    static QJsonObject Echo(const THttpResponsePtr& response)
    {
        return response->ReadContentAsJson().object();
    }
};

// One address with its expected parts. Port is 0 when the address names none, and PathAndQuery has
// neither a leading nor a trailing slash.
struct TUriCase
{
    const char* Url;
    const char* Scheme;
    const char* Host;
    int Port;
    const char* PathAndQuery;
    const char* Printed;
};

TEST_F(HttpLayerTest, AddressesParseAndPrintBack)
{
    const TUriCase cases[] = {
        {"https://api.example.com/", "https", "api.example.com", 0, "", "https://api.example.com"},
        {"https://api.example.com:8443/a/b/", "https", "api.example.com", 8443, "a/b",
         "https://api.example.com:8443/a/b"},
        {"  http://h-1.example/x?b=2&a=1  ", "http", "h-1.example", 0, "x?a=1&b=2",
         "http://h-1.example/x?a=1&b=2"},
        // Only unvalued parameters: the path alone.
        {"http://h/x?flag", "http", "h", 0, "x", "http://h/x"},
        // The same parameter twice keeps the last value.
        {"http://h/x?a=1&a=2&flag", "http", "h", 0, "x?a=2&flag", "http://h/x?a=2&flag"},
    };
    // The third case shows the normal form: blanks around the address are trimmed and the
    // parameters are sorted by name, so b=2&a=1 prints as a=1&b=2. An unvalued parameter survives
    // only beside a valued one, as the last two cases show.
    for (const TUriCase& c : cases) {
        SCOPED_TRACE(c.Url);
        const TUri uri(QString::fromLatin1(c.Url));
        EXPECT_EQ(uri.GetScheme(), c.Scheme);
        EXPECT_EQ(uri.GetHost(), c.Host);
        EXPECT_EQ(uri.GetPort(), c.Port);
        EXPECT_EQ(uri.GetPathAndQuery(), c.PathAndQuery);
        EXPECT_EQ(uri.ToString(), c.Printed);
    }
    // Scheme and host are both required: the first text lacks the scheme, the others lack the host
    // or both.
    for (const char* bad : {"api.example.com/x", "https:///", "://host", "https://"}) {
        SCOPED_TRACE(bad);
        try {
            TUri uri{QString::fromLatin1(bad)};
            ADD_FAILURE() << "accepted";
        } catch (const EMvException& e) {
            EXPECT_EQ(e.Message(), "Input does not look like a valid Url.");
        }
    }
    // A base with a path of its own gives scheme, host and port only.
    const TUri base(QStringLiteral("https://api.example.com:8443/v2/base"));
    // The path /v2/base is dropped, not extended, and the port 8443 is kept.
    const TUri joined(base, QStringLiteral("/bankfeeds/cdr/feeds/"));
    EXPECT_EQ(joined.ToString(), "https://api.example.com:8443/bankfeeds/cdr/feeds");
    EXPECT_EQ(TUri(QStringLiteral("http://h/files/report.pdf?x=1")).GetFileName(), "report.pdf");
    // A bar in the last segment ends in an exception, not in a file name.
    EXPECT_THROW(TUri(QStringLiteral("http://h/a|b")).GetFileName(), EMvException);
}

TEST_F(HttpLayerTest, ResponsesTellSuccessAndKeepHeadersWhole)
{
    EXPECT_TRUE(THttpResponse::IsSuccessStatusCode(200));
    EXPECT_TRUE(THttpResponse::IsSuccessStatusCode(299));
    // Success is 200 to 299. Both neighbours, 199 and 300, count as errors.
    EXPECT_TRUE(THttpResponse::IsErrorStatusCode(300));
    EXPECT_TRUE(THttpResponse::IsErrorStatusCode(199));
    const THttpResponse response(200, "not json",
                                 QStringLiteral("Content-Type: text/plain\r\nX-List: a, b"));
    // Each header line becomes one Name=value entry. The comma in a value is replaced by a blank,
    // so "a, b" turns into "a  b" with two blanks and cannot be taken for two list entries.
    EXPECT_EQ(response.GetHeaders(), QStringList({QStringLiteral("Content-Type=text/plain"),
                                                  QStringLiteral("X-List=a  b")}));
    // A body that is not JSON gives a null document without an exception, even with status 200.
    EXPECT_TRUE(response.ReadContentAsJson().isNull());
}

TEST_F(HttpLayerTest, EachMethodRoundTripsWithItsHeadersAndBody)
{
    const struct
    {
        TMvHttpMethod Method;
        const char* Name;
        QByteArray Body;
    } methods[] = {{TMvHttpMethod::hmGet, "GET", ""},
                   {TMvHttpMethod::hmPut, "PUT", "{\"put\":1}"},
                   {TMvHttpMethod::hmPost, "POST", "{\"post\":\"é\"}"},
                   {TMvHttpMethod::hmPatch, "PATCH", "{\"patch\":1}"},
                   {TMvHttpMethod::hmDelete, "DELETE", "{\"delete\":1}"}};
    // Five methods over two listeners make ten exchanges, so plain and encrypted connections are
    // held to the same expectations.
    for (const char* listener : {"http", "https"}) {
        for (const auto& m : methods) {
            SCOPED_TRACE(std::string(listener) + " " + m.Name);
            THttpWebRequest request(Server().Url(QString::fromLatin1(listener), "/echo/x?a=1"),
                                    m.Method);
            request.SetAccept(QStringLiteral("application/json"));
            request.SetUserAgent(QStringLiteral("QvWin32_11.9.0.0"));
            // Left unset for an empty body, which the Content-Type expectation below relies on.
            if (!m.Body.isEmpty())
                request.SetContentType(QStringLiteral("application/json"));
            request.Headers().insert(QStringLiteral("x-morvane-d"), QStringLiteral("ABC"));
            QBuffer body;
            body.setData(m.Body);
            body.open(QIODevice::ReadOnly);
            const THttpResponsePtr response = request.GetResponse(&body);
            ASSERT_EQ(response->GetStatusCode(), 200);
            const QJsonObject echo = Echo(response);
            const QJsonObject headers = echo.value("headers").toObject();
            EXPECT_EQ(echo.value("method").toString(), m.Name);
            EXPECT_EQ(echo.value("path").toString(), "/echo/x?a=1");
            // Compared as UTF-8 bytes: the POST body contains a letter of two bytes, which would
            // differ if the text were converted on the way.
            EXPECT_EQ(echo.value("body").toString().toUtf8(), m.Body);
            EXPECT_EQ(headers.value("Accept").toString(), "application/json");
            EXPECT_EQ(headers.value("User-Agent").toString(), "QvWin32_11.9.0.0");
            EXPECT_EQ(headers.value("x-morvane-d").toString(), "ABC");
            EXPECT_EQ(headers.contains("Content-Type"), !m.Body.isEmpty());
            EXPECT_TRUE(response->GetHeaders().contains("X-Note=a  b"));
        }
    }
    // A POST with an empty content stream sends no body.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    THttpWebRequest post(Server().Url("http", "/echo"), TMvHttpMethod::hmPost);
    EXPECT_EQ(Echo(post.GetResponse(&empty)).value("body").toString(), "");
    // A status of 400 or above is the caller's to judge.
    EXPECT_EQ(THttpWebRequest(Server().Url("http", "/status/503"), TMvHttpMethod::hmGet)
                  .GetResponse()
                  ->GetStatusCode(),
              503);
    // The value 7 is none of the five methods above; such a request throws instead of being sent
    // under some default method.
    EXPECT_THROW(THttpWebRequest(Server().Url("http", "/echo"), TMvHttpMethod(7)).GetResponse(),
                 EMvException);
}

// A port nobody listens on: bound, then closed.
int RefusedPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Read before closing, because a closed QTcpServer reports port 0.
    const int port = probe.serverPort();
    probe.close();
    return port;
}

TEST_F(HttpLayerTest, ARefusedConnectionAsksTheConnectionLostEvent)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/echo").arg(RefusedPort());
    THttpConnectionCurl connection;
    try {
        connection.Get(url, nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const EHTTPError& e) {
        // The message is the text for the user; the address and the error code are kept apart in
        // ErrorMessage.
        EXPECT_EQ(e.Message(), "Please check your internet connection.");
        EXPECT_EQ(e.Information(), "Cannot connect.");
        EXPECT_TRUE(e.ErrorMessage().contains("80072EFD"));
        EXPECT_TRUE(e.ErrorMessage().contains(url));
        EXPECT_FALSE(e.AllowAlertSuppression());
    }
    int asked = 0;
    // The handler decides through mode what happens to the failed attempt. Calls one and two ask
    // for a retry and call three ignores the failure, so the event is raised three times and Get
    // then returns normally.
    connection.SetOnConnectionLost([&](const std::exception&, THTTPRetryMode& mode) {
        ++asked;
        mode = asked < 3 ? THTTPRetryMode::hrmRetry : THTTPRetryMode::hrmIgnore;
    });
    EXPECT_NO_THROW(connection.Get(url, nullptr));
    EXPECT_EQ(asked, 3);
    // An ignored failure leaves no status, so a caller that ignores lost connections must expect 0
    // here.
    EXPECT_EQ(connection.GetResponseCode(), 0);
    connection.SetOnConnectionLost(
        [](const std::exception&, THTTPRetryMode& mode) { mode = THTTPRetryMode::hrmRaise; });
    // With hrmRaise the result is the same exception type as with no handler set.
    EXPECT_THROW(connection.Get(url, nullptr), EHTTPError);
}

TEST_F(HttpLayerTest, ASilentServerTimesOut)
{
    THttpConnectionCurl connection;
    // Short limits let the test finish quickly, since the server will not answer.
    connection.ConfigureTimeout(TTimeOut{2000, 500, 500});
    // The address is made for the http listener and its port then swapped for the silent one's. A
    // timeout has its own exception type, so callers can tell it from other failures.
    EXPECT_THROW(connection.Get(Server()
                                    .Url("http", "/x")
                                    .replace(QString::number(Server().Port("http")),
                                             QString::number(Server().Port("silent"))),
                                nullptr),
                 EHTTPTimeoutError);
}

TEST_F(HttpLayerTest, EachRefusedCertificateHasItsText)
{
    const struct
    {
        const char* Listener;
        const char* Text;
    } cases[] = {
        {"expired", "The date in the certificate is invalid or has expired"},
        {"wronghost", "The host name in the certificate is invalid or does not match"},
        {"selfsigned", "The certificate authority is invalid or incorrect"},
        {"clientcert", "A certificate is required to complete client authentication"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Listener);
        // A new connection for each listener, so no state from one refusal can affect the next.
        THttpConnectionCurl connection;
        try {
            connection.Get(Server().Url(QString::fromLatin1(c.Listener), "/echo"), nullptr);
            ADD_FAILURE() << "accepted";
        } catch (const EHTTPVerifyCertError& e) {
            EXPECT_EQ(e.Message(), c.Text);
        }
    }
    // Without the test authority the system's authorities do not know the server.
    QvOs::TUserRegistry(MachineRegistryFilePath())
        .DeleteValue(GetProductRegistryKey() + "\\WebApi", "CAFile");
    // The https listener works in the other tests, so the missing CAFile value is what makes the
    // same server unacceptable here.
    THttpConnectionCurl connection;
    EXPECT_THROW(connection.Get(Server().Url("https", "/echo"), nullptr), EHTTPVerifyCertError);
    // Verification cannot be switched off: the setter exists, but false throws and true is
    // accepted.
    EXPECT_THROW(connection.SetVerifyCert(false), EMvException);
    EXPECT_NO_THROW(connection.SetVerifyCert(true));
    EXPECT_TRUE(connection.GetVerifyCert());
}

TEST_F(HttpLayerTest, RedirectsKeepAuthorizationToTheSameHostAndNeverLeaveHttps)
{
    // Follows one redirect from a listener to a target and returns the last status with the echoed
    // JSON. The object is empty if the final body is no JSON object.
    const auto redirected = [](const QString& from, const QString& to) {
        THttpConnectionCurl connection;
        connection.SetHeaders({QStringLiteral("Authorization=Bearer secret-token")});
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        // The target is percent-encoded so that its own colons and slashes stay inside the single
        // query value.
        connection.Get(from + QStringLiteral("/redirect?to=") + QUrl::toPercentEncoding(to), &body);
        return std::make_pair(connection.GetResponseCode(),
                              QJsonDocument::fromJson(body.data()).object());
    };
    const QString http = Server().Url("http");
    // 127.0.0.1 and localhost are two hosts to the client.
    const QString otherHost = QStringLiteral("http://localhost:%1/echo").arg(Server().Port("http"));
    auto [status, echo] = redirected(http, http + "/echo");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(echo.value("headers").toObject().value("Authorization").toString(),
              "Bearer secret-token");
    // The redirect is still followed to the other host, but the token is left behind.
    std::tie(status, echo) = redirected(http, otherHost);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(echo.value("path").toString(), "/echo");
    EXPECT_FALSE(echo.value("headers").toObject().contains("Authorization"));
    // Going from https to http is not followed and is no exception either: the 302 itself is the
    // answer.
    std::tie(status, echo) = redirected(Server().Url("https"), http + "/echo");
    EXPECT_EQ(status, 302);
}

TEST_F(HttpLayerTest, PlainHttpIsRefusedUnlessItIsTheAllowedLoopback)
{
    // Returns true if the address was refused, and checks the reason on the way, so a lost
    // connection would not pass for a refusal.
    const auto refused = [](const QString& aUrl) {
        THttpConnectionCurl connection;
        connection.SetHeaders({QStringLiteral("Authorization=Bearer secret-token")});
        try {
            connection.Get(aUrl, nullptr);
        } catch (const EHTTPError& e) {
            EXPECT_EQ(e.Message(), "The address of the web service must begin with https://.");
            return true;
        }
        return false;
    };
    const QString echo = Server().Url("http", "/echo");
    // 192.0.2.1 is a documentation address: refused before any connection is tried.
    EXPECT_TRUE(refused(QStringLiteral("http://192.0.2.1/echo")));
    // Plain http to the loopback address is accepted while AllowLoopbackHttp is set; the delete
    // below takes that permission away.
    EXPECT_FALSE(refused(echo));
    QvOs::TUserRegistry(MachineRegistryFilePath())
        .DeleteValue(GetProductRegistryKey() + "\\WebApi", "AllowLoopbackHttp");
    // The accepted request above reached the server, so the list is reset before the later
    // attempts are counted.
    Server().Control({});
    EXPECT_TRUE(refused(echo));
    EXPECT_TRUE(refused(QStringLiteral("http://localhost:%1/echo").arg(Server().Port("http"))));
    EXPECT_TRUE(Server().Requests().isEmpty()) << "nothing reached the server";
    THttpConnectionCurl secure;
    // Encrypted connections do not depend on the deleted permission.
    EXPECT_NO_THROW(secure.Get(Server().Url("https", "/echo"), nullptr));
    EXPECT_EQ(secure.GetResponseCode(), 200);
}

TEST_F(HttpLayerTest, ARedirectNeverSendsTheBodyToAnotherHost)
{
    // Posts a form to the redirect page, which answers with the given status and target, and
    // returns the status the client ends with.
    const auto post = [](const QString& aTo, int aCode) {
        THttpConnectionCurl connection;
        connection.SetContentTypes(QStringLiteral("application/x-www-form-urlencoded"));
        QBuffer content;
        content.setData("client_secret=s3cret&password=pw");
        content.open(QIODevice::ReadOnly);
        QBuffer answer;
        answer.open(QIODevice::WriteOnly);
        // Resets the request list, so bodies() reports on the latest post alone.
        Server().Control({});
        connection.Post(Server().Url("http", "/redirect?code=%1&to=").arg(aCode) +
                            QUrl::toPercentEncoding(aTo),
                        &content, &answer);
        return connection.GetResponseCode();
    };
    // Collects the bodies that arrived at the target. The first hop goes to /redirect and is
    // filtered out by path, since its body was meant for that host.
    const auto bodies = [] {
        QStringList found;
        for (const auto& request : Server().Requests())
            if (request.toObject().value("path").toString().startsWith("/echo"))
                found << request.toObject().value("body").toString();
        return found;
    };
    const QString sameHost = Server().Url("http", "/echo");
    // 127.0.0.1 and localhost are two hosts to the client.
    const QString otherHost = QStringLiteral("http://localhost:%1/echo").arg(Server().Port("http"));
    // Both codes keep the method and the body, so following them to another host would hand over
    // the form with its secrets.
    for (int code : {307, 308}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(post(sameHost, code), 200);
        EXPECT_EQ(bodies(), QStringList{"client_secret=s3cret&password=pw"});
        // Here the client stops and returns 307 or 308 itself; the empty list after it shows that
        // the other host was not contacted at the target.
        EXPECT_EQ(post(otherHost, code), code) << "the redirect is the answer";
        EXPECT_TRUE(bodies().isEmpty());
    }
    // A POST that a 302 turns into a GET leaves its body behind, and may go on.
    EXPECT_EQ(post(otherHost, 302), 200);
    // One entry with an empty text, unlike the empty list above: the other host was reached, but
    // got no body.
    EXPECT_EQ(bodies(), QStringList{""});
}

TEST_F(HttpLayerTest, AnAnswerLargerThanTheBoundFailsWithItsOwnMessage)
{
    // Returns whether the answer fitted the bound. A bound of 0 leaves the connection's default in
    // place, and aBody is filled only on success.
    const auto get = [](const QString& aPath, qint64 aBound, QByteArray* aBody = nullptr) {
        THttpConnectionCurl connection;
        if (aBound > 0)
            connection.SetMaxResponseSize(aBound);
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        try {
            connection.Get(Server().Url("http", aPath), &body);
        } catch (const EHTTPError& e) {
            // Only the start is compared, as the rest of the message is not fixed by this test.
            EXPECT_TRUE(e.Message().startsWith("The web service's answer is larger than the "))
                << e.Message().toStdString();
            return false;
        }
        if (aBody)
            *aBody = body.data();
        return true;
    };
    QByteArray body;
    // With a bound of 1048576 bytes, 524288 is half of it and must arrive whole, while 2097152 is
    // twice as much and must fail.
    EXPECT_TRUE(get("/big/524288", 1 << 20, &body));
    EXPECT_EQ(body.size(), 524288);
    EXPECT_TRUE(get("/bigunsized/524288", 1 << 20, &body));
    EXPECT_EQ(body.size(), 524288);
    // Both server paths must be refused alike, so the bound does not depend on which way the
    // answer is delivered.
    EXPECT_FALSE(get("/big/2097152", 1 << 20));
    EXPECT_FALSE(get("/bigunsized/2097152", 1 << 20));
    // The default bound: a 300 MiB answer is refused, not taken into memory.
    EXPECT_EQ(THttpConnectionCurl().MaxResponseSize(), THttpConnectionCurl::DefaultMaxResponseSize);
    // Makes sure that the next request really exceeds the default; with a larger default it would
    // test nothing.
    EXPECT_LT(THttpConnectionCurl::DefaultMaxResponseSize, qint64(300) << 20);
    EXPECT_FALSE(get(QStringLiteral("/big/%1").arg(qint64(300) << 20), 0));
}

TEST_F(HttpLayerTest, ACancelledExchangeEndsSilently)
{
    THttpConnectionCurl connection;
    connection.SetAsync(true);
    int polled = 0;
    // The first poll sets cancel to false and the second to true. The silent listener keeps the
    // exchange waiting, so there is time for both.
    connection.SetOnAsyncRequestProcess([&](bool& cancel) { cancel = ++polled == 2; });
    EXPECT_THROW(connection.Get(Server()
                                    .Url("http", "/x")
                                    .replace(QString::number(Server().Port("http")),
                                             QString::number(Server().Port("silent"))),
                                nullptr),
                 EIdSilentException);
    // No further poll follows once cancel has been set.
    EXPECT_EQ(polled, 2);
}

TEST_F(HttpLayerTest, AnExchangeEndsSoonAfterItsThreadIsCancelledAlsoWhileItConnects)
{
    // A server that takes the connection and never answers the TLS handshake.
    QTcpServer silent;
    // Listening is enough: the system completes the TCP connection by itself, and as nothing here
    // reads from it, the handshake stays unanswered.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("https://127.0.0.1:%1/x").arg(silent.serverPort());
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    // Stays at -1 unless the exchange ends with the silent exception, so any other ending fails
    // the first comparison below.
    std::atomic<qint64> ended = -1;
    QElapsedTimer clock;
    clock.start();
    std::thread exchange([&] {
        // Created inside the thread because the cancel flag applies to the thread that installs
        // it, as the last check confirms for the main thread.
        const TQvThreadCancel cancel(flag);
        THttpConnectionCurl connection;
        // Ten seconds is far beyond the 400 ms wait, so a timeout cannot be mistaken for the
        // cancellation.
        connection.ConfigureTimeout(TTimeOut{10000, 10000, 10000});
        try {
            connection.Get(url, nullptr);
        } catch (const EIdSilentException&) {
            ended = clock.elapsed();
        } catch (const std::exception&) {
        }
    });
    // Gives the exchange time to get into the unanswered handshake before it is cancelled.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Taken before the flag is set, so the measured delay covers the whole reaction.
    const qint64 cancelled = clock.elapsed();
    *flag = true;
    // Must come before ended is read, and before the locals that the thread uses by reference go
    // away.
    exchange.join();
    EXPECT_GE(ended, cancelled) << "the exchange waited for the answer until it was cancelled";
    // For example, a cancel at 401 ms and an end at 450 ms give 49, well within the limit of 200
    // ms.
    EXPECT_LT(ended - cancelled, 200);
    EXPECT_FALSE(TQvThreadCancel::Requested()) << "only that thread's work is cancelled";
}

} // namespace
