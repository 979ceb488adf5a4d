#pragma once

// Writing a vector layer of a map again in another coordinate system: a new shapefile, with its
// label layer and its attachments, in the old layer's place. The new file's name carries the
// EPSG code of its system after "_epsg".

#include "platform/gis/GisCS.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class TGIS_Layer;
class TGIS_LayerVector;
class TGIS_Viewer;

// Stored ordinals: add at the end, never renumber.
enum TLayerReprojectResult {
    lrrUnknown = 0,
    lrrSuccess = 1,
    lrrError = 2,
    lrrSourceLayerMissing = 3,
    lrrUnknownCs = 4,
    lrrNotPossible = 5
};
QString LayerReprojectResultMessage(TLayerReprojectResult aResult);

// Scoped: the line styles have an ltUnknown of their own.
enum class TLayerType { ltUnknown = 0, ltVector = 1, ltRaster = 2, ltAll = 3 };

using TAbstractLayerProcedure = std::function<void(TGIS_Layer&)>;

// What the reprojection of all layers shows while it runs: the caption once, then the count of
// the layer being done out of the total.
class ILayerReprojectProgress
{
public:
    virtual ~ILayerReprojectProgress() = default;
    virtual void Start(const QString& aCaption) = 0;
    virtual void Show(int aCount, int aTotal) = 0;
};

// The steps of a layer swap once the new layer is open in the map, in their order. A test makes
// one of them fail through the hook, which is called as each begins.
enum class TLayerSwapStep { Attachments, LayerLink, TakeOldLayer, SaveProject, DeleteOldLayer };
void SetLayerSwapStepHook(std::function<void(TLayerSwapStep)> aHook);

// One failed layer: its caption and the message of its result, and the layer, null when the
// map holds it no longer.
using TReprojectErrors = QList<QPair<QString, TGIS_Layer*>>;

class TQuorvelLayerReproject
{
public:
    TQuorvelLayerReproject() = delete;

    static bool HasEpsgSuffix(const QString& aLayerName);
    static QString RemoveEpsgSuffix(const QString& aLayerName);
    static QString RemoveEpsgSuffixFromFilename(const QString& aLayerName);
    static QString AddEpsgSuffix(const QString& aName, int aEpsgCode);

    // aNewLayerPath empty: beside the layer, named with the new system's suffix and free both in
    // the viewer and on disk. The new layers are not in the viewer; the caller owns them.
    static TLayerReprojectResult ReprojectQuorvelVectorLayer(
        TGIS_Viewer& aViewer, const QString& aLayerName, const QString& aNewLayerPath,
        const TGIS_CSCoordinateSystemPtr& aNewCS, std::unique_ptr<TGIS_LayerVector>& aNewLayer,
        std::unique_ptr<TGIS_LayerVector>& aNewLabelLayer);
    static TLayerReprojectResult ReprojectVectorLayer(TGIS_LayerVector& aLayer,
                                                      const QString& aNewLayerPath,
                                                      const TGIS_CSCoordinateSystemPtr& aNewCS,
                                                      std::unique_ptr<TGIS_LayerVector>& aNewLayer);
    // Into the viewer's coordinate system, whatever aNewCS says.
    static TLayerReprojectResult
    ReprojectAndSwapVectorLayer(TGIS_Viewer& aViewer, TGIS_LayerVector& aSourceLayer,
                                const TGIS_CSCoordinateSystemPtr& aNewCS,
                                TGIS_LayerVector*& aNewLayer);
    static bool ReprojectAllVectorLayers(TGIS_Viewer& aViewer,
                                         const TGIS_CSCoordinateSystemPtr& aNewCS,
                                         TReprojectErrors& aErrors,
                                         ILayerReprojectProgress* aProgress);
    static bool FindLayersWithDifferentCS(const TGIS_Viewer& aViewer, TLayerType aLayerTypes,
                                          const TGIS_CSCoordinateSystemPtr& aCompareCS,
                                          const TAbstractLayerProcedure& aCallback);

private:
    static void UpdateAttachmentsForReprojectedLayer(const TGIS_Viewer& aViewer,
                                                     const TGIS_Layer& aSourceLayer,
                                                     const TGIS_Layer& aNewLayer);
};
