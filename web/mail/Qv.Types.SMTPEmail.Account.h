#pragma once

// The account the SMTP and web-API senders are given, and the presets of each provider.

#include "web/mail/Qv.Email.SMTPTypes.h"
#include "web/mail/Qv.Email.Types.h"
#include "web/mail/Qv.Web.Interfaces.h"

#include <QString>
#include <cstdint>
#include <memory>

class TSMTPEmailAcct
{
public:
    TSMTPEmailAcct();

    void Assign(const TSMTPEmailAcct& aSource) { *this = aSource; }
    std::unique_ptr<TSMTPEmailAcct> Clone() const;

    QString AccountName() const { return FAcctName; }
    void SetAccountName(const QString& aValue) { FAcctName = aValue; }
    TMvEmailAcctType AccountType() const { return FAcctType; }
    void SetAccountType(TMvEmailAcctType aValue) { FAcctType = aValue; }
    QString EmailAddress() const { return FEmailAddr; }
    // A blank user name takes the address as well.
    void SetEmailAddress(const QString& aValue);
    // The e-mail address while no reply address is set.
    QString ReplyAddress() const;
    void SetReplyAddress(const QString& aValue) { FReplyAddr = aValue; }
    QString IncomingMailServer() const { return FIncomingHost; }
    void SetIncomingMailServer(const QString& aValue) { FIncomingHost = aValue; }
    QString OutgoingMailServer() const { return FOutgoingHost; }
    void SetOutgoingMailServer(const QString& aValue) { FOutgoingHost = aValue; }
    int32_t Port() const { return FPort; }
    void SetPort(int32_t aValue) { FPort = aValue; }
    TMvSSLVersion SSLMethod() const { return FSSLMethod; }
    void SetSSLMethod(TMvSSLVersion aValue) { FSSLMethod = aValue; }
    TMvSSLMode SSLMode() const { return FSSLMode; }
    void SetSSLMode(TMvSSLMode aValue) { FSSLMode = aValue; }
    QString Username() const { return FUsername; }
    void SetUsername(const QString& aValue) { FUsername = aValue; }
    // In the clear: the account lives only as long as one send.
    QString Password() const { return FPassword; }
    void SetPassword(const QString& aValue) { FPassword = aValue; }
    TMvUseTLS UseTLS() const { return FUseTLS; }
    void SetUseTLS(TMvUseTLS aValue) { FUseTLS = aValue; }
    TMvAuthType AuthType() const { return FAuthType; }
    void SetAuthType(TMvAuthType aValue) { FAuthType = aValue; }
    TEmailMethod EmailMethod() const { return FEmailMethod; }
    void SetEmailMethod(TEmailMethod aValue) { FEmailMethod = aValue; }

private:
    QString FAcctName;
    TMvEmailAcctType FAcctType = aeatSMTP;
    QString FEmailAddr;
    QString FReplyAddr;
    QString FIncomingHost;
    QString FOutgoingHost;
    int32_t FPort = 465;
    TMvSSLVersion FSSLMethod = asvTLSv1_2;
    TMvSSLMode FSSLMode = asmUnassigned;
    QString FUsername;
    QString FPassword;
    // Explicit TLS is sent as required TLS: it never goes on in the clear.
    TMvUseTLS FUseTLS = autUseExplicitTLS;
    TMvAuthType FAuthType = aatDefault;
    TEmailMethod FEmailMethod = emNoEmail;
};

struct TSMTPEmailSettings
{
    TMvEmailAcctType AccountType = aeatNone;
    TAuthProvider AuthProvider = apNone;
    TMvAuthType AuthType = aatNone;
    QString ImapHost;
    QString SmtpHost;
    uint16_t SmtpPort = 25;
    TMvSSLVersion SSLMethod = asvTLSv1_2;
    TMvSSLMode SSLMode = asmUnassigned;
    TMvUseTLS UseTLS = autUseExplicitTLS;
};

// The presets of an e-mail method number; Gmail and Microsoft asked with OAuth2 become web-API
// accounts.
void SMTPSettingsForProvider(int32_t aIndex, TMvAuthType aAuthType, TSMTPEmailSettings& aSettings);
