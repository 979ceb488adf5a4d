/*
 * Runs each wizard as a modal dialog on the stack and turns its outcome into a value for the users
 * page; a result other than mrClose gives an empty value.
 */
#include "web/ui/Qv.UI.OnlineAccounts.Wizards.h"

#include "platform/ioc/IocContainer.h"
#include "ui/uac/UacManageUsersH.h"
#include "web/ui/Qv.UI.OnlineAccounts.ConvertUser.h"
#include "web/ui/Qv.UI.OnlineAccounts.NewUser.h"

std::unique_ptr<TUser>
TQvOnlineAccountWizards::AddOnlineUser(TfrmManageUsers* aPage, const TRoleList& aRoles,
                                       std::shared_ptr<IUacUserService> aUsers,
                                       std::shared_ptr<IQvOnlineAccountsService> aOnlineAccounts)
{
    TfrmNewOnlineAccount wizard(aPage, aPage, aRoles, std::move(aUsers),
                                std::move(aOnlineAccounts));
    if (wizard.exec() != mrClose)
        return nullptr;
    // The user is moved out, because the wizard and what it still owns end with this method.
    return wizard.TakeUser();
}

std::optional<TOnlineAccountConversion>
TQvOnlineAccountWizards::ConvertUser(QWidget* aOwner, int32_t aUserId,
                                     std::shared_ptr<IUacUserService> aUsers,
                                     std::shared_ptr<IQvOnlineAccountsService> aOnlineAccounts)
{
    TfrmConvertOnlineAccount wizard(aOwner, aUserId, std::move(aUsers), std::move(aOnlineAccounts));
    if (wizard.exec() != mrClose)
        return std::nullopt;
    // The typed address and the found account are copied out before the wizard goes; the account
    // is empty when an invitation was sent.
    return TOnlineAccountConversion{wizard.OnlineAccountEmail(), wizard.OnlineAccount()};
}

void RegisterOnlineAccountWizards(TContainer& aContainer)
{
    // The class has no fields, so a transient instance loses nothing between calls.
    aContainer.RegisterType<IQvOnlineAccountWizards, TQvOnlineAccountWizards>().AsTransient();
}
