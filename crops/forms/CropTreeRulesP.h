#pragma once

// The tick, multi-selection and drawing rules of the crop navigation trees, shared by the crop
// main window, the season and planting forms, the storage set-up and the crop inventory
// screens. A location tick puts paddocks into the activity being edited; the first ticked
// paddock gives the activity its seasons, and paddocks that do not fit them are unticked again.

#include "crops/forms/CropActivityMainI.h"
#include "ui/controls/MvTreeView.h"

#include <functional>

class QPainter;
class QRect;

// The process-wide crop main window the rules consult; the window registers itself while it
// lives. Null when there is none.
ICropActivityMain* CropActivityMain();
void SetCropActivityMain(ICropActivityMain* aMain);

// True when the node or a sibling of it (a root for a root) is ticked.
bool AnySiblingTicked(const TMvTreeView& aTree, const TMvTreeNode& aNode);
// The ticked paddocks that an activity would be done on.
int CountTickedPaddocks(const TMvTreeView& aTree);
// A parent whose children are open shows whether any of them is ticked; so does the
// grandparent.
void UpdateParentTicks(TMvTreeView& aTree, TMvTreeNode& aNode);
// Unticks the ticked paddocks that cannot join the activity: by season, those without the
// season; in open-season mode, those that may not take a new season; otherwise those whose
// seasons are not the first ticked paddock's. The number unticked.
int UntickIncompatiblePaddocks(TMvTreeView& aTree, bool aBySeason, int32_t aSeasonID,
                               bool aOpenSeasonMode);
// The location tree's tick event: the node's box has changed already.
void ToggleLocationCheckbox(TMvTreeView& aTree, TMvTreeNode& aNode);
// Unticks the ticked paddocks the callback refuses; the number unticked.
int UntickRejectedPaddocks(TMvTreeView& aTree, const std::function<bool(TMvTreeNode&)>& aAccept);
// Every ticked node of the main window's location tree, in tree order.
void ForEachTickedNode(ICropActivityMain& aMain, const std::function<void(TMvTreeNode&)>& aVisit);

// Multi-selection: a click selects the node with everything below it (Ctrl adds to the
// selection or takes the node out of it); a parent all of whose children are selected is
// selected too.
void SelectTreeNode(TMvTreeView& aTree, TMvTreeNode& aNode, Qt::KeyboardModifiers aShift);
void HandleTreeMouseDown(TMvTreeView& aTree, TMvTreeNode* aNode, Qt::MouseButton aButton,
                         Qt::KeyboardModifiers aShift, int aX, int aY);
// The arrow keys (Qt key codes) select the previous or next node in index order, the parent or
// the first child; other keys do nothing.
void HandleTreeKeyDown(TMvTreeView& aTree, int& aKey, Qt::KeyboardModifiers aShift);
// The node and each following sibling, with all their descendants.
void SetSubtreeMultiSelected(TMvTreeView& aTree, TMvTreeNode* aNode, bool aValue);
bool AllChildrenMultiSelected(const TMvTreeNode& aNode);
bool AnyChildMultiSelected(const TMvTreeNode* aNode);
// Selects every root with its subtree: of aTree, or else of the main window's visible tree;
// aRefresh reloads the history for the locations.
void SelectAllTopLevelNodes(TMvTreeView* aTree, bool aRefresh);

// The node-attribute and draw-text hooks of the crop trees.
void SetCropTreeNodeAttributes(TMvTreeView& aTree, TMvTreeNode& aNode, TMvTreeItemState& aState);
void DrawCropTreeNodeText(TMvTreeView& aTree, TMvTreeNode& aNode, QPainter& aPainter,
                          const QRect& aRect, bool& aDefaultDrawing,
                          const TMvTreeItemState& aState);
// The node-attribute hook of the inventory trees: a selected node in white on red.
void HighlightSelectedTreeNode(TMvTreeView& aTree, TMvTreeNode& aNode, TMvTreeItemState& aState);
