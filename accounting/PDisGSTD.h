/*
 * Gives access by key to one table through handlers: the caller sets the handlers first, then
 * calls a read or write, and record contents pass through the TDbTable given to the handler.
 * Dissections are addressed by account, sub-account, period, transaction number and count; the
 * lookups from the GST side take no sub-account. The handlers belong to the object, not to a call,
 * so one set for an earlier call stays in force for the next.
 */
#pragma once

// Table DissGST: each GST-bearing dissection tied to the dissection of the matching transaction
// on the GST control account, with the rate and claimable part used. Key1 is the dissection's
// own key, Key2 the GST side's.

#include "core/base/MvDateTime.h"
#include "database/access/MvDB.h"
#include "datasets/PTypesX.h"

class TDissectGST_D : public TDataAccess
{
public:
    using TOnPostDissect = std::function<void(TDbTable& ADissectTable, int16_t ADissectCount)>;
    using TOnEachDissect = std::function<bool(TDbTable& ADissectTable, void* Other)>;

    TDissectGST_D(TReadWrite AReadWrite, TDbDatabase* ADatabase);

    void SetOnGetDissect(TOnGetDBRecord aValue) { FOnGetDissect = std::move(aValue); }
    // Setting a handler replaces the one before it, and whatever a lambda captures by reference
    // must outlive the last call that uses it.
    void SetOnPostDissect(TOnPostDissect aValue) { FOnPostDissect = std::move(aValue); }
    void SetOnDeleteDissect(TOnGetDBRecord aValue) { FOnDeleteDissect = std::move(aValue); }
    void SetOnEachDissect(TOnEachDissect aValue) { FOnEachDissect = std::move(aValue); }

    bool GetDissect(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                    int16_t ACount);
    // Asks about the transaction as a whole, hence no ACount.
    bool DissectExists(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                       int16_t ATransNum);
    bool DissectHasGSTControlEntry(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                                   int16_t ATransNum);
    bool GetGSTDissect(int16_t AAccountID, TDateTime APeriod, int16_t ATransNum, int16_t ACount);
    bool GSTDissectExists(int16_t AAccountID, TDateTime APeriod, int16_t ATransNum,
                          const TOnGetDBRecord& ACallBack = {});
    void Insert(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                int16_t ACount);
    // These raise EDissectionNotFound when there is nothing to change.
    void Update(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                int16_t ACount);
    void Delete(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum,
                int16_t ACount);
    void DeleteAll(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod, int16_t ATransNum);
    void IterateAll(const QString& AKey, void* Other);

private:
    bool SameTransaction(const QStringList& aFields, const QVariantList& aValues);

    TOnGetDBRecord FOnGetDissect;
    // Empty until set; calling an empty std::function throws std::bad_function_call.
    TOnPostDissect FOnPostDissect;
    TOnGetDBRecord FOnDeleteDissect;
    TOnEachDissect FOnEachDissect;
};
