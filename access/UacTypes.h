#pragma once

// The vocabulary of user access control: the result of every login and permission check, the
// stored enumerations, the records of users, roles, access items, data values and permissions
// with their lists, the exceptions, and the interfaces through which the rest of the program
// reaches the access control.
//
// A user holds one role (the record keeps a list, logins and checks use the first). A role has
// one permission per access item; a data access item's rights can differ per data value, whose
// own bits for the role then override the permission's. Records carry an edit status so that
// editors write back only what changed.

#include "core/base/MvExcept.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TUACResult {
    urOk,
    urFail,
    urUserNotFound,
    urWrongPassword,
    urUserNotLoggedIn,
    uruserDisabled,
    urRoleNotFound,
    urRoleDisabled,
    urAccessItemNotFound,
    urNoAccess,
    urUserCancelB2C,
    urUserB2CTokenError,
    urOldUserName,
    urUserNotOnLive
};
QString UACResultMessage(TUACResult aResult);

enum TDatabaseSecurityLevel { dslNone, dslBasic, dslFull };
enum TConfigUACOnStartup {
    cuosCheckLegacyPasswordAndConfig,
    cuosConfig,
    cuosDoNotConfig,
    cuosDoNotAutoConfigButShowHints
};
enum TAccessItemType { aitTask, aitDataList, aitDataFunction };
enum TLogEventType { logUACPermissionRequest, logRecordInsert, logRecordUpdate, logRecordDelete };
enum TPasswordStatus { psUnknown, psValid, psBlank, psTooShort, psTooLong };
enum TEncryptionVersion { evUndefined, evV5, evV6, evV10 };
inline constexpr int MinPasswordLength = 7;
inline constexpr int MaxPasswordLength = 64;
// The text that tells the user why a password is refused; empty for a valid one.
QString PasswordStatusText(TPasswordStatus aStatus);

// The stored or shown texts of the enumerations, in declaration order.
const QStringList& DatabaseSecurityLevelNames();
const QStringList& ConfigUACOnStartupNames();
const QStringList& AccessItemTypeNames();
// The position of the text in the list, ignoring case and taking the first match; -1 for none.
int IndexOfName(const QStringList& aNames, const QString& aText);

// Access types: bit sets. Tasks use Allowed and Full Access, forms also Read Only, the
// attribute authorisation Create to Delete.
using TAccessTypes = uint32_t;
constexpr TAccessTypes atAllowed = 1;
constexpr TAccessTypes atFullAccess = 2;
constexpr TAccessTypes atReadOnly = 4;
constexpr TAccessTypes atCreate = 8;
constexpr TAccessTypes atRead = 16;
constexpr TAccessTypes atUpdate = 32;
constexpr TAccessTypes atDelete = 64;
// No data value is concerned: the permission's own bits decide.
constexpr int NoDataValue = -9999;

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
using TUpdateStatusSet = QList<TUpdateStatus>;

// The edit status of a record: a change marks it modified, unless it is new, which it stays.
class TUacEditStatus
{
public:
    TUpdateStatus Status() const { return fStatus; }
    void ResetStatus(TUpdateStatus aStatus) { fStatus = aStatus; }

protected:
    explicit TUacEditStatus(TUpdateStatus aStatus)
        : fStatus(aStatus)
    {}
    void MarkModified()
    {
        if (fStatus != usInserted)
            fStatus = usModified;
    }
    template <typename T> void Change(T& aField, const T& aValue)
    {
        aField = aValue;
        MarkModified();
    }

private:
    TUpdateStatus fStatus;
};

struct TSysUserRec
{
    QString UserName;
    QString Password;
};

struct TAccessItemProxy
{
    int32_t AccessItemID = 0;
    TAccessTypes AccessTypes = 0;
};

// The database server's system users are TQuorvelSysUser of the connection; a failed login is the
// session's EUACLoginException.
QV_DECLARE_EXCEPTION(EUACException, EMvException);
QV_DECLARE_EXCEPTION(EUACNotAuthorisedException, EUACException);
QV_DECLARE_EXCEPTION(EUACCannotDeleteUserException, EUACException);

// A user's password field holds the stored form (a salted hash) once the user was read from the
// dataset; a password typed for a new user is hashed when it is written.
class TUser : public TUacEditStatus
{
public:
    TUser()
        : TUacEditStatus(usInserted)
    {}
    TUser(int32_t aUserID, const QString& aUserName, const QString& aGivenName,
          const QString& aSurname, const QString& aPayrollUserName, const QString& aOnlineAccountId,
          const QString& aOnlineAccountEmail, const QString& aPassword, bool aIsEnabled,
          bool aIsSystemDefinedUser, bool aMustChangePassword, bool aIsSystemUser);

    int32_t UserID() const { return fUserID; }
    void SetUserID(int32_t aValue);
    const QString& UserName() const { return fUserName; }
    void SetUserName(const QString& aValue);
    const QString& GivenName() const { return fGivenName; }
    void SetGivenName(const QString& aValue);
    const QString& Surname() const { return fSurname; }
    void SetSurname(const QString& aValue);
    const QString& Password() const { return fPassword; }
    void SetPassword(const QString& aValue);
    const QString& PayrollUserName() const { return fPayrollUserName; }
    void SetPayrollUserName(const QString& aValue);
    const QString& OnlineAccountId() const { return fOnlineAccountId; }
    void SetOnlineAccountId(const QString& aValue);
    const QString& OnlineAccountEmail() const { return fOnlineAccountEmail; }
    void SetOnlineAccountEmail(const QString& aValue);
    bool IsEnabled() const { return fIsEnabled; }
    void SetIsEnabled(bool aValue);
    bool IsSystemDefinedUser() const { return fIsSystemDefinedUser; }
    void SetIsSystemDefinedUser(bool aValue) { fIsSystemDefinedUser = aValue; }
    bool IsSystemUser() const { return fIsSystemUser; }
    bool MustChangePassword() const { return fMustChangePassword; }
    void SetMustChangePassword(bool aValue);

    QString DisplayName() const;
    bool IsAdminUser() const;
    bool IsOnlineAccount() const;
    bool IsPendingOnlineAccount() const;

    int RoleCount() const { return int(fRoleIDs.size()); }
    int32_t GetRole(int aIndex) const { return fRoleIDs.at(aIndex); }
    void AddRole(int32_t aRoleID, bool aIsExistingRole);
    void RemoveRole(int32_t aRoleID);
    void ClearAllRoles();

    TUpdateStatus RoleStatus() const { return fRoleStatus; }
    void ResetRoleStatus(TUpdateStatus aRoleStatus) { fRoleStatus = aRoleStatus; }

private:
    void SetText(QString& aField, const QString& aValue);

    int32_t fUserID = 0;
    QString fUserName;
    QString fPassword;
    bool fIsEnabled = true;
    bool fMustChangePassword = false;
    QString fGivenName;
    QString fSurname;
    QString fPayrollUserName;
    QString fOnlineAccountId;
    QString fOnlineAccountEmail;
    bool fIsSystemDefinedUser = false;
    bool fIsSystemUser = false;
    QList<int32_t> fRoleIDs;
    TUpdateStatus fRoleStatus = usUnmodified;
};

class TUserValidator
{
public:
    static bool Validate(const TUser& aUser, QString& aErrorMsg);
    static bool ValidateUsername(const QString& aUserName, QString& aErrorMsg);
    static bool ValidatePassword(const QString& aPassword, const QString& aOnlineAccountEmail,
                                 QString& aErrorMsg);
    static bool ValidatePayrollUsername(const QString& aPayrollUserName, QString& aErrorMsg);
    static bool ValidateOnlineAccount(const QString& aOnlineAccountEmail, QString& aErrorMsg);
    static TPasswordStatus ValidatePasswordComplexity(const QString& aPassword);
};

class TUserPayrollUsernameAutofill
{
public:
    static bool GetPayrollUsername(const QString& aUsername, QString& aResult);
};

class TRole
{
public:
    TRole() = default;
    TRole(int32_t aRoleID, const QString& aRoleName, const QString& aRoleDescription,
          bool aIsEnabled, bool aIsTemplate, uint32_t aFlags);

    int32_t RoleID() const { return fRoleID; }
    QString RoleName;
    QString RoleDescription;
    bool IsEnabled = true;
    bool IsTemplate = false;
    uint32_t Flags = 0;
    bool IsFullUacOnlyRole() const { return (Flags & 1u) != 0; }

private:
    int32_t fRoleID = 0;
};

// The owning lists keep their members in order; Extract hands a member back to the caller.
template <typename T> class TUacOwningList
{
public:
    int Count() const { return int(fItems.size()); }
    T* Get(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    T* Add(std::unique_ptr<T> aItem)
    {
        fItems.push_back(std::move(aItem));
        return fItems.back().get();
    }
    void Insert(int aIndex, std::unique_ptr<T> aItem)
    {
        fItems.insert(fItems.begin() + aIndex, std::move(aItem));
    }
    void Remove(T* aItem) { Extract(aItem); }
    std::unique_ptr<T> Extract(T* aItem)
    {
        for (auto it = fItems.begin(); it != fItems.end(); ++it)
            if (it->get() == aItem) {
                std::unique_ptr<T> item = std::move(*it);
                fItems.erase(it);
                return item;
            }
        return nullptr;
    }
    void Clear() { fItems.clear(); }
    T* FindBy(const std::function<bool(const T&)>& aMatch) const
    {
        for (const auto& item : fItems)
            if (aMatch(*item))
                return item.get();
        return nullptr;
    }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

protected:
    std::vector<std::unique_ptr<T>>& Items() { return fItems; }

private:
    std::vector<std::unique_ptr<T>> fItems;
};

class TRoleList : public TUacOwningList<TRole>
{
public:
    TRole* GetRole(int aIndex) const { return Get(aIndex); }
    TRole* Find(int32_t aRoleID) const;
    TRole* Find(const QString& aRoleName) const;
};

class TUserList : public TUacOwningList<TUser>
{
public:
    // An index outside the list raises EMvException.
    TUser* GetUser(int aIndex) const;
    TUser* Find(int32_t aUserID) const;
    TUser* Find(const QString& aUserName) const;
    int FindIndex(int32_t aUserID) const;
    // Replaces the entry with the same user ID at its position; -1 and no change without one.
    int Update(std::unique_ptr<TUser> aUser);
};

class TAccessTypeContainer : public TUacEditStatus
{
public:
    explicit TAccessTypeContainer(TAccessTypes aAccessTypes = 0)
        : TUacEditStatus(usUnmodified)
        , fAccessTypes(aAccessTypes)
    {}

    TAccessTypes AccessTypes() const { return fAccessTypes; }
    // Values being loaded leave the status as it is.
    void SetAccessTypes(TAccessTypes aAccessTypes, bool aExistingAccessTypes);
    void AddAccessTypes(TAccessTypes aAccessTypes);
    void RemoveAccessTypes(TAccessTypes aAccessTypes);
    // Every requested bit is set; an empty request always passes.
    bool AccessTypesSet(TAccessTypes aAccessTypes) const
    {
        return (fAccessTypes & aAccessTypes) == aAccessTypes;
    }
    bool AccessAllowed(TAccessTypes aAccessTypes) const { return AccessTypesSet(aAccessTypes); }
    // The set bits in display order with their names; a callback answering false stops.
    using TCallback = std::function<bool(TAccessTypes aBit, const QString& aName)>;
    void IterateAccessTypes(const TCallback& aCallback) const;

    static const QStringList& AccessTypeNames();

private:
    TAccessTypes fAccessTypes = 0;
};

class TUACDataValue
{
public:
    TUACDataValue(int32_t aAccessItemID, int32_t aDataValueID, const QString& aDataValue,
                  int32_t aIntData1, int32_t aIntData2, const QString& aStrData1,
                  std::unique_ptr<TAccessTypeContainer> aAccessTypeContainer = nullptr);

    // A copy with its own container of the same bits; the role binding is not copied.
    std::unique_ptr<TUACDataValue> Clone() const;

    int32_t AccessItemID() const { return fAccessItemID; }
    int32_t DataValueID() const { return fDataValueID; }
    const QString& DataValue() const { return fDataValue; }
    int32_t IntData1() const { return fIntData1; }
    int32_t IntData2() const { return fIntData2; }
    const QString& StrData1() const { return fStrData1; }
    TAccessTypeContainer* AccessTypeContainer() const { return fAccessTypeContainer.get(); }
    void SetAccessTypeContainer(std::unique_ptr<TAccessTypeContainer> aContainer)
    {
        fAccessTypeContainer = std::move(aContainer);
    }
    int32_t RoleID() const { return fRoleID; }
    void SetRoleID(int32_t aRoleID) { fRoleID = aRoleID; }
    // The role has its own stored bits for this value.
    bool ExistsInPermissionData() const { return fRoleID > 0; }
    // The bits as loaded values, bound to no role.
    void ResetPermissions(TAccessTypes aAccessTypes);

private:
    int32_t fDataValueID;
    QString fDataValue;
    int32_t fIntData1;
    int32_t fIntData2;
    QString fStrData1;
    std::unique_ptr<TAccessTypeContainer> fAccessTypeContainer;
    int32_t fAccessItemID;
    int32_t fRoleID = 0;
};

class TUACDataValueList : public TUacOwningList<TUACDataValue>
{
public:
    TUACDataValue* GetDataValue(int aIndex) const { return Get(aIndex); }
    TUACDataValue* Find(int32_t aDataValueID) const;
    TUACDataValue* Find(const QString& aDataValue) const;
    TUpdateStatus Status() const { return usUnmodified; }
    // Visits the values whose container status is in the set (or, excluding, is not); a callback
    // answering false stops.
    void IterateByStatus(const std::function<bool(TUACDataValue&)>& aCallback,
                         const TUpdateStatusSet& aStatusSet, bool aExcludeStatusSet) const;
    // "Field=1 OR Field=2" (include) or "Field<>1 AND Field<>2"; no parentheses.
    QString CreateFilter(const QString& aFieldName, bool aIncludeValues) const;
};

class TAccessItem : public TUacEditStatus
{
public:
    TAccessItem();
    TAccessItem(int32_t aAccessItemID, const QString& aAccessItemName,
                TAccessItemType aAccessItemType, TAccessTypes aRelevantAccessTypes,
                int32_t aModuleID, int32_t aSetID, const QString& aModuleName,
                const QString& aSetName, int32_t aRank);

    int32_t AccessItemID() const { return fAccessItemID; }
    void SetAccessItemID(int32_t aValue) { Change(fAccessItemID, aValue); }
    const QString& AccessItemName() const { return fAccessItemName; }
    void SetAccessItemName(const QString& aValue) { Change(fAccessItemName, aValue); }
    TAccessItemType AccessItemType() const { return fAccessItemType; }
    void SetAccessItemType(TAccessItemType aValue) { Change(fAccessItemType, aValue); }
    TAccessTypeContainer& RelevantAccessTypes() const { return *fRelevantAccessTypes; }
    void SetRelevantAccessTypes(std::unique_ptr<TAccessTypeContainer> aValue)
    {
        fRelevantAccessTypes = std::move(aValue);
    }
    const QString& ModuleName() const { return fModuleName; }
    int32_t ModuleID() const { return fModuleID; }
    void SetModuleID(int32_t aValue) { Change(fModuleID, aValue); }
    const QString& SetName() const { return fSetName; }
    int32_t SetID() const { return fSetID; }
    void SetSetID(int32_t aValue) { Change(fSetID, aValue); }
    int32_t Rank() const { return fRank; }
    void SetRank(int32_t aValue) { Change(fRank, aValue); }

    bool Proxy() const { return !fProxyItems.isEmpty(); }
    bool Proxied() const { return fProxiedBy > 0; }
    int32_t ProxiedBy() const { return fProxiedBy; }
    void SetProxiedBy(int32_t aValue) { fProxiedBy = aValue; }
    QList<TAccessItemProxy>& ProxyItems() { return fProxyItems; }
    const QList<TAccessItemProxy>& ProxyItems() const { return fProxyItems; }
    bool IsDataAccessItem() const
    {
        return fAccessItemType == aitDataList || fAccessItemType == aitDataFunction;
    }
    TUACDataValueList& DataValueList() const { return *fDataValues; }

private:
    QString fModuleName;
    QString fSetName;
    int32_t fModuleID = 0;
    int32_t fSetID = 0;
    int32_t fAccessItemID = 0;
    QString fAccessItemName;
    TAccessItemType fAccessItemType = aitTask;
    std::unique_ptr<TAccessTypeContainer> fRelevantAccessTypes;
    int32_t fRank = 0;
    int32_t fProxiedBy = 0;
    std::unique_ptr<TUACDataValueList> fDataValues;
    QList<TAccessItemProxy> fProxyItems;
};
using TAccessItemPtr = std::shared_ptr<TAccessItem>;

// Access items are shared between the manager's list and the permissions that refer to them,
// so a list or permission that "owns" its items simply keeps them alive.
class TAccessItemList
{
public:
    int Count() const { return int(fItems.size()); }
    TAccessItem* GetAccessItem(int aIndex) const { return fItems.at(aIndex).get(); }
    TAccessItemPtr Item(int aIndex) const { return fItems.at(aIndex); }
    void Add(TAccessItemPtr aItem) { fItems.append(std::move(aItem)); }
    void Insert(int aIndex, TAccessItemPtr aItem) { fItems.insert(aIndex, std::move(aItem)); }
    void Remove(const TAccessItem* aItem);
    void Clear() { fItems.clear(); }
    TAccessItemPtr Find(int32_t aAccessItemID) const;
    TAccessItemPtr Find(const QString& aAccessItemName) const;

private:
    QList<TAccessItemPtr> fItems;
};

class TPermission
{
public:
    TPermission(int32_t aRoleID, TAccessItemPtr aAccessItem, TAccessTypes aAccessTypes);

    int32_t RoleID() const { return fRoleID; }
    int32_t AccessItemID() const { return fAccessItem ? fAccessItem->AccessItemID() : 0; }
    TAccessItem* AccessItem() const { return fAccessItem.get(); }
    TAccessTypeContainer& AccessTypeContainer() const { return *fAccessTypeContainer; }
    void SetAccessTypeContainer(std::unique_ptr<TAccessTypeContainer> aValue)
    {
        fAccessTypeContainer = std::move(aValue);
    }
    bool AccessAllowed(TAccessTypes aAccessTypes) const;
    // The data value's own bits for the role when it has them, else the permission's.
    bool AccessAllowed(int32_t aDataValueID, TAccessTypes aAccessTypes) const;
    // Clones of the data values whose bits hold (or do not hold) all requested bits; none for a
    // task.
    std::unique_ptr<TUACDataValueList> GetDataValues(TAccessTypes aAccessTypes,
                                                     bool aGetPermittedValues) const;

private:
    int32_t fRoleID;
    TAccessItemPtr fAccessItem;
    std::unique_ptr<TAccessTypeContainer> fAccessTypeContainer;
};

class TPermissionList : public TUacOwningList<TPermission>
{
public:
    TPermission* GetPermission(int aIndex) const { return Get(aIndex); }
    TPermission* Find(int32_t aAccessItemID) const;
    TPermission* Find(int32_t aRoleID, int32_t aAccessItemID) const;
    void IterateByStatus(const std::function<bool(TPermission&)>& aCallback,
                         const TUpdateStatusSet& aStatusSet, bool aExcludeStatusSet) const;
};

class TAccessItemSet : public TUacEditStatus
{
public:
    TAccessItemSet()
        : TUacEditStatus(usInserted)
    {}
    TAccessItemSet(int32_t aSetID, const QString& aSetName, int32_t aModuleID, int32_t aRank);

    int32_t SetID() const { return fSetID; }
    void SetSetID(int32_t aValue) { Change(fSetID, aValue); }
    const QString& SetName() const { return fSetName; }
    void SetSetName(const QString& aValue) { Change(fSetName, aValue); }
    int32_t ModuleID() const { return fModuleID; }
    void SetModuleID(int32_t aValue) { Change(fModuleID, aValue); }
    int32_t Rank() const { return fRank; }
    void SetRank(int32_t aValue) { Change(fRank, aValue); }

private:
    int32_t fSetID = 0;
    QString fSetName;
    int32_t fModuleID = 0;
    int32_t fRank = 0;
};

class TAccessItemSetList : public TUacOwningList<TAccessItemSet>
{
public:
    TAccessItemSet* GetAccessItemSet(int aIndex) const { return Get(aIndex); }
    TAccessItemSet* Find(int32_t aSetID) const;
    TAccessItemSet* Find(const QString& aSetName) const;
};

// Implemented by the access-control manager, and by a default that permits everything where no
// dataset has access control.
class IUacPermission
{
public:
    virtual ~IUacPermission() = default;
    virtual void SetUser(std::unique_ptr<TUser> aUser) = 0;
    virtual bool GetUacEnabled() const = 0;
    virtual TUser* GetUserProperty() const = 0;
    virtual bool GetUserLoggedIn() const = 0;
    virtual TUACResult UserHasPermission(int32_t aAccessItemID, TAccessTypes aAccessTypes,
                                         int32_t aDataValueID) = 0;
    virtual bool TaskPermitted(int32_t aAccessItemID, bool aShowMsg) = 0;
    virtual bool TaskPermitted(int32_t aAccessItemID, const QString& aDeniedMsg) = 0;
    virtual const TPermissionList* GetCurrentPermissions() const = 0;
};

// The role authorisation that data sources ask.
class IRoleAuthorised
{
public:
    virtual ~IRoleAuthorised() = default;
    virtual TUser* GetCurrentUser() const = 0;
    virtual bool GetUACEnabled() const = 0;
    virtual void SetCurrentUser(std::unique_ptr<TUser> aUser) = 0;
    // The permitted data value IDs of the item for the access type.
    virtual QList<int32_t> RoleDataAuthorised(int32_t aAccessItemID, TAccessTypes aAccessType) = 0;
    virtual TUACResult RoleAuthorised(int32_t aAccessItemID, TAccessTypes aAccessTypes,
                                      int32_t aDataValueID) = 0;
};

// The users of the dataset and their role assignments. Returned users and lists belong to the
// caller; a user's password is written in its stored form.
class IUacUserService
{
public:
    virtual ~IUacUserService() = default;
    virtual std::unique_ptr<TUserList> GetUsers() = 0;
    virtual std::unique_ptr<TUser> GetAdminUser() = 0;
    // By user name or online-account e-mail, letter case aside.
    virtual std::unique_ptr<TUser> GetUser(const QString& aUsername) = 0;
    virtual std::unique_ptr<TUser> GetUser(int32_t aUserId) = 0;
    virtual std::unique_ptr<TUser> GetUserForOnlineAccountId(const QString& aOnlineAccountId) = 0;
    // Stores the user with its first role; answers the new user ID.
    virtual int32_t InsertUser(const TUser& aUser) = 0;
    virtual void DeleteAllRoles(int32_t aUserId) = 0;
    virtual void InsertUserRole(int32_t aUserId, int32_t aRoleId) = 0;
    virtual void DeleteUser(int32_t aUserId) = 0;
    // The role assignments stay as they are.
    virtual void UpdateUser(const TUser& aUser) = 0;
};

// The access-control configuration of the open dataset.
class IUacConfig
{
public:
    virtual ~IUacConfig() = default;
    virtual TConfigUACOnStartup GetConfigOnStartup() const = 0;
    virtual QString GetDBKey() const = 0;
    virtual QString GetRandomDatasetKey() const = 0;
    virtual TDatabaseSecurityLevel GetDatabaseSecurityLevel() const = 0;
    virtual QString GetSystemUserName() const = 0;
    virtual QString GetSystemUserPassword() const = 0;
};

// The logged-in user, none while nobody is logged in.
class IUacCurrentUserProvider
{
public:
    virtual ~IUacCurrentUserProvider() = default;
    virtual TUser* GetUser() const = 0;
};
