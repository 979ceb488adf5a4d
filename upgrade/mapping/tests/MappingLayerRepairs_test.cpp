// The repairs of map layers: default colours of old settings files, legacy fields, and the
// Bing Maps layer replaced by Azure Maps from a local HTTPS server.

#include "mapping/layers/Map.Registration.h"
#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"
#include "testing/web/QvWebTestServer.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.BingMapsToAzureMaps.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.DeleteUnusedFields.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingVectorLayers.h"
#include "upgrade/mapping/tests/MappingTestSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"
#include "upgrade/pipeline/tests/FixedUpgradeEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace QvMaps;
using QvTest::TWebTestServer;

// The lines of one section of an ini-style file, as the kit reads it.
QStringList SectionLines(const QString& aPath, const QString& aSection)
{
    // A missing section gives a marker line, so that a test can tell it from a section that exists
    // but is empty.
    const auto config = TGIS_Config::Open(aPath);
    const TGIS_IniSection* section = config->Document().Section(aSection);
    return section ? section->Lines : QStringList{QStringLiteral("<no section>")};
}

TEST(SetVectorLayerDefaults, MissingColoursAreAddedToEveryLayerFileOfTheMapFolder)
{
    const QString data = QvTest::TempPath("books");
    const QString map = data + "/QvMapData";
    struct TCase
    {
        const char* File;
        QByteArray Text;
        // The section's lines afterwards; empty: the file is left byte for byte.
        QStringList After;
    };
    // Missing keys go after the existing lines in the order Area.Color, Area.OutlineColor,
    // Line.Color. Keys are compared without case and a present value is kept: area.color=GREEN
    // stays and two lines follow it. The label layer, the file without the section, the complete
    // file and the .shp file itself are left as they are.
    const TCase cases[] = {
        {"Farm/paddocks.shp.ini",
         "[TatukGIS Layer]\r\nName=paddocks\r\nArea.Pattern=SOLID\r\n",
         {"Name=paddocks", "Area.Pattern=SOLID", "Area.Color=BLUE", "Area.OutlineColor=RED",
          "Line.Color=BLUE"}},
        {"Farm/deep/er/tracks.shp.ini",
         "[Other]\r\nx=1\r\n[TatukGIS Layer]\r\nLine.Color=255:0:128:0\r\n",
         {"Line.Color=255:0:128:0", "Area.Color=BLUE", "Area.OutlineColor=RED"}},
        {"lower.shp.ini",
         "[TatukGIS Layer]\r\narea.color=GREEN\r\n",
         {"area.color=GREEN", "Area.OutlineColor=RED", "Line.Color=BLUE"}},
        {"Farm/paddocks_QVLabels.shp.ini", "[TatukGIS Layer]\r\nName=labels\r\n", {}},
        {"nosection.shp.ini", "[TatukGIS]\r\nName=other\r\n", {}},
        {"complete.shp.ini",
         "[TatukGIS Layer]\r\nAREA.COLOR=RED\r\nArea.OutlineColor=BLUE\r\nLine.Color=RED\r\n",
         {}},
        {"Farm/paddocks.shp", "[TatukGIS Layer]\r\n", {}},
    };
    for (const TCase& c : cases)
        QvTest::WriteFile(map + "/" + c.File, c.Text);
    // A link to a file or folder outside the set of books is not followed.
    const QString outside = QvTest::TempPath("elsewhere/roads.shp.ini");
    QvTest::WriteFile(outside, "[TatukGIS Layer]\r\n");
    // Asserted because without the links the later check on the outside file would pass without
    // testing anything.
    ASSERT_TRUE(QFile::link(outside, map + "/linked.shp.ini"));
    ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), map + "/LinkedFolder"));

    auto environment = std::make_shared<TFixedUpgradeEnvironment>(data);
    TSetVectorLayerDefaults step(environment);
    ASSERT_TRUE(step.DoUpgrade());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const QString path = map + "/" + c.File;
        // An empty list stands for an untouched file, so its bytes are compared; for a changed
        // file the lines of the one section are.
        if (c.After.isEmpty())
            EXPECT_EQ(QvTest::ReadFile(path), c.Text);
        else
            EXPECT_EQ(SectionLines(path, "TatukGIS Layer"), c.After);
    }
    // The other section of a changed file has to survive the rewriting.
    EXPECT_EQ(SectionLines(map + "/Farm/deep/er/tracks.shp.ini", "Other"), QStringList{"x=1"});
    EXPECT_EQ(QvTest::ReadFile(outside), "[TatukGIS Layer]\r\n");

    // A second run finds nothing missing and writes nothing.
    const QMap<QString, QByteArray> before = FolderContents(map);
    step.DoUpgrade();
    // The snapshot was taken after the first run, so a difference can come from the second one
    // alone.
    EXPECT_EQ(FolderContents(map), before);
}

TEST(SetVectorLayerDefaults, ASetOfBooksWithoutMapsIsLeftAlone)
{
    const QString data = QvTest::TempPath("nomaps");
    // The data folder is made but no map folder in it. The step must neither throw nor create one,
    // which is why the folder has to be empty afterwards.
    QDir().mkpath(data);
    TSetVectorLayerDefaults step(std::make_shared<TFixedUpgradeEnvironment>(data));
    EXPECT_NO_THROW(step.DoUpgrade());
    EXPECT_TRUE(QDir(data).isEmpty());
}

// An environment that knows no map folder, as one without an open set of books.
class TNoMapFolderEnvironment : public TFixedUpgradeEnvironment
{
public:
    using TFixedUpgradeEnvironment::TFixedUpgradeEnvironment;
    QString GetMappingDataDirectory() const override { return QString(); }
};

TEST(SetVectorLayerDefaults, WithoutAMapFolderTheWorkingFolderIsLeftAlone)
{
    const QString working = QvTest::TempPath("working");
    // This file would be changed if it were visited: it has the section and lacks the three
    // colours.
    QvTest::WriteFile(working + "/roads.shp.ini", "[TatukGIS Layer]\r\nLabel.Field=NAME\r\n");
    const QMap<QString, QByteArray> before = FolderContents(working);
    const QString current = QDir::currentPath();
    // Qt takes an empty path as the current directory, so the step is run from a folder where
    // following such a path would show. The current directory belongs to the whole process and is
    // set back before the check.
    ASSERT_TRUE(QDir::setCurrent(working));
    TSetVectorLayerDefaults step(std::make_shared<TNoMapFolderEnvironment>(QString()));
    step.DoUpgrade();
    QDir::setCurrent(current);
    EXPECT_EQ(FolderContents(working), before);
}

TEST(SetVectorLayerDefaults, AFileThatCannotBeReadFailsTheRun)
{
    const QString data = QvTest::TempPath("broken");
    // Damage: larger than any settings file the kit reads.
    QvTest::WriteFile(data + "/QvMapData/huge.shp.ini", QByteArray(GisMaxConfigFileSize + 1, 'x'));
    TSetVectorLayerDefaults step(std::make_shared<TFixedUpgradeEnvironment>(data));
    // The file is one byte over the limit. The failure has to leave the step as an exception and
    // must not be passed over like a file without the section.
    EXPECT_THROW(step.DoUpgrade(), std::exception);
}

// A shapefile layer with the fields, one shape, opened and added to the viewer.
TGIS_LayerVector& AddLayer(TGIS_Viewer& aViewer, const QString& aPath, const QStringList& aFields)
{
    QList<TFixtureField> fields;
    QVariantList values;
    // Each field holds its own name in small letters, so NAME holds "name". A value read later
    // therefore shows which field it came from.
    for (const QString& name : aFields) {
        fields.append({name, TFixtureFieldType::String, 12, 0});
        values.append(name.toLower());
    }
    WriteShapefile(aPath, TFixtureGeometry::Polygon, fields, {Square(0, 0, 10, values)}, 28356);
    auto layer = std::make_unique<TGIS_LayerSHP>();
    layer->SetPath(aPath);
    layer->SetName(QFileInfo(aPath).completeBaseName());
    layer->Open();
    // The reference is taken before the move, which empties the pointer. It stays valid for as
    // long as the viewer keeps the layer.
    TGIS_LayerVector& added = *layer;
    aViewer.Add(std::move(layer));
    return added;
}

QStringList FieldNames(const TGIS_LayerVector& aLayer)
{
    QStringList names;
    for (const TGIS_FieldInfo& field : aLayer.Fields())
        names << field.Name;
    return names;
}

TEST(DeleteUnusedLayerFields, TheLegacyFieldsLeaveEveryVectorLayer)
{
    const QString folder = QvTest::TempPath("fields");
    const QStringList all = TDeleteUnusedLayerFields::UnusedFieldNames();
    // A name added to or taken from the list makes this fail, so the number has to change with it.
    ASSERT_EQ(all.size(), 16);
    struct TCase
    {
        const char* Name;
        QStringList Fields;
        QStringList Kept;
        TQvDataUpgradeStatus Status;
    };
    // Names are compared whole and without case: SYMBOL goes while QVSYMBOL stays, and zoomfontsz
    // goes too. In the last case the 16 names stand between NAME and LAST, so a slip in the
    // positions while deleting would show in the fields kept.
    const TCase cases[] = {
        {"none", {"NAME", "QVSYMBOL"}, {"NAME", "QVSYMBOL"}, TQvDataUpgradeStatus::durSkipped},
        {"symbolOnly", {"NAME", "SYMBOL", "AREA"}, {"NAME", "AREA"}, TQvDataUpgradeStatus::durOk},
        {"lowerCase", {"zoomfontsz", "NAME"}, {"NAME"}, TQvDataUpgradeStatus::durOk},
        {"all",
         QStringList{"NAME"} + all + QStringList{"LAST"},
         {"NAME", "LAST"},
         TQvDataUpgradeStatus::durOk},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGIS_Viewer viewer;
        const QString path = folder + "/" + c.Name + ".shp";
        TGIS_LayerVector& layer = AddLayer(viewer, path, c.Fields);
        // A picture layer beside it is no vector layer and is passed by.
        WritePicture(folder + "/photo.png", 4, 4, 0, 10, 1);
        auto picture = std::make_unique<TGIS_LayerPixel>();
        picture->SetPath(folder + "/photo.png");
        picture->SetName("photo");
        picture->Open();
        viewer.Add(std::move(picture));

        TDeleteUnusedLayerFields remover;
        const auto result = remover.UpgradeMappingProject(viewer);
        // A deletion gives durOk without a message, and nothing to delete gives durSkipped.
        EXPECT_EQ(result->GetStatus(), c.Status);
        EXPECT_EQ(result->GetErrorCount() + result->GetUserMessageCount(), 0);
        EXPECT_EQ(FieldNames(layer), c.Kept);
        // The values of the fields that stay are their own, in the layer's file too.
        layer.SaveData();
        // A second layer opened on the same path shows what the file holds and not what the first
        // has in memory, which is why the first is saved before.
        auto reread = std::make_unique<TGIS_LayerSHP>();
        reread->SetPath(path);
        reread->Open();
        EXPECT_EQ(FieldNames(*reread), c.Kept);
        for (const QString& name : c.Kept)
            EXPECT_EQ(reread->GetShape(1)->GetField(name).toString(), name.toLower());
        // The saved file is free of the legacy names by now, so the remover reports no change,
        // whichever case it was.
        EXPECT_FALSE(remover.RemoveUnusedFields(*reread));
    }
}

const QByteArray& Key = AzureMapsTestKey;

// Sets up the real mapping services, a map folder and a local server that answers for Azure Maps.
// The container and the map state are global, so TearDown resets both and nothing of one test
// reaches the next through them.
class BingMapsToAzureMapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobalContainer();
        RegisterMappingServices(GlobalContainer());
        GlobalContainer().Build();
        fMap = QvTest::TempPath("books/QvMapData");
        QDir().mkpath(fMap + "/Farm");
        MapState().MapProjectFolder = fMap + "/Farm";
        AnswerAzureMapsTileSet();
    }
    void TearDown() override
    {
        MapState().MapProjectFolder.clear();
        ResetGlobalContainer();
    }

    static TWebTestServer& Server() { return TWebTestServer::Instance(); }

    // A project "Farm" of a paddock layer and web-tiles layers of the given files.
    void OpenProject(TGIS_Viewer& aViewer, const QStringList& aTileFiles)
    {
        WriteShapefile(fMap + "/Farm/paddocks.shp", TFixtureGeometry::Polygon,
                       {{"NAME", TFixtureFieldType::String, 10, 0}}, {Square(0, 0, 10, {"a"})},
                       28356);
        QList<TFixtureLayer> layers = {{"paddocks", "Farm\\paddocks.shp", {}, {}}};
        for (const QString& file : aTileFiles) {
            // A tile layer is no more than this stub with its storage kind. Its name comes from
            // the file, so the file name decides whether the layer counts as Bing Maps.
            QvTest::WriteFile(fMap + "/Farm/" + file, "[TatukGIS Layer]\r\nStorage=WEBTILES\r\n");
            layers.append({QFileInfo(file).completeBaseName(), "Farm\\" + file, {}, {}});
        }
        // A further call writes the same project file again, so the viewer opened next sees the
        // layers of that call.
        WriteLegacyProject(fMap + "/Farm.ttkgp", {}, layers);
        aViewer.SetMapDataFolder(fMap);
        aViewer.Open(fMap + "/Farm.ttkgp", false);
    }

    // The key is copied into the function, since the caller may pass a temporary that is gone by
    // the time the function runs.
    TUpgradeBingMapsToAzureMaps Upgrader(const QByteArray& aKey) const
    {
        return TUpgradeBingMapsToAzureMaps([aKey] { return LocalAzureMaps(aKey); });
    }

    // Names in the order of the viewer's layers, so an equal list shows that the order has not
    // changed either.
    static QStringList Names(const TGIS_Viewer& aViewer)
    {
        QStringList names;
        for (const TGIS_Layer* layer : aViewer.Layers())
            names << layer->Name();
        return names;
    }

    QString fMap;
};

TEST_F(BingMapsToAzureMapsTest, TheFirstBingMapsLayerGivesWayToAzureMaps)
{
    TGIS_Viewer viewer;
    OpenProject(viewer, {"Bing Maps Aerial.ttkwp", "Bing Maps Road.ttkwp"});
    ASSERT_EQ(viewer.Items_Count(), 3);
    TUpgradeBingMapsToAzureMaps upgrader = Upgrader(Key);
    const auto result = upgrader.UpgradeMappingProject(viewer);
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
    ASSERT_EQ(result->GetUserMessageCount(), 1);
    EXPECT_EQ(result->GetUserMessage(0), "Farm: Upgraded Bing Maps layer to Azure Maps Layer");
    EXPECT_EQ(result->GetErrorCount(), 0);
    // One layer went and one came, so the number is 3 as before; the second Bing Maps layer is
    // still there.
    EXPECT_EQ(Names(viewer).size(), 3);
    EXPECT_FALSE(viewer.Get("Bing Maps Aerial"));
    const TGIS_Layer* road = viewer.Get("Bing Maps Road");
    const TGIS_Layer* azure = viewer.Get("Azure Maps");
    ASSERT_TRUE(road && azure);
    EXPECT_EQ(azure->Kind(), TGIS_LayerKind::WebTiles);
    // Below the other tile layer that stays.
    EXPECT_EQ(azure->ZOrder(), road->ZOrder() - 1);
    EXPECT_TRUE(QFile::exists(fMap + "/Farm/Azure Maps.ttkwp"));
    EXPECT_EQ(Server().Requests().size(), 1);
}

TEST_F(BingMapsToAzureMapsTest, AloneTheAzureLayerTakesTheLowestPlace)
{
    TGIS_Viewer viewer;
    // Once this layer is replaced there is no other tile layer whose place could decide that of
    // the new one.
    OpenProject(viewer, {"Bing Maps Aerial.ttkwp"});
    TUpgradeBingMapsToAzureMaps upgrader = Upgrader(Key);
    EXPECT_EQ(upgrader.UpgradeMappingProject(viewer)->GetStatus(), TQvDataUpgradeStatus::durOk);
    ASSERT_TRUE(viewer.Get("Azure Maps"));
    EXPECT_EQ(viewer.Get("Azure Maps")->ZOrder(), 9998);
    // Each call has its own result: a project without Bing Maps is skipped.
    TGIS_Viewer other;
    OpenProject(other, {});
    EXPECT_EQ(upgrader.UpgradeMappingProject(other)->GetStatus(), TQvDataUpgradeStatus::durSkipped);
}

TEST_F(BingMapsToAzureMapsTest, OnlyAWebTilesLayerNamedBingMapsIsReplaced)
{
    TGIS_Viewer viewer;
    // Neither name fits: the first differs in case and the second lacks the space. Being a
    // web-tiles layer is not enough.
    OpenProject(viewer, {"bing maps aerial.ttkwp", "BingMaps.ttkwp"});
    const QStringList before = Names(viewer);
    TUpgradeBingMapsToAzureMaps upgrader = Upgrader(Key);
    const auto result = upgrader.UpgradeMappingProject(viewer);
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durSkipped);
    EXPECT_EQ(result->GetUserMessageCount() + result->GetErrorCount(), 0);
    EXPECT_EQ(Names(viewer), before);
    EXPECT_TRUE(Server().Requests().isEmpty());
}

TEST_F(BingMapsToAzureMapsTest, WithoutAKeyTheUpgradeIsAnErrorAndMakesNoLayer)
{
    TGIS_Viewer viewer;
    OpenProject(viewer, {"Bing Maps Aerial.ttkwp"});
    TUpgradeBingMapsToAzureMaps upgrader = Upgrader(QByteArray());
    const auto result = upgrader.UpgradeMappingProject(viewer);
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durError);
    EXPECT_FALSE(result->GetSucceeded());
    ASSERT_EQ(result->GetErrorCount(), 1);
    EXPECT_EQ(result->GetError(0), "Farm: Unable to upgrade Bing Maps layer");
    EXPECT_FALSE(viewer.Get("Azure Maps"));
    EXPECT_FALSE(QFile::exists(fMap + "/Farm/Azure Maps.ttkwp"));
    // The upgrade fails before the server is asked, and neither a layer nor its file may be left
    // behind.
    EXPECT_TRUE(Server().Requests().isEmpty());
    // The stored project still names its Bing Maps layer.
    EXPECT_TRUE(QvTest::ReadFile(fMap + "/Farm.ttkgp").contains("Bing Maps Aerial"));
}

} // namespace
