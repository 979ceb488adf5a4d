#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"

#include "core/base/MvExcept.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QString>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

} // namespace

void UpdateProductRateUnits(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateProductRateUnits");
}

void UpdatePaddockPropertyIds(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdatePaddockPropertyIds");
}

void UpdateCropAreas(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateCropAreas");
}

void AddExpiredAdjustmentType(TQvLegacyUpgradeContext&)
{
    NotBuilt("AddExpiredAdjustmentType");
}

void UpdateProductTypes(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateProductTypes");
}

void ClearMeasTypeRelatedTypes(TQvLegacyUpgradeContext&)
{
    NotBuilt("ClearMeasTypeRelatedTypes");
}

void UpdatePredefinedMeasUnits(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdatePredefinedMeasUnits");
}

void SetMeasUnitCommonFlags(TQvLegacyUpgradeContext&)
{
    NotBuilt("SetMeasUnitCommonFlags");
}

void MigrateStorageBatches(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigrateStorageBatches");
}

void DeleteOrphanBatchHistory(TQvLegacyUpgradeContext&)
{
    NotBuilt("DeleteOrphanBatchHistory");
}

void UpdateInventoryUsageCosts(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateInventoryUsageCosts");
}

void UpdateActivitySubtypes(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateActivitySubtypes");
}

void DeleteEmptyLabourCosts(TQvLegacyUpgradeContext&)
{
    NotBuilt("DeleteEmptyLabourCosts");
}

void FixDuplicateMonitoringActivityIDs(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixDuplicateMonitoringActivityIDs");
}

void ValidateHarvestYieldData(TQvLegacyUpgradeContext&)
{
    NotBuilt("ValidateHarvestYieldData");
}

void MigrateContractors(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigrateContractors");
}
