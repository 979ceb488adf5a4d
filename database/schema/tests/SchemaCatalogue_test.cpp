// The schema that the dictionary gives, read back from each engine's own catalogue.

#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "database/schema/tests/SchemaTestSupport.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// One key of an index as the engine reports it. Expression holds a plain column name on the
// embedded engine, but on the server it is the text of the key's definition, which may be quoted
// or wrapped in a function call. KeyNames accepts these forms.
struct TKey
{
    QString Expression;
    bool Descending = false;
    bool NoCase = false;
};

struct TCatalogueIndex
{
    bool Unique = false;
    QList<TKey> Keys;
};

// Strips one pair of outer quotes and halves the doubled quotes inside, so "a""b" becomes a"b. A
// name without quotes passes unchanged, because the server quotes a name only where it has to.
QString Unquote(QString name)
{
    if (name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

// The engine's spelling of a column type.
QString CatalogueType(const TDbDialect& d, const TDbFieldDef& field)
{
    QString sql = d.SqlType(field);
    // SQLite keeps the declared type word for word, so the dialect's own text is already what the
    // catalogue returns.
    if (d.Embedded())
        return sql;
    // The collation has to go before the match below, whose pattern is anchored at the end of the
    // text. The server's format_type does not report it either.
    sql.remove(QStringLiteral(" COLLATE \"C\""));
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    const auto m = varchar.match(sql);
    if (m.hasMatch())
        return QStringLiteral("character varying(%1)").arg(m.captured(1));
    // VARCHAR(20) has left above as "character varying(20)". The time types get the suffix that
    // format_type adds, and what remains differs from the dialect only in case.
    if (sql.startsWith(QStringLiteral("TIMESTAMP")) || sql.startsWith(QStringLiteral("TIME")))
        return sql.toLower() + QStringLiteral(" without time zone");
    return sql.toLower();
}

QList<QPair<QString, QPair<QString, bool>>> Columns(TDbDatabase& db, const QString& table)
{
    QList<QPair<QString, QPair<QString, bool>>> columns;
    // Both queries give name, type and not-null in column order. On the server, positive attnum
    // leaves out the system columns, and a dropped column has to be filtered because its row stays
    // in pg_attribute. The name is bound already quoted, since to_regclass folds an unquoted name
    // to lower case.
    QSqlQuery q =
        db.Dialect().Embedded()
            ? db.Execute(
                  QStringLiteral(
                      "SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"),
                  {table})
            : db.Execute(
                  QStringLiteral("SELECT attname, format_type(atttypid, atttypmod), attnotnull "
                                 "FROM pg_attribute WHERE attrelid = to_regclass(?) AND attnum > 0 "
                                 "AND NOT attisdropped ORDER BY attnum"),
                  {db.QuoteName(table)});
    while (q.next())
        columns.append({q.value(0).toString(), {q.value(1).toString(), q.value(2).toBool()}});
    return columns;
}

QMap<QString, TCatalogueIndex> Indices(TDbDatabase& db, const QString& table)
{
    QMap<QString, TCatalogueIndex> result;
    if (db.Dialect().Embedded()) {
        QSqlQuery list = db.Execute(
            QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"), {table});
        while (list.next()) {
            TCatalogueIndex index;
            index.Unique = list.value(1).toBool();
            QSqlQuery keys =
                db.Execute(QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?) "
                                          "WHERE key = 1 ORDER BY seqno"),
                           {list.value(0)});
            while (keys.next())
                index.Keys << TKey{keys.value(0).toString(), keys.value(1).toBool(),
                                   keys.value(2).toString() ==
                                       TDbDialect::CaseInsensitiveCollation()};
            result.insert(list.value(0).toString(), index);
        }
        return result;
    }
    QSqlQuery list =
        db.Execute(QStringLiteral("SELECT c.relname, i.indisunique, i.indexrelid FROM pg_index i "
                                  "JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = "
                                  "to_regclass(?)"),
                   {db.QuoteName(table)});
    // The server's driver reads one result at a time: the list is taken whole first.
    QList<QVariantList> rows;
    while (list.next())
        rows << QVariantList{list.value(0), list.value(1), list.value(2)};
    for (const auto& row : rows) {
        TCatalogueIndex index;
        index.Unique = row[1].toBool();
        // pg_get_indexdef gives the text of key k counted from 1, whereas indoption counts from 0:
        // the second key has k = 2 and reads indoption[1]. The lowest bit of that option marks a
        // descending key. It is read apart because the text of a single key leaves the direction
        // out.
        QSqlQuery keys =
            db.Execute(QStringLiteral("SELECT pg_get_indexdef(i.indexrelid, k, true), "
                                      "(i.indoption[k - 1] & 1) = 1 FROM pg_index i, "
                                      "generate_series(1, i.indnatts) k WHERE i.indexrelid = ? "
                                      "ORDER BY k"),
                       {row[2]});
        while (keys.next()) {
            const QString expression = keys.value(0).toString();
            // On the server a key that ignores case is an expression on lower(...), so it is
            // recognised by its text and not by a collation.
            index.Keys << TKey{expression, keys.value(1).toBool(),
                               expression.contains(QStringLiteral("lower("))};
        }
        result.insert(row[0].toString(), index);
    }
    return result;
}

// The integrity triggers on the table with the moment and event at which the engine fires them.
QMap<QString, QString> TriggerEvents(TDbDatabase& db, const QString& table)
{
    QMap<QString, QString> events;
    if (db.Dialect().Embedded()) {
        // SQLite has no column for the moment or event of a trigger, so both are read from the
        // stored CREATE TRIGGER text. The name may be bare or quoted with doubled inner quotes. If
        // the text does not match, the value is a single space, which equals no expected event.
        static const QRegularExpression timing(QStringLiteral(
            "^CREATE TRIGGER (?:\"(?:[^\"]|\"\")*\"|\\S+) (BEFORE|AFTER) (INSERT|DELETE|UPDATE)"));
        // An underscore is a wildcard in LIKE and has to be escaped to stand for itself. SQLite
        // has no escape character until the ESCAPE clause names one; PostgreSQL takes the
        // backslash by default.
        QSqlQuery q = db.Execute(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                           "tbl_name = ? AND name LIKE '\\_\\_qv\\_ri$%' ESCAPE '\\'"),
            {table});
        while (q.next()) {
            const auto m = timing.match(q.value(1).toString());
            events.insert(q.value(0).toString(), m.captured(1) + ' ' + m.captured(2));
        }
        return events;
    }
    // The server's trigger type bits: 2 before, 4 insert, 8 delete, 16 update.
    QSqlQuery q = db.Execute(
        QStringLiteral("SELECT tgname, tgtype FROM pg_trigger WHERE tgrelid = to_regclass(?) AND "
                       "NOT tgisinternal AND tgname LIKE '\\_\\_qv\\_ri$%'"),
        {db.QuoteName(table)});
    while (q.next()) {
        // A row trigger before insert has type 1 + 2 + 4 = 7 and gives "BEFORE INSERT"; one after
        // update has 1 + 16 = 17 and gives "AFTER UPDATE".
        const int type = q.value(1).toInt();
        const QString event = type & 4    ? "INSERT"
                              : type & 8  ? "DELETE"
                              : type & 16 ? "UPDATE"
                                          : "?";
        events.insert(q.value(0).toString(), QString(type & 2 ? "BEFORE " : "AFTER ") + event);
    }
    return events;
}

// Tells whether a catalogue key is on the given field. A plain column must match exactly once its
// quotes are off; inside an expression such as lower("Name"::text) the quoted name, or the name
// followed by a space, is looked for.
bool KeyNames(const TKey& key, const QString& field)
{
    if (Unquote(key.Expression) == field)
        return true;
    return key.Expression.contains(QStringLiteral("\"%1\"").arg(field)) ||
           key.Expression.contains(field + ' ');
}

// Checks columns, then indices, then triggers of one table. The function returns nothing because
// the ASSERT macros need that. A failed one leaves this table alone, and the caller goes on to the
// next.
void CompareWithDictionary(TDbDatabase& db, const TnxDataDictionary& dict)
{
    const TDbTableDef& def = dict.Table;
    const TDbDialect& d = db.Dialect();
    SCOPED_TRACE(def.TableName.toStdString());
    const auto columns = Columns(db, def.TableName);
    // The row id column comes first in the table and is not among the dictionary's fields, so
    // field i is column i + 1. The size is asserted because the loop below indexes by it.
    ASSERT_EQ(columns.size(), def.Fields.size() + 1);
    EXPECT_EQ(columns[0].first, Unquote(d.RowIdColumn()));
    for (int i = 0; i < def.Fields.size(); ++i) {
        const TDbFieldDef& field = def.Fields[i];
        EXPECT_EQ(columns[i + 1].first, field.Name);
        EXPECT_EQ(columns[i + 1].second.first, CatalogueType(d, field)) << field.Name.toStdString();
        // A required field is NOT NULL in the catalogue, except for an auto-increment field, which
        // is expected to be reported as nullable.
        EXPECT_EQ(columns[i + 1].second.second,
                  field.Required && field.Type != TDbFieldType::ftAutoInc)
            << field.Name.toStdString();
    }
    const auto indices = Indices(db, def.TableName);
    for (const auto& index : def.Indices) {
        SCOPED_TRACE(index.Name.toStdString());
        const QString name = Unquote(d.IndexSqlName(def.TableName, index.Name));
        ASSERT_TRUE(indices.contains(name));
        const TCatalogueIndex& found = indices[name];
        // On the server an index that allows duplicates carries one key more than the dictionary
        // lists. It is counted here, but the loop below compares just the dictionary's own keys.
        const int extra = !d.Embedded() && index.Dups == TDbIndexDups::idAll ? 1 : 0;
        ASSERT_EQ(found.Keys.size(), index.Fields.size() + extra);
        for (int k = 0; k < index.Fields.size(); ++k) {
            const TDbIndexFieldDef& key = index.Fields[k];
            // Ignoring case means something for text alone, so the flag on a number or date key is
            // expected to have no effect.
            const bool noCase =
                key.IgnoreCase && TDbDialect::IsText(def.FindField(key.FieldName)->Type);
            EXPECT_TRUE(KeyNames(found.Keys[k], key.FieldName))
                << found.Keys[k].Expression.toStdString();
            EXPECT_EQ(found.Keys[k].Descending, key.Descending) << key.FieldName.toStdString();
            EXPECT_EQ(found.Keys[k].NoCase, noCase) << key.FieldName.toStdString();
        }
        if (index.Dups == TDbIndexDups::idAll) {
            EXPECT_FALSE(found.Unique);
        } else if (!found.Unique) {
            // Embedded keys that may hold nulls are kept unique by a companion index.
            const QString companion =
                Unquote(d.IndexSqlName(def.TableName, index.Name + QStringLiteral("$unique")));
            ASSERT_TRUE(indices.contains(companion));
            EXPECT_TRUE(indices[companion].Unique);
        }
    }
    // A reference counts only if its target table exists. Comparing whole maps finds a missing
    // trigger, an extra one and one that fires at the wrong moment.
    QMap<QString, QString> expected;
    for (int r = 0; r < def.References.size(); ++r) {
        if (!db.TableExists(def.References[r].TargetTable))
            continue;
        const QStringList names = TQvReferentialIntegrity::TriggerNames(def, r);
        const QStringList events = TQvReferentialIntegrity::TriggerEvents(def, r);
        // The two lists run in parallel: events[i] belongs to names[i].
        for (int i = 0; i < names.size(); ++i)
            expected.insert(names[i], events[i]);
    }
    EXPECT_EQ(TriggerEvents(db, def.TableName), expected);
}

// Creates all tables before any trigger, so that a reference to a table later in the list finds
// its target in place.
void CreateAll(TDbDatabase& db)
{
    for (const auto& info : nxcgTableInfos())
        db.CreateTable(info.Callback()->Table);
    for (const auto& info : nxcgTableInfos())
        TQvReferentialIntegrity::InstallTriggers(db, info.TableName);
}

} // namespace

TEST(SchemaCatalogue, EveryTableIsCreatedAsTheDictionarySaysOnBothEngines)
{
    auto check = [](TDbDatabase& db) {
        CreateAll(db);
        int tables = 0;
        for (const auto& info : nxcgTableInfos()) {
            ++tables;
            CompareWithDictionary(db, *info.Callback());
        }
        // Pins the length of the list. Without it, a list that came back short or empty would pass
        // the loop unnoticed.
        EXPECT_EQ(tables, 275);
    };
    SCHEMA_ON_BOTH_ENGINES(check);
}
