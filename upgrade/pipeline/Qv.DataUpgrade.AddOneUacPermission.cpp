/*
 * Looks up the role, then the exact permission row, and inserts that row only when the role exists
 * and the row does not. The insert runs in a transaction of its own, so its failure stays apart
 * from whatever the caller has open on the same connection. Failures other than a key violation
 * are logged and passed on to the caller.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.AddOneUacPermission.h"

#include "core/log/Qv.DatabaseErrorCodes.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

TAddOneUacPermission::TAddOneUacPermission(TMvDataBase& aDb,
                                           std::shared_ptr<IQvUpgradeLogger> aLogger)
    : FDb(aDb)
    , FLogger(std::move(aLogger))
{}

// True means that the row is there, whether it was found or has just been added. False means that
// the role does not exist, which is logged, or that the insert met a key violation, which is not.
bool TAddOneUacPermission::AddOneUACPermission(int aRoleId, int aAccessItemId, int aAccessTypes)
{
    TDbQuery query(&FDb);
    query.SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :roleId")
                     .arg(FDb.QuoteName(QStringLiteral("RoleID")),
                          QuotedTable(FDb, QStringLiteral("Role"))));
    query.SetParam(QStringLiteral("roleId"), aRoleId);
    query.Open();
    if (query.IsEmpty()) {
        FLogger->Info(QStringLiteral("Permission for role id %1 (access item id %2) not added. The "
                                     "role does not exist in this data.")
                          .arg(aRoleId)
                          .arg(aAccessItemId));
        return false;
    }
    const QString permission = QuotedTable(FDb, QStringLiteral("Permission"));
    // The access types belong to the match: a row for the same role and item with types 1 does not
    // answer a request for types 3, and the insert is then tried.
    query.SetSQL(QStringLiteral("SELECT \"RoleID\" FROM %1 WHERE \"RoleID\" = :roleId AND "
                                "\"AccessItemID\" = :accessItemId AND \"AccessTypes\" = "
                                ":accessTypes;")
                     .arg(permission));
    query.SetParam(QStringLiteral("roleId"), aRoleId);
    query.SetParam(QStringLiteral("accessItemId"), aAccessItemId);
    query.SetParam(QStringLiteral("accessTypes"), aAccessTypes);
    query.Open();
    if (!query.IsEmpty())
        return true;
    query.Close();
    try {
        query.SetSQL(
            QStringLiteral("INSERT INTO %1 (\"RoleID\", \"AccessItemID\", \"AccessTypes\") "
                           "VALUES (:RoleID, :AccessItemID, :AccessTypes)")
                .arg(permission));
        query.SetParam(QStringLiteral("RoleID"), aRoleId);
        query.SetParam(QStringLiteral("AccessItemID"), aAccessItemId);
        query.SetParam(QStringLiteral("AccessTypes"), aAccessTypes);
        // On its own savepoint: a refused row must not spoil an enclosing transaction on the
        // server.
        TDbTransaction insert(FDb);
        // If this throws, the transaction object is destroyed uncommitted before the catch block
        // below runs.
        query.ExecSQL();
        insert.Commit();
    } catch (const EDbError& e) {
        const int code = EngineErrorNumber(FDb, e);
        // A key violation is an expected answer here, so it becomes a return value and not an
        // exception.
        if (code == QvDbError::KeyViolation)
            return false;
        FLogger->Error(QStringLiteral("AddOneUACPermission: EnxDatabaseError exception adding (%1 "
                                      "%2 %3) Error code: %4%5")
                           .arg(aRoleId)
                           .arg(aAccessItemId)
                           .arg(aAccessTypes)
                           .arg(code)
                           .arg(e.Message()));
        throw;
    } catch (const std::exception& e) {
        // EDbError is itself a std::exception, so its handler has to stand before this one, or the
        // error number would never be looked at.
        FLogger->Error(
            QStringLiteral("AddOneUACPermission: Exception adding (%1 %2 %3)Exception class: %4%5")
                .arg(aRoleId)
                .arg(aAccessItemId)
                .arg(aAccessTypes)
                .arg(ExceptionClassName(e), QString::fromUtf8(e.what())));
        throw;
    }
    return true;
}
