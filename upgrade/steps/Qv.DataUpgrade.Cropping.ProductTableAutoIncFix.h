#pragma once

// "Product table autoinc fix": the counter of "ProductID" is brought up to the greatest one there
// is, so a new product never takes a number in use.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TProductAutoIncFixUpgrader : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
