#pragma once

// The irrigation of the ticked paddocks: the water storage it takes its water from, the water
// used (from meter readings or from the storage's start and finish levels), its water, pumping
// and labour costs, status and due date. A save books the water taken as an output of the
// storage, with the storage's capacity check.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/forms/activities/CropIrrigationWaterP.h"
#include "database/memtable/MvMemTable.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QTabWidget;
class IWaterStorage;
class ILevelVolumeCurveFactory;
class TMvDBCurrencyEdit;
class TMvDBCurrencyText;
class TMvDBGrid;
class TNewSignalClient;

class TFrmCropActivityIrrigation : public TfrmCropActivitySelectionBase
{
    Q_OBJECT
public:
    explicit TFrmCropActivityIrrigation(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TFrmCropActivityIrrigation() override;

    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    void NewActivity() override;
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override;
    bool ValidateActivity() override { return true; }
    bool SaveActivityDetails() override;
    void AfterSplitActivity(int32_t aSourceActivityID, int32_t aNewActivityID, double aAreaBefore,
                            double aKeptArea) override;
    void SetIsReadOnly(bool aValue) override;
    void GetActivityFilter(QString& aFilter) override;
    void ScaleLayout() override;

    // Total water from the meter readings, or from the levels when no meter has a reading.
    void CalcTotalWater();
    void CalcTotalWaterFromLevels();
    void ComboWaterSourceChange();
    void ComboWaterSourceCloseUp();
    void LayoutWaterUnits(bool aReset);
    void UpdateLevelTab();
    void UpdateWaterLicences();
    void btnWaterSetupClick();
    void cmbMeterNameCloseUp();
    void dbgrdMeterExit();
    void btnSaveClick();
    void btnCancelClick();
    void btnIrrMacDetailsClick();
    void btnIrrLabDetailsClick();
    void btnNotesClick();

    // The quantity of the activity's storage event when it was loaded.
    double OldQuantity() const { return fOldQuantity; }

    // --- controls and tables ------------------------------------------------------------------
    QWidget* pnlIrrigation = nullptr;
    QWidget* pnlWaterUsage = nullptr;
    TMvDBLookupCombo* ComboWaterSource = nullptr;
    QToolButton* btnWaterSetup = nullptr;
    QWidget* pnlWaterLicence = nullptr;
    QComboBox* cmbWaterLicence = nullptr;
    QTabWidget* pcIrrigation = nullptr;
    QWidget* tsMeter = nullptr;
    QWidget* tsLevel = nullptr;
    TMvDBGrid* dbgrdMeter = nullptr;
    TMvDBLookupCombo* cmbMeterName = nullptr;
    TMvDBCurrencyEdit* edtStartLevel = nullptr;
    TMvDBCurrencyEdit* edtFinishLevel = nullptr;
    TMvDBCurrencyEdit* dbedtTotalWater = nullptr;
    TMvDBCurrencyEdit* edtTotalWaterPerHectare = nullptr;
    QLabel* dbtxtTotalWaterUnit = nullptr;
    QLabel* dbtxtTotalWaterHaUnit = nullptr;
    QLabel* lblWaterPerHa = nullptr;
    TMvDBCurrencyEdit* dbedtCost = nullptr;
    QLabel* dbtxtCostUnit = nullptr;
    TMvDBCurrencyEdit* dbedtWaterCost = nullptr;
    TMvDBCurrencyEdit* edtWaterCostPerHectare = nullptr;
    QGroupBox* grpOperatingCost = nullptr;
    TMvDBCurrencyEdit* edtPumpingCost = nullptr;
    TMvDBCurrencyEdit* edtPumpingCostPerHectare = nullptr;
    TMvDBCurrencyEdit* edtLabourCost = nullptr;
    TMvDBCurrencyEdit* edtLabourCostPerHectare = nullptr;
    QPushButton* btnIrrMacDetails = nullptr;
    QPushButton* btnIrrLabDetails = nullptr;
    TMvDBCurrencyText* dbtxtActivityCost = nullptr;
    TMvDBCurrencyText* dbtxtActCostPH = nullptr;
    QWidget* pnlBottom = nullptr;
    TMvDBLookupCombo* cmbStatus = nullptr;
    TMvDateTimePicker* dtDuedate = nullptr;
    QToolButton* btnNotes = nullptr;

    TMvTable ltWaterStorage;
    TMvDataSource dsWaterStorage;
    TMvMemTable mtWaterLicence;
    TMvTable ltStatus;
    TMvDataSource dsStatus;
    TMvDataSource dsWaterStorageMeters;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateControls();
    void OpenFormTables();
    TMvDBCurrencyEdit* NewEdit(QWidget* aParent, const char* aName, const char* aField,
                               bool aMoney);
    // The chosen storage's row of ltWaterStorage; false when none is chosen.
    bool LocateStorage();
    int32_t StorageID() const;
    // The chosen storage's level table, the highest level first.
    std::vector<TStorageLevel> StorageLevels();
    void ShowWaterUnits();
    void edtStartLevelChange();
    void MeterReadingChange();
    void HookLevelEvents(bool aOn);
    void HookMeterEvents(bool aOn);
    bool HasOrphanPaddocks() const;
    void SetCostFieldMarker(const QString& aField);

    std::unique_ptr<IWaterStorage> fDmWaterStorage;
    std::shared_ptr<ILevelVolumeCurveFactory> fCurves;
    std::unique_ptr<TNewSignalClient> sigIrrigation;
    double fOldQuantity = 0;
    bool fLevelEventsOn = false;
    bool fMeterEventsOn = false;
};
