/*
 * Joins the GST columns to key getters that TDissectKeyFields implements for the interface given
 * as its argument. The dissection view uses the same template, so a GST line and a dissection have
 * their keys read by the same code.
 */
#pragma once

// The GST lines of the dissections, keyed as the dissections are.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TDissGSTTable : public TDissectKeyFields<IDissGSTTable>
{
public:
    using TDissectKeyFields<IDissGSTTable>::TDissectKeyFields;
    int32_t GetGSTRateID() override;
    double GetRate() override;
    TDateTime GetGSTPeriod() override;
    int32_t GetGSTTransNum() override;
    double GetGSTClaimable() override;
    int32_t GetGSTAccountID() override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// Only the constructor's provider type sets this apart from its base.
class TDissGSTTableForIntegrity : public TDissGSTTable, public virtual IDissGSTTableForIntegrity
{
public:
    explicit TDissGSTTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TDissGSTTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
