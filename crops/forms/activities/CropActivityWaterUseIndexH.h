#pragma once

// The water-balance entries of the ticked paddocks: a rainfall with its effective part, or the
// opening or closing soil moisture balance, with the factor that turns millimetres of water
// into megalitres per hectare. The form shows the megalitres per hectare and for the whole
// activity area. The three entries are activities of their own with fixed ids below zero,
// listed after the water use activities of the activity set-up.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/model/CropActivityCalcFormI.h"
#include "database/memtable/MvMemTable.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

class TfrmCropActivityWaterUseIndex : public TfrmCropActivitySelectionBase, public ICropCalcForm
{
    Q_OBJECT
public:
    // The entries' ids, as the activity tree offers them under the water use index.
    static constexpr int32_t OpeningSoilMoisture = -4;
    static constexpr int32_t Rainfall = -5;
    static constexpr int32_t ClosingSoilMoisture = -6;

    explicit TfrmCropActivityWaterUseIndex(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TfrmCropActivityWaterUseIndex() override;

    // --- ICropCalcForm ------------------------------------------------------------------------
    TCropCalcFormKind CalcFormKind() const override { return TCropCalcFormKind::ccfWaterUseIndex; }
    // The field of the entry shown: the effective rainfall or the soil moisture.
    void SetDominantWaterUseField() override;
    void SetWaterUseIndexLabels(const QString& aPerHectare, const QString& aTotal) override;

    // The selection base's, then the water use activities listed and the entry's group shown
    // with its figures.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    void NewActivity() override;
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override;
    bool ValidateActivity() override;
    bool SaveActivityDetails() override;
    void SetIsReadOnly(bool aValue) override;

    // The soil moisture group for the two balances, the rainfall group for anything else; the
    // figures of the group not shown are cleared.
    void UpdateWaterUseGroups();
    void btnSaveClick();
    void btnCancelClick();

    // --- controls and tables ------------------------------------------------------------------
    QWidget* pnlRainSoil = nullptr;
    QGroupBox* grpRainfall = nullptr;
    QLineEdit* edtRainfall = nullptr;
    QLineEdit* edtEffRainfall = nullptr;
    QGroupBox* grpMoistureBalance = nullptr;
    QLineEdit* edtSoilMoisture = nullptr;
    QGroupBox* grpFactor = nullptr;
    QLineEdit* edtFactor = nullptr;
    QGroupBox* grpML = nullptr;
    QLabel* lblML = nullptr;
    QLabel* lblMLPH = nullptr;
    QGroupBox* grpNotes = nullptr;
    QPlainTextEdit* dbmemNotes = nullptr;
    QWidget* pnlBottom = nullptr;
    TMvDBLookupCombo* cmbStatus = nullptr;
    TMvDateTimePicker* dtDuedate = nullptr;

    // The activities of the set-up and the three entries.
    TMvMemTable mtblActivities;
    TMvDataSource dsmtblActivities;
    TMvTable ltStatus;
    TMvDataSource dsStatus;

private:
    void CreateControls();
    void LoadActivities();
    // The activity chosen in the list: the entry's group, and its id on the activity.
    void ActivityChosen(int aRow);
    // The water use row of the activity, appended when it has none.
    void AppendWaterUseRow();
    bool RainfallShown() const;
};
