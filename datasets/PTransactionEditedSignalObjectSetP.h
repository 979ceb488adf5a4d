#pragma once

// The transaction edits a form has collected, kept in order of account, sub-account,
// transaction number and action.

#include "database/sql/MvSets.h"
#include "datasets/PFinancialSignalsP.h"

class TTransactionEditedSignalObjectSet
{
public:
    explicit TTransactionEditedSignalObjectSet(bool aOwnsObjects);

    // False when the set holds an edit of the same transaction with the same action already;
    // an owning set then frees the one offered.
    bool Add(TSignal_TransactionEdited* aTransactionEditedSignalObject);
    void Clear() { fItems.Clear(); }
    int GetCount() const { return fItems.Count(); }
    TSignal_TransactionEdited* GetTransactionEditedSignalObject(int aIndex) const;

private:
    TObjectSet<TSignal_TransactionEdited> fItems;
    bool fOwnsObjects;
};
