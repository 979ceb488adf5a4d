/*
 * Reads the type, amounts, closed mark and GST status of transactions and ranges over them by the
 * leading fields of Key3.
 */
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"

QString TTransactTable::GetTableName() const
{
    return QStringLiteral("Transact");
}

// TFinTransactRecord reports this same index name, so the two have to change together.
QString TTransactTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key3");
}

TTransEntryType_WithNull TTransactTable::GetTransType()
{
    return TTransEntryType_WithNull(IntegerField(QStringLiteral("Type")));
}

double TTransactTable::GetAmount()
{
    return FloatField(QStringLiteral("Amount"));
}

double TTransactTable::GetOIPaid()
{
    return FloatField(QStringLiteral("OIPaid"));
}

bool TTransactTable::GetClosed()
{
    return BooleanField(QStringLiteral("Closed"));
}

TGSTStatus TTransactTable::GetGSTStatus()
{
    return TGSTStatus(IntegerField(QStringLiteral("GST Status")));
}

// Three values in each array, equal in the first two, give one sub-account's transactions between
// two periods.
void TTransactTable::SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues)
{
    SetRangeByKinds(aStartValues, aEndValues,
                    {TKeyKind::Integer, TKeyKind::Integer, TKeyKind::Date, TKeyKind::Integer});
}
