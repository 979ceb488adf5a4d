/*
 * Turns each changed record of the memory table into one parameterised statement and runs it on
 * the source table's database. For each record the insert, delete and modify methods build a fresh
 * target, which pairs the memory fields with their columns and picks a key. They then collect SQL
 * text and bound values side by side and hand both to a single shared query. Updates and deletes
 * read that query's row count straight afterwards, so nothing else may use it in between. A source
 * table has to be set before anything is resolved.
 */
#include "database/memtable/mvMemtableDeltaHandler.h"

#include "platform/db/DbDialect.h"

namespace {

// Lists the field types that can be written. Any other type makes Target() raise before SQL is
// built, so a type added here also needs the right comparison in WhereOldValues.
bool IsSupported(TFieldType aType)
{
    switch (aType) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftBoolean:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return true;
    default:
        return false;
    }
}

// These types are compared with a tolerance in the WHERE part, because a floating-point value may
// not come back exactly as it was loaded.
bool IsInexact(TFieldType aType)
{
    return aType == TFieldType::ftFloat || aType == TFieldType::ftCurrency;
}

bool IsText(TFieldType aType)
{
    return aType == TFieldType::ftString || aType == TFieldType::ftMemo;
}

// A pure time is left out on purpose of the list here: WhereOldValues compares ftTime by plain
// equality, without the date collation.
bool IsDate(TFieldType aType)
{
    return aType == TFieldType::ftDate || aType == TFieldType::ftDateTime;
}

} // namespace

// Two kinds of number meet here. DataFields holds field numbers of the memory table, while
// KeyFields holds places in DataFields. With a calculated field at number 1, DataFields may be {0,
// 2}; place 1 then means field 2, and Columns[1] is its column. DataFields and Columns must stay
// the same length and in the same order.
struct TmvMemTableDeltaHandler::TTarget
{
    TDbDatabase* Database = nullptr;
    QString QuotedTable;
    TDbTableDef Def;
    QList<int> DataFields;             // memory-table fields that take part
    QList<const TDbFieldDef*> Columns; // the source column of each of them
    // The places in DataFields of the fields that name one row: a unique index's, or the
    // auto-increment field; empty when the table has neither among the fields.
    QList<int> KeyFields;
};

TmvMemTableDeltaHandler::TmvMemTableDeltaHandler()
    : fQuery(std::make_unique<TMvQuery>())
    , fLog(std::make_unique<TTextLog>())
{
    // Logging starts off with a blank file name, so a caller has to set the name before
    // SetLoggingOn(true) is accepted.
    fLog->SetEnabled(false);
    fLog->SetLogFileName(QString());
}

TmvMemTableDeltaHandler::~TmvMemTableDeltaHandler() = default;

void TmvMemTableDeltaHandler::SetSourceTable(TDbTable* aTable)
{
    // The handler keeps a plain pointer and does not own the table, which must therefore live for
    // as long as records are resolved through it. Passing null detaches the query from its
    // database, and Target() then raises.
    fSourceTable = aTable;
    fQuery->Close();
    fQuery->SetDatabase(aTable ? aTable->Database() : nullptr);
}

void TmvMemTableDeltaHandler::SetLoggingOn(bool aValue)
{
    // The check comes before either flag is touched, so a refused call leaves logging as it was.
    // Switching logging off needs no file name.
    if (aValue && fLog->LogFileName().trimmed().isEmpty())
        throw EMvException(QStringLiteral("Cannot enable log: LogFileName is blank"));
    fLoggingOn = aValue;
    fLog->SetEnabled(aValue);
}

void TmvMemTableDeltaHandler::LogEvent(const QString& aText) const
{
    if (fLoggingOn)
        fLog->LogEvent(aText);
}

void TmvMemTableDeltaHandler::LogMarker(const QString& aText) const
{
    if (fLoggingOn)
        fLog->LogMarkerEvent(aText, 15, QLatin1Char('*'));
}

void TmvMemTableDeltaHandler::Resolve()
{
    LogMarker(QString());
    LogMarker(QStringLiteral("Begin Resolve"));
    // An exception from a record passes straight through, so a log with a begin marker but no end
    // marker shows a resolve that was broken off.
    TkbmCustomDeltaHandler::Resolve();
    LogMarker(QStringLiteral("End Resolve"));
}

void TmvMemTableDeltaHandler::ResolveStatus(TUpdateStatus aStatusToResolve)
{
    LogMarker(QString());
    LogMarker(QStringLiteral("Begin Resolve"));
    ResolveRecords(aStatusToResolve);
    LogMarker(QStringLiteral("End Resolve"));
}

TmvMemTableDeltaHandler::TTarget TmvMemTableDeltaHandler::Target() const
{
    if (!fSourceTable || !fSourceTable->Database())
        throw EMvException(QStringLiteral("TmvMemTableDeltaHandler: no source table"));
    TTarget target;
    target.Database = fSourceTable->Database();
    const QString table = target.Database->ResolveTableName(fSourceTable->TableName());
    target.QuotedTable = target.Database->QuoteName(table);
    target.Def = target.Database->TableDefinition(table);
    const auto& fields = DataSet()->Fields();
    for (int i = 0; i < fields.size(); ++i) {
        // Calculated and other non-data fields are skipped before the type check, so one of an
        // unsupported type does no harm.
        if (fields[i].Kind != TFieldKind::fkData)
            continue;
        if (!IsSupported(fields[i].DataType))
            throw EMvException(
                QStringLiteral(
                    "No case implemented in TmvMemTableDeltaHandler.GetFieldValue for data type ") +
                FieldTypeName(fields[i].DataType));
        target.DataFields.append(i);
    }
    // Columns are looked up only after every type was checked, so the type error comes first.
    for (int i : target.DataFields) {
        const TDbFieldDef* column = target.Def.FindField(fields[i].Name);
        if (!column)
            throw EDbError(QStringLiteral("Table %1 has no column %2").arg(table, fields[i].Name),
                           DbErrorCode::BadName);
        // The pointers refer to definitions held in Def, so Def must stay unchanged for as long as
        // Columns is used.
        target.Columns.append(column);
    }
    // KeyOf searches Columns, so it can run only once that list is complete.
    target.KeyFields = KeyOf(target);
    return target;
}

// Takes the first unique index whose fields are all present in memory, then falls back to an
// auto-increment field. The result holds places in DataFields, not field numbers. An empty list
// means that rows must be matched by all their loaded values.
QList<int> TmvMemTableDeltaHandler::KeyOf(const TTarget& aTarget)
{
    const auto place = [&aTarget](const QString& aName) {
        for (int k = 0; k < aTarget.Columns.size(); ++k)
            if (aTarget.Columns[k]->Name.compare(aName, Qt::CaseInsensitive) == 0)
                return k;
        return -1;
    };
    for (const TDbIndexDef& index : aTarget.Def.Indices) {
        if (index.Dups != TDbIndexDups::idNone || index.Fields.isEmpty())
            continue;
        QList<int> key;
        for (const TDbIndexFieldDef& field : index.Fields)
            key << place(field.FieldName);
        // A partly loaded index cannot name one row. With an index on two columns of which memory
        // holds just the first, key becomes {0, -1} and the index is passed over.
        if (!key.contains(-1))
            return key;
    }
    for (const TDbFieldDef& field : aTarget.Def.Fields)
        if (field.Type == TDbFieldType::ftAutoInc && place(field.Name) >= 0)
            return {place(field.Name)};
    return {};
}

QString TmvMemTableDeltaHandler::Bind(const TTarget& aTarget, int aField, const QVariant& aValue,
                                      QVariantMap& aValues) const
{
    // The name comes from the number of values already bound, which keeps names distinct as long
    // as entries are only added to the map. After two SET values, p0 and p1, the first WHERE value
    // becomes p2.
    const QString name = QStringLiteral("p%1").arg(aValues.size());
    // aField is a field number and must be one of DataFields, since its place there selects the
    // column whose stored form the value is converted to.
    const TDbFieldDef& column = *aTarget.Columns[aTarget.DataFields.indexOf(aField)];
    aValues.insert(name, aTarget.Database->Dialect().ToStored(column, aValue));
    return QLatin1Char(':') + name;
}

QString TmvMemTableDeltaHandler::WhereOldValues(const TTarget& aTarget, QVariantMap& aValues) const
{
    // A row with a key is found by it alone, so that a change another writer made to its other
    // fields does not hide it; a key not set yet cannot name it.
    QList<int> places = aTarget.KeyFields;
    for (int k : places)
        if (OldValue(aTarget.DataFields[k]).isNull())
            places.clear();
    // This also decides the form of the result: a keyed condition is returned as it is, while a
    // keyless one is wrapped below to pick a single row.
    const bool keyed = !places.isEmpty();
    if (!keyed)
        for (int k = 0; k < aTarget.DataFields.size(); ++k)
            places << k;
    QStringList terms;
    const auto& fields = DataSet()->Fields();
    for (int k : places) {
        const int field = aTarget.DataFields[k];
        const QString column = aTarget.Database->QuoteName(aTarget.Columns[k]->Name);
        const QVariant old = OldValue(field);
        const TFieldType type = fields[field].DataType;
        // A text without a value is found in either of its stored forms, the empty text that an
        // insert writes for a memo or a null that another writer left.
        if (IsText(type) && old.toString().isEmpty())
            terms << QStringLiteral("(%1 IS NULL OR %1='')").arg(column);
        else if (old.isNull())
            terms << QStringLiteral("(%1 IS NULL)").arg(column);
        else if (IsInexact(type))
            terms << QStringLiteral("(ABS(%1-(%2))<0.001)")
                         .arg(column, Bind(aTarget, field, old, aValues));
        else if (IsDate(type) && aTarget.Database->Dialect().Embedded())
            // Embedded, a date-time is a text: it is found as a point in time, whether it was
            // stored with its milliseconds or without them.
            terms << QStringLiteral("(%1=%2 COLLATE %3)")
                         .arg(column, Bind(aTarget, field, old, aValues),
                              TDbDialect::DateCollation());
        else
            terms << QStringLiteral("(%1=%2)").arg(column, Bind(aTarget, field, old, aValues));
    }
    // No terms means no data fields. The empty text tells DeleteRecord to stop, as a DELETE with
    // no condition must not be run.
    if (terms.isEmpty() || keyed)
        return terms.join(QStringLiteral(" and "));
    // Rows alike in every field are one row each in memory: the statement changes one of them.
    const QString rowId = aTarget.Database->Dialect().RowIdColumn();
    // If two identical rows match, the inner SELECT yields one row id, so one row is changed and
    // RequireOneRow is satisfied. If none matches, it yields null, the outer comparison finds
    // nothing and the count is 0.
    return QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE %3 LIMIT 1)")
        .arg(rowId, aTarget.QuotedTable, terms.join(QStringLiteral(" and ")));
}

// Uses the loaded key values, since those are what the WHERE part searched for. One null key part
// empties the whole text, in step with WhereOldValues, which then does not search by key.
QString TmvMemTableDeltaHandler::RowDescription(const TTarget& aTarget) const
{
    QStringList key;
    for (int k : aTarget.KeyFields) {
        const QVariant old = OldValue(aTarget.DataFields[k]);
        if (old.isNull())
            return QString();
        key << aTarget.Columns[k]->Name + QLatin1Char('=') + old.toString();
    }
    return key.join(QStringLiteral(", "));
}

void TmvMemTableDeltaHandler::RequireOneRow(const TTarget& aTarget, const QString& aOperation)
{
    // Any count other than 1 raises. The statement has already run by then, so undoing earlier
    // records is up to the caller's transaction.
    if (fQuery->RowsAffected() == 1)
        return;
    const QString row = RowDescription(aTarget);
    const QString table = fSourceTable->TableName();
    // The wording follows the search. A keyed row is found even if its other fields changed, so a
    // miss means that it is gone; a keyless row can be missed for either reason.
    const QString message =
        row.isEmpty()
            ? QStringLiteral("A row of table %1 was changed or deleted by another user since it "
                             "was read; the changes were not saved.")
                  .arg(table)
            : QStringLiteral("The row of table %1 with %2 was deleted by another user since it "
                             "was read; the changes were not saved.")
                  .arg(table, row);
    LogFailure(aOperation, message);
    throw EDbRecordChanged(message, DbErrorCode::RecordChanged);
}

void TmvMemTableDeltaHandler::InsertRecord(bool& aRetry)
{
    aRetry = false;
    const TTarget target = Target();
    QStringList columns;
    QStringList placeholders;
    QVariantMap values;
    const auto& fields = DataSet()->Fields();
    QList<int> emptied;
    for (int k = 0; k < target.DataFields.size(); ++k) {
        const int field = target.DataFields[k];
        columns << target.Database->QuoteName(target.Columns[k]->Name);
        QVariant value = Value(field);
        if (fields[field].DataType == TFieldType::ftMemo && value.isNull()) {
            value = QString(QLatin1String(""));
            // The field is only noted here and memory is updated after Run, so a failed insert
            // leaves the record as it was.
            emptied << field;
        }
        placeholders << Bind(target, field, value, values);
    }
    const QString sql = QStringLiteral("INSERT INTO ") + target.QuotedTable + QStringLiteral(" (") +
                        columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                        placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
    Run(QStringLiteral("InsertRecord"), sql, values);
    // Memory holds what the row now holds, so that the next change finds the row by it.
    for (const int field : emptied)
        DataSet()->SetValue(CurrentRecord(), fields[field].Name, QString(QLatin1String("")));
}

void TmvMemTableDeltaHandler::DeleteRecord(bool& aRetry)
{
    aRetry = false;
    const TTarget target = Target();
    QVariantMap values;
    const QString where = WhereOldValues(target, values);
    if (where.trimmed().isEmpty())
        return;
    Run(QStringLiteral("DeleteRecord"),
        QStringLiteral("DELETE FROM ") + target.QuotedTable + QStringLiteral("\r\nWHERE ") + where,
        values);
    RequireOneRow(target, QStringLiteral("DeleteRecord"));
}

void TmvMemTableDeltaHandler::ModifyRecord(bool& aRetry)
{
    aRetry = false;
    const TTarget target = Target();
    QStringList sets;
    QVariantMap values;
    for (int k = 0; k < target.DataFields.size(); ++k) {
        const int field = target.DataFields[k];
        const QVariant value = Value(field);
        const QVariant old = OldValue(field);
        // Equal values still count as a change when just one of them is null, so going from null
        // to an empty text is written.
        if (value == old && value.isNull() == old.isNull())
            continue;
        sets << target.Database->QuoteName(target.Columns[k]->Name) + QLatin1Char('=') +
                    Bind(target, field, value, values);
    }
    if (sets.isEmpty())
        return;
    // The SET values are bound first and the WHERE values join the same map, so the numbering
    // carries on and both parts share one set of parameters.
    const QString where = WhereOldValues(target, values);
    Run(QStringLiteral("ModifyRecord"),
        QStringLiteral("UPDATE ") + target.QuotedTable + QStringLiteral(" SET ") +
            sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") + where,
        values);
    RequireOneRow(target, QStringLiteral("ModifyRecord"));
}

void TmvMemTableDeltaHandler::Run(const QString& aOperation, const QString& aSql,
                                  const QVariantMap& aValues)
{
    const QString prefix = QStringLiteral("TmvMemTableDeltaHandler.") + aOperation;
    try {
        fQuery->Close();
        fQuery->SetSQL(aSql);
        for (auto it = aValues.begin(); it != aValues.end(); ++it)
            fQuery->SetParam(it.key(), it.value());
        // The text is logged before it runs, so a failing statement is in the log too. It shows
        // placeholders such as :p0 and not the values.
        LogEvent(aSql);
        fQuery->ExecSQL();
        LogEvent(prefix + QStringLiteral(": \"Rows Affected=%1\"").arg(fQuery->RowsAffected()));
    } catch (const EMvException& e) {
        LogFailure(aOperation, e.Message());
        // Rethrows the same exception object, so callers can still catch the specific type, such
        // as EDbError.
        throw;
    }
}

void TmvMemTableDeltaHandler::LogFailure(const QString& aOperation, const QString& aMessage) const
{
    // Both texts go into one arg call, which fills the places in a single pass; a %1 inside the
    // message is therefore left alone.
    LogEvent(QStringLiteral(">>> EXCEPTION: TmvMemTableDeltaHandler.%1 failed: \"%2\" <<<")
                 .arg(aOperation, aMessage));
}
