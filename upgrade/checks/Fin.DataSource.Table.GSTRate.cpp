/*
 * Ties the GST rate view to the GSTRate table and Key1.
 */
#include "upgrade/checks/Fin.DataSource.Table.GSTRate.h"

QString TGSTRateTable::GetTableName() const
{
    return QStringLiteral("GSTRate");
}

QString TGSTRateTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key1");
}
