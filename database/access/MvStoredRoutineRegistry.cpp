/*
 * Holds the bodies of the stored routines in one process-wide table and carries the values of a
 * single call. A body receives a TMvRoutineCall, reads its inputs by name and may leave a SELECT
 * whose rows are the result. Registering, removing and looking up take the same mutex, and names
 * are lowered first, so "GetItems" and "getitems" share one entry.
 */
#include "database/access/MvStoredRoutineRegistry.h"

#include "platform/db/DbTable.h"

#include "platform/db/DbTypes.h"

void RaiseParameterNotFound(const QString& aName)
{
    throw EDbError(QStringLiteral("Parameter '%1' not found").arg(aName), DbErrorCode::NotFound);
}

QVariant TMvRoutineCall::Param(const QString& aName) const
{
    for (const auto& param : fParams)
        if (param.Name.compare(aName, Qt::CaseInsensitive) == 0)
            return param.Value;
    RaiseParameterNotFound(aName);
}

void TMvRoutineCall::SetParam(const QString& aName, const QVariant& aValue)
{
    // The list belongs to the caller and is held by reference, so an output written here is what
    // the caller reads after the body returns.
    for (auto& param : fParams)
        if (param.Name.compare(aName, Qt::CaseInsensitive) == 0) {
            param.Value = aValue;
            return;
        }
    RaiseParameterNotFound(aName);
}

void TMvRoutineCall::SetResult(const QString& aSql, const QVariantMap& aValues)
{
    fResultSql = aSql;
    fResultValues = aValues;
}

TMvStoredRoutineRegistry& TMvStoredRoutineRegistry::Instance()
{
    static TMvStoredRoutineRegistry instance;
    return instance;
}

void TMvStoredRoutineRegistry::Register(const QString& aName, TMvRoutineBody aBody)
{
    std::lock_guard lock(fMutex);
    fBodies.emplace(aName.toLower(), std::move(aBody)); // replaces a body it holds
}

void TMvStoredRoutineRegistry::Unregister(const QString& aName)
{
    std::lock_guard lock(fMutex);
    fBodies.remove(aName.toLower());
}

bool TMvStoredRoutineRegistry::Contains(const QString& aName) const
{
    std::lock_guard lock(fMutex);
    return fBodies.contains(aName.toLower());
}

TMvRoutineBody TMvStoredRoutineRegistry::Find(const QString& aName) const
{
    std::lock_guard lock(fMutex);
    const auto it = fBodies.constFind(aName.toLower());
    if (it == fBodies.constEnd())
        throw EDbError(QStringLiteral("Stored routine %1 does not exist").arg(aName),
                       QStringLiteral("15521"));
    // The caller gets a copy, so the lock is released before the body runs and a routine may
    // itself look up another one.
    return it.value();
}

QVariant AppendRoutineRow(TDbDatabase& aDb, const QString& aTable, const QVariantMap& aValues,
                          const QString& aIdField)
{
    TDbTable table(&aDb);
    table.SetTableName(aTable);
    table.Open();
    table.Append();
    for (auto it = aValues.cbegin(); it != aValues.cend(); ++it)
        table.SetFieldValue(it.key(), it.value());
    table.Post();
    // Read after Post, so that the answer is the stored row's value.
    return aIdField.isEmpty() ? QVariant() : table.FieldValue(aIdField);
}
