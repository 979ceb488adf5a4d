// The location tree's tick rules with their messages and signals, the multi-selection of the
// crop trees, and their node attributes and drawing, on real tree controls.

#include "core/signals/mvSignalClient.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/model/CropTreeActivityI.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The activity being edited: each paddock carries two season slots; the open season takes
// the paddocks named open. Every call the rules make is noted.
class TActivityDouble : public ICropTreeActivity
{
public:
    // ActivityHistoryEditing() hands this to the rules; together with the close season form it
    // makes a tick stand alone, with no signals and no cascade.
    bool Editing = false;
    // True once a first paddock has fixed the seasons. The rules read it through SeasonsSet() and
    // clear it through SetSeasonsSet(), so a test can tell from it whether the next tick will
    // count as the first.
    bool Set = false;
    // ID of the paddock whose seasons the others are compared with; it means something only after
    // FirstPaddockTicked().
    int32_t First = 0;
    // Paddock ID to its two season slots, 0 standing for an empty slot. A paddock without an
    // entry, such as P4, reads as {0, 0}.
    QHash<int32_t, std::pair<int32_t, int32_t>> Seasons;
    QSet<int32_t> Open;
    // Signals and first-paddock notices share this one list, so that a test can check their order
    // relative to each other as well as their content.
    QStringList Calls;

    bool ActivityHistoryEditing() override { return Editing; }
    void SendActivitySignal(const QString& aKey, const QString& aText, TMvTreeNode* aNode,
                            int32_t aUserInfo) override
    {
        // The node's text follows aText without a space, so an empty aText gives
        // "fTreeview_CheckboxToggled Farm 1". A null node is noted as "-".
        Calls << QStringLiteral("%1 %2%3 %4")
                     .arg(aKey, aText, aNode ? aNode->Text() : QStringLiteral("-"))
                     .arg(aUserInfo);
    }
    bool SeasonsSet() const override { return Set; }
    void SetSeasonsSet(bool aValue) override { Set = aValue; }
    void FirstPaddockTicked(int32_t aPaddockID) override
    {
        // Noted before the state changes; setting Set here is what makes the paddocks ticked after
        // this one be compared instead of becoming the first themselves.
        Calls << QStringLiteral("first %1").arg(aPaddockID);
        First = aPaddockID;
        Set = true;
    }
    bool SameSeasonsAsFirstPaddock(int32_t aPaddockID) override
    {
        // The slots are compared in either order: with {5, 0} for the first paddock, {5, 0} and
        // {0, 5} both match and {6, 0} does not. Value() adds no entry for an unknown ID.
        const auto first = Seasons.value(First);
        const auto seasons = Seasons.value(aPaddockID);
        return seasons == first || seasons == std::pair{first.second, first.first};
    }
    bool CanTickPaddock(int32_t aPaddockID) override { return Open.contains(aPaddockID); }
    bool PaddockHasSeason(int32_t aPaddockID, int32_t aSeasonID) override
    {
        // A match in either slot is enough. Asking for season 0 would match a paddock with an
        // empty slot, so tests ask with a real season ID.
        const auto seasons = Seasons.value(aPaddockID);
        return seasons.first == aSeasonID || seasons.second == aSeasonID;
    }
};

// The main window as the rules see it: three real trees on one window, the form in the centre
// panel and the activity. Tests change the public fields directly and the overrides pass the
// current values on.
class TMainDouble : public ICropActivityMain
{
public:
    // Must stay declared before the trees. They are its child widgets but also members, and
    // members are destroyed in reverse order: the trees go first and take themselves off the
    // window, which would otherwise delete them as its children.
    QWidget Window;
    TMvTreeView Location{&Window};
    TMvTreeView Season{&Window};
    TMvTreeView Date{&Window};
    TActivityDouble Activity;
    TCropCentreForm Form = ccfOther;
    bool SeasonChanged = false;
    // When false, TreeActivity() returns null, the case of a main window with no activity to ask.
    bool WithActivity = true;
    // Counts the requests to reload the activity history by location, so a test can tell that one
    // was made or left out.
    int Reloads = 0;

    TMvTreeView* LocationTree() override { return &Location; }
    TMvTreeView* SeasonTree() override { return &Season; }
    TMvTreeView* DateTree() override { return &Date; }
    TCropCentreForm CentreForm() override { return Form; }
    bool OpenSeasonChanged() override { return SeasonChanged; }
    void DoActivityHistoryByLocation() override { ++Reloads; }
    ICropTreeActivity* TreeActivity() override { return WithActivity ? &Activity : nullptr; }
};

// Adds a node with the crop data the rules read and returns it, so that calls can be nested to
// build a branch. The tree owns the node.
TMvTreeNode* AddLocation(TMvTreeView& aTree, TMvTreeNode* aParent, const QString& aText,
                         int32_t aID, bool aClosed = false)
{
    // The level decides the type: no parent makes a property, a parent without a parent of its own
    // a paddock, anything deeper a sub-paddock. S1 under P4 under Farm is thus a sub-paddock.
    const TCropNavTreeNodeType type =
        !aParent ? cntProperty : (aParent->Parent() ? cntSubPaddock : cntPaddock);
    auto data = NewCropNodeData(type, aID, aText);
    // Has to be set before the data is moved into the tree on the next line; after that the local
    // pointer no longer holds it.
    data->Inactive = aClosed;
    TMvTreeNode* node = aTree.AddChildObject(aParent, aText, std::move(data));
    node->StringData1 = QString::number(aID);
    return node;
}

// Gives each test the same two properties on a real tree wired to the tick rules, with helpers
// that act like the user and read the result back as node texts in tree order.
class CropTreeRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rules find the main window through this global setting, so it has to be in place
        // before the first tick.
        SetCropActivityMain(&fMain);
        TMvTreeView& tree = fMain.Location;
        tree.SetShowCheckboxes(true);
        tree.SetMultiSelectEnabled(true);
        // Hooked up before the nodes are added. A change of a check box through setCheckState()
        // runs the rules from here.
        tree.OnToggleCheckbox = [](TMvTreeView& aTree, TMvTreeNode& aNode) {
            ToggleLocationCheckbox(aTree, aNode);
        };
        // Farm: P1, P2 (seasons 5), P3 (season 6), P4 with the sub-paddocks S1 (season 5) and
        // S2 (closed). Other: P6 (season 7).
        TMvTreeNode* farm = AddLocation(tree, nullptr, "Farm", 1);
        AddLocation(tree, farm, "P1", 11);
        AddLocation(tree, farm, "P2", 12);
        AddLocation(tree, farm, "P3", 13);
        TMvTreeNode* p4 = AddLocation(tree, farm, "P4", 14);
        AddLocation(tree, p4, "S1", 141);
        AddLocation(tree, p4, "S2", 142, true);
        AddLocation(tree, AddLocation(tree, nullptr, "Other", 2), "P6", 16);
        // P4 is left out on purpose of the data: having an open sub-paddock, it is not itself
        // compared, so its missing seasons do not get it unticked.
        fMain.Activity.Seasons = {{11, {5, 0}},  {12, {5, 0}},  {13, {6, 0}},
                                  {141, {5, 0}}, {142, {5, 0}}, {16, {7, 0}}};
    }
    // The double dies with the fixture, so the global pointer to it must not outlive the test.
    void TearDown() override { SetCropActivityMain(nullptr); }
    // The location tree on the screen, expanded.
    TMvTreeView& ShowTree(int aWidth, int aHeight)
    {
        // Size, expansion and showing give the rows a layout; a node under a collapsed parent has
        // no rectangle for the mouse and drawing tests to use.
        fMain.Window.resize(aWidth, aHeight);
        fMain.Location.resize(aWidth, aHeight);
        fMain.Location.FullExpand();
        fMain.Window.show();
        return fMain.Location;
    }
    // A fresh tree and activity, the form other than the season forms.
    void Reset()
    {
        // SetUp() adds its nodes to the same tree, so without clearing it every name would exist
        // twice and Node() would find a stale one. Node references taken before a Reset() are no
        // longer valid.
        fMain.Location.Clear();
        // Assigned in place, so the address TreeActivity() gives out stays the same. Seasons, Open
        // and Calls are all emptied; SetUp() fills in Seasons again, and a test has to set Open
        // itself.
        fMain.Activity = TActivityDouble();
        fMain.Form = ccfOther;
        fMain.SeasonChanged = false;
        fBoxes.Shown.clear();
        SetUp();
    }

    // Finds the first node with this text in tree order. A wrong name throws and fails the test at
    // once instead of handing on a null. After SetText() a node is found under its new text only.
    TMvTreeNode& Node(const QString& aText)
    {
        for (TMvTreeNode* node = fMain.Location.First(); node; node = fMain.Location.Next(node))
            if (node->Text() == aText)
                return *node;
        throw std::runtime_error("no such node");
    }
    // The user clicks the node's box.
    void Click(const QString& aText)
    {
        TMvTreeNode& node = Node(aText);
        // Goes through the item's check state, which fires OnToggleCheckbox and so the rules.
        // SetChecked(), used where a test prepares ticks itself, does not run them.
        node.setCheckState(0, node.Checked() ? Qt::Unchecked : Qt::Checked);
    }
    QStringList Ticked()
    {
        QStringList ticked;
        // Parents are listed too when ticked, so an expected list shows both the paddocks and the
        // state their parents took from them.
        ForEachTickedNode(fMain, [&](TMvTreeNode& aNode) { ticked << aNode.Text(); });
        return ticked;
    }
    // Reads the nodes' own MultiSelected flag, not the selection Qt keeps for the control.
    QStringList Selected(const TMvTreeView& aTree)
    {
        QStringList selected;
        for (const TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
            if (node->MultiSelected)
                selected << node->Text();
        return selected;
    }

    TMainDouble fMain;
    TBoxAnswerer fBoxes;
};

// Farm's tick runs down the whole branch first, and the paddocks that do not fit are taken out
// afterwards. P1 comes first and sets {5, 0}; P3 with {6, 0} is the one that goes back.
TEST_F(CropTreeRulesTest, TickingAPropertyTicksItsLocationsAndUnticksThoseOfOtherSeasons)
{
    Click("Farm");
    // S2 is ticked although it is closed: it comes along with its parent here, while a click on S2
    // itself is refused.
    EXPECT_EQ(Ticked(), (QStringList{"Farm", "P1", "P2", "P4", "S1", "S2"}));
    EXPECT_EQ(fMain.Activity.First, 11) << "the first paddock below gives the seasons";
    EXPECT_TRUE(fMain.Activity.Set);
    const QString toggled = QStringLiteral("fTreeview_CheckboxToggled ");
    // The order shows the two passes: each node is announced on the way down, with "first 11"
    // right after P1, then P3 a second time as it is unticked, and Farm with -1 to close the run.
    EXPECT_EQ(fMain.Activity.Calls,
              (QStringList{toggled + "Farm 1", toggled + "P1 1", "first 11", toggled + "P2 1",
                           toggled + "P3 1", toggled + "P4 1", toggled + "S1 1", toggled + "S2 1",
                           toggled + "P3 1", toggled + "Farm -1"}));
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text,
              "A selected Paddock did not match the Season(s) of the first Paddock selected, so "
              "the incompatible Paddock has been removed from the selection.");
    // The whole cascade must leave the tree out of its updating state, or it would not repaint.
    EXPECT_FALSE(fMain.Location.Updating());

    fMain.Activity.Calls.clear();
    Click("S1");
    EXPECT_EQ(Ticked(), (QStringList{"Farm", "P1", "P2", "P4", "S2"}))
        << "a sibling still ticked keeps the paddock ticked";
    Click("S2");
    // With S2 gone P4 has no ticked child left and follows; Farm stays because P1 and P2 are still
    // ticked.
    EXPECT_EQ(Ticked(), (QStringList{"Farm", "P1", "P2"}));
    EXPECT_EQ(fBoxes.Shown.size(), 1u);
}

// Each row clicks Farm on a fresh tree and expects one message, chosen by the form, by whether the
// open season was changed and by the number of paddocks taken out. In the first row P2 and P3 both
// have season 6 against P1's 5, so two go and the text is plural; in the second {0, 5} matches {5,
// 0}, so P3 alone goes and it is singular.
TEST_F(CropTreeRulesTest, TheMessageNamesTheRuleAndHowManyPaddocksWentBack)
{
    const struct
    {
        TCropCentreForm Form;
        bool SeasonChanged;
        std::pair<int32_t, int32_t> P2Seasons;
        QString Text;
    } cases[] = {
        {ccfOther,
         false,
         {6, 0},
         "Some selected Paddocks did not match the Season(s) of the first Paddock selected, so "
         "the incompatible Paddocks have been removed from the selection."},
        {ccfOther,
         false,
         {0, 5}, // the same seasons in the other slots
         "A selected Paddock did not match the Season(s) of the first Paddock selected, so the "
         "incompatible Paddock has been removed from the selection."},
        {ccfOpenSeason,
         false,
         {5, 0},
         "Some selected paddocks already have a season open. These paddocks have been removed "
         "from the selection."},
        {ccfOpenSeason,
         true,
         {5, 0},
         "Some selected paddocks already have a season open, or a Planting or Harvesting has "
         "been done on them. These paddocks have been removed from the selection."},
        {ccfActivityHistory,
         false,
         {6, 0},
         "Some selected Paddocks did not match the Season(s) of the first Paddock selected, so "
         "the incompatible Paddocks have been removed from the selection."},
    };
    for (const auto& c : cases) {
        Reset();
        fMain.Form = c.Form;
        fMain.SeasonChanged = c.SeasonChanged;
        // These changes have to follow Reset(), which replaces the activity and everything set on
        // it.
        fMain.Activity.Seasons[12] = c.P2Seasons;
        // P2 (12) and P3 (13) are missing, so the open season rows take out two. P2 has P1's
        // seasons in those rows, which shows that this set decides there and not the seasons.
        fMain.Activity.Open = {11, 14, 141, 142};
        Click("Farm");
        ASSERT_EQ(fBoxes.Shown.size(), 1u) << c.Text.toStdString();
        EXPECT_EQ(fBoxes.Last().Text, c.Text);
    }

    Reset();
    fMain.Form = ccfOpenSeason;
    fMain.SeasonChanged = true;
    fMain.Activity.Open = {11};
    // Ticking and unticking Farm leaves nothing ticked but the seasons still set, as the open
    // season form keeps them. P1 is therefore checked like any later paddock in the next step
    // instead of being taken as the first.
    Click("Farm");
    Click("Farm");
    fBoxes.Shown.clear();
    fMain.Activity.Open = {12};
    // P1 is no longer in Open and is refused, P2 is in it and is accepted, so the two clicks give
    // one message. One paddock refused means the singular text.
    Click("P1");
    Click("P2");
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text,
              "Selected paddock already has a season open, or a Planting or Harvesting has been "
              "done on it. This paddock has been removed from the selection.");
    fMain.SeasonChanged = false;
    fBoxes.Shown.clear();
    Click("P3");
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text, "Selected paddock already has a season open. This paddock has "
                                  "been removed from the selection.");
}

TEST_F(CropTreeRulesTest, AClosedLocationCannotBeTicked)
{
    Click("S2");
    EXPECT_TRUE(Ticked().isEmpty());
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text, "Cannot tick a closed location.");
    // The refusal comes before anything else: no signal goes out, and the closed location does not
    // become the first paddock.
    EXPECT_TRUE(fMain.Activity.Calls.isEmpty());
    EXPECT_FALSE(fMain.Activity.Set);
}

// Both halves use the close season form. In edit state a tick changes just its own node; otherwise
// it runs down the branch as usual, but the seasons are not compared, so P3 stays with its season
// 6.
TEST_F(CropTreeRulesTest, TheCloseSeasonFormInEditStateTakesTheTickAsItIs)
{
    fMain.Form = ccfCloseSeason;
    fMain.Activity.Editing = true;
    Click("P4");
    EXPECT_EQ(Ticked(), (QStringList{"P4"})) << "no sub-paddock, no parent follows";
    EXPECT_TRUE(fMain.Activity.Calls.isEmpty());

    Reset();
    fMain.Form = ccfCloseSeason;
    Click("Farm");
    EXPECT_EQ(Ticked(), (QStringList{"Farm", "P1", "P2", "P3", "P4", "S1", "S2"}))
        << "while browsing, the close season form takes every paddock";
    EXPECT_TRUE(fBoxes.Shown.empty());
}

// The second tree has the same hook and the same IDs, with P1 in season 5 and P3 in season 6. On
// the main window's tree P3 would be taken out with a message; here both stay ticked.
TEST_F(CropTreeRulesTest, OnlyTheMainWindowsLocationTreeUnticksOtherSeasons)
{
    TMvTreeView other;
    other.SetShowCheckboxes(true);
    other.OnToggleCheckbox = fMain.Location.OnToggleCheckbox;
    TMvTreeNode* farm = AddLocation(other, nullptr, "Farm", 1);
    AddLocation(other, farm, "P1", 11);
    AddLocation(other, farm, "P3", 13);
    farm->setCheckState(0, Qt::Checked);
    // The property is ticked as well but is not counted as a paddock.
    EXPECT_EQ(CountTickedPaddocks(other), 2);
    EXPECT_TRUE(fBoxes.Shown.empty());
}

TEST_F(CropTreeRulesTest, UntickingTheLastPaddockClearsTheSeasonsAndSaysSo)
{
    TNewSignalClient listener;
    int lastUnticked = 0;
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString&, const QString&, int32_t,
                                   const TObjectPtr&) { ++lastUnticked; });
    // The listener hears this key alone, so the count goes up just for the signal that the last
    // paddock was unticked.
    listener.RegisterKey("cLPU");
    Click("P1");
    Click("P2");
    // P2 is still ticked, so the seasons stay; it takes the untick of P2 to clear them and send
    // the signal.
    Click("P1");
    EXPECT_TRUE(fMain.Activity.Set);
    EXPECT_EQ(lastUnticked, 0);
    Click("P2");
    EXPECT_FALSE(fMain.Activity.Set);
    EXPECT_EQ(lastUnticked, 1);

    // The seasons were cleared above, so this P1 sets them anew; unticking it again neither clears
    // them nor sends the signal on this form.
    fMain.Form = ccfOpenSeason;
    fMain.Activity.Open = {11};
    Click("P1");
    Click("P1");
    EXPECT_TRUE(fMain.Activity.Set) << "the open season form keeps its seasons";
    EXPECT_EQ(lastUnticked, 1);
}

TEST_F(CropTreeRulesTest, ParentsShowWhetherAnyOfTheirOpenChildrenIsTicked)
{
    TMvTreeView& tree = fMain.Location;
    // SetChecked() leaves the parents alone, so what changes above S1 is the work of
    // UpdateParentTicks(), which goes up through P4 to Farm.
    Node("S1").SetChecked(true);
    UpdateParentTicks(tree, Node("S1"));
    EXPECT_EQ(Ticked(), (QStringList{"Farm", "P4", "S1"}));
    Node("S1").SetChecked(false);
    UpdateParentTicks(tree, Node("S1"));
    EXPECT_TRUE(Ticked().isEmpty());
    UpdateParentTicks(tree, Node("Farm"));
    EXPECT_TRUE(Ticked().isEmpty()) << "a root has no parent";

    // S1 is open, which is enough although its sibling S2 is closed.
    EXPECT_TRUE(HasOpenChild(&Node("P4")));
    EXPECT_FALSE(HasOpenChild(&Node("S1")));
    EXPECT_FALSE(HasOpenChild(nullptr));
    TMvTreeNode& lonely = *AddLocation(tree, &Node("Other"), "P7", 17);
    AddLocation(tree, &lonely, "S7", 171, true);
    EXPECT_TRUE(IsTickablePaddockNode(lonely)) << "its only sub-paddock is closed";
    // A paddock with an open sub-paddock is ticked through that sub-paddock, so it does not count
    // itself. S2 below does count although it is closed: the test is about the node's place in the
    // tree, not its own state.
    EXPECT_FALSE(IsTickablePaddockNode(Node("P4")));
    EXPECT_TRUE(IsTickablePaddockNode(Node("S2")));
    EXPECT_FALSE(IsTickablePaddockNode(Node("Farm")));

    Node("Other").SetChecked(true);
    EXPECT_TRUE(AnySiblingTicked(tree, Node("Farm"))) << "roots are siblings";
    // P1's siblings are unticked at this point; the tick on the other property does not reach
    // them.
    EXPECT_FALSE(AnySiblingTicked(tree, Node("P1")));
}

TEST_F(CropTreeRulesTest, PaddocksWithoutTheSeasonOrRefusedAreUntickedAgain)
{
    TMvTreeView& tree = fMain.Location;
    for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
        node->SetChecked(true);
    // Nine nodes are ticked and six count: P1, P2, P3, S1, S2 and P6. The two properties do not,
    // nor does P4, which has an open sub-paddock.
    EXPECT_EQ(CountTickedPaddocks(tree), 6);
    // Asks for season 5: P3 has 6 and P6 has 7, so two go. The result counts paddocks; the
    // property Other, which loses its tick with P6, is not in it.
    EXPECT_EQ(UntickIncompatiblePaddocks(tree, true, 5, false), 2);
    EXPECT_EQ(Ticked(), (QStringList{"Farm", "P1", "P2", "P4", "S1", "S2"}))
        << "the property whose only paddock went follows it";
    EXPECT_EQ(fMain.Activity.Calls,
              (QStringList{"fTreeview_CheckboxToggled P3 1", "fTreeview_CheckboxToggled P6 1"}));

    fMain.Activity.Calls.clear();
    // The callback returns true for a paddock that may stay. S1 and S2 are refused, P4 follows
    // them, and the result is still 2.
    EXPECT_EQ(
        UntickRejectedPaddocks(
            tree, [](TMvTreeNode& aNode) { return aNode.Text() != "S1" && aNode.Text() != "S2"; }),
        2);
    EXPECT_EQ(Ticked(), (QStringList{"Farm", "P1", "P2"}));
    EXPECT_TRUE(fMain.Activity.Calls.isEmpty()) << "the planting form's check announces nothing";
    EXPECT_EQ(UntickRejectedPaddocks(tree, [](TMvTreeNode&) { return true; }), 0);
    TMvTreeView empty;
    EXPECT_EQ(UntickRejectedPaddocks(empty, [](TMvTreeNode&) { return false; }), 0);

    fMain.WithActivity = false;
    // Without an activity there is nobody to ask about the seasons, so nothing is unticked.
    EXPECT_EQ(UntickIncompatiblePaddocks(tree, false, 0, false), 0);
}

// The steps build on each other: a plain click replaces the selection with a node and its subtree,
// and Ctrl adds or removes that subtree and then corrects the parents, so a parent is selected
// just when all its children are.
TEST_F(CropTreeRulesTest, AClickSelectsTheNodeWithItsSubtreeAndCtrlTogglesIt)
{
    TMvTreeView& tree = fMain.Location;
    SelectTreeNode(tree, Node("P4"), Qt::NoModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"P4", "S1", "S2"}));
    SelectTreeNode(tree, Node("Farm"), Qt::NoModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"Farm", "P1", "P2", "P3", "P4", "S1", "S2"}));

    SelectTreeNode(tree, Node("S1"), Qt::ControlModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"P1", "P2", "P3", "S2"}))
        << "with its parent and grandparent";
    SelectTreeNode(tree, Node("S1"), Qt::ControlModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"Farm", "P1", "P2", "P3", "P4", "S1", "S2"}))
        << "a parent all of whose children are selected is selected";
    SelectTreeNode(tree, Node("P4"), Qt::ControlModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"P1", "P2", "P3"})) << "with its subtree and parent";
    SelectTreeNode(tree, Node("P4"), Qt::ControlModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"Farm", "P1", "P2", "P3", "P4", "S1", "S2"}));
    SelectTreeNode(tree, Node("P6"), Qt::ControlModifier);
    // Seven nodes of Farm's branch, P6, and Other, which follows because P6 is its one child.
    EXPECT_EQ(Selected(tree).size(), 9);
    SelectTreeNode(tree, Node("P1"), Qt::NoModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"P1"}));

    EXPECT_FALSE(AnyChildMultiSelected(nullptr));
    EXPECT_TRUE(AnyChildMultiSelected(&Node("Farm")));
    EXPECT_FALSE(AnyChildMultiSelected(&Node("P4")));
    // With no children there is none unselected, so the answer is true; a caller that needs a
    // child has to check for one as well.
    EXPECT_TRUE(AllChildrenMultiSelected(Node("P1"))) << "no children";
    EXPECT_FALSE(AllChildrenMultiSelected(Node("Farm")));
}

TEST_F(CropTreeRulesTest, TheMouseSelectsOnTheLabelAndTheArrowKeysMoveTheSelection)
{
    TMvTreeView& tree = ShowTree(300, 300);
    const QRect row = tree.visualItemRect(&Node("P2"));
    const int y = row.center().y();
    // The width of the indent and box depends on the style, so the start of the text is searched
    // for pixel by pixel rather than assumed.
    int label = -1;
    for (int x = row.left(); x < row.right() && label < 0; ++x)
        if (tree.NodeAtLabel({x, y}) == &Node("P2"))
            label = x;
    // Makes sure that the probe at left + 2 below really lies before the text; otherwise it would
    // test the label instead of the box.
    ASSERT_GT(label, row.left() + 2) << "the box comes before the text";
    for (const int x : {row.left() + 2, row.right() - 2}) {
        HandleTreeMouseDown(tree, &Node("P2"), Qt::LeftButton, Qt::NoModifier, x, y);
        EXPECT_TRUE(Selected(tree).isEmpty()) << "the box and the empty space beside the text";
    }
    HandleTreeMouseDown(tree, &Node("P2"), Qt::LeftButton, Qt::NoModifier, label + 1, y);
    EXPECT_EQ(Selected(tree), (QStringList{"P2"}));
    // A click on no node leaves the selection as it was.
    HandleTreeMouseDown(tree, nullptr, Qt::LeftButton, Qt::NoModifier, label + 1, y);
    EXPECT_EQ(Selected(tree), (QStringList{"P2"}));

    const struct
    {
        const char* From;
        int Key;
        QStringList Selected;
    } keys[] = {{"P2", Qt::Key_Up, {"P1"}},
                {"P2", Qt::Key_Down, {"P3"}},
                {"P2", Qt::Key_Left, {"Farm", "P1", "P2", "P3", "P4", "S1", "S2"}},
                {"P4", Qt::Key_Right, {"S1"}},
                {"S2", Qt::Key_Down, {"Other", "P6"}},
                {"S1", Qt::Key_Right, {"P2"}},
                {"P1", Qt::Key_Home, {"P2"}}};
    for (const auto& k : keys) {
        // Selects P2 afresh for each row, so an unchanged {"P2"} means that the key did nothing.
        SelectTreeNode(tree, Node("P2"), Qt::NoModifier);
        tree.setCurrentItem(&Node(k.From));
        int key = k.Key;
        HandleTreeKeyDown(tree, key, Qt::NoModifier);
        EXPECT_EQ(Selected(tree), k.Selected) << k.From << " " << k.Key;
    }
    tree.setCurrentItem(nullptr);
    int key = Qt::Key_Down;
    HandleTreeKeyDown(tree, key, Qt::NoModifier);
    EXPECT_EQ(Selected(tree), (QStringList{"P2"}));
}

TEST_F(CropTreeRulesTest, SelectingAllRootsUsesTheVisibleTreeOfTheMainWindow)
{
    AddLocation(fMain.Season, AddLocation(fMain.Season, nullptr, "Farm", 1), "Wheat", 10);
    AddLocation(fMain.Season, nullptr, "Other", 2);
    // The window is not shown in this test, so it is the explicit hide() that sets this tree apart
    // from the season tree.
    fMain.Location.hide();
    // Null means the main window's visible tree, and true asks for the reload. The later call
    // names a tree, even a hidden one, and passes false, so Reloads stays at 1.
    SelectAllTopLevelNodes(nullptr, true);
    EXPECT_EQ(Selected(fMain.Season), (QStringList{"Farm", "Wheat", "Other"}));
    EXPECT_TRUE(Selected(fMain.Location).isEmpty());
    EXPECT_EQ(fMain.Reloads, 1);

    SelectTreeNode(fMain.Location, Node("P1"), Qt::NoModifier);
    SelectAllTopLevelNodes(&fMain.Location, false);
    EXPECT_EQ(Selected(fMain.Location).size(), 9);
    EXPECT_EQ(fMain.Reloads, 1);
}

TEST_F(CropTreeRulesTest, NodeAttributesFollowTheFormInTheCentrePanel)
{
    // An invalid colour, the value a fresh state has: where a row expects it, the attribute must
    // have been left alone.
    const QColor none;
    const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
    const struct
    {
        TCropCentreForm Form;
        bool MultiSelect;
        bool NodeMultiSelected;
        bool StateSelected;
        bool Ticked;
        QColor Background;
        QColor Text;
        bool Bold;
        int ImageIndex;
        bool MultiSelectedAfter;
    } cases[] = {
        {ccfNone, true, true, true, false, none, none, false, -1, true},
        {ccfActivityHistory, true, true, false, false, Qt::red, none, false, -1, true},
        {ccfToDoList, true, false, true, false, none, none, false, -1, false},
        {ccfActivityHistory, false, true, true, true, Qt::red, Qt::white, false, -1, true},
        {ccfToDoList, false, true, false, false, none, none, false, -1, true},
        {ccfOther, true, true, false, true, menu, none, true, -1, false},
        {ccfOpenSeason, true, false, true, false, none, none, false, 0, false},
    };
    for (const auto& c : cases) {
        fMain.Form = c.Form;
        fMain.Location.SetMultiSelectEnabled(c.MultiSelect);
        TMvTreeNode& node = Node("P1");
        node.MultiSelected = c.NodeMultiSelected;
        node.SetChecked(c.Ticked);
        // The node is shared by all rows and the call writes to it, so the flag, tick and image
        // are set again each time.
        node.ImageIndex = -1;
        TMvTreeItemState state;
        state.Selected = c.StateSelected;
        SetCropTreeNodeAttributes(fMain.Location, node, state);
        // Gives the row number for the failure text; it works because c is a reference into the
        // array, not a copy.
        const int row = int(&c - cases);
        EXPECT_EQ(state.BackgroundColor, c.Background) << row;
        EXPECT_EQ(state.TextColor, c.Text) << row;
        EXPECT_EQ(state.Font.bold(), c.Bold) << row;
        EXPECT_EQ(node.ImageIndex, c.ImageIndex) << row;
        EXPECT_EQ(node.MultiSelected, c.MultiSelectedAfter) << row;
    }

    SetCropActivityMain(nullptr);
    TMvTreeItemState state;
    state.Selected = true;
    SetCropTreeNodeAttributes(fMain.Location, Node("P1"), state);
    EXPECT_FALSE(state.BackgroundColor.isValid()) << "no main window";
}

TEST_F(CropTreeRulesTest, InventoryTreesHighlightTheSelection)
{
    TMvTreeView& tree = fMain.Location;
    TMvTreeNode& node = Node("P1");
    const struct
    {
        bool MultiSelect;
        bool NodeMultiSelected;
        bool StateSelected;
        bool Highlighted;
    } cases[] = {{true, true, false, true},
                 {true, false, true, false},
                 {false, true, false, false},
                 {false, false, true, true}};
    // The flag that does not apply is set the wrong way round in the first three rows, so reading
    // the wrong one would show.
    for (const auto& c : cases) {
        tree.SetMultiSelectEnabled(c.MultiSelect);
        node.MultiSelected = c.NodeMultiSelected;
        TMvTreeItemState state;
        state.Selected = c.StateSelected;
        HighlightSelectedTreeNode(tree, node, state);
        EXPECT_EQ(state.BackgroundColor, c.Highlighted ? QColor(Qt::red) : QColor());
        EXPECT_EQ(state.TextColor, c.Highlighted ? QColor(Qt::white) : QColor());
    }
}

// Paints the node's text as the tree's draw-text hook does, on white.
struct TDrawn
{
    QImage Image;
    // Starts true, as the tree would pass it; the hook sets it to false when it has painted the
    // text itself.
    bool DefaultDrawing = true;
    // Width of the text before the bullet, or of the whole text if there is none: the column where
    // the blue part or the gap before the tractor begins.
    int NameWidth = 0;
};

TDrawn Draw(TMvTreeView& aTree, TMvTreeNode& aNode, const TMvTreeItemState& aState = {})
{
    TDrawn drawn;
    drawn.Image = QImage(aTree.viewport()->width(), 20, QImage::Format_RGB32);
    drawn.Image.fill(Qt::white);
    QPainter painter(&drawn.Image);
    painter.setFont(aTree.font());
    // Measured with the font set on the painter just above, the one the hook draws with, so that
    // the pixel columns agree.
    drawn.NameWidth =
        painter.fontMetrics().horizontalAdvance(aNode.Text().section(QChar(0x2022), 0, 0));
    DrawCropTreeNodeText(aTree, aNode, painter, QRect(0, 0, drawn.Image.width(), 20),
                         drawn.DefaultDrawing, aState);
    return drawn;
}

// The columns [aFrom, aTo) hold a pixel that aTest accepts.
bool AnyPixel(const QImage& aImage, int aFrom, int aTo, const std::function<bool(QColor)>& aTest)
{
    // The range is cut to the image, so callers may pass NameWidth - 4 or an end beyond the edge.
    // An empty range gives false, which an EXPECT_FALSE would accept.
    for (int x = std::max(0, aFrom); x < std::min(aTo, aImage.width()); ++x)
        for (int y = 0; y < aImage.height(); ++y)
            if (aTest(aImage.pixelColor(x, y)))
                return true;
    return false;
}

bool Blue(QColor aColor)
{
    // The limits leave out the softened edges of letters: pure blue (0, 0, 255) passes, while blue
    // mixed half with white has red and green near 128 and does not.
    return aColor.blue() > 150 && aColor.red() < 100 && aColor.green() < 100;
}

bool Green(QColor aColor)
{
    // Stricter on red and blue than on green, so grey, black and white pixels all fail.
    return aColor.green() > 100 && aColor.red() < 60 && aColor.blue() < 60;
}

TEST_F(CropTreeRulesTest, TheTextAfterABulletIsDrawnInBlue)
{
    TMvTreeView& tree = ShowTree(400, 200);
    TMvTreeNode& node = Node("P1");
    // The reference was taken before the text changes, as Node("P1") would no longer find it. The
    // leading space and the tab check that stray blanks do not upset the split at the bullet.
    node.SetText(QStringLiteral(" North\u2022(Wheat Winter)\t"));
    TDrawn drawn = Draw(tree, node);
    EXPECT_FALSE(drawn.DefaultDrawing);
    // Stops 4 pixels short of the bullet, so a slight overlap of the blue part does not count
    // against the name.
    EXPECT_FALSE(AnyPixel(drawn.Image, 0, drawn.NameWidth - 4, Blue))
        << "the name as the tree has it";
    EXPECT_TRUE(
        AnyPixel(drawn.Image, 0, drawn.NameWidth, [](QColor c) { return c.value() < 100; }));
    EXPECT_TRUE(AnyPixel(drawn.Image, drawn.NameWidth, drawn.Image.width(), Blue));

    node.MultiSelected = true;
    drawn = Draw(tree, node);
    EXPECT_TRUE(drawn.DefaultDrawing) << "the tree draws a selected node itself";
    EXPECT_FALSE(AnyPixel(drawn.Image, 0, drawn.Image.width(), Blue));
    node.MultiSelected = false;
    // Either mark of selection, the node's flag or the state's, hands the drawing back to the
    // tree.
    TMvTreeItemState selected;
    selected.Selected = true;
    EXPECT_TRUE(Draw(tree, node, selected).DefaultDrawing);
    node.SetText("North");
    EXPECT_TRUE(Draw(tree, node).DefaultDrawing);
}

TEST_F(CropTreeRulesTest, APaddockOfTheActivityShowsTheGreenTractorAfterItsText)
{
    TMvTreeView& tree = ShowTree(400, 200);
    TMvTreeNode& node = Node("P1");
    // At -99 no tractor is drawn and at -1 it is, so the pair shows that the image index controls
    // it.
    node.ImageIndex = -99;
    TDrawn drawn = Draw(tree, node);
    EXPECT_FALSE(AnyPixel(drawn.Image, 0, drawn.Image.width(), Green));
    node.ImageIndex = -1;
    drawn = Draw(tree, node);
    // The hook adds the tractor and leaves the text to the tree, unlike with a bullet, where it
    // draws both parts itself.
    EXPECT_TRUE(drawn.DefaultDrawing);
    EXPECT_FALSE(AnyPixel(drawn.Image, 0, drawn.NameWidth + 5, Green));
    // The tractor fills columns from 5 to 21 after the text, a gap of 5 and a width of 16; the
    // checks on both sides make sure that nothing green falls outside.
    EXPECT_TRUE(AnyPixel(drawn.Image, drawn.NameWidth + 5, drawn.NameWidth + 21, Green));
    EXPECT_FALSE(AnyPixel(drawn.Image, drawn.NameWidth + 21, drawn.Image.width(), Green));
}

TEST_F(CropTreeRulesTest, TheTreeDrawsThroughTheHooks)
{
    TMvTreeView& tree = fMain.Location;
    tree.OnDrawText = DrawCropTreeNodeText;
    tree.OnCalcNodeAttributes = SetCropTreeNodeAttributes;
    TMvTreeNode& bulleted = Node("P1");
    TMvTreeNode& tractor = Node("P2");
    bulleted.SetText(QStringLiteral("P1\u2022(Wheat)"));
    tractor.ImageIndex = -1;
    bulleted.ImageIndex = -99;
    // This form leaves ImageIndex as it is, so the -1 and -99 set above survive until the drawing;
    // ccfOpenSeason would write its own value first.
    fMain.Form = ccfActivityHistory;
    ShowTree(400, 300);
    // The viewport is grabbed rather than the whole control because visualItemRect() gives
    // viewport coordinates, so the row tops fit the image.
    const QImage image = tree.viewport()->grab().toImage();
    const QRect p1 = tree.visualItemRect(&bulleted);
    const QRect p2 = tree.visualItemRect(&tractor);
    EXPECT_TRUE(
        AnyPixel(image.copy(0, p1.top(), image.width(), p1.height()), 0, image.width(), Blue));
    EXPECT_FALSE(
        AnyPixel(image.copy(0, p1.top(), image.width(), p1.height()), 0, image.width(), Green));
    EXPECT_TRUE(
        AnyPixel(image.copy(0, p2.top(), image.width(), p2.height()), 0, image.width(), Green));
    EXPECT_FALSE(
        AnyPixel(image.copy(0, p2.top(), image.width(), p2.height()), 0, image.width(), Blue));
}

} // namespace
