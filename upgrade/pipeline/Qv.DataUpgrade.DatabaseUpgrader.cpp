#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseUpgrader.h"

#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDatabase.h"

TQvDatabaseUpgrader::TQvDatabaseUpgrader(TMainDatabaseFactory aDatabaseFactory,
                                         const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                                         TUacManagerSettings aUacSettings, TQvSysUsers aUsers)
    : FDatabaseFactory(std::move(aDatabaseFactory))
    , FLogger(aLogging->GetLogger())
    , FUacSettings(std::move(aUacSettings))
    , FUsers(std::move(aUsers))
{}

TMvDataBase& TQvDatabaseUpgrader::Database() const
{
    TMvDataBase* database = FDatabaseFactory();
    if (!database)
        throw EMvException(QStringLiteral("No connection to the set of books could be made."));
    return *database;
}

void TQvDatabaseUpgrader::UpgradeDatabase()
{
    TMvDataBase& database = Database();
    const std::shared_ptr<IQvUpgradeLogger> logger = FLogger;
    TUACManager manager(database, FUacSettings,
                        [logger](const QString& aText) { logger->Info(aText); });
    BuildDatabaseSchema(database, &manager, QString(), nullptr, false);
}

void TQvDatabaseUpgrader::WriteDataVersion(const QString& aVersion)
{
    TMvDataBase& database = Database();
    if (database.ServerMode() == TDbServerMode::smRemote)
        GrantDatasetAccess(database, FUsers);
    database.Execute(QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = ?"), {aVersion});
}
