/*
 * Checks the move of a project's vector layers into the project's coordinate system. The fixture
 * writes a small farm project to disk, opens it in the viewer and gives the dams symbol ids and a
 * label layer. The tests then reproject and compare three places that have to agree: the layers in
 * the viewer, the files in the farm folder, and the notes and layer links in the database. A
 * successful swap moves all of them to the new name, while a failure before the project is saved
 * must put all of them back.
 */
#include "LayerWrapperSupport.h"

#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/projects/qvmLayerReprojectP.h"

#include <optional>

namespace {

using QvMaps::Square;
using QvMaps::TFixtureGeometry;

// Turns the calls into lines of text in one list, so that a single comparison covers the caption,
// the counts and their order. A step of 1 out of 1 becomes "1/1".
class TRecordingProgress : public ILayerReprojectProgress
{
public:
    void Start(const QString& aCaption) override { Lines << aCaption; }
    void Show(int aCount, int aTotal) override
    {
        Lines << QStringLiteral("%1/%2").arg(aCount).arg(aTotal);
    }
    QStringList Lines;
};

// Files of the farm folder whose names begin with the stem, with their bytes.
QMap<QString, QByteArray> FilesOf(const QString& aFolder, const QString& aStem)
{
    QMap<QString, QByteArray> files = QvMaps::FolderContents(aFolder);
    // The dot after the stem matters: "Dams." takes in Dams.shp and Dams.shp.ttkstyle, but not
    // Dams_qvlabels.shp or Dams_epsg7855.shp.
    files.removeIf([&](const auto& file) { return !file.key().startsWith(aStem + u'.'); });
    return files;
}

class LayerReprojectTests : public LayerWrapperTest
{
protected:
    // The farm project in GDA2020 (7855) with the dams in GDA94 (28355, or no system with
    // aDamsEpsg 0) and the tracks in the project's system.
    void OpenFarm(int aDamsEpsg)
    {
        fFarm = fMapDataDir + "/Farm";
        const QList<QvMaps::TFixtureField> fields{
            {"TEXT", QvMaps::TFixtureFieldType::String, 40, 0}};
        QvMaps::WriteShapefile(
            fFarm + "/Dams.shp", TFixtureGeometry::Polygon, fields,
            {Square(500000, 6000000, 50, {"Top dam"}), Square(500200, 6000100, 20, {"Creek dam"})},
            aDamsEpsg);
        QvMaps::WriteShapefile(
            fFarm + "/Tracks.shp", TFixtureGeometry::Line, fields,
            {{{{TGIS_Point{500000, 6000000}, TGIS_Point{500300, 6000300}}}, {"Lane"}}}, 7855);
        QvMaps::WriteLegacyProject(fMapDataDir + "/Farm.ttkgp", {"CS.EPSG=7855"},
                                   {{"Dams", "Farm\\Dams.shp", {"Caption=Dams"}, {}},
                                    {"Tracks", "Farm\\Tracks.shp", {"Caption=Tracks"}, {}}});
        fViewer.Open(fMapDataDir + "/Farm.ttkgp");
        fDams = dynamic_cast<TGIS_LayerVector*>(fViewer.Get("Dams"));
        ASSERT_TRUE(fDams);
        TQvLayerFields::CreateQuorvelLayerFields(*fDams);
        // A fixed time, set before the shape is initialised, keeps anything derived from the clock
        // the same in every run.
        SetQvSymbolClock([] { return QDateTime(QDate(2024, 3, 7), QTime(14, 15, 9, 41)); });
        TQvLayerVector wrapper(fDams);
        // Only the first dam is initialised, so the tests take their symbol id from shape 1.
        wrapper.InitialiseShape(fDams->GetShape(1), false);
        // Asking for the label layer brings Dams_qvlabels into the map, which the tests expect to
        // travel with its parent.
        ASSERT_TRUE(wrapper.LabelLayer());
    }

    QString fFarm;
    // Borrowed from the viewer. It must not be used once the layer has been swapped out or the
    // viewer closed, so tests read the path, id and corner they need beforehand.
    TGIS_LayerVector* fDams = nullptr;
};

TEST_P(LayerReprojectTests, ReprojectedNamesCarryOneSuffix)
{
    // An old suffix is replaced, not added to, so repeated reprojection does not lengthen the
    // name.
    EXPECT_EQ(TQuorvelLayerReproject::AddEpsgSuffix("Dams_epsg28355", 7855), "Dams_epsg7855");
    EXPECT_EQ(TQuorvelLayerReproject::AddEpsgSuffix("Dams", 7855), "Dams_epsg7855");
    // Only the part with the code is cut out; the label ending after it stays. A counter such as
    // -2 belongs to the suffix and goes with it.
    EXPECT_EQ(TQuorvelLayerReproject::RemoveEpsgSuffix("Paddocks_epsg28355_qvlabels"),
              "Paddocks_qvlabels");
    EXPECT_EQ(TQuorvelLayerReproject::RemoveEpsgSuffix("Paddocks_epsg28355-2"), "Paddocks");
    // The folder is dropped along with the suffix, for Windows and Unix separators alike.
    EXPECT_EQ(TQuorvelLayerReproject::RemoveEpsgSuffixFromFilename("C:\\Maps\\Dams_epsg7855.shp"),
              "Dams.shp");
    EXPECT_EQ(TQuorvelLayerReproject::RemoveEpsgSuffixFromFilename(
                  "/maps/Dams_epsg7855_qvlabels.shp.ttkstyle"),
              "Dams_qvlabels.shp.ttkstyle");
    EXPECT_TRUE(TQuorvelLayerReproject::HasEpsgSuffix("Dams_epsg7855"));
    EXPECT_FALSE(TQuorvelLayerReproject::HasEpsgSuffix("Dams_EPSG7855"));
    EXPECT_EQ(LayerReprojectResultMessage(lrrUnknownCs), "Coordinate system unknown");
    // A value outside the known results still gets a readable message.
    EXPECT_EQ(LayerReprojectResultMessage(TLayerReprojectResult(9)), "Unknown reprojection result");
}

TEST_P(LayerReprojectTests, ALayerIsSwappedForItsReprojectionUnderAFreeName)
{
    OpenFarm(28355);
    // A file left by an earlier reprojection, not in the map: it stays as it is.
    QvMaps::WriteShapefile(fFarm + "/Dams_epsg7855.shp", TFixtureGeometry::Point,
                           {{"TEXT", QvMaps::TFixtureFieldType::String, 10, 0}},
                           {{{{TGIS_Point{1, 2}}}, {"old"}}}, 7855);
    // Taken before the run, so that the bytes can be compared afterwards.
    const QMap<QString, QByteArray> earlier = FilesOf(fFarm, "Dams_epsg7855");
    // The id, the corner and the paths are read now because the old layer is gone after the swap.
    const QString id = fDams->GetShape(1)->GetField("QVSYMBOL").toString();
    fAttachments->AddShapeNote({fDams->Path(), id}, "Fenced in 2019");
    const TGIS_Point corner = fDams->GetShape(1)->GetPart(0).front();
    const QString tracksPath = fViewer.Get("Tracks")->Path();
    fDb->Execute("INSERT INTO \"MapLayerLink\" (\"LayerName\", \"EntType\") VALUES (?, 'CROP')",
                 {fDams->Path()});

    TReprojectErrors errors;
    TRecordingProgress progress;
    EXPECT_TRUE(
        TQuorvelLayerReproject::ReprojectAllVectorLayers(fViewer, fViewer.CS(), errors, &progress));
    EXPECT_TRUE(errors.isEmpty());
    // One layer is counted, not three: the labels go along with the dams, and the tracks are
    // already in the target system.
    EXPECT_EQ(progress.Lines, QStringList({"Reprojecting layers", "1/1"}));

    EXPECT_FALSE(fViewer.Get("Dams"));
    EXPECT_FALSE(fViewer.Get("Dams_qvlabels"));
    // The plain suffixed name is taken by the file on disk, though no layer in the map has it, so
    // counting starts at -2. The caption keeps the old wording, since that is what users see.
    auto* dams = dynamic_cast<TGIS_LayerVector*>(fViewer.Get("Dams_epsg7855-2"));
    ASSERT_TRUE(dams);
    EXPECT_EQ(dams->Caption(), "Dams");
    EXPECT_EQ(dams->Path(), fFarm + "/Dams_epsg7855-2.shp");
    EXPECT_EQ(dams->CS()->EPSG(), 7855);
    ASSERT_EQ(dams->Shapes().size(), 2);
    // The expected corner is worked out directly from the two coordinate systems and compared to
    // within a millionth of a metre.
    const TGIS_Point expected =
        TGIS_CSFactory::ByEPSG(28355)->ToCS(*TGIS_CSFactory::ByEPSG(7855), corner);
    EXPECT_NEAR(dams->GetShape(1)->GetPart(0).front().X, expected.X, 1e-6);
    EXPECT_NEAR(dams->GetShape(1)->GetPart(0).front().Y, expected.Y, 1e-6);
    EXPECT_EQ(dams->GetShape(1)->GetField("QVSYMBOL").toString(), id);
    EXPECT_EQ(dams->GetShape(2)->GetField("TEXT").toString(), "Creek dam");
    auto* labels = dynamic_cast<TGIS_LayerVector*>(fViewer.Get("Dams_epsg7855-2_qvlabels"));
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->Shapes().size(), 2);
    EXPECT_EQ(labels->CS()->EPSG(), 7855);
    EXPECT_TRUE(QFileInfo::exists(fFarm + "/Dams_epsg7855-2.shp.ttkstyle"));
    // It was opened as any farm layer is: its shapes carry ids, so its legacy fields went.
    EXPECT_EQ(fFieldRemover->Layers, QStringList{"Dams_epsg7855-2"});

    EXPECT_EQ(FilesOf(fFarm, "Dams_epsg7855"), earlier);
    // The old set and its labels are gone from the disk, not merely from the map.
    EXPECT_TRUE(FilesOf(fFarm, "Dams").isEmpty());
    EXPECT_TRUE(FilesOf(fFarm, "Dams_qvlabels").isEmpty());
    EXPECT_EQ(fViewer.Get("Tracks")->Path(), tracksPath);

    // The layer keeps its enterprise type under its new file name.
    QSqlQuery links = fDb->Execute("SELECT \"LayerName\", \"EntType\" FROM \"MapLayerLink\"");
    // Exactly one row, with the new path: the link was changed in place, neither copied nor left
    // behind.
    ASSERT_TRUE(links.next());
    EXPECT_EQ(links.value(0).toString(), dams->Path());
    EXPECT_EQ(links.value(1).toString(), "CROP");
    EXPECT_FALSE(links.next());

    // The shape's note follows the new file name.
    QString note;
    EXPECT_GE(fAttachments->GetShapeNote({dams->Path(), id}, note), 0);
    EXPECT_EQ(note, "Fenced in 2019");
    // The old path is spelled out, as the old layer can no longer be asked for it. A result of -1
    // means that no note was found there.
    EXPECT_EQ(fAttachments->GetShapeNote({fFarm + "/Dams.shp", id}, note), -1);

    // Nothing is left to reproject.
    EXPECT_FALSE(TQuorvelLayerReproject::FindLayersWithDifferentCS(fViewer, TLayerType::ltVector,
                                                                   fViewer.CS(), nullptr));
}

// The plain name is held by a layer in the map that has no file, and -2 only by a label file on
// disk. A number has to be free for both the layer and its labels, so both get -3.
TEST_P(LayerReprojectTests, NamesTakenInTheMapOrOnDiskAreCountedPast)
{
    OpenFarm(28355);
    auto taken = std::make_unique<TGIS_LayerVector>();
    taken->SetName("Dams_epsg7855");
    fViewer.Add(std::move(taken));
    QvMaps::WriteShapefile(fFarm + "/Dams_epsg7855-2_qvlabels.shp", TFixtureGeometry::Point, {},
                           {{{{TGIS_Point{1, 2}}}, {}}}, 7855);
    std::unique_ptr<TGIS_LayerVector> layer;
    std::unique_ptr<TGIS_LayerVector> label;
    ASSERT_EQ(TQuorvelLayerReproject::ReprojectQuorvelVectorLayer(
                  fViewer, "Dams", {}, TGIS_CSFactory::ByEPSG(7855), layer, label),
              lrrSuccess);
    EXPECT_EQ(layer->Path(), fFarm + "/Dams_epsg7855-3.shp");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Path(), fFarm + "/Dams_epsg7855-3_qvlabels.shp");
    EXPECT_TRUE(QFileInfo::exists(label->Path()));
    // This call only writes the new set and hands it back; the old layer stays in the map until a
    // swap takes it out.
    EXPECT_TRUE(fViewer.Get("Dams"));
}

TEST_P(LayerReprojectTests, ALayerOfUnknownSystemIsReportedAndLeftAlone)
{
    OpenFarm(0);
    const QMap<QString, QByteArray> before = QvMaps::FolderContents(fFarm);
    QStringList found;
    // The search reports the label layer as well, and a null callback is accepted when only the
    // yes or no matters.
    EXPECT_TRUE(TQuorvelLayerReproject::FindLayersWithDifferentCS(
        fViewer, TLayerType::ltVector, fViewer.CS(),
        [&](TGIS_Layer& aLayer) { found << aLayer.Name(); }));
    EXPECT_EQ(found, QStringList({"Dams", "Dams_qvlabels"}));
    EXPECT_FALSE(TQuorvelLayerReproject::FindLayersWithDifferentCS(fViewer, TLayerType::ltRaster,
                                                                   fViewer.CS(), nullptr));

    TReprojectErrors errors;
    EXPECT_FALSE(
        TQuorvelLayerReproject::ReprojectAllVectorLayers(fViewer, fViewer.CS(), errors, nullptr));
    // One error for the pair: the labels share the fate of their parent and are not reported on
    // their own.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, "DamsCoordinate system unknown");
    EXPECT_EQ(errors[0].second, fDams);
    EXPECT_EQ(fViewer.Get("Dams"), fDams);
    // Names and bytes are both unchanged, so the refusal comes before anything is written.
    EXPECT_EQ(QvMaps::FolderContents(fFarm), before);
}

// Saving the project is the turning point. A failure up to and including that step leaves the old
// layer in use; a failure while deleting the old files comes too late, and the new layer stays.
TEST_P(LayerReprojectTests, AFailureAtAnyStepOfTheSwapLeavesAProjectThatOpens)
{
    struct TCase
    {
        const char* Name;
        // Without a step, the failure comes from writing the new files and not from the hook.
        std::optional<TLayerSwapStep> Step;
        // The saved project names the new layer.
        bool NewLayer;
    };
    const TCase cases[] = {
        {"write", std::nullopt, false},
        {"attachments", TLayerSwapStep::Attachments, false},
        {"link", TLayerSwapStep::LayerLink, false},
        {"take", TLayerSwapStep::TakeOldLayer, false},
        {"save", TLayerSwapStep::SaveProject, false},
        {"delete", TLayerSwapStep::DeleteOldLayer, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The viewer lets go of the layers before their folder is deleted. Files, notes and links
        // of the previous round are all cleared, as leftovers would change the free name and the
        // row count.
        fViewer.Close();
        QDir(fMapDataDir).removeRecursively();
        fDb->Execute("DELETE FROM \"MapObjectNotes\"");
        fDb->Execute("DELETE FROM \"MapLayerLink\"");
        OpenFarm(28355);
        const QString id = fDams->GetShape(1)->GetField("QVSYMBOL").toString();
        fAttachments->AddShapeNote({fDams->Path(), id}, "Fenced in 2019");
        fDb->Execute("INSERT INTO \"MapLayerLink\" (\"LayerName\", \"EntType\") VALUES (?, 'CROP')",
                     {fDams->Path()});
        // Saved first, so that the bytes taken next are those a rollback has to restore.
        fViewer.SaveAll();
        const QMap<QString, QByteArray> oldFiles = FilesOf(fFarm, "Dams");
        // The hook throws at the chosen step alone. In the write case a folder is put where the
        // writer needs a file of that name, which makes the write fail.
        if (c.Step) {
            SetLayerSwapStepHook([&c](TLayerSwapStep aStep) {
                if (aStep == *c.Step)
                    throw EMvException(QStringLiteral("injected"));
            });
        } else {
            // The new set cannot be written.
            QDir().mkpath(fFarm + "/Dams_epsg7855.qvsave.dbf");
        }
        TReprojectErrors errors;
        EXPECT_FALSE(TQuorvelLayerReproject::ReprojectAllVectorLayers(fViewer, fViewer.CS(), errors,
                                                                      nullptr));
        // The hook refers to this round's case, so it is removed before the next one. Removing the
        // blocking folder does nothing in the cases that never made it.
        SetLayerSwapStepHook({});
        QDir(fFarm + "/Dams_epsg7855.qvsave.dbf").removeRecursively();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].first, "DamsUnspecified problem encountered during reprojection");
        EXPECT_EQ(errors[0].second, fViewer.Get("Dams"));

        // The project on disk opens with one of the two layers, and its files are whole.
        TGIS_Viewer saved;
        // A second viewer reads the project from disk, so the check does not depend on what the
        // first one still holds in memory.
        saved.SetMapDataFolder(fMapDataDir);
        ASSERT_NO_THROW(saved.Open(fMapDataDir + "/Farm.ttkgp"));
        const QString name = c.NewLayer ? "Dams_epsg7855" : "Dams";
        ASSERT_TRUE(saved.Get(name));
        // Exactly one of the two layers may be named; both or neither would mean a project saved
        // halfway.
        EXPECT_FALSE(saved.Get(c.NewLayer ? "Dams" : "Dams_epsg7855"));
        const QvMaps::TGdalLayer read = QvMaps::GdalReadShapefile(saved.Get(name)->Path());
        EXPECT_EQ(read.Features.size(), 2);
        EXPECT_EQ(read.Epsg, c.NewLayer ? 7855 : 28355);
        QString note;
        if (c.NewLayer) {
            // The notes were moved before the project was saved, so they are already found under
            // the new path. The checks after this block concern the rollback only.
            EXPECT_GE(fAttachments->GetShapeNote({saved.Get(name)->Path(), id}, note), 0);
            continue;
        }
        // Before the project named the new layer, the map is put back as it was.
        EXPECT_EQ(FilesOf(fFarm, "Dams"), oldFiles);
        EXPECT_TRUE(FilesOf(fFarm, "Dams_epsg7855").isEmpty());
        EXPECT_TRUE(FilesOf(fFarm, "Dams_epsg7855_qvlabels").isEmpty());
        // The very same layer object is back in the viewer, so pointers held to it remain good.
        EXPECT_EQ(fViewer.Get("Dams"), fDams);
        EXPECT_TRUE(fViewer.Get("Dams_qvlabels"));
        EXPECT_FALSE(fViewer.Get("Dams_epsg7855"));
        EXPECT_FALSE(fViewer.Get("Dams_epsg7855_qvlabels"));
        EXPECT_GE(fAttachments->GetShapeNote({fDams->Path(), id}, note), 0);
        EXPECT_EQ(TQvLayerVector(fDams).GetEnterpriseTypeID(), "CROP");
        QSqlQuery links = fDb->Execute("SELECT COUNT(*) FROM \"MapLayerLink\"");
        ASSERT_TRUE(links.next());
        // The link also survived once: undoing the change neither lost the row nor added a second.
        EXPECT_EQ(links.value(0).toInt(), 1);
    }
}

// Parameterised tests run only when their suite is instantiated, which happens here.
QV_ON_EACH_ENGINE(LayerReprojectTests);

} // namespace
