#pragma once

// Rows of a statement as short texts that a test compares in one line.

#include "platform/db/DbDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

// Every row of the statement, its values joined by "|", a null written "null".
inline QStringList QueryRows(TDbDatabase& aDb, const QString& aSql,
                             const QVariantList& aValues = {})
{
    QSqlQuery q = aDb.Execute(aSql, aValues);
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}
