/*
 * Declares the category view, which adds to the shared base an explicit open, a query for the open
 * state and a range by typed values.
 */
#pragma once

// The categories: id and type; a range by typed values takes the category id alone.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TCategoryTable : public TFinTableInterfaced, public virtual ICategoryTable
{
public:
    using TFinTableInterfaced::TFinTableInterfaced;
    int32_t GetCategoryID() override;
    TCategoryType GetCategoryType() override;
    bool GetTableActive() override;
    void TableOpen() override;
    using TMvTableInterfaced::SetRange;
    // Declared alone, this override would hide the inherited SetRange overloads; the
    // using-declaration above keeps them callable.
    void SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues) override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// The same view, built from the provider of the database under check.
class TCategoryTableForIntegrity : public TCategoryTable, public virtual ICategoryTableForIntegrity
{
public:
    explicit TCategoryTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TCategoryTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
