#include "ui/controls/MvTreeCombo.h"

namespace {

// Each node's model item carries its node, so that the current item tells its node at any
// level of the tree.
constexpr int NodeRole = Qt::UserRole + 0x4e;

} // namespace

TMvTreeCombo::TMvTreeCombo(QWidget* parent)
    : QComboBox(parent)
    , fTree(new TMvTreeView)
{
    setModel(fTree->model());
    setView(fTree);
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { emit NodeSelected(SelectedNode()); });
}

TMvTreeNode* TMvTreeCombo::AddChild(TMvTreeNode* aParent, const QString& aText)
{
    TMvTreeNode* node = fTree->AddChild(aParent, aText);
    node->setData(0, NodeRole, QVariant::fromValue(static_cast<void*>(node)));
    return node;
}

TMvTreeNode* TMvTreeCombo::AddChildObject(TMvTreeNode* aParent, const QString& aText,
                                          std::unique_ptr<QObject> aData)
{
    TMvTreeNode* node = AddChild(aParent, aText);
    node->SetData(std::move(aData));
    return node;
}

void TMvTreeCombo::Clear()
{
    fTree->Clear();
    setCurrentIndex(-1);
}

TMvTreeNode* TMvTreeCombo::SelectedNode() const
{
    const QVariant node = currentData(NodeRole);
    return node.isValid() ? static_cast<TMvTreeNode*>(node.value<void*>()) : nullptr;
}

void TMvTreeCombo::SetSelectedNode(TMvTreeNode* aNode)
{
    if (!aNode) {
        setCurrentIndex(-1);
        return;
    }
    // The combo counts its items below its root: the node is chosen among its siblings.
    const QModelIndex index = fTree->indexFromItem(aNode);
    const QModelIndex root = rootModelIndex();
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
    setRootModelIndex(root);
}

void TMvTreeCombo::showPopup()
{
    fTree->expandAll();
    QComboBox::showPopup();
}
