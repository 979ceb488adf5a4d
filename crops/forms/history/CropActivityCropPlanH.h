#pragma once

// The crop plan form in the crop main window's centre panel: the user ticks destination
// paddocks in the location tree, chooses a season of the destination's crop type (and one of
// its paddocks, or all) to copy from, ticks planned activities and saves; each ticked activity
// is copied to the destination as a scheduled activity. The activities are listed in the main
// window's grid table.

#include "crops/forms/CropCentreFormI.h"
#include "crops/model/CropActivityCalcFormI.h"
#include "crops/model/CropActivityOpenFormI.h"

#include <QWidget>
#include <memory>
#include <vector>

class IQuorvelSupportMode;
class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;
class TCropEditGrid;
class TCropHistoryGridSource;
class TCropPlanP;
class TQvLocaleFormatController;
class TFrmCropActivityMain;
class TMvMemTable;
class TNewSignalClient;
class TmvcxGrid;
class TmvcxGroupedTableView;
struct TCropPlanSeason;

void RegisterCropPlanForm();

class TfrmCropActivityCropPlan : public QWidget,
                                 public ICropCentreForm,
                                 public ICropActivityOpenForm,
                                 public ICropCalcForm
{
    Q_OBJECT
public:
    // Over the crop main window, which must exist. The support mode decides how planting rows
    // are named; the container's when none is given.
    explicit TfrmCropActivityCropPlan(QWidget* aOwner = nullptr,
                                      std::shared_ptr<IQuorvelSupportMode> aSupportMode = nullptr);
    ~TfrmCropActivityCropPlan() override;

    // --- ICropCentreForm ----------------------------------------------------------------------
    TCropCentreFormClass FormClass() const override { return TCropCentreFormClass::cfcCropPlan; }
    TCropCentreForm CentreForm() const override { return ccfOther; }
    ICropActivityOpenForm* OpenForm() override { return this; }
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool IsReadOnly() const override { return fReadOnly; }
    void SetIsReadOnly(bool aValue) override { fReadOnly = aValue; }
    bool CancelingActivity() const override { return false; }
    QWidget* ActionButton() override { return nullptr; }
    QWidget* NextButton() override { return nullptr; }
    TCloseEvent OnClose() const override { return fOnClose; }
    void SetOnClose(TCloseEvent aHandler) override { fOnClose = std::move(aHandler); }
    void Activate(QWidget*) override {}
    // The grid's layout, kept for the plan apart from the history's.
    void SaveSettings() override;
    void ForceHistoryGridExpandState() override {}
    void SetGrossMarginVisible(bool) override {}

    // --- ICropActivityOpenForm ----------------------------------------------------------------
    bool IsOpenSeasonForm() const override { return false; }
    TCropActivityDataState DataState() const override { return cadsNew; }
    bool SeasonChanged() const override { return false; }
    void ShowSeasonsSplit(int32_t) override {}

    // --- ICropCalcForm ------------------------------------------------------------------------
    TCropCalcFormKind CalcFormKind() const override { return TCropCalcFormKind::ccfCropPlan; }
    // The data sets the hidden spray and product grids are bound to while an activity is copied.
    TMvMemTable* SprayGridData() override;
    TMvMemTable* ProductGridData() override;
    // The copies' product costs are worked out for their new quantities from the store's
    // stock batches.
    TDbTable* CostSource() override;

    // Whether the ticked paddocks give a destination season with a crop type; the source
    // choices follow it. Without one every tick is taken back.
    bool UpdateDestination();
    // A click in the grid or a tick: without a destination the user is told to tick one.
    void CheckDestination();
    int32_t DestinationCropTypeID() const { return fDestinationCropTypeID; }
    int32_t FilterSeasonID() const { return fFilterSeasonID; }
    int32_t FilterPaddockID() const { return fFilterPaddockID; }
    void LoadSettings();
    // Whether the ticks may be changed: only with a destination.
    bool TicksEditable() const { return fValid; }
    // A field of the grid's record.
    QVariant RecordValue(int aRecordIndex, const QString& aField) const;
    // Ticks or unticks the record's activity, as a click on its box does.
    void ToggleTick(int aRecordIndex);

    // The columns of viewActHist, in order.
    enum TColumn : uint8_t {
        colIsSelected,
        colActivityDate,
        colActivity,
        colSumActivityAreaInHectares,
        colActivityCostPerHectare,
        colCostForArea,
        colActivityIncomePerHectare,
        colIncomeForArea,
        colCount
    };

    QFrame* pnlCropPlanSelectors = nullptr;
    QComboBox* comboSeason = nullptr;
    QComboBox* comboPaddock = nullptr;
    TmvcxGrid* grdActHist = nullptr;
    TmvcxGroupedTableView* viewActHist = nullptr;
    // Hidden: the spray and product rows of the activity being copied, for the calculations.
    TCropEditGrid* grdProducts = nullptr;
    TCropEditGrid* grdSpray = nullptr;
    QMenu* pmuTick = nullptr;
    QAction* actTickAll = nullptr;
    QAction* actUntickAll = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSave = nullptr;

protected:
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateControls();
    void CreateGrid();
    void BindGrid();
    // The shown value of a field: none for the types that show none.
    QVariant ShownValue(int aRecordIndex, const QString& aField, bool aIncome) const;
    bool IsGroupedByActivity() const;
    void CellClicked(const QModelIndex& aIndex);
    // The spray and product grids on the rows of a copied activity of the given kind.
    void BindProductGrids(bool aRecommendation);
    void FilterSeasonsByCropType(int32_t aCropTypeID);
    // The season chosen: its paddocks listed and its activities loaded when it changed.
    void SeasonSelected();
    void PaddockSelected();
    void LoadPaddockList();
    void LoadCropPlanGrid();
    void SetAllPlanTicks(bool aValue);
    // The row's activity in its own form, as the history opens it.
    void OpenActivity(int aRow);
    void SaveClick();
    void CloseClick();

    TFrmCropActivityMain& fMain;
    std::shared_ptr<IQuorvelSupportMode> fSupportMode;
    std::unique_ptr<TCropPlanP> fPlan;
    std::unique_ptr<TQvLocaleFormatController> lfcCropActivityCropPlan;
    TCropHistoryGridSource* fGridSource = nullptr;
    std::unique_ptr<TNewSignalClient> sigCropPlan;
    TCloseEvent fOnClose;
    int32_t fFilterSeasonID = 0;
    int32_t fFilterPaddockID = 0;
    int32_t fDestinationCropTypeID = 0;
    bool fValid = false;
    bool fReadOnly = false;
    bool fShown = false;
    bool fSavePending = false;
};
