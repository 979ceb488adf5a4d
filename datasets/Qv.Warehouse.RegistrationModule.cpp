/*
 * Reads the owner id from the machine registry file and the book id from the identity of the open
 * dataset, and registers the class that serves both with the container.
 */
#include "datasets/Qv.Warehouse.RegistrationModule.h"

#include "core/options/QvProductNames.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/IocContainer.h"
#include "platform/os/UserRegistry.h"

QString GetWarehouseOwnerId()
{
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    return machine
        .ReadString(GetProductRegistryKey() + QStringLiteral("\\Warehouse"),
                    QStringLiteral("WarehouseOwnerID"))
        .trimmed();
}

TQvDatasetWarehouse::TQvDatasetWarehouse(TOwnerIdReader aOwnerId)
    : fOwnerId(std::move(aOwnerId))
{}

QString TQvDatasetWarehouse::GetWarehouseOwnerID()
{
    // An empty reader yields an empty id; calling an empty std::function would throw.
    return fOwnerId ? fOwnerId() : QString();
}

QString TQvDatasetWarehouse::GetWarehouseBookID()
{
    // QvDataID() is null while no book is loaded, so the test has to come first.
    return GetBookLoaded() ? QvDataID()->BookID() : QString();
}

bool TQvDatasetWarehouse::GetBookLoaded()
{
    return QvDataID() != nullptr;
}

void TWarehouseRegModule::Load(TContainer& container)
{
    container.RegisterType<IQvDatasetWarehouse, TQvDatasetWarehouse>()
        .DelegateTo([](TContainer&) { return std::make_shared<TQvDatasetWarehouse>(); })
        .AsTransient();
}
