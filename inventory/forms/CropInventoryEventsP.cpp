/*
 * Writes rows of the storage history table StrgH through the inventory's database. One writer
 * serves both public write functions, and a flag picks the rules for quantities, expiry date and
 * cost. The ID it returns for a new row is what a caller needs to join two rows with
 * SetStorageHistoryLink.
 */
#include "inventory/forms/CropInventoryEventsP.h"

#include "crops/model/CropTypesX.h"
#include "inventory/engine/CropInventoryP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"

namespace {

constexpr int32_t AdjustmentEvent = 3;

// The storage history by StorageHistoryID.
void OpenStorageHistory(TDbTable& aTable)
{
    aTable.SetTableName(QStringLiteral("StrgH"));
    aTable.SetIndexName(QStringLiteral("StrgH"));
    aTable.Open();
}

int32_t WriteStorageHistory(TCropInventory& aInventory, const TStorageHistoryWrite& aRow,
                            bool aProduce)
{
    TDbTable history(&aInventory.InventoryData().Database());
    OpenStorageHistory(history);
    if (aRow.EditMode) {
        // Leaves before anything is edited when the row is gone, so the caller can tell by the -1.
        if (!history.FindKey({aRow.StorageHistoryID}))
            return -1;
        history.Edit();
    } else {
        history.Append();
    }
    const auto set = [&history](const char* aField, const QVariant& aValue) {
        history.SetFieldValue(QLatin1String(aField), aValue);
    };
    set("StorageID", aRow.StorageID);
    set("EventTypeID", aRow.EventTypeID);
    set("Date", aRow.Date > 0 ? QVariant(aRow.Date.ToDateTime()) : QVariant());
    set("AdjustmentTypeID", aRow.AdjustmentTypeID);
    // An edited adjustment of an input storage falls through both branches, so its three stored
    // quantities stay as they are.
    if (aProduce || aRow.EventTypeID != AdjustmentEvent) {
        set("Quantity", aRow.QtyEntered);
    } else if (!aRow.EditMode) {
        const auto batch = aInventory.GetInventoryBatch(aRow.StorageID, aRow.ProductID,
                                                        aRow.BatchNumber, aRow.ExpiryDate);
        // This must see the batch before its quantity is changed. With 40 on hand and 35 entered,
        // the row gets start 40, end 35 and quantity -5. Without a batch the start is 0 and the
        // quantity is the entered amount.
        const double start = batch ? batch->Quantity() : 0;
        set("StartQuantity", start);
        set("EndQuantity", aRow.QtyEntered);
        // For spoiled or expired stock the caller's own figure is stored instead of the
        // difference.
        const bool bad = aRow.AdjustmentTypeID == iatSpoiled || aRow.AdjustmentTypeID == iatExpired;
        set("Quantity", bad ? aRow.Quantity : aRow.QtyEntered - start);
    }
    // Without a date the field is not set, so an edited row keeps the date it has. The source
    // paddock below works the same way.
    if (!aProduce && aRow.ExpiryDate > 0)
        set("ExpiryDate", aRow.ExpiryDate.ToDateTime());
    set("UnitID", aRow.UnitID);
    set("UserDescription", aRow.Description);
    set("UserNotes", aRow.Notes);
    set("ProductID", aRow.ProductID);
    set("Cost", aProduce ? QVariant(aRow.Cost) : QVariant());
    set("CropTypeID", aRow.CropTypeID);
    set("DeliveryID", aRow.DeliveryID);
    set("OutputClientID", aRow.OutputClientID);
    if (aRow.SourcePaddockID != 0)
        set("SourcePaddockID", aRow.SourcePaddockID);
    set("BatchNumber", aRow.BatchNumber);
    set("ToStorageID", aRow.ToStorageID);
    set("LinkStorageHistoryID", aRow.LinkStorageHistoryID);
    set("EventQuantID", aRow.EventQuantID);
    history.Post();
    // Read after the post, since the writer itself gives a new row no ID.
    return history.FieldByName(QStringLiteral("StorageHistoryID")).AsInteger();
}

} // namespace

int32_t UpdateInventoryEventsStorageHistory(TCropInventory& aInventory,
                                            const TStorageHistoryWrite& aRow)
{
    return WriteStorageHistory(aInventory, aRow, false);
}

int32_t UpdateProduceInventoryEventsStorageHistory(TCropInventory& aInventory,
                                                   const TStorageHistoryWrite& aRow)
{
    return WriteStorageHistory(aInventory, aRow, true);
}

void SetStorageHistoryLink(TCropInventory& aInventory, int32_t aStorageHistoryID,
                           int32_t aLinkStorageHistoryID)
{
    TDbTable history(&aInventory.InventoryData().Database());
    OpenStorageHistory(history);
    // A row that no longer exists is passed over without a message.
    if (!history.FindKey({aStorageHistoryID}))
        return;
    history.Edit();
    history.SetFieldValue(QStringLiteral("LinkStorageHistoryID"), aLinkStorageHistoryID);
    history.Post();
}
