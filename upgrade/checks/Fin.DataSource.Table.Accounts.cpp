/*
 * Reads accounts through Key1 and remembers the type of each account a check asks about. The cache
 * answers first; only the first request for an id moves the view.
 */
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

TAccountTypeLookup::TAccountTypeLookup(std::shared_ptr<IAccountsTable> aAccounts)
    : fAccounts(std::move(aAccounts))
{
    // Find searches by a lone account id, so the view has to stay on this index while the lookup
    // is in use.
    fAccounts->SetIndexName(QStringLiteral("Key1"));
}

std::optional<TAccountType> TAccountTypeLookup::Find(int32_t aAccountID)
{
    const auto known = fTypes.find(aAccountID);
    if (known != fTypes.end())
        return known->second;
    std::optional<TAccountType> type;
    if (fAccounts->FindKey({aAccountID}))
        type = fAccounts->GetAccountType();
    // A missing account is stored as nullopt too, so asking for it again runs no second search.
    fTypes.emplace(aAccountID, type);
    return type;
}
