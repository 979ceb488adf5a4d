#pragma once

// The crop-inventory window as the shearing and crutching form sees it: opened for one of its
// deliveries, the form reopens it on its livestock deliveries where the user left it when it
// closes. The crop inventory registers it; without a registration the form just closes.

#include <QString>

#include <cstdint>

class QWidget;

class ILivestockCropInventory
{
public:
    virtual ~ILivestockCropInventory() = default;
    virtual void ReopenAtDelivery(int32_t aDeliveryID, int32_t aStorageID, int32_t aLocationID,
                                  int32_t aClientID, const QString& aFilter, QWidget* aOwner) = 0;
};
