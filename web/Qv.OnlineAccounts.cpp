#include "web/Qv.OnlineAccounts.h"

#include "core/base/Qv.EmailAddress.h"
#include "core/base/RtlExcept.h"
#include "core/log/Qv.Log.h"
#include "platform/ioc/IocContainer.h"
#include "web/Mv.Web.Errors.h"
#include "web/Qv.Web.Settings.h"
#include "web/api/Mv.Api.Clients.h"
#include "web/api/Mv.Api.Mappers.h"

#include <QBuffer>
#include <QJsonDocument>
#include <cxxabi.h>

namespace Res = TMvApiResourceConstants;

IHttpWebResponsePtr TQvOnlineAccountsApiClient::Delete(const QString& aResource)
{
    return NewRequest(aResource, true, TMvHttpMethod::hmDelete, QStringLiteral("application/json"),
                      nullptr)
        ->GetResponse();
}

IHttpWebResponsePtr TQvOnlineAccountsApiClient::Get(const QString& aResource)
{
    return NewRequest(aResource, true, TMvHttpMethod::hmGet, QStringLiteral("application/json"),
                      nullptr)
        ->GetResponse();
}

IHttpWebResponsePtr TQvOnlineAccountsApiClient::Post(const QString& aResource, QIODevice& aContent)
{
    return NewRequest(aResource, true, TMvHttpMethod::hmPost, QStringLiteral("application/json"),
                      nullptr)
        ->GetResponse(&aContent);
}

TQvOnlineAccount TOnlineAccountMapper::Map(const QJsonValue& aValue)
{
    QJsonValue value = aValue;
    if (value.isArray()) {
        if (value.toArray().isEmpty())
            throw EListError(QStringLiteral("List index out of bounds (0)"));
        value = value.toArray().at(0);
    }
    TQvOnlineAccount account;
    MvApiJson::ReadText(value, QStringLiteral("id"), account.Id);
    MvApiJson::ReadText(value, QStringLiteral("givenName"), account.GivenName);
    MvApiJson::ReadText(value, QStringLiteral("surname"), account.Surname);
    MvApiJson::ReadText(value, QStringLiteral("email"), account.Email);
    for (const QJsonValue dataset : value.toObject().value(QStringLiteral("datasets")).toArray()) {
        QString id;
        if (dataset.isObject() && MvApiJson::ReadText(dataset, QStringLiteral("id"), id) &&
            !id.isEmpty())
            account.Datasets << id;
    }
    return account;
}

namespace {

const QString OwnerText =
    QStringLiteral("This Quorvel subscription is not the owner of the dataset.");
const QString RetrieveError = QStringLiteral("Error retrieving Quorvel Online Account details");

QString ClassName(const std::exception& aError)
{
    int status = 0;
    const char* mangled = typeid(aError).name();
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

EWebException PlainWebError(const QString& aMessage, const QString& aMoreInfo,
                            const EMvException& aCaught, bool aTimeout = false)
{
    EWebException error(aMessage, aMoreInfo, aCaught.Message(), aTimeout);
    error.SetAllowAlertSuppression(aTimeout);
    return error;
}

// The failure of a request, in the words the user is shown.
EWebException Translated(const EMvException& aCaught)
{
    if (dynamic_cast<const EMvIdentityServerError*>(&aCaught))
        return PlainWebError(QStringLiteral("Identity Server Error"), QString(), aCaught);
    if (dynamic_cast<const EMvServerError*>(&aCaught))
        return PlainWebError(QStringLiteral("Server Error"), QString(), aCaught);
    if (dynamic_cast<const EMvUnauthorised*>(&aCaught))
        return PlainWebError(QStringLiteral("Access to this resource is not authorised"), QString(),
                             aCaught);
    if (dynamic_cast<const EMvAuthTokenError*>(&aCaught))
        return PlainWebError(
            QStringLiteral("Quorvel could not authorise access to the Morvane service"),
            QStringLiteral("There may be a temporary issue with the Morvane internet service, so "
                           "please try again at a later time.\r\nPlease contact MORVANE support if "
                           "the problem persists."),
            aCaught);
    if (dynamic_cast<const EMvTimeout*>(&aCaught))
        return PlainWebError(
            QStringLiteral(
                "Connection via the internet is taking too long - the connection timed out"),
            QStringLiteral("Please check your internet connection and try again."), aCaught, true);
    if (dynamic_cast<const EHTTPVerifyCertError*>(&aCaught))
        return PlainWebError(aCaught.Message(), QString(), aCaught);
    if (const auto* http = dynamic_cast<const EHTTPError*>(&aCaught)) {
        EWebException error(http->Message(), http->Information(), http->ErrorMessage(), false);
        error.SetAllowAlertSuppression(http->AllowAlertSuppression());
        return error;
    }
    return PlainWebError(QStringLiteral("Web exception - ") + aCaught.Message(), QString(),
                         aCaught);
}

QString Body(const IHttpWebResponse& aResponse)
{
    return QString::fromUtf8(aResponse.GetContent());
}

QString ServerMessage(const QString& aResource, const IHttpWebResponse& aResponse)
{
    return QStringLiteral("Resource: ") + aResource + QStringLiteral(" Server Response: ") +
           Body(aResponse);
}

QJsonValue BadRequestJson(const IHttpWebResponse& aResponse)
{
    QJsonValue json;
    return MvApiJson::Parse(aResponse.GetContent(), json) ? json : QJsonValue();
}

// The failures by status that the operations share: the owner text's tail, and for 404 and
// 409 the messages where the operation has its own.
struct TStatusTexts
{
    QString Fallback;
    QString OwnerTail;
    bool BadRequest = false;
    QString NotFound;
    QString Conflict;
    // A conflict means the dataset is attached already, not that the user exists.
    bool ConflictIsAttachment = false;
};

[[noreturn]] void RaiseForStatus(const QString& aResource, const IHttpWebResponse& aResponse,
                                 const TStatusTexts& aTexts)
{
    const int32_t status = aResponse.GetStatusCode();
    const QString server = ServerMessage(aResource, aResponse);
    if (status == 400 && aTexts.BadRequest)
        throw EMvApiBadRequestException(QStringLiteral("Bad Request"), BadRequestJson(aResponse));
    if (status == 403)
        throw EMvApiDatasetOwnershipException(OwnerText + aTexts.OwnerTail, server, status);
    if (status == 404 && !aTexts.NotFound.isEmpty())
        throw EMvApiUsersNotFoundException(aTexts.NotFound, server, status);
    if (status == 409 && !aTexts.Conflict.isEmpty()) {
        if (aTexts.ConflictIsAttachment)
            throw EMvApiDatasetAttachmentException(aTexts.Conflict, server, status);
        throw EMvApiUsersConflictException(aTexts.Conflict, server, status);
    }
    throw EMvApiException(aTexts.Fallback, server, status);
}

std::unique_ptr<QBuffer> JsonContent(const QJsonObject& aObject)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

TQvOnlineAccountsService::TQvOnlineAccountsService(IQvOnlineAccountsApiClientPtr aApiClient,
                                                   std::shared_ptr<IQvDataset> aDataset,
                                                   TCompanyIdProvider aCompanyId)
    : fApiClient(std::move(aApiClient))
    , fDataset(std::move(aDataset))
    , fCompanyId(std::move(aCompanyId))
{}

IHttpWebResponsePtr
TQvOnlineAccountsService::Send(TSending aKind, const QString& aId,
                               const std::function<IHttpWebResponsePtr()>& aSend)
{
    try {
        return aSend();
    } catch (const EMvException& e) {
        if (aKind == TSending::sdReadsById) {
            TQvSystemLog::WriteLog(
                QStringLiteral("Quorvel Online Account - ID: %1> EXCEPTION: %2: %3")
                    .arg(aId, ClassName(e), e.Message()),
                plError);
            if (dynamic_cast<const EMvAuthTokenError*>(&e))
                throw;
        } else if (dynamic_cast<const EMvAuthTokenError*>(&e)) {
            throw EWebException(
                QStringLiteral("Quorvel was unable to validate this email address"),
                QStringLiteral("There may be a temporary issue with the Morvane service or an "
                               "issue with this Live subscription, so please try again at a later "
                               "time.\r\nPlease contact MORVANE support if the problem persists."),
                e.Message(), false);
        }
        throw Translated(e);
    }
}

void TQvOnlineAccountsService::AddDatasetToOnlineAccount(const QString& aOnlineAccountId)
{
    const QString resource = Res::Users + QLatin1Char('/') + MvApiEncode(aOnlineAccountId) +
                             QLatin1Char('/') + Res::Datasets;
    const auto content =
        JsonContent({{QStringLiteral("companyId"), fCompanyId()},
                     {QStringLiteral("datasetId"), fDataset->GetDatasetIdString()}});
    const auto response = Send(TSending::sdValidatesEmail, aOnlineAccountId,
                               [&] { return fApiClient->Post(resource, *content); });
    if (response->GetStatusCode() == 204)
        return;
    RaiseForStatus(
        resource, *response,
        {QStringLiteral("Error adding dataset to specified user"),
         QStringLiteral(" Only the owner can add Quorvel Online Accounts."), true,
         QStringLiteral("User not found. ID: ") + aOnlineAccountId,
         QStringLiteral("User already has access to the given dataset. ID: ") + aOnlineAccountId,
         true});
}

void TQvOnlineAccountsService::DetachDataset(const QString& aOnlineAccountId)
{
    const QString resource = Res::Users + QLatin1Char('/') + MvApiEncode(aOnlineAccountId) +
                             QLatin1Char('/') + Res::Datasets + QLatin1Char('/') +
                             MvApiEncode(fDataset->GetDatasetIdString());
    const auto response = Send(TSending::sdValidatesEmail, aOnlineAccountId,
                               [&] { return fApiClient->Delete(resource); });
    if (response->GetStatusCode() == 204)
        return;
    RaiseForStatus(
        resource, *response,
        {QStringLiteral("Error detaching dataset from user"),
         QStringLiteral(" Only the owner can remove Quorvel Online Accounts."), false,
         QStringLiteral("The user is not assigned to this dataset. ID: ") + aOnlineAccountId,
         QString()});
}

void TQvOnlineAccountsService::InviteOnlineAccount(const QString& aEmail)
{
    const QString resource = Res::Users;
    const auto content =
        JsonContent({{QStringLiteral("email"), aEmail},
                     {QStringLiteral("authorisedOfficerName"), QString()},
                     {QStringLiteral("datasets"), QJsonArray{fDataset->GetDatasetIdString()}}});
    const auto response = Send(TSending::sdValidatesEmail, aEmail,
                               [&] { return fApiClient->Post(resource, *content); });
    if (response->GetStatusCode() == 204)
        return;
    RaiseForStatus(
        resource, *response,
        {QStringLiteral("Error inviting user"),
         QStringLiteral(" Only the owner can create Quorvel Online Accounts."), true, QString(),
         QStringLiteral("A user with this email address already exists.\r\nEmail: ") + aEmail});
}

bool TQvOnlineAccountsService::OnlineAccountExistsForEmail(const QString& aEmail,
                                                           TQvOnlineAccount& aAccount)
{
    aAccount = TQvOnlineAccount();
    if (aEmail.trimmed().isEmpty())
        throw EArgumentException(QStringLiteral("Email cannot be blank."));
    if (!IsValidEmailAddress(aEmail)) {
        if (!aEmail.contains(QLatin1Char('@')))
            throw EQvNotAnEmailAddress(QStringLiteral("Not an email address."));
        throw EQvInvalidEmailAddress(QStringLiteral("Please enter a valid email address."));
    }
    const QString resource = Res::Users + QStringLiteral("?email=") + MvApiEncode(aEmail);
    const auto response =
        Send(TSending::sdValidatesEmail, aEmail, [&] { return fApiClient->Get(resource); });
    if (response->GetStatusCode() != 200)
        RaiseForStatus(resource, *response,
                       {RetrieveError, QString(), false, QString(), QString()});
    QJsonValue json;
    if (!MvApiJson::Parse(response->GetContent(), json))
        throw EMvApiException(RetrieveError, ServerMessage(resource, *response), 200);
    if (!json.isArray() || json.toArray().isEmpty())
        return false;
    aAccount = TOnlineAccountMapper::Map(json);
    return true;
}

std::unique_ptr<TQvOnlineAccount>
TQvOnlineAccountsService::GetOnlineAccountForId(const QString& aId)
{
    if (aId.trimmed().isEmpty()) {
        TQvSystemLog::WriteLog(QStringLiteral("Quorvel Online Account > ID is blank"), plError);
        throw EArgumentException(QStringLiteral("Id cannot be blank."));
    }
    const QString resource = Res::Users + QLatin1Char('/') + MvApiEncode(aId);
    const auto response =
        Send(TSending::sdReadsById, aId, [&] { return fApiClient->Get(resource); });
    if (response->GetStatusCode() != 200)
        RaiseForStatus(resource, *response,
                       {RetrieveError, QString(), false,
                        QStringLiteral("User not found. ID: ") + aId, QString()});
    QJsonValue json;
    if (!MvApiJson::Parse(response->GetContent(), json) || !(json.isObject() || json.isArray()))
        throw EMvApiException(RetrieveError, ServerMessage(resource, *response), 200);
    return std::make_unique<TQvOnlineAccount>(TOnlineAccountMapper::Map(json));
}

void RegisterOnlineAccounts(TContainer& aContainer)
{
    aContainer.RegisterType<IQvOnlineAccountsApiClient, TQvOnlineAccountsApiClient>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvOnlineAccountsApiClient>(
                c.Resolve<IWebAuthenticator>(), c.Resolve<IMvApiDatasetIdAccessor>(),
                c.Resolve<IMvApiConfig>());
        });
    aContainer.RegisterType<IQvOnlineAccountsService, TQvOnlineAccountsService>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvOnlineAccountsService>(
                c.Resolve<IQvOnlineAccountsApiClient>(), c.Resolve<IQvDataset>(),
                [] { return TQvWebSettings::Read().CompanyId; });
        });
}
