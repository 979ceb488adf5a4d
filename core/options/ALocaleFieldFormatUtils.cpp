/*
 * Derives display format strings by formatting the sample amounts 1 and -1 and turning the digits
 * before the decimal separator into "0". The currency symbol, spacing and negative style thus come
 * from FormatCurr and are not worked out again here.
 */
#include "core/options/ALocaleFieldFormatUtils.h"

#include "core/options/MvFormatSettings.h"

#include <QRegularExpression>

QString TQvFieldFormatUtils::DoubleToCurrencyDisplayFormat(double aDouble,
                                                           const TFormatSettings& aFormatSettings)
{
    QString text = MvFormatSettings::FormatCurr(aDouble, aFormatSettings);
    if (aFormatSettings.CurrencyString.isEmpty())
        text = text.trimmed();
    // With "." and ",", the text "$1.00" splits into "$1" and "00", becomes ",$0" and "00", and is
    // joined to ",$0.00". Without decimals there is one part, and parts[0] still exists.
    QStringList parts = text.split(aFormatSettings.DecimalSeparator);
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    parts[0].replace(digit, QStringLiteral("0"));
    parts[0].prepend(aFormatSettings.ThousandSeparator);
    return parts.join(aFormatSettings.DecimalSeparator);
}

QString
TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(const TFormatSettings& aFormatSettings,
                                                           bool UseCurrencySymbol,
                                                           bool ShowZeroAsNull, bool ShowDecimals)
{
    TFormatSettings fs = aFormatSettings;
    if (!UseCurrencySymbol)
        fs.CurrencyString.clear();
    if (!ShowDecimals)
        fs.CurrencyDecimals = 0;
    // The result is a format string, which always uses "." and ",".
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    QStringList sections{DoubleToCurrencyDisplayFormat(1, fs),
                         DoubleToCurrencyDisplayFormat(-1, fs)};
    // The third section applies to zero; without it the string has two.
    if (ShowZeroAsNull)
        sections.append(QStringLiteral("#"));
    return sections.join(u';');
}
