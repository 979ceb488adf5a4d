#pragma once

// The label and symbol settings of a legacy project's shapefile layers, rewritten in their
// settings files ("*.shp.ini") into the syntax current map code reads. Runs on the project file
// before the project is opened; the project file itself is never written.

#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"

class TUpgradeLegacyConfigs : public IUpgradeLegacyProjectConfigs
{
public:
    // Skipped unless a layer's file changed; a layer without its settings file, or one whose
    // file lies outside the project's folder, is named in a user message and left alone.
    std::shared_ptr<IQvDataUpgradeResult>
    UpgradeMappingProject(const QString& aProjectFilePath) override;
    bool UpgradeLayerConfig(const QString& aLayerConfigPath) override;
};
