#pragma once

// Telling the layers served over the web from the farm's own, so that a map zoomed to its full
// extent shows the farm and not a tile service's whole world; and giving a farm layer its own
// style file.

#include "platform/gis/GisTypes.h"

class TGIS_Layer;
class TGIS_Viewer;

class TWebLayerUtils
{
public:
    TWebLayerUtils() = delete;

    static bool LayerIsWebTiles(const TGIS_Layer* aLayer);
    // The layer or its parent is of that kind.
    static bool LayerIsWMS(const TGIS_Layer* aLayer);
    static bool LayerIsWFS(const TGIS_Layer* aLayer);
    static bool LayerIsWMTS(const TGIS_Layer* aLayer);
    static bool LayerIsWCS(const TGIS_Layer* aLayer);
    // The layer when it is a WMS layer, else its parent when that is one, else null.
    static TGIS_Layer* IsWMSLayer(TGIS_Layer* aLayer);
    // The family's web-map layer, known by the kit's WebMap mark.
    static bool IsWebMapLayer(const TGIS_Layer* aLayer);
    static bool IsWebLayer(const TGIS_Layer* aLayer);
    static int WebLayerCount(const TGIS_Viewer& aViewer, bool aMustBeActive);
    static bool WebLayerExistsInViewer(const TGIS_Viewer& aViewer, bool aMustBeActive);
    // True also for a viewer without layers.
    static bool ViewerHasOnlyWebLayers(const TGIS_Viewer& aViewer);
    static TGIS_Extent ExtentExcludingWebLayers(const TGIS_Viewer& aViewer);
};

// Afterwards the viewer shows its own layers' full extent and its restricted extent is the
// whole world again.
void ZoomToFullExtentExcludingWebLayers(TGIS_Viewer& aViewer);
TGIS_Extent SmallestWebLayerExtent(const TGIS_Viewer& aViewer);
// Mode 2 outlines the selection 3 wide; any other fills it.
void SetSelectionStyle(TGIS_Viewer& aViewer, int aMode);
void SaveProjectAndData(TGIS_Viewer& aViewer);
// A farm layer without a configuration file gets an empty "<path>.ttkstyle" of its own.
void EnsureStyleFile(TGIS_Layer& aLayer);
