#include "upgrade/pipeline/Qv.DataUpgrade.Registration.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgrade.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseUpgrader.h"
#include "upgrade/pipeline/Qv.DataUpgrade.LoggerLifetimeManager.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Logging.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Runner.h"
#include "upgrade/pipeline/Qv.DataUpgrade.RunnerLegacy.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"
#include "upgrade/pipeline/Qv.DataUpgrade.TemplateTables.h"
#include "upgrade/pipeline/Qv.DataUpgrade.UAC.ReencryptDBKey.h"

void RegisterDataUpgradeSnapshot(TContainer& container)
{
    container.RegisterType<IQvDataUpgradeSnapshot, TQvDataUpgradeSnapshot>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvDataUpgradeSnapshot>(c.Resolve<IQvDataUpgradeEnvironment>(),
                                                            c.Resolve<IQvDataUpgradeLogging>(),
                                                            c.Resolve<TMainDatabaseFactory>());
        });
}

namespace {

std::unique_ptr<TUACReencryptDBKeyUpgrader> NewKeyReencryption(TContainer& c)
{
    return std::make_unique<TUACReencryptDBKeyUpgrader>(
        c.Resolve<IQvDataUpgradeEnvironment>(), *c.Resolve<TMainDatabaseFactory>(),
        c.Resolve<TMvCipherKeys>()->StringCipherKey());
}

} // namespace

void TQvUpgradeDataRegistrationModule::Load(TContainer& container)
{
    container.RegisterType<IQvDataUpgradeEnvironment, TQvDataUpgradeEnvironment>()
        .AsReleasableSingleton(std::make_shared<TQvDataUpgradeLoggerLifetimeManager>())
        .DelegateTo([](TContainer& c) {
            const auto provider = c.Resolve<IQvDataUpgradeDatabaseProvider>();
            return std::make_shared<TQvDataUpgradeEnvironment>(
                c.Resolve<IQvVersionInfo>(), c.Resolve<IQvSignalClient>(), OpenSessionFacts(),
                [provider] { return provider->ThreadConnection(); });
        });
    RegisterDataUpgradeSnapshot(container);
    container.RegisterType<IQvDataUpgradeRunner, TQvDataUpgradeRunner>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvDataUpgradeRunner>(c.Resolve<IQvDataUpgradeLogging>(),
                                                          *c.Resolve<TQvDataUpgradeStepFactory>(),
                                                          c.Resolve<IQvDataUpgradeEnvironment>());
        });
    container.RegisterType<IQvDataUpgradeLogging, TQvDataUpgradeLogging>()
        .AsReleasableSingleton(std::make_shared<TQvDataUpgradeLoggerLifetimeManager>())
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvDataUpgradeLogging>(c.Resolve<IQvDataUpgradeEnvironment>());
        });
    container.RegisterType<IQvDataUpgrade, TQvDataUpgrade>().DelegateTo([](TContainer& c) {
        return std::make_shared<TQvDataUpgrade>(
            c.Resolve<IQvDataUpgradeEnvironment>(), c.Resolve<IQvDataUpgradeLogging>(),
            c.Resolve<IQvDataUpgradeSnapshot>(), c.Resolve<IQvDataUpgradeRunner>(),
            c.Resolve<IQvDataUpgradeRunnerLegacy>(), c.Resolve<IQvSignalClient>(),
            c.Resolve<IQvDataUpgradeDatabaseProvider>(), c.Resolve<IQvDatabaseUpgrader>(),
            NewKeyReencryption(c));
    });
    container.RegisterType<IQvDataUpgradeRunnerLegacy, TQvDataUpgradeRunnerLegacy>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvDataUpgradeRunnerLegacy>(
                c.Resolve<IQvDataUpgradeEnvironment>(), c.Resolve<IQvSignalClient>(),
                c.Resolve<TMainDatabaseFactory>(), c.Resolve<IQvDataUpgradeLogging>(),
                c.HasService<IQvLegacyUpgradeForm>() ? c.Resolve<IQvLegacyUpgradeForm>() : nullptr);
        });
    container.RegisterType<IQvDatabaseUpgrader, TQvDatabaseUpgrader>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvDatabaseUpgrader>(
                *c.Resolve<TMainDatabaseFactory>(), c.Resolve<IQvDataUpgradeLogging>(),
                TUacManagerSettings::FromKeys(*c.Resolve<TMvCipherKeys>()));
        });
    container.RegisterType<IQvDataUpgradeDatabaseProvider, TQvDataUpgradeDbProvider>()
        .AsReleasableSingleton(std::make_shared<TQvDataUpgradeLoggerLifetimeManager>())
        .DelegateTo(
            [] { return std::make_shared<TQvDataUpgradeDbProvider>(OpenDatasetLocation()); });
    container.RegisterType<TUACReencryptDBKeyUpgrader>().DelegateTo([](TContainer& c) {
        return std::shared_ptr<TUACReencryptDBKeyUpgrader>(NewKeyReencryption(c));
    });
    container.RegisterType<IQvDataUpgradeTemplateTables, TQvDataUpgradeTemplateTables>().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvDataUpgradeTemplateTables>(
                c.Resolve<TMainDatabaseFactory>(), c.Resolve<IQvDataUpgradeLogging>());
        });
    TContainer* owner = &container;
    container.RegisterInstance(
        std::make_shared<TQvDataUpgradeStepFactory>([owner](std::type_index aType) {
            return owner->Resolve<TQvDataUpgradeItem>(DataUpgradeStepServiceName(aType));
        }));
}
