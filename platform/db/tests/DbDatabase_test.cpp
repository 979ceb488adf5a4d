#include "DbTestSupport.h"

#include "platform/db/DbLocks.h"
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>
#include <future>
#include <thread>

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QSysInfo>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DbDatabase : public DbPeopleTest
{
protected:
    std::unique_ptr<TDbTable> OpenPeople(TDbDatabase& db, const QString& index = QString(),
                                         bool exclusive = false)
    {
        auto t = std::make_unique<TDbTable>(&db);
        t->SetTableName("People");
        t->SetIndexName(index);
        t->SetExclusive(exclusive);
        t->SetTimeOut(100);
        t->Open();
        return t;
    }
};

TEST_P(DbDatabase, CatalogueFindsTablesWithoutCaseAndKeepsTheDefinition)
{
    EXPECT_TRUE(FDb->TableExists("PEOPLE"));
    EXPECT_EQ(FDb->ResolveTableName("people"), "People");
    EXPECT_EQ(FDb->GetTableNames(), QStringList{"People"});
    EXPECT_EQ(FDb->TableDefinition("people"), PeopleDef());
    EXPECT_THROW(FDb->CreateTable(PeopleDef()), EDbError);
    FDb->CreateTable(PeopleDef(), true);

    TDbTableDef spaced;
    spaced.TableName = "Budget Cell Data";
    spaced.Fields = {Field("Cell \"Value\"", TDbFieldType::ftDouble)};
    FDb->CreateTable(spaced);
    EXPECT_TRUE(FDb->TableExists("budget cell data"));
    FDb->DeleteTable("BUDGET CELL DATA");
    EXPECT_FALSE(FDb->TableExists("Budget Cell Data"));
}

// A stored definition that is not as the layer wrote it opens no table.
TEST_P(DbDatabase, DamagedStoredDefinitionIsReported)
{
    const QString good = PeopleDef().ToJson();
    QString unknownType = good;
    unknownType.replace(R"("type":21,)", R"("type":99,)");
    QString missingField = good;
    missingField.replace(R"("field":"Rank")", R"("field":"Gone")");
    const QStringList damaged = {"{}", "not a definition",
                                 R"({"table":"People","fields":{"name":"ID"},"indices":[]})",
                                 unknownType, missingField};
    ASSERT_NE(unknownType, good);
    ASSERT_NE(missingField, good);
    for (const QString& definition : damaged) {
        SCOPED_TRACE(definition.toStdString());
        FDb->Execute("UPDATE __qv_tabledefs SET definition = ? WHERE name = 'people'",
                     {definition});
        auto db = Connect();
        try {
            db->TableDefinition("People");
            FAIL() << "a damaged definition was read";
        } catch (const EDbError& e) {
            EXPECT_EQ(e.Message(), "The definition of table People is damaged");
            EXPECT_EQ(e.Code(), DbErrorCode::Damaged);
        }
        TDbTable t(db.get());
        t.SetTableName("People");
        EXPECT_THROW(t.Open(), EDbError);
    }
}

TEST_P(DbDatabase, MissingTableRaisesTheMissingTableError)
{
    TDbTable t(FDb.get());
    t.SetTableName("Accounts");
    EXPECT_THROW(t.Open(), EDbMissingTable);
    EXPECT_FALSE(t.Active());
    TDbQuery q(FDb.get());
    q.SetSQL("SELECT * FROM \"Accounts\"");
    EXPECT_THROW(q.Open(), EDbMissingTable);
    EXPECT_THROW(FDb->DeleteTable("Accounts"), EDbMissingTable);
}

TEST_P(DbDatabase, RecordLockOfOneConnectionIsRefusedToAnother)
{
    auto mine = OpenPeople(*FDb, "ByName");
    AddPerson(*mine, "Adam", 1, 1);
    auto other = Connect();
    auto theirs = OpenPeople(*other, "ByName");
    ASSERT_TRUE(theirs->FindKey({"adam"}));

    mine->Edit();
    EXPECT_TRUE(theirs->IsRecordLocked());
    EXPECT_THROW(theirs->Edit(), EDbLockError);
    EXPECT_THROW(theirs->Delete(), EDbLockError);
    EXPECT_EQ(theirs->State(), TDbDataSetState::dsBrowse);
    mine->FieldByName("Rank").SetAsInteger(7);
    mine->Post();

    EXPECT_FALSE(theirs->IsRecordLocked());
    theirs->Edit(); // takes the record as it now stands
    EXPECT_EQ(theirs->FieldByName("Rank").AsInteger(), 7);
    theirs->Cancel();

    // A lock taken inside a transaction that is rolled back is still held.
    {
        TDbTransaction tr(*FDb);
        mine->Edit();
    }
    EXPECT_TRUE(theirs->IsRecordLocked());
    mine->Cancel();
    EXPECT_FALSE(theirs->IsRecordLocked());

    // A lock goes with its connection.
    mine->Edit();
    mine.reset();
    EXPECT_FALSE(theirs->IsRecordLocked());
    theirs->Edit();
    theirs->Post();
}

// A lock released within the time-out is granted; one held longer is refused after it.
TEST_P(DbDatabase, LockWaitsFollowTheTimeOut)
{
    auto t = OpenPeople(*FDb, "ByName");
    AddPerson(*t, "Adam", 1, 1);
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        auto db = Connect();
        auto mine = OpenPeople(*db, "ByName");
        mine->FindKey({"Adam"});
        mine->Edit();
        locked.set_value();
        release.get_future().wait();
        QThread::msleep(150);
        mine->Cancel();
    });
    locked.get_future().wait();
    t->SetTimeOut(50);
    EXPECT_THROW(t->Edit(), EDbLockError);
    release.set_value();
    t->SetTimeOut(5000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_NO_THROW(t->Edit());
    EXPECT_GE(timer.elapsed(), 100);
    t->Cancel();
    holder.join();
}

TEST_P(DbDatabase, QueryTimeOutBoundsItsWaitForAnotherWriter)
{
    AddPerson(*OpenPeople(*FDb), "Adam", 1, 1);
    auto other = Connect(5000);
    TDbTransaction tr(*FDb);
    FDb->Execute("UPDATE \"People\" SET \"Rank\" = 2");
    TDbQuery q(other.get());
    q.SetSQL("UPDATE \"People\" SET \"Rank\" = :rank");
    q.SetParam("rank", 3);
    q.SetTimeOut(100);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(q.ExecSQL(), EDbLockError);
    EXPECT_LT(timer.elapsed(), 3000);
    tr.Commit();
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
}

TEST_P(DbDatabase, ReadOnlyOpenRefusesChanges)
{
    AddPerson(*OpenPeople(*FDb), "Adam", 1, 1);
    TDbTable t(FDb.get());
    t.SetTableName("People");
    t.SetReadOnly(true);
    t.Open();
    EXPECT_THROW(t.Edit(), EDbError);
    EXPECT_THROW(t.Insert(), EDbError);
    EXPECT_THROW(t.Delete(), EDbError);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Adam");
    EXPECT_THROW(t.SetReadOnly(false), EDbError); // not while open
}

TEST_P(DbDatabase, ExclusiveOpenIsRefusedWhileAnotherConnectionHasTheTable)
{
    auto other = Connect();
    auto theirs = OpenPeople(*other);
    EXPECT_THROW(OpenPeople(*FDb, QString(), true), EDbLockError);
    theirs->Close();

    auto mine = OpenPeople(*FDb, QString(), true);
    EXPECT_THROW(OpenPeople(*other), EDbLockError);
    auto again = OpenPeople(*FDb); // the same connection may open it again
    mine.reset();
    again.reset();
    EXPECT_NO_THROW(OpenPeople(*other));

    FDb->SetExclusive(true);
    auto all = OpenPeople(*FDb);
    EXPECT_THROW(OpenPeople(*other), EDbLockError);
}

TEST_P(DbDatabase, TableWriteLockKeepsOthersFromWriting)
{
    auto mine = OpenPeople(*FDb);
    AddPerson(*mine, "Adam", 1, 1);
    auto other = Connect();
    auto theirs = OpenPeople(*other);

    EXPECT_TRUE(mine->LockTable(TDbLockType::ltWriteLock));
    EXPECT_TRUE(mine->IsTableLockedBy(TDbLockType::ltWriteLock));
    EXPECT_FALSE(theirs->IsTableLockedBy(TDbLockType::ltWriteLock));
    EXPECT_THROW(theirs->LockTable(TDbLockType::ltReadLock), EDbLockError);
    EXPECT_THROW(AddPerson(*theirs, "Bob", 1, 1), EDbLockError);
    theirs->Cancel();
    AddPerson(*mine, "Carl", 1, 1); // the holder writes
    mine->UnlockTable(TDbLockType::ltWriteLock);

    EXPECT_TRUE(theirs->LockTable(TDbLockType::ltReadLock));
    EXPECT_TRUE(mine->LockTable(TDbLockType::ltReadLock)); // read locks share
    EXPECT_THROW(mine->LockTable(TDbLockType::ltWriteLock), EDbLockError);
    theirs->UnlockTable(TDbLockType::ltReadLock);
    EXPECT_TRUE(mine->LockTable(TDbLockType::ltWriteLock));
}

TEST_P(DbDatabase, RolledBackTransactionLeavesNoTrace)
{
    auto t = OpenPeople(*FDb, "ByName");
    AddPerson(*t, "Kept", 1, 1);
    {
        TDbTransaction tr(*FDb);
        AddPerson(*t, "Gone", 1, 1);
        t->First();
        t->Edit();
        t->FieldByName("Rank").SetAsInteger(99);
        t->Post();
        {
            TDbTransaction inner(*FDb);
            AddPerson(*t, "Inner", 1, 1);
            inner.Commit();
        }
        EXPECT_EQ(t->RecordCount(), 3);
    }
    EXPECT_FALSE(FDb->InTransaction());
    t->Refresh();
    EXPECT_EQ(t->RecordCount(), 1);
    t->First();
    EXPECT_EQ(t->FieldByName("Rank").AsInteger(), 1);

    {
        TDbTransaction tr(*FDb);
        AddPerson(*t, "Outer", 1, 1);
        {
            TDbTransaction inner(*FDb);
            AddPerson(*t, "Dropped", 1, 1);
        }
        tr.Commit();
    }
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_FALSE(t->FindKey({"Dropped"}));

    // Another connection sees only what was committed.
    auto other = Connect();
    auto theirs = OpenPeople(*other);
    EXPECT_EQ(theirs->RecordCount(), 2);
}

TEST_P(DbDatabase, APreparedStatementRunsAgainWithOtherValues)
{
    QSqlQuery insert =
        FDb->Prepare(R"(INSERT INTO "People" ("Name", "Grp", "Rank") VALUES (?, ?, ?), (?, ?, ?))");
    FDb->ExecutePrepared(insert, {"Ann", 1, 1, "Bob", 1, 2});
    FDb->ExecutePrepared(insert, {"Cy", 2, 3, "Di", 2, 4});
    QSqlQuery rows = FDb->Execute(R"(SELECT "Name", "Grp", "Rank" FROM "People" ORDER BY "Rank")");
    QStringList read;
    while (rows.next())
        read << QStringLiteral("%1/%2/%3")
                    .arg(rows.value(0).toString())
                    .arg(rows.value(1).toInt())
                    .arg(rows.value(2).toInt());
    EXPECT_EQ(read, (QStringList{"Ann/1/1", "Bob/1/2", "Cy/2/3", "Di/2/4"}));
    // A value the table refuses raises the layer's error and leaves the statement usable.
    EXPECT_THROW(FDb->ExecutePrepared(insert, {QVariant(), 3, 5, "Ed", 3, 6}), EDbError);
    FDb->ExecutePrepared(insert, {"Fay", 3, 7, "Gus", 3, 8});
    EXPECT_THROW(FDb->Prepare(R"(INSERT INTO "Nobody" ("Name") VALUES (?))"), EDbError);
}

TEST_P(DbDatabase, RunInTransactionRetriesOnlyServerConflicts)
{
    int calls = 0;
    auto conflictOnce = [&] {
        auto t = OpenPeople(*FDb);
        AddPerson(*t, QStringLiteral("Try%1").arg(++calls), 1, 1);
        if (calls == 1)
            throw EDbError("could not serialize access", "40001");
    };
    if (Remote()) {
        FDb->RunInTransaction(conflictOnce);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(OpenPeople(*FDb)->RecordCount(), 1);
    } else {
        EXPECT_THROW(FDb->RunInTransaction(conflictOnce), EDbError);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(OpenPeople(*FDb)->RecordCount(), 0);
    }
    calls = 0;
    EXPECT_THROW(FDb->RunInTransaction(
                     [&] {
                         ++calls;
                         throw EDbError("deadlock detected", "40P01");
                     },
                     3),
                 EDbError);
    EXPECT_EQ(calls, Remote() ? 3 : 1);
}

TEST_P(DbDatabase, UniqueIndexTreatsNullsAsEqualUnlessAskedNotTo)
{
    TDbTableDef def;
    def.TableName = "Codes";
    def.Fields = {Field("Code", TDbFieldType::ftShortString, 10),
                  Field("Alt", TDbFieldType::ftInt32)};
    def.Indices = {Index("ByCode", TDbIndexDups::idNone, {{"Code", false, true}}),
                   Index("ByAlt", TDbIndexDups::idNull, {{"Alt"}})};
    FDb->CreateTable(def);
    TDbTable t(FDb.get());
    t.SetTableName("Codes");
    t.Open();
    auto add = [&](const QVariant& code, const QVariant& alt) {
        t.Insert();
        t.FieldByName("Code").SetValue(code);
        t.FieldByName("Alt").SetValue(alt);
        t.Post();
    };
    add("Émile", QVariant());
    EXPECT_THROW(add("éMILE", QVariant()), EDbError); // equal without case
    t.Cancel();
    add(QVariant(), QVariant());
    EXPECT_THROW(add(QVariant(), QVariant()), EDbError); // a second null key
    t.Cancel();
    add("B", 1);
    EXPECT_THROW(add("C", 1), EDbError);
    t.Cancel();
    add("D", QVariant()); // nulls may repeat where the index allows them
    EXPECT_EQ(t.RecordCount(), 4);
}

TEST_P(DbDatabase, QueryBindsNamedParametersAndReadsTypedFields)
{
    auto t = OpenPeople(*FDb);
    AddPerson(*t, "O'Brien", 1, 2);
    t->Edit();
    t->FieldByName("Born").SetAsDate(QDate(1990, 2, 3));
    t->Post();
    AddPerson(*t, "Smith", 2, 3);

    TDbQuery q(FDb.get());
    q.SetSQL("SELECT \"Name\", \"Born\", \"Rank\" FROM \"People\" WHERE \"Name\" = :name OR "
             "\"Rank\" > :rank "
             "OR \"Name\" = :name ORDER BY \"Rank\"");
    ASSERT_EQ(q.Params().size(), 2);
    q.ParamByName("NAME").Value = "O'Brien";
    q.SetParam("rank", 2);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("name").AsString(), "O'Brien");
    EXPECT_EQ(q.FieldByName("Born").AsDate(), QDate(1990, 2, 3));
    q.Next();
    EXPECT_EQ(q.FieldByName("Rank").AsInteger(), 3);
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.ParamByName("missing"), EDbError);

    q.SetSQL("SELECT count(*) AS n FROM \"People\" WHERE \"Born\" = :born");
    q.SetParam("born", QDate(1990, 2, 3));
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 1);

    q.SetSQL("UPDATE \"People\" SET \"Rank\" = :rank");
    q.SetParam("rank", 5);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
}

// The plan of a cursor's last statement: the server plans it through a prepared statement,
// as the driver runs it.
QString PlanOf(TDbDatabase& db, const TDbTable& t, bool remote)
{
    QStringList plan;
    if (!remote) {
        QSqlQuery q = db.Execute("EXPLAIN QUERY PLAN " + t.LastStatement(), t.LastValues());
        while (q.next())
            plan << q.value(3).toString();
        return plan.join("\n");
    }
    QString sql = t.LastStatement();
    QStringList args;
    for (int n = 1; sql.contains('?'); ++n)
        sql.replace(sql.indexOf('?'), 1, QStringLiteral("$%1").arg(n));
    for (const auto& v : t.LastValues())
        args << (v.metaType().id() == QMetaType::QString
                     ? "'" + v.toString().replace("'", "''") + "'"
                     : v.toString());
    db.Execute("DEALLOCATE ALL");
    db.Execute("PREPARE qvplan AS " + sql);
    db.Execute("SET enable_seqscan = off");
    QSqlQuery q = db.Execute("EXPLAIN EXECUTE qvplan(" + args.join(", ") + ")");
    while (q.next())
        plan << q.value(0).toString();
    return plan.join("\n");
}

TEST_P(DbDatabase, MovingToAKeyIsAnIndexSeek)
{
    auto t = OpenPeople(*FDb, "ByGrpRank");
    for (int i = 0; i < 50; ++i)
        AddPerson(*t, QStringLiteral("P%1").arg(i), i % 5, i);
    ASSERT_TRUE(t->FindKey({3, 8}));
    QString plan = PlanOf(*FDb, *t, Remote());
    if (Remote()) {
        EXPECT_TRUE(plan.contains("Index Scan using \"People$ByGrpRank\"")) << plan.toStdString();
    } else {
        EXPECT_TRUE(plan.contains("SEARCH People USING INDEX People$ByGrpRank (Grp=? AND Rank=?)"))
            << plan.toStdString();
        EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
    }
    t->SetIndexName("ByName");
    t->FindNearest({"p3"});
    plan = PlanOf(*FDb, *t, Remote());
    EXPECT_TRUE(plan.contains("People$ByName")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
}

// A range that holds the leading field to one value seeks the index on that value, when it
// reads its first rows and when it moves past them; the rows are those of the range.
TEST_P(DbDatabase, ARangeOnOneLeadingValueIsAnIndexSeek)
{
    auto t = OpenPeople(*FDb, "ByGrpRank");
    for (int i = 0; i < 400; ++i)
        AddPerson(*t, QStringLiteral("P%1").arg(i), i % 2, i);
    t->SetRange({1}, {1});
    t->First(); // the range is read where it is first used
    const auto expectSeek = [&] {
        const QString plan = PlanOf(*FDb, *t, Remote());
        if (Remote())
            EXPECT_TRUE(plan.contains("Index Cond: ") && plan.contains("\"Grp\" = 1"))
                << plan.toStdString();
        else
            EXPECT_TRUE(plan.contains("USING INDEX People$ByGrpRank (Grp=?")) << plan.toStdString();
    };
    expectSeek();
    int rows = 0;
    int lastRank = -1;
    for (; !t->Eof(); t->Next()) {
        EXPECT_EQ(1, t->FieldByName("Grp").AsInteger());
        EXPECT_LT(lastRank, t->FieldByName("Rank").AsInteger());
        lastRank = t->FieldByName("Rank").AsInteger();
        ++rows;
    }
    EXPECT_EQ(200, rows);
    expectSeek();
    t->SetRange({1, 5}, {1, 9});
    QList<int> ranks;
    for (; !t->Eof(); t->Next())
        ranks << t->FieldByName("Rank").AsInteger();
    EXPECT_EQ((QList<int>{5, 7, 9}), ranks);
}

QV_ON_EACH_ENGINE(DbDatabase);

// A lock row left by a process that has ended counts for nothing, also when its process number
// has since gone to another process.
TEST(DbEmbeddedLocks, LocksOfAnEndedProcessAreCleared)
{
    TDbDatabase db;
    db.SetAliasPath(QvTest::TempDir());
    db.Create();
    db.CreateTable(PeopleDef());
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    auto leave = [&](qint64 pid, const QString& stamp) {
        db.Execute(
            "INSERT INTO __qv_locks (tbl, kind, rid, owner, pid, host, stamp) VALUES (?, ?, 0, "
            "'gone', ?, ?, ?)",
            {"people", int(TDbLockKind::lkOpenExclusive), pid, QSysInfo::machineHostName(), stamp});
    };
    TDbTable t(&db);
    t.SetTableName("People");
    t.SetTimeOut(0);
    leave(child, QStringLiteral("x:0"));
    EXPECT_NO_THROW(t.Open());
    t.Close();
    leave(getppid(), QStringLiteral("an earlier boot:1")); // alive, but not the owner
    EXPECT_NO_THROW(t.Open());
    t.Close();
    // No process has a number below 1, here or anywhere.
    for (const qint64 pid : {qint64(0), qint64(-1)}) {
        db.Execute("INSERT INTO __qv_locks (tbl, kind, rid, owner, pid, host, stamp) VALUES (?, "
                   "?, 0, 'none', ?, ?, '')",
                   {"people", int(TDbLockKind::lkOpenExclusive), pid, QStringLiteral("far")});
        EXPECT_NO_THROW(t.Open()) << pid;
        t.Close();
    }
    db.Execute("INSERT INTO __qv_locks (tbl, kind, rid, owner, pid, host, stamp) VALUES (?, ?, 0, "
               "'far', 1, ?, '')",
               {"people", int(TDbLockKind::lkOpenExclusive), QStringLiteral("another machine")});
    try {
        t.Open(); // an owner elsewhere is taken as alive
        FAIL() << "opened past a lock of another computer";
    } catch (const EDbLockError& e) {
        EXPECT_EQ(e.Message(),
                  "Table People is open exclusively by another user on another machine");
    }
    // Only an administrator can tell that the other computer's program has gone.
    EXPECT_THROW(db.Locks().ClearLocksOfHost(QSysInfo::machineHostName()), EDbError);
    EXPECT_EQ(db.Locks().ClearLocksOfHost("another machine"), 1);
    EXPECT_NO_THROW(t.Open());
}

// A shared open needs no write to the dataset, so another connection's write transaction keeps
// only an exclusive open waiting: for the one time-out in all, with an error that says why.
TEST(DbEmbeddedLocks, OnlyAnExclusiveOpenWaitsForAnotherConnectionsWrite)
{
    const QString folder = QvTest::TempDir();
    auto connect = [&](int timeOut, bool create = false) {
        auto session = std::make_shared<TDbSession>();
        session->SetTimeOut(timeOut);
        auto db = std::make_unique<TDbDatabase>(session);
        db->SetAliasPath(folder);
        create ? db->Create() : db->Open();
        return db;
    };
    auto writer = connect(300, true);
    writer->CreateTable(PeopleDef());
    TDbTableDef other = PeopleDef();
    other.TableName = "Others";
    writer->CreateTable(other);
    auto exclusive = connect(300);
    TDbTable held(exclusive.get());
    held.SetTableName("Others");
    held.SetExclusive(true);
    held.Open();

    // The reader's engine waits long for a busy dataset: any wait past a table's own time-out
    // would show.
    auto reader = connect(5000);
    writer->StartTransaction();
    writer->Execute(R"(INSERT INTO "People" ("Name") VALUES ('x'))");
    auto open = [&](const QString& table, bool exclusiveOpen, int timeOut) {
        auto t = std::make_unique<TDbTable>(reader.get());
        t->SetTableName(table);
        t->SetExclusive(exclusiveOpen);
        t->SetTimeOut(timeOut);
        t->Open();
        return t;
    };
    QElapsedTimer timer;
    timer.start();
    auto shared = open("People", false, 400);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(shared->Active());
    shared->Close();

    // The table's own time-out bounds the whole wait, the engine's included.
    timer.restart();
    try {
        open("People", true, 400);
        FAIL() << "opened exclusively while another connection writes";
    } catch (const EDbLockError& e) {
        EXPECT_EQ(e.Message(), "The dataset is busy with another user's change (table People)");
    }
    EXPECT_GE(timer.elapsed(), 400);
    EXPECT_LT(timer.elapsed(), 2500);

    timer.restart();
    try {
        open("Others", false, 0);
        FAIL() << "opened a table open exclusively elsewhere";
    } catch (const EDbLockError& e) {
        EXPECT_EQ(e.Message(), "Table Others is open exclusively by another user");
    }
    EXPECT_LT(timer.elapsed(), 2000); // seen without waiting for the writer
    writer->Rollback();
    EXPECT_NO_THROW(open("People", true, 400));
}

TEST(DbEmbeddedDatabase, ConnectionSettingsAndDatasetFile)
{
    TDbDatabase db;
    db.SetAliasPath(QvTest::TempDir());
    db.Create();
    EXPECT_TRUE(QFileInfo::exists(QDir(QvTest::TempDir()).filePath("Dataset.sqlite")));
    auto value = [&](const char* pragma) {
        QSqlQuery q = db.Execute(QString::fromLatin1(pragma));
        return q.next() ? q.value(0).toString() : QString();
    };
    EXPECT_EQ(value("PRAGMA foreign_keys"), "1");
    EXPECT_EQ(value("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(value("PRAGMA synchronous"), "1");

    TDbDatabase missing;
    missing.SetAliasPath(QvTest::TempPath("no/such/folder") + "/x");
    EXPECT_THROW(missing.Open(), EDbError);
}

// A whole dataset file of the layer, with enough rows that its pages reach well past the first.
QByteArray WholeDatasetFile()
{
    const QString folder = QvTest::TempPath("whole");
    QDir().mkpath(folder);
    {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.Create();
        db.CreateTable(PeopleDef());
        TDbTransaction t(db);
        for (int i = 0; i < 3000; ++i)
            db.Execute(R"(INSERT INTO "People" ("Name", "Grp", "Rank") VALUES (?, ?, ?))",
                       {QStringLiteral("Person %1").arg(i), i % 7, i});
        t.Commit();
    }
    QByteArray bytes = QvTest::ReadFile(QDir(folder).filePath(DatasetFileName));
    EXPECT_GT(bytes.size(), 40 * 4096);
    return bytes;
}

// The whole file with a page further in damaged: its header and schema are sound.
QByteArray MiddlePageDamaged(const QByteArray& whole = WholeDatasetFile())
{
    for (const QvTest::TDamagedFile& file : QvTest::DamagedDatabaseFiles(whole))
        if (qstrcmp(file.Name, "a damaged page in the middle") == 0)
            return file.Bytes;
    return QByteArray();
}

// The bytes as the folder's dataset file, without a write-ahead log beside it, opened on their
// header by a connection that may write.
std::unique_ptr<TDbDatabase> OpenedOnTheHeader(const QString& folder, const QByteArray& bytes)
{
    const QString file = QDir(folder).filePath(DatasetFileName);
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    QvTest::WriteFile(file, bytes);
    auto db = std::make_unique<TDbDatabase>();
    db->SetAliasPath(folder);
    db->SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
    db->Open();
    return db;
}

// A file is read whole once while it stays as it was, and again as soon as it changes: a page
// damaged after a good open is still found at the next one.
TEST(DbEmbeddedDatabase, AFileDamagedAfterAGoodOpenIsRefusedAtTheNext)
{
    const QByteArray whole = WholeDatasetFile();
    QByteArray damaged;
    for (const QvTest::TDamagedFile& file : QvTest::DamagedDatabaseFiles(whole))
        if (qstrcmp(file.Name, "a damaged page in the middle") == 0)
            damaged = file.Bytes;
    ASSERT_EQ(damaged.size(), whole.size());
    const QString folder = QvTest::TempPath("damaged-later");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(DatasetFileName);
    QvTest::WriteFile(path, whole);
    for (int i = 0; i < 2; ++i) {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.SetReadOnly(true);
        EXPECT_NO_THROW(db.Open());
    }
    // Same size, same file; its time moved on, as any write a moment later moves it.
    QvTest::WriteFile(path, damaged);
    const QDateTime later = QFileInfo(path).lastModified().addSecs(2);
    {
        QFile touch(path);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(later, QFileDevice::FileModificationTime));
    }
    TDbDatabase db;
    db.SetAliasPath(folder);
    db.SetReadOnly(true);
    try {
        db.Open();
        ADD_FAILURE() << "opened";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), DbErrorCode::Damaged);
    }
}

// A dataset file of a few megabytes, its pages well beyond its header and schema.
QString LargerDatasetFolder(const QString& name)
{
    QString folder = QvTest::TempPath(name);
    QDir().mkpath(folder);
    TDbDatabase db;
    db.SetAliasPath(folder);
    db.Create();
    db.CreateTable(PeopleDef());
    TDbTransaction t(db);
    for (int i = 0; i < 20000; ++i)
        db.Execute(R"(INSERT INTO "People" ("Name", "Grp", "Rank") VALUES (?, ?, ?))",
                   {QStringLiteral("Person %1 ").arg(i).repeated(8), i % 7, i});
    t.Commit();
    return folder;
}

// Connections opening one file at once, on several threads, have its pages read once: one reads,
// the others wait for its verdict. One that only looks reads the header and the schema.
TEST(DbEmbeddedDatabase, EveryPageIsReadOnceForConnectionsOpeningAtOnce)
{
    const QString folder = LargerDatasetFolder("read-once");
    const QString file = QDir(folder).filePath(DatasetFileName);
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 2 * 1024 * 1024);
    auto open = [&](TDbDatabase::TFileCheck check) {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.SetReadOnly(true);
        db.SetFileCheck(check);
        db.Open();
        return db.TableExists("People");
    };

    QvTest::TouchFile(file);
    qint64 before = QvTest::BytesReadByProcess();
    EXPECT_TRUE(open(TDbDatabase::TFileCheck::fcHeader));
    EXPECT_LT(QvTest::BytesReadByProcess() - before, size / 8);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QvTest::TouchFile(file);
        before = QvTest::BytesReadByProcess();
        constexpr int Connections = 4;
        std::atomic<int> waiting = Connections;
        std::atomic<int> opened = 0;
        std::vector<std::thread> threads;
        threads.reserve(Connections);
        for (int i = 0; i < Connections; ++i)
            threads.emplace_back([&] {
                --waiting;
                while (waiting > 0)
                    std::this_thread::yield();
                if (open(TDbDatabase::TFileCheck::fcPages))
                    ++opened;
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(opened, Connections);
        const qint64 read = QvTest::BytesReadByProcess() - before;
        EXPECT_GE(read, size * 9 / 10);
        EXPECT_LT(read, size * 3 / 2);
    }

    // Found whole, the file is not read again while it stays as it was, by either kind of open.
    before = QvTest::BytesReadByProcess();
    EXPECT_TRUE(open(TDbDatabase::TFileCheck::fcPages));
    EXPECT_TRUE(open(TDbDatabase::TFileCheck::fcHeader));
    EXPECT_LT(QvTest::BytesReadByProcess() - before, size / 8);
}

// The verdict on a file's pages is the file's, whatever path reaches it: opened through a link to
// its folder after its own path, or the other way round, it is not read again.
TEST(DbEmbeddedDatabase, AFileReachedThroughALinkIsNotReadAgain)
{
    const QString folder = LargerDatasetFolder("read-linked");
    const QString file = QDir(folder).filePath(DatasetFileName);
    const qint64 size = QFileInfo(file).size();
    const QString link = QvTest::TempPath("read-linked-link");
    ASSERT_TRUE(QFile::link(folder, link));
    auto open = [](const QString& at) {
        TDbDatabase db;
        db.SetAliasPath(at);
        db.SetReadOnly(true);
        db.Open();
    };
    const QStringList orders[] = {{folder, link}, {link, folder}};
    for (const QStringList& order : orders) {
        SCOPED_TRACE(order.first().toStdString());
        QvTest::TouchFile(file);
        const qint64 before = QvTest::BytesReadByProcess();
        open(order.first());
        const qint64 first = QvTest::BytesReadByProcess() - before;
        EXPECT_GE(first, size * 9 / 10);
        open(order.last());
        EXPECT_LT(QvTest::BytesReadByProcess() - before - first, size / 8);
    }
}

// A connection opened on the header that may write waits for no reading of the pages as it opens:
// the rows of lock owners that are gone stay until a lock is written, so that a file with a
// damaged page further in still opens, and stays as it was.
TEST(DbEmbeddedDatabase, AnOpenOnTheHeaderLeavesTheLockRowsOfOwnersGoneForALaterLock)
{
    const QString folder = QvTest::TempPath("header-stale");
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(DatasetFileName);
    QvTest::WriteFile(file, WholeDatasetFile());
    {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.Open();
        // No process ever had the number 0: its owner is gone.
        db.Execute("INSERT INTO __qv_locks (tbl, kind, rid, owner, pid, host, stamp) "
                   "VALUES ('books', 4, 0, 'gone', 0, 'here', 'then')");
    }
    const QByteArray damaged = MiddlePageDamaged(QvTest::ReadFile(file));
    ASSERT_FALSE(damaged.isEmpty());

    std::unique_ptr<TDbDatabase> db;
    ASSERT_NO_THROW(db = OpenedOnTheHeader(folder, damaged));
    EXPECT_FALSE(db->PagesVerdict()());
    EXPECT_FALSE(db->PagesCleared());
    db->Close();
    EXPECT_EQ(QvTest::ReadFile(file), damaged);
}

// Looking refuses a file whose header or schema is damaged. A damaged page further in is found by
// reading every page, which also comes first for a connection that would change the file as it
// opens; the verdict then holds for looking while the file stays as it was.
TEST(DbEmbeddedDatabase, LookingFindsDamageInTheHeaderAndSchemaAndReadingFindsTheRest)
{
    const QString folder = QvTest::TempPath("looking");
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(DatasetFileName);
    auto open = [&](TDbDatabase::TFileCheck check, bool readOnly) -> QString {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.SetReadOnly(readOnly);
        db.SetFileCheck(check);
        try {
            db.Open();
            return QStringLiteral("opened");
        } catch (const EDbError& e) {
            return e.Code();
        }
    };
    const QString middle = QStringLiteral("a damaged page in the middle");
    QByteArray middlePage;
    for (const QvTest::TDamagedFile& damaged : QvTest::DamagedDatabaseFiles(WholeDatasetFile())) {
        SCOPED_TRACE(damaged.Name);
        QvTest::WriteFile(file, damaged.Bytes);
        const bool inTheMiddle = QString::fromLatin1(damaged.Name) == middle;
        if (inTheMiddle)
            middlePage = damaged.Bytes;
        for (const bool readOnly : {true, false})
            EXPECT_EQ(open(TDbDatabase::TFileCheck::fcHeader, readOnly),
                      inTheMiddle ? QStringLiteral("opened") : DbErrorCode::Damaged);
        EXPECT_EQ(QvTest::ReadFile(file), damaged.Bytes);
    }
    ASSERT_FALSE(middlePage.isEmpty());

    QvTest::WriteFile(file, middlePage);
    EXPECT_EQ(open(TDbDatabase::TFileCheck::fcPages, true), DbErrorCode::Damaged);
    EXPECT_EQ(open(TDbDatabase::TFileCheck::fcHeader, true), DbErrorCode::Damaged);
    QvTest::TouchFile(file);
    EXPECT_EQ(open(TDbDatabase::TFileCheck::fcHeader, true), QStringLiteral("opened"));

    // Kept with a rollback journal, the file would be switched to write-ahead logging.
    QByteArray journalled = middlePage;
    journalled[18] = 1;
    journalled[19] = 1;
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    QvTest::WriteFile(file, journalled);
    EXPECT_EQ(open(TDbDatabase::TFileCheck::fcHeader, true), QStringLiteral("opened"));
    EXPECT_EQ(open(TDbDatabase::TFileCheck::fcHeader, false), DbErrorCode::Damaged);
    EXPECT_EQ(QvTest::ReadFile(file), journalled);
}

// A connection opened on the header of a file with a damaged page further in is handed out, but
// whatever would change or copy the file is refused with the damaged error, and the file, its
// write-ahead log included, stays as it was.
TEST(DbEmbeddedDatabase, AConnectionOpenedOnTheHeaderOfADamagedFileWritesNothing)
{
    const QString folder = QvTest::TempPath("header-damaged");
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(DatasetFileName);
    const QByteArray damaged = MiddlePageDamaged();
    ASSERT_FALSE(damaged.isEmpty());
    const QString copy = QDir(folder).filePath("copy.sqlite");
    const std::pair<const char*, std::function<void(TDbDatabase&)>> writes[] = {
        {"a statement of its own",
         [](TDbDatabase& db) {
             db.Execute(R"(INSERT INTO "People" ("Name", "Grp", "Rank") VALUES ('x', 1, 1))");
         }},
        {"a kept statement",
         [](TDbDatabase& db) {
             TDbCachedQuery(db, R"(UPDATE "People" SET "Rank" = ? WHERE "Grp" = 3)").Run({7});
         }},
        {"a transaction", [](TDbDatabase& db) { db.StartTransaction(); }},
        {"a new table",
         [](TDbDatabase& db) {
             TDbTableDef def = PeopleDef();
             def.TableName = QStringLiteral("Later");
             db.CreateTable(def);
         }},
        {"a copy", [&](TDbDatabase& db) { db.BackupTo(copy); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        std::unique_ptr<TDbDatabase> opened;
        ASSERT_NO_THROW(opened = OpenedOnTheHeader(folder, damaged));
        TDbDatabase& db = *opened;
        EXPECT_FALSE(db.PagesCleared());
        try {
            write(db);
            ADD_FAILURE() << "the write went ahead";
        } catch (const EDbError& e) {
            EXPECT_EQ(e.Code(), DbErrorCode::Damaged) << e.Message().toStdString();
        }
        EXPECT_FALSE(db.InTransaction());
        db.Close();
        EXPECT_EQ(QvTest::ReadFile(file), damaged);
        EXPECT_EQ(QFileInfo(file + "-wal").size(), 0);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

// A sound file opened on its header that may be written is read whole once, on a connection of
// its own from the open on; the first write waits for the verdict and then goes ahead, and another
// connection's write finds the verdict and reads nothing.
TEST(DbEmbeddedDatabase, TheFirstWriteOnTheHeaderWaitsForTheVerdictOnceAndGoesAhead)
{
    const QString folder = LargerDatasetFolder("header-sound");
    const QString file = QDir(folder).filePath(DatasetFileName);
    const qint64 size = QFileInfo(file).size();
    QvTest::TouchFile(file);
    auto connection = [&] {
        auto db = std::make_unique<TDbDatabase>();
        db->SetAliasPath(folder);
        db->SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
        db->Open();
        return db;
    };
    qint64 before = QvTest::BytesReadByProcess();
    const auto first = connection();
    const auto second = connection();

    first->Execute(R"(INSERT INTO "People" ("Name", "Grp", "Rank") VALUES ('first', 1, -1))");
    EXPECT_TRUE(first->PagesCleared());
    EXPECT_GE(QvTest::BytesReadByProcess() - before, size * 9 / 10);
    {
        TDbTransaction t(*second);
        second->Execute(R"(INSERT INTO "People" ("Name", "Grp", "Rank") VALUES ('second', 1, -2))");
        t.Commit();
    }
    EXPECT_LT(QvTest::BytesReadByProcess() - before, size * 3 / 2);

    TDbDatabase reader;
    reader.SetAliasPath(folder);
    reader.SetReadOnly(true);
    reader.Open();
    QSqlQuery q = reader.Execute(R"(SELECT count(*) FROM "People" WHERE "Rank" < 0)");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// Lock rows of a connection, read on a connection of their own.
int LockRows(const QString& folder, const QString& owner)
{
    TDbDatabase reader;
    reader.SetAliasPath(folder);
    reader.SetReadOnly(true);
    reader.SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
    reader.Open();
    QSqlQuery q = reader.Execute("SELECT count(*) FROM __qv_locks WHERE owner = ? AND pid = ?",
                                 {owner, qint64(getpid())});
    return q.next() ? q.value(0).toInt() : -1;
}

// An exclusive open taken on a connection whose writes wait for the reading of the file's pages
// is held at once (every connection on this computer meets it) and recorded in the lock table,
// for other computers, once the pages are found whole; given up before that, it leaves no row.
TEST(DbEmbeddedDatabase, AnExclusiveOpenOnTheHeaderIsHeldAtOnceAndRecordedOnceThePagesAreWhole)
{
    const QString folder = LargerDatasetFolder("header-lock");
    const QString file = QDir(folder).filePath(DatasetFileName);
    auto connection = [&](TDbDatabase::TFileCheck check) {
        auto db = std::make_unique<TDbDatabase>();
        db->SetAliasPath(folder);
        db->SetFileCheck(check);
        db->Open();
        return db;
    };
    for (const bool givenUpAtOnce : {false, true}) {
        SCOPED_TRACE(givenUpAtOnce ? "given up at once" : "kept");
        QvTest::TouchFile(file);
        auto owner = connection(TDbDatabase::TFileCheck::fcHeader);
        const QString id = owner->ConnectionId();
        ASSERT_TRUE(owner->Locks().TryLock("Books", TDbLockKind::lkOpenExclusive));
        if (givenUpAtOnce) {
            owner->Locks().Unlock("Books", TDbLockKind::lkOpenExclusive);
            owner->Close();
            EXPECT_EQ(LockRows(folder, id), 0);
            continue;
        }
        {
            const auto other = connection(TDbDatabase::TFileCheck::fcPages);
            EXPECT_TRUE(other->Locks().HeldByOther("Books", TDbLockKind::lkOpenShared));
            EXPECT_FALSE(other->Locks().TryLock("Books", TDbLockKind::lkOpenShared));
        }
        EXPECT_TRUE(owner->PagesVerdict()());
        QDeadlineTimer deadline(10000);
        while (LockRows(folder, id) == 0 && !deadline.hasExpired())
            QThread::msleep(10);
        EXPECT_EQ(LockRows(folder, id), 1);
        owner->Locks().Unlock("Books", TDbLockKind::lkOpenExclusive);
        EXPECT_EQ(LockRows(folder, id), 0);
        const auto other = connection(TDbDatabase::TFileCheck::fcPages);
        EXPECT_TRUE(other->Locks().TryLock("Books", TDbLockKind::lkOpenShared));
    }
}

// On a file with a damaged page further in, the exclusive open is held by its byte lock alone: no
// row is written, and the file stays byte for byte as it was.
TEST(DbEmbeddedDatabase, AnExclusiveOpenOnTheHeaderOfADamagedFileWritesNoRow)
{
    const QString folder = QvTest::TempPath("header-lock-damaged");
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(DatasetFileName);
    const QByteArray damaged = MiddlePageDamaged();
    ASSERT_FALSE(damaged.isEmpty());
    QvTest::WriteFile(file, damaged);
    {
        TDbDatabase db;
        db.SetAliasPath(folder);
        db.SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
        ASSERT_NO_THROW(db.Open());
        EXPECT_TRUE(db.Locks().TryLock("Books", TDbLockKind::lkOpenExclusive));
        EXPECT_FALSE(db.PagesVerdict()());
    }
    EXPECT_EQ(QvTest::ReadFile(file), damaged);
    EXPECT_EQ(QFileInfo(file + "-wal").size(), 0);
}

// Only Create makes a dataset: a folder without one, or with a file that a failed copy, a full
// disk or a broken disk left empty, foreign or damaged, opens nothing and stays byte for byte as
// it was.
TEST(DbEmbeddedDatabase, OpenNeedsADatasetAndCreateMakesOnlyANewOne)
{
    struct TCase
    {
        const char* Name;
        std::optional<QByteArray> Content; // none: no dataset file at all
        QString Code;
    };
    QList<TCase> cases = {
        {"no file", std::nullopt, DbErrorCode::NotConnected},
        {"not a database", QByteArray("Account,Balance\r\n1,2\r\n"), DbErrorCode::Damaged},
    };
    for (const QvTest::TDamagedFile& damaged : QvTest::DamagedDatabaseFiles(WholeDatasetFile()))
        cases.append({damaged.Name, damaged.Bytes, DbErrorCode::Damaged});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = QvTest::TempPath(QString::fromLatin1(c.Name));
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(DatasetFileName);
        if (c.Content)
            QvTest::WriteFile(file, *c.Content);
        for (const bool readOnly : {false, true}) {
            TDbDatabase db;
            db.SetAliasPath(folder);
            db.SetReadOnly(readOnly);
            try {
                db.Open();
                ADD_FAILURE() << "opened";
            } catch (const EDbError& e) {
                EXPECT_EQ(e.Code(), c.Code);
                if (c.Content) {
                    EXPECT_EQ(e.Message(),
                              QStringLiteral("The dataset file %1 is damaged").arg(file));
                }
            }
        }
        // The engine leaves the empty log and index of a file that says it is in write-ahead
        // mode; they are its own, and another program may have them open.
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.removeAll(DatasetFileName + "-shm");
        if (files.removeAll(DatasetFileName + "-wal") > 0) {
            EXPECT_EQ(QFileInfo(file + "-wal").size(), 0);
        }
        EXPECT_EQ(files, c.Content ? QStringList{DatasetFileName} : QStringList{});
        if (c.Content) {
            EXPECT_EQ(QvTest::ReadFile(file), *c.Content);
            TDbDatabase db;
            db.SetAliasPath(folder);
            EXPECT_THROW(db.Create(), EDbError);
            EXPECT_EQ(QvTest::ReadFile(file), *c.Content);
        }
    }

    // A new dataset is seen as one by a second connection while the first still has it open.
    const QString folder = QvTest::TempPath("new");
    QDir().mkpath(folder);
    TDbDatabase made;
    made.SetAliasPath(folder);
    made.Create();
    made.CreateTable(PeopleDef());
    TDbDatabase second;
    second.SetAliasPath(folder);
    second.Open();
    EXPECT_TRUE(second.TableExists("People"));
}

TEST(DbSessionPool, HandsOutAtMostItsSessionsAndTakesThemBack)
{
    TDbSessionPool pool(TDbServerMode::smEmbedded, TDbServerSettings(), 2);
    pool.AddAlias("Books", QvTest::TempDir());
    auto a = pool.AcquireSession(0);
    auto b = pool.AcquireSession(0);
    EXPECT_EQ(pool.SessionsInUse(), 2);
    EXPECT_THROW(pool.AcquireSession(20), EDbError);
    EXPECT_EQ(a->Pool(), &pool);
    TDbDatabase db(a);
    db.SetAliasName("books");
    db.Create();
    EXPECT_TRUE(db.Active());
    db.Close();
    pool.ReleaseSession(a);
    auto c = pool.AcquireSession(0);
    EXPECT_EQ(c, a);
    pool.ReleaseSession(b);
    pool.ReleaseSession(c);
    EXPECT_EQ(pool.SessionsInUse(), 0);
}

TEST(DbSessionPool, SessionThatCannotLogInGivesItsSlotBack)
{
    TDbServerSettings unreachable;
    unreachable.Port = 1; // nothing listens there: every log-in is refused at once
    unreachable.User = QStringLiteral("nobody");
    TDbSessionPool pool(TDbServerMode::smRemote, unreachable, 1);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_THROW(pool.AcquireSession(0), EDbError);
    EXPECT_EQ(pool.SessionsInUse(), 0);
}

} // namespace

// The login that opens a server session serves the one request that follows it on its thread,
// and is not kept: once used, or once the session closes, the server has no connection of it.
TEST(DbServerSession, TheOpeningLoginServesOneRequestAndIsNotKept)
{
    QV_REQUIRE_PG(pg);
    TDbServerSettings server = QvTest::ServerSettings(pg->Server());
    server.ApplicationName = QStringLiteral("qvtest-opening-login");
    auto watcherSession = std::make_shared<TDbSession>();
    watcherSession->SetServerMode(TDbServerMode::smRemote);
    watcherSession->SetServer(QvTest::ServerSettings(pg->Server()));
    TDbDatabase watcher(watcherSession);
    watcher.SetAliasPath(pg->Name());
    watcher.Create();
    // Counted until it settles: a backend leaves the server's list a moment after its client.
    const auto logins = [&](int expected) {
        const QDeadlineTimer deadline(5000);
        for (;;) {
            QSqlQuery q = watcher.Execute(
                QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = 'postgres' "
                               "AND application_name = ?"),
                {server.ApplicationName});
            const int count = q.next() ? q.value(0).toInt() : -1;
            if (count == expected || deadline.hasExpired())
                return count;
            QThread::msleep(20);
        }
    };

    TDbSession session;
    session.SetServerMode(TDbServerMode::smRemote);
    session.SetServer(server);
    session.Open();
    EXPECT_EQ(logins(1), 1);
    // Another thread cannot use it: it logs in itself, and the login stays for this thread.
    const QStringList names =
        std::async(std::launch::async, [&] { return session.GetAliasNames(); }).get();
    EXPECT_TRUE(names.contains(pg->Name()));
    EXPECT_EQ(logins(1), 1);
    EXPECT_EQ(session.GetAliasPath(pg->Name().toUpper()), pg->Name());
    EXPECT_EQ(logins(0), 0);
    EXPECT_TRUE(session.IsAlias(pg->Name()));

    session.Close();
    session.Open();
    EXPECT_EQ(logins(1), 1);
    session.Close();
    EXPECT_EQ(logins(0), 0);
}

// Ordinary work logs in with a role that may read and write the dataset's rows but not change
// its schema; once the dataset is made, opening it must ask for nothing more.
TEST(DbServerDatabase, LoginWithoutSchemaRightsOpensAndWritesAMadeDataset)
{
    QV_REQUIRE_PG(pg);
    const TDbServerSettings server = QvTest::ServerSettings(pg->Server());
    auto ownerSession = std::make_shared<TDbSession>();
    ownerSession->SetServerMode(TDbServerMode::smRemote);
    ownerSession->SetServer(server);
    TDbDatabase owner(ownerSession);
    owner.SetAliasPath(pg->Name());
    owner.Create();
    owner.CreateTable(PeopleDef());

    const QString role = pg->Name() + QStringLiteral("_rw");
    owner.Execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    const auto dropRole = qScopeGuard([&] {
        owner.Execute(QStringLiteral("DROP OWNED BY %1").arg(role));
        owner.Execute(QStringLiteral("DROP ROLE %1").arg(role));
    });
    owner.Execute(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    owner.Execute(
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
            .arg(role));
    owner.Execute(
        QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1")
            .arg(role));

    TDbServerSettings login = server;
    login.User = role;
    login.Password.clear();
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(TDbServerMode::smRemote);
    session->SetServer(login);
    session->SetTimeOut(300);
    {
        TDbDatabase db(session);
        db.SetAliasPath(pg->Name());
        ASSERT_NO_THROW(db.Open());
        EXPECT_THROW(db.Execute(QStringLiteral("CREATE TABLE qvt_denied (x int)")), EDbError)
            << "the role must have no rights on the schema";
        TDbTable people(&db);
        people.SetTableName(QStringLiteral("People"));
        people.Open();
        AddPerson(people, QStringLiteral("Ada"), 1, 1);
        QSqlQuery q = db.Execute(QStringLiteral("SELECT \"ID\" FROM \"People\""));
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toLongLong(), 0) << "the number comes from the catalogue's trigger";
        people.Close();
        db.Close();
    }
}
