#pragma once

// The sign-in of a hosted user who is an online account: the identity service's page in an
// embedded browser. The web layer registers it; the login asks it for such users only.

#include <QString>
#include <memory>

class TUser;

class IUACOnlineAccountsLogin
{
public:
    virtual ~IUACOnlineAccountsLogin() = default;
    // True when the user signed in as that online account and the account may open this dataset.
    // False with the reason in aErrorMsg, or with it empty when the user gave up.
    virtual bool AuthenticateOnlineAccount(const TUser& aUser, QString& aErrorMsg) = 0;
};
using IUACOnlineAccountsLoginPtr = std::shared_ptr<IUACOnlineAccountsLogin>;
