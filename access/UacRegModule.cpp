/*
 * Registers the access-control services, most of which are thin views on the manager that
 * TUACFactory holds. The configuration and current-user views look the manager up on each call, so
 * they may be resolved before a dataset is open but throw when asked without one. The permission
 * and authorisation services choose between manager and fallback when they are resolved. An
 * instance obtained earlier therefore doesn't follow a manager that is made or freed later.
 */
#include "access/UacRegModule.h"

#include "access/UacAuth.h"
#include "access/UacManager.h"
#include "access/UacUserService.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"

namespace {

// Turns a missing manager into an exception, so the views below can chain their calls without a
// null check.
TUACManager& Manager()
{
    TUACManager* manager = TUACFactory::UACManager();
    if (!manager)
        throw EUACException(QStringLiteral("No access-control manager"));
    return *manager;
}

} // namespace

TConfigUACOnStartup TUacConfig::GetConfigOnStartup() const
{
    return Manager().ConfigOnStartup();
}

QString TUacConfig::GetDBKey() const
{
    return Manager().DBKey();
}

QString TUacConfig::GetRandomDatasetKey() const
{
    return Manager().RandomDatasetKey();
}

TDatabaseSecurityLevel TUacConfig::GetDatabaseSecurityLevel() const
{
    return Manager().DatabaseSecurityLevel();
}

QString TUacConfig::GetSystemUserName() const
{
    return Manager().SystemUserName();
}

QString TUacConfig::GetSystemUserPassword() const
{
    return Manager().SystemUserPassword();
}

TUser* TUacCurrentUserProvider::GetUser() const
{
    return Manager().GetUserProperty();
}

void TUacRegModule::Load(TContainer& container)
{
    container.RegisterType<IUacConfig, TUacConfig>().AsTransient();
    container.RegisterType<IUacCurrentUserProvider, TUacCurrentUserProvider>().AsTransient();
    // The calling thread's database of the open dataset, which the pool keeps.
    container.RegisterType<IUacUserService, TUacUserService>().AsTransient().DelegateTo(
        [](TContainer& c) {
            const std::shared_ptr<TMainDatabaseFactory> databases =
                c.Resolve<TMainDatabaseFactory>();
            return std::make_shared<TUacUserService>(
                [databases]() -> std::shared_ptr<TDbDatabase> {
                    // The empty owner makes this a pointer that never deletes the database. The
                    // factory runs inside the inner lambda, so the database is chosen at each use
                    // and not when the service is resolved.
                    return std::shared_ptr<TDbDatabase>(std::shared_ptr<TDbDatabase>(),
                                                        (*databases)());
                },
                c.Resolve<IQvSignalClient>());
        });
    container.RegisterType<IRoleAuthorised, IRoleAuthorised>().AsTransient().DelegateTo(
        [] { return TUACFactory::RoleAuth(); });
    // The manager lives as long as its dataset is open; the container never owns it.
    container.RegisterType<IUacPermission, IUacPermission>().AsTransient().DelegateTo(
        []() -> std::shared_ptr<IUacPermission> {
            if (TUACManager* manager = TUACFactory::UACManager())
                return std::shared_ptr<IUacPermission>(std::shared_ptr<IUacPermission>(), manager);
            return std::make_shared<TUacPermissionDefault>();
        });
    container.RegisterType<IUacAuthorisation, TUACAuthD>().AsTransient().DelegateTo([] {
        // Without a manager the authorisation object is still made, but with a null role
        // authorisation.
        return std::make_shared<TUACAuthD>(TUACFactory::UACManager() ? TUACFactory::RoleAuth()
                                                                     : nullptr);
    });
}
