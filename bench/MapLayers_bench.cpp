// The map kit over a generated farm map, against GDAL's own work on the same files in the same
// run: opening the paddock layer and reading every shape and field, against GDAL reading every
// feature; and recomputing every paddock's area and perimeter and saving the layer, against
// GDAL copying the layer to a new shapefile. For each: the best time of the rounds, its ratio
// to GDAL's, and the peak resident memory while it ran.
//
//   qv_map_bench [--paddocks=N] [--vertices=M] [--rounds=R]   (default 800, 250, 5)

#include "bench/BenchSupport.h"
#include "bench/MapBenchSupport.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisLayer.h"
#include "testing/maps/MapFixtures.h"

#include <QCoreApplication>

#include <gdal.h>
#include <gdal_utils.h>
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
    const QStringList args = app.arguments();
    const int rounds =
        std::max(1, BenchOption(args, QStringLiteral("--rounds"), QStringLiteral("5")).toInt());
    QTemporaryDir dir;
    QTextStream out(stdout);
    GisEnsureGdal();
    const QvMaps::TFarmMap map = BenchFarmMap(args, dir.path(), out);

    TBenchMeasure gdalRead{LLONG_MAX, 0};
    TBenchMeasure kitRead{LLONG_MAX, 0};
    TBenchMeasure gdalCopy{LLONG_MAX, 0};
    TBenchMeasure kitSave{LLONG_MAX, 0};
    auto best = [](TBenchMeasure& aBest, const TBenchMeasure& aNow) {
        aBest.Ms = std::min(aBest.Ms, aNow.Ms);
        aBest.PeakMb = std::max(aBest.PeakMb, aNow.PeakMb);
    };
    double checkGdal = 0;
    double checkKit = 0;
    const QString copy = dir.filePath(QStringLiteral("copy.shp"));
    for (int r = 0; r < rounds; ++r) {
        best(gdalRead, BenchMeasure([&] { checkGdal = GdalRead(map.PaddocksPath); }));
        best(kitRead, BenchMeasure([&] { checkKit = KitRead(map.PaddocksPath); }));
        best(gdalCopy, BenchMeasure([&] { GdalCopy(map.PaddocksPath, copy); }));
        best(kitSave, BenchMeasure([&] { KitMeasureAndSave(map.PaddocksPath); }));
    }
    auto line = [&](const QString& aName, const TBenchMeasure& aKit, const TBenchMeasure& aGdal,
                    double aLimit) {
        const double ratio = double(aKit.Ms) / double(aGdal.Ms);
        out << QStringLiteral("%1: kit %2 ms (peak %3 MB), GDAL %4 ms (peak %5 MB), ratio %6 (at "
                              "most %7) %8\n")
                   .arg(aName)
                   .arg(aKit.Ms)
                   .arg(aKit.PeakMb, 0, 'f', 1)
                   .arg(aGdal.Ms)
                   .arg(aGdal.PeakMb, 0, 'f', 1)
                   .arg(ratio, 0, 'f', 2)
                   .arg(aLimit)
                   .arg(ratio <= aLimit ? QStringLiteral("ok") : QStringLiteral("OVER"));
        return ratio <= aLimit;
    };
    const bool readOk =
        line(QStringLiteral("open and read every shape and field"), kitRead, gdalRead, 2);
    const bool saveOk = line(QStringLiteral("measure and save"), kitSave, gdalCopy, 3);
    out << QStringLiteral("vertex sums agree: %1\n")
               .arg(qAbs(checkGdal - checkKit) < 1 ? "yes" : "no");
    out << QStringLiteral("peak RSS of the run %1 MB\n").arg(PeakRssMb(), 0, 'f', 1);
    return readOk && saveOk ? 0 : 1;
}
