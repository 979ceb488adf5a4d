/*
 * Leads the menu's calls to dialog openers kept in one table for the whole program. The service
 * objects hold nothing but their internet check, so the container can make a new one for each use.
 * Granting and revoking need a connection and end quietly without one; the other entries open
 * their dialog at once.
 */
#include "backup/warehouse/Qv.Warehouse.Service.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "core/log/Qv.MessageService.h"
#include "platform/ioc/IocContainer.h"
#include "web/Qv.Web.InternetCheck.h"

namespace {

// Calling an empty std::function throws std::bad_function_call, so an opener not set is passed
// over here.
void Open(const std::function<void()>& aDialog)
{
    if (aDialog)
        aDialog();
}

} // namespace

TQuorvelWarehouseDialogs& QuorvelWarehouseDialogs()
{
    // Created at the first call and shared from then on. The table is read at each menu call, so
    // an opener set later also reaches service objects made before it.
    static TQuorvelWarehouseDialogs dialogs;
    return dialogs;
}

TQuorvelWarehouse::TQuorvelWarehouse(std::function<bool()> aCheckInternet)
    : fCheckInternet(std::move(aCheckInternet))
{}

bool TQuorvelWarehouse::CheckInternet() const
{
    return fCheckInternet ? fCheckInternet() : CheckInternetConnection();
}

void TQuorvelWarehouse::Subscribe()
{
    Open(QuorvelWarehouseDialogs().Subscribe);
}

void TQuorvelWarehouse::ImportPermissions()
{
    Open(QuorvelWarehouseDialogs().ImportPermissions);
}

void TQuorvelWarehouse::GrantPermissions()
{
    if (!CheckInternet())
        return;
    // The dialog opens only when there is a request to answer; otherwise the user is told how to
    // import one.
    if (HasRequests()) {
        Open(QuorvelWarehouseDialogs().GrantPermissions);
        return;
    }
    TQvMessageService::Show([](IQvMessageService& s) {
        s.ProductInfoMsgEx(QString(),
                           QStringLiteral("No new requests found.\r\n\r\nImport requests by "
                                          "selecting \"Import Permissions\" from \r\nthe Quorvel "
                                          "Warehouse menu option under \"Tasks\"."));
    });
}

void TQuorvelWarehouse::RequestPermissions()
{
    Open(QuorvelWarehouseDialogs().RequestPermissions);
}

void TQuorvelWarehouse::RevokePermissions()
{
    if (CheckInternet())
        Open(QuorvelWarehouseDialogs().RevokePermissions);
}

void TQuorvelWarehouse::ViewEditConfig()
{
    Open(QuorvelWarehouseDialogs().ViewEditConfig);
}

bool TQuorvelWarehouse::HasRequests()
{
    return HasWarehouseRequests();
}

void RegisterQuorvelWarehouse(TContainer& aContainer)
{
    aContainer.RegisterType<IQuorvelWarehouse, TQuorvelWarehouse>().AsTransient().DelegateTo(
        [] { return std::make_shared<TQuorvelWarehouse>(); });
}
