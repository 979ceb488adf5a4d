#pragma once

// A drop-down whose list is a navigation tree: the nodes are those of a TMvTreeView, and the
// chosen node, at any level, is the combo's current item.

#include "ui/controls/MvTreeView.h"

#include <QComboBox>

class TMvTreeCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TMvTreeCombo(QWidget* parent = nullptr);

    // The nodes of the list.
    TMvTreeView& Tree() const { return *fTree; }
    TMvTreeNode* AddChild(TMvTreeNode* aParent, const QString& aText);
    TMvTreeNode* AddChildObject(TMvTreeNode* aParent, const QString& aText,
                                std::unique_ptr<QObject> aData);
    // Every node goes, and the data objects it owns with it.
    void Clear();

    // Null when nothing is chosen.
    TMvTreeNode* SelectedNode() const;
    void SetSelectedNode(TMvTreeNode* aNode);

    void showPopup() override;

signals:
    void NodeSelected(TMvTreeNode* aNode);

private:
    TMvTreeView* fTree;
};
