#include "ui/controls/MvCurrencyEdit.h"

#include "core/options/MvFormatSettings.h"

#include <QApplication>

TCustomMvCurrencyEdit::TCustomMvCurrencyEdit(QWidget* AOwner)
    : TCustomMvCalcEdit(AOwner)
{
    TCustomMvCurrencyEdit::InitDefaults();
    CalcFormatHelper()->SetFormatSettings(TCustomMvCurrencyEdit::FormatSettings());
    TCustomMvCurrencyEdit::RefreshDouble(false);
}

void TCustomMvCurrencyEdit::InitDefaults()
{
    FUseCurrencySymbol = true;
    TCustomMvCalcEdit::InitDefaults();
}

void TCustomMvCurrencyEdit::SetUseCurrencySymbol(bool value)
{
    FUseCurrencySymbol = value;
    RefreshDouble(false);
}

TFormatSettings TCustomMvCurrencyEdit::FormatSettings() const
{
    TFormatSettings fs = TCustomMvCalcEdit::FormatSettings();
    if (!FUseCurrencySymbol)
        fs.CurrencyString.clear();
    return fs;
}

QString TCustomMvCurrencyEdit::FormatValue(double value) const
{
    return MvFormatSettings::FormatCurr(value, FormatSettings());
}

void TCustomMvCurrencyEdit::RefreshDouble(bool AForce)
{
    if (!CalcFormatHelper())
        return;
    UpdateColour();
    TCustomMvCalcEdit::RefreshDouble(AForce);
}

void TCustomMvCurrencyEdit::UpdateColour()
{
    QPalette colours = palette();
    QColor colour = QApplication::palette(this).color(QPalette::Text);
    if (!Focused()) {
        const auto currency = FormatController() ? FormatController()->OptionsCurrency() : nullptr;
        if (Value() < 0 && currency && currency->NegativesRed())
            colour = Qt::red;
    }
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}

void TCustomMvCurrencyEdit::DoEnter()
{
    if (!isReadOnly())
        setText(MvFormatSettings::FormatNumber(Value(), FormatSettings().CurrencyDecimals,
                                               FormatSettings()));
    TCustomMvCalcEdit::DoEnter();
    // A number being typed is never shown red.
    UpdateColour();
    selectAll();
}

void TCustomMvCurrencyEdit::CalcEditAlign(int aAlign)
{
    TCustomMvCalcEdit::CalcEditAlign(aAlign);
    if (!Focused())
        return;
    if (text() == FormatValue(Value()))
        RefreshDouble(false);
    selectAll();
}
