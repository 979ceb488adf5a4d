/*
 * Upgrades roles, permissions, stored passwords and the protection of some tables in a legacy
 * dataset. UpgradeUserManagementAndSecurity drives most of the helpers in a fixed order: access
 * item tables are copied in first, roles are created next, permissions are granted after that, and
 * rows left without a role are removed at the end. The other public functions are steps of their
 * own. All work goes through the upgrade context, which supplies table names, runs the labelled
 * queries and tells which version the dataset was recorded at.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.Security.h"

#include "access/UacManager.h"
#include "access/UacPropertyPermissionUpgrade.h"
#include "access/UacUserService.h"
#include "core/base/MvExcept.h"
#include "core/crypto/MvEncryptP.h"
#include "core/crypto/MvPasswordHash.h"
#include "core/log/MvCategorisedMessageLoggerI.h"
#include "database/access/MvDB.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

#include <QString>
#include <utility>
#include <vector>

namespace {

// The suffix, with its leading space, is part of the stored role name, and lookups compare the
// whole name.
const QString TemplateSuffix = QStringLiteral(" (template)");

QString TemplateName(const QString& aRoleText)
{
    return aRoleText + TemplateSuffix;
}

// Returns a finished list, so the caller can change permissions without a query still open on
// Role.
QList<int> AllRoleIDs(TQvLegacyUpgradeContext& aContext)
{
    QList<int> ids;
    QSqlQuery q = aContext.RunQuery(QStringLiteral("SELECT \"RoleID\" FROM %1 ORDER BY \"RoleID\"")
                                        .arg(aContext.Table(QStringLiteral("Role"))),
                                    {}, false, QStringLiteral("UAC_GetAllRoles"));
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Runs before the other permission steps: RoleAbsentOrUnused joins against AccessItem, and
// RemoveGrazingAccessItems must delete its rows after the copy, or the copy could bring them back.
void CopyAccessControlTemplates(TQvLegacyUpgradeContext& aContext)
{
    for (const char* table :
         {"AccessItem", "AccessItemProxyItems", "AccessItemDataFunction", "AccessItemDataList",
          "AccessItemSet", "AccessItemSetLink", "QvModule"})
        aContext.CopyTemplateTableToDataset(QString::fromLatin1(table));
}

// Sets the flag of every role, not only the five named: those get 1 and all others are put back to
// 0.
void SetRoleFlags(TQvLegacyUpgradeContext& aContext)
{
    const QStringList names{QStringLiteral("Consultant"), TemplateName("Consultant"),
                            QStringLiteral("Data Entry"), TemplateName("Data Entry"),
                            QStringLiteral("Administrator")};
    // One marker is made per name, so the list gives IN (?,?,?,?,?) with the values in the same
    // order.
    QStringList marks;
    QVariantList values;
    for (const QString& name : names) {
        marks << QStringLiteral("?");
        values << name;
    }
    // The flag values are the statement's own; bound, the server would take them as text.
    aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"Flags\" =\r\nCASE WHEN \"RoleName\" IN (%2) "
                                     "THEN 1 ELSE 0 END")
                          .arg(aContext.Table(QStringLiteral("Role")), marks.join(u',')),
                      values, true, QStringLiteral("SetRoleFlags"));
}

// True when no role has the name; a role of that name without any permission is deleted.
bool RoleAbsentOrUnused(TQvLegacyUpgradeContext& aContext, const QString& aName)
{
    QSqlQuery role =
        aContext.RunQuery(QStringLiteral("SELECT \"RoleID\" FROM %1 WHERE \"RoleName\" = ?")
                              .arg(aContext.Table(QStringLiteral("Role"))),
                          {aName}, false, QStringLiteral("RoleAbsentOrUnused"));
    if (!role.next())
        return true;
    const int roleID = role.value(0).toInt();
    // The inner join counts only permissions whose access item exists, so a role holding nothing
    // but permissions for removed items is treated as unused and deleted.
    QSqlQuery used = aContext.RunQuery(
        QStringLiteral("SELECT p.\"AccessItemID\" FROM %1 p INNER JOIN %2 a ON a.\"AccessItemID\" "
                       "= p.\"AccessItemID\" WHERE p.\"RoleID\" = ?")
            .arg(aContext.Table(QStringLiteral("Permission")),
                 aContext.Table(QStringLiteral("AccessItem"))),
        {roleID}, false, QStringLiteral("RoleAbsentOrUnused"));
    if (used.next())
        return false;
    // Uac() is used without a test; CreateTemplateRoles returns early when there is none.
    aContext.Uac()->DeleteRole(roleID);
    return true;
}

// Creates a role with another role as its source and returns the new ID. A missing source or a
// role that cannot be read back raises, which CreateTemplateRole turns into a note for the user.
int CopyRole(TQvLegacyUpgradeContext& aContext, const QString& aSource, bool aIsTemplate, int aRank,
             const QString& aDescription, const QString& aNewName)
{
    TUACManager& uac = *aContext.Uac();
    // The list owns the role that source points to, so it must stay alive until AddRole has been
    // given the source's ID.
    const std::unique_ptr<TRoleList> roles = uac.GetAllRoles();
    const TRole* source = roles->Find(aSource);
    if (!source)
        throw EQvException(QStringLiteral("TfrmMvUpdate.CopyRole: %1 role not found").arg(aSource));
    const int id = uac.AddRole(aNewName, aDescription, aRank, source->RoleID(), aIsTemplate);
    if (!uac.GetRole(id))
        throw EQvException(
            QStringLiteral("TfrmMvUpdate.CopyRole: Unable to create %1 role").arg(aNewName));
    return id;
}

struct TTemplateRole
{
    QString RoleText;
    QString Description;
    // Serves both as the label of the queries and as the prefix of the logged error.
    QString Function;
    // Access item IDs whose permission is set to no access in the new template.
    QList<int> Denied;
};

// Builds the template from the Manager template, takes away the denied items, then makes the
// ordinary role from the new template. Both roles belong to one transaction, so a failure on the
// second does not commit the first alone.
void CreateTemplateRole(TQvLegacyUpgradeContext& aContext, const TTemplateRole& aRole)
{
    TMvDataBase& db = aContext.Database();
    try {
        TDbTransaction transaction(db);
        const int templateID = CopyRole(aContext, TemplateName("Manager"), true, 60,
                                        aRole.Description, TemplateName(aRole.RoleText));
        // This changes only permission rows that exist; a denied item for which the template has
        // no row gets none.
        for (int item : aRole.Denied)
            aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"AccessTypes\" = 0 WHERE \"RoleID\" = "
                                             "? AND \"AccessItemID\" = ?")
                                  .arg(aContext.Table(QStringLiteral("Permission"))),
                              {templateID, item}, true, aRole.Function);
        // The source is the template just made and not Manager, so the denials have to be written
        // before this copy. A role of this name already in use is left as it is.
        if (RoleAbsentOrUnused(aContext, aRole.RoleText))
            CopyRole(aContext, TemplateName(aRole.RoleText), false, 90, aRole.Description,
                     aRole.RoleText);
        transaction.Commit();
    } catch (const std::exception& e) {
        // The run goes on without the role; the user is told so.
        const QString text =
            QStringLiteral("%1: %2").arg(aRole.Function, QString::fromUtf8(e.what()));
        // The transaction object is local to the try block and is gone by now, so the log entry
        // and the note are written outside it.
        aContext.Log().Error(text);
        aContext.AddNote(NoteSecurity, QStringLiteral("The role \"%1\" could not be created: %2")
                                           .arg(aRole.RoleText, QString::fromUtf8(e.what())));
    }
}

void CreateTemplateRoles(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.Uac())
        return;
    const TTemplateRole roles[] = {
        {QStringLiteral("Production Only"),
         QStringLiteral("Allows only the production modules to be used."),
         QStringLiteral("TfrmMvUpdate.CreateProductionOnlyTemplateRole"),
         {17, 18}},
        {QStringLiteral("Financials Only"),
         QStringLiteral("Allows only the financial modules to be used."),
         QStringLiteral("TfrmMvUpdate.CreateFinancialsOnlyTemplateRole"),
         {2, 7, 15, 50}},
    };
    // A template that already has permissions is kept. The check deletes an unused one before
    // CreateTemplateRole opens its transaction, so that deletion is not part of it.
    for (const TTemplateRole& role : roles)
        if (RoleAbsentOrUnused(aContext, TemplateName(role.RoleText)))
            CreateTemplateRole(aContext, role);
}

// Gives one role access type 1 on each listed item.
void Grant(TQvLegacyUpgradeContext& aContext, int aRole, std::initializer_list<int> aItems)
{
    for (int item : aItems)
        aContext.Permissions().AddOneUACPermission(aRole, item, 1);
}

void GrantVersion61Permissions(TQvLegacyUpgradeContext& aContext, const QList<int>& aRoles)
{
    // One pass grants a pair of items, each with its own access types, to all roles except the
    // excluded ones.
    struct TPass
    {
        QList<int> Excluded;
        int FirstItem, FirstTypes, SecondItem, SecondTypes;
    };
    // Role 15, for instance, gets items 64 and 65 from the first pass, nothing from the second and
    // third, and 72 and 71 from the last. Role 3 gets the first three pairs but not the last.
    const TPass passes[] = {{{}, 64, 1, 65, 1},
                            {{15, 16}, 66, 1, 67, 16},
                            {{15, 16}, 69, 1, 68, 16},
                            {{3, 4, 7, 8, 9, 10, 11, 12, 13, 14}, 72, 1, 71, 16}};
    for (const TPass& pass : passes) {
        if (!aContext.RecordedBelow(QStringLiteral("6.1")))
            return;
        for (int role : aRoles) {
            if (pass.Excluded.contains(role))
                continue;
            aContext.Permissions().AddOneUACPermission(role, pass.FirstItem, pass.FirstTypes);
            aContext.Permissions().AddOneUACPermission(role, pass.SecondItem, pass.SecondTypes);
        }
    }
}

// Takes access items 59 to 62 and sets 16 and 17 out of the item tables, together with the set
// links and permissions that refer to them, so that no role keeps a grant for an item that is
// gone. Datasets recorded at 9.0 or later are left alone.
void RemoveGrazingAccessItems(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.RecordedBelow(QStringLiteral("9.0")))
        return;
    const std::pair<const char*, QString> statements[] = {
        {"RemoveGrazingFromAccessItem",
         QStringLiteral("DELETE FROM %1\r\nWHERE \"AccessItemID\" IN (59,60,61,62)")
             .arg(aContext.Table(QStringLiteral("AccessItem")))},
        {"RemoveGrazingFromAccessItemDataList",
         QStringLiteral("DELETE FROM %1\r\nWHERE \"AccessItemID\" = 62")
             .arg(aContext.Table(QStringLiteral("AccessItemDataList")))},
        {"RemoveGrazingFromAccessItemSet",
         QStringLiteral("DELETE FROM %1\r\nWHERE \"SetID\" IN (16,17)")
             .arg(aContext.Table(QStringLiteral("AccessItemSet")))},
        {"RemoveGrazingFromAccessItemSetLink",
         QStringLiteral("DELETE FROM %1\r\nWHERE \"SetID\" IN (16,17)")
             .arg(aContext.Table(QStringLiteral("AccessItemSetLink")))},
        {"RemoveGrazingFromPermission",
         QStringLiteral("DELETE FROM %1\r\nWHERE \"AccessItemID\" IN (59,60,61,62)")
             .arg(aContext.Table(QStringLiteral("Permission")))},
    };
    for (const auto& [name, sql] : statements)
        aContext.RunQuery(sql, {}, true, QString::fromLatin1(name));
}

// A single permission for the properties item, under any role, counts as proof that the defaults
// are in place, and nothing is added.
void SetupPropertyPermissions(TQvLegacyUpgradeContext& aContext)
{
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT (COUNT(\"RoleID\") > 0) AS \"NewPermissionsExist\"\r\nFROM %1\r\n"
                       "WHERE \"AccessItemID\" = ?")
            .arg(aContext.Table(QStringLiteral("Permission"))),
        {TdmPropertyPermissionUpgrade::PropertiesItem}, false,
        QStringLiteral("DefaultPermissionsExistForAccessItem"));
    if (q.next() && q.value(0).toBool())
        return;
    TdmPropertyPermissionUpgrade upgrade(aContext.Database(), aContext.SharedNotes());
    upgrade.SetupNewPropertyPermissions(aContext.IsTemplateDataset());
}

void AddFeedPermissions(TQvLegacyUpgradeContext& aContext)
{
    const QString permission = aContext.Table(QStringLiteral("Permission"));
    // Role 1 with item 73 stands for the whole set: if that row exists, none of the others is
    // checked or added.
    QSqlQuery q = aContext.RunQuery(
        QStringLiteral("SELECT COUNT(*) AS \"PermissionCount\"\r\nFROM %1\r\nWHERE \"RoleID\" = 1 "
                       "AND \"AccessItemID\" = 73")
            .arg(permission),
        {}, false, QStringLiteral("CheckFeedsPermissionExistence"));
    if (q.next() && q.value(0).toInt() >= 1)
        return;
    // Each entry pairs every role on the left with every item on the right: 8 * 5 + 2 * 3 + 2 * 1
    // = 48 rows.
    const std::pair<QList<int>, QList<int>> grants[] = {
        {{1, 2, 5, 6, 13, 14, 15, 16}, {73, 74, 75, 76, 77}},
        {{4, 8}, {75, 76, 77}},
        {{3, 7}, {75}},
    };
    QStringList rows;
    QVariantList values;
    for (const auto& [roles, items] : grants)
        for (int role : roles)
            for (int item : items) {
                // Each row has two markers and a fixed access type of 1, so role and item must be
                // added to the values in this order. The 48 rows bind 96 values.
                rows << QStringLiteral("(?, ?, 1)");
                values << role << item;
            }
    // A single statement, so a failure does not leave role 1 with item 73 alone, which the check
    // above would take for a finished job.
    aContext.RunQuery(QStringLiteral("INSERT INTO %1 (\"RoleID\", \"AccessItemID\", "
                                     "\"AccessTypes\") VALUES %2")
                          .arg(permission, rows.join(u',')),
                      values, true, QStringLiteral("InsertFeedPermissions"));
}

// Unlike the 6.1 and 9.0 steps, this one also runs when the upgrade is forced.
void GrantVersion94Permissions(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.RecordedBelowOrForced(QStringLiteral("9.4")))
        return;
    Grant(aContext, 1, {78, 80, 81});
    Grant(aContext, 2, {80, 81});
    Grant(aContext, 4, {81});
    Grant(aContext, 15, {80, 81});
    Grant(aContext, 5, {78, 80, 81});
    Grant(aContext, 6, {80, 81});
    Grant(aContext, 8, {81});
    Grant(aContext, 16, {80, 81});
}

// The grants above use fixed role IDs without checking that the roles exist, so this has to follow
// them to clear rows for roles the dataset lacks.
void RemoveOrphanedPermissions(TQvLegacyUpgradeContext& aContext)
{
    aContext.RunQuery(QStringLiteral("DELETE FROM %1\r\nWHERE \"RoleID\" NOT IN (SELECT \"RoleID\" "
                                     "FROM %2)")
                          .arg(aContext.Table(QStringLiteral("Permission")),
                               aContext.Table(QStringLiteral("Role"))),
                      {}, true, QStringLiteral("RemoveOrphanedPermissions"));
}

} // namespace

// Turns each password still held in the older cipher into its hash, then stores the database key
// in the version 6 form. The key is handled only when user access control is present with a
// security level set; the passwords are converted in either case.
void ReencryptUserPasswords(TQvLegacyUpgradeContext& aContext)
{
    // The older cipher's text is no longer kept: a password is stored as its salted hash, the
    // form every login checks against.
    TMvEncrypt older(aContext.CipherKey());
    older.EncryptionForVersion5();
    const QString users = aContext.Table(QStringLiteral("User"));
    // The rows are read into memory and the query goes out of scope before the updates, so the
    // table is not changed while it is being read.
    QList<std::pair<int, QString>> rows;
    {
        QSqlQuery q = aContext.RunQuery(
            QStringLiteral("SELECT \"UserID\", \"Password\" FROM %1 ORDER BY \"UserID\"")
                .arg(users),
            {}, false, QStringLiteral("ReencryptUserPasswords"));
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString()});
    }
    for (const auto& [userID, stored] : rows) {
        // A password already kept as its hash needs nothing.
        if (TMvPasswordHash::IsStoredForm(stored))
            continue;
        // The older text must be decoded first, as the hash is made from the password itself.
        const QString password = TUacUserService::StoredPassword(older.DecodeFromString(stored));
        aContext.RunQuery(
            QStringLiteral("UPDATE %1 SET \"Password\" = ? WHERE \"UserID\" = ?").arg(users),
            {password, userID}, true, QStringLiteral("ReencryptUserPasswords"));
    }
    TUACManager* uac = aContext.Uac();
    if (!uac || uac->DatabaseSecurityLevel() == dslNone)
        return;
    TMvEncrypt current(aContext.CipherKey());
    current.EncryptionForVersion6();
    // A key that cannot be stored raises, so KeyStoredInForm is not reached and the context is not
    // told of a form that was not written.
    if (!uac->SetUacConfigProperty(QStringLiteral("DBKey"), current.EncodeToString(uac->DBKey())))
        throw EMvException(QStringLiteral("Problem encountered updating system information."));
    // The key's later re-encryption reads it in this form, not in the recorded version's.
    aContext.KeyStoredInForm(6);
}

// The order of the calls carries meaning. Role flags are set before the template roles exist, so
// they do not touch the new ones, while the 6.1 grants read the role list afterwards and therefore
// include them.
void UpgradeUserManagementAndSecurity(TQvLegacyUpgradeContext& aContext)
{
    aContext.Notes().SetCategory(NoteSecurity);
    CopyAccessControlTemplates(aContext);
    if (aContext.Flags().SetRoleFlags)
        SetRoleFlags(aContext);
    CreateTemplateRoles(aContext);
    GrantVersion61Permissions(aContext, AllRoleIDs(aContext));
    RemoveGrazingAccessItems(aContext);
    SetupPropertyPermissions(aContext);
    AddFeedPermissions(aContext);
    GrantVersion94Permissions(aContext);
    RemoveOrphanedPermissions(aContext);
}

// Raises the data values of access item 6 by one from 8 upwards, leaving 7 and below alone: 8 goes
// to 109 and then to 9, and 9 goes to 110 and then to 10. Nothing here records that the shift was
// made, so a second run would move the values again.
void FixLivestockReportsUMS(TQvLegacyUpgradeContext& aContext)
{
    TMvDataBase& db = aContext.Database();
    try {
        TDbTransaction transaction(db);
        const QString table = aContext.Table(QStringLiteral("PermissionData"));
        // Moved up past every value first, then back, so no two rows meet on one value.
        aContext.RunQuery(QStringLiteral("UPDATE %1\rSET \"DataValueID\" = \"DataValueID\" + 101\r"
                                         "WHERE \"AccessItemID\" = 6\rAND \"DataValueID\" >= 8")
                              .arg(table),
                          {}, true, QStringLiteral("FixPermissionData"));
        // The limit 109 is 8 + 101, the lowest value the first update can produce, so exactly the
        // rows it moved come back.
        aContext.RunQuery(QStringLiteral("UPDATE %1\rSET \"DataValueID\" = \"DataValueID\" - 100\r"
                                         "WHERE \"AccessItemID\" = 6\rAND \"DataValueID\" >= 109")
                              .arg(table),
                          {}, true, QStringLiteral("FixPermissionData"));
        transaction.Commit();
    } catch (const std::exception& e) {
        // A failure is logged and the upgrade goes on. The commit has not taken place then, so a
        // half-finished shift is not committed.
        aContext.LogInfo(QStringLiteral("Exception in FixLivestockReportsUMS - %1: %2")
                             .arg(ExceptionClassName(e), QString::fromUtf8(e.what())));
    }
}

void SecurePermissionData(TQvLegacyUpgradeContext& aContext)
{
    aContext.ApplySecurityToTable(QStringLiteral("PermissionData"));
}

void DecryptBudgetsLogTable(TQvLegacyUpgradeContext&)
{
    // The budget log keeps no password of its own here, so there is none to clear.
}

// Nothing is caught here, so an exception on the first table ends the step before the second is
// reached.
void SecureNotesTables(TQvLegacyUpgradeContext& aContext)
{
    aContext.ApplySecurityToTable(QStringLiteral("PNotes"));
    aContext.ApplySecurityToTable(QStringLiteral("PNoteDataText"));
}
