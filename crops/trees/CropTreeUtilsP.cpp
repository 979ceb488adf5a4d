#include "crops/trees/CropTreeUtilsP.h"

#include "platform/db/DbDataSet.h"
#include "platform/db/DbQuery.h"
#include "ui/controls/MvChecklist.h"
#include "ui/controls/MvTreeView.h"

#include <functional>

namespace {

constexpr int NodeStateIndex = 2;

TMvTreeNode* FindNode(const TMvTreeView& aTree,
                      const std::function<bool(const TCropNavTreeNode&)>& aMatch)
{
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        if (const TCropNavTreeNode* data = CropNodeData(*node); data && aMatch(*data))
            return node;
    return nullptr;
}

template <class TCursor> TCropTickedNodeListPtr TickedNodesOf(TCursor& aDataSet)
{
    const qint64 count = aDataSet.RecordCount();
    if (count <= 0)
        return nullptr;
    auto list = std::make_unique<TCropTickedNodeList>();
    aDataSet.First();
    for (qint64 i = 0; i < count && !aDataSet.Eof(); ++i) {
        TCropTickedNode item;
        item.fPaddockID = aDataSet.FieldByName(QStringLiteral("PaddockID")).AsInteger();
        list->push_back(item);
        aDataSet.Next();
    }
    return list;
}

} // namespace

TCropNavTreeNode* CropNodeData(const TMvTreeNode& aNode)
{
    return qobject_cast<TCropNavTreeNode*>(aNode.Data());
}

std::unique_ptr<TCropNavTreeNode> NewCropNodeData(TCropNavTreeNodeType aNodeType, int32_t aID,
                                                  const QString& aCaption)
{
    auto data = std::make_unique<TCropNavTreeNode>();
    data->ID = aID;
    data->NodeType = aNodeType;
    data->Caption = aCaption;
    data->DisplayText = aCaption;
    return data;
}

void SetCropNodeSlots(TMvTreeNode& aNode, const QString& aStringData1, const QString& aStringData2)
{
    aNode.StateIndex = NodeStateIndex;
    aNode.StringData1 = aStringData1;
    aNode.StringData2 = aStringData2;
}

TMvTreeNode* FindTreeNodeByID(const TMvTreeView& aTree, int32_t aID, TCropNavTreeNodeType aNodeType)
{
    return FindNode(aTree, [&](const TCropNavTreeNode& data) {
        return data.ID == aID && data.NodeType == aNodeType;
    });
}

TMvTreeNode* FindTreeNodeByDisplayText(const TMvTreeView& aTree, const QString& aText,
                                       TCropNavTreeNodeType aNodeType)
{
    return FindNode(aTree, [&](const TCropNavTreeNode& data) {
        return data.NodeType == aNodeType &&
               QString::compare(data.DisplayText, aText, Qt::CaseInsensitive) == 0;
    });
}

TMvTreeNode* FindFirstTreeNodeAtLevel(const TMvTreeView& aTree, int aLevel)
{
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        if (node->Level() == aLevel)
            return node;
    return nullptr;
}

void ScrollTreeToTop(TMvTreeView& aTree)
{
    aTree.scrollToTop();
}

void FreeTreeNodeData(TMvTreeView& aTree)
{
    aTree.BeginUpdate();
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        node->SetData(nullptr);
    aTree.EndUpdate();
}

bool HasOpenChild(const TMvTreeNode* aNode)
{
    if (!aNode)
        return false;
    for (int i = 0; i < aNode->ChildCount(); ++i) {
        const TCropNavTreeNode* data = CropNodeData(*aNode->Child(i));
        if (!data || !data->Inactive)
            return true;
    }
    return false;
}

bool IsTickablePaddockNode(const TMvTreeNode& aNode)
{
    const int level = aNode.Level();
    return (level == 1 && !HasOpenChild(&aNode)) || level == 2;
}

void FreeTickedNodeList(TCropTickedNodeListPtr& aList)
{
    aList.reset();
}

bool TickedNodeListHasPaddock(const TCropTickedNodeList* aList, int32_t aPaddockID)
{
    if (!aList)
        return false;
    for (const TCropTickedNode& item : *aList)
        if (item.fPaddockID == aPaddockID)
            return true;
    return false;
}

TCropTickedNodeListPtr TickedNodeListFromDataSet(IDbDataSet& aDataSet)
{
    return TickedNodesOf(aDataSet);
}

TCropTickedNodeListPtr TickedNodeListFromDataSet(TDbQuery& aDataSet)
{
    return TickedNodesOf(aDataSet);
}

QString TickedNodeListToCommaText(const TCropTickedNodeList* aList)
{
    QStringList ids;
    if (aList)
        for (const TCropTickedNode& item : *aList)
            ids << QString::number(item.fPaddockID);
    return ids.join(u',');
}

QString StringListToCommaText(const QStringList& aList)
{
    return aList.isEmpty() ? QStringLiteral("-1") : aList.join(u',');
}

void FreeCheckListItemObjects(TMvCheckList& aCheckList)
{
    for (int i = 0; i < aCheckList.count(); ++i) {
        delete aCheckList.ItemObject(i);
        aCheckList.SetItemObject(i, nullptr);
    }
}

void CopyDataSetRecords(IDbDataSet& aSource, IDbDataSet& aTarget, const QStringList& aExcludeFields,
                        bool aAllRecords)
{
    if (aSource.IsEmpty())
        return;
    const auto excluded = [&](const QString& name) {
        return aExcludeFields.contains(name, Qt::CaseInsensitive);
    };
    const auto copyCurrent = [&] {
        aTarget.Append();
        for (int i = 0; i < aSource.FieldCount(); ++i) {
            const TDbField source = aSource.Fields(i);
            const QString name = source.FieldName();
            if (excluded(name))
                continue;
            if (TDbField target = aTarget.FindField(name); target.IsValid())
                target.SetValue(source.Value());
        }
        aTarget.Post();
    };
    if (!aAllRecords) {
        copyCurrent();
        return;
    }
    const qint64 count = aSource.RecordCount();
    aSource.First();
    for (qint64 i = 0; i < count && !aSource.Eof(); ++i) {
        copyCurrent();
        aSource.Next();
    }
}
