#pragma once

// The "Produce Inventory" page of the inventory window: the history of the selected produce
// storage (its start, inputs, outputs, treatments, adjustments, valuations and closing) with
// quantities and costs, and the storage's valuation and current total under it. Events are
// recorded through the produce events dialog; an input a harvest delivery made belongs to its
// harvesting activity. A deletion keeps the storage's record right, in one transaction.

#include "core/base/MvDateTime.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TfrmCropInventory;
class TMvTreeNode;
class TmvcxGrid;
class TmvcxGroupedTableView;
class TStorageEventGridSource;
struct TStorageEventRow;

class TProduceInventoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TProduceInventoryPage(TfrmCropInventory& aForm, QWidget* aParent = nullptr);
    ~TProduceInventoryPage() override;

    // The storage tree's selection moved to the node (CurrentStorageID is set).
    void StorageSelected(TMvTreeNode* aNode);
    // The page becomes active: the grid is empty until a storage is chosen.
    void Clear();
    // The selected storage's events read again.
    void ReloadProduceInventoryGrid();
    // The total value again; with a storage, its unit labels too.
    void UpdateSummaryPanel(int32_t aStoreID);
    // The window was activated: the unit labels are read again for the storage shown, and
    // stay empty without one.
    void FormActivated();
    void SetProduceButtons();
    void SetReadOnly(bool aReadOnly);

    // The event menu's command for the event type.
    void NewEvent(int aEventTypeID);
    void EditProduceEvent();
    void DeleteProduceEvent();
    void OpenHarvestingForDelivery(int32_t aDeliveryID);

    TmvcxGroupedTableView& View() const { return *tvProduceInventory; }
    const TStorageEventGridSource& Source() const { return *fSource; }
    // Focuses the event's row; false when it is not shown.
    bool FocusEvent(int32_t aStorageHistoryID);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildControls();
    QWidget* BuildSummaryPanel();
    void ApplyInventoryType();
    const TStorageEventRow* FocusedRow() const;
    // Deletes the event by its type; false when a rule refused it (and said why).
    void DeleteEvent(int32_t aStorageHistoryID);
    void Refresh();

    TfrmCropInventory& fForm;
    std::unique_ptr<TStorageEventGridSource> fSource;
    bool fReadOnly = false;
    bool fStorageSelected = false;
    // The storage whose figures the summary panel shows; 0 for none.
    int32_t fSummaryStorageID = 0;
    double fValuationPerUnit = 0;

    QToolButton* btnEvents;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnRefresh;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    QLabel* lblLearnMore;
    QComboBox* cmbInventoryType;
    TmvcxGrid* grdProduceInventory;
    TmvcxGroupedTableView* tvProduceInventory;
    QLineEdit* edtValuationPerUnit;
    QLabel* lblValuationUnit;
    QLineEdit* edtTotalValue;
    QLineEdit* edtTotalQty;
    QLabel* lblQtyUnit;
};
