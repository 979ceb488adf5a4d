#include "upgrade/legacy/Qv.LegacyUpgrade.Livestock.h"

#include "core/base/MvExcept.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QString>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

} // namespace

void InsertStockTransWeightRecords(TQvLegacyUpgradeContext&)
{
    NotBuilt("InsertStockTransWeightRecords");
}

void UpdateBirthByClassQty(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateBirthByClassQty");
}

void MigrateQtyToLifeEventsQty(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigrateQtyToLifeEventsQty");
}

void InsertMissingMobBornRecords(TQvLegacyUpgradeContext&)
{
    NotBuilt("InsertMissingMobBornRecords");
}

void ClearMissingParents(TQvLegacyUpgradeContext&)
{
    NotBuilt("ClearMissingParents");
}

void ClearStockTransSameFromTo(TQvLegacyUpgradeContext&)
{
    NotBuilt("ClearStockTransSameFromTo");
}

void RenameChangePaddockEvents(TQvLegacyUpgradeContext&)
{
    NotBuilt("RenameChangePaddockEvents");
}

void MigrateShearCrutchEvents(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigrateShearCrutchEvents");
}

void SetNullSexIDs(TQvLegacyUpgradeContext&)
{
    NotBuilt("SetNullSexIDs");
}

void MigrateLivestockTests(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigrateLivestockTests");
}

void UpdateAnimalCreateDates(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateAnimalCreateDates");
}

void SetClassColoursAndPatterns(TQvLegacyUpgradeContext&)
{
    NotBuilt("SetClassColoursAndPatterns");
}

void ClearEventsDayFraction(TQvLegacyUpgradeContext&)
{
    NotBuilt("ClearEventsDayFraction");
}

void FixAnimalWeightRecords(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixAnimalWeightRecords");
}

void RenameDuplicateMobNames(TQvLegacyUpgradeContext&)
{
    NotBuilt("RenameDuplicateMobNames");
}

void RepairOnFeedData(TQvLegacyUpgradeContext&)
{
    NotBuilt("RepairOnFeedData");
}

void FixApplyProductsForSplitAnimals(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixApplyProductsForSplitAnimals");
}

void RenameMuelsingEventType(TQvLegacyUpgradeContext&)
{
    NotBuilt("RenameMuelsingEventType");
}

void RemoveDuplicateFleeceQualities(TQvLegacyUpgradeContext&)
{
    NotBuilt("RemoveDuplicateFleeceQualities");
}
