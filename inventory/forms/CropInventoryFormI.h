#pragma once

// The open inventory form as its dialogs reach it: the inventory facade they work through and
// the event table they refresh, and the storage selected in the form's tree. The form sets the
// reference while it is open; without it the dialogs cannot run.

#include <cstdint>

class TCropInventory;
class TMvMemTable;

class ICropInventoryForm
{
public:
    virtual ~ICropInventoryForm() = default;
    virtual TCropInventory& CropInventory() = 0;
    // Reloads the form's inventory event table after a dialog changed events.
    virtual void RefreshInventoryTable() = 0;
    // The storage-history memory table, on the row the water events dialog edits (a new
    // appended row for a new event); null while the form has none.
    virtual TMvMemTable* StorageHistoryMemTable() { return nullptr; }
};

// The open inventory form, or null.
ICropInventoryForm*& frmCropInventory();
// The StorageID selected in the open form's storage tree.
int32_t& CurrentStorageID();
