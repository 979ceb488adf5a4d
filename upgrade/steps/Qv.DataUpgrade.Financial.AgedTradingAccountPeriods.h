#pragma once

// "Aged Trading Account Periods": completes the period records of closed aged trading
// sub-accounts. All of it or none: a statement that fails undoes the others, and the step ends
// skipped with a warning.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TFinancialAgedTradingAccountPeriodsUpgrader : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
