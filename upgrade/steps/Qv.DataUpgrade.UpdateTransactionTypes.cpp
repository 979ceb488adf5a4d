/*
 * Moves the types in one UPDATE; the results fall outside its filter, so a second run leaves moved
 * rows alone.
 */
#include "upgrade/steps/Qv.DataUpgrade.UpdateTransactionTypes.h"

#include "database/access/MvNexusDB.h"

std::shared_ptr<IQvDataUpgradeResult> TTransactUpdateTransType::DoUpgrade()
{
    TMvDataBase& db = Database();
    db.Execute(
        QStringLiteral("UPDATE %1\r\nSET \"Type\" = \"Type\" + 7\r\nWHERE \"Type\" IN (4, 5, 6)")
            .arg(QuotedTable(db, QStringLiteral("Transact"))));
    return StepResult(TQvDataUpgradeStatus::durOk);
}
