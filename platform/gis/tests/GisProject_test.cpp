/*
 * Opens projects through TGIS_Viewer, saves them and opens them again, checking that nothing is
 * lost on the way. MakeLegacyProject writes a mixed project on disk, and LayerSummary turns the
 * open layers into text so that two viewers can be compared. Other tests cover missing files,
 * junk, a layer's own settings file and the conversion from .ttkgp to .ttkproject. Conversion
 * hangs on a global setting, so the GisProject fixture clears it after each test.
 */
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace QvMaps;

// The absolute paths of what MakeLegacyProject writes. Folder holds the layer files and lies
// inside MapData, next to the project file.
struct TLegacyProject
{
    QString Folder;
    QString Project;
    QString MapData;
};

// A legacy project as older maps hold it: a shapefile with a label sub-layer and its own
// settings, a picture with its world file, a layer stored with a drive letter under
// "QvMapData", a web layer, a layer of a kind the kit does not open, and a file that is gone.
TLegacyProject MakeLegacyProject()
{
    TLegacyProject p;
    // The stored path of "tracks" runs through a folder of this name on another machine. The part
    // after it, Farm\tracks.shp, is expected to be found here, so the two names must agree.
    p.MapData = QvTest::TempPath("QvMapData");
    p.Folder = p.MapData + "/Farm";
    p.Project = p.MapData + "/Farm.ttkgp";
    const QString paddocks = p.Folder + "/paddocks.shp";
    WriteShapefile(
        paddocks, TFixtureGeometry::Polygon,
        {{"NAME", TFixtureFieldType::String, 40, 0}, {"QV_AREA", TFixtureFieldType::Real, 20, 4}},
        {Square(500000, 6100000, 100, {"North", 1.0}),
         Square(500200, 6100000, 200, {"South", 4.0})},
        28355);
    WriteLabelLayer(paddocks, {{{500050, 6100050}, "North"}}, 28355);
    WriteShapefile(p.Folder + "/tracks.shp", TFixtureGeometry::Line,
                   {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {{{{{500000, 6100000}, {500300, 6100400}}}, {"Lane"}}}, 28355);
    WritePicture(p.Folder + "/photo.png", 20, 10, 500000, 6100500, 10);
    // Plain text will do, because the layer is expected to stay opaque and its content is not
    // looked at.
    QvTest::WriteFile(p.Folder + "/survey.ecw", "not read by the kit");
    // The order of the layers matters to the tests, which ask for them by index. The file of
    // "gone" is deliberately not written, so that one of the six is missing.
    WriteLegacyProject(
        p.Project, {"CS.EPSG=28355", "Projection.Code=UTM", "Zoom=0.5"},
        {{"paddocks",
          "Farm\\paddocks.shp",
          {"Area.Color=RED", "Label.Field=NAME", "Section1.Query=NAME='North'",
           "Section1.Area.Color=1:2:3:4", "CustomData.QvMap.Theme.Name=Crops", "Halo.Width=3"},
          {{"paddocks_qvlabels", "Farm\\paddocks_qvlabels.shp", {"Marker.Symbol=arrow"}, {}}}},
         {"photo", "Farm\\photo.png", {"Pixel.RedBand=-1"}, {}},
         {"tracks", "C:\\Users\\farmer\\Documents\\QvMapData\\Farm\\tracks.shp", {}, {}},
         {"imagery", "https://tiles.example/wms", {"Type=WMS", "Layers=aerial"}, {}},
         {"survey", "Farm\\survey.ecw", {"Vendor.Key=abc"}, {}},
         {"gone", "Farm\\gone.shp", {}, {}}},
        {{"QvNotes", {"Owner=Smith", "; kept as it is"}}});
    return p;
}

// Describes each layer by its name, kind, sub-layers, path and settings, and a vector layer by its
// fields and shape count as well. Equal lists mean that a save and a reopen kept all of these; the
// shapes' coordinates and values are not compared.
QStringList LayerSummary(const TGIS_Viewer& viewer)
{
    QStringList lines;
    for (TGIS_Layer* layer : viewer.Layers()) {
        lines << QStringLiteral("%1 kind=%2 subs=%3 path=%4")
                     .arg(layer->Name())
                     .arg(int(layer->Kind()))
                     .arg(layer->SubLayers().size())
                     .arg(QDir(QvTest::TempDir()).relativeFilePath(layer->Path()));
        lines << layer->SettingsLines();
        // Pictures, web layers and opaque layers are not vector layers; for them the cast gives
        // null and the field lines are left out.
        if (auto* vector = dynamic_cast<TGIS_LayerVector*>(layer)) {
            for (const TGIS_FieldInfo& f : vector->Fields())
                lines << QStringLiteral("field %1 %2 %3 %4")
                             .arg(f.Name)
                             .arg(int(f.FieldType))
                             .arg(f.Width)
                             .arg(f.Decimal);
            lines << QStringLiteral("shapes %1").arg(vector->Shapes().size());
        }
        // The settings of an opaque layer are not understood, so the raw lines of its project
        // section are compared instead.
        if (layer->Kind() == TGIS_LayerKind::Opaque)
            lines << layer->ProjectSection().Lines;
    }
    return lines;
}

class GisProject : public ::testing::Test
{
protected:
    // The setting is global and would carry over into the next test. TearDown also runs when a
    // test fails or returns early.
    void TearDown() override { GisSetSetting("TGIS_Viewer.UpgradeProject", ""); }
};

} // namespace

TEST_F(GisProject, LegacyProjectOpensNotStrictlyUpgradesAndReopensTheSame)
{
    const TLegacyProject p = MakeLegacyProject();
    TGIS_Viewer viewer;
    // Has to come before Open, which needs the folder to place the drive letter path of "tracks".
    viewer.SetMapDataFolder(p.MapData);
    // An open that is not strict still throws for the missing file, but only after the other
    // layers are loaded; the checks after the catch use that same viewer.
    try {
        viewer.Open(p.Project, false);
        FAIL() << "a missing layer file must be reported";
    } catch (const EGIS_Exception& e) {
        EXPECT_EQ(e.Message(), "The following layers could not be opened: \"Farm\\gone.shp\"");
        EXPECT_EQ(e.Number(), GIS_ERR_LAYERS_MISSING);
        EXPECT_FALSE(e.Reference().isEmpty());
    }
    // Six layers are listed and "gone" is left out. The label layer counts as a sub-layer of
    // "paddocks", not as an item.
    ASSERT_EQ(viewer.Items_Count(), 5);
    EXPECT_EQ(viewer.CS()->EPSG(), 28355);
    // The project spells the name in lower case, so this also checks that Get ignores case.
    TGIS_Layer* paddocks = viewer.Get("PADDOCKS");
    ASSERT_NE(paddocks, nullptr);
    ASSERT_EQ(paddocks->SubLayers().size(), 1);
    EXPECT_EQ(paddocks->SubLayers()[0]->ParentLayer(), paddocks);
    // The first entry holds the layer's plain settings, the second those under "Section1.".
    EXPECT_EQ(paddocks->ParamsList().Count(), 2);
    EXPECT_EQ(paddocks->Params().AreaColor(), QColor(Qt::red));
    EXPECT_EQ(paddocks->ParamsList().Items(1).Query(), "NAME='North'");
    // The text 1:2:3:4 starts with alpha, while QColor takes it last, hence (2, 3, 4, 1).
    EXPECT_EQ(paddocks->ParamsList().Items(1).AsColor("Area.Color", {}), QColor(2, 3, 4, 1));
    EXPECT_EQ(paddocks->CustomData(), QStringList{"QvMap.Theme.Name=Crops"});
    EXPECT_EQ(viewer.Get("tracks")->Path(), p.Folder + "/tracks.shp");
    EXPECT_EQ(viewer.Get("imagery")->Kind(), TGIS_LayerKind::WMS);
    EXPECT_EQ(viewer.Get("survey")->Kind(), TGIS_LayerKind::Opaque);
    EXPECT_EQ(viewer.Get("photo")->ParamsList().Items(0).PixelRedBand(), -1);
    // Taken before the save, so that the reopened project is measured against what was first read.
    const QStringList before = LayerSummary(viewer);

    // Set only now, since it is the save that converts: it writes Farm.ttkproject and leaves the
    // old project renamed to Farm.ttkgp.old.
    GisSetSetting("TGIS_Viewer.UpgradeProject", "YES");
    viewer.SaveAll();
    const QString upgraded = p.MapData + "/Farm.ttkproject";
    EXPECT_EQ(viewer.ProjectName(), upgraded);
    EXPECT_TRUE(QFile::exists(upgraded));
    EXPECT_TRUE(QFile::exists(p.Project + ".old"));
    EXPECT_FALSE(QFile::exists(p.Project));

    TGIS_Viewer reopened;
    reopened.SetMapDataFolder(p.MapData);
    // A strict open throws on a missing file, so passing here also shows that "gone" was not
    // carried into the new project.
    reopened.Open(upgraded, true);
    EXPECT_EQ(LayerSummary(reopened), before);
    // The kit gives this section no meaning; its lines, the comment among them, must come through
    // the change of format.
    const TGIS_IniSection* notes = reopened.ProjectFile()->Document().Section("QvNotes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Lines, (QStringList{"Owner=Smith", "; kept as it is"}));
    EXPECT_EQ(reopened.ProjectFile()->ReadString("TatukGIS", "Projection.Code"), "UTM");
}

TEST_F(GisProject, TheProjectFileListsItsLayersAsStored)
{
    const TLegacyProject p = MakeLegacyProject();
    const std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(p.Project);
    // Read without a viewer, the project still counts the missing layer and gives each path as
    // stored, with nothing resolved.
    ASSERT_EQ(project->PrjLayersCount(), 6);
    EXPECT_EQ(project->PrjLayerName(0), "paddocks");
    EXPECT_EQ(project->PrjLayerPath(0), "Farm\\paddocks.shp");
    EXPECT_EQ(project->PrjLayerName(5), "gone");
    EXPECT_EQ(project->PrjLayerPath(2),
              "C:\\Users\\farmer\\Documents\\QvMapData\\Farm\\tracks.shp");
}

TEST_F(GisProject, StrictOpenOfAProjectWithAMissingFileLeavesTheViewerClosed)
{
    const TLegacyProject p = MakeLegacyProject();
    TGIS_Viewer viewer;
    viewer.SetMapDataFolder(p.MapData);
    // One missing file is enough: the layers that could be opened are dropped too, and the viewer
    // holds no project file afterwards.
    EXPECT_THROW(viewer.Open(p.Project, true), EGIS_Exception);
    EXPECT_TRUE(viewer.IsEmpty());
    EXPECT_EQ(viewer.ProjectFile(), nullptr);
}

TEST_F(GisProject, ADriveLetterPathOutsideTheMapDataIsMissing)
{
    // The stored drive letter path does not run through a folder of this name. A file called a.shp
    // does lie here, so the test fails if the layer is matched by file name alone.
    const QString folder = QvTest::TempPath("maps");
    WriteShapefile(folder + "/a.shp", TFixtureGeometry::Point, {}, {{{{{1, 2}}}, {}}}, 0);
    WriteLegacyProject(folder + "/p.ttkgp", {},
                       {{"a", "D:\\Elsewhere\\a.shp", {}, {}}, {"b", "a.shp", {}, {}}});
    TGIS_Viewer viewer;
    viewer.SetMapDataFolder(folder);
    try {
        viewer.Open(folder + "/p.ttkgp", false);
        FAIL();
    } catch (const EGIS_Exception& e) {
        EXPECT_EQ(e.Message(),
                  "The following layers could not be opened: \"D:\\Elsewhere\\a.shp\"");
    }
    // Layer "b" names the same file by a relative path and opens.
    ASSERT_EQ(viewer.Items_Count(), 1);
    EXPECT_EQ(viewer.Items(0)->Name(), "b");
}

// The layout of both project files is the kit's own and is pinned here.
TEST_F(GisProject, ProjectFilesAreWrittenInTheKitsLayout)
{
    const QString folder = QvTest::TempPath("golden");
    WriteShapefile(folder + "/Farm/blocks.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 10, 0}}, {Square(0, 0, 10, {"A"})}, 28355);
    WriteLegacyProject(folder + "/Farm.ttkgp", {"CS.EPSG=28355"},
                       {{"blocks",
                         "Farm\\blocks.shp",
                         {"Caption=Blocks", "Area.Color=BLUE", "Section1.Query=NAME='A'",
                          "CustomData.QvMap.Theme.Id=7"},
                         {}},
                        {"tiles", "Farm\\bing.ttkwp", {"Type=WEBTILES"}, {}}});
    TGIS_Viewer viewer;
    viewer.Open(folder + "/Farm.ttkgp", true);
    viewer.Get("blocks")->SetZOrder(4);
    viewer.SaveProject();
    // The macro has to expand to a string literal. The files are compared byte for byte, so the
    // stored ones must keep their line endings exactly.
    const QString golden = QStringLiteral(QV_GIS_GOLDEN);
    EXPECT_EQ(QvTest::ReadFile(folder + "/Farm.ttkgp"), QvTest::ReadFile(golden + "/Farm.ttkgp"));
    // The first save kept the old format, as the setting was not yet on; the same viewer now
    // writes the new one.
    GisSetSetting("TGIS_Viewer.UpgradeProject", "YES");
    viewer.SaveProject();
    EXPECT_EQ(QvTest::ReadFile(folder + "/Farm.ttkproject"),
              QvTest::ReadFile(golden + "/Farm.ttkproject"));
}

TEST_F(GisProject, JunkIsNoProjectAndNothingChanges)
{
    const QString folder = QvTest::TempPath("junk");
    QvTest::WriteFile(folder + "/a.ttkgp", "just some words\nand more\n");
    QvTest::WriteFile(folder + "/b.ttkproject", "<html><body>no</body></html>");
    // The literal begins with a zero byte, so its length is given: 3 bytes and the 10 of
    // "[TatukGIS]" make 13. The section name must not be enough to pass the file as a project.
    QvTest::WriteFile(folder + "/c.ttkgp", QByteArray("\x00\x01\x02[TatukGIS]", 13));
    const auto before = FolderContents(folder);
    for (const char* name : {"a.ttkgp", "b.ttkproject", "c.ttkgp"}) {
        TGIS_Viewer viewer;
        try {
            // Even an open that is not strict must refuse these, with a message that starts with
            // the path of the file.
            viewer.Open(folder + "/" + name, false);
            ADD_FAILURE() << name;
        } catch (const EGIS_Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(folder + "/" + name + ": ")) << e.what();
        }
        EXPECT_TRUE(viewer.IsEmpty());
    }
    EXPECT_EQ(FolderContents(folder), before);
}

TEST_F(GisProject, ALayersOwnSettingsFileIsReadAndWrittenBackWithWhatItDoesNotKnow)
{
    const QString folder = QvTest::TempPath("cfg");
    WriteShapefile(folder + "/Farm/fields.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 10, 0}}, {Square(0, 0, 10, {"A"})}, 28355);
    // The project does not mention this file; it is found by its name, the layer's path with
    // ".ini" added. It sets Area.Color against the project's BLUE to show which of the two wins.
    QvTest::WriteFile(folder + "/Farm/fields.shp.ini",
                      "[TatukGIS Layer]\r\nArea.Color=RED\r\nLabel.Field=NAME\r\n"
                      "[Legacy Labels]\r\nFont=Arial\r\n");
    WriteLegacyProject(folder + "/Farm.ttkgp", {"CS.EPSG=28355"},
                       {{"fields", "Farm\\fields.shp", {"Area.Color=BLUE"}, {}},
                        {"wfs", "https://x.example/wfs", {"Type=WFS"}, {}},
                        {"wmts", "https://x.example/wmts", {"Type=WMTS"}, {}},
                        {"wcs", "https://x.example/wcs", {"Type=WCS"}, {}},
                        {"tiles", "Farm\\street.ttkwp", {}, {}}});
    TGIS_Viewer viewer;
    viewer.Open(folder + "/Farm.ttkgp", true);
    TGIS_Layer* fields = viewer.Get("fields");
    EXPECT_EQ(fields->ConfigName(), folder + "/Farm/fields.shp.ini");
    // The layer's own file holds its settings over what the project says.
    EXPECT_EQ(fields->Params().AreaColor(), QColor(Qt::red));
    EXPECT_EQ(fields->Params().LabelField(), "NAME");
    const TGIS_LayerKind kinds[] = {TGIS_LayerKind::WFS, TGIS_LayerKind::WMTS, TGIS_LayerKind::WCS,
                                    TGIS_LayerKind::WebTiles};
    // Item 0 is "fields", so the web layers start at 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewer.Items(i + 1)->Kind(), kinds[i]) << i;
    fields->Params().SetAsColor("Area.Color", QColor(1, 2, 3));
    viewer.SaveAll();
    const std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(folder + "/Farm/fields.shp.ini");
    // The new colour is written to the layer's own file as alpha, red, green and blue, while the
    // section the kit does not know stays.
    EXPECT_EQ(config->ReadString("TatukGIS Layer", "Area.Color"), "255:1:2:3");
    EXPECT_EQ(config->ReadString("Legacy Labels", "Font"), "Arial");
    // The project no longer repeats the settings the layer's file holds.
    const std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(folder + "/Farm.ttkgp");
    // The default "none" comes back only if the key is absent, which tells a removed setting from
    // an empty one.
    EXPECT_EQ(project->ReadString("TatukGIS Layer1", "Area.Color", "none"), "none");
    EXPECT_EQ(project->ReadString("TatukGIS Layer2", "Path"), "https://x.example/wfs");
}

TEST_F(GisProject, LayerKindsByStoredPath)
{
    struct TCase
    {
        const char* Path;
        const char* Type;
        int Kind; // -1: no kind the kit opens
    };
    // The extension counts whatever its case, and so does the type. A type that is not known rules
    // the layer out even when the extension is .shp.
    const TCase cases[] = {
        {"Farm\\a.SHP", "", int(TGIS_LayerKind::Vector)},
        {"Farm\\dem\\w001001.adf", "", int(TGIS_LayerKind::Pixel)},
        {"Farm\\photo.JPG", "", int(TGIS_LayerKind::Pixel)},
        {"Farm\\a.tif", "", int(TGIS_LayerKind::Pixel)},
        {"Farm\\bing.ttkwp", "", int(TGIS_LayerKind::WebTiles)},
        {"https://x.example/wms", "wms", int(TGIS_LayerKind::WMS)},
        {"Farm\\a.ecw", "", -1},
        {"Farm\\a.shp", "SOMETHING", -1},
    };
    for (const TCase& c : cases) {
        // None of these files is written, since the kind follows from the path and the type alone.
        // A null result stands for -1.
        const std::unique_ptr<TGIS_Layer> layer = GisCreateLayer(c.Path, c.Type);
        EXPECT_EQ(layer ? int(layer->Kind()) : -1, c.Kind) << c.Path;
    }
}

TEST_F(GisProject, EveryLineOfAProjectIsKeptWhenItIsWrittenBack)
{
    const QString folder = QvTest::TempPath("lines");
    WriteShapefile(folder + "/Farm/blocks.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 10, 0}}, {Square(0, 0, 10, {"A"})}, 28355);
    // Puts lines where a rewrite could easily lose them: a comment and a blank line before the
    // first section, comments between keys, and unknown sections before and after the layer.
    const QStringList original{"; Drawn by the farm office",
                               "",
                               "[Notes]",
                               "Owner=Anne",
                               "[TatukGIS]",
                               "; the farm's own grid",
                               "CS.EPSG=28355",
                               "[TatukGIS Layer1]",
                               "Name=blocks",
                               "; the blocks as surveyed",
                               "Path=Farm\\blocks.shp",
                               "Config=Farm\\blocks.cfg",
                               "Caption=Blocks",
                               "Area.Color=BLUE",
                               "[After]",
                               "Kept=yes"};
    QvTest::WriteFile(folder + "/Farm.ttkgp", original.join("\r\n").toUtf8() + "\r\n");
    TGIS_Viewer viewer;
    viewer.Open(folder + "/Farm.ttkgp");
    viewer.SaveProject();
    const QStringList written =
        QString::fromUtf8(QvTest::ReadFile(folder + "/Farm.ttkgp")).split("\r\n");
    // Every line is there, in its order; the kit may add its own between them.
    int at = 0;
    // Each search starts after the previous match, so a line that is present but out of order
    // counts as missing.
    for (const QString& line : original) {
        const int found = int(written.indexOf(line, at));
        EXPECT_GE(found, 0) << line.toStdString() << "\n" << written.join('\n').toStdString();
        // A failed search gives -1, and without the maximum the next one would start again from
        // the top.
        at = std::max(at, found + 1);
    }
    // The loop would accept new lines ahead of the first one; this check does not.
    EXPECT_EQ(written.first(), original.first());
}

TEST_F(GisProject, ConvertingALegacyProjectKeepsTheFilesInTheWayOfItsNewNames)
{
    const QString folder = QvTest::TempPath("convert");
    WriteShapefile(folder + "/Farm/blocks.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 10, 0}}, {Square(0, 0, 10, {"A"})}, 28355);
    WriteLegacyProject(folder + "/Farm.ttkgp", {"CS.EPSG=28355"},
                       {{"blocks", "Farm\\blocks.shp", {}, {}}});
    const QByteArray legacy = QvTest::ReadFile(folder + "/Farm.ttkgp");
    // Both names that the conversion wants are taken: that of the new project and that of the
    // renamed original.
    QvTest::WriteFile(folder + "/Farm.ttkproject", "the farmer's current project");
    QvTest::WriteFile(folder + "/Farm.ttkgp.old", "an earlier conversion's original");
    TGIS_Viewer viewer;
    viewer.Open(folder + "/Farm.ttkgp");
    GisSetSetting("TGIS_Viewer.UpgradeProject", "YES");
    viewer.SaveProject();
    // Switched off once the save is done, so that the reopening below runs without it.
    GisSetSetting("TGIS_Viewer.UpgradeProject", "NO");
    EXPECT_EQ(viewer.ProjectName(), folder + "/Farm.ttkproject");
    EXPECT_FALSE(QFile::exists(folder + "/Farm.ttkgp"));
    // Nothing that was there is lost.
    const QMap<QString, QByteArray> files = FolderContents(folder);
    // The file in the way of the new project moves to its own ".old" name. Farm.ttkgp.old is
    // already taken and stays, so the original goes to the next free name, Farm.ttkgp.old.1.
    EXPECT_EQ(files.value("Farm.ttkproject.old"), "the farmer's current project");
    EXPECT_EQ(files.value("Farm.ttkgp.old"), "an earlier conversion's original");
    EXPECT_EQ(files.value("Farm.ttkgp.old.1"), legacy);
    TGIS_Viewer converted;
    converted.Open(folder + "/Farm.ttkproject");
    EXPECT_TRUE(converted.Get("blocks"));
}
