#pragma once

// A date or time field with a drop-down calendar, shown in the locale's short date or short time
// format, that reports a committed change (Enter, leaving the field, closing the calendar) once.

#include "core/options/MvLocaleTypesX.h"

#include <QDateTimeEdit>

#include <functional>

class TMvLocaleFormatController;

enum class TMvDateTimePickerKind { kDate, kTime };

class TCustomMvDateTimePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit TCustomMvDateTimePicker(QWidget* parent = nullptr);
    ~TCustomMvDateTimePicker() override;

    TMvDateTimePickerKind Kind() const { return FKind; }
    void SetKind(TMvDateTimePickerKind value) { FKind = value; }
    TMvLocaleFormatController* FormatController() const { return FFormatController; }
    void SetFormatController(TMvLocaleFormatController* value) { FFormatController = value; }
    TFormatSettings FormatSettings() const;
    QString DisplayFormat() const { return displayFormat(); }
    QDateTime Date() const { return dateTime(); }
    void SetDate(const QDateTime& value) { setDateTime(value); }

    // Takes the user's default locale and shows the kind's format; run once the picker is set
    // up, as a stored form's loading end did.
    void Loaded();

    std::function<void(QObject* sender)> OnEditValueChanged;

    // A pattern of the family's date and time letters as Qt's display format.
    static QString QtDisplayFormat(const QString& pattern, const TFormatSettings& fs);

protected:
    virtual void DoEditValueChanged();
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CompareWithInitial();

    QDateTime FInitialValue;
    TMvDateTimePickerKind FKind = TMvDateTimePickerKind::kDate;
    TMvLocaleFormatController* FFormatController = nullptr;
    TFormatSettings FFormatSettings;
};

class TMvDateTimePicker : public TCustomMvDateTimePicker
{
    Q_OBJECT
public:
    using TCustomMvDateTimePicker::TCustomMvDateTimePicker;
};
