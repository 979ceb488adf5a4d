#pragma once

// The retired Bing Maps background layer of an open project replaced by an Azure Maps
// web-tiles layer. Without the service (no key, no answer) the project keeps its Bing Maps
// layer: the result is an error, which does not count as a change, so it is not saved.

#include "mapping/projects/Map.Layers.AzureMaps.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"

#include <functional>

class IQvDataUpgradeMutableResult;

class TUpgradeBingMapsToAzureMaps : public IUpgradeMappingProject
{
public:
    // Where the Azure Maps service is and its key; the installation's settings unless given.
    using TSettingsSource = std::function<TAzureMapsSettings()>;
    explicit TUpgradeBingMapsToAzureMaps(TSettingsSource aSettings = &TAzureMapsSettings::Read);

    // Replaces the first web-tiles layer whose path holds "Bing Maps"; later ones stay.
    std::shared_ptr<IQvDataUpgradeResult> UpgradeMappingProject(TGIS_Viewer& aViewer) override;

private:
    void AddAzureMapsLayer(TGIS_Viewer& aViewer);

    TSettingsSource fSettings;
    std::shared_ptr<IQvDataUpgradeMutableResult> fResult;
};
