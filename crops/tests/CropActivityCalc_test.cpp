// The calculations of an activity being edited in the store: the spray row and the product rows
// it drives, product quantities and costs, machinery, labour and other templates, and the
// activity's totals, yields and water use, over the program's shipped unit list.

#include "core/log/Qv.Log.h"
#include "core/log/tests/RecordingMessages.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/model/CropActivityCalcFormI.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityOpenFormI.h"
#include "crops/tests/CropActivityTestSupport.h"

namespace {

// These numbers must match the ids in the unit list that LoadShippedUnits loads, because the
// products below name their units by id. The two ids from 900 on belong to this fixture, which
// inserts them itself, so they must stay clear of the shipped ids.
constexpr int Litre = 18;
constexpr int Millilitre = 19;
constexpr int Hectare = 1;
constexpr int Acre = 4;
// A litre spelt in lower case, as older datasets hold it.
constexpr int LowerCaseLitre = 900;
// Per hundred litres of water: a volume unit, which makes a product's rate a share of the water.
constexpr int HundredLitres = 901;

// A field the user types into a detail row, the values the row holds then, and what the row
// holds after the calculation.
struct TEntryCase
{
    // Names the edited field, not the text typed into it. The typed value stands in Row under the
    // same name.
    const char* Entry;
    std::initializer_list<std::pair<const char*, QVariant>> Row;
    // An initializer_list only refers to its elements. The arrays live as long as the case array
    // they were written in, so cases must be used in place and not copied out or returned from a
    // function.
    std::initializer_list<std::pair<const char*, double>> Expected;
};

// A test builds its activity in a fixed order: NewActivity first, since it sets the id that AddRow
// stamps on detail rows, then the rows, then a call on fCalc. Results are read back from the
// store's memory tables, except where a test queries the database itself.
class CropActivityCalcTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip inside the base SetUp ends only that function, so it has to be tested again here
        // before anything touches the database.
        if (IsSkipped())
            return;
        LoadShippedUnits();
        // The measurement types are inserted here because the units added below hang on type 10,
        // Volume.
        Insert("MeasType", {{"Measurement Type ID", 1}, {"Description", "Area"}});
        Insert("MeasType", {{"Measurement Type ID", 10}, {"Description", "Volume"}});
        Insert("MeasUnit", {{"Measurement Units ID", LowerCaseLitre},
                            {"Measurement Type ID", 10},
                            {"Description", "Litre (older spelling)"},
                            {"Abbrev", "l"},
                            {"Factor", 1.0}});
        Insert("MeasUnit", {{"Measurement Units ID", HundredLitres},
                            {"Measurement Type ID", 10},
                            {"Description", "Hundred Litres of Water"},
                            {"Abbrev", "100L"},
                            {"Factor", 100.0}});
        // The four products cover the ways a rate can be stated: 1 is sprayed per hectare in the
        // lower-case litre and costs 10, 2 is not sprayed, 3 is dosed per hundred litres of water,
        // and 4 is given per acre. The tests refer to them by these ids.
        AddProduct(1, "Glyphosate", LowerCaseLitre, Hectare, true, Litre, 10);
        AddProduct(2, "Urea", Litre, Hectare, false, Litre, 0);
        AddProduct(3, "Wetter", Litre, HundredLitres, true, Litre, 0);
        AddProduct(4, "Imported", Litre, Acre, false, Litre, 0);
        // Built last, so that units and products are already in the database for whatever the
        // store looks up.
        fStore = std::make_unique<TdmCropActivity>(fDb.get(), fLog);
        // The controller belongs to the store, so this pointer is good only while fStore holds the
        // same object.
        fCalc = &fStore->Controller();
    }

    // The default rate reads as aUnit per aPerUnit, for example litres per acre. aCost is stated
    // per purchase unit, which can differ from the rate unit.
    void AddProduct(int aId, const char* aName, int aUnit, int aPerUnit, bool aSpray,
                    int aPurchaseUnit, double aCost)
    {
        Insert("Product", {{"ProductID", aId},
                           {"ProductName", aName},
                           {"ProductTypeID", 10},
                           {"DefRateUnitID", aUnit},
                           {"DefRatePerUnitID", aPerUnit},
                           {"PurchaseUnitID", aPurchaseUnit},
                           {"DefRateCost", aCost},
                           {"Spray", aSpray}});
    }

    // The activity being edited: a new row of the type on that many hectares.
    void NewActivity(int aType, double aArea, int aActivityID = 0)
    {
        // ActivityHistoryID is not given here. The table has supplied it by the time the row is
        // posted, and it is read back for the detail rows. The row is left posted, so tests that
        // set activity fields themselves call Edit first.
        TMvMemTable& ah = fStore->tblActivityHistory;
        ah.Append();
        ah.SetFieldValue("ActivityTypeID", aType);
        ah.SetFieldValue("ActivityArea", aArea);
        ah.SetFieldValue("ActivityID", aActivityID);
        ah.Post();
        fActivity = ah.FieldValue("ActivityHistoryID").toInt();
    }

    void AddRow(TMvMemTable& aTable,
                std::initializer_list<std::pair<const char*, QVariant>> aValues)
    {
        // The link to the activity is written before the caller's values. The new row is posted
        // and stays current, so a test with a single row can read the table without moving to it.
        aTable.Append();
        aTable.SetFieldValue("ActivityHistoryID", fActivity);
        for (const auto& [field, value] : aValues)
            aTable.SetFieldValue(QString::fromLatin1(field), value);
        aTable.Post();
    }

    // The user types a spray field's text; the spray register names it.
    void EnterSpray(const char* aField, const QString& aText)
    {
        // The value goes in before the register names the field, and the explicit call then runs
        // the calculation. Tests of the store's own handlers do it the other way round, so that
        // the assignment itself starts the work.
        TMvMemTable& spray = fStore->tblActivitySpray;
        spray.Edit();
        spray.SetFieldValue(QString::fromLatin1(aField), aText);
        fStore->SetSprayField(QString::fromLatin1(aField));
        fCalc->RecalculateSprayForForm();
        spray.Post();
    }

    // The product row of that product.
    TMvMemTable& ProductRow(int aProductID)
    {
        // Returns the table itself with its cursor moved, not a copy of the row. References from
        // two calls are the same object, and the later call decides which row both of them show,
        // so finish with one row before asking for another.
        TMvMemTable& rows = fStore->tblProductHistory;
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldValue("ProductID").toInt() == aProductID)
                return rows;
        // A missing row marks the test as failed but does not stop it. The table is returned past
        // its last row, so checks that follow may fail as well.
        ADD_FAILURE() << "no row of product " << aProductID;
        return rows;
    }

    // Each case on a new row of the table alone: its values typed, then aEnter with the entry.
    template <size_t N>
    void RunEntryCases(TMvMemTable& aTable, const TEntryCase (&aCases)[N],
                       std::initializer_list<std::pair<const char*, QVariant>> aNewRow,
                       const std::function<void(const QString&)>& aEnter)
    {
        // Emptying the table for each case keeps a row from an earlier case out of the result and
        // leaves the new row as the current one.
        for (const TEntryCase& c : aCases) {
            SCOPED_TRACE(c.Entry);
            aTable.EmptyTable();
            AddRow(aTable, aNewRow);
            // AddRow has posted the row, so it is reopened before the values go in. It is still
            // being edited when aEnter runs, as it would be under a user's hands, and is posted
            // only after the checks.
            aTable.Edit();
            for (const auto& [field, value] : c.Row)
                aTable.SetFieldValue(QString::fromLatin1(field), value);
            aEnter(QString::fromLatin1(c.Entry));
            for (const auto& [field, value] : c.Expected)
                EXPECT_NEAR(aTable.FieldValue(QString::fromLatin1(field)).toDouble(), value, 1e-9)
                    << field;
            aTable.Post();
        }
    }

    // Reads the current activity row. An empty field comes back as 0, so a test that must tell
    // empty from zero has to look at the QVariant instead.
    double Activity(const char* aField)
    {
        return fStore->tblActivityHistory.FieldValue(QString::fromLatin1(aField)).toDouble();
    }

    std::shared_ptr<TRecordingLog> fLog = std::make_shared<TRecordingLog>();
    std::unique_ptr<TdmCropActivity> fStore;
    TActivityHistoryController* fCalc = nullptr;
    int fActivity = 0;
};
QV_ON_EACH_ENGINE(CropActivityCalcTest);

// A centre form of the given kind, answering the calculations' questions.
class TTestCalcForm : public ICropActivityOpenForm, public ICropCalcForm
{
public:
    // The kind is fixed at construction because the controller's behaviour depends on it: the
    // general form takes a total, the water use form takes labels, and the planting form can have
    // its inventory cleared. The other answers are constants describing an activity being edited
    // with an unchanged season.
    explicit TTestCalcForm(TCropCalcFormKind aKind)
        : fKind(aKind)
    {}
    bool IsOpenSeasonForm() const override { return false; }
    TCropActivityDataState DataState() const override { return cadsEdit; }
    bool SeasonChanged() const override { return false; }
    void ShowSeasonsSplit(int32_t) override {}
    TCropCalcFormKind CalcFormKind() const override { return fKind; }
    bool ClearInventoryOnProductChange() const override { return ClearInventory; }
    // A borrowed pointer, null unless a test sets it. The usage object must outlive its use
    // through the form.
    IInventoryUsage* InventoryUsage() override { return Usage; }
    void SetCostColumnsWriteAccess() override { ++CostColumnsSet; }
    void SetGeneralTotal(double aTotal) override { GeneralTotal = aTotal; }
    void SetWaterUseIndexLabels(const QString& aPerHectare, const QString& aTotal) override
    {
        WaterUseLabels = aPerHectare + " / " + aTotal;
    }

    // Starts at -1 so that a total never delivered can be told from a delivered total of 0.
    double GeneralTotal = -1;
    QString WaterUseLabels;
    bool ClearInventory = false;
    IInventoryUsage* Usage = nullptr;
    int CostColumnsSet = 0;

private:
    TCropCalcFormKind fKind;
};

// The inventory a planting form takes: only which products' usage was cleared.
class TClearedUsage : public IInventoryUsage
{
public:
    void SetUsageCostIgnoreDetails(int32_t, TInventoryUsageType) override {}
    void LoadAll(int32_t) override {}
    bool IsUsageDialogUsed(int32_t) override { return false; }
    // The one call that leaves a trace. The rest of the interface does nothing or answers with
    // false or 0.
    bool DeleteFromMemory(int32_t aProductID) override
    {
        Cleared << aProductID;
        return true;
    }
    void DeleteAllFromMemory() override {}
    void SaveToDisk(int32_t, const QDateTime&) override {}
    void UpdateDatabaseUsageCosts(int32_t, TInventoryUsageType, const QDateTime&) override {}
    void UpdateProductCosts(int32_t, TInventoryUsageType, bool) override {}
    void SetEventDate(const QDateTime&) override {}
    void SetProductID(int32_t) override {}
    double GetQtyTakenInTargetUnit(int32_t, int32_t, int32_t) override { return 0; }
    double GetTotalCostPerUnit(int32_t, int32_t) override { return 0; }
    void SetUsageFilter(const QString&, bool) override {}
    // A list rather than a set, so clearing the same product twice shows up as two entries.
    QList<int32_t> Cleared;
};

} // namespace

TEST_P(CropActivityCalcTest, TheSprayRowGivesTheTotalWaterAndTheTanks)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblActivitySpray, {});
    AddRow(fStore->tblProductHistory, {{"ProductID", 2}, {"Rate", 2.0}, {"Spray", false}});

    // A bare number is typed, and the calculation rewrites it with two decimals and its unit.
    EnterSpray("WaterRate", "100");
    TMvMemTable& spray = fStore->tblActivitySpray;
    EXPECT_EQ(spray.FieldValue("WaterRate").toString(), "100.00 L/ha");
    EXPECT_TRUE(spray.FieldValue("TotalWaterFloat").isNull()) << "no band yet";

    // With the band known the total can be worked out: 100 L/ha on 20 ha at 50 % is 1000 L. A 400
    // L tank then gives 1000 / 400 = 2.5 tanks.
    EnterSpray("Band", "50");
    EnterSpray("TankVolume", "400");
    EXPECT_EQ(spray.FieldValue("Band").toString(), "50.00 %");
    EXPECT_DOUBLE_EQ(spray.FieldValue("TotalWaterFloat").toDouble(), 1000);
    EXPECT_EQ(spray.FieldValue("TotalWater").toString(), "1000.00 L");
    EXPECT_DOUBLE_EQ(spray.FieldValue("NumberOfTanks").toDouble(), 2.5);

    // Copied into a QVariant of its own, because the table's row is worked on again before the
    // comparison.
    const QVariant quantity = ProductRow(2).FieldValue("TotalQuantityFloat");
    spray.Edit();
    // The calculation also runs backwards. With the number of tanks as the edited field the total
    // water stays and the volume follows: 1000 / 4 = 250 L. A number is stored here, whereas
    // EnterSpray passes text.
    spray.SetFieldValue("NumberOfTanks", 4.0);
    fStore->SetSprayField("NumberOfTanks");
    fCalc->RecalculateSprayForForm();
    EXPECT_EQ(spray.FieldValue("TankVolume").toString(), "250.00 L");
    EXPECT_DOUBLE_EQ(spray.FieldValue("TankVolumeFloat").toDouble(), 250);
    EXPECT_EQ(ProductRow(2).FieldValue("TotalQuantityFloat"), quantity) << "tanks move no product";
    // The calculation empties the register when it has dealt with the field, so an old name cannot
    // steer the next run.
    EXPECT_TRUE(fStore->SprayField().isEmpty());
}

TEST_P(CropActivityCalcTest, AWaterOrBandChangeWorksOutEveryProductRow)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblActivitySpray, {{"WaterRateFloat", 100.0}, {"WaterRate", "100.00 L/ha"}});
    AddRow(fStore->tblProductHistory, {{"ProductID", 1}, {"Rate", 2.0}, {"Spray", true}});
    AddRow(fStore->tblProductHistory, {{"ProductID", 2}, {"Rate", 2.0}, {"Spray", false}});
    // DominantRate 1 makes WaterPercent the figure that rules this row. Its Rate is left out on
    // purpose, as the calculation has to derive it.
    AddRow(fStore->tblProductHistory,
           {{"ProductID", 3}, {"Spray", true}, {"DominantRate", 1}, {"WaterPercent", "1.5"}});

    EnterSpray("Band", "50");

    // Product 1 is sprayed, so only half of the 20 ha counts: 2 × 10 = 20 L. Its share of the
    // water is 2 L in the 100 L that go on each hectare, shown as 2 per hundred litres. The three
    // references in this test are one table, so each row's checks must be done before the next
    // ProductRow call.
    TMvMemTable& spray = ProductRow(1);
    EXPECT_EQ(spray.FieldValue("WaterPercent").toString(), "2.00 L") << "l is shown as L";
    EXPECT_DOUBLE_EQ(spray.FieldValue("TotalQuantityFloat").toDouble(), 20);
    EXPECT_EQ(spray.FieldValue("TotalQuantity").toString(), "20.00 L");
    // Product 2 is not sprayed, so the band does not apply: 2 × 20 ha = 40. It also gets no share
    // of the water.
    TMvMemTable& plain = ProductRow(2);
    EXPECT_DOUBLE_EQ(plain.FieldValue("TotalQuantityFloat").toDouble(), 40);
    EXPECT_EQ(plain.FieldValue("WaterPercent").toString(), "");
    // For product 3 the share comes first: 1.5 L per 100 L at 100 L/ha is a rate of 1.5 L/ha, and
    // over the 10 ha treated that is 15 L, or 1.5 % of the 1000 L of water.
    TMvMemTable& dominant = ProductRow(3);
    EXPECT_DOUBLE_EQ(dominant.FieldValue("Rate").toDouble(), 1.5);
    EXPECT_EQ(dominant.FieldValue("RateStr").toString(), "1.50 L");
    EXPECT_DOUBLE_EQ(dominant.FieldValue("TotalQuantityFloat").toDouble(), 15);
}

TEST_P(CropActivityCalcTest, ABandOfNoughtStaysAsEnteredAndKeepsTheWaterRate)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblActivitySpray, {{"WaterRateFloat", 100.0}, {"WaterRate", "100.00 L/ha"}});
    EnterSpray("Band", "0");
    TMvMemTable& spray = fStore->tblActivitySpray;
    // The nought keeps its typed form and is not rewritten as "0.00 %", unlike a band of 50.
    EXPECT_EQ(spray.FieldValue("Band").toString(), "0");
    EXPECT_DOUBLE_EQ(spray.FieldValue("BandFloat").toDouble(), 0);
    // Working the rate back from the total would divide 1500 by 20 ha × 0 %, which is zero, so the
    // earlier rate of 100 has to survive.
    EnterSpray("TotalWater", "1500");
    EXPECT_EQ(spray.FieldValue("TotalWater").toString(), "1500.00 L");
    EXPECT_DOUBLE_EQ(spray.FieldValue("WaterRateFloat").toDouble(), 100);
}

TEST_P(CropActivityCalcTest, ARecommendationIsNotMixedInTanks)
{
    NewActivity(CropActivityType::Recommendation, 20);
    AddRow(fStore->tblRecomSprayHistory, {{"BandFloat", 50.0}, {"Band", "50.00 %"}});
    TMvMemTable& spray = fStore->tblRecomSprayHistory;
    // The premise of the test: this table has no tank fields, so a calculation that wrote them
    // regardless would go wrong here.
    ASSERT_FALSE(spray.FindField("NumberOfTanks").IsValid());
    // The order matters. The row starts with a band only, so WaterRate has to come first to give
    // the later entries something to work from. Each of them must arrive at the same 100 × 20 × 50
    // % = 1000 L.
    for (const char* entry : {"WaterRate", "Band", "TotalWater"}) {
        SCOPED_TRACE(entry);
        spray.Edit();
        // Only the first pass types a value. The others name a field whose value is already in the
        // row.
        if (QLatin1String(entry) == "WaterRate")
            spray.SetFieldValue("WaterRate", "100");
        fStore->SetSprayField(QString::fromLatin1(entry));
        // Even with a cost source, as the crop plan has.
        fCalc->RecalculateSpray(&spray, &fStore->tblRecomProductsHistory, &fStore->tblStorageBatch,
                                &fStore->ltMeasUnit, &fStore->ltProduct);
        EXPECT_DOUBLE_EQ(spray.FieldValue("TotalWaterFloat").toDouble(), 1000);
        spray.Post();
    }
}

TEST_P(CropActivityCalcTest, TheEditedProductFieldDecidesTheRestOfTheRow)
{
    // The activity is 20 ha at 100 L/ha and a 50 % band. A sprayed quantity of 50 over the 10 ha
    // treated gives a rate of 5, and 50 in 1000 L of water is 5 per hundred litres. The cost cases
    // share a quantity of 40, read from its text, and spread cost over the whole 20 ha: 120 / 40 =
    // 3 a unit and 120 / 20 = 6 a hectare; 6 × 20 = 120; 2.5 × 40 = 100, which is 5 a hectare.
    const TEntryCase cases[] = {
        {"TotalQuantity",
         {{"Spray", true}, {"TotalQuantity", "50"}},
         {{"Rate", 5}, {"WaterPercentFloat", 5}, {"TotalQuantityFloat", 50}}},
        {"ProductCost",
         {{"TotalQuantity", "40.00 L"}, {"ProductCost", 120.0}},
         {{"CostPerUnit", 3}, {"CostperHectare", 6}}},
        {"CostPerHectare",
         {{"TotalQuantity", "40.00 L"}, {"CostPerHectare", 6.0}},
         {{"ProductCost", 120}, {"CostPerUnit", 3}}},
        {"CostPerUnit",
         {{"TotalQuantity", "40.00 L"}, {"CostPerUnit", 2.5}},
         {{"ProductCost", 100}, {"CostperHectare", 5}}},
    };
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblActivitySpray, {{"WaterRate", "100.00 L/ha"}, {"Band", "50.00 %"}});
    RunEntryCases(fStore->tblProductHistory, cases, {{"ProductID", 2}},
                  [this](const QString& aEntry) {
                      // The register is set as well as the argument passed, and the check after
                      // the call shows that the controller empties it.
                      fStore->SetProductField(aEntry);
                      fCalc->ProductFieldChange(aEntry);
                      EXPECT_TRUE(fStore->ProductField().isEmpty());
                  });
}

TEST_P(CropActivityCalcTest, ChoosingAProductConvertsItsRateToHectaresOrToAShareOfTheWater)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblActivitySpray, {{"WaterRate", "100.00 L/ha"}});
    // The rate is entered in the product's own terms, 1.2 per acre. About 2.471 acres make a
    // hectare, so the stored rate becomes about 2.965 per hectare, and its text rounds to 2.97.
    AddRow(fStore->tblProductHistory, {{"ProductID", 4}, {"Rate", 1.2}});
    TMvMemTable& row = ProductRow(4);
    row.Edit();
    fStore->SetProductField("ProductID");
    fCalc->RecalculateProductRowForForm(false);
    EXPECT_NEAR(row.FieldValue("Rate").toDouble(), 2.965, 5e-4) << "1.2 per acre";
    EXPECT_EQ(row.FieldValue("RateStr").toString(), "2.97 L");
    EXPECT_EQ(row.FieldValue("DominantRate").toInt(), 0);
    EXPECT_EQ(fStore->tblActivitySpray.FieldValue("Band").toString(), "100 %")
        << "an empty band is the whole area";
    // The row must be posted before AddRow appends another one to the same table.
    row.Post();

    // Spray is seeded as false to show that choosing the product overwrites it with the product's
    // own setting. The per-hundred-litres unit also turns on DominantRate, and at 100 L/ha a share
    // of 1.5 equals a rate of 1.5 per hectare.
    AddRow(fStore->tblProductHistory, {{"ProductID", 3}, {"Rate", 1.5}, {"Spray", false}});
    TMvMemTable& wetter = ProductRow(3);
    wetter.Edit();
    fStore->SetProductField("ProductID");
    fCalc->RecalculateProductRowForForm(false);
    EXPECT_EQ(wetter.FieldValue("DominantRate").toInt(), 1);
    EXPECT_TRUE(wetter.FieldValue("Spray").toBool()) << "from the product";
    EXPECT_DOUBLE_EQ(wetter.FieldValue("WaterPercentFloat").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(wetter.FieldValue("Rate").toDouble(), 1.5);
}

TEST_P(CropActivityCalcTest, UntickingSprayIsKeptWithTheProduct)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblActivitySpray, {{"WaterRate", "100.00 L/ha"}, {"Band", "50.00 %"}});
    AddRow(fStore->tblProductHistory, {{"ProductID", 1}, {"Rate", 2.0}, {"Spray", true}});
    TMvMemTable& row = ProductRow(1);
    row.Edit();
    row.SetFieldValue("Spray", false);
    fStore->SetProductField("Spray");
    fCalc->ProductFieldChange("Spray");
    // The 50 % band no longer applies to the row, so the quantity is 2 × 20 = 40 and not 20.
    EXPECT_DOUBLE_EQ(row.FieldValue("TotalQuantityFloat").toDouble(), 40) << "the whole area";
    // Read with SQL rather than from the store's tables, to show that the change reached the
    // product's database row, which SetUp inserted with Spray true.
    QSqlQuery product = fDb->Execute("SELECT \"Spray\" FROM \"Product\" WHERE \"ProductID\" = 1");
    ASSERT_TRUE(product.next());
    EXPECT_FALSE(product.value(0).toBool());
}

TEST_P(CropActivityCalcTest, ARecommendationIsCopiedIntoTheActivityAndCosted)
{
    Insert("RecSprayH", {{"ActivityHistoryID", 500},
                         {"WaterRate", "100.00 L/ha"},
                         {"WaterRateFloat", 100.0},
                         {"Band", "50.00 %"},
                         {"BandFloat", 50.0}});
    Insert("RecPrH", {{"ActivityHistoryID", 500},
                      {"ProductID", 1},
                      {"Rate", 2.0},
                      {"RateStr", "2.00 L"},
                      {"Spray", true},
                      {"DominantRate", 0}});
    // This row has no numeric Rate, only the text "3.00 L". Its expected quantity of 3 × 20 = 60
    // therefore shows that the text is enough to work from.
    Insert("RecPrH", {{"ActivityHistoryID", 500},
                      {"ProductID", 2},
                      {"RateStr", "3.00 L"},
                      {"Spray", false},
                      {"DominantRate", 0}});
    NewActivity(CropActivityType::Spraying, 20);
    fCalc->CopyRecommendationToActivity(500);

    TMvMemTable& spray = fStore->tblActivitySpray;
    ASSERT_EQ(spray.RecordCount(), 1);
    EXPECT_EQ(spray.FieldValue("WaterRate").toString(), "100.00 L/ha");
    TMvMemTable& row = ProductRow(1);
    // The copied rows must come out posted and not left in an edit.
    EXPECT_EQ(row.State(), TDbDataSetState::dsBrowse);
    // Half of 20 ha at 2 L/ha is 20 L, and at 10 a litre that costs 200. The rate unit is the
    // lower-case litre and the purchase unit the ordinary one, both of the same size, so the cost
    // per unit stays 10.
    EXPECT_DOUBLE_EQ(row.FieldValue("TotalQuantityFloat").toDouble(), 20);
    EXPECT_DOUBLE_EQ(row.FieldValue("CostPerUnit").toDouble(), 10) << "a litre's cost per litre";
    EXPECT_DOUBLE_EQ(row.FieldValue("ProductCost").toDouble(), 200);
    EXPECT_DOUBLE_EQ(ProductRow(2).FieldValue("TotalQuantityFloat").toDouble(), 60);
    EXPECT_EQ(fStore->tblProductHistory.RecordCount(), 2);
    // A cost per litre shrinks a thousandfold per millilitre: 10 / 1000 = 0.01. A unit id that
    // cannot be found leaves the cost as it was, rather than giving zero.
    EXPECT_DOUBLE_EQ(fCalc->ConvertDefaultRateCost(Litre, Millilitre, 10), 0.01);
    EXPECT_DOUBLE_EQ(fCalc->ConvertDefaultRateCost(Litre, 12345, 10), 10) << "unknown unit";
}

TEST_P(CropActivityCalcTest, MachineryAndLabourTemplatesAreWorkedOutForTheArea)
{
    // Machine 1 is costed by the hour, machine 2 by the hectare. Machine 3 belongs to activity 8
    // and would appear as a third row if templates were not picked by activity.
    Insert("MachCost", {{"ActivityID", 7},
                        {"MachineID", 1},
                        {"CostPerHour", 80.0},
                        {"WorkRate", 10.0},
                        {"FuelperHour", 20.0},
                        {"FuelCostperLitre", 1.5}});
    Insert("MachCost", {{"ActivityID", 7}, {"MachineID", 2}, {"CostPerHectare", 12.0}});
    Insert("MachCost", {{"ActivityID", 8}, {"MachineID", 3}, {"CostPerHectare", 99.0}});
    Insert("LabourCosts", {{"ActivityID", 7}, {"CostPerHour", 30.0}, {"HectarePerHour", 5.0}});
    Insert("ActTestList", {{"ActivityID", 7}, {"TestMasterListID", 3}, {"Name", "pH"}});
    NewActivity(CropActivityType::Spraying, 50, 7);
    // The templates end in totals written to the activity row, so it is opened for editing first.
    fStore->tblActivityHistory.Edit();
    fStore->SyncDetailLinks();
    fCalc->ApplyActivityTemplates(7);

    TMvMemTable& machinery = fStore->tblMachineryCostHistory;
    ASSERT_EQ(machinery.RecordCount(), 2) << "activity 7's rows only";
    machinery.First();
    // 50 ha at 10 ha an hour takes 5 hours and burns 5 × 20 = 100 litres. The cost is 5 × 80 + 100
    // × 1.5 = 550, or 11 a hectare.
    EXPECT_DOUBLE_EQ(machinery.FieldValue("TotalHours").toDouble(), 5);
    EXPECT_DOUBLE_EQ(machinery.FieldValue("TotalFuel").toDouble(), 100);
    EXPECT_DOUBLE_EQ(machinery.FieldValue("MachineryCost").toDouble(), 550);
    EXPECT_DOUBLE_EQ(machinery.FieldValue("CostPerHectare").toDouble(), 11);
    machinery.Next();
    // The hectare rate works the other way: 12 × 50 = 600. The activity's figure adds both
    // machines, 11 + 12 = 23.
    EXPECT_DOUBLE_EQ(machinery.FieldValue("MachineryCost").toDouble(), 600);
    EXPECT_DOUBLE_EQ(machinery.FieldValue("CostPerHectare").toDouble(), 12);
    EXPECT_DOUBLE_EQ(Activity("MachineryCostPerHectare"), 23);

    TMvMemTable& labour = fStore->tblLabourCostHistory;
    ASSERT_EQ(labour.RecordCount(), 1);
    // 50 ha at 5 ha an hour is 10 hours, 300 at 30 an hour, and 6 a hectare.
    EXPECT_DOUBLE_EQ(labour.FieldValue("NumberOfHours").toDouble(), 10);
    EXPECT_DOUBLE_EQ(labour.FieldValue("LabourCost").toDouble(), 300);
    EXPECT_DOUBLE_EQ(labour.FieldValue("CostPerHectare").toDouble(), 6);
    EXPECT_DOUBLE_EQ(Activity("LabourCostPerHectare"), 6);
    // The busy flag must be down again afterwards, although many rows were written on the way.
    EXPECT_FALSE(fCalc->Busy());

    ASSERT_EQ(fStore->tblActivityTestListHistory.RecordCount(), 1);
    EXPECT_EQ(fStore->tblActivityTestListHistory.FieldValue("Name").toString(), "pH");
}

TEST_P(CropActivityCalcTest, WithoutTemplatesTheActivitySetUpGivesTheCostsAndKeptRowsStay)
{
    TMvMemTable setup;
    setup.AddField("ActivityID", TFieldType::ftInteger);
    setup.AddField("MachineryCost", TFieldType::ftCurrency);
    setup.AddField("LabourCost", TFieldType::ftCurrency);
    setup.Open();
    // The values are positional and follow the order of the AddField calls above: activity,
    // machinery cost, labour cost.
    setup.Insert({9, 14.5, 3.25});
    setup.First();
    fCalc->SetActivityLookupTable(&setup);
    NewActivity(CropActivityType::Cultivating, 10, 9);
    // A labour row is there before the templates are applied, which is what raises the question
    // whether to keep existing rows.
    AddRow(fStore->tblLabourCostHistory, {{"LabourID", 4}, {"NumberOfHours", 2.0}});
    fStore->tblActivityHistory.Edit();
    TRecordingMessagesScope messages; // answers Yes: keep the rows
    fCalc->ApplyActivityTemplates(9);
    EXPECT_DOUBLE_EQ(Activity("MachineryCostPerHectare"), 14.5);
    EXPECT_TRUE(fStore->CostField().isEmpty()) << "the store's handler ran the cost change";
    ASSERT_EQ(fStore->tblLabourCostHistory.RecordCount(), 1);
    EXPECT_EQ(fStore->tblLabourCostHistory.FieldValue("LabourID").toInt(), 4);
    // The labour row that was kept carries no cost, and the set-up's 3.25 for labour is not added:
    // the activity costs 145, not 177.5.
    EXPECT_DOUBLE_EQ(Activity("MachineryCost"), 145) << "14.5 a hectare on 10";
    EXPECT_DOUBLE_EQ(Activity("ActivityCost"), 145);
}

TEST_P(CropActivityCalcTest, TheMachineryHoursFillAnEmptyLabourRow)
{
    NewActivity(CropActivityType::Spraying, 50);
    AddRow(fStore->tblMachineryCostHistory,
           {{"MachineID", 1}, {"TotalHours", 5.0}, {"CostPerHectare", 8.0}});
    // Hours of 0 count as not filled in, so the row is free to take the machine's hours.
    AddRow(fStore->tblLabourCostHistory, {{"CostPerHour", 30.0}, {"NumberOfHours", 0.0}});
    fCalc->MachineryCostsChanged();
    TMvMemTable& labour = fStore->tblLabourCostHistory;
    // The 5 machine hours carry over: 50 ha / 5 h = 10 ha an hour, and 5 × 30 = 150, or 3 a
    // hectare. Machinery is 8 × 50 = 400, which brings the activity to 550.
    EXPECT_DOUBLE_EQ(labour.FieldValue("NumberOfHours").toDouble(), 5);
    EXPECT_DOUBLE_EQ(labour.FieldValue("HectarePerHour").toDouble(), 10);
    EXPECT_DOUBLE_EQ(labour.FieldValue("LabourCost").toDouble(), 150);
    EXPECT_DOUBLE_EQ(Activity("MachineryCost"), 400);
    EXPECT_DOUBLE_EQ(Activity("LabourCostPerHectare"), 3);
    EXPECT_DOUBLE_EQ(Activity("ActivityCost"), 550);
}

TEST_P(CropActivityCalcTest, TheActivityCostFollowsTheTypeAndTheOpenForm)
{
    NewActivity(CropActivityType::Spraying, 20);
    TMvMemTable& ah = fStore->tblActivityHistory;
    ah.Edit();
    ah.SetFieldValue("MachineryCost", 120.0);
    ah.SetFieldValue("LabourCost", 40.0);
    ah.SetFieldValue("ProductCost", 300.0);
    ah.SetFieldValue("WaterCost", 0.0);
    fCalc->RecalculateActivityTotals();
    // For spraying the parts are added: 120 + 40 + 300 + 0 = 460, and 460 / 20 ha = 23.
    EXPECT_DOUBLE_EQ(Activity("ActivityCost"), 460);
    EXPECT_DOUBLE_EQ(Activity("ActivityCostPerHectare"), 23);

    // For this type the cost per hectare is the input and the total follows from it, 5 × 20 = 100.
    // The machinery, labour and product costs still in the row are not counted.
    ah.SetFieldValue("ActivityTypeID", CropActivityType::Tests);
    ah.SetFieldValue("ActivityCostPerHectare", 5.0);
    fCalc->RecalculateActivityTotals();
    EXPECT_DOUBLE_EQ(Activity("ActivityCost"), 100);

    TTestCalcForm general(TCropCalcFormKind::ccfGeneral);
    fCalc->SetOpenForm(&general);
    ah.SetFieldValue("ActivityTypeID", CropActivityType::General);
    ah.SetFieldValue("ActivityIncome", 250.0);
    fCalc->RecalculateActivityTotals();
    // Income of 250 less the cost of 100 goes to the form alone. The activity's own cost keeps the
    // value from the step before.
    EXPECT_DOUBLE_EQ(general.GeneralTotal, 150) << "income less cost";
    EXPECT_DOUBLE_EQ(Activity("ActivityCost"), 100) << "the general form sums nothing";
    // The form is a local object, so the controller has to let go of it before the test returns.
    fCalc->SetOpenForm(nullptr);
}

TEST_P(CropActivityCalcTest, ANewAreaRescalesEveryHoursRowByTheAreaBeforeIt)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblMachineryCostHistory, {{"MachineID", 1}, {"TotalHours", 4.0}});
    AddRow(fStore->tblMachineryCostHistory, {{"MachineID", 2}, {"TotalHours", 2.5}});
    AddRow(fStore->tblLabourCostHistory, {{"CostPerHour", 30.0}, {"NumberOfHours", 4.0}});
    // A split elsewhere recorded another area; it must not count here.
    fCalc->SetSplitAreaBefore(40);
    TRecordingMessagesScope messages;

    TMvMemTable& ah = fStore->tblActivityHistory;
    ah.Edit();
    ah.SetFieldValue("ActivityArea", 30.0);
    // The argument is the area before the change; the new one is already in the row. Hours grow by
    // 30 / 20 = 1.5, so 4 becomes 6 and 2.5 becomes 3.75. Two machine rows are used to show that
    // the scaling goes beyond the current row.
    fCalc->ActivityAreaChanged(20);

    TMvMemTable& machinery = fStore->tblMachineryCostHistory;
    machinery.First();
    EXPECT_DOUBLE_EQ(machinery.FieldValue("TotalHours").toDouble(), 6);
    machinery.Next();
    EXPECT_DOUBLE_EQ(machinery.FieldValue("TotalHours").toDouble(), 3.75);
    EXPECT_DOUBLE_EQ(fStore->tblLabourCostHistory.FieldValue("NumberOfHours").toDouble(), 6);
    // Machinery and labour share a single message, joined by a carriage return.
    EXPECT_EQ(messages.Messages->Shown,
              QStringList{"message|Changing the area of the Activity has reset the Machinery "
                          "details records\rChanging the area of the Activity has reset the "
                          "Labour details records"});
    EXPECT_TRUE(fCalc->SuppressAreaMessage());
    // Totals are held back only during the rescaling and must be running again afterwards.
    EXPECT_FALSE(fCalc->SuppressTotals());

    // Through the paddock rows: their hectares, less the paddock unticked in this edit.
    AddRow(fStore->tblPadActHist, {{"PaddockID", 1}, {"ActivityArea", 10.0}});
    AddRow(fStore->tblPadActHist, {{"PaddockID", 2}, {"ActivityArea", 5.0}});
    AddRow(fStore->tblPadActHist,
           {{"PaddockID", 3}, {"ActivityArea", 7.0}, {"_OrphanRecord", true}});
    // No earlier area is passed this time. The new one is 10 + 5 = 15, since the row marked
    // _OrphanRecord is left out; with it the area would be 22. The hours then halve from 6 to 3.
    fCalc->RecalculateActivityArea();
    EXPECT_DOUBLE_EQ(Activity("ActivityArea"), 15);
    machinery.First();
    EXPECT_DOUBLE_EQ(machinery.FieldValue("TotalHours").toDouble(), 3) << "6 hours for 30 ha";
    EXPECT_EQ(messages.Messages->Shown.size(), 1) << "the message is shown once";
}

TEST_P(CropActivityCalcTest, ANewAreaWorksOutARecommendationsOwnSprayAndProducts)
{
    NewActivity(CropActivityType::Recommendation, 20);
    AddRow(fStore->tblRecomSprayHistory, {{"WaterRate", "100.00 L/ha"},
                                          {"WaterRateFloat", 100.0},
                                          {"Band", "50.00 %"},
                                          {"BandFloat", 50.0}});
    AddRow(fStore->tblRecomProductsHistory,
           {{"ProductID", 1}, {"Rate", 2.0}, {"RateStr", "2.00 L"}, {"Spray", true}});
    fStore->tblRecomProductsHistory.Edit(); // the user is still on the product row
    TMvMemTable& ah = fStore->tblActivityHistory;
    ah.Edit();
    ah.SetFieldValue("ActivityArea", 30.0);
    fCalc->ActivityAreaChanged(20);
    // 15 of the 30 ha are treated: 100 × 15 = 1500 L of water and 2 × 15 = 30 L of product.
    EXPECT_DOUBLE_EQ(fStore->tblRecomSprayHistory.FieldValue("TotalWaterFloat").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(fStore->tblRecomProductsHistory.FieldValue("TotalQuantityFloat").toDouble(),
                     30);
    // The recommendation has spray and product tables of its own, and the ordinary spray table
    // must stay empty.
    EXPECT_EQ(fStore->tblActivitySpray.RecordCount(), 0) << "no spray row made for it";
}

TEST_P(CropActivityCalcTest, ANoughtAreaZeroesTheTotalsAndKeepsTheHours)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblMachineryCostHistory, {{"MachineID", 1}, {"TotalHours", 4.0}});
    AddRow(fStore->tblYieldHistory, {{"Yield", 100.0}, {"YieldPerHectare", 5.0}});
    TMvMemTable& ah = fStore->tblActivityHistory;
    ah.Edit();
    // Each total starts at 7, so that a 0 afterwards can only have been written by the
    // calculation.
    for (const char* field :
         {"MachineryCostPerHectare", "LabourCostPerHectare", "ProductCostPerHectare",
          "ActivityCost", "ActivityCostPerHectare", "ActivityIncome", "ActivityIncomePerHectare"})
        ah.SetFieldValue(QString::fromLatin1(field), 7.0);
    ah.SetFieldValue("ActivityArea", 0.0);
    fCalc->ActivityAreaChanged(20);
    for (const char* field :
         {"MachineryCostPerHectare", "LabourCostPerHectare", "ProductCostPerHectare",
          "ActivityCost", "ActivityCostPerHectare", "ActivityIncome", "ActivityIncomePerHectare"})
        EXPECT_DOUBLE_EQ(Activity(field), 0) << field;
    // Scaling by 0 / 20 would wipe out the hours, and no later area could bring them back, so they
    // are left alone. The yield per hectare would divide by zero and is set to 0 instead.
    EXPECT_DOUBLE_EQ(fStore->tblMachineryCostHistory.FieldValue("TotalHours").toDouble(), 4);
    EXPECT_DOUBLE_EQ(fStore->tblYieldHistory.FieldValue("YieldPerHectare").toDouble(), 0);
}

TEST_P(CropActivityCalcTest, TheEditedYieldFieldDecidesTheIncomeAndTheRates)
{
    // On 20 ha, a yield of 100 is 5 a hectare. With income known and no price, the price follows:
    // 2500 / 100 = 25. A typed price decides the income instead, 100 × 30 = 3000 or 150 a hectare,
    // unless the totals come from deliveries, when 2500 stands. A typed yield per hectare works
    // back to 4 × 20 = 80, with freight of 80 × 2 = 160. A processing cost of 100 over a yield of
    // 50 is 2 a unit.
    const TEntryCase cases[] = {
        {"Yield", {{"Yield", 100.0}}, {{"YieldPerHectare", 5}}},
        {"Yield",
         {{"Yield", 100.0}, {"ActivityIncome", 2500.0}, {"AvgPricePerHarvestUnit", 0.0}},
         {{"AvgPricePerHarvestUnit", 25}, {"ActivityIncome", 2500}}},
        {"AvgPricePerHarvestUnit",
         {{"Yield", 100.0}, {"ActivityIncome", 2500.0}, {"AvgPricePerHarvestUnit", 30.0}},
         {{"ActivityIncome", 3000}, {"ActivityIncomePerHectare", 150}}},
        {"AvgPricePerHarvestUnit",
         {{"Yield", 100.0},
          {"ActivityIncome", 2500.0},
          {"AvgPricePerHarvestUnit", 30.0},
          {"YieldTotalsFromDeliveries", true}},
         {{"ActivityIncome", 2500}}},
        {"YieldPerHectare",
         {{"YieldPerHectare", 4.0}, {"FreightCostPerHarvestUnit", 2.0}},
         {{"Yield", 80}, {"FreightCost", 160}}},
        {"ProcessingCost",
         {{"Yield", 50.0}, {"ProcessingCost", 100.0}},
         {{"ProcessingCostPerHarvestUnit", 2}}},
    };
    NewActivity(CropActivityType::Harvesting, 20);
    RunEntryCases(fStore->tblYieldHistory, cases, {}, [this](const QString& aEntry) {
        fStore->SetYieldField(aEntry);
        fCalc->YieldChanged();
    });
}

TEST_P(CropActivityCalcTest, TheWaterUseIndexIsShownOnItsForm)
{
    NewActivity(CropActivityType::WaterUseIndex, 20);
    AddRow(fStore->tblWaterUse, {{"EffRainfall", 25.0}, {"Factor", 100.0}});
    TTestCalcForm form(TCropCalcFormKind::ccfWaterUseIndex);
    fCalc->SetOpenForm(&form);
    fStore->SetWaterUseField("EffRainfall");
    fCalc->UpdateWaterUseIndex();
    // The index is 25 / 100 = 0.25 for a hectare and 0.25 × 20 = 5 for the activity.
    EXPECT_EQ(form.WaterUseLabels, "0.25 / 5.00");
    fStore->tblWaterUse.Edit();
    // A factor of 0 would be the divisor, so both labels fall back to zero.
    fStore->tblWaterUse.SetFieldValue("Factor", 0.0);
    fStore->SetWaterUseField("EffRainfall");
    fCalc->UpdateWaterUseIndex();
    EXPECT_EQ(form.WaterUseLabels, "0.00 / 0.00");
    // The form lives only in this test, so it is detached before it goes out of scope.
    fCalc->SetOpenForm(nullptr);
}

TEST_P(CropActivityCalcTest, IrrigationWaterGivesItsCostPerHectare)
{
    NewActivity(CropActivityType::Irrigation, 20);
    AddRow(fStore->tblWaterMeterHistory, {{"MeterName", "M1"}, {"Start", 10.0}, {"End", 30.0}});
    TMvMemTable& ah = fStore->tblActivityHistory;
    ah.Edit();
    // The entered total is what counts. The meter's 30 - 10 = 20 is not used: 40 / 20 ha = 2 a
    // hectare, 40 × 2.5 = 100, and 100 / 20 = 5.
    ah.SetFieldValue("TotalWater", 40.0);
    ah.SetFieldValue("PerDefUnitWaterCost", 2.5);
    ah.SetFieldValue("StartLevel", 3.0);
    fCalc->RecalculateWaterPerHectare(true);
    EXPECT_DOUBLE_EQ(Activity("TotalWaterPerHectare"), 2);
    EXPECT_DOUBLE_EQ(Activity("WaterCost"), 100);
    EXPECT_DOUBLE_EQ(Activity("WaterCostPerHectare"), 5);
    // The readings go while their rows remain: the start level is set to 0 and the meter's start
    // is emptied, not set to zero.
    EXPECT_DOUBLE_EQ(Activity("StartLevel"), 0);
    ASSERT_EQ(fStore->tblWaterMeterHistory.RecordCount(), 1) << "rows kept";
    EXPECT_TRUE(fStore->tblWaterMeterHistory.FieldValue("Start").isNull());
}

TEST_P(CropActivityCalcTest, TheStoresFieldHandlersRunTheCalculations)
{
    NewActivity(CropActivityType::Harvesting, 20);
    AddRow(fStore->tblYieldHistory, {});
    TMvMemTable& yield = fStore->tblYieldHistory;
    yield.Edit();
    // The register has to name the field before the value is assigned, because the assignment
    // itself starts the calculation. This test makes no call on fCalc.
    fStore->SetYieldField("Yield");
    yield.SetFieldValue("Yield", 100.0);
    EXPECT_DOUBLE_EQ(yield.FieldValue("YieldPerHectare").toDouble(), 5);
    EXPECT_TRUE(fStore->YieldField().isEmpty());
    yield.Post();

    TMvMemTable& ah = fStore->tblActivityHistory;
    ah.Edit();
    // With a type other than spraying and no spray row, the product goes on the whole area: 3 × 20
    // = 60.
    ah.SetFieldValue("ActivityTypeID", CropActivityType::Fertilising);
    AddRow(fStore->tblProductHistory, {{"ProductID", 2}});
    TMvMemTable& product = ProductRow(2);
    product.Edit();
    fStore->SetProductField("RateStr");
    product.SetFieldValue("RateStr", "3");
    EXPECT_EQ(product.FieldValue("RateStr").toString(), "3.00 L");
    EXPECT_DOUBLE_EQ(product.FieldValue("TotalQuantityFloat").toDouble(), 60);
}

TEST_P(CropActivityCalcTest, APlantingFormClearsTheInventoryTakenForAChangedProduct)
{
    TClearedUsage usage;
    TTestCalcForm planting(TCropCalcFormKind::ccfPlanting);
    planting.ClearInventory = true;
    planting.Usage = &usage;
    fCalc->SetOpenForm(&planting);
    NewActivity(CropActivityType::Planting, 20);
    AddRow(fStore->tblProductHistory, {{"ProductID", 2}, {"CostPerUnit", 4.0}});
    TMvMemTable& row = ProductRow(2);
    row.Edit();
    row.SetFieldValue("RateStr", "3");
    fStore->SetProductField("RateStr");
    fCalc->RecalculateProductRowForForm(false);
    // The product is to be cleared exactly once; a second call would add another entry and fail
    // the comparison.
    EXPECT_EQ(usage.Cleared, QList<int32_t>{2});
    // The reset is recorded twice, as a flag on the controller and as a field in the product row.
    EXPECT_TRUE(fCalc->InventoryUsageReset());
    EXPECT_TRUE(row.FieldValue("InventoryUsageReset").toBool());
    // Only asks that the columns were refreshed at all, so the number of refreshes is free to
    // change.
    EXPECT_GT(planting.CostColumnsSet, 0);
    EXPECT_TRUE(row.FieldValue("ProductCost").isNull()) << "the form gives no cost source";
    // Both the form and the usage object it points to are locals, so the controller must not keep
    // them.
    fCalc->SetOpenForm(nullptr);
}

TEST_P(CropActivityCalcTest, ABandChangeOnAProductNotInTheListZeroesItsCostAndSaysSo)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblActivitySpray, {{"WaterRateFloat", 100.0}, {"WaterRate", "100.00 L/ha"}});
    // SetUp inserts no product 77. The cost of 4 is seeded so that the zero expected later shows a
    // write.
    AddRow(fStore->tblProductHistory,
           {{"ProductID", 77}, {"Rate", 2.0}, {"Spray", true}, {"CostPerUnit", 4.0}});
    EnterSpray("Band", "50");
    TMvMemTable& row = ProductRow(77);
    // The quantity needs only the row's own rate and is still worked out, 2 × 10 ha = 20. The
    // costs depend on finding the product, so they drop to zero.
    EXPECT_DOUBLE_EQ(row.FieldValue("TotalQuantityFloat").toDouble(), 20);
    EXPECT_DOUBLE_EQ(row.FieldValue("CostPerUnit").toDouble(), 0);
    EXPECT_DOUBLE_EQ(row.FieldValue("ProductCost").toDouble(), 0);
    // The product's name is empty in the message because there was no product to take it from. The
    // whole line is compared, so a change of wording in the controller has to be made here too.
    EXPECT_TRUE(fLog->Lines.contains(
        "TActivityHistoryController.UpdateProductCostOnBandChanged: Could not find product \"\" "
        "so product cost fields zeroed."))
        << fLog->Lines.join('\n').toStdString();
}

TEST_P(CropActivityCalcTest, TypingTheAreaRescalesFromTheAreaTheRowHeld)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblMachineryCostHistory, {{"MachineID", 1}, {"TotalHours", 4.0}});
    TRecordingMessagesScope messages;
    TMvMemTable& ah = fStore->tblActivityHistory;
    ah.Edit();
    // Naming the field first lets the assignment set off the rescaling. The earlier area is not
    // handed over, so 20 must come from the row itself: 4 × 30 / 20 = 6.
    fStore->SetCostField("ActivityArea");
    ah.SetFieldValue("ActivityArea", 30.0);
    EXPECT_DOUBLE_EQ(fStore->tblMachineryCostHistory.FieldValue("TotalHours").toDouble(), 6);
    EXPECT_TRUE(fStore->CostField().isEmpty());
}

TEST_P(CropActivityCalcTest, TheProductRowsCostsAddUpUnlessSummingIsSuppressed)
{
    NewActivity(CropActivityType::Spraying, 20);
    AddRow(fStore->tblProductHistory, {{"ProductID", 1}, {"ProductCost", 100.0}});
    AddRow(fStore->tblProductHistory, {{"ProductID", 2}, {"ProductCost", 50.0}});
    // While suppressed the call must leave the activity's product cost alone. The same call
    // afterwards adds 100 + 50 = 150 and carries it on to the activity's cost, 150 / 20 = 7.5 a
    // hectare.
    fStore->SetProductCostSumSuppressed(true);
    fCalc->SumProductCost(fStore->tblProductHistory);
    EXPECT_DOUBLE_EQ(Activity("ProductCost"), 0);
    fStore->SetProductCostSumSuppressed(false);
    fCalc->SumProductCost(fStore->tblProductHistory);
    EXPECT_DOUBLE_EQ(Activity("ProductCost"), 150);
    EXPECT_DOUBLE_EQ(Activity("ActivityCost"), 150);
    EXPECT_DOUBLE_EQ(Activity("ActivityCostPerHectare"), 7.5);
}
