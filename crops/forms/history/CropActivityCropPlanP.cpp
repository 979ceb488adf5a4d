/*
 * Lists past activities for copying, holds the destination paddocks on a temporary activity, and
 * turns the ticked list rows into scheduled activities of the destination season.
 * CreatePlaceholderActivity has to come before Save, because ApplyCropPlan reads the destination
 * paddocks from the placeholder into fPlanPaddocks and then removes it. Save runs the whole plan
 * inside a database transaction and matching memory table transactions, so a failure in one copy
 * undoes the others too. CopyActivity and its helpers work on the store's current activity row,
 * which makes the cursor position shared state between them, while fPlanPaddocks and fYields carry
 * values past the points where their rows are removed or moved.
 */
#include "crops/forms/history/CropActivityCropPlanP.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "crops/seasons/CropPlantingD.h"
#include "database/memtable/MvMemTable.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "ui/forms/MvMsgBox.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

using namespace CropCalcRows;

namespace {

const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kActivityTypeID = QStringLiteral("ActivityTypeID");
const QString kActivityDate = QStringLiteral("ActivityDate");
const QString kActivityArea = QStringLiteral("ActivityArea");
const QString kIsSelected = QStringLiteral("IsSelected");
const QString kPaddockID = QStringLiteral("PaddockID");
const QString kSubTypeID = QStringLiteral("ActivitySubTypeID");
// The ID under which the temporary activity is created, found again and removed; the functions
// that handle it must agree on this value.
constexpr int32_t kPlaceholderID = -1;

// Builds the list of marks for an IN clause: a count of 3 gives "?,?,?". A count of 0 gives an
// empty text, which would leave invalid SQL, so the caller asks for at least one.
QString Marks(qsizetype aCount)
{
    return QStringList(aCount, QStringLiteral("?")).join(u',');
}

// Looked up by name so that the order of the selected columns does not matter. A name the
// statement does not return gives index -1 and so an invalid value.
QVariant Column(const QSqlQuery& aRow, const QString& aName)
{
    return aRow.value(aRow.record().indexOf(aName));
}

// A null becomes an invalid date, which DefaultSeason and DayShift test for with isValid.
QDateTime DateOf(const QVariant& aValue)
{
    return aValue.isNull() ? QDateTime() : TDbDialect::ParseDateTime(aValue);
}

// Each row a cursor shows, from the first.
template <typename F> void ForEachRow(IDbDataSet& aRows, F aDo)
{
    // The cursor itself moves and is left past the last row, so a caller that needs its position
    // must restore it. The action must not move the same cursor, or rows would be skipped or
    // repeated.
    for (aRows.First(); !aRows.Eof(); aRows.Next())
        aDo();
}

// Every row the cursor shows deleted.
void DeleteRows(IDbDataSet& aRows)
{
    PostEdit(aRows);
    // Deletes from the front until nothing is shown, rather than stepping with Next, because each
    // delete already brings another row into place.
    while (!aRows.IsEmpty()) {
        aRows.First();
        aRows.Delete();
    }
}

// The field values of the cursor's current row, by name.
QVariantHash RowValues(IDbDataSet& aRows, const QStringList& aFields)
{
    // The values are copied out so that they remain usable after the cursor moves or the row is
    // deleted.
    QVariantHash values;
    for (const QString& field : aFields)
        values.insert(field, aRows.FieldValue(field));
    return values;
}

// What a copy takes over from the placeholder's paddock rows. The activity ID, sub type and record
// marks are not among them, because CopyActivity sets those for the activity being copied.
const QStringList& PlanPaddockFields()
{
    static const QStringList fields{
        QStringLiteral("PropertyID"),   QStringLiteral("PaddockID"),
        QStringLiteral("TotalArea"),    QStringLiteral("TotalAreaUnitID"),
        QStringLiteral("ArableArea"),   QStringLiteral("CropArea"),
        QStringLiteral("ActivityArea"), QStringLiteral("ActivityAreaInHectares")};
    return fields;
}

// The yield type with its rates and prices. Totals are left out because CopyYields works them out
// again for the new area.
const QStringList& YieldFields()
{
    static const QStringList fields{
        QStringLiteral("YieldTypeID"), QStringLiteral("YieldPerHectare"),
        QStringLiteral("AvgPricePerHarvestUnit"), QStringLiteral("ProcessingCostPerHarvestUnit"),
        QStringLiteral("FreightCostPerHarvestUnit")};
    return fields;
}

} // namespace

TCropPlanP::TCropPlanP(TdmCropActivity& aStore, TMvMemTable& aGrid)
    : fStore(aStore)
    , fGrid(aGrid)
{}

// --- the source --------------------------------------------------------------------------------

void TCropPlanP::LoadSeasonList()
{
    fSeasons.clear();
    // The inner join drops seasons that have no paddock. MAX passes over nulls, so a season with
    // one closed and one open paddock still gets a close date; it stays null when none of its
    // paddocks has been closed.
    QSqlQuery rows = fStore.Database().Execute(
        QStringLiteral("SELECT cs.\"SeasonID\", cs.\"SeasonDescription\", cs.\"CropTypeID\", "
                       "MAX(sp.\"SeasonCloseDate\") AS \"LastCloseDate\" FROM \"CropSeasons\" cs "
                       "INNER JOIN \"SeasPad\" sp ON sp.\"SeasonID\" = cs.\"SeasonID\" "
                       "GROUP BY cs.\"SeasonID\", cs.\"SeasonDescription\", cs.\"CropTypeID\""));
    while (rows.next())
        fSeasons.push_back({Column(rows, QStringLiteral("SeasonID")).toInt(),
                            Column(rows, QStringLiteral("SeasonDescription")).toString(),
                            Column(rows, QStringLiteral("CropTypeID")).toInt(),
                            DateOf(Column(rows, QStringLiteral("LastCloseDate")))});
    // By description, and among equal descriptions the latest closed first.
    std::stable_sort(
        fSeasons.begin(), fSeasons.end(), [](const TCropPlanSeason& a, const TCropPlanSeason& b) {
            // Case is ignored, so "wheat" and "Wheat" count as equal and the close date decides
            // between them.
            const int byText =
                QString::compare(a.SeasonDescription, b.SeasonDescription, Qt::CaseInsensitive);
            if (byText != 0)
                return byText < 0;
            return a.LastCloseDate > b.LastCloseDate;
        });
}

// Filters the list that LoadSeasonList filled and keeps its order, which DefaultSeason depends on.
std::vector<TCropPlanSeason> TCropPlanP::SeasonsOfCropType(int32_t aCropTypeID) const
{
    std::vector<TCropPlanSeason> seasons;
    std::copy_if(fSeasons.begin(), fSeasons.end(), std::back_inserter(seasons),
                 [aCropTypeID](const TCropPlanSeason& s) { return s.CropTypeID == aCropTypeID; });
    return seasons;
}

int32_t TCropPlanP::DefaultSeason(const std::vector<TCropPlanSeason>& aSeasons)
{
    // Takes the first season in list order that has a close date. Without one the first season is
    // used, and an empty list gives 0, which the loading functions below treat as no season
    // filter. For an open season followed by a closed one, the closed one is chosen.
    const auto closed = std::find_if(aSeasons.begin(), aSeasons.end(),
                                     [](const auto& s) { return s.LastCloseDate.isValid(); });
    if (closed != aSeasons.end())
        return closed->SeasonID;
    return aSeasons.empty() ? 0 : aSeasons.front().SeasonID;
}

std::vector<TCropPlanPaddock> TCropPlanP::LoadPaddockList(int32_t aSeasonID) const
{
    // The entry with ID 0 comes first even when no paddock is found. LoadCropPlanGrid adds no
    // paddock condition for 0, so choosing it shows the activities of all paddocks.
    std::vector<TCropPlanPaddock> paddocks{{0, QStringLiteral("Show All")}};
    QSqlQuery rows =
        aSeasonID > 0
            ? fStore.Database().Execute(
                  QStringLiteral("SELECT \"PaddockID\", \"PaddockName\" FROM \"Paddock\" "
                                 "WHERE \"PaddockID\" IN (SELECT DISTINCT \"PaddockID\" FROM "
                                 "\"SeasPad\" WHERE \"SeasonID\" = ?) ORDER BY \"PaddockName\""),
                  {aSeasonID})
            : fStore.Database().Execute(QStringLiteral("SELECT \"PaddockID\", \"PaddockName\" FROM "
                                                       "\"Paddock\" ORDER BY \"PaddockName\""));
    while (rows.next())
        paddocks.push_back({rows.value(0).toInt(), rows.value(1).toString()});
    return paddocks;
}

void TCropPlanP::LoadCropPlanGrid(int32_t aSeasonID, int32_t aPaddockID)
{
    // No open or close seasons nor water use entries; among plantings only legacy, undefined and
    // initial ones.
    QString conditions = QStringLiteral(
        " AND AH.\"ActivityTypeID\" NOT IN (?, ?, ?) AND COALESCE(PAH.\"ActivitySubTypeID\", 0) "
        "IN (0, 1, 2)");
    QVariantList values{CropActivityType::OpenSeason, CropActivityType::CloseSeason,
                        CropActivityType::WaterUseIndex};
    // Values are bound by position, so a condition and its value must be added together and in the
    // same order. For season 12 and paddock 0 the statement gets the three excluded types and then
    // 12.
    if (aSeasonID > 0) {
        conditions += QStringLiteral(" AND AH.\"SeasonID\" = ?");
        values << aSeasonID;
    }
    if (aPaddockID > 0) {
        conditions += QStringLiteral(" AND PAH.\"PaddockID\" = ?");
        values << aPaddockID;
    }
    // Grouping includes the paddocks' sub type, so an activity whose paddocks have two sub types
    // gives two rows. The sums cover the joined paddock rows that meet the conditions, not
    // necessarily the whole activity.
    QSqlQuery rows = fStore.Database().Execute(
        QStringLiteral(
            "SELECT AH.\"ActivityHistoryID\", AH.\"ActivityDate\", AH.\"Activity\", "
            "AH.\"ActivityStatusID\", AH.\"SeasonID\", AH.\"OtherSeasonID\", AH.\"ActivityID\", "
            "AH.\"ActivityTypeID\", AH.\"ActivityCostPerHectare\", "
            "AH.\"ActivityIncomePerHectare\", "
            "AH.\"ActivityArea\", SUM(PAH.\"ActivityArea\") AS \"SumActivityArea\", "
            "SUM(PAH.\"ActivityAreaInHectares\") AS \"SumActivityAreaInHectares\", "
            "SUM(PAH.\"CropArea\") AS \"SumCropArea\", PAH.\"ActivitySubTypeID\" "
            "FROM \"AH\" AH INNER JOIN \"PAH\" PAH ON PAH.\"ActivityHistoryID\" = "
            "AH.\"ActivityHistoryID\" INNER JOIN \"SeasPad\" CS ON PAH.\"PaddockID\" = "
            "CS.\"PaddockID\" WHERE (AH.\"SeasonID\" = CS.\"SeasonID\" OR AH.\"OtherSeasonID\" = "
            "CS.\"SeasonID\")%1 GROUP BY AH.\"ActivityHistoryID\", AH.\"ActivityDate\", "
            "AH.\"ActivityStatusID\", AH.\"Activity\", AH.\"SeasonID\", AH.\"OtherSeasonID\", "
            "AH.\"ActivityID\", AH.\"ActivityTypeID\", AH.\"ActivityCostPerHectare\", "
            "AH.\"ActivityIncomePerHectare\", AH.\"ActivityArea\", PAH.\"ActivitySubTypeID\" "
            "ORDER BY AH.\"ActivityDate\", AH.\"ActivityHistoryID\"")
            .arg(conditions),
        values);
    // The grid's fields that the statement gives, by place.
    const QList<TMemFieldDef>& fields = fGrid.Fields();
    // Holds one entry per grid field, in field order. Fields the statement does not return, such
    // as IsSelected, get -1 and are loaded as null, which keeps the remaining values in their
    // places.
    QList<int> columns;
    for (const TMemFieldDef& field : fields)
        columns << (field.Kind == TFieldKind::fkData ? rows.record().indexOf(field.Name) : -1);
    fGrid.DisableControls();
    // The destructor enables the controls again however the function is left, including by an
    // exception while loading.
    const struct TEnable
    {
        TMvMemTable& Grid;
        ~TEnable() { Grid.EnableControls(); }
    } enable{fGrid};
    // The rows are built afresh, so ticks made before a reload are lost.
    fGrid.EmptyTable();
    while (rows.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant value = columns[i] < 0 ? QVariant() : rows.value(columns[i]);
            row << (fields[i].DataType == TFieldType::ftDateTime ? QVariant(DateOf(value)) : value);
        }
        fGrid.LoadRecord(row);
    }
    fGrid.First();
}

// Sets the tick on the rows for which aWhich returns true, calling it while the cursor stands on
// the row in question. An empty function means every row, which is how SetAllPlanTicks uses it.
void TCropPlanP::SetPlanTicks(bool aValue, const std::function<bool()>& aWhich)
{
    // An edit still open on the current row is posted before the cursor leaves it.
    PostEdit(fGrid);
    fGrid.DisableControls();
    const TDbBookmark mark = fGrid.GetBookmark();
    // Puts the cursor back first and enables the controls second, so that the views do not follow
    // the walk through the rows.
    const struct TRestore
    {
        TMvMemTable& Grid;
        const TDbBookmark& Mark;
        ~TRestore()
        {
            if (Mark.IsValid() && Grid.BookmarkValid(Mark))
                Grid.GotoBookmark(Mark);
            Grid.EnableControls();
        }
    } restore{fGrid, mark};
    ForEachRow(fGrid, [&] {
        if (aWhich && !aWhich())
            return;
        fGrid.Edit();
        Put(fGrid, kIsSelected, aValue);
        fGrid.Post();
    });
}

void TCropPlanP::SetAllPlanTicks(bool aValue)
{
    SetPlanTicks(aValue, {});
}

void TCropPlanP::SetPlanTick(const QVariant& aActivityHistoryID, const QVariant& aSubTypeID,
                             bool aValue)
{
    // The activity ID alone may match several rows, so the sub type is compared as well: activity
    // 40 can be listed once for sub type 1 and once for sub type 2.
    SetPlanTicks(aValue, [&] {
        return fGrid.FieldValue(kActivityHistoryID) == aActivityHistoryID &&
               fGrid.FieldValue(kSubTypeID) == aSubTypeID;
    });
}

int32_t TCropPlanP::GetCropTypeForSeason(int32_t aSeasonID) const
{
    QSqlQuery row = fStore.Database().Execute(
        QStringLiteral("SELECT \"CropTypeID\" FROM \"CropSeasons\" WHERE \"SeasonID\" = ?"),
        {aSeasonID});
    // Gives 0 for an unknown season and also for a season whose crop type is null.
    return row.next() ? row.value(0).toInt() : 0;
}

// --- the destination ---------------------------------------------------------------------------

void TCropPlanP::CreatePlaceholderActivity(TMvTreeView& aLocationTree)
{
    // An earlier placeholder goes first, so that there is not a second row with the same ID.
    RemovePlaceholderActivity();
    TActivityHistoryController& controller = fStore.Controller();
    controller.SetHistoryMasterLinks(false);
    // ApplyCropPlan ignores the controller's season block while this flag is off, so the block of
    // an earlier destination is not taken for the new one.
    controller.SetSeasonsSet(false);
    TMvMemTable& activity = fStore.tblActivityHistory;
    // The appended row is not posted here, because the location tree's ticks reach its paddocks
    // while it is being edited.
    activity.Append();
    Put(activity, kActivityHistoryID, kPlaceholderID);
    controller.RebuildPaddocksFromTree(aLocationTree);
    if (!fStore.tblPadActHist.IsEmpty())
        controller.FirstPaddockTicked(Int(fStore.tblPadActHist, kPaddockID));
}

void TCropPlanP::RemovePlaceholderActivity()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    if (!activity.Active())
        return;
    // Finishes the open edit before LocateActivity moves the cursor.
    PostEdit(activity);
    // Leaving here when there is no placeholder keeps the deletes below from running on whichever
    // activity is current. It also lets the function be called when nothing is left to remove.
    if (!fStore.Controller().LocateActivity(kPlaceholderID))
        return;
    DeleteRows(fStore.tblPadActHist);
    activity.Delete();
}

void TCropPlanP::ReturnToPlaceholder()
{
    // The tree's ticks reach the placeholder's paddocks only while it is being edited.
    if (fStore.Controller().LocateActivity(kPlaceholderID))
        BeginEdit(fStore.tblActivityHistory);
}

// --- applying the plan -------------------------------------------------------------------------

namespace {

// The memory tables' transactions above aLevel ended: rolled back, or handed on.
void EndHistoryTransactions(TdmCropActivity& aStore, int aLevel, bool aRollback)
{
    // An open edit is cancelled before its table is rolled back. The loop then ends as many levels
    // as are open above aLevel: with a starting level of 0, a failure inside CopyActivity can
    // leave both its own level and the plan's, and both are undone.
    for (TMvMemTable* table : aStore.HistoryTables()) {
        if (aRollback && Editing(*table))
            table->Cancel();
        while (table->TransactionLevel() > aLevel)
            aRollback ? table->Rollback() : table->Commit();
    }
}

} // namespace

bool TCropPlanP::Save(const TCropTickedNodeList& aPaddocks)
{
    if (aPaddocks.empty()) {
        ShowMsg(QStringLiteral("Please select a location"));
        return false;
    }
    TMvMemTable& activity = fStore.tblActivityHistory;
    // Posted first, so that a plan undone gives the placeholder back as it is now.
    PostEdit(activity);
    // Taken before the plan's own transactions start, so that ending them returns the tables to
    // the caller's level and leaves outer transactions open.
    const int level = activity.TransactionLevel();
    fStore.StartHistoryTransactions();
    // The order matters: the memory tables are rolled back, which restores the placeholder, then
    // the mirrors are refreshed, and last the placeholder is located and put into edit for further
    // ticks.
    const auto undo = [&] {
        EndHistoryTransactions(fStore, level, true);
        RefreshMirrors();
        ReturnToPlaceholder();
    };
    bool applied = false;
    try {
        // Declared inside the try block so that it has ended before undo runs and the mirrors are
        // read again.
        TDbTransaction transaction(fStore.Database());
        applied = ApplyCropPlan();
        // The database is committed while the memory tables can still be rolled back. If the
        // commit throws, the handler undoes them as well.
        if (applied)
            transaction.Commit();
    } catch (const std::exception& e) {
        undo();
        const auto* mv = dynamic_cast<const EMvException*>(&e);
        ShowMsg(QStringLiteral("A problem was encountered while saving the Crop Plan: \r%1")
                    .arg(mv ? mv->Message() : QString::fromUtf8(e.what())));
        return false;
    }
    // ApplyCropPlan has already told the user why it refused, so no second message is shown.
    if (!applied) {
        undo();
        return false;
    }
    EndHistoryTransactions(fStore, level, false);
    return true;
}

void TCropPlanP::RefreshMirrors()
{
    for (TMvMemTable* table : fStore.HistoryTables())
        fStore.MirrorOf(*table).Refresh();
    // These tables are refreshed in addition to the mirrors, and those that are not open are
    // passed over.
    for (TDbTable* table :
         std::initializer_list<TDbTable*>{&fStore.tblStorageHistory, &fStore.tblStorageBatch,
                                          &fStore.tblActivityActPrevAction, &fStore.tblPaddock})
        if (table->Active())
            table->Refresh();
}

QStringList TCropPlanP::PaddocksWithPlantings(int32_t aSeasonID,
                                              const QSet<int32_t>& aPaddockIDs) const
{
    // The order follows the marks in the statement: season, activity type, then the paddocks.
    // Paddocks 4 and 9 give IN (?,?) with the values season, planting, 4, 9. An empty set is
    // replaced by the single value -1, since an empty IN list is not portable SQL.
    QVariantList values{aSeasonID, CropActivityType::Planting};
    for (int32_t id : aPaddockIDs)
        values << id;
    QSqlQuery rows = fStore.Database().Execute(
        QStringLiteral("SELECT DISTINCT P.\"PaddockName\" FROM \"AH\" A INNER JOIN \"PAH\" H ON "
                       "H.\"ActivityHistoryID\" = A.\"ActivityHistoryID\" INNER JOIN \"Paddock\" "
                       "P ON P.\"PaddockID\" = H.\"PaddockID\" WHERE A.\"SeasonID\" = ? AND "
                       "A.\"ActivityTypeID\" = ? AND H.\"PaddockID\" IN (%1) ORDER BY "
                       "P.\"PaddockName\"")
            .arg(Marks(std::max<qsizetype>(aPaddockIDs.size(), 1))),
        aPaddockIDs.isEmpty() ? QVariantList{aSeasonID, CropActivityType::Planting, -1} : values);
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

// Collects the reasons for refusing into flags and shows them in one message; cprNone means the
// plan may go ahead. It counts grid rows, so two ticked rows of one planting activity count as two
// plantings.
uint8_t TCropPlanP::ValidateCropPlan(int32_t aSeasonID, const QSet<int32_t>& aPaddockIDs)
{
    const QStringList planted = PaddocksWithPlantings(aSeasonID, aPaddockIDs);
    uint8_t flags = cprNone;
    QString message;
    int ticked = 0;
    int plantings = 0;
    // A box that was just ticked may still be in an open edit, which must be posted before the
    // rows are read.
    PostEdit(fGrid);
    ForEachRow(fGrid, [&] {
        if (!Flag(fGrid, kIsSelected))
            return;
        ++ticked;
        if (Int(fGrid, kActivityTypeID) != CropActivityType::Planting)
            return;
        ++plantings;
        // Existing plantings in the destination matter only once a planting is ticked, and they
        // are reported at the first one so that the text appears once.
        if (plantings == 1 && !planted.isEmpty() && flags == cprNone) {
            message = QStringLiteral("Planting activities may only be copied to paddocks that do "
                                     "not already have a Planting.\r\rThe following paddocks "
                                     "already have Plantings: %1.")
                          .arg(planted.join(QStringLiteral(", ")));
            flags |= cprPlantedPaddocks;
        }
    });
    if (ticked == 0) {
        message = QStringLiteral("At least one activity must be ticked");
        flags = cprNothingTicked;
    }
    // Added to an earlier message rather than replacing it: two plantings ticked for a paddock
    // that is already planted give both texts and both flags.
    if (plantings > 1) {
        if (!message.isEmpty())
            message += QStringLiteral("\r\r");
        message += QStringLiteral("Only one Planting activity may be copied at a time.");
        flags |= cprTwoPlantings;
    }
    if (flags != cprNone)
        ShowMsg(message);
    return flags;
}

QDateTime TCropPlanP::SeasonOpeningDate(int32_t aSeasonID) const
{
    QSqlQuery row = fStore.Database().Execute(
        QStringLiteral("SELECT \"ActivityDate\" FROM \"AH\" WHERE \"ActivityTypeID\" = ? AND "
                       "\"SeasonID\" = ? ORDER BY \"ActivityDate\""),
        {CropActivityType::OpenSeason, aSeasonID});
    // Rows are ordered by date, so the first is the earliest opening. A season without an opening
    // activity gives an invalid date, for which DayShift returns 0.
    return row.next() ? DateOf(row.value(0)) : QDateTime();
}

int32_t TCropPlanP::DayShift(const QDateTime& aSourceOpening, const QDateTime& aDestinationOpening)
{
    // Without both openings there is nothing to measure, and the copies keep the dates of their
    // sources.
    if (!aSourceOpening.isValid() || !aDestinationOpening.isValid())
        return 0;
    // Counted in calendar days and the time of day, so that a change of daylight saving
    // between the two dates does not cost a day.
    const double days =
        double(aSourceOpening.date().daysTo(aDestinationOpening.date())) +
        double(aSourceOpening.time().msecsTo(aDestinationOpening.time())) / 86400000.0;
    return int32_t(std::trunc(days));
}

// Sums hectares rather than ActivityArea because the result is multiplied by rates per hectare. No
// paddocks give 0.
double TCropPlanP::SumPlanPaddockHectares() const
{
    double sum = 0;
    for (const QVariantHash& paddock : fPlanPaddocks)
        sum += paddock.value(QStringLiteral("ActivityAreaInHectares")).toDouble();
    return sum;
}

bool TCropPlanP::ApplyCropPlan()
{
    TActivityHistoryController& controller = fStore.Controller();
    // The destination paddocks are copied out of the placeholder here, since it is removed before
    // the first activity is copied.
    fPlanPaddocks.clear();
    if (controller.LocateActivity(kPlaceholderID))
        ForEachRow(fStore.tblPadActHist, [&] {
            fPlanPaddocks.push_back(RowValues(fStore.tblPadActHist, PlanPaddockFields()));
        });
    // The block belongs to the first ticked paddock only while the seasons are set.
    TCropSeasonBlock destination = controller.SeasonBlock();
    if (!controller.SeasonsSet())
        destination.SeasonID = 0;
    // Refused before the placeholder is removed or an activity is touched.
    if (destination.SeasonID == 0) {
        ShowMsg(QStringLiteral("Cannot save activity to a paddock with no open season."));
        return false;
    }
    const TBusyScope busy;
    QSet<int32_t> paddockIDs;
    for (const QVariantHash& paddock : fPlanPaddocks)
        paddockIDs.insert(paddock.value(kPaddockID).toInt());
    if (ValidateCropPlan(destination.SeasonID, paddockIDs) != cprNone)
        return false;
    // It has to go before the copying starts, because each copy saves the history tables and the
    // placeholder would still be among their rows. If the plan fails, the rollback in Save brings
    // it back.
    RemovePlaceholderActivity();

    const QDateTime opening = SeasonOpeningDate(destination.SeasonID);
    int32_t dayShift = 0;
    // Differs from a real season ID, so that the first copy works out its day shift. Later copies
    // reuse the shift until the source season changes.
    int32_t lastSourceSeason = -1;
    // The ticked rows first: the copies below move the store, not the grid.
    std::vector<std::pair<int32_t, QVariant>> ticked;
    fGrid.DisableControls();
    const struct TEnable
    {
        TMvMemTable& Grid;
        ~TEnable() { Grid.EnableControls(); }
    } enable{fGrid};
    ForEachRow(fGrid, [&] {
        if (Flag(fGrid, kIsSelected))
            ticked.emplace_back(Int(fGrid, kActivityHistoryID), fGrid.FieldValue(kSubTypeID));
    });
    for (const auto& [source, subType] : ticked)
        CopyActivity(source, subType, destination.SeasonID, opening, lastSourceSeason, dayShift,
                     paddockIDs);
    return true;
}

void TCropPlanP::CopyActivity(int32_t aSourceID, const QVariant& aSubTypeID,
                              int32_t aDestinationSeason, const QDateTime& aDestinationOpening,
                              int32_t& aLastSourceSeason, int32_t& aDayShift,
                              const QSet<int32_t>& aPaddockIDs)
{
    // The source row itself becomes the scheduled copy, while its original content is split off
    // under a new ID. If activity 40 is copied and the split gives 91, then 91 holds the activity
    // as it was and 40 is rewritten for the destination. Whatever belongs to the original must
    // therefore be moved to keptID.
    TActivityHistoryController& controller = fStore.Controller();
    TMvMemTable& activity = fStore.tblActivityHistory;
    TMvMemTable& paddocks = fStore.tblPadActHist;
    // The copy's own changes, which its save below hands to the plan's transaction.
    fStore.StartHistoryTransactions();
    // The exception ends the whole plan: Save catches it, undoes the copies already made and shows
    // the message.
    if (!controller.LocateActivity(aSourceID))
        throw EMvException(QStringLiteral("Activity %1 could not be found").arg(aSourceID));
    const int32_t type = Int(activity, kActivityTypeID);
    // The yield rates are kept before the split, which takes the yield rows along with the
    // original. Clearing first stops the rates of an earlier harvest from reaching this activity.
    fYields.clear();
    if (type == CropActivityType::Harvesting)
        ForEachRow(fStore.tblYieldHistory,
                   [&] { fYields.push_back(RowValues(fStore.tblYieldHistory, YieldFields())); });

    // The activity as it was moves, with its paddocks, to an activity of its own.
    ForEachRow(paddocks, [&] {
        paddocks.Edit();
        Put(paddocks, QStringLiteral("_OrphanRecord"), true);
        Put(paddocks, QStringLiteral("_NewRecord"), false);
        paddocks.Post();
    });
    // Works on the orphan marks set just above, so all paddock rows must have been posted by now.
    controller.SplitOrphanPaddocks();
    const int32_t keptID = controller.SplitNewActivity();
    // The steps below change the current row, so the source must be current again after the split.
    if (!controller.LocateActivity(aSourceID))
        throw EMvException(QStringLiteral("Activity %1 could not be found").arg(aSourceID));

    // With the original paddocks split off, the source ID gets the destination paddocks instead,
    // with the sub type of the ticked row when it has one.
    for (const QVariantHash& planned : fPlanPaddocks) {
        paddocks.Append();
        for (const QString& field : PlanPaddockFields())
            Put(paddocks, field, planned.value(field));
        Put(paddocks, kActivityHistoryID, aSourceID);
        if (!aSubTypeID.isNull())
            Put(paddocks, kSubTypeID, aSubTypeID);
        Put(paddocks, QStringLiteral("_NewRecord"), false);
        Put(paddocks, QStringLiteral("_OrphanRecord"), false);
        paddocks.Post();
    }

    activity.Edit();
    // Must be read before SeasonID is overwritten below, or the shift would be measured from the
    // destination to itself.
    const int32_t sourceSeason = Int(activity, QStringLiteral("SeasonID"));
    if (sourceSeason != aLastSourceSeason) {
        aLastSourceSeason = sourceSeason;
        aDayShift = DayShift(SeasonOpeningDate(sourceSeason), aDestinationOpening);
    }
    const TCropSeasonBlock destination = controller.SeasonBlock();
    Put(activity, QStringLiteral("SeasonID"), aDestinationSeason);
    Put(activity, QStringLiteral("SeasonPercent"), destination.SeasonPercent);
    Put(activity, QStringLiteral("OwnerShare"), destination.OwnerShare);
    Put(activity, QStringLiteral("OtherSeasonID"), destination.OtherSeasonID);
    Put(activity, QStringLiteral("OtherSeasonPercent"), destination.OtherSeasonPercent);
    Put(activity, QStringLiteral("OtherSeasonOwnerShare"), destination.OtherSeasonOwnerShare);
    Put(activity, QStringLiteral("ActivityStatusID"), int32_t(casScheduled));
    // With a shift of 365, an activity 20 days after the source opening lands 20 days after the
    // destination opening. The time of day is kept.
    Put(activity, kActivityDate,
        activity.FieldByName(kActivityDate).AsDateTime().addDays(aDayShift));
    const double area = SumPlanPaddockHectares();
    Put(activity, kActivityArea, area);
    // The rates per hectare stay as they were and the totals follow the new area: a labour cost of
    // 12 per hectare over 50 hectares becomes 600.
    for (const char* cost : {"LabourCost", "MachineryCost", "ProductCost", "WaterCost",
                             "ActivityCost", "ActivityIncome"}) {
        const QString field = QLatin1String(cost);
        const QString perHectare =
            field == QLatin1String("ActivityCost")     ? QStringLiteral("ActivityCostPerHectare")
            : field == QLatin1String("ActivityIncome") ? QStringLiteral("ActivityIncomePerHectare")
                                                       : field + QStringLiteral("PerHectare");
        PutMoney(activity, field, Num(activity, perHectare) * area);
    }
    Put(activity, QStringLiteral("TotalWater"),
        Num(activity, QStringLiteral("TotalWaterPerHectare")) * area);
    if (ActivityHasProductRows(type) || ActivityHasRecommendationRows(type)) {
        // The hidden grids must be on the right kind of rows before the quantities are refreshed
        // for the new area.
        if (OnBindProductGrids)
            OnBindProductGrids(ActivityHasRecommendationRows(type));
        controller.RefreshSprayAndProductsForArea(area);
    }
    // The copy starts without a water source or meter readings, which belong to the irrigation
    // already recorded.
    if (type == CropActivityType::Irrigation) {
        Put(activity, QStringLiteral("WaterStorageID"), 0);
        Put(activity, QStringLiteral("WaterLicenceID"), 0);
        DeleteRows(fStore.tblWaterMeterHistory);
    }
    activity.Post();

    // Runs after the date and area have been set and posted, because growth stage dates are taken
    // from the activity's new date.
    RecostActivityRows(type, area);
    if (type == CropActivityType::Harvesting)
        CopyYields(area);
    DeleteRows(fStore.tblActivityWeather);

    // The inventory and storage history stay with the activity as it was.
    TDbDatabase& db = fStore.Database();
    // These rows still carry the source ID, which now means the scheduled copy, so they are moved
    // to the kept activity. The table name cannot be a bound value and is quoted into the text
    // instead.
    for (const char* table : {"StrBaH", "StrgH"})
        db.Execute(QStringLiteral("UPDATE %1 SET \"ActivityHistoryID\" = ? WHERE "
                                  "\"ActivityHistoryID\" = ?")
                       .arg(db.QuoteName(QLatin1String(table))),
                   {keptID, aSourceID});
    // The update went straight to the database, so the open table has to read its rows again.
    fStore.tblStorageHistory.Refresh();
    fStore.CopyContractorLinks(aSourceID, keptID);

    controller.LocateActivity(aSourceID);
    fStore.SaveAllHistoryTables();
    // The variety update runs after the save, so that it finds the new planting stored. The set
    // has no fixed order, so the paddocks are sorted to pass them in the same order every time.
    if (type == CropActivityType::Planting) {
        TCropTickedNodeList list;
        for (int32_t id : aPaddockIDs) {
            TCropTickedNode node;
            node.fPaddockID = id;
            list.push_back(node);
        }
        std::sort(list.begin(), list.end(),
                  [](const auto& a, const auto& b) { return a.fPaddockID < b.fPaddockID; });
        TPlantingActivityD(&db, &fStore).UpdateVariety(aDestinationSeason, &list);
    }
}

void TCropPlanP::RecostActivityRows(int32_t aType, double aArea)
{
    // Expects the copy to be the store's current activity, since the cost rows are reached through
    // the detail tables.
    TMvMemTable& machinery = fStore.tblMachineryCostHistory;
    ForEachRow(machinery, [&] {
        machinery.Edit();
        // Each assignment has the store work the row out again from that field.
        for (const char* field : {"WorkRate", "FuelperHour"}) {
            fStore.SetMachineryField(QLatin1String(field));
            Put(machinery, QLatin1String(field), machinery.FieldValue(QLatin1String(field)));
        }
        // Hour meter readings describe the work already done and are cleared, while the rates
        // stay.
        Put(machinery, QStringLiteral("StartHourMeter"), QVariant());
        Put(machinery, QStringLiteral("FinishHourMeter"), QVariant());
        machinery.Post();
    });
    TMvMemTable& labour = fStore.tblLabourCostHistory;
    ForEachRow(labour, [&] {
        labour.Edit();
        // 50 hectares at 4 hectares per hour take 12.5 hours, which at 30 per hour cost 375. A
        // rate of 0 gives 0 hours and avoids a division by zero.
        const double perHour = Num(labour, QStringLiteral("HectarePerHour"));
        const double hours = perHour == 0 ? 0 : aArea / perHour;
        Put(labour, QStringLiteral("NumberOfHours"), hours);
        PutMoney(labour, QStringLiteral("LabourCost"),
                 Num(labour, QStringLiteral("CostPerHour")) * hours);
        // The row keeps its rates and hours but no longer refers to the labour entry of the
        // source.
        Put(labour, QStringLiteral("LabourID"), QVariant());
        labour.Post();
    });
    if (aType == CropActivityType::Planting) {
        // Target dates are counted from the shifted planting date: a stage 30 days from planting
        // falls 30 days after the copy's date, whatever the source's target was.
        const QDateTime date = fStore.tblActivityHistory.FieldByName(kActivityDate).AsDateTime();
        TMvMemTable& stages = fStore.tblGrowthStagesHistory;
        ForEachRow(stages, [&] {
            stages.Edit();
            Put(stages, QStringLiteral("TargetDate"),
                date.addDays(Int(stages, QStringLiteral("DaysFromPlanting"))));
            stages.Post();
        });
    }
    DeleteRows(fStore.tblDeliveryUserDefined);
    DeleteRows(fStore.tblDelivery);
    if (aType == CropActivityType::Tests) {
        TMvMemTable& tests = fStore.tblActivityTestListHistory;
        // The list of tests stays, but what was found and noted for the source is cleared.
        ForEachRow(tests, [&] {
            tests.Edit();
            Put(tests, QStringLiteral("Result"), QVariant());
            Put(tests, QStringLiteral("Notes"), QVariant());
            tests.Post();
        });
    }
}

void TCropPlanP::CopyYields(double aArea)
{
    TMvTable& types = fStore.tblYieldType;
    const QVariant activityID = fStore.tblActivityHistory.FieldValue(QStringLiteral("ActivityID"));
    // The index must be chosen before the range, whose bounds are values of that index. It limits
    // the yield types to those of the current activity while the yield rows are reset.
    types.SetIndexFieldNames(QStringLiteral("ActivityID"));
    types.SetRange({activityID}, {activityID});
    // The yield type table is shared through the store, so the range is lifted on leaving, also
    // after an exception.
    const struct TLift
    {
        TMvTable& Types;
        ~TLift() { Types.CancelRange(); }
    } lift{types};
    fStore.ResetYieldRows(0, false);
    // The yields of the activity as it was went with it: the plan's come from their rates.
    TMvMemTable& yields = fStore.tblYieldHistory;
    DeleteRows(yields);
    for (const QVariantHash& copied : fYields) {
        yields.Append();
        for (const QString& field : YieldFields())
            Put(yields, field, copied.value(field));
        Put(yields, kActivityHistoryID, fStore.tblActivityHistory.FieldValue(kActivityHistoryID));
        // The deliveries were deleted by RecostActivityRows, so the totals must come from the
        // rates here.
        Put(yields, QStringLiteral("YieldTotalsFromDeliveries"), false);
        // At 3 per hectare over 50 hectares the yield is 150. A price of 200 per unit makes the
        // income 30000, and a processing cost of 10 per unit comes to 1500.
        const double yield = copied.value(QStringLiteral("YieldPerHectare")).toDouble() * aArea;
        const double income =
            yield * copied.value(QStringLiteral("AvgPricePerHarvestUnit")).toDouble();
        Put(yields, QStringLiteral("Yield"), yield);
        PutMoney(yields, QStringLiteral("ActivityIncome"), income);
        PutMoney(yields, QStringLiteral("ActivityIncomePerHectare"), PerPositive(income, aArea));
        PutMoney(yields, QStringLiteral("ProcessingCost"),
                 copied.value(QStringLiteral("ProcessingCostPerHarvestUnit")).toDouble() * yield);
        PutMoney(yields, QStringLiteral("FreightCost"),
                 copied.value(QStringLiteral("FreightCostPerHarvestUnit")).toDouble() * yield);
        yields.Post();
    }
}
