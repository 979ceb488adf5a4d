/*
 * Fills the in-memory activity list of the crop main window and works out its products, totals and
 * crop areas. A load builds a condition from paddocks, seasons or dates; Reload then empties the
 * list, appends the activities from the database and lets later steps derive more from the rows
 * already there. The crop areas are set on the main window before AfterLoad adds up the totals,
 * which divide by them. A delete runs in the table's events: the database part before the row
 * goes, the reload after it. Rows are loaded by column place, in the order of TListColumn.
 */
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"

#include "crops/forms/mainwindow/CropActivityDeleteP.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropActivityProductsP.h"
#include "crops/model/CropTypesX.h"
#include "crops/seasons/CropPlantingP.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbRowReader.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kActivityTypeID = QStringLiteral("ActivityTypeID");
const QString kActivityDate = QStringLiteral("ActivityDate");
const QString kActivity = QStringLiteral("Activity");
const QString kSeasonID = QStringLiteral("SeasonID");
const QString kActivityID = QStringLiteral("ActivityID");
const QString kActivityStatusID = QStringLiteral("ActivityStatusID");
const QString kActivityCostPerHectare = QStringLiteral("ActivityCostPerHectare");
const QString kActivityIncomePerHectare = QStringLiteral("ActivityIncomePerHectare");
const QString kSumActivityAreaInHectares = QStringLiteral("SumActivityAreaInHectares");
const QString kSumCropArea = QStringLiteral("SumCropArea");
const QString kSumActivityArea = QStringLiteral("SumActivityArea");
const QString kCostForArea = QStringLiteral("CostForArea");
const QString kIncomeForArea = QStringLiteral("IncomeForArea");
const QString kIsSelected = QStringLiteral("IsSelected");
const QString kLocation = QStringLiteral("Location");

// Rows the list derives itself carry negative types. They share the ActivityHistoryID of the
// activity they come from, so that id alone does not identify a row.
constexpr int32_t kGrowthStageRow = -3;
constexpr int32_t kYieldTypeRow = -4;
// The unit of an area kept in hectares.
constexpr int32_t kHectareUnit = 2;

// Currency values are kept to four decimals.
double Currency(double aValue)
{
    // 12.34567 becomes 12.3457; std::round takes halves away from zero.
    return std::round(aValue * 10000.0) / 10000.0;
}

// A figure per hectare over an area; none when either is 0.
QVariant ForArea(double aPerHectare, double aArea)
{
    return aArea != 0 && aPerHectare != 0 ? QVariant(Currency(aPerHectare * aArea)) : QVariant();
}

QString IdMarks(qsizetype aCount)
{
    // A count of 3 gives "?,?,?". A count of 0 would give "IN ()", so callers see to it that there
    // is at least one value.
    return QStringList(aCount, QStringLiteral("?")).join(u',');
}

// Ids written into a statement as its own integers: a long list binds slowly on an engine.
QString IdList(const QVariantList& aIDs)
{
    // Each id passes through an integer, so nothing but digits, signs and commas gets into the
    // statement. An empty list gives an empty text; the callers return before that.
    QStringList ids;
    ids.reserve(aIDs.size());
    for (const QVariant& id : aIDs)
        ids << QString::number(id.toLongLong());
    return ids.join(u',');
}

// A date bound on the engine compares as a point in time with both stored forms.
QString DateMark(const TDbDatabase& aDb)
{
    // Both forms hold exactly one placeholder, so the value list is the same in either mode.
    return aDb.ServerMode() == TDbServerMode::smEmbedded
               ? QStringLiteral("? COLLATE ") + TDbDialect::DateCollation()
               : QStringLiteral("?");
}

QVariant DateOrNull(const TDbRowReader& aRow, int aColumn)
{
    return aRow.IsNull(aColumn) ? QVariant()
                                : QVariant(TDbDialect::ParseDateTime(aRow.Value(aColumn)));
}

// The fields of the list, in order.
struct TListField
{
    // A reference, not a copy: an entry must name a string that outlives the list, as the
    // constants here do. A temporary would be gone once the entries are copied into the vector.
    const QString& Name;
    TFieldType Type;
    TFieldKind Kind = TFieldKind::fkData;
};

const QString kGrowthStage = QStringLiteral("GrowthStage");
const QString kActivityArea = QStringLiteral("ActivityArea");
const QString kActivitySubTypeID = QStringLiteral("ActivitySubTypeID");
const QString kDueDate = QStringLiteral("DueDate");

// The field order of rows appended from the activity statement below.
enum TListColumn : uint8_t {
    lcActivityHistoryID,
    lcActivityDate,
    lcActivity,
    lcSeasonID,
    lcActivityID,
    lcActivityTypeID,
    lcActivityCostPerHectare,
    lcSumActivityAreaInHectares,
    lcActivityIncomePerHectare,
    lcActivityStatusID,
    lcGrowthStage,
    lcIsSelected,
    lcSumCropArea,
    lcSumActivityArea,
    lcActivityArea,
    // The two calculated fields have places of their own although the loaders leave them empty;
    // CalcFields fills them.
    lcCostForArea,
    lcIncomeForArea,
    lcActivitySubTypeID,
    lcLocation,
    lcDueDate,
    // Not a field but the number of them: it sizes each row handed to LoadRecord, so a column
    // added above widens the rows by itself.
    lcCount
};

} // namespace

TCropActivityHistoryList::TCropActivityHistoryList(
    TFrmCropActivityMain& aMain, std::shared_ptr<ICropActivityProductsService> aProducts)
    : fMain(aMain)
    , fActivityProductsService(std::move(aProducts))
{
    // A service passed in comes first, then one registered in the container, then a new one.
    // RefreshActivityHistoryProducts calls it without a null test.
    if (!fActivityProductsService) {
        if (GlobalContainer().HasService<ICropActivityProductsService>())
            fActivityProductsService = GlobalContainer().Resolve<ICropActivityProductsService>();
        else
            fActivityProductsService = CreateCropActivityProductsService();
    }
    // Holds the main window by reference, so the window has to outlive the list. BeforeDelete
    // calls it with the type first, then the activity and the season.
    fDeleter = [&aMain](int32_t aType, int32_t aID, int32_t aSeasonID) {
        return DeleteActivityThroughForm(aMain, aType, aID, aSeasonID);
    };
    CreateTables();
}

TCropActivityHistoryList::~TCropActivityHistoryList() = default;

void TCropActivityHistoryList::CreateTables()
{
    // The order here fixes the places that TListColumn names, and the loaders and CalcFields go by
    // those places. A new field goes into both, at the same position.
    const std::vector<TListField> fields = {
        {kActivityHistoryID, TFieldType::ftInteger},
        {kActivityDate, TFieldType::ftDateTime},
        {kActivity, TFieldType::ftString},
        {kSeasonID, TFieldType::ftInteger},
        {kActivityID, TFieldType::ftInteger},
        {kActivityTypeID, TFieldType::ftInteger},
        {kActivityCostPerHectare, TFieldType::ftCurrency},
        {kSumActivityAreaInHectares, TFieldType::ftFloat},
        {kActivityIncomePerHectare, TFieldType::ftCurrency},
        {kActivityStatusID, TFieldType::ftInteger},
        {kGrowthStage, TFieldType::ftBoolean},
        {kIsSelected, TFieldType::ftBoolean},
        {kSumCropArea, TFieldType::ftFloat},
        {kSumActivityArea, TFieldType::ftFloat},
        {kActivityArea, TFieldType::ftFloat},
        {kCostForArea, TFieldType::ftCurrency, TFieldKind::fkCalculated},
        {kIncomeForArea, TFieldType::ftCurrency, TFieldKind::fkCalculated},
        {kActivitySubTypeID, TFieldType::ftInteger},
        {kLocation, TFieldType::ftString},
        {kDueDate, TFieldType::ftDateTime},
    };
    for (const TListField& field : fields)
        mtActHistGrid.AddField(field.Name, field.Type, field.Kind);
    // Checks the count and the last place in debug builds. Two fields swapped in the middle would
    // pass, so the order still has to be compared by eye.
    Q_ASSERT(fields.size() == lcCount && mtActHistGrid.FieldIndex(kDueDate) == lcDueDate);
    mtActHistGrid.AddIndex(QStringLiteral("idxActivity"),
                           QStringLiteral("ActivityHistoryID;ActivityTypeID;Activity"));
    mtActHistGrid.AddIndex(QStringLiteral("idxPk"), kActivityHistoryID);
    // The list is shown as loaded; nothing of it is written back.
    mtActHistGrid.SetVersioningEnabled(false);
    mtActHistGrid.Handlers().OnCalcFields = [this](TMvMemTable& aTable) { CalcFields(aTable); };
    // The activity is deleted from the database in this handler, so an exception thrown there is
    // what keeps the row in the list. The handler after it refreshes the view.
    mtActHistGrid.Handlers().BeforeDelete = [this](TMvMemTable& aTable) { BeforeDelete(aTable); };
    mtActHistGrid.Handlers().AfterDelete = [this](TMvMemTable&) { AfterDelete(); };
    mtActHistGrid.Open();

    // UpdateSummaryTotals loads its one row by position: these twelve in this order, then the
    // break-even yield and price.
    for (const char* name :
         {"GrossIncome", "GrossIncomePerHectare", "GrossExpense", "GrossExpensePerHectare",
          "GrossMargin", "GrossMarginPerHectare", "ProjectedIncome", "ProjectedIncomePerHectare",
          "ProjectedExpense", "ProjectedExpensePerHectare", "ProjectedMargin",
          "ProjectedMarginPerHectare"})
        mtActHistGridSummary.AddField(QLatin1String(name), TFieldType::ftCurrency);
    mtActHistGridSummary.AddField(QStringLiteral("BreakEvenYield"), TFieldType::ftFloat);
    mtActHistGridSummary.AddField(QStringLiteral("BreakEvenPrice"), TFieldType::ftCurrency);
    mtActHistGridSummary.SetVersioningEnabled(false);
    mtActHistGridSummary.Open();

    // RefreshActivityHistoryProducts fills these nine fields by position, with an empty text for
    // ColumnPadding.
    for (const char* name :
         {"ProductHistoryID", "ActivityHistoryID", "ActivityTypeID", "DominantRate", "ProductID"})
        mtActHistProductsGrid.AddField(QLatin1String(name), TFieldType::ftInteger);
    mtActHistProductsGrid.AddField(QStringLiteral("ColumnPadding"), TFieldType::ftString);
    mtActHistProductsGrid.AddField(QStringLiteral("ProductName"), TFieldType::ftString);
    mtActHistProductsGrid.AddField(QStringLiteral("ApplicationRate"), TFieldType::ftFloat);
    mtActHistProductsGrid.AddField(QStringLiteral("RateUnits"), TFieldType::ftString);
    mtActHistProductsGrid.AddIndex(
        QStringLiteral("idxActHistIDActTypeIDProdHistID"),
        QStringLiteral("ActivityHistoryID;ActivityTypeID;ProductHistoryID"));
    mtActHistProductsGrid.SetIndexName(QStringLiteral("idxActHistIDActTypeIDProdHistID"));
    mtActHistProductsGrid.SetVersioningEnabled(false);
    mtActHistProductsGrid.Open();

    // The field order is that of the SELECT in GetCropArea, whose results LoadPaddockSeasonArea
    // passes on place by place.
    for (const char* name : {"PaddockID", "SeasonID", "ActivityTypeID"})
        mtPaddockSeasonArea.AddField(QLatin1String(name), TFieldType::ftInteger);
    mtPaddockSeasonArea.AddField(QStringLiteral("AreaInHa"), TFieldType::ftFloat);
    mtPaddockSeasonArea.AddField(QStringLiteral("ActivityStatusID"), TFieldType::ftInteger);
    mtPaddockSeasonArea.AddField(QStringLiteral("ActivitySubTypeID"), TFieldType::ftInteger);
    mtPaddockSeasonArea.AddField(kActivityDate, TFieldType::ftDateTime);
    mtPaddockSeasonArea.AddIndex(QStringLiteral("idxPaddockSeasonActTypeActDate"),
                                 QStringLiteral("PaddockID;SeasonID;ActivityTypeID;ActivityDate"));
    mtPaddockSeasonArea.SetVersioningEnabled(false);
    mtPaddockSeasonArea.Open();
}

TDbDatabase& TCropActivityHistoryList::Database() const
{
    return fMain.Store().Database();
}

ICropActivityHistoryView* TCropActivityHistoryList::HistoryView() const
{
    // Null when no history form is in the centre, and also when the form there does not implement
    // the view, so callers have to test the result.
    return fMain.HistoryFormInCentre()
               ? dynamic_cast<ICropActivityHistoryView*>(fMain.CentreFormIntf())
               : nullptr;
}

bool TCropActivityHistoryList::HistoryFormItselfInCentre() const
{
    const ICropCentreForm* form = fMain.CentreFormIntf();
    // Compares the form's own class, so the to-do list and the crop plan give false here although
    // they can offer the same view.
    return form && form->FormClass() == TCropCentreFormClass::cfcActivityHistory;
}

bool TCropActivityHistoryList::ToDoListInCentre() const
{
    const ICropCentreForm* form = fMain.CentreFormIntf();
    return form && form->FormClass() == TCropCentreFormClass::cfcToDoList;
}

TCropActivityHistoryList::TSeasonCondition TCropActivityHistoryList::SeasonCondition() const
{
    // The text goes at the end of the WHERE clause in AppendActivityRows, so its CS and AH aliases
    // must match the ones there, and its values follow the order of its placeholders. On 10 March
    // the limit is 11 March 00:00: a season closed on the 10th at 15:00 counts as closed, one
    // closing on the 11th as current.
    const TDbDatabase& db = Database();
    const QString close = QStringLiteral("CS.") + db.QuoteName(QStringLiteral("SeasonCloseDate"));
    // A season closed by today has a close date before tomorrow.
    const QVariant tomorrow = CropBoundDateTime(db, QDate::currentDate().addDays(1).startOfDay());
    const bool current = fMain.CurrentSeasonsChecked();
    const bool closed = fMain.ClosedSeasonsChecked();
    // With both boxes ticked no condition is added, so a season counts whatever its close date.
    if (current && closed)
        return {};
    if (current)
        return {QStringLiteral(" AND (%1 IS NULL OR %1 >= %2)").arg(close, DateMark(db)),
                {tomorrow}};
    if (closed)
        return {QStringLiteral(" AND %1 < %2").arg(close, DateMark(db)), {tomorrow}};
    // With neither box ticked the statement still runs, but asks for negative activity ids so that
    // the list comes out empty.
    return {QStringLiteral(" AND AH.%1 < 0").arg(db.QuoteName(kActivityHistoryID)), {}};
}

// Appends one row for each activity and planting sub-type, with the areas of its paddocks summed:
// paddocks of 12 and 8 ha with the same sub-type give one row of 20. An activity with two
// sub-types takes two rows with the same ActivityHistoryID, which is why later steps weed out
// repeated ids. aCondition has to start with its own AND and may use the aliases AH, P and CS.
void TCropActivityHistoryList::AppendActivityRows(const QString& aCondition,
                                                  const QVariantList& aValues, bool aWithDueDate)
{
    TDbDatabase& db = Database();
    const auto q = [&db](const QString& aName) { return db.QuoteName(aName); };
    const TSeasonCondition season = SeasonCondition();
    QString columns =
        QStringLiteral(
            "AH.%1, AH.%2, AH.%3, AH.%4, AH.%5, AH.%6, AH.%7, AH.%8, AH.%9, AH.%10, AH.%11, ")
            .arg(q(kActivityHistoryID), q(kActivityDate), q(kActivity), q(kActivityStatusID),
                 q(kSeasonID), q(QStringLiteral("OtherSeasonID")), q(kActivityID),
                 q(kActivityTypeID), q(kActivityCostPerHectare), q(kActivityIncomePerHectare),
                 q(kActivityArea));
    // The selected columns that are not sums must also stand in GROUP BY, so the due date is added
    // to both or to neither.
    QString groups = columns + QStringLiteral("P.") + q(kActivitySubTypeID);
    if (aWithDueDate)
        groups += QStringLiteral(", AH.") + q(kDueDate);
    // The first arg call fills %1 to %8 and the second %9 to %16. The conditions go in with the
    // second, so a percent sign inside them is not taken for a further place.
    const QString sql =
        QStringLiteral("SELECT %1SUM(P.%2), SUM(P.%3), SUM(P.%4), P.%5%6 FROM %7 AH "
                       "INNER JOIN %8 P ON P.%9 = AH.%9 INNER JOIN %10 CS ON P.%11 = CS.%11 "
                       "WHERE (AH.%12 = CS.%12 OR AH.%13 = CS.%12) %14%15 GROUP BY %16")
            .arg(columns, q(kActivityArea), q(QStringLiteral("ActivityAreaInHectares")),
                 q(QStringLiteral("CropArea")), q(kActivitySubTypeID),
                 aWithDueDate ? QStringLiteral(", AH.") + q(kDueDate) : QString(),
                 q(QStringLiteral("AH")), q(QStringLiteral("PAH")))
            .arg(q(kActivityHistoryID), q(QStringLiteral("SeasPad")),
                 q(QStringLiteral("PaddockID")), q(kSeasonID), q(QStringLiteral("OtherSeasonID")),
                 aCondition, season.Sql, groups);
    // The season's values come last because its text follows aCondition in the statement.
    QVariantList values = aValues;
    values << season.Values;
    ForEachDbRow(db, sql, values, [this, aWithDueDate](const TDbRowReader& aRow) {
        // The numbers read from aRow are places in the SELECT, not in TListColumn: 0 to 10 are the
        // activity's own columns, 11 to 13 the sums, 14 the sub-type and 15 the due date. Place 5,
        // OtherSeasonID, is not kept in the list.
        QVariantList row(lcCount);
        row[lcActivityHistoryID] = aRow.Int(0);
        row[lcActivityDate] = DateOrNull(aRow, 1);
        row[lcActivity] = aRow.Text(2);
        row[lcActivityStatusID] = aRow.IsNull(3) ? QVariant() : QVariant(aRow.Int(3));
        row[lcSeasonID] = aRow.Int(4);
        row[lcActivityID] = aRow.Int(6);
        row[lcActivityTypeID] = aRow.Int(7);
        // A missing cost stays null here; AfterLoad later turns a cost of exactly 0 into null as
        // well.
        row[lcActivityCostPerHectare] = aRow.IsNull(8) ? QVariant() : QVariant(aRow.Double(8));
        row[lcActivityIncomePerHectare] = aRow.IsNull(9) ? QVariant() : QVariant(aRow.Double(9));
        row[lcActivityArea] = aRow.Double(10);
        row[lcSumActivityArea] = aRow.Double(11);
        row[lcSumActivityAreaInHectares] = aRow.Double(12);
        row[lcSumCropArea] = aRow.Double(13);
        row[lcActivitySubTypeID] = aRow.IsNull(14) ? QVariant() : QVariant(aRow.Int(14));
        if (aWithDueDate)
            row[lcDueDate] = DateOrNull(aRow, 15);
        mtActHistGrid.LoadRecord(row);
    });
}

void TCropActivityHistoryList::LoadByLocation()
{
    ICropActivityHistoryView* view = HistoryView();
    if (!view)
        return;
    // The grid is held for the whole load, so the groups are expanded before it is released.
    view->BeginGridUpdate();
    try {
        LoadActivityHistoryByLocation();
        if (view->HasGroupedColumns())
            view->ExpandAllGroups();
    } catch (...) {
        // The update has to be ended on this path too, or the grid would stay held after a failed
        // load.
        view->EndGridUpdate();
        throw;
    }
    view->EndGridUpdate();
}

void TCropActivityHistoryList::LoadActivityHistoryByLocation()
{
    const ICropCentreForm* form = fMain.CentreFormIntf();
    // With the crop plan in the centre the list keeps the rows it has.
    if (form && form->FormClass() == TCropCentreFormClass::cfcCropPlan)
        return;
    const TBusyScope busy;
    QVariantList paddocks;
    for (const QString& id : fMain.ActHistFilter_PaddockIDs())
        paddocks << id.toInt();
    // No paddock chosen lists what paddock -1 has: nothing.
    if (paddocks.isEmpty())
        paddocks << -1;
    // The text has one placeholder for each paddock, and the paddock list itself is passed as the
    // values.
    const QString condition =
        QStringLiteral(" AND P.%1 IN (%2)")
            .arg(Database().QuoteName(QStringLiteral("PaddockID")), IdMarks(paddocks.size()));
    Reload(
        [&] {
            // Each step reads what the earlier ones left: growth stages look for planting rows and
            // yields for harvest rows. Locations come after both, so the derived rows get a name
            // as well.
            AppendActivityRows(condition, paddocks, true);
            AppendGrowthStagesToActivityHistory();
            AppendYieldTypesToActivityHistory();
            AppendLocationsToActivityHistory();
            UpdateSelectedCropArea();
        },
        true);
    // Has to follow Reload, because the ids to load products for are read from the finished list.
    RefreshActivityHistoryProducts();
    ForceHistoryGridExpandState();
}

void TCropActivityHistoryList::Reload(const std::function<void()>& aFill, bool aSelectRows)
{
    // AfterLoad switches the controls on again, so it runs on both paths. If aFill throws, the
    // rows appended so far stay in the list and are totalled, and the error goes on to the caller.
    mtActHistGrid.DisableControls();
    try {
        mtActHistGrid.EmptyTable();
        aFill();
    } catch (...) {
        AfterLoad();
        if (aSelectRows)
            SetMtActHistGridIsSelected(true);
        throw;
    }
    AfterLoad();
    if (aSelectRows)
        SetMtActHistGridIsSelected(true);
}

void TCropActivityHistoryList::UpdateSelectedCropArea()
{
    // Starts from the present figures because GetCropArea returns early without touching them in
    // several cases; the window then keeps the areas it had.
    double area = fMain.SelectedCropArea();
    double projected = fMain.SelectedCropAreaProjected();
    GetCropArea(area, projected);
    fMain.SetSelectedCropAreas(area, projected);
}

void TCropActivityHistoryList::AfterLoad()
{
    // A cost or income per hectare of exactly 0 shows blank, growth stages aside.
    for (int record = 0; record < mtActHistGrid.StoredCount(); ++record) {
        if (mtActHistGrid.Value(record, lcActivityTypeID).toInt() == kGrowthStageRow)
            continue;
        for (int column : {int(lcActivityCostPerHectare), int(lcActivityIncomePerHectare)}) {
            const QVariant value = mtActHistGrid.Value(record, column);
            // A harvest whose income AppendYieldTypesToActivityHistory has set to 0 goes blank
            // here too. The totals do not change, as a null reads as 0.
            if (!value.isNull() && value.toDouble() == 0)
                mtActHistGrid.SetValue(record, mtActHistGrid.Fields().at(column).Name, QVariant());
        }
    }
    mtActHistGrid.First();
    // Pairs with DisableControls in Reload, so this method is not to be called on its own. The
    // totals come last because they need the rows and the crop areas in place.
    mtActHistGrid.EnableControls();
    UpdateSummaryTotals();
}

void TCropActivityHistoryList::LoadBySeason()
{
    const TBusyScope busy;
    // Both columns are given because an activity can belong to a second season through
    // OtherSeasonID.
    const TCropSqlCondition seasons = fMain.BuildSeasonWhereClause(
        QStringLiteral("AH.SeasonID"), QStringLiteral("AH.OtherSeasonID"));
    // Locations are not added and the due date is not asked for, so both fields stay null in this
    // load.
    Reload([&] {
        AppendActivityRows(QStringLiteral(" AND ") + seasons.Sql, seasons.Values, false);
        AppendGrowthStagesToActivityHistory();
        AppendYieldTypesToActivityHistory();
        UpdateSelectedCropArea();
    });
    RefreshActivityHistoryProducts();
    ForceHistoryGridExpandState();
}

void TCropActivityHistoryList::LoadByDate()
{
    const TBusyScope busy;
    Reload([&] {
        // Unlike the season condition, the date clause gets only a blank in front, so it must
        // bring its own AND.
        AppendActivityRows(u' ' + fMain.DateWhereClause(), fMain.DateWhereValues(), false);
        // A range of dates selects no land to measure: the crop area becomes 0, which also keeps
        // the margin per hectare at 0, and the projected area stays as it was. Growth stages and
        // produce rows are not added here.
        fMain.SetSelectedCropAreas(0, fMain.SelectedCropAreaProjected());
    });
    RefreshActivityHistoryProducts();
    ForceHistoryGridExpandState();
}

void TCropActivityHistoryList::RefreshActivityHistoryByCurrentTreeview()
{
    TMvTreeView* tree = fMain.GetCurrentTreeView();
    // Without a current tree there is no selection to load from, and the list is left alone.
    if (!tree)
        return;
    if (tree == fMain.LocationTree())
        LoadByLocation();
    else if (tree == fMain.SeasonTree())
        LoadBySeason();
    else
        LoadByDate();
}

QVariantList TCropActivityHistoryList::ListedActivities(
    const std::function<bool(int aRecord)>& aRecordFilter) const
{
    QVariantList ids;
    // The set answers whether an id was met before, while the list keeps the ids in record order.
    // An empty filter lets every record through.
    QSet<int32_t> seen;
    for (int record = 0; record < mtActHistGrid.StoredCount(); ++record) {
        if (aRecordFilter && !aRecordFilter(record))
            continue;
        const int32_t id = mtActHistGrid.Value(record, lcActivityHistoryID).toInt();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    return ids;
}

void TCropActivityHistoryList::AppendGrowthStagesToActivityHistory()
{
    // Ids without repeats: a planting listed once for each of two sub-types still gets its stages
    // once.
    const QVariantList plantings = ListedActivities([this](int aRecord) {
        return mtActHistGrid.Value(aRecord, lcActivityTypeID).toInt() == CropActivityType::Planting;
    });
    if (plantings.isEmpty())
        return;
    TDbDatabase& db = Database();
    const auto q = [&db](const QString& aName) { return db.QuoteName(aName); };
    // The stage's name hangs on both the stage and the variety, so both are joined. A stage
    // without a matching name row is dropped by the inner join.
    const QString sql =
        QStringLiteral("SELECT G.%1, G.%2, V.%3, AH.%4 FROM %5 G INNER JOIN %6 V ON (G.%7 = V.%7 "
                       "AND G.%8 = V.%8) INNER JOIN %9 AH ON AH.%1 = G.%1 WHERE G.%1 IN (%10)")
            .arg(q(kActivityHistoryID), q(QStringLiteral("TargetDate")),
                 q(QStringLiteral("GrowthStage")), q(kSeasonID), q(QStringLiteral("GroStgH")),
                 q(QStringLiteral("VarGStg")), q(QStringLiteral("GrowthStageID")),
                 q(QStringLiteral("VarietyID")), q(QStringLiteral("AH")))
            .arg(IdList(plantings));
    ForEachDbRow(db, sql, {}, [this](const TDbRowReader& aRow) {
        QVariantList row(lcCount);
        row[lcActivityHistoryID] = aRow.Int(0);
        // The row is dated by the stage's target date, not by the day of planting.
        row[lcActivityDate] = DateOrNull(aRow, 1);
        row[lcActivity] = aRow.Text(2);
        row[lcActivityTypeID] = kGrowthStageRow;
        row[lcSeasonID] = aRow.Int(3);
        mtActHistGrid.LoadRecord(row);
    });
}

// Adds a row for each produce item of a harvest and moves the income to those rows, so that the
// totals do not count it twice.
void TCropActivityHistoryList::AppendYieldTypesToActivityHistory()
{
    // The first row of each harvest; an activity listed on several rows (planting types) takes
    // its yields once.
    std::vector<int> harvests;
    QVariantList ids;
    QSet<int32_t> seen;
    for (int record = 0; record < mtActHistGrid.StoredCount(); ++record) {
        if (mtActHistGrid.Value(record, lcActivityTypeID).toInt() != CropActivityType::Harvesting)
            continue;
        const int32_t id = mtActHistGrid.Value(record, lcActivityHistoryID).toInt();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        harvests.push_back(record);
        ids << id;
    }
    if (harvests.empty())
        return;
    struct TYield
    {
        QString ProduceName;
        double IncomePerHectare = 0;
        double CostPerHectare = 0;
    };
    // Read in one statement and sorted by harvest, instead of one query for each harvest.
    QHash<int32_t, QList<TYield>> yields;
    TDbDatabase& db = Database();
    const auto q = [&db](const QString& aName) { return db.QuoteName(aName); };
    const QString sql =
        QStringLiteral("SELECT Y.%1, T.%2, Y.%3, Y.%4, Y.%5, Y.%6, Y.%7 FROM %8 Y INNER JOIN %9 T "
                       "ON T.%3 = Y.%3 WHERE Y.%1 IN (%10) ORDER BY Y.%1, Y.%3")
            .arg(q(kActivityHistoryID), q(QStringLiteral("ProduceName")),
                 q(QStringLiteral("YieldTypeID")), q(QStringLiteral("YieldPerHectare")),
                 q(kActivityIncomePerHectare), q(QStringLiteral("ProcessingCostPerHarvestUnit")),
                 q(QStringLiteral("FreightCostPerHarvestUnit")), q(QStringLiteral("YldH")),
                 q(QStringLiteral("YieldType")))
            .arg(IdList(ids));
    ForEachDbRow(db, sql, {}, [&yields](const TDbRowReader& aRow) {
        // The cost per hectare is the yield times processing plus freight: 3 units per hectare at
        // 12 and 20 each give 96.
        yields[aRow.Int(0)] << TYield{aRow.Text(1), aRow.Double(4),
                                      Currency(aRow.Double(3) * (aRow.Double(5) + aRow.Double(6)))};
    });
    // The record numbers were gathered before any row is added, so this relies on LoadRecord
    // putting new rows behind the existing ones.
    for (int record : harvests) {
        const int32_t id = mtActHistGrid.Value(record, lcActivityHistoryID).toInt();
        // Seconds keep the rows in order when sorted by date: a harvest at 08:00:00 moves to
        // 08:00:01, and its produce rows take 08:00:02, 08:00:03 and so on.
        QDateTime date = mtActHistGrid.Value(record, lcActivityDate).toDateTime().addSecs(1);
        // AfterLoad turns this 0 into a blank; a harvest without yields loses its own income as
        // well.
        mtActHistGrid.SetValue(record, kActivityIncomePerHectare, 0.0);
        mtActHistGrid.SetValue(record, kActivityDate, date);
        // Held by value, after the two changes above, so it does not depend on the table while
        // rows are added below.
        const QVariantList harvest = mtActHistGrid.RecordValues(record);
        for (const TYield& yield : yields.value(id)) {
            date = date.addSecs(1);
            QVariantList row(lcCount);
            row[lcActivity] = yield.ProduceName;
            // CalcFields multiplies the figures per hectare by this area; without it the produce
            // row would show no cost or income for the area.
            row[lcSumActivityAreaInHectares] = harvest[lcSumActivityAreaInHectares];
            row[lcActivityHistoryID] = id;
            row[lcSeasonID] = harvest[lcSeasonID];
            row[lcActivityID] = harvest[lcActivityID];
            // The status decides whether the row counts in the actual totals, so the produce of a
            // completed harvest is counted with it.
            row[lcActivityStatusID] = harvest[lcActivityStatusID];
            row[lcActivityDate] = date;
            // A type other than Harvesting keeps UpdateSummaryTotals from taking the produce row
            // for another projected harvest.
            row[lcActivityTypeID] = kYieldTypeRow;
            row[lcActivityIncomePerHectare] = yield.IncomePerHectare;
            row[lcActivityCostPerHectare] = yield.CostPerHectare;
            mtActHistGrid.LoadRecord(row);
        }
    }
}

void TCropActivityHistoryList::AppendLocationsToActivityHistory()
{
    if (mtActHistGrid.StoredCount() == 0)
        return;
    // Growth-stage and produce rows repeat their activity's id, so the statement asks for each id
    // once and the loop below gives the name to all of its rows.
    const QVariantList ids = ListedActivities();
    TDbDatabase& db = Database();
    const auto q = [&db](const QString& aName) { return db.QuoteName(aName); };
    // Each activity with its only paddock's name; an activity on more paddocks has none.
    const QString sql =
        QStringLiteral("SELECT P.%1, MIN(D.%2) FROM %3 P INNER JOIN %4 D ON D.%5 = P.%5 "
                       "WHERE P.%1 IN (%6) GROUP BY P.%1 HAVING COUNT(*) = 1")
            .arg(q(kActivityHistoryID), q(QStringLiteral("PaddockName")), q(QStringLiteral("PAH")),
                 q(QStringLiteral("Paddock")), q(QStringLiteral("PaddockID")), IdList(ids));
    QHash<int32_t, QString> locations;
    ForEachDbRow(db, sql, {}, [&locations](const TDbRowReader& aRow) {
        locations.insert(aRow.Int(0), aRow.Text(1));
    });
    for (int record = 0; record < mtActHistGrid.StoredCount(); ++record) {
        const int32_t id = mtActHistGrid.Value(record, lcActivityHistoryID).toInt();
        // An id the statement did not return shows "...", which covers every activity without
        // exactly one joined paddock row.
        mtActHistGrid.SetValue(record, kLocation, locations.value(id, QStringLiteral("...")));
    }
}

void TCropActivityHistoryList::CalcFields(TMvMemTable& aTable)
{
    // Every record read for a grid comes through here: the fields go by their places, which
    // CreateTables gives in the order of TListColumn.
    if (aTable.FieldValueAt(lcActivityTypeID).toInt() == kGrowthStageRow)
        return;
    // A cost of 150 per hectare over 20 ha gives 3000 for the area. The same ForArea serves the
    // totals, so column and sum agree.
    const double area = aTable.FieldValueAt(lcSumActivityAreaInHectares).toDouble();
    aTable.SetFieldValueAt(lcCostForArea,
                           ForArea(aTable.FieldValueAt(lcActivityCostPerHectare).toDouble(), area));
    aTable.SetFieldValueAt(
        lcIncomeForArea, ForArea(aTable.FieldValueAt(lcActivityIncomePerHectare).toDouble(), area));
}

void TCropActivityHistoryList::ForceHistoryGridExpandState()
{
    if (ICropCentreForm* form = fMain.CentreFormIntf(); form && fMain.HistoryFormInCentre())
        form->ForceHistoryGridExpandState();
}

void TCropActivityHistoryList::RefreshActivityHistoryProducts()
{
    // Without a history form the product table keeps its last contents.
    if (!fMain.HistoryFormInCentre())
        return;
    // The old products are dropped before the test for an empty list, so a load that finds nothing
    // leaves none behind.
    fActivityHistoryIDsForProducts.clear();
    fActivityProductsService->Reset();
    mtActHistProductsGrid.EmptyTable();
    for (const QVariant& id : ListedActivities())
        fActivityHistoryIDsForProducts << id.toInt();
    if (fActivityHistoryIDsForProducts.isEmpty())
        return;
    fActivityProductsService->Load(Database(), fActivityHistoryIDsForProducts);
    // The controls are off while the rows go in, one for each product of each activity, and on
    // again once the table stands at its first row.
    mtActHistProductsGrid.DisableControls();
    for (const TCropActivityProducts& activity : fActivityProductsService->Activities())
        for (const TCropActivityProduct& product : activity.Products)
            mtActHistProductsGrid.LoadRecord(
                {product.ProductHistoryID, activity.ActivityHistoryID, activity.ActivityTypeID,
                 product.DominantRate, product.ProductID, QString(), product.ProductName,
                 product.ApplicationRate, product.UnitText1 + product.UnitText2});
    mtActHistProductsGrid.First();
    mtActHistProductsGrid.EnableControls();
}

void TCropActivityHistoryList::SetMtActHistGridIsSelected(bool aValue)
{
    // Only the to-do list uses the selection; with another form in the centre IsSelected keeps its
    // value.
    if (!ToDoListInCentre())
        return;
    ICropActivityHistoryView* view = HistoryView();
    if (view)
        view->BeginGridUpdate();
    mtActHistGrid.DisableControls();
    for (int record = 0; record < mtActHistGrid.StoredCount(); ++record)
        mtActHistGrid.SetValue(record, kIsSelected, aValue);
    mtActHistGrid.First();
    mtActHistGrid.EnableControls();
    if (view)
        view->EndGridUpdate();
}

// Adds up the list in one pass, loads the single summary record and tells the view what to show.
// The projected figures take in all the rows, the actual ones the completed rows alone: a
// completed cost of 100 and a planned one of 40 give 100 and 140. The first harvest not yet
// completed supplies the price, yield and area for the break-even figures.
void TCropActivityHistoryList::UpdateSummaryTotals()
{
    // With another form in the centre, or the date tree showing, both the summary record and the
    // view stay as they are.
    if (!HistoryFormItselfInCentre() || (fMain.DateTree() && !fMain.DateTree()->isHidden()))
        return;
    ICropActivityHistoryView* view = HistoryView();
    bool projectedHarvest = false;
    int projectedHarvests = 0;
    // An empty list does not touch the summary record; the view hides the gross margin instead.
    const bool hasRows = mtActHistGrid.StoredCount() > 0;
    if (hasRows) {
        double projIncome = 0, projIncomeHa = 0, projCost = 0, projCostHa = 0;
        double income = 0, incomeHa = 0, cost = 0, costHa = 0;
        double harvestArea = 0, avgPrice = 0, yieldPerHa = 0;
        for (int record = 0; record < mtActHistGrid.StoredCount(); ++record) {
            // The stored fields as they are, the figures for the area as CalcFields works them
            // out: a whole record is not copied for the few fields added up here.
            const auto value = [&](int aColumn) {
                return mtActHistGrid.Value(record, aColumn).toDouble();
            };
            // Growth stages count as 0 here because CalcFields gives them no figures either.
            const bool growthStage =
                mtActHistGrid.Value(record, lcActivityTypeID).toInt() == kGrowthStageRow;
            const double area = value(lcSumActivityAreaInHectares);
            const double costForArea =
                growthStage ? 0 : ForArea(value(lcActivityCostPerHectare), area).toDouble();
            const double incomeForArea =
                growthStage ? 0 : ForArea(value(lcActivityIncomePerHectare), area).toDouble();
            projIncome += incomeForArea;
            projIncomeHa += value(lcActivityIncomePerHectare);
            projCost += costForArea;
            projCostHa += value(lcActivityCostPerHectare);
            if (mtActHistGrid.Value(record, lcActivityStatusID).toInt() == casCompleted) {
                income += incomeForArea;
                incomeHa += value(lcActivityIncomePerHectare);
                cost += costForArea;
                costHa += value(lcActivityCostPerHectare);
            } else if (mtActHistGrid.Value(record, lcActivityTypeID).toInt() ==
                       CropActivityType::Harvesting) {
                projectedHarvest = true;
                // From the second projected harvest on, nothing more is read. Price and yield
                // would then belong to just one of them, so the break-even lines are hidden by the
                // test for exactly one below.
                if (++projectedHarvests > 1)
                    continue;
                TDbDatabase& db = Database();
                const auto q = [&db](const QString& aName) { return db.QuoteName(aName); };
                int32_t unit = 0;
                int32_t yieldType = 0;
                // The activity's main produce item gives the harvest unit.
                ForEachDbRow(
                    db,
                    QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY CASE WHEN %5 THEN "
                                   "0 ELSE 1 END, %1")
                        .arg(q(QStringLiteral("YieldTypeID")), q(QStringLiteral("HarvestUnitID")),
                             q(QStringLiteral("YieldType")), q(kActivityID),
                             q(QStringLiteral("IsPrimary"))),
                    {mtActHistGrid.Value(record, lcActivityID).toInt()},
                    [&](const TDbRowReader& aRow) {
                        // The sort puts the primary item first, so the first row wins and the
                        // others are passed over. Without any item both values stay 0.
                        if (yieldType == 0) {
                            yieldType = aRow.Int(0);
                            unit = aRow.Int(1);
                        }
                    });
                ForEachDbRow(db,
                             QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ?")
                                 .arg(q(QStringLiteral("AvgPricePerHarvestUnit")),
                                      q(QStringLiteral("YieldPerHectare")),
                                      q(QStringLiteral("YldH")), q(kActivityHistoryID),
                                      q(QStringLiteral("YieldTypeID"))),
                             {mtActHistGrid.Value(record, lcActivityHistoryID).toInt(), yieldType},
                             [&](const TDbRowReader& aRow) {
                                 // When no yield row is found, price and yield keep their 0, and
                                 // the break-even figures come out as 0.
                                 avgPrice = aRow.Double(0);
                                 yieldPerHa = aRow.Double(1);
                             });
                // Stands when the unit is not found in the table; otherwise the next query
                // overwrites both texts.
                fharvestYieldAbbrev = fharvestYieldAbbrevPlural = QStringLiteral("t");
                ForEachDbRow(db,
                             QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                 .arg(q(QStringLiteral("Abbrev")),
                                      q(QStringLiteral("Abbrev Plural")),
                                      q(QStringLiteral("MeasUnit")),
                                      q(QStringLiteral("Measurement Units ID"))),
                             {unit}, [this](const TDbRowReader& aRow) {
                                 fharvestYieldAbbrev = aRow.Text(0);
                                 fharvestYieldAbbrevPlural = aRow.Text(1);
                             });
                const double sumArea = value(lcSumActivityArea);
                // The ratio turns the crop area into hectares, taking it to be in the activity
                // area's unit: 50 of an activity area of 100 that equals 40 ha gives 50 * 0.4 = 20
                // ha.
                harvestArea = sumArea == 0 ? 0
                                           : value(lcSumCropArea) *
                                                 (value(lcSumActivityAreaInHectares) / sumArea);
            }
        }
        mtActHistGridSummary.EmptyTable();
        // The load has already set these areas. They divide the margins alone; the income and
        // expense per hectare are sums of the rows' own figures.
        const double cropArea = fMain.SelectedCropArea();
        const double projectedArea = fMain.SelectedCropAreaProjected();
        const double margin = income - cost;
        const double projectedMargin = projIncome - projCost;
        // Projected costs of 10,000 over 20 ha make 500 per hectare. At a price of 250 the
        // break-even yield is 2; at a yield of 2.5 the break-even price is 200.
        const double expensePerHa = harvestArea > 0 ? projCost / harvestArea : 0;
        mtActHistGridSummary.LoadRecord({income, incomeHa, cost, costHa, margin,
                                         cropArea != 0 ? margin / cropArea : 0.0, projIncome,
                                         projIncomeHa, projCost, projCostHa, projectedMargin,
                                         projectedArea != 0 ? projectedMargin / projectedArea : 0.0,
                                         avgPrice > 0 ? expensePerHa / avgPrice : 0.0,
                                         yieldPerHa > 0 ? expensePerHa / yieldPerHa : 0.0});
        mtActHistGridSummary.First();
    }
    if (view) {
        view->ShowProjected(projectedHarvest, projectedHarvests == 1);
        view->ShowGrossMargin(
            hasRows,
            QStringLiteral("Gross Margin on %1 ha:").arg(fMain.SelectedCropArea(), 0, 'f', 2));
    }
}

// Works out the areas from the listed season openings and plantings, limited to the paddocks or
// properties chosen in the tree. On every early return both arguments keep the caller's values, so
// the caller has to set them first.
void TCropActivityHistoryList::GetCropArea(double& aCropArea, double& aProjectedCropArea)
{
    if (!HistoryFormItselfInCentre())
        return;
    QString dates;
    if (ICropActivityHistoryView* view = HistoryView())
        dates = view->DateFilterForCropAreaCalc();
    // The open seasons and plantings that pass the form's date filter.
    const QString filter =
        dates.isEmpty() ? QStringLiteral("(ActivityTypeID=%1) or (ActivityTypeID=%2)")
                              .arg(CropActivityType::OpenSeason)
                              .arg(CropActivityType::Planting)
                        : QStringLiteral("(%1) AND ((ActivityTypeID=%2) or (ActivityTypeID=%3))")
                              .arg(dates)
                              .arg(CropActivityType::OpenSeason)
                              .arg(CropActivityType::Planting);
    // The filter runs over the rows in memory, so it sees what the load has just listed and needs
    // no query of its own.
    const QVariantList activities = ListedActivities(mtActHistGrid.RecordMatcher(filter));
    if (activities.isEmpty())
        return;
    mtPaddockSeasonArea.EmptyTable();
    TDbDatabase& db = Database();
    const auto q = [&db](const QString& aName) { return db.QuoteName(aName); };
    // Both branches below append their own condition to this text. Its column order is the field
    // order of mtPaddockSeasonArea.
    const QString columns =
        QStringLiteral("SELECT P.%1, AH.%2, AH.%3, P.%4, AH.%5, P.%6, AH.%7 FROM %8 AH, %9 P "
                       "WHERE P.%10 = AH.%10")
            .arg(q(QStringLiteral("PaddockID")), q(kSeasonID), q(kActivityTypeID),
                 q(QStringLiteral("ActivityAreaInHectares")), q(kActivityStatusID),
                 q(kActivitySubTypeID), q(kActivityDate), q(QStringLiteral("AH")),
                 q(QStringLiteral("PAH")))
            .arg(q(kActivityHistoryID));
    if (fMain.GetCurrentTreeView() == fMain.LocationTree()) {
        const TCropTickedNodeListPtr paddocks = fMain.GetPaddocksToDoThisActivityOn(false, false);
        if (!paddocks || paddocks->empty())
            return;
        QVariantList values;
        for (const TCropTickedNode& node : *paddocks)
            values << node.fPaddockID;
        LoadPaddockSeasonArea(columns + QStringLiteral(" AND P.%1 IN (%2) AND AH.%3 IN (%4)")
                                            .arg(q(QStringLiteral("PaddockID")), IdList(values),
                                                 q(kActivityHistoryID), IdList(activities)),
                              {});
    } else if (fMain.GetCurrentTreeView() == fMain.SeasonTree()) {
        QVariantList properties;
        TMvTreeView* tree = fMain.SeasonTree();
        // Selected nodes on level 1 stand for their parent, the property. Two of them under one
        // property add its id once.
        for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node)) {
            if (node->Level() != 1 || !node->MultiSelected || !node->Parent())
                continue;
            const TCropNavTreeNode* property = CropNodeData(*node->Parent());
            if (property && !properties.contains(property->ID))
                properties << property->ID;
        }
        if (properties.isEmpty())
            return;
        LoadPaddockSeasonArea(columns + QStringLiteral(" AND AH.%1 IN (%2) AND P.%3 IN (%4)")
                                            .arg(q(kActivityHistoryID), IdList(activities),
                                                 q(QStringLiteral("PropertyID")),
                                                 IdList(properties)),
                              {});
    } else {
        // For any other tree no area is worked out.
        return;
    }
    CalculateCropAreas(aCropArea, aProjectedCropArea);
}

void TCropActivityHistoryList::LoadPaddockSeasonArea(const QString& aSql,
                                                     const QVariantList& aValues)
{
    ForEachDbRow(Database(), aSql, aValues, [this](const TDbRowReader& aRow) {
        mtPaddockSeasonArea.LoadRecord(
            {aRow.Int(0), aRow.Int(1), aRow.Int(2), aRow.Double(3), aRow.Int(4),
             aRow.IsNull(5) ? QVariant() : QVariant(aRow.Int(5)), DateOrNull(aRow, 6)});
    });
}

void TCropActivityHistoryList::CalculateCropAreas(double& aCropArea, double& aProjectedCropArea)
{
    // Set before the calculator reads the table, so that it meets the rows by paddock, season,
    // activity type and date.
    mtPaddockSeasonArea.SetIndexName(QStringLiteral("idxPaddockSeasonActTypeActDate"));
    TCropAreaCalculator calculator;
    calculator.LoadFromDataset(mtPaddockSeasonArea, QStringLiteral("AreaInHa"));
    aCropArea = calculator.TotalCropArea();
    aProjectedCropArea = calculator.TotalProjectedCropArea();
}

// Adds up the crop areas stored on the paddocks, not those of the listed activities. aCondition
// must name columns of Paddock, by the alias D or by a name that MeasUnit does not share.
double TCropActivityHistoryList::SumPaddockCropAreas(const QString& aCondition,
                                                     const QVariantList& aValues, bool aInHectares)
{
    TDbDatabase& db = Database();
    const auto q = [&db](const QString& aName) { return db.QuoteName(aName); };
    double total = 0;
    ForEachDbRow(
        db,
        QStringLiteral("SELECT D.%1, D.%2, U.%3 FROM %4 D LEFT JOIN %5 U ON U.%6 = D.%2 WHERE %7")
            .arg(q(QStringLiteral("CropArea")), q(QStringLiteral("TotalAreaUnitID")),
                 q(QStringLiteral("Factor")), q(QStringLiteral("Paddock")),
                 q(QStringLiteral("MeasUnit")), q(QStringLiteral("Measurement Units ID")),
                 aCondition),
        aValues, [&](const TDbRowReader& aRow) {
            const double area = aRow.Double(0);
            // Without aInHectares the areas are added as stored, whatever their units. Otherwise
            // an area of 100 with a factor of 4000 adds 40, and one that is not in hectares and
            // has no factor adds nothing.
            if (!aInHectares || aRow.Int(1) == kHectareUnit)
                total += area;
            else if (!aRow.IsNull(2))
                total += area * aRow.Double(2) / 10000.0;
        });
    return total;
}

double TCropActivityHistoryList::GetCropAreaFromLocationTreeview(bool aInHectares)
{
    const TCropTickedNodeListPtr paddocks = fMain.GetPaddocksToDoThisActivityOn(false, false);
    // Returning here also keeps the IN list below from being empty.
    if (!paddocks || paddocks->empty())
        return 0;
    QVariantList ids;
    for (const TCropTickedNode& node : *paddocks)
        ids << node.fPaddockID;
    return SumPaddockCropAreas(
        QStringLiteral("D.%1 IN (%2)")
            .arg(Database().QuoteName(QStringLiteral("PaddockID")), IdMarks(ids.size())),
        ids, aInHectares);
}

double TCropActivityHistoryList::GetCropAreaFromSeasonTreeview(bool aInHectares)
{
    // The season columns are those of Paddock, and the clause becomes the whole WHERE condition,
    // so no AND goes before it.
    const TCropSqlCondition seasons =
        fMain.BuildSeasonWhereClause(QStringLiteral("Season1ID"), QStringLiteral("Season2ID"));
    return SumPaddockCropAreas(seasons.Sql, seasons.Values, aInHectares);
}

double TCropActivityHistoryList::GetCurrentCropArea()
{
    TMvTreeView* tree = fMain.GetCurrentTreeView();
    // The null test comes first because a missing current tree would otherwise equal a location
    // tree that is missing too.
    if (tree && tree == fMain.LocationTree())
        return GetCropAreaFromLocationTreeview(true);
    if (tree && tree == fMain.SeasonTree())
        return GetCropAreaFromSeasonTreeview(true);
    return 0;
}

void TCropActivityHistoryList::Clear()
{
    // The summary record and the paddock areas are not emptied here; the next totals or area run
    // replaces them.
    mtActHistGrid.EmptyTable();
    mtActHistProductsGrid.EmptyTable();
}

void TCropActivityHistoryList::FocusActivity(int32_t aActivityHistoryID)
{
    const int32_t id = aActivityHistoryID > 0 ? aActivityHistoryID : fMain.ActHistIDEdited();
    // Moves the table's cursor, and the return leaves it on the match. As several rows can share
    // an id, it stops at the first in the current order; without a match the first row gets the
    // focus.
    for (mtActHistGrid.First(); !mtActHistGrid.Eof(); mtActHistGrid.Next())
        if (mtActHistGrid.FieldValue(kActivityHistoryID).toInt() == id)
            return;
    mtActHistGrid.First();
}

// Asks, then deletes the activity from the database before its row leaves the list. Each refusal
// or failure leaves by an exception, which stops the table's own delete.
void TCropActivityHistoryList::BeforeDelete(TMvMemTable& aTable)
{
    // Stands outside the try block: a second delete started during the first is turned away
    // without the handler below clearing the running one's flag and paddocks.
    if (fDeletingRecord)
        throw EMemTableAbort(QStringLiteral("A delete is under way"));
    fDeletingRecord = true;
    fGridRefreshRequiredAfterDelete = false;
    try {
        // The three keys are read while the table still stands on the row, before the question and
        // the delete run.
        const int32_t id = aTable.FieldValue(kActivityHistoryID).toInt();
        const int32_t type = aTable.FieldValue(kActivityTypeID).toInt();
        const int32_t season = aTable.FieldValue(kSeasonID).toInt();
        fMain.SetIsRefreshShowProductsNeeded(true);
        // fDeleteQuestion, when set, answers in place of the message box.
        const bool confirmed =
            fDeleteQuestion
                ? fDeleteQuestion()
                : ProductDeleteMsg(QStringLiteral("Delete this activity for all paddocks?"),
                                   mrYes) == mrYes;
        if (!confirmed)
            throw EMemTableAbort(QStringLiteral("Not confirmed"));
        fGridRefreshRequiredAfterDelete = true;
        // The paddocks have to be fetched before the delete, while the activity can still be
        // looked up. AfterDelete needs them for the captions in the tree.
        fDeletedActivityPaddocks =
            std::make_unique<TCropTickedNodeList>(fMain.Store().ActivityPaddockList(id));
        const bool deleted = fDeleter && fDeleter(type, id, season);
        // A missing fDeleter counts as a failed delete, so the row is not dropped from the list
        // alone.
        if (!deleted)
            throw EMemTableAbort(QStringLiteral("Not deleted"));
    } catch (...) {
        // The row stays; nothing is refreshed.
        fDeletingRecord = false;
        // Cleared along with the paddocks, so that a later AfterDelete does not act on a delete
        // that failed.
        fGridRefreshRequiredAfterDelete = false;
        fDeletedActivityPaddocks.reset();
        throw;
    }
    fDeletingRecord = false;
}

void TCropActivityHistoryList::AfterDelete()
{
    if (fGridRefreshRequiredAfterDelete) {
        // Flag and paddocks are taken over before the reload, so nothing of this delete is left
        // for the next one even if the reload throws.
        fGridRefreshRequiredAfterDelete = false;
        const std::unique_ptr<TCropTickedNodeList> paddocks = std::move(fDeletedActivityPaddocks);
        // Reads the list again from the database, which also drops the growth-stage and produce
        // rows that belonged to the deleted activity.
        RefreshActivityHistoryByCurrentTreeview();
        if (paddocks)
            fMain.RefreshNodeCaptions(*paddocks);
    }
    fMain.SelectPreviousNode();
}
