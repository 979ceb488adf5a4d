#include "mapping/layers/Map.Registration.h"

#include "mapping/layers/Map.Utils.h"
#include "mapping/projects/Map.DataRegistration.h"
#include "mapping/styles/Map.Style.Registration.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/ioc/IocContainer.h"

void RegisterMappingServices(TContainer& aContainer)
{
    aContainer.RegisterType<IMapViewerProvider, TMapViewerProvider>().AsTransient();
    aContainer.RegisterType<IMapProperties, TMapProperties>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TMapProperties>(c.Resolve<IMapViewerProvider>());
        });
    RegisterMappingDataServices(aContainer);
    RegisterStyleServices(aContainer);
}
