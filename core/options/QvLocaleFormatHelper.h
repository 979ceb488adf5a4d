/*
 * Separates the callers' view of the formatting helpers from the class that holds the settings.
 * The three setters fill the screen, grid and report settings, and the text and format methods
 * read the set their purpose calls for. The settings have to be set before the first format is
 * asked for; the locale controller does so each time it hands the object out. The methods that
 * build formats are const and leave the settings unchanged.
 */
#pragma once

// What forms, grids and reports use to show amounts and dates: display formats, picture masks
// and texts from copies of the locale's screen, grid and report format settings.

#include "core/options/MvLocaleTypesX.h"

#include <QDate>
#include <QDateTime>
#include <memory>

class IMvLocaleFormatHelpers
{
public:
    virtual ~IMvLocaleFormatHelpers() = default;

    virtual QString OvcGridCurrencyPicMask4Decimals() const = 0;
    virtual QString OvcGridCurrencyPicMask() const = 0;
    // The three settings getters return copies, so changing a result does not alter the helper.
    virtual TFormatSettings FormatSettingsGrid() const = 0;
    virtual TFormatSettings FormatSettings() const = 0;
    virtual TFormatSettings FormatSettingsReport() const = 0;
    virtual QString OvcGridCurrencyPicMaskNoDecimals() const = 0;
    // Each setter replaces one set and leaves the other two alone.
    virtual void SetFormatSettings(const TFormatSettings& value) = 0;
    virtual void SetFormatSettingsGrid(const TFormatSettings& value) = 0;
    virtual void SetFormatSettingsReport(const TFormatSettings& value) = 0;
    virtual QString CurrencyText(const QString& text) const = 0;
    // The text must already be formatted; NoSpace joins the symbol to it without a gap, otherwise
    // one space separates them.
    virtual QString CurrencyReportText(const QString& text, bool NoSpace) const = 0;
    virtual QString FieldGridCurrencyDisplayFormat() const = 0;
    virtual QString FieldGridCurrencyDisplayFormatZeroAsNull() const = 0;
    virtual QString ShortDateText(const QDate& date) const = 0;
    virtual QString ShortDateTimeText(const QDateTime& dateTime) const = 0;
    // The footer and summary formats are the same as the grid's in the class below.
    virtual QString FieldFooterSummaryCurrencyDisplayFormat() const = 0;
    virtual QString FieldSummaryCurrencyDisplayFormat() const = 0;
    virtual QString FieldCurrencyDisplayFormat() const = 0;
    virtual QString FieldCurrencyReportFormat() const = 0;
    virtual QString FieldCurrencyReportFormatNoDecimals() const = 0;
    virtual QString FieldCurrencyReportFormatWithCurrencySymbol() const = 0;
    virtual QString FieldCurrencyReportFormatNoDecimalsWithCurrencySymbol() const = 0;
};
using IMvLocaleFormatHelpersPtr = std::shared_ptr<IMvLocaleFormatHelpers>;

// Holds the settings by value and builds each result when asked, so later setter calls affect new
// results but not strings already returned.
class TQvLocaleFormatHelpers : public IMvLocaleFormatHelpers
{
public:
    QString OvcGridCurrencyPicMask4Decimals() const override;
    QString OvcGridCurrencyPicMask() const override;
    TFormatSettings FormatSettingsGrid() const override { return FFormatSettingsGrid; }
    TFormatSettings FormatSettings() const override { return FFormatSettings; }
    TFormatSettings FormatSettingsReport() const override { return FFormatSettingsReport; }
    QString OvcGridCurrencyPicMaskNoDecimals() const override;
    void SetFormatSettings(const TFormatSettings& value) override { FFormatSettings = value; }
    void SetFormatSettingsGrid(const TFormatSettings& value) override
    {
        FFormatSettingsGrid = value;
    }
    void SetFormatSettingsReport(const TFormatSettings& value) override
    {
        FFormatSettingsReport = value;
    }
    QString CurrencyText(const QString& text) const override;
    QString CurrencyReportText(const QString& text, bool NoSpace) const override;
    QString FieldGridCurrencyDisplayFormat() const override;
    QString FieldGridCurrencyDisplayFormatZeroAsNull() const override;
    QString ShortDateText(const QDate& date) const override;
    QString ShortDateTimeText(const QDateTime& dateTime) const override;
    QString FieldFooterSummaryCurrencyDisplayFormat() const override;
    QString FieldSummaryCurrencyDisplayFormat() const override;
    QString FieldCurrencyDisplayFormat() const override;
    QString FieldCurrencyReportFormat() const override;
    QString FieldCurrencyReportFormatNoDecimals() const override;
    QString FieldCurrencyReportFormatWithCurrencySymbol() const override;
    QString FieldCurrencyReportFormatNoDecimalsWithCurrencySymbol() const override;

private:
    // Common path of the three picture mask methods, which pass (false, 4), (true, 0) and (false,
    // 0).
    QString GridMask(bool useLocaleDecimals, int decimalPlaces) const;

    // Screen settings; they also decide the symbol's position in report texts.
    TFormatSettings FFormatSettings;
    TFormatSettings FFormatSettingsGrid;
    TFormatSettings FFormatSettingsReport;
};
