/*
 * Binds the object id, symbol, project folder and style comparer interfaces to their classes. All
 * are transient, so each request gets a new object, and the comparer factory is found only under
 * the name "UpgradeEquality".
 */
#include "mapping/projects/Map.DataRegistration.h"

#include "mapping/projects/Map.Common.ProjDirProviderI.h"
#include "mapping/projects/Map.QvSymbol.h"
#include "mapping/projects/Map.StyleEqualityComparerFactory.h"
#include "mapping/projects/Qv.Service.ObjectId.h"
#include "platform/ioc/IocContainer.h"

void RegisterMappingDataServices(TContainer& aContainer)
{
    aContainer.RegisterType<IObjectIdService, TObjectIdService>().AsTransient();
    aContainer.RegisterType<IQvSymbol, TQvSymbolSVG_Tatuk>().AsTransient();
    aContainer.RegisterType<IProjDirProvider, TMapStateProjDirProvider>().AsTransient();
    aContainer
        .RegisterType<IStyleEqualityComparerFactory, TStyleEqualityUpgradeComparerFactory>(
            QStringLiteral("UpgradeEquality"))
        .AsTransient();
}
