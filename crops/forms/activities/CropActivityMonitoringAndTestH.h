#pragma once

// Tests and monitoring of the ticked paddocks, one layout for both: the rows of the chosen
// activity's test list or monitoring list, each with the result and a note the user enters, and
// the activity's total cost, which scales with the ticked area from the area it was set for.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/forms/activities/CropRecommendTestGeneralFormsP.h"
#include "crops/model/CropActivityCalcFormI.h"

#include <QModelIndex>
#include <memory>

class TCropEditGrid;
class TMvCurrencyEdit;

class TFrmCropActivityMonitoringAndTest : public TfrmCropActivitySelectionBase, public ICropCalcForm
{
    Q_OBJECT
public:
    explicit TFrmCropActivityMonitoringAndTest(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TFrmCropActivityMonitoringAndTest() override;

    // The main window's heading gives the type, then the selection base's set-up.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    // "Tests" or "Monitoring" (any letter case) sets the type and the grid's rows; any other
    // heading leaves both as they were.
    void ApplyHeading(const QString& aHeading);
    int32_t ActivityType() const { return fActivityType; }
    // The cost rescaled to the ticked area; 0 with no area ticked or none to scale from.
    void UpdateCost();
    // The arable area of the ticked paddocks.
    double TickedArableArea();
    double OriginalArea() const { return fOriginalArea; }
    double OriginalActivityCost() const { return fOriginalActivityCost; }

    void btnOpenProductsClick();
    void btnNotesClick();

    // --- ICropCalcForm ------------------------------------------------------------------------
    TCropCalcFormKind CalcFormKind() const override { return TCropCalcFormKind::ccfMonitoringTest; }
    void UpdateTestCost() override { UpdateCost(); }

    // --- controls -----------------------------------------------------------------------------
    QWidget* pnlMonitoring = nullptr;
    TCropEditGrid* dbgrdMonitorTest = nullptr;
    QWidget* pnlCosts = nullptr;
    TMvCurrencyEdit* edtActivityCost = nullptr;
    TMvCurrencyEdit* edtActCostPH = nullptr;
    QPushButton* btnNotes = nullptr;

protected:
    void NewActivity() override;
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override { return true; }
    bool ValidateActivity() override { return true; }
    bool SaveActivityDetails() override;
    void SetIsReadOnly(bool aValue) override;
    void GetActivityFilter(QString& aFilter) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateControls();
    // After the selection base's own handling of the choice: the set-up's cost for the area.
    void ActivityChosen();
    void CostEditExit();
    void PostResult();
    void SkipLabelCell(const QModelIndex& aCurrent, const QModelIndex& aPrevious);

    int32_t fActivityType = 0;
    double fOriginalArea = 0;
    double fOriginalActivityCost = 0;
    bool fSkippingLabels = false;
    std::unique_ptr<TCropActivityCostEdits> fCosts;
};
