#pragma once

// The data upgrade's map project services that the layer code calls. The upgrade, which stands
// above the mapping code, registers them in the container.

#include <QString>

#include <memory>

class IQvDataUpgradeResult;
class TGIS_LayerVector;
class TGIS_Viewer;
struct TMapProjectSettings;

class IUpgradeLegacyProjectConfigs
{
public:
    virtual ~IUpgradeLegacyProjectConfigs() = default;
    virtual std::shared_ptr<IQvDataUpgradeResult>
    UpgradeMappingProject(const QString& aProjectFilePath) = 0;
    // Rewrites a layer's legacy settings file in the current form; true when it changed.
    virtual bool UpgradeLayerConfig(const QString& aLayerConfigPath) = 0;
};
using IUpgradeLegacyProjectConfigsPtr = std::shared_ptr<IUpgradeLegacyProjectConfigs>;

class IUpgradeMappingProject
{
public:
    virtual ~IUpgradeMappingProject() = default;
    virtual std::shared_ptr<IQvDataUpgradeResult> UpgradeMappingProject(TGIS_Viewer& aViewer) = 0;
};

class IDeleteUnusedLayerFields : public IUpgradeMappingProject
{
public:
    // Deletes the fields older versions kept that the layer no longer uses; true when one went.
    virtual bool RemoveUnusedFields(TGIS_LayerVector& aLayer) = 0;
};
using IDeleteUnusedLayerFieldsPtr = std::shared_ptr<IDeleteUnusedLayerFields>;

class IUpgradeMappingProjectWithSettings
{
public:
    virtual ~IUpgradeMappingProjectWithSettings() = default;
    // The settings stay the caller's; null for a project without them.
    virtual std::shared_ptr<IQvDataUpgradeResult>
    UpgradeMappingProject(TGIS_Viewer& aViewer, const TMapProjectSettings* aProjectSettings) = 0;
};
using IUpgradeMappingProjectWithSettingsPtr = std::shared_ptr<IUpgradeMappingProjectWithSettings>;
