#pragma once

// The crop and inventory work the legacy upgrade asks of the cropping subsystems, which stand
// above it and register these services in the container when they are built. A step that
// needs one that is not registered fails the run, unless it has nothing to act on.

#include <functional>

class TMvDataBase;

// Recomputes the crop area of every paddock that has an open season, on the database given.
class ICropAreaUpdater
{
public:
    virtual ~ICropAreaUpdater() = default;
    virtual void UpdateAllPaddocksCropArea(TMvDataBase& aDatabase) = 0;
};

// Loads every inventory event and writes the re-costed usage costs back, reporting how many of
// how many are done.
class IInventoryUsageCostUpdater
{
public:
    using TProgress = std::function<void(int aDone, int aTotal)>;
    virtual ~IInventoryUsageCostUpdater() = default;
    virtual void UpdateDatabaseUsageCosts(TMvDataBase& aDatabase, const TProgress& aProgress) = 0;
};
