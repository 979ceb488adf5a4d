/*
 * Turns table definitions, field values and query parts into what two engines take: SQLite when
 * Embedded() is true, PostgreSQL otherwise. Values pass through ToStored on the way in and
 * FromStored on the way out, both led by the field's type and sharing the date parsers.
 * CreateTableSql puts together column types, defaults, numbering triggers and indices, and its
 * statements have to run in the order given. Index terms and key comparisons come from the same
 * KeyExpression, so that an index fits the queries meant for it. EngineSql and SplitStatements
 * walk SQL text with the same scanner, SkipNonCode. Nothing here runs a statement; the state that
 * changes between calls is a cache of local date-times, one per thread.
 */
#include "platform/db/DbDialect.h"

#include "core/base/MvNumber.h"

#include <QCryptographicHash>
#include <QHash>
#include <QTime>
#include <QUuid>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The server orders plain texts by code point, as the embedded engine does, whatever the
// database's own collation; texts that ignore case are folded with the Unicode rules of ICU.
const QString PgTextCollation = QStringLiteral("COLLATE \"C\"");
// The quotes belong to the value because the name has hyphens; it goes into SQL as it stands and
// must not pass through QuoteName as well.
const QString PgFoldCollation = QStringLiteral("\"und-x-icu\"");
// The key column that CreateTableSql puts first in a table. The numbering trigger and the index
// terms refer to it by this name, so a change here would no longer fit tables already made.
const QString RowIdName = QStringLiteral("__rowid");

// Callers carry on after their check as if the value were good, which holds because this never
// returns.
[[noreturn]] void Invalid(const TDbFieldDef& field, const QVariant& value)
{
    throw EDbError(
        QStringLiteral("Invalid value for field '%1': %2").arg(field.Name, value.toString()),
        DbErrorCode::BadState);
}

// Rounds a double to the nearest integer, takes a boolean as 1 or 0 and has anything else
// converted, then checks the result against the field's range. Rounding comes first: for an ftByte
// 254.6 becomes 255 and passes, while 255.5 becomes 256 and is refused. Text must be a whole
// number, so "12.5" is refused rather than rounded.
qint64 IntegerValue(const TDbFieldDef& field, const QVariant& value)
{
    bool ok = false;
    qint64 result = 0;
    if (value.metaType().id() == QMetaType::Double) {
        const double d = value.toDouble();
        ok = std::isfinite(d);
        result = qRound64(d);
    } else if (value.metaType().id() == QMetaType::Bool) {
        ok = true;
        result = value.toBool() ? 1 : 0;
    } else {
        result = value.toLongLong(&ok);
    }
    if (!ok)
        Invalid(field, value);
    // A type without a case below, such as ftInt64, keeps these limits and so passes the range
    // check with any value.
    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();
    switch (field.Type) {
    case TDbFieldType::ftByte:
        low = 0, high = 255;
        break;
    case TDbFieldType::ftInt8:
        low = -128, high = 127;
        break;
    case TDbFieldType::ftWord16:
        low = 0, high = 65535;
        break;
    case TDbFieldType::ftInt16:
        low = -32768, high = 32767;
        break;
    case TDbFieldType::ftWord32:
        low = 0, high = 4294967295LL;
        break;
    // ToStored narrows these fields' results to int, so this range must not grow beyond 32 bits.
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftAutoInc:
        low = -2147483648LL, high = 2147483647LL;
        break;
    default:
        break;
    }
    if (result < low || result > high)
        throw EDbError(
            QStringLiteral("Value out of range for field '%1': %2").arg(field.Name).arg(result),
            DbErrorCode::BadState);
    return result;
}

// ParseDateTime answers unreadable input with an invalid date-time, which would be written as an
// empty text; this turns it into an error that names the field.
QDateTime DateTimeValue(const TDbFieldDef& field, const QVariant& value)
{
    QDateTime result = TDbDialect::ParseDateTime(value);
    if (!result.isValid())
        Invalid(field, value);
    return result;
}

} // namespace

// Writes the wall-clock time without a zone, as "2024-02-29T13:45:30.005". With each part at a
// fixed width, comparing two such texts as text also compares them in time.
QString TDbDialect::StoredDateTimeText(const QDateTime& value)
{
    // The locale's formatting costs more than the rest of a row's write; years of four digits
    // are written directly, in the same form.
    const QDate date = value.date();
    const QTime time = value.time();
    // Other years would not fit the four digits and the 23 characters counted on below. An invalid
    // date has year 0 and so takes this way too.
    if (date.year() < 1 || date.year() > 9999 || !time.isValid())
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The 23 characters of the form and the closing zero that snprintf writes.
    std::array<char, 24> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year(),
                  date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec());
    return QString::fromLatin1(text.data(), 23);
}

namespace {

// A stored date ("2024-02-29") or date-time ("2024-02-29T13:45:30.005", "2024-02-29 13:45:30")
// in the forms the engines keep, read without the locale's parser; false for any other text.
bool ParseStoredForm(const QString& text, QDate& date, QTime& time, bool& dateOnly)
{
    // The three lengths are a date alone (10), a date-time in whole seconds (19) and one with
    // milliseconds (23). Checking them first keeps the fixed positions read below inside the text.
    const qsizetype length = text.size();
    if (length != 10 && length != 19 && length != 23)
        return false;
    const QChar* c = text.constData();
    // Reads count ASCII digits from a fixed position. On failure out may hold part of a number,
    // which does no harm because the whole parse then fails.
    auto number = [&](int from, int count, int& out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            if (c[i] < QLatin1Char('0') || c[i] > QLatin1Char('9'))
                return false;
            out = out * 10 + (c[i].unicode() - '0');
        }
        return true;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    if (!number(0, 4, year) || c[4] != QLatin1Char('-') || !number(5, 2, month) ||
        c[7] != QLatin1Char('-') || !number(8, 2, day))
        return false;
    // QDate checks the calendar, so "2023-02-29" has the right shape and is still refused.
    date = QDate(year, month, day);
    // Set before the return for a date alone, where time is left as the caller passed it; a caller
    // has to look at dateOnly before it uses time.
    dateOnly = length == 10;
    if (!date.isValid() || dateOnly)
        return date.isValid();
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    if ((c[10] != QLatin1Char('T') && c[10] != QLatin1Char(' ')) || !number(11, 2, hour) ||
        c[13] != QLatin1Char(':') || !number(14, 2, minute) || c[16] != QLatin1Char(':') ||
        !number(17, 2, second))
        return false;
    if (length == 23 && (c[19] != QLatin1Char('.') || !number(20, 3, msec)))
        return false;
    time = QTime(hour, minute, second, msec);
    return time.isValid();
}

// Making a local date-time asks the system for the zone's rules (glibc stats /etc/localtime each
// time when TZ is not set), which costs more than the rest of reading a row. The stored dates of
// a dataset repeat (periods, days), so each thread keeps the local date-times it made, for the
// zone it made them in.
class TLocalDateTimes
{
public:
    // The date's start of day with no time, else the date and time as a local date-time.
    QDateTime Get(const QDate& date, const QTime& time, bool dateOnly)
    {
        // Invalid parts stay out of the cache: an invalid time counts zero milliseconds and would
        // get the key of midnight.
        if (!date.isValid() || (!dateOnly && !time.isValid()))
            return dateOnly ? date.startOfDay() : QDateTime(date, time);
        // Read on each call, because a changed TZ makes the kept date-times wrong. Unset and empty
        // are told apart, since they can mean different zones.
        const char* zone = std::getenv("TZ");
        if ((zone == nullptr) != FZoneUnset || (zone && FZone != zone)) {
            FMade.clear();
            FZoneUnset = zone == nullptr;
            FZone = zone ? zone : "";
        }
        // 2^27 exceeds the milliseconds of a day; 0 stands for the start of the day.
        const qint64 key =
            (date.toJulianDay() << 27) | (dateOnly ? 0 : time.msecsSinceStartOfDay() + 1);
        // The day number fills the bits above the 27 for the time. Midnight given as a time has 1
        // in the low bits and a date alone has 0: where a zone skips midnight, the start of the
        // day and 00:00 can be different moments.
        const auto found = FMade.constFind(key);
        if (found != FMade.constEnd())
            return *found;
        // A full cache is emptied as a whole, which bounds its memory without a record of which
        // entries were used last.
        if (FMade.size() >= MaxKept)
            FMade.clear();
        QDateTime made = dateOnly ? date.startOfDay() : QDateTime(date, time);
        FMade.insert(key, made);
        return made;
    }

private:
    static constexpr int MaxKept = 16384;
    QHash<qint64, QDateTime> FMade;
    bool FZoneUnset = true;
    std::string FZone;
};

QDateTime LocalDateTime(const QDate& date, const QTime& time, bool dateOnly)
{
    // One cache per thread, so the hash needs no lock although each miss changes it.
    thread_local TLocalDateTimes made;
    return made.Get(date, time, dateOnly);
}

} // namespace

// Typed values are converted directly. Text is tried in the stored form first, then in slower and
// looser forms, and last as a time of day. The result is invalid when nothing fits; no error is
// raised here, so callers must test isValid.
QDateTime TDbDialect::ParseDateTime(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return LocalDateTime(value.toDate(), QTime(), true);
    case QMetaType::QTime:
        // A time needs a day to become a date-time: 08:30 becomes 1899-12-30 08:30. Callers that
        // want the time alone take time() of the result.
        return LocalDateTime(QDate(1899, 12, 30), value.toTime(), false);
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    QDate date;
    QTime time;
    bool dateOnly = false;
    // A time that the zone skips (the hour the clocks go forward) is read by the road below.
    if (ParseStoredForm(text, date, time, dateOnly))
        if (QDateTime local = LocalDateTime(date, time, dateOnly); local.isValid())
            return local;
    // Also reads ISO text outside the three stored lengths, such as "2024-02-29T13:45:30Z" with
    // its 20 characters.
    QDateTime result = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!result.isValid())
        result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!result.isValid())
        result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!result.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            result = day.startOfDay();
    }
    if (!result.isValid()) {
        // A time of day alone (as "12:00:00 AM") is that time on the zero day.
        for (const char* format : {"h:mm:ss AP", "hh:mm:ss AP", "HH:mm:ss", "HH:mm:ss.zzz"}) {
            const QTime timeOfDay = QTime::fromString(text, QString::fromLatin1(format));
            if (timeOfDay.isValid()) {
                // The same zero day as for a typed QTime above, so that a time of day gives the
                // same date-time whether it came typed or as text.
                result = LocalDateTime(QDate(1899, 12, 30), timeOfDay, false);
                break;
            }
        }
    }
    return result;
}

// Returns an invalid date, not an error, for what it cannot read. A time given with the date is
// dropped: "2024-02-29 13:45:30" gives 2024-02-29.
QDate TDbDialect::ParseDate(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QString) {
        QDate date;
        QTime time;
        bool dateOnly = false;
        // A date alone is its own day; a date-time's day is the local one it makes.
        if (ParseStoredForm(value.toString(), date, time, dateOnly) && dateOnly)
            return date;
    }
    // Takes everything that is neither a typed date nor a bare stored one, including text with
    // blanks around it, which ParseDateTime trims.
    return ParseDateTime(value).date();
}

// Picks a field type for a value that has no definition. Integers of either size and sign go to
// ftInt64. A type without a case, QTime among them, becomes memo text, for which TextLength sets
// no limit.
TDbFieldType TDbDialect::FieldTypeOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return TDbFieldType::ftInt64;
    case QMetaType::Double:
        return TDbFieldType::ftDouble;
    case QMetaType::Bool:
        return TDbFieldType::ftBoolean;
    case QMetaType::QDate:
        return TDbFieldType::ftDate;
    case QMetaType::QDateTime:
        return TDbFieldType::ftDateTime;
    case QMetaType::QByteArray:
        return TDbFieldType::ftBlob;
    default:
        return TDbFieldType::ftBlobWideMemo;
    }
}

// Decides where ignoring case means anything: CreateIndexSql drops the wish for other types. GUIDs
// count as text because ToStored keeps them as text.
bool TDbDialect::IsText(TDbFieldType type)
{
    switch (type) {
    case TDbFieldType::ftChar:
    case TDbFieldType::ftWideChar:
    case TDbFieldType::ftShortString:
    case TDbFieldType::ftNullString:
    case TDbFieldType::ftWideString:
    case TDbFieldType::ftBlobMemo:
    case TDbFieldType::ftBlobWideMemo:
    case TDbFieldType::ftGuid:
        return true;
    default:
        return false;
    }
}

// Zero means no limit: SqlType then picks TEXT over VARCHAR, and ToStored leaves out its length
// check.
int TDbDialect::TextLength(const TDbFieldDef& field)
{
    switch (field.Type) {
    case TDbFieldType::ftChar:
    case TDbFieldType::ftWideChar:
        return 1;
    case TDbFieldType::ftShortString:
        // A length outside 1 to 255 falls back to 255: 20 stays 20, while 0 and 300 both give 255.
        return field.Units <= 0 || field.Units > 255 ? 255 : field.Units;
    case TDbFieldType::ftNullString:
    case TDbFieldType::ftWideString:
        return field.Units > 0 ? field.Units : 0;
    case TDbFieldType::ftGuid:
        // The 36 characters of a GUID with its hyphens, and the two braces that ToStored writes.
        return 38;
    default:
        return 0;
    }
}

// The server has no unsigned integers, so unsigned types take the next signed one that holds them:
// ftWord16 goes up to 65535, past SMALLINT's 32767, and ftWord32 up to 4294967295, past INTEGER's
// 2147483647. Embedded, dates and times are TEXT, in the forms that ToStored writes.
QString TDbDialect::SqlType(const TDbFieldDef& field) const
{
    const bool e = Embedded();
    switch (field.Type) {
    case TDbFieldType::ftBoolean:
        return e ? QStringLiteral("INTEGER") : QStringLiteral("BOOLEAN");
    case TDbFieldType::ftByte:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftInt16:
        return e ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftAutoInc:
        return QStringLiteral("INTEGER");
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt64:
        return e ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT");
    case TDbFieldType::ftSingle:
    case TDbFieldType::ftDouble:
    case TDbFieldType::ftExtended:
    case TDbFieldType::ftCurrency:
    case TDbFieldType::ftBCD:
        return e ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    case TDbFieldType::ftDate:
        return e ? QStringLiteral("TEXT") : QStringLiteral("DATE");
    case TDbFieldType::ftTime:
        return e ? QStringLiteral("TEXT") : QStringLiteral("TIME(3)");
    case TDbFieldType::ftDateTime:
        // Three decimals are the milliseconds that StoredDateTimeText writes.
        return e ? QStringLiteral("TEXT") : QStringLiteral("TIMESTAMP(3)");
    case TDbFieldType::ftBlob:
    case TDbFieldType::ftBlobGraphic:
        return e ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
    case TDbFieldType::ftBlobMemo:
    case TDbFieldType::ftBlobWideMemo:
        return e ? QStringLiteral("TEXT") : QStringLiteral("TEXT ") + PgTextCollation;
    case TDbFieldType::ftChar:
    case TDbFieldType::ftWideChar:
    case TDbFieldType::ftShortString:
    case TDbFieldType::ftNullString:
    case TDbFieldType::ftWideString:
    case TDbFieldType::ftGuid: {
        if (e)
            return QStringLiteral("TEXT");
        const int length = TextLength(field);
        return (length > 0 ? QStringLiteral("VARCHAR(%1) ").arg(length) : QStringLiteral("TEXT ")) +
               PgTextCollation;
    }
    }
    return QStringLiteral("TEXT");
}

// A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
// It takes a bare name: one already quoted would get its quotes doubled.
QString TDbDialect::QuoteName(const QString& name) const
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Gives the bare name, so table Farm and field Id make Farm$seq$Id; the caller quotes it.
QString TDbDialect::AutoIncSequence(const QString& table, const QString& field)
{
    return ShortName(table + QStringLiteral("$seq$") + field);
}

// An apostrophe is doubled, so O'Neil becomes 'O''Neil'. Backslashes pass through as they are.
QString TDbDialect::Literal(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The server cuts identifiers at 63 bytes.
QString TDbDialect::ShortName(const QString& name)
{
    // Measured in UTF-8 bytes, as the server measures. A longer name keeps at most 48 bytes, a "~"
    // and ten digits of a hash, 59 bytes at most. The hash covers the whole name, so two long
    // names that begin alike stay apart where the server's own cut could make them one.
    if (name.toUtf8().size() <= 60)
        return name;
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    QString head = name;
    // Drops characters from the end until the bytes fit, since one character can take several
    // bytes.
    while (head.toUtf8().size() > 48)
        head.chop(1);
    return head + QLatin1Char('~') + QString::fromLatin1(hash);
}

QString TDbDialect::RowIdColumn() const
{
    return QuoteName(RowIdName);
}

// The server writes a new row version for every change, with the writing transaction in xmin
// and a new place in ctid (which also tells apart two changes within one transaction). SQLite
// keeps none: a fingerprint of the stored values stands for it, computed by the engine so that
// no value passes through the driver's conversions.
QString TDbDialect::RowVersionExpression(const QStringList& columns) const
{
    if (!Embedded())
        return QStringLiteral("(xmin::text || '/' || ctid::text)");
    // A function takes at most 127 arguments: longer rows are folded in runs.
    constexpr int Run = 100;
    // Each round wraps the call made so far as the first argument of the next, so a call has at
    // most 101 arguments. With 250 columns there are three rounds, of 100, 100 and 50, around the
    // call without arguments. Columns go in as SQL, already quoted, and in a fixed order, since
    // two fingerprints compare only when made from the same expression.
    QString expression = RowVersionFunction() + QStringLiteral("()");
    for (qsizetype from = 0; from < columns.size(); from += Run)
        expression = QStringLiteral("%1(%2, %3)")
                         .arg(RowVersionFunction(), expression,
                              columns.mid(from, Run).join(QStringLiteral(", ")));
    return expression;
}

// CreateIndexSql and KeyEquals both take their terms from here. An engine uses an index on an
// expression or collation only where the query has the same one, so the two must not drift apart.
QString TDbDialect::KeyExpression(const QString& quotedField, bool ignoreCase) const
{
    if (!ignoreCase)
        return quotedField;
    if (Embedded())
        return quotedField + QStringLiteral(" COLLATE ") + CaseInsensitiveCollation();
    return QStringLiteral("(lower(%1 COLLATE %2) %3)")
        .arg(quotedField, PgFoldCollation, PgTextCollation);
}

// Embedded, the collation on the field's side governs the comparison and a bare placeholder will
// do. On the server the field is folded by lower, so the value has to be folded the same way; the
// CAST gives the placeholder the type that COLLATE needs.
QString TDbDialect::KeyArgument(bool ignoreCase) const
{
    if (!ignoreCase || Embedded())
        return QStringLiteral("?");
    return QStringLiteral("(lower(CAST(? AS TEXT) COLLATE %1) %2)")
        .arg(PgFoldCollation, PgTextCollation);
}

// Holds one placeholder, so the caller binds one value. A null bound to it matches no row, because
// = with null is never true in SQL; a search for nulls needs a condition of its own.
QString TDbDialect::KeyEquals(const QString& quotedField, bool ignoreCase) const
{
    return QStringLiteral("%1 = %2").arg(KeyExpression(quotedField, ignoreCase),
                                         KeyArgument(ignoreCase));
}

// SQLite sorts nulls below all values and PostgreSQL above them. Naming their place on the server
// gives both the same order: nulls first ascending, last descending.
QString TDbDialect::OrderTerm(const QString& expression, bool descending) const
{
    if (Embedded())
        return expression + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return expression +
           (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
}

// Converts by the field's type, whatever type the value came in. Null passes unchecked, so a
// required field is enforced by the column's NOT NULL and not here. A value that does not fit
// raises EDbError, with code TooLong for text over its length and BadState for the rest.
QVariant TDbDialect::ToStored(const TDbFieldDef& field, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool e = Embedded();
    switch (field.Type) {
    case TDbFieldType::ftBoolean: {
        bool b = value.toBool();
        // QVariant takes almost any text as true, "no" included. Here text counts as true when it
        // is "true" in any case or "1"; "yes" is stored as false.
        if (value.metaType().id() == QMetaType::QString)
            b = value.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
                value.toString() == QStringLiteral("1");
        return e ? QVariant(b ? 1 : 0) : QVariant(b);
    }
    case TDbFieldType::ftByte:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftInt16:
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftAutoInc:
        return QVariant(int(IntegerValue(field, value)));
    // These stay 64 bits wide, as 4294967295 does not fit an int.
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt64:
        return QVariant(IntegerValue(field, value));
    case TDbFieldType::ftSingle:
    case TDbFieldType::ftDouble:
    case TDbFieldType::ftExtended: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            Invalid(field, value);
        return d;
    }
    case TDbFieldType::ftCurrency:
    case TDbFieldType::ftBCD: {
        // Money keeps four decimals exactly, rounded on the way in as the currency type rounds.
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            Invalid(field, value);
        // A stored double keeps the fourth decimal exactly only below this many ten-thousandths
        // (far inside the 64 bits of the currency type): a larger amount is refused rather than
        // kept changed.
        const double scaled = d * 10000.0;
        // Reached at an amount of 100000000000 of either sign, which times 10000 is 1e15.
        constexpr double ExactMoneyLimit = 1e15;
        if (std::fabs(scaled) >= ExactMoneyLimit)
            throw EDbError(QStringLiteral("Value out of range for field '%1': %2")
                               .arg(field.Name)
                               .arg(d, 0, 'f', 4),
                           DbErrorCode::BadState);
        return RoundToCurrency(d);
    }
    case TDbFieldType::ftDate: {
        const QDate date = ParseDate(value);
        if (!date.isValid())
            Invalid(field, value);
        return e ? QVariant(date.toString(Qt::ISODate)) : QVariant(date);
    }
    case TDbFieldType::ftTime: {
        // Keeps the time of day and drops the day parsed with it: "08:30:00" becomes 1899-12-30
        // 08:30 on the way and "08:30:00.000" in the embedded file.
        const QTime time = DateTimeValue(field, value).time();
        return e ? QVariant(time.toString(QStringLiteral("HH:mm:ss.zzz"))) : QVariant(time);
    }
    case TDbFieldType::ftDateTime: {
        // Both engines take the stored text form.
        return QVariant(StoredDateTimeText(DateTimeValue(field, value)));
    }
    case TDbFieldType::ftBlob:
    case TDbFieldType::ftBlobGraphic:
        return value.toByteArray();
    case TDbFieldType::ftGuid: {
        const QUuid uuid = value.metaType().id() == QMetaType::QUuid
                               ? value.toUuid()
                               : QUuid(value.toString().trimmed());
        // Text that is no GUID also parses to the null GUID, so a null result alone proves
        // nothing. It is accepted when the text was empty or was the null GUID in braces, and both
        // are stored as the null GUID.
        if (uuid.isNull() && !value.toString().trimmed().isEmpty() &&
            value.toString().trimmed() != QUuid().toString())
            Invalid(field, value);
        // One spelling, upper case in braces, so that equal GUIDs are equal as text; the defaults
        // that DefaultSql writes have the same form.
        return uuid.toString(QUuid::WithBraces).toUpper();
    }
    default: {
        const QString text = value.toString();
        const int length = TextLength(field);
        // Counts UTF-16 units, of which a character outside the basic plane takes two. The
        // server's VARCHAR counts characters, so what passes here fits there.
        if (length > 0 && text.size() > length)
            throw EDbError(
                QStringLiteral("Value too long for field '%1': %2 characters, at most %3")
                    .arg(field.Name)
                    .arg(text.size())
                    .arg(length),
                DbErrorCode::TooLong);
        return text;
    }
    }
}

// Brings both engines' forms to the same types: a boolean may arrive as 1 or as true, a date as
// text or as a date. Integer ranges and text lengths are not checked again, but a date or time
// that cannot be read raises the invalid-value error.
QVariant TDbDialect::FromStored(const TDbFieldDef& field, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.Type) {
    case TDbFieldType::ftBoolean:
        return value.toBool();
    case TDbFieldType::ftByte:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftInt16:
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftAutoInc:
        return value.toInt();
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt64:
        return value.toLongLong();
    case TDbFieldType::ftSingle:
    case TDbFieldType::ftDouble:
    case TDbFieldType::ftExtended:
    case TDbFieldType::ftCurrency:
    case TDbFieldType::ftBCD:
        return value.toDouble();
    case TDbFieldType::ftDate: {
        const QDate date = ParseDate(value);
        if (!date.isValid())
            Invalid(field, value);
        return date;
    }
    case TDbFieldType::ftTime:
        return DateTimeValue(field, value).time();
    case TDbFieldType::ftDateTime:
        return DateTimeValue(field, value);
    case TDbFieldType::ftBlob:
    case TDbFieldType::ftBlobGraphic:
        return value.toByteArray();
    default:
        return value.toString();
    }
}

// Both engines keep index names in one space for the whole schema, so the table's name goes in
// front: two tables can each have an index ByName.
QString TDbDialect::IndexSqlName(const QString& tableName, const QString& indexName) const
{
    return QuoteName(TDbDialect::ShortName(tableName + QLatin1Char('$') + indexName));
}

// An empty result means the column gets no DEFAULT clause.
QString TDbDialect::DefaultSql(const TDbFieldDef& field) const
{
    // Only a default that applies to any row inserted without the field can be the engine's;
    // the cursors apply the others.
    const TDbDefaultDef& def = field.Default;
    if (!def.ApplyOnInsert || def.OverwriteNonNull)
        return QString();
    switch (def.Kind) {
    case TDbDefaultKind::dkNone:
        return QString();
    case TDbDefaultKind::dkCurrentDateTime: {
        // A date field keeps the day of that moment.
        if (field.Type == TDbFieldType::ftDate)
            return Embedded() ? QStringLiteral("(date('now', 'localtime'))")
                              : QStringLiteral("CURRENT_DATE");
        if (field.Type != TDbFieldType::ftDateTime)
            return QString();
        // Must give the form of StoredDateTimeText, since these texts are compared with those the
        // layer writes; %f gives seconds with three decimals. SQLite wants a default that is an
        // expression in parentheses.
        return Embedded() ? QStringLiteral("(strftime('%Y-%m-%dT%H:%M:%f', 'now', 'localtime'))")
                          : QStringLiteral("LOCALTIMESTAMP(3)");
    }
    case TDbDefaultKind::dkNewGuid:
        if (!IsText(field.Type))
            return QString();
        // Builds a random version 4 GUID from groups of 8, 4, 4, 4 and 12 hex digits. The third
        // group is a fixed 4 with three random digits, for which substr drops the first of four;
        // the fourth group begins with one of 8, 9, A or B.
        return Embedded()
                   ? QStringLiteral(
                         "('{' || upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) || "
                         "'-4' || substr(upper(hex(randomblob(2))), 2) || '-' || substr('89AB', 1 "
                         "+ "
                         "(abs(random()) % 4), 1) || substr(upper(hex(randomblob(2))), 2) || '-' "
                         "|| "
                         "upper(hex(randomblob(6))) || '}')")
                   : QStringLiteral("('{' || upper(gen_random_uuid()::text) || '}')");
    case TDbDefaultKind::dkConstant:
        break;
    }
    // The constant goes through the same checks as a written value, so one that does not fit its
    // field fails when the table is made, not at a later insert.
    const QVariant value = ToStored(field, def.Value);
    switch (value.metaType().id()) {
    // Comes up on the server alone: embedded, ToStored has already made 1 or 0 of a boolean.
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toString();
    case QMetaType::Double:
        // Seventeen significant digits are enough for any double to be read back as the same
        // value.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return TDbDialect::Literal(value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        return TDbDialect::Literal(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QString:
        return TDbDialect::Literal(value.toString());
    // Byte arrays and a null constant end here and leave the column without a default.
    default:
        return QString();
    }
}

QString TDbDialect::AutoIncTriggerName(const QString& tableName, const QString& fieldName)
{
    return ShortName(tableName + QStringLiteral("$ai$") + fieldName);
}

// SQLite triggers cannot change NEW, so the row goes in with a null that is filled in afterwards.
// The counter moves to one above the larger of itself and the field's maximum: with the counter at
// 5 and an explicit 9 in the table, the next row gets 10. If that row is deleted, the next still
// gets 11, because the counter stays. An empty table starts at 1.
QString TDbDialect::AutoIncTriggerSql(const TDbTableDef& def, const TDbFieldDef& field) const
{
    const QString table = QuoteName(def.TableName);
    // Names are kept in lower case in the counter table; DropTableSql looks for the same form.
    const QString key = QStringLiteral("tbl = %1 AND fld = %2")
                            .arg(TDbDialect::Literal(def.TableName.toLower()),
                                 TDbDialect::Literal(field.Name.toLower()));
    // All the texts go in with one arg call. With chained calls, a "%1" inside a table or field
    // name would be taken for a placeholder.
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NEW.%3 IS NULL "
                          "BEGIN "
                          "INSERT OR IGNORE INTO __qv_autoinc(tbl, fld, seq) VALUES (%4, %5, 0); "
                          "UPDATE __qv_autoinc SET seq = max(seq, ifnull((SELECT max(%3) FROM %2), "
                          "0)) + 1 "
                          "WHERE %6; "
                          "UPDATE %2 SET %3 = (SELECT seq FROM __qv_autoinc WHERE %6) WHERE %7 = "
                          "NEW.%7; END")
        .arg(QuoteName(AutoIncTriggerName(def.TableName, field.Name)), table, QuoteName(field.Name),
             TDbDialect::Literal(def.TableName.toLower()),
             TDbDialect::Literal(field.Name.toLower()), key, RowIdColumn());
}

// The order matters: indices, triggers and the sequence's OWNED BY refer to the table, and the
// server's trigger names the sequence. The statements are returned one by one and not joined,
// because the embedded trigger has semicolons of its own.
QStringList TDbDialect::CreateTableSql(const TDbTableDef& def) const
{
    def.Validate();
    const QString table = QuoteName(def.TableName);
    QStringList columns;
    // AUTOINCREMENT keeps SQLite from giving a deleted row's id to a new row.
    columns << (Embedded() ? RowIdColumn() + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                           : RowIdColumn() + QStringLiteral(" BIGSERIAL PRIMARY KEY"));
    for (const auto& field : def.Fields) {
        QString column = QuoteName(field.Name) + QLatin1Char(' ') + SqlType(field);
        const QString defaultValue = DefaultSql(field);
        if (!defaultValue.isEmpty())
            column += QStringLiteral(" DEFAULT ") + defaultValue;
        // An auto-increment column must allow null even when the field is required: the embedded
        // trigger runs after the insert, and NOT NULL would refuse the row before it gets its
        // number.
        if (field.Required && field.Type != TDbFieldType::ftAutoInc)
            column += QStringLiteral(" NOT NULL");
        columns << column;
    }
    QStringList sql;
    sql << QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", ")));
    for (const auto& field : def.Fields) {
        if (field.Type != TDbFieldType::ftAutoInc)
            continue;
        // Numbers count up per table and are never given twice, also after an explicit value.
        if (Embedded()) {
            sql << AutoIncTriggerSql(def, field);
        } else {
            const QString sequence = QuoteName(AutoIncSequence(def.TableName, field.Name));
            // OWNED BY has the server drop the sequence together with its column, which is why
            // DropTableSql has no statement for it.
            sql << QStringLiteral("CREATE SEQUENCE %1 OWNED BY %2.%3")
                       .arg(sequence, table, QuoteName(field.Name));
            sql << QStringLiteral(
                       "CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION "
                       "__qv_autoinc(%3, %4)")
                       .arg(QuoteName(AutoIncTriggerName(def.TableName, field.Name)), table,
                            TDbDialect::Literal(field.Name), TDbDialect::Literal(sequence));
        }
    }
    for (const auto& index : def.Indices)
        sql << CreateIndexSql(def, index);
    return sql;
}

// idAll gives a plain index, the other kinds a unique one. With idNone, nulls in the same places
// count as equal; with idNull, keys that hold a null may repeat.
QStringList TDbDialect::CreateIndexSql(const TDbTableDef& def, const TDbIndexDef& index) const
{
    const QString table = QuoteName(def.TableName);
    QStringList terms;
    bool nullable = false;
    for (const auto& key : index.Fields) {
        // Each key must name a field of the definition, as the result is used without a test for
        // null.
        const TDbFieldDef* field = def.FindField(key.FieldName);
        const bool noCase = key.IgnoreCase && IsText(field->Type);
        terms << OrderTerm(KeyExpression(QuoteName(field->Name), noCase), key.Descending);
        // An auto-increment field counts as nullable even when required, because CreateTableSql
        // leaves NOT NULL off its column.
        nullable = nullable || !field->Required || field->Type == TDbFieldType::ftAutoInc;
    }
    const QString name = IndexSqlName(def.TableName, index.Name);
    QStringList sql;
    // SQLite ends each index entry with the row id by itself, so only the server needs it as a
    // term.
    if (index.Dups == TDbIndexDups::idAll) {
        // The row id ends every order, so that equal keys keep the order of insertion.
        if (!Embedded())
            terms << OrderTerm(RowIdColumn(), false);
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(name, table, terms.join(QStringLiteral(", ")));
    } else if (!Embedded()) {
        sql << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)%4")
                   .arg(name, table, terms.join(QStringLiteral(", ")),
                        index.Dups == TDbIndexDups::idNone ? QStringLiteral(" NULLS NOT DISTINCT")
                                                           : QString());
    } else if (index.Dups == TDbIndexDups::idNull || !nullable) {
        // A plain unique index is enough where keys with nulls may repeat or where no key field
        // can be null.
        sql << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                   .arg(name, table, terms.join(QStringLiteral(", ")));
    } else {
        // SQLite counts nulls as distinct in a unique index; a second index over the null flags
        // and the values with nulls replaced makes two keys with nulls in the same places equal.
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(name, table, terms.join(QStringLiteral(", ")));
        // Each field gives two terms, a null flag and the value with null as 0. For two fields,
        // (null, 5) becomes (1, 0, 0, 5), so a second such row is refused, while (0, 5) becomes
        // (0, 0, 0, 5) and is let in. Without the flag, null and 0 would collide. The plain index
        // above stays for searches on the bare fields.
        QStringList unique;
        for (const auto& key : index.Fields) {
            const TDbFieldDef* field = def.FindField(key.FieldName);
            const QString column = QuoteName(field->Name);
            unique << QStringLiteral("(%1 IS NULL)").arg(column)
                   << KeyExpression(QStringLiteral("ifnull(%1, 0)").arg(column),
                                    key.IgnoreCase && IsText(field->Type));
        }
        sql << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                   .arg(IndexSqlName(def.TableName, index.Name + QStringLiteral("$unique")), table,
                        unique.join(QStringLiteral(", ")));
    }
    return sql;
}

// The embedded counter row is not tied to the table and has to go too: a new table of the same
// name would otherwise go on from the old numbers, since its trigger keeps a counter row it finds.
QStringList TDbDialect::DropTableSql(const QString& tableName) const
{
    QStringList sql{QStringLiteral("DROP TABLE %1").arg(QuoteName(tableName))};
    if (Embedded())
        sql << QStringLiteral("DELETE FROM __qv_autoinc WHERE tbl = %1")
                   .arg(TDbDialect::Literal(tableName.toLower()));
    return sql;
}

namespace {

// Words are compared whole, so the DATE inside UPDATE or inside my$date is not taken for the
// keyword.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The index after a quoted run that starts at from (an opening quote); a doubled quote is one
// quote inside it.
qsizetype SkipQuoted(const QString& sql, qsizetype from)
{
    // For 'it''s' starting at 0 the result is 7: the doubled quote is stepped over as a pair and
    // the last one closes.
    const QChar quote = sql.at(from);
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // A quote that is never closed runs to the end of the text.
    return sql.size();
}

} // namespace

// Returns the index after the quoted text, comment or dollar-quoted body that begins at from, or
// from itself when code stands there; callers test for a larger result. The position must lie
// inside the text and not in the middle of such a run, or its closing quote would be read as an
// opening one.
qsizetype TDbDialect::SkipNonCode(const QString& sql, qsizetype from, bool dollarQuotes)
{
    const QChar c = sql.at(from);
    const QChar next = from + 1 < sql.size() ? sql.at(from + 1) : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return SkipQuoted(sql, from);
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), from);
        // The line break itself is left to the caller, to be handled as code.
        return end < 0 ? sql.size() : end;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), from + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    // A "$" after a letter or digit belongs to a name, as in Farm$seq$Id. A parameter such as $1
    // is not taken either, because a tag here has letters and underscores alone.
    if (dollarQuotes && c == QLatin1Char('$') &&
        (from == 0 || !sql.at(from - 1).isLetterOrNumber())) {
        qsizetype tagEnd = from + 1;
        while (tagEnd < sql.size() &&
               (sql.at(tagEnd).isLetter() || sql.at(tagEnd) == QLatin1Char('_')))
            ++tagEnd;
        if (tagEnd < sql.size() && sql.at(tagEnd) == QLatin1Char('$')) {
            // The tag includes both dollar signs, and the same tag has to close the body: one
            // opened with $f$ may hold $$ inside.
            const QString tag = sql.mid(from, tagEnd - from + 1);
            const qsizetype end = sql.indexOf(tag, tagEnd + 1);
            return end < 0 ? sql.size() : end + tag.size();
        }
    }
    return from;
}

namespace {

// A typed date literal's text in a stored form: a date alone (midnight without a fraction, as
// date-only texts are written) as a date, anything else as a date-time, so that an assignment
// stores what the field's own writes store. Empty when the text is no date.
QString StoredDateLiteral(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid())
        return {};
    QString day = date.toString(Qt::ISODate);
    const QString rest = trimmed.mid(10);
    // "2024-02-29 00:00:00" becomes "2024-02-29" and "2024-02-29 13:45:30" becomes
    // "2024-02-29T13:45:30.000". Midnight written with a fraction, "00:00:00.000", stays a
    // date-time.
    if (rest.isEmpty() || rest == QLatin1String(" 00:00:00") || rest == QLatin1String("T00:00:00"))
        return day;
    if (rest.at(0) != QLatin1Char(' ') && rest.at(0) != QLatin1Char('T'))
        return {};
    QTime time = QTime::fromString(rest.mid(1), QStringLiteral("HH:mm:ss.zzz"));
    if (!time.isValid())
        time = QTime::fromString(rest.mid(1), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return {};
    return day + QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace

// SQLite has no typed date literals, so DATE '2024-02-29' becomes the plain text '2024-02-29' with
// the date collation behind it. Text for the server comes back unchanged.
QString TDbDialect::EngineSql(const QString& sql) const
{
    // A quick test that spares most statements the scan. It may hit inside a name or a text, and
    // the loop below then decides word by word.
    if (!Embedded() || !sql.contains(QLatin1Char('\'')) ||
        (!sql.contains(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) &&
         !sql.contains(QLatin1String("DATE"), Qt::CaseInsensitive)))
        return sql;
    QString result;
    result.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        // Quoted texts and comments are copied whole, so a DATE written inside one is not touched.
        // Dollar quotes are off, as SQLite has none.
        const qsizetype skipped = SkipNonCode(sql, i, false);
        if (skipped > i) {
            result += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (!IsWordChar(c)) {
            result += c;
            ++i;
            continue;
        }
        qsizetype wordEnd = i;
        while (wordEnd < sql.size() && IsWordChar(sql.at(wordEnd)))
            ++wordEnd;
        const QStringView word = QStringView(sql).mid(i, wordEnd - i);
        qsizetype quote = wordEnd;
        while (quote < sql.size() && sql.at(quote).isSpace())
            ++quote;
        if ((word.compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0 ||
             word.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0) &&
            quote < sql.size() && sql.at(quote) == QLatin1Char('\'')) {
            const qsizetype end = SkipQuoted(sql, quote);
            // Takes what stands between the quotes: with the opening quote at 5 and end at 17, the
            // 10 characters from 6 on.
            const QString stored = StoredDateLiteral(sql.mid(quote + 1, end - quote - 2));
            if (!stored.isEmpty()) {
                result +=
                    QLatin1Char('\'') + stored + QLatin1String("' COLLATE ") + DateCollation();
                i = end;
                continue;
            }
        }
        // A word that starts no date literal is copied as it stands, a column named Date for one.
        // A literal that is no readable date also comes here, and its quoted text is copied in the
        // next rounds.
        result += word;
        i = wordEnd;
    }
    return result;
}

// Semicolons inside quotes, comments and, on the server, dollar-quoted bodies do not split. Those
// inside a BEGIN ... END body do, so a trigger like that of AutoIncTriggerSql has to be run as one
// statement and not pass through here.
QStringList TDbDialect::SplitStatements(const QString& sql) const
{
    QStringList statements;
    qsizetype start = 0;
    qsizetype i = 0;
    // Blank pieces are dropped, so "a;;b;" gives a and b.
    auto take = [&](qsizetype end) {
        const QString statement = sql.mid(start, end - start).trimmed();
        if (!statement.isEmpty())
            statements << statement;
    };
    while (i < sql.size()) {
        const qsizetype skipped = SkipNonCode(sql, i, !Embedded());
        if (skipped > i) {
            i = skipped;
            continue;
        }
        if (sql.at(i) == QLatin1Char(';')) {
            take(i);
            start = i + 1;
        }
        ++i;
    }
    // The last statement needs no semicolon behind it.
    take(sql.size());
    return statements;
}

// Entry types 1 to 10 turn the sign: type 3 with 25 gives -25, type 11 with 25 gives 25. Zero is
// left out because negating it as a double gives -0. A null amount stays null.
QString TDbDialect::SignedAmountFunctionPg()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1(entrytype integer, amount double "
                          "precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $f$ "
                          "SELECT CASE WHEN entrytype BETWEEN 1 AND 10 AND amount <> 0 THEN "
                          "-amount ELSE amount END $f$")
        .arg(SignedAmountFunction());
}

// Joins the month, without a leading zero, to the number padded to four digits: 42 in March gives
// "30042", 12345 in November "1112345". The range test is needed because lpad also cuts: 12345
// would become "1234", and -5 would be padded to "00-5".
QString TDbDialect::TransNumTextFunctionPg()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1(transnum integer, period timestamp) "
                          "RETURNS text LANGUAGE sql IMMUTABLE AS $f$ SELECT "
                          "extract(month FROM period)::integer::text || CASE WHEN transnum "
                          "BETWEEN 0 AND 9999 THEN lpad(transnum::text, 4, '0') ELSE "
                          "transnum::text END $f$")
        .arg(TransNumTextFunction());
}

QString TDbDialect::RowsClause(int aCount, int aFirstRow)
{
    // Rows count from 1, so 20 rows from row 41 give LIMIT 20 OFFSET 40; a first row of 0 or less
    // counts as 1. The leading blank lets the clause be appended straight to a statement.
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(aCount).arg(std::max(aFirstRow - 1, 0));
}
