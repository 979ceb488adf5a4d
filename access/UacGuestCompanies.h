#pragma once

// The companies whose guests may open the dataset ("CoPermitted"), edited as a list and written
// back by each entry's edit state.

#include "datasets/PTypesX.h"
#include "platform/db/DbDatabase.h"

#include <QList>
#include <QString>

class TGuestCompany
{
public:
    TGuestCompany(int32_t aID, const QString& aCode, TEditState aEditState)
        : FID(aID)
        , FCode(aCode)
        , FEditState(aEditState)
    {}
    int32_t ID() const { return FID; }
    const QString& Code() const { return FCode; }
    void SetCode(const QString& aValue) { FCode = aValue; }
    TEditState EditState() const { return FEditState; }
    void SetEditState(TEditState aValue) { FEditState = aValue; }

private:
    int32_t FID;
    QString FCode;
    TEditState FEditState;
};

class TCoPermittedList_D
{
public:
    explicit TCoPermittedList_D(TDbDatabase& aDatabase)
        : FDatabase(aDatabase)
    {}
    // Reads every company, sorted by code letter case aside.
    void GetAll();
    // Writes the new, changed and deleted entries; the entries keep their states.
    void PutAll();
    // A new entry; answers its index.
    int AddNewCompany(const QString& aCode);
    int Count() const { return int(FCompanies.size()); }
    const TGuestCompany& GetCompany(int aIdx) const { return FCompanies.at(aIdx); }
    void SetCompany(int aIdx, const TGuestCompany& aCompany) { FCompanies[aIdx] = aCompany; }
    // Drops an entry that was never stored; a stored one is marked deleted instead.
    void RemoveCompany(int aIdx) { FCompanies.removeAt(aIdx); }

private:
    TDbDatabase& FDatabase;
    QList<TGuestCompany> FCompanies;
};
