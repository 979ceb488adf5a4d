#include "database/access/ADatabaseProvider.h"

#include "platform/db/DbSession.h"

#include <algorithm>

TDatabaseProviderState& DatabaseProviderState()
{
    static TDatabaseProviderState state;
    return state;
}

namespace {

bool CanAcquire(const TDatabaseProviderState& aState)
{
    return aState.ConnectionLayer && aState.ConnectionLayer->DatabaseConnected();
}

// A database on a session taken from the connection layer's pool, on the given alias, closed.
std::unique_ptr<TMvDataBase> NewPooledDatabase(IDbConnectionLayer& aLayer,
                                               const QString& aAliasName,
                                               const QString& aSessionName = QString())
{
    auto session = aLayer.SessionPool().AcquireSession();
    if (!aSessionName.isEmpty())
        session->SetSessionName(aSessionName);
    auto database = std::make_unique<TMvDataBase>(session);
    database->SetAliasName(aAliasName);
    return database;
}

} // namespace

TDatabaseProvider::TDatabaseProvider(TDatabaseProviderState& aState)
    : fState(aState)
{}

bool TDatabaseProvider::CanAcquireSession()
{
    return CanAcquire(fState);
}

TMvDataBase* TDatabaseProvider::Database()
{
    if (TMvDataBase* upgrade = fState.UpgradeConnection())
        return upgrade;
    return fState.MainDatabase;
}

bool TDatabaseProvider::IsSessionStarted()
{
    return fState.ConnectionLayer && fState.ConnectionLayer->ServerSessionStarted();
}

void TDatabaseProvider::RegisterSessionStateListener(ISessionStateListener* aListener)
{
    if (fState.ConnectionLayer)
        fState.ConnectionLayer->RegisterSessionStateListener(aListener);
}

void TDatabaseProvider::UnregisterSessionStateListener(ISessionStateListener* aListener)
{
    if (fState.ConnectionLayer)
        fState.ConnectionLayer->UnregisterSessionStateListener(aListener);
}

// --- pool ---

TThreadPoolDatabaseProvider::TThreadPoolDatabaseProvider(TDatabaseProviderState& aState)
    : fState(aState)
{}

TThreadPoolDatabaseProvider::~TThreadPoolDatabaseProvider() = default;

bool TThreadPoolDatabaseProvider::CanAcquireSession()
{
    return CanAcquire(fState);
}

TMvDataBase* TThreadPoolDatabaseProvider::NewPooledDatabaseConnection()
{
    if (!CanAcquireSession())
        return nullptr;
    fLent.push_back(NewPooledDatabase(*fState.ConnectionLayer, fState.ConnectionLayer->AliasName(),
                                      QStringLiteral("ThreadPoolDatabaseProviderSession")));
    return fLent.back().get();
}

void TThreadPoolDatabaseProvider::ReleasePooledConnection(TMvDataBase* aDatabase)
{
    Release(aDatabase);
}

void TThreadPoolDatabaseProvider::ReleasePooledConnection(TMvQuery* aQuery)
{
    if (aQuery)
        Release(aQuery->Database());
}

void TThreadPoolDatabaseProvider::Release(TDbDatabase* aDatabase)
{
    if (!aDatabase || !aDatabase->Session() || !aDatabase->Session()->Pool())
        return;
    const auto it = std::find_if(fLent.begin(), fLent.end(), [&](const auto& lent) {
        return static_cast<TDbDatabase*>(lent.get()) == aDatabase;
    });
    if (it != fLent.end()) {
        fLent.erase(it); // the database gives its session back as it goes
        return;
    }
    // Lent by someone else: its session still goes back, the owner frees the object.
    const std::shared_ptr<TDbSession> session = aDatabase->Session();
    aDatabase->Close();
    if (session->Active())
        session->Pool()->ReleaseSession(session);
    aDatabase->SetSession(nullptr);
}

// --- thread ---

TThreadDatabaseProvider::TThreadDatabaseProvider(std::shared_ptr<IThreadPoolDatabaseProvider> aPool,
                                                 TDatabaseProviderState& aState)
    : TDatabaseProvider(aState)
    , fPool(std::move(aPool))
{}

TThreadDatabaseProvider::~TThreadDatabaseProvider()
{
    if (fDatabase)
        fPool->ReleasePooledConnection(fDatabase);
}

TMvDataBase* TThreadDatabaseProvider::Database()
{
    if (!CanAcquireSession())
        return nullptr;
    if (!fDatabase)
        fDatabase = fPool->NewPooledDatabaseConnection();
    return fDatabase;
}

void TPerThreadDatabaseProvider::ReleaseConnection()
{
    if (!fDatabase)
        return;
    fPool->ReleasePooledConnection(fDatabase);
    fDatabase = nullptr;
}

// --- integrity check ---

TIntegrityCheckDatabaseProvider::TIntegrityCheckDatabaseProvider(TDatabaseProviderState& aState)
    : TDatabaseProvider(aState)
{}

TIntegrityCheckDatabaseProvider::~TIntegrityCheckDatabaseProvider() = default;

TMvDataBase* TIntegrityCheckDatabaseProvider::Database()
{
    if (fState.IntegrityCheckAliasName.isEmpty())
        return TDatabaseProvider::Database();
    if (!fDatabase && fState.ConnectionLayer)
        fDatabase = NewPooledDatabase(*fState.ConnectionLayer, fState.IntegrityCheckAliasName);
    return fDatabase.get();
}

// --- query ---

TDataQueryProvider::TDataQueryProvider(TDatabaseProviderState& aState)
    : fState(aState)
{}

TDataQueryProvider::~TDataQueryProvider() = default;

TMvQuery* TDataQueryProvider::Query()
{
    if (!fQuery)
        fQuery = std::make_unique<TMvQuery>(fState.MainDatabase);
    return fQuery.get();
}
