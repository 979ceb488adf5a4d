#pragma once

// A label that shows a field's value as money between an optional prefix and suffix; nothing
// while no field is linked.

#include "core/options/QvLocaleFormatController.h"
#include "ui/controls/MvFieldDataLink.h"

#include <QLabel>

class TMvDBCurrencyText : public QLabel
{
    Q_OBJECT
public:
    explicit TMvDBCurrencyText(QWidget* AOwner = nullptr);

    TMvDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TMvDataSource* value) { FDataLink->SetDataSource(value); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString& value) { FDataLink->SetFieldName(value); }
    TDbField Field() const { return FDataLink->Field(); }

    // Not owned; it must outlive the label or be taken away.
    virtual TMvLocaleFormatController* FormatController() const { return FFormatController; }
    virtual void SetFormatController(TMvLocaleFormatController* value);
    // The controller's settings, else the user's default locale's.
    virtual TFormatSettings FormatSettings() const;
    QString DisplayPrefix() const { return FDisplayPrefix; }
    void SetDisplayPrefix(const QString& value);
    QString DisplaySuffix() const { return FDisplaySuffix; }
    void SetDisplaySuffix(const QString& value);

private:
    void DataChange();

    TMvFieldDataLink* FDataLink;
    TMvLocaleFormatController* FFormatController = nullptr;
    QString FDisplayPrefix;
    QString FDisplaySuffix;
};
