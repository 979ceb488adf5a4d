#include "access/UacStoredRoutines.h"

#include "database/access/MvStoredRoutineManager.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>

namespace {

QVariant Param(const TMvRoutineCall& aCall, const char* aName)
{
    return aCall.Param(QLatin1String(aName));
}

// Rewrites an existing row or adds one, so that writing the same key twice keeps one row.
void Upsert(TDbDatabase& aDB, const QString& aTable, const QStringList& aKeys,
            const QVariantList& aKeyValues, const QString& aField, const QVariant& aValue)
{
    QStringList where;
    for (const QString& key : aKeys)
        where << QStringLiteral("\"%1\" = ?").arg(key);
    TDbTransaction transaction(aDB);
    QSqlQuery found = aDB.Execute(
        QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(aTable, where.join(" AND ")),
        aKeyValues);
    if (found.next() && found.value(0).toInt() > 0) {
        aDB.Execute(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE %3")
                        .arg(aTable, aField, where.join(QStringLiteral(" AND "))),
                    QVariantList{aValue} + aKeyValues);
    } else {
        QStringList columns;
        for (const QString& key : aKeys)
            columns << QStringLiteral("\"%1\"").arg(key);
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
    Upsert(aCall.Database(), QStringLiteral("UACConfig"), {QStringLiteral("PropName")},
           {Param(aCall, "aPropName").toString()}, QStringLiteral("PropValue"),
           Param(aCall, "aPropValue").toString());
    aCall.SetParam(QStringLiteral("aResultMsg"), QStringLiteral("Ok"));
}

// Every access item with its set and module, in rank order.
void AccessItemAllOrdered(TMvRoutineCall& aCall)
{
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
    aCall.SetResult(
        QStringLiteral("SELECT \"DataValueID\", \"DataValue\", \"IntData1\", \"IntData2\", "
                       "\"StrData1\" FROM \"AccessItemDataList\" WHERE \"AccessItemID\" = :id "
                       "ORDER BY \"Rank\", \"DataValue\""),
        {{QStringLiteral("id"), Param(aCall, "aAccessItemID").toInt()}});
}

void AccessItemDataFunction(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT \"ValuesFunctionName\" FROM \"AccessItemDataFunction\" "
                                   "WHERE \"AccessItemID\" = :id"),
                    {{QStringLiteral("id"), Param(aCall, "aAccessItemID").toInt()}});
}

void ProxyItemsGetAll(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT \"ProxyID\", \"AccessItemID\", \"AccessTypes\" "
                                   "FROM \"AccessItemProxyItems\" ORDER BY \"ProxyID\", "
                                   "\"AccessItemID\""));
}

void PermissionDataForPermission(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral("SELECT \"DataValueID\", \"AccessTypes\" FROM \"PermissionData\" "
                       "WHERE \"RoleID\" = :role AND \"AccessItemID\" = :item "
                       "ORDER BY \"DataValueID\""),
        {{QStringLiteral("role"), Param(aCall, "aRoleID").toInt()},
         {QStringLiteral("item"), Param(aCall, "aAccessItemID").toInt()}});
}

void PermissionDataDeleteFromAllRoles(TMvRoutineCall& aCall)
{
    aCall.Database().Execute(
        QStringLiteral("DELETE FROM \"PermissionData\" WHERE "
                       "\"AccessItemID\" = ? AND \"DataValueID\" = ?"),
        {Param(aCall, "aAccessItemID").toInt(), Param(aCall, "aDataValueID").toInt()});
}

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
    aCall.Database().Execute(
        QStringLiteral("DELETE FROM \"PermissionData\" WHERE \"RoleID\" = ? AND "
                       "\"AccessItemID\" = ? AND \"DataValueID\" = ?"),
        {Param(aCall, "aRoleID").toInt(), Param(aCall, "aAccessItemID").toInt(),
         Param(aCall, "aDataValueID").toInt()});
}

void PermissionWrite(TMvRoutineCall& aCall)
{
    Upsert(aCall.Database(), QStringLiteral("Permission"),
           {QStringLiteral("RoleID"), QStringLiteral("AccessItemID")},
           {Param(aCall, "aRoleID").toInt(), Param(aCall, "aAccessItemID").toInt()},
           QStringLiteral("AccessTypes"), Param(aCall, "aAccessTypes").toLongLong());
}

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
    aCall.SetResult(RoleSelect);
}

void UserRoleGetForUser(TMvRoutineCall& aCall)
{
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

} // namespace

void RegisterUacStoredRoutineBodies()
{
    RegisterAllStoredRoutines();
    TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
    registry.Register(QStringLiteral("UAC_UACConfig_Get"), ConfigGet);
    registry.Register(QStringLiteral("UAC_UACConfig_SetProperty"), ConfigSetProperty);
    registry.Register(QStringLiteral("UAC_AccessItem_AllOrdered"), AccessItemAllOrdered);
    registry.Register(QStringLiteral("UAC_AccessItemDataList_ForAccessItemID"), AccessItemDataList);
    registry.Register(QStringLiteral("UAC_AccessItemDataFunction_ForAccessItemID"),
                      AccessItemDataFunction);
    registry.Register(QStringLiteral("UAC_AccessItemProxyItems_GetAll"), ProxyItemsGetAll);
    registry.Register(QStringLiteral("UAC_PermissionData_ForPermission"),
                      PermissionDataForPermission);
    registry.Register(QStringLiteral("UAC_PermissionData_DeleteFromAllRoles"),
                      PermissionDataDeleteFromAllRoles);
    registry.Register(QStringLiteral("UAC_PermissionData_Insert"), PermissionDataWrite);
    registry.Register(QStringLiteral("UAC_PermissionData_Update"), PermissionDataWrite);
    registry.Register(QStringLiteral("UAC_PermissionData_Delete"), PermissionDataDelete);
    registry.Register(QStringLiteral("UAC_Permission_Write"), PermissionWrite);
    registry.Register(QStringLiteral("UAC_Role_Get"), RoleGet);
    registry.Register(QStringLiteral("UAC_GetAllRoles"), GetAllRoles);
    registry.Register(QStringLiteral("UAC_UserRole_GetForUser"), UserRoleGetForUser);
    registry.Register(QStringLiteral("UAC_UserRole_GetForRole"), UserRoleGetForRole);
}

QList<QVariantMap> UacRoutineRows(TDbDatabase& aDB, const QString& aRoutineName,
                                  const QVariantList& aValues, const QString& aOrderBy)
{
    const auto function =
        TMvStoredRoutineManager::Instance().GetFunction(aDB, aRoutineName, aValues);
    function->SetOrderByText(aOrderBy);
    function->Run();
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

QVariantMap UacRunProcedure(TDbDatabase& aDB, const QString& aRoutineName,
                            const QVariantList& aValues)
{
    const auto procedure =
        TMvStoredRoutineManager::Instance().GetProcedure(aDB, aRoutineName, aValues);
    procedure->Run();
    QVariantMap params;
    for (const TMvRoutineParam& param : procedure->Params())
        params.insert(param.Name, param.Value);
    return params;
}
