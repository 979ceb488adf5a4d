#pragma once

// The database providers. They borrow from the dataset and session layer, which owns the
// connection, the session pool and the main database and publishes them in
// DatabaseProviderState() (it implements IDbConnectionLayer).

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDbSessionPool;

// What the providers need of the connection layer of the open dataset.
class IDbConnectionLayer
{
public:
    virtual ~IDbConnectionLayer() = default;
    virtual bool DatabaseConnected() const = 0;
    virtual bool ServerSessionStarted() const = 0;
    // The alias of the open dataset.
    virtual QString AliasName() const = 0;
    virtual TDbSessionPool& SessionPool() = 0;
    virtual void RegisterSessionStateListener(ISessionStateListener* aListener) = 0;
    virtual void UnregisterSessionStateListener(ISessionStateListener* aListener) = 0;
};

// Process-wide state of the open dataset, written by the session layer on the main thread
// while no provider is at work and read without a lock.
struct TDatabaseProviderState
{
    std::shared_ptr<IDbConnectionLayer> ConnectionLayer; // null while nothing is connected
    TMvDataBase* MainDatabase = nullptr;
    // Set while a schema build or a data upgrade works on connections of its own: the source
    // gives the calling thread's connection of that work (a connection belongs to the thread
    // that opened it).
    bool UpgradeOverride = false;
    std::function<TMvDataBase*()> UpgradeDatabase;
    // The calling thread's connection of that work; null while none is set.
    TMvDataBase* UpgradeConnection() const
    {
        return UpgradeOverride && UpgradeDatabase ? UpgradeDatabase() : nullptr;
    }
    // Empty unless the integrity checks run against another alias.
    QString IntegrityCheckAliasName;
};

TDatabaseProviderState& DatabaseProviderState();

// Points the database providers at one connection of a schema build or an upgrade while the
// scope lasts; what was set before is set again afterwards.
class TUpgradeDatabaseScope
{
public:
    explicit TUpgradeDatabaseScope(TMvDataBase& aDatabase,
                                   TDatabaseProviderState& aState = DatabaseProviderState())
        : FState(aState)
        , FOverride(aState.UpgradeOverride)
        , FDatabase(aState.UpgradeDatabase)
    {
        FState.UpgradeOverride = true;
        FState.UpgradeDatabase = [database = &aDatabase] { return database; };
    }
    ~TUpgradeDatabaseScope()
    {
        FState.UpgradeOverride = FOverride;
        FState.UpgradeDatabase = FDatabase;
    }
    TUpgradeDatabaseScope(const TUpgradeDatabaseScope&) = delete;
    TUpgradeDatabaseScope& operator=(const TUpgradeDatabaseScope&) = delete;

private:
    TDatabaseProviderState& FState;
    bool FOverride;
    std::function<TMvDataBase*()> FDatabase;
};

class TDatabaseProvider : public virtual IDatabaseProvider, public ISessionStateNotifier
{
public:
    explicit TDatabaseProvider(TDatabaseProviderState& aState = DatabaseProviderState());

    bool CanAcquireSession() override;
    // The upgrade's database while its override is set, else the main database.
    TMvDataBase* Database() override;
    bool IsSessionStarted() override;
    void RegisterSessionStateListener(ISessionStateListener* aListener) override;
    void UnregisterSessionStateListener(ISessionStateListener* aListener) override;

protected:
    TDatabaseProviderState& fState;
};

class TThreadPoolDatabaseProvider : public IThreadPoolDatabaseProvider
{
public:
    explicit TThreadPoolDatabaseProvider(TDatabaseProviderState& aState = DatabaseProviderState());
    // Databases still lent out go with the provider, their sessions back to the pool.
    ~TThreadPoolDatabaseProvider() override;

    TMvDataBase* NewPooledDatabaseConnection() override;
    bool CanAcquireSession() override;
    void ReleasePooledConnection(TMvQuery* aQuery) override;
    void ReleasePooledConnection(TMvDataBase* aDatabase) override;

private:
    void Release(TDbDatabase* aDatabase);

    TDatabaseProviderState& fState;
    std::vector<std::unique_ptr<TMvDataBase>> fLent;
};

class TThreadDatabaseProvider : public TDatabaseProvider, public virtual IThreadDatabaseProvider
{
public:
    explicit TThreadDatabaseProvider(std::shared_ptr<IThreadPoolDatabaseProvider> aPool,
                                     TDatabaseProviderState& aState = DatabaseProviderState());
    ~TThreadDatabaseProvider() override;

    // Borrowed on the first call and kept; null while no session can be acquired.
    TMvDataBase* Database() override;

protected:
    std::shared_ptr<IThreadPoolDatabaseProvider> fPool;
    TMvDataBase* fDatabase = nullptr;
};

class TPerThreadDatabaseProvider : public TThreadDatabaseProvider, public IPerThreadDatabaseProvider
{
public:
    using TThreadDatabaseProvider::TThreadDatabaseProvider;
    TMvDataBase* Database() override { return TThreadDatabaseProvider::Database(); }
    bool CanAcquireSession() override { return TThreadDatabaseProvider::CanAcquireSession(); }
    // Gives the database back; the next Database call borrows a new one.
    void ReleaseConnection() override;
};

class TIntegrityCheckDatabaseProvider : public TDatabaseProvider,
                                        public virtual IIntegrityCheckDatabaseProvider
{
public:
    explicit TIntegrityCheckDatabaseProvider(
        TDatabaseProviderState& aState = DatabaseProviderState());
    ~TIntegrityCheckDatabaseProvider() override;

    // Without an integrity-check alias, the plain provider's answer; else a database of its
    // own on that alias, made on the first call.
    TMvDataBase* Database() override;

private:
    std::unique_ptr<TMvDataBase> fDatabase;
};

class TDataQueryProvider : public IDataQueryProvider
{
public:
    explicit TDataQueryProvider(TDatabaseProviderState& aState = DatabaseProviderState());
    ~TDataQueryProvider() override;
    // A query on the main database, made on the first call and kept.
    TMvQuery* Query() override;

private:
    TDatabaseProviderState& fState;
    std::unique_ptr<TMvQuery> fQuery;
};
