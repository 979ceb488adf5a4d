#pragma once

// Calendar helpers over TDateTime.

#include "core/base/MvDateTime.h"

#include <QString>
#include <cstdint>

int GetDay(TDateTime D);
int GetMonth(TDateTime D);
int GetYear(TDateTime D);

// The same month and day N years later, without the time of day. Raises EConvertError when
// that day does not exist (29 February into a common year) or the year leaves 1 to 9999.
TDateTime AddYearsToDate(int8_t N, TDateTime D);

// Whole calendar months from A to B, the days ignored; below 0 when B is earlier.
int MonthDiff(TDateTime A, TDateTime B);
// The number of calendar months that A and B span, both counted.
int MonthSpan(TDateTime A, TDateTime B);

// The first N characters of the long name of month M in the user's locale; empty for a month
// outside 1 to 12.
QString GetMonthName(int M, int N);

// Without the time of day.
TDateTime FirstDayOfMonth(TDateTime D);
TDateTime LastDayOfMonth(TDateTime D);
