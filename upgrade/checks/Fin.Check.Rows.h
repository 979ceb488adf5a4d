#pragma once

// The financial checks ask for the rows they walk in one statement each, joined with what they
// look up, instead of one keyed read per row: a read of its own takes and drops the engine's
// lock every time. WalkDbRows runs such a statement (on the server, streamed on a connection
// of its own); these build it and read its values.

#include "core/base/MvDateTime.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbRowReader.h"
#include "platform/db/DbSnapshotRows.h"

#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

class ITransactTableBase;

namespace FinCheckRows {

// The number of rows of the table.
int Count(TDbDatabase& aDb, const QString& aTable);
// A stored date as the table views read it: 0 for none. One cache serves one walk.
TDateTime Date(TDbDateCache& aDates, const TDbRowReader& aRow, int aColumn);

// "a."X", a."Y"" of the names, for a select list.
QString Columns(const QString& aAlias, const QStringList& aNames);
// "a."X" = b."Y" AND ..." for the names pairwise: the rows of a (the table looked in) whose
// fields hold the values of b's. With aEmptyAsZero an empty number of b's is looked for as 0,
// as the table views read it (b's fields may be empty); an empty date is looked for as none.
// Only where b's fields may be empty: the server's planner cannot tell how many rows an
// expression matches, and may walk a whole index to find the first.
QString Equal(const QString& aLeft, const QStringList& aLeftNames, const QString& aRight,
              const QStringList& aRightNames, bool aEmptyAsZero = false);
// The ORDER BY terms of the fields, ascending as the table cursors read them, then the row id.
QString Order(TDbDatabase& aDb, const QString& aAlias, const QStringList& aNames);
// The ORDER BY terms of a walk of the alias's table: the fields' order (Order), or with
// aInOrder false the order the table keeps its rows in.
QString WalkOrder(TDbDatabase& aDb, const QString& aAlias, const QStringList& aNames,
                  bool aInOrder);
// Whether a walk costs the engine less in the table's own order than in an index's: embedded,
// where reading a table in an index's order seeks each row in the table apart.
bool StoredOrderCheaper(TDbDatabase& aDb);
// The positions of the rows aRowIds in the table's order of the fields (Order), read from
// the index alone; a row not found has none.
std::unordered_map<qint64, qint64> Positions(TDbDatabase& aDb, const QString& aTable,
                                             const QStringList& aNames,
                                             const std::vector<qint64>& aRowIds);
// The row id column of a table alias.
QString RowId(TDbDatabase& aDb, const QString& aAlias);

// The key fields of a transaction, of a dissection.
const QStringList& TransactionKey();
const QStringList& DissectionKey();

} // namespace FinCheckRows
