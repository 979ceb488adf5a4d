#pragma once

// Adds a user of the dataset by e-mail address: the address is looked up among the online
// accounts, the name comes from the account found or is asked for, the role is chosen, the user
// is stored through the users page, and the found account gets the dataset or the address an
// invitation. A user stored for an existing account that could not be linked is removed again.

#include "access/UacTypes.h"
#include "web/ui/Qv.UI.OnlineAccounts.Wizard.h"

class QComboBox;
class TfrmManageUsers;

class TfrmNewOnlineAccount : public TfrmOnlineAccountWizard
{
    Q_OBJECT
public:
    // Without the users page the wizard stores no user.
    TfrmNewOnlineAccount(QWidget* aOwner, TfrmManageUsers* aManageUsers, const TRoleList& aRoles,
                         std::shared_ptr<IUacUserService> aUserService,
                         std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService);
    ~TfrmNewOnlineAccount() override;

    // The stored user, once the wizard stored one.
    TUser* User() const { return fUser.get(); }
    std::unique_ptr<TUser> TakeUser() { return std::move(fUser); }

protected:
    void AddressLookedUp(const QString& aEmail) override;
    void PageShown(int aIndex) override;
    bool OnFinalPage() const override;
    QString FinalCaption() const override;
    void FinalStep() override;

private:
    void UndoInsert();

    TfrmManageUsers* fManageUsers;
    std::unique_ptr<TRoleList> fRoles;
    std::unique_ptr<TUser> fUser;
    int fDetailsPage = -1;
    QLineEdit* edtOnlineEmail = nullptr;
    QLineEdit* edtGivenName = nullptr;
    QLineEdit* edtSurname = nullptr;
    QComboBox* cmbUserRole = nullptr;
};
