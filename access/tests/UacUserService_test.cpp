#include "access/tests/UacTestSupport.h"

#include "access/UacUserService.h"
#include "core/signals/Qv.Service.SignalClient.h"

namespace {

// The template's "Admin", a clerk with two roles, a user without a role, and one whose name is
// another's online-account e-mail.
class UacUserServiceTest : public UacDatasetTest
{
protected:
    void SetUp() override
    {
        UacDatasetTest::SetUp();
        if (IsSkipped())
            return;
        AddRole(2, QStringLiteral("Clerk"), true);
        AddRole(3, QStringLiteral("Auditor"), true);
        AddUser({10, QStringLiteral("clerk"), QStringLiteral("clerk pass 1"), 2});
        Sql(QStringLiteral("INSERT INTO \"UserRole\" (\"UserID\", \"RoleID\") VALUES (10, 3)"));
        AddUser({12, QStringLiteral("norole"), QStringLiteral("norole pass")});
        AddUser({15, QStringLiteral("carol"), QStringLiteral("carol pass 1"), 2, true, false,
                 QStringLiteral("carol@farm.example"), QStringLiteral("oid-15")});
        AddUser({16, QStringLiteral("dan@farm.example"), QStringLiteral("dan pass 16"), 2});
        AddUser({17, QStringLiteral("erin"), QStringLiteral("erin pass 17"), 2, true, false,
                 QStringLiteral("dan@farm.example"), QStringLiteral("oid-17")});
        fService = std::make_unique<TUacUserService>(
            [this] {
                return std::shared_ptr<TDbDatabase>(std::shared_ptr<TDbDatabase>(), fDb.get());
            },
            std::make_shared<TQvSignalClient>());
    }

    int Count(const QString& aSql, const QVariantList& aValues)
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<TUacUserService> fService;
};

TEST_P(UacUserServiceTest, UsersAreFoundByNameEMailIdOrOnlineAccount)
{
    const auto admin = fService->GetUser(QStringLiteral("ADMIN"));
    ASSERT_TRUE(admin);
    EXPECT_EQ(QStringLiteral("Admin"), admin->UserName());
    EXPECT_EQ(usUnmodified, admin->Status());
    EXPECT_TRUE(TMvPasswordHash::Verify(DefaultAdminPassword(), admin->Password()));
    EXPECT_EQ(admin->UserID(), fService->GetAdminUser()->UserID());

    EXPECT_EQ(15, fService->GetUser(QStringLiteral("Carol@FARM.example"))->UserID());
    EXPECT_EQ(15, fService->GetUserForOnlineAccountId(QStringLiteral("oid-15"))->UserID());
    EXPECT_EQ(nullptr, fService->GetUserForOnlineAccountId(QStringLiteral("oid-99")));
    EXPECT_EQ(QStringLiteral("clerk"), fService->GetUser(10)->UserName());
    EXPECT_EQ(nullptr, fService->GetUser(99));
    EXPECT_EQ(nullptr, fService->GetUser(QStringLiteral("nobody")));
    // One user's name is another's e-mail: neither is meant.
    EXPECT_EQ(nullptr, fService->GetUser(QStringLiteral("dan@farm.example")));

    const auto norole = fService->GetUser(QStringLiteral("norole"));
    EXPECT_EQ(0, norole->RoleCount());
    EXPECT_EQ(usUnmodified, norole->RoleStatus());
    const auto clerk = fService->GetUser(10);
    ASSERT_EQ(2, clerk->RoleCount());
    EXPECT_EQ(2, clerk->GetRole(0));
    EXPECT_EQ(3, clerk->GetRole(1));
    EXPECT_EQ(usUnmodified, clerk->RoleStatus());

    const auto users = fService->GetUsers();
    QList<int32_t> ids;
    for (const auto& user : *users)
        ids << user->UserID();
    EXPECT_EQ(6, ids.size());
    EXPECT_TRUE(ids.contains(10) && ids.contains(admin->UserID()));
}

// Letters beyond ASCII match their other case on both engines, and a name never stands for
// another that differs in more than letter case.
TEST_P(UacUserServiceTest, LoginNamesMatchInEitherCaseInEveryScript)
{
    AddUser({20, QStringLiteral("Jürgen"), QStringLiteral("pass 20"), 2});
    AddUser({21, QStringLiteral("Ōtaki"), QStringLiteral("pass 21"), 2});
    AddUser({22, QStringLiteral("İ"), QStringLiteral("pass 22"), 2});
    AddUser({23, QStringLiteral("Jurgen"), QStringLiteral("pass 23"), 2});
    AddUser({24, QStringLiteral("I"), QStringLiteral("pass 24"), 2});
    const struct
    {
        const char* Typed;
        int32_t UserID; // 0: nobody
    } cases[] = {
        {"Jürgen", 20}, {"JÜRGEN", 20}, {"jürgen", 20}, {"Jurgen", 23}, {"JURGEN", 23},
        {"Ōtaki", 21},  {"ōtaki", 21},  {"ŌTAKI", 21},  {"Otaki", 0},   {"İ", 22},
        {"I", 24},      {"i", 24},      {"ı", 0},       {"clerk", 10},  {"CLERK", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        const auto user = fService->GetUser(QString::fromUtf8(c.Typed));
        EXPECT_EQ(c.UserID, user ? user->UserID() : 0);
    }
    QString error;
    EXPECT_EQ(urOk, Manager().DoLogin(QStringLiteral("JÜRGEN"), QStringLiteral("pass 20"),
                                      QString(), error, true))
        << error.toStdString();
}

TEST_P(UacUserServiceTest, ANewUserIsStoredWithItsFirstRoleAndAHashedPassword)
{
    TUser user;
    user.SetUserName(QStringLiteral("fiona"));
    user.SetGivenName(QStringLiteral("Fiona"));
    user.SetPassword(QStringLiteral("fiona pass 1"));
    user.SetMustChangePassword(true);
    user.AddRole(3, false);
    user.AddRole(2, false);
    const int32_t id = fService->InsertUser(user);
    ASSERT_GT(id, 0);

    const auto stored = fService->GetUser(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QStringLiteral("Fiona"), stored->GivenName());
    EXPECT_TRUE(stored->MustChangePassword());
    ASSERT_EQ(1, stored->RoleCount());
    EXPECT_EQ(3, stored->GetRole(0));
    EXPECT_NE(user.Password(), stored->Password());
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("fiona pass 1"), stored->Password()));

    // An invited online account keeps an empty password, which no typed text matches.
    TUser invited;
    invited.SetUserName(QStringLiteral("gus"));
    invited.SetOnlineAccountEmail(QStringLiteral("gus@farm.example"));
    EXPECT_TRUE(fService->GetUser(fService->InsertUser(invited))->Password().isEmpty());
}

TEST_P(UacUserServiceTest, ANewUserWhoseNameIsAnotherUsersEMailIsNotStored)
{
    const int before = Count(QStringLiteral("SELECT count(*) FROM \"User\""), {});
    TUser user;
    user.SetUserName(QStringLiteral("CAROL@farm.example"));
    user.SetPassword(QStringLiteral("another pass"));
    user.AddRole(2, false);
    try {
        fService->InsertUser(user);
        ADD_FAILURE() << "stored";
    } catch (const EUACException& e) {
        EXPECT_STREQ("Could not retrieve UserID for newly inserted username: CAROL@farm.example",
                     e.what());
    }
    EXPECT_EQ(before, Count(QStringLiteral("SELECT count(*) FROM \"User\""), {}));
}

TEST_P(UacUserServiceTest, AChangedUserIsWrittenAnnouncedAndTakenOverByTheManager)
{
    TUACManager& manager = Manager();
    QString error;
    ASSERT_EQ(urOk, manager.DoLogin(QStringLiteral("clerk"), QStringLiteral("clerk pass 1"),
                                    QString(), error, true));
    TNewSignalClient listener;
    QList<int32_t> announced;
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString&, const QString&,
                                   int32_t aUserID, const TObjectPtr&) { announced << aUserID; });
    listener.RegisterKey(QStringLiteral("v9UACUU"));

    auto clerk = fService->GetUser(10);
    clerk->SetSurname(QStringLiteral("Clarke"));
    clerk->SetPassword(QStringLiteral("new clerk pass"));
    clerk->SetMustChangePassword(true);
    fService->UpdateUser(*clerk);

    EXPECT_EQ(QList<int32_t>{10}, announced);
    const auto stored = fService->GetUser(10);
    EXPECT_EQ(QStringLiteral("Clarke"), stored->Surname());
    EXPECT_TRUE(stored->MustChangePassword());
    EXPECT_EQ(2, stored->RoleCount());
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("new clerk pass"), stored->Password()));
    // The stored form is written again as it is, not hashed once more.
    fService->UpdateUser(*stored);
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("new clerk pass"),
                                        fService->GetUser(10)->Password()));

    EXPECT_EQ(QStringLiteral("Clarke"), manager.GetUserProperty()->Surname());
    EXPECT_TRUE(manager.GetUserProperty()->MustChangePassword());
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("new clerk pass"),
                                        manager.GetUserProperty()->Password()));
}

TEST_P(UacUserServiceTest, AUserReferredToByDataIsNotDeleted)
{
    Sql(QStringLiteral("INSERT INTO \"FinancialFilters\" (\"UserID\", \"FilterName\") "
                       "VALUES (10, 'Mine')"));
    try {
        fService->DeleteUser(10);
        FAIL() << "deleted";
    } catch (const EUACCannotDeleteUserException& e) {
        EXPECT_STREQ("Cannot delete UserId 10 as they are referenced by data entries.", e.what());
    }
    EXPECT_EQ(1, Count(QStringLiteral("SELECT count(*) FROM \"User\" WHERE \"UserID\" = ?"), {10}));
    EXPECT_EQ(
        2, Count(QStringLiteral("SELECT count(*) FROM \"UserRole\" WHERE \"UserID\" = ?"), {10}));

    fService->DeleteUser(15);
    EXPECT_EQ(nullptr, fService->GetUser(15));
    EXPECT_EQ(
        0, Count(QStringLiteral("SELECT count(*) FROM \"UserRole\" WHERE \"UserID\" = ?"), {15}));

    fService->DeleteAllRoles(10);
    EXPECT_EQ(0, fService->GetUser(10)->RoleCount());
    fService->InsertUserRole(10, 3);
    EXPECT_EQ(3, fService->GetUser(10)->GetRole(0));
}

QV_ON_EACH_ENGINE(UacUserServiceTest);

} // namespace
