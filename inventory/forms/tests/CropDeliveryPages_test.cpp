// The inventory window's two delivery pages over a real dataset: the delivery tree of each side,
// what the grid shows for a client, a location or a group, the report title, the window as the
// livestock program opens it at a delivery, a wool delivery's shearing opened from the window,
// and unsaved produce deliveries when the user leaves their group. Also the pages that open a
// harvest or an irrigation in the cropping window and are brought back by it.

#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvDB.h"
#include "inventory/engine/CropInventoryRoutines.h"
#include "inventory/forms/CropFleeceDeliveryPageH.h"
#include "inventory/forms/CropHarvestDeliveryGridH.h"
#include "inventory/forms/CropInventoryMainH.h"
#include "inventory/forms/CropProduceDeliveryPageH.h"
#include "inventory/forms/CropProduceInventoryPageH.h"
#include "inventory/forms/CropStorageEventGridP.h"
#include "inventory/forms/CropWaterInventoryPageH.h"
#include "inventory/forms/Inventory.Forms.Registration.h"
#include "inventory/forms/tests/LivestockMainStandIn.h"
#include "livestock/forms/FDeliveryGridFormH.h"
#include "livestock/forms/FShearCrutchBaseH.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/crops/CropTestPermission.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// The livestock program's shearing form, noting the event it is asked to edit; the event itself
// is the livestock tests' business.
class TShearingStandIn : public TfrmShearCrutchBase
{
public:
    using TfrmShearCrutchBase::TfrmShearCrutchBase;
    void EditEvent(int32_t aEventID, int32_t aAnimalID) override
    {
        Edited << std::pair{aEventID, aAnimalID};
    }
    QList<std::pair<int32_t, int32_t>> Edited;
};

class DeliveryPagesTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"AdjTy", "Purchases", "PurchaseH", "ApplyProduct", "ProdType", "UDef",
                      "HarvGrd", "PrdGrp", "ProdDelLoc", "LivestockDelivery", "FleeceDescription",
                      "FleeceQuality", "QualityUDef", "Fleece", "StoEvent"});
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Measurement Type ID", 1},
                            {"Description", "Tonne"},
                            {"Abbrev", "t"},
                            {"Factor", 1000.0}});
        Insert("CropTypes", {{"CropTypeID", 10}, {"CropType", "Wheat"}, {"HarvestingUnitID", 2}});
        Insert("CropSeasons", {{"SeasonID", 1}, {"CropTypeID", 10}});
        Insert("YieldType", {{"YieldTypeID", 5}, {"ActivityID", 100}, {"HarvestUnitID", 2}});
        Insert("AH", {{"ActivityHistoryID", 40},
                      {"SeasonID", 1},
                      {"ActivityTypeID", 10},
                      {"ActivityID", 100},
                      {"ActivityArea", 0.0},
                      {"ActivityDate", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}});
        Insert("YldH", {{"ActivityHistoryID", 40}, {"YieldTypeID", 5}});
        Insert("Client", {{"Client Id", 5}, {"Client Name", "Grain Co"}});
        Insert("Client", {{"Client Id", 12}, {"Client Name", "Wool Co"}});
        Insert("ProdDelLoc", {{"DelLocID", 1}, {"DelLoc", "Port"}});
        Insert("ProdDelLoc", {{"DelLocID", 37}, {"DelLoc", "Shed Road"}});
        Insert("PrdGrp", {{"DeliveryGroupID", 1},
                          {"DeliveryGroup", "Pool A"},
                          {"HomeModule", 0},
                          {"Active", true}});
        Insert("PrdGrp", {{"DeliveryGroupID", 2},
                          {"DeliveryGroup", "Clip"},
                          {"HomeModule", 1},
                          {"Active", true}});
        Insert("PrdGrp", {{"DeliveryGroupID", 3},
                          {"DeliveryGroup", "Old Clip"},
                          {"HomeModule", 1},
                          {"Active", false}});
        AddGroup(4, "Pool A", 10, 5, 1, 1);
        AddGroup(6, "Clip", 0, 12, 37, 2);
        AddGroup(7, "Old Clip", 0, 12, 37, 3);
        // The harvest's delivery to the pool, and one taken out of a silo for it.
        Insert("Delivery", {{"DeliveryID", 61},
                            {"ActivityHistoryID", 40},
                            {"YieldTypeID", 5},
                            {"StorageID", 4},
                            {"Quantity", 10.0},
                            {"DeliveryNumber", "D1"}});
        Insert("Delivery", {{"DeliveryID", 73},
                            {"ActivityHistoryID", -900},
                            {"StorageID", 4},
                            {"Quantity", 2.0},
                            {"IsFromInventory", true}});
        // Wool sold through both clips.
        Insert("Fleece", {{"FleeceID", 1}, {"WeightUnitID", 2}});
        Insert("FleeceDescription",
               {{"DescriptionID", 1}, {"FleeceID", 1}, {"Description", "AAA"}, {"Active", true}});
        for (const auto& [id, storage] : {std::pair{81, 6}, {82, 7}, {83, 6}})
            Insert("LivestockDelivery", {{"DeliveryID", id},
                                         {"EventID", 900 + id},
                                         {"LotRef", QStringLiteral("L%1").arg(id)},
                                         {"NumBales", 4.0},
                                         {"NetWeight", 100.0},
                                         {"StorageID", storage},
                                         {"DescriptionID", 1}});
        DatabaseProviderState().MainDatabase = fDb.get();
        RegisterInventoryRoutineBodies();
    }

    void TearDown() override
    {
        fForm.reset();
        fHost.reset();
        DatabaseProviderState().MainDatabase = nullptr;
        CropActivityTest::TearDown();
    }

    void AddGroup(int aID, const char* aName, int aCropType, int aClient, int aLocation, int aGroup)
    {
        Insert("Strg", {{"StorageID", aID},
                        {"StorageName", aName},
                        {"StorageTypeID", 4},
                        {"CropTypeID", aCropType},
                        {"ClientiD", aClient},
                        {"DelLocID", aLocation},
                        {"DeliveryGroupID", aGroup}});
    }

    // The window shown on the page, as the user opens it.
    TfrmCropInventory& Shown(int aPage, std::set<int32_t> aItems = {ProduceDeliveryAccessItem,
                                                                    FleeceDeliveryAccessItem})
    {
        fForm = std::make_unique<TfrmCropInventory>(nullptr, fDb.get(),
                                                    CropMainPermission(std::move(aItems)));
        fForm->resize(1000, 700);
        fForm->show();
        fForm->PageControl().setCurrentIndex(aPage);
        return *fForm;
    }

    // The cropping program's window around the inventory, its store loaded.
    void CropWindow()
    {
        CreateTables({"GroPer", "Act", "AStat", "VolDetails", "WatLic", "WatStoLic"});
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({10}));
        fHost->Store().LoadAllHistoryTables();
        fHost->Store().Controller().SetHistoryMasterLinks(false);
    }

    static QStringList TreeTexts(const TMvTreeView& aTree)
    {
        QStringList texts;
        for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
            texts << QString(qsizetype(node->Level()) * 2, u' ') + node->Text();
        return texts;
    }

    static TMvTreeNode* Node(const TMvTreeView& aTree, const QString& aText)
    {
        for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
            if (node->Text() == aText)
                return node;
        ADD_FAILURE() << aText.toStdString();
        return nullptr;
    }

    // The deliveries the wool grid shows, by ID.
    static QList<int> WoolShown(const TfrmFDeliveryGridForm& aGrid)
    {
        QList<int> ids;
        for (int row = 0; row < aGrid.RowCount(); ++row)
            ids << aGrid.RowValue(row, QStringLiteral("DeliveryID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static int WoolFocused(const TfrmFDeliveryGridForm& aGrid)
    {
        TmvcxGroupedTableView* view = aGrid.DeliveryView();
        if (!view || !view->currentIndex().isValid())
            return 0;
        return aGrid.RowValue(view->RecordIndexAtRow(view->currentIndex().row()), "DeliveryID")
            .toInt();
    }

    static void Tick(TfrmCropInventory& aForm, const char* aBox, bool aTicked)
    {
        auto* box = aForm.findChild<QCheckBox*>(QLatin1String(aBox));
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != aTicked)
            box->click();
    }

    std::unique_ptr<TFrmCropsMain> fHost;
    std::unique_ptr<TfrmCropInventory> fForm;
    TBoxAnswerer fBoxes;
};

TEST_P(DeliveryPagesTest, TheFleeceTreeShowsAGroupALocationOrAClient)
{
    TfrmCropInventory& form = Shown(ipFleeceDelivery);
    TFleeceDeliveryPage& page = form.FleeceDeliveryPage();
    TMvTreeView& tree = form.DeliveryTree();
    // Only the livestock side's active group; its first group is shown.
    EXPECT_EQ(TreeTexts(tree), QStringList({"Wool Co", "  Shed Road", "    Clip"}));
    ASSERT_NE(page.Grid(), nullptr);
    EXPECT_EQ(WoolShown(*page.Grid()), QList<int>({81, 83}));
    EXPECT_EQ(page.BuildDeliverySelectionTitle(),
              "Wool Co\r        Shed Road\r                Clip");
    // Hosted, the grid hears of a move to another monitor from the window.
    QList<int> dpis;
    page.Grid()->OnAfterMonitorDpiChanged = [&dpis](TMvFormBase*, int, int aDpi) { dpis << aDpi; };
    form.HostMonitorDpiChanged(96, 144);
    EXPECT_EQ(dpis, QList<int>({144}));
    EXPECT_TRUE(form.updatesEnabled());

    Tick(form, "chkInactive", true);
    EXPECT_EQ(TreeTexts(tree), QStringList({"Wool Co", "  Shed Road", "    Clip", "    Old Clip"}));
    struct TCase
    {
        const char* Node;
        int Client, Location, Group;
        QList<int> Shown;
    };
    const TCase cases[] = {
        {"Shed Road", 12, 37, 0, {81, 82, 83}},
        {"Old Clip", 0, 0, 7, {82}},
        {"Wool Co", 12, 0, 0, {81, 82, 83}},
    };
    for (const TCase& c : cases) {
        tree.setCurrentItem(Node(tree, c.Node));
        EXPECT_EQ(page.CurrentClient(), c.Client) << c.Node;
        EXPECT_EQ(page.CurrentLocation(), c.Location) << c.Node;
        EXPECT_EQ(page.CurrentDeliveryGroupID(), c.Group) << c.Node;
        EXPECT_EQ(WoolShown(*page.Grid()), c.Shown) << c.Node;
        EXPECT_TRUE(page.btnPrint->isEnabled()) << c.Node;
    }
    // The location node's strings are "12" and "1237": location 37 of client 12.
    EXPECT_EQ(Node(tree, "Shed Road")->StringData1, "12");
    EXPECT_EQ(Node(tree, "Shed Road")->StringData2, "1237");

    // Neither box ticked: nothing listed, nothing shown.
    Tick(form, "chkActive", false);
    Tick(form, "chkInactive", false);
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(page.Grid()->RowCount(), 0);
    EXPECT_FALSE(page.btnPrint->isEnabled());
}

TEST_P(DeliveryPagesTest, OpenedAsTheLivestockProgramOpensIt)
{
    // The shearing form finds the window through the container.
    TContainer container;
    RegisterInventoryFormServices(container);
    container.Build();
    EXPECT_TRUE(container.HasService<ILivestockCropInventory>());
    struct TCase
    {
        const char* Name;
        int Storage, Location, Client;
        std::set<int32_t> Items;
        QString Node; // empty: the page is not there
        QList<int> Shown;
    };
    const TCase cases[] = {
        {"group", 6, 37, 12, {20}, "Clip", {81, 83}},
        {"location", 0, 37, 12, {20}, "Shed Road", {81, 83}},
        {"client", 0, 0, 12, {20}, "Wool Co", {81, 83}},
        {"without item 20", 6, 37, 12, {19}, "", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLivestockCropInventory entry(fDb.get(), CropMainPermission(c.Items));
        ILivestockCropInventory& livestock = entry;
        int page = -1;
        QStringList tabs;
        QString selected;
        QList<int> shown;
        int focused = 0;
        bool gridMade = true;
        WhenShown<TfrmCropInventory>([&](TfrmCropInventory& aShown) {
            page = aShown.PageControl().currentIndex();
            for (int i = 0; i < aShown.PageControl().count(); ++i)
                if (aShown.PageControl().isTabVisible(i))
                    tabs << aShown.PageControl().tabText(i);
            TfrmFDeliveryGridForm* grid = aShown.FleeceDeliveryPage().Grid();
            gridMade = grid != nullptr;
            if (TMvTreeNode* node = aShown.DeliveryTree().Selected())
                selected = node->Text();
            if (grid) {
                shown = WoolShown(*grid);
                focused = WoolFocused(*grid);
            }
            aShown.reject();
        });
        livestock.ReopenAtDelivery(83, c.Storage, c.Location, c.Client,
                                   QStringLiteral("StorageID=6"), nullptr);
        if (c.Node.isEmpty()) {
            // The page the user may not see is neither shown nor loaded.
            EXPECT_EQ(page, ipInventory);
            EXPECT_FALSE(tabs.contains("Fleece Delivery"));
            EXPECT_FALSE(gridMade);
            continue;
        }
        EXPECT_EQ(page, ipFleeceDelivery);
        EXPECT_EQ(tabs, QStringList({"Inventory", "Produce Inventory", "Fleece Delivery"}));
        EXPECT_EQ(selected, c.Node);
        // The inactive clip is not listed, but its delivery is at the same location.
        EXPECT_EQ(shown, c.Storage ? c.Shown : QList<int>({81, 82, 83}));
        EXPECT_EQ(focused, 83);
    }
}

TEST_P(DeliveryPagesTest, ProduceDeliveriesAreLeftOnlyOnceTheirChangesAreSeenTo)
{
    // Without the crop window the page has no grid and the fleece page stays.
    TfrmCropInventory& bare = Shown(ipProduceDelivery);
    EXPECT_EQ(bare.ProduceDeliveryPage().Grid(), nullptr);
    EXPECT_TRUE(bare.PageControl().isTabVisible(ipFleeceDelivery));
    fForm.reset();

    CropWindow();
    TfrmCropInventory& form = Shown(ipProduceDelivery);
    TProduceDeliveryPage& page = form.ProduceDeliveryPage();
    TMvTreeView& tree = form.DeliveryTree();
    EXPECT_FALSE(form.PageControl().isTabVisible(ipFleeceDelivery));
    EXPECT_EQ(TreeTexts(tree), QStringList({"Grain Co", "  Port", "    Pool A"}));
    ASSERT_NE(page.Grid(), nullptr);
    TfrmDeliveryGrid& grid = *page.Grid();
    EXPECT_EQ(grid.mtDelivery->RecordCount(), 2);
    EXPECT_TRUE(page.btnPrint->isEnabled());
    QList<int> dpis;
    grid.OnAfterMonitorDpiChanged = [&dpis](TMvFormBase*, int, int aDpi) { dpis << aDpi; };
    form.HostMonitorDpiChanged(96, 120);
    EXPECT_EQ(dpis, QList<int>({120}));
    // The figures' titles stand right, the others as the grid puts them.
    QAbstractItemModel& columns = *grid.Grid()->model();
    QStringList right;
    for (int column = 0; column < columns.columnCount(); ++column)
        if (columns.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                .value<Qt::Alignment>() &
            Qt::AlignRight)
            right << columns.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(right.size(), 4) << right.join(u',').toStdString();
    EXPECT_TRUE(right.contains("Qty"));
    EXPECT_EQ(page.BuildDeliverySelectionTitle(), "Grain Co\r        Port\r                Pool A");
    // The harvest's delivery opens its harvest; the silo's and a read-only window's do not.
    EXPECT_EQ(grid.FocusedDeliveryID(), 61);
    EXPECT_TRUE(page.btnEdit->isEnabled());
    form.SetIsReadOnly(true);
    EXPECT_FALSE(page.btnEdit->isEnabled());
    EXPECT_TRUE(page.btnPrint->isEnabled());
    form.SetIsReadOnly(false);

    // A client node shows nothing and prints nothing.
    tree.setCurrentItem(Node(tree, "Grain Co"));
    EXPECT_EQ(grid.mtDelivery->RecordCount(), 0);
    EXPECT_FALSE(page.btnPrint->isEnabled());
    tree.setCurrentItem(Node(tree, "Pool A"));

    // An unsaved change whose save fails keeps the user on the group and the page.
    TMvMemTable& rows = *grid.mtDelivery;
    rows.First();
    ASSERT_EQ(rows.FieldValue("DeliveryID").toInt(), 61);
    rows.Edit();
    rows.SetFieldValue("Quantity", 12.5);
    rows.Post();
    EXPECT_TRUE(page.btnSave->isEnabled());
    const QStringList before = Rows(QStringList{"Delivery", "StrgH", "AH", "YldH"});
    Refuse("Delivery", "UPDATE");
    fBoxes.Answers = {"btnYes", "", "btnYes", ""};
    tree.setCurrentItem(Node(tree, "Grain Co"));
    EXPECT_EQ(tree.Selected()->Text(), "Pool A");
    form.PageControl().setCurrentIndex(ipInventory);
    EXPECT_EQ(form.PageControl().currentIndex(), ipProduceDelivery);
    EXPECT_EQ(fBoxes.Shown.size(), 4u);
    EXPECT_EQ(fBoxes.Shown[0].Text, "Save deliveries for this group?");
    EXPECT_EQ(Rows(QStringList{"Delivery", "StrgH", "AH", "YldH"}), before);
    EXPECT_TRUE(grid.GridEdited());
    rows.First();
    EXPECT_DOUBLE_EQ(rows.FieldValue("Quantity").toDouble(), 12.5);

    // Cancel stays; Yes with the dataset writable saves and leaves.
    Allow("Delivery");
    fBoxes.Answers = {"btnCancel"};
    form.PageControl().setCurrentIndex(ipInventory);
    EXPECT_EQ(form.PageControl().currentIndex(), ipProduceDelivery);
    fBoxes.Answers = {"btnYes"};
    form.PageControl().setCurrentIndex(ipInventory);
    EXPECT_EQ(form.PageControl().currentIndex(), ipInventory);
    EXPECT_FALSE(grid.GridEdited());
    QSqlQuery saved =
        fDb->Execute("SELECT \"Quantity\" FROM \"Delivery\" WHERE \"DeliveryID\" = 61");
    ASSERT_TRUE(saved.next());
    EXPECT_DOUBLE_EQ(saved.value(0).toDouble(), 12.5);
}

TEST_P(DeliveryPagesTest, AfterItsHarvestIsEditedTheSameDeliveryIsShownAgain)
{
    // A second group of the pool's client sorts after the first.
    Insert(
        "PrdGrp",
        {{"DeliveryGroupID", 4}, {"DeliveryGroup", "Pool B"}, {"HomeModule", 0}, {"Active", true}});
    AddGroup(5, "Pool B", 10, 5, 1, 4);
    for (int id : {64, 65})
        Insert("Delivery", {{"DeliveryID", id},
                            {"ActivityHistoryID", 40},
                            {"YieldTypeID", 5},
                            {"StorageID", 5},
                            {"Quantity", 1.0}});
    CropWindow();
    TfrmCropInventory& form = Shown(ipProduceDelivery);
    TProduceDeliveryPage& page = form.ProduceDeliveryPage();
    TMvTreeView& tree = form.DeliveryTree();
    tree.setCurrentItem(Node(tree, "Pool B"));
    TfrmDeliveryGrid& grid = *page.Grid();
    grid.FocusDelivery(65);
    page.UpdateEditHarvestingButton();
    ASSERT_TRUE(page.btnEdit->isEnabled());
    page.btnEdit->click();
    // The crop window shows the harvest in the inventory's place and brings it back.
    form.hide();
    grid.EmptyGrid();
    form.show();
    EXPECT_EQ(tree.Selected()->Text(), "Pool B");
    EXPECT_EQ(grid.mtDelivery->RecordCount(), 2);
    EXPECT_EQ(grid.FocusedDeliveryID(), 65);
    // Shown again without an edit, the page opens where the user left it.
    form.hide();
    form.show();
    EXPECT_EQ(grid.FocusedDeliveryID(), 64);
}

TEST_P(DeliveryPagesTest, TheHarvestGridKeepsItsLayoutByFieldAcrossGroupsOfOtherFields)
{
    Insert("UDef", {{"FieldDefinitionID", 7},
                    {"CropTypeID", 10},
                    {"FieldDefinition", "Moisture %"},
                    {"Active", true}});
    CropWindow();
    const auto columnOf = [](const QTableView& aGrid, const QString& aCaption) {
        for (int column = 0; column < aGrid.model()->columnCount(); ++column)
            if (aGrid.model()->headerData(column, Qt::Horizontal).toString() == aCaption)
                return column;
        return -1;
    };
    {
        TfrmCropInventory& form = Shown(ipProduceDelivery);
        QTableView& grid = *form.ProduceDeliveryPage().Grid()->Grid();
        const int quantity = columnOf(grid, "Qty");
        const int moisture = columnOf(grid, "Moisture %");
        ASSERT_GE(quantity, 0);
        ASSERT_GE(moisture, 0);
        grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(quantity), 0);
        grid.setColumnWidth(moisture, 140);
        fForm.reset();
    }
    // Another field for the crop type: the kept fields keep their places and widths, the new one
    // comes after them.
    Insert("UDef", {{"FieldDefinitionID", 9},
                    {"CropTypeID", 10},
                    {"FieldDefinition", "Protein"},
                    {"Active", true}});
    TfrmCropInventory& form = Shown(ipProduceDelivery);
    TfrmDeliveryGrid& delivery = *form.ProduceDeliveryPage().Grid();
    form.DeliveryTree().setCurrentItem(Node(form.DeliveryTree(), "Pool A"));
    QTableView& grid = *delivery.Grid();
    ASSERT_EQ(delivery.UserFields().size(), 2u);
    const QHeaderView& header = *grid.horizontalHeader();
    EXPECT_EQ(header.visualIndex(columnOf(grid, "Qty")), 0);
    EXPECT_EQ(grid.columnWidth(columnOf(grid, "Moisture %")), 140);
    EXPECT_EQ(header.visualIndex(columnOf(grid, "Protein")), grid.model()->columnCount() - 1);
    EXPECT_EQ(header.visualIndex(columnOf(grid, "Delivery #")), 1) << "the others keep their order";
}

TEST_P(DeliveryPagesTest, AWoolDeliveryOpensItsShearingAndTheShearingBringsTheWindowBack)
{
    CreateTables({"Animal", "Events", "ShearCrutchEvents", "AddAnimal", "Accounts", "Accsub",
                  "PhyTrans", "MoveType", "AnimalLocationChange", "Devices"});
    Insert("Animal", {{"AnimalID", 300},
                      {"AnimalType", 1},
                      {"Description", "Ewes"},
                      {"ClassID", 0},
                      {"CreateDate", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}});
    Insert("ShearCrutchEvents", {{"EventID", 983}, {"AnimalID", 300}});
    // The livestock program hands out its shearing form; the window comes back through this
    // program's own entry.
    // Every table the shearing form opens is made above: the template is never copied from.
    SetDataAccessTemplateDir(QvTest::TempPath(QStringLiteral("template")));
    auto main = std::make_shared<TLivestockMainStandIn>();
    ResetGlobalContainer();
    const auto reset = qScopeGuard([] {
        ResetGlobalContainer();
        SetDataAccessTemplateDir(QString());
    });
    GlobalContainer().RegisterInstance(main).Implements<ILivestockMain>();
    GlobalContainer().RegisterType<ILivestockCropInventory, TLivestockCropInventory>().DelegateTo(
        [this] {
            return std::make_shared<TLivestockCropInventory>(
                fDb.get(), CropMainPermission({FleeceDeliveryAccessItem}));
        });
    GlobalContainer().Build();
    TShearingStandIn shearing(TMainDatabaseFactory([this] { return fDb.get(); }), aftMob);
    main->Form = &shearing;

    TfrmCropInventory& form = Shown(ipFleeceDelivery);
    TFleeceDeliveryPage& page = form.FleeceDeliveryPage();
    ASSERT_NE(page.Grid(), nullptr);
    TfrmFDeliveryGridForm& grid = *page.Grid();
    ASSERT_EQ(WoolShown(grid), QList<int>({81, 83}));
    int row = 0;
    while (grid.RowValue(row, QStringLiteral("DeliveryID")).toInt() != 83)
        ++row;
    grid.DeliveryViewEventColumnPropertiesButtonClick(row);
    // The mob's form edits the delivery's shearing, and the window gives way to it.
    EXPECT_EQ(main->FormsAsked, (QList<std::pair<TActivityType, bool>>{{atShearCrutch, true}}));
    EXPECT_EQ(shearing.Edited, (QList<std::pair<int32_t, int32_t>>{{983, 300}}));
    EXPECT_TRUE(shearing.LaunchedFromInventory());
    EXPECT_FALSE(form.isVisible());

    // Closed, the shearing opens the window again at the group and the delivery it came from.
    int page4 = -1;
    QString selected;
    int focused = 0;
    WhenShown<TfrmCropInventory>([&](TfrmCropInventory& aShown) {
        page4 = aShown.PageControl().currentIndex();
        if (TMvTreeNode* node = aShown.DeliveryTree().Selected())
            selected = node->Text();
        if (TfrmFDeliveryGridForm* shown = aShown.FleeceDeliveryPage().Grid())
            focused = WoolFocused(*shown);
        aShown.reject();
    });
    Child<QToolButton>(shearing, "btnClose")->click();
    EXPECT_FALSE(shearing.LaunchedFromInventory());
    EXPECT_EQ(page4, ipFleeceDelivery);
    EXPECT_EQ(selected, "Clip");
    EXPECT_EQ(focused, 83);
}

TEST_P(DeliveryPagesTest, TheProduceAndWaterPagesOpenTheirActivityInTheCropWindow)
{
    // The cropping window's harvest and irrigation forms, noting what they are opened for.
    QMap<QString, TTestCentreForm*> forms;
    const QStringList classes = {"TFrmCropActivityHarvesting", "TFrmCropActivityIrrigation"};
    for (const QString& name : classes)
        RegisterCropFormClass(name, [&forms, name](QWidget* aOwner) {
            auto* centre = new TTestCentreForm(TCropCentreFormClass::cfcActivity, aOwner);
            centre->setObjectName(name);
            forms[name] = centre;
            return centre;
        });
    const auto unregister = qScopeGuard([&classes] {
        for (const QString& name : classes)
            RegisterCropFormClass(name, {});
    });
    Insert("Property", {{"PropertyID", 1}, {"PropertyName", "North"}, {"QvCropping", true}});
    Insert("AH", {{"ActivityHistoryID", 41},
                  {"SeasonID", 1},
                  {"ActivityTypeID", 30},
                  {"ActivityDate", QDateTime(QDate(2024, 3, 6), QTime(0, 0))}});
    // A bin sorts before the silo the harvest filled; the dam watered the irrigation.
    for (const auto& [id, name, type] : {std::tuple{20, "Silo", 2}, {22, "Bin", 2}, {21, "Dam", 3}})
        Insert("Strg", {{"StorageID", id},
                        {"StorageName", name},
                        {"StorageTypeID", type},
                        {"WaterStorageTypeID", 1},
                        {"PropertyID", 1},
                        {"CropTypeID", 10},
                        {"TotalCapacity", 100.0},
                        {"CurrentTotal", 10.0}});
    const auto event = [this](int aID, int aStorage, int aType, double aQuantity,
                              const QVariant& aDelivery, const QVariant& aActivity) {
        Insert("StrgH", {{"StorageHistoryID", aID},
                         {"StorageID", aStorage},
                         {"Date", QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
                         {"EventTypeID", aType},
                         {"Quantity", aQuantity},
                         {"DeliveryID", aDelivery},
                         {"ActivityHistoryID", aActivity},
                         {"UserDescription", QStringLiteral("Event %1").arg(aID)}});
    };
    event(90, 20, 2, 10.0, 61, {});
    event(91, 21, 2, -100.0, {}, 41);
    CropWindow();
    fHost->show();
    TFrmCropActivityMain& main = fHost->ActivityMain();
    const auto centre = [&main] { return main.CentrePanel()->Form(); };
    TfrmCropInventory& form = Shown(ipProduceInventory);
    // "&Edit" on the page's focused event shows the activity's form in the crop window; closed,
    // that form gives its place in the host to the inventory window.
    const auto editOpens = [&](QWidget& aPage, const QString& aClass, int32_t aActivity) {
        Child<QPushButton>(aPage, "btnEdit")->click();
        ASSERT_TRUE(forms.contains(aClass));
        EXPECT_EQ(centre(), forms[aClass]);
        EXPECT_EQ(forms[aClass]->Inits, (QList<std::pair<int32_t, int32_t>>{{aActivity, 1}}));
    };
    const auto closeActivity = [&] {
        form.hide();
        centre()->close();
        EXPECT_EQ(fHost->FormbasePanel()->Form(), &form);
        EXPECT_TRUE(form.isVisible());
    };

    // The harvest that delivered into the silo, opened from the silo's input; back, the window
    // chooses the silo again.
    TProduceInventoryPage& produce = form.ProduceInventoryPage();
    TMvTreeView& tree = form.StorageTree();
    tree.setCurrentItem(Node(tree, "Silo (Wheat, 10 / 100)"));
    ASSERT_TRUE(produce.FocusEvent(90));
    editOpens(produce, "TFrmCropActivityHarvesting", 40);
    closeActivity();
    EXPECT_EQ(tree.Selected()->Text(), "Silo (Wheat, 10 / 100)");
    EXPECT_EQ(produce.Source().RecordOf(90), 0);

    // The irrigation the dam watered, opened from its output; what it changed shows when the
    // window comes back.
    fHost->ShowFormInHost(&main);
    form.setParent(nullptr);
    form.show();
    form.PageControl().setCurrentIndex(ipWaterInventory);
    TWaterInventoryPage& water = form.WaterInventoryPage();
    tree.setCurrentItem(Node(tree, "Dam"));
    ASSERT_TRUE(water.FocusEvent(91));
    editOpens(water, "TFrmCropActivityIrrigation", 41);
    EXPECT_TRUE(form.RefreshWaterInventoryGrid());
    event(92, 21, 3, 5.0, {}, {});
    closeActivity();
    EXPECT_FALSE(form.RefreshWaterInventoryGrid());
    EXPECT_EQ(tree.Selected()->Text(), "Dam");
    EXPECT_GE(water.Source().RecordOf(92), 0);

    // Closed, the window gives the crop window its place back.
    Child<QPushButton>(water, "btnClose")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(fHost->FormbasePanel()->Form(), &main);
}

QV_ON_EACH_ENGINE(DeliveryPagesTest);

} // namespace
