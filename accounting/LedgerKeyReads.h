#pragma once

// What the ledger's number allocators add to the engine's one-statement reads under a key
// (TDbTable::KeyMaximum, TDbTable::LastUnderKey): the cursor left as a range-and-last read
// would have left it, and the next of the ledger's 16-bit numbers.

#include <QVariant>
#include <cstdint>

class TMvDataAccess;

// Leaves a range set on the access or its cursor, as a range-and-last read would have left the
// cursor; without one the cursor is not read again.
void LeaveKeyRange(TMvDataAccess& aAccess);

// The number after the greatest in use, 1 when none is; raises EInvalidTransaction when the
// greatest is the highest a 16-bit number holds, where the sum would wrap to a negative number
// that the next call would hand out again.
int16_t NextSmallNumber(const QVariant& aGreatest);
