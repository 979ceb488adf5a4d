#pragma once

// Reads and writes the location history of the animals (AnimalLocationChange) and reads where
// they stand now (the view AnimalLocation), through statements prepared once per object.

#include "core/base/MvDateTime.h"
#include "database/access/MvNexusDB.h"

#include <functional>
#include <memory>

// False stops the iteration.
using TOnIterateQueryRecord = std::function<bool(TDbQuery& aQuery)>;

class TAnimalLocationData
{
public:
    // On the open dataset's database, borrowed.
    explicit TAnimalLocationData(TDbDatabase* aDatabase);
    ~TAnimalLocationData();
    TAnimalLocationData(const TAnimalLocationData&) = delete;
    TAnimalLocationData& operator=(const TAnimalLocationData&) = delete;

    // In one transaction: the animal's location changes, the events of its movement rows that
    // no other animal's movement row names, and its movement rows.
    void DeleteAllAnimalLocations(int32_t aAnimalID);
    void IterateAnimalLocations(int32_t aAnimalID, const TOnIterateQueryRecord& aCallback);
    // The mob's locations as at the date, without the event given (below 0: none).
    void IterateAnimalLocationFromDate(int32_t aAnimalID, int32_t aEventID, TDateTime aDate,
                                       const TOnIterateQueryRecord& aCallback);
    bool IsAnimalOnPaddock(int32_t aPaddockID);
    bool IsAnimalOnProperty(int32_t aPropertyID);
    void InsertAnimalLocationChange(int32_t aEventID, int32_t aAnimalID, int32_t aPaddockID,
                                    int32_t aHeadCount, int32_t aChangeType);
    void UpdateAnimalLocationChange(int32_t aEventID, int32_t aAnimalID, int32_t aPaddockID,
                                    int32_t aHeadCount, int32_t aChangeType);
    // Only a change row without a paddock (0) gets one.
    void UpdateAnimalLocationChange_PopulatePaddock(int32_t aEventID, int32_t aAnimalID,
                                                    int32_t aPaddockID, int32_t aChangeType);
    void DeleteAnimalLocationChange(int32_t aEventID, int32_t aAnimalID, int32_t aPaddockID);
    void DeleteAnimalLocationChangesForEvent(int32_t aEventID, int32_t aAnimalID);
    void IterateAnimalLocationChanges(int32_t aEventID, int32_t aAnimalID,
                                      const TOnIterateQueryRecord& aCallback);
    bool IsPaddockUsedInActivity(int32_t aPaddockID);
    bool IsPropertyUsedInActivity(int32_t aPropertyID);
    // Animal.MobCount becomes the sum of the animal's current head counts.
    void UpdateAnimalMobCount(int32_t aAnimalID);
    // The latest movement onto the paddock where the animal still stands; without one its
    // creation date, and 0 for an animal that does not exist.
    TDateTime GetLastMovementDate(int32_t aAnimalID, int32_t aPaddockID);

private:
    std::unique_ptr<TMvQuery> Prepared(const QString& aSql);
    void Execute(TMvQuery& aQuery, const QVariantMap& aValues);
    bool HasRow(TMvQuery& aQuery, const QString& aName, int32_t aValue);
    void Iterate(TMvQuery& aQuery, const TOnIterateQueryRecord& aCallback);

    TDbDatabase* fDatabase;
    std::unique_ptr<TMvQuery> qryGetAnimalLocations;
    std::unique_ptr<TMvQuery> qryGetAnimalLocationsByPaddock;
    std::unique_ptr<TMvQuery> qryGetAnimalLocationsByProperty;
    std::unique_ptr<TMvQuery> qryDeleteAnimalLocationChanges;
    std::unique_ptr<TMvQuery> qryDeleteAnimalEvents;
    std::unique_ptr<TMvQuery> qryDeleteAnimalChanges;
    std::unique_ptr<TMvQuery> qryGetAnimalLocationChanges;
    std::unique_ptr<TMvQuery> qryGetAnimalLocationChangesForPaddock;
    std::unique_ptr<TMvQuery> qryGetAnimalLocationChangesForProperty;
    std::unique_ptr<TMvQuery> qryInsertAnimalLocationChange;
    std::unique_ptr<TMvQuery> qryUpdateAnimalLocationChange;
    std::unique_ptr<TMvQuery> qryUpdateAnimalLocationChange_PopulatePaddock;
    std::unique_ptr<TMvQuery> qryDeleteAnimalLocationChange;
    std::unique_ptr<TMvQuery> qryDeleteAnimalLocationChangesForEvent;
    std::unique_ptr<TMvQuery> qryUpdateAnimalMobCount;
    std::unique_ptr<TMvQuery> qryLatestAnimalLocationMovement;
    std::unique_ptr<TMvQuery> qryGetAnimalRecord;
};
