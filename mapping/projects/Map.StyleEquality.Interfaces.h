#pragma once

// Whether two styles count as the same look, and the factory that gives the comparer for a
// style type.

#include "mapping/styles/Map.Style.Interfaces.h"

#include <memory>

class IStyleEqualityComparer
{
public:
    virtual ~IStyleEqualityComparer() = default;
    virtual bool IsEqual(const IStylePtr& aStyle1, const IStylePtr& aStyle2) const = 0;
};
using IStyleEqualityComparerPtr = std::shared_ptr<IStyleEqualityComparer>;

class IStyleEqualityComparerFactory
{
public:
    virtual ~IStyleEqualityComparerFactory() = default;
    // A new comparer on every call; none for a type without one.
    virtual IStyleEqualityComparerPtr GetComparer(TStyleType aStyleType) const = 0;
};
using IStyleEqualityComparerFactoryPtr = std::shared_ptr<IStyleEqualityComparerFactory>;
