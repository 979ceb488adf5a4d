#pragma once

// "Test Master List Setup": adds or edits one entry of the master test list, on the row of the
// list the caller has put into insert or edit mode.

#include "ui/forms/MvStayOnTopFormH.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TMvDataSource;
class TMvValidation;

class TFrmTestMasterListSetup : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // The master list is the caller's; it must outlive the dialog.
    TFrmTestMasterListSetup(QWidget* aOwner, TMvDataSource& aMasterList);
    ~TFrmTestMasterListSetup() override;

    QGroupBox* gboxMain = nullptr;
    QLineEdit* dbedtName = nullptr;
    QLineEdit* dbedtShortName = nullptr;
    QLineEdit* dbedtMeasUnit = nullptr;
    QCheckBox* chkNutrient = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnSaveClick();
    void btnCancelClick();
    // Escape and the window's close button cancel the entry too.
    void reject() override;

protected:
    void FormBaseShow() override;

private:
    TMvDataSource& fMasterList;
    TMvValidation* fValidation = nullptr;
};
