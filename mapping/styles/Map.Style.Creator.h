#pragma once

// The one place new themes, sections and styles are made and given their default look. They
// come from the global container by interface, so each style has its own outline and symbol.

#include "mapping/styles/Map.Style.Interfaces.h"

#include <optional>

class TStyleCreator
{
public:
    TStyleCreator() = delete;

    static IThemePtr CreateTheme(const QString& aName, TThemeType aType);
    static IPointStylePtr CreatePointStyle(TStyleInitHint aPurpose);
    static ILineStylePtr CreateLineStyle(TStyleInitHint aPurpose);
    static IPolygonStylePtr CreatePolygonStyle(TStyleInitHint aPurpose);
    static ILabelStylePtr CreateLabelStyle(TStyleInitHint aPurpose);
    // A section for the theme, not added to it; none for a style type other than point, line
    // or polygon.
    static IStyleSectionPtr CreateStyleSection(const ITheme& aTheme, TStyleType aStyleType,
                                               TStyleInitHint aPurpose);
    static void InitPointStyle(IPointStyle& aStyle, TStyleInitHint aPurpose);
    static void InitLineStyle(ILineStyle& aStyle, TStyleInitHint aPurpose);
    static void InitPolygonStyle(IPolygonStyle& aStyle, TStyleInitHint aPurpose);
    static void InitLabelStyle(ILabelStyle& aStyle, TStyleInitHint aPurpose);
    static void InitDefaultSection(const IStyleSectionPtr& aDefaultStyleSection);
    // A, B ... Z, then A again, with 2, 3 ... appended while a section has the name. Without an
    // index, from the theme's section count.
    static QString NextStyleSectionName(const ITheme& aTheme,
                                        std::optional<int> aIndex = std::nullopt);
};

// Edits one theme at a time and keeps a snapshot of it to revert to.
class TThemeBuilder
{
public:
    IThemePtr NewTheme(TStyleType aStyleType, bool aCreateDefaultStyleSection,
                       const QString& aThemeName = QString());
    // A section of the theme's style type, added to it; none without a typed first section.
    IStyleSectionPtr NewStyleSection();
    void SaveTheme();
    void RevertTheme();

    const IThemePtr& Theme() const { return fTheme; }
    void SetTheme(IThemePtr aTheme);

private:
    IThemePtr fTheme;
    IThemePtr fOriginalTheme;
    int fThemeCount = 0;
};
