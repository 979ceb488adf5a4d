// The step that upgrades a dataset's map projects, run by the upgrade's runner over map folders
// on disk and the dataset's object register on each engine.

#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/options/MvXMLFileStore.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/projects/Map.ProjectFiles.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"
#include "testing/web/QvWebTestServer.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.Registration.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.h"
#include "upgrade/mapping/tests/MappingTestSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Runner.h"
#include "upgrade/pipeline/tests/DataUpgradeTestSupport.h"
#include "upgrade/pipeline/tests/FixedUpgradeEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace QvMaps;
using QvTest::TWebTestServer;
using UpgradeTest::TMemoryLogging;
using UpgradeTest::Version;

// The full test key. The fixture's fKey starts as a copy of it, and the Bing Maps test takes it
// from here again after a run without a key.
const QByteArray& Key = AzureMapsTestKey;

// The four lines a run logs when the step itself has nothing to say. Tests pick them by position,
// 0 the stage's start, 1 the step's start, 2 the step's finish and 3 the stage's finish, so their
// order here matters.
const QStringList RunnerLines = {
    "I: Starting upgrade stage: dusPostDbMigration", "I: Mapping Projects -- started",
    "I: Mapping Projects -- finished", "I: Finished upgrade stage: dusPostDbMigration"};

// Each test lays out a map folder under fMap, calls RunStage for a data version, then checks the
// files on disk, the logged lines and the object rows. The step registry and the container are
// process-wide, so SetUp and TearDown both reset them.
class MappingProjectUpgraderTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // The base may skip the test for an engine. The rest of the set-up would then work without
        // a database, so it stops here with fDatabases and the folder names unset.
        if (IsSkipped())
            return;
        CreateTables({"ObjectID"});
        // Emptied before loading, so that no registration from an earlier test remains. Loading
        // comes before Build, and RunStage resolves the theme creator from this container later.
        ResetGlobalContainer();
        TDataUpgradeMappingRegistrationModule().Load(GlobalContainer());
        GlobalContainer().Build();
        // Cleared first so that the post-migration stage holds this one step. RunStage relies on
        // that, as its factory makes the same step whatever type the runner asks for.
        TQvDataUpgradeRegistry::Clear();
        RegisterMappingProjectsStep();
        fBooks = QvTest::TempPath("books");
        fMap = fBooks + "/QvMapData";
        // Removes what an earlier run left under the same path. Only the books folder is made
        // again; fMap stays absent, which the "noMapFolder" case needs.
        QDir(fBooks).removeRecursively();
        QDir().mkpath(fBooks);
        // The factory looks fDb up at the moment of the call and hands out a plain pointer, so the
        // fixture remains the owner of the connection.
        fDatabases = std::make_shared<TMainDatabaseFactory>([this] { return fDb.get(); });
        AnswerAzureMapsTileSet();
    }

    // GoogleTest calls this even when SetUp returned early for a skipped engine, so nothing here
    // may depend on the fields SetUp fills after that return.
    void TearDown() override
    {
        TQvDataUpgradeRegistry::Clear();
        ResetGlobalContainer();
        TLedgerTest::TearDown();
    }

    // Runs the post-migration stage with the step alone, for a dataset of the given version.
    std::shared_ptr<IQvDataUpgradeResult> RunStage(const std::shared_ptr<IQvVersion>& aVersion,
                                                   bool aForced = false)
    {
        // A new log for each run, so Lines() tells of the latest run alone and a test may run the
        // stage twice and compare each log by itself.
        fLogging = std::make_shared<TMemoryLogging>();
        auto environment = std::make_shared<TFixedUpgradeEnvironment>(fBooks);
        environment->DataVersion = aVersion;
        environment->ForceUpgrade = aForced;
        TQvDataUpgradeRunner runner(
            fLogging,
            [this, environment](std::type_index) {
                // Kept in the fixture as well as returned, so that a test can question the step
                // after the runner is gone, as the first test does with HasViewer.
                fStep = std::make_shared<TMappingProjectUpgrader>(
                    environment, fDatabases,
                    [this] {
                        // The theme creator is resolved when the step asks for it, not when the
                        // step is made. With fWrapThemes empty the container's own object is
                        // passed on unchanged.
                        auto themes = GlobalContainer().Resolve<IUpgradeMappingProjectWithSettings>(
                            QStringLiteral("CreateThemeFromLegacyProject"));
                        return fWrapThemes ? fWrapThemes(themes) : themes;
                    },
                    [this] { return LocalAzureMaps(fKey); });
                // The key is read through the fixture when the step asks for the service, so a
                // change of fKey between two runs takes effect in the next one.
                return fStep;
            },
            environment);
        // An exception that leaves the step also leaves this call; the test of a failing theme
        // creator expects std::runtime_error from here and not a result.
        return runner.RunStage(TQvDataUpgradeStage::dusPostDbMigration);
    }

    // Valid only after RunStage, because fLogging is null until the first run.
    QStringList Lines() const { return fLogging->Logger->Lines(); }

    // One text per registered map project, such as "Farm/1". The rows stay in the database when a
    // test clears the map folder between its cases.
    QStringList Objects() { return MapObjectRows(*fDb); }

    // A legacy project of a paddock layer, of a layer whose file is not there when told, and
    // of web-tiles layers of the given files.
    void WriteProject(const QString& aName, const QStringList& aProjectLines, bool aMissingLayer,
                      const QStringList& aTileFiles = {},
                      const QList<TFixtureLayer>& aOtherLayers = {})
    {
        // The layers' files go into a folder named like the project, beside the project file. A
        // project whose folder is absent is passed over by the step, as the
        // "projectWithoutItsFolder" case shows.
        const QString folder = fMap + "/" + aName;
        QDir().mkpath(folder);
        WriteShapefile(folder + "/paddocks.shp", TFixtureGeometry::Polygon,
                       {{"NAME", TFixtureFieldType::String, 10, 0}},
                       {Square(0, 0, 10, {"a"}), Square(20, 0, 10, {"b"})}, 0);
        // The order of this list gives the layers their numbers in the project: paddocks is 1,
        // "gone" is 2 when asked for, then the tile layers, then the other layers. Expected log
        // texts and section names in the tests depend on it.
        QList<TFixtureLayer> layers = {{"paddocks", aName + "\\paddocks.shp", {}, {}}};
        // The project names gone.shp but nothing writes it, which is what makes the layer a
        // missing one.
        if (aMissingLayer)
            layers.append({"gone", aName + "\\gone.shp", {}, {}});
        for (const QString& file : aTileFiles) {
            QvTest::WriteFile(folder + "/" + file, "[TatukGIS Layer]\r\nStorage=WEBTILES\r\n");
            // The layer takes the file's name without its last extension: "Bing Maps Aerial.ttkwp"
            // becomes the layer "Bing Maps Aerial" with the path "Farm\Bing Maps Aerial.ttkwp".
            layers.append({QFileInfo(file).completeBaseName(), aName + "\\" + file, {}, {}});
        }
        WriteLegacyProject(fMap + "/" + aName + ".ttkgp", aProjectLines, layers + aOtherLayers);
    }

    QString fBooks;
    QString fMap;
    std::shared_ptr<TMainDatabaseFactory> fDatabases;
    std::shared_ptr<TMemoryLogging> fLogging;
    // The step of the latest run, null until the runner has asked for it.
    std::shared_ptr<TMappingProjectUpgrader> fStep;
    // Read by the Azure Maps factory in RunStage at each call. Clearing it stands for a user
    // without a key.
    QByteArray fKey = Key;
    // Stands in for the theme creator the container gives, when set.
    std::function<std::shared_ptr<IUpgradeMappingProjectWithSettings>(
        std::shared_ptr<IUpgradeMappingProjectWithSettings>)>
        fWrapThemes;
};

// Each case must leave the folder byte for byte as it was and the object register empty, with no
// viewer ever made.
TEST_P(MappingProjectUpgraderTest, BooksWithoutMapProjectsAreLeftAloneAndNothingIsLogged)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const QString&)> Prepare;
    };
    const TCase cases[] = {
        {"noMapFolder", [](const QString&) {}},
        {"emptyMapFolder", [](const QString& aMap) { QDir().mkpath(aMap); }},
        {"projectWithoutItsFolder",
         [](const QString& aMap) {
             // The map folder is made but "Lost" inside it is not. Both a legacy and a current
             // project of that name are written, so both passes have a file they must pass over.
             QDir().mkpath(aMap);
             WriteLegacyProject(aMap + "/Lost.ttkgp", {},
                                {{"paddocks", "Lost\\paddocks.shp", {}, {}}});
             QvTest::WriteFile(aMap + "/Lost.ttkproject", "<project/>");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Takes away the previous case's files. For "noMapFolder" nothing is made afterwards, so
        // the step meets a path that does not exist.
        QDir(fMap).removeRecursively();
        c.Prepare(fMap);
        const QMap<QString, QByteArray> before = FolderContents(fMap);
        const auto result = RunStage(Version(6, 5));
        EXPECT_TRUE(result->GetSucceeded());
        EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
        // The whole log is compared, so even the start and finish lines of the two passes must be
        // absent when there is no project to work on.
        EXPECT_EQ(Lines(), RunnerLines);
        ASSERT_TRUE(fStep);
        EXPECT_FALSE(fStep->HasViewer());
        EXPECT_EQ(FolderContents(fMap), before);
        EXPECT_TRUE(Objects().isEmpty());
    }
}

// Farm has a readable coordinate system, a missing layer, a kept layer, symbols and settings; Home
// has a datum that is not detected and no settings file. The first run converts both, the second
// must find nothing left to do.
TEST_P(MappingProjectUpgraderTest, LegacyProjectsAreConvertedAndLoggedAndThenLeftAsTheyAre)
{
    // With a layer of a kind the kit does not open, which it keeps as it stands.
    WriteProject("Farm", {"Projection.Code=UTM", "Projection.Datum=WGE", "Projection.Zone=-55"},
                 true, {}, {{"survey", "Farm\\survey.ecw", {}, {}}});
    QDir().mkpath(fMap + "/Farm/Symbols");
    QvTest::WriteFile(fMap + "/Farm/Symbols/tree.svg", "<svg/>");
    {
        // The inner block ends the settings object before the step runs, so the step does not meet
        // a file that is still held here.
        TMvXMLFileStore settings("FORMS", fMap + "/Farm/QvMapSettings.xml");
        settings.WriteString("cbAreaUnits", "ItemIndex", "1");
    }
    // Home's datum and zone lead to the logged error code -2, and as no QvMapSettings.xml is
    // written for it the log also names that file as not found. Neither stops the conversion.
    WriteProject("Home", {"Projection.Code=UTM", "Projection.Datum=AGD66", "Projection.Zone=55"},
                 false);

    // Taken before the run, since the run renames the .ttkgp files this call lists. The progress
    // lines below are checked against this order because the order in which a folder is listed is
    // not fixed.
    const QStringList order = GetMapProjectFiles(fMap, true, false);
    const auto result = RunStage(Version(6, 5));
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
    // A converted project leaves two files: the new .ttkproject, and the old one renamed from
    // .ttkgp to .ttkgp.old. The rename is also what keeps a later run from converting it again.
    for (const char* name : {"Farm", "Home"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFile::exists(fMap + "/" + name + ".ttkproject"));
        EXPECT_TRUE(QFile::exists(fMap + "/" + name + ".ttkgp.old"));
        EXPECT_FALSE(QFile::exists(fMap + "/" + name + ".ttkgp"));
    }
    EXPECT_FALSE(QFileInfo::exists(fMap + "/Farm/Symbols"));
    EXPECT_EQ(Objects(), (QStringList{"Farm/1", "Home/1"}));
    const QStringList lines = Lines();
    // Looked up one by one rather than as a whole list, because the progress and missing-layer
    // lines stand among them and are checked separately below.
    for (const QString& line : {
             QStringLiteral("I: UpgradeLegacyProjects started"),
             QStringLiteral("I: Map project Home.ttkgp failed legacy CS detection. Error code -2."),
             QStringLiteral("I: Project Home: could not detect the coordinate system. In Mapping, "
                            "use Tools, Options, Coordinate System to set this."),
             QStringLiteral("I: TfrmMvUpdate.LoadMappingProjectSettings: Mapping project settings "
                            "file ") +
                 fMap + "/Home/QvMapSettings.xml not found",
             QStringLiteral("I: UpgradeLegacyProjects finished"),
             QStringLiteral("I: UpgradeProjects started"),
             QStringLiteral("I: UpgradeProjects finished"),
         })
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // One line for two projects: it is Home's, so Farm's coordinate system was detected.
    EXPECT_EQ(lines.filter("failed legacy CS detection").size(), 1);
    // The projects in the order the folder lists them.
    const QStringList progress = lines.filter("Mapping projects... ");
    // Two lines for two legacy projects, so the pass over current projects that follows in the
    // same run adds no progress line of its own. The check also guards the indexing in the loop.
    ASSERT_EQ(progress.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(progress[i], QStringLiteral("I: Mapping projects... %1  (%2 of 2)")
                                   .arg(QFileInfo(order[i]).completeBaseName())
                                   .arg(i + 1));
    const QStringList missing = lines.filter("were not found");
    ASSERT_EQ(missing.size(), 1);
    // "gone" is number 2 because WriteProject puts it right after paddocks. The survey layer's
    // file was never written either, yet it is not listed, as layers of that kind are kept without
    // being opened.
    EXPECT_EQ(missing[0],
              "I: The following layers were not found in Mapping project \"Farm\" and "
              "will have to be re-added manually:\"\r\nName: gone  OriginalLayerNumber: "
              "2\r\n");
    // The saved project holds the layers that opened, the kept one among them, in the found
    // coordinate system.
    {
        // The block closes this viewer before the stage is run a second time on the same project
        // files.
        TGIS_Viewer viewer;
        viewer.SetMapDataFolder(fMap);
        viewer.Open(fMap + "/Farm.ttkproject");
        ASSERT_TRUE(viewer.Get("paddocks") && viewer.Get("survey"));
        EXPECT_EQ(viewer.Get("survey")->Kind(), TGIS_LayerKind::Opaque);
        EXPECT_FALSE(viewer.Get("gone"));
        // EPSG 32755 is WGS 84 / UTM zone 55 south. The project gave UTM, the datum WGE and the
        // zone -55, so the minus sign must be taken as the southern half; zone 55 north would be
        // 32655.
        EXPECT_EQ(viewer.CS()->EPSG(), 32755);
    }
    // The map state the step set for each project is put back.
    EXPECT_TRUE(MapState().MapProjectFolder.isEmpty());

    // Current projects without a Bing Maps layer are opened, not saved.
    const QMap<QString, QByteArray> converted = FolderContents(fMap);
    const auto again = RunStage(Version(11, 0));
    EXPECT_EQ(again->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_EQ(FolderContents(fMap), converted);
    // The exact log of a run over converted projects. The legacy pass leaves no line, since no
    // .ttkgp file remains, and the pass over current projects logs just its start and finish.
    EXPECT_EQ(Lines(),
              (QStringList{RunnerLines[0], RunnerLines[1], "I: UpgradeProjects started",
                           "I: UpgradeProjects finished", RunnerLines[2], RunnerLines[3]}));
    // Still one row for each project: running the step again does not register a project twice.
    EXPECT_EQ(Objects(), (QStringList{"Farm/1", "Home/1"}));
}

// One legacy and one current project that will not open stand beside a good one. The stage must
// still end with durOk, the good project must be converted and the bad files must keep their
// content.
TEST_P(MappingProjectUpgraderTest, AProjectTheKitCannotOpenIsLoggedAndTheOthersGoOn)
{
    WriteProject("Farm", {}, false);
    // The folder is needed for the test to mean anything: without it the step would pass the
    // project over and never try to open its file. The same goes for "Torn" below.
    QDir().mkpath(fMap + "/Broken");
    QvTest::WriteFile(fMap + "/Broken.ttkgp", "just some text\r\n");
    QDir().mkpath(fMap + "/Torn");
    // XML that breaks off inside a tag. As a .ttkproject it is not a legacy file, so it is reached
    // in the pass over current projects.
    QvTest::WriteFile(fMap + "/Torn.ttkproject", "<project><layer");
    const auto result = RunStage(Version(11, 0));
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
    const QStringList opening = Lines().filter("Exception opening Broken.ttkgp: ");
    ASSERT_EQ(opening.size(), 1);
    // The kit's error number and reference code are part of the logged line, after the message
    // text, which the test leaves open.
    EXPECT_TRUE(opening[0].endsWith(" -- ErrNo=2, RefCode=PROJECT_BAD"))
        << opening[0].toStdString();
    EXPECT_TRUE(QFile::exists(fMap + "/Farm.ttkproject"));
    // Not renamed to .old, so the project is still there to be tried by a later run.
    EXPECT_TRUE(QFile::exists(fMap + "/Broken.ttkgp"));
    // So does a current project's, in the second pass.
    EXPECT_EQ(Lines().filter("Exception opening Torn.ttkproject: ").size(), 1)
        << Lines().join("\n").toStdString();
    EXPECT_EQ(QvTest::ReadFile(fMap + "/Torn.ttkproject"), "<project><layer");
    // A project that failed to open gets no row in the object register.
    EXPECT_EQ(Objects(), QStringList{"Farm/1"});
}

// Three kinds of content that are not a usable project file. For each, the file must be logged
// once, keep its exact bytes and gain no .ttkproject, while Farm beside it is converted.
TEST_P(MappingProjectUpgraderTest, AnUnreadableLegacyProjectIsLoggedAndLeftAsItIs)
{
    QByteArray binary(4096, '\0');
    // A repeatable pattern of bytes beginning 13, 252, 235. As 7919 is odd, any 256 bytes in a row
    // hold every byte value once, so the 4096 bytes hold each value 16 times, zero and control
    // characters among them.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919 + 13) % 256);
    const struct
    {
        const char* Name;
        // The "nul" case gives its length of 40 explicitly, as a literal without one would end at
        // its first zero byte. The "huge" case is the section header followed by 41,943,040
        // semicolons on a single line.
        QByteArray Bytes;
    } cases[] = {
        {"binary", binary},
        {"nul", QByteArray("[TatukGIS]\r\nCS.EPSG=28355\r\n\0\0[TatukGIS Layer1]\r\n", 40)},
        {"huge", "[TatukGIS]\r\n" + QByteArray(qsizetype(40) * 1024 * 1024, ';')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the files but not the database, so Farm's object row from an earlier case is
        // still there and the loop checks files and log lines only.
        QDir(fMap).removeRecursively();
        WriteProject("Farm", {}, false);
        QDir().mkpath(fMap + "/Broken");
        QvTest::WriteFile(fMap + "/Broken.ttkgp", c.Bytes);
        const auto result = RunStage(Version(6, 5));
        EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durOk);
        EXPECT_EQ(Lines().filter("Exception opening Broken.ttkgp: ").size(), 1)
            << Lines().join('\n').toStdString();
        EXPECT_EQ(QvTest::ReadFile(fMap + "/Broken.ttkgp"), c.Bytes);
        EXPECT_FALSE(QFile::exists(fMap + "/Broken.ttkproject"));
        EXPECT_TRUE(QFile::exists(fMap + "/Farm.ttkproject"));
    }
}

// Clearing a "Symbols" folder must not follow links. Both forms are covered: the folder being a
// link itself, and a real folder that holds links to a folder and to a file elsewhere.
TEST_P(MappingProjectUpgraderTest, ALinkedSymbolsFolderIsRemovedAsALinkAndWhatItNamesStays)
{
    const QString outside = QvTest::TempPath("outside-symbols");
    QDir(outside).removeRecursively();
    QvTest::WriteFile(outside + "/keep-me.bmp", "BM");
    QvTest::WriteFile(outside + "/sub/keep-me-too.txt", "notes");
    // Names and contents of the folder the links lead to, compared after the run. A removal that
    // went through a link would show as a missing file.
    const QMap<QString, QByteArray> kept = FolderContents(outside);
    // One project's "Symbols" is a link; the other's is a folder holding links and files.
    WriteProject("Farm", {}, false);
    ASSERT_TRUE(QFile::link(outside, fMap + "/Farm/Symbols"));
    WriteProject("Home", {}, false);
    // Written before the links below, because a link can be made only in a folder that exists.
    QvTest::WriteFile(fMap + "/Home/Symbols/tree.svg", "<svg/>");
    QvTest::WriteFile(fMap + "/Home/Symbols/old/dam.bmp", "BM");
    ASSERT_TRUE(QFile::link(outside, fMap + "/Home/Symbols/linked"));
    ASSERT_TRUE(QFile::link(outside + "/keep-me.bmp", fMap + "/Home/Symbols/keep.bmp"));

    EXPECT_EQ(RunStage(Version(6, 5))->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_EQ(FolderContents(outside), kept);
    for (const char* project : {"Farm", "Home"}) {
        SCOPED_TRACE(project);
        const QFileInfo symbols(fMap + "/" + project + "/Symbols");
        // Both questions are needed. QFileInfo::exists() looks at the link's target, so a link
        // whose target is gone would count as absent though it is still there; isSymLink() finds
        // it.
        EXPECT_FALSE(symbols.exists() || symbols.isSymLink());
        EXPECT_TRUE(QFile::exists(fMap + "/" + project + ".ttkproject"));
    }
}

// The first run has no key and must keep the Bing Maps layer; the second has one and must replace
// it. In between the project has become a current one, so the replacement is seen to work on
// converted projects too.
TEST_P(MappingProjectUpgraderTest, BingMapsLayersGiveWayToAzureMapsOnceTheServiceAnswers)
{
    WriteProject("Farm", {}, false, {"Bing Maps Aerial.ttkwp"});
    WriteProject("Home", {}, false);

    // Without a key the converted project keeps its Bing Maps layer for a later run.
    fKey.clear();
    EXPECT_EQ(RunStage(Version(11, 0))->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_TRUE(QFile::exists(fMap + "/Farm.ttkproject"));
    EXPECT_TRUE(QvTest::ReadFile(fMap + "/Farm.ttkproject").contains("Bing Maps Aerial"));
    // The failure is logged as an error, yet the stage's status stays durOk and the project is
    // converted with its old layer.
    EXPECT_TRUE(Lines().contains("E: Farm: Unable to upgrade Bing Maps layer"));
    // Without a key the service is not asked at all, so the single request counted further down
    // belongs to the second run.
    EXPECT_TRUE(TWebTestServer::Instance().Requests().isEmpty());

    // Of the two current projects only the one that changed is saved.
    const QMap<QString, QByteArray> before = FolderContents(fMap);
    // RunStage's factory reads fKey anew, so this is enough to give the next run a working
    // service.
    fKey = Key;
    EXPECT_EQ(RunStage(Version(11, 0))->GetStatus(), TQvDataUpgradeStatus::durOk);
    QMap<QString, QByteArray> after = FolderContents(fMap);
    const QByteArray farm = after.value("Farm.ttkproject");
    EXPECT_FALSE(farm.contains("Bing Maps Aerial"));
    EXPECT_TRUE(farm.contains("Azure Maps"));
    EXPECT_TRUE(after.contains("Farm/Azure Maps.ttkwp"));
    // Files outside Farm must be unchanged. A file newly made there would fail too, because
    // value() returns an empty array for a name that "before" does not hold.
    for (const QString& name : after.keys()) {
        if (!name.startsWith("Farm")) {
            EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString();
        }
    }
    // Six lines from position 1 leave out the stage's own start and finish. The legacy pass does
    // not appear, as the first run left no .ttkgp file behind.
    EXPECT_EQ(Lines().mid(1, 6),
              (QStringList{RunnerLines[1], "I: UpgradeProjects started",
                           "I: Farm: Upgraded Bing Maps layer to Azure Maps Layer",
                           "I: Result: Success", "I: UpgradeProjects finished", RunnerLines[2]}));
    // One answer from the service was enough for the whole run, and Home, which has no Bing Maps
    // layer, caused no request.
    EXPECT_EQ(TWebTestServer::Instance().Requests().size(), 1);

    TGIS_Viewer viewer;
    viewer.SetMapDataFolder(fMap);
    viewer.Open(fMap + "/Farm.ttkproject", false);
    ASSERT_TRUE(viewer.Get("Azure Maps"));
    EXPECT_EQ(viewer.Get("Azure Maps")->ZOrder(), 9998);
    EXPECT_FALSE(viewer.Get("Bing Maps Aerial"));
}

// The data version and the force switch decide two separate repairs. Measuring is done for 5.02,
// 5.03 and 6.5 and for forced 11.0; showing hidden labels is done for 5.02 alone, and forcing does
// not bring it about.
TEST_P(MappingProjectUpgraderTest, OldDataAndAForcedUpgradeHaveTheirLayersMeasuredAgain)
{
    struct TCase
    {
        const char* Name;
        std::shared_ptr<IQvVersion> DataVersion;
        bool Forced;
        bool Measured;
        // The labels the layer's settings hide are shown.
        bool LabelsShown;
    };
    // 5.02 and 5.03 stand on the two sides of the label rule, and the two 11.0 cases differ in
    // nothing but the force switch.
    const TCase cases[] = {
        {"5.02", Version(5, 2), false, true, true},
        {"5.03", Version(5, 3), false, true, false},
        {"6.5", Version(6, 5), false, true, false},
        {"11.0", Version(11, 0), false, false, false},
        {"11.0 forced", Version(11, 0), true, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(fMap).removeRecursively();
        WriteProject("Farm", {}, false);
        const QString layerSettings = fMap + "/Farm/paddocks.shp.ini";
        // Settings beside the shapefile with a Section1 whose labels are hidden. The run must turn
        // FALSE into TRUE for 5.02 and leave it alone in the other cases.
        QvTest::WriteFile(layerSettings, "[TatukGIS Layer]\r\nSection1.Label.Visible=FALSE\r\n"
                                         "Section1.Area.Color=RED\r\n");
        {
            TMvXMLFileStore settings("FORMS", fMap + "/Farm/QvMapSettings.xml");
            settings.WriteString("cbAreaUnits", "ItemIndex", "1");
        }
        // The area unit is global state. The project's own setting replaces it while the project
        // is worked on, and it must be back afterwards.
        const QString unitsBefore = MapState().MapAreaUnitText;
        EXPECT_EQ(RunStage(c.DataVersion, c.Forced)->GetStatus(), TQvDataUpgradeStatus::durOk);
        EXPECT_EQ(MapState().MapAreaUnitText, unitsBefore);

        TGIS_Viewer viewer;
        viewer.SetMapDataFolder(fMap);
        viewer.Open(fMap + "/Farm.ttkproject");
        // Gives null if the layer was kept as an opaque one instead of being opened as a vector
        // layer, hence the check before its shapes are used.
        auto* paddocks = dynamic_cast<TGIS_LayerVector*>(viewer.Get("paddocks"));
        ASSERT_TRUE(paddocks);
        ASSERT_FALSE(paddocks->Shapes().isEmpty());
        // The family's fields are added whatever the version; only the repairs of old data
        // measure the shapes, in the project's own units.
        ASSERT_GE(paddocks->FindField("AREAUNIT"), 0);
        // Index 1 is the unit written to QvMapSettings.xml above. For plain 11.0 the field is
        // there but empty, which shows that adding the fields and filling them are separate steps.
        EXPECT_EQ(paddocks->Shapes().front()->GetField("AREAUNIT").toString(),
                  c.Measured ? AreaUnitAbbreviation(1) : QString());
        // The default section and Section1. The next line reads item 1, so the count must hold
        // first.
        ASSERT_EQ(paddocks->ParamsList().Count(), 2);
        EXPECT_EQ(paddocks->ParamsList().Items(1).LabelVisible(), c.LabelsShown);
        // The settings file on disk is checked as well as the opened project, since the change has
        // to reach both.
        EXPECT_EQ(TGIS_Config::Open(layerSettings)
                      ->ReadString("TatukGIS Layer", "Section1.Label.Visible"),
                  c.LabelsShown ? "TRUE" : "FALSE");
    }
}

// Run as 11.0 without force, so taking out the old queries depends on what the project holds and
// not on the age of the data.
TEST_P(MappingProjectUpgraderTest, OldStyleQueriesAreTakenOutOfTheProjectAndItsLabelLayer)
{
    struct TCase
    {
        const char* Name;
        QStringList LabelLines;
        // The project holds "Query" keys.
        bool Queries;
    };
    // The first case has a query on the layer itself and one on a section for dams that no label
    // matches. The second has a section without a query, which must survive.
    const TCase cases[] = {
        {"queries", {"Query=TEXT<>''", "Section1.Query=QVSYMBOL='Dam'"}, true},
        {"noQueries", {"Section1.Label.Visible=FALSE"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(fMap).removeRecursively();
        QDir().mkpath(fMap + "/Farm");
        // Two squares named "a" and "b"; the label points that follow carry the same texts, one
        // for each square, with SIDEKICK still 0.
        WriteShapefile(fMap + "/Farm/paddocks.shp", TFixtureGeometry::Polygon,
                       {{"NAME", TFixtureFieldType::String, 10, 0}},
                       {Square(0, 0, 10, {"a"}), Square(20, 0, 10, {"b"})}, 0);
        // Labels not yet marked as the paddocks' sidekicks.
        WriteShapefile(fMap + "/Farm/paddocks_qvlabels.shp", TFixtureGeometry::Point,
                       {{"TEXT", TFixtureFieldType::String, 254, 0},
                        {"SIDEKICK", TFixtureFieldType::Logical, 1, 0}},
                       {{{{{5, 5}}}, {"a", 0}}, {{{{25, 5}}}, {"b", 0}}}, 0);
        WriteLegacyProject(
            fMap + "/Farm.ttkgp", {},
            {{"paddocks", "Farm\\paddocks.shp", {}, {}},
             {"paddocks_qvlabels", "Farm\\paddocks_qvlabels.shp", c.LabelLines, {}}});
        EXPECT_EQ(RunStage(Version(11, 0))->GetStatus(), TQvDataUpgradeStatus::durOk);

        TGIS_Viewer viewer;
        viewer.SetMapDataFolder(fMap);
        viewer.Open(fMap + "/Farm.ttkproject");
        auto* labels = dynamic_cast<TGIS_LayerVector*>(viewer.Get("paddocks_qvlabels"));
        ASSERT_TRUE(labels);
        // The default section selects every label again; the symbol section that matched no
        // label is gone only where the project had old queries.
        EXPECT_TRUE(labels->ParamsList().Items(0).Query().isEmpty());
        // With old queries the unmatched section is dropped and the default one remains, giving 1.
        // Without them the default section and Section1 both remain, giving 2.
        EXPECT_EQ(labels->ParamsList().Count(), c.Queries ? 1 : 2);
        for (TGIS_Shape* shape : labels->Shapes())
            EXPECT_EQ(shape->GetField("SIDEKICK"), QVariant(true));
    }
}

// The step rewrites settings files beside the layers it upgrades. For a layer that lies elsewhere
// on disk it must log that it skips it and write nothing there.
TEST_P(MappingProjectUpgraderTest, ALayerOutsideTheMapFolderIsSkippedAndLeftAsItIs)
{
    const QString outside = QvTest::TempPath("elsewhere");
    QDir(outside).removeRecursively();
    QDir().mkpath(outside);
    WriteShapefile(outside + "/roads.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 10, 0}}, {Square(0, 0, 10, {"a"})}, 0);
    // Holds the same old label line as the paddocks' settings written below, so the two files show
    // the difference: one is rewritten to Label.Value, the other must keep its bytes.
    QvTest::WriteFile(outside + "/roads.shp.ini",
                      "[TatukGIS Layer]\r\nLabel.Field=<NAME>\r\nArea.Symbol=c:\\old\\dam.bmp\r\n");
    const QMap<QString, QByteArray> before = FolderContents(outside);
    // Data below 5.03 has the labels of every layer's settings file shown as well.
    for (const auto& version : {Version(6, 5), Version(5, 2)}) {
        SCOPED_TRACE(version->ToDataVersionString().toStdString());
        QDir(fMap).removeRecursively();
        // The roads layer is named by its full path, unlike the project's own layers, which are
        // named relative to the map folder.
        WriteProject("Farm", {}, false, {}, {{"roads", outside + "/roads.shp", {}, {}}});
        QvTest::WriteFile(fMap + "/Farm/paddocks.shp.ini",
                          "[TatukGIS Layer]\r\nLabel.Field=<NAME>\r\n");

        EXPECT_EQ(RunStage(version)->GetStatus(), TQvDataUpgradeStatus::durOk);
        EXPECT_TRUE(Lines().contains("I: Shapefile \"" + outside +
                                     "/roads.shp\" lies outside the map folder; label/symbol "
                                     "upgrade skipped"))
            << Lines().join('\n').toStdString();
        EXPECT_EQ(FolderContents(outside), before);
        // The project's own layer is rewritten.
        EXPECT_EQ(TGIS_Config::Open(fMap + "/Farm/paddocks.shp.ini")
                      ->ReadString("TatukGIS Layer", "Label.Value"),
                  "{NAME}");
        EXPECT_TRUE(QFile::exists(fMap + "/Farm.ttkproject"));
    }
}

// A layer whose file exists but cannot be read is a case of its own: it is kept in the project and
// logged as damaged, while a layer whose file is absent is dropped and listed as missing.
TEST_P(MappingProjectUpgraderTest, ADamagedLayerIsLoggedAndKeptInTheProjectAsItWas)
{
    WriteProject("Farm", {}, true);
    WriteShapefile(fMap + "/Farm/dams.shp", TFixtureGeometry::Polygon,
                   {{"NAME", TFixtureFieldType::String, 10, 0}},
                   {Square(0, 0, 10, {"a"}), Square(20, 0, 10, {"b"})}, 0);
    QByteArray shp = QvTest::ReadFile(fMap + "/Farm/dams.shp");
    // Overwrites bytes 100 to 299 and keeps the file's length. A shapefile's header is its first
    // 100 bytes, so the header stays valid and the damage lies in the shape records.
    shp.replace(100, 200, QByteArray(200, 'A'));
    QvTest::WriteFile(fMap + "/Farm/dams.shp", shp);
    {
        // The project names the damaged layer after the others.
        const std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(fMap + "/Farm.ttkgp");
        // Number 3, because WriteProject gave paddocks 1 and the missing layer 2.
        TGIS_IniSection& section = project->Document().EnsureSection("TatukGIS Layer3");
        section.SetValue("Name", "dams");
        section.SetValue("Path", "Farm\\dams.shp");
        project->Save();
    }
    // Taken after the damage was done, so the later comparison shows that the step neither
    // repaired nor rewrote the layer.
    const QMap<QString, QByteArray> before = FolderContents(fMap + "/Farm");

    EXPECT_EQ(RunStage(Version(6, 5))->GetStatus(), TQvDataUpgradeStatus::durOk);
    // In the legacy pass and again in the pass over current projects.
    const QStringList damaged = Lines().filter("of Mapping project Farm.ttkgp is damaged");
    // The filter names Farm.ttkgp, so a line that calls the project by another file name is not
    // counted here.
    ASSERT_EQ(damaged.size(), 1) << Lines().join('\n').toStdString();
    EXPECT_TRUE(damaged[0].startsWith(
        "I: The layer \"Farm\\dams.shp\" of Mapping project Farm.ttkgp is damaged and was kept "
        "as it is: "))
        << damaged[0].toStdString();
    // Only the layer whose file is gone is listed as missing.
    const QStringList missing = Lines().filter("were not found");
    ASSERT_EQ(missing.size(), 1);
    EXPECT_FALSE(missing[0].contains("dams"));
    const QMap<QString, QByteArray> after = FolderContents(fMap + "/Farm");
    for (const char* file : {"dams.shp", "dams.shx", "dams.dbf"})
        EXPECT_EQ(after.value(file), before.value(file)) << file;
    TGIS_Viewer viewer;
    viewer.SetMapDataFolder(fMap);
    viewer.Open(fMap + "/Farm.ttkproject", false);
    ASSERT_TRUE(viewer.Get("dams"));
    // Kept in the same form as a layer of a kind the kit does not open, so its entry in the
    // project survives the save.
    EXPECT_EQ(viewer.Get("dams")->Kind(), TGIS_LayerKind::Opaque);
    EXPECT_EQ(viewer.DamagedLayers().size(), 1);
    EXPECT_TRUE(viewer.Get("paddocks"));
}

// Raises at its second project.
class TThemesFailingAtTheSecond : public IUpgradeMappingProjectWithSettings
{
public:
    explicit TThemesFailingAtTheSecond(std::shared_ptr<IUpgradeMappingProjectWithSettings> aThemes)
        : fThemes(std::move(aThemes))
    {}
    std::shared_ptr<IQvDataUpgradeResult>
    UpgradeMappingProject(TGIS_Viewer& aViewer,
                          const TMapProjectSettings* aProjectSettings) override
    {
        // The first call goes through to the wrapped object and the second throws. The count
        // belongs to this object, so the error arises only if the step uses one theme creator for
        // all its projects.
        if (++fCalls == 2)
            throw std::runtime_error("disk gone");
        return fThemes->UpgradeMappingProject(aViewer, aProjectSettings);
    }

private:
    std::shared_ptr<IUpgradeMappingProjectWithSettings> fThemes;
    int fCalls = 0;
};

// A project that will not open is logged and passed over, but any other error has to come out of
// the stage. What was done before it stays done here, as the step alone does not undo it.
TEST_P(MappingProjectUpgraderTest, AnErrorThatIsNotTheKitsOnOpeningFailsTheStage)
{
    WriteProject("Farm", {}, false);
    WriteProject("Home", {}, false);
    const QStringList order = GetMapProjectFiles(fMap, true, false);
    // Both entries are used by position below, the first as the project that was saved and the
    // second as the one that failed.
    ASSERT_EQ(order.size(), 2);
    fWrapThemes = [](std::shared_ptr<IUpgradeMappingProjectWithSettings> aThemes) {
        return std::make_shared<TThemesFailingAtTheSecond>(std::move(aThemes));
    };
    EXPECT_THROW(RunStage(Version(11, 0)), std::runtime_error);
    // The first project was saved before the error; the second is as it was.
    EXPECT_TRUE(QFile::exists(fMap + "/" + QFileInfo(order[0]).completeBaseName() + ".ttkproject"));
    EXPECT_TRUE(QFile::exists(fMap + "/" + order[1]));
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 2);
    // Both finish lines are logged although the error is on its way out, but the stage's own
    // finish line is not, so the step's line is the last.
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{"I: UpgradeLegacyProjects finished", RunnerLines[2]}));
    // The global map state is put back on the way out of an error too.
    EXPECT_TRUE(MapState().MapProjectFolder.isEmpty());
}

// The other tests make the step by hand in RunStage. This one has the container make it from its
// registration, as its service name and its dependencies require.
TEST_P(MappingProjectUpgraderTest, TheRegisteredStepIsMadeByTheContainerAndRunsFirstOfItsStage)
{
    const std::vector<TQvDataUpgradeRegisteredItem>& entries =
        TQvDataUpgradeRegistry::ItemsForStage(TQvDataUpgradeStage::dusPostDbMigration);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "Mapping Projects");
    // Neither a lowest nor a target version is set on the entry, so nothing in the registration
    // limits the step to certain data versions.
    EXPECT_FALSE(entries[0].VersionFrom);
    EXPECT_FALSE(entries[0].TargetVersion);
    EXPECT_EQ(
        TQvDataUpgradeRegistry::UpgradeItemCountForStage(TQvDataUpgradeStage::dusPreDbMigration),
        0);

    WriteProject("Farm", {}, false);
    auto environment = std::make_shared<TFixedUpgradeEnvironment>(fBooks);
    // A container of its own beside the global one. The modules and the two instances the step
    // needs are all registered before Build, and the runner resolves only afterwards.
    TContainer container;
    TQvDataUpgradeItemRegistration().Load(container);
    TDataUpgradeMappingRegistrationModule().Load(container);
    container.RegisterInstance(std::shared_ptr<IQvDataUpgradeEnvironment>(environment));
    container.RegisterInstance(fDatabases);
    container.Build();
    fLogging = std::make_shared<TMemoryLogging>();
    TQvDataUpgradeRunner runner(
        fLogging,
        [&container](std::type_index aType) {
            // The step is found under a service name derived from its type, so registration and
            // runner must agree on that name.
            return container.Resolve<TQvDataUpgradeItem>(DataUpgradeStepServiceName(aType));
        },
        environment);
    EXPECT_EQ(runner.RunStage(TQvDataUpgradeStage::dusPostDbMigration)->GetStatus(),
              TQvDataUpgradeStatus::durOk);
    EXPECT_TRUE(QFile::exists(fMap + "/Farm.ttkproject"));
    EXPECT_EQ(Objects(), QStringList{"Farm/1"});
}

// A TEST_P body runs only for the parameters a suite is instantiated with, so without this line
// none of the tests above would run.
QV_ON_EACH_ENGINE(MappingProjectUpgraderTest);

} // namespace
