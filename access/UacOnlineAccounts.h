#pragma once

// The hosted container's online-account service, as far as the user pages use it. The
// container registers it when the program runs hosted; without it the pages offer no online
// accounts.

#include "core/base/MvExcept.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>

struct TQvOnlineAccount
{
    QString Id;
    QString Email;
    QString GivenName;
    QString Surname;
    QStringList Datasets;
};

// The web API's answers: any failure, with the HTTP status and what the server said.
class EMvApiException : public EMvException
{
public:
    explicit EMvApiException(const QString& message, const QString& serverMessage = QString(),
                             int32_t code = 0)
        : EMvException(message)
        , FServerMessage(serverMessage)
        , FCode(code)
    {}
    int32_t Code() const { return FCode; }
    const QString& ServerMessage() const { return FServerMessage; }
    QString TechnicalInfo() const
    {
        return QStringLiteral("Status code ") + QString::number(FCode) + QStringLiteral("\r\n") +
               FServerMessage;
    }

private:
    QString FServerMessage;
    int32_t FCode = 0;
};
// The online user (or the user's link to the dataset) is not known.
QV_DECLARE_EXCEPTION(EMvApiUsersNotFoundException, EMvApiException);
// A dataset is attached to the user already.
QV_DECLARE_EXCEPTION(EMvApiDatasetAttachmentException, EMvApiException);
// The caller does not own the dataset.
QV_DECLARE_EXCEPTION(EMvApiDatasetOwnershipException, EMvApiException);
// A user with that e-mail address exists already.
QV_DECLARE_EXCEPTION(EMvApiUsersConflictException, EMvApiException);

// The server refused the request as bad (400), with its answer's JSON when it sent some.
class EMvApiBadRequestException : public EMvApiException
{
public:
    EMvApiBadRequestException(const QString& message, const QJsonValue& jsonValue)
        : EMvApiException(message, QString(), 400)
        , FJsonValue(jsonValue)
    {}
    const QJsonValue& JsonValue() const { return FJsonValue; }
    // Empty when the answer held no JSON.
    QString JsonString() const
    {
        if (FJsonValue.isObject())
            return QString::fromUtf8(
                QJsonDocument(FJsonValue.toObject()).toJson(QJsonDocument::Compact));
        if (FJsonValue.isArray())
            return QString::fromUtf8(
                QJsonDocument(FJsonValue.toArray()).toJson(QJsonDocument::Compact));
        return QString();
    }

private:
    QJsonValue FJsonValue;
};

// The text asked about holds no "@": it names no account and is no address the user meant.
QV_DECLARE_EXCEPTION(EQvNotAnEmailAddress, EMvException);
// The text asked about is meant as an address but is not a valid one.
QV_DECLARE_EXCEPTION(EQvInvalidEmailAddress, EMvException);

class IQvOnlineAccountsService
{
public:
    virtual ~IQvOnlineAccountsService() = default;
    virtual void InviteOnlineAccount(const QString& aEmail) = 0;
    virtual bool OnlineAccountExistsForEmail(const QString& aEmail, TQvOnlineAccount& aAccount) = 0;
    virtual std::unique_ptr<TQvOnlineAccount> GetOnlineAccountForId(const QString& aId) = 0;
    virtual void DetachDataset(const QString& aOnlineAccountId) = 0;
    // Gives the online account access to the open dataset.
    virtual void AddDatasetToOnlineAccount(const QString& aOnlineAccountId) = 0;
};
