#include "upgrade/steps/Qv.DataUpgrade.Financial.PricePerUnit.h"

#include "core/base/MvNumber.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"

#include <cmath>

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

void RecalculateDissectPricesPerUnit(TMvDataBase& aDb)
{
    // One transaction: a dataset's dissections are many, and a failure leaves none half done.
    TDbTransaction transaction(aDb);
    TMvTable dissect(&aDb);
    dissect.SetTableName(QStringLiteral("Dissect"));
    dissect.SetFilter(
        QStringLiteral("NOT ([%1] = 0 OR [%1] IS NULL)").arg(QStringLiteral("Quantity")));
    dissect.SetFiltered(true);
    dissect.Open();
    for (dissect.First(); !dissect.Eof(); dissect.Next()) {
        const double quantity = dissect.FieldByName(QStringLiteral("Quantity")).AsFloat();
        const double amount = dissect.FieldByName(QStringLiteral("Amount")).AsFloat();
        const double price = dissect.FieldByName(QStringLiteral("PricePerUnit")).AsFloat();
        const std::optional<double> expected = ExpectedPrice(quantity, amount, price);
        if (!expected)
            continue;
        dissect.Edit();
        dissect.FieldByName(QStringLiteral("PricePerUnit")).SetAsFloat(*expected);
        dissect.Post();
    }
    dissect.SetFiltered(false);
    dissect.Close();
    transaction.Commit();
}

std::shared_ptr<IQvDataUpgradeResult> TFinancialPricePerUnitUpgrader::DoUpgrade()
{
    RecalculateDissectPricesPerUnit(Database());
    return StepResult(TQvDataUpgradeStatus::durOk);
}
