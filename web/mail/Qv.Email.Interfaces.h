#pragma once

// The e-mail configuration of the logged-in user, its validator and the light view of the
// chosen e-mail method.

#include "datasets/PTypesX.h"
#include "datasets/Qv.Session.EmailConfig.h"
#include "web/mail/MvEmailBaseX.h"
#include "web/mail/Qv.Email.SMTPTypes.h"
#include "web/mail/Qv.Email.Types.h"
#include "web/mail/Qv.Web.Interfaces.h"

#include <QString>
#include <cstdint>
#include <memory>

class TSMTPEmailAcct;

enum TEmailOAuthStatus : int32_t {
    eosOk = 0,
    eosWrongEmailAddress,
    eosEmailAddressNotFoundInToken
};
enum TEmailConfigValidationStatus : int32_t {
    ecvsOk = 0,
    ecvsSystemError,
    ecvsUserError_AddressMismatch
};

class IEmailConfig : public IQvSessionEmailConfig
{
public:
    virtual TEmailMethod EmailMethod() const = 0;
    virtual void SetEmailMethod(TEmailMethod aValue) = 0;
    virtual QString AccountName() const = 0;
    virtual void SetAccountName(const QString& aValue) = 0;
    virtual TMvEmailAcctType AccountType() const = 0;
    virtual void SetAccountType(TMvEmailAcctType aValue) = 0;
    // Hosted: the user's own (reply) address; otherwise the address mail is sent from.
    virtual QString EmailAddress() const = 0;
    virtual void SetEmailAddress(const QString& aValue) = 0;
    virtual QString ReplyAddress() const = 0;
    virtual void SetReplyAddress(const QString& aValue) = 0;
    virtual QString IncomingMailServer() const = 0;
    virtual void SetIncomingMailServer(const QString& aValue) = 0;
    virtual QString OutgoingMailServer() const = 0;
    virtual void SetOutgoingMailServer(const QString& aValue) = 0;
    virtual uint16_t Port() const = 0;
    virtual void SetPort(uint16_t aValue) = 0;
    virtual TMvSSLVersion SSLMethod() const = 0;
    virtual void SetSSLMethod(TMvSSLVersion aValue) = 0;
    virtual TMvSSLMode SSLMode() const = 0;
    virtual void SetSSLMode(TMvSSLMode aValue) = 0;
    virtual QString Username() const = 0;
    virtual void SetUsername(const QString& aValue) = 0;
    // Deciphered; empty in hosted mode, whose password the user never sees.
    virtual QString Password() const = 0;
    virtual void SetPassword(const QString& aValue) = 0;
    // As stored: enciphered by the string cipher.
    virtual QString EncryptedPassword() const = 0;
    virtual void SetEncryptedPassword(const QString& aValue) = 0;
    // Built anew on each call and kept by the configuration until the next.
    virtual TSMTPEmailAcct* EmailAccount() = 0;
    virtual bool IsQuorvelLive() const = 0;
    virtual bool NewOrModified() const = 0;
    virtual void SetState(TEditState aValue) = 0;
    virtual TEditState State() const = 0;
    virtual bool EmailEnabled() const = 0;
    virtual bool EmailConfigured() const = 0;
    virtual void SetUseTLS(TMvUseTLS aValue) = 0;
    virtual TMvUseTLS UseTLS() const = 0;
    virtual void SetAuthType(TMvAuthType aValue) = 0;
    virtual TMvAuthType AuthType() const = 0;
    virtual void SetEmailClient(TEmailClient aValue) = 0;
    virtual TEmailClient EmailClient() const = 0;
    virtual QString EmailClientString() const = 0;
    virtual bool AuthRequiresPassword() const = 0;
    virtual bool AuthRequiresUsername() const = 0;
    virtual bool AuthHasToken() const = 0;
    virtual bool AuthenticationRequired() const = 0;
    virtual bool TokenAvailable() const = 0;
    // Null where no token provider is installed: OAuth2 accounts cannot sign in.
    virtual IMvOAuth2Ptr OAuth2() const = 0;
    virtual QString OAuth2Uri() const = 0;
    virtual TEmailSendMethod SendMethod() const = 0;
    virtual QString AuthSignInEmailAddress() const = 0;
    virtual QString EmailMethodName() const = 0;
    virtual void Save() = 0;
    virtual void Clear() = 0;
    virtual void Load() = 0;
    virtual void Refresh() = 0;
    virtual bool PrepOAuth2Access(const QString& aAuthCode, TEmailOAuthStatus& aStatus) = 0;
};
using IEmailConfigPtr = std::shared_ptr<IEmailConfig>;

class IEmailConfigValidator
{
public:
    virtual ~IEmailConfigValidator() = default;
    virtual TEmailConfigValidationStatus IsValid() const = 0;
    virtual QString StatusMessage() const = 0;
    virtual void Validate(IEmailConfig& aEmailConfig) = 0;
};

class IEmailMethodCheck
{
public:
    virtual ~IEmailMethodCheck() = default;
    virtual TEmailMethod EmailMethod() const = 0;
    virtual void SetEmailMethod(TEmailMethod aValue) = 0;
    virtual bool UsesMAPIEmailClient() = 0;
    virtual QString EmailClientString() const = 0;
};

// The session's configuration; null without a session or without the mail registration.
IEmailConfigPtr SessionEmailConfig();
