#include "upgrade/legacy/Qv.LegacyUpgrade.Security.h"

#include "core/base/MvExcept.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"

#include <QString>

namespace {

[[noreturn]] void NotBuilt(const char* aStep)
{
    throw EQvException(QStringLiteral("The step %1 is not built yet").arg(QLatin1String(aStep)));
}

} // namespace

void ReencryptUserPasswords(TQvLegacyUpgradeContext&)
{
    NotBuilt("ReencryptUserPasswords");
}

void UpgradeUserManagementAndSecurity(TQvLegacyUpgradeContext&)
{
    NotBuilt("UpgradeUserManagementAndSecurity");
}

void FixLivestockReportsUMS(TQvLegacyUpgradeContext&)
{
    NotBuilt("FixLivestockReportsUMS");
}

void SecurePermissionData(TQvLegacyUpgradeContext&)
{
    NotBuilt("SecurePermissionData");
}

void DecryptBudgetsLogTable(TQvLegacyUpgradeContext&)
{
    NotBuilt("DecryptBudgetsLogTable");
}

void SecureNotesTables(TQvLegacyUpgradeContext&)
{
    NotBuilt("SecureNotesTables");
}
