#pragma once

// "Drop unused livestock icon tables": the icon and marker tables of animals and classes.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TAnimalIconTablesDelete : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
