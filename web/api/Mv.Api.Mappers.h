#pragma once

// Turns the web API's JSON into models and models into JSON. Reads are tolerant: a key that is
// missing or cannot be read as the field's type leaves the field at its default. An absent
// input (an undefined JSON value) gives no object.

#include "web/api/Mv.Api.Models.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

template <class TSource, class TResult> class IMapToNew
{
public:
    virtual ~IMapToNew() = default;
    virtual TResult Map(const TSource& aValue) = 0;
};

// NOLINTBEGIN(bugprone-macro-parentheses)
#define QV_API_MAPPER(Interface, Source, Result)                                                   \
    class Interface : public IMapToNew<Source, Result>                                             \
    {};                                                                                            \
    using Interface##Ptr = std::shared_ptr<Interface>;
// NOLINTEND(bugprone-macro-parentheses)

QV_API_MAPPER(IMapJsonToInstitution, QJsonValue, IMvApiInstitutionPtr)
QV_API_MAPPER(IMapJsonToInstitutionCdr, QJsonValue, IMvApiInstitutionCdrPtr)
QV_API_MAPPER(IMapJsonToFinancialFeed, QJsonValue, IMvApiFinancialFeedPtr)
QV_API_MAPPER(IMapJsonToFinancialFeeds, QJsonValue, std::shared_ptr<TMvApiFinancialFeedList>)
QV_API_MAPPER(IMapJsonToFinancialFeedCdr, QJsonValue, IMvApiFinancialFeedCdrPtr)
QV_API_MAPPER(IMapJsonToFinancialFeedRecord, QJsonValue, IMvApiFinancialFeedRecordPtr)
QV_API_MAPPER(IMapJsonToFinancialFeedRecords, QJsonValue,
              std::shared_ptr<TMvApiFinancialFeedRecordList>)
QV_API_MAPPER(IMapJsonToFinancialCdrConsent, QJsonValue, IMvApiFinancialCdrConsentPtr)
QV_API_MAPPER(IMapFinancialFeedCdrSubmissionToJson, IMvApiFinancialFeedCdrSubmissionPtr,
              QJsonObject)
QV_API_MAPPER(IMapFinancialFeedCdrUpdateToJson, IMvApiFinancialFeedCdrUpdatePtr, QJsonObject)
QV_API_MAPPER(IMapJsonToProduct, QJsonValue, IMvApiProductPtr)
QV_API_MAPPER(IMapJsonToProductUpdate, QJsonValue, IMvApiProductUpdatePtr)
QV_API_MAPPER(IMapJsonToUserInfo, QJsonValue, IMvApiUserInfoPtr)
QV_API_MAPPER(IMapJsonToDatasetInfo, QJsonValue, IMvApiDatasetInfoPtr)

class TMapJsonToInstitution : public IMapJsonToInstitution
{
public:
    IMvApiInstitutionPtr Map(const QJsonValue& aValue) override;
};

class TMapJsonToInstitutionCdr : public IMapJsonToInstitutionCdr
{
public:
    IMvApiInstitutionCdrPtr Map(const QJsonValue& aValue) override;
};

class TMapJsonToFinancialFeed : public IMapJsonToFinancialFeed
{
public:
    explicit TMapJsonToFinancialFeed(IMapJsonToInstitutionPtr insMapper);
    // A "datasetId" that does not decode to 16 bytes fails.
    IMvApiFinancialFeedPtr Map(const QJsonValue& aValue) override;

private:
    IMapJsonToInstitutionPtr fInsMapper;
};

class TMapJsonToFinancialFeeds : public IMapJsonToFinancialFeeds
{
public:
    explicit TMapJsonToFinancialFeeds(IMapJsonToFinancialFeedPtr childMapper);
    // Anything but an array fails.
    std::shared_ptr<TMvApiFinancialFeedList> Map(const QJsonValue& aValue) override;

private:
    IMapJsonToFinancialFeedPtr fChildMapper;
};

class TMapJsonToFinancialFeedCdr : public IMapJsonToFinancialFeedCdr
{
public:
    IMvApiFinancialFeedCdrPtr Map(const QJsonValue& aValue) override;
};

class TMapJsonToFinancialFeedRecord : public IMapJsonToFinancialFeedRecord
{
public:
    // An absent input gives a record at its defaults; a date that is no ISO 8601 text fails.
    IMvApiFinancialFeedRecordPtr Map(const QJsonValue& aValue) override;
};

class TMapJsonToFinancialFeedRecords : public IMapJsonToFinancialFeedRecords
{
public:
    // Anything but an array fails.
    std::shared_ptr<TMvApiFinancialFeedRecordList> Map(const QJsonValue& aValue) override;

private:
    TMapJsonToFinancialFeedRecord fRecordMapper;
};

class TMapJsonToFinancialCdrConsent : public IMapJsonToFinancialCdrConsent
{
public:
    IMvApiFinancialCdrConsentPtr Map(const QJsonValue& aValue) override;
};

class TMapFinancialFeedCdrSubmissionToJson : public IMapFinancialFeedCdrSubmissionToJson
{
public:
    QJsonObject Map(const IMvApiFinancialFeedCdrSubmissionPtr& aValue) override;
};

class TMapFinancialFeedCdrUpdateToJson : public IMapFinancialFeedCdrUpdateToJson
{
public:
    QJsonObject Map(const IMvApiFinancialFeedCdrUpdatePtr& aValue) override;
};

class TMapJsonToProduct : public IMapJsonToProduct
{
public:
    IMvApiProductPtr Map(const QJsonValue& aValue) override;
};

class TMapJsonToProductUpdate : public IMapJsonToProductUpdate
{
public:
    // "{}" gives no update; an unauthorised message raises EMvUnauthorised.
    IMvApiProductUpdatePtr Map(const QJsonValue& aValue) override;
};

class TMapJsonToUser : public IMapJsonToUserInfo
{
public:
    IMvApiUserInfoPtr Map(const QJsonValue& aValue) override;
};

class TMapJsonToDataset : public IMapJsonToDatasetInfo
{
public:
    IMvApiDatasetInfoPtr Map(const QJsonValue& aValue) override;
};

// The tolerant reads the mappers share; each gives false and leaves the value when the key is
// missing or its value is not of the type.
namespace MvApiJson {
bool ReadText(const QJsonValue& aObject, const QString& aKey, QString& aValue);
bool ReadInt(const QJsonValue& aObject, const QString& aKey, int64_t& aValue);
bool ReadInt(const QJsonValue& aObject, const QString& aKey, int32_t& aValue);
bool ReadReal(const QJsonValue& aObject, const QString& aKey, double& aValue);
bool ReadBool(const QJsonValue& aObject, const QString& aKey, bool& aValue);
// Any value, null included.
bool ReadNested(const QJsonValue& aObject, const QString& aKey, QJsonValue& aValue);
// The compact JSON text of any value.
QString Serialise(const QJsonValue& aValue);
// Any JSON text, a bare string or number included; false when it is none.
bool Parse(const QByteArray& aText, QJsonValue& aValue);
} // namespace MvApiJson
