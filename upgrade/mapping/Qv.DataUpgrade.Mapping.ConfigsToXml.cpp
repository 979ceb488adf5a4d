#include "upgrade/mapping/Qv.DataUpgrade.Mapping.ConfigsToXml.h"

#include "platform/gis/GisViewer.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

std::shared_ptr<IQvDataUpgradeResult>
TUpgradeMappingConfigs::UpgradeMappingProject(TGIS_Viewer& aViewer)
{
    const QString setting = QStringLiteral("TGIS_Viewer.UpgradeProject");
    // A viewer without a project has nothing to convert.
    const TGIS_Config* project = aViewer.ProjectFile();
    if (!project || dynamic_cast<const TGIS_ConfigXml*>(project)) {
        GisSetSetting(setting, QStringLiteral("NO"));
        return NewDataUpgradeResult(TQvDataUpgradeStatus::durSkipped);
    }
    GisSetSetting(setting, QStringLiteral("YES"));
    return NewDataUpgradeResult(TQvDataUpgradeStatus::durOk);
}
