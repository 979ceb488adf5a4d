#include "inventory/engine/CropInventoryTable.h"

#include "core/base/MvNumber.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

void TInventoryEvent::SetUnitCost(double aValue)
{
    UnitCost = RoundToCurrency(aValue);
}

double TInventoryEvent::TotalCost() const
{
    constexpr double UnitCostLimit = 1000000000.0;
    const double cost = UnitCost.value_or(0);
    if (std::abs(Quantity) <= 0.001 || cost >= UnitCostLimit)
        return 0;
    return RoundToCurrency(cost * Quantity);
}

namespace {

// Case-folded batch numbers, computed once per ordering.
std::vector<QString> FoldedBatchNumbers(const std::vector<TInventoryEvent>& aRows)
{
    std::vector<QString> folded;
    folded.reserve(aRows.size());
    for (const TInventoryEvent& row : aRows)
        folded.push_back(row.BatchNumber.toCaseFolded());
    return folded;
}

// The positions in the order of the key each one gives (a tuple; a missing id sorts first).
template <class TKey> TInventoryOrder SortedPositions(std::size_t aCount, const TKey& aKey)
{
    TInventoryOrder order(aCount);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&aKey](std::size_t a, std::size_t b) { return aKey(a) < aKey(b); });
    return order;
}

} // namespace

void TInventoryEventTable::RemoveIf(const std::function<bool(const TInventoryEvent&)>& aPredicate)
{
    std::erase_if(fRows, aPredicate);
    RebuildOrders();
}

void TInventoryEventTable::RebuildOrders()
{
    const std::vector<TInventoryEvent>& rows = fRows;
    fPrimary = SortedPositions(rows.size(), [&rows](std::size_t i) {
        const TInventoryEvent& r = rows[i];
        return std::tie(r.StorageID, r.ProductID, r.BatchNumber, r.ExpiryDate);
    });
    fStorageHistory = SortedPositions(
        rows.size(), [&rows](std::size_t i) { return std::tie(rows[i].StorageHistoryID); });
    // Batch numbers sort together whatever their letter case, and batches that differ only in
    // case still follow one another rather than mix, since the engine tells them apart.
    const std::vector<QString> folded = FoldedBatchNumbers(rows);
    fStorageBatchEvents = SortedPositions(rows.size(), [&rows, &folded](std::size_t i) {
        const TInventoryEvent& r = rows[i];
        return std::tie(r.StorageID, r.ProductID, folded[i], r.BatchNumber, r.EventDate,
                        r.EventTypeID);
    });
    fUsageHistory = SortedPositions(rows.size(), [&rows](std::size_t i) {
        const TInventoryEvent& r = rows[i];
        return std::tie(r.ActivityHistoryID, r.EventID, r.StorageHistoryID, r.ProductID,
                        r.BatchNumber, r.EventDate);
    });
}

const TInventoryOrder& TInventoryEventTable::Order(TOrder aOrder) const
{
    switch (aOrder) {
    case TOrder::Primary:
        return fPrimary;
    case TOrder::StorageHistoryID:
        return fStorageHistory;
    case TOrder::StorageBatchEvents:
        return fStorageBatchEvents;
    case TOrder::UsageHistory:
        break;
    }
    return fUsageHistory;
}

TInventoryOrder
TInventoryEventTable::Select(TOrder aOrder,
                             const std::function<bool(const TInventoryEvent&)>& aPredicate) const
{
    TInventoryOrder picked;
    for (const std::size_t pos : Order(aOrder))
        if (aPredicate(fRows[pos]))
            picked.push_back(pos);
    return picked;
}

std::size_t TInventoryEventTable::FindBatchStart(int32_t aStorageID, int32_t aProductID,
                                                 const QString& aBatchNumber) const
{
    const QString folded = aBatchNumber.toCaseFolded();
    const auto before = [&](std::size_t pos) {
        const TInventoryEvent& row = fRows[pos];
        const QString rowFolded = row.BatchNumber.toCaseFolded();
        return std::tie(row.StorageID, row.ProductID, rowFolded, row.BatchNumber) <
               std::tie(aStorageID, aProductID, folded, aBatchNumber);
    };
    const auto it =
        std::partition_point(fStorageBatchEvents.begin(), fStorageBatchEvents.end(), before);
    if (it == fStorageBatchEvents.end())
        return InventoryNoRow;
    const TInventoryEvent& row = fRows[*it];
    if (row.StorageID != aStorageID || row.ProductID != aProductID ||
        row.BatchNumber != aBatchNumber)
        return InventoryNoRow;
    return static_cast<std::size_t>(it - fStorageBatchEvents.begin());
}
