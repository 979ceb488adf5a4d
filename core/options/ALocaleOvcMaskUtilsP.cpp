/*
 * Makes an entry mask by formatting a power of ten with MaxLength digits and replacing its digits
 * with "#", so that grouping, decimals and symbol placement come from FormatCurr.
 */
#include "core/options/ALocaleOvcMaskUtilsP.h"

#include "core/options/MvFormatSettings.h"

#include <cmath>

QString TQvOvcPicMaskUtils::FormatSettingsToCurrencyPicMask(const TFormatSettings& aFormatSettings,
                                                            int MaxLength, bool UseCurrencySymbol,
                                                            bool UseLocaleDecimals,
                                                            int DecimalPlaces)
{
    TFormatSettings fs = aFormatSettings;
    if (!UseLocaleDecimals)
        fs.CurrencyDecimals = uint8_t(DecimalPlaces);
    if (!UseCurrencySymbol)
        fs.CurrencyString.clear();
    // MaxLength counts the digits before the decimal separator: 6 gives 100000, formatted as
    // "100,000.00" with two decimals and no symbol, and then "###,###.##".
    const double number = std::pow(10.0, MaxLength - 1);
    QString suffix;
    switch (MvFormatSettings::ClassifyNegCurrFormat(fs.NegCurrFormat)) {
    case TNegativeSign::nsParens:
        suffix = QStringLiteral("p");
        break;
    case TNegativeSign::nsTrailing:
        suffix = QStringLiteral("g");
        break;
    case TNegativeSign::nsLeading:
        break;
    }
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    QString mask = MvFormatSettings::FormatCurr(number, fs) + suffix;
    // A power of ten holds no digits but 1 and 0, so these two replacements cover the whole
    // number.
    mask.replace(u'1', u'#');
    mask.replace(u'0', u'#');
    return mask;
}
