#include "upgrade/legacy/Qv.LegacyUpgrade.Accounts.h"

#include "core/base/MvExcept.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QString>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

} // namespace

void ClearZeroSubAccountClients(TQvLegacyUpgradeContext&)
{
    NotBuilt("ClearZeroSubAccountClients");
}

void DeleteZeroAccountSubAccounts(TQvLegacyUpgradeContext&)
{
    NotBuilt("DeleteZeroAccountSubAccounts");
}

void FixUndatedTransactions(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixUndatedTransactions");
}

void FixDuplicateAccountCodes(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixDuplicateAccountCodes");
}

void ResetClientAutoInc(TQvLegacyUpgradeContext&)
{
    NotBuilt("ResetClientAutoInc");
}

void FixNZBankAccountNumbers(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixNZBankAccountNumbers");
}

void RepairAccountStatementsAndGstLinks(TQvLegacyUpgradeContext&)
{
    NotBuilt("RepairAccountStatementsAndGstLinks");
}

void CreateDefaultGstRates(TQvLegacyUpgradeContext&)
{
    NotBuilt("CreateDefaultGstRates");
}

void SetGstAccountingMethods(TQvLegacyUpgradeContext&)
{
    NotBuilt("SetGstAccountingMethods");
}

void FixCategoryGroups(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixCategoryGroups");
}

void RecalculateDissectPrices(TQvLegacyUpgradeContext&)
{
    NotBuilt("RecalculateDissectPrices");
}

void FixDuplicateCategoryCodes(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixDuplicateCategoryCodes");
}
