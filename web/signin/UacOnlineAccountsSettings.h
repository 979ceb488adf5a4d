#pragma once

// The identity service's published sign-in set-up: its OpenID configuration (where the sign-in
// page is, who issues the tokens) and the keys its tokens are signed with, fetched in the
// background while the user signs in.

#include <QHash>
#include <QString>
#include <functional>
#include <future>
#include <memory>

class IUACOnlineAccountsSettings
{
public:
    virtual ~IUACOnlineAccountsSettings() = default;
    virtual QString GetAuthorizationEndPoint() = 0;
    // The configuration's "issuer": the only one whose tokens count.
    virtual QString GetIssuer() = 0;
    // Waits for the key download; a key id the service does not publish gives empty texts. A
    // failed download raises its error here.
    virtual QString GetKeyExponent(const QString& aKeyId) = 0;
    virtual QString GetKeyModulus(const QString& aKeyId) = 0;
    virtual void Load(const std::function<void(IUACOnlineAccountsSettings&)>& aCompleted) = 0;
};
using IUACOnlineAccountsSettingsPtr = std::shared_ptr<IUACOnlineAccountsSettings>;

class TUACOnlineAccountsSettings : public IUACOnlineAccountsSettings
{
public:
    struct TKeyRec
    {
        QString Exponent;
        QString Modulus;
    };
    using TKeys = QHash<QString, TKeyRec>;

    // The address of the OpenID configuration document, with its sign-in policy.
    explicit TUACOnlineAccountsSettings(QString aConfigurationUrl);

    QString GetAuthorizationEndPoint() override { return fAuthorizationEndPoint; }
    QString GetIssuer() override { return fIssuer; }
    QString GetKeyExponent(const QString& aKeyId) override { return Key(aKeyId).Exponent; }
    QString GetKeyModulus(const QString& aKeyId) override { return Key(aKeyId).Modulus; }
    // The document is fetched once per object; its keys in the background.
    void Load(const std::function<void(IUACOnlineAccountsSettings&)>& aCompleted) override;

    static TKeys LoadJwksUri(const QString& aJwksUri);

private:
    TKeyRec Key(const QString& aKeyId);

    QString fConfigurationUrl;
    QString fAuthorizationEndPoint;
    QString fIssuer;
    std::shared_future<TKeys> fTask;
    bool fLoaded = false;
};
