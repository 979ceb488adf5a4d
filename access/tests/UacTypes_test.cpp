#include "access/UacTypes.h"

#include "testing/QvTest.h"

namespace {

TEST(UacTypes, AUsersStatusFollowsWhatChanged)
{
    TUser created;
    created.SetUserName(QStringLiteral("new"));
    EXPECT_EQ(usInserted, created.Status());
    TUser loaded(5, QStringLiteral("kim"), {}, {}, {}, {}, {}, {}, true, false, false, false);
    EXPECT_EQ(usUnmodified, loaded.Status());
    loaded.SetUserName(QStringLiteral("kim"));
    EXPECT_EQ(usUnmodified, loaded.Status());
    loaded.SetUserName(QStringLiteral("Kim"));
    EXPECT_EQ(usModified, loaded.Status());
    EXPECT_TRUE(TUser(0, QStringLiteral("ADMIN"), {}, {}, {}, {}, {}, {}, true, false, false, false)
                    .IsAdminUser());
    TUser pending(7, QStringLiteral("p"), {}, {}, {}, {}, QStringLiteral("p@farm.example"), {},
                  true, false, false, false);
    EXPECT_TRUE(pending.IsPendingOnlineAccount());
    EXPECT_EQ(QStringLiteral("p@farm.example"), pending.DisplayName());
}

TEST(UacTypes, PasswordLengthsAndUserChecks)
{
    const struct
    {
        QString Password;
        TPasswordStatus Status;
    } cases[] = {{QString(6, 'x'), psTooShort},
                 {QString(7, 'x'), psValid},
                 {QString(64, 'x'), psValid},
                 {QString(65, 'x'), psTooLong},
                 {QStringLiteral("   "), psBlank}};
    for (const auto& c : cases)
        EXPECT_EQ(c.Status, TUserValidator::ValidatePasswordComplexity(c.Password))
            << c.Password.size();

    QString error;
    TUser user;
    EXPECT_FALSE(TUserValidator::Validate(user, error));
    EXPECT_EQ(QStringLiteral("Please enter a username"), error);
    user.SetUserName(QStringLiteral("kim"));
    EXPECT_FALSE(TUserValidator::Validate(user, error));
    EXPECT_EQ(QStringLiteral("Please enter a password"), error);
    user.SetOnlineAccountEmail(QStringLiteral("kim@farm.example"));
    user.SetPayrollUserName(QStringLiteral("  "));
    EXPECT_FALSE(TUserValidator::Validate(user, error));
    EXPECT_EQ(QStringLiteral("Please ensure the payroll email address is a valid email address."),
              error);
    user.SetPayrollUserName(QString());
    EXPECT_FALSE(TUserValidator::Validate(user, error));
    EXPECT_EQ(QStringLiteral("Please select a role"), error);
    user.AddRole(2, false);
    EXPECT_TRUE(TUserValidator::Validate(user, error));
    EXPECT_EQ(QString(), error);
}

TEST(UacTypes, AccessBitsFiltersAndLists)
{
    EXPECT_TRUE(TAccessTypeContainer(0).AccessAllowed(0));
    EXPECT_FALSE(TAccessTypeContainer(1).AccessAllowed(3));
    QStringList names;
    TAccessTypeContainer(1 | 4 | 64).IterateAccessTypes([&names](TAccessTypes, const QString& n) {
        names << n;
        return names.size() < 2;
    });
    EXPECT_EQ((QStringList{QStringLiteral("Allowed"), QStringLiteral("Read Only")}), names);

    TUACDataValueList values;
    EXPECT_EQ(QString(), values.CreateFilter(QStringLiteral("PropertyID"), true));
    values.Add(std::make_unique<TUACDataValue>(70, 3, QStringLiteral("North"), 0, 0, QString()));
    values.Add(std::make_unique<TUACDataValue>(70, 7, QStringLiteral("South"), 0, 0, QString()));
    EXPECT_EQ(QStringLiteral("PropertyID=3 OR PropertyID=7"),
              values.CreateFilter(QStringLiteral("PropertyID"), true));
    EXPECT_EQ(QStringLiteral("PropertyID<>3 AND PropertyID<>7"),
              values.CreateFilter(QStringLiteral("PropertyID"), false));
    EXPECT_EQ(7, values.Find(QStringLiteral("south"))->DataValueID());

    TUserList users;
    users.Add(std::make_unique<TUser>(4, QStringLiteral("a"), QString(), QString(), QString(),
                                      QString(), QString(), QString(), true, false, false, false));
    EXPECT_EQ(-1, users.Update(std::make_unique<TUser>()));
    EXPECT_EQ(QStringLiteral("a"), users.GetUser(0)->UserName());
    EXPECT_THROW(users.GetUser(1), EMvException);
}

} // namespace
