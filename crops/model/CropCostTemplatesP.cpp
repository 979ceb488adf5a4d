// The templates an activity of the set-up brings to an activity (machinery, labour, tests,
// monitoring, a recommendation's products and spray row) and the activity's machinery and
// labour cost per hectare from its detail rows.

#include "core/log/Qv.MessageService.h"
#include "crops/model/CropActivityCalcFormI.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "database/memtable/MvMemTable.h"

#include <cmath>
#include <optional>
#include <utility>

using namespace CropCalcRows;

namespace {

// A yes means the rows stay; the caller acts on a no by deleting them and loading the template.
bool KeepRows(const QString& aQuestion)
{
    return TQvMessageService::AskYesNo(aQuestion, QString(), QString(), TQvMsgType::mtWarning,
                                       true);
}

// Empties the table. An edit in progress is cancelled rather than posted, so a half-filled row is
// not saved on the way.
void DeleteAllRows(TMvMemTable& aRows)
{
    if (Editing(aRows))
        aRows.Cancel();
    aRows.First();
    // There is no Next here: the loop counts on Delete leaving the cursor on the row that
    // followed. The Eof test ends it if the cursor runs out first.
    while (!aRows.IsEmpty() && !aRows.Eof())
        aRows.Delete();
}

// Copies between fields of the same name, so both sets need each name in the list and aTo must
// already be in insert or edit state.
void CopyFields(IDbDataSet& aFrom, IDbDataSet& aTo, const QStringList& aFields)
{
    for (const QString& field : aFields)
        Put(aTo, field, aFrom.FieldByName(field).Value());
}

// A row of the target for each of the activity's template rows, with the fields given.
void CopyTemplateRows(TDbTable& aTemplate, int32_t aActivityID,
                      const std::function<void()>& aFollow, TMvMemTable& aTarget,
                      const QStringList& aFields)
{
    // A closed template adds nothing and leaves the target as it was.
    if (!aTemplate.Active())
        return;
    // The range limits the template to this activity for as long as the object lives, so it has to
    // stay in scope for the whole walk.
    TActivityRange range(aTemplate, aActivityID, aFollow);
    for (aTemplate.First(); !aTemplate.Eof(); aTemplate.Next()) {
        aTarget.Append();
        CopyFields(aTemplate, aTarget, aFields);
        aTarget.Post();
    }
}

} // namespace

// Any positive hourly cost counts as a rate, but the other two fields are cut to whole numbers
// first: with no hourly cost, 0.8 hectares per hour gives false and 1.5 gives true.
bool TActivityHistoryController::LabourRowHasRates(IDbDataSet& aLabour)
{
    return Num(aLabour, QStringLiteral("CostPerHour")) > 0 ||
           std::trunc(Num(aLabour, QStringLiteral("HectarePerHour"))) >= 1 ||
           std::trunc(Num(aLabour, QStringLiteral("NumberOfHours"))) >= 1;
}

bool TActivityHistoryController::MachineryRowHasMachine(IDbDataSet& aMachinery)
{
    return Int(aMachinery, QStringLiteral("MachineID")) > 0;
}

// Adds up one field over the rows the table currently shows. A missing field name, a null set or a
// closed one gives 0. The walk leaves the cursor at the end, so a caller that needs a particular
// row must move back to it.
double TActivityHistoryController::SumField(const QString& aField, IDbDataSet* aDataSet)
{
    if (aField.isEmpty() || !aDataSet || !aDataSet->Active())
        return 0;
    double sum = 0;
    // Posted before the walk so that the row being edited is part of the sum.
    PostEdit(*aDataSet);
    for (aDataSet->First(); !aDataSet->Eof(); aDataSet->Next())
        sum += Num(*aDataSet, aField);
    return sum;
}

// Fills the detail tables from the templates of the activity. Machinery and labour rows already
// present are replaced only after the user agrees; tests, monitoring and recommendation rows are
// replaced without a question, but only where the template has rows to bring.
void TActivityHistoryController::ApplyActivityTemplates(int32_t aActivityID)
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    // The activity row must be in edit or insert, because the loaders write costs into it; an ID
    // below 1 means no activity is chosen.
    if (activity.State() == TDbDataSetState::dsBrowse || aActivityID < 1)
        return;
    if (ActivityHasMachineryAndLabour(ActivityTypeID())) {
        TMvMemTable& machinery = fStore.tblMachineryCostHistory;
        // An empty table is filled without asking. Keeping the rows skips the loader as a whole,
        // so the activity's cost per hectare is not touched either.
        if (machinery.IsEmpty()) {
            LoadMachineryTemplate(aActivityID);
        } else if (!KeepRows(QStringLiteral("Do you want to keep the Machinery History records "
                                            "that were already attached to this Activity?"))) {
            DeleteAllRows(machinery);
            LoadMachineryTemplate(aActivityID);
        }
        TMvMemTable& labour = fStore.tblLabourCostHistory;
        if (labour.IsEmpty()) {
            LoadLabourTemplate(aActivityID);
        } else if (!KeepRows(QStringLiteral("Do you want to keep the Labour History records that "
                                            "were already attached to this Activity?"))) {
            DeleteAllRows(labour);
            LoadLabourTemplate(aActivityID);
        }
    }
    // The check uses aActivityID, while the three loaders below read ActivityID from the activity
    // row, so the row must already carry the same ID.
    const auto templateHasRows = [this, aActivityID](TDbTable* aTemplate) {
        return TemplateHasRows(*aTemplate, aActivityID, [this] { fStore.SyncDetailLinks(); });
    };
    if (templateHasRows(&fStore.tblActivityTestList))
        LoadTestListTemplate();
    if (templateHasRows(&fStore.tblActivityMonitoring))
        LoadMonitoringTemplate();
    // Rows in either table are enough, as the loader replaces products and spray together.
    if (templateHasRows(&fStore.tblActivityRecomSpray) ||
        templateHasRows(&fStore.tblActivityRecomProducts))
        ApplyRecommendationTemplate();
    // The store is told which cost field is meant before each CostFieldChanged call, as if the
    // four fields had been edited one after the other.
    if (FormKind() == TCropCalcFormKind::ccfGeneral) {
        for (const char* field : {"ActivityCost", "GeneralActivityIncome", "ActivityCostPerHectare",
                                  "GeneralActivityIncomePerHectare"}) {
            fStore.SetCostField(QString::fromLatin1(field));
            CostFieldChanged();
        }
    }
}

// Copies the machinery template into the history rows, scales hours, fuel and cost to the
// activity's area, and puts the summed cost per hectare on the activity. The caller empties the
// history table first, since the final sum covers every row in it.
void TActivityHistoryController::LoadMachineryTemplate(int32_t aActivityID)
{
    TFlagScope busy(fBusy);
    TMvMemTable& activity = fStore.tblActivityHistory;
    TMvMemTable& machinery = fStore.tblMachineryCostHistory;
    bool hadRows = false;
    if (TDbTable* costs = &fStore.tblMachineryCosts; costs && costs->Active()) {
        TActivityRange range(*costs, aActivityID, [this] { fStore.SyncDetailLinks(); });
        const double area = ActivityArea();
        for (costs->First(); !costs->Eof(); costs->Next()) {
            hadRows = true;
            machinery.Insert();
            CopyFields(*costs, machinery,
                       {QStringLiteral("MachineID"), QStringLiteral("CostPerHour"),
                        QStringLiteral("WorkRate"), QStringLiteral("CostPerHectare"),
                        QStringLiteral("FuelperHour"), QStringLiteral("FuelCostperLitre"),
                        QStringLiteral("TotalFuel")});
            const double workRate = Num(machinery, QStringLiteral("WorkRate"));
            const double fuelPerHour = Num(machinery, QStringLiteral("FuelperHour"));
            // Without a work rate the hours can't follow from the area, so the template's own
            // hours are taken.
            if (workRate <= 0) {
                Put(machinery, QStringLiteral("TotalHours"),
                    Num(*costs, QStringLiteral("TotalHours")));
            } else {
                // The work rate is in hectares per hour: 50 hectares at 10 take 5 hours, and at 20
                // litres per hour that is 100 litres. Without fuel per hour the TotalFuel copied
                // from the template stays.
                Put(machinery, QStringLiteral("TotalHours"), area / workRate);
                if (fuelPerHour > 0)
                    Put(machinery, QStringLiteral("TotalFuel"), area / workRate * fuelPerHour);
            }
            // With no area the row keeps the template's cost per hectare and gets no machinery
            // cost; the test also guards the division below.
            if (area > 0) {
                const double costPerHour = Num(machinery, QStringLiteral("CostPerHour"));
                const double perHectare = Num(machinery, QStringLiteral("CostPerHectare"));
                // A template that gives just a cost per hectare is multiplied up. Once an hourly
                // cost or a work rate exists, the cost is built from hours and fuel and replaces
                // the template's figure per hectare.
                if (costPerHour <= 0 && workRate <= 0 && perHectare > 0) {
                    PutMoney(machinery, QStringLiteral("MachineryCost"), area * perHectare);
                } else {
                    // For example 5 hours at 60 plus 100 litres at 1.5 give 450, which over 50
                    // hectares is 9 per hectare.
                    const double cost = Num(machinery, QStringLiteral("TotalHours")) * costPerHour +
                                        Num(machinery, QStringLiteral("TotalFuel")) *
                                            Num(machinery, QStringLiteral("FuelCostperLitre"));
                    PutMoney(machinery, QStringLiteral("MachineryCost"), cost);
                    PutMoney(machinery, QStringLiteral("CostPerHectare"), cost / area);
                }
            }
            machinery.Post();
        }
    }
    BeginEdit(activity);
    // Without template rows the activity falls back on the flat cost in the activity lookup, or on
    // 0 when there is no lookup. With rows, the sum is taken after each has been posted.
    if (!hadRows)
        PutMoney(activity, QStringLiteral("MachineryCostPerHectare"),
                 fActivityLookupTable ? Num(*fActivityLookupTable, QStringLiteral("MachineryCost"))
                                      : 0.0);
    else
        PutMoney(activity, QStringLiteral("MachineryCostPerHectare"),
                 SumField(QStringLiteral("CostPerHectare"), &machinery));
    fStore.SetCostField(QStringLiteral("MachineryCostPerHectare"));
    if (!fSuppressTotals)
        RecalculateActivityTotals();
}

// Fills a single labour row from the first template row; further template rows are not read. The
// activity then gets the cost per hectare from the labour rows, or the flat cost of the activity
// lookup when there is no template.
void TActivityHistoryController::LoadLabourTemplate(int32_t aActivityID)
{
    TFlagScope busy(fBusy);
    TMvMemTable& activity = fStore.tblActivityHistory;
    TMvMemTable& labour = fStore.tblLabourCostHistory;
    // The template fills the row itself: the table's own insert and post handlers stay out.
    struct THandlersAside
    {
        TMvMemTable& Rows;
        TMvMemTable::TMemTableEvent AfterInsert, BeforePost;
        // The handlers are moved out here and put back by the destructor, so they return on every
        // way out of the method, an exception included.
        explicit THandlersAside(TMvMemTable& aRows)
            : Rows(aRows)
            , AfterInsert(std::exchange(aRows.Handlers().AfterInsert, nullptr))
            , BeforePost(std::exchange(aRows.Handlers().BeforePost, nullptr))
        {}
        ~THandlersAside()
        {
            Rows.Handlers().AfterInsert = std::move(AfterInsert);
            Rows.Handlers().BeforePost = std::move(BeforePost);
        }
        // A copy would put handlers back a second time from its own members, so copying is ruled
        // out.
        THandlersAside(const THandlersAside&) = delete;
        THandlersAside& operator=(const THandlersAside&) = delete;
    } aside(labour);

    TDbTable* costs = &fStore.tblLabourCosts;
    // Optional because a range is made only for an open table, yet must outlive the if: the
    // IsEmpty test and the read below both depend on it.
    std::optional<TActivityRange> range;
    if (costs && costs->Active())
        range.emplace(*costs, aActivityID, [this] { fStore.SyncDetailLinks(); });
    BeginEdit(activity);
    if (!costs || !costs->Active() || costs->IsEmpty()) {
        PutMoney(activity, QStringLiteral("LabourCostPerHectare"),
                 fActivityLookupTable ? Num(*fActivityLookupTable, QStringLiteral("LabourCost"))
                                      : 0.0);
    } else {
        costs->First();
        // A labour row already being edited is filled in place instead of adding a second one.
        if (!Editing(labour))
            labour.Append();
        CopyFields(*costs, labour,
                   {QStringLiteral("CostPerHour"), QStringLiteral("HectarePerHour"),
                    QStringLiteral("CostPerHectare")});
        const double area = ActivityArea();
        const double perHour = Num(labour, QStringLiteral("HectarePerHour"));
        // Without an area or a rate the template's cost per hectare stands and the hours are left
        // alone.
        if (area > 0 && perHour > 0) {
            const double hours = area / perHour;
            // 50 hectares at 10 per hour take 5 hours; at 30 per hour that costs 150, or 3 per
            // hectare. The cost is rounded before it is divided, so the figure per hectare agrees
            // with the cost shown.
            const double cost = RoundToCurrency(hours * Num(labour, QStringLiteral("CostPerHour")));
            Put(labour, QStringLiteral("NumberOfHours"), hours);
            PutMoney(labour, QStringLiteral("LabourCost"), cost);
            PutMoney(labour, QStringLiteral("CostPerHectare"), cost / area);
        }
        // Posted before SumField walks the table.
        labour.Post();
        BeginEdit(activity);
        PutMoney(activity, QStringLiteral("LabourCostPerHectare"),
                 SumField(QStringLiteral("CostPerHectare"), &labour));
    }
    fStore.SetCostField(QStringLiteral("LabourCostPerHectare"));
    if (!fSuppressTotals)
        RecalculateActivityTotals();
}

// Replaces the activity's tests with those of its template. The old rows go first, even if the
// template turns out to be closed.
void TActivityHistoryController::LoadTestListTemplate()
{
    DeleteAllRows(fStore.tblActivityTestListHistory);
    CopyTemplateRows(
        fStore.tblActivityTestList, Int(fStore.tblActivityHistory, QStringLiteral("ActivityID")),
        [this] { fStore.SyncDetailLinks(); }, fStore.tblActivityTestListHistory,
        {QStringLiteral("TestMasterListID"), QStringLiteral("Name"), QStringLiteral("ShortName"),
         QStringLiteral("MeasureUnit"), QStringLiteral("UpperLimit"), QStringLiteral("LowerLimit"),
         QStringLiteral("Result"), QStringLiteral("Notes")});
}

void TActivityHistoryController::LoadMonitoringTemplate()
{
    DeleteAllRows(fStore.tblActivityMonitoringHistory);
    CopyTemplateRows(
        fStore.tblActivityMonitoring, Int(fStore.tblActivityHistory, QStringLiteral("ActivityID")),
        [this] { fStore.SyncDetailLinks(); }, fStore.tblActivityMonitoringHistory,
        {QStringLiteral("Name"), QStringLiteral("Shortname"), QStringLiteral("MeasureUnit"),
         QStringLiteral("UpperLimit"), QStringLiteral("LowerLimit"), QStringLiteral("Result"),
         QStringLiteral("Notes")});
}

// Replaces both tables together, so a template with products but no spray row also removes the old
// spray row. Quantities that depend on the area are refreshed once, after both tables are filled.
void TActivityHistoryController::ApplyRecommendationTemplate()
{
    const double area = ActivityArea();
    const int32_t activityID = Int(fStore.tblActivityHistory, QStringLiteral("ActivityID"));
    DeleteAllRows(fStore.tblRecomProductsHistory);
    DeleteAllRows(fStore.tblRecomSprayHistory);
    const auto follow = [this] { fStore.SyncDetailLinks(); };
    CopyTemplateRows(fStore.tblActivityRecomProducts, activityID, follow,
                     fStore.tblRecomProductsHistory,
                     {QStringLiteral("ProductID"), QStringLiteral("RateStr"),
                      QStringLiteral("Rate"), QStringLiteral("RateUnitID"), QStringLiteral("Spray"),
                      QStringLiteral("WaterPercent"), QStringLiteral("WaterPercentFloat"),
                      QStringLiteral("WaterPercentUnitID"), QStringLiteral("DominantRate")});
    CopyTemplateRows(fStore.tblActivityRecomSpray, activityID, follow, fStore.tblRecomSprayHistory,
                     {QStringLiteral("WaterRate"), QStringLiteral("WaterRateFloat"),
                      QStringLiteral("WaterRateUnitID"), QStringLiteral("Band"),
                      QStringLiteral("BandFloat"), QStringLiteral("GroundSpeed"),
                      QStringLiteral("Pressure"), QStringLiteral("Nozzle")});
    RefreshSprayAndProductsForArea(area);
}

// Brings the activity in line after a machinery row has changed: cost per hectare from the rows,
// cost from that and the area, then the totals. With no rows or no area both costs become 0.
void TActivityHistoryController::MachineryCostsChanged()
{
    const double area = ActivityArea();
    TMvMemTable& activity = fStore.tblActivityHistory;
    TMvMemTable& machinery = fStore.tblMachineryCostHistory;
    const double perHectare = !machinery.IsEmpty() && area > 0
                                  ? SumField(QStringLiteral("CostPerHectare"), &machinery)
                                  : 0.0;
    BeginEdit(activity);
    PutMoney(activity, QStringLiteral("MachineryCostPerHectare"), perHectare);
    // Read back from the activity, so the total is based on the figure as stored: 9 per hectare
    // over 50 hectares gives 450.
    PutMoney(activity, QStringLiteral("MachineryCost"),
             area * Num(activity, QStringLiteral("MachineryCostPerHectare")));
    RecalculateActivityTotals();
    // Last, because it may call LabourCostsChanged, which works out the totals again with the
    // labour cost included.
    FillLabourHoursFromMachinery();
}

// The labour counterpart of MachineryCostsChanged. It doesn't go back to the machinery rows, so
// the two methods can't call each other in a circle.
void TActivityHistoryController::LabourCostsChanged()
{
    const double area = ActivityArea();
    TMvMemTable& activity = fStore.tblActivityHistory;
    TMvMemTable& labour = fStore.tblLabourCostHistory;
    const double perHectare =
        !labour.IsEmpty() && area > 0 ? SumField(QStringLiteral("CostPerHectare"), &labour) : 0.0;
    BeginEdit(activity);
    PutMoney(activity, QStringLiteral("LabourCostPerHectare"), perHectare);
    PutMoney(activity, QStringLiteral("LabourCost"),
             area * Num(activity, QStringLiteral("LabourCostPerHectare")));
    RecalculateActivityTotals();
}

// Gives a lone labour row the hours of the current machinery row, not the sum over the machines.
// Several labour rows, or hours already entered, are left alone.
void TActivityHistoryController::FillLabourHoursFromMachinery()
{
    TMvMemTable& labour = fStore.tblLabourCostHistory;
    TMvMemTable& machinery = fStore.tblMachineryCostHistory;
    if (labour.RecordCount() != 1 || machinery.IsEmpty())
        return;
    PostEdit(labour);
    labour.First();
    if (Num(labour, QStringLiteral("NumberOfHours")) > 0)
        return;
    // The hours are read from the current row, so one is selected if there is none.
    if (machinery.CurrentRecord() < 0)
        machinery.First();
    BeginEdit(labour);
    const double hours = Num(machinery, QStringLiteral("TotalHours"));
    const double area = ActivityArea();
    Put(labour, QStringLiteral("NumberOfHours"), hours);
    // Hours of 0 are still written, but the costs need both hours and area. With 5 hours on 50
    // hectares the rate becomes 10 hectares per hour, and 30 per hour gives a cost of 150 or 3 per
    // hectare.
    const bool costed = hours > 0 && area > 0;
    if (costed) {
        const double cost = RoundToCurrency(Num(labour, QStringLiteral("CostPerHour")) * hours);
        Put(labour, QStringLiteral("HectarePerHour"), area / hours);
        PutMoney(labour, QStringLiteral("LabourCost"), cost);
        PutMoney(labour, QStringLiteral("CostPerHectare"), cost / area);
    }
    labour.Post();
    if (costed)
        LabourCostsChanged();
}

// Sets both meter readings to null, not 0, in every machinery row. An open edit is posted first,
// so its other changes are kept.
void TActivityHistoryController::ClearHourMeters()
{
    TMvMemTable& machinery = fStore.tblMachineryCostHistory;
    PostEdit(machinery);
    for (machinery.First(); !machinery.Eof(); machinery.Next()) {
        machinery.Edit();
        Put(machinery, QStringLiteral("StartHourMeter"), QVariant());
        Put(machinery, QStringLiteral("FinishHourMeter"), QVariant());
        machinery.Post();
    }
}

// Removes the rows without asking, dropping any edit in progress.
void TActivityHistoryController::ClearMachineryRows()
{
    DeleteAllRows(fStore.tblMachineryCostHistory);
}

void TActivityHistoryController::ClearLabourRows()
{
    DeleteAllRows(fStore.tblLabourCostHistory);
}
