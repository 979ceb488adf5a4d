/*
 * Checks how layers that failed to open are remembered and later put back into a project file. A
 * service reads the quoted paths in an error message, finds the matching layer sections in the
 * project and keeps their lines together with the sub-layers that follow them. Recording must
 * happen while the file still holds those sections; after the map has saved the project without
 * them, AddMissingLayersToProjectFile writes them back in front and renumbers the rest. The last
 * test feeds the service a real error raised by the viewer.
 */
#include "core/base/MvExcept.h"
#include "mapping/projects/Map.Service.MissingLayers.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QByteArray FarmProject = "[TatukGIS]\r\n"
                               "CS.EPSG=28355\r\n"
                               "\r\n"
                               "[TatukGIS Layer1]\r\n"
                               "Name=Roads\r\n"
                               "Path=Farm\\Roads.shp\r\n"
                               "\r\n"
                               "[TatukGIS Layer2]\r\n"
                               "Name=Dams\r\n"
                               "Path=C:\\Data\\Farm\\Dams.shp\r\n"
                               "Transparency=50\r\n"
                               "\r\n"
                               "[Paddocks Legend]\r\n"
                               "Name=Paddocks\r\n"
                               "\r\n"
                               "[TatukGIS Layer3]\r\n"
                               "Name=Paddocks\r\n"
                               "Path=C:\\Data\\Farm\\Paddocks.shp\r\n"
                               "\r\n"
                               "[TatukGIS Layer3.1]\r\n"
                               "Name=Paddock labels\r\n"
                               "Path=Farm\\Paddocks_qvlabels.shp\r\n"
                               "\r\n"
                               "[Notes]\r\n"
                               "Text=no name here\r\n"
                               "\r\n"
                               "[TatukGIS Layer3.2]\r\n"
                               "Name=Fences\r\n"
                               "Path=Farm\\Fences.shp\r\n"
                               "\r\n"
                               "[TatukGIS Layer4]\r\n"
                               "Name=Tracks\r\n"
                               "Path=Farm\\Tracks.shp\r\n";

// Writes the project file afresh for each test and gathers in fLog the lines that the services
// report.
class MissingLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fFolder = QvTest::TempPath("maps");
        QDir().mkpath(fFolder);
        fProject = fFolder + "/Farm.ttkgp";
        QvTest::WriteFile(fProject, FarmProject);
    }

    TMissingLayerService Service()
    {
        // The callback captures the fixture, so a service must not outlive the test. Services made
        // in the same test share one log.
        return TMissingLayerService([this](const QString& aLine) { fLog << aLine; });
    }

    QString fFolder;
    QString fProject;
    QStringList fLog;
};

// Paddocks is named before Dams, the reverse of their order in the file, which lets a test tell
// the two orders apart.
const QString Missing =
    QStringLiteral("The following layers could not be opened: \"C:\\Data\\Farm\\Paddocks.shp\", "
                   "\"C:\\Data\\Farm\\Dams.shp\"");

TEST_F(MissingLayersTest, MissingLayersAreRecordedInSectionOrderWithTheirSubLayers)
{
    TMissingLayerService service = Service();
    // With an empty confirm function no layer is turned down.
    EXPECT_EQ(service.RecordMissingLayers(fProject, Missing, {}), mlsRecoverable);
    EXPECT_TRUE(service.CanRecoverMissingLayers());
    ASSERT_EQ(service.MissingLayerCount(), 2);
    const TMissingLayer& dams = service.MissingLayer(0);
    EXPECT_EQ(dams.LayerName(), "Dams") << "section order, not the message's";
    EXPECT_EQ(dams.OriginalLayerNumber(), "2");
    EXPECT_EQ(dams.SectionValues(),
              (QStringList{"Name=Dams", "Path=C:\\Data\\Farm\\Dams.shp", "Transparency=50"}));
    EXPECT_EQ(dams.SubLayerCount(), 0) << "a section of no layer ends the run";
    const TMissingLayer& paddocks = service.MissingLayer(1);
    EXPECT_EQ(paddocks.OriginalLayerNumber(), "3")
        << "the section with the same Name that is no layer section is not recorded";
    // The run after Layer3 takes in 3.1, passes over [Notes], takes in 3.2 and stops at Layer4,
    // the next main layer.
    ASSERT_EQ(paddocks.SubLayerCount(), 2) << "a section without Name does not end the run";
    EXPECT_EQ(paddocks.GetSubLayer(1).LayerName(), "Fences");
    // The text counts sub-layers from 1 while GetSubLayer counts from 0. A sub-layer reports its
    // parent's number, 3, and not 3.1 or 3.2.
    EXPECT_EQ(service.GetMissingLayers(),
              "Name: Dams  OriginalLayerNumber: 2\r\n"
              "Name: Paddocks  OriginalLayerNumber: 3\r\n"
              "  Sublayer 1: Name: Paddock labels  OriginalLayerNumber: 3\r\n"
              "  Sublayer 2: Name: Fences  OriginalLayerNumber: 3\r\n"
              "\r\n");
    EXPECT_EQ(paddocks.ToString().split("\r\n", Qt::SkipEmptyParts).size(), 3);
    EXPECT_TRUE(fLog.isEmpty());
}

TEST_F(MissingLayersTest, WhatAMessageGivesToRecord)
{
    // An opening quote without its partner is a parse error, whereas a message with no quotes
    // simply names nothing. ROADS.shp finds the Roads section although folder, separators and case
    // differ. Silos.tif fits no section, yet the status is still mlsRecoverable with nothing
    // recorded, so callers must not take that status to mean the list has entries.
    const struct
    {
        QString Message;
        TConfirmKeepLayerFunction Confirm;
        TMissingLayerStatus Status;
        QStringList Recorded;
    } cases[] = {
        {"Layers: \"C:\\Data\\Farm\\Paddocks.shp", {}, mlsMessageParseError, {}},
        {"The project could not be opened", {}, mlsNoneWanted, {}},
        {Missing, [](const QString&) { return false; }, mlsNoneWanted, {}},
        {Missing,
         [](const QString& aName) { return aName != "Dams"; },
         mlsRecoverable,
         {"Paddocks"}},
        {"\"/maps/Farm/ROADS.shp\" \"Silos.tif\"", {}, mlsRecoverable, {"Roads"}},
        {"\"Silos.tif\"", {}, mlsRecoverable, {}},
    };
    for (const auto& c : cases) {
        // A new service for each case keeps one case's records out of the next.
        TMissingLayerService service = Service();
        EXPECT_EQ(service.RecordMissingLayers(fProject, c.Message, c.Confirm), c.Status)
            << c.Message.toStdString();
        QStringList recorded;
        for (int i = 0; i < service.MissingLayerCount(); ++i)
            recorded << service.MissingLayer(i).LayerName();
        EXPECT_EQ(recorded, c.Recorded) << c.Message.toStdString();
    }
    // The log covers the whole loop: only the message that could not be parsed left a line, and
    // the unmatched Silos.tif left none.
    EXPECT_EQ(fLog, QStringList{"TMissingLayerService: problem encountered parsing missing layer "
                                "error message: Layers: \"C:\\Data\\Farm\\Paddocks.shp"});
}

TEST_F(MissingLayersTest, ALayerIsRecordedByNameFromTheProjectsLayerList)
{
    TMissingLayerService service = Service();
    const std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(fProject);
    // The name is matched without regard to case: "tracks" finds Tracks.
    EXPECT_EQ(service.RecordMissingLayer(fProject, *project, "tracks"), mlsRecoverable);
    ASSERT_EQ(service.MissingLayerCount(), 1);
    // Recorded by name, the layer carries just its Path line and an empty number, unlike one
    // recorded from its section, which keeps the Name line and the number as well.
    EXPECT_EQ(service.MissingLayer(0).SectionValues(), QStringList{"Path=Farm\\Tracks.shp"});
    EXPECT_EQ(service.MissingLayer(0).OriginalLayerNumber(), "");

    service.RecordMissingLayers(fProject, "\"x\"", {});
    EXPECT_EQ(service.GetStatus(), mlsRecoverable);
    EXPECT_EQ(service.RecordMissingLayer(fProject.toUpper(), *project, "Silos"), mlsLayerNotFound)
        << "the same project in another case";
    EXPECT_EQ(service.GetStatus(), mlsRecoverable) << "unchanged by a layer not found";
    // The project is logged under the name it was first recorded with, not the upper-case form
    // passed in the failing call.
    EXPECT_EQ(fLog, QStringList{QStringLiteral("TMissingLayerService.RecordMissingLayer(%1): "
                                               "could not find layer \"Silos\"")
                                    .arg(fProject)});
    try {
        // A service is tied to the project of its first record, so another project is refused
        // until Reset.
        service.RecordMissingLayer(fFolder + "/Other.ttkgp", *project, "Roads");
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("TMissingLayerService: project name = %1, "
                                 "RecordMissingLayer(%2/Other.ttkgp)")
                      .arg(fProject, fFolder));
    }
    // Reset drops the status, the records and the tie to the project; the call that has just
    // thrown then succeeds.
    service.Reset();
    EXPECT_EQ(service.GetStatus(), mlsUnknown);
    EXPECT_EQ(service.MissingLayerCount(), 0);
    EXPECT_EQ(service.RecordMissingLayer(fFolder + "/Other.ttkgp", *project, "Roads"),
              mlsRecoverable)
        << "after Reset another project";
}

// What the kit saved after dropping the missing layers: the rest renumbered as the kit left it.
const QByteArray SavedWithoutMissing = "; saved by the map\r\n"
                                       "[TatukGIS]\r\n"
                                       "CS.EPSG=28355\r\n"
                                       "\r\n"
                                       "[TatukGIS Layer1]\r\n"
                                       "Name=Roads\r\n"
                                       "Path=Farm\\Roads.shp\r\n"
                                       "\r\n"
                                       "[TatukGIS Layer1.1]\r\n"
                                       "Name=Road labels\r\n"
                                       "Path=Farm\\Roads_qvlabels.shp\r\n"
                                       "\r\n"
                                       "[TatukGIS Layer2 Legend]\r\n"
                                       "Name=Roads\r\n"
                                       "\r\n"
                                       "[TatukGIS Layer2]\r\n"
                                       "Name=Tracks\r\n"
                                       "Path=Farm\\Tracks.shp\r\n"
                                       "\r\n"
                                       "[Legend]\r\n"
                                       "Caption=Caf\xe9 paddocks\r\n";

// Flattens a project file into one "section: line, line" text per section so that a whole file can
// be compared at once. Lines that do not split into name and value, such as comments and blanks,
// are left out.
QStringList SectionsOf(const QString& aPath)
{
    QStringList sections;
    const std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(aPath);
    // Text before the first header forms a section with an empty name. A file that opens with a
    // comment therefore yields ": " as its first entry.
    for (const TGIS_IniSection& section : config->Document().Sections()) {
        QStringList values;
        QString name;
        QString value;
        for (const QString& line : section.Lines)
            if (GisSplitIniLine(line, name, value))
                values << line;
        sections << section.Name + ": " + values.join(", ");
    }
    return sections;
}

TEST_F(MissingLayersTest, MissingLayersAreWrittenBackFirst)
{
    TMissingLayerService service = Service();
    service.RecordMissingLayers(fProject, Missing, {});
    // Stands in for the map's own save and so comes after recording: from here on the file no
    // longer holds the Dams and Paddocks sections, and only the service knows them.
    QvTest::WriteFile(fProject, SavedWithoutMissing);
    // Leftovers under both work names must not stop the rewrite.
    QvTest::WriteFile(fProject + ".TEMP.ini", "stale");
    QvTest::WriteFile(fProject + ".BAK", "stale");
    service.AddMissingLayersToProjectFile();

    // The two recorded layers take numbers 1 and 2, so the saved Layer1 moves to 3, its sub-layer
    // 1.1 to 3.1 and Layer2 to 4. Sub-layers written back are numbered from 0, giving 2.0 and 2.1,
    // while those already in the file keep their suffix. [TatukGIS Layer2 Legend] is dropped and
    // logged, but the plain [Legend] stays.
    EXPECT_EQ(
        SectionsOf(fProject),
        (QStringList{": ", "TatukGIS: CS.EPSG=28355",
                     "TatukGIS Layer1: Name=Dams, Path=C:\\Data\\Farm\\Dams.shp",
                     "TatukGIS Layer2: Name=Paddocks, Path=C:\\Data\\Farm\\Paddocks.shp",
                     "TatukGIS Layer2.0: Name=Paddock labels, Path=Farm\\Paddocks_qvlabels.shp",
                     "TatukGIS Layer2.1: Name=Fences, Path=Farm\\Fences.shp",
                     "TatukGIS Layer3: Name=Roads, Path=Farm\\Roads.shp",
                     "TatukGIS Layer3.1: Name=Road labels, Path=Farm\\Roads_qvlabels.shp",
                     "TatukGIS Layer4: Name=Tracks, Path=Farm\\Tracks.shp",
                     "Legend: Caption=Caf\u00e9 paddocks"}));
    // The raw bytes are checked as well, because SectionsOf compares decoded text and would not
    // show a change of encoding: in UTF-8 the \xe9 would become two bytes.
    const QByteArray bytes = QvTest::ReadFile(fProject);
    EXPECT_TRUE(bytes.startsWith("; saved by the map\r\n"));
    EXPECT_TRUE(bytes.contains("Caption=Caf\xe9 paddocks")) << "the file's own code page";
    EXPECT_EQ(fLog, QStringList{QStringLiteral("Mapping project %1: found & deleted object section "
                                               "[TatukGIS Layer2 Legend] from project file (no "
                                               "layer INI file?)")
                                    .arg(fProject)});
    EXPECT_FALSE(QFileInfo::exists(fProject + ".TEMP.ini"));
    EXPECT_FALSE(QFileInfo::exists(fProject + ".BAK"));
}

TEST_F(MissingLayersTest, AFailedRewriteRaisesAndLeavesTheProjectFileAsItWas)
{
    // The rewrite uses two neighbouring names, and blocking them in turn makes it fail at two
    // different points. In both cases the project must still hold the bytes SetUp wrote.
    for (const char* blocked : {".TEMP.ini", ".BAK"}) {
        SCOPED_TRACE(blocked);
        TMissingLayerService service = Service();
        service.RecordMissingLayers(fProject, Missing, {});
        // A folder that is not empty cannot be deleted to make way.
        QDir().mkpath(fProject + blocked + "/kept");
        EXPECT_THROW(service.AddMissingLayersToProjectFile(), EMvException);
        EXPECT_EQ(QvTest::ReadFile(fProject), FarmProject);
        EXPECT_TRUE(QFileInfo::exists(fProject + blocked + "/kept"));
        // QDir::Files leaves folders out, so the blocking folder is not listed and any work file
        // would be.
        EXPECT_EQ(QDir(fFolder).entryList(QDir::Files), QStringList{"Farm.ttkgp"})
            << "no work file left behind";
        // The folder has to go before the next round, which would otherwise be blocked under both
        // names.
        QDir(fProject + blocked).removeRecursively();
    }
}

TEST(MissingLayers, TheKitsErrorAboutLayersNotFoundNamesTheLayersToRecord)
{
    using namespace QvMaps;
    const QString folder = QvTest::TempPath("kit");
    // Only the Roads file is created. The project written below also lists Dams and its labels,
    // for which there is no file on disk.
    WriteShapefile(folder + "/Farm/Roads.shp", TFixtureGeometry::Line, {},
                   {{{{{0, 0}, {10, 10}}}, {}}}, 28355);
    const QString project = folder + "/Farm.ttkgp";
    WriteLegacyProject(
        project, {"CS.EPSG=28355"},
        {{"Roads", "Farm\\Roads.shp", {}, {}},
         {"Dams", "Farm\\Dams.shp", {}, {{"Dam labels", "Farm\\Dams_qvlabels.shp", {}, {}}}}});
    TGIS_Viewer viewer;
    QString error;
    try {
        viewer.Open(project, false);
    } catch (const EGIS_Exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Had Open not thrown, the text would still be empty and the test would stop here.
    ASSERT_FALSE(error.isEmpty());
    // This service is made without a log callback.
    TMissingLayerService service;
    // The project name is taken from the viewer after the failed Open, so the viewer must still
    // know it for the Dams section to be found.
    EXPECT_EQ(service.RecordMissingLayers(viewer.ProjectName(), error, {}), mlsRecoverable);
    EXPECT_EQ(service.GetMissingLayers(),
              "Name: Dams  OriginalLayerNumber: 2\r\n"
              "  Sublayer 1: Name: Dam labels  OriginalLayerNumber: 2\r\n"
              "\r\n");
}

} // namespace
