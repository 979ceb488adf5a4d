#pragma once

// The text rules of the amount edits: reading a number from what the user typed, which keys
// may be typed, and the thousand separators put back while typing with the caret kept in its
// place. Positions are counted from 1 and carets from 0, as the edits use them.

#include "core/options/MvLocaleTypesX.h"
#include "ui/controls/MvEditorsTypesX.h"

#include <QRegularExpression>

#include <memory>

// The keys as the edits hand them over: the character typed, or one of these control codes.
namespace CalcKey {
constexpr char16_t CtrlA = 1;
constexpr char16_t CtrlC = 3;
constexpr char16_t Backspace = 8;
constexpr char16_t Enter = 13;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t CtrlZ = 26;
// The virtual key of Delete, as the key-down handler sees it.
constexpr int VkDelete = 46;
} // namespace CalcKey

class IMvCalcFormatHelper
{
public:
    virtual ~IMvCalcFormatHelper() = default;
    virtual const TFormatSettings& FormatSettings() const = 0;
    virtual void SetFormatSettings(const TFormatSettings& value) = 0;
    virtual int GetNumberOfEditDecimals(const QString& aValue) const = 0;
    virtual int GetRealCaretPos(int aPosition, const QString& aValue) const = 0;
    virtual int GetCaretOffset(int aPosition, const QString& aValue) const = 0;
    virtual int GetStringPosForRealPos(int aRealPosition, const QString& aValue) const = 0;
    virtual double GetFloatForString(const QString& aValue) const = 0;
    virtual bool IsOperator(QChar Key, TCalcOperator& aOperator) const = 0;
    virtual bool IsOperator(QChar Key) const = 0;
    // Delete with the caret before a thousand separator: the separator goes and the caret
    // moves past it, so that the edit's own Delete takes the digit behind it.
    virtual void DeleteKeyDownHandler(int Key, Qt::KeyboardModifiers Shift, QString& TextValue,
                                      int& SelStartIdx) const = 0;
    // A refused key becomes the null character.
    virtual void ValidateKey(QChar& Key, bool allowNegative, const QString& _text,
                             const QString& _seltext) const = 0;
    virtual void ValidateKeyDecimalPlaces(QChar& Key, const QString& aText, int aSelStart,
                                          int aSelLength) const = 0;
    virtual void ReformatValue(QString& aText, int& aSelStart) const = 0;
};
using IMvCalcFormatHelperPtr = std::shared_ptr<IMvCalcFormatHelper>;

class TMvCalcFormatHelper final : public IMvCalcFormatHelper
{
public:
    explicit TMvCalcFormatHelper(const TFormatSettings& aFormatSettings);

    // The helper's own settings, or the user's default locale's while they name no decimal
    // separator. Writing them builds the expressions again.
    const TFormatSettings& FormatSettings() const override { return FFormatSettings; }
    void SetFormatSettings(const TFormatSettings& value) override;

    // Digits right after the first decimal separator.
    int GetNumberOfEditDecimals(const QString& aValue) const override;
    // The position of the first decimal separator, or -1.
    virtual int GetDecimalPos(const QString& aValue) const;
    // The caret counted in characters that are part of the number.
    int GetRealCaretPos(int aPosition, const QString& aValue) const override;
    // Characters other than "-", "(", digits and the decimal separator before the caret.
    int GetCaretOffset(int aPosition, const QString& aValue) const override;
    // The caret right after the given count of digits and decimal separators: 0 where there
    // are none, the end where there are fewer.
    int GetStringPosForRealPos(int aRealPosition, const QString& aValue) const override;
    // The number in the text: 0 for an empty text, a lone minus, or anything that is no
    // number; "(1,234.50)" and "1,234.50-" read negative.
    double GetFloatForString(const QString& aValue) const override;
    bool IsOperator(QChar Key, TCalcOperator& aOperator) const override;
    bool IsOperator(QChar Key) const override;
    void DeleteKeyDownHandler(int Key, Qt::KeyboardModifiers Shift, QString& TextValue,
                              int& SelStartIdx) const override;
    void ValidateKey(QChar& Key, bool allowNegative, const QString& _text,
                     const QString& _seltext) const override;
    // A digit that would be a decimal beyond the currency decimals is refused.
    void ValidateKeyDecimalPlaces(QChar& Key, const QString& aText, int aSelStart,
                                  int aSelLength) const override;
    void ReformatValue(QString& aText, int& aSelStart) const override;

    bool ContainsDecimal(const QString& aText) const;
    // A second decimal separator is refused unless it replaces the first.
    void ValidateDecimalKey(QChar& Key, QChar _decsep, const QString& _text,
                            const QString& _seltext) const;
    // Leaves digits, the decimal separator, signs and parentheses; with a caret, the caret
    // comes back counting the characters left before it.
    void RemoveFormattingFromFloatString(QString& aText) const;
    void RemoveFormattingFromFloatString(QString& aText, int& aIndexPos) const;

private:
    void BuildExpressions();
    QChar Decimal() const { return FFormatSettings.DecimalSeparator; }

    TFormatSettings FFormatSettings;
    QRegularExpression FReNumeric;
    QRegularExpression FReNegReplace;
    QRegularExpression FReNonNumeric;
    QRegularExpression FReDecimals;
    QRegularExpression FReSingleDecimal;
    QRegularExpression FReNegOnly;
    QRegularExpression FReTrailingNeg;
    QRegularExpression FReFormatting;
};
