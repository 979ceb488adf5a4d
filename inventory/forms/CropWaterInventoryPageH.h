#pragma once

// The "Water Inventory" page of the inventory window: the allocations, inputs, irrigation
// outputs and adjustments of the selected water storage with their volumes and costs, and the
// volume it holds. Events are entered and changed through the water events dialog and deleted
// through the water storage module; an output belongs to the irrigation activity that made it.

#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TfrmCropInventory;
class TMvTreeNode;
class TmvcxGrid;
class TmvcxGroupedTableView;
class TStorageEventGridSource;
struct TStorageEventRow;

class TWaterInventoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TWaterInventoryPage(TfrmCropInventory& aForm, QWidget* aParent = nullptr);
    ~TWaterInventoryPage() override;

    // The storage tree's selection moved to the node (CurrentStorageID is set).
    void StorageSelected(TMvTreeNode* aNode);
    // The water grid read again for the selected node.
    void UpdateWaterInvTable();
    void SetWaterButtons(bool aDisable);
    void SetReadOnly(bool aReadOnly);

    // The event menu's command for the event type.
    void NewEvent(int aEventTypeID);
    void EditWaterEvent();
    void DeleteWaterEvent();
    void EditIrrigationActivity(int32_t aActivityHistoryID);

    TmvcxGroupedTableView& View() const { return *tvWaterInventory; }
    const TStorageEventGridSource& Source() const { return *fSource; }
    bool FocusEvent(int32_t aStorageHistoryID);

private:
    void BuildControls();
    const TStorageEventRow* FocusedRow() const;
    void FocusedRowChanged();

    TfrmCropInventory& fForm;
    std::unique_ptr<TStorageEventGridSource> fSource;
    TMvTreeNode* fNode = nullptr;
    bool fReadOnly = false;
    // Whether the selected storage has events to offer.
    bool fEventsOffered = false;

    QToolButton* btnEvents;
    QMenu* pmWaterEvents;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClose;
    QLabel* lblLearnMore;
    TmvcxGrid* grdWaterInventory;
    TmvcxGroupedTableView* tvWaterInventory;
    QLineEdit* edtWaterQty;
    QLabel* lblWaterUnit;
};
