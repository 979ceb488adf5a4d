/*
 * Checks the activity log that writes its events into a database table. The main fixture gives
 * each test a log with a clock the test controls and a system log writer that keeps its lines, and
 * runs on each engine. Many tests make the table unwritable, by a lock, a transaction or a closed
 * database, then follow the events from the held list into the table or the system log. Rows are
 * read back through a separate table object, so the checks see what was stored rather than what
 * the log remembers. The remaining tests cover the embedded engine alone and the rules that need
 * no database.
 */
#include "core/startup/Qv.Service.TableLog.h"

#include "core/log/Qv.Log.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/dictionary/QvDataDictionary.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QProcess>
#include <QThread>

namespace {

// Keeps the system log's lines so that a test can read what was reported.
class TCapturingWriter : public IQvSystemLogWriter
{
public:
    void WriteLog(const QString& message, TLogLevel) override { Lines << message; }
    // Keeps the format as it is, without filling in the arguments, so a search for an argument's
    // value finds only lines that came through the other overload.
    void WriteLog(const QString& format, const QVariantList&, TLogLevel) override
    {
        Lines << format;
    }
    QStringList Lines;
};

// One stored row, copied out of the table so that it can still be compared after the table object
// is gone.
struct TRow
{
    QDateTime Time;
    QString DataIdentifier;
    QString Username;
    QString Event;
};

// Holds one log on the base fixture's database. The log is made in SetUp and freed in TearDown, or
// earlier by a test that wants to see what freeing it writes.
class TableLogTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the database is used.
        if (IsSkipped())
            return;
        fWriter = std::make_shared<TCapturingWriter>();
        auto writer = fWriter;
        TQvSystemLog::SetWriterResolver([writer] { return writer; });
        fLog = NewLog();
    }

    void TearDown() override
    {
        // The log goes first: freeing it writes closing rows and anything still held, for which it
        // needs the database and may need the system log writer.
        fLog.reset();
        TTableLog::SetViewerFactory(nullptr);
        TQvSystemLog::SetWriterResolver(nullptr);
    }

    // As the session sets its log up: time only, the dataset's table, enabled.
    std::unique_ptr<TTableLog> NewLog()
    {
        auto log = std::make_unique<TTableLog>();
        log->SetRecordOptions({TTableLogDisplayOptions::ldoTime});
        // Only the file name without folder and extension counts here: it becomes the table name
        // Log_Quorvel, the initial value of fTable.
        log->SetLogFileName(QStringLiteral("/data/Log_Quorvel.nx1"));
        log->SetDatabase(fDb.get());
        // The clock reads fNow at each call, so a later Tick changes the time of the events that
        // follow and not of those already logged.
        log->SetClock([this] { return fNow; });
        log->SetEnabled(true);
        return log;
    }

    // Moves the clock on by a minute and returns the new time, which a test keeps to compare with
    // the row written later.
    QDateTime Tick()
    {
        fNow = fNow.addSecs(60);
        return fNow;
    }

    // The table's rows in insertion order.
    std::vector<TRow> Rows()
    {
        // A table object of its own leaves the position of the log's table alone. It shares the
        // connection with the log.
        TDbTable table(fDb.get());
        table.SetTableName(fTable);
        table.Open();
        std::vector<TRow> rows;
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back({table.FieldByName("EventDateTime").AsDateTime(),
                            table.FieldByName("DataIdentifier").AsString(),
                            table.FieldByName("Username").AsString(),
                            table.FieldByName("Event").AsString()});
        return rows;
    }

    QStringList Events()
    {
        QStringList events;
        for (const TRow& row : Rows())
            events << row.Event;
        return events;
    }

    // The server's lock report spans its databases, so a test that locks its log table uses a
    // name of its own and leaves the parallel tests alone.
    void UseTable(const QString& name)
    {
        // Both names have to change together: the log takes its table from the file name, while
        // Rows reads the one named by fTable. Call it before the first event, or that event goes
        // to the old table.
        fTable = name;
        fLog->SetLogFileName("/data/" + name + ".nx1");
    }

    QString fTable = QStringLiteral("Log_Quorvel");
    std::shared_ptr<TCapturingWriter> fWriter;
    std::unique_ptr<TTableLog> fLog;
    // A set start in UTC and in whole seconds lets stored times be compared for equality, wherever
    // the test runs.
    QDateTime fNow = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

TEST_P(TableLogTest, CreatesItsTableWithTheLayoutAndLogsTheCreationFirst)
{
    fLog->LogEvent("Dataset opened", "Farm", "anna");

    const TDbTableDef def = fDb->TableDefinition("Log_Quorvel");
    QStringList fields;
    for (const TDbFieldDef& field : def.Fields)
        fields << QStringLiteral("%1:%2").arg(field.Name).arg(field.Units);
    // Units is the width of a text field and 0 for the time. The same widths decide where longer
    // texts are cut.
    EXPECT_EQ(fields,
              QStringList({"EventDateTime:0", "DataIdentifier:60", "Username:40", "Event:255"}));
    ASSERT_NE(def.FindIndex("keyEventDateTime"), nullptr);
    // Duplicates must be allowed, because several events can carry the same time, as they do
    // whenever a test logs twice without a Tick.
    EXPECT_EQ(def.FindIndex("keyEventDateTime")->Dups, TDbIndexDups::idAll);
    EXPECT_NE(def.FindIndex("keyDataIdentifier"), nullptr);
    EXPECT_NE(def.FindIndex("keyUsername"), nullptr);

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Event, "Created new log file");
    EXPECT_EQ(rows[1].Event, "Dataset opened");
    EXPECT_EQ(rows[1].DataIdentifier, "Farm");
    EXPECT_EQ(rows[1].Username, "anna");
    EXPECT_EQ(rows[1].Time, fNow);
}

// The table can be made by the data dictionary or by the log itself, so the two definitions must
// agree. Fields are compared by position as well as by name, and a change to one side alone fails
// here.
TEST_P(TableLogTest, WritesIntoTheTableTheDataDictionaryBuilt)
{
    const TnxDataDictionaryPtr dictionary = BuildTableDefinition("Log_Quorvel");
    ASSERT_TRUE(dictionary);
    const TDbTableDef& expected = dictionary->Table;
    const TDbTableDef own = TTableLog::LogTableDefinition("Log_Quorvel");
    ASSERT_EQ(own.Fields.size(), expected.Fields.size());
    for (int i = 0; i < own.Fields.size(); ++i) {
        EXPECT_EQ(own.Fields[i].Name, expected.Fields[i].Name);
        EXPECT_EQ(own.Fields[i].Type, expected.Fields[i].Type);
        EXPECT_EQ(own.Fields[i].Units, expected.Fields[i].Units);
    }
    ASSERT_EQ(own.Indices.size(), expected.Indices.size());
    for (int i = 0; i < own.Indices.size(); ++i) {
        EXPECT_EQ(own.Indices[i].Name, expected.Indices[i].Name);
        EXPECT_EQ(own.Indices[i].Fields.first().FieldName,
                  expected.Indices[i].Fields.first().FieldName);
    }

    fDb->CreateTable(expected);
    fLog->LogEvent("into the dictionary's table", "Farm", "anna");
    // The table was there already, so no creation row comes before the event.
    EXPECT_EQ(Events(), QStringList({"into the dictionary's table"}));
}

TEST_P(TableLogTest, HoldsEventsWhileTheTableIsLockedThenWritesThemInOrder)
{
    UseTable("Log_Held");
    fLog->LogEvent("first");

    // Another user holds the table: nothing can be written, and nothing may be lost.
    auto other = Connect();
    // The lock has to be held through a second connection to stand for another user; the log
    // writes through the fixture's own.
    TDbTable locked(other.get());
    locked.SetTableName(fTable);
    locked.Open();
    ASSERT_TRUE(locked.LockTable(TDbLockType::ltWriteLock));

    // The times are kept from when the events happen. They must come back unchanged, although the
    // rows are written only after a later Tick.
    const QDateTime t2 = Tick();
    fLog->LogEvent("second", "Farm", "anna");
    const QDateTime t3 = Tick();
    fLog->LogEvent("third", "Farm", "ben");
    EXPECT_EQ(fLog->HeldEvents().size(), 2u);
    // The lock stops writing but not reading, so the rows stored before it can still be checked:
    // the creation row and the first event.
    EXPECT_EQ(Events(), QStringList({"Created new log file", "first"}));

    locked.UnlockTable(TDbLockType::ltWriteLock);
    const QDateTime t4 = Tick();
    // The next event is what sets the writing going again. Held events go in ahead of it, so the
    // table keeps the order in which things happened.
    fLog->LogEvent("fourth");

    EXPECT_TRUE(fLog->HeldEvents().empty());
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].Event, "second");
    EXPECT_EQ(rows[2].Time, t2);
    EXPECT_EQ(rows[2].Username, "anna");
    EXPECT_EQ(rows[3].Event, "third");
    EXPECT_EQ(rows[3].Time, t3);
    EXPECT_EQ(rows[3].Username, "ben");
    EXPECT_EQ(rows[4].Event, "fourth");
    EXPECT_EQ(rows[4].Time, t4);
}

TEST_P(TableLogTest, AFailedWriteNeverDeletesTheRowsAlreadyStored)
{
    UseTable("Log_Kept");
    for (int i = 1; i <= 3; ++i)
        fLog->LogEvent(QStringLiteral("event %1").arg(i));
    auto other = Connect();
    TDbTable locked(other.get());
    locked.SetTableName(fTable);
    locked.Open();
    ASSERT_TRUE(locked.LockTable(TDbLockType::ltWriteLock));

    fLog->LogEvent("while locked");

    EXPECT_TRUE(fDb->TableExists(fTable));
    // The creation row and three events make four. The failed write may add nothing, but it must
    // not take the table or its rows away either.
    EXPECT_EQ(Events().size(), 4u);
    EXPECT_TRUE(fWriter->Lines.join('\n').contains("could not be written"));
    locked.UnlockTable(TDbLockType::ltWriteLock);
}

TEST_P(TableLogTest, EventsOfATransactionWaitUntilTheLogIsViewed)
{
    fLog->LogEvent("before");
    // A row written inside the transaction would vanish with the rollback, so the log holds events
    // for as long as one is open. What the user did is kept even if the data change is not.
    fDb->StartTransaction();
    const QDateTime t1 = Tick();
    fLog->LogEvent("inside one");
    const QDateTime t2 = Tick();
    fLog->LogEvent("inside two");
    fDb->Rollback();
    EXPECT_EQ(Events(), QStringList({"Created new log file", "before"}));

    // Viewing writes the held events first and then a row about the access itself, so the viewer
    // is given a complete table. The rollback alone did not set off the writing, as the check
    // before this shows.
    fLog->EditLog("/exports", "log.txt", nullptr, "Activity log");

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].Event, "inside one");
    EXPECT_EQ(rows[2].Time, t1);
    EXPECT_EQ(rows[3].Event, "inside two");
    EXPECT_EQ(rows[3].Time, t2);
    EXPECT_EQ(rows[4].Event, "Log file accessed");
    // No viewer is registered yet: nothing is shown, and the system log says why.
    EXPECT_TRUE(fWriter->Lines.join('\n').contains("no log viewer is available"));
}

TEST_P(TableLogTest, TextsLongerThanTheirFieldsAreCutAndTheLogGoesOn)
{
    const QString folder = QStringLiteral("/home/a-farmer/") + QString(268, QLatin1Char('f'));
    // The path is 15 characters and the filler 268. Together with the 13 characters before it the
    // event has 296, so the event, the folder and the user name are each longer than their fields
    // of 255, 60 and 40.
    ASSERT_EQ(folder.size(), 283);
    const QString user = QString(45, QLatin1Char('u'));
    const QString event = QStringLiteral("DATA OPENED: ") + folder;
    fLog->LogEvent(event, folder, user);
    for (int i = 1; i <= 10; ++i)
        fLog->LogEvent(QStringLiteral("ordinary %1").arg(i), QStringLiteral("Farm"),
                       QStringLiteral("Admin"));

    EXPECT_TRUE(fLog->HeldEvents().empty());
    const auto rows = Rows();
    // The creation row, the long event and ten ordinary ones. The long event stands at index 1,
    // which puts ordinary event i at index i + 1.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[1].Event, event.left(255));
    EXPECT_EQ(rows[1].DataIdentifier, folder.left(60));
    EXPECT_EQ(rows[1].Username, user.left(40));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(rows[std::size_t(i) + 1].Event, QStringLiteral("ordinary %1").arg(i));
}

TEST_P(TableLogTest, AnEventTheTableCanNeverTakeIsGivenUpAndTheNextOnesStored)
{
    // A table made elsewhere with a shorter event field refuses the long event at every try.
    UseTable("Log_Short");
    TDbTableDef def = TTableLog::LogTableDefinition(fTable);
    // Field 3 is the event text. The log cuts texts to its own width of 255, so this event of 39
    // characters passes uncut and is refused by the table, while the short ones fit.
    def.Fields[3].Units = 20;
    fDb->CreateTable(def);
    fLog->LogEvent(QStringLiteral("an event of more than twenty characters"));
    for (int i = 1; i <= 10; ++i)
        fLog->LogEvent(QStringLiteral("short %1").arg(i));

    EXPECT_TRUE(fLog->HeldEvents().empty());
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("short %1").arg(i);
    EXPECT_EQ(Events(), expected);
    const QString lines = fWriter->Lines.join('\n');
    // It is reported a single time and with its text, so the event can still be found in the
    // system log and later events do not repeat the message.
    EXPECT_EQ(lines.count(QStringLiteral("is given up")), 1) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("an event of more than twenty characters")));
}

TEST_P(TableLogTest, NoMoreThanAThousandEventsWaitAndTheOldestGoToTheSystemLog)
{
    fLog->LogEvent("before");
    // An open transaction is the simplest way to keep every event waiting without involving a
    // second connection.
    fDb->StartTransaction();
    for (int i = 1; i <= 1005; ++i)
        fLog->LogEvent(QStringLiteral("held %1").arg(i));
    fDb->Rollback();

    ASSERT_EQ(fLog->HeldEvents().size(), 1000u);
    // Of 1,005 events the limit keeps 1,000, so the five oldest, held 1 to held 5, leave the list
    // and held 6 becomes the first. Each one dropped gives a line of its own in the system log.
    EXPECT_EQ(fLog->HeldEvents().front().Event, QStringLiteral("held 6"));
    EXPECT_EQ(fWriter->Lines.filter(QStringLiteral("too many are waiting")).size(), 5);
    EXPECT_TRUE(fWriter->Lines.join('\n').contains(QStringLiteral("held 5")));
}

TEST_P(TableLogTest, EventsHeldWhileClosedReachTheTableWhenTheLogIsFreed)
{
    fDb->Close();
    fLog->LogEvent("while closed");
    fLog->ClearLog(); // empties nothing, and its own row is held too
    EXPECT_EQ(fLog->HeldEvents().size(), 2u);
    fDb->Open();

    // Freeing the log is its last chance to write. The database has to be open again by now, or
    // the held events could not reach the table.
    fLog.reset();

    const QStringList events = Events();
    // In order: the creation row, the two held events, the line about the end and a row of fifteen
    // asterisks. The creation row comes first although the table is made last of all, when the log
    // is freed.
    ASSERT_EQ(events.size(), 5);
    EXPECT_EQ(events.mid(1, 2), QStringList({"while closed", "Log file cleared"}));
    EXPECT_TRUE(events[3].endsWith(" terminated"));
    EXPECT_EQ(events[4], QString(15, '*'));
}

TEST_P(TableLogTest, SeparatorOptionPrefixesTheEventText)
{
    QListWidget output;
    QStringList handled;
    // The call replaces the whole set of options, so the time option has to be named again.
    fLog->SetRecordOptions(
        {TTableLogDisplayOptions::ldoTime, TTableLogDisplayOptions::ldoSeparator});
    fLog->SetEventOutput(&output);
    fLog->SetOnLogEvent([&](TTableLog*, const QString& event) { handled << event; });

    fLog->LogEvent("Posted");

    EXPECT_EQ(Events().last(), "> Posted");
    // The handler receives the text as it was logged. Only the table and the list show it with the
    // separator in front.
    EXPECT_EQ(handled.last(), "Posted");
    ASSERT_GT(output.count(), 0);
    EXPECT_EQ(output.currentItem()->text(), "> Posted");
    // The handler refers to a local list, while the log lives on until TearDown and writes closing
    // rows there.
    fLog->SetOnLogEvent(nullptr);
}

TEST_P(TableLogTest, WithoutTheTimeOptionRowsHaveNoTime)
{
    fLog->SetRecordOptions({});
    fLog->LogEvent("untimed");
    EXPECT_TRUE(Rows().back().Time.isNull());
}

TEST_P(TableLogTest, ClearLogEmptiesTheTableAndLogsThat)
{
    fLog->LogEvent("one");
    fLog->LogEvent("two");
    fLog->ClearLog();
    // The row about clearing is written after the table is emptied, so it survives. The creation
    // row is gone with the others, as the table itself is not made again.
    EXPECT_EQ(Events(), QStringList({"Log file cleared"}));
}

TEST_P(TableLogTest, AMissingTableIsCreatedAfreshAndTheHeldEventsKept)
{
    fLog->LogEvent("one");
    // Removes the table behind the log's back, so the log finds out only when it tries to write
    // the next event.
    fDb->DeleteTable("Log_Quorvel");

    fLog->LogEvent("after the drop");
    fLog->LogEvent("and one more");

    const QStringList events = Events();
    EXPECT_TRUE(events.contains("after the drop"));
    EXPECT_EQ(events.last(), "and one more");
    // Only the order of the two events matters here. Which other rows a newly made table holds is
    // left open.
    EXPECT_LT(events.indexOf("after the drop"), events.indexOf("and one more"));
}

TEST_P(TableLogTest, TruncationDeletesTheOldestRowsByTheSameCountEachTime)
{
    fLog->SetLogOptions({});
    for (int i = 0; i < 100; ++i) {
        // Each event gets its own minute, which makes it clear which rows are the oldest.
        Tick();
        fLog->LogEvent(QStringLiteral("event %1").arg(i));
    }
    fLog->SetMaxFileSize(8000);

    // 10,000 bytes for 100 rows is 100 bytes a row; 2,000 bytes over the limit are 20 rows.
    fLog->Truncate(10000);
    EXPECT_EQ(fLog->LinesToTruncate(), 20);
    QStringList events = Events();
    // With the creation row there are 101 rows, and the count still comes to 20. Those 20 are the
    // creation row and events 0 to 18; the 81 left and the note about the truncation make 82.
    ASSERT_EQ(events.size(), 82);
    EXPECT_EQ(events.first(), "event 19");
    EXPECT_EQ(events.last(), "****** Log file truncated ******");

    fLog->LogEvent("later");
    // Far over the limit: worked out afresh, this size would remove nearly all rows. The count
    // from the first truncation is used again instead.
    fLog->Truncate(1000000);
    EXPECT_EQ(fLog->LinesToTruncate(), 20);
    events = Events();
    ASSERT_EQ(events.size(), 65);
    EXPECT_EQ(events.first(), "event 38");
    // Giving the space back worked too.
    EXPECT_FALSE(fWriter->Lines.join('\n').contains("Truncating"))
        << fWriter->Lines.join('\n').toStdString();
}

TEST_P(TableLogTest, TheTableSizeIsMeasuredInTheDatabase)
{
    // The log has not written yet, so its table does not exist. That counts as size 0 and not as
    // an error.
    EXPECT_EQ(fLog->TableSize(), 0);
    fLog->LogEvent("something");
    const qint64 small = fLog->TableSize();
    EXPECT_GT(small, 0);
    // About 60,000 characters of text, enough that the stored size has to grow even where space is
    // given out in whole pages.
    for (int i = 0; i < 300; ++i)
        fLog->LogEvent(QString(200, QLatin1Char('x')));
    EXPECT_GT(fLog->TableSize(), small);
}

TEST_P(TableLogTest, EditLogHandsTheTableToTheRegisteredViewer)
{
    struct TSeen
    {
        QString Dir, File, Title;
        qint64 Rows = -1;
        bool HasQuery = false;
    };
    // The log creates the viewer through the factory and the test never holds it, so what the
    // viewer sees goes into a shared record that outlives it.
    auto seen = std::make_shared<TSeen>();
    class TViewer : public ITableLogViewer
    {
    public:
        explicit TViewer(std::shared_ptr<TSeen> seen)
            : FSeen(std::move(seen))
        {}
        void SetExportDir(const QString& folder) override { FSeen->Dir = folder; }
        void SetExportFileName(const QString& fileName) override { FSeen->File = fileName; }
        void SetOnExportQuery(TTableLogExportQueryEvent handler) override
        {
            FSeen->HasQuery = bool(handler);
        }
        void ViewLog(TMvTable& table, const QString& title) override
        {
            FSeen->Title = title;
            // Counted while the log is being shown, because the table belongs to the log and is
            // only lent to the viewer.
            FSeen->Rows = table.RecordCount();
        }

    private:
        std::shared_ptr<TSeen> FSeen;
    };
    TTableLog::SetViewerFactory([seen] { return std::make_unique<TViewer>(seen); });
    fLog->LogEvent("one");

    fLog->EditLog(
        "/exports", "log.txt", [](QString&) { return true; }, "Activity log");

    EXPECT_EQ(seen->Dir, "/exports");
    EXPECT_EQ(seen->File, "log.txt");
    EXPECT_TRUE(seen->HasQuery);
    EXPECT_EQ(seen->Title, "Activity log");
    // The access row is already among them, so it is written before the viewer gets the table.
    EXPECT_EQ(seen->Rows, 3); // created, one, accessed
}

// Creates the runs of all parameterised tests above, one set for each engine.
QV_ON_EACH_ENGINE(TableLogTest);

TEST(TableLogEmbedded, ATableThatCannotBeCreatedIsReportedAndItsEventKept)
{
    const QString folder = QvTest::TempPath("data");
    QDir().mkpath(folder);
    TMvDataBase db(std::make_shared<TDbSession>());
    db.SetAliasPath(folder);
    db.Create();
    TTableLog log;
    // The embedded engine keeps names beginning with "sqlite_" for itself.
    log.SetLogFileName("/data/sqlite_log.nx1");
    log.SetDatabase(&db);
    log.SetEnabled(true);

    try {
        log.LogEvent("lost?");
        FAIL() << "no exception";
    } catch (const EMvException& e) {
        // The message names the file the log was given, not the table derived from it.
        EXPECT_EQ(e.Message(), "Could not create log file \r/data/sqlite_log.nx1");
    }
    // The exception tells the caller, yet the event is still held. Its text has the separator in
    // front because the default options include it.
    ASSERT_EQ(log.HeldEvents().size(), 1u);
    EXPECT_EQ(log.HeldEvents().front().Event, "> lost?");
    // A disabled log takes no further events, so freeing it adds no closing rows for a table that
    // cannot be created.
    log.SetEnabled(false);
}

// Events of books opened on their header wait in memory while the books' pages are read, and the
// open goes on meanwhile: once the pages are found whole they go to the table without waiting
// for the next event; on books found damaged they stay held until the log closes, and go to the
// system log then, with the reason.
TEST(TableLogEmbedded, EventsWaitForTheReadingOfThePagesWithoutHoldingTheOpen)
{
    // The writer is shared by both rounds of the loop, so its lines are cleared at the start of
    // each.
    auto writer = std::make_shared<TCapturingWriter>();
    TQvSystemLog::SetWriterResolver([writer] { return writer; });
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        writer->Lines.clear();
        const QString folder = QvTest::TempPath(damaged ? "pages-damaged" : "pages-whole");
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(DatasetFileName);
        {
            // The books are built through a plain database in a block of its own. It is closed at
            // the end of the block, before the file is damaged or touched from outside.
            TDbDatabase db;
            db.SetAliasPath(folder);
            db.Create();
            db.CreateTable(TTableLog::LogTableDefinition("Log_Quorvel"));
            // The filler rows give the file enough pages for the reading to take some time. One
            // transaction around them avoids a separate commit for each of the 3,000 rows.
            db.Execute("CREATE TABLE Filler (Text TEXT)");
            TDbTransaction t(db);
            for (int i = 0; i < 3000; ++i)
                db.Execute("INSERT INTO Filler VALUES (?)",
                           {QStringLiteral("Row %1 ").arg(i).repeated(4)});
            t.Commit();
        }
        if (damaged)
            QvTest::DamageDatabaseFile(file);
        else
            QvTest::TouchFile(file);
        TMvDataBase db(std::make_shared<TDbSession>());
        db.SetAliasPath(folder);
        // Has to be set before the open, which then checks the header only and leaves the pages to
        // be read meanwhile.
        db.SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
        ASSERT_NO_THROW(db.Open());
        {
            // The block ends the log's life before the database is closed, so what it does with
            // held events on closing has happened by the time the system log is searched.
            TTableLog log;
            log.SetLogFileName("/data/Log_Quorvel.nx1");
            log.SetDatabase(&db);
            log.SetEnabled(true);
            log.LogEvent("opened");
            // Checked for damaged books only. On whole ones the pages may already have been read
            // by now and the event written, so either count would be right.
            if (damaged) {
                EXPECT_EQ(log.HeldEvents().size(), 1u);
                EXPECT_TRUE(writer->Lines.isEmpty()) << writer->Lines.join('\n').toStdString();
            }
            EXPECT_EQ(db.PagesVerdict()(), !damaged);
            // The whole books leave the loop as soon as the event is written, with ten seconds as
            // the outer limit. The damaged ones use up their 300 ms, to show that the event stays
            // held even when the event loop runs.
            QDeadlineTimer deadline(damaged ? 300 : 10000);
            while (!log.HeldEvents().empty() && !deadline.hasExpired()) {
                // The verdict alone writes nothing here: no further event is logged, so the held
                // one moves only when the main thread's event loop runs.
                QCoreApplication::processEvents();
                QThread::msleep(5);
            }
            EXPECT_EQ(log.HeldEvents().size(), damaged ? 1u : 0u);
        }
        db.Close();
        const QStringList lost = writer->Lines.filter("> opened");
        if (damaged) {
            ASSERT_EQ(lost.size(), 1) << writer->Lines.join('\n').toStdString();
            EXPECT_TRUE(lost.first().contains("damaged")) << lost.first().toStdString();
            continue;
        }
        EXPECT_TRUE(lost.isEmpty()) << lost.join('\n').toStdString();
        QProcess sqlite;
        // A separate program reads the closed file, which shows that the row is really on disk and
        // not just visible to the connection that wrote it.
        sqlite.start("sqlite3", {"-readonly", file,
                                 "SELECT count(*) FROM Log_Quorvel WHERE Event = '> opened';"});
        ASSERT_TRUE(sqlite.waitForFinished(10000));
        EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), "1");
    }
    TQvSystemLog::SetWriterResolver(nullptr);
}

// The rows to remove are the excess in proportion to the size: 524,288 × 10,000 / 2,621,440 is
// 2,000. Dividing by a row size already cut to 262 bytes would give 2,001. An empty table gives 0,
// as there is no row size to divide by.
TEST(TableLogRules, LinesToTruncate)
{
    struct TCase
    {
        qint64 Size, Rows, Max;
        int Lines;
    };
    const TCase cases[] = {
        {2621440, 10000, 0x200000, 2000}, // 262 bytes a row, 524,288 bytes over
        {0x200000, 10000, 0x200000, 0},   // at the limit
        {1000, 10, 2000, 0},              // below it
        {5000, 0, 1000, 0},               // no rows
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TTableLog::ComputeLinesToTruncate(c.Size, c.Rows, c.Max), c.Lines)
            << c.Size << " " << c.Rows << " " << c.Max;
}

TEST(TableLogRules, DefaultsAndTableName)
{
    TTableLog log;
    EXPECT_FALSE(log.Enabled());
    // The table name is the file name without folder and extension. The default path uses a
    // backslash and the later one slashes, and both have to be understood.
    EXPECT_EQ(log.LogFileName(), "\\LOG_MORVANE.nx1");
    EXPECT_EQ(log.LogTableName(), "LOG_MORVANE");
    EXPECT_EQ(log.MaxFileSize(), 0x100000);
    EXPECT_EQ(log.SeparatorChar(), QChar('>'));
    EXPECT_TRUE(log.RecordOptions().Contains(TTableLogDisplayOptions::ldoSeparator));
    log.SetLogFileName("/data/sets/Log_Quorvel.nx1");
    EXPECT_EQ(log.LogTableName(), "Log_Quorvel");
    // Setting the file name also renames the table object the log works with, not only the name it
    // reports.
    EXPECT_EQ(log.LogTable().TableName(), "Log_Quorvel");
    // Disabled: nothing is held or written.
    log.LogEvent("ignored");
    EXPECT_TRUE(log.HeldEvents().empty());
}

} // namespace
