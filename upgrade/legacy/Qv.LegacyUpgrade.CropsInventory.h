#pragma once

// The legacy upgrade's steps over measurement units, products, crops and inventory.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

class TQvLegacyUpgradeContext;

void UpdateProductRateUnits(TQvLegacyUpgradeContext& aContext);
void UpdatePaddockPropertyIds(TQvLegacyUpgradeContext& aContext);
void UpdateCropAreas(TQvLegacyUpgradeContext& aContext);
void AddExpiredAdjustmentType(TQvLegacyUpgradeContext& aContext);
void UpdateProductTypes(TQvLegacyUpgradeContext& aContext);
void ClearMeasTypeRelatedTypes(TQvLegacyUpgradeContext& aContext);
void UpdatePredefinedMeasUnits(TQvLegacyUpgradeContext& aContext);
void SetMeasUnitCommonFlags(TQvLegacyUpgradeContext& aContext);
void MigrateStorageBatches(TQvLegacyUpgradeContext& aContext);
void DeleteOrphanBatchHistory(TQvLegacyUpgradeContext& aContext);
void UpdateInventoryUsageCosts(TQvLegacyUpgradeContext& aContext);
void UpdateActivitySubtypes(TQvLegacyUpgradeContext& aContext);
void DeleteEmptyLabourCosts(TQvLegacyUpgradeContext& aContext);
void FixDuplicateMonitoringActivityIDs(TQvLegacyUpgradeContext& aContext);
void ValidateHarvestYieldData(TQvLegacyUpgradeContext& aContext);
// Run by the template step at its end.
void MigrateContractors(TQvLegacyUpgradeContext& aContext);
