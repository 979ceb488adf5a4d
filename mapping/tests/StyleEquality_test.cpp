/*
 * Checks which differences between two styles the comparers from the UpgradeEquality factory take
 * into account. Small builders make the styles, a table pairs them with a comparer type and an
 * expected answer, and one loop runs each row in both directions. Styles and comparers are
 * resolved from the global container, so their registrations must be in place before a builder or
 * Comparer is called.
 */
#include "StyleSupport.h"

#include "mapping/projects/Map.StyleEquality.Interfaces.h"
#include "mapping/projects/Map.StyleEqualityComparer.Upgrade.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "mapping/styles/Map.Styles.h"

#include <functional>

namespace {

class StyleEquality : public StyleTest
{
protected:
    // Looks up the factory by its registered name on each call. The result is null for a type the
    // factory does not know, so a caller that dereferences it must pass a type that has a
    // comparer.
    IStyleEqualityComparerPtr Comparer(TStyleType aStyleType)
    {
        return GlobalContainer()
            .Resolve<IStyleEqualityComparerFactory>(QStringLiteral("UpgradeEquality"))
            ->GetComparer(aStyleType);
    }
};

// The builders below change the resolved style in place, so each call has to give a new object.
// With a shared one, both sides of a table row would be the same style.
template <class TStyle> std::shared_ptr<TStyle> New()
{
    return GlobalContainer().Resolve<TStyle>();
}

// Size and outline stay as the new style has them, so two points made here differ only in the
// arguments passed.
IStylePtr Point(TColor aColour, TPointType aType, TBrushStyle aPattern = bsSolid,
                const char* aSymbol = "")
{
    const auto point = New<IPointStyle>();
    point->SetColour(aColour);
    point->SetPointType(aType);
    point->SetPattern(aPattern);
    point->GetSymbol()->Load(QString::fromLatin1(aSymbol));
    return point;
}

// Rows that leave out the width compare outlines of equal width, which keeps the pen and colour as
// the only differences.
IStylePtr Outline(TPenStyle aPen, TColor aColour, double aWidth = 1)
{
    const auto outline = New<IOutlineStyle>();
    outline->SetPenStyle(aPen);
    outline->SetColour(aColour);
    outline->SetWidth(aWidth);
    return outline;
}

// The width has to be given, as it counts for both plain and symbol lines. With a symbol loaded,
// the pen style no longer does.
IStylePtr Line(TPenStyle aPen, TColor aColour, double aWidth, const char* aSymbol = "")
{
    const auto line = New<ILineStyle>();
    line->SetPenStyle(aPen);
    line->SetColour(aColour);
    line->SetWidth(aWidth);
    line->GetSymbol()->Load(QString::fromLatin1(aSymbol));
    return line;
}

IStylePtr Polygon(TBrushStyle aPattern, TColor aColour, const char* aSymbol = "")
{
    const auto polygon = New<IPolygonStyle>();
    polygon->SetPattern(aPattern);
    polygon->SetColour(aColour);
    polygon->GetSymbol()->Load(QString::fromLatin1(aSymbol));
    return polygon;
}

// Fields are added in the order of the list, and that order matters to the label comparer.
IStylePtr Label(const QStringList& aFields)
{
    const auto label = New<ILabelStyle>();
    for (const QString& field : aFields)
        label->AddLabelField(field);
    return label;
}

// Changes one property inside a table row and hands the same style on. TStyle must be named by the
// caller, because it cannot be deduced from a lambda. The cast to a reference throws std::bad_cast
// if the style is of another kind, so a wrong row cannot go unnoticed.
template <class TStyle> IStylePtr With(IStylePtr aStyle, const std::function<void(TStyle&)>& aSet)
{
    aSet(dynamic_cast<TStyle&>(*aStyle));
    return aStyle;
}

// The setters act on the outline object that belongs to aStyle, so the change shows through the
// returned style. The outline is used without a null check, so aStyle must have one.
IStylePtr OutlinePen(IStylePtr aStyle, TPenStyle aPen, TColor aColour)
{
    const IOutlineStylePtr outline = TStyleUtils::GetOutlineStyle(aStyle);
    outline->SetPenStyle(aPen);
    outline->SetColour(aColour);
    return aStyle;
}

// A point style whose outline is gone, as a style built outside the container can be.
class TPointWithoutOutline : public TPointStyle
{
public:
    // Only the outline is null; the symbol is a real object, so a comparison meets just one
    // missing part.
    TPointWithoutOutline()
        : TPointStyle(nullptr, New<IQvSymbol>())
    {}
};

TEST_F(StyleEquality, TheFactoryGivesANewComparerForEachStyleType)
{
    // The cast gives null for any other class, so these lines check the concrete comparer behind
    // the interface.
    EXPECT_NE(dynamic_cast<TPointEqualityUpgradeComparer*>(Comparer(stPoint).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLineEqualityUpgradeComparer*>(Comparer(stLine).get()), nullptr);
    EXPECT_NE(dynamic_cast<TPolygonEqualityUpgradeComparer*>(Comparer(stPolygon).get()), nullptr);
    EXPECT_NE(dynamic_cast<TLabelEqualityUpgradeComparer*>(Comparer(stLabel).get()), nullptr);
    EXPECT_NE(dynamic_cast<TOutlineEqualityUpgradeComparer*>(Comparer(stOutline).get()), nullptr);
    EXPECT_EQ(Comparer(stUnknown), nullptr);
    // A value without a comparer is expected to give null, not an exception.
    EXPECT_EQ(Comparer(TStyleType(9)), nullptr);
    // Both pointers live until the end of the statement, so unequal addresses prove two separate
    // objects and rule out a cached comparer.
    EXPECT_NE(Comparer(stPoint), Comparer(stPoint));
}

TEST_F(StyleEquality, TableOfCases)
{
    struct TCase
    {
        const char* Name;
        // This selects the comparer and need not match both styles: some rows hand it a style of
        // another kind and expect false.
        TStyleType Comparer;
        IStylePtr A;
        IStylePtr B;
        // Equal means equal for the chosen comparer, not identical. A label without fields, for
        // instance, equals one with TEXT and QV_AREA.
        bool Equal;
    };
    const QStringList textArea = {QStringLiteral("TEXT"), QStringLiteral("QV_AREA")};
    // Colours 0xFF and 0xFE differ by one, which is enough to be unequal wherever colour counts.
    // Line widths have a tolerance: 1 and 1.1 are equal, 1 and 1.2 are not. In doubles 1.1 - 1
    // comes out slightly above 0.1, so a bare comparison with 0.1 would fail the first of these
    // rows. Symbol names match in any case, as with Star01 and STAR01, but label fields do not:
    // TEXT and text differ.
    const TCase cases[] = {
        // Outlines.
        {"clear pens hide their colours", stOutline, Outline(psClear, 0x0000FF),
         Outline(psClear, 0x00FF00), true},
        {"solid pens of two colours", stOutline, Outline(psSolid, 0x0000FF),
         Outline(psSolid, 0x00FF00), false},
        {"outline widths are not compared", stOutline, Outline(psSolid, 0xFF, 1),
         Outline(psSolid, 0xFF, 5), true},
        {"two pen styles", stOutline, Outline(psSolid, 0xFF), Outline(psDash, 0xFF), false},
        {"an outline and a line", stOutline, Outline(psSolid, 0xFF), Line(psSolid, 0xFF, 1), false},
        // Points.
        {"a point and a line", stPoint, Point(0xFF, ptCircle), Line(psSolid, 0xFF, 1), false},
        {"two equal circles", stPoint, Point(0xFF, ptCircle), Point(0xFF, ptCircle), true},
        {"circles of two colours", stPoint, Point(0xFF, ptCircle), Point(0xFE, ptCircle), false},
        {"a circle and a square", stPoint, Point(0xFF, ptCircle), Point(0xFF, ptSquare), false},
        {"stock circles of two patterns", stPoint, Point(0xFF, ptCircle, bsSolid),
         Point(0xFF, ptCircle, bsClear), false},
        {"symbol points of two patterns", stPoint,
         Point(0xFF, ptSymbol, bsSolid, "LIBSVG:std:Star01"),
         Point(0xFF, ptSymbol, bsCross, "libsvg:std:STAR01"), true},
        {"points of two symbols", stPoint, Point(0xFF, ptSymbol, bsSolid, "LIBSVG:std:Star01"),
         Point(0xFF, ptSymbol, bsSolid, "LIBSVG:std:Cross01"), false},
        {"point sizes are not compared", stPoint,
         With<IPointStyle>(Point(0xFF, ptCircle), [](IPointStyle& p) { p.SetSize(9); }),
         Point(0xFF, ptCircle), true},
        {"points of two outline colours", stPoint, OutlinePen(Point(0xFF, ptCircle), psSolid, 1),
         OutlinePen(Point(0xFF, ptCircle), psSolid, 2), false},
        {"a point without its outline", stPoint, std::make_shared<TPointWithoutOutline>(),
         Point(0, ptCross), false},
        // Lines.
        {"equal lines", stLine, Line(psSolid, 0xFF, 1), Line(psSolid, 0xFF, 1.1), true},
        {"widths beyond a tenth", stLine, Line(psSolid, 0xFF, 1), Line(psSolid, 0xFF, 1.2), false},
        {"lines of two colours", stLine, Line(psSolid, 0xFF, 1), Line(psSolid, 0xFE, 1), false},
        {"lines of two pens", stLine, Line(psSolid, 0xFF, 1), Line(psDot, 0xFF, 1), false},
        {"clear lines differ in nothing else", stLine, Line(psClear, 0xFF, 1),
         Line(psClear, 0x00, 7), true},
        {"symbol lines ignore their pens", stLine, Line(psSolid, 0xFF, 1, "LIBSVG:std:Star01"),
         Line(psDash, 0xFF, 1, "LIBSVG:std:Star01"), true},
        {"symbol lines of two colours", stLine, Line(psSolid, 0xFF, 1, "LIBSVG:std:Star01"),
         Line(psSolid, 0xFE, 1, "LIBSVG:std:Star01"), false},
        {"symbol lines of two widths", stLine, Line(psSolid, 0xFF, 1, "LIBSVG:std:Star01"),
         Line(psSolid, 0xFF, 2, "LIBSVG:std:Star01"), false},
        {"a symbol line and a plain one", stLine, Line(psSolid, 0xFF, 1, "LIBSVG:std:Star01"),
         Line(psSolid, 0xFF, 1), false},
        // Polygons.
        {"solid fills of one colour", stPolygon, Polygon(bsSolid, 0xFF), Polygon(bsSolid, 0xFF),
         true},
        {"solid fills of two colours", stPolygon, Polygon(bsSolid, 0xFF), Polygon(bsSolid, 0xFE),
         false},
        {"two patterns", stPolygon, Polygon(bsSolid, 0xFF), Polygon(bsCross, 0xFF), false},
        {"clear fills without symbols ignore colours", stPolygon, Polygon(bsClear, 0xFF),
         Polygon(bsClear, 0xFE), true},
        {"clear fills of one symbol and colour", stPolygon,
         Polygon(bsClear, 0xFF, "LIBSVG:Areas:Dots01"),
         Polygon(bsClear, 0xFF, "LIBSVG:Areas:Dots01"), true},
        {"clear fills of one symbol in two colours", stPolygon,
         Polygon(bsClear, 0xFF, "LIBSVG:Areas:Dots01"),
         Polygon(bsClear, 0xFE, "LIBSVG:Areas:Dots01"), false},
        {"clear fills of two symbols", stPolygon, Polygon(bsClear, 0xFF, "LIBSVG:Areas:Dots01"),
         Polygon(bsClear, 0xFF, "LIBSVG:Areas:Grid01"), false},
        {"symbol sizes are not compared", stPolygon,
         With<IPolygonStyle>(Polygon(bsSolid, 0xFF), [](IPolygonStyle& p) { p.SetSymbolSize(5); }),
         Polygon(bsSolid, 0xFF), true},
        {"clear outlines of two colours", stPolygon, OutlinePen(Polygon(bsSolid, 0xFF), psClear, 1),
         OutlinePen(Polygon(bsSolid, 0xFF), psClear, 2), true},
        // Labels.
        {"the same fields", stLabel, Label(textArea), Label(textArea), true},
        {"fields in another order", stLabel, Label(textArea),
         Label({QStringLiteral("QV_AREA"), QStringLiteral("TEXT")}), false},
        {"fields in another case", stLabel, Label({QStringLiteral("TEXT")}),
         Label({QStringLiteral("text")}), false},
        {"a label without fields", stLabel, Label({}), Label(textArea), true},
        {"fonts are not compared", stLabel,
         With<ILabelStyle>(Label(textArea), [](ILabelStyle& l) { l.SetFontSize(20); }),
         Label(textArea), true},
        {"a label and a polygon", stLabel, Label({}), Polygon(bsSolid, 0), false},
    };
    for (const TCase& c : cases) {
        // The second call swaps the styles to catch a comparer that looks at one side only, such
        // as testing just the first style for a clear pen, a symbol or a missing outline.
        EXPECT_EQ(Comparer(c.Comparer)->IsEqual(c.A, c.B), c.Equal) << c.Name;
        EXPECT_EQ(Comparer(c.Comparer)->IsEqual(c.B, c.A), c.Equal) << c.Name << " (swapped)";
    }
}

} // namespace
