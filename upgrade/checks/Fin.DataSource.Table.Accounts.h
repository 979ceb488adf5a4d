#pragma once

// The accounts: id, name and type.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

#include <optional>
#include <unordered_map>

class TAccountsTable : public TFinTableInterfaced, public virtual IAccountsTable
{
public:
    using TFinTableInterfaced::TFinTableInterfaced;
    int32_t GetAccountID() override;
    QString GetAccountName() override;
    TAccountType GetAccountType() override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

class TAccountsTableForIntegrity : public TAccountsTable, public virtual IAccountsTableForIntegrity
{
public:
    explicit TAccountsTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TAccountsTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};

// The type of each account a check asks about, read from the view once: the accounts are few
// and a check changes nothing, so a check asking for every row it walks runs no statement for
// an account it has asked about before.
class TAccountTypeLookup
{
public:
    // Sets the view's index to the account id's.
    explicit TAccountTypeLookup(std::shared_ptr<IAccountsTable> aAccounts);
    // None for an account that does not exist.
    std::optional<TAccountType> Find(int32_t aAccountID);

private:
    std::shared_ptr<IAccountsTable> fAccounts;
    std::unordered_map<int32_t, std::optional<TAccountType>> fTypes;
};
