// The delivery storage tree: clients, their delivery locations and delivery groups, built from
// the dataset's storages of one home module, with the active filter on the groups; and the
// routines that empty a tree or a tree combo with the data their nodes hold.

#include "crops/tests/CropsTestSupport.h"
#include "crops/trees/CropStorageTreeP.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/ADatabaseProvider.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvTreeCombo.h"
#include "ui/forms/MvMeter.h"

#include <QApplication>
#include <QPointer>

namespace {

// Checks the tree that PopulateStorageTree builds from delivery storages: clients at the top,
// their locations beneath, and delivery groups as leaves. The routine takes no dataset, so the
// fixture lends its own through the provider's shared MainDatabase pointer and withdraws it at the
// end. The tests insert books, call Fill and compare the tree as indented text, then look at node
// data, statement counts and the state after an error. The last two tests need no database: they
// clear and search small trees built by hand.
class CropStorageTreeTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Strg", "ProdDelLoc", "PrdGrp", "Client"});
        DatabaseProviderState().MainDatabase = fDb.get();
    }
    // The provider holds a bare pointer to fDb, so it is cleared before the base TearDown can let
    // the database go.
    void TearDown() override
    {
        DatabaseProviderState().MainDatabase = nullptr;
        CropsTest::TearDown();
    }

    // Clients 1 Smith, 2 Adams, 3 Nobody, 12 Jones; locations 1 Depot, 3 Port, 23 Silo;
    // groups 1 Wheat (cropping), 2 Barley (cropping, inactive), 3 Wool (livestock).
    void AddBooks()
    {
        // Ids and names sort differently (1 Smith, 2 Adams, 12 Jones), so a tree in id order can't
        // pass for one in name order.
        for (const auto& [id, name] : {std::pair{1, "Smith"}, std::pair{2, "Adams"},
                                       std::pair{3, "Nobody"}, std::pair{12, "Jones"}})
            Insert("Client", {{"Client Id", id}, {"Client Name", name}});
        for (const auto& [id, name] :
             {std::pair{1, "Depot"}, std::pair{3, "Port"}, std::pair{23, "Silo"}})
            Insert("ProdDelLoc", {{"DelLocID", id}, {"DelLoc", name}, {"Active", true}});
        Insert("PrdGrp", {{"DeliveryGroupID", 1},
                          {"DeliveryGroup", "Wheat"},
                          {"HomeModule", 0},
                          {"Active", true}});
        Insert("PrdGrp", {{"DeliveryGroupID", 2},
                          {"DeliveryGroup", "Barley"},
                          {"HomeModule", 0},
                          {"Active", false}});
        Insert("PrdGrp", {{"DeliveryGroupID", 3},
                          {"DeliveryGroup", "Wool"},
                          {"HomeModule", 1},
                          {"Active", true}});
        AddStorage(101, 1, 23, 1);
        AddStorage(102, 1, 23, 2);
        AddStorage(103, 1, 1, 1);
        AddStorage(104, 12, 3, 1); // its location key "123" is also Smith's Silo key
        AddStorage(105, 2, 1, 2);
        AddStorage(106, 1, 99, 1); // the location is gone
        AddStorage(107, 1, 1, 77); // the group is gone
        AddStorage(108, 2, 3, 3);
        AddStorage(109, 3, 1, 1, 2); // a produce storage, not a delivery
    }
    // Type 4 is the one the tree takes in; storage 109 passes 2 and must not show.
    void AddStorage(int aId, int aClient, int aLocation, int aGroup, int aType = 4)
    {
        Insert("Strg", {{"StorageID", aId},
                        {"StorageName", QStringLiteral("S%1").arg(aId)},
                        {"StorageTypeID", aType},
                        {"ClientiD", aClient},
                        {"DelLocID", aLocation},
                        {"DeliveryGroupID", aGroup}});
    }

    // Client 0 stands for all clients. aActive and aInactive count only when aFilter is true: with
    // it false, the inactive Barley shows even though only aActive is set.
    QStringList Fill(int aClient, int aHomeModule, bool aFilter, bool aActive, bool aInactive)
    {
        PopulateStorageTree(fTree, aClient, aHomeModule, aFilter, aActive, aInactive);
        return Texts(fTree);
    }

    TMvTreeView fTree;
};

TEST_P(CropStorageTreeTest, EveryClientsLocationsAndGroupsOfTheHomeModule)
{
    AddBooks();
    EXPECT_EQ(Fill(0, 0, false, true, false),
              (QStringList{"Adams", "  Depot", "    Barley", "Jones", "  Port", "    Wheat",
                           "Smith", "  Depot", "    Wheat", "  Silo", "    Barley", "    Wheat"}))
        << "storages without their location or group row are left out";
    // The fields start with text, id and node kind, where 18, 14 and 15 are cntClientName,
    // cntProdLocation and cntProdGroup. A group node carries its storage's id, 104 for Jones's
    // Wheat, not the group's 1. A location's key is the client id followed by the location id, so
    // 12 and 3 give 123.
    EXPECT_EQ(
        Shape(fTree).mid(3, 6),
        (QStringList{"Jones|12|18|12|Jones|2", "  Port|3|14|12|123|2", "    Wheat|104|15|104||2",
                     "Smith|1|18|1|Smith|2", "  Depot|1|14|1|11|2", "    Wheat|103|15|103||2"}));
    // Smith's Silo, from 1 and 23, gives 123 as well. Jones's Port comes first, so a search by key
    // alone would hang Silo's groups beneath it.
    EXPECT_EQ(Shape(fTree).mid(9), (QStringList{"  Silo|23|14|1|123|2", "    Barley|102|15|102||2",
                                                "    Wheat|101|15|101||2"}))
        << "two clients' location keys read alike but stay under their own client";
    const TCropNavTreeNode* data = CropNodeData(*fTree.Node(1));
    EXPECT_EQ(data->Caption, "Depot");
    EXPECT_EQ(data->DisplayText, "Depot");
    // Node counts through the tree in the order of the text list, so 9 is Smith's Silo, which the
    // fill must leave open.
    EXPECT_TRUE(fTree.isExpanded(fTree.indexFromItem(fTree.Node(9))));
    EXPECT_FALSE(fTree.Updating());

    EXPECT_EQ(Fill(0, 1, false, true, false), (QStringList{"Adams", "  Port", "    Wool"}));
    EXPECT_EQ(Fill(1, 0, false, true, false),
              (QStringList{"Smith", "  Depot", "    Wheat", "  Silo", "    Barley", "    Wheat"}));
    EXPECT_TRUE(Fill(3, 0, false, true, false).isEmpty()) << "a client without deliveries";
}

TEST_P(CropStorageTreeTest, TheActiveFilterLimitsTheGroupsButNeverTheClients)
{
    AddBooks();
    // Adams's only storage in this module is of Barley, which is inactive. The Depot above it goes
    // too, as a location shows only with a group that passed the filter, but the client stays.
    EXPECT_EQ(Fill(0, 0, true, true, false),
              (QStringList{"Adams", "Jones", "  Port", "    Wheat", "Smith", "  Depot", "    Wheat",
                           "  Silo", "    Wheat"}))
        << "a client of inactive groups alone stays, childless";
    EXPECT_EQ(Fill(0, 0, true, false, true), (QStringList{"Adams", "  Depot", "    Barley", "Jones",
                                                          "Smith", "  Silo", "    Barley"}));
    EXPECT_EQ(Fill(0, 0, true, false, false), (QStringList{"Adams", "Jones", "Smith"}));
    EXPECT_EQ(Fill(0, 0, true, true, true), Fill(0, 0, false, false, false));
}

TEST_P(CropStorageTreeTest, NoDeliveryStorageGivesAnEmptyTree)
{
    Insert("Client", {{"Client Id", 1}, {"Client Name", "Smith"}});
    // A fill that finds no rows must still clear what the tree held, even a node without data.
    fTree.AddChild(nullptr, "left over");
    EXPECT_TRUE(Fill(0, 0, false, true, false).isEmpty());
    EXPECT_EQ(fTree.Count(), 0);
}

TEST_P(CropStorageTreeTest, RefillingFreesTheNodesData)
{
    AddBooks();
    Fill(0, 0, false, true, false);
    // QPointer turns null when its object is destroyed, so it shows the freeing without owning
    // anything. The assert makes sure there was data to free.
    QPointer<QObject> data = fTree.First()->Data();
    ASSERT_FALSE(data.isNull());
    Fill(0, 1, false, true, false);
    EXPECT_TRUE(data.isNull());
}

TEST_P(CropStorageTreeTest, ARefillShowsEveryChangeAndReadsTheBooksAgainOnlyThen)
{
    AddBooks();
    const QStringList first = Fill(0, 0, false, true, false);
    QPointer<QObject> data = fTree.First()->Data();
    qint64 statements = fDb->StatementsRun();
    EXPECT_EQ(Fill(0, 0, false, true, false), first);
    // What a refill costs when nothing changed. Taken off the later count, it leaves just the
    // extra statements: two when embedded, none when remote.
    const qint64 unchanged = fDb->StatementsRun() - statements;
    EXPECT_TRUE(data.isNull()) << "the nodes are made anew";

    // Written through a second connection, so fDb can't learn of it from its own statements.
    Connect()->Execute("UPDATE \"PrdGrp\" SET \"DeliveryGroup\" = 'Durum' WHERE "
                       "\"DeliveryGroupID\" = 1");
    statements = fDb->StatementsRun();
    EXPECT_EQ(Fill(0, 0, false, true, false),
              (QStringList{"Adams", "  Depot", "    Barley", "Jones", "  Port", "    Durum",
                           "Smith", "  Depot", "    Durum", "  Silo", "    Barley", "    Durum"}))
        << "another user's change";
    EXPECT_EQ(fDb->StatementsRun() - statements - unchanged, Remote() ? 0 : 2)
        << "embedded, the two queries run only when the books may have changed";

    AddStorage(110, 2, 23, 1);
    EXPECT_EQ(Fill(0, 0, false, true, false).mid(0, 5),
              (QStringList{"Adams", "  Depot", "    Barley", "  Silo", "    Durum"}));
    const QStringList own = Texts(fTree);
    {
        // Nothing commits this, so the end of the block rolls it back. The fill inside must show
        // the uncommitted storage 111, and the one after must not reuse the rows read in here.
        TDbTransaction undone(*fDb);
        AddStorage(111, 12, 1, 1);
        EXPECT_EQ(Fill(0, 0, false, true, false).mid(5, 5),
                  (QStringList{"Jones", "  Depot", "    Durum", "  Port", "    Durum"}));
    }
    EXPECT_EQ(Fill(0, 0, false, true, false), own) << "a change undone is gone again";
    EXPECT_EQ(Fill(0, 1, false, true, false), (QStringList{"Adams", "  Port", "    Wool"}));
}

TEST_P(CropStorageTreeTest, AQueryErrorReachesTheCallerWithTheTreeUsableAgain)
{
    AddBooks();
    Fill(0, 0, false, true, false);
    fDb->Execute("DROP TABLE \"PrdGrp\"");
    // The tree was filled once before the table went, so rows kept from that fill must not hide
    // the error.
    EXPECT_ANY_THROW(Fill(0, 0, false, true, false));
    // The throw cuts the fill short, so the update has to be ended and the progress window closed
    // on the way out; otherwise the tree would stay frozen after the caller handled the error.
    EXPECT_FALSE(fTree.Updating());
    EXPECT_TRUE(fTree.updatesEnabled());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TfrmProgress*>(window) && window->isVisible());

    DatabaseProviderState().MainDatabase = nullptr;
    EXPECT_THROW(Fill(0, 0, false, true, false), EMvException) << "no dataset is open";
}

QV_ON_EACH_ENGINE(CropStorageTreeTest);

TEST(CropTreeNodes, ClearingAnEmptyOrDatalessTreeOnlyClearsTheNodes)
{
    TMvTreeView tree;
    ClearTreeViewNodes(tree);
    EXPECT_EQ(tree.Count(), 0);
    tree.AddChild(tree.AddChild(nullptr, "a"), "b");
    ClearTreeViewNodes(tree);
    EXPECT_EQ(tree.Count(), 0);

    TMvTreeCombo combo;
    QPointer<QObject> data =
        combo
            .AddChildObject(combo.AddChild(nullptr, "a"), "b", std::make_unique<TCropNavTreeNode>())
            ->Data();
    ClearTreeComboNodes(combo);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(combo.Tree().Count(), 0);
    ClearTreeComboNodes(combo);
}

TEST(CropTreeNodes, FindTreeNodeByIDTakesTheFirstNodeOfThatIdAndKindDepthFirst)
{
    TMvTreeView tree;
    auto add = [&](TMvTreeNode* parent, const char* text, int id, TCropNavTreeNodeType type) {
        auto data = std::make_unique<TCropNavTreeNode>();
        data->ID = id;
        data->NodeType = type;
        return tree.AddChildObject(parent, text, std::move(data));
    };
    TMvTreeNode* property = add(nullptr, "North", 7, cntProperty);
    // Without data and ahead of Creek, this node makes the search step over it and go on to its
    // siblings.
    TMvTreeNode* bare = tree.AddChild(property, "no data");
    TMvTreeNode* paddock = add(property, "Creek", 7, cntPaddock);
    TMvTreeNode* deeper = add(paddock, "Corner", 9, cntSubPaddock);
    // Same id and kind as Corner but at the top level: a search level by level would return South
    // first.
    TMvTreeNode* second = add(nullptr, "South", 9, cntSubPaddock);
    tree.AddChild(bare, "under no data");
    EXPECT_EQ(FindTreeNodeByID(tree, 7, cntProperty), property);
    EXPECT_EQ(FindTreeNodeByID(tree, 7, cntPaddock), paddock);
    EXPECT_EQ(FindTreeNodeByID(tree, 9, cntSubPaddock), deeper) << "depth first";
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(FindTreeNodeByID(tree, 9, cntPaddock), nullptr);
    EXPECT_EQ(FindTreeNodeByID(TMvTreeView(), 1, cntProperty), nullptr);

    TOperatorItem item;
    EXPECT_EQ(item.Operator, boIgnore);
    // The enumerators convert to int, so both enumerations share one table. The node kinds are
    // also the numbers in the storage tree's Shape lines, such as 18 for a client.
    const std::vector<std::pair<int, int>> ordinals = {
        {boLow, 0},           {boHigh, 1},      {boEqual, 2},          {boIgnore, 3},
        {cntProperty, 0},     {cntPaddock, 1},  {cntSubPaddock, 2},    {cntStorage, 3},
        {cntProdType, 4},     {cntProduct, 5},  {cntCropType, 6},      {cntCropVariety, 7},
        {cntActivityType, 8}, {cntActivity, 9}, {cntSeason, 10},       {cntDay, 11},
        {cntMonth, 12},       {cntYear, 13},    {cntProdLocation, 14}, {cntProdGroup, 15},
        {cntMachineType, 16}, {cntMachine, 17}, {cntClientName, 18},   {cntProductBatch, 19},
        {cntStorageType, 20}};
    for (const auto& [value, ordinal] : ordinals)
        EXPECT_EQ(value, ordinal);
}

} // namespace
