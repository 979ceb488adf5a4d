/*
 * Reads the sale and purchase rows through the shared detail table base and adds their transaction
 * type. The second class behaves the same but is built on the integrity checks' provider, which
 * lets the container offer it under a separate interface.
 */
#pragma once

// The sale and purchase rows of the livestock events.

#include "livestock/LStock.DataSource.Interfaces.h"
#include "livestock/LStock.DataSource.Table.Base.h"

class TStockTransTable : public TEventsDetailTable<IStockTransTable>
{
public:
    explicit TStockTransTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);
    int32_t GetTransType() override { return IntegerOf(fldTransType); }

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;

private:
    TDbField fldTransType;
};

class TStockTransTableForIntegrity : public TStockTransTable,
                                     public virtual IStockTransTableForIntegrity
{
public:
    // The provider is moved through a conversion to the general interface, so the base class needs
    // no knowledge of the integrity checks.
    explicit TStockTransTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TStockTransTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
