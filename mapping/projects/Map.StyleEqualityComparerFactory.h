#pragma once

// The upgrade's style comparers by style type; the container gives it out as "UpgradeEquality".

#include "mapping/projects/Map.StyleEquality.Interfaces.h"

class TStyleEqualityUpgradeComparerFactory : public IStyleEqualityComparerFactory
{
public:
    IStyleEqualityComparerPtr GetComparer(TStyleType aStyleType) const override;
};
