/*
 * Binds IInventoryUsageFactory to a file-local factory that forwards to
 * TInventoryUsage::CreateUsageClass, so code asking the container for a usage object depends on
 * the interface and not on the concrete class.
 */
#include "inventory/usage/CropInventoryUsage.Registration.h"

#include "crops/inventory/CropInventoryI.h"
#include "inventory/usage/CropInventoryUsageP.h"
#include "platform/ioc/IocContainer.h"

namespace {

class TInventoryUsageFactory : public IInventoryUsageFactory
{
public:
    std::unique_ptr<IInventoryUsage> CreateUsageClass(TInventoryUsageType aUsageType) override
    {
        return TInventoryUsage::CreateUsageClass(aUsageType, false);
    }
};

} // namespace

void RegisterInventoryUsageServices(TContainer& aContainer)
{
    aContainer.RegisterType<IInventoryUsageFactory, TInventoryUsageFactory>();
}
