/*
 * Runs logins, roles, permissions and the security configuration of one dataset, mostly through
 * stored routines. Construction reads the configuration; DoLogin then finds and authenticates a
 * user, and LoadCurrentPermissions fills the role and permission caches from which
 * UserHasPermission and the form and task checks answer. The editing methods write roles, items
 * and permissions to the database, and a changed role reaches the caches at the next load.
 * fPermissionLock covers the replacing of the caches. TUACFactory keeps one manager for the whole
 * process, which has to be created before RoleAuth is asked for.
 */
#include "access/UacManager.h"

#include "access/UacStoredRoutines.h"
#include "access/UacUserRows.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvPasswordHash.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/qvCommsDM.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

#include <QDir>
#include <QSqlQuery>
#include <QUuid>
#include <optional>

namespace {

const QString UacMessageCaption = QStringLiteral("User Management and Security");

QString BoolText(bool aValue)
{
    return aValue ? QStringLiteral("True") : QStringLiteral("False");
}

bool ContainsName(const QStringList& aNames, const QString& aName)
{
    return IndexOfName(aNames, aName) >= 0;
}

const QStringList& UacSystemTables()
{
    // Built at the first call and shared by later ones. IsSystemTable answers from this list, so a
    // new access-control table has to be added here to be recognised.
    static const QStringList names{"AccessItem",
                                   "AccessItemDataFunction",
                                   "AccessItemDataList",
                                   "AccessItemProxyItems",
                                   "AccessItemSet",
                                   "AccessItemSetLink",
                                   "MutExRoles",
                                   "Permission",
                                   "PermissionData",
                                   "QvModule",
                                   "Role",
                                   "UACConfig",
                                   "User",
                                   "UserRole"};
    return names;
}

const QStringList& BasicSecurityTables()
{
    // A list of inclusion: a table not named here is not encrypted for basic security.
    static const QStringList names{
        "Accounts",    "Accsub",      "Accper",         "Category",    "CategSub",     "Client",
        "ClientAd",    "ClientPh",    "Property",       "Paddock",     "Strg",         "AnimalType",
        "AnimalClass", "CropSeasons", "SeasPad",        "LabourCosts", "LabCostH",     "MachCost",
        "MachCostH",   "ObjectID",    "WeatherStation", "PNotes",      "PNoteDataText"};
    return names;
}

const QStringList& TablesNeverEncrypted()
{
    // A list of exclusion, the reverse of the one above: a table not named here may be encrypted,
    // so a new table that must stay readable has to be added.
    static const QStringList names{"Semaphore",     "SemaphoreUser",  "Log_Quorvel",
                                   "Log_Budgets",   "System",         "CoPermitted",
                                   "FuelTaxRates",  "$SQL$FUNCTIONS", "$SQL$PROCEDURES",
                                   "$SQL$TRIGGERS", "$SQL$VIEWS"};
    return names;
}

// The form types that access items guard.
int FormAccessItem(TFormType aFormType)
{
    // The answer 0 means the form is not guarded, and FormAccessPermitted lets it through. A new
    // form type falls under that until it gets a case here. Related forms share an item, as
    // ftTransaction and ftTransactionInbox share 29.
    switch (aFormType) {
    case ftTransaction:
    case ftTransactionInbox:
        return 29;
    case ftCustomerStatements:
    case ftOpenItemCustomerActivity:
        return 30;
    case ftSupplierStatements:
    case ftOpenItemSupplierActivity:
        return 31;
    case ftReconcile:
        return 32;
    case ftGSTReturn:
        return 33;
    case ftBrowse:
        return 35;
    case ftAnalysis:
        return 36;
    case ftScheduleTransaction:
        return 38;
    case ftEFTPayments:
        return 39;
    case ftEFTNotification:
        return 40;
    case ftAgeTrading:
        return 41;
    case ftSupplierPayments:
    case ftOpenItemSupplierPayments:
        return 43;
    case ftQuickAccountHistory:
        return 44;
    case ftBankTransactions:
        return 75;
    case ftFileLibrary:
        return 82;
    default:
        return 0;
    }
}

// The administrator password of the template dataset, which new datasets start with.
QString TemplateAdminPasswordHash()
{
    // A separate connection, read-only so that the template cannot be changed, and closed to
    // further use when the function ends.
    TDbDatabase templateDb;
    templateDb.SetDatabaseFile(QDir(SchemaTemplateDir()).filePath(TemplateDatasetFileName));
    templateDb.SetReadOnly(true);
    templateDb.Open();
    QSqlQuery admin = templateDb.Execute(
        QStringLiteral("SELECT \"Password\" FROM \"User\" WHERE %1")
            .arg(templateDb.Dialect().KeyEquals(QStringLiteral("\"UserName\""), true)),
        {QStringLiteral("Admin")});
    // Raises rather than returning an empty text, which the caller would write into the
    // administrator's row as the password.
    if (!admin.next())
        throw EUACException(QStringLiteral("The template dataset has no administrator"));
    // This is the stored hash, not a password in clear; RecoverAdmin puts it into the user's row
    // as it is.
    return admin.value(0).toString();
}

TEncryptionVersion EncryptionVersionOf(int aMajorVersion)
{
    // Versions 1 to 5 give evV5, 6 to 9 give evV6 and 10 upwards evV10. Zero or less means the
    // creating version is not known, and DecodeDBKey then tries both ciphers.
    if (aMajorVersion <= 0)
        return evUndefined;
    if (aMajorVersion <= 5)
        return evV5;
    if (aMajorVersion <= 9)
        return evV6;
    return evV10;
}

} // namespace

std::shared_ptr<IQvOnlineAccountsService> RegisteredOnlineAccountsService()
{
    TContainer& container = GlobalContainer();
    // A container that is not built, or lacks the service, gives null instead of an exception.
    // Authenticate tests for null and goes on without the account lookup.
    if (!container.IsBuilt() || !container.HasService<IQvOnlineAccountsService>())
        return nullptr;
    return container.Resolve<IQvOnlineAccountsService>();
}

TUacManagerSettings TUacManagerSettings::FromKeys(const TMvCipherKeys& aKeys)
{
    // Only the two keys are set. The hooks are left for the TUACManager constructor, which fills
    // in those that are empty.
    TUacManagerSettings settings;
    settings.CipherKey = aKeys.StringCipherKey();
    settings.RecoveryCipherKey = aKeys.RecoveryCipherKey();
    return settings;
}

// aSettings is moved into fSettings, so the ciphers take their keys from the member and not from
// the emptied parameter.
TUACManager::TUACManager(TDbDatabase& aDB, TUacManagerSettings aSettings, TLogProc aLogProc)
    : fDB(aDB)
    , fSettings(std::move(aSettings))
    , fLogProc(std::move(aLogProc))
    , fStringEncrypt(fSettings.CipherKey)
    , fEncrypt(fSettings.CipherKey)
    , fEncodedKey(fSettings.RecoveryCipherKey)
{
    // A hook supplied by the caller wins; the default goes in only where none was given. Later
    // code calls these hooks without testing them, so a new one needs its default here as well.
    if (!fSettings.DefaultAdminPasswordHash)
        fSettings.DefaultAdminPasswordHash = TemplateAdminPasswordHash;
    if (!fSettings.HostedMode)
        fSettings.HostedMode = IsLiveMode;
    if (!fSettings.SignalClient)
        fSettings.SignalClient = std::make_shared<TQvSignalClient>();
    // Resolved at the moment of an online login, not now, so a manager can be made before the
    // login service is registered.
    if (!fSettings.OnlineAccountsLogin)
        fSettings.OnlineAccountsLogin = [] {
            return GlobalContainer().Resolve<IUACOnlineAccountsLogin>();
        };
    if (!fSettings.OnlineAccountsService)
        fSettings.OnlineAccountsService = RegisteredOnlineAccountsService;
    // Has to come before ReadUacConfig, which already runs stored routines.
    RegisterUacStoredRoutineBodies();
    fEncryptionVersion = EncryptionVersionOf(fSettings.CreationMajorVersion);
    // For evV10 and evUndefined both ciphers stay as they were constructed. The choice must be
    // made before ReadUacConfig deciphers the stored values.
    if (fEncryptionVersion == evV5) {
        fEncrypt.EncryptionForVersion5();
        fEncodedKey.EncryptionForVersion5();
    } else if (fEncryptionVersion == evV6) {
        fEncrypt.EncryptionForVersion6();
        fEncodedKey.EncryptionForVersion6();
    }
    fUserUpdated = fSettings.SignalClient->RegisterFor(UacUserUpdatedSignal);
    // The handler captures this, so the registration must not outlive the manager; the destructor
    // and the catch below both undo it.
    if (fUserUpdated)
        fUserUpdated->OnSignal(
            [this](const QString&, int32_t aUserID, const TObjectPtr&) { OnUserUpdated(aUserID); });
    // C++ does not run the destructor of an object whose constructor throws, so the registration
    // has to be undone here before the exception goes on.
    try {
        // A dataset without access-control tables is accepted; the configuration is then not read
        // and the members keep their initial values.
        if (UacTablesExist(fDB))
            ReadUacConfig();
    } catch (...) {
        // A manager that is not made answers no signal.
        if (fUserUpdated)
            fSettings.SignalClient->UnRegister(UacUserUpdatedSignal);
        throw;
    }
}

TUACManager::~TUACManager()
{
    // The signal is cut first, so that no update arrives while the logout takes the user apart.
    if (fUserUpdated)
        fSettings.SignalClient->UnRegister(UacUserUpdatedSignal);
    if (fUserLoggedIn)
        DoLogout();
}

// Another part of the program changed a user; the logged-in user follows its own record.
void TUACManager::OnUserUpdated(int32_t aUserID)
{
    // Signals about other users, or while nobody is logged in, are ignored.
    if (!fUser || fUser->UserID() != aUserID)
        return;
    auto users = ReadUacUsers(fDB, QStringLiteral("u.\"UserID\" = ?"), {aUserID});
    if (users.empty())
        return;
    // The values are copied into the existing object, so pointers to the logged-in user stay
    // valid. Roles and loaded permissions are not refreshed here; they stay as the last load left
    // them.
    const TUser& stored = *users.front();
    fUser->SetUserName(stored.UserName());
    fUser->SetPassword(stored.Password());
    fUser->SetIsEnabled(stored.IsEnabled());
    fUser->SetMustChangePassword(stored.MustChangePassword());
    fUser->SetGivenName(stored.GivenName());
    fUser->SetSurname(stored.Surname());
    fUser->SetPayrollUserName(stored.PayrollUserName());
}

bool TUACManager::UacTablesExist(TDbDatabase& aDb)
{
    // The presence of this one table stands for the whole set of access-control tables.
    return aDb.TableExists(QStringLiteral("UACConfig"));
}

void TUACManager::Log(const QString& aText) const
{
    if (fLogProc)
        fLogProc(aText);
}

// --- Configuration

void TUACManager::ReadUacConfig()
{
    // Gathers the rows first, so that the properties can be read below in a fixed order, whatever
    // order the routine returns.
    QHash<QString, QString> values;
    for (const QVariantMap& row : UacRoutineRows(fDB, QStringLiteral("UAC_UACConfig_Get")))
        values.insert(row.value(QStringLiteral("PropName")).toString(),
                      row.value(QStringLiteral("PropValue")).toString());
    // A property without a row is logged and read as an empty text. Whoever must tell "no row"
    // from "empty" asks values.contains, as the security level does.
    const auto value = [this, &values](const QString& aName) {
        if (!values.contains(aName))
            Log(QStringLiteral("Error reading config property %1").arg(aName));
        return values.value(aName);
    };

    const QString dbKey = value(QStringLiteral("DBKey"));
    // A blank value means the dataset has no key and is not an error, so it never reaches the
    // cipher.
    fDBKey = dbKey.trimmed().isEmpty() ? QString() : DecodeDBKey(dbKey);
    // An unreadable system user name or password is logged and left empty, so it does not keep the
    // dataset from opening. The security level below is stricter.
    const auto decipher = [this](const QString& aName, const QString& aText) {
        if (aText.trimmed().isEmpty())
            return QString();
        try {
            return fEncrypt.DecodeFromString(aText);
        } catch (const std::exception&) {
            Log(QStringLiteral("Could not read config property %1").arg(aName));
            return QString();
        }
    };
    fSystemUserName =
        decipher(QStringLiteral("SystemUserName"), value(QStringLiteral("SystemUserName")));
    fSystemUserPassword =
        decipher(QStringLiteral("SystemUserPassword"), value(QStringLiteral("SystemUserPassword")));

    // Books without the row were never secured. A level that cannot be read may stand for one
    // that asks for passwords: the books are refused rather than opened to everybody.
    const QString levelName = QStringLiteral("SecurityLevel");
    const QString level = value(levelName);
    // With no row the index is negative and values.contains is false, which leads to dslNone. A
    // row with an unknown name also has a negative index but is present, and raises.
    const int levelIndex = IndexOfName(DatabaseSecurityLevelNames(), level);
    if (levelIndex < 0 && values.contains(levelName)) {
        Log(QStringLiteral("Unknown security level %1 read from DB").arg(level));
        throw EUACException(QStringLiteral("The security level \"%1\" stored in this set of books "
                                           "is not one this program knows. The books are not "
                                           "opened, as they may be secured.")
                                .arg(level));
    }
    // The position in the name list is cast to the enumeration, so DatabaseSecurityLevelNames must
    // keep the order of TDatabaseSecurityLevel. ConfigUACOnStartupNames is tied to its enumeration
    // in the same way.
    fDBSecurityLevel = levelIndex < 0 ? dslNone : TDatabaseSecurityLevel(levelIndex);

    const QString onStartup = value(QStringLiteral("ConfigOnStartup"));
    const int onStartupIndex = IndexOfName(ConfigUACOnStartupNames(), onStartup);
    if (onStartupIndex < 0) {
        Log(QStringLiteral("Unknown ConfigOnStartup value %1 read from DB").arg(onStartup));
        // Set before the write, because the setter changes the member only on success; a dataset
        // that cannot be written still gets a defined value.
        fConfigOnStartup = cuosDoNotConfig;
        try {
            // Writes the default back, so the next opening finds a known name. A failure is logged
            // and loading goes on.
            if (!SetUacConfigProperty_ConfigOnStartup(cuosDoNotConfig))
                Log(QStringLiteral("Could not write config property %1").arg("ConfigOnStartup"));
        } catch (const std::exception&) {
            Log(QStringLiteral("Could not write config property %1").arg("ConfigOnStartup"));
        }
    } else {
        fConfigOnStartup = TConfigUACOnStartup(onStartupIndex);
    }

    fRandomDatasetKey = value(QStringLiteral("RandomDatasetKey"));
    // A dataset without a recovery key gets one at its first reading. If it cannot be stored, this
    // manager still works with the key it holds in memory.
    if (fRandomDatasetKey.trimmed().isEmpty() && !CreateNewRandomDatasetKey())
        Log(QStringLiteral("Could not write config property %1").arg("RandomDatasetKey"));
}

// The code form of the key depends on the program that stored it; a code that no cipher reads
// leaves the dataset without a key and says so, and the stored code stays as it is.
QString TUACManager::DecodeDBKey(const QString& aStored)
{
    // The older cipher, already switched to the version 5 or 6 form by the constructor where that
    // version is known.
    const auto withLegacy = [this, &aStored]() { return fEncrypt.DecodeFromString(aStored); };
    try {
        switch (fEncryptionVersion) {
        case evV5:
        case evV6:
            return withLegacy();
        case evV10:
            return fStringEncrypt.DecodeString(aStored);
        // With no version to go by, the newer form is tried first and the older one after it
        // fails. An exception from the second attempt is caught by the outer handler, which ends
        // in the log line and an empty key.
        case evUndefined:
            try {
                return fStringEncrypt.DecodeString(aStored);
            } catch (const std::exception&) {
                return withLegacy();
            }
        }
    } catch (const std::exception&) {
    }
    Log(QStringLiteral("The dataset key stored in the configuration cannot be read"));
    return QString();
}

bool TUACManager::SetUacConfigProperty(const QString& aPropertyName, const QString& aPropertyValue)
{
    const QVariantMap result = UacRunProcedure(fDB, QStringLiteral("UAC_UACConfig_SetProperty"),
                                               {aPropertyName, aPropertyValue});
    // A refusal comes back as a message in aResultMsg, not as an exception, while a database error
    // may still raise. Callers therefore look at the result and guard against exceptions.
    return result.value(QStringLiteral("aResultMsg"))
               .toString()
               .compare(UACResultMessage(urOk), Qt::CaseInsensitive) == 0;
}

bool TUACManager::SetUacConfigProperty_ConfigOnStartup(TConfigUACOnStartup aConfigOnStartup)
{
    // The member follows the database: when the write is refused or raises, the old setting stays
    // in force.
    if (!SetUacConfigProperty(QStringLiteral("ConfigOnStartup"),
                              ConfigUACOnStartupNames().at(aConfigOnStartup)))
        return false;
    fConfigOnStartup = aConfigOnStartup;
    return true;
}

bool TUACManager::CreateNewRandomDatasetKey()
{
    // The member changes before the write, so a recovery key that was just used stops matching in
    // this manager even if the new one cannot be stored.
    fRandomDatasetKey = TEncodedKey::GenerateEmbeddedKey();
    try {
        return SetUacConfigProperty(QStringLiteral("RandomDatasetKey"), fRandomDatasetKey);
    } catch (const std::exception&) {
        return false;
    }
}

bool TUACManager::StoreDBKey(const QString& aKey)
{
    // An empty key is stored as an empty text, not as an enciphered one, because ReadUacConfig
    // takes a blank value to mean no key.
    return SetUacConfigProperty(QStringLiteral("DBKey"),
                                aKey.isEmpty() ? QString() : fStringEncrypt.EncodeString(aKey));
}

std::unique_ptr<TUser> TUACManager::GetAdminUser()
{
    auto users = ReadUacUsers(fDB, fDB.Dialect().KeyEquals(QStringLiteral("u.\"UserName\""), true),
                              {QStringLiteral("Admin")});
    // Raises instead of answering null, so callers may use the result without a test. They own the
    // user object, which is separate from the logged-in one.
    if (users.empty())
        throw EUACException(
            QStringLiteral("TUACManager.GetAdminUserPassword: admin user not found"));
    return std::move(users.front());
}

// --- Login

void TUACManager::SetUser(std::unique_ptr<TUser> aUser)
{
    // Read before the move, after which aUser is null. Setting the flag and the user together
    // keeps them in step; SetUser(nullptr) clears both.
    fUserLoggedIn = aUser != nullptr;
    fUser = std::move(aUser);
}

std::unique_ptr<TUser> TUACManager::FindLoginUser(const QString& aUsername,
                                                  const QString& aOnlineAccountId, bool& aAmbiguous)
{
    // A non-blank account ID decides alone and the typed name is not looked at; otherwise the name
    // is searched. Both ways report through aAmbiguous that more than one user fits.
    return aOnlineAccountId.trimmed().isEmpty()
               ? ReadUacUserByLoginName(fDB, aUsername, aAmbiguous)
               : ReadOneUacUser(fDB, QStringLiteral("u.\"OnlineAccountId\" = ?"),
                                {aOnlineAccountId}, aAmbiguous);
}

TUACResult TUACManager::DoLogin(const QString& aUsername, const QString& aPassword,
                                const QString& aOnlineAccountId, QString& aErrorMsg, bool aSetDBKey)
{
    // The log notes whether an account ID was given, not the ID itself, and leaves the password
    // out.
    TQvSystemLog::WriteLog(
        QStringLiteral("TUACManager.DoLogin > User: [%1], OnlineAccountId: [%2], SetDBKey=%3")
            .arg(aUsername,
                 aOnlineAccountId.isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("(set)"),
                 BoolText(aSetDBKey)),
        plDebug);
    aErrorMsg.clear();
    // The previous user is dropped before the first check, so a refused login leaves nobody logged
    // in.
    SetUser(nullptr);
    bool ambiguous = false;
    std::unique_ptr<TUser> user = FindLoginUser(aUsername, aOnlineAccountId, ambiguous);
    // To the caller this looks like a wrong password; the real cause goes to the log.
    if (ambiguous) {
        Log(QStringLiteral("Login refused: the name %1 belongs to more than one user")
                .arg(aUsername));
        return urWrongPassword;
    }
    if (!user)
        return urUserNotFound;
    if (!user->IsEnabled())
        return uruserDisabled;
    // The first role is the one that counts. It must exist before the password is looked at, since
    // permissions are loaded for that role alone.
    if (user->RoleCount() == 0)
        return urRoleNotFound;
    if (!GetRole(user->GetRole(0))) {
        Log(QStringLiteral("Login refused: the role %1 of the user %2 does not exist")
                .arg(user->GetRole(0))
                .arg(user->UserName()));
        return urRoleNotFound;
    }
    // A user found by the account's id may have changed the account's e-mail since.
    const TUACResult result = Authenticate(*user, aPassword, aErrorMsg, aSetDBKey, aUsername,
                                           !aOnlineAccountId.trimmed().isEmpty());
    // The order of the enumeration matters: results from urUserCancelB2C on reach the caller
    // unchanged, earlier ones become urWrongPassword. The place given to a new TUACResult decides
    // which way it goes.
    if (result != urOk)
        return result >= urUserCancelB2C ? result : urWrongPassword;
    // Copied now, because the move in the next step leaves user null.
    const QString name = user->UserName();
    SetUser(std::move(user));
    // Needs the user set just before, as it takes the role from fUser. The password change comes
    // last, since ChangePassword refuses without a logged-in user.
    LoadCurrentPermissions();
    ShowPasswordChangeIfRequired();
    Log(QStringLiteral("User logged in: %1").arg(name));
    return urOk;
}

TUACResult TUACManager::ResumeLogin(int32_t aUserID)
{
    // Repeats the checks of DoLogin on the account and its role, but asks for no password and
    // offers no password change. As there, a refusal leaves nobody logged in.
    SetUser(nullptr);
    bool ambiguous = false;
    std::unique_ptr<TUser> user =
        ReadOneUacUser(fDB, QStringLiteral("u.\"UserID\" = ?"), {aUserID}, ambiguous);
    if (!user)
        return urUserNotFound;
    if (!user->IsEnabled())
        return uruserDisabled;
    if (user->RoleCount() == 0 || !GetRole(user->GetRole(0)))
        return urRoleNotFound;
    const QString name = user->UserName();
    SetUser(std::move(user));
    LoadCurrentPermissions();
    Log(QStringLiteral("User logged in again: %1").arg(name));
    return urOk;
}

void TUACManager::ShowPasswordChangeIfRequired()
{
    if (!fUser || !fUser->MustChangePassword())
        return;
    // A hook set on the manager takes precedence over the dialog in the container.
    if (fShowPasswordChange) {
        fShowPasswordChange(*this);
        return;
    }
    TContainer& container = GlobalContainer();
    // Without a dialog the login stands; the demand for a new password is logged and stays in the
    // user's row.
    if (!container.IsBuilt() || !container.HasService<IUacPasswordChangeDialog>()) {
        Log(QStringLiteral("User %1 must change the password, but no dialog is available")
                .arg(fUser->UserName()));
        return;
    }
    const std::shared_ptr<IUacPasswordChangeDialog> dialog =
        container.Resolve<IUacPasswordChangeDialog>();
    // The mode is set before Execute, so the dialog knows from its start that the change is
    // required.
    dialog->SetMustChangeMode(true);
    dialog->Execute(*this);
}

TUACResult TUACManager::ChangePassword(const QString& aOldPassword, const QString& aNewPassword,
                                       bool aCheckOldPassword, QString& aErrorMsg)
{
    aErrorMsg.clear();
    if (!fUserLoggedIn || !fUser)
        return urUserNotLoggedIn;
    // The old password is trimmed like the new one below, so a blank typed at its edge does not
    // cause a refusal.
    if (aCheckOldPassword && !TMvPasswordHash::Verify(aOldPassword.trimmed(), fUser->Password())) {
        aErrorMsg = QStringLiteral("The old password is not correct.");
        return urWrongPassword;
    }
    // Typed passwords lose their edge blanks at the login, so a stored one must not keep them.
    const QString password = aNewPassword.trimmed();
    const TPasswordStatus status = TUserValidator::ValidatePasswordComplexity(password);
    if (status != psValid) {
        aErrorMsg = PasswordStatusText(status);
        return urFail;
    }
    const QString hash = TMvPasswordHash::Hash(password.toUtf8());
    // The row is written first. If the update raises, the user in memory keeps the old hash and
    // the duty to change it, in line with the database.
    fDB.Execute(QStringLiteral("UPDATE \"User\" SET \"Password\" = ?, \"MustChangePassword\" = ? "
                               "WHERE \"UserID\" = ?"),
                {hash, false, fUser->UserID()});
    fUser->SetPassword(hash);
    fUser->SetMustChangePassword(false);
    Log(QStringLiteral("Password changed: %1").arg(fUser->UserName()));
    return urOk;
}

void TUACManager::UseNexusUser(TQuorvelSysUser aNexusUser)
{
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    // Raised before the system login is read, as there would be no connection to hand it to.
    if (!layer)
        throw EUACException(QStringLiteral("No connection to log in as a system user"));
    const TDbServerSettings login = TQvSysUsers::Read().Login(aNexusUser);
    layer->SetUser(login.User, login.Password, true, false);
}

TUACResult TUACManager::Authenticate(TUser& aUser, const QString& aPassword, QString& aErrorMsg,
                                     bool aSetDBKey, const QString& aUserName, bool aChangeEmail)
{
    TQvSystemLog::WriteLog(
        QStringLiteral("TUACManager.Authenticate > User: [%1], "
                       "IsOnlineAccount=%2, SetDBKey=%3, SecurityLevel=%4")
            .arg(aUser.UserName(), BoolText(aUser.IsOnlineAccount()), BoolText(aSetDBKey))
            .arg(int(fDBSecurityLevel)),
        plDebug);
    // Asked once and kept, so both online branches below go by the same answer.
    const bool hosted = fSettings.HostedMode();
    // The account whose details go into the user's row once the login succeeds.
    std::optional<TQvOnlineAccount> account;
    // An invited user who has since made the online account signs in with it from now on.
    if (hosted && aUser.IsPendingOnlineAccount()) {
        // A failed lookup is no refusal: it is logged, the user stays pending and is checked
        // against the stored password further down.
        try {
            TQvOnlineAccount found;
            const std::shared_ptr<IQvOnlineAccountsService> service =
                fSettings.OnlineAccountsService();
            if (service &&
                service->OnlineAccountExistsForEmail(aUser.OnlineAccountEmail(), found)) {
                // Changes the object in memory. The row is updated only after the online sign-in
                // has succeeded, which is why the account is kept aside.
                aUser.SetOnlineAccountId(found.Id);
                account = found;
            }
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(
                QStringLiteral("TUACManager.Authenticate > online account lookup failed: %1")
                    .arg(QString::fromUtf8(e.what())),
                plDebug);
        }
    }
    if (aUser.IsOnlineAccount() && !aUser.IsPendingOnlineAccount()) {
        // An online account cannot be checked outside hosted mode, and there is no falling back to
        // a stored password.
        if (!hosted)
            return urUserNotOnLive;
        // Found by its account, the user signs in under the e-mail the account has now.
        if (aChangeEmail) {
            // DoLogin asks for this when it was given an account ID. The e-mail takes the typed
            // name, so the comparison below then holds; the typed name may be newer than the
            // stored one.
            aUser.SetOnlineAccountEmail(aUserName);
            aUser.SetPayrollUserName(aUserName);
            TQvOnlineAccount found;
            const std::shared_ptr<IQvOnlineAccountsService> service =
                fSettings.OnlineAccountsService();
            if (service && service->OnlineAccountExistsForEmail(aUserName, found)) {
                found.Email = aUserName;
                account = found;
            }
        }
        // The user typed the local name the account had before it went online.
        if (aUser.OnlineAccountEmail().compare(aUserName, Qt::CaseInsensitive) != 0)
            return urOldUserName;
        aErrorMsg.clear();
        // The error text tells the two failures apart: an empty one counts as cancelled by the
        // user, any other as a token error.
        if (!fSettings.OnlineAccountsLogin()->AuthenticateOnlineAccount(aUser, aErrorMsg))
            return aErrorMsg.isEmpty() ? urUserCancelB2C : urUserB2CTokenError;
        // Reached after a successful sign-in only, so a failed attempt changes no row. Without an
        // account found above there is nothing to copy.
        if (account)
            UpdateUserFromOnlineAccount(aUser, *account);
        return urOk;
    }
    // At level None nobody is asked for a password: the administrator is let in as he is.
    if (!UacEnabled() && aUser.IsAdminUser())
        return urOk;
    // An invited user without a password has no hash to compare with, so Verify is not called and
    // a blank entry cannot count as a match.
    const bool blankPending = aUser.IsPendingOnlineAccount() && aUser.Password().isEmpty();
    if (!blankPending && TMvPasswordHash::Verify(aPassword, aUser.Password()))
        return urOk;
    // Recovery is tried last, for the administrator alone and not for a blank entry, so a correct
    // ordinary password does not use up the recovery key.
    if (aUser.IsAdminUser() && !aPassword.trimmed().isEmpty() && RecoverAdmin(aUser, aPassword))
        return urOk;
    return urFail;
}

// The user's row takes the account's id and names, and the e-mail the user signed in with.
void TUACManager::UpdateUserFromOnlineAccount(TUser& aUser, const TQvOnlineAccount& aAccount)
{
    // The e-mail is taken from aUser, which holds the one used for signing in, and fills both the
    // payroll name and the account e-mail.
    fDB.Execute(QStringLiteral("UPDATE \"User\" SET \"OnlineAccountId\" = ?, \"GivenName\" = ?, "
                               "\"Surname\" = ?, \"PayrollUserName\" = ?, "
                               "\"OnlineAccountEmail\" = ? WHERE \"UserID\" = ?"),
                {aAccount.Id, aAccount.GivenName, aAccount.Surname, aUser.OnlineAccountEmail(),
                 aUser.OnlineAccountEmail(), aUser.UserID()});
    aUser.SetOnlineAccountId(aAccount.Id);
    aUser.SetGivenName(aAccount.GivenName);
    aUser.SetSurname(aAccount.Surname);
}

// A recovery password holds the dataset's current recovery key; it works once, because the key
// changes at once, and the administrator must choose a new password straight after.
bool TUACManager::RecoverAdmin(TUser& aUser, const QString& aPassword)
{
    try {
        QString key;
        QDateTime timestamp;
        // An empty dataset key is refused although it may compare equal: a deciphered text of 12
        // characters has an empty key part, which would match a dataset without a key.
        if (!fEncodedKey.DecodePassword(aPassword, key, timestamp) ||
            key.compare(fRandomDatasetKey, Qt::CaseInsensitive) != 0 || fRandomDatasetKey.isEmpty())
            return false;
        Log(QStringLiteral("Admin logged in with encoded key password"));
        // The used key is replaced before the password is touched, so the same recovery password
        // does not match again in this manager.
        if (!CreateNewRandomDatasetKey())
            Log(QStringLiteral("Could not write config property %1").arg("RandomDatasetKey"));
        // The typed password is not kept. The row gets the hash of the template's administrator
        // together with the duty to change it, which DoLogin acts on right after.
        aUser.SetPassword(fSettings.DefaultAdminPasswordHash());
        aUser.SetMustChangePassword(true);
        fDB.Execute(QStringLiteral("UPDATE \"User\" SET \"Password\" = ?, "
                                   "\"MustChangePassword\" = ? WHERE \"UserID\" = ?"),
                    {aUser.Password(), true, aUser.UserID()});
        return true;
    } catch (const std::exception&) {
        // An error on the way counts as a failed login, and Authenticate answers urFail.
        return false;
    }
}

void TUACManager::DoLogout()
{
    {
        // The inner block releases the lock before the logging below. fAccessItems is left in
        // place, so the next login need not read the items again.
        std::lock_guard lock(fPermissionLock);
        fCurPermissions.reset();
        fUsersRole.reset();
    }
    fUserLoggedIn = false;
    // The name has to be read before SetUser(nullptr) destroys the user.
    Log(QStringLiteral("User logged out: %1")
            .arg(fUser ? fUser->UserName() : QStringLiteral("(Unknown)")));
    SetUser(nullptr);
}

// --- Roles

namespace {

std::unique_ptr<TRole> RoleFromRow(const QVariantMap& aRow)
{
    // A column that the routine does not return reads as 0, false or empty, so a row without
    // "IsEnabled" gives a disabled role.
    return std::make_unique<TRole>(aRow.value(QStringLiteral("RoleID")).toInt(),
                                   aRow.value(QStringLiteral("RoleName")).toString(),
                                   aRow.value(QStringLiteral("RoleDescription")).toString(),
                                   aRow.value(QStringLiteral("IsEnabled")).toBool(),
                                   aRow.value(QStringLiteral("IsTemplate")).toBool(),
                                   aRow.value(QStringLiteral("Flags")).toUInt());
}

} // namespace

std::unique_ptr<TRoleList> TUACManager::GetAllRoles()
{
    auto roles = std::make_unique<TRoleList>();
    for (const QVariantMap& row : UacRoutineRows(fDB, QStringLiteral("UAC_GetAllRoles"), {},
                                                 QStringLiteral("Rank,RoleName")))
        roles->Add(RoleFromRow(row));
    return roles;
}

std::unique_ptr<TRole> TUACManager::GetRole(int32_t aRoleID)
{
    const QList<QVariantMap> rows = UacRoutineRows(fDB, QStringLiteral("UAC_Role_Get"), {aRoleID});
    // Null for an unknown ID; DoLogin and ResumeLogin rely on that to refuse a user whose role is
    // gone.
    return rows.isEmpty() ? nullptr : RoleFromRow(rows.first());
}

void TUACManager::UpdateRole(const TRole& aRole)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_UpdateRole"),
                    {aRole.RoleID(), aRole.RoleName, aRole.RoleDescription, aRole.IsEnabled,
                     aRole.IsTemplate, aRole.Flags});
}

int32_t TUACManager::AddRole(const QString& aRoleName, const QString& aRoleDescription,
                             int32_t aRoleRank, int32_t aTemplateRoleID, bool aCreateTemplateRole)
{
    // A new role starts as a copy of the template role. The empty first argument holds the place
    // of aRoleID, which the procedure fills and the result returns; without it the answer is 0.
    return UacRunProcedure(fDB, QStringLiteral("UAC_Role_Clone"),
                           {QVariant(), aRoleName, aRoleDescription, aRoleRank, aTemplateRoleID,
                            aCreateTemplateRole})
        .value(QStringLiteral("aRoleID"))
        .toInt();
}

bool TUACManager::IsRoleAssigned(int32_t aRoleID)
{
    // DeleteRole does not look at this itself, so a caller who wants to keep assigned roles asks
    // here first.
    return !UacRoutineRows(fDB, QStringLiteral("UAC_UserRole_GetForRole"), {aRoleID}).isEmpty();
}

void TUACManager::DeleteRole(int32_t aRoleID)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_Role_Remove"), {aRoleID});
}

TCoPermittedList_D& TUACManager::Companies()
{
    // Made at the first use and then kept, so edits survive between calls. The list starts empty
    // until its GetAll is called.
    if (!fCompaniesPermitted)
        fCompaniesPermitted = std::make_unique<TCoPermittedList_D>(fDB);
    return *fCompaniesPermitted;
}

// --- Permission checks

TUACResult TUACManager::UserHasPermission(int32_t aAccessItemID, TAccessTypes aAccessTypes,
                                          int32_t aDataValueID)
{
    // The first test that fails gives the reason: item, login, user, then role. urNoAccess remains
    // when those are in order and just the access bits are lacking. NoDataValue asks about the
    // item itself, another ID about that one data value.
    TUACResult result = urNoAccess;
    std::unique_lock lock(fPermissionLock);
    const TPermission* permission =
        fCurPermissions ? fCurPermissions->Find(aAccessItemID) : nullptr;
    lock.unlock();
    if (!permission)
        result = urAccessItemNotFound;
    else if (!fUserLoggedIn || !fUser)
        result = urUserNotLoggedIn;
    else if (!fUser->IsEnabled())
        result = uruserDisabled;
    else if (!fUsersRole || fUser->RoleCount() == 0)
        result = urRoleNotFound;
    else if (!fUsersRole->IsEnabled)
        result = urRoleDisabled;
    else if (aDataValueID == NoDataValue ? permission->AccessAllowed(aAccessTypes)
                                         : permission->AccessAllowed(aDataValueID, aAccessTypes))
        result = urOk;
    return result;
}

void TUACManager::ShowDenied(const QString& aText) const
{
    // The text is captured by value, so it stays valid whenever the service runs the function.
    TQvMessageService::Show([aText](IQvMessageService& s) {
        s.ProductTechnicalMsg(aText, QString(), QString(), UacMessageCaption,
                              TQvMsgType::mtInformation);
    });
}

bool TUACManager::TaskPermitted(int32_t aAccessItemID, bool aShowMsg)
{
    // An empty text stands for "show nothing", which is how the overload below reads it.
    return TaskPermitted(aAccessItemID,
                         aShowMsg ? GetPermissionDeniedStr(aAccessItemID) : QString());
}

bool TUACManager::TaskPermitted(int32_t aAccessItemID, const QString& aDeniedMsg)
{
    // Allowed or full access will do. Read-only access does not permit a task, though it opens a
    // form.
    const bool permitted = UserHasPermission(aAccessItemID, atAllowed, NoDataValue) == urOk ||
                           UserHasPermission(aAccessItemID, atFullAccess, NoDataValue) == urOk;
    if (!permitted && !aDeniedMsg.isEmpty())
        ShowDenied(aDeniedMsg);
    return permitted;
}

bool TUACManager::FormAccessPermitted(int32_t aAccessItemID, bool aShowMsg)
{
    return FormAccessPermitted(aAccessItemID,
                               aShowMsg ? GetPermissionDeniedStr(aAccessItemID) : QString());
}

bool TUACManager::FormAccessPermitted(int32_t aAccessItemID, const QString& aDeniedMsg)
{
    // Asked one after the other, as one of the three is enough. Unlike a task, a form also opens
    // with read-only access.
    for (const TAccessTypes bit : {atAllowed, atFullAccess, atReadOnly})
        if (UserHasPermission(aAccessItemID, bit, NoDataValue) == urOk)
            return true;
    if (!aDeniedMsg.isEmpty())
        ShowDenied(aDeniedMsg);
    return false;
}

bool TUACManager::FormAccessPermitted(TFormType aFormType, bool aShowMsg)
{
    const int item = FormAccessItem(aFormType);
    // A form type without an access item is open to everyone, and no permission is asked.
    if (item == 0)
        return true;
    // The inbox shares its item with the transactions, so the general text would not tell the user
    // which right is needed.
    if (aFormType == ftTransactionInbox && aShowMsg)
        return FormAccessPermitted(
            item, QStringLiteral("You do not have permission to access the RoVoveruvevuve Inbox. "
                                 "Access to Financial Transactions is required."));
    return FormAccessPermitted(item, aShowMsg);
}

QString TUACManager::GetPermissionDeniedStr(int32_t aAccessItemID)
{
    // Takes the lock itself. Before the items are loaded, or for an unknown item, the text comes
    // without a name.
    std::lock_guard lock(fPermissionLock);
    const TAccessItemPtr item = fAccessItems ? fAccessItems->Find(aAccessItemID) : nullptr;
    return item ? QStringLiteral("Permission denied to \"%1\"").arg(item->AccessItemName())
                : QStringLiteral("Permission denied");
}

std::unique_ptr<TUACDataValueList> TUACManager::GetDataValues(int32_t aAccessItemID,
                                                              TAccessTypes aAccessTypes,
                                                              bool aGetPermittedValues)
{
    std::lock_guard lock(fPermissionLock);
    const TPermission* permission =
        fCurPermissions ? fCurPermissions->Find(aAccessItemID) : nullptr;
    // Null means the current role has no entry for the item, so callers test the result before
    // using it.
    return permission ? permission->GetDataValues(aAccessTypes, aGetPermittedValues) : nullptr;
}

QList<int32_t> TRoleAuth::RoleDataAuthorised(int32_t aAccessItemID, TAccessTypes aAccessType)
{
    QList<int32_t> ids;
    const TPermissionList* permissions = FPermission.GetCurrentPermissions();
    const TPermission* permission = permissions ? permissions->Find(aAccessItemID) : nullptr;
    // An empty list is the answer for a role without the item, and the data source guard turns it
    // into a filter that no row meets.
    if (!permission)
        return ids;
    if (const auto values = permission->GetDataValues(aAccessType, true))
        for (const auto& value : *values)
            ids << value->DataValueID();
    return ids;
}

// --- Loading permissions

void TUACManager::LoadCurrentPermissions()
{
    // Held over the whole reload. The helpers called from here take no lock themselves and must
    // stay that way unless the lock allows nesting.
    std::lock_guard lock(fPermissionLock);
    // Cleared first, so a failing read below leaves no permissions rather than those of the
    // previous user.
    fUsersRole.reset();
    fCurPermissions.reset();
    // The items are read in full once per manager. Later loads refresh just the values that come
    // from data functions, so changes to other items made meanwhile are not picked up.
    if (fAccessItems)
        ReloadDataFunctionValues();
    else
        LoadAccessItems();
    if (fUserLoggedIn && fUser && fUser->RoleCount() > 0) {
        fUsersRole = GetRole(fUser->GetRole(0));
        // The permissions are built on the item objects in fAccessItems, so the data values found
        // there carry the bits of the current role.
        if (fUsersRole)
            fCurPermissions = GetPermissionsForRole(fUsersRole->RoleID(), *fAccessItems);
    }
}

void TUACManager::LoadAccessItems()
{
    // Read before the items, because each item is given its proxy links while it is built.
    fAccessItemProxies = ReadAccessItemProxies();
    fAccessItems = AccessItemsWithProxies(fAccessItemProxies);
}

TUACManager::TProxyMap TUACManager::ReadAccessItemProxies()
{
    // Maps a proxy to the items it stands for: rows (9, 12) and (9, 14) give 9 with the list 12,
    // 14. The access types kept with an entry are those the proxy grants on that item.
    TProxyMap proxies;
    for (const QVariantMap& row :
         UacRoutineRows(fDB, QStringLiteral("UAC_AccessItemProxyItems_GetAll")))
        proxies[row.value(QStringLiteral("ProxyID")).toInt()].append(
            {row.value(QStringLiteral("AccessItemID")).toInt(),
             TAccessTypes(row.value(QStringLiteral("AccessTypes")).toLongLong())});
    return proxies;
}

std::unique_ptr<TAccessItemList> TUACManager::GetAllAccessItems()
{
    // A fresh list, apart from fAccessItems, so a caller may change it without touching the
    // logged-in user's permissions.
    return AccessItemsWithProxies(ReadAccessItemProxies());
}

std::unique_ptr<TAccessItemList> TUACManager::AccessItemsWithProxies(const TProxyMap& aProxies)
{
    auto items = std::make_unique<TAccessItemList>();
    // If the routine returns an item in more than one row, the first row is kept.
    for (const QVariantMap& row : UacRoutineRows(fDB, QStringLiteral("UAC_AccessItem_AllOrdered")))
        if (!items->Find(row.value(QStringLiteral("AccessItemID")).toInt()))
            items->Add(AccessItemFromRow(row, aProxies));
    return items;
}

namespace {

std::unique_ptr<TUACDataValue> DataValueFromRow(int32_t aAccessItemID, const QVariantMap& aRow)
{
    return std::make_unique<TUACDataValue>(aAccessItemID,
                                           aRow.value(QStringLiteral("DataValueID")).toInt(),
                                           aRow.value(QStringLiteral("DataValue")).toString(),
                                           aRow.value(QStringLiteral("IntData1")).toInt(),
                                           aRow.value(QStringLiteral("IntData2")).toInt(),
                                           aRow.value(QStringLiteral("StrData1")).toString());
}

} // namespace

TAccessItemPtr TUACManager::AccessItemFromRow(const QVariantMap& aRow, const TProxyMap& aProxies)
{
    const int32_t id = aRow.value(QStringLiteral("AccessItemID")).toInt();
    auto item = std::make_shared<TAccessItem>(
        id, aRow.value(QStringLiteral("AccessItemName")).toString(),
        TAccessItemType(aRow.value(QStringLiteral("AccessItemType")).toInt()),
        TAccessTypes(aRow.value(QStringLiteral("RelevantAccessTypes")).toLongLong()),
        aRow.value(QStringLiteral("ModuleID")).toInt(), aRow.value(QStringLiteral("SetID")).toInt(),
        aRow.value(QStringLiteral("ModuleName")).toString(),
        aRow.value(QStringLiteral("SetName")).toString(),
        aRow.value(QStringLiteral("AI.Rank")).toInt());
    // The type decides where the data values come from: a stored list, a routine named in the
    // database, or nowhere for other types, which keep an empty list.
    QList<QVariantMap> values;
    if (item->AccessItemType() == aitDataList)
        values =
            UacRoutineRows(fDB, QStringLiteral("UAC_AccessItemDataList_ForAccessItemID"), {id});
    else if (item->AccessItemType() == aitDataFunction)
        values = UacRoutineRows(fDB, GetDataFunctionName(id));
    for (const QVariantMap& row : values)
        item->DataValueList().Add(DataValueFromRow(id, row));
    // Links both ways. With proxy 9 standing for 12 and 14, building item 12 finds 9 by searching
    // the lists, and building item 9 takes its own list 12, 14 below.
    for (auto it = aProxies.cbegin(); it != aProxies.cend(); ++it)
        for (const TAccessItemProxy& proxied : it.value())
            if (proxied.AccessItemID == id)
                item->SetProxiedBy(it.key());
    item->ProxyItems() = aProxies.value(id);
    return item;
}

void TUACManager::ReloadDataFunctionValues()
{
    for (int i = 0; i < fAccessItems->Count(); ++i) {
        TAccessItem& item = *fAccessItems->GetAccessItem(i);
        if (item.AccessItemType() != aitDataFunction)
            continue;
        // Without clearing, the values would be added to those of the previous load. The new
        // values carry no role bits yet; InitPermission sets them afterwards.
        item.DataValueList().Clear();
        for (const QVariantMap& row : UacRoutineRows(fDB, GetDataFunctionName(item.AccessItemID())))
            item.DataValueList().Add(DataValueFromRow(item.AccessItemID(), row));
    }
}

QString TUACManager::GetDataFunctionName(int32_t aAccessItemID)
{
    // The routine's name is itself data, held per access item; an item without a row gives an
    // empty name.
    const QList<QVariantMap> rows = UacRoutineRows(
        fDB, QStringLiteral("UAC_AccessItemDataFunction_ForAccessItemID"), {aAccessItemID});
    return rows.isEmpty() ? QString()
                          : rows.first().value(QStringLiteral("ValuesFunctionName")).toString();
}

std::unique_ptr<TPermissionList> TUACManager::GetPermissionsForRole(int32_t aRoleID)
{
    // Works on items read for this call alone, so editing another role does not disturb the data
    // values of the logged-in role.
    return GetPermissionsForRole(aRoleID, *GetAllAccessItems());
}

std::unique_ptr<TPermissionList>
TUACManager::GetPermissionsForRole(int32_t aRoleID, const TAccessItemList& aAccessItems)
{
    // Read into a hash first, so one query serves all items instead of one per item.
    QHash<int32_t, TAccessTypes> stored;
    QSqlQuery rows = fDB.Execute(
        QStringLiteral("SELECT p.\"AccessItemID\", p.\"AccessTypes\" FROM \"Permission\" p "
                       "INNER JOIN \"AccessItem\" i ON i.\"AccessItemID\" = p.\"AccessItemID\" "
                       "WHERE p.\"RoleID\" = ? ORDER BY i.\"Rank\""),
        {aRoleID});
    while (rows.next())
        stored.insert(rows.value(0).toInt(), TAccessTypes(rows.value(1).toLongLong()));
    auto permissions = std::make_unique<TPermissionList>();
    // Every item gets a permission, with or without a stored row. An item without one is thus
    // answered with urNoAccess and not as unknown.
    for (int i = 0; i < aAccessItems.Count(); ++i) {
        const TAccessItemPtr item = aAccessItems.Item(i);
        TPermission* permission = permissions->Add(std::make_unique<TPermission>(aRoleID, item, 0));
        // A new permission starts with no access, so plain items without a row are done. Data
        // items still need the call with 0, as their value objects are shared and may hold the
        // bits of a role loaded earlier.
        if (stored.contains(item->AccessItemID()))
            InitPermission(*permission, stored.value(item->AccessItemID()));
        else if (item->IsDataAccessItem())
            InitPermission(*permission, 0);
    }
    return permissions;
}

void TUACManager::InitPermission(TPermission& aPermission, TAccessTypes aDefaultAccessTypes)
{
    aPermission.AccessTypeContainer().SetAccessTypes(aDefaultAccessTypes, true);
    TAccessItem* item = aPermission.AccessItem();
    if (!item || !item->IsDataAccessItem())
        return;
    // Values take the item's access unless they have a row of their own. With the item allowed and
    // a row of 0 for value 5, value 5 is refused and the others stay allowed.
    for (const auto& value : item->DataValueList())
        value->ResetPermissions(aDefaultAccessTypes);
    for (const QVariantMap& row :
         UacRoutineRows(fDB, QStringLiteral("UAC_PermissionData_ForPermission"),
                        {aPermission.RoleID(), item->AccessItemID()})) {
        const int32_t valueId = row.value(QStringLiteral("DataValueID")).toInt();
        if (TUACDataValue* value = item->DataValueList().Find(valueId)) {
            value->ResetPermissions(
                TAccessTypes(row.value(QStringLiteral("AccessTypes")).toLongLong()));
            // The role ID marks a value that has its own row; DeletePermissionData sets it back to
            // 0.
            value->SetRoleID(aPermission.RoleID());
        } else {
            // The row names a value that is no longer in the item's list, so it is removed for all
            // roles. Loading permissions can therefore write to the database.
            UacRunProcedure(fDB, QStringLiteral("UAC_PermissionData_DeleteFromAllRoles"),
                            {item->AccessItemID(), valueId});
        }
    }
}

void TUACManager::UpdatePermission(TPermission& aPermission)
{
    const TAccessTypes bits = aPermission.AccessTypeContainer().AccessTypes();
    QList<TAccessItemProxy> writes;
    if (TAccessItem* item = aPermission.AccessItem()) {
        // A proxy passes its access on: while it has some bit set, each item it stands for gets
        // the types noted in the link, not the proxy's own bits. With no bit set, those items get
        // 0.
        for (const TAccessItemProxy& proxied : item->ProxyItems())
            writes.append({proxied.AccessItemID, bits != 0 ? proxied.AccessTypes : 0});
    }
    writes.append({aPermission.AccessItemID(), bits});
    // Declared outside the try so that it lives through the writes, while a failed start still
    // gets its own message.
    std::unique_ptr<TDbTransaction> transaction;
    try {
        transaction = std::make_unique<TDbTransaction>(fDB);
    } catch (const std::exception&) {
        throw EMvException(QStringLiteral("Could not start transaction to save permissions."));
    }
    for (const TAccessItemProxy& write : writes)
        UacRunProcedure(fDB, QStringLiteral("UAC_Permission_Write"),
                        {aPermission.RoleID(), write.AccessItemID, qint64(write.AccessTypes)});
    // Reached only when all the writes have run, so a proxy and its items are committed together.
    transaction->Commit();
    // Comes after the commit, so a failed save leaves the permission marked as changed.
    aPermission.AccessTypeContainer().ResetStatus(usUnmodified);
}

void TUACManager::InsertPermissionData(int32_t aRoleID, TUACDataValue& aDataValue)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_PermissionData_Insert"),
                    {aRoleID, aDataValue.AccessItemID(), aDataValue.DataValueID(),
                     qint64(aDataValue.AccessTypeContainer()->AccessTypes())});
    // Role and status change after the insert, so a value whose insert raised does not look
    // stored.
    aDataValue.SetRoleID(aRoleID);
    aDataValue.AccessTypeContainer()->ResetStatus(usUnmodified);
}

void TUACManager::UpdatePermissionData(TUACDataValue& aDataValue)
{
    // Needs the role ID that InitPermission or InsertPermissionData has set; with 0 it would not
    // name the role's row.
    UacRunProcedure(fDB, QStringLiteral("UAC_PermissionData_Update"),
                    {aDataValue.RoleID(), aDataValue.AccessItemID(), aDataValue.DataValueID(),
                     qint64(aDataValue.AccessTypeContainer()->AccessTypes())});
    aDataValue.AccessTypeContainer()->ResetStatus(usUnmodified);
}

void TUACManager::DeletePermissionData(TUACDataValue& aDataValue)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_PermissionData_Delete"),
                    {aDataValue.RoleID(), aDataValue.AccessItemID(), aDataValue.DataValueID()});
    // Set after the delete, which still needs the old role ID. The bits in memory stay as they
    // are.
    aDataValue.SetRoleID(0);
    aDataValue.AccessTypeContainer()->ResetStatus(usUnmodified);
}

void TUACManager::AddPermissionToDataForCurrentRole(int32_t aAccessItemID, int32_t aDataValueID,
                                                    TAccessTypes aAccessTypes)
{
    std::lock_guard lock(fPermissionLock);
    TPermission* permission = fCurPermissions ? fCurPermissions->Find(aAccessItemID) : nullptr;
    // All three are needed: the role gives the row its ID and the permission holds the item that
    // takes the new value.
    if (!fUserLoggedIn || !fUsersRole || !permission)
        throw EUACException(
            QStringLiteral("No data permission without a logged-in user and the access item %1")
                .arg(aAccessItemID));
    auto value =
        std::make_unique<TUACDataValue>(aAccessItemID, aDataValueID, QString(), 0, 0, QString(),
                                        std::make_unique<TAccessTypeContainer>(aAccessTypes));
    // Stored before it is moved into the list, so a failed insert leaves the list as it was. Once
    // added, the value is found by later checks without a reload.
    InsertPermissionData(fUsersRole->RoleID(), *value);
    permission->AccessItem()->DataValueList().Add(std::move(value));
}

// --- Access items and sets

int32_t TUACManager::AddAccessItem(const TAccessItem& aAccessItem)
{
    // The empty first argument holds the place of the new ID, as in AddRole.
    return UacRunProcedure(fDB, QStringLiteral("UAC_AccessItem_Add"),
                           {QVariant(), aAccessItem.AccessItemName(),
                            int(aAccessItem.AccessItemType()),
                            qint64(aAccessItem.RelevantAccessTypes().AccessTypes()),
                            aAccessItem.Rank(), aAccessItem.SetID()})
        .value(QStringLiteral("aAccessItemID"))
        .toInt();
}

void TUACManager::UpdateAccessItem(const TAccessItem& aAccessItem)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_AccessItem_Update"),
                    {aAccessItem.AccessItemID(), aAccessItem.AccessItemName(),
                     int(aAccessItem.AccessItemType()),
                     qint64(aAccessItem.RelevantAccessTypes().AccessTypes()), aAccessItem.Rank()});
    // The old links go first, as the delete works by item ID alone and would otherwise take the
    // new link too. Afterwards the item is linked to its current set.
    DeleteAccessItemSetLinks(aAccessItem);
    AddAccessItemSetLink(aAccessItem);
}

void TUACManager::DeleteAccessItem(const TAccessItem& aAccessItem)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_AccessItem_Remove"), {aAccessItem.AccessItemID()});
}

void TUACManager::AddAccessItemSetLink(const TAccessItem& aAccessItem)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_AccessItemSetLink_Insert"),
                    {aAccessItem.AccessItemID(), aAccessItem.SetID()});
}

void TUACManager::DeleteAccessItemSetLinks(const TAccessItem& aAccessItem)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_AccessItemSetLink_DeleteForAccessItem"),
                    {aAccessItem.AccessItemID()});
}

std::unique_ptr<TAccessItemSetList> TUACManager::GetAllAccessItemSets()
{
    auto sets = std::make_unique<TAccessItemSetList>();
    for (const QVariantMap& row : UacRoutineRows(fDB, QStringLiteral("UAC_AccessItemSet_GetAll")))
        sets->Add(std::make_unique<TAccessItemSet>(row.value(QStringLiteral("SetID")).toInt(),
                                                   row.value(QStringLiteral("SetName")).toString(),
                                                   row.value(QStringLiteral("ModuleID")).toInt(),
                                                   row.value(QStringLiteral("Rank")).toInt()));
    return sets;
}

bool TUACManager::IsAccessItemSetAssigned(int32_t aSetID)
{
    // One item in the set is enough. DeleteAccessItemSet does not ask this itself.
    return !UacRoutineRows(fDB, QStringLiteral("UAC_AccessItem_GetForSetID"), {aSetID}).isEmpty();
}

int32_t TUACManager::AddAccessItemSet(const TAccessItemSet& aAccessItemSet)
{
    return UacRunProcedure(fDB, QStringLiteral("UAC_AccessItemSet_Add"),
                           {QVariant(), aAccessItemSet.SetName(), aAccessItemSet.ModuleID(),
                            aAccessItemSet.Rank()})
        .value(QStringLiteral("aSetID"))
        .toInt();
}

void TUACManager::UpdateAccessItemSet(const TAccessItemSet& aAccessItemSet)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_AccessItemSet_Update"),
                    {aAccessItemSet.SetID(), aAccessItemSet.SetName(), aAccessItemSet.ModuleID(),
                     aAccessItemSet.Rank()});
}

void TUACManager::DeleteAccessItemSet(int32_t aSetID)
{
    UacRunProcedure(fDB, QStringLiteral("UAC_AccessItemSet_Delete"), {aSetID});
}

// --- Security level and dataset key

bool TUACManager::IsSystemTable(const QString& aTableName)
{
    return ContainsName(UacSystemTables(), aTableName);
}

bool TUACManager::IsTableEncryptedForBasicSecurity(const QString& aTableName)
{
    return ContainsName(BasicSecurityTables(), aTableName);
}

bool TUACManager::IsTableEncryptionAllowed(const QString& aTableName)
{
    // Unlisted names answer true, including tables this program does not know.
    return !ContainsName(TablesNeverEncrypted(), aTableName);
}

// The level and the key are stored together: a failed store keeps the old pair in the dataset
// and in the manager.
bool TUACManager::SetDatabaseSecurityLevel(TDatabaseSecurityLevel aDBSecurityLevel,
                                           const QString& aNewDBKey,
                                           const TEvent_ProcessAllTables& aProgressEvent)
{
    const QString levelName = DatabaseSecurityLevelNames().at(aDBSecurityLevel);
    QString newKey;
    // Level None clears the key. For the others a key passed in comes first, then the current key,
    // so that a change of level alone keeps it, and a random one is made only when there is
    // neither.
    if (aDBSecurityLevel != dslNone)
        newKey = !aNewDBKey.isEmpty() ? aNewDBKey
                 : !fDBKey.isEmpty()  ? fDBKey
                                      : QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool stored = false;
    if (aDBSecurityLevel != fDBSecurityLevel) {
        try {
            TDbTransaction transaction(fDB);
            // The key is written only if the level was accepted and the key differs. The commit
            // follows when both have succeeded.
            stored = SetUacConfigProperty(QStringLiteral("SecurityLevel"), levelName) &&
                     (newKey == fDBKey || StoreDBKey(newKey));
            if (stored)
                transaction.Commit();
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(QStringLiteral("The security level could not be stored: %1")
                                       .arg(QString::fromUtf8(e.what())),
                                   plError);
            // Needed because the commit itself can raise after stored has become true; the members
            // below would then take a pair that the dataset does not hold.
            stored = false;
        }
    }
    if (!stored) {
        Log(QStringLiteral("Could not set security level %1").arg(levelName));
        return false;
    }
    fDBSecurityLevel = aDBSecurityLevel;
    // Set before the call below, which finds the key unchanged and does not store it a second
    // time.
    fDBKey = newKey;
    return ApplyCurrentSecurityToDatabase(newKey, aProgressEvent) == 0;
}

int TUACManager::ApplyCurrentSecurityToDatabase(const QString& aNewKey,
                                                const TEvent_ProcessAllTables& aProgressEvent)
{
    // A copy, since fDBKey is replaced below while the tables still need the old key beside the
    // new one.
    const QString currentKey = fDBKey;
    if (aNewKey != currentKey) {
        try {
            // A key that cannot be stored ends the work before a table is touched, and counts as
            // one failure.
            if (!StoreDBKey(aNewKey))
                return 1;
        } catch (const std::exception&) {
            return 1;
        }
        fDBKey = aNewKey;
    }
    const QStringList tables = fDB.GetTableNames();
    int failures = 0;
    for (int i = 0; i < tables.size(); ++i) {
        int code = 0;
        QString message = UACResultMessage(urOk);
        // Errors are caught per table, so one failing table does not stop the rest. If the second
        // of three raised, the progress event would get code 0, -1 and 0, and the answer would be
        // 1.
        try {
            code = ApplyCurrentSecurityToTable(tables.at(i), currentKey, aNewKey);
            if (code != 0)
                message = QStringLiteral("Engine error %1").arg(code);
        } catch (const std::exception& e) {
            code = -1;
            message = QStringLiteral("%1: %2").arg(QStringLiteral("EMvException"),
                                                   QString::fromUtf8(e.what()));
        }
        if (code != 0)
            ++failures;
        // The position counts from 1, so the last table reports i + 1 equal to the total.
        if (aProgressEvent)
            aProgressEvent(tables.at(i), i + 1, int(tables.size()), code == 0, message, code);
    }
    return failures;
}

int TUACManager::ApplyCurrentSecurityToTable(const QString&, const QString&, const QString&)
{
    return 0;
}

void TUACManager::ApplyCurrentSecurityToTable(const QString& aTableName, TDbTable&)
{
    ApplyCurrentSecurityToTable(aTableName);
}

void TUACManager::ApplyCurrentSecurityToTable(const QString& aTableName)
{
    ApplyCurrentSecurityToTable(aTableName, QString(), fDBKey);
}

// --- The one manager

namespace {

std::unique_ptr<TUACManager>& GlobalManager()
{
    // Made at the first call, so it does not depend on the order in which global objects are set
    // up. The reference lets the factory fill and empty the pointer in place.
    static std::unique_ptr<TUACManager> manager;
    return manager;
}

} // namespace

TUACManager& TUACFactory::GetUACManager(TDbDatabase& aDB, TUacManagerSettings aSettings,
                                        TLogProc aLogProc)
{
    // The database, settings and log procedure count at the first call only; later calls get the
    // existing manager whatever they pass. To work on another dataset, FreeUACManager has to come
    // first.
    if (!GlobalManager())
        GlobalManager() =
            std::make_unique<TUACManager>(aDB, std::move(aSettings), std::move(aLogProc));
    return *GlobalManager();
}

TUACManager* TUACFactory::UACManager()
{
    // Null until GetUACManager has been called, and again after FreeUACManager.
    return GlobalManager().get();
}

std::shared_ptr<IRoleAuthorised> TUACFactory::RoleAuth()
{
    if (!GlobalManager())
        throw EUACException(QStringLiteral("No access-control manager"));
    // The shared pointer owns the adapter but not the manager beneath it, so the result must not
    // be used after FreeUACManager.
    return std::make_shared<TRoleAuth>(*GlobalManager());
}

void TUACFactory::FreeUACManager()
{
    // Runs the destructor, which logs out a user still logged in. References from GetUACManager
    // are invalid afterwards; calling this without a manager does nothing.
    GlobalManager().reset();
}
