/*
 * Formats the worksheets' quantity texts and splits a spray activity into tank loads. GetTextFloat
 * cuts a text at its first blank, formats the number and puts the unit back; TankLoadText writes
 * its figure as such a text and sends it the same way, so both print alike. BuildTankMixes divides
 * in doubles and formats at the end, so the rounding of a printed amount does not reach the next
 * tank. No state is kept between calls; separators come from the caller's format settings.
 */
#include "crops/forms/history/CropRptTankMixP.h"

#include "core/options/MvFormatSettings.h"
#include "crops/model/CropTypesX.h"

#include <cmath>

namespace CropRptTankMix {

namespace {

const QString NumberFormat = QStringLiteral("###,##0.00;-###,###.##");
const QString AmountFormat = QStringLiteral("#,###,###,###,###,###,##0.##");

// The text from the first blank on (the blank and the unit); empty without a blank.
QString UnitPart(const QString& aText)
{
    const qsizetype blank = aText.indexOf(u' ');
    return blank < 0 ? QString() : aText.mid(blank);
}

QString Amount(double aValue, const TFormatSettings& aFormat)
{
    return MvFormatSettings::FormatFloat(AmountFormat, aValue, aFormat);
}

} // namespace

QString GetTextFloat(const QString& aText, const TFormatSettings& aFormat)
{
    if (aText.isEmpty())
        return {};
    const qsizetype blank = aText.indexOf(u' ');
    const QString number = blank < 0 ? aText : aText.left(blank);
    return MvFormatSettings::FormatFloat(NumberFormat, TextToFloat(number), aFormat) +
           UnitPart(aText);
}

QString RoundToWholeText(const QString& aText, const TFormatSettings& aFormat)
{
    const qsizetype point = aText.indexOf(aFormat.DecimalSeparator);
    if (point < 0)
        return aText;
    QString whole = aText.left(point);
    if (!aFormat.ThousandSeparator.isNull())
        whole.remove(aFormat.ThousandSeparator);
    // The sign is set aside and the magnitude rounded, so a half goes away from zero: "-2.5 L"
    // becomes 2, then 3, then "-3 L".
    const bool negative = whole.startsWith(u'-');
    bool ok = false;
    double value = std::abs(whole.toDouble(&ok));
    if (!ok)
        return aText;
    // The first decimal alone decides: 1.49 stays 1. A separator at the very end gives a null
    // character, which lies outside '5' to '9' and rounds nothing.
    const QChar first = point + 1 < aText.size() ? aText.at(point + 1) : QChar();
    if (first >= u'5' && first <= u'9')
        value += 1;
    const qsizetype blank = aText.indexOf(u' ', point);
    const QString rest = blank < 0 ? QString() : aText.mid(blank);
    return (negative ? QStringLiteral("-") : QString()) +
           MvFormatSettings::FormatFloat(QStringLiteral("#,##0"), value, aFormat) + rest;
}

QString NumberOfTanksText(const QString& aText)
{
    const qsizetype point = aText.indexOf(u'.');
    bool ok = false;
    const double value = aText.trimmed().toDouble(&ok);
    // "3.456" has three decimals and becomes "  3.46", padded to six characters; "3.45" comes back
    // as it is, and so does a text that is not wholly a number.
    if (point < 0 || aText.size() - point - 1 <= 2 || !ok)
        return aText;
    return QString::asprintf("%6.2f", value);
}

QString TankLoadText(double aTankVolume, double aWaterRate, double aRate, const QString& aRateStr,
                     const TFormatSettings& aFormat)
{
    // A tank of 3000 at a water rate of 100 covers 30 ha; at a product rate of 1.5 it takes 45.
    const double load = aTankVolume != 0 && aWaterRate != 0 ? aTankVolume / aWaterRate * aRate : 0;
    const QString unit = UnitPart(aRateStr);
    if (load == 0)
        return QStringLiteral("0.00") + unit;
    // The value as the stored texts write numbers, then read back like them.
    return GetTextFloat(QString::number(load, 'f', 6) + unit, aFormat);
}

std::vector<TTankMixRow> BuildTankMixes(const TTankMixSpray& aSpray, double aActivityArea,
                                        const std::vector<TTankMixProduct>& aSprayProducts,
                                        const TFormatSettings& aFormat)
{
    const double tanks = aSpray.TankVolume == 0 ? 0 : aSpray.TotalWater / aSpray.TankVolume;
    std::vector<TTankMixRow> rows;
    // Leaving here also keeps the number of full tanks at 1 or more, which the divisions below
    // rely on.
    if (tanks <= 1)
        return rows;
    const double whole = std::floor(tanks);
    const bool exact = tanks == whole;
    // Water of 10,000 in tanks of 3000 gives 3.33 tanks: three full ones and a fourth. The last
    // one's share is 0.33 / 3.33 = 0.1, so of 50 ha it covers 5 and each full tank 15.
    const int count = int(whole) + (exact ? 0 : 1);
    const double full = whole;
    // The share of the activity the last, part-filled tank takes.
    const double part = exact ? 0 : (tanks - whole) / tanks;
    const double partArea = part * aActivityArea;
    const double fullArea = (aActivityArea - partArea) / full;
    const auto row = [&](int aTank, const QString& aName, double aTotal, const QString& aUnit) {
        const bool isFull = aTank < count || exact;
        const double partAmount = part * aTotal;
        const double amount = isFull ? (aTotal - partAmount) / full : partAmount;
        rows.push_back({aTank, aName, Amount(amount, aFormat) + QStringLiteral(" ") + aUnit,
                        QStringLiteral("(") + Amount(isFull ? fullArea : partArea, aFormat) +
                            QStringLiteral(" ha)")});
    };
    for (int tank = 1; tank <= count; ++tank) {
        row(tank, QStringLiteral("Water"), aSpray.TotalWater, aSpray.WaterUnit);
        for (const TTankMixProduct& product : aSprayProducts)
            row(tank, product.ProductName, product.TotalQuantity, product.Unit);
    }
    return rows;
}

} // namespace CropRptTankMix
