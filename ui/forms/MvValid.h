#pragma once

// Tells the user that an entry is wrong without a modal box: a small coloured panel with the
// message beside the control that failed. It beeps, stays 2.5 seconds per line and hides when
// the time is up or when it is clicked.

#include <QColor>
#include <QFrame>

class QLabel;
class QTimer;

class TMvValidation : public QFrame
{
    Q_OBJECT
public:
    // The form that owns the panel; the panel is shown over it.
    explicit TMvValidation(QWidget* owner);

    // An invalid TempOverrideColor means the stored error colour; any other colour is used for
    // this message only.
    void Display(const QString& AErrText, QWidget* AErrControl, bool ASetFocus = true,
                 const QColor& TempOverrideColor = QColor());

    QColor ErrorColor() const;
    // The text turns white on the dark standard colours and black on every other.
    void SetErrorColor(const QColor& value);

    QLabel* Label() const { return FLabel; }
    QTimer* DisplayTimer() const { return fDisplayTimer; }
    void SetBeep(bool value) { FBeep = value; }
    void SetAllowClickToClose(bool value) { FAllowClickToClose = value; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyColour(const QColor& colour);
    void TimedOut();

    QLabel* FLabel = nullptr;
    QTimer* fDisplayTimer;
    uint16_t FMinimumDisplayTime = 2500;
    bool FBeep = true;
    bool FAllowClickToClose = true;
    QColor fErrorColor = QColor(255, 0, 0);
};
