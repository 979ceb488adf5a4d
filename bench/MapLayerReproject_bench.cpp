// The farm map's paddock layer and its label layer written again from GDA94 (EPSG 28355) into
// GDA2020 (EPSG 7855) by the layer reprojection, against GDAL's own reprojection of the same two
// shapefiles (GDALVectorTranslate with -t_srs) in the same run.

#include "bench/MapBenchSupport.h"
#include "bench/MapLayersBench.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/projects/qvmLayerReprojectP.h"
#include "platform/gis/GisViewer.h"
#include "testing/maps/MapFixtures.h"

// Times the kit's reprojection of the paddock and label layers against GDAL's, and returns true
// only when no reprojection failed and the comparison passed. The viewer opens the farm project
// once, before the rounds, and hands the same source layer to each of them. Each side writes to
// its own output path, and the best measures of the rounds are compared at the end. The caller
// must set run.Out, since it is dereferenced at once.
bool RunReprojectLayersBench(const TMapLayersBenchRun& run)
{
    QTextStream& out = *run.Out;
    TGIS_Viewer viewer;
    viewer.Open(run.Map.ProjectPath);
    auto* layer = dynamic_cast<TGIS_LayerVector*>(viewer.Get(QStringLiteral("paddocks")));
    TGIS_LayerVector* label = layer ? TQvLayerVector(layer).CreateLabelLayer() : nullptr;
    if (!label) {
        out << "the paddock layer or its label layer is missing\n";
        return false;
    }
    // GDAL reads the label layer from its path on disk, so the viewer's layers are saved before
    // the first round.
    viewer.SaveData();
    const TGIS_CSCoordinateSystemPtr target = TGIS_CSFactory::ByEPSG(7855);
    const QString kitPath =
        QFileInfo(run.Map.PaddocksPath).absolutePath() + "/paddocks_epsg7855.shp";
    const QString gdalPath = run.Folder + QStringLiteral("/gdal-reprojected.shp");
    const QList<QByteArray> toGda2020{"-t_srs", "EPSG:7855"};

    TBenchMeasure kit = NoMeasureYet;
    TBenchMeasure gdal = NoMeasureYet;
    bool reprojected = true;
    for (int r = 0; r < run.Rounds; ++r) {
        KeepBest(gdal, BenchMeasure([&] {
                     GdalTranslateShapefile(run.Map.PaddocksPath, gdalPath, toGda2020);
                     GdalTranslateShapefile(label->Path(), LabelLayerFileName(gdalPath), toGda2020);
                 }));
        KeepBest(kit, BenchMeasure([&] {
                     // Both new layers are released inside the measured call, so freeing them
                     // counts in the kit's time.
                     std::unique_ptr<TGIS_LayerVector> newLayer;
                     std::unique_ptr<TGIS_LayerVector> newLabel;
                     // After one failure the later rounds skip the reprojection, so their kit
                     // times mean nothing; the flag stays false and so does the result.
                     reprojected =
                         reprojected && TQuorvelLayerReproject::ReprojectQuorvelVectorLayer(
                                            viewer, layer->Name(), kitPath, target, newLayer,
                                            newLabel) == lrrSuccess;
                 }));
    }
    const bool fastEnough = PrintAgainstGdal(
        QStringLiteral("reproject layer and label layer 28355 to 7855"), kit, gdal, 2);
    out << QStringLiteral("reprojected: %1\n").arg(reprojected ? "yes" : "no");
    return reprojected && fastEnough;
}
