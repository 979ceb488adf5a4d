/*
 * Turns the three stored format settings into picture masks, display formats and ready texts. The
 * masks and display formats come from two utility classes, and the methods here differ in which
 * settings and flags they pass. Amount texts are put together locally from a symbol, a gap and
 * text the caller has already formatted. Nothing is cached, so a result reflects the settings set
 * last.
 */
#include "core/options/QvLocaleFormatHelper.h"

#include "core/options/ALocaleFieldFormatUtils.h"
#include "core/options/ALocaleOvcMaskUtilsP.h"
#include "core/options/MvFormatSettings.h"

namespace {

// The grid masks are as long as the integer part of the largest amount a grid shows.
const int GridMaskLength = QStringLiteral("9999999999.99").indexOf(u'.');

// CurrencyFormat 0 and 2 put the symbol before the amount; other values, such as 1 and 3, put it
// after.
bool SymbolFirst(const TFormatSettings& fs)
{
    return fs.CurrencyFormat == 0 || fs.CurrencyFormat == 2;
}

// The gap is the caller's choice and is not read from CurrencyFormat: with format 0, symbol "$",
// text "5.00" and a one-space gap the result is "$ 5.00", with format 1 it is "5.00 $".
QString Place(const TFormatSettings& placement, const QString& currency, const QString& text,
              const QString& gap)
{
    return SymbolFirst(placement) ? currency + gap + text : text + gap + currency;
}

} // namespace

QString TQvLocaleFormatHelpers::GridMask(bool useLocaleDecimals, int decimalPlaces) const
{
    // The mask length and the first false are fixed for all three grid masks; only the two
    // parameters vary.
    return TQvOvcPicMaskUtils::FormatSettingsToCurrencyPicMask(
        FFormatSettingsGrid, GridMaskLength, false, useLocaleDecimals, decimalPlaces);
}

QString TQvLocaleFormatHelpers::OvcGridCurrencyPicMask4Decimals() const
{
    return GridMask(false, 4);
}

QString TQvLocaleFormatHelpers::OvcGridCurrencyPicMask() const
{
    return GridMask(true, 0);
}

QString TQvLocaleFormatHelpers::OvcGridCurrencyPicMaskNoDecimals() const
{
    return GridMask(false, 0);
}

QString TQvLocaleFormatHelpers::CurrencyText(const QString& text) const
{
    return Place(FFormatSettings, FFormatSettings.CurrencyString, text, QStringLiteral(" "));
}

QString TQvLocaleFormatHelpers::CurrencyReportText(const QString& text, bool NoSpace) const
{
    // Position follows the screen settings while the symbol is the report's, so the report's
    // CurrencyFormat plays no part.
    return Place(FFormatSettings, FFormatSettingsReport.CurrencyString, text,
                 NoSpace ? QString() : QStringLiteral(" "));
}

QString TQvLocaleFormatHelpers::FieldGridCurrencyDisplayFormat() const
{
    return TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(FFormatSettingsGrid, false,
                                                                      false, true);
}

QString TQvLocaleFormatHelpers::FieldGridCurrencyDisplayFormatZeroAsNull() const
{
    // Differs from the plain grid format only in the third argument.
    return TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(FFormatSettingsGrid, false,
                                                                      true, true);
}

QString TQvLocaleFormatHelpers::ShortDateText(const QDate& date) const
{
    // The formatter is given a date with time, so midnight is added.
    return MvFormatSettings::FormatDateTime(FFormatSettings.ShortDateFormat,
                                            QDateTime(date, QTime(0, 0)), FFormatSettings);
}

QString TQvLocaleFormatHelpers::ShortDateTimeText(const QDateTime& dateTime) const
{
    // The two patterns are applied separately to the same value and joined with one space.
    return MvFormatSettings::FormatDateTime(FFormatSettings.ShortDateFormat, dateTime,
                                            FFormatSettings) +
           u' ' +
           MvFormatSettings::FormatDateTime(FFormatSettings.LongTimeFormat, dateTime,
                                            FFormatSettings);
}

QString TQvLocaleFormatHelpers::FieldFooterSummaryCurrencyDisplayFormat() const
{
    // Summaries reuse the grid format, so a change to the grid cells' format reaches them too.
    return FieldGridCurrencyDisplayFormat();
}

QString TQvLocaleFormatHelpers::FieldSummaryCurrencyDisplayFormat() const
{
    return FieldGridCurrencyDisplayFormat();
}

QString TQvLocaleFormatHelpers::FieldCurrencyDisplayFormat() const
{
    return TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(FFormatSettings, true, false,
                                                                      true);
}

QString TQvLocaleFormatHelpers::FieldCurrencyReportFormat() const
{
    return TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(FFormatSettingsReport, false,
                                                                      false, true);
}

QString TQvLocaleFormatHelpers::FieldCurrencyReportFormatNoDecimals() const
{
    // Only the last argument differs from FieldCurrencyReportFormat; the two symbol variants below
    // set the second one to true.
    return TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(FFormatSettingsReport, false,
                                                                      false, false);
}

QString TQvLocaleFormatHelpers::FieldCurrencyReportFormatWithCurrencySymbol() const
{
    return TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(FFormatSettingsReport, true,
                                                                      false, true);
}

QString TQvLocaleFormatHelpers::FieldCurrencyReportFormatNoDecimalsWithCurrencySymbol() const
{
    return TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(FFormatSettingsReport, true,
                                                                      false, false);
}
