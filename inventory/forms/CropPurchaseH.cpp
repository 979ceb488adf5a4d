/*
 * Lets the user enter or edit one purchase of stock, split over storage locations, and saves it
 * together with the inventory batches it feeds. ShowModalForAdd and ShowModalForEdit set the
 * dialog up and run it; everything goes through the inventory form, which must already be open
 * when the dialog is built. Save passes from CheckMessages to SaveItem, which runs WritePurchase
 * inside one transaction. fFormState separates a new purchase from an edited one, and for an edit
 * the fOld values loaded at the start show which changes have to be carried over to the batches.
 */
#include "inventory/forms/CropPurchaseH.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "core/base/MvString.h"
#include "crops/forms/setup/CropProductSetupH.h"
#include "database/sql/MvSets.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/engine/CropInventoryWriteBack.h"
#include "inventory/forms/CropInventoryDialogsP.h"
#include "inventory/forms/CropInventoryFormI.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/cardfile/CardFileSetupH.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.ImageNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The product type whose purchases carry a CVD.
constexpr int32_t CVDProductTypeID = 70;
// Totals this close count as unchanged. Prices are rounded to four decimals, so 3 at 3.3333 comes
// to 9.9999 and still matches a stored total of 10.
constexpr double SameTotalPrice = 0.001;
constexpr double EmptyBatchQuantity = 0.001;

// Turns a size given for 96 DPI into pixels for the form's screen, rounded to the nearest whole:
// 622 at 144 DPI gives 933.
int Scaled(const QWidget& aForm, int aSize)
{
    return int(std::lround(aSize * aForm.logicalDpiY() / 96.0));
}

// A date of zero or less means no date and becomes an empty QVariant, so that a date left out is
// not written as a real day.
QVariant DateValue(TDateTime aDate)
{
    return aDate > 0 ? QVariant(aDate.ToDateTime()) : QVariant();
}

} // namespace

// The controls must exist before their lists are filled. Filling needs the database of the
// inventory form, so building this dialog throws when that form is not open.
TFrmCropPurchase::TFrmCropPurchase(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
{
    BuildControls();
    FillLookups();
}

// Asks for the form directly instead of through Inventory(), which throws when the form is gone;
// an exception leaving a destructor would end the program. The refresh runs after Cancel as well.
TFrmCropPurchase::~TFrmCropPurchase()
{
    // FormDestroy: the inventory form shows what the purchase changed.
    if (ICropInventoryForm* form = frmCropInventory())
        form->RefreshInventoryTable();
}

// The inventory belongs to the inventory form and is looked up again at each call, so no reference
// is kept that could outlive the form.
TCropInventory& TFrmCropPurchase::Inventory() const
{
    ICropInventoryForm* form = frmCropInventory();
    if (!form)
        throw EMvException(QStringLiteral("The inventory form is not open"));
    return form->CropInventory();
}

TDbDatabase& TFrmCropPurchase::Database() const
{
    return Inventory().InventoryData().Database();
}

// No tab order is set here, so Qt follows the order in which the widgets are created; moving a
// block also moves its fields in the tab sequence. The signals are connected last, once every
// control they use exists.
void TFrmCropPurchase::BuildControls()
{
    setObjectName(QStringLiteral("FrmCropPurchase"));
    setWindowTitle(QStringLiteral("Inventory Purchase"));
    resize(434, 594);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(colours);
    setAutoFillBackground(true);

    const auto named = [](QWidget* aWidget, const char* aName) {
        aWidget->setObjectName(QLatin1String(aName));
        return aWidget;
    };
    auto* form = new QFormLayout;
    cmbProdType = new QComboBox(this);
    named(cmbProdType, "cmbProdType");
    form->addRow(QStringLiteral("Product Type"), cmbProdType);
    cmbProduct = new QComboBox(this);
    named(cmbProduct, "cmbProduct");
    btnProduct = new QPushButton(QStringLiteral("..."), this);
    named(btnProduct, "btnProduct");
    auto* productRow = new QHBoxLayout;
    productRow->addWidget(cmbProduct, 1);
    productRow->addWidget(btnProduct);
    form->addRow(QStringLiteral("Product"), productRow);
    edtBatchNumber = new QLineEdit(this);
    named(edtBatchNumber, "edtBatchNumber");
    edtBatchNumber->setMaxLength(30);
    form->addRow(QStringLiteral("Batch Number"), edtBatchNumber);
    dtpManufactureDate = new TMvDateTimePicker(this);
    named(dtpManufactureDate, "dtpManufactureDate");
    form->addRow(QStringLiteral("Manufacture Date"), dtpManufactureDate);
    dtpExpiryDate = new TMvDateTimePicker(this);
    named(dtpExpiryDate, "dtpExpiryDate");
    form->addRow(QStringLiteral("Expiry Date"), dtpExpiryDate);
    // The label and the field sit in a panel of their own so that UpdateCVDStrip can show or hide
    // both at once.
    pnlCVD = new QWidget(this);
    named(pnlCVD, "pnlCVD");
    edtCVD = new QLineEdit(pnlCVD);
    named(edtCVD, "edtCVD");
    edtCVD->setMaxLength(30);
    auto* cvd = new QFormLayout(pnlCVD);
    cvd->setContentsMargins(0, 0, 0, 0);
    cvd->addRow(QStringLiteral("CVD"), edtCVD);
    form->addRow(pnlCVD);
    dbedtQuantity = new QLineEdit(this);
    named(dbedtQuantity, "dbedtQuantity");
    cmbUnit = new QComboBox(this);
    named(cmbUnit, "cmbUnit");
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(dbedtQuantity, 1);
    quantityRow->addWidget(cmbUnit);
    form->addRow(QStringLiteral("Quantity"), quantityRow);
    // Goes over the addresses of the two members because the loop creates the controls and must
    // store them in the members themselves.
    for (TMvCurrencyEdit** edit : {&dbedtUnitPrice, &dbedtTotalPrice}) {
        *edit = new TMvCurrencyEdit(this);
        (*edit)->SetMinValue(-1e15);
        (*edit)->SetMaxValue(1e15);
    }
    named(dbedtUnitPrice, "dbedtUnitPrice");
    named(dbedtTotalPrice, "dbedtTotalPrice");
    form->addRow(QStringLiteral("Unit Price"), dbedtUnitPrice);
    form->addRow(QStringLiteral("Total Price"), dbedtTotalPrice);
    cmbSupplier = new QComboBox(this);
    named(cmbSupplier, "cmbSupplier");
    btnSupplier = new QPushButton(QStringLiteral("..."), this);
    named(btnSupplier, "btnSupplier");
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(cmbSupplier, 1);
    supplierRow->addWidget(btnSupplier);
    form->addRow(QStringLiteral("Supplier"), supplierRow);
    dtpDeliveryDate = new TMvDateTimePicker(this);
    named(dtpDeliveryDate, "dtpDeliveryDate");
    form->addRow(QStringLiteral("Delivery Date"), dtpDeliveryDate);
    for (TMvDateTimePicker* picker : {dtpManufactureDate, dtpExpiryDate, dtpDeliveryDate})
        SetUpOptionalDatePicker(*picker);

    // Column 0 holds a combo box as cell widget and column 1 a plain text item. CheckMessages and
    // WritePurchase read the rows in just this way, so a change of column has to be made there
    // too.
    grdAllocations = new QTableWidget(0, 2, this);
    named(grdAllocations, "grdAllocations");
    grdAllocations->setHorizontalHeaderLabels(
        {QStringLiteral("Storage Location"), QStringLiteral("Quantity")});
    grdAllocations->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdAllocations->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    btnAddAllocation = new QPushButton(QStringLiteral("Add"), this);
    named(btnAddAllocation, "btnAddAllocation");
    btnDeleteAllocation = new QPushButton(QStringLiteral("Delete"), this);
    named(btnDeleteAllocation, "btnDeleteAllocation");
    auto* allocationButtons = new QVBoxLayout;
    allocationButtons->addWidget(btnAddAllocation);
    allocationButtons->addWidget(btnDeleteAllocation);
    allocationButtons->addStretch();
    auto* allocations = new QHBoxLayout;
    allocations->addWidget(grdAllocations, 1);
    allocations->addLayout(allocationButtons);

    auto* buttonStrip = new QWidget(this);
    named(buttonStrip, "pnlButtons");
    buttonStrip->setAutoFillBackground(true);
    QPalette face = buttonStrip->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    buttonStrip->setPalette(face);
    btnSave = new QPushButton(QStringLiteral("&Save"), buttonStrip);
    named(btnSave, "btnSave");
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), buttonStrip);
    named(btnCancel, "btnCancel");
    auto* buttons = new QHBoxLayout(buttonStrip);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(allocations, 1);
    layout->addWidget(buttonStrip);

    // The activated signal comes only from a choice by the user, not from setting the index in
    // code. ShowModalForEdit can therefore fill the boxes without the handlers replacing the
    // stored product and unit.
    connect(cmbProdType, &QComboBox::activated, this, [this] { cmbProdTypeCloseUp(); });
    connect(cmbProduct, &QComboBox::activated, this, [this] { cmbProductCloseUp(); });
    for (QLineEdit* edit : {dbedtQuantity, edtCVD})
        connect(edit, &QLineEdit::editingFinished, this, [this] { dbedtUnitPriceExit(); });
    dbedtUnitPrice->OnExit = [this](QObject*) { dbedtUnitPriceExit(); };
    dbedtTotalPrice->OnExit = [this](QObject*) { dbedtTotalPriceExit(); };
    // Storage 0 and quantity 0 give a blank row for the user to fill in.
    connect(btnAddAllocation, &QPushButton::clicked, this, [this] { AddAllocationRow(0, 0); });
    connect(btnDeleteAllocation, &QPushButton::clicked, this, [this] {
        // With no row selected currentRow is -1, and the button does nothing.
        if (grdAllocations->currentRow() >= 0)
            grdAllocations->removeRow(grdAllocations->currentRow());
    });
    connect(btnSupplier, &QPushButton::clicked, this, [this] { btnSupplierClick(); });
    connect(btnProduct, &QPushButton::clicked, this, [this] { btnProductClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { actSaveExecute(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { actCancelExecute(); });
}

// The images are picked for the current scale factor, so this runs when the form is shown and
// again whenever the monitor's DPI changes.
void TFrmCropPurchase::SetGlyphs()
{
    const auto glyph = [this](QPushButton* aButton, const char* aName) {
        aButton->setIcon(QIcon(TDisplayScaling::ResourceImage(
            TResImageNames::ImageNameForDisplayScale(16, QLatin1String(aName), ScaleFactor()))));
    };
    glyph(btnAddAllocation, "symbol-add");
    glyph(btnDeleteAllocation, "trash");
}

void TFrmCropPurchase::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    SetGlyphs();
}

void TFrmCropPurchase::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    SetGlyphs();
}

void TFrmCropPurchase::btnSupplierClick()
{
    {
        // The inner block ends the busy state as soon as the card file call returns, before the
        // supplier list is read again.
        const TBusyScope busy;
        ShowCardFileForModule(Database(), TQuorvelModules::qmCropping,
                              cmbSupplier->mapToGlobal(QPoint(0, cmbSupplier->height())));
    }
    // A supplier added or renamed in the card file is offered at once.
    const int32_t supplier = LookupID(*cmbSupplier);
    // The choice is kept by ID, not by position: the list is sorted by name, so a new or renamed
    // supplier can shift every position after it.
    FillSuppliers();
    ChooseLookupID(*cmbSupplier, supplier);
}

void TFrmCropPurchase::btnProductClick()
{
    // The products are another form's; without it registered the button does nothing.
    if (!ServiceLocator().HasService<TfrmCropProductSetup>())
        return;
    // The shared pointer keeps the product form alive while it runs.
    const std::shared_ptr<TfrmCropProductSetup> products =
        ServiceLocator().GetService<TfrmCropProductSetup>();
    products->exec();
    // A product added or renamed there is offered at once, the chosen one kept.
    if (!cmbProduct->isEnabled())
        return;
    // A disabled product box means that no type has been chosen yet or that a purchase is being
    // edited. In an edit the list must stay as it is, since FillProducts offers only active
    // products and could lose the one purchased.
    const int32_t product = LookupID(*cmbProduct);
    FillProducts();
    ChooseLookupID(*cmbProduct, product);
}

// Offers the active products of the chosen type, so the type must be chosen first.
// ShowModalForEdit uses a query of its own that also lets in the purchase's product when it is no
// longer active.
void TFrmCropPurchase::FillProducts()
{
    FillLookupBox(*cmbProduct, Database(),
                  QStringLiteral("SELECT \"ProductID\", \"ProductName\" FROM \"Product\" WHERE "
                                 "\"ProductTypeID\" = ? AND \"Active\" ORDER BY \"ProductName\""),
                  {LookupID(*cmbProdType)});
}

void TFrmCropPurchase::FillSuppliers()
{
    FillLookupBox(*cmbSupplier, Database(),
                  QStringLiteral("SELECT \"Client Id\", \"Client Name\", \"Client Given Name\", "
                                 "\"Client Contact\" FROM \"Client\" ORDER BY \"Client Name\", "
                                 "\"Client Given Name\""));
}

// Fills the lists that depend on no other choice. The products are left out because they wait for
// a product type.
void TFrmCropPurchase::FillLookups()
{
    TDbDatabase& db = Database();
    FillLookupBox(*cmbProdType, db,
                  QStringLiteral("SELECT \"ProductTypeID\", \"ProductType\" FROM \"ProdType\" "
                                 "ORDER BY \"ProductType\""));
    FillLookupBox(*cmbUnit, db,
                  QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\" FROM \"MeasUnit\" "
                                 "ORDER BY \"Description\""));
    FillSuppliers();
}

// Adds a row at the end of the grid and makes its quantity the current cell. It serves both the
// Add button, with zeros, and the stored allocations of an edited purchase.
void TFrmCropPurchase::AddAllocationRow(int32_t aStorageID, double aQuantity)
{
    const int row = grdAllocations->rowCount();
    grdAllocations->insertRow(row);
    auto* storages = new QComboBox(grdAllocations);
    storages->setObjectName(QStringLiteral("cmbStorage%1").arg(row));
    QSqlQuery rows = Database().Execute(
        QStringLiteral("SELECT \"StorageID\", \"StorageName\" FROM \"Strg\" WHERE "
                       "\"StorageTypeID\" = 1 ORDER BY \"StorageName\""));
    // While fStorages is not set, the only storage that can be offered is the one passed in.
    while (rows.next()) {
        const int32_t id = rows.value(0).toInt();
        // An edited purchase shows its own storages; new allocations only accessible ones.
        if (id == aStorageID || (fStorages && fStorages->Exists(id)))
            storages->addItem(rows.value(1).toString(), id);
    }
    // A combo box selects its first item by itself when items are added. For a new row findData
    // finds no match and returns -1, which clears that selection, so the user has to choose and
    // CheckMessages can tell when they have not.
    storages->setCurrentIndex(storages->findData(aStorageID));
    grdAllocations->setCellWidget(row, 0, storages);
    auto* quantity = new QTableWidgetItem(aQuantity != 0 ? QuantityText(aQuantity) : QString());
    quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdAllocations->setItem(row, 1, quantity);
    grdAllocations->setCurrentCell(row, 1);
}

// Product and unit start locked and open in turn: choosing a type enables the product, and
// settling the product enables the unit and proposes one. The purchase ID stays 0 until a save
// succeeds.
int TFrmCropPurchase::ShowModalForAdd()
{
    setWindowTitle(QStringLiteral("New Inventory Purchase"));
    fFormState = cfsNew;
    fPurchaseID = 0;
    grdAllocations->setRowCount(0);
    cmbUnit->setEnabled(false);
    cmbProduct->setEnabled(false);
    UpdateCVDStrip();
    return exec();
}

// Loads the stored purchase, remembers the values that saving compares against, and locks what an
// edit may not change. When the purchase no longer exists it reports this and returns mrOk without
// opening the dialog.
int TFrmCropPurchase::ShowModalForEdit(int32_t aPurchaseID)
{
    setWindowTitle(QStringLiteral("Edit Inventory Purchase"));
    fFormState = cfsEdit;
    TDbDatabase& db = Database();
    // The left join still returns the purchase when its product row is missing; the product type
    // then reads as 0.
    QSqlQuery purchase = db.Execute(
        QStringLiteral("SELECT p.\"ProductID\", p.\"SupplierID\", p.\"QuantityPurchased\", "
                       "p.\"QuantityUnitID\", p.\"Date\", p.\"UnitPrice\", p.\"TotalPrice\", "
                       "p.\"BatchNumber\", p.\"ExpiryDate\", p.\"CVD\", p.\"ManufactureDate\", "
                       "pr.\"ProductTypeID\" FROM \"Purchases\" p LEFT JOIN \"Product\" pr ON "
                       "pr.\"ProductID\" = p.\"ProductID\" WHERE p.\"PurchaseID\" = ?"),
        {aPurchaseID});
    if (!purchase.next()) {
        ShowMsg(RecordDeletedByAnotherUserMsg);
        return mrOk;
    }
    fPurchaseID = aPurchaseID;
    fProductID = purchase.value(0).toInt();
    // These old values must come from the stored row, not from the controls, because WritePurchase
    // uses them to decide whether the batch is renamed, given another expiry date or has its costs
    // updated.
    fOldTotalPurchaseCost = purchase.value(6).toDouble();
    fOldPurchaseDate = StoredDate(purchase.value(4));
    fOldBatchNum = purchase.value(7).toString();
    fOldExpiryDate = StoredDate(purchase.value(8));
    const int32_t typeID = purchase.value(11).toInt();
    ChooseLookupID(*cmbProdType, typeID);
    // The list has to be filled before the product can be chosen in it. The purchase's own product
    // is let in even when inactive, as the box would otherwise have no entry for it.
    FillLookupBox(*cmbProduct, db,
                  QStringLiteral("SELECT \"ProductID\", \"ProductName\" FROM \"Product\" WHERE "
                                 "\"ProductTypeID\" = ? AND (\"Active\" OR \"ProductID\" = ?) "
                                 "ORDER BY \"ProductName\""),
                  {typeID, fProductID});
    ChooseLookupID(*cmbProduct, fProductID);
    ChooseLookupID(*cmbSupplier, purchase.value(1).toInt());
    dbedtQuantity->setText(QuantityText(purchase.value(2).toDouble()));
    ChooseLookupID(*cmbUnit, purchase.value(3).toInt());
    SetPickerDate(*dtpDeliveryDate, fOldPurchaseDate);
    dbedtUnitPrice->SetValue(purchase.value(5).toDouble());
    dbedtTotalPrice->SetValue(fOldTotalPurchaseCost);
    edtBatchNumber->setText(fOldBatchNum);
    SetPickerDate(*dtpExpiryDate, fOldExpiryDate);
    edtCVD->setText(purchase.value(9).toString());
    SetPickerDate(*dtpManufactureDate, StoredDate(purchase.value(10)));

    grdAllocations->setRowCount(0);
    QSqlQuery allocations =
        db.Execute(QStringLiteral("SELECT \"StorageID\", \"Quantity\" FROM \"PurchaseH\" WHERE "
                                  "\"PurchaseID\" = ? ORDER BY \"StorageID\""),
                   {aPurchaseID});
    while (allocations.next())
        AddAllocationRow(allocations.value(0).toInt(), allocations.value(1).toDouble());
    // Quantity, unit, product and allocations are fixed once a purchase is stored; supplier,
    // dates, prices, batch number and CVD stay open. This is why CheckMessages compares the
    // allocated total only for a new purchase.
    for (QWidget* locked :
         std::initializer_list<QWidget*>{grdAllocations, dbedtQuantity, cmbUnit, btnAddAllocation,
                                         btnDeleteAllocation, cmbProdType, cmbProduct})
        locked->setEnabled(false);
    UpdateCVDStrip();
    return exec();
}

// Shows the CVD panel for its one product type and fits the form's height to it, keeping the
// width. At 96 DPI the height is 622 with the panel and 587 without.
void TFrmCropPurchase::UpdateCVDStrip()
{
    const bool cvd = LookupID(*cmbProdType) == CVDProductTypeID;
    pnlCVD->setVisible(cvd);
    resize(width(), Scaled(*this, cvd ? 622 : 587));
}

// Selects the first product of the new type, or none when the type has no active products. Setting
// the index in code raises no activated signal, so the product handler is called directly to bring
// fProductID and the unit into line.
void TFrmCropPurchase::cmbProdTypeCloseUp()
{
    FillProducts();
    cmbProduct->setCurrentIndex(cmbProduct->count() > 0 ? 0 : -1);
    cmbProduct->setEnabled(true);
    cmbProductCloseUp();
    UpdateCVDStrip();
}

// Keeps fProductID in step with the box, as the checks and the save read the field and not the
// box. The product's purchase unit is proposed, and the user may still change it.
void TFrmCropPurchase::cmbProductCloseUp()
{
    fProductID = LookupID(*cmbProduct);
    cmbUnit->setEnabled(true);
    QSqlQuery unit = Database().Execute(
        QStringLiteral("SELECT \"PurchaseUnitID\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {fProductID});
    if (unit.next())
        ChooseLookupID(*cmbUnit, unit.value(0).toInt());
}

// Works the total out from quantity and unit price: 12 at 3.50 gives 42. With both fields blank it
// leaves the total alone, so tabbing through an empty form puts no figure there.
void TFrmCropPurchase::dbedtUnitPriceExit()
{
    const QString quantity = dbedtQuantity->text().trimmed();
    if (quantity.isEmpty() && dbedtUnitPrice->text().trimmed().isEmpty())
        return;
    dbedtTotalPrice->SetValue(
        RoundDecimal(QuantityFromText(quantity) * dbedtUnitPrice->Value(), 4));
}

// The reverse of dbedtUnitPriceExit: a total of 10 for 4 items gives a unit price of 2.5. A
// quantity of zero or less leaves the unit price as it is and avoids a division by zero.
void TFrmCropPurchase::dbedtTotalPriceExit()
{
    const double quantity = QuantityFromText(dbedtQuantity->text());
    if (quantity > 0)
        dbedtUnitPrice->SetValue(RoundDecimal(dbedtTotalPrice->Value() / quantity, 4));
}

// Returns every complaint about the fields in one text, one to a line, and an empty text when the
// purchase may be saved. The checks against stored batches run only after the fields pass, since
// they need a product and sensible dates.
QString TFrmCropPurchase::CheckMessages()
{
    QStringList messages;
    if (IsBlank(cmbProdType->currentText()))
        messages << QStringLiteral("Please enter a Product Type");
    if (IsBlank(cmbProduct->currentText()))
        messages << QStringLiteral("Please enter a Product");
    if (IsBlank(dbedtQuantity->text()))
        messages << QStringLiteral("Please enter a Quantity");
    if (PickerDate(*dtpDeliveryDate) <= 0)
        messages << QStringLiteral("Please enter a delivery date");
    double allocated = 0;
    bool missingStorage = false;
    for (int row = 0; row < grdAllocations->rowCount(); ++row) {
        const auto* storage = qobject_cast<QComboBox*>(grdAllocations->cellWidget(row, 0));
        if (!storage || storage->currentIndex() < 0)
            missingStorage = true;
        const QTableWidgetItem* quantity = grdAllocations->item(row, 1);
        allocated += quantity ? QuantityFromText(quantity->text()) : 0;
    }
    // The small tolerance absorbs binary rounding: 0.1 and 0.2 add up to slightly more than 0.3,
    // yet must match a purchase of 0.3. A purchase of 5 with no rows at all is told to allocate
    // its items.
    if (fFormState == cfsNew) {
        const double purchased = QuantityFromText(dbedtQuantity->text());
        if (allocated > purchased + 0.000001)
            messages << QStringLiteral("Total allocation cannot exceed quantity purchased");
        else if (allocated < purchased - 0.000001)
            messages << QStringLiteral("Please allocate all items to Storage locations");
    }
    if (missingStorage)
        messages << QStringLiteral("Please specify the name of the Storage/s");
    if (!messages.isEmpty())
        return messages.join(u'\n');

    // The batch as typed, against the other purchases and the bad batches of the product.
    TCropInventory& inventory = Inventory();
    const QString batch = edtBatchNumber->text();
    const TDateTime expiry = PickerDate(*dtpExpiryDate);
    // Adds one message at most, as the bad batch check runs only when no purchase has a
    // conflicting expiry date. The argument is the edited purchase's former expiry date, or 0 when
    // there is none to pass on.
    const auto batchChecks = [&](TDateTime aIgnoreExpiry) {
        if (inventory.PurchaseExistsWithDifferentExpiryDate(fProductID, batch, expiry,
                                                            aIgnoreExpiry))
            messages << QStringLiteral(
                "There is a purchase of the same batch of this product but with a different "
                "expiry date. Please edit the original purchase entry if it is wrong, or correct "
                "the current entry.");
        else if (inventory.BadBatchExists(fProductID, batch, expiry))
            messages << QStringLiteral(
                "Some of this product batch has been marked as Spoiled/Expired as at the date "
                "used for your expiry date. You must select a different expiry date.");
    };
    if (fFormState == cfsNew) {
        batchChecks(0);
    } else {
        // An edit that leaves both batch number and expiry date alone skips the batch checks, so a
        // price or supplier can still be corrected on a batch that would fail them now.
        const bool expiryChanged = expiry != fOldExpiryDate;
        if (batch != fOldBatchNum || expiryChanged) {
            // Applies only when a date is given to a purchase that had none. Its message stands
            // alone, because the other batch checks are then skipped.
            if (expiryChanged && fOldExpiryDate <= 0 &&
                inventory.InventoryAdjustmentExists(fProductID, batch, 0, iatExpired))
                messages = QStringList{QStringLiteral(
                    "An expiry date cannot be added where part of the batch has been expired "
                    "manually.")};
            if (messages.isEmpty())
                batchChecks(expiryChanged ? fOldExpiryDate : TDateTime(0));
        }
    }
    return messages.join(u'\n');
}

// Gives the batch number to store: what was typed, or the delivery date as text when nothing was.
QString TFrmCropPurchase::WrittenBatchNumber() const
{
    const QString typed = edtBatchNumber->text().trimmed();
    const TDateTime delivery = PickerDate(*dtpDeliveryDate);
    QString deliveryText = InventoryShortDate(delivery);
    // A batch whose number was just its delivery date follows that date. If the delivery moves
    // from the 3rd to the 5th, the text of the 3rd is replaced by that of the 5th. Only the day
    // counts, not the time.
    if (fFormState == cfsEdit && fOldPurchaseDate.DateOf() != delivery.DateOf() &&
        fOldBatchNum.compare(InventoryShortDate(fOldPurchaseDate), Qt::CaseInsensitive) == 0)
        return deliveryText;
    return typed.isEmpty() ? deliveryText : typed;
}

// The dialog closes only after a successful save; a complaint, a declined question or a failed
// write leaves it open with the entries in place.
void TFrmCropPurchase::actSaveExecute()
{
    if (const QString messages = CheckMessages(); !messages.isEmpty()) {
        ShowMsg(messages);
        return;
    }
    const TDateTime expiry = PickerDate(*dtpExpiryDate);
    // Whole days are compared, so an expiry on the day of delivery raises no question. An earlier
    // one is allowed once the user confirms it.
    if (expiry > 0 && expiry.DateOf() < PickerDate(*dtpDeliveryDate).DateOf() &&
        ConfirmMsg(QStringLiteral("Are you sure the Expiry Date is before the Delivery Date?"),
                   mbOKCancel) != mrOk)
        return;
    if (SaveItem())
        done(mrOk);
}

void TFrmCropPurchase::actCancelExecute()
{
    done(mrCancel);
}

// Finds out whether the batch has usages after the given date, whose costs this purchase may
// affect. fBatchUpdateInfo is set only when there are some, so it means something only while
// fBatchCostsNeedUpdating is true.
void TFrmCropPurchase::SetBatchUpdateInfo(int32_t aProductID, const QString& aBatchNumber,
                                          TDateTime aFrom)
{
    fBatchCostsNeedUpdating =
        Inventory().BatchHasUsagesAfterDate(aProductID, aBatchNumber, aFrom, iutUndefined, 0);
    if (fBatchCostsNeedUpdating)
        fBatchUpdateInfo = NewBatchUpdateInfo(aProductID, aBatchNumber, aFrom);
}

// Writes everything in one transaction and returns false, after showing the error, when any part
// fails.
bool TFrmCropPurchase::SaveItem()
{
    const TBusyScope busy;
    const QString batch = WrittenBatchNumber();
    // The final batch number goes back into the field because WritePurchase reads it from there.
    edtBatchNumber->setText(batch);
    TDbDatabase& db = Database();
    // The ID is worked on as a copy and reaches fPurchaseID only after the commit, so a failed new
    // purchase leaves no ID behind. The cost flag is saved for the same reason: WritePurchase may
    // change it before it fails.
    int32_t purchaseID = fPurchaseID;
    const bool needed = fBatchCostsNeedUpdating;
    try {
        TDbTransaction transaction(db);
        WritePurchase(db, purchaseID);
        transaction.Commit();
    } catch (const std::exception& e) {
        // Nothing was written: the user may correct the purchase and save again.
        fBatchCostsNeedUpdating = needed;
        const auto* known = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(known ? known->Message() : QString::fromUtf8(e.what()));
        return false;
    }
    fPurchaseID = purchaseID;
    return true;
}

// Stores the purchase, then its batch changes, then the allocations with the stock they bring. It
// must run inside SaveItem's transaction, because an exception halfway through would otherwise
// leave a purchase without its stock.
void TFrmCropPurchase::WritePurchase(TDbDatabase& aDb, int32_t& aPurchaseID)
{
    TCropInventory& inventory = Inventory();
    const bool adding = fFormState == cfsNew;
    const QString batch = edtBatchNumber->text();
    const TDateTime delivery = PickerDate(*dtpDeliveryDate);
    const TDateTime expiry = PickerDate(*dtpExpiryDate);
    const TDateTime manufacture = PickerDate(*dtpManufactureDate);
    const double quantity = QuantityFromText(dbedtQuantity->text());
    const double unitPrice = dbedtUnitPrice->Value();
    // The stored total is worked out from quantity and unit price, not read from the total field.
    // A total of 10 entered for 3 items gives a unit price of 3.3333 and is stored as 9.9999.
    const double totalPrice = RoundDecimal(quantity * unitPrice, 4);
    const int32_t unitID = LookupID(*cmbUnit);

    TDbTable purchases(&aDb);
    purchases.SetTableName(QStringLiteral("Purchases"));
    purchases.SetIndexName(QStringLiteral("PRIMARY"));
    purchases.Open();
    // Another user may have deleted the purchase while the dialog was open, so an edit that no
    // longer finds it stops here before anything else is touched.
    if (adding)
        purchases.Append();
    else if (purchases.FindKey({aPurchaseID}))
        purchases.Edit();
    else
        throw EMvException(RecordDeletedByAnotherUserMsg);
    purchases.SetFieldValue(QStringLiteral("ProductID"), fProductID);
    purchases.SetFieldValue(QStringLiteral("SupplierID"), LookupID(*cmbSupplier));
    purchases.SetFieldValue(QStringLiteral("QuantityPurchased"), quantity);
    purchases.SetFieldValue(QStringLiteral("QuantityUnitID"), unitID);
    purchases.SetFieldValue(QStringLiteral("Date"),
                            DateValue(delivery > 0 ? delivery : TDateTime::Today()));
    purchases.SetFieldValue(QStringLiteral("UnitPrice"), unitPrice);
    purchases.SetFieldValue(QStringLiteral("TotalPrice"), totalPrice);
    purchases.SetFieldValue(QStringLiteral("BatchNumber"), batch);
    // isHidden tells whether the panel itself was hidden, whatever the state of the window. A CVD
    // typed before the type was changed to another is thereby not stored.
    purchases.SetFieldValue(QStringLiteral("CVD"), pnlCVD->isHidden() ? QString() : edtCVD->text());
    purchases.SetFieldValue(QStringLiteral("ExpiryDate"), DateValue(expiry));
    purchases.SetFieldValue(QStringLiteral("ManufactureDate"), DateValue(manufacture));
    purchases.Post();
    // Read back after Post because the allocation rows below need the ID of a newly added
    // purchase.
    aPurchaseID = purchases.FieldByName(QStringLiteral("PurchaseID")).AsInteger();

    struct TAllocation
    {
        int32_t StorageID;
        double Quantity;
    };
    std::vector<TAllocation> allocations;
    // The combo box is used without a check for null: CheckMessages has already refused rows that
    // have no storage. A row without a quantity item counts as 0.
    for (int row = 0; row < grdAllocations->rowCount(); ++row) {
        const auto* storage = qobject_cast<QComboBox*>(grdAllocations->cellWidget(row, 0));
        const QTableWidgetItem* item = grdAllocations->item(row, 1);
        allocations.push_back({LookupID(*storage), item ? QuantityFromText(item->text()) : 0.0});
    }

    const bool batchChanged = !adding && batch != fOldBatchNum;
    const bool expiryChanged = !adding && expiry != fOldExpiryDate;
    if (!adding) {
        // A moved delivery affects costs from the earlier of the two dates: from the 10th to the
        // 5th, or from the 5th to the 10th, both start at the 5th. With the date unchanged, only a
        // different total calls for an update, starting at the delivery.
        if (delivery.DateOf() != fOldPurchaseDate.DateOf())
            SetBatchUpdateInfo(fProductID, batch, std::min(delivery, fOldPurchaseDate));
        else if (std::abs(totalPrice - fOldTotalPurchaseCost) <= SameTotalPrice)
            fBatchCostsNeedUpdating = false;
        else
            SetBatchUpdateInfo(fProductID, batch, delivery);
        // The batch under its new number keeps what every storage holds of it now, added to
        // what a storage already held under that number.
        if (batchChanged)
            inventory.UpdateBatch_BatchNumber(fProductID, fOldBatchNum, batch);
        // Comes after the renaming because it looks for the batch under its new number.
        if (expiryChanged)
            inventory.UpdateBatch_ExpiryDate(fProductID, batch, fOldExpiryDate, expiry);
    } else {
        // Even a new purchase can have later usages, when its delivery is dated back and the batch
        // was already in use.
        SetBatchUpdateInfo(fProductID, batch, delivery);
    }

    TDbTable allocated(&aDb);
    allocated.SetTableName(QStringLiteral("PurchaseH"));
    allocated.SetIndexName(QStringLiteral("PurchaseIDStorageID"));
    allocated.Open();
    for (const TAllocation& allocation : allocations) {
        // An edit finds the allocation rows stored earlier and updates them in place; a new
        // purchase has none yet and appends them.
        if (allocated.FindKey({aPurchaseID, allocation.StorageID})) {
            allocated.Edit();
        } else {
            allocated.Append();
            allocated.SetFieldValue(QStringLiteral("PurchaseID"), aPurchaseID);
            allocated.SetFieldValue(QStringLiteral("StorageID"), allocation.StorageID);
        }
        allocated.SetFieldValue(QStringLiteral("Quantity"), allocation.Quantity);
        allocated.Post();

        // Looked up by the new batch number and expiry date, so this has to follow the batch
        // updates above.
        auto stored = inventory.GetInventoryBatch(allocation.StorageID, fProductID, batch, expiry);
        if (adding || batchChanged || expiryChanged) {
            if (stored) {
                // A renamed batch has brought what it held, not what was bought: its usages and
                // transfers came along under the new number.
                if (adding)
                    stored->SetQuantity(stored->Quantity() + allocation.Quantity);
                inventory.UpdateInventoryBatch(*stored);
            } else {
                // The storage holds nothing under this number and expiry date yet. A new purchase
                // starts the batch with the allocated quantity; an edit starts it at 0, which also
                // marks it empty, since an edit buys nothing more.
                TInventoryBatch fresh(allocation.StorageID, fProductID, batch, expiry, manufacture,
                                      adding ? allocation.Quantity : 0.0, unitID, false,
                                      ibesNormal);
                fresh.SetEmpty(std::abs(fresh.Quantity()) <= EmptyBatchQuantity);
                inventory.InsertInventoryBatch(fresh);
            }
        }
        // An edit passes a changed manufacture date on to the batch in each allocated storage. The
        // batch is read again because the step above may just have created it. If it is missing,
        // the exception makes SaveItem give up the whole save.
        if (!adding) {
            auto batchNow =
                inventory.GetInventoryBatch(allocation.StorageID, fProductID, batch, expiry);
            if (!batchNow)
                throw EBatchNotFoundException(QStringLiteral("Batch not found"));
            if (batchNow->ManufactureDate() != manufacture) {
                batchNow->SetManufactureDate(manufacture);
                inventory.UpdateInventoryBatch(*batchNow);
            }
        }
    }
}
