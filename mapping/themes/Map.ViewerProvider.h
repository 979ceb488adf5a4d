#pragma once

// The map viewer that the map services work on, and small tests and repairs of layers that the
// layer code and the upgrade of map projects share.

#include <memory>

class TGIS_Layer;
class TGIS_Viewer;

// The viewer the map services are to work on. There is no map window in this program, so the
// viewer stored here is the only one; the upgrade stores a project's viewer while it converts
// that project and empties it afterwards.
class IMapViewerProvider
{
public:
    virtual ~IMapViewerProvider() = default;
    // The stored viewer, or null.
    virtual std::shared_ptr<TGIS_Viewer> GetMapViewer() = 0;
    // Null empties it.
    virtual void SetMapViewer(std::shared_ptr<TGIS_Viewer> aViewer) = 0;
};
using IMapViewerProviderPtr = std::shared_ptr<IMapViewerProvider>;

// Every provider object hands out the same process-wide viewer.
class TMapViewerProvider : public IMapViewerProvider
{
public:
    std::shared_ptr<TGIS_Viewer> GetMapViewer() override;
    void SetMapViewer(std::shared_ptr<TGIS_Viewer> aViewer) override;
};

// A layer of 5000 shapes or more. The count, up to 5000, is kept in the layer's tag, so a layer
// is counted once; an empty layer is counted again at every call.
bool IsLargeLayer(TGIS_Layer* aLayer);
inline constexpr int LargeLayerShapeCount = 5000;
bool IsVegetationMapLayer(TGIS_Layer* aLayer);
// Band numbers below 0 of the first parameter section become 0; true when one changed.
bool FixPixelBands(TGIS_Layer* aLayer);
void CopyLayerSettings(const TGIS_Layer& aSource, TGIS_Layer& aTarget);
// The first grid (heights) layer of the viewer in layer order, or null.
TGIS_Layer* FindFirstGridLayer(const TGIS_Viewer* aViewer);
