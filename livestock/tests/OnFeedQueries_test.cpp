#include "database/sql/MvSets.h"
#include "livestock/tests/LivestockTestSupport.h"

#include <gtest/gtest.h>

// Whether animals are on feed now, from their latest on-feed and off-feed dates.
class OnFeedQueriesTest : public LivestockTest
{
protected:
    // "animal=on" per selected animal, and the count the service returned.
    QString OnFeed(const std::vector<int32_t>& aAnimals)
    {
        TmvIntegerSet selected;
        selected.Assign(aAnimals);
        std::map<int32_t, bool> states;
        const int32_t count = Resolve<IOnFeedService>()->GetAnimalsOnFeed(selected, states);
        QStringList text;
        for (const auto& [animal, on] : states)
            text << QStringLiteral("%1=%2").arg(animal).arg(on ? 1 : 0);
        return QStringLiteral("%1 [%2]").arg(count).arg(text.join(u' '));
    }
};

TEST_P(OnFeedQueriesTest, TheLatestOffFeedDateOfAnyKindTakesAnAnimalOffFeed)
{
    // 1: on in May, off in June. 2: sold in April, on in May, off in June (off from 1 June).
    // 3: sold in April, on in May. 4: a mob sold in June keeps only its movements. 5: on and off
    // the same day. 6: never put on feed. 7: on in May by an opening only, which counts for
    // nothing. 8: died in June; 9: missing in June; 10: found in June.
    for (int32_t animal = 1; animal <= 10; ++animal)
        History().AddAnimal(animal, animal == 4 ? 1 : 0);
    History().AddSale(1, Day(4), {2, 3});
    History().AddMovement(2, Day(5),
                          {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {8, 1}, {9, 1}, {10, 3}});
    History().AddMovement(3, Day(5), {{5, 2}}, 2);
    History().AddEvent(4, Day(5), "Opening", "Changes");
    History().AddChange(4, 7, 1, 8);
    History().AddMovement(5, Day(6), {{1, 2}, {2, 4}, {6, 4}});
    History().AddSale(6, Day(6), {4});
    History().AddDeath(7, Day(6), {8});
    History().AddGeneralTransaction(8, Day(6), gttMissing, {9});
    History().AddGeneralTransaction(9, Day(6), gttFound, {10});

    EXPECT_EQ(OnFeed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
              "3 [1=0 2=0 3=1 4=1 5=0 6=0 7=0 8=0 9=0 10=1]");
    const auto service = Resolve<IOnFeedService>();
    const std::pair<int32_t, bool> single[] = {{1, false}, {2, false}, {3, true},  {4, true},
                                               {5, false}, {6, false}, {99, false}};
    for (const auto& [animal, on] : single)
        EXPECT_EQ(service->IsAnimalOnFeed(animal), on) << animal;
}

TEST_P(OnFeedQueriesTest, AnEmptySelectionCountsNoneAndLeavesTheMapAsItWas)
{
    History().AddAnimal(1);
    History().AddMovement(1, Day(5), {{1, 1}});
    TmvIntegerSet none;
    std::map<int32_t, bool> states{{7, true}};
    EXPECT_EQ(Resolve<IOnFeedService>()->GetAnimalsOnFeed(none, states), 0);
    EXPECT_EQ(states, (std::map<int32_t, bool>{{7, true}}));
    // The selection is made again for every opening.
    EXPECT_EQ(OnFeed({1}), "1 [1=1]");
    EXPECT_EQ(OnFeed({}), "0 []");
}

TEST_P(OnFeedQueriesTest, TheSelectionGoesInAscendingOrderAndAnotherOpeningReplacesIt)
{
    for (int32_t animal = 1; animal <= 1200; ++animal)
        History().AddAnimal(animal);
    History().AddMovement(1, Day(5), {{3, 1}, {7, 1}, {9, 1}, {1100, 1}});
    const auto source = Resolve<IOnFeedAnimalsDS>();
    TmvIntegerSet selected;
    selected.Assign(std::vector<int32_t>{9, 3, 7});
    source->GetAnimalsLatestFeedData_Open(selected);
    QStringList rows;
    for (; !source->Eof(); source->Next())
        rows << QString::number(source->GetAnimalID());
    rows.sort();
    EXPECT_EQ(rows, QStringList({"3", "7", "9"}));
    EXPECT_EQ(Column("SELECT \"AnimalID\" FROM \"##SelectedAnimals\""), "3,7,9");

    // More values than one statement binds.
    std::vector<int32_t> many;
    for (int32_t animal = 1; animal <= 1200; ++animal)
        many.push_back(animal);
    selected.Assign(many);
    source->GetAnimalsLatestFeedData_Open(selected);
    int count = 0;
    for (; !source->Eof(); source->Next())
        ++count;
    EXPECT_EQ(count, 4);
    source->Close();
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"##SelectedAnimals\""), "1200");
}

QV_ON_EACH_ENGINE(OnFeedQueriesTest);
