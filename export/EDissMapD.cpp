#include "export/EDissMapD.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

#include <QHash>
#include <optional>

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

void TDissMap_D::UpdateMap(const TProgressCallback& progress)
{
    TableCreate(false);
    TDbDatabase& db = BoundDatabase();
    const auto table = [&](const QString& name) { return db.QuoteName(db.ResolveTableName(name)); };
    const QString dissect = table(QStringLiteral("Dissect"));
    const QString map = table(QStringLiteral("DissMap"));
    const QString period = db.QuoteName(QStringLiteral("Period"));
    const QString recordId = db.QuoteName(QStringLiteral("Record ID"));
    QStringList columns;
    QStringList sameKey;
    for (const QString& field : KeyFields) {
        columns << db.QuoteName(field);
        sameKey << QStringLiteral("m.%1 = d.%1").arg(db.QuoteName(field));
    }
    TDbTransaction transaction(db);
    // The highest number of each period so far (0 where a period's rows have none): a new one
    // follows it. A period without rows starts at its first number.
    // Periods are told apart by their stored form, which both tables share.
    QHash<QString, int32_t> lastOfPeriod;
    {
        QSqlQuery highest =
            db.Execute(QStringLiteral("SELECT %1, COALESCE(MAX(%2), 0) FROM %3 GROUP BY %1")
                           .arg(period, recordId, map));
        while (highest.next())
            lastOfPeriod.insert(highest.value(0).toString(), highest.value(1).toInt());
    }
    FDissectCount = 0;
    {
        QSqlQuery count = db.Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(dissect));
        if (count.next())
            FDissectCount = count.value(0).toInt();
    }
    FProgress = 0;
    // Every dissection in key order, and whether it has a number. Embedded, the rows are
    // streamed; the server's driver drops a streamed result when the inserts run between its
    // rows, so there they are read whole first.
    const bool streamed = db.Dialect().Embedded();
    QSqlQuery dissections = db.Execute(
        QStringLiteral("SELECT %1, EXISTS (SELECT 1 FROM %2 m WHERE %3) FROM %4 d ORDER BY %1, %5")
            .arg(QStringLiteral("d.") + columns.join(QStringLiteral(", d.")), map,
                 sameKey.join(QStringLiteral(" AND ")), dissect,
                 QStringLiteral("d.") + db.Dialect().RowIdColumn()),
        {}, streamed);
    // The new rows go in as batches of one statement each, the statement of a whole batch
    // prepared once.
    constexpr int BatchRows = 50;
    const auto insertSql = [&](int rows) {
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << QStringLiteral("(?, ?, ?, ?, ?, ?)");
        return QStringLiteral("INSERT INTO %1 (%2, %3) VALUES %4")
            .arg(map, columns.join(QStringLiteral(", ")), recordId,
                 values.join(QStringLiteral(", ")));
    };
    std::optional<QSqlQuery> wholeBatch;
    QVariantList batch;
    int batchRows = 0;
    const auto flush = [&] {
        if (batchRows == BatchRows) {
            if (!wholeBatch)
                wholeBatch = db.Prepare(insertSql(BatchRows));
            db.ExecutePrepared(*wholeBatch, batch);
        } else if (batchRows > 0) {
            db.Execute(insertSql(batchRows), batch);
        }
        batch.clear();
        batchRows = 0;
    };
    while (dissections.next()) {
        if (!dissections.value(KeyFields.size()).toBool()) {
            const QString key = dissections.value(2).toString();
            auto last = lastOfPeriod.find(key);
            const int32_t id =
                last == lastOfPeriod.end()
                    ? FirstRecordId(TDbDialect::ParseDateTime(dissections.value(2)).date())
                    : *last + 5;
            lastOfPeriod.insert(key, id);
            for (int i = 0; i < KeyFields.size(); ++i)
                batch << dissections.value(i);
            batch << id;
            if (++batchRows == BatchRows)
                flush();
        }
        if (progress)
            progress(++FProgress, FDissectCount);
        else
            ++FProgress;
    }
    flush();
    transaction.Commit();
}

int32_t TDissMap_D::RecordID(int32_t accountId, int32_t subAccountId, int32_t count,
                             int32_t transNum, const QDateTime& period)
{
    if (!FindKey(Key1, {accountId, subAccountId, period, transNum, count}))
        return 0;
    return DB_Table().FieldByName(QStringLiteral("Record ID")).AsInteger();
}
