#pragma once

// The base of every client of the maker's REST API: a resource path becomes a ready request on
// the configured API address, with the program's user agent, the open dataset's id, the accept
// and content types and the bearer authenticator. Also the API's resource paths and the GUID
// forms its models and query strings use.

#include "datasets/Qv.Dataset.h"
#include "web/Mv.Web.h"

#include <QUuid>

class IMvApiConfig
{
public:
    virtual ~IMvApiConfig() = default;
    virtual QString GetUrl() const = 0;
    virtual QString GetUserAgent() const = 0;
    virtual QString GetUmsUser() const = 0;
    virtual QString GetClient() const = 0;
    virtual QString GetClientSecret() const = 0;
    virtual void SetUmsUser(const QString& aValue) = 0;
    virtual void SetUrl(const QString& aValue) = 0;
    virtual void SetUserAgent(const QString& aValue) = 0;
    virtual void SetClient(const QString& aValue) = 0;
    virtual void SetClientSecret(const QString& aValue) = 0;
};
using IMvApiConfigPtr = std::shared_ptr<IMvApiConfig>;

class TMvApiConfig : public IMvApiConfig
{
public:
    QString GetUrl() const override { return fUrl; }
    QString GetUserAgent() const override { return fUserAgent; }
    QString GetUmsUser() const override { return fUmsUser; }
    QString GetClient() const override { return fClient; }
    QString GetClientSecret() const override { return fClientSecret; }
    void SetUmsUser(const QString& aValue) override { fUmsUser = aValue; }
    void SetUrl(const QString& aValue) override { fUrl = aValue; }
    void SetUserAgent(const QString& aValue) override { fUserAgent = aValue; }
    void SetClient(const QString& aValue) override { fClient = aValue; }
    void SetClientSecret(const QString& aValue) override { fClientSecret = aValue; }

private:
    QString fUrl;
    QString fUserAgent;
    QString fUmsUser;
    QString fClient;
    QString fClientSecret;
};

namespace TMvApiResourceConstants {
inline const QString CdrFeeds = QStringLiteral("bankfeeds/cdr/feeds");
inline const QString CdrHistorical = QStringLiteral("bankfeeds/cdr/historical");
inline const QString Records = QStringLiteral("records");
inline const QString BankFeeds = QStringLiteral("bankfeeds");
inline const QString Datasets = QStringLiteral("datasets");
inline const QString CdrInstitutions = QStringLiteral("institutions/cdr");
inline const QString Products = QStringLiteral("products");
inline const QString CdrConsents = QStringLiteral("bankfeeds/cdr/consents");
inline const QString CdrWizard = QStringLiteral("bankfeeds/cdr/wizard");
inline const QString Users = QStringLiteral("users");
} // namespace TMvApiResourceConstants

namespace TMvApiHelpers {
// The API's compact GUID form: the 16 bytes in memory order (the first three groups
// little-endian), base64url without padding, 22 characters.
QString GuidToBase64String(const QUuid& aGuid);
// Fails on a text that is not base64 or gives fewer than 16 bytes.
QUuid Base64StringToGuid(const QString& aText);
} // namespace TMvApiHelpers

// "{8-4-4-4-12}" in upper case, or without the braces.
QString GuidToText(const QUuid& aGuid, bool aWithBraces = true);
// With or without braces; false for a blank text or one that is no GUID.
bool TryTextToGuid(const QString& aText, QUuid& aGuid);

class TMvApiClientEx : public IMvApiClientBase
{
public:
    // An invalid configured address fails here.
    TMvApiClientEx(IWebAuthenticatorPtr aAuthenticator,
                   std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                   IMvApiConfigPtr aConfig);

    // A request for the resource on the configured address; extra headers may be null.
    std::shared_ptr<THttpWebRequest> NewRequest(const QString& aResource, bool aPreAuthenticate,
                                                TMvHttpMethod aMethod, const QString& aAccept,
                                                const THeaderParams* aHeaders);
    std::shared_ptr<THttpWebRequest> CreateRequest(const IUri& aBaseUri, const QString& aResource,
                                                   bool aPreAuthenticate, TMvHttpMethod aMethod,
                                                   const QString& aAccept,
                                                   const THeaderParams* aHeaders);
    // The database side's requests are pre-authenticated.
    std::shared_ptr<IHttpWebRequest> NewRequest(const QString& aResource,
                                                const THeaderParams* aHeaderParams,
                                                const QString& aAccept,
                                                TMvHttpMethod aMethod) override;

    const IMvApiConfig& Config() const { return *fConfig; }

private:
    IMvApiConfigPtr fConfig;
    IWebAuthenticatorPtr fAuthenticator;
    std::unique_ptr<TUri> fBaseUri;
    std::shared_ptr<IMvApiDatasetIdAccessor> fDatasetProvider;
};
