/*
 * Hands the rows of a read to a callback through TDbRowReader, wherever they come from: the
 * driver's query for a server, the engine's own cached statement when embedded. ForEachDbRow is
 * ForEachDbRowWhile with a callback that never stops it. TDbDateCache goes with such a walk and
 * keeps the outcome for each stored text it has met.
 */
#include "platform/db/DbRowReader.h"

#include "platform/db/DbDialect.h"

#include <sqlite3.h>

QString EngineText(sqlite3_stmt* statement, int column)
{
    // The type is asked before the text, because a conversion by the engine leaves it undefined. A
    // NULL goes to EngineValue, so no null pointer reaches fromUtf8.
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
        return EngineValue(statement, column).toString();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

bool EngineBool(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(statement, column) != 0;
    return EngineValue(statement, column).toBool();
}

void ForEachDbRowWhile(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                       const std::function<bool(const TDbRowReader&)>& aRow)
{
    if (!aDb.Dialect().Embedded()) {
        QSqlQuery q = aDb.Execute(aSql, aValues);
        // The reader points at q and follows its position, so one reader serves all rows.
        const TDbRowReader row(q);
        while (q.next())
            if (!aRow(row))
                return;
        return;
    }
    TDbCachedQuery statement(aDb, aSql);
    // A reader shows the statement's current row only: the callback must copy what it keeps, since
    // the next step replaces the row.
    for (bool more = statement.RunOnEngine(aValues); more; more = statement.NextOnEngine())
        if (!aRow(TDbRowReader(statement.EngineStatement())))
            return;
}

void ForEachDbRow(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                  const std::function<void(const TDbRowReader&)>& aRow)
{
    ForEachDbRowWhile(aDb, aSql, aValues, [&aRow](const TDbRowReader& aReader) {
        aRow(aReader);
        return true;
    });
}

namespace {

std::optional<TDateTime> ParsedDate(const QVariant& aValue)
{
    const QDateTime value = TDbDialect::ParseDateTime(aValue);
    if (!value.isValid())
        return std::nullopt;
    return TDateTime::FromDateTime(value);
}

} // namespace

std::optional<TDateTime> TDbDateCache::Of(const QVariant& aValue)
{
    // Only a text is kept: the other types' values are dates already, or no dates.
    if (aValue.metaType().id() != QMetaType::QString)
        return ParsedDate(aValue);
    const QString text = aValue.toString();
    const auto known = FDates.constFind(text);
    if (known != FDates.cend())
        return *known;
    const std::optional<TDateTime> date = ParsedDate(aValue);
    // A text that is no date is kept as well, as nullopt, so it too is parsed only once.
    FDates.insert(text, date);
    return date;
}
