#pragma once

// The bodies of the dataset's access-control routines, and a reader of a routine's rows.

#include "platform/db/DbDatabase.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

// Registering again replaces the bodies with the same ones.
void RegisterUacStoredRoutineBodies();

// Runs the table-valued routine on the database and answers its rows, each a map of column name
// to value; aOrderBy as the routine runner takes it.
QList<QVariantMap> UacRoutineRows(TDbDatabase& aDB, const QString& aRoutineName,
                                  const QVariantList& aValues = {},
                                  const QString& aOrderBy = QString());
// Runs the procedure and answers its parameters after the run, outputs included.
QVariantMap UacRunProcedure(TDbDatabase& aDB, const QString& aRoutineName,
                            const QVariantList& aValues = {});
