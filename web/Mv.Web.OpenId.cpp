#include "web/Mv.Web.OpenId.h"

#include "web/Mv.Web.Errors.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>

namespace {

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Expiry within this many seconds counts as expired: the token must outlive the request.
constexpr qint64 ExpiryMargin = qint64(5) * 60;

QByteArray FormField(const char* name, const QString& value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

} // namespace

TOAuth2ClientCredential::TOAuth2ClientCredential(QString aClientId, QString aClientSecret)
    : fClientId(std::move(aClientId))
    , fClientSecret(std::move(aClientSecret))
{}

bool TOAuth2ClientCredential::ValidAndComplete() const
{
    return !Blank(fUsername) && !Blank(fPassword) && !Blank(fClientSecret) && !Blank(fClientId);
}

TOpenIdServerConfig::TOpenIdServerConfig(const QJsonObject& aJson)
{
    const auto address = [&aJson](const char* name) -> std::unique_ptr<TUri> {
        const QString key = QString::fromLatin1(name);
        return aJson.contains(key) ? std::make_unique<TUri>(aJson.value(key).toString()) : nullptr;
    };
    fIssuer = address("issuer");
    fAuthorizationEndpoint = address("authorization_endpoint");
    fTokenEndpoint = address("token_endpoint");
}

TTokenResponse::TTokenResponse(const QString& aText)
    : fRaw(aText)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw EMvAuthTokenError(
            QStringLiteral("The identity server's answer to the token request is not JSON."));
    fRawJson = document.object();
    if (fRawJson.contains(QStringLiteral("error"))) {
        fIsError = true;
        fErrorString = fRawJson.value(QStringLiteral("error")).toString();
        return;
    }
    fJwt = std::make_unique<TIdentityTokenClaims>(TokenString());
    if (!fJwt->IsValid())
        throw EMvAuthTokenError(
            QStringLiteral("The identity server's answer holds no usable access token."));
}

QString TTokenResponse::Subject() const
{
    QString subject;
    if (fJwt)
        fJwt->TryGetValue(QStringLiteral("sub"), subject);
    return subject;
}

bool TTokenResponse::IsValid() const
{
    if (!fJwt || fIsError)
        return false;
    const QJsonValue expiry = fJwt->Payload().value(QStringLiteral("exp"));
    if (!expiry.isDouble())
        return false;
    return qint64(expiry.toDouble()) - QDateTime::currentSecsSinceEpoch() > ExpiryMargin;
}

TMvOpenIdTokenAuthenticator::TMvOpenIdTokenAuthenticator(
    std::shared_ptr<IMvIdSrvConfig> aIdSrvConfig, IOpenIdClientCredentialPtr aCredentials)
    : fIdSrvConfig(std::move(aIdSrvConfig))
    , fCredentials(std::move(aCredentials))
{}

TTokenResponsePtr TMvOpenIdTokenAuthenticator::GetToken(bool aForceRefresh)
{
    const bool usable =
        !aForceRefresh && fToken && fToken->IsValid() &&
        fAuthUsername.compare(fCredentials->GetUsername(), Qt::CaseInsensitive) == 0;
    if (!usable)
        RequestToken();
    return fToken;
}

bool TMvOpenIdTokenAuthenticator::ValidCredentials()
{
    return fCredentials && fCredentials->ValidAndComplete();
}

IHttpConnection& TMvOpenIdTokenAuthenticator::Connection()
{
    if (!fConnection)
        fConnection = std::make_unique<THttpConnectionCurl>();
    return *fConnection;
}

void TMvOpenIdTokenAuthenticator::RequestToken()
{
    if (Blank(fCredentials->GetScope()))
        throw EMvException(QStringLiteral("Scope not set."));
    if (!fServerConfig)
        LoadServerConfiguration();
    if (!fServerConfig->TokenEndpoint())
        throw EMvAuthTokenError(
            QStringLiteral("The identity server's configuration names no token endpoint."));
    // A failed request leaves no token behind that a later call could take for a good one.
    fToken.reset();
    QBuffer body;
    body.setData(QList<QByteArray>{FormField("grant_type", QStringLiteral("password")),
                                   FormField("scope", fCredentials->GetScope()),
                                   FormField("client_id", fCredentials->GetClientId()),
                                   FormField("client_secret", fCredentials->GetClientSecret()),
                                   FormField("username", fCredentials->GetUsername()),
                                   FormField("password", fCredentials->GetPassword())}
                     .join('&'));
    body.open(QIODevice::ReadOnly);
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    IHttpConnection& connection = Connection();
    connection.SetContentTypes(QStringLiteral("application/x-www-form-urlencoded"));
    struct TResetContentType
    {
        IHttpConnection& Connection;
        ~TResetContentType() { Connection.SetContentTypes(QString()); }
    } reset{connection};
    connection.Post(fServerConfig->TokenEndpoint()->ToString(), &body, &answer);
    const QString text = QString::fromUtf8(answer.data());
    const int32_t status = connection.GetResponseCode();
    if (status >= 500 && status <= 599)
        throw EMvIdentityServerError(text);
    fToken = std::make_shared<TTokenResponse>(text);
    fAuthUsername = fCredentials->GetUsername();
}

void TMvOpenIdTokenAuthenticator::LoadServerConfiguration()
{
    const TUri base(fIdSrvConfig->GetUrl());
    const TUri discovery(base, QStringLiteral(".well-known/openid-configuration"));
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    IHttpConnection& connection = Connection();
    connection.Get(discovery.ToString(), &answer);
    const QString text = QString::fromUtf8(answer.data());
    switch (const int32_t status = connection.GetResponseCode()) {
    case 200:
        ApplyServerConfiguration(text);
        return;
    case 401:
        throw EMvUnauthorised(QStringLiteral("User is not authorised. Error: ") + text);
    case 404:
        throw EMvIdentityServerError(
            QStringLiteral("Identity server configuration not found. Error: ") + text);
    case 500:
        throw EMvIdentityServerError(
            QStringLiteral("Identity server has encountered an unexpected error. Error: ") + text);
    default:
        throw EMvIdentityServerError(QStringLiteral("Unexpected response code ") +
                                     QString::number(status) +
                                     QStringLiteral(" from identity server. Content: ") + text);
    }
}

void TMvOpenIdTokenAuthenticator::ApplyServerConfiguration(const QString& aText)
{
    fServerConfig =
        std::make_unique<TOpenIdServerConfig>(QJsonDocument::fromJson(aText.toUtf8()).object());
}

void TWebOpenIdAuthenticator::Authenticate(THttpWebRequest& aRequest)
{
    const TTokenResponsePtr token = fTokenProvider->GetToken(false);
    if (token->IsError())
        throw EMvAuthTokenError(QStringLiteral("Failed to retrieve identity token. ") +
                                token->ErrorString());
    aRequest.Headers().insert(QStringLiteral("Authorization"),
                              QStringLiteral("Bearer ") + token->TokenString());
}

bool TWebOpenIdAuthenticator::CanAuthenticate()
{
    return fTokenProvider && fTokenProvider->ValidCredentials();
}
