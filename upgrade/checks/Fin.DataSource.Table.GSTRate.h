/*
 * Declares a view without field getters of its own; checks use it through the inherited moves and
 * key searches.
 */
#pragma once

// The GST rates, walked and searched by their id.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TGSTRateTable : public TFinTableInterfaced, public virtual IGSTRateTable
{
public:
    using TFinTableInterfaced::TFinTableInterfaced;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// Passes the integrity checks' provider on as a plain database provider.
class TGSTRateTableForIntegrity : public TGSTRateTable, public virtual IGSTRateTableForIntegrity
{
public:
    explicit TGSTRateTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TGSTRateTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
