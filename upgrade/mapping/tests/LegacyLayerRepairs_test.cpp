// The repairs of the layers of an open legacy project, on layers of the kit in memory and on
// disk.

#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.LayerRepairs.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Keeps the logged texts in order and drops the level, so the tests can check the number and
// wording of the lines but not their severity.
class TLines : public IQvUpgradeLogger
{
public:
    void Log(TLogLevel, const QString& aText) override { Lines << aText; }
    QStringList Lines;
};

// A polygon layer in memory of the given number of squares, with the given sections from 1 on.
std::unique_ptr<TGIS_LayerVector> Layer(const QString& aName, int aShapes,
                                        const QList<QStringList>& aSections = {})
{
    auto layer = std::make_unique<TGIS_LayerVector>();
    layer->SetName(aName);
    layer->SetDefaultShapeType(TGIS_ShapeType::Polygon);
    // Shape i is a square of side 10 starting at x = i * 10, so the squares stand side by side: i
    // = 0 spans 0 to 10, i = 1 spans 10 to 20. The tests fetch them with GetShape counting from 1.
    for (int i = 0; i < aShapes; ++i)
        layer->AddShape(TGIS_ShapeType::Polygon)
            ->AddPart({{i * 10.0, 0}, {i * 10.0, 10}, {i * 10.0 + 10, 10}, {i * 10.0 + 10, 0}});
    for (const QStringList& lines : aSections)
        layer->ParamsList().Add().Lines().Lines = lines;
    return layer;
}

// Reads the sections back in order and leaves out index 0, so element 0 of the result is
// ParamsList().Items(1), the first section handed to Layer().
QList<QStringList> Sections(const TGIS_LayerVector& aLayer)
{
    QList<QStringList> sections;
    for (int i = 1; i < aLayer.ParamsList().Count(); ++i)
        sections << aLayer.ParamsList().Items(i).Lines().Lines;
    return sections;
}

TEST(LegacyLayerRepairs, GrazingSectionsAreSwitchedOffAndOldEscapesLeaveLabels)
{
    struct TCase
    {
        const char* Name;
        QStringList Section;
        QStringList After;
        bool Changed;
    };
    // A matched section gets Visible=FALSE and Query=NO appended after its own lines. One that is
    // off already, even with a small "no", is unchanged and gives false. The expression is
    // compared with case, so "grazing" is not matched, while a hidden section with another
    // expression is shown again.
    const TCase cases[] = {
        {"restDays",
         {"Render.Expression=RESTDAYS"},
         {"Render.Expression=RESTDAYS", "Visible=FALSE", "Query=NO"},
         true},
        {"intensityAlreadyOff",
         {"Render.Expression=INTENSITY", "Visible=FALSE", "Query=no"},
         {"Render.Expression=INTENSITY", "Visible=FALSE", "Query=no"},
         false},
        {"grazingInSmallLetters",
         {"Render.Expression=grazing"},
         {"Render.Expression=grazing"},
         false},
        {"hiddenOtherSection",
         {"Render.Expression=AREA", "Visible=FALSE"},
         {"Render.Expression=AREA", "Visible=TRUE"},
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto layer = Layer("paddocks", 1, {c.Section});
        EXPECT_EQ(TLegacyLayerRepairs::DisableGrazingSections(*layer), c.Changed);
        EXPECT_EQ(Sections(*layer), QList<QStringList>{c.After});
    }

    auto layer = Layer("paddocks", 1, {{R"(Label.Field=Dam\UNorth)"}, {"Label.Field=TEXT"}});
    layer->Params().SetAsText("Label.Field", R"(North\uPaddock \u)");
    EXPECT_TRUE(TLegacyLayerRepairs::FixLabelFieldEscapes(*layer));
    EXPECT_EQ(layer->Params().LabelField(), "North Paddock  ");
    EXPECT_EQ(Sections(*layer),
              (QList<QStringList>{{"Label.Field=Dam North"}, {"Label.Field=TEXT"}}));
    // A second run finds no escape left and reports no change.
    EXPECT_FALSE(TLegacyLayerRepairs::FixLabelFieldEscapes(*layer));
}

TEST(LegacyLayerRepairs, LabelLayerShapesAreMarkedAsSidekicks)
{
    TLines log;
    TLegacyLayerRepairs repairs({}, log);
    auto labels = Layer("paddocks_qvlabels", 3);
    labels->AddField("SIDEKICK", TGIS_FieldType::Boolean, 0, 0);
    for (TGIS_Shape* shape : labels->Shapes())
        shape->SetField("SIDEKICK", true);
    EXPECT_FALSE(repairs.SetSidekickField(*labels));
    // One shape of three without a value is enough for the repair to report a change; with the
    // three already true it gave false above.
    labels->GetShape(2)->SetField("SIDEKICK", QVariant());
    EXPECT_TRUE(repairs.SetSidekickField(*labels));
    EXPECT_EQ(labels->GetShape(2)->GetField("SIDEKICK"), QVariant(true));
    EXPECT_TRUE(log.Lines.isEmpty());

    // Without the field each shape's failure is logged and the others are still tried.
    auto bare = Layer("bare_qvlabels", 2);
    EXPECT_FALSE(repairs.SetSidekickField(*bare));
    // Asserted because the next check indexes the first line.
    ASSERT_EQ(log.Lines.size(), 2);
    EXPECT_TRUE(log.Lines[0].startsWith(
        "Problem trying to set sidekick field for layer bare_qvlabels \r\nEGIS_Exception: "))
        << log.Lines[0].toStdString();
}

TEST(LegacyLayerRepairs, BelowVersion503EveryLabelIsShownAndTheSettingsFileWritten)
{
    TLines log;
    const QString config = QvTest::TempPath("labels/paddocks.shp.ini");
    // The pass without the flag has to come first: both passes use the same settings path, and a
    // file left by the other pass would break the check that none was written.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        TLegacyLayerRepairFlags flags;
        flags.HiddenLabels = hidden;
        TLegacyLayerRepairs repairs(flags, log);
        auto layer = Layer("paddocks", 1, {{"Label.Visible=FALSE"}, {"Area.Color=RED"}});
        layer->SetConfigName(config);
        EXPECT_EQ(repairs.ForceAllShapesLabelToBeVisible(*layer), hidden);
        EXPECT_EQ(layer->ParamsList().Items(1).LabelVisible(), hidden);
        // With the flag on, the second section gains a Label.Visible key it did not have, so a
        // section that says nothing about labels is written to as well.
        EXPECT_EQ(layer->ParamsList().Items(2).Lines().HasKey("Label.Visible"), hidden);
        EXPECT_EQ(QFile::exists(config), hidden);
    }
    const auto written = TGIS_Config::Open(config);
    EXPECT_EQ(written->ReadString("TatukGIS Layer", "Section1.Label.Visible"), "TRUE");

    // A settings file that cannot be written is logged, and nothing is reported changed.
    TLegacyLayerRepairFlags flags;
    flags.HiddenLabels = true;
    TLegacyLayerRepairs repairs(flags, log);
    auto layer = Layer("fenced", 1, {{"Label.Visible=FALSE"}});
    // The path goes through paddocks.shp.ini, written by the loop above, as if it were a folder,
    // so no file can be created below it.
    layer->SetConfigName(QvTest::TempPath("labels/paddocks.shp.ini") + "/not/a/folder.ini");
    EXPECT_FALSE(repairs.ForceAllShapesLabelToBeVisible(*layer));
    ASSERT_FALSE(log.Lines.isEmpty());
    // The text of the failure follows the layer's name and is left open here.
    EXPECT_TRUE(
        log.Lines.last().startsWith("ForceAllShapesLabelToBeVisible failed for layer fenced: "));
}

TEST(LegacyLayerRepairs, OldSymbolQueriesBecomeASectionPerShape)
{
    auto layer = Layer("paddocks", 4,
                       {{"Query=QVSYMBOL='Dam'", "Area.Color=BLUE"},
                        {"Query=qvsymbol='north'", "Area.Color=RED"},
                        {"Query=QVSYMBOL='Unused'", "Area.Color=GREEN"}});
    layer->Params().SetAsText("Area.Color", "GRAY");
    layer->AddField("QVSYMBOL", TGIS_FieldType::String, 20, 0);
    const QStringList stamps = {"North", "None", "Dam", "Dam"};
    for (int i = 0; i < stamps.size(); ++i)
        layer->GetShape(i + 1)->SetField("QVSYMBOL", stamps[i]);
    // The last shape has parameters of its own, which it keeps.
    layer->GetShape(4)->EnsureParams().SetAsText("Area.Color", "YELLOW");
    // The result is an index into ParamsList, where the given sections count from 1. The stamp
    // "North" fits the second one, whose query is in small letters, so case is ignored. A stamp
    // without a section gives -1.
    EXPECT_EQ(TLegacyLayerRepairs::FindSymbolSection(*layer->GetShape(1)), 2);
    EXPECT_EQ(TLegacyLayerRepairs::FindSymbolSection(*layer->GetShape(2)), -1);

    EXPECT_TRUE(TLegacyLayerRepairs::ConvertSymbolQueries(*layer));
    EXPECT_EQ(layer->Params().Lines().Lines, QStringList{"Area.Color=GRAY"});
    // Sections now follow the shapes: shape 1 (North), shape 3 (Dam) and shape 4 with its own
    // yellow. Shape 2 has no matching section and adds none, and the section of the unused symbol
    // is gone.
    const QList<QStringList> sections = Sections(*layer);
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0], (QStringList{"Query=qvsymbol='north'", "Area.Color=RED"}));
    EXPECT_EQ(sections[1], (QStringList{"Query=QVSYMBOL='Dam'", "Area.Color=BLUE"}));
    EXPECT_TRUE(sections[2].contains("Area.Color=YELLOW"));
    ASSERT_TRUE(layer->GetShape(1)->Params());
    EXPECT_EQ(layer->GetShape(1)->Params()->AsText("Area.Color"), "RED");
    EXPECT_FALSE(layer->GetShape(2)->Params());

    // A layer that ignores its shapes' parameters gives them those of their symbol's section.
    auto ignoring = Layer("ignoring", 1, {{"Query=QVSYMBOL='Dam'", "Area.Color=BLUE"}});
    ignoring->AddField("QVSYMBOL", TGIS_FieldType::String, 20, 0);
    ignoring->GetShape(1)->SetField("QVSYMBOL", "Dam");
    ignoring->GetShape(1)->EnsureParams().SetAsText("Area.Color", "YELLOW");
    ignoring->SetIgnoreShapeParams(true);
    // Drawn with the layer's parameters meanwhile.
    EXPECT_EQ(&ignoring->GetShape(1)->ParamsOrLayer(), &ignoring->Params());
    TLegacyLayerRepairs::ConvertSymbolQueries(*ignoring);
    EXPECT_EQ(ignoring->GetShape(1)->Params()->AsText("Area.Color"), "BLUE");
    EXPECT_EQ(Sections(*ignoring).value(0).value(1), "Area.Color=BLUE");
}

TEST(LegacyLayerRepairs, OnlyTheFirstLayerDrawsItsShapesParametersAgain)
{
    TLines log;
    TLegacyLayerRepairs repairs({}, log);
    TGIS_Viewer viewer;
    for (const char* name : {"first", "second"}) {
        // The viewer takes over the layer, so it is fetched again by name to be changed.
        viewer.Add(Layer(name, 1));
        dynamic_cast<TGIS_LayerVector*>(viewer.Get(name))->SetIgnoreShapeParams(true);
    }
    const auto repaired = [&viewer](const char* aName) {
        return !dynamic_cast<TGIS_LayerVector*>(viewer.Get(aName))->IgnoreShapeParams();
    };
    // One changed layer makes the whole call return true, although the second is left as it was.
    EXPECT_TRUE(repairs.RepairLayers(viewer));
    EXPECT_TRUE(repaired("first"));
    EXPECT_FALSE(repaired("second"));
}

TEST(LegacyLayerRepairs, LargeLayersGetNeitherFieldsNorMeasurements)
{
    TLines log;
    TLegacyLayerRepairFlags flags;
    flags.LegacyRepairs = true;
    flags.LegacyCSFound = true;
    flags.Epsg = 28356;
    struct TCase
    {
        const char* Name;
        int Shapes;
        bool Repaired;
        // The measurement fields were filled in.
        bool Measured;
    };
    // The limit lies at 5000 shapes: a layer of 4999 gets its fields and values, one of 5000 gets
    // neither. A label layer of 3 shapes gets the field but no measurement.
    for (const TCase c : {TCase{"paddocks", 4999, true, true}, TCase{"big", 5000, false, false},
                          TCase{"few_qvlabels", 3, true, false}}) {
        SCOPED_TRACE(c.Name);
        TGIS_Viewer viewer;
        viewer.Add(Layer(c.Name, c.Shapes));
        auto* layer = dynamic_cast<TGIS_LayerVector*>(viewer.Items(0));
        TLegacyLayerRepairs repairs(flags, log);
        EXPECT_EQ(repairs.RepairLayers(viewer), c.Repaired);
        EXPECT_EQ(layer->FindField("QV_AREA") >= 0, c.Repaired);
        // A field that was added but not filled converts to 0, so a value above 0 tells measuring
        // from merely adding.
        EXPECT_EQ(layer->GetShape(1)->GetField("QV_AREA").toDouble() > 0, c.Measured);
        // The coordinate system and the use of the settings file are expected in all three cases,
        // so the size limit does not hold them back.
        EXPECT_EQ(layer->CS()->EPSG(), 28356);
        EXPECT_TRUE(layer->UseConfig());
    }
}

TEST(LegacyLayerRepairs, APictureOnlyHasItsBandsRepaired)
{
    const QString picture = QvTest::TempPath("pixels/photo.png");
    QvMaps::WritePicture(picture, 4, 4, 0, 10, 1);
    TLines log;
    TLegacyLayerRepairs repairs({}, log);
    struct TCase
    {
        const char* Name;
        int Red;
        bool Changed;
    };
    // A negative band is raised to 0, so -1 becomes 0 and counts as a change, while 1 stays as it
    // is.
    for (const TCase c : {TCase{"negative", -1, true}, TCase{"plain", 1, false}}) {
        SCOPED_TRACE(c.Name);
        TGIS_LayerPixel layer;
        layer.SetPath(picture);
        layer.Params().SetAsInteger("Pixel.RedBand", c.Red);
        EXPECT_EQ(repairs.RepairLayer(layer, 0), c.Changed);
        EXPECT_EQ(layer.Params().PixelRedBand(), std::max(c.Red, 0));
    }
    // A later layer without anything to repair leaves the project changed.
    TGIS_Viewer viewer;
    // This layer gives a change and the picture after it gives none. RepairLayers has to combine
    // the two results, since returning the last one would lose the change.
    viewer.Add(Layer("paddocks", 1, {{"Render.Expression=GRAZING"}}));
    auto plain = std::make_unique<TGIS_LayerPixel>();
    plain->SetPath(picture);
    plain->SetName("photo");
    viewer.Add(std::move(plain));
    EXPECT_TRUE(repairs.RepairLayers(viewer));
}

} // namespace
