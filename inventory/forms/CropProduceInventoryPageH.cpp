/*
 * Shows one produce storage's events in a filterable grid with a summary of its quantity and
 * value, and lets the user add, edit and delete those events. Choosing a tree node reloads the
 * grid through ReloadProduceInventoryGrid, which ends in ApplyInventoryType and SetProduceButtons,
 * so rows, filter, focus and buttons stay in step. New and edited events go through a modal
 * TFrmProduceEvents, which does its own saving, while deletions are carried out here by
 * DeleteEvent. After a change the grid and the summary are read from the database again instead of
 * being patched. The flags fReadOnly and fStorageSelected gate the actions, and BuildControls must
 * run before other methods touch the widgets.
 */
#include "inventory/forms/CropProduceInventoryPageH.h"

#include "core/base/MvExcept.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/signals/mvSignalClient.h"
#include "crops/model/CropTypesX.h"
#include "crops/trees/CropNavTreeNodeX.h"
#include "inventory/engine/CropInventoryBatchP.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "inventory/forms/CropInventoryToolBarP.h"
#include "inventory/forms/CropProduceInventoryEventsH.h"
#include "inventory/forms/CropStorageEventGridP.h"
#include "inventory/forms/CropStorageHistoryTablesP.h"
#include "inventory/usage/CropInventoryUsageP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Has the same value as pegInput. Together with a DeliveryID above 0 it marks an input that came
// from a harvest delivery, which is edited through its harvesting activity and not in the event
// dialog.
constexpr int32_t DeliveryInput = 2;

// Used wherever a row shown in the grid turns out to be missing from StrgH when it is read again
// by its ID.
const QString DeletedByAnotherUser =
    QStringLiteral("This record has been deleted by another user. Click OK to refresh the grid.");

// The event types: the menu's caption, the dialog's caption when editing.
struct TProduceEventType
{
    // Matches TProduceEventGroup, so a stored EventTypeID can be looked up here and cast to the
    // group the dialog expects.
    int32_t ID;
    const char* Action;
    const char* MenuCaption;
    const char* EditCaption;
};

// In the menu's order.
const TProduceEventType ProduceEventTypes[] = {
    {pegNewStorage, "actStartNewStorage", "Start New Storage", "New Storage"},
    {pegInput, "actInput", "Input", "Input"},
    {pegOutput, "actOutput", "Output", "Output"},
    {pegTreatment, "actTreatment", "Treatment", "Treatment"},
    {pegAdjustment, "actAdjustment", "Adjustment", "Adjustment"},
    {pegValuation, "actValuation", "Valuation", "Valuation"},
    {pegCloseStorage, "actFinishStorage", "Finish Storage", "Close Storage"},
};

// Returns nullptr for an ID outside the table, for example 8; callers must check, and both of them
// then do nothing.
const TProduceEventType* EventType(int32_t aID)
{
    for (const TProduceEventType& type : ProduceEventTypes)
        if (type.ID == aID)
            return &type;
    return nullptr;
}

TFormatSettings PageFormats()
{
    return TQvLocaleFormatController::SystemUserFormatSettings();
}

QString Money(double aValue)
{
    return MvFormatSettings::Format(QStringLiteral("%m"), {aValue}, PageFormats());
}

// Stands for "no upper limit" when a quantity at a date is asked for, so that events dated in the
// future are taken in as well.
TDateTime LatestDate()
{
    return TDateTime::FromDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
}

// Sent after a new event is saved, after an edit that changed the row's crop type, and after the
// start of a storage is deleted. The deletion sends it only once its transaction is committed, so
// listeners that read the database find the new state.
void AnnounceStorageChange(int32_t aStorageID)
{
    TNewSignalClient::Announce(QStringLiteral("fRNT"), QString::number(aStorageID), 3, {});
}

} // namespace

// The source is made before BuildControls because the grid is built on it, and Clear comes last
// because it disables buttons that BuildControls creates. Until a filter is applied, the source
// admits all rows.
TProduceInventoryPage::TProduceInventoryPage(TfrmCropInventory& aForm, QWidget* aParent)
    : QWidget(aParent)
    , fForm(aForm)
    , fSource(std::make_unique<TStorageEventGridSource>())
{
    setObjectName(QStringLiteral("tsProduceInventory"));
    fSource->SetAdmits([](const TStorageEventRow&) { return true; });
    BuildControls();
    // Refresh is offered only with a remote server; in the other modes the button stays hidden
    // even when later code enables it.
    btnRefresh->setVisible(fForm.Database().ServerMode() == TDbServerMode::smRemote);
    Clear();
}

// Members are destroyed before the QWidget base deletes its child widgets, so the grid view
// outlives fSource. Detaching it here keeps the view from reaching a source that no longer exists.
TProduceInventoryPage::~TProduceInventoryPage()
{
    tvProduceInventory->SetDataSource(nullptr);
}

void TProduceInventoryPage::BuildControls()
{
    auto* column = new QVBoxLayout(this);
    TInventoryToolBar toolBar(*this, "pnlProduceToolBar");
    QMenu* events = nullptr;
    btnEvents = toolBar.AddEventsButton(events, "pmProduceEvents");
    for (const TProduceEventType& type : ProduceEventTypes) {
        // The ID is copied into the lambda, so the action carries its own event type after the
        // loop has moved on.
        QAction* action = events->addAction(QLatin1String(type.MenuCaption), this,
                                            [this, id = type.ID] { NewEvent(id); });
        action->setObjectName(QLatin1String(type.Action));
        action->setData(type.ID);
    }
    btnEdit = toolBar.AddButton("btnEdit", QStringLiteral("&Edit"));
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditProduceEvent(); });
    btnDelete = toolBar.AddButton("btnDelete", QStringLiteral("&Delete"));
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteProduceEvent(); });
    btnRefresh = toolBar.AddButton("btnRefresh", QStringLiteral("&Refresh"));
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    btnPrint = toolBar.AddButton("btnPrint", QStringLiteral("Print"));
    connect(btnPrint, &QPushButton::clicked, this, [this] { fForm.PrintGrid(); });
    btnClose = toolBar.Finish(fForm, &lblLearnMore);
    column->addWidget(toolBar.Panel());

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Inventory Type"), this));
    cmbInventoryType = new QComboBox(this);
    cmbInventoryType->setObjectName(QStringLiteral("cmbInventoryType"));
    // The data -1 means no filter. The entries below it carry the EventTypeID from StoEvent, which
    // ApplyInventoryType compares with the rows.
    cmbInventoryType->addItem(QStringLiteral("Show All"), -1);
    QSqlQuery types = fForm.Database().Execute(
        QStringLiteral("SELECT \"EventTypeID\", \"EventType\" FROM \"StoEvent\" ORDER BY 1"));
    while (types.next())
        cmbInventoryType->addItem(types.value(1).toString(), types.value(0));
    cmbInventoryType->setCurrentIndex(0);
    // The activated signal fires only on a choice by the user, so setting the index in code does
    // not run the filter.
    connect(cmbInventoryType, &QComboBox::activated, this, [this] { ApplyInventoryType(); });
    filter->addWidget(cmbInventoryType, 1);
    filter->addStretch(2);
    column->addLayout(filter);

    grdProduceInventory = new TmvcxGrid(this);
    grdProduceInventory->setObjectName(QStringLiteral("grdProduceInventory"));
    tvProduceInventory =
        &BuildStorageEventGrid(*grdProduceInventory, QStringLiteral("tvProduceInventory"), *fSource,
                               QStringLiteral("Description"));
    // Routes the view's key presses through eventFilter, which handles the Delete key.
    tvProduceInventory->installEventFilter(this);
    connect(tvProduceInventory, &QAbstractItemView::doubleClicked, this, [this] {
        if (!fReadOnly)
            EditProduceEvent();
    });
    // Whether Delete is allowed depends on the focused row, so the buttons are worked out again
    // both when the focus moves and when the source's rows change.
    connect(tvProduceInventory->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { SetProduceButtons(); });
    connect(fSource.get(), &TmvcxCustomDataSource::Changed, this, [this] { SetProduceButtons(); });
    column->addWidget(grdProduceInventory, 1);
    column->addWidget(BuildSummaryPanel());
}

QWidget* TProduceInventoryPage::BuildSummaryPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlProduceSummary"));
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(248, 248, 248));
    panel->setPalette(grey);
    auto* row = new QHBoxLayout(panel);
    const auto readOnly = [panel](const char* aName) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QLatin1String(aName));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    const auto label = [panel](const char* aName, const QString& aText) {
        auto* l = new QLabel(aText, panel);
        l->setObjectName(QLatin1String(aName));
        return l;
    };
    row->addWidget(edtValuationPerUnit = readOnly("edtValuationPerUnit"));
    row->addWidget(lblValuationUnit = label("lblValuationUnit", QStringLiteral("/")));
    row->addWidget(new QLabel(QStringLiteral("Total"), panel));
    row->addWidget(edtTotalValue = readOnly("edtTotalValue"));
    row->addWidget(new QLabel(QStringLiteral("Total Qty"), panel));
    row->addWidget(edtTotalQty = readOnly("edtTotalQty"));
    row->addWidget(lblQtyUnit = label("lblQtyUnit", QString()));
    row->addStretch(1);
    return panel;
}

// The Delete key follows the same rule as the Delete button. It is swallowed even while the button
// is disabled, so the view never handles it itself.
bool TProduceInventoryPage::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == tvProduceInventory && aEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Delete) {
        if (btnDelete->isEnabled())
            DeleteProduceEvent();
        return true;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// Puts the page in the state of no storage chosen. Setting fSummaryStorageID to 0 also keeps
// FormActivated from filling the summary again for the storage that was left.
void TProduceInventoryPage::Clear()
{
    fStorageSelected = false;
    fSummaryStorageID = 0;
    fSource->Clear();
    for (QWidget* control : {static_cast<QWidget*>(btnEvents), static_cast<QWidget*>(btnEdit),
                             static_cast<QWidget*>(btnDelete)})
        control->setEnabled(false);
}

// Only a storage node on level 1 counts as a selection; a null node, a node with other data or one
// on another level empties the grid and disables the buttons. fStorageSelected is set first
// because the reload and the button states depend on it.
void TProduceInventoryPage::StorageSelected(TMvTreeNode* aNode)
{
    const auto* data = aNode ? qobject_cast<TCropNavTreeNode*>(aNode->Data()) : nullptr;
    fStorageSelected = data && data->NodeType == cntStorage && aNode->Level() == 1;
    btnEvents->setEnabled(!fReadOnly && fStorageSelected);
    fForm.StorageHistoryTables().SetStorage(CurrentStorageID());
    ReloadProduceInventoryGrid();
    if (fStorageSelected) {
        UpdateSummaryPanel(CurrentStorageID());
        btnRefresh->setEnabled(!fReadOnly);
    } else {
        fSummaryStorageID = 0;
        for (QWidget* control :
             {static_cast<QWidget*>(btnEvents), static_cast<QWidget*>(btnEdit),
              static_cast<QWidget*>(btnDelete), static_cast<QWidget*>(btnRefresh)})
            control->setEnabled(false);
    }
    btnPrint->setEnabled(fStorageSelected && !fReadOnly);
}

// Reads the events afresh and spreads each quantity over the In and Out columns by event type: an
// input of 12 shows 12 under In, an output of 12 shows 12 under Out, and other types fill neither
// here. Without a selected storage the grid gets an empty list.
void TProduceInventoryPage::ReloadProduceInventoryGrid()
{
    std::vector<TStorageEventRow> rows =
        fStorageSelected ? ReadStorageEvents(fForm.Database(), CurrentStorageID())
                         : std::vector<TStorageEventRow>{};
    for (TStorageEventRow& row : rows) {
        if (row.EventTypeID == pegInput)
            row.In = row.Quantity;
        else if (row.EventTypeID == pegOutput)
            row.Out = row.Quantity;
        // Starting or closing a storage has no cost of its own, so the cell is left empty instead
        // of showing an amount.
        if (row.EventTypeID == pegNewStorage || row.EventTypeID == pegCloseStorage)
            row.Cost.reset();
    }
    fSource->SetRows(std::move(rows));
    ApplyInventoryType();
}

// Replaces the source's filter with one for the chosen type. Index 0 (Show All) and -1 (nothing
// chosen) both give type -1, which admits each row except those whose own EventTypeID is -1.
void TProduceInventoryPage::ApplyInventoryType()
{
    const int index = cmbInventoryType->currentIndex();
    const int32_t type = index > 0 ? cmbInventoryType->itemData(index).toInt() : -1;
    fSource->SetAdmits([type](const TStorageEventRow& aRow) {
        return type < 0 ? aRow.EventTypeID != -1 : aRow.EventTypeID == type;
    });
    tvProduceInventory->FullExpand();
    // The first record is focused so that Edit and Delete have a row to work on; an empty result
    // has nothing to focus.
    if (fSource->GetRecordCount() > 0)
        FocusRecord(*tvProduceInventory, 0);
    SetProduceButtons();
}

// The pointer leads into fSource's rows and is nullptr without a focused record. Copy what is
// needed from it before the grid is reloaded, since a reload replaces those rows.
const TStorageEventRow* TProduceInventoryPage::FocusedRow() const
{
    const int record = FocusedRecord(*tvProduceInventory);
    return record >= 0 ? &fSource->Row(record) : nullptr;
}

// Used after an edit to return to the same event, because the reload moves the focus to the first
// record. The result tells whether the focus could be set.
bool TProduceInventoryPage::FocusEvent(int32_t aStorageHistoryID)
{
    const bool focused = FocusRecord(*tvProduceInventory, fSource->RecordOf(aStorageHistoryID));
    SetProduceButtons();
    return focused;
}

void TProduceInventoryPage::SetProduceButtons()
{
    const bool rows = fSource->GetRecordCount() > 0;
    const TStorageEventRow* row = FocusedRow();
    btnEvents->setEnabled(fStorageSelected && !fReadOnly);
    btnEdit->setEnabled(rows && !fReadOnly);
    // An input with a DeliveryID, say 57, cannot be deleted here, while an input with DeliveryID 0
    // can. Edit stays enabled for both, because EditProduceEvent leads the first kind to its
    // harvesting activity. Outputs with a DeliveryID are not held back: DeleteEvent removes their
    // Delivery row too.
    btnDelete->setEnabled(rows && !fReadOnly &&
                          !(row && row->EventTypeID == DeliveryInput && row->DeliveryID > 0));
}

// Shows the storage's price per unit, quantity and total value; at 250 per unit, a quantity of 12
// gives 3000. With ID 0, or when the storage's row is gone, the figures already shown stay and the
// value is worked out from them. A price of 0 means no valuation, and the total is then left blank
// instead of showing zero.
void TProduceInventoryPage::UpdateSummaryPanel(int32_t aStoreID)
{
    TDbDatabase& db = fForm.Database();
    if (aStoreID != 0) {
        // The left join keeps a storage that has no capacity unit; its figures still appear, with
        // empty unit texts. The singular abbreviation goes with the price, the plural with the
        // quantity.
        QSqlQuery storage = db.Execute(
            QStringLiteral("SELECT s.\"CurrentTotal\", s.\"ValuationPerUnit\", m.\"Abbrev\", "
                           "m.\"Abbrev Plural\" FROM \"Strg\" s LEFT JOIN \"MeasUnit\" m ON "
                           "m.\"Measurement Units ID\" = s.\"TotalCapacityUnitID\" WHERE "
                           "s.\"StorageID\" = ?"),
            {aStoreID});
        if (storage.next()) {
            fSummaryStorageID = aStoreID;
            fValuationPerUnit = storage.value(1).toDouble();
            edtValuationPerUnit->setText(Money(fValuationPerUnit));
            edtTotalQty->setText(QString::number(storage.value(0).toDouble(), 'g', 15));
            lblValuationUnit->setText(QStringLiteral("/") + storage.value(2).toString());
            lblQtyUnit->setText(storage.value(3).toString());
        }
    }
    double quantity = 0;
    MvFormatSettings::TryTextToFloat(edtTotalQty->text(), quantity, PageFormats());
    if (fValuationPerUnit != 0 && !edtTotalQty->text().isEmpty())
        edtTotalValue->setText(Money(fValuationPerUnit * quantity));
    else
        edtTotalValue->clear();
}

void TProduceInventoryPage::FormActivated()
{
    lblQtyUnit->clear();
    // Cleared and left so, the quantity of the storage still shown would stand without its unit
    // until another storage is chosen.
    if (fSummaryStorageID > 0)
        UpdateSummaryPanel(fSummaryStorageID);
}

// fReadOnly must be set before SetProduceButtons runs, as that method reads it for Events, Edit
// and Delete.
void TProduceInventoryPage::SetReadOnly(bool aReadOnly)
{
    fReadOnly = aReadOnly;
    btnRefresh->setEnabled(!aReadOnly && fStorageSelected);
    btnPrint->setEnabled(!aReadOnly && fStorageSelected);
    SetProduceButtons();
}

void TProduceInventoryPage::Refresh()
{
    fForm.Refreshmemtables();
    ReloadProduceInventoryGrid();
    if (fStorageSelected)
        UpdateSummaryPanel(CurrentStorageID());
}

// Opens the event dialog for a new event of the given type, below the Events button. Nothing
// happens for an unknown type, in read-only mode or without a storage. The dialog gets its state
// and its input sources before ConfigureGroupBoxes lays it out.
void TProduceInventoryPage::NewEvent(int aEventTypeID)
{
    const TProduceEventType* type = EventType(aEventTypeID);
    if (!type || fReadOnly || !fStorageSelected)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TFrmProduceEvents dialog(&fForm);
    dialog.SetFormDataState(cfsNew);
    dialog.updateComboTree();
    dialog.move(btnEvents->mapToGlobal(QPoint(0, btnEvents->height())));
    dialog.setWindowTitle(QString::fromLatin1(type->MenuCaption).remove(u'&'));
    if (aEventTypeID != pegNewStorage) {
        QSqlQuery storage = fForm.Database().Execute(
            QStringLiteral("SELECT \"CropTypeID\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
            {CurrentStorageID()});
        // CropTypeID 0 (or null, which also reads as 0) marks a storage that has not been started
        // or has been closed. Only the New Storage event, which skips this check, may be recorded
        // then.
        if (storage.next() && storage.value(0).toInt() == 0) {
            // The guard is dismissed and the cursor restored by hand so that the message does not
            // appear under a wait cursor. Without the dismissal the guard would restore a second
            // time on return and take off a cursor set elsewhere.
            restore.dismiss();
            QApplication::restoreOverrideCursor();
            ShowMsg(QStringLiteral("A New Storage must be opened before any events can occur"));
            return;
        }
    }
    dialog.ConfigureGroupBoxes(TProduceEventGroup(aEventTypeID));
    restore.dismiss();
    QApplication::restoreOverrideCursor();
    if (dialog.exec() != QDialog::Accepted)
        return;
    AnnounceStorageChange(CurrentStorageID());
    ReloadProduceInventoryGrid();
    UpdateSummaryPanel(CurrentStorageID());
}

// Reads the event again from the database before editing, since another user may have changed or
// deleted it after the grid was loaded. The dialog must know the row's ID and its edit state
// before ConfigureGroupBoxes, which loads the event.
void TProduceInventoryPage::EditProduceEvent()
{
    const TStorageEventRow* focused = FocusedRow();
    if (!focused || fReadOnly)
        return;
    // Copied now because the reloads below replace the rows that focused points into; the ID is
    // still needed at the end.
    const int32_t id = focused->StorageHistoryID;
    TBusyScope busy;
    TDbDatabase& db = fForm.Database();
    QSqlQuery stored = db.Execute(
        QStringLiteral("SELECT \"StorageID\", \"EventTypeID\", \"CropTypeID\", \"DeliveryID\" "
                       "FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
        {id});
    if (!stored.next()) {
        ShowMsg(DeletedByAnotherUser);
        fForm.Refreshmemtables();
        ReloadProduceInventoryGrid();
        return;
    }
    const int32_t storageID = stored.value(0).toInt();
    const int32_t eventType = stored.value(1).toInt();
    const int32_t cropType = stored.value(2).toInt();
    const int32_t deliveryID = stored.value(3).toInt();
    // Such an input belongs to a harvest delivery, so the harvesting activity is opened and the
    // event dialog is not used.
    if (eventType == DeliveryInput && deliveryID > 0) {
        OpenHarvestingForDelivery(deliveryID);
        fForm.Refreshmemtables();
        return;
    }
    const TProduceEventType* type = EventType(eventType);
    if (!type)
        return;
    TFrmProduceEvents dialog(&fForm);
    dialog.SetStorHisID(id);
    dialog.edtmode = true;
    dialog.SetFormDataState(cfsEdit);
    dialog.setWindowTitle(QLatin1String(type->EditCaption));
    // The row can still vanish between the query above and the dialog's own loading; the dialog
    // must not be shown then.
    if (!dialog.ConfigureGroupBoxes(TProduceEventGroup(eventType))) {
        ShowMsg(DeletedByAnotherUser);
        fForm.Refreshmemtables();
        ReloadProduceInventoryGrid();
        return;
    }
    // Ends the busy state before the modal dialog, which waits for the user while the scope above
    // is still alive.
    EndAllBusy();
    const int result = dialog.exec();
    dialog.edtmode = false;
    if (result != QDialog::Accepted)
        return;
    ReloadProduceInventoryGrid();
    fForm.Refreshmemtables();
    UpdateSummaryPanel(CurrentStorageID());
    QSqlQuery after = db.Execute(
        QStringLiteral("SELECT \"CropTypeID\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
        {id});
    // Other parts are told only when the edit changed the event's crop type, for example from 4 to
    // 9; a changed quantity alone sends nothing. A row that has since been deleted sends nothing
    // either.
    if (after.next() && after.value(0).toInt() != cropType)
        AnnounceStorageChange(storageID);
    FocusEvent(id);
}

// The join yields a row only if the delivery belongs to a stored activity; otherwise nothing is
// opened and nothing is said. The season is passed along with the activity.
void TProduceInventoryPage::OpenHarvestingForDelivery(int32_t aDeliveryID)
{
    QSqlQuery delivery = fForm.Database().Execute(
        QStringLiteral("SELECT a.\"ActivityHistoryID\", a.\"SeasonID\" FROM \"Delivery\" d JOIN "
                       "\"AH\" a ON a.\"ActivityHistoryID\" = d.\"ActivityHistoryID\" WHERE "
                       "d.\"DeliveryID\" = ?"),
        {aDeliveryID});
    if (!delivery.next())
        return;
    fForm.OpenActivityInCropWindow(CropActivityType::Harvesting, delivery.value(0).toInt(),
                                   delivery.value(1).toInt());
    // The storage is chosen again when the window shows next.
    fForm.SetCurProdInvStorage(CurrentStorageID());
}

void TProduceInventoryPage::DeleteProduceEvent()
{
    const TStorageEventRow* focused = FocusedRow();
    if (!focused || fReadOnly || !btnDelete->isEnabled())
        return;
    if (ProductDeleteMsg(QStringLiteral("Delete record?"), mrNo) != mrYes)
        return;
    const int32_t id = focused->StorageHistoryID;
    try {
        DeleteEvent(id);
    } catch (const std::exception& e) {
        const auto* known = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(known ? known->Message() : QString::fromUtf8(e.what()));
    }
    // Runs after success, refusal and failure alike, so the page shows what the database holds and
    // not what the deletion was meant to do.
    fForm.Refreshmemtables();
    ReloadProduceInventoryGrid();
    UpdateSummaryPanel(CurrentStorageID());
    fForm.RefreshStorageNodeText(CurrentStorageID());
}

// Deletes one event and brings the storage's row in line with it, by event type. The values come
// from the stored row, not the grid. Checks that refuse the deletion come before its transaction
// begins, so a refusal writes nothing. Failures are thrown to DeleteProduceEvent, which reports
// them.
void TProduceInventoryPage::DeleteEvent(int32_t aStorageHistoryID)
{
    TDbDatabase& db = fForm.Database();
    TCropInventory& inventory = fForm.CropInventory();
    QSqlQuery stored = db.Execute(
        QStringLiteral("SELECT \"StorageID\", \"Date\", \"EventTypeID\", \"Quantity\", "
                       "\"DeliveryID\", \"CropTypeID\", \"ProductID\" FROM \"StrgH\" WHERE "
                       "\"StorageHistoryID\" = ?"),
        {aStorageHistoryID});
    if (!stored.next()) {
        if (aStorageHistoryID > 0)
            ShowMsg(DeletedByAnotherUser);
        return;
    }
    const int32_t storageID = stored.value(0).toInt();
    const TDateTime date = StoredDate(stored.value(1));
    const int32_t eventType = stored.value(2).toInt();
    const double quantity = stored.value(3).toDouble();
    const int32_t deliveryID = stored.value(4).toInt();
    const int32_t cropType = stored.value(5).toInt();
    const int32_t productID = stored.value(6).toInt();
    // Tells whether the event still counts in CurrentTotal. A later close, or an adjustment on the
    // same day or later, has set the quantity anew: with an adjustment on 10 March, deleting an
    // input of 5 March leaves the total alone, while deleting one of 12 March changes it.
    const bool unchangedSince =
        !inventory.IsProduceStorageClosedAfterDate(storageID, date) &&
        !inventory.IsStorageEventOnOrAfterDate(storageID, pegAdjustment, date);
    const auto currentTotal = [&] {
        QSqlQuery q = db.Execute(
            QStringLiteral("SELECT \"CurrentTotal\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
            {storageID});
        return q.next() ? q.value(0).toDouble() : 0.0;
    };
    const auto setTotal = [&](double aTotal) {
        db.Execute(
            QStringLiteral("UPDATE \"Strg\" SET \"CurrentTotal\" = ? WHERE \"StorageID\" = ?"),
            {aTotal, storageID});
    };
    const auto deleteRow = [&] {
        db.Execute(QStringLiteral("DELETE FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
                   {aStorageHistoryID});
    };
    const auto deleteDelivery = [&] {
        if (deliveryID > 0)
            db.Execute(QStringLiteral("DELETE FROM \"Delivery\" WHERE \"DeliveryID\" = ?"),
                       {deliveryID});
    };

    switch (eventType) {
    case pegNewStorage: {
        // The start can go only while no other events hang on it; they would otherwise be left in
        // a storage without a crop type.
        if (inventory.StorageHasEventsSinceDate(storageID, date)) {
            ShowMsg(QStringLiteral("Cannot delete this event: History attached"));
            return;
        }
        TDbTransaction transaction(db);
        deleteRow();
        // Crop type 0 marks the storage as not started, so NewEvent again insists on a New Storage
        // event first.
        db.Execute(QStringLiteral("UPDATE \"Strg\" SET \"CropTypeID\" = 0 WHERE "
                                  "\"StorageID\" = ?"),
                   {storageID});
        transaction.Commit();
        AnnounceStorageChange(storageID);
        return;
    }
    case pegInput: {
        // With a total of 100, deleting an input of 40 leaves 60. With a total of 30 it would
        // leave -10, so it is refused, because part of that input has already gone out. When a
        // later adjustment or close has fixed the total, neither the check nor the update applies.
        const double newTotal = currentTotal() - quantity;
        if (unchangedSince && newTotal < 0) {
            ShowMsg(QStringLiteral("Cannot delete this Input, it will take the Current Total "
                                   "below 0"));
            return;
        }
        TDbTransaction transaction(db);
        deleteDelivery();
        deleteRow();
        if (unchangedSince)
            setTotal(newTotal);
        transaction.Commit();
        return;
    }
    case pegOutput: {
        // Gives the quantity back: a total of 60 becomes 85 when an output of 25 is deleted. No
        // check against zero is made, as this step adds to the stock. The Delivery row written for
        // the output goes in the same transaction.
        TDbTransaction transaction(db);
        if (unchangedSince)
            setTotal(currentTotal() + quantity);
        deleteDelivery();
        deleteRow();
        transaction.Commit();
        return;
    }
    case pegTreatment: {
        auto usage = TInventoryUsage::CreateUsageClass(iutCropStorage, false, &db);
        // Kept outside the transaction's block because the answer is taken from the loaded usage
        // before it is deleted, but acted on only after the commit.
        bool recost = false;
        {
            TDbTransaction transaction(db);
            usage->SetUsageCostIgnoreDetails(aStorageHistoryID, iutCropStorage);
            usage->LoadAll(aStorageHistoryID);
            recost = usage->IsUsageDialogUsed(productID);
            usage->DeleteFromDisk(aStorageHistoryID);
            deleteRow();
            transaction.Commit();
        }
        // Later usages are re-costed from what was committed.
        if (recost)
            usage->UpdateDatabaseUsageCosts(aStorageHistoryID, iutCropStorage, date, nullptr);
        return;
    }
    case pegAdjustment: {
        TDbTransaction transaction(db);
        // The row goes first so that the checks and the count below no longer see it; otherwise
        // the adjustment would find itself on its own date and the total would never be worked out
        // again.
        deleteRow();
        // The adjustment itself stands on its date: only another one, or a close, since it
        // keeps the total as it is.
        if (!inventory.IsProduceStorageClosedAfterDate(storageID, date) &&
            !inventory.IsStorageEventOnOrAfterDate(storageID, pegAdjustment, date)) {
            QSqlQuery left =
                db.Execute(QStringLiteral("SELECT COUNT(*) FROM \"StrgH\" WHERE \"StorageID\" = ?"),
                           {storageID});
            const bool none = left.next() && left.value(0).toInt() == 0;
            // With no history left the total is 0. Otherwise it is worked out afresh from the
            // remaining events, because the adjustment's own quantity does not tell what the total
            // was before it.
            setTotal(none ? 0.0
                          : inventory.GetProduceStorageQuantityAtDate(storageID, LatestDate()));
        }
        transaction.Commit();
        return;
    }
    case pegCloseStorage: {
        // Reopening would put the old crop type and quantity over those of the storage started
        // since, so the deletion is refused.
        if (inventory.ProduceStorageHasBeenOpenedSinceDate(storageID, date)) {
            ShowMsg(QStringLiteral("Cannot delete Close Storage events where the storage has "
                                   "since been opened"));
            return;
        }
        {
            TDbTransaction transaction(db);
            // The storage holds again what it held before it was closed: a close counts the
            // stock from nothing, so the quantity is taken once the close is gone.
            deleteRow();
            const double held = inventory.GetProduceStorageQuantityAtDate(storageID, LatestDate());
            // The close event's own row supplies the crop type, which makes the storage open again
            // for NewEvent. The price per unit is set to 0, so the summary shows no total value
            // until a new valuation.
            db.Execute(QStringLiteral("UPDATE \"Strg\" SET \"CropTypeID\" = ?, \"CurrentTotal\" = "
                                      "?, \"ValuationPerUnit\" = 0 WHERE \"StorageID\" = ?"),
                       {cropType, held, storageID});
            transaction.Commit();
        }
        // Called once the block has ended and the change is committed, so that the form reads the
        // reopened storage.
        fForm.pgMainChange();
        return;
    }
    case pegValuation: {
        TDbTransaction transaction(db);
        // Clears the storage's price together with its event; the quantity stays, and
        // UpdateSummaryPanel then leaves the total value blank.
        db.Execute(QStringLiteral("UPDATE \"Strg\" SET \"ValuationPerUnit\" = 0 WHERE "
                                  "\"StorageID\" = ?"),
                   {storageID});
        deleteRow();
        transaction.Commit();
        return;
    }
    default:
        return;
    }
}
