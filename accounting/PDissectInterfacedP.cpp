/*
 * Formats a dissection's quantity, signs its amount by its category, and guards an invoice's
 * payments total against being read before it is set.
 */
#include "accounting/PDissectInterfacedP.h"

#include "core/base/PExceptX.h"

#include <QLocale>
#include <cmath>

// AmountSigned uses the category without a null test, so there must be one from the start, and
// SetCategory must not be given null.
TDissectInterfaced::TDissectInterfaced()
    : FCategory(std::make_shared<TDissectCategory>())
{}

QString TDissectInterfaced::GetQuantityString() const
{
    if (FQuantity == 0)
        return QString();
    // 2.5 fails this test and shows as 2.50 in an English locale; -1 passes and takes the plural.
    if (std::trunc(FQuantity) == FQuantity) {
        const QString unit = !FMeasUnit       ? QString()
                             : FQuantity == 1 ? FMeasUnit->GetAbbrev()
                                              : FMeasUnit->GetAbbrevPlural();
        return QStringLiteral("%1 %2").arg(qint64(FQuantity)).arg(unit);
    }
    const QString unit = FMeasUnit ? FMeasUnit->GetAbbrevPlural() : QString();
    return QStringLiteral("%1 %2").arg(QLocale().toString(FQuantity, 'f', 2), unit);
}

double TDissectInterfaced::AmountSigned(TTransEntryType_WithNull aEntryType) const
{
    return SignedAmountByDirection(TAccountType(aEntryType), FCategory->CatType() == ctExpense,
                                   FAmount);
}

double TDissectInvoice::GetPaymentsTotal() const
{
    if (!FPaymentsTotalValid)
        throw EQvException(QStringLiteral("Get of PaymentsTotal without a previous Set"));
    return FPaymentsTotal;
}

void TDissectInvoice::SetPaymentsTotal(double aValue)
{
    FPaymentsTotal = aValue;
    FPaymentsTotalValid = true;
}
