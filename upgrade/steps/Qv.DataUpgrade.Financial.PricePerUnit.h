#pragma once

// "Price Per Unit": recomputes the price per unit of dissections whose stored price matches
// neither their amount nor their quantity.

#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

// The recomputation itself, in one transaction; the legacy upgrade runs it too.
void RecalculateDissectPricesPerUnit(TMvDataBase& aDb);

class TFinancialPricePerUnitUpgrader : public TQvDatabaseUpgradeItem
{
public:
    using TQvDatabaseUpgradeItem::TQvDatabaseUpgradeItem;
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
};
