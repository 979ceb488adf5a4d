/*
 * Flattens users and their roles into sorted report rows, then derives the summary and the single
 * field texts from those rows. Build looks up the role while both lists are at hand, so the later
 * steps need only the rows. No state is kept between calls, and the index given to FieldValue
 * counts in the order that Build's sort produced.
 */
#include "access/UacUserRoleRows.h"

#include "core/base/Qv.EmailAddress.h"

#include <QMap>
#include <algorithm>

namespace {

const QString NoRoleAssigned = QStringLiteral("(no role assigned)");
const QString Tick = QStringLiteral("\u2713");
const QString Cross = QStringLiteral("\u2717");

int CompareText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

std::vector<TUserRoleRow> TUserRoleRows::Build(const TUserList& aUsers, const TRoleList& aRoles)
{
    std::vector<TUserRoleRow> rows;
    for (const auto& user : aUsers) {
        TUserRoleRow row;
        row.UserName = user->UserName();
        row.UserNameIsEmail = IsValidEmailAddress(user->UserName());
        row.GivenName = user->GivenName();
        row.Surname = user->Surname();
        row.UserIsEnabled = user->IsEnabled();
        row.IsSystemDefinedUser = user->IsSystemDefinedUser();
        row.HasRole = user->RoleCount() > 0;
        // The count is tested before GetRole(0), which needs a first role. A user with several
        // roles is shown with the first one alone.
        if (!row.HasRole) {
            row.RoleName = NoRoleAssigned;
        } else if (const TRole* role = aRoles.Find(user->GetRole(0))) {
            row.RoleName = role->RoleName;
            row.RoleIsEnabled = role->IsEnabled;
        } else {
            // HasRole stays true here, so Summary counts the user under this text and not under
            // "(no role assigned)". RoleIsEnabled keeps its default false.
            row.RoleName = QStringLiteral("(role not found)");
        }
        rows.push_back(row);
    }
    // An earlier key outweighs all later ones: a system user with a role comes before an ordinary
    // user without one. Rows equal in every key keep the order of the user list.
    std::stable_sort(rows.begin(), rows.end(), [](const TUserRoleRow& a, const TUserRoleRow& b) {
        if (a.UserNameIsEmail != b.UserNameIsEmail)
            return !a.UserNameIsEmail;
        if (a.IsSystemDefinedUser != b.IsSystemDefinedUser)
            return a.IsSystemDefinedUser;
        if (a.HasRole != b.HasRole)
            return !a.HasRole;
        // Zero means equal names and counts as false, so the user name decides.
        if (const int role = CompareText(a.RoleName, b.RoleName))
            return role < 0;
        return CompareText(a.UserName, b.UserName) < 0;
    });
    return rows;
}

TUserRoleSummary TUserRoleRows::Summary(const std::vector<TUserRoleRow>& aRows)
{
    // The map tells letter case apart: "Clerk" and "clerk" get separate counts, although the sort
    // below treats them as equal.
    QMap<QString, int> counts;
    int withoutRole = 0;
    for (const TUserRoleRow& row : aRows) {
        if (row.HasRole)
            ++counts[row.RoleName];
        else
            ++withoutRole;
    }
    QStringList names = counts.keys();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    TUserRoleSummary summary;
    for (const QString& name : names) {
        summary.Roles << name;
        summary.Counts << QString::number(counts.value(name));
    }
    // Both columns get three closing entries so that their lines stay paired. Two clerks and one
    // user without a role give the counts 2, 1, empty and 3.
    summary.Roles << NoRoleAssigned << QString() << QStringLiteral("Total");
    summary.Counts << QString::number(withoutRole) << QString() << QString::number(aRows.size());
    return summary;
}

QString TUserRoleRows::FieldValue(const std::vector<TUserRoleRow>& aRows, int aIndex,
                                  const QString& aFieldName)
{
    // The sign is checked before the cast to size_t, which would turn -1 into a huge index.
    if (aIndex < 0 || aIndex >= int(aRows.size()))
        return QString();
    const TUserRoleRow& row = aRows.at(size_t(aIndex));
    if (aFieldName == QLatin1String("UserName"))
        return row.UserName;
    if (aFieldName == QLatin1String("GivenName"))
        return row.GivenName;
    if (aFieldName == QLatin1String("Surname"))
        return row.Surname;
    if (aFieldName == QLatin1String("RoleName"))
        return row.RoleName;
    if (aFieldName == QLatin1String("UserEnabled"))
        return row.UserIsEnabled ? Tick : Cross;
    if (aFieldName == QLatin1String("SystemUser"))
        return row.IsSystemDefinedUser ? Tick : QString();
    // Empty means no role; a cross stands for a disabled role and also for one that was not found.
    if (aFieldName == QLatin1String("RoleEnabled"))
        return row.HasRole ? (row.RoleIsEnabled ? Tick : Cross) : QString();
    return QString();
}
