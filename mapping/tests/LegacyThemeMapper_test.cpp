/*
 * Checks how the settings of legacy shapefile layers become themes, first through the mapper alone
 * and then through the whole opening of a layer. Helpers write a small legacy layer with its label
 * layer; its sections go straight into the open layer or into a settings file beside it. The
 * mapper turns sections that pick shapes by stamp into lettered theme sections, writes the letter
 * into each stamped shape's QVTHEME field and moves rotations into the shapes. The opening tests
 * then follow the settings files, the label layer, the viewer's contents and the log.
 */
#include "ThemeSupport.h"

#include "datasets/Qv.Session.h"
#include "mapping/styles/Map.Style.ThemeInfo.h"
#include "mapping/themes/Map.Layers.Convert.h"
#include "mapping/themes/Map.Theme.LegacyMapper.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QFile>
#include <QImage>

#include <cmath>

namespace {

using LegacyThemeMapperTest = ThemeDatasetTest;

// One degree in radians, pi / 180.
constexpr double Degrees = 0.017453292519943295;
const QString North = QStringLiteral("01/02/2015 10:11:12:123 AM");
const QString NorthToo = QStringLiteral("01/02/2015 10:11:13:456 AM");
const QString Dam = QStringLiteral("03/04/2016 01:02:03:004 PM");
const QString Unused = QStringLiteral("05/06/2017 11:12:13:014 AM");

// One shape of a legacy layer: its stamp, label text and legacy zoom sizes.
struct TLegacyShape
{
    // Tests fill these fields by position, as in {North, "tree", 3, 100}, so their order is part
    // of how the cases read.
    QString Stamp;
    QString Text = QStringLiteral("paddock");
    // Zero stands for a shape without a legacy zoom size, and its section then keeps its own size.
    double ZoomFontSize = 0;
    double ZoomSymbolSize = 0;
};

// A legacy shapefile in a viewer of its own, with its label layer beside it.
struct TLegacyMap
{
    // The viewer owns both layers, and the two pointers below are valid as long as this structure
    // is.
    TGIS_Viewer Viewer;
    TGIS_LayerSHP* Layer = nullptr;
    TGIS_LayerSHP* Labels = nullptr;
    QString Folder;
};

// The files of a legacy shapefile "paddocks.shp" in the folder, with its label layer beside it:
// one label point a shape, at the middle of the shape's square.
QString WriteLegacyLayer(const QString& aFolder, QvMaps::TFixtureGeometry aGeometry,
                         const QList<TLegacyShape>& aShapes)
{
    QString path = aFolder + "/paddocks.shp";
    QList<QvMaps::TFixtureShape> shapes;
    QList<QvMaps::TFixtureShape> labels;
    for (int i = 0; i < aShapes.size(); ++i) {
        const TLegacyShape& s = aShapes[i];
        // The values go by position and must follow the order of the fields written below: text,
        // stamp, the two zoom sizes and the two rotations. Both rotations start at 0, so any other
        // value later came from the conversion.
        const QVariantList values{s.Text, s.Stamp, s.ZoomFontSize, s.ZoomSymbolSize, 0.0, 0.0};
        if (aGeometry == QvMaps::TFixtureGeometry::Point)
            shapes.append({{{TGIS_Point{i * 100.0, 0}}}, values});
        else
            shapes << QvMaps::Square(i * 100, 0, 100, values);
        // Label points are written in the order of the shapes, so the point for shape i has the
        // same place in its own file. For i = 2 it lies at (250, 50).
        labels.append({{{TGIS_Point{i * 100.0 + 50, 50}}}, {s.Text, 0.0}});
    }
    const auto real = [](const char* name) {
        return QvMaps::TFixtureField{name, QvMaps::TFixtureFieldType::Real, 12, 4};
    };
    QvMaps::WriteShapefile(path, aGeometry,
                           {{"TEXT", QvMaps::TFixtureFieldType::String, 40, 0},
                            {"QVSYMBOL", QvMaps::TFixtureFieldType::String, 40, 0},
                            real("ZOOMFONTSZ"),
                            real("ZOOMSYMSZ"),
                            real("LABEL_ROT"),
                            real("SYMBOL_ROT")},
                           shapes, 28355);
    // The label layer has a label rotation but no stamp and no symbol rotation, so the mapper
    // can't pick label points by stamp.
    QvMaps::WriteShapefile(aFolder + "/paddocks_qvlabels.shp", QvMaps::TFixtureGeometry::Point,
                           {{"TEXT", QvMaps::TFixtureFieldType::String, 40, 0}, real("LABEL_ROT")},
                           labels, 28355);
    return path;
}

std::unique_ptr<TLegacyMap> LegacyMap(const QString& aName, QvMaps::TFixtureGeometry aGeometry,
                                      const QList<TLegacyShape>& aShapes,
                                      const QList<QStringList>& aSections)
{
    auto map = std::make_unique<TLegacyMap>();
    map->Folder = QvTest::TempPath(aName);
    WriteLegacyLayer(map->Folder, aGeometry, aShapes);
    const auto open = [&map](const QString& aFile, const QString& aLayerName) {
        auto layer = std::make_unique<TGIS_LayerSHP>();
        layer->SetName(aLayerName);
        // The caption differs from the layer name in its capital letter, which lets the tests see
        // that the theme takes its name from the caption.
        layer->SetCaption(QStringLiteral("Paddocks"));
        layer->SetPath(map->Folder + u'/' + aFile);
        layer->Open();
        auto* raw = layer.get();
        map->Viewer.Add(std::move(layer));
        return raw;
    };
    map->Layer = open("paddocks.shp", "paddocks");
    map->Labels = open("paddocks_qvlabels.shp", "paddocks_qvlabels");
    // The sections go straight into the open layer's parameters. No settings file is written here,
    // so the mapper tests don't depend on reading one.
    for (const QStringList& lines : aSections)
        map->Layer->ParamsList().Add().Lines().Lines = lines;
    return map;
}

// The kit keeps angles in radians.
QString Radians(double aDegrees)
{
    // Seventeen significant digits bring a double back unchanged from text, so the conversion to
    // degrees starts from the exact angle.
    return QString::number(aDegrees * Degrees, 'g', 17);
}

QString Query(const QString& aStamp)
{
    // The form of query by which a legacy section picks the shape with this stamp.
    return "Query=QVSYMBOL='" + aStamp + "'";
}

ILegacyThemeMapperPtr Mapper()
{
    return GlobalContainer().Resolve<ILegacyThemeMapper>();
}

QStringList Values(const TGIS_LayerVector& aLayer, const QString& aField)
{
    QStringList values;
    for (const TGIS_Shape* shape : aLayer.Shapes())
        values << shape->GetField(aField).toString();
    return values;
}

QStringList Captions(const ITheme& aTheme)
{
    QStringList captions;
    // Name and caption are joined as in "A:North paddocks", so one list comparison checks both and
    // the order of the sections.
    for (int i = 0; i < aTheme.GetStyleSectionCount(); ++i)
        captions << aTheme.GetStyleSection(i)->GetName() + u':' +
                        aTheme.GetStyleSection(i)->GetCaption();
    return captions;
}

// Two stamps of one look, one of another, one that no shape carries and a section that selects
// by something else than a stamp.
QList<QStringList> PaddockSections()
{
    // The first two sections differ in their stamp and legend settings but not in their look. The
    // place in this list matters too, because a section without a legend text is named after it,
    // as in "Section 3".
    return {
        {Query(North), "Area.Color=RED", "Area.ShowLegend=TRUE", "Legend=North paddocks",
         "Label.FontSize=SIZE:12.0 pt", "Label.Rotate=" + Radians(45)},
        {Query(NorthToo), "Area.Color=RED", "Legend=North again", "Label.FontSize=SIZE:12.0 pt",
         "Label.Rotate=" + Radians(45)},
        {Query(Dam), "Area.Color=BLUE", "Label.FontColor=WHITE", "Label.Color=WHITE",
         "Label.Pattern=0", "Label.FontSize=SIZE:10.0 m", "Label.Rotate=" + Radians(0.005)},
        {Query(Unused), "Area.Color=GREEN"},
        {"Query=TEXT='dam'", "Area.Color=YELLOW"},
    };
}

TEST_P(LegacyThemeMapperTest, EqualLooksShareASectionAndUnusedOnesAreRemoved)
{
    // The fourth shape has no stamp and must end up without a theme letter.
    const auto map = LegacyMap("Merge", QvMaps::TFixtureGeometry::Polygon,
                               {{North}, {NorthToo}, {Dam}, {QString()}}, PaddockSections());
    const IThemePtr theme = Mapper()->CreateThemeFromLegacyLayer(*map->Layer);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->GetName(), "Paddocks");
    EXPECT_EQ(theme->GetThemeType(), ttUserTheme);
    EXPECT_EQ(theme->GetVersion(), 1);
    // North and NorthToo merge into A, which keeps the caption of the first. Dam becomes B, and
    // the last two sections go, one for want of a shape and one because its query is no stamp
    // query.
    EXPECT_EQ(Captions(*theme), (QStringList{"A:North paddocks", "B:Section 3"}));
    EXPECT_TRUE(TStyleUtils::GetShowInLegend(theme->GetStyleSection(0)->GetStyle()));
    EXPECT_EQ(Values(*map->Layer, "QVTHEME"), (QStringList{"A", "A", "B", ""}));

    // White text on a solid white ground turns black; the others keep their colour.
    EXPECT_EQ(theme->GetStyleSection(1)->GetLabelStyle()->GetFontColour(), 0u);
    // Without the legacy zoom, labels in points are drawn at 8 points; sizes in metres stay.
    EXPECT_DOUBLE_EQ(theme->GetStyleSection(0)->GetLabelStyle()->GetFontSize(), 8.0);
    EXPECT_DOUBLE_EQ(theme->GetStyleSection(1)->GetLabelStyle()->GetFontSize(), 10.0);

    // 45 degrees goes into the shape and its label point; 0.005 degrees writes nothing.
    EXPECT_EQ(Values(*map->Layer, "LABEL_ROT"), (QStringList{"45", "45", "0", "0"}));
    EXPECT_EQ(Values(*map->Labels, "LABEL_ROT"), (QStringList{"45", "45", "0", "0"}));
    // These sections rotate labels and not symbols, so the symbol rotation keeps its initial 0.
    EXPECT_EQ(Values(*map->Layer, "SYMBOL_ROT"), (QStringList{"0", "0", "0", "0"}));
}

TEST_P(LegacyThemeMapperTest, TheFirstSectionStaysWhenNoShapeUsesItAndClearGroundsKeepWhiteText)
{
    const QString clear = QStringLiteral("07/08/2018 09:10:11:012 PM");
    QList<QStringList> sections = PaddockSections();
    // The same white text on white as in the Dam section, but with pattern 1 in place of 0. The
    // pattern alone must decide whether the text turns black.
    sections.append({Query(clear), "Area.Color=LIME", "Label.FontColor=WHITE", "Label.Color=WHITE",
                     "Label.Pattern=1"});
    const auto map =
        LegacyMap("Unused", QvMaps::TFixtureGeometry::Polygon, {{Dam}, {Dam}, {clear}}, sections);
    const IThemePtr theme = Mapper()->CreateThemeFromLegacyLayer(*map->Layer);
    ASSERT_TRUE(theme);
    // A stays although no shape uses it. The gap at C shows that letters are not closed up once
    // unused sections are removed, and "Section 6" counts every legacy section, including the ones
    // left out.
    EXPECT_EQ(Captions(*theme), (QStringList{"A:North paddocks", "B:Section 3", "D:Section 6"}));
    EXPECT_EQ(Values(*map->Layer, "QVTHEME"), (QStringList{"B", "B", "D"}));
    // White text on a clear ground is drawn on the map itself and stays white.
    EXPECT_EQ(theme->GetStyleSection(2)->GetLabelStyle()->GetFontColour(), 0xFFFFFFu);
}

TEST_P(LegacyThemeMapperTest, ALayerWithoutStampsOrAKnownShapeTypeGivesNoTheme)
{
    TGIS_LayerVector unknown;
    // This layer has the stamp field but no shape type was set. The next one is the opposite case,
    // with a shape type and no stamp field.
    unknown.AddField("QVSYMBOL", TGIS_FieldType::String, 40, 0);
    EXPECT_FALSE(Mapper()->CreateThemeFromLegacyLayer(unknown));
    TGIS_LayerVector unstamped;
    unstamped.SetDefaultShapeType(TGIS_ShapeType::Polygon);
    EXPECT_FALSE(Mapper()->CreateThemeFromLegacyLayer(unstamped));
    // A layer that gets no theme must not be left with an empty theme field either.
    EXPECT_EQ(unstamped.FindField("QVTHEME"), -1);
}

TEST_P(LegacyThemeMapperTest, ARepeatedStampLeavesTheLayerAsItWas)
{
    auto sections = PaddockSections();
    // The third section now claims the stamp of the first, so a shape with that stamp would have
    // two looks.
    sections[2][0] = Query(North);
    const auto map =
        LegacyMap("Repeated", QvMaps::TFixtureGeometry::Polygon, {{North}, {Dam}}, sections);
    // Settings and file contents are recorded before the attempt, since the failure has to leave
    // the layer unchanged in memory and on disk.
    const QStringList settings = map->Layer->SettingsLines();
    const auto files = QvMaps::FolderContents(map->Folder);
    try {
        Mapper()->CreateThemeFromLegacyLayer(*map->Layer);
        FAIL() << "a repeated stamp was accepted";
    } catch (const EMvException& e) {
        // The message has to name the repeated stamp, so that the section can be found.
        EXPECT_TRUE(e.Message().contains(North)) << e.Message().toStdString();
    }
    EXPECT_EQ(map->Layer->FindField("QVTHEME"), -1);
    EXPECT_FALSE(map->Layer->MustSave());
    EXPECT_EQ(Values(*map->Layer, "LABEL_ROT"), (QStringList{"0", "0"}));
    EXPECT_EQ(map->Layer->SettingsLines(), settings);
    // Saving would write out any change still pending in the layers. Equal folder contents
    // afterwards show that there was none.
    map->Viewer.SaveData();
    EXPECT_EQ(QvMaps::FolderContents(map->Folder), files);
}

// Point symbols, with the project's legacy zoom: scale 2, base scale 5000, largest font 40.
TEST_P(LegacyThemeMapperTest, TheLegacyZoomGivesSizesInMetres)
{
    // The first section uses a library symbol, which the zoom may resize, and the second a stock
    // shape, which it may not.
    const QList<QStringList> sections = {
        {Query(North), "Marker.Symbol=LIBSVG:Farm:Tree", "Marker.Size=SIZE:4.0 pt",
         "Label.FontSize=SIZE:12.0 pt", "Marker.SymbolRotate=" + Radians(90)},
        {Query(Dam), "Marker.Style=1", "Marker.Size=SIZE:4.0 pt", "Label.FontSize=SIZE:12.0 pt",
         "Label.Color=WHITE"},
    };
    TMapProjectSettings settings;
    settings.LegacyLSZoomBaseScale = 5000;
    settings.LegacyLSZoomMaxFontSize = 40;
    struct TCase
    {
        const char* Name;
        TLegacyShape Shape;
        double LabelSize;
        TStyleUnitName LabelUnits;
        double SymbolSize;
        TStyleUnitName SymbolUnits;
    };
    // A font size of v becomes 2v points, at most 40 / 2 (with a label) or 10 / 2 (without),
    // then 2 metres a point at zoom 1. A symbol size of v becomes 2v / 20 points, then 1.3
    // metres a point.
    const TCase cases[] = {
        {"noZoomSizes", {North, "tree", 0, 0}, 12, unPt, 4, unPt},
        {"scaled", {North, "tree", 3, 100}, 12, unMetres, 13, unMetres},
        {"labelCapped", {North, "tree", 30, 0}, 40, unMetres, 4, unPt},
        {"noLabelCapped", {North, "", 30, 0}, 10, unMetres, 4, unPt},
        // Below 0.01 points at 2 metres a point the symbol keeps its size.
        {"symbolTooSmall", {North, "tree", 0, 0.05}, 12, unPt, 4, unPt},
    };
    // Traced through the rule above, "scaled" gives 2 * 3 = 6 points, so 12 metres, and for the
    // symbol 200 / 20 = 10 points, so 13 metres. "labelCapped" has 60 points cut to 20, so 40
    // metres, and "noLabelCapped" has 60 cut to 5, so 10 metres. "symbolTooSmall" comes to 0.1 /
    // 20 = 0.005 points, under the limit of 0.01.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The second shape has zoom sizes of its own, 3 and 100, so its stock symbol could be
        // resized if the mapper didn't tell the two kinds apart.
        const auto map = LegacyMap(c.Name, QvMaps::TFixtureGeometry::Point,
                                   {c.Shape, {Dam, "", 3, 100}}, sections);
        const ILegacyThemeMapperPtr mapper = Mapper();
        // Settings and scale have to be given before the conversion, which works out the sizes.
        // With them, a label without a zoom size keeps its 12 points and does not drop to 8.
        mapper->SetProjectSettings(&settings);
        mapper->SetProjectScale(2);
        const IThemePtr theme = mapper->CreateThemeFromLegacyLayer(*map->Layer);
        ASSERT_TRUE(theme);
        // The checks below index sections 0 and 1, so a wrong count has to end the test here.
        ASSERT_EQ(theme->GetStyleSectionCount(), 2);
        const ILabelStylePtr label = theme->GetStyleSection(0)->GetLabelStyle();
        EXPECT_DOUBLE_EQ(label->GetFontSize(), c.LabelSize);
        EXPECT_EQ(label->GetSizeUnits(), c.LabelUnits);
        if (c.LabelUnits == unMetres) {
            // A label turned into metres must also get a box of at least this width and height.
            EXPECT_GE(label->GetWidth(), 4000);
            EXPECT_GE(label->GetHeight(), 2000);
        }
        const auto symbol =
            std::dynamic_pointer_cast<IPointStyle>(theme->GetStyleSection(0)->GetStyle());
        EXPECT_DOUBLE_EQ(symbol->GetSize(), c.SymbolSize);
        EXPECT_EQ(symbol->GetSizeUnits(), c.SymbolUnits);
        // A stock shape keeps its size whatever the shape's zoom size.
        const auto square =
            std::dynamic_pointer_cast<IPointStyle>(theme->GetStyleSection(1)->GetStyle());
        EXPECT_DOUBLE_EQ(square->GetSize(), 4);
        // The angle of 90 degrees comes from the section's SymbolRotate and goes to the shape that
        // the section picks, not to its neighbour.
        EXPECT_EQ(Values(*map->Layer, "SYMBOL_ROT"), (QStringList{"90", "0"}));
    }
}

QV_ON_EACH_ENGINE(LegacyThemeMapperTest);

// The upgrade's legacy settings upgrader, noting what it was given.
class TConfigUpgrader : public IUpgradeLegacyProjectConfigs
{
public:
    std::shared_ptr<IQvDataUpgradeResult> UpgradeMappingProject(const QString&) override
    {
        return {};
    }
    bool UpgradeLayerConfig(const QString& aLayerConfigPath) override
    {
        // The path is noted and success reported, but the file is left alone, so tests see which
        // files were passed on and nothing else.
        Files << aLayerConfigPath;
        return true;
    }
    QStringList Files;
};

class LayerConvertTest : public ThemeDatasetTest
{
protected:
    void RegisterDoubles(TContainer& aContainer) override
    {
        aContainer.RegisterInstance<IDeleteUnusedLayerFields>(fRemover);
        aContainer.RegisterInstance<IUpgradeLegacyProjectConfigs>(fUpgrader);
    }
    // Both objects are kept as members as well as registered, so a test can read what they
    // recorded after the conversion.
    std::shared_ptr<TFieldRemover> fRemover = std::make_shared<TFieldRemover>();
    std::shared_ptr<TConfigUpgrader> fUpgrader = std::make_shared<TConfigUpgrader>();
};

TEST_P(LayerConvertTest, ALegacyLayerTakesItsThemeAndLosesItsLegacyFieldsThemeOrNot)
{
    const auto map = LegacyMap("Convert", QvMaps::TFixtureGeometry::Polygon,
                               {{North}, {Dam}, {QString()}}, PaddockSections());
    TLayerConvert::ConvertLegacyLayerTheme(*map->Layer);
    const IThemeInfoPtr info = ReadThemeInfo(*map->Layer);
    EXPECT_EQ(info->GetName(), "Paddocks");
    EXPECT_EQ(info->GetStyleCount(), 2);
    // The five legacy sections have been replaced by the theme's two, which select by letter and
    // no longer by stamp.
    ASSERT_EQ(map->Layer->ParamsList().Count(), 2);
    EXPECT_EQ(map->Layer->ParamsList().Items(1).Query(), "QVTHEME='B'");
    EXPECT_EQ(Values(*map->Layer, "QVTHEME"), (QStringList{"A", "B", ""}));

    // Without a stamp field there is no theme to take, yet the removal of legacy fields still has
    // to run. That is why "tracks" appears in the list below.
    TGIS_LayerVector unstamped;
    unstamped.SetName("tracks");
    unstamped.SetDefaultShapeType(TGIS_ShapeType::Arc);
    TLayerConvert::ConvertLegacyLayerTheme(unstamped);
    EXPECT_TRUE(ReadThemeInfo(unstamped)->GetName().isEmpty());
    EXPECT_EQ(fRemover->Layers, (QStringList{"paddocks", "tracks"}));
}

TEST_P(LayerConvertTest, OnlyALegacySettingsFileThatIsThereIsUpgraded)
{
    const QString layer = QvTest::TempPath("Maps/Paddocks.shp");
    // The settings file does not exist yet, so the upgrader must not be called. The second call,
    // after the file is written, is the one it sees.
    TLayerConvert::UpgradeLegacyConfigFile(TLayerConvert::LegacyConfigFileName(layer));
    EXPECT_TRUE(fUpgrader->Files.isEmpty());
    QvTest::WriteFile(layer + ".ini", "[TatukGIS Layer]\r\n");
    TLayerConvert::UpgradeLegacyConfigFile(TLayerConvert::LegacyConfigFileName(layer));
    EXPECT_EQ(fUpgrader->Files, QStringList{layer + ".ini"});
}

// The legacy settings file of a layer: its sections under the kit's layer section.
void WriteLegacySettings(const QString& aLayerPath, const QList<QStringList>& aSections)
{
    QByteArray text = "[TatukGIS Layer]\r\n";
    for (int i = 0; i < aSections.size(); ++i) {
        // Sections are numbered from 1 in the file, so the first line of the first one reads
        // "Section1.Query=QVSYMBOL='...'".
        for (const QString& line : aSections[i])
            text += QStringLiteral("Section%1.%2\r\n").arg(i + 1).arg(line).toUtf8();
    }
    QvTest::WriteFile(TLayerConvert::LegacyConfigFileName(aLayerPath), text);
}

// A point layer "bores.shp" in the folder, fields TEXT and the vegetation map's RVM_CAT.
QString WriteBores(const QString& aFolder, const QList<TGIS_Point>& aPoints)
{
    QList<QvMaps::TFixtureShape> shapes;
    for (const TGIS_Point& point : aPoints)
        shapes.append({{{point}}, {QStringLiteral("Bore"), QStringLiteral("3")}});
    QString path = aFolder + "/bores.shp";
    QvMaps::WriteShapefile(path, QvMaps::TFixtureGeometry::Point,
                           {{"TEXT", QvMaps::TFixtureFieldType::String, 40, 0},
                            {"RVM_CAT", QvMaps::TFixtureFieldType::String, 10, 0}},
                           shapes, 28355);
    return path;
}

bool HiddenFromLegend(TGIS_Layer* aLayer)
{
    // A missing layer counts as not hidden, so a caller expecting true also learns that the layer
    // is there.
    return aLayer && aLayer->Params().AsBoolean("HideFromLegend", false);
}

TEST_P(LayerConvertTest, AFarmLayerOpensWithTheFamilysFieldsAndAMadeLabelLayer)
{
    for (const bool keepVegMapFields : {false, true}) {
        SCOPED_TRACE(keepVegMapFields);
        TGIS_Viewer viewer;
        // Each pass writes to a folder of its own, because opening the layer changes its fields
        // and the second pass needs a fresh file.
        const QString path =
            QvTest::TempPath(keepVegMapFields ? "KeepVeg" : "HideVeg") + "/paddocks.shp";
        QvMaps::WriteShapefile(path, QvMaps::TFixtureGeometry::Polygon,
                               {{"TEXT", QvMaps::TFixtureFieldType::String, 40, 0},
                                {"RVM_CAT", QvMaps::TFixtureFieldType::String, 10, 0}},
                               {QvMaps::Square(0, 0, 100, {"North", "3"}),
                                QvMaps::Square(100, 0, 100, {"South", "2"})},
                               28355);
        TGIS_LayerSHP* layer = OpenShapefileLayer(viewer, path, "paddocks", keepVegMapFields);
        ASSERT_TRUE(layer);
        EXPECT_EQ(viewer.Get("paddocks"), layer);
        EXPECT_EQ(layer->Caption(), "paddocks");
        EXPECT_TRUE(layer->Active());
        EXPECT_TRUE(HiddenFromLegend(layer));
        // Opening must not leave the viewer locked behind it.
        EXPECT_FALSE(viewer.IsLocked());
        // Without a configuration file the layer takes the family's defaults.
        EXPECT_TRUE(layer->ConfigName().isEmpty());
        EXPECT_EQ(layer->Params().LabelField(), "TEXT");
        EXPECT_EQ(layer->Params().AsText("Area.Pattern"), "CLEAR");
        EXPECT_GE(layer->FindField("ENT_ID"), 0);
        // The family's fields are filled in as well as added: a square with sides of 100 has to
        // get an area above zero.
        EXPECT_GT(layer->GetShape(1)->GetField("QV_AREA").toDouble(), 0);
        // Exactly one of the two names may be there. The field keeps its name when the vegetation
        // map fields are kept, and otherwise it is found as RVM_CATX.
        EXPECT_EQ(layer->FindField("RVM_CAT") >= 0, keepVegMapFields);
        EXPECT_EQ(layer->FindField("RVM_CATX") >= 0, !keepVegMapFields);

        // No label file was written beside the layer, so this label layer is a new one with a
        // point for each of the two squares.
        auto* labels = dynamic_cast<TGIS_LayerVector*>(viewer.Get("paddocks_qvlabels"));
        ASSERT_TRUE(labels);
        EXPECT_EQ(labels->Shapes().size(), 2);
        EXPECT_TRUE(HiddenFromLegend(labels));
        EXPECT_TRUE(layer->PaintLabelEvent);
        // A layer without legacy settings must not have its fields removed.
        EXPECT_TRUE(fRemover->Layers.isEmpty());
    }
}

TEST_P(LayerConvertTest, ALabelLayerFileBesideTheLayerIsOpenedInItsSystemAndDrawnFrom)
{
    for (const bool support : {false, true}) {
        SCOPED_TRACE(support);
        const QString folder = QvTest::TempPath(support ? "LabelsSupport" : "Labels");
        const QString path = WriteBores(folder, {{10, 50}});
        // The label file is written with system 0, so the 28355 expected below has to come from
        // the main layer.
        QvMaps::WriteLabelLayer(path, {{{80, 50}, "Bore"}}, 0);
        TGIS_Viewer viewer;
        QvStartupFlags().SupportMode = support;
        TGIS_LayerSHP* layer = OpenShapefileLayer(viewer, path, "bores", false);
        // The flag is global. It is put back straight after the call, before an assertion could
        // end the test and leave it set for the others.
        QvStartupFlags().SupportMode = false;
        ASSERT_TRUE(layer);
        EXPECT_EQ(viewer.Items_Count(), 2);
        auto* labels = dynamic_cast<TGIS_LayerSHP*>(viewer.Get("bores_qvlabels"));
        ASSERT_TRUE(labels);
        EXPECT_EQ(labels->Path(), folder + "/bores_qvlabels.shp");
        EXPECT_EQ(labels->CS()->EPSG(), 28355);
        EXPECT_EQ(labels->Shapes().size(), 1);
        EXPECT_GE(labels->FindField("ENT_ID"), 0);
        // The label layer shows in the legend in support mode and is hidden from it otherwise.
        EXPECT_EQ(HiddenFromLegend(labels), !support);

        // The bore's label is drawn at its own point with a line from the bore, by a wrapper
        // that outlives the call that made it.
        viewer.SetVisibleExtent({0, 0, 100, 100});
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        viewer.Draw(image);
        bool leaderLine = false;
        // Column 45 lies between the bore at 10 and its label at 80, so a dark pixel there belongs
        // to the line. A few rows round the middle are searched, and the limit of 200 also accepts
        // a line paled by smoothing.
        for (int y = 47; y < 53; ++y)
            leaderLine = leaderLine || qGray(image.pixel(45, y)) < 200;
        EXPECT_TRUE(leaderLine);
    }
}

TEST_P(LayerConvertTest, ALegacyLayerTurnsItsSettingsIntoAThemeKeptInItsStyleFile)
{
    const QString path =
        WriteLegacyLayer(QvTest::TempPath("OpenLegacy"), QvMaps::TFixtureGeometry::Polygon,
                         {{North}, {NorthToo}, {Dam}, {QString()}});
    // This time the sections come from a file beside the layer, so the opening has to find, read
    // and convert them itself.
    WriteLegacySettings(path, PaddockSections());
    TGIS_Viewer viewer;
    TGIS_LayerSHP* layer = OpenShapefileLayer(viewer, path, "Paddocks", false);
    ASSERT_TRUE(layer);
    EXPECT_EQ(ReadThemeInfo(*layer)->GetName(), "Paddocks");
    EXPECT_EQ(Values(*layer, "QVTHEME"), (QStringList{"A", "A", "B", ""}));
    // The rotation reaches the label points of the label layer file.
    auto* labels = dynamic_cast<TGIS_LayerVector*>(viewer.Get("paddocks_qvlabels"));
    ASSERT_TRUE(labels);
    EXPECT_EQ(Values(*labels, "LABEL_ROT"), (QStringList{"45", "45", "0", "0"}));
    EXPECT_EQ(fRemover->Layers, QStringList{"Paddocks"});

    // The legacy file has to be gone once the theme is stored, or the next opening would find both
    // files.
    EXPECT_FALSE(QFile::exists(TLayerConvert::LegacyConfigFileName(path)));
    const QString style = TLayerConvert::ConfigFileName(path);
    EXPECT_EQ(layer->ConfigName(), style);
    // The style file is read from disk, because the layer's parameters in memory would not show
    // whether the theme was saved.
    QFile file(style);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("QVTHEME='B'"));
}

TEST_P(LayerConvertTest, WithBothSettingsFilesTheStyleFileHoldsAndTheLegacyOneGoes)
{
    const QString path = WriteLegacyLayer(QvTest::TempPath("OpenBoth"),
                                          QvMaps::TFixtureGeometry::Polygon, {{North}, {Dam}});
    WriteLegacySettings(path, PaddockSections());
    // The style file sets a colour that no legacy section uses and has no sections, so the checks
    // can tell which of the two files was read.
    QvTest::WriteFile(TLayerConvert::ConfigFileName(path),
                      "[TatukGIS Layer]\r\nArea.Color=LIME\r\n");
    TGIS_Viewer viewer;
    TGIS_LayerSHP* layer = OpenShapefileLayer(viewer, path, "Paddocks", false);
    ASSERT_TRUE(layer);
    EXPECT_FALSE(QFile::exists(TLayerConvert::LegacyConfigFileName(path)));
    EXPECT_EQ(layer->ConfigName(), TLayerConvert::ConfigFileName(path));
    EXPECT_EQ(layer->Params().AreaColor(), QColor(0, 255, 0));
    // One entry means that no section was added, so the five from the legacy file were dropped
    // unread.
    EXPECT_EQ(layer->ParamsList().Count(), 1);
    EXPECT_TRUE(ReadThemeInfo(*layer)->GetName().isEmpty());
    // The legacy fields are removed even though the legacy settings gave no theme.
    EXPECT_EQ(fRemover->Layers, QStringList{"Paddocks"});
}

TEST_P(LayerConvertTest, ALayerThatDoesNotOpenOrWhoseNameIsTakenIsLeftOut)
{
    TGIS_Viewer viewer;
    const QString folder = QvTest::TempPath("Refused");
    EXPECT_FALSE(OpenShapefileLayer(viewer, folder + "/missing.shp", "missing", false));
    EXPECT_EQ(viewer.Items_Count(), 0);
    ASSERT_EQ(fLog->Lines.size(), 1);
    // The reason follows the colon and depends on the failure, so the beginning of the line is
    // what gets compared.
    EXPECT_TRUE(fLog->Lines[0].startsWith("The layer missing could not be opened: "));

    const QString path = WriteBores(folder, {{10, 50}});
    ASSERT_TRUE(OpenShapefileLayer(viewer, path, "bores", false));
    // Layer names are compared without regard to case, so BORES is refused while bores is in the
    // map.
    EXPECT_FALSE(OpenShapefileLayer(viewer, path, "BORES", false));
    // The two items are the first layer and its label layer. The refused one must have added
    // neither.
    EXPECT_EQ(viewer.Items_Count(), 2);
    EXPECT_FALSE(viewer.IsLocked());
    ASSERT_EQ(fLog->Lines.size(), 2);
    EXPECT_EQ(fLog->Lines[1], "A layer named BORES is in the map already");
}

TEST_P(LayerConvertTest, ALargeLayerGetsNeitherTheFamilysFieldsNorALabelLayer)
{
    QList<TGIS_Point> points;
    // The points fill rows of a hundred, so i = 250 lies at (50, 2). Their number is exactly the
    // limit, which already counts as large.
    for (int i = 0; i < LargeLayerShapeCount; ++i)
        points.append({double(i % 100), std::floor(i / 100.0)});
    TGIS_Viewer viewer;
    TGIS_LayerSHP* layer =
        OpenShapefileLayer(viewer, WriteBores(QvTest::TempPath("Large"), points), "bores", true);
    ASSERT_TRUE(layer);
    EXPECT_EQ(viewer.Items_Count(), 1);
    EXPECT_EQ(layer->FindField("ENT_ID"), -1);
    // With no label layer there is nothing to draw labels from, so the paint event must stay
    // unset.
    EXPECT_FALSE(layer->PaintLabelEvent);
}

QV_ON_EACH_ENGINE(LayerConvertTest);

TEST(LayerStyleFiles, StyleAndLegacySettingsFilesSitBesideTheLayer)
{
    // The ending is added to the whole file name and does not replace ".shp", so a name without an
    // extension works the same way.
    EXPECT_EQ(TLayerConvert::ConfigFileName("/maps/Paddocks.shp"), "/maps/Paddocks.shp.ttkstyle");
    EXPECT_EQ(TLayerConvert::ConfigFileName("/maps/Paddocks"), "/maps/Paddocks.ttkstyle");
    EXPECT_EQ(TLayerConvert::LegacyConfigFileName("/maps/Paddocks.shp"), "/maps/Paddocks.shp.ini");

    struct TCase
    {
        // DeleteIfBoth matters when both files exist: the legacy file is then deleted and the
        // answer is false. A legacy file on its own is kept even with deleting asked for, since it
        // is the sole copy of the settings.
        const char* Name;
        bool Legacy;
        bool Style;
        bool DeleteIfBoth;
        bool Result;
        bool LegacyLeft;
    };
    const TCase cases[] = {
        {"both, deleting", true, true, true, false, false},
        {"both, keeping", true, true, false, true, true},
        {"legacy only", true, false, true, true, true},
        {"style only", false, true, true, false, false},
        {"neither", false, false, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case's name is part of the path, so files from one case can't be found by the next.
        const QString layer = QvTest::TempPath(QString::fromLatin1(c.Name) + "/Paddocks.shp");
        if (c.Legacy)
            QvTest::WriteFile(TLayerConvert::LegacyConfigFileName(layer), "[TatukGIS Layer]\r\n");
        if (c.Style)
            QvTest::WriteFile(TLayerConvert::ConfigFileName(layer), "[TatukGIS Layer]\r\n");
        EXPECT_EQ(TLayerConvert::ShapefileHasLegacyConfig(layer, c.DeleteIfBoth), c.Result);
        // The files are looked at after the call, because the question itself may delete the
        // legacy one.
        EXPECT_EQ(QFile::exists(TLayerConvert::LegacyConfigFileName(layer)), c.LegacyLeft);
        // The style file must be there afterwards exactly when it was there before. The check
        // neither creates nor deletes it.
        EXPECT_EQ(QFile::exists(TLayerConvert::ConfigFileName(layer)), c.Style);
    }
}

} // namespace
