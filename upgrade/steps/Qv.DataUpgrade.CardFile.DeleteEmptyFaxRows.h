#pragma once

// "Remove empty fax numbers from the Card File.": fax rows without a number.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TClientPhRemoveFaxRows : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
