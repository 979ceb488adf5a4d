#pragma once

// The lines of the users-and-roles report: one per user with names, enabled flags, the
// system-user mark and the assigned role, and a summary of how many users hold each role.

#include "access/UacTypes.h"

#include <QStringList>
#include <vector>

struct TUserRoleRow
{
    QString UserName;
    bool UserNameIsEmail = false;
    QString GivenName;
    QString Surname;
    bool UserIsEnabled = false;
    bool IsSystemDefinedUser = false;
    bool HasRole = false;
    QString RoleName;
    bool RoleIsEnabled = false;
};

// The summary's two columns, line by line: role names and their counts.
struct TUserRoleSummary
{
    QStringList Roles;
    QStringList Counts;
};

class TUserRoleRows
{
public:
    // One row per user: plain user names before e-mail addresses, system users first, users
    // without a role first, then by role name and user name, letter case aside.
    static std::vector<TUserRoleRow> Build(const TUserList& aUsers, const TRoleList& aRoles);
    // Each role with its count in name order, then "(no role assigned)", an empty line and
    // "Total".
    static TUserRoleSummary Summary(const std::vector<TUserRoleRow>& aRows);
    // The report field of the row; an index outside the rows gives an empty text.
    static QString FieldValue(const std::vector<TUserRoleRow>& aRows, int aIndex,
                              const QString& aFieldName);
};
