#pragma once

// The legacy upgrade's steps over company settings, invoice layouts and fuel tax.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

class TQvLegacyUpgradeContext;

void UpdateCountryLocale(TQvLegacyUpgradeContext& aContext);
void PopulateCurrencyFormat(TQvLegacyUpgradeContext& aContext);
void SetTemplateInvoiceDissectNotes(TQvLegacyUpgradeContext& aContext);
void InsertOpenItemInvoiceLayouts(TQvLegacyUpgradeContext& aContext);
void SetFuelTaxRegimeEndDates(TQvLegacyUpgradeContext& aContext);
void UpdateUnallocatedHayEnterpriseType(TQvLegacyUpgradeContext& aContext);
void ExpandPaymentTerms(TQvLegacyUpgradeContext& aContext);
void CopyFinancialRatioTemplates(TQvLegacyUpgradeContext& aContext);
void CheckFuelTaxRates(TQvLegacyUpgradeContext& aContext);
