#pragma once

// The tree of delivery storages (storage type 4): each client that owns one, under it the
// delivery locations it delivers to, under each location the delivery groups; a group node
// stands for one storage row. The tree owns the TCropNavTreeNode of every node.

#include <QString>
#include <cstdint>
#include <vector>

class TDbDatabase;
class TMvTreeCombo;
class TMvTreeView;

struct TStorageTreeRows
{
    struct TClient
    {
        int32_t ClientID = 0;
        QString Name;
    };
    struct TStorage
    {
        int32_t StorageID = 0;
        int32_t DelLocID = 0;
        QString DeliveryGroup;
        int32_t ClientID = 0;
        QString DelLoc;
    };
    // By client name.
    std::vector<TClient> Clients;
    // By client, location name and group name.
    std::vector<TStorage> Storages;
};

// The two queries the tree is built from. aClientID 0 takes every client; aHomeModule 0 is
// cropping, 1 livestock. The active filter limits the storages (never the clients) to groups
// that are active (aShowActive), inactive (aShowInactive), both, or none.
TStorageTreeRows LoadStorageTreeRows(TDbDatabase& aDatabase, int32_t aClientID, int32_t aHomeModule,
                                     bool aUseActiveFilter, bool aShowActive, bool aShowInactive);

// Clears the tree and fills it from the open dataset, then sorts and expands it.
void PopulateStorageTree(TMvTreeView& aTree, int32_t aClientID, int32_t aHomeModule,
                         bool aUseActiveFilter, bool aShowActive, bool aShowInactive);
void PopulateStorageTree(TDbDatabase& aDatabase, TMvTreeView& aTree, int32_t aClientID,
                         int32_t aHomeModule, bool aUseActiveFilter, bool aShowActive,
                         bool aShowInactive);

// Empty the tree, or the combo's list, and free the nodes' data objects.
void ClearTreeViewNodes(TMvTreeView& aTree);
void ClearTreeComboNodes(TMvTreeCombo& aCombo);
