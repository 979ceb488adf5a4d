#include "upgrade/mapping/Qv.DataUpgrade.Mapping.BingMapsToAzureMaps.h"

#include "mapping/layers/Map.Layers.Utils.h"
#include "platform/gis/GisViewer.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QFileInfo>

TUpgradeBingMapsToAzureMaps::TUpgradeBingMapsToAzureMaps(TSettingsSource aSettings)
    : fSettings(std::move(aSettings))
{}

std::shared_ptr<IQvDataUpgradeResult>
TUpgradeBingMapsToAzureMaps::UpgradeMappingProject(TGIS_Viewer& aViewer)
{
    fResult = NewDataUpgradeResult(TQvDataUpgradeStatus::durSkipped);
    for (TGIS_Layer* layer : aViewer.Layers()) {
        if (layer->Kind() != TGIS_LayerKind::WebTiles ||
            !layer->Path().contains(QLatin1String("Bing Maps"), Qt::CaseSensitive))
            continue;
        aViewer.Delete(layer->Name());
        AddAzureMapsLayer(aViewer);
        break;
    }
    return fResult;
}

void TUpgradeBingMapsToAzureMaps::AddAzureMapsLayer(TGIS_Viewer& aViewer)
{
    const QString project = QFileInfo(aViewer.ProjectName()).completeBaseName();
    std::unique_ptr<TGIS_LayerWebTiles> created;
    {
        TAzureMaps maps(fSettings());
        created = maps.CreateAzureMapsLayer(QStringLiteral("Azure Maps"));
    }
    if (!created) {
        fResult->AddError(QStringLiteral("%1: Unable to upgrade Bing Maps layer").arg(project));
        fResult->SetStatus(TQvDataUpgradeStatus::durError);
        return;
    }
    TGIS_Layer& layer = *created;
    aViewer.Add(std::move(created));
    layer.SetZOrder(TMapLayerUtils::NewZOrder(layer));
    fResult->AddUserMessage(
        QStringLiteral("%1: Upgraded Bing Maps layer to Azure Maps Layer").arg(project));
    fResult->SetStatus(TQvDataUpgradeStatus::durOk);
}
