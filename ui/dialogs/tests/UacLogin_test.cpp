#include "ui/dialogs/Qv.UI.PasswordEntry.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/dialogs/Qv.UI.UacLogin.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "access/UacOnlineAccountsLogin.h"
#include "access/UacSessionHooks.h"
#include "core/base/Qv.Types.WebExceptions.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvPasswordHash.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "datasets/qvCommsDM.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "datasets/tests/SessionTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QToolButton>

namespace {

QString Text(const QWidget& aForm, const char* aName)
{
    if (auto* edit = aForm.findChild<QLineEdit*>(QLatin1String(aName)))
        return edit->text();
    auto* label = Child<QLabel>(aForm, aName);
    return label ? label->text() : QString();
}

void Type(const QWidget& aForm, const char* aName, const QString& aText)
{
    if (auto* edit = Child<QLineEdit>(aForm, aName))
        edit->setText(aText);
}

void Click(const QWidget& aForm, const char* aName)
{
    if (auto* button = Child<QAbstractButton>(aForm, aName))
        QTest::mouseClick(button, Qt::LeftButton);
}

std::unique_ptr<TUser> NewUser(const QString& aName, const QString& aEmail = QString(),
                               const QString& aAccountId = QString())
{
    return std::make_unique<TUser>(7, aName, QString(), QString(), QString(), aAccountId, aEmail,
                                   QStringLiteral("stored"), true, false, false, false);
}

// The dataset's users and the online-account service of a hosted program.
class TDirectoryDouble : public IUacLoginDirectory
{
public:
    std::unique_ptr<TUser> GetUser(const QString& aName) override
    {
        Asked << aName;
        if (aName.compare(QStringLiteral("jill"), Qt::CaseInsensitive) == 0)
            return NewUser(QStringLiteral("jill"));
        if (aName.compare(QStringLiteral("tom@farm.nz"), Qt::CaseInsensitive) == 0)
            return NewUser(QStringLiteral("tom"), QStringLiteral("tom@farm.nz"),
                           QStringLiteral("acc-tom"));
        return nullptr;
    }
    std::unique_ptr<TUser> GetUserForOnlineAccountId(const QString& aOnlineAccountId) override
    {
        return aOnlineAccountId == QStringLiteral("acc-ann")
                   ? NewUser(QStringLiteral("ann"), QStringLiteral("ann@farm.nz"), aOnlineAccountId)
                   : nullptr;
    }
    QString OnlineAccountIdForEmail(const QString& aEmail) override
    {
        if (aEmail == QStringLiteral("down@farm.nz"))
            throw EWebException(QStringLiteral("The service did not answer"), QString(), QString(),
                                false);
        return aEmail == QStringLiteral("ann@farm.nz") ? QStringLiteral("acc-ann") : QString();
    }
    QStringList Asked;
};

class UacLoginDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { TQvMessageService::Register(fMessages); }
    void TearDown() override { TQvMessageService::Register(nullptr); }

    std::unique_ptr<TfrmUACLogin> Login(bool aHosted)
    {
        return std::make_unique<TfrmUACLogin>(fDirectory, [aHosted] { return aHosted; });
    }

    std::shared_ptr<TDirectoryDouble> fDirectory = std::make_shared<TDirectoryDouble>();
    std::shared_ptr<TRecordingMessages> fMessages = std::make_shared<TRecordingMessages>();
};

TEST_F(UacLoginDialogTest, HandsOnTrimmedNameAndPasswordAndCancelEmptiesBoth)
{
    // The window speaks under the program's title, as its boxes do, not the family launcher's.
    QvApp::SetTitle(QStringLiteral("Quorvel Ostrel 11"));
    const auto untitled = qScopeGuard([] { QvApp::SetTitle(QString()); });
    auto form = Login(false);
    form->SetUsername(QStringLiteral("Admin"));
    form->show();
    EXPECT_EQ(QStringLiteral("Quorvel Ostrel 11"), form->windowTitle());
    EXPECT_EQ(QStringLiteral("Admin"), Text(*form, "edtUsername"));
    EXPECT_EQ(QStringLiteral("Username"), Text(*form, "lblUsername"));
    EXPECT_EQ(QStringLiteral("Password"), Text(*form, "lblPassword"));
    EXPECT_EQ(QStringLiteral("&Login"), Child<QPushButton>(*form, "btnOk")->text());
    EXPECT_TRUE(Child<QPushButton>(*form, "btnBack")->isHidden());
    EXPECT_EQ(QLineEdit::Password, Child<QLineEdit>(*form, "edtPassword")->echoMode());
    EXPECT_EQ(320, Child<QLineEdit>(*form, "edtUsername")->maxLength());

    // A blank name keeps the dialog open.
    Type(*form, "edtUsername", QStringLiteral("   "));
    Click(*form, "btnOk");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Text(*form, "edtUsername").isEmpty());

    Type(*form, "edtUsername", QStringLiteral("  jill "));
    Type(*form, "edtPassword", QStringLiteral(" secret pass  "));
    // The password can be looked at while it is typed, and is masked again after.
    auto* view = Child<QToolButton>(*form, "btnViewPassword");
    ASSERT_TRUE(view->isEnabled());
    Click(*form, "btnViewPassword");
    EXPECT_EQ(QLineEdit::Normal, Child<QLineEdit>(*form, "edtPassword")->echoMode());
    EXPECT_EQ(QStringLiteral("&Hide"), view->text());
    Click(*form, "btnViewPassword");
    EXPECT_EQ(QLineEdit::Password, Child<QLineEdit>(*form, "edtPassword")->echoMode());

    Click(*form, "btnOk");
    EXPECT_EQ(1, form->result());
    EXPECT_EQ(QStringLiteral("jill"), form->Username());
    EXPECT_EQ(QStringLiteral("secret pass"), form->Password());
    EXPECT_TRUE(fDirectory->Asked.isEmpty()) << "outside hosted mode nobody is looked up";

    auto cancelled = Login(false);
    cancelled->SetUsername(QStringLiteral("jill"));
    cancelled->show();
    Type(*cancelled, "edtPassword", QStringLiteral("secret"));
    Click(*cancelled, "btnCancel");
    EXPECT_EQ(2, cancelled->result());
    EXPECT_TRUE(cancelled->Username().isEmpty());
    EXPECT_TRUE(cancelled->Password().isEmpty());
    EXPECT_TRUE(Text(*cancelled, "edtUsername").isEmpty());
    EXPECT_TRUE(Text(*cancelled, "edtPassword").isEmpty());
}

TEST_F(UacLoginDialogTest, DoubleClickOnThePasswordLabelShowsTheRecoveryKey)
{
    auto form = Login(false);
    form->SetRandomDatasetKey(QStringLiteral("0a1b2c3d"));
    form->show();
    auto* key = Child<QLineEdit>(*form, "edtRandomDatasetKey");
    EXPECT_TRUE(key->isHidden());
    EXPECT_TRUE(key->isReadOnly());
    QTest::mouseDClick(Child<QLabel>(*form, "lblPassword"), Qt::LeftButton);
    EXPECT_FALSE(key->isHidden());
    EXPECT_EQ(QStringLiteral("0a1b2c3d"), key->text());
}

TEST_F(UacLoginDialogTest, HostedModeAsksTheNameFirstAndAPasswordOnlyOfLocalUsers)
{
    // A local user goes from the name to the password.
    auto local = Login(true);
    local->show();
    EXPECT_EQ(QStringLiteral("&Next"), Child<QPushButton>(*local, "btnOk")->text());
    EXPECT_TRUE(Child<QWidget>(*local, "pnlPassword")->isHidden());
    Type(*local, "edtUsername", QStringLiteral(" jill "));
    Click(*local, "btnOk");
    EXPECT_TRUE(local->isVisible());
    EXPECT_FALSE(Child<QWidget>(*local, "pnlPassword")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(*local, "btnBack")->isHidden());
    EXPECT_EQ(QStringLiteral("jill"), Text(*local, "lblOnlineUsername"));
    EXPECT_TRUE(Child<QLineEdit>(*local, "edtUsername")->isHidden());
    Type(*local, "edtPassword", QStringLiteral("secret "));
    Click(*local, "btnOk");
    EXPECT_EQ(1, local->result());
    EXPECT_EQ(QStringLiteral("jill"), local->Username());
    EXPECT_EQ(QStringLiteral("secret"), local->Password());

    // Back returns to the name.
    auto back = Login(true);
    back->SetUsername(QStringLiteral("jill"));
    back->show();
    EXPECT_FALSE(Child<QWidget>(*back, "pnlPassword")->isHidden())
        << "a local user given by the caller starts at the password";
    Click(*back, "btnBack");
    EXPECT_TRUE(Child<QWidget>(*back, "pnlPassword")->isHidden());
    EXPECT_FALSE(Child<QLineEdit>(*back, "edtUsername")->isHidden());

    // An online account closes the dialog without a password: by its e-mail as a user's, and
    // by an account that the service knows for the e-mail.
    struct TCase
    {
        QString Typed;
        QString AccountId;
    };
    for (const TCase& c : {TCase{QStringLiteral("tom@farm.nz"), QString()},
                           TCase{QStringLiteral(" ann@farm.nz"), QStringLiteral("acc-ann")}}) {
        auto online = Login(true);
        online->show();
        Type(*online, "edtUsername", c.Typed);
        Click(*online, "btnOk");
        EXPECT_EQ(1, online->result()) << c.Typed.toStdString();
        EXPECT_EQ(c.Typed.trimmed(), online->Username());
        EXPECT_TRUE(online->Password().isEmpty());
        EXPECT_EQ(c.AccountId, online->OnlineAccountId());
    }

    // A service that does not answer is shown and the dialog stays.
    auto down = Login(true);
    down->show();
    Type(*down, "edtUsername", QStringLiteral("down@farm.nz"));
    Click(*down, "btnOk");
    EXPECT_TRUE(down->isVisible());
    EXPECT_EQ(QStringList{QStringLiteral("The service did not answer")}, fMessages->Titles);
}

TEST(UacNewPasswordDialog, ChecksLengthAndMatchAndSetsThePasswordWithoutEdgeBlanks)
{
    struct TCase
    {
        QString Password;
        QString Confirm;
        QString Message; // empty: accepted
    };
    const QString tooLong = QString(65, u'x');
    const TCase cases[] = {
        {QStringLiteral("123456"), QStringLiteral("123456"),
         QStringLiteral("Passwords must be at least 7 characters long")},
        {QStringLiteral("1234567"), QStringLiteral("1234567"), QString()},
        {tooLong, tooLong, QStringLiteral("Passwords cannot be more than 64 characters long")},
        {QStringLiteral("   "), QStringLiteral("   "),
         QStringLiteral("The password cannot be blank.")},
        {QStringLiteral("1234567"), QStringLiteral("1234568"),
         QStringLiteral("Passwords do not match.")},
        // Blanks at the edges would make a password that no login can match: they are dropped,
        // so six letters within them are still too short.
        {QStringLiteral("  abcdef  "), QStringLiteral("  abcdef  "),
         QStringLiteral("Passwords must be at least 7 characters long")},
        {QStringLiteral(" secret12 "), QStringLiteral("secret12"), QString()},
    };
    for (const TCase& c : cases) {
        TfrmUacUserNewPassword form;
        form.show();
        EXPECT_EQ(QStringLiteral("User Password"), form.windowTitle());
        EXPECT_EQ(QStringLiteral("&Set"), Child<QPushButton>(form, "btnOk")->text());
        EXPECT_FALSE(Child<QPushButton>(form, "btnOk")->isEnabled());
        Type(form, "edtPassword", c.Password);
        Type(form, "edtConfirm", c.Confirm);
        ASSERT_TRUE(Child<QPushButton>(form, "btnOk")->isEnabled());
        Click(form, "btnOk");
        auto* validation = Child<QLabel>(form, "lblValidation");
        if (c.Message.isEmpty()) {
            EXPECT_EQ(1, form.result()) << c.Password.toStdString();
            EXPECT_TRUE(validation->isHidden());
            EXPECT_EQ(c.Password.trimmed(), form.Password());
        } else {
            EXPECT_TRUE(form.isVisible()) << c.Password.toStdString();
            EXPECT_FALSE(validation->isHidden());
            EXPECT_EQ(c.Message, validation->text());
        }
    }
}

TEST(UacPasswordEntry, AsksWithTheCallersPromptAndNeverShowsThePassword)
{
    TfrmEnterPassword form;
    form.SetPromptText(QStringLiteral("Password of the backup"));
    WhenShown<TfrmEnterPassword>([](TfrmEnterPassword& aForm) {
        EXPECT_EQ(QStringLiteral("Password of the backup"), Text(aForm, "lblPassword"));
        EXPECT_EQ(QLineEdit::Password, Child<QLineEdit>(aForm, "edtPassword")->echoMode());
        Type(aForm, "edtPassword", QStringLiteral("s3cret"));
        QTest::keyClick(&aForm, Qt::Key_Escape);
    });
    EXPECT_EQ(2, form.exec());
    WhenShown<TfrmEnterPassword>([](TfrmEnterPassword& aForm) { Click(aForm, "btnOk"); });
    EXPECT_EQ(1, form.exec());
    EXPECT_EQ(QStringLiteral("s3cret"), form.Password());
}

// --- Logging in while a dataset opens

// Answers every login dialog from a list, and every password change forced on a user with one new
// password.
class TLoginAnswers
{
public:
    struct TAnswer
    {
        QString User;
        QString Password; // "recovery": a recovery password for the key the dialog shows
    };
    std::deque<TAnswer> Answers;
    int Logins = 0;
    int PasswordChanges = 0;
    QString NewPassword = QStringLiteral("Pass word 9");
    std::function<QString(const QString& aKey)> Recovery;

    TLoginAnswers()
    {
        fTimer.setInterval(20);
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Answer(); });
        fTimer.start();
    }

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* login = qobject_cast<TfrmUACLogin*>(modal); login && login->isVisible()) {
            ++Logins;
            if (Answers.empty()) {
                Click(*login, "btnCancel");
                return;
            }
            const TAnswer answer = Answers.front();
            Answers.pop_front();
            QString password = answer.Password;
            if (password == QStringLiteral("recovery")) {
                QTest::mouseDClick(Child<QLabel>(*login, "lblPassword"), Qt::LeftButton);
                password = Recovery(Text(*login, "edtRandomDatasetKey"));
            }
            Type(*login, "edtUsername", answer.User);
            Type(*login, "edtPassword", password);
            Click(*login, "btnOk");
        } else if (auto* change = qobject_cast<TfrmUserPasswordChange*>(modal);
                   change && change->isVisible() && change->MustChangeMode()) {
            ++PasswordChanges;
            EXPECT_TRUE(Child<QPushButton>(*change, "btnCancelPasswordChange")->isHidden());
            EXPECT_TRUE(Child<QLineEdit>(*change, "edtOldPassword")->isHidden());
            EXPECT_EQ(QStringLiteral("Your password must be changed."),
                      Text(*change, "lblMustChange"));
            // No way round it: Escape leaves the dialog where it is.
            QTest::keyClick(change, Qt::Key_Escape);
            EXPECT_TRUE(change->isVisible());
            Type(*change, "edtNewPassword", QStringLiteral("  ") + NewPassword);
            Type(*change, "edtConfirmPassword", NewPassword);
            Click(*change, "btnNewPasswordOk");
        }
    }

    QTimer fTimer;
};

// The session's own dialogs, and a new set of books for an empty folder.
class TLoginSessionGUI : public TQvSessionGUI
{
public:
    TLoginSessionGUI()
        : TQvSessionGUI(
              {}, [] { return QString(); }, [] { return QStringLiteral("Ostrel"); })
    {}
    int ShowNewDataOptions() override { return 1; }
    void ShowUacManager(bool aInitialisationMode) override { Managed << aInitialisationMode; }
    QList<bool> Managed;
};

class UacOpenLoginTest : public SessionEngineTest
{
protected:
    void SetUp() override
    {
        SessionEngineTest::SetUp();
        if (IsSkipped())
            return;
        PointSystemUsersAtTestServer();
        SetSchemaTemplateDir(SessionTemplateFolder());
        TQvMessageService::Register(fMessages);
        SetSessionGUI(std::make_shared<TLoginSessionGUI>());
        ResetGlobalContainer();
        RegisterUacDialogTypes(GlobalContainer());
        GlobalContainer().Build();
        TQvSessionOpenHooks hooks;
        AddUacSessionHooks(hooks, Keys());
        SetQvSessionOpenHooks(std::move(hooks));
        fSession = NewSession({});
        // The first open makes the set of books; it gets level Basic and users of its own.
        QDir().mkpath(DataLocation() + QStringLiteral("/Farm"));
        Open();
        ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
        Sql(QStringLiteral("UPDATE \"UACConfig\" SET \"PropValue\" = 'Standard' WHERE "
                           "\"PropName\" = 'SecurityLevel'"));
        Sql(QStringLiteral("UPDATE \"User\" SET \"Password\" = ? WHERE \"UserName\" = 'Admin'"),
            {Hash(QStringLiteral("admin pass"))});
        AddUser(2, QStringLiteral("jill"), QStringLiteral("jill pass"), false);
        AddUser(3, QStringLiteral("newbie"), QStringLiteral("first pass"), true);
        // A clerk may neither manage users nor have the dataset to himself.
        Sql(QStringLiteral("INSERT INTO \"Role\" (\"RoleID\", \"RoleName\", \"IsEnabled\", "
                           "\"IsTemplate\", \"Rank\", \"Flags\") VALUES (2, 'Clerk', ?, ?, 2, 0)"),
            {true, false});
        AddUser(4, QStringLiteral("clerk"), QStringLiteral("clerk pass"), false, 2);
        fSession->CloseSession(false);
    }

    void TearDown() override
    {
        fSession.reset();
        FreeCommsLayer();
        SetQvSessionOpenHooks({});
        SetSessionGUI(nullptr);
        ResetGlobalContainer();
        TQvMessageService::Register(nullptr);
        SetSchemaTemplateDir(QString());
    }

    static TMvCipherKeys Keys()
    {
        return TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
    }
    static QString Hash(const QString& aPassword)
    {
        return TMvPasswordHash::Hash(aPassword.toUtf8(), QByteArray(), 1000);
    }

    std::unique_ptr<TQuorvelSession> NewSession(const QStringList& aHandOver)
    {
        TQuorvelSession::TServices services;
        services.SessionLog = fLog;
        services.DbAlias = std::make_shared<TQvDatabaseAlias>();
        services.Cipher = fHandOverCipher;
        fSession.reset();
        return TQuorvelSession::CreateFromParams(
            GetParam(), QStringList{QStringLiteral("Ostrel")} + aHandOver, services);
    }

    QString DataLocation() const { return QvTest::TempPath(QStringLiteral("Data")); }

    void Open(bool aExclusive = false)
    {
        auto params = std::make_shared<TQvDatasetConnectionParams>();
        params->SetServerMode(GetParam());
        if (Remote()) {
            params->SetLocation(Server().Host + u':' + QString::number(Server().Port));
            params->SetAlias(FPg->Name());
        } else {
            params->SetLocation(DataLocation());
            params->SetAlias(QStringLiteral("Farm"));
        }
        params->SetExclusiveAccess(aExclusive);
        fLog->Lines.clear();
        fMessages->Titles.clear();
        fSession->CommitSessionChange(*params);
    }

    void Sql(const QString& aSql, const QVariantList& aValues = {})
    {
        CommsLayer()->Database().Execute(aSql, aValues);
    }

    void AddUser(int aUserID, const QString& aName, const QString& aPassword, bool aMustChange,
                 int aRoleID = 1)
    {
        Sql(QStringLiteral("INSERT INTO \"User\" (\"UserID\", \"UserName\", \"GivenName\", "
                           "\"Surname\", \"Password\", \"IsEnabled\", \"IsSysDefdUser\", "
                           "\"MustChangePassword\") VALUES (?, ?, '', '', ?, ?, ?, ?)"),
            {aUserID, aName, Hash(aPassword), true, false, aMustChange});
        Sql(QStringLiteral("INSERT INTO \"UserRole\" (\"UserID\", \"RoleID\") VALUES (?, ?)"),
            {aUserID, aRoleID});
    }

    // The command line that hands the user over, enciphered as the launching program does.
    QStringList HandOver(const QString& aName, const QString& aPassword) const
    {
        return {QStringLiteral("UN=") + fHandOverCipher->EncodeToString(aName),
                QStringLiteral("UP=") + fHandOverCipher->EncodeToString(aPassword)};
    }

    QString LoggedIn() const
    {
        TUACManager* manager = TUACFactory::UACManager();
        return manager && manager->GetUserProperty() ? manager->GetUserProperty()->UserName()
                                                     : QString();
    }

    bool MustChangePassword(const QString& aName)
    {
        QSqlQuery q = CommsLayer()->Database().Execute(
            QStringLiteral("SELECT \"MustChangePassword\" FROM \"User\" WHERE \"UserName\" = ?"),
            {aName});
        return q.next() && q.value(0).toBool();
    }

    std::shared_ptr<TMvEncrypt> fHandOverCipher =
        std::make_shared<TMvEncrypt>(QByteArray("a key for the hand-over"));
    std::shared_ptr<TRecordingMessages> fMessages = std::make_shared<TRecordingMessages>();
    std::shared_ptr<TRecordingLog> fLog = std::make_shared<TRecordingLog>();
    std::unique_ptr<TQuorvelSession> fSession;
};

TEST_P(UacOpenLoginTest, WrongPasswordsAreRefusedUntilTheRetriesAreUsedUp)
{
    const QString refused = QStringLiteral("Incorrect username or password");
    {
        TLoginAnswers answers;
        answers.Answers = {{QStringLiteral("jill"), QStringLiteral("wrong")},
                           {QStringLiteral("nobody"), QStringLiteral("jill pass")},
                           {QStringLiteral("jill"), QStringLiteral(" jill pass ")}};
        Open();
        ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
        EXPECT_EQ(3, answers.Logins);
        EXPECT_EQ((QStringList{refused, refused}), fMessages->Titles);
        EXPECT_EQ(QStringLiteral("jill"), LoggedIn());
        EXPECT_EQ(QStringLiteral("jill"), fSession->UserName());
        EXPECT_TRUE(fLog->Lines.contains(QStringLiteral("User logged in: jill")));
        fSession->CloseSession(false);
    }
    {
        TLoginAnswers answers;
        answers.Answers = {{QStringLiteral("jill"), QStringLiteral("a")},
                           {QStringLiteral("jill"), QStringLiteral("b")},
                           {QStringLiteral("jill"), QStringLiteral("c")},
                           {QStringLiteral("jill"), QStringLiteral("jill pass")}};
        Open();
        EXPECT_EQ(qvsUndefined, fSession->State());
        EXPECT_EQ(3, answers.Logins) << "the fourth answer is never asked for";
        EXPECT_EQ((QStringList{refused, refused, refused}), fMessages->Titles);
        EXPECT_TRUE(LoggedIn().isEmpty());
        EXPECT_TRUE(fSession->UserName().isEmpty());
    }
    {
        // Cancel ends it at once, and says nothing.
        TLoginAnswers answers;
        Open();
        EXPECT_EQ(qvsUndefined, fSession->State());
        EXPECT_EQ(1, answers.Logins);
        EXPECT_TRUE(fMessages->Titles.isEmpty());
    }
}

TEST_P(UacOpenLoginTest, AHandedOverUserHasOneTryAndNoDialog)
{
    TLoginAnswers answers;
    answers.Answers = {{QStringLiteral("jill"), QStringLiteral("jill pass")}};
    fSession = NewSession(HandOver(QStringLiteral("jill"), QStringLiteral("wrong")));
    Open();
    EXPECT_EQ(qvsUndefined, fSession->State());
    EXPECT_EQ(0, answers.Logins);

    fSession = NewSession(HandOver(QStringLiteral("jill"), QStringLiteral("jill pass")));
    Open();
    ASSERT_EQ(qvsActive, fSession->State());
    EXPECT_EQ(0, answers.Logins);
    EXPECT_EQ(QStringLiteral("jill"), LoggedIn());
}

// The user-management hub makes the manager again after it changed access-control data: the
// user logged in stays so, under the new manager; freeing it logs the user out first.
TEST_P(UacOpenLoginTest, AManagerMadeAgainKeepsItsUserAndAFreedOneIsGone)
{
    fSession = NewSession(HandOver(QStringLiteral("jill"), QStringLiteral("jill pass")));
    Open();
    ASSERT_EQ(qvsActive, fSession->State());
    // Changed behind the manager's back: the one made again reads it.
    TUACFactory::UACManager()->Database().Execute(
        QStringLiteral("UPDATE \"User\" SET \"GivenName\" = ? WHERE \"UserName\" = ?"),
        {QStringLiteral("Jillian"), QStringLiteral("jill")});
    fSession->RefreshUac();
    ASSERT_NE(nullptr, TUACFactory::UACManager());
    EXPECT_TRUE(TUACFactory::UACManager()->GetUserLoggedIn());
    EXPECT_EQ(QStringLiteral("jill"), LoggedIn());
    EXPECT_EQ(QStringLiteral("Jillian"), TUACFactory::UACManager()->GetUserProperty()->GivenName());

    fSession->DestroyUAC();
    EXPECT_EQ(nullptr, TUACFactory::UACManager());
    fSession->RefreshUac();
    EXPECT_EQ(nullptr, TUACFactory::UACManager());
}

TEST_P(UacOpenLoginTest, AUserWhoMustChangeThePasswordChoosesANewOneBeforeWorking)
{
    TLoginAnswers answers;
    answers.Answers = {{QStringLiteral("newbie"), QStringLiteral("first pass")}};
    Open();
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    EXPECT_EQ(1, answers.PasswordChanges);
    EXPECT_EQ(QStringLiteral("newbie"), LoggedIn());
    EXPECT_FALSE(MustChangePassword(QStringLiteral("newbie")));
    fSession->CloseSession(false);

    // The new password, typed with blanks round it as the change had them, is the one now.
    answers.Answers = {{QStringLiteral("newbie"), QStringLiteral("first pass")},
                       {QStringLiteral("newbie"), QStringLiteral(" ") + answers.NewPassword}};
    Open();
    ASSERT_EQ(qvsActive, fSession->State());
    EXPECT_EQ(3, answers.Logins);
    EXPECT_EQ(1, answers.PasswordChanges);
    EXPECT_EQ(QStringLiteral("newbie"), LoggedIn());
}

TEST_P(UacOpenLoginTest, ARecoveryPasswordLetsTheAdministratorInOnceAndAsksANewPassword)
{
    TEncodedKey recovery(Keys().RecoveryCipherKey());
    QString used;
    TLoginAnswers answers;
    answers.Recovery = [&](const QString& aKey) {
        used = recovery.GeneratePassword(aKey, QDateTime::currentDateTime());
        return used;
    };
    answers.Answers = {{QStringLiteral("Admin"), QStringLiteral("recovery")}};
    Open();
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    EXPECT_EQ(QStringLiteral("Admin"), LoggedIn());
    EXPECT_EQ(1, answers.PasswordChanges);
    EXPECT_TRUE(fLog->Lines.contains(QStringLiteral("Admin logged in with encoded key password")));
    fSession->CloseSession(false);

    answers.Answers = {{QStringLiteral("Admin"), used},
                       {QStringLiteral("Admin"), answers.NewPassword}};
    Open();
    ASSERT_EQ(qvsActive, fSession->State());
    EXPECT_EQ(QStringList{QStringLiteral("Incorrect username or password")}, fMessages->Titles)
        << "the same recovery password works once";
    EXPECT_EQ(1, answers.PasswordChanges);

    // Later the administrator changes the password of his own accord: the old one is asked.
    TfrmUserPasswordChange change;
    EXPECT_FALSE(change.MustChangeMode());
    WhenShown<TfrmUserPasswordChange>([&answers](TfrmUserPasswordChange& aForm) {
        EXPECT_FALSE(Child<QPushButton>(aForm, "btnCancelPasswordChange")->isHidden());
        EXPECT_TRUE(Child<QLabel>(aForm, "lblMustChange")->isHidden());
        Type(aForm, "edtOldPassword", QStringLiteral("not it"));
        Type(aForm, "edtNewPassword", QStringLiteral("third pass"));
        Type(aForm, "edtConfirmPassword", QStringLiteral("third pass"));
        Click(aForm, "btnNewPasswordOk");
        EXPECT_TRUE(aForm.isVisible());
        EXPECT_EQ(QStringLiteral("The old password is not correct."), Text(aForm, "lblValidation"));
        Type(aForm, "edtOldPassword", answers.NewPassword);
        Click(aForm, "btnNewPasswordOk");
    });
    EXPECT_EQ(1, change.Execute(*TUACFactory::UACManager()));
    fSession->CloseSession(false);
    answers.Answers = {{QStringLiteral("Admin"), QStringLiteral("third pass")}};
    Open();
    EXPECT_EQ(qvsActive, fSession->State());
}

TEST_P(UacOpenLoginTest, ConfigurationOnStartUpOpensTheUserManagementForThoseWhoMayUseIt)
{
    auto* gui = static_cast<TLoginSessionGUI*>(SessionGUI().get());
    {
        TLoginAnswers setup;
        setup.Answers = {{QStringLiteral("Admin"), QStringLiteral("admin pass")}};
        Open();
    }
    ASSERT_EQ(qvsActive, fSession->State());
    Sql(QStringLiteral("UPDATE \"UACConfig\" SET \"PropValue\" = 'Config' WHERE \"PropName\" = "
                       "'ConfigOnStartup'"));
    fSession->CloseSession(false);
    const QString managementTitle = QStringLiteral("User Management & Security");

    // The administrator configures, is logged out, and logs in again for the work.
    TLoginAnswers answers;
    answers.Answers = {{QStringLiteral("Admin"), QStringLiteral("admin pass")},
                       {QStringLiteral("jill"), QStringLiteral("jill pass")}};
    Open();
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    EXPECT_EQ(QList<bool>{true}, gui->Managed);
    EXPECT_EQ(QStringList{managementTitle}, fMessages->Titles);
    EXPECT_EQ(2, answers.Logins);
    EXPECT_EQ(QStringLiteral("jill"), LoggedIn());
    fSession->CloseSession(false);

    // A clerk is not shown the form and stays logged in from the one login.
    answers.Answers = {{QStringLiteral("clerk"), QStringLiteral("clerk pass")}};
    answers.Logins = 0;
    Open();
    ASSERT_EQ(qvsActive, fSession->State());
    EXPECT_EQ(1, answers.Logins);
    EXPECT_EQ(QList<bool>{true}, gui->Managed);
    EXPECT_TRUE(fMessages->Titles.isEmpty());
    EXPECT_EQ(QStringLiteral("clerk"), LoggedIn());
    fSession->CloseSession(false);

    // A failed login there fails the open.
    answers.Logins = 0;
    Open();
    EXPECT_EQ(qvsUndefined, fSession->State());
    EXPECT_EQ(1, answers.Logins);
}

TEST_P(UacOpenLoginTest, ExclusiveUseNeedsItsRight)
{
    TLoginAnswers answers;
    answers.Answers = {{QStringLiteral("clerk"), QStringLiteral("clerk pass")}};
    Open(true);
    EXPECT_EQ(qvsUndefined, fSession->State());
    EXPECT_EQ(QStringList{QStringLiteral("You do not have permission to open this set of books "
                                         "with exclusive access.")},
              fMessages->Titles);
    EXPECT_FALSE(fSession->ExclusiveAccess());
    EXPECT_TRUE(LoggedIn().isEmpty());

    answers.Answers = {{QStringLiteral("Admin"), QStringLiteral("admin pass")}};
    Open(true);
    ASSERT_EQ(qvsActive, fSession->State()) << fMessages->Titles.join('|').toStdString();
    EXPECT_TRUE(fSession->ExclusiveAccess());
    EXPECT_EQ(QStringLiteral("Admin"), LoggedIn());
}

// An online-account sign-in that refuses every account, noting whom it was asked for.
class TRefusingSignIn : public IUACOnlineAccountsLogin
{
public:
    bool AuthenticateOnlineAccount(const TUser& aUser, QString& aErrorMsg) override
    {
        Asked << aUser.OnlineAccountEmail();
        aErrorMsg = QStringLiteral("This account may not open the set of books.");
        return false;
    }
    QStringList Asked;
};

TEST_P(UacOpenLoginTest, OnlineAccountsAreToldWhyTheyCannotLogIn)
{
    {
        TLoginAnswers setup;
        setup.Answers = {{QStringLiteral("Admin"), QStringLiteral("admin pass")}};
        Open();
    }
    ASSERT_EQ(qvsActive, fSession->State());
    Sql(QStringLiteral("UPDATE \"User\" SET \"OnlineAccountEmail\" = 'jill@farm.nz', "
                       "\"OnlineAccountId\" = 'acc-jill' WHERE \"UserName\" = 'jill'"));
    auto* gui = static_cast<TLoginSessionGUI*>(SessionGUI().get());
    struct TCase
    {
        bool Hosted;
        QString Title;
        QString Log;
    } cases[] = {
        // The name alone is asked; the sign-in that follows refuses with its reason.
        {true, QStringLiteral("Quorvel Online Account login issue"), QString()},
        {false,
         QStringLiteral("Quorvel Online Accounts can only be used when logging in through "
                        "Quorvel Live"),
         QString()},
    };
    for (const TCase& c : cases) {
        TUACFactory::FreeUACManager();
        TUacManagerSettings settings = TUacManagerSettings::FromKeys(Keys());
        const bool hosted = c.Hosted;
        settings.HostedMode = [hosted] { return hosted; };
        auto signIn = std::make_shared<TRefusingSignIn>();
        settings.OnlineAccountsLogin = [signIn] { return signIn; };
        TUACFactory::GetUACManager(CommsLayer()->Database(), std::move(settings),
                                   [this](const QString& aText) { fLog->Lines << aText; });
        gui->SetLoginFormFactory([hosted](TUACManager& aManager) {
            return std::make_unique<TfrmUACLogin>(
                std::make_shared<TUacLoginDirectory>(aManager.Database()),
                [hosted] { return hosted; });
        });
        fMessages->Titles.clear();
        fLog->Lines.clear();
        TLoginAnswers answers;
        answers.Answers = {{QStringLiteral(" jill@farm.nz"), QStringLiteral("jill pass")}};
        QString name;
        EXPECT_EQ(0, gui->DoUACLogin(name));
        EXPECT_EQ(QStringLiteral("jill@farm.nz"), name);
        EXPECT_EQ(QStringList{c.Title}, fMessages->Titles);
        EXPECT_EQ(c.Log.isEmpty() ? QStringList() : QStringList{c.Log}, fLog->Lines);
        // Only a hosted login reaches the sign-in, and only with the account's address.
        EXPECT_EQ(hosted ? QStringList{QStringLiteral("jill@farm.nz")} : QStringList(),
                  signIn->Asked);
    }
}

QV_ON_EACH_ENGINE(UacOpenLoginTest);

} // namespace
