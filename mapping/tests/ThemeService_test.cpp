/*
 * Tests the theme service against real shapefiles and a dataset, once for each database engine.
 * Layers either come from a shapefile written to a temporary folder or are built in memory with a
 * chosen theme id and version. The tests then apply, update or name themes through the service and
 * look at the layer's parameters, its QVTHEME field and its custom data. Where a result must
 * outlast the layer object, it is saved and opened again, since a check in memory would not show
 * what the file keeps.
 */
#include "ThemeSupport.h"

#include "core/signals/mvSignalClient.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/styles/Map.Style.ThemeInfo.h"
#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Map.Theme.TatukMapper.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QCoreApplication>

#include <thread>

namespace {

using ThemeServiceTest = ThemeDatasetTest;

IThemeServicePtr Service()
{
    return GlobalContainer().Resolve<IThemeService>();
}

// A paddock shapefile of squares with the given QVTHEME width and values, opened.
std::unique_ptr<TGIS_LayerSHP> Paddocks(const QString& aName, int aThemeWidth,
                                        const QStringList& aThemes = {"A", "B", ""})
{
    // The name picks a folder of its own, so the files of different tests do not meet.
    const QString path = QvTest::TempPath(aName + "/paddocks.shp");
    QList<QvMaps::TFixtureShape> shapes;
    // One square per theme value, side by side: the second starts at 100 and is called North 1.
    for (int i = 0; i < aThemes.size(); ++i)
        shapes << QvMaps::Square(i * 100, 0, 100, {QStringLiteral("North %1").arg(i), aThemes[i]});
    QvMaps::WriteShapefile(path, QvMaps::TFixtureGeometry::Polygon,
                           {{"TEXT", QvMaps::TFixtureFieldType::String, 40, 0},
                            {"QVTHEME", QvMaps::TFixtureFieldType::String, aThemeWidth, 0}},
                           shapes, 28355);
    auto layer = std::make_unique<TGIS_LayerSHP>();
    layer->SetName("paddocks");
    layer->SetCaption("Paddocks");
    layer->SetPath(path);
    // Opened from the file just written, so the field width is the one the file really has.
    layer->Open();
    return layer;
}

QStringList ThemeValues(const TGIS_LayerVector& aLayer)
{
    QStringList values;
    for (TGIS_Shape* shape : aLayer.Shapes())
        values << shape->GetField("QVTHEME").toString();
    return values;
}

const TGIS_FieldInfo& ThemeFieldOf(const TGIS_LayerVector& aLayer)
{
    // The layer must already have the field, as its index is used without a check.
    return aLayer.Fields().at(aLayer.FindField("QVTHEME"));
}

QString Number(double aValue)
{
    // A fixed six decimals keep tiny differences, such as those from turning degrees into radians
    // and back, out of the comparison.
    return QString::number(aValue, 'f', 6);
}

QString Outline(const IOutlineStylePtr& aOutline)
{
    return QStringLiteral("outline %1 %2 %3 %4 %5")
        .arg(aOutline->GetColour())
        .arg(aOutline->GetPenStyle())
        .arg(Number(aOutline->GetWidth()))
        .arg(aOutline->GetWidthUnits())
        .arg(aOutline->GetPattern());
}

// What a layer keeps of a polygon theme's sections; the rule's caption is not kept.
QStringList Describe(const ITheme& aTheme)
{
    QStringList lines;
    for (int i = 0; i < aTheme.GetStyleSectionCount(); ++i) {
        const IStyleSectionPtr s = aTheme.GetStyleSection(i);
        // Gives null for any other kind of style, so only polygon themes may be described here.
        const auto style = std::dynamic_pointer_cast<IPolygonStyle>(s->GetStyle());
        const ILabelStylePtr label = s->GetLabelStyle();
        QStringList fields;
        label->GetLabelFields(fields);
        // Five lines for each section, so a failed comparison shows which part of which section
        // differs.
        lines << QStringLiteral("%1 '%2' [%3] %4")
                     .arg(s->GetName(), s->GetCaption(), s->GetRule()->GetExpression())
                     .arg(s->GetActive())
              << QStringLiteral("area %1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(style->GetColour())
                     .arg(style->GetPattern())
                     .arg(style->GetSymbol()->GetName(), Number(style->GetSymbolSize()))
                     .arg(style->GetSymbolSizeUnits())
                     .arg(Number(style->GetSymbolGap()), Number(style->GetSymbolRotation()))
                     .arg(style->GetShowInLegend())
              << Outline(style->GetOutline())
              << QStringLiteral("label %1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(fields.join(u','), label->GetFontName(), Number(label->GetFontSize()))
                     .arg(label->GetSizeUnits())
                     .arg(label->GetFontColour())
                     .arg(label->GetFontStyles())
                     .arg(label->GetColour())
                     .arg(label->GetPattern())
                     .arg(Number(label->GetWidth()))
              << QStringLiteral("label %1 %2 %3 %4 %5 %6")
                     .arg(Number(label->GetHeight()))
                     .arg(label->GetLabelsVisible())
                     .arg(label->GetAvoidOverlap())
                     .arg(label->GetHideDuplicates())
                     .arg(label->GetShowInLegend())
                     .arg(Outline(label->GetOutline()));
    }
    return lines;
}

TEST_P(ThemeServiceTest, AThemeWrittenIntoALayerReadsBackEqualWithRulesOverItsField)
{
    const IThemePtr theme = NewTheme("Paddocks", stPolygon, 3);
    // The quote shows where it must be doubled: in the condition, but not in the rule's caption.
    theme->GetStyleSection(2)->SetName("O'Hara");
    theme->GetStyleSection(2)->SetActive(false);
    const auto grass =
        std::dynamic_pointer_cast<IPolygonStyle>(theme->GetStyleSection(1)->GetStyle());
    // The values set on the middle section are meant to differ from the defaults, so one that is
    // lost on the way shows up in the final comparison.
    grass->SetColour(0x336699);
    grass->GetSymbol()->Load("LIBSVG:std:Circle01");
    grass->SetSymbolSize(6.5);
    grass->SetSymbolGap(1.5);
    grass->SetSymbolRotation(30);
    grass->GetOutline()->SetPenStyle(psDash);
    const ILabelStylePtr label = theme->GetStyleSection(1)->GetLabelStyle();
    label->SetFontStyles(0b0101);
    label->SetAvoidOverlap(true);
    label->SetFontColour(0x102030);
    const auto layer = Paddocks("Written", 254);

    // The last argument asks for the inactive sections too; without it the third one, switched off
    // above, would be missing from the layer.
    Service()->ApplyThemeToLayer(*theme, *layer, true);
    // Applying also sets the rules on the theme itself. The first section gets an empty condition
    // and so takes whatever the others leave.
    EXPECT_EQ(theme->GetStyleSection(0)->GetRule()->GetExpression(), "");
    EXPECT_EQ(theme->GetStyleSection(1)->GetRule()->GetExpression(), "QVTHEME='B'");
    EXPECT_EQ(theme->GetStyleSection(1)->GetRule()->GetCaption(), "B");
    EXPECT_EQ(theme->GetStyleSection(2)->GetRule()->GetExpression(), "QVTHEME='O''Hara'");
    EXPECT_EQ(theme->GetStyleSection(2)->GetRule()->GetCaption(), "O'Hara");
    ASSERT_EQ(layer->ParamsList().Count(), 3) << "inactive sections are written too";
    EXPECT_EQ(TStyleViewUtils::GetParams(*layer, "B"), &layer->ParamsList().Items(1));

    // Through the layer's own configuration file, as the kit keeps it.
    layer->SetConfigName(QvTest::TempPath("Written/paddocks.ttkstyle"));
    layer->SaveConfig();
    const auto reopened = Paddocks("Reopened", 254);
    // The second layer has its own new shapefile but reads the configuration of the first, so
    // everything found in it must have come through that file. The name has to be set before
    // LoadConfig.
    reopened->SetConfigName(layer->ConfigName());
    reopened->LoadConfig();
    const IThemeInfoPtr info = ReadThemeInfo(*reopened);
    EXPECT_EQ(info->GetName(), "Paddocks");
    EXPECT_EQ(info->GetStyleType(), stPolygon);
    const IThemePtr back = TStyleCreator::CreateTheme(info->GetName(), info->GetThemeType());
    // The info is passed along because it carries the section names, which are kept in the custom
    // data.
    TThemeTatukMapper::MapThemeFrom(*back, *reopened, info.get());
    EXPECT_EQ(Describe(*back), Describe(*theme));
}

TEST_P(ThemeServiceTest, ANarrowThemeFieldIsWidenedWithItsValues)
{
    const auto layer = Paddocks("Narrow", 100);
    ASSERT_EQ(ThemeFieldOf(*layer).Width, 100);
    Service()->EnsureThemeFieldExists(*layer);
    EXPECT_EQ(ThemeFieldOf(*layer).Width, 254);
    // The field changes its width without losing a value, and the empty one stays empty.
    EXPECT_EQ(ThemeValues(*layer), (QStringList{"A", "B", ""}));
    // The change is in memory until it is saved; a second layer on the same path then shows that
    // the file has the new width as well.
    layer->SaveData();
    TGIS_LayerSHP reopened;
    reopened.SetPath(layer->Path());
    reopened.Open();
    EXPECT_EQ(ThemeFieldOf(reopened).Width, 254);
    EXPECT_EQ(ThemeValues(reopened), (QStringList{"A", "B", ""}));

    // A layer without the field gets one of the full width straight away.
    TGIS_LayerVector bare;
    bare.SetDefaultShapeType(TGIS_ShapeType::Polygon);
    Service()->EnsureThemeFieldExists(bare);
    ASSERT_GE(bare.FindField("QVTHEME"), 0);
    EXPECT_EQ(ThemeFieldOf(bare).Width, 254);
    EXPECT_EQ(ThemeFieldOf(bare).FieldType, TGIS_FieldType::String);
}

TEST_P(ThemeServiceTest, ANumberThemeFieldBecomesTextKeepingItsValues)
{
    const QString path = QvTest::TempPath("Numeric/paddocks.shp");
    QvMaps::WriteShapefile(path, QvMaps::TFixtureGeometry::Polygon,
                           {{"QVTHEME", QvMaps::TFixtureFieldType::Integer, 5, 0}},
                           {QvMaps::Square(0, 0, 100, {1}), QvMaps::Square(100, 0, 100, {2})},
                           28355);
    TGIS_LayerSHP layer;
    layer.SetPath(path);
    layer.Open();
    Service()->EnsureThemeFieldExists(layer);
    EXPECT_EQ(ThemeFieldOf(layer).FieldType, TGIS_FieldType::String);
    // A word can only be stored if the field has really become text. Shape numbers start at 1, so
    // this is the second square and the first keeps its old value as the text 1.
    TQvLayerFields::SetShapeFieldValue(*layer.GetShape(2), "QVTHEME", "Wheat");
    layer.SaveData();
    // Read with GDAL and not with the layer class, so an error shared by its reading and writing
    // cannot hide.
    const QvMaps::TGdalLayer read = QvMaps::GdalReadShapefile(path);
    EXPECT_TRUE(read.Fields.contains("QVTHEME: String (254.0)"))
        << read.Fields.join(' ').toStdString();
    EXPECT_EQ(read.Column("QVTHEME"), (QStringList{"1", "Wheat"}));
}

TEST_P(ThemeServiceTest, AShapeWithoutItsSectionTakesTheDefaultOne)
{
    const auto layer = Paddocks("Unset", 254);
    // Only the names matter here: the first style added is the default for shapes whose value is
    // empty.
    TThemeInfo info;
    info.SetName("Paddocks");
    info.AddStyle("A", "Wheat");
    info.AddStyle("B", "Barley");
    WriteThemeInfo(*layer, info);
    for (TGIS_Shape* shape : layer->Shapes())
        Service()->EnsureStyleIsSet(*shape);
    // The two shapes with a value keep it, and the third goes from empty to A.
    EXPECT_EQ(ThemeValues(*layer), (QStringList{"A", "B", "A"}));
}

TEST_P(ThemeServiceTest, ThemeNamesAreMadeUniqueOverTheProjectAndTheDataset)
{
    TGIS_Viewer viewer;
    for (const char* name : {"Paddocks", "Paddocks_2", "Soils"}) {
        auto layer = std::make_unique<TGIS_LayerVector>();
        // The layer's name is the lower-case form and the theme's name is not, so a lookup by
        // layer name cannot be mistaken for one by theme name.
        layer->SetName(QString(name).toLower());
        TThemeInfo info;
        info.SetName(name);
        WriteThemeInfo(*layer, info);
        viewer.Add(std::move(layer));
    }
    // The viewer owns the layer; this pointer only marks the one to leave out of the search.
    const TGIS_Layer* soils = viewer.Get("soils");
    ASSERT_TRUE(soils);
    // Paddocks and Paddocks_2 are both taken in the project, so the number goes on to 3.
    EXPECT_EQ(Service()->GetUniqueThemeName(viewer, "Paddocks", nullptr), "Paddocks_3");
    EXPECT_EQ(Service()->GetUniqueThemeName(viewer, "Crops", nullptr), "Crops");
    EXPECT_TRUE(Service()->ThemeNameExists(viewer, "SOILS", nullptr));
    // A layer's own theme name is no clash for that layer, so leaving it out makes the name free.
    EXPECT_FALSE(Service()->ThemeNameExists(viewer, "Soils", soils));
    // The same question now gets the other answer, because leaving out a layer does not leave out
    // the themes stored in the dataset.
    Source("Polygon")->SaveTheme(*NewTheme("Soils", stPolygon, 1), false);
    EXPECT_TRUE(Service()->ThemeNameExists(viewer, "Soils", soils)) << "stored in the dataset";
    QStringList names{"old"};
    // The list is cleared first, and the theme of the layer left out is not in it.
    Service()->GetProjectThemeNames(viewer, names, soils);
    EXPECT_EQ(names, (QStringList{"Paddocks", "Paddocks_2"}));
}

// A layer drawn with a theme at a version, its default section marked.
std::unique_ptr<TGIS_LayerVector> Themed(const QString& aName, TGIS_ShapeType aType, int32_t aId,
                                         int32_t aVersion)
{
    auto layer = std::make_unique<TGIS_LayerVector>();
    layer->SetName(aName);
    layer->SetDefaultShapeType(aType);
    // A mark that applying a theme overwrites, so finding it later proves that the layer was left
    // alone.
    layer->Params().SetAsText("Legend", "as drawn");
    TThemeInfo info;
    info.SetName("old");
    info.SetId(aId);
    info.SetVersion(aVersion);
    WriteThemeInfo(*layer, info);
    return layer;
}

TEST_P(ThemeServiceTest, TheUpdaterAppliesTheNewestVersionToOlderLayersOnly)
{
    const auto updater = GlobalContainer().Resolve<ILayerThemeUpdater>();
    TGIS_Viewer viewer;
    // With nothing stored there is nothing to apply, and the return value reports that no layer
    // changed.
    EXPECT_FALSE(updater->UpdateThemes(viewer)) << "no stored theme";

    const IThemePtr crops = NewTheme("Crops", stPolygon, 2);
    const IThemePtr tracks = NewTheme("Tracks", stLine, 1);
    // Each save with this flag raises the version, so crops stands at 2 and tracks at 1 after the
    // three calls.
    Source("Polygon")->SaveTheme(*crops, true);
    Source("Polygon")->SaveTheme(*crops, true);
    Source("Line")->SaveTheme(*tracks, true);
    ASSERT_EQ(crops->GetVersion(), 2);
    // One layer for each reason to update or to skip: version 1 is behind the stored 2, versions 2
    // and 3 are not, id 0 means no theme and 999 is not stored. The layer older_qvlabels differs
    // from older only in its name, and that alone keeps it out.
    viewer.Add(Themed("older", TGIS_ShapeType::Polygon, crops->GetId(), 1));
    viewer.Add(Themed("current", TGIS_ShapeType::Polygon, crops->GetId(), 2));
    viewer.Add(Themed("newer", TGIS_ShapeType::Polygon, crops->GetId(), 3));
    viewer.Add(Themed("none", TGIS_ShapeType::Polygon, 0, 0));
    viewer.Add(Themed("older_qvlabels", TGIS_ShapeType::Polygon, crops->GetId(), 1));
    viewer.Add(Themed("track", TGIS_ShapeType::Arc, tracks->GetId(), 0));
    viewer.Add(Themed("unknown", TGIS_ShapeType::Polygon, 999, 0));

    EXPECT_TRUE(updater->UpdateThemes(viewer));
    // Looks the layer up in the viewer each time; the name must exist there, as the result is used
    // without a check.
    auto layer = [&viewer](const char* aName) {
        return dynamic_cast<TGIS_LayerVector*>(viewer.Get(aName));
    };
    for (const char* name : {"older", "track"}) {
        EXPECT_NE(ReadThemeInfo(*layer(name))->GetName(), "old") << name;
        EXPECT_NE(layer(name)->Params().Legend(), "as drawn") << name;
    }
    EXPECT_EQ(ReadThemeInfo(*layer("older"))->GetVersion(), 2);
    // The layer had no sections in its info before, so the two come from the stored theme, as does
    // the condition on the second one below.
    EXPECT_EQ(ReadThemeInfo(*layer("older"))->GetStyleCount(), 2);
    ASSERT_EQ(layer("older")->ParamsList().Count(), 2);
    EXPECT_EQ(layer("older")->ParamsList().Items(1).Query(), "QVTHEME='B'");
    for (const char* name : {"current", "newer", "none", "older_qvlabels", "unknown"})
        EXPECT_EQ(layer(name)->Params().Legend(), "as drawn") << name;
    // The updated layers now carry the stored version, so a second run finds nothing older.
    EXPECT_FALSE(updater->UpdateThemes(viewer)) << "every layer is current now";
}

TEST_P(ThemeServiceTest, AppliedThemesAreAnnouncedFromEveryThread)
{
    // Declared before the client, so it outlives the callback that writes to it.
    QStringList heard;
    TNewSignalClient client;
    client.RegisterKey("qvMLTA");
    client.SetOnSignalChange([&heard](TNewSignalClient*, const QString&, const QString& aLayer,
                                      int32_t, const TObjectPtr&) { heard << aLayer; });
    const IThemePtr theme = NewTheme("Paddocks", stPolygon, 1);
    const auto layer = Paddocks("Announced", 254);
    // On the main thread the callback runs within the call, so the name is there at once.
    Service()->ApplyThemeToLayer(*theme, *layer, false);
    EXPECT_EQ(heard, QStringList{"paddocks"});

    // A new name tells the second announcement from the first.
    layer->SetName("upgraded");
    // Resolved here so that the thread uses the service without going to the container.
    const IThemeServicePtr service = Service();
    std::thread upgrade([&] { service->ApplyThemeToLayer(*theme, *layer, false); });
    // Joining first makes sure the announcement has been sent; the list still has one entry
    // because the callback waits for the main thread's event loop, which the next step runs.
    upgrade.join();
    EXPECT_EQ(heard.size(), 1) << "queued to the main thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QStringList{"paddocks", "upgraded"}));
}

TEST_P(ThemeServiceTest, OnlyOlderLayersOfTheThemeAndUnthemedLayersTakeATheme)
{
    const IThemePtr theme = NewTheme("Crops", stPolygon, 1);
    Source("Polygon")->SaveTheme(*theme, true);
    TGIS_Viewer viewer;
    // The layer already has the stored version 1, so the project call has nothing to do and
    // returns false.
    viewer.Add(Themed("same", TGIS_ShapeType::Polygon, theme->GetId(), 1));
    EXPECT_FALSE(Service()->ApplyThemeToProject(*theme, viewer, true));
    viewer.Add(Themed("older", TGIS_ShapeType::Polygon, theme->GetId(), 0));
    // One older layer is enough for true, and the layer that is current keeps its mark all the
    // same.
    EXPECT_TRUE(Service()->ApplyThemeToProject(*theme, viewer, true));
    EXPECT_EQ(dynamic_cast<TGIS_LayerVector*>(viewer.Get("same"))->Params().Legend(), "as drawn");

    // A theme name counts as having a theme even with id 0. The call then returns null, and
    // comparing all the settings lines shows that nothing was touched.
    const auto named = Themed("named", TGIS_ShapeType::Polygon, 0, 0);
    const QStringList before = named->SettingsLines();
    EXPECT_FALSE(Service()->CreateAndApplyTheme(*named));
    EXPECT_EQ(named->SettingsLines(), before);
    const auto fresh = Paddocks("Fresh", 254);
    // This layer has no theme, so one is made, named after its caption Paddocks and not its name
    // paddocks. It is at version 1, has a single section and therefore stays out of the legend.
    const IThemePtr created = Service()->CreateAndApplyTheme(*fresh);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetName(), "Paddocks");
    EXPECT_EQ(created->GetVersion(), 1);
    EXPECT_EQ(ReadThemeInfo(*fresh)->GetName(), "Paddocks");
    EXPECT_FALSE(TStyleUtils::GetShowInLegend(created->GetStyleSection(0)->GetStyle()));
}

TEST_P(ThemeServiceTest, OnlyShapeStyleTypesHaveStorage)
{
    EXPECT_TRUE(Service()->GetDataSource(stPoint));
    // A valid type must not log anything; otherwise the single line expected below would not be
    // the only one.
    EXPECT_TRUE(fLog->Lines.isEmpty());
    // A label is no shape style, so the request is both logged and thrown.
    EXPECT_ANY_THROW(Service()->GetDataSource(stLabel));
    EXPECT_EQ(fLog->Lines,
              QStringList{"TThemeService.GetDataSource: TStyleType(4) is not a shape-style type"});
    TGIS_LayerVector layer;
    EXPECT_FALSE(Service()->LayerHasLegacySections(layer));
    // A condition on QVSYMBOL in any section marks the layer as having legacy sections; a new
    // layer has none.
    layer.ParamsList().Add().SetQuery("QVSYMBOL='01/02/2015 10:11:12:123 AM'");
    EXPECT_TRUE(Service()->LayerHasLegacySections(layer));
}

// Tests written with TEST_P run only once they are given parameters, so without this line none of
// the above would run.
QV_ON_EACH_ENGINE(ThemeServiceTest);

} // namespace
