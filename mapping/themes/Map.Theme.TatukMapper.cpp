/*
 * Translates styles into the text parameters of a vector layer and back. A theme call picks a
 * mapper by style type, and each section's style then passes through that mapper while its label
 * style passes through the label mapper, both writing into the same parameter section under
 * different key prefixes. Each mapper handles colour and pattern first, then the fields of its own
 * kind, then the outline. Bitmaps read back or written by polygon styles share one process-wide
 * store keyed by path. The legend rules at the end act on themes alone and touch no layer.
 */
#include "mapping/themes/Map.Theme.TatukMapper.h"

#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Style.Units.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "platform/gis/GisLayer.h"

#include <QImage>
#include <QLocale>

#include <map>
#include <mutex>

namespace {

// Styles hold rotations in degrees while the SymbolRotate parameter holds radians, so 90 is
// written as about 1.5708 and read back as 90.
constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double RadiansToDegrees = 57.29577951308232;
const QString SymbolPrefix = QStringLiteral("SYMBOL:");

// The mappers have no fields, so one constant instance of each serves every call, and
// GetMapperForStyletype can hand out their addresses.
const TPolygonStyleTatukMapper PolygonMapper;
const TLineStyleTatukMapper LineMapper;
const TPointStyleTatukMapper PointMapper;
const TLabelStyleTatukMapper LabelMapper;

bool IsUsable(const IQvSymbolPtr& aSymbol)
{
    return TStyleUtils::IsSymbolAssigned(aSymbol);
}

// The number and its unit travel together in one text value, so a size can't be read back without
// also learning its unit.
void SetSize(TFeatureParams& aParams, const QString& aKey, double aValue, TStyleUnitName aUnits)
{
    aParams.SetText(aKey, TStyleUnit::SizeAsText(aValue, aUnits));
}

// Returns the number and passes the unit out through aUnits. Callers start it at unUnknown and
// then store it on the style next to the value.
double Size(const TFeatureParams& aParams, const QString& aKey, TStyleUnitName& aUnits)
{
    return TStyleUnit::SizeFromText(aParams.Text(aKey), aUnits);
}

// Colour and pattern, whatever the style's kind.
void MapBaseTo(const IStyle& aStyle, TFeatureParams& aParams)
{
    aParams.SetColor(QStringLiteral("Color"),
                     TStyleViewUtils::TatukColorFromUIColor(aStyle.GetColour()));
    aParams.SetInteger(QStringLiteral("Pattern"), int(aStyle.GetPattern()));
}

// A missing colour key reads as black and a missing pattern key as 0, so this overwrites both
// properties even when the section has neither key.
void MapBaseFrom(IStyle& aStyle, const TFeatureParams& aParams)
{
    aStyle.SetColour(
        TStyleViewUtils::UIColorFromTatukColor(aParams.Color(QStringLiteral("Color"))));
    aStyle.SetPattern(TBrushStyle(aParams.Integer(QStringLiteral("Pattern"))));
}

// The outline is looked up from the style itself. A style without one writes no outline keys, and
// any already in the section stay as they were.
void MapOutlineTo(const IStylePtr& aStyle, TFeatureParams& aParams)
{
    if (const IOutlineStylePtr outline = TStyleUtils::GetOutlineStyle(aStyle))
        TOutlineStyleTatukMapper::MapStyleTo(*outline, aParams);
}

void MapOutlineFrom(const IStylePtr& aStyle, const TFeatureParams& aParams)
{
    if (const IOutlineStylePtr outline = TStyleUtils::GetOutlineStyle(aStyle))
        TOutlineStyleTatukMapper::MapStyleFrom(*outline, aParams);
}

// The kit's bitmaps by path. A style refers to its image and never frees it, so the bitmaps
// that styles read back stay, at the same address, for the life of the program.
class TKitBitmaps
{
public:
    // An existing bitmap is assigned in place rather than replaced, because styles may already
    // hold its address. They see the new picture through the same pointer.
    void Set(const QString& aPath, const QImage& aImage)
    {
        const std::lock_guard lock(fLock);
        // Indexing inserts an empty pointer for a new path, which is how the first use of a path
        // is told from a later one.
        std::unique_ptr<QImage>& bitmap = fBitmaps[aPath];
        if (bitmap)
            *bitmap = aImage;
        else
            bitmap = std::make_unique<QImage>(aImage);
    }
    // Loads the file on the first request for a path, unless Set has already supplied the picture.
    // A file that can't be loaded leaves a null image in the map, and later calls return that same
    // image without trying again until Set fills it.
    QImage* Get(const QString& aPath)
    {
        const std::lock_guard lock(fLock);
        std::unique_ptr<QImage>& bitmap = fBitmaps[aPath];
        if (!bitmap)
            bitmap = std::make_unique<QImage>(aPath);
        return bitmap.get();
    }

private:
    std::mutex fLock;
    // Owns the images. Each sits in its own allocation, and no entry is ever erased, which keeps
    // the addresses handed out by Get valid.
    std::map<QString, std::unique_ptr<QImage>> fBitmaps;
};

// A function-local static is built on first use, and the language makes that construction happen
// once even when threads race for it.
TKitBitmaps& KitBitmaps()
{
    static TKitBitmaps bitmaps;
    return bitmaps;
}

// Fills one parameter section from one style section. The style and the label style are both
// dereferenced by their mappers, so neither may be null here.
void WriteSection(const TStyleMapper& aMapper, const QString& aKind, const IStyleSection& aSection,
                  TGIS_LayerVector& aLayer, TGIS_ParamsSection& aParams)
{
    TFeatureParams feature(aParams, aKind);
    aMapper.MapStyleTo(aSection.GetStyle(), feature, aLayer);
    // A section without a rule writes an empty query, which replaces any query the parameter
    // section held before.
    aParams.SetQuery(aSection.GetRule() ? aSection.GetRule()->GetExpression() : QString());
    aParams.SetVisible(aSection.GetActive());
    aParams.SetAsText(QStringLiteral("Legend"), aSection.GetCaption());
    TFeatureParams label(aParams, QStringLiteral("Label"));
    LabelMapper.MapStyleTo(aSection.GetLabelStyle(), label, aLayer);
}

// A section without a style gives stUnknown, for which there is no mapper, so callers stop before
// a null style is dereferenced.
TStyleType StyleTypeOf(const IStyleSection& aSection)
{
    return aSection.GetStyle() ? aSection.GetStyle()->GetStyleType() : stUnknown;
}

} // namespace

// Keeps a reference to the section, not a copy, so the section must outlive this object. Two
// objects with different kinds can work on one section, since "Area.Color" and "Label.Color" are
// separate keys.
TFeatureParams::TFeatureParams(TGIS_ParamsSection& aSection, QString aKind)
    : fSection(aSection)
    , fKind(std::move(aKind))
{}

QString TFeatureParams::Text(const QString& aKey) const
{
    return fSection.AsText(Key(aKey));
}

void TFeatureParams::SetText(const QString& aKey, const QString& aValue)
{
    fSection.SetAsText(Key(aKey), aValue);
}

// Deletes the whole line rather than blanking its value, so Has turns false and the typed readers
// fall back to their defaults.
void TFeatureParams::Remove(const QString& aKey)
{
    fSection.Lines().RemoveKey(Key(aKey));
}

bool TFeatureParams::Has(const QString& aKey) const
{
    return fSection.Lines().HasKey(Key(aKey));
}

int TFeatureParams::Integer(const QString& aKey, int aDefault) const
{
    return fSection.AsInteger(Key(aKey), aDefault);
}

void TFeatureParams::SetInteger(const QString& aKey, int aValue)
{
    fSection.SetAsInteger(Key(aKey), aValue);
}

// Parses with the C locale so that the decimal point doesn't depend on the user's settings.
// Missing or unreadable text gives 0.0, which callers can't tell from a stored zero.
double TFeatureParams::Float(const QString& aKey) const
{
    bool ok = false;
    const double value = QLocale::c().toDouble(Text(aKey).trimmed(), &ok);
    return ok ? value : 0.0;
}

void TFeatureParams::SetFloat(const QString& aKey, double aValue)
{
    // Seventeen significant digits are enough for any double to come back from its text unchanged.
    SetText(aKey, QLocale::c().toString(aValue, 'g', 17));
}

bool TFeatureParams::Boolean(const QString& aKey, bool aDefault) const
{
    return fSection.AsBoolean(Key(aKey), aDefault);
}

void TFeatureParams::SetBoolean(const QString& aKey, bool aValue)
{
    fSection.SetAsBoolean(Key(aKey), aValue);
}

QColor TFeatureParams::Color(const QString& aKey) const
{
    return fSection.AsColor(Key(aKey), Qt::black);
}

void TFeatureParams::SetColor(const QString& aKey, const QColor& aValue)
{
    fSection.SetAsColor(Key(aKey), aValue);
}

// The prefix is matched without regard to case and cut off before storing: "symbol:Tree" for the
// key "Style" stores "Tree" under "Symbol" and leaves "Style" untouched. Writing ordinary text
// doesn't remove a symbol, so callers that switch away from one must call RemoveSymbol.
void TFeatureParams::SetAsText(const QString& aKey, const QString& aValue)
{
    if (aValue.startsWith(SymbolPrefix, Qt::CaseInsensitive))
        SetText(QStringLiteral("Symbol"), aValue.mid(SymbolPrefix.size()));
    else
        SetText(aKey, aValue);
}

// A stored symbol hides the key's own text, whichever key is asked for.
QString TFeatureParams::AsText(const QString& aKey) const
{
    const QString symbol = Symbol();
    return symbol.isEmpty() ? Text(aKey) : SymbolPrefix + symbol;
}

// Symbol and bitmap are alternatives, so each fill type removes the keys of those it doesn't use.
// Otherwise a leftover symbol or bitmap would be picked up by MapStyleFrom, which goes by whether
// these keys are filled. For parameters of another kind only the base values and the outline are
// written.
void TPolygonStyleTatukMapper::MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                                          TGIS_LayerVector& /*aLayer*/) const
{
    MapBaseTo(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<IPolygonStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stPolygon)) {
        aOther.SetBoolean(QStringLiteral("ShowLegend"), style->GetShowInLegend());
        switch (style->GetFillType()) {
        case pftPattern:
            aOther.RemoveSymbol();
            aOther.RemoveBitmap();
            break;
        case pftSymbol:
            // The prefix diverts this to the Symbol key, so the pattern number written by
            // MapBaseTo stays in place.
            aOther.SetAsText(QStringLiteral("Pattern"),
                             SymbolPrefix + style->GetSymbol()->GetName());
            SetSize(aOther, QStringLiteral("SymbolSize"), style->GetSymbolSize(),
                    style->GetSymbolSizeUnits());
            // The gap has no unit of its own on the style and is written in the unit of the symbol
            // size.
            SetSize(aOther, QStringLiteral("SymbolGap"), style->GetSymbolGap(),
                    style->GetSymbolSizeUnits());
            aOther.SetFloat(QStringLiteral("SymbolRotate"),
                            style->GetSymbolRotation() * DegreesToRadians);
            aOther.RemoveBitmap();
            break;
        case pftImage:
            // The picture is stored under its path before the path is written, so reading this
            // section back yields these pixels without loading the file.
            KitBitmaps().Set(style->GetImagePath(), *style->GetImage());
            aOther.SetText(QStringLiteral("Bitmap"), style->GetImagePath());
            aOther.RemoveSymbol();
            break;
        }
    }
    MapOutlineTo(aStyle, aOther);
}

// Symbol and bitmap are read independently, and an absent one leaves the matching style fields as
// they were.
void TPolygonStyleTatukMapper::MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                                            TGIS_LayerVector& /*aLayer*/) const
{
    MapBaseFrom(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<IPolygonStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stPolygon)) {
        style->SetShowInLegend(aOther.Boolean(QStringLiteral("ShowLegend")));
        if (const QString symbol = aOther.Symbol(); !symbol.isEmpty()) {
            style->GetSymbol()->Load(symbol);
            TStyleUnitName units = unUnknown;
            style->SetSymbolSize(Size(aOther, QStringLiteral("SymbolSize"), units));
            style->SetSymbolSizeUnits(units);
            TStyleUnitName gapUnits = unUnknown;
            const double gap = Size(aOther, QStringLiteral("SymbolGap"), gapUnits);
            // The style has one unit for both size and gap, so a gap stored in a different unit
            // can't be taken over as a bare number. A tenth of the size stands in for it: size 20
            // gives gap 2.
            style->SetSymbolGap(gapUnits == units ? gap : style->GetSymbolSize() / 10);
            style->SetSymbolRotation(aOther.Float(QStringLiteral("SymbolRotate")) *
                                     RadiansToDegrees);
        }
        if (const QString bitmap = aOther.Bitmap(); !bitmap.isEmpty()) {
            // The style receives a pointer into the shared store, not an image of its own.
            style->SetImage(KitBitmaps().Get(bitmap));
            style->SetImagePath(bitmap);
        }
    }
    MapOutlineFrom(aStyle, aOther);
}

// Width, gap and rotation are written whether or not the line has a symbol, and the gap uses the
// width's unit.
void TLineStyleTatukMapper::MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                                       TGIS_LayerVector& /*aLayer*/) const
{
    MapBaseTo(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<ILineStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stLine)) {
        aOther.SetBoolean(QStringLiteral("ShowLegend"), style->GetShowInLegend());
        aOther.SetInteger(QStringLiteral("Style"), int(style->GetPenStyle()));
        // Any earlier symbol goes first, so a line without a usable symbol falls back to the pen
        // style just written. With a usable symbol, the call below fills the Symbol key and the
        // pen style number remains beside it.
        aOther.RemoveSymbol();
        if (IsUsable(style->GetSymbol())) {
            aOther.SetAsText(QStringLiteral("Style"), SymbolPrefix + style->GetSymbol()->GetName());
            aOther.RemoveBitmap();
        }
        SetSize(aOther, QStringLiteral("Width"), style->GetWidth(), style->GetWidthUnits());
        SetSize(aOther, QStringLiteral("SymbolGap"), style->GetSymbolGap(), style->GetWidthUnits());
        aOther.SetFloat(QStringLiteral("SymbolRotate"),
                        style->GetSymbolRotation() * DegreesToRadians);
    }
    MapOutlineTo(aStyle, aOther);
}

void TLineStyleTatukMapper::MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                                         TGIS_LayerVector& /*aLayer*/) const
{
    MapBaseFrom(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<ILineStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stLine)) {
        style->SetShowInLegend(aOther.Boolean(QStringLiteral("ShowLegend")));
        style->SetPenStyle(TPenStyle(aOther.Integer(QStringLiteral("Style"))));
        // The pen style has been read already, so a line with a symbol gets both. Without a stored
        // symbol the style keeps the one it had.
        if (const QString symbol = aOther.Symbol(); !symbol.isEmpty())
            style->GetSymbol()->Load(symbol);
        TStyleUnitName units = unUnknown;
        style->SetWidth(Size(aOther, QStringLiteral("Width"), units));
        style->SetWidthUnits(units);
        TStyleUnitName gapUnits = unUnknown;
        style->SetSymbolGap(Size(aOther, QStringLiteral("SymbolGap"), gapUnits));
        style->SetSymbolRotation(aOther.Float(QStringLiteral("SymbolRotate")) * RadiansToDegrees);
    }
    MapOutlineFrom(aStyle, aOther);
}

// A usable symbol decides what is written, whatever point type the style holds. Otherwise the
// point type is written as a number.
void TPointStyleTatukMapper::MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                                        TGIS_LayerVector& /*aLayer*/) const
{
    MapBaseTo(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<IPointStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stPoint)) {
        aOther.SetBoolean(QStringLiteral("ShowLegend"), style->GetShowInLegend());
        if (IsUsable(style->GetSymbol())) {
            aOther.SetAsText(QStringLiteral("Style"), SymbolPrefix + style->GetSymbol()->GetName());
        } else {
            aOther.RemoveSymbol();
            // This changes the caller's style, despite the const reference to its pointer. It has
            // to come before the next step, so that the number written is that of the square.
            if (style->GetPointType() == ptSymbol)
                style->SetPointType(ptSquare);
            // The stored number is one below the point type's value, and MapStyleFrom adds the one
            // back: a type of value 3 is stored as 2 and read as 3.
            aOther.SetInteger(QStringLiteral("Style"), int(style->GetPointType()) - 1);
        }
        // The rotation is a fixed text naming a field, not a value from the style, and
        // MapStyleFrom doesn't read it back.
        aOther.SetText(QStringLiteral("SymbolRotate"), QStringLiteral("FIELD:SYMBOL_ROT:1 deg"));
        SetSize(aOther, QStringLiteral("Size"), style->GetSize(), style->GetSizeUnits());
    }
    MapOutlineTo(aStyle, aOther);
}

void TPointStyleTatukMapper::MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                                          TGIS_LayerVector& /*aLayer*/) const
{
    MapBaseFrom(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<IPointStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stPoint)) {
        style->SetShowInLegend(aOther.Boolean(QStringLiteral("ShowLegend")));
        if (const QString symbol = aOther.Symbol(); !symbol.isEmpty()) {
            // The point type isn't stored for symbols. The presence of a symbol name is what marks
            // the point as one.
            style->SetPointType(ptSymbol);
            style->GetSymbol()->Load(symbol);
        } else {
            style->SetPointType(TPointType(aOther.Integer(QStringLiteral("Style")) + 1));
        }
        TStyleUnitName units = unUnknown;
        style->SetSize(Size(aOther, QStringLiteral("Size"), units));
        style->SetSizeUnits(units);
    }
    MapOutlineFrom(aStyle, aOther);
}

// Font size, width and height share the style's single size unit. Rotation is a fixed text naming
// a field, as for points.
void TLabelStyleTatukMapper::MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                                        TGIS_LayerVector& /*aLayer*/) const
{
    MapBaseTo(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<ILabelStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stLabel)) {
        aOther.SetBoolean(QStringLiteral("ShowLegend"), style->GetShowInLegend());
        aOther.SetBoolean(QStringLiteral("Allocator"), style->GetAvoidOverlap());
        // The parameter says whether duplicates are allowed and the style whether they are hidden,
        // so the value is inverted here and again on reading.
        aOther.SetBoolean(QStringLiteral("Duplicates"), !style->GetHideDuplicates());
        aOther.SetBoolean(QStringLiteral("Visible"), style->GetLabelsVisible());
        aOther.SetText(QStringLiteral("Value"), TStyleViewUtils::SerialiseLabelFields(*style));
        aOther.SetText(QStringLiteral("FontName"), style->GetFontName());
        // A size of zero or less is not written, and a FontSize already in the section then stays.
        if (style->GetFontSize() > 0)
            SetSize(aOther, QStringLiteral("FontSize"), style->GetFontSize(),
                    style->GetSizeUnits());
        aOther.SetColor(QStringLiteral("FontColor"),
                        TStyleViewUtils::TatukColorFromUIColor(style->GetFontColour()));
        aOther.SetInteger(QStringLiteral("FontStyle"), int(style->GetFontStyles()));
        SetSize(aOther, QStringLiteral("Width"), style->GetWidth(), style->GetSizeUnits());
        SetSize(aOther, QStringLiteral("Height"), style->GetHeight(), style->GetSizeUnits());
        aOther.SetText(QStringLiteral("Rotate"), QStringLiteral("FIELD:LABEL_ROT:1 deg"));
    }
    MapOutlineTo(aStyle, aOther);
}

void TLabelStyleTatukMapper::MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                                          TGIS_LayerVector& aLayer) const
{
    MapBaseFrom(*aStyle, aOther);
    const auto style = std::dynamic_pointer_cast<ILabelStyle>(aStyle);
    if (style && aOther.Kind() == TStyleViewUtils::GetFeatureParams(stLabel)) {
        style->SetShowInLegend(aOther.Boolean(QStringLiteral("ShowLegend")));
        style->SetAvoidOverlap(aOther.Boolean(QStringLiteral("Allocator")));
        // The default of true matters for sections without these keys: duplicates are then not
        // hidden, and labels are visible.
        style->SetHideDuplicates(!aOther.Boolean(QStringLiteral("Duplicates"), true));
        style->SetLabelsVisible(aOther.Boolean(QStringLiteral("Visible"), true));
        // The layer is passed along for parsing the label value; this is the one mapper here that
        // uses its layer argument.
        TStyleViewUtils::ParseLabelValue(aOther.Text(QStringLiteral("Value")), *style, aLayer);
        style->SetFontName(aOther.Text(QStringLiteral("FontName")));
        TStyleUnitName units = unUnknown;
        style->SetFontSize(Size(aOther, QStringLiteral("FontSize"), units));
        // The unit must be set before the width and height below, which are computed for the
        // style's current unit.
        style->SetSizeUnits(units);
        style->SetFontColour(
            TStyleViewUtils::UIColorFromTatukColor(aOther.Color(QStringLiteral("FontColor"))));
        // Keeps the lowest four bits and drops the rest, so a stored 19 (binary 10011) becomes 3.
        style->SetFontStyles(TFontStyles(aOther.Integer(QStringLiteral("FontStyle")) & 0x0F));
        // Width and height are set from fixed point values, and the Width and Height parameters
        // are not consulted. A label size written by MapStyleTo therefore doesn't survive a round
        // trip.
        style->SetWidth(TStyleUnit::FromPoints(4000, style->GetSizeUnits(), 2.0));
        style->SetHeight(TStyleUnit::FromPoints(2000, style->GetSizeUnits(), 2.0));
    }
    MapOutlineFrom(aStyle, aOther);
}

// Outline keys carry their own "Outline" names within the feature's prefix, so they sit beside the
// fill's Color and Pattern without clashing.
void TOutlineStyleTatukMapper::MapStyleTo(const IOutlineStyle& aStyle, TFeatureParams& aOther)
{
    aOther.SetColor(QStringLiteral("OutlineColor"),
                    TStyleViewUtils::TatukColorFromUIColor(aStyle.GetColour()));
    aOther.SetInteger(QStringLiteral("OutlineStyle"), int(aStyle.GetPenStyle()));
    SetSize(aOther, QStringLiteral("OutlineWidth"), aStyle.GetWidth(), aStyle.GetWidthUnits());
    aOther.SetInteger(QStringLiteral("OutlinePattern"), int(aStyle.GetPattern()));
}

void TOutlineStyleTatukMapper::MapStyleFrom(IOutlineStyle& aStyle, const TFeatureParams& aOther)
{
    aStyle.SetColour(
        TStyleViewUtils::UIColorFromTatukColor(aOther.Color(QStringLiteral("OutlineColor"))));
    aStyle.SetPenStyle(TPenStyle(aOther.Integer(QStringLiteral("OutlineStyle"))));
    TStyleUnitName units = unUnknown;
    aStyle.SetWidth(Size(aOther, QStringLiteral("OutlineWidth"), units));
    aStyle.SetWidthUnits(units);
    aStyle.SetPattern(TBrushStyle(aOther.Integer(QStringLiteral("OutlinePattern"))));
}

// The pointer refers to a shared constant object that the caller must not delete. Callers check
// for null before using it.
const TStyleMapper* TThemeTatukMapper::GetMapperForStyletype(TStyleType aStyleType)
{
    switch (aStyleType) {
    case stPoint:
        return &PointMapper;
    case stLine:
        return &LineMapper;
    case stPolygon:
        return &PolygonMapper;
    case stLabel:
        return &LabelMapper;
    default:
        return nullptr;
    }
}

// The first section's type picks the mapper and key prefix for the whole theme. A section of
// another type would get only its base values, outline and label written, under the first
// section's prefix.
void TThemeTatukMapper::MapThemeTo(const ITheme& aTheme, TGIS_LayerVector& aLayer,
                                   bool aAddInactiveSections)
{
    TGIS_ParamsList& params = aLayer.ParamsList();
    // Clearing comes before the checks, so a theme with no sections or with an unmapped style type
    // still discards the layer's former parameters.
    params.Clear();
    if (aTheme.GetStyleSectionCount() == 0)
        return;
    const TStyleType styleType = StyleTypeOf(*aTheme.GetStyleSection(0));
    const TStyleMapper* mapper = GetMapperForStyletype(styleType);
    if (!mapper)
        return;
    const QString kind = TStyleViewUtils::GetFeatureParams(styleType);
    // Section 0 is filled in place without an Add, so this counts on the list having an item 0
    // after Clear.
    WriteSection(*mapper, kind, *aTheme.GetStyleSection(0), aLayer, params.Items(0));
    for (int i = 1; i < aTheme.GetStyleSectionCount(); ++i) {
        const IStyleSectionPtr section = aTheme.GetStyleSection(i);
        // Skipped sections leave no gap, so positions can differ between theme and layer: with
        // section 1 inactive and left out, theme section 2 lands in parameter section 1.
        if (section->GetActive() || aAddInactiveSections)
            WriteSection(*mapper, kind, *section, aLayer, params.Add());
    }
}

// Rewrites one section without clearing it, so keys that the mappers neither write nor remove are
// kept. The index counts the layer's parameter sections, which needn't match the theme's positions
// if MapThemeTo left out inactive ones. A type without a mapper changes nothing.
void TThemeTatukMapper::MapStyleSectionTo(const IStyleSection& aStyleSection,
                                          TGIS_LayerVector& aLayer, int aSectionIndex)
{
    const TStyleType styleType = StyleTypeOf(aStyleSection);
    if (const TStyleMapper* mapper = GetMapperForStyletype(styleType))
        WriteSection(*mapper, TStyleViewUtils::GetFeatureParams(styleType), aStyleSection, aLayer,
                     aLayer.ParamsList().Items(aSectionIndex));
}

// The style type comes from the layer's default shape type, not from the parameters.
void TThemeTatukMapper::MapThemeFrom(ITheme& aTheme, TGIS_LayerVector& aLayer,
                                     const IThemeInfo* aThemeInfo)
{
    // The old sections go first, so a layer whose shape type has no mapper leaves the theme empty.
    aTheme.ClearStyleSections(false);
    const TStyleType styleType = TStyleViewUtils::StyleTypeForShapeType(aLayer.DefaultShapeType());
    const TStyleMapper* mapper = GetMapperForStyletype(styleType);
    if (styleType == stUnknown || !mapper)
        return;
    const QString kind = TStyleViewUtils::GetFeatureParams(styleType);
    TGIS_ParamsList& params = aLayer.ParamsList();
    for (int i = 0; i < params.Count(); ++i) {
        TGIS_ParamsSection& section = params.Items(i);
        const IStyleSectionPtr styleSection =
            TStyleCreator::CreateStyleSection(aTheme, styleType, spNone);
        // The theme information is optional and may list fewer names than there are sections.
        // Sections beyond its end keep the name they were created with.
        if (aThemeInfo && i < aThemeInfo->GetStyleCount())
            styleSection->SetName(aThemeInfo->GetStyleName(i));
        aTheme.AddStyleSection(styleSection);
        TFeatureParams feature(section, kind);
        mapper->MapStyleFrom(styleSection->GetStyle(), feature, aLayer);
        TFeatureParams label(section, QStringLiteral("Label"));
        LabelMapper.MapStyleFrom(styleSection->GetLabelStyle(), label, aLayer);
        styleSection->GetRule()->SetExpression(section.Query());
        styleSection->SetActive(section.Visible());
        const QString legend = section.Legend();
        // The number in the substitute caption counts from zero, so the first section without a
        // legend text becomes "Section 0".
        styleSection->SetCaption(legend.isEmpty() ? QStringLiteral("Section %1").arg(i) : legend);
    }
}

// Theme information with a version above 1 leaves the legend setting alone. Without any
// information the rule applies.
void TThemeRules::NewThemeCreated(ITheme& aTheme, const IThemeInfo* aThemeInfo)
{
    if (aThemeInfo && aThemeInfo->GetVersion() > 1)
        return;
    if (aTheme.GetStyleSectionCount() == 1)
        TStyleUtils::SetShowInLegend(aTheme.GetStyleSection(0)->GetStyle(), false);
}

// The count is tested for exactly two, so this must be called once the new section is in the
// theme. Later additions don't touch the first section, and its setting then stays as it is.
void TThemeRules::NewStyleSectionCreated(ITheme& aTheme, const IStyleSection& /*aStyleSection*/)
{
    if (aTheme.GetStyleSectionCount() != 2)
        return;
    const IShapeStylePtr first = aTheme.GetStyleSection(0)->GetStyle();
    if (!TStyleUtils::GetShowInLegend(first))
        TStyleUtils::SetShowInLegend(first, true);
}
