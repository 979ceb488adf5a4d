/*
 * Exercises the API client against a local test server, together with the guid text forms it
 * relies on. NewRequest combines the configured address with a path, and the echo answer lists the
 * headers that arrived, so the header expectations concern what was really sent. The token test
 * adds an authenticator, whose provider gets its token from the same server. SetUp prepares the
 * shared server before each test, because https requests need its authority trusted.
 */
#include "access/UacOnlineAccounts.h"
#include "testing/QvTest.h"
#include "testing/web/QvWebTestServer.h"
#include "web/Mv.Api.Client.h"
#include "web/Mv.Web.Errors.h"
#include "web/Mv.Web.OpenId.h"

#include <QBuffer>
#include <QJsonObject>

#include <gtest/gtest.h>

using QvTest::TWebTestServer;

namespace {

// Stands in for an open dataset with a fixed id. A null id plays the part of no open dataset,
// although its text is then a row of zeros and not empty.
class TDatasetId : public IMvApiDatasetIdAccessor
{
public:
    explicit TDatasetId(QUuid aId)
        : fId(aId)
    {}
    QUuid GetDatasetId() override { return fId; }
    QString GetDatasetIdString() override { return fId.toString(QUuid::WithoutBraces); }

private:
    QUuid fId;
};

class ApiClientsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server().TrustAuthority();
        Server().Control({});
    }
    static TWebTestServer& Server() { return TWebTestServer::Instance(); }

    static IMvApiConfigPtr Config(const QString& aUrl)
    {
        auto config = std::make_shared<TMvApiConfig>();
        config->SetUrl(aUrl);
        config->SetUserAgent(QStringLiteral("QvWin32_11.9.0.0"));
        return config;
    }
};

TEST_F(ApiClientsTest, GuidFormsOfTheApi)
{
    const QUuid guid(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
    // The first three groups are written low byte first, so 00112233 becomes the bytes 33 22 11
    // 00, which start the text as MyIRA. The alphabet is the URL one, with an underscore for the
    // slash, and the padding is dropped: 16 bytes give 22 characters.
    EXPECT_EQ(TMvApiHelpers::GuidToBase64String(guid), "MyIRAFVEd2aImaq7zN3u_w");
    EXPECT_EQ(TMvApiHelpers::Base64StringToGuid("MyIRAFVEd2aImaq7zN3u_w"), guid);
    EXPECT_EQ(TMvApiHelpers::GuidToBase64String(QUuid()), QString(22, 'A'));
    EXPECT_EQ(TMvApiHelpers::Base64StringToGuid(QString(22, 'A')), QUuid());
    try {
        // Four characters decode to three bytes, so this is valid base64 of the wrong length and
        // gets the length message.
        TMvApiHelpers::Base64StringToGuid("AAAA");
        ADD_FAILURE() << "accepted";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "Byte array for GUID must be exactly 16 bytes long");
    }
    EXPECT_THROW(TMvApiHelpers::Base64StringToGuid("**not base64**"), EMvException);
    EXPECT_EQ(GuidToText(guid), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(GuidToText(guid, false), "00112233-4455-6677-8899-AABBCCDDEEFF");
    QUuid parsed;
    for (const char* text :
         {"00112233-4455-6677-8899-aabbccddeeff", " {00112233-4455-6677-8899-AABBCCDDEEFF} "}) {
        // Reset for each text, so that a parse which leaves the output alone cannot pass on the
        // previous result.
        parsed = QUuid();
        EXPECT_TRUE(TryTextToGuid(QString::fromLatin1(text), parsed)) << text;
        EXPECT_EQ(parsed, guid);
    }
    EXPECT_FALSE(TryTextToGuid("  ", parsed));
    EXPECT_FALSE(TryTextToGuid("not a guid", parsed));
    EXPECT_EQ(EMvApiException("Failed", "X", 404).TechnicalInfo(), "Status code 404\r\nX");
}

TEST_F(ApiClientsTest, RequestsGoToTheHostsRootWithTheClientsHeaders)
{
    const QUuid dataset = QUuid::createUuid();
    // A path in the configured address is not used.
    TMvApiClientEx client(nullptr, std::make_shared<TDatasetId>(dataset),
                          Config(Server().Url("https", "/ignored/path")));
    // The caller's own headers are added to those the client sets itself.
    const THeaderParams extra{{QStringLiteral("x-ums-user"), QStringLiteral("anne")}};
    const auto get = client.NewRequest(QStringLiteral("/echo/users/"), true, TMvHttpMethod::hmGet,
                                       QStringLiteral("application/json"), &extra);
    // The leading and trailing slashes of the given path make no difference: /echo/users/ is
    // requested as /echo/users.
    EXPECT_EQ(get->Uri().ToString(), Server().Url("https", "/echo/users"));
    // The fourth argument of NewRequest is the accepted type, so a request without a body has no
    // content type.
    EXPECT_EQ(get->GetContentType(), "");
    EXPECT_TRUE(get->GetPreAuthenticate());
    const QJsonObject headers =
        get->GetResponse()->ReadContentAsJson().object().value("headers").toObject();
    // The accessor's own text is lower case, while the header is expected in upper case without
    // braces.
    EXPECT_EQ(headers.value("x-morvane-d").toString(), GuidToText(dataset, false));
    EXPECT_EQ(headers.value("x-ums-user").toString(), "anne");
    EXPECT_EQ(headers.value("Accept").toString(), "application/json");
    EXPECT_EQ(headers.value("User-Agent").toString(), "QvWin32_11.9.0.0");
    EXPECT_FALSE(headers.contains("Content-Type"));

    // Through the database side's client, a body and its content type.
    TQvApiClient api(std::make_shared<TMvApiClientEx>(
        nullptr, std::make_shared<TDatasetId>(QUuid()), Config(Server().Url("http"))));
    QBuffer body;
    body.setData("{\"a\":1}");
    body.open(QIODevice::ReadOnly);
    const auto echo =
        QJsonDocument::fromJson(
            api.Post("echo", body, QString(), nullptr, "application/json")->GetContent())
            .object();
    EXPECT_EQ(echo.value("body").toString(), "{\"a\":1}");
    const QJsonObject postHeaders = echo.value("headers").toObject();
    EXPECT_EQ(postHeaders.value("Content-Type").toString(), "application/json");
    // No dataset open: no dataset header.
    EXPECT_FALSE(postHeaders.contains("x-morvane-d"));

    // A caller may not replace the dataset header: a second value for that name is an error, not
    // an override.
    const THeaderParams duplicate{{QStringLiteral("x-morvane-d"), QStringLiteral("other")}};
    EXPECT_THROW(client.NewRequest("echo", true, TMvHttpMethod::hmGet, "", &duplicate),
                 EMvException);
    // A malformed address fails when the client is constructed, before there is any request.
    EXPECT_THROW(TMvApiClientEx(nullptr, nullptr, Config("not an address")), EMvException);
}

TEST_F(ApiClientsTest, ThePreAuthenticatedRequestCarriesTheBearerToken)
{
    auto credential = std::make_shared<TOAuth2ClientCredential>("client", "secret");
    credential->SetUsername("installation");
    credential->SetPassword("password");
    credential->SetScope("mvapi");
    auto provider = std::make_shared<TMvOpenIdTokenAuthenticator>(
        std::make_shared<TMvIdSrvConfig>(Server().Url("https")), credential);
    // The dataset accessor may be null, as here; the authenticator is what this client is tested
    // for.
    TMvApiClientEx client(std::make_shared<TWebOpenIdAuthenticator>(provider), nullptr,
                          Config(Server().Url("https")));
    const auto headers = client.NewRequest("echo", true, TMvHttpMethod::hmGet, "", nullptr)
                             ->GetResponse()
                             ->ReadContentAsJson()
                             .object()
                             .value("headers")
                             .toObject();
    // The provider is asked after the request has gone out, so the match needs it to hand back the
    // same token that the request carried.
    EXPECT_EQ(headers.value("Authorization").toString(),
              "Bearer " + provider->GetToken(false)->TokenString());
    // The same client with false as second argument: having an authenticator is not enough to send
    // the token, the request must ask for it.
    const auto plain = client.NewRequest("echo", false, TMvHttpMethod::hmGet, "", nullptr)
                           ->GetResponse()
                           ->ReadContentAsJson()
                           .object()
                           .value("headers")
                           .toObject();
    EXPECT_FALSE(plain.contains("Authorization"));
}

} // namespace
