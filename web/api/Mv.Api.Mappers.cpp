#include "web/api/Mv.Api.Mappers.h"

#include "core/base/MvString.h"
#include "core/base/RtlExcept.h"
#include "web/Mv.Api.Client.h"
#include "web/Mv.Web.Errors.h"

#include <QJsonDocument>

namespace MvApiJson {

namespace {

bool Lookup(const QJsonValue& aObject, const QString& aKey, QJsonValue& aValue)
{
    if (!aObject.isObject() || !aObject.toObject().contains(aKey))
        return false;
    aValue = aObject.toObject().value(aKey);
    return true;
}

} // namespace

QString Serialise(const QJsonValue& aValue)
{
    // A document holds only objects and arrays: any other value is written as an array's one
    // element and cut out of it.
    const QByteArray text = QJsonDocument(QJsonArray{aValue}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

bool Parse(const QByteArray& aText, QJsonValue& aValue)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + aText + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return false;
    aValue = document.array().at(0);
    return true;
}

bool ReadText(const QJsonValue& aObject, const QString& aKey, QString& aValue)
{
    QJsonValue value;
    if (!Lookup(aObject, aKey, value))
        return false;
    switch (value.type()) {
    case QJsonValue::String:
        aValue = value.toString();
        return true;
    case QJsonValue::Double:
    case QJsonValue::Bool:
        aValue = Serialise(value);
        return true;
    case QJsonValue::Null:
        aValue.clear();
        return true;
    default:
        return false;
    }
}

bool ReadInt(const QJsonValue& aObject, const QString& aKey, int64_t& aValue)
{
    QJsonValue value;
    if (!Lookup(aObject, aKey, value))
        return false;
    if (value.isBool()) {
        aValue = value.toBool() ? 1 : 0;
        return true;
    }
    bool ok = false;
    const qint64 number = value.isDouble() ? Serialise(value).toLongLong(&ok)
                                           : value.toString().trimmed().toLongLong(&ok);
    if (ok)
        aValue = number;
    return ok;
}

bool ReadInt(const QJsonValue& aObject, const QString& aKey, int32_t& aValue)
{
    int64_t value = 0;
    if (!ReadInt(aObject, aKey, value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    aValue = static_cast<int32_t>(value);
    return true;
}

bool ReadReal(const QJsonValue& aObject, const QString& aKey, double& aValue)
{
    QJsonValue value;
    if (!Lookup(aObject, aKey, value))
        return false;
    if (value.isBool() || value.isDouble()) {
        aValue = value.isBool() ? (value.toBool() ? 1 : 0) : value.toDouble();
        return true;
    }
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (ok && value.isString())
        aValue = number;
    return ok && value.isString();
}

bool ReadBool(const QJsonValue& aObject, const QString& aKey, bool& aValue)
{
    QJsonValue value;
    if (!Lookup(aObject, aKey, value))
        return false;
    if (value.isBool()) {
        aValue = value.toBool();
        return true;
    }
    if (value.isDouble()) {
        aValue = value.toDouble() != 0;
        return true;
    }
    const QString text = value.toString().trimmed();
    if (!value.isString())
        return false;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        aValue = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return true;
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok)
        aValue = number != 0;
    return ok;
}

bool ReadNested(const QJsonValue& aObject, const QString& aKey, QJsonValue& aValue)
{
    return Lookup(aObject, aKey, aValue);
}

} // namespace MvApiJson

using namespace MvApiJson;

namespace {

// The dataset's short id; one that does not decode to a GUID fails.
void ReadDatasetId(const QJsonValue& aObject, IMvApiFinancialFeedBase& aFeed)
{
    QString text;
    if (ReadText(aObject, QStringLiteral("datasetId"), text))
        aFeed.SetDatasetId(TMvApiHelpers::Base64StringToGuid(text));
}

template <class TEnum>
void ReadEnum(const QJsonValue& aObject, const QString& aKey,
              std::initializer_list<const char*> aTexts, const std::function<void(TEnum)>& aSet)
{
    QString text;
    if (!ReadText(aObject, aKey, text))
        return;
    int index = 0;
    for (const char* candidate : aTexts) {
        if (text.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) {
            aSet(static_cast<TEnum>(index));
            return;
        }
        ++index;
    }
}

void ReadStatus(const QJsonValue& aObject, IMvApiFinancialFeedBase& aFeed)
{
    ReadEnum<TMvApiFinancialFeedStatus>(
        aObject, QStringLiteral("status"), {"Unknown", "Pending", "Active"},
        [&](TMvApiFinancialFeedStatus value) { aFeed.SetStatus(value); });
}

// An ISO 8601 date-time in UTC or in local time; any other text fails.
bool ReadDate(const QJsonValue& aObject, const QString& aKey, bool aUtc, QDateTime& aValue)
{
    QString text;
    if (!ReadText(aObject, aKey, text))
        return false;
    const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    aValue = aUtc ? date.toUTC() : date.toLocalTime();
    return true;
}

template <class TModel, class TSet>
void Text(const QJsonValue& aObject, const char* aKey, TModel& aModel, TSet aSet)
{
    QString value;
    if (ReadText(aObject, QString::fromLatin1(aKey), value))
        (aModel.*aSet)(value);
}

template <class TModel, class TSet>
void Int(const QJsonValue& aObject, const char* aKey, TModel& aModel, TSet aSet)
{
    int32_t value = 0;
    if (ReadInt(aObject, QString::fromLatin1(aKey), value))
        (aModel.*aSet)(value);
}

template <class TModel, class TSet>
void Bool(const QJsonValue& aObject, const char* aKey, TModel& aModel, TSet aSet)
{
    bool value = false;
    if (ReadBool(aObject, QString::fromLatin1(aKey), value))
        (aModel.*aSet)(value);
}

template <class TModel, class TSet>
void Real(const QJsonValue& aObject, const char* aKey, TModel& aModel, TSet aSet)
{
    double value = 0;
    if (ReadReal(aObject, QString::fromLatin1(aKey), value))
        (aModel.*aSet)(value);
}

template <class TModel, class TSet>
void Date(const QJsonValue& aObject, const char* aKey, bool aUtc, TModel& aModel, TSet aSet)
{
    QDateTime value;
    if (ReadDate(aObject, QString::fromLatin1(aKey), aUtc, value))
        (aModel.*aSet)(value);
}

QJsonArray ExpectArray(const QJsonValue& aValue)
{
    if (!aValue.isArray())
        throw EMvException(QStringLiteral("A JSON array was expected."));
    return aValue.toArray();
}

} // namespace

IMvApiInstitutionPtr TMapJsonToInstitution::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto institution = std::make_shared<TMvApiInstitution>();
    Int(aValue, "id", *institution, &IMvApiInstitution::SetId);
    Text(aValue, "name", *institution, &IMvApiInstitution::SetName);
    Bool(aValue, "feedsAvailable", *institution, &IMvApiInstitution::SetFeedsAvailable);
    Text(aValue, "applicationFormUrl", *institution, &IMvApiInstitution::SetApplicationFormUrl);
    QJsonValue nested;
    if (ReadNested(aValue, QStringLiteral("feedPricing"), nested)) {
        auto pricing = std::make_shared<TMvApiFinancialFeedPricing>();
        institution->SetFeedPricing(pricing);
        Real(nested, "price", *pricing, &IMvApiFinancialFeedPricing::SetPrice);
        Real(nested, "priceAdditionalLinesBlock", *pricing,
             &IMvApiFinancialFeedPricing::SetPriceAdditional);
        Int(nested, "includedLines", *pricing, &IMvApiFinancialFeedPricing::SetIncludedLines);
        Int(nested, "additionalLinesBlockSize", *pricing,
            &IMvApiFinancialFeedPricing::SetLinesBlockSize);
    }
    if (ReadNested(aValue, QStringLiteral("type"), nested)) {
        auto type = std::make_shared<TMvApiInstitutionType>();
        institution->SetInstitutionType(type);
        Int(nested, "id", *type, &IMvApiInstitutionType::SetId);
        Text(nested, "name", *type, &IMvApiInstitutionType::SetName);
    }
    return institution;
}

IMvApiInstitutionCdrPtr TMapJsonToInstitutionCdr::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto institution = std::make_shared<TMvApiInstitutionCdr>();
    Int(aValue, "id", *institution, &IMvApiInstitutionCdr::SetId);
    Text(aValue, "name", *institution, &IMvApiInstitutionCdr::SetName);
    return institution;
}

TMapJsonToFinancialFeed::TMapJsonToFinancialFeed(IMapJsonToInstitutionPtr insMapper)
    : fInsMapper(std::move(insMapper))
{}

IMvApiFinancialFeedPtr TMapJsonToFinancialFeed::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto feed = std::make_shared<TMvApiFinancialFeed>();
    IMvApiFinancialFeedBase& base = *feed;
    Text(aValue, "id", base, &IMvApiFinancialFeedBase::SetId);
    QJsonValue nested;
    if (ReadNested(aValue, QStringLiteral("account"), nested)) {
        Text(nested, "number", base, &IMvApiFinancialFeedBase::SetAccountNumber);
        Text(nested, "bsb", base, &IMvApiFinancialFeedBase::SetAccountBsb);
        Text(nested, "name", base, &IMvApiFinancialFeedBase::SetAccountName);
    }
    if (ReadNested(aValue, QStringLiteral("institution"), nested))
        feed->SetInstitution(fInsMapper->Map(nested));
    ReadDatasetId(aValue, base);
    ReadStatus(aValue, base);
    Text(aValue, "fiskilAccountId", *feed, &IMvApiFinancialFeed::SetFiskilAccountId);
    Int(aValue, "fiskilAccountInstitutionId", *feed,
        &IMvApiFinancialFeed::SetFiskilAccountInstitutionId);
    Bool(aValue, "deleted", *feed, &IMvApiFinancialFeed::SetDeleted);
    Int(aValue, "companyId", base, &IMvApiFinancialFeedBase::SetOwnerCompanyId);
    return feed;
}

TMapJsonToFinancialFeeds::TMapJsonToFinancialFeeds(IMapJsonToFinancialFeedPtr childMapper)
    : fChildMapper(std::move(childMapper))
{}

std::shared_ptr<TMvApiFinancialFeedList> TMapJsonToFinancialFeeds::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto feeds = std::make_shared<TMvApiFinancialFeedList>();
    for (const QJsonValue element : ExpectArray(aValue))
        feeds->append(fChildMapper->Map(element));
    return feeds;
}

IMvApiFinancialFeedCdrPtr TMapJsonToFinancialFeedCdr::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto feed = std::make_shared<TMvApiFinancialFeedCdr>();
    IMvApiFinancialFeedBase& base = *feed;
    Text(aValue, "id", base, &IMvApiFinancialFeedBase::SetId);
    QString text;
    if (ReadText(aValue, QStringLiteral("accountId"), text) ||
        ReadText(aValue, QStringLiteral("fiskilAccountId"), text))
        feed->SetAccountId(text);
    // A blank nick name gives way to the display name.
    const bool nickName =
        ReadText(aValue, QStringLiteral("nickName"), text) && !text.trimmed().isEmpty();
    if (nickName || ReadText(aValue, QStringLiteral("displayName"), text))
        feed->SetAccountName(text);
    if (ReadText(aValue, QStringLiteral("bsb"), text))
        feed->SetAccountBsb(text.remove(QLatin1Char('-')));
    Text(aValue, "accountNumber", base, &IMvApiFinancialFeedBase::SetAccountNumber);
    Text(aValue, "arrangementId", *feed, &IMvApiFinancialFeedCdr::SetArrangementId);
    int32_t number = 0;
    if (ReadInt(aValue, QStringLiteral("institutionId"), number) ||
        ReadInt(aValue, QStringLiteral("fiskilAccountInstitutionId"), number))
        feed->SetInstitutionId(number);
    Text(aValue, "fiskilId", *feed, &IMvApiFinancialFeedCdr::SetFiskilId);
    ReadDatasetId(aValue, base);
    ReadStatus(aValue, base);
    Text(aValue, "productName", *feed, &IMvApiFinancialFeedCdr::SetProductName);
    ReadEnum<TFiskilAccountProductCategory>(
        aValue, QStringLiteral("productCategory"),
        {"BUSINESS_LOANS", "CRED_AND_CHRG_CARDS", "LEASES", "MARGIN_LOANS", "OVERDRAFTS",
         "PERS_LOANS", "REGULATED_TRUST_ACCOUNTS", "RESIDENTIAL_MORTGAGES", "TERM_DEPOSITS",
         "TRADE_FINANCE", "TRANS_AND_SAVINGS_ACCOUNTS", "TRAVEL_CARDS"},
        [&](TFiskilAccountProductCategory value) { feed->SetProductCategory(value); });
    return feed;
}

IMvApiFinancialFeedRecordPtr TMapJsonToFinancialFeedRecord::Map(const QJsonValue& aValue)
{
    auto record = std::make_shared<TMvApiFinancialFeedRecord>();
    int64_t id = 0;
    if (ReadInt(aValue, QStringLiteral("id"), id))
        record->SetId(id);
    Text(aValue, "reference", *record, &IMvApiFinancialFeedRecord::SetReference);
    Text(aValue, "narrative", *record, &IMvApiFinancialFeedRecord::SetNarrative);
    Real(aValue, "amount", *record, &IMvApiFinancialFeedRecord::SetAmount);
    Date(aValue, "recordDate", true, *record, &IMvApiFinancialFeedRecord::SetDate);
    Text(aValue, "providerReference", *record, &IMvApiFinancialFeedRecord::SetProviderReference);
    Date(aValue, "executionDate", true, *record, &IMvApiFinancialFeedRecord::SetExecutionDate);
    Date(aValue, "postedDate", true, *record, &IMvApiFinancialFeedRecord::SetPostedDate);
    return record;
}

std::shared_ptr<TMvApiFinancialFeedRecordList>
TMapJsonToFinancialFeedRecords::Map(const QJsonValue& aValue)
{
    auto records = std::make_shared<TMvApiFinancialFeedRecordList>();
    for (const QJsonValue element : ExpectArray(aValue))
        records->append(fRecordMapper.Map(element));
    return records;
}

IMvApiFinancialCdrConsentPtr TMapJsonToFinancialCdrConsent::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto consent = std::make_shared<TMvApiFinancialCdrConsent>();
    Bool(aValue, "active", *consent, &IMvApiFinancialCdrConsent::SetActive);
    Date(aValue, "createdAt", false, *consent, &IMvApiFinancialCdrConsent::SetCreatedAt);
    Date(aValue, "expiresAt", false, *consent, &IMvApiFinancialCdrConsent::SetExpiresAt);
    Int(aValue, "institutionId", *consent, &IMvApiFinancialCdrConsent::SetInstitutionId);
    Text(aValue, "institutionName", *consent, &IMvApiFinancialCdrConsent::SetInstitutionName);
    Text(aValue, "cdrArrangementId", *consent, &IMvApiFinancialCdrConsent::SetCdrArrangementId);
    Text(aValue, "endUserEmail", *consent, &IMvApiFinancialCdrConsent::SetEndUserEmail);
    return consent;
}

QJsonObject
TMapFinancialFeedCdrSubmissionToJson::Map(const IMvApiFinancialFeedCdrSubmissionPtr& aValue)
{
    QJsonObject json;
    json.insert(QStringLiteral("datasetId"),
                TMvApiHelpers::GuidToBase64String(aValue->GetDatasetId()));
    json.insert(QStringLiteral("accountNumber"), aValue->GetAccountNumber());
    json.insert(QStringLiteral("accountBsb"), aValue->GetAccountBsb());
    json.insert(QStringLiteral("accountName"), aValue->GetAccountName());
    json.insert(QStringLiteral("fiskilAccountId"), aValue->GetFiskilAccountId());
    // The server reads the institution id as a text.
    json.insert(QStringLiteral("fiskilAccountInstitutionId"),
                QString::number(aValue->GetFiskilAccountInstitutionId()));
    return json;
}

QJsonObject TMapFinancialFeedCdrUpdateToJson::Map(const IMvApiFinancialFeedCdrUpdatePtr& aValue)
{
    QJsonObject json;
    if (!aValue->GetFiskilAccountId().trimmed().isEmpty()) {
        json.insert(QStringLiteral("fiskilAccountId"), aValue->GetFiskilAccountId());
        json.insert(QStringLiteral("fiskilAccountInstitutionId"),
                    QString::number(aValue->GetFiskilAccountInstitutionId()));
    }
    if (aValue->GetUndeleteFeed())
        json.insert(QStringLiteral("undeleteFeed"), true);
    return json;
}

bool TMvApiResource::IdParse(const QString& aGuidString)
{
    QUuid id;
    if (!TryTextToGuid(aGuidString, id))
        return false;
    SetId(id);
    return true;
}

namespace {

void ReadResourceId(const QJsonValue& aValue, TMvApiResource& aResource)
{
    QString text;
    if (ReadText(aValue, QStringLiteral("id"), text))
        aResource.IdParse(text);
}

bool HasKey(const QJsonValue& aValue, const char* aKey)
{
    return aValue.isObject() && aValue.toObject().contains(QString::fromLatin1(aKey));
}

} // namespace

IMvApiProductPtr TMapJsonToProduct::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto product = std::make_shared<TMvApiProduct>();
    if (HasKey(aValue, "id")) {
        ReadResourceId(aValue, *product);
        Text(aValue, "name", *product, &IMvApiProduct::SetName);
    }
    return product;
}

IMvApiProductUpdatePtr TMapJsonToProductUpdate::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined() || Serialise(aValue) == QLatin1String("{}"))
        return nullptr;
    QString text;
    if (ReadText(aValue, QStringLiteral("message"), text) &&
        text.compare(QLatin1String("Unauthorized"), Qt::CaseInsensitive) == 0)
        throw EMvUnauthorised(QStringLiteral("Unauthorised"));
    auto update = std::make_shared<TMvApiProductUpdate>();
    if (!HasKey(aValue, "id"))
        return update;
    ReadResourceId(aValue, *update);
    Text(aValue, "desc", *update, &IMvApiProductUpdate::SetDescription);
    Text(aValue, "title", *update, &IMvApiProductUpdate::SetTitle);
    if (ReadText(aValue, QStringLiteral("changelogHref"), text) && !text.isEmpty()) {
        update->SetChangelogUri(text);
        Text(aValue, "changelogTitle", *update, &IMvApiProductUpdate::SetChangelogTitle);
    }
    if (ReadText(aValue, QStringLiteral("version"), text))
        update->SetVersion(TVersion::Parse(text));
    Real(aValue, "totalDownloadSizeMb", *update, &IMvApiProductUpdate::SetTotalDownloadSizeMb);
    QJsonValue downloads;
    if (ReadNested(aValue, QStringLiteral("downloads"), downloads)) {
        for (const QJsonValue element : downloads.toArray()) {
            // The list ends at the first download without an address.
            if (!ReadText(element, QStringLiteral("uri"), text))
                break;
            auto download = std::make_shared<TMvApiProductUpdateDownload>();
            download->SetUri(std::make_shared<TUri>(text));
            Bool(element, "execute", *download, &IMvApiProductUpdateDownload::SetExecute);
            Text(element, "hash", *download, &IMvApiProductUpdateDownload::SetHash);
            update->GetDownloads().append(download);
        }
    }
    return update;
}

IMvApiUserInfoPtr TMapJsonToUser::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto user = std::make_shared<TMvApiUserInfo>();
    user->SetCompany(StripEnclosingQuotes(Serialise(aValue)).trimmed());
    return user;
}

IMvApiDatasetInfoPtr TMapJsonToDataset::Map(const QJsonValue& aValue)
{
    if (aValue.isUndefined())
        return nullptr;
    auto dataset = std::make_shared<TMvApiDatasetInfo>();
    QString text;
    QUuid id;
    if (ReadText(aValue, QStringLiteral("id"), text) && TryTextToGuid(text, id))
        dataset->SetId(id);
    Bool(aValue, "owned", *dataset, &IMvApiDatasetInfo::SetOwned);
    Bool(aValue, "ownedByUser", *dataset, &IMvApiDatasetInfo::SetOwnedByUser);
    return dataset;
}
