/*
 * Collects rows as one flat list of values and writes them as multi-row INSERT statements with a
 * placeholder per value. Add writes when another row would not fit; the owner must call Write for
 * the rest, as destroying a batch drops it.
 */
#include "testing/rows/RowBatch.h"

#include "platform/db/DbDialect.h"

namespace QvTest {

namespace {

// Rows per statement: well below the engines' limits on bound values.
constexpr int BatchValues = 900;

} // namespace

TRowBatch::TRowBatch(TDbDatabase& aDb, QString aTable, QStringList aColumns)
    : FDb(&aDb)
    , FTable(std::move(aTable))
    , FColumns(std::move(aColumns))
{}

void TRowBatch::Add(const QVariantList& aRow)
{
    FValues << aRow;
    // The limit counts values: 7 columns are written at 896, since 896 + 7 exceeds 900.
    if (FValues.size() + FColumns.size() > BatchValues)
        Write();
}

void TRowBatch::Write()
{
    if (FValues.isEmpty())
        return;
    QStringList columns;
    for (const QString& column : FColumns)
        columns << QStringLiteral("\"%1\"").arg(column);
    const QString row =
        QStringLiteral("(%1)").arg(QStringList(FColumns.size(), QStringLiteral("?")).join(u','));
    // Correct only if every row had one value per column.
    const auto rows = FValues.size() / FColumns.size();
    FDb->Execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES %3")
                     .arg(FTable, columns.join(u','), QStringList(rows, row).join(u',')),
                 FValues);
    FValues.clear();
}

QVariant StoredDateTime(const TDbDatabase& aDb, const QDateTime& aValue)
{
    if (!aValue.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    return aDb.ServerMode() == TDbServerMode::smEmbedded
               ? QVariant(TDbDialect::StoredDateTimeText(aValue))
               : QVariant(aValue);
}

} // namespace QvTest
