// The farm map's paddock layer and its label layer written again from GDA94 (EPSG 28355) into
// GDA2020 (EPSG 7855) by the layer reprojection, against GDAL's own reprojection of the same two
// shapefiles (GDALVectorTranslate with -t_srs) in the same run: the best time of the rounds, its
// ratio to GDAL's, and the peak resident memory while it ran.
//
//   qv_map_layers_bench [--paddocks=N] [--vertices=M] [--rounds=R]   (default 800, 250, 5)

#include "bench/MapBenchSupport.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/projects/qvmLayerReprojectP.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisViewer.h"
#include "testing/maps/MapFixtures.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    GisEnsureGdal();
    const TMapBenchRun run = GenerateBenchFarmMap(app.arguments(), dir);

    TGIS_Viewer viewer;
    viewer.Open(run.Map.ProjectPath);
    auto* layer = dynamic_cast<TGIS_LayerVector*>(viewer.Get(QStringLiteral("paddocks")));
    TGIS_LayerVector* label = layer ? TQvLayerVector(layer).CreateLabelLayer() : nullptr;
    if (!label) {
        out << "the paddock layer or its label layer is missing\n";
        return 1;
    }
    viewer.SaveData();
    const TGIS_CSCoordinateSystemPtr target = TGIS_CSFactory::ByEPSG(7855);
    const QString kitPath =
        QFileInfo(run.Map.PaddocksPath).absolutePath() + "/paddocks_epsg7855.shp";
    const QString gdalPath = dir.filePath(QStringLiteral("gdal.shp"));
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
                     std::unique_ptr<TGIS_LayerVector> newLayer;
                     std::unique_ptr<TGIS_LayerVector> newLabel;
                     reprojected =
                         reprojected && TQuorvelLayerReproject::ReprojectQuorvelVectorLayer(
                                            viewer, layer->Name(), kitPath, target, newLayer,
                                            newLabel) == lrrSuccess;
                 }));
    }
    const bool fastEnough = PrintAgainstGdal(
        QStringLiteral("reproject layer and label layer 28355 to 7855"), kit, gdal, 2);
    out << QStringLiteral("reprojected: %1\n").arg(reprojected ? "yes" : "no");
    out << QStringLiteral("peak RSS of the run %1 MB\n").arg(PeakRssMb(), 0, 'f', 1);
    return reprojected && fastEnough ? 0 : 1;
}
