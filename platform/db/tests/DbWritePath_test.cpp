#include "DbTestSupport.h"

namespace {

// What a cursor's writes cost the engine inside a transaction, and that they keep every rule
// the cheaper path might bend.
class DbWritePath : public DbPeopleTest
{
protected:
    std::unique_ptr<TDbTable> OpenPeople(TDbDatabase& db)
    {
        auto t = std::make_unique<TDbTable>(&db);
        t->SetTableName("People");
        t->Open();
        return t;
    }
};

// Inside one write transaction no other connection can lock the table, so the lock rows are read
// once for all its writes; a lock taken between two transactions is seen by the next one.
TEST_P(DbWritePath, WritesOfOneTransactionReadTheTableLocksOnce)
{
    if (Remote())
        GTEST_SKIP() << "statements are counted at the embedded engine";
    auto t = OpenPeople(*FDb);
    {
        TDbTransaction transaction(*FDb);
        {
            TStatementCounter lookups(*FDb, "__qv_locks");
            for (int i = 1; i <= 20; ++i)
                AddPerson(*t, QStringLiteral("P%1").arg(i), 1, i);
            EXPECT_EQ(lookups.Count(), 1);
        }
        // A record lock is still taken and given back.
        t->First();
        t->Edit();
        t->FieldByName("Rank").SetAsInteger(99);
        t->Post();
        transaction.Commit();
    }
    auto other = Connect();
    ASSERT_TRUE(other->Locks().TryLock("People", TDbLockKind::lkTableWrite));
    TDbTransaction transaction(*FDb);
    t->Append();
    t->FieldByName("Name").SetAsString("Late");
    EXPECT_THROW(t->Post(), EDbLockError);
    t->Cancel();
    // Refused once, refused again: a held lock is never taken as free.
    t->Append();
    t->FieldByName("Name").SetAsString("Later");
    EXPECT_THROW(t->Post(), EDbLockError);
    t->Cancel();
}

QV_ON_EACH_ENGINE(DbWritePath);

} // namespace
