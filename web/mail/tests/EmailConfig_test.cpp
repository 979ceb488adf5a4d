/*
 * Checks the mail account configuration on its own, then through the session with a real table
 * behind it. The first fixture builds configurations with no user logged in and covers presets,
 * default values, state changes, sign-in, the hosted account file, validation and the separate
 * method option. The second registers its services in the global container, opens a dataset and
 * compares the saved rows, running on each database engine. Both give the configuration a cipher
 * made from the same key, so the tests can decode what was stored. Tests that fill the global
 * container reset it at the end, because it outlives them.
 */
#include "access/UacRegModule.h"
#include "core/base/MvWin32.h"
#include "core/crypto/MvEncryptP.h"
#include "core/log/tests/RecordingMessages.h"
#include "core/options/QvOptions.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "database/datasource/tests/DataSourceTestSupport.h"
#include "datasets/Qv.Session.h"
#include "datasets/tests/DataSelectTestSupport.h"
#include "platform/db/DbQuery.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "web/mail/Qv.Email.Api.Interfaces.h"
#include "web/mail/Qv.Email.Registration.h"
#include "web/mail/Qv.Service.EmailConfig.h"
#include "web/mail/Qv.Service.EmailConfigValidator.h"
#include "web/mail/Qv.Service.EmailMethod.h"
#include "web/mail/tests/MailTestDoubles.h"

#include <QDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Stored text can be decoded only with the key that enciphered it, so the fixtures hand the same
// cipher object to the configuration and to their own checks.
const QByteArray CipherKey = "a test key of the string cipher, not the installation's own key..";

// Switches hosted mode on or off through Live, which can be changed while others hold the object.
// The other answers are empty or false.
class TLiveMode : public IQuorvelLiveMode
{
public:
    bool Live = false;
    bool GetIsLiveMode() override { return Live; }
    QString GetNetUserName() override { return {}; }
    QString GetCompanyCode() override { return {}; }
    bool ValidLiveDirectory(const QString&) override { return false; }
};

class TLoggedIn : public TUacPermissionDefault
{
public:
    // A user object is set at once because the dataset fixture gives it an ID through
    // GetUserProperty.
    TLoggedIn() { SetUser(std::make_unique<TUser>()); }
    bool GetUserLoggedIn() const override { return LoggedIn; }
    // On by default. NewConfig turns it off to keep the account row out of the first group of
    // tests.
    bool LoggedIn = true;
};

// A token provider that signs in with the identity token it is given.
class TSignIn : public TMailTokens
{
public:
    bool Available = true;
    QString KeptAddress;
    bool TokenAvailable() override { return Available; }
    // Hands back an address kept with the tokens, which is empty unless a test sets KeptAddress.
    void LoadTokens(uint32_t, QString& aSignInAddress) override { aSignInAddress = KeptAddress; }
};

// Supplies just a sign-in address. The setters do nothing, and the status is always 200.
class TGraphSignIn : public IMicrosoftGraphEmail
{
public:
    QString Address;
    int32_t StatusCode() override { return 200; }
    void SetOAuth2(IMvOAuth2Ptr) override {}
    void SetOnError(TEvent_ExtendedStatus) override {}
    void SetOnStatus(TEvent_Status) override {}
    QString SignedInEmailAddress() override { return Address; }
    bool SendMessage(const IEmailMessage&) override { return false; }
};

// Builds a token whose middle part is {"email":"..."}. The address is put in without JSON
// escaping, so it must not contain a quote or a backslash.
QString IdToken(const QString& aEmail)
{
    const auto b64 = [](const QByteArray& text) {
        return text.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(b64("{\"alg\":\"none\"}") + "." +
                               b64("{\"email\":\"" + aEmail.toUtf8() + "\"}") + ".sig");
}

std::shared_ptr<IQvOptions> NewOptions(TContainer& aContainer)
{
    return std::make_shared<TQvOptions>(std::make_shared<TQvOptionsSvcFactory>(
        std::make_shared<TQvOptionDirs>([] { return false; }), aContainer, [] { return QUuid(); }));
}

// No user is logged in, so the account row is never read or written.
class EmailConfigTest : public ::testing::Test
{
protected:
    // Without an argument there is no token provider, which is a case of its own for OAuth2
    // accounts. The data source gets a null database, which works only because LoggedIn is turned
    // off first. The last argument is the folder where the hosted account file is looked up.
    std::unique_ptr<TEmailConfig> NewConfig(IMvOAuth2Ptr aOAuth2 = nullptr)
    {
        Uac->LoggedIn = false;
        return std::make_unique<TEmailConfig>(Live, std::make_shared<TEmailConfigDS>(nullptr),
                                              std::move(aOAuth2), Uac, Options, Cipher,
                                              QvTest::TempPath("program"));
    }
    // Writes the two lines the hosted mode expects, first the address and then the password, each
    // enciphered and ended with CR LF. NewConfig must use the same Cipher to read them.
    void WriteHostedAccount(const QString& aAddress, const QString& aPassword)
    {
        QvTest::WriteFile(
            QvTest::TempPath("program/qrvllive.cfg"),
            (Cipher->EncodeToString(aAddress) + "\r\n" + Cipher->EncodeToString(aPassword) + "\r\n")
                .toUtf8());
    }

    // Must stay before Options, whose initialiser uses it; members are initialised in the order
    // they are declared.
    TContainer Container;
    std::shared_ptr<IQvOptions> Options = NewOptions(Container);
    std::shared_ptr<TLiveMode> Live = std::make_shared<TLiveMode>();
    std::shared_ptr<TLoggedIn> Uac = std::make_shared<TLoggedIn>();
    std::shared_ptr<TMvEncrypt> Cipher = std::make_shared<TMvEncrypt>(CipherKey);
};

// Write is the method a test sets and Method the one it reads back. They differ where the mode
// does not allow the written one.
struct TMethodCase
{
    const char* Name;
    bool Hosted;
    TEmailMethod Write;
    TEmailMethod Method;
    TMvEmailAcctType AccountType;
    TMvAuthType AuthType;
    uint16_t Port;
};

TEST_F(EmailConfigTest, WritingTheMethodSetsItUpByItsPresets)
{
    // Outside hosted mode the hosted and the undefined method both turn into the desktop client,
    // and in hosted mode the desktop client turns into undefined. The others are kept and bring
    // their own account type, authorisation and port: Gmail, for example, gives API, OAuth2 and
    // 587. For no mail the port stays 0.
    const TMethodCase cases[] = {
        {"hosted method outside hosted mode", false, emQuorvelLive, emClient, aeatNone, aatNone,
         25},
        {"undefined outside hosted mode", false, emUndefined, emClient, aeatNone, aatNone, 25},
        {"desktop client in hosted mode", true, emClient, emUndefined, aeatNone, aatNone, 25},
        {"first provider", false, emGmail, emGmail, aeatAPI, aatOAuth2, 587},
        {"second provider", false, emMicrosoft, emMicrosoft, aeatAPI, aatOAuth2, 587},
        {"third provider", false, emBigPond, emBigPond, aeatSMTP, aatDefault, 465},
        {"other server", false, emOther, emOther, aeatSMTP, aatDefault, 25},
        {"no mail: nothing further", false, emNoEmail, emNoEmail, aeatNone, aatNone, 0},
    };
    TRecordingMessagesScope messages;
    for (const TMethodCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before the configuration is made, so the whole case runs in one mode.
        Live->Live = c.Hosted;
        auto config = NewConfig();
        config->SetEmailMethod(c.Write);
        EXPECT_EQ(config->EmailMethod(), c.Method);
        EXPECT_EQ(config->AccountType(), c.AccountType);
        EXPECT_EQ(config->AuthType(), c.AuthType);
        EXPECT_EQ(config->Port(), c.Port);
    }
}

TEST_F(EmailConfigTest, OnlyUndefinedReappliesThePresetsWhenWrittenAgain)
{
    auto config = NewConfig();
    config->SetEmailMethod(emOther);
    config->SetPort(2525);
    config->SetEmailMethod(emOther);
    // Writing the method that is already set leaves a port chosen by hand alone.
    EXPECT_EQ(config->Port(), 2525);

    // Undefined is read back as the desktop client. Writing it a second time puts the port back
    // from 2525 to 25, unlike the repeated write of emOther above.
    config->SetEmailMethod(emUndefined);
    config->SetPort(2525);
    config->SetEmailMethod(emUndefined);
    EXPECT_EQ(config->EmailMethod(), emClient);
    EXPECT_EQ(config->Port(), 25);
}

TEST_F(EmailConfigTest, ABlankOutgoingServerIsNamedAfterTheSendersDomain)
{
    const struct
    {
        const char* Address;
        // The server is "mail." followed by whatever comes after the "@". Without an "@" it stays
        // empty, and with nothing after it just "mail." remains.
        const char* Server;
    } cases[] = {{"jo@farm.example", "mail.farm.example"}, {"jo", ""}, {"jo@", "mail."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Address);
        auto config = NewConfig();
        config->SetEmailMethod(emOther);
        config->SetEmailAddress(c.Address);
        // A server name of blanks only counts as not given.
        config->SetOutgoingMailServer("  ");
        EXPECT_EQ(config->OutgoingMailServer(), c.Server);
        // The user name was not set, so it follows the address, even one without a domain.
        EXPECT_EQ(config->Username(), c.Address);
    }
}

TEST_F(EmailConfigTest, StateChangesOnlyAlongTheAllowedPaths)
{
    const struct
    {
        TEditState From;
        TEditState To;
        // The state expected afterwards. A change that is not allowed is ignored without an error:
        // a new account can't become modified or deleted, and an existing one can't become new
        // again. A new account with edits has its own state, esNewModified.
        TEditState Result;
    } cases[] = {
        {esNew, esModified, esNew},       {esNew, esNewModified, esNewModified},
        {esNull, esExisting, esExisting}, {esExisting, esModified, esModified},
        {esExisting, esNew, esExisting},  {esModified, esDeleted, esDeleted},
        {esNew, esDeleted, esNew},        {esModified, esNewModified, esModified},
    };
    auto config = NewConfig();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.From) << " -> " << int(c.To));
        // ForceState sets the starting point without applying the rules, which lets one
        // configuration serve for all rows. SetState is the call being tested.
        config->ForceState(c.From);
        config->SetState(c.To);
        EXPECT_EQ(config->State(), c.Result);
    }
}

TEST_F(EmailConfigTest, ConfiguredNeedsTheMethodsCredentials)
{
    const struct
    {
        const char* Name;
        TEmailMethod Method;
        const char* Address;
        const char* Username;
        const char* Password;
        bool WithTokens;
        // The desktop client needs no details at all. A server account needs an address and a
        // password, while an OAuth2 account needs a token in place of the password.
        bool Configured;
    } cases[] = {
        {"no mail", emNoEmail, "jo@farm.example", "jo", "pw", false, false},
        {"desktop client", emClient, "", "", "", false, true},
        {"blank password", emOther, "jo@farm.example", "jo", "", false, false},
        {"user and password", emOther, "jo@farm.example", "jo", "pw", false, true},
        {"blank address", emOther, "", "jo", "pw", false, false},
        {"OAuth2 without a token provider", emGmail, "jo@gmail.com", "", "", false, false},
        {"OAuth2 with a token", emGmail, "jo@gmail.com", "", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The null branch gives a configuration without a token provider. TSignIn reports a token
        // as available by default.
        auto config = NewConfig(c.WithTokens ? std::make_shared<TSignIn>() : nullptr);
        config->SetEmailMethod(c.Method);
        config->SetEmailAddress(c.Address);
        config->SetUsername(c.Username);
        config->SetPassword(c.Password);
        EXPECT_EQ(config->EmailConfigured(), c.Configured);
    }
}

TEST_F(EmailConfigTest, WithoutATokenProviderAnOAuth2AccountCannotSignIn)
{
    auto config = NewConfig();
    config->SetEmailMethod(emGmail);
    EXPECT_EQ(config->AuthType(), aatOAuth2);
    // The account still says that it needs authorisation, although there is nothing to obtain it
    // with. The accessors answer null and empty, whereas trying to sign in throws.
    EXPECT_TRUE(config->AuthenticationRequired());
    EXPECT_EQ(config->OAuth2(), nullptr);
    EXPECT_TRUE(config->OAuth2Uri().isEmpty());
    TEmailOAuthStatus status = eosOk;
    EXPECT_THROW(config->PrepOAuth2Access("code", status), EMvException);
}

TEST_F(EmailConfigTest, ThePasswordIsKeptEncipheredAndGivenBackInTheClear)
{
    auto config = NewConfig();
    config->SetEmailMethod(emOther);
    config->SetPassword("s3cret 'pw'");
    // The stored form differs from the password and decodes back to it. The getter and the account
    // handed to the sender both give the clear text, and the quotes in the password have to
    // survive the round trip.
    EXPECT_NE(config->EncryptedPassword(), "s3cret 'pw'");
    EXPECT_EQ(Cipher->DecodeFromString(config->EncryptedPassword()), "s3cret 'pw'");
    EXPECT_EQ(config->Password(), "s3cret 'pw'");
    EXPECT_EQ(config->EmailAccount()->Password(), "s3cret 'pw'");
}

TEST_F(EmailConfigTest, TheHostedAccountComesFromTheFileBesideTheProgram)
{
    const struct
    {
        const char* Address;
        // Chosen by the domain of the hosted address, ignoring case: GMAIL.com gives the Gmail
        // server, and the farm's own domain gives the Office 365 one.
        const char* Server;
    } cases[] = {{"office@GMAIL.com", "smtp.gmail.com"},
                 {"office@farm.example", "smtp.office365.com"}};
    Live->Live = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Address);
        // The file is rewritten for each case before the configuration is made, so an address
        // can't be left over from the previous one.
        WriteHostedAccount(c.Address, "hosted pw");
        auto config = NewConfig();
        config->SetAccountName("Farm");
        config->SetEmailMethod(emQuorvelLive);
        EXPECT_EQ(config->EmailMethod(), emQuorvelLive);
        EXPECT_EQ(config->EmailSendAddress(), c.Address);
        EXPECT_EQ(config->Username(), c.Address);
        EXPECT_EQ(config->OutgoingMailServer(), c.Server);
        // The hosted password is not shown by the configuration, and a password written to it has
        // no effect. It appears only in the account returned by EmailAccount, so code that sends
        // has to take it from there.
        EXPECT_TRUE(config->Password().isEmpty());
        config->SetPassword("ignored");
        TSMTPEmailAcct* account = config->EmailAccount();
        EXPECT_EQ(account->Password(), "hosted pw");
        // The account name set above gets the suffix " via Quorvel Live".
        EXPECT_EQ(account->AccountName(), "Farm via Quorvel Live");
        EXPECT_FALSE(config->AuthRequiresPassword());
    }
}

TEST_F(EmailConfigTest, AMissingOrUnreadableHostedAccountFileIsReportedAndChangesNothing)
{
    const struct
    {
        const char* Name;
        // Puts something at the path that can't be read as an account file. The first case does
        // nothing and so leaves the file missing, which has its own error text; the others share
        // one.
        std::function<void(const QString&)> Make;
        const char* Text;
    } cases[] = {
        {"missing", [](const QString&) {}, "Missing configuration file: qrvllive.cfg"},
        {"one line", [](const QString& p) { QvTest::WriteFile(p, "abc\r\n"); },
         "Invalid configuration file: qrvllive.cfg"},
        {"empty", [](const QString& p) { QvTest::WriteFile(p, ""); },
         "Invalid configuration file: qrvllive.cfg"},
        {"a folder", [](const QString& p) { QvTest::MakeNotAFile(QvTest::TNotAFile::Folder, p); },
         "Invalid configuration file: qrvllive.cfg"},
        {"a named pipe",
         [](const QString& p) { QvTest::MakeNotAFile(QvTest::TNotAFile::NamedPipe, p); },
         "Invalid configuration file: qrvllive.cfg"},
    };
    // Opening a named pipe for reading can block until something opens it for writing, so the
    // watchdog is there to keep the pipe case from hanging the run.
    QvTest::TPipeWatchdog watchdog;
    Live->Live = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = QvTest::TempPath(QStringLiteral("program/qrvllive.cfg"));
        // Removes what the previous case left behind. QFile::remove deletes a file or a pipe but
        // not a folder, so the folder is removed separately.
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.Make(path);
        // Made anew in each pass, so the list holds just the messages of this case.
        TRecordingMessagesScope messages;
        auto config = NewConfig();
        config->SetEmailMethod(emQuorvelLive);
        // A recorded message is its kind and its texts joined by bars. Comparing the whole list
        // also shows that the error is reported once only.
        EXPECT_EQ(messages.Messages->Shown,
                  QStringList{QStringLiteral("technical-error|%1|||").arg(c.Text)});
        EXPECT_TRUE(config->EmailSendAddress().isEmpty());
        EXPECT_TRUE(config->EncryptedPassword().isEmpty());
        // The server is the Gmail one although no address was read.
        EXPECT_EQ(config->OutgoingMailServer(), "smtp.gmail.com");
    }
}

TEST_F(EmailConfigTest, SignInTakesTheAddressOfTheIdentityTokenAndKeepsTheTokens)
{
    const struct
    {
        const char* Name;
        QString Token;
        bool Result;
        TEmailOAuthStatus Status;
    } cases[] = {
        {"same address", IdToken("Jo@Gmail.com"), true, eosOk},
        {"another address", IdToken("other@gmail.com"), false, eosWrongEmailAddress},
        {"no email claim", QString(), false, eosEmailAddressNotFoundInToken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto tokens = std::make_shared<TSignIn>();
        tokens->IdToken = c.Token;
        auto config = NewConfig(tokens);
        config->SetEmailMethod(emGmail);
        config->SetEmailAddress("jo@gmail.com");
        // Starts as eosOk, so the two failing cases show that the call really writes the status.
        TEmailOAuthStatus status = eosOk;
        EXPECT_EQ(config->PrepOAuth2Access("code", status), c.Result);
        EXPECT_EQ(status, c.Status);
    }
}

// SignedIn decides whether the token provider reports a token. An empty SignInAddress means that
// the case does no sign-in; Status and Message are what the validator must answer.
struct TValidationCase
{
    const char* Name;
    TEmailMethod Method;
    TMvEmailAcctType AccountType;
    TMvAuthType AuthType;
    bool SignedIn;
    const char* SignInAddress;
    TEmailConfigValidationStatus Status;
    const char* Message;
};

TEST_F(EmailConfigTest, TheValidatorChecksTheMethodAgainstTheAccount)
{
    // The first failing rule decides the message. A sign-in that is still to be done is not an
    // error, and an address differing only in case is accepted. SASL is refused over SMTP but
    // passes when no account type is set, so the rule belongs to the account type.
    const TValidationCase cases[] = {
        {"desktop client", emClient, aeatNone, aatNone, false, "", ecvsOk, "Ok"},
        {"no authorisation", emOther, aeatSMTP, aatNone, false, "", ecvsSystemError,
         "Authorisation type is not set."},
        {"first provider over SMTP with OAuth2", emGmail, aeatSMTP, aatOAuth2, true, "",
         ecvsSystemError, "Gmail OAuth authorisation is not supported for SMTP emailing."},
        {"first provider over SMTP", emGmail, aeatSMTP, aatDefault, false, "", ecvsOk, "Ok"},
        {"first provider's API without OAuth2", emGmail, aeatAPI, aatDefault, false, "",
         ecvsSystemError, "Emailing via the Gmail API requires authorisation."},
        {"first provider, sign-in still needed", emGmail, aeatAPI, aatOAuth2, false, "", ecvsOk,
         "Ok"},
        {"first provider, same address", emGmail, aeatAPI, aatOAuth2, true, "JO@farm.example",
         ecvsOk, "Ok"},
        {"first provider, another address", emGmail, aeatAPI, aatOAuth2, true, "x@gmail.com",
         ecvsUserError_AddressMismatch,
         "The 'From' email address jo@farm.example is not the address x@gmail.com used for "
         "Google sign in. Please correct the email address entered."},
        {"second provider over SMTP with OAuth2", emMicrosoft, aeatSMTP, aatOAuth2, true, "",
         ecvsSystemError, "Microsoft OAuth authorisation is not supported for SMTP emailing."},
        {"second provider without OAuth2", emMicrosoft, aeatAPI, aatDefault, false, "",
         ecvsSystemError, "Emailing via Microsoft Exchange or Outlook.com requires authorisation."},
        {"second provider, another address", emMicrosoft, aeatAPI, aatOAuth2, true, "x@outlook.com",
         ecvsUserError_AddressMismatch,
         "The 'From' email address jo@farm.example is not the address x@outlook.com used for "
         "Microsoft sign in. Please correct the email address entered."},
        {"an API elsewhere", emOther, aeatAPI, aatDefault, false, "", ecvsSystemError,
         "Emailing via an API is not available for this email provider."},
        {"SASL over SMTP", emYahooMail, aeatSMTP, aatSASL, false, "", ecvsSystemError,
         "Emailing via SMTP requires a valid authorisation type."},
        {"no account type", emYahooMail, aeatNone, aatSASL, false, "", ecvsOk, "Ok"},
    };
    // The second provider's sign-in address comes from its mail service.
    auto graph = std::make_shared<TGraphSignIn>();
    ResetGlobalContainer();
    // Registered before Build, and kept in a local pointer as well so that each case can change
    // the address it reports.
    GlobalContainer().RegisterInstance<IMicrosoftGraphEmail>(graph);
    GlobalContainer().Build();
    for (const TValidationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto tokens = std::make_shared<TSignIn>();
        tokens->Available = c.SignedIn;
        tokens->IdToken = IdToken(c.SignInAddress);
        auto config = NewConfig(tokens);
        config->SetEmailMethod(c.Method);
        config->SetEmailAddress("jo@farm.example");
        // Set after the method, because writing the method applies its presets and would replace
        // the account and authorisation types of the case.
        config->SetAccountType(c.AccountType);
        config->SetAuthType(c.AuthType);
        if (*c.SignInAddress) {
            // Set in both places, the token above and the mail service here, because the providers
            // get their sign-in address from different sources.
            graph->Address = c.SignInAddress;
            TEmailOAuthStatus status = eosOk;
            // The result is ignored, since it is false for the cases with another address. What
            // matters is that the sign-in address is kept even then, which the assertion below
            // confirms before the validator relies on it.
            config->PrepOAuth2Access("code", status);
            ASSERT_EQ(config->AuthSignInEmailAddress(), c.SignInAddress);
        }
        TEmailConfigValidator validator;
        validator.Validate(*config);
        EXPECT_EQ(validator.IsValid(), c.Status);
        EXPECT_EQ(validator.StatusMessage(), c.Message);
    }
    // Takes the Graph object out again, so later tests don't find it in the container.
    ResetGlobalContainer();
}

TEST_F(EmailConfigTest, AFailedValidationIsWrittenToTheEmailLog)
{
    auto config = NewConfig();
    config->SetEmailMethod(emYahooMail);
    config->SetEmailAddress("jo@farm.example");
    config->SetAccountType(aeatSMTP);
    config->SetAuthType(aatSASL);
    TEmailConfigValidator validator;
    // The first check fails and writes one line. The second, with a valid authorisation type,
    // passes and must write nothing, so both counts below stay at 1.
    validator.Validate(*config);
    config->SetAuthType(aatDefault);
    validator.Validate(*config);
    ASSERT_EQ(validator.IsValid(), ecvsOk);

    const QString log =
        QString::fromUtf8(QvTest::ReadFile(QDir(TMvWinPath::GetLogsDir()).filePath("Email.log")));
    // The enums are logged as numbers, so a change to their values changes this line: 13 is
    // emYahooMail, 1 is aeatSMTP and 2 is aatSASL. The two blanks before TEmailMethod surround the
    // empty sign-in address.
    const QString line = QStringLiteral(
        "EMAIL VALIDATION ERROR: Emailing via SMTP requires a valid authorisation type. - Email "
        "address: jo@farm.example - Auth Sign In Address (if applicable):  TEmailMethod:13 "
        "TMvEmailAcctType:1 TMvAuthType:2");
    EXPECT_EQ(log.count(line), 1) << log.toStdString();
    EXPECT_EQ(log.count("EMAIL VALIDATION ERROR"), 1);
}

// The options service keeps each store for the process, so a change made through it after the
// check was made is what another part of the program saves.
TEST_F(EmailConfigTest, TheMethodCheckReadsTheOptionChangedAfterItWasMade)
{
    auto config = NewConfig();
    config->SetEmailClient(ecThunderbird);
    TEmailMethodCheck check(Options, *config);
    // No method has been saved in the options yet, so the check says undefined. The name of the
    // mail program comes from the configuration passed to it.
    EXPECT_EQ(check.EmailMethod(), emUndefined);
    EXPECT_FALSE(check.UsesMAPIEmailClient());
    EXPECT_EQ(check.EmailClientString(), "Mozilla Thunderbird");

    // Saved through the options service and not through the check, which has to notice it on the
    // next call.
    SaveEmailMethodOption(*Options, emClient);
    EXPECT_TRUE(check.UsesMAPIEmailClient());
    EXPECT_EQ(check.EmailMethod(), emClient);
    check.SetEmailMethod(emOther);
    // Setting the method on the check does not write the option, so the saved value is still the
    // desktop client.
    EXPECT_EQ(LoadEmailMethodOption(*Options), emClient);
}

TEST_F(EmailConfigTest, WithoutTheMailRegistrationTheSessionHasNoConfiguration)
{
    TQuorvelSession session;
    // Holds only while the global container has no mail types registered, so tests that register
    // them must reset it. The session then answers with null and 0 and does not throw.
    EXPECT_EQ(session.EmailConfig(), nullptr);
    EXPECT_EQ(session.EmailMethod(), 0);
}

// The account row of the open dataset, reached through the session.
class EmailConfigDatasetTest : public DatasetLocationTest
{
protected:
    void SetUp() override
    {
        DatasetLocationTest::SetUp();
        // A skip in the base class only ends the base SetUp, so it has to be tested here, or the
        // rest would run without a database.
        if (IsSkipped())
            return;
        fDb = Open(AddEmpty("Farm"));
        // The dataset starts empty, so the account table is created before anything asks for a
        // configuration.
        CreateOrUpgradeNamedTable(*fDb, QStringLiteral("EmailConfig"), QString(), nullptr);
        ResetGlobalContainer();
        TContainer& c = GlobalContainer();
        c.RegisterInstance<IQuorvelLiveMode>(std::make_shared<TLiveMode>());
        auto uac = std::make_shared<TLoggedIn>();
        // The ID that appears first in each expected row. This user counts as logged in, so
        // accounts are read from and written to the table.
        uac->GetUserProperty()->SetUserID(7);
        c.RegisterInstance<IUacPermission>(uac);
        c.RegisterInstance<IQvOptions>(NewOptions(c));
        // The same cipher that Rows decodes with.
        c.RegisterInstance(fCipher);
        auto provider = std::make_shared<TTestDatabaseProvider>();
        // A plain pointer that does not own the database; fDb stays the owner.
        provider->Db = fDb.get();
        c.RegisterInstance<IDatabaseProvider>(provider);
        // The services above and the mail types must all be registered before Build.
        RegisterEmailTypes(c);
        c.Build();
    }
    // Runs before fDb is destroyed, so the container does not keep a provider that points to a
    // closed database.
    void TearDown() override { ResetGlobalContainer(); }

    // Gives each account as "user|method|address|password|port", oldest first, with the password
    // decoded. A row "7|20|||25" has neither address nor password.
    QStringList Rows()
    {
        TDbQuery q(fDb.get());
        q.SetSQL(QStringLiteral("SELECT \"UserID\", \"EmailMethod\", \"EmailAddress\", "
                                "\"Password\", \"Port\" FROM \"EmailConfig\" ORDER BY \"ID\""));
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            const QString password = q.FieldByName("Password").AsString();
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q.FieldByName("UserID").AsString(),
                             q.FieldByName("EmailMethod").AsString(),
                             q.FieldByName("EmailAddress").AsString(),
                             password.isEmpty() ? QString() : fCipher->DecodeFromString(password),
                             q.FieldByName("Port").AsString());
            // The passwords used in these tests all contain "pw", so finding it in the column
            // would mean that one was stored in the clear.
            EXPECT_FALSE(password.contains("pw")) << password.toStdString();
        }
        return rows;
    }

    std::unique_ptr<TMvDataBase> fDb;
    std::shared_ptr<TMvEncrypt> fCipher = std::make_shared<TMvEncrypt>(CipherKey);
};
QV_ON_EACH_ENGINE(EmailConfigDatasetTest);

TEST_P(EmailConfigDatasetTest, TheSessionKeepsTheUsersAccountWithItsPasswordEnciphered)
{
    TQuorvelSession session;
    // The session returns a more general pointer, so it is cast to reach the full interface. A
    // null result would make the lines below crash, hence the assertion.
    IEmailConfigPtr config = std::dynamic_pointer_cast<IEmailConfig>(session.EmailConfig());
    ASSERT_NE(config, nullptr);
    // Asking again gives the same object until ClearEmailConfig is called.
    EXPECT_EQ(session.EmailConfig(), config);
    EXPECT_EQ(config->State(), esNew);
    config->SetEmailMethod(emOther);
    // The apostrophes here and in the password would break an SQL text that was put together
    // without quoting.
    config->SetEmailAddress("o'brien@farm.example");
    config->SetPassword("s3cret 'pw'");
    config->Save();
    // User 7, method 20 for emOther, and port 25 from that method's presets.
    EXPECT_EQ(Rows(), QStringList{"7|20|o'brien@farm.example|s3cret 'pw'|25"});

    // Makes the session drop its configuration, so the next one has to be loaded from the table.
    session.ClearEmailConfig();
    config = std::dynamic_pointer_cast<IEmailConfig>(session.EmailConfig());
    EXPECT_EQ(session.EmailMethod(), emOther);
    EXPECT_EQ(config->State(), esExisting);
    EXPECT_EQ(config->EmailAddress(), "o'brien@farm.example");
    EXPECT_EQ(config->Password(), "s3cret 'pw'");
    config->SetPort(587);
    // Changing a loaded account marks it as modified, and saving then updates its row instead of
    // adding a second one.
    EXPECT_EQ(config->State(), esModified);
    config->Save();
    EXPECT_EQ(Rows(), QStringList{"7|20|o'brien@farm.example|s3cret 'pw'|587"});

    // Takes effect in the table without a call to Save. The row stays with its user and method,
    // while address and password are emptied and the port goes back from 587 to 25.
    config->Clear();
    EXPECT_EQ(Rows(), QStringList{"7|20|||25"});
    session.ClearEmailConfig();
    config = std::dynamic_pointer_cast<IEmailConfig>(session.EmailConfig());
    EXPECT_TRUE(config->EmailAddress().isEmpty());
    EXPECT_TRUE(config->Password().isEmpty());
    EXPECT_FALSE(config->EmailConfigured());
}

TEST_P(EmailConfigDatasetTest, EachMethodKeepsAnAccountOfItsOwn)
{
    const auto config = ServiceLocator().GetService<IEmailConfig>();
    config->SetEmailMethod(emOther);
    config->SetEmailAddress("office@farm.example");
    config->SetPassword("pw one");
    config->Save();
    config->SetEmailMethod(emBigPond);
    // Loads the account of the newly chosen method. There is none yet, so the state is esNew and
    // the next Save adds a row and leaves the first one alone.
    config->Refresh();
    EXPECT_EQ(config->State(), esNew);
    config->SetEmailAddress("office@bigpond.example");
    config->SetPassword("pw two");
    config->Save();
    // The first account is unchanged. The second has method 14, emBigPond, with the port 465 of
    // its presets.
    EXPECT_EQ(Rows(), (QStringList{"7|20|office@farm.example|pw one|25",
                                   "7|14|office@bigpond.example|pw two|465"}));
    const auto check = ServiceLocator().GetService<IEmailMethodCheck>();
    // The check reports the method saved last, although an account exists for each of the two.
    EXPECT_EQ(check->EmailMethod(), emBigPond);
    EXPECT_FALSE(check->UsesMAPIEmailClient());
}

} // namespace
