#pragma once

// "Machinery Cost Details": the machinery cost template of the activity that the activity
// set-up shows, one row per machine with its hourly cost, work rate and fuel, from which its
// cost per hectare follows. Save sets the activity's machinery cost to the template's sum;
// Cancel undoes what the dialog changed. The activity's own save or cancel decides the rest.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QGroupBox;
class QPushButton;
class TDbTransaction;
class TfrmCropActivitySetup;
class TMvDBGrid;
class TMvDBLookupCombo;
class TMvValidation;

class TFrmActivitySetupMachineryCosts : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Works on the open activity set-up (frmCropActivitySetup).
    explicit TFrmActivitySetupMachineryCosts(QWidget* aOwner = nullptr);
    ~TFrmActivitySetupMachineryCosts() override;

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aReadOnly);

    void btndbAddClick();
    void btndbDeleteClick();
    void btnClearClick();
    void btnSaveClick();
    void btnCancelClick();
    // The current row's cost per hectare from its hourly cost, work rate and fuel.
    void dbgrdMachineCostsColExit();
    // Escape and the window's close button cancel too.
    void reject() override;

    QGroupBox* grpMachineCosts = nullptr;
    TMvDBLookupCombo* ComboMachines = nullptr;
    TMvDBGrid* dbgrdMachineCosts = nullptr;
    QPushButton* btndbAdd = nullptr;
    QPushButton* btndbDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClear = nullptr;

protected:
    void FormBaseShow() override;
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    // The cost per hectare of the row being edited; false when the row gives none.
    bool CalcCostPerHectare();
    void FieldChanged(const QString& aField);

    TfrmCropActivitySetup& fSetup;
    TMvValidation* fFieldValidation = nullptr;
    bool fIsReadOnly = false;
    bool fCalculating = false;
    bool fDone = false;
    std::unique_ptr<TDbTransaction> fChanges;
};
