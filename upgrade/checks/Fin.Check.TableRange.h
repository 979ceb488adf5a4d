#pragma once

// The open-item payment checks look at one transaction's records at a time: a range on the
// table for the run of a piece of work, given up again however the work ends, so that the next
// check finds the table whole.

#include "accounting/PTransD.h"
#include "upgrade/checks/Fin.DataSource.Interfaces.h"

#include <QVariantList>

namespace FinCheckRange {

// Account, sub-account, period and number of the transaction on which aTransact stands, as the
// key values of an index that begins with them.
inline QVariantList TransactionKey(ITransactTableBase& aTransact)
{
    return {aTransact.GetAccountID(), aTransact.GetSubAccountID(), DateKey(aTransact.GetPeriod()),
            aTransact.GetTransNum()};
}

// Runs aWork with aTable limited to the records of aIndex whose leading fields hold aKey.
template <class TWork>
auto Within(IMvTable& aTable, const QString& aIndex, const QVariantList& aKey, TWork&& aWork)
{
    aTable.SetIndexName(aIndex);
    aTable.SetRange(aKey, aKey);
    try {
        auto result = aWork();
        aTable.CancelRange();
        return result;
    } catch (...) {
        aTable.CancelRange();
        throw;
    }
}

} // namespace FinCheckRange
