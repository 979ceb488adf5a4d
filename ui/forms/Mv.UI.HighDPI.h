#pragma once

// Design-size pixel values (96 dpi) converted to a form's scale factor and back, and the bands
// of scale factors by which images of several sizes are chosen.

class TDisplayScale
{
public:
    // aValue × the factor, rounded to nearest with halves to even.
    static int Scale(int aValue, float AScaleFactor);
    // aValue ÷ the factor, truncated.
    static int Normalise(int aValue, float AScaleFactor);
    static int NormaliseUsingPixelsPerInch(int aValue, int aPixelsPerInch);

    // The factor as a whole percentage, halves to even.
    static int Percent(float AScaleFactor);
    static bool Is100Percent(float AScaleFactor);
    static bool Is125Percent(float AScaleFactor);
    static bool Is150Percent(float AScaleFactor);
    static bool Is200Percent(float AScaleFactor);
    static bool Is250Percent(float AScaleFactor);
    static bool Is150PercentOrMore(float AScaleFactor);
    static bool Is200PercentOrMore(float AScaleFactor);
    static bool Is250PercentOrMore(float AScaleFactor);
    static bool Is300PercentOrMore(float AScaleFactor);
};

// Rounds to nearest with halves to even, as the platform's rounding does.
int RoundHalfEven(double value);
