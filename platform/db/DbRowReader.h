#pragma once

// A row of a statement's result: from the driver, or (embedded) straight from the engine's
// statement of a TDbCachedQuery::RunOnEngine, which spares the driver's UTF-16 texts and
// variants of every value. Each getter answers as the driver's value would.

#include "platform/db/DbDatabase.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// A column of an engine statement's current row as EngineValue's toString and toBool answer
// for it; a text the engine holds is read without the variant.
QString EngineText(sqlite3_stmt* statement, int column);
bool EngineBool(sqlite3_stmt* statement, int column);

class TDbRowReader
{
public:
    explicit TDbRowReader(const QSqlQuery& aQuery)
        : FQuery(&aQuery)
    {}
    explicit TDbRowReader(sqlite3_stmt* aStatement)
        : FStatement(aStatement)
    {}
    QVariant Value(int aColumn) const
    {
        return FStatement ? EngineValue(FStatement, aColumn) : FQuery->value(aColumn);
    }
    // As Value's isNull, toInt, toLongLong, toDouble, toBool and toString.
    bool IsNull(int aColumn) const
    {
        return FStatement ? EngineIsNull(FStatement, aColumn) : FQuery->value(aColumn).isNull();
    }
    int Int(int aColumn) const
    {
        return FStatement ? EngineInt(FStatement, aColumn) : FQuery->value(aColumn).toInt();
    }
    qint64 Int64(int aColumn) const
    {
        return FStatement ? EngineInt64(FStatement, aColumn) : FQuery->value(aColumn).toLongLong();
    }
    double Double(int aColumn) const
    {
        return FStatement ? EngineDouble(FStatement, aColumn) : FQuery->value(aColumn).toDouble();
    }
    bool Bool(int aColumn) const
    {
        return FStatement ? EngineBool(FStatement, aColumn) : FQuery->value(aColumn).toBool();
    }
    QString Text(int aColumn) const
    {
        return FStatement ? EngineText(FStatement, aColumn) : FQuery->value(aColumn).toString();
    }

private:
    const QSqlQuery* FQuery = nullptr;
    sqlite3_stmt* FStatement = nullptr;
};

// Runs a read with these values and hands each row over in turn; embedded, from the engine's
// own statement (kept prepared in the connection's cache). Raises the layer's error.
void ForEachDbRow(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                  const std::function<void(const TDbRowReader&)>& aRow);
