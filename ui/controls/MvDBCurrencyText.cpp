/*
 * Shows a linked field as money text. The data link calls DataChange when the data or its active
 * state changes, and the setters call it too, so the text is built in one place from the field,
 * the prefix, the suffix and the current settings.
 */
#include "ui/controls/MvDBCurrencyText.h"

#include "core/options/MvFormatSettings.h"

TMvDBCurrencyText::TMvDBCurrencyText(QWidget* AOwner)
    : QLabel(AOwner)
    , FDataLink(new TMvFieldDataLink(this))
{
    FDataLink->OnDataChange = [this] { DataChange(); };
    FDataLink->OnActiveChange = [this] { DataChange(); };
}

void TMvDBCurrencyText::SetFormatController(TMvLocaleFormatController* value)
{
    FFormatController = value;
    DataChange();
}

TFormatSettings TMvDBCurrencyText::FormatSettings() const
{
    // Without a controller the system's settings are fetched for each text, not kept from
    // creation.
    return FFormatController ? FFormatController->FormatSettings()
                             : TQvLocaleFormatController::SystemUserFormatSettings();
}

void TMvDBCurrencyText::SetDisplayPrefix(const QString& value)
{
    FDisplayPrefix = value;
    DataChange();
}

void TMvDBCurrencyText::SetDisplaySuffix(const QString& value)
{
    FDisplaySuffix = value;
    DataChange();
}

void TMvDBCurrencyText::DataChange()
{
    const TDbField field = FDataLink->Field();
    if (!field.IsValid()) {
        clear();
        return;
    }
    // The indexes tie each place to its argument: "Total", 12.5 and "net" fill 0, 1 and 2.
    setText(MvFormatSettings::Format(QStringLiteral("%0:s %1:m %2:s"),
                                     {FDisplayPrefix, field.AsFloat(), FDisplaySuffix},
                                     FormatSettings()));
}
