// The settings files of a legacy project's shapefile layers, and the project's conversion to
// the XML format on its next save.

#include "platform/gis/GisConfig.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.ConfigsToXml.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyConfigFiles.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace QvMaps;

// The marker line tells a missing section from an empty one, so a comparison that fails shows
// which it was.
QStringList Lines(const QString& aPath, const QString& aSection)
{
    const auto config = TGIS_Config::Open(aPath);
    const TGIS_IniSection* section = config->Document().Section(aSection);
    return section ? section->Lines : QStringList{QStringLiteral("<no section>")};
}

// Takes the user messages only, in the order they were added; errors are counted apart.
QStringList Messages(const IQvDataUpgradeResult& aResult)
{
    QStringList messages;
    for (int i = 0; i < aResult.GetUserMessageCount(); ++i)
        messages << aResult.GetUserMessage(i);
    return messages;
}

// Each case runs twice on one file: the first run must convert it, and the second must find
// nothing to do and leave its bytes alone.
TEST(UpgradeLegacyConfigs, LabelsAndSymbolsTakeTheCurrentSyntax)
{
    struct TCase
    {
        const char* Name;
        QStringList Before;
        // The section afterwards; empty: the file is not written.
        QStringList After;
    };
    // The raw strings put two backslashes before the "n" into the file, and only that pair becomes
    // "<BR>". In "template" the colons after the fields go as well: "<AREA>: ha" ends as "{AREA}
    // ha". The old label line stays and "Label.Value" is added after it. Symbols lose their
    // folder, drive and last suffix, so "D:trough.wmf" gives "trough", and "circle.old.bmp" gives
    // "circle.old", which is no longer the plain circle. Keys keep the case they were written in.
    const TCase cases[] = {
        {"textInSmallLetters", {"Label.Field=text"}, {"Label.Field=text", "Label.Value={TEXT}"}},
        {"template",
         {R"(label.field=<NAME>:\\n<AREA>: ha\\N<OWNER>)"},
         {R"(label.field=<NAME>:\\n<AREA>: ha\\N<OWNER>)",
          "Label.Value={NAME}<BR>{AREA} ha<BR>{OWNER}"}},
        {"oneBackslashIsNoBreak",
         {R"(Label.Field=<A>\n)"},
         {R"(Label.Field=<A>\n)", R"(Label.Value={A}\n)"}},
        {"emptyLabel", {"Label.Field=", "Name=x"}, {}},
        {"circleAnyCaseAnyFolder",
         {R"(Marker.Symbol=C:\Program Files\Symbols\CIRCLE.BMP)"},
         {"Marker.Symbol=LIBSVG:std:Circle01"}},
        {"otherSymbol",
         {"Area.Symbol=../symbols/Gum Tree.emf", "line.symbol=D:trough.wmf"},
         {"Area.Symbol=LIBSVG:Quorvel:Gum Tree", "line.symbol=LIBSVG:Quorvel:trough"}},
        {"emptySymbol", {"Marker.Symbol="}, {"Marker.Symbol=LIBSVG:Quorvel:"}},
        {"circleWithTwoDots",
         {"Marker.Symbol=circle.old.bmp"},
         {"Marker.Symbol=LIBSVG:Quorvel:circle.old"}},
        // A second run leaves what the first wrote.
        {"alreadyDone",
         {"Marker.Symbol=LIBSVG:std:Circle01", "Area.Symbol=LIBSVG:Quorvel:Tree",
          "Label.Field=TEXT", "Label.Value={TEXT}"},
         {}},
        {"noSettings", {"Name=x", "Symbol=tree.bmp"}, {}},
    };
    // One upgrader serves all cases, so anything it carried from one file to the next would show
    // up here.
    TUpgradeLegacyConfigs upgrader;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = QvTest::TempPath(QStringLiteral("%1/layer.shp.ini").arg(c.Name));
        // The second section holds a symbol that needs converting, so the first run reports a
        // change even in cases whose own section must stay as it is.
        const QByteArray text = ("[TatukGIS Layer]\r\n" + c.Before.join("\r\n") +
                                 "\r\n[Section2]\r\nMarker.Symbol=circle.bmp\r\n")
                                    .toUtf8();
        QvTest::WriteFile(path, text);
        // Every section is converted: the second one always changes.
        EXPECT_TRUE(upgrader.UpgradeLayerConfig(path));
        EXPECT_EQ(Lines(path, "TatukGIS Layer"), c.After.isEmpty() ? c.Before : c.After);
        EXPECT_EQ(Lines(path, "Section2"), QStringList{"Marker.Symbol=LIBSVG:std:Circle01"});
        const QByteArray once = QvTest::ReadFile(path);
        EXPECT_FALSE(upgrader.UpgradeLayerConfig(path));
        EXPECT_EQ(QvTest::ReadFile(path), once);
    }
    // The only file here with nothing to convert in any section, which makes it the one that shows
    // a first run returning false and not writing.
    const QString unchanged = QvTest::TempPath("plain/layer.shp.ini");
    QvTest::WriteFile(unchanged, "[TatukGIS Layer]\r\nLabel.Field=\r\nName=x\r\n");
    EXPECT_FALSE(upgrader.UpgradeLayerConfig(unchanged));
    EXPECT_EQ(QvTest::ReadFile(unchanged), "[TatukGIS Layer]\r\nLabel.Field=\r\nName=x\r\n");
}

class UpgradeLegacyProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fMap = QvTest::TempPath("books/QvMapData");
        QDir().mkpath(fMap + "/Farm");
    }

    // A layer settings file whose label needs converting.
    void WriteLayerConfig(const QString& aPath) const
    {
        QvTest::WriteFile(aPath, "[TatukGIS Layer]\r\nLabel.Field=TEXT\r\n");
    }
    // Looks for the added line rather than the old one, which a conversion leaves in place. The
    // whole line must match.
    bool Converted(const QString& aPath) const
    {
        return Lines(aPath, "TatukGIS Layer").contains("Label.Value={TEXT}");
    }

    QString fMap;
};

TEST_F(UpgradeLegacyProjectTest, EachShapefileLayerOfTheProjectHasItsFileConverted)
{
    // The names vary what decides whether a file is converted: the case of the suffix, the way the
    // project refers to it, and for "photo.tif.ini" a layer that is no shapefile.
    for (const char* name :
         {"paddocks.shp.ini", "TRACKS.SHP.ini", "drive.shp.ini", "lower.shp.ini", "photo.tif.ini"})
        WriteLayerConfig(fMap + "/Farm/" + name);
    const QString project = fMap + "/Farm.ttkgp";
    // "drive" is stored with another machine's absolute path: the part after "QvMapData" is looked
    // up in this map folder, giving "Farm/drive.shp". "gone" has no settings file and earns the
    // one message. "Loose" is a section with a path in capitals and forward slashes, which counts
    // as a layer too, while "NoPath" has none and is passed over without a word.
    WriteLegacyProject(project, {},
                       {{"paddocks", "Farm\\paddocks.shp", {}, {}},
                        {"tracks", "Farm\\TRACKS.SHP", {}, {}},
                        {"drive", R"(C:\Users\Farmer\Quorvel\QvMapData\Farm\drive.shp)", {}, {}},
                        {"photo", "Farm\\photo.tif", {}, {}},
                        {"gone", "Farm\\gone.shp", {}, {}}},
                       {{"Loose", {"PATH=Farm/lower.shp"}}, {"NoPath", {"Name=x"}}});
    // Kept to show that the upgrader writes to the layers' files and not to the project itself.
    const QByteArray projectBytes = QvTest::ReadFile(project);

    TUpgradeLegacyConfigs upgrader;
    const auto result = upgrader.UpgradeMappingProject(project);
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_EQ(result->GetErrorCount(), 0);
    EXPECT_EQ(Messages(*result), QStringList{"Shapefile \"gone.shp.ini\" does not have an INI "
                                             "file; label/symbol upgrade skipped"});
    for (const char* name :
         {"paddocks.shp.ini", "TRACKS.SHP.ini", "drive.shp.ini", "lower.shp.ini"})
        EXPECT_TRUE(Converted(fMap + "/Farm/" + name)) << name;
    EXPECT_FALSE(Converted(fMap + "/Farm/photo.tif.ini"));
    EXPECT_EQ(QvTest::ReadFile(project), projectBytes);

    // Nothing left to change: skipped, with the same message.
    const auto again = upgrader.UpgradeMappingProject(project);
    // The message about "gone" does not count as a change, so the second run is skipped although
    // it has something to say.
    EXPECT_EQ(again->GetStatus(), TQvDataUpgradeStatus::durSkipped);
    EXPECT_EQ(Messages(*again).size(), 1);
}

TEST_F(UpgradeLegacyProjectTest, NoFileOutsideTheMapFolderIsRewritten)
{
    // Lies beside "books", so from the map folder "books/QvMapData" the path "..\..\elsewhere"
    // climbs two levels and arrives here.
    const QString outside = QvTest::TempPath("elsewhere");
    for (const char* name : {"roads.shp.ini", "fence.shp.ini", "linked.shp.ini"})
        WriteLayerConfig(outside + "/" + name);
    // A link inside the map folder that leads out of it.
    ASSERT_TRUE(QFile::link(outside + "/linked.shp.ini", fMap + "/Farm/linked.shp.ini"));
    const QString absolute = outside + "/roads.shp";
    const QString project = fMap + "/Farm.ttkgp";
    // Four ways out of the map folder: an absolute path, a relative one that climbs, a link that
    // looks local, and a Windows path with no "QvMapData" in it from which a local place could be
    // worked out.
    WriteLegacyProject(project, {},
                       {{"roads", absolute, {}, {}},
                        {"fence", "..\\..\\elsewhere\\fence.shp", {}, {}},
                        {"linked", "Farm\\linked.shp", {}, {}},
                        {"noMapFolder", R"(C:\Data\fence.shp)", {}, {}}});
    // Taken after the files and the link are made, so any later difference comes from the
    // upgrader.
    const QMap<QString, QByteArray> before = FolderContents(outside);

    const auto result = TUpgradeLegacyConfigs().UpgradeMappingProject(project);
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durSkipped);
    const QString skipped = QStringLiteral(
        "Shapefile \"%1\" lies outside the map folder; label/symbol upgrade skipped");
    // The messages quote each path as the project stores it, backslashes included, and follow the
    // order of the layers.
    EXPECT_EQ(Messages(*result),
              QStringList({skipped.arg(absolute), skipped.arg("..\\..\\elsewhere\\fence.shp"),
                           skipped.arg("Farm\\linked.shp"), skipped.arg(R"(C:\Data\fence.shp)")}));
    EXPECT_EQ(FolderContents(outside), before);
}

TEST(UpgradeMappingConfigs, ALegacyProjectIsSavedInTheXmlFormat)
{
    const QString map = QvTest::TempPath("xml/QvMapData");
    WriteShapefile(map + "/Farm/paddocks.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 10, 0}}, {Square(0, 0, 10, {"a"})}, 28356);
    WriteLegacyProject(map + "/Farm.ttkgp", {}, {{"paddocks", "Farm\\paddocks.shp", {}, {}}});
    // A setting of the whole process, not of one viewer, so each call below has to set it for the
    // project at hand.
    const QString setting = QStringLiteral("TGIS_Viewer.UpgradeProject");
    TUpgradeMappingConfigs configs;
    {
        // This viewer lives in its own block, so it is gone before the files are checked and the
        // project is opened again.
        TGIS_Viewer viewer;
        viewer.Open(map + "/Farm.ttkgp");
        const auto result = configs.UpgradeMappingProject(viewer);
        EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
        EXPECT_EQ(GisSetting(setting), "YES");
        // The upgrader only switches the setting on; the conversion happens in this save, which
        // writes the new file and leaves the old one under an added ".old".
        viewer.SaveAll();
    }
    EXPECT_TRUE(QFile::exists(map + "/Farm.ttkproject"));
    EXPECT_TRUE(QFile::exists(map + "/Farm.ttkgp.old"));
    EXPECT_FALSE(QFile::exists(map + "/Farm.ttkgp"));

    TGIS_Viewer viewer;
    viewer.Open(map + "/Farm.ttkproject");
    ASSERT_EQ(viewer.Items_Count(), 1);
    // An XML project needs no conversion, so the call must also turn off the "YES" that the first
    // project left.
    const auto result = configs.UpgradeMappingProject(viewer);
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durSkipped);
    EXPECT_EQ(GisSetting(setting), "NO");

    // Set by hand because the call before has left "NO": otherwise the last check would pass even
    // if an empty viewer did not touch the setting.
    GisSetSetting(setting, "YES");
    TGIS_Viewer empty;
    EXPECT_EQ(configs.UpgradeMappingProject(empty)->GetStatus(), TQvDataUpgradeStatus::durSkipped);
    EXPECT_EQ(GisSetting(setting), "NO");
}

} // namespace
