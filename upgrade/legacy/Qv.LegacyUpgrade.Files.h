#pragma once

// The legacy upgrade's steps over files, template tables and the table structure.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

class TQvLegacyUpgradeContext;

// Runs before the steps: folds an older layout's "Farm1" folder into the dataset folder.
void MoveLegacyFarmFolder(TQvLegacyUpgradeContext& aContext);
void CopyTemplateTables(TQvLegacyUpgradeContext& aContext);
void UpgradeTableFileFormat(TQvLegacyUpgradeContext& aContext);
void DropGroPerTable(TQvLegacyUpgradeContext& aContext);
void BuildDatabaseSchema(TQvLegacyUpgradeContext& aContext);
void InitialiseDataIDTables(TQvLegacyUpgradeContext& aContext);
void MigratePredefinedIdFiles(TQvLegacyUpgradeContext& aContext);
void UpgradeBudgetTables(TQvLegacyUpgradeContext& aContext);
void UpdateMapObjectImages(TQvLegacyUpgradeContext& aContext);
