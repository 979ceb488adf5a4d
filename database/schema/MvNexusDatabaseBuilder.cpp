/*
 * Creates missing tables from dictionary callbacks and runs stored-routine scripts as one batch.
 * BuildDatabase passes its entries to BuildTable one at a time, each with a transaction of its
 * own, so tables built before a failure remain. Database work goes through Db(), which throws when
 * no database has been set.
 */
#include "database/schema/MvNexusDatabaseBuilder.h"

#include "database/schema/QvReferentialIntegrity.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

TDbDatabase& TMvNexusDatabaseBuilder::Db() const
{
    if (!FDatabase)
        throw EMvException(QStringLiteral("The database builder has no database"));
    return *FDatabase;
}

void TMvNexusDatabaseBuilder::BuildDatabase(std::span<const TnxcgTableInfo> tableInfos)
{
    for (const auto& info : tableInfos)
        BuildTable(info.TableName, info.Callback);
}

int TMvNexusDatabaseBuilder::GetTableCount(std::span<const TnxcgTableInfo> tableInfos) const
{
    return int(tableInfos.size());
}

// Letter case is ignored. The first matching entry decides: if it has no callback the result is
// null, and later entries are not tried.
TnxDataDictionaryPtr
TMvNexusDatabaseBuilder::GetTableDictionary(const QString& tableName,
                                            std::span<const TnxcgTableInfo> tableInfos) const
{
    for (const auto& info : tableInfos)
        if (info.TableName.compare(tableName, Qt::CaseInsensitive) == 0)
            return info.Callback ? info.Callback() : nullptr;
    return nullptr;
}

void TMvNexusDatabaseBuilder::BuildTable(const QString& tableName,
                                         TnxcgCreateDictCallback createDictCallback)
{
    const TnxDataDictionaryPtr dict = createDictCallback ? createDictCallback() : nullptr;
    if (!dict || Db().TableExists(tableName))
        return;
    // Table and triggers are committed together, so a failure while installing triggers does not
    // leave a table without them.
    TDbTransaction transaction(Db());
    Db().CreateTable(dict->Table);
    TQvReferentialIntegrity::InstallTriggersAround(Db(), dict->TableName());
    transaction.Commit();
}

void TMvNexusDatabaseBuilder::BuildStoredRoutines(
    std::span<const TStoredFuncProcSQLRec> storedRoutines)
{
    QStringList lines;
    for (const auto& routine : storedRoutines)
        lines << routine.SQLText;
    const QString batch = lines.join(QLatin1Char('\n'));
    if (batch.trimmed().isEmpty())
        return;
    if (!Db().Dialect().Embedded()) {
        Db().Execute(batch);
        return;
    }
    // The embedded driver runs one statement per call: the batch goes to the engine whole.
    const QVariant handle = Db().Connection().driver()->handle();
    // The type name is compared first because the cast below is valid just for a handle that holds
    // a sqlite3 pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDbError(QStringLiteral("The SQLite driver gives no connection handle"));
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.data());
    char* error = nullptr;
    if (sqlite3_exec(raw, batch.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the error text, so it is copied into the message before sqlite3_free
        // releases it.
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw EDbError(QStringLiteral("Stored routines could not be built: %1").arg(message));
    }
}
