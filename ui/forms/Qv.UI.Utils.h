#pragma once

// Alignment of controls, placing dialogs at the main window, fitting forms to their monitor,
// and the count of open-item accounts for the legacy upgrade.

class QLabel;
class QWidget;
class TDbDatabase;

class TQvUIUtil
{
public:
    // Centres the control vertically on the target.
    static void CentreAlignToControl(QWidget* AControl, const QWidget* ATargetControl);
    static void VerticallyCentreControlInPanel(QWidget* AControl, const QWidget* APanel);
};

// The screen coordinates of the main form's client origin; 0 without a main form.
int MainFormClientLeft();
int MainFormClientTop();
void CopyFormFontToLabel(QLabel* ALabel, const QWidget* AForm);
// Shrinks a form in the normal state to 9/10 of its monitor's work area where it does not fit,
// and moves it to be fully visible there.
void FitFormToWorkArea(QWidget* AForm);
// Places a window, frame included, centred on its owner's window (with none shown, on the main
// form; with neither, on its screen's work area), moved right by ALeftOffset, and then wholly
// inside the work area of its screen.
void CentreFormOnOwner(QWidget* AForm, int ALeftOffset = 0);
// Moves a window, frame included, wholly inside its screen's work area; a window larger than the
// area keeps its top-left corner on it.
void KeepFormOnScreen(QWidget* AForm);
// The number of accounts of the two open-item account types (7 and 19).
int CountOpenItemAccounts(TDbDatabase& database);
