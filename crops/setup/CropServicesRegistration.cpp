/*
 * Registers the register-product data source, the service over it and the unit look-up as
 * transient services whose parts are resolved when one is asked for. TMainDatabaseFactory must
 * therefore be in the container by the first resolution. The season and activity product services
 * are added by their own functions.
 */
#include "crops/setup/CropServicesRegistration.h"

#include "core/app/Qv.Service.Apvma.h"
#include "crops/model/CropActivityProductsP.h"
#include "crops/seasons/CropPlantingP.h"
#include "crops/setup/CropApvmaDataD.h"
#include "platform/ioc/IocContainer.h"

void RegisterCropServices(TContainer& aContainer)
{
    // Each resolution works on the open dataset of the thread that asks.
    aContainer.RegisterType<IApvmaDatasource, TCropApvmaData>().AsTransient().DelegateTo(
        [](TContainer& c) {
            // The data source keeps its own copy of the factory.
            return std::make_shared<TCropApvmaData>(*c.Resolve<TMainDatabaseFactory>());
        });
    aContainer.RegisterType<IApvmaService, TApvmaService>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TApvmaService>(c.Resolve<IApvmaDatasource>());
        });
    aContainer.RegisterType<TApvmaUnitsService>().AsTransient().DelegateTo([](TContainer& c) {
        return std::make_shared<TApvmaUnitsService>(
            CreateCropApvmaUnitsService(*c.Resolve<TMainDatabaseFactory>()));
    });
    RegisterCropSeasonServices(aContainer);
    RegisterCropActivityProductsService(aContainer);
}
