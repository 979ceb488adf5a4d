#pragma once

// The change operation that a ledger signal's text carries as one letter.

#include <QString>
#include <cstdint>

enum TChangeOperation : uint8_t { coNone, coUpdate, coDelete, coMove, coMerge };

// "B", "C", "F", "G"; "A" and anything else is coNone.
inline TChangeOperation ChangeOperationFromLetter(const QString& aLetter)
{
    if (aLetter == QStringLiteral("B"))
        return coUpdate;
    if (aLetter == QStringLiteral("C"))
        return coDelete;
    if (aLetter == QStringLiteral("F"))
        return coMove;
    if (aLetter == QStringLiteral("G"))
        return coMerge;
    return coNone;
}
