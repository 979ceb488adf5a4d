/*
 * Removes the "ClientPh" rows marked 'Fax' whose number is null, empty or only spaces; COALESCE
 * turns null into '' so that one comparison catches all three.
 */
#include "upgrade/steps/Qv.DataUpgrade.CardFile.DeleteEmptyFaxRows.h"

#include "database/access/MvNexusDB.h"

std::shared_ptr<IQvDataUpgradeResult> TClientPhRemoveFaxRows::DoUpgrade()
{
    TMvDataBase& db = Database();
    db.Execute(QStringLiteral("DELETE FROM %1\r\nWHERE (\"Client Phone Loc\" = 'Fax') AND "
                              "(COALESCE(TRIM(\"Client Phone Number\"), '') = '');")
                   .arg(QuotedTable(db, QStringLiteral("ClientPh"))));
    return StepResult(TQvDataUpgradeStatus::durOk);
}
