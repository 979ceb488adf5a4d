#pragma once

// Reads one animal or mob from the dataset by its id, with its device, its class and, for a
// mob, its current locations: what the livestock register would hold of it, where this program
// keeps no register. It keeps the location data the register would share.

#include <cstdint>
#include <memory>

class TAnimal;
class TAnimalLocationData;
class TDbDatabase;

class TAnimalRegisterStandIn
{
public:
    explicit TAnimalRegisterStandIn(TDbDatabase& aDatabase);
    ~TAnimalRegisterStandIn();
    TAnimalRegisterStandIn(const TAnimalRegisterStandIn&) = delete;
    TAnimalRegisterStandIn& operator=(const TAnimalRegisterStandIn&) = delete;

    // Null when no animal has the id.
    std::unique_ptr<TAnimal> ReadAnimal(int32_t aAnimalID);
    TAnimalLocationData& LocationData() { return *fLocations; }
    bool IsAnimalOnPaddock(int32_t aPaddockID);
    bool IsPaddockUsedInActivity(int32_t aPaddockID);

private:
    TDbDatabase& fDatabase;
    std::unique_ptr<TAnimalLocationData> fLocations;
};
