/*
 * Grants access item 91 to roles 1 and 5 after bringing two template tables into the dataset. The
 * version check comes before both, so a bypassed run changes nothing and reports a skip instead of
 * success.
 */
#include "upgrade/steps/Qv.DataUpgrade.RoVoveruvevuve.h"

#include "core/base/Mv.Version.h"
#include "upgrade/pipeline/Qv.DataUpgrade.AddOneUacPermission.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

namespace {

constexpr int ManageItem = 91;

// Three parts are compared and nothing beyond them: 11.8.2 matches, 11.8.3 and 11.9.2 do not.
bool IsProgramVersion11_8_2(const IVersion& aVersion)
{
    return aVersion.GetMajor() == 11 && aVersion.GetMinor() == 8 && aVersion.GetRevision() == 2;
}

} // namespace

TAddAiTransactionPermission::TAddAiTransactionPermission(
    std::shared_ptr<TMainDatabaseFactory> aDatabases,
    std::shared_ptr<IQvDataUpgradeTemplateTables> aTemplateTables,
    std::shared_ptr<IVersion> aProgramVersion)
    : TQvDatabaseUpgradeItem(std::move(aDatabases))
    , FTemplateTables(std::move(aTemplateTables))
    , FProgramVersion(std::move(aProgramVersion))
{}

std::shared_ptr<IQvDataUpgradeResult> TAddAiTransactionPermission::DoUpgrade()
{
    // A null version counts as any other release, so the step then runs in full.
    if (FProgramVersion && IsProgramVersion11_8_2(*FProgramVersion)) {
        Logger().Info(QStringLiteral("Add Manage RoVoveruvevuve permission -- skipped; bypassed "
                                     "for the 11.8.2 release"));
        return StepResult(TQvDataUpgradeStatus::durSkipped);
    }
    // The access items go in ahead of the permissions that name item 91.
    FTemplateTables->CopyTemplateTableToDataset(QStringLiteral("AccessItem"));
    FTemplateTables->CopyTemplateTableToDataset(QStringLiteral("AccessItemSetLink"));
    TAddOneUacPermission grant(Database(), BorrowedLogger());
    grant.AddOneUACPermission(1, ManageItem, 1);
    grant.AddOneUACPermission(5, ManageItem, 1);
    return StepResult(TQvDataUpgradeStatus::durOk);
}
