#pragma once

// Formatting with an explicit format record: numbers, currency amounts as the money format of
// the record, float-format patterns and dates by the family's date patterns; and reading a
// number back. None of it looks at the process locale.

#include "core/options/MvLocaleTypesX.h"

#include <QDateTime>
#include <QVariantList>

namespace MvFormatSettings {

// The amount as money: currency decimals, thousand separators, the currency string placed by
// the currency format, and a negative amount by the negative currency format.
QString FormatCurr(double value, const TFormatSettings& fs);
// The same with the given number of decimals in place of the currency decimals.
QString FormatCurr(double value, int decimals, const TFormatSettings& fs);

// The number with thousand separators (none where the record's separator is null) and the
// given number of decimals: "%.*n".
QString FormatNumber(double value, int decimals, const TFormatSettings& fs);

// The format routine of the older code under the record: "%n" (two decimals), "%.0n", "%.*n",
// "%m" (money, "%.2m" with two decimals), "%s", "%d" and the rest as MvFormat has them.
QString Format(const QString& format, const QVariantList& args, const TFormatSettings& fs);

// A float-format pattern: "0" a digit always written, "#" a digit written where significant,
// "," anywhere among the integer digits for thousand separators, "." the decimal separator,
// quoted text kept; up to three sections "positive;negative;zero" (the negative section
// written without a sign of its own). "#,##0.##" gives 1,234.5; "0.00;-0.00" gives -1.50.
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs);

// Strict reading of a number written with the record's decimal separator: an optional sign,
// digits with at most one decimal separator and blanks only around it all. False, and value
// untouched, for anything else.
bool TryTextToFloat(const QString& text, double& value, const TFormatSettings& fs);

// The date-time by a pattern: d/dd/ddd/dddd, M/MM/MMM/MMMM (m after an hour means minutes),
// yy/yyyy, h/hh (12-hour when the pattern holds an AM/PM marker), H/HH, n/nn, s/ss, z/zzz,
// t/tt, AMPM, am/pm, a/p; "/" and ":" stand for the record's date and time separators; text in
// quotes is kept.
QString FormatDateTime(const QString& pattern, const QDateTime& value, const TFormatSettings& fs);

// Parentheses for 0, 4, 14, 15; a trailing minus for 3, 6, 7, 10, 11, 13; else a leading one.
TNegativeSign ClassifyNegCurrFormat(int negCurrFormat);

// The negative currency format that shows negatives with the given sign, from the current one.
uint8_t MapNegCurrFormat(uint8_t negCurrFormat, TNegativeSign sign);

// The negative currency format to use when a country code stands in place of the symbol.
uint8_t CodeNegCurrFormat(uint8_t negCurrFormat);

} // namespace MvFormatSettings
