#include "upgrade/steps/Qv.DataUpgrade.Financial.PricePerUnit.h"

#include "core/base/MvNumber.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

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

} // namespace

std::shared_ptr<IQvDataUpgradeResult> TFinancialPricePerUnitUpgrader::DoUpgrade()
{
    TMvDataBase& db = Database();
    const QString table = db.QuoteName(db.ResolveTableName(QStringLiteral("Dissect")));
    const QString rowId = db.Dialect().RowIdColumn();
    const QString quantity = db.QuoteName(QStringLiteral("Quantity"));
    const QString price = db.QuoteName(QStringLiteral("PricePerUnit"));
    // One transaction: a dataset's dissections are many, and a failure leaves none half done.
    TDbTransaction transaction(db);
    // The prices are rounded by the base library, which no engine's SQL rounds alike, so the
    // rows are read once and only the new prices go back, by row id.
    std::vector<std::pair<qint64, double>> changes;
    {
        QSqlQuery rows = db.Execute(
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE NOT (%2 = 0 OR %2 IS NULL)")
                .arg(rowId, quantity, db.QuoteName(QStringLiteral("Amount")), price, table));
        while (rows.next()) {
            const std::optional<double> expected = ExpectedPrice(
                rows.value(1).toDouble(), rows.value(2).toDouble(), rows.value(3).toDouble());
            if (expected)
                changes.emplace_back(rows.value(0).toLongLong(), *expected);
        }
    }
    QSqlQuery update =
        db.Prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, price, rowId));
    for (const auto& [row, value] : changes)
        db.ExecutePrepared(update, {value, row});
    transaction.Commit();
    return StepResult(TQvDataUpgradeStatus::durOk);
}
