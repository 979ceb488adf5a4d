#pragma once

// The accounts: id, name and type.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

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
