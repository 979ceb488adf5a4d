#pragma once

// "Budgets": brings every budget table of the dataset to the structure of its kind and keeps
// the register of budget cell-data tables in "ObjectID" in step with the tables there are.

#include "database/schema/MvSchemaTypes.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

#include <QStringList>

// Restructures each budget table of the dataset to its kind's structure and registers its
// cell-data tables; answers the cell-data tables it found. A cancelled progress stops it.
QStringList MigrateBudgetTables(TMvDataBase& aDb, IQvUpgradeLogger& aLog,
                                const TSchemaTaskProgress& aProgress, bool& aCancel);
// Deletes the register's cell-data entries of tables that are not in the list.
void ForgetMissingCellDataTables(TMvDataBase& aDb, const QStringList& aCellDataTables);

class TBudgetDatabaseMigration : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
