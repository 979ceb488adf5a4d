#pragma once

// The wizards that link the users of a hosted dataset to online accounts. They stand above this
// library (they need the web layer's errors and forms), so the users page finds them in the
// container, the way it finds the online-account service.

#include "access/UacOnlineAccounts.h"

#include <QString>
#include <memory>
#include <optional>

class IUacUserService;
class QWidget;
class TfrmManageUsers;
class TRoleList;
class TUser;

// What a conversion chose: the address, and the online account when one existed for it.
struct TOnlineAccountConversion
{
    QString Email;
    std::optional<TQvOnlineAccount> Account;
};

class IQvOnlineAccountWizards
{
public:
    virtual ~IQvOnlineAccountWizards() = default;
    // Adds a user through the page and links or invites the user's online account; the stored
    // user, or none when the wizard was cancelled or the user could not be stored.
    virtual std::unique_ptr<TUser>
    AddOnlineUser(TfrmManageUsers* aPage, const TRoleList& aRoles,
                  std::shared_ptr<IUacUserService> aUsers,
                  std::shared_ptr<IQvOnlineAccountsService> aOnlineAccounts) = 0;
    // None when the wizard was cancelled.
    virtual std::optional<TOnlineAccountConversion>
    ConvertUser(QWidget* aOwner, int32_t aUserId, std::shared_ptr<IUacUserService> aUsers,
                std::shared_ptr<IQvOnlineAccountsService> aOnlineAccounts) = 0;
};
