#include "livestock/LStock.Service.OnFeed.Repair.h"
#include "livestock/tests/LivestockTestSupport.h"

#include <gtest/gtest.h>

TEST(OnFeedRepairTable, OnlyInvalidCellsChangeAndNothingAfterAnUnknownState)
{
    // Rows: previous state 0..5; columns: present Feed 0..5; -1 kept.
    const int repaired[6][6] = {{-1, -1, -1, -1, -1, -1}, {3, 3, -1, -1, 3, -1},
                                {4, -1, 4, 4, -1, -1},    {3, 3, -1, -1, 3, -1},
                                {4, -1, 4, 4, -1, -1},    {-1, -1, -1, -1, -1, -1}};
    for (int previous = 0; previous < 6; ++previous)
        for (int feed = 0; feed < 6; ++feed) {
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
        int32_t event = aFirstEvent;
        for (const int32_t feed : aFeeds) {
            History().AddMovement(event, Day(1).addDays(event), {{aAnimal, feed}});
            ++event;
        }
    }
};

TEST_P(OnFeedRepairTest, EachRowIsJudgedAgainstItsRepairedPredecessor)
{
    struct TCase
    {
        std::vector<int32_t> Feeds;
        const char* Repaired;
    };
    const TCase cases[] = {{{1, 1, 2}, "1,3,2"}, {{0, 0}, "4,4"},           {{1, 4, 2}, "1,3,2"},
                           {{2, 3, 1}, "4,4,1"}, {{1, 5, 3, 0}, "1,5,3,3"}, {{4, 1, 2}, "4,1,2"}};
    int32_t animal = 0;
    for (const TCase& c : cases) {
        History().AddAnimal(++animal);
        AddRows(animal, c.Feeds, animal * 10);
    }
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
    History().AddMovement(4, Day(3), {{1, 3}, {2, 3}});
    // A sale naming no animal is passed over; the rows around it are repaired.
    History().AddAnimal(3);
    History().AddSale(5, Day(4), {42});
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
    void IterateOnFeedHistory(const TOnFeedCallback& aCallback, TIterateType aIterate) override
    {
        int calls = 0;
        FService->IterateOnFeedHistory(
            [&](IChangesTable& aChanges, IEventsTable& aEvents, int32_t aCode,
                TOnFeedStateTransition aPrevious, IAnimalTable& aAnimal) {
                if (++calls == 3)
                    throw EDbError(QStringLiteral("injected"), DbErrorCode::BadState);
                aCallback(aChanges, aEvents, aCode, aPrevious, aAnimal);
            },
            aIterate);
    }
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
    AddRows(1, {0, 0, 0, 0}, 1);
    fWriter->Flush();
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

QV_ON_EACH_ENGINE(OnFeedRepairTest);
