/*
 * Takes the database from the provider once, at construction, and makes queries on that
 * connection; a null provider counts as having no database.
 */
#include "upgrade/checks/Qv.Check.IntegrityCheckDb.h"

TDbIntegrityCheck::TDbIntegrityCheck(
    std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
    : fProvider(std::move(aDatabaseProvider))
    , fDatabase(fProvider ? fProvider->Database() : nullptr)
{
    if (!fDatabase)
        throw EMvException(QStringLiteral("No dataset is open for the integrity checks"));
    if (!fDatabase->Active())
        fDatabase->Open();
}

std::unique_ptr<TMvQuery> TDbIntegrityCheck::CreateQuery() const
{
    return std::make_unique<TMvQuery>(fDatabase);
}
