#include "upgrade/legacy/Qv.LegacyUpgrade.MobLocations.h"

#include "core/base/MvExcept.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QString>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

} // namespace

void PopulateAnimalLocationChanges(TQvLegacyUpgradeContext&)
{
    NotBuilt("PopulateAnimalLocationChanges");
}

void ResolveUnknownPaddocks(TQvLegacyUpgradeContext&)
{
    NotBuilt("ResolveUnknownPaddocks");
}

void InsertMissingAgistmentRecords(TQvLegacyUpgradeContext&)
{
    NotBuilt("InsertMissingAgistmentRecords");
}

void DeleteSourceIsDestLocationChanges(TQvLegacyUpgradeContext&)
{
    NotBuilt("DeleteSourceIsDestLocationChanges");
}

void RenameAnimalLocationTable(TQvLegacyUpgradeContext&)
{
    NotBuilt("RenameAnimalLocationTable");
}

void RemoveUnmovedAnimalsFromMobMoveCounts(TQvLegacyUpgradeContext&)
{
    NotBuilt("RemoveUnmovedAnimalsFromMobMoveCounts");
}

void CreateOpeningMobLocations(TQvLegacyUpgradeContext&)
{
    NotBuilt("CreateOpeningMobLocations");
}
