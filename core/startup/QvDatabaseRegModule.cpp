#include "core/startup/QvDatabaseRegModule.h"

#include "database/access/ADatabaseProvider.h"

TMainDatabaseFactory::TMainDatabaseFactory(std::function<TMvDataBase*()> aPoolDatabase)
    : fPoolDatabase(std::move(aPoolDatabase))
{}

TMvDataBase* TMainDatabaseFactory::operator()() const
{
    const TDatabaseProviderState& state = DatabaseProviderState();
    if (state.UpgradeOverride)
        return state.UpgradeConnection();
    return fPoolDatabase();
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
    // Resolved at each call, so that every thread gets its own pooled database.
    container.RegisterType<TMainDatabaseFactory>()
        .DelegateTo([](TContainer& c) {
            TContainer* owner = &c;
            return std::make_shared<TMainDatabaseFactory>(
                [owner] { return owner->Resolve<IPerThreadDatabaseProvider>()->Database(); });
        })
        .AsSingleton();
}
