/*
 * Loads the purchases, adjustments, transfers and usages of stored batches into an event table,
 * works out a running average cost for each batch, answers questions about batches and writes
 * usage costs back to the database. PopulateInventoryMemTable drives the first half: LoadEvents
 * appends the rows, RebuildOrders puts them in order, and the costing walk fills in their unit
 * costs. The write-backs read those costs, so the table must be populated first. Quantities in the
 * table are signed, negative for stock that is used. The batch queries and edits go straight to
 * the database and leave the event table alone.
 */
#include "inventory/engine/CropInventoryD.h"

#include "core/base/MvExcept.h"
#include "core/base/MvString.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Session.h"
#include "inventory/engine/CropInventoryBatchP.h"
#include "inventory/engine/CropInventoryProgressI.h"
#include "inventory/engine/CropInventoryRoutines.h"
#include "inventory/engine/CropInventorySql.h"
#include "inventory/engine/CropInventoryWriteBack.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbRowReader.h"
#include "platform/db/DbTransaction.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// AverageOf treats a quantity of this size or less as zero, so that a rounding remainder in an
// emptied batch is not used as a divisor: a cost of 0.000001 over a quantity of 1E-13 would
// otherwise give an average of 10,000,000.
constexpr double ZeroQuantity = 1E-12;
// A transfer is described as going out only below this limit; from the limit upwards, zero
// included, it is described as coming in. Only the description depends on it, since the costing
// tests the sign against 0.
constexpr double TransferOutLimit = -0.000001;
// A merged batch is marked empty when its quantity lies within this distance of zero, on either
// side.
constexpr double BatchEmptyWithin = 0.001;

// Shows and hides the module's progress, whatever the run ends with.
class TProgressScope
{
public:
    TProgressScope(IInventoryProgress* aProgress, const QString& aTitle)
        : fProgress(aProgress)
    {
        if (fProgress)
            fProgress->Execute(aTitle);
    }
    ~TProgressScope()
    {
        if (fProgress)
            fProgress->HideProgress();
    }
    // A copy is ruled out because its destructor would hide the progress a second time, possibly
    // while the run is still going.
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
    void Message(const QString& aText) const
    {
        if (fProgress)
            fProgress->SetMessage(aText);
    }

private:
    // Borrowed from the module, which must outlive the scope; null means that no progress is
    // shown.
    IInventoryProgress* fProgress;
};

// A null column stays empty instead of becoming 0, because the costing and the write-back ask
// whether a row has an id at all before they pair or group by it.
std::optional<int32_t> OptionalInt(const TDbRowReader& aRow, int aColumn)
{
    if (aRow.IsNull(aColumn))
        return std::nullopt;
    return aRow.Int(aColumn);
}

TDateTime DateColumn(const TDbRowReader& aRow, int aColumn)
{
    return aRow.IsNull(aColumn) ? TDateTime(0) : StoredDate(aRow.Value(aColumn));
}

// The columns every load reads from the batch's StrBa row and the product, after its own.
const QString BatchColumns = QStringLiteral(
    "b.\"StorageID\", b.\"ProductID\", b.\"BatchNumber\", p.\"ProductTypeID\", b.\"Empty\", "
    "b.\"ExpiryStatus\", b.\"ExpiryDate\", b.\"Quantity\", p.\"ProductName\"");
// Must equal the number of columns in BatchColumns. The fill functions of LoadEvents read their
// own columns at offsets from it, so a tenth batch column added without raising this number would
// shift every event field by one.
constexpr int BatchColumnCount = 9;

// The join of an event's record (aliased x) to its batch: same storage, product, batch number
// and expiry date, a null expiry date matching only a null one.
QString BatchJoin(const QString& aStorageColumn)
{
    // In SQL two nulls are not equal, so the null case is spelled out; without it the events of
    // batches that have no expiry date would drop out of the inner join. The storage column is a
    // parameter because a purchase has its storage in the PurchaseH row (h), the other events in
    // their own row (x).
    return QStringLiteral("JOIN \"StrBa\" b ON b.\"StorageID\" = %1 AND b.\"ProductID\" = "
                          "x.\"ProductID\" AND b.\"BatchNumber\" = x.\"BatchNumber\" AND "
                          "(b.\"ExpiryDate\" = x.\"ExpiryDate\" OR (b.\"ExpiryDate\" IS NULL "
                          "AND x.\"ExpiryDate\" IS NULL)) "
                          "JOIN \"Product\" p ON p.\"ProductID\" = x.\"ProductID\" ")
        .arg(aStorageColumn);
}

// The storage names and unit abbreviations the rows show.
struct TLookups
{
    QHash<int32_t, QString> Storages;
    // Keyed by text because the event rows hold their unit id as text.
    QHash<QString, QString> Units;

    // Both tables are read whole, once per load, so that the many event rows find their names in
    // memory and not by a query each. An id that is not found gives an empty text.
    explicit TLookups(TDbDatabase& aDb)
    {
        QSqlQuery storages =
            aDb.Execute(QStringLiteral("SELECT \"StorageID\", \"StorageName\" FROM \"Strg\""));
        while (storages.next())
            Storages.insert(storages.value(0).toInt(), storages.value(1).toString());
        QSqlQuery units = aDb.Execute(
            QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\" FROM \"MeasUnit\""));
        while (units.next())
            Units.insert(units.value(0).toString(), units.value(1).toString());
    }
};

} // namespace

// The statements come in a fixed order, purchases, adjustments, transfers, usage, and LoadEvents
// picks them by index. Each selects BatchColumns first and its own columns after them, in the
// order the matching fill function reads them. With aOneProduct each statement takes exactly one
// bound value, the product id.
QStringList InventoryLoadStatements(bool aOneProduct)
{
    const QString product = aOneProduct ? QStringLiteral(" AND x.\"ProductID\" = ?") : QString();
    // The two-argument arg below fills %1 and %2 in one pass, and each later arg takes the lowest
    // number that is left: first the event type for %3, then the product condition for %4. The
    // order of those calls therefore matters.
    const QString storageEvents =
        QStringLiteral("SELECT %1, x.\"UnitID\", x.\"Quantity\", x.\"Date\", "
                       "x.\"StorageHistoryID\", x.\"AdjustmentTypeID\", x.\"UserDescription\", "
                       "x.\"ToStorageID\" FROM \"StrgH\" x %2WHERE x.\"EventTypeID\" = %3%4");
    // Purchases are joined only to batch rows of status 0, so the rows split off for spoiled or
    // expired stock show no purchase of their own. The usage statement has no condition of its
    // own; its 1 = 1 is there because the product condition begins with AND.
    return {
        QStringLiteral("SELECT %1, x.\"PurchaseID\", x.\"ExpiryDate\", x.\"QuantityUnitID\", "
                       "x.\"UnitPrice\", h.\"Quantity\", x.\"Date\" FROM \"PurchaseH\" h "
                       "JOIN \"Purchases\" x ON x.\"PurchaseID\" = h.\"PurchaseID\" %2"
                       "WHERE b.\"ExpiryStatus\" = 0%3")
            .arg(BatchColumns, BatchJoin(QStringLiteral("h.\"StorageID\"")), product),
        storageEvents.arg(BatchColumns, BatchJoin(QStringLiteral("x.\"StorageID\"")))
            .arg(InventoryEventType::Adjustment)
            .arg(product),
        storageEvents.arg(BatchColumns, BatchJoin(QStringLiteral("x.\"StorageID\"")))
            .arg(InventoryEventType::Transfer)
            .arg(product),
        QStringLiteral("SELECT %1, x.\"ExpiryDate\", b.\"QuantityUnitID\", x.\"QuantityTaken\", "
                       "x.\"Date\", x.\"StorageHistoryID\", x.\"ActivityHistoryID\", "
                       "x.\"EventID\" FROM \"StrBaH\" x %2WHERE 1 = 1%3")
            .arg(BatchColumns, BatchJoin(QStringLiteral("x.\"StorageID\"")), product)};
}

TdmCropInventory::TdmCropInventory(TDbDatabase& aDB, std::shared_ptr<IInventoryProgress> aProgress)
    : fDB(aDB)
    , fProgress(std::move(aProgress))
    , fSignals(std::make_unique<TNewSignalClient>())
    , fLog([](const QString& aText) {
        // The session is looked up at each call and not kept, so a text logged while there is no
        // session is dropped and a session that starts later is still used.
        if (TQuorvelSession* session = QvSession())
            session->Log(aText);
    })
{
    RegisterInventoryRoutineBodies();
}

TdmCropInventory::~TdmCropInventory() = default;

void TdmCropInventory::Log(const QString& aText) const
{
    if (fLog)
        fLog(aText);
}

void TdmCropInventory::PopulateInventoryMemTable(int32_t aProductID)
{
    PopulateInventoryMemTable(aProductID, fInventory);
}

void TdmCropInventory::PopulateInventoryMemTable(int32_t aProductID,
                                                 TInventoryEventTable& aInventory)
{
    TProgressScope progress(fProgress.get(), QStringLiteral("Initialising Inventory"));
    try {
        LoadEvents(aProductID, aInventory);
    } catch (...) {
        // Rows appended before the failure stay in the table, so the orders are rebuilt before the
        // exception goes on; otherwise they would not match the rows.
        aInventory.RebuildOrders();
        throw;
    }
    // This has to come before the costing, which reads the rows through the batch order and the
    // batch groups and not in the sequence they were loaded.
    aInventory.RebuildOrders();
    progress.Message(QStringLiteral("Calculating Costs..."));
    CalculateUnitCostsForAllBatches(aInventory);
}

// Appends to whatever the table already holds and does not look for duplicates, so a product that
// is loaded again must first be taken out, as RemoveProductFromMemTable does. An aProductID of -1
// loads every product and binds no value.
void TdmCropInventory::LoadEvents(int32_t aProductID, TInventoryEventTable& aInventory)
{
    const TLookups lookups(fDB);
    const bool oneProduct = aProductID != -1;
    const QVariantList values = oneProduct ? QVariantList{aProductID} : QVariantList();

    // Rows share the texts that repeat (batch numbers, product names, batch groups), which
    // spares an allocation of each on every row.
    QHash<QString, QString> texts;
    // Copies of a QString share one buffer until one of them is changed. Handing out the stored
    // copy lets all rows with the same text use the buffer of the first one, and the copy read
    // from the row is let go.
    const auto shared = [&texts](const QString& aText) {
        const auto found = texts.constFind(aText);
        if (found != texts.constEnd())
            return *found;
        texts.insert(aText, aText);
        return aText;
    };
    QHash<int32_t, QString> productNames;
    // Keyed by batch number and expiry day count, so that the date is formatted once for each such
    // pair and not once for each row.
    QHash<QPair<QString, double>, QString> batchGroups;
    using TFill = std::function<void(const TDbRowReader&, TInventoryEvent&)>;
    // The common part of the four loads: it reads the batch columns at places 0 to 8, lets aFill
    // read the event's own columns, and then completes the fields that depend on both. A new kind
    // of event needs a statement and a fill function only.
    const auto read = [&](const QString& aMessage, const QString& aSql, const TFill& aFill) {
        if (fProgress)
            fProgress->SetMessage(aMessage);
        ForEachDbRow(fDB, aSql, values, [&](const TDbRowReader& q) {
            TInventoryEvent row;
            row.StorageID = q.Int(0);
            row.ProductID = q.Int(1);
            row.BatchNumber = shared(q.Text(2));
            row.ProductTypeID = q.Int(3);
            row.Empty = q.Bool(4);
            row.ExpiryStatus = q.Int(5);
            row.BatchExpiryDate = DateColumn(q, 6);
            row.BatchQtyOnHand = q.Double(7);
            auto name = productNames.find(row.ProductID);
            // The product name is read from the result only at a product's first row; later rows
            // share that text.
            if (name == productNames.end())
                name = productNames.insert(row.ProductID, q.Text(8));
            row.ProductName = *name;
            // aFill must run before the unit lines below, because it is what sets QuantityUnitID;
            // looked up earlier, the abbreviation would be that of an empty id.
            aFill(q, row);
            row.StorageName = lookups.Storages.value(row.StorageID);
            row.QuantityUnitID = shared(row.QuantityUnitID);
            row.QuantityUnitStr = lookups.Units.value(row.QuantityUnitID);
            const QPair<QString, double> group{row.BatchNumber, row.BatchExpiryDate.Value()};
            auto found = batchGroups.find(group);
            // The label joins the number and the expiry date: batch B7 expiring on 5 March 2024
            // gets "B7$2024-03-05", and the same number without an expiry date gets "B7$". The $
            // stays in both cases.
            if (found == batchGroups.end())
                found = batchGroups.insert(group, row.BatchNumber + u'$' +
                                                      (row.BatchExpiryDate > 0
                                                           ? row.BatchExpiryDate.ToDate().toString(
                                                                 QStringLiteral("yyyy-MM-dd"))
                                                           : QString()));
            row.BatchGroup = *found;
            aInventory.Append(std::move(row));
        });
    };

    const QStringList statements = InventoryLoadStatements(oneProduct);
    read(QStringLiteral("Loading Purchases..."), statements[0],
         [](const TDbRowReader& q, TInventoryEvent& row) {
             row.PurchaseID = OptionalInt(q, BatchColumnCount);
             row.ExpiryDate = DateColumn(q, BatchColumnCount + 1);
             row.QuantityUnitID = q.Text(BatchColumnCount + 2);
             // Of the four kinds only a purchase brings its unit cost from the database; the other
             // rows stay without one until the costing walk gives it to them.
             row.SetUnitCost(q.Double(BatchColumnCount + 3));
             row.Quantity = q.Double(BatchColumnCount + 4);
             row.EventDate = DateColumn(q, BatchColumnCount + 5);
             row.EventDescription = QStringLiteral("Purchase");
             row.EventTypeID = InventoryEventType::Purchase;
         });
    // Adjustments and transfers come from the same statement text and so have the same leading
    // columns. The quantity keeps its stored sign, which the costing later uses to tell a transfer
    // in from a transfer out.
    const auto fillStorageEvent = [](const TDbRowReader& q, TInventoryEvent& row) {
        row.QuantityUnitID = q.Text(BatchColumnCount);
        row.Quantity = q.Double(BatchColumnCount + 1);
        row.EventDate = DateColumn(q, BatchColumnCount + 2);
        row.StorageHistoryID = OptionalInt(q, BatchColumnCount + 3);
    };
    read(QStringLiteral("Loading Adjustments..."), statements[1],
         [fillStorageEvent](const TDbRowReader& q, TInventoryEvent& row) {
             fillStorageEvent(q, row);
             row.AdjustmentTypeID = OptionalInt(q, BatchColumnCount + 4);
             const QString description = q.Text(BatchColumnCount + 5).left(40);
             // The text is cut to 40 characters first and tested afterwards, so a row without a
             // usable reason still shows a description.
             row.EventDescription =
                 IsBlank(description) ? QStringLiteral("Adjustment - No Reason") : description;
             row.EventTypeID = InventoryEventType::Adjustment;
         });
    read(QStringLiteral("Loading Transfers..."), statements[2],
         [fillStorageEvent](const TDbRowReader& q, TInventoryEvent& row) {
             fillStorageEvent(q, row);
             // The name suits the leaving row only: on an entering row this field holds the
             // storage the stock came from. The costing pairs the two rows of a transfer by it.
             row.ToStorageID = OptionalInt(q, BatchColumnCount + 6);
             row.EventDescription = row.Quantity < TransferOutLimit ? QStringLiteral("Transfer Out")
                                                                    : QStringLiteral("Transfer In");
             row.EventTypeID = InventoryEventType::Transfer;
         });
    read(QStringLiteral("Loading Usage..."), statements[3],
         [](const TDbRowReader& q, TInventoryEvent& row) {
             row.ExpiryDate = DateColumn(q, BatchColumnCount);
             row.QuantityUnitID = q.Text(BatchColumnCount + 1);
             // The quantity taken is negated so that a usage lowers the batch in the costing: 60
             // taken is held as -60. UsageCost turns the sign back when it works out what the
             // usage cost.
             row.Quantity = -q.Double(BatchColumnCount + 2);
             row.EventDate = DateColumn(q, BatchColumnCount + 3);
             row.StorageHistoryID = OptionalInt(q, BatchColumnCount + 4);
             row.ActivityHistoryID = OptionalInt(q, BatchColumnCount + 5);
             row.EventID = OptionalInt(q, BatchColumnCount + 6);
             row.EventDescription = QStringLiteral("Usage");
             row.EventTypeID = InventoryEventType::Usage;
         });
}

void TdmCropInventory::RemoveProductFromMemTable(int32_t aProductID, TInventoryEventTable* aMtInv)
{
    // A null aMtInv means the module's own table.
    TInventoryEventTable& table = aMtInv ? *aMtInv : fInventory;
    table.RemoveIf(
        [aProductID](const TInventoryEvent& row) { return row.ProductID == aProductID; });
}

namespace {

// The running values of a batch walked in event order: its quantity, cost and average, and
// whether stock has come in yet.
struct TBatchRun
{
    double Quantity = 0;
    double Cost = 0;
    // Changes only when a purchase or a transfer comes in. Stock that leaves does so at this value
    // and leaves it as it was.
    double Average = 0;
    // Set by the first purchase or transfer in and kept for the rest of the walk, even when the
    // quantity falls back to zero.
    bool Stocked = false;
};

double AverageOf(double aCost, double aQuantity)
{
    return std::abs(aQuantity) <= ZeroQuantity ? 0.0 : aCost / aQuantity;
}

// A transfer of exactly 0 does not count as coming in, which also keeps the division by the row's
// quantity in Walk away from zero.
bool IsTransferIn(const TInventoryEvent& aRow)
{
    return aRow.EventTypeID == InventoryEventType::Transfer && aRow.Quantity > 0;
}

using TLeftOut = std::function<bool(const TInventoryEvent&)>;

// Values one product's batch number in every storage that holds it, the storages walked side by
// side in event order, so that a transfer enters with exactly the value that left its source
// however often the stock goes back and forth on one day. Within a moment purchases come first,
// then the transfers in the order they were recorded, each one's leaving row before its
// entering row, then adjustments and usages.
class TBatchGroupCosting
{
public:
    // Keeps a reference to the table's batch order, so the table must not gain or lose rows or
    // have its orders rebuilt while this object is in use.
    TBatchGroupCosting(TInventoryEventTable& aTable, const TdmCropInventory& aModule)
        : fTable(aTable)
        , fOrder(aTable.Order(TInventoryEventTable::TOrder::StorageBatchEvents))
        , fModule(aModule)
    {}

    // Walks the events up to the date of the group whose storages' batches begin at aStarts,
    // passing over the usage rows aLeftOut picks, and answers each storage's run; with aWrite
    // every row that has no costs yet takes them.
    std::map<int32_t, TBatchRun> Walk(const std::vector<std::size_t>& aStarts, TDateTime aDateLimit,
                                      const TLeftOut& aLeftOut, bool aWrite)
    {
        std::map<int32_t, TBatchRun> runs;
        // Each storage of the group gets a run before the first event is valued, so that a
        // transfer without its leaving row can find its source even when nothing has happened
        // there yet; the source's average is then 0.
        for (const std::size_t start : aStarts)
            runs.try_emplace(fTable.Row(fOrder[start]).StorageID);
        std::size_t pairs = 0;
        const std::vector<TStep> steps = Steps(aStarts, aDateLimit, pairs);
        // The value each paired transfer took out of its source.
        std::vector<double> leftWith(pairs, 0.0);
        for (const TStep& step : steps) {
            TInventoryEvent& row = fTable.Row(fOrder[step.Place]);
            // A usage left out takes neither quantity nor cost, which changes later averages. With
            // 100 bought at 2, 50 used and 50 bought at 4, the average ends at 300 / 100 = 3;
            // without the usage it ends at 400 / 150, about 2.67.
            if (aLeftOut && row.EventTypeID == InventoryEventType::Usage && aLeftOut(row))
                continue;
            TBatchRun& run = runs[row.StorageID];
            if (row.EventTypeID == InventoryEventType::Purchase) {
                run.Stocked = true;
                // The average is weighted by quantity: 100 at 2.00 followed by 50 at 3.50 gives a
                // cost of 375 over 150, so 2.50. A purchase without a price counts as stock that
                // cost nothing and pulls the average down.
                run.Quantity += row.Quantity;
                run.Cost += row.UnitCost.value_or(0) * row.Quantity;
                run.Average = AverageOf(run.Cost, run.Quantity);
                // A row that already has a NewUnitCost keeps it, so a walk over a table that has
                // gained rows fills in only the new ones. A purchase's UnitCost is the price paid
                // and is not touched; NewUnitCost is the batch's average after the row.
                if (aWrite && !row.NewUnitCost)
                    row.NewUnitCost = run.Average;
            } else if (IsTransferIn(row)) {
                // A paired transfer enters with the value that left, spread over the quantity that
                // arrived: 10 units leaving at 2.50 carry 25, which is 2.50 each if 10 arrive and
                // 3.125 each if 8 do. The value is known by now because the sort puts the leaving
                // row before the entering one.
                const double cost = step.Pair != NoPair ? leftWith[step.Pair] / row.Quantity
                                                        : UnpairedTransferCost(row, run, runs);
                run.Stocked = true;
                run.Quantity += row.Quantity;
                run.Cost += row.Quantity * cost;
                run.Average = AverageOf(run.Cost, run.Quantity);
                if (aWrite && !row.NewUnitCost) {
                    row.SetUnitCost(cost);
                    row.NewUnitCost = run.Average;
                }
            } else {
                // Stock that leaves before any came in does not count against what comes later.
                if (run.Stocked)
                    run.Quantity += row.Quantity;
                // Stock leaves at the current average, so the average need not be worked out
                // again: 60 out of 150 worth 375 takes 150 of the cost and leaves 90 worth 225,
                // still 2.50 each. Before any stock has come in the average is 0 and the cost does
                // not move either.
                run.Cost += row.Quantity * run.Average;
                // The quantity of a leaving row is negative, so the minus makes the value carried
                // to the other storage positive.
                if (step.Pair != NoPair)
                    leftWith[step.Pair] = -row.Quantity * run.Average;
                if (aWrite && !row.NewUnitCost) {
                    row.SetUnitCost(run.Average);
                    row.NewUnitCost = run.Average;
                }
            }
        }
        // Usages that were left out are counted too: the number is used to show progress against
        // all rows of the table.
        fWalked += steps.size();
        return runs;
    }

    // The rows walked so far.
    std::size_t Walked() const { return fWalked; }

private:
    // The largest value of the type, which a pair number counted up from 0 does not reach; it
    // marks a step that belongs to no pair.
    static constexpr std::size_t NoPair = static_cast<std::size_t>(-1);

    struct TStep
    {
        double Date;
        int32_t EventTypeID;
        int64_t Recorded; // a transfer's place among the transfers of its moment
        int Side;         // a transfer's leaving row 0, its entering row 1
        std::size_t Place;
        std::size_t Pair = NoPair;

        // Within one moment the numeric order of the event type ids decides which kind is valued
        // first, so those numbers are part of the costing. Place comes last to make every step
        // distinct, because std::sort does not keep equal elements in their order.
        friend bool operator<(const TStep& a, const TStep& b)
        {
            return std::tie(a.Date, a.EventTypeID, a.Recorded, a.Side, a.Place) <
                   std::tie(b.Date, b.EventTypeID, b.Recorded, b.Side, b.Place);
        }
    };

    // The group's rows up to the date in the order they are valued. The two rows of a transfer
    // are found as the leaving row of one storage and the entering row of the other on the same
    // moment, the first of one storage's with the first of the other's, and so on.
    std::vector<TStep> Steps(const std::vector<std::size_t>& aStarts, TDateTime aDateLimit,
                             std::size_t& aPairs) const
    {
        std::vector<TStep> steps;
        struct TEnds
        {
            std::vector<std::size_t> Leaving, Entering;
        };
        std::map<std::tuple<double, int32_t, int32_t>, TEnds> transfers; // moment, from, to
        for (const std::size_t start : aStarts) {
            const TInventoryEvent& first = fTable.Row(fOrder[start]);
            // The rows of one storage's batch stand together from its start, in date order, so the
            // first row of another batch or past the limit ends the storage's share. A row exactly
            // on the limit is still taken.
            for (std::size_t place = start; place < fOrder.size(); ++place) {
                const TInventoryEvent& row = fTable.Row(fOrder[place]);
                if (row.StorageID != first.StorageID || row.ProductID != first.ProductID ||
                    row.BatchNumber != first.BatchNumber || row.EventDate > aDateLimit)
                    break;
                const bool transfer = row.EventTypeID == InventoryEventType::Transfer;
                // Only a transfer carries its record id here. For the other kinds Recorded is 0,
                // so rows of one type and moment fall back on their place in the table's order.
                steps.push_back({row.EventDate.Value(), row.EventTypeID,
                                 transfer ? row.StorageHistoryID.value_or(0) : 0, 0, place});
                // A transfer that names no other storage is still valued, but it cannot be matched
                // and keeps NoPair.
                if (!transfer || !row.ToStorageID.has_value())
                    continue;
                const int32_t other = row.ToStorageID.value_or(0);
                // Both rows of a transfer must arrive at the same key. When storage 3 sends to
                // storage 8, the leaving row stands in 3 and names 8, the entering row stands in 8
                // and names 3; swapping the two for the entering row gives (moment, 3, 8) for
                // both.
                if (row.Quantity > 0)
                    transfers[{row.EventDate.Value(), other, row.StorageID}].Entering.push_back(
                        steps.size() - 1);
                else if (row.Quantity < 0)
                    transfers[{row.EventDate.Value(), row.StorageID, other}].Leaving.push_back(
                        steps.size() - 1);
            }
        }
        // Each storage's rows came in its own event order, so the ends already stand in the
        // order they were recorded.
        for (const auto& entry : transfers) {
            const TEnds& ends = entry.second;
            // With three leaving rows and two entering ones, the first two of each are paired. The
            // third leaving row is valued without handing its value on; an entering row left over
            // would go through UnpairedTransferCost.
            const std::size_t count = std::min(ends.Leaving.size(), ends.Entering.size());
            for (std::size_t i = 0; i < count; ++i) {
                TStep& leaving = steps[ends.Leaving[i]];
                TStep& entering = steps[ends.Entering[i]];
                // Both rows take the lower of their two record ids, so nothing of the same moment
                // sorts in between except by that id. With the leaving row recorded as 42 and the
                // entering one as 41, both become 41, and Side then puts the leaving row first.
                leaving.Recorded = entering.Recorded =
                    std::min(leaving.Recorded, entering.Recorded);
                entering.Side = 1;
                // A pair is known by a number and not by the positions of its steps, because the
                // sort below moves the steps. The positions held in TEnds are good only until
                // then.
                leaving.Pair = entering.Pair = aPairs++;
            }
        }
        std::sort(steps.begin(), steps.end());
        return steps;
    }

    // A transfer in whose leaving row is not in the table: the source's average when the
    // source's batch is walked beside it, else this batch's own.
    double UnpairedTransferCost(const TInventoryEvent& aRow, const TBatchRun& aRun,
                                const std::map<int32_t, TBatchRun>& aRuns) const
    {
        const auto source = aRuns.find(aRow.ToStorageID.value_or(0));
        // This is the source's average at this point of the walk, after the steps already valued,
        // and not its final one.
        if (aRow.ToStorageID && source != aRuns.end())
            return source->second.Average;
        // With no source to ask, the stock comes in at the receiving batch's own average, which
        // therefore stays the same. If that batch has no stock yet, the average is 0 and the
        // transfer enters without value.
        fModule.Log(QStringLiteral("CalculateUnitCostsForStorageBatch: Locate(%1, %2, %3) failed")
                        .arg(aRow.ToStorageID.value_or(0))
                        .arg(aRow.ProductID)
                        .arg(aRow.BatchNumber));
        return aRun.Average;
    }

    TInventoryEventTable& fTable;
    const TInventoryOrder& fOrder;
    const TdmCropInventory& fModule;
    std::size_t fWalked = 0;
};

} // namespace

// One costing object serves all groups, so Walked adds up over them and the progress runs on
// towards the table's row count. The empty function leaves no usage out, and every row still
// without costs is written.
void TdmCropInventory::CalculateUnitCostsForAllBatches(TInventoryEventTable& aInventory)
{
    const int total = static_cast<int>(aInventory.RowCount());
    TBatchGroupCosting costing(aInventory, *this);
    for (const auto& [batch, starts] : aInventory.BatchGroups()) {
        if (fProgress)
            fProgress->ShowProgress(static_cast<int>(costing.Walked()) + 1, total);
        costing.Walk(starts, InventoryLatestDate, {}, true);
    }
}

double TdmCropInventory::CalculateUnitCostsForStorageBatch(TInventoryEventTable& aInventory,
                                                           int32_t aStorageID, int32_t aProductID,
                                                           const QString& aBatchNumber,
                                                           TDateTime aDateLimit,
                                                           TInventoryUsageType aExceptType,
                                                           int32_t aExceptID)
{
    // The whole group is walked even though one storage is asked about, because a transfer into
    // that storage takes its value from the storage it left, which may itself have been supplied
    // by another.
    const auto group = aInventory.BatchGroups().find({aProductID, aBatchNumber});
    if (group == aInventory.BatchGroups().end())
        return 0;
    const auto leftOut = [aExceptType, aExceptID](const TInventoryEvent& row) {
        // An id of 0 or less means that nothing is to be left out, whatever the type says.
        if (aExceptID <= 0)
            return false;
        switch (aExceptType) {
        case iutCropActivity:
            // An empty id never equals a number, so usages of the other kinds stay in the walk.
            return row.ActivityHistoryID == aExceptID;
        case iutCropStorage:
            return row.StorageHistoryID == aExceptID;
        case iutLivestockEvent:
            return row.EventID == aExceptID;
        default:
            return false;
        }
    };
    // The same walk as the costing's, which writes nothing here: a question changes no row.
    TBatchGroupCosting costing(aInventory, *this);
    const auto runs = costing.Walk(group->second, aDateLimit, leftOut, false);
    const auto run = runs.find(aStorageID);
    return run == runs.end() ? 0.0 : run->second.Average;
}

double TdmCropInventory::GetCostPerUnit(TInventoryEventTable& aMtInv, int32_t aStorageID,
                                        int32_t aProductID, const QString& aBatchNumber,
                                        TDateTime aAsAtDate, int32_t aExceptUsageID,
                                        TInventoryUsageType aExceptUsageType)
{
    // The group may exist through other storages only, so the storage asked about is looked up
    // itself. The log entry tells a missing batch apart from one whose average really is 0, as
    // both answer 0.
    if (aMtInv.FindBatchStart(aStorageID, aProductID, aBatchNumber) == InventoryNoRow) {
        Log(QStringLiteral("GetCostPerUnit: Locate(%1, %2, %3) failed")
                .arg(aStorageID)
                .arg(aProductID)
                .arg(aBatchNumber));
        return 0;
    }
    return CalculateUnitCostsForStorageBatch(aMtInv, aStorageID, aProductID, aBatchNumber,
                                             aAsAtDate, aExceptUsageType, aExceptUsageID);
}

double TdmCropInventory::GetCostPerUnit_V2(const TInventoryEventTable& aMtInv, int32_t aStorageID,
                                           int32_t aProductID, const QString& aBatchNumber,
                                           TDateTime /*aExpiryDate*/, TDateTime aAsAtDate) const
{
    // The batch's average after its last event up to the date, as the costing left it: the
    // expiry date is no part of the batch, and a moment's last event is the one after which a
    // usage of that moment is valued.
    const TInventoryOrder& order = aMtInv.Order(TInventoryEventTable::TOrder::StorageBatchEvents);
    const std::size_t start = aMtInv.FindBatchStart(aStorageID, aProductID, aBatchNumber);
    if (start == InventoryNoRow)
        return 0;
    const TInventoryEvent* chosen = nullptr;
    for (std::size_t place = start; place < order.size(); ++place) {
        const TInventoryEvent& row = aMtInv.Row(order[place]);
        if (row.StorageID != aStorageID || row.ProductID != aProductID ||
            row.BatchNumber != aBatchNumber || row.EventDate > aAsAtDate)
            break;
        chosen = &row;
    }
    // Each row's NewUnitCost is the average after that row, so the last row in range gives the
    // answer without another walk. The result is 0 when the batch's first event is later than
    // aAsAtDate, and also when the chosen row has not been costed.
    return chosen ? chosen->NewUnitCost.value_or(0) : 0;
}

// The batch rows.

void TdmCropInventory::IterateStorageBatchRecords(int32_t aStorageID, int32_t aProductID,
                                                  const QString& aBatchNumber,
                                                  const TOnIterateBatchRecord& aCallback)
{
    TInventoryWhere where(fDB);
    where.Equals("StorageID", aStorageID).Equals("ProductID", aProductID);
    // An empty batch number widens the search to every batch of the product in the storage.
    if (!aBatchNumber.isEmpty())
        where.Equals("BatchNumber", aBatchNumber);
    QSqlQuery q = fDB.Execute(QStringLiteral("SELECT * FROM \"StrBa\" WHERE %1 ORDER BY "
                                             "\"ExpiryStatus\", \"Id\"")
                                  .arg(where.Sql()),
                              where.Values());
    // A callback that answers false ends the iteration. It runs while the query is still open, so
    // it is called in the middle of reading StrBa.
    while (q.next())
        if (!aCallback(q.record()))
            break;
}

void TdmCropInventory::GetStorageBatchRecord(int32_t aStorageID, int32_t aProductID,
                                             const QString& aBatchNumber, TDateTime aExpiryDate,
                                             const TOnGetBatchRecord& aCallback)
{
    TInventoryWhere where(fDB);
    where.BatchKey(aStorageID, aProductID, aBatchNumber, aExpiryDate);
    QSqlQuery q = fDB.Execute(
        QStringLiteral("SELECT * FROM \"StrBa\" WHERE %1 ORDER BY \"Id\"").arg(where.Sql()),
        where.Values());
    // At most one row is handed over, the one with the lowest Id when several match. When none
    // does, the callback is not called at all, so the caller has to set its own default
    // beforehand.
    if (q.next())
        aCallback(q.record());
}

void TdmCropInventory::InsertStorageBatch(int32_t aStorageID, int32_t aProductID,
                                          const QString& aBatchNumber, TDateTime aExpiryDate,
                                          TDateTime aManufactureDate, double aQuantity,
                                          int32_t aQuantityUnitID, bool aEmpty,
                                          TInventoryBatchExpiryStatus aExpiryStatus)
{
    fDB.Execute(QStringLiteral("INSERT INTO \"StrBa\" (\"StorageID\", \"ProductID\", "
                               "\"BatchNumber\", \"ExpiryDate\", \"ManufactureDate\", "
                               "\"Quantity\", \"QuantityUnitID\", \"Empty\", \"ExpiryStatus\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {aStorageID, aProductID, aBatchNumber, InventoryDateValue(fDB, aExpiryDate),
                 InventoryDateValue(fDB, aManufactureDate), aQuantity, aQuantityUnitID, aEmpty,
                 static_cast<int>(aExpiryStatus)});
}

void TdmCropInventory::UpdateStorageBatch(int32_t aStorageID, int32_t aProductID,
                                          const QString& aBatchNumber, TDateTime aExpiryDate,
                                          TDateTime aManufactureDate, double aQuantity,
                                          int32_t aQuantityUnitID, bool aEmpty,
                                          TInventoryBatchExpiryStatus aExpiryStatus)
{
    TInventoryWhere where(fDB);
    where.BatchKey(aStorageID, aProductID, aBatchNumber, aExpiryDate);
    // The columns that identify the batch are used only to find it; a new number or expiry date
    // goes through the UpdateBatch_ methods, which also change the event tables. The bound values
    // follow the question marks, first those of SET and then those of WHERE. If no row matches,
    // nothing is changed and nothing is reported.
    fDB.Execute(QStringLiteral("UPDATE \"StrBa\" SET \"ManufactureDate\" = ?, \"Quantity\" = ?, "
                               "\"QuantityUnitID\" = ?, \"Empty\" = ?, \"ExpiryStatus\" = ? "
                               "WHERE %1")
                    .arg(where.Sql()),
                QVariantList{InventoryDateValue(fDB, aManufactureDate), aQuantity, aQuantityUnitID,
                             aEmpty, static_cast<int>(aExpiryStatus)} +
                    where.Values());
}

void TdmCropInventory::DeleteStorageBatch(int32_t aStorageID, int32_t aProductID,
                                          const QString& aBatchNumber, TDateTime aExpiryDate)
{
    TInventoryWhere where(fDB);
    where.BatchKey(aStorageID, aProductID, aBatchNumber, aExpiryDate);
    // Removes the batch row alone; rows of the batch in StrgH, StrBaH and Purchases stay.
    // BatchHasEvents can tell beforehand whether StrgH or StrBaH still refer to it.
    fDB.Execute(QStringLiteral("DELETE FROM \"StrBa\" WHERE %1").arg(where.Sql()), where.Values());
}

bool TdmCropInventory::Exists(const QString& aSql, const QVariantList& aValues)
{
    // The limit is simply appended, so aSql must be a complete SELECT that ends where a LIMIT may
    // follow.
    return fDB.Execute(aSql + QStringLiteral(" LIMIT 1"), aValues).next();
}

int TdmCropInventory::Count(const QString& aSql, const QVariantList& aValues)
{
    QSqlQuery q = fDB.Execute(aSql, aValues);
    return q.next() ? q.value(0).toInt() : 0;
}

bool TdmCropInventory::BatchHasEvents(int32_t aStorageID, int32_t aProductID,
                                      const QString& aBatchNumber, TDateTime aExpiryDate)
{
    // In SQL a null is neither in a list nor outside it, so without the COALESCE in the first
    // query an adjustment that has no type would not be found. Purchases are not looked at here.
    TInventoryWhere where(fDB);
    where.BatchKey(aStorageID, aProductID, aBatchNumber, aExpiryDate);
    // The spoiled and expired adjustments that split off a bad batch are not its events; an
    // adjustment without a reason is.
    if (Exists(QStringLiteral("SELECT 1 FROM \"StrgH\" WHERE %1 AND "
                              "COALESCE(\"AdjustmentTypeID\", 0) NOT IN (%2, %3)")
                   .arg(where.Sql())
                   .arg(static_cast<int>(iatSpoiled))
                   .arg(static_cast<int>(iatExpired)),
               where.Values()))
        return true;
    return Exists(QStringLiteral("SELECT 1 FROM \"StrBaH\" WHERE %1").arg(where.Sql()),
                  where.Values());
}

bool TdmCropInventory::BatchHasUsagesAfterDate(int32_t aProductID, const QString& aBatchNumber,
                                               TDateTime aDate,
                                               TInventoryUsageType aExcludeUsageType,
                                               int32_t aExcludeUsageID)
{
    // Neither storage nor expiry date is part of the condition, so usages of the batch number
    // count wherever they took place. A date of 0 is replaced by day 1 as the start.
    TInventoryWhere where(fDB);
    where.Equals("ProductID", aProductID)
        .Equals("BatchNumber", aBatchNumber)
        .From("Date", aDate == 0 ? TDateTime(1) : aDate);
    const char* column = nullptr;
    // Each kind of usage has its id in a column of its own, and the same number may occur in more
    // than one of them, so the kind picks the column to compare. A kind not listed leaves the
    // column null, and then no usage is excluded.
    switch (aExcludeUsageType) {
    case iutCropActivity:
        column = "ActivityHistoryID";
        break;
    case iutCropStorage:
        column = "StorageHistoryID";
        break;
    case iutLivestockEvent:
        column = "EventID";
        break;
    default:
        break;
    }
    // A usage of another kind has no id in the column and still counts.
    if (column)
        where.NullOrOther(column, aExcludeUsageID);
    return Exists(QStringLiteral("SELECT 1 FROM \"StrBaH\" WHERE %1").arg(where.Sql()),
                  where.Values());
}

bool TdmCropInventory::BatchHasPurchasesOrTransfersAfterDate(int32_t aProductID,
                                                             const QString& aBatchNumber,
                                                             TDateTime aDate)
{
    // Purchases and transfers are the events that can bring stock in and so move a batch's average
    // cost for everything after them. Adjustments are not asked about.
    TInventoryWhere where(fDB);
    where.Equals("ProductID", aProductID).Equals("BatchNumber", aBatchNumber).From("Date", aDate);
    if (Exists(QStringLiteral("SELECT 1 FROM \"Purchases\" WHERE %1").arg(where.Sql()),
               where.Values()))
        return true;
    return Exists(QStringLiteral("SELECT 1 FROM \"StrgH\" WHERE %1 AND \"EventTypeID\" = %2")
                      .arg(where.Sql())
                      .arg(InventoryEventType::Transfer),
                  where.Values());
}

namespace {

// The tables that carry both the batch number and the expiry date. BatchJoin matches events to
// their StrBa row on these two columns, so a change of either has to reach all four tables or the
// events lose their batch.
const char* const BatchTables[] = {"StrBa", "StrBaH", "StrgH", "Purchases"};

} // namespace

void TdmCropInventory::MergeBatchRows(int32_t aProductID, const QString& aFromNumber,
                                      std::optional<TDateTime> aFromExpiry,
                                      const QString& aToNumber, std::optional<TDateTime> aToExpiry)
{
    // Clears the way for a rename by folding each batch row into the row that already stands under
    // the new key in the same storage. An empty aFromExpiry takes the rows of every expiry date,
    // and an empty aToExpiry looks for the target under each row's own date. It opens no
    // transaction, so the caller must have one.
    TInventoryWhere where(fDB);
    where.Equals("ProductID", aProductID).Equals("BatchNumber", aFromNumber);
    if (aFromExpiry)
        where.Expiry("ExpiryDate", *aFromExpiry);
    struct TRow
    {
        QVariant Id;
        int32_t StorageID;
        TDateTime ExpiryDate;
        double Quantity;
    };
    // The rows are copied out first, so that the query is closed before the loop updates and
    // deletes in the same table.
    std::vector<TRow> rows;
    {
        QSqlQuery q = fDB.Execute(QStringLiteral("SELECT \"Id\", \"StorageID\", \"ExpiryDate\", "
                                                 "\"Quantity\" FROM \"StrBa\" WHERE %1")
                                      .arg(where.Sql()),
                                  where.Values());
        while (q.next())
            rows.push_back({q.value(0), q.value(1).toInt(),
                            q.value(2).isNull() ? TDateTime(0) : StoredDate(q.value(2)),
                            q.value(3).toDouble()});
    }
    for (const TRow& row : rows) {
        TInventoryWhere target(fDB);
        target.BatchKey(row.StorageID, aProductID, aToNumber, aToExpiry.value_or(row.ExpiryDate));
        QSqlQuery q = fDB.Execute(QStringLiteral("SELECT \"Id\", \"Quantity\" FROM \"StrBa\" WHERE "
                                                 "%1 ORDER BY \"Id\"")
                                      .arg(target.Sql()),
                                  target.Values());
        // With no row under the new key there is nothing to merge, and the caller's UPDATE renames
        // this one. If the row found is the row itself, it already has the new key; merging would
        // write its doubled quantity and then delete it.
        if (!q.next() || q.value(0) == row.Id)
            continue;
        const QVariant id = q.value(0);
        // The surviving row takes the sum, and its Empty flag is worked out anew from it: 12.5 and
        // 7.5 give 20, not empty, while 5 and -4.9995 give 0.0005, which is within 0.001 and so
        // counts as empty.
        const double quantity = q.value(1).toDouble() + row.Quantity;
        // Ends the read on StrBa before the same table is written.
        q.finish();
        fDB.Execute(QStringLiteral("UPDATE \"StrBa\" SET \"Quantity\" = ?, \"Empty\" = ? WHERE "
                                   "\"Id\" = ?"),
                    {quantity, std::abs(quantity) <= BatchEmptyWithin, id});
        fDB.Execute(QStringLiteral("DELETE FROM \"StrBa\" WHERE \"Id\" = ?"), {row.Id});
    }
}

void TdmCropInventory::UpdateBatch_BatchNumber(int32_t aProductID, const QString& aOldBatchNumber,
                                               const QString& aNewBatchNumber)
{
    // The merge has to come before the updates: once they have run, both rows of a storage would
    // have the same key and could no longer be told apart as old and new. The transaction keeps
    // the merge and the four updates together.
    TDbTransaction transaction(fDB);
    // A storage that holds the batch under both numbers keeps one row of it.
    MergeBatchRows(aProductID, aOldBatchNumber, std::nullopt, aNewBatchNumber, std::nullopt);
    for (const char* table : BatchTables)
        fDB.Execute(QStringLiteral("UPDATE \"%1\" SET \"BatchNumber\" = ? WHERE \"ProductID\" = ? "
                                   "AND \"BatchNumber\" = ?")
                        .arg(QLatin1String(table)),
                    {aNewBatchNumber, aProductID, aOldBatchNumber});
    transaction.Commit();
}

void TdmCropInventory::UpdateBatch_ExpiryDate(int32_t aProductID, const QString& aBatchNumber,
                                              TDateTime aOldExpiryDate, TDateTime aNewExpiryDate)
{
    // The condition holds the old expiry date and is built once for all four tables. It stays
    // usable through the loop because each table is changed by its own statement and still has the
    // old date when its turn comes.
    TInventoryWhere where(fDB);
    where.Equals("ProductID", aProductID)
        .Equals("BatchNumber", aBatchNumber)
        .Expiry("ExpiryDate", aOldExpiryDate);
    TDbTransaction transaction(fDB);
    MergeBatchRows(aProductID, aBatchNumber, aOldExpiryDate, aBatchNumber, aNewExpiryDate);
    // Table name and condition are filled in by one arg call, so a percent sign in the condition
    // could not be taken for a placeholder. The new date is bound first because SET stands before
    // WHERE.
    for (const char* table : BatchTables)
        fDB.Execute(QStringLiteral("UPDATE \"%1\" SET \"ExpiryDate\" = ? WHERE %2")
                        .arg(QLatin1String(table), where.Sql()),
                    QVariantList{InventoryDateValue(fDB, aNewExpiryDate)} + where.Values());
    transaction.Commit();
}

bool TdmCropInventory::PurchaseExistsWithDifferentExpiryDate(int32_t aProductID,
                                                             const QString& aBatchNumber,
                                                             TDateTime aExpiryDate,
                                                             TDateTime aIgnoreExpiryDate)
{
    TInventoryWhere where(fDB);
    where.Equals("ProductID", aProductID).Equals("BatchNumber", aBatchNumber).Set("ExpiryDate");
    // A date of 0 or less adds no condition. With purchases expiring on 1 May and 1 June, asking
    // about 1 May answers true because of June; with 1 June as the date to ignore, the answer is
    // false.
    if (aExpiryDate > 0)
        where.Other("ExpiryDate", InventoryDateValue(fDB, aExpiryDate));
    if (aIgnoreExpiryDate > 0)
        where.Other("ExpiryDate", InventoryDateValue(fDB, aIgnoreExpiryDate));
    return Exists(QStringLiteral("SELECT 1 FROM \"Purchases\" WHERE %1").arg(where.Sql()),
                  where.Values());
}

bool TdmCropInventory::BadBatchExists(int32_t aProductID, const QString& aBatchNumber,
                                      TDateTime aExpiryDate)
{
    // The storage is left out on purpose of the question: one bad row in any storage is enough.
    TInventoryWhere where(fDB);
    where.Equals("ProductID", aProductID)
        .Equals("BatchNumber", aBatchNumber)
        .Expiry("ExpiryDate", aExpiryDate);
    return Exists(QStringLiteral("SELECT 1 FROM \"StrBa\" WHERE %1 AND \"ExpiryStatus\" <> 0")
                      .arg(where.Sql()),
                  where.Values());
}

bool TdmCropInventory::InventoryAdjustmentExists(int32_t aProductID, const QString& aBatchNumber,
                                                 TDateTime aExpiryDate,
                                                 TInvAdjustmentType aAdjustmentType)
{
    TInventoryWhere where(fDB);
    where.Equals("ProductID", aProductID)
        .Equals("BatchNumber", aBatchNumber)
        .Expiry("ExpiryDate", aExpiryDate);
    // With iatNone no condition on the type is added.
    if (aAdjustmentType != iatNone)
        where.Equals("AdjustmentTypeID", static_cast<int>(aAdjustmentType));
    return Exists(QStringLiteral("SELECT 1 FROM \"StrgH\" WHERE %1").arg(where.Sql()),
                  where.Values());
}

bool TdmCropInventory::PurchaseExistsForBatch(int32_t aStorageID, int32_t aProductID,
                                              const QString& aBatchNumber, TDateTime aExpiryDate,
                                              int32_t aExceptPurchaseID)
{
    // The condition is written for the alias u because PurchaseH is joined in and has a PurchaseID
    // too. The storage is known only from PurchaseH, and its value is bound first because its
    // question mark comes first.
    TInventoryWhere where(fDB, QStringLiteral("u."));
    where.Equals("ProductID", aProductID)
        .Equals("BatchNumber", aBatchNumber)
        .Expiry("ExpiryDate", aExpiryDate);
    if (aExceptPurchaseID > 0)
        where.Other("PurchaseID", aExceptPurchaseID);
    return Exists(QStringLiteral("SELECT 1 FROM \"Purchases\" u JOIN \"PurchaseH\" h ON "
                                 "h.\"PurchaseID\" = u.\"PurchaseID\" WHERE h.\"StorageID\" = ? "
                                 "AND %1")
                      .arg(where.Sql()),
                  QVariantList{aStorageID} + where.Values());
}

bool TdmCropInventory::OKToDeletePurchase(int32_t aProductID, const QString& aBatchNum)
{
    const QVariantList values{aProductID, aBatchNum};
    const QString condition = QStringLiteral(" WHERE \"ProductID\" = ? AND \"BatchNumber\" = ?");
    // Only the last purchase of a batch needs the checks below. With two or more, the batch still
    // has a purchase after one is deleted; with none, there is nothing to protect.
    if (Count(QStringLiteral("SELECT COUNT(*) FROM \"Purchases\"") + condition, values) != 1)
        return true;
    if (Count(QStringLiteral("SELECT COUNT(*) FROM \"StrgH\"") + condition, values) > 0)
        return false;
    // The single purchase may go only when no usage was recorded for the batch; the line above has
    // already ruled out storage events. Storage and expiry date are not considered, so an event
    // under the same number anywhere blocks the deletion.
    return Count(QStringLiteral("SELECT COUNT(*) FROM \"StrBaH\"") + condition, values) == 0;
}

// Produce-storage events.

double TdmCropInventory::GetProduceStorageQuantityAtDate(int32_t aStorageID, TDateTime aAtDate)
{
    auto procedure = TMvStoredRoutineManager::Instance().GetProcedure(
        fDB, QStringLiteral("Inv_Produce_QuantityAtDate"), {aStorageID, aAtDate.ToDateTime()});
    // The result is an output of the routine and can be read only after it has run.
    procedure->Run();
    return procedure->Read(QStringLiteral("aQuantity")).toDouble();
}

bool TdmCropInventory::GetLatestEventForInterval(int32_t aStorageID, int32_t aEventTypeID,
                                                 TDateTime aFromDate, TDateTime aToDate,
                                                 TDateTime& aEventDate, double& aQuantity)
{
    auto procedure = TMvStoredRoutineManager::Instance().GetProcedure(
        fDB, QStringLiteral("Inv_StrgH_GetLatestEventForInterval"),
        {aStorageID, aEventTypeID, aFromDate.ToDateTime(), aToDate.ToDateTime()});
    procedure->Run();
    const QVariant date = procedure->Read(QStringLiteral("aEventDate"));
    // No date means that no event of the type lies in the interval. The two output arguments are
    // then left as the caller set them, so they may be used only after an answer of true.
    if (!date.isValid() || date.isNull())
        return false;
    aEventDate = StoredDate(date);
    aQuantity = procedure->Read(QStringLiteral("aQuantity")).toDouble();
    return true;
}

bool TdmCropInventory::ProduceStorageHasBeenOpenedSinceDate(int32_t aStorageID, TDateTime aSince)
{
    TInventoryWhere where(fDB);
    where.Equals("StorageID", aStorageID).Equals("EventTypeID", 1).From("Date", aSince);
    return Exists(QStringLiteral("SELECT 1 FROM \"StrgH\" WHERE %1").arg(where.Sql()),
                  where.Values());
}

bool TdmCropInventory::StorageHasEventsSinceDate(int32_t aStorageID, TDateTime aSince)
{
    TInventoryWhere where(fDB);
    where.Equals("StorageID", aStorageID).After("Date", aSince);
    return Exists(QStringLiteral("SELECT 1 FROM \"StrgH\" WHERE %1").arg(where.Sql()),
                  where.Values());
}

// The write-back.

namespace {

QString ExceptionText(const std::exception& aError)
{
    // The application's own exceptions hold their text as a QString, which is taken over directly;
    // the text of other exceptions is read as UTF-8.
    if (const auto* error = dynamic_cast<const EMvException*>(&aError))
        return error->Message();
    return QString::fromUtf8(aError.what());
}

// The distinct usages of one kind, in the order of their ids, then products.
void AddUsages(const TInventoryEventTable& aMtInv, TInventoryUsageType aType,
               TInventoryUsageArray& aUsages)
{
    // The set removes the repeats that arise when one usage draws on several batches, and its
    // ordering by id, then product, gives the write-back a fixed sequence. An activity that used
    // two products yields two entries.
    std::set<std::pair<int32_t, int32_t>> usages;
    for (const TInventoryEvent& row : aMtInv.Rows()) {
        if (row.EventTypeID != InventoryEventType::Usage)
            continue;
        // Every type other than the two named takes the storage event id, so callers pass only the
        // three kinds that have a column.
        const std::optional<int32_t>& id = aType == iutCropActivity     ? row.ActivityHistoryID
                                           : aType == iutLivestockEvent ? row.EventID
                                                                        : row.StorageHistoryID;
        if (id)
            usages.emplace(*id, row.ProductID);
    }
    for (const auto& [id, product] : usages)
        aUsages.push_back({id, aType, product});
}

// What a row of a usage cost: the table's rows carry signed quantities, so a usage's cost is the
// negated sum. A usage the engine could not cost is never written back as costing nothing.
double UsageCost(const TInventoryEvent& aRow)
{
    if (!aRow.UnitCost && aRow.EventTypeID == InventoryEventType::Usage)
        throw EMvException(QStringLiteral("A usage of product %1 batch %2 in storage %3 on %4 has "
                                          "no cost: its usage costs cannot be written back")
                               .arg(aRow.ProductID)
                               .arg(aRow.BatchNumber)
                               .arg(aRow.StorageID)
                               .arg(InventoryShortDate(aRow.EventDate)));
    // A usage of -60 at a unit cost of 2.50 gives 150. Rows of other kinds that have no unit cost
    // count as 0 and do not raise the exception.
    return -aRow.Quantity * aRow.UnitCost.value_or(0);
}

// What the rows of each usage cost.
struct TUsageTotals
{
    QHash<QPair<int32_t, int32_t>, double> Activities; // activity, product
    QHash<int32_t, double> Storages;
    QHash<int32_t, double> Events;

    // Adds up all batches a usage drew on in one pass over the table. Activities are kept per
    // product, because their costs are written per product; storage and livestock events get one
    // sum over all their products. A single usage without a cost makes the constructor throw.
    explicit TUsageTotals(const TInventoryEventTable& aMtInv)
    {
        for (const TInventoryEvent& row : aMtInv.Rows()) {
            const double cost = UsageCost(row);
            if (row.ActivityHistoryID)
                Activities[{*row.ActivityHistoryID, row.ProductID}] += cost;
            if (row.StorageHistoryID)
                Storages[*row.StorageHistoryID] += cost;
            if (row.EventID)
                Events[*row.EventID] += cost;
        }
    }
};

// Reads the records of the usages for the writer; the answer is the activities among them.
std::set<int32_t> LoadUsageRecords(TInventoryWriteBack& aWriter,
                                   const TInventoryUsageArray& aUsages)
{
    // Indexed by the value of the usage type, so the test in the loop keeps out any type beyond
    // the last one that has a set here.
    std::set<int32_t> ids[4];
    for (const TInventoryUsageRec& usage : aUsages)
        if (usage.UsageType <= iutLivestockEvent)
            ids[usage.UsageType].insert(usage.UsageID);
    aWriter.LoadRecords(ids[iutCropActivity], ids[iutLivestockEvent], ids[iutCropStorage]);
    return ids[iutCropActivity];
}

} // namespace

// Tells the listeners that costs have changed. Both write-backs call it after their commit, so
// that a listener that reads the database at once finds the new values.
void TdmCropInventory::Announce(int32_t aProductID)
{
    fSignals->ChangeForKey(QStringLiteral("iPPC"), QString(), aProductID, {});
    fSignals->ChangeForKey(QStringLiteral("fRAH"), QString(), 0, {});
}

bool TdmCropInventory::UpdateDatabaseUsageCosts(TInventoryEventTable& aMtInv, bool aUpdate,
                                                const TOnProgress& aOnProgress)
{
    // Usages by activities and livestock events go into the first pass, usages by storage events
    // into the second, so a failure in the second does not undo what the first has written.
    TInventoryUsageArray first;
    AddUsages(aMtInv, iutCropActivity, first);
    AddUsages(aMtInv, iutLivestockEvent, first);
    TInventoryUsageArray second;
    AddUsages(aMtInv, iutCropStorage, second);
    // Each pass commits on its own; the answer is true only when every pass that ran did.
    bool result = false;
    try {
        // An empty list is passed over, so a table without any usage answers false although
        // nothing went wrong.
        for (const TInventoryUsageArray* usages : {&first, &second}) {
            if (usages->empty())
                continue;
            result = RunUpdatePass(aMtInv, *usages, aUpdate, aOnProgress);
            if (!result)
                break;
        }
    } catch (const std::exception& error) {
        const QString message = ExceptionText(error);
        if (aOnProgress)
            aOnProgress(0, 0, false, QStringLiteral("Exception: %1").arg(message));
        Log(QStringLiteral("TdmCropInventory.UpdateDatabaseUsageCosts(MT)  FAILED => %1")
                .arg(message));
        // Only the pass that failed is undone. If the first pass had already committed, its costs
        // stay in the database although the answer is false.
        return false;
    }
    return result;
}

bool TdmCropInventory::RunUpdatePass(TInventoryEventTable& aMtInv,
                                     const TInventoryUsageArray& aUsages, bool aUpdate,
                                     const TOnProgress& aOnProgress)
{
    // The statements outlive the transaction, so that a failed one is rolled back before they go.
    TInventoryWriteBack writer(fDB, aUpdate, aOnProgress, nullptr);
    TDbTransaction transaction(fDB);
    // The usages that are not inventory and the records of the usages are loaded up front, because
    // the cost calls further down draw on them, NonInventoryCost among them.
    writer.LoadNonInventoryUsages();
    const std::set<int32_t> activities = LoadUsageRecords(writer, aUsages);
    // Each activity counts twice over: once for each of its products in the list, and once more
    // for its total, which is written after the loop.
    writer.SetTotal(static_cast<int>(aUsages.size() + activities.size()));
    // Worked out before the first cost is handed to the writer, so a usage without a cost throws
    // while nothing has been written yet.
    const TUsageTotals totals(aMtInv);
    for (const TInventoryUsageRec& usage : aUsages) {
        switch (usage.UsageType) {
        case iutCropActivity:
            writer.ActivityProductCosts(usage.UsageID, usage.ProductID,
                                        totals.Activities.value({usage.UsageID, usage.ProductID}));
            break;
        case iutCropStorage:
            writer.StorageEventCost(usage.UsageID, totals.Storages.value(usage.UsageID));
            break;
        default:
            // A livestock event's cost has two parts: what its inventory usages cost and what it
            // used from outside the inventory. With 150 from the table and 20 from outside, 170 is
            // passed on.
            writer.LivestockEventCosts(usage.UsageID, totals.Events.value(usage.UsageID) +
                                                          writer.NonInventoryCost(usage.UsageID));
            break;
        }
    }
    if (!activities.empty())
        writer.ActivityTotals(activities);
    writer.BatchQuantities(aMtInv);
    transaction.Commit();
    // Product 0 is passed because this pass may have touched many products. It comes after the
    // commit, so a failed pass announces nothing.
    Announce(0);
    return true;
}

bool TdmCropInventory::UpdateDatabaseUsageCosts_V2(TInventoryEventTable& aMtInv, int32_t aProductID,
                                                   const QString& aBatchNumber, TDateTime aFromDate,
                                                   bool aUpdate, const TOnProgress& aOnProgress)
{
    constexpr double EarliestDate = -657434; // 0100-01-01
    // A date of 0 or less stands for no start date; the early bound then lets every usage through,
    // including those before day 0, whose day counts are negative.
    const TDateTime from = aFromDate > 0 ? aFromDate : TDateTime(EarliestDate);
    TProgressScope progress(fProgress.get(), QStringLiteral("Updating Costs..."));
    // The date and batch only choose which usages are to be costed again. What each of them cost
    // is summed later over all rows of the usage, so its part from other batches is not lost.
    const TInventoryOrder rows =
        aMtInv.Select(TInventoryEventTable::TOrder::UsageHistory, [&](const TInventoryEvent& row) {
            return row.EventTypeID == InventoryEventType::Usage && row.ProductID == aProductID &&
                   row.BatchNumber == aBatchNumber && row.EventDate >= from;
        });
    if (rows.empty())
        return false;
    // The rows of one usage follow one another; each kind of usage numbers its own, so an
    // activity, a livestock event and a storage event may share an id.
    TInventoryUsageArray usages;
    int32_t lastActivity = 0;
    int32_t lastEvent = 0;
    int32_t lastStorageEvent = 0;
    // Adds a usage unless the row has no id of this kind or repeats the one taken last, and
    // answers whether it added one. Comparing with the last id is enough because the rows of a
    // usage stand together. The last ids start at 0, so an id of 0 is never taken.
    const auto take = [&usages](const std::optional<int32_t>& aID, int32_t& aLast,
                                TInventoryUsageType aType, int32_t aUsageProduct) {
        if (!aID || *aID == aLast)
            return false;
        usages.push_back({*aID, aType, aUsageProduct});
        aLast = *aID;
        return true;
    };
    for (const std::size_t pos : rows) {
        const TInventoryEvent& row = aMtInv.Row(pos);
        // The kinds are tried in turn and the first that adds a usage ends the attempt. A repeated
        // activity id falls through to the other two, which add nothing as long as the row has no
        // id of theirs. The product is kept only for activities, as the other kinds are costed
        // over all products.
        if (!take(row.ActivityHistoryID, lastActivity, iutCropActivity, aProductID) &&
            !take(row.EventID, lastEvent, iutLivestockEvent, 0))
            take(row.StorageHistoryID, lastStorageEvent, iutCropStorage, 0);
    }
    IInventoryProgress* dialog = fProgress.get();
    // The writer is declared outside the try block, so the transaction inside it ends first, also
    // when an exception is thrown. The callback holds a plain pointer to the progress, which the
    // module keeps alive during the call.
    TInventoryWriteBack writer(fDB, aUpdate, aOnProgress, [dialog](int aCount, int aTotal) {
        if (dialog)
            dialog->ShowProgress(aCount, aTotal);
    });
    // The product write-back never writes batch quantities: it only compares them.
    TInventoryWriteBack checker(fDB, false, aOnProgress, nullptr);
    try {
        TDbTransaction transaction(fDB);
        const bool result = UpdateDatabaseUsageCosts_Internal_V2(aMtInv, usages, writer, checker);
        // Reached only when no step has thrown; otherwise the transaction is left uncommitted and
        // the handler below reports the failure and answers false.
        transaction.Commit();
        Announce(aProductID);
        return result;
    } catch (const std::exception& error) {
        const QString message = ExceptionText(error);
        if (aOnProgress)
            aOnProgress(0, 0, false, QStringLiteral("Exception: %1").arg(message));
        Log(QStringLiteral("TdmCropInventory.UpdateDatabaseUsageCosts_V2(ProductID=%1 "
                           "BatchNumber=\"%2\" FromDate=%3)  FAILED =>  %4")
                .arg(aProductID)
                .arg(aBatchNumber, InventoryShortDate(aFromDate), message));
        return false;
    }
}

bool TdmCropInventory::UpdateDatabaseUsageCosts_Internal_V2(TInventoryEventTable& aMtInv,
                                                            const TInventoryUsageArray& aUsages,
                                                            TInventoryWriteBack& aWriter,
                                                            TInventoryWriteBack& aChecker)
{
    aWriter.LoadNonInventoryUsages();
    const std::set<int32_t> activities = LoadUsageRecords(aWriter, aUsages);
    aWriter.SetTotal(static_cast<int>(aUsages.size() + activities.size()));

    // The list follows the usage order, so each usage is found by walking on from the last.
    const TInventoryOrder& order = aMtInv.Order(TInventoryEventTable::TOrder::UsageHistory);
    // Shared by all usages and never moved back, which makes the whole search one pass over the
    // order. The usages must therefore come in the sequence of UsageHistory, as the caller
    // collects them.
    std::size_t place = 0;
    for (const TInventoryUsageRec& usage : aUsages) {
        const auto key = [&usage](const TInventoryEvent& row) -> std::optional<int32_t> {
            switch (usage.UsageType) {
            case iutCropActivity:
                return row.ActivityHistoryID;
            case iutCropStorage:
                return row.StorageHistoryID;
            default:
                return row.EventID;
            }
        };
        // An empty id counts as different from any usage id, so rows of the other kinds are
        // stepped over as well.
        while (place < order.size() && key(aMtInv.Row(order[place])) != usage.UsageID)
            ++place;
        if (place == order.size()) {
            Log(QStringLiteral("UpdateDatabaseUsageCosts_Internal_V2: usageID %1 for usage type %2 "
                               "not found")
                    .arg(usage.UsageID)
                    .arg(static_cast<int>(usage.UsageType)));
            aWriter.Skip();
            continue;
        }
        double total = 0;
        // Stops at the first row with another id and leaves the place there, where the search for
        // the next usage begins.
        for (; place < order.size() && key(aMtInv.Row(order[place])) == usage.UsageID; ++place) {
            const TInventoryEvent& row = aMtInv.Row(order[place]);
            // The rows of an activity can hold several products, and only the one being written is
            // summed. Storage and livestock events take all their rows. The batch is not compared,
            // so a usage that drew 10 from one batch at 2 and 5 from another at 3 is costed at 35.
            if (usage.UsageType != iutCropActivity || row.ProductID == usage.ProductID)
                total += UsageCost(row);
        }
        switch (usage.UsageType) {
        case iutCropActivity:
            aWriter.ActivityProductCosts(usage.UsageID, usage.ProductID, total);
            break;
        case iutCropStorage:
            aWriter.StorageEventCost(usage.UsageID, total);
            break;
        default:
            aWriter.LivestockEventCosts(usage.UsageID,
                                        total + aWriter.NonInventoryCost(usage.UsageID));
            break;
        }
    }
    if (!activities.empty())
        aWriter.ActivityTotals(activities);
    // Uses the second write-back, which was created with updating off, so that batch quantities
    // are compared even in a run that does write the usage costs.
    aChecker.BatchQuantities(aMtInv);
    return true;
}
