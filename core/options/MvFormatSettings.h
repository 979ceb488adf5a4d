#pragma once

// Formatting with an explicit format record: currency amounts as the money format of the
// record and dates by the family's date patterns. None of it looks at the process locale.

#include "core/options/MvLocaleTypesX.h"

#include <QDateTime>

namespace MvFormatSettings {

// The amount as money: currency decimals, thousand separators, the currency string placed by
// the currency format, and a negative amount by the negative currency format.
QString FormatCurr(double value, const TFormatSettings& fs);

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
