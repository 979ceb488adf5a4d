/*
 * Tells the container how to build the livestock services, their data sources and the table views.
 * Resolving the repairer pulls in the on-feed service, which in turn pulls in its data source and
 * views, down to the integrity checks' provider. The registrations are transient, so each consumer
 * gets its own cursors, and one's index or range does not disturb another's. The two account
 * tables are built on the general provider instead.
 */
#include "livestock/LStock.Registration.h"

#include "livestock/FActivityTypesP.h"
#include "livestock/LStock.DataSource.OnFeedAnimals.h"
#include "livestock/LStock.DataSource.OnFeedEvents.h"
#include "livestock/LStock.DataSource.Table.Animal.h"
#include "livestock/LStock.DataSource.Table.Changes.h"
#include "livestock/LStock.DataSource.Table.Events.h"
#include "livestock/LStock.DataSource.Table.GeneralTransactions.h"
#include "livestock/LStock.DataSource.Table.LifeEvents.h"
#include "livestock/LStock.DataSource.Table.StockTrans.h"
#include "livestock/LStock.Service.OnFeed.Repair.h"
#include "livestock/LStock.Service.OnFeed.h"
#include "platform/ioc/IocContainer.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.Table.Accsub.h"

namespace {

// The activity names the legacy upgrade writes; it numbers the types as the livestock records
// do.
class TLegacyActivityNames : public ILivestockActivityNames
{
public:
    QString ActivityName(TLivestockActivityType aType) const override
    {
        // The cast goes through the number, so both enumerations must keep the same values for the
        // same activities.
        return TActivityNames::ActivityName(TActivityType(int(aType)));
    }
};

// A new view per resolution, on the integrity checks' provider.
template <class TMarker, class TTable> void RegisterIntegrityTable(TContainer& aContainer)
{
    // The table is registered by its concrete class and offered under the marker interface, which
    // is the one the services ask for.
    aContainer.RegisterType<TTable>().template Implements<TMarker>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TTable>(c.Resolve<IIntegrityCheckDatabaseProvider>());
        });
}

} // namespace

// The order of the registrations is free: a factory resolves its dependencies when it runs, so the
// repairer can stand before the service it needs.
void RegisterLivestockServices(TContainer& aContainer)
{
    aContainer.RegisterType<IOnFeedRepairer, TOnFeedRepairer>().AsTransient().DelegateTo(
        [](TContainer& c) {
            // The repairer opens its transaction on this provider's database, and the service
            // writes through views on the same provider interface; the two must stay together for
            // the transaction to cover the writes.
            return std::make_shared<TOnFeedRepairer>(c.Resolve<IOnFeedService>(),
                                                     c.Resolve<IIntegrityCheckDatabaseProvider>());
        });
    aContainer.RegisterType<IOnFeedService, TOnFeedService>().AsTransient().DelegateTo(
        [](TContainer& c) {
            // The arguments follow the constructor's order. The Changes view is resolved twice on
            // purpose: the first is the working cursor, the second serves the record count alone.
            return std::make_shared<TOnFeedService>(
                c.Resolve<IOnFeedAnimalsDS>(), c.Resolve<IChangesTableForIntegrity>(),
                c.Resolve<IChangesTableForIntegrity>(), c.Resolve<IEventsTableForIntegrity>(),
                c.Resolve<IStockTransTableForIntegrity>(),
                c.Resolve<IGeneralTransactionsTableForIntegrity>(),
                c.Resolve<ILifeEventsTableForIntegrity>(), c.Resolve<IAnimalTableForIntegrity>());
        });
    aContainer.RegisterType<IOnFeedAnimalsDS, TOnFeedAnimalsDS>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TOnFeedAnimalsDS>(c.Resolve<IIntegrityCheckDatabaseProvider>());
        });
    aContainer.RegisterType<IOnFeedEventsDS, TOnFeedEventsDS>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TOnFeedEventsDS>(c.Resolve<IIntegrityCheckDatabaseProvider>());
        });
    // Each call pairs an interface with the class that implements it; a view the on-feed service
    // takes must be listed here to be resolved.
    RegisterIntegrityTable<IEventsTableForIntegrity, TEventsTableForIntegrity>(aContainer);
    RegisterIntegrityTable<IGeneralTransactionsTableForIntegrity,
                           TGeneralTransactionsTableForIntegrity>(aContainer);
    RegisterIntegrityTable<IChangesTableForIntegrity, TChangesTableForIntegrity>(aContainer);
    RegisterIntegrityTable<IStockTransTableForIntegrity, TStockTransTableForIntegrity>(aContainer);
    RegisterIntegrityTable<ILifeEventsTableForIntegrity, TLifeEventsTableForIntegrity>(aContainer);
    RegisterIntegrityTable<IAnimalTableForIntegrity, TAnimalTableForIntegrity>(aContainer);
    // Needs no factory, as the class has no dependencies.
    aContainer.RegisterType<ILivestockActivityNames, TLegacyActivityNames>().AsTransient();
    // The livestock data module's ledger links read the accounts on the open dataset's
    // database, inside the livestock form's transaction.
    aContainer.RegisterType<TAccSubTable>().Implements<IAccsubTable>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TAccSubTable>(c.Resolve<IDatabaseProvider>());
        });
    aContainer.RegisterType<TAccountsTable>().Implements<IAccountsTable>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TAccountsTable>(c.Resolve<IDatabaseProvider>());
        });
}
