// The stamp of what an embedded dataset stands at: the same while nothing a connection reads
// can have changed, another after every kind of change, none where it could not be trusted.

#include "DbTestSupport.h"
#include "platform/db/DbDataStamp.h"
#include "platform/db/DbTransaction.h"

#include <functional>

namespace {

// Adds two people through a cursor local to SetUp(), so the tests start with rows to change but
// with no table object of their own.
class DbDataStampTest : public DbPeopleTest
{
protected:
    void SetUp() override
    {
        DbPeopleTest::SetUp();
        if (IsSkipped())
            return;
        TDbTable people(FDb.get());
        people.SetTableName(QStringLiteral("People"));
        people.Open();
        AddPerson(people, QStringLiteral("Ann"), 1, 1);
        AddPerson(people, QStringLiteral("Bob"), 2, 2);
    }

    void Run(TDbDatabase& db, const QString& sql) { db.Execute(sql); }
    QString People() const { return FDb->QuoteName(QStringLiteral("People")); }
};

TEST_P(DbDataStampTest, TheSameWhileNothingCanHaveChangedAndAnotherAfterEveryChange)
{
    if (Remote()) {
        EXPECT_FALSE(DataStamp(*FDb).has_value()) << "the server keeps no such count";
        return;
    }
    const std::optional<TDbDataStamp> first = DataStamp(*FDb);
    ASSERT_TRUE(first.has_value());
    FDb->Execute(QStringLiteral("SELECT * FROM %1").arg(People()));
    EXPECT_EQ(DataStamp(*FDb), first) << "a read changes nothing";
    {
        // The connection is declared before its transaction and so outlives it: at the closing
        // brace the transaction goes first and, never committed, undoes the delete.
        std::unique_ptr<TDbDatabase> other = Connect();
        TDbTransaction open(*other);
        Run(*other, QStringLiteral("DELETE FROM %1").arg(People()));
        EXPECT_EQ(DataStamp(*FDb), first) << "another connection's change it has not committed";
    }
    EXPECT_EQ(DataStamp(*FDb), first) << "nor once it is undone";

    // Copied while Ann is still there and Grp is unchanged, so putting it back at the end of the
    // list is a real change of the data.
    const QString backup = QvTest::TempPath("copy/Dataset.sqlite");
    FDb->BackupTo(backup);
    // The entries run in order and build on each other: another connection drops the index that
    // this one has created. The temporary table takes over the name People for this connection
    // alone, so what it reads under that name changes although the file's table does not.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a row of its own",
         [&] { Run(*FDb, QStringLiteral("DELETE FROM %1 WHERE \"Name\" = 'Ann'").arg(People())); }},
        {"a row of another connection",
         [&] { Run(*Connect(), QStringLiteral("UPDATE %1 SET \"Grp\" = 7").arg(People())); }},
        {"a transaction of its own",
         [&] {
             TDbTransaction transaction(*FDb);
             Run(*FDb, QStringLiteral("UPDATE %1 SET \"Grp\" = 8").arg(People()));
             transaction.Commit();
         }},
        {"a transaction undone",
         [&] {
             // Without a Commit() the update is undone at the end of the lambda. A new stamp is
             // expected all the same: equal stamps mean equal data, but different stamps need not
             // mean different data.
             TDbTransaction transaction(*FDb);
             Run(*FDb, QStringLiteral("UPDATE %1 SET \"Grp\" = 9").arg(People()));
         }},
        {"an index of its own",
         [&] {
             Run(*FDb, QStringLiteral("CREATE INDEX \"Extra\" ON %1 (\"Rank\")").arg(People()));
         }},
        {"a table of another connection",
         [&] { Run(*Connect(), QStringLiteral("DROP INDEX \"Extra\"")); }},
        {"a table of its own that no other connection sees",
         [&] { Run(*FDb, QStringLiteral("CREATE TEMP TABLE \"People\" (\"Name\" TEXT)")); }},
        {"the dataset put back from a copy", [&] { FDb->RestoreFrom(backup); }},
    };
    // Taken after the backup, so nothing the copying does can pass for the first change.
    std::optional<TDbDataStamp> before = DataStamp(*FDb);
    for (const auto& [name, change] : changes) {
        change();
        const std::optional<TDbDataStamp> after = DataStamp(*FDb);
        ASSERT_TRUE(after.has_value()) << name;
        EXPECT_NE(after, before) << name;
        // Each stamp is compared with the one just before it, so every single change has to show
        // by itself and cannot hide behind an earlier one.
        before = after;
    }

    FDb->Close();
    FDb->Open();
    const std::optional<TDbDataStamp> reopened = DataStamp(*FDb);
    ASSERT_TRUE(reopened.has_value());
    // Only the Connection part is compared: reopening changes no data, yet a stamp from before the
    // close must not equal one from after it.
    EXPECT_NE(reopened->Connection, before->Connection) << "another open, another connection";
}

TEST_P(DbDataStampTest, NoneInsideATransactionOrOnAClosedDatabase)
{
    {
        // Even a transaction that has changed nothing yet gives no stamp. Remote() needs no
        // separate branch here, since a server has none in either case.
        TDbTransaction transaction(*FDb);
        EXPECT_FALSE(DataStamp(*FDb).has_value());
    }
    FDb->Close();
    EXPECT_FALSE(DataStamp(*FDb).has_value());
}

QV_ON_EACH_ENGINE(DbDataStampTest);

} // namespace
