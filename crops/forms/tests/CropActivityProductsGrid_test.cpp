/*
 * Checks the product grid of a crop activity, and the functions around it, against a real database
 * with the inventory side replaced by fakes. CropActivityProducts seeds the Product table and runs
 * product filters, last spray settings and the return of batch quantities straight on the
 * database. CropProductsGrid builds on that seed: it adds a store holding one activity of 10 ha
 * and a grid wired to the store, to two Product tables and to the fake usage. Tests change rows
 * through dsProductHistory or the grid's own handlers, then read the results from the store's
 * memory tables. Fakes carry data both ways, so a test fills them before the grid acts and reads
 * what was asked of them afterwards.
 */
#include "crops/forms/activities/CropActivityCultSprayPlantP.h"
#include "crops/forms/activities/CropActivityProductsGridH.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "crops/forms/tests/CropGridCellTestSupport.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <map>

namespace {

// The usage of an event as the grid sees it: the products taken, what was asked of it.
class TFakeUsage : public IInventoryUsage
{
public:
    // An entry of 0 still counts as a product that was used, because IsUsageDialogUsed looks for
    // the key and not for the amount.
    std::map<int32_t, double> Taken; // by product, in the target unit
    double CostPerUnit = 0;
    // Products passed to DeleteFromMemory, in call order, whether or not anything had been taken
    // of them.
    QList<int32_t> Forgotten;
    QStringList Filters;

    void SetUsageCostIgnoreDetails(int32_t, TInventoryUsageType) override {}
    void LoadAll(int32_t) override {}
    // Product 0 asks whether anything at all was taken; any other id asks about that product
    // alone.
    bool IsUsageDialogUsed(int32_t aProductID) override
    {
        return aProductID == 0 ? !Taken.empty() : Taken.count(aProductID) > 0;
    }
    bool DeleteFromMemory(int32_t aProductID) override
    {
        // Logged before the erase, so a call for a product without an allocation leaves a trace
        // too.
        Forgotten << aProductID;
        return Taken.erase(aProductID) > 0;
    }
    void DeleteAllFromMemory() override { Taken.clear(); }
    void SaveToDisk(int32_t, const QDateTime&) override {}
    void UpdateDatabaseUsageCosts(int32_t, TInventoryUsageType, const QDateTime&) override {}
    void UpdateProductCosts(int32_t, TInventoryUsageType, bool) override {}
    void SetEventDate(const QDateTime&) override {}
    void SetProductID(int32_t) override {}
    // A product that was never taken and one with an entry of 0 both give 0; IsUsageDialogUsed is
    // what tells them apart.
    double GetQtyTakenInTargetUnit(int32_t aProductID, int32_t, int32_t) override
    {
        const auto it = Taken.find(aProductID);
        return it == Taken.end() ? 0 : it->second;
    }
    double GetTotalCostPerUnit(int32_t, int32_t) override { return CostPerUnit; }
    void SetUsageFilter(const QString& aFilter, bool) override { Filters << aFilter; }
};

// The usage dialog: records what it was asked with and answers OK with a quantity and a cost.
struct TDialogCall
{
    // The defaults mean that no dialog has run: no seeded product has id 0, and a required
    // quantity of -1 cannot be mistaken for a request for nothing.
    int32_t ProductID = 0;
    double Required = -1;
    int32_t ApplicationUnit = 0;
};

// Writes its arguments through a reference into the factory's Call, so the record outlives the
// dialog, which the caller owns and may destroy at once. The factory must therefore live longer
// than the dialogs it makes.
class TFakeUsageDialog : public ICropInventoryUsageDialog
{
public:
    TFakeUsageDialog(TDialogCall& aCall, double aQuantity, double aCost)
        : fCall(aCall)
        , fQuantity(aQuantity)
        , fCost(aCost)
    {}
    int ExecuteModal(int32_t, int32_t aProductID, const QDateTime&, bool, int32_t aUnit,
                     double aRequired, IInventoryUsage&, int32_t) override
    {
        // Replaces the whole record, so after several dialogs Call holds just the latest request.
        fCall = {aProductID, aRequired, aUnit};
        return mrOk;
    }
    double GetTotalQtyTakenAppliedUnit() override { return fQuantity; }
    double GetTotalCostPerUnit() override { return fCost; }

private:
    TDialogCall& fCall;
    double fQuantity;
    double fCost;
};

// Quantity and Cost are copied into the dialog when Create runs, so a test has to set them before
// it clicks the button. Call is shared by the dialogs created here and can be read after they are
// gone.
class TFakeUsageDialogs : public ICropInventoryUsageDialogFactory
{
public:
    TDialogCall Call;
    double Quantity = 0;
    double Cost = 0;
    std::unique_ptr<ICropInventoryUsageDialog> Create(QWidget*) override
    {
        return std::make_unique<TFakeUsageDialog>(Call, Quantity, Cost);
    }
};

// Seeds one product for each reason a filter has to keep or drop it: a herbicide, seeds of two
// crop types, packaging, harvested goods, an inactive product and an ordinary one. Tests refer to
// the products by these fixed ids.
class CropActivityProducts : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for here
        // before the database is touched.
        if (IsSkipped())
            return;
        // id, name, type, crop type, active
        AddProduct(1, "Atrazine", 2, 0, true);
        AddProduct(2, "Barley seed", 90, 3, true);
        AddProduct(3, "Wheat seed", 90, 4, true);
        AddProduct(4, "Grain bags", 70, 0, true);
        AddProduct(5, "Harvested barley", 50, 0, true);
        AddProduct(6, "Urea", 10, 0, false);
        AddProduct(7, "Wetter", 10, 0, true);
    }

    // Crop type 0 stands for none and is written as NULL, as is the variety. Otherwise the variety
    // is ten times the crop type: Wheat seed, crop type 4, gets variety 40. The default cost of
    // 4.0 is what a new row is costed at until another cost is given.
    void AddProduct(int aId, const char* aName, int aType, int aCropType, bool aActive)
    {
        Insert("Product",
               {{"ProductID", aId},
                {"ProductName", aName},
                {"ProductTypeID", aType},
                {"CropTypeID", aCropType == 0 ? QVariant() : QVariant(aCropType)},
                {"CropVarietyID", aCropType == 0 ? QVariant() : QVariant(aCropType * 10)},
                {"DefaultRate", 2.5},
                {"DefRateUnitID", 0},
                {"PurchaseUnitID", 0},
                {"DefRateCost", 4.0},
                {"Active", aActive}});
    }

    // Runs the filter text on the real table, so a filter the engine cannot parse shows up here as
    // well. The index on ProductID makes the result ascending, which the expected lists rely on.
    QList<int> Offered(const QString& aFilter)
    {
        TDbTable products(fDb.get());
        products.SetTableName("Product");
        products.Open();
        products.SetIndexFieldNames("ProductID");
        products.SetFilter(aFilter);
        products.SetFiltered(true);
        QList<int> ids;
        for (products.First(); !products.Eof(); products.Next())
            ids << products.FieldByName("ProductID").AsInteger();
        return ids;
    }
};

// The grid over a store holding one activity, with the form's product list and product table.
class CropProductsGrid : public CropActivityProducts
{
protected:
    // The order matters: the grid takes the store and both product tables by reference, so they
    // are opened and filled first, and the usage and the store handlers are attached before the
    // product filter is applied.
    void SetUp() override
    {
        CropActivityProducts::SetUp();
        if (IsSkipped())
            return;
        fStore = NewStore();
        // Two cursors over the same table: ltProduct is sorted by name and tblProduct keeps its
        // own position, so moving one does not disturb the other.
        for (TDbTable* table : {&ltProduct, &tblProduct}) {
            table->SetDatabase(fDb.get());
            table->SetTableName("Product");
            table->Open();
        }
        ltProduct.SetIndexFieldNames("ProductName");
        // The one activity that the product rows hang on. Its area of 10 turns a product cost of
        // 80 into 8 per hectare.
        TMvMemTable& ah = fStore->tblActivityHistory;
        ah.Append();
        ah.SetFieldValue("ActivityTypeID", 20);
        ah.SetFieldValue("ActivityArea", 10.0);
        ah.Post();
        // The key is read back after the Post, and AddRow writes it into each product row as the
        // link to this activity.
        fActivity = ah.FieldValue("ActivityHistoryID").toInt();
        fGrid = std::make_unique<TCropActivityProductsGrid>(*fStore, ltProduct, tblProduct);
        // The grid is given a pointer to a fixture member, so a test can change fUsage at any time
        // and the grid sees it at its next call.
        fGrid->SetInventoryUsage(&fUsage);
        fGrid->AttachStoreHandlers();
        fGrid->ApplyProductFilter(ActiveProductFilter(NonPlantingProductFilter(), {}));
    }

    void TearDown() override
    {
        // The grid goes before the base class tears down, since it still refers to the store and
        // to tables on that database. After a skipped SetUp the pointer is null and reset does
        // nothing.
        fGrid.reset();
        CropActivityProducts::TearDown();
    }

    // A new product row of the activity, its product chosen as the user chooses it.
    void AddRow(int aProductID)
    {
        fStore->dsProductHistory.Append();
        fStore->dsProductHistory.SetFieldValue("ActivityHistoryID", fActivity);
        fGrid->cmbProductNameCloseUp(aProductID, true);
        // The choice may leave the row in edit or may have ended the edit itself; a Post is needed
        // in the first case only.
        if (fStore->tblProductHistory.State() != TDbDataSetState::dsBrowse)
            fStore->dsProductHistory.Post();
    }

    // Walks a reader and not the table itself, so the current row that a test has set up is not
    // moved by the check.
    QList<int> RowProducts()
    {
        QList<int> ids;
        std::unique_ptr<IDbDataSet> rows = fStore->tblProductHistory.CreateReader();
        for (rows->First(); !rows->Eof(); rows->Next())
            ids << rows->FieldByName("ProductID").AsInteger();
        return ids;
    }

    // Members are destroyed in reverse order, so the grid, declared after the store, the tables
    // and the usage it refers to, would go first even without the reset in TearDown. Keep it below
    // them.
    std::unique_ptr<TdmCropActivity> fStore;
    TDbTable ltProduct;
    TDbTable tblProduct;
    TFakeUsage fUsage;
    std::unique_ptr<TCropActivityProductsGrid> fGrid;
    int fActivity = 0;
};

} // namespace

// Traced over the seed: outside a planting, 1, 4 and 5 fall out by type and 6 because it is
// inactive, which leaves 2, 3 and 7. A planting of crop type 3 lets the herbicide in and drops
// seed 3, whose crop type is 4. Naming 6 and 7 as the activity's own brings back the inactive 6
// and must not list 7 twice.
TEST_P(CropActivityProducts, TheProductListOffersWhatTheActivityMayUse)
{
    struct TCase
    {
        const char* Name;
        QString Filter;
        QList<int> Offered;
    };
    const TCase cases[] = {
        {"not a planting: no herbicide, harvest or packaging",
         ActiveProductFilter(NonPlantingProductFilter(), {}),
         {2, 3, 7}},
        {"a planting of crop type 3: only its seed",
         ActiveProductFilter(PlantingProductFilter(3), {}),
         {1, 2, 7}},
        {"the activity's own products stay, inactive or not",
         ActiveProductFilter(NonPlantingProductFilter(), {6, 7}),
         {2, 3, 6, 7}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Offered(c.Filter), c.Offered) << c.Name;
}

TEST_P(CropActivityProducts, TheLastSpraySettingsAreThoseOfTheActivitysLatestRow)
{
    // Each pair is a history id and its activity. Activity 5 has rows 10 and 12, activity 6 has
    // row 11, and activity 8 has row 14 and, below, row 13.
    for (auto [history, activity] : {std::pair{10, 5}, {12, 5}, {11, 6}, {14, 8}})
        Insert("AH", {{"ActivityHistoryID", history}, {"ActivityID", activity}});
    // Inserted after 14 although its id is lower, so that "latest" has to go by id: taking the row
    // inserted last would find the spray row of 13 and return settings for activity 8.
    Insert("AH", {{"ActivityHistoryID", 13}, {"ActivityID", 8}});
    Insert("ActSpray", {{"ActivityHistoryID", 10}, {"BandFloat", 50.0}, {"Nozzle", "Old"}});
    // Pressure and Nozzle are left out on purpose. The older row 10 has a Nozzle, so a null Nozzle
    // in the result shows that gaps are not filled from earlier rows.
    Insert("ActSpray", {{"ActivityHistoryID", 12},
                        {"WaterRateFloat", 80.0},
                        {"BandFloat", 0.0},
                        {"TankVolumeFloat", 1000.0},
                        {"GroundSpeed", "14"}});
    Insert("ActSpray", {{"ActivityHistoryID", 13}, {"BandFloat", 30.0}});

    const std::optional<TLastSpraySettings> last = LastSpraySettings(*fDb, 5);
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->WaterRateFloat.toDouble(), 80);
    EXPECT_DOUBLE_EQ(last->BandFloat.toDouble(), 0);
    // A null variant also converts to 0, so the check above cannot tell a stored band of 0 from a
    // missing one; this one can.
    EXPECT_FALSE(last->BandFloat.isNull());
    EXPECT_DOUBLE_EQ(last->TankVolumeFloat.toDouble(), 1000);
    EXPECT_EQ(last->GroundSpeed.toString(), "14");
    EXPECT_TRUE(last->Pressure.isNull());
    EXPECT_TRUE(last->Nozzle.isNull());

    EXPECT_FALSE(LastSpraySettings(*fDb, 6)) << "the latest row has no spray row";
    EXPECT_FALSE(LastSpraySettings(*fDb, 8)) << "an older row's settings are not taken";
    EXPECT_FALSE(LastSpraySettings(*fDb, 99)) << "never done";
}

TEST_P(CropActivityProducts, ADeletedActivityPutsBackWhatItTookFromEachBatch)
{
    // Product, storage, batch and expiry date are the same in the stock rows and the usage rows
    // below, so that each usage row matches a stock row on all four.
    const QDate expiry(2027, 3, 1);
    // storage, product, batch, quantity left
    for (auto [batch, left] : {std::pair{"A", 7.5}, {"B", -12.4995}, {"C", -12.49}})
        Insert("StrBa", {{"StorageID", 1},
                         {"ProductID", 7},
                         {"BatchNumber", batch},
                         {"ExpiryDate", QDateTime(expiry, {})},
                         {"Quantity", left},
                         {"Empty", false}});
    // Activity 41 took from batch A as well. Its row must survive, and its 12.5 must not be
    // returned: A would then end at 32.5 instead of 20.
    for (auto [activity, batch] : {std::pair{40, "A"}, {40, "B"}, {40, "C"}, {41, "A"}})
        Insert("StrBaH", {{"ActivityHistoryID", activity},
                          {"StorageID", 1},
                          {"ProductID", 7},
                          {"BatchNumber", batch},
                          {"ExpiryDate", QDateTime(expiry, {})},
                          {"QuantityTaken", 12.5}});
    const QStringList before = Rows({"StrBa", "StrBaH"});
    // Deletes on the usage table are made to fail, so the return of the quantities breaks off with
    // an exception.
    Refuse("StrBaH", "DELETE");
    {
        // The scope ends without a Commit, which rolls back whatever was done before the failure.
        // The caller owns the transaction; ReturnBatchQuantities is run inside it and does not
        // commit for itself.
        TDbTransaction t(*fDb);
        EXPECT_ANY_THROW(ReturnBatchQuantities(*fDb, 40));
    }
    EXPECT_EQ(Rows({"StrBa", "StrBaH"}), before) << "nothing stays of a delete that failed";
    Allow("StrBaH");

    {
        TDbTransaction t(*fDb);
        ReturnBatchQuantities(*fDb, 40);
        t.Commit();
    }
    QSqlQuery q = fDb->Execute(
        "SELECT \"BatchNumber\", \"Quantity\", \"Empty\" FROM \"StrBa\" ORDER BY \"BatchNumber\"");
    QStringList left;
    while (q.next())
        left << QString("%1 %2 %3")
                    .arg(q.value(0).toString())
                    .arg(q.value(1).toDouble())
                    .arg(q.value(2).toBool());
    // Each batch gets 12.5 back: 7.5 becomes 20, -12.4995 becomes 0.0005 and -12.49 becomes 0.01.
    // B counts as empty and C does not, so the limit for "empty" lies between those two remainders
    // and not at exactly 0.
    EXPECT_EQ(left, (QStringList{"A 20 0", "B 0.0005 1", "C 0.01 0"}));
    q = fDb->Execute("SELECT \"ActivityHistoryID\" FROM \"StrBaH\"");
    QList<int> kept;
    while (q.next())
        kept << q.value(0).toInt();
    EXPECT_EQ(kept, QList<int>{41});
}

TEST_P(CropProductsGrid, TheProductIsChosenInTheProductCell)
{
    AddRow(7);
    // The check is about where the combo box sits, and a widget gets its final layout once it has
    // a size and is shown.
    fGrid->resize(800, 300);
    fGrid->show();
    ExpectEditorInItsCell(*fGrid->grdProducts, *fGrid->cmbProductName, 0, 2);
    const int wetter = fGrid->cmbProductName->findData(7);
    // findData gives -1 for a product that is not in the list, and itemText of -1 would fail below
    // with a less telling message.
    ASSERT_GE(wetter, 0);
    EXPECT_EQ(fGrid->cmbProductName->itemText(wetter), "Wetter");
}

TEST_P(CropProductsGrid, AProductAnotherRowHasDeletesTheRowBeingChosen)
{
    AddRow(7);
    ASSERT_EQ(RowProducts(), (QList<int>{7}));
    AddRow(2);
    ASSERT_EQ(RowProducts(), (QList<int>{7, 2}));
    // Created after the two ordinary rows, so the count of boxes below starts at the row that
    // repeats a product.
    TBoxAnswerer boxes;
    // The steps of AddRow without its closing Post: the row has to disappear through the choice
    // itself.
    fStore->dsProductHistory.Append();
    fStore->dsProductHistory.SetFieldValue("ActivityHistoryID", fActivity);
    fGrid->cmbProductNameCloseUp(7, true);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // Text and title are joined so that the check holds whichever of the two carries the message.
    EXPECT_EQ(boxes.Last().Text + boxes.Last().Title, "This product has already been used");
    EXPECT_EQ(RowProducts(), (QList<int>{7, 2}));

    // Choosing its own product again is no second use.
    fStore->dsProductHistory.First();
    fGrid->cmbProductNameCloseUp(7, true);
    // Still the one box from before: the row being changed has to be left out when the other rows
    // are searched for the product.
    EXPECT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(RowProducts(), (QList<int>{7, 2}));
}

TEST_P(CropProductsGrid, ChangingTheProductForgetsTheOldProductsAllocation)
{
    AddRow(7);
    // Put in by hand, as if the usage dialog had allocated 5 of this product earlier.
    fUsage.Taken[7] = 5;
    fStore->dsProductHistory.First();
    fGrid->cmbProductNameCloseUp(7, true);
    EXPECT_TRUE(fUsage.Forgotten.isEmpty()) << "the same product keeps its allocation";

    fGrid->cmbProductNameCloseUp(3, true);
    if (fStore->tblProductHistory.State() != TDbDataSetState::dsBrowse)
        fStore->dsProductHistory.Post();
    // The id recorded is that of the product the row had before, so the grid must know the old
    // product when the new one is chosen.
    EXPECT_EQ(fUsage.Forgotten, QList<int>{7});
    EXPECT_EQ(RowProducts(), QList<int>{3});
    // A seed brings its crop type and variety, another product clears them.
    EXPECT_EQ(fStore->tblProductHistory.FieldValue("CropTypeID").toInt(), 4);
    // The variety comes from the seed row: crop type 4 times 10.
    EXPECT_EQ(fStore->tblProductHistory.FieldValue("CropVarietyID").toInt(), 40);
    fGrid->cmbProductNameCloseUp(7, true);
    fStore->dsProductHistory.Post();
    // Wetter has no variety, so the 40 left by the seed has to be replaced by NULL and not merely
    // kept.
    EXPECT_TRUE(fStore->tblProductHistory.FieldByName("CropVarietyID").IsNull());
}

TEST_P(CropProductsGrid, CostsTakenFromInventoryCannotBeTypedOver)
{
    AddRow(7);
    AddRow(2);
    // Product 7 alone has an allocation; the row of product 2 shows the opposite case in the same
    // grid.
    fUsage.Taken[7] = 5;
    // Looks the column up by its field name, so the test does not depend on the order of the
    // columns.
    const auto readOnly = [this](const QString& aField) {
        const int column = fGrid->grdProducts->Model()->ColumnFields().indexOf(aField);
        return fGrid->grdProducts->Model()->ColumnIsReadOnly(column);
    };
    fStore->dsProductHistory.First();
    // Access is set per column but depends on the current row, so it has to be worked out again
    // after each move to another row, as is done below.
    fGrid->SetGridCostColumnsWriteAccess();
    EXPECT_TRUE(readOnly("CostPerUnit"));
    EXPECT_TRUE(readOnly("ProductCost"));
    fStore->dsProductHistory.Next();
    fGrid->SetGridCostColumnsWriteAccess();
    EXPECT_FALSE(readOnly("CostPerUnit"));
    EXPECT_FALSE(readOnly("ProductCost"));
    // Not a cost the user types: it stays read-only even on the row where the other two are open.
    EXPECT_TRUE(readOnly("CostPerHectare"));
}

TEST_P(CropProductsGrid, TheInventoryButtonTakesTheDialogsQuantityAndCost)
{
    // Shared with the grid, so the test can still read Call and reset it after the dialog has
    // closed.
    auto dialogs = std::make_shared<TFakeUsageDialogs>();
    dialogs->Quantity = 1250.5;
    dialogs->Cost = 3.2;
    fGrid->SetUsageDialogFactory(dialogs);
    AddRow(7);
    fStore->dsProductHistory.Edit();
    // Holds both a thousands comma and a unit, which have to be stripped before the text can be
    // passed on as the required quantity.
    fStore->dsProductHistory.SetFieldValue("TotalQuantity", "1,250.5 L");
    // Set to true beforehand, so that finding it false after the click shows that taking a
    // quantity clears it.
    fStore->dsProductHistory.SetFieldValue("InventoryUsageReset", true);
    fStore->dsProductHistory.Post();

    fGrid->btnInv->click();
    EXPECT_EQ(dialogs->Call.ProductID, 7);
    EXPECT_DOUBLE_EQ(dialogs->Call.Required, 1250.5) << "the comma is dropped";
    TMvMemTable& row = fStore->tblProductHistory;
    // The click leaves the row posted, so the new quantity and cost do not wait for the user to
    // leave the row.
    EXPECT_EQ(row.State(), TDbDataSetState::dsBrowse);
    EXPECT_DOUBLE_EQ(TextToFloat(row.FieldByName("TotalQuantity").AsString()), 1250.5);
    EXPECT_DOUBLE_EQ(row.FieldByName("CostPerUnit").AsFloat(), 3.2);
    EXPECT_FALSE(row.FieldByName("InventoryUsageReset").AsBoolean());
    EXPECT_TRUE(fGrid->ClearInventoryGrid());

    // A row without a product asks for one; the dialog is not opened.
    TBoxAnswerer boxes;
    // Back to the defaults, so that a ProductID of 0 at the end proves that no dialog was
    // executed.
    dialogs->Call = {};
    fStore->dsProductHistory.Append();
    fStore->dsProductHistory.SetFieldValue("ActivityHistoryID", fActivity);
    fGrid->btnInv->click();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text + boxes.Last().Title, "No Product has been entered");
    EXPECT_EQ(dialogs->Call.ProductID, 0);
    // The appended row is no longer pending either, although no product was chosen for it.
    EXPECT_EQ(fStore->tblProductHistory.State(), TDbDataSetState::dsBrowse);
}

TEST_P(CropProductsGrid, EveryChangeOfARowsCostChangesTheActivitysCost)
{
    auto dialogs = std::make_shared<TFakeUsageDialogs>();
    dialogs->Quantity = 1250.5;
    dialogs->Cost = 3.2;
    fGrid->SetUsageDialogFactory(dialogs);
    TMvMemTable& ah = fStore->tblActivityHistory;
    // The activity stays in edit for the whole test, and the totals are read from its unposted
    // values.
    ah.Edit();
    const auto activity = [&ah](const char* aField) { return ah.FieldValue(aField).toDouble(); };
    // Leaves the matching row current and returns. FAIL ends this lambda and not the test, so a
    // missing row is reported while the steps after it still run.
    const auto select = [this](int aProductID) {
        TMvMemTable& rows = fStore->tblProductHistory;
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldValue("ProductID").toInt() == aProductID)
                return;
        FAIL() << "no row of product " << aProductID;
    };
    // Names the field to the store before the value is written, so the order of these calls must
    // stay. The row is not posted here, which lets the caller look at the totals in the middle of
    // an edit.
    const auto type = [this](const char* aField, const QVariant& aValue) {
        fStore->SetProductField(aField);
        fStore->dsProductHistory.Edit();
        fStore->dsProductHistory.SetFieldValue(aField, aValue);
    };

    AddRow(7);
    fGrid->btnInv->click();
    // 1250.5 taken at 3.20 on 10 ha.
    EXPECT_DOUBLE_EQ(fStore->tblProductHistory.FieldValue("ProductCost").toDouble(), 4001.6);
    EXPECT_DOUBLE_EQ(activity("ProductCost"), 4001.6);
    // 4001.6 spread over the activity's 10 ha.
    EXPECT_DOUBLE_EQ(activity("ProductCostPerHectare"), 400.16);
    // No other cost has been entered, so the activity's cost equals its product cost throughout.
    EXPECT_DOUBLE_EQ(activity("ActivityCost"), 4001.6);
    EXPECT_DOUBLE_EQ(activity("ActivityCostPerHectare"), 400.16);

    // A second product: 10 at its default cost of 4.00, then at 5.00 a unit, counted while the
    // row is still being edited.
    AddRow(2);
    type("TotalQuantity", "10");
    // 10 at 4.00 adds 40 to 4001.6 before the row is posted.
    EXPECT_DOUBLE_EQ(activity("ProductCost"), 4041.6);
    type("CostPerUnit", 5.0);
    // 10 at 5.00 makes the second row 50, so the total is 4001.6 + 50, and 4051.6 over 10 ha gives
    // the 405.16 below.
    EXPECT_DOUBLE_EQ(activity("ProductCost"), 4051.6);
    EXPECT_DOUBLE_EQ(activity("ActivityCostPerHectare"), 405.16);
    fStore->dsProductHistory.Post();

    // A product cost typed, then the first row deleted.
    type("ProductCost", 80.0);
    fStore->dsProductHistory.Post();
    // The typed 80 replaces the computed 50 and is not added to it: 4001.6 + 80.
    EXPECT_DOUBLE_EQ(activity("ProductCost"), 4081.6);
    // Delete takes the current row, which is still that of product 2, so the first row has to be
    // made current again.
    select(7);
    fStore->dsProductHistory.Delete();
    // The deleted row's 4001.6 has to leave the total, which leaves the typed 80, or 8 per
    // hectare.
    EXPECT_DOUBLE_EQ(activity("ProductCost"), 80);
    EXPECT_DOUBLE_EQ(activity("ProductCostPerHectare"), 8);
    EXPECT_DOUBLE_EQ(activity("ActivityCost"), 80);
    EXPECT_DOUBLE_EQ(activity("ActivityCostPerHectare"), 8);
}

TEST_P(CropProductsGrid, MovingTheDateRecostsOnlyRowsTheInventoryGaveAQuantity)
{
    AddRow(7);
    AddRow(2);
    fStore->dsProductHistory.First();
    // The rows come in the order they were added, so product 7 gets 4 L at 1.5 and product 2 gets
    // 9 kg at 2.25.
    for (const auto& [quantity, cost] : {std::pair{"4 L", 1.5}, {"9 kg", 2.25}}) {
        fStore->dsProductHistory.Edit();
        fStore->dsProductHistory.SetFieldValue("TotalQuantity", quantity);
        fStore->dsProductHistory.SetFieldValue("CostPerUnit", cost);
        fStore->dsProductHistory.Post();
        fStore->dsProductHistory.Next();
    }
    fUsage.Taken[7] = 6;
    // The entry exists, so the product counts as used, but its amount is 0. Recosting has to look
    // at the quantity, or it would overwrite 9 kg with 0.
    fUsage.Taken[2] = 0;
    fUsage.CostPerUnit = 5;
    fGrid->RecostFromUsage();
    std::map<int, std::pair<double, double>> rows;
    std::unique_ptr<IDbDataSet> reader = fStore->tblProductHistory.CreateReader();
    for (reader->First(); !reader->Eof(); reader->Next())
        rows[reader->FieldByName("ProductID").AsInteger()] = {
            TextToFloat(reader->FieldByName("TotalQuantity").AsString()),
            reader->FieldByName("CostPerUnit").AsFloat()};
    // Quantity and cost both come from the usage: 6 taken at 5 each, in place of 4 L at 1.5.
    EXPECT_EQ(rows[7], (std::pair{6.0, 5.0}));
    EXPECT_EQ(rows[2], (std::pair{9.0, 2.25})) << "an allocation of 0 keeps quantity and cost";
    // Two filters in all, both from the row of product 7: the row with an allocation of 0 sets
    // none.
    EXPECT_EQ(fUsage.Filters, (QStringList{"ProductID=7", ""})) << "the cost is of that product";
}

TEST_P(CropProductsGrid, IntegerCellsTakeOnlyIntegers)
{
    // Text typed into an integer cell never reaches the field, where it would be refused.
    TCropEditGrid grid;
    grid.SetColumns({"SeasonID\t8\tSeason\tF", "Temperature\t8\tTemp\tF"});
    grid.SetDataSource(&fStore->dsActivityWeather);
    grid.SetEditable(true);
    // A cell can be edited only if there is a row, so one is posted before the grid is shown.
    fStore->dsActivityWeather.Append();
    fStore->dsActivityWeather.SetFieldValue("ActivityHistoryID", fActivity);
    fStore->dsActivityWeather.Post();
    grid.show();
    // Opens the editor of a cell, notes whether it has a validator and closes it again. The editor
    // may be deleted before this returns, so the result is good for a test against null and must
    // not be dereferenced.
    const auto validatorOf = [&grid](int aColumn) -> const QValidator* {
        grid.setCurrentIndex(grid.Model()->index(0, aColumn));
        grid.edit(grid.currentIndex());
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        const QValidator* validator = editor ? editor->validator() : nullptr;
        const bool found = validator != nullptr;
        grid.CommitOpenEditor();
        // A closed editor remains a child of the viewport until its deferred deletion is
        // delivered. Without this, the next findChild could return the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return found ? validator : nullptr;
    };
    // Opened by hand and not through validatorOf, because the validator is called here and lives
    // no longer than its editor.
    grid.setCurrentIndex(grid.Model()->index(0, 0));
    grid.edit(grid.currentIndex());
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->validator());
    QString text = "abc";
    int pos = 0;
    // Invalid, and not Intermediate, is what makes a line edit reject the keystrokes as they are
    // typed.
    EXPECT_EQ(editor->validator()->validate(text, pos), QValidator::Invalid);
    text = "12";
    EXPECT_EQ(editor->validator()->validate(text, pos), QValidator::Acceptable);
    grid.CommitOpenEditor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(validatorOf(1), nullptr) << "a text cell takes any text";
}

TEST_P(CropProductsGrid, DateAndTimeCellsEditWithTheirPickers)
{
    TCropEditGrid grid;
    grid.SetColumns({"Date\t10\tDate\tF", "Time\t8\tTime\tF", "Temperature\t8\tTemp\tF"});
    // The first list names the fields that get a date picker, the second those that get a time
    // picker; Temperature is in neither.
    grid.SetPickerFields({"Date"}, {"Time"});
    grid.SetDataSource(&fStore->dsActivityWeather);
    grid.SetEditable(true);
    fStore->dsActivityWeather.Append();
    fStore->dsActivityWeather.SetFieldValue("ActivityHistoryID", fActivity);
    // Time is left unset, which gives the time picker an empty cell to open on.
    fStore->dsActivityWeather.SetFieldValue("Date", QDateTime(QDate(2024, 3, 5), QTime(14, 0)));
    fStore->dsActivityWeather.Post();
    grid.show();
    // Leaves the editor open so that the caller can set a value in it; each caller then has to
    // commit and flush the deferred deletion before opening the next one.
    const auto pickerOf = [&grid](int aColumn) {
        grid.setCurrentIndex(grid.Model()->index(0, aColumn));
        grid.edit(grid.currentIndex());
        return grid.viewport()->findChild<TMvDateTimePicker*>();
    };
    // The date picker opens on the cell's day and keeps only the day; the time picker on now
    // for an empty cell, and keeps the time of day on the zero day.
    TMvDateTimePicker* date = pickerOf(0);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Kind(), TMvDateTimePickerKind::kDate);
    // The day before 6 March is 5 March, the day stored in the cell.
    EXPECT_EQ(date->Date().date(), QDate(2024, 3, 6).addDays(-1));
    // The 10:30 is there to be dropped: the cell must end at the start of 9 March.
    date->SetDate(QDateTime(QDate(2024, 3, 9), QTime(10, 30)));
    grid.CommitOpenEditor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fStore->tblActivityWeather.FieldValue("Date").toDateTime(),
              QDate(2024, 3, 9).startOfDay());

    TMvDateTimePicker* time = pickerOf(1);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->Kind(), TMvDateTimePickerKind::kTime);
    // Here the day is what has to be dropped: 6:45 is stored on 30 December 1899, whatever day the
    // picker held.
    time->SetDate(QDateTime(QDate(2024, 3, 9), QTime(6, 45)));
    grid.CommitOpenEditor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fStore->tblActivityWeather.FieldValue("Time").toDateTime(),
              QDateTime(QDate(1899, 12, 30), QTime(6, 45)));
    EXPECT_EQ(pickerOf(2), nullptr) << "a text cell edits as text";
    grid.CommitOpenEditor();
}

TEST_P(CropProductsGrid, TheSprayBoxIsFixedWhileTheWaterShareDrivesTheRow)
{
    AddRow(7);
    AddRow(2);
    fStore->dsProductHistory.First();
    fStore->dsProductHistory.Edit();
    // 1 makes the water share the dominant rate of this row; the second row is left as it was.
    fStore->dsProductHistory.SetFieldValue("DominantRate", 1);
    fStore->dsProductHistory.Post();
    TCropEditGridModel& model = *fGrid->grdProducts->Model();
    const int spray = model.ColumnFields().indexOf("Spray");
    // The flag is worked out per row: row 0 loses its check box and row 1, in the same column,
    // keeps it.
    EXPECT_FALSE(model.flags(model.index(0, spray)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(model.index(1, spray)) & Qt::ItemIsUserCheckable);
}

TEST_P(CropProductsGrid, TheMoneyTitlesCarryTheLocalesCurrency)
{
    // Settings built here keep the expected titles independent of the locale of the machine that
    // runs the test.
    TFormatSettings settings;
    settings.CurrencyString = "$";
    settings.CurrencyFormat = 0;
    fGrid->SetCostColumnTitles(settings);
    QStringList titles;
    // Columns 6 to 8 are the three money columns, so moving a column in the grid means changing
    // this range.
    for (int column = 6; column < 9; ++column)
        titles << fGrid->grdProducts->Model()
                      ->headerData(column, Qt::Horizontal, Qt::DisplayRole)
                      .toString();
    EXPECT_EQ(titles, (QStringList{"$ Unit", "$ Product Cost", "$ /ha"}));
}

TEST_P(CropProductsGrid, AWeatherRowWithOnlyADateOrTimeIsNoWeather)
{
    TMvMemTable& weather = fStore->tblActivityWeather;
    const QDateTime at(QDate(2026, 5, 4), QTime(9, 30));
    // One row for each case: no values, an empty text for the temperature, a temperature alone, a
    // humidity alone, and a row without values that belongs to another activity.
    struct TRow
    {
        int Activity;
        QVariant Temperature;
        QVariant Humidity;
    } rows[] = {{fActivity, {}, {}},
                {fActivity, "", {}},
                {fActivity, "18", {}},
                {fActivity, {}, 40.0},
                {fActivity + 1, {}, {}}};
    for (const TRow& row : rows) {
        weather.Append();
        weather.SetFieldValue("ActivityHistoryID", row.Activity);
        // Each row gets a time, so a row that is deleted shows that a time alone does not save it.
        weather.SetFieldValue("Time", at);
        weather.SetFieldValue("Temperature", row.Temperature);
        weather.SetFieldValue("Humidity", row.Humidity);
        weather.Post();
    }
    DeleteEmptyWeatherRows(weather, fActivity);
    QStringList kept;
    for (weather.First(); !weather.Eof(); weather.Next())
        kept << QString("%1 %2 %3")
                    .arg(weather.FieldByName("ActivityHistoryID").AsInteger() - fActivity)
                    .arg(weather.FieldByName("Temperature").AsString())
                    .arg(weather.FieldByName("Humidity").AsString());
    // Either measurement alone keeps a row. The last one has neither but stays, since it belongs
    // to the next activity and the call was for fActivity.
    EXPECT_EQ(kept, (QStringList{"0 18 ", "0  40", "1  "}));
}

// TEST_P only declares a test; this line gives the fixture the parameters it runs with.
QV_ON_EACH_ENGINE(CropActivityProducts);
// Needed besides the line above, because parameters are tied to the fixture's name and are not
// inherited from the base fixture.
QV_ON_EACH_ENGINE(CropProductsGrid);
