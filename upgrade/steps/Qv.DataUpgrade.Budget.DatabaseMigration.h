#pragma once

// "Budgets": brings every budget table of the dataset to the structure of its kind and keeps
// the register of budget cell-data tables in "ObjectID" in step with the tables there are.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TBudgetDatabaseMigration : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
