/*
 * Checks the repair of stored Feed values at two levels: the table that picks a replacement from
 * the previous state and the present value, and the repairer working on a history in a database.
 * The database tests build events through History(), run the repair and read back the Feed values
 * of an animal in walk order. What a row becomes depends on the rows before it, so the expected
 * strings have to be traced from left to right, starting from state 4 (stays off feed). Later
 * tests cover a failure halfway, a second writer and the number of statements run.
 */
#include "livestock/LStock.Service.OnFeed.Repair.h"
#include "livestock/tests/LivestockTestSupport.h"

#include <QSqlDriver>
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(OnFeedRepairTable, OnlyInvalidCellsChangeAndNothingAfterAnUnknownState)
{
    // Rows: previous state 0..5; columns: present Feed 0..5; -1 kept.
    const int repaired[6][6] = {{-1, -1, -1, -1, -1, -1}, {3, 3, -1, -1, 3, -1},
                                {4, -1, 4, 4, -1, -1},    {3, 3, -1, -1, 3, -1},
                                {4, -1, 4, 4, -1, -1},    {-1, -1, -1, -1, -1, -1}};
    for (int previous = 0; previous < 6; ++previous)
        for (int feed = 0; feed < 6; ++feed) {
            // Previous 1 with feed 1 expects 3, because the table holds 3 there; previous 2 with
            // feed 1 holds -1 and so expects the 1 back. The rows for 0 and 5 are -1 throughout,
            // which is how the table says that nothing is judged after a state without rules.
            const int expected = repaired[previous][feed] < 0 ? feed : repaired[previous][feed];
            EXPECT_EQ(TOnFeedRepairer::RepairedFeed(previous, feed), expected)
                << previous << ", " << feed;
        }
}

class OnFeedRepairTest : public LivestockTest
{
protected:
    void Repair() { Resolve<IOnFeedRepairer>()->RepairOnFeedData(); }

    // One movement event per Feed value of the animal, a day apart from aFirstEvent on.
    void AddRows(int32_t aAnimal, const std::vector<int32_t>& aFeeds, int32_t aFirstEvent)
    {
        // The event number is also the day offset, so ID order and date order agree within an
        // animal's rows.
        int32_t event = aFirstEvent;
        for (const int32_t feed : aFeeds) {
            History().AddMovement(event, Day(1).addDays(event), {{aAnimal, feed}});
            ++event;
        }
    }
};

TEST_P(OnFeedRepairTest, EachRowIsJudgedAgainstItsRepairedPredecessor)
{
    // Feeds holds the values as stored, oldest first; Repaired is the text Feeds() gives for the
    // animal afterwards.
    struct TCase
    {
        std::vector<int32_t> Feeds;
        const char* Repaired;
    };
    // In {1, 4, 2} the 4 cannot follow 1 and becomes 3, and the 2 then stands because it may
    // follow 3; judged against the stored 4 it would have become 4. In {1, 5, 3, 0} the 5 is kept
    // since no rule covers it, the 3 after it is kept for the same reason, and the 0 after 3
    // becomes 3.
    const TCase cases[] = {{{1, 1, 2}, "1,3,2"}, {{0, 0}, "4,4"},           {{1, 4, 2}, "1,3,2"},
                           {{2, 3, 1}, "4,4,1"}, {{1, 5, 3, 0}, "1,5,3,3"}, {{4, 1, 2}, "4,1,2"}};
    int32_t animal = 0;
    for (const TCase& c : cases) {
        History().AddAnimal(++animal);
        // Starting at ten times the animal number keeps the event IDs apart: animal 1 uses 10 to
        // 12, animal 2 uses 20 and 21. This holds while a case has at most ten values.
        AddRows(animal, c.Feeds, animal * 10);
    }
    // One run covers the six animals together, so their histories must not leak into one another.
    Repair();
    animal = 0;
    for (const TCase& c : cases)
        EXPECT_EQ(Feeds(++animal), c.Repaired) << animal;

    // A second run finds nothing to change.
    const QString before = Column("SELECT \"Feed\" FROM \"Changes\" ORDER BY \"EventID\"");
    Repair();
    EXPECT_EQ(Column("SELECT \"Feed\" FROM \"Changes\" ORDER BY \"EventID\""), before);
}

TEST_P(OnFeedRepairTest, ASaleTakesAnIndividualOffFeedButNotAMob)
{
    History().AddAnimal(1);
    History().AddAnimal(2, 1);
    History().AddMovement(1, Day(1), {{1, 1}, {2, 1}});
    History().AddSale(2, Day(2), {1});
    History().AddSale(3, Day(2), {2});
    // Both animals get a 3 here. Animal 1 is off feed since its sale, so its 3 becomes 4; animal 2
    // is a mob, still stands at 1, and keeps the 3.
    History().AddMovement(4, Day(3), {{1, 3}, {2, 3}});
    // A sale naming no animal is passed over; the rows around it are repaired.
    History().AddAnimal(3);
    History().AddSale(5, Day(4), {42});
    // With no usable row before it, animal 3 starts from state 4, where a 2 is invalid and becomes
    // 4.
    History().AddMovement(6, Day(5), {{3, 2}});
    Repair();
    EXPECT_EQ(Feeds(1), "1,4");
    EXPECT_EQ(Feeds(2), "1,3");
    EXPECT_EQ(Feeds(3), "4");
}

namespace {

// The real service, whose callback fails at its third call.
class TFailingOnFeedService : public IOnFeedService
{
public:
    explicit TFailingOnFeedService(std::shared_ptr<IOnFeedService> aService)
        : FService(std::move(aService))
    {}
    // The real service does the walking; the callback alone is wrapped. The counter is local, so
    // each walk starts counting afresh, and it may be captured by reference because the walk runs
    // before this method returns.
    void IterateOnFeedHistory(const TOnFeedCallback& aCallback, TIterateType aIterate) override
    {
        int calls = 0;
        FService->IterateOnFeedHistory(
            [&](IChangesTable& aChanges, IEventsTable& aEvents, int32_t aCode,
                TOnFeedStateTransition aPrevious, IAnimalTable& aAnimal) {
                // Thrown before the call is passed on: the repairer has by then handled two rows,
                // and it is those two changes that must not remain.
                if (++calls == 3)
                    throw EDbError(QStringLiteral("injected"), DbErrorCode::BadState);
                aCallback(aChanges, aEvents, aCode, aPrevious, aAnimal);
            },
            aIterate);
    }
    // The remaining methods give fixed answers and do not reach the real service.
    int32_t GetTotalOnFeedRecordCount() override { return 0; }
    int32_t GetAnimalsOnFeed(const TmvIntegerSet&, std::map<int32_t, bool>&) override { return 0; }
    bool IsAnimalOnFeed(int32_t) override { return false; }
    void UpdateOnFeedActivity(int32_t, bool, TmvIntegerSet&) override {}

private:
    std::shared_ptr<IOnFeedService> FService;
};

} // namespace

TEST_P(OnFeedRepairTest, AFailureAtALaterRowLeavesEveryFeedAsItWas)
{
    History().AddAnimal(1);
    // Four unknown values are four errors, so the third call is reached even when the walk reports
    // errors alone.
    AddRows(1, {0, 0, 0, 0}, 1);
    fWriter->Flush();
    // Whole rows are compared, so a change to a column other than Feed would show as well.
    const QStringList before = TableRowsOf("Changes");
    TOnFeedRepairer repairer(std::make_shared<TFailingOnFeedService>(Resolve<IOnFeedService>()),
                             Resolve<IIntegrityCheckDatabaseProvider>());
    EXPECT_THROW(repairer.RepairOnFeedData(), EDbError);
    EXPECT_EQ(TableRowsOf("Changes"), before);
    EXPECT_EQ(Feeds(1), "0,0,0,0");
    // The connection is usable again: a repair that runs through commits.
    Repair();
    EXPECT_EQ(Feeds(1), "4,4,4,4");
}

TEST_P(OnFeedRepairTest, ManyRepairedRowsAreAllWrittenAndAnotherWritersChangeIsNotOverwritten)
{
    // More rewritten rows than one write takes: every one of them reaches the table.
    const int animals = 450;
    std::vector<std::pair<int32_t, int32_t>> unknown;
    std::vector<std::pair<int32_t, int32_t>> takenOff;
    for (int32_t animal = 1; animal <= animals; ++animal) {
        History().AddAnimal(animal);
        unknown.emplace_back(animal, ofstUnknown);
        takenOff.emplace_back(animal, ofstTakeOffFeed);
    }
    History().AddMovement(1, Day(1), unknown);
    // The first row goes from 0 to 4, and the 2 after it is invalid after 4 and becomes 4 too. Had
    // the second row been judged against the stored 0, it would have been kept, and the count
    // would be 450 instead of 900.
    History().AddMovement(2, Day(2), takenOff);
    Repair();
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Changes\" WHERE \"Feed\" = 4"),
              QString::number(2 * animals));

    // A row whose Feed another writer changes after the walk read it is left as that writer
    // wrote it, and the repair fails without writing the rest.
    History().AddAnimal(animals + 1);
    History().AddMovement(3, Day(3), {{animals + 1, ofstUnknown}});
    History().AddMovement(4, Day(4), {{animals + 1, ofstUnknown}});
    const auto service = Resolve<IOnFeedService>();
    EXPECT_THROW(service->IterateOnFeedHistory(
                     [&](IChangesTable& aChanges, IEventsTable&, int32_t, TOnFeedStateTransition,
                         IAnimalTable&) {
                         // The update goes past the table object, which still holds the 0 it read.
                         // Event 4 is left out of the condition so that its row shows whether the
                         // rest was written.
                         if (aChanges.GetEventID() == 3)
                             fDb->Execute(QStringLiteral("UPDATE \"Changes\" SET \"Feed\" = 1 "
                                                         "WHERE \"EventID\" = 3"));
                         aChanges.Edit();
                         aChanges.SetFeed(ofstStaysOffFeed);
                         aChanges.Post();
                     },
                     itErrorsOnly),
                 EDbRecordChanged);
    // The 1 is the other writer's value; the 0 is event 4's row, still unrepaired.
    EXPECT_EQ(Feeds(animals + 1), "1,0");
}

namespace {

// Statements run on the connection while the count lives: embedded, as the engine's own trace
// sees them start (triggers' statements included); on the server, as the connection counts
// what it sends.
class TStatementCount
{
public:
    // FSent is the connection's running total at the start, so Count() can report the difference.
    // In embedded mode the engine's trace is used instead, and a set FHandle marks that mode for
    // the other methods.
    explicit TStatementCount(TDbDatabase& aDb)
        : FDb(aDb)
        , FSent(aDb.StatementsRun())
    {
        if (aDb.ServerMode() != TDbServerMode::smEmbedded)
            return;
        // The driver's handle is a QVariant holding an sqlite3*, and data() points at that
        // pointer, hence the extra level. The cast is unchecked and fits the SQLite driver alone,
        // so the mode test must come first.
        FHandle = *static_cast<sqlite3* const*>(aDb.Connection().driver()->handle().data());
        // SQLite keeps the address of FStarted until the trace is removed, so this object must
        // stay where it is.
        sqlite3_trace_v2(FHandle, SQLITE_TRACE_STMT, &TStatementCount::Started, &FStarted);
    }
    ~TStatementCount()
    {
        // An empty mask and a null callback end the trace; otherwise the connection would go on
        // counting into a destroyed object.
        if (FHandle)
            sqlite3_trace_v2(FHandle, 0, nullptr, nullptr);
    }
    // A copy would share the handle, and its destructor would end the trace while the first object
    // still counts.
    TStatementCount(const TStatementCount&) = delete;
    TStatementCount& operator=(const TStatementCount&) = delete;
    qint64 Count() const { return FHandle ? FStarted : FDb.StatementsRun() - FSent; }

private:
    // Has the signature sqlite3_trace_v2 asks for. The event type goes unchecked because only
    // statement starts were requested.
    static int Started(unsigned, void* aCount, void*, void*)
    {
        ++*static_cast<qint64*>(aCount);
        return 0;
    }
    TDbDatabase& FDb;
    qint64 FSent;
    sqlite3* FHandle = nullptr;
    qint64 FStarted = 0;
};

} // namespace

TEST_P(OnFeedRepairTest, TheWalkAndTheRepairRunAFewStatementsWhateverTheHistorysLength)
{
    // Three hundred events, each with a row the repair rewrites, and sales between them.
    for (int32_t animal = 1; animal <= 3; ++animal)
        History().AddAnimal(animal);
    for (int32_t event = 1; event <= 300; ++event) {
        // Every tenth event is a sale, so 30 of the 300 are sales and 270 movements carry one row
        // apiece. The animal number 1 + event % 3 runs through 1 to 3.
        if (event % 10 == 0)
            History().AddSale(event, Day(1).addDays(event), {1});
        else
            History().AddMovement(event, Day(1).addDays(event), {{1 + event % 3, ofstUnknown}});
    }
    // Resolved before counting starts, so statements run while the service is built stay out of
    // the figure.
    const auto service = Resolve<IOnFeedService>();
    int calls = 0;
    {
        const TStatementCount statements(*fDb);
        service->IterateOnFeedHistory([&](IChangesTable&, IEventsTable&, int32_t,
                                          TOnFeedStateTransition, IAnimalTable&) { ++calls; },
                                      itAllRecords);
        // With 300 events, a single statement per event would already go far past this limit.
        EXPECT_LT(statements.Count(), 30);
    }
    EXPECT_EQ(calls, 270);
    const auto repairer = Resolve<IOnFeedRepairer>();
    {
        const TStatementCount statements(*fDb);
        repairer->RepairOnFeedData();
        // 270 rows are rewritten within the limit, so one statement has to carry many rows.
        EXPECT_LT(statements.Count(), 40);
    }
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Changes\" WHERE \"Feed\" = 4"), "270");
}

// Instantiates the TEST_P cases above; without an instantiation GoogleTest would not run them.
QV_ON_EACH_ENGINE(OnFeedRepairTest);
