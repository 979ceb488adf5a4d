#pragma once

// The movement and other change rows of the livestock events, with their on-feed transition.

#include "livestock/LStock.DataSource.Interfaces.h"
#include "livestock/LStock.DataSource.Table.Base.h"

class TChangesTable : public TEventsDetailTable<IChangesTable>
{
public:
    explicit TChangesTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);
    int32_t GetFeed() override { return IntegerOf(fldFeed); }
    // The caller puts the table into edit mode before and posts after.
    void SetFeed(int32_t aFeed) override { fldFeed.SetAsInteger(aFeed); }
    int32_t GetChangeType() override { return IntegerOf(fldChangeType); }
    int32_t GetMovementRecordCount() override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;

private:
    TDbField fldFeed;
    TDbField fldChangeType;
};

class TChangesTableForIntegrity : public TChangesTable, public virtual IChangesTableForIntegrity
{
public:
    explicit TChangesTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TChangesTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
