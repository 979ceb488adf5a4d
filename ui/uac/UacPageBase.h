#pragma once

// What the pages of the user-management hub share: the services they work with, and the page
// base that frees itself on close and may refuse to close (a save question cancelled).

#include "access/UacOnlineAccounts.h"
#include "access/UacTypes.h"
#include "ui/forms/Mv.UI.FormBase.h"
#include "ui/uac/UacOnlineAccountWizards.h"

#include <functional>
#include <memory>

class QAction;
class QToolBar;
class TUACManager;

struct TUacPageServices
{
    std::shared_ptr<IUacUserService> Users;
    std::shared_ptr<IRoleAuthorised> RoleAuthorised;
    std::function<bool()> HostedMode;
    // The container's online-account service; without it the online-account controls stay
    // hidden.
    std::shared_ptr<IQvOnlineAccountsService> OnlineAccounts;
    // Without them the page converts no user and adds users without an online account.
    std::shared_ptr<IQvOnlineAccountWizards> OnlineAccountWizards;
    // The shipped administrator password, which the set-up warns about while it is unchanged.
    std::function<QString()> DefaultAdminPassword;

    // Services left empty are taken from the container, else made over the manager's dataset.
    void Complete(TUACManager& aManager);
    bool Hosted() const { return HostedMode && HostedMode(); }
};

class TfrmUacPageBase : public TMvFormBase
{
    Q_OBJECT
public:
    TfrmUacPageBase(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices);

    int HelpContext() const { return fHelpContext; }
    // Whether the page may close now: the page asks its save question.
    virtual bool CloseQuery() { return true; }

protected:
    void closeEvent(QCloseEvent* aEvent) override;
    // A toolbar action of the page, named and hinted, that runs the handler.
    QAction* AddToolAction(QToolBar* aToolBar, const char* aName, const QString& aCaption,
                           const QString& aHint, std::function<void()> aHandler);

    TUACManager& fUac;
    TUacPageServices fServices;
    int fHelpContext = 0;
};
