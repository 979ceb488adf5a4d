/*
 * Keeps a date or time field whose display format is translated from the user's locale pattern and
 * whose changes are reported once each. Loaded picks the pattern, QtDisplayFormat turns it into
 * Qt's format, and the result also decides how WindowShortYear later reads typed text.
 * FInitialValue is the baseline of change reporting: entering the field sets it, and Enter,
 * leaving the field and the calendar's closing compare the current value with it. Short years must
 * be widened before the base class handles Enter or the loss of focus, because the base class then
 * commits the text as it stands.
 */
#include "ui/controls/MvDateTimePicker.h"

#include "core/options/QvLocaleFormatController.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Qt reads bare letters in a display format as codes, so literal text goes between single quotes
// with inner quotes doubled: o'clock becomes 'o''clock'.
QString Quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

// A pattern matching a text shown in a Qt display format, the digits of a four-digit year
// captured; empty when the format has no such year.
QString ShortYearPattern(const QString& qtFormat)
{
    // Anchored at both ends, so the whole text has to fit: dd.MM.yyyy gives
    // ^\d{1,2}\.\d{1,2}\.(\d{1,4})$.
    QString pattern = QStringLiteral("^");
    bool hasYear = false;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat[i];
        if (c == u'\'') {
            // A quoted literal; two quotes stand for one.
            qsizetype j = i + 1;
            QString literal;
            while (j < qtFormat.size()) {
                if (qtFormat[j] == u'\'') {
                    if (j + 1 < qtFormat.size() && qtFormat[j + 1] == u'\'') {
                        literal += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal += qtFormat[j++];
            }
            pattern += QRegularExpression::escape(literal);
            // Steps over the closing quote; for a literal without one, j is already the size, and
            // the loop ends.
            i = j + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c)
            ++run;
        // Only a run of four or more y is captured. A yy field falls through to the plain digits
        // below and leaves hasYear false, so its text is never rewritten.
        if (c == u'y' && run >= 4) {
            pattern += QStringLiteral("(\\d{1,4})");
            hasYear = true;
        } else if ((c == u'd' || c == u'M') && run >= 3) {
            pattern += QStringLiteral("\\p{L}+");
        } else if (QStringLiteral("dMyhHmsz").contains(c)) {
            // Up to two digits are accepted even for a single-letter code, since d shows 7 as well
            // as 17; z takes up to three.
            pattern += QStringLiteral("\\d{1,%1}").arg(c == u'z' ? 3 : std::max<qsizetype>(run, 2));
        } else if (c == u'A' || c == u'a' || c == u'P' || c == u'p' || c == u't') {
            // Matches an empty day-half too, so a missing marker does not hide the year.
            pattern += QStringLiteral("\\S*");
        } else {
            pattern += QRegularExpression::escape(QString(run, c));
        }
        i += run;
    }
    return hasYear ? pattern + u'$' : QString();
}

} // namespace

// Places a one- or two-digit year in the hundred years that start at aEpoch. With 1950, 50 becomes
// 1950, 49 becomes 2049 and 7 becomes 2007. An epoch of 0 or less, a format without a four-digit
// year, or a text that does not match returns the text untouched.
QString TCustomMvDateTimePicker::WindowShortYear(const QString& text, const QString& qtFormat,
                                                 int aEpoch)
{
    const QString pattern = ShortYearPattern(qtFormat);
    if (aEpoch <= 0 || pattern.isEmpty())
        return text;
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text.trimmed());
    // Three or four typed digits count as a whole year, so 0049 stays as typed.
    if (!match.hasMatch() || match.capturedLength(1) > 2)
        return text;
    const int shortYear = match.captured(1).toInt();
    // The added 100 keeps the left side of the remainder from going negative: for 49 and 1950 it
    // is (49 - 50 + 100) % 100 = 99, which gives 2049.
    const int year = aEpoch + (shortYear - aEpoch % 100 + 100) % 100;
    // The match ran on the trimmed text, so the captured position fits only a trimmed copy.
    QString result = text.trimmed();
    result.replace(match.capturedStart(1), match.capturedLength(1), QString::number(year));
    return result;
}

TCustomMvDateTimePicker::TCustomMvDateTimePicker(QWidget* parent)
    : QDateTimeEdit(parent)
{
    // Names of months and the day-half come from the format settings' patterns, never from the
    // process locale.
    setLocale(QLocale::c());
    // The calendar is made when it first drops down (its window is polished then), not here:
    // a form of many pickers opens without building a calendar for each.
    setCalendarPopup(true);
    // Runs with the default kind and no controller. SetKind and SetFormatController only store
    // their values, so Loaded has to be called again after them for the display to follow.
    Loaded();
}

TCustomMvDateTimePicker::~TCustomMvDateTimePicker() = default;

// A controller, when set, wins over the settings the picker read for itself.
TFormatSettings TCustomMvDateTimePicker::FormatSettings() const
{
    return FFormatController ? FFormatController->FormatSettings() : FFormatSettings;
}

void TCustomMvDateTimePicker::Loaded()
{
    FFormatSettings = TQvLocaleFormatController::SystemUserFormatSettings();
    const TFormatSettings fs = FormatSettings();
    setDisplayFormat(QtDisplayFormat(
        FKind == TMvDateTimePickerKind::kDate ? fs.ShortDateFormat : fs.ShortTimeFormat, fs));
}

// Walks the pattern run by run. Literal text gathers in one buffer and is written as a single
// quoted piece before the next code, so d.m.yy becomes d'.'M'.'yy.
QString TCustomMvDateTimePicker::QtDisplayFormat(const QString& pattern, const TFormatSettings& fs)
{
    static const QStringList dayHalves{QStringLiteral("ampm"), QStringLiteral("am/pm"),
                                       QStringLiteral("a/p")};
    QString result;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            result += Quoted(literal);
        literal.clear();
    };
    auto put = [&](const QString& code) {
        flush();
        result += code;
    };
    // Tells minutes from months for the letter m. Only letter runs change it, so it outlasts the
    // separator in h:mm, where mm becomes minutes, while in d.m the m is a month.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // Either quote sign opens a literal that the same sign closes; without a closing one
            // the rest of the pattern is literal.
            literal += pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        // Tested before the letter runs, or the slash of am/pm would turn into a date separator
        // and its m into a month.
        const auto half = std::find_if(dayHalves.begin(), dayHalves.end(), [&](const QString& m) {
            return pattern.mid(i, m.size()).compare(m, Qt::CaseInsensitive) == 0;
        });
        if (half != dayHalves.end()) {
            // The case of the marker's first letter decides between AM and am in the display.
            put(pattern[i].isUpper() ? QStringLiteral("AP") : QStringLiteral("ap"));
            i += half->size();
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        const int count = int(n);
        switch (c.unicode()) {
        case u'd':
        case u'D':
            put(QString(qMin(count, 4), u'd'));
            break;
        case u'M':
            put(QString(qMin(count, 4), u'M'));
            break;
        case u'm':
            // Minutes straight after an hour, else the month.
            put(afterHour ? QString(qMin(count, 2), u'm') : QString(qMin(count, 4), u'M'));
            break;
        case u'y':
        case u'Y':
            // Qt has no one-letter year code, so y widens to yy and yyy to yyyy.
            put(count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
            break;
        case u'h':
            put(QString(qMin(count, 2), u'h'));
            break;
        case u'H':
            put(QString(qMin(count, 2), u'H'));
            break;
        case u'n':
        case u'N':
            put(QString(qMin(count, 2), u'm'));
            break;
        case u's':
        case u'S':
            put(QString(qMin(count, 2), u's'));
            break;
        case u'z':
        case u'Z':
            put(count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"));
            break;
        case u't':
            put(QStringLiteral("AP"));
            break;
        case u'/':
            // The separator comes from the settings and joins the literal buffer, so it is quoted
            // like other text.
            literal += QString(fs.DateSeparator).repeated(count);
            break;
        case u':':
            literal += QString(fs.TimeSeparator).repeated(count);
            break;
        default:
            literal += pattern.mid(i, n);
            break;
        }
        if (c.isLetter())
            afterHour = c == u'h' || c == u'H';
        i += n;
    }
    // Writes out a literal that ends the pattern, which no later code would flush.
    flush();
    return result;
}

// The baseline moves before the handler runs, so a comparison made from inside the handler finds
// nothing new to report. An override that skips this method leaves the baseline where it was.
void TCustomMvDateTimePicker::DoEditValueChanged()
{
    FInitialValue = Date();
    if (OnEditValueChanged)
        OnEditValueChanged(this);
}

// Called at each point of commitment. After Enter has reported a change, leaving the field finds
// equal values and stays silent.
void TCustomMvDateTimePicker::CompareWithInitial()
{
    if (Date() != FInitialValue)
        DoEditValueChanged();
}

void TCustomMvDateTimePicker::focusInEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusInEvent(event);
    // Coming back from the calendar is no new entering: its change is still to be reported.
    if (event->reason() != Qt::PopupFocusReason)
        FInitialValue = Date();
}

// Works on the raw text of the line edit. When the widened text does not parse as a date, the
// value is left alone and the base class deals with what was typed.
void TCustomMvDateTimePicker::ApplyCenturyWindow()
{
    const QString typed = lineEdit()->text();
    const QString windowed = WindowShortYear(typed, displayFormat(), FCenturyEpoch);
    if (windowed == typed)
        return;
    if (const QDateTime value = dateTimeFromText(windowed); value.isValid())
        setDateTime(value);
}

void TCustomMvDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    // The calendar taking the focus is no leaving of the field.
    if (event->reason() != Qt::PopupFocusReason) {
        // Widening comes first, so the comparison and the base class both see the final year.
        ApplyCenturyWindow();
        CompareWithInitial();
    }
    QDateTimeEdit::focusOutEvent(event);
}

void TCustomMvDateTimePicker::keyPressEvent(QKeyEvent* event)
{
    // The base class commits the text on Enter, so the year is widened before it and the
    // comparison waits until after it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ApplyCenturyWindow();
    QDateTimeEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        CompareWithInitial();
}

// Watches for the calendar window at the polished event, since the window does not exist when the
// picker is constructed. The widget check must precede the cast.
void TCustomMvDateTimePicker::childEvent(QChildEvent* event)
{
    // The drop-down calendar is the picker's only child window.
    if (event->polished() && event->child()->isWidgetType() &&
        static_cast<QWidget*>(event->child())->isWindow()) {
        FCalendarWindow = static_cast<QWidget*>(event->child());
        FCalendarWindow->installEventFilter(this);
    }
    QDateTimeEdit::childEvent(event);
}

bool TCustomMvDateTimePicker::eventFilter(QObject* watched, QEvent* event)
{
    // The change is reported before CloseUp, so a listener to the signal finds it already handled.
    // The event itself still goes on to the base class.
    if (event->type() == QEvent::Hide && watched == FCalendarWindow) {
        CompareWithInitial();
        emit CloseUp();
    }
    return QDateTimeEdit::eventFilter(watched, event);
}
