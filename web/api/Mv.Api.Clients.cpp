/*
 * Turns web API operations into HTTP requests and their answers into objects, mostly through the
 * mappers given at construction. A client method builds the resource text, passes it to the shared
 * Send, checks the status itself and has JsonOf parse the body. An unexpected status or an
 * unusable body ends in an exception that carries the server's answer and the status. Text ids are
 * percent-encoded on their way into a path.
 */
#include "web/api/Mv.Api.Clients.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QUrl>

namespace Res = TMvApiResourceConstants;

// Everything but letters, digits and "-._~" is encoded from its UTF-8 bytes, so "a/b" becomes
// "a%2Fb" and cannot add a path segment. The result is plain ASCII, which makes the Latin-1
// conversion lossless.
QString MvApiEncode(const QString& aValue)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(aValue));
}

namespace {

// Only the id is encoded; the resource goes in as it stands, because its own slashes must remain
// separators.
QString Segment(const QString& aResource, const QString& aId)
{
    return aResource + QLatin1Char('/') + MvApiEncode(aId);
}

// The encoded form is for addresses only. UpdateFeed puts the same helper's text into its JSON
// body without this encoding.
QString ShortId(const QUuid& aId)
{
    return MvApiEncode(TMvApiHelpers::GuidToBase64String(aId));
}

} // namespace

// Names the path and query that were asked for beside the server's answer. This is one reason why
// TSent keeps the request together with its response.
QString TMvApiTypedClient::TSent::ResourceMessage() const
{
    return QStringLiteral("Resource: ") + Request->Uri().GetPathAndQuery() +
           QStringLiteral(" Server Response: ") + Body();
}

// The base class takes the dataset provider before the configuration, the reverse of the order
// used here.
TMvApiTypedClient::TMvApiTypedClient(IWebAuthenticatorPtr aAuthenticator,
                                     IMvApiConfigPtr aApiConfig,
                                     std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider)
    : TMvApiClientEx(std::move(aAuthenticator), std::move(aDatasetProvider), std::move(aApiConfig))
{}

// The one way out for the clients' requests. It returns the answer without looking at the status,
// so each caller must test it. An empty optional sends no body at all, while an empty byte array
// is still sent as a body.
TMvApiTypedClient::TSent TMvApiTypedClient::Send(const QString& aResource, TMvHttpMethod aMethod,
                                                 bool aFeedUser,
                                                 const std::optional<QByteArray>& aBody)
{
    TSent sent;
    sent.Request =
        NewRequest(aResource, true, aMethod, QStringLiteral("application/json"), nullptr);
    // The calls that change a bank feed ask for this header. A blank user in the configuration
    // leaves it out instead of sending it empty.
    const QString user = Config().GetUmsUser().trimmed();
    if (aFeedUser && !user.isEmpty())
        sent.Request->Headers().insert(QStringLiteral("feed-user"), user);
    if (aBody) {
        // The data must be set before the buffer is opened, since QBuffer ignores setData while
        // open. The buffer lives only in this block, so the request has to be done with it when
        // GetResponse returns.
        QBuffer body;
        body.setData(*aBody);
        body.open(QIODevice::ReadOnly);
        sent.Response = sent.Request->GetResponse(&body);
    } else {
        sent.Response = sent.Request->GetResponse();
    }
    return sent;
}

// Takes any JSON value, so objects and bare arrays share it; Sync uses it for an array inside a
// larger text.
QByteArray TMvApiTypedClient::JsonBody(const QJsonValue& aValue)
{
    return MvApiJson::Serialise(aValue).toUtf8();
}

// Gives no value when the text is not JSON or is of another kind than asked for; Undefined accepts
// every kind. The status plays no part, which lets UpdateFeed and FeedOf also read the object in a
// failed answer.
std::optional<QJsonValue> TMvApiTypedClient::JsonOf(const TSent& aSent, QJsonValue::Type aKind)
{
    QJsonValue json;
    if (!MvApiJson::Parse(aSent.Response->GetContent(), json) ||
        (aKind != QJsonValue::Undefined && json.type() != aKind))
        return std::nullopt;
    return json;
}

// --- bank feeds -----------------------------------------------------------------------------

TMvApiFinancialFeedsClient::TMvApiFinancialFeedsClient(
    IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
    std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider, IMapJsonToFinancialFeedsPtr mapper,
    IMapJsonToFinancialFeedPtr mapperSingle)
    : TMvApiTypedClient(std::move(authenticator), std::move(apiConfig), std::move(datasetProvider))
    , fMapper(std::move(mapper))
    , fMapperSingle(std::move(mapperSingle))
{}

// Lists the bank feeds as the mapper builds them from the answer's array. An answer with status
// 200 that holds no array fails just like an error status.
std::shared_ptr<TMvApiFinancialFeedList>
TMvApiFinancialFeedsClient::FinancialFeeds(const QUuid& datasetId, bool includeUnlinked,
                                           bool deleted)
{
    // A null dataset id asks with "linked=true" instead of an id. With both switches on, the query
    // then reads "?linked=true&unlinked&deleted=true", where "unlinked" is a bare name without a
    // value.
    QString resource = Res::BankFeeds + QStringLiteral("?linked=") +
                       (datasetId.isNull() ? QStringLiteral("true") : ShortId(datasetId));
    if (includeUnlinked)
        resource += QStringLiteral("&unlinked");
    if (deleted)
        resource += QStringLiteral("&deleted=true");
    const TSent sent = Send(resource, TMvHttpMethod::hmGet);
    // The status is tested first, so the body of a failed answer is not parsed and goes only into
    // the exception's text.
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Array) : std::nullopt;
    if (!json)
        throw EMvApiFinancialFeedException(QStringLiteral("Error retrieving bank feeds"), nullptr,
                                           sent.ResourceMessage(), sent.Status());
    return fMapper->Map(*json);
}

// Does the work of both AttachFeed and DetachFeed. The two ids are separate because they differ
// when detaching: aLinked goes into the query, and aBodyDataset is the new value of the feed's
// "datasetId".
IMvApiFinancialFeedPtr TMvApiFinancialFeedsClient::UpdateFeed(const QString& aFeedId,
                                                              const QUuid& aLinked,
                                                              const QUuid& aBodyDataset)
{
    // A null id is written as an explicit JSON null and the member is never left out, so the
    // request always states the new value.
    const QJsonObject body{{QStringLiteral("datasetId"),
                            aBodyDataset.isNull()
                                ? QJsonValue(QJsonValue::Null)
                                : QJsonValue(TMvApiHelpers::GuidToBase64String(aBodyDataset))}};
    const TSent sent =
        Send(Segment(Res::BankFeeds, aFeedId) + QStringLiteral("?linked=") + ShortId(aLinked),
             TMvHttpMethod::hmPatch, true, JsonBody(body));
    // Parsed before the status is tested, because the object of a failed answer is also needed:
    // FailureFeed gets it for the exception. Status 200 without an object ends in the exception
    // too.
    const auto json = JsonOf(sent, QJsonValue::Object);
    if (sent.Status() == 200 && json)
        return fMapperSingle->Map(*json);
    throw EMvApiFinancialFeedException(QStringLiteral("Cannot update the bank feed"),
                                       FailureFeed(json, *fMapperSingle), sent.Body(),
                                       sent.Status());
}

// The same id goes into the query and the body, so the feed's new dataset is the one named in the
// address.
IMvApiFinancialFeedPtr TMvApiFinancialFeedsClient::AttachFeed(const QString& feedId,
                                                              const QUuid& datasetId)
{
    return UpdateFeed(feedId, datasetId, datasetId);
}

// The query still names the dataset the feed is leaving, while the null id turns into "datasetId":
// null in the body.
IMvApiFinancialFeedPtr TMvApiFinancialFeedsClient::DetachFeed(const QString& feedId,
                                                              const QUuid& datasetId)
{
    return UpdateFeed(feedId, datasetId, QUuid());
}

// Success is judged by the status alone and the answer's body is not read. The result is never
// false: a failure throws.
bool TMvApiFinancialFeedsClient::DeleteFeed(const QString& feedId, const QUuid& /*datasetId*/)
{
    const TSent sent = Send(Segment(Res::BankFeeds, feedId), TMvHttpMethod::hmDelete, true);
    if (!THttpResponse::IsSuccessStatusCode(sent.Status()))
        throw EMvApiFinancialFeedException(QStringLiteral("Error deleting feed: ") + feedId,
                                           nullptr, sent.Body(), sent.Status());
    return true;
}

TMvApiFinancialFeedRecordsClient::TMvApiFinancialFeedRecordsClient(
    IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
    std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
    IMapJsonToFinancialFeedRecordsPtr recordsMapper)
    : TMvApiTypedClient(std::move(authenticator), std::move(apiConfig), std::move(datasetProvider))
    , fRecordsMapper(std::move(recordsMapper))
{}

// Shared by both record queries, which differ only in the resource they pass, so they fail with
// the same text. An empty array is a valid answer and goes to the mapper.
std::shared_ptr<TMvApiFinancialFeedRecordList>
TMvApiFinancialFeedRecordsClient::Records(const QString& aResource)
{
    const TSent sent = Send(aResource, TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Array) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Failed to retrieve financial feed records."),
                              sent.Body(), sent.Status());
    return fRecordsMapper->Map(*json);
}

std::shared_ptr<TMvApiFinancialFeedRecordList>
TMvApiFinancialFeedRecordsClient::FinancialFeedRecords(const QString& feedId,
                                                       const QUuid& datasetId, int64_t fromId)
{
    return Records(QStringLiteral("%1/%2?linked=%3&fromId=%4")
                       .arg(Segment(Res::BankFeeds, feedId), Res::Records, ShortId(datasetId))
                       .arg(fromId));
}

// Only the calendar day is sent, taken in the value's own time zone without conversion; the time
// of day is lost. An invalid date would leave "?date=" without a value.
std::shared_ptr<TMvApiFinancialFeedRecordList>
TMvApiFinancialFeedRecordsClient::FinancialFeedCdrHistoricalRecords(const QString& feedId,
                                                                    const QDateTime& aFromDate)
{
    return Records(Segment(Res::CdrHistorical, feedId) + QStringLiteral("?date=") +
                   aFromDate.date().toString(QStringLiteral("yyyy-MM-dd")));
}

// --- open banking ---------------------------------------------------------------------------

namespace {

// Maps the elements one by one and keeps their order; an empty array gives an empty result, not a
// failure. TItem appears in no parameter, so callers must name it, while the mapper's type is
// deduced.
template <class TItem, class TMapper>
std::shared_ptr<IMvApiResult<TItem>> ResultOf(const QJsonValue& aArray, TMapper& aMapper)
{
    QList<std::shared_ptr<TItem>> items;
    for (const QJsonValue element : aArray.toArray())
        items.append(aMapper.Map(element));
    return std::make_shared<TMvApiResult<TItem>>(std::move(items));
}

} // namespace

TMvApiFinancialFeedsCdrClient::TMvApiFinancialFeedsCdrClient(
    IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
    std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider, IMapJsonToFinancialFeedCdrPtr mapper,
    IMapFinancialFeedCdrSubmissionToJsonPtr mapperSubmission,
    IMapFinancialFeedCdrUpdateToJsonPtr mapperUpdate, IMapJsonToFinancialFeedPtr mapperFeed)
    : TMvApiTypedClient(std::move(authenticator), std::move(apiConfig), std::move(datasetProvider))
    , fMapper(std::move(mapper))
    , fMapperSubmission(std::move(mapperSubmission))
    , fMapperUpdate(std::move(mapperUpdate))
    , fMapperFeed(std::move(mapperFeed))
{}

// Returns the accounts and, through aToken, the access token that this very request was sent with.
// The token is read from the kept request's headers, not from the answer.
std::shared_ptr<IMvApiFinancialFeedsCdrResult>
TMvApiFinancialFeedsCdrClient::FinancialFeedsCdr(QString& aToken)
{
    // Cleared before anything can throw, so a failed call does not leave the caller with a token
    // from an earlier one.
    aToken.clear();
    const TSent sent = Send(Res::CdrFeeds, TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Array) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving Cdr accounts."), sent.Body(),
                              sent.Status());
    auto result = ResultOf<IMvApiFinancialFeedCdr>(*json, *fMapper);
    // Looked up after the accounts are mapped. A request without the header fails the whole call,
    // even though the accounts were read.
    const auto header = sent.Request->Headers().constFind(QStringLiteral("Authorization"));
    if (header == sent.Request->Headers().constEnd())
        throw EMvException(QStringLiteral("Item not found"));
    aToken = *header;
    // Removes the 7 characters of the scheme name and its blank: "Bearer abc" becomes "abc". A
    // value without them is returned whole.
    const qsizetype prefix = aToken.indexOf(QLatin1String("Bearer "));
    if (prefix >= 0)
        aToken.remove(prefix, 7);
    return result;
}

// Judges the answers of the calls that create or change a feed. Both the exact status and a JSON
// object are required. aMapper builds the successful result only; a failure goes through fMapper
// whatever type was asked for, which matters to UndeleteFeed, whose result is of another type.
template <class TFeed, class TMapper>
std::shared_ptr<TFeed> TMvApiFinancialFeedsCdrClient::FeedOf(const TSent& aSent, int32_t aSuccess,
                                                             const QString& aMessage,
                                                             TMapper& aMapper)
{
    const auto json = JsonOf(aSent, QJsonValue::Object);
    if (aSent.Status() == aSuccess && json)
        return aMapper.Map(*json);
    throw EMvApiFinancialFeedException(aMessage, FailureFeed(json, *fMapper), aSent.Body(),
                                       aSent.Status());
}

// Expects 201, as something is created; a 200 would be treated as a failure here.
IMvApiFinancialFeedCdrPtr
TMvApiFinancialFeedsCdrClient::AddFeed(const IMvApiFinancialFeedCdrSubmissionPtr& feed)
{
    const TSent sent =
        Send(Res::CdrFeeds, TMvHttpMethod::hmPost, true, JsonBody(fMapperSubmission->Map(feed)));
    return FeedOf<IMvApiFinancialFeedCdr>(sent, 201, QStringLiteral("Cannot create bank feed"),
                                          *fMapper);
}

// What changes is decided by the update object alone; the address only picks the feed. The
// returned feed is built from the server's answer and not from the object that was passed in.
IMvApiFinancialFeedCdrPtr TMvApiFinancialFeedsCdrClient::AssignQuorvelAccountToCdrFeed(
    const QString& bankFeedId, const IMvApiFinancialFeedCdrUpdatePtr& feed)
{
    const TSent sent = Send(Segment(Res::CdrFeeds, bankFeedId), TMvHttpMethod::hmPatch, true,
                            JsonBody(fMapperUpdate->Map(feed)));
    return FeedOf<IMvApiFinancialFeedCdr>(sent, 200, QStringLiteral("Cannot update bank feed"),
                                          *fMapper);
}

// Sends the same PATCH as AssignQuorvelAccountToCdrFeed, so the undeleting has to be expressed in
// the update object. The answer is read with the mapper for ordinary feeds, which is why the
// return type differs.
IMvApiFinancialFeedPtr
TMvApiFinancialFeedsCdrClient::UndeleteFeed(const QString& id,
                                            const IMvApiFinancialFeedCdrUpdatePtr& feed)
{
    const TSent sent = Send(Segment(Res::CdrFeeds, id), TMvHttpMethod::hmPatch, true,
                            JsonBody(fMapperUpdate->Map(feed)));
    return FeedOf<IMvApiFinancialFeed>(sent, 200, QStringLiteral("Cannot undelete bank feed"),
                                       *fMapperFeed);
}

TMvApiInstitutionsCdrClient::TMvApiInstitutionsCdrClient(
    IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
    std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
    IMapJsonToInstitutionCdrPtr institutionMapper)
    : TMvApiTypedClient(std::move(authenticator), std::move(apiConfig), std::move(datasetProvider))
    , fInstitutionCdrMapper(std::move(institutionMapper))
{}

// One element that the mapper rejects by throwing would fail the whole list, as nothing is caught
// here.
std::shared_ptr<IMvApiInstitutionsCdrResult> TMvApiInstitutionsCdrClient::InstitutionsCdr()
{
    const TSent sent = Send(Res::CdrInstitutions, TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Array) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving Cdr institutions."), sent.Body(),
                              sent.Status());
    return ResultOf<IMvApiInstitutionCdr>(*json, *fInstitutionCdrMapper);
}

// The id is a number and needs no encoding. Unlike the list, this answer must be a single object;
// an array with one institution would be refused.
IMvApiInstitutionCdrPtr TMvApiInstitutionsCdrClient::InstitutionsCdrForId(int32_t aId)
{
    const TSent sent =
        Send(Res::CdrInstitutions + QLatin1Char('/') + QString::number(aId), TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Object) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving institution."), sent.Body(),
                              sent.Status());
    return fInstitutionCdrMapper->Map(*json);
}

TMvApiFinancialCdrConsentsClient::TMvApiFinancialCdrConsentsClient(
    IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
    std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider,
    IMapJsonToFinancialCdrConsentPtr mapper)
    : TMvApiTypedClient(std::move(authenticator), std::move(apiConfig), std::move(datasetProvider))
    , fMapper(std::move(mapper))
{}

// Having no consents is a normal answer: an empty array gives an empty result, and only a wrong
// status or a body that is no array throws.
std::shared_ptr<IMvApiFinancialCdrConsentsResult>
TMvApiFinancialCdrConsentsClient::FinancialCdrConsents()
{
    const TSent sent = Send(Res::CdrConsents, TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Array) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving Cdr consents."), sent.Body(),
                              sent.Status());
    return ResultOf<IMvApiFinancialCdrConsent>(*json, *fMapper);
}

// The answer is the address itself as plain text, so JsonOf is not used and the text is checked as
// a web address instead.
QString TMvApiFinancialCdrConsentsClient::FinancialCdrConsentURL()
{
    const TSent sent = Send(Res::CdrWizard, TMvHttpMethod::hmGet);
    // Trimmed before the strict parse, so that a line break at the end of the body does not
    // matter. The caller gets this text, not a form rewritten by QUrl.
    QString address = sent.Body().trimmed();
    const QUrl url(address, QUrl::StrictMode);
    // An error page must not open as the wizard.
    const bool web =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    // Even a successful status throws when the text is no web address, such as an HTML page. The
    // host test refuses relative texts, and the scheme test refuses addresses that would open
    // something other than a web page.
    if (!THttpResponse::IsSuccessStatusCode(sent.Status()) || !web)
        throw EMvApiException(QStringLiteral("Error retrieving the consent wizard address."),
                              sent.Body(), sent.Status());
    return address;
}

// The id is encoded in the path but appears as given in the exception's text. As with DeleteFeed,
// the result is true or an exception.
bool TMvApiFinancialCdrConsentsClient::RevokeCdrConsent(const QString& aArrangementId)
{
    const TSent sent = Send(Segment(Res::CdrConsents, aArrangementId), TMvHttpMethod::hmDelete);
    if (!THttpResponse::IsSuccessStatusCode(sent.Status()))
        throw EMvApiFinancialFeedException(
            QStringLiteral("Error revoking consent for arrangement Id: ") + aArrangementId, nullptr,
            sent.Body(), sent.Status());
    return true;
}

// --- products, user, dataset, pending transactions ------------------------------------------

TMvApiUpdatesClient::TMvApiUpdatesClient(IWebAuthenticatorPtr authenticator,
                                         IMvApiConfigPtr apiConfig,
                                         std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                                         IMapJsonToProductUpdatePtr updateMapper,
                                         IMapJsonToProductPtr productMapper)
    : TMvApiTypedClient(std::move(authenticator), std::move(apiConfig), std::move(aDatasetProvider))
    , fUpdateMapper(std::move(updateMapper))
    , fProductMapper(std::move(productMapper))
{}

// The list keeps the server's order, and each element goes through the product mapper separately.
std::shared_ptr<TMvApiProductList> TMvApiUpdatesClient::Products()
{
    const TSent sent = Send(Res::Products, TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Array) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving products list."), sent.Body(),
                              sent.Status());
    auto products = std::make_shared<TMvApiProductList>();
    for (const QJsonValue element : json->toArray())
        products->append(fProductMapper->Map(element));
    return products;
}

// Asks with the product's id in the path and both versions in the query, written in the same form.
// JsonOf gets no kind here, so any JSON passes and the update mapper has to cope with its shape.
IMvApiProductUpdatePtr TMvApiUpdatesClient::UpdateForProductVersion(const QUuid& aProductId,
                                                                    const IVersion& aVersion,
                                                                    const IVersion& aQvVersion)
{
    const TSent sent = Send(Res::Products + QStringLiteral("/%1/updates?version=%2&qvversion=%3")
                                                .arg(GuidToText(aProductId, false),
                                                     aVersion.ToString(4), aQvVersion.ToString(4)),
                            TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving product update.."), sent.Body(),
                              sent.Status());
    return fUpdateMapper->Map(*json);
}

TMvApiUserClient::TMvApiUserClient(IWebAuthenticatorPtr aAuthenticator, IMvApiConfigPtr aApiConfig,
                                   std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                                   IMapJsonToUserInfoPtr aUserMapper)
    : TMvApiTypedClient(std::move(aAuthenticator), std::move(aApiConfig),
                        std::move(aDatasetProvider))
    , fMapper(std::move(aUserMapper))
{}

// The company comes from the parameter and not from the configuration. Any kind of JSON is
// accepted, so the mapper decides what it can use.
IMvApiUserInfoPtr TMvApiUserClient::User(int32_t aCompanyId)
{
    const TSent sent =
        Send(QStringLiteral("companyname?companyid=%1").arg(aCompanyId), TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving user."), sent.Body(), sent.Status());
    return fMapper->Map(*json);
}

// The provider is copied into the base and moved only into the member. The base is initialised
// first, so moving it there would leave fDatasetProvider null, and Dataset calls it.
TMvApiDatasetClient::TMvApiDatasetClient(IWebAuthenticatorPtr aAuthenticator,
                                         IMvApiConfigPtr aApiConfig,
                                         std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                                         IMapJsonToDatasetInfoPtr aDatasetMapper)
    : TMvApiTypedClient(std::move(aAuthenticator), std::move(aApiConfig), aDatasetProvider)
    , fMapper(std::move(aDatasetMapper))
    , fDatasetProvider(std::move(aDatasetProvider))
{}

// The id is asked for on every call, so the request follows the provider's current dataset instead
// of the one at construction.
IMvApiDatasetInfoPtr TMvApiDatasetClient::Dataset()
{
    const QUuid id = fDatasetProvider->GetDatasetId();
    // A null id leaves the path ending in "/" and does not send a text made of zeros.
    const TSent sent =
        Send(Res::Datasets + QLatin1Char('/') + (id.isNull() ? QString() : GuidToText(id, false)),
             TMvHttpMethod::hmGet);
    // Tested before the general check, which would otherwise turn 403 into the plain retrieval
    // error. The separate exception type lets a caller tell a missing permission from other
    // failures.
    if (sent.Status() == 403)
        throw EMvApiDatasetOwnershipException(
            QStringLiteral("User does not have permission to the dataset."), sent.Body(),
            sent.Status());
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Object) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Error retrieving dataset"), sent.Body(),
                              sent.Status());
    return fMapper->Map(*json);
}

namespace {
// The common path of fetching and syncing; NotifyTransactionResolved posts to the level above it.
const QString PendingTransactionsResource = QStringLiteral("rovoveruvevuve/pendingtransactions");
} // namespace

TMvApiPendingTransactionsClient::TMvApiPendingTransactionsClient(
    IWebAuthenticatorPtr authenticator, IMvApiConfigPtr apiConfig,
    std::shared_ptr<IMvApiDatasetIdAccessor> datasetProvider)
    : TMvApiTypedClient(std::move(authenticator), std::move(apiConfig), std::move(datasetProvider))
{}

// Returns the server's array unmapped, so the caller must know its members and test them. The id
// goes into the query as a decimal number.
QJsonArray TMvApiPendingTransactionsClient::PendingTransactions(int32_t AfterId)
{
    const TSent sent =
        Send(PendingTransactionsResource + QStringLiteral("?afterid=%1").arg(AfterId),
             TMvHttpMethod::hmGet);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Array) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Failed to retrieve pending transactions."),
                              sent.Body(), sent.Status());
    return json->toArray();
}

// Posts the highest id and the list of known pending ids and returns the server's object unmapped.
// With 12 and the ids 3 and 5, "maxId" is 12 and "knownPendingIds" is the array of 3 and 5. An
// empty list still sends its member, as an empty array.
QJsonObject TMvApiPendingTransactionsClient::Sync(int32_t AMaxId,
                                                  const QList<int32_t>& AKnownPendingIds)
{
    QJsonArray known;
    for (const int32_t id : AKnownPendingIds)
        known.append(id);
    // "maxId" first: QJsonObject would sort the members.
    const QByteArray body = QByteArrayLiteral("{\"maxId\":") + QByteArray::number(AMaxId) +
                            QByteArrayLiteral(",\"knownPendingIds\":") + JsonBody(known) + '}';
    const TSent sent = Send(PendingTransactionsResource + QStringLiteral("/sync"),
                            TMvHttpMethod::hmPost, false, body);
    const auto json = sent.Status() == 200 ? JsonOf(sent, QJsonValue::Object) : std::nullopt;
    if (!json)
        throw EMvApiException(QStringLiteral("Failed to sync pending transactions."), sent.Body(),
                              sent.Status());
    return json->toObject();
}

// ABody must be finished text, as it is sent unchanged in UTF-8 and not checked for being JSON. An
// empty one still goes out as a body. The file is named only in the query.
void TMvApiPendingTransactionsClient::NotifyTransactionResolved(const QUuid& AFileId,
                                                                const QString& ABody)
{
    const TSent sent =
        Send(QStringLiteral("rovoveruvevuve?fileId=%1").arg(GuidToText(AFileId, false)),
             TMvHttpMethod::hmPost, false, ABody.toUtf8());
    // These three statuses alone count as done, so another one from the success range, such as
    // 202, throws. On success the answer's body is ignored, which suits 204, a status that has
    // none.
    const int32_t status = sent.Status();
    if (status != 200 && status != 201 && status != 204)
        throw EMvApiException(
            QStringLiteral("Failed to notify RoVoveruvevuve of transaction resolution."),
            sent.Body(), status);
}
