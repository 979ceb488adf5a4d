/*
 * Formats an amount into the label's text: setters store their value and leave the text to
 * RefreshCaption, which builds it whole from the fields and FormatSettings. FormatSettings works
 * on a copy, so the switches never alter the controller's settings or the label's own. A
 * registered controller runs RefreshCaption too, through a callback that lasts until its token is
 * handed back.
 */
#include "ui/controls/MvCurrencyLabel.h"

#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"

#include <cmath>

TCustomMvCurrencyLabel::TCustomMvCurrencyLabel(QWidget* AOwner)
    : QLabel(AOwner)
    , FFormatSettings(TQvLocaleFormatController::SystemUserFormatSettings())
{
    RefreshCaption();
}

TCustomMvCurrencyLabel::~TCustomMvCurrencyLabel()
{
    if (FFormatController)
        FFormatController->UnRegisterForChange(FControllerToken);
}

void TCustomMvCurrencyLabel::SetValue(double value)
{
    FValue = RoundToCurrency(value);
    RefreshCaption();
}

void TCustomMvCurrencyLabel::SetFormatController(TMvLocaleFormatController* value)
{
    // The old registration ends first, while FControllerToken still belongs to the old controller;
    // a new registration overwrites it.
    if (FFormatController)
        FFormatController->UnRegisterForChange(FControllerToken);
    FFormatController = value;
    if (value) {
        FControllerToken = value->RegisterForChange([this] { RefreshCaption(); });
        RefreshCaption();
    }
}

TFormatSettings TCustomMvCurrencyLabel::FormatSettings() const
{
    TFormatSettings fs = FFormatController ? FFormatController->FormatSettings() : FFormatSettings;
    if (!FUseCurrencySymbol)
        fs.CurrencyString.clear();
    if (!FUseThousandSeparator)
        fs.ThousandSeparator = QChar();
    if (!FUseLocaleDecimals)
        fs.CurrencyDecimals = FDecimalPlaces;
    return fs;
}

void TCustomMvCurrencyLabel::SetUseCurrencySymbol(bool value)
{
    FUseCurrencySymbol = value;
    RefreshCaption();
}

void TCustomMvCurrencyLabel::SetDecimalPlaces(uint8_t value)
{
    FDecimalPlaces = value;
    // While the locale's decimals are in use FormatSettings ignores this value, so the caption can
    // stay.
    if (!FUseLocaleDecimals)
        RefreshCaption();
}

void TCustomMvCurrencyLabel::SetUseLocaleDecimals(bool value)
{
    FUseLocaleDecimals = value;
    RefreshCaption();
}

void TCustomMvCurrencyLabel::SetUseThousandSeparator(bool value)
{
    FUseThousandSeparator = value;
    // Below a thousand no separator can appear.
    if (std::fabs(FValue) >= 1000)
        RefreshCaption();
}

void TCustomMvCurrencyLabel::SetDisplayPrefix(const QString& value)
{
    FDisplayPrefix = value;
    RefreshCaption();
}

void TCustomMvCurrencyLabel::SetDisplaySuffix(const QString& value)
{
    FDisplaySuffix = value;
    RefreshCaption();
}

void TCustomMvCurrencyLabel::RefreshCaption()
{
    // With an empty prefix or suffix the pattern leaves a space beside the amount, which trimmed
    // takes off.
    setText(MvFormatSettings::Format(QStringLiteral("%s %m %s"),
                                     {FDisplayPrefix, FValue, FDisplaySuffix}, FormatSettings())
                .trimmed());
}
