/*
 * Records one event in the life of a produce storage, such as an input, output, treatment or
 * closing, or edits one already in StrgH. The caller sets edtmode and, for an edit, fStorHisID;
 * ConfigureGroupBoxes then reads the storage, shows the one group the event needs and fills it.
 * Save runs the matching Save method, and a false result or an exception leaves the dialog open.
 * Input, output and adjustment quantities are stored in the storage's capacity unit. The saves
 * rely on fStorageID, fCurrentTotal and fPreviousQuantity from that set-up, and reach the database
 * through the open inventory form.
 */
#include "inventory/forms/CropProduceInventoryEventsH.h"

#include "accounting/PUnitsP.h"
#include "core/base/MvNumber.h"
#include "inventory/engine/CropInventoryD.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/forms/CropInventoryDialogsP.h"
#include "inventory/forms/CropInventoryEventsP.h"
#include "inventory/forms/CropInventoryFormI.h"
#include "inventory/forms/CropInventoryUsageH.h"
#include "inventory/storages/CropProduceInventoryD.h"
#include "inventory/usage/CropInventoryUsageP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These are the indexes of the pgOutput tabs in the order BuildControls adds them: moving a tab
// means changing the constants too.
constexpr int DeliveryPage = 0;
constexpr int CardFilePage = 1;
constexpr int OtherPage = 2;
constexpr int32_t DeliveryStorageType = 4;
const QString OutputPrefix = QStringLiteral("Output to ");

// The object name is more than a label: PlaceButtons finds the Save and Cancel buttons by it. The
// widget is returned so that creation, naming and assignment fit one expression.
template <class T> T* Named(T* aWidget, const char* aName)
{
    aWidget->setObjectName(QLatin1String(aName));
    return aWidget;
}

QHBoxLayout* QuantityRow(QLineEdit* aQuantity, QComboBox* aUnit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(aQuantity, 1);
    row->addWidget(aUnit);
    // The unit is the dialog's to choose.
    aUnit->setEnabled(false);
    return row;
}

} // namespace

// Inventory and Database both go through frmCropInventory, so its absence must be caught before
// the measurement units are made. pgOutputChange is called by hand because its signal is connected
// only after the tabs are added, when the first one is already current.
TFrmProduceEvents::TFrmProduceEvents(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
{
    if (!frmCropInventory())
        throw EMvException(QStringLiteral("The inventory form is not open."));
    fMeasUnits = std::make_unique<TMeasurementUnits>(Database());
    BuildControls();
    pgOutputChange();
    QPalette colour = palette();
    colour.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(colour);
}

TFrmProduceEvents::~TFrmProduceEvents() = default;

TCropInventory& TFrmProduceEvents::Inventory() const
{
    return frmCropInventory()->CropInventory();
}

TDbDatabase& TFrmProduceEvents::Database() const
{
    return Inventory().InventoryData().Database();
}

// Starts hidden; ConfigureGroupBoxes makes one group visible. Hidden widgets take no room in the
// box layout, so all seven can stand in it one above the other.
QWidget* TFrmProduceEvents::Group(const char* aName)
{
    auto* group = Named(new QWidget(this), aName);
    group->hide();
    return group;
}

void TFrmProduceEvents::BuildControls()
{
    const auto picker = [](QWidget* aGroup, const char* aName) {
        auto* date = Named(new TMvDateTimePicker(aGroup), aName);
        // Only the date is set here; EventDate fills in a time where the picker shows midnight.
        date->setDate(QDate::currentDate());
        return date;
    };
    const auto edit = [](QWidget* aGroup, const char* aName) {
        return Named(new QLineEdit(aGroup), aName);
    };
    const auto box = [](QWidget* aGroup, const char* aName) {
        return Named(new QComboBox(aGroup), aName);
    };

    cxNewStorage = Group("cxNewStorage");
    auto* form = new QFormLayout(cxNewStorage);
    form->addRow(QStringLiteral("Date"), dtNewStorage = picker(cxNewStorage, "dtNewStorage"));
    form->addRow(QStringLiteral("Crop Type"),
                 cmbNewStorageCropType = box(cxNewStorage, "cmbNewStorageCropType"));
    form->addRow(QStringLiteral("Description"),
                 edtNewStorageDescription = edit(cxNewStorage, "edtNewStorageDescription"));

    cxInput = Group("cxInput");
    form = new QFormLayout(cxInput);
    form->addRow(QStringLiteral("Date"), dtInput = picker(cxInput, "dtInput"));
    edtInputQty = edit(cxInput, "edtInputQty");
    cmbInputUnit = box(cxInput, "cmbInputUnit");
    form->addRow(QStringLiteral("Quantity"), QuantityRow(edtInputQty, cmbInputUnit));
    form->addRow(QStringLiteral("Cost"), edtInputCost = edit(cxInput, "edtInputCost"));
    form->addRow(QStringLiteral("Source"), cmbInputSource = box(cxInput, "cmbInputSource"));
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
    // in an edited event does not count as a choice.
    connect(cmbInputSource, &QComboBox::activated, this,
            [this] { cmbInputSourceSelectionChange(); });

    cxOutput = Group("cxOutput");
    form = new QFormLayout(cxOutput);
    form->addRow(QStringLiteral("Date"), dtOutput = picker(cxOutput, "dtOutput"));
    edtOutputQty = edit(cxOutput, "edtOutputQty");
    cmbOutputUnit = box(cxOutput, "cmbOutputUnit");
    form->addRow(QStringLiteral("Quantity"), QuantityRow(edtOutputQty, cmbOutputUnit));
    form->addRow(QStringLiteral("Freight"), edtFreight = edit(cxOutput, "edtFreight"));
    pgOutput = Named(new QTabWidget(cxOutput), "pgOutput");
    auto* delivery = new QWidget;
    auto* deliveryForm = new QFormLayout(delivery);
    deliveryForm->addRow(QStringLiteral("Delivery #"),
                         edtDeliveryNumber = edit(delivery, "edtDeliveryNumber"));
    deliveryForm->addRow(QStringLiteral("Group"), cmbDestination = box(delivery, "cmbDestination"));
    pgOutput->addTab(delivery, QStringLiteral("Delivery"));
    auto* cardFile = new QWidget;
    auto* cardFileForm = new QFormLayout(cardFile);
    cardFileForm->addRow(QStringLiteral("Client"), cmbClient = box(cardFile, "cmbClient"));
    pgOutput->addTab(cardFile, QStringLiteral("Card File"));
    auto* other = new QWidget;
    auto* otherForm = new QFormLayout(other);
    otherForm->addRow(edtOther = edit(other, "edtOther"));
    pgOutput->addTab(other, QStringLiteral("Other"));
    form->addRow(pgOutput);
    connect(pgOutput, &QTabWidget::currentChanged, this, [this] { pgOutputChange(); });

    cxTreatment = Group("cxTreatment");
    form = new QFormLayout(cxTreatment);
    form->addRow(QStringLiteral("Date"), dtTreatment = picker(cxTreatment, "dtTreatment"));
    connect(dtTreatment, &QDateTimeEdit::dateTimeChanged, this, [this] { dtTreatmentChange(); });
    cmbProduct = box(cxTreatment, "cmbProduct");
    auto* allocate = Named(new QPushButton(QStringLiteral("..."), cxTreatment), "btnInventory");
    auto* productRow = new QHBoxLayout;
    productRow->addWidget(cmbProduct, 1);
    productRow->addWidget(allocate);
    form->addRow(QStringLiteral("Product"), productRow);
    connect(cmbProduct, &QComboBox::activated, this, [this] { cmbProductCloseUp(); });
    connect(allocate, &QPushButton::clicked, this, [this] { btnInventoryClick(); });
    edtTreatmentQty = edit(cxTreatment, "edtTreatmentQty");
    cmbTreatmentUnit = box(cxTreatment, "cmbTreatmentUnit");
    form->addRow(QStringLiteral("Quantity"), QuantityRow(edtTreatmentQty, cmbTreatmentUnit));
    // textEdited, unlike textChanged, is not sent for setText: the total that btnInventoryClick
    // writes into this box must not reach edtQtyChange, which would throw the new allocation away.
    connect(edtTreatmentQty, &QLineEdit::textEdited, this, [this] { edtQtyChange(); });
    form->addRow(QStringLiteral("Cost"), edtTreatmentCost = edit(cxTreatment, "edtTreatmentCost"));

    cxAdjustment = Group("cxAdjustment");
    form = new QFormLayout(cxAdjustment);
    form->addRow(QStringLiteral("Date"), dtAdjustment = picker(cxAdjustment, "dtAdjustment"));
    form->addRow(QStringLiteral("Reason"), cmbReason = box(cxAdjustment, "cmbReason"));
    edtQtyOnHand = edit(cxAdjustment, "edtQtyOnHand");
    cmbAdjustmentUnit = box(cxAdjustment, "cmbAdjustmentUnit");
    form->addRow(QStringLiteral("Qty On Hand"), QuantityRow(edtQtyOnHand, cmbAdjustmentUnit));
    form->addRow(QStringLiteral("Cost"),
                 edtAdjustmentCost = edit(cxAdjustment, "edtAdjustmentCost"));

    cxCloseStorage = Group("cxCloseStorage");
    form = new QFormLayout(cxCloseStorage);
    form->addRow(QStringLiteral("Date"), dtClose = picker(cxCloseStorage, "dtClose"));
    form->addRow(QStringLiteral("Notes"),
                 memCloseNotes = Named(new QPlainTextEdit(cxCloseStorage), "memCloseNotes"));

    cxValuation = Group("cxValuation");
    form = new QFormLayout(cxValuation);
    form->addRow(QStringLiteral("Crop Type"),
                 cmbValuationCropType = box(cxValuation, "cmbValuationCropType"));
    connect(cmbValuationCropType, &QComboBox::activated, this,
            [this] { cmbValuationCropTypeCloseUp(); });
    edtValuationPrice = edit(cxValuation, "edtValuationPrice");
    cmbValuationUnit = box(cxValuation, "cmbValuationUnit");
    form->addRow(QStringLiteral("$/Unit"), QuantityRow(edtValuationPrice, cmbValuationUnit));

    auto* buttons = fButtonRow = new QHBoxLayout;
    buttons->addStretch();
    auto* save = Named(new QPushButton(QStringLiteral("&Save"), this), "cxbtnSave");
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cxbtnCancel");
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    connect(save, &QPushButton::clicked, this, [this] { cxbtnSaveClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    for (QWidget* group :
         {cxNewStorage, cxInput, cxOutput, cxTreatment, cxAdjustment, cxCloseStorage, cxValuation})
        layout->addWidget(group);
    layout->addLayout(buttons);
}

// --- set-up --------------------------------------------------------------------------------------

void TFrmProduceEvents::LoadStorage()
{
    // The rest of the set-up rests on the fields read here: the capacity unit decides which units
    // are offered, the crop type which delivery groups.
    fStorageID = CurrentStorageID();
    QSqlQuery storage = Database().Execute(
        QStringLiteral(
            "SELECT \"CurrentTotal\", \"TotalCapacity\", \"TotalCapacityUnitID\", "
            "\"CropTypeID\", \"ValuationPerUnit\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
        {fStorageID});
    if (!storage.next())
        return;
    fCurrentTotal = storage.value(0).toDouble();
    fTotalCapacity = storage.value(1).toDouble();
    fCapacityUnitID = storage.value(2).toInt();
    fCropTypeID = storage.value(3).toInt();
    fValuationPerUnit = storage.value(4).toDouble();
}

// Only units of one measurement type can be converted into each other, so the four boxes offer no
// others: for a capacity given as a weight they list weights and no volumes. Needs fCapacityUnitID
// from LoadStorage.
void TFrmProduceEvents::LimitUnits()
{
    // The units of the capacity unit's kind.
    for (QComboBox* units : {cmbInputUnit, cmbOutputUnit, cmbAdjustmentUnit, cmbValuationUnit})
        FillLookupBox(*units, Database(),
                      QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\" FROM "
                                     "\"MeasUnit\" WHERE \"Measurement Type ID\" = (SELECT "
                                     "\"Measurement Type ID\" FROM \"MeasUnit\" WHERE "
                                     "\"Measurement Units ID\" = ?) ORDER BY \"Abbrev\""),
                      {fCapacityUnitID});
}

// edtmode and fStorHisID must be set before the call. LoadStorage comes first, since the unit
// lists and the destinations depend on its capacity unit and crop type. False means that the event
// to edit was not found and its values have not been filled in.
bool TFrmProduceEvents::ConfigureGroupBoxes(TProduceEventGroup aGroup)
{
    fGroup = aGroup;
    LoadStorage();
    QWidget* shown = aGroup == pegNewStorage     ? cxNewStorage
                     : aGroup == pegInput        ? cxInput
                     : aGroup == pegOutput       ? cxOutput
                     : aGroup == pegTreatment    ? cxTreatment
                     : aGroup == pegAdjustment   ? cxAdjustment
                     : aGroup == pegCloseStorage ? cxCloseStorage
                                                 : cxValuation;
    for (QWidget* group :
         {cxNewStorage, cxInput, cxOutput, cxTreatment, cxAdjustment, cxCloseStorage, cxValuation})
        group->setVisible(group == shown);
    LimitUnits();
    FillLookupBox(*cmbNewStorageCropType, Database(),
                  QStringLiteral("SELECT \"CropTypeID\", \"CropType\" FROM \"CropTypes\" ORDER BY "
                                 "\"CropType\""));
    FillLookupBox(*cmbReason, Database(),
                  QStringLiteral("SELECT \"AdjustmentTypeID\", \"AdjustmentType\" FROM \"AdjTy\" "
                                 "WHERE \"ProduceAdjustment\" = ? ORDER BY \"AdjustmentType\""),
                  {true});
    FillLookupBox(*cmbClient, Database(),
                  QStringLiteral("SELECT \"Client Id\", \"Client Name\", \"Client Given Name\", "
                                 "\"Client Contact\" FROM \"Client\" ORDER BY \"Client Name\""));
    // The crop types the storage has held, or every one when it has held none.
    QSqlQuery held = Database().Execute(
        QStringLiteral("SELECT COUNT(*) FROM \"StrgH\" WHERE \"StorageID\" = ? AND "
                       "\"CropTypeID\" > 0"),
        {fStorageID});
    const bool any = held.next() && held.value(0).toInt() > 0;
    // Both queries get the same single parameter. The second does not need one, so its condition
    // uses the placeholder and yet is always true.
    FillLookupBox(*cmbValuationCropType, Database(),
                  any ? QStringLiteral("SELECT \"CropTypeID\", \"CropType\" FROM \"CropTypes\" "
                                       "WHERE \"CropTypeID\" IN (SELECT \"CropTypeID\" FROM "
                                       "\"StrgH\" WHERE \"StorageID\" = ?) ORDER BY \"CropType\"")
                      : QStringLiteral("SELECT \"CropTypeID\", \"CropType\" FROM \"CropTypes\" "
                                       "WHERE ? > 0 OR 1 = 1 ORDER BY \"CropType\""),
                  {fStorageID});
    if (aGroup == pegOutput)
        FillDestinations();

    QSqlQuery row;
    if (edtmode) {
        // The values are read by position further down, 0 for Date up to 11 for ProductID; a new
        // column belongs at the end, or the later numbers shift.
        row = Database().Execute(
            QStringLiteral("SELECT \"Date\", \"Quantity\", \"EventQuantID\", \"Cost\", "
                           "\"SourcePaddockID\", \"OutputClientID\", \"DeliveryID\", "
                           "\"UserDescription\", \"UserNotes\", \"CropTypeID\", "
                           "\"AdjustmentTypeID\", \"ProductID\" FROM \"StrgH\" WHERE "
                           "\"StorageHistoryID\" = ?"),
            {fStorHisID});
        if (!row.next())
            return false;
        // A missing date becomes 0, which the loop below does not pass on to the pickers.
        fSavedEventDate = row.value(0).isNull()
                              ? TDateTime(0)
                              : TDateTime::FromDateTime(row.value(0).toDateTime());
        for (TMvDateTimePicker* date : {dtNewStorage, dtInput, dtOutput, dtAdjustment, dtClose})
            if (fSavedEventDate > 0)
                date->setDateTime(fSavedEventDate.ToDateTime());
    }
    const int32_t eventUnit = edtmode ? row.value(2).toInt() : 0;
    // The row keeps the quantity in the capacity unit, while the user sees it in the unit it was
    // entered in. If the capacity unit equals 1000 of the event's unit, a stored 2.5 shows as
    // 2500. fPreviousQuantity keeps that converted figure, and the saves convert it back from the
    // unit in the box, which the user cannot change because the box is disabled.
    const auto previous = [&] {
        fPreviousQuantity = Convert(row.value(1).toDouble(), fCapacityUnitID, eventUnit);
        return QuantityText(fPreviousQuantity);
    };
    switch (aGroup) {
    case pegNewStorage:
        if (edtmode) {
            edtNewStorageDescription->setText(row.value(8).toString());
            ChooseLookupID(*cmbNewStorageCropType, row.value(9).toInt());
        }
        break;
    case pegInput:
        updateComboTree();
        if (edtmode) {
            edtInputQty->setText(previous());
            ChooseLookupID(*cmbInputUnit, eventUnit);
            edtInputCost->setText(QuantityText(row.value(3).toDouble()));
            currentSourcePaddockID = row.value(4).toInt();
            cmbInputSource->setCurrentIndex(cmbInputSource->findData(currentSourcePaddockID));
        } else {
            ChooseLookupID(*cmbInputUnit, fCapacityUnitID);
        }
        break;
    case pegOutput:
        ChooseLookupID(*cmbOutputUnit, edtmode ? eventUnit : fCapacityUnitID);
        if (edtmode) {
            edtOutputQty->setText(previous());
            edtFreight->setText(QuantityText(row.value(3).toDouble()));
            // The stored client decides first, then the delivery; with neither, the free text is
            // shown. That text still has its "Output to " prefix, which SaveOutput does not add
            // twice.
            if (const int32_t client = row.value(5).toInt(); client != 0) {
                pgOutput->setCurrentIndex(CardFilePage);
                ChooseLookupID(*cmbClient, client);
            } else if (const int32_t deliveryID = row.value(6).toInt(); deliveryID != 0) {
                pgOutput->setCurrentIndex(DeliveryPage);
                QSqlQuery delivery = Database().Execute(
                    QStringLiteral("SELECT \"StorageID\", \"DeliveryNumber\" FROM \"Delivery\" "
                                   "WHERE \"DeliveryID\" = ?"),
                    {deliveryID});
                if (delivery.next()) {
                    ChooseLookupID(*cmbDestination, delivery.value(0).toInt());
                    edtDeliveryNumber->setText(delivery.value(1).toString());
                }
            } else {
                pgOutput->setCurrentIndex(OtherPage);
                edtOther->setText(row.value(7).toString());
            }
        }
        break;
    case pegTreatment: {
        // The usage model is made anew for each treatment set-up; until there is one, the date and
        // quantity handlers find it null and do nothing.
        fInventoryUsage = TInventoryUsage::CreateUsageClass(iutCropStorage, false, &Database());
        const int32_t product = edtmode ? row.value(11).toInt() : 0;
        // An inactive product of the edited event still shows.
        FillLookupBox(*cmbProduct, Database(),
                      QStringLiteral("SELECT \"ProductID\", \"ProductName\" FROM \"Product\" "
                                     "WHERE \"Active\" = ? OR \"ProductID\" = ? ORDER BY "
                                     "\"ProductName\""),
                      {true, product});
        FillLookupBox(*cmbTreatmentUnit, Database(),
                      QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\" FROM "
                                     "\"MeasUnit\" ORDER BY \"Abbrev\""));
        if (edtmode) {
            ChooseLookupID(*cmbProduct, product);
            ChooseLookupID(*cmbTreatmentUnit, ProductUnit(product));
            edtTreatmentQty->setText(QuantityText(row.value(1).toDouble()));
            edtTreatmentCost->setText(QuantityText(row.value(3).toDouble()));
            fInventoryUsage->SetUsageCostIgnoreDetails(fStorHisID, iutCropStorage);
            fInventoryUsage->LoadAll(fStorHisID);
            // A cost worked out from batches is not to be typed over: the box is open only when no
            // batches were allocated.
            edtTreatmentCost->setEnabled(!fInventoryUsage->IsUsageDialogUsed(product));
        }
        break;
    }
    case pegAdjustment:
        ChooseLookupID(*cmbAdjustmentUnit, fCapacityUnitID);
        if (edtmode) {
            edtAdjustmentCost->setText(QuantityText(row.value(3).toDouble()));
            ChooseLookupID(*cmbReason, row.value(10).toInt());
            edtQtyOnHand->setText(QuantityText(row.value(1).toDouble()));
        } else {
            // A new adjustment starts from the recorded total, which the user corrects to what is
            // there.
            edtQtyOnHand->setText(QuantityText(fCurrentTotal));
        }
        break;
    case pegCloseStorage:
        if (edtmode)
            memCloseNotes->setPlainText(row.value(8).toString());
        break;
    case pegValuation:
        ChooseLookupID(*cmbValuationUnit, edtmode ? eventUnit : fCapacityUnitID);
        if (edtmode) {
            fCropTypeID = row.value(9).toInt();
            ChooseLookupID(*cmbValuationCropType, fCropTypeID);
            // The edited valuation shows the storage's value per unit.
            edtValuationPrice->setText(QuantityText(fValuationPerUnit));
        }
        break;
    }
    // The groups differ in height, so the dialog is fitted to the one shown.
    adjustSize();
    return true;
}

// A delivery group is itself a row of Strg, told apart by its storage type and limited here to the
// crop type of the current storage. The label joins client, location and group with colons.
// COALESCE keeps a missing part from turning the whole label into NULL, so a group without a
// location reads "Client::Group".
void TFrmProduceEvents::FillDestinations()
{
    FillLookupBox(
        *cmbDestination, Database(),
        QStringLiteral("SELECT s.\"StorageID\", COALESCE(c.\"Client Name\", '') || ':' "
                       "|| COALESCE(l.\"DelLoc\", '') || ':' || COALESCE(g.\"DeliveryGroup\", "
                       "'') FROM \"Strg\" s LEFT JOIN \"Client\" c ON c.\"Client Id\" = "
                       "s.\"ClientiD\" LEFT JOIN \"ProdDelLoc\" l ON l.\"DelLocID\" = "
                       "s.\"DelLocID\" LEFT JOIN \"PrdGrp\" g ON g.\"DeliveryGroupID\" = "
                       "s.\"DeliveryGroupID\" WHERE s.\"CropTypeID\" = ? AND "
                       "s.\"StorageTypeID\" = ? ORDER BY 2"),
        {fCropTypeID, DeliveryStorageType});
}

// Shows a tree as indented text in a flat list. A property North with a paddock Hill and its
// sub-paddock Gully gives three entries, indented by 0, 2 and 4 spaces, with 0 and the two
// paddocks' IDs as their data. SaveInput trims the indent from its description.
void TFrmProduceEvents::updateComboTree()
{
    const QSignalBlocker quiet(cmbInputSource);
    cmbInputSource->clear();
    QSqlQuery properties = Database().Execute(QStringLiteral(
        "SELECT \"PropertyID\", \"PropertyName\" FROM \"Property\" ORDER BY \"PropertyName\""));
    while (properties.next()) {
        // A property is a heading only: choosing it sets no source.
        cmbInputSource->addItem(properties.value(1).toString(), 0);
        QSqlQuery paddocks = Database().Execute(
            QStringLiteral("SELECT \"PaddockID\", \"PaddockName\", \"ParentPaddockID\" FROM "
                           "\"Paddock\" WHERE \"PropertyID\" = ? ORDER BY \"PaddockName\""),
            {properties.value(0)});
        // Read into memory first, as each top paddock walks the whole list again for its children.
        std::vector<std::tuple<int32_t, QString, int32_t>> rows;
        while (paddocks.next())
            rows.emplace_back(paddocks.value(0).toInt(), paddocks.value(1).toString(),
                              paddocks.value(2).toInt());
        for (const auto& [id, name, parent] : rows) {
            if (parent != 0)
                continue;
            cmbInputSource->addItem(QStringLiteral("  ") + name, id);
            for (const auto& [subID, subName, subParent] : rows)
                if (subParent == id)
                    cmbInputSource->addItem(QStringLiteral("    ") + subName, subID);
        }
    }
    // A combo box selects the first entry added to it; -1 leaves the source open.
    cmbInputSource->setCurrentIndex(-1);
}

void TFrmProduceEvents::cmbInputSourceSelectionChange()
{
    if (const int32_t paddock = cmbInputSource->currentData().toInt(); paddock != 0)
        currentSourcePaddockID = paddock;
}

// An output goes to one destination: the fields of the two pages not shown are cleared, so no
// client or delivery number stays behind from a page the user left. Coming back to a page finds it
// empty.
void TFrmProduceEvents::pgOutputChange()
{
    switch (pgOutput->currentIndex()) {
    case DeliveryPage:
        cmbClient->setCurrentIndex(-1);
        edtOther->clear();
        break;
    case CardFilePage:
        edtDeliveryNumber->clear();
        cmbDestination->setCurrentIndex(-1);
        edtOther->clear();
        break;
    default:
        edtDeliveryNumber->clear();
        cmbDestination->setCurrentIndex(-1);
        cmbClient->setCurrentIndex(-1);
        break;
    }
}

// Suggests the unit the crop is harvested in. It is taken only if the box lists it, because
// LimitUnits may have left it out as a unit of another kind.
void TFrmProduceEvents::cmbValuationCropTypeCloseUp()
{
    QSqlQuery crop = Database().Execute(
        QStringLiteral("SELECT \"HarvestingUnitID\" FROM \"CropTypes\" WHERE \"CropTypeID\" = ?"),
        {LookupID(*cmbValuationCropType, 0)});
    if (crop.next() && cmbValuationUnit->findData(crop.value(0).toInt()) >= 0)
        ChooseLookupID(*cmbValuationUnit, crop.value(0).toInt());
}

// --- saving --------------------------------------------------------------------------------------

double TFrmProduceEvents::Convert(double aQuantity, int32_t aFromUnit, int32_t aToUnit)
{
    // An ID of 0 names no unit; the quantity then passes unchanged instead of being converted.
    if (aFromUnit == aToUnit || aFromUnit == 0 || aToUnit == 0)
        return aQuantity;
    // Goes through the standard unit: if the from unit holds 1000 standard units and the to unit
    // 500, 3 becomes 3000 and then 6.
    return fMeasUnits->ConvertToUsed(aToUnit, fMeasUnits->ConvertToStandard(aFromUnit, aQuantity));
}

// A picker showing midnight counts as a date without a time, and the time of the saved event or of
// the present moment is added. The whole part of a TDateTime is the day, the fraction the time: a
// new event for day 45000.0, entered at 45010.6, gets 45000.6. Two events entered one after the
// other for the same day thus keep their order.
TDateTime TFrmProduceEvents::EventDate(const TMvDateTimePicker& aPicker) const
{
    TDateTime date = TDateTime::FromDateTime(aPicker.dateTime());
    if (date <= 0)
        date = edtmode ? fSavedEventDate : TDateTime::Now();
    if (aPicker.dateTime().time() == QTime(0, 0)) {
        const TDateTime time = edtmode ? fSavedEventDate : TDateTime::Now();
        date = TDateTime(std::floor(double(date)) + (double(time) - std::floor(double(time))));
    }
    return date;
}

// False from a Save method keeps the dialog open with its input; only after true is the inventory
// table refreshed and the dialog accepted.
void TFrmProduceEvents::cxbtnSaveClick()
{
    bool saved = false;
    try {
        switch (fGroup) {
        case pegNewStorage:
            saved = SaveNewStorage();
            break;
        case pegInput:
            saved = SaveInput();
            break;
        case pegOutput:
            saved = SaveOutput();
            break;
        case pegTreatment:
            saved = SaveTreatment();
            break;
        case pegAdjustment:
            saved = SaveAdjustment();
            break;
        case pegCloseStorage:
            saved = SaveCloseStorage();
            break;
        case pegValuation:
            saved = SaveValuation();
            break;
        }
    } catch (const std::exception& e) {
        // The save's transaction is rolled back: nothing was written.
        ShowMsg(QStringLiteral("Error: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    if (!saved)
        return;
    frmCropInventory()->RefreshInventoryTable();
    accept();
}

// Holds the fields that new events have in common; the caller adds the rest. The group's enum
// value is stored as EventTypeID, so renumbering TProduceEventGroup would change what recorded
// rows mean.
TStorageHistoryWrite TFrmProduceEvents::NewEventRow(TProduceEventGroup aGroup,
                                                    TDateTime aDate) const
{
    TStorageHistoryWrite write;
    write.Date = aDate;
    write.StorageID = fStorageID;
    write.EventTypeID = aGroup;
    write.CropTypeID = fCropTypeID;
    return write;
}

// Called after the event row is written and before Commit, so that row and total change together
// or not at all. The inventory decides from the new and the saved date whether the storage's total
// changes, and quantity is written only then.
void TFrmProduceEvents::UpdateStorageTotal(TDateTime aDate)
{
    double quantity = 0;
    if (Inventory().ProduceStorageQuantityNeedsUpdating(fStorageID, edtmode, aDate, fSavedEventDate,
                                                        quantity))
        Database().Execute(
            QStringLiteral("UPDATE \"Strg\" SET \"CurrentTotal\" = ? WHERE \"StorageID\" = ?"),
            {quantity, fStorageID});
}

void TFrmProduceEvents::PlaceButtons()
{
    // "Cancel" stands a scaled 10 pixels from the right edge, "&Save" as far left of it. The
    // style may draw a button inside the room the layout gives it: what it leaves is measured
    // and taken off.
    const int gap = ScaleValue(10);
    auto* save = findChild<QPushButton*>(QStringLiteral("cxbtnSave"));
    auto* cancel = findChild<QPushButton*>(QStringLiteral("cxbtnCancel"));
    // First a known state: a spacing of one gap and no margins, laid out at once so that the
    // positions can be measured.
    fButtonRow->setSpacing(gap);
    fButtonRow->setContentsMargins(0, 0, 0, 0);
    QMargins margins = layout()->contentsMargins();
    margins.setRight(0);
    layout()->setContentsMargins(margins);
    layout()->activate();
    // QRect::right is the last pixel inside the rectangle, hence the + 1.
    const int edge = width() - (cancel->geometry().right() + 1);
    const int between = cancel->geometry().left() - (save->geometry().right() + 1);
    // The spacing was one gap, so whatever is measured beyond that comes from the style and is
    // taken off: with a gap of 10 and 14 measured, the spacing becomes 6 and the buttons stand 10
    // apart. The right edge works alike, 3 measured giving a margin of 7. Neither value goes below
    // 0.
    fButtonRow->setSpacing(std::max(0, 2 * gap - between));
    fButtonRow->setContentsMargins(0, 0, std::max(0, gap - edge), 0);
    layout()->activate();
}

// The base goes first, since PlaceButtons measures the laid-out form. A change of DPI alters the
// scaled gap, so the buttons are placed again then.
void TFrmProduceEvents::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    PlaceButtons();
}

void TFrmProduceEvents::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    PlaceButtons();
}

// Cancel forgets the storage and its crop type; LoadStorage reads them again at the next set-up.
void TFrmProduceEvents::reject()
{
    fStorageID = 0;
    fCropTypeID = 0;
    TfrmMvStayOnTop::reject();
}

// An UPDATE of a deleted row changes nothing and reports no error, so without this check the edit
// would be lost unnoticed while the storage's total might still be changed. New events have no row
// to lose and pass at once. The message is shown here; the caller only has to return false.
bool TFrmProduceEvents::EditedEventGone()
{
    if (!edtmode)
        return false;
    QSqlQuery row = Database().Execute(
        QStringLiteral("SELECT 1 FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"), {fStorHisID});
    if (row.next())
        return false;
    ShowMsg(RecordDeletedByAnotherUserMsg);
    return true;
}

bool TFrmProduceEvents::SaveNewStorage()
{
    if (cmbNewStorageCropType->currentIndex() < 0) {
        ShowMsg(QStringLiteral("Please Enter a Crop Type"));
        return false;
    }
    // A start that another user deleted meanwhile would still change the storage's crop type.
    if (EditedEventGone())
        return false;
    TdmProduceInventory produce(nullptr, &Database());
    const uint8_t result = produce.DoNewStorage(fStorageID, LookupID(*cmbNewStorageCropType),
                                                fStorHisID, EventDate(*dtNewStorage).ToDateTime(),
                                                edtNewStorageDescription->text());
    // 7 has its own message and must be tested before the general non-zero case.
    if (result == 7) {
        ShowMsg(QStringLiteral(
            "Cannot change the crop type when there are subsequent events for the storage"));
        return false;
    }
    if (result != 0) {
        ShowMsg(QStringLiteral("A Storage has already been opened, it must be closed before "
                               "another one can be opened"));
        return false;
    }
    return true;
}

bool TFrmProduceEvents::SaveInput()
{
    if (edtInputQty->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Please enter a Qty"));
        return false;
    }
    if (cmbInputUnit->currentIndex() < 0)
        return false;
    const int32_t unit = LookupID(*cmbInputUnit);
    const double entered = QuantityFromText(edtInputQty->text());
    // Compared in the standard unit, since capacity and entry may be in different units. An edit
    // takes its old quantity off first: with a capacity of 100, 90 in store and an entry changed
    // from 10 to 15, the result is 95 and no question is asked; a new entry of 15 gives 105 and
    // asks.
    const double capacity = fMeasUnits->ConvertToStandard(fCapacityUnitID, fTotalCapacity);
    const double after = fMeasUnits->ConvertToStandard(fCapacityUnitID, fCurrentTotal) +
                         fMeasUnits->ConvertToStandard(unit, entered) -
                         (edtmode ? fMeasUnits->ConvertToStandard(unit, fPreviousQuantity) : 0);
    if (capacity < after &&
        ConfirmMsg(QStringLiteral("You are exceeding the capacity of this storage. Continue?"),
                   mbYesNo) != mrYes)
        return false;
    const double cost = QuantityFromText(edtInputCost->text());
    const TDateTime date = EventDate(*dtInput);
    const double converted = Convert(entered, unit, fCapacityUnitID);
    const QString description =
        QStringLiteral("Input from ") + cmbInputSource->currentText().trimmed();
    // Opened after the question above, so that no transaction waits for the user's answer to it. A
    // return before Commit writes nothing, as the transaction rolls back when it goes out of
    // scope.
    TDbTransaction transaction(Database());
    if (EditedEventGone())
        return false;
    if (edtmode) {
        // The total recorded in the row swaps the old quantity for the new: 90 in store with 10
        // changed to 15 gives 95.
        const double previous = Convert(fPreviousQuantity, unit, fCapacityUnitID);
        Database().Execute(
            QStringLiteral("UPDATE \"StrgH\" SET \"Date\" = ?, \"Quantity\" = ?, "
                           "\"UserDescription\" = ?, \"Cost\" = ?, \"CurrentTotal\" = ?, "
                           "\"SourcePaddockID\" = ?, \"EventQuantID\" = ? WHERE "
                           "\"StorageHistoryID\" = ?"),
            {date.ToDateTime(), converted, description, cost, fCurrentTotal + converted - previous,
             currentSourcePaddockID, unit, fStorHisID});
    } else {
        TStorageHistoryWrite write = NewEventRow(pegInput, date);
        write.QtyEntered = converted;
        // The quantity is in the capacity unit, which the row records.
        write.UnitID = fCapacityUnitID;
        write.Description = description;
        write.Cost = cost;
        write.SourcePaddockID = currentSourcePaddockID;
        // Remembers the unit the user saw, so that an edit can show the quantity in it again.
        write.EventQuantID = unit;
        UpdateProduceInventoryEventsStorageHistory(Inventory(), write);
    }
    UpdateStorageTotal(date);
    transaction.Commit();
    return true;
}

// Finds an output's delivery by ActivityHistoryID, which holds the event's StorageHistoryID
// negated: event 42 has the delivery with -42. The minus sign keeps it apart from the harvesting
// activities whose IDs stand in the same column. A delivery already there is updated, so saving an
// edit adds no second one. Returns the DeliveryID, or 0 if the new row cannot be read back.
int32_t TFrmProduceEvents::WriteDelivery(int32_t aStorageHistoryID, double aFreight,
                                         double aValuationPerUnit)
{
    const double quantity = QuantityFromText(edtOutputQty->text());
    // The order serves both statements: the INSERT takes the list as it is, while the UPDATE
    // replaces the last value, the negated event ID, with the DeliveryID its WHERE clause asks
    // for.
    const QVariantList values{edtDeliveryNumber->text(),
                              LookupID(*cmbDestination, 0),
                              quantity,
                              true,
                              RoundToCurrency(aFreight),
                              RoundToCurrency(aValuationPerUnit),
                              RoundToCurrency(quantity * aValuationPerUnit),
                              -aStorageHistoryID};
    QSqlQuery existing = Database().Execute(
        QStringLiteral("SELECT \"DeliveryID\" FROM \"Delivery\" WHERE \"ActivityHistoryID\" = ?"),
        {-aStorageHistoryID});
    if (existing.next()) {
        QVariantList update = values;
        update.back() = existing.value(0);
        Database().Execute(
            QStringLiteral("UPDATE \"Delivery\" SET \"DeliveryNumber\" = ?, \"StorageID\" = ?, "
                           "\"Quantity\" = ?, \"IsFromInventory\" = ?, \"FreightCost\" = ?, "
                           "\"IncomePerHarvestUnit\" = ?, \"Value\" = ? WHERE \"DeliveryID\" = ?"),
            update);
        return existing.value(0).toInt();
    }
    Database().Execute(
        QStringLiteral("INSERT INTO \"Delivery\" (\"DeliveryNumber\", \"StorageID\", "
                       "\"Quantity\", \"IsFromInventory\", \"FreightCost\", "
                       "\"IncomePerHarvestUnit\", \"Value\", \"ActivityHistoryID\") VALUES (?, ?, "
                       "?, ?, ?, ?, ?, ?)"),
        values);
    // The INSERT names no DeliveryID, so the new one is read back through the event ID just
    // written.
    QSqlQuery added = Database().Execute(
        QStringLiteral("SELECT \"DeliveryID\" FROM \"Delivery\" WHERE \"ActivityHistoryID\" = ?"),
        {-aStorageHistoryID});
    return added.next() ? added.value(0).toInt() : 0;
}

// Uses the same negated ID as WriteDelivery; an event without a delivery is left as it is.
void TFrmProduceEvents::DeleteDelivery(int32_t aStorageHistoryID)
{
    Database().Execute(QStringLiteral("DELETE FROM \"Delivery\" WHERE \"ActivityHistoryID\" = ?"),
                       {-aStorageHistoryID});
}

bool TFrmProduceEvents::SaveOutput()
{
    if (edtOutputQty->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Please enter a Qty"));
        return false;
    }
    const int page = pgOutput->currentIndex();
    QString description;
    int32_t client = 0;
    if (page == DeliveryPage) {
        description = cmbDestination->currentText();
        if (description.isEmpty()) {
            ShowMsg(QStringLiteral("Please select a Delivery Group"));
            return false;
        }
    } else if (page == CardFilePage) {
        description = cmbClient->currentText();
        if (!description.isEmpty())
            client = LookupID(*cmbClient, 0);
    } else {
        description = edtOther->text();
    }
    // An edited free text comes back with the prefix it was saved with: "Output to Mill" stays as
    // it is, "Mill" gets the prefix.
    if (!description.startsWith(OutputPrefix))
        description.prepend(OutputPrefix);
    const TDateTime date = EventDate(*dtOutput);
    const double freight = QuantityFromText(edtFreight->text());
    const int32_t unit = LookupID(*cmbOutputUnit, fCapacityUnitID);
    const double converted = Convert(QuantityFromText(edtOutputQty->text()), unit, fCapacityUnitID);
    TDbTransaction transaction(Database());
    if (EditedEventGone())
        return false;
    if (edtmode) {
        const double previous = Convert(fPreviousQuantity, unit, fCapacityUnitID);
        // The old quantity goes back into the store before the new one is taken: with 50 on hand
        // and an earlier 20, 60 leaves 10 and passes, while 75 would leave -5 and is refused.
        if (fCurrentTotal + previous - converted < 0) {
            ShowMsg(QStringLiteral("Cannot output more Qty than Current Qty"));
            return false;
        }
        int32_t deliveryID = 0;
        if (page == DeliveryPage)
            deliveryID = WriteDelivery(fStorHisID, freight, fValuationPerUnit);
        else
            // An output moved off the delivery page no longer lists as a delivery.
            DeleteDelivery(fStorHisID);
        Database().Execute(
            QStringLiteral("UPDATE \"StrgH\" SET \"Date\" = ?, \"Quantity\" = ?, "
                           "\"UserDescription\" = ?, \"Cost\" = ?, \"OutputClientID\" = ?, "
                           "\"DeliveryID\" = ?, \"EventQuantID\" = ? WHERE "
                           "\"StorageHistoryID\" = ?"),
            {date.ToDateTime(), converted, description, freight, client, deliveryID, unit,
             fStorHisID});
    } else {
        // The small margin lets an output of the whole content through when unit conversion leaves
        // a rounding remainder such as -0.0000001.
        if (fCurrentTotal - converted < -0.001) {
            ShowMsg(QStringLiteral("Cannot output more Qty than Current Qty"));
            return false;
        }
        TStorageHistoryWrite write = NewEventRow(pegOutput, date);
        write.QtyEntered = converted;
        write.UnitID = fCapacityUnitID;
        write.Description = description;
        write.Cost = freight;
        write.OutputClientID = client;
        write.EventQuantID = unit;
        // The event row is written first because its ID becomes the delivery's link; the
        // DeliveryID is then put back into the row, so that each points to the other.
        const int32_t id = UpdateProduceInventoryEventsStorageHistory(Inventory(), write);
        if (page == DeliveryPage)
            Database().Execute(QStringLiteral("UPDATE \"StrgH\" SET \"DeliveryID\" = ? WHERE "
                                              "\"StorageHistoryID\" = ?"),
                               {WriteDelivery(id, freight, fValuationPerUnit), id});
    }
    UpdateStorageTotal(date);
    transaction.Commit();
    return true;
}

int32_t TFrmProduceEvents::ProductUnit(int32_t aProductID) const
{
    QSqlQuery product = Database().Execute(
        QStringLiteral("SELECT \"PurchaseUnitID\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {aProductID});
    return product.next() ? product.value(0).toInt() : -1;
}

// Quantity times the usage model's cost per unit, rounded to currency: 12 units at 3.5 give 42.
// Callers must have fInventoryUsage set. Once batches are allocated the cost follows from them and
// the box is closed for typing; without an allocation the user may overwrite it.
void TFrmProduceEvents::TreatmentCost()
{
    const int32_t unit = LookupID(*cmbTreatmentUnit, 1);
    edtTreatmentCost->setText(
        QuantityText(RoundToCurrency(QuantityFromText(edtTreatmentQty->text()) *
                                     fInventoryUsage->GetTotalCostPerUnit(unit, unit))));
    edtTreatmentCost->setEnabled(!fInventoryUsage->IsUsageDialogUsed(LookupID(*cmbProduct, 0)));
}

// The batches taken belong to the former product and are dropped before anything is worked out.
// The unit is chosen before the cost, because TreatmentCost reads it from the box.
void TFrmProduceEvents::cmbProductCloseUp()
{
    if (cmbProduct->currentIndex() < 0)
        return;
    fInventoryUsage->DeleteAllFromMemory();
    ChooseLookupID(*cmbTreatmentUnit, ProductUnit(LookupID(*cmbProduct)));
    TreatmentCost();
}

// A typed quantity no longer matches the batches chosen for the old one, so the allocation is
// dropped and has to be made again through the button.
void TFrmProduceEvents::edtQtyChange()
{
    if (!fInventoryUsage)
        return;
    fInventoryUsage->DeleteAllFromMemory();
    TreatmentCost();
}

// Without a batch allocation nothing is recalculated, so a cost the user typed survives a change
// of date. Otherwise the model must know the new date before it updates its costs, and
// TreatmentCost then reads them.
void TFrmProduceEvents::dtTreatmentChange()
{
    if (!fInventoryUsage || !fInventoryUsage->IsUsageDialogUsed(LookupID(*cmbProduct, 0)))
        return;
    fInventoryUsage->SetEventDate(TDateTime::FromDateTime(dtTreatment->dateTime()));
    fInventoryUsage->UpdateProductCosts(fStorHisID, iutCropStorage, !edtmode);
    TreatmentCost();
}

// The usage dialog works on this dialog's own fInventoryUsage, so the allocation outlives it and
// is written by SaveTreatment. An empty quantity asks for 0. Accepting replaces the typed quantity
// with the total taken from the batches, whatever was asked for; cancelling leaves quantity and
// cost alone.
void TFrmProduceEvents::btnInventoryClick()
{
    if (cmbProduct->currentIndex() < 0) {
        ShowMsg(QStringLiteral("No Product has been entered"));
        return;
    }
    const int32_t product = LookupID(*cmbProduct);
    TfrmCropInventoryUsage usage(this);
    const QString typed = edtTreatmentQty->text().trimmed();
    const double required = typed.isEmpty() ? 0 : QuantityFromText(typed);
    if (usage.ExecuteModal(iutCropStorage, product, dtTreatment->dateTime(), false,
                           ProductUnit(product), required, *fInventoryUsage, fStorHisID) != mrOk)
        return;
    edtTreatmentQty->setText(QuantityText(usage.GetTotalQtyTakenAppliedUnit()));
    TreatmentCost();
}

bool TFrmProduceEvents::SaveTreatment()
{
    if (edtTreatmentQty->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Please enter a Qty"));
        return false;
    }
    const TDateTime date = EventDate(*dtTreatment);
    const int32_t product = LookupID(*cmbProduct, 0);
    // Both flags are read before SaveToDisk, so that they tell what the user did and not what the
    // save left behind.
    const bool modified = fInventoryUsage->Modified();
    const bool allocated = fInventoryUsage->IsUsageDialogUsed(product);
    int32_t id = 0;
    {
        // The event, its usages and the batches they take from are written together.
        TDbTransaction transaction(Database());
        // New and edited treatments go through one write: EditMode and StorageHistoryID tell it
        // which row to change. A negative ID comes back when that row is gone, so EditedEventGone
        // is not needed here.
        TStorageHistoryWrite write = NewEventRow(pegTreatment, date);
        write.StorageHistoryID = fStorHisID;
        write.EditMode = edtmode;
        write.QtyEntered = QuantityFromText(edtTreatmentQty->text());
        write.Description = QStringLiteral("Treatment Applied - ") + cmbProduct->currentText();
        write.ProductID = product;
        write.Cost = QuantityFromText(edtTreatmentCost->text());
        id = UpdateProduceInventoryEventsStorageHistory(Inventory(), write);
        if (id < 0) {
            ShowMsg(RecordDeletedByAnotherUserMsg);
            return false;
        }
        fInventoryUsage->SaveToDisk(id, date);
        transaction.Commit();
    }
    // Later usages are re-costed from what was committed.
    const bool dayChanged = edtmode && date.ToDate() != fSavedEventDate.ToDate();
    // A new event matters to later usages only if it took from batches, an edit only if the
    // allocation or the day changed.
    if ((!edtmode && allocated) || (edtmode && (modified || dayChanged))) {
        // A moved event affects usages from the earlier of its two dates on: moved from the 10th
        // to the 15th it counts from the 10th, moved from the 10th to the 4th it counts from the
        // 4th.
        const TDateTime from = dayChanged && fSavedEventDate < date ? fSavedEventDate : date;
        fInventoryUsage->UpdateDatabaseUsageCosts(id, iutCropStorage, from, nullptr);
    }
    return true;
}

// An adjustment records the quantity found on hand, not the difference from the total: 80 typed
// with 90 on record stores 80. Quantity and reason are checked before the transaction opens.
bool TFrmProduceEvents::SaveAdjustment()
{
    if (edtQtyOnHand->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Please enter a Qty"));
        return false;
    }
    if (cmbReason->currentIndex() < 0) {
        ShowMsg(QStringLiteral("Please select a Reason"));
        return false;
    }
    const TDateTime date = EventDate(*dtAdjustment);
    const double cost = QuantityFromText(edtAdjustmentCost->text());
    const int32_t reason = LookupID(*cmbReason);
    const int32_t unit = LookupID(*cmbAdjustmentUnit, fCapacityUnitID);
    const double onHand = QuantityFromText(edtQtyOnHand->text());
    const double converted = Convert(onHand, unit, fCapacityUnitID);
    const QString description = QStringLiteral("Adjustment - ") + cmbReason->currentText();
    TDbTransaction transaction(Database());
    if (EditedEventGone())
        return false;
    if (edtmode) {
        Database().Execute(
            QStringLiteral("UPDATE \"StrgH\" SET \"Date\" = ?, \"AdjustmentTypeID\" = ?, "
                           "\"Quantity\" = ?, \"UserDescription\" = ?, \"Cost\" = ?, "
                           "\"CurrentTotal\" = ?, \"EventQuantID\" = ? WHERE "
                           "\"StorageHistoryID\" = ?"),
            {date.ToDateTime(), reason, converted, description, cost, onHand, unit, fStorHisID});
    } else {
        TStorageHistoryWrite write = NewEventRow(pegAdjustment, date);
        write.AdjustmentTypeID = reason;
        write.QtyEntered = converted;
        write.UnitID = unit;
        write.Description = description;
        write.Cost = cost;
        write.EventQuantID = unit;
        UpdateProduceInventoryEventsStorageHistory(Inventory(), write);
    }
    UpdateStorageTotal(date);
    transaction.Commit();
    return true;
}

bool TFrmProduceEvents::SaveCloseStorage()
{
    const TDateTime date = EventDate(*dtClose);
    const QString notes = memCloseNotes->toPlainText();
    QSqlQuery crop = Database().Execute(
        QStringLiteral("SELECT \"CropType\" FROM \"CropTypes\" WHERE \"CropTypeID\" = ?"),
        {fCropTypeID});
    if (!crop.next())
        return false;
    const QString description = QStringLiteral("Closed Storage - ") + crop.value(0).toString();
    // Asked only for a new closing, because an edit changes just the row's date and texts and
    // leaves the storage itself as it is.
    if (!edtmode && fCurrentTotal > 0 &&
        ConfirmMsg(QStringLiteral("There is still unallocated produce. Close the storage anyway?"),
                   mbYesNo) != mrYes)
        return false;
    TDbTransaction transaction(Database());
    if (EditedEventGone())
        return false;
    if (edtmode) {
        Database().Execute(QStringLiteral("UPDATE \"StrgH\" SET \"Date\" = ?, "
                                          "\"UserDescription\" = ?, \"UserNotes\" = ? WHERE "
                                          "\"StorageHistoryID\" = ?"),
                           {date.ToDateTime(), description, notes, fStorHisID});
    } else {
        // A closing dated before a later one must not empty the storage, which may since have been
        // opened for another crop. Otherwise the total and the crop type go to 0.
        if (!Inventory().IsProduceStorageClosedAfterDate(fStorageID, date))
            Database().Execute(QStringLiteral("UPDATE \"Strg\" SET \"CurrentTotal\" = 0, "
                                              "\"CropTypeID\" = 0 WHERE \"StorageID\" = ?"),
                               {fStorageID});
        // fCropTypeID still holds the crop type read at set-up, so the closing records which crop
        // was stored even when the storage row has just been cleared.
        TStorageHistoryWrite write = NewEventRow(pegCloseStorage, date);
        write.Description = description;
        write.Notes = notes;
        UpdateProduceInventoryEventsStorageHistory(Inventory(), write);
    }
    transaction.Commit();
    return true;
}

bool TFrmProduceEvents::SaveValuation()
{
    if (cmbValuationCropType->currentIndex() < 0) {
        ShowMsg(QStringLiteral("Please select a Crop Type"));
        return false;
    }
    const double price = QuantityFromText(edtValuationPrice->text());
    // If the capacity unit holds 1000 standard units and the chosen unit 1, a price of 0.25
    // becomes 0.25 * 1000 / 1 = 250 per capacity unit.
    const int32_t unit = LookupID(*cmbValuationUnit, fCapacityUnitID);
    // A price per another unit is a price per capacity unit times the units in one of it.
    const double perCapacityUnit = price == 0
                                       ? 0
                                       : price * fMeasUnits->ConvertToStandard(fCapacityUnitID, 1) /
                                             fMeasUnits->ConvertToStandard(unit, 1);
    TdmProduceInventory produce(nullptr, &Database());
    produce.DoValuation(fStorageID, perCapacityUnit);
    return true;
}
