#pragma once

// Display formats for currency fields ("positive;negative[;zero]" sections in the family's
// format-string characters) built from a format record.

#include "core/options/MvLocaleTypesX.h"

class TQvFieldFormatUtils
{
public:
    static QString DoubleToCurrencyDisplayFormat(double aDouble,
                                                 const TFormatSettings& aFormatSettings);
    static QString FormatSettingsToCurrencyDisplayFormat(const TFormatSettings& aFormatSettings,
                                                         bool UseCurrencySymbol,
                                                         bool ShowZeroAsNull, bool ShowDecimals);
};
