/*
 * Builds themes, sections and styles from the service container and fills in their starting
 * values. CreateStyleSection joins a shape style, a label style and a free name into a section,
 * and TThemeBuilder adds such sections to the theme it is editing. The builder pairs that theme
 * with a separate snapshot: SaveTheme copies the theme into it and RevertTheme copies it back. The
 * loading code also starts from these defaults before it overwrites them with stored values.
 */
#include "mapping/styles/Map.Style.Creator.h"

#include "mapping/styles/Map.Style.Units.h"
#include "platform/ioc/ServiceLocator.h"

IThemePtr TStyleCreator::CreateTheme(const QString& aName, TThemeType aType)
{
    IThemePtr theme = ServiceLocator().GetService<ITheme>();
    theme->SetName(aName);
    theme->SetThemeType(aType);
    return theme;
}

IPointStylePtr TStyleCreator::CreatePointStyle(TStyleInitHint aPurpose)
{
    IPointStylePtr style = ServiceLocator().GetService<IPointStyle>();
    InitPointStyle(*style, aPurpose);
    return style;
}

ILineStylePtr TStyleCreator::CreateLineStyle(TStyleInitHint aPurpose)
{
    ILineStylePtr style = ServiceLocator().GetService<ILineStyle>();
    InitLineStyle(*style, aPurpose);
    return style;
}

IPolygonStylePtr TStyleCreator::CreatePolygonStyle(TStyleInitHint aPurpose)
{
    IPolygonStylePtr style = ServiceLocator().GetService<IPolygonStyle>();
    InitPolygonStyle(*style, aPurpose);
    return style;
}

ILabelStylePtr TStyleCreator::CreateLabelStyle(TStyleInitHint aPurpose)
{
    ILabelStylePtr style = ServiceLocator().GetService<ILabelStyle>();
    InitLabelStyle(*style, aPurpose);
    return style;
}

IStyleSectionPtr TStyleCreator::CreateStyleSection(const ITheme& aTheme, TStyleType aStyleType,
                                                   TStyleInitHint aPurpose)
{
    // The style is chosen before the section is made, so an unsupported type returns empty without
    // creating one.
    IShapeStylePtr style;
    switch (aStyleType) {
    case stPoint:
        style = CreatePointStyle(aPurpose);
        break;
    case stLine:
        style = CreateLineStyle(aPurpose);
        break;
    case stPolygon:
        style = CreatePolygonStyle(aPurpose);
        break;
    default:
        return {};
    }
    IStyleSectionPtr section = ServiceLocator().GetService<IStyleSection>();
    section->SetStyle(style);
    section->SetLabelStyle(CreateLabelStyle(aPurpose));
    // Name and caption both count the sections already in the theme, as this one has not been
    // added. With three sections the name starts from D and the caption is "Section 3". Creating
    // two sections without adding the first would give both the same name.
    section->SetName(NextStyleSectionName(aTheme));
    section->SetCaption(QStringLiteral("Section %1").arg(aTheme.GetStyleSectionCount()));
    section->SetActive(true);
    return section;
}

void TStyleCreator::InitPointStyle(IPointStyle& aStyle, TStyleInitHint /*aPurpose*/)
{
    aStyle.SetShowInLegend(true);
    aStyle.SetColour(0x0000FF);
    aStyle.SetPointType(ptSquare);
    // The size is stated in points and converted to the unit set here, so the unit in both calls
    // has to change together.
    aStyle.SetSizeUnits(unMetres);
    aStyle.SetSize(TStyleUnit::FromPoints(8.0, unMetres, 1.3));
}

void TStyleCreator::InitLineStyle(ILineStyle& aStyle, TStyleInitHint /*aPurpose*/)
{
    aStyle.SetShowInLegend(true);
    aStyle.SetColour(0xFF0000);
    aStyle.SetPenStyle(psSolid);
    aStyle.SetWidthUnits(unPt);
    aStyle.SetWidth(TStyleUnit::FromPoints(1.0, unPt, 2.0));
}

void TStyleCreator::InitPolygonStyle(IPolygonStyle& aStyle, TStyleInitHint aPurpose)
{
    aStyle.SetShowInLegend(true);
    aStyle.SetColour(0xFF0000);
    // A general-purpose polygon starts without a fill, and every other purpose starts solid.
    aStyle.SetPattern(aPurpose == spGeneral ? bsClear : bsSolid);
    aStyle.SetSymbolSizeUnits(unPt);
    aStyle.SetSymbolSize(TStyleUnit::FromPoints(10.0, unPt, 2.0));
    aStyle.GetOutline()->SetColour(0x0000FF);
    aStyle.GetOutline()->SetWidth(1.0);
}

void TStyleCreator::InitLabelStyle(ILabelStyle& aStyle, TStyleInitHint aPurpose)
{
    aStyle.SetShowInLegend(false);
    aStyle.SetAvoidOverlap(false);
    aStyle.SetHideDuplicates(false);
    aStyle.SetLabelsVisible(true);
    // The count is tested so that initialising a style that already has fields doesn't add
    // another. Code that fills in its own fields has to clear this one first, as ReadLabelStyle
    // does.
    if (aPurpose == spGeneral && aStyle.GetLabelFieldCount() == 0)
        aStyle.AddLabelField(QStringLiteral("TEXT"));
    aStyle.SetFontColour(2);
    aStyle.SetFontName(QStringLiteral("Arial"));
    aStyle.SetSizeUnits(unMetres);
    aStyle.SetFontSize(TStyleUnit::FromPoints(8.0, unMetres, 2.0));
    aStyle.SetColour(0x00FFFF);
    aStyle.SetPattern(bsClear);
    aStyle.SetWidth(TStyleUnit::FromPoints(4000.0, unMetres, 2.0));
    aStyle.SetHeight(TStyleUnit::FromPoints(2000.0, unMetres, 2.0));
    const IOutlineStylePtr outline = aStyle.GetOutline();
    // The clear pen keeps the label's frame undrawn, while its width is still set for when a pen
    // style is chosen.
    outline->SetPenStyle(psClear);
    outline->SetWidthUnits(unPt);
    outline->SetWidth(TStyleUnit::FromPoints(0.1, unPt, 2.0));
}

void TStyleCreator::InitDefaultSection(const IStyleSectionPtr& aDefaultStyleSection)
{
    // A missing section or a section without a rule is accepted and left alone.
    if (aDefaultStyleSection && aDefaultStyleSection->GetRule())
        aDefaultStyleSection->GetRule()->SetExpression(QString());
}

QString TStyleCreator::NextStyleSectionName(const ITheme& aTheme, std::optional<int> aIndex)
{
    const int index = aIndex.value_or(aTheme.GetStyleSectionCount());
    // The double modulo keeps negative indices in range: 27 gives B, and -1 gives Z, where a
    // single modulo would fall before A.
    QString letter(QChar(u'A' + ((index % 26) + 26) % 26));
    if (!aTheme.StyleSectionExists(letter))
        return letter;
    // A theme holding just A and C has a count of 2, so C is tried, found taken, and C2 is
    // returned. The loop ends because a theme has a finite number of sections.
    for (int n = 2;; ++n) {
        QString name = letter + QString::number(n);
        if (!aTheme.StyleSectionExists(name))
            return name;
    }
}

IThemePtr TThemeBuilder::NewTheme(TStyleType aStyleType, bool aCreateDefaultStyleSection,
                                  const QString& aThemeName)
{
    // Only unnamed themes advance the counter, so the first of them is "Theme 1" however many
    // named ones came before.
    QString name = aThemeName;
    if (name.isEmpty())
        name = QStringLiteral("Theme %1").arg(++fThemeCount);
    fTheme = TStyleCreator::CreateTheme(name, ttUserTheme);
    if (aCreateDefaultStyleSection) {
        const IStyleSectionPtr section =
            TStyleCreator::CreateStyleSection(*fTheme, aStyleType, spGeneral);
        if (section)
            fTheme->AddStyleSection(section);
    }
    // The snapshot is taken after the default section is added, so a revert returns to the theme
    // including that section.
    SaveTheme();
    return fTheme;
}

IStyleSectionPtr TThemeBuilder::NewStyleSection()
{
    if (!fTheme || fTheme->GetStyleSectionCount() == 0)
        return {};
    // The type is taken from the first section's style, so further sections match it. The snapshot
    // is not renewed here, which leaves the addition open to RevertTheme.
    const IShapeStylePtr style = fTheme->GetStyleSection(0)->GetStyle();
    if (!style)
        return {};
    IStyleSectionPtr section =
        TStyleCreator::CreateStyleSection(*fTheme, style->GetStyleType(), spGeneral);
    if (section)
        fTheme->AddStyleSection(section);
    return section;
}

void TThemeBuilder::SaveTheme()
{
    // Without a theme the snapshot goes too, so that a later revert can't bring back an earlier
    // theme's content. Otherwise one snapshot object is reused and overwritten.
    if (!fTheme) {
        fOriginalTheme.reset();
        return;
    }
    if (!fOriginalTheme)
        fOriginalTheme = TStyleCreator::CreateTheme(QString(), ttUserTheme);
    fOriginalTheme->Assign(fTheme);
}

void TThemeBuilder::RevertTheme()
{
    // The content is copied into the existing object and the pointer stays the same, so holders of
    // Theme() see the reverted state.
    if (fTheme && fOriginalTheme)
        fTheme->Assign(fOriginalTheme);
}

void TThemeBuilder::SetTheme(IThemePtr aTheme)
{
    // The builder shares the given theme and doesn't copy it. The snapshot is renewed at once, so
    // a revert never mixes two themes.
    fTheme = std::move(aTheme);
    SaveTheme();
}
