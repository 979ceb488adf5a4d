/*
 * Helpers for allocating ledger numbers: one drops a key range, the other derives the next number.
 */
#include "accounting/LedgerKeyReads.h"

#include "core/base/PExceptX.h"
#include "database/access/MvNexusDB.h"

#include <limits>

void LeaveKeyRange(TMvDataAccess& aAccess)
{
    if (aAccess.RangeSet() || aAccess.DB_Table().RangeSet())
        aAccess.CancelRange();
}

int16_t NextSmallNumber(const QVariant& aGreatest)
{
    if (aGreatest.isNull())
        return 1;
    const int greatest = aGreatest.toInt();
    // A greatest number of 32766 still gives 32767; 32767 itself raises.
    if (greatest >= std::numeric_limits<int16_t>::max())
        throw EInvalidTransaction(
            QStringLiteral("No number is free after %1").arg(std::numeric_limits<int16_t>::max()));
    return int16_t(greatest + 1);
}
