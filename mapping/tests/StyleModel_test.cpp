/*
 * Pins down how styles, style sections, themes and theme lists behave, and what the creator and
 * builder put into them. Many tests make two objects, assign one to the other and then check what
 * was copied, what was kept and which objects stay separate. A theme keeps its sections in order
 * and the first is the default, whose rule is emptied when it is added; the expectations on
 * clearing, copying and reverting build on this. Sizes of created styles depend on the zoom, which
 * has to be set first.
 */
#include "StyleSupport.h"

#include "core/base/RtlExcept.h"
#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Styles.h"
#include "mapping/styles/Map.Themes.h"

#include <QImage>

namespace {

using StyleModel = StyleTest;

template <class T> std::shared_ptr<T> Resolve()
{
    return GlobalContainer().Resolve<T>();
}

// The section is made against an empty throwaway theme, then its generated name and caption are
// overwritten. The rule is built from the name, so C gives QVTHEME='C'. Tests use that text to see
// whether a theme kept the rule or emptied it.
IStyleSectionPtr Section(const QString& aName, const QString& aCaption = QString())
{
    auto section = TStyleCreator::CreateStyleSection(TTheme(), stPolygon, spGeneral);
    section->SetName(aName);
    section->SetCaption(aCaption);
    section->GetRule()->SetExpression(QStringLiteral("QVTHEME='%1'").arg(aName));
    return section;
}

TEST_F(StyleModel, NewStylesHaveTheirDefaultsAndObjectsOfTheirOwn)
{
    const auto point = Resolve<IPointStyle>();
    EXPECT_EQ(point->GetStyleType(), stPoint);
    EXPECT_EQ(point->GetPointType(), ptCross);
    EXPECT_EQ(point->GetSize(), 2.0);
    EXPECT_EQ(point->GetSizeUnits(), unPt);
    EXPECT_EQ(Resolve<ILineStyle>()->GetWidth(), 1.0);
    const auto label = Resolve<ILabelStyle>();
    EXPECT_EQ(label->GetFontSize(), 8.0);
    EXPECT_EQ(label->GetSizeUnits(), unPt);
    EXPECT_EQ(Resolve<IOutlineStyle>()->GetWidthUnits(), unPt);

    const auto a = Resolve<IPolygonStyle>();
    const auto b = Resolve<IPolygonStyle>();
    ASSERT_TRUE(a->GetOutline() && a->GetSymbol());
    // Outline and symbol are compared by address. If two styles shared one, a change to the first
    // would show up in the second.
    EXPECT_NE(a->GetOutline(), b->GetOutline());
    EXPECT_NE(a->GetSymbol(), b->GetSymbol());
    EXPECT_TRUE(a->GetSymbol()->IsEmpty());
    EXPECT_NE(Resolve<ILabelStyle>()->GetOutline(), label->GetOutline());
}

TEST_F(StyleModel, FillTypeOfAPolygon)
{
    const auto style = Resolve<IPolygonStyle>();
    QImage image(2, 2, QImage::Format_RGB32);
    // The steps below build on one style, so their order matters: the type goes from pattern to
    // symbol, to image and back to pattern.
    style->SetSymbolSize(5);
    EXPECT_EQ(style->GetFillType(), pftPattern)
        << "an empty symbol is a pattern, whatever its size";
    style->GetSymbol()->Load(QStringLiteral("LIBSVG:std:Circle01"));
    EXPECT_EQ(style->GetFillType(), pftSymbol);
    // The style gets the address of a local bitmap, so it may use the image but must not delete
    // it.
    style->SetImage(&image);
    EXPECT_EQ(style->GetFillType(), pftSymbol) << "a bitmap without a path is no image fill";
    // The symbol is still loaded at this point, so a bitmap together with a path takes precedence
    // over a symbol.
    style->SetImagePath(QStringLiteral("grass.png"));
    EXPECT_EQ(style->GetFillType(), pftImage);
    // Here the symbol object itself is missing, not just empty, and the type must still be found
    // without it.
    style->SetSymbol(nullptr);
    style->SetImage(nullptr);
    EXPECT_EQ(style->GetFillType(), pftPattern);
}

TEST_F(StyleModel, AssignCopiesContentOfTheSameKindOnly)
{
    const auto polygon = Resolve<IPolygonStyle>();
    polygon->SetSymbolSize(7);
    polygon->GetOutline()->SetWidth(3);
    const auto line = Resolve<ILineStyle>();
    line->SetColour(0x123456);
    line->SetPattern(bsCross);
    line->GetOutline()->SetWidth(9);
    // A line passes on only what it shares with a polygon. Colour and pattern arrive, but the
    // symbol size stays 7 and the outline width stays 3, although the line has an outline of width
    // 9.
    polygon->Assign(line);
    EXPECT_EQ(polygon->GetColour(), 0x123456u);
    EXPECT_EQ(polygon->GetPattern(), bsCross);
    EXPECT_EQ(polygon->GetSymbolSize(), 7);
    EXPECT_EQ(polygon->GetOutline()->GetWidth(), 3);
    EXPECT_EQ(polygon->GetStyleType(), stPolygon);

    const auto source = Resolve<IPolygonStyle>();
    source->GetSymbol()->Load(QStringLiteral("LIBSVG:std:Circle01"));
    source->SetSymbolSize(12);
    source->SetSymbolRotation(45);
    source->GetOutline()->SetPenStyle(psDash);
    // These pointers are kept to show that Assign fills the existing symbol and outline instead of
    // replacing them. Code that already holds either one therefore sees the new content.
    const IQvSymbolPtr ownSymbol = polygon->GetSymbol();
    const IOutlineStylePtr ownOutline = polygon->GetOutline();
    polygon->Assign(source);
    EXPECT_EQ(polygon->GetSymbol(), ownSymbol);
    EXPECT_EQ(polygon->GetOutline(), ownOutline);
    EXPECT_EQ(polygon->GetSymbol()->GetName(), QStringLiteral("LIBSVG:std:Circle01"));
    EXPECT_EQ(polygon->GetSymbolSize(), 12);
    EXPECT_EQ(polygon->GetSymbolRotation(), 45);
    EXPECT_EQ(polygon->GetOutline()->GetPenStyle(), psDash);
    // Loading another symbol into the source afterwards must not reach the polygon, so the content
    // was copied and not linked.
    source->GetSymbol()->Load(QStringLiteral("other"));
    EXPECT_EQ(polygon->GetSymbol()->GetName(), QStringLiteral("LIBSVG:std:Circle01"));

    QImage image(2, 2, QImage::Format_RGB32);
    polygon->SetImage(&image);
    polygon->SetImagePath(QStringLiteral("grass.png"));
    // A new polygon has no image, path or symbol. Assigning it has to clear all three in the
    // target, or the old fill would survive.
    const auto pattern = Resolve<IPolygonStyle>();
    polygon->Assign(pattern);
    EXPECT_EQ(polygon->GetImage(), nullptr);
    EXPECT_TRUE(polygon->GetImagePath().isEmpty());
    EXPECT_TRUE(polygon->GetSymbol()->IsEmpty());

    // The size of 3 by 1 differs from the 2 by 2 of the other bitmap, so the size alone tells
    // whose content ended up there.
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.fill(Qt::red);
    source->SetImage(&picture);
    source->SetImagePath(QStringLiteral("red.png"));
    // The assignment above removed the target's bitmap, so it is set again first. Assign then
    // writes through that pointer into the local image, and the address stays the same.
    polygon->SetImage(&image);
    polygon->Assign(source);
    EXPECT_EQ(image.size(), QSize(3, 1)) << "the picture is copied into the own bitmap";
    EXPECT_EQ(polygon->GetImage(), &image);
    EXPECT_EQ(polygon->GetImagePath(), QStringLiteral("red.png"));
}

TEST_F(StyleModel, AssignOfPointsLinesLabelsAndRules)
{
    const auto point = Resolve<IPointStyle>();
    point->SetPointType(ptSymbol);
    point->GetSymbol()->Load(QStringLiteral("tree"));
    point->SetSize(4);
    point->SetSizeUnits(unMetres);
    point->SetShowInLegend(true);
    const auto pointCopy = Resolve<IPointStyle>();
    pointCopy->Assign(point);
    EXPECT_EQ(pointCopy->GetPointType(), ptSymbol);
    EXPECT_EQ(pointCopy->GetSymbol()->GetName(), QStringLiteral("tree"));
    EXPECT_EQ(pointCopy->GetSize(), 4);
    EXPECT_EQ(pointCopy->GetSizeUnits(), unMetres);
    EXPECT_TRUE(pointCopy->GetShowInLegend());
    // The source now has no symbol object at all. The copy must keep its own object and empty it,
    // not take over the null.
    point->SetSymbol(nullptr);
    pointCopy->Assign(point);
    EXPECT_TRUE(pointCopy->GetSymbol()->IsEmpty()) << "no symbol object clears the own";

    const auto label = Resolve<ILabelStyle>();
    EXPECT_TRUE(label->AddLabelField(QStringLiteral("TEXT")));
    // Field names may repeat: the second TEXT is accepted as well, and the copy has to keep both
    // entries.
    EXPECT_TRUE(label->AddLabelField(QStringLiteral("TEXT")));
    EXPECT_EQ(label->GetLabelFieldCount(), 2);
    label->SetFontName(QStringLiteral("Arial"));
    label->SetFontStyles(0b0101);
    label->SetHeight(7);
    const auto labelCopy = Resolve<ILabelStyle>();
    // OLD here and junk in the list below must both vanish, which shows that Assign and
    // GetLabelFields replace what is there and do not append.
    labelCopy->AddLabelField(QStringLiteral("OLD"));
    labelCopy->Assign(label);
    QStringList fields{QStringLiteral("junk")};
    labelCopy->GetLabelFields(fields);
    EXPECT_EQ(fields, QStringList({QStringLiteral("TEXT"), QStringLiteral("TEXT")}));
    EXPECT_EQ(labelCopy->GetFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(labelCopy->GetFontStyles(), 0b0101);
    EXPECT_EQ(labelCopy->GetHeight(), 7);
    labelCopy->ClearLabelFields();
    EXPECT_EQ(labelCopy->GetLabelFieldCount(), 0);

    const auto rule =
        std::make_shared<TStyleRule>(QStringLiteral("AREA > 2"), QStringLiteral("Big"));
    TStyleRule copy;
    copy.Assign(rule);
    EXPECT_EQ(copy.GetExpression(), QStringLiteral("AREA > 2"));
    EXPECT_EQ(copy.GetCaption(), QStringLiteral("Big"));
}

TEST_F(StyleModel, SectionsOfATheme)
{
    const IThemePtr theme = TStyleCreator::CreateTheme(QStringLiteral("Paddocks"), ttUserTheme);
    EXPECT_EQ(theme->GetId(), 0);
    EXPECT_EQ(theme->GetThemeCreator(), tcUser);
    const auto first = Section(QStringLiteral("B"));
    // The theme keeps the section object itself and changes it: the rule QVTHEME='B' is emptied
    // because the first section is the default. The caller's pointer sees that change.
    EXPECT_TRUE(theme->AddStyleSection(first));
    EXPECT_TRUE(first->GetRule()->GetExpression().isEmpty()) << "the default section has no rule";
    // Section names are unique without regard to case, so b is refused next to B and the count
    // below is 2, not 3.
    EXPECT_FALSE(theme->AddStyleSection(Section(QStringLiteral("b"))));
    const auto second = Section(QStringLiteral("C"));
    EXPECT_TRUE(theme->AddStyleSection(second));
    EXPECT_EQ(second->GetRule()->GetExpression(), QStringLiteral("QVTHEME='C'"));
    EXPECT_EQ(theme->GetStyleSectionCount(), 2);
    EXPECT_TRUE(theme->IsDefaultStyleSection(first));
    EXPECT_FALSE(theme->IsDefaultStyleSection(second));
    EXPECT_EQ(theme->IndexOfStyleSection(second), 1);
    // The search goes by object, not by name, so another section called C is not found.
    EXPECT_EQ(theme->IndexOfStyleSection(Section(QStringLiteral("C"))), -1);

    // With two sections the valid indexes are 0 and 1. A swap answers a bad index with false,
    // whereas reading or deleting a section throws EListError.
    for (const auto& [a, b] : {std::pair{-1, 0}, {0, 2}, {2, 2}})
        EXPECT_FALSE(theme->ExchangeStyleSections(a, b)) << a << " " << b;
    EXPECT_TRUE(theme->ExchangeStyleSections(0, 1));
    EXPECT_EQ(theme->GetStyleSection(0), second);
    EXPECT_THROW(theme->GetStyleSection(2), EListError);
    EXPECT_THROW(theme->GetStyleSection(-1), EListError);
    EXPECT_THROW(theme->DeleteStyleSection(2), EListError);
    // After the swap C is at index 0, so deleting it leaves B, the section that was added first.
    theme->DeleteStyleSection(0);
    EXPECT_EQ(theme->GetStyleSection(0), first);
}

TEST_F(StyleModel, ClearingKeepsAFreshDefaultSection)
{
    const IThemePtr theme = TStyleCreator::CreateTheme(QStringLiteral("P"), ttUserTheme);
    // Asking to keep a default adds nothing to a theme that had no sections.
    theme->ClearStyleSections(true);
    EXPECT_EQ(theme->GetStyleSectionCount(), 0);
    for (const char* name : {"X", "Y", "Z"})
        theme->AddStyleSection(Section(QString::fromLatin1(name)));
    // The section that remains is not X. It is a new one with the first free name and caption and
    // no rule, but it still has the polygon type of the sections before it.
    theme->ClearStyleSections(true);
    ASSERT_EQ(theme->GetStyleSectionCount(), 1);
    const auto section = theme->GetStyleSection(0);
    EXPECT_EQ(section->GetName(), QStringLiteral("A"));
    EXPECT_EQ(section->GetCaption(), QStringLiteral("Section 0"));
    EXPECT_TRUE(section->GetRule()->GetExpression().isEmpty());
    EXPECT_EQ(section->GetStyle()->GetStyleType(), stPolygon);
    theme->ClearStyleSections(false);
    EXPECT_EQ(theme->GetStyleSectionCount(), 0);
}

TEST_F(StyleModel, AssignCopiesAThemeIntoNewSections)
{
    const IThemePtr source = TStyleCreator::CreateTheme(QStringLiteral("Legacy"), ttAutoTheme);
    // The creator, id and version are set to values the copy must not take over, so a plain copy
    // of all fields would fail below.
    source->SetThemeCreator(tcQuorvel);
    source->SetId(7);
    source->SetVersion(3);
    const auto a = Section(QStringLiteral("A"), QStringLiteral("Crop"));
    a->SetId(11);
    a->GetStyle()->SetColour(0x00FF00);
    source->AddStyleSection(a);
    const auto b = Section(QStringLiteral("B"), QStringLiteral("Pasture"));
    // Inactive is the less usual state, so a copied section that merely kept its initial flag
    // would be noticed.
    b->SetActive(false);
    source->AddStyleSection(b);

    const IThemePtr copy = TStyleCreator::CreateTheme(QString(), ttUnknown);
    copy->SetId(2);
    copy->SetVersion(5);
    // Name and type come from the source, but the copy keeps its own id 2 and version 5 and its
    // creator stays tcUser.
    copy->Assign(source);
    EXPECT_EQ(copy->GetName(), QStringLiteral("Legacy"));
    EXPECT_EQ(copy->GetThemeType(), ttAutoTheme);
    EXPECT_EQ(copy->GetThemeCreator(), tcUser);
    EXPECT_EQ(copy->GetId(), 2);
    EXPECT_EQ(copy->GetVersion(), 5);
    ASSERT_EQ(copy->GetStyleSectionCount(), 2);
    const auto first = copy->GetStyleSection(0);
    // Sections are copied into new objects with id 0 instead of 11. Their styles are separate too,
    // so editing the copy leaves the source alone.
    EXPECT_NE(first, a);
    EXPECT_EQ(first->GetId(), 0);
    EXPECT_EQ(first->GetCaption(), QStringLiteral("Crop"));
    EXPECT_EQ(first->GetStyle()->GetColour(), 0x00FF00u);
    EXPECT_NE(first->GetStyle(), a->GetStyle());
    EXPECT_FALSE(copy->GetStyleSection(1)->GetActive());
    // B comes second, so it kept its rule when it was added to the source, and it must keep it in
    // the copy as well.
    EXPECT_EQ(copy->GetStyleSection(1)->GetRule()->GetExpression(), QStringLiteral("QVTHEME='B'"));
}

TEST_F(StyleModel, ThemeListFindsAndSorts)
{
    TThemeList list;
    for (const char* name : {"gamma", "alpha", "Beta"})
        list.Add(TStyleCreator::CreateTheme(QString::fromLatin1(name), ttUserTheme));
    // Only alpha, at index 1, is left with the id 0 of a new theme. The search for id 0 therefore
    // has one possible answer.
    list.GetTheme(0)->SetId(4);
    list.GetTheme(2)->SetId(9);
    EXPECT_EQ(list.IndexOfId(0), 1) << "the first theme not yet stored";
    EXPECT_EQ(list.IndexOfId(9), 2);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("BETA")), 2);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("delta")), -1);
    // Sorting ignores case. By character code, Beta would come before alpha, since capitals have
    // the lower codes.
    list.Sort();
    EXPECT_EQ(list.GetTheme(0)->GetName(), QStringLiteral("alpha"));
    EXPECT_EQ(list.GetTheme(1)->GetName(), QStringLiteral("Beta"));
    EXPECT_EQ(list.GetTheme(2)->GetName(), QStringLiteral("gamma"));
    EXPECT_THROW(list.GetTheme(3), EListError);
    // Only the list entry goes; the two themes behind it move up, leaving a count of 2.
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 2);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(StyleModel, CreatedStylesHaveTheirLookForThePurpose)
{
    // The zoom has to be set before the styles are created, as the size is worked out then. The
    // same general point is 5.2 in size at zoom 2 and 8.0 at zoom 0.
    SetZoom(2);
    const auto point = TStyleCreator::CreatePointStyle(spGeneral);
    EXPECT_EQ(point->GetPointType(), ptSquare);
    EXPECT_EQ(point->GetColour(), 0x0000FFu);
    EXPECT_EQ(point->GetSizeUnits(), unMetres);
    EXPECT_DOUBLE_EQ(point->GetSize(), 5.2);
    EXPECT_TRUE(point->GetShowInLegend());

    // The purpose decides the fill: a general polygon is clear, while one for a quick theme is
    // solid.
    EXPECT_EQ(TStyleCreator::CreatePolygonStyle(spGeneral)->GetPattern(), bsClear);
    const auto solid = TStyleCreator::CreatePolygonStyle(spQuicktheme);
    EXPECT_EQ(solid->GetPattern(), bsSolid);
    EXPECT_EQ(solid->GetSymbolSize(), 10.0);
    EXPECT_EQ(solid->GetOutline()->GetColour(), 0x0000FFu);
    EXPECT_EQ(solid->GetOutline()->GetWidth(), 1.0);

    const auto label = TStyleCreator::CreateLabelStyle(spGeneral);
    QStringList fields;
    label->GetLabelFields(fields);
    EXPECT_EQ(fields, QStringList{QStringLiteral("TEXT")});
    EXPECT_EQ(label->GetFontColour(), 2u);
    EXPECT_EQ(label->GetFontName(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(label->GetFontSize(), 8.0);
    EXPECT_DOUBLE_EQ(label->GetWidth(), 4000.0);
    EXPECT_DOUBLE_EQ(label->GetHeight(), 2000.0);
    EXPECT_EQ(label->GetColour(), 0x00FFFFu);
    EXPECT_EQ(label->GetPattern(), bsClear);
    EXPECT_TRUE(label->GetLabelsVisible());
    EXPECT_EQ(label->GetOutline()->GetPenStyle(), psClear);
    EXPECT_DOUBLE_EQ(label->GetOutline()->GetWidth(), 0.1);
    // The general label above starts with the field TEXT. For these two purposes the label starts
    // without fields, so a caller has to add its own.
    EXPECT_EQ(TStyleCreator::CreateLabelStyle(spQuicktheme)->GetLabelFieldCount(), 0);
    EXPECT_EQ(TStyleCreator::CreateLabelStyle(spNone)->GetLabelFieldCount(), 0);

    SetZoom(0);
    EXPECT_DOUBLE_EQ(TStyleCreator::CreatePointStyle(spGeneral)->GetSize(), 8.0);
}

TEST_F(StyleModel, SectionNamesRunThroughTheAlphabet)
{
    TTheme theme;
    // Neither a label nor an unknown type can be the main style of a section, so the result is
    // null and has to be checked before use.
    EXPECT_FALSE(TStyleCreator::CreateStyleSection(theme, stLabel, spGeneral));
    EXPECT_FALSE(TStyleCreator::CreateStyleSection(theme, stUnknown, spGeneral));
    // Creating a section does not add it to the theme. Each one must be added before the next is
    // made, because the name and caption depend on the sections already there: the first is
    // Section 0 and the last, Z, is Section 25.
    for (int i = 0; i < 26; ++i) {
        const auto section = TStyleCreator::CreateStyleSection(theme, stPoint, spGeneral);
        EXPECT_EQ(section->GetCaption(), QStringLiteral("Section %1").arg(i));
        ASSERT_TRUE(theme.AddStyleSection(section));
    }
    EXPECT_EQ(theme.GetStyleSection(25)->GetName(), QStringLiteral("Z"));
    // All 26 letters are taken now, so the names start again at A with a number behind it.
    EXPECT_EQ(TStyleCreator::NextStyleSectionName(theme), QStringLiteral("A2"));
    theme.AddStyleSection(Section(QStringLiteral("a2")));
    // The second argument picks the letter by its remainder: 26 mod 26 is 0, hence A, and 27 mod
    // 26 is 1, hence B. A number is added only when the plain name is taken. A and a2 are in use
    // here, case ignored, which leaves A3, while the empty theme still gives a plain B.
    EXPECT_EQ(TStyleCreator::NextStyleSectionName(theme, 26), QStringLiteral("A3"));
    EXPECT_EQ(TStyleCreator::NextStyleSectionName(TTheme(), 27), QStringLiteral("B"));
}

TEST_F(StyleModel, BuilderNamesThemesAndReverts)
{
    TThemeBuilder builder;
    EXPECT_EQ(builder.NewTheme(stLine, false)->GetName(), QStringLiteral("Theme 1"));
    EXPECT_EQ(builder.NewTheme(stLine, false, QStringLiteral("Tracks"))->GetName(),
              QStringLiteral("Tracks"));
    // A new section takes its style type from the sections the theme already has. The current
    // theme was made without one, so the result is null.
    EXPECT_FALSE(builder.NewStyleSection()) << "a theme without a section has no style type";
    const IThemePtr theme = builder.NewTheme(stLine, true);
    // A theme with a name of its own uses up no number, so Theme 2 follows Theme 1 despite Tracks
    // in between. The count belongs to the builder, and a new builder starts at 1 again.
    EXPECT_EQ(theme->GetName(), QStringLiteral("Theme 2"));
    EXPECT_EQ(TThemeBuilder().NewTheme(stLine, false)->GetName(), QStringLiteral("Theme 1"));
    EXPECT_EQ(theme->GetThemeType(), ttUserTheme);
    // The checks below read section 0, so the test stops here if it is missing.
    ASSERT_EQ(theme->GetStyleSectionCount(), 1);
    const auto section = theme->GetStyleSection(0);
    EXPECT_EQ(section->GetName(), QStringLiteral("A"));
    EXPECT_EQ(section->GetCaption(), QStringLiteral("Section 0"));
    EXPECT_TRUE(section->GetActive());
    EXPECT_TRUE(section->GetRule()->GetExpression().isEmpty());
    const auto line = std::dynamic_pointer_cast<ILineStyle>(section->GetStyle());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetColour(), 0xFF0000u);
    EXPECT_EQ(line->GetWidth(), 1.0);
    EXPECT_EQ(line->GetPenStyle(), psSolid);
    QStringList fields;
    section->GetLabelStyle()->GetLabelFields(fields);
    EXPECT_EQ(fields, QStringList{QStringLiteral("TEXT")});

    // The id is set after the builder made the theme and without saving. It is still 8 after the
    // revert, so reverting restores the sections but not the id.
    theme->SetId(8);
    // The builder puts the section straight into its current theme, which brings the count to 2.
    // The name follows on from A and the line type from the first section.
    const auto added = builder.NewStyleSection();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetName(), QStringLiteral("B"));
    EXPECT_EQ(added->GetStyle()->GetStyleType(), stLine);
    EXPECT_EQ(theme->GetStyleSectionCount(), 2);
    // Nothing has been saved yet, so this goes back to the state from NewTheme with its single
    // section. The theme object stays the same and pointers to it remain usable, but a section
    // pointer taken earlier no longer belongs to the theme.
    builder.RevertTheme();
    EXPECT_EQ(builder.Theme(), theme);
    EXPECT_EQ(theme->GetStyleSectionCount(), 1);
    EXPECT_EQ(theme->GetId(), 8);
    EXPECT_NE(theme->GetStyleSection(0), section) << "the sections are new copies";

    builder.NewStyleSection();
    // Saving makes the two sections the new state to return to. The third, added afterwards, is
    // dropped by the revert, and the count is 2 and not 1.
    builder.SaveTheme();
    builder.NewStyleSection();
    builder.RevertTheme();
    EXPECT_EQ(theme->GetStyleSectionCount(), 2);
}

} // namespace
