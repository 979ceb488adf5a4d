#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"

QString TAccountsTable::GetTableName() const
{
    return QStringLiteral("Accounts");
}

QString TAccountsTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key1");
}

int32_t TAccountsTable::GetAccountID()
{
    return IntegerField(QStringLiteral("Account ID"));
}

QString TAccountsTable::GetAccountName()
{
    return TextField(QStringLiteral("Account Name"));
}

TAccountType TAccountsTable::GetAccountType()
{
    return TAccountType(IntegerField(QStringLiteral("Account Type")));
}
