/*
 * Gives the upgrade steps their connection, table names as the dataset spells them, and readable
 * facts about a failure. Only StepDatabase asks the factory for a connection and raises when it
 * gets none; the other helpers use the database they are handed.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

TMvDataBase& StepDatabase(const TMainDatabaseFactory& aDatabases)
{
    TMvDataBase* db = aDatabases();
    if (!db)
        throw EQvException(QStringLiteral("No dataset is open for the upgrade"));
    return *db;
}

QString QuotedTable(TDbDatabase& aDb, const QString& aTable)
{
    return aDb.QuoteName(aDb.ResolveTableName(aTable));
}

void DropTableIfExists(TDbDatabase& aDb, const QString& aTable)
{
    if (aDb.TableExists(aTable))
        aDb.DeleteTable(aTable);
}

int EngineErrorNumber(const TDbDatabase& aDb, const std::exception& aError)
{
    const auto* failure = dynamic_cast<const EDbError*>(&aError);
    if (!failure)
        return 0;
    // The embedded engine's code is read as a number, and text that is no number counts as 0; the
    // server's code is passed on as text.
    return aDb.ServerMode() == TDbServerMode::smEmbedded
               ? QvDbError::FromSqlite(failure->Code().toInt(), failure->Message())
               : QvDbError::FromPostgres(failure->Code());
}

QString ExceptionClassName(const std::exception& aError)
{
    const char* mangled = typeid(aError).name();
    int status = 0;
    // Given no buffer, the demangler allocates one that must be freed here. If it fails, the
    // mangled name is used.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain); // NOLINT(cppcoreguidelines-no-malloc): the demangler's own allocation
    return name;
}
