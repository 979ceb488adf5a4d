#include "datasets/Qv.Warehouse.RegistrationModule.h"

#include "core/log/Qv.Log.h"
#include "core/options/QvOptionsIntf.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"

QString GetWarehouseOwnerId()
{
    try {
        if (!ServiceLocator().HasService<IQvOptions>())
            return QString();
        QString value;
        ServiceLocator().GetService<IQvOptions>()->LoadSingleString(
            QStringLiteral("Warehouse"), TOptionType::otComputer,
            QStringLiteral("WarehouseOwnerID"), value, QString());
        return value.trimmed();
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("The warehouse owner id could not be read: %1")
                                   .arg(QString::fromUtf8(e.what())),
                               plError);
        return QString();
    }
}

TQvDatasetWarehouse::TQvDatasetWarehouse(TOwnerIdReader aOwnerId)
    : fOwnerId(std::move(aOwnerId))
{}

QString TQvDatasetWarehouse::GetWarehouseOwnerID()
{
    return fOwnerId ? fOwnerId() : QString();
}

QString TQvDatasetWarehouse::GetWarehouseBookID()
{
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
