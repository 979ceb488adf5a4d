/*
 * Checks how dissections get their export record numbers in the DissMap table. Tests fill Dissect
 * with keys, run UpdateMap, or TDissMapNumbering for a numbering beside a read, and look the
 * numbers up by key. A month without a map row starts at month * 100000 + last digit of the year *
 * 10000 + 2, and further dissections go up by 5 in key order; a month with numbers goes on from
 * the highest. Some tests need the server and skip themselves elsewhere.
 */
#include "export/EDissMapD.h"

#include "database/access/MvDB.h"
#include "export/tests/ExportTestSupport.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>

#include <chrono>
#include <future>
#include <thread>

namespace {

QDateTime Month(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0));
}

// A dissection's key without the sub-account, which is 0 throughout these tests.
struct TDissKey
{
    int Account;
    QDateTime Period;
    int TransNum;
    int Count;
};

class RecordIdMapTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        // The program sets the legacy data access's template folder at start-up.
        SetDataAccessTemplateDir(QvTest::TempPath(QStringLiteral("Template")));
        CreateDictionaryTable(*FDb, nxcgDissect);
    }
    // The template folder is a process-wide setting and would otherwise reach the next test.
    void TearDown() override { SetDataAccessTemplateDir(QString()); }

    void AddDissection(const TDissKey& key)
    {
        InsertRow(*FDb, QStringLiteral("Dissect"), Values(key));
    }

    static QVariantMap Values(const TDissKey& key)
    {
        // Dissect and DissMap share these key columns, so the same values can seed either table;
        // DissMap takes a Record ID besides.
        return {{QStringLiteral("Account ID"), key.Account},
                {QStringLiteral("SubAccount ID"), 0},
                {QStringLiteral("Period"), key.Period},
                {QStringLiteral("Trans Num"), key.TransNum},
                {QStringLiteral("Dissect Count"), key.Count}};
    }

    int32_t IdOf(TDissMap_D& map, const TDissKey& key)
    {
        // RecordID wants the dissect count before the transaction number, the reverse of the key's
        // order. Both are integers, so a swap would still compile.
        return map.RecordID(key.Account, 0, key.Count, key.TransNum, key.Period);
    }
};

TEST_P(RecordIdMapTest, NewDissectionsGetNumbersAndExistingOnesKeepTheirs)
{
    const TDissKey given{3, Month(2023, 7), 1, 1};
    // Numbers follow the key: the account before the transaction number.
    const TDissKey july2023a{2, Month(2023, 7), 9, 1};
    // July 2023 already has 730040 for the given key, so its other three dissections continue with
    // 730045, 730050 and 730055.
    const TDissKey july2023b{3, Month(2023, 7), 1, 2};
    const TDissKey july2023c{3, Month(2023, 7), 2, 1};
    const TDissKey march2025{3, Month(2025, 3), 5, 1};
    const TDissKey december2024a{4, Month(2024, 12), 1, 1};
    const TDissKey december2024b{4, Month(2024, 12), 1, 2};
    const TDissKey july2013{5, Month(2013, 7), 1, 1};
    // Numbered before, without a number: the period's next one is 5.
    const TDissKey unnumbered{3, Month(2022, 5), 1, 1};
    const TDissKey may2022{3, Month(2022, 5), 2, 1};
    // Added out of key order, so that numbers handed out in order of entry would fail the test.
    for (const auto& key : {december2024b, given, march2025, july2013, july2023c, december2024a,
                            july2023b, july2023a, unnumbered, may2022})
        AddDissection(key);
    {
        // One dissection was numbered by an earlier export, with a number of its own.
        CreateDictionaryTable(*FDb, nxcgDissMap);
        QVariantMap row = Values(given);
        row.insert(QStringLiteral("Record ID"), 730040);
        InsertRow(*FDb, QStringLiteral("DissMap"), row);
        // This row has a key but no Record ID. The update leaves it so and its look-up gives 0,
        // while the month's next dissection gets 0 + 5 = 5.
        InsertRow(*FDb, QStringLiteral("DissMap"), Values(unnumbered));
    }

    TDissMap_D map(FDb.get());
    QList<std::pair<int, int>> reports;
    map.UpdateMap([&](int count, int total) { reports.append({count, total}); });
    // It begins and it is done.
    EXPECT_EQ(reports, (QList<std::pair<int, int>>{{0, 10}, {10, 10}}));
    EXPECT_EQ(map.Progress(), 10);
    EXPECT_EQ(map.DissectCount(), 10);

    EXPECT_EQ(IdOf(map, given), 730040);
    EXPECT_EQ(IdOf(map, july2023a), 730045);
    EXPECT_EQ(IdOf(map, july2023b), 730050);
    EXPECT_EQ(IdOf(map, july2023c), 730055);
    EXPECT_EQ(IdOf(map, unnumbered), 0);
    EXPECT_EQ(IdOf(map, may2022), 5);
    EXPECT_EQ(IdOf(map, march2025), 350002);
    // Month 12 of a year ending in 4: 1200000 + 40000 + 2 = 1240002, and 1240007 for the next.
    EXPECT_EQ(IdOf(map, december2024a), 1240002);
    EXPECT_EQ(IdOf(map, december2024b), 1240007);
    // Ten years on, a month starts at the same number.
    EXPECT_EQ(IdOf(map, july2013), 730002);
    // A key that belongs to no dissection gives 0 and no error.
    EXPECT_EQ(IdOf(map, {9, Month(2023, 7), 1, 1}), 0);

    // A second run numbers only what is new.
    AddDissection({4, Month(2024, 12), 2, 1});
    TDissMap_D rerun(FDb.get());
    rerun.UpdateMap();
    // Ten rows from the first run and one new. December 2024 had reached 1240007, so the new
    // dissection gets 1240012.
    EXPECT_EQ(TableRows(*FDb, QStringLiteral("DissMap")).size(), 11);
    EXPECT_EQ(IdOf(rerun, july2023b), 730050);
    EXPECT_EQ(IdOf(rerun, {4, Month(2024, 12), 2, 1}), 1240012);
}

TEST_P(RecordIdMapTest, ManyNewDissectionsAreNumberedInKeyOrderAcrossBatches)
{
    // More than a batch of inserts, and a part batch after the whole ones.
    const int count = 137;
    // Counting down makes the order of entry the reverse of the key order.
    for (int num = count; num >= 1; --num)
        AddDissection({3, Month(2023, 7), num, 1});
    AddDissection({3, Month(2025, 3), 1, 1});
    TDissMap_D map(FDb.get());
    map.UpdateMap();
    EXPECT_EQ(TableRows(*FDb, QStringLiteral("DissMap")).size(), count + 1);
    // The last of them gets 730002 + 5 * 136 = 730682. A gap or a repeat at the edge of a batch
    // would shift the numbers after it.
    for (int num = 1; num <= count; ++num)
        ASSERT_EQ(IdOf(map, {3, Month(2023, 7), num, 1}), 730002 + 5 * (num - 1)) << num;
    EXPECT_EQ(IdOf(map, {3, Month(2025, 3), 1, 1}), 350002);
}

TEST_P(RecordIdMapTest, TheMapIsCreatedWhenTheDatasetHasNone)
{
    AddDissection({3, Month(2025, 3), 1, 1});
    TDissMap_D map(FDb.get());
    // Making the object does not create the table; UpdateMap does.
    EXPECT_FALSE(map.Exists());
    map.UpdateMap();
    EXPECT_TRUE(map.Exists());
    EXPECT_EQ(map.RecordID(3, 0, 1, 1, Month(2025, 3)), 350002);
}

TEST_P(RecordIdMapTest, AServerMapKeepsItsIndexesAndItsFiguresAreFreshAfterANumbering)
{
    if (!Remote())
        GTEST_SKIP() << "the server's indexes and planner figures";
    CreateDictionaryTable(*FDb, nxcgDissMap);
    const auto indexes = [&] {
        QStringList definitions;
        QSqlQuery query = FDb->Execute(QStringLiteral(
            "SELECT indexdef FROM pg_indexes WHERE tablename = 'DissMap' ORDER BY indexname"));
        while (query.next())
            definitions << query.value(0).toString();
        return definitions;
    };
    // Whole definitions are compared, not just names, so an index rebuilt during the numbering has
    // to come back the same.
    const QStringList before = indexes();
    ASSERT_EQ(before.size(), 3); // the row id's key, Key1 and Key2
    const int count = 200;
    for (int num = 1; num <= count; ++num)
        AddDissection({3, Month(2023, 7), num, 1});
    TDissMap_D map(FDb.get());
    map.UpdateMap();
    EXPECT_EQ(indexes(), before);
    // The planner has the map's column figures, not only its size.
    QSqlQuery figures =
        FDb->Execute(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE tablename = 'DissMap'"));
    ASSERT_TRUE(figures.next());
    EXPECT_GT(figures.value(0).toInt(), 0);
    // The key's index finds the numbers.
    QSqlQuery found = FDb->Execute(
        QStringLiteral("SELECT COUNT(*) FROM \"DissMap\" WHERE \"Record ID\" = 730002 + 5 * "
                       "(\"Trans Num\" - 1)"));
    // The query works out a row's number from its own transaction number, so the count reaches 200
    // when every row fits.
    ASSERT_TRUE(found.next());
    EXPECT_EQ(found.value(0).toInt(), count);
    EXPECT_EQ(IdOf(map, {3, Month(2023, 7), 77, 1}), 730002 + 5 * 76);
}

TEST_P(RecordIdMapTest, AnEmptyServerMapAnotherConnectionHasOpenIsNumberedAllTheSame)
{
    if (!Remote())
        GTEST_SKIP() << "the server's locks on the map";
    CreateDictionaryTable(*FDb, nxcgDissMap);
    for (int num = 1; num <= 100; ++num)
        AddDissection({3, Month(2023, 7), num, 1});
    // A second user reads the empty map in a transaction that is still open.
    const std::unique_ptr<TDbDatabase> other = Connect();
    TDbTransaction reading(*other);
    // In PostgreSQL a read keeps its ACCESS SHARE lock until the transaction ends, and that blocks
    // whatever needs the table exclusively, such as truncating or dropping it.
    other->Execute(QStringLiteral("SELECT COUNT(*) FROM \"DissMap\""));
    TDissMap_D map(FDb.get());
    map.UpdateMap();
    EXPECT_EQ(TableRows(*FDb, QStringLiteral("DissMap")).size(), 100);
    EXPECT_EQ(IdOf(map, {3, Month(2023, 7), 100, 1}), 730002 + 5 * 99);
    QSqlQuery indexes =
        FDb->Execute(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'DissMap'"));
    ASSERT_TRUE(indexes.next());
    EXPECT_EQ(indexes.value(0).toInt(), 3);
}

TEST_P(RecordIdMapTest, ANumberingBesideAReadWaitsForAnotherUsersLockAsTheExportWould)
{
    if (!Remote())
        GTEST_SKIP() << "the map is numbered beside a read on the server only";
    CreateDictionaryTable(*FDb, nxcgDissMap);
    for (int num = 1; num <= 100; ++num)
        AddDissection({3, Month(2023, 7), num, 1});
    // The export's connection waits as long as its session does.
    FDb->Session()->SetTimeOut(10000);
    // A second user holds the map against writes for a moment, then lets go.
    std::promise<void> locked;
    // The thread needs a connection of its own, because a lock taken on FDb would not hold up
    // FDb's own writes.
    std::thread other([&] {
        try {
            const std::unique_ptr<TDbDatabase> db = Connect();
            TDbTransaction holding(*db);
            // SHARE mode lets others read the map but not write to it, so a count goes through
            // while an insert waits.
            db->Execute(QStringLiteral("LOCK TABLE \"DissMap\" IN SHARE MODE"));
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holding.Commit();
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is passed to
            // the test through the promise.
            locked.set_exception(std::current_exception());
        }
    });
    try {
        // Waits until the lock is held, so that the numbering cannot get in ahead of it.
        locked.get_future().get();
    } catch (const std::exception& e) {
        // Destroying a thread that is still joinable ends the process, so it is joined before FAIL
        // returns from the test.
        other.join();
        FAIL() << e.what();
    }
    TDissMapNumbering numbering(*FDb);
    EXPECT_TRUE(numbering.Empty());
    EXPECT_EQ(numbering.DissectCount(), 100);
    // Taken comes before Finish. The other user's 300 milliseconds lie well inside the time-out of
    // 10000, so the wait ends without an error.
    numbering.Taken();
    EXPECT_NO_THROW(numbering.Finish());
    other.join();
    TDissMap_D map(FDb.get());
    EXPECT_EQ(TableRows(*FDb, QStringLiteral("DissMap")).size(), 100);
    EXPECT_EQ(IdOf(map, {3, Month(2023, 7), 100, 1}), 730002 + 5 * 99);
}

TEST(RecordIdMap, FirstNumberOfAMonth)
{
    EXPECT_EQ(TDissMap_D::FirstRecordId(QDate(2023, 7, 1)), 730002);
    EXPECT_EQ(TDissMap_D::FirstRecordId(QDate(2025, 3, 1)), 350002);
    EXPECT_EQ(TDissMap_D::FirstRecordId(QDate(2024, 12, 1)), 1240002);
    // The day plays no part: 31 January 2030 gives 100000 + 0 + 2.
    EXPECT_EQ(TDissMap_D::FirstRecordId(QDate(2030, 1, 31)), 100002);
}

QV_ON_EACH_ENGINE(RecordIdMapTest);

} // namespace
