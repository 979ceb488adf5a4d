#pragma once

// Rows for the schema tests, written and counted with plain SQL so that only the engine and the
// triggers stand between the test and the table.

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariantMap>

namespace SchemaTest {

inline void Insert(TDbDatabase& db, const QString& table,
                   const QList<QPair<QString, QVariant>>& values)
{
    const TDbTableDef def = db.TableDefinition(table);
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (const auto& [name, value] : values) {
        const TDbFieldDef* field = def.FindField(name);
        if (!field)
            throw EDbError(QStringLiteral("No field %1 in %2").arg(name, table));
        names << db.QuoteName(field->Name);
        marks << QStringLiteral("?");
        bound << db.Dialect().ToStored(*field, value);
    }
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(db.QuoteName(def.TableName), names.join(", "), marks.join(", ")),
               bound);
}

// Runs a statement whose table and field names are written as "{Name}" and quoted here.
inline QSqlQuery RunSql(TDbDatabase& db, const QString& sql, const QVariantList& values = {})
{
    static const QRegularExpression name(QStringLiteral("\\{([^}]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = name.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(last, m.capturedStart() - last) + db.QuoteName(m.captured(1));
        last = m.capturedEnd();
    }
    out += sql.mid(last);
    return db.Execute(out, values);
}

inline qint64 Count(TDbDatabase& db, const QString& table, const QString& where = QString(),
                    const QVariantList& values = {})
{
    QSqlQuery q = RunSql(db,
                         QStringLiteral("SELECT count(*) FROM {%1}%2")
                             .arg(table, where.isEmpty() ? QString() : " WHERE " + where),
                         values);
    return q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace SchemaTest
