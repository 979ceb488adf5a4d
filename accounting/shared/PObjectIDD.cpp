#include "accounting/shared/PObjectIDD.h"

#include "accounting/shared/PSharedUacI.h"
#include "database/access/MvNexusStoredProc.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <mutex>

namespace {

const QString NamesTable = QStringLiteral("qv_listed_object_names");

void ObjectIDGetIDBody(TMvRoutineCall& aCall)
{
    QSqlQuery q =
        aCall.Database().Execute(QStringLiteral("SELECT \"ObjectID\" FROM \"ObjectID\" "
                                                "WHERE \"ObjectName\" = ? AND \"ObjectType\" = ?"),
                                 {aCall.Param(QStringLiteral("aObjectName")).toString(),
                                  aCall.Param(QStringLiteral("aObjectType")).toInt()});
    aCall.SetParam(QStringLiteral("aObjectID"), q.next() ? q.value(0).toInt() : -1);
}

void ObjectIDInsertBody(TMvRoutineCall& aCall)
{
    TDbTable table(&aCall.Database());
    table.SetTableName(QStringLiteral("ObjectID"));
    table.Open();
    table.Append();
    table.SetFieldValue(QStringLiteral("ObjectName"),
                        aCall.Param(QStringLiteral("aObjectName")).toString());
    table.SetFieldValue(QStringLiteral("ObjectType"),
                        aCall.Param(QStringLiteral("aObjectType")).toInt());
    table.Post();
    aCall.SetParam(QStringLiteral("aObjectID"), table.FieldValue(QStringLiteral("ObjectID")));
}

TDbDatabase& DatabaseOr(TDbDatabase* aDatabase)
{
    return aDatabase ? *aDatabase : TMvStoredRoutineManager::DefaultDatabase();
}

int32_t RunForID(TDbDatabase& aDatabase, const QString& aRoutine, const QString& aObjectName,
                 int32_t aObjectType)
{
    RegisterObjectIDRoutines();
    auto procedure = TMvStoredRoutineManager::Instance().GetProcedure(aDatabase, aRoutine,
                                                                      {aObjectName, aObjectType});
    procedure->Run();
    return procedure->Read(QStringLiteral("aObjectID")).toInt();
}

} // namespace

void RegisterObjectIDRoutines()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterAllStoredRoutines();
        TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
        registry.Register(QStringLiteral("ObjectID_GetID"), ObjectIDGetIDBody);
        registry.Register(QStringLiteral("ObjectID_Insert"), ObjectIDInsertBody);
    });
}

int32_t ObjectIDInsert(const QString& aObjectName, int32_t aObjectType, int32_t aAccessItemID,
                       int32_t aAccessTypes, TDbDatabase* aDatabase, IDataPermissionGrant* aGrant)
{
    const int32_t id = RunForID(DatabaseOr(aDatabase), QStringLiteral("ObjectID_Insert"),
                                aObjectName, aObjectType);
    if (id >= 0 && aAccessItemID >= 0) {
        THookedDataPermissionGrant hooked;
        (aGrant ? *aGrant : static_cast<IDataPermissionGrant&>(hooked))
            .AddPermissionToDataForCurrentRole(aAccessItemID, id, aAccessTypes);
    }
    return id;
}

int32_t ObjectIDGetID(const QString& aObjectName, int32_t aObjectType, bool aInsert,
                      int32_t aAccessItemID, int32_t aAccessTypes, TDbDatabase* aDatabase,
                      IDataPermissionGrant* aGrant)
{
    const int32_t id =
        RunForID(DatabaseOr(aDatabase), QStringLiteral("ObjectID_GetID"), aObjectName, aObjectType);
    if (id == -1 && aInsert)
        return ObjectIDInsert(aObjectName, aObjectType, aAccessItemID, aAccessTypes, aDatabase,
                              aGrant);
    return id;
}

// The names go into a temporary table of the connection, one bound value each, so that no
// name can change what the statement does.
void ObjectIDDeleteUnlisted(TDbDatabase& aDatabase, const QStringList& aNames, int32_t aObjectType)
{
    if (aNames.isEmpty())
        return;
    TDbTransaction transaction(aDatabase);
    aDatabase.Execute(
        QStringLiteral("CREATE TEMPORARY TABLE \"%1\" (\"Name\" TEXT)").arg(NamesTable));
    QSqlQuery insert = aDatabase.Prepare(
        QStringLiteral("INSERT INTO \"%1\" (\"Name\") VALUES (?)").arg(NamesTable));
    for (const QString& name : aNames)
        aDatabase.ExecutePrepared(insert, {name});
    aDatabase.Execute(QStringLiteral("DELETE FROM \"ObjectID\" WHERE \"ObjectType\" = ? AND "
                                     "\"ObjectName\" NOT IN (SELECT \"Name\" FROM \"%1\")")
                          .arg(NamesTable),
                      {aObjectType});
    aDatabase.Execute(QStringLiteral("DROP TABLE \"%1\"").arg(NamesTable));
    transaction.Commit();
}
