/*
 * Finds and deletes activities in the store's memory tables and the database together, and works
 * out the next keys for activities and deliveries. A delete makes the activity current, checks
 * that the detail tables go on with its rows only, removes them in memory, and then writes
 * everything in one database transaction. That commit is the turning point: a failure before it
 * rolls the memory tables back, and only after it are the changes accepted. The steps lean on each
 * table's current row, index and filter, so a call that moves one of these affects those that
 * follow.
 */
#include "crops/model/CropActivityControllerP.h"

#include "core/log/Qv.Log.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbTransaction.h"

#include <algorithm>

// aLogger may be null; LogWarning then writes to the system log.
TActivityHistoryController::TActivityHistoryController(TdmCropActivity& aStore,
                                                       TMeasurementUnits& aMeasUnits,
                                                       std::shared_ptr<IQvLogWrite> aLogger,
                                                       TNewSignalClient& aSignals)
    : fStore(aStore)
    , fMeasUnits(aMeasUnits)
    , fLogger(std::move(aLogger))
    , fSignals(aSignals)
{
    ConnectCalculations();
}

TActivityHistoryController::~TActivityHistoryController() = default;

void TActivityHistoryController::LogWarning(const QString& aText) const
{
    if (fLogger)
        fLogger->WriteLog(aText, plWarn);
    else
        TQvSystemLog::WriteLog(aText, plWarn);
}

// --- the store's links and deletes ---------------------------------------------------------------

void TActivityHistoryController::SetHistoryMasterLinks(bool aUnlink)
{
    const QList<TMvMemTable*> tables = fStore.HistoryTables();
    for (int i = 1; i < tables.size(); ++i)
        fStore.SetMasterLink(*tables[i], aUnlink);
}

// Makes the activity the current row and returns false if there is none. DeleteActivity relies on
// this position, as it later deletes whatever row is current.
bool TActivityHistoryController::LocateActivity(int32_t aActivityHistoryID)
{
    TMvMemTable& activities = fStore.tblActivityHistory;
    const QString id = QStringLiteral("ActivityHistoryID");
    if (!activities.IsEmpty() && activities.FieldValue(id).toInt() == aActivityHistoryID)
        return true;
    // The search needs the primary index, so the caller's order is noted first and put back
    // whether or not the row is found. An order set by fields has no index name and is restored
    // from its field list.
    const QString index = activities.IndexName();
    const QStringList fields = activities.IndexFieldNames();
    activities.SetIndexName(QStringLiteral("Primary"));
    const bool found = activities.FindKey({aActivityHistoryID});
    if (!index.isEmpty())
        activities.SetIndexName(index);
    else
        activities.SetIndexFieldNames(fields.join(QLatin1Char(';')));
    return found;
}

// Checks from the current row to the end, not from the first row, which is the same stretch
// DeleteActivity then deletes. One row of another activity gives false; a closed or empty table
// passes.
bool TActivityHistoryController::OnlyActivityRowsFollow(TMvMemTable& aTable,
                                                        int32_t aActivityHistoryID) const
{
    if (!aTable.Active() || aTable.IsEmpty())
        return true;
    // The walk moves the cursor, and the deletes must start where the check did.
    const TDbBookmark current = aTable.GetBookmark();
    bool only = true;
    for (; only && !aTable.Eof(); aTable.Next())
        only = aTable.FieldValue(QStringLiteral("ActivityHistoryID")).toInt() == aActivityHistoryID;
    if (current.IsValid())
        aTable.GotoBookmark(current);
    return only;
}

// Returns false with no row deleted if the activity is not found or a detail table goes on to
// another activity's rows. An error during the delete is rethrown after the rollback. aDeleted may
// be empty and is called only once the database and memory are both committed.
bool TActivityHistoryController::DeleteActivity(int32_t aActivityHistoryID,
                                                const std::function<void()>& aDeleted)
{
    TdmCropActivity& store = fStore;
    if (!LocateActivity(aActivityHistoryID))
        return false;
    // The monitoring rows stay with the dataset's monitoring history.
    const QList<TMvMemTable*> details{&store.tblActivitySpray,
                                      &store.tblActivityTestListHistory,
                                      &store.tblActivityWeather,
                                      &store.tblDelivery,
                                      &store.tblDeliveryUserDefined,
                                      &store.tblGrowthStagesHistory,
                                      &store.tblLabourCostHistory,
                                      &store.tblMachineryCostHistory,
                                      &store.tblPadActHist,
                                      &store.tblPaddockYield,
                                      &store.tblProductHistory,
                                      &store.tblRecomProductsHistory,
                                      &store.tblRecomSprayHistory,
                                      &store.tblStorageBatchHistory,
                                      &store.tblWaterMeterHistory,
                                      &store.tblYieldHistory,
                                      &store.tblWaterUse};
    // A filter could hide some of the activity's yield rows from the check and the deletes, so
    // both are switched off. The old states are kept for the refusal below.
    const bool paddockYieldFiltered = store.tblPaddockYield.Filtered();
    const bool yieldFiltered = store.tblYieldHistory.Filtered();
    store.tblPaddockYield.SetFiltered(false);
    store.tblYieldHistory.SetFiltered(false);
    for (TMvMemTable* table : details)
        if (!OnlyActivityRowsFollow(*table, aActivityHistoryID)) {
            store.tblPaddockYield.SetFiltered(paddockYieldFiltered);
            store.tblYieldHistory.SetFiltered(yieldFiltered);
            return false;
        }

    // Taken before the row is deleted, so that the catch block can return to it after the
    // rollback.
    const TDbBookmark activity = store.tblActivityHistory.GetBookmark();
    QList<TMvMemTable*> changed = store.HistoryTables();
    changed << &store.tblStorageBatchHistory;
    for (TMvMemTable* table : changed)
        table->StartTransaction();
    try {
        // Delete brings up the next row, so there is no call to Next. The key is tested each time,
        // which ends the loop at a row of another activity.
        for (TMvMemTable* table : details) {
            if (!table->Active())
                continue;
            while (!table->IsEmpty() && !table->Eof() &&
                   table->FieldValue(QStringLiteral("ActivityHistoryID")).toInt() ==
                       aActivityHistoryID)
                table->Delete();
        }
        store.tblActivityHistory.Delete();
        store.PostPending();
        // The link rows and the history rows share this transaction, so they take effect together
        // at the Commit.
        TDbTransaction transaction(store.Database());
        store.qryDelete.Close();
        // The activity may stand on either side of an ActPrev row, so both columns are compared
        // with the one parameter.
        store.qryDelete.SetSQL(
            QStringLiteral("DELETE FROM \"ActPrev\" WHERE \"PreviousActHistID\"=:ID\n"
                           " or \"ActionActHistID\"=:ID"));
        store.qryDelete.SetParam(QStringLiteral("ID"), aActivityHistoryID);
        store.qryDelete.ExecSQL();
        DeleteContractorLinks(aActivityHistoryID);
        store.WriteHistoryChanges();
        transaction.Commit();
    } catch (...) {
        for (TMvMemTable* table : changed)
            table->Rollback();
        store.tblActivityHistory.GotoBookmark(activity);
        throw;
    }
    // Must come after the database commit, since until then the catch block may still have to roll
    // the memory tables back.
    store.AcceptHistoryChanges();
    // The edit the delete ends is over as well: no later rollback of it brings the activity's
    // rows back into memory.
    for (TMvMemTable* table : changed)
        while (table->InTransaction())
            table->Commit();
    if (aDeleted)
        aDeleted();
    return true;
}

// Reuses the store's qryDelete, closing it before the new SQL is set. DeleteActivity calls it
// inside its open transaction.
void TActivityHistoryController::DeleteContractorLinks(int32_t aActivityHistoryID)
{
    TMvQuery& query = fStore.qryDelete;
    query.Close();
    query.SetSQL(
        QStringLiteral("DELETE FROM \"ActivityContractorLink\" WHERE \"ActivityHistoryId\" = :ID"));
    query.SetParam(QStringLiteral("ID"), aActivityHistoryID);
    query.ExecSQL();
}

// Removes an activity's paddock rows only if the activity itself is gone from the table. Does
// nothing if either table is null. Both tables keep the index chosen here.
void TActivityHistoryController::DeleteOrphanPaddockRows(TDbTable* aAH, TDbTable* aPAH,
                                                         int32_t aActivityHistoryID)
{
    if (!aAH || !aPAH)
        return;
    // Refreshed first, so that the decision rests on the table's present rows and not on earlier
    // ones.
    aAH->Refresh();
    aAH->SetIndexName(QStringLiteral("Primary"));
    if (aAH->FindKey({aActivityHistoryID}))
        return;
    aPAH->Refresh();
    aPAH->SetIndexName(QStringLiteral("idxActivityHistoryID"));
    aPAH->SetRange({aActivityHistoryID}, {aActivityHistoryID});
    try {
        // Each Delete shrinks the range, so the loop runs until it is empty and needs no step.
        for (aPAH->First(); !aPAH->IsEmpty();)
            aPAH->Delete();
    } catch (...) {
        // The range is lifted on the error path too; otherwise the table would go on showing this
        // activity's rows only.
        aPAH->CancelRange();
        throw;
    }
    aPAH->CancelRange();
}

// Takes the higher of the last row's key and the table's counter, plus one: 57 and 60 give 61, an
// empty table with counter 0 gives 1. The last row counts as the highest key, so the table must be
// ordered by aField.
int32_t TActivityHistoryController::NextKey(TDbTable& aTable, const QString& aField)
{
    aTable.Refresh();
    aTable.Last();
    const qint64 last = aTable.IsEmpty() ? 0 : aTable.FieldValue(aField).toLongLong();
    const qint64 counter = fStore.Database().AutoIncValue(aTable.TableName(), aField);
    return int32_t(std::max(last, counter) + 1);
}

int32_t TActivityHistoryController::NextActivityHistoryID()
{
    return NextKey(fStore.tblGetNextActHistID, QStringLiteral("ActivityHistoryID"));
}

int32_t TActivityHistoryController::NextDeliveryID()
{
    return NextKey(fStore.tblGetNextDeliveryID, QStringLiteral("DeliveryID"));
}
