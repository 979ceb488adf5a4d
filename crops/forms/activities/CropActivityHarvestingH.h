/*
 * Declares the harvest activity form, a specialisation of the shared paddock selection form, so
 * the host opens, validates, saves, cancels and deletes a harvest through the same overrides as
 * its sibling forms. InitActivity, NewActivity and LoadActivity are the ways in; the click
 * handlers and the private Event_ methods serve the controls and the store's tables while the form
 * is open. The form owns its delivery grid and signal client, and it shares the activity's data
 * with the base. Handlers put on the store's tables or on the location tree have to come off
 * again, which is what ReleaseStore and RestoreLocationTree are declared for.
 */
#pragma once

// The harvest of the ticked paddocks: its machinery and labour costs, status and due date, and
// per produce item of the harvest activity the deliveries into storage (in the crop inventory's
// delivery grid, hosted here) with the yield, income, processing and freight totals, computed
// from the deliveries or typed in. The paddocks of a harvest being shown cannot be changed.

#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "ui/controls/MvTreeView.h"

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QTabBar;
class IDeliveryGrid;
class TcsFormPanel;
class TMvDBCurrencyEdit;
class TMvDBCurrencyText;
class TNewSignalClient;

class TFrmCropActivityHarvesting : public TfrmCropActivitySelectionBase
{
    Q_OBJECT
public:
    explicit TFrmCropActivityHarvesting(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    // Has to be defined outside this header: IDeliveryGrid and TNewSignalClient are only forward
    // declared here, and a unique_ptr needs the complete type at the place where it is destroyed.
    ~TFrmCropActivityHarvesting() override;

    void NewActivity() override;
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override;
    bool ValidateActivity() override;
    bool SaveActivityDetails() override;
    void CancelActivityDetails() override;
    void SetIsReadOnly(bool aValue) override;
    bool OKToDeleteActivity() override;
    void GetActivityFilter(QString& aFilter) override;
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;

    void BuildYieldTabs();
    void ShowYieldTab(int aIndex);
    void chkYieldTotalsFromDeliveriesClick();
    // Asks to turn the totals from the deliveries off; the answer, yes or not.
    bool AskTurnOffAutoCalc();
    bool AskTurnOnAutoCalc();
    void ToggleAutoCalc();
    void ClearPaddockYields();
    void ConfirmAutoCalcOff();
    void RefreshTotalsFromDeliveries();
    void btnYieldDetailsClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDelivery_NewClick();
    void btnDelivery_DeleteClick();
    void ComboActivityHarvestCloseUp();

    // Lends the grid without giving it away. The pointer is null until a grid has been stored and
    // is dead once the form is destroyed, so callers should not keep it.
    IDeliveryGrid* DeliveryGrid() const { return fFrmDeliveryGrid.get(); }
    bool GridInitialised() const { return fGridInitialised; }
    int32_t HarvestUnitID() const { return fHarvestUnitID; }
    // A reference to the form's own list, not a copy: iterators taken from it can go stale when
    // the list is filled again.
    const std::vector<int32_t>& YieldTypeIDs() const { return fYieldTypeIDs; }

    // --- controls -----------------------------------------------------------------------------
    QWidget* pnlHarvesting = nullptr;
    // The control pointers start out null, so a handler that could run before the controls are
    // built must allow for that.
    QGroupBox* grpCosts = nullptr;
    TMvDBCurrencyEdit* dbedtMachCost = nullptr;
    TMvDBCurrencyEdit* edtMacCostPerHa = nullptr;
    TMvDBCurrencyEdit* dbedtLabourCost = nullptr;
    TMvDBCurrencyEdit* edtLabCostPerHa = nullptr;
    TMvDBCurrencyText* dbtxtActivityCost = nullptr;
    TMvDBCurrencyText* dbtxtActCostPH = nullptr;
    QPushButton* btnMachineryCostDetails = nullptr;
    QPushButton* btnLabourCostDetails = nullptr;
    QTabBar* tabctlYield = nullptr;
    QWidget* pnlYieldTotals = nullptr;
    TMvDBCurrencyEdit* dbedtTotalYield = nullptr;
    TMvDBCurrencyEdit* dbedtYieldPerHectare = nullptr;
    TMvDBCurrencyEdit* dbedtTotalIncome = nullptr;
    TMvDBCurrencyEdit* dbedtTotalIncomePerHa = nullptr;
    TMvDBCurrencyEdit* dbedtAvgPrice = nullptr;
    TMvDBCurrencyEdit* dbedtProcessingCost = nullptr;
    TMvDBCurrencyEdit* dbedtProcessingCostPerHarvestUnit = nullptr;
    TMvDBCurrencyEdit* dbedtFreightCost = nullptr;
    TMvDBCurrencyEdit* dbedtFreightCostPerHarvestUnit = nullptr;
    QLabel* lblYieldUnit = nullptr;
    QLabel* lblYieldUnitPerHa = nullptr;
    QLabel* lblAvgPriceHarvestUnit = nullptr;
    QLabel* lblProcessingCostPerHarvestUnit = nullptr;
    QLabel* lblFreightCostPerHarvestUnit = nullptr;
    QCheckBox* chkYieldTotalsFromDeliveries = nullptr;
    QPushButton* btnYieldDetails = nullptr;
    TcsFormPanel* frmpnlDeliveryGrid = nullptr;
    QPushButton* btnDelivery_New = nullptr;
    QPushButton* btnDelivery_Delete = nullptr;
    QWidget* pnlBottom = nullptr;
    TMvDBLookupCombo* cmbStatus = nullptr;
    TMvDateTimePicker* dtharvestduedate = nullptr;
    QToolButton* btnNotes = nullptr;

    // The source is declared after its table and is therefore destroyed before it. Both are
    // members, so they are gone before the QWidget base deletes the child widgets; a control still
    // bound to dsStatus by then would hold a dangling source.
    TMvTable ltStatus;
    TMvDataSource dsStatus;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void CreateControls();
    int32_t CurrentYieldTypeID() const;
    int32_t CropTypeOfSeason(int32_t aSeasonID);
    void UpdateHarvestUnitLabels();
    void SyncAutoCalcCheckBox();
    void HookYieldEditEvents(bool aOn);
    void Event_YieldTotalsChanged(TMvDBCurrencyEdit* aEditor);
    void Event_PriceDetailsChanged(const QString& aField);
    void Event_YieldHistoryAfterInsert();
    void Event_LocationTreeviewToggleCheckbox(TMvTreeView& aTree, TMvTreeNode& aNode);
    void AddPriceListener();
    void sigHarvestingSignalChange(const QString& aKey);
    // Lifts the store's produce limit and takes the form's handlers off the store's tables.
    void ReleaseStore();
    void RestoreLocationTree();
    QList<TMvDBCurrencyEdit*> YieldEditors() const;
    IDbDataSet* Deliveries() const;
    bool HarvestingFormIsCurrent() const;

    std::unique_ptr<IDeliveryGrid> fFrmDeliveryGrid;
    std::unique_ptr<TNewSignalClient> sigHarvesting;
    bool fGridInitialised = false;
    int32_t fActivityHistoryID = -1;
    int32_t fSeasonID = -1;
    int32_t fCropTypeID = 0;
    bool fSignalFlag = true;
    std::vector<int32_t> fYieldTypeIDs;
    int32_t fHarvestUnitID = -1;
    // An empty handler can itself be the saved value, so the flag that follows, not the handler,
    // has to tell whether one was saved.
    TMvTreeView::TToggleCheckboxEvent fSavedLocationTreeviewToggleCheckbox;
    bool fTreeHandlerSaved = false;
    bool fStartEdit = false;
    bool fYieldEventsOn = false;
};
