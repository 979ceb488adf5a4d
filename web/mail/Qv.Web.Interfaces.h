#pragma once

// The OAuth2 token provider of the mail accounts. No implementation is part of this system:
// without one, OAuth2 accounts cannot sign in.

#include "web/mail/Qv.Email.Types.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

enum TAuthProvider : int32_t { apNone = 0, apGoogle, apMicrosoft };

// The SASL mechanism an SMTP server is signed in to with: OAUTHBEARER also names the host and
// port, XOAUTH2 only the user and the token.
enum class TOAuth2SaslKind { osXOAuth2, osOAuthBearer };

// What the token provider's authenticator holds.
struct TOAuth2Authenticator
{
    QString AccessToken;
    QDateTime AccessTokenExpiry;
    QString IdToken;
};

class IMvOAuth2
{
public:
    virtual ~IMvOAuth2() = default;
    virtual QString AuthorizationRequestURI() = 0;
    virtual bool TokenAvailable() = 0;
    virtual QString AccessToken() = 0;
    virtual bool IdTokenReceived() = 0;
    virtual TOAuth2Authenticator Authenticator() = 0;
    virtual TOAuth2SaslKind SaslMechanism() = 0;
    virtual void ChangeAuthCodeToAccessToken(const QString& aAuthCode) = 0;
    virtual void SelectProvider(TAuthProvider aProvider, TMvEmailAcctType aAccountType) = 0;
    virtual void SaveTokens(uint32_t aAccountId, const QString& aSignInAddress) = 0;
    virtual void DeleteTokens(uint32_t aAccountId) = 0;
    virtual void TokensSaved(uint32_t aAccountId) = 0;
    virtual void LoadTokens(uint32_t aAccountId, QString& aSignInAddress) = 0;
    virtual void AccessTokenReceived() = 0;
    // True when the token was refreshed.
    virtual bool RefreshAccessTokenIfRequired() = 0;
};
using IMvOAuth2Ptr = std::shared_ptr<IMvOAuth2>;
