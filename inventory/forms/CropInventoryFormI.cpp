/*
 * Keeps both values in function-local statics, handed out by reference for writing.
 */
#include "inventory/forms/CropInventoryFormI.h"

ICropInventoryForm*& frmCropInventory()
{
    static ICropInventoryForm* form = nullptr;
    return form;
}

int32_t& CurrentStorageID()
{
    static int32_t storageID = 0;
    return storageID;
}
