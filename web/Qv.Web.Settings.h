#pragma once

// Where the program reaches the maker's web API and identity server, and as which client: the
// machine-wide settings under the product key's "WebApi" key. The secrets that go with the
// client ids are in the installation's keys file, never here.

#include <QString>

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

    static TQvWebSettings Read();
};
