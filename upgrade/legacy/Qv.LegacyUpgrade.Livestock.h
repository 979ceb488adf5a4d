#pragma once

// The legacy upgrade's steps over livestock records.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

class TQvLegacyUpgradeContext;

void InsertStockTransWeightRecords(TQvLegacyUpgradeContext& aContext);
void UpdateBirthByClassQty(TQvLegacyUpgradeContext& aContext);
void MigrateQtyToLifeEventsQty(TQvLegacyUpgradeContext& aContext);
void InsertMissingMobBornRecords(TQvLegacyUpgradeContext& aContext);
void ClearMissingParents(TQvLegacyUpgradeContext& aContext);
void ClearStockTransSameFromTo(TQvLegacyUpgradeContext& aContext);
void RenameChangePaddockEvents(TQvLegacyUpgradeContext& aContext);
void MigrateShearCrutchEvents(TQvLegacyUpgradeContext& aContext);
void SetNullSexIDs(TQvLegacyUpgradeContext& aContext);
void MigrateLivestockTests(TQvLegacyUpgradeContext& aContext);
void UpdateAnimalCreateDates(TQvLegacyUpgradeContext& aContext);
void SetClassColoursAndPatterns(TQvLegacyUpgradeContext& aContext);
void ClearEventsDayFraction(TQvLegacyUpgradeContext& aContext);
void FixAnimalWeightRecords(TQvLegacyUpgradeContext& aContext);
void RenameDuplicateMobNames(TQvLegacyUpgradeContext& aContext);
void RepairOnFeedData(TQvLegacyUpgradeContext& aContext);
void FixApplyProductsForSplitAnimals(TQvLegacyUpgradeContext& aContext);
// Run by the template step at its end.
void RenameMuelsingEventType(TQvLegacyUpgradeContext& aContext);
void RemoveDuplicateFleeceQualities(TQvLegacyUpgradeContext& aContext);
