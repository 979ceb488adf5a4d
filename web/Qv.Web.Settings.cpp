#include "web/Qv.Web.Settings.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QFileInfo>

TQvWebSettings TQvWebSettings::Read()
{
    TQvWebSettings settings;
    settings.ApiUrl = QStringLiteral("https://api.morvane.example");
    settings.IdentityServerUrl = QStringLiteral("https://identity.morvane.example");
    settings.DesktopClientId = QStringLiteral("quorvel.desktop");
    settings.HostedClientId = QStringLiteral("quorvel.hosted");
    settings.InstallationUser = QStringLiteral("quorvel.installation");
    settings.SignInConfigurationUrl =
        QStringLiteral("https://signin.morvane.example/morvane.example/v2.0/.well-known/"
                       "openid-configuration?p=B2C_1_quorvel_desktop");
    settings.SignInRedirectUri = QStringLiteral("quorvel-signin://auth");
    settings.SignInClientId = QStringLiteral("quorvel.signin");
    if (!QFileInfo::exists(MachineRegistryFilePath()))
        return settings;
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    const QString key = GetProductRegistryKey() + QStringLiteral("\\WebApi");
    const auto read = [&](const char* name, QString& value) {
        value = machine.ReadString(key, QString::fromLatin1(name), value).trimmed();
    };
    read("ApiUrl", settings.ApiUrl);
    read("IdentityServerUrl", settings.IdentityServerUrl);
    read("DesktopClientId", settings.DesktopClientId);
    read("HostedClientId", settings.HostedClientId);
    read("InstallationUser", settings.InstallationUser);
    read("CAFile", settings.CAFile);
    read("SignInConfigurationUrl", settings.SignInConfigurationUrl);
    read("SignInRedirectUri", settings.SignInRedirectUri);
    read("SignInClientId", settings.SignInClientId);
    settings.CompanyId = static_cast<int32_t>(
        machine.ReadInteger(key, QStringLiteral("CompanyId"), settings.CompanyId));
    return settings;
}
