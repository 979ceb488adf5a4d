#pragma once

// The older access to the dissections of transactions (table Dissect) and their memos
// (DissectMem): reads by transaction, by category and over the whole table, single and
// whole-transaction writes, and the tests of whether a category or enterprise is in use.

#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

using TOnPostDissect = std::function<void(TDbTable& ADissectTable, int16_t ADissectCount)>;
using TOnEachDissect = std::function<bool(TDbTable& ADissectTable, void* Other)>;
using TOnProgress = std::function<void(int32_t rec, int32_t total, const QString& s)>;

class TDissect_D : public TDataAccess
{
public:
    using TDataAccess::TDataAccess;

    void SetOnGetDissect(TOnGetDBRecord aValue) { FOnGetDissect = std::move(aValue); }
    void SetOnPostDissect(TOnPostDissect aValue) { FOnPostDissect = std::move(aValue); }
    void SetOnDeleteDissect(TOnGetDBRecord aValue) { FOnDeleteDissect = std::move(aValue); }
    void SetOnEachDissect(TOnEachDissect aValue) { FOnEachDissect = std::move(aValue); }
    void SetOnProgress(TOnProgress aValue) { fonProgress = std::move(aValue); }

    void GetTrans(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum);
    void GetCategory(int16_t ACatID, TDateTime AStart, TDateTime AEnd);
    void ForEach_ByCat(TDateTime AStartPeriod, TDateTime AFinishPeriod, void* Other);
    void IterateAll(const QString& AKey, void* Other);

    void Get(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
             int16_t ACount);
    void Insert(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                int16_t ACount);
    void Update(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                int16_t ACount);
    // The dissection and its memo go together or not at all; so do all the dissections of a
    // transaction and their memos, also inside a caller's own database transaction.
    void Delete(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                int16_t ACount);
    void DeleteAll(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum);
    bool UpdateQty(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                   int16_t ACount, double AQty, int32_t AUnitsID);

    bool CategoryAllocated(int16_t ACatID);
    bool SubcategoryAllocated(int16_t ACatID, int16_t ASubCatID);
    bool EnterpriseAllocated(int16_t AEntID);

private:
    bool Locate(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                int16_t ACount);
    // Shows an error of a read through the standard error display, as the reads absorb it.
    void WalkRangeShowingErrors(const QVariantList& aFrom, const QVariantList& aTo);

    TOnGetDBRecord FOnGetDissect;
    TOnPostDissect FOnPostDissect;
    TOnGetDBRecord FOnDeleteDissect;
    TOnEachDissect FOnEachDissect;
    TOnProgress fonProgress;
};
