#pragma once

// The fixed English short names of a date's month and weekday that the crop date trees show as
// node captions, whatever the user's language.

#include <QDate>
#include <QString>

// "Jan" to "Dec".
QString ShortMonthName(const QDate& aDate);
// "Sun" to "Sat".
QString ShortDayName(const QDate& aDate);
