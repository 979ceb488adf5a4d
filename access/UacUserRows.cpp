/*
 * Loads users with their roles through a single joined query and folds the joined rows into one
 * object per user. The narrower lookups build on it: the login-name search supplies a condition,
 * and the single-user reader accepts the result only when exactly one user is left.
 */
#include "access/UacUserRows.h"

#include "platform/db/DbDialect.h"

#include <QSqlQuery>

std::vector<std::unique_ptr<TUser>> ReadUacUsers(TDbDatabase& aDB, const QString& aCondition,
                                                 const QVariantList& aValues)
{
    // The LEFT JOIN keeps users without a role; their RoleID is NULL. The condition is the whole
    // WHERE clause, so an OR inside it needs no parentheses as long as nothing is added beside it.
    QSqlQuery rows = aDB.Execute(
        QStringLiteral("SELECT u.\"UserID\", u.\"UserName\", u.\"GivenName\", u.\"Surname\", "
                       "u.\"PayrollUserName\", u.\"OnlineAccountId\", u.\"OnlineAccountEmail\", "
                       "u.\"Password\", u.\"IsEnabled\", u.\"IsSysDefdUser\", "
                       "u.\"MustChangePassword\", r.\"RoleID\" FROM \"User\" u LEFT JOIN "
                       "\"UserRole\" r ON r.\"UserID\" = u.\"UserID\" WHERE %1 "
                       "ORDER BY u.\"UserID\", r.\"RoleID\"")
            .arg(aCondition),
        aValues);
    std::vector<std::unique_ptr<TUser>> users;
    while (rows.next()) {
        const int32_t id = rows.value(0).toInt();
        // Comparing with the last user is enough because the query sorts by UserID. Rows (3, role
        // 1), (3, role 4) and (5, NULL) give user 3 with two roles and user 5 with none.
        if (users.empty() || users.back()->UserID() != id)
            users.push_back(std::make_unique<TUser>(
                id, rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(),
                rows.value(4).toString(), rows.value(5).toString(), rows.value(6).toString(),
                rows.value(7).toString(), rows.value(8).toBool(), rows.value(9).toBool(),
                rows.value(10).toBool(), false));
        if (!rows.value(11).isNull())
            users.back()->AddRole(rows.value(11).toInt(), true);
    }
    return users;
}

std::unique_ptr<TUser> ReadOneUacUser(TDbDatabase& aDB, const QString& aCondition,
                                      const QVariantList& aValues, bool& aAmbiguous)
{
    auto users = ReadUacUsers(aDB, aCondition, aValues);
    // Set on every call, so a null result with false means that nobody matched.
    aAmbiguous = users.size() > 1;
    return users.size() == 1 ? std::move(users.front()) : nullptr;
}

std::unique_ptr<TUser> ReadUacUserByLoginName(TDbDatabase& aDB, const QString& aLoginName,
                                              bool& aAmbiguous)
{
    const TDbDialect& d = aDB.Dialect();
    // The name is passed twice, once for each comparison.
    return ReadOneUacUser(aDB,
                          QStringLiteral("%1 OR %2")
                              .arg(d.KeyEquals(QStringLiteral("u.\"UserName\""), true),
                                   d.KeyEquals(QStringLiteral("u.\"OnlineAccountEmail\""), true)),
                          {aLoginName, aLoginName}, aAmbiguous);
}
