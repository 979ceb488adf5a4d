/*
 * Picks the database a storage module runs on, raising an exception rather than letting it start
 * without one.
 */
#include "inventory/storages/CropStorageDatabaseP.h"

#include "core/base/MvExcept.h"
#include "database/access/ADatabaseProvider.h"

TDbDatabase& StorageDatabase(TDbDatabase* aDatabase)
{
    if (aDatabase)
        return *aDatabase;
    TMvDataBase* db = TDatabaseProvider().Database();
    if (!db)
        throw EMvException(QStringLiteral("No dataset is open"));
    return *db;
}
