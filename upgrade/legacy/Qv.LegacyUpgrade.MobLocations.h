#pragma once

// The legacy upgrade's steps over mob locations.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

class TQvLegacyUpgradeContext;

void PopulateAnimalLocationChanges(TQvLegacyUpgradeContext& aContext);
void ResolveUnknownPaddocks(TQvLegacyUpgradeContext& aContext);
void InsertMissingAgistmentRecords(TQvLegacyUpgradeContext& aContext);
void DeleteSourceIsDestLocationChanges(TQvLegacyUpgradeContext& aContext);
void RenameAnimalLocationTable(TQvLegacyUpgradeContext& aContext);
void RemoveUnmovedAnimalsFromMobMoveCounts(TQvLegacyUpgradeContext& aContext);
void CreateOpeningMobLocations(TQvLegacyUpgradeContext& aContext);
