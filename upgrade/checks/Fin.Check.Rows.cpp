/*
 * Builds pieces of SQL for the financial checks' walks and reads a few values back. Column names
 * are put in double quotes and prefixed by a table alias, so the pieces can be joined into one
 * statement. The orders end with the row id, which makes them total; Positions relies on that to
 * number rows the same way a walk meets them.
 */
#include "upgrade/checks/Fin.Check.Rows.h"

#include "platform/db/DbDialect.h"

#include <unordered_set>

namespace FinCheckRows {

int Count(TDbDatabase& aDb, const QString& aTable)
{
    int count = 0;
    // One row: no connection of its own for it.
    ForEachDbRow(aDb, QStringLiteral("SELECT COUNT(*) FROM ") + aDb.QuoteName(aTable), {},
                 [&count](const TDbRowReader& aRow) { count = aRow.Int(0); });
    return count;
}

TDateTime Date(TDbDateCache& aDates, const TDbRowReader& aRow, int aColumn)
{
    if (aRow.IsNull(aColumn))
        return TDateTime();
    const QVariant value = aRow.Value(aColumn);
    // The cache answers for values it can turn into a date; the rest go through the dialect's
    // parser below.
    if (const std::optional<TDateTime> date = aDates.Of(value))
        return *date;
    // No date: the table views refuse it as they read it.
    return TDateTime::FromDateTime(TDbDialect::ParseDateTime(value));
}

QString Columns(const QString& aAlias, const QStringList& aNames)
{
    QStringList columns;
    for (const QString& name : aNames)
        columns << QStringLiteral("%1.\"%2\"").arg(aAlias, name);
    return columns.join(QStringLiteral(", "));
}

QString Equal(const QString& aLeft, const QStringList& aLeftNames, const QString& aRight,
              const QStringList& aRightNames, bool aEmptyAsZero)
{
    QStringList terms;
    // The names are paired by index, so the right list must be at least as long as the left.
    for (qsizetype i = 0; i < aLeftNames.size(); ++i) {
        const QString right = QStringLiteral("%1.\"%2\"").arg(aRight, aRightNames[i]);
        // A field whose name contains Period is compared as it is. With empty-as-zero the terms
        // read a."Account ID" = COALESCE(b."Account ID", 0) and a."Period" = b."Period"; in SQL an
        // empty period equals nothing, so such a row finds no match.
        const bool zero = aEmptyAsZero && !aRightNames[i].contains(QLatin1String("Period"));
        terms << QStringLiteral("%1.\"%2\" = %3")
                     .arg(aLeft, aLeftNames[i],
                          zero ? QStringLiteral("COALESCE(%1, 0)").arg(right) : right);
    }
    return terms.join(QStringLiteral(" AND "));
}

QString Order(TDbDatabase& aDb, const QString& aAlias, const QStringList& aNames)
{
    QStringList terms;
    for (const QString& name : aNames)
        terms << aDb.Dialect().OrderTerm(QStringLiteral("%1.\"%2\"").arg(aAlias, name), false);
    // Rows with equal fields would otherwise come in no fixed order.
    terms << aDb.Dialect().OrderTerm(RowId(aDb, aAlias), false);
    return terms.join(QStringLiteral(", "));
}

QString WalkOrder(TDbDatabase& aDb, const QString& aAlias, const QStringList& aNames, bool aInOrder)
{
    return aInOrder ? Order(aDb, aAlias, aNames)
                    : aDb.Dialect().OrderTerm(RowId(aDb, aAlias), false);
}

bool StoredOrderCheaper(TDbDatabase& aDb)
{
    return aDb.Dialect().Embedded();
}

std::unordered_map<qint64, qint64> Positions(TDbDatabase& aDb, const QString& aTable,
                                             const QStringList& aNames,
                                             const std::vector<qint64>& aRowIds)
{
    // A set, so a row id given twice is looked for once.
    std::unordered_set<qint64> wanted(aRowIds.begin(), aRowIds.end());
    std::unordered_map<qint64, qint64> positions;
    qint64 position = 0;
    WalkDbRows(aDb,
               QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3")
                   .arg(RowId(aDb, QStringLiteral("t")), aDb.QuoteName(aTable),
                        Order(aDb, QStringLiteral("t"), aNames)),
               {}, [&](const TDbRowReader& aRow) {
                   // Erasing tells whether the row was wanted and strikes it off in one step. For
                   // rows 7, 3, 9 with 3 wanted, 3 gets position 1.
                   if (const qint64 row = aRow.Int64(0); wanted.erase(row) != 0)
                       positions.emplace(row, position);
                   ++position;
                   // False ends the walk once every wanted row is found; a row id that does not
                   // exist makes it run to the end of the table.
                   return !wanted.empty();
               });
    return positions;
}

QString RowId(TDbDatabase& aDb, const QString& aAlias)
{
    return aAlias + QLatin1Char('.') + aDb.Dialect().RowIdColumn();
}

const QStringList& TransactionKey()
{
    static const QStringList names = {QStringLiteral("Account ID"), QStringLiteral("SubAccount ID"),
                                      QStringLiteral("Period"), QStringLiteral("Trans Num")};
    return names;
}

const QStringList& DissectionKey()
{
    // Starts with the transaction's four fields in the same order, so both lists can be paired
    // with key values by position.
    static const QStringList names =
        TransactionKey() + QStringList{QStringLiteral("Dissect Count")};
    return names;
}

} // namespace FinCheckRows
