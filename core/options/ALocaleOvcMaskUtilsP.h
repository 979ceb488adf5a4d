#pragma once

// Picture masks for the numeric entry fields of amounts: "#" for each digit place, the
// separators in mask characters, and "p" or "g" where negatives show in parentheses or with a
// trailing minus.

#include "core/options/MvLocaleTypesX.h"

class TQvOvcPicMaskUtils
{
public:
    static QString FormatSettingsToCurrencyPicMask(const TFormatSettings& aFormatSettings,
                                                   int MaxLength, bool UseCurrencySymbol,
                                                   bool UseLocaleDecimals, int DecimalPlaces);
};
