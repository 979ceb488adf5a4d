#include "ui/uac/UacPageBase.h"

#include "access/UacManager.h"
#include "access/UacUserService.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/ServiceLocator.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QToolBar>

namespace {

template <typename T> std::shared_ptr<T> FromContainer()
{
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<T>())
        return ServiceLocator().GetService<T>();
    return nullptr;
}

QString InstalledDefaultAdminPassword()
{
    const QString file = TMvCipherKeys::DefaultFileName();
    if (!QFileInfo::exists(file))
        return QString();
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(file);
    const QString name = QStringLiteral("DefaultAdminPassword");
    return keys.Contains(name) ? QString::fromUtf8(keys.Value(name)) : QString();
}

} // namespace

void TUacPageServices::Complete(TUACManager& aManager)
{
    if (!Users)
        Users = FromContainer<IUacUserService>();
    if (!Users) {
        TDbDatabase* db = &aManager.Database();
        Users = std::make_shared<TUacUserService>(
            [db] { return std::shared_ptr<TDbDatabase>(std::shared_ptr<TDbDatabase>(), db); },
            FromContainer<IQvSignalClient>());
    }
    if (!RoleAuthorised)
        RoleAuthorised = std::make_shared<TRoleAuth>(aManager);
    if (!HostedMode)
        HostedMode = [] { return IsLiveMode(); };
    if (!OnlineAccounts)
        OnlineAccounts = FromContainer<IQvOnlineAccountsService>();
    if (!OnlineAccountWizards)
        OnlineAccountWizards = FromContainer<IQvOnlineAccountWizards>();
    if (!DefaultAdminPassword)
        DefaultAdminPassword = InstalledDefaultAdminPassword;
}

TfrmUacPageBase::TfrmUacPageBase(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices)
    : TMvFormBase(aOwner)
    , fUac(aUac)
    , fServices(std::move(aServices))
{
    setAttribute(Qt::WA_DeleteOnClose);
    fServices.Complete(aUac);
}

void TfrmUacPageBase::closeEvent(QCloseEvent* aEvent)
{
    if (CloseQuery())
        aEvent->accept();
    else
        aEvent->ignore();
}

QAction* TfrmUacPageBase::AddToolAction(QToolBar* aToolBar, const char* aName,
                                        const QString& aCaption, const QString& aHint,
                                        std::function<void()> aHandler)
{
    auto* action = new QAction(aCaption, this);
    action->setObjectName(QLatin1String(aName));
    action->setToolTip(aHint);
    action->setStatusTip(aHint);
    connect(action, &QAction::triggered, this, std::move(aHandler));
    aToolBar->addAction(action);
    return action;
}
