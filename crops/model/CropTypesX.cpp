/*
 * Answers what an activity type code means to the cropping code: its caption, and yes-or-no group
 * tests that pick which rows and cost rules apply. It also turns quantities into stored text and
 * back, with FloatToQuantityText and TextToFloat sharing StoredNumbers so that both agree on the
 * full stop. Nothing here keeps state, so calls may come in any order.
 */
#include "crops/model/CropTypesX.h"

#include "core/options/MvFormatSettings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The size must equal the number of rows: a spare element would hold code 0 and a null caption,
// and CropActivityCaption would then take 0 for a known code.
constexpr std::array<std::pair<int32_t, const char*>, 16> ActivityCaptions{{
    {CropActivityType::OpenSeason, "Open Season"},
    {CropActivityType::CloseSeason, "Close Season"},
    {CropActivityType::General, "General"},
    {CropActivityType::WaterUseIndex, "Water Use Index"},
    {CropActivityType::Harvesting, "Harvesting"},
    {CropActivityType::Planting, "Planting"},
    {CropActivityType::Spraying, "Spraying"},
    {CropActivityType::Cultivating, "Cultivating"},
    {CropActivityType::Fertilising, "Fertilising"},
    {CropActivityType::Irrigation, "Irrigation"},
    {CropActivityType::Tests, "Tests"},
    {CropActivityType::CropPlan, "Crop Plan"},
    {CropActivityType::Monitoring, "Monitoring"},
    {CropActivityType::Recommendation, "Recommendation"},
    {CropActivityType::ToDoList, "To Do List"},
    {CropActivityType::Other, "Other"},
}};

template <size_t N> bool IsOneOf(int32_t aCode, const std::array<int32_t, N>& aCodes)
{
    return std::find(aCodes.begin(), aCodes.end(), aCode) != aCodes.end();
}

// Stored quantity texts are written and read the same on every computer.
TFormatSettings StoredNumbers()
{
    TFormatSettings numbers;
    numbers.DecimalSeparator = u'.';
    numbers.ThousandSeparator = QChar();
    return numbers;
}

} // namespace

QString CropActivityCaption(int32_t aActivityTypeID)
{
    for (const auto& [code, caption] : ActivityCaptions)
        if (code == aActivityTypeID)
            return QString::fromLatin1(caption);
    return {};
}

bool ActivityHasMachineryAndLabour(int32_t aActivityTypeID)
{
    // Harvesting (10) and Irrigation (30) are in this group but not in ActivityHasProductRows,
    // whose list is otherwise the same.
    return IsOneOf(aActivityTypeID, std::array{10, 15, 20, 25, 26, 30, 99});
}

bool ActivityHasProductRows(int32_t aActivityTypeID)
{
    return IsOneOf(aActivityTypeID, std::array{15, 20, 25, 26, 99});
}

bool ActivityHasRecommendationRows(int32_t aActivityTypeID)
{
    return aActivityTypeID == CropActivityType::Recommendation;
}

bool ActivityCostNotSummed(int32_t aActivityTypeID)
{
    return IsOneOf(aActivityTypeID, std::array{1, 3, 4, 50, 65, 75});
}

bool ActivityCostFromPerHectare(int32_t aActivityTypeID)
{
    // Tests and Monitoring. ActivityCostNotSummed lists both too, so a code that passes here also
    // passes there.
    return IsOneOf(aActivityTypeID, std::array{50, 65});
}

bool ActivityExcludedFromSeasonMoves(int32_t aActivityTypeID)
{
    return aActivityTypeID == CropActivityType::OpenSeason;
}

double TextToFloat(const QString& aText)
{
    // Filtering first lets a text with separators and a unit through: "1,250.50 L/ha" becomes
    // "1250.50" and reads as 1250.5.
    QString number;
    for (const QChar c : aText)
        if (c == u'.' || (c >= u'0' && c <= u'9'))
            number += c;
    double value = 0;
    if (number.isEmpty() || !MvFormatSettings::TryTextToFloat(number, value, StoredNumbers()))
        return 0;
    return value;
}

QString FloatToQuantityText(double aValue, const QString& aUnitAbbrev)
{
    return MvFormatSettings::FormatFloat(QStringLiteral("#.#0"), aValue, StoredNumbers()) + u' ' +
           aUnitAbbrev;
}

QString StripNonAlphanumeric(const QString& aText)
{
    QString result;
    for (const QChar c : aText)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            result += c;
    return result;
}
