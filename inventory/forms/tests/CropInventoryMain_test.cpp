/*
 * Drives a real inventory window over a small farm database, from its tree, tabs and filters down
 * to the rows that edits and deletes leave in the tables. CropInventoryMainTest seeds the farm,
 * and InventoryPageTest reuses it for the grid page. A test queues its stock through Data() first,
 * because Open, which Shown calls too, flushes that data before it builds the window. Delete tests
 * then compare batches, history rows or the whole dataset with what was there before. The open
 * window is also reachable through globals, so fMain is reset before another window is opened in
 * the same test.
 */
#include "access/UacAuth.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/trees/CropNavTreeNodeX.h"
#include "datasets/Qv.SupportMode.h"
#include "inventory/engine/CropInventoryTable.h"
#include "inventory/forms/CropInventoryAdjustmentsH.h"
#include "inventory/forms/CropInventoryCostUpdateH.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "inventory/forms/CropInventoryPageH.h"
#include "inventory/forms/CropPurchaseH.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"
#include "inventory/forms/tests/LivestockMainStandIn.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"

#include "core/signals/mvSignalClient.h"

#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <set>

namespace {

// The farm has Shed (1), Silo (2), Dam (8) and Bin (9) on North, Barn (3) on South and Stock Shed
// (11) on Stock Only. Dam is of a third storage type and shows in neither the inventory tree nor
// the produce tree.
class CropInventoryMainTest : public InventoryFormsTest
{
protected:
    void SetUp() override
    {
        InventoryFormsTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // The dialogs reach the real form here, not the stand-in.
        frmCropInventory() = nullptr;
        // The fleece page's grid reads the livestock program's wool tables; the produce page
        // offers the storage event types.
        for (const char* table :
             {"Property", "CropTypes", "ProdDelLoc", "PrdGrp", "StoEvent", "LivestockDelivery",
              "FleeceDescription", "FleeceQuality", "QualityUDef", "Fleece"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        // The parameters go in pairs, cropping then livestock, for each property in turn. Only
        // Stock Only gets false for cropping.
        fDb->Execute("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\", \"QvCropping\", "
                     "\"QvLiveStock\") VALUES (10, 'North', ?, ?), (20, 'South', ?, ?), "
                     "(30, 'Bare Hill', ?, ?), (40, 'Stock Only', ?, ?)",
                     {true, true, true, true, true, true, false, true});
        fDb->Execute(
            "INSERT INTO \"CropTypes\" (\"CropTypeID\", \"CropType\") VALUES (1, 'Wheat')");
        Data().AddStorage(8, QStringLiteral("Dam"), 3);
        Data().AddStorage(9, QStringLiteral("Bin"), 2);
        Data().AddStorage(11, QStringLiteral("Stock Shed"));
        // The updates below change rows in the table itself, so the queued storages have to be
        // written first.
        Data().Flush();
        // Every storage goes to North first and the exceptions follow. The other way round, Barn
        // and Stock Shed would be pulled back to North.
        fDb->Execute("UPDATE \"Strg\" SET \"PropertyID\" = 10");
        fDb->Execute("UPDATE \"Strg\" SET \"PropertyID\" = 20 WHERE \"StorageID\" = 3");
        fDb->Execute("UPDATE \"Strg\" SET \"PropertyID\" = 40 WHERE \"StorageID\" = 11");
        // Silo is left without a crop and with nothing in it, Bin gets wheat and 12.5 of 100.
        // Together they cover the empty and the filled form of the tree captions.
        fDb->Execute("UPDATE \"Strg\" SET \"TotalCapacity\" = 100, \"CurrentTotal\" = 0 WHERE "
                     "\"StorageID\" = 2");
        fDb->Execute("UPDATE \"Strg\" SET \"TotalCapacity\" = 100, \"CurrentTotal\" = 12.5, "
                     "\"CropTypeID\" = 1 WHERE \"StorageID\" = 9");
    }

    void TearDown() override
    {
        // The window was given a bare pointer to the database, so it goes before the base fixture
        // is torn down.
        fMain.reset();
        InventoryFormsTest::TearDown();
    }

    TfrmCropInventory& Open(std::set<int32_t> aItems = {ProduceDeliveryAccessItem,
                                                        FleeceDeliveryAccessItem})
    {
        Data().Flush();
        // Every window gets the property right, so a test passes only the delivery rights it is
        // about.
        aItems.insert(PropertyAccessItemID);
        // The new window is built before the assignment destroys an old one. Reset fMain first
        // when a window is already open, or the old one would be torn down while the new one is in
        // the globals.
        fMain = std::make_unique<TfrmCropInventory>(nullptr, fDb.get(),
                                                    std::make_shared<TGrantedItems>(aItems));
        return *fMain;
    }

    TfrmCropInventory& Shown(std::set<int32_t> aItems = {ProduceDeliveryAccessItem,
                                                         FleeceDeliveryAccessItem})
    {
        TfrmCropInventory& form = Open(std::move(aItems));
        form.show();
        return form;
    }

    // Hidden tabs stay in the page control and keep their index, so constants such as
    // ipProduceDelivery remain valid whichever tabs are shown.
    static QStringList VisibleTabs(const TfrmCropInventory& aForm)
    {
        QStringList tabs;
        for (int i = 0; i < aForm.PageControl().count(); ++i)
            if (aForm.PageControl().isTabVisible(i))
                tabs << aForm.PageControl().tabText(i);
        return tabs;
    }

    // Each level adds two spaces, so a property reads "North" and a storage below it "  Shed". One
    // list thus checks order, text and nesting together.
    static QStringList TreeTexts(const TfrmCropInventory& aForm)
    {
        QStringList texts;
        TMvTreeView& tree = aForm.StorageTree();
        for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
            texts << QString(qsizetype(node->Level()) * 2, u' ') + node->Text();
        return texts;
    }

    // The whole caption must match, including any crop and fill level. A miss records a failure
    // but does not stop the test, and callers use the result at once, so ask only for nodes the
    // tree holds at that moment.
    static TMvTreeNode* Node(const TfrmCropInventory& aForm, const QString& aText)
    {
        TMvTreeView& tree = aForm.StorageTree();
        for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
            if (node->Text() == aText)
                return node;
        ADD_FAILURE() << aText.toStdString();
        return nullptr;
    }

    // The storages and batches of the rows the page shows.
    static std::set<QString> ShownBatches(const TInventoryPage& aPage)
    {
        // A set, so several events of one batch count once and the grid's row order does not
        // matter. A row of batch B4 in storage 4 reads "4 B4".
        std::set<QString> shown;
        for (int r = 0; r < aPage.ShownRowCount(); ++r)
            shown.insert(QStringLiteral("%1 %2")
                             .arg(aPage.ShownRow(r).StorageID)
                             .arg(aPage.ShownRow(r).BatchNumber));
        return shown;
    }

    // The shown row of the event, or -1.
    static int RowOf(const TInventoryPage& aPage, int aEventTypeID, int32_t aStorageID)
    {
        for (int r = 0; r < aPage.ShownRowCount(); ++r)
            if (aPage.ShownRow(r).EventTypeID == aEventTypeID &&
                aPage.ShownRow(r).StorageID == aStorageID)
                return r;
        return -1;
    }

    // Marking the root nodes is enough, since a property stands for all its storages. Show All
    // keeps empty and expired batches in the grid, and the filter runs last, when both choices are
    // in place.
    static void SelectAll(TfrmCropInventory& aForm, TInventoryPage& aPage)
    {
        TMvTreeView& tree = aForm.StorageTree();
        for (int i = 0; i < tree.RootCount(); ++i)
            tree.Root(i)->MultiSelected = true;
        Child<QComboBox>(aPage, "cmbBatchFilter")->setCurrentIndex(ibfShowAll);
        aPage.FilterInventoryGrid(nullptr);
    }

    // 10 of batch A bought into the shed, 4 of it moved on to the barn (rows 31 and 32).
    void AddTransferOfFour()
    {
        Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
        Data().AddTransfer(31, 32, Day(2), 1, 3, 1, "A", 4);
        // The batch rows are set to what the events leave: 10 - 4 = 6 in the shed and 4 in the
        // barn.
        Data().AddBatch(1, 1, "A", 0, 6);
        Data().AddBatch(3, 1, "A", 0, 4);
        Data().Flush();
        // Links the two rows to each other: 63 - 31 = 32 and 63 - 32 = 31. The update has no
        // condition, so it is right only while these are the only storage history rows.
        fDb->Execute("UPDATE \"StrgH\" SET \"LinkStorageHistoryID\" = 63 - \"StorageHistoryID\"");
    }

    // A copy of the shown row of the purchase in the storage: the reloads a delete runs empty the
    // table.
    static TInventoryEvent PurchaseRow(const TInventoryPage& aPage, int32_t aPurchaseID,
                                       int32_t aStorageID)
    {
        for (int r = 0; r < aPage.ShownRowCount(); ++r)
            if (aPage.ShownRow(r).PurchaseID == aPurchaseID &&
                aPage.ShownRow(r).StorageID == aStorageID)
                return aPage.ShownRow(r);
        ADD_FAILURE() << "no purchase " << aPurchaseID;
        // The failure above does not stop the test, so the caller goes on with an empty event.
        return {};
    }

    // One text per batch row, storage, number and quantity, such as "1|A|6". A batch row that was
    // removed is missing from the list, while one merely emptied still shows with 0.
    QStringList Batches()
    {
        return Rows("SELECT \"StorageID\", \"BatchNumber\", \"Quantity\" FROM \"StrBa\" "
                    "ORDER BY \"StorageID\", \"BatchNumber\"");
    }

    std::unique_ptr<TfrmCropInventory> fMain;
};

TEST_P(CropInventoryMainTest, TheFormIsTheOpenInventoryFormWhileItExists)
{
    TfrmCropInventory& form = Open();
    EXPECT_EQ(frmCropInventory(), &form);
    EXPECT_EQ(CropInventoryWindow(), &form);
    // Only a shared dataset changes under the page.
    EXPECT_EQ(!Child<QPushButton>(form.InventoryPage(), "btnRefresh")->isHidden(), Remote());
    fMain.reset();
    EXPECT_EQ(frmCropInventory(), nullptr);
    EXPECT_EQ(CropInventoryWindow(), nullptr);
}

TEST_P(CropInventoryMainTest, TheTreeHoldsThePropertiesWithStoragesOfThePage)
{
    TfrmCropInventory& form = Shown();
    // Bare Hill has no storage and Stock Only is no cropping property.
    EXPECT_EQ(TreeTexts(form), QStringList({"North", "  Shed", "South", "  Barn"}));
    auto* properties = Child<QComboBox>(form, "cmbPropertyFilter");
    QStringList items;
    for (int i = 0; i < properties->count(); ++i)
        items << properties->itemText(i);
    EXPECT_EQ(items, QStringList({"Show All", "North", "South"}));
    EXPECT_TRUE(form.AccessibleStorages().Exists(1));
    EXPECT_TRUE(form.AccessibleStorages().Exists(3));
    EXPECT_FALSE(form.AccessibleStorages().Exists(11));

    // The property box narrows the tree to one property; its first entry, Show All, brings back
    // the rest.
    Choose(*properties, QStringLiteral("South"));
    EXPECT_EQ(TreeTexts(form), QStringList({"South", "  Barn"}));

    // The produce page captions its storages by the tree's mode; the first storage is current.
    form.PageControl().setCurrentIndex(ipProduceInventory);
    // South has no produce storage, so the filter is widened again before the produce tree is
    // read.
    Choose(*properties, QStringLiteral("Show All"));
    EXPECT_EQ(TreeTexts(form),
              QStringList({"North", "  Bin (Wheat, 12.5 / 100)", "  Silo ( Empty / 100)"}));
    // Bin has the higher ID, 9 against 2 for Silo, but stands first in the tree: the current
    // storage follows the tree's order, not the ID.
    EXPECT_EQ(CurrentStorageID(), 9);
    // Only storages can be chosen on the produce page.
    form.StorageTree().setCurrentItem(Node(form, "North"));
    EXPECT_EQ(form.StorageTree().Selected()->Text(), "Bin (Wheat, 12.5 / 100)");
    // Mode 0 captions a storage with its crop alone and mode 1 with its fill level alone, while
    // the captions seen on opening carry both. Silo has no crop, so mode 0 leaves its bare name.
    form.SetTreeViewMode(0);
    EXPECT_EQ(TreeTexts(form), QStringList({"North", "  Bin (Wheat)", "  Silo"}));
    form.SetTreeViewMode(1);
    EXPECT_EQ(TreeTexts(form),
              QStringList({"North", "  Bin (12.5 / 100)", "  Silo (Empty / 100)"}));

    // A produce storage that changed announces itself, and its node follows.
    form.SetTreeViewMode(2);
    // The update goes straight to the table, so the form cannot know of it until the announcement
    // names storage 2. Events are then processed so that anything queued by it has run before the
    // tree is read.
    fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 40 WHERE \"StorageID\" = 2");
    TNewSignalClient::Announce(QStringLiteral("fRNT"), QStringLiteral("2"), 0, {});
    QCoreApplication::processEvents();
    EXPECT_EQ(TreeTexts(form).last(), "  Silo (40 / 100)");
}

TEST_P(CropInventoryMainTest, TabsFollowTheModuleAndTheDeliveryRights)
{
    struct TCase
    {
        const char* Name;
        // Item 19 governs the Produce Delivery tab and item 20 the Fleece Delivery tab, as the
        // cropping cases show. The livestock cases hold item 19 as well and still get no Produce
        // Delivery tab.
        std::set<int32_t> Items;
        int Module; // 0 cropping, 1 livestock, 2 financial
        QStringList Tabs;
    };
    const std::vector<TCase> cases = {
        {"cropping, both rights",
         {19, 20},
         0,
         {"Inventory", "Produce Inventory", "Produce Delivery", "Water Inventory",
          "Fleece Delivery"}},
        {"cropping, no item 19",
         {20},
         0,
         {"Inventory", "Produce Inventory", "Water Inventory", "Fleece Delivery"}},
        {"livestock, item 20", {19, 20}, 1, {"Inventory", "Produce Inventory", "Fleece Delivery"}},
        {"livestock, no item 20", {19}, 1, {"Inventory", "Produce Inventory"}},
        {"financial", {19, 20}, 2, {"Inventory"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmCropInventory& form = Open(c.Items);
        QStringList tabs;
        int page = -1;
        if (c.Module == 0) {
            form.show();
            tabs = VisibleTabs(form);
        } else {
            // As the livestock program opens it: its page made active first.
            form.PageControl().setCurrentIndex(ipFleeceDelivery);
            // The callback has to be in place before the modal call, which returns only when the
            // window closes. It copies the tabs and the page out while the window is up, then
            // closes it.
            WhenShown<TfrmCropInventory>([&](TfrmCropInventory& aShown) {
                tabs = VisibleTabs(aShown);
                page = aShown.PageControl().currentIndex();
                aShown.reject();
            });
            if (c.Module == 1)
                form.ShowModalForLivestock();
            else
                form.ShowModalForFinancial();
            // The fleece page was made active beforehand in every case here, but it survives only
            // for the livestock program with item 20. Otherwise the window falls back to the
            // inventory page.
            const bool fleece = c.Module == 1 && c.Items.count(FleeceDeliveryAccessItem);
            EXPECT_EQ(page, fleece ? ipFleeceDelivery : ipInventory);
            // By now the window is closed and isVisible would be false for everything in it.
            // isVisibleTo asks whether the tree would show if the window did.
            EXPECT_EQ(Child<TMvTreeView>(form, "tvDelivery")->isVisibleTo(&form), fleece);
        }
        EXPECT_EQ(tabs, c.Tabs);
        fMain.reset();
    }
}

TEST_P(CropInventoryMainTest, ClosingAfterTheLivestockProgramOpenedItRefreshesThatWindow)
{
    auto main = std::make_shared<TLivestockMainStandIn>();
    ResetGlobalContainer();
    const auto reset = qScopeGuard([] { ResetGlobalContainer(); });
    GlobalContainer().RegisterInstance(main).Implements<ILivestockMain>();
    GlobalContainer().Build();
    // A window that the livestock program never opened closes without a refresh. The counter then
    // separates the two cases: 0 after this one, 1 after the next.
    Open();
    fMain.reset();
    EXPECT_EQ(main->Refreshes, 0);
    TfrmCropInventory& form = Open();
    WhenShown<TfrmCropInventory>([](TfrmCropInventory& aShown) { aShown.reject(); });
    form.ShowModalForLivestock();
    fMain.reset();
    EXPECT_EQ(main->Refreshes, 1);
}

TEST_P(CropInventoryMainTest, ADeliveryPageWithoutTheRightIsNeverShown)
{
    TfrmCropInventory& form = Shown({FleeceDeliveryAccessItem});
    // Making a hidden page current does not reveal it: the form goes back to the inventory page,
    // with the storage tree rather than the delivery tree beside it.
    form.PageControl().setCurrentIndex(ipProduceDelivery);
    EXPECT_EQ(form.PageControl().currentIndex(), ipInventory);
    EXPECT_FALSE(form.PageControl().isTabVisible(ipProduceDelivery));
    EXPECT_TRUE(form.StorageTree().isVisibleTo(&form));
}

TEST_P(CropInventoryMainTest, TheTwoWritersOfStorageHistoryRows)
{
    Data().AddBatch(1, 1, "A", Day(9), 8);
    TfrmCropInventory& form = Open();
    // One record goes through both writers, so the differences in the stored rows come from the
    // writers alone. Its expiry equals that of batch A, which holds 8.
    TStorageHistoryWrite row;
    row.Date = Day(3);
    row.StorageID = 1;
    row.EventTypeID = 3;
    row.AdjustmentTypeID = 1;
    row.QtyEntered = 5;
    row.ProductID = 1;
    row.BatchNumber = "A";
    row.ExpiryDate = Day(9);
    row.Cost = 12.5;
    // An input adjustment counts from the batch and keeps no cost; a produce one keeps both as
    // entered and has no expiry.
    const int32_t input = form.UpdateInventoryEventsStorageHistory(row);
    const int32_t produce = form.UpdateProduceInventoryEventsStorageHistory(row);
    const QString sql = "SELECT \"Quantity\", \"StartQuantity\", \"Cost\", \"ExpiryDate\" IS NULL "
                        "FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?";
    // The input writer takes 5 as the counted stock of a batch that holds 8, so it stores the
    // difference, 5 - 8 = -3, with 8 as the start quantity. The produce writer stores the 5
    // itself.
    EXPECT_EQ(Column(sql, {input}), "-3");
    EXPECT_EQ(Column(sql, {produce}), "5");
    // The input row was written first and has the lower ID, so it comes first. The engines spell
    // the IS NULL result differently, as false and true or as 0 and 1, so the words are turned
    // into digits before comparing.
    EXPECT_EQ(Rows(QStringLiteral("SELECT \"StartQuantity\", \"Cost\", \"ExpiryDate\" IS NULL FROM "
                                  "\"StrgH\" ORDER BY \"StorageHistoryID\""))
                  .join(u' ')
                  .replace("false", "0")
                  .replace("true", "1"),
              "8|0|0 null|12.5|1");
    // In edit mode the ID must belong to an existing row. 999 does not, so the writer answers -1.
    row.EditMode = true;
    row.StorageHistoryID = 999;
    EXPECT_EQ(form.UpdateProduceInventoryEventsStorageHistory(row), -1);
}

TEST_P(CropInventoryMainTest, ThePrintTitleNamesTheSelectedPropertiesAndStorages)
{
    Data().AddStorage(4, QStringLiteral("Annex"));
    Data().Flush();
    // The new storage has to belong to a property before the form is opened, because the tree
    // lists storages under their property.
    fDb->Execute("UPDATE \"Strg\" SET \"PropertyID\" = 20 WHERE \"StorageID\" = 4");
    TfrmCropInventory& form = Shown();
    Node(form, "North")->MultiSelected = false;
    Node(form, "South")->MultiSelected = true;
    // A marked property is written out with all its storages, each on a line of its own and in
    // tree order, so Annex comes before Barn.
    EXPECT_EQ(form.BuildStorageSelectionTitle(), "South\r\n        Annex\r\n        Barn");
    Node(form, "South")->MultiSelected = false;
    Node(form, "Shed")->MultiSelected = true;
    // This drops the tree's own selection but not the MultiSelected marks, and the title is built
    // from the marks. A single marked storage still gets its property as the heading.
    form.StorageTree().clearSelection();
    EXPECT_EQ(form.BuildStorageSelectionTitle(), "North\r\n        Shed");
}

// Adds nothing to the fixture, but a class of its own makes the page tests a separate suite with
// its own engine line at the end of the file.
class InventoryPageTest : public CropInventoryMainTest
{};

TEST_P(InventoryPageTest, TheSelectionShowsExactlyTheChosenStorages)
{
    for (int32_t id : {4, 5, 6, 7, 12})
        Data().AddStorage(id, QStringLiteral("Bay %1").arg(id));
    // Each storage gets one purchase and one batch named after its ID, so every expected text
    // points to exactly one storage.
    for (int32_t id : {1, 3, 4, 5, 6, 7, 12}) {
        Data().AddPurchase(100 + id, 1, QStringLiteral("B%1").arg(id), Day(3), 2, {{id, 5}});
        Data().AddBatch(id, 1, QStringLiteral("B%1").arg(id), 0, 5);
    }
    Data().Flush();
    // The new bays have no property yet and go to North. Barn already belongs to South and keeps
    // it.
    fDb->Execute("UPDATE \"Strg\" SET \"PropertyID\" = 10 WHERE \"PropertyID\" IS NULL");
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    Child<QComboBox>(page, "cmbBatchFilter")->setCurrentIndex(ibfShowAll);
    TMvTreeView& tree = form.StorageTree();
    // The mark is written on every node, true or false, so nothing selected when the window opened
    // is left over.
    for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
        node->MultiSelected =
            QStringList({"Shed", "Bay 4", "Bay 5", "Bay 6", "Bay 12"}).contains(node->Text());
    page.FilterInventoryGrid(nullptr);
    // 4, 5 and 6 make a run, with 3 and 7 on either side left out.
    EXPECT_EQ(ShownBatches(page), std::set<QString>({"1 B1", "4 B4", "5 B5", "6 B6", "12 B12"}));

    // A property stands for all its storages; a product type limits the rows further.
    for (TMvTreeNode* node = tree.First(); node; node = tree.Next(node))
        node->MultiSelected = node->Text() == "South";
    page.FilterInventoryGrid(nullptr);
    EXPECT_EQ(ShownBatches(page), std::set<QString>({"3 B3"}));
    // None of the stock is of this type, so no row is left. The type condition is added at the end
    // of the filter text, and its 16 characters are what is compared below.
    Choose(*Child<QComboBox>(page, "cmbProductType"), QStringLiteral("Feed"));
    EXPECT_EQ(page.ShownRowCount(), 0);
    EXPECT_EQ(page.FilterText().right(16), "ProductTypeID=70");
}

TEST_P(InventoryPageTest, TheBatchFilterSortsBatchesByTheirState)
{
    const QDate today = QDate::currentDate();
    // Expiry is judged against the current date, so the expired batch is dated from today instead
    // of with a fixed day.
    const TDateTime yesterday = TDateTime::EncodeDate(
        today.addDays(-1).year(), today.addDays(-1).month(), today.addDays(-1).day());
    Data().AddPurchase(1, 1, "OLD", Day(1), 2, {{1, 10}}, yesterday);
    Data().AddBatch(1, 1, "OLD", yesterday, 10);
    Data().AddPurchase(2, 1, "NEW", Day(1), 2, {{1, 5}});
    // An expiry of 0 means that none is set, so this batch counts as active, not as long expired.
    Data().AddBatch(1, 1, "NEW", 0, 5);
    Data().AddPurchase(3, 1, "GONE", Day(1), 2, {{1, 4}});
    // GONE still holds 0.0005 and is listed under Empty, not under Active.
    Data().AddBatch(1, 1, "GONE", 0, 0.0005, 0, true);
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    auto* filter = Child<QComboBox>(page, "cmbBatchFilter");
    EXPECT_EQ(filter->currentText(), "Active");
    const std::vector<std::pair<QString, std::set<QString>>> cases = {
        {"Active", {"1 NEW"}},
        {"Empty", {"1 GONE"}},
        {"Expired/Spoiled", {"1 OLD"}},
        {"Show All", {"1 NEW", "1 OLD", "1 GONE"}},
    };
    // Every state is chosen in the same window, so each choice has to replace the one before it.
    // Only Show All lists a batch that another choice lists too.
    for (const auto& [item, shown] : cases) {
        Choose(*filter, item);
        EXPECT_EQ(ShownBatches(page), shown) << item.toStdString();
    }
}

TEST_P(InventoryPageTest, GroupRowsShowTheBatchAndItsFigures)
{
    Data().AddPurchase(1, 1, "LOT7", Day(3), 2.5, {{1, 10}}, Day(12, 31));
    Data().AddBatch(1, 1, "LOT7", Day(12, 31), 10);
    // With the 10 at 2.50 above, this makes 25 + 12 = 37.00 for 14 L, and 37 / 14 gives the 2.64
    // per litre expected in the product's row.
    Data().AddPurchase(2, 1, "", Day(4), 3, {{1, 4}});
    Data().AddBatch(1, 1, "", 0, 4);
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    Choose(*Child<QComboBox>(page, "cmbBatchFilter"), QStringLiteral("Show All"));
    QStringList rows;
    page.View().ForEachGroup([&](TmvcxGridGroup& aGroup) { rows << page.GroupRowText(aGroup); });
    // One group for the product and one for each of its two batches.
    ASSERT_EQ(rows.size(), 3);
    const QString blanks(13, u' ');
    EXPECT_TRUE(rows[0].startsWith("Glyphosate" + blanks + "Qty: 14 L      "))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith("$2.64 /L      $37.00")) << rows[0].toStdString();
    QStringList batches = {rows[1], rows[2]};
    // The order of the two batch groups is not what is tested, so they are sorted; the capital L
    // puts LOT7 before "unknown".
    batches.sort();
    EXPECT_TRUE(batches[0].startsWith("LOT7" + blanks + "Exp: 31/12/2024" + blanks + "Qty: 10 L"))
        << batches[0].toStdString();
    // A batch without a number is captioned "unknown", and an expiry of 0 is shown as Nil.
    EXPECT_TRUE(batches[1].startsWith("unknown" + blanks + "Exp: Nil" + blanks + "Qty: 4 L"))
        << batches[1].toStdString();
}

TEST_P(InventoryPageTest, UsageCostsAreRecalculatedAndCheckedInSupportModeOnly)
{
    Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
    Data().AddBatch(1, 1, "A", 0, 7);
    Data().AddActivity(50, 1);
    Data().AddProductRow(50, 1, 3);
    Data().AddUsage(1, 50, Day(2), 1, 1, "A", 3);
    const QString cost = "SELECT \"ProductCost\" FROM \"ProdH\"";
    // Ctrl+Alt+T in the grid opens the cost check beside the window.
    const auto costCheck = [](TfrmCropInventory& aForm) {
        QTest::keyClick(&aForm.InventoryPage().View(), Qt::Key_T,
                        Qt::ControlModifier | Qt::AltModifier);
        // The cost check window is a child of the inventory window, so it can be looked up there.
        // Null means that the shortcut opened nothing.
        return aForm.findChild<TfrmInventoryCostUpdate*>();
    };
    {
        TfrmCropInventory& form = Shown();
        EXPECT_TRUE(Child<QPushButton>(form.InventoryPage(), "btnRecalcUsageCosts")->isHidden());
        EXPECT_EQ(costCheck(form), nullptr);
    }
    // Support mode has to be registered before the second window is built, so the first is closed
    // and the container filled in between.
    fMain.reset();
    ResetGlobalContainer();
    const auto reset = qScopeGuard([] { ResetGlobalContainer(); });
    auto support = std::make_shared<TQuorvelSupportMode>([] { return QStringList(); });
    support->EnableSupportMode();
    GlobalContainer().RegisterInstance(support).Implements<IQuorvelSupportMode>();
    GlobalContainer().Build();
    TfrmCropInventory& form = Shown();
    auto* recalc = Child<QPushButton>(form.InventoryPage(), "btnRecalcUsageCosts");
    EXPECT_FALSE(recalc->isHidden());
    const QString before = Column(cost);
    fBoxes.Answers = {"btnNo"};
    recalc->click();
    EXPECT_TRUE(fBoxes.Last().Text.startsWith("This will recalculate all product usage costs."));
    EXPECT_EQ(Column(cost), before);
    fBoxes.Answers = {"btnYes"};
    recalc->click();
    // The usage took 3 from a batch bought at 2.00, so its cost becomes 6.
    EXPECT_EQ(Column(cost), "6");
    // One question for each click and nothing more: a successful recalculation shows no message of
    // its own.
    EXPECT_EQ(fBoxes.Shown.size(), 2u);
    TfrmInventoryCostUpdate* check = costCheck(form);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    EXPECT_FALSE(check->isModal());
}

TEST_P(InventoryPageTest, EditOpensTheDialogOfTheFocusedEvent)
{
    AddTransferOfFour();
    Data().AddStorageEvent(41, Day(3), 1, 3, -2, 1, "A", 0, 1, "Lost");
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    SelectAll(form, page);
    // aDialog only carries the dialog type into the lambda. It is passed as a null pointer and
    // never dereferenced.
    const auto edit = [&](int aEventTypeID, int32_t aStorageID, auto* aDialog) {
        using TDialog = std::remove_pointer_t<decltype(aDialog)>;
        SCOPED_TRACE(aEventTypeID);
        ASSERT_TRUE(page.FocusRecord(RowOf(page, aEventTypeID, aStorageID)));
        bool shown = false;
        // Set up before the click, because Edit does not return until its dialog is closed. The
        // flag catches the case where no dialog of the expected type appears.
        WhenShown<TDialog>([&](TDialog& aShown) {
            shown = true;
            aShown.reject();
        });
        Child<QPushButton>(page, "btnEdit")->click();
        EXPECT_TRUE(shown);
    };
    edit(InventoryEventType::Purchase, 1, static_cast<TFrmCropPurchase*>(nullptr));
    // Storage 3 is the receiving end of the transfer, so the edit starts from the incoming row.
    // Transfers and adjustments share one dialog.
    edit(InventoryEventType::Transfer, 3, static_cast<TFrmInventoryAdjustments*>(nullptr));
    edit(InventoryEventType::Adjustment, 1, static_cast<TFrmInventoryAdjustments*>(nullptr));
}

TEST_P(InventoryPageTest, UsagesCanBeNeitherEditedNorDeleted)
{
    Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
    Data().AddBatch(1, 1, "A", 0, 7);
    Data().AddUsage(1, 50, Day(2), 1, 1, "A", 3);
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    ASSERT_TRUE(page.FocusRecord(RowOf(page, InventoryEventType::Usage, 1)));
    EXPECT_FALSE(Child<QPushButton>(page, "btnEdit")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(page, "btnDelete")->isEnabled());
    // The Delete key asks only where the Delete button would.
    QTest::keyClick(&page.View(), Qt::Key_Delete);
    // A usage row is focused, so the key must not even raise the question.
    EXPECT_TRUE(fBoxes.Shown.empty());
    ASSERT_TRUE(page.FocusRecord(RowOf(page, InventoryEventType::Purchase, 1)));
    EXPECT_TRUE(Child<QPushButton>(page, "btnDelete")->isEnabled());
    fBoxes.Answers = {"btnNo"};
    const QStringList before = Dataset();
    QTest::keyClick(&page.View(), Qt::Key_Delete);
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    // Text and title are joined so that the wording counts, whichever of the two holds it.
    EXPECT_EQ(fBoxes.Last().Text + fBoxes.Last().Title, "Delete record?");
    EXPECT_EQ(Dataset(), before);
    // Alt and a button's letter press it.
    fBoxes.Answers = {"btnNo"};
    // The purchase row still has the focus, so the shortcut asks the same question, the second box
    // of this test.
    QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(fBoxes.Shown.size(), 2u);
    // The purchase row could be deleted a moment ago, so only the read-only state can have
    // disabled the button.
    form.SetIsReadOnly(true);
    EXPECT_FALSE(Child<QPushButton>(page, "btnDelete")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>(page, "btnEvents")->isEnabled());
}

TEST_P(InventoryPageTest, DeletingAPurchaseTakesItOutOfEveryStorageItWasAllocatedTo)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::pair<int32_t, double>> Allocations;
        QStringList Batches;
    };
    // Purchase 1 of batch A goes; purchase 2 of A into the shed stays.
    const std::vector<TCase> cases = {
        {"a second purchase in the same storage keeps the batch", {{1, 6}}, {"1|A|3", "3|A|7"}},
        {"the batch of a storage without another purchase goes", {{1, 6}, {3, 5}}, {"1|A|3"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one database, so the rows of the case before are cleared first.
        fDb->Execute("DELETE FROM \"StrBa\"");
        fDb->Execute("DELETE FROM \"Purchases\"");
        fDb->Execute("DELETE FROM \"PurchaseH\"");
        Data().AddPurchase(1, 1, "A", Day(3), 2, c.Allocations);
        Data().AddPurchase(2, 1, "A", Day(4), 2, {{1, 3}});
        // Starts with the 3 that purchase 2 brings and adds what purchase 1 puts into the shed, so
        // the batch row agrees with the purchases.
        double shed = 3;
        for (const auto& [storage, quantity] : c.Allocations)
            if (storage == 1)
                shed += quantity;
        Data().AddBatch(1, 1, "A", 0, shed);
        if (c.Allocations.size() == 1) {
            Data().AddPurchase(3, 1, "A", Day(4), 2, {{3, 7}});
            Data().AddBatch(3, 1, "A", 0, 7);
        } else {
            Data().AddBatch(3, 1, "A", 0, 5);
        }
        TfrmCropInventory& form = Shown();
        TInventoryPage& page = form.InventoryPage();
        SelectAll(form, page);
        // The shed has two purchases of A, and RowOf would return whichever comes first. The
        // purchase ID picks the right one.
        int row = -1;
        for (int r = 0; r < page.ShownRowCount(); ++r)
            if (page.ShownRow(r).PurchaseID == 1 && page.ShownRow(r).StorageID == 1)
                row = r;
        ASSERT_TRUE(page.FocusRecord(row));
        fBoxes.Answers = {"btnYes"};
        Child<QPushButton>(page, "btnDelete")->click();
        EXPECT_EQ(fBoxes.Last().Text + fBoxes.Last().Title, "Delete record?");
        EXPECT_EQ(Batches(), c.Batches);
        EXPECT_EQ(Column("SELECT \"PurchaseID\" FROM \"PurchaseH\" ORDER BY 1"),
                  c.Allocations.size() == 1 ? "2,3" : "2");
        fMain.reset();
    }
}

// Purchase 1 of A: 10 at 2.00 into the shed; purchase 2: 10 at 4.00 into the barn; 5 moved from
// the barn to the shed. Purchase 1 goes: the shed keeps the 5 moved in, worth 20.00.
TEST_P(InventoryPageTest, DeletingAPurchaseKeepsTheStockMovedInSince)
{
    Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
    Data().AddPurchase(2, 1, "A", Day(1), 4, {{3, 10}});
    Data().AddTransfer(31, 32, Day(2), 3, 1, 1, "A", 5);
    // The batch rows after the move: 10 + 5 = 15 in the shed and 10 - 5 = 5 in the barn.
    Data().AddBatch(1, 1, "A", 0, 15);
    Data().AddBatch(3, 1, "A", 0, 5);
    Data().Flush();
    fDb->Execute("UPDATE \"StrgH\" SET \"LinkStorageHistoryID\" = 63 - \"StorageHistoryID\"");
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    SelectAll(form, page);
    // Calling the method directly skips the confirmation, so any box here would be a refusal.
    page.DeletePurchase(PurchaseRow(page, 1, 1));
    EXPECT_TRUE(fBoxes.Shown.empty());
    EXPECT_EQ(Batches(), QStringList({"1|A|5", "3|A|5"}));
    // Both halves of the transfer stay, because the stock they moved came from purchase 2.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrgH\""), "2");
    double quantity = 0;
    double value = 0;
    for (int r = 0; r < page.ShownRowCount(); ++r)
        if (page.ShownRow(r).StorageID == 1) {
            quantity += page.ShownRow(r).Quantity;
            value += page.ShownRow(r).TotalCost();
        }
    EXPECT_EQ(quantity, 5);
    // The 5 units keep the 4.00 they were bought at for the barn, 5 x 4.00 = 20.00, not the 2.00
    // of the deleted purchase.
    EXPECT_DOUBLE_EQ(value, 20.00);
}

TEST_P(InventoryPageTest, APurchaseDeleteThatFailsChangesNothing)
{
    // One purchase covers two storages and no other purchase backs either batch, so the delete has
    // to remove batch rows. That is the write refused below.
    Data().AddPurchase(1, 1, "A", Day(3), 2, {{1, 6}, {3, 5}});
    Data().AddBatch(1, 1, "A", 0, 6);
    Data().AddBatch(3, 1, "A", 0, 5);
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    SelectAll(form, page);
    const int row = RowOf(page, InventoryEventType::Purchase, 3);
    ASSERT_GE(row, 0);
    const TInventoryEvent purchase = page.ShownRow(row);
    const QStringList before = Dataset();
    RefuseWrites(*fDb, Remote(), "StrBa", "DELETE");
    EXPECT_ANY_THROW(page.DeletePurchase(purchase));
    // The block is lifted so that the comparison and the second attempt start from a normal table.
    AllowWrites(*fDb, Remote(), "StrBa");
    EXPECT_EQ(Dataset(), before);

    // Through the page the failure is shown and the grid reloaded.
    RefuseWrites(*fDb, Remote(), "StrBa", "DELETE");
    ASSERT_TRUE(page.FocusRecord(RowOf(page, InventoryEventType::Purchase, 3)));
    // The first answer confirms the delete, the second closes the box that reports the failure.
    // Together they are the two boxes counted at the end.
    fBoxes.Answers = {"btnYes", ""};
    Child<QPushButton>(page, "btnDelete")->click();
    AllowWrites(*fDb, Remote(), "StrBa");
    EXPECT_EQ(Dataset(), before);
    EXPECT_EQ(fBoxes.Shown.size(), 2u);
}

TEST_P(InventoryPageTest, APurchaseWithLaterHistoryCannotBeDeleted)
{
    Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
    Data().AddBatch(1, 1, "A", 0, 7);
    // This purchase is the only source of batch A, and 3 of its 10 are used a day later.
    Data().AddUsage(1, 50, Day(2), 1, 1, "A", 3);
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    SelectAll(form, page);
    const QStringList before = Dataset();
    page.DeletePurchase(page.ShownRow(RowOf(page, InventoryEventType::Purchase, 1)));
    EXPECT_EQ(fBoxes.Last().Title + fBoxes.Last().Text, "Cannot delete purchase record.");
    EXPECT_EQ(Dataset(), before);
}

// Each reload shows every event once, and the re-costing a delete asks for counts each once.
TEST_P(InventoryPageTest, EveryReloadHoldsEachEventOnceAndReCostsFromThem)
{
    Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
    Data().AddPurchase(2, 1, "A", Day(3), 4, {{1, 10}});
    // 10 + 10 bought less 3 used.
    Data().AddBatch(1, 1, "A", 0, 17);
    Data().AddActivity(50, 1);
    Data().AddProductRow(50, 1, 3);
    Data().AddUsage(1, 50, Day(4), 1, 1, "A", 3);
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    SelectAll(form, page);
    // Three reloads on top of the first load: if one added to the table instead of refilling it,
    // the count below would exceed the two purchases and one usage.
    for (int reload = 0; reload < 3; ++reload)
        Child<QPushButton>(page, "btnRefresh")->click();
    EXPECT_EQ(form.CropInventory().InventoryTable().RowCount(), 3u);
    EXPECT_EQ(page.ShownRowCount(), 3);

    // The first purchase goes: the usage is worth 3 at the second's 4.00.
    page.DeletePurchase(PurchaseRow(page, 1, 1));
    // The usage cost is already right when the delete returns, so no separate recalculation is
    // pending.
    ASSERT_FALSE(page.BatchCostsNeedUpdating());
    EXPECT_EQ(Column("SELECT \"ProductCost\" FROM \"ProdH\""), "12");
    // Taking the first purchase out lowers the batch from 17 to 7.
    EXPECT_EQ(Batches(), QStringList({"1|A|7"}));
    EXPECT_EQ(form.CropInventory().InventoryTable().RowCount(), 2u);
    EXPECT_EQ(page.ShownRowCount(), 2);
}

// A purchase whose stock has been used cannot be taken back when the batch would be left with
// less than nothing, whether the batch row would stay or go.
TEST_P(InventoryPageTest, APurchaseWhoseStockWasUsedUpCannotBeDeleted)
{
    struct TCase
    {
        const char* Name;
        int32_t SecondStorage;
        double ShedHolds;
    };
    // With the second purchase in the barn, the shed holds 10 - 6 = 4, and no purchase there would
    // back the batch any more. With both in the shed it holds 20 - 15 = 5 and purchase 2 still
    // backs it. Taking 10 away would leave -6 or -5.
    const TCase cases[] = {{"the batch row would go", 3, 4}, {"the batch row would stay", 1, 5}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char* table : {"StrBa", "Purchases", "PurchaseH", "StrBaH"})
            fDb->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
        Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
        Data().AddPurchase(2, 1, "A", Day(3), 4, {{c.SecondStorage, 10}});
        Data().AddBatch(1, 1, "A", 0, c.ShedHolds);
        // The barn needs a batch row only when the second purchase went there.
        if (c.SecondStorage != 1)
            Data().AddBatch(c.SecondStorage, 1, "A", 0, 10);
        // The usage is worked out from what the shed is left with, so purchases, usage and batch
        // row agree: 6 in the first case, 15 in the second.
        Data().AddUsage(1, 50, Day(4), 1, 1, "A", (c.SecondStorage == 1 ? 20 : 10) - c.ShedHolds);
        TfrmCropInventory& form = Shown();
        TInventoryPage& page = form.InventoryPage();
        SelectAll(form, page);
        const QStringList before = Dataset();
        page.DeletePurchase(PurchaseRow(page, 1, 1));
        ASSERT_FALSE(fBoxes.Shown.empty());
        const TShownBox& box = fBoxes.Last();
        EXPECT_EQ(box.Title + box.Text, "Cannot delete purchase record.");
        EXPECT_TRUE((box.Details + box.Caption).contains("less than nothing"))
            << (box.Details + "|" + box.Caption).toStdString();
        EXPECT_EQ(Dataset(), before);
        fMain.reset();
    }
}

TEST_P(InventoryPageTest, DeletingATransferPutsBothBatchesBack)
{
    AddTransferOfFour();
    TfrmCropInventory& form = Shown();
    TInventoryPage& page = form.InventoryPage();
    page.DeleteTransfer(31);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrgH\""), "0");
    // The shed gets its 4 back, 6 + 4 = 10. The barn's batch row stays with 0 here, unlike when a
    // purchase is deleted.
    EXPECT_EQ(Batches(), QStringList({"1|A|10", "3|A|0"}));
}

TEST_P(InventoryPageTest, ATransferDeleteThatFailsChangesNothing)
{
    AddTransferOfFour();
    TfrmCropInventory& form = Shown();
    const QStringList before = Dataset();
    // Undoing a transfer changes the quantities of two existing batch rows, so it is the update
    // that is refused here. The delete also starts from the incoming row, 32, instead of 31.
    RefuseWrites(*fDb, Remote(), "StrBa", "UPDATE");
    EXPECT_ANY_THROW(form.InventoryPage().DeleteTransfer(32));
    AllowWrites(*fDb, Remote(), "StrBa");
    EXPECT_EQ(Dataset(), before);
}

TEST_P(InventoryPageTest, DeletingASpoiledAdjustmentPutsTheBadBatchBack)
{
    const TDateTime spoiled = Day(2);
    Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
    Data().AddStorageEvent(51, spoiled, 1, 3, -3, 1, "A", 0, int(iatSpoiled), "Spoiled");
    // Spoiling is stored as a pair: 3 leave the good batch and 3 enter a batch of the same number
    // whose expiry is the day of spoiling.
    Data().AddStorageEvent(52, spoiled, 1, 3, 3, 1, "A", spoiled, int(iatSpoiled), "Spoiled");
    Data().AddBatch(1, 1, "A", 0, 7);
    Data().AddBatch(1, 1, "A", spoiled, 3, 2);
    Data().Flush();
    // Links the pair to each other: 103 - 51 = 52 and 103 - 52 = 51.
    fDb->Execute("UPDATE \"StrgH\" SET \"LinkStorageHistoryID\" = 103 - \"StorageHistoryID\"");
    TfrmCropInventory& form = Shown();
    // From either row of the pair, both go and the good batch is whole again.
    form.InventoryPage().DeleteAdjustment(51);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrgH\""), "0");
    // The 3 go back to the good batch, 7 + 3 = 10, and the row of the spoiled batch is gone rather
    // than left at 0.
    EXPECT_EQ(Batches(), QStringList({"1|A|10"}));
}

TEST_P(InventoryPageTest, DeletingAnAdjustmentUndoesIt)
{
    Data().AddPurchase(1, 1, "A", Day(1), 2, {{1, 10}});
    Data().AddStorageEvent(41, Day(2), 1, 3, -2, 1, "A", 0, 1, "Lost");
    Data().AddBatch(1, 1, "A", 0, 8);
    TfrmCropInventory& form = Shown();
    form.InventoryPage().DeleteAdjustment(41);
    // The adjustment of -2 is reversed on the batch, 8 + 2 = 10.
    EXPECT_EQ(Batches(), QStringList({"1|A|10"}));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrgH\""), "0");
    // A second delete finds it gone.
    form.InventoryPage().DeleteAdjustment(41);
    EXPECT_EQ(fBoxes.Last().Text + fBoxes.Last().Title,
              "This record has been deleted by another user. Click OK to refresh the grid.");
}

} // namespace

QV_ON_EACH_ENGINE(CropInventoryMainTest);
// A derived fixture is a suite of its own, so the line for the base class does not run the page
// tests.
QV_ON_EACH_ENGINE(InventoryPageTest);
