#pragma once

// The sign-in of an online account in hosted mode: the identity service's page for the user's
// e-mail in an embedded browser, the redirect that carries the identity token caught before it
// leaves the browser, the token checked against the service's published keys, and, meanwhile,
// whether the account may open this dataset. Nothing here logs or keeps a token.

#include "access/UacOnlineAccountsLogin.h"
#include "ui/browser/Suite.Types.BrowserHandler.h"
#include "web/signin/UacOnlineAccountsSettings.h"

#include <QJsonObject>
#include <functional>

class IMvApiDatasetIdAccessor;
class IMvB2COAuth2;
class IQvLaunchWebURL;
class IQvOnlineAccountsService;
class TContainer;
class QWidget;

// Watches the sign-in browser: the password-reset answer goes to the user's own browser, the
// redirect to the sign-in address is handed over and never loaded.
class TUACOnlineAccountBrowserHandler : public TBrowserHandler
{
public:
    TUACOnlineAccountBrowserHandler(QString aRedirectUri,
                                    std::shared_ptr<IQvLaunchWebURL> aLaunchWebUrl,
                                    std::function<void(const QUrl&)> aOnRedirect);
    bool HandlesOnNavigationStarting() override { return true; }
    void OnNavigationStarting(QWebEngineView* aSender, TBrowserNavigationStartingArgs& aArgs,
                              bool& aCloseBrowser) override;

private:
    QString fRedirectUri;
    std::shared_ptr<IQvLaunchWebURL> fLaunchWebUrl;
    std::function<void(const QUrl&)> fOnRedirect;
};

// What a good token must say besides its signature.
struct TOnlineTokenExpectations
{
    QString Audience;
    QString Issuer;
    QString Subject;
    QString Nonce;
};

class TOnlineTokenValidator
{
public:
    // True when the token is signed with RS256 by a published key and its claims meet the
    // expectations; otherwise false with the reason.
    static bool ValidateToken(const QString& aToken, IUACOnlineAccountsSettings& aSettings,
                              const TOnlineTokenExpectations& aExpected, QString& aError);
};

class TUACOnlineAccountsLogin : public IUACOnlineAccountsLogin
{
public:
    struct TSettings
    {
        // Where the identity service sends the token: an address the browser never opens.
        QString RedirectUri;
        // The sign-in application: the tokens' audience.
        QString ClientId;
    };

    TUACOnlineAccountsLogin(std::shared_ptr<IMvB2COAuth2> aB2COAuth2,
                            std::shared_ptr<IQvLaunchWebURL> aLaunchWebUrl,
                            IUACOnlineAccountsSettingsPtr aSettings,
                            std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService,
                            std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                            TSettings aSignIn);

    bool AuthenticateOnlineAccount(const TUser& aUser, QString& aErrorMsg) override;

private:
    bool LaunchBrowserWindow(QWidget* aOwner, const QUrl& aUri, QString& aError);

    std::shared_ptr<IMvB2COAuth2> fB2COAuth2;
    std::shared_ptr<IQvLaunchWebURL> fLaunchWebUrl;
    IUACOnlineAccountsSettingsPtr fUACOnlineAccountsSettings;
    std::shared_ptr<IQvOnlineAccountsService> fQvOnlineAccountsService;
    std::shared_ptr<IMvApiDatasetIdAccessor> fDatasetProvider;
    TSettings fSignIn;
    QString fOnlineAccountId;
    QString fNonce;
};

// The sign-in's parts in the container, each transient, with the identity values of the
// settings.
void RegisterOnlineAccountsSignIn(TContainer& aContainer);
