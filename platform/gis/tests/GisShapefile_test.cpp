/*
 * Checks the shapefile, raster and viewer classes against GDAL, which serves as an independent
 * reader and writer of the same files. Most tests write a small data set into a temporary folder,
 * open it through the kit, edit or measure it, save it, then compare the result with GDAL's
 * reading, with values worked by hand or with the folder's contents. Two text dumps with one line
 * format, one made by GDAL and one by the kit, let whole layers be compared as string lists. Later
 * tests have GDAL's command-line tools make sets from CSV text or reproject them, so that the
 * input does not come from the kit. Layers that are saved and read again are often held in an
 * inner block, so they are destroyed before the rereading.
 */
#include "platform/gis/GisInput.h"
#include "platform/gis/GisViewer.h"
#include "platform/os/AnsiCodePage.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gdal.h>
#include <ogr_api.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace QvMaps;

// The path has to be set before Open, which takes no argument of its own. The caller owns the
// layer, and the shapes reached through it are plain pointers that must not outlive it.
std::unique_ptr<TGIS_LayerSHP> OpenShp(const QString& path)
{
    auto layer = std::make_unique<TGIS_LayerSHP>();
    layer->SetPath(path);
    layer->Open();
    return layer;
}

// What GDAL itself reads of a shapefile, in the kit's terms.
QStringList GdalRead(const QString& path)
{
    QStringList lines;
    GDALDatasetH ds =
        GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    // A shapefile opens as a dataset with one layer, hence index 0. The layer and its definition
    // belong to the dataset, so GDALClose releases them and they are not freed here.
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
        OGRFieldDefnH f = OGR_FD_GetFieldDefn(defn, i);
        lines << QStringLiteral("field %1 %2 %3")
                     .arg(QString::fromUtf8(OGR_Fld_GetNameRef(f)))
                     .arg(OGR_Fld_GetWidth(f))
                     .arg(OGR_Fld_GetPrecision(f));
    }
    // TRUE makes GDAL count the features by reading them if the driver has no quick count, so the
    // number is never the -1 that stands for unknown.
    lines << QStringLiteral("count %1").arg(OGR_L_GetFeatureCount(layer, TRUE));
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        // GDAL numbers shapefile features from 0 and the kit numbers its shapes from 1, so feature
        // 0 is written as uid 1.
        QString line = QStringLiteral("uid %1:").arg(OGR_F_GetFID(feature) + 1);
        // Goes down through multi-geometries and polygons to the pieces that hold points. A
        // multipolygon of two outlines, one with a hole, gives three pieces, the same flat list of
        // parts that the kit's shapes have. It is a std::function because a plain lambda cannot
        // call itself by name.
        std::function<void(OGRGeometryH)> walk = [&](OGRGeometryH g) {
            if (OGR_G_GetGeometryCount(g) > 0) {
                for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
                    walk(OGR_G_GetGeometryRef(g, i));
                return;
            }
            line += u'|';
            // Seventeen significant digits are enough to tell any two doubles apart, so equal text
            // means equal coordinates and the comparison has no tolerance.
            for (int i = 0; i < OGR_G_GetPointCount(g); ++i)
                line += QStringLiteral(" %1,%2")
                            .arg(OGR_G_GetX(g, i), 0, 'g', 17)
                            .arg(OGR_G_GetY(g, i), 0, 'g', 17);
        };
        walk(OGR_F_GetGeometryRef(feature));
        for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
            line += u' ' + QString::fromUtf8(OGR_F_GetFieldAsString(feature, i));
        lines << line;
        // GetNextFeature hands over ownership, so the feature is destroyed here, while the dataset
        // it came from is still open.
        OGR_F_Destroy(feature);
    }
    GDALClose(ds);
    return lines;
}

// Must produce exactly the line format of GdalRead, separators included, since the two lists are
// compared as text.
QStringList KitRead(const TGIS_LayerSHP& layer)
{
    QStringList lines;
    for (const TGIS_FieldInfo& f : layer.Fields())
        lines << QStringLiteral("field %1 %2 %3").arg(f.Name).arg(f.Width).arg(f.Decimal);
    lines << QStringLiteral("count %1").arg(layer.Shapes().size());
    for (TGIS_Shape* shape : layer.Shapes()) {
        QString line = QStringLiteral("uid %1:").arg(shape->Uid());
        for (int p = 0; p < shape->GetNumParts(); ++p) {
            line += u'|';
            for (const TGIS_Point& pt : shape->GetPart(p))
                line += QStringLiteral(" %1,%2").arg(pt.X, 0, 'g', 17).arg(pt.Y, 0, 'g', 17);
        }
        // Values with decimals are written to the field's own number of places, as GDAL writes
        // them: 0.5 in a field with two decimals becomes "0.50". Without this the same value would
        // differ as text. Whole numbers and texts need no such padding.
        for (const TGIS_FieldInfo& f : layer.Fields()) {
            const QVariant v = shape->GetField(f.Name);
            line += u' ';
            if (f.FieldType == TGIS_FieldType::Float ||
                (f.FieldType == TGIS_FieldType::Number && f.Decimal > 0))
                line += QString::number(v.toDouble(), 'f', f.Decimal);
            else
                line += v.toString();
        }
        lines << line;
    }
    return lines;
}

} // namespace

TEST(GisShapefile, TheKitReadsWhatGdalReads)
{
    const TFarmMap map = GenerateFarmMap(QvTest::TempPath("farm"), 30, 25);
    for (const QString& path : {map.PaddocksPath, map.TracksPath, map.PointsPath}) {
        const auto layer = OpenShp(path);
        EXPECT_EQ(KitRead(*layer), GdalRead(path)) << path.toStdString();
        EXPECT_EQ(layer->CS()->EPSG(), 28355);
    }
    // Uids run from 1 to 30 here, so 30 is the last paddock, and asking for 31 gives null instead
    // of throwing. The 26 points include the closing one, which repeats the first.
    const auto paddocks = OpenShp(map.PaddocksPath);
    EXPECT_EQ(paddocks->DefaultShapeType(), TGIS_ShapeType::Polygon);
    EXPECT_EQ(paddocks->GetShape(1)->GetNumPoints(), 26);
    EXPECT_EQ(paddocks->GetShape(30)->GetField("NAME").toString(), "Paddock 30");
    EXPECT_EQ(paddocks->GetShape(31), nullptr);
}

TEST(GisShapefile, MeasuresInTheLayersSystem)
{
    // Three layers cover the cases: a square in a metre grid, a square in degrees, and a line with
    // a bend.
    const QString folder = QvTest::TempPath("m");
    WriteShapefile(folder + "/sq.shp", TFixtureGeometry::Polygon, {},
                   {Square(500000, 6000000, 100)}, 28355);
    WriteShapefile(folder + "/geo.shp", TFixtureGeometry::Polygon, {}, {Square(0, 0, 0.001)}, 4326);
    WriteShapefile(folder + "/line.shp", TFixtureGeometry::Line, {},
                   {{{{{0, 0}, {30, 40}, {30, 100}}}, {}}}, 28355);
    const auto square = OpenShp(folder + "/sq.shp");
    TGIS_Shape* s = square->GetShape(1);
    EXPECT_DOUBLE_EQ(s->Area(), 10000);
    EXPECT_DOUBLE_EQ(s->Length(), 400);
    EXPECT_EQ(s->Centroid(), (TGIS_Point{500050, 6000050}));
    const auto geo = OpenShp(folder + "/geo.shp");
    // On the equator a degree is about 111319.49 m of longitude and 110574.39 m of latitude. A
    // square of 0.001 degrees is therefore about 111.319 m by 110.574 m, which gives some 12309
    // square metres and a perimeter near 443.79 m. Planar measures would give 0.000001 and 0.004.
    EXPECT_NEAR(geo->GetShape(1)->Area(), 111319.49 * 110574.39 * 1e-6, 2);
    EXPECT_NEAR(geo->GetShape(1)->Length(), 2 * (111.319 + 110.574), 0.01);
    const auto line = OpenShp(folder + "/line.shp");
    TGIS_Shape* l = line->GetShape(1);
    // The first leg is a 3-4-5 triangle of length 50 and the second is 60 long, 110 together.
    EXPECT_DOUBLE_EQ(l->Length(), 110);
    EXPECT_EQ(l->GetPointOnLine(0), (TGIS_Point{0, 0}));
    // Distance 25 is half of the first leg, so (15, 20). Distance 80 is 30 past the bend at 50, so
    // (30, 70). A distance beyond the end, such as 500, stops at the last point.
    EXPECT_EQ(l->GetPointOnLine(25), (TGIS_Point{15, 20}));
    EXPECT_EQ(l->GetPointOnLine(80), (TGIS_Point{30, 70}));
    EXPECT_EQ(l->GetPointOnLine(500), (TGIS_Point{30, 100}));
}

// GDAL's own answer for an outline: whether GEOS finds it valid, and the area of its valid form.
std::pair<bool, double> GdalValidArea(const QList<TGIS_Point>& ring)
{
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    OGRGeometryH line = OGR_G_CreateGeometry(wkbLinearRing);
    for (const TGIS_Point& p : ring)
        OGR_G_AddPoint_2D(line, p.X, p.Y);
    OGR_G_CloseRings(line);
    // Adding directly passes the ring to the polygon, which frees it later; destroying the ring
    // separately would free it twice.
    OGR_G_AddGeometryDirectly(polygon, line);
    const bool valid = OGR_G_IsValid(polygon) != 0;
    // A valid polygon is cloned so that both branches give a separate geometry, and the two
    // destroy calls below are right in either case.
    OGRGeometryH repaired = valid ? OGR_G_Clone(polygon) : OGR_G_MakeValid(polygon);
    const double area = OGR_G_Area(repaired);
    OGR_G_DestroyGeometry(repaired);
    OGR_G_DestroyGeometry(polygon);
    return {valid, area};
}

// Points at even angles around a centre, clockwise for turns above nought; the radius grows by
// the growth from point to point.
QList<TGIS_Point> AroundACentre(int aPoints, int aTurns, double aRadius, double aGrowth = 0)
{
    QList<TGIS_Point> ring;
    for (int i = 0; i < aPoints; ++i) {
        // The minus sign makes positive turns run clockwise with y pointing up. With 5 points and
        // 2 turns the step is -144 degrees, so the outline visits every second corner and crosses
        // itself as a star.
        const double angle = -2 * M_PI * aTurns * i / aPoints;
        // Growth keeps later laps off earlier ones. With 24 points in 2 turns, point 12 has the
        // same angle as point 0 but, at a growth of 2, lies at radius 124 instead of 100.
        const double r = aRadius + aGrowth * i;
        ring.append({500000 + r * std::cos(angle), 6000000 + r * std::sin(angle)});
    }
    // The ring is closed by repeating its first point. With growth this last side also jumps back
    // inwards, from 119.5 to 100 for 40 points growing by 0.5.
    ring.append(ring.front());
    return ring;
}

TEST(GisShapefile, AnOutlineIsMeasuredOnItsValidFormExactlyWhenGeosFindsItInvalid)
{
    // Repaired is what the kit must report and also the opposite of GEOS's verdict, so one value
    // checks both.
    struct TCase
    {
        const char* Name;
        QList<TGIS_Point> Ring;
        bool Repaired;
        double Area; // worked by hand; 0 for GDAL's area of the valid form
    };
    // The U is 300 by 300 less a notch of 100 by 200, 90000 - 20000 = 70000. The two triangles
    // each have a base of 100 and a height of 50, 2500 + 2500 = 5000; their signed areas cancel,
    // so the plain shoelace sum of that outline is 0 and only the valid form gives the true
    // figure.
    const QList<TCase> cases = {
        {"a square with points along its sides",
         {{500000, 6000000},
          {500000, 6000050},
          {500000, 6000100},
          {500050, 6000100},
          {500100, 6000100},
          {500100, 6000000},
          {500000, 6000000}},
         false,
         10000},
        {"a U whose middle lies outside it",
         {{500000, 6000000},
          {500000, 6000300},
          {500100, 6000300},
          {500100, 6000100},
          {500200, 6000100},
          {500200, 6000300},
          {500300, 6000300},
          {500300, 6000000},
          {500000, 6000000}},
         false,
         70000},
        {"a jagged outline around its middle", AroundACentre(40, 1, 100, 0.5), false, 0},
        {"the same drawn anticlockwise", AroundACentre(40, -1, 100, 0.5), false, 0},
        {"a five-pointed star drawn in one stroke", AroundACentre(5, 2, 100), true, 0},
        {"the star drawn anticlockwise", AroundACentre(5, -2, 100), true, 0},
        {"an outline that goes twice around its middle", AroundACentre(24, 2, 100, 2), true, 0},
        {"two triangles meeting at their tips",
         {{500000, 6000000},
          {500100, 6000100},
          {500100, 6000000},
          {500000, 6000100},
          {500000, 6000000}},
         true,
         5000},
    };
    const QString folder = QvTest::TempPath("valid");
    QList<TFixtureShape> shapes;
    // Every outline becomes a shape of its own, in the order of the cases, so case i is read back
    // as uid i + 1.
    for (const TCase& c : cases)
        shapes.append({{c.Ring}, {}});
    WriteShapefile(folder + "/outlines.shp", TFixtureGeometry::Polygon, {}, shapes, 28355);
    const auto layer = OpenShp(folder + "/outlines.shp");
    for (int i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        const auto [valid, gdalArea] = GdalValidArea(c.Ring);
        // Confirms with GEOS that the case is of the kind it claims to be before the kit is judged
        // by it.
        ASSERT_EQ(valid, !c.Repaired) << c.Name;
        // Starts as the opposite of the expected answer, so the check below passes only if Area
        // writes the flag both when it repairs and when it does not.
        bool repaired = !c.Repaired;
        const double area = layer->GetShape(i + 1)->Area(&repaired);
        EXPECT_EQ(repaired, c.Repaired) << c.Name;
        EXPECT_NEAR(area, c.Area > 0 ? c.Area : gdalArea, 1e-6) << c.Name;
        // Where a hand-worked area exists GDAL must agree with it too, which guards the reference
        // itself.
        if (c.Area > 0) {
            EXPECT_NEAR(gdalArea, c.Area, 1e-6) << c.Name;
        }
    }
}

TEST(GisShapefile, FieldChangesSurviveASave)
{
    const QString folder = QvTest::TempPath("edit");
    const QString path = folder + "/p.shp";
    WriteShapefile(path, TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 20, 0},
                    {"SYMBOL", TFixtureFieldType::String, 10, 0},
                    {"RVM_CAT", TFixtureFieldType::Integer, 5, 0}},
                   {Square(0, 0, 10, {"a", "s1", 1}), Square(20, 0, 10, {"b", "s2", 2}),
                    Square(40, 0, 10, {"c", "s3", 3})},
                   28355);
    // The two extra files share the set's stem but are to fare differently: the document is no
    // part of the set and must survive the save, while the spatial index describes the old shapes
    // and must go.
    QvTest::WriteFile(folder + "/p.docx", "the farmer's notes");
    QvTest::WriteFile(folder + "/p.qix", "stale index");
    {
        auto layer = OpenShp(path);
        layer->AddField("QV_AREA", TGIS_FieldType::Float, 20, 2);
        layer->AddField("SIDEKICK", TGIS_FieldType::Boolean, 0, 0);
        layer->RenameField("RVM_CAT", "RVM_CATX");
        // The fields after a deleted one keep their values.
        layer->DeleteField("symbol");
        // The name was already removed by the call with "symbol", which shows that field names are
        // matched whatever their letter case, and deleting a missing field throws.
        EXPECT_THROW(layer->DeleteField("SYMBOL"), EGIS_Exception);
        EXPECT_EQ(layer->GetShape(3)->GetField("RVM_CATX").toInt(), 3);
        for (TGIS_Shape* shape : layer->Shapes()) {
            // Each square is 100 square metres, and divided by 10000 that is 0.01 hectares, just
            // enough to show in a field with two decimals.
            shape->SetField("QV_AREA", shape->Area() / 10000);
            shape->SetField("SIDEKICK", shape->Uid() == 3);
        }
        // Deleted after the loop, so the remaining shapes keep the uids 1 and 3 that the values
        // were set by. Only on rereading does the old shape 3 become the second one.
        layer->GetShape(2)->Delete();
        // The read-only mark guards SetField from here on. An unknown field name is refused with
        // the same exception type instead of being ignored.
        layer->FieldInfo(layer->FindField("NAME")).ReadOnly = true;
        EXPECT_THROW(layer->GetShape(1)->SetField("NAME", "x"), EGIS_Exception);
        EXPECT_THROW(layer->GetShape(1)->SetField("NOPE", 1), EGIS_Exception);
        ASSERT_TRUE(layer->MustSave());
        layer->SaveData();
        EXPECT_FALSE(layer->MustSave());
    }
    const auto reread = OpenShp(path);
    ASSERT_EQ(reread->Shapes().size(), 2);
    EXPECT_EQ(reread->FindField("RVM_CAT"), -1);
    EXPECT_EQ(reread->FindField("SYMBOL"), -1);
    // Three fields at first, two added and one deleted leave four; the renaming does not change
    // the number.
    EXPECT_EQ(reread->Fields().size(), 4);
    EXPECT_EQ(reread->Fields()[reread->FindField("QV_AREA")].Decimal, 2);
    EXPECT_EQ(reread->Fields()[reread->FindField("SIDEKICK")].FieldType, TGIS_FieldType::Boolean);
    // Name, renamed number and boolean are all read from the second shape, so a row that slipped
    // out of step with its outline after the deletion would show.
    EXPECT_EQ(reread->Shapes()[1]->GetField("NAME").toString(), "c");
    EXPECT_EQ(reread->Shapes()[1]->GetField("RVM_CATX").toInt(), 3);
    EXPECT_DOUBLE_EQ(reread->Shapes()[0]->GetField("QV_AREA").toDouble(), 0.01);
    EXPECT_EQ(reread->Shapes()[0]->GetField("SIDEKICK"), QVariant(false));
    EXPECT_EQ(reread->Shapes()[1]->GetField("SIDEKICK"), QVariant(true));
    EXPECT_EQ(reread->CS()->EPSG(), 28355);
    EXPECT_EQ(QvTest::ReadFile(folder + "/p.docx"), "the farmer's notes");
    EXPECT_FALSE(QFile::exists(folder + "/p.qix"));
    // A finished save must leave neither its temporary files nor the set-aside old ones behind.
    EXPECT_EQ(QDir(folder).entryList({"*.qvsave*", "*.qvold"}, QDir::Files), QStringList());
}

TEST(GisShapefile, TextsKeepTheirCodePage)
{
    const QString folder = QvTest::TempPath("cp");
    // No ".cpg" and no language id: the texts are in the ANSI code page.
    WriteShapefile(folder + "/ansi.shp", TFixtureGeometry::Point,
                   {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {{{{{1, 1}}}, {QString::fromUtf8("Café")}}}, 0, QString());
    // The letter Ō has no place in Western code pages such as Windows-1252, so it survives only if
    // the declared UTF-8 is obeyed.
    WriteShapefile(folder + "/utf.shp", TFixtureGeometry::Point,
                   {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {{{{{1, 1}}}, {QString::fromUtf8("Ōtaki")}}}, 0, "UTF-8");
    EXPECT_FALSE(QFile::exists(folder + "/ansi.cpg"));
    auto ansi = OpenShp(folder + "/ansi.shp");
    EXPECT_EQ(ansi->CodePage(), QvOs::AnsiCodePage());
    EXPECT_EQ(ansi->GetShape(1)->GetField("NAME").toString(), QString::fromUtf8("Café"));
    auto utf = OpenShp(folder + "/utf.shp");
    EXPECT_EQ(utf->GetShape(1)->GetField("NAME").toString(), QString::fromUtf8("Ōtaki"));
    ansi->GetShape(1)->SetField("NAME", QString::fromUtf8("Crème"));
    ansi->SaveData();
    // Nothing was edited in this layer; marking it changed makes the save write the text again, so
    // the encoding is tested on writing as well as on reading.
    utf->MarkChanged();
    utf->SaveData();
    // Saving must not add a code page file to a set that had none, or other readers would start to
    // decode its texts differently.
    EXPECT_FALSE(QFile::exists(folder + "/ansi.cpg"));
    // Looks at the raw bytes: è is the single byte E8 in Windows-1252 but two bytes in UTF-8. The
    // hex escape ends before the m, which is no hex digit.
    EXPECT_TRUE(QvTest::ReadFile(folder + "/ansi.dbf").contains("Cr\xE8me"));
    EXPECT_TRUE(
        QvTest::ReadFile(folder + "/utf.dbf").contains(QString::fromUtf8("Ōtaki").toUtf8()));
    EXPECT_EQ(OpenShp(folder + "/ansi.shp")->GetShape(1)->GetField("NAME").toString(),
              QString::fromUtf8("Crème"));
}

TEST(GisShapefile, ASaveFailingHalfWayLeavesTheOldFilesWhole)
{
    const QString folder = QvTest::TempPath("half");
    const QString path = folder + "/p.shp";
    WriteShapefile(path, TFixtureGeometry::Polygon, {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {Square(0, 0, 10, {"a"})}, 28355);
    auto layer = OpenShp(path);
    layer->GetShape(1)->SetField("NAME", "changed");
    // The attribute table cannot be written: the main file and its index already are.
    QDir().mkpath(folder + "/p.qvsave.dbf");
    // Taken after the blocking folder is made, so the folder is part of both snapshots and any
    // other difference comes from the save.
    const auto before = FolderContents(folder);
    EXPECT_THROW(layer->SaveData(), EGIS_Exception);
    EXPECT_EQ(FolderContents(folder), before);
    // The changed name lives only in the layer in memory; a new layer opened from disk must still
    // find the old one.
    EXPECT_EQ(OpenShp(path)->GetShape(1)->GetField("NAME").toString(), "a");
}

TEST(GisPixel, GridsAndPicturesWithWorldFiles)
{
    const QString folder = QvTest::TempPath("px");
    // Four columns and three rows of 10-unit cells start at the top left corner (1000, 2000), so
    // the grid reaches 40 to the east and 30 to the south: x from 1000 to 1040 and y from 1970 to
    // 2000.
    WriteGrid(
        folder + "/dem.tif", 1000, 2000, 10, 4, 3, [](double x, double y) { return x + 2 * y; },
        28355);
    TGIS_LayerPixel grid;
    grid.SetPath(folder + "/dem.tif");
    grid.Open();
    EXPECT_TRUE(grid.IsGridImage());
    EXPECT_EQ(grid.Extent(), (TGIS_Extent{1000, 1970, 1040, 2000}));
    EXPECT_EQ(grid.CS()->EPSG(), 28355);
    EXPECT_DOUBLE_EQ(grid.GetValue({1005, 1995}), 1005 + 2 * 1995);
    // The value is that of the cell and is not interpolated. The point (1039, 1971) falls in the
    // last column of the bottom row, whose centre is (1035, 1975), so the answer is 1035 + 3950 =
    // 4985.
    EXPECT_DOUBLE_EQ(grid.GetValue({1039, 1971}), 1035 + 2 * 1975);
    // A point just west of the grid gives NaN, not the no-data value of -9999.
    EXPECT_TRUE(std::isnan(grid.GetValue({999, 1995})));
    EXPECT_EQ(grid.NoDataValue(), -9999);

    WritePicture(folder + "/aerial.png", 20, 10, 500, 700, 2);
    TGIS_LayerPixel picture;
    picture.SetPath(folder + "/aerial.png");
    picture.Open();
    EXPECT_FALSE(picture.IsGridImage());
    // Twenty by ten pixels of 2 units cover 40 by 20, measured east and south from the corner
    // (500, 700).
    EXPECT_EQ(picture.Extent(), (TGIS_Extent{500, 680, 540, 700}));
    // GDAL can write such side files when it works out facts about a raster; opening a picture
    // must not litter the user's folder with them.
    EXPECT_EQ(QDir(folder).entryList({"*.aux.xml"}), QStringList());
}

TEST(GisViewer, DrawsLayersRaisingTheirPaintEvents)
{
    const QString folder = QvTest::TempPath("draw");
    WriteShapefile(folder + "/p.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {Square(0, 0, 10, {"a"}), Square(20, 0, 10, {"b"})}, 28355);
    TGIS_Viewer viewer;
    auto layer = OpenShp(folder + "/p.shp");
    QStringList painted;
    // The handlers record into a local list by reference, so they may run only while this test's
    // locals exist. They are set before the layer is moved into the viewer, after which the local
    // pointer is empty.
    layer->PaintShapeEvent = [&](TGIS_LayerVector&, TGIS_Shape& shape, QPainter& painter) {
        painted << QStringLiteral("shape %1").arg(shape.Uid());
        painter.fillRect(QRectF(0, 0, 5, 5), Qt::red);
    };
    layer->PaintLabelEvent = [&](TGIS_LayerVector&, TGIS_Shape& shape, QPainter&) {
        painted << QStringLiteral("label %1").arg(shape.Uid());
    };
    viewer.Add(std::move(layer));
    viewer.FullExtent();
    EXPECT_EQ(viewer.VisibleExtent(), (TGIS_Extent{0, 0, 30, 10}));
    // Sixty by twenty pixels have the same 3 to 1 shape as the visible extent of 30 by 10.
    QImage image(60, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    viewer.Draw(image);
    // The label of a shape follows directly on that shape, so the order is by shape and not all
    // outlines first and all labels after.
    EXPECT_EQ(painted, (QStringList{"shape 1", "label 1", "shape 2", "label 2"}));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
}

TEST(GisShapefile, ASetIsItsStemWithTheKnownExtensionsOnly)
{
    const QString folder = QvTest::TempPath("set");
    // The star is an ordinary character of the stem. Used as a wildcard it would also pull in
    // "pad*x.shp" and "padA.shp". Creating these files needs a file system that allows a star in
    // names.
    for (const char* name : {"pad*.shp", "pad*.shx", "pad*.dbf", "pad*.prj", "pad*.shp.ini",
                             "pad*.shp.ttkstyle", "pad*.docx", "pad*x.shp", "padA.shp", "pad*.SBN"})
        QvTest::WriteFile(folder + "/" + name, "x");
    QStringList names;
    for (const QString& file : GisShapefileSetFiles(folder + "/pad*.shp"))
        names << QFileInfo(file).fileName();
    // The document is left out as an unknown extension, while "SBN" is found in spite of its
    // capitals and keeps its own spelling. The list comes in the function's order, not in that of
    // creation, so this comparison depends on it.
    EXPECT_EQ(names, (QStringList{"pad*.shp", "pad*.shx", "pad*.dbf", "pad*.prj", "pad*.SBN",
                                  "pad*.shp.ttkstyle", "pad*.shp.ini"}));
}

TEST(GisShapefile, ASetInAnyLetterCaseIsReadAndSavedUnderItsOwnNames)
{
    struct TCase
    {
        const char* Shp;
        const char* Shx;
        const char* Dbf;
        const char* Prj;
    };
    const TCase cases[] = {
        {"shp", "SHX", "dbf", "PRJ"},
        {"SHP", "shx", "DBF", "prj"},
        {"Shp", "Shx", "dbf", "Prj"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Shp);
        const QString folder = QvTest::TempPath(QStringLiteral("case-%1").arg(c.Shp));
        WriteShapefile(folder + "/fixture.shp", TFixtureGeometry::Polygon,
                       {{"NAME", TFixtureFieldType::String, 20, 0}},
                       {Square(500000, 6000000, 10, {"a"}), Square(500020, 6000000, 10, {"b"})},
                       28355);
        for (const char* ext : {c.Shp, c.Shx, c.Dbf, c.Prj}) {
            // The fixture writes lower-case extensions, so the source name is lowered while the
            // target takes the mixed case under test.
            const QString from = folder + "/fixture." + QString::fromLatin1(ext).toLower();
            ASSERT_TRUE(QFile::rename(from, folder + "/PADDOCKS." + ext));
        }
        const QString path = folder + "/PADDOCKS." + c.Shp;
        // The names on disk before the save, spelled exactly; the same list must come back
        // afterwards.
        const QStringList names = QDir(folder).entryList(QDir::Files);
        {
            auto layer = OpenShp(path);
            EXPECT_EQ(layer->CS()->EPSG(), 28355);
            ASSERT_EQ(layer->Shapes().size(), 2);
            layer->GetShape(1)->SetField("NAME", "changed");
            layer->AddField("QV_AREA", TGIS_FieldType::Float, 20, 2);
            // Only the second shape gets an area, and value(1) below reads that second row.
            layer->GetShape(2)->SetField("QV_AREA", 0.01);
            layer->SaveData();
        }
        // The new set took the old names: no second set beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), names);
        const TGdalLayer read = GdalReadShapefile(path);
        EXPECT_EQ(read.Epsg, 28355);
        EXPECT_EQ(read.Column("NAME"), (QStringList{"changed", "b"}));
        EXPECT_EQ(read.Column("QV_AREA").value(1).toDouble(), 0.01);
        EXPECT_EQ(OpenShp(path)->GetShape(1)->GetField("NAME").toString(), "changed");

        // A new set takes the case of its main file's extension.
        const auto source = OpenShp(path);
        TGIS_LayerSHP copy;
        // The copy is built up in order: path and shape type first, then the coordinate system,
        // then the shapes, and the save last.
        copy.Build(folder + "/COPY." + c.Shp, TGIS_ShapeType::Polygon);
        copy.SetCS(source->CS());
        copy.ImportLayer(*source, GisWholeWorld(), TGIS_ShapeType::Polygon);
        copy.SaveData();
        // Only an extension wholly in capitals makes the companion files capital too. With "Shp"
        // the main file keeps its spelling and the others are lower case.
        const bool upper = QString::fromLatin1(c.Shp) == "SHP";
        QStringList copies = QDir(folder).entryList({"COPY.*"}, QDir::Files);
        // Sorted without regard to case so that the mixed spellings line up with the expected
        // lists; a case-sensitive order would put "COPY.Shp" before "COPY.cpg".
        copies.sort(Qt::CaseInsensitive);
        EXPECT_EQ(copies,
                  upper ? QStringList({"COPY.CPG", "COPY.DBF", "COPY.PRJ", "COPY.SHP", "COPY.SHX"})
                        : QStringList({"COPY.cpg", "COPY.dbf", "COPY.prj", QString("COPY.") + c.Shp,
                                       "COPY.shx"}));
        EXPECT_EQ(OpenShp(copy.Path())->Shapes().size(), 2);
        EXPECT_EQ(GdalReadShapefile(copy.Path()).Epsg, 28355);
    }
}

TEST(GisShapefile, APaddockMeasuresTheSameInEverySystemItIsDrawnIn)
{
    // Grids keep planar measures; geographic systems and Web Mercator measure on the ellipsoid.
    for (const int code : {28355, 7855, 32755, 3577, 2193})
        EXPECT_FALSE(TGIS_CSFactory::ByEPSG(code)->MeasuresOnEllipsoid()) << code;
    for (const int code : {4326, 4283, 3857, 3395, 4087})
        EXPECT_TRUE(TGIS_CSFactory::ByEPSG(code)->MeasuresOnEllipsoid()) << code;

    // A hectare paddock in zone 55, written again in the other systems by GDAL's own tool.
    const QString folder = QvTest::TempPath("systems");
    const QString source = folder + "/p28355.shp";
    // Easting 680000 is 180 km from the zone's central meridian at 500000, where the grid scale is
    // close to 1. The planar figures of the grid can therefore agree with those on the ellipsoid
    // to within a thousandth.
    WriteShapefile(source, TFixtureGeometry::Polygon, {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {Square(680000, 6000000, 100, {"Home paddock"})}, 28355);
    QMap<int, QString> paths{{28355, source}};
    for (const int code : {7855, 4326, 3857}) {
        paths[code] = folder + QStringLiteral("/p%1.shp").arg(code);
        // ogr2ogr takes the destination before the source.
        RunGdalTool("ogr2ogr",
                    {"-t_srs", QStringLiteral("EPSG:%1").arg(code), paths[code], source});
    }
    QMap<int, double> areas;
    QMap<int, double> lengths;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        const auto layer = OpenShp(it.value());
        ASSERT_EQ(layer->CS()->EPSG(), it.key());
        areas[it.key()] = layer->GetShape(1)->Area();
        lengths[it.key()] = layer->GetShape(1)->Length();
    }
    // GDAL's planar area of the Web Mercator copy is half as large again.
    EXPECT_GT(GdalReadShapefile(paths[3857]).Features.value(0).Area, 15000);
    const auto [minArea, maxArea] = std::minmax_element(areas.cbegin(), areas.cend());
    const auto [minLength, maxLength] = std::minmax_element(lengths.cbegin(), lengths.cend());
    // Compares the largest figure with the smallest, so one bound covers every pair of systems.
    EXPECT_LT(*maxArea / *minArea - 1, 0.001)
        << "28355 " << areas[28355] << ", 7855 " << areas[7855] << ", 4326 " << areas[4326]
        << ", 3857 " << areas[3857];
    EXPECT_LT(*maxLength / *minLength - 1, 0.001)
        << "28355 " << lengths[28355] << ", 7855 " << lengths[7855] << ", 4326 " << lengths[4326]
        << ", 3857 " << lengths[3857];
    EXPECT_DOUBLE_EQ(areas[28355], 10000);
    EXPECT_NEAR(lengths[3857], 400, 0.1);
}

namespace {

// A set written by GDAL's own tool from a CSV text whose column WKT holds the shapes.
QString WriteFromCsv(const QString& folder, const QString& name, const QByteArray& csv,
                     const QByteArray& csvTypes = {})
{
    const QString source = folder + "/" + name + ".csv";
    QvTest::WriteFile(source, csv);
    // GDAL takes the column types from a ".csvt" file with the stem of the CSV; without one the
    // columns are read as text by default.
    if (!csvTypes.isEmpty())
        QvTest::WriteFile(folder + "/" + name + ".csvt", csvTypes);
    QString shp = folder + "/" + name + ".shp";
    // The first option names the column that holds the geometry, and the second keeps its text
    // from becoming an attribute of the shapefile as well.
    RunGdalTool("ogr2ogr", {"-f", "ESRI Shapefile", shp, source, "-oo", "GEOM_POSSIBLE_NAMES=WKT",
                            "-oo", "KEEP_GEOM_COLUMNS=NO"});
    return shp;
}

// What ogrinfo reads of a set: every feature's fields and geometry, without the table's date.
QString Ogrinfo(const QString& shp)
{
    QStringList lines = RunGdalTool("ogrinfo", {"-ro", "-al", "-q", shp}).split('\n');
    lines.removeIf([](const QString& line) { return line.contains("DBF_DATE_LAST_UPDATE"); });
    return lines.join('\n');
}

// Reads the shape type from byte 32 of the main file's header, where it is stored low byte first.
// The known types end at 31, so two of its four bytes are enough. The casts to quint8 stop a byte
// above 127 from being extended with its sign. The file must hold at least 34 bytes.
quint32 HeaderShapeType(const QString& shp)
{
    const QByteArray head = QvTest::ReadFile(shp).left(36);
    return quint32(quint8(head[32])) | (quint32(quint8(head[33])) << 8);
}

} // namespace

TEST(GisShapefile, ElevationsAndMeasuresAreWrittenBackAsTheyWereRead)
{
    struct TCase
    {
        const char* Name;
        const char* Wkt;
        quint32 Type;
    };
    // The Z types of the format carry measures as well, so the polygon with both has type 15 like
    // the one with elevations alone. The outer rings run clockwise, the order shapefiles use, so
    // the text can be found unchanged in what ogrinfo prints.
    const TCase cases[] = {
        {"polygonz", "POLYGON Z ((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1))", 15},
        {"linez", "LINESTRING Z (0 0 1.5,0 10 2.25,5 12 3)", 13},
        {"polygonm", "POLYGON M ((0 0 5,0 10 6,10 10 7,10 0 8,0 0 5))", 25},
        {"polygonzm", "POLYGON ZM ((0 0 1 5,0 10 2 6,10 10 3 7,10 0 4 8,0 0 1 5))", 15},
        {"pointz", "POINT Z (1 2 3)", 11},
        {"multipointm", "MULTIPOINT M ((1 2 3),(4 5 6))", 28},
        {"polygon", "POLYGON ((0 0,0 10,10 10,10 0,0 0))", 5},
    };
    const QString folder = QvTest::TempPath("zm");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The WKT is quoted because its commas would otherwise split it into several columns.
        const QString shp =
            WriteFromCsv(folder, c.Name, QByteArray("NAME,WKT\na,\"") + c.Wkt + "\"\n");
        ASSERT_EQ(HeaderShapeType(shp), c.Type);
        const QString before = Ogrinfo(shp);
        // Makes sure the elevations and measures reached the input file; if they were missing
        // there, an unchanged result would prove nothing.
        ASSERT_TRUE(before.contains(c.Wkt)) << before.toStdString();
        {
            auto layer = OpenShp(shp);
            // With no edits made, this gets the whole set written again from what the layer holds
            // in memory, so whatever reading dropped would be lost from the file.
            layer->MarkChanged();
            layer->SaveData();
            // A copy made from the layer, as a reprojection makes one, keeps them too.
            TGIS_LayerSHP copy;
            copy.Build(folder + "/copy_" + c.Name + ".shp", layer->DefaultShapeType());
            // The cases mix points, lines and polygons, and Unknown lets them all through, where
            // the other copying test names the polygon type.
            copy.ImportLayer(*layer, GisWholeWorld(), TGIS_ShapeType::Unknown);
            copy.SaveData();
        }
        EXPECT_EQ(HeaderShapeType(shp), c.Type);
        EXPECT_EQ(Ogrinfo(shp), before);
        const QString copy = folder + "/copy_" + c.Name + ".shp";
        EXPECT_EQ(HeaderShapeType(copy), c.Type);
        EXPECT_TRUE(Ogrinfo(copy).contains(c.Wkt)) << Ogrinfo(copy).toStdString();
    }
}

TEST(GisShapefile, ValidMultipartPolygonsAreNotRepairedAndAreWrittenBackWhole)
{
    struct TCase
    {
        const char* Name;
        const char* Wkt;
        double Area; // worked by hand
    };
    // Shapefiles store rings as a flat list and tell outlines from holes by direction, so outlines
    // here run clockwise and holes anticlockwise. The paddock round a dam is 900 - 100 = 800, and
    // the island of 4 by 4 adds 16 to make 816.
    const TCase cases[] = {
        {"two paddocks",
         "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((20 0,20 10,30 10,30 0,20 0)))", 200},
        {"a paddock round a dam",
         "POLYGON ((0 0,0 30,30 30,30 0,0 0),(10 10,20 10,20 20,10 20,10 10))", 800},
        {"an island in the dam",
         "MULTIPOLYGON (((0 0,0 30,30 30,30 0,0 0),(10 10,20 10,20 20,10 20,10 10)),"
         "((13 13,13 17,17 17,17 13,13 13)))",
         816},
        {"two paddocks each round a dam",
         "MULTIPOLYGON (((0 0,0 30,30 30,30 0,0 0),(10 10,20 10,20 20,10 20,10 10)),"
         "((40 0,40 30,70 30,70 0,40 0),(50 10,60 10,60 20,50 20,50 10)))",
         1600},
    };
    const QString folder = QvTest::TempPath("multipart");
    QByteArray csv = "NAME,WKT\n";
    for (const TCase& c : cases)
        csv += QByteArray(c.Name) + ",\"" + c.Wkt + "\"\n";
    const QString shp = WriteFromCsv(folder, "paddocks", csv);
    const QString before = Ogrinfo(shp);
    {
        auto layer = OpenShp(shp);
        for (int i = 0; i < int(std::size(cases)); ++i) {
            // Starts as true so that Area has to clear it; several rings alone are no reason for a
            // repair.
            bool repaired = true;
            EXPECT_DOUBLE_EQ(layer->GetShape(i + 1)->Area(&repaired), cases[i].Area)
                << cases[i].Name;
            EXPECT_FALSE(repaired) << cases[i].Name;
        }
        layer->MarkChanged();
        layer->SaveData();
    }
    EXPECT_EQ(Ogrinfo(shp), before);
    const TGdalLayer read = GdalReadShapefile(shp);
    // GDAL's areas of the saved set show that holes are still subtracted and islands still added
    // after the save.
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_DOUBLE_EQ(read.Features.value(i).Area, cases[i].Area) << cases[i].Name;
}

TEST(GisShapefile, WholeNumbersKeepEveryDigit)
{
    const QString folder = QvTest::TempPath("int64");
    // The second number is -(2^53 + 1), which a double cannot hold: passing through one would turn
    // it into -9007199254740992. The type file makes the column a 64-bit integer instead of text.
    const QString shp = WriteFromCsv(
        folder, "ids",
        "ID,WKT\n123456789012345678,\"POINT (1 1)\"\n-9007199254740993,\"POINT (2 2)\"\n",
        "\"Integer64\",\"WKT\"\n");
    const QString before = Ogrinfo(shp);
    ASSERT_TRUE(before.contains("ID (Integer64) = 123456789012345678")) << before.toStdString();
    {
        auto layer = OpenShp(shp);
        layer->MarkChanged();
        layer->SaveData();
    }
    EXPECT_EQ(Ogrinfo(shp), before);
}

TEST(GisShapefile, TwoSetsOfOneStemInTwoCasesAreEachReadAndSavedAsThemselves)
{
    const QString folder = QvTest::TempPath("twocases");
    // The set "a" becomes the upper-case one with two shapes and "b" the lower-case one with
    // three, so the counts alone tell which main file was opened and the names tell which table.
    WriteShapefile(folder + "/a.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {Square(0, 0, 10, {"upper 1"}), Square(20, 0, 10, {"upper 2"})}, 0);
    WriteShapefile(folder + "/b.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {Square(0, 0, 10, {"lower 1"}), Square(20, 0, 10, {"lower 2"}),
                    Square(40, 0, 10, {"lower 3"})},
                   0);
    for (const char* ext : {"shp", "shx", "dbf"}) {
        // Both sets end up in one folder with names that differ only in case, which needs a file
        // system that keeps such names apart.
        ASSERT_TRUE(QFile::rename(folder + "/a." + ext,
                                  folder + "/PADDOCKS." + QString::fromLatin1(ext).toUpper()));
        ASSERT_TRUE(QFile::rename(folder + "/b." + ext, folder + "/PADDOCKS." + ext));
    }
    // Kept before the upper-case set is saved, so a save that wrote to the wrong companion files
    // would show as a difference in bytes.
    const QByteArray lowerShp = QvTest::ReadFile(folder + "/PADDOCKS.shp");
    const QByteArray lowerDbf = QvTest::ReadFile(folder + "/PADDOCKS.dbf");
    {
        auto upper = OpenShp(folder + "/PADDOCKS.SHP");
        ASSERT_EQ(upper->Shapes().size(), 2);
        EXPECT_EQ(upper->GetShape(2)->GetField("NAME").toString(), "upper 2");
        upper->GetShape(1)->SetField("NAME", "changed");
        upper->SaveData();
        auto lower = OpenShp(folder + "/PADDOCKS.shp");
        ASSERT_EQ(lower->Shapes().size(), 3);
        EXPECT_EQ(lower->GetShape(3)->GetField("NAME").toString(), "lower 3");
    }
    EXPECT_EQ(QvTest::ReadFile(folder + "/PADDOCKS.shp"), lowerShp);
    EXPECT_EQ(QvTest::ReadFile(folder + "/PADDOCKS.dbf"), lowerDbf);
    // The upper-case set, read by GDAL on its own.
    const QString alone = QvTest::TempPath("upperalone");
    ASSERT_TRUE(QDir().mkpath(alone));
    // The copies get lower-case names in a folder of their own, so GDAL cannot pick up a companion
    // file from the other set.
    for (const char* ext : {"shp", "shx", "dbf"})
        ASSERT_TRUE(QFile::copy(folder + "/PADDOCKS." + QString::fromLatin1(ext).toUpper(),
                                alone + "/p." + ext));
    EXPECT_EQ(GdalReadShapefile(alone + "/p.shp").Column("NAME"),
              (QStringList{"changed", "upper 2"}));
}
