// The product rows of an activity: the row worked out again from the field the user edited,
// its cost, the inventory taken for it, the products copied from a recommendation and the
// activity's product cost.

#include "accounting/PUnitsP.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/model/CropActivityCalcFormI.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "crops/model/CropUnitsP.h"
#include "database/memtable/MvMemTable.h"
#include "platform/db/DbDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace CropCalcRows;

namespace {

// A unit whose measurement type is volume makes the rate a share of the spray water.
constexpr int32_t DominantPerUnitType = 10;
// Planting material carries its crop type and variety into the row.
constexpr int32_t PlantingMaterialProductType = 90;

// The rows of a recommendation's table, read whole before any row is worked on.
QList<QSqlRecord> RecommendationRows(TDbDatabase& aDatabase, const QString& aTable, int32_t aID)
{
    // Table and field names are quoted into the text, while the ID is bound as a parameter.
    QSqlQuery query =
        aDatabase.Execute(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                              .arg(aDatabase.QuoteName(aTable),
                                   aDatabase.QuoteName(QStringLiteral("ActivityHistoryID"))),
                          {aID});
    QList<QSqlRecord> rows;
    while (query.next())
        rows << query.record();
    return rows;
}

// Appends the row to the table, matching fields by name, except those given.
void AppendRow(const QSqlRecord& aRow, TMvMemTable& aTable, const QStringList& aExcept)
{
    // The row is left in insert state: the caller may change it further and has to post it.
    aTable.Append();
    for (int i = 0; i < aRow.count(); ++i) {
        const QString name = aRow.fieldName(i);
        if (aExcept.contains(name, Qt::CaseInsensitive))
            continue;
        // Columns the table lacks are passed over, as are fields that are not plain data, so the
        // two layouts may differ.
        const int field = aTable.FieldIndex(name);
        if (field >= 0 && aTable.Fields().at(field).Kind == TFieldKind::fkData)
            aTable.FieldByName(name).SetValue(aRow.value(i));
    }
}

} // namespace

// Runs the calculation on the tables that ResolveForForm picks for the current form; without a
// product table nothing happens. With aCostOnly the quantities stay and just the money fields are
// renewed.
void TActivityHistoryController::RecalculateProductRowForForm(bool aCostOnly)
{
    const TCalcSet set = ResolveForForm();
    if (!set.Products)
        return;
    if (aCostOnly)
        RecalculateProductCost(*set.Products, set.CostSource);
    else
        RecalculateProductRow(set.Spray, *set.Products, set.CostSource, set.Units, set.Lookup);
    if (CalcForm() && FormHasProductGrids())
        CalcForm()->RepaintProductGrid();
}

// Works out the product row from the one field named by fStore.ProductField(), so that the edited
// value is kept and the others follow from it. The field must be set before the call; with an
// empty or unknown name no branch runs. The row is left in edit state for the caller to post.
void TActivityHistoryController::RecalculateProductRow(TMvMemTable* aSpray, TMvMemTable& aProducts,
                                                       TDbTable* aCostSource, TDbTable* aUnits,
                                                       TDbTable* aLookup)
{
    IDbDataSet& row = aProducts;
    const bool found = aLookup && Seek(*aLookup, QStringLiteral("ProductName"),
                                       Text(row, QStringLiteral("ProductNameLU")));
    // When the name is not found, a row the lookup already stands on is still used for units and
    // defaults.
    const bool lookupRow = found || (aLookup && !aLookup->IsEmpty() && !aLookup->Eof());
    const double area = ActivityArea();
    const double rate = Num(row, QStringLiteral("Rate"));

    // Without an open spray table the whole area counts as treated and both water figures are 0.
    double bandFraction = 1;
    double totalWater = 0;
    double waterRate = 0;
    if (aSpray && aSpray->Active()) {
        // The band is text: "50 %" gives a fraction of 0.5. An empty band is filled in as the full
        // width, matching the starting fraction of 1.
        if (!Text(*aSpray, QStringLiteral("Band")).isEmpty()) {
            bandFraction = TextToFloat(Text(*aSpray, QStringLiteral("Band"))) / 100;
        } else {
            BeginEdit(*aSpray);
            Put(*aSpray, QStringLiteral("Band"), QStringLiteral("100 %"));
        }
        totalWater = TextToFloat(Text(*aSpray, QStringLiteral("TotalWater")));
        waterRate = TextToFloat(Text(*aSpray, QStringLiteral("WaterRate")));
    }

    BeginEdit(row);
    // A row without a product has nothing to work out, but it has already been put in edit state.
    if (Int(row, QStringLiteral("ProductID")) <= 0)
        return;
    const int32_t lookupProduct = lookupRow ? Int(*aLookup, QStringLiteral("ProductID")) : 0;
    // Narrows the cost source to the batches of the lookup's product. The index has to be set
    // before the range, since the range values are matched against it. Without a lookup row the
    // range is on product 0.
    const auto restrictBatches = [&] {
        if (!aCostSource || !aCostSource->Active())
            return;
        aCostSource->SetIndexFieldNames(QStringLiteral("ProductID"));
        aCostSource->SetRange({lookupProduct}, {lookupProduct});
        aCostSource->First();
    };
    restrictBatches();
    const QString unitText =
        lookupRow ? UnitText(aUnits, Int(*aLookup, QStringLiteral("DefRateUnitID"))) : QString();

    const QString entry = fStore.ProductField();
    // Tells whether the named field was edited and, if so, clears it in the store before the
    // branch writes anything, so the same edit is not handled twice. The comparison is case
    // sensitive.
    const auto matched = [&](const char* aName) {
        if (entry != QString::fromLatin1(aName))
            return false;
        fStore.SetProductField({});
        return true;
    };

    // A newly chosen product brings its default rate, whose unit decides which way the row is
    // worked out: as a share of the spray water or as a rate per hectare.
    if (matched("ProductID")) {
        restrictBatches();
        const int32_t perUnit = lookupRow ? Int(*aLookup, QStringLiteral("DefRatePerUnitID")) : 0;
        // If the unit is not found, DominantRate, Spray and the remembered factor keep their
        // earlier values.
        if (aUnits && Seek(*aUnits, QStringLiteral("Measurement Units ID"), perUnit)) {
            Put(row, QStringLiteral("DominantRate"),
                Int(*aUnits, QStringLiteral("Measurement Type ID")) == DominantPerUnitType ? 1 : 0);
            Put(row, QStringLiteral("Spray"), lookupRow && Flag(*aLookup, QStringLiteral("Spray")));
            // Kept in the controller because later edits of the rate, the percentage or the spray
            // flag use the same factor without looking the unit up again.
            fRatePerFactor = Num(*aUnits, QStringLiteral("Factor"));
        }
        const double f = fRatePerFactor;
        if (Int(row, QStringLiteral("DominantRate")) == 1) {
            // A rate per hundred litres of water is that share of the water.
            const double percent = f > 0 ? rate * CropUnits().HundredLitres() / f : 0;
            Put(row, QStringLiteral("WaterPercentFloat"), percent);
            Put(row, QStringLiteral("WaterPercent"), FloatToQuantityText(percent, unitText));
            RecalculateDominantRow(aProducts, aCostSource, unitText, percent, area, f, waterRate,
                                   bandFraction);
        } else {
            // The default rate is per its own area unit; the row's rate is per hectare.
            const double perHectare = f > 0 ? rate * CropUnits().Hectare().Factor / f : 0;
            Put(row, QStringLiteral("Rate"), perHectare);
            Put(row, QStringLiteral("RateStr"), FloatToQuantityText(perHectare, unitText));
            RecalculateRateRow(aProducts, aCostSource, aLookup, unitText, perHectare, f, waterRate,
                               bandFraction, totalWater, area, false);
            RecalculateProductCost(aProducts, aCostSource);
        }
        // The table is compared by address: rows of the recommendation's own products table do not
        // get the crop type and variety.
        if (lookupRow &&
            Int(*aLookup, QStringLiteral("ProductTypeID")) == PlantingMaterialProductType &&
            &aProducts != &fStore.tblRecomProductsHistory) {
            Put(row, QStringLiteral("CropTypeID"), Int(*aLookup, QStringLiteral("CropTypeID")));
            Put(row, QStringLiteral("CropVarietyID"),
                Int(*aLookup, QStringLiteral("CropVarietyID")));
        }
    } else if (entry == QStringLiteral("Spray")) {
        // A row led by its water percentage ignores the spray flag. This return leaves the edited
        // field set in the store; ProductFieldChange clears it afterwards.
        if (Int(row, QStringLiteral("DominantRate")) != 0)
            return;
        fStore.SetProductField({});
        // The rate itself stays and the rest is worked out from it. Without spraying the band
        // fraction is passed as 1, so the band no longer reduces the treated area.
        if (Flag(row, QStringLiteral("Spray"))) {
            RecalculateRateRow(aProducts, aCostSource, aLookup, unitText, rate, fRatePerFactor,
                               waterRate, bandFraction, totalWater, area, true);
        } else {
            Put(row, QStringLiteral("Spray"), false);
            RecalculateRateRow(aProducts, aCostSource, aLookup, unitText, rate, fRatePerFactor,
                               waterRate, 1, totalWater, area, true);
        }
        Put(row, QStringLiteral("DominantRate"), 0);
        Put(row, QStringLiteral("RateStr"), FloatToQuantityText(rate, unitText));
    } else if (matched("RateStr")) {
        // A typed rate takes the lead from the water percentage, which is why DominantRate goes to
        // 0. A rate of 0 leaves the text as typed instead of formatting it with a unit.
        const double newRate = TextToFloat(Text(row, QStringLiteral("RateStr")));
        Put(row, QStringLiteral("Rate"), newRate);
        if (newRate != 0)
            Put(row, QStringLiteral("RateStr"), FloatToQuantityText(newRate, unitText));
        RecalculateRateRow(aProducts, aCostSource, aLookup, unitText, newRate, fRatePerFactor,
                           waterRate, bandFraction, totalWater, area, false);
        Put(row, QStringLiteral("DominantRate"), 0);
        RecalculateProductCost(aProducts, aCostSource);
    } else if (matched("WaterPercent")) {
        // A typed percentage makes the row a sprayed one led by its share of the water. Both flags
        // are set before the quantities are worked out.
        const double percent = TextToFloat(Text(row, QStringLiteral("WaterPercent")));
        Put(row, QStringLiteral("WaterPercentFloat"), percent);
        Put(row, QStringLiteral("WaterPercent"), FloatToQuantityText(percent, unitText));
        Put(row, QStringLiteral("Spray"), true);
        Put(row, QStringLiteral("DominantRate"), 1);
        RecalculateDominantRow(aProducts, aCostSource, unitText, percent, area, fRatePerFactor,
                               waterRate, bandFraction);
    } else if (matched("TotalQuantity")) {
        // Works backwards from the quantity to the rate, the water percentage and the cost.
        const double quantity = TextToFloat(Text(row, QStringLiteral("TotalQuantity")));
        Put(row, QStringLiteral("TotalQuantityFloat"), quantity);
        if (quantity != 0)
            Put(row, QStringLiteral("TotalQuantity"), FloatToQuantityText(quantity, unitText));
        // Inventory already taken for the product was based on the old quantity.
        ResetInventoryUsage(Int(row, QStringLiteral("ProductID")));
        const bool spray = Flag(row, QStringLiteral("Spray"));
        // Spraying covers only the band: 100 over 50 hectares at a band of 50 % is 4 per treated
        // hectare, and without spray 2 per hectare.
        const double newRate =
            spray ? PerPositive(quantity, area * bandFraction) : PerPositive(quantity, area);
        Put(row, QStringLiteral("Rate"), newRate);
        if (quantity != 0)
            Put(row, QStringLiteral("RateStr"), FloatToQuantityText(newRate, unitText));
        if (spray) {
            // A rate of 4 in 200 of water per hectare is 2 percent; without a water rate the
            // percentage is 0.
            const double percent = waterRate > 0 ? newRate / waterRate * 100 : 0;
            Put(row, QStringLiteral("WaterPercentFloat"), percent);
            if (quantity != 0)
                Put(row, QStringLiteral("WaterPercent"), FloatToQuantityText(percent, unitText));
        } else {
            Put(row, QStringLiteral("WaterPercentFloat"), 0.0);
            Put(row, QStringLiteral("WaterPercent"), QString());
        }
        // The cost per hectare is spread over the whole area, not the band: 100 at 3 each cost
        // 300, or 6 per hectare on 50 hectares.
        const double cost = Num(row, QStringLiteral("CostPerUnit")) * quantity;
        PutMoney(row, QStringLiteral("ProductCost"), cost);
        PutMoney(row, QStringLiteral("CostperHectare"), PerPositive(cost, area));
    } else if (matched("CostPerUnit")) {
        const double cost = Num(row, QStringLiteral("CostPerUnit")) *
                            TextToFloat(Text(row, QStringLiteral("TotalQuantity")));
        PutMoney(row, QStringLiteral("ProductCost"), cost);
        PutMoney(row, QStringLiteral("CostperHectare"), PerPositive(cost, area));
    } else if (matched("ProductCost")) {
        // A typed total is kept and divided both ways: 300 for a quantity of 100 on 50 hectares
        // gives 3 per unit and 6 per hectare.
        const double cost = Num(row, QStringLiteral("ProductCost"));
        const double quantity = TextToFloat(Text(row, QStringLiteral("TotalQuantity")));
        PutMoney(row, QStringLiteral("CostPerUnit"), PerPositive(cost, quantity));
        PutMoney(row, QStringLiteral("CostperHectare"), PerPositive(cost, area));
    } else if (matched("CostPerHectare")) {
        // The edited field's name has a capital P in "Per", while the row's field is spelled
        // CostperHectare. As the match is case sensitive, the store must hold the first spelling.
        const double cost = area * Num(row, QStringLiteral("CostperHectare"));
        const double quantity = TextToFloat(Text(row, QStringLiteral("TotalQuantity")));
        PutMoney(row, QStringLiteral("ProductCost"), cost);
        PutMoney(row, QStringLiteral("CostPerUnit"), PerPositive(cost, quantity));
    }
}

// Renews the money fields from cost per unit and quantity. The cost source is not read; a null one
// means that the stored costs are left as they are. The quantity is parsed from the text field, so
// that text must be up to date before the call.
void TActivityHistoryController::RecalculateProductCost(TMvMemTable& aProducts,
                                                        TDbTable* aCostSource)
{
    if (!aCostSource)
        return;
    const double area = ActivityArea();
    const double cost = Num(aProducts, QStringLiteral("CostPerUnit")) *
                        TextToFloat(Text(aProducts, QStringLiteral("TotalQuantity")));
    BeginEdit(aProducts);
    PutMoney(aProducts, QStringLiteral("ProductCost"), cost);
    PutMoney(aProducts, QStringLiteral("CostperHectare"), PerPositive(cost, area));
}

// Renews the cost after the band has changed the quantity, provided the product is still in the
// lookup. If it isn't, the unit cost is zeroed too, so a later recalculation from it also gives 0.
// The form's lookup is used when none is passed.
void TActivityHistoryController::UpdateProductCostOnBandChanged(TMvMemTable& aProducts,
                                                                TDbTable* aLookup)
{
    TDbTable* lookup = aLookup ? aLookup : FormLookup();
    const QString name = Text(aProducts, QStringLiteral("ProductNameLU"));
    BeginEdit(aProducts);
    if (lookup && Seek(*lookup, QStringLiteral("ProductName"), name)) {
        const double cost = Num(aProducts, QStringLiteral("CostPerUnit")) *
                            TextToFloat(Text(aProducts, QStringLiteral("TotalQuantity")));
        PutMoney(aProducts, QStringLiteral("ProductCost"), cost);
        PutMoney(aProducts, QStringLiteral("CostperHectare"), PerPositive(cost, ActivityArea()));
        return;
    }
    LogWarning(
        QStringLiteral("TActivityHistoryController.UpdateProductCostOnBandChanged: Could not "
                       "find product \"%1\" so product cost fields zeroed.")
            .arg(name));
    PutMoney(aProducts, QStringLiteral("CostPerUnit"), 0);
    PutMoney(aProducts, QStringLiteral("ProductCost"), 0);
    PutMoney(aProducts, QStringLiteral("CostperHectare"), 0);
}

// Drops the inventory taken for a product, on the planting form only, and marks the reset both in
// the controller and on the product row.
void TActivityHistoryController::ResetInventoryUsage(int32_t aProductID)
{
    if (FormKind() != TCropCalcFormKind::ccfPlanting)
        return;
    IInventoryUsage* usage = CalcForm()->InventoryUsage();
    // DeleteFromMemory stands last because it changes the usage: it must not run unless the form
    // wants the inventory cleared.
    if (CalcForm()->ClearInventoryOnProductChange() && usage &&
        usage->DeleteFromMemory(aProductID)) {
        fInventoryUsageReset = true;
        if (TMvMemTable* products = &fStore.tblProductHistory; products && products->Active()) {
            BeginEdit(*products);
            Put(*products, QStringLiteral("InventoryUsageReset"), true);
        }
    }
    // Runs whether or not anything was deleted, so the cost columns are brought up to date in both
    // cases.
    CalcForm()->SetCostColumnsWriteAccess();
}

// Turns a cost per purchase unit into one per rate unit through the units' factors. With factors
// of 20 and 1, a cost of 100 becomes 5. If either unit is unknown or has no positive factor, the
// cost is returned unchanged.
double TActivityHistoryController::ConvertDefaultRateCost(int32_t aPurchaseUnitID,
                                                          int32_t aDefRateUnitID, double aCost)
{
    const auto factor = [this](int32_t aUnitID) {
        return fMeasUnits.FindKey({aUnitID}) ? fMeasUnits.Factor() : 0.0;
    };
    const double purchase = factor(aPurchaseUnitID);
    const double defRate = factor(aDefRateUnitID);
    if (purchase > 0 && defRate > 0)
        return aCost / (purchase / defRate);
    return aCost;
}

// Appends the recommendation's spray row and products to the current activity. Rows already there
// are not removed.
void TActivityHistoryController::CopyRecommendationToActivity(int32_t aRecommendationID)
{
    const QList<QSqlRecord> spray =
        RecommendationRows(fStore.Database(), QStringLiteral("RecSprayH"), aRecommendationID);
    // The spray row is copied only when there is exactly one; none or several leave the activity's
    // spray table alone.
    if (spray.size() == 1) {
        AppendRow(spray.first(), fStore.tblActivitySpray,
                  {QStringLiteral("ActivityHistoryID"), QStringLiteral("SeasonID")});
        fStore.tblActivitySpray.Post();
    }
    for (const QSqlRecord& product :
         RecommendationRows(fStore.Database(), QStringLiteral("RecPrH"), aRecommendationID)) {
        // The keys and season are left out so that the new row does not take over the identity of
        // the recommendation's row. It is still unposted when ApplyRecommendationProduct takes it
        // on.
        AppendRow(product, fStore.tblProductHistory,
                  {QStringLiteral("ProductHistoryID"), QStringLiteral("ActivityHistoryID"),
                   QStringLiteral("SeasonID"), QStringLiteral("RecomProdHistID")});
        ApplyRecommendationProduct();
    }
}

// Finishes the product row just appended: cost per unit from the product list, then quantities and
// cost, then the post.
void TActivityHistoryController::ApplyRecommendationProduct()
{
    TMvMemTable& row = fStore.tblProductHistory;
    TDbTable* lookup = FormLookup();
    const bool found = lookup && Seek(*lookup, QStringLiteral("ProductName"),
                                      Text(row, QStringLiteral("ProductNameLU")));
    BeginEdit(row);
    // Set before the recalculation, which multiplies it by the quantity. A product that isn't
    // found keeps the unit cost it came with.
    if (found)
        PutMoney(row, QStringLiteral("CostPerUnit"),
                 ConvertDefaultRateCost(Int(*lookup, QStringLiteral("PurchaseUnitID")),
                                        Int(*lookup, QStringLiteral("DefRateUnitID")),
                                        Num(*lookup, QStringLiteral("DefRateCost"))));
    // Names the field that leads the row as if the user had typed it, so the matching branch of
    // RecalculateProductRow derives the others from it.
    fStore.SetProductField(Int(row, QStringLiteral("DominantRate")) != 0
                               ? QStringLiteral("WaterPercent")
                               : QStringLiteral("RateStr"));
    RecalculateProductRowForForm(false);
    // The recalculation may already have ended the edit, so the state is checked before posting.
    if (Editing(row))
        row.Post();
}

void TActivityHistoryController::SumProductCost(TMvMemTable& aProducts)
{
    if (fStore.ProductCostSumSuppressed())
        return;
    // Summed where the rows are stored, the row being edited as the edit holds it, so that a
    // change of one field is counted at once and the cursor stays on the row the user is in.
    const int activityField = aProducts.FieldIndex(QStringLiteral("ActivityHistoryID"));
    const int costField = aProducts.FieldIndex(QStringLiteral("ProductCost"));
    const int32_t activityID = Int(fStore.tblActivityHistory, QStringLiteral("ActivityHistoryID"));
    // Only an edit has a stored record to leave out; in insert state this stays -1 and the new row
    // is added after the loop.
    const int edited =
        aProducts.State() == TDbDataSetState::dsEdit ? aProducts.CurrentRecord() : -1;
    double sum = 0;
    for (int record = 0; record < aProducts.StoredCount(); ++record) {
        // Deleted rows are still among the stored ones and have to be skipped, as do rows of other
        // activities.
        if (record == edited || aProducts.Status(record) == TUpdateStatus::usDeleted ||
            aProducts.Value(record, activityField).toInt() != activityID)
            continue;
        sum += aProducts.Value(record, costField).toDouble();
    }
    // With stored costs of 100 and 50, where the second is being changed to 70, the loop gives 100
    // and this adds 70, making 170.
    if (Editing(aProducts) && Int(aProducts, QStringLiteral("ActivityHistoryID")) == activityID)
        sum += Num(aProducts, QStringLiteral("ProductCost"));
    PutActivityCost(QStringLiteral("ProductCost"), sum);
}

// Handles a change in a product row: it saves the spray choice to the product if that was the
// edit, then recalculates the row.
void TActivityHistoryController::ProductFieldChange(const QString& aField)
{
    TMvMemTable& row = fStore.tblProductHistory;
    // This has to come before the recalculation, which clears the field name tested here.
    if (fStore.ProductField() == QStringLiteral("Spray") && !aField.isEmpty() &&
        Seek(fStore.tblProduct, QStringLiteral("ProductID"),
             Int(row, QStringLiteral("ProductID")))) {
        // The product's own spray setting follows the last choice made on an activity.
        fStore.tblProduct.Edit();
        Put(fStore.tblProduct, QStringLiteral("Spray"), Flag(row, QStringLiteral("Spray")));
        fStore.tblProduct.Post();
    }
    if (!fStore.ProductField().isEmpty()) {
        RecalculateProductRowForForm(false);
        // Cleared again because some paths through the recalculation return without using the
        // field, and a name left behind would be applied to the next change.
        fStore.SetProductField({});
    }
}
