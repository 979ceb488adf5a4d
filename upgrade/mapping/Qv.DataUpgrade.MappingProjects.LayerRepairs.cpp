#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.LayerRepairs.h"

#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/gis/GisViewer.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.Support.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

namespace {

const QString SymbolField = QStringLiteral("QVSYMBOL");
const QString SidekickField = QStringLiteral("SIDEKICK");

bool IsGrazingExpression(const QString& aExpression)
{
    return aExpression == QLatin1String("RESTDAYS") || aExpression == QLatin1String("GRAZING") ||
           aExpression == QLatin1String("INTENSITY");
}

} // namespace

TLegacyLayerRepairs::TLegacyLayerRepairs(const TLegacyLayerRepairFlags& aFlags,
                                         IQvUpgradeLogger& aLogger)
    : fFlags(aFlags)
    , fLogger(aLogger)
{}

bool TLegacyLayerRepairs::RepairLayers(TGIS_Viewer& aViewer)
{
    bool changed = false;
    const QList<TGIS_Layer*> layers = aViewer.Layers();
    for (int i = 0; i < layers.size(); ++i)
        changed = RepairLayer(*layers[i], i) || changed;
    return changed;
}

bool TLegacyLayerRepairs::RepairLayer(TGIS_Layer& aLayer, int aPosition)
{
    aLayer.SetUseConfig(true);
    if (fFlags.LegacyCSFound && fFlags.Epsg > 0)
        aLayer.SetCS(TGIS_CSFactory::ByEPSG(fFlags.Epsg));
    if (aLayer.Kind() == TGIS_LayerKind::Pixel)
        return FixPixelBands(&aLayer);
    auto* vector = dynamic_cast<TGIS_LayerVector*>(&aLayer);
    return vector && RepairVectorLayer(*vector, aPosition);
}

bool TLegacyLayerRepairs::RepairVectorLayer(TGIS_LayerVector& aLayer, int aPosition)
{
    bool changed = false;
    const bool large = IsLargeLayer(&aLayer);
    const bool label = IsLabelLayerName(aLayer.Name());
    // Only the first layer has its shapes' own parameters switched back on.
    if (aPosition == 0 && aLayer.IgnoreShapeParams()) {
        aLayer.SetIgnoreShapeParams(false);
        changed = true;
    }
    if (!large && TQvLayerFields::CreateQuorvelLayerFields(aLayer))
        changed = true;
    if (fFlags.LegacyRepairs && !label && !large)
        TQvLayerVector(&aLayer).SetLayerMeasFieldValues(false, nullptr);
    if (ClearLayerQuery(aLayer))
        changed = true;
    if (label && SetSidekickField(aLayer))
        changed = true;
    if (fFlags.OldQueries && aLayer.FindField(QStringLiteral("VM_SYMBOL")) < 0 &&
        aLayer.FindField(QStringLiteral("BD_SYMBOL")) < 0)
        changed = ConvertSymbolQueries(aLayer) || changed;
    if (!label) {
        changed = ForceAllShapesLabelToBeVisible(aLayer) || changed;
        changed = DisableGrazingSections(aLayer) || changed;
    }
    return FixLabelFieldEscapes(aLayer) || changed;
}

bool TLegacyLayerRepairs::ForceAllShapesLabelToBeVisible(TGIS_LayerVector& aLayer)
{
    if (!fFlags.HiddenLabels)
        return false;
    // A layer whose settings file lies outside the map folder keeps it as it is.
    if (!aLayer.ConfigName().isEmpty() && !fFlags.MappingFolder.isEmpty() &&
        !LiesInsideFolder(aLayer.ConfigName(), fFlags.MappingFolder))
        return false;
    try {
        TGIS_ParamsList& params = aLayer.ParamsList();
        for (int i = 1; i < params.Count(); ++i)
            params.Items(i).SetAsBoolean(QStringLiteral("Label.Visible"), true);
        aLayer.SaveConfig();
        return true;
    } catch (const std::exception& e) {
        fLogger.Info(QStringLiteral("ForceAllShapesLabelToBeVisible failed for layer %1: %2")
                         .arg(aLayer.Name(), QString::fromUtf8(e.what())));
        return false;
    }
}

bool TLegacyLayerRepairs::DisableGrazingSections(TGIS_LayerVector& aLayer)
{
    bool changed = false;
    TGIS_ParamsList& params = aLayer.ParamsList();
    for (int i = 1; i < params.Count(); ++i) {
        TGIS_ParamsSection& section = params.Items(i);
        const bool visible = !IsGrazingExpression(section.RenderExpression());
        if (visible != section.Visible()) {
            section.SetVisible(visible);
            changed = true;
        }
        if (!visible && section.Query().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0) {
            section.SetQuery(QStringLiteral("NO"));
            changed = true;
        }
    }
    return changed;
}

bool TLegacyLayerRepairs::FixLabelFieldEscapes(TGIS_LayerVector& aLayer)
{
    bool changed = false;
    TGIS_ParamsList& params = aLayer.ParamsList();
    for (int i = 0; i < params.Count(); ++i) {
        TGIS_ParamsSection& section = params.Items(i);
        const QString text = section.LabelField();
        QString fixed = text;
        fixed.replace(QLatin1String("\\u"), QLatin1String(" "), Qt::CaseInsensitive);
        if (fixed != text) {
            section.SetAsText(QStringLiteral("Label.Field"), fixed);
            changed = true;
        }
    }
    return changed;
}

bool TLegacyLayerRepairs::SetSidekickField(TGIS_LayerVector& aLayer)
{
    bool changed = false;
    for (TGIS_Shape* shape : aLayer.Shapes()) {
        try {
            if (shape->GetField(SidekickField).toBool())
                continue;
            shape->SetField(SidekickField, true);
            changed = true;
        } catch (const EGIS_Exception& e) {
            fLogger.Info(
                QStringLiteral("Problem trying to set sidekick field for layer %1 \r\n%2: %3")
                    .arg(aLayer.Name(), ExceptionClassName(e), QString::fromUtf8(e.what())));
        }
    }
    return changed;
}

int TLegacyLayerRepairs::FindSymbolSection(const TGIS_Shape& aShape)
{
    const TGIS_LayerVector* layer = aShape.Layer();
    if (!layer)
        return -1;
    const QString query =
        QStringLiteral("%1='%2'").arg(SymbolField, aShape.GetField(SymbolField).toString());
    const TGIS_ParamsList& params = layer->ParamsList();
    for (int i = 1; i < params.Count(); ++i) {
        if (params.Items(i).Query().compare(query, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TLegacyLayerRepairs::ConvertSymbolQueries(TGIS_LayerVector& aLayer)
{
    TGIS_ParamsList converted;
    converted.Items(0) = aLayer.ParamsList().Items(0);
    for (TGIS_Shape* shape : aLayer.Shapes()) {
        const int section = FindSymbolSection(*shape);
        if (section < 0)
            continue;
        // The shape's own parameters where it has them and the layer draws them, else those of
        // its symbol's section; the shape keeps them as its own.
        if (!shape->Params() || aLayer.IgnoreShapeParams())
            shape->Params() =
                std::make_unique<TGIS_ParamsSection>(aLayer.ParamsList().Items(section));
        converted.Add() = *shape->Params();
    }
    aLayer.ParamsList().Assign(converted);
    return true;
}
