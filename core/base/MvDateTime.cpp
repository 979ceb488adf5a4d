/*
 * Converts between calendar dates, times and the double that TDateTime holds. Reading goes through
 * Split, which gives a whole day and the milliseconds of that day; FromDateTime and IncMonth build
 * values with Compose, which puts the two back together. Both must keep the same sign rule, or
 * dates before day 0 would not survive a round trip.
 */
#include "core/base/MvDateTime.h"

#include "core/base/RtlExcept.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t MSecsPerDay = 86400000;

struct TSplit
{
    int64_t Day;
    int64_t MSec;
};

// Rounds the whole value to the millisecond first, so that 23:59:59.9996 becomes the next day.
TSplit Split(double value)
{
    const int64_t total = std::llround(value * MSecsPerDay);
    // Division truncates toward zero and the remainder is taken from the absolute value: -1.25 is
    // -108000000 ms, which gives day -1 and 21600000 ms, 06:00.
    return {total / MSecsPerDay, std::llabs(total) % MSecsPerDay};
}

double Compose(int64_t day, double time)
{
    // Day -1 with time 0.25 gives -1.25; adding would give -0.75, which Split reads as day 0,
    // 18:00.
    return day < 0 ? day - time : day + time;
}

[[noreturn]] void InvalidDate()
{
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
}

} // namespace

TDateTime TDateTime::EncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        InvalidDate();
    return QDate(year, month, day).toJulianDay() - DateTimeJulianDayOffset;
}

TDateTime TDateTime::EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return ((hour * 60 + minute) * 60 + second) * 1000.0 / MSecsPerDay + msec / double(MSecsPerDay);
}

TDateTime TDateTime::FromDate(const QDate& date)
{
    if (!date.isValid())
        InvalidDate();
    return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime TDateTime::FromDateTime(const QDateTime& dateTime)
{
    const TDateTime day = FromDate(dateTime.date());
    const QTime t = dateTime.time();
    const double time = t.msecsSinceStartOfDay() / double(MSecsPerDay);
    // FromDate gives a whole number, so the cast loses nothing.
    return Compose(static_cast<int64_t>(day.FValue), time);
}

TDateTime TDateTime::Now()
{
    return FromDateTime(QDateTime::currentDateTime());
}

TDateTime TDateTime::Today()
{
    return FromDate(QDate::currentDate());
}

QDate TDateTime::ToDate() const
{
    return QDate::fromJulianDay(Split(FValue).Day + DateTimeJulianDayOffset);
}

QTime TDateTime::ToTime() const
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(Split(FValue).MSec));
}

QDateTime TDateTime::ToDateTime() const
{
    return QDateTime(ToDate(), ToTime());
}

void TDateTime::DecodeDate(int& year, int& month, int& day) const
{
    ToDate().getDate(&year, &month, &day);
}

TDateTime TDateTime::DateOf() const
{
    return static_cast<double>(Split(FValue).Day);
}

TDateTime TDateTime::TimeOf() const
{
    return Split(FValue).MSec / double(MSecsPerDay);
}

TDateTime TDateTime::IncMonth(int months) const
{
    int year, month, day;
    DecodeDate(year, month, day);
    const int64_t index = int64_t(year) * 12 + (month - 1) + months;
    // Months are counted from year 0, so 31 January 2023 plus 1 is 2023 * 12 + 0 + 1 = 24277,
    // which gives 2023 and month 2, and the day falls from 31 to 28. Subtracting 11 first rounds a
    // negative index down, which keeps the month within 1 to 12.
    year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
    month = static_cast<int>(index - int64_t(year) * 12) + 1;
    if (year < 1 || year > 9999)
        InvalidDate();
    day = std::min(day, QDate(year, month, 1).daysInMonth());
    const TDateTime date = EncodeDate(year, month, day);
    return Compose(static_cast<int64_t>(date.FValue), TimeOf().FValue);
}
