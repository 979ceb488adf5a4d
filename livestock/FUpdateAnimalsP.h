#pragma once

// What an activity hands back after saving: the ids of the animals it added, deleted or
// modified, so that whoever holds animals in memory can bring them up to date.

#include "database/sql/MvSets.h"

#include <QStringList>
#include <cstdint>

enum TUpdateType : uint8_t { utAdd = 0, utDelete = 1, utModify = 2 };

class TUpdateAnimals
{
public:
    explicit TUpdateAnimals(TUpdateType aUpdateType);

    TUpdateType UpdateType() const { return fUpdateType; }
    void SetUpdateType(TUpdateType aValue) { fUpdateType = aValue; }
    const TmvIntegerSet& AnimalsSet() const { return fAnimalIds; }
    int Count() const { return GetCount(); }
    int GetCount() const { return fAnimalIds.Count(); }

    // An id already held is not added twice.
    void AddAnimalID(int32_t aAnimalID) { fAnimalIds.Add(aAnimalID); }
    // In ascending order; raises the set's range error at or past the count.
    int32_t GetAnimalID(int aIndex) const { return fAnimalIds.getItem(aIndex); }
    // One decimal integer per line; a line that is not one raises the conversion error.
    void Assign(const QStringList& aAnimalIDs) { fAnimalIds.Assign(aAnimalIDs); }
    void Assign(const TmvIntegerSet& aAnimalIDs) { fAnimalIds.Assign(aAnimalIDs); }
    // Takes the other's kind and a copy of its ids.
    void Copy(const TUpdateAnimals& aUpdateAnimals);
    // The kind stays.
    void Clear() { fAnimalIds.Clear(); }
    // "3,7": ascending, without blanks; empty when there are none.
    void GetIDList(QString& aIDList) const { aIDList = fAnimalIds.AsList(QStringLiteral(",")); }

private:
    TUpdateType fUpdateType;
    TmvIntegerSet fAnimalIds;
};
