/*
 * Keeps a cursor on one table: it reads rows in windows ordered by key and row id, holds one of
 * them as the current row, and writes changes back from an edit buffer. Open loads the definition,
 * builds the column lists, resolves the order and registers an open lock, and every later step
 * relies on that work. Moves stay within FWindow while they can, then compare against the key of
 * the row they stand on to fetch the next window. Edit and Insert fill FBuffer, and Post or Cancel
 * brings the state back to browsing, with the record lock held from Edit until then. Embedded rows
 * are read straight from the SQLite statement, the server's through QSqlQuery.
 */
#include "platform/db/DbTable.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbFilter.h"
#include "platform/db/DbLocks.h"
#include "platform/db/DbServerWatch.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringDecoder>
#include <QUuid>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace {

// Rows read per statement. Moving to a place reads WindowSize rows; walking on from there
// doubles the window up to MaxWindowSize, so that a long walk runs few statements. A window
// ends early once its texts and blobs pass WindowBytes: a walk over any table holds little
// memory.
constexpr int WindowSize = 128;
constexpr int MaxWindowSize = 1024;
// The budget is tested between rows, never within one, so a window can pass it by one row, and a
// single row larger than the budget still comes whole.
constexpr qsizetype WindowBytes = qsizetype(4) * 1024 * 1024;

// Weighs a value against WindowBytes. A text counts two bytes for each UTF-16 unit, so 1000
// characters of plain Latin text count 2000. Numbers and nulls count nothing, so a window over a
// table of numbers is bounded by its row limit alone.
qsizetype StoredBytes(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->size() * 2;
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->size();
    default:
        return 0;
    }
}

// The column as EngineValue gives it, written into a value that may hold a text already: a
// text that no one else holds keeps its storage when the new one fits in it.
void AssignEngineValue(QVariant& target, sqlite3_stmt* statement, int column)
{
    sqlite3_value* value = sqlite3_column_value(statement, column);
    // Only a text that replaces a text is decoded in place. A null, a number, a blob or a change
    // of type goes through EngineValue, which replaces the whole variant, so nothing of the old
    // value stays behind.
    if (sqlite3_value_type(value) != SQLITE_TEXT || target.typeId() != QMetaType::QString) {
        target = EngineValue(statement, column);
        return;
    }
    // The text is asked for before its length: SQLite may convert the value to UTF-8 in the first
    // call, and the byte count is that of the converted form only afterwards.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const QByteArrayView bytes(utf8, sqlite3_value_bytes(value));
    auto* text = static_cast<QString*>(target.data());
    // As QString::fromUtf8: a leading byte order mark is dropped, a fault becomes a replacement
    // character, and no state is carried from one text to the next.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace gives room for the worst case, not the final length. The two UTF-8 bytes of
    // "é" become one QChar, so the text is cut at the end that appendToBuffer reports; without the
    // cut it would end in leftover characters.
    text->resize(decoder.requiredSpace(bytes.size()));
    QChar* end = decoder.appendToBuffer(text->data(), bytes);
    text->truncate(end - text->constData());
}

} // namespace

TDbTable::TDbTable(TDbDatabase* db)
    : FDb(db)
{}

TDbTable::~TDbTable()
{
    // An exception that left a destructor would end the process, so an error while the locks are
    // given back is dropped here. A caller that wants to see it calls Close itself.
    try {
        Close();
    } catch (...) {
    }
}

void TDbTable::SetDatabase(TDbDatabase* db)
{
    // The definition, the quoted names and the open lock all come from the present FDb. Changing
    // it while the table is open would send Close to another database to release them.
    if (Active())
        throw EDbError(QStringLiteral("Cannot change the database of an open table"),
                       DbErrorCode::BadState);
    FDb = db;
}

void TDbTable::SetTableName(const QString& name)
{
    if (Active())
        throw EDbError(QStringLiteral("Cannot change the name of an open table"),
                       DbErrorCode::BadState);
    FTableName = name;
}

void TDbTable::SetReadOnly(bool value)
{
    if (Active())
        throw EDbError(QStringLiteral("Cannot change the mode of an open table"),
                       DbErrorCode::BadState);
    FReadOnly = value;
}

void TDbTable::SetExclusive(bool value)
{
    if (Active())
        throw EDbError(QStringLiteral("Cannot change the mode of an open table"),
                       DbErrorCode::BadState);
    FExclusive = value;
}

// The nearest setting wins: the table's own, then the database's, then the session's. A negative
// value means "not set" while zero is a setting, so a table at -1 in a database at 0 gets 0 and
// the session is not asked.
int TDbTable::LockWait() const
{
    if (FTimeOut >= 0)
        return FTimeOut;
    if (FDb->TimeOut() >= 0)
        return FDb->TimeOut();
    return FDb->Session()->TimeOut();
}

void TDbTable::RequireActive() const
{
    if (!Active())
        throw EDbError(QStringLiteral("Cannot perform this operation on a closed dataset"),
                       DbErrorCode::BadState);
}

// Guards the moves and the changes of order, range and filter. Post compares FBuffer with
// FWindow[FPos] to find the changed fields, so a window replaced in the middle of an edit would
// make it compare with another row.
void TDbTable::RequireBrowse() const
{
    RequireActive();
    if (FState != TDbDataSetState::dsBrowse)
        throw EDbError(QStringLiteral("Dataset is in edit or insert mode"), DbErrorCode::BadState);
}

void TDbTable::RequireWritable() const
{
    RequireActive();
    if (FReadOnly || FDb->ReadOnly())
        throw EDbError(QStringLiteral("Cannot modify a read-only dataset"), DbErrorCode::ReadOnly);
}

// Turns the lock manager's last refusal into an exception and never returns. It reads Refusal(),
// so it has to follow the refused call directly, before another lock request can replace that
// answer. The host is added to the text only when it is known.
void TDbTable::RaiseLockRefused(const QString& held) const
{
    const TDbLockRefusal& refusal = FDb->Locks().Refusal();
    if (refusal.Busy)
        throw DbBusyError(QStringLiteral("(table %1)").arg(FDef.TableName));
    throw EDbLockError(refusal.Host.isEmpty() ? held
                                              : QStringLiteral("%1 on %2").arg(held, refusal.Host),
                       DbErrorCode::Locked);
}

// --- opening and closing -------------------------------------------------------------------

void TDbTable::Open()
{
    if (Active())
        return;
    if (!FDb || !FDb->Active())
        throw EDbError(QStringLiteral("Database is not open"), DbErrorCode::NotConnected);
    // The definition carries the name as the database spells it.
    FDef = FDb->TableDefinition(FTableName);
    // The cached numbers are positions in the definition of the opening before. The fresh
    // definition may order its fields differently, so they are looked up again.
    FFieldNumbers.clear();
    FSqlName = FDb->QuoteName(FDef.TableName);
    BuildSelectLists();
    ResolveIndex();
    FFilter.reset();
    if (FFiltered && !FFilterText.trimmed().isEmpty())
        FFilter = std::make_unique<TDbFilter>(FFilterText, FDef, FDb->Dialect());
    const bool exclusive = FExclusive || FDb->Exclusive();
    const TDbLockKind kind = exclusive ? TDbLockKind::lkOpenExclusive : TDbLockKind::lkOpenShared;
    // The name, the order and the filter are all checked above, so an error in one of them leaves
    // with no open lock registered. Row id 0 stands for the table as a whole here, as in the other
    // table locks.
    if (!FDb->Locks().Lock(FDef.TableName, kind, 0, LockWait()))
        RaiseLockRefused(
            exclusive ? QStringLiteral("Table %1 is in use by another user").arg(FDef.TableName)
                      : QStringLiteral("Table %1 is open exclusively by another user")
                            .arg(FDef.TableName));
    FOpenKind = kind;
    FOpenRegistered = true;
    FState = TDbDataSetState::dsBrowse;
    // First accepts only a browsing table, so the state is set before it runs. When the first read
    // fails, Close gives back the open lock just taken and the caller gets the read's error.
    try {
        First();
    } catch (...) {
        Close();
        throw;
    }
}

void TDbTable::Close()
{
    if (!Active())
        return;
    // An unfinished edit is dropped, not posted. It goes first because Cancel needs the table
    // still open: it releases the record lock, and after an insert it reads the earlier row again.
    if (FState == TDbDataSetState::dsEdit || FState == TDbDataSetState::dsInsert)
        TDbTable::Cancel(); // also from the destructor: no dispatch
    if (FDb && FDb->Active()) {
        try {
            // UnlockTable refuses a closed table, so the table locks are released while FState
            // still says open. The open lock goes last.
            for (int i = 0; i < 2; ++i)
                if (FTableLocks[i])
                    UnlockTable(i == 0 ? TDbLockType::ltReadLock : TDbLockType::ltWriteLock);
            if (FOpenRegistered)
                FDb->Locks().Unlock(FDef.TableName, FOpenKind, 0);
        } catch (const EDbError& e) {
            // The server let go of the locks of a session it lost.
            if (e.Code() != DbErrorCode::NotConnected)
                throw;
        }
    }
    FOpenRegistered = false;
    FWriteTriggers.reset();
    FTableLocks[0] = FTableLocks[1] = false;
    FState = TDbDataSetState::dsInactive;
    ClearPosition();
}

// Fills two parallel lists: FKey holds the terms of the order and FKeyField the position of each
// term's field, so entry i of one belongs to entry i of the other. Field names count only when no
// index is named; after them comes the named index, then the default one. Both lists left empty
// mean the order of the row ids, a case KeyCompare, KeyEquals and ToKeyValues each handle apart.
void TDbTable::ResolveIndex()
{
    FKey.clear();
    FKeyField.clear();
    if (FIndexName.isEmpty() && !FIndexFieldNames.isEmpty()) {
        for (const QString& name : FIndexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int field = FDef.FieldIndex(name.trimmed());
            if (field < 0)
                throw EDbError(QStringLiteral("Field not found: %1").arg(name.trimmed()),
                               DbErrorCode::BadName);
            FKey << TDbIndexFieldDef{FDef.Fields[field].Name};
            FKeyField << field;
        }
        return;
    }
    QString name = FIndexName.isEmpty() ? FDef.DefaultIndex : FIndexName;
    if (name.isEmpty() || name.compare(SequentialAccessIndexName, Qt::CaseInsensitive) == 0)
        return;
    const TDbIndexDef* index = FDef.FindIndex(name);
    if (!index)
        throw EDbError(QStringLiteral("Index not found: %1").arg(name), DbErrorCode::BadName);
    for (const auto& key : index->Fields) {
        const int field = FDef.FieldIndex(key.FieldName);
        TDbIndexFieldDef resolved = key;
        // Case can be ignored only in a text. Dropping the flag for other types keeps KeyExpr and
        // KeyArgument from treating a number or a date as text.
        resolved.IgnoreCase = key.IgnoreCase && TDbDialect::IsText(FDef.Fields[field].Type);
        FKey << resolved;
        FKeyField << field;
    }
}

// Changes the order with the same record current. On a closed table only the names are stored and
// Open checks them. On an open one the row id is noted before the change, and if the new order
// does not resolve, the old names are put back and resolved again before the error goes on, so the
// cursor keeps a usable key.
void TDbTable::ChangeOrder(const std::function<void()>& aChange)
{
    if (!Active()) {
        aChange();
        return;
    }
    RequireBrowse();
    const auto current = RowId();
    const QString previousName = FIndexName;
    const QString previousFields = FIndexFieldNames;
    aChange();
    try {
        ResolveIndex();
    } catch (...) {
        FIndexName = previousName;
        FIndexFieldNames = previousFields;
        ResolveIndex();
        throw;
    }
    // The range's values belong to the fields of the old key by position. Under another order they
    // would be compared with the wrong columns, so the range ends with the order it was set for.
    FRangeSet = false;
    FRangeStart.clear();
    FRangeEnd.clear();
    if (current)
        PositionOn(*current);
    else
        First();
}

void TDbTable::SetIndexName(const QString& name)
{
    // An index name and a list of field names exclude each other, and setting one that is not
    // empty clears the other. An empty name does not clear the list: with "A;B" as field names and
    // no index name, setting "" returns here and the order stays A;B.
    if (name == FIndexName && (name.isEmpty() || FIndexFieldNames.isEmpty()))
        return;
    ChangeOrder([&] {
        FIndexName = name;
        if (!name.isEmpty())
            FIndexFieldNames.clear();
    });
}

void TDbTable::SetIndexFieldNames(const QString& names)
{
    if (names == FIndexFieldNames && FIndexName.isEmpty())
        return;
    ChangeOrder([&] {
        FIndexFieldNames = names;
        if (!names.isEmpty())
            FIndexName.clear();
    });
}

// Read from the resolved key, so a default index shows its fields too and the order of row ids
// gives an empty list. Names come as the definition spells them, whatever case the caller used.
QStringList TDbTable::IndexFieldNames() const
{
    QStringList names;
    for (const auto& key : FKey)
        names << FDef.FindField(key.FieldName)->Name;
    return names;
}

// --- statements ----------------------------------------------------------------------------

QString TDbTable::SelectList(bool withVersion) const
{
    return FSelectLists[withVersion ? 1 : 0];
}

// Fixes the column layout that all the row readers rely on: the row id in column 0, field i in
// column i + 1, and in the second list the row version after the last field. With three fields the
// values are in columns 1 to 3 and the version in 4. A change here has to be made in ReadRows,
// ReadEngineRows, RowFrom and FetchRow as well.
void TDbTable::BuildSelectLists()
{
    FColumns.clear();
    for (const auto& field : FDef.Fields)
        FColumns << FDb->QuoteName(field.Name);
    FSelectLists[0] =
        (QStringList{FDb->Dialect().RowIdColumn()} + FColumns).join(QStringLiteral(", "));
    FSelectLists[1] =
        FSelectLists[0] + QStringLiteral(", ") + FDb->Dialect().RowVersionExpression(FColumns);
}

QString TDbTable::KeyExpr(int keyPos) const
{
    return FDb->Dialect().KeyExpression(FColumns[FKeyField[keyPos]], FKey[keyPos].IgnoreCase);
}

// Ends in the row id, so no two rows are equal in the order. Without that, a window that ended
// among rows of equal key would have no definite place to go on from, and rows could be skipped or
// read twice.
QString TDbTable::OrderBy(TDirection direction) const
{
    const bool backward = direction == TDirection::Backward;
    QStringList terms;
    // Reading backward reverses each term. With A ascending and B descending, the backward order
    // is A descending, B ascending and the row id descending. The row id ascends in a forward read
    // even under a descending key, as KeyCompare assumes.
    for (int i = 0; i < FKey.size(); ++i)
        terms << FDb->Dialect().OrderTerm(KeyExpr(i), FKey[i].Descending != backward);
    terms << FDb->Dialect().OrderTerm(FDb->Dialect().RowIdColumn(), backward);
    return terms.join(QStringLiteral(", "));
}

QVector<QVariant> TDbTable::KeyOf(const TRow& row) const
{
    QVector<QVariant> key;
    for (int field : FKeyField)
        key << row.Values[field];
    return key;
}

// Brings the caller's values to the stored form in which the columns are compared. Fewer values
// than the key has fields are allowed and stand for its leading fields; more are refused. Without
// a key the one value allowed is a row id.
QVector<QVariant> TDbTable::ToKeyValues(const QVariantList& values) const
{
    if (FKey.isEmpty()) {
        if (values.size() > 1)
            throw EDbError(QStringLiteral("Too many key values"), DbErrorCode::BadState);
        QVector<QVariant> result;
        for (const auto& v : values)
            result << QVariant(v.toLongLong());
        return result;
    }
    if (values.size() > FKey.size())
        throw EDbError(QStringLiteral("Too many key values: %1 given, the index has %2 fields")
                           .arg(values.size())
                           .arg(FKey.size()),
                       DbErrorCode::BadState);
    QVector<QVariant> result;
    for (int i = 0; i < values.size(); ++i)
        result << FDb->Dialect().ToStored(FDef.Fields[FKeyField[i]], values[i]);
    return result;
}

// Key order puts nulls first ascending (last descending), on both engines. "Towards greater"
// means later in the ascending order of the field.
QString TDbTable::KeyCompare(const QVector<QVariant>& key, std::optional<qint64> rowId, bool after,
                             bool inclusive, QVariantList& values, int from) const
{
    // Builds the condition "lies after (or before) this key" as nested terms. For ascending A and
    // B at (5, 7), row id 42, after and not inclusive, the core is (A > 5 OR (A = 5 AND (B > 7 OR
    // (B = 7 AND rowid > 42)))). With (A, B) >= (5, 7) in front of it, the values are bound as 5,
    // 7, 5, 5, 7, 7, 42. Each placeholder needs its value in exactly that order.
    const TDbDialect& dialect = FDb->Dialect();
    const bool rowIdOnly = FKey.isEmpty();
    const int count = rowIdOnly ? 0 : int(key.size());
    auto column = [&](int i) { return FColumns[FKeyField[i]]; };
    auto beyond = [&](int i, QVariantList& vals) -> QString {
        // "After" in a descending field means a smaller value, so the comparison turns with the
        // field's direction.
        const bool greater = after != FKey[i].Descending;
        // Nulls come before all values in ascending order: past a null lies every value that is
        // not null, and before it lies nothing. In the other direction the null rows are named
        // outright, since "column < value" is never true of a null.
        if (key[i].isNull())
            return greater ? QStringLiteral("%1 IS NOT NULL").arg(column(i))
                           : QStringLiteral("1 = 0");
        vals << key[i];
        return greater ? QStringLiteral("%1 > %2").arg(KeyExpr(i),
                                                       dialect.KeyArgument(FKey[i].IgnoreCase))
                       : QStringLiteral("(%1 < %2 OR %3 IS NULL)")
                             .arg(KeyExpr(i), dialect.KeyArgument(FKey[i].IgnoreCase), column(i));
    };
    auto equal = [&](int i, QVariantList& vals) -> QString {
        // "= NULL" is never true in SQL, so a null key field needs IS NULL, which binds no value.
        if (key[i].isNull())
            return QStringLiteral("%1 IS NULL").arg(column(i));
        vals << key[i];
        return dialect.KeyEquals(column(i), FKey[i].IgnoreCase);
    };

    // Innermost first: the row id decides between equal keys.
    QString tail;
    QVariantList tailValues;
    // Without a key the caller's single value is itself the row id and takes the place of rowId.
    // Fetch passes an empty key in that order, and then the row's own id decides.
    std::optional<qint64> tieBreak =
        rowIdOnly && !key.isEmpty() ? std::optional<qint64>(key[0].toLongLong()) : rowId;
    if (tieBreak) {
        tail = QStringLiteral("%1 %2 ?").arg(
            dialect.RowIdColumn(), after
                                       ? (inclusive ? QStringLiteral(">=") : QStringLiteral(">"))
                                       : (inclusive ? QStringLiteral("<=") : QStringLiteral("<")));
        tailValues << *tieBreak;
    } else {
        // With no row id to decide, all rows equal in the given fields are in or out together. An
        // inclusive end of (5) on the key A;B therefore takes in every row with A = 5, whatever
        // its B.
        tail = inclusive ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
    }
    // Works from the last field inwards to the first, wrapping the text built so far each time.
    // The new values go in front of tailValues because their placeholders stand in front of the
    // older text. Fields before `from` are left out: the caller states them as equalities.
    for (int i = count - 1; i >= from; --i) {
        QVariantList vals;
        const QString b = beyond(i, vals);
        const QString e = equal(i, vals);
        vals << tailValues;
        tail = QStringLiteral("(%1 OR (%2 AND %3))").arg(b, e, tail);
        tailValues = vals;
    }
    if (count > from) {
        // A bound on the leading fields lets the engine seek the index to the start: the longest
        // prefix of non-null values that run the same way, compared as one row value.
        const bool greater = after != FKey[from].Descending;
        QString lead;
        // The added bound repeats what the nested terms already say, so it may be left out but
        // must never exclude a row they accept. Nulls come first, so going up from a null there is
        // nothing to bound; going down from one, only null rows remain.
        if (key[from].isNull()) {
            lead = greater ? QString() : QStringLiteral("%1 IS NULL").arg(column(from));
        } else if (greater) {
            QStringList left;
            QStringList right;
            // A row value compares all its fields in one direction and gives no answer on a null,
            // so the prefix stops at the first null or at the first field that runs the other way.
            // With A ascending and B descending the bound is A >= ? alone.
            for (int i = from; i < count && !key[i].isNull() && (after != FKey[i].Descending);
                 ++i) {
                left << KeyExpr(i);
                right << dialect.KeyArgument(FKey[i].IgnoreCase);
                values << key[i];
            }
            lead = left.size() == 1 ? QStringLiteral("%1 >= %2").arg(left[0], right[0])
                                    : QStringLiteral("(%1) >= (%2)")
                                          .arg(left.join(QStringLiteral(", ")),
                                               right.join(QStringLiteral(", ")));
        }
        if (!lead.isEmpty())
            tail = QStringLiteral("%1 AND %2").arg(lead, tail);
    }
    values << tailValues;
    return tail;
}

// Matches on the leading fields given, so an empty key matches every row. It compares through
// KeyExpr, the same expression OrderBy sorts by, so a field that ignores case is matched as it is
// ordered.
QString TDbTable::KeyEquals(const QVector<QVariant>& key, QVariantList& values) const
{
    if (FKey.isEmpty()) {
        if (key.isEmpty())
            return QStringLiteral("1 = 1");
        values << key[0];
        return QStringLiteral("%1 = ?").arg(FDb->Dialect().RowIdColumn());
    }
    QStringList terms;
    for (int i = 0; i < key.size(); ++i) {
        if (key[i].isNull()) {
            terms << QStringLiteral("%1 IS NULL").arg(FColumns[FKeyField[i]]);
        } else {
            terms << QStringLiteral("%1 = %2").arg(KeyExpr(i),
                                                   FDb->Dialect().KeyArgument(FKey[i].IgnoreCase));
            values << key[i];
        }
    }
    return terms.isEmpty() ? QStringLiteral("1 = 1") : terms.join(QStringLiteral(" AND "));
}

// Counts the leading key fields whose start and end are the same value. A range from (10, 1
// January) to (10, 31 January) holds one field. A null ends the count, since "= ?" would not match
// null rows. BuildRangeAndFilter and Fetch both use this number and have to agree: the one states
// these fields as equalities and the other leaves them out of its comparison.
int TDbTable::HeldRangeFields() const
{
    int held = 0;
    while (FRangeSet && held < FRangeStart.size() && held < FRangeEnd.size() &&
           held < FKey.size() && !FRangeStart[held].isNull() &&
           FRangeStart[held] == FRangeEnd[held])
        ++held;
    return held;
}

void TDbTable::BuildRangeAndFilter(QString& where, QVariantList& values) const
{
    QStringList terms;
    if (FRangeSet) {
        // The leading key fields that the range holds to one value are stated as equalities:
        // bounds alone let the engine seek the index on the first field only, so a range within
        // one account would read all of the account's rows. When the range holds every field it
        // names, the equalities are the whole range.
        const int held = HeldRangeFields();
        for (int i = 0; i < held; ++i) {
            terms << QStringLiteral("%1 = %2").arg(KeyExpr(i),
                                                   FDb->Dialect().KeyArgument(FKey[i].IgnoreCase));
            values << FRangeStart[i];
        }
        // From (10) to (10) the range is the single term A = 10. If either side names a further
        // field, the bounds are added after the equalities. An empty side leaves the range open at
        // that end.
        const bool whole = held == FRangeStart.size() && held == FRangeEnd.size();
        if (!whole && !FRangeStart.isEmpty())
            terms << KeyCompare(FRangeStart, std::nullopt, true, true, values);
        if (!whole && !FRangeEnd.isEmpty())
            terms << KeyCompare(FRangeEnd, std::nullopt, false, true, values);
    }
    AddFilter(terms, values);
    where = terms.join(QStringLiteral(" AND "));
}

void TDbTable::AddFilter(QStringList& terms, QVariantList& values) const
{
    // The filter's text carries its own placeholders, so its values are added in the same step as
    // the text.
    if (FFilter && !FFilter->Sql().isEmpty()) {
        terms << FFilter->Sql();
        values << FFilter->Values();
    }
}

QString TDbTable::FromUnderKey(const QVariantList& key, QVariantList& values) const
{
    // Takes the key and the filter but not the range, and does not touch the cursor's position, so
    // KeyMaximum and LastUnderKey can ask about any key while a walk goes on.
    RequireActive();
    QStringList terms{KeyEquals(ToKeyValues(key), values)};
    AddFilter(terms, values);
    return QStringLiteral(" FROM %1 WHERE %2").arg(FSqlName, terms.join(QStringLiteral(" AND ")));
}

QVariant TDbTable::KeyMaximum(const QVariantList& aKey, const QString& aField,
                              std::optional<qint64> aAtMost)
{
    QVariantList values;
    QString from = FromUnderKey(aKey, values);
    const int number = FieldNumber(aField);
    const TDbFieldDef& field = FDef.Fields[number];
    const QString& column = FColumns[number];
    if (aAtMost) {
        from += QStringLiteral(" AND %1 <= ?").arg(column);
        values << *aAtMost;
    }
    FLastSql = QStringLiteral("SELECT MAX(%1)").arg(column) + from;
    FLastValues = values;
    TDbCachedQuery statement(*FDb, FLastSql);
    QVariant maximum;
    if (FDb->Dialect().Embedded()) {
        if (statement.RunOnEngine(values))
            maximum = EngineValue(statement.EngineStatement(), 0);
    } else if (QSqlQuery& q = statement.Run(values); q.next()) {
        maximum = q.value(0);
    }
    // MAX passes over nulls and gives null when no row qualifies, so an empty answer means that no
    // row under the key has a value in this field.
    if (maximum.isNull())
        return {};
    return FDb->Dialect().FromStored(field, maximum);
}

QVariantList TDbTable::LastUnderKey(const QVariantList& aKey, const QStringList& aFields)
{
    QVariantList values;
    const QString from = FromUnderKey(aKey, values);
    // The names are resolved before the statement runs, so an unknown field is reported even when
    // the key has no rows.
    QVector<int> fields;
    for (const QString& name : aFields)
        fields << FieldNumber(name);
    FLastSql = QStringLiteral("SELECT %1%2 ORDER BY %3 LIMIT 1")
                   .arg(SelectList(false), from, OrderBy(TDirection::Backward));
    FLastValues = values;
    const QList<TRow> rows = RunRows(FLastSql, values);
    QVariantList last;
    // No row gives an empty list, while a row with empty fields gives one null entry for each
    // field asked for. The caller can tell the two apart by the size.
    if (rows.isEmpty())
        return last;
    for (int field : fields)
        last << FDb->Dialect().FromStored(FDef.Fields[field], rows.front().Values[field]);
    return last;
}

QList<TDbTable::TRow> TDbTable::FetchWhere(const QString& where, const QVariantList& values,
                                           TDirection direction, int limit)
{
    // All window reads pass through here, so the range and the filter hold for each of them. Their
    // text stands before the caller's condition, and their values are bound first for that reason.
    QString rangeWhere;
    QVariantList rangeValues;
    BuildRangeAndFilter(rangeWhere, rangeValues);
    QStringList terms;
    if (!rangeWhere.isEmpty())
        terms << rangeWhere;
    if (!where.isEmpty())
        terms << where;
    QVariantList all = rangeValues;
    all << values;
    FLastSql =
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
            .arg(SelectList(false), FSqlName,
                 terms.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")),
                 OrderBy(direction))
            .arg(limit);
    FLastValues = all;
    return RunRows(FLastSql, all);
}

QList<TDbTable::TRow> TDbTable::ReadRows(QSqlQuery& q) const
{
    QList<TRow> rows;
    const int fields = FDef.Fields.size();
    qsizetype bytes = 0;
    FLastReadCut = false;
    // The size is tested before q.next(), so a row is never taken and then thrown away, and the
    // first row is always read. With 3 MB blobs the second row brings the total to 6 MB, and the
    // window ends with two rows.
    while (bytes < WindowBytes && q.next()) {
        TRow row;
        row.RowId = q.value(0).toLongLong();
        row.Values.resize(fields);
        for (int i = 0; i < fields; ++i) {
            row.Values[i] = q.value(i + 1);
            bytes += StoredBytes(row.Values[i]);
        }
        rows << row;
    }
    // Tells NoteForwardRead that the window is short because of its size and not because the rows
    // ran out. It is set even if the last row happened to fill the budget; that costs one more
    // fetch and no wrong answer.
    FLastReadCut = bytes >= WindowBytes;
    return rows;
}

QList<TDbTable::TRow> TDbTable::ReadEngineRows(sqlite3_stmt* statement, const QString& sql) const
{
    // The rows of the window last replaced are filled again in place: a walk then neither frees
    // nor allocates a row, nor a text no longer than the one it replaces.
    QList<TRow> rows = std::exchange(FSpareRows, {});
    // The statement must already stand on its first row, as it does after RunOnEngine has answered
    // true. The loop therefore stores a row first and steps afterwards.
    const int fields = FDef.Fields.size();
    qsizetype bytes = 0;
    qsizetype count = 0;
    for (;;) {
        if (count == rows.size())
            rows.emplace_back();
        TRow& row = rows[count++];
        row.RowId = sqlite3_column_int64(statement, 0);
        // A reused row may still carry the version FetchRow gave it. The window's select list
        // reads no version, so the old one would otherwise pass as belonging to the new row.
        row.Version = QVariant();
        row.Values.resize(fields);
        for (int i = 0; i < fields; ++i) {
            AssignEngineValue(row.Values[i], statement, i + 1);
            bytes += StoredBytes(row.Values[i]);
        }
        FLastReadCut = bytes >= WindowBytes;
        // When the size budget is used up no step is made, and rc stays SQLITE_DONE, so a cut
        // window leaves by the same way as a finished one.
        int rc = SQLITE_DONE;
        if (!FLastReadCut)
            rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) {
            // Drops the spare rows that were not refilled. If the old window had 128 rows and this
            // one has 40, the other 88 would otherwise show as rows of the table.
            rows.resize(count);
            return rows;
        }
        if (rc != SQLITE_ROW) {
            sqlite3* db = sqlite3_db_handle(statement);
            const QString text = QString::fromUtf8(sqlite3_errmsg(db));
            FDb->RaiseError(QSqlError(text, text, QSqlError::StatementError,
                                      QString::number(sqlite3_extended_errcode(db))),
                            sql);
        }
    }
}

TDbTable::TRow TDbTable::RowFrom(const QSqlQuery& q, bool withVersion) const
{
    TRow row;
    row.RowId = q.value(0).toLongLong();
    const int fields = FDef.Fields.size();
    row.Values.resize(fields);
    for (int i = 0; i < fields; ++i)
        row.Values[i] = q.value(i + 1);
    if (withVersion)
        row.Version = q.value(fields + 1);
    return row;
}

// The condition under which a write still meets the row that was read: the same row id and the
// same version, worked out again from the columns. Its two values are added at the end of
// `values`, so in an UPDATE it has to be called after the SET values. The row must come from
// FetchRow, since rows of an ordinary window have no version.
QString TDbTable::Unchanged(const TRow& row, QVariantList& values) const
{
    const TDbDialect& dialect = FDb->Dialect();
    values << row.RowId << row.Version;
    return QStringLiteral("%1 = ? AND %2 = ?")
        .arg(dialect.RowIdColumn(), dialect.RowVersionExpression(FColumns));
}

// Called when a guarded write met no row or the row differs from the one shown. Only a second read
// tells the two causes apart. It always throws.
void TDbTable::RaiseChangedOrGone(qint64 rowId)
{
    if (!FetchRow(rowId))
        throw EDbError(QStringLiteral("Record not found"), DbErrorCode::NotFound);
    throw EDbRecordChanged(QStringLiteral("Record changed by another user"),
                           DbErrorCode::RecordChanged);
}

QList<TDbTable::TRow> TDbTable::Fetch(const TRow* from, TDirection direction, int limit)
{
    // Without a row to start from, the read begins at the end of the range that the direction
    // starts at: the first rows forward, the last ones backward.
    if (!from)
        return FetchWhere(QString(), {}, direction, limit);
    QVariantList values;
    // The fields the range holds to one value are equal in every row of it: the comparison
    // starts after them, so that it does not hide the equalities from the engine.
    const QString where = KeyCompare(KeyOf(*from), from->RowId, direction == TDirection::Forward,
                                     false, values, HeldRangeFields());
    return FetchWhere(where, values, direction, limit);
}

// Finds the row by its id alone, with neither range nor filter, and is the one reader that brings
// the row version. A record that was just posted can therefore stay current although the filter
// would now leave it out.
std::optional<TDbTable::TRow> TDbTable::FetchRow(qint64 rowId)
{
    TDbCachedQuery statement(*FDb,
                             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(SelectList(true), FSqlName, FDb->Dialect().RowIdColumn()));
    if (FDb->Dialect().Embedded()) {
        // Every Edit reads its row afresh: the engine's own statement spares the driver's
        // record of the result.
        if (!statement.RunOnEngine({rowId}))
            return std::nullopt;
        sqlite3_stmt* engine = statement.EngineStatement();
        TRow row;
        row.RowId = sqlite3_column_int64(engine, 0);
        const int fields = FDef.Fields.size();
        row.Values.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row.Values.append(EngineValue(engine, i + 1));
        row.Version = EngineValue(engine, fields + 1);
        return row;
    }
    QSqlQuery& q = statement.Run({rowId});
    if (!q.next())
        return std::nullopt;
    return RowFrom(q, true);
}

// --- moving ----------------------------------------------------------------------------------

void TDbTable::ClearPosition()
{
    FRangeUnread = false;
    FWindowReachesEnd = false;
    FWindow.clear();
    FSpareRows.clear();
    FPos = -1;
    FBof = FEof = true;
}

// The replaced window is kept as FSpareRows, whose storage ReadEngineRows fills again.
// FWindowReachesEnd falls here, so NoteForwardRead has to be called after this, not before. An
// empty list sets the position to -1, the sign of no current row.
void TDbTable::SetWindow(QList<TRow> rows, int pos)
{
    FRangeUnread = false;
    FWindowReachesEnd = false;
    FSpareRows = std::move(FWindow);
    FWindow = std::move(rows);
    FPos = FWindow.isEmpty() ? -1 : pos;
}

// Leaves a window of one row; the neighbours are read when a move asks for them. If the row is
// gone the cursor goes to the first one. First accepts only the browsing state, so Post and Cancel
// change the state before they come here.
void TDbTable::PositionOn(qint64 rowId)
{
    auto row = FetchRow(rowId);
    if (!row) {
        TDbTable::First(); // also from the destructor, through Cancel: no dispatch
        return;
    }
    SetWindow({*row}, 0);
    FBof = FEof = false;
}

// SetRange only marks the range as unread, and the first use of the position reads it here. A
// range that is replaced, or followed by First or Last, thus costs no extra read.
void TDbTable::ReadUnreadRange() const
{
    if (!FRangeUnread)
        return;
    // Reading the position is no change of the cursor's state as its users see it.
    auto* self = const_cast<TDbTable*>(this);
    self->FRangeUnread = false;
    self->First();
}

// A count SQLite keeps of the rows this connection has changed, triggers' changes included. Equal
// stamps mean that no cursor or statement of the connection has written in between. There is no
// such count for the server, so the answer is empty there.
std::optional<qint64> TDbTable::ChangeStamp() const
{
    if (!FDb->Dialect().Embedded())
        return std::nullopt;
    const QVariant handle = FDb->Connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return std::nullopt;
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.data());
    return engine ? std::optional<qint64>(sqlite3_total_changes64(engine)) : std::nullopt;
}

// A window that came back shorter than asked, and not cut for its size, holds the last row: 90
// rows for a limit of 128 reach the end, while 128 for 128 prove nothing. Next can then report the
// end without another statement.
void TDbTable::NoteForwardRead(const QList<TRow>& rows, int limit)
{
    // Another connection's rows are seen as the window reads them, past its end as within it;
    // this connection's own changes (through any cursor or statement) are seen at once.
    FWindowReachesEnd = rows.size() < limit && !FLastReadCut;
    FEndStamp = FWindowReachesEnd ? ChangeStamp() : std::nullopt;
    // Without a stamp a later change could not be noticed, so the end is not taken as known, and
    // on the server Next asks again at the end of each window.
    FWindowReachesEnd = FWindowReachesEnd && FEndStamp.has_value();
}

// A long walk reads 128, 256, 512 and then 1024 rows at a time. After a jump to a single row,
// twice the window is 2, which the lower bound raises to 128.
int TDbTable::NextWindowSize() const
{
    return qBound(WindowSize, int(FWindow.size()) * 2, MaxWindowSize);
}

void TDbTable::First()
{
    RequireBrowse();
    auto rows = Fetch(nullptr, TDirection::Forward, WindowSize);
    SetWindow(rows, 0);
    NoteForwardRead(rows, WindowSize);
    FBof = true;
    FEof = FWindow.isEmpty();
}

void TDbTable::Last()
{
    RequireBrowse();
    auto rows = Fetch(nullptr, TDirection::Backward, WindowSize);
    // The rows were read backward from the end. They are turned round because a window is always
    // held in forward order, with Next going up in FPos and Prior going down.
    std::reverse(rows.begin(), rows.end());
    SetWindow(rows, int(rows.size()) - 1);
    FEof = true;
    FBof = FWindow.isEmpty();
}

void TDbTable::Next()
{
    RequireBrowse();
    ReadUnreadRange();
    // Past the end FPos stays on the last row and only FEof tells the difference, so the fields
    // remain readable and Prior can step back from there.
    if (FPos < 0 || FEof) {
        FEof = true;
        return;
    }
    if (FPos + 1 < FWindow.size()) {
        ++FPos;
        FBof = false;
        return;
    }
    // The last window was seen to reach the end and this connection has changed nothing since, so
    // another fetch would come back empty.
    if (FWindowReachesEnd && ChangeStamp() == FEndStamp) {
        FEof = true;
        return;
    }
    const int limit = NextWindowSize();
    // The place is given by the key and row id held in the window, not by a count of rows, so the
    // walk goes on correctly even if the current row has been deleted meanwhile.
    auto rows = Fetch(&FWindow[FPos], TDirection::Forward, limit);
    if (rows.isEmpty()) {
        FEof = true;
        return;
    }
    SetWindow(rows, 0);
    NoteForwardRead(rows, limit);
    FBof = false;
}

void TDbTable::Prior()
{
    RequireBrowse();
    ReadUnreadRange();
    if (FPos < 0 || FBof) {
        FBof = true;
        return;
    }
    if (FPos > 0) {
        --FPos;
        FEof = false;
        return;
    }
    auto rows = Fetch(&FWindow[FPos], TDirection::Backward, NextWindowSize());
    if (rows.isEmpty()) {
        FBof = true;
        return;
    }
    // The rows before the current one came nearest first. Once they are turned round, the nearest
    // is the last of the window, and that is where the cursor goes.
    std::reverse(rows.begin(), rows.end());
    SetWindow(rows, int(rows.size()) - 1);
    FEof = false;
}

void TDbTable::MoveBy(int distance)
{
    // An unread range has both FBof and FEof set, so without this read both loops would end at
    // once and the cursor would not move.
    ReadUnreadRange();
    for (; distance > 0 && !FEof; --distance)
        Next();
    for (; distance < 0 && !FBof; ++distance)
        Prior();
}

bool TDbTable::IsEmpty()
{
    RequireActive();
    // Asks the database instead of the window, within range and filter, and leaves the position
    // alone.
    return FetchWhere(QString(), {}, TDirection::Forward, 1).isEmpty();
}

qint64 TDbTable::RecordCount()
{
    RequireActive();
    QString where;
    QVariantList values;
    BuildRangeAndFilter(where, values);
    TDbCachedQuery statement(
        *FDb, QStringLiteral("SELECT count(*) FROM %1%2")
                  .arg(FSqlName, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    QSqlQuery& q = statement.Run(values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

void TDbTable::Refresh()
{
    RequireBrowse();
    const auto current = RowId();
    if (current)
        PositionOn(*current);
    else
        First();
}

// --- keys, ranges and filters ----------------------------------------------------------------

bool TDbTable::FindKey(const QVariantList& keyValues)
{
    RequireBrowse();
    QVariantList values;
    // Searches within the range and the filter. Fewer values than key fields find the first row
    // with that beginning, and a miss leaves the cursor where it was.
    const QString where = KeyEquals(ToKeyValues(keyValues), values);
    auto rows = FetchWhere(where, values, TDirection::Forward, WindowSize);
    if (rows.isEmpty())
        return false;
    // The window holds only rows of the key looked for, so NoteForwardRead is not called: a short
    // window here means that the key has few rows, not that the table ends.
    SetWindow(rows, 0);
    FBof = FEof = false;
    return true;
}

void TDbTable::FindNearest(const QVariantList& keyValues)
{
    RequireBrowse();
    QVariantList values;
    const QString where = KeyCompare(ToKeyValues(keyValues), std::nullopt, true, true, values);
    auto rows = FetchWhere(where, values, TDirection::Forward, WindowSize);
    // Every row lies before the key, so the last row is the nearest, and FEof is set along with
    // it.
    if (rows.isEmpty()) {
        Last();
        return;
    }
    SetWindow(rows, 0);
    FBof = FEof = false;
}

void TDbTable::SetRange(const QVariantList& startValues, const QVariantList& endValues)
{
    RequireBrowse();
    FRangeStart = ToKeyValues(startValues);
    FRangeEnd = ToKeyValues(endValues);
    FRangeSet = true;
    // ClearPosition also clears FRangeUnread, so the mark is set after it. In the other order the
    // range would look read and empty.
    ClearPosition();
    FRangeUnread = true;
}

void TDbTable::CancelRange()
{
    FRangeSet = false;
    FRangeStart.clear();
    FRangeEnd.clear();
    if (FState == TDbDataSetState::dsBrowse)
        Refresh();
}

void TDbTable::SetFilter(const QString& text)
{
    if (Active() && FFiltered) {
        RequireBrowse();
        // The new filter is built before anything is changed, so a text that cannot be parsed
        // leaves the old filter and its rows in force. While filtering is off or the table is
        // closed the text is only stored, and it is parsed when filtering or the table is turned
        // on.
        auto filter = std::make_unique<TDbFilter>(text, FDef, FDb->Dialect());
        FFilterText = text;
        FFilter = std::move(filter);
        First();
        return;
    }
    FFilterText = text;
}

void TDbTable::SetFiltered(bool value)
{
    if (value == FFiltered)
        return;
    if (Active()) {
        RequireBrowse();
        FFilter.reset();
        if (value && !FFilterText.trimmed().isEmpty())
            FFilter = std::make_unique<TDbFilter>(FFilterText, FDef, FDb->Dialect());
        // Set only once the filter has been built, so after a faulty text the table still counts
        // as unfiltered.
        FFiltered = value;
        First();
        return;
    }
    FFiltered = value;
}

// --- bookmarks -------------------------------------------------------------------------------

std::optional<qint64> TDbTable::RowId() const
{
    ReadUnreadRange();
    // A record being inserted has no row id until it is written, although the window still holds
    // the row that was current before it.
    if (FState == TDbDataSetState::dsInsert || FPos < 0)
        return std::nullopt;
    return FWindow[FPos].RowId;
}

TDbBookmark TDbTable::GetBookmark() const
{
    return TDbBookmark{RowId()};
}

void TDbTable::GotoBookmark(const TDbBookmark& bookmark)
{
    RequireBrowse();
    if (!bookmark.RowId)
        throw EDbError(QStringLiteral("Record not found"), DbErrorCode::NotFound);
    // The row is looked for before the window is touched, so a bookmark whose record is gone
    // raises an error and leaves the cursor in place, unlike PositionOn, which goes to the first
    // row.
    auto row = FetchRow(*bookmark.RowId);
    if (!row)
        throw EDbError(QStringLiteral("Record not found"), DbErrorCode::NotFound);
    SetWindow({*row}, 0);
    FBof = FEof = false;
}

bool TDbTable::BookmarkValid(const TDbBookmark& bookmark)
{
    RequireActive();
    return bookmark.RowId && FetchRow(*bookmark.RowId).has_value();
}

// --- changing --------------------------------------------------------------------------------

void TDbTable::Edit()
{
    RequireWritable();
    if (FState == TDbDataSetState::dsEdit || FState == TDbDataSetState::dsInsert)
        return;
    const auto current = RowId();
    // With no current row there is nothing to edit, so the call begins an insert instead.
    if (!current) {
        Insert();
        return;
    }
    if (FBeforeEdit)
        FBeforeEdit(*this);
    const TDbWaitBound bound(*FDb, LockWait());
    if (FDb->Locks().HeldByOther(FDef.TableName, TDbLockKind::lkTableRead))
        RaiseLockRefused(QStringLiteral("Table %1 is locked by another user").arg(FDef.TableName));
    if (!FDb->Locks().Lock(FDef.TableName, TDbLockKind::lkRecord, *current, LockWait()))
        RaiseLockRefused(QStringLiteral("Record locked by another user"));
    FLockedRowId = current;
    // The record as it stands now, not as it was read into the window.
    auto fresh = FetchRow(*current);
    if (!fresh) {
        ReleaseRecordLock();
        throw EDbError(QStringLiteral("Record not found"), DbErrorCode::NotFound);
    }
    // Both the window's row and the buffer start from the fresh row. Post compares the two to find
    // the changed fields and needs the version that only this row carries.
    FWindow[FPos] = *fresh;
    FBuffer = *fresh;
    FState = TDbDataSetState::dsEdit;
}

void TDbTable::Insert()
{
    RequireWritable();
    // A record still being edited or inserted is posted first, and if that fails no new record
    // begins.
    if (FState != TDbDataSetState::dsBrowse)
        Post();
    if (FBeforeInsert)
        FBeforeInsert(*this);
    // Cancel goes back to this row. It is noted before the state changes, because RowId answers
    // nothing during an insert.
    FSavedRowId = RowId();
    FBuffer = TRow();
    FBuffer.Values.resize(FDef.Fields.size());
    FState = TDbDataSetState::dsInsert;
    if (FAfterInsert)
        FAfterInsert(*this);
}

void TDbTable::Append()
{
    Insert();
}

void TDbTable::ApplyDefaults(bool inserting)
{
    for (int i = 0; i < FDef.Fields.size(); ++i) {
        const TDbFieldDef& field = FDef.Fields[i];
        const TDbDefaultDef& def = field.Default;
        if (def.Kind == TDbDefaultKind::dkNone ||
            !(inserting ? def.ApplyOnInsert : def.ApplyOnModify))
            continue;
        // A value the user gave is kept unless the default is set to overwrite. A time of last
        // change, for instance, needs ApplyOnModify and OverwriteNonNull together, or it would
        // stay at its first value.
        if (!FBuffer.Values[i].isNull() && !def.OverwriteNonNull)
            continue;
        QVariant value;
        switch (def.Kind) {
        case TDbDefaultKind::dkConstant:
            value = def.Value;
            break;
        case TDbDefaultKind::dkCurrentDateTime:
            value = QDateTime::currentDateTime();
            break;
        case TDbDefaultKind::dkNewGuid:
            value = QUuid::createUuid();
            break;
        case TDbDefaultKind::dkNone:
            break;
        }
        FBuffer.Values[i] = FDb->Dialect().ToStored(field, value);
    }
}

void TDbTable::CheckRecord() const
{
    for (int i = 0; i < FDef.Fields.size(); ++i) {
        const TDbFieldDef& field = FDef.Fields[i];
        // Runs after the defaults, so a required field may be filled by one. An auto-increment
        // field may still be null here, since its number is given by the write.
        if (field.Required && field.Type != TDbFieldType::ftAutoInc && FBuffer.Values[i].isNull())
            throw EDbError(QStringLiteral("Field '%1' must have a value").arg(field.Name),
                           DbErrorCode::Required);
    }
}

void TDbTable::Post()
{
    RequireWritable();
    if (FState != TDbDataSetState::dsEdit && FState != TDbDataSetState::dsInsert)
        return;
    // The handler comes before the defaults and the check, so what it fills in is checked as well.
    // If a later step throws, the table is still in its edit or insert state and the caller can
    // correct the record or cancel it.
    if (FBeforePost)
        FBeforePost(*this);
    const bool inserting = FState == TDbDataSetState::dsInsert;
    ApplyDefaults(inserting);
    CheckRecord();
    const TDbWaitBound bound(*FDb, LockWait());
    if (FDb->Locks().HeldByOther(FDef.TableName, TDbLockKind::lkTableRead))
        RaiseLockRefused(QStringLiteral("Table %1 is locked by another user").arg(FDef.TableName));
    QList<TRow> written;
    bool readBack = false;
    if (inserting) {
        // The engine's trigger would number the row after writing it and then write it again;
        // inside a write transaction no other connection can take a number meanwhile, so the
        // insert itself gives the row the number the trigger would give.
        QVector<int> ownNumbers;
        if (FDb->WriteTransaction() != 0)
            for (int i : WriteTriggers().NumberedByCursor)
                if (FBuffer.Values[i].isNull())
                    ownNumbers << i;
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < FDef.Fields.size(); ++i) {
            if (ownNumbers.contains(i)) {
                columns << FColumns[i];
                marks << NextNumber(i, values);
                continue;
            }
            // A null field is left out of the statement instead of being written as null, so that
            // the engine's own default for the column can apply. If no column remains, the
            // statement becomes DEFAULT VALUES.
            if (FBuffer.Values[i].isNull())
                continue;
            columns << FColumns[i];
            marks << QStringLiteral("?");
            values << FBuffer.Values[i];
        }
        const QString body = columns.isEmpty() ? QStringLiteral("DEFAULT VALUES")
                                               : QStringLiteral("(%1) VALUES (%2)")
                                                     .arg(columns.join(QStringLiteral(", ")),
                                                          marks.join(QStringLiteral(", ")));
        // The row comes back as the engine stored it (its row id, the engine's defaults, what a
        // trigger before the write set): read again only where a trigger may change it after.
        const QString sql =
            QStringLiteral("INSERT INTO %1 %2 RETURNING %3").arg(FSqlName, body, SelectList(false));
        written = RunRows(sql, values);
        if (written.isEmpty())
            throw EDbError(QStringLiteral("The engine returned no row for the insert into %1")
                               .arg(FDef.TableName));
        // The number actually given is known only from the returned row. It is recorded so that it
        // is not given again after the row is deleted.
        for (int i : ownNumbers)
            RecordNumber(i, written.front().Values[i].toLongLong());
        QVector<int> numbered; // auto-increment fields the engine numbers after the insert
        const TWriteTriggers& triggers = WriteTriggers();
        for (int i = 0; triggers.AutoIncAfterInsert && i < FDef.Fields.size(); ++i)
            if (FDef.Fields[i].Type == TDbFieldType::ftAutoInc && FBuffer.Values[i].isNull() &&
                !ownNumbers.contains(i))
                numbered << i;
        readBack = triggers.OnInsert;
        // If no other trigger writes, only the numbers can differ from the returned row, so those
        // columns alone are read. Otherwise the whole row is read again below.
        if (!readBack && !numbered.isEmpty())
            ReadNumbers(written.front(), numbered);
    } else {
        QStringList sets;
        QVariantList values;
        const TRow& original = FWindow[FPos];
        for (int i = 0; i < FDef.Fields.size(); ++i) {
            // A null text and an empty one compare equal in Qt, so the null state is compared as
            // well. Without that, clearing a field to null or to an empty text could go unwritten.
            if (FBuffer.Values[i] == original.Values[i] &&
                FBuffer.Values[i].isNull() == original.Values[i].isNull())
                continue;
            sets << FColumns[i] + QStringLiteral(" = ?");
            values << FBuffer.Values[i];
        }
        // A record without changes sends no UPDATE, and its triggers do not run. The row is then
        // simply read again by its id.
        if (!sets.isEmpty()) {
            const QString unchanged = Unchanged(original, values);
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                    .arg(FSqlName, sets.join(QStringLiteral(", ")), unchanged, SelectList(false));
            written = RunRows(sql, values);
            // No row came back, so the version no longer fits or the record is gone. The error
            // leaves the table in edit state with its lock, until Cancel.
            if (written.isEmpty())
                RaiseChangedOrGone(original.RowId);
            readBack = WriteTriggers().OnUpdate;
        }
    }
    // The state changes before the row is positioned, because PositionOn may fall back to First,
    // which refuses any state but browsing.
    FState = TDbDataSetState::dsBrowse;
    ReleaseRecordLock();
    FSavedRowId.reset();
    if (written.isEmpty() || readBack) {
        PositionOn(written.isEmpty() ? FBuffer.RowId : written.front().RowId);
    } else {
        SetWindow({written.front()}, 0);
        FBof = FEof = false;
    }
    if (FAfterPost)
        FAfterPost(*this);
}

QList<TDbTable::TRow> TDbTable::RunRows(const QString& sql, const QVariantList& values)
{
    TDbCachedQuery statement(*FDb, sql);
    FLastReadCut = false;
    if (!FDb->Dialect().Embedded())
        return ReadRows(statement.Run(values));
    // The driver turns every value into a variant through UTF-16 texts of the engine's own,
    // which costs more than the rest of a walk: the rows are read from the statement itself, in
    // the driver's forms.
    if (!statement.RunOnEngine(values))
        return {};
    return ReadEngineRows(statement.EngineStatement(), sql);
}

QString TDbTable::NextNumber(int field, QVariantList& values) const
{
    // The next number is one above the higher of the recorded number and the largest in the table.
    // With 17 recorded and 12 in the table it is 18, and with neither it is 1. The ifnull calls
    // are needed because SQLite's max of several arguments is null when one of them is. The two
    // names are bound in the order of the placeholders.
    values << FDef.TableName.toLower() << FDef.Fields[field].Name.toLower();
    return QStringLiteral("(SELECT max(ifnull((SELECT seq FROM __qv_autoinc WHERE tbl = ? AND "
                          "fld = ?), 0), ifnull((SELECT max(%1) FROM %2), 0)) + 1)")
        .arg(FColumns[field], FDb->QuoteName(FDef.TableName));
}

// The record only ever rises: with 20 stored and 18 given here, it stays at 20.
void TDbTable::RecordNumber(int field, qint64 number)
{
    // A trigger of the row's own write may have numbered a row of this table after it.
    // Only embedded writes number their rows themselves.
    TDbCachedQuery(*FDb, QStringLiteral("INSERT INTO __qv_autoinc (tbl, fld, seq) VALUES (?, ?, ?) "
                                        "ON CONFLICT (tbl, fld) DO UPDATE SET seq = "
                                        "max(seq, excluded.seq)"))
        .RunOnEngine({FDef.TableName.toLower(), FDef.Fields[field].Name.toLower(), number});
}

// Fills the numbers that a trigger wrote after the insert, which the row returned by RETURNING
// does not show yet. If the row is gone already, the given row stays as it is.
void TDbTable::ReadNumbers(TRow& row, const QVector<int>& fields)
{
    QStringList columns;
    for (int field : fields)
        columns << FColumns[field];
    TDbCachedQuery statement(
        *FDb, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                  .arg(columns.join(QStringLiteral(", ")), FSqlName, FDb->Dialect().RowIdColumn()));
    QSqlQuery& q = statement.Run({row.RowId});
    if (!q.next())
        return;
    for (int i = 0; i < fields.size(); ++i)
        row.Values[fields[i]] = q.value(i);
}

namespace {

// The statement's text with its texts and quoted names emptied, so that no word in a name or a
// message reads as a keyword.
QString WithoutQuotes(const QString& sql)
{
    // A doubled quote belongs to the text around it, so 'it''s' is emptied as one text and does
    // not end at the middle.
    static const QRegularExpression quoted(QStringLiteral(R"('(?:[^']|'')*'|"(?:[^"]|"")*")"));
    QString text = sql;
    return text.replace(quoted, QStringLiteral("''"));
}

// Looks for words, not for meaning, and so errs towards true: a call of the function replace()
// counts as a write. That costs a row read again, while a missed write would leave the cursor
// showing an old row.
bool Writes(const QString& body)
{
    static const QRegularExpression write(
        QStringLiteral(R"(\b(INSERT|UPDATE|DELETE|REPLACE|MERGE|EXECUTE)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return write.match(WithoutQuotes(body)).hasMatch();
}

} // namespace

// Finds out what the table's triggers mean for Post: whether a written row has to be read again,
// and which numbers the cursor may give itself. The answer is kept until Close, so triggers added
// meanwhile are noticed at the next opening.
const TDbTable::TWriteTriggers& TDbTable::WriteTriggers()
{
    if (FWriteTriggers)
        return *FWriteTriggers;
    TWriteTriggers found;
    if (FDb->Dialect().Embedded()) {
        static const QRegularExpression head(
            QStringLiteral(
                R"(^\s*CREATE\s+(?:TEMP\w*\s+)?TRIGGER\s+(?:IF\s+NOT\s+EXISTS\s+)?)"
                R"(\S+\s+(?:BEFORE\s+|AFTER\s+|INSTEAD\s+OF\s+)?(INSERT|DELETE|UPDATE)\b)"
                R"(.*?\bBEGIN\b(.*)$)"),
            QRegularExpression::CaseInsensitiveOption |
                QRegularExpression::DotMatchesEverythingOption);
        // An update trigger without a list of fields runs on every update.
        static const QRegularExpression anyUpdate(
            QStringLiteral(R"(^\s*CREATE\s+.*?\bTRIGGER\b.*?\bUPDATE\s+ON\b)"),
            QRegularExpression::CaseInsensitiveOption |
                QRegularExpression::DotMatchesEverythingOption);
        QStringList autoIncTriggers;
        QVector<int> autoIncFields;
        for (int i = 0; i < FDef.Fields.size(); ++i)
            if (FDef.Fields[i].Type == TDbFieldType::ftAutoInc) {
                autoIncTriggers << TDbDialect::AutoIncTriggerName(FDef.TableName,
                                                                  FDef.Fields[i].Name);
                autoIncFields << i;
            }
        QVector<int> ownTriggers;  // auto-increment fields numbered by the layer's trigger
        QStringList otherTriggers; // the text of every other trigger
        bool updateOfAnyField = false;
        TDbCachedQuery statement(*FDb, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE "
                                                      "type = 'trigger' AND tbl_name = ? "
                                                      "COLLATE NOCASE"));
        QSqlQuery& q = statement.Run({FDef.TableName});
        while (q.next()) {
            const QString sql = q.value(1).toString();
            const auto own = std::find_if(
                autoIncTriggers.cbegin(), autoIncTriggers.cend(), [&](const QString& name) {
                    return name.compare(q.value(0).toString(), Qt::CaseInsensitive) == 0;
                });
            if (own != autoIncTriggers.cend()) {
                found.AutoIncAfterInsert = true;
                const int field = autoIncFields[int(own - autoIncTriggers.cbegin())];
                // The cursor takes over the numbering only where the trigger's text is exactly the
                // one the layer would create. A trigger of that name with another text still
                // counts as numbering after the insert, but the engine is left to run it.
                if (sql == FDb->Dialect().EngineSql(
                               FDb->Dialect().AutoIncTriggerSql(FDef, FDef.Fields[field])))
                    ownTriggers << field;
                continue;
            }
            otherTriggers << sql;
            const QString code = WithoutQuotes(sql);
            updateOfAnyField = updateOfAnyField || anyUpdate.match(code).hasMatch();
            const QRegularExpressionMatch m = head.match(code);
            // A trigger this cannot read counts as one that writes.
            const QString event = m.hasMatch() ? m.captured(1).toUpper() : QString();
            const bool writes = !m.hasMatch() || Writes(m.captured(2));
            // A trigger that could not be read has an empty event, which differs from all three
            // words, so it counts for inserts and for updates alike.
            found.OnInsert = found.OnInsert || (writes && event != QStringLiteral("DELETE") &&
                                                event != QStringLiteral("UPDATE"));
            found.OnUpdate = found.OnUpdate || (writes && event != QStringLiteral("DELETE") &&
                                                event != QStringLiteral("INSERT"));
        }
        for (int field : ownTriggers) {
            const QString& name = FDef.Fields[field].Name;
            const QRegularExpression bare(
                QStringLiteral(R"(\b%1\b)").arg(QRegularExpression::escape(name)),
                QRegularExpression::CaseInsensitiveOption);
            const bool read =
                std::any_of(otherTriggers.cbegin(), otherTriggers.cend(), [&](const QString& sql) {
                    return sql.contains(FDb->QuoteName(name), Qt::CaseInsensitive) ||
                           bare.match(WithoutQuotes(sql)).hasMatch();
                });
            // Numbering in the insert shows the number to other triggers earlier and spares the
            // second write. A trigger that names the field, or one that runs on every update,
            // could notice the difference, so in either case the numbering stays with the engine.
            if (!read && !updateOfAnyField)
                found.NumberedByCursor << field;
        }
    } else {
        // A trigger before the write that sets the row's fields is seen in the row returned.
        TDbCachedQuery statement(
            *FDb, QStringLiteral("SELECT t.tgtype, p.prosrc FROM pg_trigger t JOIN pg_proc p ON "
                                 "p.oid = t.tgfoid WHERE t.tgrelid = to_regclass(?) AND NOT "
                                 "t.tgisinternal"));
        QSqlQuery& q = statement.Run({FSqlName});
        while (q.next()) {
            const int type = q.value(0).toInt();
            if (!Writes(q.value(1).toString()))
                continue;
            // PostgreSQL keeps the events of a trigger as bits, 4 for insert and 16 for update. A
            // tgtype of 21 is 16 + 4 + 1, a row trigger for both, and sets both flags.
            found.OnInsert = found.OnInsert || (type & 4) != 0;
            found.OnUpdate = found.OnUpdate || (type & 16) != 0;
        }
    }
    FWriteTriggers = found;
    return *FWriteTriggers;
}

void TDbTable::Cancel()
{
    if (FState == TDbDataSetState::dsEdit) {
        FState = TDbDataSetState::dsBrowse;
        const TDbWaitBound bound(*FDb, LockWait());
        ReleaseRecordLock();
    } else if (FState == TDbDataSetState::dsInsert) {
        FState = TDbDataSetState::dsBrowse;
        // The cursor goes back to the row it stood on before Insert. If there was none the window
        // is left as it was.
        if (FSavedRowId)
            PositionOn(*FSavedRowId);
        FSavedRowId.reset();
    }
    FBuffer = TRow();
}

void TDbTable::PostChange(const std::function<void()>& aFill)
{
    RequireActive();
    // A refused write and the release of the record that follows it wait one time-out in all.
    const TDbWaitBound bound(*FDb, LockWait());
    // The record is either posted or given up: a failure in aFill or in Post drops the buffer,
    // releases the record lock and passes the error on, so the caller never has to clean up an
    // edit left half done.
    try {
        aFill();
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

void TDbTable::ReleaseRecordLock()
{
    if (!FLockedRowId)
        return;
    const qint64 rowId = *FLockedRowId;
    // The id is forgotten before the lock is released, so a release that fails is not tried a
    // second time by Close. Without a lock the method does nothing, which lets Post call it after
    // an insert too.
    FLockedRowId.reset();
    if (FDb && FDb->Active())
        FDb->Locks().Unlock(FDef.TableName, TDbLockKind::lkRecord, rowId);
}

void TDbTable::Delete()
{
    RequireWritable();
    if (FState == TDbDataSetState::dsInsert) {
        Cancel();
        return;
    }
    const auto current = RowId();
    if (!current)
        throw EDbError(QStringLiteral("Cannot perform this operation on an empty dataset"),
                       DbErrorCode::BadState);
    if (FBeforeDelete)
        FBeforeDelete(*this);
    const TDbWaitBound bound(*FDb, LockWait());
    if (FDb->Locks().HeldByOther(FDef.TableName, TDbLockKind::lkTableRead))
        RaiseLockRefused(QStringLiteral("Table %1 is locked by another user").arg(FDef.TableName));
    // A record in edit already has its lock, which is used as it is and not asked for a second
    // time.
    const bool ownLock = FLockedRowId == current;
    if (!ownLock && !FDb->Locks().Lock(FDef.TableName, TDbLockKind::lkRecord, *current, LockWait()))
        RaiseLockRefused(QStringLiteral("Record locked by another user"));
    FLockedRowId = current;
    // Copied because the row is needed twice after this: to compare it with the fresh one, and to
    // find its neighbours by its key once it is gone from the table.
    const TRow deleted = FWindow[FPos];
    try {
        // The row as it stands now, which must be the row as the cursor shows it, and is
        // deleted only while it stays so. A row another user deleted already is gone, as asked.
        const auto fresh = FetchRow(*current);
        if (fresh && fresh->Values != deleted.Values)
            RaiseChangedOrGone(*current);
        if (fresh) {
            // The fresh row's version is used, since the window's row usually has none. It guards
            // the moment between the read above and the delete.
            QVariantList values;
            const QString unchanged = Unchanged(*fresh, values);
            TDbCachedQuery statement(
                *FDb, QStringLiteral("DELETE FROM %1 WHERE %2").arg(FSqlName, unchanged));
            // No row deleted means that it changed or vanished since the read. Only a row that
            // still exists is an error.
            if (statement.Run(values).numRowsAffected() == 0 && FetchRow(*current))
                RaiseChangedOrGone(*current);
        }
    } catch (...) {
        ReleaseRecordLock();
        throw;
    }
    FState = TDbDataSetState::dsBrowse;
    ReleaseRecordLock();
    FBuffer = TRow();
    // The record after the deleted one becomes current, else the one before.
    auto rows = Fetch(&deleted, TDirection::Forward, WindowSize);
    if (!rows.isEmpty()) {
        SetWindow(rows, 0);
        FBof = FEof = false;
        return;
    }
    // The last row was deleted, so the one before becomes current with FEof set. If there is none
    // either, the list is empty, SetWindow makes the position -1, and FBof is set as well.
    rows = Fetch(&deleted, TDirection::Backward, WindowSize);
    std::reverse(rows.begin(), rows.end());
    SetWindow(rows, int(rows.size()) - 1);
    FBof = FWindow.isEmpty();
    FEof = true;
}

std::unique_ptr<IDbDataSet> TDbTable::CreateReader()
{
    RequireActive();
    // A second cursor on the same database with a position of its own. Order and filter are set
    // before Open, so they are checked there once and cost no extra read. It reads from the table
    // and does not see an edit that is not posted yet.
    auto reader = std::make_unique<TDbTable>(FDb);
    reader->SetTableName(FTableName);
    if (FIndexFieldNames.isEmpty())
        reader->SetIndexName(FIndexName);
    else
        reader->SetIndexFieldNames(FIndexFieldNames);
    reader->SetReadOnly(true);
    reader->SetFilter(FFilterText);
    reader->SetFiltered(FFiltered);
    reader->Open();
    if (FRangeSet) {
        // The range's values are in their stored form already.
        reader->FRangeStart = FRangeStart;
        reader->FRangeEnd = FRangeEnd;
        reader->FRangeSet = true;
        // Drops the rows Open read without the range. The range is then marked as unread, as in
        // SetRange, and the first use of the position reads it.
        reader->ClearPosition();
        reader->FRangeUnread = true;
    }
    return reader;
}

// --- fields ------------------------------------------------------------------------------------

int TDbTable::FieldNumberOf(const QString& name) const
{
    // Callers name the same fields row after row; the definition's names compare without case.
    if (const auto found = FFieldNumbers.constFind(name); found != FFieldNumbers.constEnd())
        return *found;
    // The number is kept under the name as the caller spelled it, so each spelling is searched
    // once. Unknown names are not kept.
    const int index = FDef.FieldIndex(name);
    if (index >= 0)
        FFieldNumbers.insert(name, index);
    return index;
}

int TDbTable::FieldNumber(const QString& name) const
{
    const int index = FieldNumberOf(name);
    if (index < 0)
        throw EDbError(QStringLiteral("Field '%1' not found").arg(name), DbErrorCode::BadName);
    return index;
}

const TDbFieldDef& TDbTable::FieldDefAt(int index) const
{
    if (index < 0 || index >= FDef.Fields.size())
        throw EDbError(QStringLiteral("Field index out of range: %1").arg(index),
                       DbErrorCode::BadName);
    return FDef.Fields[index];
}

QVariant TDbTable::FieldValueAt(int index) const
{
    const TDbFieldDef& field = FieldDefAt(index);
    QVariant stored;
    // During an edit or insert the buffer is what the user sees, while the window keeps the row as
    // it was read. With no current row the value stays null.
    if (FState == TDbDataSetState::dsEdit || FState == TDbDataSetState::dsInsert)
        stored = FBuffer.Values[index];
    else if (ReadUnreadRange(); FPos >= 0)
        stored = FWindow[FPos].Values[index];
    return FDb->Dialect().FromStored(field, stored);
}

void TDbTable::SetFieldValueAt(int index, const QVariant& value)
{
    const TDbFieldDef& field = FieldDefAt(index);
    if (FState != TDbDataSetState::dsEdit && FState != TDbDataSetState::dsInsert)
        throw EDbError(QStringLiteral("Dataset not in edit or insert mode"), DbErrorCode::BadState);
    // Converted at once, so a later comparison in Post is between two stored forms. Nothing
    // reaches the database before Post.
    FBuffer.Values[index] = FDb->Dialect().ToStored(field, value);
}

// --- table locks -------------------------------------------------------------------------------

bool TDbTable::LockTable(TDbLockType type)
{
    RequireActive();
    const TDbLockKind kind =
        type == TDbLockType::ltReadLock ? TDbLockKind::lkTableRead : TDbLockKind::lkTableWrite;
    if (!FDb->Locks().Lock(FDef.TableName, kind, 0, LockWait()))
        RaiseLockRefused(QStringLiteral("Table %1 is locked by another user").arg(FDef.TableName));
    FTableLocks[type == TDbLockType::ltReadLock ? 0 : 1] = true;
    return IsTableLockedBy(type);
}

void TDbTable::UnlockTable(TDbLockType type)
{
    RequireActive();
    bool& held = FTableLocks[type == TDbLockType::ltReadLock ? 0 : 1];
    if (!held)
        return;
    // Marked as released before the call, so Close does not repeat a release that failed. A lock
    // this cursor does not hold is left alone by the return above.
    held = false;
    FDb->Locks().Unlock(
        FDef.TableName,
        type == TDbLockType::ltReadLock ? TDbLockKind::lkTableRead : TDbLockKind::lkTableWrite, 0);
}

// Answers for this cursor's own locks only, from its flags and without asking the database.
bool TDbTable::IsTableLockedBy(TDbLockType type) const
{
    return FTableLocks[type == TDbLockType::ltReadLock ? 0 : 1];
}

bool TDbTable::IsRecordLocked()
{
    RequireActive();
    const auto current = RowId();
    // Only a lock held by someone else counts; the one this cursor took in Edit does not.
    return current && FDb->Locks().HeldByOther(FDef.TableName, TDbLockKind::lkRecord, *current);
}
