#pragma once

// When the upgrade turns a legacy layer into a theme, a shape it meets reuses the section of a
// style that looks the same. "The same" looks only at what a user sees on the map: colours,
// patterns, pen styles, point types and symbols; sizes, outline widths, fonts, gaps, rotations
// and legend flags are not compared.

#include "mapping/projects/Map.StyleEquality.Interfaces.h"

// Equal style types.
class TStyleEqualityUpgradeComparer : public IStyleEqualityComparer
{
public:
    bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const override;
};

// Equal pen styles; a clear pen hides the colour, otherwise equal colours.
class TOutlineEqualityUpgradeComparer : public TStyleEqualityUpgradeComparer
{
public:
    bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const override;
};

// Equal style types, and both styles have outlines that count as equal.
class TOutlinedStyleEqualityUpgradeComparer : public TStyleEqualityUpgradeComparer
{
public:
    TOutlinedStyleEqualityUpgradeComparer();
    bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const override;

private:
    IStyleEqualityComparerPtr fOutlineComparer;
};

class TPointEqualityUpgradeComparer : public TOutlinedStyleEqualityUpgradeComparer
{
public:
    bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const override;
};

class TLineEqualityUpgradeComparer : public TOutlinedStyleEqualityUpgradeComparer
{
public:
    bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const override;
};

class TPolygonEqualityUpgradeComparer : public TOutlinedStyleEqualityUpgradeComparer
{
public:
    bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const override;
};

// The same label fields in the same order, or either style without fields.
class TLabelEqualityUpgradeComparer : public TStyleEqualityUpgradeComparer
{
public:
    bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const override;
};
