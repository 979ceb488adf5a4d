#include "inventory/engine/CropInventoryTable.h"

#include "core/base/MvNumber.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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

// Nulls first, as the engine's indexes sort them.
int CompareOptional(const std::optional<int32_t>& a, const std::optional<int32_t>& b)
{
    if (a.has_value() != b.has_value())
        return a.has_value() ? 1 : -1;
    if (!a)
        return 0;
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

template <class T> int Compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareText(const QString& a, const QString& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Case-folded batch numbers, computed once per ordering.
std::vector<QString> FoldedBatchNumbers(const std::vector<TInventoryEvent>& aRows)
{
    std::vector<QString> folded;
    folded.reserve(aRows.size());
    for (const TInventoryEvent& row : aRows)
        folded.push_back(row.BatchNumber.toCaseFolded());
    return folded;
}

TInventoryOrder SortedPositions(const std::vector<TInventoryEvent>& aRows,
                                const std::function<int(std::size_t, std::size_t)>& aCompare)
{
    TInventoryOrder order(aRows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&aCompare](std::size_t a, std::size_t b) { return aCompare(a, b) < 0; });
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
    fPrimary = SortedPositions(rows, [&rows](std::size_t a, std::size_t b) {
        const TInventoryEvent& x = rows[a];
        const TInventoryEvent& y = rows[b];
        if (int c = Compare(x.StorageID, y.StorageID))
            return c;
        if (int c = Compare(x.ProductID, y.ProductID))
            return c;
        if (int c = CompareText(x.BatchNumber, y.BatchNumber))
            return c;
        return Compare(x.ExpiryDate.Value(), y.ExpiryDate.Value());
    });
    fStorageHistory = SortedPositions(rows, [&rows](std::size_t a, std::size_t b) {
        return CompareOptional(rows[a].StorageHistoryID, rows[b].StorageHistoryID);
    });
    // Batch numbers sort together whatever their letter case, and batches that differ only in
    // case still follow one another rather than mix, since the engine tells them apart.
    const std::vector<QString> folded = FoldedBatchNumbers(rows);
    fStorageBatchEvents = SortedPositions(rows, [&rows, &folded](std::size_t a, std::size_t b) {
        const TInventoryEvent& x = rows[a];
        const TInventoryEvent& y = rows[b];
        if (int c = Compare(x.StorageID, y.StorageID))
            return c;
        if (int c = Compare(x.ProductID, y.ProductID))
            return c;
        if (int c = CompareText(folded[a], folded[b]))
            return c;
        if (int c = CompareText(x.BatchNumber, y.BatchNumber))
            return c;
        if (int c = Compare(x.EventDate.Value(), y.EventDate.Value()))
            return c;
        return Compare(x.EventTypeID, y.EventTypeID);
    });
    fUsageHistory = SortedPositions(rows, [&rows](std::size_t a, std::size_t b) {
        const TInventoryEvent& x = rows[a];
        const TInventoryEvent& y = rows[b];
        if (int c = CompareOptional(x.ActivityHistoryID, y.ActivityHistoryID))
            return c;
        if (int c = CompareOptional(x.EventID, y.EventID))
            return c;
        if (int c = CompareOptional(x.StorageHistoryID, y.StorageHistoryID))
            return c;
        if (int c = Compare(x.ProductID, y.ProductID))
            return c;
        if (int c = CompareText(x.BatchNumber, y.BatchNumber))
            return c;
        return Compare(x.EventDate.Value(), y.EventDate.Value());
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
        if (int c = Compare(row.StorageID, aStorageID))
            return c < 0;
        if (int c = Compare(row.ProductID, aProductID))
            return c < 0;
        if (int c = CompareText(row.BatchNumber.toCaseFolded(), folded))
            return c < 0;
        return CompareText(row.BatchNumber, aBatchNumber) < 0;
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
