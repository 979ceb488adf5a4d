// The activity row's totals: the activity cost and the per-hectare figures, everything that
// follows from a new activity area, the yield and income of a harvest by yield type and by
// paddock, the water of an irrigation and the water use index.

#include "core/base/MvNumber.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "crops/model/CropActivityCalcFormI.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "database/memtable/MvMemTable.h"

#include <cmath>

using namespace CropCalcRows;

namespace {

// For these form kinds ActivityCost isn't the sum of the four cost fields.
// RecalculateActivityTotals gives some of them a branch of their own; ccfRecommendation has none
// and goes straight on to the per-hectare cost, unless its activity type takes the cost from the
// per-hectare figure.
bool FormSumsNoCosts(TCropCalcFormKind aKind)
{
    return aKind == TCropCalcFormKind::ccfMonitoringTest ||
           aKind == TCropCalcFormKind::ccfRecommendation ||
           aKind == TCropCalcFormKind::ccfGeneral || aKind == TCropCalcFormKind::ccfWaterUseIndex;
}

// The rows in their order and range, without the filter, which comes back afterwards.
class TUnfiltered
{
public:
    // The filter text and its state are read before the filter is switched off, so the destructor
    // can put back exactly what was there. A table that wasn't filtered is left alone at both
    // ends.
    explicit TUnfiltered(TMvMemTable& aRows)
        : fRows(aRows)
        , fFiltered(aRows.Filtered())
        , fFilter(aRows.Filter())
    {
        if (fFiltered)
            fRows.SetFiltered(false);
    }
    // Runs on every way out of the scope, an early return or an exception included. The text goes
    // back before filtering is switched on, so the rows are never filtered by something else in
    // between.
    ~TUnfiltered()
    {
        if (fFiltered) {
            fRows.SetFilter(fFilter);
            fRows.SetFiltered(true);
        }
    }
    // A copy would restore the filter a second time, perhaps while the first object still needs it
    // off.
    TUnfiltered(const TUnfiltered&) = delete;
    TUnfiltered& operator=(const TUnfiltered&) = delete;

private:
    // Held by reference, so the table has to outlive this object.
    TMvMemTable& fRows;
    bool fFiltered;
    QString fFilter;
};

// Hours worked out for a new area, to the hundredth, halves away from zero.
double ScaledHours(double aHours, double aRatio)
{
    // With the area going from 10 to 15 the ratio is 1.5, and 3.25 hours become 4.875, stored as
    // 4.88. The rounding is kept in the row, so going there and back can drift: 1 hour at a ratio
    // of 1/3 gives 0.33, and at 3 gives 0.99.
    return RoundDecimal(aRatio * aHours, 2);
}

QString TwoDecimals(double aValue)
{
    return MvFormatSettings::FormatFloat(QStringLiteral("0.00"), aValue, TFormatSettings());
}

} // namespace

// The callbacks capture this controller, so the store must not call them once the controller is
// gone.
void TActivityHistoryController::ConnectCalculations()
{
    TdmCropActivity::TCalculations& calculations = fStore.Calculations();
    // The field name passed in is ignored, because CostFieldChanged takes the entry from the
    // store's CostField and clears it there.
    calculations.CostField = [this](const QString&) { CostFieldChanged(); };
    calculations.Yield = [this] { YieldChanged(); };
    calculations.PaddockYield = [this] { PaddockYieldChanged(); };
    calculations.Product = [this](TMvMemTable&, const QString& aField) {
        ProductFieldChange(aField);
    };
    calculations.WaterUse = [this] { UpdateWaterUseIndex(); };
    calculations.ActivityArea = [this] { RecalculateActivityArea(); };
    calculations.MachineryCosts = [this] { MachineryCostsChanged(); };
    calculations.LabourCosts = [this] { LabourCostsChanged(); };
    calculations.ProductCost = [this] { ProductCostChanged(); };
}

// Brings the activity row's cost, or the form's own totals, into line with the fields they derive
// from. The row is put into edit and not posted here, so saving it is left to the caller.
void TActivityHistoryController::RecalculateActivityTotals()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    const int32_t type = ActivityTypeID();
    const TCropCalcFormKind kind = FormKind();
    BeginEdit(activity);
    // Both the form kind and the activity type must allow summing. When they do, whatever stood in
    // ActivityCost is replaced by the sum, a typed total included.
    if (!FormSumsNoCosts(kind) && !ActivityCostNotSummed(type)) {
        PutMoney(activity, QStringLiteral("ActivityCost"),
                 Num(activity, QStringLiteral("MachineryCost")) +
                     Num(activity, QStringLiteral("LabourCost")) +
                     Num(activity, QStringLiteral("ProductCost")) +
                     Num(activity, QStringLiteral("WaterCost")));
        UpdateActivityCostPerHectare();
        return;
    }
    if (kind == TCropCalcFormKind::ccfMonitoringTest) {
        CalcForm()->UpdateTestCost();
    } else if (::ActivityCostFromPerHectare(type)) {
        // The leading :: picks the free function that tests the type; without it the member of the
        // same name, which does the calculation, would hide it.
        ActivityCostFromPerHectare();
    } else if (kind == TCropCalcFormKind::ccfGeneral) {
        // Income less cost goes only to the form. The row keeps the two amounts it is worked out
        // from.
        CalcForm()->SetGeneralTotal(Num(activity, QStringLiteral("ActivityIncome")) -
                                    Num(activity, QStringLiteral("ActivityCost")));
    } else if (kind == TCropCalcFormKind::ccfWaterUseIndex) {
        // UpdateWaterUseIndex returns at once when the store names no water use field, and it
        // clears the name after each use, so the field has to be chosen before the call.
        CalcForm()->SetDominantWaterUseField();
        UpdateWaterUseIndex();
    }
    UpdateActivityCostPerHectare();
}

void TActivityHistoryController::UpdateActivityCostPerHectare()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    const double area = ActivityArea();
    const double cost = Num(activity, QStringLiteral("ActivityCost"));
    if (FormKind() == TCropCalcFormKind::ccfGeneral) {
        // Without an area the form keeps the figure it last showed, since there is nothing to
        // divide by.
        if (area > 0)
            CalcForm()->SetGeneralTotalPerHectare(
                (Num(activity, QStringLiteral("ActivityIncome")) - cost) / area);
        return;
    }
    BeginEdit(activity);
    // A cost of 0 or less gives 0 per hectare whatever the area; 500 over 20 hectares gives 25. A
    // positive cost without an area leaves the per-hectare figure as it was, ready to be scaled
    // when an area arrives.
    if (cost <= 0)
        PutMoney(activity, QStringLiteral("ActivityCostPerHectare"), 0);
    else if (area > 0)
        PutMoney(activity, QStringLiteral("ActivityCostPerHectare"), cost / area);
}

void TActivityHistoryController::ActivityCostFromPerHectare()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    const double area = ActivityArea();
    // Multiplying by a missing area would wipe the cost, so both figures stay as they are until
    // there is one.
    if (area <= 0)
        return;
    BeginEdit(activity);
    PutMoney(activity, QStringLiteral("ActivityCost"),
             Num(activity, QStringLiteral("ActivityCostPerHectare")) * area);
}

void TActivityHistoryController::SetActivityCostFromRows(const QString& aActivityField,
                                                         const QString& aDetailField,
                                                         IDbDataSet* aRows)
{
    // With no detail rows the activity's cost isn't set to 0. It may have been typed in, or come
    // from a per-hectare figure.
    if (aActivityField.isEmpty() || aDetailField.isEmpty() || !HasRows(aRows))
        return;
    PutActivityCost(aActivityField, SumField(aDetailField, aRows));
}

void TActivityHistoryController::PutActivityCost(const QString& aActivityField, double aSum)
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    const double area = ActivityArea();
    // Rounded before the tests below, so a sum that rounds to 0 clears the per-hectare figure, and
    // the figure is divided from the amount written to the row.
    const double sum = RoundToCurrency(aSum);
    BeginEdit(activity);
    PutMoney(activity, aActivityField, sum);
    // The field passed in must have a partner in the activity table with the same name plus
    // PerHectare.
    const QString perHectare = aActivityField + QStringLiteral("PerHectare");
    // A sum without an area falls through both branches and keeps the old per-hectare figure.
    if (sum != 0 && area > 0)
        PutMoney(activity, perHectare, sum / area);
    else if (sum == 0)
        PutMoney(activity, perHectare, 0);
    RecalculateActivityTotals();
}

void TActivityHistoryController::ProductCostChanged()
{
    // An activity type without a product table has no product cost to sum, and the row isn't
    // touched.
    if (TMvMemTable* products = TypeProductTable())
        SumProductCost(*products);
}

// Works out what follows from the cost field named in the store. A name without a branch of its
// own still leads to the recalculation of the totals at the end.
void TActivityHistoryController::CostFieldChanged()
{
    if (fStore.CostField().isEmpty())
        return;
    const QString name = fStore.CostField() + QStringLiteral("Changed");
    // Cleared before any branch runs, so a nested call caused by the writes below finds no field
    // and returns.
    fStore.SetCostField({});
    if (name == QStringLiteral("ProductCostChanged")) {
        ProductCostChanged();
    } else if (name == QStringLiteral("MachineryCostsChanged")) {
        MachineryCostsChanged();
    } else if (name == QStringLiteral("LabourCostsChanged")) {
        LabourCostsChanged();
    } else if (name == QStringLiteral("MachineryCostPerHectareChanged") ||
               name == QStringLiteral("LabourCostPerHectareChanged")) {
        // A cost per hectare (typed, or from a template) gives the activity's cost.
        TMvMemTable& activity = fStore.tblActivityHistory;
        // Cutting the 17 characters of PerHectareChanged off MachineryCostPerHectareChanged leaves
        // MachineryCost, the name of the total to write.
        const QString cost = name.chopped(int(qstrlen("PerHectareChanged")));
        BeginEdit(activity);
        PutMoney(activity, cost,
                 ActivityArea() * Num(activity, cost + QStringLiteral("PerHectare")));
    } else if (name == QStringLiteral("ActivityCostPerHectareChanged")) {
        ActivityCostFromPerHectare();
    } else if (name == QStringLiteral("ActivityCostChanged") ||
               name == QStringLiteral("ActivityIncomeChanged") ||
               name == QStringLiteral("GeneralActivityIncomeChanged")) {
        // A total typed, or a set-up's total, gives its per-hectare figure, which is what a
        // later change of area scales. A set-up gives either the total or the per-hectare
        // figure: a total of 0 leaves the per-hectare figure that follows it to decide.
        TMvMemTable& activity = fStore.tblActivityHistory;
        // Both income names, with and without General, lead to the same ActivityIncome field.
        const QString total = name == QStringLiteral("ActivityCostChanged")
                                  ? QStringLiteral("ActivityCost")
                                  : QStringLiteral("ActivityIncome");
        const double value = Num(activity, total);
        // An income of 1200 over 40 hectares gives 30 per hectare. Without an area the old
        // per-hectare figure stays.
        if (value != 0 && ActivityArea() > 0) {
            BeginEdit(activity);
            PutMoney(activity, total + QStringLiteral("PerHectare"), value / ActivityArea());
        }
    } else if (name == QStringLiteral("ActivityIncomePerHectareChanged") ||
               name == QStringLiteral("GeneralActivityIncomePerHectareChanged")) {
        TMvMemTable& activity = fStore.tblActivityHistory;
        // Without an area the income isn't overwritten with 0. ActivityAreaChanged works it out
        // from the per-hectare figure once an area is there.
        if (ActivityArea() > 0) {
            BeginEdit(activity);
            PutMoney(activity, QStringLiteral("ActivityIncome"),
                     Num(activity, QStringLiteral("ActivityIncomePerHectare")) * ActivityArea());
        }
    } else if (name == QStringLiteral("ActivityAreaChanged")) {
        // The cost edit wrote the new area into the row being edited; the row as stored still
        // holds the area before it.
        TMvMemTable& activity = fStore.tblActivityHistory;
        // A negative record number means there is no stored row to read. The area before then
        // counts as 0, and ActivityAreaChanged leaves the hours of existing detail rows unscaled.
        const int record = activity.CurrentRecord();
        const double before =
            record >= 0
                ? activity.Value(record, activity.FieldIndex(QStringLiteral("ActivityArea")))
                      .toDouble()
                : 0.0;
        ActivityAreaChanged(before);
    }
    // Comes after the branches because it reads the fields they write. Where the cost is summed,
    // it also replaces an ActivityCost that was typed.
    RecalculateActivityTotals();
}

double TActivityHistoryController::SumPaddockAreas()
{
    TMvMemTable* paddocks = &fStore.tblPadActHist;
    if (!paddocks || !paddocks->Active())
        return 0;
    double sum = 0;
    // Posts a pending edit first, so an area just typed is part of the sum and the row isn't left
    // in edit as the loop moves on.
    PostEdit(*paddocks);
    // The loop leaves the paddock table at its end, not on the row it was on. Orphan rows add
    // nothing to the area.
    for (paddocks->First(); !paddocks->Eof(); paddocks->Next())
        if (!Flag(*paddocks, QStringLiteral("_OrphanRecord")))
            sum += Num(*paddocks, QStringLiteral("ActivityAreaInHectares"));
    return sum;
}

void TActivityHistoryController::RecalculateActivityArea()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    // Must be read before the new sum is written, because the hours are scaled by the new area
    // over this one.
    const double before = ActivityArea();
    const double area = SumPaddockAreas();
    BeginEdit(activity);
    Put(activity, QStringLiteral("ActivityArea"), area);
    ActivityAreaChanged(before);
    RecalculateActivityTotals();
}

// Carries a new area, already in the activity row, through to everything that depends on it.
// Machinery, labour, activity cost, income and water scale from their per-hectare figures, while
// product cost and yield keep their totals and get new per-hectare figures.
void TActivityHistoryController::ActivityAreaChanged(double aAreaBefore)
{
    TFlagScope suppress(fSuppressTotals);
    TMvMemTable& activity = fStore.tblActivityHistory;
    const double area = ActivityArea();
    QString message;
    // Comes first because ProductCostPerHectare is later divided from the ProductCost in the row.
    RefreshSprayAndProductsForArea(area);
    BeginEdit(activity);

    // Area 0 ends here, so the divisions by area below aren't reached and no template is loaded.
    // The detail rows keep their hours.
    if (area == 0) {
        for (const char* field : {"MachineryCostPerHectare", "LabourCostPerHectare",
                                  "ProductCostPerHectare", "ActivityCost", "ActivityCostPerHectare",
                                  "ActivityIncome", "ActivityIncomePerHectare"})
            PutMoney(activity, QString::fromLatin1(field), 0);
        RecalculateYieldPerHectare();
        return;
    }
    // Hours follow the area: the rows were worked out for the area before this change.
    const double ratio = std::abs(aAreaBefore) < 1e-12 ? 0 : area / aAreaBefore;
    const int32_t type = ActivityTypeID();
    const int32_t activityID = Int(activity, QStringLiteral("ActivityID"));
    bool machineryMessage = false;
    bool labourMessage = false;

    if (ActivityHasMachineryAndLabour(type)) {
        const auto follow = [this] { fStore.SyncDetailLinks(); };
        // Rows just loaded from a template are worked out for the new area already; the rows
        // there were are rescaled, each that counts.
        const auto rescale = [ratio](TMvMemTable& aRows, const QString& aHours,
                                     bool (*aCounts)(IDbDataSet&)) {
            // A ratio of 0 stands for an area before of practically 0, where no scale can be
            // found; multiplying by it would wipe the hours. From 20 to 50 hectares the ratio is
            // 2.5, and 4 hours become 10.
            if (ratio == 0)
                return;
            PostEdit(aRows);
            for (aRows.First(); !aRows.Eof(); aRows.Next()) {
                if (!aCounts(aRows))
                    continue;
                aRows.Edit();
                Put(aRows, aHours, ScaledHours(Num(aRows, aHours), ratio));
                aRows.Post();
            }
        };

        TMvMemTable& machinery = fStore.tblMachineryCostHistory;
        // Counted before a template may add rows. Rows loaded below therefore leave this at 0, and
        // are neither rescaled nor reported in the message.
        const qint64 rows = machinery.RecordCount();
        if (activityID > 0 && rows < 1) {
            if (TemplateHasRows(fStore.tblMachineryCosts, activityID, follow)) {
                ClearMachineryRows();
                LoadMachineryTemplate(activityID);
            }
        } else if (activityID > 0) {
            ClearHourMeters();
        }
        BeginEdit(activity);
        PutMoney(activity, QStringLiteral("MachineryCost"),
                 area * Num(activity, QStringLiteral("MachineryCostPerHectare")));
        if (rows > 0) {
            // Names the field about to change before the rows are edited and posted. It is skipped
            // together with the rescaling, so no field is named without a change.
            if (ratio != 0)
                fStore.SetMachineryField(QStringLiteral("TotalHours"));
            rescale(machinery, QStringLiteral("TotalHours"), &MachineryRowHasMachine);
        }
        machineryMessage = rows > 0;

        TMvMemTable& labour = fStore.tblLabourCostHistory;
        // Also counted before the template, for the same reason as the machinery rows.
        const qint64 labourRows = labour.RecordCount();
        if (activityID > 0 && labourRows < 1 &&
            TemplateHasRows(fStore.tblLabourCosts, activityID, follow)) {
            ClearLabourRows();
            LoadLabourTemplate(activityID);
        }
        BeginEdit(activity);
        PutMoney(activity, QStringLiteral("LabourCost"),
                 area * Num(activity, QStringLiteral("LabourCostPerHectare")));
        if (labourRows > 0) {
            if (ratio != 0)
                fStore.SetLabourField(QStringLiteral("NumberOfHours"));
            rescale(labour, QStringLiteral("NumberOfHours"), &LabourRowHasRates);
        }
        labourMessage = labourRows > 0;
    }

    BeginEdit(activity);
    // Products run the other way from machinery and labour: the total stands and the per-hectare
    // figure follows. The area can't be 0 here because of the early return above.
    PutMoney(activity, QStringLiteral("ProductCostPerHectare"),
             Num(activity, QStringLiteral("ProductCost")) / area);
    // Holds for activities whose cost isn't summed. For the others, the RecalculateActivityTotals
    // that both callers run afterwards replaces it with the sum.
    PutMoney(activity, QStringLiteral("ActivityCost"),
             area * Num(activity, QStringLiteral("ActivityCostPerHectare")));
    PutMoney(activity, QStringLiteral("ActivityIncome"),
             area * Num(activity, QStringLiteral("ActivityIncomePerHectare")));
    RecalculateYieldPerHectare();

    const TCropCalcFormKind kind = FormKind();
    if (kind == TCropCalcFormKind::ccfGeneral) {
        BeginEdit(activity);
        PutMoney(activity, QStringLiteral("ActivityIncome"),
                 area * Num(activity, QStringLiteral("ActivityIncomePerHectare")));
        RecalculateActivityTotals();
    } else if (kind == TCropCalcFormKind::ccfWaterUseIndex) {
        CalcForm()->SetDominantWaterUseField();
        UpdateWaterUseIndex();
    }

    BeginEdit(activity);
    // The total is scaled first, because the call below reads it to work out the water cost.
    // Passing false keeps the meter readings and levels.
    Put(activity, QStringLiteral("TotalWater"),
        area * Num(activity, QStringLiteral("TotalWaterPerHectare")));
    RecalculateWaterPerHectare(false);

    if (!fSuppressAreaMessage) {
        if (machineryMessage)
            message = QStringLiteral(
                "Changing the area of the Activity has reset the Machinery details records");
        if (labourMessage) {
            if (!message.isEmpty())
                message += u'\r';
            message += QStringLiteral(
                "Changing the area of the Activity has reset the Labour details records");
        }
        if (!message.trimmed().isEmpty()) {
            // Set before the message is shown, so a further change of area doesn't show it again
            // while the flag stays set.
            fSuppressAreaMessage = true;
            // The text is captured by value, so it is still valid if the service calls back after
            // this method has returned.
            TQvMessageService::Show(
                [message](IQvMessageService& aService) { aService.ShowMessage(message); });
        }
    }
}

void TActivityHistoryController::RecalculateYieldPerHectare()
{
    TMvMemTable* yields = &fStore.tblYieldHistory;
    if (!yields || !yields->Active())
        return;
    const double area = ActivityArea();
    // Rows hidden by a filter depend on the area too and would otherwise keep stale figures. The
    // filter returns when the method ends, after the last post.
    TUnfiltered unfiltered(*yields);
    PostEdit(*yields);
    for (yields->First(); !yields->Eof(); yields->Next()) {
        yields->Edit();
        // The harvested amount and its income stay as they are: a yield of 100 is 5 per hectare on
        // 20 hectares and 4 on 25. Without an area both figures become 0.
        if (area != 0) {
            Put(*yields, QStringLiteral("YieldPerHectare"),
                Num(*yields, QStringLiteral("Yield")) / area);
            PutMoney(*yields, QStringLiteral("ActivityIncomePerHectare"),
                     Num(*yields, QStringLiteral("ActivityIncome")) / area);
        } else {
            Put(*yields, QStringLiteral("YieldPerHectare"), 0.0);
            PutMoney(*yields, QStringLiteral("ActivityIncomePerHectare"), 0);
        }
        yields->Post();
    }
}

// Applies one named formula to the current yield row, which the caller must already have in edit.
// A name that matches nothing changes nothing. Some names are chains that call the method again.
void TActivityHistoryController::ApplyYieldFormula(const QString& aName)
{
    IDbDataSet& row = fStore.tblYieldHistory;
    const double area = ActivityArea();
    // Read afresh at each use, so a formula sees the yield that an earlier one in the chain has
    // just written.
    const auto yield = [&] { return Num(row, QStringLiteral("Yield")); };
    if (aName == QStringLiteral("YieldPerHectareFromYield")) {
        if (area != 0)
            Put(row, QStringLiteral("YieldPerHectare"), yield() / area);
    } else if (aName == QStringLiteral("YieldFromYieldPerHectare")) {
        Put(row, QStringLiteral("Yield"), Num(row, QStringLiteral("YieldPerHectare")) * area);
    } else if (aName == QStringLiteral("IncomeFromIncomePerHectare")) {
        PutMoney(row, QStringLiteral("ActivityIncome"),
                 area * Num(row, QStringLiteral("ActivityIncomePerHectare")));
    } else if (aName == QStringLiteral("IncomeFromPrice")) {
        PutMoney(row, QStringLiteral("ActivityIncome"),
                 yield() * Num(row, QStringLiteral("AvgPricePerHarvestUnit")));
    } else if (aName == QStringLiteral("PriceFromIncome")) {
        // Without a yield the price becomes 0. The processing and freight rates below are kept in
        // that case.
        PutMoney(row, QStringLiteral("AvgPricePerHarvestUnit"),
                 yield() != 0 ? Num(row, QStringLiteral("ActivityIncome")) / yield() : 0.0);
    } else if (aName == QStringLiteral("IncomePerHectareFromIncome")) {
        if (area != 0)
            PutMoney(row, QStringLiteral("ActivityIncomePerHectare"),
                     Num(row, QStringLiteral("ActivityIncome")) / area);
    } else if (aName == QStringLiteral("ProcessingCostFromRate")) {
        PutMoney(row, QStringLiteral("ProcessingCost"),
                 yield() * Num(row, QStringLiteral("ProcessingCostPerHarvestUnit")));
    } else if (aName == QStringLiteral("ProcessingRateFromCost")) {
        if (yield() != 0)
            PutMoney(row, QStringLiteral("ProcessingCostPerHarvestUnit"),
                     Num(row, QStringLiteral("ProcessingCost")) / yield());
    } else if (aName == QStringLiteral("FreightCostFromRate")) {
        PutMoney(row, QStringLiteral("FreightCost"),
                 yield() * Num(row, QStringLiteral("FreightCostPerHarvestUnit")));
    } else if (aName == QStringLiteral("FreightRateFromCost")) {
        if (yield() != 0)
            PutMoney(row, QStringLiteral("FreightCostPerHarvestUnit"),
                     Num(row, QStringLiteral("FreightCost")) / yield());
    } else if (aName == QStringLiteral("IncomeFromPriceUnlessDeliveries")) {
        // When the totals come from deliveries, a change of yield or price must not overwrite the
        // income.
        if (!Flag(row, QStringLiteral("YieldTotalsFromDeliveries"))) {
            ApplyYieldFormula(QStringLiteral("IncomeFromPrice"));
            ApplyYieldFormula(QStringLiteral("IncomePerHectareFromIncome"));
        }
    } else if (aName == QStringLiteral("AfterYieldChange")) {
        // The price has to be filled in before the income is worked out from it. With yield 10,
        // income 3000 and price 0, the price becomes 300 and the income stays 3000; without this
        // step the income would drop to 0.
        if (Num(row, QStringLiteral("AvgPricePerHarvestUnit")) == 0)
            ApplyYieldFormula(QStringLiteral("PriceFromIncome"));
        ApplyYieldFormula(QStringLiteral("IncomeFromPriceUnlessDeliveries"));
        ApplyYieldFormula(QStringLiteral("ProcessingCostFromRate"));
        ApplyYieldFormula(QStringLiteral("FreightCostFromRate"));
    }
}

void TActivityHistoryController::YieldChanged()
{
    const QString entry = fStore.YieldField();
    // Cleared before the formulas write to the row, so those writes don't find the same entry
    // waiting.
    fStore.SetYieldField({});
    // Each entered field leads to its formulas in the order they must run. With 25 hectares and a
    // price of 300, a YieldPerHectare of 4 gives Yield 100 first, and only then an income of 30000
    // and 1200 per hectare.
    static const QList<std::pair<QString, QStringList>> Formulas{
        {QStringLiteral("Yield"), {"YieldPerHectareFromYield", "AfterYieldChange"}},
        {QStringLiteral("YieldPerHectare"), {"YieldFromYieldPerHectare", "AfterYieldChange"}},
        {QStringLiteral("ActivityIncome"), {"IncomePerHectareFromIncome", "PriceFromIncome"}},
        {QStringLiteral("ActivityIncomePerHectare"),
         {"IncomeFromIncomePerHectare", "PriceFromIncome"}},
        {QStringLiteral("AvgPricePerHarvestUnit"), {"IncomeFromPriceUnlessDeliveries"}},
        {QStringLiteral("ProcessingCost"), {"ProcessingRateFromCost"}},
        {QStringLiteral("ProcessingCostPerHarvestUnit"), {"ProcessingCostFromRate"}},
        {QStringLiteral("FreightCost"), {"FreightRateFromCost"}},
        {QStringLiteral("FreightCostPerHarvestUnit"), {"FreightCostFromRate"}},
    };
    for (const auto& [field, formulas] : Formulas) {
        if (field != entry)
            continue;
        // Reached only for a field in the list, so any other entry doesn't put the yield row into
        // edit.
        BeginEdit(fStore.tblYieldHistory);
        for (const QString& formula : formulas)
            ApplyYieldFormula(formula);
        return;
    }
}

void TActivityHistoryController::PaddockYieldChanged()
{
    const QString entry = fStore.PaddockYieldField();
    fStore.SetPaddockYieldField({});
    IDbDataSet& row = fStore.tblPaddockYield;
    // The paddock's own area, not the activity's, ties its yield to its yield per hectare.
    const double area = Num(row, QStringLiteral("LU_ActivityAreaInHectares"));
    if (entry == QStringLiteral("Yield")) {
        if (area != 0) {
            BeginEdit(row);
            Put(row, QStringLiteral("YieldPerHectare"), Num(row, QStringLiteral("Yield")) / area);
        }
    } else if (entry == QStringLiteral("YieldPerHectare")) {
        BeginEdit(row);
        // Without an area the yield becomes 0, whereas a typed yield above leaves the per-hectare
        // figure unchanged.
        Put(row, QStringLiteral("Yield"), Num(row, QStringLiteral("YieldPerHectare")) * area);
    }
}

void TActivityHistoryController::RecalculateWaterPerHectare(bool aResetMeters)
{
    if (aResetMeters)
        ResetWaterMeters(true);
    TMvMemTable& activity = fStore.tblActivityHistory;
    const double area = ActivityArea();
    BeginEdit(activity);
    const double water = Num(activity, QStringLiteral("TotalWater"));
    Put(activity, QStringLiteral("TotalWaterPerHectare"), PerPositive(water, area));
    // Rounded once here, so the cost per hectare and the unit cost below are both worked out from
    // the amount stored.
    const double cost =
        RoundToCurrency(water * Num(activity, QStringLiteral("PerDefUnitWaterCost")));
    PutMoney(activity, QStringLiteral("WaterCost"), cost);
    PutMoney(activity, QStringLiteral("WaterCostPerHectare"), PerPositive(cost, area));
    // The unit cost is brought into line with the rounded cost, so it can shift slightly from what
    // was entered. Without water it is kept for when a quantity is given.
    if (water > 0)
        PutMoney(activity, QStringLiteral("PerDefUnitWaterCost"), cost / water);
}

void TActivityHistoryController::ResetWaterMeters(bool aKeepRows)
{
    if (TMvMemTable* meters = &fStore.tblWaterMeterHistory; meters && meters->Active()) {
        // An unfinished edit is dropped rather than posted, since its readings are about to be
        // cleared or its row deleted.
        if (Editing(*meters))
            meters->Cancel();
        if (!meters->IsEmpty()) {
            meters->DisableControls();
            // Switches the controls back on at the end of the block even if an edit or a delete
            // throws; otherwise the bound controls would stay frozen.
            struct TControlsOn
            {
                TMvMemTable& Rows;
                ~TControlsOn() { Rows.EnableControls(); }
            } controlsOn{*meters};
            meters->First();
            while (!meters->Eof()) {
                // Kept rows lose only their readings, which become null rather than 0. A delete
                // moves on to the following row by itself, so a Next there would skip one.
                if (aKeepRows) {
                    meters->Edit();
                    Put(*meters, QStringLiteral("Start"), QVariant());
                    Put(*meters, QStringLiteral("End"), QVariant());
                    meters->Post();
                    meters->Next();
                } else {
                    meters->Delete();
                }
            }
        }
    }
    // The levels are reset even when the meter table is closed or empty.
    TMvMemTable& activity = fStore.tblActivityHistory;
    BeginEdit(activity);
    Put(activity, QStringLiteral("StartLevel"), 0.0);
    Put(activity, QStringLiteral("EndLevel"), 0.0);
}

void TActivityHistoryController::UpdateWaterUseIndex()
{
    // Returning here leaves the field name in the store, so an entry made while the table is
    // closed isn't lost.
    if (fStore.WaterUseField().isEmpty() || !fStore.tblWaterUse.Active())
        return;
    IDbDataSet& waterUse = fStore.tblWaterUse;
    const QString entry = fStore.WaterUseField();
    fStore.SetWaterUseField({});
    // Any other entry keeps the value at 0, and with a factor both labels then show 0.00.
    double value = 0;
    if (entry == QStringLiteral("EffRainfall"))
        value = Num(waterUse, QStringLiteral("EffRainfall"));
    else if (entry == QStringLiteral("SoilMoisture"))
        value = Num(waterUse, QStringLiteral("SoilMoisture"));
    const double factor = Num(waterUse, QStringLiteral("Factor"));
    QString perHectare = QStringLiteral("0.00");
    QString total = QStringLiteral("0.00");
    if (factor != 0) {
        perHectare = TwoDecimals(value / factor);
        // Worked out from the unrounded quotient, not from the per-hectare label. A value of 50,
        // factor 3 and 12 hectares show 16.67 and 200.00, where multiplying the label would give
        // 200.04.
        total = TwoDecimals(value / factor * ActivityArea());
    }
    if (CalcForm())
        CalcForm()->SetWaterUseIndexLabels(perHectare, total);
}
