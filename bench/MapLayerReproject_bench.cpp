// The farm map's paddock layer and its label layer written again from GDA94 (EPSG 28355) into
// GDA2020 (EPSG 7855) by the layer reprojection, against GDAL's own reprojection of the same two
// shapefiles (GDALVectorTranslate with -t_srs) in the same run: the best time of the rounds, its
// ratio to GDAL's, and the peak resident memory while it ran.
//
//   qv_map_layers_bench [--paddocks=N] [--vertices=M] [--rounds=R]   (default 800, 250, 5)

#include "bench/BenchSupport.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/projects/qvmLayerReprojectP.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisViewer.h"
#include "testing/maps/MapFixtures.h"

#include <QCoreApplication>

#include <gdal.h>
#include <gdal_utils.h>

namespace {

void GdalReproject(const QString& aSource, const QString& aTarget)
{
    GDALDatasetH source = GDALOpenEx(QFile::encodeName(aSource).constData(), GDAL_OF_VECTOR,
                                     nullptr, nullptr, nullptr);
    QByteArray format("ESRI Shapefile");
    QByteArray srs("EPSG:7855");
    char* argv[] = {const_cast<char*>("-f"), format.data(), // NOLINT
                    const_cast<char*>("-t_srs"), srs.data(), nullptr};
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(argv, nullptr);
    DeleteShapefileFiles(aTarget);
    GDALDatasetH target = GDALVectorTranslate(QFile::encodeName(aTarget).constData(), nullptr, 1,
                                              &source, options, nullptr);
    GDALVectorTranslateOptionsFree(options);
    GDALClose(target);
    GDALClose(source);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int paddocks =
        BenchOption(args, QStringLiteral("--paddocks"), QStringLiteral("800")).toInt();
    const int vertices =
        BenchOption(args, QStringLiteral("--vertices"), QStringLiteral("250")).toInt();
    const int rounds =
        std::max(1, BenchOption(args, QStringLiteral("--rounds"), QStringLiteral("5")).toInt());
    QTemporaryDir dir;
    QTextStream out(stdout);
    GisEnsureGdal();
    const QvMaps::TFarmMap map = QvMaps::GenerateFarmMap(dir.path(), paddocks, vertices);
    out << QStringLiteral("farm map: %1 paddocks, %2 vertices, %3 KB of shapes\n")
               .arg(map.Paddocks)
               .arg(map.Vertices)
               .arg(QFileInfo(map.PaddocksPath).size() / 1024);

    TGIS_Viewer viewer;
    viewer.Open(map.ProjectPath);
    auto* layer = dynamic_cast<TGIS_LayerVector*>(viewer.Get(QStringLiteral("paddocks")));
    TGIS_LayerVector* label = layer ? TQvLayerVector(layer).CreateLabelLayer() : nullptr;
    if (!label) {
        out << "the paddock layer or its label layer is missing\n";
        return 1;
    }
    viewer.SaveData();
    const TGIS_CSCoordinateSystemPtr target = TGIS_CSFactory::ByEPSG(7855);
    const QString kitPath = QFileInfo(map.PaddocksPath).absolutePath() + "/paddocks_epsg7855.shp";
    const QString gdalPath = dir.filePath(QStringLiteral("gdal.shp"));

    TBenchMeasure kit{LLONG_MAX, 0};
    TBenchMeasure gdal{LLONG_MAX, 0};
    auto best = [](TBenchMeasure& aBest, const TBenchMeasure& aNow) {
        aBest.Ms = std::min(aBest.Ms, aNow.Ms);
        aBest.PeakMb = std::max(aBest.PeakMb, aNow.PeakMb);
    };
    bool reprojected = true;
    for (int r = 0; r < rounds; ++r) {
        best(gdal, BenchMeasure([&] {
                 GdalReproject(map.PaddocksPath, gdalPath);
                 GdalReproject(label->Path(), LabelLayerFileName(gdalPath));
             }));
        best(kit, BenchMeasure([&] {
                 std::unique_ptr<TGIS_LayerVector> newLayer;
                 std::unique_ptr<TGIS_LayerVector> newLabel;
                 reprojected = reprojected && TQuorvelLayerReproject::ReprojectQuorvelVectorLayer(
                                                  viewer, layer->Name(), kitPath, target, newLayer,
                                                  newLabel) == lrrSuccess;
             }));
    }
    const double ratio = double(kit.Ms) / double(std::max<qint64>(gdal.Ms, 1));
    constexpr double limit = 2;
    out << QStringLiteral("reproject layer and label layer 28355 to 7855: kit %1 ms (peak %2 MB), "
                          "GDAL %3 ms (peak %4 MB), ratio %5 (at most %6) %7\n")
               .arg(kit.Ms)
               .arg(kit.PeakMb, 0, 'f', 1)
               .arg(gdal.Ms)
               .arg(gdal.PeakMb, 0, 'f', 1)
               .arg(ratio, 0, 'f', 2)
               .arg(limit)
               .arg(ratio <= limit ? QStringLiteral("ok") : QStringLiteral("OVER"));
    out << QStringLiteral("reprojected: %1\n").arg(reprojected ? "yes" : "no");
    out << QStringLiteral("peak RSS of the run %1 MB\n").arg(PeakRssMb(), 0, 'f', 1);
    return reprojected && ratio <= limit ? 0 : 1;
}
