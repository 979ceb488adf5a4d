#pragma once

// The "Produce Delivery" page of the inventory window: the deliveries of harvested produce made
// to a buyer's delivery group, picked in the delivery tree (clients, their delivery locations,
// the groups there) and shown in the harvest delivery grid. A delivery is changed by opening its
// harvest in the crop window, so the grid exists only while the crop window does. Unsaved
// changes are saved, dropped or kept when the user leaves the group or the page.

#include <QWidget>

#include <cstdint>
#include <memory>

// The grid's header stays out: the window's unit also reads the access types, whose names
// clash with the memory table's.
enum TEditEventType : uint8_t;
class QPushButton;
class TfrmDeliveryGrid;
class TcsFormPanel;
class TfrmCropInventory;
class TmvcxGrid;
class TmvcxTableView;
class TMvTreeNode;
class QStandardItemModel;
class TmvcxModelDataSource;

class TProduceDeliveryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TProduceDeliveryPage(TfrmCropInventory& aForm, QWidget* aParent = nullptr);
    ~TProduceDeliveryPage() override;

    // Null without the crop window.
    TfrmDeliveryGrid* Grid() const { return fGrid.get(); }
    // Where the hosted grid's column layout is kept.
    static QString DeliveryLayoutKey();

    // The page became the active one: the crop window's deliveries read again and the tree
    // filled.
    void PageActivated();
    // The page is about to be left: false keeps the user on it; otherwise the grid is emptied.
    bool PageChanging();
    // Every delivery group of the cropping side, the group selected before (or else the first)
    // selected again.
    void PopulateDeliveryTree();
    void LoadDeliveryGroup(int32_t aStorageID);
    // Whether the user may leave the shown group: unsaved changes are saved (the group is left
    // only when they were), dropped, or kept.
    bool ConfirmDeliveryChanges();
    // Before the tree's selection moves to aNode: false keeps the old node selected.
    bool TreeViewDeliveryChanging(TMvTreeNode* aNode);
    void DeliveryGridEdited(TEditEventType aEditEvent);
    void UpdateEditHarvestingButton();
    void EditHarvestingActivity();
    // The selected group shown again, its edited delivery focused; after the crop window
    // brought the inventory window back.
    void ReloadSelectedGroup();
    QString BuildDeliverySelectionTitle() const;
    void SetReadOnly(bool aReadOnly);
    // The hosted grid has no window of its own to watch: the window tells it of a move to a
    // monitor of another DPI.
    void HostMonitorDpiChanged(int aOldDpi, int aNewDpi);

    // The grid saved and the group loaded again; false (the edits kept) when nothing was
    // written.
    bool actSaveExecute();
    void actCancelExecute();
    void actPrintExecute();

    QPushButton* btnEdit;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnPrint;
    QPushButton* btnClose;

private:
    void BuildControls();
    // The grid as the user sees it, in a view the report can print.
    TmvcxTableView& ReportView();

    TfrmCropInventory& fForm;
    std::unique_ptr<TfrmDeliveryGrid> fGrid;
    TcsFormPanel* pnlDeliveryGrid;
    bool fReadOnly = false;
    TmvcxGrid* grdReport = nullptr;
    QStandardItemModel* fReportRows = nullptr;
    TmvcxModelDataSource* fReportSource = nullptr;
};
