/*
 * Holds stateless helpers for styles, symbols, captions, colours, label texts and the parameter
 * sections of a layer. Colours pass between the packed TColor, with red in its low byte, and
 * QColor, in which the gradients are blended. Label fields are written as text by
 * SerialiseLabelFields and recovered by ParseLabelValue, whose layer overload keeps just the names
 * that GetLayerFieldNames lists. Names and captions are compared without regard to case.
 */
#include "mapping/styles/Map.Style.Utils.h"

#include "mapping/layers/qvmLayerFieldsP.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Hue, luminance and saturation all run from 0 to 240 here, while colour channels run from 0 to
// 255.
constexpr int HlsMax = 240;
constexpr int RgbMax = 255;

// Gives one channel for a hue: it climbs from aN1 to aN2 over 0 to 40, stays at aN2 up to 120,
// falls back until 160 and rests at aN1 after that. The added HlsMax / 12 is half the divisor and
// rounds to nearest: for 0, 240 and hue 20 the result is (4800 + 20) / 40 = 120.
int HueToRgb(int aN1, int aN2, int aHue)
{
    // ColorHLSToRGB shifts the hue by 80 either way, so -80 must wrap to 160 and 320 to 80.
    if (aHue < 0)
        aHue += HlsMax;
    if (aHue > HlsMax)
        aHue -= HlsMax;
    if (aHue < HlsMax / 6)
        return aN1 + ((aN2 - aN1) * aHue + HlsMax / 12) / (HlsMax / 6);
    if (aHue < HlsMax / 2)
        return aN2;
    if (aHue < HlsMax * 2 / 3)
        return aN1 + ((aN2 - aN1) * (HlsMax * 2 / 3 - aHue) + HlsMax / 12) / (HlsMax / 6);
    return aN1;
}

int ToByte(int aValue)
{
    // Half the divisor is added for rounding, so 120 becomes (30600 + 120) / 240 = 128. The clamp
    // keeps the channel within the eight bits Rgb gives it.
    return std::clamp((aValue * RgbMax + HlsMax / 2) / HlsMax, 0, RgbMax);
}

TColor Rgb(int aRed, int aGreen, int aBlue)
{
    // The parts are not masked, so each must lie within 0 to 255; red 255, green 128 and blue 0
    // make 0x0080FF.
    return TColor(aRed) | (TColor(aGreen) << 8) | (TColor(aBlue) << 16);
}

// aPosition is a percentage: 0 gives aStart and 100 gives aEnd.
double Between(double aStart, double aEnd, double aPosition)
{
    return aStart + (aEnd - aStart) * aPosition / 100.0;
}

TColor GradientColour(TColor aStart, TColor aEnd, double aPosition, bool aHSL)
{
    const QColor start = TStyleViewUtils::TatukColorFromUIColor(aStart);
    const QColor end = TStyleViewUtils::TatukColorFromUIColor(aEnd);
    QColor colour;
    if (aHSL) {
        // An achromatic end has no hue of its own; it takes the other end's.
        const double startHue =
            start.hslHueF() < 0 ? std::max(end.hslHueF(), 0.0f) : start.hslHueF();
        // With two grey ends startHue is already 0 through the max above, and both ends use it.
        // The hue then runs straight from one value to the other, without wrapping past 1.
        const double endHue = end.hslHueF() < 0 ? startHue : end.hslHueF();
        colour = QColor::fromHslF(
            float(Between(startHue, endHue, aPosition)),
            float(Between(start.hslSaturationF(), end.hslSaturationF(), aPosition)),
            float(Between(start.lightnessF(), end.lightnessF(), aPosition)));
    } else {
        // QColor takes whole channels, so each blend is rounded to nearest instead of cut off.
        colour = QColor(int(std::lround(Between(start.red(), end.red(), aPosition))),
                        int(std::lround(Between(start.green(), end.green(), aPosition))),
                        int(std::lround(Between(start.blue(), end.blue(), aPosition))));
    }
    return TStyleViewUtils::UIColorFromTatukColor(colour);
}

bool IsSeparatorPiece(const QString& aPiece)
{
    return aPiece.contains(QLatin1StringView("<BR>"), Qt::CaseInsensitive);
}

} // namespace

// Tries each interface in turn. A null style fails every cast and so gives a null outline, as does
// a style of another kind.
IOutlineStylePtr TStyleUtils::GetOutlineStyle(const IStylePtr& aStyle)
{
    if (const auto point = std::dynamic_pointer_cast<IPointStyle>(aStyle))
        return point->GetOutline();
    if (const auto line = std::dynamic_pointer_cast<ILineStyle>(aStyle))
        return line->GetOutline();
    if (const auto polygon = std::dynamic_pointer_cast<IPolygonStyle>(aStyle))
        return polygon->GetOutline();
    if (const auto label = std::dynamic_pointer_cast<ILabelStyle>(aStyle))
        return label->GetOutline();
    return {};
}

// Chooses by the reported style type and uses the cast unchecked, so a style must implement the
// interface that matches its GetStyleType. SetShowInLegend relies on the same rule. No style, or
// one of another type, reads as not shown.
bool TStyleUtils::GetShowInLegend(const IStylePtr& aStyle)
{
    if (!aStyle)
        return false;
    switch (aStyle->GetStyleType()) {
    case stPoint:
        return std::dynamic_pointer_cast<IPointStyle>(aStyle)->GetShowInLegend();
    case stLine:
        return std::dynamic_pointer_cast<ILineStyle>(aStyle)->GetShowInLegend();
    case stPolygon:
        return std::dynamic_pointer_cast<IPolygonStyle>(aStyle)->GetShowInLegend();
    case stLabel:
        return std::dynamic_pointer_cast<ILabelStyle>(aStyle)->GetShowInLegend();
    default:
        return false;
    }
}

void TStyleUtils::SetShowInLegend(const IStylePtr& aStyle, bool aShowInLegend)
{
    if (!aStyle)
        return;
    switch (aStyle->GetStyleType()) {
    case stPoint:
        std::dynamic_pointer_cast<IPointStyle>(aStyle)->SetShowInLegend(aShowInLegend);
        break;
    case stLine:
        std::dynamic_pointer_cast<ILineStyle>(aStyle)->SetShowInLegend(aShowInLegend);
        break;
    case stPolygon:
        std::dynamic_pointer_cast<IPolygonStyle>(aStyle)->SetShowInLegend(aShowInLegend);
        break;
    case stLabel:
        std::dynamic_pointer_cast<ILabelStyle>(aStyle)->SetShowInLegend(aShowInLegend);
        break;
    default:
        break;
    }
}

QString TStyleUtils::GetStyleTypeName(TStyleType aStyle)
{
    // StyleTypeNames is indexed by enum value and must keep the order of TStyleType.
    return QString::fromLatin1(StyleTypeNames.at(aStyle));
}

bool TStyleUtils::IsShapeStyleType(TStyleType aStyle)
{
    return aStyle == stPoint || aStyle == stLine || aStyle == stPolygon;
}

bool TStyleUtils::IsStockSymbol(TPointType aPointType)
{
    // Depends on the stock symbols forming one unbroken run in TPointType, from ptSquare to
    // ptRight.
    return aPointType >= ptSquare && aPointType <= ptRight;
}

bool TStyleUtils::IsSymbolAssigned(const IQvSymbolPtr& aSymbol)
{
    return aSymbol && !aSymbol->IsEmpty();
}

// Two null symbols are the same and so are two empty ones, but a null and an empty symbol differ.
// Otherwise the names decide.
bool TStyleUtils::IsSameSymbol(const IQvSymbolPtr& aSymbol1, const IQvSymbolPtr& aSymbol2)
{
    if (!aSymbol1 || !aSymbol2)
        return !aSymbol1 && !aSymbol2;
    if (aSymbol1->IsEmpty() || aSymbol2->IsEmpty())
        return aSymbol1->IsEmpty() && aSymbol2->IsEmpty();
    return aSymbol1->GetName().compare(aSymbol2->GetName(), Qt::CaseInsensitive) == 0;
}

bool TStyleUtils::CaptionExists(const ITheme& aTheme, const QString& aCaption)
{
    for (int i = 0; i < aTheme.GetStyleSectionCount(); ++i) {
        if (aTheme.GetStyleSection(i)->GetCaption().compare(aCaption, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TStyleUtils::GetUniqueStyleSectionCaption(const ITheme& aTheme,
                                                  const QString& aStyleSectionCaption)
{
    QString caption = aStyleSectionCaption;
    // The suffix goes on the original caption each time: with "Roads" and "roads_2" taken the
    // result is "Roads_3". The loop ends because a theme has a finite number of sections.
    for (int n = 2; CaptionExists(aTheme, caption); ++n)
        caption = QStringLiteral("%1_%2").arg(aStyleSectionCaption).arg(n);
    return caption;
}

TShapeFieldType TStyleUtils::GetShapeFieldType(int aVarType)
{
    // Several codes share a field type, such as 4 and 5 for sftFloat; a code not listed, such as
    // 6, gives sftUnknown.
    switch (aVarType) {
    case 2:
    case 3:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return sftInteger;
    case 4:
    case 5:
        return sftFloat;
    case 7:
        return sftDate;
    case 8:
    case 256:
    case 258:
        return sftString;
    case 11:
        return sftBoolean;
    default:
        return sftUnknown;
    }
}

QString TStyleUtils::GetQvSymbolValue(const QString& aText)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(QVSYMBOL='(?<qvsymbol>\d\d\/\d\d\/\d{4}\s\d\d:\d\d:\d\d:\d{3}\s(AM|PM))')"));
    // Expects digit groups in the form 00/00/0000 00:00:00:000 followed by AM or PM, all in single
    // quotes. Without a match the capture, and so the result, is empty.
    return pattern.match(aText).captured(QStringLiteral("qvsymbol"));
}

// Takes luminance before saturation. Hue 0, luminance 120 and saturation 240 give m2 = 240 and m1
// = 0; red is looked up at hue 80 and gets 240, green at 0 and blue at 160 get 0, so the colour is
// pure red, 0x0000FF.
TColor TStyleUtils::ColorHLSToRGB(int aHue, int aLuminance, int aSaturation)
{
    if (aSaturation == 0) {
        const int grey = ToByte(aLuminance);
        return Rgb(grey, grey, grey);
    }
    // m2 is the strongest channel and m1 the weakest, placed so that their mean is the luminance.
    // The upper half needs its own formula to keep m2 from passing HlsMax.
    const int m2 =
        aLuminance <= HlsMax / 2
            ? (aLuminance * (HlsMax + aSaturation) + HlsMax / 2) / HlsMax
            : aLuminance + aSaturation - (aLuminance * aSaturation + HlsMax / 2) / HlsMax;
    const int m1 = 2 * aLuminance - m2;
    return Rgb(ToByte(HueToRgb(m1, m2, aHue + HlsMax / 3)), ToByte(HueToRgb(m1, m2, aHue)),
               ToByte(HueToRgb(m1, m2, aHue - HlsMax / 3)));
}

QList<TColor> TStyleUtils::RandomColours(int aColourCount)
{
    QList<TColor> colours;
    QRandomGenerator* random = QRandomGenerator::global();
    for (int i = 0; i < aColourCount; ++i) {
        // bounded excludes its upper limit, so the + 1 lets 240 itself be drawn.
        const int hue = random->bounded(HlsMax + 1);
        const int saturation = random->bounded(HlsMax + 1);
        const int luminance = random->bounded(HlsMax + 1);
        colours.append(ColorHLSToRGB(hue, luminance, saturation));
    }
    return colours;
}

QColor TStyleViewUtils::TatukColorFromUIColor(TColor aColour)
{
    const TColor red = aColour & 0xFF;
    const TColor green = (aColour >> 8) & 0xFF;
    const TColor blue = (aColour >> 16) & 0xFF;
    // QRgb holds red above green above blue, the reverse of TColor. The alpha is set to opaque,
    // and bits of aColour above the lowest 24 are dropped.
    return QColor::fromRgba(0xFF000000 + red * 0x10000 + green * 0x100 + blue);
}

TColor TStyleViewUtils::UIColorFromTatukColor(const QColor& aColour)
{
    // The alpha of the colour is lost, as TColor gets the three channels only.
    return Rgb(aColour.red(), aColour.green(), aColour.blue());
}

// Puts each field in braces with a BR mark between fields, and a unit behind a measured one. Area
// and perimeter get a unit placeholder in braces, other measured fields the unit text itself.
QString TStyleViewUtils::SerialiseLabelFields(const ILabelStyle& aStyle)
{
    QStringList fields;
    aStyle.GetLabelFields(fields);
    QString text;
    for (const QString& field : fields) {
        // The text is empty for the first field only, so the separator never leads or trails.
        if (!text.isEmpty())
            text += QLatin1StringView("<BR>");
        text += u'{' + field + u'}';
        if (!TQvLayerFields::IsMeasuredField(field))
            continue;
        text += u' ';
        if (field.compare(QLatin1StringView("QV_AREA"), Qt::CaseInsensitive) == 0)
            text += QLatin1StringView("{AREAUNIT}");
        else if (field.compare(QLatin1StringView("QV_PERIM"), Qt::CaseInsensitive) == 0)
            text += QLatin1StringView("{PERIMUNIT}");
        else
            text += TQvLayerFields::ShapeFieldUnitText(field);
    }
    return text;
}

void TStyleViewUtils::ParseLabelValue(const QString& aValue, QStringList& aLabelFieldNames)
{
    if (aValue.isEmpty())
        return;
    static const QRegularExpression braces(QStringLiteral("[{}]"));
    // Splitting at both kinds of brace turns "{NAME} {CODE}" into "", "NAME", " ", "CODE" and "".
    // Blank pieces, separators and unit fields are skipped; what remains is appended to the names
    // the caller already has.
    for (const QString& piece : aValue.split(braces)) {
        if (piece.trimmed().isEmpty() || TQvLayerFields::IsUnitField(piece) ||
            IsSeparatorPiece(piece))
            continue;
        aLabelFieldNames.append(piece);
    }
}

bool TStyleViewUtils::ParseLabelValue(const QString& aValue, ILabelStyle& aStyle,
                                      TGIS_LayerVector& aLayer)
{
    if (aValue.isEmpty())
        return false;
    QStringList layerFields;
    GetLayerFieldNames(aLayer, layerFields);
    QStringList names;
    ParseLabelValue(aValue, names);
    for (const QString& name : names) {
        // The split also returns text that stood outside braces, so a name must be a listed field
        // of the layer before it goes into the style.
        if (!TQvLayerFields::IsUnitField(name) && layerFields.contains(name, Qt::CaseInsensitive))
            aStyle.AddLabelField(name);
    }
    // True means that there was a text to parse, even if none of its names was added.
    return true;
}

void TStyleViewUtils::GetLayerFieldNames(TGIS_LayerVector& aLayer, QStringList& aFieldNames)
{
    TQvLayerFields::InitFieldsForDisplay(&aLayer, nullptr, false);
    aFieldNames.clear();
    for (const TGIS_FieldInfo& field : aLayer.Fields()) {
        // A hidden field still counts when its name is in ListedHiddenFields. FieldExistsInLayer
        // and ParseLabelValue go by this list, so other hidden fields do not exist for them.
        const bool listed =
            !field.Hidden || std::any_of(ListedHiddenFields.begin(), ListedHiddenFields.end(),
                                         [&field](const char* name) {
                                             return field.Name.compare(QLatin1StringView(name),
                                                                       Qt::CaseInsensitive) == 0;
                                         });
        if (listed)
            aFieldNames.append(field.Name);
    }
}

bool TStyleViewUtils::FieldExistsInLayer(TGIS_LayerVector& aLayer, const QString& aFieldName)
{
    QStringList names;
    GetLayerFieldNames(aLayer, names);
    return names.contains(aFieldName, Qt::CaseInsensitive);
}

// The result points into the parameter list of the layer, which keeps ownership; null means that
// no section has the name.
TGIS_ParamsSection* TStyleViewUtils::GetParams(TGIS_LayerVector& aLayer,
                                               const QString& aSectionName)
{
    TGIS_ParamsList& params = aLayer.ParamsList();
    // Section 0 is the one without a theme name. An empty name selects it, and the search below
    // therefore starts at 1.
    if (aSectionName.isEmpty())
        return &params.Items(0);
    // The greedy match runs to the last quote in the query, so a name with an apostrophe, as in
    // QVTHEME='St John's', is captured whole.
    static const QRegularExpression pattern(QStringLiteral("QVTHEME='(?<SectionName>.*)'"));
    for (int i = 1; i < params.Count(); ++i) {
        const QRegularExpressionMatch match = pattern.match(params.Items(i).Query());
        if (match.hasMatch() && match.captured(QStringLiteral("SectionName"))
                                        .compare(aSectionName, Qt::CaseInsensitive) == 0)
            return &params.Items(i);
    }
    return nullptr;
}

QString TStyleViewUtils::GetFeatureParams(TStyleType aStyleType)
{
    // The words differ from the style type names: a point gives "Marker" and a polygon "Area".
    // Unlisted types give an empty text.
    switch (aStyleType) {
    case stPoint:
        return QStringLiteral("Marker");
    case stLine:
        return QStringLiteral("Line");
    case stPolygon:
        return QStringLiteral("Area");
    case stLabel:
        return QStringLiteral("Label");
    default:
        return {};
    }
}

QString TStyleViewUtils::GetShapeTypeName(TGIS_ShapeType aShapeType)
{
    switch (aShapeType) {
    case TGIS_ShapeType::Point:
        return QStringLiteral("Point");
    case TGIS_ShapeType::MultiPoint:
        return QStringLiteral("MultiPoint");
    case TGIS_ShapeType::Arc:
        return QStringLiteral("Line");
    case TGIS_ShapeType::Polygon:
        return QStringLiteral("Polygon");
    case TGIS_ShapeType::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

TShapeFieldType TStyleViewUtils::ShapeFieldType(TGIS_FieldType aFieldType, int aDecimals)
{
    // The kit has a single Number type, so the decimals separate fractions from whole numbers
    // before the cast.
    if (aFieldType == TGIS_FieldType::Number && aDecimals > 0)
        return sftFloat;
    // Requires both enumerations to list their types in the same order, one place apart; inserting
    // a value in either one shifts the results.
    return TShapeFieldType(int(aFieldType) + 1);
}

// Single and multiple points share the point style. ReadThemeInfo uses this mapping to set the
// style type of a theme.
TStyleType TStyleViewUtils::StyleTypeForShapeType(TGIS_ShapeType aShapeType)
{
    switch (aShapeType) {
    case TGIS_ShapeType::Point:
    case TGIS_ShapeType::MultiPoint:
        return stPoint;
    case TGIS_ShapeType::Arc:
        return stLine;
    case TGIS_ShapeType::Polygon:
        return stPolygon;
    case TGIS_ShapeType::Unknown:
        break;
    }
    return stUnknown;
}

QList<TColor> TStyleViewUtils::GradientColours(TColor aStartColour, TColor aEndColour,
                                               int aColourCount, bool aHSL)
{
    // Both ends are put in unblended, so they stay exact, and the list holds at least these two
    // whatever the count.
    QList<TColor> colours{aStartColour};
    // Adds the aColourCount - 2 colours in between. For a count of 5 the positions are 20.8, 40.6
    // and 60.4 percent; 99.0 keeps the division from being done in integers.
    for (int d = 1; d <= aColourCount - 2; ++d)
        colours.append(GradientColour(aStartColour, aEndColour, d * 99.0 / aColourCount + 1, aHSL));
    colours.append(aEndColour);
    return colours;
}
