/*
 * Exercises table access, filters and pooled sessions on a small Items table, once for each engine
 * of the parameterised suite. SetUp creates and fills the table; the tests then open it through a
 * TMvDataAccess, which pairs a table and a query on one database and counts its opens. Results are
 * mostly read back through DB_Table, so the tests fix what a call does to the underlying table as
 * well as what it returns. The expected counts and names rest on the three seeded rows.
 */
#include "database/access/tests/DbAccessTestSupport.h"

class MvDataAccessTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so this one has to stop as
        // well before it uses fDb.
        if (IsSkipped())
            return;
        fDb->CreateTable(ItemsDef());
        // Apple and Cherry share group 1 and banana is alone in group 2, which gives the counts of
        // 2 and 3 expected below. The lower-case banana is there for the upper-case search in
        // KeysAndRanges.
        AddItem(*fDb, "Items", 1, "Apple", 1, 1.5);
        AddItem(*fDb, "Items", 2, "banana", 2, 2.5);
        AddItem(*fDb, "Items", 3, "Cherry", 1, 3.5);
    }
};
QV_ON_EACH_ENGINE(MvDataAccessTest);

TEST_P(MvDataAccessTest, OpenAndCloseAreCounted)
{
    TMvDataAccess access(fDb.get(), "Items.nx1", "Key1", TReadWrite::rwReadWrite);
    EXPECT_FALSE(access.DB_Table().Active());
    // Two opens take the count to 2, so the first close lowers it to 1 and the table stays active;
    // the second reaches 0 and closes it.
    access.TableOpen();
    access.TableOpen();
    access.TableClose();
    EXPECT_TRUE(access.DB_Table().Active());
    EXPECT_EQ(access.OpenCount(), 1);
    access.TableClose();
    EXPECT_FALSE(access.DB_Table().Active());
    // A surplus close must leave the count at 0. If it fell to -1, the open below would give 0
    // instead of 1.
    access.TableClose();
    EXPECT_FALSE(access.DB_Table().Active());
    EXPECT_EQ(access.OpenCount(), 0);
    access.TableOpen();
    EXPECT_EQ(access.OpenCount(), 1);
    EXPECT_TRUE(access.DB_Table().Active());
}

TEST_P(MvDataAccessTest, MissingTableRaisesAndLeavesTheCount)
{
    auto access = TMvDataAccess::CreateNewAccess(fDb.get(), "Semaphore.nx1", "idxSemID",
                                                 TReadWrite::rwReadWrite);
    // The table name loses the .nx1 extension, while TableFileName keeps it.
    EXPECT_EQ(access->DB_Table().TableName(), "Semaphore");
    EXPECT_EQ(access->TableFileName(), "Semaphore.nx1");
    try {
        access->TableOpen();
        FAIL() << "no exception";
    } catch (const MvNexusDB::EMissingDataFile& e) {
        EXPECT_EQ(e.Message(), "Missing data table- \r\nSemaphore in Dataset.sqlite");
    }
    // An open that failed is not counted; a stray 1 here would turn the 1 expected after the retry
    // into 2.
    EXPECT_EQ(access->OpenCount(), 0);

    // Once the table is there, the next open tries again and succeeds.
    fDb->CreateTable(ItemsDef("Semaphore"));
    // The new table has the Items layout, which is indexed by Key1, so the idxSemID given at
    // creation is replaced before the retry.
    access->DB_Table().SetIndexName("Key1");
    access->TableOpen();
    EXPECT_EQ(access->OpenCount(), 1);
}

TEST_P(MvDataAccessTest, NamesAndModes)
{
    // A folder stays part of the table name but is dropped from the file name: sub/Items.nx1 gives
    // sub/Items and Items.nx1.
    TMvDataAccess inFolder(fDb.get(), "sub/Items.nx1", "Key1", TReadWrite::rwReadOnly);
    EXPECT_EQ(inFolder.DB_Table().TableName(), "sub/Items");
    EXPECT_EQ(inFolder.TableFileName(), "Items.nx1");

    for (TReadWrite mode : {TReadWrite::rwReadOnly, TReadWrite::rwReadWrite,
                            TReadWrite::rwExclusiveReadOnly, TReadWrite::rwExclusiveReadWrite}) {
        TMvDataAccess access(fDb.get(), "Items", "Key1", mode);
        EXPECT_EQ(access.ReadWrite(), mode);
        // Exclusive use says nothing about writing: of the four modes, the two read-only ones must
        // give a read-only table.
        const bool readOnly =
            mode == TReadWrite::rwReadOnly || mode == TReadWrite::rwExclusiveReadOnly;
        EXPECT_EQ(access.DB_Table().ReadOnly(), readOnly);
    }

    TMvDataAccess access(fDb.get(), "Items", "Key1", TReadWrite::rwReadWrite);
    // One call on the access sets the time-out of both its table and its query.
    access.SetTimeOut(1234);
    EXPECT_EQ(access.TimeOut(), 1234);
    EXPECT_EQ(access.DB_Table().TimeOut(), 1234);
    EXPECT_EQ(access.DB_Query().TimeOut(), 1234);
    EXPECT_EQ(access.DB_Query().Database(), fDb.get());
}

TEST_P(MvDataAccessTest, KeysAndRanges)
{
    TMvDataAccess access(fDb.get(), "Items", "Key1", TReadWrite::rwReadWrite);
    // A key search opens the table without counting an open.
    EXPECT_TRUE(access.FindKey("ByName", {"BANANA"}));
    EXPECT_EQ(access.OpenCount(), 0);
    // ByName ignores letter case, so BANANA has moved the table to banana, the row with ID 2.
    EXPECT_EQ(access.DB_Table().FieldByName("ID").AsInteger(), 2);
    EXPECT_FALSE(access.FindKey("Key1", {99}));

    // The index switch compares names exactly.
    access.ChangeKeyUsed("key1");
    // The current index is Key1 after the search above. key1 differs from it in case alone, yet
    // counts as a switch, and the name is kept as written.
    EXPECT_EQ(access.DB_Table().IndexName(), "key1");

    access.ChangeKeyUsed("KEY2");
    // Under KEY2 the range applies to the group, so 1 to 1 keeps Apple and Cherry; cancelling it
    // brings back all three rows.
    access.SetRange({1}, {1});
    EXPECT_TRUE(access.RangeSet());
    EXPECT_EQ(access.DB_Table().RecordCount(), 2);
    access.CancelRange();
    EXPECT_FALSE(access.RangeSet());
    EXPECT_EQ(access.DB_Table().RecordCount(), 3);

    // No row has a group from 7 to 9. TableEmpty therefore answers for the range, not for the
    // whole table, which still holds three rows.
    access.SetRange({7}, {9});
    access.DB_Table().First();
    EXPECT_TRUE(access.TableEmpty());
    access.CancelRange();
    access.DB_Table().First();
    EXPECT_FALSE(access.TableEmpty());

    access.FindNearest("Key1", {2});
    EXPECT_EQ(access.DB_Table().FieldByName("Name").AsString(), "banana");
}

TEST_P(MvDataAccessTest, IterationStopsAfterTheMoveThatFollowsFalse)
{
    TMvDataAccess access(fDb.get(), "Items", "Key1", TReadWrite::rwReadWrite);
    access.TableOpen();
    int calls = 0;
    // The callback returns false on its second call, at ID 2, but the cursor still moves on once
    // and rests on ID 3. A caller cannot count on finding the table at the row that ended the
    // loop.
    access.IterateAll(
        [&](TDbTable& table, void* other) {
            EXPECT_EQ(other, &calls);
            ++calls;
            return table.FieldByName("ID").AsInteger() != 2;
        },
        &calls);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(access.DB_Table().FieldByName("ID").AsInteger(), 3);

    fDb->CreateTable(ItemsDef("Empty"));
    TMvDataAccess empty(fDb.get(), "Empty", "Key1", TReadWrite::rwReadWrite);
    empty.TableOpen();
    int emptyCalls = 0;
    // An empty table gives no call at all; a single one would raise emptyCalls to 1.
    empty.IterateAll([&](TDbTable&, void*) { return ++emptyCalls > 0; }, nullptr);
    EXPECT_EQ(emptyCalls, 0);
}

TEST_P(MvDataAccessTest, TableLocksAreHeldByThisClient)
{
    TMvDataAccess access(fDb.get(), "Items", "Key1", TReadWrite::rwReadWrite);
    access.TableOpen();
    EXPECT_TRUE(access.TableWriteLock());
    access.TableWriteUnLock();
    EXPECT_FALSE(access.DB_Table().IsTableLockedBy(TDbLockType::ltWriteLock));
    EXPECT_TRUE(access.TableReadLock());
    access.TableReadUnLock();
    EXPECT_FALSE(access.DB_Table().IsTableLockedBy(TDbLockType::ltReadLock));
}

TEST_P(MvDataAccessTest, FilterEvaluationSettingChangesNothing)
{
    TMvTable local(fDb.get());
    TMvTable server(fDb.get());
    // Both tables get the same filter and differ only in the evaluation setting, so each must show
    // the two rows of group 1.
    for (TMvTable* table : {&local, &server}) {
        table->SetTableName("Items");
        table->SetFilter("Grp = 1");
        table->SetFiltered(true);
    }
    server.SetFilterEval(TffFilterEvaluationType::ffeServer);
    local.Open();
    server.Open();
    EXPECT_EQ(local.RecordCount(), 2);
    EXPECT_EQ(server.RecordCount(), 2);
}

TEST_P(MvDataAccessTest, PooledSessionGoesBackWithItsDatabase)
{
    TDbSessionPool pool(GetParam(), Server(), 2);
    {
        // The database gives its pooled session back when it is destroyed: one session is in use
        // inside the block and none after it.
        auto pooled = std::make_unique<TMvDataBase>(pool.AcquireSession());
        pooled->SetAliasPath(DatasetPath());
        pooled->Open();
        EXPECT_EQ(pool.SessionsInUse(), 1);
    }
    EXPECT_EQ(pool.SessionsInUse(), 0);

    // A plain session is its maker's: nothing is released.
    auto session = NewSession();
    session->Open();
    {
        TMvDataBase plain(session);
        plain.SetAliasPath(DatasetPath());
        plain.Open();
    }
    EXPECT_TRUE(session->Active());
}
