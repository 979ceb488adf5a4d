/*
 * Runs the inventory window: a storage or delivery tree at the left, and five tabbed pages at the
 * right that work through one inventory facade. PageChange is the hub: it checks permission, picks
 * the tree, loads a page's data on the first visit and refills the storage tree. A selection in
 * that tree then sets the current storage and filters the page. While it is open the window is
 * registered as frmCropInventory, through which dialogs reach the facade and have the event table
 * refreshed. Controls must be built before the first PageChange, and pages destroyed before the
 * facade.
 */
#include "inventory/forms/CropInventoryMainH.h"

#include "access/UacAuth.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvProductNames.h"
#include "core/signals/mvSignalClient.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropPrintingH.h"
#include "crops/seasons/CropGridLayoutsP.h"
#include "crops/seasons/CropOptionsP.h"
#include "crops/trees/CropNavTreeNodeX.h"
#include "datasets/Qv.SupportMode.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/forms/CropFleeceDeliveryPageH.h"
#include "inventory/forms/CropInventoryPageH.h"
#include "inventory/forms/CropProduceDeliveryPageH.h"
#include "inventory/forms/CropProduceInventoryPageH.h"
#include "inventory/forms/CropStorageHistoryTablesP.h"
#include "inventory/forms/CropWaterInventoryPageH.h"
#include "livestock/forms/FLivestockMainI.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/reports/MvGridReportLink.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MinimumLeftPanelWidth = 290;

const QString ShowAll = QStringLiteral("Show All");

// The names the grids' layouts are kept under.
const QString InventoryGridName = QStringLiteral("Inventory");
const QString ProduceGridName = QStringLiteral("ProduceInventory");
const QString WaterGridName = QStringLiteral("WaterInventory");

// Null for no node as well as for a node whose data is of another type, so callers need a single
// check.
TCropNavTreeNode* NodeData(const TMvTreeNode* aNode)
{
    return aNode ? qobject_cast<TCropNavTreeNode*>(aNode->Data()) : nullptr;
}

void SetPanelGrey(QWidget& aPanel, int aLevel)
{
    aPanel.setAutoFillBackground(true);
    QPalette palette = aPanel.palette();
    palette.setColor(QPalette::Window, QColor(aLevel, aLevel, aLevel));
    aPanel.setPalette(palette);
}

} // namespace

// The storage history tables work on the facade's database, so the facade has to be built first. A
// permission service that is not passed in comes from the global container. The window starts in
// the cropping module; the two ShowModal methods change that before they show it.
TfrmCropInventory::TfrmCropInventory(QWidget* aOwner, TDbDatabase* aDatabase,
                                     std::shared_ptr<IUacPermission> aPermission)
    : TfrmPanelClient(aOwner)
    , fCropInventory(std::make_unique<TCropInventory>(aDatabase))
    , fStorageHistoryTables(
          std::make_unique<TStorageHistoryTables>(fCropInventory->InventoryData().Database()))
    , fPermission(aPermission ? std::move(aPermission)
                              : GlobalContainer().Resolve<IUacPermission>())
    , fSignals(std::make_unique<TNewSignalClient>())
{
    setObjectName(QStringLiteral("frmCropInventory"));
    setWindowTitle(QStringLiteral("Inventory"));
    fSourceModule = TQuorvelModules::qmCropping;
    BuildControls();
    // A row taken out of the storage history is put back from the dataset, with its page's.
    fStorageHistoryTables->SetOnRowDeleted([this] {
        // Queued, so that the reload, which refills the tables, starts only after the delete that
        // raised the event has returned.
        QMetaObject::invokeMethod(
            this, [this] { Refreshmemtables(); }, Qt::QueuedConnection);
    });
    frmCropInventory() = this;
    CropInventoryWindow() = this;

    // Marks these three pages as not yet loaded, so that PageChange loads each on its first visit.
    // PageChange is called outright below because the tab widget sends no signal when the index
    // set is already the current one.
    fFirstTimeClickedInventory = fFirstTimeClickedProdInv = fFirstTimeClickedWaterInv = true;
    pgMain->setCurrentIndex(ipInventory);
    PageChange();
    fSignals->SetOnSignalChange([this](TNewSignalClient*, const QString& aKey, const QString& aText,
                                       int32_t, const TObjectPtr&) { OnSignal(aKey, aText); });
    fSignals->RegisterKey(QStringLiteral("fRNT"));
    fTreeViewMode = 0;
    fInventoryPage->FillProductTypes();

    // With the crop window the window serves the cropping side: its deliveries, not the wool's.
    if (fProduceDeliveryPage->Grid())
        pgMain->setTabVisible(ipFleeceDelivery, false);
    fCameFromEvent = fRefreshDeliveryGrid = fRefreshWaterInventoryGrid = false;
    RestoreLayout();
    // The tree starts with crop and capacity in its captions. The call below does not fill it yet,
    // as PopulateTree returns while the window is hidden; FormShow brings the fill about through
    // the page change.
    fTreeViewMode = 2;
    PopulateTree();
    OnActivate = [this](QObject*) { FormActivate(); };
}

// The layout is stored while the grids still exist, then the pages go, then the trees are emptied.
// After a livestock session the livestock window, if there is one, is told to refresh.
TfrmCropInventory::~TfrmCropInventory()
{
    fSignals->UnRegisterKey(QStringLiteral("fRNT"));
    StoreLayout();
    // The page's grid reads the facade's table: it goes before the facade does.
    delete pgMain;
    // PageChange and PopulateTree test this pointer, so a late call ends there.
    pgMain = nullptr;
    // Clearing a tree with a selection would run tvStorageSelectionChanged, which uses the tab
    // widget that has just been deleted.
    const QSignalBlocker block(tvStorage);
    tvStorage->Clear();
    tvDelivery->Clear();
    if (fSourceModule == TQuorvelModules::qmLivestock &&
        GlobalContainer().HasService<ILivestockMain>())
        GlobalContainer().Resolve<ILivestockMain>()->RefreshAfterEventPosted();
    // Cleared only while it still points here, so a window that registered itself later keeps its
    // place.
    if (frmCropInventory() == this)
        frmCropInventory() = nullptr;
    if (CropInventoryWindow() == this)
        CropInventoryWindow() = nullptr;
}

TDbDatabase& TfrmCropInventory::Database() const
{
    return fCropInventory->InventoryData().Database();
}

// Without a registered support mode service the answer is false.
bool TfrmCropInventory::SupportMode() const
{
    return GlobalContainer().HasService<IQuorvelSupportMode>() &&
           GlobalContainer().Resolve<IQuorvelSupportMode>()->IsSupportMode();
}

void TfrmCropInventory::BuildControls()
{
    // The red part of the window colour is used for all three channels, so the panel comes out as
    // a neutral grey.
    SetPanelGrey(*this, palette().color(QPalette::Window).red());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splLeft"));
    layout->addWidget(splitter);
    splitter->addWidget(BuildLeftPanel());

    pgMain = new QTabWidget(splitter);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    // The tabs must be added in the order of the ip constants, since the rest of the window uses
    // those as tab indexes.
    fInventoryPage = new TInventoryPage(*this, pgMain);
    pgMain->addTab(fInventoryPage, QStringLiteral("Inventory"));
    fProducePage = new TProduceInventoryPage(*this, pgMain);
    pgMain->addTab(fProducePage, QStringLiteral("Produce Inventory"));
    fProduceDeliveryPage = new TProduceDeliveryPage(*this, pgMain);
    pgMain->addTab(fProduceDeliveryPage, QStringLiteral("Produce Delivery"));
    fWaterPage = new TWaterInventoryPage(*this, pgMain);
    pgMain->addTab(fWaterPage, QStringLiteral("Water Inventory"));
    fFleeceDeliveryPage = new TFleeceDeliveryPage(*this, pgMain);
    pgMain->addTab(fFleeceDeliveryPage, QStringLiteral("Fleece Delivery"));
    splitter->addWidget(pgMain);
    splitter->setStretchFactor(1, 1);
    // Connected after the tabs are in. Adding the first tab makes it current, and the signal would
    // otherwise run PageChange while the later pages do not yet exist.
    connect(pgMain, &QTabWidget::currentChanged, this, [this] { PageChange(); });
    // The page can go before the window does, in the destructor; this leaves no dangling pointer
    // behind.
    connect(fInventoryPage, &TInventoryPage::destroyed, this, [this] { fInventoryPage = nullptr; });
}

QWidget* TfrmCropInventory::BuildLeftPanel()
{
    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    SetPanelGrey(*pnlLeft, 250);
    pnlLeft->setMinimumWidth(ScaleValue(MinimumLeftPanelWidth));
    auto* column = new QVBoxLayout(pnlLeft);
    column->setContentsMargins(4, 4, 4, 4);
    lblStorages = new QLabel(QStringLiteral("Storages"), pnlLeft);
    lblStorages->setObjectName(QStringLiteral("lblStorages"));
    lblStorages->setStyleSheet(QStringLiteral("font-weight: bold; background: rgb(245,245,245)"));
    column->addWidget(lblStorages);

    pnlPropertyFilter = new QWidget(pnlLeft);
    pnlPropertyFilter->setObjectName(QStringLiteral("pnlPropertyFilter"));
    SetPanelGrey(*pnlPropertyFilter, 248);
    auto* filterRow = new QHBoxLayout(pnlPropertyFilter);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addWidget(new QLabel(QStringLiteral("Property"), pnlPropertyFilter));
    cmbPropertyFilter = new QComboBox(pnlPropertyFilter);
    cmbPropertyFilter->setObjectName(QStringLiteral("cmbPropertyFilter"));
    filterRow->addWidget(cmbPropertyFilter, 1);
    connect(cmbPropertyFilter, &QComboBox::activated, this, [this] { cmbPropertyFilterChange(); });
    column->addWidget(pnlPropertyFilter);

    pnlActiveInactive = new QWidget(pnlLeft);
    pnlActiveInactive->setObjectName(QStringLiteral("pnlActiveInactive"));
    auto* activeRow = new QHBoxLayout(pnlActiveInactive);
    activeRow->setContentsMargins(0, 0, 0, 0);
    auto* active = new QCheckBox(QStringLiteral("Active"), pnlActiveInactive);
    active->setObjectName(QStringLiteral("chkActive"));
    active->setChecked(true);
    auto* inactive = new QCheckBox(QStringLiteral("Inactive"), pnlActiveInactive);
    inactive->setObjectName(QStringLiteral("chkInactive"));
    activeRow->addWidget(active);
    activeRow->addWidget(inactive);
    column->addWidget(pnlActiveInactive);

    tvStorage = new TMvTreeView(pnlLeft);
    tvStorage->setObjectName(QStringLiteral("tvStorage"));
    column->addWidget(tvStorage, 1);
    connect(tvStorage, &QTreeWidget::itemSelectionChanged, this,
            [this] { tvStorageSelectionChanged(); });
    tvDelivery = new TMvTreeView(pnlLeft);
    tvDelivery->setObjectName(QStringLiteral("tvDelivery"));
    column->addWidget(tvDelivery, 1);
    auto* deliveryMenu = new QMenu(tvDelivery);
    deliveryMenu->setObjectName(QStringLiteral("pmDeliveryTree"));
    deliveryMenu->addAction(QStringLiteral("Expand All"), tvDelivery, &QTreeWidget::expandAll);
    deliveryMenu->addAction(QStringLiteral("Collapse All"), tvDelivery, &QTreeWidget::collapseAll);
    tvDelivery->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvDelivery, &QWidget::customContextMenuRequested, this,
            [this, deliveryMenu](const QPoint& aAt) {
                deliveryMenu->popup(tvDelivery->viewport()->mapToGlobal(aAt));
            });

    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    // Each mode entry rebuilds the tree captions: 0 shows the crop, 1 the quantity and capacity, 2
    // both.
    const auto addMode = [this](const char* aName, const QString& aCaption, int aMode) {
        QAction* action =
            pmTree->addAction(aCaption, this, [this, aMode] { SetTreeViewMode(aMode); });
        // PageChange looks these actions up by name to show them on the produce page alone. The
        // names there and here must agree, or an entry stays visible everywhere.
        action->setObjectName(QLatin1String(aName));
    };
    addMode("mnuCropAndCapacity", QStringLiteral("Crop and Capacity"), 2);
    addMode("mnuCapacity", QStringLiteral("Capacity"), 1);
    addMode("mnuCrop", QStringLiteral("Crop"), 0);
    pmTree->addSeparator();
    pmTree->addAction(QStringLiteral("Expand All"), tvStorage, &QTreeWidget::expandAll);
    pmTree->addAction(QStringLiteral("Collapse All"), tvStorage, &QTreeWidget::collapseAll);
    tvStorage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvStorage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& aAt) { pmTree->popup(tvStorage->viewport()->mapToGlobal(aAt)); });
    return pnlLeft;
}

// The module is set before the window is shown, because showing it refills the tree with the
// properties allowed for that module. The fleece deliveries replace the produce deliveries and the
// water page.
int TfrmCropInventory::ShowModalForLivestock()
{
    fSourceModule = TQuorvelModules::qmLivestock;
    pgMain->setTabVisible(ipProduceDelivery, false);
    pgMain->setTabVisible(ipWaterInventory, false);
    pgMain->setTabVisible(ipFleeceDelivery, true);
    SetCentredOnOwner(true);
    return exec();
}

int TfrmCropInventory::ShowModalForFinancial()
{
    fSourceModule = TQuorvelModules::qmFinancial;
    // With these four hidden, the input inventory is the one page left.
    for (int page : {ipProduceInventory, ipProduceDelivery, ipWaterInventory, ipFleeceDelivery})
        pgMain->setTabVisible(page, false);
    SetCentredOnOwner(true);
    return exec();
}

// Turns a tab index into the StorageTypeID that the storage queries filter on. Both delivery pages
// share type 4; the inventory page and any unknown index, -1 included, give 1.
int TfrmCropInventory::PageStorageType(int aPage) const
{
    switch (aPage) {
    case ipProduceInventory:
        return 2;
    case ipProduceDelivery:
    case ipFleeceDelivery:
        return 4;
    case ipWaterInventory:
        return 3;
    default:
        return 1;
    }
}

// Pages other than the two deliveries are allowed without asking. A refused page also loses its
// tab, but an allowed one is not made visible here, so a tab hidden for the module stays hidden.
bool TfrmCropInventory::DeliveryPageAllowed(int aPage)
{
    int32_t item = 0;
    if (aPage == ipProduceDelivery)
        item = ProduceDeliveryAccessItem;
    else if (aPage == ipFleeceDelivery)
        item = FleeceDeliveryAccessItem;
    else
        return true;
    const bool allowed = fPermission->UserHasPermission(item, atAllowed, NoDataValue) == urOk;
    if (!allowed)
        pgMain->setTabVisible(aPage, false);
    return allowed;
}

// Called for the side effect of hiding refused tabs; the answers are not needed.
void TfrmCropInventory::HideDeliveryPagesByPermission()
{
    DeliveryPageAllowed(ipFleeceDelivery);
    DeliveryPageAllowed(ipProduceDelivery);
}

void TfrmCropInventory::pgMainChange()
{
    PageChange();
}

// Runs on a change of tab, from the constructor and whenever the window is shown, so it must bear
// being run twice for the same page. The steps build on each other: the page is settled first,
// then the controls around it, then its data, then the tree.
void TfrmCropInventory::PageChange()
{
    if (!pgMain)
        return;
    int page = pgMain->currentIndex();
    // The produce deliveries are left only once their unsaved changes are seen to.
    if (fLastPage == ipProduceDelivery && page != ipProduceDelivery &&
        !fProduceDeliveryPage->PageChanging()) {
        // Going back to the tab must not run PageChange again, hence the blocked signals.
        // fLastPage still holds the produce deliveries, so the next attempt to leave asks again.
        const QSignalBlocker block(pgMain);
        pgMain->setCurrentIndex(ipProduceDelivery);
        return;
    }
    // A delivery page is checked whenever it becomes active, whoever made it active: one the
    // user may not see is never shown nor loaded.
    if (!DeliveryPageAllowed(page)) {
        const QSignalBlocker block(pgMain);
        // The local value changes along with the tab, so the remaining steps set the window up for
        // the inventory page.
        page = ipInventory;
        pgMain->setCurrentIndex(page);
    }
    fLastPage = page;
    for (const char* name : {"mnuCropAndCapacity", "mnuCapacity", "mnuCrop"})
        if (auto* action = pmTree->findChild<QAction*>(QLatin1String(name)))
            action->setVisible(page == ipProduceInventory);
    pnlActiveInactive->setVisible(page == ipFleeceDelivery);
    const bool deliveries = page == ipProduceDelivery || page == ipFleeceDelivery;
    tvDelivery->setVisible(deliveries);
    tvStorage->setVisible(!deliveries);
    tvStorage->SetMultiSelectEnabled(page == ipInventory);
    // If something was selected, this runs tvStorageSelectionChanged without a node and sets the
    // current storage to 0, so a storage of the former page is not carried into the new one.
    tvStorage->clearSelection();

    // The delivery pages have no such flag; they see to their data in PageActivated below.
    if ((page == ipInventory && fFirstTimeClickedInventory) ||
        (page == ipProduceInventory && fFirstTimeClickedProdInv) ||
        (page == ipWaterInventory && fFirstTimeClickedWaterInv))
        Refreshmemtables();

    if (page == ipProduceInventory)
        fProducePage->Clear();
    pnlPropertyFilter->setVisible(page != ipProduceDelivery);
    if (!deliveries) {
        PopulateTree();
        FillPropertyFilter();
        return;
    }
    if (page == ipProduceDelivery)
        fProduceDeliveryPage->PageActivated();
    else
        fFleeceDeliveryPage->PageActivated();
}

// Reloads the data of the page in front and no other. The flags are cleared after the load, so one
// that throws leaves its flag set and the next visit tries again.
void TfrmCropInventory::Refreshmemtables()
{
    switch (pgMain->currentIndex()) {
    case ipInventory:
        fInventoryPage->ReloadInventoryGrid();
        fFirstTimeClickedInventory = false;
        break;
    case ipProduceInventory:
        // Produce and water share these tables. They are loaded, then narrowed to the current
        // storage, and only then does the page read them.
        fStorageHistoryTables->Load();
        fStorageHistoryTables->SetStorage(CurrentStorageID());
        fProducePage->ReloadProduceInventoryGrid();
        fFirstTimeClickedProdInv = false;
        break;
    case ipWaterInventory:
        fStorageHistoryTables->Load();
        fStorageHistoryTables->SetStorage(CurrentStorageID());
        fWaterPage->UpdateWaterInvTable();
        fFirstTimeClickedWaterInv = false;
        break;
    default:
        break;
    }
}

// Reloads the input inventory grid whichever page is in front, since dialogs call it through the
// form interface.
void TfrmCropInventory::RefreshInventoryTable()
{
    fInventoryPage->ReloadInventoryGrid();
}

TMvMemTable* TfrmCropInventory::StorageHistoryMemTable()
{
    return &fStorageHistoryTables->StorageHistory();
}

// Builds the text of a storage node. For "Silo 1" with wheat, 12.348 on hand and a capacity of 50,
// a fill gives "Silo 1 (Wheat)" in mode 0, "Silo 1 (12.35 / 50)" in mode 1 and "Silo 1 (Wheat,
// 12.35 / 50)" in mode 2. Without a crop name the crop part is dropped.
QString TfrmCropInventory::StorageCaption(const QString& aName, int32_t aCropTypeID,
                                          double aCurrentTotal, double aCapacity,
                                          bool aRefresh) const
{
    QString cropType;
    if (aCropTypeID > 0) {
        QSqlQuery q = Database().Execute(
            QStringLiteral("SELECT \"CropType\" FROM \"CropTypes\" WHERE \"CropTypeID\" = ?"),
            {aCropTypeID});
        if (q.next())
            cropType = q.value(0).toString();
    }
    // The fill writes the current total to two decimals at most, as "0.##" does; a refresh
    // writes it plainly.
    const double shown = aRefresh ? aCurrentTotal : std::round(aCurrentTotal * 100) / 100;
    // The test for "Empty" uses the total before rounding, so 0.004 shows as 0 and not as "Empty".
    const QString trimmed =
        aCurrentTotal == 0 ? QStringLiteral("Empty") : QString::number(shown, 'g', 15);
    const QString capacity = QString::number(aCapacity, 'g', 15);
    switch (fTreeViewMode) {
    case 0:
        // Both texts are put in by one call, so a storage name that contains "%2" is left as it
        // is.
        return cropType.isEmpty() ? aName : QStringLiteral("%1 (%2)").arg(aName, cropType);
    case 1:
        return QStringLiteral("%1 (%2 / %3)").arg(aName, trimmed, capacity);
    default:
        return cropType.isEmpty()
                   ? QString::fromLatin1(aRefresh ? "%1 (%2 / %3)" : "%1 ( %2 / %3)")
                         .arg(aName, trimmed, capacity)
                   : QStringLiteral("%1 (%2, %3 / %4)").arg(aName, cropType, trimmed, capacity);
    }
}

// Refills the storage tree for the page in front: properties at the top level, their storages
// below. A property is left out when the filter names another one, when the module's permission
// refuses it, or when it has no storage of the page's type.
void TfrmCropInventory::PopulateTree()
{
    if (!isVisible() || !pgMain)
        return;
    const int page = pgMain->currentIndex();
    const int storageType = PageStorageType(page);
    tvStorage->BeginUpdate();
    tvStorage->Clear();
    // This set is rebuilt along with the tree, so it holds the storages that passed the filter and
    // the permission check, and changes with the page.
    fAccessibleStorages.Clear();

    struct TStorageRow
    {
        int32_t StorageID;
        int32_t PropertyID;
        QString Name;
        int32_t CropTypeID;
        double CurrentTotal;
        double Capacity;
    };
    std::vector<TStorageRow> storages;
    // All storages of the type are read in one statement and matched to their properties in
    // memory, which spares a query per property.
    QSqlQuery q = Database().Execute(
        QStringLiteral("SELECT \"StorageID\", \"PropertyID\", \"StorageName\", \"CropTypeID\", "
                       "\"CurrentTotal\", \"TotalCapacity\" FROM \"Strg\" WHERE "
                       "\"StorageTypeID\" = ?"),
        {storageType});
    while (q.next())
        storages.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                            q.value(3).toInt(), q.value(4).toDouble(), q.value(5).toDouble()});

    TDbTable properties(&Database());
    properties.SetTableName(QStringLiteral("Property"));
    properties.Open();
    // The branches are built detached and handed to the tree together, after the loop.
    std::vector<std::unique_ptr<TMvTreeNode>> roots;
    for (properties.First(); !properties.Eof(); properties.Next()) {
        const int32_t propertyID = properties.FieldValue(QStringLiteral("PropertyID")).toInt();
        const QString propertyName =
            properties.FieldValue(QStringLiteral("PropertyName")).toString();
        if (!fPropertyFilter.isEmpty() && propertyName != fPropertyFilter)
            continue;
        if (!PropertyAllowedForModule(*fPermission, properties, fSourceModule))
            continue;
        const bool hasStorages =
            std::any_of(storages.begin(), storages.end(),
                        [&](const TStorageRow& s) { return s.PropertyID == propertyID; });
        if (!hasStorages)
            continue;
        auto data = std::make_unique<TCropNavTreeNode>();
        data->ID = propertyID;
        data->NodeType = cntProperty;
        data->Caption = propertyName;
        auto root = TMvTreeView::NewNode(propertyName, std::move(data));
        root->StringData1 = QString::number(propertyID);
        root->StringData2 = propertyName;
        root->StateIndex = 2;
        for (const TStorageRow& storage : storages) {
            if (storage.PropertyID != propertyID)
                continue;
            auto storageData = std::make_unique<TCropNavTreeNode>();
            storageData->ID = storage.StorageID;
            storageData->NodeType = cntStorage;
            storageData->Caption = storage.Name;
            // Crop, quantity and capacity are shown on the produce page; elsewhere the plain name
            // serves.
            const QString caption =
                page == ipProduceInventory
                    ? StorageCaption(storage.Name, storage.CropTypeID, storage.CurrentTotal,
                                     storage.Capacity, false)
                    : storage.Name;
            // The root owns the child, so the returned pointer is good only as long as the root
            // is.
            TMvTreeNode* node =
                TMvTreeView::AddDetachedChild(*root, caption, std::move(storageData));
            node->StringData1 = QString::number(storage.StorageID);
            node->StringData2 = storage.Name;
            node->StateIndex = 2;
            fAccessibleStorages.Add(storage.StorageID);
        }
        roots.push_back(std::move(root));
    }
    tvStorage->AddRoots(std::move(roots));
    tvStorage->SortAlphabetically();
    tvStorage->FullExpand();
    tvStorage->EndUpdate();

    // The inventory page starts on the first property, the other pages on the first storage, as
    // they work on a single one. An empty tree leaves nothing selected.
    const int level = page == ipInventory ? 0 : 1;
    for (TMvTreeNode* node = tvStorage->First(); node; node = tvStorage->Next(node))
        if (node->Level() == level) {
            if (tvStorage->MultiSelectEnabled())
                node->MultiSelected = true;
            // This sends the selection change that sets the current storage and filters the page,
            // so the node is marked just before it.
            tvStorage->setCurrentItem(node);
            break;
        }
}

// The whole tree is rebuilt, so the selection goes back to its first node.
void TfrmCropInventory::SetTreeViewMode(int aMode)
{
    fTreeViewMode = aMode;
    PopulateTree();
}

// Rewrites one node in place after its storage changed, which keeps the selection and the expanded
// branches that a refill would lose. A storage that is not in the tree costs no query.
void TfrmCropInventory::RefreshStorageNodeText(int32_t aStorageID)
{
    for (TMvTreeNode* node = tvStorage->First(); node; node = tvStorage->Next(node)) {
        TCropNavTreeNode* data = NodeData(node);
        if (!data || data->NodeType != cntStorage || data->ID != aStorageID)
            continue;
        QSqlQuery q = Database().Execute(
            QStringLiteral("SELECT \"StorageName\", \"CropTypeID\", \"CurrentTotal\", "
                           "\"TotalCapacity\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
            {aStorageID});
        // When the storage has been deleted in the meantime the node keeps its old text.
        if (!q.next())
            return;
        data->Caption = q.value(0).toString();
        node->StringData2 = data->Caption;
        node->SetText(StorageCaption(data->Caption, q.value(1).toInt(), q.value(2).toDouble(),
                                     q.value(3).toDouble(), true));
        return;
    }
}

void TfrmCropInventory::OnSignal(const QString& aKey, const QString& aText)
{
    if (aKey != QStringLiteral("fRNT"))
        return;
    bool ok = false;
    const int32_t storageID = aText.toInt(&ok);
    // The signal's text is a StorageID: "17" refreshes the node of storage 17. A text that is not
    // a number is passed on as -1.
    RefreshStorageNodeText(ok ? storageID : -1);
}

// Lists the allowed properties that have at least one storage of the page's type. Signals are
// blocked while the box is emptied and refilled, and the former choice is put back by its text.
void TfrmCropInventory::FillPropertyFilter()
{
    const QString chosen = cmbPropertyFilter->currentText();
    const QSignalBlocker block(cmbPropertyFilter);
    cmbPropertyFilter->clear();
    cmbPropertyFilter->addItem(ShowAll);
    TDbTable properties(&Database());
    properties.SetTableName(QStringLiteral("Property"));
    properties.Open();
    QStringList names;
    for (properties.First(); !properties.Eof(); properties.Next()) {
        if (!PropertyAllowedForModule(*fPermission, properties, fSourceModule))
            continue;
        QSqlQuery q =
            Database().Execute(QStringLiteral("SELECT 1 FROM \"Strg\" WHERE \"PropertyID\" = ? AND "
                                              "\"StorageTypeID\" = ?"),
                               {properties.FieldValue(QStringLiteral("PropertyID")),
                                PageStorageType(pgMain->currentIndex())});
        if (q.next())
            names << properties.FieldValue(QStringLiteral("PropertyName")).toString();
    }
    names.sort(Qt::CaseInsensitive);
    cmbPropertyFilter->addItems(names);
    const int index = cmbPropertyFilter->findText(chosen);
    // findText gives -1 when the former choice is no longer listed, and the maximum turns that
    // into 0, the "Show All" item.
    cmbPropertyFilter->setCurrentIndex(std::max(0, index));
}

void TfrmCropInventory::cmbPropertyFilterChange()
{
    // Index 0 is "Show All" and is kept as an empty filter, which PopulateTree takes as no
    // restriction. Otherwise the filter is the property's name, compared exactly.
    fPropertyFilter =
        cmbPropertyFilter->currentIndex() <= 0 ? QString() : cmbPropertyFilter->currentText();
    PopulateTree();
}

// Carries a selection in the tree over to the current storage, the marks of a multiple selection
// and the page in front.
void TfrmCropInventory::tvStorageSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = tvStorage->selectedItems();
    auto* node = selected.isEmpty() ? nullptr : static_cast<TMvTreeNode*>(selected.first());
    // The produce page works on one storage at a time: a property stands for its first storage.
    if (node && node->Level() == 0 && pgMain->currentIndex() == ipProduceInventory &&
        node->ChildCount() > 0) {
        // Choosing the child sends a new selection change, and that second call does the work, so
        // this one stops here.
        tvStorage->setCurrentItem(node->Child(0));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TCropNavTreeNode* data = NodeData(node);
    // A property, or no selection at all, gives 0.
    CurrentStorageID() = data && data->NodeType == cntStorage ? data->ID : 0;
    if (node && tvStorage->MultiSelectEnabled()) {
        // A plain click leaves the clicked node as the only marked one. With Ctrl held the earlier
        // marks stay, so clicking A and then Ctrl-clicking B marks both.
        if (!(QApplication::keyboardModifiers() & Qt::ControlModifier))
            for (TMvTreeNode* other = tvStorage->First(); other; other = tvStorage->Next(other))
                other->MultiSelected = false;
        node->MultiSelected = true;
    }
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The inventory filter needs a node, while the produce and water pages are also told when
    // nothing is selected.
    if (pgMain->currentIndex() == ipInventory && node)
        fInventoryPage->FilterInventoryGrid(node);
    else if (pgMain->currentIndex() == ipProduceInventory)
        fProducePage->StorageSelected(node);
    else if (pgMain->currentIndex() == ipWaterInventory)
        fWaterPage->StorageSelected(node);
}

void TfrmCropInventory::showEvent(QShowEvent* event)
{
    TfrmPanelClient::showEvent(event);
    FormShow();
}

bool TfrmCropInventory::event(QEvent* event)
{
    const bool handled = TfrmPanelClient::event(event);
    // Hosted in a panel the window is never activated itself: its host says so instead.
    if (event->type() == QEvent::WindowActivate && !IsHosted())
        FormActivate();
    return handled;
}

void TfrmCropInventory::closeEvent(QCloseEvent* event)
{
    TfrmPanelClient::closeEvent(event);
    // The base class may refuse the close, in which case the window stays and the crop window is
    // left alone. The same goes when there is no crop window.
    if (!event->isAccepted() || !FrmCropsMain)
        return;
    // In the crop window's place, the window gives it back with its default form.
    TFrmCropActivityMain& main = FrmCropsMain->ActivityMain();
    // The main form is put back only if the panel still shows this window.
    if (FrmCropsMain->FormbasePanel()->Form() == this)
        FrmCropsMain->ShowFormInHost(&main);
    main.ShowDefaultActivityForm(false, 0);
}

void TfrmCropInventory::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    // The former state is remembered and restored by the guard, so a window whose updates were
    // already off does not have them switched on, even when a step below throws.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    const auto unlock = qScopeGuard([this, updates] { setUpdatesEnabled(updates); });
    TfrmPanelClient::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    fProduceDeliveryPage->HostMonitorDpiChanged(OldDPI, NewDPI);
    fFleeceDeliveryPage->HostMonitorDpiChanged(OldDPI, NewDPI);
}

void TfrmCropInventory::FormActivate()
{
    if (fProducePage)
        fProducePage->FormActivated();
}

// Brings the window up to date each time it is shown, including work left behind while it was
// hidden: a delivery grid to reload, a water grid to refresh or a storage to select again.
void TfrmCropInventory::FormShow()
{
    // Copied before the page change, which refills the tree and selects its first node; the wanted
    // storage is looked up afterwards.
    const int32_t reselect = fCurProdInvStorage;
    // The window is visible by now, so PopulateTree no longer returns early and the tree is
    // filled.
    pgMainChange();
    if (!tvStorage->Selected() && tvStorage->First()) {
        if (tvStorage->MultiSelectEnabled())
            tvStorage->First()->MultiSelected = true;
        tvStorage->setCurrentItem(tvStorage->First());
    }
    if (fRefreshDeliveryGrid) {
        fProduceDeliveryPage->ReloadSelectedGroup();
        fRefreshDeliveryGrid = false;
    }
    // One piece of work left by an activity of the crop window.
    if (fRefreshWaterInventoryGrid) {
        fWaterPage->UpdateWaterInvTable();
    } else if (reselect > 0) {
        for (TMvTreeNode* node = tvStorage->First(); node; node = tvStorage->Next(node))
            if (TCropNavTreeNode* data = NodeData(node);
                data && data->NodeType == cntStorage && data->ID == reselect)
                tvStorage->setCurrentItem(node);
    }
    // Both requests are dropped once seen to, so the next showing does not repeat them.
    fRefreshWaterInventoryGrid = false;
    fCurProdInvStorage = 0;
    HideDeliveryPagesByPermission();
    fInventoryPage->UpdateButtons();
    // On the inventory page the grid ends up filtered by the first node of the tree, whatever was
    // selected before.
    if (TMvTreeNode* top = tvStorage->First(); top && pgMain->currentIndex() == ipInventory)
        fInventoryPage->FilterInventoryGrid(top);
}

void TfrmCropInventory::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    fInventoryPage->SetReadOnly(aValue);
    fProduceDeliveryPage->SetReadOnly(aValue);
    fProducePage->SetReadOnly(aValue);
    fWaterPage->SetReadOnly(aValue);
}

// Answers false when there is no crop window, and then nothing is opened. Otherwise the activity's
// nodes are ticked first, the activity form is shown, and this window is named as the next form.
bool TfrmCropInventory::OpenActivityInCropWindow(int32_t aActivityTypeID,
                                                 int32_t aActivityHistoryID, int32_t aSeasonID)
{
    if (!FrmCropsMain)
        return false;
    TFrmCropActivityMain& main = FrmCropsMain->ActivityMain();
    main.TickNodesForActivity(aActivityHistoryID);
    FrmCropsMain->ShowCropActivityForm(static_cast<int16_t>(aActivityTypeID), aActivityHistoryID,
                                       aSeasonID);
    main.SetNextForm(this, QStringLiteral("TfrmCropInventory"));
    return true;
}

void TfrmCropInventory::SaveLivestockDeliveryGridSettings()
{
    fFleeceDeliveryPage->SaveLivestockDeliveryGridSettings();
}

// Lets Alt and a letter press a button of the page in front: a caption of "&Reload" answers to
// Alt+R. The first visible and enabled match is clicked and the key goes no further; without a
// match it goes to the base class.
void TfrmCropInventory::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier && event->key() >= Qt::Key_A &&
        event->key() <= Qt::Key_Z) {
        const QChar letter = QChar(event->key()).toLower();
        for (QAbstractButton* button : pgMain->currentWidget()->findChildren<QAbstractButton*>()) {
            const QString text = button->text();
            const int amp = text.indexOf(u'&');
            // An ampersand at the very end of a caption has no letter after it, and the length
            // check keeps the read inside the text.
            if (button->isVisible() && button->isEnabled() && amp >= 0 && amp + 1 < text.size() &&
                text.at(amp + 1).toLower() == letter) {
                button->click();
                return;
            }
        }
    }
    TfrmPanelClient::keyPressEvent(event);
}

int32_t TfrmCropInventory::UpdateInventoryEventsStorageHistory(const TStorageHistoryWrite& aRow)
{
    // The leading colons are needed, because inside the class the member of the same name hides
    // the free function.
    return ::UpdateInventoryEventsStorageHistory(*fCropInventory, aRow);
}

int32_t
TfrmCropInventory::UpdateProduceInventoryEventsStorageHistory(const TStorageHistoryWrite& aRow)
{
    return ::UpdateProduceInventoryEventsStorageHistory(*fCropInventory, aRow);
}

bool TfrmCropInventory::PurchasesExistForBatch(int32_t aStorageID, int32_t aProductID,
                                               const QString& aBatchNum, TDateTime aExpiryDate)
{
    return fCropInventory->PurchaseExistsForBatch(aStorageID, aProductID, aBatchNum, aExpiryDate,
                                                  -1);
}

void TfrmCropInventory::DeleteStorageBatch(int32_t aStorageID, int32_t aProductID,
                                           const QString& aBatchNum, TDateTime aExpiryDate)
{
    fCropInventory->DeleteStorageBatch(aStorageID, aProductID, aBatchNum, aExpiryDate);
}

// Lists the chosen properties with their storages indented below, as the title of a printed grid.
// A marked property brings in all its storages. If "North" is unmarked and holds A and B with B
// selected, the lines are "North" and an indented "B". With nothing chosen the title is empty.
QString TfrmCropInventory::BuildStorageSelectionTitle() const
{
    QStringList lines;
    for (int i = 0; i < tvStorage->RootCount(); ++i) {
        TMvTreeNode* property = tvStorage->Root(i);
        QStringList storages;
        for (int c = 0; c < property->ChildCount(); ++c) {
            TMvTreeNode* storage = property->Child(c);
            if (property->MultiSelected || storage->MultiSelected || storage->isSelected())
                storages << QStringLiteral("        ") + storage->Text();
        }
        if (property->MultiSelected || !storages.isEmpty())
            lines << property->Text() << storages;
    }
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// The grid's report: landscape, the title at the left in 10 points, today's date and the
// program's name at the foot of every page.
void SetUpPrintLink(TMvGridReportLink& aLink, const QString& aTitle)
{
    aLink.Landscape = true;
    aLink.ReportTitle = aTitle;
    aLink.TitlePointSize = 10;
    SetCroppingReportFooter(aLink);
}

} // namespace

// The produce page prints its own grid; from any other page the input inventory's grid is taken.
TmvcxCustomTableView& TfrmCropInventory::PrintedView() const
{
    if (pgMain->currentIndex() == ipProduceInventory)
        return fProducePage->View();
    return fInventoryPage->View();
}

// Builds the report's pages without opening a preview, with the same set-up that PrintGrid uses.
std::shared_ptr<TPageStore> TfrmCropInventory::PrintPages() const
{
    TMvGridReportLink link(&PrintedView());
    SetUpPrintLink(link, BuildStorageSelectionTitle());
    return link.CreatePages();
}

void TfrmCropInventory::PrintGrid()
{
    PrintGrid(PrintedView(), BuildStorageSelectionTitle());
}

void TfrmCropInventory::PrintGrid(TmvcxCustomTableView& aView, const QString& aTitle)
{
    TMvGridReportLink link(&aView);
    SetUpPrintLink(link, aTitle);
    link.Preview();
}

// Sets the width of the left panel and the grids' saved layouts. It needs the pages and the panel,
// so it runs after BuildControls.
void TfrmCropInventory::RestoreLayout()
{
    int width = ScaleValue(MinimumLeftPanelWidth);
    try {
        TCropOptions& options = EnsureCropOptions();
        fStoredSplitterWidth = options.InventorySplitterHome();
        // The width is stored unscaled and scaled for the screen here. A stored 250 gives way to
        // the minimum of 290, while a stored 400 is used, both scaled.
        width = std::max(width, ScaleValue(fStoredSplitterWidth));
    } catch (const std::exception&) {
        // No panel has this width, so StoreLayout will see a difference and try to save the actual
        // one.
        fStoredSplitterWidth = -1;
    }
    pnlLeft->resize(width, pnlLeft->height());
    RestoreGridViewFromRegistry(fInventoryPage->View(), InventoryGridName,
                                GetCroppingGridsRegistryKey(), false);
    // The produce and water grids are never grouped.
    RestoreGridViewFromRegistry(fProducePage->View(), ProduceGridName,
                                GetCroppingGridsRegistryKey(), true);
    RestoreGridViewFromRegistry(fWaterPage->View(), WaterGridName, GetCroppingGridsRegistryKey(),
                                true);
}

void TfrmCropInventory::StoreLayout()
{
    StoreGridViewToRegistry(fInventoryPage->View(), InventoryGridName,
                            GetCroppingGridsRegistryKey());
    StoreGridViewToRegistry(fProducePage->View(), ProduceGridName, GetCroppingGridsRegistryKey());
    StoreGridViewToRegistry(fWaterPage->View(), WaterGridName, GetCroppingGridsRegistryKey());
    // Taken back to the unscaled measure, so that it can be compared with the stored width on a
    // screen of any scale. When the two are equal the options are not written at all.
    const int width = NormaliseValue(pnlLeft->width());
    if (width == fStoredSplitterWidth)
        return;
    try {
        TCropOptions& options = EnsureCropOptions();
        options.SetInventorySplitterHome(width);
        options.SaveOptions();
    } catch (const std::exception&) {
        // Without the options service the width is simply not kept.
    }
}
