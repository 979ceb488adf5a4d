/*
 * Stands in for the OAuth2 provider with values that a test sets directly, so that a sender gets
 * its tokens without an identity service.
 */
#pragma once

// A token provider for the senders' tests: a fixed access token and identity token.

#include "web/mail/Qv.Web.Interfaces.h"

class TMailTokens : public IMvOAuth2
{
public:
    QString Token = QStringLiteral("good-token");
    QString IdToken;
    // What RefreshAccessTokenIfRequired answers; false means that a refused token stays refused.
    bool RefreshResult = false;
    int Refreshes = 0;
    QString AuthorizationRequestURI() override { return {}; }
    bool TokenAvailable() override { return true; }
    QString AccessToken() override { return Token; }
    bool IdTokenReceived() override { return !IdToken.isEmpty(); }
    TOAuth2Authenticator Authenticator() override
    {
        // The expiry is counted from the call, so the token has an hour left whenever it is asked
        // for.
        return {Token, QDateTime::currentDateTime().addSecs(3600), IdToken};
    }
    TOAuth2SaslKind SaslMechanism() override { return TOAuth2SaslKind::osXOAuth2; }
    void ChangeAuthCodeToAccessToken(const QString&) override {}
    void SelectProvider(TAuthProvider, TMvEmailAcctType) override {}
    void SaveTokens(uint32_t, const QString&) override {}
    void DeleteTokens(uint32_t) override {}
    void TokensSaved(uint32_t) override {}
    void LoadTokens(uint32_t, QString&) override {}
    void AccessTokenReceived() override {}
    bool RefreshAccessTokenIfRequired() override
    {
        // Counts each call whatever the answer. Token is left as it is, even when the answer is
        // true.
        ++Refreshes;
        return RefreshResult;
    }
};
