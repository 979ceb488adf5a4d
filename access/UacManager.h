#pragma once

// The access-control manager of the open dataset: its configuration, the login and logout of
// users, the permission checks every protected action asks, the upkeep of permissions, and the
// dataset's security level and key. One manager exists per opened dataset (TUACFactory).
//
// Tables are ordinary tables on both engines here: the security level decides whether users log
// in with a password, and a change of level re-encrypts nothing. The dataset key is kept only
// enciphered in the configuration and is never logged or shown.

#include "access/UacEncodedKey.h"
#include "access/UacGuestCompanies.h"
#include "access/UacOnlineAccounts.h"
#include "access/UacOnlineAccountsLogin.h"
#include "access/UacTypes.h"
#include "core/crypto/UacStringEncrypt.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/AAppStartupServices.h"
#include "database/schema/MvSchemaTypes.h"
#include "datasets/PTypesX.h"
#include "datasets/Qv.Database.Connection.h"

#include <QHash>
#include <QMap>
#include <functional>
#include <memory>
#include <mutex>

class TDbDatabase;
class TDbTable;
class TMvCipherKeys;

// Per table of a change of security level: name, running number from 1, table count, success,
// message ("Ok" on success) and the engine's code.
using TEvent_ProcessAllTables =
    std::function<void(const QString& aTableName, int aCurTableNum, int aTotalTableCount,
                       bool aSucceeded, const QString& aMessage, int aResultCode)>;
// The session's activity log.
using TLogProc = std::function<void(const QString& aText)>;

struct TUacManagerSettings
{
    // The string cipher's key of the keys file, and its recovery key.
    QByteArray CipherKey;
    QByteArray RecoveryCipherKey;
    // The major version of the program that created the dataset; 0 when unknown.
    int CreationMajorVersion = 0;
    // Whether the program runs hosted; by default the start-up's answer.
    std::function<bool()> HostedMode;
    // The stored form of the shipped administrator password: by default the template dataset's.
    std::function<QString()> DefaultAdminPasswordHash;
    // Tells the manager when a user's record changed; by default a client of its own.
    std::shared_ptr<IQvSignalListener> SignalClient;
    // The sign-in of online accounts; by default the container's, asked when one signs in.
    std::function<IUACOnlineAccountsLoginPtr()> OnlineAccountsLogin;
    // The online accounts of the hosted program, asked about a user's e-mail at the login; by
    // default the container's when it has one.
    std::function<std::shared_ptr<IQvOnlineAccountsService>()> OnlineAccountsService;

    static TUacManagerSettings FromKeys(const TMvCipherKeys& aKeys);
};

class TUACManager;

// The online-account service the program registered in the container, or none: the program
// registers it to run hosted.
std::shared_ptr<IQvOnlineAccountsService> RegisteredOnlineAccountsService();

// The dialog in which the logged-in user chooses a new password; the user interface registers it
// in the container, and the manager shows it after a login whose user must change the password.
class IUacPasswordChangeDialog
{
public:
    virtual ~IUacPasswordChangeDialog() = default;
    // Without a way back: the user cannot cancel and is not asked the old password.
    virtual void SetMustChangeMode(bool aMustChange) = 0;
    // The dialog's modal result; the new password is stored through the manager.
    virtual int Execute(TUACManager& aManager) = 0;
};

class TUACManager final : public IUacPermission, public IUacTableSecurity, public IUACTableSecurity
{
public:
    // Raises EUACException when the dataset's stored security level is none this program knows.
    TUACManager(TDbDatabase& aDB, TUacManagerSettings aSettings, TLogProc aLogProc);
    ~TUACManager() override;
    TUACManager(const TUACManager&) = delete;
    TUACManager& operator=(const TUACManager&) = delete;

    TDbDatabase& Database() { return fDB; }
    // The dataset has access control.
    static bool UacTablesExist(TDbDatabase& aDb);

    // --- Login
    TUACResult DoLogin(const QString& aUsername, const QString& aPassword,
                       const QString& aOnlineAccountId, QString& aErrorMsg, bool aSetDBKey);
    void DoLogout();
    // Logs in again, without a password, a user this process logged in to the dataset before the
    // manager was rebuilt; refused as a login is when the user is gone, disabled or without role.
    TUACResult ResumeLogin(int32_t aUserID);
    void SetUserLoggedIn(bool aLoggedIn) { fUserLoggedIn = aLoggedIn; }
    // Stores a new password of the logged-in user and clears its must-change mark. The old
    // password is checked when asked for; the new one must pass the length rule.
    TUACResult ChangePassword(const QString& aOldPassword, const QString& aNewPassword,
                              bool aCheckOldPassword, QString& aErrorMsg);
    // Moves the connection's login to one of the database server's system users.
    void UseNexusUser(TQuorvelSysUser aNexusUser);
    // Shown after a login whose user must change the password; without it the dialog registered
    // in the container is.
    void SetShowPasswordChange(std::function<void(TUACManager&)> aShow)
    {
        fShowPasswordChange = std::move(aShow);
    }

    // --- Configuration
    bool SetUacConfigProperty(const QString& aPropertyName, const QString& aPropertyValue);
    bool SetUacConfigProperty_ConfigOnStartup(TConfigUACOnStartup aConfigOnStartup);
    bool CreateNewRandomDatasetKey();
    TConfigUACOnStartup ConfigOnStartup() const { return fConfigOnStartup; }
    const QString& RandomDatasetKey() const { return fRandomDatasetKey; }
    const QString& SystemUserName() const { return fSystemUserName; }
    const QString& SystemUserPassword() const { return fSystemUserPassword; }
    TDatabaseSecurityLevel DatabaseSecurityLevel() const { return fDBSecurityLevel; }
    const QString& DBKey() const { return fDBKey; }
    TEncryptionVersion EncryptionVersion() const { return fEncryptionVersion; }
    bool UacEnabled() const { return fDBSecurityLevel != dslNone; }
    // Raises EUACException when the dataset has no "Admin".
    std::unique_ptr<TUser> GetAdminUser();

    // --- Roles
    std::unique_ptr<TRoleList> GetAllRoles();
    std::unique_ptr<TRole> GetRole(int32_t aRoleID);
    void UpdateRole(const TRole& aRole);
    // A new role that takes over the template role's rights; answers its ID.
    int32_t AddRole(const QString& aRoleName, const QString& aRoleDescription, int32_t aRoleRank,
                    int32_t aTemplateRoleID, bool aCreateTemplateRole);
    bool IsRoleAssigned(int32_t aRoleID);
    void DeleteRole(int32_t aRoleID);
    const TRole* UsersRole() const { return fUsersRole.get(); }
    // The guest companies over the manager's database; the caller fills them with GetAll.
    TCoPermittedList_D& Companies();

    // --- Permission checks
    TUACResult UserHasPermission(int32_t aAccessItemID, TAccessTypes aAccessTypes,
                                 int32_t aDataValueID) override;
    bool TaskPermitted(int32_t aAccessItemID, bool aShowMsg) override;
    bool TaskPermitted(int32_t aAccessItemID, const QString& aDeniedMsg) override;
    bool FormAccessPermitted(int32_t aAccessItemID, bool aShowMsg);
    bool FormAccessPermitted(int32_t aAccessItemID, const QString& aDeniedMsg);
    // A form type that no access item guards is always permitted.
    bool FormAccessPermitted(TFormType aFormType, bool aShowMsg);
    QString GetPermissionDeniedStr(int32_t aAccessItemID);
    std::unique_ptr<TUACDataValueList>
    GetDataValues(int32_t aAccessItemID, TAccessTypes aAccessTypes, bool aGetPermittedValues);
    const TPermissionList* GetCurrentPermissions() const override { return fCurPermissions.get(); }
    const TAccessItemList* AccessItems() const { return fAccessItems.get(); }
    void Refresh() { LoadCurrentPermissions(); }

    // --- Permissions of any role
    std::unique_ptr<TPermissionList> GetPermissionsForRole(int32_t aRoleID);
    std::unique_ptr<TPermissionList> GetPermissionsForRole(int32_t aRoleID,
                                                           const TAccessItemList& aAccessItems);
    void InitPermission(TPermission& aPermission, TAccessTypes aDefaultAccessTypes);
    void UpdatePermission(TPermission& aPermission);
    void InsertPermissionData(int32_t aRoleID, TUACDataValue& aDataValue);
    void UpdatePermissionData(TUACDataValue& aDataValue);
    void DeletePermissionData(TUACDataValue& aDataValue);
    void AddPermissionToDataForCurrentRole(int32_t aAccessItemID, int32_t aDataValueID,
                                           TAccessTypes aAccessTypes);
    std::unique_ptr<TAccessItemList> GetAllAccessItems();
    QString GetDataFunctionName(int32_t aAccessItemID);

    // --- Access items and sets; the checks see changes once the session renews the manager.
    int32_t AddAccessItem(const TAccessItem& aAccessItem);
    // Also moves the item into its set.
    void UpdateAccessItem(const TAccessItem& aAccessItem);
    void DeleteAccessItem(const TAccessItem& aAccessItem);
    void AddAccessItemSetLink(const TAccessItem& aAccessItem);
    void DeleteAccessItemSetLinks(const TAccessItem& aAccessItem);
    std::unique_ptr<TAccessItemSetList> GetAllAccessItemSets();
    bool IsAccessItemSetAssigned(int32_t aSetID);
    int32_t AddAccessItemSet(const TAccessItemSet& aAccessItemSet);
    void UpdateAccessItemSet(const TAccessItemSet& aAccessItemSet);
    void DeleteAccessItemSet(int32_t aSetID);

    // --- Security level and dataset key
    bool SetDatabaseSecurityLevel(TDatabaseSecurityLevel aDBSecurityLevel, const QString& aNewDBKey,
                                  const TEvent_ProcessAllTables& aProgressEvent);
    int ApplyCurrentSecurityToDatabase(const QString& aNewKey,
                                       const TEvent_ProcessAllTables& aProgressEvent);
    // The engine's result code; tables keep no encryption of their own here, so always 0.
    int ApplyCurrentSecurityToTable(const QString& aTableName, const QString& aCurKey,
                                    const QString& aNewKey);
    void ApplyCurrentSecurityToTable(const QString& aTableName, TDbTable& aTable) override;
    void ApplyCurrentSecurityToTable(const QString& aTableName) override;
    static bool IsSystemTable(const QString& aTableName);
    static bool IsTableEncryptedForBasicSecurity(const QString& aTableName);
    static bool IsTableEncryptionAllowed(const QString& aTableName);

    // --- IUacPermission
    void SetUser(std::unique_ptr<TUser> aUser) override;
    bool GetUacEnabled() const override { return UacEnabled(); }
    TUser* GetUserProperty() const override { return fUser.get(); }
    bool GetUserLoggedIn() const override { return fUserLoggedIn; }

private:
    void Log(const QString& aText) const;
    void ReadUacConfig();
    QString DecodeDBKey(const QString& aStored);
    bool StoreDBKey(const QString& aKey);
    TUACResult Authenticate(TUser& aUser, const QString& aPassword, QString& aErrorMsg,
                            bool aSetDBKey, const QString& aUserName, bool aChangeEmail);
    void UpdateUserFromOnlineAccount(TUser& aUser, const TQvOnlineAccount& aAccount);
    bool RecoverAdmin(TUser& aUser, const QString& aPassword);
    std::unique_ptr<TUser> FindLoginUser(const QString& aUsername, const QString& aOnlineAccountId,
                                         bool& aAmbiguous);
    void ShowPasswordChangeIfRequired();
    void OnUserUpdated(int32_t aUserID);
    void LoadCurrentPermissions();
    void LoadAccessItems();
    void ReloadDataFunctionValues();
    using TProxyMap = QMap<int32_t, QList<TAccessItemProxy>>;
    TProxyMap ReadAccessItemProxies();
    std::unique_ptr<TAccessItemList> AccessItemsWithProxies(const TProxyMap& aProxies);
    TAccessItemPtr AccessItemFromRow(const QVariantMap& aRow, const TProxyMap& aProxies);
    void ShowDenied(const QString& aText) const;

    TDbDatabase& fDB;
    TUacManagerSettings fSettings;
    TLogProc fLogProc;

    std::unique_ptr<TUser> fUser;
    std::unique_ptr<TRole> fUsersRole;
    bool fUserLoggedIn = false;

    QString fDBKey;
    TEncryptionVersion fEncryptionVersion = evUndefined;
    TUacStringEncrypt fStringEncrypt;
    TMvEncrypt fEncrypt;
    TEncodedKey fEncodedKey;
    QString fSystemUserName;
    QString fSystemUserPassword;
    TDatabaseSecurityLevel fDBSecurityLevel = dslNone;
    TConfigUACOnStartup fConfigOnStartup = cuosDoNotConfig;
    QString fRandomDatasetKey;

    std::unique_ptr<TAccessItemList> fAccessItems;
    TProxyMap fAccessItemProxies;
    std::unique_ptr<TPermissionList> fCurPermissions;
    std::function<void(TUACManager&)> fShowPasswordChange;
    std::unique_ptr<TCoPermittedList_D> fCompaniesPermitted;
    std::shared_ptr<IOnQvSignal> fUserUpdated;
    mutable std::recursive_mutex fPermissionLock;
};

// The one manager of the process.
class TUACFactory
{
public:
    // Creates the manager when there is none; the arguments of later calls are ignored.
    static TUACManager& GetUACManager(TDbDatabase& aDB, TUacManagerSettings aSettings,
                                      TLogProc aLogProc);
    static TUACManager* UACManager();
    // A role authorisation over the manager, which must exist.
    static std::shared_ptr<IRoleAuthorised> RoleAuth();
    static void FreeUACManager();
};

// The role authorisation handed to data sources.
class TRoleAuth : public IRoleAuthorised
{
public:
    explicit TRoleAuth(IUacPermission& aUacPermission)
        : FPermission(aUacPermission)
    {}
    TUser* GetCurrentUser() const override { return FPermission.GetUserProperty(); }
    bool GetUACEnabled() const override { return FPermission.GetUacEnabled(); }
    void SetCurrentUser(std::unique_ptr<TUser> aUser) override
    {
        FPermission.SetUser(std::move(aUser));
    }
    QList<int32_t> RoleDataAuthorised(int32_t aAccessItemID, TAccessTypes aAccessType) override;
    TUACResult RoleAuthorised(int32_t aAccessItemID, TAccessTypes aAccessTypes,
                              int32_t aDataValueID) override
    {
        return FPermission.UserHasPermission(aAccessItemID, aAccessTypes, aDataValueID);
    }

private:
    IUacPermission& FPermission;
};
