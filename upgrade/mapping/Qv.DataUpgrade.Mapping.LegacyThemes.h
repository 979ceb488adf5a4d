#pragma once

// Themes for the vector layers of an open legacy project that drew their shapes by symbol: the
// legacy theme mapper builds each, named after its layer's theme and the project, unique in the
// project, and applied to the layer with its rules.

#include "mapping/themes/Map.Theme.LegacyMapper.h"
#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"

class IQvDataUpgradeMutableResult;
class TGIS_LayerVector;

class TCreateThemeFromLegacyProject : public IUpgradeMappingProjectWithSettings
{
public:
    TCreateThemeFromLegacyProject(ILegacyThemeMapperPtr aLegacyThemeMapper,
                                  IThemeServicePtr aThemeService,
                                  IMapViewerProviderPtr aMapViewerProvider);

    // Ok when a theme was applied; a layer without one is a user message, a layer whose
    // conversion raised an error, and neither stops the others.
    std::shared_ptr<IQvDataUpgradeResult>
    UpgradeMappingProject(TGIS_Viewer& aViewer,
                          const TMapProjectSettings* aProjectSettings) override;

private:
    void CreateLayerTheme(TGIS_Viewer& aViewer, TGIS_LayerVector& aLayer);
    // A shape names its symbol in "QVSYMBOL".
    static bool LayerHasSymbols(const TGIS_LayerVector& aLayer);

    ILegacyThemeMapperPtr fLegacyThemeMapper;
    IThemeServicePtr fThemeService;
    IMapViewerProviderPtr fMapViewerProvider;
    std::shared_ptr<IQvDataUpgradeMutableResult> fResult;
    QString fProjectName;
};
