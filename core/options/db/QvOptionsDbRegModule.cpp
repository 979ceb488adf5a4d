/*
 * Registers the dataset-backed options: the container builds the data options, while the option
 * storage class and the currency format reader are installed outside it and so stay in place when
 * the container goes.
 */
#include "core/options/db/QvOptionsDbRegModule.h"

#include "core/options/db/ALocaleD.h"
#include "core/options/db/OptionStorageDbP.h"
#include "core/options/db/QvDataOptionsDS.h"
#include "platform/ioc/ServiceLocator.h"

void TQvOptionsDbRegModule::Load(TContainer& container)
{
    container.RegisterType<TQvDataOptionsDS>().Implements<IDataOptionsDS>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvDataOptionsDS>(c.Resolve<IDatabaseProvider>());
        });
    TOptionStorageDB::Install();
    // The reader outlives any one container, so it asks the process-wide one.
    InstallCompanyCurrencyFormatReader([]() -> TDbDatabase* {
        // Called before the global container is built, or without a database provider in it, the
        // reader gets null instead of an exception from Resolve.
        TContainer& global = GlobalContainer();
        if (!global.IsBuilt() || !global.HasService<IDatabaseProvider>())
            return nullptr;
        return global.Resolve<IDatabaseProvider>()->Database();
    });
}
