/*
 * Turns typed text into a number and back with expressions built around the current decimal
 * separator, which are rebuilt whenever the settings change. Key checks answer by setting the key
 * to null. ReformatValue() ties the rest together: it reads the number, strips the text, formats
 * it anew and finds the caret again by counting digits and separators instead of raw positions.
 */
#include "ui/controls/MvCalcFormatHelper.h"

#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"

TMvCalcFormatHelper::TMvCalcFormatHelper(const TFormatSettings& aFormatSettings)
{
    SetFormatSettings(aFormatSettings);
}

void TMvCalcFormatHelper::SetFormatSettings(const TFormatSettings& value)
{
    FFormatSettings = value.DecimalSeparator.isNull()
                          ? TQvLocaleFormatController::SystemUserFormatSettings()
                          : value;
    BuildExpressions();
}

void TMvCalcFormatHelper::BuildExpressions()
{
    // The separator goes into the patterns escaped: it may be a character that means
    // something to the expressions.
    const QString d = QRegularExpression::escape(QString(Decimal()));
    // The closing parenthesis is not in this set, so it is dropped when a number is read; the
    // opening one alone marks the negative.
    FReNonNumeric.setPattern(QStringLiteral("[^-\\(0-9%1]").arg(d));
    FReNumeric.setPattern(QStringLiteral("[0-9%1]").arg(d));
    FReDecimals.setPattern(QStringLiteral("%1([0-9]*)").arg(d));
    // Every part is optional, so this matches any text, if need be with nothing. It takes the
    // leading run up to a second separator: "1.2.3" gives "1.2".
    FReSingleDecimal.setPattern(QStringLiteral("([-\\s0-9]*(%1[\\s\\-0-9]*)?)?").arg(d));
    FReNegReplace.setPattern(QStringLiteral("\\("));
    FReNegOnly.setPattern(QStringLiteral("^\\s*-\\s*$"));
    FReTrailingNeg.setPattern(QStringLiteral("-$"));
    FReFormatting.setPattern(QStringLiteral("[^0-9%1\\-\\(\\)]").arg(d));
}

bool TMvCalcFormatHelper::ContainsDecimal(const QString& aText) const
{
    return aText.contains(Decimal());
}

// Gives 0 both for "12." and for "12"; a caller that must tell them apart also asks
// GetDecimalPos().
int TMvCalcFormatHelper::GetNumberOfEditDecimals(const QString& aValue) const
{
    const auto m = FReDecimals.match(aValue);
    return m.hasMatch() ? int(m.capturedLength(1)) : 0;
}

// Counted from 1, so "12.5" gives 3, which is also the caret position right behind the separator.
int TMvCalcFormatHelper::GetDecimalPos(const QString& aValue) const
{
    const qsizetype at = aValue.indexOf(Decimal());
    return at < 0 ? -1 : int(at + 1);
}

// Each match is a single character. For "1,234" and caret 3 the comma at index 1 counts, so the
// offset is 1 and the real position 2.
int TMvCalcFormatHelper::GetCaretOffset(int aPosition, const QString& aValue) const
{
    int offset = 0;
    for (auto it = FReNonNumeric.globalMatch(aValue); it.hasNext();)
        if (it.next().capturedStart() < aPosition)
            ++offset;
    return offset;
}

int TMvCalcFormatHelper::GetRealCaretPos(int aPosition, const QString& aValue) const
{
    return aPosition - GetCaretOffset(aPosition, aValue);
}

// The way back from a real position: for "1,234" and 2 the second match is the digit 2, which ends
// at 3. A minus is not counted, so "-1,234" and 2 give 4.
int TMvCalcFormatHelper::GetStringPosForRealPos(int aRealPosition, const QString& aValue) const
{
    if (aRealPosition <= 0)
        return 0;
    int found = 0;
    bool any = false;
    for (auto it = FReNumeric.globalMatch(aValue); it.hasNext();) {
        const auto m = it.next();
        any = true;
        if (++found == aRealPosition)
            return int(m.capturedEnd());
    }
    return any ? int(aValue.size()) : 0;
}

double TMvCalcFormatHelper::GetFloatForString(const QString& aValue) const
{
    if (aValue.trimmed().isEmpty())
        return 0;
    // "(1,234.50)" becomes "(1234.50", then "-1234.50". "1,234.50-" becomes "1234.50-"; its minus
    // is cut off before the conversion and applied to the result.
    QString text = aValue;
    text.remove(FReNonNumeric);
    text.replace(FReNegReplace, QStringLiteral("-"));
    if (FReNegOnly.match(text).hasMatch())
        return 0;
    QString number = FReSingleDecimal.match(text).captured(0);
    const bool trailingMinus = FReTrailingNeg.match(number).hasMatch();
    number.remove(FReTrailingNeg);
    if (number.trimmed().isEmpty())
        return 0;
    double value = 0;
    if (!MvFormatSettings::TryTextToFloat(number, value, FFormatSettings))
        return 0;
    return trailingMinus ? -value : value;
}

bool TMvCalcFormatHelper::IsOperator(QChar Key, TCalcOperator& aOperator) const
{
    // The index in CalcOperatorKeys is cast straight to the enumeration, so both must keep the
    // same order. On false aOperator is left unset.
    const qsizetype at = Key.isNull() ? -1 : CalcOperatorKeys.indexOf(Key);
    if (at < 0)
        return false;
    aOperator = static_cast<TCalcOperator>(at);
    return true;
}

bool TMvCalcFormatHelper::IsOperator(QChar Key) const
{
    TCalcOperator op;
    return IsOperator(Key, op);
}

void TMvCalcFormatHelper::DeleteKeyDownHandler(int Key, Qt::KeyboardModifiers, QString& TextValue,
                                               int& SelStartIdx) const
{
    if (Key != CalcKey::VkDelete || SelStartIdx < 0 || SelStartIdx >= TextValue.size())
        return;
    const QChar t = FFormatSettings.ThousandSeparator;
    if (!t.isNull() && TextValue.at(SelStartIdx) == t) {
        TextValue.remove(SelStartIdx, 1);
        ++SelStartIdx;
    }
}

void TMvCalcFormatHelper::ValidateDecimalKey(QChar& Key, QChar _decsep, const QString& _text,
                                             const QString& _seltext) const
{
    if (_text.contains(_decsep) && !_seltext.contains(_decsep))
        Key = QChar();
}

void TMvCalcFormatHelper::ValidateKey(QChar& Key, bool allowNegative, const QString& _text,
                                      const QString& _seltext) const
{
    if (Key.isNull())
        return;
    if (Key == Decimal()) {
        ValidateDecimalKey(Key, Decimal(), _text, _seltext);
        return;
    }
    if (Key == u'(' || Key == u')' || Key == u'-') {
        // Each sign may stand in the text once; a second is accepted when the selection it
        // replaces contains the first.
        if (!allowNegative || (_text.contains(Key) && !_seltext.contains(Key)))
            Key = QChar();
        return;
    }
    const char16_t c = Key.unicode();
    const bool kept =
        (c >= u'0' && c <= u'9') || c == CalcKey::Backspace || c == CalcKey::Enter ||
        c == CalcKey::CtrlC || c == CalcKey::CtrlV || c == CalcKey::CtrlX ||
        (!FFormatSettings.ThousandSeparator.isNull() && Key == FFormatSettings.ThousandSeparator);
    if (!kept)
        Key = QChar();
}

void TMvCalcFormatHelper::ValidateKeyDecimalPlaces(QChar& Key, const QString& aText, int aSelStart,
                                                   int aSelLength) const
{
    // A key that replaces the whole text, or goes into an empty one, needs no check.
    if (Key.unicode() < u'0' || Key.unicode() > u'9' || aSelLength >= aText.size())
        return;
    // Judged on the text the key would make: a digit that replaces selected decimals or the
    // separator itself may stay.
    const QString result = aText.left(aSelStart) + Key + aText.mid(aSelStart + aSelLength);
    const int decimalPos = GetDecimalPos(result);
    // Example with two currency decimals: 7 typed at the end of "1.25" makes "1.257" and is
    // refused. Typed at caret 1 it makes "17.25", where the caret lies before the separator, and
    // it stays.
    if (decimalPos > 0 && aSelStart >= decimalPos &&
        GetNumberOfEditDecimals(result) > FFormatSettings.CurrencyDecimals)
        Key = QChar();
}

void TMvCalcFormatHelper::RemoveFormattingFromFloatString(QString& aText) const
{
    aText.remove(FReFormatting);
}

void TMvCalcFormatHelper::RemoveFormattingFromFloatString(QString& aText, int& aIndexPos) const
{
    // The part before the caret is copied before the text is stripped; its own stripped length is
    // the new caret. For "1,234" and caret 3 that is "1,2", then "12", so 2.
    const QString before = aText.left(std::clamp(aIndexPos, 0, int(aText.size())));
    RemoveFormattingFromFloatString(aText);
    aIndexPos = int(QString(before).remove(FReFormatting).size());
}

void TMvCalcFormatHelper::ReformatValue(QString& aText, int& aSelStart) const
{
    if (aText.isEmpty())
        return;
    const double value = GetFloatForString(aText);
    // A zero, or text that cannot be read, is left as typed. Otherwise "0.0" would be rewritten
    // while the user is on the way to "0.05".
    if (value == 0)
        return;
    QString text = aText;
    int caret = aSelStart;
    RemoveFormattingFromFloatString(text, caret);
    // The caret is put back among digits and the separator: signs before it do not count.
    caret -= int(text.left(caret).count(QRegularExpression(QStringLiteral("[-()]"))));
    const int decimalPos = GetDecimalPos(text);
    QString formatted;
    if (decimalPos > 0 && GetNumberOfEditDecimals(text) == 0) {
        // The separator is added by hand, because formatting with no decimals would swallow the
        // one just typed in "12.".
        formatted = MvFormatSettings::FormatNumber(value, 0, FFormatSettings) + Decimal();
    } else if (decimalPos > 0) {
        const int length = int(text.size());
        formatted =
            MvFormatSettings::FormatNumber(value, GetNumberOfEditDecimals(text), FFormatSettings);
        QString plain = formatted;
        RemoveFormattingFromFloatString(plain);
        // Formatting may add or drop characters in front. When ".5" comes back as "0.5", the
        // length grows from 2 to 3 and the caret moves from 2 to 3, still behind the 5.
        caret += int(plain.size()) - length;
    } else {
        formatted = MvFormatSettings::FormatNumber(value, 0, FFormatSettings);
    }
    aText = formatted;
    aSelStart = GetStringPosForRealPos(caret, formatted);
}
