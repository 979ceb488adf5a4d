/*
 * Fills the web settings from the machine-wide store, keeping the program's built-in values where
 * nothing is stored. TQvWebSettings::Read sets the defaults first and then passes each field to
 * TMachineSettingsKey, which takes the field's current value as the fallback, so a default
 * assigned after its read would overwrite the stored value. Nothing is cached between calls.
 */
#include "web/Qv.Web.Settings.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QFileInfo>

TMachineSettingsKey::TMachineSettingsKey(const QString& aSubKey)
    : FKey(GetProductRegistryKey() + QLatin1Char('\\') + aSubKey)
{
    // Reading a store that is not there would create it.
    if (QFileInfo::exists(MachineRegistryFilePath()))
        FMachine = std::make_unique<QvOs::TUserRegistry>(MachineRegistryFilePath());
}

// Defined here because the header only declares TUserRegistry, and the unique_ptr needs the
// complete type to delete it.
TMachineSettingsKey::~TMachineSettingsKey() = default;

void TMachineSettingsKey::Read(const char* aName, QString& aValue) const
{
    if (FMachine)
        aValue = FMachine->ReadString(FKey, QString::fromLatin1(aName), aValue).trimmed();
}

void TMachineSettingsKey::Read(const char* aName, QStringList& aValues) const
{
    // The default list goes through the same text form even without a store, so a default item
    // must not contain ";". Empty items vanish: "a;;b" gives "a" and "b".
    QString text = aValues.join(QLatin1Char(';'));
    Read(aName, text);
    aValues = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void TMachineSettingsKey::Read(const char* aName, int32_t& aValue) const
{
    if (FMachine)
        aValue =
            static_cast<int32_t>(FMachine->ReadInteger(FKey, QString::fromLatin1(aName), aValue));
}

TQvWebSettings TQvWebSettings::Read()
{
    // CAFile, CompanyId and Timeouts get no default below; they keep the initial values of their
    // types.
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
    const TMachineSettingsKey machine(QStringLiteral("WebApi"));
    machine.Read("ApiUrl", settings.ApiUrl);
    machine.Read("IdentityServerUrl", settings.IdentityServerUrl);
    machine.Read("DesktopClientId", settings.DesktopClientId);
    machine.Read("HostedClientId", settings.HostedClientId);
    machine.Read("InstallationUser", settings.InstallationUser);
    machine.Read("CAFile", settings.CAFile);
    machine.Read("SignInConfigurationUrl", settings.SignInConfigurationUrl);
    machine.Read("SignInRedirectUri", settings.SignInRedirectUri);
    machine.Read("SignInClientId", settings.SignInClientId);
    machine.Read("CompanyId", settings.CompanyId);
    machine.Read("ConnectTimeout", settings.Timeouts.ConnectTimeout);
    machine.Read("SendTimeout", settings.Timeouts.SendTimeout);
    machine.Read("ReceiveTimeout", settings.Timeouts.ReceiveTimeout);
    // Read as a number because the store is asked for integers here. Only exactly 1 turns the
    // switch on; a missing value leaves 0, and 2 counts as off.
    int32_t loopback = 0;
    machine.Read("AllowLoopbackHttp", loopback);
    settings.AllowLoopbackHttp = loopback == 1;
    return settings;
}
