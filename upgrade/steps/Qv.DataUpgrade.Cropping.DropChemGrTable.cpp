/*
 * Drops "ChemGr" where it exists; a dataset without it also ends with durOk.
 */
#include "upgrade/steps/Qv.DataUpgrade.Cropping.DropChemGrTable.h"

#include "database/access/MvNexusDB.h"

std::shared_ptr<IQvDataUpgradeResult> TChemGrTableDelete::DoUpgrade()
{
    DropTableIfExists(Database(), QStringLiteral("ChemGr"));
    return StepResult(TQvDataUpgradeStatus::durOk);
}
