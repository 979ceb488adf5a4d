#include "upgrade/steps/Qv.DataUpgrade.Financial.PricePerUnit.h"

#include "core/base/MvNumber.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <cmath>
#include <optional>

namespace {

// The price per unit the amount and quantity give, or nothing when the stored one stands: it
// matches the amount over the quantity, or the quantity at that price gives the amount.
std::optional<double> ExpectedPrice(double aQuantity, double aAmount, double aPrice)
{
    const double fromAmount = std::fabs(RoundDecimal(aAmount / aQuantity, 4));
    if (aPrice != 0) {
        const double fromPrice = std::fabs(RoundDecimal(aPrice * aQuantity, 2));
        if (std::fabs(aPrice) == fromAmount || std::fabs(aAmount) == fromPrice)
            return std::nullopt;
    }
    return fromAmount;
}

// New prices per statement: well inside both engines' limits on bound values, few enough
// round trips to the server.
constexpr qsizetype RowsPerWrite = 500;

// Writes the prices of that many rows, given as row id and price, each value bound.
QString WriteSql(const TMvDataBase& aDb, const QString& aTable, const QString& aPrice,
                 qsizetype aRows)
{
    const QStringList rows(aRows,
                           QStringLiteral("(CAST(? AS BIGINT), CAST(? AS DOUBLE PRECISION))"));
    return QStringLiteral("WITH v (r, p) AS (VALUES %1) UPDATE %2 SET %3 = v.p FROM v WHERE "
                          "%2.%4 = v.r")
        .arg(rows.join(QStringLiteral(", ")), aTable, aPrice, aDb.Dialect().RowIdColumn());
}

} // namespace

void RecalculateDissectPricesPerUnit(TMvDataBase& db)
{
    const QString table = db.QuoteName(db.ResolveTableName(QStringLiteral("Dissect")));
    const QString rowId = db.Dialect().RowIdColumn();
    const QString quantity = db.QuoteName(QStringLiteral("Quantity"));
    const QString price = db.QuoteName(QStringLiteral("PricePerUnit"));
    // One transaction: a dataset's dissections are many, and a failure leaves none half done.
    TDbTransaction transaction(db);
    // The prices are rounded by the base library, which no engine's SQL rounds alike, so the
    // rows are read once and only the new prices go back, by row id, as bound values.
    QVariantList changes;
    {
        QSqlQuery rows = db.Execute(
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE NOT (%2 = 0 OR %2 IS NULL)")
                .arg(rowId, quantity, db.QuoteName(QStringLiteral("Amount")), price, table));
        while (rows.next()) {
            const std::optional<double> expected = ExpectedPrice(
                rows.value(1).toDouble(), rows.value(2).toDouble(), rows.value(3).toDouble());
            if (expected)
                changes << rows.value(0).toLongLong() << *expected;
        }
    }
    const qsizetype rows = changes.size() / 2;
    const qsizetype whole = rows / RowsPerWrite;
    if (whole > 0) {
        QSqlQuery write = db.Prepare(WriteSql(db, table, price, RowsPerWrite));
        for (qsizetype i = 0; i < whole; ++i)
            db.ExecutePrepared(write, changes.mid(i * RowsPerWrite * 2, RowsPerWrite * 2));
    }
    if (const qsizetype rest = rows - whole * RowsPerWrite; rest > 0)
        db.Execute(WriteSql(db, table, price, rest), changes.mid(whole * RowsPerWrite * 2));
    transaction.Commit();
}

std::shared_ptr<IQvDataUpgradeResult> TFinancialPricePerUnitUpgrader::DoUpgrade()
{
    RecalculateDissectPricesPerUnit(Database());
    return StepResult(TQvDataUpgradeStatus::durOk);
}
