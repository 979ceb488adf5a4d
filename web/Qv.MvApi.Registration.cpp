#include "web/Qv.MvApi.Registration.h"

#include "access/UacTypes.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/startup/AAppStartupServices.h"
#include "web/Mv.Api.Client.h"
#include "web/Mv.Web.OpenId.h"
#include "web/Qv.Web.Settings.h"

namespace {

QString KeyText(TContainer& c, const char* name)
{
    return QString::fromUtf8(c.Resolve<TMvCipherKeys>()->Value(QString::fromLatin1(name)));
}

QString UserAgent(const IQvVersion& version)
{
    return QStringLiteral("QvWin32_%1.%2.%3.%4")
        .arg(version.GetMajor())
        .arg(version.GetMinor())
        .arg(version.GetRevision())
        .arg(version.GetBuild());
}

} // namespace

void TMvApiConfigRegistration::Load(TContainer& container)
{
    container.RegisterType<IMvApiConfig, TMvApiConfig>().AsTransient().DelegateTo(
        [](TContainer& c) {
            const TQvWebSettings settings = TQvWebSettings::Read();
            auto config = std::make_shared<TMvApiConfig>();
            const auto permission = c.Resolve<IUacPermission>();
            if (permission && permission->GetUacEnabled() && permission->GetUserProperty())
                config->SetUmsUser(permission->GetUserProperty()->UserName());
            const bool hosted = c.Resolve<IQuorvelLiveMode>()->GetIsLiveMode();
            config->SetClient(hosted ? settings.HostedClientId : settings.DesktopClientId);
            config->SetClientSecret(
                KeyText(c, hosted ? "MvApiHostedClientSecret" : "MvApiDesktopClientSecret"));
            const auto commandLine = c.Resolve<IQvOptionsCommandLine>();
            config->SetUrl(commandLine->GetOverrideMorvaneApiUrl() ? commandLine->GetMorvaneApiUrl()
                                                                   : settings.ApiUrl);
            config->SetUserAgent(UserAgent(*c.Resolve<IQvVersion>()));
            return config;
        });
    container.RegisterType<IOpenIdClientCredential, TOAuth2ClientCredential>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            const auto config = c.Resolve<IMvApiConfig>();
            auto credential = std::make_shared<TOAuth2ClientCredential>(config->GetClient(),
                                                                        config->GetClientSecret());
            credential->SetScope(QStringLiteral("mvapi"));
            credential->SetUsername(TQvWebSettings::Read().InstallationUser);
            credential->SetPassword(KeyText(c, "MvApiInstallationPassword"));
            return credential;
        });
    container.RegisterType<IMvIdSrvConfig, TMvIdSrvConfig>().AsTransient().DelegateTo(
        [] { return std::make_shared<TMvIdSrvConfig>(TQvWebSettings::Read().IdentityServerUrl); });
    container.RegisterType<IQvApiClient, TQvApiClient>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvApiClient>(c.Resolve<IMvApiClientBase>());
        });
}

void TMvApiRegistrationHelper::Load(TContainer& container)
{
    // The token is kept until it runs out; the provider is not shared between threads.
    container.RegisterType<ITokenProvider, TMvOpenIdTokenAuthenticator>()
        .AsSingletonPerThread()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TMvOpenIdTokenAuthenticator>(
                c.Resolve<IMvIdSrvConfig>(), c.Resolve<IOpenIdClientCredential>());
        });
    container.RegisterType<IWebAuthenticator, TWebOpenIdAuthenticator>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TWebOpenIdAuthenticator>(c.Resolve<ITokenProvider>());
        });
    container.RegisterType<IMvApiClientBase, TMvApiClientEx>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TMvApiClientEx>(c.Resolve<IWebAuthenticator>(),
                                                    c.Resolve<IMvApiDatasetIdAccessor>(),
                                                    c.Resolve<IMvApiConfig>());
        });
    TMvApiRegistration().Load(container);
}
