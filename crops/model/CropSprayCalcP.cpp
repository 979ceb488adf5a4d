// The spray row of an activity (water rate, band, tank volume, total water, tank loads) and the
// product rows it drives: a rate-driven row takes its share of the water from its rate, a
// water-percent-driven row its rate from its share of the water.

#include "crops/model/CropActivityCalcFormI.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropActivityOpenFormI.h"
#include "crops/model/CropTypesX.h"
#include "crops/model/CropUnitsP.h"
#include "database/memtable/MvMemTable.h"

using namespace CropCalcRows;

namespace {

// Recomputes the figures that depend on whichever spray field was last entered, then carries the
// result into the product rows. The entered field's name is held in the store as a mark.
// RecalculateSpray reads the mark, picks a branch by it and clears it, so callers set it before
// each call. These names serve both as values of that mark and as field names. Tables come either
// from the open form, through ResolveForForm, or from the activity type. An area change takes the
// same path, with the water rate marked as the entry.
const QString WaterRate = QStringLiteral("WaterRate");
const QString Band = QStringLiteral("Band");
const QString TankVolume = QStringLiteral("TankVolume");
const QString TotalWater = QStringLiteral("TotalWater");
const QString NumberOfTanks = QStringLiteral("NumberOfTanks");

// The spray row's number field of a text field, and the text from its number.
void PutSprayValue(IDbDataSet& aSpray, const QString& aField, double aValue, const char* aSuffix)
{
    // Calculations read the "Float" twin and not the suffixed text, so both must be written
    // together. NumberOfTanks has no such twin here and is written directly as a number.
    Put(aSpray, aField + QStringLiteral("Float"), aValue);
    Put(aSpray, aField, FloatToQuantityText(aValue, QString::fromLatin1(aSuffix)));
}

// The number of a text field read into its number field; the text is written again with its
// suffix unless the number is 0, when it stays as entered.
double ReadSprayText(IDbDataSet& aSpray, const QString& aField, const char* aSuffix)
{
    // The number is stored even when it is 0, so a cleared entry also clears the value that later
    // calculations read.
    const double value = TextToFloat(Text(aSpray, aField));
    Put(aSpray, aField + QStringLiteral("Float"), value);
    if (value != 0)
        Put(aSpray, aField, FloatToQuantityText(value, QString::fromLatin1(aSuffix)));
    return value;
}

} // namespace

// Gives null both when no form is open and when the open form does not implement ICropCalcForm, so
// callers must test the result.
ICropCalcForm* TActivityHistoryController::CalcForm() const
{
    return dynamic_cast<ICropCalcForm*>(fOpenForm);
}

// Built from the database on the first call and reused while fCropUnits stays set, so later unit
// changes in the database are not read by this method.
const TCropUnits& TActivityHistoryController::CropUnits()
{
    if (!fCropUnits)
        fCropUnits = std::make_shared<const TCropUnits>(fStore.Database());
    return *fCropUnits;
}

TCropCalcFormKind TActivityHistoryController::FormKind() const
{
    return CalcForm() ? CalcForm()->CalcFormKind() : TCropCalcFormKind::ccfNone;
}

// True only if CalcForm() is not null, because FormKind gives ccfNone without one. Code behind
// this test therefore uses CalcForm() without checking it again.
bool TActivityHistoryController::FormHasProductGrids() const
{
    const TCropCalcFormKind kind = FormKind();
    return kind == TCropCalcFormKind::ccfPlanting || kind == TCropCalcFormKind::ccfRecommendation ||
           kind == TCropCalcFormKind::ccfCropPlan;
}

int32_t TActivityHistoryController::ActivityTypeID() const
{
    return Int(fStore.tblActivityHistory, QStringLiteral("ActivityTypeID"));
}

double TActivityHistoryController::ActivityArea() const
{
    return Num(fStore.tblActivityHistory, QStringLiteral("ActivityArea"));
}

// Never null: without a form lookup it falls back to the store's own product table.
TDbTable* TActivityHistoryController::FormLookup() const
{
    if (FormHasProductGrids() && CalcForm()->ProductLookup())
        return CalcForm()->ProductLookup();
    return &fStore.ltProduct;
}

// Null for an activity type that has neither product nor recommendation rows. RecalculateSpray
// accepts that for the spray table and for the products.
TMvMemTable* TActivityHistoryController::TypeSprayTable() const
{
    const int32_t type = ActivityTypeID();
    if (ActivityHasProductRows(type))
        return &fStore.tblActivitySpray;
    if (ActivityHasRecommendationRows(type))
        return &fStore.tblRecomSprayHistory;
    return nullptr;
}

TMvMemTable* TActivityHistoryController::TypeProductTable() const
{
    const int32_t type = ActivityTypeID();
    if (ActivityHasProductRows(type))
        return &fStore.tblProductHistory;
    if (ActivityHasRecommendationRows(type))
        return &fStore.tblRecomProductsHistory;
    return nullptr;
}

// Each table the form leaves out is replaced on its own by the store's table, so a form may supply
// its grids and still use the store's units. The cost source is the exception: a null from the
// form stays null.
TActivityHistoryController::TCalcSet TActivityHistoryController::ResolveForForm() const
{
    TCalcSet set;
    const bool recommendation = ActivityHasRecommendationRows(ActivityTypeID());
    if (FormHasProductGrids()) {
        set.Spray = CalcForm()->SprayGridData() ? CalcForm()->SprayGridData() : TypeSprayTable();
        set.Products =
            CalcForm()->ProductGridData() ? CalcForm()->ProductGridData() : TypeProductTable();
        set.Lookup = CalcForm()->ProductLookup() ? CalcForm()->ProductLookup() : &fStore.ltProduct;
        set.Units = CalcForm()->UnitTable() ? CalcForm()->UnitTable() : &fStore.ltMeasUnit;
        // Both the form and the activity type must be a recommendation to drop costs here, while
        // without a product-grid form the type alone decides. A null cost source also stops the
        // tank count from following the rate, band or total water.
        const bool noCosts = FormKind() == TCropCalcFormKind::ccfRecommendation && recommendation;
        set.CostSource = noCosts ? nullptr : CalcForm()->CostSource();
        return set;
    }
    set.Spray = TypeSprayTable();
    set.Products = TypeProductTable();
    set.Lookup = &fStore.ltProduct;
    set.Units = &fStore.ltMeasUnit;
    set.CostSource = recommendation ? nullptr : &fStore.tblStorageBatch;
    return set;
}

// Moves the cursor of aUnits to the unit it finds. aFound tells a missing unit from one whose
// abbreviation is blank, as both give an empty text.
QString TActivityHistoryController::UnitText(TDbTable* aUnits, int32_t aUnitID, bool* aFound)
{
    const bool found = aUnits && Seek(*aUnits, QStringLiteral("Measurement Units ID"), aUnitID);
    if (aFound)
        *aFound = found;
    if (!found)
        return {};
    const QString abbrev = Text(*aUnits, QStringLiteral("Abbrev"));
    // Only a lone lower-case "l" is changed, as it is easily read as a 1; "ml" stays as it is.
    return abbrev == QStringLiteral("l") ? QStringLiteral("L") : abbrev;
}

// The spray row is put in edit state but not posted here; that is left to the caller. Product rows
// are posted one by one. With no mark set, or an unknown one, nothing is computed.
void TActivityHistoryController::RecalculateSpray(TMvMemTable* aSpray, TMvMemTable* aProducts,
                                                  TDbTable* aCostSource, TDbTable* aUnits,
                                                  TDbTable* aLookup)
{
    // Kept as a copy because the mark is cleared below, while the product loop still has to know
    // whether the band was the entry.
    const QString entry = fStore.SprayField();
    const double area = ActivityArea();
    if (!aSpray)
        return;
    IDbDataSet& spray = *aSpray;
    BeginEdit(spray);

    // Area times the band's share times the rate: 10 ha at a 50 % band and 100 L/ha gives 10 * (50
    // / 100 * 100) = 500 L. If the rate or the band has no value, the earlier total stays.
    const auto totalWaterFromRate = [&] {
        if (HasValue(spray, QStringLiteral("WaterRateFloat")) &&
            HasValue(spray, QStringLiteral("BandFloat")))
            PutSprayValue(spray, TotalWater,
                          area * (Num(spray, QStringLiteral("BandFloat")) / 100 *
                                  Num(spray, QStringLiteral("WaterRateFloat"))),
                          "L");
    };
    // A recommendation's spray row has no tanks.
    const bool hasTanks = spray.FindField(NumberOfTanks).IsValid();
    // The count is not rounded: 500 L in a 200 L tank gives 2.5. Without a positive tank volume it
    // becomes 0, which avoids a division by zero.
    const auto tanksFromTotal = [&] {
        if (!hasTanks)
            return;
        const double tank = Num(spray, QStringLiteral("TankVolumeFloat"));
        Put(spray, NumberOfTanks,
            tank > 0 ? Num(spray, QStringLiteral("TotalWaterFloat")) / tank : 0.0);
    };

    if (entry == WaterRate) {
        fStore.SetSprayField({});
        ReadSprayText(spray, WaterRate, "L/ha");
        totalWaterFromRate();
        // A recommendation is not mixed in tanks.
        if (aCostSource && aProducts != &fStore.tblRecomProductsHistory)
            tanksFromTotal();
    } else if (entry == Band) {
        fStore.SetSprayField({});
        ReadSprayText(spray, Band, "%");
        totalWaterFromRate();
        if (aCostSource)
            tanksFromTotal();
    } else if (entry == TankVolume) {
        // Tank size changes neither the water per hectare nor the total, so this branch returns
        // before the product rows. A volume of 0 leaves the previous tank count in place.
        fStore.SetSprayField({});
        const double tank = ReadSprayText(spray, TankVolume, "L");
        if (hasTanks && !Text(spray, TotalWater).isEmpty() && tank != 0)
            Put(spray, NumberOfTanks, Num(spray, QStringLiteral("TotalWaterFloat")) / tank);
        return;
    } else if (entry == TotalWater) {
        fStore.SetSprayField({});
        const double total = ReadSprayText(spray, TotalWater, "L");
        if (aCostSource && hasTanks) {
            const double tank = Num(spray, QStringLiteral("TankVolumeFloat"));
            Put(spray, NumberOfTanks, tank != 0 ? total / tank : 0.0);
        }
        // The rate formula turned round: 500 L over 10 ha at a 50 % band gives 500 / (10 * 50 /
        // 100) = 100 L/ha. Without an area or a band there is nothing to divide by, and the old
        // rate stays.
        const double band = Num(spray, QStringLiteral("BandFloat"));
        if (band != 0 && area != 0 && HasValue(spray, QStringLiteral("TotalWaterFloat")))
            PutSprayValue(spray, WaterRate, total / (area * band / 100), "L/ha");
    } else if (entry == NumberOfTanks) {
        fStore.SetSprayField({});
        // The total is held fixed and the tank size follows: 500 L in 2.5 tanks gives 200 L each.
        // Products are unaffected, hence the return.
        const double tanks = hasTanks ? Num(spray, NumberOfTanks) : 0.0;
        if (!Text(spray, TotalWater).isEmpty() && tanks != 0)
            PutSprayValue(spray, TankVolume, Num(spray, QStringLiteral("TotalWaterFloat")) / tanks,
                          "L");
        return;
    } else {
        return;
    }

    if (!aProducts || !aProducts->Active())
        return;
    // The products share the water of the spray row just worked out.
    const double waterRate = Num(spray, QStringLiteral("WaterRateFloat"));
    const double bandFraction = Num(spray, QStringLiteral("BandFloat")) / 100;
    const double totalWater = Num(spray, QStringLiteral("TotalWaterFloat"));
    // Declared outside the loop, so a row whose unit is not found uses the text of the last row
    // that had one, or an empty text if none did.
    QString unitText;
    PostEdit(*aProducts);
    aProducts->First();
    while (!aProducts->Eof()) {
        int32_t defRateUnit = 0;
        int32_t perUnit = 0;
        if (aLookup && aLookup->Active()) {
            // A product not in the lookup takes the units of the lookup's current row.
            if (Seek(*aLookup, QStringLiteral("ProductName"),
                     Text(*aProducts, QStringLiteral("ProductNameLU"))) ||
                (!aLookup->IsEmpty() && !aLookup->Eof())) {
                defRateUnit = Int(*aLookup, QStringLiteral("DefRateUnitID"));
                perUnit = Int(*aLookup, QStringLiteral("DefRatePerUnitID"));
            }
        }
        bool found = false;
        // The text is taken before the next Seek, which moves the same units table to another row.
        const QString text = UnitText(aUnits, defRateUnit, &found);
        if (found)
            unitText = text;
        const double factor =
            aUnits && Seek(*aUnits, QStringLiteral("Measurement Units ID"), perUnit)
                ? Num(*aUnits, QStringLiteral("Factor"))
                : 0.0;
        // DominantRate chooses which value is fixed: when it is nonzero the water percentage
        // drives the row, otherwise the rate does.
        if (Int(*aProducts, QStringLiteral("DominantRate")) != 0)
            RecalculateDominantRow(*aProducts, aCostSource, unitText,
                                   TextToFloat(Text(*aProducts, QStringLiteral("WaterPercent"))),
                                   area, factor, waterRate, bandFraction);
        else
            RecalculateRateRow(*aProducts, aCostSource, aLookup, unitText,
                               Num(*aProducts, QStringLiteral("Rate")), factor, waterRate,
                               bandFraction, totalWater, area, entry == Band);
        // Both row methods begin an edit and leave it open, so the row is posted here before the
        // cursor moves on.
        aProducts->Post();
        aProducts->Next();
    }
}

// The rate stays fixed. At 2 per ha with 100 L/ha of water, the share is 2 / 100 * 100 = 2 %, and
// 10 ha at a 50 % band needs 10 * 2 * 0.5 = 10. A product not flagged Spray ignores the band,
// giving 20, and has its water percentage cleared.
void TActivityHistoryController::RecalculateRateRow(TMvMemTable& aProducts, TDbTable* aCostSource,
                                                    TDbTable* aLookup, const QString& aUnitText,
                                                    double aRate, double /*aRatePerFactor*/,
                                                    double aWaterRate, double aBandFraction,
                                                    double /*aTotalWater*/, double aArea,
                                                    bool aBandChanged)
{
    fStore.SetProductField({});
    BeginEdit(aProducts);
    double total = 0;
    if (Flag(aProducts, QStringLiteral("Spray"))) {
        // With no water rate the share is set to 0 instead of dividing by zero.
        const double percent = aWaterRate > 0 ? aRate / aWaterRate * 100 : 0;
        Put(aProducts, QStringLiteral("WaterPercentFloat"), percent);
        Put(aProducts, QStringLiteral("WaterPercent"), FloatToQuantityText(percent, aUnitText));
        total = aArea * aRate * aBandFraction;
    } else {
        Put(aProducts, QStringLiteral("WaterPercentFloat"), 0.0);
        Put(aProducts, QStringLiteral("WaterPercent"), QString());
        total = aRate * aArea;
    }
    Put(aProducts, QStringLiteral("TotalQuantityFloat"), total);
    Put(aProducts, QStringLiteral("TotalQuantity"), FloatToQuantityText(total, aUnitText));
    // A sprayed row's total depends on rate, area and band but not on the water rate, so a new
    // water rate alone leaves the quantity to be costed unchanged.
    if (aBandChanged && aCostSource)
        UpdateProductCostOnBandChanged(aProducts, aLookup);
    ResetInventoryUsage(Int(aProducts, QStringLiteral("ProductID")));
    if (CalcForm() && FormHasProductGrids())
        CalcForm()->RepaintProductGrid();
}

// The reverse of RecalculateRateRow: 2 % of 100 L/ha gives a rate of 2, and 10 ha at a 50 % band
// gives a total of 10. A row not flagged Spray keeps its rate and total, but is still costed.
void TActivityHistoryController::RecalculateDominantRow(
    TMvMemTable& aProducts, TDbTable* aCostSource, const QString& aUnitText, double aWaterPercent,
    double aArea, double /*aRatePerFactor*/, double aWaterRate, double aBandFraction)
{
    fStore.SetProductField({});
    BeginEdit(aProducts);
    if (Flag(aProducts, QStringLiteral("Spray"))) {
        const double rate = aWaterRate * aWaterPercent / 100;
        Put(aProducts, QStringLiteral("Rate"), rate);
        Put(aProducts, QStringLiteral("RateStr"), FloatToQuantityText(rate, aUnitText));
        const double total = rate * aArea * aBandFraction;
        Put(aProducts, QStringLiteral("TotalQuantityFloat"), total);
        Put(aProducts, QStringLiteral("TotalQuantity"), FloatToQuantityText(total, aUnitText));
        ResetInventoryUsage(Int(aProducts, QStringLiteral("ProductID")));
    }
    if (!aCostSource)
        return;
    // The cost uses the quantity text and not its number field, so it agrees with the quantity as
    // displayed, including any rounding in that text.
    const double cost = Num(aProducts, QStringLiteral("CostPerUnit")) *
                        TextToFloat(Text(aProducts, QStringLiteral("TotalQuantity")));
    PutMoney(aProducts, QStringLiteral("ProductCost"), cost);
    PutMoney(aProducts, QStringLiteral("CostperHectare"), PerPositive(cost, aArea));
}

// The spray mark must be set before this call; without it the tables are resolved and the grid
// repainted, but no figures change.
void TActivityHistoryController::RecalculateSprayForForm()
{
    const TCalcSet set = ResolveForForm();
    RecalculateSpray(set.Spray, set.Products, set.CostSource, set.Units, set.Lookup);
    if (CalcForm() && FormHasProductGrids())
        CalcForm()->RepaintSprayGrid();
}

// The activity row must already hold the new area, since the argument is not read. The spray row
// is worked out first because product shares depend on its water rate and band.
void TActivityHistoryController::RefreshSprayAndProductsForArea(double /*aArea*/)
{
    // Every row reads the new area from the activity row. The spray row refreshed is the one
    // of the tables chosen here, also with no form open: a recommendation's own.
    const TCropCalcFormKind kind = FormKind();
    // A planting or crop plan form takes precedence over the activity type, which decides only
    // when neither of these is open.
    const bool activityTables =
        kind == TCropCalcFormKind::ccfPlanting || kind == TCropCalcFormKind::ccfCropPlan;
    const bool recommendation =
        !activityTables && (kind == TCropCalcFormKind::ccfRecommendation ||
                            ActivityHasRecommendationRows(ActivityTypeID()));
    TMvMemTable* spray = recommendation ? &fStore.tblRecomSprayHistory : &fStore.tblActivitySpray;
    TMvMemTable* products =
        recommendation ? &fStore.tblRecomProductsHistory : &fStore.tblProductHistory;
    // A form's grids give the rows they show: the crop plan's are on the copied activity's own,
    // a recommendation's too.
    if (FormHasProductGrids()) {
        if (TMvMemTable* grid = CalcForm()->SprayGridData())
            spray = grid;
        if (TMvMemTable* grid = CalcForm()->ProductGridData())
            products = grid;
    }

    // A row still being edited counts even when the table reports itself empty.
    if (spray->Active() && (!spray->IsEmpty() || Editing(*spray))) {
        BeginEdit(*spray);
        // Marking the water rate as the entry keeps the rate and lets the total follow the area:
        // at 100 L/ha and a 50 % band, going from 10 to 20 ha raises 500 L to 1000 L. Marking the
        // total instead would change the rate.
        fStore.SetSprayField(WaterRate);
        if (FormHasProductGrids())
            RecalculateSprayForForm();
        else
            RecalculateSpray(spray, products, recommendation ? nullptr : &fStore.tblStorageBatch,
                             &fStore.ltMeasUnit, &fStore.ltProduct);
        if (Editing(*spray))
            spray->Post();
    }

    if (!products->Active())
        return;
    // A pending product edit is settled before the cursor moves. If posting it throws, the unsaved
    // changes are dropped so that the remaining rows can still be refreshed.
    if (Editing(*products)) {
        try {
            products->Post();
        } catch (const std::exception&) {
            products->Cancel();
        }
    }
    if (products->IsEmpty())
        return;
    // The row count is taken once and limits the loop, so it ends even if posting rows keeps the
    // cursor from reaching the end.
    const qint64 count = products->RecordCount();
    products->First();
    for (qint64 i = 0; i < count && !products->Eof(); ++i) {
        // Set again for each row because the row calculations above clear this mark. It names the
        // value to hold fixed, the water percentage or the rate, so that the rest follows the new
        // area.
        fStore.SetProductField(Int(*products, QStringLiteral("DominantRate")) != 0
                                   ? QStringLiteral("WaterPercent")
                                   : QStringLiteral("RateStr"));
        RecalculateProductRowForForm(false);
        ResetInventoryUsage(Int(*products, QStringLiteral("ProductID")));
        if (Editing(*products))
            products->Post();
        products->Next();
    }
}
