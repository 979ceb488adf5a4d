#pragma once

// The dataset's object register as "name/type" rows, ordered, to tell which map projects have
// their entry.

#include "platform/db/DbDatabase.h"

#include <QSqlQuery>
#include <QStringList>

inline QStringList MapObjectRows(TDbDatabase& aDb)
{
    QSqlQuery q = aDb.Execute("SELECT \"ObjectName\", \"ObjectType\" FROM \"ObjectID\" "
                              "ORDER BY \"ObjectName\", \"ObjectType\"");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + "/" + q.value(1).toString();
    return rows;
}
