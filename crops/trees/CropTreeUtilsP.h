#pragma once

// Routines over the nodes of the crop navigation trees, whose data objects are
// TCropNavTreeNode; the lists of ticked paddocks; comma lists of ids; and the copying of records
// between datasets.

#include "crops/model/CropTypesX.h"
#include "crops/trees/CropNavTreeNodeX.h"

#include <QStringList>
#include <memory>
#include <vector>

class IDbDataSet;
class TDbQuery;
class TMvCheckList;
class TMvTreeNode;
class TMvTreeView;

// The node's crop data; null for a node without data or with data of another kind.
TCropNavTreeNode* CropNodeData(const TMvTreeNode& aNode);

// The data object of a new crop tree node: its caption is also its display text.
std::unique_ptr<TCropNavTreeNode> NewCropNodeData(TCropNavTreeNodeType aNodeType, int32_t aID,
                                                  const QString& aCaption);
// The string slots and the state index every crop tree fill gives its nodes.
void SetCropNodeSlots(TMvTreeNode& aNode, const QString& aStringData1, const QString& aStringData2);

// The first node, depth-first from the first node, whose data has that ID and kind; nodes
// without data are passed over. Null when there is none.
TMvTreeNode* FindTreeNodeByID(const TMvTreeView& aTree, int32_t aID,
                              TCropNavTreeNodeType aNodeType);
// As FindTreeNodeByID, on the display text, whatever its letter case.
TMvTreeNode* FindTreeNodeByDisplayText(const TMvTreeView& aTree, const QString& aText,
                                       TCropNavTreeNodeType aNodeType);
// The first node in index order at that level; null when there is none.
TMvTreeNode* FindFirstTreeNodeAtLevel(const TMvTreeView& aTree, int aLevel);
void ScrollTreeToTop(TMvTreeView& aTree);
// Frees every node's data object; the nodes stay.
void FreeTreeNodeData(TMvTreeView& aTree);

// A child is open when its data does not mark it closed. False for no node.
bool HasOpenChild(const TMvTreeNode* aNode);
// A location the tick of which puts a paddock into an activity: a paddock none of whose
// sub-paddocks is open, or a sub-paddock.
bool IsTickablePaddockNode(const TMvTreeNode& aNode);

// The ticked paddocks of a location tree or of an activity. Where a routine may give "no
// list", it gives a null pointer, which differs from an empty list.
using TCropTickedNodeList = std::vector<TCropTickedNode>;
using TCropTickedNodeListPtr = std::unique_ptr<TCropTickedNodeList>;

void FreeTickedNodeList(TCropTickedNodeListPtr& aList);
bool TickedNodeListHasPaddock(const TCropTickedNodeList* aList, int32_t aPaddockID);
// One item per record, holding the record's "PaddockID"; no list for a dataset without records.
TCropTickedNodeListPtr TickedNodeListFromDataSet(IDbDataSet& aDataSet);
TCropTickedNodeListPtr TickedNodeListFromDataSet(TDbQuery& aDataSet);
// The PaddockIDs joined with ","; empty for no list or an empty one.
QString TickedNodeListToCommaText(const TCropTickedNodeList* aList);
// The items joined with ","; "-1" for an empty list, which no key matches.
QString StringListToCommaText(const QStringList& aList);

// Frees every item's object; the items stay, without objects.
void FreeCheckListItemObjects(TMvCheckList& aCheckList);

// Appends to the target the source's current record, or every record of the source from the
// first, with the values of the fields both have, less the excluded ones (any letter case).
void CopyDataSetRecords(IDbDataSet& aSource, IDbDataSet& aTarget, const QStringList& aExcludeFields,
                        bool aAllRecords);
