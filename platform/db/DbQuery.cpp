/*
 * Runs one SQL text with named parameters and presents its result as a read-only, scrollable
 * dataset. SetSQL collects the parameters, the caller fills in their values, and Run rewrites the
 * text to positional placeholders, sends it through the database and, for Open, keeps the result
 * and loads its first row. Navigation moves the underlying query and copies the row it lands on
 * into FRow, from which field values are read. FBof and FEof tell where navigation stopped, and
 * both are true while the dataset is closed or empty.
 */
#include "platform/db/DbQuery.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"

#include <QScopeGuard>
#include <QSqlField>
#include <QSqlRecord>
#include <functional>

namespace {

// The text with ":Name" placeholders turned into the placeholder of each name (by default
// "?"), and the names in order of use. Quoted texts and names, comments, the server's
// dollar-quoted bodies and "::" casts are left alone.
QString ToPositional(const QString& sql, bool dollarQuotes, QStringList& names,
                     const std::function<QString(const QString&)>& placeholder = {})
{
    // For "a = :Id or b = :id" the result is "a = ? or b = ?" with the names Id and id: a repeated
    // name is listed once per use, because each placeholder needs its own value.
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const qsizetype skipped = TDbDialect::SkipNonCode(sql, i, dollarQuotes);
        if (skipped > i) {
            out += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        // Both colons are consumed together; otherwise the second one in "x::text" would start a
        // parameter named text.
        if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            out += QStringLiteral("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            names << name;
            out += placeholder ? placeholder(name) : QStringLiteral("?");
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

TDbQuery::TDbQuery(TDbDatabase* db)
    : FDb(db)
{}

TDbQuery::~TDbQuery() = default;

void TDbQuery::SetDatabase(TDbDatabase* db)
{
    Close();
    FDb = db;
}

// A name used several times, in whatever case, becomes one parameter, and parameters whose names
// also occur in the new text keep their values.
void TDbQuery::SetSQL(const QString& sql)
{
    Close();
    FSql = sql;
    QStringList names;
    ToPositional(sql, true, names);
    QList<TDbParam> params;
    for (const auto& name : names) {
        bool seen = false;
        for (const auto& p : params)
            seen = seen || p.Name.compare(name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        TDbParam param{name, QVariant()};
        // FParams still holds the previous text's parameters here, so it must not be replaced
        // before the loop ends.
        if (const TDbParam* old = FindParam(name))
            param.Value = old->Value;
        params << param;
    }
    FParams = params;
}

// The pointer refers into FParams and is no longer valid once SetSQL replaces the list.
TDbParam* TDbQuery::FindParam(const QString& name)
{
    for (auto& p : FParams)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TDbParam& TDbQuery::ParamByName(const QString& name)
{
    if (TDbParam* p = FindParam(name))
        return *p;
    throw EDbError(QStringLiteral("Parameter '%1' not found").arg(name), DbErrorCode::BadName);
}

void TDbQuery::Prepare()
{
    if (!FDb || !FDb->Active())
        throw EDbError(QStringLiteral("Database is not open"), DbErrorCode::NotConnected);
}

// Parameters are converted and bound afresh on each run, so a changed value takes effect only at
// the next Open or ExecSQL. If execution throws, the dataset stays closed.
void TDbQuery::Run(bool forResult)
{
    Prepare();
    Close();
    const bool embedded = FDb->ServerMode() == TDbServerMode::smEmbedded;
    // Embedded, a date or date-time value compares as a point in time with both stored forms,
    // as the server compares dates with timestamps.
    auto placeholder = [&](const QString& name) {
        const int type = ParamByName(name).Value.metaType().id();
        return embedded && (type == QMetaType::QDate || type == QMetaType::QDateTime)
                   ? QStringLiteral("? COLLATE ") + TDbDialect::DateCollation()
                   : QStringLiteral("?");
    };
    QStringList names;
    const QString sql = ToPositional(FSql, !embedded, names, placeholder);
    // One value per placeholder, in the same order as names.
    QVariantList values;
    for (const auto& name : names) {
        QVariant v = ParamByName(name).Value;
        // Embedded values take the stored forms of the layer, so a parameter compares with
        // what the cursors wrote.
        if (embedded) {
            switch (v.metaType().id()) {
            case QMetaType::QDateTime:
                // Fixed-width text with milliseconds, such as 2024-03-05T14:07:00.000.
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
                break;
            case QMetaType::QDate:
                v = v.toDate().toString(Qt::ISODate);
                break;
            case QMetaType::QTime:
                v = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
                break;
            case QMetaType::Bool:
                v = v.toBool() ? 1 : 0;
                break;
            default:
                break;
            }
        }
        values << v;
    }
    // Declared outside the condition so that it lives through Execute and the first fetch; a
    // negative FTimeOut sets no bound.
    std::optional<TDbWaitBound> bound;
    if (FTimeOut >= 0)
        bound.emplace(*FDb, FTimeOut);
    FQuery = std::make_unique<QSqlQuery>(FDb->Execute(sql, values, !forResult));
    FRowsAffected = FQuery->numRowsAffected();
    if (!forResult) {
        FQuery.reset();
        return;
    }
    const QSqlRecord record = FQuery->record();
    FFieldDefs.clear();
    for (int i = 0; i < record.count(); ++i) {
        TDbFieldDef def;
        def.Name = record.fieldName(i);
        def.Type = TDbDialect::FieldTypeOf(record.field(i).metaType());
        FFieldDefs << def;
    }
    // Must precede First, which throws on an inactive dataset.
    FActive = true;
    First();
}

void TDbQuery::Open()
{
    Run(true);
}

void TDbQuery::ExecSQL()
{
    Run(false);
}

// The SQL text and the parameters are kept, so the query can be opened again.
void TDbQuery::Close()
{
    FQuery.reset();
    FActive = false;
    FBof = FEof = true;
    FRow.clear();
    FFieldDefs.clear();
}

void TDbQuery::ReadRow()
{
    FRow.resize(FFieldDefs.size());
    for (int i = 0; i < FFieldDefs.size(); ++i)
        FRow[i] = FQuery->value(i);
}

// On an empty result FBof and FEof are both true and the row is empty.
void TDbQuery::First()
{
    if (!FActive)
        throw EDbError(QStringLiteral("Cannot perform this operation on a closed dataset"),
                       DbErrorCode::BadState);
    FBof = true;
    FEof = !FQuery->first();
    if (FEof)
        FRow.clear();
    else
        ReadRow();
}

void TDbQuery::Next()
{
    if (!FActive || FEof)
        return;
    if (FQuery->next()) {
        FBof = false;
        ReadRow();
    } else {
        FEof = true;
        // The failed step left the query past the end. Returning to the last row matches FRow,
        // which still holds it, so after running off three rows Prior gives the second.
        FQuery->last();
    }
}

void TDbQuery::Prior()
{
    if (!FActive || FBof)
        return;
    if (FQuery->previous()) {
        FEof = false;
        ReadRow();
    } else {
        FBof = true;
        // As in Next, the query goes back onto the row that FRow still holds.
        FQuery->first();
    }
}

void TDbQuery::Last()
{
    if (!FActive)
        throw EDbError(QStringLiteral("Cannot perform this operation on a closed dataset"),
                       DbErrorCode::BadState);
    // FEof is set at once here, whereas Next sets it only when a step beyond the last row fails.
    FEof = true;
    FBof = !FQuery->last();
    if (!FBof)
        ReadRow();
}

int TDbQuery::RecordCount()
{
    if (!FActive)
        return 0;
    const int size = FQuery->size();
    if (size >= 0)
        return size;
    // A negative size means the driver can't report it, so the count comes from the last row's
    // zero-based position: 4 gives 5. The query is then put back where it was, and FRow isn't
    // touched.
    const int at = FQuery->at();
    int count = FQuery->last() ? FQuery->at() + 1 : 0;
    if (at >= 0)
        FQuery->seek(at);
    else
        FQuery->first();
    return count;
}

QStringList TDbQuery::FieldNames() const
{
    QStringList names;
    for (const auto& def : FFieldDefs)
        names << def.Name;
    return names;
}

// When several columns share a name, the first one is returned; an unknown name gives an invalid
// field instead of an exception.
TDbField TDbQuery::FindField(const QString& name)
{
    for (int i = 0; i < FFieldDefs.size(); ++i)
        if (FFieldDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return TDbField(this, i);
    return TDbField();
}

TDbField TDbQuery::FieldByName(const QString& name)
{
    TDbField field = FindField(name);
    if (!field.IsValid())
        throw EDbError(QStringLiteral("Field '%1' not found").arg(name), DbErrorCode::BadName);
    return field;
}

const TDbFieldDef& TDbQuery::FieldDefAt(int index) const
{
    if (index < 0 || index >= FFieldDefs.size())
        throw EDbError(QStringLiteral("Field index out of range: %1").arg(index),
                       DbErrorCode::BadName);
    return FFieldDefs[index];
}

QVariant TDbQuery::FieldValueAt(int index) const
{
    // Called only for its range check, which throws on a bad index. A valid index with no current
    // row yields a null value.
    FieldDefAt(index);
    return index < FRow.size() ? FRow[index] : QVariant();
}

void TDbQuery::SetFieldValueAt(int, const QVariant&)
{
    throw EDbError(QStringLiteral("Cannot modify a read-only dataset"), DbErrorCode::ReadOnly);
}
