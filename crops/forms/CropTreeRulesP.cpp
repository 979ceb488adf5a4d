/*
 * Applies the tick, multi-selection and painting rules of the crop trees as free functions whose
 * only stored state is the pointer to the main window. A tick enters through
 * ToggleLocationCheckbox, which copies it down the subtree, lets a first paddock supply the
 * seasons, unticks paddocks that do not fit, then brings the ancestors into step and announces the
 * end. Mouse and arrow keys both end in SelectTreeNode, which works on MultiSelected, a flag
 * separate from the tick. The hooks at the end turn ticks and flags into colours, fonts and text.
 */
#include "crops/forms/CropTreeRulesP.h"

#include "core/signals/mvSignalClient.h"
#include "crops/model/CropTreeActivityI.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "ui/controls/MvFormScale.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QApplication>
#include <QPainter>

namespace {

const QString CheckboxToggled = QStringLiteral("fTreeview_CheckboxToggled");
// The user info of a toggle signal: 1 goes out for each announced node, -1 once when the whole
// toggle is finished, so a listener can tell a single step from the end.
constexpr int32_t OneNodeToggled = 1;
constexpr int32_t TogglingDone = -1;
// DrawCropTreeNodeText draws a tractor beside a node whose ImageIndex is -1;
// SetCropTreeNodeAttributes puts 0 on unticked nodes, which takes the tractor away.
constexpr int TractorImageIndex = -1;
constexpr int UntickedImageIndex = 0;
// Splits a node's text into the name before it and a part drawn in blue after it; the bullet
// itself is not drawn.
constexpr QChar Bullet(0x2022);

// Returns a reference to the pointer so that the setter can write through it. The static is
// created on first use, so no other static has to be initialised earlier. The window is not owned
// here.
ICropActivityMain*& MainSlot()
{
    static ICropActivityMain* main = nullptr;
    return main;
}

ICropTreeActivity* TreeActivity()
{
    ICropActivityMain* main = CropActivityMain();
    return main ? main->TreeActivity() : nullptr;
}

// A node without data gives 0, which the callers pass on as an ordinary ID.
int32_t NodeID(const TMvTreeNode& aNode)
{
    const TCropNavTreeNode* data = CropNodeData(aNode);
    return data ? data->ID : 0;
}

// A null activity makes this a no-op, which is how UntickPaddocks works silently for a caller that
// passes nullptr.
void Announce(ICropTreeActivity* aActivity, TMvTreeNode* aNode, int32_t aUserInfo)
{
    if (aActivity)
        aActivity->SendActivitySignal(CheckboxToggled, QString(), aNode, aUserInfo);
}

// Holds the tree's painting until the change is complete, however it ends.
class TTreeUpdate
{
public:
    explicit TTreeUpdate(TMvTreeView& aTree)
        : fTree(aTree)
    {
        fTree.BeginUpdate();
    }
    ~TTreeUpdate() { fTree.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    TMvTreeView& fTree;
};

// Unticks the ticked paddocks aRefuse names, keeping their parents' ticks in step; each is
// announced to aAnnounceTo when given.
int UntickPaddocks(TMvTreeView& aTree, const std::function<bool(TMvTreeNode&)>& aRefuse,
                   ICropTreeActivity* aAnnounceTo)
{
    int count = 0;
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node)) {
        // aRefuse is asked last, so it sees only nodes that are ticked paddocks.
        if (!node->Checked() || !IsTickablePaddockNode(*node) || !aRefuse(*node))
            continue;
        node->SetChecked(false);
        // The ancestors are brought into step before the signal goes out, so a listener that reads
        // the tree finds no parent still ticked for this paddock alone.
        UpdateParentTicks(aTree, *node);
        ++count;
        Announce(aAnnounceTo, node, OneNodeToggled);
    }
    return count;
}

QString RemovedPaddocksMessage(int aRemoved, bool aOpenSeason, bool aSeasonChanged)
{
    const bool one = aRemoved == 1;
    // aSeasonChanged matters only together with aOpenSeason: with the latter false, the last pair
    // of texts is used whatever the former says.
    if (aOpenSeason && aSeasonChanged)
        return one ? QStringLiteral(
                         "Selected paddock already has a season open, or a Planting or "
                         "Harvesting has been done on it. This paddock has been removed from the "
                         "selection.")
                   : QStringLiteral("Some selected paddocks already have a season open, or a "
                                    "Planting or Harvesting has been done on them. These paddocks "
                                    "have been removed from the selection.");
    if (aOpenSeason)
        return one ? QStringLiteral("Selected paddock already has a season open. This paddock has "
                                    "been removed from the selection.")
                   : QStringLiteral("Some selected paddocks already have a season open. These "
                                    "paddocks have been removed from the selection.");
    return one ? QStringLiteral("A selected Paddock did not match the Season(s) of the first "
                                "Paddock selected, so the incompatible Paddock has been removed "
                                "from the selection.")
               : QStringLiteral("Some selected Paddocks did not match the Season(s) of the first "
                                "Paddock selected, so the incompatible Paddocks have been removed "
                                "from the selection.");
}

// A root has no parent, so its position comes from the tree instead. The last sibling gives null:
// with three children, the one at index 2 yields 3, which is not below the count.
TMvTreeNode* NextSibling(const TMvTreeView& aTree, TMvTreeNode& aNode)
{
    if (TMvTreeNode* parent = aNode.Parent()) {
        const int index = parent->indexOfChild(&aNode) + 1;
        return index < parent->ChildCount() ? parent->Child(index) : nullptr;
    }
    const int index = aTree.indexOfTopLevelItem(&aNode) + 1;
    return index < aTree.RootCount() ? aTree.Root(index) : nullptr;
}

void UnselectAll(TMvTreeView& aTree)
{
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        node->MultiSelected = false;
}

// Not hidden on its window, whether or not the window is on the screen yet.
bool Shown(const QWidget* aWidget)
{
    if (!aWidget)
        return false;
    // isVisible is false while the window itself is hidden, so the question is put relative to the
    // parent; a widget without a parent can only be asked directly.
    const QWidget* window = aWidget->parentWidget();
    return window ? aWidget->isVisibleTo(window) : aWidget->isVisible();
}

// Blanks and control characters off both ends.
QString TrimControls(const QString& aText)
{
    // The two ends close in on each other and stop when they meet, so a text of blanks alone gives
    // an empty string. A tab, "Lot 4" and a carriage return become "Lot 4"; a no-break space,
    // being above the plain blank, stays.
    qsizetype first = 0;
    qsizetype last = aText.size();
    while (first < last && aText.at(first).unicode() <= u' ')
        ++first;
    while (last > first && aText.at(last - 1).unicode() <= u' ')
        --last;
    return aText.mid(first, last - first);
}

} // namespace

ICropActivityMain* CropActivityMain()
{
    return MainSlot();
}

void SetCropActivityMain(ICropActivityMain* aMain)
{
    MainSlot() = aMain;
}

// The node itself counts, so asking about any one child answers whether its parent has a ticked
// child.
bool AnySiblingTicked(const TMvTreeView& aTree, const TMvTreeNode& aNode)
{
    if (const TMvTreeNode* parent = aNode.Parent()) {
        for (int i = 0; i < parent->ChildCount(); ++i)
            if (parent->Child(i)->Checked())
                return true;
        return false;
    }
    for (int i = 0; i < aTree.RootCount(); ++i)
        if (aTree.Root(i)->Checked())
            return true;
    return false;
}

int CountTickedPaddocks(const TMvTreeView& aTree)
{
    int count = 0;
    for (const TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        if (node->Checked() && IsTickablePaddockNode(*node))
            ++count;
    return count;
}

// Reaches two levels up and no further; a root has nothing to update.
void UpdateParentTicks(TMvTreeView& aTree, TMvTreeNode& aNode)
{
    TMvTreeNode* parent = aNode.Parent();
    if (!parent)
        return;
    // The parent must be settled first, because the grandparent's tick is worked out from it. A
    // parent for which HasOpenChild is false keeps the tick it has.
    if (HasOpenChild(parent))
        parent->SetChecked(AnySiblingTicked(aTree, aNode));
    TMvTreeNode* grandparent = parent->Parent();
    if (grandparent && HasOpenChild(grandparent))
        grandparent->SetChecked(parent->Checked() || AnySiblingTicked(aTree, *parent));
}

int UntickIncompatiblePaddocks(TMvTreeView& aTree, bool aBySeason, int32_t aSeasonID,
                               bool aOpenSeasonMode)
{
    ICropTreeActivity* activity = TreeActivity();
    if (!activity)
        return 0;
    return UntickPaddocks(
        aTree,
        [&](TMvTreeNode& aNode) {
            // The season test wins over the open-season mode when both are asked for, and
            // aSeasonID is read in the season test alone.
            const int32_t paddockID = NodeID(aNode);
            if (aBySeason)
                return !activity->PaddockHasSeason(paddockID, aSeasonID);
            if (aOpenSeasonMode)
                return !activity->CanTickPaddock(paddockID);
            return !activity->SameSeasonsAsFirstPaddock(paddockID);
        },
        activity);
}

void ToggleLocationCheckbox(TMvTreeView& aTree, TMvTreeNode& aNode)
{
    ICropActivityMain* main = CropActivityMain();
    ICropTreeActivity* activity = TreeActivity();
    const TCropCentreForm form = main ? main->CentreForm() : ccfNone;
    const bool closeSeason = form == ccfCloseSeason;
    // While the history is being edited in the close-season form, nothing is passed down the tree
    // and no signal goes out.
    if (closeSeason && activity && activity->ActivityHistoryEditing())
        return;
    const bool openSeason = form == ccfOpenSeason;
    // The form can be the open-season one only when main exists, so main needs no null test here.
    const bool seasonChanged = openSeason && main->OpenSeasonChanged();
    // The box has already changed, so this is the new value, which the whole subtree then takes.
    const bool ticking = aNode.Checked();
    // Refused before any signal is sent, so listeners never hear of the tick. Clearing the box of
    // a closed location is still allowed.
    if (const TCropNavTreeNode* data = CropNodeData(aNode); ticking && data && data->Inactive) {
        aNode.SetChecked(false);
        ShowMsg(QStringLiteral("Cannot tick a closed location."));
        return;
    }

    // The ticks set here go through SetChecked, which raises no tick event, so the tree's own
    // handler is not called back while they change.
    TNewSignalClient signalClient;
    Announce(activity, &aNode, OneNodeToggled);
    int removed = 0;
    {
        // The block ends before the final signal and the message box, so painting is released by
        // the time either of them runs.
        const TTreeUpdate update(aTree);
        // Must run before the incompatible paddocks are unticked, since outside open-season mode
        // they are compared with the first paddock. Once the seasons are set, later paddocks are
        // not offered as the first.
        const auto takeFirstPaddock = [&](TMvTreeNode& aTicked) {
            if (ticking && activity && !activity->SeasonsSet() && IsTickablePaddockNode(aTicked))
                activity->FirstPaddockTicked(NodeID(aTicked));
        };
        takeFirstPaddock(aNode);
        const int level = aNode.Level();
        // The walk is in tree order, so the subtree ends at the first node that is not deeper:
        // from level 1, nodes at levels 2, 3 and 2 are visited and the next one at level 1 stops
        // it.
        for (TMvTreeNode* node = aTree.Next(&aNode); node && node->Level() > level;
             node = aTree.Next(node)) {
            // A node that already has the value is neither announced again nor offered as the
            // first paddock.
            if (node->Checked() == ticking)
                continue;
            node->SetChecked(ticking);
            Announce(activity, node, OneNodeToggled);
            takeFirstPaddock(*node);
        }
        // The check applies to the main window's own location tree; other trees that use this
        // handler, and the close-season form, keep their ticks.
        if (!closeSeason && main && main->LocationTree() == &aTree)
            removed = UntickIncompatiblePaddocks(aTree, false, 0, openSeason);
        UpdateParentTicks(aTree, aNode);
        // Counted after the unticking, so a toggle whose paddocks were all removed leaves the
        // seasons unset and the next ticked paddock can supply them. An open season counts as set
        // even with no paddock ticked.
        const bool seasonsSet = CountTickedPaddocks(aTree) > 0 || openSeason;
        if (activity)
            activity->SetSeasonsSet(seasonsSet);
        if (!seasonsSet)
            signalClient.ChangeForKey(QStringLiteral("cLPU"), QString(), 0, nullptr);
    }
    Announce(activity, &aNode, TogglingDone);
    if (removed > 0)
        ShowMsg(RemovedPaddocksMessage(removed, openSeason, seasonChanged));
}

// The acceptance test is turned into a refusal, and no activity is passed, so these unticks are
// not announced.
int UntickRejectedPaddocks(TMvTreeView& aTree, const std::function<bool(TMvTreeNode&)>& aAccept)
{
    return UntickPaddocks(
        aTree, [&](TMvTreeNode& aNode) { return !aAccept(aNode); }, nullptr);
}

void ForEachTickedNode(ICropActivityMain& aMain, const std::function<void(TMvTreeNode&)>& aVisit)
{
    const TMvTreeView* tree = aMain.LocationTree();
    if (!tree)
        return;
    // The next node is looked up after the callback returns, so a callback may change ticks but
    // must not delete the node it was given.
    for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
        if (node->Checked())
            aVisit(*node);
}

void SelectTreeNode(TMvTreeView& aTree, TMvTreeNode& aNode, Qt::KeyboardModifiers aShift)
{
    const bool ctrl = aShift.testFlag(Qt::ControlModifier);
    if (!ctrl)
        UnselectAll(aTree);
    // This tree does not toggle a Ctrl-clicked node by itself after the click, so the node
    // simply takes the new value.
    const bool value = ctrl ? !aNode.MultiSelected : true;
    aNode.MultiSelected = value;
    // Starting at the first child covers all children, since SetSubtreeMultiSelected goes on
    // through the following siblings.
    if (aNode.ChildCount() > 0)
        SetSubtreeMultiSelected(aTree, aNode.Child(0), value);
    TMvTreeNode* parent = aNode.Parent();
    TMvTreeNode* grandparent = parent ? parent->Parent() : nullptr;
    if (value) {
        // Selecting the last unselected child of three completes the parent, and the grandparent
        // is looked at only when the parent has just become complete.
        if (parent && AllChildrenMultiSelected(*parent)) {
            parent->MultiSelected = true;
            if (grandparent && AllChildrenMultiSelected(*grandparent))
                grandparent->MultiSelected = true;
        }
    } else {
        // With one child taken out, neither ancestor is complete any more, so no check of the
        // other children is needed.
        if (parent)
            parent->MultiSelected = false;
        if (grandparent)
            grandparent->MultiSelected = false;
    }
    aTree.viewport()->update();
}

void HandleTreeMouseDown(TMvTreeView& aTree, TMvTreeNode* aNode, Qt::MouseButton,
                         Qt::KeyboardModifiers aShift, int aX, int aY)
{
    // A press beside the label, such as on the tick box, leaves the selection as it was.
    if (aNode && aTree.NodeAtLabel(QPoint(aX, aY)) == aNode)
        SelectTreeNode(aTree, *aNode, aShift);
}

// Moves from the tree's Selected node, not from the multi-selected ones. With no target in that
// direction the selection stays, and aKey is left unchanged for the caller.
void HandleTreeKeyDown(TMvTreeView& aTree, int& aKey, Qt::KeyboardModifiers aShift)
{
    TMvTreeNode* selected = aTree.Selected();
    if (!selected)
        return;
    TMvTreeNode* target = nullptr;
    switch (aKey) {
    case Qt::Key_Up:
        target = aTree.Node(aTree.AbsoluteIndex(selected) - 1);
        break;
    case Qt::Key_Down:
        target = aTree.Next(selected);
        break;
    case Qt::Key_Left:
        target = selected->Parent();
        break;
    case Qt::Key_Right:
        target = selected->ChildCount() > 0 ? selected->Child(0) : nullptr;
        break;
    default:
        return;
    }
    if (target)
        SelectTreeNode(aTree, *target, aShift);
}

void SetSubtreeMultiSelected(TMvTreeView& aTree, TMvTreeNode* aNode, bool aValue)
{
    // Passing a node itself would also change the siblings after it; to reach only what lies below
    // a node, pass its first child. Null does nothing.
    for (TMvTreeNode* node = aNode; node; node = NextSibling(aTree, *node)) {
        node->MultiSelected = aValue;
        if (node->ChildCount() > 0)
            SetSubtreeMultiSelected(aTree, node->Child(0), aValue);
    }
}

// True for a node without children, so it means something only for a real parent.
bool AllChildrenMultiSelected(const TMvTreeNode& aNode)
{
    for (int i = 0; i < aNode.ChildCount(); ++i)
        if (!aNode.Child(i)->MultiSelected)
            return false;
    return true;
}

bool AnyChildMultiSelected(const TMvTreeNode* aNode)
{
    if (!aNode)
        return false;
    for (int i = 0; i < aNode->ChildCount(); ++i)
        if (aNode->Child(i)->MultiSelected)
            return true;
    return false;
}

void SelectAllTopLevelNodes(TMvTreeView* aTree, bool aRefresh)
{
    ICropActivityMain* main = CropActivityMain();
    TMvTreeView* tree = aTree;
    // Tries the location tree, then the season tree, then the date tree, which is taken without a
    // visibility test. Shown is false for a null tree, so a missing tree falls through as a hidden
    // one does.
    if (!tree && main) {
        tree = main->LocationTree();
        if (!Shown(tree))
            tree = main->SeasonTree();
        if (!Shown(tree))
            tree = main->DateTree();
    }
    if (tree) {
        UnselectAll(*tree);
        for (int i = 0; i < tree->RootCount(); ++i) {
            // Ctrl keeps the roots selected so far. It also toggles, which works out as selecting
            // because UnselectAll has just cleared every flag.
            SelectTreeNode(*tree, *tree->Root(i), Qt::ControlModifier);
            tree->Root(i)->MultiSelected = true;
        }
    }
    if (aRefresh && main)
        main->DoActivityHistoryByLocation();
}

void SetCropTreeNodeAttributes(TMvTreeView& aTree, TMvTreeNode& aNode, TMvTreeItemState& aState)
{
    ICropActivityMain* main = CropActivityMain();
    const TCropCentreForm form = main ? main->CentreForm() : ccfNone;
    if (form == ccfNone)
        return;
    // In these two lists the mark follows MultiSelected when the tree allows several nodes and the
    // tree's own selection otherwise; ticks play no part.
    if (form == ccfActivityHistory || form == ccfToDoList) {
        if (aTree.MultiSelectEnabled()) {
            if (aNode.MultiSelected)
                aState.BackgroundColor = Qt::red;
        } else if (aState.Selected) {
            aState.BackgroundColor = Qt::red;
            aState.TextColor = Qt::white;
        }
        return;
    }
    if (aNode.MultiSelected) {
        aState.BackgroundColor = QApplication::palette("QMenu").color(QPalette::Window);
        // The flag is used up here: the node gets the menu background for this call, and the next
        // call finds the flag clear.
        aNode.MultiSelected = false;
    }
    if (aNode.Checked())
        aState.Font.setBold(true);
    else
        aNode.ImageIndex = UntickedImageIndex;
}

void DrawCropTreeNodeText(TMvTreeView& aTree, TMvTreeNode& aNode, QPainter& aPainter,
                          const QRect& aRect, bool& aDefaultDrawing, const TMvTreeItemState& aState)
{
    const QFontMetrics metrics = aPainter.fontMetrics();
    // Placed after the full text: a left edge at 40 and a text 100 wide put it at 140 plus the
    // scaled gap of 5. This happens before the early return below, so selected nodes get their
    // tractor too.
    if (aNode.ImageIndex == TractorImageIndex) {
        const float scale = FormScaleFactor(&aTree);
        QPixmap tractor;
        TLegacyDisplayScaling::LoadBitmapSizeFromResource(tractor, 16,
                                                          QStringLiteral("GREEN-TRACTOR"), scale);
        aPainter.drawPixmap(aRect.left() + metrics.horizontalAdvance(aNode.Text()) +
                                TDisplayScale::Scale(5, scale),
                            aRect.top(), tractor);
    }
    const QString text = TrimControls(aNode.Text());
    const qsizetype bullet = text.indexOf(Bullet);
    // Selected nodes and texts without a bullet are left to the tree's default drawing, which
    // keeps their highlight colours.
    if (aNode.MultiSelected || aState.Selected || bullet < 0)
        return;
    const QString name = text.left(bullet);
    aPainter.setPen(aState.TextColor.isValid() ? aState.TextColor
                                               : aTree.palette().color(QPalette::Text));
    aPainter.drawText(aRect, int(Qt::AlignLeft | Qt::AlignVCenter), name);
    // The second part starts one pixel after the name and may run to the edge of the viewport, as
    // aRect covers only the node's own text area.
    const int left = aRect.left() + metrics.horizontalAdvance(name) + 1;
    aPainter.setPen(Qt::blue);
    aPainter.drawText(QRect(left, aRect.top(), aTree.viewport()->width() - left, aRect.height()),
                      int(Qt::AlignLeft | Qt::AlignVCenter), text.mid(bullet + 1));
    // Switched off only on this path, where both parts have been drawn; otherwise the tree would
    // paint the full text over them.
    aDefaultDrawing = false;
}

void HighlightSelectedTreeNode(TMvTreeView& aTree, TMvTreeNode& aNode, TMvTreeItemState& aState)
{
    const bool selected = aTree.MultiSelectEnabled() ? aNode.MultiSelected : aState.Selected;
    if (!selected)
        return;
    aState.BackgroundColor = Qt::red;
    aState.TextColor = Qt::white;
}
