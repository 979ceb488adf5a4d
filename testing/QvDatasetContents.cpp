/*
 * Writes a dataset out as text lines, catalogue first and then the rows of each table, so that two
 * states can be compared as plain lists. Both engines share the helpers that format result rows
 * and collect a first column; the catalogue queries and the row order depend on the engine. Every
 * query that yields lines is ordered, since an engine may otherwise return the same rows in a
 * different order each time.
 */
#include "testing/QvDatasetContents.h"

#include "platform/db/DbDatabase.h"

#include <QCryptographicHash>
#include <QSqlRecord>

namespace {

// A blob by its size and digest, so that large ones compare cheaply.
QString Value(const QVariant& aValue)
{
    // The marker keeps a null apart from an empty string, which gives empty text.
    if (aValue.isNull())
        return QStringLiteral("<null>");
    if (aValue.typeId() != QMetaType::QByteArray)
        return aValue.toString();
    const QByteArray bytes = aValue.toByteArray();
    return QStringLiteral("blob %1 %2")
        .arg(bytes.size())
        .arg(
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
}

// Appends one line per result row: the values 1, null and "a" under the tag "row T" become "row
// T:1|<null>|a". An empty result adds nothing, so an empty table shows only in the catalogue
// lines.
void AddRows(TDbDatabase& aDb, const QString& aSql, const QString& aTag, QStringList& aLines)
{
    QSqlQuery q = aDb.Execute(aSql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << Value(q.value(i));
        aLines << aTag + QLatin1Char(':') + values.join(QLatin1Char('|'));
    }
}

QStringList Column(TDbDatabase& aDb, const QString& aSql)
{
    QStringList values;
    QSqlQuery q = aDb.Execute(aSql);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

QStringList DatasetContents(TDbDatabase& aDb)
{
    QStringList lines;
    QStringList tables;
    if (aDb.ServerMode() == TDbServerMode::smEmbedded) {
        AddRows(aDb,
                QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, "
                               "name"),
                QStringLiteral("schema"), lines);
        // Views have another type and so appear in the schema lines only.
        tables = Column(aDb, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "ORDER BY name"));
    } else {
        AddRows(aDb,
                QStringLiteral("SELECT relkind, relname FROM pg_class WHERE relnamespace = "
                               "'public'::regnamespace ORDER BY relname"),
                QStringLiteral("relation"), lines);
        AddRows(aDb,
                QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = 'public' "
                               "ORDER BY indexdef"),
                QStringLiteral("index"), lines);
        // Internal triggers, which PostgreSQL makes for constraints, are left out: their names
        // contain object ids that differ between databases.
        AddRows(
            aDb,
            QStringLiteral("SELECT tgrelid::regclass::text, tgname, pg_get_triggerdef(oid) FROM "
                           "pg_trigger WHERE NOT tgisinternal ORDER BY 1, 2"),
            QStringLiteral("trigger"), lines);
        AddRows(aDb,
                QStringLiteral("SELECT proname, pg_get_functiondef(oid) FROM pg_proc WHERE "
                               "pronamespace = 'public'::regnamespace ORDER BY 1, 2"),
                QStringLiteral("function"), lines);
        // A counter's position can differ while all rows are equal, so it gets its own line.
        // last_value is null until the sequence is first used.
        AddRows(aDb,
                QStringLiteral("SELECT sequencename, last_value FROM pg_sequences WHERE schemaname "
                               "= 'public' ORDER BY 1"),
                QStringLiteral("counter"), lines);
        tables = Column(aDb, QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = "
                                            "'public' ORDER BY tablename"));
    }
    for (const QString& table : tables) {
        const QString quoted = aDb.QuoteName(table);
        // Tables of the layer's own have no row id column: embedded, the engine's row id
        // orders them; on the server, all their columns.
        const QSqlRecord columns =
            aDb.Execute(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoted)).record();
        QString order = QStringLiteral("__rowid");
        if (columns.indexOf(order) < 0) {
            QStringList all;
            // Column positions serve as sort keys: three columns give "1, 2, 3". Rows that tie on
            // all of them print alike, so their order does not matter.
            for (int i = 1; i <= columns.count(); ++i)
                all << QString::number(i);
            order = aDb.ServerMode() == TDbServerMode::smEmbedded ? QStringLiteral("rowid")
                                                                  : all.join(QLatin1String(", "));
        }
        AddRows(aDb, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quoted, order),
                QStringLiteral("row ") + table, lines);
    }
    return lines;
}

// On the server no check is run and the answer is a fixed "ok". Embedded, a damaged dataset gives
// the engine's findings, one per line.
QString DatasetIntegrity(TDbDatabase& aDb)
{
    if (aDb.ServerMode() != TDbServerMode::smEmbedded)
        return QStringLiteral("ok");
    return Column(aDb, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char('\n'));
}
