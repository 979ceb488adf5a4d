#include "DbTestSupport.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbRowReader.h"
#include "platform/db/DbSnapshotRows.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

class DbSnapshotRows : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        if (!Remote())
            GTEST_SKIP() << "the embedded engine streams a statement on its one connection";
        TDbTableDef def;
        def.TableName = "Kinds";
        def.Fields = {Field("Small", TDbFieldType::ftInt16),
                      Field("Whole", TDbFieldType::ftInt32),
                      Field("Big", TDbFieldType::ftInt64),
                      Field("Amount", TDbFieldType::ftDouble),
                      Field("Note", TDbFieldType::ftShortString, 60),
                      Field("At", TDbFieldType::ftDateTime),
                      Field("Day", TDbFieldType::ftDate),
                      Field("Flag", TDbFieldType::ftBoolean)};
        FDb->CreateTable(def);
        FDefinition = FDb->TableDefinition("Kinds");
        const QString insert = QStringLiteral(
            "INSERT INTO \"Kinds\" (\"Small\", \"Whole\", \"Big\", \"Amount\", \"Note\", \"At\", "
            "\"Day\", \"Flag\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        const QVariant null;
        FDb->Execute(insert, {-7, 2147483647, qint64(9007199254740993), 0.1 + 0.2,
                              QStringLiteral("Gré, \"tab\"\there"),
                              QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 500)),
                              QDate(2024, 7, 5), true});
        FDb->Execute(insert, {0, -1, qint64(-5), -1e300, QString(),
                              QDateTime(QDate(1899, 12, 30), QTime(0, 0)), QDate(1, 1, 1), false});
        FDb->Execute(insert, {null, null, null, null, null, null, null, null});
    }

    // Connections to the test's database besides its own one.
    int OtherConnections()
    {
        QSqlQuery q =
            FDb->Execute(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                        "current_database() AND pid <> pg_backend_pid()"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A closed connection's server process ends a moment later.
    int OtherConnectionsSettled()
    {
        int count = OtherConnections();
        for (int i = 0; i < 100 && count > 0; ++i) {
            QThread::msleep(50);
            count = OtherConnections();
        }
        return count;
    }

    const QString FSelect = QStringLiteral(
        "SELECT \"Small\", \"Whole\", \"Big\", \"Amount\", \"Note\", \"At\", \"Day\", \"Flag\" "
        "FROM \"Kinds\" WHERE \"Whole\" <> ? OR \"Whole\" IS NULL ORDER BY __rowid");
    TDbTableDef FDefinition;
};

// Every getter of a streamed row answers as the driver's row of the same statement does, and
// each value reads as the same field value; fetches of one row at a time end at the last row.
TEST_P(DbSnapshotRows, RowsReadAsTheDriverReadsThem)
{
    QSqlQuery driver = FDb->Execute(FSelect, {12345});
    const TDbRowReader expected(driver);
    TDbSnapshotRows rows(*FDb, FSelect, {12345}, 1);
    int count = 0;
    while (rows.Next()) {
        ASSERT_TRUE(driver.next());
        const TDbRowReader& row = rows.Row();
        for (int c = 0; c < FDefinition.Fields.size(); ++c) {
            const TDbFieldDef& field = FDefinition.Fields[c];
            SCOPED_TRACE(field.Name.toStdString() + " of row " + std::to_string(count));
            EXPECT_EQ(expected.IsNull(c), row.IsNull(c));
            EXPECT_EQ(expected.Int(c), row.Int(c));
            EXPECT_EQ(expected.Int64(c), row.Int64(c));
            EXPECT_EQ(expected.Double(c), row.Double(c));
            EXPECT_EQ(FDb->Dialect().FromStored(field, expected.Value(c)),
                      FDb->Dialect().FromStored(field, row.Value(c)));
            if (field.Type == TDbFieldType::ftShortString) {
                EXPECT_EQ(expected.Text(c), row.Text(c));
            }
        }
        ++count;
    }
    EXPECT_FALSE(driver.next());
    EXPECT_EQ(3, count);
    EXPECT_FALSE(rows.Next());
    // The ledger's own connection is left out of the read.
    EXPECT_FALSE(FDb->InTransaction());
    EXPECT_EQ(1, OtherConnections());
}

// A read given up part-way, or one the server refuses, leaves no connection behind, and a
// read inside a transaction of the caller's is not offered a connection of its own.
TEST_P(DbSnapshotRows, ReadsEndedEarlyOrRefusedLeaveNoConnection)
{
    {
        TDbSnapshotRows rows(*FDb, FSelect, {12345}, 1);
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(1, OtherConnections());
    }
    EXPECT_EQ(0, OtherConnectionsSettled());
    EXPECT_THROW(
        TDbSnapshotRows(*FDb, QStringLiteral("SELECT 1 / (\"Small\" - ?) FROM \"Kinds\""), {-7}, 1)
            .Next(),
        EDbError);
    EXPECT_EQ(0, OtherConnectionsSettled());
    EXPECT_THROW(TDbSnapshotRows(*FDb, QStringLiteral("SELECT * FROM \"Missing\""), {}, 1),
                 EDbError);
    EXPECT_EQ(0, OtherConnectionsSettled());

    EXPECT_TRUE(TDbSnapshotRows::Available(*FDb));
    TDbTransaction transaction(*FDb);
    EXPECT_FALSE(TDbSnapshotRows::Available(*FDb));
}

// Under a kept connection the reads of one thread log in once: each sees what was committed
// before it began, a read that failed or a connection the server ended leaves the next read a
// working one, and the connection closes with the keeping.
TEST_P(DbSnapshotRows, ReadsUnderAKeptConnectionShareItEachWithItsOwnSnapshot)
{
    const auto read = [this] {
        QList<qint64> row;
        WalkDbRows(*FDb,
                   QStringLiteral("SELECT pg_backend_pid(), (SELECT COUNT(*) FROM \"Kinds\") "
                                  "FROM \"Kinds\" WHERE \"Whole\" = ?"),
                   {2147483647}, [&row](const TDbRowReader& aRow) {
                       row = {aRow.Int64(0), aRow.Int64(1)};
                       return true;
                   });
        return row;
    };
    {
        const TDbKeptReadConnection kept;
        const QList<qint64> first = read();
        ASSERT_EQ(2, first.size());
        EXPECT_EQ(3, first[1]);
        EXPECT_EQ(1, OtherConnections());
        FDb->Execute(QStringLiteral("INSERT INTO \"Kinds\" (\"Whole\") VALUES (5)"));
        const QList<qint64> second = read();
        ASSERT_EQ(2, second.size());
        EXPECT_EQ(first[0], second[0]) << "the second read logged in again";
        EXPECT_EQ(4, second[1]) << "the second read saw the books as the first did";
        EXPECT_EQ(1, OtherConnections());

        EXPECT_THROW(WalkDbRows(*FDb, QStringLiteral("SELECT * FROM \"Missing\""), {},
                                [](const TDbRowReader&) { return true; }),
                     EDbError);
        const QList<qint64> afterError = read();
        ASSERT_EQ(2, afterError.size());
        EXPECT_EQ(first[0], afterError[0]);

        FDb->Execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {first[0]});
        EXPECT_EQ(0, OtherConnectionsSettled());
        const QList<qint64> afterEnd = read();
        ASSERT_EQ(2, afterEnd.size());
        EXPECT_NE(first[0], afterEnd[0]);
        EXPECT_EQ(4, afterEnd[1]);
    }
    EXPECT_EQ(0, OtherConnectionsSettled());
    // Without one, each read has a connection of its own for its span.
    read();
    EXPECT_EQ(0, OtherConnectionsSettled());
}

// A walk is planned without the server's cache of look-ups; any other read as its statement
// alone would be.
TEST_P(DbSnapshotRows, AWalkIsPlannedWithoutACacheOfLookUps)
{
    const QString setting = QStringLiteral("SELECT current_setting('enable_memoize') FROM "
                                           "\"Kinds\" WHERE \"Whole\" = ?");
    QString walked;
    WalkDbRows(*FDb, setting, {2147483647}, [&walked](const TDbRowReader& aRow) {
        walked = aRow.Text(0);
        return true;
    });
    EXPECT_EQ(QStringLiteral("off"), walked);
    TDbSnapshotRows rows(*FDb, setting, {2147483647}, 1);
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(QStringLiteral("on"), rows.Row().Text(0));
}

// A walk is its statement alone, without a cursor (which the server never plans in parallel),
// and one stopped part-way stops the server's statement rather than reading the rest: the
// kept connection takes the next read at once.
TEST_P(DbSnapshotRows, AWalkIsItsStatementAloneAndStopsTheServerWhenStoppedPartWay)
{
    const QString cursors = QStringLiteral("SELECT (SELECT COUNT(*) FROM pg_cursors WHERE name <> "
                                           "''), pg_backend_pid() FROM \"Kinds\"");
    const auto walk = [this](const QString& aSql, int aStopAfter) {
        QList<qint64> firsts;
        WalkDbRows(*FDb, aSql, {}, [&](const TDbRowReader& aRow) {
            firsts << aRow.Int64(0);
            return firsts.size() != aStopAfter;
        });
        return firsts;
    };
    EXPECT_EQ(QList<qint64>({0, 0, 0}), walk(cursors, -1));
    {
        TDbSnapshotRows rows(*FDb, cursors, {}, 10);
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(1, rows.Row().Int64(0));
    }

    const TDbKeptReadConnection kept;
    qint64 backend = 0;
    WalkDbRows(*FDb, QStringLiteral("SELECT pg_backend_pid()"), {},
               [&backend](const TDbRowReader& aRow) {
                   backend = aRow.Int64(0);
                   return true;
               });
    // Enough rows to fill the server's buffers, then one the server would take a minute over.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(10, walk(QStringLiteral("SELECT g, CASE WHEN g = 5000 THEN pg_sleep(60)::text ELSE "
                                      "repeat('x', 100) END FROM generate_series(1, 5000) g"),
                       10)
                      .size());
    EXPECT_LT(timer.elapsed(), 20000);
    const QString next = QStringLiteral("SELECT pg_backend_pid() FROM \"Kinds\"");
    EXPECT_EQ(QList<qint64>({backend, backend, backend}), walk(next, -1));
    // A statement's error reaches the caller, and the connection serves the next read.
    EXPECT_THROW(walk(QStringLiteral("SELECT 1 / (3 - g) FROM generate_series(1, 5) g"), -1),
                 EDbError);
    EXPECT_EQ(QList<qint64>({backend, backend, backend}), walk(next, -1));
}

QV_ON_EACH_ENGINE(DbSnapshotRows);

// A walk of more rows than one fetch holds, on both engines.
class DbWalkRows : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        TDbTableDef def;
        def.TableName = "Lines";
        def.Fields = {Field("N", TDbFieldType::ftInt32), Field("At", TDbFieldType::ftDateTime)};
        FDb->CreateTable(def);
        TDbTransaction transaction(*FDb);
        for (int n = 0; n < LineCount; ++n)
            FDb->Execute(QStringLiteral("INSERT INTO \"Lines\" (\"N\", \"At\") VALUES (?, ?)"),
                         {n, LineAt(n)});
        transaction.Commit();
    }

    static QDateTime LineAt(int n)
    {
        return QDateTime(QDate(2024, 1, 1).addDays(n % 400), QTime(n % 24, 30, 15, n % 1000));
    }

    // The values of N walked, and that each row's date-time reads as written.
    QList<int> Walk(int aStopAfter = -1, const std::function<void()>& aOnRow = {})
    {
        QList<int> walked;
        WalkDbRows(*FDb,
                   QStringLiteral("SELECT \"N\", \"At\" FROM \"Lines\" WHERE \"N\" >= ? "
                                  "ORDER BY \"N\""),
                   {0}, [&](const TDbRowReader& aRow) {
                       const int n = aRow.Int(0);
                       EXPECT_EQ(LineAt(n), TDbDialect::ParseDateTime(aRow.Value(1))) << n;
                       walked << n;
                       if (aOnRow)
                           aOnRow();
                       return walked.size() != aStopAfter;
                   });
        return walked;
    }

    int Connections()
    {
        int count = 0;
        ForEachDbRow(*FDb,
                     QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                    "current_database()"),
                     {}, [&count](const TDbRowReader& aRow) { count = aRow.Int(0); });
        return count;
    }

    static constexpr int LineCount = 5000;
};

// Every row comes once and in order, whatever the caller reads on its own connection meanwhile;
// on the server the rows stream on a connection of the walk's own, which is gone once the walk
// ends, also when the caller stops it part-way.
TEST_P(DbWalkRows, EveryRowOnceWhateverTheCallerReadsMeanwhile)
{
    int lookUps = 0;
    int peakConnections = 0;
    const QList<int> walked = Walk(-1, [&] {
        if (++lookUps % 1000 == 1) {
            QSqlQuery q = FDb->Execute(QStringLiteral("SELECT COUNT(*) FROM \"Lines\""));
            EXPECT_TRUE(q.next() && q.value(0).toInt() == LineCount);
            if (Remote())
                peakConnections = std::max(peakConnections, Connections());
        }
    });
    ASSERT_EQ(LineCount, walked.size());
    for (int n = 0; n < LineCount; ++n)
        ASSERT_EQ(n, walked[n]);
    if (Remote()) {
        EXPECT_EQ(2, peakConnections);
    }

    EXPECT_EQ(10, Walk(10).size());
    if (Remote()) {
        int connections = Connections();
        for (int i = 0; i < 100 && connections > 1; ++i) {
            QThread::msleep(50);
            connections = Connections();
        }
        EXPECT_EQ(1, connections);
    }
}

// Inside a transaction of the caller's the walk sees what the transaction wrote.
TEST_P(DbWalkRows, InsideATransactionSeesItsOwnRows)
{
    TDbTransaction transaction(*FDb);
    FDb->Execute(QStringLiteral("INSERT INTO \"Lines\" (\"N\", \"At\") VALUES (?, ?)"),
                 {LineCount, LineAt(LineCount)});
    const QList<int> walked = Walk();
    ASSERT_EQ(LineCount + 1, walked.size());
    EXPECT_EQ(LineCount, walked.last());
}

QV_ON_EACH_ENGINE(DbWalkRows);

} // namespace
