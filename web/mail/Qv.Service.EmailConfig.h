#pragma once

// The e-mail configuration of the logged-in user: the chosen method and desktop mail program
// (options shared by the family's programs) and the account kept per user and method in the
// dataset's EmailConfig table, its password enciphered by the string cipher.

#include "database/datasource/Qv.DataSource.EmailConfig.h"
#include "web/mail/Qv.Email.Interfaces.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"

#include <memory>

class IQuorvelLiveMode;
class IQvOptions;
class IUacPermission;
class TMvEncrypt;

// The hosted account file beside the program.
extern const QString QuorvelLiveConfigFileName;

class TEmailConfig final : public IEmailConfig
{
public:
    // aOAuth2 may be null: then OAuth2 accounts are never configured. The hosted account file is
    // read from aProgramDir.
    TEmailConfig(std::shared_ptr<IQuorvelLiveMode> aQuorvelLive,
                 std::shared_ptr<IEmailConfigDS> aDataSource, IMvOAuth2Ptr aOAuth2,
                 std::shared_ptr<IUacPermission> aUacProvider,
                 std::shared_ptr<IQvOptions> aQvOptions, std::shared_ptr<TMvEncrypt> aEncrypter,
                 const QString& aProgramDir);
    ~TEmailConfig() override;
    TEmailConfig(const TEmailConfig&) = delete;
    TEmailConfig& operator=(const TEmailConfig&) = delete;

    int32_t EmailMethodNumber() override { return FEmailMethod; }

    TEmailMethod EmailMethod() const override { return FEmailMethod; }
    void SetEmailMethod(TEmailMethod aValue) override;
    QString AccountName() const override { return FAcctName; }
    void SetAccountName(const QString& aValue) override;
    TMvEmailAcctType AccountType() const override { return FAcctType; }
    void SetAccountType(TMvEmailAcctType aValue) override;
    QString EmailAddress() const override;
    void SetEmailAddress(const QString& aValue) override;
    QString ReplyAddress() const override { return FReplyAddr; }
    void SetReplyAddress(const QString& aValue) override;
    QString IncomingMailServer() const override { return FIncomingHost; }
    void SetIncomingMailServer(const QString& aValue) override;
    QString OutgoingMailServer() const override { return FOutgoingHost; }
    void SetOutgoingMailServer(const QString& aValue) override;
    uint16_t Port() const override { return FPort; }
    void SetPort(uint16_t aValue) override;
    TMvSSLVersion SSLMethod() const override { return FSSLMethod; }
    void SetSSLMethod(TMvSSLVersion aValue) override;
    TMvSSLMode SSLMode() const override { return FSSLMode; }
    void SetSSLMode(TMvSSLMode aValue) override;
    QString Username() const override { return FUsername; }
    void SetUsername(const QString& aValue) override;
    QString Password() const override;
    void SetPassword(const QString& aValue) override;
    QString EncryptedPassword() const override { return FPassword; }
    void SetEncryptedPassword(const QString& aValue) override;
    TSMTPEmailAcct* EmailAccount() override;
    bool IsQuorvelLive() const override;
    bool NewOrModified() const override { return FState != esNull && FState != esExisting; }
    void SetState(TEditState aValue) override;
    TEditState State() const override { return FState; }
    bool EmailEnabled() const override { return FEmailMethod > emNoEmail; }
    bool EmailConfigured() const override;
    void SetUseTLS(TMvUseTLS aValue) override;
    TMvUseTLS UseTLS() const override { return FUseTLS; }
    void SetAuthType(TMvAuthType aValue) override;
    TMvAuthType AuthType() const override { return FAuthType; }
    void SetEmailClient(TEmailClient aValue) override;
    TEmailClient EmailClient() const override { return FEmailClient; }
    QString EmailClientString() const override { return EmailClientName(FEmailClient); }
    bool AuthRequiresPassword() const override;
    bool AuthRequiresUsername() const override { return FAuthType != aatOAuth2; }
    bool AuthHasToken() const override { return FAuthType == aatOAuth2 && TokenAvailable(); }
    bool AuthenticationRequired() const override
    {
        return FAuthType == aatOAuth2 && !TokenAvailable();
    }
    bool TokenAvailable() const override { return FOAuth2 && FOAuth2->TokenAvailable(); }
    IMvOAuth2Ptr OAuth2() const override { return FOAuth2; }
    QString OAuth2Uri() const override;
    TEmailSendMethod SendMethod() const override { return FAcctType == aeatAPI ? esmAPI : esmSMTP; }
    QString AuthSignInEmailAddress() const override { return FAuthSignInEmailAddress; }
    QString EmailMethodName() const override;
    void Save() override;
    void Clear() override;
    void Load() override;
    void Refresh() override;
    // Raises EMvException where no token provider is installed.
    bool PrepOAuth2Access(const QString& aAuthCode, TEmailOAuthStatus& aStatus) override;

    QString EmailSendAddress() const { return FEmailAddr; }
    void ForceState(TEditState aValue) { FState = aValue; }
    bool EmailMethodRequiresConfiguration() const { return FEmailMethod > emClient; }

private:
    void RequestModified() { SetState(esModified); }
    // A write of the value held changes nothing, not even the state.
    template <class T> void Change(T& aField, const T& aValue)
    {
        if (aField == aValue)
            return;
        aField = aValue;
        RequestModified();
    }
    void ApplyProviderPresets();
    void ReadQuorvelLiveConfig();
    void TakeDatasetName();
    void TakeDatasetAddress(const QStringList& aWhenContaining);
    void DatasetSetup();
    void QuorvelLiveSetup();
    void ReloadSignInAddress();

    TEditState FState = esNull;
    uint32_t FId = 0;
    TEmailMethod FEmailMethod = emUndefined;
    QString FAcctName;
    TMvEmailAcctType FAcctType = aeatNone;
    QString FEmailAddr;
    QString FReplyAddr;
    QString FIncomingHost;
    QString FOutgoingHost;
    uint16_t FPort = 0;
    TMvSSLVersion FSSLMethod = asvTLSv1_2;
    TMvSSLMode FSSLMode = asmUnassigned;
    QString FUsername;
    QString FPassword;
    std::shared_ptr<TMvEncrypt> FEncrypter;
    std::unique_ptr<TSMTPEmailAcct> FEmailAcct;
    std::shared_ptr<IQuorvelLiveMode> fQuorvelLive;
    std::shared_ptr<IEmailConfigDS> fDataSource;
    std::shared_ptr<IUacPermission> fUacProvider;
    std::shared_ptr<IQvOptions> fQvOptions;
    TMvUseTLS FUseTLS = autUseRequireTLS;
    TMvAuthType FAuthType = aatNone;
    QString FAuthSignInEmailAddress;
    TEmailClient FEmailClient = ecNone;
    IMvOAuth2Ptr FOAuth2;
    QString fProgramDir;
};
