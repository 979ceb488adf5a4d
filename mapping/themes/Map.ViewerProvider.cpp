/*
 * Keeps the shared map viewer behind a mutex and offers helpers that examine or adjust layers. The
 * helpers work on the layers or viewer passed to them and don't use the stored one.
 */
#include "mapping/themes/Map.ViewerProvider.h"

#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"

#include <QStringList>

#include <mutex>

namespace {

std::mutex& ViewerLock()
{
    static std::mutex lock;
    return lock;
}

// The reference is to the shared pointer itself, so it may be used only while ViewerLock is held.
std::shared_ptr<TGIS_Viewer>& StoredViewer()
{
    static std::shared_ptr<TGIS_Viewer> viewer;
    return viewer;
}

} // namespace

std::shared_ptr<TGIS_Viewer> TMapViewerProvider::GetMapViewer()
{
    const std::lock_guard guard(ViewerLock());
    return StoredViewer();
}

void TMapViewerProvider::SetMapViewer(std::shared_ptr<TGIS_Viewer> aViewer)
{
    // Declared outside the locked block so that the former viewer is released after the mutex is
    // free. If its destruction called GetMapViewer under the lock, the thread would block on
    // itself.
    std::shared_ptr<TGIS_Viewer> former;
    {
        const std::lock_guard guard(ViewerLock());
        former = std::exchange(StoredViewer(), std::move(aViewer));
    }
}

bool IsLargeLayer(TGIS_Layer* aLayer)
{
    if (!aLayer)
        return false;
    // A tag of 1 or more is a count kept from an earlier call. An empty layer stores 0 and is
    // counted again each time.
    if (aLayer->Tag() >= 1)
        return aLayer->Tag() >= LargeLayerShapeCount;
    auto* vector = dynamic_cast<TGIS_LayerVector*>(aLayer);
    if (!vector)
        return false;
    if (!vector->IsOpened())
        vector->Open();
    TGIS_Viewer* viewer = vector->Viewer();
    if (viewer)
        viewer->Lock();
    int count = 0;
    for (const TGIS_Shape* shape : vector->Shapes()) {
        Q_UNUSED(shape);
        // Counting stops at the threshold, so the tag is a capped count, not the layer's true
        // total.
        if (++count >= LargeLayerShapeCount)
            break;
    }
    vector->SetTag(count);
    if (viewer)
        viewer->Unlock();
    return count >= LargeLayerShapeCount;
}

bool IsVegetationMapLayer(TGIS_Layer* aLayer)
{
    const auto* vector = dynamic_cast<const TGIS_LayerVector*>(aLayer);
    if (!vector)
        return false;
    for (const char* field : {"RVM_CAT", "VM_POLY", "VM_STATUS", "PMAV_CAT"}) {
        if (vector->FindField(QString::fromLatin1(field)) >= 0)
            return true;
    }
    return false;
}

// Raises negative band numbers to 0 in the first parameter section only, and reports whether
// anything changed.
bool FixPixelBands(TGIS_Layer* aLayer)
{
    if (!aLayer || aLayer->ParamsList().Count() < 1)
        return false;
    TGIS_ParamsSection& section = aLayer->ParamsList().Items(0);
    bool changed = false;
    const QList<QPair<QString, int>> bands = {
        {QStringLiteral("Pixel.RedBand"), section.PixelRedBand()},
        {QStringLiteral("Pixel.GreenBand"), section.PixelGreenBand()},
        {QStringLiteral("Pixel.BlueBand"), section.PixelBlueBand()},
    };
    for (const auto& [key, band] : bands) {
        if (band < 0) {
            section.SetAsInteger(key, 0);
            changed = true;
        }
    }
    return changed;
}

void CopyLayerSettings(const TGIS_Layer& aSource, TGIS_Layer& aTarget)
{
    aTarget.SetTransparency(aSource.Transparency());
    aTarget.SetAddition(aSource.Addition());
    aTarget.SetCachedPaint(aSource.CachedPaint());
    aTarget.SetDormantMode(aSource.DormantMode());
    // Incremental paint belongs to the viewer, so it is copied only when both layers have one.
    if (aSource.Viewer() && aTarget.Viewer())
        aTarget.Viewer()->SetIncrementalPaint(aSource.Viewer()->IncrementalPaint());
    aTarget.CustomData() = aSource.CustomData();
}

TGIS_Layer* FindFirstGridLayer(const TGIS_Viewer* aViewer)
{
    if (!aViewer)
        return nullptr;
    for (TGIS_Layer* layer : aViewer->Layers()) {
        const auto* pixel = dynamic_cast<const TGIS_LayerPixel*>(layer);
        if (pixel && pixel->IsGridImage())
            return layer;
    }
    return nullptr;
}
