/*
 * Rebuilds a table under a new definition and carries its rows over, all within one transaction.
 * Run copies the old rows to a scratch table, drops and recreates the real one, then reads the
 * scratch back in batches, ordered by row id. Each value passes from its stored form under the old
 * field to a natural value and on to the stored form of the new field, and the helpers above Run
 * judge whether it survived. Leaving Run before the commit, by cancel or exception, gives up the
 * whole change.
 */
#include "database/schema/MvTableRestructure.h"

#include "database/schema/QvReferentialIntegrity.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

const int BatchRows = 500;

bool IsNumber(const QVariant& v)
{
    // Types not listed here, such as text, are compared as bytes or text in SameValue. A Bool
    // counts as a number, so true and 1 are the same value.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool IsMoment(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

// A plain date counts as the start of its day. A date with the time 00:00 therefore survives the
// change to a date field, while one with 14:30 reads back as midnight and is seen as changed.
QDateTime Moment(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// Whether a value came through a conversion unchanged.
bool SameValue(const QVariant& before, const QVariant& after)
{
    // A null equals only a null, so a conversion that turns a null into a value, or a value into a
    // null, counts as a loss.
    if (before.isNull() || after.isNull())
        return before.isNull() == after.isNull();
    if (IsNumber(before) && IsNumber(after)) {
        const double a = before.toDouble();
        const double b = after.toDouble();
        // The tolerance grows with the value, to absorb rounding between number types: it is 1e-9
        // up to 1, and 0.001 for 1000000.
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
    }
    if (IsMoment(before) && IsMoment(after))
        return Moment(before) == Moment(after);
    if (before.metaType().id() == QMetaType::QByteArray ||
        after.metaType().id() == QMetaType::QByteArray)
        return before.toByteArray() == after.toByteArray();
    return before.toString() == after.toString();
}

// The text is filled in last, so a percent sign followed by a digit in a row's value is not taken
// for a place marker.
[[noreturn]] void Failed(const QString& table, int code, const QString& text)
{
    throw EMvException(QStringLiteral("Restructuring %1 failed with error code %2: %3")
                           .arg(table)
                           .arg(code)
                           .arg(text));
}

} // namespace

TMvTableRestructure::TMvTableRestructure(TDbDatabase& db, const TDbTableDef& newDefinition)
    : FDb(db)
    , FNew(newDefinition)
{}

bool TMvTableRestructure::IsCurrent()
{
    // The name is set equal before comparing, so a table stored under another spelling of its name
    // is not restructured for that alone.
    TDbTableDef current = FDb.TableDefinition(FNew.TableName);
    current.TableName = FNew.TableName;
    return current == FNew;
}

bool TMvTableRestructure::Run(const TSchemaTaskProgress& progress, bool& cancel)
{
    const TDbDialect& d = FDb.Dialect();
    // Read before the table is dropped: the old field types are needed later to decode the copied
    // values.
    const TDbTableDef old = FDb.TableDefinition(FNew.TableName);
    FNew.Validate();
    TSchemaTaskStatus status;
    status.StartTime = QDateTime::currentDateTimeUtc();

    TDbTransaction transaction(FDb);
    // The name as the database has it; the table is recreated under this spelling, not the one in
    // the new definition.
    const QString table = FDb.ResolveTableName(FNew.TableName);
    const QString scratch = table + QStringLiteral("$restructure");
    const QString rowId = d.RowIdColumn();
    {
        QSqlQuery count =
            FDb.Execute(QStringLiteral("SELECT count(*) FROM %1").arg(FDb.QuoteName(table)));
        status.TotalRecords = count.next() ? count.value(0).toLongLong() : 0;
    }
    FDb.Execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2")
                    .arg(FDb.QuoteName(scratch), FDb.QuoteName(table)));
    // This must come before the table is dropped. On the server each trigger has a function of its
    // own, which dropping the table would leave behind.
    TQvReferentialIntegrity::DropTriggers(FDb, table);
    FDb.DeleteTable(table);
    TDbTableDef created = FNew;
    created.TableName = table;
    FDb.CreateTable(created);

    // Each new field with the old field of its name, if any.
    QStringList columns{rowId};
    // Runs parallel to created.Fields and points into old, with a null pointer for a field that is
    // new. An old field that the new definition lacks has no entry here, so its values are not
    // carried over.
    QList<const TDbFieldDef*> sources;
    for (const auto& field : created.Fields) {
        columns << FDb.QuoteName(field.Name);
        sources << old.FindField(field.Name);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(FDb.QuoteName(table), columns.join(", "), marks.join(", "));

    // Starts at the lowest value so that negative row ids are read too. Each batch goes on after
    // the last id written: 1200 rows come as 500, 500 and 200, and an empty fourth batch ends the
    // loop.
    qint64 lastRow = std::numeric_limits<qint64>::min();
    qint64 highestRow = 0;
    for (;;) {
        // Read a batch whole before writing it: the server's driver holds one result at a time.
        QList<QVariantList> batch;
        {
            QSqlQuery q =
                FDb.Execute(QStringLiteral("SELECT * FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT %3")
                                .arg(FDb.QuoteName(scratch), rowId)
                                .arg(BatchRows),
                            {lastRow});
            while (q.next()) {
                const QSqlRecord record = q.record();
                // The row keeps its id. RowIdColumn gives the name quoted, while a record is
                // looked up by the bare name, so the first and last characters are cut off.
                QVariantList row{record.value(rowId.mid(1, rowId.size() - 2))};
                for (int i = 0; i < created.Fields.size(); ++i) {
                    const TDbFieldDef& field = created.Fields[i];
                    const TDbFieldDef* source = sources[i];
                    QVariant natural;
                    // A new field takes its constant default; with any other kind of default it
                    // starts as null.
                    if (source)
                        natural = d.FromStored(*source, record.value(source->Name));
                    else if (field.Default.Kind == TDbDefaultKind::dkConstant)
                        natural = field.Default.Value;
                    QVariant stored;
                    try {
                        stored = d.ToStored(field, natural);
                    } catch (const EDbError& e) {
                        Failed(table, RestructureValueLostCode,
                               QStringLiteral("A value of field %1 would be lost: %2")
                                   .arg(field.Name, e.Message()));
                    }
                    // The stored value is read back and compared with the original. If a field
                    // turned 2.5 into 2, the 2 read back would differ and end the run. A new field
                    // has no old value to lose, so it is not compared.
                    if (source && !SameValue(natural, d.FromStored(field, stored)))
                        Failed(table, RestructureValueLostCode,
                               QStringLiteral("A value of field %1 would be lost: %2")
                                   .arg(field.Name, natural.toString()));
                    row << stored;
                }
                batch << row;
            }
        }
        if (batch.isEmpty())
            break;
        for (const auto& row : batch) {
            FDb.Execute(insert, row);
            lastRow = row[0].toLongLong();
            highestRow = std::max(highestRow, lastRow);
        }
        status.RecordsRead += batch.size();
        status.RecordsWritten += batch.size();
        status.PercentDone =
            status.TotalRecords > 0 ? int(status.RecordsWritten * 100 / status.TotalRecords) : 100;
        status.SnapshotTime = QDateTime::currentDateTimeUtc();
        if (progress)
            progress(FNew.TableName, status, cancel);
        // Looked at after each batch, even when there is no callback, so a cancel on the last
        // batch still undoes everything.
        if (cancel)
            return false;
    }
    // Rows inserted with explicit ids do not advance the server's sequence. With 41 as the highest
    // id, the next new row gets 42; without this it could get an id already in use.
    if (!d.Embedded() && highestRow > 0)
        FDb.Execute(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"),
                    {FDb.QuoteName(table), rowId.mid(1, rowId.size() - 2), highestRow});
    FDb.Execute(QStringLiteral("DROP TABLE %1").arg(FDb.QuoteName(scratch)));
    // Installed from the new definition, and only once the rows are in, so that the copying does
    // not set off checks or cascades.
    TQvReferentialIntegrity::InstallTriggers(FDb, table);
    transaction.Commit();
    status.Finished = true;
    status.PercentDone = 100;
    status.SnapshotTime = QDateTime::currentDateTimeUtc();
    if (progress) {
        // The commit is done, so a cancel from this last call can no longer have an effect.
        bool ignored = false;
        progress(FNew.TableName, status, ignored);
    }
    return true;
}
