#pragma once

// "Update transaction types.": the types 4, 5 and 6 became 11, 12 and 13.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TTransactUpdateTransType : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
