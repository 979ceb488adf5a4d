/*
 * Reads the death and birth rows as a cursor over one database table, adding a life type column to
 * what the shared detail table base gives. The second class adds only a constructor for the
 * integrity checks' provider, so that the container can hand out this view under its own
 * interface.
 */
#pragma once

// The death and birth rows of the livestock events.

#include "livestock/LStock.DataSource.Interfaces.h"
#include "livestock/LStock.DataSource.Table.Base.h"

class TLifeEventsTable : public TEventsDetailTable<ILifeEventsTable>
{
public:
    explicit TLifeEventsTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);
    int32_t GetLifeType() override { return IntegerOf(fldLifeType); }

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;

private:
    TDbField fldLifeType;
};

class TLifeEventsTableForIntegrity : public TLifeEventsTable,
                                     public virtual ILifeEventsTableForIntegrity
{
public:
    // The explicit conversion turns the narrower provider into the general one that the base
    // constructor takes; moving it passes the ownership on.
    explicit TLifeEventsTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TLifeEventsTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
