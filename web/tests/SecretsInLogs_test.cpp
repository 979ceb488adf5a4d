#include "core/log/Qv.ExceptionHandlers.h"
#include "testing/QvTest.h"
#include "testing/web/QvWebTestServer.h"
#include "web/Mv.Web.Errors.h"
#include "web/Mv.Web.OpenId.h"

#include <QDirIterator>

#include <gtest/gtest.h>

using QvTest::TWebTestServer;

namespace {

// Everything the test wrote: its output and every file in its folder.
QByteArray EverythingLogged(const std::string& output)
{
    QByteArray all = QByteArray::fromStdString(output);
    QDirIterator files(QvTest::TempDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        all += QvTest::ReadFile(files.next());
    return all;
}

TEST(OidcTokensLogTest, NoLogHoldsTheTokenTheSecretOrThePassword)
{
    TWebTestServer& server = TWebTestServer::Instance();
    server.TrustAuthority();
    server.Control({});
    InstallWebErrorClassifier();
    const QString secret = QStringLiteral("client-secret-4f1b");
    const QString password = QStringLiteral("installation-password-9c2e");
    auto credential = std::make_shared<TOAuth2ClientCredential>("client", secret);
    credential->SetUsername("installation");
    credential->SetPassword(password);
    credential->SetScope("mvapi");
    auto provider = std::make_shared<TMvOpenIdTokenAuthenticator>(
        std::make_shared<TMvIdSrvConfig>(server.Url("https")), credential);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const QString token = provider->GetToken(false)->TokenString();
    ASSERT_FALSE(token.isEmpty());
    // A request with the token that fails, and a refused token, both reach the handlers.
    THttpWebRequest request(
        server.Url("http", "/x")
            .replace(QString::number(server.Port("http")), QString::number(server.Port("silent"))),
        TMvHttpMethod::hmGet, std::make_shared<TWebOpenIdAuthenticator>(provider));
    request.SetPreAuthenticate(true);
    try {
        THttpConnectionCurl connection;
        connection.ConfigureTimeout(TTimeOut{2000, 300, 300});
        connection.SetHeaders({"Authorization=Bearer " + token});
        connection.Get(request.Uri().ToString(), nullptr);
    } catch (const std::exception& e) {
        TQvExceptionHandlers::HandleException(e);
    }
    server.Control({{"token_status", 400}, {"token_body", "{\"error\":\"invalid_client\"}"}});
    credential->SetUsername("another");
    try {
        request.GetResponse();
    } catch (const std::exception& e) {
        EXPECT_NE(dynamic_cast<const EMvAuthTokenError*>(&e), nullptr);
        TQvExceptionHandlers::HandleException(e);
    }
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    const QByteArray logged = EverythingLogged(output);
    EXPECT_TRUE(logged.contains("invalid_client")) << "the failures were logged";
    EXPECT_FALSE(logged.contains(token.toUtf8()));
    EXPECT_FALSE(logged.contains(secret.toUtf8()));
    EXPECT_FALSE(logged.contains(password.toUtf8()));
    TQvExceptionHandlers::SetWebErrorClassifier(nullptr);
}

} // namespace
