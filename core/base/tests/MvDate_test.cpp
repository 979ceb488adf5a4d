#include "core/base/MvDate.h"
#include "core/base/RtlExcept.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
TDateTime D(int y, int m, int d)
{
    return TDateTime::EncodeDate(y, m, d);
}
} // namespace

TEST(MvDate, Parts)
{
    const TDateTime t = D(2024, 7, 15) + 0.9;
    EXPECT_EQ(GetDay(t), 15);
    EXPECT_EQ(GetMonth(t), 7);
    EXPECT_EQ(GetYear(t), 2024);
}

TEST(MvDate, MonthDiffAndSpan)
{
    EXPECT_EQ(MonthDiff(D(2024, 1, 31), D(2024, 2, 1)), 1);
    EXPECT_EQ(MonthSpan(D(2024, 1, 31), D(2024, 2, 1)), 2);
    EXPECT_EQ(MonthDiff(D(2024, 3, 1), D(2024, 1, 31)), -2);
    EXPECT_EQ(MonthSpan(D(2024, 3, 1), D(2024, 1, 31)), 3);
    EXPECT_EQ(MonthDiff(D(2023, 11, 5), D(2025, 2, 5)), 15);
    EXPECT_EQ(MonthSpan(D(2024, 5, 1), D(2024, 5, 31)), 1);
}

TEST(MvDate, FirstAndLastDayOfMonth)
{
    for (int day : {1, 14, 29})
        EXPECT_EQ(LastDayOfMonth(D(2024, 2, day) + 0.5), D(2024, 2, 29)) << day;
    EXPECT_EQ(LastDayOfMonth(D(2023, 2, 1)), D(2023, 2, 28));
    EXPECT_EQ(LastDayOfMonth(D(1900, 2, 10)), D(1900, 2, 28));
    EXPECT_EQ(LastDayOfMonth(D(2000, 2, 10)), D(2000, 2, 29));
    EXPECT_EQ(LastDayOfMonth(D(2024, 4, 10)), D(2024, 4, 30));
    EXPECT_EQ(LastDayOfMonth(D(2024, 12, 31)), D(2024, 12, 31));
    EXPECT_EQ(FirstDayOfMonth(D(2024, 12, 31) + 0.99), D(2024, 12, 1));
}

TEST(MvDate, AddYearsToDate)
{
    EXPECT_EQ(AddYearsToDate(-1, D(2024, 7, 15) + 0.5), D(2023, 7, 15));
    EXPECT_EQ(AddYearsToDate(0, D(2024, 7, 15) + 0.5), D(2024, 7, 15));
    EXPECT_EQ(AddYearsToDate(4, D(2024, 2, 29)), D(2028, 2, 29));
    EXPECT_THROW(AddYearsToDate(1, D(2024, 2, 29)), EConvertError);
    EXPECT_THROW(AddYearsToDate(-127, D(100, 1, 1)), EConvertError);
}

TEST(MvDate, MonthNames)
{
    const QString february = QLocale::system().monthName(2, QLocale::LongFormat);
    ASSERT_FALSE(february.isEmpty());
    EXPECT_EQ(GetMonthName(2, 3), february.left(3));
    EXPECT_EQ(GetMonthName(2, 50), february);
    EXPECT_EQ(GetMonthName(13, 3), QString());
    EXPECT_EQ(GetMonthName(0, 3), QString());
}
