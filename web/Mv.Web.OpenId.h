#pragma once

// The bearer token of the maker's web API: read the identity server's discovery document, ask
// its token endpoint with the password grant, and reuse the token while it stays valid for the
// same user. Tokens, passwords and secrets live in memory only and are never logged.

#include "web/Mv.Web.h"
#include "web/Qv.Web.TokenClaims.h"

#include <QJsonObject>

class IMvIdSrvConfig
{
public:
    virtual ~IMvIdSrvConfig() = default;
    virtual QString GetUrl() const = 0;
    virtual void SetUrl(const QString& aValue) = 0;
};

class TMvIdSrvConfig : public IMvIdSrvConfig
{
public:
    explicit TMvIdSrvConfig(QString aUrl = QString())
        : fUrl(std::move(aUrl))
    {}
    QString GetUrl() const override { return fUrl; }
    void SetUrl(const QString& aValue) override { fUrl = aValue; }

private:
    QString fUrl;
};

class IOpenIdClientCredential
{
public:
    virtual ~IOpenIdClientCredential() = default;
    virtual QString GetUsername() const = 0;
    virtual void SetUsername(const QString& aValue) = 0;
    virtual QString GetPassword() const = 0;
    virtual void SetPassword(const QString& aValue) = 0;
    virtual QString GetClientId() const = 0;
    virtual void SetClientId(const QString& aValue) = 0;
    virtual QString GetClientSecret() const = 0;
    virtual void SetClientSecret(const QString& aValue) = 0;
    virtual QString GetScope() const = 0;
    virtual void SetScope(const QString& aValue) = 0;
    // User name, password, client id and secret all given; the scope is not part of it.
    virtual bool ValidAndComplete() const = 0;
};
using IOpenIdClientCredentialPtr = std::shared_ptr<IOpenIdClientCredential>;

class TOAuth2ClientCredential : public IOpenIdClientCredential
{
public:
    TOAuth2ClientCredential(QString aClientId, QString aClientSecret);
    QString GetUsername() const override { return fUsername; }
    void SetUsername(const QString& aValue) override { fUsername = aValue; }
    QString GetPassword() const override { return fPassword; }
    void SetPassword(const QString& aValue) override { fPassword = aValue; }
    QString GetClientId() const override { return fClientId; }
    void SetClientId(const QString& aValue) override { fClientId = aValue; }
    QString GetClientSecret() const override { return fClientSecret; }
    void SetClientSecret(const QString& aValue) override { fClientSecret = aValue; }
    QString GetScope() const override { return fScope; }
    void SetScope(const QString& aValue) override { fScope = aValue; }
    bool ValidAndComplete() const override;

private:
    QString fUsername;
    QString fPassword;
    QString fClientId;
    QString fClientSecret;
    QString fScope;
};

class TOpenIdServerConfig
{
public:
    // A present address that is no valid URL fails.
    explicit TOpenIdServerConfig(const QJsonObject& aJson);
    const TUri* AuthorizationEndpoint() const { return fAuthorizationEndpoint.get(); }
    const TUri* TokenEndpoint() const { return fTokenEndpoint.get(); }
    const TUri* Issuer() const { return fIssuer.get(); }

private:
    std::unique_ptr<TUri> fTokenEndpoint;
    std::unique_ptr<TUri> fAuthorizationEndpoint;
    std::unique_ptr<TUri> fIssuer;
};

// One answer of the token endpoint. An answer that is neither an error nor holds a compact
// access token fails when it is made.
class TTokenResponse
{
public:
    explicit TTokenResponse(const QString& aText);
    const QJsonObject& Json() const { return fRawJson; }
    const QString& Raw() const { return fRaw; }
    bool IsError() const { return fIsError; }
    const QString& ErrorString() const { return fErrorString; }
    QString TokenString() const
    {
        return fRawJson.value(QStringLiteral("access_token")).toString();
    }
    QString Subject() const;
    // A token that runs out more than five minutes from now.
    bool IsValid() const;

private:
    QString fRaw;
    QJsonObject fRawJson;
    bool fIsError = false;
    std::unique_ptr<TIdentityTokenClaims> fJwt;
    QString fErrorString;
};
using TTokenResponsePtr = std::shared_ptr<TTokenResponse>;

class ITokenProvider
{
public:
    virtual ~ITokenProvider() = default;
    virtual TTokenResponsePtr GetToken(bool aForceRefresh) = 0;
    virtual bool ValidCredentials() = 0;
};
using ITokenProviderPtr = std::shared_ptr<ITokenProvider>;

class TMvOpenIdTokenAuthenticator : public ITokenProvider
{
public:
    TMvOpenIdTokenAuthenticator(std::shared_ptr<IMvIdSrvConfig> aIdSrvConfig,
                                IOpenIdClientCredentialPtr aCredentials);
    // A forced refresh asks for a new token whatever the held one.
    TTokenResponsePtr GetToken(bool aForceRefresh) override;
    bool ValidCredentials() override;

protected:
    virtual void RequestToken();
    virtual void LoadServerConfiguration();
    virtual void ApplyServerConfiguration(const QString& aText);

private:
    IHttpConnection& Connection();

    TTokenResponsePtr fToken;
    std::unique_ptr<TOpenIdServerConfig> fServerConfig;
    std::unique_ptr<THttpConnectionCurl> fConnection;
    std::shared_ptr<IMvIdSrvConfig> fIdSrvConfig;
    IOpenIdClientCredentialPtr fCredentials;
    QString fAuthUsername;
};

// Puts "Authorization: Bearer <token>" on a request.
class TWebOpenIdAuthenticator : public IWebAuthenticator
{
public:
    explicit TWebOpenIdAuthenticator(ITokenProviderPtr aTokenProvider)
        : fTokenProvider(std::move(aTokenProvider))
    {}
    void Authenticate(THttpWebRequest& aRequest) override;
    bool CanAuthenticate() override;

private:
    ITokenProviderPtr fTokenProvider;
};
