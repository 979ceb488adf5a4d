// Themes made for the vector layers of an open legacy project, on the real theme services and
// the theme tables of a dataset on each engine.

#include "mapping/tests/ThemeSupport.h"

#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyThemes.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.Registration.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QDir>

namespace {

using namespace QvMaps;

// The same text is stored in a shape's QVSYMBOL field and in a section's query, which is how a
// shape is matched with its section.
const QString North = QStringLiteral("01/02/2015 10:11:12:123 AM");
const QString Dam = QStringLiteral("03/04/2016 01:02:03:004 PM");

// Stamps has one entry for each polygon to write, and an empty entry makes a polygon without a
// symbol. Sections is independent of it, so a layer can have a section that no shape refers to, or
// the same section twice.
struct TLayerSpec
{
    QString File;
    QString Caption;
    QStringList Stamps;
    // The stamps of the layer's legacy sections, one section each.
    QStringList Sections;
};

class LegacyThemesTest : public ThemeDatasetTest
{
protected:
    // Puts the creator under test in the container, so that Creator() can resolve it by name.
    void RegisterDoubles(TContainer& aContainer) override
    {
        RegisterLegacyThemeCreator(aContainer);
    }

    // A legacy project "<name>.ttkgp" of polygon layers, opened, each layer given its caption
    // and legacy sections.
    void OpenProject(TGIS_Viewer& aViewer, const QString& aName, const QList<TLayerSpec>& aLayers)
    {
        const QString map = QvTest::TempPath("QvMapData");
        QList<TFixtureLayer> layers;
        for (const TLayerSpec& spec : aLayers) {
            QList<TFixtureShape> shapes;
            for (int i = 0; i < spec.Stamps.size(); ++i)
                shapes << Square(i * 100, 0, 100, {QStringLiteral("p%1").arg(i), spec.Stamps[i]});
            // The values of a shape follow the order of these fields. A stamp such as North has 26
            // characters, so it needs the wider QVSYMBOL field and would not fit in 20.
            WriteShapefile(map + "/" + aName + "/" + spec.File, TFixtureGeometry::Polygon,
                           {{"TEXT", TFixtureFieldType::String, 20, 0},
                            {"QVSYMBOL", TFixtureFieldType::String, 40, 0}},
                           shapes, 28355);
            // The layer's name is the file name without its extension, and Get() below depends on
            // it: paddocks.shp is found as "paddocks".
            layers.append(
                {QFileInfo(spec.File).completeBaseName(), aName + "\\" + spec.File, {}, {}});
        }
        WriteLegacyProject(map + "/" + aName + ".ttkgp", {}, layers);
        aViewer.Open(map + "/" + aName + ".ttkgp");
        for (int i = 0; i < aLayers.size(); ++i) {
            TGIS_Layer* layer = aViewer.Get(layers[i].Name);
            // A failed assertion here ends this helper but not the test that called it.
            ASSERT_TRUE(layer);
            // Captions and sections are set on the opened layers in memory, after the project and
            // layer files were written.
            layer->SetCaption(aLayers[i].Caption);
            for (const QString& stamp : aLayers[i].Sections)
                layer->ParamsList().Add().Lines().Lines = {"Query=QVSYMBOL='" + stamp + "'",
                                                           "Area.Color=RED"};
        }
    }

    static IUpgradeMappingProjectWithSettingsPtr Creator()
    {
        return GlobalContainer().Resolve<IUpgradeMappingProjectWithSettings>(
            "CreateThemeFromLegacyProject");
    }

    static QStringList ThemeNames(TGIS_Viewer& aViewer)
    {
        QStringList names;
        GlobalContainer().Resolve<IThemeService>()->GetProjectThemeNames(aViewer, names, nullptr);
        return names;
    }

    static QStringList Texts(const IQvDataUpgradeResult& aResult, bool aErrors)
    {
        QStringList texts;
        const int count = aErrors ? aResult.GetErrorCount() : aResult.GetUserMessageCount();
        for (int i = 0; i < count; ++i)
            texts << (aErrors ? aResult.GetError(i) : aResult.GetUserMessage(i));
        return texts;
    }
};

TEST_P(LegacyThemesTest, EachLayerDrawnBySymbolGetsAThemeNamedUniquelyInTheProject)
{
    TGIS_Viewer viewer;
    // Two layers share a caption, so the second theme name gets _2. The label layer is passed over
    // although its suffix is in capitals, and the blank one because its shapes have no stamp. The
    // repeated section makes the creation of that theme throw.
    OpenProject(viewer, "Farm",
                {{"paddocks.shp", "Paddocks", {North, Dam}, {North, Dam}},
                 {"lower.shp", "Paddocks", {Dam}, {Dam}},
                 {"paddocks_QVLABELS.shp", "Labels", {North}, {North}},
                 {"blank.shp", "Blank", {"", ""}, {North}},
                 {"repeated.shp", "Repeated", {North}, {North, North}}});
    // A layer of no shape type the themes know of cannot be given one.
    auto odd = std::make_unique<TGIS_LayerVector>();
    odd->SetName("odd");
    odd->SetCaption("Odd");
    odd->AddField("QVSYMBOL", TGIS_FieldType::String, 40, 0);
    odd->AddShape(TGIS_ShapeType::Unknown)->SetField("QVSYMBOL", North);
    viewer.Add(std::move(odd));

    const TMapProjectSettings settings;
    const auto result = Creator()->UpgradeMappingProject(viewer, &settings);
    // One failed layer makes the whole result an error, yet the themes of the other layers stay.
    // The layer of unknown shape type is reported as a user message, the exception as an error.
    EXPECT_EQ(result->GetStatus(), TQvDataUpgradeStatus::durError);
    EXPECT_EQ(ThemeNames(viewer), (QStringList{"Paddocks - Farm", "Paddocks - Farm_2"}));
    EXPECT_EQ(Texts(*result, false),
              QStringList{"Project Farm: unable to create theme for layer Odd"});
    const QStringList errors = Texts(*result, true);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Project Farm: EMvException creating theme for layer "
                                     "Repeated: \""))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(u'"'));
    // The viewer was the map services' for the call only.
    EXPECT_FALSE(TMapViewerProvider().GetMapViewer());
}

TEST_P(LegacyThemesTest, AProjectWithoutSymbolsIsSkippedAlsoWithoutSettings)
{
    TGIS_Viewer viewer;
    // The layer has a section but no stamped shape, so the stamps decide and not the sections.
    OpenProject(viewer, "Bare", {{"blank.shp", "Blank", {"", ""}, {North}}});
    const auto creator = Creator();
    const TMapProjectSettings settings;
    const auto skipped = creator->UpgradeMappingProject(viewer, &settings);
    EXPECT_EQ(skipped->GetStatus(), TQvDataUpgradeStatus::durSkipped);
    EXPECT_EQ(skipped->GetUserMessageCount() + skipped->GetErrorCount(), 0);
    EXPECT_TRUE(ThemeNames(viewer).isEmpty());

    // The same creator, then without settings: the theme is still made.
    TGIS_Viewer other;
    OpenProject(other, "Home", {{"yards.shp", "Yards", {Dam}, {Dam}}});
    // The creator may not carry a status from one call to the next, or the earlier skip would show
    // in this result.
    const auto made = creator->UpgradeMappingProject(other, nullptr);
    EXPECT_EQ(made->GetStatus(), TQvDataUpgradeStatus::durOk);
    EXPECT_EQ(ThemeNames(other), QStringList{"Yards - Home"});
}

// Parameterised tests run through an instantiation such as this one; without it neither test above
// would run.
QV_ON_EACH_ENGINE(LegacyThemesTest);

} // namespace
