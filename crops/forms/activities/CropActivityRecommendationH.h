#pragma once

// A recommendation for the ticked paddocks: the products and sprayer settings an agronomist
// recommends, a total cost, notes and an optional disclaimer. Saved like any activity; a
// follow-up activity opened from its Action menu takes the recommended products and spray
// settings.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/forms/activities/CropRecommendTestGeneralFormsP.h"
#include "crops/model/CropActivityCalcFormI.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class TCropEditGrid;
class TMvCurrencyEdit;
class TMvValidation;

class TFrmCropActivityRecommendation : public TfrmCropActivitySelectionBase, public ICropCalcForm
{
    Q_OBJECT
public:
    explicit TFrmCropActivityRecommendation(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TFrmCropActivityRecommendation() override;

    // The selection base's, then the status and due date of the activity.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;

    void cbkDisclaimerClick();
    // The product chosen in the combo, by id, for the current product row.
    void cmbProductNameCloseUp(const QVariant& aProductID);
    void grdSprayEnter();
    void btnOpenProductsClick();

    // --- ICropCalcForm ------------------------------------------------------------------------
    TCropCalcFormKind CalcFormKind() const override { return TCropCalcFormKind::ccfRecommendation; }
    TMvMemTable* SprayGridData() override;
    TMvMemTable* ProductGridData() override;
    TDbTable* ProductLookup() override { return &ltProduct; }
    TDbTable* UnitTable() override { return &ltPurUnit; }
    void RepaintSprayGrid() override;
    void RepaintProductGrid() override;

    // --- controls and tables ------------------------------------------------------------------
    QWidget* PnlRecommendation = nullptr;
    QGroupBox* gboxSprayer = nullptr;
    TCropEditGrid* grdSpray = nullptr;
    QGroupBox* gboxProducts = nullptr;
    QComboBox* cmbProductName = nullptr;
    TCropEditGrid* grdProducts = nullptr;
    QWidget* pnlBottom = nullptr;
    TMvDBLookupCombo* cmbStatus = nullptr;
    TMvDateTimePicker* dtDuedate = nullptr;
    TMvCurrencyEdit* edtActivityCost = nullptr;
    TMvCurrencyEdit* edtActCostPH = nullptr;
    QWidget* pnlNotes = nullptr;
    QPlainTextEdit* edtRecomNotes = nullptr;
    QCheckBox* cbkDisclaimer = nullptr;
    QWidget* pnlDisclaimer = nullptr;
    QPlainTextEdit* disclaimerNotes = nullptr;
    QAction* mnuGeneral = nullptr;

    TMvTable ltProduct;
    TMvTable ltPurUnit;
    TMvTable ltActivityStatus;
    TMvDataSource dsActivityStatus;

protected:
    void NewActivity() override {}
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override { return true; }
    bool ValidateActivity() override { return true; }
    bool SaveActivityDetails() override;
    void SetIsReadOnly(bool aValue) override;
    void GetActivityFilter(QString& aFilter) override;

private:
    void OpenTables();
    void CreateControls();
    QWidget* CreateGrids(QWidget* aParent);
    QWidget* CreateNotes(QWidget* aParent);
    void FillProductChoices();
    // After the selection base's own handling of the choice: the set-up's cost, notes and
    // disclaimer.
    void ActivityChosen();

    // A validation panel of the form's own, beside the base's.
    TMvValidation* fValidation = nullptr;
    std::unique_ptr<TCropActivityCostEdits> fCosts;
};
