#include "access/UacUserRoleRows.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TUser> User(int aID, const QString& aName, int aRoleID, bool aSystem = false,
                            bool aEnabled = true)
{
    auto user =
        std::make_unique<TUser>(aID, aName, QStringLiteral("G%1").arg(aID), QString(), QString(),
                                QString(), QString(), QString(), aEnabled, aSystem, false, false);
    if (aRoleID)
        user->AddRole(aRoleID, true);
    return user;
}

TEST(UserRoleRowsTest, RowsSortPlainNamesSystemUsersAndUsersWithoutARoleFirst)
{
    TRoleList roles;
    roles.Add(
        std::make_unique<TRole>(1, QStringLiteral("Administrator"), QString(), true, false, 0));
    roles.Add(std::make_unique<TRole>(2, QStringLiteral("clerk"), QString(), false, false, 0));
    TUserList users;
    users.Add(User(1, QStringLiteral("Admin"), 1, true));
    users.Add(User(2, QStringLiteral("amy@farm.nz"), 2));
    users.Add(User(3, QStringLiteral("zoe"), 2, false, false));
    users.Add(User(4, QStringLiteral("bob"), 0));
    users.Add(User(5, QStringLiteral("carl"), 9));
    users.Add(User(6, QStringLiteral("Ann"), 2));

    const std::vector<TUserRoleRow> rows = TUserRoleRows::Build(users, roles);
    QStringList order;
    for (const TUserRoleRow& row : rows)
        order << row.UserName + QLatin1Char(':') + row.RoleName;
    // The e-mail name comes last although it is alphabetically first.
    EXPECT_EQ(order,
              (QStringList{"Admin:Administrator", "bob:(no role assigned)", "carl:(role not found)",
                           "Ann:clerk", "zoe:clerk", "amy@farm.nz:clerk"}));

    struct TField
    {
        int Row;
        const char* Field;
        QString Value;
    };
    const TField fields[] = {{0, "SystemUser", QStringLiteral("\u2713")},
                             {1, "SystemUser", QString()},
                             {1, "RoleEnabled", QString()},
                             {3, "RoleEnabled", QStringLiteral("\u2717")},
                             {4, "UserEnabled", QStringLiteral("\u2717")},
                             {0, "GivenName", QStringLiteral("G1")},
                             {0, "givenname", QString()},
                             {6, "UserName", QString()},
                             {-1, "UserName", QString()}};
    for (const TField& f : fields)
        EXPECT_EQ(TUserRoleRows::FieldValue(rows, f.Row, QLatin1String(f.Field)), f.Value)
            << f.Row << " " << f.Field;

    const TUserRoleSummary summary = TUserRoleRows::Summary(rows);
    EXPECT_EQ(summary.Roles, (QStringList{"(role not found)", "Administrator", "clerk",
                                          "(no role assigned)", "", "Total"}));
    EXPECT_EQ(summary.Counts, (QStringList{"1", "1", "3", "1", "", "6"}));
    const TUserRoleSummary empty = TUserRoleRows::Summary({});
    EXPECT_EQ(empty.Roles, (QStringList{"(no role assigned)", "", "Total"}));
    EXPECT_EQ(empty.Counts, (QStringList{"0", "", "0"}));
}

} // namespace
