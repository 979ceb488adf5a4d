#pragma once

// The to-do list's choice of what to print: for the ticked activities' worksheets whether every
// tank's mix is printed; for blank worksheets the activity type, and for tests or monitoring
// the set-up activity whose elements the worksheet lists.

#include "crops/model/CropTypesX.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class TDbDatabase;

class TfrmCropActivityToDoListReportSelection : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // What OK asks to print: the kind, the tank mixes, the chosen set-up activity (0 for none)
    // with its name, and the activity type (0 for none).
    using TPrintSelection = std::function<void(
        TfrmCropActivityToDoListReportSelection& aDialog, TCropToDoListPrintButton aKind,
        bool aIncludeTankMixes, int32_t aActivityID, int32_t aActivityTypeID)>;

    TfrmCropActivityToDoListReportSelection(TDbDatabase& aDatabase, QWidget* aOwner = nullptr);

    TCropToDoListPrintButton PrintButtonType() const { return fPrintButtonType; }
    void SetPrintButtonType(TCropToDoListPrintButton aValue);
    // The activity type of a radio item; 0 for none.
    static int32_t ActivityTypeOfItem(int aItemIndex);
    // The chosen set-up activity's name ("" for none).
    QString ChosenActivityName() const;

    TPrintSelection OnPrintSelection;
    std::function<void(TfrmCropActivityToDoListReportSelection& aDialog)> OnCancel;

    QFrame* pnlRadioBtns = nullptr;
    QGroupBox* rgpActivity = nullptr;
    QButtonGroup* fActivityButtons = nullptr;
    QFrame* pnlIncTankMixes = nullptr;
    QCheckBox* chkTankMixes = nullptr;
    QFrame* pnlSelectMonitoring = nullptr;
    QComboBox* lucmbMonitoring = nullptr;
    QFrame* pnlSelectTest = nullptr;
    QComboBox* lucmbTests = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    // The radio item chosen; -1 for none.
    int ItemIndex() const;
    void rgpActivityClick();
    void btnOKClick();
    void PrintSelection();
    void ArrangeHeight();
    // The set-up activities of the type into the combo.
    void FillActivities(QComboBox& aCombo, int32_t aActivityTypeID);

    TDbDatabase& fDb;
    TCropToDoListPrintButton fPrintButtonType = ctpWorksheets;
};
