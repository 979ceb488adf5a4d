#pragma once

// The navigation tree of the farm records: nodes with a text, a data object the node owns, two
// string slots, a check box, an image and a state index, and a multi-selected flag; additions
// bracketed by BeginUpdate and EndUpdate; hooks through which a form sets a node's font and
// colours and draws its text itself.

#include <QColor>
#include <QFont>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <vector>

class TMvTreeView;

class TMvTreeNode : public QTreeWidgetItem
{
public:
    explicit TMvTreeNode(const QString& aText);
    ~TMvTreeNode() override;
    TMvTreeNode(const TMvTreeNode&) = delete;
    TMvTreeNode& operator=(const TMvTreeNode&) = delete;

    QString Text() const { return text(0); }
    void SetText(const QString& aText) { setText(0, aText); }

    // The node's data object; the node frees it when it goes or gets another.
    QObject* Data() const { return fData.get(); }
    void SetData(std::unique_ptr<QObject> aData) { fData = std::move(aData); }
    bool HasData() const { return fData != nullptr; }

    QString StringData1;
    QString StringData2;
    int ImageIndex = -1;
    int StateIndex = -1;
    bool MultiSelected = false;

    bool Checked() const { return checkState(0) == Qt::Checked; }
    // Changing the tick from code does not raise the tree's toggle event.
    void SetChecked(bool aChecked);

    // 0 for a root node.
    int Level() const;
    TMvTreeNode* Parent() const { return static_cast<TMvTreeNode*>(parent()); }
    int ChildCount() const { return childCount(); }
    TMvTreeNode* Child(int aIndex) const { return static_cast<TMvTreeNode*>(child(aIndex)); }
    TMvTreeView* TreeView() const;

private:
    friend class TMvTreeView;
    std::unique_ptr<QObject> fData;
    // The tick the toggle event last reported, to tell a tick change from a text change.
    bool fTicked = false;
};

// What the node-attribute hook may change before a node is drawn.
struct TMvTreeItemState
{
    QFont Font;
    QColor TextColor;
    QColor BackgroundColor;
    bool Selected = false;
    bool Focused = false;
};

class TMvTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    using TToggleCheckboxEvent = std::function<void(TMvTreeView& aTree, TMvTreeNode& aNode)>;
    using TCalcNodeAttributesEvent =
        std::function<void(TMvTreeView& aTree, TMvTreeNode& aNode, TMvTreeItemState& aState)>;
    // Clear aDefaultDrawing to keep the tree from drawing the text after the hook drew it.
    using TDrawTextEvent =
        std::function<void(TMvTreeView& aTree, TMvTreeNode& aNode, QPainter& aPainter,
                           const QRect& aRect, bool& aDefaultDrawing, const TMvTreeItemState&)>;

    explicit TMvTreeView(QWidget* parent = nullptr);

    // A new last child of aParent, or a new last root node when aParent is null.
    TMvTreeNode* AddChild(TMvTreeNode* aParent, const QString& aText);
    TMvTreeNode* AddChildObject(TMvTreeNode* aParent, const QString& aText,
                                std::unique_ptr<QObject> aData);
    // A node of no tree yet: a large tree is built apart and added at once, which spares the
    // view a change notice per node. Children added to it stay with it.
    static std::unique_ptr<TMvTreeNode> NewNode(const QString& aText,
                                                std::unique_ptr<QObject> aData = nullptr);
    static TMvTreeNode* AddDetachedChild(TMvTreeNode& aParent, const QString& aText,
                                         std::unique_ptr<QObject> aData = nullptr);
    // The nodes, with everything below them, as new last root nodes.
    void AddRoots(std::vector<std::unique_ptr<TMvTreeNode>> aRoots);
    // Every node goes, and the data objects it owns with it.
    void Clear();

    // Nodes in index order: depth-first, parents before their children.
    int Count() const;
    TMvTreeNode* Node(int aAbsoluteIndex) const;
    int AbsoluteIndex(const TMvTreeNode* aNode) const;
    TMvTreeNode* First() const;
    TMvTreeNode* Next(const TMvTreeNode* aNode) const;
    int RootCount() const { return topLevelItemCount(); }
    TMvTreeNode* Root(int aIndex) const { return static_cast<TMvTreeNode*>(topLevelItem(aIndex)); }
    TMvTreeNode* Selected() const;

    // While the count is above 0 the tree neither paints nor sorts.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return fUpdateCount > 0; }

    void SortAlphabetically();
    void FullExpand() { expandAll(); }
    // The node whose text is at the point; none over the indent, the box or empty space.
    TMvTreeNode* NodeAtLabel(const QPoint& aPoint) const;

    bool ShowCheckboxes() const { return fShowCheckboxes; }
    void SetShowCheckboxes(bool aValue);
    bool MultiSelectEnabled() const { return fMultiSelect; }
    void SetMultiSelectEnabled(bool aValue) { fMultiSelect = aValue; }

    TToggleCheckboxEvent OnToggleCheckbox;
    TCalcNodeAttributesEvent OnCalcNodeAttributes;
    TDrawTextEvent OnDrawText;

    // The state the node is drawn with, after the node-attribute hook.
    TMvTreeItemState NodeState(TMvTreeNode& aNode, const QStyleOptionViewItem& aOption);

private:
    void ItemChanged(QTreeWidgetItem* aItem, int aColumn);
    void ApplyCheckbox(TMvTreeNode& aNode) const;

    int fUpdateCount = 0;
    bool fShowCheckboxes = false;
    bool fMultiSelect = false;
    bool fSortingWas = false;
    friend class TMvTreeNode;
};
