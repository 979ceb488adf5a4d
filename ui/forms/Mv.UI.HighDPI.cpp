/*
 * Converts pixel lengths between the 96 dpi design size and a scale factor, and sorts factors into
 * percentage bands. The band tests go through Percent, so a factor is rounded to a whole
 * percentage before it is compared. The divisor of both normalising methods must not be zero.
 */
#include "ui/forms/Mv.UI.HighDPI.h"

#include <cmath>

int RoundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

int TDisplayScale::Scale(int aValue, float AScaleFactor)
{
    return RoundHalfEven(float(aValue) * AScaleFactor);
}

int TDisplayScale::Normalise(int aValue, float AScaleFactor)
{
    // Truncation can lose a pixel on the way back: 81 at 1.25 scales to 101, which normalises to
    // 80.
    return int(float(aValue) / AScaleFactor);
}

int TDisplayScale::NormaliseUsingPixelsPerInch(int aValue, int aPixelsPerInch)
{
    // Multiply then divide, rounding halves away from zero.
    const long long product = (long long)aValue * 96;
    // 10 at 144 dpi gives (960 + 72) / 144 = 7, and -10 gives -7.
    const long long half = aPixelsPerInch / 2;
    return int(product >= 0 ? (product + half) / aPixelsPerInch
                            : (product - half) / aPixelsPerInch);
}

int TDisplayScale::Percent(float AScaleFactor)
{
    return RoundHalfEven(AScaleFactor * 100.0f);
}

bool TDisplayScale::Is100Percent(float f)
{
    const int p = Percent(f);
    // The lower bound belongs to the band and the upper one to the next; below 100 no band
    // matches.
    return p >= 100 && p < 125;
}

bool TDisplayScale::Is125Percent(float f)
{
    const int p = Percent(f);
    return p >= 125 && p < 150;
}

bool TDisplayScale::Is150Percent(float f)
{
    const int p = Percent(f);
    return p >= 150 && p < 200;
}

bool TDisplayScale::Is200Percent(float f)
{
    const int p = Percent(f);
    return p >= 200 && p < 250;
}

bool TDisplayScale::Is250Percent(float f)
{
    const int p = Percent(f);
    return p >= 250 && p < 300;
}

bool TDisplayScale::Is150PercentOrMore(float f)
{
    return Percent(f) >= 150;
}

bool TDisplayScale::Is200PercentOrMore(float f)
{
    return Percent(f) >= 200;
}

bool TDisplayScale::Is250PercentOrMore(float f)
{
    return Percent(f) >= 250;
}

bool TDisplayScale::Is300PercentOrMore(float f)
{
    return Percent(f) >= 300;
}
