#pragma once

// Converts a user of the dataset to an online account: after a disclaimer the address is looked
// up among the online accounts; the found account gets the dataset, or the address an
// invitation. The users page then stores the address (and the found account) with the user.

#include "web/ui/Qv.UI.OnlineAccounts.Wizard.h"

class TfrmConvertOnlineAccount : public TfrmOnlineAccountWizard
{
    Q_OBJECT
public:
    TfrmConvertOnlineAccount(QWidget* aOwner, int32_t aUserId,
                             std::shared_ptr<IUacUserService> aUserService,
                             std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService);

    int32_t UserId() const { return fUserId; }
    QString OnlineAccountEmail() const;

protected:
    QString RefuseAddress(const QString& aEmail) const override;
    bool OnFinalPage() const override;
    QString FinalCaption() const override;
    void FinalStep() override;
    void FormBaseShow() override;

private:
    int32_t fUserId;
    QLabel* lblDisclaimerHeading = nullptr;
    QLabel* lblDisclaimer = nullptr;
};
