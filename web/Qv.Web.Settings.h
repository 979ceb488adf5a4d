#pragma once

// Where the program reaches the maker's web API and identity server, and as which client: the
// machine-wide settings under the product key's "WebApi" key. The secrets that go with the
// client ids are in the installation's keys file, never here.

#include "web/Mv.Web.HttpConnection.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace QvOs {
class TUserRegistry;
}

// One key of the machine-wide settings under the product key. A read keeps the value it is
// given, the program's default, when the store or the value is missing; texts are trimmed.
class TMachineSettingsKey
{
public:
    explicit TMachineSettingsKey(const QString& aSubKey);
    ~TMachineSettingsKey();
    TMachineSettingsKey(const TMachineSettingsKey&) = delete;
    TMachineSettingsKey& operator=(const TMachineSettingsKey&) = delete;

    void Read(const char* aName, QString& aValue) const;
    // A list kept as one text, its items separated by ";".
    void Read(const char* aName, QStringList& aValues) const;
    void Read(const char* aName, int32_t& aValue) const;

private:
    std::unique_ptr<QvOs::TUserRegistry> FMachine;
    QString FKey;
};

struct TQvWebSettings
{
    // "ApiUrl": the web API, scheme and host only.
    QString ApiUrl;
    // "IdentityServerUrl": the OpenID Connect identity server.
    QString IdentityServerUrl;
    // "DesktopClientId" and "HostedClientId": the OAuth clients outside and in hosted mode.
    QString DesktopClientId;
    QString HostedClientId;
    // "InstallationUser": the name this installation signs in to the identity server with.
    QString InstallationUser;
    // "CAFile": the certificate authorities that servers are checked against; empty means the
    // system's.
    QString CAFile;
    // "CompanyId": the customer company of this installation at the maker, sent when a dataset
    // is attached to an online account; 0 when not set.
    int32_t CompanyId = 0;
    // The online-account sign-in of hosted mode: "SignInConfigurationUrl", the identity
    // service's OpenID configuration with its sign-in policy; "SignInRedirectUri", the address it
    // sends the token to, which the browser never opens; "SignInClientId", the sign-in
    // application, the tokens' audience.
    QString SignInConfigurationUrl;
    QString SignInRedirectUri;
    QString SignInClientId;
    // "AllowLoopbackHttp" (1): plain HTTP to this machine's own loopback address, for the tests'
    // local servers. Every other request goes over HTTPS.
    bool AllowLoopbackHttp = false;
    // "ConnectTimeout", "SendTimeout" and "ReceiveTimeout", in milliseconds: the web layer's
    // time-outs of every exchange whose caller gives none of its own. The connect includes the
    // TLS handshake; the other two are the longest silence while sending and while receiving.
    TTimeOut Timeouts;

    static TQvWebSettings Read();
};
