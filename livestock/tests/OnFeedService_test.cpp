/*
 * Checks which feed state may follow which, and how the service walks an animal history and
 * reports it. Most walk tests turn the callback's arguments into short strings and compare the
 * whole list, so order, result code and previous state are checked together. In those strings code
 * 0 is a row that follows, 510 one that does not, and 511 an event whose animal is missing. The
 * last two tests use callbacks of their own, one that rewrites rows and one that throws, to show
 * what the walk does with changes and errors made during it.
 */
#include "database/sql/MvSets.h"
#include "livestock/LStock.Service.OnFeed.h"
#include "livestock/tests/LivestockTestSupport.h"

#include <gtest/gtest.h>

TEST(OnFeedStatusChecker, FollowsTheRuleTableAndNothingFollowsOrPrecedesUnknown)
{
    struct TCase
    {
        int Previous;
        int Next;
        bool Valid;
    };
    // The 25 entries are all pairs of the states 0 to 4. The eight valid ones lead from on feed
    // (1, 3) to 2 or 3, and from off feed (2, 4) to 1 or 4.
    const TCase cases[] = {
        {1, 2, true},  {1, 3, true},  {3, 2, true},  {3, 3, true},  {2, 1, true},
        {2, 4, true},  {4, 1, true},  {4, 4, true},  {1, 1, false}, {1, 4, false},
        {3, 1, false}, {3, 4, false}, {2, 2, false}, {2, 3, false}, {4, 2, false},
        {4, 3, false}, {0, 0, false}, {0, 1, false}, {0, 2, false}, {0, 3, false},
        {0, 4, false}, {1, 0, false}, {2, 0, false}, {3, 0, false}, {4, 0, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(TOnFeedStatusChecker::IsNextStateTransitionValid(
                      TOnFeedStateTransition(c.Previous), TOnFeedStateTransition(c.Next)),
                  c.Valid)
            << c.Previous << " -> " << c.Next;
    EXPECT_EQ(TOnFeedStatusChecker::GetValidStateTransitions(ofstPutOnFeed).Bits(), 0x0C);
    EXPECT_EQ(TOnFeedStatusChecker::GetValidStateTransitions(ofstStaysOffFeed).Bits(), 0x12);
    EXPECT_EQ(TOnFeedStatusChecker::GetValidStateTransitions(ofstUnknown).Bits(), 0x00);
    // A value outside the enumeration gives the empty set, as unknown does, so nothing may follow
    // it.
    EXPECT_EQ(TOnFeedStatusChecker::GetValidStateTransitions(TOnFeedStateTransition(9)).Bits(), 0);
    // 0xFF fills bits 0 to 7, so 8 must be answered with false and not wrap round to a bit that is
    // set.
    EXPECT_FALSE(TOnFeedStateTransitionSet(0xFF).Contains(8));
}

namespace {

// What the callback was told, one entry per call: "event/animal:code@previous".
struct TWalkRecord
{
    QStringList Calls;
    // The lambda holds this, so the record has to outlive the walk it is passed to.
    TOnFeedCallback Callback()
    {
        return [this](IChangesTable& aChanges, IEventsTable& aEvents, int32_t aCode,
                      TOnFeedStateTransition aPrevious, IAnimalTable&) {
            // A missing animal is reported for the event, not for a change row, so the animal
            // number is not read from aChanges then.
            const QString animal = aCode == ofrcAnimalMissing
                                       ? QStringLiteral("-")
                                       : QString::number(aChanges.GetAnimalID());
            // Event 1, animal 3, code 510 after state 4 reads "1/3:510@4".
            Calls << QStringLiteral("%1/%2:%3@%4")
                         .arg(aEvents.GetEventID())
                         .arg(animal)
                         .arg(aCode)
                         .arg(int(aPrevious));
        };
    }
};

} // namespace

class OnFeedWalkTest : public LivestockTest
{
protected:
    QStringList Walk(TIterateType aIterate)
    {
        TWalkRecord record;
        Resolve<IOnFeedService>()->IterateOnFeedHistory(record.Callback(), aIterate);
        return record.Calls;
    }
};

TEST_P(OnFeedWalkTest, AFirstRowFollowsStaysOffFeedAndOnlyErrorsReachTheCallbackWhenAsked)
{
    for (int animal = 1; animal <= 4; ++animal)
        History().AddAnimal(animal);
    // Every animal starts from state 4, so 1 and 4 follow for animals 1 and 2, while 2 and 3 are
    // errors for animals 3 and 4.
    History().AddMovement(1, Day(3), {{1, 1}, {2, 4}, {3, 2}, {4, 3}});
    History().AddMovement(2, Day(4), {{1, 2}, {2, 1}}, 2);
    // Openings are walked; other change types in a treatment are not.
    History().AddEvent(3, Day(5), "Opening", "Changes");
    // The last argument, 8, is the ordinal of ctOpening; the Feed of 0 is an error after animal 1
    // was taken off by event 2.
    History().AddChange(3, 1, 0, 8);
    History().AddEvent(4, Day(6), "Treatment", "Changes");
    History().AddChange(4, 2, 0);

    EXPECT_EQ(Walk(itAllRecords), QStringList({"1/1:0@4", "1/2:0@4", "1/3:510@4", "1/4:510@4",
                                               "2/1:0@1", "2/2:0@4", "3/1:510@2"}));
    // Rows that are not reported still move the state on: 3/1 shows previous state 2, which comes
    // from the valid row of event 2.
    EXPECT_EQ(Walk(itErrorsOnly), QStringList({"1/3:510@4", "1/4:510@4", "3/1:510@2"}));
}

TEST_P(OnFeedWalkTest, ASaleDeathOrLossTakesOnlyAnIndividualOffFeed)
{
    History().AddAnimal(1);    // sold
    History().AddAnimal(2, 1); // a mob, sold
    History().AddAnimal(3);    // found again: stays on feed
    History().AddAnimal(4);    // missing
    History().AddAnimal(5);    // died
    History().AddMovement(1, Day(1), {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
    History().AddSale(2, Day(2), {1});
    History().AddSale(3, Day(2), {2});
    History().AddGeneralTransaction(4, Day(2), gttFound, {3});
    History().AddGeneralTransaction(5, Day(2), gttMissing, {4});
    History().AddDeath(6, Day(2), {5});
    // Putting everyone on feed again shows who was taken off: 1 is valid after an off state and
    // invalid after 1. Only animals 2 and 3 are reported, so they alone were still on feed.
    History().AddMovement(7, Day(3), {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});

    EXPECT_EQ(Walk(itErrorsOnly), QStringList({"7/2:510@1", "7/3:510@1"}));
}

TEST_P(OnFeedWalkTest, AnEventNamingAMissingAnimalIsReportedOnceAndMarksNobody)
{
    History().AddAnimal(1);
    History().AddMovement(1, Day(1), {{1, 1}});
    // The first row names no animal; the second, animal 1, is not taken off feed.
    History().AddSale(2, Day(2), {99, 1});
    History().AddMovement(3, Day(3), {{1, 3}});

    // The 3 of event 3 is valid after 1. Had the sale taken animal 1 off feed, the last entry
    // would carry code 510. The report for the sale itself has previous state 0, as there is no
    // animal to have one.
    EXPECT_EQ(Walk(itAllRecords), QStringList({"1/1:0@4", "2/-:511@0", "3/1:0@1"}));
}

TEST_P(OnFeedWalkTest, EventsOfOneDateAreWalkedInEventIDOrder)
{
    History().AddAnimal(1);
    // The rows are added out of order on purpose. Date comes first and ID second, so 10 precedes
    // 20 on day 1, and 5 comes last in spite of its low ID.
    History().AddMovement(20, Day(1), {{1, 2}});
    History().AddMovement(10, Day(1), {{1, 1}});
    History().AddMovement(5, Day(2), {{1, 4}});

    EXPECT_EQ(Walk(itAllRecords), QStringList({"10/1:0@4", "20/1:0@1", "5/1:0@2"}));
}

TEST_P(OnFeedWalkTest, ARowACallbackRewritesIsWhatTheNextRowIsJudgedAgainst)
{
    History().AddAnimal(1);
    History().AddMovement(1, Day(1), {{1, 1}});
    History().AddMovement(2, Day(2), {{1, 1}});
    History().AddMovement(3, Day(3), {{1, 2}});
    QStringList calls;
    Resolve<IOnFeedService>()->IterateOnFeedHistory(
        [&](IChangesTable& aChanges, IEventsTable& aEvents, int32_t aCode,
            TOnFeedStateTransition aPrevious, IAnimalTable&) {
            calls << QStringLiteral("%1:%2@%3")
                         .arg(aEvents.GetEventID())
                         .arg(aCode)
                         .arg(int(aPrevious));
            // Off feed at the second movement: the third, taken off feed, no longer follows.
            aChanges.Edit();
            aChanges.SetFeed(ofstStaysOffFeed);
            aChanges.Post();
        },
        itErrorsOnly);
    // Event 1 is valid and makes no call. Event 2 is rewritten from 1 to 4, so the 2 of event 3 is
    // judged after 4; after the stored 1 it would have been valid, and there would be no second
    // call.
    EXPECT_EQ(calls, QStringList({"2:510@1", "3:510@4"}));
    EXPECT_EQ(Feeds(1), "1,4,4");
}

TEST_P(OnFeedWalkTest, AnErrorOfTheCallbackPassesOutAndTheRangesAreCancelled)
{
    History().AddAnimal(1);
    History().AddMovement(1, Day(1), {{1, 2}});
    History().AddMovement(2, Day(2), {{1, 1}});
    History().AddSale(3, Day(3), {1});
    const auto changes = Resolve<IChangesTableForIntegrity>();
    const auto sales = Resolve<IStockTransTableForIntegrity>();
    // Built by hand instead of resolved, so the test keeps hold of the very changes table the
    // service uses and can look at its state after the error.
    TOnFeedService service(
        Resolve<IOnFeedAnimalsDS>(), changes, Resolve<IChangesTableForIntegrity>(),
        Resolve<IEventsTableForIntegrity>(), sales,
        Resolve<IGeneralTransactionsTableForIntegrity>(), Resolve<ILifeEventsTableForIntegrity>(),
        Resolve<IAnimalTableForIntegrity>());
    int calls = 0;
    EXPECT_THROW(
        service.IterateOnFeedHistory(
            [&](IChangesTable&, IEventsTable&, int32_t, TOnFeedStateTransition, IAnimalTable&) {
                if (++calls == 2)
                    throw EQvException(QStringLiteral("stop"));
            },
            itAllRecords),
        EQvException);
    EXPECT_EQ(calls, 2);
    // The table holds two rows in all, as the sale adds none; a range still in force could hide
    // some of them.
    EXPECT_EQ(changes->GetRecordCount(), 2);
    EXPECT_EQ(changes->GetIndexName(), "Key_Changes_EventID");
    EXPECT_EQ(service.GetTotalOnFeedRecordCount(), 2);
}

// Instantiates the walk tests; the rule table test above is a plain TEST and runs once.
QV_ON_EACH_ENGINE(OnFeedWalkTest);
