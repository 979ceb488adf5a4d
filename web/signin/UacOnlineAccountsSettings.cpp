/*
 * Fetches the sign-in configuration on the caller's thread and the signing keys on a pool thread,
 * then gives out both through the getters. Load stores the endpoint and issuer and leaves a shared
 * future for the keys, so the caller can go on before they arrive. Key lookups wait on that
 * future, so Load has to run before them.
 */
#include "web/signin/UacOnlineAccountsSettings.h"

#include "access/UacOnlineAccounts.h"
#include "web/Mv.Web.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThreadPool>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds KeyWait(90000);

QJsonObject GetJsonDocument(const QString& aUrl, const QString& aFailure)
{
    THttpWebRequest request(aUrl, TMvHttpMethod::hmGet);
    request.SetContentType(QStringLiteral("application/json"));
    const THttpResponsePtr response = request.GetResponse();
    if (response->GetStatusCode() != 200)
        throw EMvApiException(aFailure, response->ReadContentAsString(), response->GetStatusCode());
    return response->ReadContentAsJson().object();
}

// A missing, non-text or empty value raises aMissing, so callers never go on with an empty
// required value.
QString RequiredText(const QJsonObject& aObject, const char* aName, const char* aMissing)
{
    const QJsonValue value = aObject.value(QString::fromLatin1(aName));
    if (!value.isString() || value.toString().isEmpty())
        throw EMvApiException(QString::fromLatin1(aMissing));
    return value.toString();
}

} // namespace

TUACOnlineAccountsSettings::TUACOnlineAccountsSettings(QString aConfigurationUrl)
    : fConfigurationUrl(std::move(aConfigurationUrl))
{}

void TUACOnlineAccountsSettings::Load(
    const std::function<void(IUACOnlineAccountsSettings&)>& aCompleted)
{
    if (!fLoaded) {
        const QJsonObject configuration = GetJsonDocument(
            fConfigurationUrl, QStringLiteral("Unable to find Azure B2C Open Id Config"));
        fAuthorizationEndPoint = RequiredText(configuration, "authorization_endpoint",
                                              "Authorization EndPoint value not found");
        const QString jwksUri = RequiredText(configuration, "jwks_uri", "jwks_uri value not found");
        fIssuer = configuration.value(QStringLiteral("issuer")).toString();
        // A std::promise cannot be copied but the pool's function must be, hence the shared
        // pointer. The task captures nothing of this object, so it may outlive it.
        auto promise = std::make_shared<std::promise<TKeys>>();
        fTask = promise->get_future().share();
        QThreadPool::globalInstance()->start([promise, jwksUri] {
            try {
                promise->set_value(LoadJwksUri(jwksUri));
            } catch (...) {
                // Carries a failed download to the thread that asks for a key, where get() raises
                // it again.
                promise->set_exception(std::current_exception());
            }
        });
    }
    if (aCompleted) {
        fLoaded = true;
        aCompleted(*this);
    }
}

TUACOnlineAccountsSettings::TKeys TUACOnlineAccountsSettings::LoadJwksUri(const QString& aJwksUri)
{
    const QJsonObject document =
        GetJsonDocument(aJwksUri, QStringLiteral("Unable to retrieve Azure B2C jwks_uri"));
    const QJsonValue keys = document.value(QStringLiteral("keys"));
    if (!keys.isArray())
        throw EMvApiException(QStringLiteral("keys value not found"));
    TKeys result;
    // One key without its kid, e or n fails the whole set; of two keys with the same kid the later
    // one stays.
    for (const QJsonValue key : keys.toArray()) {
        const QJsonObject object = key.toObject();
        const QString id = RequiredText(object, "kid", "kid value not found");
        TKeyRec rec;
        rec.Exponent = RequiredText(object, "e", "Exponent value not found");
        rec.Modulus = RequiredText(object, "n", "Modulus value not found");
        result.insert(id, rec);
    }
    return result;
}

TUACOnlineAccountsSettings::TKeyRec TUACOnlineAccountsSettings::Key(const QString& aKeyId)
{
    // Before Load the future is not valid; that case and a wait beyond 90 seconds give the same
    // empty record as an unknown key id.
    if (!fTask.valid() || fTask.wait_for(KeyWait) != std::future_status::ready)
        return TKeyRec();
    return fTask.get().value(aKeyId);
}
