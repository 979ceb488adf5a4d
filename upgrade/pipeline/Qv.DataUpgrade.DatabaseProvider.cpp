#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"

#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbQuery.h"

#include <algorithm>

namespace {

// The dataset on the session, opened by its place; a dataset another program holds locked is
// the upgrade's lock error.
std::unique_ptr<TMvDataBase> OpenByPlace(std::shared_ptr<TDbSession> aSession, const QString& aPath)
{
    auto database = std::make_unique<TMvDataBase>(std::move(aSession));
    database->SetAliasPath(aPath);
    try {
        database->Open();
    } catch (const EDbLockError& e) {
        throw EQvDataUpgradeLockException(
            QStringLiteral("Database files are locked - couldn't read UAC information from the "
                           "dataset. ") +
            e.Message());
    }
    return database;
}

} // namespace

TQvDataUpgradeDatasetLocation OpenDatasetLocation()
{
    TQvDataUpgradeDatasetLocation location;
    const TQuorvelSession* session = QvSession();
    if (!session)
        return location;
    location.Mode = session->SelectedServerMode();
    if (location.Mode == TDbServerMode::smRemote) {
        location.Path = session->SelectedAlias();
        location.Server = TQvSysUsers::Read().Login(
            TQuorvelSysUser::qsuAdmin, session->SelectedServer(), session->SelectedPort());
    } else {
        location.Path = session->DataDir_Long();
    }
    return location;
}

TQvDataUpgradeDbProvider::TQvDataUpgradeDbProvider(TQvDataUpgradeDatasetLocation aLocation)
    : FLocation(std::move(aLocation))
{}

TQvDataUpgradeDbProvider::~TQvDataUpgradeDbProvider()
{
    try {
        StopEngine();
    } catch (...) {
        // Going away: what could not be closed goes with the process.
    }
}

TDbSessionPool& TQvDataUpgradeDbProvider::Pool()
{
    if (!FPool)
        FPool = std::make_unique<TDbSessionPool>(FLocation.Mode, FLocation.Server);
    return *FPool;
}

bool TQvDataUpgradeDbProvider::CanAcquireSession()
{
    return !FLocation.Path.isEmpty();
}

TMvDataBase* TQvDataUpgradeDbProvider::NewPooledDatabaseConnection()
{
    const std::lock_guard guard(FLock);
    if (!CanAcquireSession())
        return nullptr;
    std::shared_ptr<TDbSession> session = Pool().AcquireSession();
    session->SetSessionName(QStringLiteral("DataUpgradeSession"));
    // Named by its place, not by an alias: on the server an alias is a database of its own,
    // which adding or deleting would make or drop.
    std::unique_ptr<TMvDataBase> database = OpenByPlace(session, FLocation.Path);
    FLent.push_back(std::move(database));
    return FLent.back().get();
}

void TQvDataUpgradeDbProvider::ReleasePooledConnection(TMvQuery* aQuery)
{
    if (aQuery)
        ReleasePooledConnection(static_cast<TMvDataBase*>(aQuery->Database()));
}

void TQvDataUpgradeDbProvider::ReleasePooledConnection(TMvDataBase* aDatabase)
{
    std::unique_ptr<TMvDataBase> released;
    {
        const std::lock_guard guard(FLock);
        const auto it = std::find_if(FLent.begin(), FLent.end(),
                                     [&](const auto& lent) { return lent.get() == aDatabase; });
        if (it == FLent.end())
            return;
        released = std::move(*it);
        FLent.erase(it);
        std::erase_if(FThreadConnections,
                      [&](const auto& entry) { return entry.second == aDatabase; });
    }
    // Closing gives the session back to the pool.
}

TMvDataBase* TQvDataUpgradeDbProvider::ThreadConnection()
{
    const std::lock_guard guard(FLock);
    const auto found = FThreadConnections.find(std::this_thread::get_id());
    if (found != FThreadConnections.end())
        return found->second;
    TMvDataBase* database = NewPooledDatabaseConnection();
    if (database)
        FThreadConnections.emplace(std::this_thread::get_id(), database);
    return database;
}

void TQvDataUpgradeDbProvider::ReleaseThreadConnection()
{
    TMvDataBase* database = nullptr;
    {
        const std::lock_guard guard(FLock);
        const auto found = FThreadConnections.find(std::this_thread::get_id());
        if (found == FThreadConnections.end())
            return;
        database = found->second;
    }
    ReleasePooledConnection(database);
}

namespace {

// The lock and the connection it stands on, the lock going first.
class THeldDatasetLock : public IQvDatasetLock
{
public:
    THeldDatasetLock(std::unique_ptr<TMvDataBase> aDatabase)
        : FDatabase(std::move(aDatabase))
        , FLock(std::make_unique<TQvDatasetLock>(*FDatabase, true))
    {}
    ~THeldDatasetLock() override { FLock.reset(); }
    THeldDatasetLock(const THeldDatasetLock&) = delete;
    THeldDatasetLock& operator=(const THeldDatasetLock&) = delete;

private:
    std::unique_ptr<TMvDataBase> FDatabase;
    std::unique_ptr<TQvDatasetLock> FLock;
};

} // namespace

std::unique_ptr<IQvDatasetLock> TQvDataUpgradeDbProvider::HoldExclusiveUse()
{
    if (!CanAcquireSession())
        throw EMvException(QStringLiteral("No connection to the set of books could be made."));
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(FLocation.Mode);
    session->SetServer(FLocation.Server);
    session->SetSessionName(QStringLiteral("DataUpgradeLock"));
    std::unique_ptr<TMvDataBase> database = OpenByPlace(session, FLocation.Path);
    return std::make_unique<THeldDatasetLock>(std::move(database));
}

void TQvDataUpgradeDbProvider::Stop()
{
    StopEngine();
}

void TQvDataUpgradeDbProvider::StopEngine()
{
    std::vector<std::unique_ptr<TMvDataBase>> lent;
    std::unique_ptr<TDbSessionPool> pool;
    {
        const std::lock_guard guard(FLock);
        lent = std::move(FLent);
        FLent.clear();
        FThreadConnections.clear();
        pool = std::move(FPool);
    }
    // The databases give their sessions back before the pool goes.
    lent.clear();
    pool.reset();
}
