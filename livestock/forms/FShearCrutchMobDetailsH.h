#pragma once

// The head taken from each mob of a shearing or crutching activity, edited in the activity's
// own animal grid; Cancel gives every mob back the count it had when the dialog opened.

#include "ui/forms/MvStayOnTopFormH.h"

class QLabel;
class QPushButton;
class QTableWidget;
class TActivityAnimalGrid;

class TfrmShearCrutchMobDetails : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmShearCrutchMobDetails(TActivityAnimalGrid& aGrid, QWidget* parent = nullptr);

    QTableWidget* grdMobCount = nullptr;
    QLabel* lblMobCountTotal = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void btnSaveClick();
    void btnCancelClick();
    void ShowTotal();

    TActivityAnimalGrid& fGrid;
};
