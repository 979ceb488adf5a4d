#pragma once

// The typed clients of the maker's web API: bank feeds and their records, open-banking feeds,
// institutions and consents, product updates, the company name, the open dataset and the
// pending transactions. A call sends one request and never retries; an answer it cannot use
// (an unexpected status, or a success whose body is not the JSON it expects) raises the
// operation's API exception with the status and the body. Transport failures pass unchanged.

#include "access/UacOnlineAccounts.h"
#include "web/Mv.Api.Client.h"
#include "web/api/Mv.Api.Mappers.h"

#include <optional>

// A failure of a bank-feed call, with the feed the server sent back when it sent one.
class EMvApiFinancialFeedException : public EMvApiException
{
public:
    EMvApiFinancialFeedException(const QString& message, std::shared_ptr<void> feed,
                                 const QString& serverMessage, int32_t code)
        : EMvApiException(message, serverMessage, code)
        , FFeed(std::move(feed))
    {}
    // The feed concerned (an IMvApiFinancialFeed or an IMvApiFinancialFeedCdr), or none.
    template <class TFeed> std::shared_ptr<TFeed> Feed() const
    {
        return std::static_pointer_cast<TFeed>(FFeed);
    }
    bool HasFeed() const { return FFeed != nullptr; }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t aValue) { FTag = aValue; }

private:
    std::shared_ptr<void> FFeed;
    int32_t FTag = 0;
};

// RFC 3986 percent-encoding of one query value or path segment: only letters, digits and
// "-._~" stay as they are, so that "+", "&", "=" or "/" in a value cannot change the request.
QString MvApiEncode(const QString& aValue);

// What the typed clients share: one request sent with an optional JSON or text body.
class TMvApiTypedClient : public TMvApiClientEx
{
public:
    TMvApiTypedClient(IWebAuthenticatorPtr aAuthenticator, IMvApiConfigPtr aApiConfig,
                      std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider);

protected:
    struct TSent
    {
        std::shared_ptr<THttpWebRequest> Request;
        THttpResponsePtr Response;
        int32_t Status() const { return Response->GetStatusCode(); }
        QString Body() const { return Response->ReadContentAsString(); }
        // "Resource: " + the path and query + " Server Response: " + the body.
        QString ResourceMessage() const;
    };
    // The feed-user header (the configured user, trimmed) goes when asked and not blank.
    TSent Send(const QString& aResource, TMvHttpMethod aMethod, bool aFeedUser = false,
               const std::optional<QByteArray>& aBody = std::nullopt);
    static QByteArray JsonBody(const QJsonValue& aValue);
    // The answer's JSON when it is of that kind (any kind for Undefined), else none.
    static std::optional<QJsonValue> JsonOf(const TSent& aSent,
                                            QJsonValue::Type aKind = QJsonValue::Undefined);
    // The feed a failed answer sent back, or none: a body that does not map must not hide the
    // failure behind a mapping error.
    template <class TMapper>
    static std::shared_ptr<void> FailureFeed(const std::optional<QJsonValue>& aJson,
                                             TMapper& aMapper)
    {
        try {
            return aJson ? std::shared_ptr<void>(aMapper.Map(*aJson)) : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
};

class IMvApiFinancialFeeds
{
public:
    virtual ~IMvApiFinancialFeeds() = default;
    // The all-zero dataset id lists the feeds linked to any dataset.
    virtual std::shared_ptr<TMvApiFinancialFeedList>
    FinancialFeeds(const QUuid& datasetId, bool includeUnlinked, bool deleted) = 0;
    virtual IMvApiFinancialFeedPtr AttachFeed(const QString& feedId, const QUuid& datasetId) = 0;
    virtual IMvApiFinancialFeedPtr DetachFeed(const QString& feedId, const QUuid& datasetId) = 0;
    virtual bool DeleteFeed(const QString& feedId, const QUuid& datasetId) = 0;
};

class TMvApiFinancialFeedsClient : public TMvApiTypedClient, public IMvApiFinancialFeeds
{
public:
    TMvApiFinancialFeedsClient(IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
                               std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
                               IMapJsonToFinancialFeedsPtr mapper,
                               IMapJsonToFinancialFeedPtr mapperSingle);
    std::shared_ptr<TMvApiFinancialFeedList>
    FinancialFeeds(const QUuid& datasetId, bool includeUnlinked, bool deleted) override;
    IMvApiFinancialFeedPtr AttachFeed(const QString& feedId, const QUuid& datasetId) override;
    IMvApiFinancialFeedPtr DetachFeed(const QString& feedId, const QUuid& datasetId) override;
    bool DeleteFeed(const QString& feedId, const QUuid& datasetId) override;

private:
    IMvApiFinancialFeedPtr UpdateFeed(const QString& aFeedId, const QUuid& aLinked,
                                      const QUuid& aBodyDataset);
    IMapJsonToFinancialFeedsPtr fMapper;
    IMapJsonToFinancialFeedPtr fMapperSingle;
};

class IMvApiFinancialFeedRecords
{
public:
    virtual ~IMvApiFinancialFeedRecords() = default;
    virtual std::shared_ptr<TMvApiFinancialFeedRecordList>
    FinancialFeedRecords(const QString& feedId, const QUuid& datasetId, int64_t fromId) = 0;
    // Only the date of aFromDate is sent.
    virtual std::shared_ptr<TMvApiFinancialFeedRecordList>
    FinancialFeedCdrHistoricalRecords(const QString& feedId, const QDateTime& aFromDate) = 0;
};

class TMvApiFinancialFeedRecordsClient : public TMvApiTypedClient, public IMvApiFinancialFeedRecords
{
public:
    TMvApiFinancialFeedRecordsClient(IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
                                     std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
                                     IMapJsonToFinancialFeedRecordsPtr recordsMapper);
    std::shared_ptr<TMvApiFinancialFeedRecordList>
    FinancialFeedRecords(const QString& feedId, const QUuid& datasetId, int64_t fromId) override;
    std::shared_ptr<TMvApiFinancialFeedRecordList>
    FinancialFeedCdrHistoricalRecords(const QString& feedId, const QDateTime& aFromDate) override;

private:
    std::shared_ptr<TMvApiFinancialFeedRecordList> Records(const QString& aResource);
    IMapJsonToFinancialFeedRecordsPtr fRecordsMapper;
};

class IMvApiFinancialFeedsCdr
{
public:
    virtual ~IMvApiFinancialFeedsCdr() = default;
    // aToken receives the bearer token the request carried.
    virtual std::shared_ptr<IMvApiFinancialFeedsCdrResult> FinancialFeedsCdr(QString& aToken) = 0;
    virtual IMvApiFinancialFeedCdrPtr AddFeed(const IMvApiFinancialFeedCdrSubmissionPtr& feed) = 0;
    virtual IMvApiFinancialFeedCdrPtr
    AssignQuorvelAccountToCdrFeed(const QString& bankFeedId,
                                  const IMvApiFinancialFeedCdrUpdatePtr& feed) = 0;
    virtual IMvApiFinancialFeedPtr UndeleteFeed(const QString& id,
                                                const IMvApiFinancialFeedCdrUpdatePtr& feed) = 0;
};

class TMvApiFinancialFeedsCdrClient : public TMvApiTypedClient, public IMvApiFinancialFeedsCdr
{
public:
    TMvApiFinancialFeedsCdrClient(IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
                                  std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
                                  IMapJsonToFinancialFeedCdrPtr mapper,
                                  IMapFinancialFeedCdrSubmissionToJsonPtr mapperSubmission,
                                  IMapFinancialFeedCdrUpdateToJsonPtr mapperUpdate,
                                  IMapJsonToFinancialFeedPtr mapperFeed);
    std::shared_ptr<IMvApiFinancialFeedsCdrResult> FinancialFeedsCdr(QString& aToken) override;
    IMvApiFinancialFeedCdrPtr AddFeed(const IMvApiFinancialFeedCdrSubmissionPtr& feed) override;
    IMvApiFinancialFeedCdrPtr
    AssignQuorvelAccountToCdrFeed(const QString& bankFeedId,
                                  const IMvApiFinancialFeedCdrUpdatePtr& feed) override;
    IMvApiFinancialFeedPtr UndeleteFeed(const QString& id,
                                        const IMvApiFinancialFeedCdrUpdatePtr& feed) override;

private:
    // The answer's feed for a create or an update; the failure carries the body as a CDR feed.
    template <class TFeed, class TMapper>
    std::shared_ptr<TFeed> FeedOf(const TSent& aSent, int32_t aSuccess, const QString& aMessage,
                                  TMapper& aMapper);
    IMapJsonToFinancialFeedCdrPtr fMapper;
    IMapFinancialFeedCdrSubmissionToJsonPtr fMapperSubmission;
    IMapFinancialFeedCdrUpdateToJsonPtr fMapperUpdate;
    IMapJsonToFinancialFeedPtr fMapperFeed;
};

class IMvApiFinancialInstitutionsCdr
{
public:
    virtual ~IMvApiFinancialInstitutionsCdr() = default;
    virtual std::shared_ptr<IMvApiInstitutionsCdrResult> InstitutionsCdr() = 0;
    virtual IMvApiInstitutionCdrPtr InstitutionsCdrForId(int32_t aId) = 0;
};

class TMvApiInstitutionsCdrClient : public TMvApiTypedClient, public IMvApiFinancialInstitutionsCdr
{
public:
    TMvApiInstitutionsCdrClient(IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
                                std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
                                IMapJsonToInstitutionCdrPtr institutionMapper);
    std::shared_ptr<IMvApiInstitutionsCdrResult> InstitutionsCdr() override;
    IMvApiInstitutionCdrPtr InstitutionsCdrForId(int32_t aId) override;

private:
    IMapJsonToInstitutionCdrPtr fInstitutionCdrMapper;
};

class IMvApiFinancialCdrConsents
{
public:
    virtual ~IMvApiFinancialCdrConsents() = default;
    virtual std::shared_ptr<IMvApiFinancialCdrConsentsResult> FinancialCdrConsents() = 0;
    // The consent wizard's http(s) address.
    virtual QString FinancialCdrConsentURL() = 0;
    virtual bool RevokeCdrConsent(const QString& aArrangementId) = 0;
};

class TMvApiFinancialCdrConsentsClient : public TMvApiTypedClient, public IMvApiFinancialCdrConsents
{
public:
    TMvApiFinancialCdrConsentsClient(IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
                                     std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
                                     IMapJsonToFinancialCdrConsentPtr mapper);
    std::shared_ptr<IMvApiFinancialCdrConsentsResult> FinancialCdrConsents() override;
    QString FinancialCdrConsentURL() override;
    bool RevokeCdrConsent(const QString& aArrangementId) override;

private:
    IMapJsonToFinancialCdrConsentPtr fMapper;
};

class IMvApiUpdates
{
public:
    virtual ~IMvApiUpdates() = default;
    virtual std::shared_ptr<TMvApiProductList> Products() = 0;
    // None when the server has no update for the version.
    virtual IMvApiProductUpdatePtr UpdateForProductVersion(const QUuid& aProductId,
                                                           const IVersion& aVersion,
                                                           const IVersion& aQvVersion) = 0;
};

class TMvApiUpdatesClient : public TMvApiTypedClient, public IMvApiUpdates
{
public:
    TMvApiUpdatesClient(IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
                        std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                        IMapJsonToProductUpdatePtr updateMapper,
                        IMapJsonToProductPtr productMapper);
    std::shared_ptr<TMvApiProductList> Products() override;
    IMvApiProductUpdatePtr UpdateForProductVersion(const QUuid& aProductId,
                                                   const IVersion& aVersion,
                                                   const IVersion& aQvVersion) override;

private:
    IMapJsonToProductUpdatePtr fUpdateMapper;
    IMapJsonToProductPtr fProductMapper;
};

class IMvApiUsers
{
public:
    virtual ~IMvApiUsers() = default;
    virtual IMvApiUserInfoPtr User(int32_t aCompanyId) = 0;
};

class TMvApiUserClient : public TMvApiTypedClient, public IMvApiUsers
{
public:
    TMvApiUserClient(IWebAuthenticatorPtr aAuthenticator, IMvApiConfigPtr aApiConfig,
                     std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                     IMapJsonToUserInfoPtr aUserMapper);
    IMvApiUserInfoPtr User(int32_t aCompanyId) override;

private:
    IMapJsonToUserInfoPtr fMapper;
};

class IMvApiDatasets
{
public:
    virtual ~IMvApiDatasets() = default;
    // What the server knows of the open dataset.
    virtual IMvApiDatasetInfoPtr Dataset() = 0;
};

class TMvApiDatasetClient : public TMvApiTypedClient, public IMvApiDatasets
{
public:
    TMvApiDatasetClient(IWebAuthenticatorPtr aAuthenticator, IMvApiConfigPtr aApiConfig,
                        std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                        IMapJsonToDatasetInfoPtr aDatasetMapper);
    IMvApiDatasetInfoPtr Dataset() override;

private:
    IMapJsonToDatasetInfoPtr fMapper;
    std::shared_ptr<IMvApiDatasetIdAccessor> fDatasetProvider;
};

class IMvApiPendingTransactionsClient
{
public:
    virtual ~IMvApiPendingTransactionsClient() = default;
    virtual QJsonArray PendingTransactions(int32_t AfterId) = 0;
    virtual QJsonObject Sync(int32_t AMaxId, const QList<int32_t>& AKnownPendingIds) = 0;
    virtual void NotifyTransactionResolved(const QUuid& AFileId, const QString& ABody) = 0;
};

class TMvApiPendingTransactionsClient : public TMvApiTypedClient,
                                        public IMvApiPendingTransactionsClient
{
public:
    TMvApiPendingTransactionsClient(IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
                                    std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider);
    QJsonArray PendingTransactions(int32_t AfterId) override;
    QJsonObject Sync(int32_t AMaxId, const QList<int32_t>& AKnownPendingIds) override;
    void NotifyTransactionResolved(const QUuid& AFileId, const QString& ABody) override;
};
