#pragma once

// The base of the checks that run SQL: they read through the connection reserved for the
// integrity checks, which the provider owns.

#include "database/access/MvNexusDB.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"

class TDbIntegrityCheck : public TIntegrityCheck
{
public:
    // Opens the provider's database when it is not open; raises EMvException when the provider
    // has none (no dataset open).
    explicit TDbIntegrityCheck(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider);

protected:
    // A query on the checks' database.
    std::unique_ptr<TMvQuery> CreateQuery() const;
    TMvDataBase* Database() const { return fDatabase; }

private:
    std::shared_ptr<IIntegrityCheckDatabaseProvider> fProvider;
    TMvDataBase* fDatabase = nullptr;
};
