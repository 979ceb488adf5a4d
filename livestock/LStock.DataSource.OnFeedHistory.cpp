#include "livestock/LStock.DataSource.OnFeedHistory.h"

#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

namespace {

// Rows per write: five bound values each, well below the engines' limits.
constexpr size_t WriteBatch = 200;

// The movement rows of the movement events, and the rows of the events that may take animals
// off feed with whether the row's animal is known (an event without rows names animal 0, as
// an empty range reads). The columns of every part: EventID, kind, row id, AnimalID, Feed,
// ChangeType, TransactionTypeID, animal found, AnimalType.
QString HistorySql(const TDbDialect& aDialect)
{
    const QString rowId = aDialect.RowIdColumn();
    const QString movements =
        QStringLiteral("SELECT e.\"Date\", e.\"EventID\", 0 AS \"Kind\", c.%1 AS \"Row\", "
                       "c.\"AnimalID\", c.\"Feed\", c.\"ChangeType\", 0 AS \"TransactionTypeID\", "
                       "1 AS \"AnimalFound\", 0 AS \"AnimalType\"\r\n"
                       "FROM \"Events\" e JOIN \"Changes\" c ON c.\"EventID\" = e.\"EventID\"\r\n"
                       "WHERE e.\"Description\" IN (?, ?, ?)\r\n")
            .arg(rowId);
    const auto takeOff = [&](int aKind, const char* aTable, const char* aType) {
        return QStringLiteral(
                   "SELECT e.\"Date\", e.\"EventID\", %1, d.%2, d.\"AnimalID\", 0, 0, %3, "
                   "CASE WHEN a.\"AnimalID\" IS NULL THEN 0 ELSE 1 END, a.\"AnimalType\"\r\n"
                   "FROM \"Events\" e LEFT JOIN \"%4\" d ON d.\"EventID\" = e.\"EventID\"\r\n"
                   "LEFT JOIN \"Animal\" a ON a.\"AnimalID\" = COALESCE(d.\"AnimalID\", 0)\r\n"
                   "WHERE e.\"Description\" = ?\r\n")
            .arg(aKind)
            .arg(rowId, QLatin1String(aType), QLatin1String(aTable));
    };
    return movements + QStringLiteral("UNION ALL\r\n") + takeOff(1, "StockTrans", "0") +
           QStringLiteral("UNION ALL\r\n") + takeOff(2, "LifeEvents", "0") +
           QStringLiteral("UNION ALL\r\n") +
           takeOff(3, "GeneralTransactions", "d.\"TransactionTypeID\"") +
           QStringLiteral("ORDER BY 1, 2, 4");
}

} // namespace

TOnFeedHistoryDS::TOnFeedHistoryDS(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDbProvider)
    : fDbProvider(std::move(aDbProvider))
{}

TOnFeedHistoryDS::~TOnFeedHistoryDS() = default;

void TOnFeedHistoryDS::Open(const QStringList& aMovements, const QString& aSale,
                            const QString& aDeaths, const QString& aGeneralTransaction)
{
    TMvDataBase* database = fDbProvider->Database();
    // Embedded, the rows are stepped through as they are read, never held all at once; the
    // rewritten rows are written meanwhile on the same connection, after the engine sorted the
    // result. The server's driver reads a result whole before another statement may run.
    const bool embedded = database->Dialect().Embedded();
    fQry = std::make_unique<QSqlQuery>(
        database->Execute(HistorySql(database->Dialect()),
                          {aMovements.value(0), aMovements.value(1), aMovements.value(2), aSale,
                           aDeaths, aGeneralTransaction},
                          embedded));
    Next();
}

void TOnFeedHistoryDS::Close()
{
    fQry.reset();
    fEof = true;
}

bool TOnFeedHistoryDS::Eof() const
{
    return fEof;
}

void TOnFeedHistoryDS::Next()
{
    fEof = !fQry || !fQry->next();
    if (fEof)
        return;
    // A null reads as 0, and a value as the table views read it.
    const QSqlQuery& q = *fQry;
    const auto integer = [&q](int aColumn) { return int32_t(q.value(aColumn).toLongLong()); };
    fRow.EventID = integer(1);
    fRow.Kind = TOnFeedHistoryKind(integer(2));
    fRow.HasRow = !q.isNull(3);
    fRow.RowId = q.value(3).toLongLong();
    fRow.AnimalID = integer(4);
    fRow.Feed = integer(5);
    fRow.ChangeType = integer(6);
    fRow.TransactionTypeID = integer(7);
    fRow.AnimalFound = integer(8) != 0;
    fRow.AnimalType = integer(9);
}

void TOnFeedHistoryDS::WriteFeed(qint64 aRowId, int32_t aPrevious, int32_t aFeed)
{
    fWrites.push_back({aRowId, aPrevious, aFeed});
    if (fWrites.size() >= WriteBatch)
        FlushFeeds();
}

void TOnFeedHistoryDS::FlushFeeds()
{
    if (fWrites.empty())
        return;
    const std::vector<TFeedWrite> writes = std::move(fWrites);
    fWrites.clear();
    TMvDataBase& database = *fDbProvider->Database();
    const QString rowId = database.Dialect().RowIdColumn();
    // One statement for the batch; a row counts only where its Feed still reads as the walk
    // read it, so that a change made meanwhile by another writer is never overwritten.
    QStringList newFeeds;
    QStringList ids;
    QStringList previousFeeds;
    QVariantList newValues;
    QVariantList idValues;
    QVariantList previousValues;
    for (const TFeedWrite& write : writes) {
        newFeeds << QStringLiteral("WHEN ? THEN CAST(? AS INTEGER)");
        newValues << write.RowId << write.Feed;
        ids << QStringLiteral("?");
        idValues << write.RowId;
        previousFeeds << QStringLiteral("WHEN ? THEN CAST(? AS INTEGER)");
        previousValues << write.RowId << write.Previous;
    }
    const QString sql =
        QStringLiteral("UPDATE \"Changes\" SET \"Feed\" = CASE %1 %2 END WHERE %1 IN (%3) AND "
                       "COALESCE(\"Feed\", 0) = CASE %1 %4 END")
            .arg(rowId, newFeeds.join(u' '), ids.join(u','), previousFeeds.join(u' '));
    TDbTransaction transaction(database);
    const QSqlQuery q = database.Execute(sql, newValues + idValues + previousValues);
    if (q.numRowsAffected() != int(writes.size()))
        throw EDbRecordChanged(QStringLiteral("Record changed by another user"),
                               DbErrorCode::RecordChanged);
    transaction.Commit();
}
