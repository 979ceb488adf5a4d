#pragma once

// The amount edit: holds a Value, shows it in the locale's number format, puts thousand
// separators back while the user types, takes only keys that can form a number, checks the
// range when the user leaves it, and works as a pocket calculator: an operator key pushes the
// number onto a tape shown above the edit, Enter or leaving the edit puts the total in.

#include "core/options/QvLocaleFormatController.h"
#include "ui/controls/MvCalcFormatHelper.h"
#include "ui/controls/MvCalcTape.h"
#include "ui/controls/MvFloatValid.h"

#include <QLineEdit>

class TCustomMvCalcEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TCustomMvCalcEdit(QWidget* AOwner = nullptr);
    ~TCustomMvCalcEdit() override;

    // The bounds as stored; the maximum reads 0 when it is negative and negatives are not
    // allowed.
    double MaxValue() const;
    virtual void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    virtual void SetMinValue(double value) { FMinValue = value; }
    // Not owned; it must outlive the edit or be taken away first.
    TMvLocaleFormatController* FormatController() const { return FFormatController; }
    void SetFormatController(TMvLocaleFormatController* value);
    // The controller's settings (else the user's default locale's), without thousand
    // separators when they are off, with DecimalPlaces as currency decimals unless the
    // locale's are used.
    virtual TFormatSettings FormatSettings() const;
    uint8_t DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(uint8_t value) { FDecimalPlaces = value; }
    bool UseThousandSeparator() const { return FUseThousandSeparator; }
    void SetUseThousandSeparator(bool value);
    bool UseThousandSeparatorInEdit() const { return FUseThousandSeparatorInEdit; }
    void SetUseThousandSeparatorInEdit(bool value) { FUseThousandSeparatorInEdit = value; }
    bool UseLocaleDecimals() const { return FUseLocaleDecimals; }
    void SetUseLocaleDecimals(bool value);
    // The number in the text while the edit has the focus, the stored value otherwise.
    virtual double Value() const;
    void SetValue(double value);
    // Only when allowed and the minimum is below zero.
    bool AllowNegative() const { return FAllowNegative && MinValue() < 0; }
    void SetAllowNegative(bool value) { FAllowNegative = value; }
    bool AllowCalcTape() const { return FAllowCalcTape; }
    void SetAllowCalcTape(bool value) { FAllowCalcTape = value; }
    bool LeftAlignOnEdit() const { return FLeftAlignOnEdit; }
    void SetLeftAlignOnEdit(bool value) { FLeftAlignOnEdit = value; }
    const IMvCalcFormatHelperPtr& CalcFormatHelper() const { return FCalcFormatHelper; }
    TMvCalcTapeDisplay* CalcTapeDisplay() const { return FCalcTapePopup->Display(); }

    // A value out of range on leaving; the edit keeps the focus.
    std::function<void(QObject* Sender, const EMvFloatValueException& E)> OnInvalidValue;
    // The value the user committed (Enter, leaving) differs from the one entered with.
    std::function<void(QObject* Sender)> OnEditValueChanged;
    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;
    std::function<void(QObject* Sender)> OnChange;

protected:
    virtual void InitDefaults();
    virtual void UpdateValueFromText();
    virtual void ValidateValue();
    virtual void FormatControllerChanged();
    virtual QString FormatValue(double value) const;
    virtual void RefreshDouble(bool AForce);
    virtual void DoEditValueChanged();
    virtual void DoEnter();
    virtual void DoExit();
    // Left (0) while editing, right (1) otherwise, when LeftAlignOnEdit is on.
    virtual void CalcEditAlign(int aAlign);

    void Change();
    // The number in the text.
    double TextValue() const;
    bool Focused() const { return FFocused; }
    void PostCalcEditAlign(int aAlign);

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // This class's own defaults, settings and text, which the constructor uses: a derived
    // edit's constructor applies its own after.
    void SetDefaultFields();
    TFormatSettings OwnFormatSettings() const;
    QString FormattedValue(double value, const TFormatSettings& fs) const;
    // False when the tape refused the entry (a division by zero); the user was told.
    bool DoCalcOperator(TCalcOperator op);
    bool CompleteCalculation();
    void ReformatEditText();
    void DoInvalidValue(const EMvFloatValueException& E);
    void TakeFocusBack();
    int SelStart() const;

    TMvLocaleFormatController* FFormatController = nullptr;
    int FControllerToken = 0;
    bool FUseThousandSeparator = true;
    double FValue = 0;
    double FInitialValue = 0;
    uint8_t FDecimalPlaces = 2;
    bool FUseLocaleDecimals = true;
    bool FUseThousandSeparatorInEdit = true;
    IMvCalcFormatHelperPtr FCalcFormatHelper;
    double FMinValue = 0;
    double FMaxValue = 0;
    bool FAllowNegative = true;
    bool FAllowCalcTape = true;
    TMvCalcTape FCalcTape;
    TMvCalcTapePopup* FCalcTapePopup = nullptr;
    bool FLeftAlignOnEdit = true;
    bool fChanging = false;
    bool FFocused = false;
    bool FRefocusing = false;
};

// Reads a typed key as the amount edits take it: the character, or the control code of
// Backspace, Enter and the clipboard and undo shortcuts; null for keys that type nothing.
QChar CalcEditKeyChar(const QKeyEvent& event);
// Calls the action; an exception it raises goes to the program's handling of unhandled
// exceptions, since it cannot travel up through the event loop.
void CalcEditGuarded(const std::function<void()>& aAction);
