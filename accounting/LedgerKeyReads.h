#pragma once

// Reads that the ledger's number allocators make under a key of a table's current index, each
// in one statement: what a range on the key and a move to its last row would read, without the
// cursor's windows and without moving the cursor. The table's filter, when on, applies as it
// applies to the cursor.

#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>

class TDbTable;
class TMvDataAccess;

// The greatest value of aField among the rows whose leading fields of the current index equal
// aKey (a null key value matches a null field), passing over values above aAtMost when given;
// invalid when no row has a value there.
QVariant KeyMaximum(TDbTable& aTable, const QVariantList& aKey, const QString& aField,
                    std::optional<qint64> aAtMost = std::nullopt);

// The values of aFields in the last row, in the current index's order, of the rows whose
// leading index fields equal aKey; empty when no row matches.
QVariantList LastRowUnderKey(TDbTable& aTable, const QVariantList& aKey,
                             const QStringList& aFields);

// Leaves a range set on the access or its cursor, as a range-and-last read would have left the
// cursor; without one the cursor is not read again.
void LeaveKeyRange(TMvDataAccess& aAccess);

// The number after the greatest in use, 1 when none is; raises EInvalidTransaction when the
// greatest is the highest a 16-bit number holds, where the sum would wrap to a negative number
// that the next call would hand out again.
int16_t NextSmallNumber(const QVariant& aGreatest);
