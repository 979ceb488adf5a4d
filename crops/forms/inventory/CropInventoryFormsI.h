#pragma once

// The forms of crop inventory and produce that crop forms open or host: the usage allocation
// dialog, the harvest delivery grid, and the inventory window that is told when storages
// changed. Crop inventory registers the factories in the service container; a crop form checks
// that one is registered before it offers what needs it.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class IDbDataSet;
class IInventoryUsage;
class QWidget;

// Who uses the delivery grid.
enum TDeliveryGridUser : uint8_t { dguHarvesting = 0, dguProduceDelivery = 1 };

// The allocation of inventory to one product row of an event; aUsageType is a
// TInventoryUsageType.
class ICropInventoryUsageDialog
{
public:
    virtual ~ICropInventoryUsageDialog() = default;
    // The dialog's modal result.
    virtual int ExecuteModal(int32_t aUsageType, int32_t aProductID, const QDateTime& aEventDate,
                             bool aReadOnly, int32_t aApplicationUnitID, double aQuantityRequired,
                             IInventoryUsage& aUsage, int32_t aHistoryID) = 0;
    // After OK: the quantity taken in the application unit, and its cost per unit.
    virtual double GetTotalQtyTakenAppliedUnit() = 0;
    virtual double GetTotalCostPerUnit() = 0;
};

class ICropInventoryUsageDialogFactory
{
public:
    virtual ~ICropInventoryUsageDialogFactory() = default;
    virtual std::unique_ptr<ICropInventoryUsageDialog> Create(QWidget* aOwner) = 0;
};

// The deliveries of one harvest, in a grid the harvesting form hosts.
class IDeliveryGrid
{
public:
    virtual ~IDeliveryGrid() = default;
    // The hosted form; its parent is the host's panel.
    virtual QWidget* Widget() = 0;
    virtual void Initialise(int32_t aCropTypeID, TDeliveryGridUser aUser, int32_t aReserved,
                            int32_t aHarvestUnitID, int32_t aYieldTypeID) = 0;
    virtual void LoadDeliveriesForActivity(int32_t aActivityHistoryID, int32_t aSeasonID,
                                           int32_t aHarvestUnitID, int32_t aYieldTypeID) = 0;
    virtual void SetYieldInfo(int32_t aYieldTypeID, int32_t aHarvestUnitID, bool aRefresh) = 0;
    // Writes the deliveries' sums into the activity's yield row; false when nothing is open.
    virtual bool UpdateTotalsFromSummaries() = 0;
    virtual bool Save() = 0;
    virtual void DeleteAllRecords(bool aFlag) = 0;
    virtual void RemoveProduceDelivery(int32_t aDeliveryID) = 0;
    virtual void SetIsReadOnly(bool aReadOnly) = 0;
    // The one listener told, with the changed field, when a delivery's price details change.
    virtual void AddPriceDetailsListener(std::function<void(const QString& aField)> aListener) = 0;
    virtual void RemovePriceDetailsListener() = 0;
    // The deliveries the grid edits (the host checks, counts and walks them); null when the
    // grid keeps no table the host may reach.
    virtual IDbDataSet* Deliveries() { return nullptr; }
};

class IDeliveryGridFactory
{
public:
    virtual ~IDeliveryGridFactory() = default;
    virtual std::unique_ptr<IDeliveryGrid> Create(QWidget* aParent) = 0;
};

// The inventory window while it is open.
class ICropInventoryWindow
{
public:
    virtual ~ICropInventoryWindow() = default;
    // Reloads the current page.
    virtual void pgMainChange() = 0;
};

// The open inventory window, or null; the window sets itself while it exists.
inline ICropInventoryWindow*& CropInventoryWindow()
{
    static ICropInventoryWindow* window = nullptr;
    return window;
}
