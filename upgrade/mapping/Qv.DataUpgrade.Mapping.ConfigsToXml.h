#pragma once

// Tells the kit whether saving the open project must convert it to the XML project format: a
// project still in the legacy ini-style format is converted, and the result says so.

#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"

class TUpgradeMappingConfigs : public IUpgradeMappingProject
{
public:
    // Sets the kit's setting "TGIS_Viewer.UpgradeProject", which stays until the next call.
    std::shared_ptr<IQvDataUpgradeResult> UpgradeMappingProject(TGIS_Viewer& aViewer) override;
};
