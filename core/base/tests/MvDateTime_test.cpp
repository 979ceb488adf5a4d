#include "core/base/MvDateTime.h"
#include "core/base/RtlExcept.h"

#include <gtest/gtest.h>

TEST(MvDateTime, DayNumbersFromTheEpoch)
{
    EXPECT_EQ(TDateTime::EncodeDate(1899, 12, 30).Value(), 0.0);
    EXPECT_EQ(TDateTime::EncodeDate(1900, 1, 1).Value(), 2.0);
    EXPECT_EQ(TDateTime::EncodeDate(2000, 1, 1).Value(), 36526.0);
    EXPECT_EQ(TDateTime::EncodeDate(1899, 12, 29).Value(), -1.0);
    EXPECT_EQ(TDateTime::EncodeDate(1, 1, 1).Value(), -693593.0);
    EXPECT_EQ(TDateTime::EncodeDate(9999, 12, 31).Value(), 2958465.0);
    EXPECT_EQ(TDateTime(45366.0).ToDate(), QDate(2024, 3, 15));
}

TEST(MvDateTime, InvalidDatesAndTimesRaise)
{
    EXPECT_THROW(TDateTime::EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(TDateTime::EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(TDateTime::EncodeDate(10000, 1, 1), EConvertError);
    EXPECT_THROW(TDateTime::EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(TDateTime::EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(TDateTime::FromDate(QDate()), EConvertError);
}

TEST(MvDateTime, TimeOfDayAsFraction)
{
    const QDateTime noon(QDate(2024, 3, 15), QTime(12, 0));
    const TDateTime t = TDateTime::FromDateTime(noon);
    EXPECT_DOUBLE_EQ(t.Value(), 45366.5);
    EXPECT_EQ(t.ToDateTime(), noon);
    EXPECT_EQ(t.DateOf().Value(), 45366.0);
    EXPECT_DOUBLE_EQ(t.TimeOf().Value(), 0.5);
    EXPECT_DOUBLE_EQ(TDateTime::EncodeTime(6, 0, 0, 0).Value(), 0.25);

    // Before day 0 the fraction still counts forward from midnight.
    const QDateTime early(QDate(1899, 12, 29), QTime(6, 0));
    const TDateTime e = TDateTime::FromDateTime(early);
    EXPECT_DOUBLE_EQ(e.Value(), -1.25);
    EXPECT_EQ(e.ToDate(), QDate(1899, 12, 29));
    EXPECT_EQ(e.ToTime(), QTime(6, 0));

    // Half a millisecond before midnight rounds up into the next day.
    const TDateTime late(45366.0 + (86400000.0 - 0.4) / 86400000.0);
    EXPECT_EQ(late.ToDate(), QDate(2024, 3, 16));
    EXPECT_EQ(late.ToTime(), QTime(0, 0));
}

TEST(MvDateTime, IncMonthKeepsDayWhereItExists)
{
    const TDateTime jan31 = TDateTime::EncodeDate(2024, 1, 31) + 0.75;
    EXPECT_EQ(jan31.IncMonth(1).ToDateTime(), QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    EXPECT_EQ(jan31.IncMonth(13).ToDate(), QDate(2025, 2, 28));
    EXPECT_EQ(jan31.IncMonth(-2).ToDate(), QDate(2023, 11, 30));
    EXPECT_EQ(TDateTime::EncodeDate(2024, 7, 1).IncMonth(11).ToDate(), QDate(2025, 6, 1));
    EXPECT_EQ(TDateTime::EncodeDate(2024, 3, 15).IncMonth(-27).ToDate(), QDate(2021, 12, 15));
    EXPECT_THROW(TDateTime::EncodeDate(9999, 12, 1).IncMonth(1), EConvertError);
}
