/*
 * Declares the payment view: the base class supplies the cursor, and the getters read the payment
 * and the target it points to from the current record.
 */
#pragma once

// The open-item payments, in the order of the dissections they pay.

#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

class TTransPaymentsTable : public TFinTableInterfaced, public virtual ITransPaymentsTable
{
public:
    using TFinTableInterfaced::TFinTableInterfaced;
    double GetPayment() override;
    bool GetApplied() override;
    int32_t GetToTransNum() override;
    // Where an empty number matters, ask this before GetToTransNum.
    bool GetToTransNumIsNull() override;
    TDateTime GetToPeriod() override;
    int32_t GetToDissectCount() override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

// Changes nothing but the provider the view is built from, which is the integrity checks' own.
class TTransPaymentsTableForIntegrity : public TTransPaymentsTable,
                                        public virtual ITransPaymentsTableForIntegrity
{
public:
    explicit TTransPaymentsTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TTransPaymentsTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
