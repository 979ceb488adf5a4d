/*
 * Decides whether two styles look alike, with stricter comparers built on looser ones. The base
 * checks that both styles exist and have equal types; the outlined comparer adds the outlines, and
 * points, lines and polygons add their own parts on top. Properties that another setting hides are
 * skipped, so styles that differ only there count as equal. The comparers change no state while
 * comparing.
 */
#include "mapping/projects/Map.StyleEqualityComparer.Upgrade.h"

#include "mapping/styles/Map.Style.Utils.h"

#include <QStringList>

#include <cmath>

namespace {

// Widths read back from legacy layers differ by rounding. The slack keeps decimal widths a tenth
// apart (1.0 and 1.1) within it, which binary doubles would otherwise put just outside.
constexpr double WidthTolerance = 0.1 + 1e-9;

// Widths 1.0 and 1.1 match, 1.1 and 1.2 match, but 1.0 and 1.2 do not, so matches cannot be
// chained from one style to the next.
bool SameWidth(double aWidth1, double aWidth2)
{
    return std::abs(aWidth1 - aWidth2) <= WidthTolerance;
}

} // namespace

bool TStyleEqualityUpgradeComparer::IsEqual(const IStylePtr& aStyle1,
                                            const IStylePtr& aStyle2) const
{
    // A null style equals nothing, not even another null.
    return aStyle1 && aStyle2 && aStyle1->GetStyleType() == aStyle2->GetStyleType();
}

bool TOutlineEqualityUpgradeComparer::IsEqual(const IStylePtr& aStyle1,
                                              const IStylePtr& aStyle2) const
{
    if (!TStyleEqualityUpgradeComparer::IsEqual(aStyle1, aStyle2))
        return false;
    const auto outline1 = std::dynamic_pointer_cast<IOutlineStyle>(aStyle1);
    const auto outline2 = std::dynamic_pointer_cast<IOutlineStyle>(aStyle2);
    if (!outline1 || !outline2 || outline1->GetPenStyle() != outline2->GetPenStyle())
        return false;
    // The pen styles are equal by now, so testing one of them for clear covers both.
    return outline1->GetPenStyle() == psClear || outline1->GetColour() == outline2->GetColour();
}

TOutlinedStyleEqualityUpgradeComparer::TOutlinedStyleEqualityUpgradeComparer()
    : fOutlineComparer(std::make_shared<TOutlineEqualityUpgradeComparer>())
{}

// The outlines are fetched from both styles and handed to the shared outline comparer. If either
// style yields none, the result is false, even when both lack one.
bool TOutlinedStyleEqualityUpgradeComparer::IsEqual(const IStylePtr& aStyle1,
                                                    const IStylePtr& aStyle2) const
{
    if (!TStyleEqualityUpgradeComparer::IsEqual(aStyle1, aStyle2))
        return false;
    const IOutlineStylePtr outline1 = TStyleUtils::GetOutlineStyle(aStyle1);
    const IOutlineStylePtr outline2 = TStyleUtils::GetOutlineStyle(aStyle2);
    return outline1 && outline2 && fOutlineComparer->IsEqual(outline1, outline2);
}

bool TPointEqualityUpgradeComparer::IsEqual(const IStylePtr& aStyle1,
                                            const IStylePtr& aStyle2) const
{
    // Casting a null pointer gives null, so missing styles and styles of another kind both end at
    // the test below.
    const auto point1 = std::dynamic_pointer_cast<IPointStyle>(aStyle1);
    const auto point2 = std::dynamic_pointer_cast<IPointStyle>(aStyle2);
    // The base class is named explicitly; a plain IsEqual call would come back to this method and
    // never end.
    if (!point1 || !point2 || point1->GetColour() != point2->GetColour() ||
        !TOutlinedStyleEqualityUpgradeComparer::IsEqual(aStyle1, aStyle2) ||
        point1->GetPointType() != point2->GetPointType() ||
        !TStyleUtils::IsSameSymbol(point1->GetSymbol(), point2->GetSymbol()))
        return false;
    // A stock marker is drawn with its pattern; a symbol draws itself.
    return !TStyleUtils::IsStockSymbol(point1->GetPointType()) ||
           point1->GetPattern() == point2->GetPattern();
}

// Line types, symbol and outline must match in every case; what else counts depends on how the
// line is drawn. With a symbol, width and colour decide and the pen style is ignored, so a solid
// and a dashed line with the same symbol, width and colour are equal.
bool TLineEqualityUpgradeComparer::IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const
{
    const auto line1 = std::dynamic_pointer_cast<ILineStyle>(aStyle1);
    const auto line2 = std::dynamic_pointer_cast<ILineStyle>(aStyle2);
    if (!line1 || !line2 || !TOutlinedStyleEqualityUpgradeComparer::IsEqual(aStyle1, aStyle2) ||
        line1->GetLineTypes() != line2->GetLineTypes() ||
        !TStyleUtils::IsSameSymbol(line1->GetSymbol(), line2->GetSymbol()))
        return false;
    // A line drawn with a symbol has no pen of its own.
    if (TStyleUtils::IsSymbolAssigned(line1->GetSymbol()))
        return SameWidth(line1->GetWidth(), line2->GetWidth()) &&
               line1->GetColour() == line2->GetColour();
    if (line1->GetPenStyle() != line2->GetPenStyle())
        return false;
    // Two clear pens draw nothing, so colour and width no longer matter.
    return line1->GetPenStyle() == psClear || (line1->GetColour() == line2->GetColour() &&
                                               SameWidth(line1->GetWidth(), line2->GetWidth()));
}

bool TPolygonEqualityUpgradeComparer::IsEqual(const IStylePtr& aStyle1,
                                              const IStylePtr& aStyle2) const
{
    const auto polygon1 = std::dynamic_pointer_cast<IPolygonStyle>(aStyle1);
    const auto polygon2 = std::dynamic_pointer_cast<IPolygonStyle>(aStyle2);
    if (!polygon1 || !polygon2 ||
        !TOutlinedStyleEqualityUpgradeComparer::IsEqual(aStyle1, aStyle2) ||
        polygon1->GetPattern() != polygon2->GetPattern())
        return false;
    // With a visible pattern the colour alone settles it and the symbols are not compared.
    if (polygon1->GetPattern() != bsClear)
        return polygon1->GetColour() == polygon2->GetColour();
    // A clear fill shows only its symbol, drawn in the colour when there is one.
    if (!TStyleUtils::IsSameSymbol(polygon1->GetSymbol(), polygon2->GetSymbol()))
        return false;
    // The symbols are known to match here, so asking the first polygon is enough; with no symbol
    // the colour is not seen.
    return !TStyleUtils::IsSymbolAssigned(polygon1->GetSymbol()) ||
           polygon1->GetColour() == polygon2->GetColour();
}

bool TLabelEqualityUpgradeComparer::IsEqual(const IStylePtr& aStyle1,
                                            const IStylePtr& aStyle2) const
{
    const auto label1 = std::dynamic_pointer_cast<ILabelStyle>(aStyle1);
    const auto label2 = std::dynamic_pointer_cast<ILabelStyle>(aStyle2);
    if (!label1 || !label2 || !TStyleEqualityUpgradeComparer::IsEqual(aStyle1, aStyle2))
        return false;
    QStringList fields1;
    QStringList fields2;
    label1->GetLabelFields(fields1);
    label2->GetLabelFields(fields2);
    // The lists compare in order, so fields A, B differ from B, A. A label without fields matches
    // any other label, so two labels that both match it may still differ from each other.
    return fields1.isEmpty() || fields2.isEmpty() || fields1 == fields2;
}
