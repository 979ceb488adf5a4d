#pragma once

// The inventory event table: every purchase, transfer, adjustment and usage of the loaded
// products as one row, with the unit cost at which it entered or left its batch and the batch's
// running average after it. Rows are appended by the loads; the four orders the cost engine and
// the write-back walk are built once after a load, and filters are predicates over the rows.

#include "core/base/MvDateTime.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

// The event types of the table (a storage's own StrgH numbering differs).
namespace InventoryEventType {
constexpr int32_t Purchase = 1;
constexpr int32_t Transfer = 2;
constexpr int32_t Adjustment = 3;
constexpr int32_t Usage = 4;
} // namespace InventoryEventType

struct TInventoryEvent
{
    std::optional<int32_t> PurchaseID;
    QString BatchNumber;
    TDateTime ExpiryDate; // the event's own record's; 0 for none
    int32_t StorageID = 0;
    QString QuantityUnitID;
    int32_t ProductID = 0;
    std::optional<double> UnitCost; // money: four decimals, see SetUnitCost
    std::optional<double> NewUnitCost;
    bool Empty = false;
    double Quantity = 0; // above 0 into the batch, below 0 out of it
    int32_t ProductTypeID = 0;
    QString EventDescription;
    std::optional<int32_t> ToStorageID;
    int32_t EventTypeID = 0;
    TDateTime EventDate;
    std::optional<int32_t> StorageHistoryID;
    std::optional<int32_t> ActivityHistoryID;
    double BatchQtyOnHand = 0;
    std::optional<int32_t> EventID;
    int32_t ExpiryStatus = 0;
    std::optional<int32_t> AdjustmentTypeID;
    TDateTime BatchExpiryDate; // the batch's (StrBa); 0 for none
    QString BatchGroup;        // batch number, "$" and the batch's expiry date
    QString ProductName;
    QString StorageName;
    QString QuantityUnitStr;

    // Every unit cost is kept as money, rounded here and nowhere else.
    void SetUnitCost(double aValue);
    // UnitCost × Quantity as money; 0 for a quantity within 0.001 of nothing or a unit cost of
    // a thousand million or more.
    double TotalCost() const;
};

// An order of the table: positions of rows.
using TInventoryOrder = std::vector<std::size_t>;

class TInventoryEventTable
{
public:
    enum class TOrder {
        Primary,            // StorageID, ProductID, BatchNumber, ExpiryDate
        StorageHistoryID,   // StorageHistoryID
        StorageBatchEvents, // StorageID, ProductID, BatchNumber, EventDate, EventTypeID,
                            // StorageHistoryID
        UsageHistory        // ActivityHistoryID, EventID, StorageHistoryID, ProductID, BatchNumber,
                            // EventDate
    };

    std::size_t RowCount() const { return fRows.size(); }
    TInventoryEvent& Row(std::size_t aPos) { return fRows[aPos]; }
    const TInventoryEvent& Row(std::size_t aPos) const { return fRows[aPos]; }
    const std::vector<TInventoryEvent>& Rows() const { return fRows; }

    // Appending leaves the orders stale until RebuildOrders.
    void Append(TInventoryEvent aRow) { fRows.push_back(std::move(aRow)); }
    // Drops every row, before a load that fills the table again.
    void Clear();
    // Drops the rows the predicate picks and rebuilds the orders.
    void RemoveIf(const std::function<bool(const TInventoryEvent&)>& aPredicate);
    // Rows that tie on every key keep the order they were loaded in.
    void RebuildOrders();

    const TInventoryOrder& Order(TOrder aOrder) const;
    // The positions of the rows the predicate picks, in the order.
    TInventoryOrder Select(TOrder aOrder,
                           const std::function<bool(const TInventoryEvent&)>& aPredicate) const;

    // The first place in the event order of the batch (exact batch number), or npos.
    std::size_t FindBatchStart(int32_t aStorageID, int32_t aProductID,
                               const QString& aBatchNumber) const;

    // A product's batch number in every storage that holds it: the first place of each storage's
    // batch in the event order. Transfers move stock only within one such group.
    using TBatchGroups = std::map<std::pair<int32_t, QString>, std::vector<std::size_t>>;
    const TBatchGroups& BatchGroups() const { return fBatchGroups; }

private:
    std::vector<TInventoryEvent> fRows;
    TInventoryOrder fPrimary;
    TInventoryOrder fStorageHistory;
    TInventoryOrder fStorageBatchEvents;
    TInventoryOrder fUsageHistory;
    // The first place of each batch (exact batch number) in the event order.
    std::map<std::tuple<int32_t, int32_t, QString>, std::size_t> fBatchStarts;
    TBatchGroups fBatchGroups;
};

inline constexpr std::size_t InventoryNoRow = static_cast<std::size_t>(-1);
