#pragma once

// Routines over the nodes of the crop navigation trees, whose data objects are
// TCropNavTreeNode.

#include "crops/trees/CropNavTreeNodeX.h"

class TMvTreeNode;
class TMvTreeView;

// The node's crop data; null for a node without data or with data of another kind.
TCropNavTreeNode* CropNodeData(const TMvTreeNode& aNode);

// The first node, depth-first from the first node, whose data has that ID and kind; nodes
// without data are passed over. Null when there is none.
TMvTreeNode* FindTreeNodeByID(const TMvTreeView& aTree, int32_t aID,
                              TCropNavTreeNodeType aNodeType);
