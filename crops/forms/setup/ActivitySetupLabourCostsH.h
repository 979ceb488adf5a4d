#pragma once

// "Labour Cost Details": the labour cost template of the activity that the activity set-up
// shows, one row: the cost per hour and the rate, in hectares per hour for a time unit or in
// units per hectare for any other, from which the cost per hectare follows, or that cost typed
// directly. Save sets the activity's labour cost to it; Cancel undoes what the dialog changed.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QPushButton;
class TDbTransaction;
class TfrmCropActivitySetup;
class TMvDBGrid;
class TMvDBLookupCombo;

class TFrmActivitySetupLabourCosts : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Works on the open activity set-up (frmCropActivitySetup).
    explicit TFrmActivitySetupLabourCosts(QWidget* aOwner = nullptr);
    ~TFrmActivitySetupLabourCosts() override;

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aReadOnly);
    // The rate unit is a time unit: the rate is in hectares per that unit.
    bool TimeFormulaRequired() const { return fTimeFormulaRequired; }

    void cxbtnSaveClick();
    void cxbtnCancelClick();
    void cmbPurUnitCloseUp();
    void reject() override;

    TMvDBGrid* dbgrdLabourCosts = nullptr;
    TMvDBLookupCombo* cmbPurUnit = nullptr;
    QPushButton* cxbtnSave = nullptr;
    QPushButton* cxbtnCancel = nullptr;

protected:
    void FormBaseShow() override;
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    void UpdateLabourRateLabels();
    void RecalcLabourCostPerHectare();
    void dbgrdLabourCostsFieldChanged(const QString& aField);

    TfrmCropActivitySetup& fSetup;
    bool fIsReadOnly = false;
    bool fTimeFormulaRequired = false;
    bool fCalculating = false;
    bool fDone = false;
    std::unique_ptr<TDbTransaction> fChanges;
};
