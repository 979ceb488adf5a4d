#include "web/mail/Qv.Types.SMTPEmail.Account.h"

#include "core/base/MvString.h"
#include "web/mail/Qv.Email.ProviderSettings.h"

TSMTPEmailAcct::TSMTPEmailAcct()
    : FAcctName(QStringLiteral("Default Account"))
{
    const TEmailProviderSettings hosts = TEmailProviderSettings::Read();
    FIncomingHost = hosts.GmailImapHost;
    FOutgoingHost = hosts.GmailSmtpHost;
}

std::unique_ptr<TSMTPEmailAcct> TSMTPEmailAcct::Clone() const
{
    return std::make_unique<TSMTPEmailAcct>(*this);
}

void TSMTPEmailAcct::SetEmailAddress(const QString& aValue)
{
    FEmailAddr = aValue;
    if (IsBlank(FUsername))
        FUsername = aValue;
}

QString TSMTPEmailAcct::ReplyAddress() const
{
    return IsBlank(FReplyAddr) ? FEmailAddr : FReplyAddr;
}

void SMTPSettingsForProvider(int32_t aIndex, TMvAuthType aAuthType, TSMTPEmailSettings& aSettings)
{
    aSettings = TSMTPEmailSettings();
    if (aIndex < emQuorvelLive || aIndex > emOther)
        return;
    const TEmailProviderSettings hosts = TEmailProviderSettings::Read();
    aSettings.AccountType = aeatSMTP;
    aSettings.AuthType = aatDefault;
    aSettings.SmtpPort = 465;
    switch (aIndex) {
    case emQuorvelLive:
    case emGmail:
        aSettings.ImapHost = hosts.GmailImapHost;
        aSettings.SmtpHost = hosts.GmailSmtpHost;
        aSettings.SmtpPort = 587;
        break;
    case emMicrosoft:
        aSettings.AuthType = aatOAuth2;
        aSettings.SmtpHost = hosts.MicrosoftSmtpHost;
        aSettings.SmtpPort = 587;
        break;
    case emBigPond:
    case emTelstraMail:
        aSettings.ImapHost = hosts.BigPondImapHost;
        aSettings.SmtpHost = hosts.BigPondSmtpHost;
        break;
    case emOther:
        aSettings.SmtpPort = 25;
        break;
    default:
        break;
    }
    if (aAuthType == aatOAuth2 && (aIndex == emGmail || aIndex == emMicrosoft)) {
        aSettings.AccountType = aeatAPI;
        aSettings.AuthType = aatOAuth2;
        aSettings.AuthProvider = aIndex == emGmail ? apGoogle : apMicrosoft;
    }
}
