/*
 * Sorts a viewer's layers into web layers and the rest, and builds the zoom and style file
 * handling on that. IsWebLayer is the central test: counting, extents and EnsureStyleFile go
 * through it, so a new kind of web layer has to be added there. For a zoom, the extent of the
 * other layers is set as the viewer's restricted extent, the full extent is shown, and the
 * restriction is lifted again.
 */
#include "mapping/layers/qvmWebLayerUtilsX.h"

#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"

#include <QFileInfo>

#include <cmath>

namespace {

// Looks one level up, so a sublayer counts as its service's kind; a grandparent is not asked. A
// null layer is of no kind.
bool IsOfKind(const TGIS_Layer* layer, TGIS_LayerKind kind)
{
    return layer && (layer->Kind() == kind ||
                     (layer->ParentLayer() && layer->ParentLayer()->Kind() == kind));
}

// NaN when the bounds cancel out, such as infinity minus infinity, which SmallestWebLayerExtent
// tests for.
double ExtentArea(const TGIS_Extent& extent)
{
    return (extent.XMax - extent.XMin) * (extent.YMax - extent.YMin);
}

// Puts the viewer's restricted extent back to the whole world, also after a failure.
class TRestrictedExtentReset
{
public:
    // Only a reference is held, so the viewer must outlive this object.
    explicit TRestrictedExtentReset(TGIS_Viewer& viewer)
        : fViewer(viewer)
    {}
    ~TRestrictedExtentReset() { fViewer.SetRestrictedExtent(GisWholeWorld()); }
    TRestrictedExtentReset(const TRestrictedExtentReset&) = delete;
    TRestrictedExtentReset& operator=(const TRestrictedExtentReset&) = delete;

private:
    TGIS_Viewer& fViewer;
};

} // namespace

// Unlike the other kinds, the parent is not asked here.
bool TWebLayerUtils::LayerIsWebTiles(const TGIS_Layer* aLayer)
{
    return aLayer && aLayer->Kind() == TGIS_LayerKind::WebTiles;
}

bool TWebLayerUtils::LayerIsWMS(const TGIS_Layer* aLayer)
{
    return IsOfKind(aLayer, TGIS_LayerKind::WMS);
}

bool TWebLayerUtils::LayerIsWFS(const TGIS_Layer* aLayer)
{
    return IsOfKind(aLayer, TGIS_LayerKind::WFS);
}

bool TWebLayerUtils::LayerIsWMTS(const TGIS_Layer* aLayer)
{
    return IsOfKind(aLayer, TGIS_LayerKind::WMTS);
}

bool TWebLayerUtils::LayerIsWCS(const TGIS_Layer* aLayer)
{
    return IsOfKind(aLayer, TGIS_LayerKind::WCS);
}

TGIS_Layer* TWebLayerUtils::IsWMSLayer(TGIS_Layer* aLayer)
{
    if (!aLayer)
        return nullptr;
    if (aLayer->Kind() == TGIS_LayerKind::WMS)
        return aLayer;
    TGIS_Layer* parent = aLayer->ParentLayer();
    return parent && parent->Kind() == TGIS_LayerKind::WMS ? parent : nullptr;
}

bool TWebLayerUtils::IsWebMapLayer(const TGIS_Layer* aLayer)
{
    return aLayer && aLayer->SubType().testFlag(TGIS_LayerSubType::WebMap);
}

bool TWebLayerUtils::IsWebLayer(const TGIS_Layer* aLayer)
{
    return LayerIsWebTiles(aLayer) || IsWebMapLayer(aLayer) || LayerIsWMS(aLayer) ||
           LayerIsWFS(aLayer) || LayerIsWMTS(aLayer) || LayerIsWCS(aLayer);
}

int TWebLayerUtils::WebLayerCount(const TGIS_Viewer& aViewer, bool aMustBeActive)
{
    int count = 0;
    for (const TGIS_Layer* layer : aViewer.Layers()) {
        if (IsWebLayer(layer) && (!aMustBeActive || layer->Active()))
            ++count;
    }
    return count;
}

bool TWebLayerUtils::WebLayerExistsInViewer(const TGIS_Viewer& aViewer, bool aMustBeActive)
{
    return WebLayerCount(aViewer, aMustBeActive) > 0;
}

bool TWebLayerUtils::ViewerHasOnlyWebLayers(const TGIS_Viewer& aViewer)
{
    return WebLayerCount(aViewer, false) == aViewer.Items_Count();
}

// Joins the extents of the layers that are not web layers, leaving out empty ones. When nothing is
// left, a single web layer gives its own extent; with none or several the current view is kept.
TGIS_Extent TWebLayerUtils::ExtentExcludingWebLayers(const TGIS_Viewer& aViewer)
{
    TGIS_Extent extent = GisNoWorld();
    int webLayers = 0;
    for (const TGIS_Layer* layer : aViewer.Layers()) {
        if (IsWebLayer(layer)) {
            ++webLayers;
            continue;
        }
        const TGIS_Extent own = layer->ProjectedExtent();
        if (!GisIsEmptyExtent(own))
            extent = GisMaxExtent(extent, own);
    }
    if (!GisIsEmptyExtent(extent))
        return extent;
    return webLayers == 1 ? SmallestWebLayerExtent(aViewer) : aViewer.VisibleExtent();
}

TGIS_Extent SmallestWebLayerExtent(const TGIS_Viewer& aViewer)
{
    TGIS_Extent extent = aViewer.Extent();
    for (const TGIS_Layer* layer : aViewer.Layers()) {
        if (!TWebLayerUtils::IsWebLayer(layer))
            continue;
        const TGIS_Extent own = layer->ProjectedExtent();
        const double area = ExtentArea(extent);
        // A NaN area compares false with everything, so without the first test an unusable
        // starting extent would never be replaced. Otherwise only a strictly smaller layer wins:
        // from a viewer of 100, layers of 40 and 60 leave the one of 40.
        if (std::isnan(area) || area > ExtentArea(own))
            extent = own;
    }
    return extent;
}

void SetSelectionStyle(TGIS_Viewer& aViewer, int aMode)
{
    const bool outline = aMode == 2;
    aViewer.SetSelectionOutlineOnly(outline);
    aViewer.SetSelectionWidth(outline ? 3 : 100);
}

void ZoomToFullExtentExcludingWebLayers(TGIS_Viewer& aViewer)
{
    if (!TWebLayerUtils::WebLayerExistsInViewer(aViewer, false)) {
        aViewer.FullExtent();
        return;
    }
    // Created before the restriction is set and destroyed after FullExtent has used it, so the
    // zoom still sees the restriction and an exception in either call also lifts it.
    const TRestrictedExtentReset reset(aViewer);
    aViewer.SetRestrictedExtent(TWebLayerUtils::ExtentExcludingWebLayers(aViewer));
    aViewer.FullExtent();
}

void SaveProjectAndData(TGIS_Viewer& aViewer)
{
    aViewer.SaveProject();
    aViewer.SaveData();
}

// Web layers, temporary layers and layers that already have a configuration are left alone.
void EnsureStyleFile(TGIS_Layer& aLayer)
{
    if (TWebLayerUtils::IsWebLayer(&aLayer) || IsTempLayerName(aLayer.Name()) ||
        !aLayer.ConfigName().isEmpty())
        return;
    const std::unique_ptr<TGIS_Config> config =
        TGIS_Config::Open(aLayer.Path() + QStringLiteral(".ttkstyle"));
    // Cleared before saving, so entries that Open may have found under that name don't become the
    // layer's style.
    config->ClearAll();
    config->Save();
    aLayer.SetConfigName(config->FileName());
}
