/*
 * Checks which database each provider hands out and that borrowed sessions go back to the pool.
 * Every provider is built on the fixture's state, and a test steers it by filling in that state:
 * the connection layer, the upgrade override or the integrity-check alias. The fake layer wraps a
 * real session pool, so its count of sessions in use shows whether something was borrowed, kept or
 * returned.
 */
#include "database/access/ADatabaseProvider.h"
#include "database/access/tests/DbAccessTestSupport.h"

namespace {

// The connection layer as the session layer gives it: a pool of sessions on the dataset.
class TFakeConnectionLayer : public IDbConnectionLayer
{
public:
    TFakeConnectionLayer(TDbServerMode aMode, const TDbServerSettings& aServer,
                         const QString& aAlias, const QString& aPath)
        : fPool(aMode, aServer, 4)
        , fAlias(aAlias)
    {
        // Only the embedded engine needs the alias mapped to a folder; on the server the alias
        // already names the database.
        if (aMode == TDbServerMode::smEmbedded)
            fPool.AddAlias(aAlias, aPath);
    }

    bool DatabaseConnected() const override { return Connected; }
    bool ServerSessionStarted() const override { return Started; }
    QString AliasName() const override { return fAlias; }
    TDbSessionPool& SessionPool() override { return fPool; }
    void RegisterSessionStateListener(ISessionStateListener* aListener) override
    {
        Listeners << aListener;
    }
    void UnregisterSessionStateListener(ISessionStateListener* aListener) override
    {
        Listeners.removeAll(aListener);
    }

    // Public so that a test can break the connection while the layer itself stays in place.
    bool Connected = true;
    bool Started = true;
    QList<ISessionStateListener*> Listeners;

private:
    TDbSessionPool fPool;
    QString fAlias;
};

class TListener : public ISessionStateListener
{
public:
    // Does nothing, since the tests only look at whether the listener's address is in the layer's
    // list.
    void SessionStateChanged(bool) override {}
};

} // namespace

class DatabaseProviderTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // The return in the base SetUp leaves only that method, so the skip is tested again here;
        // without it fDb would still be null below.
        if (IsSkipped())
            return;
        // Remote, an alias is the name of a database on the server.
        fAlias = Remote() ? FPg->Name() : QStringLiteral("Books");
        fLayer = std::make_shared<TFakeConnectionLayer>(GetParam(), Server(), fAlias, DataFolder());
        // A plain pointer: the base class owns the database, and this fixture's members are
        // destroyed before it. The connection layer is left unset, so each test that needs one
        // assigns it.
        fState.MainDatabase = fDb.get();
        // Items is created through the main connection, so finding it through a borrowed database
        // proves that both are on the same dataset.
        fDb->CreateTable(ItemsDef());
    }

    TDbSessionPool& Pool() { return fLayer->SessionPool(); }

    QString fAlias;
    std::shared_ptr<TFakeConnectionLayer> fLayer;
    TDatabaseProviderState fState;
};
QV_ON_EACH_ENGINE(DatabaseProviderTest);

TEST_P(DatabaseProviderTest, NothingIsBorrowedWithoutAConnection)
{
    auto pool = std::make_shared<TThreadPoolDatabaseProvider>(fState);
    TThreadDatabaseProvider provider(pool, fState);
    EXPECT_FALSE(provider.CanAcquireSession());
    EXPECT_EQ(provider.Database(), nullptr);
    EXPECT_EQ(pool->NewPooledDatabaseConnection(), nullptr);
    EXPECT_FALSE(provider.IsSessionStarted());
    TListener listener;
    // Registering without a connection layer has to be harmless, as there is nobody to pass the
    // listener on to.
    provider.RegisterSessionStateListener(&listener);

    fState.ConnectionLayer = fLayer;
    // Now a layer exists but is not connected: the answer is still null, and the attempt must not
    // leave a session taken from the pool.
    fLayer->Connected = false;
    EXPECT_EQ(provider.Database(), nullptr);
    EXPECT_EQ(Pool().SessionsInUse(), 0);
}

TEST_P(DatabaseProviderTest, ThreadProviderKeepsOneDatabaseAndGivesItBack)
{
    fState.ConnectionLayer = fLayer;
    {
        auto pool = std::make_shared<TThreadPoolDatabaseProvider>(fState);
        TThreadDatabaseProvider provider(pool, fState);
        TMvDataBase* db = provider.Database();
        ASSERT_NE(db, nullptr);
        // The database is lent closed; the borrower opens it.
        EXPECT_FALSE(db->Active());
        EXPECT_EQ(db->Session()->SessionName(), "ThreadPoolDatabaseProviderSession");
        // The second call gives the same pointer, so the count stays at 1 instead of rising to 2.
        EXPECT_EQ(provider.Database(), db);
        EXPECT_EQ(Pool().SessionsInUse(), 1);
        db->Open();
        EXPECT_TRUE(db->TableExists("Items"));
    }
    EXPECT_EQ(Pool().SessionsInUse(), 0);
}

TEST_P(DatabaseProviderTest, PerThreadProviderBorrowsAgainAfterRelease)
{
    fState.ConnectionLayer = fLayer;
    auto pool = std::make_shared<TThreadPoolDatabaseProvider>(fState);
    TPerThreadDatabaseProvider provider(pool, fState);
    IPerThreadDatabaseProvider& perThread = provider;
    ASSERT_NE(perThread.Database(), nullptr);
    perThread.Database()->Open();
    perThread.ReleaseConnection();
    EXPECT_EQ(Pool().SessionsInUse(), 0);
    // A second release with nothing borrowed must do no harm; the next call to Database() then
    // borrows anew and the count goes from 0 to 1.
    perThread.ReleaseConnection();
    ASSERT_NE(perThread.Database(), nullptr);
    EXPECT_EQ(Pool().SessionsInUse(), 1);
}

TEST_P(DatabaseProviderTest, PoolReleasesOnlyPooledDatabases)
{
    fState.ConnectionLayer = fLayer;
    TThreadPoolDatabaseProvider pool(fState);
    // The main database did not come from the pool, so releasing it must leave it open.
    pool.ReleasePooledConnection(fDb.get());
    EXPECT_TRUE(fDb->Active());

    TMvDataBase* lent = pool.NewPooledDatabaseConnection();
    ASSERT_NE(lent, nullptr);
    lent->Open();
    TMvQuery query(lent);
    // The release also accepts a query and finds the lent database through it: the session count
    // falls back to 0.
    pool.ReleasePooledConnection(&query);
    EXPECT_EQ(Pool().SessionsInUse(), 0);
}

TEST_P(DatabaseProviderTest, PlainProviderAnswersTheOverrideWhileItIsSet)
{
    TDatabaseProvider provider(fState);
    EXPECT_EQ(provider.Database(), fDb.get());
    auto upgrade = Connect();
    TMvDataBase* given = upgrade.get();
    fState.UpgradeDatabase = [given] { return given; };
    // Supplying the upgrade database is not enough; the provider switches only when the flag is
    // set. It was built before both changes, so it has to read the state at each call.
    EXPECT_EQ(provider.Database(), fDb.get());
    fState.UpgradeOverride = true;
    EXPECT_EQ(provider.Database(), upgrade.get());

    fState.ConnectionLayer = fLayer;
    EXPECT_TRUE(provider.CanAcquireSession());
    EXPECT_TRUE(provider.IsSessionStarted());
    TListener listener;
    provider.RegisterSessionStateListener(&listener);
    EXPECT_EQ(fLayer->Listeners.size(), 1);
    provider.UnregisterSessionStateListener(&listener);
    EXPECT_TRUE(fLayer->Listeners.isEmpty());
}

TEST_P(DatabaseProviderTest, IntegrityCheckDatabaseOnItsOwnAlias)
{
    fState.ConnectionLayer = fLayer;
    {
        TIntegrityCheckDatabaseProvider provider(fState);
        // Without an alias name the check runs on the main database; naming one makes the provider
        // open its own, which it then keeps for later calls.
        EXPECT_EQ(provider.Database(), fDb.get());
        fState.IntegrityCheckAliasName = fAlias;
        TMvDataBase* own = provider.Database();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, fDb.get());
        EXPECT_EQ(provider.Database(), own);
        own->Open();
        EXPECT_TRUE(own->TableExists("Items"));
        EXPECT_EQ(Pool().SessionsInUse(), 1);
    }
    EXPECT_EQ(Pool().SessionsInUse(), 0);
}

TEST_P(DatabaseProviderTest, QueryProviderKeepsOneQueryOnTheMainDatabase)
{
    // No connection layer is set here: the query needs only the main database.
    TDataQueryProvider provider(fState);
    TMvQuery* query = provider.Query();
    EXPECT_EQ(query->Database(), fDb.get());
    EXPECT_EQ(provider.Query(), query);
}
