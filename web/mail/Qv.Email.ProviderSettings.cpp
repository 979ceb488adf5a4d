#include "web/mail/Qv.Email.ProviderSettings.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QFileInfo>

TEmailProviderSettings TEmailProviderSettings::Read()
{
    TEmailProviderSettings s;
    s.GmailImapHost = QStringLiteral("imap.gmail.com");
    s.GmailSmtpHost = QStringLiteral("smtp.gmail.com");
    s.GmailDomain = QStringLiteral("gmail.com");
    s.GmailApiHost = QStringLiteral("gmail.googleapis.com");
    s.MicrosoftSmtpHost = QStringLiteral("smtp.office365.com");
    s.MicrosoftDomains = {QStringLiteral("outlook."), QStringLiteral("hotmail."),
                          QStringLiteral("live.")};
    s.BigPondImapHost = QStringLiteral("imap.telstra.com");
    s.BigPondSmtpHost = QStringLiteral("smtp.telstra.com");
    s.BigPondBrandWords = {QStringLiteral("bigpond"), QStringLiteral("telstra")};
    if (!QFileInfo::exists(MachineRegistryFilePath()))
        return s;
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    const QString key = GetProductRegistryKey() + QStringLiteral("\\Email");
    const auto read = [&](const char* name, QString& value) {
        value = machine.ReadString(key, QString::fromLatin1(name), value).trimmed();
    };
    const auto readList = [&](const char* name, QStringList& values) {
        QString text = values.join(QLatin1Char(';'));
        read(name, text);
        values = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    };
    read("GmailImapHost", s.GmailImapHost);
    read("GmailSmtpHost", s.GmailSmtpHost);
    read("GmailDomain", s.GmailDomain);
    read("GmailApiHost", s.GmailApiHost);
    read("MicrosoftSmtpHost", s.MicrosoftSmtpHost);
    readList("MicrosoftDomains", s.MicrosoftDomains);
    read("BigPondImapHost", s.BigPondImapHost);
    read("BigPondSmtpHost", s.BigPondSmtpHost);
    readList("BigPondBrandWords", s.BigPondBrandWords);
    return s;
}
