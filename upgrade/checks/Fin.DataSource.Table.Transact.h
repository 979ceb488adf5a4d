/*
 * Declares the transaction view: TTransactKeyFields reads the key, this class the remaining
 * columns, and a range by typed values limits what a walk visits.
 */
#pragma once

// The transactions; a range by typed values takes account, sub-account, period and transaction
// number, as many as given.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TTransactTable : public TTransactKeyFields<ITransactTable>
{
public:
    using TTransactKeyFields<ITransactTable>::TTransactKeyFields;
    TTransEntryType_WithNull GetTransType() override;
    double GetAmount() override;
    double GetOIPaid() override;
    bool GetClosed() override;
    TGSTStatus GetGSTStatus() override;
    using TMvTableInterfaced::SetRange;
    // Replaces only the overload for typed values; the using-declaration keeps the inherited ones
    // callable through this class.
    void SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues) override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// Carries the integrity checks' provider to the base class and adds nothing else.
class TTransactTableForIntegrity : public TTransactTable, public virtual ITransactTableForIntegrity
{
public:
    explicit TTransactTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TTransactTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
