/*
 * Exercises the helpers that the style model and the map kit share: colour conversion, symbol
 * comparison, type names, section captions, label values, parameter lookup and colour lists.
 * Styles come from the global container, which the fixture fills before each test, while layers
 * and themes are built by hand in memory. Label values are tested in both directions, first as
 * plain strings and then through a layer that filters out the fields it lacks.
 */
#include "StyleSupport.h"

#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/projects/Map.QvSymbol.h"
#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "mapping/styles/Map.Styles.h"
#include "mapping/styles/Map.Themes.h"

#include <cmath>

namespace {

using StyleUtils = StyleTest;

// Works only inside a test body, since the container is built in SetUp and reset again in
// TearDown.
template <class T> std::shared_ptr<T> Resolve()
{
    return GlobalContainer().Resolve<T>();
}

std::unique_ptr<TGIS_LayerVector> PaddockLayer()
{
    auto layer = std::make_unique<TGIS_LayerVector>();
    layer->SetName(QStringLiteral("paddocks"));
    layer->SetDefaultShapeType(TGIS_ShapeType::Polygon);
    // Adds the standard fields, such as TEXT and ENT_TYPE, which the tests look up without adding
    // them themselves; BREED and BRAND stand for fields of the user's own.
    TQvLayerFields::CreateQuorvelLayerFields(*layer);
    layer->AddField(QStringLiteral("BREED"), TGIS_FieldType::String, 20, 0);
    layer->AddField(QStringLiteral("BRAND"), TGIS_FieldType::String, 20, 0);
    return layer;
}

IQvSymbolPtr Symbol(const char* aName)
{
    auto symbol = std::make_shared<TQvSymbolSVG_Tatuk>();
    symbol->Load(QString::fromLatin1(aName));
    return symbol;
}

TEST_F(StyleUtils, ColoursBetweenTheStylesAndTheKit)
{
    // Style colours keep red in the lowest byte and QColor's rgba keeps it above green and blue,
    // so 0x563412 becomes red 0x12, green 0x34, blue 0x56 with full alpha. The way back drops the
    // alpha, here 0x80.
    EXPECT_EQ(TStyleViewUtils::TatukColorFromUIColor(0x0000FF).rgba(), 0xFFFF0000u);
    EXPECT_EQ(TStyleViewUtils::TatukColorFromUIColor(0x563412).rgba(), 0xFF123456u);
    EXPECT_EQ(TStyleViewUtils::UIColorFromTatukColor(QColor::fromRgba(0x80123456)), 0x563412u);
}

TEST_F(StyleUtils, Symbols)
{
    const auto empty = std::make_shared<TQvSymbolSVG_Tatuk>();
    struct TCase
    {
        IQvSymbolPtr A;
        IQvSymbolPtr B;
        bool Same;
    };
    // Two nulls are the same and so are two empty symbols, but a null and an empty symbol differ,
    // although neither counts as assigned further down. Loaded symbols compare by name without
    // regard to case.
    const TCase cases[] = {
        {nullptr, nullptr, true},
        {nullptr, empty, false},
        {empty, std::make_shared<TQvSymbolSVG_Tatuk>(), true},
        {empty, Symbol("ROAD"), false},
        {Symbol("ROAD"), Symbol("road"), true},
        {Symbol("ROAD"), Symbol("RAIL"), false},
    };
    // The cases have no text of their own, so the index tells which one failed.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TStyleUtils::IsSameSymbol(cases[i].A, cases[i].B), cases[i].Same) << i;
    EXPECT_FALSE(TStyleUtils::IsSymbolAssigned(nullptr));
    EXPECT_FALSE(TStyleUtils::IsSymbolAssigned(empty));
    EXPECT_TRUE(TStyleUtils::IsSymbolAssigned(Symbol("ROAD")));
    EXPECT_FALSE(TStyleUtils::IsStockSymbol(ptUnknown));
    EXPECT_TRUE(TStyleUtils::IsStockSymbol(ptSquare));
    EXPECT_TRUE(TStyleUtils::IsStockSymbol(ptRight));
    EXPECT_FALSE(TStyleUtils::IsStockSymbol(ptSymbol));
}

TEST_F(StyleUtils, OutlinesAndLegendFlagsOfEveryKind)
{
    // All four kinds carry an outline and a legend flag that starts off and can be switched on.
    const IStylePtr styles[] = {Resolve<IPointStyle>(), Resolve<ILineStyle>(),
                                Resolve<IPolygonStyle>(), Resolve<ILabelStyle>()};
    for (const IStylePtr& style : styles) {
        EXPECT_TRUE(TStyleUtils::GetOutlineStyle(style)) << style->GetStyleType();
        EXPECT_FALSE(TStyleUtils::GetShowInLegend(style));
        TStyleUtils::SetShowInLegend(style, true);
        EXPECT_TRUE(TStyleUtils::GetShowInLegend(style)) << style->GetStyleType();
    }
    // An outline style has neither an outline of its own nor a legend flag: setting the flag is
    // accepted but has no effect, so it still reads as false.
    const IStylePtr outline = Resolve<IOutlineStyle>();
    EXPECT_FALSE(TStyleUtils::GetOutlineStyle(outline));
    TStyleUtils::SetShowInLegend(outline, true);
    EXPECT_FALSE(TStyleUtils::GetShowInLegend(outline));
}

TEST_F(StyleUtils, NamesAndKinds)
{
    EXPECT_EQ(TStyleUtils::GetStyleTypeName(stPolygon), QStringLiteral("Polygon"));
    EXPECT_EQ(TStyleUtils::GetStyleTypeName(stOutline), QStringLiteral("Outline"));
    EXPECT_TRUE(TStyleUtils::IsShapeStyleType(stLine));
    EXPECT_FALSE(TStyleUtils::IsShapeStyleType(stLabel));
    // The codes do not form one clean range per type: 6 is unknown although 5 is a float and 7 a
    // date, and 22 is unknown although 21 is an integer.
    const std::pair<int, TShapeFieldType> varTypes[] = {
        {2, sftInteger},  {3, sftInteger},  {16, sftInteger}, {21, sftInteger}, {4, sftFloat},
        {5, sftFloat},    {6, sftUnknown},  {7, sftDate},     {8, sftString},   {256, sftString},
        {258, sftString}, {11, sftBoolean}, {0, sftUnknown},  {22, sftUnknown},
    };
    for (const auto& [code, type] : varTypes)
        EXPECT_EQ(TStyleUtils::GetShapeFieldType(code), type) << code;
    // Only for Number do the decimals decide the type: 2 decimals give a float and 0 an integer,
    // while a String with 3 stays a string.
    EXPECT_EQ(TStyleViewUtils::ShapeFieldType(TGIS_FieldType::Number, 2), sftFloat);
    EXPECT_EQ(TStyleViewUtils::ShapeFieldType(TGIS_FieldType::Number, 0), sftInteger);
    EXPECT_EQ(TStyleViewUtils::ShapeFieldType(TGIS_FieldType::String, 3), sftString);
    EXPECT_EQ(TStyleViewUtils::ShapeFieldType(TGIS_FieldType::Date, 0), sftDate);
    EXPECT_EQ(TStyleViewUtils::ShapeFieldType(TGIS_FieldType::Boolean, 0), sftBoolean);
    EXPECT_EQ(TStyleViewUtils::StyleTypeForShapeType(TGIS_ShapeType::MultiPoint), stPoint);
    EXPECT_EQ(TStyleViewUtils::StyleTypeForShapeType(TGIS_ShapeType::Arc), stLine);
    EXPECT_EQ(TStyleViewUtils::StyleTypeForShapeType(TGIS_ShapeType::Unknown), stUnknown);
    EXPECT_EQ(TStyleViewUtils::GetShapeTypeName(TGIS_ShapeType::Arc), QStringLiteral("Line"));
    EXPECT_EQ(TStyleViewUtils::GetFeatureParams(stPolygon), QStringLiteral("Area"));
    EXPECT_TRUE(TStyleViewUtils::GetFeatureParams(stOutline).isEmpty());
    // The value is what stands between the quotes, and the rest of the condition is ignored. A
    // bare date with a one-digit day and no time, as in the next check, is not taken and gives an
    // empty text.
    EXPECT_EQ(TStyleUtils::GetQvSymbolValue(
                  QStringLiteral("QVSYMBOL='01/02/2015 10:11:12:123 AM' AND X=1")),
              QStringLiteral("01/02/2015 10:11:12:123 AM"));
    EXPECT_TRUE(TStyleUtils::GetQvSymbolValue(QStringLiteral("QVSYMBOL='1/02/2015'")).isEmpty());
}

TEST_F(StyleUtils, UniqueCaptionsLookAtEverySection)
{
    TTheme theme;
    // The clashing captions come after the first section and one differs in case, so a search that
    // stops early or compares exactly would hand out Section or Section_2. With both taken, the
    // first free caption is Section_3.
    for (const char* caption : {"Crop", "Section", "section_2"}) {
        auto section = TStyleCreator::CreateStyleSection(theme, stPolygon, spGeneral);
        section->SetCaption(QString::fromLatin1(caption));
        theme.AddStyleSection(section);
    }
    EXPECT_TRUE(TStyleUtils::CaptionExists(theme, QStringLiteral("SECTION")));
    EXPECT_EQ(TStyleUtils::GetUniqueStyleSectionCaption(theme, QStringLiteral("Section")),
              QStringLiteral("Section_3"));
    // A caption that nobody uses comes back without a number.
    EXPECT_EQ(TStyleUtils::GetUniqueStyleSectionCaption(theme, QStringLiteral("Pasture")),
              QStringLiteral("Pasture"));
}

TEST_F(StyleUtils, LabelValues)
{
    // The unit written after QV_LENGTH is this text, whereas area and perimeter get a placeholder
    // such as {AREAUNIT}.
    MapState().MapLengthUnitText = QStringLiteral("m");
    struct TCase
    {
        QStringList Fields;
        const char* Value;
    };
    // The unit is chosen by the exact field name, so lower-case qv_area gets none. SELECTED has no
    // unit text but still gets the separating space, which leaves a blank at the end.
    const TCase cases[] = {
        {{}, ""},
        {{"TEXT", "QV_AREA"}, "{TEXT}<BR>{QV_AREA} {AREAUNIT}"},
        {{"QV_PERIM"}, "{QV_PERIM} {PERIMUNIT}"},
        {{"QV_LENGTH", "GRAZING", "SELECTED"}, "{QV_LENGTH} m<BR>{GRAZING} MJ/ha<BR>{SELECTED} "},
        {{"qv_area"}, "{qv_area}"},
    };
    for (const TCase& c : cases) {
        const auto style = Resolve<ILabelStyle>();
        for (const QString& field : c.Fields)
            style->AddLabelField(field);
        EXPECT_EQ(TStyleViewUtils::SerialiseLabelFields(*style), QString::fromLatin1(c.Value));
    }

    // Parsing splits at the line break tag in any case and drops the unit placeholders, also in
    // any case. A literal unit is not recognised, so {QV_LENGTH} m yields the extra entry " m".
    const std::pair<const char*, QStringList> parses[] = {
        {"", {}},
        {"{TEXT}<BR>{QV_AREA} {AREAUNIT}", {"TEXT", "QV_AREA"}},
        {"{QV_LENGTH} m", {"QV_LENGTH", " m"}},
        {"{TEXT}<br>{BREED}<Br>{BRAND}", {"TEXT", "BREED", "BRAND"}},
        {"{QV_PERIM} {perimunit}", {"QV_PERIM"}},
    };
    for (const auto& [value, names] : parses) {
        // The entry already in the list must survive, because parsing appends and does not clear.
        QStringList parsed{QStringLiteral("kept")};
        TStyleViewUtils::ParseLabelValue(QString::fromLatin1(value), parsed);
        EXPECT_EQ(parsed, QStringList{QStringLiteral("kept")} + names) << value;
    }
}

TEST_F(StyleUtils, ALabelOfTextBreedAndAreaSurvivesTheRoundTrip)
{
    const auto layer = PaddockLayer();
    const auto style = Resolve<ILabelStyle>();
    for (const char* field : {"TEXT", "BREED", "QV_AREA"})
        style->AddLabelField(QString::fromLatin1(field));
    const QString value = TStyleViewUtils::SerialiseLabelFields(*style);

    const auto loaded = Resolve<ILabelStyle>();
    // A field set beforehand shows that loading into a style appends as well: BRAND stays in front
    // of the three parsed fields.
    loaded->AddLabelField(QStringLiteral("BRAND"));
    // NOSUCH is not a field of the layer, so it is left out without making the whole call fail.
    ASSERT_TRUE(
        TStyleViewUtils::ParseLabelValue(value + QStringLiteral("<BR>{NOSUCH}"), *loaded, *layer));
    QStringList fields;
    loaded->GetLabelFields(fields);
    EXPECT_EQ(fields, QStringList({"BRAND", "TEXT", "BREED", "QV_AREA"}));
    // An empty value returns false and leaves the four fields as they were.
    EXPECT_FALSE(TStyleViewUtils::ParseLabelValue(QString(), *loaded, *layer));
    EXPECT_EQ(loaded->GetLabelFieldCount(), 4);
}

TEST_F(StyleUtils, LayerFieldNamesListSomeHiddenFields)
{
    const auto layer = PaddockLayer();
    // This list is cleared before it is filled, unlike the one given to ParseLabelValue.
    QStringList names{QStringLiteral("stale")};
    TStyleViewUtils::GetLayerFieldNames(*layer, names);
    EXPECT_FALSE(names.contains(QStringLiteral("stale")));
    EXPECT_TRUE(names.contains(QStringLiteral("TEXT")));
    EXPECT_TRUE(names.contains(QStringLiteral("ENT_TYPE"))) << "hidden, but listed";
    EXPECT_FALSE(names.contains(QStringLiteral("ENT_ID"))) << "hidden outside support mode";
    EXPECT_TRUE(TStyleViewUtils::FieldExistsInLayer(*layer, QStringLiteral("breed")));
    EXPECT_FALSE(TStyleViewUtils::FieldExistsInLayer(*layer, QStringLiteral("SEASON_ID")));
}

TEST_F(StyleUtils, ParameterSectionOfAStyleSection)
{
    TGIS_LayerVector layer;
    // The first section does have a condition naming A, yet it is reached only through an empty
    // name; looking up A gives null.
    layer.ParamsList().Items(0).SetQuery(QStringLiteral("QVTHEME='A'"));
    layer.ParamsList().Add().SetQuery(QStringLiteral("QVTHEME='B'"));
    layer.ParamsList().Add().SetQuery(QStringLiteral("QVTHEME='O''Hara'"));
    EXPECT_EQ(TStyleViewUtils::GetParams(layer, QString()), &layer.ParamsList().Items(0));
    // Names match without regard to case, and a quote must be passed doubled, just as it stands in
    // the condition. The addresses are compared, so a copy of the right section would not do.
    EXPECT_EQ(TStyleViewUtils::GetParams(layer, QStringLiteral("b")), &layer.ParamsList().Items(1));
    EXPECT_EQ(TStyleViewUtils::GetParams(layer, QStringLiteral("O''Hara")),
              &layer.ParamsList().Items(2));
    EXPECT_EQ(TStyleViewUtils::GetParams(layer, QStringLiteral("A")), nullptr)
        << "never the first section for a name";
}

TEST_F(StyleUtils, GradientsEndOnTheirColours)
{
    const TColor start = 0x000000;
    const TColor end = 0xFA6432; // red 50, green 100, blue 250
    for (const bool hsl : {false, true}) {
        // Counts below 2 still give both ends, so a count of 0 returns two colours.
        EXPECT_EQ(TStyleViewUtils::GradientColours(start, end, 2, hsl),
                  QList<TColor>({start, end}));
        EXPECT_EQ(TStyleViewUtils::GradientColours(start, end, 0, hsl),
                  QList<TColor>({start, end}));
        const QList<TColor> colours = TStyleViewUtils::GradientColours(0x0000FF, end, 5, hsl);
        ASSERT_EQ(colours.size(), 5);
        EXPECT_EQ(colours.first(), 0x0000FFu);
        EXPECT_EQ(colours.last(), end);
    }
    const QList<TColor> rgb = TStyleViewUtils::GradientColours(start, end, 5, false);
    // The inner colours lie 19.8 percent apart and not at quarters. The first has red 50 * 20.8 /
    // 100 = 10.4, rounded to 10, and blue 250 * 20.8 / 100 = 52; the fifth then goes straight to
    // the end colour.
    const double positions[] = {20.8, 40.6, 60.4};
    for (int i = 0; i < 3; ++i) {
        const QColor colour = TStyleViewUtils::TatukColorFromUIColor(rgb[i + 1]);
        EXPECT_EQ(colour.red(), std::lround(50 * positions[i] / 100)) << i;
        EXPECT_EQ(colour.blue(), std::lround(250 * positions[i] / 100)) << i;
    }
    // Halfway from hue 0 to hue 240 is 120. A plain RGB blend of the same two colours would have
    // no green at all, so this tells the two modes apart.
    const QList<TColor> hsl = TStyleViewUtils::GradientColours(0x0000FF, 0xFF0000, 3, true);
    const QColor middle = TStyleViewUtils::TatukColorFromUIColor(hsl[1]);
    EXPECT_GT(middle.green(), 200) << "red to blue in HSL passes through green";
}

TEST_F(StyleUtils, RandomColoursOnTheDesktopHlsScale)
{
    // Hue, lightness and saturation all run to 240, not to 360 or 100: hue 80 is a third of the
    // circle and gives green, and lightness 120 is the half at which a colour is pure. Lightness
    // 240 is white and 0 is black, whatever the hue.
    EXPECT_EQ(TStyleUtils::ColorHLSToRGB(0, 120, 240), 0x0000FFu);
    EXPECT_EQ(TStyleUtils::ColorHLSToRGB(80, 120, 240), 0x00FF00u);
    EXPECT_EQ(TStyleUtils::ColorHLSToRGB(160, 120, 240), 0xFF0000u);
    EXPECT_EQ(TStyleUtils::ColorHLSToRGB(0, 240, 0), 0xFFFFFFu);
    EXPECT_EQ(TStyleUtils::ColorHLSToRGB(40, 0, 240), 0u);
    const QList<TColor> colours = TStyleUtils::RandomColours(50);
    EXPECT_EQ(colours.size(), 50);
    // The colours differ from run to run, so only their number and the empty top byte can be
    // checked.
    for (const TColor colour : colours)
        EXPECT_EQ(colour & 0xFF000000, 0u);
    EXPECT_TRUE(TStyleUtils::RandomColours(0).isEmpty());
}

} // namespace
