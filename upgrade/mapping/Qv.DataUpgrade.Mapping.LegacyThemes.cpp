#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyThemes.h"

#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisViewer.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QFileInfo>

namespace {

const QString SymbolField = QStringLiteral("QVSYMBOL");

// The viewer is known to the map services for the call only; the caller keeps owning it.
class TViewerHandOver
{
public:
    TViewerHandOver(IMapViewerProvider& aProvider, TGIS_Viewer& aViewer)
        : fProvider(aProvider)
    {
        fProvider.SetMapViewer(std::shared_ptr<TGIS_Viewer>(&aViewer, [](TGIS_Viewer*) {}));
    }
    ~TViewerHandOver() { fProvider.SetMapViewer(nullptr); }
    TViewerHandOver(const TViewerHandOver&) = delete;
    TViewerHandOver& operator=(const TViewerHandOver&) = delete;

private:
    IMapViewerProvider& fProvider;
};

} // namespace

TCreateThemeFromLegacyProject::TCreateThemeFromLegacyProject(
    ILegacyThemeMapperPtr aLegacyThemeMapper, IThemeServicePtr aThemeService,
    IMapViewerProviderPtr aMapViewerProvider)
    : fLegacyThemeMapper(std::move(aLegacyThemeMapper))
    , fThemeService(std::move(aThemeService))
    , fMapViewerProvider(std::move(aMapViewerProvider))
{}

std::shared_ptr<IQvDataUpgradeResult>
TCreateThemeFromLegacyProject::UpgradeMappingProject(TGIS_Viewer& aViewer,
                                                     const TMapProjectSettings* aProjectSettings)
{
    fResult = NewDataUpgradeResult();
    const TViewerHandOver handOver(*fMapViewerProvider, aViewer);
    fLegacyThemeMapper->SetProjectScale(aViewer.Scale());
    fLegacyThemeMapper->SetProjectSettings(aProjectSettings);
    fResult->SetStatus(TQvDataUpgradeStatus::durSkipped);
    fProjectName = QFileInfo(aViewer.ProjectName()).completeBaseName();
    for (TGIS_Layer* layer : aViewer.Layers()) {
        auto* vector = dynamic_cast<TGIS_LayerVector*>(layer);
        if (!vector || IsLabelLayerName(vector->Path()))
            continue;
        try {
            CreateLayerTheme(aViewer, *vector);
        } catch (const std::exception& e) {
            fResult->AddError(QStringLiteral("Project %1: %2 creating theme for layer %3: \"%4\"")
                                  .arg(fProjectName, ExceptionClassName(e), vector->Caption(),
                                       QString::fromUtf8(e.what())));
        }
    }
    // The settings are the caller's: the mapper must not keep them past the call.
    fLegacyThemeMapper->SetProjectSettings(nullptr);
    return fResult;
}

void TCreateThemeFromLegacyProject::CreateLayerTheme(TGIS_Viewer& aViewer, TGIS_LayerVector& aLayer)
{
    if (!LayerHasSymbols(aLayer))
        return;
    const IThemePtr theme = fLegacyThemeMapper->CreateThemeFromLegacyLayer(aLayer);
    if (!theme) {
        fResult->AddUserMessage(QStringLiteral("Project %1: unable to create theme for layer %2")
                                    .arg(fProjectName, aLayer.Caption()));
        return;
    }
    fResult->SetStatus(TQvDataUpgradeStatus::durOk);
    const QString name = QStringLiteral("%1 - %2").arg(theme->GetName(), fProjectName);
    theme->SetName(fThemeService->GetUniqueThemeName(aViewer, name, &aLayer));
    fThemeService->ApplyThemeToLayer(*theme, aLayer, true);
}

bool TCreateThemeFromLegacyProject::LayerHasSymbols(const TGIS_LayerVector& aLayer)
{
    if (aLayer.FindField(SymbolField) < 0)
        return false;
    for (const TGIS_Shape* shape : aLayer.Shapes()) {
        if (!shape->GetField(SymbolField).toString().isEmpty())
            return true;
    }
    return false;
}
