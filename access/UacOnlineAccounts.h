#pragma once

// The hosted container's online-account service, as far as the user pages use it. The
// container registers it when the program runs hosted; without it the pages offer no online
// accounts.

#include "core/base/MvExcept.h"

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

// The web API's answers: any failure, and the one that the online user does not exist.
QV_DECLARE_EXCEPTION(EMvApiException, EMvException);
QV_DECLARE_EXCEPTION(EMvApiUsersNotFoundException, EMvApiException);

class IQvOnlineAccountsService
{
public:
    virtual ~IQvOnlineAccountsService() = default;
    virtual void InviteOnlineAccount(const QString& aEmail) = 0;
    virtual bool OnlineAccountExistsForEmail(const QString& aEmail, TQvOnlineAccount& aAccount) = 0;
    virtual std::unique_ptr<TQvOnlineAccount> GetOnlineAccountForId(const QString& aId) = 0;
    virtual void DetachDataset(const QString& aOnlineAccountId) = 0;
};
