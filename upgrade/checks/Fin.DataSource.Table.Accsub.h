/*
 * Gives checks a typed view of sub-account records: the inherited cursor moves, and the getters
 * read wherever it stands.
 */
#pragma once

// The sub-accounts, in the order of their ids.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TAccSubTable : public TFinTableInterfaced, public virtual IAccsubTable
{
public:
    using TFinTableInterfaced::TFinTableInterfaced;
    int32_t GetAccountID() override;
    int32_t GetSubAccountID() override;
    QString GetSubAccountName() override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// Adds no behaviour; the constructor converts the integrity checks' provider pointer to the plain
// one the base takes.
class TAccsubTableForIntegrity : public TAccSubTable, public virtual IAccsubTableForIntegrity
{
public:
    explicit TAccsubTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TAccSubTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
