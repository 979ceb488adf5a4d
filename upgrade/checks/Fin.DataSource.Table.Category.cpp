/*
 * Reads category records, opens their table on demand and narrows the view to a span of category
 * ids.
 */
#include "upgrade/checks/Fin.DataSource.Table.Category.h"

QString TCategoryTable::GetTableName() const
{
    return QStringLiteral("Category");
}

// The index has to lead with the category id, the one value SetRange passes on.
QString TCategoryTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key2");
}

int32_t TCategoryTable::GetCategoryID()
{
    return IntegerField(QStringLiteral("Category ID"));
}

TCategoryType TCategoryTable::GetCategoryType()
{
    return TCategoryType(IntegerField(QStringLiteral("Category Type")));
}

bool TCategoryTable::GetTableActive()
{
    return EnsureTable().Active();
}

// Does nothing on a table that is already open, so callers may repeat it.
void TCategoryTable::TableOpen()
{
    TMvTable& table = EnsureTable();
    if (!table.Active())
        table.Open();
}

// One kind is listed, so only the first value of each array counts: {5, 1} to {9, 2} ranges over
// ids 5 to 9.
void TCategoryTable::SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues)
{
    SetRangeByKinds(aStartValues, aEndValues, {TKeyKind::Integer});
}
