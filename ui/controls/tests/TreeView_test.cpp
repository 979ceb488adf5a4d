// The navigation tree and its drop-down: nodes in index order, owned data objects, ticks that
// the user changes, the update bracket, sorting, the label hit test and the drawing hooks.

#include "ui/controls/MvTreeCombo.h"
#include "ui/controls/MvTreeView.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Roots "B" and "A"; "B" holds "b2" (which holds "x") and "b1".
struct TSampleTree
{
    // Tree has to stay the first member: members are initialised in the order of their
    // declaration, and each node below is made by a call on Tree, with its parent node already
    // set.
    TMvTreeView Tree;
    TMvTreeNode* B;
    TMvTreeNode* B2;
    TMvTreeNode* X;
    TMvTreeNode* B1;
    TMvTreeNode* A;
    TSampleTree()
        : B(Tree.AddChild(nullptr, "B"))
        , B2(Tree.AddChild(B, "b2"))
        , X(Tree.AddChild(B2, "x"))
        , B1(Tree.AddChild(B, "b1"))
        , A(Tree.AddChild(nullptr, "A"))
    {}
    // Walks the tree with First and Next and writes each node as its text followed by its level,
    // so "b2" on level 1 reads "b21" and the root "A" reads "A0".
    QStringList Texts() const
    {
        QStringList texts;
        for (const TMvTreeNode* node = Tree.First(); node; node = Tree.Next(node))
            texts << node->Text() + QString::number(node->Level());
        return texts;
    }
};

TEST(TreeView, NodesRunDepthFirstWithTheirLevelsAndAbsoluteIndices)
{
    TSampleTree sample;
    EXPECT_EQ(sample.Texts(), (QStringList{"B0", "b21", "x2", "b11", "A0"}));
    EXPECT_EQ(sample.Tree.Count(), 5);
    // Absolute indices count from 0 in walking order, children before the next sibling: B 0, b2 1,
    // x 2, b1 3, A 4. Index 5 is one past the end and gives null.
    EXPECT_EQ(sample.Tree.Node(3), sample.B1);
    EXPECT_EQ(sample.Tree.Node(5), nullptr);
    EXPECT_EQ(sample.Tree.AbsoluteIndex(sample.A), 4);
    EXPECT_EQ(sample.X->Parent(), sample.B2);
    EXPECT_EQ(sample.Tree.RootCount(), 2);

    TMvTreeView empty;
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(TreeView, ANodeOwnsItsDataObject)
{
    TSampleTree sample;
    // A QPointer turns null when its object is destroyed, so it can watch an object that the node
    // owns without keeping it alive.
    QPointer<QObject> first = new QObject;
    sample.X->SetData(std::unique_ptr<QObject>(first.data()));
    EXPECT_TRUE(sample.X->HasData());
    sample.X->SetData(std::make_unique<QObject>());
    EXPECT_TRUE(first.isNull()) << "replaced data is freed";
    QPointer<QObject> second = sample.X->Data();
    QPointer<QObject> third =
        sample.Tree.AddChildObject(sample.A, "a1", std::make_unique<QObject>())->Data();
    // Clear has to free the data at different depths: second hangs on "x" at level 2, third on
    // "a1" at level 1.
    sample.Tree.Clear();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(third.isNull());
    EXPECT_EQ(sample.Tree.Count(), 0);
}

TEST(TreeView, ATreeBuiltApartJoinsAtOnceWithItsData)
{
    TSampleTree sample;
    // The checkboxes are switched on before the new nodes join, to show that nodes built outside
    // the tree take over its setting.
    sample.Tree.SetShowCheckboxes(true);
    std::vector<std::unique_ptr<TMvTreeNode>> roots;
    roots.push_back(TMvTreeView::NewNode("C", std::make_unique<QObject>()));
    // The child is added while its root "C" belongs to no tree; the roots vector owns both until
    // AddRoots takes it.
    QPointer<QObject> data =
        TMvTreeView::AddDetachedChild(*roots.back(), "c1", std::make_unique<QObject>())->Data();
    roots.push_back(TMvTreeView::NewNode("D"));
    int changes = 0;
    // Counts the model's insert signals. Three nodes join (C, c1 and D), and a single signal must
    // cover them.
    QObject::connect(sample.Tree.model(), &QAbstractItemModel::rowsInserted,
                     [&changes] { ++changes; });
    sample.Tree.AddRoots(std::move(roots));
    EXPECT_EQ(changes, 1) << "one notice for the whole tree";
    EXPECT_EQ(sample.Texts(), (QStringList{"B0", "b21", "x2", "b11", "A0", "C0", "c11", "D0"}));
    // Index 6 is "c1", after the five sample nodes and "C". A child has to get its box too, not
    // just the roots.
    EXPECT_TRUE(sample.Tree.Node(6)->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(sample.Tree.Node(6)->Checked());
    sample.Tree.Clear();
    EXPECT_TRUE(data.isNull());
}

TEST(TreeView, TheToggleEventTellsTheUsersTicksOnly)
{
    TSampleTree sample;
    sample.Tree.SetShowCheckboxes(true);
    std::vector<std::pair<QString, bool>> toggles;
    sample.Tree.OnToggleCheckbox = [&](TMvTreeView& tree, TMvTreeNode& node) {
        EXPECT_EQ(&tree, &sample.Tree);
        // The text is stored at the moment of the event, which is why the first entry still says
        // "b1" after the node is renamed.
        toggles.emplace_back(node.Text(), node.Checked());
    };
    sample.B1->setCheckState(0, Qt::Checked); // as a click on the box does
    sample.B1->SetText("b1 renamed");
    // SetText and SetChecked are changes made by the program; neither may add an entry to toggles,
    // though the tick itself must be set.
    sample.A->SetChecked(true);
    EXPECT_TRUE(sample.A->Checked());
    sample.B1->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(toggles,
              (std::vector<std::pair<QString, bool>>{{"b1", true}, {"b1 renamed", false}}));
    // A node added while the boxes are on gets an unticked one at once; switching them off takes
    // it from existing nodes.
    TMvTreeNode* added = sample.Tree.AddChild(sample.A, "a1");
    EXPECT_FALSE(added->Checked());
    EXPECT_TRUE(added->flags().testFlag(Qt::ItemIsUserCheckable));
    sample.Tree.SetShowCheckboxes(false);
    EXPECT_FALSE(added->flags().testFlag(Qt::ItemIsUserCheckable));
}

TEST(TreeView, TheUpdateBracketNestsAndSortingWaitsForIt)
{
    TSampleTree sample;
    sample.Tree.setSortingEnabled(true);
    sample.Tree.BeginUpdate();
    // Two calls open two levels, so one EndUpdate must leave the tree still updating.
    sample.Tree.BeginUpdate();
    EXPECT_FALSE(sample.Tree.updatesEnabled());
    sample.Tree.AddChild(nullptr, "0");
    // The new root stays third, where it was appended, until the bracket closes.
    EXPECT_EQ(sample.Tree.Root(2)->Text(), "0") << "no sorting while updating";
    sample.Tree.EndUpdate();
    EXPECT_TRUE(sample.Tree.Updating());
    sample.Tree.EndUpdate();
    // One EndUpdate more than BeginUpdate: the surplus call must leave the tree out of the update
    // state, with painting and sorting on.
    sample.Tree.EndUpdate();
    EXPECT_FALSE(sample.Tree.Updating());
    EXPECT_TRUE(sample.Tree.updatesEnabled());
    EXPECT_TRUE(sample.Tree.isSortingEnabled());

    TSampleTree unsorted;
    unsorted.Tree.SortAlphabetically();
    // Each level is sorted by itself and children travel with their parent: b1 now precedes b2,
    // and x stays below b2.
    EXPECT_EQ(unsorted.Texts(), (QStringList{"A0", "B0", "b11", "b21", "x2"}));
}

TEST(TreeView, TheLabelHitTestFindsTheNodeUnderItsText)
{
    TSampleTree sample;
    sample.Tree.resize(300, 200);
    sample.Tree.show();
    // b2 is a child of B, so without expanding it would have no valid rectangle on screen.
    sample.Tree.FullExpand();
    const QRect rect = sample.Tree.visualItemRect(sample.B2);
    ASSERT_TRUE(rect.isValid());
    // The item rectangle reaches well past the short text. Four pixels from its left edge lie on
    // the label, two pixels from its right edge do not.
    const QPoint text(rect.left() + 4, rect.center().y());
    EXPECT_EQ(sample.Tree.NodeAtLabel(text), sample.B2);
    EXPECT_EQ(sample.Tree.NodeAtLabel(QPoint(rect.right() - 2, rect.center().y())), nullptr)
        << "beyond the text";
    EXPECT_EQ(sample.Tree.NodeAtLabel(QPoint(5, 195)), nullptr) << "below the last node";
}

TEST(TreeView, TheHooksSetTheStateAndDrawTheText)
{
    TSampleTree sample;
    sample.Tree.resize(300, 200);
    sample.Tree.show();
    QStringList attributes;
    QStringList drawn;
    sample.Tree.OnCalcNodeAttributes = [&](TMvTreeView&, TMvTreeNode& node,
                                           TMvTreeItemState& state) {
        attributes << node.Text();
        // Only "A" is made bold; the drawing hook marks bold nodes with a star, so "A*" proves
        // that the state set here reaches the drawing.
        state.Font.setBold(node.Text() == "A");
        state.TextColor = Qt::red;
    };
    sample.Tree.OnDrawText = [&](TMvTreeView&, TMvTreeNode& node, QPainter&, const QRect& rect,
                                 bool& defaultDrawing, const TMvTreeItemState& state) {
        EXPECT_TRUE(rect.isValid());
        drawn << node.Text() + (state.Font.bold() ? "*" : "");
        // False for "B" takes over its drawing. The hook has still been called for it, so "B"
        // appears in drawn.
        defaultDrawing = node.Text() != "B";
    };
    // Rendering into a pixmap paints during the call, so the test need not wait for a paint event.
    QPixmap canvas(sample.Tree.viewport()->size());
    sample.Tree.viewport()->render(&canvas);
    EXPECT_TRUE(attributes.contains("A"));
    EXPECT_TRUE(drawn.contains("A*"));
    EXPECT_TRUE(drawn.contains("B"));
    QStyleOptionViewItem option;
    option.state = QStyle::State_Selected;
    // Asked for outside painting, the state combines the selection from the option with the bold
    // font from the hook.
    const TMvTreeItemState state = sample.Tree.NodeState(*sample.A, option);
    EXPECT_TRUE(state.Selected);
    EXPECT_TRUE(state.Font.bold());
}

TEST(TreeCombo, ANodeAtAnyLevelIsTheChosenItem)
{
    TMvTreeCombo combo;
    TMvTreeNode* client = combo.AddChild(nullptr, "Smith");
    TMvTreeNode* location = combo.AddChild(client, "Depot");
    TMvTreeNode* group = combo.AddChildObject(location, "Wheat", std::make_unique<QObject>());
    combo.AddChild(nullptr, "Jones");
    std::vector<TMvTreeNode*> selected;
    QObject::connect(&combo, &TMvTreeCombo::NodeSelected,
                     [&](TMvTreeNode* node) { selected.push_back(node); });

    // "Wheat" lies on the third level, below Smith and Depot.
    combo.SetSelectedNode(group);
    EXPECT_EQ(combo.SelectedNode(), group);
    EXPECT_EQ(combo.currentText(), "Wheat");
    // QComboBox counts its rows below its root index. Were that left on a nested node, the list
    // would offer just that branch.
    EXPECT_EQ(combo.rootModelIndex(), QModelIndex()) << "the root comes back";
    combo.SetSelectedNode(client);
    EXPECT_EQ(combo.SelectedNode(), client);
    EXPECT_EQ(combo.currentText(), "Smith");
    // Selecting from code is signalled too, once for each of the two calls.
    EXPECT_EQ(selected, (std::vector<TMvTreeNode*>{group, client}));

    // Taken before Clear, since group points to a freed node afterwards.
    QPointer<QObject> data = group->Data();
    combo.Clear();
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(combo.SelectedNode(), nullptr);
    EXPECT_EQ(combo.Tree().Count(), 0);
}

} // namespace
