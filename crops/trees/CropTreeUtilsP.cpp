#include "crops/trees/CropTreeUtilsP.h"

#include "ui/controls/MvTreeView.h"

namespace {

TMvTreeNode* FindBelow(TMvTreeNode& aNode, int32_t aID, TCropNavTreeNodeType aNodeType)
{
    const TCropNavTreeNode* data = CropNodeData(aNode);
    if (data && data->ID == aID && data->NodeType == aNodeType)
        return &aNode;
    for (int i = 0; i < aNode.ChildCount(); ++i)
        if (TMvTreeNode* found = FindBelow(*aNode.Child(i), aID, aNodeType))
            return found;
    return nullptr;
}

} // namespace

TCropNavTreeNode* CropNodeData(const TMvTreeNode& aNode)
{
    return qobject_cast<TCropNavTreeNode*>(aNode.Data());
}

TMvTreeNode* FindTreeNodeByID(const TMvTreeView& aTree, int32_t aID, TCropNavTreeNodeType aNodeType)
{
    for (int i = 0; i < aTree.RootCount(); ++i)
        if (TMvTreeNode* found = FindBelow(*aTree.Root(i), aID, aNodeType))
            return found;
    return nullptr;
}
