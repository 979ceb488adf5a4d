#pragma once

// What the notes and the object identifiers need of the access control, which stands above
// the ledger: the users of the dataset, the logged-in user and grants to the current role.
// The access control installs the hooks; without them nobody is logged in and nothing is
// granted, as in a dataset without access control.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TDbDatabase;

// A user as a note keeps it.
struct TNoteUser
{
    int32_t UserID = 0;
    QString UserName;
};

class INotesUserService
{
public:
    virtual ~INotesUserService() = default;
    // Null when the dataset has no such user.
    virtual std::unique_ptr<TNoteUser> GetUser(int32_t aUserID) = 0;
    // By name, letter case aside.
    virtual std::unique_ptr<TNoteUser> GetUser(const QString& aUserName) = 0;
    // The user logged in to the dataset; the administrator while nobody is.
    virtual int32_t LoggedInUserID() = 0;
};

class IDataPermissionGrant
{
public:
    virtual ~IDataPermissionGrant() = default;
    // Grants the current role the access types on one data value of the access item.
    virtual void AddPermissionToDataForCurrentRole(int32_t aAccessItemID, int32_t aDataValueID,
                                                   int32_t aAccessTypes) = 0;
};

struct TSharedUacHooks
{
    // 0 while nobody is logged in.
    std::function<int32_t()> LoggedInUserID;
    std::function<void(int32_t aAccessItemID, int32_t aDataValueID, int32_t aAccessTypes)>
        AddPermissionToDataForCurrentRole;
};
void SetSharedUacHooks(TSharedUacHooks aHooks);

// The users of the dataset's "User" table, and the logged-in user from the hooks.
class TDatasetNotesUserService : public INotesUserService
{
public:
    explicit TDatasetNotesUserService(TDbDatabase& aDatabase);
    std::unique_ptr<TNoteUser> GetUser(int32_t aUserID) override;
    std::unique_ptr<TNoteUser> GetUser(const QString& aUserName) override;
    int32_t LoggedInUserID() override;

private:
    TDbDatabase& fDb;
};

// Grants through the hooks.
class THookedDataPermissionGrant : public IDataPermissionGrant
{
public:
    void AddPermissionToDataForCurrentRole(int32_t aAccessItemID, int32_t aDataValueID,
                                           int32_t aAccessTypes) override;
};
