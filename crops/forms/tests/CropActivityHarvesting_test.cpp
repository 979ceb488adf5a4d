// The harvesting form over a small farm, opened through the dispatcher, with the delivery grid
// a recording double: the produce tabs and the grid's loads, the delivery checks at save, the
// auto-calculation questions, and the delete that gives the deliveries back inside its
// transaction.

#include "crops/forms/activities/CropActivityHarvestingH.h"
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "crops/forms/tests/CropActivityFormTestSupport.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvTreeView.h"

#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace {

// What the fixture and the grid doubles share. The form creates its own grid through the factory,
// so a test steers and observes it from here. The doubles hold a reference to it, so it must
// outlive them.
struct TGridCalls
{
    // One entry per recorded call, in order, with the arguments after the name, as in "yield 3". A
    // list search matches whole entries, so a test looking for the name alone joins them first.
    QStringList Calls;
    // What the double's Save returns; false plays a failed delivery save.
    bool SaveResult = true;
    TDbDatabase* Db = nullptr;
    // Starts true and drops to false for good at the first removal outside a transaction. It is
    // also true when nothing was removed, so a test checks the "remove" entries as well.
    bool RemovedInTransaction = true;
};

// A delivery grid without a user interface: it logs what the form asks of it and keeps the
// deliveries in a real memory table, so the form's checks at save work on actual rows.
class TDeliveryGridDouble : public IDeliveryGrid
{
public:
    TDeliveryGridDouble(TGridCalls& aCalls, QWidget* aParent)
        : fCalls(aCalls)
        , fWidget(std::make_unique<QWidget>(aParent))
    {
        // The order of the fields is the order of the values in every Rows.Insert of these tests:
        // five ids, the delivery number, then quantity, price per unit, value and freight.
        for (const char* field :
             {"DeliveryID", "ActivityHistoryID", "YieldTypeID", "StorageID", "HarvestGradeID"})
            Rows.AddField(QLatin1String(field), TFieldType::ftInteger);
        Rows.AddField(QStringLiteral("DeliveryNumber"), TFieldType::ftString);
        for (const char* field : {"Quantity", "IncomePerHarvestUnit", "Value", "FreightCost"})
            Rows.AddField(QLatin1String(field), TFieldType::ftFloat);
        // The fields are defined before the table is opened; rows can go in after that.
        Rows.Open();
    }
    QWidget* Widget() override { return fWidget.get(); }
    void Initialise(int32_t aCropTypeID, TDeliveryGridUser, int32_t, int32_t aHarvestUnitID,
                    int32_t aYieldTypeID) override
    {
        fCalls.Calls << QStringLiteral("initialise %1 %2 %3")
                            .arg(aCropTypeID)
                            .arg(aHarvestUnitID)
                            .arg(aYieldTypeID);
    }
    // Logs the call and copies the activity's stored deliveries into Rows. Rows is not emptied
    // first, so a second load on the same grid would add to it; each form opened gets a new grid.
    void LoadDeliveriesForActivity(int32_t aActivityHistoryID, int32_t aSeasonID,
                                   int32_t aHarvestUnitID, int32_t aYieldTypeID) override
    {
        fCalls.Calls << QStringLiteral("load %1 %2 %3 %4")
                            .arg(aActivityHistoryID)
                            .arg(aSeasonID)
                            .arg(aHarvestUnitID)
                            .arg(aYieldTypeID);
        TDbQuery stored(fCalls.Db);
        // Filters on the activity alone, so the deliveries of its other produce items would be
        // loaded too, whatever aYieldTypeID says.
        stored.SetSQL("SELECT \"DeliveryID\", \"YieldTypeID\", \"StorageID\", \"Quantity\" FROM "
                      "\"Delivery\" WHERE \"ActivityHistoryID\" = :ID");
        stored.SetParam("ID", aActivityHistoryID);
        // Fields the query does not fetch get fixed values: grade 0, number "D", and zero price,
        // value and freight.
        for (stored.Open(); !stored.Eof(); stored.Next())
            Rows.Insert({stored.Fields(0).Value(), aActivityHistoryID, stored.Fields(1).Value(),
                         stored.Fields(2).Value(), 0, "D", stored.Fields(3).Value(), 0.0, 0.0,
                         0.0});
    }
    void SetYieldInfo(int32_t aYieldTypeID, int32_t, bool) override
    {
        fCalls.Calls << QStringLiteral("yield %1").arg(aYieldTypeID);
    }
    // Computes nothing. The "totals" entry is how a test sees that the form asked for the yield to
    // be worked out again.
    bool UpdateTotalsFromSummaries() override
    {
        fCalls.Calls << "totals";
        return true;
    }
    // Logged even when the result is a failure. Nothing is written, so the Delivery table keeps
    // what SetUp put there.
    bool Save() override
    {
        fCalls.Calls << "save";
        return fCalls.SaveResult;
    }
    void DeleteAllRecords(bool) override { fCalls.Calls << "delete all"; }
    // Takes the delivery's input out of its produce storage; the delivery row itself is the
    // store's to delete.
    void RemoveProduceDelivery(int32_t aDeliveryID) override
    {
        // The transaction state has to be read at the moment of the call; after the delete it
        // would tell nothing.
        fCalls.RemovedInTransaction = fCalls.RemovedInTransaction && fCalls.Db->InTransaction();
        fCalls.Calls << QStringLiteral("remove %1").arg(aDeliveryID);
    }
    void SetIsReadOnly(bool) override {}
    // The listener is kept but never called, so no price change reaches the form from this double.
    void AddPriceDetailsListener(std::function<void(const QString&)> aListener) override
    {
        fListener = std::move(aListener);
    }
    void RemovePriceDetailsListener() override { fListener = nullptr; }
    // The form gets the same table a test inserts into, so a row added through Rows is one the
    // form sees at save.
    IDbDataSet* Deliveries() override { return &Rows; }

    TMvMemTable Rows;

private:
    TGridCalls& fCalls;
    std::unique_ptr<QWidget> fWidget;
    std::function<void(const QString&)> fListener;
};

// Gives each form its own grid, while all of them log to the one TGridCalls. A test that opens a
// second form clears the calls first if it must tell the two apart.
class TDeliveryGrids : public IDeliveryGridFactory
{
public:
    explicit TDeliveryGrids(TGridCalls& aCalls)
        : fCalls(aCalls)
    {}
    std::unique_ptr<IDeliveryGrid> Create(QWidget* aParent) override
    {
        return std::make_unique<TDeliveryGridDouble>(fCalls, aParent);
    }

private:
    TGridCalls& fCalls;
};

// The left-button releases a widget was sent.
class TReleases : public QObject
{
public:
    QList<QPoint> Points;

protected:
    bool eventFilter(QObject*, QEvent* aEvent) override
    {
        // Other events and other buttons are passed over; the position is in the watched widget's
        // own coordinates.
        if (aEvent->type() == QEvent::MouseButtonRelease) {
            auto* release = static_cast<QMouseEvent*>(aEvent);
            if (release->button() == Qt::LeftButton)
                Points << release->position().toPoint();
        }
        // False lets the event go on to the widget, so watching does not change what the editor
        // does.
        return false;
    }
};

// Compared with a box's title and text joined, so it matches whichever of the two carries the
// words, provided the other is empty.
const QString NoStorage = QStringLiteral("Please specify a storage location for each delivery.");

// Sets up three harvests. Harvest 2 has three produce items, two paddocks and two deliveries;
// harvest 3 has no activity chosen; harvest 4 has an activity without produce. The container
// supplies the grid double in place of a real grid.
class CropActivityHarvestingTest : public CropActivityFormTest
{
protected:
    void SetUp() override
    {
        CropActivityFormTest::SetUp();
        if (IsSkipped())
            return;
        Insert("Act", {{"ActivityID", 10},
                       {"Activity", "Harvest Wheat"},
                       {"ActivityTypeID", 10},
                       {"Active", true}});
        Insert("Act", {{"ActivityID", 11},
                       {"Activity", "Harvest Nothing"},
                       {"ActivityTypeID", 10},
                       {"Active", true}});
        // The labels are built from this unit: "tonnes" for the yield and "t" for the prices.
        Insert("MeasUnit", {{"Measurement Units ID", 5},
                            {"Measurement Type ID", 2},
                            {"Description", "Tonne"},
                            {"Abbrev", "t"},
                            {"Abbrev Plural", "tonnes"},
                            {"Factor", 1.0}});
        // No WHERE clause: each yield type is measured in unit 5, which is the 5 seen in the
        // "load" entries.
        fDb->Execute("UPDATE \"YieldType\" SET \"HarvestUnitID\" = 5");
        AddActivity(2, 10, 10, {1, 2});
        // The yields are 10, 20 and 30, so the figure shown tells which item's tab is active.
        for (int32_t item = 1; item <= 3; ++item)
            Insert("YldH", {{"YieldHistoryID", item},
                            {"ActivityHistoryID", 2},
                            {"YieldTypeID", item},
                            {"Yield", 10.0 * item},
                            {"YieldTotalsFromDeliveries", true}});
        // 20 + paddock repeats the ids AddActivity gave harvest 2's paddock rows (21 and 22). The
        // yields are 4 and 8, for the first produce item alone.
        for (int32_t paddock : {1, 2})
            Insert("PadYield", {{"PaddockYieldID", paddock},
                                {"PadActHistID", 20 + paddock},
                                {"YieldTypeID", 1},
                                {"Yield", 4.0 * paddock},
                                {"ActivityHistoryID", 2}});
        // Both deliveries have a storage and a quantity, so they pass the form's checks at save
        // and a test can add the one row that does not.
        for (int32_t delivery : {31, 32})
            Insert("Delivery", {{"DeliveryID", delivery},
                                {"ActivityHistoryID", 2},
                                {"YieldTypeID", 1},
                                {"StorageID", 9},
                                {"Quantity", 12.5}});
        // Activity 0 means none chosen. Harvests 3 and 4 share paddock 3, away from the paddocks
        // of harvest 2.
        AddActivity(3, 10, 0, {3});
        AddActivity(4, 10, 11, {3});
        // The container is global to the process, so it is emptied of earlier registrations first.
        // The grid factory must be in it before a harvest form is opened.
        ResetGlobalContainer();
        GlobalContainer()
            .RegisterInstance<IDeliveryGridFactory>(std::make_shared<TDeliveryGrids>(fGrid))
            .Implements<IDeliveryGridFactory>();
        GlobalContainer().Build();
        RegisterCropHarvestIrrigationForms();
        // Possible once the base SetUp has made the database; the doubles read deliveries and the
        // transaction state through it.
        fGrid.Db = fDb.get();
    }
    void TearDown() override
    {
        // The host and its forms go first, while their grids can still reach fGrid. The container
        // is emptied next because its factory refers to fGrid, which ends with this fixture.
        fHost.reset();
        ResetGlobalContainer();
        CropActivityFormTest::TearDown();
    }

    TFrmCropActivityHarvesting* OpenHarvest(int32_t aID)
    {
        return Open<TFrmCropActivityHarvesting>(10, aID);
    }
    // The cast is dereferenced unchecked: it holds because the registered factory makes nothing
    // but doubles, and the form must already have its grid.
    static TDeliveryGridDouble& Grid(TFrmCropActivityHarvesting& aForm)
    {
        return *dynamic_cast<TDeliveryGridDouble*>(aForm.DeliveryGrid());
    }
    static QStringList Tabs(const TFrmCropActivityHarvesting& aForm)
    {
        QStringList tabs;
        for (int i = 0; i < aForm.tabctlYield->count(); ++i)
            tabs << aForm.tabctlYield->tabText(i);
        return tabs;
    }
    // Walks the store's own table, so its current row is moved and left at the end. A cleared
    // yield comes back as a null QVariant, not as 0.
    QList<QVariant> PaddockYields()
    {
        QList<QVariant> yields;
        TMvMemTable& rows = Store().tblPaddockYield;
        for (rows.First(); !rows.Eof(); rows.Next())
            yields << rows.FieldValue("Yield");
        return yields;
    }

    // The host is the active window again once the question has gone.
    void Reactivate()
    {
        // The first pass lets what the closed question left queued run; the second delivers the
        // activation. A widget has the focus only in the active window, so hasFocus depends on
        // this.
        QApplication::processEvents();
        QApplication::setActiveWindow(fHost.get());
        QApplication::processEvents();
    }

    TGridCalls fGrid;
};

} // namespace

// Tab index and produce item differ by one: index 0 is item 1 with a yield of 10, index 2 is item
// 3 with 30.
TEST_P(CropActivityHarvestingTest, EachProduceItemHasItsTabAndTheGridFollowsIt)
{
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ((QStringList{"Grade 1", "Grade 2", "Grade 3"}), Tabs(*form));
    const int32_t season = Store().tblActivityHistory.FieldValue("SeasonID").toInt();
    ASSERT_FALSE(fGrid.Calls.isEmpty());
    // Harvest 2, its season, unit 5 and produce item 1. Being first, it also shows that a stored
    // harvest is loaded without an "initialise" before it.
    EXPECT_EQ(QStringLiteral("load 2 %1 5 1").arg(season), fGrid.Calls.first());
    EXPECT_TRUE(form->GridInitialised());
    EXPECT_EQ("tonnes", form->lblYieldUnit->text());
    EXPECT_EQ("tonnes / ha", form->lblYieldUnitPerHa->text());
    EXPECT_EQ(" / t", form->lblAvgPriceHarvestUnit->text());
    EXPECT_EQ("/ t", form->lblFreightCostPerHarvestUnit->text());
    EXPECT_DOUBLE_EQ(10, form->dbedtTotalYield->Value());

    // Drops the calls made on opening, so "yield 3" can come from the tab change alone.
    fGrid.Calls.clear();
    form->tabctlYield->setCurrentIndex(2);
    EXPECT_TRUE(fGrid.Calls.contains("yield 3")) << fGrid.Calls.join(", ").toStdString();
    EXPECT_DOUBLE_EQ(30, form->dbedtTotalYield->Value());
}

// Covers both ways to have no produce: no activity chosen (3) and an activity that has none (4).
TEST_P(CropActivityHarvestingTest, AHarvestWithoutProduceItemsHasNoTabsAndNoGridLoaded)
{
    for (int32_t activity : {3, 4}) {
        fGrid.Calls.clear();
        TFrmCropActivityHarvesting* form = OpenHarvest(activity);
        ASSERT_NE(nullptr, form);
        EXPECT_TRUE(Tabs(*form).isEmpty()) << activity;
        EXPECT_FALSE(form->GridInitialised()) << activity;
        EXPECT_FALSE(fGrid.Calls.join(",").contains("load")) << activity;
        // Ends this activity before the next is opened in the same host.
        form->CancelActivity();
    }
}

TEST_P(CropActivityHarvestingTest, EmptyDeliveriesAreDroppedAndOneWithoutAStorageIsRefused)
{
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    TMvMemTable& rows = Grid(*form).Rows;
    // No storage, number or quantity: the row counts as empty and is dropped, where the same row
    // with a quantity would be refused.
    rows.Insert({0, 2, 1, 0, 0, "", 0.0, 0.0, 0.0, 0.0});
    // The two deliveries from SetUp and the one just added.
    ASSERT_EQ(3, rows.RecordCount());
    EXPECT_TRUE(form->SaveActivity());
    EXPECT_EQ(2, rows.RecordCount()) << "the empty row went without a word";
    EXPECT_TRUE(fBoxes.Shown.empty());
    EXPECT_TRUE(fGrid.Calls.contains("save"));

    // Opening again makes a new grid, which loads the two stored deliveries afresh. The calls are
    // cleared because the first save's "save" is still in the shared log.
    TFrmCropActivityHarvesting* again = OpenHarvest(2);
    ASSERT_NE(nullptr, again);
    fGrid.Calls.clear();
    // The quantity of 20 makes this a real delivery, so its missing storage now matters.
    Grid(*again).Rows.Insert({0, 2, 1, 0, 0, "", 20.0, 0.0, 0.0, 0.0});
    EXPECT_FALSE(again->SaveActivity());
    ASSERT_EQ(1u, fBoxes.Shown.size());
    EXPECT_EQ(NoStorage, fBoxes.Last().Title + fBoxes.Last().Text);
    // The check comes before the grid is asked to save, so a refused activity leaves no deliveries
    // saved.
    EXPECT_FALSE(fGrid.Calls.contains("save"));
}

TEST_P(CropActivityHarvestingTest, AFailedDeliverySaveSaysSoAndCancelsTheActivity)
{
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    // Set after opening, as it matters only once the form calls the grid's Save.
    fGrid.SaveResult = false;
    EXPECT_FALSE(form->SaveActivity());
    ASSERT_FALSE(fBoxes.Shown.empty());
    // The first box is read, as others may follow it while the activity is cancelled.
    const QString said = fBoxes.Shown.front().Title + "\n" + fBoxes.Shown.front().Text;
    EXPECT_TRUE(said.contains("The Save failed due to a problem with the database."));
    EXPECT_TRUE(said.contains("Please contact MORVANE technical support"));
    EXPECT_TRUE(form->CancelingActivity());
}

TEST_P(CropActivityHarvestingTest, EnteringTheYieldWhileItComesFromTheDeliveriesAsksFirst)
{
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    ASSERT_TRUE(form->chkYieldTotalsFromDeliveries->isChecked());
    // Without an active window the editor would not receive the focus, and it is the focus that
    // raises the question.
    QApplication::setActiveWindow(fHost.get());
    fGrid.Calls.clear();
    // Answers are set before the focus moves, so that the box finds one waiting.
    fBoxes.Answers = {"btnNo"};
    form->dbedtTotalYield->setFocus();
    Reactivate();
    ASSERT_EQ(1u, fBoxes.Shown.size());
    EXPECT_TRUE((fBoxes.Last().Title + fBoxes.Last().Text)
                    .contains("This will turn off the auto-calculation of totals"));
    EXPECT_TRUE(fGrid.Calls.contains("totals")) << "recomputed from the deliveries";
    EXPECT_TRUE(form->chkYieldTotalsFromDeliveries->isChecked());
    // After No the focus is on the status and not back in the yield, where entering would ask
    // again.
    EXPECT_TRUE(form->cmbStatus->hasFocus());

    // Yes turns it off.
    fBoxes.Answers = {"btnYes"};
    form->dbedtTotalYield->setFocus();
    Reactivate();
    EXPECT_FALSE(form->chkYieldTotalsFromDeliveries->isChecked());
    // The tick box and the field of the current yield row must agree, since the row is what gets
    // saved.
    EXPECT_FALSE(Store().tblYieldHistory.FieldValue("YieldTotalsFromDeliveries").toBool());

    // The first key after the question gives the editor a left-button release at (9, 7).
    TReleases releases;
    // Installed after the question and before the first key, so it sees just what the keys cause.
    // Two keys are sent and one release is expected: the second key must not repeat it.
    form->dbedtTotalYield->installEventFilter(&releases);
    QTest::keyClick(form->dbedtTotalYield, Qt::Key_5);
    QTest::keyClick(form->dbedtTotalYield, Qt::Key_6);
    EXPECT_EQ((QList<QPoint>{QPoint(9, 7)}), releases.Points);
}

TEST_P(CropActivityHarvestingTest, TickingTheAutoCalculationAsksAndNoUndoesItAndClearsThePaddocks)
{
    // Changed in the database before the form opens, because opening creates the host and loads
    // the store from it.
    fDb->Execute("UPDATE \"YldH\" SET \"YieldTotalsFromDeliveries\" = ?", {false});
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    ASSERT_FALSE(form->chkYieldTotalsFromDeliveries->isChecked());
    QApplication::setActiveWindow(fHost.get());
    form->chkYieldTotalsFromDeliveries->setFocus();

    fGrid.Calls.clear();
    fBoxes.Answers = {"btnYes"};
    form->chkYieldTotalsFromDeliveries->click();
    EXPECT_TRUE(form->chkYieldTotalsFromDeliveries->isChecked());
    EXPECT_TRUE(fGrid.Calls.contains("totals"));
    // Yes recalculates through the grid, and the double changes nothing, so the 4 and 8 from SetUp
    // must still stand.
    EXPECT_EQ((QList<QVariant>{4.0, 8.0}), PaddockYields()) << "left alone";

    // Each click asks once, so the first answer is for switching off and the second for switching
    // on again.
    fBoxes.Answers = {"btnYes", "btnNo"};
    form->chkYieldTotalsFromDeliveries->click(); // off: yes
    ASSERT_FALSE(form->chkYieldTotalsFromDeliveries->isChecked());
    form->chkYieldTotalsFromDeliveries->click(); // on: no
    EXPECT_FALSE(form->chkYieldTotalsFromDeliveries->isChecked());
    EXPECT_FALSE(Store().tblYieldHistory.FieldValue("YieldTotalsFromDeliveries").toBool());
    // Refusing puts the tick back to off but still empties both paddock yields, to null and not to
    // zero.
    EXPECT_EQ((QList<QVariant>{QVariant(), QVariant()}), PaddockYields());
}

TEST_P(CropActivityHarvestingTest, DeletingAHarvestAsksOnlyWhenItHasDeliveries)
{
    {
        // Harvest 4 has no deliveries, so one answer is enough; a second question would show in
        // the count.
        TFrmCropActivityHarvesting* form = OpenHarvest(4);
        ASSERT_NE(nullptr, form);
        fBoxes.Answers = {"btnYes"};
        form->actDelete->trigger();
        ASSERT_EQ(1u, fBoxes.Shown.size()) << "only the delete's own question";
        EXPECT_EQ(0, Count("AH", "ActivityHistoryID", 4));
    }
    // The boxes add up over a test, so they are cleared for the count of two below to be harvest
    // 2's alone.
    fBoxes.Shown.clear();
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    // Yes to the delete itself, then No to losing the deliveries: the second answer alone must
    // stop the whole delete.
    fBoxes.Answers = {"btnYes", "btnNo"};
    form->actDelete->trigger();
    ASSERT_EQ(2u, fBoxes.Shown.size());
    EXPECT_TRUE((fBoxes.Last().Title + fBoxes.Last().Text)
                    .contains("will also delete the corresponding delivery records"));
    EXPECT_EQ(1, Count("AH", "ActivityHistoryID", 2)) << "No keeps it";
    EXPECT_EQ(2, Count("Delivery", "ActivityHistoryID", 2));

    // The form is still open after the No, so the same action is triggered again.
    fBoxes.Answers = {"btnYes", "btnYes"};
    form->actDelete->trigger();
    EXPECT_EQ(0, Count("AH", "ActivityHistoryID", 2));
    EXPECT_EQ(0, Count("Delivery", "ActivityHistoryID", 2));
    // The double logs each removal but deletes nothing, so the empty Delivery count above is the
    // store's doing.
    EXPECT_TRUE(fGrid.Calls.contains("remove 31") && fGrid.Calls.contains("remove 32"));
    EXPECT_TRUE(fGrid.RemovedInTransaction);
}

TEST_P(CropActivityHarvestingTest, AFailedDeleteLeavesTheDeliveriesInInventory)
{
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    // Taken before the delete is made to fail, and compared with the same five tables afterwards.
    const QStringList before = Rows({"AH", "PAH", "Delivery", "YldH", "PadYield"});
    // Makes the delete of the activity row fail, so the transaction has to be undone; Allow lifts
    // it again.
    Refuse("AH", "DELETE");
    fBoxes.Answers = {"btnYes", "btnYes"};
    form->actDelete->trigger();
    Allow("AH");
    // Shows that the delete had already reached the deliveries when it failed. Without this,
    // unchanged tables could just mean that nothing was tried.
    EXPECT_TRUE(fGrid.Calls.contains("remove 31"));
    EXPECT_EQ(before, Rows({"AH", "PAH", "Delivery", "YldH", "PadYield"}));
}

TEST_P(CropActivityHarvestingTest, ThePaddocksOfAHarvestShownCannotBeTickedOrUnticked)
{
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    TMvTreeView& tree = *Main().LocationTree();
    // Finds a node by its exact name, or null when the tree has none.
    const auto node = [&tree](const char* aName) -> TMvTreeNode* {
        for (TMvTreeNode* n = tree.First(); n; n = tree.Next(n))
            if (n->StringData2 == QLatin1String(aName))
                return n;
        return nullptr;
    };
    TMvTreeNode* ticked = node("Paddock 1");
    TMvTreeNode* other = node("Paddock 3");
    ASSERT_TRUE(ticked && other);
    ASSERT_TRUE(ticked->Checked());
    ASSERT_FALSE(other->Checked());
    // One change each way: a paddock outside the harvest is ticked and one of its own unticked,
    // and both must spring back.
    other->setCheckState(0, Qt::Checked);
    ticked->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(other->Checked());
    EXPECT_TRUE(ticked->Checked());
    EXPECT_EQ(2, Store().tblPadActHist.RecordCount()) << "the activity's paddocks stay";

    // While a harvest is shown its handler stands in for the tree's; once the form has closed,
    // the tree's own handling is back.
    ASSERT_TRUE(form->close());
    // Lets the events left by the close run before the tree's handler is replaced below.
    QApplication::processEvents();
    int told = 0;
    // Installed while no harvest is shown, so it takes the place of the tree's own handler. The
    // count tells whether a tick reached it or the form's.
    tree.OnToggleCheckbox = [&told](TMvTreeView&, TMvTreeNode&) { ++told; };
    TFrmCropActivityHarvesting* again = OpenHarvest(3);
    ASSERT_NE(nullptr, again);
    TMvTreeNode* free = node("Paddock 1");
    ASSERT_FALSE(free->Checked()) << "harvest 3 is on Paddock 3 alone";
    free->setCheckState(0, Qt::Checked);
    // The form's handler took the tick and undid it, so the tree's was not told.
    EXPECT_EQ(0, told);
    EXPECT_FALSE(free->Checked());
    ASSERT_TRUE(again->close());
    // No events are processed after the close, so the tree's handler must be back by the time
    // close returns.
    free->setCheckState(0, Qt::Checked);
    EXPECT_EQ(1, told);
    EXPECT_TRUE(free->Checked());
}

TEST_P(CropActivityHarvestingTest, ReadOnlyKeepsTheDetailsAndNotesOpenAndTheFiguresShut)
{
    TFrmCropActivityHarvesting* form = OpenHarvest(2);
    ASSERT_NE(nullptr, form);
    form->SetIsReadOnly(true);
    // The list type is spelled out because the widgets are of different classes and must all be
    // held as QWidget pointers.
    for (QWidget* open :
         std::initializer_list<QWidget*>{form->btnMachineryCostDetails, form->btnLabourCostDetails,
                                         form->btnNotes, form->btnCancel})
        EXPECT_TRUE(open->isEnabled()) << open->objectName().toStdString();
    for (QWidget* shut : std::initializer_list<QWidget*>{form->dbedtMachCost, form->dbedtTotalYield,
                                                         form->chkYieldTotalsFromDeliveries,
                                                         form->cmbStatus, form->btnSave})
        EXPECT_FALSE(shut->isEnabled()) << shut->objectName().toStdString();
    // Switching back must open the figures again, so read-only is a state and not a one-way step.
    form->SetIsReadOnly(false);
    EXPECT_TRUE(form->dbedtTotalYield->isEnabled());
}

TEST_P(CropActivityHarvestingTest, ANewHarvestTakesTheProduceOfTheActivityChosen)
{
    // Called before Open so that there is a tree to tick: a new harvest takes the paddocks ticked
    // when it opens.
    Host();
    TMvTreeView& tree = *Main().LocationTree();
    for (TMvTreeNode* n = tree.First(); n; n = tree.Next(n))
        if (n->StringData2 == QLatin1String("Paddock 1"))
            n->SetChecked(true);
    auto* form = Open<TFrmCropActivityHarvesting>(10, 0);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(cadsNew, form->ActivityState());
    // The tabs come from the activity, and none is chosen yet.
    EXPECT_TRUE(Tabs(*form).isEmpty());
    fGrid.Calls.clear();
    const int row = form->ComboActivity->findText("Harvest Wheat");
    ASSERT_GE(row, 0);
    form->ComboActivity->setCurrentIndex(row);
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the signal is
    // sent by hand to run the form's handler.
    emit form->ComboActivity->activated(row);
    EXPECT_EQ((QStringList{"Grade 1", "Grade 2", "Grade 3"}), Tabs(*form));
    // Choosing an activity changes the produce, so the form has the grid drop the deliveries it
    // held.
    EXPECT_TRUE(fGrid.Calls.contains("delete all")) << fGrid.Calls.join(", ").toStdString();
    // One new yield row per produce item.
    TMvMemTable& yields = Store().tblYieldHistory;
    QList<int> added;
    // Goes by stored position and status instead of moving the current row. Rows loaded from the
    // database are not marked inserted, so other harvests' yields are left out.
    for (int r = 0; r < yields.StoredCount(); ++r)
        if (yields.Status(r) == TUpdateStatus::usInserted)
            added << yields.Value(r, yields.FieldIndex("YieldTypeID")).toInt();
    EXPECT_EQ((QList<int>{1, 2, 3}), added);
}

TEST_P(CropActivityHarvestingTest, TheYieldMoneyShowsPlainWhileAHarvestIsShownAndTheCurrencyAfter)
{
    // A QPointer turns null when the form is destroyed, which is what the wait below looks for.
    QPointer<TFrmCropActivityHarvesting> form = OpenHarvest(2);
    ASSERT_FALSE(form.isNull());
    TMvDataSource& yield = Store().dsYieldHistory;
    const QStringList money{"AvgPricePerHarvestUnit",       "ActivityIncome",
                            "ActivityIncomePerHectare",     "ProcessingCost",
                            "ProcessingCostPerHarvestUnit", "FreightCost",
                            "FreightCostPerHarvestUnit"};
    // While the form is open, money has two decimals but no currency sign or thousands separator.
    for (const QString& field : money)
        EXPECT_EQ("1234.50", yield.FormatValue(field, 1234.5)) << field.toStdString();
    EXPECT_NE("1234.50", yield.FormatValue("Yield", 1234.5)) << "the yield is no money";

    ASSERT_TRUE(form->close());
    EXPECT_TRUE(WaitFor([&] {
        // Qt does not run a deferred delete from a plain processEvents call, so those events are
        // sent explicitly until the form is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }));
    for (const QString& field : money) {
        // The data source outlives the form, so its currency format must be put back: a comma for
        // thousands, and a minus ahead of the sign for negatives.
        EXPECT_EQ("$1,234.50", yield.FormatValue(field, 1234.5)) << field.toStdString();
        EXPECT_EQ("-$3.00", yield.FormatValue(field, -3.0)) << field.toStdString();
    }
}

TEST_P(CropActivityHarvestingTest, ANewHarvestIsSavedWithItsPaddockYieldsAndDeliveries)
{
    Host();
    NodeNamed(*Main().LocationTree(), "Paddock 1")->SetChecked(true);
    auto* form = Open<TFrmCropActivityHarvesting>(10, 0);
    ASSERT_NE(nullptr, form);
    // The new row has its id before it is saved; the checks below look the saved rows up by it.
    const int32_t id = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    const int row = form->ComboActivity->findText("Harvest Wheat");
    ASSERT_GE(row, 0);
    form->ComboActivity->setCurrentIndex(row);
    emit form->ComboActivity->activated(row);
    ASSERT_EQ(3, form->tabctlYield->count());
    // Id 0 marks a delivery not yet stored. It has storage 9, so it passes the storage check, and
    // its value is 40 x 250 = 10000.
    Grid(*form).Rows.Insert({0, id, 1, 9, 0, "D1", 40.0, 250.0, 10000.0, 0.0});
    TMvMemTable& yields = Store().tblYieldHistory;
    ASSERT_FALSE(yields.IsEmpty());
    // Edits the row the store is on, which the last check finds again as produce item 1.
    yields.Edit();
    yields.SetFieldValue("Yield", 40.0);
    yields.Post();
    // Drops the "delete all" and other calls from choosing the activity, so the log after the save
    // can be compared as a whole.
    fGrid.Calls.clear();
    form->btnSave->click();
    EXPECT_TRUE(fBoxes.Shown.empty()) << fBoxes.Last().Text.toStdString();
    EXPECT_EQ(QStringList{"save"}, fGrid.Calls) << "the deliveries are saved with it";
    EXPECT_EQ(10, Stored("AH", "ActivityTypeID", "ActivityHistoryID", id));
    EXPECT_EQ(10, Stored("AH", "ActivityID", "ActivityHistoryID", id));
    EXPECT_EQ(1, Count("PAH", "ActivityHistoryID", id));
    EXPECT_EQ(3, Count("YldH", "ActivityHistoryID", id)) << "a row per produce item";
    // Three produce items on one paddock give 3 x 1 rows; a second paddock would make it six.
    EXPECT_EQ(3, Count("PadYield", "ActivityHistoryID", id)) << "and per paddock";
    // Stored looks up by one key and would take any of the three yield rows, so this query also
    // names the produce item.
    TDbQuery first(fDb.get());
    first.SetSQL("SELECT \"Yield\" FROM \"YldH\" WHERE \"ActivityHistoryID\" = :ID AND "
                 "\"YieldTypeID\" = 1");
    first.SetParam("ID", id);
    first.Open();
    ASSERT_FALSE(first.Eof());
    EXPECT_DOUBLE_EQ(40, first.Fields(0).AsFloat());
}

// TEST_P cases do not run until their fixture is instantiated, which this line does for the tests
// above.
QV_ON_EACH_ENGINE(CropActivityHarvestingTest);
