/*
 * Writes numbers, money amounts and dates as text, and reads a number back, by the format record
 * the caller passes in. For money, FormatCurr gets bare digits through Digits, FormatNumber and
 * MvFormat, and Fill then sets them into a numbered layout with the currency string. Numbers also
 * hands MvFormat a Money function that leads back to FormatCurr. FormatFloat and FormatDateTime
 * parse their patterns here without MvFormat. No state is kept here between calls.
 */
#include "core/options/MvFormatSettings.h"

#include "core/base/MvFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace MvFormatSettings {

namespace {

// 'C' stands for the currency string, 'N' for the digits.
constexpr const char* NegativePatterns[16] = {
    "(CN)", "-CN",  "C-N",  "CN-",  "(NC)", "-NC",  "N-C",   "NC-",
    "-N C", "-C N", "N C-", "C N-", "C -N", "N- C", "(C N)", "(N C)",
};

// Columns: to leading, to trailing, to parentheses.
constexpr uint8_t NegativeMap[16][3] = {
    {1, 3, 0},    {1, 3, 0},   {2, 3, 0},   {1, 3, 0},   {5, 7, 4},   {5, 7, 4},
    {5, 6, 4},    {5, 7, 4},   {8, 10, 15}, {9, 11, 14}, {8, 10, 15}, {9, 11, 14},
    {12, 11, 14}, {8, 13, 15}, {9, 11, 14}, {8, 10, 15},
};

// Swaps each layout without a blank for its twin with one, keeping the side and the sign: 0 "(CN)"
// becomes 14 "(C N)", 6 "N-C" becomes 13 "N- C".
constexpr uint8_t CodeMap[8] = {14, 9, 12, 11, 15, 8, 13, 10};

TMvFormatNumbers Numbers(const TFormatSettings& fs)
{
    TMvFormatNumbers numbers;
    numbers.ThousandSeparator = fs.ThousandSeparator;
    numbers.DecimalSeparator = fs.DecimalSeparator;
    // The record is captured by value, so the function does not depend on how long the caller's
    // record lives. A negative precision selects the record's currency decimals.
    numbers.Money = [fs](double value, int precision) {
        return precision < 0 ? FormatCurr(value, fs) : FormatCurr(value, precision, fs);
    };
    return numbers;
}

// Drops the sign, because the money layouts place the minus or the parentheses themselves.
QString Digits(double value, int decimals, const TFormatSettings& fs)
{
    return FormatNumber(std::fabs(value), decimals, fs);
}

// Walks the layout one character at a time, so an 'N' or 'C' inside a currency string such as
// "NZD" is not taken for a placeholder.
QString Fill(const char* pattern, const QString& currency, const QString& digits)
{
    QString out;
    // Without a currency string the blank that would part it from the digits goes too.
    QByteArray shape(pattern);
    // The blank may stand on either side of the 'C', hence two replacements: "N C-" becomes "NC-"
    // and "-C N" becomes "-CN".
    if (currency.isEmpty())
        shape.replace(" C", "C").replace("C ", "C");
    for (const char* p = shape.constData(); *p; ++p) {
        if (*p == 'C')
            out += currency;
        else if (*p == 'N')
            out += digits;
        else
            out += QLatin1Char(*p);
    }
    return out;
}

// Looks through the whole pattern, since the marker may follow the hour it affects. Quoted text is
// skipped, so the 't' in "'at' H:mm" does not count.
bool HasAmPm(const QString& pattern)
{
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u't' || c == u'T' ||
                 pattern.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0 ||
                 pattern.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0 ||
                 pattern.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qsizetype RunLength(const QString& pattern, qsizetype at)
{
    const QChar c = pattern.at(at).toLower();
    qsizetype n = 1;
    while (at + n < pattern.size() && pattern.at(at + n).toLower() == c)
        ++n;
    return n;
}

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

QString FormatCurr(double value, const TFormatSettings& fs)
{
    return FormatCurr(value, fs.CurrencyDecimals, fs);
}

QString FormatCurr(double value, int decimals, const TFormatSettings& fs)
{
    // The digits come first because only the rounded text tells whether a sign is due: -0.004 with
    // two decimals reads "0.00" and takes the positive layout.
    const QString digits = Digits(value, decimals, fs);
    // A value that rounds to zero is shown without a sign.
    const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negative)
        return Fill(NegativePatterns[fs.NegCurrFormat % 16], fs.CurrencyString, digits);
    constexpr const char* PositivePatterns[4] = {"CN", "NC", "C N", "N C"};
    return Fill(PositivePatterns[fs.CurrencyFormat % 4], fs.CurrencyString, digits);
}

// Writes each run of one letter as one field. Quotes and AM/PM markers are tested before the runs,
// or the 'm' of "am/pm" would be read as a month or minute. With "d/MM/yyyy h:mm", 7 March 2024
// 09:05 gives "7/03/2024 9:05" when the separators are '/' and ':'.
QString FormatDateTime(const QString& pattern, const QDateTime& value, const TFormatSettings& fs)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = HasAmPm(pattern);
    const bool am = time.hour() < 12;
    QString out;
    // Set by an hour and kept through separators and literals, so the "mm" of "h:mm" is a minute.
    // A day, year, minute or second field clears it.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            const QString text = am ? pattern.mid(i, 2) : pattern.mid(i + 3, 2);
            out += text;
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            out += am ? pattern.at(i) : pattern.at(i + 2);
            i += 3;
            continue;
        }
        if (pattern.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0) {
            out += am ? fs.TimeAMString : fs.TimePMString;
            i += 4;
            continue;
        }
        const qsizetype n = RunLength(pattern, i);
        if (lower == u'd') {
            const int dow = date.dayOfWeek() % 7; // Sunday first
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += Pad(date.day(), 2);
            else if (n == 3)
                out += fs.ShortDayNames[dow];
            else if (n == 4)
                out += fs.LongDayNames[dow];
            else if (n == 5)
                out += FormatDateTime(fs.ShortDateFormat, value, fs);
            else
                out += FormatDateTime(fs.LongDateFormat, value, fs);
            afterHour = false;
        } else if (lower == u'n' || (lower == u'm' && afterHour && n <= 2)) {
            // "m" straight after an hour is the minute.
            out += n == 1 ? QString::number(time.minute()) : Pad(time.minute(), 2);
            afterHour = false;
        } else if (lower == u'm') {
            if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += Pad(date.month(), 2);
            else if (n == 3)
                out += fs.ShortMonthNames[date.month() - 1];
            else
                out += fs.LongMonthNames[date.month() - 1];
        } else if (lower == u'y') {
            out += n <= 2 ? Pad(date.year() % 100, 2) : Pad(date.year(), 4);
            afterHour = false;
        } else if (lower == u'h') {
            int hour = time.hour();
            // Only a lower-case h follows the marker; H stays on 24 hours. Hour 0 becomes 12 and
            // 13 becomes 1.
            if (c == u'h' && twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += n == 1 ? QString::number(hour) : Pad(hour, 2);
            afterHour = true;
        } else if (lower == u's') {
            out += n == 1 ? QString::number(time.second()) : Pad(time.second(), 2);
            afterHour = false;
        } else if (lower == u'z') {
            out += n >= 3 ? Pad(time.msec(), 3) : QString::number(time.msec());
        } else if (lower == u't') {
            const QString marker = am ? fs.TimeAMString : fs.TimePMString;
            out += n == 1 ? marker.left(1) : marker;
        } else {
            out += c == u'/'   ? QString(fs.DateSeparator)
                   : c == u':' ? QString(fs.TimeSeparator)
                               : QString(c);
            i += 1;
            continue;
        }
        i += n;
    }
    return out;
}

// What counts is the side of the digits the minus stands on: 2 "C-N" is leading, 6 "N-C" trailing.
// Values outside 0 to 15 count as leading.
TNegativeSign ClassifyNegCurrFormat(int negCurrFormat)
{
    switch (negCurrFormat) {
    case 0:
    case 4:
    case 14:
    case 15:
        return TNegativeSign::nsParens;
    case 3:
    case 6:
    case 7:
    case 10:
    case 11:
    case 13:
        return TNegativeSign::nsTrailing;
    default:
        return TNegativeSign::nsLeading;
    }
}

// The cast uses sign as a column of NegativeMap, so the order of TNegativeSign must match the
// columns. The side of the currency and the blank are kept: 0 "(CN)" with nsTrailing gives 3
// "CN-". A layout that already has the sign maps to itself.
uint8_t MapNegCurrFormat(uint8_t negCurrFormat, TNegativeSign sign)
{
    return NegativeMap[negCurrFormat % 16][static_cast<int>(sign)];
}

uint8_t CodeNegCurrFormat(uint8_t negCurrFormat)
{
    return negCurrFormat < 8 ? CodeMap[negCurrFormat] : negCurrFormat;
}

QString FormatNumber(double value, int decimals, const TFormatSettings& fs)
{
    return MvFormat(QStringLiteral("%.*n"), {decimals, value}, Numbers(fs));
}

QString Format(const QString& format, const QVariantList& args, const TFormatSettings& fs)
{
    return MvFormat(format, args, Numbers(fs));
}

namespace {

// One section of a float-format pattern, split into its text before the digits, the digits'
// rules and its text after them.
struct TFloatSection
{
    QString Prefix;
    QString Suffix;
    int MinInt = 0;
    // Place of the last '0' after the point; trailing zeros are cut only down to here. "0.#0"
    // gives 2.
    int MinDec = 0;
    int MaxDec = 0;
    bool Thousands = false;
};

// Starts with one empty section, so the caller can take the first even of an empty pattern. Quotes
// stay in the text because ParseSection needs them; a ';' between them does not split.
QStringList SplitSections(const QString& pattern)
{
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// Moves from Before to Digits to After and never back, so a '0' or '#' after the closing text is
// plain suffix. "#,##0.0#" gives MinInt 1, MinDec 1, MaxDec 2 and Thousands set.
TFloatSection ParseSection(const QString& section)
{
    TFloatSection out;
    enum { Before, Digits, After } where = Before;
    bool decimals = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString text = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            (where == Before ? out.Prefix : out.Suffix) += text;
            if (where == Digits)
                where = After;
            i = end < 0 ? section.size() : end;
            continue;
        }
        // A thousand-separator mark may stand ahead of the text before the digits.
        if (c == u',' && where == Before) {
            out.Thousands = true;
            continue;
        }
        const bool digitChar = c == u'0' || c == u'#' || c == u',' || c == u'.';
        if (digitChar && where != After) {
            where = Digits;
            if (c == u'.')
                decimals = true;
            else if (c == u',')
                out.Thousands = out.Thousands || !decimals;
            else if (!decimals)
                out.MinInt += c == u'0' ? 1 : 0;
            else {
                ++out.MaxDec;
                if (c == u'0')
                    out.MinDec = out.MaxDec;
            }
            continue;
        }
        if (where == Digits)
            where = After;
        (where == Before ? out.Prefix : out.Suffix) += c;
    }
    return out;
}

} // namespace

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs)
{
    const QStringList sections = SplitSections(pattern);
    QString section = sections.at(0);
    bool sign = value < 0;
    // A negative section brings its own sign, so none is added. A missing or empty section falls
    // back to the first.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        sign = false;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        section = sections.at(2);
    }
    const TFloatSection f = ParseSection(section);
    // Rounds to MaxDec places first and cuts surplus zeros after: 1234.5 under "#,##0.##" is
    // "1234.50", then "1234" and "5", and at the end "1,234.5".
    const QString fixed = QString::number(std::fabs(value), 'f', f.MaxDec);
    const qsizetype point = fixed.indexOf(u'.');
    QString whole = point < 0 ? fixed : fixed.left(point);
    QString frac = point < 0 ? QString() : fixed.mid(point + 1);
    while (frac.size() > f.MinDec && frac.endsWith(u'0'))
        frac.chop(1);
    if (whole == QLatin1String("0") && f.MinInt == 0)
        whole.clear();
    // Padding comes before grouping so that added zeros are grouped too: 7 under "0,000" gives
    // "0,007".
    whole = whole.rightJustified(f.MinInt, u'0');
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (f.Thousands && i > 0 && (whole.size() - i) % 3 == 0 && !fs.ThousandSeparator.isNull())
            grouped += fs.ThousandSeparator;
        grouped += whole.at(i);
    }
    const QString number = frac.isEmpty() ? grouped : grouped + fs.DecimalSeparator + frac;
    // A value that rounds to zero is written without a sign.
    sign = sign && (whole + frac).contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (sign ? QStringLiteral("-") : QString()) + f.Prefix + number + f.Suffix;
}

bool TryTextToFloat(const QString& text, double& value, const TFormatSettings& fs)
{
    // Escaped because a bare '.' would match any character.
    const QString d = QRegularExpression::escape(QString(fs.DecimalSeparator));
    const QRegularExpression strict(QStringLiteral("^[-+]?(?:[0-9]+(?:%1[0-9]*)?|%1[0-9]+)"
                                                   "(?:[eE][-+]?[0-9]+)?$")
                                        .arg(d));
    QString t = text.trimmed();
    // Thousand separators are refused: with '.' as the decimal separator "1,234" fails, while "5."
    // and ".5" pass.
    if (!strict.match(t).hasMatch())
        return false;
    t.replace(fs.DecimalSeparator, u'.');
    bool ok = false;
    const double read = t.toDouble(&ok);
    if (ok)
        value = read;
    return ok;
}

} // namespace MvFormatSettings
