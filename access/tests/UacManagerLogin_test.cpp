/*
 * Takes the access-control manager through logins, permission checks and password changes on a
 * dataset filled by the fixture. A login finds the user by name, e-mail or online account ID,
 * checks the password or asks the online sign-in, and answers with a TUACResult; permission checks
 * then use the role of the user who was let in. SetUp writes the configuration and users first,
 * and a test that needs another security level changes it before it asks for the manager. Messages
 * of the manager are collected in fLog, which several tests clear so that they see only the lines
 * of the login at hand.
 */
#include "access/tests/UacTestSupport.h"

#include "access/UacEncodedKey.h"
#include "core/log/Qv.MessageService.h"

namespace {

// A dataset at level Basic: a clerk's role with rights of its own, a disabled role, and users
// for every way a login can go.
class UacLoginTest : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        if (IsSkipped())
            return;
        SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Standard"));
        AddRole(2, QStringLiteral("Clerk"), true);
        AddRole(3, QStringLiteral("Retired"), false);
        // The values after the password are the role, whether the user is enabled, whether the
        // password must be changed, the e-mail and the online account ID. User 12 is given none of
        // them and so has no role.
        AddUser({10, QStringLiteral("clerk"), QStringLiteral("clerk pass 1"), 2});
        AddUser({11, QStringLiteral("off"), QStringLiteral("off pass 11"), 2, false});
        AddUser({12, QStringLiteral("norole"), QStringLiteral("norole pass")});
        AddUser({13, QStringLiteral("renew"), QStringLiteral("renew pass 1"), 2, true, true});
        AddUser({14, QStringLiteral("retired"), QStringLiteral("retired pass"), 3});
        AddUser({15, QStringLiteral("carol"), QStringLiteral("carol pass 1"), 2, true, false,
                 QStringLiteral("carol@farm.example"), QStringLiteral("oid-15")});
        // One user's name is another's online-account e-mail.
        AddUser({16, QStringLiteral("dan@farm.example"), QStringLiteral("dan pass 16"), 2});
        AddUser({17, QStringLiteral("erin"), QStringLiteral("erin pass 17"), 2, true, false,
                 QStringLiteral("dan@farm.example"), QStringLiteral("oid-17")});
        // A role that the dataset no longer has.
        AddUser({18, QStringLiteral("lost"), QStringLiteral("lost pass 18"), 99});

        // The clerk's rights: full access only to the card file, read only to the account
        // options, transactions read only, and a property list whose values differ.
        AddAccessItem(29, QStringLiteral("Financial Transactions"), aitTask);
        Grant(2, 21, atFullAccess);
        Grant(2, 23, atReadOnly);
        Grant(2, 29, atReadOnly);
        Grant(2, 70, atAllowed | atRead);
        AddDataValue(70, 3, QStringLiteral("North"));
        AddDataValue(70, 9, QStringLiteral("South"));
        AddDataValue(70, 12, QStringLiteral("East"));
        GrantDataValue(2, 70, 9, 0);
        // Bits of a value replace those of the item and are not added to them, or the 0 on value 9
        // would refuse nothing. That is why this grant names atAllowed and atRead again beside
        // atUpdate.
        GrantDataValue(2, 70, 12, atAllowed | atRead | atUpdate);
    }
};

TEST_P(UacLoginTest, ALoginAnswersByUserAndPassword)
{
    // Names are matched without regard to case, passwords with it: "CLERK" gets in, "Clerk pass 1"
    // does not. Most cases differ in one thing only, so the expected result names the check that
    // stopped the login.
    struct TCase
    {
        const char* UserName;
        const char* Password;
        TUACResult Expected;
    } cases[] = {
        {"clerk", "clerk pass 1", urOk},
        {"CLERK", "clerk pass 1", urOk},
        {"clerk", "Clerk pass 1", urWrongPassword},
        {"clerk", "", urWrongPassword},
        {"nobody", "clerk pass 1", urUserNotFound},
        {"off", "off pass 11", uruserDisabled},
        {"norole", "norole pass", urRoleNotFound},
        // An online account outside hosted mode, whatever the password.
        {"carol@farm.example", "carol pass 1", urUserNotOnLive},
        // The text names two users: neither is let in.
        {"dan@farm.example", "dan pass 16", urWrongPassword},
        // At level Basic the administrator needs his password too.
        {"Admin", "wrong", urWrongPassword},
    };
    TUACManager& manager = Manager();
    ASSERT_EQ(dslBasic, manager.DatabaseSecurityLevel());
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.UserName) + " / " + c.Password);
        // Cleared for each case, since a line left by an earlier successful login would satisfy
        // the check of the log below.
        fLog.clear();
        QString error;
        const TUACResult result = manager.DoLogin(
            QString::fromUtf8(c.UserName), QString::fromUtf8(c.Password), QString(), error, true);
        EXPECT_EQ(c.Expected, result) << UACResultMessage(result).toStdString();
        EXPECT_EQ(c.Expected == urOk, manager.GetUserLoggedIn());
        // The users let in by the table are all the clerk, and the log gives the name as stored,
        // so "CLERK" is logged as "clerk" too.
        EXPECT_EQ(c.Expected == urOk, fLog.contains(QStringLiteral("User logged in: clerk")));
        // The cases share one manager, so a successful login is ended here; otherwise the next
        // refused case could still find a user logged in.
        if (result == urOk)
            manager.DoLogout();
    }
    EXPECT_EQ(QStringLiteral("Wrong password"), UACResultMessage(urWrongPassword));
    QString error;
    manager.DoLogin(QStringLiteral("Admin"), DefaultAdminPassword(), QString(), error, true);
    EXPECT_TRUE(manager.GetUserLoggedIn());
    manager.DoLogout();
    EXPECT_EQ(QStringLiteral("User logged out: Admin"), fLog.last());
}

TEST_P(UacLoginTest, AnAmbiguousLoginNameIsRefusedAndLogged)
{
    TUACManager& manager = Manager();
    fLog.clear();
    QString error;
    // The password is the right one for user 16, so the refusal comes from the name alone, which
    // is also the e-mail of user 17. The caller gets the same answer as for a wrong password, and
    // only the log tells the reason.
    EXPECT_EQ(urWrongPassword,
              manager.DoLogin(QStringLiteral("Dan@Farm.Example"), QStringLiteral("dan pass 16"),
                              QString(), error, true));
    EXPECT_EQ(nullptr, manager.GetUserProperty());
    // The whole log is compared, so there must be exactly this line, with the name as it was
    // typed.
    EXPECT_EQ(QStringList{QStringLiteral("Login refused: the name Dan@Farm.Example belongs to "
                                         "more than one user")},
              fLog);
}

TEST_P(UacLoginTest, AnUnknownRoleIsRefusedAndLogged)
{
    TUACManager& manager = Manager();
    fLog.clear();
    QString error;
    // The result is the same as for a user without a role. The log line is what tells a role that
    // is gone from one that was never given.
    EXPECT_EQ(urRoleNotFound,
              manager.DoLogin(QStringLiteral("lost"), QStringLiteral("lost pass 18"), QString(),
                              error, true));
    EXPECT_FALSE(manager.GetUserLoggedIn());
    EXPECT_EQ(
        QStringList{QStringLiteral("Login refused: the role 99 of the user lost does not exist")},
        fLog);
}

TEST_P(UacLoginTest, AUserWhoMustChangeThePasswordIsAskedForANewOneAfterTheLogin)
{
    TUACManager& manager = Manager();
    QStringList asked;
    // Set before the login, because the manager calls it in the course of DoLogin. By then the
    // user is already in place, so the callback can read its name.
    manager.SetShowPasswordChange(
        [&asked](TUACManager& m) { asked << m.GetUserProperty()->UserName(); });
    QString error;
    // The clerk need not change the password and goes first, so the list compared at the end also
    // shows that an ordinary login does not ask.
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"),
                                    QString(), error, true));
    manager.DoLogout();
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("renew"), QStringLiteral("renew pass 1"),
                                    QString(), error, true));
    EXPECT_EQ(QStringList{QStringLiteral("renew")}, asked);
}

TEST_P(UacLoginTest, PermissionsAnswerByRoleAndDataValue)
{
    TUACManager& manager = Manager();
    QString error;
    // With no user there is no role to look in, so the answer is that the item was not found and
    // not that nobody is logged in.
    EXPECT_EQ(urAccessItemNotFound, manager.UserHasPermission(21, atAllowed, NoDataValue))
        << "nobody is logged in";
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"),
                                    QString(), error, true));
    // Task and Form are asked without the data value, so they stay true for item 70 even where
    // value 9 is refused. TaskPermitted is content with atFullAccess or atAllowed, whereas
    // UserHasPermission wants the very bits asked for: item 21 with full access only does not
    // answer for atAllowed.
    struct TCase
    {
        int Item;
        TAccessTypes Bits;
        int DataValue;
        TUACResult Permission;
        bool Task;
        bool Form;
    } cases[] = {
        {21, atFullAccess, NoDataValue, urOk, true, true}, // full access only
        {21, atAllowed, NoDataValue, urNoAccess, true, true},
        {23, atReadOnly, NoDataValue, urOk, false, true},      // read only: a form, no task
        {1, atAllowed, NoDataValue, urNoAccess, false, false}, // the administrator's item
        {999, atAllowed, NoDataValue, urAccessItemNotFound, false, false},
        {70, atRead, NoDataValue, urOk, true, true},
        {70, atRead, 3, urOk, true, true},       // no bits of its own
        {70, atRead, 9, urNoAccess, true, true}, // its own bits 0 refuse it
        {70, atUpdate, 12, urOk, true, true},    // its own bits grant more
        {70, atUpdate, 3, urNoAccess, true, true},
        {70, atRead, 4711, urOk, true, true}, // not in the list: the item's
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "item " << c.Item << " bits " << c.Bits << " value " << c.DataValue);
        EXPECT_EQ(c.Permission, manager.UserHasPermission(c.Item, c.Bits, c.DataValue));
        EXPECT_EQ(c.Task, manager.TaskPermitted(c.Item, false));
        EXPECT_EQ(c.Form, manager.FormAccessPermitted(c.Item, false));
    }
    // A form type is answered through its access item. A form opens with read-only access, but one
    // whose item is not in the dataset is refused.
    EXPECT_TRUE(manager.FormAccessPermitted(ftTransaction, false));
    EXPECT_FALSE(manager.FormAccessPermitted(ftReconcile, false)) << "item 32 does not exist";
    EXPECT_TRUE(manager.FormAccessPermitted(ftOINewMonth, false));

    // Collects the values whose effective bits include atRead: 3 by the item's bits and 12 by its
    // own, while 9 is left out. The filter and the list of TRoleAuth below must agree on that set.
    const auto permitted = manager.GetDataValues(70, atRead, true);
    ASSERT_NE(nullptr, permitted);
    EXPECT_EQ(QStringLiteral("PropertyID=3 OR PropertyID=12"),
              permitted->CreateFilter(QStringLiteral("PropertyID"), true));
    EXPECT_EQ((QList<int32_t>{3, 12}), TRoleAuth(manager).RoleDataAuthorised(70, atRead));
    // An item the role has no access to gives an empty list and no error, so a caller has to read
    // empty as nothing permitted.
    EXPECT_TRUE(TRoleAuth(manager).RoleDataAuthorised(1, atRead).isEmpty());
}

TEST_P(UacLoginTest, ADisabledRoleAndALogoutRefuseEveryCheck)
{
    TUACManager& manager = Manager();
    QString error;
    // A disabled role does not stop the login; it is the checks afterwards that refuse.
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("retired"), QStringLiteral("retired pass"),
                                    QString(), error, true));
    // No bits are asked for, so the refusal can come only from the state of the role. After the
    // logout the same call no longer finds a role and answers differently.
    EXPECT_EQ(urRoleDisabled, manager.UserHasPermission(21, 0, NoDataValue));
    EXPECT_FALSE(manager.TaskPermitted(21, false));
    manager.DoLogout();
    EXPECT_EQ(urAccessItemNotFound, manager.UserHasPermission(21, 0, NoDataValue));
}

// Records the information boxes a refusal shows.
class TShownMessages : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString&, const QString&,
                             const QString& caption, TQvMsgType) override
    {
        // Only this kind of box is recorded. A refusal shown through another method of the service
        // would be missing from the list and fail the comparison.
        Shown << caption + QLatin1Char('|') + title;
    }
    void ProductWarningMsg(const QString&, const QString&, const QString&, const QString&) override
    {}
    void ProductWarningLinkMsg(const QString&, const QString&) override {}
    void ProductInfoMsgEx(const QString&, const QString&) override {}
    void ShowMessage(const QString&) override {}
    QStringList Shown;
};

TEST_P(UacLoginTest, ARefusalShowsTheDenialUnderTheAccessControlsCaption)
{
    auto messages = std::make_shared<TShownMessages>();
    // The service is registered for the whole process, so it is taken out again before the
    // comparison. The local pointer keeps the recorder alive for reading after that.
    TQvMessageService::Register(messages);
    TUACManager& manager = Manager();
    QString error;
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"),
                                    QString(), error, true));
    // Three refusals leave two boxes: the calls with true show one each, while the one that passes
    // a text shows none. Item 1 is named in its message; item 999 does not exist, so there is no
    // name to show.
    EXPECT_FALSE(manager.TaskPermitted(1, true));
    EXPECT_FALSE(manager.TaskPermitted(999, true));
    EXPECT_FALSE(manager.TaskPermitted(1, QString()));
    EXPECT_TRUE(manager.TaskPermitted(21, true));
    TQvMessageService::Register(nullptr);
    EXPECT_EQ(
        (QStringList{QStringLiteral("User Management and Security|Permission denied to \"User "
                                    "Management & Security\""),
                     QStringLiteral("User Management and Security|Permission denied")}),
        messages->Shown);
}

TEST_P(UacLoginTest, ARecoveryPasswordLetsTheAdministratorInOnceAndAsksForANewPassword)
{
    TUACManager& manager = Manager();
    const QString key = manager.RandomDatasetKey();
    ASSERT_EQ(8, key.size()) << "a dataset without a recovery key gets one";
    EXPECT_EQ(key, Config(QStringLiteral("RandomDatasetKey")));
    TEncodedKey encoded(UacTestKeys().RecoveryCipherKey());
    // The recovery password is derived from the dataset's own key with the cipher key of the
    // settings, so it belongs to this dataset and to the key it holds at this moment.
    const QString recovery = encoded.GeneratePassword(key, QDateTime());
    QString error;

    // Tried before the administrator uses it: the failed attempt must not use up the key, or the
    // login below would be refused.
    EXPECT_EQ(urWrongPassword,
              manager.DoLogin(QStringLiteral("clerk"), recovery, QString(), error, true))
        << "only the administrator recovers";
    QStringList asked;
    manager.SetShowPasswordChange(
        [&asked](TUACManager& m) { asked << m.GetUserProperty()->UserName(); });
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("Admin"), recovery, QString(), error, true));
    EXPECT_EQ(QStringList{QStringLiteral("Admin")}, asked);
    EXPECT_TRUE(fLog.contains(QStringLiteral("Admin logged in with encoded key password")));
    // A successful recovery replaces the key both in the manager and in the stored configuration.
    // That is what makes the password work once, since the old one no longer fits the new key.
    EXPECT_NE(key, manager.RandomDatasetKey());
    EXPECT_EQ(manager.RandomDatasetKey(), Config(QStringLiteral("RandomDatasetKey")));
    manager.DoLogout();

    QSqlQuery admin = fDb->Execute(QStringLiteral(
        "SELECT \"Password\", \"MustChangePassword\" FROM \"User\" WHERE \"UserName\" = 'Admin'"));
    ASSERT_TRUE(admin.next());
    // Stored passwords are salted hashes, so the text cannot be compared directly and has to be
    // verified against the expected password.
    EXPECT_TRUE(TMvPasswordHash::Verify(DefaultAdminPassword(), admin.value(0).toString()));
    EXPECT_TRUE(admin.value(1).toBool());
    EXPECT_EQ(urWrongPassword,
              manager.DoLogin(QStringLiteral("Admin"), recovery, QString(), error, true))
        << "a recovery password works once";
}

namespace {

// The sign-in as the login sees it: it answers as told and records whom it was asked about.
class TSignInDouble : public IUACOnlineAccountsLogin
{
public:
    bool AuthenticateOnlineAccount(const TUser& aUser, QString& aErrorMsg) override
    {
        Asked << aUser.OnlineAccountId();
        // The message is overwritten on each call, also when it is empty, so a caller's earlier
        // text does not survive being asked.
        aErrorMsg = Error;
        return Passes;
    }
    bool Passes = false;
    QString Error;
    QStringList Asked;
};

} // namespace

TEST_P(UacLoginTest, HostedOnlineAccountsSignInThroughTheirOnlineService)
{
    auto signIn = std::make_shared<TSignInDouble>();
    // Destroys the old manager before the new one is built. The assignment alone would construct
    // the new one first, and for a time both would exist on the same dataset.
    fManager.reset();
    TUacManagerSettings settings = TUacManagerSettings::FromKeys(UacTestKeys());
    settings.CreationMajorVersion = 11;
    settings.HostedMode = [] { return true; };
    // The lambda keeps its own shared pointer to the same object, so changes made to signIn in the
    // loop reach the manager without building it again.
    settings.OnlineAccountsLogin = [signIn] { return signIn; };
    fManager = std::make_unique<TUACManager>(*fDb, std::move(settings),
                                             [this](const QString& aText) { fLog << aText; });
    TUACManager& manager = *fManager;
    // The password typed is not the stored one, so the result rests on the sign-in alone. A
    // failure without a message counts as cancelled by the user, one with a message as a token
    // error. The former local name is turned away before the sign-in is asked.
    struct TCase
    {
        const char* Typed;
        bool Passes;
        const char* Error;
        TUACResult Expected;
        bool Asked;
    } cases[] = {
        {"carol@farm.example", true, "", urOk, true},
        {"CAROL@farm.example", true, "", urOk, true},
        {"carol@farm.example", false, "", urUserCancelB2C, true},
        {"carol@farm.example", false, "ID doesn't match", urUserB2CTokenError, true},
        // The local name the account had before it went online.
        {"carol", true, "", urOldUserName, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed + std::string(" ") + c.Error);
        signIn->Passes = c.Passes;
        signIn->Error = QString::fromUtf8(c.Error);
        signIn->Asked.clear();
        QString error = QStringLiteral("stale");
        EXPECT_EQ(c.Expected, manager.DoLogin(QString::fromUtf8(c.Typed), QStringLiteral("typed"),
                                              QString(), error, true));
        // The error text is checked only where the sign-in was asked, and there it must have
        // replaced "stale" even with an empty message.
        EXPECT_EQ(QString::fromUtf8(c.Error), c.Asked ? error : signIn->Error);
        EXPECT_EQ(c.Asked ? QStringList{QStringLiteral("oid-15")} : QStringList(), signIn->Asked);
        EXPECT_EQ(c.Expected == urOk, manager.GetUserLoggedIn());
        manager.DoLogout();
    }
    // Found by the account's id, the user is not asked to type the e-mail.
    signIn->Passes = true;
    QString error;
    // The same name "carol" was refused above, when no account ID came with it; the ID is what
    // makes the difference here.
    EXPECT_EQ(urOk, manager.DoLogin(QStringLiteral("carol"), QString(), QStringLiteral("oid-15"),
                                    error, true));
    manager.DoLogout();
    // Local users log in as ever, without the sign-in.
    signIn->Asked.clear();
    EXPECT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"),
                                    QString(), error, true));
    EXPECT_TRUE(signIn->Asked.isEmpty());
}

TEST_P(UacLoginTest, AtLevelNoneTheAdministratorIsLetInWithoutAPassword)
{
    // Has to come before Manager(), so that the manager starts at the new level and not at the one
    // the fixture set.
    SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("None"));
    TUACManager& manager = Manager();
    EXPECT_FALSE(manager.UacEnabled());
    QString error;
    EXPECT_EQ(urOk, manager.DoLogin(QStringLiteral("Admin"), QString(), QString(), error, true));
    manager.DoLogout();
    // The exemption is for the administrator only: another user still needs the password at this
    // level.
    EXPECT_EQ(urWrongPassword,
              manager.DoLogin(QStringLiteral("clerk"), QString(), QString(), error, true));
}

TEST_P(UacLoginTest, TheLoggedInUserFollowsItsRecordAndChangesItsOwnPassword)
{
    TUACManager& manager = Manager();
    QString error;
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"),
                                    QString(), error, true));
    // Written past the manager, so the logged-in user keeps its old values until a signal
    // announces the change.
    Sql(QStringLiteral("UPDATE \"User\" SET \"GivenName\" = 'Clara', \"MustChangePassword\" = ? "
                       "WHERE \"UserID\" = 10"),
        {true});
    TQvSignalClient sender;
    // The signal carries the ID of another user. The clerk's record has already changed, so a
    // manager that read it again on any signal would show the new name here.
    sender.SendSignal(QStringLiteral("v9UACUU"), 11);
    EXPECT_TRUE(manager.GetUserProperty()->GivenName().isEmpty()) << "another user changed";
    sender.SendSignal(QStringLiteral("v9UACUU"), 10);
    EXPECT_EQ(QStringLiteral("Clara"), manager.GetUserProperty()->GivenName());
    EXPECT_TRUE(manager.GetUserProperty()->MustChangePassword());

    // The new password is trimmed before it is measured: "  short " has 8 characters as typed but
    // 5 after trimming, below the minimum of 7. The refused cases leave the password as it was, so
    // the one that succeeds comes last; it skips the check of the old password and empties the
    // error text.
    struct TCase
    {
        const char* Old;
        QString New;
        bool CheckOld;
        TUACResult Expected;
        QString Message;
    } cases[] = {
        {"wrong", QStringLiteral("new pass 10"), true, urWrongPassword,
         QStringLiteral("The old password is not correct.")},
        {"clerk pass 1", QStringLiteral("  short "), true, urFail,
         QStringLiteral("Passwords must be at least 7 characters long")},
        {"clerk pass 1", QString(65, u'x'), true, urFail,
         QStringLiteral("Passwords cannot be more than 64 characters long")},
        {"", QStringLiteral(" new pass 10 "), false, urOk, QString()},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Expected,
                  manager.ChangePassword(QString::fromUtf8(c.Old), c.New, c.CheckOld, error))
            << c.Old;
        EXPECT_EQ(c.Message, error);
    }
    EXPECT_FALSE(manager.GetUserProperty()->MustChangePassword());
    manager.DoLogout();
    EXPECT_EQ(urUserNotLoggedIn,
              manager.ChangePassword(QString(), QStringLiteral("new pass 11"), false, error));
    EXPECT_EQ(urWrongPassword,
              manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"), QString(),
                              error, true));
    // The password was set with spaces around it and is accepted without them, so the trimmed form
    // is what was stored.
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("new pass 10"),
                                    QString(), error, true));
    // Read from the dataset by a new login, which shows that the flag was cleared in the record
    // and not just in the user held in memory.
    EXPECT_FALSE(manager.GetUserProperty()->MustChangePassword());
}

QV_ON_EACH_ENGINE(UacLoginTest);

} // namespace
