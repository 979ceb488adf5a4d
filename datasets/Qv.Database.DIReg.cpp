#include "datasets/Qv.Database.DIReg.h"

#include "datasets/PLiveD.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Session.h"
#include "datasets/Qv.SupportMode.h"

void TDbModRegistration::Load(TContainer& container)
{
    container.RegisterType<IQvSessionState, TQvSessionState>().AsSingleton();
    container.RegisterType<IQvSessionLog, TQvSessionLog>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvSessionLog>(c.Resolve<IQvSessionState>());
        })
        .AsSingleton();
    container.RegisterType<IQvSessionLogger, TQvSessionLogger>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvSessionLogger>(c.Resolve<IQvSessionLog>());
        })
        .AsSingleton();
    container.RegisterType<IQvDatabaseAlias, TQvDatabaseAlias>().AsSingleton();
    container.RegisterType<IQvDatasetCountry, TQvDatasetCountry>().AsSingleton();
    // Each thread decides hosted working for itself, once.
    container.RegisterType<IQuorvelLiveMode, TQuorvelLiveMode>()
        .DelegateTo([] { return std::make_shared<TQuorvelLiveMode>(); })
        .AsSingletonPerThread();
    container.RegisterType<IQuorvelLive, TQuorvelLive>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQuorvelLive>(c.Resolve<IQuorvelLiveMode>(),
                                                  TQvLiveSettings::Read().Servers);
        })
        .AsSingleton();
    container.RegisterType<IQvLiveRefreshGuestAccess, TQvLiveRefreshGuestAccess>().AsSingleton();
    container.RegisterType<IQuorvelSupportMode, TQuorvelSupportMode>()
        .DelegateTo([] { return std::make_shared<TQuorvelSupportMode>(); })
        .AsSingleton();
    container.RegisterType<IQvServerEngineConnection, TQvServerEngineConnection>().AsTransient();
    container.RegisterType<IQvDatabaseSessionConnection, TQvDatabaseSessionConnection>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvDatabaseSessionConnection>(
                c.Resolve<IQvServerEngineConnection>());
        })
        .AsTransient();
    container.RegisterType<IQvDatabaseConnection, TQvDatabaseConnection>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvDatabaseConnection>(
                c.Resolve<IQvDatabaseSessionConnection>());
        })
        .AsTransient();
}
