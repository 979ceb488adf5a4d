#pragma once

// The animals and mobs. The table opens on first use; each getter looks its column up by name.

#include "livestock/LStock.DataSource.Interfaces.h"
#include "livestock/LStock.DataSource.Table.Base.h"

class TAnimalTable : public TLStockTableInterfaced, public virtual IAnimalTable
{
public:
    using TLStockTableInterfaced::TLStockTableInterfaced;
    int32_t GetAnimalID() override;
    int32_t GetDeviceID() override;
    TAnimalRecordType GetAnimalType() override;
    int32_t GetClassID() override;
    QString GetDescription() override;
    using TMvTableInterfaced::SetRange;
    // A range of animal IDs from the first value of each array.
    void SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues) override;

protected:
    QString GetTableName() const override;
    QString GetDefaultIndexName() const override;
};

class TAnimalTableForIntegrity : public TAnimalTable, public virtual IAnimalTableForIntegrity
{
public:
    explicit TAnimalTableForIntegrity(
        std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
        : TAnimalTable(std::shared_ptr<IDatabaseProvider>(std::move(aDatabaseProvider)))
    {}
};
