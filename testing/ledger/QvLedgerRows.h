#pragma once

// Shared by the ledger builders of this folder.

#include "platform/db/DbTable.h"

#include <QVariantMap>

// Appends one row with the values given by field name; returns the value of aResult as stored
// (an auto-increment id, say).
inline QVariant AppendLedgerRow(TDbDatabase& aDb, const QString& aTable, const QVariantMap& aValues,
                                const QString& aResult = QString())
{
    TDbTable t(&aDb);
    t.SetTableName(aTable);
    t.Open();
    t.Append();
    for (auto it = aValues.cbegin(); it != aValues.cend(); ++it)
        t.SetFieldValue(it.key(), it.value());
    t.Post();
    return aResult.isEmpty() ? QVariant() : t.FieldValue(aResult);
}
