/*
 * Checks the integer and object sets and the SQL date helpers against exact results. The set tests
 * cover ordering, duplicates, growth, null arguments and ownership; the date tests compare
 * complete SQL texts, so a changed space, quote or separator fails them. The tests share only
 * small helpers, and the one that changes the process-wide default locale puts it back itself.
 */
#include "database/sql/MvSets.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The whole part of the result is the day and the fraction the time of day, so 12:00 adds 0.5.
TDateTime Days(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return TDateTime::EncodeDate(y, m, d) + TDateTime::EncodeTime(h, n, s, ms);
}

} // namespace

TEST(TmvIntegerSet, RangeConstructionAndList)
{
    TmvIntegerSet set(3, 7);
    EXPECT_EQ(set.AsList(","), "3,4,5,6,7");
    EXPECT_EQ(set.Capacity(), 8);
    // A range whose low end is above its high end is empty, not reversed and not an error.
    EXPECT_EQ(TmvIntegerSet(7, 3).Count(), 0);
    EXPECT_EQ(TmvIntegerSet().AsList(","), "");
}

TEST(TmvIntegerSet, AddKeepsOrderWithoutDuplicatesAndGrows)
{
    TmvIntegerSet set;
    EXPECT_TRUE(set.Add(5));
    EXPECT_FALSE(set.Add(5));
    for (int v : {9, -2, 7, 1})
        set.Add(v);
    EXPECT_EQ(set.AsList(";"), "-2;1;5;7;9");
    EXPECT_TRUE(set.Delete(5));
    EXPECT_FALSE(set.Delete(5));
    EXPECT_EQ(set.AsList(","), "-2,1,7,9");

    TmvIntegerSet big;
    // Descending values make each insertion go to the front and shift all the others. The 16
    // values fill the capacity exactly, so the next Add has to grow it.
    for (int v = 16; v >= 1; --v)
        big.Add(v * 10);
    EXPECT_EQ(big.Capacity(), 16);
    big.Add(5);
    EXPECT_EQ(big.Capacity(), 32);
    EXPECT_EQ(big[0], 5);
    // The former last value, 160, has moved from index 15 to 16, so growing and shifting in the
    // same Add lost nothing.
    EXPECT_EQ(big[16], 160);
}

TEST(TmvIntegerSet, IndexOutOfRangeNamesClassIndexAndCount)
{
    TmvIntegerSet set(1, 3);
    try {
        set.getItem(3);
        FAIL() << "no exception";
    } catch (const EMvException& e) {
        // The number in brackets is the count, so with three values the valid indexes are 0 to 2.
        EXPECT_EQ(e.Message(), "TmvIntegerSet: index 3 out of range (3)");
    }
    EXPECT_THROW(set.getItem(-1), EMvException);
}

TEST(TmvIntegerSet, AssignFromListsAndArrays)
{
    TmvIntegerSet set;
    set.Assign(QStringList{"4", "2", "4"});
    EXPECT_EQ(set.AsList(","), "2,4");
    EXPECT_THROW(set.Assign(QStringList{"1", "x"}), EConvertError);

    std::vector<int32_t> values;
    values.reserve(40);
    // Filled from 40 down to 1, so a front value of 1 shows that Assign sorts its input.
    for (int i = 0; i < 40; ++i)
        values.push_back(40 - i);
    set.Assign(values);
    EXPECT_EQ(set.Count(), 40);
    EXPECT_EQ(set.Capacity(), 48);
    EXPECT_EQ(set.AsArray().front(), 1);
    auto copy = set.Clone();
    EXPECT_TRUE(copy->Equal(&set));
}

TEST(TmvIntegerSet, SetAlgebra)
{
    TmvIntegerSet a(1, 5);
    TmvIntegerSet b;
    b.Assign(std::vector<int32_t>{4, 5, 6});
    TmvIntegerSet empty;

    EXPECT_TRUE(a.Contains(&empty));
    // A null set counts as empty in Contains, Intersected and Difference, but Equal treats it as
    // different from any set it is given here.
    EXPECT_TRUE(a.Contains(nullptr));
    // The 6 in b is missing from a; sharing 4 and 5 is enough for Intersected but not for
    // Contains.
    EXPECT_FALSE(a.Contains(&b));
    EXPECT_TRUE(a.Contains(TmvIntegerSet(2, 3).Clone().get()));
    EXPECT_FALSE(a.Intersected(&empty));
    EXPECT_FALSE(a.Intersected(nullptr));
    EXPECT_TRUE(a.Intersected(&b));
    EXPECT_EQ(a.Difference(nullptr)->AsList(","), "1,2,3,4,5");
    EXPECT_EQ(a.Difference(&b)->AsList(","), "1,2,3");
    EXPECT_EQ(a.Intersect(&b)->AsList(","), "4,5");
    EXPECT_EQ(a.Intersect(&empty)->Count(), 0);
    EXPECT_FALSE(a.Equal(nullptr));
    EXPECT_FALSE(a.Equal(&b));
}

namespace {
struct TItem
{
    int Key;
};
} // namespace

TEST(TObjectSet, OrdersByCompareFunctionAndKeepsOrderWhenResortFails)
{
    TItem one{1}, two{2}, three{3};
    // The set must not own its objects here, because they live on the stack.
    TObjectSet<TItem> set;
    set.SetCompareFunc([](const TItem* l, const TItem* r) { return l->Key - r->Key; });
    EXPECT_TRUE(set.Add(&three));
    EXPECT_TRUE(set.Add(&one));
    EXPECT_TRUE(set.Add(&two));
    EXPECT_FALSE(set.Add(&two));
    EXPECT_EQ(set[0]->Key, 1);
    EXPECT_EQ(set[2]->Key, 3);
    EXPECT_THROW(set.getItem(3), EMvException);

    // Descending order re-sorts the set.
    set.SetCompareFunc([](const TItem* l, const TItem* r) { return r->Key - l->Key; });
    // SetCompareFunc sorts at once when the set holds objects, so 1, 2, 3 has already become 3, 2,
    // 1.
    EXPECT_EQ(set[0]->Key, 3);

    // An order under which all objects compare equal would lose entries: the old order stays.
    set.SetCompareFunc([](const TItem*, const TItem*) { return 0; });
    // While re-inserting, the first object goes in and the other two are refused as duplicates.
    // The count of 1 differs from the earlier 3, so Sort puts the saved array back.
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(set[0]->Key, 3);
    EXPECT_EQ(set[2]->Key, 1);

    EXPECT_TRUE(set.Delete(&three));
    EXPECT_EQ(set.Count(), 2);
}

TEST(TObjectSet, OwningSetDeletesItsObjects)
{
    // Static because a member function of a local class cannot use the automatic variables of the
    // enclosing function. It is set to 0 below so that a repeated run starts afresh.
    static int destroyed = 0;
    struct TCounted
    {
        ~TCounted() { ++destroyed; }
    };
    destroyed = 0;
    {
        TObjectSet<TCounted> set(true);
        auto a = std::make_unique<TCounted>();
        auto b = std::make_unique<TCounted>();
        // Kept because release() empties the unique_ptr, while Delete still needs the address;
        // without a compare function the set finds objects by address.
        TCounted* rawA = a.get();
        set.Add(a.release());
        set.Add(b.release());
        EXPECT_TRUE(set.Delete(rawA));
        EXPECT_EQ(destroyed, 1);
    }
    // The second object is deleted by the set's destructor at the end of the block.
    EXPECT_EQ(destroyed, 2);
}

TEST(SqlDateHelpers, LiteralsConditionsAndAssignments)
{
    const double afternoon = Days(2023, 7, 1, 14, 5, 9, 250);
    EXPECT_EQ(SqlTimestampLiteral(true, afternoon), "TIMESTAMP'2023-07-01 14:05:09.250'");
    EXPECT_EQ(SqlTimestampLiteral(false, afternoon), "TIMESTAMP'2023-07-01 00:00:00'");
    EXPECT_EQ(SqlTimestampLiteral(true, 0), "NULL");
    // A condition needs IS NULL, since in SQL a comparison with = NULL is never true; an
    // assignment does need = NULL.
    EXPECT_EQ(SqlTimestampCondition(true, 0), " IS NULL");
    EXPECT_EQ(SqlTimestampAssignment(true, -1), " = NULL");
    EXPECT_EQ(SqlTimestampCondition(false, afternoon), " = TIMESTAMP'2023-07-01 00:00:00'");
    EXPECT_EQ(SqlTimestampAssignment(true, afternoon), " = TIMESTAMP'2023-07-01 14:05:09.250'");

    const double leap = Days(2024, 2, 29, 13, 45, 30, 5);
    const char* expected[] = {"TIMESTAMP'2024-02-29 00:00:00'", "TIMESTAMP'2024-02-29 13:00:00'",
                              "TIMESTAMP'2024-02-29 13:45:00'", "TIMESTAMP'2024-02-29 13:45:30'",
                              "TIMESTAMP'2024-02-29 13:45:30.005'"};
    // Each step of precision keeps one more part of the time: none, hours, minutes, seconds,
    // milliseconds. Parts left out become zero, and 5 ms is padded to .005.
    for (int p = 0; p <= 4; ++p)
        EXPECT_EQ(SqlTimestampLiteralWithTimeFormat(p, leap), expected[p]) << p;

    EXPECT_EQ(SqlOnDayCondition("Date", leap),
              "\"Date\" BETWEEN TIMESTAMP'2024-02-29 00:00:00' and TIMESTAMP'2024-02-29 23:59:59'");
    EXPECT_EQ(SqlOnOrAfterDayCondition("Date", leap), "\"Date\" >= TIMESTAMP'2024-02-29 00:00:00'");
    // A quote inside a column name is doubled, so it stays part of the quoted identifier.
    EXPECT_EQ(SqlOnOrAfterDayCondition("A\"B", leap),
              "\"A\"\"B\" >= TIMESTAMP'2024-02-29 00:00:00'");
    EXPECT_EQ(SqlOnOrBeforeDayCondition("Date", leap),
              "\"Date\" <= TIMESTAMP'2024-02-29 23:59:59'");
}

TEST(SqlDateHelpers, TextsIgnoreTheLocale)
{
    const QLocale saved;
    // Finnish writes times with dots, as in 14.05.09, so a text built from the default locale
    // would differ from the expected one.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    const double when = Days(2023, 7, 1, 14, 5, 9, 250);
    const QString literal = SqlTimestampLiteral(true, when);
    const QString day = SqlOnDayCondition("Date", when);
    // Both texts are built by now, so the default locale is back before anything is compared.
    QLocale::setDefault(saved);
    EXPECT_EQ(literal, "TIMESTAMP'2023-07-01 14:05:09.250'");
    EXPECT_EQ(day,
              "\"Date\" BETWEEN TIMESTAMP'2023-07-01 00:00:00' and TIMESTAMP'2023-07-01 23:59:59'");
}

TEST(SqlDateHelpers, NullVariantAndTimesNearMidnight)
{
    EXPECT_TRUE(VarDateOrNull(0).isNull());
    // Day 0 is 1899-12-30, so 2.5 is noon on 1900-01-01.
    EXPECT_EQ(VarDateOrNull(2.5).toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    // Just under a day's end rounds to midnight of the next day, in the date part too.
    EXPECT_EQ(SqlTimestampLiteral(true, 1.9999999999), "TIMESTAMP'1900-01-01 00:00:00.000'");
}
