/*
 * Adds the transaction type to the event and animal ids that TEventsDetailTable already reads. The
 * column is bound on construction, so the getter needs no lookup, and the integrity variant only
 * narrows the kind of provider.
 */
#pragma once

// The missing, stolen and found rows of the livestock events.

#include "livestock/LStock.DataSource.Interfaces.h"
#include "livestock/LStock.DataSource.Table.Base.h"

class TGeneralTransactionsTable : public TEventsDetailTable<IGeneralTransactionsTable>
{
public:
    explicit TGeneralTransactionsTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);
    // A null type reads as 0, so it cannot be told from a stored 0.
    int32_t GetTransactionTypeID() override { return IntegerOf(fldTransactionTypeID); }

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;

private:
    TDbField fldTransactionTypeID;
};

class TGeneralTransactionsTableForIntegrity : public TGeneralTransactionsTable,
                                              public virtual IGeneralTransactionsTableForIntegrity
{
public:
    // The move hands the shared ownership on to the base class without another reference being
    // taken.
    explicit TGeneralTransactionsTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TGeneralTransactionsTable(
              std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
