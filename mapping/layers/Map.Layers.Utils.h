#pragma once

// Where a newly added raster layer goes in a map's drawing order.

class TGIS_Layer;

class TMapLayerUtils
{
public:
    TMapLayerUtils() = delete;

    // A layer that is not a raster keeps its z-order; a raster goes just below the lowest
    // z-order of the rasters it belongs with (9998 when there is none, 0 without a viewer).
    static int NewZOrder(const TGIS_Layer& aLayer);
};
