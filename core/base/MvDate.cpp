/*
 * Takes dates apart and builds new ones by calendar year and month, going through QDate or the
 * decode and encode pair of TDateTime.
 */
#include "core/base/MvDate.h"

#include "core/base/MvString.h"

#include <QLocale>
#include <cstdlib>

int GetDay(TDateTime D)
{
    return D.ToDate().day();
}

int GetMonth(TDateTime D)
{
    return D.ToDate().month();
}

int GetYear(TDateTime D)
{
    return D.ToDate().year();
}

TDateTime AddYearsToDate(int8_t N, TDateTime D)
{
    int year, month, day;
    D.DecodeDate(year, month, day);
    return TDateTime::EncodeDate(year + N, month, day);
}

int MonthDiff(TDateTime A, TDateTime B)
{
    const QDate a = A.ToDate();
    const QDate b = B.ToDate();
    // November 2023 to February 2024 gives 1 * 12 + (2 - 11) = 3; 31 January to 1 February already
    // counts as 1.
    return (b.year() - a.year()) * 12 + (b.month() - a.month());
}

int MonthSpan(TDateTime A, TDateTime B)
{
    // The order of A and B does not matter, and two dates in one month span 1.
    return std::abs(MonthDiff(A, B)) + 1;
}

QString GetMonthName(int M, int N)
{
    if (M < 1 || M > 12)
        return QString();
    return LeftPart(QLocale::system().monthName(M, QLocale::LongFormat), N);
}

TDateTime FirstDayOfMonth(TDateTime D)
{
    const QDate d = D.ToDate();
    return TDateTime::FromDate(QDate(d.year(), d.month(), 1));
}

TDateTime LastDayOfMonth(TDateTime D)
{
    const QDate d = D.ToDate();
    // The month's length depends on the year, so February ends on the 29th in 2024 and on the 28th
    // in 2023.
    return TDateTime::FromDate(QDate(d.year(), d.month(), d.daysInMonth()));
}
