#pragma once

// The mail providers' hosts and domains: machine-wide settings under the product key's "Email"
// key, so that a provider moving a host needs no new program.

#include <QString>
#include <QStringList>

struct TEmailProviderSettings
{
    // The first provider (Gmail).
    QString GmailImapHost;
    QString GmailSmtpHost;
    QString GmailDomain;
    // "GmailApiHost": the web API, host (and port) only.
    QString GmailApiHost;
    // The second provider (Microsoft): its SMTP host and its three mail domains.
    QString MicrosoftSmtpHost;
    QStringList MicrosoftDomains;
    // The third provider (BigPond, Telstra Mail) and its two brand words.
    QString BigPondImapHost;
    QString BigPondSmtpHost;
    QStringList BigPondBrandWords;

    static TEmailProviderSettings Read();
};
