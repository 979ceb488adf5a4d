#pragma once

// A date or time field with a drop-down calendar, shown in the locale's short date or short time
// format, that reports a committed change (Enter, leaving the field, closing the calendar) once.

#include "core/options/MvLocaleTypesX.h"

#include <QDateTimeEdit>
#include <QPointer>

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
    // With an epoch (e.g. 1950), a year typed with one or two digits into a four-digit year is
    // placed in the hundred years from the epoch on; 0 leaves it to the field.
    int CenturyEpoch() const { return FCenturyEpoch; }
    void SetCenturyEpoch(int value) { FCenturyEpoch = value; }

    // Takes the user's default locale and shows the kind's format; run once the picker is set
    // up, as a stored form's loading end did.
    void Loaded();

    std::function<void(QObject* sender)> OnEditValueChanged;

signals:
    // The drop-down calendar closed, a day picked or not.
    void CloseUp();

public:
    // A pattern of the family's date and time letters as Qt's display format.
    static QString QtDisplayFormat(const QString& pattern, const TFormatSettings& fs);
    // The text with a short year of a four-digit year field (Qt display format) written out in
    // the century window from aEpoch; the text as it is when its year is whole or not found.
    static QString WindowShortYear(const QString& text, const QString& qtFormat, int aEpoch);

protected:
    virtual void DoEditValueChanged();
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void CompareWithInitial();
    void ApplyCenturyWindow();

    QDateTime FInitialValue;
    TMvDateTimePickerKind FKind = TMvDateTimePickerKind::kDate;
    int FCenturyEpoch = 0;
    TMvLocaleFormatController* FFormatController = nullptr;
    TFormatSettings FFormatSettings;
    QPointer<QWidget> FCalendarWindow;
};

class TMvDateTimePicker : public TCustomMvDateTimePicker
{
    Q_OBJECT
public:
    using TCustomMvDateTimePicker::TCustomMvDateTimePicker;
};
