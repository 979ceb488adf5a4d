// The map kit over a generated farm map, against GDAL's own work on the same files in the same
// run: opening the paddock layer and reading every shape and field, against GDAL reading every
// feature; and recomputing every paddock's area and perimeter and saving the layer, against
// GDAL copying the layer to a new shapefile. For each: the best time of the rounds, its ratio
// to GDAL's, and the peak resident memory while it ran.
//
//   qv_map_bench [--paddocks=N] [--vertices=M] [--rounds=R]   (default 800, 250, 5)

#include "bench/MapBenchSupport.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisLayer.h"
#include "testing/maps/MapFixtures.h"

#include <QCoreApplication>

#include <gdal.h>
#include <ogr_api.h>

namespace {

// Where the field values read go, so that reading them is not optimised away.
volatile std::size_t FieldSink = 0;

// GDAL reading every feature: each vertex and each field's value.
double GdalRead(const QString& aPath)
{
    double sum = 0;
    GDALDatasetH ds =
        GDALOpenEx(QFile::encodeName(aPath).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    const int fields = OGR_FD_GetFieldCount(OGR_L_GetLayerDefn(layer));
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        OGRGeometryH g = OGR_F_GetGeometryRef(feature);
        for (int r = 0; r < OGR_G_GetGeometryCount(g); ++r) {
            OGRGeometryH ring = OGR_G_GetGeometryRef(g, r);
            for (int i = 0; i < OGR_G_GetPointCount(ring); ++i)
                sum += OGR_G_GetX(ring, i) + OGR_G_GetY(ring, i);
        }
        for (int f = 0; f < fields; ++f)
            FieldSink = FieldSink + std::strlen(OGR_F_GetFieldAsString(feature, f));
        OGR_F_Destroy(feature);
    }
    GDALClose(ds);
    return sum;
}

double KitRead(const QString& aPath)
{
    TGIS_LayerSHP layer;
    layer.SetPath(aPath);
    layer.Open();
    double sum = 0;
    for (TGIS_Shape* shape : layer.Shapes()) {
        for (int p = 0; p < shape->GetNumParts(); ++p) {
            for (const TGIS_Point& point : shape->GetPart(p))
                sum += point.X + point.Y;
        }
        for (const TGIS_FieldInfo& field : layer.Fields())
            FieldSink = FieldSink + std::size_t(shape->GetField(field.Name).toString().size());
    }
    return sum;
}

void KitMeasureAndSave(const QString& aPath)
{
    TGIS_LayerSHP layer;
    layer.SetPath(aPath);
    layer.Open();
    if (layer.FindField(QStringLiteral("QV_PERIM")) < 0)
        layer.AddField(QStringLiteral("QV_PERIM"), TGIS_FieldType::Float, 20, 1);
    for (TGIS_Shape* shape : layer.Shapes()) {
        shape->SetField(QStringLiteral("QV_AREA"), shape->Area() / 10000);
        shape->SetField(QStringLiteral("QV_PERIM"), shape->Length());
    }
    layer.SaveData();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    GisEnsureGdal();
    const TMapBenchRun run = GenerateBenchFarmMap(app.arguments(), dir);
    const QvMaps::TFarmMap& map = run.Map;

    TBenchMeasure gdalRead = NoMeasureYet;
    TBenchMeasure kitRead = NoMeasureYet;
    TBenchMeasure gdalCopy = NoMeasureYet;
    TBenchMeasure kitSave = NoMeasureYet;
    double checkGdal = 0;
    double checkKit = 0;
    const QString copy = dir.filePath(QStringLiteral("copy.shp"));
    for (int r = 0; r < run.Rounds; ++r) {
        KeepBest(gdalRead, BenchMeasure([&] { checkGdal = GdalRead(map.PaddocksPath); }));
        KeepBest(kitRead, BenchMeasure([&] { checkKit = KitRead(map.PaddocksPath); }));
        KeepBest(gdalCopy, BenchMeasure([&] { GdalTranslateShapefile(map.PaddocksPath, copy); }));
        KeepBest(kitSave, BenchMeasure([&] { KitMeasureAndSave(map.PaddocksPath); }));
    }
    const bool readOk = PrintAgainstGdal(QStringLiteral("open and read every shape and field"),
                                         kitRead, gdalRead, 2);
    const bool saveOk = PrintAgainstGdal(QStringLiteral("measure and save"), kitSave, gdalCopy, 3);
    out << QStringLiteral("vertex sums agree: %1\n")
               .arg(qAbs(checkGdal - checkKit) < 1 ? "yes" : "no");
    out << QStringLiteral("peak RSS of the run %1 MB\n").arg(PeakRssMb(), 0, 'f', 1);
    return readOk && saveOk ? 0 : 1;
}
