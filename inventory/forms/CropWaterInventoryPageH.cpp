/*
 * Shows one water storage's events in a grid and runs the commands on them. The selected tree node
 * drives everything: it decides which event types the menu offers, which rows fill the grid's
 * source and what the total reads. New and edit put the form's shared history table into insert or
 * edit state before the dialog is built on its current row, and a scope guard cancels whatever is
 * still pending afterwards. Outputs take another path, to the irrigation activity behind them.
 * Read-only state and the kind of node together decide which buttons are enabled.
 */
#include "inventory/forms/CropWaterInventoryPageH.h"

#include "core/base/MvExcept.h"
#include "crops/model/CropTypesX.h"
#include "crops/trees/CropNavTreeNodeX.h"
#include "database/memtable/MvMemTable.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "inventory/forms/CropInventoryToolBarP.h"
#include "inventory/forms/CropStorageEventGridP.h"
#include "inventory/forms/CropStorageHistoryTablesP.h"
#include "inventory/forms/CropWaterInventoryEventsH.h"
#include "inventory/storages/CropWaterStorageD.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The EventTypeID that TWaterEventGroup leaves out. Its quantity is stored negative, editing it
// opens the irrigation activity instead of the dialog, and it cannot be deleted from this page.
constexpr int32_t WaterOutput = 2;

// Ties an event type to its menu action, its two captions and the dialog group that edits it.
struct TWaterEventType
{
    int32_t ID;
    const char* Action;
    const char* MenuCaption;
    const char* EditCaption;
    TWaterEventGroup Group;
};

// In the menu's order; outputs come from irrigation activities only.
const TWaterEventType WaterEventTypes[] = {
    {wegInput, "actInput", "Input", "Input", wegInput},
    {wegAdjustment, "actAdjustment", "Adjustment", "Adjustment", wegAdjustment},
    {wegAllocation, "actWaterAllocation", "Water Allocation", "Allocation", wegAllocation},
};

// Null for an ID outside the table, such as 2 for an output; both callers give up on null.
const TWaterEventType* EventType(int32_t aID)
{
    for (const TWaterEventType& type : WaterEventTypes)
        if (type.ID == aID)
            return &type;
    return nullptr;
}

} // namespace

// The source has to exist before BuildControls, which builds the grid over it. No node is selected
// yet, so the event, edit and delete buttons start disabled.
TWaterInventoryPage::TWaterInventoryPage(TfrmCropInventory& aForm, QWidget* aParent)
    : QWidget(aParent)
    , fForm(aForm)
    , fSource(std::make_unique<TStorageEventGridSource>())
{
    setObjectName(QStringLiteral("tsWaterInventory"));
    BuildControls();
    SetWaterButtons(true);
    btnEvents->setEnabled(false);
}

TWaterInventoryPage::~TWaterInventoryPage()
{
    // The view is a child widget and outlives the members: fSource is destroyed before QWidget's
    // destructor deletes the children. Detaching it here keeps the view from reaching a source
    // that is gone.
    tvWaterInventory->SetDataSource(nullptr);
}

void TWaterInventoryPage::BuildControls()
{
    auto* column = new QVBoxLayout(this);
    TInventoryToolBar toolBar(*this, "pnlWaterToolBar");
    btnEvents = toolBar.AddEventsButton(pmWaterEvents, "pmWaterEvents");
    for (const TWaterEventType& type : WaterEventTypes) {
        QAction* action = pmWaterEvents->addAction(QLatin1String(type.MenuCaption), this,
                                                   [this, id = type.ID] { NewEvent(id); });
        action->setObjectName(QLatin1String(type.Action));
        // StorageSelected reads this ID back to decide whether the action is visible.
        action->setData(type.ID);
    }
    btnEdit = toolBar.AddButton("btnEdit", QStringLiteral("&Edit"));
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditWaterEvent(); });
    btnDelete = toolBar.AddButton("btnDelete", QStringLiteral("&Delete"));
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteWaterEvent(); });
    btnClose = toolBar.Finish(fForm, &lblLearnMore);
    column->addWidget(toolBar.Panel());

    grdWaterInventory = new TmvcxGrid(this);
    grdWaterInventory->setObjectName(QStringLiteral("grdWaterInventory"));
    tvWaterInventory =
        &BuildStorageEventGrid(*grdWaterInventory, QStringLiteral("tvWaterInventory"), *fSource,
                               QStringLiteral("UserDescription"));
    connect(tvWaterInventory, &QAbstractItemView::doubleClicked, this, [this] {
        if (!fReadOnly)
            EditWaterEvent();
    });
    // Tied to the selection model the view has at this moment; giving the view another model later
    // would replace it and silence this connection.
    connect(tvWaterInventory->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { FocusedRowChanged(); });
    column->addWidget(grdWaterInventory, 1);

    auto* summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("pnlWaterSummary"));
    // A plain child widget does not paint its palette's window colour unless this is set.
    summary->setAutoFillBackground(true);
    QPalette grey = summary->palette();
    grey.setColor(QPalette::Window, QColor(248, 248, 248));
    summary->setPalette(grey);
    auto* totals = new QHBoxLayout(summary);
    totals->addWidget(new QLabel(QStringLiteral("Total Qty"), summary));
    edtWaterQty = new QLineEdit(summary);
    edtWaterQty->setObjectName(QStringLiteral("edtWaterQty"));
    edtWaterQty->setReadOnly(true);
    edtWaterQty->setAlignment(Qt::AlignRight);
    totals->addWidget(edtWaterQty);
    lblWaterUnit = new QLabel(summary);
    lblWaterUnit->setObjectName(QStringLiteral("lblWaterUnit"));
    totals->addWidget(lblWaterUnit);
    totals->addStretch(1);
    column->addWidget(summary);
}

void TWaterInventoryPage::StorageSelected(TMvTreeNode* aNode)
{
    fNode = aNode;
    fForm.StorageHistoryTables().SetStorage(CurrentStorageID());
    // These defaults match no event type, so a storage that is not found offers no events.
    int32_t waterType = 0;
    bool managed = false;
    QSqlQuery storage = fForm.Database().Execute(
        QStringLiteral("SELECT \"WaterStorageTypeID\", \"ManagedByAllocation\" FROM \"Strg\" "
                       "WHERE \"StorageID\" = ?"),
        {CurrentStorageID()});
    if (storage.next()) {
        waterType = storage.value(0).toInt();
        managed = storage.value(1).toBool();
    }
    bool anyVisible = false;
    for (QAction* action : pmWaterEvents->actions()) {
        const int32_t type = action->data().toInt();
        // Type 1 offers Input and Adjustment; type 2 offers only Water Allocation, and only when
        // managed by allocation. Any other combination hides every entry, which also disables the
        // Events button.
        const bool visible = type == wegAllocation ? waterType == 2 && managed : waterType == 1;
        action->setVisible(visible);
        anyVisible = anyVisible || visible;
    }
    UpdateWaterInvTable();
    const bool storageNode = aNode && aNode->Level() == 1;
    // Kept apart from fReadOnly so that SetReadOnly can restore the button without querying the
    // storage again.
    fEventsOffered = storageNode && anyVisible;
    btnEvents->setEnabled(!fReadOnly && fEventsOffered);
    if (storageNode && fSource->GetRecordCount() > 0) {
        tvWaterInventory->setFocus();
        SetWaterButtons(false);
    } else {
        SetWaterButtons(true);
    }
}

void TWaterInventoryPage::UpdateWaterInvTable()
{
    // Emptied first, so every early return below leaves a grid without rows from the storage shown
    // before.
    fSource->Clear();
    const auto* data = fNode ? qobject_cast<TCropNavTreeNode*>(fNode->Data()) : nullptr;
    if (!data || data->NodeType != cntStorage) {
        edtWaterQty->clear();
        lblWaterUnit->clear();
        return;
    }
    TCropInventory& inventory = fForm.CropInventory();
    bool ok = false;
    // The ID comes from the node's own text. Text that is not a number gives ok = false, and zero
    // or less is refused as well.
    const int32_t storageID = fNode->StringData1.toInt(&ok);
    if (!ok || storageID <= 0) {
        inventory.InventoryData().Log(
            QStringLiteral("TfrmCropInventory.UpdateWaterInvTable: storage id %1 is invalid")
                .arg(fNode->StringData1));
        return;
    }
    // The left join keeps a storage that has no volume unit; its unit label is then empty.
    QSqlQuery storage = fForm.Database().Execute(
        QStringLiteral("SELECT s.\"StorageTypeID\", s.\"CurrentTotal\", m.\"Abbrev Plural\" FROM "
                       "\"Strg\" s LEFT JOIN \"MeasUnit\" m ON m.\"Measurement Units ID\" = "
                       "s.\"VolumeUnitID\" WHERE s.\"StorageID\" = ?"),
        {storageID});
    if (!storage.next()) {
        inventory.InventoryData().Log(
            QStringLiteral("TfrmCropInventory.UpdateWaterInvTable: StorageID %1 not found")
                .arg(storageID));
        return;
    }
    if (storage.value(0).toInt() != 3) {
        inventory.InventoryData().Log(
            QStringLiteral("TfrmCropInventory.UpdateWaterInvTable: StorageID %1 is not a water "
                           "storage")
                .arg(storageID));
        return;
    }
    edtWaterQty->setText(QString::asprintf("%0.1f", storage.value(1).toDouble()));
    lblWaterUnit->setText(storage.value(2).toString());
    std::vector<TStorageEventRow> rows = ReadStorageEvents(fForm.Database(), storageID);
    // Splits the signed quantity into two unsigned columns. An output of -100 shows 100 under Out;
    // an adjustment of 5 shows 5 under In, one of -5 shows 5 under Out.
    for (TStorageEventRow& row : rows) {
        switch (row.EventTypeID) {
        case 0:
        case 1:
            row.In = row.Quantity;
            break;
        case WaterOutput:
            row.Out = -row.Quantity;
            break;
        case 3:
            if (row.Quantity >= 0)
                row.In = row.Quantity;
            else
                row.Out = -row.Quantity;
            break;
        default:
            break;
        }
    }
    fSource->SetRows(std::move(rows));
    tvWaterInventory->FullExpand();
    if (fSource->GetRecordCount() > 0)
        FocusRecord(*tvWaterInventory, 0);
}

// The pointer leads into the source's rows, which UpdateWaterInvTable replaces. Copy what is
// needed before anything refreshes the grid, as the edit and delete commands do with the ID.
const TStorageEventRow* TWaterInventoryPage::FocusedRow() const
{
    const int record = FocusedRecord(*tvWaterInventory);
    return record >= 0 ? &fSource->Row(record) : nullptr;
}

bool TWaterInventoryPage::FocusEvent(int32_t aStorageHistoryID)
{
    const bool focused = FocusRecord(*tvWaterInventory, fSource->RecordOf(aStorageHistoryID));
    // Called directly because the view signals nothing when the record was already the current
    // one, and the buttons must still be brought up to date.
    FocusedRowChanged();
    return focused;
}

// True forces Edit and Delete off; false lets the record count, the read-only state and the
// focused row decide.
void TWaterInventoryPage::SetWaterButtons(bool aDisable)
{
    if (aDisable || fSource->GetRecordCount() == 0) {
        btnEdit->setEnabled(false);
        btnDelete->setEnabled(false);
        return;
    }
    const TStorageEventRow* row = FocusedRow();
    btnEdit->setEnabled(!fReadOnly);
    // Edit stays available for an output, since it leads to the irrigation activity; only Delete
    // is withheld.
    btnDelete->setEnabled(!fReadOnly && !(row && row->EventTypeID == WaterOutput));
}

void TWaterInventoryPage::FocusedRowChanged()
{
    SetWaterButtons(!(fNode && fNode->Level() == 1));
}

void TWaterInventoryPage::SetReadOnly(bool aReadOnly)
{
    fReadOnly = aReadOnly;
    btnEvents->setEnabled(!aReadOnly && fEventsOffered);
    FocusedRowChanged();
}

void TWaterInventoryPage::NewEvent(int aEventTypeID)
{
    const TWaterEventType* type = EventType(aEventTypeID);
    if (!type || fReadOnly)
        return;
    TMvMemTable& history = fForm.StorageHistoryTables().StorageHistory();
    BeginBusy();
    // Runs on every way out, exceptions included. The dialog is declared later and so is destroyed
    // first, before the row it works on is cancelled. An insert still pending here was not saved.
    const auto done = qScopeGuard([this, &history] {
        if (history.State() == TDbDataSetState::dsInsert)
            history.Cancel();
        EndBusy();
        tvWaterInventory->setFocus();
    });
    // The new row must be current and carry its storage before the dialog is constructed, because
    // the dialog works on that row.
    history.Append();
    history.SetFieldValue(QStringLiteral("StorageID"), CurrentStorageID());
    TFrmWaterInventoryEvents dialog(&fForm);
    dialog.move(btnEvents->mapToGlobal(QPoint(0, btnEvents->height())));
    dialog.setWindowTitle(QString::fromLatin1(type->MenuCaption).remove(u'&'));
    dialog.ConfigureGroupBoxes(type->Group, false);
    EndAllBusy();
    // Pairs with the EndBusy in the guard, after EndAllBusy has ended the earlier one.
    BeginBusy();
    if (dialog.exec() == QDialog::Accepted) {
        fForm.Refreshmemtables();
        SetWaterButtons(false);
    }
}

void TWaterInventoryPage::EditWaterEvent()
{
    const TStorageEventRow* focused = FocusedRow();
    if (!focused || fReadOnly)
        return;
    const int32_t id = focused->StorageHistoryID;
    TStorageHistoryTables& tables = fForm.StorageHistoryTables();
    TMvMemTable& history = tables.StorageHistory();
    BeginBusy();
    // The order matters: a pending edit is cancelled before the tables are refreshed, and the
    // event is focused last, by ID, among the rows as they then stand. This also happens when the
    // edit ends early or the dialog is cancelled.
    const auto done = qScopeGuard([this, &history, id] {
        if (history.State() != TDbDataSetState::dsBrowse)
            history.Cancel();
        fForm.Refreshmemtables();
        EndBusy();
        FocusEvent(id);
    });
    // Makes the event the history table's current row, which Edit and the dialog then act on.
    if (!tables.Locate(id))
        return;
    TDbDatabase& db = fForm.Database();
    QSqlQuery stored = db.Execute(
        QStringLiteral("SELECT \"StorageID\", \"EventTypeID\", \"PumpingTypeID\", "
                       "\"ActivityHistoryID\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
        {id});
    if (!stored.next())
        return;
    const int32_t storageID = stored.value(0).toInt();
    const int32_t eventType = stored.value(1).toInt();
    // Only the storage's latest event may change its quantities.
    QSqlQuery latest = db.Execute(
        QStringLiteral("SELECT \"StorageHistoryID\" FROM \"StrgH\" WHERE \"StorageID\" = ? ORDER "
                       "BY \"Date\" DESC, \"StorageHistoryID\" DESC"),
        {storageID});
    // On equal dates the higher ID counts as later: of events 91 and 92 at the same time, 92 is
    // the latest, and 91 opens with its quantities locked.
    const bool isLatest = latest.next() && latest.value(0).toInt() == id;
    tables.LoadEventCosts();
    if (eventType == WaterOutput) {
        EditIrrigationActivity(stored.value(3).toInt());
        return;
    }
    const TWaterEventType* type = EventType(eventType);
    if (!type)
        return;
    history.Edit();
    TFrmWaterInventoryEvents dialog(&fForm);
    dialog.edtmode = true;
    dialog.setWindowTitle(QLatin1String(type->EditCaption));
    if (eventType == wegInput)
        dialog.SetInputType(stored.value(2).toInt());
    dialog.ConfigureGroupBoxes(type->Group, !isLatest);
    EndAllBusy();
    BeginBusy();
    // The result is not needed, as the guard cancels what is pending and refreshes either way.
    dialog.exec();
    dialog.edtmode = false;
}

// The crop window needs the season as well as the activity, so it is looked up first; an ID
// without an activity opens nothing.
void TWaterInventoryPage::EditIrrigationActivity(int32_t aActivityHistoryID)
{
    QSqlQuery activity = fForm.Database().Execute(
        QStringLiteral("SELECT \"SeasonID\" FROM \"AH\" WHERE \"ActivityHistoryID\" = ?"),
        {aActivityHistoryID});
    if (!activity.next())
        return;
    fForm.OpenActivityInCropWindow(CropActivityType::Irrigation, aActivityHistoryID,
                                   activity.value(0).toInt());
    // The grid is read again when the window shows next.
    fForm.SetRefreshWaterInventoryGrid(true);
}

void TWaterInventoryPage::DeleteWaterEvent()
{
    const TStorageEventRow* focused = FocusedRow();
    if (!focused || fReadOnly || focused->EventTypeID == WaterOutput)
        return;
    if (ProductDeleteMsg(QStringLiteral("Delete this event?"), mrNo) != mrYes)
        return;
    // Copied now because the focused row does not survive the refresh below.
    const int32_t id = focused->StorageHistoryID;
    try {
        TdmWaterStorage module(&fForm.Database());
        // Errors are caught here and shown to the user, since an exception must not escape from a
        // slot into Qt's event loop. The refresh after the catch runs whether or not the deletion
        // succeeded.
        module.DeleteWaterStorageEvent(id, true, true);
    } catch (const std::exception& e) {
        // EMvException carries its own message; the text of any other exception is read as UTF-8.
        const auto* known = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(known ? known->Message() : QString::fromUtf8(e.what()));
    }
    fForm.Refreshmemtables();
    SetWaterButtons(false);
}
