#include "access/tests/UacTestSupport.h"
#include "core/log/tests/RecordingMessages.h"
#include "core/options/QvProductNames.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "ui/dialogs/Qv.UI.UacLogin.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "web/Qv.OnlineAccounts.h"
#include "web/api/tests/ApiClientsTestSupport.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

using QvTest::TWebTestServer;

const QUuid DatasetId(QStringLiteral("0a1b2c3d-4455-6677-8899-aabbccddeeff"));

// The sign-in of the identity service, which has its own tests: it lets in whom it is asked
// about and records them.
class TSignInDouble : public IUACOnlineAccountsLogin
{
public:
    bool AuthenticateOnlineAccount(const TUser& aUser, QString& aErrorMsg) override
    {
        Asked << aUser.OnlineAccountId() + u' ' + aUser.OnlineAccountEmail();
        aErrorMsg.clear();
        return true;
    }
    QStringList Asked;
};

// A web API that takes every connection and never answers, not even to a TLS handshake.
class TSilentServer
{
public:
    TSilentServer()
    {
        EXPECT_TRUE(fServer.listen(QHostAddress::LocalHost));
        QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = fServer.nextPendingConnection())
                fSockets << socket;
        });
    }
    QString Url(const char* aScheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(QLatin1String(aScheme))
            .arg(fServer.serverPort());
    }
    qsizetype Accepted() const { return fSockets.size(); }
    // Whether the client has let go of every connection it made.
    bool AllClosed() const
    {
        return std::all_of(fSockets.begin(), fSockets.end(), [](const QPointer<QTcpSocket>& s) {
            return !s || s->state() == QAbstractSocket::UnconnectedState;
        });
    }

private:
    QTcpServer fServer;
    QList<QPointer<QTcpSocket>> fSockets;
};

// A hosted dataset whose login asks the real online-account service, registered in the
// container as the program registers it, which talks to the local stand-in for the web API.
class OnlineAccountLoginTest : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        if (IsSkipped())
            return;
        SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Standard"));
        AddRole(2, QStringLiteral("Clerk"), true);
        // Linked once, under the e-mail the account had then.
        AddUser({20, QStringLiteral("ann"), QStringLiteral("ann pass 20"), 2, true, false,
                 QStringLiteral("ann@old.example"), QStringLiteral("oid+ann")});
        // Invited, not yet signed in: no account id.
        AddUser({21, QStringLiteral("pat"), QStringLiteral("pat pass 21"), 2, true, false,
                 QStringLiteral("pat@farm.example")});
        AddUser({22, QStringLiteral("jill"), QStringLiteral("jill pass 22"), 2});

        Server().TrustAuthority();
        UseApi(Server().Url("http"));
    }

    void TearDown() override
    {
        QvOs::TUserRegistry machine(MachineRegistryFilePath());
        for (const char* name : {"ConnectTimeout", "ReceiveTimeout"})
            machine.DeleteValue(WebApiKey(), QString::fromLatin1(name));
        ResetGlobalContainer();
        UacDatasetTest::TearDown();
    }

    static QString WebApiKey() { return GetProductRegistryKey() + QStringLiteral("\\WebApi"); }

    // The program's online-account service on the web API at aUrl.
    void UseApi(const QString& aUrl)
    {
        auto config = std::make_shared<TMvApiConfig>();
        config->SetUrl(aUrl);
        config->SetUserAgent(QStringLiteral("QvWin32_11.9.0.0"));
        ResetGlobalContainer();
        GlobalContainer()
            .RegisterType<IQvOnlineAccountsService, TQvOnlineAccountsService>()
            .AsTransient()
            .DelegateTo([config](TContainer&) {
                return std::make_shared<TQvOnlineAccountsService>(
                    std::make_shared<TQvOnlineAccountsApiClient>(
                        nullptr, std::make_shared<TTestDatasetId>(DatasetId), config),
                    std::make_shared<TTestDataset>(DatasetId), [] { return 4711; });
            });
        GlobalContainer().RegisterInstance<IUACOnlineAccountsLogin>(fSignIn);
        GlobalContainer().Build();
    }

    static TWebTestServer& Server() { return TWebTestServer::Instance(); }

    // The service's account for any e-mail asked about, or the status it fails with.
    static void AnswerUsers(int aStatus, const QString& aBody)
    {
        Server().Control(
            {{"answers",
              QJsonArray{QJsonObject{
                  {"method", "GET"}, {"path", "/users"}, {"status", aStatus}, {"body", aBody}}}}});
    }
    static QString Account(const char* aId, const char* aEmail, const char* aGivenName,
                           const char* aSurname)
    {
        return QStringLiteral(R"([{"id":"%1","email":"%2","givenName":"%3","surname":"%4"}])")
            .arg(aId, aEmail, aGivenName, aSurname);
    }
    // The e-mail addresses the service was asked about.
    static QStringList AskedEmails()
    {
        QStringList emails;
        for (const QJsonValue request : Server().Requests())
            for (const QJsonValue email :
                 request.toObject().value("query").toObject().value("email").toArray())
                emails << email.toString();
        return emails;
    }

    // The user's row as stored: account id, e-mail, payroll name, given name, surname.
    QStringList Row(int aUserID)
    {
        QSqlQuery q = fDb->Execute(
            QStringLiteral("SELECT \"OnlineAccountId\", \"OnlineAccountEmail\", "
                           "\"PayrollUserName\", \"GivenName\", \"Surname\" FROM \"User\" "
                           "WHERE \"UserID\" = ?"),
            {aUserID});
        if (!q.next())
            return {QStringLiteral("(no row)")};
        QStringList values;
        for (int i = 0; i < 5; ++i)
            values << q.value(i).toString();
        return values;
    }

    // The login dialog of the hosted program: the name typed and Next clicked; aWhileWaiting,
    // when given, runs once the dialog has waited on the service for a moment.
    std::unique_ptr<TfrmUACLogin>
    Typed(const QString& aName, const std::function<void(TfrmUACLogin&)>& aWhileWaiting = {})
    {
        auto form = std::make_unique<TfrmUACLogin>(std::make_shared<TUacLoginDirectory>(*fDb),
                                                   [] { return true; });
        form->show();
        form->findChild<QLineEdit*>(QStringLiteral("edtUsername"))->setText(aName);
        if (aWhileWaiting)
            QTimer::singleShot(300, form.get(), [&form, aWhileWaiting] { aWhileWaiting(*form); });
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        return form;
    }

    std::shared_ptr<TSignInDouble> fSignIn = std::make_shared<TSignInDouble>();
    TRecordingMessagesScope fMessages;
};

TEST_P(OnlineAccountLoginTest, AnAccountWhoseEmailChangedIsFoundByItAndItsRowTakesTheNewDetails)
{
    const QString email = QStringLiteral("ann@new.example");
    AnswerUsers(200, Account("oid+ann", "ann@new.example", "Ann", "Lee"));
    auto form = Typed(email);
    ASSERT_EQ(1, form->result()) << "the account is signed in, not asked for a password";
    EXPECT_EQ(email, form->Username());
    EXPECT_TRUE(form->Password().isEmpty());
    EXPECT_EQ(QStringLiteral("oid+ann"), form->OnlineAccountId());

    TUACManager& manager = Manager(11, true);
    QString error;
    ASSERT_EQ(urOk, manager.DoLogin(form->Username(), form->Password(), form->OnlineAccountId(),
                                    error, true));
    EXPECT_EQ(QStringList{QStringLiteral("oid+ann ann@new.example")}, fSignIn->Asked);
    EXPECT_EQ((QStringList{email, email}), AskedEmails()) << "the dialog, then the login";
    EXPECT_EQ((QStringList{"oid+ann", email, email, "Ann", "Lee"}), Row(20));
    EXPECT_EQ(email, manager.GetUserProperty()->DisplayName());
}

TEST_P(OnlineAccountLoginTest, AnInvitedUserWithAnAccountNowIsActivatedAndSignsInWithIt)
{
    const QString email = QStringLiteral("pat@farm.example");
    AnswerUsers(200, Account("oid-pat", "pat@farm.example", "Pat", "Kerr"));
    auto form = Typed(email);
    ASSERT_EQ(1, form->result()) << "an account exists now: no password is asked";
    EXPECT_TRUE(form->OnlineAccountId().isEmpty()) << "the user was found by the e-mail";

    TUACManager& manager = Manager(11, true);
    QString error;
    ASSERT_EQ(urOk, manager.DoLogin(email, QString(), form->OnlineAccountId(), error, true));
    EXPECT_EQ(QStringList{QStringLiteral("oid-pat pat@farm.example")}, fSignIn->Asked);
    EXPECT_EQ((QStringList{"oid-pat", email, email, "Pat", "Kerr"}), Row(21));
    manager.DoLogout();

    // The service does not answer: the user is still pending and logs in with the password.
    const QStringList pending = {QString(), email, QString(), QString(), QString()};
    fDb->Execute(QStringLiteral("UPDATE \"User\" SET \"OnlineAccountId\" = '', "
                                "\"PayrollUserName\" = '', \"GivenName\" = '', "
                                "\"Surname\" = '' WHERE \"UserID\" = 21"));
    AnswerUsers(500, QStringLiteral("the service is down"));
    fSignIn->Asked.clear();
    EXPECT_EQ(urWrongPassword, manager.DoLogin(email, QString(), QString(), error, true));
    EXPECT_EQ(urOk, manager.DoLogin(email, QStringLiteral("pat pass 21"), QString(), error, true));
    EXPECT_TRUE(fSignIn->Asked.isEmpty());
    EXPECT_EQ(pending, Row(21));
}

TEST_P(OnlineAccountLoginTest, TheNameStepSaysWhatTheServiceCouldNotAnswerAndStays)
{
    struct TCase
    {
        QString Typed;
        int Status;
        QString Shown; // empty: nothing shown, and the dialog asks for the password
    };
    const TCase cases[] = {
        {QStringLiteral("sam@farm.example"), 500,
         QStringLiteral("technical-error|Error retrieving Quorvel Online Account details")},
        {QStringLiteral("sam@@farm.example"), 200,
         QStringLiteral("info|Please enter a valid email address|The username "
                        "\"sam@@farm.example\" is not a valid address.")},
        // A local user's name is no address: nothing is asked.
        {QStringLiteral("jill"), 200, QString()},
        // An address that no account has, and no user: on to the password.
        {QStringLiteral("nobody@farm.example"), 200, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        AnswerUsers(c.Status, c.Status == 200 ? QStringLiteral("[]") : QStringLiteral("down"));
        fMessages.Messages->Shown.clear();
        auto form = Typed(c.Typed);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->OnlineAccountId().isEmpty());
        if (c.Shown.isEmpty()) {
            EXPECT_TRUE(fMessages.Messages->Shown.isEmpty());
            EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("pnlPassword"))->isHidden());
        } else {
            ASSERT_EQ(1, fMessages.Messages->Shown.size());
            EXPECT_TRUE(fMessages.Messages->Shown.first().startsWith(c.Shown))
                << fMessages.Messages->Shown.first().toStdString();
            EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("pnlPassword"))->isHidden())
                << "the dialog stays at the name";
        }
    }
}

TEST_P(OnlineAccountLoginTest, CancelEndsALookUpThatIsNeverAnsweredAndTheDialogStaysUsable)
{
    // A Cancel that did not end the wait would wait out this time-out, well past the bound
    // below.
    QvOs::TUserRegistry(MachineRegistryFilePath())
        .WriteInteger(WebApiKey(), QStringLiteral("ConnectTimeout"), 10000);
    TSilentServer silent;
    UseApi(silent.Url("https"));
    QStringList waiting;
    QElapsedTimer sinceCancel;
    auto form = Typed(QStringLiteral("sam@farm.example"), [&](TfrmUACLogin& aForm) {
        const auto shape = [](const QWidget* w) { return QString::number(w->cursor().shape()); };
        auto* cancel = Child<QPushButton>(aForm, "btnCancel");
        waiting << shape(&aForm) << shape(Child<QLineEdit>(aForm, "edtUsername")) << shape(cancel)
                << QString::number(Child<QPushButton>(aForm, "btnOk")->isEnabled())
                << QString::number(cancel->isEnabled()) << QString::number(silent.Accepted());
        sinceCancel.start();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    const qint64 waited = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    // The busy cursor over the dialog and its edit, an arrow over Cancel, Next disabled, Cancel
    // enabled, the service connected to.
    const QString busy = QString::number(Qt::WaitCursor);
    EXPECT_EQ((QStringList{busy, busy, QString::number(Qt::ArrowCursor), "0", "1", "1"}), waiting);
    EXPECT_GE(waited, 0);
    EXPECT_LT(waited, 500) << "Cancel ends the wait at once";
    EXPECT_TRUE(form->isVisible()) << "Cancel gave up the look-up, not the login";
    EXPECT_TRUE(fMessages.Messages->Shown.isEmpty());
    EXPECT_EQ(Qt::ArrowCursor, form->cursor().shape());
    EXPECT_EQ(Qt::IBeamCursor, Child<QLineEdit>(*form, "edtUsername")->cursor().shape());
    EXPECT_TRUE(WaitFor([&] { return silent.AllClosed(); }, 1000))
        << "the cancelled look-up let go of its connection";

    // The dialog goes on as before: a local user's name leads to the password.
    auto* name = Child<QLineEdit>(*form, "edtUsername");
    ASSERT_TRUE(name->isEnabled());
    name->setText(QStringLiteral("jill"));
    QTest::mouseClick(Child<QPushButton>(*form, "btnOk"), Qt::LeftButton);
    EXPECT_FALSE(Child<QWidget>(*form, "pnlPassword")->isHidden());
    EXPECT_TRUE(form->isVisible());
}

TEST_P(OnlineAccountLoginTest, ALookUpThatIsNeverAnsweredEndsAfterTheWebTimeOutAndSaysWhy)
{
    // A server stuck in the TLS handshake is bounded by the connect time-out; one that took
    // the request and never answers, by the receive time-out.
    struct TCase
    {
        const char* Scheme;
        const char* Setting;
    };
    for (const TCase& c : {TCase{"https", "ConnectTimeout"}, TCase{"http", "ReceiveTimeout"}}) {
        SCOPED_TRACE(c.Scheme);
        QvOs::TUserRegistry(MachineRegistryFilePath())
            .WriteInteger(WebApiKey(), QString::fromLatin1(c.Setting), 1000);
        TSilentServer silent;
        UseApi(silent.Url(c.Scheme));
        fMessages.Messages->Shown.clear();
        QElapsedTimer clock;
        clock.start();
        auto form = Typed(QStringLiteral("sam@farm.example"));
        const qint64 waited = clock.elapsed();
        EXPECT_GE(waited, 900);
        EXPECT_LT(waited, 4000);
        EXPECT_EQ(1, silent.Accepted());
        ASSERT_EQ(1, fMessages.Messages->Shown.size());
        EXPECT_TRUE(fMessages.Messages->Shown.first().startsWith(QStringLiteral(
            "technical-error|Connection via the internet is taking too long - the connection "
            "timed out|Please check your internet connection and try again.")))
            << fMessages.Messages->Shown.first().toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(Child<QWidget>(*form, "pnlPassword")->isHidden()) << "still at the name";
        EXPECT_TRUE(Child<QPushButton>(*form, "btnOk")->isEnabled());
        EXPECT_EQ(Qt::ArrowCursor, form->cursor().shape());
        QvOs::TUserRegistry(MachineRegistryFilePath())
            .DeleteValue(WebApiKey(), QString::fromLatin1(c.Setting));
    }
}

QV_ON_EACH_ENGINE(OnlineAccountLoginTest);

} // namespace
