#pragma once

// The "Inventory" page of the inventory window: the events of every batch of bought inputs in
// the selected input storages (purchases, transfers, adjustments, usages) with their quantities
// and costs, grouped by product and batch. It filters them by storage, product type and batch
// state, opens the purchase and adjustment dialogs and deletes events, keeping the batch rows
// right; every deletion that touches several rows is one transaction.

#include "inventory/engine/CropInventoryBatchP.h"

#include <QString>
#include <QWidget>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TfrmCropInventory;
class TInventoryGridSource;
class TMvTreeNode;
class TmvcxGrid;
struct TmvcxGridGroup;
class TmvcxGroupedTableView;
struct TInventoryEvent;

// The batch filter's items, in the box's order.
enum TInventoryBatchFilter : int { ibfShowAll = 0, ibfActive = 1, ibfEmpty = 2, ibfExpired = 3 };

class TInventoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TInventoryPage(TfrmCropInventory& aForm, QWidget* aParent = nullptr);
    ~TInventoryPage() override;

    // Empties the event table and fills it again; a pending usage-cost update runs first.
    void ReloadInventoryGrid();
    // Shows the events of the selected storages (or of aNode when none is multi-selected).
    void FilterInventoryGrid(TMvTreeNode* aNode);
    // The condition the storage selection gives, as the filter text shows it.
    QString FilterText() const { return fFilterText; }
    void SetReadOnly(bool aReadOnly);
    void UpdateButtons();
    void FillProductTypes();

    // The event rows the grid shows, in its order.
    int ShownRowCount() const;
    const TInventoryEvent& ShownRow(int aRecord) const;
    // The text a group row shows.
    QString GroupRowText(const TmvcxGridGroup& aGroup) const;
    // Focuses the grid row that shows the record; false when it is hidden.
    bool FocusRecord(int aRecord);

    void actPurchaseExecute();
    void actAdjustmentExecute();
    void actTransferExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actRecalcUsageCostsExecute();

    // A batch's quantity changes by aAmount; nothing when the batch is not there.
    void ChangeBatchQuantity(int32_t aStorageID, int32_t aProductID, double aAmount,
                             TDateTime aExpiryDate, const QString& aBatchNumber);
    void DeletePurchase(const TInventoryEvent& aRow);
    void DeleteTransfer(int32_t aStorageHistoryID);
    void DeleteAdjustment(int32_t aStorageHistoryID);

    bool BatchCostsNeedUpdating() const { return fBatchCostsNeedUpdating; }
    const TBatchUpdateInfo& BatchUpdateInfo() const { return fBatchUpdateInfo; }
    TmvcxGroupedTableView& View() const { return *tvInventory; }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildControls();
    bool RowShown(const TInventoryEvent& aRow) const;
    // Whether the storage's batch still holds stock or history once the purchase's aQuantity
    // has left it.
    bool BatchOutlivesPurchase(int32_t aStorageID, const TInventoryEvent& aRow, double aQuantity);
    bool BatchFilterAdmits(const TInventoryEvent& aRow) const;
    void ApplyFilters();
    const TInventoryEvent* FocusedRow() const;
    void SetPendingUpdate(int32_t aProductID, const QString& aBatchNumber, TDateTime aFrom);
    void TakePendingUpdate(bool aNeedsUpdating, const TBatchUpdateInfo& aInfo);
    void LoadProductUnits();
    void ReloadKeepingFocus(int aRow);

    TfrmCropInventory& fForm;
    std::unique_ptr<TInventoryGridSource> fSource;
    bool fBatchCostsNeedUpdating = false;
    TBatchUpdateInfo fBatchUpdateInfo;
    bool fReadOnly = false;
    QString fFilterText;
    // The storages the selection admits; every storage when nothing is selected.
    std::function<bool(int32_t)> fStorageAdmits;
    int32_t fProductTypeID = -1;
    // The day the batch filter tells expired batches by, taken once per filtering.
    TDateTime fToday;
    // The plural abbreviation of each product's purchase unit.
    std::map<int32_t, QString> fPurchaseUnits;

    QComboBox* cmbProductType;
    QComboBox* cmbBatchFilter;
    QToolButton* btnEvents;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnRefresh;
    QPushButton* btnRecalcUsageCosts;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    QLabel* lblLearnMore;
    TmvcxGrid* grdInventory;
    TmvcxGroupedTableView* tvInventory;
};
