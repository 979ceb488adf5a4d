#pragma once

// The legacy upgrade's steps over access control and table security.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

class TQvLegacyUpgradeContext;

void ReencryptUserPasswords(TQvLegacyUpgradeContext& aContext);
void UpgradeUserManagementAndSecurity(TQvLegacyUpgradeContext& aContext);
void FixLivestockReportsUMS(TQvLegacyUpgradeContext& aContext);
void SecurePermissionData(TQvLegacyUpgradeContext& aContext);
void DecryptBudgetsLogTable(TQvLegacyUpgradeContext& aContext);
void SecureNotesTables(TQvLegacyUpgradeContext& aContext);
