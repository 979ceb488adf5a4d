#pragma once

// The one form that records plantings, sprayings, cultivations, fertilisings and other
// activities: the products applied (taken from inventory batches where the user chooses), the
// sprayer settings, the weather at application, the machinery and labour cost, status, due
// date and total cost. For a planting it keeps the planting rules in step: the planting type,
// the crop variety of the season's paddocks and the later plantings.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/model/CropActivityCalcFormI.h"

#include <QDateTime>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class IInventoryUsage;
class TCropActivityProductsGrid;
class TCropEditGrid;
class TMvDBCurrencyEdit;
class TMvDBCurrencyText;
class TNewSignalClient;
class TPlantingActivity;

class TFrmCropActivityCultSprayPlant : public TfrmCropActivitySelectionBase, public ICropCalcForm
{
    Q_OBJECT
public:
    explicit TFrmCropActivityCultSprayPlant(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TFrmCropActivityCultSprayPlant() override;

    // The type from the main window's heading, then the selection base's set-up and, for a
    // planting, the season and the planting rules.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;

    int32_t ActivityType() const { return fActivityType; }
    int32_t SeasonID() const { return fSeasonID; }
    void SetSeasonID(int32_t aSeasonID);
    bool ClearInventoryGrid() const;
    void SetGridCostColumnsWriteAccess();
    // The current weather row takes the activity date.
    void SetWeatherDate();
    // The sprayer settings the chosen activity was last done with, or the defaults.
    void CopyLastSpraySettings();
    void grdSprayEnter();
    // The date picker's change while an activity is open: inventory re-costed from the new date.
    void ActivityDateUpdate();
    void btnActivityNotesClick();
    void btnMacDetailsClick();
    void btnLabDetailsClick();

    // --- ICropCalcForm ------------------------------------------------------------------------
    TCropCalcFormKind CalcFormKind() const override { return TCropCalcFormKind::ccfPlanting; }
    TMvMemTable* SprayGridData() override;
    TMvMemTable* ProductGridData() override;
    TDbTable* ProductLookup() override { return &ltProduct; }
    bool ClearInventoryOnProductChange() const override { return ClearInventoryGrid(); }
    IInventoryUsage* InventoryUsage() override { return fInventoryUsage.get(); }
    void SetCostColumnsWriteAccess() override { SetGridCostColumnsWriteAccess(); }
    void RepaintSprayGrid() override;
    void RepaintProductGrid() override;

    // --- controls and tables ------------------------------------------------------------------
    QPushButton* btnActivityNotes = nullptr;
    QCheckBox* cbkCalcGrowthStage = nullptr;
    QWidget* pnlPlantingType = nullptr;
    QComboBox* cbPlantingType = nullptr;
    QGroupBox* gboxProducts = nullptr;
    TCropActivityProductsGrid* frmProducts = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TMvDBCurrencyEdit* dbedtTotalMacCost = nullptr;
    TMvDBCurrencyEdit* edtMacCost = nullptr;
    QPushButton* btnMacDetails = nullptr;
    TMvDBCurrencyEdit* dbedtTotLabcost = nullptr;
    TMvDBCurrencyEdit* edtLabCost = nullptr;
    QPushButton* btnLabDetails = nullptr;
    QGroupBox* gboxSprayer = nullptr;
    TCropEditGrid* grdSpray = nullptr;
    QGroupBox* gboxWeather = nullptr;
    TCropEditGrid* dbgrdWeather = nullptr;
    QWidget* pnlBottom = nullptr;
    TMvDBLookupCombo* cmbStatus = nullptr;
    TMvDateTimePicker* dtDuedate = nullptr;
    TMvDBCurrencyText* dbtxtActivityCost = nullptr;
    TMvDBCurrencyText* dbtxtActCostPH = nullptr;

    TMvTable ltProduct;
    TMvTable tblProduct;
    TMvTable ltCropSeasons;
    TMvTable ltCropSeasonPaddock;
    TMvTable ltActivityStatus;
    TMvDataSource dsActivityStatus;
    TPlantingActivity& PlantingActivity() const { return *fPlantingActivity; }

protected:
    void NewActivity() override;
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override;
    bool ValidateActivity() override;
    bool SaveActivityDetails() override;
    void CancelActivityDetails() override;
    void SetIsReadOnly(bool aValue) override;
    void AfterSaveActivity() override;
    bool OKToDeleteActivity() override;
    void GetActivityFilter(QString& aFilter) override;

private:
    void CreateControls();
    void OpenTables();
    bool IsPlanting() const;
    void ApplyProductFilter();
    // The planting's season from the first ticked paddock; the old crop type's seed rows go.
    void PlantingSeasonUpdate();
    void UpdatePlantingTypePanel();
    void LoadPlantingTypes();
    void SigCultSprayPlantChange(const QString& aKey);
    // Unticks the paddocks a planting cannot be on: when the form opens, only where planted and
    // unplanted paddocks are mixed; the names removed are shown.
    void CheckTickedPaddocks(bool aOpening);
    // The inventory usage dialog was used for a product of the activity.
    bool UsageDialogUsed() const;
    // The re-costing of the batches the activity used, from the date.
    void UpdateUsageCosts(const QDateTime& aFromDate);
    QDateTime ActivityDate() const;
    int32_t ActivityHistoryID() const;
    void PlainDateHandler();
    void InventoryDateHandler();

    int32_t fActivityType = 0;
    int32_t fPlantingVarietyID = -1;
    int32_t fSeasonID = 0;
    int32_t fSeasonCropTypeID = 0;
    bool fMixPlantingTypes = false;
    std::unique_ptr<IInventoryUsage> fInventoryUsage;
    std::unique_ptr<TPlantingActivity> fPlantingActivity;
    QDateTime fSavedActivityDate;
    std::vector<int32_t> fOriginalProductIds;
    std::unique_ptr<TNewSignalClient> sigCultSprayPlant;
};

// The form class in the crop dispatcher's table.
void RegisterCropCultSprayPlantForm();
