#pragma once

// The "Fleece Delivery" page of the inventory window: the wool deliveries of the livestock side,
// for a client, a delivery location or a delivery group picked in the delivery tree ("Active"
// and "Inactive" say which groups it lists), in the livestock program's delivery grid. The
// livestock program opens the window on this page at one of its deliveries.

#include "livestock/forms/FShearCrutchLinksI.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QPushButton;
class TcsFormPanel;
class TfrmCropInventory;
class TfrmFDeliveryGridForm;
class IUacPermission;
class TDbDatabase;
class TMvTreeNode;

class TFleeceDeliveryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TFleeceDeliveryPage(TfrmCropInventory& aForm, QWidget* aParent = nullptr);
    ~TFleeceDeliveryPage() override;

    // Null until the page is first shown.
    TfrmFDeliveryGridForm* Grid() const { return fFrmLivestockDeliveryGrid.get(); }

    // The page became the active one: the grid made on the first visit, the tree filled.
    void PageActivated();
    // The livestock side's groups the two boxes ask for; the group selected before (or else the
    // first) selected again unless the window was opened at a delivery.
    void PopulateDeliveryTree();
    // The grid shows the node's group, location or client.
    void LivestockTreeViewDeliveryChanging(TMvTreeNode* aNode);
    // The window opened at a delivery of a group (aStorageID), else of a location, else of a
    // client: that node selected, its deliveries shown, the delivery focused.
    void OpenAtDelivery(int32_t aDeliveryID, int32_t aStorageID, int32_t aLocationID,
                        int32_t aClientID);
    QString BuildDeliverySelectionTitle() const;
    void SaveLivestockDeliveryGridSettings();
    // The hosted grid has no window of its own to watch: the window tells it of a move to a
    // monitor of another DPI.
    void HostMonitorDpiChanged(int aOldDpi, int aNewDpi);
    void actPrintExecute();

    // What the grid shows: one of them is not 0 after a selection.
    int32_t CurrentClient() const { return fCurrentClient; }
    int32_t CurrentLocation() const { return fCurrentLocation; }
    int32_t CurrentDeliveryGroupID() const { return fCurrentDeliveryGroupID; }

    QPushButton* btnPrint;
    QPushButton* btnClose;

private:
    void BuildControls();
    void CreateDeliveryGrid();

    TfrmCropInventory& fForm;
    std::unique_ptr<TfrmFDeliveryGridForm> fFrmLivestockDeliveryGrid;
    TcsFormPanel* pnlFleeceGrid;
    int32_t fCurrentClient = 0;
    int32_t fCurrentLocation = 0;
    int32_t fCurrentDeliveryGroupID = 0;
};

// The livestock program's way back into the window: opened modally over the shearing form on
// this page at the delivery the user left, and released when it closes.
class TLivestockCropInventory : public ILivestockCropInventory
{
public:
    // Without a database, the open dataset's; without a permission, the container's.
    explicit TLivestockCropInventory(TDbDatabase* aDatabase = nullptr,
                                     std::shared_ptr<IUacPermission> aPermission = nullptr);
    // aFilter is the grid's own filter of that selection, which the load sets again.
    void ReopenAtDelivery(int32_t aDeliveryID, int32_t aStorageID, int32_t aLocationID,
                          int32_t aClientID, const QString& aFilter, QWidget* aOwner) override;

private:
    TDbDatabase* fDatabase;
    std::shared_ptr<IUacPermission> fPermission;
};
