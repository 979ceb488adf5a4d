/*
 * Fills the session's hooks with functions that make, query, refresh and free the access-control
 * manager. Apart from the one that creates it, the hooks find the manager through TUACFactory when
 * they run, and without one they give a neutral answer such as false, an empty name or user 0. The
 * session thus needs no knowledge of the manager's type, and enum values cross the hooks as plain
 * integers.
 */
#include "access/UacSessionHooks.h"

#include "access/UacManager.h"
#include "core/crypto/MvCipherKeys.h"
#include "datasets/Qv.DataIdent.h"

// Only urOk counts as success; the error text is dropped, and without a manager the answer is
// false.
bool UacSilentLogin(const QString& aUserName, const QString& aPassword)
{
    TUACManager* manager = TUACFactory::UACManager();
    QString error;
    return manager && manager->DoLogin(aUserName, aPassword, QString(), error, true) == urOk;
}

void AddUacSessionHooks(TQvSessionOpenHooks& aHooks, const TMvCipherKeys& aKeys)
{
    TUacManagerSettings settings = TUacManagerSettings::FromKeys(aKeys);
    aHooks.CreateUAC = [settings](TMvDataBase& aDatabase) {
        // Each open works on its own copy, so the creation version of one dataset can't carry over
        // to the next one opened.
        TUacManagerSettings forDataset = settings;
        const TDataIdentification* identity = QvDataID();
        if (identity && identity->CreateVersion())
            forDataset.CreationMajorVersion = identity->CreateVersion()->GetMajor();
        // Each open has a manager of its own, also after an open that failed half-way.
        TUACFactory::FreeUACManager();
        TUACManager& manager =
            TUACFactory::GetUACManager(aDatabase, std::move(forDataset), [](const QString& aText) {
                // The session is looked up for each message, and a message that comes without a
                // session is dropped.
                if (TQuorvelSession* session = QvSession())
                    session->Log(aText);
            });
        return int(manager.DatabaseSecurityLevel());
    };
    aHooks.UACLogin = UacSilentLogin;
    // The manager is made again from the dataset's stored rows; whoever was logged in stays so.
    aHooks.RefreshUAC = [create = aHooks.CreateUAC](TMvDataBase& aDatabase) {
        TUACManager* old = TUACFactory::UACManager();
        if (!old)
            return;
        // Read before the new manager is made, because making it frees the old one and its user.
        // With nobody logged in the id is -1, and no login is resumed.
        const int32_t userID = old->GetUserLoggedIn() && old->GetUserProperty()
                                   ? old->GetUserProperty()->UserID()
                                   : -1;
        create(aDatabase);
        // If user 7 was logged in but can't be resumed, the new manager is logged out and so ends
        // with nobody logged in.
        if (userID >= 0 && TUACFactory::UACManager()->ResumeLogin(userID) != urOk)
            TUACFactory::UACManager()->DoLogout();
    };
    aHooks.FreeUAC = [] { TUACFactory::FreeUACManager(); };
    aHooks.UACConfigOnStartup = [] {
        TUACManager* manager = TUACFactory::UACManager();
        return int(manager ? manager->ConfigOnStartup() : cuosDoNotConfig);
    };
    aHooks.SetUACConfigOnStartup = [](int aConfigOnStartup) {
        TUACManager* manager = TUACFactory::UACManager();
        return manager &&
               manager->SetUacConfigProperty_ConfigOnStartup(TConfigUACOnStartup(aConfigOnStartup));
    };
    aHooks.UACLoggedInUser = [] {
        TUACManager* manager = TUACFactory::UACManager();
        return manager && manager->GetUserLoggedIn() && manager->GetUserProperty()
                   ? manager->GetUserProperty()->UserName()
                   : QString();
    };
    aHooks.UACTaskPermitted = [](int aAccessItemID) {
        TUACManager* manager = TUACFactory::UACManager();
        return manager && manager->UserHasPermission(aAccessItemID, atAllowed, NoDataValue) == urOk;
    };
    // Nobody logged in (a dataset without access control) holds semaphores as user 0.
    aHooks.LoggedInUserID = [] {
        TUACManager* manager = TUACFactory::UACManager();
        return manager && manager->GetUserLoggedIn() && manager->GetUserProperty()
                   ? uint32_t(manager->GetUserProperty()->UserID())
                   : 0u;
    };
    aHooks.UACLogout = [] {
        if (TUACManager* manager = TUACFactory::UACManager(); manager && manager->GetUserLoggedIn())
            manager->DoLogout();
    };
}
