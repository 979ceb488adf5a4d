#pragma once

// The amount edit of the forms for money: shows the value in the locale's money format, red
// when negative where the locale's options ask for it, and the plain number while editing.

#include "ui/controls/MvCalcEdit.h"

class TCustomMvCurrencyEdit : public TCustomMvCalcEdit
{
    Q_OBJECT
public:
    explicit TCustomMvCurrencyEdit(QWidget* AOwner = nullptr);

    bool UseCurrencySymbol() const { return FUseCurrencySymbol; }
    void SetUseCurrencySymbol(bool value);
    // Without the currency string when the symbol is off.
    TFormatSettings FormatSettings() const override;

protected:
    void InitDefaults() override;
    QString FormatValue(double value) const override;
    void RefreshDouble(bool AForce) override;
    void DoEnter() override;
    void CalcEditAlign(int aAlign) override;

private:
    // Red for a negative amount shown without the focus, where the locale's options ask.
    void UpdateColour();

    bool FUseCurrencySymbol = true;
};

class TMvCurrencyEdit : public TCustomMvCurrencyEdit
{
    Q_OBJECT
public:
    using TCustomMvCurrencyEdit::TCustomMvCurrencyEdit;
};
