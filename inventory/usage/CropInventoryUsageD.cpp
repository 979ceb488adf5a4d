/*
 * Keeps an in-memory table of the batches an event can draw on or has drawn on, and carries the
 * amounts taken between it and the StrBa and StrBaH tables. Loads merge database rows into it by
 * batch key; handlers on fUsage then price posted rows and rebalance them as the user types. In a
 * row, Quantity is what remains after QuantityTaken, so the two add up to what the event may take.
 * Saving and deleting move the same amounts in StrBa inside a transaction. Loads and reverts swap
 * the handlers first, so that they do not set off the typing logic.
 */
#include "inventory/usage/CropInventoryUsageD.h"

#include "core/base/MvNumber.h"
#include "core/base/MvString.h"
#include "core/signals/mvSignalClient.h"
#include "database/sql/MvSets.h"
#include "inventory/engine/CropInventoryBatchP.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/engine/CropInventorySql.h"
#include "inventory/storages/CropStorageDatabaseP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"
#include "ui/forms/MvMsgBox.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr int32_t FeedMixType = 70;

// Stock within 0.001 of zero on either side counts as used up: 0.0005 and -0.0005 do, 0.002 does
// not. Callers then store exactly 0 with Empty set.
bool NearlyEmpty(double aQuantity)
{
    return std::fabs(aQuantity) <= 0.001;
}

// A null storage was read as 0 through toInt, so null and 0 are the same storage here. The dates
// must be exactly equal as doubles.
bool SameKey(const TInventoryUsageRow& aRow, int32_t aProductID, const QString& aBatchNumber,
             int32_t aStorageID, TDateTime aExpiryDate)
{
    return aRow.ProductID == aProductID && aRow.BatchNumber == aBatchNumber &&
           aRow.StorageID == aStorageID && double(aRow.ExpiryDate) == double(aExpiryDate);
}

// The batch of a usage row in StrBaH: its storage (0 and null alike), product, batch number and
// expiry date (null matching only null), for the record in the history column.
QString UsageRowWhere(const TDbDatabase& aDb, const QString& aHistoryColumn, int32_t aHistoryID,
                      const TInventoryUsageRow& aRow, QVariantList& aValues)
{
    aValues = {aHistoryID, aRow.StorageID, aRow.ProductID, aRow.BatchNumber};
    QString sql = QStringLiteral("\"%1\" = ? AND COALESCE(\"StorageID\", 0) = ? AND "
                                 "\"ProductID\" = ? AND COALESCE(\"BatchNumber\", '') = ?")
                      .arg(aHistoryColumn);
    // In SQL a comparison with NULL is never true, so a row without a date needs IS NULL and binds
    // no value.
    if (aRow.ExpiryDate > 0) {
        sql += QStringLiteral(" AND \"ExpiryDate\" = ?");
        aValues << InventoryDateValue(aDb, aRow.ExpiryDate);
    } else
        sql += QStringLiteral(" AND \"ExpiryDate\" IS NULL");
    return sql;
}

} // namespace

// A row on its way from a query to MergeRows. The two flags say which half of Row was read, so
// that the unread half does not overwrite good values.
struct TdmInventoryUsage::TSourceRow
{
    TInventoryUsageRow Row;
    bool HasBatch = true; // the batch's own fields were read (a left join may leave them out)
    bool HasUsage = false;
};

QString TFeedConstituent::Name() const
{
    return IsBlank(CropType) ? ProductName : CropType;
}

// Names the StrBaH column that ties a usage record to its event. Column names cannot be bound as
// SQL parameters, so callers splice this fixed literal into their statements. Any other type gives
// an empty string, on which they skip their StrBaH work.
QString UsageHistoryColumn(TInventoryUsageType aUsageType)
{
    switch (aUsageType) {
    case iutCropActivity:
        return QStringLiteral("ActivityHistoryID");
    case iutCropStorage:
        return QStringLiteral("StorageHistoryID");
    case iutLivestockEvent:
        return QStringLiteral("EventID");
    default:
        return QString();
    }
}

// fCropInventory is handed the address of fDB, so fDB must be constructed before it; C++ goes by
// the order of declaration in the class, not by this list.
TdmInventoryUsage::TdmInventoryUsage(TDbDatabase* aDB)
    : fDB(StorageDatabase(aDB))
    , fCropInventory(std::make_unique<TCropInventory>(&fDB))
    , fProductsLoaded(std::make_unique<TmvIntegerSet>())
    , fSignals(std::make_unique<TNewSignalClient>())
    , fEventDate(TDateTime::Today())
{
    fUsage.SetIndexName(QStringLiteral("idxBatchNum"));
    AttachRowHandlers();
}

TdmInventoryUsage::~TdmInventoryUsage() = default;

// Wires the table for interactive use: BeforeEdit notes the old amount, OnFieldChange rebalances
// the row, BeforePost prices it, and AfterPost drops blank rows and settles the main product.
void TdmInventoryUsage::AttachRowHandlers()
{
    TInventoryUsageTable::THandlers& h = fUsage.Handlers();
    h.BeforeInsert = {};
    h.AfterInsert = [this] { mtblInventoryUsageAfterInsert(); };
    h.BeforeEdit = [this] { mtblInventoryUsageBeforeEdit(); };
    h.BeforePost = [this] { mtblInventoryUsageBeforePost(); };
    h.AfterPost = [this] { mtblInventoryUsageAfterPost(); };
    h.OnFieldChange = [this](TUsageField aField) { UsageFieldChange(aField); };
}

// During loads only BeforePost stays, so each merged row is still priced, while no signal is sent,
// no main product is chosen and no row is dropped as blank.
void TdmInventoryUsage::AttachLoadHandlers()
{
    fUsage.Handlers() = {};
    fUsage.Handlers().BeforePost = [this] { mtblInventoryUsageBeforePost(); };
}

bool TdmInventoryUsage::CurrentRowIsInventoryRow()
{
    return !fUsage.Eof() && fUsage.Current().IsInventoryRow();
}

// Sets the date that batches are judged and priced by, and corrects the expiry status of the rows
// already loaded. Only Normal and Expired change places; a spoiled batch stays spoiled. With
// expiry on day 100, event day 100 gives Normal and 101 gives Expired. Costs follow at each row's
// next post.
void TdmInventoryUsage::SetEventDate(TDateTime aValue)
{
    fEventDate = aValue;
    const double day = double(aValue.DateOf());
    for (TInventoryUsageRow& row : fUsage.AllRows()) {
        if (row.ExpiryDate <= 0)
            continue;
        if (row.ExpiryStatus == ibesNormal && row.ExpiryDate < day)
            row.ExpiryStatus = ibesExpired;
        else if (row.ExpiryStatus == ibesExpired && row.ExpiryDate >= day)
            row.ExpiryStatus = ibesNormal;
    }
}

// Loads -----------------------------------------------------------------------------------------

std::vector<TdmInventoryUsage::TSourceRow>
TdmInventoryUsage::ReadAvailableBatches(int32_t aProductID)
{
    // Batches flagged empty are left out; one that this event used up comes back through
    // ReadUsageRows. HasUsage stays false, so merging these rows leaves amounts already taken
    // alone.
    QSqlQuery q = fDB.Execute(
        QStringLiteral("SELECT \"BatchNumber\", \"ExpiryDate\", \"Quantity\", \"Empty\", "
                       "\"QuantityUnitID\", \"ProductID\", \"StorageID\", \"ExpiryStatus\" "
                       "FROM \"StrBa\" WHERE \"ProductID\" = ? AND "
                       "(\"Empty\" IS NULL OR \"Empty\" = ?) ORDER BY \"BatchNumber\""),
        {aProductID, false});
    std::vector<TSourceRow> rows;
    while (q.next()) {
        TSourceRow s;
        s.Row.BatchNumber = q.value(0).toString();
        s.Row.ExpiryDate = StoredDate(q.value(1));
        s.Row.Quantity = q.value(2).toDouble();
        s.Row.Empty = q.value(3).toBool();
        s.Row.QuantityUnitID = q.value(4).toInt();
        s.Row.ProductID = q.value(5).toInt();
        s.Row.StorageID = q.value(6).toInt();
        s.Row.ExpiryStatus = q.value(7).toInt();
        rows.push_back(std::move(s));
    }
    return rows;
}

std::vector<TdmInventoryUsage::TSourceRow>
TdmInventoryUsage::ReadUsageRows(int32_t aProductID, int32_t aHistoryID,
                                 TInventoryUsageType aUsageType)
{
    const QString column = UsageHistoryColumn(aUsageType);
    if (column.isEmpty())
        return {};
    // The left join keeps a usage record that has no batch in StrBa. The expiry dates need the
    // extra OR because two NULLs do not compare equal in SQL.
    QString sql = QStringLiteral(
                      "SELECT h.\"BatchNumber\", h.\"ExpiryDate\", b.\"Quantity\", "
                      "h.\"QuantityTaken\", b.\"Empty\", b.\"QuantityUnitID\", h.\"ProductID\", "
                      "h.\"StorageID\", h.\"QuantityTakenUnitID\", h.\"CostPerUnit\", "
                      "b.\"ExpiryStatus\", b.\"StorageID\" FROM \"StrBaH\" h LEFT JOIN \"StrBa\" b "
                      "ON b.\"ProductID\" = h.\"ProductID\" AND b.\"BatchNumber\" = "
                      "h.\"BatchNumber\" AND b.\"StorageID\" = h.\"StorageID\" AND "
                      "(b.\"ExpiryDate\" = h.\"ExpiryDate\" OR (b.\"ExpiryDate\" IS NULL AND "
                      "h.\"ExpiryDate\" IS NULL)) WHERE h.\"%1\" = ?")
                      .arg(column);
    QVariantList values{aHistoryID};
    if (aProductID > 0) {
        sql += QStringLiteral(" AND h.\"ProductID\" = ?");
        values << aProductID;
    }
    sql += QStringLiteral(" ORDER BY h.\"BatchNumber\"");
    QSqlQuery q = fDB.Execute(sql, values);
    std::vector<TSourceRow> rows;
    while (q.next()) {
        TSourceRow s;
        s.HasUsage = true;
        // The join compares the batch's StorageID, so a matched batch cannot have it null; null
        // here means that no batch was found.
        s.HasBatch = !q.value(11).isNull();
        s.Row.BatchNumber = q.value(0).toString();
        s.Row.ExpiryDate = StoredDate(q.value(1));
        s.Row.Quantity = q.value(2).toDouble();
        // A null amount leaves QuantityTaken unset, which DeleteUsageFromMemtable and others keep
        // apart from a taken amount of 0.
        if (!q.value(3).isNull())
            s.Row.QuantityTaken = q.value(3).toDouble();
        s.Row.Empty = q.value(4).toBool();
        s.Row.QuantityUnitID = q.value(5).toInt();
        s.Row.ProductID = q.value(6).toInt();
        s.Row.StorageID = q.value(7).toInt();
        s.Row.QuantityTakenUnitID = q.value(8).toInt();
        if (!q.value(9).isNull())
            s.Row.SetCostPerUnit(q.value(9).toDouble());
        s.Row.ExpiryStatus = q.value(10).toInt();
        rows.push_back(std::move(s));
    }
    return rows;
}

// Updates the row with the same batch key or adds one, so loading twice gives no duplicates. A
// batch with 6 left in StrBa, of which this event took 4, arrives as Quantity 6 and then gains
// QuantityTaken 4 from its usage row.
void TdmInventoryUsage::MergeRows(const std::vector<TSourceRow>& aRows)
{
    TUsageTableState state(fUsage);
    AttachLoadHandlers();
    // With the filter on, Locate could miss a hidden row and the batch would be appended a second
    // time.
    fUsage.SetFiltered(false);
    for (const TSourceRow& source : aRows) {
        const TInventoryUsageRow& s = source.Row;
        if (!fUsage.Locate([&](const TInventoryUsageRow& aRow) {
                return SameKey(aRow, s.ProductID, s.BatchNumber, s.StorageID, s.ExpiryDate);
            })) {
            fUsage.Append();
            TInventoryUsageRow& row = fUsage.Current();
            row.ProductID = s.ProductID;
            row.BatchNumber = s.BatchNumber;
            row.StorageID = s.StorageID;
            row.ExpiryDate = s.ExpiryDate;
        } else
            fUsage.Edit();
        TInventoryUsageRow& row = fUsage.Current();
        if (source.HasBatch) {
            row.Quantity = s.Quantity;
            row.Empty = s.Empty;
            row.QuantityUnitID = s.QuantityUnitID;
            row.ExpiryStatus = s.ExpiryStatus;
        }
        if (source.HasUsage) {
            row.QuantityTaken = s.QuantityTaken;
            row.QuantityTakenUnitID = s.QuantityTakenUnitID;
            row.CostPerUnit = s.CostPerUnit;
        }
        // Post runs BeforePost, which replaces the cost copied above on an inventory row; the
        // stored cost survives only on other rows.
        fUsage.Post();
    }
}

void TdmInventoryUsage::LoadUsageNoHistory(int32_t aProductID, int32_t /*aHistoryID*/,
                                           TInventoryUsageType /*aUsageType*/)
{
    // Usage is not read from the database here, but amounts already in the table for this product
    // are kept. No snapshot is taken, so a revert still goes back to the earlier one.
    MergeRows(ReadAvailableBatches(aProductID));
    fUsage.SetFilter(QStringLiteral("[ProductID]=%1").arg(aProductID));
    fUsage.SetFiltered(true);
}

void TdmInventoryUsage::LoadUsageForID(int32_t aProductID, int32_t aHistoryID,
                                       TInventoryUsageType aUsageType)
{
    // The cost source must hold the product before the merges, because each post asks
    // fCropInventory for a price. Old entries are removed first so that reloading does not double
    // them, and the mark spares the next call this work.
    if (ProductInventoryRecordsNotYetLoaded(aProductID)) {
        fCropInventory->RemoveProductFromMemTable(aProductID);
        fCropInventory->LoadInternalTable(aProductID);
        MarkProductInventoryRecordsAsLoaded(aProductID, true);
    }
    // Batches are merged before usage, so a used batch ends as one row carrying both its stock and
    // its amount taken.
    MergeRows(ReadAvailableBatches(aProductID));
    MergeRows(ReadUsageRows(aProductID, aHistoryID, aUsageType));
    StoreMostRecentChanges();
    fUsage.SetFilter(QStringLiteral("[ProductID]=%1").arg(aProductID));
    fUsage.SetFiltered(true);
}

// Replaces the whole table with the event's usage for all products. Unused batches are not read;
// LoadUsageForID adds those product by product.
void TdmInventoryUsage::LoadAllUsageToMemtable(int32_t aHistoryID, TInventoryUsageType aUsageType)
{
    fUsage.Clear();
    MergeRows(ReadUsageRows(0, aHistoryID, aUsageType));
    StoreMostRecentChanges();
}

// Adds what the event has recorded as taken back to each row's Quantity: 6 left and 4 recorded
// give 10. Each call adds again, so it must not be repeated on the same loaded rows.
void TdmInventoryUsage::AdjustQtyAvailFromHistory(int32_t aHistoryID,
                                                  TInventoryUsageType aUsageType)
{
    const QString column = UsageHistoryColumn(aUsageType);
    if (column.isEmpty())
        return;
    TUsageTableState state(fUsage);
    fUsage.Handlers() = {};
    for (bool more = fUsage.First(); more; more = fUsage.Next()) {
        TInventoryUsageRow& row = fUsage.Current();
        QVariantList values;
        const QString where = UsageRowWhere(fDB, column, aHistoryID, row, values);
        QSqlQuery q = fDB.Execute(
            QStringLiteral("SELECT \"QuantityTaken\" FROM \"StrBaH\" WHERE %1").arg(where), values);
        if (!q.next())
            continue;
        row.Quantity += q.value(0).toDouble();
        row.Empty = NearlyEmpty(row.Quantity);
        if (row.Empty)
            row.Quantity = 0;
    }
}

// Removes the product's rows and tells whether any had an amount set. A set amount of 0 counts as
// taken, since the test is for presence, not value.
bool TdmInventoryUsage::DeleteUsageFromMemtable(int32_t aProductID)
{
    std::vector<TInventoryUsageRow>& rows = fUsage.AllRows();
    bool taken = false;
    for (const TInventoryUsageRow& row : rows)
        if (row.ProductID == aProductID && row.QuantityTaken)
            taken = true;
    std::erase_if(rows,
                  [&](const TInventoryUsageRow& aRow) { return aRow.ProductID == aProductID; });
    // Erasing shifts the rows under the table's position, so it starts again at the first.
    fUsage.First();
    return taken;
}

bool TdmInventoryUsage::DeleteAllUsageFromMemtable()
{
    const std::vector<TInventoryUsageRow>& rows = fUsage.AllRows();
    const bool taken = std::any_of(rows.begin(), rows.end(), [](const TInventoryUsageRow& aRow) {
        return aRow.QuantityTaken.has_value();
    });
    fUsage.Clear();
    return taken;
}

// Pricing and typing ----------------------------------------------------------------------------

void TdmInventoryUsage::mtblInventoryUsageAfterInsert()
{
    TInventoryUsageRow& row = fUsage.Current();
    // A row that is not an inventory row has no batch to read its product and unit from, so both
    // come from the current product.
    if (row.IsInventoryRow())
        return;
    row.QuantityUnitID = GetPurchaseUnitID(fProductID);
    row.ProductID = fProductID;
}

// Keeps the amount from before the edit, which ApplyTyping needs to work out what was available.
// Passing None changes no field and only sends the signal.
void TdmInventoryUsage::mtblInventoryUsageBeforeEdit()
{
    fOldQtyTakenValue = fUsage.Current().Taken();
    UsageFieldChange(TUsageField::None);
}

// Prices an inventory row as of the event date; any other row keeps its own cost and has its
// Quantity set to 0. OnFieldChange is taken out meanwhile and put back on both ways out, so a new
// return must put it back too.
void TdmInventoryUsage::mtblInventoryUsageBeforePost()
{
    const auto fieldChange = fUsage.Handlers().OnFieldChange;
    fUsage.Handlers().OnFieldChange = {};
    TInventoryUsageRow& row = fUsage.Current();
    if (!row.IsInventoryRow()) {
        row.Quantity = 0;
        fUsage.Handlers().OnFieldChange = fieldChange;
        return;
    }
    row.SetCostPerUnit(fCropInventory->GetCostPerUnit(row.StorageID, row.ProductID, row.BatchNumber,
                                                      row.ExpiryDate, fEventDate, fIgnoreUsageID,
                                                      fIgnoreUsageType));
    if (row.ExpiryStatus == ibesNormal && row.ExpiryDate > 0 && row.ExpiryDate < fEventDate)
        row.ExpiryStatus = ibesExpired;
    fUsage.Handlers().OnFieldChange = fieldChange;
}

// Deletes a non-inventory row left without batch number, expiry, cost and amount; a set amount of
// 0 keeps it. Any other post may change which side of a feed mix is in use.
void TdmInventoryUsage::mtblInventoryUsageAfterPost()
{
    if (fUsage.Eof())
        return;
    const TInventoryUsageRow& row = fUsage.Current();
    if (!row.IsInventoryRow() && row.BatchNumber.isEmpty() && row.ExpiryDate <= 0 &&
        !row.CostPerUnit && !row.QuantityTaken) {
        fUsage.Delete();
        return;
    }
    SetMainProduct();
}

// Batch number, expiry and cost only pass on the signal, while Empty and QuantityTaken also
// rebalance an inventory row in ApplyTyping. Fields outside the set end here without a signal.
void TdmInventoryUsage::UsageFieldChange(TUsageField aField)
{
    static const std::set<TUsageField> watched = {TUsageField::QuantityTaken,
                                                  TUsageField::BatchNumber, TUsageField::ExpiryDate,
                                                  TUsageField::Empty, TUsageField::CostPerUnit};
    if (aField != TUsageField::None && !watched.count(aField))
        return;
    {
        // The handlers are off while ApplyTyping writes and posts, so its own changes do not come
        // back here. The braces end the state object before the signal goes out.
        TUsageTableState state(fUsage);
        fUsage.Handlers() = {};
        if (aField != TUsageField::None && CurrentRowIsInventoryRow())
            ApplyTyping(aField);
    }
    fSignals->ChangeForKey(QStringLiteral("cUFC"), QString(), int32_t(aField), {});
}

// Keeps Quantity, QuantityTaken and Empty in step. With 6 left and 4 taken before the edit, 10 is
// available: typing 7 leaves 3, typing 10 leaves 0 and sets Empty, typing 12 is reported and cut
// to 10. After the 7, the next edit starts from 3 left and 7 taken, again 10 in all.
void TdmInventoryUsage::ApplyTyping(TUsageField aField)
{
    TInventoryUsageRow& row = fUsage.Current();
    const double avail = row.Quantity + fOldQtyTakenValue;
    if (aField == TUsageField::Empty) {
        // Setting Empty takes all that is available; clearing it returns everything and sets the
        // amount to 0 rather than unsetting it.
        if (row.Empty) {
            row.QuantityTaken = avail;
            row.Quantity = 0;
        } else {
            row.Quantity = avail;
            row.QuantityTaken = 0;
        }
        fUsage.Post();
        return;
    }
    if (aField != TUsageField::QuantityTaken)
        return;
    const double taken = row.Taken();
    // Taking from a batch not marked normal needs a Yes; any other answer unsets the amount.
    if (row.ExpiryStatus != ibesNormal && taken > 0) {
        const QString status =
            row.ExpiryStatus == ibesSpoiled ? QStringLiteral("Spoiled") : QStringLiteral("Expired");
        if (ConfirmMsg(QStringLiteral("This batch is marked %1 - continue and use?").arg(status),
                       mbYesNo) != mrYes) {
            row.QuantityTaken.reset();
            return;
        }
    }
    // The near-equal test comes before the greater-than test, so an amount over by a rounding
    // error counts as taking everything and shows no message.
    if (IsNearZero(taken - avail)) {
        row.Empty = true;
        row.Quantity = 0;
    } else if (taken > avail) {
        ShowMsg(QStringLiteral("Quantity taken cannot exceed the quantity available"));
        row.Empty = true;
        row.QuantityTaken = avail;
        row.Quantity = 0;
    } else {
        row.Empty = false;
        row.Quantity = avail - taken;
    }
    fUsage.Post();
}

// Unsets the amounts on one side of a feed mix. With main product 5 and rows for 5, 8 and 9, true
// clears the rows of 5 and false clears those of 8 and 9.
void TdmInventoryUsage::ClearTaken(bool aMainProduct, int32_t aMainProductID)
{
    for (TInventoryUsageRow& row : fUsage.AllRows())
        if ((row.ProductID == aMainProductID) == aMainProduct)
            row.QuantityTaken.reset();
}

void TdmInventoryUsage::ClearMainProductCosts(int32_t aMainProductID)
{
    ClearTaken(true, aMainProductID);
}

void TdmInventoryUsage::ClearConstituentProductCosts(int32_t aMainProductID)
{
    ClearTaken(false, aMainProductID);
}

// For a feed mix, the main product and its constituents are alternatives: the side of the current
// row stays and the other side loses its amounts. For any other type the main product is simply
// the one in use.
void TdmInventoryUsage::SetMainProduct()
{
    if (GetProductType(fMainProductID) != FeedMixType) {
        fMainProductUsed = true;
        return;
    }
    if (fUsage.Eof())
        return;
    fMainProductUsed = fUsage.Current().ProductID == fMainProductID;
    if (fMainProductUsed)
        ClearConstituentProductCosts(fMainProductID);
    else
        ClearMainProductCosts(fMainProductID);
}

// Call this before a load: the pair reaches GetCostPerUnit when a row is posted, and rows already
// posted keep their cost until the next post.
void TdmInventoryUsage::SetUsageCostIgnoreDetails(int32_t aHistoryID,
                                                  TInventoryUsageType aUsageType)
{
    fIgnoreUsageID = aHistoryID;
    fIgnoreUsageType = aUsageType;
}

// Sums amount times unit cost over the rows that pass the filter: 3 at 2.50 and 4 at 1.00 give
// 11.50. The current place is noted before the filter changes and returned to afterwards.
double TdmInventoryUsage::AddCosts(const QString& aFilter)
{
    TUsageTableState state(fUsage);
    const std::size_t place = fUsage.CurrentPlace();
    fUsage.SetFilter(aFilter);
    fUsage.SetFiltered(true);
    double sum = 0;
    for (const std::size_t n : fUsage.View()) {
        const TInventoryUsageRow& row = fUsage.AllRows()[n];
        sum += row.Taken() * row.Cost();
    }
    fUsage.GoTo(place);
    return sum;
}

// The database ----------------------------------------------------------------------------------

void TdmInventoryUsage::SaveUsageToDatabase(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                            TDateTime aActivityDate)
{
    const QString column = UsageHistoryColumn(aUsageType);
    if (column.isEmpty())
        return;
    // Posting first makes an amount still being typed count. The rows to write are then copied
    // from the whole table, not only from the filtered product.
    fUsage.Post();
    std::vector<TInventoryUsageRow> taken;
    for (const TInventoryUsageRow& row : fUsage.AllRows())
        if (row.QuantityTaken && *row.QuantityTaken != 0)
            taken.push_back(row);

    TDbTransaction transaction(fDB);
    for (const TInventoryUsageRow& row : taken) {
        const TInventoryWhere batch = TInventoryWhere(fDB).BatchKey(
            row.StorageID, row.ProductID, row.BatchNumber, row.ExpiryDate);
        QSqlQuery b = fDB.Execute(
            QStringLiteral("SELECT \"Quantity\" FROM \"StrBa\" WHERE %1").arg(batch.Sql()),
            batch.Values());
        const bool batchFound = b.next();
        // A row with a storage must have its batch in StrBa, and the exception leaves before
        // Commit. A row without a storage may lack one; it then gets a history record and no stock
        // change.
        if (!batchFound && row.StorageID > 0)
            throw EBatchNotFoundException(
                QStringLiteral("Batch no found: BatchStorageID=%1, ProdcutID=%2, BatchNum=%3")
                    .arg(row.StorageID)
                    .arg(row.ProductID)
                    .arg(row.BatchNumber));
        const double avail = batchFound ? b.value(0).toDouble() : 0;

        QVariantList keyValues;
        const QString where = UsageRowWhere(fDB, column, aHistoryID, row, keyValues);
        QSqlQuery h = fDB.Execute(
            QStringLiteral("SELECT \"QuantityTaken\" FROM \"StrBaH\" WHERE %1").arg(where),
            keyValues);
        const bool usageFound = h.next();
        const double oldTaken = usageFound ? h.value(0).toDouble() : 0;
        // An unchanged amount moves no stock, and the record is left as it is;
        // UpdateDateToDatabase sets a new date on its own.
        if (usageFound && oldTaken == row.Taken())
            continue;
        double newQty = 0;
        double quantity = 0;
        if (usageFound) {
            // StrBa already lacks the recorded amount, so that is added back before the new one
            // comes off: 6 in stock, 4 recorded and 7 now taken leave 3.
            newQty = oldTaken + avail - row.Taken();
            quantity = oldTaken + avail;
        } else {
            newQty = avail - row.Taken();
            quantity = newQty;
        }
        // The recipe's amount and unit are stored with the usage, so LoadConstituentsForFeed can
        // still list the constituent from the history after it has left the recipe.
        const auto constituent =
            std::find_if(fConstituents.begin(), fConstituents.end(),
                         [&](const TFeedConstituent& aItem) { return aItem.ID == row.ProductID; });
        // Names and values are matched by position, so a column added here needs its value at the
        // same place below. An optional one goes at the end of both lists, as CostPerUnit does.
        QStringList columns{column,
                            QStringLiteral("ProductID"),
                            QStringLiteral("StorageID"),
                            QStringLiteral("BatchNumber"),
                            QStringLiteral("QuantityTaken"),
                            QStringLiteral("ExpiryDate"),
                            QStringLiteral("Date"),
                            QStringLiteral("ConstituentQty"),
                            QStringLiteral("ConstituentQtyUnitID"),
                            QStringLiteral("Quantity")};
        QVariantList values{aHistoryID,
                            row.ProductID,
                            row.StorageID,
                            row.BatchNumber,
                            row.Taken(),
                            InventoryDateValue(fDB, row.ExpiryDate),
                            InventoryDateValue(fDB, aActivityDate),
                            constituent != fConstituents.end() ? constituent->QtyRequiredPerMix
                                                               : 0.0,
                            constituent != fConstituents.end() ? constituent->MeasUnitID : 0,
                            quantity};
        // An inventory row's cost is the usage-cost write-back's to write.
        if (!row.IsInventoryRow()) {
            columns << QStringLiteral("CostPerUnit");
            values << (row.CostPerUnit ? QVariant(*row.CostPerUnit)
                                       : QVariant(QMetaType::fromType<double>()));
        }
        QStringList quoted;
        for (const QString& name : columns)
            quoted << fDB.QuoteName(name);
        if (usageFound) {
            // The key values come last because the question marks of the WHERE follow those of the
            // SET list.
            values << keyValues;
            fDB.Execute(QStringLiteral("UPDATE \"StrBaH\" SET %1 = ? WHERE %2")
                            .arg(quoted.join(QStringLiteral(" = ?, ")), where),
                        values);
        } else
            fDB.Execute(QStringLiteral("INSERT INTO \"StrBaH\" (%1) VALUES (%2)")
                            .arg(quoted.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?"))
                                     .join(QStringLiteral(", "))),
                        values);
        if (batchFound) {
            const bool empty = NearlyEmpty(newQty);
            QVariantList set{empty ? 0.0 : newQty, empty};
            set << batch.Values();
            fDB.Execute(
                QStringLiteral("UPDATE \"StrBa\" SET \"Quantity\" = ?, \"Empty\" = ? WHERE %1")
                    .arg(batch.Sql()),
                set);
        }
    }
    transaction.Commit();
}

// Gives each recorded amount back to its batch, then removes the records. The amounts are read
// from StrBaH, so deleting first would lose them.
void TdmInventoryUsage::DeleteUsageFromDatabase(int32_t aHistoryID, TInventoryUsageType aUsageType)
{
    const QString column = UsageHistoryColumn(aUsageType);
    if (column.isEmpty())
        return;
    TDbTransaction transaction(fDB);
    QSqlQuery q =
        fDB.Execute(QStringLiteral("SELECT \"StorageID\", \"ProductID\", \"BatchNumber\", "
                                   "\"ExpiryDate\", \"QuantityTaken\" FROM \"StrBaH\" WHERE \"%1\" "
                                   "= ?")
                        .arg(column),
                    {aHistoryID}, false);
    struct TGiveBack
    {
        int32_t StorageID;
        int32_t ProductID;
        QString BatchNumber;
        TDateTime ExpiryDate;
        double Taken;
    };
    std::vector<TGiveBack> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                        StoredDate(q.value(3)), q.value(4).toDouble()});
    for (const TGiveBack& row : rows) {
        const TInventoryWhere batch = TInventoryWhere(fDB).BatchKey(
            row.StorageID, row.ProductID, row.BatchNumber, row.ExpiryDate);
        QSqlQuery b = fDB.Execute(
            QStringLiteral("SELECT \"Quantity\" FROM \"StrBa\" WHERE %1").arg(batch.Sql()),
            batch.Values());
        // With no batch in StrBa there is nothing to give back to; the record is still deleted
        // below.
        if (!b.next())
            continue;
        // The stock is read afresh for each record, so two records on one batch add up: 5 in stock
        // with 3 and 2 returned goes to 8, then 10.
        const double quantity = b.value(0).toDouble() + row.Taken;
        const bool empty = NearlyEmpty(quantity);
        QVariantList set{empty ? 0.0 : quantity, empty};
        set << batch.Values();
        fDB.Execute(QStringLiteral("UPDATE \"StrBa\" SET \"Quantity\" = ?, \"Empty\" = ? WHERE %1")
                        .arg(batch.Sql()),
                    set);
    }
    fDB.Execute(QStringLiteral("DELETE FROM \"StrBaH\" WHERE \"%1\" = ?").arg(column),
                {aHistoryID});
    transaction.Commit();
}

void TdmInventoryUsage::UpdateDateToDatabase(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                             TDateTime aActivityDate)
{
    const QString column = UsageHistoryColumn(aUsageType);
    if (column.isEmpty())
        return;
    fDB.Execute(QStringLiteral("UPDATE \"StrBaH\" SET \"Date\" = ? WHERE \"%1\" = ?").arg(column),
                {InventoryDateValue(fDB, aActivityDate), aHistoryID});
}

// Feed mixes and products -----------------------------------------------------------------------

void TdmInventoryUsage::LoadConstituentsForFeed(int32_t aProductID, int32_t aHistoryID,
                                                TInventoryUsageType aUsageType)
{
    // Constituents come first from the recipe, then from the event's records. The first entry for
    // a product wins, so the recipe's amounts take precedence. fMainProductID is left out, so it
    // must be set before the call.
    fConstituents.clear();
    const auto read = [this](QSqlQuery& aQuery) {
        while (aQuery.next()) {
            // Both queries below must select their six columns in this order.
            const int32_t id = aQuery.value(0).toInt();
            if (id == fMainProductID ||
                std::any_of(fConstituents.begin(), fConstituents.end(),
                            [id](const TFeedConstituent& aItem) { return aItem.ID == id; }))
                continue;
            fConstituents.push_back({id, aQuery.value(1).toString(), aQuery.value(2).toString(),
                                     aQuery.value(3).toDouble(), aQuery.value(4).toInt(),
                                     aQuery.value(5).toInt()});
        }
    };
    QSqlQuery recipe = fDB.Execute(
        QStringLiteral("SELECT f.\"ConstituentsID\", p.\"ProductName\", c.\"CropType\", f.\"Qty\", "
                       "f.\"MeasUnitID\", p.\"PurchaseUnitID\" FROM \"ProductFeedmix\" f JOIN "
                       "\"Product\" p ON p.\"ProductID\" = f.\"ConstituentsID\" LEFT JOIN "
                       "\"CropTypes\" c ON c.\"CropTypeID\" = p.\"CropTypeID\" WHERE "
                       "f.\"ProductID\" = ?"),
        {aProductID});
    read(recipe);
    const QString column = UsageHistoryColumn(aUsageType);
    if (column.isEmpty())
        return;
    QSqlQuery used = fDB.Execute(
        QStringLiteral("SELECT h.\"ProductID\", p.\"ProductName\", c.\"CropType\", "
                       "h.\"ConstituentQty\", h.\"ConstituentQtyUnitID\", p.\"PurchaseUnitID\" "
                       "FROM \"StrBaH\" h JOIN \"Product\" p ON p.\"ProductID\" = h.\"ProductID\" "
                       "LEFT JOIN \"CropTypes\" c ON c.\"CropTypeID\" = p.\"CropTypeID\" WHERE "
                       "h.\"%1\" = ? AND h.\"ProductID\" <> ?")
            .arg(column),
        {aHistoryID, aProductID});
    read(used);
}

// Converts the product's FeedmixQty through the units' factors: 2 in a unit of factor 1000 is 2000
// in a unit of factor 1. The result is also 0 when the product or a unit is not found, the
// measurement types differ or a factor is not positive.
double TdmInventoryUsage::GetProductFeedmixQty(int32_t aProductID, int32_t aOutputMeasUnitID)
{
    QSqlQuery q = fDB.Execute(QStringLiteral("SELECT \"FeedmixQty\", \"FeedmixMeasUnitID\" FROM "
                                             "\"Product\" WHERE \"ProductID\" = ?"),
                              {aProductID});
    if (!q.next())
        return 0;
    const double quantity = q.value(0).toDouble();
    const int32_t mixUnit = q.value(1).toInt();
    if (mixUnit == aOutputMeasUnitID)
        return quantity;
    const auto unit = [this](int32_t aID, int32_t& aType, double& aFactor) {
        QSqlQuery u = fDB.Execute(QStringLiteral("SELECT \"Measurement Type ID\", \"Factor\" FROM "
                                                 "\"MeasUnit\" WHERE \"Measurement Units ID\" = ?"),
                                  {aID});
        const bool found = u.next();
        aType = found ? u.value(0).toInt() : -1;
        aFactor = found ? u.value(1).toDouble() : 0;
        return found;
    };
    int32_t mixType = 0;
    int32_t outType = 0;
    double mixFactor = 0;
    double outFactor = 0;
    if (!unit(mixUnit, mixType, mixFactor) || !unit(aOutputMeasUnitID, outType, outFactor) ||
        mixType != outType || mixFactor <= 0 || outFactor <= 0)
        return 0;
    return quantity * mixFactor / outFactor;
}

QString TdmInventoryUsage::GetProductName(int32_t aProductID)
{
    QSqlQuery q = fDB.Execute(
        QStringLiteral("SELECT \"ProductName\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {aProductID});
    return q.next() ? q.value(0).toString() : QStringLiteral("Product not found");
}

// The -1 for a missing product differs from FeedMixType, so SetMainProduct does not treat it as a
// feed mix.
int32_t TdmInventoryUsage::GetProductType(int32_t aProductID)
{
    QSqlQuery q = fDB.Execute(
        QStringLiteral("SELECT \"ProductTypeID\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {aProductID});
    return q.next() ? q.value(0).toInt() : -1;
}

int32_t TdmInventoryUsage::GetPurchaseUnitID(int32_t aProductID)
{
    QSqlQuery q = fDB.Execute(
        QStringLiteral("SELECT \"PurchaseUnitID\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {aProductID});
    return q.next() ? q.value(0).toInt() : 0;
}

// Returns 0 for an unknown unit, so test the result before dividing by it.
double TdmInventoryUsage::UnitFactor(int32_t aMeasUnitID)
{
    QSqlQuery q = fDB.Execute(
        QStringLiteral("SELECT \"Factor\" FROM \"MeasUnit\" WHERE \"Measurement Units ID\" = ?"),
        {aMeasUnitID});
    return q.next() ? q.value(0).toDouble() : 0;
}

// An unset result means that the unit does not exist; a null abbreviation gives an empty string
// instead.
std::optional<QString> TdmInventoryUsage::UnitAbbrev(int32_t aMeasUnitID)
{
    QSqlQuery q = fDB.Execute(
        QStringLiteral("SELECT \"Abbrev\" FROM \"MeasUnit\" WHERE \"Measurement Units ID\" = ?"),
        {aMeasUnitID});
    return q.next() ? std::optional<QString>(q.value(0).toString()) : std::nullopt;
}

// The facade's events ---------------------------------------------------------------------------

void TdmInventoryUsage::LoadInventoryRecords()
{
    // Cleared first so that the full load does not add to records already there. The per-product
    // marks are not set, so LoadUsageForID still reloads an unmarked product.
    fCropInventory->InventoryTable().Clear();
    fCropInventory->LoadInternalTable_AllRecords();
    fInventoryRecordsLoaded = true;
}

bool TdmInventoryUsage::ProductInventoryRecordsNotYetLoaded(int32_t aProductID) const
{
    return !fProductsLoaded->Exists(aProductID);
}

void TdmInventoryUsage::MarkProductInventoryRecordsAsLoaded(int32_t aProductID, bool aLoaded)
{
    if (aLoaded)
        fProductsLoaded->Add(aProductID);
    else
        fProductsLoaded->Delete(aProductID);
}

// Only the marks go; LoadUsageForID replaces a product's records when it next loads that product.
void TdmInventoryUsage::MarkAllProductInventoryRecordsAsUnloaded()
{
    fProductsLoaded->Clear();
}

// Edited products -------------------------------------------------------------------------------

template <typename TEach> void TdmInventoryUsage::ForEachFlag(int32_t aProductID, TEach aEach)
{
    // A positive ID reaches one product, whose entry is created on first use; any other value
    // reaches all entries.
    if (aProductID > 0) {
        aEach(fEdited[aProductID]);
        return;
    }
    // While there are no entries, the products are taken from the table's rows. try_emplace keeps
    // one for each, so rows for 5, 5 and 8 make two.
    if (fEdited.empty())
        for (const TInventoryUsageRow& row : fUsage.AllRows())
            fEdited.try_emplace(row.ProductID);
    for (auto& [id, flags] : fEdited)
        aEach(flags);
}

void TdmInventoryUsage::UpdateProductLoadFlag(int32_t aProductID, bool aLoadFromMemory)
{
    ForEachFlag(aProductID,
                [&](TEditedProduct& aFlags) { aFlags.LoadFromMemory = aLoadFromMemory; });
}

void TdmInventoryUsage::UpdateProductModifiedFlag(int32_t aProductID, bool aModified)
{
    ForEachFlag(aProductID, [&](TEditedProduct& aFlags) { aFlags.UsageModified = aModified; });
}

bool TdmInventoryUsage::GetProductLoadFlag(int32_t aProductID) const
{
    // Uses find because the index operator would add an entry for a product that was only asked
    // about.
    const auto at = fEdited.find(aProductID);
    return at != fEdited.end() && at->second.LoadFromMemory;
}

bool TdmInventoryUsage::GetUsageModifiedFlag() const
{
    return std::any_of(fEdited.begin(), fEdited.end(),
                       [](const auto& aItem) { return aItem.second.UsageModified; });
}

// Copies the rows of all products, so a later load of one product also renews the copy of the
// others.
void TdmInventoryUsage::StoreMostRecentChanges()
{
    fLastSaved = fUsage.AllRows();
}

void TdmInventoryUsage::RevertToMostRecentChanges()
{
    TUsageTableState state(fUsage);
    fUsage.Handlers() = {};
    // The open edit is cancelled before the rows it belongs to are replaced, and First then gives
    // the table a position in the new rows. Without an earlier snapshot the table ends empty.
    fUsage.Cancel();
    fUsage.AllRows() = fLastSaved;
    fUsage.First();
}

// Switches the typing logic alone; pricing and the other handlers stay as they are.
void TdmInventoryUsage::AssignUsageFieldChangeEvents(bool aAssign)
{
    if (aAssign)
        fUsage.Handlers().OnFieldChange = [this](TUsageField aField) { UsageFieldChange(aField); };
    else
        fUsage.Handlers().OnFieldChange = {};
}

// Drops rows, snapshot, flags and constituents, but keeps the handlers, the event date and the
// ignored usage. Clearing the marks makes the next LoadUsageForID refresh the product's inventory
// records.
void TdmInventoryUsage::ResetAll()
{
    fUsage.SetFiltered(false);
    fUsage.Clear();
    fLastSaved.clear();
    fEdited.clear();
    fConstituents.clear();
    fProductsLoaded->Clear();
}
