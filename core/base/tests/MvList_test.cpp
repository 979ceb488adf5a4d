/*
 * Covers three list classes: an owning collection of objects, an integer list and a float list
 * that can hold empty slots. Ownership is observed through TCounted, which counts its destructions
 * in an int of the test. Each list passes its items to a callback through ForEach, and a bad index
 * raises EListError in the collection and the integer list.
 */
#include "core/base/MvList.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// Counts its own destructions, to show what a list frees.
struct TCounted
{
    TCounted(int value, int* freed)
        : Value(value)
        , Freed(freed)
    {}
    ~TCounted() { ++*Freed; }
    int Value;
    int* Freed;
};

} // namespace

TEST(MvList, CollectionOwnsItsItemsAndSkipsEmptyOnes)
{
    // Declared outside the block, since the destructors write to it when the list goes out of
    // scope.
    int freed = 0;
    {
        TListCollection<TCounted> list;
        list.Add(std::make_unique<TCounted>(1, &freed));
        // A null item is stored and counted as an entry, and ForEach hands it to the callback,
        // which must check for it.
        list.Add(nullptr);
        list.Add(std::make_unique<TCounted>(2, &freed));
        list.Add(nullptr);

        int seen = 0;
        int empty = 0;
        list.SetOnGetItem([&](TCounted* item) { item ? ++seen : ++empty; });
        list.ForEach();
        EXPECT_EQ(seen, 2);
        EXPECT_EQ(empty, 2);

        list.Clear();
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(list.Count(), 0);

        list.Add(std::make_unique<TCounted>(3, &freed));
        TCounted* removed = list.Items(0);
        // Remove returns the index the item had and frees it, so the pointer dangles from here on.
        EXPECT_EQ(list.Remove(removed), 0);
        EXPECT_EQ(freed, 3);
        list.Add(std::make_unique<TCounted>(4, &freed));
        EXPECT_THROW(list.Items(1), EListError);
    }
    EXPECT_EQ(freed, 4);
}

TEST(MvList, CollectionSort)
{
    int freed = 0;
    TListCollection<TCounted> list;
    const int values[] = {5, 3, 9, 1, 5, 7, 2, 8, 3, 0};
    for (int v : values)
        list.Add(std::make_unique<TCounted>(v, &freed));
    // The comparer returns a negative, zero or positive number. The values include duplicates, so
    // the check below allows equal neighbours.
    list.Sort([](const TCounted* a, const TCounted* b) { return a->Value - b->Value; });
    ASSERT_EQ(list.Count(), 10);
    for (qsizetype i = 1; i < list.Count(); ++i)
        EXPECT_LE(list.Items(i - 1)->Value, list.Items(i)->Value);

    TListCollection<TCounted> empty;
    empty.Sort([](const TCounted*, const TCounted*) { return 0; });
    EXPECT_EQ(empty.Count(), 0);
}

TEST(MvList, IntegerList)
{
    TListInteger list;
    EXPECT_EQ(list.Add(10), 0);
    EXPECT_EQ(list.Add(-3), 1);
    EXPECT_EQ(list.Value(1), -3);
    EXPECT_TRUE(list.Exists(10));
    EXPECT_FALSE(list.Exists(11));
    EXPECT_THROW(list.Value(2), EListError);
    EXPECT_THROW(list.Value(-1), EListError);

    QList<int32_t> seen;
    // No callback is set yet, so this pass must do nothing; the values seen come from the second
    // one.
    list.ForEach();
    list.SetOnGetInteger([&](int32_t v) { seen << v; });
    list.ForEach();
    EXPECT_EQ(seen, (QList<int32_t>{10, -3}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(MvList, FloatListSlotsByIndex)
{
    TListFloat list;
    // Inserting past the end fills the gap: slots 0 to 2 become empty and 2.5 lands at 3, which
    // makes four entries.
    list.InsertAt(3, 2.5);
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.IsEmptySlot(i)) << i;
    EXPECT_EQ(list.GetValue(3), 2.5);
    // GetValue answers 1.0 for an empty slot, and further down for an index outside the list,
    // where it does not raise.
    EXPECT_EQ(list.GetValue(0), 1.0);

    // An empty slot is replaced.
    list.InsertAt(1, 4.0);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.IsEmptySlot(0));
    EXPECT_EQ(list.Value(1), 4.0);
    EXPECT_TRUE(list.IsEmptySlot(2));
    EXPECT_EQ(list.Value(3), 2.5);

    // A slot with a value is pushed up.
    list.InsertAt(1, 8.0);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Value(1), 8.0);
    EXPECT_EQ(list.Value(2), 4.0);

    EXPECT_EQ(list.GetValue(-1), 1.0);
    EXPECT_EQ(list.GetValue(5), 1.0);
    EXPECT_EQ(list.Add(0.5), 5);

    QList<double> seen;
    list.SetOnGetFloat([&](double v) { seen << v; });
    list.ForEach();
    // ForEach passes over the empty slot 0, so four of the six entries are reported.
    EXPECT_EQ(seen, (QList<double>{8.0, 4.0, 2.5, 0.5}));
}
