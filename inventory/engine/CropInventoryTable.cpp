#include "inventory/engine/CropInventoryTable.h"

#include "core/base/MvNumber.h"

#include <QHash>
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

// Case-folded batch numbers, computed once per ordering and once per distinct number.
std::vector<QString> FoldedBatchNumbers(const std::vector<TInventoryEvent>& aRows)
{
    QHash<QString, QString> cache;
    std::vector<QString> folded;
    folded.reserve(aRows.size());
    for (const TInventoryEvent& row : aRows) {
        auto found = cache.constFind(row.BatchNumber);
        if (found == cache.constEnd())
            found = cache.insert(row.BatchNumber, row.BatchNumber.toCaseFolded());
        folded.push_back(*found);
    }
    return folded;
}

// A text in a sort key: texts the rows share compare without being read.
struct TKeyText
{
    const QString* Text;
    friend bool operator<(TKeyText a, TKeyText b)
    {
        if (a.Text->constData() == b.Text->constData() && a.Text->size() == b.Text->size())
            return false;
        return *a.Text < *b.Text;
    }
};

// The positions in the order of the key each one gives (a tuple of values; a missing id sorts
// first); positions that tie on the key keep their order. The keys are gathered first, so the
// sort reads them side by side rather than row by row.
template <class TMakeKey> TInventoryOrder SortedPositions(std::size_t aCount, const TMakeKey& aKey)
{
    using TKey = decltype(aKey(std::size_t{0}));
    std::vector<std::pair<TKey, std::size_t>> keyed;
    keyed.reserve(aCount);
    for (std::size_t i = 0; i < aCount; ++i)
        keyed.emplace_back(aKey(i), i);
    std::sort(keyed.begin(), keyed.end());
    TInventoryOrder order;
    order.reserve(aCount);
    for (const auto& entry : keyed)
        order.push_back(entry.second);
    return order;
}

} // namespace

void TInventoryEventTable::Clear()
{
    fRows.clear();
    RebuildOrders();
}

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
        return std::make_tuple(r.StorageID, r.ProductID, TKeyText{&r.BatchNumber},
                               r.ExpiryDate.Value());
    });
    fStorageHistory =
        SortedPositions(rows.size(), [&rows](std::size_t i) { return rows[i].StorageHistoryID; });
    // Batch numbers sort together whatever their letter case, and batches that differ only in
    // case still follow one another rather than mix, since the engine tells them apart.
    const std::vector<QString> folded = FoldedBatchNumbers(rows);
    fStorageBatchEvents = SortedPositions(rows.size(), [&rows, &folded](std::size_t i) {
        const TInventoryEvent& r = rows[i];
        // Events of one day and type follow the order they were recorded in.
        return std::make_tuple(r.StorageID, r.ProductID, TKeyText{&folded[i]},
                               TKeyText{&r.BatchNumber}, r.EventDate.Value(), r.EventTypeID,
                               r.StorageHistoryID);
    });
    fBatchStarts.clear();
    fBatchGroups.clear();
    const TInventoryEvent* previous = nullptr;
    for (std::size_t place = 0; place < fStorageBatchEvents.size(); ++place) {
        const TInventoryEvent& r = rows[fStorageBatchEvents[place]];
        if (!previous || r.StorageID != previous->StorageID || r.ProductID != previous->ProductID ||
            r.BatchNumber != previous->BatchNumber) {
            fBatchStarts.try_emplace(std::make_tuple(r.StorageID, r.ProductID, r.BatchNumber),
                                     place);
            fBatchGroups[{r.ProductID, r.BatchNumber}].push_back(place);
        }
        previous = &r;
    }
    fUsageHistory = SortedPositions(rows.size(), [&rows](std::size_t i) {
        const TInventoryEvent& r = rows[i];
        return std::make_tuple(r.ActivityHistoryID, r.EventID, r.StorageHistoryID, r.ProductID,
                               TKeyText{&r.BatchNumber}, r.EventDate.Value());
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
    const auto found = fBatchStarts.find(std::make_tuple(aStorageID, aProductID, aBatchNumber));
    return found == fBatchStarts.end() ? InventoryNoRow : found->second;
}
