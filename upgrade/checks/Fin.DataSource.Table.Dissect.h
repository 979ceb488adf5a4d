/*
 * Declares the dissection view: the template base reads the key fields, this class adds the
 * dissection's own columns and a range by typed values.
 */
#pragma once

// The dissections; a range by typed values takes account, sub-account, period, transaction
// number and dissection count, as many as given.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TDissectTable : public TDissectKeyFields<IDissectTable>
{
public:
    using TDissectKeyFields<IDissectTable>::TDissectKeyFields;
    double GetAmount() override;
    int32_t GetCategoryID() override;
    int32_t GetLinkAccountID() override;
    int32_t GetLinkSubAccountID() override;
    double GetQuantity() override;
    double GetPricePerUnit() override;
    using TMvTableInterfaced::SetRange;
    // An empty start array leaves the present range in place. The using-declaration above keeps
    // the inherited overloads visible beside this one.
    void SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues) override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// Takes the integrity checks' provider and hands it to the base as a plain database provider.
class TDissectTableForIntegrity : public TDissectTable, public virtual IDissectTableForIntegrity
{
public:
    explicit TDissectTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TDissectTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
