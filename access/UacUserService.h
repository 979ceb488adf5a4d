#pragma once

// The users of the dataset in "User" and their roles in "UserRole", written with plain SQL. A
// changed user is announced with "v9UACUU" and its ID, so that the access-control manager takes
// the change over into the logged-in user.
//
// Passwords are kept as salted hashes: a user's password field holds the stored form once the
// user was read, and a password typed for a user is hashed when it is written. An empty
// password stays empty, so an invited online account has none that anything could match.

#include "access/UacTypes.h"

#include <functional>

class TDbDatabase;
class IQvSignalClient;

// A connection to the open dataset for one operation.
using TUacDbFunc = std::function<std::shared_ptr<TDbDatabase>()>;

class TUacUserService : public IUacUserService
{
public:
    TUacUserService(TUacDbFunc aDbFunc, std::shared_ptr<IQvSignalClient> aSignalClient);

    // One entry per user, in user ID order, with all its roles.
    std::unique_ptr<TUserList> GetUsers() override;
    std::unique_ptr<TUser> GetAdminUser() override;
    // A text that names more than one user (one's e-mail is another's name) finds none and is
    // logged.
    std::unique_ptr<TUser> GetUser(const QString& aUsername) override;
    std::unique_ptr<TUser> GetUser(int32_t aUserId) override;
    std::unique_ptr<TUser> GetUserForOnlineAccountId(const QString& aOnlineAccountId) override;
    // Raises EUACException, and stores nothing, when the new user cannot be read back by its name
    // alone, which is also so when its name is another user's e-mail.
    int32_t InsertUser(const TUser& aUser) override;
    void DeleteAllRoles(int32_t aUserId) override;
    void InsertUserRole(int32_t aUserId, int32_t aRoleId) override;
    // Raises EUACCannotDeleteUserException, and deletes nothing, while data refers to the user.
    void DeleteUser(int32_t aUserId) override;
    void UpdateUser(const TUser& aUser) override;

    // The form a password is stored in.
    static QString StoredPassword(const QString& aPassword);

private:
    std::shared_ptr<TDbDatabase> Database() const;

    TUacDbFunc fDbFunc;
    std::shared_ptr<IQvSignalClient> fSignalClient;
};
