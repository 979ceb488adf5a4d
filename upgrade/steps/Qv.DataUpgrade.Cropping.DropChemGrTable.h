/*
 * Declares an upgrade step with no state of its own, built through its base's constructors.
 */
#pragma once

// "Drop legacy ChemGr table".

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

class TChemGrTableDelete : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
