#include "accounting/shared/PSharedUacI.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"

#include <QSqlQuery>
#include <mutex>

namespace {

const QString AdminUserName = QStringLiteral("Admin");

std::mutex& HooksMutex()
{
    static std::mutex mutex;
    return mutex;
}

TSharedUacHooks& Hooks()
{
    static TSharedUacHooks hooks;
    return hooks;
}

TSharedUacHooks CurrentHooks()
{
    std::lock_guard<std::mutex> guard(HooksMutex());
    return Hooks();
}

std::unique_ptr<TNoteUser> UserOf(QSqlQuery& aQuery)
{
    if (!aQuery.next())
        return nullptr;
    auto user = std::make_unique<TNoteUser>();
    user->UserID = aQuery.value(0).toInt();
    user->UserName = aQuery.value(1).toString();
    return user;
}

} // namespace

void SetSharedUacHooks(TSharedUacHooks aHooks)
{
    std::lock_guard<std::mutex> guard(HooksMutex());
    Hooks() = std::move(aHooks);
}

TDatasetNotesUserService::TDatasetNotesUserService(TDbDatabase& aDatabase)
    : fDb(aDatabase)
{}

std::unique_ptr<TNoteUser> TDatasetNotesUserService::GetUser(int32_t aUserID)
{
    QSqlQuery q = fDb.Execute(
        QStringLiteral("SELECT \"UserID\", \"UserName\" FROM \"User\" WHERE \"UserID\" = ?"),
        {aUserID});
    return UserOf(q);
}

std::unique_ptr<TNoteUser> TDatasetNotesUserService::GetUser(const QString& aUserName)
{
    QSqlQuery q = fDb.Execute(
        QStringLiteral("SELECT \"UserID\", \"UserName\" FROM \"User\" WHERE %1 ORDER BY \"UserID\"")
            .arg(fDb.Dialect().KeyEquals(QStringLiteral("\"UserName\""), true)),
        {aUserName});
    return UserOf(q);
}

// A dataset without access control has nobody logged in; its notes are the administrator's,
// as the notes that older versions left are.
int32_t TDatasetNotesUserService::LoggedInUserID()
{
    const TSharedUacHooks hooks = CurrentHooks();
    const int32_t id = hooks.LoggedInUserID ? hooks.LoggedInUserID() : 0;
    if (id > 0)
        return id;
    const auto admin = GetUser(AdminUserName);
    return admin ? admin->UserID : 0;
}

void THookedDataPermissionGrant::AddPermissionToDataForCurrentRole(int32_t aAccessItemID,
                                                                   int32_t aDataValueID,
                                                                   int32_t aAccessTypes)
{
    const TSharedUacHooks hooks = CurrentHooks();
    if (hooks.AddPermissionToDataForCurrentRole)
        hooks.AddPermissionToDataForCurrentRole(aAccessItemID, aDataValueID, aAccessTypes);
}
