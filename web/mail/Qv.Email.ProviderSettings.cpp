/*
 * Supplies the mail providers' hosts and domains, starting from built-in values and then passing
 * each field to the machine's "Email" settings.
 */
#include "web/mail/Qv.Email.ProviderSettings.h"

#include "web/Qv.Web.Settings.h"

// Nothing is cached: each call reads the settings again and returns its own copy.
TEmailProviderSettings TEmailProviderSettings::Read()
{
    TEmailProviderSettings s;
    s.GmailImapHost = QStringLiteral("imap.gmail.com");
    s.GmailSmtpHost = QStringLiteral("smtp.gmail.com");
    s.GmailDomain = QStringLiteral("gmail.com");
    s.GmailApiHost = QStringLiteral("gmail.googleapis.com");
    s.MicrosoftSmtpHost = QStringLiteral("smtp.office365.com");
    // These end in a dot, without a top-level domain, so they are beginnings of domains and not
    // whole ones like GmailDomain.
    s.MicrosoftDomains = {QStringLiteral("outlook."), QStringLiteral("hotmail."),
                          QStringLiteral("live.")};
    s.BigPondImapHost = QStringLiteral("imap.telstra.com");
    s.BigPondSmtpHost = QStringLiteral("smtp.telstra.com");
    s.BigPondBrandWords = {QStringLiteral("bigpond"), QStringLiteral("telstra")};
    const TMachineSettingsKey machine(QStringLiteral("Email"));
    // The built-in values must be assigned before these reads; assigning them later would
    // overwrite what was read.
    machine.Read("GmailImapHost", s.GmailImapHost);
    machine.Read("GmailSmtpHost", s.GmailSmtpHost);
    machine.Read("GmailDomain", s.GmailDomain);
    machine.Read("GmailApiHost", s.GmailApiHost);
    machine.Read("MicrosoftSmtpHost", s.MicrosoftSmtpHost);
    machine.Read("MicrosoftDomains", s.MicrosoftDomains);
    machine.Read("BigPondImapHost", s.BigPondImapHost);
    machine.Read("BigPondSmtpHost", s.BigPondSmtpHost);
    machine.Read("BigPondBrandWords", s.BigPondBrandWords);
    return s;
}
