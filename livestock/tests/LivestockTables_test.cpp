/*
 * Checks the livestock table views and services that the container hands out, against rows written
 * to a real dataset on each engine. A test first writes its history through History(), then calls
 * Resolve, which flushes the pending rows before it builds the object. Rows must therefore be
 * written before the Resolve whose object is to read them. The views are then moved, ranged or
 * filtered, and their position, values and counts are compared with the rows written.
 */
#include "livestock/LStock.Service.OnFeed.Repair.h"
#include "livestock/LStock.Service.OnFeed.h"
#include "livestock/tests/LivestockTestSupport.h"

#include <gtest/gtest.h>

// Adds nothing to the base fixture; its own type gives these tests their own suite name.
class LivestockTablesTest : public LivestockTest
{};

TEST_P(LivestockTablesTest, EachViewOpensOnItsDefaultIndexAndReadsItsColumns)
{
    History().AddAnimal(3, 1);
    // Event 2 is dated before event 1, so date order and EventID order disagree. The events view
    // must start on 2, and the changes view on 1 with Feed 1 rather than 4.
    History().AddMovement(2, Day(7), {{3, 4}});
    History().AddMovement(1, Day(8), {{3, 1}});
    History().AddSale(4, Day(9), {3});
    History().AddDeath(5, Day(9), {3});
    History().AddGeneralTransaction(6, Day(9), gttStolen, {3});

    const auto events = Resolve<IEventsTableForIntegrity>();
    EXPECT_EQ(events->GetIndexName(), "Key_Events_DateASC");
    events->First();
    EXPECT_EQ(events->GetEventID(), 2);
    EXPECT_EQ(events->GetDate(), TDateTime::FromDate(Day(7)));
    EXPECT_EQ(events->GetDescription(), "Move Stock");
    EXPECT_EQ(events->GetEventDetails(), "Changes");
    EXPECT_EQ(events->GetActivityNotes(), "");

    // Ordered by EventID, then AnimalID, until the on-feed service switches it.
    const auto changes = Resolve<IChangesTableForIntegrity>();
    EXPECT_EQ(changes->GetIndexName(), "PK_Changes_EventID_AnimalID");
    changes->First();
    EXPECT_EQ(changes->GetEventID(), 1);
    EXPECT_EQ(changes->GetAnimalID(), 3);
    EXPECT_EQ(changes->GetFeed(), 1);
    EXPECT_EQ(changes->GetChangeType(), ctMovePaddock);

    const auto sales = Resolve<IStockTransTableForIntegrity>();
    EXPECT_EQ(sales->GetIndexName(), "Key_StockTrans_EventID");
    sales->First();
    EXPECT_EQ(sales->GetTransType(), sttSale);
    const auto deaths = Resolve<ILifeEventsTableForIntegrity>();
    EXPECT_EQ(deaths->GetIndexName(), "Key_LifeEvents_EventID");
    deaths->First();
    EXPECT_EQ(deaths->GetLifeType(), letDeath);
    const auto losses = Resolve<IGeneralTransactionsTableForIntegrity>();
    EXPECT_EQ(losses->GetIndexName(), "Key_GenTrans_EventID");
    losses->First();
    EXPECT_EQ(losses->GetTransactionTypeID(), gttStolen);
    EXPECT_EQ(losses->GetAnimalID(), 3);

    const auto animals = Resolve<IAnimalTableForIntegrity>();
    EXPECT_EQ(animals->GetIndexName(), "PK_Animal_AnimalID");
    animals->First();
    EXPECT_EQ(animals->GetAnimalType(), artMob);
    EXPECT_EQ(animals->GetDescription(), "Animal 3");
    EXPECT_EQ(animals->GetClassID(), 1);
    // An empty range reads the null values of no row.
    sales->SetRange(QVariantList{99}, QVariantList{99});
    EXPECT_TRUE(sales->GetEof());
}

TEST_P(LivestockTablesTest, TheMovementCountTakesTheMovesAndAgistmentsOfTheWholeTable)
{
    History().AddAnimal(1);
    History().AddAnimal(2);
    int32_t event = 10;
    for (const int32_t type : {0, 1, 2, 8, 1}) {
        // The event number is raised before use, so the types 0, 1, 2, 8 and 1 go to events 11 to
        // 15.
        History().AddEvent(++event, Day(1), "Move Stock", "Changes");
        History().AddChange(event, 1, 1, type);
    }
    // A second animal on event 12 makes six rows in total, and shows that the count is of rows,
    // not of events.
    History().AddChange(12, 2, 1, 1);
    const auto changes = Resolve<IChangesTableForIntegrity>();
    // The range leaves the two rows of event 12 and the filter then removes both, since their Feed
    // is 1. The record count drops to 0, while the movement count ignores range and filter and
    // stays at 4: the three rows of type 1 and one of the other three.
    changes->SetRange(QVariantList{12}, QVariantList{12});
    changes->SetFilter("Feed = 9");
    changes->SetFiltered(true);
    EXPECT_EQ(changes->GetMovementRecordCount(), 4);
    EXPECT_EQ(changes->GetRecordCount(), 0);
}

TEST_P(LivestockTablesTest, TheAnimalRangeTakesTheFirstValueOfEachArray)
{
    for (int32_t animal = 1; animal <= 12; ++animal)
        History().AddAnimal(animal);
    const auto animals = Resolve<IAnimalTableForIntegrity>();
    // Just 5 and 9 set the limits, and both ends are included. The second values, 100 and 0, are
    // there to show that they have no effect.
    animals->SetRange(TValueArray{TValue(5), TValue(100)}, TValueArray{TValue(9), TValue(0)});
    QStringList ids;
    for (animals->First(); !animals->GetEof(); animals->Next())
        ids << QString::number(animals->GetAnimalID());
    EXPECT_EQ(ids, QStringList({"5", "6", "7", "8", "9"}));
}

TEST_P(LivestockTablesTest, TwoResolutionsAreTwoViewsThatMoveApart)
{
    History().AddAnimal(1);
    History().AddMovement(1, Day(1), {{1, 1}});
    History().AddMovement(2, Day(2), {{1, 2}});
    const auto first = Resolve<IChangesTableForIntegrity>();
    const auto second = Resolve<IChangesTableForIntegrity>();
    // Stops here if both names hold the same object, as the moves below would then prove nothing.
    ASSERT_NE(first, second);
    first->First();
    first->Next();
    second->First();
    EXPECT_EQ(first->GetEventID(), 2);
    EXPECT_EQ(second->GetEventID(), 1);
}

TEST_P(LivestockTablesTest, TheContainerBuildsTheServicesAndWhatTheLegacyUpgradeAsksFor)
{
    // The cast looks behind the interface and fails if the container built some other class.
    EXPECT_NE(std::dynamic_pointer_cast<TOnFeedService>(Resolve<IOnFeedService>()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TOnFeedRepairer>(Resolve<IOnFeedRepairer>()), nullptr);
    // Two requests must give two objects, so that one reader's position cannot disturb another's.
    EXPECT_NE(Resolve<IOnFeedAnimalsDS>(), Resolve<IOnFeedAnimalsDS>());
    EXPECT_NE(Resolve<IOnFeedEventsDS>(), nullptr);
    EXPECT_EQ(LegacyActivityName(TLivestockActivityType::atChangePaddock), "Move Stock");
    EXPECT_EQ(LegacyActivityName(TLivestockActivityType::atShearCrutch), "Shearing/Crutching");
    EXPECT_EQ(LegacyActivityName(TLivestockActivityType::atOpening), "Opening");
}

TEST_P(LivestockTablesTest, TheEventsSourceGivesEveryEventInDateOrderWithItsDetailKind)
{
    // Events 9 and 4 share a date and are written with the higher number first, so the result
    // shows that ties go by EventID. Their empty lists show that an event is returned even when it
    // has no animals.
    History().AddMovement(9, Day(2), {});
    History().AddSale(4, Day(2), {});
    History().AddEvent(7, Day(1), "Weigh", "AnimalWeight");
    // A details name that matches no known table gives kind 0, and the event is still returned.
    History().AddEvent(8, Day(3), "Odd", "Elsewhere");
    const auto source = Resolve<IOnFeedEventsDS>();
    source->Open();
    QStringList rows;
    // The loop starts without a First call because Open already stands on the first event.
    for (; !source->Eof(); source->Next())
        rows
            << QStringLiteral("%1:%2").arg(source->GetEventID()).arg(int(source->GetDetailTable()));
    source->Close();
    EXPECT_EQ(rows, QStringList({"7:1", "4:6", "9:3", "8:0"}));
}

QV_ON_EACH_ENGINE(LivestockTablesTest);
