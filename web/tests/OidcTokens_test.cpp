#include "testing/QvTest.h"
#include "testing/web/QvWebTestServer.h"
#include "web/Mv.Web.Errors.h"
#include "web/Mv.Web.OpenId.h"
#include "web/Qv.Web.B2COAuth2.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

using QvTest::TWebTestServer;

namespace {

QString Part(const QJsonObject& object)
{
    return QString::fromLatin1(
        QJsonDocument(object)
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString Token(const QJsonObject& claims)
{
    return Part({{"alg", "RS256"}, {"typ", "JWT"}}) + '.' + Part(claims) + ".c2lnbmF0dXJl";
}

QString Answer(const QJsonObject& claims)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"access_token", Token(claims)}}).toJson());
}

class OidcTokensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server().TrustAuthority();
        Server().Control({});
        fCredential->SetUsername(QStringLiteral("installation"));
        fCredential->SetPassword(QStringLiteral("pa&ss=wo+rd% x"));
        fCredential->SetScope(QStringLiteral("mvapi"));
    }
    static TWebTestServer& Server() { return TWebTestServer::Instance(); }

    // The token requests the server received.
    static QList<QJsonObject> TokenRequests()
    {
        QList<QJsonObject> requests;
        for (const auto& request : Server().Requests())
            if (request.toObject().value("path").toString() == "/token")
                requests << request.toObject();
        return requests;
    }

    std::shared_ptr<TOAuth2ClientCredential> fCredential =
        std::make_shared<TOAuth2ClientCredential>(QStringLiteral("client-1"),
                                                  QStringLiteral("client-secret-1"));
    TMvOpenIdTokenAuthenticator fAuthenticator{
        std::make_shared<TMvIdSrvConfig>(Server().Url("https", "/some/path")), fCredential};
};

TEST_F(OidcTokensTest, TheExpiryClaimDecidesWhetherATokenIsValid)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_TRUE(TTokenResponse(Answer({{"exp", now + 360}})).IsValid());
    EXPECT_FALSE(TTokenResponse(Answer({{"exp", now + 240}})).IsValid());
    // The claim is "exp"; one named otherwise, or none, is no expiry.
    EXPECT_FALSE(TTokenResponse(Answer({{"zuz", now + 3600}})).IsValid());
    EXPECT_FALSE(TTokenResponse(Answer({{"sub", "x"}})).IsValid());
    EXPECT_EQ(TTokenResponse(Answer({{"sub", "x"}, {"exp", now + 3600}})).Subject(), "x");
    const TTokenResponse error(QStringLiteral("{\"error\":\"invalid_grant\"}"));
    EXPECT_TRUE(error.IsError());
    EXPECT_EQ(error.ErrorString(), "invalid_grant");
    EXPECT_FALSE(error.IsValid());
    // What the server never sends fails, leaving nothing to use.
    for (const char* text : {"not json", "[1]", "{\"access_token\":\"abc\"}", "{}"})
        EXPECT_THROW(TTokenResponse(QString::fromLatin1(text)), EMvAuthTokenError) << text;
}

TEST_F(OidcTokensTest, ATokenIsReusedWhileValidForTheSameUser)
{
    Server().Control({{"token_exp", 360}});
    const TTokenResponsePtr first = fAuthenticator.GetToken(false);
    EXPECT_TRUE(first->IsValid());
    EXPECT_EQ(first->Subject(), "installation");
    EXPECT_EQ(fAuthenticator.GetToken(false), first);
    fCredential->SetUsername(QStringLiteral("INSTALLATION"));
    EXPECT_EQ(fAuthenticator.GetToken(false), first);
    fCredential->SetUsername(QStringLiteral("another"));
    EXPECT_NE(fAuthenticator.GetToken(false), first);
    const QList<QJsonObject> requests = TokenRequests();
    ASSERT_EQ(requests.size(), 2);
    // The discovery document comes from the host's root, once.
    const QJsonArray all = Server().Requests();
    EXPECT_EQ(all.first().toObject().value("path").toString(), "/.well-known/openid-configuration");
    const QUrlQuery form(requests.first().value("body").toString());
    EXPECT_EQ(form.queryItemValue("password", QUrl::FullyDecoded), "pa&ss=wo+rd% x");
    EXPECT_EQ(form.queryItemValue("grant_type"), "password");
    EXPECT_EQ(form.queryItemValue("scope"), "mvapi");
    EXPECT_EQ(form.queryItemValue("client_id"), "client-1");
    EXPECT_EQ(form.queryItemValue("client_secret"), "client-secret-1");
    EXPECT_EQ(requests.first().value("headers").toObject().value("Content-Type").toString(),
              "application/x-www-form-urlencoded");

    // Four minutes ahead is too close: each call asks again.
    Server().Control({{"token_exp", 240}});
    fAuthenticator.GetToken(true);
    fAuthenticator.GetToken(false);
    EXPECT_EQ(TokenRequests().size(), 2);
}

TEST_F(OidcTokensTest, TheBearerHeaderCarriesTheTokenOrTheRefusalIsRaised)
{
    auto provider = std::make_shared<TMvOpenIdTokenAuthenticator>(
        std::make_shared<TMvIdSrvConfig>(Server().Url("https")), fCredential);
    TWebOpenIdAuthenticator bearer(provider);
    EXPECT_TRUE(bearer.CanAuthenticate());
    THttpWebRequest request(Server().Url("https", "/echo"), TMvHttpMethod::hmGet);
    request.Headers().insert("Authorization", "old");
    bearer.Authenticate(request);
    EXPECT_EQ(request.Headers().value("Authorization"),
              "Bearer " + provider->GetToken(false)->TokenString());

    Server().Control({{"token_status", 400}, {"token_body", "{\"error\":\"invalid_grant\"}"}});
    fCredential->SetUsername("someone else");
    try {
        bearer.Authenticate(request);
        ADD_FAILURE() << "no failure";
    } catch (const EMvAuthTokenError& e) {
        EXPECT_EQ(e.Message(), "Failed to retrieve identity token. invalid_grant");
    }
    Server().Control({{"token_status", 502}, {"token_body", "\"down\""}});
    EXPECT_THROW(provider->GetToken(false), EMvIdentityServerError);
    fCredential->SetPassword(" ");
    EXPECT_FALSE(bearer.CanAuthenticate());
}

TEST_F(OidcTokensTest, DiscoveryFailuresAndAMissingScopeAreRaised)
{
    Server().Control({{"discovery_status", 503}});
    try {
        fAuthenticator.GetToken(false);
        ADD_FAILURE() << "no failure";
    } catch (const EMvIdentityServerError& e) {
        EXPECT_EQ(e.Message(),
                  "Unexpected response code 503 from identity server. Content: discovery down");
    }
    Server().Control({{"discovery_status", 401}});
    EXPECT_THROW(fAuthenticator.GetToken(false), EMvUnauthorised);
    fCredential->SetScope(QString());
    try {
        fAuthenticator.GetToken(false);
        ADD_FAILURE() << "no failure";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Scope not set.");
    }
}

TEST_F(OidcTokensTest, ClaimsAndSignInAddresses)
{
    const TIdentityTokenClaims claims(Token({{"sub", "abc"},
                                             {"n", 5},
                                             {"emails", QJsonArray{"a@b"}},
                                             {"x", QJsonObject{{"y", true}}}}));
    QString value = QStringLiteral("stale");
    EXPECT_TRUE(claims.TryGetValue("sub", value));
    EXPECT_EQ(value, "abc");
    EXPECT_TRUE(claims.TryGetValue("n", value));
    EXPECT_EQ(value, "5");
    EXPECT_TRUE(claims.TryGetValue("x.y", value));
    EXPECT_EQ(value, "true");
    EXPECT_FALSE(claims.TryGetValue("emails", value));
    EXPECT_FALSE(claims.TryGetValue("missing", value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(TIdentityTokenClaims("not a token").IsValid());

    TMvB2COAuth2 signIn(QStringLiteral("client-guid"), QStringLiteral("https://app/redirect"));
    const QUrlQuery first(signIn.Uri(QStringLiteral("https://id.example/authorize")));
    const QUrlQuery second(signIn.Uri(QStringLiteral("https://id.example/authorize")));
    EXPECT_EQ(first.queryItemValue("client_id"), "client-guid");
    EXPECT_EQ(first.queryItemValue("redirect_uri"), "https://app/redirect");
    EXPECT_EQ(first.queryItemValue("scope"), "openid");
    EXPECT_EQ(first.queryItemValue("response_type"), "id_token");
    EXPECT_EQ(first.queryItemValue("prompt"), "login");
    EXPECT_GE(first.queryItemValue("nonce").size(), 40);
    EXPECT_NE(first.queryItemValue("nonce"), second.queryItemValue("nonce"));
}

} // namespace
