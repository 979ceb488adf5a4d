/*
 * Runs one modal dialog with two pages, one for moving a batch between storages and one for
 * correcting a batch's quantity, each for a new or a stored event. The entry methods set caption,
 * page and state, fill the controls and call exec(); on a page the storage fills the products, the
 * product fills the batches, and the batch gives the unit. Saving runs CheckMessages and then one
 * of four save methods, picked by page and state, which writes inside one transaction. A transfer,
 * and a new adjustment to spoiled or expired, becomes two history rows holding each other's ID.
 * The inventory form has to be open, since database and inventory come from it.
 */
#include "inventory/forms/CropInventoryAdjustmentsH.h"

#include "core/base/MvExcept.h"
#include "database/sql/MvSets.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/engine/CropInventoryWriteBack.h"
#include "inventory/forms/CropInventoryDialogsP.h"
#include "inventory/forms/CropInventoryEventsP.h"
#include "inventory/forms/CropInventoryFormI.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// This value and the next are stored as the row's EventTypeID, so renumbering them would part new
// events from the rows already in the table.
constexpr int32_t TransferEvent = 2;
constexpr int32_t AdjustmentEvent = 3;
// Tolerance for comparing quantities held as doubles, so that rounding in the last digits does not
// refuse a transfer of the whole batch or misread the sign of a stored quantity.
constexpr double SameQuantity = 0.000001;
// A transfer marks a batch empty at or below this amount: 5 less 4.9995 leaves 0.0005, which
// counts as empty. An adjustment does not use it and marks a batch empty at exactly 0.
constexpr double EmptyBatchQuantity = 0.001;

// These two reasons take a different path from the others: a new event with one of them splits the
// batch into a good and a bad part and writes two linked rows, where another reason writes one row
// and sets the batch to the counted quantity.
bool IsBadReason(int32_t aReason)
{
    return aReason == iatSpoiled || aReason == iatExpired;
}

} // namespace

// One history row as the edit methods need it. It is read when the dialog opens, to fill the
// controls, and read again when the edit is saved, so that values the user cannot change come from
// the table and not from the controls.
struct TFrmInventoryAdjustments::TStoredEvent
{
    TDateTime Date;
    int32_t StorageID = 0;
    int32_t ProductID = 0;
    QString BatchNumber;
    TDateTime ExpiryDate;
    // The signed change the event made, not the quantity on hand: a count of 8 against a batch of
    // 10 is held as -2.
    double Quantity = 0;
    // Read only to tell whether the event used the batch up; 0 ticks the Used box when an
    // adjustment is edited.
    double EndQuantity = 0;
    int32_t UnitID = 0;
    int32_t AdjustmentTypeID = 0;
    // The other storage of a transfer, seen from this row: the receiver on the row that sent, the
    // sender on the row that received.
    int32_t ToStorageID = 0;
    // The partner row of a two-row event. A value of 0, which a NULL column also gives, means
    // there is none.
    int32_t LinkStorageHistoryID = 0;
    QString UserNotes;
};

namespace {

using TStoredEvent = TFrmInventoryAdjustments::TStoredEvent;

// Empty when the row no longer exists, which callers take as deleted by another user. NULL columns
// come out as 0 or empty text through the QVariant conversions.
std::optional<TStoredEvent> ReadEvent(TDbDatabase& aDb, int32_t aStorageHistoryID)
{
    QSqlQuery row = aDb.Execute(
        QStringLiteral("SELECT \"Date\", \"StorageID\", \"ProductID\", \"BatchNumber\", "
                       "\"ExpiryDate\", \"Quantity\", \"EndQuantity\", \"UnitID\", "
                       "\"AdjustmentTypeID\", \"ToStorageID\", \"LinkStorageHistoryID\", "
                       "\"UserNotes\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
        {aStorageHistoryID});
    if (!row.next())
        return std::nullopt;
    // The values are taken by position, so their order has to follow the column list of the SELECT
    // above; a column put in the middle there shifts each index after it.
    TStoredEvent event;
    event.Date = StoredDate(row.value(0));
    event.StorageID = row.value(1).toInt();
    event.ProductID = row.value(2).toInt();
    event.BatchNumber = row.value(3).toString();
    event.ExpiryDate = StoredDate(row.value(4));
    event.Quantity = row.value(5).toDouble();
    event.EndQuantity = row.value(6).toDouble();
    event.UnitID = row.value(7).toInt();
    event.AdjustmentTypeID = row.value(8).toInt();
    event.ToStorageID = row.value(9).toInt();
    event.LinkStorageHistoryID = row.value(10).toInt();
    event.UserNotes = row.value(11).toString();
    return event;
}

// The stored row rewritten as it is, with a new date, reason and texts.
TStorageHistoryWrite Rewrite(int32_t aStorageHistoryID, const TStoredEvent& aEvent,
                             int32_t aEventTypeID, TDateTime aDate)
{
    // Only the date and event type come from the caller; quantity, batch, storages and link are
    // carried over, so an edit cannot change the amount. Callers overwrite the reason and texts
    // afterwards where the user may change them.
    TStorageHistoryWrite row;
    row.Date = aDate;
    row.StorageHistoryID = aStorageHistoryID;
    row.EditMode = true;
    row.StorageID = aEvent.StorageID;
    row.EventTypeID = aEventTypeID;
    row.AdjustmentTypeID = aEvent.AdjustmentTypeID;
    // The stored row is read without its entered quantity, so the signed Quantity fills both
    // values.
    row.QtyEntered = aEvent.Quantity;
    row.Quantity = aEvent.Quantity;
    row.UnitID = aEvent.UnitID;
    row.ProductID = aEvent.ProductID;
    row.BatchNumber = aEvent.BatchNumber;
    row.ToStorageID = aEvent.ToStorageID;
    row.LinkStorageHistoryID = aEvent.LinkStorageHistoryID;
    row.ExpiryDate = aEvent.ExpiryDate;
    row.Notes = aEvent.UserNotes;
    return row;
}

// Into the session log, through the inventory's data module.
void LogMissingBatch(TCropInventory& aInventory, const char* aOperation, const TStoredEvent& aEvent)
{
    // The last two values go in through one arg() call, which replaces both markers in a single
    // pass; a batch number that itself contains a percent marker is then not filled with the date.
    aInventory.InventoryData().Log(
        QStringLiteral("TFrmInventoryAdjustments.%1: batch not found for StorageID "
                       "%2, ProductID %3, BatchNumber %4, ExpiryDate %5")
            .arg(QLatin1String(aOperation))
            .arg(aEvent.StorageID)
            .arg(aEvent.ProductID)
            .arg(aEvent.BatchNumber, InventoryShortDate(aEvent.ExpiryDate)));
}

} // namespace

// The controls have to exist before the lists are filled, and filling them needs the inventory
// form: without it Database() throws and the dialog is not created. The storage set is read again
// when an event is opened for editing, so it has to live as long as the dialog.
TFrmInventoryAdjustments::TFrmInventoryAdjustments(QWidget* aOwner,
                                                   const TmvIntegerSet* aAccessibleStorages)
    : TfrmMvStayOnTop(aOwner)
    , fStorages(aAccessibleStorages)
{
    BuildControls();
    FillLookupBox(*cmbReason, Database(),
                  QStringLiteral("SELECT \"AdjustmentTypeID\", \"AdjustmentType\" FROM \"AdjTy\" "
                                 "WHERE \"InventoryAdjustment\" = ? ORDER BY \"AdjustmentType\""),
                  {true});
    FillStorages(0, 0);
    SetProductUnitsID(-1);
}

TFrmInventoryAdjustments::~TFrmInventoryAdjustments() = default;

// Looked up on each call instead of being kept, so a form closed in the meantime gives an
// exception here and not a dangling reference.
TCropInventory& TFrmInventoryAdjustments::Inventory() const
{
    ICropInventoryForm* form = frmCropInventory();
    if (!form)
        throw EMvException(QStringLiteral("The inventory form is not open"));
    return form->CropInventory();
}

TDbDatabase& TFrmInventoryAdjustments::Database() const
{
    return Inventory().InventoryData().Database();
}

// Builds the controls both pages share and then the ones of a single page. chkUsed and cmbReason
// are created by the adjustment call and cmbToStorage by the transfer call, so both calls must
// have run before those members are used. The prefix goes into the object names and keeps the two
// sets apart, as in dtpTransferDate and dtpAdjustmentDate.
TFrmInventoryAdjustments::TPage TFrmInventoryAdjustments::BuildPage(const char* aPrefix,
                                                                    const QString& aStorageCaption,
                                                                    bool aAdjustment)
{
    const QString prefix = QLatin1String(aPrefix);
    TPage page;
    page.Page = new QWidget(this);
    page.Page->setObjectName(QStringLiteral("pg") + prefix);
    auto* form = new QFormLayout(page.Page);
    page.Date = new TMvDateTimePicker(page.Page);
    page.Date->setObjectName(QStringLiteral("dtp%1Date").arg(prefix));
    SetUpOptionalDatePicker(*page.Date);
    form->addRow(QStringLiteral("Date"), page.Date);
    page.Storage = new QComboBox(page.Page);
    page.Storage->setObjectName(aAdjustment ? QStringLiteral("cmbStorage")
                                            : QStringLiteral("cmbFromStorage"));
    form->addRow(aStorageCaption, page.Storage);
    page.Product = new QComboBox(page.Page);
    page.Product->setObjectName(QStringLiteral("cmb%1Product").arg(prefix));
    form->addRow(QStringLiteral("Product"), page.Product);
    page.Batch = new QComboBox(page.Page);
    page.Batch->setObjectName(QStringLiteral("cmb%1Batch").arg(prefix));
    form->addRow(QStringLiteral("Batch Number"), page.Batch);
    page.Quantity = new QLineEdit(page.Page);
    page.Quantity->setObjectName(QStringLiteral("edt%1Qty").arg(prefix));
    page.Unit = new QLabel(page.Page);
    page.Unit->setObjectName(QStringLiteral("lbl%1Unit").arg(prefix));
    auto* quantity = new QHBoxLayout;
    quantity->addWidget(page.Quantity, 1);
    quantity->addWidget(page.Unit);
    page.QuantityCaption = new QLabel(
        aAdjustment ? QStringLiteral("Qty on Hand") : QStringLiteral("Qty to Transfer"), page.Page);
    page.QuantityCaption->setObjectName(QStringLiteral("lbl%1Qty").arg(prefix));
    form->addRow(page.QuantityCaption, quantity);
    if (aAdjustment) {
        chkUsed = new QCheckBox(QStringLiteral("Used"), page.Page);
        chkUsed->setObjectName(QStringLiteral("chkUsed"));
        form->addRow(QString(), chkUsed);
        cmbReason = new QComboBox(page.Page);
        cmbReason->setObjectName(QStringLiteral("cmbReason"));
        form->addRow(QStringLiteral("Reason"), cmbReason);
    } else {
        cmbToStorage = new QComboBox(page.Page);
        cmbToStorage->setObjectName(QStringLiteral("cmbToStorage"));
        form->addRow(QStringLiteral("To Storage"), cmbToStorage);
    }
    page.Notes = new QPlainTextEdit(page.Page);
    page.Notes->setObjectName(QStringLiteral("mem%1Notes").arg(prefix));
    form->addRow(QStringLiteral("Notes"), page.Notes);
    return page;
}

void TFrmInventoryAdjustments::BuildControls()
{
    setObjectName(QStringLiteral("FrmInventoryAdjustments"));
    setWindowTitle(QStringLiteral("Inventory Adjustments"));
    resize(374, 491);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(colours);
    setAutoFillBackground(true);

    pgControl = new QStackedWidget(this);
    pgControl->setObjectName(QStringLiteral("pgControl"));
    fTransfer = BuildPage("Transfer", QStringLiteral("From Storage"), false);
    fAdjustment = BuildPage("Adjustment", QStringLiteral("Storage"), true);
    pgControl->addWidget(fTransfer.Page);
    pgControl->addWidget(fAdjustment.Page);

    auto* buttonStrip = new QWidget(this);
    buttonStrip->setObjectName(QStringLiteral("pnlButtons"));
    buttonStrip->setAutoFillBackground(true);
    QPalette face = buttonStrip->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    buttonStrip->setPalette(face);
    btnSave = new QPushButton(QStringLiteral("&Save"), buttonStrip);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), buttonStrip);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(buttonStrip);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgControl, 1);
    layout->addWidget(buttonStrip);

    // The handlers get a pointer to the member page itself, because they tell the pages apart by
    // address; a copy of a page would match neither. QComboBox raises activated only for a choice
    // by the user, so code that sets a box has to call the handler itself, as the edit methods do.
    for (TPage* page : {&fTransfer, &fAdjustment}) {
        connect(page->Storage, &QComboBox::activated, this, [this, page] { StorageChosen(*page); });
        connect(page->Product, &QComboBox::activated, this, [this, page] { ProductChosen(*page); });
        connect(page->Batch, &QComboBox::activated, this, [this, page] { BatchChosen(*page); });
    }
    connect(chkUsed, &QCheckBox::clicked, this, [this] { chkUsedClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { actSaveExecute(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cxbtnCancelClick(); });
}

// Fills the three storage boxes with the same list. The two IDs admit the storages of an event
// being edited even when the user has no access to them, since the boxes could not show them
// otherwise; new events pass 0 for both. Without a storage set the boxes stay empty.
void TFrmInventoryAdjustments::FillStorages(int32_t aStorageID, int32_t aToStorageID)
{
    for (QComboBox* box : {fTransfer.Storage, fAdjustment.Storage, cmbToStorage}) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
    if (!fStorages)
        return;
    QSqlQuery rows = Database().Execute(
        QStringLiteral("SELECT \"StorageID\", \"StorageName\" FROM \"Strg\" WHERE "
                       "\"StorageTypeID\" = 1 ORDER BY \"StorageName\""));
    while (rows.next()) {
        const int32_t id = rows.value(0).toInt();
        // The accessible storages, and those of the event being edited.
        if (!fStorages->Exists(id) && id != aStorageID && id != aToStorageID)
            continue;
        for (QComboBox* box : {fTransfer.Storage, fAdjustment.Storage, cmbToStorage}) {
            const QSignalBlocker quiet(box);
            box->addItem(rows.value(1).toString(), id);
        }
    }
    // An empty combo box makes the first item added to it current, so the choice is cleared here.
    // Otherwise the first storage by name would look chosen and pass the checks.
    for (QComboBox* box : {fTransfer.Storage, fAdjustment.Storage, cmbToStorage})
        box->setCurrentIndex(-1);
}

void TFrmInventoryAdjustments::ShowPage(bool aAdjustment)
{
    // Set before Visible() is asked, as the page in use follows from this flag. The same flag
    // later picks the checks and the save method.
    fAdjusting = aAdjustment;
    pgControl->setCurrentWidget(Visible().Page);
}

// Keeps the unit that new events are stored with and shows its abbreviation on the page in use, so
// ShowPage has to run first. A negative ID, or one without a row in the table, leaves the label
// blank.
void TFrmInventoryAdjustments::SetProductUnitsID(int32_t aValue)
{
    fProductUnitsID = aValue;
    QString text;
    if (aValue >= 0) {
        QSqlQuery unit =
            Database().Execute(QStringLiteral("SELECT \"Abbrev Plural\" FROM \"MeasUnit\" WHERE "
                                              "\"Measurement Units ID\" = ?"),
                               {aValue});
        if (unit.next())
            text = unit.value(0).toString();
    }
    Visible().Unit->setText(text);
}

int32_t TFrmInventoryAdjustments::AdjustmentProductID() const
{
    return LookupID(*fAdjustment.Product);
}

int32_t TFrmInventoryAdjustments::TransferProductID() const
{
    return LookupID(*fTransfer.Product);
}

// Starts the chain over for a new storage: only products with a batch row in that storage are
// offered, and the batches, quantity and unit of the earlier choice are dropped.
void TFrmInventoryAdjustments::StorageChosen(TPage& aPage)
{
    FillLookupBox(*aPage.Product, Database(),
                  QStringLiteral("SELECT p.\"ProductID\", p.\"ProductName\" FROM \"Product\" p "
                                 "WHERE p.\"ProductID\" IN (SELECT \"ProductID\" FROM \"StrBa\" "
                                 "WHERE \"StorageID\" = ?) ORDER BY p.\"ProductName\""),
                  {LookupID(*aPage.Storage)});
    aPage.Batch->clear();
    aPage.Batches.clear();
    // With Used ticked, the quantity on the adjustment page is the 0 that chkUsedClick put there
    // in a locked box, so it is kept.
    if (&aPage == &fTransfer || !chkUsed->isChecked())
        aPage.Quantity->clear();
    SetProductUnitsID(-1);
    aPage.Product->setEnabled(true);
}

void TFrmInventoryAdjustments::ProductChosen(TPage& aPage)
{
    if (aPage.Storage->currentIndex() < 0)
        return;
    aPage.Batch->setEnabled(true);
    FillBatches(aPage);
    if (&aPage == &fAdjustment && !chkUsed->isChecked())
        aPage.Quantity->clear();
}

// The box and aPage.Batches are rebuilt together and have to stay in step, because each item
// refers to its batch by position. Refilling destroys the earlier batches, and with them the
// pointers ChosenBatch gave out.
void TFrmInventoryAdjustments::FillBatches(TPage& aPage)
{
    const QSignalBlocker quiet(aPage.Batch);
    aPage.Batch->clear();
    aPage.Batches.clear();
    const TDateTime asOf =
        PickerDate(*fAdjustment.Date) > 0 ? PickerDate(*fAdjustment.Date) : TDateTime::Today();
    Inventory().IterateInventoryBatchRecords(
        LookupID(*aPage.Storage), LookupID(*aPage.Product), QString(),
        [&](const QSqlRecord& aRecord) {
            // A batch without a number is listed as unknown, but the object keeps its empty
            // number, and that is what lookups and saves use.
            auto batch = std::make_unique<TInventoryBatch>(aRecord);
            QString text =
                batch->BatchNumber().isEmpty() ? QStringLiteral("unknown") : batch->BatchNumber();
            // The label tells batches with the same number apart. A bad batch that is not marked
            // spoiled is shown as expired, with its expiry date behind it.
            if (batch->IsBad(asOf))
                text += QStringLiteral("  %1: %2")
                            .arg(batch->ExpiryStatus() == ibesSpoiled ? QStringLiteral("Spoiled")
                                                                      : QStringLiteral("Expired"),
                                 InventoryShortDate(batch->ExpiryDate()));
            // The item's data is the position its batch is about to get: the size is 0 before the
            // first push and 1 before the second. Pushing before adding the item would make each
            // entry point one batch too far.
            aPage.Batch->addItem(text, int(aPage.Batches.size()));
            aPage.Batches.push_back(std::move(batch));
            return true;
        });
    // Drops the first item, which Qt made current by itself, so that the user has to pick a batch.
    aPage.Batch->setCurrentIndex(-1);
}

// Null when no batch is chosen. The page keeps ownership, so the pointer holds only until that
// page's batches are filled or cleared again.
TInventoryBatch* TFrmInventoryAdjustments::ChosenBatch(const TPage& aPage) const
{
    const int index = aPage.Batch->currentIndex();
    if (index < 0)
        return nullptr;
    return aPage.Batches[std::size_t(aPage.Batch->itemData(index).toInt())].get();
}

// An adjustment starts from what the batch holds, as the user enters the quantity on hand; a
// transfer leaves the quantity alone, as there it is the part to move. The unit comes from the
// batch on both pages.
void TFrmInventoryAdjustments::BatchChosen(TPage& aPage)
{
    const TInventoryBatch* batch = ChosenBatch(aPage);
    if (!batch)
        return;
    if (&aPage == &fAdjustment)
        aPage.Quantity->setText(QuantityText(batch->Quantity()));
    SetProductUnitsID(batch->QuantityUnitID());
}

void TFrmInventoryAdjustments::chkUsedClick()
{
    // An edit keeps the stored quantity, so the box must not change it.
    if (fActivityDataState == cadsEdit)
        return;
    // Used means nothing is left, which is a count of 0. With a batch of 10 this saves a change of
    // -10 for an ordinary reason.
    if (chkUsed->isChecked()) {
        fAdjustment.Quantity->setText(QStringLiteral("0"));
        fAdjustment.Quantity->setEnabled(false);
        return;
    }
    fAdjustment.Quantity->setEnabled(true);
    // Unticking brings back the batch's own quantity when one is chosen; without a batch the 0
    // stays in the box, open for typing.
    if (fAdjustment.Batch->isEnabled())
        if (const TInventoryBatch* batch = ChosenBatch(fAdjustment))
            fAdjustment.Quantity->setText(QuantityText(batch->Quantity()));
}

// Opens the storage first and leaves product and batch locked until the choice before them is
// made, since their lists depend on it. Returns what exec() gives: mrOk after a save, mrCancel
// from the Cancel button.
int TFrmInventoryAdjustments::NewAdjustment()
{
    setWindowTitle(QStringLiteral("New Adjustment"));
    fActivityDataState = cadsNew;
    ShowPage(true);
    SetPickerDate(*fAdjustment.Date, TDateTime::Today());
    fAdjustment.Storage->setEnabled(true);
    fAdjustment.Product->setEnabled(false);
    fAdjustment.Batch->setEnabled(false);
    for (QWidget* open : std::initializer_list<QWidget*>{fAdjustment.Quantity, chkUsed, cmbReason})
        open->setEnabled(true);
    fAdjustment.Date->setFocus();
    return exec();
}

int TFrmInventoryAdjustments::NewTransfer()
{
    setWindowTitle(QStringLiteral("New Transfer"));
    fActivityDataState = cadsNew;
    ShowPage(false);
    for (QWidget* open : std::initializer_list<QWidget*>{fTransfer.Date, fTransfer.Storage,
                                                         cmbToStorage, fTransfer.Quantity})
        open->setEnabled(true);
    fTransfer.Product->setEnabled(false);
    fTransfer.Batch->setEnabled(false);
    SetPickerDate(*fTransfer.Date, TDateTime::Today());
    fTransfer.Date->setFocus();
    return exec();
}

// The start both edits share. It shows the page before anything is filled, so that the unit lands
// on the right label, and adds the event's own storages to the lists. When the row is gone the
// user is told and the result is empty; the callers then return mrOk without opening the dialog.
std::optional<TStoredEvent> TFrmInventoryAdjustments::BeginEdit(const QString& aCaption,
                                                                bool aAdjustment,
                                                                int32_t aStorageHistoryID)
{
    setWindowTitle(aCaption);
    ShowPage(aAdjustment);
    fActivityDataState = cadsEdit;
    std::optional<TStoredEvent> event = ReadEvent(Database(), aStorageHistoryID);
    if (!event) {
        ShowMsg(RecordDeletedByAnotherUserMsg);
        return std::nullopt;
    }
    fEditingStorageHistoryID = aStorageHistoryID;
    FillStorages(event->StorageID, event->ToStorageID);
    return event;
}

int TFrmInventoryAdjustments::EditAdjustment(int32_t aStorageHistoryID)
{
    const std::optional<TStoredEvent> event =
        BeginEdit(QStringLiteral("Edit Adjustment"), true, aStorageHistoryID);
    if (!event)
        return mrOk;
    SetPickerDate(*fAdjustment.Date, event->Date);
    // The order matters: the storage fills the products and the product fills the batches, and
    // each list has to be there before an entry in it can be chosen. The handlers are called
    // directly because setting a box from code does not raise activated.
    ChooseLookupID(*fAdjustment.Storage, event->StorageID);
    StorageChosen(fAdjustment);
    ChooseLookupID(*fAdjustment.Product, event->ProductID);
    ProductChosen(fAdjustment);
    fEditingAdjustmentReason = event->AdjustmentTypeID;
    // For spoiled and expired, reason and date are locked. The event date was also stored as the
    // expiry date of the bad part, and the rewrite on saving keeps that expiry date, so a new
    // event date would no longer agree with it.
    const bool bad = IsBadReason(fEditingAdjustmentReason);
    cmbReason->setEnabled(!bad);
    fAdjustment.Date->setEnabled(!bad);
    // The full key of storage, product, number and expiry date tells whether the event's batch is
    // still there. If not, this is logged and the dialog opens with no batch chosen.
    if (Inventory().GetInventoryBatch(event->StorageID, event->ProductID, event->BatchNumber,
                                      event->ExpiryDate)) {
        for (int i = 0; i < fAdjustment.Batch->count(); ++i)
            if (fAdjustment.Batches[std::size_t(i)]->BatchNumber() == event->BatchNumber) {
                fAdjustment.Batch->setCurrentIndex(i);
                break;
            }
    } else {
        LogMissingBatch(Inventory(), "EditAdjustment", *event);
    }
    // Set after ProductChosen, which empties the box. The value is the stored change and not the
    // quantity on hand, hence the new caption: an event that took a batch from 10 to 8 shows -2.
    fAdjustment.Quantity->setText(QuantityText(event->Quantity));
    fAdjustment.QuantityCaption->setText(QStringLiteral("Qty Change"));
    SetProductUnitsID(event->UnitID);
    // setChecked does not raise clicked, so chkUsedClick does not run and the quantity stays as
    // set above.
    chkUsed->setChecked(event->EndQuantity == 0);
    ChooseLookupID(*cmbReason, event->AdjustmentTypeID);
    fAdjustment.Notes->setPlainText(event->UserNotes);
    // The amounts have already been booked, so an edit is limited to date, reason and notes, and
    // for a spoiled or expired event to the notes.
    for (QWidget* locked :
         std::initializer_list<QWidget*>{fAdjustment.Storage, fAdjustment.Product,
                                         fAdjustment.Batch, fAdjustment.Quantity, chkUsed})
        locked->setEnabled(false);
    return exec();
}

int TFrmInventoryAdjustments::EditTransfer(int32_t aStorageHistoryID)
{
    const std::optional<TStoredEvent> event =
        BeginEdit(QStringLiteral("Edit Transfer"), false, aStorageHistoryID);
    if (!event)
        return mrOk;
    // Kept because SaveEditedTransfer compares it with the date then in the picker, to find the
    // earlier of the two.
    fOldTransferDate = event->Date;
    SetPickerDate(*fTransfer.Date, event->Date);
    ChooseLookupID(*fTransfer.Storage, event->StorageID);
    StorageChosen(fTransfer);
    ChooseLookupID(*fTransfer.Product, event->ProductID);
    {
        const QSignalBlocker quiet(fTransfer.Batch);
        fTransfer.Batch->clear();
        fTransfer.Batches.clear();
        if (auto batch = Inventory().GetInventoryBatch(event->StorageID, event->ProductID,
                                                       event->BatchNumber, event->ExpiryDate)) {
            fTransfer.Batch->addItem(batch->BatchNumber(), 0);
            fTransfer.Batches.push_back(std::move(batch));
            fTransfer.Batch->setCurrentIndex(0);
        } else {
            LogMissingBatch(Inventory(), "EditTransfer", *event);
        }
    }
    // The sending row holds a negative quantity; the page shows the amount moved, whichever of the
    // two rows was opened.
    fTransfer.Quantity->setText(QuantityText(std::abs(event->Quantity)));
    SetProductUnitsID(event->UnitID);
    // The row that took the stock out names the receiving storage, and the other way round.
    const bool sending = event->Quantity < -SameQuantity;
    ChooseLookupID(*fTransfer.Storage, sending ? event->StorageID : event->ToStorageID);
    ChooseLookupID(*cmbToStorage, sending ? event->ToStorageID : event->StorageID);
    fTransfer.Notes->setPlainText(event->UserNotes);
    for (QWidget* locked :
         std::initializer_list<QWidget*>{fTransfer.Storage, fTransfer.Product, fTransfer.Batch,
                                         fTransfer.Quantity, cmbToStorage})
        locked->setEnabled(false);
    return exec();
}

// Collects all complaints about the page in use, one to a line, instead of stopping at the first;
// empty text means the event may be saved. The save methods dereference the chosen batch without a
// test of their own and rely on this having run.
QString TFrmInventoryAdjustments::CheckMessages()
{
    QStringList messages;
    const TPage& page = Visible();
    const bool isNew = fActivityDataState == cadsNew;
    const double quantity = QuantityFromText(page.Quantity->text());
    const TInventoryBatch* batch = ChosenBatch(page);
    if (!fAdjusting) {
        if (page.Storage->currentIndex() < 0)
            messages << QStringLiteral("Please enter a Storage to Transfer from");
        if (PickerDate(*page.Date) <= 0)
            messages << QStringLiteral("Please enter a date for this event");
        if (page.Product->currentIndex() < 0)
            messages << QStringLiteral("Please enter a Product");
        if (!batch)
            messages << QStringLiteral("Please enter a Batch number");
        if (page.Quantity->text().trimmed().isEmpty()) {
            messages << QStringLiteral("Please enter a Quantity");
        } else if (isNew && batch) {
            // The batch is read again, since its stock may have changed after the list was filled.
            // For a stored 10, an entry of 10.5 is refused, while 10.0000005 is within the
            // tolerance and passes. Edits skip this because their quantity is not booked again.
            if (const auto stored =
                    Inventory().GetInventoryBatch(LookupID(*page.Storage), LookupID(*page.Product),
                                                  batch->BatchNumber(), batch->ExpiryDate());
                stored && quantity - stored->Quantity() > SameQuantity)
                messages << QStringLiteral("Quantity must be less than the quantity available (") +
                                QuantityText(stored->Quantity()) + u')';
        }
        if (cmbToStorage->currentIndex() < 0)
            messages << QStringLiteral("Please enter a Storage to transfer to");
        else if (LookupID(*cmbToStorage) == LookupID(*page.Storage))
            messages << QStringLiteral("Please enter a valid Storage to transfer to");
        return messages.join(u'\n');
    }
    if (page.Storage->currentIndex() < 0)
        messages << QStringLiteral("Please enter a Storage");
    const TDateTime date = PickerDate(*page.Date);
    if (date <= 0)
        messages << QStringLiteral("Please enter a date for this event");
    if (page.Product->currentIndex() < 0)
        messages << QStringLiteral("Please enter a Product");
    if (!batch)
        messages << QStringLiteral("Please enter a Batch number");
    if (page.Quantity->text().trimmed().isEmpty())
        messages << QStringLiteral("Please enter a Quantity");
    const int32_t reason = LookupID(*cmbReason, 0);
    if (IsBadReason(reason) && isNew && batch) {
        // For these reasons the quantity entered is what stays good, so it cannot exceed the
        // batch: the bad part, batch less entry, would turn negative.
        if (quantity > batch->Quantity())
            messages << QStringLiteral("You cannot allocate more than the batch contains");
        // A batch in normal state that carries an expiry date is not expired by hand; this reason
        // is for batches without one.
        if (reason == iatExpired && batch->ExpiryDate() > 0 && batch->ExpiryStatus() == ibesNormal)
            messages << QStringLiteral(
                "It is not permitted to expire a batch that contains an expiry date.");
        if (batch->IsBad(date))
            messages << QStringLiteral("It is not possible to mark an already expired or spoiled "
                                       "batch as expired or spoiled.");
        // The bad part takes the event date as its expiry date. On the good batch's own expiry day
        // both parts would have the same storage, product, number and expiry date, the four values
        // GetInventoryBatch finds a batch by. Only the days are compared, so the time does not
        // matter.
        if (reason == iatSpoiled && batch->ExpiryDate() > 0 &&
            batch->ExpiryDate().DateOf() == date.DateOf())
            messages << QStringLiteral(
                "You cannot mark a batch as spoiled on the date that it expires");
    }
    // An ordinary adjustment has one row and no bad batch beside it, and saving an edit only
    // rewrites rows, so the split these reasons need could not be made afterwards. Changing
    // between the two bad reasons is not caught here, but EditAdjustment locks that box.
    if (IsBadReason(reason) && !isNew && !IsBadReason(fEditingAdjustmentReason))
        messages << QStringLiteral(
            "It is not permitted to change the reason for an adjustment to expired or spoiled. "
            "To achieve this, please delete this event and enter a new expired/spoiled "
            "adjustment event.");
    return messages.join(u'\n');
}

void TFrmInventoryAdjustments::actSaveExecute()
{
    if (const QString messages = CheckMessages(); !messages.isEmpty()) {
        ShowMsg(messages);
        return;
    }
    // The transfer saves set this flag before they commit, so its earlier value is put back when
    // they fail; otherwise it would speak for a transfer that was not stored.
    const bool needed = fBatchCostsNeedUpdating;
    try {
        SaveItem();
    } catch (const std::exception& e) {
        // Rolled back: nothing was written, and the user may correct the event.
        fBatchCostsNeedUpdating = needed;
        const auto* known = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(known ? known->Message() : QString::fromUtf8(e.what()));
        return;
    }
    done(mrOk);
}

void TFrmInventoryAdjustments::SaveItem()
{
    if (fAdjusting)
        fActivityDataState == cadsNew ? SaveNewAdjustment() : SaveEditedAdjustment();
    else
        fActivityDataState == cadsNew ? SaveNewTransfer() : SaveEditedTransfer();
}

// Notes whether the batch has purchases or transfers after the given date, whose costs a changed
// transfer can affect. The details are renewed only when it has, so they mean something only while
// the flag is set.
void TFrmInventoryAdjustments::SetBatchUpdateInfo(int32_t aProductID, const QString& aBatchNumber,
                                                  TDateTime aFrom)
{
    fBatchCostsNeedUpdating =
        Inventory().BatchHasPurchasesOrTransfersAfterDate(aProductID, aBatchNumber, aFrom);
    if (fBatchCostsNeedUpdating)
        fBatchUpdateInfo = NewBatchUpdateInfo(aProductID, aBatchNumber, aFrom);
}

void TFrmInventoryAdjustments::SaveNewAdjustment()
{
    TCropInventory& inventory = Inventory();
    // A copy, taken while the choice is known to be there, because CheckMessages refuses an event
    // without a batch.
    TInventoryBatch batch = *ChosenBatch(fAdjustment);
    const double entered = QuantityFromText(fAdjustment.Quantity->text());
    const int32_t reason = LookupID(*cmbReason, 0);
    const bool bad = IsBadReason(reason);
    const TDateTime date = PickerDate(*fAdjustment.Date);

    TStorageHistoryWrite row;
    row.Date = date;
    row.StorageID = LookupID(*fAdjustment.Storage);
    row.EventTypeID = AdjustmentEvent;
    row.AdjustmentTypeID = reason;
    row.QtyEntered = entered;
    // The entry is what remains good. With 10 in the batch and 8 entered, an ordinary reason
    // stores 8 - 10 = -2; a bad one stores 10 - 8 = 2, as this first row describes the bad part
    // that gains the stock.
    row.Quantity = bad ? batch.Quantity() - entered : entered - batch.Quantity();
    row.UnitID = fProductUnitsID;
    row.Description = cmbReason->currentText();
    row.Notes = fAdjustment.Notes->toPlainText();
    row.ProductID = batch.ProductID();
    row.BatchNumber = batch.BatchNumber();
    // The bad part gets the event date as its expiry date, which sets it apart from the good batch
    // of the same number.
    row.ExpiryDate = bad ? date : batch.ExpiryDate();

    TDbTransaction transaction(Database());
    const int32_t first = UpdateInventoryEventsStorageHistory(inventory, row);
    if (bad) {
        // The good batch gives up what went bad.
        TStorageHistoryWrite good = row;
        good.QtyEntered = -entered;
        good.Quantity = -(batch.Quantity() - entered);
        good.ExpiryDate = batch.ExpiryDate();
        good.LinkStorageHistoryID = first;
        const int32_t second = UpdateInventoryEventsStorageHistory(inventory, good);
        // The first row was written before the second had an ID, so its link can only be filled in
        // now. SaveEditedAdjustment follows it to keep both rows alike.
        SetStorageHistoryLink(inventory, first, second);
        inventory.CreateBadInventoyBatch(batch, date,
                                         reason == iatSpoiled ? ibesSpoiled : ibesExpired,
                                         batch.Quantity() - entered);
    } else if (auto stored = inventory.GetInventoryBatch(row.StorageID, batch.ProductID(),
                                                         batch.BatchNumber(), batch.ExpiryDate())) {
        // Empty only when nothing at all is left.
        inventory.InventoryData().UpdateStorageBatch(
            stored->StorageID(), stored->ProductID(), stored->BatchNumber(), stored->ExpiryDate(),
            stored->ManufactureDate(), entered, stored->QuantityUnitID(), entered == 0,
            stored->ExpiryStatus());
    }
    transaction.Commit();
}

void TFrmInventoryAdjustments::SaveEditedAdjustment()
{
    TCropInventory& inventory = Inventory();
    // Read again because another user may have deleted the row while the dialog was open; the
    // exception keeps the dialog open with the message.
    const std::optional<TStoredEvent> event = ReadEvent(Database(), fEditingStorageHistoryID);
    if (!event)
        throw EMvException(RecordDeletedByAnotherUserMsg);
    const int32_t reason = LookupID(*cmbReason, 0);
    const TDateTime date = PickerDate(*fAdjustment.Date);
    TDbTransaction transaction(Database());
    TStorageHistoryWrite row = Rewrite(fEditingStorageHistoryID, *event, AdjustmentEvent, date);
    row.AdjustmentTypeID = reason;
    row.Description = cmbReason->currentText();
    row.Notes = fAdjustment.Notes->toPlainText();
    UpdateInventoryEventsStorageHistory(inventory, row);
    // Both rows of a spoiled or expired event get the same date, reason and texts, while each
    // keeps its own quantity and expiry date. A partner that no longer exists is passed over.
    if (IsBadReason(reason) && event->LinkStorageHistoryID > 0)
        if (const auto linked = ReadEvent(Database(), event->LinkStorageHistoryID)) {
            TStorageHistoryWrite other =
                Rewrite(event->LinkStorageHistoryID, *linked, AdjustmentEvent, date);
            other.AdjustmentTypeID = reason;
            other.Description = row.Description;
            other.Notes = row.Notes;
            UpdateInventoryEventsStorageHistory(inventory, other);
        }
    transaction.Commit();
}

void TFrmInventoryAdjustments::SaveNewTransfer()
{
    TCropInventory& inventory = Inventory();
    const TInventoryBatch batch = *ChosenBatch(fTransfer);
    const double quantity = QuantityFromText(fTransfer.Quantity->text());
    const int32_t from = LookupID(*fTransfer.Storage);
    const int32_t to = LookupID(*cmbToStorage);
    const int32_t product = LookupID(*fTransfer.Product);
    const TDateTime date = PickerDate(*fTransfer.Date);
    // Asked before any row is written, so the answer covers the events already stored and not this
    // transfer's own two rows.
    SetBatchUpdateInfo(product, batch.BatchNumber(), date);

    TStorageHistoryWrite receiving;
    receiving.Date = date;
    receiving.StorageID = to;
    receiving.EventTypeID = TransferEvent;
    receiving.QtyEntered = quantity;
    receiving.UnitID = fProductUnitsID;
    receiving.Notes = fTransfer.Notes->toPlainText();
    receiving.ProductID = product;
    receiving.BatchNumber = batch.BatchNumber();
    receiving.ToStorageID = from;
    receiving.ExpiryDate = batch.ExpiryDate();

    TDbTransaction transaction(Database());
    // The receiving row goes first because the sending row needs its ID as a link; the link back
    // is added once the second row has an ID too.
    const int32_t received = UpdateInventoryEventsStorageHistory(inventory, receiving);
    auto sent = inventory.GetInventoryBatch(from, product, batch.BatchNumber(), batch.ExpiryDate());
    // Without the sending batch the transfer would create stock out of nothing.
    if (!sent)
        throw EMvException(
            QStringLiteral("The batch %1 is no longer in the storage it is transferred from. "
                           "Nothing was saved.")
                .arg(batch.BatchNumber().isEmpty() ? QStringLiteral("unknown")
                                                   : batch.BatchNumber()));
    // Works on the batch as just read inside the transaction and not on the copy from the list, so
    // stock booked since the list was filled is not overwritten.
    sent->SetQuantity(sent->Quantity() - quantity);
    inventory.InventoryData().UpdateStorageBatch(
        sent->StorageID(), sent->ProductID(), sent->BatchNumber(), sent->ExpiryDate(),
        sent->ManufactureDate(), sent->Quantity(), sent->QuantityUnitID(),
        std::abs(sent->Quantity()) <= EmptyBatchQuantity, sent->ExpiryStatus());
    // The same event from the other side: storages swapped and quantity negated. The notes are
    // kept on the receiving row only.
    TStorageHistoryWrite sending = receiving;
    sending.StorageID = from;
    sending.QtyEntered = -quantity;
    sending.ToStorageID = to;
    sending.LinkStorageHistoryID = received;
    sending.Notes.clear();
    const int32_t sentID = UpdateInventoryEventsStorageHistory(inventory, sending);
    SetStorageHistoryLink(inventory, received, sentID);

    QSqlQuery storage =
        Database().Execute(QStringLiteral("SELECT 1 FROM \"Strg\" WHERE \"StorageID\" = ?"), {to});
    if (storage.next()) {
        // The receiving storage may already hold this batch: 5 moved to a storage with 2 makes 7.
        // Otherwise a batch is created there with the 5, taking over dates and expiry status, so
        // spoiled stock stays marked as spoiled after the move.
        if (auto there =
                inventory.GetInventoryBatch(to, product, batch.BatchNumber(), batch.ExpiryDate())) {
            there->SetQuantity(there->Quantity() + quantity);
            inventory.InventoryData().UpdateStorageBatch(
                there->StorageID(), there->ProductID(), there->BatchNumber(), there->ExpiryDate(),
                there->ManufactureDate(), there->Quantity(), there->QuantityUnitID(),
                std::abs(there->Quantity()) <= EmptyBatchQuantity, there->ExpiryStatus());
        } else {
            inventory.InventoryData().InsertStorageBatch(
                to, product, batch.BatchNumber(), batch.ExpiryDate(), batch.ManufactureDate(),
                quantity, fProductUnitsID, std::abs(quantity) <= EmptyBatchQuantity,
                batch.ExpiryStatus());
        }
    }
    transaction.Commit();
}

void TFrmInventoryAdjustments::SaveEditedTransfer()
{
    TCropInventory& inventory = Inventory();
    const std::optional<TStoredEvent> event = ReadEvent(Database(), fEditingStorageHistoryID);
    if (!event)
        throw EMvException(RecordDeletedByAnotherUserMsg);
    const TDateTime date = PickerDate(*fTransfer.Date);
    TDbTransaction transaction(Database());
    // Quantity, storages and batch come from the stored row, not from the locked controls; only
    // the date and this row's notes can change.
    TStorageHistoryWrite row = Rewrite(fEditingStorageHistoryID, *event, TransferEvent, date);
    row.Notes = fTransfer.Notes->toPlainText();
    UpdateInventoryEventsStorageHistory(inventory, row);
    // The partner row has to follow to the new date, or the stock would leave one storage on a
    // different day than it reaches the other. It keeps its own notes.
    if (const auto linked = ReadEvent(Database(), event->LinkStorageHistoryID))
        UpdateInventoryEventsStorageHistory(
            inventory, Rewrite(event->LinkStorageHistoryID, *linked, TransferEvent, date));
    // Counts from the earlier date, since events between the two are affected whichever way the
    // transfer moved: from the 10th to the 3rd starts at the 3rd, from the 10th to the 20th at the
    // 10th. A change of time within one day does not count.
    if (date.DateOf() != fOldTransferDate.DateOf())
        SetBatchUpdateInfo(event->ProductID, event->BatchNumber, std::min(date, fOldTransferDate));
    transaction.Commit();
}

// Nothing is written before Save, so closing is all that is needed to drop the entries.
void TFrmInventoryAdjustments::cxbtnCancelClick()
{
    done(mrCancel);
}
