/*
 * Keeps a sorted collection of transaction edits without duplicates, by handing the underlying set
 * a four-key comparison before the first item goes in.
 */
#include "datasets/PTransactionEditedSignalObjectSetP.h"

#include <memory>

namespace {

// Comparing instead of subtracting keeps the sign right for unsigned or extreme values, where 3 -
// 5 could wrap to a large positive number.
template <class T> int CompareNumbers(T aLeft, T aRight)
{
    return aLeft < aRight ? -1 : (aLeft > aRight ? 1 : 0);
}

int CompareEdits(const TSignal_TransactionEdited* aLeft, const TSignal_TransactionEdited* aRight)
{
    if (const int c = CompareNumbers(aLeft->AccountID(), aRight->AccountID()))
        return c;
    if (const int c = CompareNumbers(aLeft->SubAcctID(), aRight->SubAcctID()))
        return c;
    if (const int c = CompareNumbers(aLeft->TransNum(), aRight->TransNum()))
        return c;
    return CompareNumbers(int(aLeft->Action()), int(aRight->Action()));
}

} // namespace

TTransactionEditedSignalObjectSet::TTransactionEditedSignalObjectSet(bool aOwnsObjects)
    : fItems(aOwnsObjects)
    , fOwnsObjects(aOwnsObjects)
{
    fItems.SetCompareFunc(CompareEdits);
}

bool TTransactionEditedSignalObjectSet::Add(
    TSignal_TransactionEdited* aTransactionEditedSignalObject)
{
    if (fItems.Add(aTransactionEditedSignalObject))
        return true;
    // After a refusal by an owning set the caller's pointer is dangling; a non-owning set leaves
    // the refused object with the caller.
    if (fOwnsObjects)
        std::unique_ptr<TSignal_TransactionEdited> reaper(aTransactionEditedSignalObject);
    return false;
}

TSignal_TransactionEdited*
TTransactionEditedSignalObjectSet::GetTransactionEditedSignalObject(int aIndex) const
{
    return fItems.getItem(aIndex);
}
