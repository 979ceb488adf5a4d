#pragma once

// A general activity of the ticked paddocks: an expense, an income or both, each as a total and
// per hectare, with status, due date and notes. Which of the two the activity carries comes
// from its activity set-up and is kept with the activity; the net figure below follows the
// store's totals.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/model/CropActivityCalcFormI.h"

class QGroupBox;
class QPlainTextEdit;
class TMvCurrencyLabel;
class TMvDBCurrencyEdit;

class TfrmCropActivityGeneral : public TfrmCropActivitySelectionBase, public ICropCalcForm
{
    Q_OBJECT
public:
    explicit TfrmCropActivityGeneral(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TfrmCropActivityGeneral() override;

    // The selection base's, then the status, due date and net figures of the activity.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    // The activity's expense and income flags from the panels shown, then the save.
    void btnSaveClick();

    // --- ICropCalcForm ------------------------------------------------------------------------
    TCropCalcFormKind CalcFormKind() const override { return TCropCalcFormKind::ccfGeneral; }
    void SetGeneralTotal(double aTotal) override;
    void SetGeneralTotalPerHectare(double aTotalPerHectare) override;

    // --- controls and tables ------------------------------------------------------------------
    QWidget* Panel1 = nullptr;
    QGroupBox* grpIncomeExpense = nullptr;
    QWidget* pnlExpense = nullptr;
    TMvDBCurrencyEdit* dbedtZuzTotal = nullptr;
    TMvDBCurrencyEdit* dbedtZuzPH = nullptr;
    QWidget* pnlIncome = nullptr;
    TMvDBCurrencyEdit* dbedtIncTotal = nullptr;
    TMvDBCurrencyEdit* dbedtIncPH = nullptr;
    QLabel* imgTractorGreen = nullptr;
    QGroupBox* grpNotes = nullptr;
    QPlainTextEdit* dbmemNotes = nullptr;
    QWidget* pnlBottom = nullptr;
    TMvDBLookupCombo* cmbStatus = nullptr;
    TMvDateTimePicker* dtDuedate = nullptr;
    TMvCurrencyLabel* edtTotal = nullptr;
    TMvCurrencyLabel* edtTotalPH = nullptr;

    TMvTable ltActivityStatus;
    TMvDataSource dsActivityStatus;

protected:
    void NewActivity() override {}
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override { return true; }
    bool ValidateActivity() override { return true; }
    bool SaveActivityDetails() override { return true; }
    void SetIsReadOnly(bool aValue) override;
    void GetActivityFilter(QString& aFilter) override;

private:
    void CreateControls();
    // The expense and income rows as the flags say.
    void ShowSides(bool aExpense, bool aIncome);
    // After the activity name's own handling: the chosen activity's sides.
    void ActivityChosen();
};
