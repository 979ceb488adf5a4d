/*
 * Picks the upgrade comparer that fits a style type and hands out a fresh one each time.
 */
#include "mapping/projects/Map.StyleEqualityComparerFactory.h"

#include "mapping/projects/Map.StyleEqualityComparer.Upgrade.h"

IStyleEqualityComparerPtr
TStyleEqualityUpgradeComparerFactory::GetComparer(TStyleType aStyleType) const
{
    switch (aStyleType) {
    case stPoint:
        return std::make_shared<TPointEqualityUpgradeComparer>();
    case stLine:
        return std::make_shared<TLineEqualityUpgradeComparer>();
    case stPolygon:
        return std::make_shared<TPolygonEqualityUpgradeComparer>();
    case stLabel:
        return std::make_shared<TLabelEqualityUpgradeComparer>();
    case stOutline:
        return std::make_shared<TOutlineEqualityUpgradeComparer>();
    // Listed by name in place of a default branch, so compilers that check enum switches can point
    // out a newly added type.
    case stUnknown:
        break;
    }
    return nullptr;
}
