/*
 * Picks a group test from the kind of the layer passed in, then scans its viewer's layers with
 * that test to find the z-order to go under. The layer is only read, so applying the result is up
 * to the caller.
 */
#include "mapping/layers/Map.Layers.Utils.h"

#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"

#include <functional>

namespace {

// Web tiles, WMS, WMTS and WCS layers are rasters as much as pictures and grids are.
bool IsRaster(const TGIS_Layer* layer)
{
    switch (layer->Kind()) {
    case TGIS_LayerKind::Pixel:
    case TGIS_LayerKind::WebTiles:
    case TGIS_LayerKind::WMS:
    case TGIS_LayerKind::WMTS:
    case TGIS_LayerKind::WCS:
        return true;
    default:
        return false;
    }
}

bool IsGrid(const TGIS_Layer* layer)
{
    const auto* pixel = dynamic_cast<const TGIS_LayerPixel*>(layer);
    return pixel && pixel->IsGridImage();
}

} // namespace

int TMapLayerUtils::NewZOrder(const TGIS_Layer& aLayer)
{
    if (!IsRaster(&aLayer))
        return aLayer.ZOrder();
    std::function<bool(const TGIS_Layer*)> ofKind;
    // Grids and web map layers are measured against grids only, a WMS layer against every raster,
    // grids included.
    if (IsGrid(&aLayer) || TWebLayerUtils::IsWebMapLayer(&aLayer))
        ofKind = IsGrid;
    else if (TWebLayerUtils::LayerIsWMS(&aLayer))
        ofKind = IsRaster;
    else
        ofKind = [](const TGIS_Layer* layer) {
            return IsRaster(layer) && !TWebLayerUtils::LayerIsWMS(layer);
        };
    if (!aLayer.Viewer())
        return 0;
    int lowest = 9999;
    for (const TGIS_Layer* layer : aLayer.Viewer()->Layers()) {
        // The layer may already be in the viewer, so its own name is skipped. Others at 5 and 3
        // give 2.
        if (layer->Name().compare(aLayer.Name(), Qt::CaseInsensitive) != 0 && ofKind(layer))
            lowest = std::min(lowest, layer->ZOrder());
    }
    return lowest - 1;
}
