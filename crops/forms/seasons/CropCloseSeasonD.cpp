/*
 * Closes a crop season on a set of paddocks and opens it again. A paddock row carries up to two
 * seasons in numbered slots, each with a percentage and an owner share, and closing empties a slot
 * while copying its shares to the activity's paddock row, from which re-opening takes the owner
 * share back. The table objects are shared cursors: several helpers work on the row a caller has
 * just found with FindKey, so the order of lookups and writes matters. Both operations run in one
 * database transaction, and on failure pending edits are cancelled and the tables read again.
 */
#include "crops/forms/seasons/CropCloseSeasonD.h"

#include "crops/model/CropActivityD.h"
#include "crops/seasons/CropSeasonD.h"
#include "platform/db/DbTransaction.h"

#include <QSet>

namespace {

const QString kSeasonID = QStringLiteral("SeasonID");
const QString kPaddockID = QStringLiteral("PaddockID");
const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kSeason1ID = QStringLiteral("Season1ID");
const QString kSeason2ID = QStringLiteral("Season2ID");
const QString kSeasonCloseDate = QStringLiteral("SeasonCloseDate");
constexpr double kHectareFactor = 10000;

// Cancels only when a row is being edited or inserted, so it can be called on a table in whatever
// state a failure left it.
void CancelEdit(TDbTable& aTable)
{
    if (aTable.State() == TDbDataSetState::dsEdit || aTable.State() == TDbDataSetState::dsInsert)
        aTable.Cancel();
}

// The paddock's slot of the season: 1, 2, or 0 when it holds the season in neither.
int SlotOf(TDbTable& aPaddock, int32_t aSeasonID)
{
    if (aPaddock.FieldByName(kSeason1ID).AsInteger() == aSeasonID)
        return 1;
    if (aPaddock.FieldByName(kSeason2ID).AsInteger() == aSeasonID)
        return 2;
    return 0;
}

// One paddock of an activity with the seasons it carries now, copied out of the query so that
// ReOpenSeason can check every row before it writes the first.
struct TActivityPaddock
{
    int32_t PaddockID = 0;
    int32_t Season1ID = 0;
    int32_t Season2ID = 0;
};

} // namespace

TdmCropCloseSeason::TdmCropCloseSeason(TDbDatabase& aDatabase)
    : fDb(aDatabase)
{
    // CropSeasons is opened twice: tblCropSeasons gets the filter of the season choice, while
    // tblCropSeasonForSave stays unfiltered, so a save finds its season whatever the filter hides.
    for (auto [table, name, order] :
         {std::tuple{&tblActivityHistory, "AH", "ActivityHistoryID"},
          std::tuple{&tblPaddock, "Paddock", "PaddockID"},
          std::tuple{&tblCropSeasons, "CropSeasons", "SeasonID"},
          std::tuple{&tblCropSeasonPaddock, "SeasPad", "SeasonID"},
          std::tuple{&tblPadActHist, "PAH", "ActivityHistoryID;PaddockID"},
          std::tuple{&tblMeasUnit, "MeasUnit", ""},
          std::tuple{&tblCropSeasonForSave, "CropSeasons", "SeasonID"}}) {
        table->SetDatabase(&fDb);
        table->SetTableName(QLatin1String(name));
        if (*order)
            table->SetIndexFieldNames(QLatin1String(order));
        table->Open();
    }
    // MeasUnit has no field order in the list above; this named index is the one the FindKey on a
    // unit id in WritePaddockAreas searches.
    tblMeasUnit.SetIndexName(QStringLiteral("Key1"));
    qryActivity.SetDatabase(&fDb);
}

// Builds the filter as text from the seasons found in the paddocks' slots. With seasons 12 and 15
// the date condition is followed by AND ((SeasonID=12) OR (SeasonID=15)). A null aPaddocks returns
// the count under the current filter.
int TdmCropCloseSeason::FilterCloseableSeasons(const TCropTickedNodeList* aPaddocks,
                                               int32_t aSeasonID, const QDate& aToday)
{
    if (!aPaddocks)
        return int(tblCropSeasons.RecordCount());
    // The date goes in as the field's own type, whatever the user's date format.
    const QString base =
        QStringLiteral("((ClosedDate = NULL) or ((ClosedDate <> NULL) and (ClosedDate > '%1')))")
            .arg(aToday.toString(Qt::ISODate));
    // The old filter and range go first, because the FindKey on tblCropSeasons below has to search
    // all seasons and not just those offered last time.
    tblCropSeasons.SetFiltered(false);
    tblCropSeasons.CancelRange();
    QStringList seasons;
    QSet<int32_t> seen;
    for (const TCropTickedNode& node : *aPaddocks) {
        if (!tblPaddock.FindKey({node.fPaddockID}))
            continue;
        for (const QString& slot : {kSeason1ID, kSeason2ID}) {
            const int32_t season = tblPaddock.FieldByName(slot).AsInteger();
            // A slot at 0 is empty. The set keeps a season shared by several paddocks from being
            // added to the filter twice, and a season id without a CropSeasons row is left out.
            if (season > 0 && !seen.contains(season) && tblCropSeasons.FindKey({season})) {
                seen.insert(season);
                seasons << QStringLiteral("(SeasonID=%1)").arg(season);
            }
        }
    }
    // Paddocks without a season offer none: the open seasons of other paddocks are not theirs
    // to close.
    QString filter = base + QStringLiteral(" AND (%1)")
                                .arg(seasons.isEmpty() ? QStringLiteral("SeasonID=-1")
                                                       : seasons.join(QStringLiteral(" OR ")));
    // Joined with OR outside the date condition, so the given season is offered even when it is
    // already closed or none of the paddocks carries it any more.
    if (aSeasonID > 0)
        filter = QStringLiteral("(%1) OR (SeasonID=%2)").arg(filter).arg(aSeasonID);
    tblCropSeasons.SetFilter(filter);
    tblCropSeasons.SetFiltered(true);
    tblCropSeasons.First();
    return int(tblCropSeasons.RecordCount());
}

// Looks at the season's paddock row first and at the slots second. A paddock that cannot be found
// counts as having the season, so false is an answer about known paddocks only.
bool TdmCropCloseSeason::PaddockHasSeason(int32_t aPaddockID, int32_t aSeasonID)
{
    // The constructor orders this table by SeasonID alone; a lookup by season and paddock needs
    // both fields in the index.
    tblCropSeasonPaddock.SetIndexFieldNames(QStringLiteral("SeasonID;PaddockID"));
    if (tblCropSeasonPaddock.FindKey({aSeasonID, aPaddockID}))
        return true;
    if (!tblPaddock.FindKey({aPaddockID}))
        return true;
    return SlotOf(tblPaddock, aSeasonID) != 0;
}

bool TdmCropCloseSeason::OpenedAfter(int32_t aSeasonID, const TCropTickedNodeList& aPaddocks,
                                     const QDateTime& aCloseDate)
{
    // Without paddocks the IN list of the query would be empty, which is not valid SQL.
    if (aPaddocks.empty())
        return false;
    const TPaddockInList paddocks = PaddockInList(&aPaddocks);
    qryActivity.Close();
    // Marks puts the placeholders into the IN list and Bind supplies their values, so both must
    // come from the same paddock list.
    qryActivity.SetSQL(
        QStringLiteral("SELECT a.\"ActivityDate\" FROM \"AH\" a, \"PAH\" p WHERE "
                       "a.\"SeasonID\" = :season AND a.\"ActivityTypeID\" = :type AND "
                       "a.\"ActivityHistoryID\" = p.\"ActivityHistoryID\" AND "
                       "p.\"PaddockID\" IN (%1)")
            .arg(paddocks.Marks));
    qryActivity.SetParam(QStringLiteral("season"), aSeasonID);
    qryActivity.SetParam(QStringLiteral("type"), CropActivityType::OpenSeason);
    paddocks.Bind(qryActivity);
    qryActivity.Open();
    bool after = false;
    // Stops at the first later activity. The comparison is strict: an opening at exactly the close
    // date and time does not count as after it.
    for (; !after && !qryActivity.Eof(); qryActivity.Next())
        after = qryActivity.FieldByName(QStringLiteral("ActivityDate")).AsDateTime() > aCloseDate;
    qryActivity.Close();
    return after;
}

// Works on the paddock tblPaddock stands on. When that paddock does not carry the season, nothing
// is written and the out values keep what the caller put in them, which SaveCloseSeason uses for
// its defaults of 100.
void TdmCropCloseSeason::CloseSlot(int32_t aSeasonID, double* aPercent, double* aOwnerShare)
{
    const int slot = SlotOf(tblPaddock, aSeasonID);
    if (slot == 0)
        return;
    const QString own = QString::number(slot);
    // 3 - slot gives the other slot: 2 for slot 1, and 1 for slot 2.
    const QString other = QString::number(3 - slot);
    // The shares must be read before the loop below sets them to 0; either pointer may be null
    // when the caller does not need the value.
    if (aPercent)
        *aPercent = tblPaddock.FieldByName("Season" + own + "Percent").AsFloat();
    if (aOwnerShare)
        *aOwnerShare = tblPaddock.FieldByName("Season" + own + "OwnerShare").AsFloat();
    tblPaddock.Edit();
    for (const char* field : {"ID", "OwnerShare", "Percent"})
        tblPaddock.FieldByName("Season" + own + QLatin1String(field)).SetAsInteger(0);
    // With a split of 60 and 40, closing slot 1 leaves 0 and 100. If the other slot is empty its
    // percentage is left alone.
    if (tblPaddock.FieldByName("Season" + other + "ID").AsInteger() > 0)
        tblPaddock.FieldByName("Season" + other + "Percent").SetAsFloat(100);
    tblPaddock.Post();
}

// A null aDate clears the close date, which is how ReOpenSeason uses it. Without a row for this
// season and paddock nothing happens; no row is added.
void TdmCropCloseSeason::SetSeasonPaddockCloseDate(int32_t aSeasonID, int32_t aPaddockID,
                                                   const QVariant& aDate)
{
    tblCropSeasonPaddock.SetFiltered(false);
    tblCropSeasonPaddock.SetIndexFieldNames(QStringLiteral("SeasonID;PaddockID"));
    if (!tblCropSeasonPaddock.FindKey({aSeasonID, aPaddockID}))
        return;
    tblCropSeasonPaddock.Edit();
    tblCropSeasonPaddock.FieldByName(kSeasonCloseDate).SetValue(aDate);
    tblCropSeasonPaddock.Post();
}

// Fills the current tblPadActHist row, which must already be in edit or append state, and leaves
// the posting to the caller. With aFound true, tblPaddock must stand on the node's paddock; with
// false only the ids and flags are written and the areas are not touched.
void TdmCropCloseSeason::WritePaddockAreas(const TCropTickedNode& aNode, bool aFound)
{
    if (aFound) {
        const int32_t unit = tblPaddock.FieldByName(QStringLiteral("TotalAreaUnitID")).AsInteger();
        // Stays 1 when the unit is unknown, so the area then goes in as hectares unchanged.
        // Otherwise a unit with Factor 5000 gives 0.5, and an arable area of 80 is written as 40
        // hectares.
        double factor = 1;
        if (tblMeasUnit.FindKey({unit}))
            factor = tblMeasUnit.FieldByName(QStringLiteral("Factor")).AsFloat() / kHectareFactor;
        const double arable = tblPaddock.FieldByName(QStringLiteral("ArableArea")).AsFloat();
        tblPadActHist.FieldByName(QStringLiteral("TotalArea"))
            .SetValue(tblPaddock.FieldByName(QStringLiteral("TotalArea")).Value());
        tblPadActHist.FieldByName(QStringLiteral("TotalAreaUnitID")).SetAsInteger(unit);
        for (const char* field : {"ArableArea", "CropArea", "ActivityArea"})
            tblPadActHist.FieldByName(QLatin1String(field)).SetAsFloat(arable);
        tblPadActHist.FieldByName(QStringLiteral("ActivityAreaInHectares"))
            .SetAsFloat(arable * factor);
    }
    tblPadActHist.FieldByName(QStringLiteral("PropertyID")).SetAsInteger(aNode.fPropertyID);
    tblPadActHist.FieldByName(kPaddockID).SetAsInteger(aNode.fPaddockID);
    tblPadActHist.FieldByName(QStringLiteral("_NewRecord")).SetAsBoolean(false);
    tblPadActHist.FieldByName(QStringLiteral("_OrphanRecord")).SetAsBoolean(false);
}

// Takes one of two paths per paddock. A new activity with changed paddocks copies the shares and
// closes only the paddocks in the close set; otherwise CloseSlot hands over the shares while it
// empties the slot, and the season's own row is updated as well. Both write the activity row once,
// with the first paddock, and then a paddock row under its id.
int32_t TdmCropCloseSeason::SaveCloseSeason(const TCropCloseSeasonEntry& aEntry,
                                            const TCropTickedNodeList& aPaddocks,
                                            const std::function<int32_t()>& aNextActivityID)
{
    const int32_t season = aEntry.SeasonID;
    // Expects tblActivityHistory to be in edit or append state already, and posts the row itself.
    const auto writeActivity = [&](int32_t aID) {
        tblActivityHistory.FieldByName(kActivityHistoryID).SetAsInteger(aID);
        tblActivityHistory.FieldByName(kSeasonID).SetAsInteger(season);
        tblActivityHistory.FieldByName(QStringLiteral("ActivityTypeID"))
            .SetAsInteger(CropActivityType::CloseSeason);
        tblActivityHistory.FieldByName(QStringLiteral("ActivityID")).SetAsInteger(-2);
        tblActivityHistory.FieldByName(QStringLiteral("Activity"))
            .SetAsString(CloseSeasonActivityText(aEntry.SeasonText));
        tblActivityHistory.FieldByName(QStringLiteral("Notes")).SetAsString(aEntry.Notes);
        tblActivityHistory.FieldByName(QStringLiteral("ActivityDate"))
            .SetAsDateTime(aEntry.CloseDate);
        tblActivityHistory.FieldByName(QStringLiteral("ActivityStatusID")).SetAsInteger(2);
        tblActivityHistory.Post();
    };
    // The close set of a new activity: the paddocks that carry the season.
    QSet<int32_t> closeSet;
    if (!aEntry.Editing)
        for (const TCropTickedNode& node : aPaddocks)
            if (tblPaddock.FindKey({node.fPaddockID}) && SlotOf(tblPaddock, season) != 0)
                closeSet.insert(node.fPaddockID);
    int32_t activity = 0;
    bool missing = false;
    try {
        TDbTransaction transaction(fDb);
        for (const TCropTickedNode& node : aPaddocks) {
            // activity stays 0 until the activity row is written, so aNextActivityID must not
            // return 0: the next paddock would count as first again and append a second activity.
            const bool first = activity == 0;
            bool found = tblPaddock.FindKey({node.fPaddockID});
            if (aEntry.PaddocksChanged && !aEntry.Editing) {
                if (first) {
                    activity = aNextActivityID();
                    tblActivityHistory.Append();
                    writeActivity(activity);
                }
                if (!found)
                    continue;
                const bool slot1 = tblPaddock.FieldByName(kSeason1ID).AsInteger() == season;
                const QString slot = slot1 ? QStringLiteral("Season1") : QStringLiteral("Season2");
                // Read here because CloseSlot, further down, sets both fields to 0.
                const double percent = tblPaddock.FieldByName(slot + "Percent").AsFloat();
                const double owner = tblPaddock.FieldByName(slot + "OwnerShare").AsFloat();
                // A row already stored for this activity and paddock is removed before the append,
                // so the pair does not occur twice.
                if (tblPadActHist.FindKey({activity, node.fPaddockID}))
                    tblPadActHist.Delete();
                tblPadActHist.Append();
                tblPadActHist.FieldByName(kActivityHistoryID).SetAsInteger(activity);
                WritePaddockAreas(node, true);
                tblPadActHist.FieldByName(QStringLiteral("SeasonPercentage")).SetAsFloat(percent);
                tblPadActHist.FieldByName(QStringLiteral("OwnerPercentage")).SetAsFloat(owner);
                tblPadActHist.Post();
                if (closeSet.contains(node.fPaddockID)) {
                    tblPaddock.FindKey({node.fPaddockID});
                    CloseSlot(season, nullptr, nullptr);
                    SetSeasonPaddockCloseDate(season, node.fPaddockID, aEntry.CloseDate);
                }
                continue;
            }
            // The defaults hold when the paddock is not found or does not carry the season, since
            // CloseSlot then leaves both values as they are.
            double percent = 100;
            double owner = 100;
            if (found)
                CloseSlot(season, &percent, &owner);
            if (first) {
                if (aEntry.Editing) {
                    activity = aEntry.ActivityHistoryID;
                    // The first paddock's slot may already be emptied by now. Leaving the loop
                    // with missing set skips the commit, so that change is rolled back and the
                    // caller gets 0.
                    if (!tblActivityHistory.FindKey({activity})) {
                        missing = true;
                        break;
                    }
                    tblActivityHistory.Edit();
                } else {
                    activity = aNextActivityID();
                    tblActivityHistory.Append();
                }
                writeActivity(activity);
            }
            if (tblPadActHist.FindKey({activity, node.fPaddockID}))
                tblPadActHist.Edit();
            else
                tblPadActHist.Append();
            tblPadActHist.FieldByName(kActivityHistoryID).SetAsInteger(activity);
            found = tblPaddock.FindKey({node.fPaddockID});
            WritePaddockAreas(node, found);
            // An edit keeps the stored shares. Take a paddock closed at 60 percent: its slot is
            // empty by the time of the edit, CloseSlot finds nothing, and percent is still the
            // default 100, which would overwrite the 60.
            if (!aEntry.Editing) {
                tblPadActHist.FieldByName(QStringLiteral("SeasonPercentage")).SetAsFloat(percent);
                tblPadActHist.FieldByName(QStringLiteral("OwnerPercentage")).SetAsFloat(owner);
            }
            tblPadActHist.Post();
            if (tblCropSeasonForSave.FindKey({season}))
                tblCropSeasonForSave.Edit();
            else
                tblCropSeasonForSave.Append();
            tblCropSeasonForSave.FieldByName(kSeasonID).SetAsInteger(season);
            tblCropSeasonForSave.FieldByName(QStringLiteral("SeasonDescription"))
                .SetAsString(aEntry.SeasonText);
            tblCropSeasonForSave.FieldByName(QStringLiteral("Notes")).SetAsString(aEntry.Notes);
            tblCropSeasonForSave.Post();
            SetSeasonPaddockCloseDate(season, node.fPaddockID, aEntry.CloseDate);
        }
        // Without the commit the transaction ends unsaved when this block is left, ahead of the
        // clean-up below.
        if (!missing)
            transaction.Commit();
    } catch (...) {
        CancelCloseSeasonChanges();
        throw;
    }
    if (missing) {
        // Runs after the transaction object has gone out of scope, so the refresh reads the rows
        // as they were before the save.
        CancelCloseSeasonChanges();
        return 0;
    }
    return activity;
}

// Edits are cancelled before the refresh so that no half-written row is pending when the table is
// read again. It touches the table objects only; in SaveCloseSeason the transaction has already
// ended through its own scope.
void TdmCropCloseSeason::CancelCloseSeasonChanges()
{
    for (TMvTable* table : {&tblPaddock, &tblActivityHistory, &tblPadActHist, &tblCropSeasonForSave,
                            &tblCropSeasonPaddock}) {
        CancelEdit(*table);
        table->Refresh();
    }
}

// Checks everything before writing: the early returns all come before the first edit, so they
// leave no change behind. Then the paddocks are written, the activity's rows are deleted in the
// store's memory tables, the store saves, and only then is the database committed, followed by the
// memory tables.
TCropReOpenResult TdmCropCloseSeason::ReOpenSeason(TdmCropActivity& aStore, int32_t aSeasonID,
                                                   int32_t aActivityHistoryID,
                                                   const TCropTickedNodeList* aChosen,
                                                   int aPaddocksOnCreate, QString& aError)
{
    TMvMemTable& memPAH = aStore.tblPadActHist;
    TMvMemTable& memAH = aStore.tblActivityHistory;
    // The two flags tell the handler below how far the memory tables got: untouched, changed but
    // not saved, or saved.
    bool memStarted = false;
    bool memSaved = false;
    try {
        TDbTransaction transaction(fDb);
        TMvQuery& query = aStore.qryDelete;
        query.Close();
        // The join with Paddock drops activity rows whose paddock no longer exists, so those count
        // as not in the activity.
        query.SetSQL(QStringLiteral(
            "SELECT h.\"PaddockID\", p.\"Season1ID\", p.\"Season2ID\" FROM \"AH\" a, "
            "\"PAH\" h, \"Paddock\" p WHERE a.\"ActivityHistoryID\" = :activity AND "
            "a.\"ActivityHistoryID\" = h.\"ActivityHistoryID\" AND "
            "h.\"PaddockID\" = p.\"PaddockID\""));
        query.SetParam(QStringLiteral("activity"), aActivityHistoryID);
        query.Open();
        std::vector<TActivityPaddock> rows;
        for (; !query.Eof(); query.Next())
            rows.push_back({query.FieldByName(kPaddockID).AsInteger(),
                            query.FieldByName(kSeason1ID).AsInteger(),
                            query.FieldByName(kSeason2ID).AsInteger()});
        query.Close();
        const auto inActivity = [&rows](int32_t aPaddockID) {
            return std::any_of(rows.begin(), rows.end(), [aPaddockID](const TActivityPaddock& r) {
                return r.PaddockID == aPaddockID;
            });
        };
        QSet<int32_t> chosen;
        // Null means every paddock of the activity, while an empty list is refused as a choice of
        // nothing.
        if (aChosen) {
            for (const TCropTickedNode& node : *aChosen) {
                if (!inActivity(node.fPaddockID))
                    return TCropReOpenResult::rorNotInActivity;
                chosen.insert(node.fPaddockID);
            }
            if (chosen.isEmpty())
                return TCropReOpenResult::rorNoPaddocks;
        } else {
            for (const TActivityPaddock& row : rows)
                chosen.insert(row.PaddockID);
        }
        // One occupied slot on one chosen paddock refuses the whole re-open. That is why slot 1
        // can be written below without overwriting a season.
        for (const TActivityPaddock& row : rows)
            if (chosen.contains(row.PaddockID) && (row.Season1ID > 0 || row.Season2ID > 0))
                return TCropReOpenResult::rorSeasonOpen;

        int count = 0;
        QStringList clause;
        for (const TActivityPaddock& row : rows) {
            if (!chosen.contains(row.PaddockID))
                continue;
            ++count;
            if (tblPaddock.FindKey({row.PaddockID})) {
                // The owner share was saved with the close and the paddock's own copy was zeroed
                // then, so it is read back from the activity's row while that row still exists;
                // without a row it becomes 0.
                const double owner =
                    tblPadActHist.FindKey({aActivityHistoryID, row.PaddockID})
                        ? tblPadActHist.FieldByName(QStringLiteral("OwnerPercentage")).AsFloat()
                        : 0;
                tblPaddock.Edit();
                tblPaddock.FieldByName(kSeason1ID).SetAsInteger(aSeasonID);
                // No other season is open on the paddock at this point, so this one takes the
                // whole split.
                tblPaddock.FieldByName(QStringLiteral("Season1Percent")).SetAsFloat(100);
                tblPaddock.FieldByName(QStringLiteral("Season2Percent")).SetAsFloat(0);
                tblPaddock.FieldByName(QStringLiteral("Season1OwnerShare")).SetAsFloat(owner);
                tblPaddock.Post();
                clause << QStringLiteral("PaddockID = %1").arg(row.PaddockID);
                SetSeasonPaddockCloseDate(aSeasonID, row.PaddockID, QVariant());
            }
        }
        // The memory deletions are part of the change: a failure takes them back with the
        // database's.
        memPAH.StartTransaction();
        memAH.StartTransaction();
        memStarted = true;
        // For activity 40 and paddocks 3 and 7 the condition reads ActivityHistoryID = 40 AND
        // (PaddockID = 3 OR PaddockID = 7). The brackets keep the OR from reaching rows of other
        // activities.
        QString condition =
            QStringLiteral("%1 = %2").arg(kActivityHistoryID).arg(aActivityHistoryID);
        if (!clause.isEmpty())
            condition += QStringLiteral(" AND (%1)").arg(clause.join(QStringLiteral(" OR ")));
        memPAH.DeleteWhere(condition);
        // The activity row goes when no choice was passed or when as many paddocks are re-opened
        // as aPaddocksOnCreate gives. With 3 on creation and 2 chosen, it stays for the third.
        if (!aChosen || count == aPaddocksOnCreate)
            memAH.DeleteWhere(
                QStringLiteral("%1 = %2").arg(kActivityHistoryID).arg(aActivityHistoryID));
        aStore.SaveAllHistoryTables();
        // Set only after the save has returned: from here on a memory rollback would no longer
        // bring the rows back, and a failing commit needs the reload instead.
        memSaved = true;
        transaction.Commit();
        // The store's save ended our memory transaction; the one the form opened ends with the
        // others' (the save ended theirs).
        memPAH.Commit();
        memAH.Commit();
        tblPaddock.Refresh();
        tblCropSeasonPaddock.Refresh();
        return TCropReOpenResult::rorDone;
    } catch (const std::exception& e) {
        // The database transaction has ended with the try block, so a reload reads the restored
        // rows.
        if (memSaved) {
            // The store took the deletions as written: it reads the tables again.
            aStore.ReloadMemTable(memPAH, aStore.MirrorOf(memPAH), false);
            aStore.ReloadMemTable(memAH, aStore.MirrorOf(memAH), false);
        } else if (memStarted) {
            memPAH.Rollback();
            memAH.Rollback();
        }
        for (TMvTable* table : {&tblPaddock, &tblPadActHist, &tblCropSeasonPaddock}) {
            CancelEdit(*table);
            table->Refresh();
        }
        aError = QString::fromUtf8(e.what());
        return TCropReOpenResult::rorFailed;
    }
}
