#include "core/startup/QvDatabaseRegModule.h"

#include "database/access/ADatabaseProvider.h"

TMvDataBase* TMainDatabaseFactory::operator()() const
{
    return DatabaseProviderState().MainDatabase;
}

void TQvDatabaseRegistrationModule::Load(TContainer& container)
{
    container.RegisterType<TDatabaseProvider>()
        .Implements<IDatabaseProvider>()
        .Implements<ISessionStateNotifier>()
        .AsSingleton();
    container.RegisterType<IThreadPoolDatabaseProvider, TThreadPoolDatabaseProvider>();
    container.RegisterType<IThreadDatabaseProvider, TThreadDatabaseProvider>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TThreadDatabaseProvider>(
                c.Resolve<IThreadPoolDatabaseProvider>());
        });
    container.RegisterType<IPerThreadDatabaseProvider, TPerThreadDatabaseProvider>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TPerThreadDatabaseProvider>(
                c.Resolve<IThreadPoolDatabaseProvider>());
        })
        .AsSingletonPerThread();
    container.RegisterType<IDataQueryProvider, TDataQueryProvider>();
    container.RegisterType<TMainDatabaseFactory>().AsSingleton();
}
