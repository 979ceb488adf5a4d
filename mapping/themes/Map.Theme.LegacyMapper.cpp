/*
 * Converts a legacy layer in passes over state kept in the mapper. The parameter sections become
 * theme sections first, with a map from each stamp to a section index; the shapes are then looked
 * up in that map to find the used sections, to receive section names and rotations and to scale
 * sizes. The indexes are positions in the theme, so sections are deleted only in the last pass.
 * One mapper handles one layer at a time, since each conversion resets the shared state.
 */
#include "mapping/themes/Map.Theme.LegacyMapper.h"

#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Style.Units.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "mapping/themes/Map.Theme.TatukMapper.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RadiansToDegrees = 57.29577951308232;
constexpr double ZoomTolerance = 1e-9;
constexpr TColor White = 0xFFFFFF;

const QString QvSymbolField = QStringLiteral("QVSYMBOL");
const QString ThemeField = QString(ThemeFieldName);
const QString LabelTextField = QStringLiteral("TEXT");
const QString ZoomFontSizeField = QStringLiteral("ZOOMFONTSZ");
const QString ZoomSymbolSizeField = QStringLiteral("ZOOMSYMSZ");
const QString LabelRotationField = QStringLiteral("LABEL_ROT");
const QString SymbolRotationField = QStringLiteral("SYMBOL_ROT");

bool HasField(const TGIS_LayerVector& aLayer, const QString& aName)
{
    return aLayer.FindField(aName) >= 0;
}

// A shape without a stamp yields an empty string, which finds no entry, because MapSections skips
// empty stamps.
QString StampOf(const TGIS_Shape& aShape)
{
    return aShape.GetField(QvSymbolField).toString();
}

void WriteRotation(TGIS_Shape& aShape, const QString& aField, double aDegrees)
{
    if (aShape.Layer() && HasField(*aShape.Layer(), aField))
        TQvLayerFields::SetShapeFieldValue(aShape, aField, aDegrees);
}

// White text on a white ground that is not clear could never be read.
void MakeLabelReadable(ILabelStyle& aStyle)
{
    // Masking with White ignores bits above the 24 colour bits, and only full white counts:
    // 0xFEFEFE on white is left as it is.
    if ((aStyle.GetFontColour() & White) == White && (aStyle.GetColour() & White) == White &&
        aStyle.GetPattern() != bsClear)
        aStyle.SetFontColour(0);
}

void UseStandardSizes(const IStyleSection& aSection)
{
    // A label sized in other units than points keeps its size, while a point symbol becomes 8
    // points whatever its units were. A style that is no IPointStyle stays unchanged.
    const ILabelStylePtr label = aSection.GetLabelStyle();
    if (label && label->GetSizeUnits() == unPt)
        label->SetFontSize(8.0);
    if (const auto point = std::dynamic_pointer_cast<IPointStyle>(aSection.GetStyle())) {
        point->SetSize(8.0);
        point->SetSizeUnits(unPt);
    }
}

} // namespace

TLegacyThemeMapper::TLegacyThemeMapper(IThemeServicePtr aThemeService,
                                       IStyleEqualityComparerFactoryPtr aStyleComparerFactory)
    : fThemeService(std::move(aThemeService))
    , fStyleComparerFactory(std::move(aStyleComparerFactory))
{}

// Both scaling methods divide by fProjectScale and read fProjectSettings, so they may run only
// when this is true. Null settings or the initial scale of 0 turn the zoom off.
bool TLegacyThemeMapper::LegacyZoomInUse() const
{
    return fProjectSettings && std::abs(fProjectSettings->LegacyLSZoomBaseScale) > ZoomTolerance &&
           std::abs(fProjectScale) > ZoomTolerance;
}

IThemePtr TLegacyThemeMapper::CreateThemeFromLegacyLayer(TGIS_LayerVector& aLayer)
{
    if (!HasField(aLayer, QvSymbolField))
        return {};
    const TStyleType styleType = TStyleViewUtils::StyleTypeForShapeType(aLayer.DefaultShapeType());
    if (styleType == stUnknown)
        return {};
    fLayer = &aLayer;
    fShapeStyleComparer = fStyleComparerFactory->GetComparer(styleType);
    fLabelStyleComparer = fStyleComparerFactory->GetComparer(stLabel);
    fShapeSections.clear();
    fUsedSections.clear();

    // A layer outside a viewer is checked against the dataset's themes alone.
    TGIS_Viewer noViewer;
    TGIS_Viewer& viewer = aLayer.Viewer() ? *aLayer.Viewer() : noViewer;
    IThemePtr theme = TStyleCreator::CreateTheme(
        fThemeService->GetUniqueThemeName(viewer, aLayer.Caption(), nullptr), ttUserTheme);
    theme->SetVersion(1);

    MapSections(*theme, styleType);
    MarkUsedSections();
    FixLegendCaptions(*theme);
    WriteShapes(*theme);
    RemoveUnusedSections(*theme);
    return theme;
}

void TLegacyThemeMapper::MapSections(ITheme& aTheme, TStyleType aStyleType)
{
    const TStyleMapper* shapeMapper = TThemeTatukMapper::GetMapperForStyletype(aStyleType);
    const TStyleMapper* labelMapper = TThemeTatukMapper::GetMapperForStyletype(stLabel);
    const QString kind = TStyleViewUtils::GetFeatureParams(aStyleType);
    TGIS_ParamsList& params = fLayer->ParamsList();
    // A repeated stamp ends the conversion here, before any shape is written: the layer stays
    // as it was.
    for (int i = 1; i < params.Count(); ++i) {
        TGIS_ParamsSection& source = params.Items(i);
        const QString stamp = TStyleUtils::GetQvSymbolValue(source.Query());
        if (stamp.isEmpty())
            continue;
        TFeatureParams feature(source, kind);
        TFeatureParams label(source, QStringLiteral("Label"));
        // The new section is only a candidate: it joins the theme further down if no section there
        // looks the same, otherwise the stamp shares the section already present.
        const IStyleSectionPtr section =
            TStyleCreator::CreateStyleSection(aTheme, aStyleType, spNone);
        shapeMapper->MapStyleFrom(section->GetStyle(), feature, *fLayer);
        labelMapper->MapStyleFrom(section->GetLabelStyle(), label, *fLayer);
        // The look is settled before the comparison below, so stamps that differ only in what is
        // overridden here can share a section, such as point symbols of 6 and 12 points that both
        // become 8 without legacy zoom.
        MakeLabelReadable(*section->GetLabelStyle());
        if (!LegacyZoomInUse())
            UseStandardSizes(*section);

        const bool showInLegend = feature.Boolean(QStringLiteral("ShowLegend"));
        const QString legend = source.Legend();
        int index = -1;
        for (int s = 0; s < aTheme.GetStyleSectionCount(); ++s) {
            const IStyleSectionPtr other = aTheme.GetStyleSection(s);
            if (fShapeStyleComparer->IsEqual(other->GetStyle(), section->GetStyle()) &&
                fLabelStyleComparer->IsEqual(other->GetLabelStyle(), section->GetLabelStyle())) {
                index = s;
                break;
            }
        }
        if (index < 0) {
            section->SetActive(true);
            // The number is the position in the layer's parameter list, not in the theme. The
            // caption is a placeholder that a later equal section with a legend may replace.
            QString caption = QStringLiteral("Section %1").arg(i);
            if (showInLegend && !legend.isEmpty()) {
                caption = legend;
                TStyleUtils::SetShowInLegend(section->GetStyle(), true);
            }
            section->SetCaption(TStyleUtils::GetUniqueStyleSectionCaption(aTheme, caption));
            aTheme.AddStyleSection(section);
            index = aTheme.GetStyleSectionCount() - 1;
        } else {
            const IStyleSectionPtr equal = aTheme.GetStyleSection(index);
            // One visible source is enough to show the shared section. A placeholder caption gives
            // way to a legend even if that legend is not shown: "Section 3" becomes "Oak" when a
            // later equal section has that legend.
            if (showInLegend)
                TStyleUtils::SetShowInLegend(equal->GetStyle(), true);
            if (equal->GetCaption().startsWith(QStringLiteral("Section "), Qt::CaseInsensitive) &&
                !legend.isEmpty())
                equal->SetCaption(TStyleUtils::GetUniqueStyleSectionCaption(aTheme, legend));
        }

        if (fShapeSections.contains(stamp))
            throw EMvException(QStringLiteral("Duplicates not allowed: %1").arg(stamp));
        TShapeData data;
        data.fId = stamp;
        data.fStyleSectionIndex = index;
        // Angles are radians in the parameter section and degrees in the shape fields: 1.5708
        // becomes about 90.
        data.fLabelRotation = label.Float(QStringLiteral("Rotate")) * RadiansToDegrees;
        data.fPointRotation =
            TFeatureParams(source, QStringLiteral("Marker")).Float(QStringLiteral("SymbolRotate")) *
            RadiansToDegrees;
        fShapeSections.emplace(stamp, data);
    }
}

// The pointer leads into fShapeSections and holds until the next conversion clears the map; null
// means the shape has no converted stamp.
const TLegacyThemeMapper::TShapeData* TLegacyThemeMapper::DataOf(const TGIS_Shape& aShape) const
{
    const auto found = fShapeSections.find(StampOf(aShape));
    return found == fShapeSections.end() ? nullptr : &found->second;
}

void TLegacyThemeMapper::MarkUsedSections()
{
    for (const TGIS_Shape* shape : fLayer->Shapes()) {
        const TShapeData* data = DataOf(*shape);
        if (!data)
            continue;
        // Inserting at the lower bound keeps the list sorted and free of repeats, which the binary
        // search in RemoveUnusedSections needs: 3 goes into 1, 4 as 1, 3, 4, and a second 3 is
        // dropped.
        const auto at =
            std::lower_bound(fUsedSections.begin(), fUsedSections.end(), data->fStyleSectionIndex);
        if (at == fUsedSections.end() || *at != data->fStyleSectionIndex)
            fUsedSections.insert(at, data->fStyleSectionIndex);
    }
}

// Sections with equal shape styles can exist side by side when their label styles differ. A hidden
// one takes the caption of the first shown section that draws shapes alike, passed through the
// unique caption helper, and stays hidden. Section 0 takes no part.
void TLegacyThemeMapper::FixLegendCaptions(ITheme& aTheme) const
{
    for (int i = 1; i < aTheme.GetStyleSectionCount(); ++i) {
        const IStyleSectionPtr hidden = aTheme.GetStyleSection(i);
        if (TStyleUtils::GetShowInLegend(hidden->GetStyle()))
            continue;
        for (int s = 1; s < aTheme.GetStyleSectionCount(); ++s) {
            const IStyleSectionPtr shown = aTheme.GetStyleSection(s);
            if (s != i && TStyleUtils::GetShowInLegend(shown->GetStyle()) &&
                fShapeStyleComparer->IsEqual(shown->GetStyle(), hidden->GetStyle())) {
                hidden->SetCaption(
                    TStyleUtils::GetUniqueStyleSectionCaption(aTheme, shown->GetCaption()));
                break;
            }
        }
    }
}

void TLegacyThemeMapper::WriteShapes(const ITheme& aTheme)
{
    fThemeService->EnsureThemeFieldExists(*fLayer);
    const TQvLayerVector wrapper(fLayer);
    for (TGIS_Shape* shape : fLayer->Shapes()) {
        // The entry is changed below, so DataOf with its const result does not serve here. Shapes
        // with the same stamp share it, and fHasLabel holds for the current shape alone.
        const auto found = fShapeSections.find(StampOf(*shape));
        if (found == fShapeSections.end())
            continue;
        TShapeData& data = found->second;
        const IStyleSectionPtr section = aTheme.GetStyleSection(data.fStyleSectionIndex);
        TQvLayerFields::SetShapeFieldValue(*shape, ThemeField, section->GetName());
        data.fHasLabel = HasField(*fLayer, LabelTextField) &&
                         !shape->GetField(LabelTextField).toString().isEmpty();
        if (LegacyZoomInUse()) {
            ScaleLabelFontSize(*shape, data, *section);
            ScaleSymbolSize(*shape, *section);
        }
        if (std::abs(data.fLabelRotation) > 0.01) {
            WriteRotation(*shape, LabelRotationField, data.fLabelRotation);
            if (TGIS_Shape* labelShape = wrapper.GetLabelShape(shape))
                WriteRotation(*labelShape, LabelRotationField, data.fLabelRotation);
        }
        if (data.fPointRotation != 0)
            WriteRotation(*shape, SymbolRotationField, data.fPointRotation);
    }
}

// The label style belongs to a section that several shapes may share, so once it is in metres the
// size is only raised, and the shape with the largest size decides.
void TLegacyThemeMapper::ScaleLabelFontSize(TGIS_Shape& aShape, const TShapeData& aData,
                                            const IStyleSection& aSection) const
{
    if (!HasField(*fLayer, ZoomFontSizeField))
        return;
    const double value = aShape.GetField(ZoomFontSizeField).toDouble();
    if (std::abs(value) < 0.001)
        return;
    // With a scale of 0.05 and a maximum of 20, a value of 10000 gives 500, above the limit of 20
    // / 0.05 = 400. A shape with label text then gets 400, one without gets 10 / 0.05 = 200.
    double size = value * fProjectScale;
    const double largest = fProjectSettings->LegacyLSZoomMaxFontSize / fProjectScale;
    if (size > largest)
        size = aData.fHasLabel ? largest : 10 / fProjectScale;
    const double metres = TStyleUnit::FromPoints(size, unMetres, 2.0);
    const ILabelStylePtr label = aSection.GetLabelStyle();
    if (label->GetSizeUnits() != unMetres || label->GetFontSize() < metres) {
        label->SetFontSize(metres);
        label->SetSizeUnits(unMetres);
    }
    if (label->GetWidth() < 4000)
        label->SetWidth(4000);
    if (label->GetHeight() < 2000)
        label->SetHeight(2000);
}

void TLegacyThemeMapper::ScaleSymbolSize(TGIS_Shape& aShape, const IStyleSection& aSection) const
{
    const auto point = std::dynamic_pointer_cast<IPointStyle>(aSection.GetStyle());
    if (!point || TStyleUtils::IsStockSymbol(point->GetPointType()) ||
        !HasField(*fLayer, ZoomSymbolSizeField))
        return;
    const double value = aShape.GetField(ZoomSymbolSizeField).toDouble();
    if (std::abs(value) < 0.001)
        return;
    // With a scale of 0.05 and a maximum of 20, a value of 4000 gives 4000 * 0.05 / 20 = 10, under
    // the limit of 20 / 0.05 = 400.
    const double size = std::min(value * fProjectScale / 20,
                                 fProjectSettings->LegacyLSZoomMaxFontSize / fProjectScale);
    const double metres = TStyleUnit::FromPoints(size, unMetres, 1.3);
    // The size in metres is turned back into points with another factor than above, and the limits
    // apply to this result; outside 0.01 to 16 the symbol keeps its size.
    const double points = TStyleUnit::ToPoints(metres, unMetres, 2.0);
    if (points < 0.01 || points > 16)
        return;
    if (point->GetSizeUnits() != unMetres || point->GetSize() < metres) {
        point->SetSize(metres);
        point->SetSizeUnits(unMetres);
    }
}

void TLegacyThemeMapper::RemoveUnusedSections(ITheme& aTheme) const
{
    // Going down from the end leaves the positions still to be checked unchanged: with 1 and 3
    // used out of five sections, 4 goes first, then 2. Section 0 stays even when no shape uses it.
    for (int i = aTheme.GetStyleSectionCount() - 1; i >= 1; --i) {
        if (!std::binary_search(fUsedSections.begin(), fUsedSections.end(), i))
            aTheme.DeleteStyleSection(i);
    }
}
