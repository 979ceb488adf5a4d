#include "export/EDissMapD.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbSession.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/DbTypes.h"

#include <QSqlQuery>

#include <utility>

namespace {

const QString Key1 = QStringLiteral("Key1");
const QStringList KeyFields = {QStringLiteral("Account ID"), QStringLiteral("SubAccount ID"),
                               QStringLiteral("Period"), QStringLiteral("Trans Num"),
                               QStringLiteral("Dissect Count")};

} // namespace

TDissMap_D::TDissMap_D(TDbDatabase* db)
    : TQvDataAccess(QStringLiteral("DissMap.nx1"), Key1, TReadWrite::rwReadWrite, db)
{}

int32_t TDissMap_D::FirstRecordId(const QDate& period)
{
    return (QString::number(period.month()) + QString::number(period.year() % 10) +
            QStringLiteral("0002"))
        .toInt();
}

QString TDissMap_D::NewNumbersSql(bool aEmpty)
{
    TDbDatabase& db = BoundDatabase();
    const auto table = [&](const QString& name) { return db.QuoteName(db.ResolveTableName(name)); };
    const QString dissect = table(QStringLiteral("Dissect"));
    const QString map = table(QStringLiteral("DissMap"));
    const QString period = db.QuoteName(QStringLiteral("Period"));
    const QString recordId = db.QuoteName(QStringLiteral("Record ID"));
    QStringList dissectionColumns;
    QStringList sameKey;
    QStringList withinPeriod;
    for (const QString& field : KeyFields) {
        dissectionColumns << QStringLiteral("d.") + db.QuoteName(field);
        sameKey << QStringLiteral("m.%1 = d.%1").arg(db.QuoteName(field));
        if (field != QStringLiteral("Period"))
            withinPeriod << QStringLiteral("d.") + db.QuoteName(field);
    }
    // FirstRecordId of the dissection's period. Embedded, the period is the stored text
    // "yyyy-MM-ddTHH:mm:ss.zzz": its month and the year's last digit are read where they stand,
    // which costs a fraction of parsing the date for every dissection.
    const QString firstOfPeriod =
        db.Dialect().Embedded()
            ? QStringLiteral("CAST(substr(d.%1, 6, 2) AS INTEGER) * 100000 + "
                             "CAST(substr(d.%1, 4, 1) AS INTEGER) * 10000 + 2")
                  .arg(period)
            : QStringLiteral("CAST(EXTRACT(MONTH FROM d.%1) AS INTEGER) * 100000 + "
                             "MOD(CAST(EXTRACT(YEAR FROM d.%1) AS INTEGER), 10) * 10000 + 2")
                  .arg(period);
    // The dissections without a number, in key order within their period, each numbered 5 on
    // from the one before it: the first after the highest number of its period so far (0
    // where the period's rows have none), or, for a period without rows, its first number.
    // Within a period the key's own period is the same for every row, so the order leaves it
    // out: the rest is then the order of the dissections' period-first key, which the engine
    // reads without sorting them. In an empty map the look-ups of numbers already given are
    // left out, as they would find none.
    const QString numbered = aEmpty
                                 ? QStringLiteral("%1 - 5").arg(firstOfPeriod)
                                 : QStringLiteral("COALESCE(h.highest, %1 - 5)").arg(firstOfPeriod);
    const QString given =
        aEmpty ? QString()
               : QStringLiteral(" LEFT JOIN (SELECT %1 AS numbered, COALESCE(MAX(%2), 0) AS "
                                "highest FROM %3 GROUP BY %1) h ON h.numbered = d.%1 "
                                "WHERE NOT EXISTS (SELECT 1 FROM %3 m WHERE %4)")
                     .arg(period, recordId, map, sameKey.join(QStringLiteral(" AND ")));
    if (db.Dialect().Embedded())
        return QStringLiteral("SELECT %1, %2 + 5 * ROW_NUMBER() OVER (PARTITION BY d.%3 ORDER BY "
                              "%4, d.%5) AS %6 FROM %7 d%8")
            .arg(dissectionColumns.join(QStringLiteral(", ")), numbered, period,
                 withinPeriod.join(QStringLiteral(", ")), db.Dialect().RowIdColumn(), recordId,
                 dissect, given);
    // On the server a row's place within its period is its place in the whole key order less
    // the rows of the periods before it, both counted in the order of the dissections'
    // period-first key as the server keeps it (its key fields never empty, no two rows with
    // the same key, so the row id never decides): the server then reads the key in its own
    // order instead of sorting every dissection, which a partition by period would make it do.
    // A count of places takes no frame, and saying that its frame is the row itself keeps the
    // server from holding every row of a period: with the default frame, which reaches to the
    // period's last row, it held them all and read them back over and over: at 37,500
    // dissections a month the count took 2.5 s where it now takes 0.55 s.
    QStringList keyOrder{QStringLiteral("d.%1 NULLS FIRST").arg(period)};
    for (const QString& field : withinPeriod)
        keyOrder << field + QStringLiteral(" NULLS FIRST");
    return QStringLiteral("SELECT %1, %2 + 5 * (ROW_NUMBER() OVER (ORDER BY %3 ROWS CURRENT ROW) - "
                          "RANK() OVER (ORDER BY d.%4 NULLS FIRST ROWS CURRENT ROW) + 1) AS %5 "
                          "FROM %6 d%7")
        .arg(dissectionColumns.join(QStringLiteral(", ")), numbered,
             keyOrder.join(QStringLiteral(", ")), period, recordId, dissect, given);
}

void TDissMap_D::UpdateMap(const TProgressCallback& progress, const TNumberingBegun& aBegun)
{
    TableCreate(false);
    TDbDatabase& db = BoundDatabase();
    const bool server = !db.Dialect().Embedded();
    const auto table = [&](const QString& name) { return db.QuoteName(db.ResolveTableName(name)); };
    const QString dissect = table(QStringLiteral("Dissect"));
    const QString map = table(QStringLiteral("DissMap"));
    QStringList columns;
    for (const QString& field : KeyFields)
        columns << db.QuoteName(field);
    columns << db.QuoteName(QStringLiteral("Record ID"));
    TDbTransaction transaction(db);
    // A read that takes on this snapshot sees the dissections as they are numbered here.
    QString snapshot;
    if (aBegun && server) {
        db.Execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        QSqlQuery exported = db.Execute(QStringLiteral("SELECT pg_export_snapshot()"));
        if (exported.next())
            snapshot = exported.value(0).toString();
    }
    FDissectCount = 0;
    {
        QSqlQuery count = db.Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(dissect));
        if (count.next())
            FDissectCount = count.value(0).toInt();
    }
    FProgress = 0;
    if (progress)
        progress(FProgress, FDissectCount);
    // An empty map (the first export, or one after the map was emptied) numbers every
    // dissection from its period's first number.
    bool empty = false;
    {
        QSqlQuery any = db.Execute(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(map));
        empty = any.next() && !any.value(0).toBool();
    }
    if (aBegun && server)
        aBegun(snapshot, empty, FDissectCount);
    // On the server, an empty map takes its rows before its indexes, which are then built
    // from them in one pass: that costs a fraction of adding every row to indexes kept in
    // another order than the rows come in. The indexes are made again as the server itself
    // defines them, only where this login owns the map (another may not drop them) and only
    // while no one else has the map open: its lock is taken without waiting, and where another
    // holds one the rows go in through the indexes as they stand. The row id's key stays.
    QStringList rebuilt;
    if (empty && server) {
        QSqlQuery indexes = db.Execute(
            QStringLiteral(
                "SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname), "
                "pg_get_indexdef(i.indexrelid) FROM pg_index i "
                "JOIN pg_class c ON c.oid = i.indexrelid "
                "JOIN pg_namespace n ON n.oid = c.relnamespace "
                "JOIN pg_class t ON t.oid = i.indrelid "
                "WHERE i.indrelid = to_regclass(?) AND pg_has_role(t.relowner, 'USAGE') "
                "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid) "
                "ORDER BY c.relname"),
            {map});
        QStringList dropped;
        while (indexes.next()) {
            dropped << indexes.value(0).toString();
            rebuilt << indexes.value(1).toString();
        }
        if (!dropped.isEmpty()) {
            TDbTransaction drop(db);
            try {
                db.Execute(
                    QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(map));
                for (const QString& index : dropped)
                    db.Execute(QStringLiteral("DROP INDEX %1").arg(index));
                drop.Commit();
            } catch (const EDbError&) {
                rebuilt.clear();
            }
        }
    }
    QSqlQuery insert =
        db.Execute(QStringLiteral("INSERT INTO %1 (%2) %3")
                       .arg(map, columns.join(QStringLiteral(", ")), NewNumbersSql(empty)));
    const int inserted = insert.numRowsAffected();
    for (const QString& index : rebuilt)
        db.Execute(index);
    transaction.Commit();
    // The server plans a read that joins the map from what it last read of the map's rows:
    // after numbers for a tenth of the dissections or more its figures are refreshed at once,
    // rather than when its own upkeep comes round, which may be after the next export. The
    // same threshold, autovacuum's, keeps a handful of new numbers from costing a read of the
    // whole map.
    if (server && inserted > 50 + FDissectCount / 10)
        db.Execute(QStringLiteral("ANALYZE %1").arg(map));
    FProgress = FDissectCount;
    if (progress)
        progress(FProgress, FDissectCount);
}

int32_t TDissMap_D::RecordID(int32_t accountId, int32_t subAccountId, int32_t count,
                             int32_t transNum, const QDateTime& period)
{
    if (!FindKey(Key1, {accountId, subAccountId, period, transNum, count}))
        return 0;
    return DB_Table().FieldByName(QStringLiteral("Record ID")).AsInteger();
}

TDissMapNumbering::TDissMapNumbering(TDbDatabase& aDb)
{
    // The numbering's connection is made and used on its own thread only, in a session of its
    // own with the same server and login.
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(aDb.ServerMode());
    session->SetServer(aDb.Session()->Server());
    session->SetSessionName(aDb.Session()->SessionName());
    // It waits for a lock as long as the export's own connection would.
    session->SetTimeOut(aDb.EffectiveTimeOut());
    FThread =
        std::thread([this, session, dataset = aDb.DataFolder()] { Number(session, dataset); });
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FBegun || FEnded; });
    if (!FBegun) {
        lock.unlock();
        FThread.join();
        if (FError)
            std::rethrow_exception(FError);
        throw EDbError(QStringLiteral("The record-id map can be numbered beside a read only on "
                                      "the server"),
                       DbErrorCode::BadState);
    }
}

TDissMapNumbering::~TDissMapNumbering()
{
    Taken();
    if (FThread.joinable())
        FThread.join();
}

void TDissMapNumbering::Taken()
{
    const std::lock_guard lock(FMutex);
    FTaken = true;
    FChanged.notify_all();
}

void TDissMapNumbering::Finish()
{
    Taken();
    if (FThread.joinable())
        FThread.join();
    if (FError)
        std::rethrow_exception(std::exchange(FError, nullptr));
}

void TDissMapNumbering::Number(const std::shared_ptr<TDbSession>& aSession, const QString& aDataset)
{
    try {
        TDbDatabase db(aSession);
        db.SetAliasPath(aDataset);
        db.Open();
        TDissMap_D map(&db);
        map.UpdateMap({}, [&](const QString& aSnapshot, bool aEmpty, int aDissections) {
            const QString newNumbers = map.NewNumbersSql(aEmpty);
            std::unique_lock lock(FMutex);
            FNewNumbers = newNumbers;
            FSnapshot = aSnapshot;
            FEmpty = aEmpty;
            FDissectCount = aDissections;
            FBegun = true;
            FChanged.notify_all();
            FChanged.wait(lock, [this] { return FTaken; });
        });
        db.Close();
    } catch (...) {
        const std::lock_guard lock(FMutex);
        FError = std::current_exception();
    }
    const std::lock_guard lock(FMutex);
    FEnded = true;
    FChanged.notify_all();
}
