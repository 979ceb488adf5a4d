/*
 * Reads and writes the users and their role assignments in the dataset that is open at the time of
 * the call. The database is fetched anew for each operation, and a missing one ends the operation
 * with an exception. Lookups go through the shared row reader, while inserts and updates share one
 * value list that also brings the password into its stored form. Inserting and deleting a user
 * span several statements and run in a transaction; an update is a single statement followed by a
 * signal.
 */
#include "access/UacUserService.h"

#include "access/UacUserRows.h"
#include "core/crypto/MvPasswordHash.h"
#include "core/log/Qv.Log.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>

namespace {

// Takes the user out of the list, which is passed by value and ends here. With several matches the
// lowest user ID wins, because the reader sorts by it.
std::unique_ptr<TUser> FirstOrNone(std::vector<std::unique_ptr<TUser>> aUsers)
{
    return aUsers.empty() ? nullptr : std::move(aUsers.front());
}

// Rows of the dataset's tables that refer to the user through their declared references. The
// references only guard their own rows, so a user could otherwise be deleted from under them.
bool UserReferenced(TDbDatabase& aDb, int32_t aUserId)
{
    const QString users = QStringLiteral("User");
    for (const QString& table : aDb.GetTableNames()) {
        for (const TDbReferenceDef& reference : aDb.TableDefinition(table).References) {
            if (reference.TargetTable.compare(users, Qt::CaseInsensitive) != 0 ||
                reference.Sources.isEmpty())
                continue;
            // Table and field names cannot be bound as values, so they are quoted into the text;
            // the ID is bound. One row is enough to answer the question.
            QSqlQuery rows = aDb.Execute(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                    .arg(aDb.QuoteName(table), aDb.QuoteName(reference.Sources.first().FieldName)),
                {aUserId});
            if (rows.next())
                return true;
        }
    }
    return false;
}

// The order must match the column lists of both InsertUser and UpdateUser, since the values are
// bound by position. The system-user mark is not among them, so neither statement writes it.
QVariantList UserValues(const TUser& aUser)
{
    return {aUser.UserName(),
            aUser.GivenName(),
            aUser.Surname(),
            TUacUserService::StoredPassword(aUser.Password()),
            aUser.PayrollUserName(),
            aUser.OnlineAccountId(),
            aUser.OnlineAccountEmail(),
            aUser.IsEnabled(),
            aUser.MustChangePassword()};
}

} // namespace

TUacUserService::TUacUserService(TUacDbFunc aDbFunc, std::shared_ptr<IQvSignalClient> aSignalClient)
    : fDbFunc(std::move(aDbFunc))
    , fSignalClient(std::move(aSignalClient))
{}

QString TUacUserService::StoredPassword(const QString& aPassword)
{
    // A user read from the table carries the stored form already. Passing it through lets the user
    // be written back without hashing the hash; an empty password stays empty.
    if (aPassword.isEmpty() || TMvPasswordHash::IsStoredForm(aPassword))
        return aPassword;
    return TMvPasswordHash::Hash(aPassword.toUtf8());
}

std::shared_ptr<TDbDatabase> TUacUserService::Database() const
{
    // An unset function and one that returns null end the same way, so callers can dereference the
    // result without a check.
    std::shared_ptr<TDbDatabase> db = fDbFunc ? fDbFunc() : nullptr;
    if (!db)
        throw EUACException(QStringLiteral("No dataset is open for the users"));
    return db;
}

std::unique_ptr<TUserList> TUacUserService::GetUsers()
{
    // The row query always has a WHERE clause, so a condition that is true for every row selects
    // all users.
    auto list = std::make_unique<TUserList>();
    for (auto& user : ReadUacUsers(*Database(), QStringLiteral("1 = 1"), {}))
        list->Add(std::move(user));
    return list;
}

std::unique_ptr<TUser> TUacUserService::GetAdminUser()
{
    // The search also covers online-account e-mails and can return null, as with any other name.
    return GetUser(QStringLiteral("Admin"));
}

std::unique_ptr<TUser> TUacUserService::GetUser(const QString& aUsername)
{
    bool ambiguous = false;
    std::unique_ptr<TUser> user = ReadUacUserByLoginName(*Database(), aUsername, ambiguous);
    // The caller gets null just as for an unknown name; only the log tells the two cases apart.
    if (ambiguous)
        TQvSystemLog::WriteLog(
            QStringLiteral("The name %1 belongs to more than one user; none of them is taken")
                .arg(aUsername),
            plWarn);
    return user;
}

std::unique_ptr<TUser> TUacUserService::GetUser(int32_t aUserId)
{
    return FirstOrNone(ReadUacUsers(*Database(), QStringLiteral("u.\"UserID\" = ?"), {aUserId}));
}

std::unique_ptr<TUser> TUacUserService::GetUserForOnlineAccountId(const QString& aOnlineAccountId)
{
    return FirstOrNone(
        ReadUacUsers(*Database(), QStringLiteral("u.\"OnlineAccountId\" = ?"), {aOnlineAccountId}));
}

int32_t TUacUserService::InsertUser(const TUser& aUser)
{
    // One handle is held for the whole insert, so that the reading back and the role row use the
    // database on which the transaction was opened.
    const std::shared_ptr<TDbDatabase> db = Database();
    TDbTransaction transaction(*db);
    db->Execute(QStringLiteral("INSERT INTO \"User\" (\"UserName\", \"GivenName\", \"Surname\", "
                               "\"Password\", \"PayrollUserName\", \"OnlineAccountId\", "
                               "\"OnlineAccountEmail\", \"IsEnabled\", \"MustChangePassword\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                UserValues(aUser));
    bool ambiguous = false;
    // The new ID is found by reading the user back by name. The result is also null when the name
    // equals another user's online-account e-mail, and the exception then leaves before Commit.
    const std::unique_ptr<TUser> stored = ReadUacUserByLoginName(*db, aUser.UserName(), ambiguous);
    if (!stored)
        throw EUACException(
            QStringLiteral("Could not retrieve UserID for newly inserted username: %1")
                .arg(aUser.UserName()));
    // Only the first role is written here; InsertUserRole adds a further one.
    if (aUser.RoleCount() > 0)
        db->Execute(
            QStringLiteral("INSERT INTO \"UserRole\" (\"UserID\", \"RoleID\") VALUES (?, ?)"),
            {stored->UserID(), aUser.GetRole(0)});
    transaction.Commit();
    return stored->UserID();
}

void TUacUserService::DeleteAllRoles(int32_t aUserId)
{
    Database()->Execute(QStringLiteral("DELETE FROM \"UserRole\" WHERE \"UserID\" = ?"), {aUserId});
}

void TUacUserService::InsertUserRole(int32_t aUserId, int32_t aRoleId)
{
    // Adds to the roles the user already has. To replace them, call DeleteAllRoles first;
    // UpdateUser leaves the assignments alone.
    Database()->Execute(
        QStringLiteral("INSERT INTO \"UserRole\" (\"UserID\", \"RoleID\") VALUES (?, ?)"),
        {aUserId, aRoleId});
}

void TUacUserService::DeleteUser(int32_t aUserId)
{
    const std::shared_ptr<TDbDatabase> db = Database();
    TDbTransaction transaction(*db);
    // Checked before the first DELETE, so a referenced user keeps both the user row and the role
    // rows.
    if (UserReferenced(*db, aUserId))
        throw EUACCannotDeleteUserException(
            QStringLiteral("Cannot delete UserId %1 as they are referenced by data entries.")
                .arg(aUserId));
    db->Execute(QStringLiteral("DELETE FROM \"User\" WHERE \"UserID\" = ?"), {aUserId});
    db->Execute(QStringLiteral("DELETE FROM \"UserRole\" WHERE \"UserID\" = ?"), {aUserId});
    transaction.Commit();
}

void TUacUserService::UpdateUser(const TUser& aUser)
{
    QVariantList values = UserValues(aUser);
    // The ID goes last because the WHERE clause holds the tenth and final placeholder.
    values << aUser.UserID();
    Database()->Execute(
        QStringLiteral("UPDATE \"User\" SET \"UserName\" = ?, \"GivenName\" = ?, \"Surname\" = ?, "
                       "\"Password\" = ?, \"PayrollUserName\" = ?, \"OnlineAccountId\" = ?, "
                       "\"OnlineAccountEmail\" = ?, \"IsEnabled\" = ?, \"MustChangePassword\" = ? "
                       "WHERE \"UserID\" = ?"),
        values);
    // Sent after the statement has run, so a failed update that throws announces nothing. The
    // client is optional; without one the update is stored silently.
    if (fSignalClient)
        fSignalClient->SendSignalAsync(UacUserUpdatedSignal, aUser.UserID());
}
