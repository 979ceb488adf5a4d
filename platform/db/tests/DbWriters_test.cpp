#include "DbTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Writers that never heard of the record locks: plain SQL on another connection or on the
// cursor's own, between the cursor's read of a row and its write.
class DbWriters : public DbPeopleTest
{
protected:
    void SetUp() override
    {
        DbPeopleTest::SetUp();
        if (IsSkipped())
            return;
        FTable = std::make_unique<TDbTable>(FDb.get());
        FTable->SetTableName(QStringLiteral("People"));
        FTable->Open();
        FTable->Insert();
        FTable->SetFieldValue("Name", "Ann");
        FTable->SetFieldValue("Rank", 1);
        FTable->SetFieldValue("Born", QDate(1980, 2, 29));
        FTable->SetFieldValue("Balance", 12.34);
        FTable->Post();
        FOther = Connect();
    }

    QVariant Stored(const QString& field)
    {
        QSqlQuery q = FOther->Execute(QStringLiteral("SELECT \"%1\" FROM \"People\"").arg(field));
        return q.next() ? q.value(0) : QVariant();
    }

    void CreateCounter()
    {
        TDbTableDef counter;
        counter.TableName = "Counter";
        counter.Fields = {Field("N", TDbFieldType::ftInt64, 0, true)};
        FDb->CreateTable(counter);
        FDb->Execute(R"(INSERT INTO "Counter" ("N") VALUES (0))");
    }

    // The test client in a process of its own, on this test's dataset.
    void StartClient(QProcess& client, const QString& mode, int count)
    {
        QStringList where;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (Remote()) {
            where << "remote" << FPg->Server().Host << QString::number(FPg->Server().Port)
                  << FPg->Server().User << FPg->Name();
            if (!FPg->Server().Password.isEmpty())
                env.insert("PGPASSWORD", FPg->Server().Password);
        } else {
            where << "embedded" << QvTest::TempDir();
        }
        client.setProcessEnvironment(env);
        client.start(QV_DB_TEST_CLIENT, QStringList{mode, QString::number(count)} + where);
    }

    // The test client in a mode that holds something until it is ended, once it says so.
    void StartHolding(QProcess& client, const QString& mode, const QByteArray& holding)
    {
        StartClient(client, mode, 0);
        ASSERT_TRUE(client.waitForReadyRead(30000)) << client.readAllStandardError().toStdString();
        ASSERT_EQ(client.readAllStandardOutput().trimmed(), holding);
    }

    std::unique_ptr<TDbTable> FTable;
    std::unique_ptr<TDbDatabase> FOther;
};

TEST_P(DbWriters, PostOverAChangedRowFailsAndLeavesTheOtherWritersRow)
{
    const std::vector<std::function<void()>> writers = {
        [&] { FOther->Execute(R"(UPDATE "People" SET "Rank" = "Rank" + 10)"); },
        [&] { FDb->Execute(R"(UPDATE "People" SET "Rank" = "Rank" + 10)"); },
        [&] {
            FOther->RunInTransaction([&] { FOther->Execute(R"(UPDATE "People" SET "Grp" = 5)"); });
        },
    };
    for (size_t i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(i);
        FTable->First();
        FTable->Edit();
        FTable->SetFieldValue("Name", "Mine");
        writers[i]();
        const QVariant theirs = Stored("Rank");
        EXPECT_THROW(FTable->Post(), EDbRecordChanged);
        EXPECT_EQ(Stored("Name").toString(), "Ann");
        EXPECT_EQ(Stored("Rank"), theirs);
        // Read again and edited again, the change goes in.
        FTable->Cancel();
        FTable->Edit();
        FTable->SetFieldValue("Name", "Mine");
        FTable->Post();
        EXPECT_EQ(Stored("Name").toString(), "Mine");
        FTable->Edit();
        FTable->SetFieldValue("Name", "Ann");
        FTable->Post();
    }
    EXPECT_EQ(Stored("Rank").toInt(), 21);
    EXPECT_EQ(Stored("Grp").toInt(), 5);
    EXPECT_DOUBLE_EQ(Stored("Balance").toDouble(), 12.34);
}

// Values that drivers like to turn into nulls on the way back (empty texts and blobs, zero,
// false) still compare as the row the cursor read.
TEST_P(DbWriters, RowsReadAsTheyAreStoredPostWithoutAFalseAlarm)
{
    TDbTableDef def;
    def.TableName = "Odd";
    def.Fields = {Field("T", TDbFieldType::ftWideString), Field("B", TDbFieldType::ftBlob),
                  Field("F", TDbFieldType::ftBoolean), Field("D", TDbFieldType::ftDouble),
                  Field("N", TDbFieldType::ftInt32)};
    FDb->CreateTable(def);
    FOther->Execute(Remote()
                        ? R"(INSERT INTO "Odd" ("T", "B", "F", "D") VALUES ('', '', false, 0.1))"
                        : R"(INSERT INTO "Odd" ("T", "B", "F", "D") VALUES ('', X'', 0, 0.1))");
    TDbTable t(FDb.get());
    t.SetTableName("Odd");
    t.Open();
    for (int n = 1; n <= 2; ++n) {
        t.Edit();
        t.SetFieldValue("N", n);
        EXPECT_NO_THROW(t.Post());
    }
    t.Delete();
    EXPECT_TRUE(t.IsEmpty());
}

TEST_P(DbWriters, DeleteOfAChangedRowFailsAndAPostOverADeletedRowSaysSo)
{
    FTable->First();
    FOther->Execute(R"(UPDATE "People" SET "Balance" = 99)");
    EXPECT_THROW(FTable->Delete(), EDbRecordChanged);
    EXPECT_EQ(Stored("Balance").toDouble(), 99.0);
    FTable->Refresh();
    FTable->Delete();
    EXPECT_TRUE(FTable->IsEmpty());

    AddPerson(*FTable, "Bob", 1, 1);
    FTable->Edit();
    FTable->SetFieldValue("Rank", 2);
    FOther->Execute(R"(DELETE FROM "People")");
    try {
        FTable->Post();
        FAIL() << "a post over a deleted row reported success";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), DbErrorCode::NotFound);
    }
    EXPECT_FALSE(Stored("Rank").isValid());
}

TEST_P(DbWriters, MoneyBeyondItsRangeIsRefusedAndNothingIsWritten)
{
    FTable->First();
    FTable->Edit();
    EXPECT_THROW(FTable->SetFieldValue("Balance", 1e15), EDbError);
    EXPECT_THROW(FTable->SetFieldValue("Balance", -1e15), EDbError);
    FTable->Post();
    EXPECT_DOUBLE_EQ(Stored("Balance").toDouble(), 12.34);
}

// Two programs add 1 to one counter as fast as they can, one through a cursor and one through
// SQL that reads the counter and writes what it read plus 1; every addition that reported
// success is in the counter, and no other, and every one refused was refused as a change of the
// counter by another user.
TEST_P(DbWriters, TwoWritersInTwoProcessesLoseNoIncrement)
{
    CreateCounter();
    const int count = 300;
    QProcess writers[2];
    const char* modes[2] = {"cursor", "sql"};
    for (int i = 0; i < 2; ++i)
        StartClient(writers[i], modes[i], count);
    int done[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(writers[i].waitForFinished(120000));
        ASSERT_EQ(writers[i].exitCode(), 0) << writers[i].readAllStandardError().toStdString();
        const QList<QByteArray> figures = writers[i].readAllStandardOutput().trimmed().split(' ');
        ASSERT_EQ(figures.size(), 2);
        done[i] = figures[0].toInt();
        EXPECT_GT(done[i], 0) << modes[i];
        EXPECT_EQ(figures[1].toInt(), 0)
            << modes[i] << ": " << writers[i].readAllStandardError().toStdString();
    }
    QSqlQuery q = FDb->Execute(R"(SELECT "N" FROM "Counter")");
    ASSERT_TRUE(q.next());
    const qint64 counter = q.value(0).toLongLong();
    EXPECT_EQ(counter, done[0] + done[1]);
    RecordProperty("counter", std::to_string(counter) + " of " + std::to_string(done[0]) +
                                  " (cursor) + " + std::to_string(done[1]) + " (sql) of " +
                                  std::to_string(2 * count));
}

// Eight programs add 1 to one counter, each in a transaction that reads the counter and writes
// what it read plus 1: every addition lands, however often the writers meet, and none is refused.
TEST_P(DbWriters, EightWritersInTransactionsLandEveryIncrement)
{
    CreateCounter();
    const int count = 200;
    QProcess writers[8];
    for (QProcess& writer : writers)
        StartClient(writer, "sql", count);
    for (QProcess& writer : writers) {
        ASSERT_TRUE(writer.waitForFinished(180000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        EXPECT_EQ(writer.readAllStandardOutput().trimmed(), QByteArray::number(count) + " 0")
            << writer.readAllStandardError().toStdString();
    }
    QSqlQuery q = FDb->Execute(R"(SELECT "N" FROM "Counter")");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 8 * count);
}

// A transaction that reads a value and writes from it meets another user's change of that
// value between its read and its write: on the server it runs again on the changed value, and
// is refused as that change when it keeps meeting one; embedded, the other user's write waits
// for it and is refused as the busy dataset.
TEST_P(DbWriters, AReadThenWriteTransactionNeverOverwritesAChangeMadeMeanwhile)
{
    CreateCounter();
    auto counter = [&] {
        QSqlQuery q = FOther->Execute(R"(SELECT "N" FROM "Counter")");
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    auto addOne = [&](bool theyChange) {
        QSqlQuery read = FDb->Execute(R"(SELECT "N" FROM "Counter")");
        const qint64 n = read.next() ? read.value(0).toLongLong() : 0;
        read.finish();
        if (theyChange) {
            if (Remote())
                FOther->Execute(R"(UPDATE "Counter" SET "N" = "N" + 10)");
            else
                EXPECT_THROW(FOther->Execute(R"(UPDATE "Counter" SET "N" = "N" + 10)"),
                             EDbLockError);
        }
        FDb->Execute(R"(UPDATE "Counter" SET "N" = ?)", {n + 1});
    };
    int attempts = 0;
    FDb->RunInTransaction([&] { addOne(++attempts == 1); });
    EXPECT_EQ(attempts, Remote() ? 2 : 1);
    EXPECT_EQ(counter(), Remote() ? 11 : 1);

    attempts = 0;
    const qint64 before = counter();
    try {
        FDb->RunInTransaction(
            [&] {
                ++attempts;
                addOne(true);
            },
            3);
        EXPECT_FALSE(Remote()) << "wrote over another user's change";
    } catch (const EDbRecordChanged& e) {
        EXPECT_TRUE(Remote());
        EXPECT_TRUE(e.Message().startsWith("Record changed by another user"))
            << e.Message().toStdString();
    }
    EXPECT_EQ(attempts, Remote() ? 3 : 1);
    EXPECT_EQ(counter(), Remote() ? before + 30 : before + 1);
    EXPECT_FALSE(FDb->InTransaction());
}

// An open of another program keeps a table from an exclusive open until that program ends, also
// when it is killed.
TEST_P(DbWriters, OpensOfAnotherProcessHoldUntilItEnds)
{
    CreateCounter();
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(StartHolding(holder, "hold", "open"));
    TDbTable t(FDb.get());
    t.SetTableName("Counter");
    t.SetExclusive(true);
    t.SetTimeOut(0);
    try {
        t.Open();
        FAIL() << "opened exclusively while another program has the table open";
    } catch (const EDbLockError& e) {
        EXPECT_EQ(e.Message(), "Table Counter is in use by another user");
    }
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(30000));
    t.SetTimeOut(5000); // the server notices the lost client after a moment
    EXPECT_NO_THROW(t.Open());
}

// Another program's open write keeps a change waiting for the one time-out in all, every step
// of it included (the table's open, the lock, the write, the release), and refuses it as the busy
// dataset: an edit begun before that write, one begun behind it on a table opened before it or
// behind it, and a plain statement.
TEST_P(DbWriters, AnotherProgramsWriteHoldsAChangeForOneTimeOut)
{
    CreateCounter();
    const int timeOuts[] = {500, 1000, 3000};
    const int count = int(std::size(timeOuts));
    for (int i = 0; i < count; ++i)
        FDb->Execute(R"(INSERT INTO "Counter" ("N") VALUES (0))");
    // Each time-out has an edit of a row of its own, begun before the other program writes.
    std::unique_ptr<TDbTable> early[std::size(timeOuts)];
    for (int i = 0; i < count; ++i) {
        early[i] = std::make_unique<TDbTable>(FDb.get());
        early[i]->SetTableName("Counter");
        early[i]->Open();
        early[i]->First();
        early[i]->MoveBy(i);
        early[i]->Edit();
    }
    TDbTable counter(FDb.get());
    counter.SetTableName("Counter");
    counter.Open();
    // A program that ends with a record in edit behind the write leaves its lock to be cleared
    // by whoever meets it.
    QProcess locker;
    ASSERT_NO_FATAL_FAILURE(StartHolding(locker, "lock", "locked"));
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(StartHolding(writer, "write", "writing"));
    locker.kill();
    ASSERT_TRUE(locker.waitForFinished(30000));

    auto edit = [&](TDbTable& table) {
        table.First();
        table.Edit();
        table.PostChange([&] { table.SetFieldValue("N", 5); });
    };
    auto openAndEdit = [&] {
        TDbTable table(FDb.get());
        table.SetTableName("Counter");
        table.Open();
        edit(table);
    };
    auto statement = [&] { FDb->Execute(R"(UPDATE "Counter" SET "N" = 7)"); };
    // Another program that opens the dataset behind the write, changes the last row (which no
    // one else edits) and closes the dataset: the time it took in all, and its refusal.
    auto otherProgram = [&](const char* mode, int timeOut) {
        QProcess client;
        StartClient(client, mode, timeOut);
        EXPECT_TRUE(client.waitForFinished(60000));
        const QString answer = QString::fromUtf8(client.readAllStandardOutput()).trimmed();
        return std::make_pair(answer.section(' ', 0, 0).toLongLong(), answer.section(' ', 1));
    };
    std::string waits;
    for (int i = 0; i < count; ++i) {
        const int timeOut = timeOuts[i];
        FDb->SetTimeOut(timeOut);
        const std::pair<std::string, std::function<void()>> changes[] = {
            {"edit begun before the write",
             [&] { early[i]->PostChange([&] { early[i]->SetFieldValue("N", 5); }); }},
            {"edit", [&] { edit(counter); }},
            {"open and edit", openAndEdit},
            {"statement", statement},
        };
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(what + " at " + std::to_string(timeOut) + " ms");
            QElapsedTimer timer;
            timer.start();
            try {
                change();
                ADD_FAILURE() << "went through while another program writes";
            } catch (const EDbLockError& e) {
                EXPECT_EQ(e.Code(), DbErrorCode::Locked);
                EXPECT_TRUE(e.Message().startsWith(
                    QStringLiteral("The dataset is busy with another user's change")))
                    << e.Message().toStdString();
            }
            const qint64 waited = timer.elapsed();
            EXPECT_GE(waited, timeOut - 20);
            EXPECT_LT(waited, timeOut + 300);
            waits += what + " " + std::to_string(timeOut) + ": " + std::to_string(waited) + "; ";
        }
        EXPECT_EQ(early[i]->State(), TDbDataSetState::dsBrowse);
        EXPECT_EQ(counter.State(), TDbDataSetState::dsBrowse);
        for (const char* mode : {"edit", "statement"}) {
            SCOPED_TRACE(std::string("another program's ") + mode + " at " +
                         std::to_string(timeOut) + " ms");
            const auto [waited, refusal] = otherProgram(mode, timeOut);
            EXPECT_TRUE(refusal.startsWith("The dataset is busy with another user's change"))
                << refusal.toStdString();
            EXPECT_GE(waited, timeOut - 20);
            EXPECT_LT(waited, timeOut + 300);
            waits += std::string("another program's ") + mode + " " + std::to_string(timeOut) +
                     ": " + std::to_string(waited) + "; ";
        }
    }
    RecordProperty("waits", waits);
    // Another program's plain open behind the write waits for nothing, not even to clear the
    // lock of the program that ended with a record in edit.
    {
        QElapsedTimer timer;
        timer.start();
        QProcess holder;
        ASSERT_NO_FATAL_FAILURE(StartHolding(holder, "hold", "open"));
        EXPECT_LT(timer.elapsed(), 5000);
        holder.kill();
        holder.waitForFinished(30000);
    }
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(30000));

    // Once the other program is gone the changes go through, and no refused one left a lock
    // behind for another user.
    EXPECT_NO_THROW(edit(counter));
    EXPECT_NO_THROW(openAndEdit());
    EXPECT_NO_THROW(statement());
    auto other = Connect(0);
    TDbTable theirs(other.get());
    theirs.SetTableName("Counter");
    theirs.Open();
    for (theirs.First(); !theirs.Eof(); theirs.Next()) {
        EXPECT_NO_THROW(theirs.Edit());
        theirs.Cancel();
    }
}

QV_ON_EACH_ENGINE(DbWriters);

} // namespace
