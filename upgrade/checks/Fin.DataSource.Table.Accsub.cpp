/*
 * Names the Accsub table and its Key6 index and reads the current record's columns as typed
 * values, so a caller positions the view before reading.
 */
#include "upgrade/checks/Fin.DataSource.Table.Accsub.h"

QString TAccSubTable::GetTableName() const
{
    return QStringLiteral("Accsub");
}

QString TAccSubTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key6");
}

int32_t TAccSubTable::GetAccountID()
{
    return IntegerField(QStringLiteral("Account ID"));
}

int32_t TAccSubTable::GetSubAccountID()
{
    return IntegerField(QStringLiteral("SubAccount ID"));
}

QString TAccSubTable::GetSubAccountName()
{
    return TextField(QStringLiteral("Name"));
}
