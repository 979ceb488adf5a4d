#pragma once

// The open dataset's link to the warehouse: the installation's owner id and the book id the
// dataset's identity carries.

#include "core/app/Qv.Ioc.h"

#include <QString>
#include <functional>

class IQvDatasetWarehouse
{
public:
    virtual ~IQvDatasetWarehouse() = default;
    virtual QString GetWarehouseOwnerID() = 0;
    virtual QString GetWarehouseBookID() = 0;
    virtual bool GetBookLoaded() = 0;
};

// The installation's warehouse owner id, the machine setting "WarehouseOwnerID" of the product's
// "Warehouse" key; empty when it is not set (the installation then holds no master key).
QString GetWarehouseOwnerId();

class TQvDatasetWarehouse : public IQvDatasetWarehouse
{
public:
    using TOwnerIdReader = std::function<QString()>;
    explicit TQvDatasetWarehouse(TOwnerIdReader aOwnerId = GetWarehouseOwnerId);
    QString GetWarehouseOwnerID() override;
    QString GetWarehouseBookID() override;
    bool GetBookLoaded() override;

private:
    TOwnerIdReader fOwnerId;
};

class TWarehouseRegModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
