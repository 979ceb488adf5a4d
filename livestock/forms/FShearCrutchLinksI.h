#pragma once

// What the shearing and crutching form needs of the windows it works with but does not own:
// the wool delivery grid of its fleece details, and the crop-inventory window that opened it for
// a delivery and that it reopens when it closes.

#include "core/base/MvDateTime.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// The footer totals of the delivery grid; no bales when the grid shows no bales total.
struct TFleeceDeliveryTotals
{
    bool HasBales = false;
    double Bales = 0;
    double NetWeight = 0;
    double CleanWeight = 0;
    double TotalIncome = 0;
    double NetCPerUnit = 0;
};

// The delivery grid as the fleece details of one activity.
class IShearCrutchDeliveries
{
public:
    virtual ~IShearCrutchDeliveries() = default;

    // Loads the event's deliveries, their amounts multiplied by aScale.
    virtual void Open(int32_t aEventID, bool aAutoCalcWasUnchecked, double aScale, bool aEditing,
                      TDateTime aEventDate, const QString& aPriceCaption) = 0;
    // Modal; true when the user saved.
    virtual bool Execute(int aWidth, int aHeight) = 0;
    virtual TFleeceDeliveryTotals Totals() = 0;
    // Writes the rows as they stand for the event, over its deliveries when aEdit; runs inside
    // the caller's transaction.
    virtual void Save(bool aEdit, int32_t aTargetEventID) = 0;
    virtual int Width() = 0;
    // Keeps the grid's layout for the next time.
    virtual void StoreLayout() = 0;
};

using TShearCrutchDeliveriesFactory =
    std::function<std::unique_ptr<IShearCrutchDeliveries>(QWidget* aOwner)>;

// The crop-inventory window, reopened on its livestock deliveries where the user left it. The
// crop inventory registers it; without a registration the shearing form just closes.
class ILivestockCropInventory
{
public:
    virtual ~ILivestockCropInventory() = default;
    virtual void ReopenAtDelivery(int32_t aDeliveryID, int32_t aStorageID, int32_t aLocationID,
                                  int32_t aClientID, const QString& aFilter, QWidget* aOwner) = 0;
};
