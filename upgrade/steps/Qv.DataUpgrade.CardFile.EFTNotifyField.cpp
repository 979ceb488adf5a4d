/*
 * Resets "NotifyType" to 0 wherever it is above 1 in "ClientPh"; 0, 1 and null stay as they are.
 */
#include "upgrade/steps/Qv.DataUpgrade.CardFile.EFTNotifyField.h"

#include "database/access/MvNexusDB.h"

std::shared_ptr<IQvDataUpgradeResult> TClientPhNotifyFieldUpgrade::DoUpgrade()
{
    TMvDataBase& db = Database();
    db.Execute(QStringLiteral("UPDATE %1 SET \"NotifyType\" = 0 WHERE \"NotifyType\" > 1")
                   .arg(QuotedTable(db, QStringLiteral("ClientPh"))));
    return StepResult(TQvDataUpgradeStatus::durOk);
}
