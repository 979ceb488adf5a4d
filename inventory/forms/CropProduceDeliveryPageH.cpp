/*
 * Shows the harvest deliveries of the group selected in the inventory window's delivery tree and
 * leads from a delivery to its harvesting activity. A move in the tree runs
 * TreeViewDeliveryChanging, which settles unsaved edits before LoadDeliveryGroup replaces the
 * rows; PageChanging settles them the same way before the page is left. Grid events come back
 * through the callbacks set in the constructor and mostly switch buttons. The tree belongs to the
 * form, and fGrid is null without the crop window, so it is tested before a path uses it.
 */
#include "inventory/forms/CropProduceDeliveryPageH.h"

#include "core/base/MvExcept.h"
#include "core/options/QvProductNames.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "crops/trees/CropStorageTreeP.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "inventory/forms/CropDeliveryPagesP.h"
#include "inventory/forms/CropHarvestDeliveryGridH.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvDataSourceModel.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/mvcxModelDataSource.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {} // namespace

TProduceDeliveryPage::TProduceDeliveryPage(TfrmCropInventory& aForm, QWidget* aParent)
    : QWidget(aParent)
    , fForm(aForm)
{
    setObjectName(QStringLiteral("tsProduceDelivery"));
    BuildControls();
    // The deliveries are saved into the crop window's activity store: without that window
    // there is nothing to show them in.
    if (FrmCropsMain) {
        fGrid = std::make_unique<TfrmDeliveryGrid>(&FrmCropsMain->Store(), &fForm.Database());
        fGrid->setFont(QApplication::font());
        HostDeliveryForm(*pnlDeliveryGrid, fGrid.get(), &fForm);
        fGrid->AddEditListener([this](TEditEventType aEvent) { DeliveryGridEdited(aEvent); });
        fGrid->EditHarvestingActivityProc = [this] { EditHarvestingActivity(); };
        fGrid->FocusChangeListener = [this] { UpdateEditHarvestingButton(); };
        fGrid->RestoreLayout(DeliveryLayoutKey());
        // Here the figures' titles stand over their right-aligned figures.
        if (auto* model = qobject_cast<TMvDataSourceModel*>(fGrid->Grid()->model()))
            model->SetRightTitles({QStringLiteral("Quantity"),
                                   QStringLiteral("IncomePerHarvestUnit"), QStringLiteral("Value"),
                                   QStringLiteral("FreightCost")});
    }
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    btnEdit->setEnabled(false);
    btnPrint->setEnabled(false);
    // currentItemChanged comes after the move, so a refusal puts the previous node back, with the
    // tree's signals blocked so that the way back does not ask for confirmation again. Moves made
    // while another page is current are ignored; PageActivated catches up by filling the tree and
    // selecting a node.
    connect(&fForm.DeliveryTree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* aNode, QTreeWidgetItem* aPrevious) {
                if (fForm.PageControl().currentWidget() != this)
                    return;
                if (!TreeViewDeliveryChanging(static_cast<TMvTreeNode*>(aNode))) {
                    const QSignalBlocker block(&fForm.DeliveryTree());
                    fForm.DeliveryTree().setCurrentItem(aPrevious);
                }
            });
}

QString TProduceDeliveryPage::DeliveryLayoutKey()
{
    return GetCroppingGridsRegistryKey() + QStringLiteral("\\DeliveryInventory");
}

// The layout is stored while the grid still stands, and the edit listener, which captures the
// page, is taken off. The panel must let go of the form before fGrid deletes it, because the panel
// as a child widget outlives the members.
TProduceDeliveryPage::~TProduceDeliveryPage()
{
    if (fGrid) {
        fGrid->StoreLayout(DeliveryLayoutKey());
        fGrid->RemoveEditListener();
        pnlDeliveryGrid->SetForm(nullptr);
    }
    // The report's source is a child made before the report grid, and Qt deletes children in that
    // order: the view is detached so that it does not hold a deleted source.
    if (grdReport && grdReport->ActiveView())
        grdReport->ActiveView()->SetDataSource(nullptr);
}

void TProduceDeliveryPage::BuildControls()
{
    auto* column = new QVBoxLayout(this);
    QHBoxLayout& row = BuildPageToolBar(*this, *column, "pnlDeliveryToolBar");
    btnEdit = AddToolBarButton(row, "btnEdit", QStringLiteral("&Edit"));
    btnSave = AddToolBarButton(row, "btnSave", QStringLiteral("&Save"));
    btnCancel = AddToolBarButton(row, "btnCancel", QStringLiteral("Cancel"));
    btnPrint = AddToolBarButton(row, "btnPrint", QStringLiteral("&Print"));
    btnClose = AddToolBarButton(row, "btnClose", QStringLiteral("&Close"));
    // Save and Cancel follow the grid but stay out of sight: the page only shows deliveries.
    btnSave->hide();
    btnCancel->hide();
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditHarvestingActivity(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { actSaveExecute(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { actCancelExecute(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { actPrintExecute(); });
    connect(btnClose, &QPushButton::clicked, &fForm, &QDialog::close);
    FinishPageToolBar(row);
    pnlDeliveryGrid = new TcsFormPanel(this);
    pnlDeliveryGrid->setObjectName(QStringLiteral("pnlDeliveryGrid"));
    SetInventoryPanelGrey(*pnlDeliveryGrid, 248);
    column->addWidget(pnlDeliveryGrid, 1);
}

// The deliveries are read again before the tree is filled, because the node selected there loads
// its group into the grid at once.
void TProduceDeliveryPage::PageActivated()
{
    if (FrmCropsMain) {
        TdmCropActivity& store = FrmCropsMain->Store();
        store.ReloadMemTable(store.tblDelivery, store.tblDeliveryDB, true);
    }
    PopulateDeliveryTree();
}

bool TProduceDeliveryPage::PageChanging()
{
    if (!ConfirmDeliveryChanges())
        return false;
    if (fGrid)
        fGrid->EmptyGrid();
    return true;
}

void TProduceDeliveryPage::PopulateDeliveryTree()
{
    TMvTreeView& tree = fForm.DeliveryTree();
    // Taken before the fill as a key, by which the node is looked up again afterwards.
    const TDeliveryNodeKey selected = SelectedDeliveryNode(tree);
    {
        // The tree is filled without a change of group to confirm: the new selection below is.
        const QSignalBlocker block(&tree);
        tree.BeginUpdate();
        PopulateStorageTree(fForm.Database(), tree, 0, 0, false, false, false);
        tree.EndUpdate();
        tree.OnCalcNodeAttributes = SetCropTreeNodeAttributes;
        tree.OnDrawText = DrawCropTreeNodeText;
    }
    TMvTreeNode* node = FindDeliveryNode(tree, selected);
    // A window that came from an event gets no default group. Without a node the handler is called
    // directly to clear the grid, as no tree signal comes then.
    if (!node && !fForm.CameFromEvent())
        node = FindFirstTreeNodeAtLevel(tree, dtlGroup);
    if (node)
        tree.setCurrentItem(node);
    else
        TreeViewDeliveryChanging(nullptr);
}

void TProduceDeliveryPage::LoadDeliveryGroup(int32_t aStorageID)
{
    if (!fGrid)
        return;
    QSqlQuery q = fForm.Database().Execute(
        QStringLiteral("SELECT \"CropTypeID\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
        {aStorageID});
    fGrid->LoadDeliveriesForStorage(aStorageID, q.next() ? q.value(0).toInt() : 0);
    UpdateEditHarvestingButton();
}

bool TProduceDeliveryPage::ConfirmDeliveryChanges()
{
    return ::ConfirmDeliveryChanges(fGrid.get(), [this] { return actSaveExecute(); });
}

// Serves the tree's signal and PopulateDeliveryTree. The rows are replaced only after the edits
// are settled, so false leaves the shown group in place. StringData1 is read as a StorageID at
// dtlGroup level only; a client or location node, or null, empties the grid and switches Print
// off.
bool TProduceDeliveryPage::TreeViewDeliveryChanging(TMvTreeNode* aNode)
{
    if (!ConfirmDeliveryChanges())
        return false;
    if (aNode && aNode->Level() == dtlGroup) {
        LoadDeliveryGroup(aNode->StringData1.toInt());
        btnPrint->setEnabled(true);
    } else {
        btnPrint->setEnabled(false);
        if (fGrid)
            fGrid->EmptyGrid();
        UpdateEditHarvestingButton();
    }
    return true;
}

// In read-only state an edit event enables nothing; a clean or cancelled one disables both buttons
// in any case.
void TProduceDeliveryPage::DeliveryGridEdited(TEditEventType aEditEvent)
{
    switch (aEditEvent) {
    case eetRecordEdited:
    case eetGridDirty:
        btnSave->setEnabled(!fReadOnly);
        btnCancel->setEnabled(!fReadOnly);
        break;
    case eetGridClean:
    case eetRecordEditCancelled:
        btnSave->setEnabled(false);
        btnCancel->setEnabled(false);
        break;
    }
}

// Edit leads to a harvesting activity, so it is offered only for a delivery whose IsFromInventory
// is false. A delivery written by a storage output has that flag set and no harvest to open.
// Without a current row the button is off too.
void TProduceDeliveryPage::UpdateEditHarvestingButton()
{
    bool fromHarvest = false;
    if (fGrid) {
        const QModelIndex current = fGrid->Grid()->currentIndex();
        const auto* model = qobject_cast<const TMvDataSourceModel*>(fGrid->Grid()->model());
        fromHarvest =
            current.isValid() && model &&
            !model->RecordValue(current.row(), QStringLiteral("IsFromInventory")).toBool();
    }
    btnEdit->setEnabled(fromHarvest && !fReadOnly);
}

// Reached by the button and by the grid's own EditHarvestingActivityProc, hence the test of the
// button's state, which also covers read-only and inventory deliveries. The season is looked up
// because the crop window is opened with it; when the activity row is gone, nothing opens.
void TProduceDeliveryPage::EditHarvestingActivity()
{
    if (!fGrid || !btnEdit->isEnabled())
        return;
    const QModelIndex current = fGrid->Grid()->currentIndex();
    const auto* model = qobject_cast<const TMvDataSourceModel*>(fGrid->Grid()->model());
    if (!current.isValid() || !model)
        return;
    const int32_t activityID =
        model->RecordValue(current.row(), QStringLiteral("ActivityHistoryID")).toInt();
    QSqlQuery q = fForm.Database().Execute(
        QStringLiteral("SELECT \"SeasonID\" FROM \"AH\" WHERE \"ActivityHistoryID\" = ?"),
        {activityID});
    if (!q.next())
        return;
    const int32_t seasonID = q.value(0).toInt();
    if (FrmCropsMain) {
        // Noted before the windows change, so that the group shown again later can focus this
        // delivery.
        fGrid->RecordEditedHarvestRow();
        fForm.OpenActivityInCropWindow(CropActivityType::Harvesting, activityID, seasonID);
    }
    fForm.SetRefreshDeliveryGrid(true);
}

void TProduceDeliveryPage::ReloadSelectedGroup()
{
    const TMvTreeNode* node = fForm.DeliveryTree().Selected();
    if (!fGrid || !node || node->Level() != dtlGroup)
        return;
    // The page's set-up on the way back may have loaded the group and focused the edited
    // delivery already: the focus stays where it is.
    if (fGrid->FocusedDeliveryID() > 0)
        fGrid->RecordEditedHarvestRow();
    LoadDeliveryGroup(node->StringData1.toInt());
}

QString TProduceDeliveryPage::BuildDeliverySelectionTitle() const
{
    return ::BuildDeliverySelectionTitle(fForm.Database(), fForm.DeliveryTree().Selected());
}

// Switching read-only off does not enable Save or Cancel; they wait for the grid's next edit
// event. Edit is worked out anew either way.
void TProduceDeliveryPage::SetReadOnly(bool aReadOnly)
{
    fReadOnly = aReadOnly;
    if (aReadOnly) {
        btnSave->setEnabled(false);
        btnCancel->setEnabled(false);
    }
    UpdateEditHarvestingButton();
}

// The result tells ConfirmDeliveryChanges whether the group may be left, so an exception is shown
// here and turned into false rather than passed on. An EMvException brings its own Message, others
// their what() text read as UTF-8.
bool TProduceDeliveryPage::actSaveExecute()
{
    if (!fGrid)
        return false;
    bool saved = false;
    try {
        saved = fGrid->Save();
    } catch (const std::exception& e) {
        const auto* known = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(known ? known->Message() : QString::fromUtf8(e.what()));
        return false;
    }
    // A save that wrote nothing keeps the grid as the user left it.
    if (saved)
        ReloadSelectedGroup();
    return saved;
}

void TProduceDeliveryPage::actCancelExecute()
{
    if (fGrid)
        fGrid->ReloadDeliveries();
}

// Copies the grid's shown text into a hidden grid that can be printed. Needs fGrid, which
// actPrintExecute has tested. The row model and its source are made once and filled again for each
// report.
TmvcxTableView& TProduceDeliveryPage::ReportView()
{
    // A new view each time: the grid's columns change with the crop type's own fields.
    if (grdReport) {
        // The old view is detached before it is deleted, as the source lives on for the next
        // report.
        grdReport->ActiveView()->SetDataSource(nullptr);
        delete grdReport;
    }
    if (!fReportRows) {
        fReportRows = new QStandardItemModel(this);
        fReportSource = new TmvcxModelDataSource(fReportRows, this);
    }
    grdReport = new TmvcxGrid(this);
    grdReport->setObjectName(QStringLiteral("grdDeliveryReport"));
    grdReport->hide();
    TmvcxTableView& view = *grdReport->CreateView(QStringLiteral("DeliveryReportView"));
    fReportRows->clear();
    QTableView& grid = *fGrid->Grid();
    const QAbstractItemModel& model = *grid.model();
    const QHeaderView& header = *grid.horizontalHeader();
    // Logical column numbers in the order shown. With columns 0 to 3, column 1 hidden and 3
    // dragged to the front, it holds 3, 0, 2, which the report numbers 0, 1, 2.
    std::vector<int> columns;
    for (int visual = 0; visual < header.count(); ++visual)
        if (const int logical = header.logicalIndex(visual); !grid.isColumnHidden(logical))
            columns.push_back(logical);
    fReportRows->setColumnCount(int(columns.size()));
    fReportRows->setRowCount(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const QModelIndex index = model.index(r, columns[c]);
            // The delegate's displayText gives the formatted text the user sees, not the raw
            // value; without a styled delegate plain toString is used.
            const auto* delegate =
                qobject_cast<const QStyledItemDelegate*>(grid.itemDelegateForIndex(index));
            const QVariant value = index.data(Qt::DisplayRole);
            fReportRows->setItem(r, int(c),
                                 new QStandardItem(delegate ? delegate->displayText(value, locale())
                                                            : value.toString()));
        }
    view.SetDataSource(fReportSource);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        TmvcxGridColumn& column = view.CreateColumn(QStringLiteral("col%1").arg(columns[c]));
        column.Caption = model.headerData(columns[c], Qt::Horizontal).toString();
        view.LinkColumn(column, int(c), TcxValueType::vtString);
    }
    view.Loaded();
    return view;
}

void TProduceDeliveryPage::actPrintExecute()
{
    if (!fGrid || !btnPrint->isEnabled())
        return;
    fForm.PrintGrid(ReportView(), BuildDeliverySelectionTitle());
}

void TProduceDeliveryPage::HostMonitorDpiChanged(int aOldDpi, int aNewDpi)
{
    if (fGrid)
        fGrid->HostMonitorDpiChanged(aOldDpi, aNewDpi);
}
