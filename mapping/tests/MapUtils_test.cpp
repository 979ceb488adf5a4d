/*
 * Checks the helpers around map layers: units and texts, projection codes, layer file names, the
 * files that belong to a layer, and query entries in old projects. The name helpers are fed plain
 * strings, the deleting and query tests write real files in temporary folders, and the last test
 * goes through the service container. Measurement units live in one state for the whole process,
 * so the fixture resets it after each test.
 */
#include "mapping/layers/Map.Registration.h"
#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/IocContainer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Puts the process-wide map state back after a test changed it.
class MapUtils : public ::testing::Test
{
protected:
    void TearDown() override { MapState() = TMapState(); }
};

// Builds a project from key=value lines. Each config has to start without keys from an earlier
// call, as the case with no Projection.Code depends on that key being absent.
std::unique_ptr<TGIS_Config> LegacyProject(const QStringList& lines)
{
    auto config = TGIS_Config::Open(QvTest::TempPath(QStringLiteral("legacy.ttkgp")));
    for (const QString& line : lines) {
        // Splits at the first equals sign, which each line must have. CS.EPSG= gives a key with an
        // empty value, which is not the same as no key.
        const qsizetype eq = line.indexOf(u'=');
        config->WriteString(QStringLiteral("TatukGIS"), line.left(eq), line.mid(eq + 1));
    }
    return config;
}

} // namespace

TEST_F(MapUtils, UnitsAreMetresUntilSetAndFallBackForUnknownIndexes)
{
    // These defaults are not what index 0 selects: area index 0 means hectares.
    EXPECT_EQ(MapState().MapAreaUnitFactor, 1);
    EXPECT_EQ(MapState().MapAreaUnitText, QStringLiteral("m²"));
    EXPECT_EQ(MapState().MapLengthUnitFactor, 1);
    EXPECT_EQ(MapState().MapLengthUnitText, QStringLiteral("m"));

    struct TCase
    {
        int Length, Area;
        double LengthFactor;
        const char* LengthText;
        double AreaFactor;
        const char* AreaText;
    };
    // A factor is the number of metres or square metres in one unit, such as 1609.344 for a mile.
    // Length has indexes 0 to 4 and area 0 to 3; length 5 and areas 4 and -1 fall back to metres
    // and square metres.
    const TCase cases[] = {
        {0, 0, 1, "m", 10000, "ha"},     {1, 1, 1000, "km", 4046.86, "acres"},
        {2, 2, 0.3048, "ft", 1, "m²"},   {3, 3, 0.9144, "yd", 1000000, "km²"},
        {4, 4, 1609.344, "mi", 1, "m²"}, {5, -1, 1, "m", 1, "m²"},
    };
    for (const TCase& c : cases) {
        SetMapMeasurementUnits(c.Length, c.Area);
        EXPECT_EQ(MapState().MapLengthUnitFactor, c.LengthFactor);
        EXPECT_EQ(MapState().MapLengthUnitText, QString::fromUtf8(c.LengthText));
        EXPECT_EQ(MapState().MapAreaUnitFactor, c.AreaFactor);
        EXPECT_EQ(MapState().MapAreaUnitText, QString::fromUtf8(c.AreaText));
    }
    SetMapMeasurementUnits(0, 0);
    // One decimal applies to the length below, while the extent text still shows two.
    MapState().MapMeasurementPrecision = 1;
    EXPECT_EQ(FormatMapLength(12.5), QStringLiteral("12.5 m"));
    EXPECT_EQ(ExtentToText({1, 2, 3.5, 4}), QStringLiteral("Min (1.00, 2.00)  Max (3.50, 4.00)"));
}

TEST_F(MapUtils, LegacyProjectionsGiveTheirEpsgCodeOrAFailureCode)
{
    struct TCase
    {
        QStringList Lines;
        int Epsg;
    };
    // A negative UTM zone means south: with WGE, -55 gives 32700 + 55 = 32755 and 55 gives 32600 +
    // 55 = 32655. With GDA94, -56 gives 28300 + 56. Failures are -1 for a zone not accepted, -2
    // for an unknown datum, -3 for an unknown projection code, -4 for no code at all and -5 for a
    // CS.EPSG key, which wins over a complete UTM entry even when its value is empty. Case is
    // exact, so utm and gda94 fail.
    const TCase cases[] = {
        {{"Projection.Code=UTM", "Projection.Datum=WGE", "Projection.Zone=-55"}, 32755},
        {{"Projection.Code=UTM", "Projection.Datum=WGE", "Projection.Zone=55"}, 32655},
        {{"Projection.Code=UTM", "Projection.Datum=WGE", "Projection.Zone=0"}, -1},
        {{"Projection.Code=UTM", "Projection.Datum=WGE", "Projection.Zone=61"}, -1},
        {{"Projection.Code=UTM", "Projection.Datum=GDA94", "Projection.Zone=-56"}, 28356},
        {{"Projection.Code=UTM", "Projection.Datum=GDA94", "Projection.Zone=47"}, -1},
        {{"Projection.Code=UTM", "Projection.Datum=gda94", "Projection.Zone=56"}, -2},
        {{"Projection.Code=GED", "Projection.Datum=WGE"}, -3},
        {{"Projection.Code=utm", "Projection.Datum=WGE", "Projection.Zone=55"}, -3},
        {{"Projection.Datum=WGE"}, -4},
        {{"CS.EPSG=", "Projection.Code=UTM", "Projection.Datum=WGE", "Projection.Zone=55"}, -5},
        {{"CS.EPSG=28355", "Projection.Code=UTM"}, -5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines.join(u' ').toStdString());
        EXPECT_EQ(EpsgFromProjectProjection(*LegacyProject(c.Lines)), c.Epsg);
    }
}

TEST_F(MapUtils, ProjectionsAndZonesOfEpsgCodes)
{
    struct TCase
    {
        int Epsg;
        bool Found;
        int Projection, Zone;
    };
    // The zone is the code less its base: 7856 is 7800 + 56, 32755 is 32700 + 55 and 28348 is
    // 28300 + 48. Zones outside the accepted range, as in 28359 and 7845, are not found. Neither
    // is the northern 32655, though EpsgFromProjectProjection can return it.
    const TCase cases[] = {
        {3857, true, 4, 0},   {7856, true, 3, 56},  {32755, true, 2, 55}, {32655, false, 0, 0},
        {28348, true, 1, 48}, {28359, false, 0, 0}, {7845, false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Epsg);
        int projection = 0;
        int zone = 0;
        EXPECT_EQ(ProjectionFromEpsg(c.Epsg, projection, zone), c.Found);
        if (c.Found) {
            EXPECT_EQ(projection, c.Projection);
            EXPECT_EQ(zone, c.Zone);
            EXPECT_TRUE(IsValidZoneForProjection(projection, zone));
        }
    }
    EXPECT_FALSE(IsValidZoneForProjection(0, 0));
    // Projection 4 goes with zone 0, as 3857 gives above, so zone 1 is refused.
    EXPECT_FALSE(IsValidZoneForProjection(4, 1));
    EXPECT_FALSE(IsValidZoneForProjection(2, 61));
    int system = 0;
    EXPECT_TRUE(GeographicSystemFromEpsg(4283, system));
    EXPECT_EQ(system, 1);
    EXPECT_TRUE(GeographicSystemFromEpsg(4326, system));
    EXPECT_EQ(system, 2);
    EXPECT_FALSE(GeographicSystemFromEpsg(28355, system));
}

TEST_F(MapUtils, LabelTemporaryAndWorldFileNames)
{
    EXPECT_TRUE(IsLabelLayerName(QStringLiteral("PADDOCKS_QVLABELS")));
    EXPECT_FALSE(IsLabelLayerName(QStringLiteral("paddocks")));
    struct TCase
    {
        const char* Path;
        const char* Label;
        const char* Main;
    };
    // The suffix goes before the extension and is recognised in upper and lower case. A name that
    // already has it gets no second one, and a main name passes through MainLayerFileName
    // unchanged. The dot in the folder farm.v2 is not taken for an extension.
    const TCase cases[] = {
        {"PADDOCKS_QVLABELS", "PADDOCKS_QVLABELS", "PADDOCKS"},
        {"paddocks", "paddocks_qvlabels", "paddocks"},
        {"c:\\maps\\fields_qvlabels.shp", "c:\\maps\\fields_qvlabels.shp", "c:\\maps\\fields.shp"},
        {"/maps/farm.v2/fields.shp", "/maps/farm.v2/fields_qvlabels.shp",
         "/maps/farm.v2/fields.shp"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LabelLayerFileName(QString::fromLatin1(c.Path)), QString::fromLatin1(c.Label));
        EXPECT_EQ(MainLayerFileName(QString::fromLatin1(c.Path)), QString::fromLatin1(c.Main));
    }
    EXPECT_TRUE(IsTempLayerName(QStringLiteral("paddocksQvTempLayer2")));
    EXPECT_FALSE(IsTempLayerName(QStringLiteral("paddocks")));
    // The world file extension is the first and last letter of the image extension plus w, in
    // lower case, so JPEG gives jgw. The first pair spells out its type so that the braces after
    // it are read as the same pair.
    for (const auto& [file, extension] : {std::pair{"photo.JPEG", ".jgw"},
                                          {"a.tif", ".tfw"},
                                          {"b.jpg", ".jgw"},
                                          {"c.png", ".pgw"},
                                          {"noext", ""}})
        EXPECT_EQ(WorldFileExtension(QString::fromLatin1(file)), QString::fromLatin1(extension));
    EXPECT_EQ(WorldFileName(QStringLiteral("/maps/photo.tif")), QStringLiteral("/maps/photo.tfw"));
}

TEST_F(MapUtils, FileSetsOfLayersAndTheirCopies)
{
    QStringList files;
    QStringList copies;
    // The set is worked out from names; the test creates none of these files. The style file adds
    // to the full name, as in photo.tif.ttkstyle, while the others replace the extension.
    TLayerFilesetFactory::GetLayerFileset(QStringLiteral("/m/photo.tif"))
        .GetFileset(QStringLiteral("/m/photo.tif"), files, QStringLiteral("/n"),
                    QStringLiteral("aerial"), copies);
    EXPECT_EQ(files, (QStringList{"/m/photo.tif", "/m/photo.tif.ttkstyle", "/m/photo.tfw",
                                  "/m/photo.prj", "/m/photo.xml"}));
    EXPECT_EQ(copies, (QStringList{"/n/aerial.tif", "/n/aerial.tif.ttkstyle", "/n/aerial.tfw",
                                   "/n/aerial.prj", "/n/aerial.xml"}));

    // ADF in upper case is still recognised as a grid, which brings in the fixed names of its
    // folder. Both lists hold the photo's entries at this point, so the exact match also shows
    // that GetFileset starts them anew.
    TLayerFilesetFactory::GetLayerFileset(QStringLiteral("/g/dem/W001001.ADF"))
        .GetFileset(QStringLiteral("/g/dem/w001001.adf"), files, QStringLiteral("/n"),
                    QStringLiteral("other"), copies);
    EXPECT_EQ(files, (QStringList{"/g/dem/w001001.adf", "/g/dem/w001001.adf.ttkstyle",
                                  "/g/dem/w001001.afw", "/g/dem/w001001.prj", "/g/dem/w001001.xml",
                                  "/g/dem/w001001x.adf", "/g/dem/dblbnd.adf", "/g/dem/sta.adf",
                                  "/g/dem/hdr.adf", "/g/dem/prj.adf"}));
    EXPECT_EQ(copies.first(), QStringLiteral("/n/w001001.adf")) << "a grid keeps its names";
    EXPECT_EQ(copies.at(1), QStringLiteral("/n/w001001.adf.ttkstyle"));
}

// A shapefile's delete takes its own set only: files that merely share its stem, and names
// that look like patterns, are left alone.
TEST_F(MapUtils, DeletingAShapefileLeavesOtherFilesOfItsNameAlone)
{
    const QString folder = QvTest::TempPath(QStringLiteral("maps"));
    QDir().mkpath(folder);
    const QString shp = folder + QStringLiteral("/paddocks.shp");
    QvMaps::WriteShapefile(shp, QvMaps::TFixtureGeometry::Polygon, {}, {QvMaps::Square(0, 0, 10)},
                           28355);
    const QStringList own = {"paddocks.cpg", "paddocks.shp.ini", "paddocks.shp.ttkstyle",
                             "paddocks.shp.xml", "paddocks.qix"};
    // Near misses: another extension, a longer stem or an extra suffix. Paddocks.dbf is a separate
    // file only where the file system tells case apart.
    const QStringList others = {"paddocks.docx", "paddocks.txt",     "paddocks_qvlabels.shp",
                                "Paddocks.dbf",  "paddocks.shp.bak", "paddocks2.shp"};
    for (const QString& name : own + others)
        QvTest::WriteFile(folder + u'/' + name, "x");
    // Each of these would match paddocks.shp if it were expanded, so the file surviving shows that
    // the characters are taken literally.
    for (const QString& pattern : {QStringLiteral("pad*.shp"), QStringLiteral("paddock?.shp"),
                                   QStringLiteral("[p]addocks.shp")})
        DeleteLayerFiles(folder + u'/' + pattern);
    EXPECT_TRUE(QFile::exists(shp)) << "a name is never a pattern";

    DeleteLayerFiles(shp);
    // The whole folder is compared, so it must start out empty. Both lists go through the same
    // sort, because entryList orders names by its own rules.
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(MapUtils, DeletingOtherLayersTakesTheirFileSet)
{
    const QString folder = QvTest::TempPath(QStringLiteral("maps"));
    QDir().mkpath(folder);
    for (const char* name :
         {"photo.tif", "photo.tfw", "photo.prj", "photo.tif.ttkstyle", "photo.docx", "photo.png"})
        QvTest::WriteFile(folder + u'/' + QString::fromLatin1(name), "x");
    // photo.xml belongs to the set too but was not written, so a missing member must not stop the
    // delete.
    DeleteLayerFiles(folder + QStringLiteral("/photo.tif"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"photo.docx", "photo.png"}));
}

TEST_F(MapUtils, NamesKeysAndDelimitedPieces)
{
    TGIS_Viewer viewer;
    for (const char* name : {"paddocks", "Paddocks-2"}) {
        auto layer = std::make_unique<TGIS_LayerVector>();
        layer->SetName(QString::fromLatin1(name));
        viewer.Add(std::move(layer));
    }
    EXPECT_EQ(UniqueLayerName(viewer, QStringLiteral("tracks")), QStringLiteral("tracks"));
    // The layer spelt Paddocks-2 also takes the name paddocks-2, so the number goes on to 3.
    EXPECT_EQ(UniqueLayerName(viewer, QStringLiteral("paddocks")), QStringLiteral("paddocks-3"));

    // A path inside the folder is cut to the part after it and written with backslashes; one
    // outside comes back unchanged.
    EXPECT_EQ(LayerPathInMapData(QStringLiteral("/d/Farm/QvMapData/Farm/paddocks.shp"),
                                 QStringLiteral("/d/Farm/QvMapData/")),
              QStringLiteral("\\Farm\\paddocks.shp"));
    EXPECT_EQ(LayerPathInMapData(QStringLiteral("/elsewhere/paddocks.shp"),
                                 QStringLiteral("/d/Farm/QvMapData")),
              QStringLiteral("/elsewhere/paddocks.shp"));

    QStringList pieces{QStringLiteral("stale")};
    // The third quote has no partner, so the result is false, but the complete piece is still
    // given, quotes included. The stale entry is dropped.
    EXPECT_FALSE(ExtractDelimitedStrings(QStringLiteral(R"(a "one" b "two)"), u'"', pieces));
    EXPECT_EQ(pieces, QStringList{QStringLiteral("\"one\"")});
    EXPECT_TRUE(ExtractDelimitedStrings(QStringLiteral("no quotes"), u'"', pieces));
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_TRUE(ExtractDelimitedStrings(QStringLiteral(R"("a" and "b")"), u'"', pieces));
    EXPECT_EQ(pieces, (QStringList{"\"a\"", "\"b\""}));

    // Both limits are inclusive: X up to 360 either way and Y up to 90.
    for (const auto& [point, valid] : {std::pair{TGIS_Point{360, 90}, true},
                                       {TGIS_Point{-360, -90}, true},
                                       {TGIS_Point{360.1, 0}, false},
                                       {TGIS_Point{0, -90.1}, false}})
        EXPECT_EQ(IsValidLatLon(point), valid);
}

TEST_F(MapUtils, LegacyQueriesAreFoundInIniProjectsAndCleared)
{
    const QString folder = QvTest::TempPath(QStringLiteral("maps"));
    QDir().mkpath(folder);
    QvMaps::WriteShapefile(folder + QStringLiteral("/paddocks.shp"),
                           QvMaps::TFixtureGeometry::Polygon, {}, {QvMaps::Square(0, 0, 10)},
                           28355);
    const QString project = folder + QStringLiteral("/Farm.ttkgp");
    QvMaps::WriteLegacyProject(project, {QStringLiteral("CS.EPSG=28355")},
                               {{QStringLiteral("paddocks"),
                                 QStringLiteral("paddocks.shp"),
                                 {QStringLiteral("Query=AREA > 2")},
                                 {}}});
    TGIS_Viewer viewer;
    viewer.Open(project, false);
    EXPECT_TRUE(ProjectHasQueryEntries(viewer));
    auto* layer = dynamic_cast<TGIS_LayerVector*>(viewer.Get(QStringLiteral("paddocks")));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(ClearLayerQuery(*layer));
    EXPECT_TRUE(layer->ParamsList().Items(0).Query().isEmpty());
    // The result tells whether a query was removed, and the first call left none.
    EXPECT_FALSE(ClearLayerQuery(*layer));

    QvMaps::WriteLegacyProject(project, {QStringLiteral("CS.EPSG=28355")},
                               {{QStringLiteral("paddocks"),
                                 QStringLiteral("paddocks.shp"),
                                 {QStringLiteral("query=AREA > 2")},
                                 {}}});
    TGIS_Viewer lowerCase;
    lowerCase.Open(project, false);
    EXPECT_FALSE(ProjectHasQueryEntries(lowerCase)) << "the key's case is exact";
    EXPECT_FALSE(ProjectHasQueryEntries(TGIS_Viewer()));
}

TEST_F(MapUtils, MapPropertiesFollowTheProvidersViewer)
{
    TContainer container;
    RegisterMappingServices(container);
    container.Build();
    const auto properties = container.Resolve<IMapProperties>();
    const auto provider = container.Resolve<IMapViewerProvider>();
    // With no viewer set, the properties answer zoom 1 and an unknown coordinate system instead of
    // failing.
    EXPECT_EQ(properties->Zoom(), 1);
    EXPECT_TRUE(properties->CS()->IsUnknown());

    auto viewer = std::make_shared<TGIS_Viewer>();
    viewer->SetZoom(2.5);
    viewer->SetCS(TGIS_CSFactory::ByEPSG(28355));
    provider->SetMapViewer(viewer);
    // The properties were resolved before the viewer was set, so they have to ask the provider at
    // each call and not keep a viewer. That works only if the container gave both the same
    // provider.
    EXPECT_EQ(properties->Zoom(), 2.5);
    EXPECT_EQ(properties->CS()->EPSG(), 28355);
    provider->SetMapViewer(nullptr);
    EXPECT_EQ(properties->Zoom(), 1);
}
