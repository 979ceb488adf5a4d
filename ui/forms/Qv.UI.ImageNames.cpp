/*
 * Turns a base size, a base name and a scale factor into the name of a sized image, by way of a
 * fixed table of pixel sizes.
 */
#include "ui/forms/Qv.UI.ImageNames.h"

#include "core/base/MvExcept.h"
#include "ui/forms/Mv.UI.HighDPI.h"

QString TResImageNames::ImageNameForDisplayScale(int aBaseSize, const QString& aBaseName,
                                                 float aScaleFactor)
{
    // Sizes at 100, 125, 150, 200, 250 and 300 % or more; any other factor keeps the base size.
    static const struct
    {
        int Base;
        // Indexed by scale band, smallest first. The sizes are listed, not calculated: 24 at 125 %
        // is 32, not 30.
        int Sizes[6];
    } rows[] = {{16, {16, 20, 24, 32, 40, 48}},
                {20, {20, 24, 32, 40, 48, 60}},
                {24, {24, 32, 32, 48, 60, 64}},
                {32, {32, 40, 48, 64, 80, 96}}};
    for (const auto& row : rows) {
        if (row.Base != aBaseSize)
            continue;
        // Stays -1 when no band matches. Otherwise it is the index into Sizes: base 20 at 200 %
        // gives column 3, so "save" becomes "save-40".
        int column = -1;
        if (TDisplayScale::Is300PercentOrMore(aScaleFactor))
            column = 5;
        else if (TDisplayScale::Is250Percent(aScaleFactor))
            column = 4;
        else if (TDisplayScale::Is200Percent(aScaleFactor))
            column = 3;
        else if (TDisplayScale::Is150Percent(aScaleFactor))
            column = 2;
        else if (TDisplayScale::Is125Percent(aScaleFactor))
            column = 1;
        const int size = column < 0 ? row.Base : row.Sizes[column];
        return aBaseName + QStringLiteral("-%1").arg(size);
    }
    // Reached only when no row has the base size, whatever the scale factor.
    throw EQvException(QStringLiteral("Base sizes for images is 16, 20, 24 and 32 pixels only"));
}
