#pragma once

// The window in which a farm's storages and their stock are kept: the storages of the farm's
// properties in a tree on the left and five pages on the right (bought inputs, produce, produce
// deliveries, water, fleece deliveries). The frame owns the trees, the filters the pages share,
// the layout kept between uses and the state the inventory dialogs read; each page does its
// own work. At most one is open at a time, reachable as frmCropInventory.

#include "core/base/QvModules.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "database/sql/MvSets.h"
#include "inventory/forms/CropInventoryEventsP.h"
#include "inventory/forms/CropInventoryFormI.h"
#include "ui/forms/MvPnlFrm.h"

#include <memory>

class IUacPermission;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class QWidget;
class TCropInventory;
class TCropNavTreeNode;
class TDbDatabase;
class TFleeceDeliveryPage;
class TInventoryPage;
class TmvcxCustomTableView;
class TMvTreeNode;
class TMvTreeView;
class TNewSignalClient;
class TProduceDeliveryPage;
class TMvMemTable;
class TProduceInventoryPage;
class TStorageHistoryTables;
class TWaterInventoryPage;
class TPageStore;

// The pages, in the order of the tabs.
enum TInventoryPageIndex : int {
    ipInventory = 0,
    ipProduceInventory = 1,
    ipProduceDelivery = 2,
    ipWaterInventory = 3,
    ipFleeceDelivery = 4
};

// The access items that let a user see the delivery pages.
constexpr int32_t ProduceDeliveryAccessItem = 19;
constexpr int32_t FleeceDeliveryAccessItem = 20;

class TfrmCropInventory : public TfrmPanelClient,
                          public ICropInventoryForm,
                          public ICropInventoryWindow
{
    Q_OBJECT
public:
    // Without a database, the open dataset's; without a permission, the container's.
    explicit TfrmCropInventory(QWidget* aOwner = nullptr, TDbDatabase* aDatabase = nullptr,
                               std::shared_ptr<IUacPermission> aPermission = nullptr);
    ~TfrmCropInventory() override;

    int ShowModalForLivestock();
    int ShowModalForFinancial();

    // Sets the active page up; other forms call it to refresh the open form.
    void pgMainChange() override;
    void PopulateTree();
    void RefreshStorageNodeText(int32_t aStorageID);

    int32_t UpdateInventoryEventsStorageHistory(const TStorageHistoryWrite& aRow);
    int32_t UpdateProduceInventoryEventsStorageHistory(const TStorageHistoryWrite& aRow);
    bool PurchasesExistForBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNum,
                                TDateTime aExpiryDate);
    void DeleteStorageBatch(int32_t aStorageID, int32_t aProductID, const QString& aBatchNum,
                            TDateTime aExpiryDate);

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);
    TCropInventory& InventoryProblemDomain() { return *fCropInventory; }
    TCropInventory& CropInventory() override { return *fCropInventory; }
    void RefreshInventoryTable() override;
    // The storage-history memory table on the row the water events dialog edits.
    TMvMemTable* StorageHistoryMemTable() override;
    TStorageHistoryTables& StorageHistoryTables() const { return *fStorageHistoryTables; }
    // Reloads the active page's memory tables.
    void Refreshmemtables();
    // Work for the next show, after an activity of the crop window changed the page's data.
    void SetRefreshWaterInventoryGrid(bool aValue) { fRefreshWaterInventoryGrid = aValue; }
    bool RefreshWaterInventoryGrid() const { return fRefreshWaterInventoryGrid; }
    void SetCurProdInvStorage(int32_t aStorageID) { fCurProdInvStorage = aStorageID; }
    int32_t CurProdInvStorage() const { return fCurProdInvStorage; }

    TQuorvelModules SourceModule() const { return fSourceModule; }
    const TmvIntegerSet& AccessibleStorages() const { return fAccessibleStorages; }
    int TreeViewMode() const { return fTreeViewMode; }
    // Sets the caption mode of produce storages and fills the tree again.
    void SetTreeViewMode(int aMode);
    TDbDatabase& Database() const;
    IUacPermission& Permission() const { return *fPermission; }
    bool SupportMode() const;
    TMvTreeView& StorageTree() const { return *tvStorage; }
    TInventoryPage& InventoryPage() const { return *fInventoryPage; }
    TProduceDeliveryPage& ProduceDeliveryPage() const { return *fProduceDeliveryPage; }
    TFleeceDeliveryPage& FleeceDeliveryPage() const { return *fFleeceDeliveryPage; }
    TProduceInventoryPage& ProduceInventoryPage() const { return *fProducePage; }
    TWaterInventoryPage& WaterInventoryPage() const { return *fWaterPage; }
    QTabWidget& PageControl() const { return *pgMain; }
    TMvTreeView& DeliveryTree() const { return *tvDelivery; }
    // Opened from a livestock event: the delivery tree keeps the caller's selection.
    bool CameFromEvent() const { return fCameFromEvent; }
    void SetCameFromEvent(bool aValue) { fCameFromEvent = aValue; }
    // The selected delivery group is loaded again when the form is shown next.
    void SetRefreshDeliveryGrid(bool aValue) { fRefreshDeliveryGrid = aValue; }
    void SaveLivestockDeliveryGridSettings();
    // When the crop window is open: ticks the activity's paddocks there, shows its form for the
    // activity and season, and makes this window the one the crop window comes back to.
    // Answers whether the crop window was there.
    bool OpenActivityInCropWindow(int32_t aActivityTypeID, int32_t aActivityHistoryID,
                                  int32_t aSeasonID);

    // The selected properties and their selected storages, one a line, storages indented.
    QString BuildStorageSelectionTitle() const;
    // The active page's grid as printed: landscape, titled with the page's selection, today's
    // date and the program's name in each page's footer.
    std::shared_ptr<TPageStore> PrintPages() const;
    // Those pages in the report preview.
    void PrintGrid();
    // A page's own grid under its own title, as the Inventory pages print theirs.
    void PrintGrid(TmvcxCustomTableView& aView, const QString& aTitle);
    // The window became the active one, or its host passed its activation on.
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildLeftPanel();
    // The grid the Inventory and Produce Inventory pages print.
    TmvcxCustomTableView& PrintedView() const;
    void PageChange();
    void FormShow();
    void FillPropertyFilter();
    void cmbPropertyFilterChange();
    void tvStorageSelectionChanged();
    // Hides a delivery page the user may not see; answers whether it may be shown.
    bool DeliveryPageAllowed(int aPage);
    void HideDeliveryPagesByPermission();
    int PageStorageType(int aPage) const;
    // A produce storage's caption by the tree's mode; a node-text refresh writes it slightly
    // differently from the fill.
    QString StorageCaption(const QString& aName, int32_t aCropTypeID, double aCurrentTotal,
                           double aCapacity, bool aRefresh) const;
    void OnSignal(const QString& aKey, const QString& aText);
    void RestoreLayout();
    void StoreLayout();

    std::unique_ptr<TCropInventory> fCropInventory;
    std::unique_ptr<TStorageHistoryTables> fStorageHistoryTables;
    std::shared_ptr<IUacPermission> fPermission;
    std::unique_ptr<TNewSignalClient> fSignals;
    TQuorvelModules fSourceModule = TQuorvelModules::qmCropping;
    TmvIntegerSet fAccessibleStorages;
    int fTreeViewMode = 2;
    bool fFirstTimeClickedInventory = true;
    bool fFirstTimeClickedProdInv = true;
    bool fFirstTimeClickedWaterInv = true;
    bool fIsReadOnly = false;
    bool fCameFromEvent = false;
    bool fRefreshDeliveryGrid = false;
    bool fRefreshWaterInventoryGrid = false;
    // The produce storage to choose again when the form shows next; 0 for none.
    int32_t fCurProdInvStorage = 0;
    QString fPropertyFilter;
    int fLastPage = -1;
    int fStoredSplitterWidth = -1;

    QWidget* pnlLeft;
    QLabel* lblStorages;
    QWidget* pnlPropertyFilter;
    QComboBox* cmbPropertyFilter;
    TMvTreeView* tvStorage;
    TMvTreeView* tvDelivery;
    QWidget* pnlActiveInactive;
    QMenu* pmTree;
    QTabWidget* pgMain;
    TInventoryPage* fInventoryPage;
    TProduceDeliveryPage* fProduceDeliveryPage;
    TFleeceDeliveryPage* fFleeceDeliveryPage;
    TProduceInventoryPage* fProducePage;
    TWaterInventoryPage* fWaterPage;
};
