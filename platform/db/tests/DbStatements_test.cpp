/*
 * Runs SQL through a database connection and compares the answers with counts worked out by hand
 * or with the driver's own values. The tests above the instantiation start from the empty dataset
 * the base fixture connects as FDb, create the tables they need and take further connections from
 * Connect when a second user matters. Changes go in through plain statements, batches,
 * transactions or a table cursor, and are read back by Count, a query, a row reader or a cursor.
 * The last test stands apart: it builds a dataset file of its own and reopens it read-only.
 */
#include "DbTestSupport.h"
#include "platform/db/DbRowReader.h"

#include <QDir>
#include <QFile>

namespace {

class DbStatements : public DbEngineTest
{
protected:
    // Gives the first column of the first row as a number. A result with no row gives -1, which no
    // COUNT can return, so it fails a comparison with 0 instead of passing as an empty table; a
    // NULL value still reads as 0.
    int Count(TDbDatabase& db, const QString& sql)
    {
        QSqlQuery q = db.Execute(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

// Names are resolved from memory, yet a table another connection made is found and one this
// connection dropped by a plain statement is gone.
TEST_P(DbStatements, CatalogueNamesFollowChangesOfEveryConnection)
{
    // Asked before the table exists, so that a remembered "not there" would show up as a failure
    // once the other connection has created it.
    EXPECT_FALSE(FDb->TableExists("Later"));
    auto other = Connect();
    TDbTableDef def;
    def.TableName = "Later";
    def.Fields = {Field("A", TDbFieldType::ftInt32)};
    other->CreateTable(def);
    // The look-up ignores case but returns the name as stored, so LATER comes back as Later.
    EXPECT_EQ(FDb->ResolveTableName("LATER"), "Later");

    // Whichever way this branch goes, the table exists afterwards, which the plain DROP below
    // relies on.
    if (!Remote()) {
        // Embedded, a table another connection dropped is gone at once too.
        other->DeleteTable("Later");
        EXPECT_FALSE(FDb->TableExists("Later"));
        other->CreateTable(def);
        EXPECT_TRUE(FDb->TableExists("Later"));
    }

    // Dropped by statement text and not by DeleteTable, so the connection has to notice the change
    // without being told which table went.
    FDb->Execute(QStringLiteral("DROP TABLE %1").arg(FDb->QuoteName("Later")));
    EXPECT_FALSE(FDb->TableExists("Later"));
    EXPECT_THROW(FDb->ResolveTableName("Later"), EDbMissingTable);

    {
        // The transaction leaves its scope without Commit and is rolled back. The table is visible
        // inside it and must be gone after it, so a name learned within a transaction may not
        // outlive the rollback.
        TDbTransaction t(*FDb);
        FDb->CreateTable(def);
        EXPECT_TRUE(FDb->TableExists("Later"));
    }
    EXPECT_FALSE(FDb->TableExists("Later"));
}

// Typed date literals, as the SQL date helpers write them, select the same rows on both
// engines, from date and from date-time fields.
TEST_P(DbStatements, TypedDateLiteralsCompareAsOnTheServer)
{
    TDbTableDef def;
    def.TableName = "Events";
    def.Fields = {Field("Day", TDbFieldType::ftDate), Field("At", TDbFieldType::ftDateTime),
                  Field("Note", TDbFieldType::ftShortString, 60)};
    FDb->CreateTable(def);
    TDbTable t(FDb.get());
    t.SetTableName("Events");
    t.Open();
    // Rows two and three share a day but differ in time, and the first ends one second before that
    // day starts. Comparing only the date part, or comparing the values as differently written
    // texts, would therefore give wrong counts at the edges.
    const struct
    {
        QDate Day;
        QDateTime At;
    } rows[] = {
        {{2024, 2, 28}, {{2024, 2, 28}, {23, 59, 59}}},
        {{2024, 2, 29}, {{2024, 2, 29}, {0, 0}}},
        {{2024, 2, 29}, {{2024, 2, 29}, {14, 5, 9, 250}}},
        {{2024, 3, 1}, {{2024, 3, 1}, {0, 0}}},
    };
    for (const auto& row : rows) {
        t.Append();
        t.FieldByName("Day").SetAsDate(row.Day);
        t.FieldByName("At").SetAsDateTime(row.At);
        // The text looks like a typed literal. It has to be stored and later matched unchanged,
        // which shows that literals are recognised only outside quotes.
        t.FieldByName("Note").SetAsString("TIMESTAMP'2024-02-29 00:00:00' stays text");
        t.Post();
    }
    // Expected counts follow from the four rows above. "At" <= 29 February 00:00:00 takes the 28th
    // at 23:59:59 and the 29th at midnight, so 2; "Day" <= 29 February 23:59:59 takes the 28th and
    // both rows of the 29th, so 3. The last three cases hold the word TIMESTAMP inside a string, a
    // comment and a concatenation, where it must stay as it is, and each matches all 4 rows.
    const struct
    {
        const char* Where;
        int Expected;
    } cases[] = {
        {R"("Day" BETWEEN TIMESTAMP'2024-02-29 00:00:00' and TIMESTAMP'2024-02-29 23:59:59')", 2},
        {R"("At" BETWEEN TIMESTAMP'2024-02-29 00:00:00' and TIMESTAMP'2024-02-29 23:59:59')", 2},
        {R"("Day" >= TIMESTAMP'2024-02-29 00:00:00')", 3},
        {R"("At" >= TIMESTAMP'2024-02-29 00:00:00')", 3},
        {R"("Day" <= TIMESTAMP'2024-02-29 23:59:59')", 3},
        {R"("At" <= TIMESTAMP'2024-02-29 23:59:59')", 3},
        {R"("Day" = TIMESTAMP'2024-02-29 00:00:00')", 2},
        {R"("At" = TIMESTAMP'2024-02-29 14:05:09.250')", 1},
        {R"("At" = TIMESTAMP'2024-02-29 00:00:00')", 1},
        {R"("At" <= TIMESTAMP'2024-02-29 00:00:00')", 2},
        {R"("At" > TIMESTAMP'2024-02-29 00:00:00')", 2},
        {R"("Day" < TIMESTAMP'2024-02-29 00:00:00.000')", 1},
        {R"("Day" = TIMESTAMP'2024-02-29 00:00:00.000')", 2},
        {R"(TIMESTAMP'2024-02-29 00:00:00' = "At")", 1},
        {R"("At" < timestamp '2024-02-29 14:05:09.250')", 2},
        {R"("Day" = DATE'2024-03-01')", 1},
        {R"("Note" = 'TIMESTAMP''2024-02-29 00:00:00'' stays text')", 4},
        {R"("Note" = 'TIMESTAMP''2024-02-29 00:00:00'' stays text' /* TIMESTAMP'x' */)", 4},
        {R"("Note" = 'TIMESTAMP'||'''2024-02-29 00:00:00'' stays text')", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Count(*FDb, QStringLiteral("SELECT COUNT(*) FROM \"Events\" WHERE ") + c.Where),
                  c.Expected)
            << c.Where;

    // Date and date-time parameters compare as points in time too.
    const struct
    {
        const char* Where;
        QVariant Value;
        int Expected;
    } params[] = {
        {R"("Day" = :d)", QDateTime({2024, 2, 29}, {0, 0}), 2},
        {R"("Day" = :d)", QDate(2024, 2, 29), 2},
        {R"("At" = :d)", QDate(2024, 2, 29), 1},
        {R"("At" >= :d)", QDate(2024, 2, 29), 3},
        {R"("Day" <= :d)", QDateTime({2024, 2, 28}, {23, 59}), 1},
        {R"(:d < "At")", QDateTime({2024, 2, 29}, {0, 0}), 2},
        {R"("Note" <> ':d' AND "Day" = :d)", QDate(2024, 3, 1), 1},
    };
    for (const auto& p : params) {
        TDbQuery q(FDb.get());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Events\" WHERE ") + p.Where);
        // One parameter in every case, also in the last, where ':d' in quotes is text and only the
        // second :d is to be bound.
        ASSERT_EQ(q.Params().size(), 1) << p.Where;
        q.SetParam("d", p.Value);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), p.Expected)
            << p.Where << " " << p.Value.toString().toStdString();
    }

    // Typed literals must work in a change too, both as the value assigned and in the condition,
    // and keep their milliseconds.
    FDb->Execute(R"(UPDATE "Events" SET "At" = TIMESTAMP'2025-01-02 03:04:05.006' WHERE "Day" = )"
                 R"(TIMESTAMP'2024-03-01 00:00:00')");
    // The update went past the open cursor, so it has to read again before it can show the new
    // value. The changed row was appended last, which is where Last lands.
    t.Refresh();
    t.Last();
    EXPECT_EQ(t.FieldByName("At").AsDateTime(), QDateTime({2025, 1, 2}, {3, 4, 5, 6}));
}

TEST_P(DbStatements, BatchRunsAllOrNothing)
{
    FDb->ExecuteBatch(R"(CREATE TABLE "B1" (a INTEGER); INSERT INTO "B1" VALUES (1);
                         INSERT INTO "B1" VALUES (2); CREATE TABLE "B2" (b INTEGER);)");
    EXPECT_EQ(Count(*FDb, R"(SELECT SUM(a) FROM "B1")"), 3);
    EXPECT_TRUE(FDb->TableExists("b2"));

    // The second statement fails on the missing table. The 4 inserted before it must be undone and
    // the 6 after it must not arrive, so no value above 2 is left.
    EXPECT_THROW(FDb->ExecuteBatch(R"(INSERT INTO "B1" VALUES (4); INSERT INTO "Nowhere" VALUES (5);
                                      INSERT INTO "B1" VALUES (6))"),
                 EDbMissingTable);
    EXPECT_EQ(Count(*FDb, R"(SELECT COUNT(*) FROM "B1" WHERE a > 2)"), 0);

    {
        // Inside an open transaction the batch must not commit on its own. Without Commit, both
        // the deleted rows and the dropped table come back.
        TDbTransaction t(*FDb);
        FDb->ExecuteBatch(R"(DELETE FROM "B1"; DROP TABLE "B2")");
    }
    EXPECT_EQ(Count(*FDb, R"(SELECT COUNT(*) FROM "B1")"), 2);
    EXPECT_TRUE(FDb->TableExists("B2"));
}

// A row read through the row reader (embedded: from the engine's own statement) gives every
// column as the driver's value does, nulls, texts beyond ASCII and numbers in texts included.
TEST_P(DbStatements, RowReaderAnswersAsTheDriver)
{
    TDbTableDef def;
    def.TableName = "Kinds";
    def.Fields = {Field("N", TDbFieldType::ftInt32), Field("Note", TDbFieldType::ftShortString, 40),
                  Field("Amount", TDbFieldType::ftDouble), Field("Flag", TDbFieldType::ftBoolean),
                  Field("Big", TDbFieldType::ftInt64)};
    FDb->CreateTable(def);
    const QVariant null;
    // Each row aims at a conversion: 1 << 40 does not fit in 32 bits, so Int and Int64 are tested
    // apart; "12" and "true" are texts that can be read as a number or a flag; row 3 is NULL in
    // all but its key; row 5 has an empty text, which is not the same as NULL.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("Weiß – Öl \"x\""), 2.5, true, qlonglong(1) << 40},
        {2, QStringLiteral("12"), -0.1, false, 0},
        {3, QString(), null, null, null},
        {4, QStringLiteral("true"), 1E20, true, -7},
        {5, QStringLiteral(""), 0.0, false, 1}};
    for (const QVariantList& row : rows)
        FDb->Execute(QStringLiteral(R"(INSERT INTO "Kinds" ("N", "Note", "Amount", "Flag", "Big")
                                        VALUES (?, ?, ?, ?, ?))"),
                     row);
    const QString sql = QStringLiteral(R"(SELECT "N", "Note", "Amount", "Flag", "Big" FROM "Kinds"
                                          ORDER BY "N")");
    QList<QVariantList> driver;
    for (QSqlQuery q = FDb->Execute(sql); q.next();)
        driver.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    // The row count is settled first, because the reader's rows are compared with this list by
    // position.
    ASSERT_EQ(driver.size(), rows.size());
    int read = 0;
    ForEachDbRow(*FDb, sql, {}, [&](const TDbRowReader& row) {
        // Stops an index past the end if the reader delivers too many rows. It leaves only the
        // callback, not the test, so the total is checked again after the read.
        ASSERT_LT(read, driver.size());
        ++read;
        for (int column = 0; column < 5; ++column) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(read).arg(column).toStdString());
            const QVariant value = driver[read - 1][column];
            EXPECT_EQ(row.IsNull(column), value.isNull());
            EXPECT_EQ(row.Text(column), value.toString());
            // Qt treats a null string and an empty one as equal, so the comparison above cannot
            // tell NULL from an empty text; this one can.
            EXPECT_EQ(row.Text(column).isNull(), value.toString().isNull());
            EXPECT_EQ(row.Int(column), value.toInt());
            EXPECT_EQ(row.Int64(column), value.toLongLong());
            EXPECT_EQ(row.Double(column), value.toDouble());
            EXPECT_EQ(row.Bool(column), value.toBool());
        }
    });
    EXPECT_EQ(read, rows.size());

    // The values bind as anywhere else, and a read that finds nothing hands nothing over.
    ForEachDbRow(*FDb, QStringLiteral(R"(SELECT "N" FROM "Kinds" WHERE "N" > ?)"), {4},
                 [&](const TDbRowReader& row) {
                     EXPECT_EQ(row.Int(0), 5);
                     ++read;
                 });
    // Only N = 5 lies above 4 and nothing lies above 5, so the two reads together raise the count
    // from 5 to 6.
    ForEachDbRow(*FDb, QStringLiteral(R"(SELECT "N" FROM "Kinds" WHERE "N" > ?)"), {5},
                 [&](const TDbRowReader&) { ++read; });
    EXPECT_EQ(read, rows.size() + 1);
}

// A loop over a result that runs other statements on the same connection for each row (a
// look-up, a lock, a change) reads every row of the result once. On the server the rows are
// those that stood when the statement ran, whatever the loop changes; embedded the engine walks
// the file as it stands, so a change of the rows not yet read shows in the walk.
TEST_P(DbStatements, ALoopOverAResultReadsEveryRowWhateverTheConnectionRunsMeanwhile)
{
    TDbTableDef def;
    def.TableName = "Loop";
    def.Fields = {Field("N", TDbFieldType::ftInt32), Field("K", TDbFieldType::ftInt32)};
    // With an index on N the engine can deliver the order by walking the index instead of sorting
    // first, so the outer read may still be under way while the inner statements run.
    def.Indices = {Index("ByN", TDbIndexDups::idAll, {{"N"}})};
    FDb->CreateTable(def);
    const QString read = QStringLiteral(R"(SELECT "N" FROM "Loop" ORDER BY "N")");
    const QList<int> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // What runs for each row of the outer read. ServerOnly marks changes that put a row where the
    // read has yet to come: moving 1 to 101 or adding 51 places it behind 9, where an embedded
    // walk could meet it.
    struct TInner
    {
        const char* What;
        std::function<void(int)> Run;
        bool ServerOnly = false;
    };
    const TInner inner[] = {
        {"a read",
         [&](int n) {
             Count(*FDb, QStringLiteral(R"(SELECT COUNT(*) FROM "Loop" WHERE "N" <= %1)").arg(n));
         }},
        {"a kept statement",
         [&](int n) {
             TDbCachedQuery q(*FDb, QStringLiteral(R"(SELECT "K" FROM "Loop" WHERE "N" = ?)"));
             EXPECT_TRUE(q.Run({n}).next());
         }},
        {"a read of its own rows",
         [&](int) { ForEachDbRow(*FDb, read, {}, [](const TDbRowReader&) {}); }},
        {"a change in a transaction",
         [&](int n) {
             // Begins and commits while the outer result is only partly read; the commit must not
             // end or restart that read.
             TDbTransaction t(*FDb);
             FDb->Execute(QStringLiteral(R"(UPDATE "Loop" SET "K" = "K" + 1 WHERE "N" = ?)"), {n});
             t.Commit();
         }},
        {"an unprepared statement",
         [&](int n) {
             FDb->ExecuteUnprepared(
                 QStringLiteral(R"(UPDATE "Loop" SET "K" = "K" + 1 WHERE "N" = ?)"), {n});
         }},
        {"a record lock",
         [&](int n) {
             EXPECT_TRUE(FDb->Locks().TryLock("Loop", TDbLockKind::lkRecord, n));
             // Released at once, so no lock is left over for the next pass over the same row
             // numbers.
             FDb->Locks().Unlock("Loop", TDbLockKind::lkRecord, n);
         }},
        {"a change that moves the row past the rest",
         [&](int n) {
             FDb->Execute(QStringLiteral(R"(UPDATE "Loop" SET "N" = "N" + 100 WHERE "N" = ?)"),
                          {n});
         },
         true},
        {"a row added where the read would find it",
         [&](int n) {
             FDb->Execute(QStringLiteral(R"(INSERT INTO "Loop" ("N", "K") VALUES (?, 0))"),
                          {n + 50});
         },
         true},
    };
    // The two ways to read a result, each handing N to a callback. Crossed with the inner
    // statements they give 16 combinations on the server and 12 embedded.
    const std::pair<const char*, std::function<void(const std::function<void(int)>&)>> outer[] = {
        {"a statement's result",
         [&](const std::function<void(int)>& each) {
             for (QSqlQuery q = FDb->Execute(read); q.next();)
                 each(q.value(0).toInt());
         }},
        {"the row reader",
         [&](const std::function<void(int)>& each) {
             ForEachDbRow(*FDb, read, {}, [&](const TDbRowReader& row) { each(row.Int(0)); });
         }},
    };
    for (const auto& [reader, walk] : outer) {
        for (const auto& [what, run, serverOnly] : inner) {
            if (serverOnly && !Remote())
                continue;
            SCOPED_TRACE(std::string(reader) + ", " + what);
            // Filled afresh for each combination, since earlier ones may have changed K, moved
            // rows or added some.
            FDb->Execute(QStringLiteral(R"(DELETE FROM "Loop")"));
            for (int n : rows)
                FDb->Execute(QStringLiteral(R"(INSERT INTO "Loop" ("N", "K") VALUES (?, 0))"), {n});
            QList<int> seen;
            walk([&](int n) {
                seen << n;
                // A walk that keeps meeting its own changes stops making more.
                if (seen.size() <= 2 * rows.size())
                    run(n);
            });
            // Compares order as well as content, so a skipped, repeated or misplaced row fails.
            EXPECT_EQ(seen, rows);
        }
    }
}

QV_ON_EACH_ENGINE(DbStatements);

// A template dataset is read through a read-only connection to its own file: nothing in it
// changes, not even the lock table, and its tables refuse changes.
TEST(DbEmbeddedDatabase, GivenFileOpensReadOnly)
{
    const QString folder = QvTest::TempPath("Template");
    QDir().mkpath(folder);
    {
        // The scope ends before the file is renamed and read: the table goes first, then its
        // connection, so the file is no longer held open by them.
        TDbDatabase build;
        build.SetAliasPath(folder);
        build.Create();
        build.CreateTable(PeopleDef());
        TDbTable t(&build);
        t.SetTableName("People");
        t.Open();
        AddPerson(t, "Ann", 1, 1);
        AddPerson(t, "Bob", 1, 2);
    }
    const QString file = QDir(folder).filePath("Template.sqlite");
    // Renamed away from the usual dataset name, so that the check at the end can tell whether
    // opening by file created a dataset under that name.
    ASSERT_TRUE(QFile::rename(QDir(folder).filePath(DatasetFileName), file));
    const QByteArray before = QvTest::ReadFile(file);

    TDbDatabase db;
    db.SetDatabaseFile(file);
    db.SetReadOnly(true);
    db.Open();
    TDbTable t(&db);
    t.SetTableName("people");
    t.SetIndexName("ByName");
    t.Open();
    t.First();
    EXPECT_EQ(Walk(t), QStringList({"Ann", "Bob"}));
    t.First();
    // Caught by hand because the error code matters too. The refusal must come at Edit, before a
    // user could type changes that cannot be posted.
    try {
        t.Edit();
        FAIL() << "edit allowed";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), DbErrorCode::ReadOnly);
    }
    EXPECT_THROW(db.Execute(R"(DELETE FROM "People")"), EDbError);
    // Closed before the bytes are compared, so a write made on closing would be noticed as well.
    t.Close();
    db.Close();
    EXPECT_EQ(QvTest::ReadFile(file), before);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(DatasetFileName)));

    // Opening read-only must fail when the file is missing, instead of starting an empty dataset.
    TDbDatabase missing;
    missing.SetDatabaseFile(QDir(folder).filePath("None.sqlite"));
    missing.SetReadOnly(true);
    EXPECT_THROW(missing.Open(), EDbError);
}

} // namespace
