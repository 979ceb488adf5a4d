#include "mapping/themes/Map.Layers.Convert.h"

#include "core/base/RtlExcept.h"
#include "datasets/Qv.Session.Services.h"
#include "datasets/Qv.Session.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "mapping/themes/Map.Theme.LegacyMapper.h"
#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace {

// A file that is there but cannot be deleted raises the system's message.
void DeleteFileOrRaise(const QString& aPath)
{
    std::error_code error;
    if (!std::filesystem::remove(QFile::encodeName(aPath).toStdString(), error) && error)
        throw EInOutError(QString::fromLocal8Bit(error.message()), error.value());
}

} // namespace

QString TLayerConvert::ConfigFileName(const QString& aLayerPath)
{
    return aLayerPath + QStringLiteral(".ttkstyle");
}

QString TLayerConvert::LegacyConfigFileName(const QString& aLayerPath)
{
    return aLayerPath + QStringLiteral(".ini");
}

bool TLayerConvert::ShapefileHasLegacyConfig(const QString& aLayerPath, bool aDeleteLegacyIfBoth)
{
    const QString legacy = LegacyConfigFileName(aLayerPath);
    const bool has = QFile::exists(legacy);
    if (aDeleteLegacyIfBoth && has && QFile::exists(ConfigFileName(aLayerPath))) {
        DeleteFileOrRaise(legacy);
        return false;
    }
    return has;
}

void TLayerConvert::UpgradeLegacyConfigFile(const QString& aLegacyConfigPath)
{
    if (QFile::exists(aLegacyConfigPath))
        ServiceLocator().GetService<IUpgradeLegacyProjectConfigs>()->UpgradeLayerConfig(
            aLegacyConfigPath);
}

void TLayerConvert::ConvertLegacyLayerTheme(TGIS_LayerVector& aLayer)
{
    const IThemePtr theme =
        ServiceLocator().GetService<ILegacyThemeMapper>()->CreateThemeFromLegacyLayer(aLayer);
    if (theme)
        ServiceLocator().GetService<IThemeService>()->ApplyThemeToLayer(*theme, aLayer, true);
    RemoveUnusedFields(aLayer);
}

void TLayerConvert::RemoveUnusedFields(TGIS_LayerVector& aLayer)
{
    ServiceLocator().GetService<IDeleteUnusedLayerFields>()->RemoveUnusedFields(aLayer);
}

namespace {

// The configuration file the kit takes for a layer file: its style file, else its legacy
// settings file; empty for neither.
QString ExistingConfigFile(const QString& aLayerPath)
{
    for (const QString& file : {TLayerConvert::ConfigFileName(aLayerPath),
                                TLayerConvert::LegacyConfigFileName(aLayerPath)}) {
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

void LogRefusal(const QString& aMessage)
{
    if (ServiceLocator().HasService<IQvSessionLogger>())
        ServiceLocator().GetService<IQvSessionLogger>()->Log(aMessage);
}

// A shapefile layer taking its settings from its configuration file, opened; null when it does
// not open.
std::unique_ptr<TGIS_LayerSHP> OpenedShapefile(const QString& aPath, const QString& aName)
{
    auto layer = std::make_unique<TGIS_LayerSHP>();
    layer->SetPath(aPath);
    layer->SetName(aName);
    layer->SetUseConfig(true);
    layer->SetConfigName(ExistingConfigFile(aPath));
    try {
        layer->Open();
        layer->LoadConfig();
    } catch (const EGIS_Exception& e) {
        LogRefusal(QStringLiteral("The layer %1 could not be opened: %2").arg(aName, e.Message()));
        return nullptr;
    }
    return layer;
}

void HideFromLegend(TGIS_Layer& aLayer, bool aHide)
{
    aLayer.Params().SetAsBoolean(QStringLiteral("HideFromLegend"), aHide);
}

// Null when the viewer refuses the layer: it holds one of that name already.
TGIS_LayerSHP* AddToMap(TGIS_Viewer& aViewer, std::unique_ptr<TGIS_LayerSHP> aLayer)
{
    TGIS_LayerSHP* added = aLayer.get();
    try {
        aViewer.Add(std::move(aLayer));
    } catch (const EGIS_Exception& e) {
        LogRefusal(e.Message());
        return nullptr;
    }
    return added;
}

// The label layer file beside the layer's, opened into the viewer in the main layer's system.
void OpenLabelLayer(TGIS_Viewer& aViewer, const TGIS_LayerSHP& aLayer, const QString& aLabelPath)
{
    std::unique_ptr<TGIS_LayerSHP> label =
        OpenedShapefile(aLabelPath, QFileInfo(aLabelPath).completeBaseName());
    if (!label)
        return;
    if (label->CS()->IsUnknown())
        label->SetCS(aLayer.CS());
    HideFromLegend(*label, !QvStartupFlags().SupportMode);
    TGIS_LayerSHP* added = AddToMap(aViewer, std::move(label));
    if (!added)
        return;
    TQvLayerFields::CreateQuorvelLayerFields(*added);
    TQvLayerFields::SetRequiredFieldValuesForLayer(added);
}

// The styling goes into the layer's style file before the legacy settings file goes, so that it
// is never held in memory alone.
void ConvertLegacyStyling(TGIS_LayerSHP& aLayer, const QString& aFileName)
{
    TLayerConvert::ConvertLegacyLayerTheme(aLayer);
    aLayer.SetConfigName(TLayerConvert::ConfigFileName(aFileName));
    aLayer.SaveConfig();
    DeleteFileOrRaise(TLayerConvert::LegacyConfigFileName(aFileName));
    EnsureStyleFile(aLayer);
}

} // namespace

TGIS_LayerSHP* OpenShapefileLayer(TGIS_Viewer& aViewer, const QString& aFileName,
                                  const QString& aCaption, bool aKeepVegMapFields)
{
    const TGIS_ViewerLock lock(&aViewer);
    std::unique_ptr<TGIS_LayerSHP> opened = OpenedShapefile(aFileName, aCaption);
    if (!opened)
        return nullptr;
    HideFromLegend(*opened, true);

    // The hook on the layer's label painting owns this wrapper, so it lives as long as the layer.
    const auto wrapper = std::make_shared<TQvLayerVector>(opened.get());
    const bool legacy = opened->FindField(QStringLiteral("QVSYMBOL")) >= 0;
    if (opened->ConfigName().isEmpty())
        TQvLayerVector::SetLayerDefaultParams(opened.get());
    if (!aKeepVegMapFields)
        TQvLayerFields::HideVegMapFields(*opened);
    TGIS_LayerSHP* layer = AddToMap(aViewer, std::move(opened));
    if (!layer)
        return nullptr;
    layer->SetCaption(aCaption);

    if (!IsLargeLayer(layer)) {
        TQvLayerFields::CreateQuorvelLayerFields(*layer);
        const QFileInfo file(aFileName);
        const QString labelPath = LabelLayerFileName(file.path() + u'/' + file.completeBaseName()) +
                                  QStringLiteral(".shp");
        if (QFileInfo::exists(labelPath))
            OpenLabelLayer(aViewer, *layer, labelPath);
        else
            wrapper->CreateLabelLayer();
        TQvLayerFields::SetRequiredFieldValuesForLayer(layer);
        layer->PaintLabelEvent = [wrapper](TGIS_LayerVector& sender, TGIS_Shape& shape, QPainter&) {
            wrapper->PaintOnLabelLayer(sender, shape);
        };
    }

    if (legacy) {
        if (TLayerConvert::ShapefileHasLegacyConfig(aFileName, true))
            ConvertLegacyStyling(*layer, aFileName);
        else
            TLayerConvert::RemoveUnusedFields(*layer);
    }

    // The viewer's extent is its layers' taken together, and no map window is there to redraw.
    if (!layer->Active())
        layer->SetActive(true);
    return layer;
}
