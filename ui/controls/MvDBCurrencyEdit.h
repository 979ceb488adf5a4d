#pragma once

// The money edit bound to a field: the amount edits' text rules, range check and calculator,
// with the editing protocol of a bound edit: typing puts the record into edit mode, leaving
// writes the value into the record, Escape brings the field's value back. It shows the plain
// number while it has the focus and the money text otherwise.

#include "core/options/QvLocaleFormatController.h"
#include "ui/controls/MvCalcFormatHelper.h"
#include "ui/controls/MvCalcTape.h"
#include "ui/controls/MvFieldDataLink.h"
#include "ui/controls/MvFloatValid.h"

#include <QLineEdit>

class TMvDBCurrencyEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMvDBCurrencyEdit(QWidget* AOwner = nullptr);
    ~TMvDBCurrencyEdit() override;

    // Not owned; it must outlive the edit or be taken away first.
    TMvLocaleFormatController* FormatController() const { return FFormatController; }
    void SetFormatController(TMvLocaleFormatController* value);
    // The controller's settings (else the user's default locale's at creation), without
    // thousand separators or the currency string when they are off, with DecimalPlaces as
    // currency decimals unless the locale's are used.
    virtual TFormatSettings FormatSettings() const;
    uint8_t DecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(uint8_t value) { FDecimalPlaces = value; }
    bool UseThousandSeparator() const { return FUseThousandSeparator; }
    void SetUseThousandSeparator(bool value);
    bool UseThousandSeparatorInEdit() const { return FUseThousandSeparatorInEdit; }
    void SetUseThousandSeparatorInEdit(bool value) { FUseThousandSeparatorInEdit = value; }
    bool UseLocaleDecimals() const { return FUseLocaleDecimals; }
    void SetUseLocaleDecimals(bool value);
    bool UseCurrencySymbol() const { return FUseCurrencySymbol; }
    void SetUseCurrencySymbol(bool value);
    // Each bound reads 0 where it is negative and negatives are not allowed.
    double MinValue() const;
    void SetMinValue(double value) { FMinValue = value; }
    double MaxValue() const;
    void SetMaxValue(double value) { FMaxValue = value; }
    bool AllowNegative() const { return FAllowNegative; }
    void SetAllowNegative(bool value) { FAllowNegative = value; }
    // Off: operator keys do nothing.
    bool AllowCalcTape() const { return FAllowCalcTape; }
    void SetAllowCalcTape(bool value) { FAllowCalcTape = value; }

    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString& value) { FDataLink->SetFieldName(value); }
    TMvDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TMvDataSource* value) { FDataLink->SetDataSource(value); }
    // The link's: a read-only edit never puts the record into edit mode.
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool value) { FDataLink->SetReadOnly(value); }
    TMvFieldDataLink* DataLink() const { return FDataLink; }

    const IMvCalcFormatHelperPtr& CalcFormatHelper() const { return FCalcFormatHelper; }
    double EditTextAsValue() const { return FCalcFormatHelper->GetFloatForString(text()); }
    // The field's value; 0 without a field. Writing needs the record in edit mode.
    double Value() const;
    void SetValue(double value);
    TDbField Field() const { return FDataLink->Field(); }
    TMvCalcTapeDisplay* CalcTapeDisplay() const { return FCalcTapePopup->Display(); }

    std::function<void(QObject* Sender, const EMvFloatValueException& E)> OnInvalidValue;
    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;
    std::function<void(QObject* Sender)> OnChange;

protected:
    virtual void DataChange();
    virtual void FormatControllerChanged();
    virtual void ShowCalcTape();
    virtual void HideCalcTape();
    virtual void EnsureCalcTape();
    virtual void PositionCalcTape();
    // False when a division by zero was refused; the user was told.
    virtual bool CompleteCalculation();
    virtual void UpdateFontColor();
    virtual void DoExit();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool DoCalcOperator(TCalcOperator op);
    void Change();
    void SetEditText(const QString& value);
    void ReformatEditText();
    void UpdateData();
    void SetFocused(bool value);
    // Puts the record into edit mode; a refusal goes to the program's exception handling.
    bool EditLink();
    void TakeFocusBack(bool aEnterAgain);
    bool DataSetEditing() const;

    TMvLocaleFormatController* FFormatController = nullptr;
    int FControllerToken = 0;
    uint8_t FDecimalPlaces = 2;
    bool FUseThousandSeparator = true;
    bool FUseLocaleDecimals = false;
    bool FUseThousandSeparatorInEdit = true;
    bool FUseCurrencySymbol = true;
    TFormatSettings FFormatSettings;
    IMvCalcFormatHelperPtr FCalcFormatHelper;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FAllowNegative = true;
    TMvCalcTape FCalcTape;
    bool FAllowCalcTape = true;
    TMvCalcTapePopup* FCalcTapePopup = nullptr;
    TMvFieldDataLink* FDataLink = nullptr;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    bool FFocused = false;
    bool FChanging = false;
    bool FRefocusing = false;
};
