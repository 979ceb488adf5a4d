#pragma once

// A label that shows an amount as money between an optional prefix and suffix.

#include "core/options/QvLocaleFormatController.h"

#include <QLabel>

class TCustomMvCurrencyLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TCustomMvCurrencyLabel(QWidget* AOwner = nullptr);
    ~TCustomMvCurrencyLabel() override;

    // Kept to four decimals, as money is.
    double Value() const { return FValue; }
    void SetValue(double value);
    // Not owned; the caption follows its changes. It must outlive the label or be taken away.
    TMvLocaleFormatController* FormatController() const { return FFormatController; }
    void SetFormatController(TMvLocaleFormatController* value);
    // The controller's settings (else the user's default locale's at creation), without the
    // currency string or thousand separators when they are off, with DecimalPlaces as currency
    // decimals unless the locale's are used.
    TFormatSettings FormatSettings() const;
    bool UseCurrencySymbol() const { return FUseCurrencySymbol; }
    void SetUseCurrencySymbol(bool value);
    uint8_t DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(uint8_t value);
    bool UseLocaleDecimals() const { return FUseLocaleDecimals; }
    void SetUseLocaleDecimals(bool value);
    bool UseThousandSeparator() const { return FUseThousandSeparator; }
    void SetUseThousandSeparator(bool value);
    QString DisplayPrefix() const { return FDisplayPrefix; }
    void SetDisplayPrefix(const QString& value);
    QString DisplaySuffix() const { return FDisplaySuffix; }
    void SetDisplaySuffix(const QString& value);

private:
    void RefreshCaption();

    TMvLocaleFormatController* FFormatController = nullptr;
    int FControllerToken = 0;
    double FValue = 0;
    TFormatSettings FFormatSettings;
    uint8_t FDecimalPlaces = 2;
    QString FDisplayPrefix;
    QString FDisplaySuffix;
    bool FUseCurrencySymbol = true;
    bool FUseThousandSeparator = true;
    bool FUseLocaleDecimals = true;
};

class TMvCurrencyLabel : public TCustomMvCurrencyLabel
{
    Q_OBJECT
public:
    using TCustomMvCurrencyLabel::TCustomMvCurrencyLabel;
};
