#pragma once

// A row of a statement's result: from the driver, (embedded) straight from the engine's
// statement of a TDbCachedQuery::RunOnEngine, or (on the server) straight from a result of the
// server's client library (TDbSnapshotRows), which spares the driver's variants of every value.
// Each getter answers as the driver's value would, but that a server's date-time or date is
// given as the text the embedded engine stores ("2024-07-05T00:00:00.000", "2024-07-05"), which
// every conversion of the layer reads as the same value.

#include "core/base/MvDateTime.h"
#include "platform/db/DbDatabase.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

// A column of an engine statement's current row as EngineValue's toString and toBool answer
// for it; a text the engine holds is read without the variant.
QString EngineText(sqlite3_stmt* statement, int column);
bool EngineBool(sqlite3_stmt* statement, int column);

struct pg_result;
// A row of a result of the server's client library.
struct TDbServerRow
{
    const pg_result* Result = nullptr;
    int Row = 0;
};
QVariant ServerValue(const TDbServerRow& row, int column);
bool ServerIsNull(const TDbServerRow& row, int column);
int ServerInt(const TDbServerRow& row, int column);
qint64 ServerInt64(const TDbServerRow& row, int column);
double ServerDouble(const TDbServerRow& row, int column);

class TDbRowReader
{
public:
    explicit TDbRowReader(const QSqlQuery& aQuery)
        : FQuery(&aQuery)
    {}
    explicit TDbRowReader(sqlite3_stmt* aStatement)
        : FStatement(aStatement)
    {}
    explicit TDbRowReader(const TDbServerRow& aRow)
        : FServer(&aRow)
    {}
    QVariant Value(int aColumn) const
    {
        if (FServer)
            return ServerValue(*FServer, aColumn);
        return FStatement ? EngineValue(FStatement, aColumn) : FQuery->value(aColumn);
    }
    // As Value's isNull, toInt, toLongLong, toDouble, toBool and toString.
    bool IsNull(int aColumn) const
    {
        if (FServer)
            return ServerIsNull(*FServer, aColumn);
        return FStatement ? EngineIsNull(FStatement, aColumn) : FQuery->value(aColumn).isNull();
    }
    int Int(int aColumn) const
    {
        if (FServer)
            return ServerInt(*FServer, aColumn);
        return FStatement ? EngineInt(FStatement, aColumn) : FQuery->value(aColumn).toInt();
    }
    qint64 Int64(int aColumn) const
    {
        if (FServer)
            return ServerInt64(*FServer, aColumn);
        return FStatement ? EngineInt64(FStatement, aColumn) : FQuery->value(aColumn).toLongLong();
    }
    double Double(int aColumn) const
    {
        if (FServer)
            return ServerDouble(*FServer, aColumn);
        return FStatement ? EngineDouble(FStatement, aColumn) : FQuery->value(aColumn).toDouble();
    }
    bool Bool(int aColumn) const
    {
        if (FServer)
            return ServerValue(*FServer, aColumn).toBool();
        return FStatement ? EngineBool(FStatement, aColumn) : FQuery->value(aColumn).toBool();
    }
    QString Text(int aColumn) const
    {
        if (FServer)
            return ServerValue(*FServer, aColumn).toString();
        return FStatement ? EngineText(FStatement, aColumn) : FQuery->value(aColumn).toString();
    }

private:
    const QSqlQuery* FQuery = nullptr;
    sqlite3_stmt* FStatement = nullptr;
    const TDbServerRow* FServer = nullptr;
};

// Runs a read with these values and hands each row over in turn; embedded, from the engine's
// own statement (kept prepared in the connection's cache). Raises the layer's error.
void ForEachDbRow(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                  const std::function<void(const TDbRowReader&)>& aRow);
// The same, until aRow answers false.
void ForEachDbRowWhile(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                       const std::function<bool(const TDbRowReader&)>& aRow);

// The dates of one long read, each stored text parsed once: a ledger's few periods and days come
// again and again, and making a local date-time of a text costs more than the rest of its row.
// One cache serves one read, so a change of the zone between reads is seen.
class TDbDateCache
{
public:
    // The value as TDbDialect::ParseDateTime reads it; none for a null or a value that is no
    // date-time.
    std::optional<TDateTime> Of(const QVariant& aValue);
    std::optional<TDateTime> Of(const TDbRowReader& aRow, int aColumn)
    {
        return aRow.IsNull(aColumn) ? std::nullopt : Of(aRow.Value(aColumn));
    }

private:
    QHash<QString, std::optional<TDateTime>> FDates;
};
