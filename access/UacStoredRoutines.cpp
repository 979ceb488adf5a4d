/*
 * Holds the bodies of the access-control stored routines as C++ functions that run SQL on the
 * calling dataset's database. RegisterUacStoredRoutineBodies enters them in the registry by name,
 * and the two functions at the end run a routine by name through the routine manager. A body reads
 * its input from the call's parameters; queries hand back a result set, while writers change
 * tables and may set output parameters. Writers that need several statements put them in one
 * transaction and commit last.
 */
#include "access/UacStoredRoutines.h"

#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>

namespace {

// Spares the bodies the string conversion; the name has to be spelled as the routine's parameter
// is.
QVariant Param(const TMvRoutineCall& aCall, const char* aName)
{
    return aCall.Param(QLatin1String(aName));
}

// Rewrites an existing row or adds one, so that writing the same key twice keeps one row.
void Upsert(TDbDatabase& aDB, const QString& aTable, const QStringList& aKeys,
            const QVariantList& aKeyValues, const QString& aField, const QVariant& aValue)
{
    // Key names and key values are matched by position. The keys RoleID and AccessItemID give
    // "RoleID" = ? AND "AccessItemID" = ?, and the values must come in that same order.
    QStringList where;
    for (const QString& key : aKeys)
        where << QStringLiteral("\"%1\" = ?").arg(key);
    // The count and the write that depends on it share one transaction. An exception from either
    // statement leaves the function before the commit.
    TDbTransaction transaction(aDB);
    QSqlQuery found = aDB.Execute(
        QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(aTable, where.join(" AND ")),
        aKeyValues);
    if (found.next() && found.value(0).toInt() > 0) {
        // The new value is bound ahead of the keys because the placeholder in SET comes before
        // those in WHERE. Table and column names can't be bound, so they go into the text; the
        // callers here pass fixed literals for them.
        aDB.Execute(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE %3")
                        .arg(aTable, aField, where.join(QStringLiteral(" AND "))),
                    QVariantList{aValue} + aKeyValues);
    } else {
        QStringList columns;
        for (const QString& key : aKeys)
            columns << QStringLiteral("\"%1\"").arg(key);
        // The value's column goes last, which is why the insert binds the keys first, the reverse
        // of the update. For PermissionData the three keys and AccessTypes make four columns and
        // the placeholders ?, ?, ?, ?.
        columns << QStringLiteral("\"%1\"").arg(aField);
        aDB.Execute(
            QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                .arg(aTable, columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            aKeyValues + QVariantList{aValue});
    }
    transaction.Commit();
}

void ConfigGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT \"PropName\", \"PropValue\" FROM \"UACConfig\""));
}

void ConfigSetProperty(TMvRoutineCall& aCall)
{
    // The value is stored as text whatever type the caller passes, and a property that has no row
    // yet gets one.
    Upsert(aCall.Database(), QStringLiteral("UACConfig"), {QStringLiteral("PropName")},
           {Param(aCall, "aPropName").toString()}, QStringLiteral("PropValue"),
           Param(aCall, "aPropValue").toString());
    // Set after the write, so a write that throws never reports Ok.
    aCall.SetParam(QStringLiteral("aResultMsg"), QStringLiteral("Ok"));
}

// Every access item with its set and module, in rank order.
void AccessItemAllOrdered(TMvRoutineCall& aCall)
{
    // The left joins keep an item that belongs to no set, with nulls for its set and module. An
    // item linked to two sets comes back as two rows. The item's rank is returned under the name
    // AI.Rank, so a reader has to ask for that name and not for Rank.
    aCall.SetResult(QStringLiteral(
        "SELECT i.\"AccessItemID\", i.\"AccessItemName\", i.\"AccessItemType\", "
        "i.\"RelevantAccessTypes\", s.\"ModuleID\", l.\"SetID\", m.\"ModuleName\", s.\"SetName\", "
        "i.\"Rank\" AS \"AI.Rank\" FROM \"AccessItem\" i "
        "LEFT JOIN \"AccessItemSetLink\" l ON l.\"AccessItemID\" = i.\"AccessItemID\" "
        "LEFT JOIN \"AccessItemSet\" s ON s.\"SetID\" = l.\"SetID\" "
        "LEFT JOIN \"QvModule\" m ON m.\"ModuleID\" = s.\"ModuleID\" "
        "ORDER BY i.\"Rank\", i.\"AccessItemName\""));
}

void AccessItemDataList(TMvRoutineCall& aCall)
{
    // Values of equal rank are ordered by their text, which keeps the list steady from one call to
    // the next.
    aCall.SetResult(
        QStringLiteral("SELECT \"DataValueID\", \"DataValue\", \"IntData1\", \"IntData2\", "
                       "\"StrData1\" FROM \"AccessItemDataList\" WHERE \"AccessItemID\" = :id "
                       "ORDER BY \"Rank\", \"DataValue\""),
        {{QStringLiteral("id"), Param(aCall, "aAccessItemID").toInt()}});
}

void AccessItemDataFunction(TMvRoutineCall& aCall)
{
    // An item without a values function gives an empty result and not an error.
    aCall.SetResult(QStringLiteral("SELECT \"ValuesFunctionName\" FROM \"AccessItemDataFunction\" "
                                   "WHERE \"AccessItemID\" = :id"),
                    {{QStringLiteral("id"), Param(aCall, "aAccessItemID").toInt()}});
}

void ProxyItemsGetAll(TMvRoutineCall& aCall)
{
    // Sorting by proxy first keeps the items of one proxy together, so a reader can gather them in
    // a single pass.
    aCall.SetResult(QStringLiteral("SELECT \"ProxyID\", \"AccessItemID\", \"AccessTypes\" "
                                   "FROM \"AccessItemProxyItems\" ORDER BY \"ProxyID\", "
                                   "\"AccessItemID\""));
}

void PermissionDataForPermission(TMvRoutineCall& aCall)
{
    // Returns the rights that one role has on the separate data values of one item. The rights on
    // the item as a whole are in the Permission table and aren't included.
    aCall.SetResult(
        QStringLiteral("SELECT \"DataValueID\", \"AccessTypes\" FROM \"PermissionData\" "
                       "WHERE \"RoleID\" = :role AND \"AccessItemID\" = :item "
                       "ORDER BY \"DataValueID\""),
        {{QStringLiteral("role"), Param(aCall, "aRoleID").toInt()},
         {QStringLiteral("item"), Param(aCall, "aAccessItemID").toInt()}});
}

void PermissionDataDeleteFromAllRoles(TMvRoutineCall& aCall)
{
    // The role is left out of the condition on purpose: item 70 with data value 12 loses its row
    // in every role, while the other values of item 70 stay.
    aCall.Database().Execute(
        QStringLiteral("DELETE FROM \"PermissionData\" WHERE "
                       "\"AccessItemID\" = ? AND \"DataValueID\" = ?"),
        {Param(aCall, "aAccessItemID").toInt(), Param(aCall, "aDataValueID").toInt()});
}

// Serves both the insert and the update routine. An insert for an existing key therefore
// overwrites its rights, and an update for a missing key adds the row. The rights are read as a
// 64-bit number, so high bits aren't cut off.
void PermissionDataWrite(TMvRoutineCall& aCall)
{
    Upsert(
        aCall.Database(), QStringLiteral("PermissionData"),
        {QStringLiteral("RoleID"), QStringLiteral("AccessItemID"), QStringLiteral("DataValueID")},
        {Param(aCall, "aRoleID").toInt(), Param(aCall, "aAccessItemID").toInt(),
         Param(aCall, "aDataValueID").toInt()},
        QStringLiteral("AccessTypes"), Param(aCall, "aAccessTypes").toLongLong());
}

void PermissionDataDelete(TMvRoutineCall& aCall)
{
    // Needs all three keys to match, so it removes the rights on one data value from one role. A
    // key without a row changes nothing.
    aCall.Database().Execute(
        QStringLiteral("DELETE FROM \"PermissionData\" WHERE \"RoleID\" = ? AND "
                       "\"AccessItemID\" = ? AND \"DataValueID\" = ?"),
        {Param(aCall, "aRoleID").toInt(), Param(aCall, "aAccessItemID").toInt(),
         Param(aCall, "aDataValueID").toInt()});
}

void PermissionWrite(TMvRoutineCall& aCall)
{
    // The key is role and item only, so a role has one set of rights per item here. Rows in
    // PermissionData for the same pair aren't touched.
    Upsert(aCall.Database(), QStringLiteral("Permission"),
           {QStringLiteral("RoleID"), QStringLiteral("AccessItemID")},
           {Param(aCall, "aRoleID").toInt(), Param(aCall, "aAccessItemID").toInt()},
           QStringLiteral("AccessTypes"), Param(aCall, "aAccessTypes").toLongLong());
}

// Shared by the single-role and the all-roles query, so both return the same columns and one
// reader can handle either. It has no condition and no order, which lets RoleGet append its own
// WHERE.
const QString RoleSelect =
    QStringLiteral("SELECT \"RoleID\", \"RoleName\", \"RoleDescription\", \"IsEnabled\", "
                   "\"IsTemplate\", \"Flags\", \"Rank\" FROM \"Role\"");

void RoleGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(RoleSelect + QStringLiteral(" WHERE \"RoleID\" = :id"),
                    {{QStringLiteral("id"), Param(aCall, "aRoleID").toInt()}});
}

void GetAllRoles(TMvRoutineCall& aCall)
{
    // No order is given here, so a caller that needs one has to ask for it, as UacRoutineRows can
    // with its order text.
    aCall.SetResult(RoleSelect);
}

void UserRoleGetForUser(TMvRoutineCall& aCall)
{
    // One row per role the user holds; a user without roles gives an empty result.
    // UserRoleGetForRole reads the same table from the other side.
    aCall.SetResult(QStringLiteral("SELECT \"UserID\", \"RoleID\" FROM \"UserRole\" "
                                   "WHERE \"UserID\" = :id ORDER BY \"RoleID\""),
                    {{QStringLiteral("id"), Param(aCall, "aUserID").toInt()}});
}

void UserRoleGetForRole(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT \"UserID\", \"RoleID\" FROM \"UserRole\" "
                                   "WHERE \"RoleID\" = :id ORDER BY \"UserID\""),
                    {{QStringLiteral("id"), Param(aCall, "aRoleID").toInt()}});
}

// For statements whose result isn't needed. The values are bound in the order of the question
// marks, and the text is read as Latin-1.
void Run(TDbDatabase& aDB, const char* aSql, const QVariantList& aValues)
{
    aDB.Execute(QString::fromLatin1(aSql), aValues);
}

void AccessItemAdd(TMvRoutineCall& aCall)
{
    // The item and its link to a set are written together, so a failed link doesn't leave a new
    // item that belongs to no set.
    TDbTransaction transaction(aCall.Database());
    // The new row's id comes back from the append and is needed for the link that follows.
    const QVariant id = AppendRoutineRow(
        aCall.Database(), QStringLiteral("AccessItem"),
        {{QStringLiteral("AccessItemName"), Param(aCall, "aAccessItemName")},
         {QStringLiteral("AccessItemType"), Param(aCall, "aAccessItemType").toInt()},
         {QStringLiteral("RelevantAccessTypes"), Param(aCall, "aRelevantAccessTypes").toLongLong()},
         {QStringLiteral("Rank"), Param(aCall, "aRank").toInt()}},
        QStringLiteral("AccessItemID"));
    Run(aCall.Database(),
        "INSERT INTO \"AccessItemSetLink\" (\"SetID\", \"AccessItemID\") VALUES (?, ?)",
        {Param(aCall, "aAccessItemSetID").toInt(), id});
    transaction.Commit();
    // The id is handed out only after the commit, so a caller never receives the id of an item
    // whose transaction failed.
    aCall.SetParam(QStringLiteral("aAccessItemID"), id);
}

void AccessItemUpdate(TMvRoutineCall& aCall)
{
    // Changes the item's own row only. Moving an item to another set goes through the link
    // routines, and an id that doesn't exist updates nothing.
    Run(aCall.Database(),
        "UPDATE \"AccessItem\" SET \"AccessItemName\" = ?, \"AccessItemType\" = ?, "
        "\"RelevantAccessTypes\" = ?, \"Rank\" = ? WHERE \"AccessItemID\" = ?",
        {Param(aCall, "aAccessItemName"), Param(aCall, "aAccessItemType").toInt(),
         Param(aCall, "aRelevantAccessTypes").toLongLong(), Param(aCall, "aRank").toInt(),
         Param(aCall, "aAccessItemID").toInt()});
}

// The item with everything that refers to it.
void AccessItemRemove(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const QVariantList id{Param(aCall, "aAccessItemID").toInt()};
    TDbTransaction transaction(db);
    // The dependent rows go first and the item's own row last, so that no step leaves rows that
    // point to an item already gone. A new table keyed by AccessItemID belongs in this list if its
    // rows should go with the item.
    for (const char* table : {"PermissionData", "Permission", "AccessItemSetLink",
                              "AccessItemDataList", "AccessItemDataFunction"})
        db.Execute(QStringLiteral("DELETE FROM \"%1\" WHERE \"AccessItemID\" = ?")
                       .arg(QLatin1String(table)),
                   id);
    // An item can stand in this table as a member or as the proxy itself, so both columns are
    // tested. The statement has two placeholders, and joining the list to itself supplies them:
    // for item 9 the values are 9, 9.
    Run(db, "DELETE FROM \"AccessItemProxyItems\" WHERE \"AccessItemID\" = ? OR \"ProxyID\" = ?",
        id + id);
    Run(db, "DELETE FROM \"AccessItem\" WHERE \"AccessItemID\" = ?", id);
    transaction.Commit();
}

void SetLinkInsert(TMvRoutineCall& aCall)
{
    // Adds a link without looking for an existing one. To move an item, its old links are deleted
    // first; otherwise it belongs to both sets and AccessItemAllOrdered lists it once for each.
    Run(aCall.Database(),
        "INSERT INTO \"AccessItemSetLink\" (\"SetID\", \"AccessItemID\") VALUES (?, ?)",
        {Param(aCall, "aSetID").toInt(), Param(aCall, "aAccessItemID").toInt()});
}

void SetLinkDeleteForAccessItem(TMvRoutineCall& aCall)
{
    // Removes the item from every set it is in, not from one chosen set. The item and its
    // permissions stay.
    Run(aCall.Database(), "DELETE FROM \"AccessItemSetLink\" WHERE \"AccessItemID\" = ?",
        {Param(aCall, "aAccessItemID").toInt()});
}

void SetGetAll(TMvRoutineCall& aCall)
{
    // Sets of equal rank are ordered by name.
    aCall.SetResult(QStringLiteral("SELECT \"SetName\", \"ModuleID\", \"Rank\", \"SetID\" FROM "
                                   "\"AccessItemSet\" ORDER BY \"Rank\", \"SetName\""));
}

void AccessItemGetForSetID(TMvRoutineCall& aCall)
{
    // The inner join returns linked items only, so an empty set and an unknown set id both give an
    // empty result.
    aCall.SetResult(QStringLiteral("SELECT i.\"AccessItemID\", i.\"AccessItemName\" FROM "
                                   "\"AccessItem\" i JOIN \"AccessItemSetLink\" l ON "
                                   "l.\"AccessItemID\" = i.\"AccessItemID\" WHERE l.\"SetID\" = "
                                   ":id ORDER BY i.\"Rank\""),
                    {{QStringLiteral("id"), Param(aCall, "aSetID").toInt()}});
}

void SetAdd(TMvRoutineCall& aCall)
{
    // The id of the new row goes back to the caller through aSetID, which is an output here and an
    // input in the update and the delete.
    aCall.SetParam(
        QStringLiteral("aSetID"),
        AppendRoutineRow(aCall.Database(), QStringLiteral("AccessItemSet"),
                         {{QStringLiteral("SetName"), Param(aCall, "aSetName")},
                          {QStringLiteral("ModuleID"), Param(aCall, "aModuleID").toInt()},
                          {QStringLiteral("Rank"), Param(aCall, "aRank").toInt()}},
                         QStringLiteral("SetID")));
}

void SetUpdate(TMvRoutineCall& aCall)
{
    // The set keeps its id, so the items linked to it stay linked when it is renamed or given to
    // another module.
    Run(aCall.Database(),
        "UPDATE \"AccessItemSet\" SET \"SetName\" = ?, \"ModuleID\" = ?, \"Rank\" = ? "
        "WHERE \"SetID\" = ?",
        {Param(aCall, "aSetName"), Param(aCall, "aModuleID").toInt(), Param(aCall, "aRank").toInt(),
         Param(aCall, "aSetID").toInt()});
}

void SetDelete(TMvRoutineCall& aCall)
{
    const QVariantList id{Param(aCall, "aSetID").toInt()};
    TDbTransaction transaction(aCall.Database());
    // Links go before the set they point to. The items themselves are kept; one that was in this
    // set only then shows up in AccessItemAllOrdered with a null set.
    Run(aCall.Database(), "DELETE FROM \"AccessItemSetLink\" WHERE \"SetID\" = ?", id);
    Run(aCall.Database(), "DELETE FROM \"AccessItemSet\" WHERE \"SetID\" = ?", id);
    transaction.Commit();
}

void UpdateRole(TMvRoutineCall& aCall)
{
    // Rank isn't among the columns written, so a role keeps the rank it was given when it was
    // made.
    Run(aCall.Database(),
        "UPDATE \"Role\" SET \"RoleName\" = ?, \"RoleDescription\" = ?, \"IsEnabled\" = ?, "
        "\"IsTemplate\" = ?, \"Flags\" = ? WHERE \"RoleID\" = ?",
        {Param(aCall, "aRoleName"), Param(aCall, "aRoleDescription"),
         Param(aCall, "aIsEnabled").toBool(), Param(aCall, "aIsTemplate").toBool(),
         Param(aCall, "aFlags").toInt(), Param(aCall, "aRoleID").toInt()});
}

// A new role with the rights of the template role, its data permissions included.
void RoleClone(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    // The role and both copies of rights form one transaction, so a failure part-way doesn't leave
    // a role with only some of the template's rights.
    TDbTransaction transaction(db);
    // The clone starts enabled and with flags 0 whatever the template has; name, description, rank
    // and template mark come from the caller.
    const QVariant id =
        AppendRoutineRow(db, QStringLiteral("Role"),
                         {{QStringLiteral("RoleName"), Param(aCall, "aRoleName")},
                          {QStringLiteral("RoleDescription"), Param(aCall, "aRoleDescription")},
                          {QStringLiteral("IsEnabled"), true},
                          {QStringLiteral("IsTemplate"), Param(aCall, "aIsTemplateRole").toBool()},
                          {QStringLiteral("Rank"), Param(aCall, "aRoleRank").toInt()},
                          {QStringLiteral("Flags"), 0}},
                         QStringLiteral("RoleID"));
    // The order fits both statements below: the new id fills the SELECT list and the template's id
    // the WHERE. With new role 12 and template 4, the rows of role 4 are read and written again as
    // role 12. Users of the template role aren't carried over.
    const QVariantList roles{id, Param(aCall, "aTemplateRoleID").toInt()};
    Run(db,
        "INSERT INTO \"Permission\" (\"RoleID\", \"AccessItemID\", \"AccessTypes\") "
        "SELECT ?, \"AccessItemID\", \"AccessTypes\" FROM \"Permission\" WHERE \"RoleID\" = ?",
        roles);
    // Rights on separate data values are copied as well; without them the clone would have the
    // template's items but none of its per-value rights.
    Run(db,
        "INSERT INTO \"PermissionData\" (\"RoleID\", \"AccessItemID\", \"DataValueID\", "
        "\"AccessTypes\") SELECT ?, \"AccessItemID\", \"DataValueID\", \"AccessTypes\" "
        "FROM \"PermissionData\" WHERE \"RoleID\" = ?",
        roles);
    transaction.Commit();
    aCall.SetParam(QStringLiteral("aRoleID"), id);
}

void RoleRemove(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const QVariantList id{Param(aCall, "aRoleID").toInt()};
    TDbTransaction transaction(db);
    // The role's own row is deleted last, after the rights and user links that refer to it. Users
    // who held the role stay and lose only this link.
    for (const char* table : {"PermissionData", "Permission", "UserRole", "Role"})
        db.Execute(
            QStringLiteral("DELETE FROM \"%1\" WHERE \"RoleID\" = ?").arg(QLatin1String(table)),
            id);
    transaction.Commit();
}

void CoPermittedGetAll(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT \"ID\", \"Code\" FROM \"CoPermitted\" ORDER BY \"ID\""));
}

void CoPermittedInsert(TMvRoutineCall& aCall)
{
    // The id that the append returns isn't passed on, so a caller that needs it has to read the
    // list again.
    AppendRoutineRow(aCall.Database(), QStringLiteral("CoPermitted"),
                     {{QStringLiteral("Code"), Param(aCall, "a_code").toString()}},
                     QStringLiteral("ID"));
}

void CoPermittedUpdate(TMvRoutineCall& aCall)
{
    // Finds the row by id, so the code itself can be changed; the delete goes by code instead.
    Run(aCall.Database(), "UPDATE \"CoPermitted\" SET \"Code\" = ? WHERE \"ID\" = ?",
        {Param(aCall, "a_code").toString(), Param(aCall, "a_id").toInt()});
}

// The code's key ignores letter case, and so does the delete.
void CoPermittedDelete(TMvRoutineCall& aCall)
{
    Run(aCall.Database(), "DELETE FROM \"CoPermitted\" WHERE lower(\"Code\") = lower(?)",
        {Param(aCall, "a_code").toString()});
}

void QvModuleGetAll(TMvRoutineCall& aCall)
{
    // The ModuleID here is the one that access item sets refer to.
    aCall.SetResult(QStringLiteral("SELECT \"ModuleID\", \"ModuleName\", \"Rank\" FROM "
                                   "\"QvModule\" ORDER BY \"Rank\""));
}

} // namespace

// Callers find a body only by the name given here, so a changed name has to be changed at its
// callers too. This has to run before the first access-control routine is called.
void RegisterUacStoredRoutineBodies()
{
    RegisterAllStoredRoutines();
    TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
    registry.Register(QStringLiteral("UAC_UACConfig_Get"), ConfigGet);
    registry.Register(QStringLiteral("UAC_UACConfig_SetProperty"), ConfigSetProperty);
    registry.Register(QStringLiteral("UAC_AccessItem_AllOrdered"), AccessItemAllOrdered);
    registry.Register(QStringLiteral("UAC_QvModule_GetAll"), QvModuleGetAll);
    registry.Register(QStringLiteral("UAC_AccessItemDataList_ForAccessItemID"), AccessItemDataList);
    registry.Register(QStringLiteral("UAC_AccessItemDataFunction_ForAccessItemID"),
                      AccessItemDataFunction);
    registry.Register(QStringLiteral("UAC_AccessItemProxyItems_GetAll"), ProxyItemsGetAll);
    registry.Register(QStringLiteral("UAC_PermissionData_ForPermission"),
                      PermissionDataForPermission);
    registry.Register(QStringLiteral("UAC_PermissionData_DeleteFromAllRoles"),
                      PermissionDataDeleteFromAllRoles);
    // Both names lead to the same body, which decides for itself whether to add or to rewrite the
    // row.
    registry.Register(QStringLiteral("UAC_PermissionData_Insert"), PermissionDataWrite);
    registry.Register(QStringLiteral("UAC_PermissionData_Update"), PermissionDataWrite);
    registry.Register(QStringLiteral("UAC_PermissionData_Delete"), PermissionDataDelete);
    registry.Register(QStringLiteral("UAC_Permission_Write"), PermissionWrite);
    registry.Register(QStringLiteral("UAC_Role_Get"), RoleGet);
    registry.Register(QStringLiteral("UAC_GetAllRoles"), GetAllRoles);
    registry.Register(QStringLiteral("UAC_UserRole_GetForUser"), UserRoleGetForUser);
    registry.Register(QStringLiteral("UAC_UserRole_GetForRole"), UserRoleGetForRole);
    registry.Register(QStringLiteral("UAC_AccessItem_Add"), AccessItemAdd);
    registry.Register(QStringLiteral("UAC_AccessItem_Update"), AccessItemUpdate);
    registry.Register(QStringLiteral("UAC_AccessItem_Remove"), AccessItemRemove);
    registry.Register(QStringLiteral("UAC_AccessItemSetLink_Insert"), SetLinkInsert);
    registry.Register(QStringLiteral("UAC_AccessItemSetLink_DeleteForAccessItem"),
                      SetLinkDeleteForAccessItem);
    registry.Register(QStringLiteral("UAC_AccessItemSet_GetAll"), SetGetAll);
    registry.Register(QStringLiteral("UAC_AccessItem_GetForSetID"), AccessItemGetForSetID);
    registry.Register(QStringLiteral("UAC_AccessItemSet_Add"), SetAdd);
    registry.Register(QStringLiteral("UAC_AccessItemSet_Update"), SetUpdate);
    registry.Register(QStringLiteral("UAC_AccessItemSet_Delete"), SetDelete);
    registry.Register(QStringLiteral("UAC_UpdateRole"), UpdateRole);
    registry.Register(QStringLiteral("UAC_Role_Clone"), RoleClone);
    registry.Register(QStringLiteral("UAC_Role_Remove"), RoleRemove);
    registry.Register(QStringLiteral("CoPermitted_GetAll"), CoPermittedGetAll);
    registry.Register(QStringLiteral("CoPermitted_Insert"), CoPermittedInsert);
    registry.Register(QStringLiteral("CoPermitted_Update"), CoPermittedUpdate);
    registry.Register(QStringLiteral("CoPermitted_Delete"), CoPermittedDelete);
}

// Runs a routine that returns rows and copies them into maps keyed by column name. The values
// carry no names, so their order has to be that of the routine's parameters.
QList<QVariantMap> UacRoutineRows(TDbDatabase& aDB, const QString& aRoutineName,
                                  const QVariantList& aValues, const QString& aOrderBy)
{
    const auto function =
        TMvStoredRoutineManager::Instance().GetFunction(aDB, aRoutineName, aValues);
    // The order has to be set before the run, since it is part of the query that the run opens.
    function->SetOrderByText(aOrderBy);
    function->Run();
    // The dataset belongs to the function object, which ends with this call. That is why the rows
    // are copied out and no reference to them is returned.
    TMvQuery& rows = *function->Dataset();
    const QStringList names = rows.FieldNames();
    QList<QVariantMap> result;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names.at(i), rows.FieldValueAt(i));
        result << row;
    }
    return result;
}

// Runs a routine for its effect and returns its parameters by name, inputs as well as outputs.
QVariantMap UacRunProcedure(TDbDatabase& aDB, const QString& aRoutineName,
                            const QVariantList& aValues)
{
    const auto procedure =
        TMvStoredRoutineManager::Instance().GetProcedure(aDB, aRoutineName, aValues);
    procedure->Run();
    QVariantMap params;
    // Read after the run, because the body sets its outputs while running. After UAC_Role_Clone,
    // for example, aRoleID holds the id of the new role.
    for (const TMvRoutineParam& param : procedure->Params())
        params.insert(param.Name, param.Value);
    return params;
}
