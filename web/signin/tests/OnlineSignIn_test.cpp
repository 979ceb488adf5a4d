/*
 * Runs whole sign-ins through the user manager and a real embedded browser, with the test web
 * server playing the identity service. When the login asks for the sign-in address, the minting
 * wrapper reads the nonce from it, signs a token through the fixture's fMint and gives it to the
 * server before the browser opens the page. Tests therefore steer a sign-in by replacing fMint,
 * the server's answer in Authorize, or the account's datasets, and then compare the manager's
 * result and error text. One further test checks only the container registration.
 */
#include "access/tests/UacTestSupport.h"
#include "core/app/Qv.Service.LaunchWebURL.h"
#include "core/startup/AAppStartupServices.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/web/QvWebTestServer.h"
#include "ui/browser/Suite.UI.BrowserWindow.h"
#include "web/Qv.OnlineAccounts.h"
#include "web/Qv.Web.B2COAuth2.h"
#include "web/signin/UacOnlineAccountsLogin.h"

#include <QApplication>
#include <QDirIterator>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <jwt.h>
#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <functional>

// The browser engine's own deletes do not match its allocations in size, which the sanitizer
// would stop on; its own code is not ours to mend.
extern "C" const char* QvTestAsanOptions()
{
    return "detect_leaks=1:new_delete_type_mismatch=0";
}

using QvTest::TWebTestServer;

namespace {

const QString ClientId = QStringLiteral("signin-client-7d1e");
const QString RedirectUri = QStringLiteral("quorvel-signin://auth");
// The plus, ampersand and equals signs have a meaning of their own in a query, so this address
// arrives whole only if it is percent-encoded on the way to the sign-in page.
const QString Email = QStringLiteral("carol+x&y=1@farm.example");
const QString Password = QStringLiteral("carol pass 1");
const QUuid DatasetId = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

// The form that tokens and published keys use: URL-safe letters and no padding. The single byte
// 0xFF is "/w==" in plain Base64 and "_w" here.
QString Base64Url(const QByteArray& aData)
{
    return QString::fromLatin1(
        aData.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The identity service's signing key, made for the test program.
class TSigningKey
{
public:
    // Keeps the key in both PEM forms: the private one signs, the public one serves as the HMAC
    // secret of the HS256 case. Read frees the BIO it is given, so the variable can be used again
    // for the second.
    TSigningKey()
        : fKey(EVP_RSA_gen(2048), EVP_PKEY_free)
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, fKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
        fPrivatePem = Read(bio);
        bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, fKey.get());
        fPublicPem = Read(bio);
    }
    // Publishes only the modulus and exponent, under the kid by which a token's header refers to
    // the key.
    QJsonObject Jwk(const QString& aKeyId) const
    {
        return QJsonObject{{"kid", aKeyId},
                           {"kty", "RSA"},
                           {"n", Number(OSSL_PKEY_PARAM_RSA_N)},
                           {"e", Number(OSSL_PKEY_PARAM_RSA_E)}};
    }
    // Signed with the algorithm and key (by default RS256 with the private key).
    QString Sign(const QJsonObject& aClaims, const QString& aKeyId, jwt_alg_t aAlg = JWT_ALG_RS256,
                 const QByteArray& aKey = QByteArray()) const
    {
        const QByteArray payload = QJsonDocument(aClaims).toJson(QJsonDocument::Compact);
        // The unsigned token is put together by hand. It still has three parts,
        // header.payload.signature, with nothing after the last dot, and it names a kid so that
        // the algorithm is what sets it apart.
        if (aAlg == JWT_ALG_NONE) {
            const QByteArray header = QJsonDocument(QJsonObject{{"alg", "none"}, {"kid", aKeyId}})
                                          .toJson(QJsonDocument::Compact);
            return Base64Url(header) + '.' + Base64Url(payload) + '.';
        }
        // An empty aKey stands for the private PEM; for HS256 the caller passes the bytes to use
        // as the shared secret.
        const QByteArray key = aKey.isEmpty() ? fPrivatePem : aKey;
        jwt_t* jwt = nullptr;
        jwt_new(&jwt);
        jwt_set_alg(jwt, aAlg, reinterpret_cast<const unsigned char*>(key.constData()),
                    int(key.size()));
        jwt_add_header(jwt, "kid", aKeyId.toUtf8().constData());
        jwt_add_grants_json(jwt, payload.constData());
        char* text = jwt_encode_str(jwt);
        QString token = QString::fromUtf8(text);
        free(text); // NOLINT(cppcoreguidelines-no-malloc): the library allocates it
        jwt_free(jwt);
        return token;
    }
    const QByteArray& PublicPem() const { return fPublicPem; }

private:
    static QByteArray Read(BIO* aBio)
    {
        char* data = nullptr;
        // The pointer leads into the BIO's own buffer, so the text is copied before the BIO is
        // freed.
        const long size = BIO_get_mem_data(aBio, &data);
        QByteArray text(data, int(size));
        BIO_free(aBio);
        return text;
    }
    QString Number(const char* aName) const
    {
        // Starting from null makes OpenSSL allocate the number, which is then ours to free. The
        // bytes are big-endian without leading zeros: the usual exponent 65537 is 01 00 01, which
        // becomes "AQAB".
        BIGNUM* number = nullptr;
        EVP_PKEY_get_bn_param(fKey.get(), aName, &number);
        QByteArray bytes(BN_num_bytes(number), '\0');
        BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
        BN_free(number);
        return Base64Url(bytes);
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> fKey;
    QByteArray fPrivatePem;
    QByteArray fPublicPem;
};

const TSigningKey& SigningKey()
{
    // Made once, on first use. The published key and the tokens' signatures must come from the
    // same pair, and generating RSA keys is slow.
    static const TSigningKey key;
    return key;
}

// The identity service: its one key, and its sign-in page on plain HTTP, for the browser does
// not know the test authority.
QJsonObject ServiceState()
{
    return QJsonObject{{"signin_authorize_base", TWebTestServer::Instance().Url("http")},
                       {"jwks", QJsonObject{{"keys", QJsonArray{SigningKey().Jwk("key-1")}}}}};
}

// The sign-in page's address as the program builds it; on the way the test mints the token
// the service will answer with, for the nonce of this very sign-in.
class TMintingB2COAuth2 : public IMvB2COAuth2
{
public:
    using TMint = std::function<QString(const QString& aNonce)>;
    explicit TMintingB2COAuth2(TMint aMint)
        : fMint(std::move(aMint))
    {}
    QUrl Uri(const QString& aEndpoint) override
    {
        QUrl uri = fReal.Uri(aEndpoint);
        // The nonce is known only once the real address has been built, so the token cannot be
        // prepared any earlier than this.
        const QString nonce =
            QUrlQuery(uri).queryItemValue(QString::fromLatin1(TMvB2COAuth2Params::Nonce));
        QJsonObject state = ServiceState();
        state.insert("id_token", fMint(nonce));
        state.insert("signin_authorize", Authorize);
        // The server must hold the token before the address is returned, since the browser opens
        // the page right after.
        TWebTestServer::Instance().Control(state);
        return uri;
    }
    // How the sign-in page behaves: "token" completes the sign-in, "reset" gives the
    // password-reset answer, "page" stays open until the window is closed. The value holds for
    // later sign-ins too, until a test changes it.
    QString Authorize = QStringLiteral("token");

private:
    // Must carry the same client id and redirect address as the login under test, or the redirect
    // would not be recognised.
    TMvB2COAuth2 fReal{ClientId, RedirectUri};
    TMint fMint;
};

class TOnlineAccounts : public IQvOnlineAccountsService
{
public:
    void InviteOnlineAccount(const QString&) override {}
    bool OnlineAccountExistsForEmail(const QString&, TQvOnlineAccount&) override { return false; }
    // Answers for whatever id it is asked about, so a refusal over the wrong subject has to come
    // from the login itself.
    std::unique_ptr<TQvOnlineAccount> GetOnlineAccountForId(const QString& aId) override
    {
        auto account = std::make_unique<TQvOnlineAccount>();
        account->Id = aId;
        account->Email = Email;
        // A random dataset comes first, so the wanted one has to be searched for and the list is
        // not empty even without it.
        account->Datasets = {QUuid::createUuid().toString()};
        // Written as 00112233-4455-6677-8899-AABBCCDDEEFF, while the accessor below gives the same
        // id in braces and small letters. The sign-in passes only if the comparison looks past
        // braces and letter case.
        if (HasDataset)
            account->Datasets << DatasetId.toString(QUuid::WithoutBraces).toUpper();
        return account;
    }
    void DetachDataset(const QString&) override {}
    void AddDatasetToOnlineAccount(const QString&) override {}
    std::atomic<bool> HasDataset = true;
};

class TDatasetId : public IMvApiDatasetIdAccessor
{
public:
    QUuid GetDatasetId() override { return DatasetId; }
    QString GetDatasetIdString() override { return DatasetId.toString(); }
};

// Records every address the program would open in the user's own browser.
class TLauncher : public IQvLaunchWebURL
{
public:
    bool MorvaneHomePage() override { return Record("home"); }
    bool ContactMorvane() override { return Record("contact"); }
    bool ChangeLog() override { return Record("changelog"); }
    bool QvLiveUserGuide() override { return Record("guide"); }
    bool BankFeedsTermsAndConditions() override { return Record("terms"); }
    bool MORVANEPrivacyPolicy() override { return Record("privacy"); }
    bool MORVANEDataCollectionNotice() override { return Record("notice"); }
    bool BudgetProductHomePage() override { return Record("budget"); }
    bool MappingProductHomePage() override { return Record("mapping"); }
    bool OnlineAccountResetPassword() override { return Record("reset-password"); }
    bool TeamViewerQSDownload() override { return Record("teamviewer"); }
    bool LaunchURL(const QString& aURL) override { return Record(aURL); }
    bool LaunchFile(const QString& aFilePath) override { return Record(aFilePath); }
    QStringList Opened;

private:
    // Reports success without opening anything, so no test starts a real browser.
    bool Record(const QString& aWhat)
    {
        Opened << aWhat;
        return true;
    }
};

class TLiveMode : public IQuorvelLiveMode
{
public:
    bool GetIsLiveMode() override { return true; }
    QString GetNetUserName() override { return QString(); }
    QString GetCompanyCode() override { return QString(); }
    bool ValidLiveDirectory(const QString&) override { return true; }
};

// Claims that pass every check, from which the refusal cases each change one. The token is valid
// from 5 seconds ago until 600 seconds ahead, well inside the one-hour limit, and its issuer has
// to equal the one in the server's configuration.
QJsonObject GoodClaims(const QString& aNonce)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The subject differs from the user's account id in letter case only.
    return QJsonObject{
        {"aud", ClientId}, {"iss", TWebTestServer::Instance().Url("https", "/v2.0/")},
        {"sub", "OID-15"}, {"nonce", aNonce},
        {"iat", now},      {"nbf", now - 5},
        {"exp", now + 600}};
}

// A hosted dataset whose online-account user signs in through the manager and the embedded
// browser, against the test server as the identity service.
class OnlineSignIn : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        // A skip inside the base class's SetUp only returns from that function, so it has to be
        // asked about here before the dataset is used.
        if (IsSkipped())
            return;
        SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Standard"));
        AddRole(2, QStringLiteral("Clerk"), true);
        // The last value is the online account id that the token's subject is compared with.
        AddUser({15, QStringLiteral("carol"), Password, 2, true, false, Email,
                 QStringLiteral("oid-15")});
        // The configuration and keys are read over HTTPS from the test server, so its authority
        // has to be trusted before the first sign-in.
        TWebTestServer::Instance().TrustAuthority();
        TWebTestServer::Instance().Control(ServiceState());
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance<IQuorvelLiveMode>(std::make_shared<TLiveMode>());
        GlobalContainer().Build();
        // Calls fMint through the fixture at the moment of signing in, so a test can put in
        // another function after SetUp without building the login again.
        fB2C = std::make_shared<TMintingB2COAuth2>(
            [this](const QString& aNonce) { return fMint(aNonce); });
        fMint = [](const QString& aNonce) {
            return SigningKey().Sign(GoodClaims(aNonce), "key-1");
        };
        auto login = std::make_shared<TUACOnlineAccountsLogin>(
            fB2C, fLauncher,
            std::make_shared<TUACOnlineAccountsSettings>(TWebTestServer::Instance().Url(
                "https", "/tenant/v2.0/.well-known/openid-configuration?p=B2C_1_desktop")),
            fAccounts, std::make_shared<TDatasetId>(),
            TUACOnlineAccountsLogin::TSettings{RedirectUri, ClientId});
        TUacManagerSettings settings = TUacManagerSettings::FromKeys(UacTestKeys());
        settings.CreationMajorVersion = 11;
        settings.HostedMode = [] { return true; };
        // Hands out the same login each time, so its settings object and nonce handling are
        // carried through repeated sign-ins within one test.
        settings.OnlineAccountsLogin = [login] { return login; };
        fManager = std::make_unique<TUACManager>(*fDb, std::move(settings),
                                                 [this](const QString& aText) { fLog << aText; });
        // Nothing waits on a browser for ever.
        QObject::connect(&fWatchdog, &QTimer::timeout, [] {
            // Closing the window counts as the user's cancel, so a sign-in that hangs ends with a
            // failed expectation instead of blocking the run. The timer repeats each minute from
            // SetUp on, not from the opening of a window: one opened at second 50 has ten seconds
            // left.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<TfrmBrowserWindow*>(widget))
                    window->close();
        });
        fWatchdog.start(60000);
    }
    void TearDown() override
    {
        // Stopped first, so that it cannot fire while the fixture is being taken down.
        fWatchdog.stop();
        ResetGlobalContainer();
        UacDatasetTest::TearDown();
    }

    TUACResult SignIn(QString& aError)
    {
        const TUACResult result = fManager->DoLogin(Email, QString(), QString(), aError, true);
        // Logs out after a success, so that a test can call this repeatedly and each sign-in
        // starts with nobody logged in.
        if (fManager->GetUserLoggedIn())
            fManager->DoLogout();
        return result;
    }

    std::shared_ptr<TMintingB2COAuth2> fB2C;
    TMintingB2COAuth2::TMint fMint;
    std::shared_ptr<TLauncher> fLauncher = std::make_shared<TLauncher>();
    std::shared_ptr<TOnlineAccounts> fAccounts = std::make_shared<TOnlineAccounts>();
    QTimer fWatchdog;
};

// Everything the test wrote: its output and every file in its folder.
QByteArray EverythingLogged(const std::string& aOutput)
{
    QByteArray all = QByteArray::fromStdString(aOutput);
    // Hidden files and subfolders are included, so a log is found wherever under the test folder
    // it was written.
    QDirIterator files(QvTest::TempDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = files.next();
        // The dataset itself holds the password's hash, and the browser's profile what pages
        // keep; neither is a log.
        if (!name.contains(QLatin1String("quorvelwebcache_")) &&
            !name.contains(QLatin1String(".sqlite")))
            all += QvTest::ReadFile(name);
    }
    return all;
}

} // namespace

TEST_P(OnlineSignIn, AHostedOnlineAccountSignsInThroughTheEmbeddedBrowser)
{
    QString token;
    // Keeps a copy of the minted token, to search for it later in all that was written.
    fMint = [&token](const QString& aNonce) {
        token = SigningKey().Sign(GoodClaims(aNonce), "key-1");
        return token;
    };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    QString error;
    // Calls the manager directly instead of SignIn, which would log out again before the user can
    // be looked at.
    const TUACResult result = fManager->DoLogin(Email, QString(), QString(), error, true);
    const QJsonArray requests = TWebTestServer::Instance().Requests();
    // The capture ends before the first expectation, or the messages of a failure would be
    // swallowed with the rest.
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(urOk, result) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    ASSERT_TRUE(fManager->GetUserLoggedIn());
    EXPECT_EQ(15, fManager->GetUserProperty()->UserID());

    // The sign-in page was asked for the user's address exactly as it is.
    QStringList hints;
    // Comparing the whole list also shows that the page was requested exactly once. Left
    // unescaped, the ampersand would have ended the hint after "carol+x".
    for (const QJsonValue request : requests) {
        const QJsonObject object = request.toObject();
        if (object.value("path").toString().startsWith("/authorize"))
            hints
                << object.value("query").toObject().value("login_hint").toArray().at(0).toString();
    }
    EXPECT_EQ(QStringList{Email}, hints);
    EXPECT_TRUE(fLauncher->Opened.isEmpty()) << fLauncher->Opened.join(' ').toStdString();

    // An empty token would be found in any text, so the searches below need a real one.
    ASSERT_FALSE(token.isEmpty());
    const QByteArray logged = EverythingLogged(output);
    EXPECT_FALSE(logged.contains(token.toUtf8()));
    // Section 2, counted from zero, is the signature. Looking for it alone also finds a token that
    // was logged in pieces or without its header.
    EXPECT_FALSE(logged.contains(token.section('.', 2).toUtf8())) << "not even its signature";
    EXPECT_FALSE(logged.contains(Password.toUtf8()));
}

TEST_P(OnlineSignIn, ATokenThatIsNotThisSignInsIsRefused)
{
    // Taken once for the whole table, while GoodClaims reads the clock anew for each token. Cases
    // that must stay close to the present, such as the expiry 10 seconds ago, therefore belong
    // near the front.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    using TChange = std::function<void(QJsonObject&)>;
    struct TCase
    {
        const char* Name;
        // An empty function leaves the good claims as they are, for cases where only the key or
        // algorithm differs.
        TChange Change;
        // Goes into the header only. The signature is made with the same key pair either way, so
        // "key-9" fails for its unknown name and not for a bad signature.
        const char* KeyId;
        jwt_alg_t Alg;
        // Signs with the published PEM as an HMAC secret. A check that took the algorithm from the
        // token's header would find such a signature correct, which is why anything but RS256 must
        // be refused.
        bool PublicKeyAsSecret;
        // An empty text means that the sign-in is expected to succeed.
        const char* Error;
    } cases[] = {
        {"exact subject", [](QJsonObject& c) { c["sub"] = "oid-15"; }, "key-1", JWT_ALG_RS256,
         false, ""},
        {"expired within the skew", [now](QJsonObject& c) { c["exp"] = now - 10; }, "key-1",
         JWT_ALG_RS256, false, ""},
        {"no nonce", [](QJsonObject& c) { c.remove("nonce"); }, "key-1", JWT_ALG_RS256, false,
         "The identity token does not belong to this sign-in."},
        {"another sign-in's nonce", [](QJsonObject& c) { c["nonce"] = "another"; }, "key-1",
         JWT_ALG_RS256, false, "The identity token does not belong to this sign-in."},
        {"unknown key",
         {},
         "key-9",
         JWT_ALG_RS256,
         false,
         "The identity token's signing key is not published."},
        {"alg none",
         {},
         "key-1",
         JWT_ALG_NONE,
         false,
         "The identity token is not signed with RS256."},
        {"HS256 with the public key",
         {},
         "key-1",
         JWT_ALG_HS256,
         true,
         "The identity token is not signed with RS256."},
        {"expired beyond the skew", [now](QJsonObject& c) { c["exp"] = now - 60; }, "key-1",
         JWT_ALG_RS256, false, "The identity token has expired."},
        {"valid for over an hour", [now](QJsonObject& c) { c["exp"] = now + qint64(2) * 3600; },
         "key-1", JWT_ALG_RS256, false, "The identity token is valid for too long."},
        {"not valid yet", [now](QJsonObject& c) { c["nbf"] = now + 300; }, "key-1", JWT_ALG_RS256,
         false, "The identity token is not valid yet."},
        {"no issue time", [](QJsonObject& c) { c.remove("iat"); }, "key-1", JWT_ALG_RS256, false,
         "The identity token has no issue time."},
        {"wrong audience", [](QJsonObject& c) { c["aud"] = "another-client"; }, "key-1",
         JWT_ALG_RS256, false, "The identity token is meant for another application."},
        {"wrong issuer", [](QJsonObject& c) { c["iss"] = "https://evil.example/v2.0/"; }, "key-1",
         JWT_ALG_RS256, false, "The identity token comes from another issuer."},
        {"no subject", [](QJsonObject& c) { c.remove("sub"); }, "key-1", JWT_ALG_RS256, false,
         "ID not found in token"},
        {"another subject", [](QJsonObject& c) { c["sub"] = "oid-16"; }, "key-1", JWT_ALG_RS256,
         false, "ID doesn't match"},
    };
    // All cases share one login and manager, so they also show that a refused sign-in does not
    // spoil the next. The two expiry cases place the tolerated clock difference between 10 and 60
    // seconds.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fMint = [&c](const QString& aNonce) {
            QJsonObject claims = GoodClaims(aNonce);
            if (c.Change)
                c.Change(claims);
            return SigningKey().Sign(claims, QString::fromLatin1(c.KeyId), c.Alg,
                                     c.PublicKeyAsSecret ? SigningKey().PublicPem() : QByteArray());
        };
        QString error;
        const TUACResult result = SignIn(error);
        EXPECT_EQ(QString::fromUtf8(c.Error), error);
        // The expected result follows from the text: none means urOk, any other the token error.
        EXPECT_EQ(*c.Error ? urUserB2CTokenError : urOk, result);
    }
}

TEST_P(OnlineSignIn, AnAccountWithoutTheDatasetIsRefusedWithItsText)
{
    // The token stays good and the account still lists its random dataset, so only the missing
    // dataset can cause the refusal.
    fAccounts->HasDataset = false;
    QString error;
    EXPECT_EQ(urUserB2CTokenError, SignIn(error));
    EXPECT_EQ("The Quorvel Online Account does not have access to this dataset", error);
}

TEST_P(OnlineSignIn, APasswordResetOrAClosedWindowEndsTheSignInWithoutAText)
{
    // The reset answer must end the sign-in as a cancel and open the reset page once in the user's
    // own browser.
    fB2C->Authorize = QStringLiteral("reset");
    QString error;
    EXPECT_EQ(urUserCancelB2C, SignIn(error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QStringList{"reset-password"}, fLauncher->Opened);

    fB2C->Authorize = QStringLiteral("page");
    // Emptied so that the last check speaks for the closed window alone.
    fLauncher->Opened.clear();
    // Has to be running before SignIn, which returns only when the window has gone. It repeats
    // every 1.5 seconds, so a window not yet visible at one tick is closed at a later one.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<TfrmBrowserWindow*>(widget);
            if (window && window->isVisible())
                window->close();
        }
    });
    closer.start(1500);
    EXPECT_EQ(urUserCancelB2C, SignIn(error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(fLauncher->Opened.isEmpty());
}

TEST(OnlineSignInRegistration, TheSignInResolvesFromTheContainer)
{
    QvTest::TempDir();
    TContainer container;
    // The registration under test adds the login, the settings and the address builder; these
    // three services are what the test supplies for them.
    container.RegisterInstance<IQvLaunchWebURL>(std::make_shared<TLauncher>());
    container.RegisterInstance<IQvOnlineAccountsService>(std::make_shared<TOnlineAccounts>());
    container.RegisterInstance<IMvApiDatasetIdAccessor>(std::make_shared<TDatasetId>());
    RegisterOnlineAccountsSignIn(container);
    container.Build();
    EXPECT_TRUE(container.Resolve<IUACOnlineAccountsLogin>());
    // Both objects are alive during the comparison, so different pointers prove that each resolve
    // makes a new one.
    EXPECT_NE(container.Resolve<IUACOnlineAccountsSettings>(),
              container.Resolve<IUACOnlineAccountsSettings>());
    // Shows that the address builder got its redirect address from the registration, as no test
    // value is passed in here.
    const QUrl uri = container.Resolve<IMvB2COAuth2>()->Uri("https://signin.example/authorize");
    EXPECT_EQ("quorvel-signin://auth", QUrlQuery(uri).queryItemValue("redirect_uri"));
}

// TEST_P tests run only once their suite is instantiated; the registration test is a plain TEST
// and does not depend on this line.
QV_ON_EACH_ENGINE(OnlineSignIn);
