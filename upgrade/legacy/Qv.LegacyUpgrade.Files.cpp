#include "upgrade/legacy/Qv.LegacyUpgrade.Files.h"

#include "core/base/MvExcept.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QString>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

} // namespace

void CopyTemplateTables(TQvLegacyUpgradeContext&)
{
    NotBuilt("CopyTemplateTables");
}

void UpgradeTableFileFormat(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpgradeTableFileFormat");
}

void DropGroPerTable(TQvLegacyUpgradeContext&)
{
    NotBuilt("DropGroPerTable");
}

void BuildDatabaseSchema(TQvLegacyUpgradeContext&)
{
    NotBuilt("BuildDatabaseSchema");
}

void InitialiseDataIDTables(TQvLegacyUpgradeContext&)
{
    NotBuilt("InitialiseDataIDTables");
}

void MigratePredefinedIdFiles(TQvLegacyUpgradeContext&)
{
    NotBuilt("MigratePredefinedIdFiles");
}

void UpgradeBudgetTables(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpgradeBudgetTables");
}

void UpdateMapObjectImages(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateMapObjectImages");
}
