#pragma once

// Where a mob stands: one location per paddock with its head count and change state, and the
// list of an animal's locations that concrete lists load and save.

#include "database/memtable/MvMemTable.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TDbQuery;

class TAnimalLocation
{
public:
    // A new location: inserted, saved on the same paddock.
    TAnimalLocation(int32_t aPaddockID, int32_t aHeadCount);
    // The current row's HeadCount, PaddockID and PaddockName: unmodified.
    explicit TAnimalLocation(TDbQuery& aAnimalLocationRecord);
    TAnimalLocation(const TAnimalLocation& aAnimalLocation) = default;
    TAnimalLocation& operator=(const TAnimalLocation&) = delete;

    void Assign(const TAnimalLocation& aSrcAnimalLocation);
    // Clears the cached name and marks the location modified.
    void SetPaddockID(int32_t aPaddockID);
    // With usUnmodified the saved paddock becomes the current one.
    void ResetStatus(TUpdateStatus aStatus);

    int32_t PaddockID() const { return fPaddockID; }
    int32_t SavedPaddockID() const { return fSavedPaddockID; }
    // The cached name; "(unknown)" below paddock 1. No register with a paddock list exists
    // here to look other names up in, so an uncached name is empty.
    QString PaddockName() const;
    int32_t HeadCount() const { return fHeadCount; }
    void SetHeadCount(int32_t aValue);
    int32_t DaysSinceLastMovement() const { return fDaysSinceLastMovement; }
    void SetDaysSinceLastMovement(int32_t aValue) { fDaysSinceLastMovement = aValue; }
    TUpdateStatus Status() const { return fStatus; }

private:
    void MarkModified();

    int32_t fPaddockID = 0;
    int32_t fSavedPaddockID = 0;
    QString fPaddockName;
    int32_t fHeadCount = 0;
    int32_t fDaysSinceLastMovement = 0;
    TUpdateStatus fStatus = TUpdateStatus::usInserted;
};

class TAbstractAnimalLocationList
{
public:
    explicit TAbstractAnimalLocationList(int32_t aAnimalId);
    virtual ~TAbstractAnimalLocationList();
    TAbstractAnimalLocationList(const TAbstractAnimalLocationList&) = delete;
    TAbstractAnimalLocationList& operator=(const TAbstractAnimalLocationList&) = delete;

    // A copy of each of the source's locations, in order, in place of the current ones.
    void Assign(const TAbstractAnimalLocationList& aSrcAnimalLocations);
    // Always true.
    bool AddAnimalLocation(TDbQuery& aAnimalLocationRecord);
    void AddAnimalLocation(std::unique_ptr<TAnimalLocation> aAnimalLocation);
    // Frees the location; its former index, -1 when it is not listed.
    int RemoveAnimalLocation(const TAnimalLocation* aAnimalLocation);
    // The first location on the paddock, -1 when none.
    int Find(int32_t aPaddockID) const;
    void Clear();
    // Raises the list's index error outside the list.
    TAnimalLocation* GetAnimalLocation(int aIndex) const;

    int32_t AnimalID() const { return fAnimalID; }
    void SetAnimalID(int32_t aValue) { fAnimalID = aValue; }
    int LocationCount() const { return int(fAnimalLocations.size()); }
    int32_t TotalHeadCount() const;

    virtual void DeleteAllAnimalLocations() = 0;
    virtual void CalcDaysSinceLastMovement() = 0;
    virtual void Load() = 0;
    virtual void Save(bool aRemoveDeletedAnimalLocationObjects) = 0;

private:
    int32_t fAnimalID;
    std::vector<std::unique_ptr<TAnimalLocation>> fAnimalLocations;
};
