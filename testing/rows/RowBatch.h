#pragma once

// What the generated fixtures write with: rows of one table held back and written many to a
// statement, and date-times as the engine stores them.

#include "platform/db/QvDb.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace QvTest {

class TRowBatch
{
public:
    TRowBatch(TDbDatabase& aDb, QString aTable, QStringList aColumns);

    // One row's values in the order of the columns; a full batch is written at once.
    void Add(const QVariantList& aRow);
    // Writes what is still held back.
    void Write();

private:
    TDbDatabase* FDb;
    QString FTable;
    QStringList FColumns;
    QVariantList FValues;
};

// The date-time as the engine stores it; a typed null for an invalid one.
QVariant StoredDateTime(const TDbDatabase& aDb, const QDateTime& aValue);

} // namespace QvTest
