#include "inventory/engine/CropInventoryRegistration.h"

#include "core/base/MvExcept.h"
#include "database/access/MvNexusDB.h"
#include "inventory/engine/CropInventoryP.h"
#include "platform/ioc/IocContainer.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropServices.h"

#include <algorithm>

namespace {

// Loads every product's events, costs them and writes every usage cost back, as the upgrade of
// older sets of books needs. A write-back that failed is an error of the upgrade, not a
// success with costs left behind.
class TInventoryUsageCostUpdater : public IInventoryUsageCostUpdater
{
public:
    void UpdateDatabaseUsageCosts(TMvDataBase& aDatabase, const TProgress& aProgress) override
    {
        TCropInventory inventory(&aDatabase);
        inventory.LoadInternalTable_AllRecords();
        TInventoryEventTable& table = inventory.InventoryTable();
        const bool written = inventory.UpdateDatabaseUsageCosts(
            table, true, [&aProgress](int32_t aCount, int32_t aTotal, bool, const QString&) {
                if (aProgress)
                    aProgress(aCount, aTotal);
            });
        const bool anyUsage = std::ranges::any_of(table.Rows(), [](const TInventoryEvent& aRow) {
            return aRow.EventTypeID == InventoryEventType::Usage;
        });
        if (!written && anyUsage)
            throw EMvException(QStringLiteral(
                "The inventory usage costs could not be written back: see the session log"));
    }
};

} // namespace

void RegisterInventoryServices(TContainer& aContainer)
{
    aContainer.RegisterType<IInventoryUsageCostUpdater, TInventoryUsageCostUpdater>().AsTransient();
}
