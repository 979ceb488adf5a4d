#include "upgrade/checks/Fin.Check.Rows.h"

#include "platform/db/DbDialect.h"

namespace FinCheckRows {

int Count(TDbDatabase& aDb, const QString& aTable)
{
    int count = 0;
    // One row: no connection of its own for it.
    ForEachDbRow(aDb, QStringLiteral("SELECT COUNT(*) FROM ") + aDb.QuoteName(aTable), {},
                 [&count](const TDbRowReader& aRow) { count = aRow.Int(0); });
    return count;
}

TDateTime Date(const TDbRowReader& aRow, int aColumn)
{
    if (aRow.IsNull(aColumn))
        return TDateTime();
    return TDateTime::FromDateTime(TDbDialect::ParseDateTime(aRow.Value(aColumn)));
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
    for (qsizetype i = 0; i < aLeftNames.size(); ++i) {
        const QString right = QStringLiteral("%1.\"%2\"").arg(aRight, aRightNames[i]);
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
    terms << aDb.Dialect().OrderTerm(RowId(aDb, aAlias), false);
    return terms.join(QStringLiteral(", "));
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
    static const QStringList names =
        TransactionKey() + QStringList{QStringLiteral("Dissect Count")};
    return names;
}

} // namespace FinCheckRows
