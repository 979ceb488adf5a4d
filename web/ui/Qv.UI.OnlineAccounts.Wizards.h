/*
 * Declares the implementation of the users page's wizard interface and the function that registers
 * it, so callers need neither dialog class: a stored user or a conversion comes back by value, and
 * an empty one means the wizard was not completed.
 */
#pragma once

// The users page's online-account wizards, as the container hands them out.

#include "ui/uac/UacOnlineAccountWizards.h"

class TContainer;

class TQvOnlineAccountWizards : public IQvOnlineAccountWizards
{
public:
    std::unique_ptr<TUser>
    AddOnlineUser(TfrmManageUsers* aPage, const TRoleList& aRoles,
                  std::shared_ptr<IUacUserService> aUsers,
                  std::shared_ptr<IQvOnlineAccountsService> aOnlineAccounts) override;
    std::optional<TOnlineAccountConversion>
    ConvertUser(QWidget* aOwner, int32_t aUserId, std::shared_ptr<IUacUserService> aUsers,
                std::shared_ptr<IQvOnlineAccountsService> aOnlineAccounts) override;
};

void RegisterOnlineAccountWizards(TContainer& aContainer);
