#pragma once

// What differs between the engines, in one place: the SQL type of every field type, quoting,
// the expressions that order and compare keys, value conversion to and from the stored form,
// and the DDL of a table definition.

#include "platform/db/DbTypes.h"

#include <QDateTime>
#include <QStringList>

class TDbDialect
{
public:
    explicit TDbDialect(TDbServerMode mode)
        : FMode(mode)
    {}
    TDbServerMode Mode() const { return FMode; }
    bool Embedded() const { return FMode == TDbServerMode::smEmbedded; }

    // The SQL type of a field type (e.g. ftShortString of 40: "TEXT" / "VARCHAR(40)").
    QString SqlType(const TDbFieldDef& field) const;
    // The most characters a text field holds; 0 when unlimited or not text.
    static int TextLength(const TDbFieldDef& field);
    static bool IsText(TDbFieldType type);

    // A date-time from a value as an engine or a caller gives it (date, date-time, ISO text,
    // a time of day alone on the zero day); invalid when it is none.
    static QDateTime ParseDateTime(const QVariant& value);
    // The day of such a value, as ParseDateTime's date; a date alone is read without making a
    // local date-time.
    static QDate ParseDate(const QVariant& value);
    // A date-time in the text form both engines store ("2024-03-01T00:00:00.000").
    static QString StoredDateTimeText(const QDateTime& value);
    // The field type that stands for a column of a result, from the value type the driver gives.
    static TDbFieldType FieldTypeOf(QMetaType type);

    QString QuoteName(const QString& name) const;
    // A text as an SQL string literal, for the few places a statement cannot bind it (DDL).
    static QString Literal(const QString& text);
    // A derived identifier within the server's 63 bytes; long names keep a hash to stay unique.
    static QString ShortName(const QString& name);
    // The server's sequence behind a table's auto-increment field.
    static QString AutoIncSequence(const QString& table, const QString& field);
    // The hidden row id as a column of a table.
    QString RowIdColumn() const;
    // An expression whose value changes with every change to a row, whoever makes it, over the
    // row's (quoted) columns.
    QString RowVersionExpression(const QStringList& columns) const;
    // SQLite: the function that fingerprints the values it is given, exactly as stored.
    static QString RowVersionFunction() { return QStringLiteral("qv_rowversion"); }
    // The ledger's amount signed by its entry type (types 1 to 10 negative), on both engines.
    static QString SignedAmountFunction() { return QStringLiteral("Fin_TransUtil_SignedAmount"); }
    // The server's definition of that function.
    static QString SignedAmountFunctionPg();
    // A transaction's number as the ledger shows it: the month of its period, then the number
    // padded with zeros to four digits (March and 7 give "30007"), on both engines.
    static QString TransNumTextFunction() { return QStringLiteral("Fin_Trans_NumStr"); }
    // The server's definition of that function.
    static QString TransNumTextFunctionPg();
    // The clause that ends a query to give aCount rows from row aFirstRow (counted from 1) of
    // its order.
    static QString RowsClause(int aCount, int aFirstRow);
    // A key field as it is ordered and compared (with the collation that ignores case).
    QString KeyExpression(const QString& quotedField, bool ignoreCase) const;
    // ORDER BY term for a key field: nulls sort first ascending on both engines.
    QString OrderTerm(const QString& expression, bool descending) const;
    // Argument placeholder for a value compared with a key expression.
    QString KeyArgument(bool ignoreCase) const;
    // A condition that a key field equals the one bound argument, compared as the key's index
    // compares it: with ignoreCase, letters of every script match in either case on both
    // engines.
    QString KeyEquals(const QString& quotedField, bool ignoreCase) const;

    // A value as stored (dates as ISO texts embedded, currency rounded to four decimals,
    // Booleans as 0/1 embedded, GUIDs as "{...}" text) and back to the field's natural type.
    QVariant ToStored(const TDbFieldDef& field, const QVariant& value) const;
    QVariant FromStored(const TDbFieldDef& field, const QVariant& value) const;

    // A statement as the engine reads it. SQLite knows no typed date literals (TIMESTAMP'...',
    // DATE'...'), which statements built for both engines carry: embedded, they become texts in
    // the stored form under the date collation, so that they compare with stored dates and
    // date-times as the server compares them (a date as its midnight). Quoted texts, quoted
    // names and comments are left as they are.
    QString EngineSql(const QString& sql) const;
    // The statements of a script, split at the semicolons outside texts, quoted names,
    // comments and (server) dollar-quoted bodies. Bodies of SQLite triggers are not told apart:
    // the embedded engine runs scripts itself.
    QStringList SplitStatements(const QString& sql) const;
    // The end of a text, quoted name or comment that starts at from, or from itself when none
    // does; with dollarQuotes, also of the server's $tag$...$tag$ texts.
    static qsizetype SkipNonCode(const QString& sql, qsizetype from, bool dollarQuotes);

    // The engine's default of a field, for rows inserted without it; empty when none.
    QString DefaultSql(const TDbFieldDef& field) const;

    // DDL: the table, its indices, and the objects that give auto-increment numbers.
    QStringList CreateTableSql(const TDbTableDef& def) const;
    // Embedded: the trigger that numbers the auto-increment field of a row inserted without a
    // value, and its name: the greater of the field's last number (__qv_autoinc) and the
    // table's greatest value, plus one.
    QString AutoIncTriggerSql(const TDbTableDef& def, const TDbFieldDef& field) const;
    static QString AutoIncTriggerName(const QString& tableName, const QString& fieldName);
    QStringList CreateIndexSql(const TDbTableDef& def, const TDbIndexDef& index) const;
    QStringList DropTableSql(const QString& tableName) const;
    // The SQL name of an index of a table; index names are unique per table only.
    QString IndexSqlName(const QString& tableName, const QString& indexName) const;

    static QString CaseInsensitiveCollation() { return QStringLiteral("QVNOCASE"); }
    // SQLite: compares date and date-time texts as points in time (a date is its midnight).
    static QString DateCollation() { return QStringLiteral("QVDATE"); }

private:
    TDbServerMode FMode;
};
