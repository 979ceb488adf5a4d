#pragma once

// One row of the storage history written for the purchase, adjustment and transfer dialogs: a
// new row, or the given one rewritten. An adjustment's quantities are worked out from the batch
// when it is new and kept when it is edited; the inventory's cost engine supplies the costs, so
// no cost is stored.

#include "core/base/MvDateTime.h"

#include <QString>
#include <cstdint>

class TCropInventory;

struct TStorageHistoryWrite
{
    TDateTime Date;
    int32_t StorageHistoryID = 0;
    int32_t StorageID = 0;
    int32_t EventTypeID = 0;
    int32_t AdjustmentTypeID = 0;
    double QtyEntered = 0;
    // The change of a spoiled or expired adjustment.
    double Quantity = 0;
    int32_t UnitID = 0;
    QString Description;
    QString Notes;
    int32_t ProductID = 0;
    int32_t CropTypeID = 0;
    bool EditMode = false;
    int32_t SourcePaddockID = 0;
    int32_t DeliveryID = 0;
    int32_t OutputClientID = 0;
    QString BatchNumber;
    int32_t ToStorageID = 0;
    int32_t LinkStorageHistoryID = 0;
    int32_t EventQuantID = 0;
    TDateTime ExpiryDate;
    // Stored by the produce writer only.
    double Cost = 0;
};

// Answers the row's StorageHistoryID, or -1 when the row to rewrite is not there.
int32_t UpdateInventoryEventsStorageHistory(TCropInventory& aInventory,
                                            const TStorageHistoryWrite& aRow);
// The same for produce storages: the quantity is stored as entered for every event type, with
// the event's cost (a produce storage's costs are its own, not the cost engine's), and no expiry
// date.
int32_t UpdateProduceInventoryEventsStorageHistory(TCropInventory& aInventory,
                                                   const TStorageHistoryWrite& aRow);
// Points the row at its linked row.
void SetStorageHistoryLink(TCropInventory& aInventory, int32_t aStorageHistoryID,
                           int32_t aLinkStorageHistoryID);
