#pragma once

// "Adding Secondary Units": gives the accounts of type 12 and their sub-accounts their secondary
// measurement.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TFinancialSecondaryUnitsUpgrader : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
