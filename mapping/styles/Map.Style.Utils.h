#pragma once

// Questions about styles, symbols and themes, and the link between styles and the kit: colours,
// the label value that names a label style's fields, a layer's field names and the parameter
// section of a style section.

#include "mapping/styles/Map.Style.Interfaces.h"
#include "platform/gis/GisLayer.h"

#include <QColor>
#include <QList>

#include <array>

inline constexpr std::array<const char*, 6> StyleTypeNames = {"Unknown", "Point", "Line",
                                                              "Polygon", "Label", "Outline"};
// Fields the display hides that a label may still show.
inline constexpr std::array<const char*, 5> ListedHiddenFields = {"ENT_TYPE", "ENTERPRISE",
                                                                  "SEASON", "PADDOCK", "QV_RADIUS"};

class TStyleUtils
{
public:
    TStyleUtils() = delete;

    static IOutlineStylePtr GetOutlineStyle(const IStylePtr& aStyle);
    static bool GetShowInLegend(const IStylePtr& aStyle);
    static void SetShowInLegend(const IStylePtr& aStyle, bool aShowInLegend);
    static QString GetStyleTypeName(TStyleType aStyle);
    static bool IsShapeStyleType(TStyleType aStyle);
    static bool IsStockSymbol(TPointType aPointType);
    static bool IsSymbolAssigned(const IQvSymbolPtr& aSymbol);
    static bool IsSameSymbol(const IQvSymbolPtr& aSymbol1, const IQvSymbolPtr& aSymbol2);
    static bool CaptionExists(const ITheme& aTheme, const QString& aCaption);
    // "Section_2", "Section_3" ... while a section of the theme has the caption.
    static QString GetUniqueStyleSectionCaption(const ITheme& aTheme,
                                                const QString& aStyleSectionCaption);
    // By a variant type code (2 smallint ... 258 Unicode string).
    static TShapeFieldType GetShapeFieldType(int aVarType);
    // The date-time stamp a legacy layer refers to its symbol by; empty when there is none.
    static QString GetQvSymbolValue(const QString& aText);
    // Random colours on the 0-240 hue, saturation and luminance scale.
    static QList<TColor> RandomColours(int aColourCount);
    // Hue, luminance and saturation from 0 to 240, as the desktop's colour dialog gives them.
    static TColor ColorHLSToRGB(int aHue, int aLuminance, int aSaturation);
};

class TStyleViewUtils
{
public:
    TStyleViewUtils() = delete;

    static QColor TatukColorFromUIColor(TColor aColour);
    static TColor UIColorFromTatukColor(const QColor& aColour);
    static QString SerialiseLabelFields(const ILabelStyle& aStyle);
    // Appends the field names of the label value to the list.
    static void ParseLabelValue(const QString& aValue, QStringList& aLabelFieldNames);
    // Adds to the style the label value's fields that the layer has; false for an empty value.
    static bool ParseLabelValue(const QString& aValue, ILabelStyle& aStyle,
                                TGIS_LayerVector& aLayer);
    static void GetLayerFieldNames(TGIS_LayerVector& aLayer, QStringList& aFieldNames);
    static bool FieldExistsInLayer(TGIS_LayerVector& aLayer, const QString& aFieldName);
    // The layer's first section for an empty name, else the later section whose query selects
    // the section name; null when there is none.
    static TGIS_ParamsSection* GetParams(TGIS_LayerVector& aLayer, const QString& aSectionName);
    // The key prefix of the parameters a style type fills ("Marker", "Line", "Area", "Label");
    // empty for other types.
    static QString GetFeatureParams(TStyleType aStyleType);
    static QString GetShapeTypeName(TGIS_ShapeType aShapeType);
    static TShapeFieldType ShapeFieldType(TGIS_FieldType aFieldType, int aDecimals);
    static TStyleType StyleTypeForShapeType(TGIS_ShapeType aShapeType);
    // Start and end colour exactly, between them colours at d * 99 / count + 1 on a scale of
    // 100, in HSL or in RGB.
    static QList<TColor> GradientColours(TColor aStartColour, TColor aEndColour, int aColourCount,
                                         bool aHSL);
};
