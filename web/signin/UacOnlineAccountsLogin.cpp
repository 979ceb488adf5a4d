/*
 * Signs a user in to an online account through a browser window and decides whether that account
 * may open the current dataset. AuthenticateOnlineAccount loads the service's settings and opens
 * the window, while a pool thread asks for the account's datasets; both answers must be good. The
 * browser handler catches the redirect, whose fragment carries the identity token, and
 * TOnlineTokenValidator checks its signature first and its claims after that. The nonce and the
 * account id wait in members between building the address and checking the token, so one object
 * can handle one sign-in at a time.
 */
#include "web/signin/UacOnlineAccountsLogin.h"

#include "access/UacOnlineAccounts.h"
#include "access/UacTypes.h"
#include "core/app/Qv.Service.LaunchWebURL.h"
#include "core/crypto/Mv.Crypto.Pem.h"
#include "datasets/Qv.Dataset.h"
#include "platform/ioc/IocContainer.h"
#include "ui/browser/Suite.UI.BrowserFactory.h"
#include "ui/browser/Suite.UI.BrowserWindow.h"
#include "ui/forms/MvMeter.h"
#include "web/Qv.Web.B2COAuth2.h"
#include "web/Qv.Web.Settings.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>
#include <QUrlQuery>
#include <QUuid>

#include <jwt.h>

#include <chrono>
#include <cstdlib>
#include <future>

namespace {

const QString LoginCaption = QStringLiteral("Quorvel Online Account Login");
// Counted from the end of the browser sign-in, not from the start of the request, which has been
// running all the while.
constexpr std::chrono::milliseconds AccessWait(90000);
// Seconds by which the two clocks may differ. A token with exp 1000 still passes at 1020 and has
// expired at 1021.
constexpr qint64 ClockSkew = 20;
// In seconds. With the skew, an expiry more than 3600 + 20 = 3620 seconds ahead is refused.
constexpr qint64 MaxFutureValidity = qint64(60) * 60;

using TJwtPtr = std::unique_ptr<jwt_t, decltype(&jwt_free)>;

// Decoding with a key also checks the signature, so a null result covers both an unreadable token
// and a wrong signature. The returned pointer owns the token and frees it with the library's own
// function.
TJwtPtr Decode(const QByteArray& aToken, const QByteArray& aKey)
{
    jwt_t* jwt = nullptr;
    const int failed =
        jwt_decode(&jwt, aToken.constData(),
                   reinterpret_cast<const unsigned char*>(aKey.constData()), int(aKey.size()));
    if (failed != 0 && jwt) {
        jwt_free(jwt);
        jwt = nullptr;
    }
    return TJwtPtr(jwt, jwt_free);
}

// Passing no claim name asks for all claims as one JSON object. On failure the result is empty,
// and ClaimsError then refuses it at its first check, since no audience is found.
QJsonObject Claims(jwt_t* aJwt)
{
    char* grants = jwt_get_grants_json(aJwt, nullptr);
    if (!grants)
        return QJsonObject();
    QJsonObject claims = QJsonDocument::fromJson(QByteArray(grants)).object();
    free(grants); // NOLINT(cppcoreguidelines-no-malloc): the library allocates it
    return claims;
}

// A token may name its audience as one text or as a list of them. A missing claim becomes an empty
// list and so does not match.
bool HasAudience(const QJsonValue& aAudience, const QString& aClientId)
{
    if (aAudience.isString())
        return aAudience.toString() == aClientId;
    const QJsonArray audiences = aAudience.toArray();
    return std::any_of(audiences.begin(), audiences.end(),
                       [&](const QJsonValue& aValue) { return aValue.toString() == aClientId; });
}

// The first claim that the token gets wrong, or an empty text.
QString ClaimsError(const QJsonObject& aClaims, const TOnlineTokenExpectations& aExpected)
{
    // JWT times are whole seconds since 1970 in UTC, like this value. The order of the checks
    // below decides which text the user sees when several claims are wrong.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (!HasAudience(aClaims.value(QStringLiteral("aud")), aExpected.Audience))
        return QStringLiteral("The identity token is meant for another application.");
    // Only the presence of a numeric issue time is required; its value is not compared with the
    // clock.
    if (!aClaims.value(QStringLiteral("iat")).isDouble())
        return QStringLiteral("The identity token has no issue time.");
    const QJsonValue expiry = aClaims.value(QStringLiteral("exp"));
    if (!expiry.isDouble())
        return QStringLiteral("The identity token has no expiry time.");
    if (qint64(expiry.toDouble()) + ClockSkew < now)
        return QStringLiteral("The identity token has expired.");
    if (qint64(expiry.toDouble()) > now + MaxFutureValidity + ClockSkew)
        return QStringLiteral("The identity token is valid for too long.");
    // This claim is optional, so a token without it passes. If it is there it must be a number and
    // at most 20 seconds ahead: at 1000, a value of 1020 passes and 1021 does not.
    const QJsonValue notBefore = aClaims.value(QStringLiteral("nbf"));
    if (!notBefore.isUndefined() &&
        (!notBefore.isDouble() || qint64(notBefore.toDouble()) - ClockSkew > now))
        return QStringLiteral("The identity token is not valid yet.");
    // A missing claim reads as an empty text, which would equal an empty expectation. An unknown
    // issuer therefore counts as a mismatch.
    if (aExpected.Issuer.isEmpty() ||
        aClaims.value(QStringLiteral("iss")).toString() != aExpected.Issuer)
        return QStringLiteral("The identity token comes from another issuer.");
    const QJsonValue subject = aClaims.value(QStringLiteral("sub"));
    if (!subject.isString())
        return QStringLiteral("ID not found in token");
    if (subject.toString().compare(aExpected.Subject, Qt::CaseInsensitive) != 0)
        return QStringLiteral("ID doesn't match");
    // Without it another sign-in's token would pass for this one.
    const QJsonValue nonce = aClaims.value(QStringLiteral("nonce"));
    // An empty expectation fails here as well: if the authorization address carried no nonce, no
    // token is accepted.
    if (aExpected.Nonce.isEmpty() || !nonce.isString() || nonce.toString() != aExpected.Nonce)
        return QStringLiteral("The identity token does not belong to this sign-in.");
    return QString();
}

} // namespace

TUACOnlineAccountBrowserHandler::TUACOnlineAccountBrowserHandler(
    QString aRedirectUri, std::shared_ptr<IQvLaunchWebURL> aLaunchWebUrl,
    std::function<void(const QUrl&)> aOnRedirect)
    : fRedirectUri(std::move(aRedirectUri))
    , fLaunchWebUrl(std::move(aLaunchWebUrl))
    , fOnRedirect(std::move(aOnRedirect))
{}

// Deals with two addresses itself, the password reset and the redirect. For both it cancels the
// navigation, so the page is not loaded, and asks for the browser to be closed. The rest goes to
// the base class.
void TUACOnlineAccountBrowserHandler::OnNavigationStarting(QWebEngineView* aSender,
                                                           TBrowserNavigationStartingArgs& aArgs,
                                                           bool& aCloseBrowser)
{
    const QString url = aArgs.Uri.toString(QUrl::FullyEncoded);
    // The identity service's answer when the user asks to reset the password.
    if (url.contains(QLatin1String("AADB2C90118"))) {
        if (fLaunchWebUrl)
            fLaunchWebUrl->OnlineAccountResetPassword();
        aCloseBrowser = true;
        aArgs.Cancel = true;
        return;
    }
    // A prefix is compared because the answer's fragment follows the configured address.
    if (url.startsWith(fRedirectUri, Qt::CaseInsensitive)) {
        // Called without a check, so the handler needs a real function here; the launcher above
        // may be null.
        fOnRedirect(aArgs.Uri);
        aCloseBrowser = true;
        aArgs.Cancel = true;
        return;
    }
    TBrowserHandler::OnNavigationStarting(aSender, aArgs, aCloseBrowser);
}

// The steps run in a fixed order: read the header, check the algorithm, find the key, verify the
// signature, check the claims. The first failure ends the work with its text in aError, and an
// exception ends up there too.
bool TOnlineTokenValidator::ValidateToken(const QString& aToken,
                                          IUACOnlineAccountsSettings& aSettings,
                                          const TOnlineTokenExpectations& aExpected,
                                          QString& aError)
{
    // The result is read from aError at the end, so a text left by the caller would make a good
    // token fail.
    aError.clear();
    try {
        const QByteArray token = aToken.toUtf8();
        // The header as the token states it, before anything is trusted.
        const QJsonObject header =
            QJsonDocument::fromJson(
                QByteArray::fromBase64(token.split('.').value(0), QByteArray::Base64UrlEncoding))
                .object();
        if (header.isEmpty()) {
            aError = QStringLiteral("The identity token cannot be read.");
            return false;
        }
        // Before any key is used: "none" and an HMAC keyed with the public key must never pass.
        if (header.value(QStringLiteral("alg")).toString() != QLatin1String("RS256")) {
            aError = QStringLiteral("The identity token is not signed with RS256.");
            return false;
        }
        // The token only names its key; the key itself comes from the settings. A token that
        // brings a key of its own gains nothing by it.
        const QString keyId = header.value(QStringLiteral("kid")).toString();
        const QString modulus = aSettings.GetKeyModulus(keyId);
        const QString exponent = aSettings.GetKeyExponent(keyId);
        if (modulus.isEmpty() && exponent.isEmpty()) {
            aError = QStringLiteral("The identity token's signing key is not published.");
            return false;
        }
        const QByteArray pem = TMvPemGenerator::BuildPemPublicKey(modulus, exponent).toLatin1();
        const TJwtPtr verified = Decode(token, pem);
        // The header was read above with Qt's parser. Asking the library which algorithm it found
        // makes sure that both readings agree.
        if (!verified || jwt_get_alg(verified.get()) != JWT_ALG_RS256) {
            aError = QStringLiteral("The identity token's signature is not valid.");
            return false;
        }
        // The claims come from the object the library verified, not from the raw text that was
        // split above.
        aError = ClaimsError(Claims(verified.get()), aExpected);
    } catch (const std::exception& e) {
        aError = QString::fromUtf8(e.what());
    }
    return aError.isEmpty();
}

TUACOnlineAccountsLogin::TUACOnlineAccountsLogin(
    std::shared_ptr<IMvB2COAuth2> aB2COAuth2, std::shared_ptr<IQvLaunchWebURL> aLaunchWebUrl,
    IUACOnlineAccountsSettingsPtr aSettings,
    std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService,
    std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider, TSettings aSignIn)
    : fB2COAuth2(std::move(aB2COAuth2))
    , fLaunchWebUrl(std::move(aLaunchWebUrl))
    , fUACOnlineAccountsSettings(std::move(aSettings))
    , fQvOnlineAccountsService(std::move(aOnlineAccountsService))
    , fDatasetProvider(std::move(aDatasetProvider))
    , fSignIn(std::move(aSignIn))
{
    // The scheme comes from the settings given to this object, which need not be the ones
    // RegisterOnlineAccountsSignIn read.
    TBrowserFactory::RegisterInterceptedScheme(QUrl(fSignIn.RedirectUri).scheme());
}

// Returns true only if the token passed and the account lists the dataset. False may come with an
// empty aErrorMsg, for example when the user closes the window while the account does have access.
bool TUACOnlineAccountsLogin::AuthenticateOnlineAccount(const TUser& aUser, QString& aErrorMsg)
{
    aErrorMsg.clear();
    // Taken before the progress form opens, since that form could become the active window itself.
    QWidget* owner = QApplication::activeWindow();
    auto loading = std::make_unique<TfrmProgress>(owner);
    loading->Execute(LoginCaption);
    loading->ShowDummyProgress();
    fOnlineAccountId = aUser.OnlineAccountId();
    const QUuid datasetId = fDatasetProvider->GetDatasetId();

    // The account's access to the dataset is asked while the user signs in.
    using TAccess = std::pair<bool, QString>;
    // The job may still be running when this method gives up waiting. The shared pointer keeps the
    // promise alive for it, and the other captures are copies, so the job does not refer to this
    // object.
    auto access = std::make_shared<std::promise<TAccess>>();
    std::future<TAccess> accessTask = access->get_future();
    QThreadPool::globalInstance()->start([access, service = fQvOnlineAccountsService,
                                          id = fOnlineAccountId, datasetId] {
        try {
            const std::unique_ptr<TQvOnlineAccount> account = service->GetOnlineAccountForId(id);
            const bool permitted =
                account && std::any_of(account->Datasets.begin(), account->Datasets.end(),
                                       [&](const QString& aDataset) {
                                           // Compared as ids and not as text, so capitals and
                                           // braces make no difference.
                                           return QUuid::fromString(aDataset) == datasetId;
                                       });
            access->set_value({permitted, QString()});
        } catch (const std::exception& e) {
            // The waiting thread gets the failure as text, which it can show to the user.
            access->set_value({false, QString::fromUtf8(e.what())});
        }
    });

    bool signedIn = false;
    try {
        // The callback refers to local variables such as signedIn and loading, so Load has to run
        // it before it returns.
        fUACOnlineAccountsSettings->Load([&](IUACOnlineAccountsSettings&) {
            QUrl uri = fB2COAuth2->Uri(fUACOnlineAccountsSettings->GetAuthorizationEndPoint());
            // The nonce is read back from the address that was just built. The token must repeat
            // it, which ties the answer to this request.
            fNonce = QUrlQuery(uri).queryItemValue(QString::fromLatin1(TMvB2COAuth2Params::Nonce));
            // Encoded by hand: a "+" or "&" in the address must reach the service as typed.
            uri.setQuery(
                uri.query(QUrl::FullyEncoded) + QLatin1Char('&') +
                    QLatin1String(TMvB2COAuth2Params::LoginHint) + QLatin1Char('=') +
                    QString::fromLatin1(QUrl::toPercentEncoding(aUser.OnlineAccountEmail())),
                QUrl::StrictMode);
            // The progress form has to go before the browser window opens on the same owner. The
            // second reset further down covers the case where Load fails before this point.
            loading.reset();
            aErrorMsg.clear();
            signedIn = LaunchBrowserWindow(owner, uri, aErrorMsg);
        });
    } catch (const std::exception& e) {
        aErrorMsg = QString::fromUtf8(e.what());
    }
    loading.reset();

    // The wait happens even after a failed sign-in, because the answer may supply the error text.
    // If the time runs out, aErrorMsg stays as the sign-in left it.
    if (accessTask.wait_for(AccessWait) != std::future_status::ready)
        return false;
    const TAccess permitted = accessTask.get();
    // An error from the sign-in takes precedence; the access text is used only when there is none.
    if (!permitted.first && aErrorMsg.isEmpty())
        aErrorMsg = permitted.second.isEmpty()
                        ? QStringLiteral("The Quorvel Online Account does not have access to this "
                                         "dataset")
                        : permitted.second;
    return signedIn && permitted.first;
}

// Runs within Load's callback, because the issuer and the keys it needs come from the loaded
// settings. It returns false without an error text when no token arrives at all.
bool TUACOnlineAccountsLogin::LaunchBrowserWindow(QWidget* aOwner, const QUrl& aUri,
                                                  QString& aError)
{
    QUrl redirect;
    // The lambda writes to a local variable. That works because exec() keeps this method running
    // while the window navigates.
    auto handler = std::make_shared<TUACOnlineAccountBrowserHandler>(
        fSignIn.RedirectUri, fLaunchWebUrl, [&redirect](const QUrl& aUrl) { redirect = aUrl; });
    // The pointer turns null if the window is deleted while exec() runs, which is why it is tested
    // before close().
    QPointer<TfrmBrowserWindow> window =
        new TfrmBrowserWindow(aOwner, fLaunchWebUrl, TBrowserUserDataDir::Auth, handler,
                              QStringLiteral("browserWindow"), false, true);
    window->setWindowTitle(LoginCaption);
    window->SetLoadBarColor(QColor(0x4C, 0xAF, 0x50));
    window->LoadUrl(aUri.toString(QUrl::FullyEncoded));
    window->exec();
    if (window)
        window->close();
    // Empty when the user closed the window or went to reset the password, as neither calls the
    // lambda.
    if (redirect.isEmpty())
        return false;
    // The service answers in the fragment, as form fields.
    const QString token =
        QUrlQuery(redirect.fragment(QUrl::FullyEncoded)).queryItemValue(QStringLiteral("id_token"));
    // A fragment of state=1&id_token=abc gives abc, while one of error=access_denied gives an
    // empty text and ends here.
    if (token.isEmpty())
        return false;
    const TOnlineTokenExpectations expected{
        fSignIn.ClientId, fUACOnlineAccountsSettings->GetIssuer(), fOnlineAccountId, fNonce};
    return TOnlineTokenValidator::ValidateToken(token, *fUACOnlineAccountsSettings, expected,
                                                aError);
}

// All three types are transient and read the web settings when they are resolved, so changed
// settings apply from the next sign-in. Each login object thus also has its own nonce and account
// id.
void RegisterOnlineAccountsSignIn(TContainer& aContainer)
{
    // Now, before any browser of the process: the redirect must reach the sign-in's handler.
    TBrowserFactory::RegisterInterceptedScheme(
        QUrl(TQvWebSettings::Read().SignInRedirectUri).scheme());
    aContainer.RegisterType<IMvB2COAuth2, TMvB2COAuth2>().AsTransient().DelegateTo([] {
        const TQvWebSettings settings = TQvWebSettings::Read();
        return std::make_shared<TMvB2COAuth2>(settings.SignInClientId, settings.SignInRedirectUri);
    });
    aContainer.RegisterType<IUACOnlineAccountsSettings, TUACOnlineAccountsSettings>()
        .AsTransient()
        .DelegateTo([] {
            return std::make_shared<TUACOnlineAccountsSettings>(
                TQvWebSettings::Read().SignInConfigurationUrl);
        });
    aContainer.RegisterType<IUACOnlineAccountsLogin, TUACOnlineAccountsLogin>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            const TQvWebSettings settings = TQvWebSettings::Read();
            return std::make_shared<TUACOnlineAccountsLogin>(
                c.Resolve<IMvB2COAuth2>(), c.Resolve<IQvLaunchWebURL>(),
                c.Resolve<IUACOnlineAccountsSettings>(), c.Resolve<IQvOnlineAccountsService>(),
                c.Resolve<IMvApiDatasetIdAccessor>(),
                TUACOnlineAccountsLogin::TSettings{settings.SignInRedirectUri,
                                                   settings.SignInClientId});
        });
}
