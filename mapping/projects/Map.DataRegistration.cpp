#include "mapping/projects/Map.DataRegistration.h"

#include "mapping/projects/Qv.Service.ObjectId.h"
#include "platform/ioc/IocContainer.h"

void RegisterMappingDataServices(TContainer& aContainer)
{
    aContainer.RegisterType<IObjectIdService, TObjectIdService>().AsTransient();
}
