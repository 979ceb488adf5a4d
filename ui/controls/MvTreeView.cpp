#include "ui/controls/MvTreeView.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Lets the form's hooks set a node's font and colours and draw its text.
class TMvTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TMvTreeDelegate(TMvTreeView* aTree)
        : QStyledItemDelegate(aTree)
        , fTree(aTree)
    {}

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override
    {
        auto* node = static_cast<TMvTreeNode*>(fTree->itemFromIndex(aIndex));
        if (!node || (!fTree->OnCalcNodeAttributes && !fTree->OnDrawText)) {
            QStyledItemDelegate::paint(aPainter, aOption, aIndex);
            return;
        }
        const TMvTreeItemState state = fTree->NodeState(*node, aOption);
        QStyleOptionViewItem option(aOption);
        initStyleOption(&option, aIndex);
        option.font = state.Font;
        if (state.TextColor.isValid()) {
            option.palette.setColor(QPalette::Text, state.TextColor);
            option.palette.setColor(QPalette::HighlightedText, state.TextColor);
        }
        if (state.BackgroundColor.isValid())
            option.backgroundBrush = state.BackgroundColor;
        bool defaultDrawing = true;
        if (fTree->OnDrawText) {
            // The tree draws the row without its text; the hook decides about the text.
            const QString text = option.text;
            option.text.clear();
            const QWidget* widget = option.widget;
            QStyle* style = widget ? widget->style() : nullptr;
            if (style)
                style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);
            const QRect textRect =
                style ? style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget)
                      : option.rect;
            aPainter->save();
            aPainter->setFont(state.Font);
            fTree->OnDrawText(*fTree, *node, *aPainter, textRect, defaultDrawing, state);
            aPainter->restore();
            if (defaultDrawing) {
                aPainter->save();
                aPainter->setFont(state.Font);
                aPainter->setPen(state.TextColor.isValid()
                                     ? state.TextColor
                                     : option.palette.color(state.Selected
                                                                ? QPalette::HighlightedText
                                                                : QPalette::Text));
                aPainter->drawText(textRect, int(option.displayAlignment), text);
                aPainter->restore();
            }
            return;
        }
        QStyledItemDelegate::paint(aPainter, option, aIndex);
    }

private:
    TMvTreeView* fTree;
};

} // namespace

TMvTreeNode::TMvTreeNode(const QString& aText)
{
    setText(0, aText);
}

TMvTreeNode::~TMvTreeNode() = default;

void TMvTreeNode::SetChecked(bool aChecked)
{
    TMvTreeView* tree = TreeView();
    const QSignalBlocker blocker(tree);
    fTicked = aChecked;
    setCheckState(0, aChecked ? Qt::Checked : Qt::Unchecked);
}

int TMvTreeNode::Level() const
{
    int level = 0;
    for (const QTreeWidgetItem* up = parent(); up; up = up->parent())
        ++level;
    return level;
}

TMvTreeView* TMvTreeNode::TreeView() const
{
    return static_cast<TMvTreeView*>(treeWidget());
}

TMvTreeView::TMvTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new TMvTreeDelegate(this));
    connect(this, &QTreeWidget::itemChanged, this, &TMvTreeView::ItemChanged);
}

TMvTreeNode* TMvTreeView::AddChild(TMvTreeNode* aParent, const QString& aText)
{
    auto* node = new TMvTreeNode(aText);
    ApplyCheckbox(*node);
    const QSignalBlocker blocker(this);
    if (aParent)
        aParent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

TMvTreeNode* TMvTreeView::AddChildObject(TMvTreeNode* aParent, const QString& aText,
                                         std::unique_ptr<QObject> aData)
{
    TMvTreeNode* node = AddChild(aParent, aText);
    node->SetData(std::move(aData));
    return node;
}

std::unique_ptr<TMvTreeNode> TMvTreeView::NewNode(const QString& aText,
                                                  std::unique_ptr<QObject> aData)
{
    auto node = std::make_unique<TMvTreeNode>(aText);
    node->SetData(std::move(aData));
    return node;
}

TMvTreeNode* TMvTreeView::AddDetachedChild(TMvTreeNode& aParent, const QString& aText,
                                           std::unique_ptr<QObject> aData)
{
    std::unique_ptr<TMvTreeNode> node = NewNode(aText, std::move(aData));
    aParent.addChild(node.get());
    return node.release();
}

void TMvTreeView::AddRoots(std::vector<std::unique_ptr<TMvTreeNode>> aRoots)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(aRoots.size()));
    const std::function<void(TMvTreeNode&)> apply = [&](TMvTreeNode& node) {
        ApplyCheckbox(node);
        for (int i = 0; i < node.ChildCount(); ++i)
            apply(*node.Child(i));
    };
    for (std::unique_ptr<TMvTreeNode>& root : aRoots) {
        // A new node shows no box until it is given a tick state.
        if (fShowCheckboxes)
            apply(*root);
        items << root.release();
    }
    const QSignalBlocker blocker(this);
    addTopLevelItems(items);
}

void TMvTreeView::Clear()
{
    clear();
}

int TMvTreeView::Count() const
{
    int count = 0;
    for (const TMvTreeNode* node = First(); node; node = Next(node))
        ++count;
    return count;
}

TMvTreeNode* TMvTreeView::Node(int aAbsoluteIndex) const
{
    int index = 0;
    for (TMvTreeNode* node = First(); node; node = Next(node), ++index)
        if (index == aAbsoluteIndex)
            return node;
    return nullptr;
}

int TMvTreeView::AbsoluteIndex(const TMvTreeNode* aNode) const
{
    int index = 0;
    for (const TMvTreeNode* node = First(); node; node = Next(node), ++index)
        if (node == aNode)
            return index;
    return -1;
}

TMvTreeNode* TMvTreeView::First() const
{
    return topLevelItemCount() > 0 ? Root(0) : nullptr;
}

TMvTreeNode* TMvTreeView::Next(const TMvTreeNode* aNode) const
{
    if (!aNode)
        return nullptr;
    if (aNode->childCount() > 0)
        return aNode->Child(0);
    for (const QTreeWidgetItem* node = aNode; node; node = node->parent()) {
        QTreeWidgetItem* parent = node->parent();
        const int index = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(node))
                                 : indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node));
        const int siblings = parent ? parent->childCount() : topLevelItemCount();
        if (index + 1 < siblings)
            return static_cast<TMvTreeNode*>(parent ? parent->child(index + 1)
                                                    : topLevelItem(index + 1));
    }
    return nullptr;
}

TMvTreeNode* TMvTreeView::Selected() const
{
    return static_cast<TMvTreeNode*>(currentItem());
}

void TMvTreeView::BeginUpdate()
{
    if (fUpdateCount++ == 0) {
        fSortingWas = isSortingEnabled();
        setSortingEnabled(false);
        setUpdatesEnabled(false);
    }
}

void TMvTreeView::EndUpdate()
{
    if (fUpdateCount == 0 || --fUpdateCount > 0)
        return;
    setSortingEnabled(fSortingWas);
    setUpdatesEnabled(true);
}

void TMvTreeView::SortAlphabetically()
{
    sortItems(0, Qt::AscendingOrder);
}

TMvTreeNode* TMvTreeView::NodeAtLabel(const QPoint& aPoint) const
{
    QTreeWidgetItem* item = itemAt(aPoint);
    if (!item)
        return nullptr;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(item);
    option.text = item->text(0);
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (fShowCheckboxes)
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    text.setWidth(std::min(text.width(), option.fontMetrics.horizontalAdvance(option.text) + 6));
    return text.contains(aPoint) ? static_cast<TMvTreeNode*>(item) : nullptr;
}

void TMvTreeView::SetShowCheckboxes(bool aValue)
{
    fShowCheckboxes = aValue;
    const QSignalBlocker blocker(this);
    for (TMvTreeNode* node = First(); node; node = Next(node))
        ApplyCheckbox(*node);
}

TMvTreeItemState TMvTreeView::NodeState(TMvTreeNode& aNode, const QStyleOptionViewItem& aOption)
{
    TMvTreeItemState state;
    state.Font = aOption.font;
    state.Selected = aOption.state.testFlag(QStyle::State_Selected);
    state.Focused = aOption.state.testFlag(QStyle::State_HasFocus);
    if (OnCalcNodeAttributes)
        OnCalcNodeAttributes(*this, aNode, state);
    return state;
}

void TMvTreeView::ItemChanged(QTreeWidgetItem* aItem, int aColumn)
{
    auto* node = static_cast<TMvTreeNode*>(aItem);
    if (aColumn != 0 || !fShowCheckboxes || node->Checked() == node->fTicked)
        return;
    node->fTicked = node->Checked();
    if (OnToggleCheckbox)
        OnToggleCheckbox(*this, *node);
}

void TMvTreeView::ApplyCheckbox(TMvTreeNode& aNode) const
{
    if (fShowCheckboxes) {
        aNode.setFlags(aNode.flags() | Qt::ItemIsUserCheckable);
        if (aNode.data(0, Qt::CheckStateRole).isNull())
            aNode.setCheckState(0, Qt::Unchecked);
    } else {
        aNode.setFlags(aNode.flags() & ~Qt::ItemIsUserCheckable);
        aNode.setData(0, Qt::CheckStateRole, QVariant());
    }
}
