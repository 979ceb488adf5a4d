#pragma once

// The legacy upgrade's steps over company settings, invoice layouts and fuel tax.
// Each step tests its own condition where the run order does not, and returns at once when
// it finds no work. A failure raises; the form ends the run with it.

#include <cstdint>

class TQvLegacyUpgradeContext;
struct TFormatSettings;

void UpdateCountryLocale(TQvLegacyUpgradeContext& aContext);
void PopulateCurrencyFormat(TQvLegacyUpgradeContext& aContext);
// The company's currency format from the settings given, as PopulateCurrencyFormat writes it.
void InsertCurrencyFormat(TQvLegacyUpgradeContext& aContext, int32_t aCompanyID,
                          const TFormatSettings& aSettings);
void SetTemplateInvoiceDissectNotes(TQvLegacyUpgradeContext& aContext);
void InsertOpenItemInvoiceLayouts(TQvLegacyUpgradeContext& aContext);
void SetFuelTaxRegimeEndDates(TQvLegacyUpgradeContext& aContext);
void UpdateUnallocatedHayEnterpriseType(TQvLegacyUpgradeContext& aContext);
void ExpandPaymentTerms(TQvLegacyUpgradeContext& aContext);
void CopyFinancialRatioTemplates(TQvLegacyUpgradeContext& aContext);
void CheckFuelTaxRates(TQvLegacyUpgradeContext& aContext);
