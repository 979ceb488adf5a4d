#pragma once

// The web API's bank-feed, product, user and dataset models: plain holders whose setters store
// the value unchanged. Callers see them through their interfaces only.

#include "core/base/Mv.Version.h"
#include "web/Mv.Web.Uri.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <memory>

// NOLINTBEGIN(bugprone-macro-parentheses)
#define QV_API_PROPERTY(Type, Name)                                                                \
    virtual Type Get##Name() const = 0;                                                            \
    virtual void Set##Name(const Type& aValue) = 0;
#define QV_API_FIELD(Type, Name, Initial)                                                          \
public:                                                                                            \
    Type Get##Name() const override                                                                \
    {                                                                                              \
        return f##Name;                                                                            \
    }                                                                                              \
    void Set##Name(const Type& aValue) override                                                    \
    {                                                                                              \
        f##Name = aValue;                                                                          \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type f##Name = Initial;
// NOLINTEND(bugprone-macro-parentheses)

enum class TMvApiFinancialFeedStatus { apiffsUnknown, apiffsPending, apiffsActive };

enum class TFiskilAccountProductCategory {
    fapcBusinessLoans,
    fapcCreditCards,
    fapcLeases,
    fapcMarginLoans,
    fapcOverdrafts,
    fapcPersonalLoans,
    fapcTrustAccounts,
    fapcResidentialMortgages,
    fapcTermDeposits,
    fapcTradeFinance,
    fapcTransAndSavingsAccounts,
    fapcTravelCards
};

class IMvApiInstitutionType
{
public:
    virtual ~IMvApiInstitutionType() = default;
    QV_API_PROPERTY(int32_t, Id)
    QV_API_PROPERTY(QString, Name)
};
using IMvApiInstitutionTypePtr = std::shared_ptr<IMvApiInstitutionType>;

class TMvApiInstitutionType : public IMvApiInstitutionType
{
    QV_API_FIELD(int32_t, Id, 0)
    QV_API_FIELD(QString, Name, {})
};

class IMvApiFinancialFeedPricing
{
public:
    virtual ~IMvApiFinancialFeedPricing() = default;
    QV_API_PROPERTY(int32_t, LinesBlockSize)
    QV_API_PROPERTY(double, Price)
    QV_API_PROPERTY(double, PriceAdditional)
    QV_API_PROPERTY(int32_t, IncludedLines)
};
using IMvApiFinancialFeedPricingPtr = std::shared_ptr<IMvApiFinancialFeedPricing>;

class TMvApiFinancialFeedPricing : public IMvApiFinancialFeedPricing
{
    QV_API_FIELD(int32_t, LinesBlockSize, 0)
    QV_API_FIELD(double, Price, 0)
    QV_API_FIELD(double, PriceAdditional, 0)
    QV_API_FIELD(int32_t, IncludedLines, 0)
};

class IMvApiInstitution
{
public:
    virtual ~IMvApiInstitution() = default;
    QV_API_PROPERTY(int32_t, Id)
    QV_API_PROPERTY(QString, Name)
    QV_API_PROPERTY(bool, FeedsAvailable)
    QV_API_PROPERTY(IMvApiInstitutionTypePtr, InstitutionType)
    QV_API_PROPERTY(IMvApiFinancialFeedPricingPtr, FeedPricing)
    QV_API_PROPERTY(QString, ApplicationFormUrl)
};
using IMvApiInstitutionPtr = std::shared_ptr<IMvApiInstitution>;

class TMvApiInstitution : public IMvApiInstitution
{
    QV_API_FIELD(int32_t, Id, 0)
    QV_API_FIELD(QString, Name, {})
    QV_API_FIELD(bool, FeedsAvailable, false)
    QV_API_FIELD(IMvApiInstitutionTypePtr, InstitutionType, nullptr)
    QV_API_FIELD(IMvApiFinancialFeedPricingPtr, FeedPricing, nullptr)
    QV_API_FIELD(QString, ApplicationFormUrl, {})
};

class IMvApiInstitutionCdr
{
public:
    virtual ~IMvApiInstitutionCdr() = default;
    QV_API_PROPERTY(int32_t, Id)
    QV_API_PROPERTY(QString, Name)
};
using IMvApiInstitutionCdrPtr = std::shared_ptr<IMvApiInstitutionCdr>;

class TMvApiInstitutionCdr : public IMvApiInstitutionCdr
{
    QV_API_FIELD(int32_t, Id, 0)
    QV_API_FIELD(QString, Name, {})
};

// The common part of every bank feed.
class IMvApiFinancialFeedBase
{
public:
    virtual ~IMvApiFinancialFeedBase() = default;
    QV_API_PROPERTY(QString, Id)
    QV_API_PROPERTY(QString, AccountNumber)
    QV_API_PROPERTY(QString, AccountBsb)
    QV_API_PROPERTY(QString, AccountName)
    // All-zero when the feed is linked to no dataset.
    QV_API_PROPERTY(QUuid, DatasetId)
    QV_API_PROPERTY(TMvApiFinancialFeedStatus, Status)
    QV_API_PROPERTY(int32_t, OwnerCompanyId)
};

class TMvApiFinancialFeedBase : public virtual IMvApiFinancialFeedBase
{
    QV_API_FIELD(QString, Id, {})
    QV_API_FIELD(QString, AccountNumber, {})
    QV_API_FIELD(QString, AccountBsb, {})
    QV_API_FIELD(QString, AccountName, {})
    QV_API_FIELD(QUuid, DatasetId, {})
    QV_API_FIELD(TMvApiFinancialFeedStatus, Status, TMvApiFinancialFeedStatus::apiffsUnknown)
    QV_API_FIELD(int32_t, OwnerCompanyId, 0)
};

// A bank feed as the bank-feed list returns it.
class IMvApiFinancialFeed : public virtual IMvApiFinancialFeedBase
{
public:
    QV_API_PROPERTY(IMvApiInstitutionPtr, Institution)
    QV_API_PROPERTY(QString, FiskilAccountId)
    QV_API_PROPERTY(int32_t, FiskilAccountInstitutionId)
    QV_API_PROPERTY(bool, Deleted)
};
using IMvApiFinancialFeedPtr = std::shared_ptr<IMvApiFinancialFeed>;
using TMvApiFinancialFeedList = QList<IMvApiFinancialFeedPtr>;

class TMvApiFinancialFeed : public TMvApiFinancialFeedBase, public IMvApiFinancialFeed
{
    QV_API_FIELD(IMvApiInstitutionPtr, Institution, nullptr)
    QV_API_FIELD(QString, FiskilAccountId, {})
    QV_API_FIELD(int32_t, FiskilAccountInstitutionId, 0)
    QV_API_FIELD(bool, Deleted, false)
};

// An open-banking account as the CDR feed list returns it.
class IMvApiFinancialFeedCdr : public virtual IMvApiFinancialFeedBase
{
public:
    QV_API_PROPERTY(QString, AccountId)
    QV_API_PROPERTY(QString, ArrangementId)
    QV_API_PROPERTY(int32_t, InstitutionId)
    QV_API_PROPERTY(QString, FiskilId)
    QV_API_PROPERTY(TFiskilAccountProductCategory, ProductCategory)
    QV_API_PROPERTY(QString, ProductName)
};
using IMvApiFinancialFeedCdrPtr = std::shared_ptr<IMvApiFinancialFeedCdr>;

class TMvApiFinancialFeedCdr : public TMvApiFinancialFeedBase, public IMvApiFinancialFeedCdr
{
    QV_API_FIELD(QString, AccountId, {})
    QV_API_FIELD(QString, ArrangementId, {})
    QV_API_FIELD(int32_t, InstitutionId, 0)
    QV_API_FIELD(QString, FiskilId, {})
    QV_API_FIELD(TFiskilAccountProductCategory, ProductCategory,
                 TFiskilAccountProductCategory::fapcBusinessLoans)
    QV_API_FIELD(QString, ProductName, {})
};

// One transaction line of a feed; the dates are in UTC.
class IMvApiFinancialFeedRecord
{
public:
    virtual ~IMvApiFinancialFeedRecord() = default;
    QV_API_PROPERTY(double, Amount)
    QV_API_PROPERTY(QDateTime, Date)
    QV_API_PROPERTY(int64_t, Id)
    QV_API_PROPERTY(QString, Narrative)
    QV_API_PROPERTY(QString, Reference)
    QV_API_PROPERTY(QString, ProviderReference)
    QV_API_PROPERTY(QDateTime, ExecutionDate)
    QV_API_PROPERTY(QDateTime, PostedDate)
};
using IMvApiFinancialFeedRecordPtr = std::shared_ptr<IMvApiFinancialFeedRecord>;
using TMvApiFinancialFeedRecordList = QList<IMvApiFinancialFeedRecordPtr>;

class TMvApiFinancialFeedRecord : public IMvApiFinancialFeedRecord
{
    QV_API_FIELD(double, Amount, 0)
    QV_API_FIELD(QDateTime, Date, {})
    QV_API_FIELD(int64_t, Id, 0)
    QV_API_FIELD(QString, Narrative, {})
    QV_API_FIELD(QString, Reference, {})
    QV_API_FIELD(QString, ProviderReference, {})
    QV_API_FIELD(QDateTime, ExecutionDate, {})
    QV_API_FIELD(QDateTime, PostedDate, {})
};

// One open-banking consent; the dates are in local time.
class IMvApiFinancialCdrConsent
{
public:
    virtual ~IMvApiFinancialCdrConsent() = default;
    QV_API_PROPERTY(bool, Active)
    QV_API_PROPERTY(QDateTime, CreatedAt)
    QV_API_PROPERTY(QDateTime, ExpiresAt)
    QV_API_PROPERTY(int32_t, InstitutionId)
    QV_API_PROPERTY(QString, InstitutionName)
    QV_API_PROPERTY(QString, CdrArrangementId)
    QV_API_PROPERTY(QString, EndUserEmail)
};
using IMvApiFinancialCdrConsentPtr = std::shared_ptr<IMvApiFinancialCdrConsent>;

class TMvApiFinancialCdrConsent : public IMvApiFinancialCdrConsent
{
    QV_API_FIELD(bool, Active, false)
    QV_API_FIELD(QDateTime, CreatedAt, {})
    QV_API_FIELD(QDateTime, ExpiresAt, {})
    QV_API_FIELD(int32_t, InstitutionId, 0)
    QV_API_FIELD(QString, InstitutionName, {})
    QV_API_FIELD(QString, CdrArrangementId, {})
    QV_API_FIELD(QString, EndUserEmail, {})
};

// Outgoing: implemented by the callers, only read here.
class IMvApiFinancialFeedCdrSubmission
{
public:
    virtual ~IMvApiFinancialFeedCdrSubmission() = default;
    QV_API_PROPERTY(QUuid, DatasetId)
    QV_API_PROPERTY(QString, AccountNumber)
    QV_API_PROPERTY(QString, AccountBsb)
    QV_API_PROPERTY(QString, AccountName)
    QV_API_PROPERTY(QString, FiskilAccountId)
    QV_API_PROPERTY(int32_t, FiskilAccountInstitutionId)
};
using IMvApiFinancialFeedCdrSubmissionPtr = std::shared_ptr<IMvApiFinancialFeedCdrSubmission>;

class IMvApiFinancialFeedCdrUpdate
{
public:
    virtual ~IMvApiFinancialFeedCdrUpdate() = default;
    QV_API_PROPERTY(QString, FiskilAccountId)
    QV_API_PROPERTY(int32_t, FiskilAccountInstitutionId)
    QV_API_PROPERTY(bool, UndeleteFeed)
};
using IMvApiFinancialFeedCdrUpdatePtr = std::shared_ptr<IMvApiFinancialFeedCdrUpdate>;

// A list answer in server order.
template <class TItem> class IMvApiResult
{
public:
    virtual ~IMvApiResult() = default;
    virtual const QList<std::shared_ptr<TItem>>& GetEnumerator() const = 0;
};

template <class TItem> class TMvApiResult : public IMvApiResult<TItem>
{
public:
    explicit TMvApiResult(QList<std::shared_ptr<TItem>> aItems)
        : fItems(std::move(aItems))
    {}
    const QList<std::shared_ptr<TItem>>& GetEnumerator() const override { return fItems; }

private:
    QList<std::shared_ptr<TItem>> fItems;
};

using IMvApiInstitutionsCdrResult = IMvApiResult<IMvApiInstitutionCdr>;
using IMvApiFinancialFeedsCdrResult = IMvApiResult<IMvApiFinancialFeedCdr>;
using IMvApiFinancialCdrConsentsResult = IMvApiResult<IMvApiFinancialCdrConsent>;

// Products and their updates.
class IMvApiResource
{
public:
    virtual ~IMvApiResource() = default;
    QV_API_PROPERTY(QUuid, Id)
};

class IMvApiProduct : public virtual IMvApiResource
{
public:
    QV_API_PROPERTY(QString, Name)
};
using IMvApiProductPtr = std::shared_ptr<IMvApiProduct>;
using TMvApiProductList = QList<IMvApiProductPtr>;

class TMvApiResource : public virtual IMvApiResource
{
public:
    // A GUID text with or without braces: stored and true, else false and the old id kept.
    bool IdParse(const QString& aGuidString);
    QV_API_FIELD(QUuid, Id, {})
};

class TMvApiProduct : public TMvApiResource, public IMvApiProduct
{
    QV_API_FIELD(QString, Name, {})
};

class IMvApiProductUpdateDownload
{
public:
    virtual ~IMvApiProductUpdateDownload() = default;
    QV_API_PROPERTY(IUriPtr, Uri)
    QV_API_PROPERTY(bool, Execute)
    QV_API_PROPERTY(QString, Hash)
};
using IMvApiProductUpdateDownloadPtr = std::shared_ptr<IMvApiProductUpdateDownload>;

class TMvApiProductUpdateDownload : public IMvApiProductUpdateDownload
{
public:
    IUriPtr GetUri() const override { return fUri; }
    void SetUri(const IUriPtr& aValue) override { fUri = aValue; }
    bool GetExecute() const override { return fExecute; }
    void SetExecute(const bool& aValue) override { fExecute = aValue; }
    QString GetHash() const override { return fHash; }
    void SetHash(const QString& aValue) override { fHash = aValue.trimmed(); }

private:
    IUriPtr fUri;
    bool fExecute = false;
    QString fHash;
};

class IMvApiProductUpdate : public virtual IMvApiResource
{
public:
    QV_API_PROPERTY(QString, Description)
    QV_API_PROPERTY(QString, Title)
    QV_API_PROPERTY(QString, ChangelogTitle)
    virtual QList<IMvApiProductUpdateDownloadPtr>& GetDownloads() = 0;
    QV_API_PROPERTY(double, TotalDownloadSizeMb)
    QV_API_PROPERTY(std::shared_ptr<IVersion>, Version)
    QV_API_PROPERTY(QString, ChangelogUri)
};
using IMvApiProductUpdatePtr = std::shared_ptr<IMvApiProductUpdate>;

class TMvApiProductUpdate : public TMvApiResource, public IMvApiProductUpdate
{
public:
    QList<IMvApiProductUpdateDownloadPtr>& GetDownloads() override { return fDownloads; }

private:
    QList<IMvApiProductUpdateDownloadPtr> fDownloads;
    QV_API_FIELD(QString, Description, {})
    QV_API_FIELD(QString, Title, {})
    QV_API_FIELD(QString, ChangelogTitle, {})
    QV_API_FIELD(double, TotalDownloadSizeMb, 0)
    QV_API_FIELD(std::shared_ptr<IVersion>, Version, nullptr)
    QV_API_FIELD(QString, ChangelogUri, {})
};

class IMvApiUserInfo
{
public:
    virtual ~IMvApiUserInfo() = default;
    QV_API_PROPERTY(QString, Company)
};
using IMvApiUserInfoPtr = std::shared_ptr<IMvApiUserInfo>;

class TMvApiUserInfo : public IMvApiUserInfo
{
    QV_API_FIELD(QString, Company, {})
};

class IMvApiDatasetInfo
{
public:
    virtual ~IMvApiDatasetInfo() = default;
    QV_API_PROPERTY(QUuid, Id)
    QV_API_PROPERTY(bool, Owned)
    QV_API_PROPERTY(bool, OwnedByUser)
};
using IMvApiDatasetInfoPtr = std::shared_ptr<IMvApiDatasetInfo>;

class TMvApiDatasetInfo : public IMvApiDatasetInfo
{
    QV_API_FIELD(QUuid, Id, {})
    QV_API_FIELD(bool, Owned, false)
    QV_API_FIELD(bool, OwnedByUser, false)
};
