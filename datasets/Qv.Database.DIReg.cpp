#include "datasets/Qv.Database.DIReg.h"

#include "core/options/QvOptionsNexus.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "datasets/PLiveD.h"
#include "datasets/Qv.DataSelection.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Environment.h"
#include "datasets/Qv.Session.h"
#include "datasets/Qv.SupportMode.h"

namespace {

const QString EmbeddedLocationList = QStringLiteral("embeddedlocationlist");
const QString RemoteLocationList = QStringLiteral("remotelocationlist");
const QString LiveLocationList = QStringLiteral("livelocationlist");
const QString EmbeddedAliasList = QStringLiteral("embeddedaliaslist");
const QString RemoteAliasList = QStringLiteral("remotealiaslist");
const QString LiveAliasList = QStringLiteral("qvlivealiaslist");
const QString EmbeddedAliasDetails = QStringLiteral("embeddedaliasdetails");
const QString RemoteAliasDetails = QStringLiteral("remotealiasdetails");

// Hosted working is asked at each call: every thread decides it for itself.
QString ByServerMode(TContainer& c, TDbServerMode aMode, const QString& aEmbedded,
                     const QString& aRemote, const QString& aLive)
{
    if (aMode != TDbServerMode::smRemote)
        return aEmbedded;
    return c.Resolve<IQuorvelLiveMode>()->GetIsLiveMode() ? aLive : aRemote;
}

void RegisterDataSelectionProviders(TContainer& container)
{
    container.RegisterType<IQvOptionsNexus, TQvOptionsNexus>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvOptionsNexus>(c.Resolve<IQvOptions>());
        })
        .AsSingleton();
    container.RegisterInstance(std::make_shared<IQvDatabaseTransportFactory>(
        [](IQvOptionsNexus&, const QString& aServerName, int aPort) {
            return std::unique_ptr<IQvDatabaseTransport>(
                std::make_unique<TQvDatabaseTransport>(TQvSysUsers::Read(), aServerName, aPort));
        }));
    container.RegisterType<IQvDatasetCheck, TQvDatasetCheckEmbedded>().AsTransient();
    container.RegisterType<IQvDatasetAliasUtils, TQvDatasetAliasUtils>()
        .DelegateTo([](TContainer& c) {
            TContainer* owner = &c;
            return std::make_shared<TQvDatasetAliasUtils>(
                [owner] { return owner->Resolve<IQvDatabaseSessionConnection>(); });
        })
        .AsTransient();
    container.RegisterType<IQvDatasetValidator, TQvDatasetValidator>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvDatasetValidator>(c.Resolve<IQvVersion>());
        })
        .AsTransient();
    container.RegisterType<IQvAliasNameValidator, TQvAliasNameValidator>().AsTransient();
    container.RegisterType<IQvAliasDetails, TQvAliasDetails>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvAliasDetails>(c.Resolve<IQvDatasetValidator>(),
                                                     c.Resolve<IQvAliasNameValidator>());
        })
        .AsTransient();
    container.RegisterType<IQvLivePermitted, TQvLivePermitted>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvLivePermitted>(c.Resolve<IQvDatabaseConnection>(),
                                                      c.Resolve<IQuorvelSupportMode>());
        })
        .AsTransient();
    container.RegisterType<IQvLiveGuestAccessAliasPermitted, TQvLiveGuestAccessPermitted>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvLiveGuestAccessPermitted>(c.Resolve<IQvDatabaseConnection>(),
                                                                 c.Resolve<IQuorvelLiveMode>());
        })
        .AsTransient();

    container.RegisterType<TQvEmbeddedLocationListProvider>()
        .Implements<IQvLocationListProvider>(EmbeddedLocationList)
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvEmbeddedLocationListProvider>(
                c.Resolve<IQvOptionsCommandLine>(), c.Resolve<IQvOptions>());
        });
    container.RegisterType<TQvRemoteServerListProvider>()
        .Implements<IQvLocationListProvider>(RemoteLocationList)
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvRemoteServerListProvider>(
                c.Resolve<IQvOptionsCommandLine>(), c.Resolve<IQvOptionsNexus>(),
                *c.Resolve<IQvDatabaseTransportFactory>());
        });
    container.RegisterType<TQvLiveServerListProvider>()
        .Implements<IQvLocationListProvider>(LiveLocationList)
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvLiveServerListProvider>(
                c.Resolve<IQvOptionsCommandLine>(), c.Resolve<IQuorvelLive>(),
                c.Resolve<IQvOptionsNexus>(), *c.Resolve<IQvDatabaseTransportFactory>(),
                TQvSysUsers::Read().Port());
        });
    container.RegisterType<TQvAlistListProviderEmbedded>()
        .Implements<IQvAliasListProvider>(EmbeddedAliasList)
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvAlistListProviderEmbedded>(
                c.Resolve<IQvDatabaseConnection>(), c.Resolve<IQvDatasetCheck>());
        });
    container.RegisterType<TQvAliasListProviderRemote>()
        .Implements<IQvAliasListProvider>(RemoteAliasList)
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvAliasListProviderRemote>(
                c.Resolve<IQvDatabaseSessionConnection>());
        });
    container.RegisterType<TQvLiveAliasListProvider>()
        .Implements<IQvAliasListProvider>(LiveAliasList)
        .DelegateTo([](TContainer& c) {
            const auto optionDir = c.Resolve<IQvOptionDir>();
            return std::make_shared<TQvLiveAliasListProvider>(
                c.Resolve<IQvDatabaseSessionConnection>(), c.Resolve<IQvLiveRefreshGuestAccess>(),
                c.Resolve<IQvLivePermitted>(), c.Resolve<IQuorvelLive>(),
                [optionDir](const QString& aServerName) {
                    return std::make_shared<TQvLiveGuestAccessPersistence>(aServerName, optionDir);
                });
        });
    container.RegisterType<TQvAliasDetailsProviderEmbedded>()
        .Implements<IQvAliasDetailsProvider>(EmbeddedAliasDetails)
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvAliasDetailsProviderEmbedded>(
                c.Resolve<IQvDatabaseConnection>(), c.Resolve<IQvAliasDetails>(),
                c.Resolve<IQvVersion>());
        });
    container.RegisterType<TQvAliasDetailsProviderRemote>()
        .Implements<IQvAliasDetailsProvider>(RemoteAliasDetails)
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvAliasDetailsProviderRemote>(
                c.Resolve<IQvDatabaseConnection>(), c.Resolve<IQvAliasDetails>(),
                c.Resolve<IQvVersion>());
        });

    container.RegisterType<TDatabaseLocationListFactory>()
        .DelegateTo([](TContainer& c) {
            TContainer* owner = &c;
            return std::make_shared<TDatabaseLocationListFactory>([owner](TDbServerMode aMode) {
                return owner->Resolve<IQvLocationListProvider>(ByServerMode(
                    *owner, aMode, EmbeddedLocationList, RemoteLocationList, LiveLocationList));
            });
        })
        .AsSingleton();
    container.RegisterType<TDatabaseAliasListFactory>()
        .DelegateTo([](TContainer& c) {
            TContainer* owner = &c;
            return std::make_shared<TDatabaseAliasListFactory>([owner](TDbServerMode aMode) {
                return owner->Resolve<IQvAliasListProvider>(
                    ByServerMode(*owner, aMode, EmbeddedAliasList, RemoteAliasList, LiveAliasList));
            });
        })
        .AsSingleton();
    container.RegisterType<TDatabaseAliasDetailsFactory>()
        .DelegateTo([](TContainer& c) {
            TContainer* owner = &c;
            return std::make_shared<TDatabaseAliasDetailsFactory>([owner](TDbServerMode aMode) {
                return owner->Resolve<IQvAliasDetailsProvider>(
                    aMode == TDbServerMode::smRemote ? RemoteAliasDetails : EmbeddedAliasDetails);
            });
        })
        .AsSingleton();
}

} // namespace

void TDbModRegistration::Load(TContainer& container)
{
    RegisterDataSelectionProviders(container);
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
    container.RegisterType<IQuorvelEnvironment, TQuorvelEnvironment>().AsSingleton();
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
