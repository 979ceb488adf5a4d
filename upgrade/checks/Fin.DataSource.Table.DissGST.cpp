/*
 * Supplies the table name, index and GST columns of DissGST records, while the key columns are
 * read by the TDissectKeyFields base. The getters read the record the view stands on, so a caller
 * moves the view first.
 */
#include "upgrade/checks/Fin.DataSource.Table.DissGST.h"

QString TDissGSTTable::GetTableName() const
{
    return QStringLiteral("DissGST");
}

QString TDissGSTTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key1");
}

int32_t TDissGSTTable::GetGSTRateID()
{
    return IntegerField(QStringLiteral("GST Rate ID"));
}

double TDissGSTTable::GetRate()
{
    return FloatField(QStringLiteral("Rate"));
}

TDateTime TDissGSTTable::GetGSTPeriod()
{
    return DateField(QStringLiteral("GST Period"));
}

int32_t TDissGSTTable::GetGSTTransNum()
{
    return IntegerField(QStringLiteral("GST Trans Num"));
}

double TDissGSTTable::GetGSTClaimable()
{
    return FloatField(QStringLiteral("GST Claimable"));
}

int32_t TDissGSTTable::GetGSTAccountID()
{
    return IntegerField(QStringLiteral("GST Account ID"));
}
