#include "access/UacTypes.h"

#include "core/base/Qv.EmailAddress.h"

QString UACResultMessage(TUACResult aResult)
{
    static const QStringList messages{
        QStringLiteral("Ok"),
        QStringLiteral("Failed"),
        QStringLiteral("User not found"),
        QStringLiteral("Wrong password"),
        QStringLiteral("User not logged in"),
        QStringLiteral("User disabled"),
        QStringLiteral("Role not found"),
        QStringLiteral("Role disabled"),
        QStringLiteral("Access item not found"),
        QStringLiteral("No access"),
        QStringLiteral("Cancel Quorvel Online Account login"),
        QStringLiteral("Quorvel Online Account token error"),
        QStringLiteral("Attempted to log in a Quorvel Online Account using their UAC user name"),
        QStringLiteral("Attempted to use a Quorvel Online Account when the dataset is not on "
                       "Quorvel Live")};
    return messages.value(int(aResult));
}

QString PasswordStatusText(TPasswordStatus aStatus)
{
    switch (aStatus) {
    case psBlank:
        return QStringLiteral("Passwords cannot be blank");
    case psTooShort:
        return QStringLiteral("Passwords must be at least %1 characters long")
            .arg(MinPasswordLength);
    case psTooLong:
        return QStringLiteral("Passwords cannot be more than %1 characters long")
            .arg(MaxPasswordLength);
    default:
        return QString();
    }
}

const QStringList& DatabaseSecurityLevelNames()
{
    static const QStringList names{QStringLiteral("None"), QStringLiteral("Standard"),
                                   QStringLiteral("Full")};
    return names;
}

const QStringList& ConfigUACOnStartupNames()
{
    static const QStringList names{QStringLiteral("CheckPasswordAndConfig"),
                                   QStringLiteral("Config"), QStringLiteral("DoNotConfig"),
                                   QStringLiteral("DoNotConfigButShowHints")};
    return names;
}

const QStringList& AccessItemTypeNames()
{
    static const QStringList names{QStringLiteral("Task"), QStringLiteral("Data (List)"),
                                   QStringLiteral("Data (Function)")};
    return names;
}

int IndexOfName(const QStringList& aNames, const QString& aText)
{
    for (int i = 0; i < aNames.size(); ++i)
        if (aNames.at(i).compare(aText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// --- TUser

TUser::TUser(int32_t aUserID, const QString& aUserName, const QString& aGivenName,
             const QString& aSurname, const QString& aPayrollUserName,
             const QString& aOnlineAccountId, const QString& aOnlineAccountEmail,
             const QString& aPassword, bool aIsEnabled, bool aIsSystemDefinedUser,
             bool aMustChangePassword, bool aIsSystemUser)
    : TUacEditStatus(aUserID < 1 ? usInserted : usUnmodified)
    , fUserID(aUserID)
    , fUserName(aUserName)
    , fPassword(aPassword)
    , fIsEnabled(aIsEnabled)
    , fMustChangePassword(aMustChangePassword)
    , fGivenName(aGivenName)
    , fSurname(aSurname)
    , fPayrollUserName(aPayrollUserName)
    , fOnlineAccountId(aOnlineAccountId)
    , fOnlineAccountEmail(aOnlineAccountEmail)
    , fIsSystemDefinedUser(aIsSystemDefinedUser)
    , fIsSystemUser(aIsSystemUser)
{}

void TUser::SetText(QString& aField, const QString& aValue)
{
    if (aField == aValue)
        return;
    aField = aValue;
    MarkModified();
}

void TUser::SetUserID(int32_t aValue)
{
    Change(fUserID, aValue);
}

void TUser::SetUserName(const QString& aValue)
{
    SetText(fUserName, aValue);
}

void TUser::SetGivenName(const QString& aValue)
{
    SetText(fGivenName, aValue);
}

void TUser::SetSurname(const QString& aValue)
{
    SetText(fSurname, aValue);
}

void TUser::SetPayrollUserName(const QString& aValue)
{
    SetText(fPayrollUserName, aValue);
}

void TUser::SetOnlineAccountId(const QString& aValue)
{
    SetText(fOnlineAccountId, aValue);
}

void TUser::SetOnlineAccountEmail(const QString& aValue)
{
    SetText(fOnlineAccountEmail, aValue);
}

void TUser::SetPassword(const QString& aValue)
{
    Change(fPassword, aValue);
}

void TUser::SetIsEnabled(bool aValue)
{
    Change(fIsEnabled, aValue);
}

void TUser::SetMustChangePassword(bool aValue)
{
    Change(fMustChangePassword, aValue);
}

QString TUser::DisplayName() const
{
    return fOnlineAccountEmail.trimmed().isEmpty() ? fUserName : fOnlineAccountEmail;
}

bool TUser::IsAdminUser() const
{
    return fUserName.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0;
}

bool TUser::IsOnlineAccount() const
{
    return !fOnlineAccountEmail.trimmed().isEmpty();
}

bool TUser::IsPendingOnlineAccount() const
{
    return IsOnlineAccount() && fOnlineAccountId.trimmed().isEmpty();
}

void TUser::AddRole(int32_t aRoleID, bool aIsExistingRole)
{
    if (!fRoleIDs.contains(aRoleID))
        fRoleIDs.append(aRoleID);
    if (!aIsExistingRole)
        fRoleStatus = usModified;
}

void TUser::RemoveRole(int32_t aRoleID)
{
    if (fRoleIDs.removeOne(aRoleID))
        fRoleStatus = usModified;
}

void TUser::ClearAllRoles()
{
    fRoleIDs.clear();
    fRoleStatus = usModified;
}

// --- TUserValidator

bool TUserValidator::Validate(const TUser& aUser, QString& aErrorMsg)
{
    aErrorMsg.clear();
    if (!ValidateUsername(aUser.UserName(), aErrorMsg) ||
        !ValidatePassword(aUser.Password(), aUser.OnlineAccountEmail(), aErrorMsg) ||
        !ValidatePayrollUsername(aUser.PayrollUserName(), aErrorMsg) ||
        !ValidateOnlineAccount(aUser.OnlineAccountEmail(), aErrorMsg))
        return false;
    if (aUser.RoleCount() == 0) {
        aErrorMsg = QStringLiteral("Please select a role");
        return false;
    }
    return true;
}

bool TUserValidator::ValidateUsername(const QString& aUserName, QString& aErrorMsg)
{
    if (!aUserName.trimmed().isEmpty())
        return true;
    aErrorMsg = QStringLiteral("Please enter a username");
    return false;
}

bool TUserValidator::ValidatePassword(const QString& aPassword, const QString& aOnlineAccountEmail,
                                      QString& aErrorMsg)
{
    if (!aPassword.trimmed().isEmpty() || !aOnlineAccountEmail.trimmed().isEmpty())
        return true;
    aErrorMsg = QStringLiteral("Please enter a password");
    return false;
}

bool TUserValidator::ValidatePayrollUsername(const QString& aPayrollUserName, QString& aErrorMsg)
{
    if (aPayrollUserName.isEmpty() || IsValidEmailAddress(aPayrollUserName))
        return true;
    aErrorMsg = QStringLiteral("Please ensure the payroll email address is a valid email address.");
    return false;
}

bool TUserValidator::ValidateOnlineAccount(const QString& aOnlineAccountEmail, QString& aErrorMsg)
{
    if (aOnlineAccountEmail.isEmpty() || IsValidEmailAddress(aOnlineAccountEmail))
        return true;
    aErrorMsg = QStringLiteral("Please ensure the online account is a valid email address.");
    return false;
}

TPasswordStatus TUserValidator::ValidatePasswordComplexity(const QString& aPassword)
{
    if (aPassword.trimmed().isEmpty())
        return psBlank;
    if (aPassword.size() < MinPasswordLength)
        return psTooShort;
    if (aPassword.size() > MaxPasswordLength)
        return psTooLong;
    return psValid;
}

bool TUserPayrollUsernameAutofill::GetPayrollUsername(const QString& aUsername, QString& aResult)
{
    const bool isEmail = IsValidEmailAddress(aUsername);
    aResult = isEmail ? aUsername : QString();
    return isEmail;
}

// --- TRole and the lists

TRole::TRole(int32_t aRoleID, const QString& aRoleName, const QString& aRoleDescription,
             bool aIsEnabled, bool aIsTemplate, uint32_t aFlags)
    : RoleName(aRoleName)
    , RoleDescription(aRoleDescription)
    , IsEnabled(aIsEnabled)
    , IsTemplate(aIsTemplate)
    , Flags(aFlags)
    , fRoleID(aRoleID)
{}

TRole* TRoleList::Find(int32_t aRoleID) const
{
    return FindBy([aRoleID](const TRole& r) { return r.RoleID() == aRoleID; });
}

TRole* TRoleList::Find(const QString& aRoleName) const
{
    return FindBy([&aRoleName](const TRole& r) {
        return r.RoleName.compare(aRoleName, Qt::CaseInsensitive) == 0;
    });
}

TUser* TUserList::GetUser(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EMvException(QStringLiteral("Argument out of range"));
    return Get(aIndex);
}

TUser* TUserList::Find(int32_t aUserID) const
{
    return FindBy([aUserID](const TUser& u) { return u.UserID() == aUserID; });
}

TUser* TUserList::Find(const QString& aUserName) const
{
    return FindBy([&aUserName](const TUser& u) {
        return u.UserName().compare(aUserName, Qt::CaseInsensitive) == 0;
    });
}

int TUserList::FindIndex(int32_t aUserID) const
{
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->UserID() == aUserID)
            return i;
    return -1;
}

int TUserList::Update(std::unique_ptr<TUser> aUser)
{
    const int index = FindIndex(aUser->UserID());
    if (index >= 0)
        Items()[size_t(index)] = std::move(aUser);
    return index;
}

// --- TAccessTypeContainer

const QStringList& TAccessTypeContainer::AccessTypeNames()
{
    static const QStringList names{QStringLiteral("Allowed"),   QStringLiteral("Full Access"),
                                   QStringLiteral("Read Only"), QStringLiteral("Create"),
                                   QStringLiteral("Read"),      QStringLiteral("Update"),
                                   QStringLiteral("Delete")};
    return names;
}

void TAccessTypeContainer::SetAccessTypes(TAccessTypes aAccessTypes, bool aExistingAccessTypes)
{
    fAccessTypes = aAccessTypes;
    if (!aExistingAccessTypes)
        MarkModified();
}

void TAccessTypeContainer::AddAccessTypes(TAccessTypes aAccessTypes)
{
    fAccessTypes |= aAccessTypes;
    MarkModified();
}

void TAccessTypeContainer::RemoveAccessTypes(TAccessTypes aAccessTypes)
{
    fAccessTypes &= ~aAccessTypes;
    MarkModified();
}

void TAccessTypeContainer::IterateAccessTypes(const TCallback& aCallback) const
{
    const QStringList& names = AccessTypeNames();
    for (int i = 0; i < names.size(); ++i) {
        const TAccessTypes bit = TAccessTypes(1) << i;
        if ((fAccessTypes & bit) != 0 && !aCallback(bit, names.at(i)))
            return;
    }
}

// --- TUACDataValue

TUACDataValue::TUACDataValue(int32_t aAccessItemID, int32_t aDataValueID, const QString& aDataValue,
                             int32_t aIntData1, int32_t aIntData2, const QString& aStrData1,
                             std::unique_ptr<TAccessTypeContainer> aAccessTypeContainer)
    : fDataValueID(aDataValueID)
    , fDataValue(aDataValue)
    , fIntData1(aIntData1)
    , fIntData2(aIntData2)
    , fStrData1(aStrData1)
    , fAccessTypeContainer(std::move(aAccessTypeContainer))
    , fAccessItemID(aAccessItemID)
{}

std::unique_ptr<TUACDataValue> TUACDataValue::Clone() const
{
    return std::make_unique<TUACDataValue>(
        fAccessItemID, fDataValueID, fDataValue, fIntData1, fIntData2, fStrData1,
        fAccessTypeContainer
            ? std::make_unique<TAccessTypeContainer>(fAccessTypeContainer->AccessTypes())
            : nullptr);
}

void TUACDataValue::ResetPermissions(TAccessTypes aAccessTypes)
{
    if (!fAccessTypeContainer)
        fAccessTypeContainer = std::make_unique<TAccessTypeContainer>();
    fAccessTypeContainer->SetAccessTypes(aAccessTypes, true);
    fAccessTypeContainer->ResetStatus(usUnmodified);
    fRoleID = 0;
}

TUACDataValue* TUACDataValueList::Find(int32_t aDataValueID) const
{
    return FindBy(
        [aDataValueID](const TUACDataValue& v) { return v.DataValueID() == aDataValueID; });
}

TUACDataValue* TUACDataValueList::Find(const QString& aDataValue) const
{
    return FindBy([&aDataValue](const TUACDataValue& v) {
        return v.DataValue().compare(aDataValue, Qt::CaseInsensitive) == 0;
    });
}

void TUACDataValueList::IterateByStatus(const std::function<bool(TUACDataValue&)>& aCallback,
                                        const TUpdateStatusSet& aStatusSet,
                                        bool aExcludeStatusSet) const
{
    for (const auto& value : *this) {
        const bool inSet = aStatusSet.contains(value->AccessTypeContainer()->Status());
        if (inSet != aExcludeStatusSet && !aCallback(*value))
            return;
    }
}

QString TUACDataValueList::CreateFilter(const QString& aFieldName, bool aIncludeValues) const
{
    QStringList terms;
    for (const auto& value : *this)
        terms << QStringLiteral("%1%2%3")
                     .arg(aFieldName, aIncludeValues ? QStringLiteral("=") : QStringLiteral("<>"))
                     .arg(value->DataValueID());
    return terms.join(aIncludeValues ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
}

// --- TAccessItem and its list

TAccessItem::TAccessItem()
    : TUacEditStatus(usInserted)
    , fRelevantAccessTypes(std::make_unique<TAccessTypeContainer>())
    , fDataValues(std::make_unique<TUACDataValueList>())
{}

TAccessItem::TAccessItem(int32_t aAccessItemID, const QString& aAccessItemName,
                         TAccessItemType aAccessItemType, TAccessTypes aRelevantAccessTypes,
                         int32_t aModuleID, int32_t aSetID, const QString& aModuleName,
                         const QString& aSetName, int32_t aRank)
    : TUacEditStatus(usUnmodified)
    , fModuleName(aModuleName)
    , fSetName(aSetName)
    , fModuleID(aModuleID)
    , fSetID(aSetID)
    , fAccessItemID(aAccessItemID)
    , fAccessItemName(aAccessItemName)
    , fAccessItemType(aAccessItemType)
    , fRelevantAccessTypes(std::make_unique<TAccessTypeContainer>(aRelevantAccessTypes))
    , fRank(aRank)
    , fDataValues(std::make_unique<TUACDataValueList>())
{}

void TAccessItemList::Remove(const TAccessItem* aItem)
{
    fItems.removeIf([aItem](const TAccessItemPtr& item) { return item.get() == aItem; });
}

TAccessItemPtr TAccessItemList::Find(int32_t aAccessItemID) const
{
    for (const TAccessItemPtr& item : fItems)
        if (item->AccessItemID() == aAccessItemID)
            return item;
    return nullptr;
}

TAccessItemPtr TAccessItemList::Find(const QString& aAccessItemName) const
{
    for (const TAccessItemPtr& item : fItems)
        if (item->AccessItemName().compare(aAccessItemName, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// --- TPermission and its list

TPermission::TPermission(int32_t aRoleID, TAccessItemPtr aAccessItem, TAccessTypes aAccessTypes)
    : fRoleID(aRoleID)
    , fAccessItem(std::move(aAccessItem))
    , fAccessTypeContainer(std::make_unique<TAccessTypeContainer>(aAccessTypes))
{}

bool TPermission::AccessAllowed(TAccessTypes aAccessTypes) const
{
    return fAccessTypeContainer->AccessAllowed(aAccessTypes);
}

bool TPermission::AccessAllowed(int32_t aDataValueID, TAccessTypes aAccessTypes) const
{
    const TUACDataValue* value =
        fAccessItem ? fAccessItem->DataValueList().Find(aDataValueID) : nullptr;
    if (value && value->ExistsInPermissionData() && value->AccessTypeContainer())
        return value->AccessTypeContainer()->AccessAllowed(aAccessTypes);
    return AccessAllowed(aAccessTypes);
}

std::unique_ptr<TUACDataValueList> TPermission::GetDataValues(TAccessTypes aAccessTypes,
                                                              bool aGetPermittedValues) const
{
    if (!fAccessItem || !fAccessItem->IsDataAccessItem())
        return nullptr;
    auto values = std::make_unique<TUACDataValueList>();
    for (const auto& value : fAccessItem->DataValueList()) {
        const bool allowed = value->AccessTypeContainer() &&
                             value->AccessTypeContainer()->AccessAllowed(aAccessTypes);
        if (allowed == aGetPermittedValues)
            values->Add(value->Clone());
    }
    return values;
}

TPermission* TPermissionList::Find(int32_t aAccessItemID) const
{
    return FindBy(
        [aAccessItemID](const TPermission& p) { return p.AccessItemID() == aAccessItemID; });
}

TPermission* TPermissionList::Find(int32_t aRoleID, int32_t aAccessItemID) const
{
    return FindBy([aRoleID, aAccessItemID](const TPermission& p) {
        return p.RoleID() == aRoleID && p.AccessItemID() == aAccessItemID;
    });
}

void TPermissionList::IterateByStatus(const std::function<bool(TPermission&)>& aCallback,
                                      const TUpdateStatusSet& aStatusSet,
                                      bool aExcludeStatusSet) const
{
    for (const auto& permission : *this) {
        const bool inSet = aStatusSet.contains(permission->AccessTypeContainer().Status());
        if (inSet != aExcludeStatusSet && !aCallback(*permission))
            return;
    }
}

// --- TAccessItemSet and its list

TAccessItemSet::TAccessItemSet(int32_t aSetID, const QString& aSetName, int32_t aModuleID,
                               int32_t aRank)
    : TUacEditStatus(usUnmodified)
    , fSetID(aSetID)
    , fSetName(aSetName)
    , fModuleID(aModuleID)
    , fRank(aRank)
{}

TAccessItemSet* TAccessItemSetList::Find(int32_t aSetID) const
{
    return FindBy([aSetID](const TAccessItemSet& s) { return s.SetID() == aSetID; });
}

TAccessItemSet* TAccessItemSetList::Find(const QString& aSetName) const
{
    return FindBy([&aSetName](const TAccessItemSet& s) {
        return s.SetName().compare(aSetName, Qt::CaseInsensitive) == 0;
    });
}
