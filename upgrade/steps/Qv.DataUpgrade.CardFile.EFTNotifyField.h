#pragma once

// "EFT Notify only email": card-file contacts are notified by e-mail or not at all.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TClientPhNotifyFieldUpgrade : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
