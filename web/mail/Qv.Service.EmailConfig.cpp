/*
 * Keeps the email account of the logged-in user: it loads the method from the options and the rest
 * from the account row, lets setters change it and writes it back. The constructor loads at once,
 * and Refresh picks the row by user and method. Choosing another method goes through
 * SetEmailMethod, which clears the account, applies the provider's presets and then fills in
 * dataset or hosted account values. FPassword holds cipher text throughout; Password and
 * EmailAccount decode it on request. An OAuth2 sign-in is stored only after its address has
 * matched the account's.
 */
#include "web/mail/Qv.Service.EmailConfig.h"

#include "access/UacTypes.h"
#include "core/base/MvExcept.h"
#include "core/base/MvString.h"
#include "core/crypto/MvEncryptP.h"
#include "core/log/Qv.MessageService.h"
#include "core/startup/AAppStartupServices.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/RegularFile.h"
#include "web/Qv.Web.TokenClaims.h"
#include "web/mail/Qv.Email.Api.Interfaces.h"
#include "web/mail/Qv.Email.ProviderSettings.h"
#include "web/mail/Qv.Service.EmailMethod.h"

#include <QDir>
#include <QFileInfo>

const QString QuorvelLiveConfigFileName = QStringLiteral("qrvllive.cfg");

namespace {

// Two short lines of cipher text; anything larger is not the account file.
constexpr qint64 MaxQuorvelLiveConfigSize = qint64(64) * 1024;

bool ContainsAny(const QString& aText, const QStringList& aWords)
{
    for (const QString& word : aWords) {
        // An empty word is skipped because contains finds it in any text, so one blank provider
        // setting would match every address.
        if (!word.isEmpty() && aText.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void ReportConfigFileFault(const QString& aText)
{
    // The fault is shown to the user even when there is no session whose log could take it.
    if (TQuorvelSession* session = QvSession())
        session->Log(aText);
    TQvMessageService::Show([aText](IQvMessageService& s) {
        s.ProductTechnicalMsg(aText, QString(), QString(), QString(), TQvMsgType::mtError);
    });
}

// The row values as the data source stores them.
class TAccountValues : public IEmailAccountValues
{
public:
    // Keeps a reference, not a copy, so the configuration must outlive this object. Save uses it
    // as a temporary within one call.
    explicit TAccountValues(const TEmailConfig& aConfig)
        : fConfig(aConfig)
    {}
    QString GetAccountName() const override { return fConfig.AccountName(); }
    int16_t GetAccountType() const override { return int16_t(fConfig.AccountType()); }
    QString GetEmailAddress() const override { return fConfig.EmailSendAddress(); }
    // Passes the cipher text on; the plain password does not go to the data source.
    QString GetPassword() const override { return fConfig.EncryptedPassword(); }
    uint16_t GetPort() const override { return fConfig.Port(); }
    QString GetReplyAddress() const override { return fConfig.ReplyAddress(); }
    int16_t GetSSLMethod() const override { return int16_t(fConfig.SSLMethod()); }
    int16_t GetSSLMode() const override { return int16_t(fConfig.SSLMode()); }
    QString GetUsername() const override { return fConfig.Username(); }
    QString GetIncomingMailServer() const override { return fConfig.IncomingMailServer(); }
    QString GetOutgoingMailServer() const override { return fConfig.OutgoingMailServer(); }
    int16_t GetAuthType() const override { return int16_t(fConfig.AuthType()); }
    int16_t GetUseTLS() const override { return int16_t(fConfig.UseTLS()); }

private:
    const TEmailConfig& fConfig;
};

} // namespace

// The live mode, the OAuth2 object and the permission provider may be null, as their uses are
// checked. The options are dereferenced at once by Load, and the data source as soon as a user is
// logged in.
TEmailConfig::TEmailConfig(std::shared_ptr<IQuorvelLiveMode> aQuorvelLive,
                           std::shared_ptr<IEmailConfigDS> aDataSource, IMvOAuth2Ptr aOAuth2,
                           std::shared_ptr<IUacPermission> aUacProvider,
                           std::shared_ptr<IQvOptions> aQvOptions,
                           std::shared_ptr<TMvEncrypt> aEncrypter, const QString& aProgramDir)
    : FEncrypter(std::move(aEncrypter))
    , fQuorvelLive(std::move(aQuorvelLive))
    , fDataSource(std::move(aDataSource))
    , fUacProvider(std::move(aUacProvider))
    , fQvOptions(std::move(aQvOptions))
    , FOAuth2(std::move(aOAuth2))
    , fProgramDir(aProgramDir)
{
    TEmailConfig::Load();
}

TEmailConfig::~TEmailConfig() = default;

bool TEmailConfig::IsQuorvelLive() const
{
    return fQuorvelLive && fQuorvelLive->GetIsLiveMode();
}

// With the hosted method FEmailAddr is the shared sending account, so the user's own address is
// the reply address. SetEmailAddress writes by the same rule.
QString TEmailConfig::EmailAddress() const
{
    return FEmailMethod == emQuorvelLive ? FReplyAddr : FEmailAddr;
}

// The hosted account's password is not given out here and reads as empty; EmailAccount decodes it
// directly for sending.
QString TEmailConfig::Password() const
{
    if (FEmailMethod == emQuorvelLive || FPassword.isEmpty())
        return {};
    return FEncrypter->DecodeFromString(FPassword);
}

bool TEmailConfig::AuthRequiresPassword() const
{
    return FAuthType != aatOAuth2 && FEmailMethod != emQuorvelLive;
}

QString TEmailConfig::OAuth2Uri() const
{
    return FOAuth2 ? FOAuth2->AuthorizationRequestURI() : QString();
}

QString TEmailConfig::EmailMethodName() const
{
    if (FEmailMethod == emGmail)
        return QStringLiteral("Google");
    if (FEmailMethod == emMicrosoft)
        return QStringLiteral("Microsoft");
    return {};
}

// Accepts only the listed steps and silently ignores the rest: esNew can become esNewModified,
// while a request for esModified from esNew changes nothing. esNull is never entered this way.
// Refresh and Save use ForceState, as they set a state whatever the former one was.
void TEmailConfig::SetState(TEditState aValue)
{
    bool allowed = false;
    switch (aValue) {
    case esNew:
    case esExisting:
        allowed = FState == esNull;
        break;
    case esModified:
        allowed = FState == esExisting;
        break;
    case esDeleted:
        allowed = FState == esExisting || FState == esModified;
        break;
    case esNewModified:
        allowed = FState == esNew;
        break;
    case esNull:
        break;
    }
    if (allowed)
        FState = aValue;
}

void TEmailConfig::SetAccountName(const QString& aValue)
{
    Change(FAcctName, aValue);
}

void TEmailConfig::SetAccountType(TMvEmailAcctType aValue)
{
    Change(FAcctType, aValue);
}

void TEmailConfig::SetEmailAddress(const QString& aValue)
{
    if (FEmailMethod == emQuorvelLive) {
        FReplyAddr = aValue.trimmed();
        return;
    }
    if (aValue == FEmailAddr)
        return;
    FEmailAddr = aValue;
    // A user name that was already entered is kept; only a blank one follows the address.
    if (IsBlank(FUsername))
        FUsername = aValue;
    RequestModified();
}

void TEmailConfig::SetReplyAddress(const QString& aValue)
{
    Change(FReplyAddr, aValue.trimmed());
}

void TEmailConfig::SetIncomingMailServer(const QString& aValue)
{
    Change(FIncomingHost, aValue.trimmed());
}

void TEmailConfig::SetOutgoingMailServer(const QString& aValue)
{
    QString value = aValue;
    // A blank host is guessed from the address: the domain example.com gives "mail.example.com".
    // Without an "@" in the address the host becomes empty.
    if (IsBlank(value)) {
        const int at = FEmailAddr.indexOf(QLatin1Char('@'));
        value = at < 0 ? QString() : (QStringLiteral("mail.") + FEmailAddr.mid(at + 1)).trimmed();
    }
    Change(FOutgoingHost, value);
}

void TEmailConfig::SetPort(uint16_t aValue)
{
    Change(FPort, aValue);
}

void TEmailConfig::SetSSLMethod(TMvSSLVersion aValue)
{
    Change(FSSLMethod, aValue);
}

void TEmailConfig::SetSSLMode(TMvSSLMode aValue)
{
    Change(FSSLMode, aValue);
}

void TEmailConfig::SetUsername(const QString& aValue)
{
    Change(FUsername, aValue.trimmed());
}

void TEmailConfig::SetPassword(const QString& aValue)
{
    // Compared as plain text, so entering the same password again does not mark the account as
    // modified.
    if (FEmailMethod == emQuorvelLive || aValue == Password())
        return;
    // An empty password is stored as empty, not as encoded text, because Password and
    // EmailConfigured recognise a missing password by that.
    FPassword = aValue.isEmpty() ? QString() : FEncrypter->EncodeToString(aValue);
    RequestModified();
}

// The value must already be encoded by the same encrypter, since Password will decode it.
void TEmailConfig::SetEncryptedPassword(const QString& aValue)
{
    Change(FPassword, aValue);
}

void TEmailConfig::SetUseTLS(TMvUseTLS aValue)
{
    Change(FUseTLS, aValue);
}

void TEmailConfig::SetAuthType(TMvAuthType aValue)
{
    if (aValue == FAuthType)
        return;
    FAuthType = aValue;
    // The sign-in address is looked up again only for a stored account that already had one.
    // ApplyProviderPresets clears the address first and so does not cause a lookup here.
    if (aValue == aatOAuth2 && FId != 0 && !FAuthSignInEmailAddress.isEmpty())
        ReloadSignInAddress();
    RequestModified();
}

void TEmailConfig::SetEmailClient(TEmailClient aValue)
{
    Change(FEmailClient, aValue);
}

void TEmailConfig::ReloadSignInAddress()
{
    // Cleared first, so that no address of an earlier sign-in remains when there is no OAuth2
    // object.
    FAuthSignInEmailAddress.clear();
    if (FOAuth2)
        FOAuth2->LoadTokens(FId, FAuthSignInEmailAddress);
}

// The order of the tests matters. A mail client needs no account data, the hosted method needs
// only the reply address, which EmailAddress returns for it, OAuth2 needs a token, and what
// remains needs both user name and password.
bool TEmailConfig::EmailConfigured() const
{
    if (!EmailEnabled())
        return false;
    if (FEmailMethod == emClient)
        return true;
    if (IsBlank(EmailAddress()))
        return false;
    if (FEmailMethod == emQuorvelLive)
        return true;
    if (FAuthType == aatOAuth2)
        return TokenAvailable();
    return !IsBlank(FUsername) && !IsBlank(FPassword);
}

// The configuration owns the returned account, which stays valid until the next call or until the
// configuration is destroyed. It is a snapshot: later changes made by the setters do not reach it.
TSMTPEmailAcct* TEmailConfig::EmailAccount()
{
    FEmailAcct.reset();
    auto account = std::make_unique<TSMTPEmailAcct>();
    account->SetAccountName(IsQuorvelLive() ? FAcctName + QStringLiteral(" via Quorvel Live")
                                            : FAcctName);
    account->SetAccountType(FAcctType);
    account->SetEmailAddress(FEmailAddr);
    account->SetReplyAddress(FReplyAddr);
    account->SetOutgoingMailServer(FOutgoingHost);
    account->SetPort(FPort);
    account->SetSSLMethod(FSSLMethod);
    account->SetSSLMode(FSSLMode);
    account->SetUsername(FUsername);
    // Decodes FPassword itself, because Password would return an empty string for the hosted
    // method. The account thus carries the password in plain text.
    account->SetPassword(FPassword.isEmpty() ? QString() : FEncrypter->DecodeFromString(FPassword));
    account->SetUseTLS(FUseTLS);
    account->SetAuthType(FAuthType);
    account->SetEmailMethod(FEmailMethod);
    FEmailAcct = std::move(account);
    return FEmailAcct.get();
}

void TEmailConfig::Load()
{
    // The method must be known before Refresh, which uses it to find the row.
    FEmailMethod = LoadEmailMethodOption(*fQvOptions);
    FEmailClient = LoadEmailClientOption(*fQvOptions);
    TEmailConfig::Refresh();
}

void TEmailConfig::Refresh()
{
    TUser* user =
        fUacProvider && fUacProvider->GetUserLoggedIn() ? fUacProvider->GetUserProperty() : nullptr;
    // Without a user or a row the fields keep their values, and esNew makes the next Save pass the
    // account as a new one.
    if (!user || !fDataSource->Load(user->UserID(), FEmailMethod)) {
        ForceState(esNew);
        return;
    }
    const IEmailConfigDS& row = *fDataSource;
    FId = row.GetId();
    FAcctName = row.GetAccountName();
    FAcctType = static_cast<TMvEmailAcctType>(row.GetAccountType());
    FReplyAddr = row.GetReplyAddress();
    // For the hosted method the address, server and security columns of the row are not taken
    // over.
    if (FEmailMethod != emQuorvelLive) {
        FEmailAddr = row.GetEmailAddress();
        FIncomingHost = row.GetIncomingMailServer();
        FOutgoingHost = row.GetOutgoingMailServer();
        FPort = row.GetPort();
        FSSLMethod = static_cast<TMvSSLVersion>(row.GetSSLMethod());
        FSSLMode = static_cast<TMvSSLMode>(row.GetSSLMode());
        FAuthType = static_cast<TMvAuthType>(row.GetAuthType());
        FUseTLS = static_cast<TMvUseTLS>(row.GetUseTLS());
    }
    if (FEmailMethod == emQuorvelLive) {
        // Credentials already in memory win over those of the row, which only fill in a blank user
        // name.
        if (IsBlank(FUsername)) {
            FUsername = row.GetUsername();
            FPassword = row.GetPassword();
        }
        // Neither memory nor the row had a user name, so the configuration file supplies the
        // account. esModified records that the row does not hold these values yet.
        if (IsBlank(FUsername)) {
            ReadQuorvelLiveConfig();
            FUsername = FEmailAddr;
            ForceState(esModified);
        } else if (FUsername != row.GetUsername() || FPassword != row.GetPassword()) {
            ForceState(esModified);
        } else {
            ForceState(esExisting);
        }
        return;
    }
    FUsername = row.GetUsername();
    FPassword = row.GetPassword();
    // The sign-in address is kept with the tokens under FId, which therefore has to be set by now.
    if (FAuthType == aatOAuth2)
        ReloadSignInAddress();
    ForceState(esExisting);
}

void TEmailConfig::Save()
{
    SaveEmailMethodOption(*fQvOptions, FEmailMethod);
    SaveEmailClientOption(*fQvOptions, FEmailClient);
    TUser* user =
        fUacProvider && fUacProvider->GetUserLoggedIn() ? fUacProvider->GetUserProperty() : nullptr;
    // The method and client options are already written at this point; only the account row needs
    // a user.
    if (!user)
        throw EMvException(QStringLiteral("No user is logged in to keep the email account for"));
    fDataSource->Save(user->UserID(), FEmailMethod, TAccountValues(*this), FState == esNew);
    // Read back from the data source, because the tokens are stored under this id.
    FId = fDataSource->GetId();
    ForceState(esExisting);
}

void TEmailConfig::Clear()
{
    // Must run before FId is set to 0, as the tokens are found by it.
    if (FOAuth2)
        FOAuth2->DeleteTokens(FId);
    FEmailAddr.clear();
    FPassword.clear();
    FAcctName.clear();
    FUsername.clear();
    FId = 0;
    ApplyProviderPresets();
    Save();
}

void TEmailConfig::ApplyProviderPresets()
{
    // Clearing comes before the setters below for a reason. With no address left,
    // SetOutgoingMailServer cannot derive a host from the old account when the preset host is
    // blank, and SetAuthType does not look up an old sign-in.
    FAuthSignInEmailAddress.clear();
    FEmailAddr.clear();
    FReplyAddr.clear();
    FUsername.clear();
    FPassword.clear();
    TSMTPEmailSettings presets;
    // The presets are chosen by FEmailMethod, so a caller that switches methods has to set it
    // first.
    SMTPSettingsForProvider(FEmailMethod, aatOAuth2, presets);
    SetAccountType(presets.AccountType);
    if (FOAuth2)
        FOAuth2->SelectProvider(presets.AuthProvider, presets.AccountType);
    SetAuthType(presets.AuthType);
    SetIncomingMailServer(presets.ImapHost);
    SetOutgoingMailServer(presets.SmtpHost);
    SetPort(presets.SmtpPort);
    SetSSLMethod(presets.SSLMethod);
    SetSSLMode(presets.SSLMode);
    SetUseTLS(presets.UseTLS);
}

void TEmailConfig::ReadQuorvelLiveConfig()
{
    const QString path = QDir(fProgramDir).filePath(QuorvelLiveConfigFileName);
    if (!QFileInfo::exists(path)) {
        ReportConfigFileFault(QStringLiteral("Missing configuration file: ") +
                              QuorvelLiveConfigFileName);
        return;
    }
    QString error;
    const std::optional<QByteArray> bytes =
        QvOs::ReadRegularFile(path, MaxQuorvelLiveConfigSize, error);
    QStringList lines;
    // A file that could not be read leaves the list empty and ends in the same fault as one with
    // too few lines.
    if (bytes) {
        // Text of two lines ending in CR LF splits into three pieces; the empty last one is
        // dropped and the loop below removes the CRs, which leaves two. An empty file ends with no
        // lines.
        lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
        // The line break that ends the last line starts no line of its own.
        if (lines.last().isEmpty())
            lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (lines.size() < 2) {
        ReportConfigFileFault(QStringLiteral("Invalid configuration file: ") +
                              QuorvelLiveConfigFileName);
        return;
    }
    // The first line is decoded into the address, while the second stays encoded, since FPassword
    // holds cipher text.
    FEmailAddr = FEncrypter->DecodeFromString(lines.at(0));
    FPassword = lines.at(1);
    const TEmailProviderSettings hosts = TEmailProviderSettings::Read();
    // The "@" makes the whole domain count, so a longer domain that merely ends in the same
    // letters does not match. For a matching address FOutgoingHost keeps its present value.
    if (!FEmailAddr.endsWith(QLatin1Char('@') + hosts.GmailDomain, Qt::CaseInsensitive))
        FOutgoingHost = hosts.MicrosoftSmtpHost;
}

void TEmailConfig::TakeDatasetName()
{
    if (const TDataIdentification* id = QvDataID())
        FAcctName = id->DataName1();
}

// An empty word list takes the dataset's address unconditionally; otherwise the address has to
// contain one of the words, so that a provider's account is not filled with an address from
// elsewhere.
void TEmailConfig::TakeDatasetAddress(const QStringList& aWhenContaining)
{
    const TDataIdentification* id = QvDataID();
    if (!id || (!aWhenContaining.isEmpty() && !ContainsAny(id->Email(), aWhenContaining)))
        return;
    FEmailAddr = id->Email();
    FUsername = id->Email();
}

void TEmailConfig::DatasetSetup()
{
    // The presets go first because they clear the address and user name that the following steps
    // fill in.
    ApplyProviderPresets();
    TakeDatasetName();
    TakeDatasetAddress({});
}

void TEmailConfig::QuorvelLiveSetup()
{
    // The presets clear the fields, the file then brings address and password, and only after that
    // can the user name copy the address. The dataset's own address becomes the reply address, so
    // answers go to the user.
    ApplyProviderPresets();
    ReadQuorvelLiveConfig();
    FUsername = FEmailAddr;
    if (const TDataIdentification* id = QvDataID()) {
        FAcctName = id->DataName1();
        FReplyAddr = id->Email();
    }
}

void TEmailConfig::SetEmailMethod(TEmailMethod aValue)
{
    // emUndefined passes even when it is already set, because it asks for the default setup.
    if (aValue == FEmailMethod && aValue != emUndefined)
        return;
    TEmailMethod value = aValue;
    const bool hosted = IsQuorvelLive();
    // A hosted session accepts the numbers 3 to 20: emClient, which is 2, becomes emUndefined,
    // while emGmail, which is 11, stays.
    if (hosted && (value < emFuture3 || value > emOther))
        value = emUndefined;
    if (!hosted && value == emQuorvelLive)
        value = emUndefined;
    FEmailMethod = value;
    const TEmailProviderSettings hosts = TEmailProviderSettings::Read();
    const auto providerSetup = [&](const QStringList& aWords) {
        ApplyProviderPresets();
        TakeDatasetName();
        TakeDatasetAddress(aWords);
    };
    switch (value) {
    case emUndefined:
        if (hosted) {
            QuorvelLiveSetup();
        } else {
            // Set before DatasetSetup, so that the presets are those of emClient and not of
            // emUndefined.
            FEmailMethod = emClient;
            FAcctType = aeatNone;
            DatasetSetup();
        }
        break;
    case emClient:
        FAcctType = aeatNone;
        ApplyProviderPresets();
        break;
    case emQuorvelLive:
        QuorvelLiveSetup();
        break;
    case emGmail:
        providerSetup({hosts.GmailDomain});
        break;
    case emMicrosoft:
        providerSetup(hosts.MicrosoftDomains);
        break;
    case emBigPond:
        // Only the first brand word counts here, whereas emTelstraMail below accepts any of them.
        providerSetup(hosts.BigPondBrandWords.mid(0, 1));
        break;
    case emTelstraMail:
        providerSetup(hosts.BigPondBrandWords);
        break;
    case emOther:
        DatasetSetup();
        break;
    default:
        break;
    }
    RequestModified();
}

// Exchanges the code for tokens, finds out which address signed in and stores the tokens only if
// it is the account's address. aStatus is written only when the result is false, and a missing
// OAuth2 object throws instead.
bool TEmailConfig::PrepOAuth2Access(const QString& aAuthCode, TEmailOAuthStatus& aStatus)
{
    if (!FOAuth2)
        throw EMvException(QStringLiteral("No OAuth2 sign-in is installed for email accounts"));
    FOAuth2->ChangeAuthCodeToAccessToken(aAuthCode);
    FOAuth2->AccessTokenReceived();
    // For Microsoft the address is asked from the Graph service; the other methods read it from
    // the identity token.
    if (FEmailMethod == emMicrosoft) {
        const auto graph = ServiceLocator().GetService<IMicrosoftGraphEmail>();
        graph->SetOAuth2(FOAuth2);
        FAuthSignInEmailAddress = graph->SignedInEmailAddress();
    } else {
        QString address;
        if (!TIdentityTokenClaims(FOAuth2->Authenticator().IdToken)
                 .TryGetValue(QStringLiteral("email"), address)) {
            aStatus = eosEmailAddressNotFoundInToken;
            return false;
        }
        FAuthSignInEmailAddress = address;
    }
    // Upper and lower case do not matter. On a mismatch the tokens are not saved, though
    // FAuthSignInEmailAddress already names the address that signed in.
    if (FEmailAddr.compare(FAuthSignInEmailAddress, Qt::CaseInsensitive) != 0) {
        aStatus = eosWrongEmailAddress;
        return false;
    }
    FOAuth2->SaveTokens(FId, FAuthSignInEmailAddress);
    FOAuth2->TokensSaved(FId);
    return true;
}

// Returns null without a session, and also when the session's object is missing or is not an
// IEmailConfig, so callers must check. A non-null result shares ownership with the session.
IEmailConfigPtr SessionEmailConfig()
{
    TQuorvelSession* session = QvSession();
    return session ? std::dynamic_pointer_cast<IEmailConfig>(session->EmailConfig()) : nullptr;
}
