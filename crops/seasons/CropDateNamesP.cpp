#include "crops/seasons/CropDateNamesP.h"

#include <array>

namespace {

constexpr std::array<const char*, 12> MonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday first, as the tree's day numbers count.
constexpr std::array<const char*, 7> DayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

} // namespace

QString ShortMonthName(const QDate& aDate)
{
    if (!aDate.isValid())
        return {};
    return QString::fromLatin1(MonthNames.at(size_t(aDate.month() - 1)));
}

QString ShortDayName(const QDate& aDate)
{
    if (!aDate.isValid())
        return {};
    // Qt numbers Monday 1 to Sunday 7.
    return QString::fromLatin1(DayNames.at(size_t(aDate.dayOfWeek() % 7)));
}
