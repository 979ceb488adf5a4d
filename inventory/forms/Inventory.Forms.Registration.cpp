/*
 * Binds three inventory interfaces to their concrete classes in the given container, so callers
 * can ask for the interface alone; it must run before the container is built.
 */
#include "inventory/forms/Inventory.Forms.Registration.h"

#include "inventory/forms/CropFleeceDeliveryPageH.h"
#include "inventory/forms/CropHarvestDeliveryGridH.h"
#include "inventory/forms/CropInventoryUsageH.h"
#include "platform/ioc/IocContainer.h"

void RegisterInventoryFormServices(TContainer& aContainer)
{
    aContainer.RegisterType<ICropInventoryUsageDialogFactory, TCropInventoryUsageDialogFactory>();
    aContainer.RegisterType<IDeliveryGridFactory, TDeliveryGridFactory>();
    aContainer.RegisterType<ILivestockCropInventory, TLivestockCropInventory>();
}
