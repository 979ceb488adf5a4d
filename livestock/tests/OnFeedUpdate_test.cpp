/*
 * Checks what happens to stored Feed values when an event is edited to put its animals on feed or
 * take them off. Update() runs the service and returns the IDs of later events whose rows were
 * rewritten, while Feeds() shows an animal's values in order. The edited event gets its value from
 * the state before it, and later rows are then corrected until one follows. The last two tests
 * cover an unknown event and a transaction that is rolled back.
 */
#include "database/sql/MvSets.h"
#include "livestock/tests/LivestockTestSupport.h"

#include <gtest/gtest.h>

class OnFeedUpdateTest : public LivestockTest
{
protected:
    // The later events the update reported.
    QString Update(int32_t aEventID, bool aOnFeed)
    {
        TmvIntegerSet updated;
        Resolve<IOnFeedService>()->UpdateOnFeedActivity(aEventID, aOnFeed, updated);
        return updated.AsList(QStringLiteral(","));
    }
};

TEST_P(OnFeedUpdateTest, AnEditedEventWithoutEarlierRowsPutsItsAnimalsOnFeed)
{
    History().AddAnimal(1);
    History().AddAnimal(2);
    History().AddMovement(1, Day(1), {{1, 0}, {2, 2}});
    // The old values 0 and 2 play no part: with no earlier row, putting on gives 1 and taking off
    // gives 4. The edited event is not in the returned list, hence the empty text.
    EXPECT_EQ(Update(1, true), "");
    EXPECT_EQ(Feeds(1), "1");
    EXPECT_EQ(Feeds(2), "1");
    EXPECT_EQ(Update(1, false), "");
    EXPECT_EQ(Feeds(1), "4");
}

TEST_P(OnFeedUpdateTest, LaterRowsAreRewrittenUntilEachAnimalsHistoryFollowsAgain)
{
    History().AddAnimal(1);
    History().AddAnimal(2);
    History().AddMovement(1, Day(1), {{1, 1}, {2, 4}});
    History().AddMovement(2, Day(2), {{1, 4}, {2, 4}}); // edited: now on feed
    History().AddMovement(3, Day(3), {{1, 1}});         // rewritten to stays on feed
    History().AddMovement(4, Day(4), {{2, 3}});         // follows: animal 2 left alone after
    History().AddMovement(5, Day(5), {{1, 2}, {2, 1}}); // follows for 1, never reached for 2
    History().AddMovement(6, Day(6), {{1, 1}});         // after animal 1's history followed

    // Animal 1 was on feed, so event 2 becomes 3; the 1 of event 3 cannot follow and becomes 3;
    // the 2 of event 5 follows, and the walk ends for it. Animal 2 goes 4, 1, and its 3 follows at
    // once, so the 1 of event 5 stays although it does not follow 3.
    EXPECT_EQ(Update(2, true), "3");
    EXPECT_EQ(Feeds(1), "1,3,3,2,1");
    EXPECT_EQ(Feeds(2), "4,1,3,1");
}

TEST_P(OnFeedUpdateTest, TheStateBeforeTheEditedEventComesFromTheAnimalsLatestEarlierRow)
{
    History().AddAnimal(1);
    History().AddAnimal(2);
    History().AddMovement(1, Day(1), {{1, 1}, {2, 1}});
    History().AddSale(2, Day(2), {2}); // a sale takes any animal off feed here
    History().AddEvent(3, Day(3), "Treatment", "ApplyProduct");
    History().AddMovement(4, Day(4), {{1, 0}, {2, 0}});
    History().AddMovement(5, Day(5), {{1, 4}, {2, 1}});

    // Taking off gives 2 for animal 1, still on feed, and 4 for animal 2, off feed since its sale.
    // The 4 and the 1 of event 5 follow these, so no later event is reported.
    EXPECT_EQ(Update(4, false), "");
    EXPECT_EQ(Feeds(1), "1,2,4");
    EXPECT_EQ(Feeds(2), "1,4,1");
    // Now event 4 becomes 3 and 1, neither row of event 5 follows, and both become 3. Two rows
    // changed, but the event is listed once.
    EXPECT_EQ(Update(4, true), "5");
    EXPECT_EQ(Feeds(1), "1,3,3");
    EXPECT_EQ(Feeds(2), "1,1,3");
}

TEST_P(OnFeedUpdateTest, AnUnknownEventRaisesAndLeavesTheCallersSetAndTheRows)
{
    History().AddAnimal(1);
    History().AddMovement(1, Day(1), {{1, 0}});
    TmvIntegerSet updated;
    // A value already in the set shows whether the failing call clears or alters it.
    updated.Add(5);
    try {
        Resolve<IOnFeedService>()->UpdateOnFeedActivity(77, true, updated);
        ADD_FAILURE() << "no exception";
    } catch (const EOnFeedException& e) {
        EXPECT_EQ(e.Message(),
                  "TOnFeedService.UpdateOnFeedActivity: could not find edited eventID 77");
    }
    EXPECT_EQ(updated.AsList(QStringLiteral(",")), "5");
    EXPECT_EQ(Feeds(1), "0");
}

TEST_P(OnFeedUpdateTest, TheUpdateWritesInsideItsCallersTransaction)
{
    History().AddAnimal(1);
    History().AddMovement(1, Day(1), {{1, 0}});
    History().AddMovement(2, Day(2), {{1, 2}});
    // Flushed before the transaction opens, so that the rollback undoes the update and not the
    // rows it works on.
    fWriter->Flush();
    {
        // Left without a commit at the end of the block, which undoes what was written inside. The
        // check within the block shows that the update did write.
        TDbTransaction caller(*fDb);
        EXPECT_EQ(Update(1, true), "");
        EXPECT_EQ(Feeds(1), "1,2");
        // The caller's save fails: nothing of the update stays.
    }
    EXPECT_EQ(Feeds(1), "0,2");
}

// Instantiates the update tests above.
QV_ON_EACH_ENGINE(OnFeedUpdateTest);
