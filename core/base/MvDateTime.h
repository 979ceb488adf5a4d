#pragma once

// The date-time value of the stored data and of every date computation: a day count from
// 30 December 1899 with the time of day as the fraction. Before day 0 the whole part still
// counts days back while the fraction counts the time forward from midnight (-1.25 is
// 29 December 1899, 06:00), and 0 stands for "no date".

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>

class TDateTime
{
public:
    constexpr TDateTime() = default;
    constexpr TDateTime(double value)
        : FValue(value)
    {}
    constexpr operator double() const { return FValue; }
    constexpr double Value() const { return FValue; }

    // Raise EConvertError for a date outside 1 January 1 to 31 December 9999 or one that does
    // not exist, and for a time outside the day.
    static TDateTime EncodeDate(int year, int month, int day);
    static TDateTime EncodeTime(int hour, int minute, int second, int msec);
    static TDateTime FromDate(const QDate& date);
    static TDateTime FromDateTime(const QDateTime& dateTime);

    static TDateTime Now();
    static TDateTime Today();

    // The calendar date and the time of day, the time rounded to the millisecond.
    QDate ToDate() const;
    QTime ToTime() const;
    // In local time.
    QDateTime ToDateTime() const;

    void DecodeDate(int& year, int& month, int& day) const;
    TDateTime DateOf() const;
    TDateTime TimeOf() const;

    // The same day of the month N months later, the last day of the month where that day does
    // not exist; the time of day is kept.
    TDateTime IncMonth(int months = 1) const;

private:
    double FValue = 0;
};

// Whole days between 30 December 1899 and QDate's day zero.
constexpr int64_t DateTimeJulianDayOffset = 2415019;
