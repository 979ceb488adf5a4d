/*
 * Fills the window's delivery tree with the livestock side's groups and loads a grid with the
 * deliveries of the node picked there. Control runs from PageActivated, which makes the grid and
 * fills the tree, through the tree's selection signal to LivestockTreeViewDeliveryChanging, which
 * sets the current IDs and loads the grid. The tree is shared with another page, so the signal
 * handlers act only while this page is the current one. Where a selection must not load anything
 * by itself, the tree's signals are blocked. ReopenAtDelivery takes the same path from outside.
 */
#include "inventory/forms/CropFleeceDeliveryPageH.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/trees/CropStorageTreeP.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/MvNexusDB.h"
#include "inventory/forms/CropDeliveryPagesP.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "livestock/forms/FDeliveryGridFormH.h"
#include "livestock/forms/FShearCrutchBaseH.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvUpdatesLock.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A grid filter no delivery passes.
constexpr int32_t NoStorage = -1;

} // namespace

TFleeceDeliveryPage::TFleeceDeliveryPage(TfrmCropInventory& aForm, QWidget* aParent)
    : QWidget(aParent)
    , fForm(aForm)
{
    setObjectName(QStringLiteral("tsFleeceDelivery"));
    BuildControls();
    btnPrint->setEnabled(false);
    connect(&fForm.DeliveryTree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* aNode) {
                if (fForm.PageControl().currentWidget() == this)
                    LivestockTreeViewDeliveryChanging(static_cast<TMvTreeNode*>(aNode));
            });
    // The boxes belong to the form and are found by name; one that is missing is passed over. A
    // box set with setChecked does not emit clicked, so doing that in code does not refill the
    // tree.
    for (const char* box : {"chkActive", "chkInactive"})
        if (auto* check = fForm.findChild<QCheckBox*>(QLatin1String(box)))
            connect(check, &QCheckBox::clicked, this, [this] {
                if (fForm.PageControl().currentWidget() == this)
                    PopulateDeliveryTree();
            });
}

TFleeceDeliveryPage::~TFleeceDeliveryPage()
{
    // The page owns the grid through its unique_ptr, which goes before the child widgets do. The
    // panel therefore lets go of the form first, while both still exist.
    if (fFrmLivestockDeliveryGrid)
        pnlFleeceGrid->SetForm(nullptr);
}

void TFleeceDeliveryPage::BuildControls()
{
    auto* column = new QVBoxLayout(this);
    QHBoxLayout& row = BuildPageToolBar(*this, *column, "pnlFleeceToolBar");
    btnPrint = AddToolBarButton(row, "btnPrint", QStringLiteral("&Print"));
    btnClose = AddToolBarButton(row, "btnClose", QStringLiteral("&Close"));
    connect(btnPrint, &QPushButton::clicked, this, [this] { actPrintExecute(); });
    connect(btnClose, &QPushButton::clicked, &fForm, &QDialog::close);
    FinishPageToolBar(row);
    pnlFleeceGrid = new TcsFormPanel(this);
    pnlFleeceGrid->setObjectName(QStringLiteral("pnlFleeceGrid"));
    column->addWidget(pnlFleeceGrid, 1);
}

void TFleeceDeliveryPage::CreateDeliveryGrid()
{
    // A dataset's database is always the program's own kind, which adds nothing the grid
    // reads beyond the engine's database.
    auto* database = static_cast<TMvDataBase*>(&fForm.Database());
    fFrmLivestockDeliveryGrid = std::make_unique<TfrmFDeliveryGridForm>(
        TMainDatabaseFactory([database] { return database; }), TDeliveryGridMode::dgmInventory);
    TfrmFDeliveryGridForm& grid = *fFrmLivestockDeliveryGrid;
    grid.LoadDeliveriesForStorage(0);
    HostDeliveryForm(*pnlFleeceGrid, &grid, &fForm);
    grid.SetAnEdit(false);
    grid.OnSaveInventoryGridSettings = [this] { SaveLivestockDeliveryGridSettings(); };
    // A delivery's shearing opens for editing where the user stands, and brings the window back
    // there when it closes.
    grid.OnEditActivityFromInventory = [this](QWidget* aActivityForm, int32_t aEventID,
                                              int32_t aAnimalID, int32_t aDeliveryID,
                                              const QString& aFilter) {
        // A form of another class is left alone. The three current IDs are read when the call
        // comes, so they are the selection the user stands on at that moment, not that of the
        // grid's creation.
        auto* shearing = qobject_cast<TfrmShearCrutchBase*>(aActivityForm);
        if (!shearing)
            return;
        shearing->EditEvent(aEventID, aAnimalID);
        shearing->SetLaunchedFromInventory(aDeliveryID, aFilter, fCurrentDeliveryGroupID,
                                           fCurrentLocation, fCurrentClient);
    };
    grid.OnCloseInventory = [this] { fForm.close(); };
}

void TFleeceDeliveryPage::PageActivated()
{
    // The grid has to exist before the tree is filled: the selection that ends the filling is what
    // loads it, and the selection handler does nothing without a grid.
    if (!fFrmLivestockDeliveryGrid)
        CreateDeliveryGrid();
    // The two pages share the tree; this one marks its selected node.
    TMvTreeView& tree = fForm.DeliveryTree();
    tree.OnCalcNodeAttributes = HighlightSelectedTreeNode;
    tree.OnDrawText = nullptr;
    PopulateDeliveryTree();
}

void TFleeceDeliveryPage::PopulateDeliveryTree()
{
    TMvTreeView& tree = fForm.DeliveryTree();
    // The key is copied before the refill, which may delete the nodes; a node pointer kept across
    // it could be left dangling.
    const TDeliveryNodeKey selected = SelectedDeliveryNode(tree);
    const auto* active = fForm.findChild<QCheckBox*>(QStringLiteral("chkActive"));
    const auto* inactive = fForm.findChild<QCheckBox*>(QStringLiteral("chkInactive"));
    {
        // No change of the current item may reach the selection handler while the tree is half
        // filled.
        const QSignalBlocker block(&tree);
        tree.BeginUpdate();
        PopulateStorageTree(fForm.Database(), tree, 0, 1, true, active && active->isChecked(),
                            inactive && inactive->isChecked());
        // A client is listed for its groups: one whose groups the boxes leave out goes too.
        for (int i = tree.RootCount() - 1; i >= 0; --i)
            if (tree.Root(i)->ChildCount() == 0)
                delete tree.Root(i);
        tree.EndUpdate();
    }
    // With no node to stand on, the grid is filtered to StorageID -1, so nothing of the earlier
    // selection stays in view, and printing is off until a node is chosen.
    if (tree.Count() == 0) {
        fCurrentClient = fCurrentLocation = fCurrentDeliveryGroupID = 0;
        btnPrint->setEnabled(false);
        if (fFrmLivestockDeliveryGrid)
            fFrmLivestockDeliveryGrid->SetTableFilter(QStringLiteral("StorageID"), NoStorage);
        return;
    }
    // Opened at a delivery, the window keeps the caller's node and what the grid shows of it.
    if (fForm.CameFromEvent()) {
        // Signals stay blocked so that the grid is not loaded again; a node no longer listed
        // leaves the tree without a current item.
        const QSignalBlocker block(&tree);
        tree.setCurrentItem(FindDeliveryNode(tree, selected));
        return;
    }
    TMvTreeNode* node = FindDeliveryNode(tree, selected);
    if (!node)
        node = FindFirstTreeNodeAtLevel(tree, dtlGroup);
    // Signals work again here: making the node current is what runs the selection handler and
    // loads the grid.
    if (node)
        tree.setCurrentItem(node);
}

void TFleeceDeliveryPage::LivestockTreeViewDeliveryChanging(TMvTreeNode* aNode)
{
    if (!aNode || !fFrmLivestockDeliveryGrid)
        return;
    const TMvUpdatesLock held(fForm);
    TfrmFDeliveryGridForm& grid = *fFrmLivestockDeliveryGrid;
    // A group or a client sets its own ID alone, a location sets itself and its client. The other
    // IDs are cleared, so that a shearing opened from the grid is not handed part of an earlier
    // selection.
    switch (aNode->Level()) {
    case dtlGroup:
        fCurrentLocation = 0;
        fCurrentDeliveryGroupID = aNode->StringData1.toInt();
        fCurrentClient = 0;
        grid.LoadDeliveriesForStorage(fCurrentDeliveryGroupID);
        break;
    case dtlLocation:
        fCurrentLocation = DeliveryLocationID(*aNode);
        fCurrentDeliveryGroupID = 0;
        fCurrentClient = aNode->StringData1.toInt();
        grid.LoadDeliveriesForLocation(fCurrentLocation);
        break;
    default:
        fCurrentLocation = 0;
        fCurrentDeliveryGroupID = 0;
        fCurrentClient = aNode->StringData1.toInt();
        grid.LoadDeliveriesForClient(fCurrentClient);
        break;
    }
    if (TmvcxGroupedTableView* view = grid.DeliveryView())
        view->FullExpand();
    grid.DisableButtons(true);
    btnPrint->setEnabled(true);
}

void TFleeceDeliveryPage::OpenAtDelivery(int32_t aDeliveryID, int32_t aStorageID,
                                         int32_t aLocationID, int32_t aClientID)
{
    // Without the right to the page the window opens on another one, and nothing of the
    // deliveries is loaded.
    if (!fFrmLivestockDeliveryGrid || fForm.PageControl().currentWidget() != this)
        return;
    fFrmLivestockDeliveryGrid->SetDeliveryIDToFocus(aDeliveryID);
    TMvTreeView& tree = fForm.DeliveryTree();
    // A group is found by its StorageID, a location by its client and the client's and its own
    // ID written one after the other, a client by its ID; each only at its own level.
    const QString client = QString::number(aClientID);
    // The group counts first, then the location, then the client. Client 12 with location 345
    // gives the strings "12" and "12345", the form a location node carries.
    TDeliveryNodeKey key{dtlClient, client, {}};
    if (aStorageID > 0)
        key = {dtlGroup, QString::number(aStorageID), {}};
    else if (aLocationID > 0)
        key = {dtlLocation, client, client + QString::number(aLocationID)};
    TMvTreeNode* found = FindDeliveryNode(tree, key);
    if (!found)
        return;
    {
        // The handler is called by hand after this with the signals blocked, so the deliveries
        // load once, also when the node was already current and no signal would come.
        const QSignalBlocker block(&tree);
        tree.setCurrentItem(found);
    }
    LivestockTreeViewDeliveryChanging(found);
}

QString TFleeceDeliveryPage::BuildDeliverySelectionTitle() const
{
    return ::BuildDeliverySelectionTitle(fForm.Database(), fForm.DeliveryTree().Selected());
}

void TFleeceDeliveryPage::SaveLivestockDeliveryGridSettings()
{
    if (fFrmLivestockDeliveryGrid)
        fFrmLivestockDeliveryGrid->StoreGridLayout();
}

void TFleeceDeliveryPage::HostMonitorDpiChanged(int aOldDpi, int aNewDpi)
{
    if (fFrmLivestockDeliveryGrid)
        fFrmLivestockDeliveryGrid->HostMonitorDpiChanged(aOldDpi, aNewDpi);
}

void TFleeceDeliveryPage::actPrintExecute()
{
    if (!fFrmLivestockDeliveryGrid || !btnPrint->isEnabled())
        return;
    if (TmvcxGroupedTableView* view = fFrmLivestockDeliveryGrid->DeliveryView())
        fForm.PrintGrid(*view, BuildDeliverySelectionTitle());
}

TLivestockCropInventory::TLivestockCropInventory(TDbDatabase* aDatabase,
                                                 std::shared_ptr<IUacPermission> aPermission)
    : fDatabase(aDatabase)
    , fPermission(std::move(aPermission))
{}

void TLivestockCropInventory::ReopenAtDelivery(int32_t aDeliveryID, int32_t aStorageID,
                                               int32_t aLocationID, int32_t aClientID,
                                               const QString&, QWidget* aOwner)
{
    // The form lives on the stack and is gone when the modal run returns. SetCameFromEvent comes
    // ahead of the page switch because filling the tree asks for it, and OpenAtDelivery comes
    // after the switch because it needs the page current and its grid made.
    TfrmCropInventory form(aOwner, fDatabase, fPermission);
    form.SetCameFromEvent(true);
    form.PageControl().setCurrentIndex(ipFleeceDelivery);
    form.FleeceDeliveryPage().OpenAtDelivery(aDeliveryID, aStorageID, aLocationID, aClientID);
    form.ShowModalForLivestock();
}
