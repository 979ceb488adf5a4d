/*
 * Reads the amount, category, link and price columns of dissections and ranges over them by the
 * leading fields of Key1.
 */
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"

QString TDissectTable::GetTableName() const
{
    return QStringLiteral("Dissect");
}

// The field order of this index and the list of kinds in SetRange have to agree.
QString TDissectTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key1");
}

double TDissectTable::GetAmount()
{
    return FloatField(QStringLiteral("Amount"));
}

int32_t TDissectTable::GetCategoryID()
{
    return IntegerField(QStringLiteral("Category ID"));
}

int32_t TDissectTable::GetLinkAccountID()
{
    return IntegerField(QStringLiteral("Link Account ID"));
}

int32_t TDissectTable::GetLinkSubAccountID()
{
    return IntegerField(QStringLiteral("Link SubAccount ID"));
}

double TDissectTable::GetQuantity()
{
    return FloatField(QStringLiteral("Quantity"));
}

double TDissectTable::GetPricePerUnit()
{
    return FloatField(QStringLiteral("PricePerUnit"));
}

// The third key field is a date, the others integers. With {12, 0} in both arrays only the first
// two kinds are used, which gives the dissections of one sub-account; a sixth value would be
// ignored.
void TDissectTable::SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues)
{
    SetRangeByKinds(aStartValues, aEndValues,
                    {TKeyKind::Integer, TKeyKind::Integer, TKeyKind::Date, TKeyKind::Integer,
                     TKeyKind::Integer});
}
