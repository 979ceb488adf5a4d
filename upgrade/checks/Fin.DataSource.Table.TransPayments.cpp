/*
 * Reads payments in KeyDissect order: the amount, the applied mark and the transaction number,
 * period and dissection count the payment points to.
 */
#include "upgrade/checks/Fin.DataSource.Table.TransPayments.h"

QString TTransPaymentsTable::GetTableName() const
{
    return QStringLiteral("TransPayments");
}

QString TTransPaymentsTable::GetDefaultIndexName() const
{
    return QStringLiteral("KeyDissect");
}

double TTransPaymentsTable::GetPayment()
{
    return FloatField(QStringLiteral("Payment"));
}

bool TTransPaymentsTable::GetApplied()
{
    return BooleanField(QStringLiteral("Applied"));
}

int32_t TTransPaymentsTable::GetToTransNum()
{
    return IntegerField(QStringLiteral("ToTransNum"));
}

// Asks the field itself, because an integer result has no value set aside for an empty column.
bool TTransPaymentsTable::GetToTransNumIsNull()
{
    return IsNullField(QStringLiteral("ToTransNum"));
}

TDateTime TTransPaymentsTable::GetToPeriod()
{
    return DateField(QStringLiteral("ToPeriod"));
}

int32_t TTransPaymentsTable::GetToDissectCount()
{
    return IntegerField(QStringLiteral("ToDissectCount"));
}
