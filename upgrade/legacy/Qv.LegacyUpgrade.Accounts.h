#pragma once

// The legacy upgrade's steps over accounts, transactions and GST.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

class TQvLegacyUpgradeContext;

void ClearZeroSubAccountClients(TQvLegacyUpgradeContext& aContext);
void DeleteZeroAccountSubAccounts(TQvLegacyUpgradeContext& aContext);
void FixUndatedTransactions(TQvLegacyUpgradeContext& aContext);
void FixDuplicateAccountCodes(TQvLegacyUpgradeContext& aContext);
void ResetClientAutoInc(TQvLegacyUpgradeContext& aContext);
void FixNZBankAccountNumbers(TQvLegacyUpgradeContext& aContext);
void RepairAccountStatementsAndGstLinks(TQvLegacyUpgradeContext& aContext);
void CreateDefaultGstRates(TQvLegacyUpgradeContext& aContext);
void SetGstAccountingMethods(TQvLegacyUpgradeContext& aContext);
void FixCategoryGroups(TQvLegacyUpgradeContext& aContext);
void RecalculateDissectPrices(TQvLegacyUpgradeContext& aContext);
// Run by the template step, before the structure is rebuilt.
void FixDuplicateCategoryCodes(TQvLegacyUpgradeContext& aContext);
