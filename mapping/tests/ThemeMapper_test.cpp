/*
 * Checks the translation between style objects and the parameter sections of a layer, in both
 * directions and for each kind of style. The single mappers work on one group of parameters, such
 * as Area or Marker, while the theme functions walk over whole sections. Reading starts from a
 * style made with spNone, so the values found there afterwards come from the parameters. The last
 * test covers the legend rules that apply when a theme gains its first and second section.
 */
#include "StyleSupport.h"

#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Style.ThemeInfo.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "mapping/themes/Map.Theme.TatukMapper.h"
#include "platform/gis/GisLayer.h"

#include <numbers>

namespace {

using ThemeMapper = StyleTest;

IThemePtr NewTheme(TStyleType aType, int aSections)
{
    TThemeBuilder builder;
    IThemePtr theme = builder.NewTheme(aType, true, "Crops");
    // The builder stays bound to the theme it has just made, so every new section lands in that
    // theme until the count is reached.
    while (theme->GetStyleSectionCount() < aSections)
        builder.NewStyleSection();
    return theme;
}

std::unique_ptr<TGIS_LayerVector> Layer(TGIS_ShapeType aShapeType)
{
    auto layer = std::make_unique<TGIS_LayerVector>();
    layer->SetDefaultShapeType(aShapeType);
    return layer;
}

TEST_F(ThemeMapper, ASymbolFillGoesToTheAreaParametersInSizeTextsAndRadians)
{
    const auto style = TStyleCreator::CreatePolygonStyle(spGeneral);
    style->GetSymbol()->Load("GRASS");
    style->SetSymbolSize(4.0);
    style->SetSymbolSizeUnits(unPt);
    style->SetSymbolGap(2.0);
    style->SetSymbolRotation(90);
    const auto layer = Layer(TGIS_ShapeType::Polygon);
    // The object reads and writes the layer's own parameters under the given group name, so what
    // the mapper stores here can be inspected or altered before it is read back.
    TFeatureParams area(layer->Params(), "Area");
    TThemeTatukMapper::GetMapperForStyletype(stPolygon)->MapStyleTo(style, area, *layer);
    EXPECT_EQ(area.AsText("Pattern"), "SYMBOL:GRASS");
    EXPECT_EQ(area.Text("SymbolSize"), "SIZE:4.0 pt");
    EXPECT_EQ(area.Text("SymbolGap"), "SIZE:2.0 pt");
    // Styles hold degrees and the layer radians, so 90 is stored as half of pi.
    EXPECT_NEAR(area.Float("SymbolRotate"), std::numbers::pi / 2, 1e-12);

    // The style has one unit for both size and gap. A gap in metres beside a size in points cannot
    // be kept, so it falls back to 4.0 / 10 = 0.4.
    area.SetText("SymbolGap", "SIZE:3.0 m");
    const auto back = TStyleCreator::CreatePolygonStyle(spNone);
    TThemeTatukMapper::GetMapperForStyletype(stPolygon)->MapStyleFrom(back, area, *layer);
    EXPECT_EQ(back->GetSymbol()->GetName(), "GRASS");
    EXPECT_EQ(back->GetSymbolSize(), 4.0);
    EXPECT_DOUBLE_EQ(back->GetSymbolGap(), 0.4) << "a gap in other units: a tenth of the size";
    EXPECT_DOUBLE_EQ(back->GetSymbolRotation(), 90);
}

TEST_F(ThemeMapper, StylesOfAnotherKindGiveOnlyColourPatternAndOutline)
{
    const auto line = TStyleCreator::CreateLineStyle(spGeneral);
    line->SetColour(0x0000FF);
    line->GetSymbol()->Load("ARROW");
    const auto layer = Layer(TGIS_ShapeType::Polygon);
    TFeatureParams area(layer->Params(), "Area");
    // A line style handed to the polygon mapper is no error: what the two kinds share is written,
    // and the line's symbol and legend flag are left out.
    TThemeTatukMapper::GetMapperForStyletype(stPolygon)->MapStyleTo(line, area, *layer);
    EXPECT_EQ(layer->Params().AreaColor(), QColor(Qt::red));
    EXPECT_TRUE(area.Symbol().isEmpty());
    EXPECT_FALSE(area.Has("ShowLegend"));
    EXPECT_TRUE(area.Has("OutlineWidth"));
    // There is no mapper for these kinds, so a caller must be ready for null.
    EXPECT_EQ(TThemeTatukMapper::GetMapperForStyletype(stOutline), nullptr);
    EXPECT_EQ(TThemeTatukMapper::GetMapperForStyletype(stUnknown), nullptr);
}

TEST_F(ThemeMapper, ASymbolPointWithoutItsSymbolIsWrittenAsABox)
{
    const auto point = TStyleCreator::CreatePointStyle(spGeneral);
    point->SetPointType(ptSymbol);
    const auto layer = Layer(TGIS_ShapeType::Point);
    TFeatureParams marker(layer->Params(), "Marker");
    // An old symbol is left in the parameters to show that writing the box replaces it.
    marker.SetAsText("Style", "SYMBOL:OLD");
    TThemeTatukMapper::GetMapperForStyletype(stPoint)->MapStyleTo(point, marker, *layer);
    // The mapper corrects the style it was given and not only the output, so the caller's point
    // type has changed after the call.
    EXPECT_EQ(point->GetPointType(), ptSquare);
    EXPECT_EQ(marker.AsText("Style"), "0");
    EXPECT_EQ(marker.Text("SymbolRotate"), "FIELD:SYMBOL_ROT:1 deg");

    point->SetPointType(ptDown);
    TThemeTatukMapper::GetMapperForStyletype(stPoint)->MapStyleTo(point, marker, *layer);
    EXPECT_EQ(marker.Integer("Style"), 5) << "TriangleDown";
    const auto back = TStyleCreator::CreatePointStyle(spNone);
    TThemeTatukMapper::GetMapperForStyletype(stPoint)->MapStyleFrom(back, marker, *layer);
    EXPECT_EQ(back->GetPointType(), ptDown);
    // A text starting with SYMBOL: switches the point type to ptSymbol and loads the symbol,
    // whereas a number selects one of the stock shapes, as 5 did above.
    marker.SetAsText("Style", "SYMBOL:Trough");
    TThemeTatukMapper::GetMapperForStyletype(stPoint)->MapStyleFrom(back, marker, *layer);
    EXPECT_EQ(back->GetPointType(), ptSymbol);
    EXPECT_EQ(back->GetSymbol()->GetName(), "Trough");
}

TEST_F(ThemeMapper, LabelParameters)
{
    const auto label = TStyleCreator::CreateLabelStyle(spGeneral);
    label->SetHideDuplicates(true);
    // With size 0 the mapper leaves FontSize alone, so the 9.0 pt set below must survive the call.
    label->SetFontSize(0);
    label->AddLabelField("BREED");
    const auto layer = Layer(TGIS_ShapeType::Polygon);
    layer->AddField("TEXT", TGIS_FieldType::String, 20, 0);
    TFeatureParams params(layer->Params(), "Label");
    params.SetText("FontSize", "SIZE:9.0 pt");
    TThemeTatukMapper::GetMapperForStyletype(stLabel)->MapStyleTo(label, params, *layer);
    // The parameter says the opposite of the style's flag: hiding duplicates is stored as
    // Duplicates being false. The default of true proves that a value was really written.
    EXPECT_FALSE(params.Boolean("Duplicates", true));
    EXPECT_EQ(params.Text("FontSize"), "SIZE:9.0 pt") << "a font size of 0 is not written";
    // TEXT stands first although only BREED was added here, so the new style brings it along.
    EXPECT_EQ(params.Text("Value"), "{TEXT}<BR>{BREED}");
    EXPECT_EQ(params.Text("Rotate"), "FIELD:LABEL_ROT:1 deg");

    const auto back = TStyleCreator::CreateLabelStyle(spNone);
    TThemeTatukMapper::GetMapperForStyletype(stLabel)->MapStyleFrom(back, params, *layer);
    QStringList fields;
    back->GetLabelFields(fields);
    // Writing did not check the fields, but reading does: BREED is in the value yet not in the
    // layer.
    EXPECT_EQ(fields, QStringList{"TEXT"}) << "only the fields the layer has";
    EXPECT_TRUE(back->GetHideDuplicates());
    EXPECT_EQ(back->GetFontSize(), 9.0);
    EXPECT_EQ(back->GetSizeUnits(), unPt);
    EXPECT_EQ(back->GetWidth(), 4000);
}

TEST_F(ThemeMapper, InactiveSectionsAreWrittenOnlyWhenAsked)
{
    const IThemePtr theme = NewTheme(stPolygon, 3);
    theme->GetStyleSection(0)->SetActive(false);
    theme->GetStyleSection(1)->SetActive(false);
    const auto layer = Layer(TGIS_ShapeType::Polygon);
    // More sections than the theme needs, so the call must also remove the surplus.
    layer->ParamsList().Add();
    layer->ParamsList().Add();
    layer->ParamsList().Add();
    TThemeTatukMapper::MapThemeTo(*theme, *layer, false);
    // Sections 1 is skipped and 0 is not, which leaves sections 0 and 2; the latter moves up to
    // index 1 but keeps its caption.
    ASSERT_EQ(layer->ParamsList().Count(), 2);
    EXPECT_FALSE(layer->ParamsList().Items(0).Visible()) << "section 0 is always written";
    EXPECT_EQ(layer->ParamsList().Items(1).Legend(), "Section 2");
    TThemeTatukMapper::MapThemeTo(*theme, *layer, true);
    EXPECT_EQ(layer->ParamsList().Count(), 3);
    // Writes a single section over the one at the given index and leaves the count alone.
    TThemeTatukMapper::MapStyleSectionTo(*theme->GetStyleSection(0), *layer, 2);
    EXPECT_EQ(layer->ParamsList().Items(2).Legend(), "Section 0");
    EXPECT_FALSE(layer->ParamsList().Items(2).Visible());
    // A layer cannot be left with no parameter section, so an empty theme leaves the first one,
    // emptied.
    TThemeTatukMapper::MapThemeTo(*TStyleCreator::CreateTheme("Empty", ttUserTheme), *layer, true);
    EXPECT_EQ(layer->ParamsList().Count(), 1);
    EXPECT_TRUE(layer->Params().Lines().Lines.isEmpty());
}

TEST_F(ThemeMapper, ALayerWithoutLegendsReadsAsNumberedSections)
{
    const auto layer = Layer(TGIS_ShapeType::Arc);
    layer->ParamsList().Add().SetQuery("QVTHEME='B'");
    // The three sections present before are replaced by the two found in the layer, not added to.
    const IThemePtr theme = NewTheme(stLine, 3);
    TThemeInfo info;
    // The info covers the first section only and has no caption for it, so both captions fall back
    // to the numbered form.
    info.AddStyle("Track", "");
    TThemeTatukMapper::MapThemeFrom(*theme, *layer, &info);
    ASSERT_EQ(theme->GetStyleSectionCount(), 2);
    EXPECT_EQ(theme->GetStyleSection(0)->GetName(), "Track");
    EXPECT_EQ(theme->GetStyleSection(0)->GetCaption(), "Section 0");
    EXPECT_EQ(theme->GetStyleSection(1)->GetCaption(), "Section 1");
    EXPECT_EQ(theme->GetStyleSection(1)->GetRule()->GetExpression(), "QVTHEME='B'");
    EXPECT_EQ(theme->GetStyleSection(1)->GetStyle()->GetStyleType(), stLine);

    // Without a known shape type no style can be chosen, so the theme ends up with no sections.
    TThemeTatukMapper::MapThemeFrom(*theme, *Layer(TGIS_ShapeType::Unknown), nullptr);
    EXPECT_EQ(theme->GetStyleSectionCount(), 0);
}

TEST_F(ThemeMapper, AOneSectionThemeStaysOutOfTheLegendUntilItHasTwo)
{
    const IThemePtr theme = NewTheme(stPolygon, 1);
    // Held across the calls below, which change this very style object and do not replace it.
    const IShapeStylePtr first = theme->GetStyleSection(0)->GetStyle();
    TThemeInfo newer;
    newer.SetVersion(2);
    // An info of version 2 leaves the flag alone, while none at all switches it off, because a
    // single section tells the reader of a legend nothing.
    TThemeRules::NewThemeCreated(*theme, &newer);
    EXPECT_TRUE(TStyleUtils::GetShowInLegend(first)) << "a theme of version 2 keeps its legend";
    TThemeRules::NewThemeCreated(*theme, nullptr);
    EXPECT_FALSE(TStyleUtils::GetShowInLegend(first));
    TThemeBuilder builder;
    builder.SetTheme(theme);
    const IStyleSectionPtr second = builder.NewStyleSection();
    // The second section switches the legend flag of the first back on.
    TThemeRules::NewStyleSectionCreated(*theme, *second);
    EXPECT_TRUE(TStyleUtils::GetShowInLegend(first));
}

} // namespace
