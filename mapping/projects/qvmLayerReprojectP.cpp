/*
 * Rewrites vector layers as shapefiles in another coordinate system and puts them in the old
 * layers' place in the map. Control runs down from ReprojectAllVectorLayers through
 * ReprojectAndSwapVectorLayer and ReprojectQuorvelVectorLayer to ReprojectVectorLayer, which
 * writes a single file. Expected failures come back as a TLayerReprojectResult, and the swap also
 * throws once it has undone its work. Files, viewer layers, attachment records and the saved
 * project must change together, so the order of the swap's steps matters. The name helpers add and
 * strip the suffix by which a reprojected file is told from its source.
 */
#include "mapping/projects/qvmLayerReprojectP.h"

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/layers/qvmShapeAttachmentD.h"
#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "mapping/themes/Map.Layers.Convert.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString EpsgSuffix = QStringLiteral("_epsg");

// The files a layer of that path would write: its set and its label layer's set.
bool LayerFilesExist(const QString& aPath)
{
    // Both stems are tested because a free main name is of no use when its label layer's files
    // would land on existing ones.
    const QFileInfo file(aPath);
    const QString folder = file.absolutePath() + u'/';
    for (const QString& stem :
         {file.completeBaseName(), LabelLayerFileName(file.completeBaseName())}) {
        QStringList fileset;
        const QString path = folder + stem + u'.' + file.suffix();
        // The set known to the factory is widened with the path itself and the shapefile parts,
        // and a single existing member makes the name taken.
        TLayerFilesetFactory::GetLayerFileset(path).GetFileset(path, fileset);
        // The parts of a set in any letter case.
        fileset << path << GisShapefileSetFiles(path);
        for (const QString& member : fileset) {
            if (!member.isEmpty() && QFileInfo::exists(member))
                return true;
        }
    }
    return false;
}

std::function<void(TLayerSwapStep)>& SwapStepHook()
{
    // A function-local static is built on first use, so the hook can be set or called at any time
    // without depending on static initialisation order.
    static std::function<void(TLayerSwapStep)> hook;
    return hook;
}

void SwapStep(TLayerSwapStep aStep)
{
    // Without a hook this does nothing. An exception thrown by the hook passes into the swap as if
    // the step itself had failed.
    if (SwapStepHook())
        SwapStepHook()(aStep);
}

} // namespace

void SetLayerSwapStepHook(std::function<void(TLayerSwapStep)> aHook)
{
    SwapStepHook() = std::move(aHook);
}

QString LayerReprojectResultMessage(TLayerReprojectResult aResult)
{
    switch (aResult) {
    case lrrSuccess:
        return QCoreApplication::translate("qvmLayerReprojectP", "Reprojection successful");
    case lrrError:
        return QCoreApplication::translate("qvmLayerReprojectP",
                                           "Unspecified problem encountered during reprojection");
    case lrrSourceLayerMissing:
        return QCoreApplication::translate("qvmLayerReprojectP",
                                           "Could not find source layer to reproject");
    case lrrUnknownCs:
        return QCoreApplication::translate("qvmLayerReprojectP", "Coordinate system unknown");
    case lrrNotPossible:
        return QCoreApplication::translate("qvmLayerReprojectP",
                                           "Reprojection to new coordinate system not possible");
    case lrrUnknown:
        break;
    }
    // Reached by lrrUnknown and also by a stored ordinal that matches no enumerator, so a caller
    // gets a text in either case.
    return QCoreApplication::translate("qvmLayerReprojectP", "Unknown reprojection result");
}

bool TQuorvelLayerReproject::HasEpsgSuffix(const QString& aLayerName)
{
    // Finds the marker anywhere in the name and doesn't check that a number follows.
    return aLayerName.contains(EpsgSuffix);
}

QString TQuorvelLayerReproject::AddEpsgSuffix(const QString& aName, int aEpsgCode)
{
    // An earlier suffix is replaced and not stacked: "roads_epsg2193" with code 4326 becomes
    // "roads_epsg4326". Everything after the first marker goes, including a counter such as "-2".
    const qsizetype at = aName.indexOf(EpsgSuffix);
    return (at < 0 ? aName : aName.left(at)) + EpsgSuffix + QString::number(aEpsgCode);
}

QString TQuorvelLayerReproject::RemoveEpsgSuffix(const QString& aLayerName)
{
    // The label marker is taken out before the cut and put back at the end, because truncating at
    // the suffix would lose a marker that stands behind it. A label layer's name therefore still
    // reads as one afterwards.
    QString name = aLayerName;
    const bool label = IsLabelLayerName(name);
    if (label)
        name.remove(name.indexOf(LabelLayerMarker, 0, Qt::CaseInsensitive),
                    LabelLayerMarker.size());
    const qsizetype at = name.indexOf(EpsgSuffix);
    if (at >= 0)
        name.truncate(at);
    return label ? name + LabelLayerMarker : name;
}

QString TQuorvelLayerReproject::RemoveEpsgSuffixFromFilename(const QString& aLayerName)
{
    // Either slash ends the folder part. With neither, both searches give -1 and the name starts
    // at 0.
    const QString fileName =
        aLayerName.mid(std::max(aLayerName.lastIndexOf(u'/'), aLayerName.lastIndexOf(u'\\')) + 1);
    // The first dot counts, so compound extensions survive: "maps/roads_epsg2193.shp.xml" gives
    // "roads.shp.xml". Cutting the suffix from the whole name would take the extension with it.
    const qsizetype dot = fileName.indexOf(u'.');
    if (dot < 0)
        return RemoveEpsgSuffix(fileName);
    return RemoveEpsgSuffix(fileName.left(dot)) + fileName.mid(dot);
}

TLayerReprojectResult
TQuorvelLayerReproject::ReprojectVectorLayer(TGIS_LayerVector& aLayer, const QString& aNewLayerPath,
                                             const TGIS_CSCoordinateSystemPtr& aNewCS,
                                             std::unique_ptr<TGIS_LayerVector>& aNewLayer)
{
    // These refusals come before anything is created, so they leave aNewLayer as it was and write
    // no file.
    if (!aLayer.CS() || aLayer.CS()->IsUnknown())
        return lrrUnknownCs;
    if (!aNewCS || !aLayer.CS()->CanConvert(*aNewCS))
        return lrrNotPossible;
    // Ownership goes to aNewLayer before the first write, and the reference keeps the shapefile
    // type at hand. After lrrError the caller therefore holds a partly written layer and has to
    // release it and remove its files, as ReprojectQuorvelVectorLayer does.
    auto layer = std::make_unique<TGIS_LayerSHP>();
    TGIS_LayerSHP& target = *layer;
    aNewLayer = std::move(layer);
    try {
        target.Build(aNewLayerPath, aLayer.DefaultShapeType());
        target.SetName(QFileInfo(aNewLayerPath).completeBaseName());
        // The target's system is set ahead of the import, which is not told of one itself. Only
        // the EPSG code is carried over from aNewCS.
        target.SetCS(TGIS_CSFactory::ByEPSG(aNewCS->EPSG()));
        // The whole-world extent keeps the import from leaving out shapes by their position.
        target.ImportLayer(aLayer, GisWholeWorld(), aLayer.DefaultShapeType());
        // The style file has to be there before the layer is switched to its configuration, and
        // the parameters and settings are copied before SaveConfig, or the saved configuration
        // would lack them.
        EnsureStyleFile(target);
        target.SetUseConfig(true);
        target.ParamsList().Assign(aLayer.ParamsList());
        CopyLayerSettings(aLayer, target);
        target.SaveConfig();
        target.SaveData();
    } catch (const EMvException&) {
        // The exception's text ends here and the caller sees just the code. Exceptions of other
        // types pass through.
        return lrrError;
    }
    return lrrSuccess;
}

TLayerReprojectResult TQuorvelLayerReproject::ReprojectQuorvelVectorLayer(
    TGIS_Viewer& aViewer, const QString& aLayerName, const QString& aNewLayerPath,
    const TGIS_CSCoordinateSystemPtr& aNewCS, std::unique_ptr<TGIS_LayerVector>& aNewLayer,
    std::unique_ptr<TGIS_LayerVector>& aNewLabelLayer)
{
    // Cleared first, so that an early return can't leave a layer from a previous call in the
    // caller's pointers.
    aNewLayer.reset();
    aNewLabelLayer.reset();
    // A name that is absent and a layer that is not a vector layer give the same answer.
    auto* layer = dynamic_cast<TGIS_LayerVector*>(aViewer.Get(aLayerName));
    if (!layer)
        return lrrSourceLayerMissing;
    // Checked here as well as in ReprojectVectorLayer, because the name built below already needs
    // the EPSG code of the new system.
    if (!layer->CS() || layer->CS()->IsUnknown())
        return lrrUnknownCs;
    if (!aNewCS)
        return lrrNotPossible;

    QString newPath = aNewLayerPath;
    const QFileInfo source(layer->Path());
    if (newPath.isEmpty()) {
        // The name must be free in the map and on disk, so that no earlier file of that name is
        // overwritten, or deleted when the reprojection fails.
        const QString base = AddEpsgSuffix(source.completeBaseName(), aNewCS->EPSG());
        // The dot belongs to the extension, so a source without a suffix doesn't end up with a
        // trailing dot.
        const QString extension = source.suffix().isEmpty() ? QString() : u'.' + source.suffix();
        const QString folder = source.absolutePath() + u'/';
        QString name = base;
        // Counting starts at 2 on the unchanged base: "roads_epsg2193", then "roads_epsg2193-2",
        // then "roads_epsg2193-3", until both the viewer and the disk are free of the name.
        for (int counter = 2; aViewer.Get(name) || LayerFilesExist(folder + name + extension);
             ++counter)
            name = QStringLiteral("%1-%2").arg(base).arg(counter);
        newPath = folder + name + extension;
    }

    const TLayerReprojectResult result = ReprojectVectorLayer(*layer, newPath, aNewCS, aNewLayer);
    if (result != lrrSuccess) {
        // The layer object is let go before its files are deleted, so it no longer works on them
        // when they disappear.
        aNewLayer.reset();
        DeleteLayerFiles(newPath);
        return result;
    }

    TGIS_LayerVector* label = TQvLayerVector(layer).LabelLayer();
    if (!label)
        return lrrSuccess;
    // With a chosen path the label file's name derives from that path. Otherwise it goes into the
    // folder of the old label layer, named after the new main file, counter included, so the two
    // still pair up.
    const QString labelPath = aNewLayerPath.isEmpty()
                                  ? QFileInfo(label->Path()).absolutePath() + u'/' +
                                        LabelLayerFileName(QFileInfo(newPath).fileName())
                                  : LabelLayerFileName(aNewLayerPath);
    const TLayerReprojectResult labelResult =
        ReprojectVectorLayer(*label, labelPath, aNewCS, aNewLabelLayer);
    // A layer and its labels succeed or fail as one: when the labels fail, the finished main layer
    // is thrown away too.
    if (labelResult != lrrSuccess) {
        aNewLayer.reset();
        aNewLabelLayer.reset();
        DeleteLayerFiles(newPath);
        DeleteLayerFiles(labelPath);
        return labelResult;
    }
    return lrrSuccess;
}

TLayerReprojectResult TQuorvelLayerReproject::ReprojectAndSwapVectorLayer(
    TGIS_Viewer& aViewer, TGIS_LayerVector& aSourceLayer,
    const TGIS_CSCoordinateSystemPtr& /*aNewCS*/, TGIS_LayerVector*& aNewLayer)
{
    aNewLayer = nullptr;
    // Noted while the source is still in the map, to be given to the new layer below.
    const int zOrder = aSourceLayer.ZOrder();
    std::unique_ptr<TGIS_LayerVector> reprojected;
    std::unique_ptr<TGIS_LayerVector> reprojectedLabel;
    const TLayerReprojectResult result = ReprojectQuorvelVectorLayer(
        aViewer, aSourceLayer.Name(), {}, aViewer.CS(), reprojected, reprojectedLabel);
    if (result != lrrSuccess)
        return result;
    // The paths are copied out because both objects are released once the viewer has opened its
    // own layer from the file.
    const QString newPath = reprojected->Path();
    const QString newLabelPath = reprojectedLabel ? reprojectedLabel->Path() : QString();
    const QString fileName = QFileInfo(newPath).completeBaseName();
    // The caption loses suffix and counter while the layer's name keeps them: "roads_epsg2193-2"
    // is shown as "roads".
    const QString displayName = RemoveEpsgSuffix(fileName);

    aNewLayer = OpenShapefileLayer(aViewer, newPath, fileName, IsVegetationMapLayer(&aSourceLayer));
    reprojected.reset();
    reprojectedLabel.reset();
    if (!aNewLayer)
        return lrrError;
    aNewLayer->SetCaption(displayName);
    aNewLayer->SetZOrder(zOrder);
    aNewLayer->Params().SetAsBoolean(QStringLiteral("HideFromLegend"), false);

    // The old layer and its files stay until the saved project names the new layer; up to
    // then a failure puts the map back as it was and takes the new files away again.
    const QString sourcePath = aSourceLayer.Path();
    const TGIS_LayerVector* sourceLabel = TQvLayerVector(&aSourceLayer).LabelLayer();
    const QString sourceLabelPath = sourceLabel ? sourceLabel->Path() : QString();
    // The label's name comes ahead of its layer's, and the layers are taken out in this order.
    // Names are kept as text because they are still needed when the layers themselves may be gone.
    QStringList oldNames;
    if (sourceLabel)
        oldNames << sourceLabel->Name();
    oldNames << aSourceLayer.Name();
    QStringList newNames{aNewLayer->Name()};
    if (const TGIS_LayerVector* label = TQvLayerVector(aNewLayer).LabelLayer())
        newNames << label->Name();
    const QString newLayerPath = aNewLayer->Path();
    // Each flag is set after its step has succeeded, so the undo reverses just what was really
    // done.
    bool attachmentsMoved = false;
    bool linked = false;
    // Holds the removed layers with the index each had at its removal. As long as it owns them,
    // aSourceLayer stays a valid reference, which the undo relies on.
    std::vector<std::pair<int, std::unique_ptr<TGIS_Layer>>> taken;
    try {
        SwapStep(TLayerSwapStep::Attachments);
        UpdateAttachmentsForReprojectedLayer(aViewer, aSourceLayer, *aNewLayer);
        attachmentsMoved = true;
        SwapStep(TLayerSwapStep::LayerLink);
        // The layer's enterprise type goes with it.
        const QString enterpriseType = TQvLayerVector(&aSourceLayer).GetEnterpriseTypeID();
        if (!enterpriseType.isEmpty()) {
            TQvLayerVector(aNewLayer).WriteLayerLink(enterpriseType);
            linked = true;
        }
        SwapStep(TLayerSwapStep::TakeOldLayer);
        for (const QString& name : oldNames) {
            // The index is read immediately before the removal and so already reflects earlier
            // ones. A label at 2 and its layer at 3 are both recorded as 2, since the layer moves
            // down when the label goes.
            const int index = aViewer.IndexOf(aViewer.Get(name));
            taken.emplace_back(index, aViewer.Take(name));
        }
        SwapStep(TLayerSwapStep::SaveProject);
        aViewer.SaveProject();
    } catch (...) {
        // Going backwards makes each index right again: the layer returns at 2, then the label at
        // 2 pushes it to 3. The new layers are still in the viewer at this point, as they were
        // when the indices were read.
        for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
            if (it->second)
                aViewer.Add(std::move(it->second), it->first);
        }
        // The attachments go back by the same call with source and target exchanged. This needs
        // both layers alive, hence its place before the new ones are deleted.
        try {
            if (attachmentsMoved)
                UpdateAttachmentsForReprojectedLayer(aViewer, *aNewLayer, aSourceLayer);
            if (linked)
                TQvLayerVector::DeleteLayerLink(newLayerPath);
        } catch (const EMvException&) {
            // The failure that got here is the one to report.
        }
        // The viewer drops the new layers before their files are deleted, and the caller's pointer
        // is cleared because its layer no longer exists.
        for (const QString& name : newNames)
            aViewer.Delete(name);
        aNewLayer = nullptr;
        DeleteLayerFiles(newPath);
        if (!newLabelPath.isEmpty())
            DeleteLayerFiles(newLabelPath);
        throw;
    }
    // The project names the new layer: what the old one leaves can go.
    taken.clear();
    SwapStep(TLayerSwapStep::DeleteOldLayer);
    // Outside the try block on purpose of order: the project is already saved with the new layer,
    // so an exception from here on reaches the caller without the swap being undone.
    TQvLayerVector::DeleteLayerData(sourcePath, sourceLabelPath);
    aViewer.SaveData();
    return lrrSuccess;
}

void TQuorvelLayerReproject::UpdateAttachmentsForReprojectedLayer(const TGIS_Viewer& aViewer,
                                                                  const TGIS_Layer& aSourceLayer,
                                                                  const TGIS_Layer& aNewLayer)
{
    // The exception for a missing database makes the swap restore the map, since this runs inside
    // its try block.
    TMvDataBase* db = ServiceLocator().GetService<IDatabaseProvider>()->Database();
    if (!db)
        throw EMvException(QStringLiteral("No database for the map"));
    TShapeAttachmentD attachments(db);
    // The map is identified by its project's base name and the layers by file name without folder,
    // for instance from "roads.shp" to "roads_epsg2193.shp".
    attachments.UpdateAttachmentsForRenamedLayer(
        QFileInfo(aViewer.ProjectName()).completeBaseName(),
        QFileInfo(aSourceLayer.Path()).fileName(), QFileInfo(aNewLayer.Path()).fileName());
}

bool TQuorvelLayerReproject::ReprojectAllVectorLayers(TGIS_Viewer& aViewer,
                                                      const TGIS_CSCoordinateSystemPtr& aNewCS,
                                                      TReprojectErrors& aErrors,
                                                      ILayerReprojectProgress* aProgress)
{
    aErrors.clear();
    // Names are gathered first because every swap changes the viewer's layer list, which must not
    // happen while it is being walked. Label layers are left out, as they are reprojected along
    // with their layer.
    QStringList names;
    for (TGIS_Layer* layer : aViewer.Layers()) {
        if (layer->Kind() == TGIS_LayerKind::Vector && !IsLabelLayerName(layer->Name()) &&
            layer->CS()->EPSG() != aViewer.CS()->EPSG())
            names << layer->Name();
    }
    if (!names.isEmpty() && aProgress)
        aProgress->Start(QCoreApplication::translate("qvmLayerReprojectP", "Reprojecting layers"));
    bool allDone = true;
    for (int i = 0; i < names.size(); ++i) {
        // The count starts at 1 and moves on for failed layers too, so it ends at the total.
        if (aProgress)
            aProgress->Show(i + 1, int(names.size()));
        auto* layer = dynamic_cast<TGIS_LayerVector*>(aViewer.Get(names[i]));
        // Taken now: a swap that fails late may leave the layer gone from the map.
        const QString caption = layer ? layer->Caption() : names[i];
        TLayerReprojectResult result = lrrSourceLayerMissing;
        TGIS_LayerVector* swapped = nullptr;
        if (layer) {
            try {
                result = ReprojectAndSwapVectorLayer(aViewer, *layer, aNewCS, swapped);
            } catch (const EMvException&) {
                // One layer's failure becomes an entry in the error list, and the loop goes on
                // with the next.
                result = lrrError;
            }
        }
        // The layer is looked up again by name for the entry, because the pointer fetched before
        // the swap may no longer be valid.
        if (result != lrrSuccess) {
            allDone = false;
            aErrors.append(
                {QStringLiteral("%1%2").arg(caption, LayerReprojectResultMessage(result)),
                 aViewer.Get(names[i])});
        }
    }
    return allDone;
}

bool TQuorvelLayerReproject::FindLayersWithDifferentCS(const TGIS_Viewer& aViewer,
                                                       TLayerType aLayerTypes,
                                                       const TGIS_CSCoordinateSystemPtr& aCompareCS,
                                                       const TAbstractLayerProcedure& aCallback)
{
    // Without a system to compare with, the code is 0, so each layer of the wanted kind whose EPSG
    // code is not 0 counts as different.
    const int compare = aCompareCS ? aCompareCS->EPSG() : 0;
    bool found = false;
    for (TGIS_Layer* layer : aViewer.Layers()) {
        // Only ltVector and ltRaster filter. ltAll and ltUnknown let layers of every kind through.
        if ((aLayerTypes == TLayerType::ltVector && layer->Kind() != TGIS_LayerKind::Vector) ||
            (aLayerTypes == TLayerType::ltRaster && layer->Kind() != TGIS_LayerKind::Pixel))
            continue;
        if (layer->CS()->EPSG() == compare)
            continue;
        // The callback is optional, and without one the call just answers whether such a layer
        // exists. The walk doesn't stop at the first hit, so the callback sees them all. It runs
        // during the walk and must not add or remove layers.
        if (aCallback)
            aCallback(*layer);
        found = true;
    }
    return found;
}
