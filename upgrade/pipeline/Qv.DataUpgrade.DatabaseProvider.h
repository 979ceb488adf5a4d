#pragma once

// The upgrade's own connections to the dataset: a session pool of its own under the owner's
// login (an upgrade builds tables), one open connection per asking thread for the database
// factory, and nothing held open once stopped.

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "platform/db/DbSession.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The dataset's files are held by another program.
QV_DECLARE_EXCEPTION(EQvDataUpgradeLockException, EMvException);

// Where the upgraded dataset is and who works on it.
struct TQvDataUpgradeDatasetLocation
{
    TDbServerMode Mode = TDbServerMode::smEmbedded;
    // Embedded: the data folder; remote: the dataset's database on the server.
    QString Path;
    // Remote: the server and the owner's login.
    TDbServerSettings Server;
};

// The open session's dataset, worked on under the owner's login.
TQvDataUpgradeDatasetLocation OpenDatasetLocation();

class IQvDataUpgradeDatabaseProvider : public IThreadPoolDatabaseProvider
{
public:
    // Closes every connection and the pool; the next connection starts a new pool.
    virtual void Stop() = 0;
    // The calling thread's open connection, made on its first call; the provider keeps it.
    virtual TMvDataBase* ThreadConnection() = 0;
    // Closes the calling thread's connection, on the thread that made it.
    virtual void ReleaseThreadConnection() = 0;
    // Exclusive use of the dataset, on a connection of its own that Stop leaves open, held
    // until the answer goes; raises when another program uses the dataset.
    virtual std::unique_ptr<IQvDatasetLock> HoldExclusiveUse() = 0;
};

class TQvDataUpgradeDbProvider : public IQvDataUpgradeDatabaseProvider
{
public:
    explicit TQvDataUpgradeDbProvider(TQvDataUpgradeDatasetLocation aLocation);
    ~TQvDataUpgradeDbProvider() override;
    TQvDataUpgradeDbProvider(const TQvDataUpgradeDbProvider&) = delete;
    TQvDataUpgradeDbProvider& operator=(const TQvDataUpgradeDbProvider&) = delete;

    // An open database on a pooled session; raises EQvDataUpgradeLockException when the
    // dataset's files are locked.
    TMvDataBase* NewPooledDatabaseConnection() override;
    bool CanAcquireSession() override;
    void ReleasePooledConnection(TMvQuery* aQuery) override;
    void ReleasePooledConnection(TMvDataBase* aDatabase) override;
    void Stop() override;
    TMvDataBase* ThreadConnection() override;
    void ReleaseThreadConnection() override;
    std::unique_ptr<IQvDatasetLock> HoldExclusiveUse() override;

private:
    TDbSessionPool& Pool();
    void StopEngine();

    TQvDataUpgradeDatasetLocation FLocation;
    std::recursive_mutex FLock;
    std::unique_ptr<TDbSessionPool> FPool;
    std::vector<std::unique_ptr<TMvDataBase>> FLent;
    std::map<std::thread::id, TMvDataBase*> FThreadConnections;
};
