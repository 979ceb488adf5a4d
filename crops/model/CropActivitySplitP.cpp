// Splitting paddocks off an activity into a new one, and moving activities to another season:
// the new activity is made from the stored rows of the source in the copy tables, every row
// under a key of its own, scaled to the share of area that moved, and merged into the working
// memory tables. The inventory batch rows, storage history rows and contractor links of a split
// activity are divided or copied in the database directly.

#include "core/log/Qv.Log.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/memtable/MvMemTable.h"
#include "platform/db/DbDatabase.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <functional>

using namespace CropCalcRows;

namespace {

const QString kActivityID = QStringLiteral("ActivityHistoryID");

// A copy table, the working table it is merged into, the database table it is loaded from and
// the key fields of the merge.
struct TCopyPair
{
    // Pointers to members of the data module, resolved against fStore where a pair is used, as in
    // fStore.*pair.Copy.
    TMvMemTable TdmCropActivity::*Copy;
    TMvMemTable TdmCropActivity::*Work;
    TMvTable TdmCropActivity::*Stored;
    // Field names separated by semicolons; MergeCopyIntoWorking splits them into the list that the
    // merge takes.
    const char* Keys;
};

using D = TdmCropActivity;
// This list drives the loading, renumbering, merging and emptying of the copy tables. A table that
// is to follow a split activity needs an entry here; its renumbered keys are passed on to other
// tables only if RekeyCopyTables also knows of them.
const TCopyPair kCopyPairs[] = {
    {&D::mtblActivityHistory, &D::tblActivityHistory, &D::tbl_ActivityHistory, "ActivityHistoryID"},
    {&D::mtblActivityMonitoringHistory, &D::tblActivityMonitoringHistory,
     &D::tbl_ActivityMonitoringHistory, "ActivityHistoryID;Name"},
    {&D::mtblActivitySpray, &D::tblActivitySpray, &D::tbl_ActivitySpray, "ActivityHistoryID"},
    {&D::mtblActivityTestListHistory, &D::tblActivityTestListHistory,
     &D::tbl_ActivityTestListHistory, "ActivityHistoryID;TestMasterListID"},
    {&D::mtblActivityWeather, &D::tblActivityWeather, &D::tbl_ActivityWeather,
     "ActivityHistoryID;Date;Time"},
    {&D::mtblDelivery, &D::tblDelivery, &D::tbl_Delivery, "DeliveryID;ActivityHistoryID"},
    {&D::mtblDeliveryUserDefined, &D::tblDeliveryUserDefined, &D::tbl_DeliveryUserDefined,
     "ActivityHistoryID;DeliveryID;FieldDefID"},
    {&D::mtblGrowthStagesHistory, &D::tblGrowthStagesHistory, &D::tbl_GrowthStagesHistory,
     "GrowthStageHistoryID;ActivityHistoryID"},
    {&D::mtblLabourCostHistory, &D::tblLabourCostHistory, &D::tbl_LabourCostHistory,
     "ActivityHistoryID;StorageHistoryID;LabourID"},
    {&D::mtblMachineryCostHistory, &D::tblMachineryCostHistory, &D::tbl_MachineryCostHistory,
     "ActivityHistoryID;StorageHistoryID;MachineID"},
    {&D::mtblPadActHist, &D::tblPadActHist, &D::tbl_PadActHist, "ActivityHistoryID;PaddockID"},
    {&D::mtblPaddockYield, &D::tblPaddockYield, &D::tbl_PaddockYield, "PaddockYieldID"},
    {&D::mtblProductHistory, &D::tblProductHistory, &D::tbl_ProductHistory,
     "ProductHistoryID;ActivityHistoryID;ProductID"},
    {&D::mtblRecomProductsHistory, &D::tblRecomProductsHistory, &D::tbl_RecomProductsHistory,
     "ActivityHistoryID;ProductID"},
    {&D::mtblRecomSprayHistory, &D::tblRecomSprayHistory, &D::tbl_RecomSprayHistory,
     "ActivityHistoryID"},
    {&D::mtblWaterMeterHistory, &D::tblWaterMeterHistory, &D::tbl_WaterMeterHistory,
     "ActivityHistoryID;StorageHistoryID;MachineID"},
    {&D::mtblWaterUse, &D::tblWaterUse, &D::tbl_WaterUse, "WaterUseID"},
    {&D::mtblYieldHistory, &D::tblYieldHistory, &D::tbl_YieldHistory, "YieldHistoryID"},
};

// Deleted records keep their place in storage and are told apart only by status, so a loop up to
// StoredCount has to test for them.
bool Live(const TMvMemTable& aTable, int aRecord)
{
    return aTable.Status(aRecord) != TUpdateStatus::usDeleted;
}

// Takes a storage record number and not the current row, so it can be used inside ForEachRecord
// without moving the table's cursor.
QVariant ValueOf(const TMvMemTable& aTable, int aRecord, const QString& aField)
{
    return aTable.Value(aRecord, aTable.FieldIndex(aField));
}

// Each live record of the table, in storage order.
template <typename F> void ForEachRecord(const TMvMemTable& aTable, F aDo)
{
    for (int record = 0; record < aTable.StoredCount(); ++record)
        if (Live(aTable, record))
            aDo(record);
}

// The fields of every record (or of those aOf accepts) times the share.
void Scale(TMvMemTable& aTable, const QStringList& aFields, double aShare,
           const std::function<bool(int aRecord)>& aOf = {})
{
    // A field the table does not have is passed over. A null amount converts to 0 and is written
    // back as 0. With a share of 0.25 a Quantity of 80 becomes 20.
    ForEachRecord(aTable, [&](int record) {
        if (aOf && !aOf(record))
            return;
        for (const QString& field : aFields)
            if (aTable.FieldIndex(field) >= 0)
                aTable.SetValue(record, field, ValueOf(aTable, record, field).toDouble() * aShare);
    });
}

// What a harvest delivered, yielded and earned: divided between the two activities of a split.
const QStringList kDeliveryAmounts{QStringLiteral("Quantity"), QStringLiteral("Value"),
                                   QStringLiteral("FreightCost")};
// Only totals are listed. The per-hectare fields of the copy need no scaling, since its totals and
// its area shrink by the same share; those of the source are worked out again in KeepSourceShare.
const QStringList kYieldAmounts{QStringLiteral("Yield"), QStringLiteral("ActivityIncome"),
                                QStringLiteral("ProcessingCost"), QStringLiteral("FreightCost")};

} // namespace

// --- the controller ------------------------------------------------------------------------------

bool TActivityHistoryController::HasOrphanPaddocks()
{
    // Looks at the current activity alone, so the caller must have the right row current. Without
    // an open table or a current row there is nothing to split.
    const TMvMemTable& activity = fStore.tblActivityHistory;
    if (!activity.Active() || activity.CurrentRecord() < 0)
        return false;
    const int32_t id =
        activity.Value(activity.CurrentRecord(), activity.FieldIndex(kActivityID)).toInt();
    const TMvMemTable& paddocks = fStore.tblPadActHist;
    bool found = false;
    ForEachRecord(paddocks, [&](int record) {
        // Once a match is found the short circuit skips the field reads for the remaining records,
        // though the walk itself runs to the end.
        found = found || (ValueOf(paddocks, record, kActivityID).toInt() == id &&
                          ValueOf(paddocks, record, QStringLiteral("_OrphanRecord")).toBool());
    });
    return found;
}

void TActivityHistoryController::SplitOrphanPaddocks()
{
    // Both ids are cleared before the check, so that a caller reading fSplitNewActivity afterwards
    // sees 0 when no split was made and not the id of an earlier one.
    fSplitNewActivity = 0;
    fSplitSourceActivity = 0;
    if (!HasOrphanPaddocks())
        return;
    // Set only after the orphan check has passed, so a call that finds nothing to split leaves the
    // flag as it was.
    if (fInventoryUsageReset)
        fReopenForReallocation = true;
    CopyOrphansToNewActivity();
}

// Pairs the start of the memory transaction with the save that ends it. On failure the working
// tables are rolled back and the exception goes on to the caller.
void TActivityHistoryController::SaveInOwnTransaction()
{
    fStore.StartHistoryTransactions();
    try {
        fStore.SaveAllHistoryTables();
    } catch (...) {
        fStore.RollbackHistoryTables();
        throw;
    }
}

// Builds the new activity in the copy tables from the stored rows of the source, then reduces the
// source in the working tables and saves it. The copy is merged into the working tables only after
// that save, and nothing here saves again: CopyActivity does so later with SaveInOwnTransaction.
void TActivityHistoryController::CopyOrphansToNewActivity()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    // Pending edits are posted first, so that the id and area read below, and the tables set aside
    // for a rollback, include them.
    PostEdit(activity);
    const int32_t source = Int(activity, kActivityID);
    fSplitSourceActivity = source;
    // The working tables as they were, for a failure part-way.
    fStore.StartHistoryTransactions();
    try {
        LoadCopyTables(source);
        TMvMemTable& stored = fStore.mtblActivityHistory;
        // The area comes from the stored row and not from the working one, which may have been
        // edited since. It is 0 when the activity has no stored row.
        fSplitAreaBefore = stored.IsEmpty() ? 0 : Num(stored, QStringLiteral("ActivityArea"));

        // Only the orphans' stored paddock rows go with the copy.
        TMvMemTable& copyPaddocks = fStore.mtblPadActHist;
        const TMvMemTable& working = fStore.tblPadActHist;
        // Each working row of the source that is neither orphan nor new stays behind, so its
        // stored twin is taken out of the copy. With paddocks 1, 2 and 3 stored and 3 an orphan,
        // rows 1 and 2 are deleted and 3 remains to move.
        ForEachRecord(working, [&](int record) {
            if (ValueOf(working, record, kActivityID).toInt() != source ||
                ValueOf(working, record, QStringLiteral("_OrphanRecord")).toBool() ||
                ValueOf(working, record, QStringLiteral("_NewRecord")).toBool())
                return;
            const int paddock = ValueOf(working, record, QStringLiteral("PaddockID")).toInt();
            copyPaddocks.DeleteWhere([&](int copy) {
                return ValueOf(copyPaddocks, copy, QStringLiteral("PaddockID")).toInt() == paddock;
            });
        });

        // So do the produce rows of those paddocks only.
        QSet<qint64> moving;
        // The keys are gathered before RekeyCopyTables runs, while the copied produce rows still
        // name their paddock rows by the old PadActHistID.
        ForEachRecord(copyPaddocks, [&](int record) {
            moving.insert(
                ValueOf(copyPaddocks, record, QStringLiteral("PadActHistID")).toLongLong());
        });
        TMvMemTable& copyYields = fStore.mtblPaddockYield;
        copyYields.DeleteWhere([&](int record) {
            return !moving.contains(
                ValueOf(copyYields, record, QStringLiteral("PadActHistID")).toLongLong());
        });

        // Takes the higher of two counters so that the id is free by both: if one offers 120 and
        // the working table would give 123, the new activity gets 123.
        const int32_t newID =
            int32_t(std::max<qint64>(NextActivityHistoryID(), activity.NextAutoIncValue()));
        fSplitNewActivity = newID;
        fSplitKeptArea = Num(activity, QStringLiteral("ActivityArea"));
        // The order matters from here. The scaling needs the copy's paddock rows already cut down
        // to the orphans, and the source's share can only be known from what the scaling returns.
        RekeyCopyTables(newID);
        CopyPreviousActivityLink(newID);
        const double moved = ScaleCopyToOrphanArea();
        // With a stored area of 100 ha and 25 ha of orphans, moved is 0.25 and the source keeps
        // 0.75.
        KeepSourceShare(source, 1 - moved);
        // Done before the save, so that the removal of the orphan rows is saved together with the
        // source's reduced amounts.
        FinishWorkingPaddocks(source);
        // The save ends the split's memory transaction.
        fStore.SaveAllHistoryTables();
    } catch (...) {
        fStore.RollbackHistoryTables();
        EmptyCopyTables();
        throw;
    }
    // Until this point the new activity exists in the copy tables only, so the save above wrote
    // the source's side without it.
    MergeCopyIntoWorking();
    EmptyCopyTables();
}

void TActivityHistoryController::LoadCopyTables(int32_t aSourceID)
{
    for (const TCopyPair& pair : kCopyPairs) {
        TMvMemTable& copy = fStore.*pair.Copy;
        TMvTable& stored = fStore.*pair.Stored;
        copy.EmptyTable();
        // The range values apply to the index fields, so the index on the activity id must be set
        // before SetRange. The refresh brings in what was saved since the table was last read.
        stored.SetIndexFieldNames(kActivityID);
        stored.Refresh();
        stored.SetRange({aSourceID}, {aSourceID});
        fStore.LoadStoredRows(copy, stored);
        // The stored table is shared with the rest of the module and would otherwise stay narrowed
        // to this one activity.
        stored.CancelRange();
        copy.MergeChanges();
        fStore.SetAutoIncFloor(copy, stored);
    }
}

// Gives every copied row the new activity id and, where the table has an auto-increment key of its
// own, a new key. References between copied tables are put right afterwards, once all the new keys
// are known.
void TActivityHistoryController::RekeyCopyTables(int32_t aNewID)
{
    TDbDatabase& db = fStore.Database();
    // Old key to new key of the tables whose keys other rows name.
    QHash<qint64, qint64> paddockRows;
    QHash<qint64, qint64> deliveries;
    for (const TCopyPair& pair : kCopyPairs) {
        TMvMemTable& copy = fStore.*pair.Copy;
        TMvMemTable& work = fStore.*pair.Work;
        ForEachRecord(copy, [&](int record) { copy.SetValue(record, kActivityID, aNewID); });
        const QString key = copy.AutoIncFieldName();
        // A table without an auto-increment key is finished with the new activity id. So is one
        // whose auto-increment key is the activity id itself; counting on from there would
        // overwrite the id just set.
        if (key.isEmpty() || key.compare(kActivityID, Qt::CaseInsensitive) == 0)
            continue;
        // Above every number the working table holds or gave and the database's counter, so
        // the copy never meets a row of the source, or of any other activity, in the merge.
        qint64 next = std::max(work.NextAutoIncValue(),
                               db.AutoIncValue((fStore.*pair.Stored).TableName(), key) + 1);
        // Only paddock rows and deliveries are named by rows of other copied tables, so only their
        // old keys are remembered.
        QHash<qint64, qint64>* renumbered = &copy == &fStore.mtblPadActHist ? &paddockRows
                                            : &copy == &fStore.mtblDelivery ? &deliveries
                                                                            : nullptr;
        ForEachRecord(copy, [&](int record) {
            // The old key has to be read before it is overwritten. With next at 501, rows 12 and
            // 15 become 501 and 502, and the map holds 12 to 501 and 15 to 502.
            const qint64 old = ValueOf(copy, record, key).toLongLong();
            copy.SetValue(record, key, next);
            if (renumbered)
                renumbered->insert(old, next);
            ++next;
        });
    }
    // Rewrites a reference by way of the map and leaves a value that is not in it alone. It runs
    // after the loop over the pairs, so the order of kCopyPairs does not matter to it.
    const auto follow = [](TMvMemTable& aTable, const QString& aField,
                           const QHash<qint64, qint64>& aKeys) {
        ForEachRecord(aTable, [&](int record) {
            const auto found = aKeys.constFind(ValueOf(aTable, record, aField).toLongLong());
            if (found != aKeys.constEnd())
                aTable.SetValue(record, aField, *found);
        });
    };
    follow(fStore.mtblPaddockYield, QStringLiteral("PadActHistID"), paddockRows);
    follow(fStore.mtblDeliveryUserDefined, QStringLiteral("DeliveryID"), deliveries);
    // The storage history row that recorded a delivery goes with the delivery's copy.
    for (auto it = deliveries.constBegin(); it != deliveries.constEnd(); ++it) {
        // MIN picks a single row, the one with the lowest id, when several name the same delivery;
        // the others stay with the source's delivery. As the new keys lie above all the old ones,
        // no update can catch a row that an earlier pass has just moved, whatever order the hash
        // yields.
        const QString sql = QStringLiteral(
            "UPDATE \"StrgH\" SET \"DeliveryID\" = ? WHERE \"StorageHistoryID\" = "
            "(SELECT MIN(\"StorageHistoryID\") FROM \"StrgH\" WHERE \"DeliveryID\" = ?)");
        db.Execute(sql, {it.value(), it.key()});
    }
    // The update went straight to the database, so the table has to be read again to show it.
    fStore.tblStorageHistory.Refresh();
}

void TActivityHistoryController::CopyPreviousActivityLink(int32_t aNewID)
{
    // The links are synchronised before the refresh, so that the previous-activity table is read
    // for the activity that is current now, the source.
    fStore.SyncDetailLinks();
    TMvTable& previous = fStore.tblActivityActPrevPrevious;
    previous.Refresh();
    if (!previous.Active() || previous.IsEmpty())
        return;
    // One link is written, from the current row of the previous-activity table: the new activity
    // gets the same predecessor as the source.
    fStore.Database().Execute(
        QStringLiteral(
            "INSERT INTO \"ActPrev\" (\"ActionActHistID\", \"PreviousActHistID\") VALUES (?, ?)"),
        {aNewID, previous.FieldValue(QStringLiteral("PreviousActHistID"))});
    fStore.tblActivityActPrevAction.Refresh();
}

// Returns the share of the stored area that moves with the copy. It returns 0, and scales nothing,
// when the copy holds no activity row or the stored area is not positive; the caller then leaves
// the source's amounts at a factor of 1.
double TActivityHistoryController::ScaleCopyToOrphanArea()
{
    TMvMemTable& activity = fStore.mtblActivityHistory;
    int row = -1;
    ForEachRecord(activity, [&](int record) {
        if (row < 0)
            row = record;
    });
    if (row < 0)
        return 0;
    // Read before any scaling, because ActivityArea is itself one of the fields multiplied below.
    const double stored = ValueOf(activity, row, QStringLiteral("ActivityArea")).toDouble();
    if (stored <= 0)
        return 0;
    double orphans = 0;
    const TMvMemTable& paddocks = fStore.mtblPadActHist;
    // This sum is the orphans' area only because the caller has already deleted the other paddocks
    // from the copy.
    ForEachRecord(paddocks, [&](int record) {
        orphans += ValueOf(paddocks, record, QStringLiteral("ActivityAreaInHectares")).toDouble();
    });
    // 20 ha of orphans out of 80 ha give 0.25, so an ActivityCost of 400 becomes 100 in the copy.
    const double share = orphans / stored;
    Scale(activity,
          {"ActivityArea", "ActivityCost", "MachineryCost", "LabourCost", "ProductCost",
           "OperatingCost", "WaterCost", "ActivityIncome", "TotalWater", "Yield"},
          share);
    Scale(fStore.mtblActivitySpray, {"TotalWaterFloat"}, share);
    Scale(fStore.mtblDelivery, kDeliveryAmounts, share);
    Scale(fStore.mtblYieldHistory, kYieldAmounts, share);
    Scale(fStore.mtblLabourCostHistory, {"NumberOfHours", "LabourCost"}, share);
    Scale(fStore.mtblMachineryCostHistory, {"TotalFuel", "TotalHours", "MachineryCost"}, share);
    TMvMemTable& products = fStore.mtblProductHistory;
    Scale(products, {"TotalQuantityFloat", "ProductCost"}, share);
    // TotalQuantity is the text form of TotalQuantityFloat, so it has to be rebuilt after the
    // number was scaled. Seek leaves tblProduct on the product, from which the unit is then read;
    // a product that is not found gives a text built with an empty unit.
    ForEachRecord(products, [&](int record) {
        const QVariant product = ValueOf(products, record, QStringLiteral("ProductID"));
        const QString unit = Seek(fStore.tblProduct, QStringLiteral("ProductID"), product)
                                 ? UnitText(&fStore.tblPurUnit,
                                            Int(fStore.tblProduct, QStringLiteral("DefRateUnitID")))
                                 : QString();
        products.SetValue(
            record, QStringLiteral("TotalQuantity"),
            FloatToQuantityText(
                ValueOf(products, record, QStringLiteral("TotalQuantityFloat")).toDouble(), unit));
    });
    return share;
}

void TActivityHistoryController::KeepSourceShare(int32_t aSourceID, double aKept)
{
    // The copy took its share of what the harvest delivered and yielded; the source keeps the
    // rest, so that the two add up to what the one activity held.
    const auto ofSource = [aSourceID](const TMvMemTable& aTable) {
        // The predicate keeps a reference to the table and a copy of the id, so it must not
        // outlive the table; the tables passed here belong to the store. The working tables hold
        // other activities too, which is why a filter is needed here and not for the copy.
        return [&aTable, aSourceID](int aRecord) {
            return ValueOf(aTable, aRecord, kActivityID).toInt() == aSourceID;
        };
    };
    TMvMemTable& activity = fStore.tblActivityHistory;
    TMvMemTable& deliveries = fStore.tblDelivery;
    TMvMemTable& yields = fStore.tblYieldHistory;
    Scale(deliveries, kDeliveryAmounts, aKept, ofSource(deliveries));
    Scale(yields, kYieldAmounts, aKept, ofSource(yields));
    // Of the activity row only Yield is scaled here; its area and costs are not touched by this
    // method.
    Scale(activity, {QStringLiteral("Yield")}, aKept, ofSource(activity));
    const double area = Num(activity, QStringLiteral("ActivityArea"));
    // Runs after the totals were reduced, since it divides them by the area of the current
    // activity row. A Yield of 75 on 30 ha gives 2.5 per hectare, and an area of 0 gives 0 instead
    // of a division by zero.
    ForEachRecord(yields, [&](int record) {
        if (!ofSource(yields)(record))
            return;
        for (const auto& [perHectare, total] :
             {std::pair{QStringLiteral("YieldPerHectare"), QStringLiteral("Yield")},
              std::pair{QStringLiteral("ActivityIncomePerHectare"),
                        QStringLiteral("ActivityIncome")}})
            yields.SetValue(record, perHectare,
                            area != 0 ? ValueOf(yields, record, total).toDouble() / area : 0.0);
    });
}

// Takes the orphans out of the source's working rows and makes the paddocks that were new into
// ordinary ones, so that a later split no longer passes over them as new.
void TActivityHistoryController::FinishWorkingPaddocks(int32_t aSourceID)
{
    TMvMemTable& paddocks = fStore.tblPadActHist;
    QSet<qint64> gone;
    paddocks.DeleteWhere([&](int record) {
        const bool orphan = ValueOf(paddocks, record, kActivityID).toInt() == aSourceID &&
                            ValueOf(paddocks, record, QStringLiteral("_OrphanRecord")).toBool();
        // The key is noted while the row can still be read; the produce rows below are matched by
        // it.
        if (orphan)
            gone.insert(ValueOf(paddocks, record, QStringLiteral("PadActHistID")).toLongLong());
        return orphan;
    });
    ForEachRecord(paddocks, [&](int record) {
        if (ValueOf(paddocks, record, kActivityID).toInt() == aSourceID &&
            ValueOf(paddocks, record, QStringLiteral("_NewRecord")).toBool())
            paddocks.SetValue(record, QStringLiteral("_NewRecord"), false);
    });
    // The produce rows of a paddock that left go with it: its copy has them.
    TMvMemTable& yields = fStore.tblPaddockYield;
    yields.DeleteWhere([&](int record) {
        return gone.contains(ValueOf(yields, record, QStringLiteral("PadActHistID")).toLongLong());
    });
}

void TActivityHistoryController::MergeCopyIntoWorking()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    // The merge also writes to tblActivityHistory, so the current row is remembered and, if the
    // bookmark still holds, made current again.
    const TDbBookmark current = activity.GetBookmark();
    for (const TCopyPair& pair : kCopyPairs)
        fStore.MergeMemTable(fStore.*pair.Copy, fStore.*pair.Work,
                             QString::fromLatin1(pair.Keys).split(QLatin1Char(';')));
    if (current.IsValid() && activity.BookmarkValid(current))
        activity.GotoBookmark(current);
}

void TActivityHistoryController::EmptyCopyTables()
{
    for (const TCopyPair& pair : kCopyPairs)
        (fStore.*pair.Copy).EmptyTable();
    // This table is not in kCopyPairs, so the loop does not reach it.
    fStore.mtblStorageBatchHistory.EmptyTable();
}

// The paddocks in aPaddocks are those that leave for the new activity. The source keeps its id and
// its other paddocks, and takes the season and owner share of the first one left. Returns false
// when the source or that paddock cannot be found.
bool TActivityHistoryController::CopyActivity(int32_t aActivityHistoryID, IDbDataSet& aPaddocks)
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    if (!LocateActivity(aActivityHistoryID)) {
        LogWarning(QStringLiteral("CopyActivity: could not find source activity %1")
                       .arg(aActivityHistoryID));
        return false;
    }
    // Has to be read before the split, because the kept share further down compares the new area
    // with this one.
    const double areaBefore = Num(activity, QStringLiteral("ActivityArea"));
    const int32_t type = Int(activity, QStringLiteral("ActivityTypeID"));

    TMvMemTable& paddocks = fStore.tblPadActHist;
    const auto ofActivity = [&](int record) {
        return ValueOf(paddocks, record, kActivityID).toInt() == aActivityHistoryID;
    };
    // The paddocks are only marked here; SplitOrphanPaddocks finds them by the mark on the current
    // activity, which LocateActivity has set above.
    for (aPaddocks.First(); !aPaddocks.Eof(); aPaddocks.Next()) {
        const int paddock = aPaddocks.FieldValue(QStringLiteral("PaddockID")).toInt();
        ForEachRecord(paddocks, [&](int record) {
            if (ofActivity(record) &&
                ValueOf(paddocks, record, QStringLiteral("PaddockID")).toInt() == paddock) {
                paddocks.SetValue(record, QStringLiteral("_OrphanRecord"), true);
                paddocks.SetValue(record, QStringLiteral("_NewRecord"), false);
            }
        });
    }
    SplitOrphanPaddocks();
    const int32_t newID = fSplitNewActivity;
    // The id is taken over into a local and the member cleared, so that it does not linger as the
    // result of a split already dealt with.
    fSplitNewActivity = 0;

    // The source is located again because the split has changed the activity table, and the edits
    // below go to the current row.
    LocateActivity(aActivityHistoryID);
    int first = -1;
    // The split has deleted the orphan rows and given the merged ones the new id, so the first
    // match is a paddock that stays with the source.
    ForEachRecord(paddocks, [&](int record) {
        if (first < 0 && ofActivity(record))
            first = record;
    });
    const QVariant firstPaddock =
        first < 0 ? QVariant(0) : ValueOf(paddocks, first, QStringLiteral("PaddockID"));
    TMvTable& paddock = fStore.tblPaddock;
    paddock.Refresh();
    if (first < 0 || !Seek(paddock, QStringLiteral("PaddockID"), firstPaddock)) {
        LogWarning(QStringLiteral("CopyActivity: could not find 1st Paddock %1")
                       .arg(firstPaddock.toInt()));
        return false;
    }
    // Declared as a local so that the flag covers the rest of the method, the area recalculation
    // included.
    TFlagScope suppress(fSuppressAreaMessage);
    BeginEdit(activity);
    Put(activity, QStringLiteral("SeasonID"), paddock.FieldValue(QStringLiteral("Season1ID")));
    Put(activity, QStringLiteral("SeasonPercent"), 100.0);
    Put(activity, QStringLiteral("OwnerShare"),
        paddock.FieldValue(QStringLiteral("Season1OwnerShare")));
    // Recalculated after the season fields are set and before the area is read for the kept share.
    RecalculateActivityArea();
    // 100 ha before and 60 ha after give 0.6. An area before of practically zero gives 0 in place
    // of a division.
    const double kept = std::fabs(areaBefore) <= 1e-12
                            ? 0
                            : Num(activity, QStringLiteral("ActivityArea")) / areaBefore;
    // Writes the merged rows of the new activity as well as the source's new season. It comes
    // before the statements below, which work on the database directly and refer to both
    // activities.
    SaveInOwnTransaction();

    bool hasProducts = false;
    ForEachRecord(fStore.tblProductHistory, [&](int record) {
        hasProducts =
            hasProducts ||
            ValueOf(fStore.tblProductHistory, record, kActivityID).toInt() == aActivityHistoryID;
    });
    if (hasProducts)
        fStore.InsertStorageBatchCopies(aActivityHistoryID, newID, kept);
    // The zeros choose the plain case of InsertStorageHistoryCopies: no areas to derive a share
    // from, and the source's rows reduced by the share.
    if (type == CropActivityType::Irrigation)
        fStore.InsertStorageHistoryCopies(aActivityHistoryID, newID, kept, 0, 0, 0);
    fStore.CopyContractorLinks(aActivityHistoryID, newID);
    return true;
}

// Moves activities from the old season to the new one after the paddocks have changed season. An
// activity with all its paddocks among them just gets the new SeasonID; one with other paddocks as
// well is split, and it is the paddocks that did not change season that go to the new activity.
void TActivityHistoryController::AdjustActivitiesForChangedSeason(
    int32_t aOldSeasonID, int32_t aNewSeasonID, const std::vector<TCropTickedNode>& aPaddocks)
{
    QStringList moving;
    fStore.FindSeasonChangeActivities(aOldSeasonID, aPaddocks, moving);
    TMvMemTable& activity = fStore.tblActivityHistory;
    for (const QString& entry : moving) {
        if (!LocateActivity(entry.toInt())) {
            LogWarning(QStringLiteral("AdjustActivitiesForChangedSeason: Could not find activity "
                                      "%1 to change its season")
                           .arg(entry));
            continue;
        }
        BeginEdit(activity);
        Put(activity, QStringLiteral("SeasonID"), aNewSeasonID);
        PostEdit(activity);
    }
    // The plain season changes are saved together before the first split, because each split
    // starts memory transactions of its own.
    SaveInOwnTransaction();

    // Each activity to split once, in the order of its first paddock row.
    TMvMemTable& split = fStore.mtActsToSplit;
    // The table has one row for each staying paddock, so ids repeat. They are collected beforehand
    // because the loop below filters the same table.
    QList<int32_t> activities;
    ForEachRecord(split, [&](int record) {
        const int32_t id = ValueOf(split, record, kActivityID).toInt();
        if (!activities.contains(id))
            activities << id;
    });
    for (int32_t id : activities) {
        // The filter narrows the table to this activity's paddocks, since CopyActivity walks the
        // whole data set it is given.
        split.SetFilter(QStringLiteral("ActivityHistoryID=%1").arg(id));
        split.SetFiltered(true);
        bool copied = false;
        try {
            copied = CopyActivity(id, split);
        } catch (...) {
            // The table belongs to the store and is used again, so the filter must come off on
            // failure too.
            split.SetFiltered(false);
            throw;
        }
        split.SetFiltered(false);
        if (!copied) {
            LogWarning(QStringLiteral("SplitActivity: could not copy activity %1").arg(id));
            // The first activity that cannot be copied ends the run: those split before it stay
            // split, those after it are not tried.
            return;
        }
    }
}

// --- the data module -----------------------------------------------------------------------------

void TdmCropActivity::FindSeasonChangeActivities(int32_t aSeasonID,
                                                 const std::vector<TCropTickedNode>& aPaddocks,
                                                 QStringList& aMoving)
{
    // Both results are emptied before the early returns, so that no activity from an earlier call
    // is left to be moved or split.
    aMoving.clear();
    mtActsToSplit.EmptyTable();
    if (aPaddocks.empty())
        return;
    // Paddock ids are integers written by this code, never text from outside.
    const QString paddocks = TickedNodeListToCommaText(&aPaddocks);
    // Finds the activities of the season with at least one of the given paddocks. DISTINCT is
    // needed because an activity joins to one row for each matching paddock.
    QSqlQuery found = fDb.Execute(
        QStringLiteral("SELECT DISTINCT a.\"ActivityHistoryID\" FROM \"AH\" a\n"
                       "JOIN \"PAH\" p ON p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\"\n"
                       "WHERE a.\"SeasonID\" = ? AND a.\"ActivityTypeID\" <> ?\n"
                       "AND p.\"PaddockID\" IN (%1)\n"
                       "ORDER BY a.\"ActivityHistoryID\"")
            .arg(paddocks),
        {aSeasonID, CropActivityType::OpenSeason});
    while (found.next())
        aMoving << QString::number(found.value(0).toInt());
    // Besides saving a query, this keeps the next statement from being built with an empty IN
    // list.
    if (aMoving.isEmpty())
        return;
    // Finds the paddocks of those activities that are not among the given ones. A single such row
    // is enough to make its activity one to split.
    QSqlQuery staying = fDb.Execute(
        QStringLiteral("SELECT a.\"ActivityHistoryID\", p.\"PaddockID\" FROM \"AH\" a\n"
                       "JOIN \"PAH\" p ON p.\"ActivityHistoryID\" = a.\"ActivityHistoryID\"\n"
                       "WHERE a.\"SeasonID\" = ? AND a.\"ActivityTypeID\" <> ?\n"
                       "AND a.\"ActivityHistoryID\" IN (%1) AND p.\"PaddockID\" NOT IN (%2)\n"
                       "ORDER BY a.\"ActivityHistoryID\", p.\"PadActHistID\"")
            .arg(aMoving.join(QLatin1Char(',')), paddocks),
        {aSeasonID, CropActivityType::OpenSeason});
    QSet<QString> split;
    while (staying.next()) {
        mtActsToSplit.Insert({staying.value(0).toInt(), staying.value(1).toInt()});
        split.insert(QString::number(staying.value(0).toInt()));
    }
    // Leaves the activities that move whole. If only paddock 1 is given, activity 10 on paddocks 1
    // and 2 goes to mtActsToSplit with paddock 2, while activity 11 on paddock 1 alone stays in
    // aMoving.
    aMoving.removeIf([&](const QString& aID) { return split.contains(aID); });
}

// Copies the batch rows of the source to the new activity and divides QuantityTaken between the
// two, aKeptShare being the source's part.
void TdmCropActivity::InsertStorageBatchCopies(int32_t aSourceID, int32_t aNewID, double aKeptShare)
{
    QStringList columns;
    QStringList values;
    QVariantList binds;
    // The column list is taken from the table definition, so a further column is copied without a
    // change here. The auto-increment key is left out for the database to assign.
    for (const TDbFieldDef& field : fDb.TableDefinition(QStringLiteral("StrBaH")).Fields) {
        if (field.Type == TDbFieldType::ftAutoInc)
            continue;
        const QString name = fDb.QuoteName(field.Name);
        columns << name;
        if (field.Name.compare(QStringLiteral("ActivityHistoryID"), Qt::CaseInsensitive) == 0) {
            // Binds are added in the same pass as their placeholders, so the two stay in the same
            // order. The source id for the WHERE clause has to be added last.
            values << QStringLiteral("?");
            binds << aNewID;
        } else if (field.Name.compare(QStringLiteral("QuantityTaken"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("%1 * ?").arg(name);
            binds << 1 - aKeptShare;
        } else if (field.Name.compare(QStringLiteral("Quantity"), Qt::CaseInsensitive) == 0) {
            // With Quantity 100, QuantityTaken 40 and a kept share of 0.75, the copy gets
            // QuantityTaken 10 and Quantity 100 + 40 * 0.75 = 130.
            values << QStringLiteral("%1 + \"QuantityTaken\" * ?").arg(name);
            binds << aKeptShare;
        } else {
            values << name;
        }
    }
    binds << aSourceID;
    fDb.Execute(QStringLiteral("INSERT INTO \"StrBaH\" (%1) SELECT %2 FROM \"StrBaH\" WHERE "
                               "\"ActivityHistoryID\" = ?")
                    .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                binds);
    // Must follow the insert, which reads the source's full QuantityTaken. In the example above
    // the source goes from 40 to 30, and with the copy's 10 that makes 40 again.
    fDb.Execute(QStringLiteral("UPDATE \"StrBaH\" SET \"QuantityTaken\" = \"QuantityTaken\" * ? "
                               "WHERE \"ActivityHistoryID\" = ?"),
                {aKeptShare, aSourceID});
    tblStorageBatch.Refresh();
}

// Copies the storage history rows of the source to the new activity in one of two ways: by a share
// given directly, or, when aKeptShare is 0, by shares worked out from the moved and kept areas.
void TdmCropActivity::InsertStorageHistoryCopies(int32_t aSourceID, int32_t aNewID,
                                                 double aKeptShare, double aMovedArea,
                                                 double aKeptArea, double aPreviousQuantity)
{
    static const QStringList kCosts{"Cost", "WaterCost", "MachineryCost", "LabourCost"};
    const QString strgh = QStringLiteral("StrgH");
    double kept = aKeptShare;
    // With a share given, both variables hold it: the copy gets 1 - kept, and the update of the
    // source multiplies by this same value.
    double moved = aKeptShare;
    QList<double> fullCosts{0, 0, 0, 0};
    if (aKeptShare == 0) {
        const double areas = aMovedArea + aKeptArea;
        kept = 0;
        moved = 0;
        // 30 ha moved and 70 ha kept give 0.3 and 0.7. Without any area both stay 0, and the
        // copy's factor of 1 - kept is then 1.
        if (std::fabs(areas) > 1e-12) {
            moved = aMovedArea / areas;
            kept = aKeptArea / areas;
            // The source's first row holds its kept share; with none kept it holds the whole.
            QSqlQuery first = fDb.Execute(
                QStringLiteral("SELECT \"Cost\", \"WaterCost\", \"MachineryCost\", \"LabourCost\" "
                               "FROM \"StrgH\" WHERE \"ActivityHistoryID\" = ? "
                               "ORDER BY \"StorageHistoryID\""),
                {aSourceID});
            // Dividing by the kept share restores the full cost: 70 at a share of 0.7 gives 100.
            // The columns are read by position, so the SELECT must list them in the order of
            // kCosts.
            if (first.next())
                for (int i = 0; i < kCosts.size(); ++i)
                    fullCosts[i] =
                        kept == 0 ? first.value(i).toDouble() : first.value(i).toDouble() / kept;
        }
    }
    QStringList columns;
    QStringList values;
    QVariantList binds;
    // The amounts divided between the two activities; other columns are copied as they are. The
    // UPDATE of the source binds the share once for each of these five, so the bind list must
    // change with this one.
    static const QStringList kShared{"Quantity", "Cost", "WaterCost", "MachineryCost",
                                     "LabourCost"};
    for (const TDbFieldDef& field : fDb.TableDefinition(strgh).Fields) {
        if (field.Type == TDbFieldType::ftAutoInc)
            continue;
        const QString name = fDb.QuoteName(field.Name);
        columns << name;
        if (field.Name.compare(QStringLiteral("ActivityHistoryID"), Qt::CaseInsensitive) == 0) {
            values << QStringLiteral("?");
            binds << aNewID;
        } else if (kShared.contains(field.Name, Qt::CaseInsensitive)) {
            values << QStringLiteral("%1 * ?").arg(name);
            binds << 1 - kept;
        } else {
            values << name;
        }
    }
    // Last, because its placeholder stands in the WHERE clause, after those of the selected
    // values.
    binds << aSourceID;
    fDb.Execute(QStringLiteral("INSERT INTO \"StrgH\" (%1) SELECT %2 FROM \"StrgH\" WHERE "
                               "\"ActivityHistoryID\" = ?")
                    .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                binds);
    // The source is reduced only after the insert has read its undivided amounts. A previous
    // quantity other than 0 leaves the source's rows alone and instead sets the amounts of the new
    // activity's first row.
    if (aPreviousQuantity == 0) {
        // The source keeps its share: the split's own, or the kept area's when none was given.
        const double share = aKeptShare != 0 ? moved : kept;
        QStringList sets;
        for (const QString& field : kShared)
            sets << QStringLiteral("\"%1\" = \"%1\" * ?").arg(field);
        fDb.Execute(QStringLiteral("UPDATE \"StrgH\" SET %1 WHERE \"ActivityHistoryID\" = ?")
                        .arg(sets.join(QStringLiteral(", "))),
                    {share, share, share, share, share, aSourceID});
    } else {
        QSqlQuery first = fDb.Execute(QStringLiteral("SELECT MIN(\"StorageHistoryID\") FROM "
                                                     "\"StrgH\" WHERE \"ActivityHistoryID\" = ?"),
                                      {aNewID});
        // MIN over no rows still returns one row, holding null, so both tests are needed. With a
        // previous quantity of 50, a moved share of 0.3 and a full Cost of 100, the row gets
        // Quantity 15 and Cost 30.
        if (first.next() && !first.value(0).isNull())
            fDb.Execute(QStringLiteral("UPDATE \"StrgH\" SET \"Quantity\" = ?, \"Cost\" = ?, "
                                       "\"WaterCost\" = ?, \"MachineryCost\" = ?, "
                                       "\"LabourCost\" = ? WHERE \"StorageHistoryID\" = ?"),
                        {aPreviousQuantity * moved, moved * fullCosts[0], moved * fullCosts[1],
                         moved * fullCosts[2], moved * fullCosts[3], first.value(0)});
    }
    tblStorageHistory.Refresh();
}

// Links are copied whole, as there is no amount in them to divide: both activities end up with the
// same clients, and a source without links adds none.
void TdmCropActivity::CopyContractorLinks(int32_t aSourceID, int32_t aNewID)
{
    fDb.Execute(QStringLiteral("INSERT INTO \"ActivityContractorLink\" "
                               "(\"ActivityHistoryId\", \"ClientId\") "
                               "SELECT ?, \"ClientId\" FROM \"ActivityContractorLink\" "
                               "WHERE \"ActivityHistoryId\" = ?"),
                {aNewID, aSourceID});
}
