#pragma once

// The number texts and tank figures of the to-do worksheets. Stored quantity texts are a number
// written with a full stop, a blank and a unit ("1234.5 L"); the worksheets print the number in
// the report's format with the unit after it, and split a spray activity's water and products
// into tank loads: as many full tanks as the water fills and a last, part-filled tank for the
// rest.

#include "core/options/MvLocaleTypesX.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace CropRptTankMix {

// The number before the first blank formatted "###,##0.00" and the rest (the blank and the unit)
// after it; a text without a blank prints its number alone; an empty text stays empty.
QString GetTextFloat(const QString& aText, const TFormatSettings& aFormat);
// A number text with decimals rounded half up to a whole number, its thousand separators and
// its unit kept ("1,234.50 L" gives "1,235 L"); a text without decimals is unchanged.
QString RoundToWholeText(const QString& aText, const TFormatSettings& aFormat);
// The number of tanks: a number with more than two decimals is written with two ("%6.2f").
QString NumberOfTanksText(const QString& aText);

// The load of one tank of a product: the area one tank covers (tank volume ÷ water rate) times
// the product's rate, with the unit of its rate text; "0.00" with the unit when the tank volume
// or the water rate is not known.
QString TankLoadText(double aTankVolume, double aWaterRate, double aRate, const QString& aRateStr,
                     const TFormatSettings& aFormat);

struct TTankMixSpray
{
    double TotalWater = 0;
    double TankVolume = 0;
    QString WaterUnit; // the unit of the total water
};

struct TTankMixProduct
{
    QString ProductName;
    double TotalQuantity = 0;
    QString Unit; // the unit of the product's rate
};

// One row of a tank's mix: the water first, then each spray product.
struct TTankMixRow
{
    int32_t TankMixID = 0; // the tank's number, from 1
    QString ProductName;
    QString TotalQuantity; // the amount in the tank, with its unit
    QString ActivityArea;  // "(12.5 ha)": the area the tank covers
};

// The mixes of every tank of the activity; none when the water fills one tank or less.
std::vector<TTankMixRow> BuildTankMixes(const TTankMixSpray& aSpray, double aActivityArea,
                                        const std::vector<TTankMixProduct>& aSprayProducts,
                                        const TFormatSettings& aFormat);

} // namespace CropRptTankMix
