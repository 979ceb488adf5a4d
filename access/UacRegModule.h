#pragma once

// The access-control services in the container: the user service, the configuration view, the
// logged-in user, the role authorisation, the permission interface (a default that refuses
// everything while no access-control manager exists) and the authorisation that the accounting
// data sources ask.

#include "access/UacTypes.h"
#include "core/app/Qv.Ioc.h"

// Nobody is logged in and nothing is permitted.
class TUacPermissionDefault : public IUacPermission
{
public:
    void SetUser(std::unique_ptr<TUser> aUser) override { fUser = std::move(aUser); }
    bool GetUacEnabled() const override { return false; }
    TUser* GetUserProperty() const override { return fUser.get(); }
    bool GetUserLoggedIn() const override { return false; }
    TUACResult UserHasPermission(int32_t, TAccessTypes, int32_t) override { return urFail; }
    bool TaskPermitted(int32_t, bool) override { return false; }
    bool TaskPermitted(int32_t, const QString&) override { return false; }
    const TPermissionList* GetCurrentPermissions() const override { return nullptr; }

private:
    std::unique_ptr<TUser> fUser = std::make_unique<TUser>();
};

// The configuration of the access-control manager, which must exist when asked.
class TUacConfig : public IUacConfig
{
public:
    TConfigUACOnStartup GetConfigOnStartup() const override;
    QString GetDBKey() const override;
    QString GetRandomDatasetKey() const override;
    TDatabaseSecurityLevel GetDatabaseSecurityLevel() const override;
    QString GetSystemUserName() const override;
    QString GetSystemUserPassword() const override;
};

// The access-control manager's user, which must exist when asked.
class TUacCurrentUserProvider : public IUacCurrentUserProvider
{
public:
    TUser* GetUser() const override;
};

class TUacRegModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
