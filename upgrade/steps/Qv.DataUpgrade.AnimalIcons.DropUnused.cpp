/*
 * Drops the four icon and marker tables of animals and their classes, if they exist, and reports
 * durOk.
 */
#include "upgrade/steps/Qv.DataUpgrade.AnimalIcons.DropUnused.h"

#include "database/access/MvNexusDB.h"

std::shared_ptr<IQvDataUpgradeResult> TAnimalIconTablesDelete::DoUpgrade()
{
    TMvDataBase& db = Database();
    for (const char* table : {"AnimalIcon", "AnimalMarker", "AnimalClassIcon", "AnimalClassMarker"})
        DropTableIfExists(db, QLatin1String(table));
    return StepResult(TQvDataUpgradeStatus::durOk);
}
