/*
 * Edits the product rows of an activity: the user picks a product, types rates and costs, or takes
 * the quantity from inventory. Writes go through the store's product data source, and the store is
 * told which field is changing before the value goes in, so that its calculation starts from the
 * right one. Inventory usage is optional; where it is present, changing or deleting a product
 * drops that product's usage, and taken stock locks the cost columns. AttachStoreHandlers has to
 * be called for deletes to release usage and sum the cost again. Product lookups borrow shared
 * tables and put their filter and order back.
 */
#include "crops/forms/activities/CropActivityProductsGridH.h"

#include "core/options/QvLocaleFormatHelper.h"
#include "crops/forms/activities/CropActivityCultSprayPlantP.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "crops/forms/setup/CropGridCellEditorP.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "ui/controls/MvDBCurrencyText.h"
#include "ui/forms/MvMsgBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kProductID = QStringLiteral("ProductID");

// Restores a table's filter, its state and its order when it goes, also on error.
class TFilterKeeper
{
public:
    // The settings are read here, so a keeper has to be declared before the first change to the
    // table. It holds a reference, and the table must outlive it.
    explicit TFilterKeeper(TDbTable& aTable)
        : fTable(aTable)
        , fFilter(aTable.Filter())
        , fFiltered(aTable.Filtered())
        , fIndex(aTable.IndexName())
        , fIndexFields(aTable.GetIndexFieldNames())
    {}
    ~TFilterKeeper()
    {
        try {
            // An order given by field names is put back as such; the index name is used only when
            // there were no field names and the name has changed.
            if (!fIndexFields.isEmpty())
                fTable.SetIndexFieldNames(fIndexFields);
            else if (fTable.IndexName() != fIndex)
                fTable.SetIndexName(fIndex);
            // The filter is off while its text is replaced, and the former on or off state comes
            // last. The record position is not restored, so callers copy what they need while the
            // keeper is alive.
            fTable.SetFiltered(false);
            fTable.SetFilter(fFilter);
            fTable.SetFiltered(fFiltered);
        } catch (...) { // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }
    // A copy would restore the table a second time, perhaps after someone else had changed it.
    TFilterKeeper(const TFilterKeeper&) = delete;
    TFilterKeeper& operator=(const TFilterKeeper&) = delete;

private:
    TDbTable& fTable;
    QString fFilter;
    bool fFiltered;
    QString fIndex;
    QString fIndexFields;
};

bool InEdit(const IDbDataSet& aSet)
{
    return aSet.State() == TDbDataSetState::dsEdit || aSet.State() == TDbDataSetState::dsInsert;
}

} // namespace

void SetDominantRateRules(TCropEditGridModel& aModel)
{
    // The rate that leads the row is shown bold: RateStr for 0, WaterPercent for 1, neither for
    // another value. An empty DominantRate reads as 0.
    aModel.BoldCell = [](const TMvDataSourceModel::TMvRecordValue& aRecord, const QString& aField) {
        const int dominant = aRecord(QStringLiteral("DominantRate")).toInt();
        return (aField == QLatin1String("RateStr") && dominant == 0) ||
               (aField == QLatin1String("WaterPercent") && dominant == 1);
    };
    // This rule is asked with the row's record, so Spray can be locked in one row and open in the
    // next.
    aModel.CellReadOnly = [](const TMvDataSourceModel::TMvRecordValue& aRecord,
                             const QString& aField) {
        return aField == QLatin1String("Spray") &&
               aRecord(QStringLiteral("DominantRate")).toInt() == 1;
    };
}

// The store and both product tables are held by reference and must outlive the widget. The first
// table fills the choices under its filter; the second serves the unit lookups, with its filter
// lifted for the time.
TCropActivityProductsGrid::TCropActivityProductsGrid(TdmCropActivity& aStore,
                                                     TDbTable& aProductLookup,
                                                     TDbTable& aProductTable, QWidget* aParent)
    : QWidget(aParent)
    , fStore(aStore)
    , ltProduct(aProductLookup)
    , tblProduct(aProductTable)
{
    BuildLayout();
}

TCropActivityProductsGrid::~TCropActivityProductsGrid()
{
    // The handlers sit in the store's table and capture this widget, so a delete after its end
    // would call into a destroyed object.
    DetachStoreHandlers();
}

TMvDataSource& TCropActivityProductsGrid::Source() const
{
    return fStore.dsProductHistory;
}

void TCropActivityProductsGrid::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editors = new QHBoxLayout;
    btnInv = new QPushButton(QStringLiteral("Inv"));
    btnInv->setObjectName(QStringLiteral("btnInv"));
    btnInv->setToolTip(QStringLiteral("Take the quantity from inventory"));
    editors->addStretch(1);
    editors->addWidget(btnInv);
    layout->addLayout(editors);

    grdProducts = new TCropEditGrid;
    grdProducts->setObjectName(QStringLiteral("grdProducts"));
    // These titles stand until SetCostColumnTitles sets them again with the currency.
    SetColumns(QStringLiteral("Unit"), QStringLiteral("Product Cost"), QStringLiteral("/ha"));
    grdProducts->SetCheckFields({QStringLiteral("Spray"), QStringLiteral("InventoryUpdated")});
    grdProducts->Model()->SetRightTitles({QStringLiteral("CostPerUnit"),
                                          QStringLiteral("ProductCost"),
                                          QStringLiteral("CostPerHectare")});
    SetDominantRateRules(*grdProducts->Model());
    grdProducts->SetDataSource(&Source());
    grdProducts->SetEditable(true);
    layout->addWidget(grdProducts, 1);
    // The product is chosen in the product cell itself.
    cmbProductName = new QComboBox;
    cmbProductName->setObjectName(QStringLiteral("cmbProductName"));
    // Columns and editability are passed as functions, so the cell editor can ask for the present
    // state after SetColumns or SetReadOnly has changed it.
    new TGridCellEditor(
        grdProducts, cmbProductName, QStringLiteral("ProductNameLU"),
        [this] { return grdProducts->Model()->ColumnFields(); },
        [this] { return grdProducts->Editable(); });

    db_txtProductCost = new TMvDBCurrencyText;
    db_txtProductCost->setObjectName(QStringLiteral("db_txtProductCost"));
    // Bound to the activity's row and not to a product row, so it shows the activity's product
    // cost.
    db_txtProductCost->SetDataSource(&fStore.dsActivityHistory);
    db_txtProductCost->SetDataField(QStringLiteral("ProductCost"));
    layout->addWidget(db_txtProductCost, 0, Qt::AlignRight);

    // The recorded field is cleared first because RecordField ignores an empty name; with no
    // current column an old name would otherwise remain.
    connect(grdProducts, &TCropEditGrid::Entered, this, [this] {
        fStore.SetProductField(QString());
        RecordField(grdProducts->CurrentField());
    });
    grdProducts->OnColumnEnter = [this](const QString& aField) { RecordField(aField); };
    // The locked cost columns and the selected choice both depend on the row's product, so they
    // are renewed with the row.
    grdProducts->OnRowChanged = [this] {
        RecordField(grdProducts->CurrentField());
        SetGridCostColumnsWriteAccess();
        FillProductChoices();
    };
    // Recorded once more just before the write, so the name fits the cell being written even if
    // the cursor has been elsewhere.
    grdProducts->Model()->BeforeCellWrite = [this](const QString& aField) { RecordField(aField); };

    connect(cmbProductName, &QComboBox::activated, this,
            [this](int aIndex) { cmbProductNameCloseUp(cmbProductName->itemData(aIndex), true); });
    connect(btnInv, &QPushButton::clicked, this, &TCropActivityProductsGrid::btnInvClick);
}

void TCropActivityProductsGrid::SetUsageDialogFactory(
    std::shared_ptr<ICropInventoryUsageDialogFactory> aFactory)
{
    // The factory may be null; btnInvClick then skips the dialog.
    fDialogs = std::move(aFactory);
}

void TCropActivityProductsGrid::RecordField(const QString& aField)
{
    if (!aField.isEmpty())
        fStore.SetProductField(aField);
}

void TCropActivityProductsGrid::AttachStoreHandlers()
{
    auto& handlers = fStore.tblProductHistory.Handlers();
    // Runs before the delete because the product ID has to be read while the row still exists.
    handlers.BeforeDelete = [this](TMvMemTable& aTable) {
        if (fUsage)
            fUsage->DeleteFromMemory(aTable.FieldByName(kProductID).AsInteger());
    };
    // Runs after the delete so that the sum no longer includes the row.
    handlers.AfterDelete = [this](TMvMemTable& aTable) {
        fStore.Controller().SumProductCost(aTable);
    };
}

void TCropActivityProductsGrid::DetachStoreHandlers()
{
    auto& handlers = fStore.tblProductHistory.Handlers();
    handlers.BeforeDelete = nullptr;
    handlers.AfterDelete = nullptr;
}

void TCropActivityProductsGrid::DetachAfterDelete()
{
    // BeforeDelete stays attached: deleting rows still drops their usage, but the cost is not
    // summed again after each one.
    fStore.tblProductHistory.Handlers().AfterDelete = nullptr;
}

void TCropActivityProductsGrid::ApplyProductFilter(const QString& aFilter)
{
    // Switched off while the text changes, so the old filter is not in force when the new one goes
    // in. The choices are read from the filtered table and have to be filled again.
    ltProduct.SetFiltered(false);
    ltProduct.SetFilter(aFilter);
    ltProduct.SetFiltered(true);
    FillProductChoices();
}

void TCropActivityProductsGrid::SetColumns(const QString& aUnit, const QString& aProductCost,
                                           const QString& aPerHectare)
{
    // Just the three cost titles vary. The fields marked T here are also listed in
    // SetGridCostColumnsWriteAccess, and the two lists have to agree.
    grdProducts->SetColumns({QStringLiteral("ProductNameLU\t30\tProduct\tT"),
                             QStringLiteral("Spray\t6\tSpray\tF"),
                             QStringLiteral("RateStr\t10\tRate\n/ha\tF"),
                             QStringLiteral("WaterPercent\t10\tRate\n/100 L\tF"),
                             QStringLiteral("TotalQuantity\t12\tTotal\nQty\tF"),
                             QStringLiteral("InventoryUpdated\t5\tInv\tT"),
                             QStringLiteral("CostPerUnit\t10\t%1\tF").arg(aUnit),
                             QStringLiteral("ProductCost\t10\t%1\tF").arg(aProductCost),
                             QStringLiteral("CostPerHectare\t10\t%1\tT").arg(aPerHectare)});
}

void TCropActivityProductsGrid::SetCostColumnTitles(const TFormatSettings& aSettings)
{
    TQvLocaleFormatHelpers helpers;
    helpers.SetFormatSettings(aSettings);
    SetColumns(helpers.CurrencyText(QStringLiteral("Unit")),
               helpers.CurrencyText(QStringLiteral("Product Cost")),
               helpers.CurrencyText(QStringLiteral("/ha")));
}

int32_t TCropActivityProductsGrid::CurrentProductID() const
{
    const TDbField field = Source().Field(kProductID);
    // A missing or empty product gives 0, which callers treat as no product by testing for values
    // above 0 or below 1.
    return field.IsValid() && !field.IsNull() ? field.AsInteger() : 0;
}

void TCropActivityProductsGrid::SetGridCostColumnsWriteAccess()
{
    if (!fUsage)
        return;
    const bool taken = fUsage->IsUsageDialogUsed(CurrentProductID());
    // The call passes the full list, so the three fields that are locked in any case are named
    // again with the ones that depend on usage.
    QStringList readOnly{QStringLiteral("ProductNameLU"), QStringLiteral("InventoryUpdated"),
                         QStringLiteral("CostPerHectare")};
    // Once stock has been taken for the product, its costs come from the inventory and may not be
    // typed over.
    if (taken)
        readOnly << QStringLiteral("CostPerUnit") << QStringLiteral("ProductCost");
    grdProducts->SetReadOnlyFields(readOnly);
}

void TCropActivityProductsGrid::SetReadOnly(bool aReadOnly)
{
    grdProducts->SetEditable(!aReadOnly);
    // The combo is a widget of its own, so locking the grid does not lock it.
    cmbProductName->setEnabled(!aReadOnly);
}

void TCropActivityProductsGrid::FillProductChoices()
{
    // Clearing and filling a combo changes its current index; the blocker keeps listeners from
    // hearing of it.
    const QSignalBlocker blocker(cmbProductName);
    cmbProductName->clear();
    if (!ltProduct.Active())
        return;
    // Filling walks the whole lookup table, so its position is noted here and put back if that
    // record can still be reached.
    const TDbBookmark at = ltProduct.GetBookmark();
    for (ltProduct.First(); !ltProduct.Eof(); ltProduct.Next())
        cmbProductName->addItem(ltProduct.FieldByName(QStringLiteral("ProductName")).AsString(),
                                ltProduct.FieldValue(kProductID));
    if (at.IsValid() && ltProduct.BookmarkValid(at))
        ltProduct.GotoBookmark(at);
    const int32_t current = CurrentProductID();
    // findData gives -1 for a product outside the filter, so the combo then shows no choice, the
    // same as for a row without a product.
    cmbProductName->setCurrentIndex(current > 0 ? cmbProductName->findData(current) : -1);
}

int TCropActivityProductsGrid::CountProductRows(int32_t aProductID)
{
    // A reader of its own walks the rows, so the row being edited stays as it is.
    int count = 0;
    std::unique_ptr<IDbDataSet> reader = fStore.tblProductHistory.CreateReader();
    for (reader->First(); !reader->Eof(); reader->Next())
        if (reader->FieldByName(kProductID).AsInteger() == aProductID)
            ++count;
    return count;
}

bool TCropActivityProductsGrid::HasRow() const
{
    // A row being inserted counts even when the table holds no other; in browse state there has to
    // be at least one record.
    const TDbDataSetState state = Source().State();
    return state == TDbDataSetState::dsEdit || state == TDbDataSetState::dsInsert ||
           (state == TDbDataSetState::dsBrowse && !Source().DataSet()->IsEmpty());
}

void TCropActivityProductsGrid::EditRow()
{
    // A row already in edit or insert is left alone, which lets callers use this without knowing
    // the state.
    if (Source().State() == TDbDataSetState::dsBrowse)
        Source().Edit();
}

void TCropActivityProductsGrid::DeleteCurrentRowDetached()
{
    auto& handlers = fStore.tblProductHistory.Handlers();
    // The handlers are copied because clearing them destroys the originals. They are put back on
    // success and on error alike, so later deletes release usage and sum the cost again.
    const auto before = handlers.BeforeDelete;
    const auto after = handlers.AfterDelete;
    handlers.BeforeDelete = nullptr;
    handlers.AfterDelete = nullptr;
    try {
        Source().Delete();
    } catch (...) {
        handlers.BeforeDelete = before;
        handlers.AfterDelete = after;
        throw;
    }
    handlers.BeforeDelete = before;
    handlers.AfterDelete = after;
}

void TCropActivityProductsGrid::cmbProductNameCloseUp(const QVariant& aProductID, bool aModified)
{
    if (!HasRow())
        return;
    const int32_t chosen = aProductID.isValid() ? aProductID.toInt() : 0;
    // The previous product decides the limit below. A row holding product 5 may choose 5 again, as
    // one row counts and the limit is 2; choosing 7 is refused as soon as one row has it.
    const int32_t previous = CurrentProductID();
    // The choice is not written yet: the row itself counts only when it had the product.
    if (chosen > 0 && CountProductRows(chosen) >= (previous == chosen ? 2 : 1)) {
        InfoMsg(QStringLiteral("This product has already been used"));
        // The whole row goes, not just the choice, and without the usage release and the cost sum
        // of the attached handlers.
        DeleteCurrentRowDetached();
        FillProductChoices();
        return;
    }
    // The usage belongs to the product and not to the row, so it is dropped when the product
    // changes. This comes before the return below and so also covers a cleared choice.
    if (chosen != previous && previous > 0 && fUsage)
        fUsage->DeleteFromMemory(previous);
    if (chosen < 1 || !aModified)
        return;
    QVariantMap product;
    {
        // The block ends the keeper before the row is written, so the lookup has its own order
        // again by then. Its filter stays on during the search: a product it hides is not found,
        // and the row is left unchanged.
        const TFilterKeeper keep(ltProduct);
        ltProduct.SetIndexFieldNames(kProductID);
        if (!ltProduct.FindKey({chosen}))
            return;
        // The values are copied because the table's position cannot be relied on after the block.
        for (const char* field : {"DefaultRate", "DefRateUnitID", "PurchaseUnitID", "DefRateCost",
                                  "ProductTypeID", "CropTypeID", "CropVarietyID"})
            product.insert(QLatin1String(field), ltProduct.FieldValue(QLatin1String(field)));
    }
    TActivityHistoryController& controller = fStore.Controller();
    // The row's fields are written as one choice; the calculation follows once, from the product.
    fStore.SetProductField(QString());
    EditRow();
    const int32_t rateUnit = product.value(QStringLiteral("DefRateUnitID")).toInt();
    const bool seed =
        product.value(QStringLiteral("ProductTypeID")).toInt() == CropProductType::Seed;
    TMvDataSource& row = Source();
    row.SetFieldValue(kProductID, chosen);
    row.SetFieldValue(QStringLiteral("Rate"), product.value(QStringLiteral("DefaultRate")));
    row.SetFieldValue(QStringLiteral("RateUnitID"), rateUnit);
    // The product's default cost goes through the controller with its purchase unit and its rate
    // unit, as the row's cost has to fit the RateUnitID set above.
    row.SetFieldValue(QStringLiteral("CostPerUnit"),
                      controller.ConvertDefaultRateCost(
                          product.value(QStringLiteral("PurchaseUnitID")).toInt(), rateUnit,
                          product.value(QStringLiteral("DefRateCost")).toDouble()));
    // Crop type and variety apply to seed. For other products both are emptied, so nothing remains
    // from a seed chosen earlier in this row.
    row.SetFieldValue(QStringLiteral("CropTypeID"),
                      seed ? product.value(QStringLiteral("CropTypeID")) : QVariant());
    row.SetFieldValue(QStringLiteral("CropVarietyID"),
                      seed ? product.value(QStringLiteral("CropVarietyID")) : QVariant());
    // Names the product as the changed field just before the single calculation, after all the
    // values it needs are in the row.
    fStore.SetProductField(kProductID);
    controller.RecalculateProductRowForForm(!seed);
    SetGridCostColumnsWriteAccess();
}

void TCropActivityProductsGrid::btnInvClick()
{
    TMvDataSource& row = Source();
    if (!HasRow())
        return;
    // A pending edit is posted first so that the dialog starts from the row as stored. If the post
    // fails, nothing more is done.
    try {
        if (InEdit(*row.DataSet()))
            row.Post();
    } catch (const std::exception&) {
        return; // the post's own error was shown where the row is edited
    }
    EditRow();
    if (CurrentProductID() < 1) {
        InfoMsg(QStringLiteral("No Product has been entered"));
        // EditRow has just opened the row; cancelling takes it back to browse with nothing
        // changed.
        row.Cancel();
        return;
    }
    // Both stay -1 if the product name is not found, and the dialog then receives them so.
    int32_t productID = -1;
    int32_t applicationUnit = -1;
    {
        // The filter is off so that a product it hides can be found by name. The block closes
        // before the dialog opens, so the table is back in its former state while the dialog runs.
        const TFilterKeeper keep(tblProduct);
        tblProduct.SetFiltered(false);
        tblProduct.SetIndexFieldNames(QStringLiteral("ProductName"));
        if (tblProduct.FindKey({row.Field(QStringLiteral("ProductNameLU")).AsString()})) {
            productID = tblProduct.FieldByName(kProductID).AsInteger();
            applicationUnit = tblProduct.FieldByName(QStringLiteral("DefRateUnitID")).AsInteger();
        }
    }
    if (fDialogs && fUsage) {
        std::unique_ptr<ICropInventoryUsageDialog> dialog = fDialogs->Create(this);
        const double required = TextToFloat(row.Field(QStringLiteral("TotalQuantity")).AsString());
        // Both callbacks are optional: without them the dialog gets an empty date and counts as
        // not read-only.
        const int result = dialog->ExecuteModal(
            iutCropActivity, productID, ActivityDate ? ActivityDate() : QDateTime(),
            FormReadOnly && FormReadOnly(), applicationUnit, required, *fUsage,
            row.Field(QStringLiteral("ActivityHistoryID")).AsInteger());
        if (result == mrOk)
            WriteQuantity(dialog->GetTotalCostPerUnit(), dialog->GetTotalQtyTakenAppliedUnit());
    }
    // After a dialog closed with OK the row is still in edit, and this does nothing. It opens the
    // row again if it has been posted in the meantime.
    EditRow();
    row.SetFieldValue(QStringLiteral("InventoryUsageReset"), false);
    row.Post();
    SetGridCostColumnsWriteAccess();
}

void TCropActivityProductsGrid::WriteQuantity(double aCostPerUnit, double aQuantity)
{
    TMvDataSource& row = Source();
    if (!InEdit(*row.DataSet()))
        row.Edit();
    // The flag is false just while the quantity is written and is set back on both paths, so an
    // error cannot leave it off for later edits.
    fClearInventoryGrid = false;
    try {
        fStore.SetProductField(QStringLiteral("TotalQuantity"));
        // Fifteen digits keep the quantity whole without showing binary remainders: 0.1 + 0.2 is
        // written as 0.3. The default of six digits would turn 12345.678 into 12345.7.
        row.SetFieldValue(QStringLiteral("TotalQuantity"), QString::number(aQuantity, 'g', 15));
    } catch (...) {
        fClearInventoryGrid = true;
        throw;
    }
    fClearInventoryGrid = true;
    fStore.SetProductField(QStringLiteral("CostPerUnit"));
    // The cost is written second, under its own field name. The row is left in edit, and the
    // caller has to post it.
    row.SetFieldValue(QStringLiteral("CostPerUnit"), aCostPerUnit);
}

void TCropActivityProductsGrid::RecostFromUsage()
{
    if (!fUsage)
        return;
    TMvMemTable& rows = fStore.tblProductHistory;
    // Declared before the restore object and so destroyed after it: usage filter and controls are
    // put back first, then the product table.
    const TFilterKeeper keep(tblProduct);
    tblProduct.SetFiltered(false);
    tblProduct.SetIndexFieldNames(kProductID);
    // Without this the grid would follow the cursor through every row of the walk.
    rows.DisableControls();
    struct TRestore
    {
        TMvMemTable& Rows;
        IInventoryUsage& Usage;
        TCropEditGrid& Grid;
        // Runs on every way out, also on an error, so the controls cannot stay disabled. The
        // repaint shows the values written meanwhile.
        ~TRestore()
        {
            Usage.SetUsageFilter(QString(), false);
            Rows.EnableControls();
            Grid.viewport()->update();
        }
    } restore{rows, *fUsage, *grdProducts};
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int32_t product = rows.FieldByName(kProductID).AsInteger();
        fUsage->SetProductID(product);
        // The units stay 0 for a product that is no longer found, and the usage is then asked with
        // these zeros.
        int32_t target = 0;
        int32_t source = 0;
        if (tblProduct.FindKey({product})) {
            target = tblProduct.FieldByName(QStringLiteral("DefRateUnitID")).AsInteger();
            source = tblProduct.FieldByName(QStringLiteral("PurchaseUnitID")).AsInteger();
        }
        const double taken = fUsage->GetQtyTakenInTargetUnit(product, source, target);
        // Rows with nothing taken from inventory keep the quantity and cost they have.
        if (taken == 0)
            continue;
        // Limits the usage to this product, for example ProductID=7, before its cost per unit is
        // asked for.
        fUsage->SetUsageFilter(QStringLiteral("ProductID=%1").arg(product), true);
        const double cost = fUsage->GetTotalCostPerUnit(source, target);
        WriteQuantity(cost, taken);
        // Posted before the walk moves on, because WriteQuantity leaves the row in edit.
        rows.Post();
    }
}
