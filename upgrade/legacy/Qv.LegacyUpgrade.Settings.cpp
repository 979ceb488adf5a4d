#include "upgrade/legacy/Qv.LegacyUpgrade.Settings.h"

#include "core/base/MvExcept.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QString>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

} // namespace

void UpdateCountryLocale(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateCountryLocale");
}

void PopulateCurrencyFormat(TQvLegacyUpgradeContext&)
{
    NotBuilt("PopulateCurrencyFormat");
}

void SetTemplateInvoiceDissectNotes(TQvLegacyUpgradeContext&)
{
    NotBuilt("SetTemplateInvoiceDissectNotes");
}

void InsertOpenItemInvoiceLayouts(TQvLegacyUpgradeContext&)
{
    NotBuilt("InsertOpenItemInvoiceLayouts");
}

void SetFuelTaxRegimeEndDates(TQvLegacyUpgradeContext&)
{
    NotBuilt("SetFuelTaxRegimeEndDates");
}

void UpdateUnallocatedHayEnterpriseType(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpdateUnallocatedHayEnterpriseType");
}

void ExpandPaymentTerms(TQvLegacyUpgradeContext&)
{
    NotBuilt("ExpandPaymentTerms");
}

void CopyFinancialRatioTemplates(TQvLegacyUpgradeContext&)
{
    NotBuilt("CopyFinancialRatioTemplates");
}

void CheckFuelTaxRates(TQvLegacyUpgradeContext&)
{
    NotBuilt("CheckFuelTaxRates");
}
