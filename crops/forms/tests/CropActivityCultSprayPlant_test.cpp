/*
 * Runs a crop activity form through the real host window and its dispatcher, over a small
 * generated history in a test database. The fixture fills the tables, registers a subclass of the
 * form that opens up its checks, builds the host and loads the history. Open then has the host
 * show the form and returns it for the test to drive. Results are read from the store's in-memory
 * tables, from the database by SQL, and from the message boxes caught by the fixture. Where
 * inventory matters, a double placed in the global container before the form is opened records its
 * calls in a struct that the test owns.
 */
#include "crops/forms/activities/CropActivityCultSprayPlantH.h"
#include "crops/forms/activities/CropActivityProductsGridH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/seasons/CropPlantingP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace {

// Passed to CropMainPermission wherever a host is built, so the host rebuilt in the planting test
// has the same access as the one from SetUp.
constexpr int32_t HostAccessItem = 10;

// A usage whose dialog was used for every product; it notes from when it was asked to re-cost.
struct TUsageCalls
{
    // One entry per re-cost request, in call order. An empty list therefore means that no re-cost
    // was asked for.
    QList<QDate> RecostedFrom;
    // The save finds a batch of the usage gone.
    bool BatchGone = false;
    // Counts DeleteAllFromMemory over all the usage objects of one factory, since they share this
    // struct.
    int DroppedAll = 0;
};

// Keeps no state of its own: what it is asked goes into the caller's TUsageCalls by reference, so
// the test can still read it whatever happens to the usage object.
class TUsedInventory : public IInventoryUsage
{
public:
    explicit TUsedInventory(TUsageCalls& aCalls)
        : fCalls(aCalls)
    {}
    void SetUsageCostIgnoreDetails(int32_t, TInventoryUsageType) override {}
    void LoadAll(int32_t) override {}
    bool IsUsageDialogUsed(int32_t) override { return true; }
    bool DeleteFromMemory(int32_t) override { return false; }
    void DeleteAllFromMemory() override { ++fCalls.DroppedAll; }
    // Writes nothing to the database. With BatchGone set it throws in the middle of the form's
    // save, which is how the test reaches the path for a missing batch.
    void SaveToDisk(int32_t, const QDateTime&) override
    {
        if (fCalls.BatchGone)
            throw EBatchNotFoundException(QStringLiteral("batch B7 is gone"));
    }
    // Drops the time of day, so a test can compare whole dates without knowing what time the form
    // passed.
    void UpdateDatabaseUsageCosts(int32_t, TInventoryUsageType, const QDateTime& aFrom) override
    {
        fCalls.RecostedFrom << aFrom.date();
    }
    void UpdateProductCosts(int32_t, TInventoryUsageType, bool) override {}
    void SetEventDate(const QDateTime&) override {}
    void SetProductID(int32_t) override {}
    double GetQtyTakenInTargetUnit(int32_t, int32_t, int32_t) override { return 0; }
    double GetTotalCostPerUnit(int32_t, int32_t) override { return 0; }
    void SetUsageFilter(const QString&, bool) override {}

private:
    TUsageCalls& fCalls;
};

class TUsedInventoryFactory : public IInventoryUsageFactory
{
public:
    explicit TUsedInventoryFactory(TUsageCalls& aCalls)
        : fCalls(aCalls)
    {}
    // Makes a new object per call and ignores the usage type. Usages created separately still
    // report to the same TUsageCalls.
    std::unique_ptr<IInventoryUsage> CreateUsageClass(TInventoryUsageType) override
    {
        return std::make_unique<TUsedInventory>(fCalls);
    }

private:
    TUsageCalls& fCalls;
};

const QString FormClass = QStringLiteral("TFrmCropActivityCultSprayPlant");

// The form's own checks, which the tests run directly.
class TCultSprayPlant : public TFrmCropActivityCultSprayPlant
{
public:
    using TFrmCropActivityCultSprayPlant::SetIsReadOnly;
    using TFrmCropActivityCultSprayPlant::TFrmCropActivityCultSprayPlant;
    using TFrmCropActivityCultSprayPlant::ValidateActivity;
};

// The form opened by the host's dispatcher over a generated crop history: activities 1 to 4
// are sprayings of activity 1 "Boom spray".
class CropCultSprayPlantForm : public CropActivityTest
{
protected:
    // The order matters: the rows must be stored and the form classes registered before the host
    // is built and loads its history.
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skipped test leaves fHost null, which the reset in TearDown accepts.
        if (IsSkipped())
            return;
        CreateTables({"Act", "GroPer", "AStat"});
        QvTest::TCropHistoryShape shape;
        shape.Properties = 1;
        shape.PaddocksPerProperty = 3;
        shape.Seasons = 3;
        shape.Activities = 4;
        shape.PaddocksPerActivity = 1;
        shape.ProductsPerActivity = 1;
        QvTest::GenerateCropHistory(*fDb, shape);
        // The type 20 here matches the type given to the history rows below, so the activity fits
        // a form opened as type 20.
        Insert("Act", {{"ActivityID", 1},
                       {"Activity", "Boom spray"},
                       {"ActivityTypeID", 20},
                       {"Active", true}});
        Insert("AStat", {{"ActivityStatusID", 1}, {"ActivityStatus", "Done"}});
        // Has no WHERE clause on purpose: whatever types the generator chose, the whole history
        // becomes activity 1 of type 20.
        fDb->Execute("UPDATE \"AH\" SET \"ActivityTypeID\" = 20, \"ActivityID\" = 1");
        // The products the generated rows use.
        QSqlQuery used = fDb->Execute("SELECT DISTINCT \"ProductID\" FROM \"ProdH\"");
        // The IDs are read to the end before anything is inserted, so the query is not still being
        // stepped through while other statements run on the same database.
        QList<int> products;
        while (used.next())
            products << used.value(0).toInt();
        // The form's check fails when a used product has no Product row, so the generated IDs need
        // one before an activity can pass ValidateActivity.
        for (int product : products)
            Insert("Product", {{"ProductID", product},
                               {"ProductName", QString("Product %1").arg(product)},
                               {"ProductTypeID", 10},
                               {"Active", true}});
        // Creates the subclass in place of the plain form and remembers it in fForm, which gives
        // the tests typed access to the form the host opened. The lambda captures this, so
        // TearDown has to replace it.
        RegisterCropFormClass(FormClass, [this](QWidget* aOwner) {
            auto* form = new TCultSprayPlant(aOwner);
            fForm = form;
            return form;
        });
        // The activity history centre gets a TTestCentreForm under the same object name, so these
        // tests do not depend on the real history form.
        RegisterCropFormClass(CropActivityHistoryFormClass, [](QWidget* aOwner) {
            auto* form = new TTestCentreForm(TCropCentreFormClass::cfcActivityHistory, aOwner);
            form->setObjectName(CropActivityHistoryFormClass);
            return form;
        });
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({HostAccessItem}));
        fHost->resize(1280, 800);
        fHost->show();
        // Reads the history into memory. History rows inserted by SQL after this point need
        // another load, which is why the planting test builds its host again.
        Store().LoadAllHistoryTables();
    }

    // The host goes first, while the container and the database its forms work with still exist.
    // The empty creators then replace the registered ones, so no lambda holding this fixture is
    // left for a later test.
    void TearDown() override
    {
        fHost.reset();
        ResetGlobalContainer();
        RegisterCropFormClass(FormClass, {});
        RegisterCropFormClass(CropActivityHistoryFormClass, {});
        CropActivityTest::TearDown();
    }

    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }
    TdmCropActivity& Store() const { return fHost->Store(); }
    QWidget* Centre() const { return Main().CentrePanel()->Form(); }
    // For an existing activity the location nodes are ticked before the form is shown. With ID 0
    // the ticks are left as they are, so a test can choose the paddocks for a new activity
    // beforehand. The expectation confirms that the form in the centre is the one the registered
    // creator made; the returned reference lasts only as long as that form.
    TCultSprayPlant& Open(int16_t aType, int32_t aActivityHistoryID)
    {
        if (aActivityHistoryID > 0)
            Main().TickNodesForActivity(aActivityHistoryID);
        fHost->ShowCropActivityForm(aType, aActivityHistoryID, 0);
        EXPECT_EQ(fForm.data(), Centre());
        return *fForm;
    }
    // The products' usage of inventory through the double.
    void UseInventory(TUsageCalls& aCalls)
    {
        // Starts from an empty container, registers the factory and then builds. Both callers do
        // this before opening the form.
        ResetGlobalContainer();
        GlobalContainer()
            .RegisterInstance<IInventoryUsageFactory>(
                std::make_shared<TUsedInventoryFactory>(aCalls))
            .Implements<IInventoryUsageFactory>();
        GlobalContainer().Build();
    }
    // Joins title and text with nothing between them, so a comparison holds whichever of the two
    // carries the message. Gives an empty string when no box was shown, as there is no last box to
    // read.
    QString Said() const
    {
        return fBoxes.Shown.empty() ? QString() : fBoxes.Last().Title + fBoxes.Last().Text;
    }
    // Returns -1 when batch B7 has no row. That differs from the 7.5 and 20 the tests expect, so a
    // lost batch fails the comparison.
    double Quantity()
    {
        QSqlQuery q =
            fDb->Execute("SELECT \"Quantity\" FROM \"StrBa\" WHERE \"BatchNumber\" = 'B7'");
        return q.next() ? q.value(0).toDouble() : -1;
    }

    std::unique_ptr<TFrmCropsMain> fHost;
    // A QPointer becomes null when the form is destroyed, and each newly created form replaces the
    // one before.
    QPointer<TCultSprayPlant> fForm;
    // Answers names the buttons to press in coming boxes; Shown collects the boxes that appeared
    // until a test clears it.
    TBoxAnswerer fBoxes;
};

} // namespace

// The type follows the heading the dispatcher sets. A heading that stands for no type must leave
// the form's current type alone.
TEST_P(CropCultSprayPlantForm, TheDispatchersHeadingGivesTheTypeAndAnUnknownOneKeepsIt)
{
    for (auto [type, name] :
         {std::pair{20, "Spraying"}, {25, "Cultivating"}, {26, "Fertilising"}, {99, "Other"}}) {
        TCultSprayPlant& form = Open(int16_t(type), 0);
        EXPECT_EQ(form.ActivityType(), type) << name;
        EXPECT_EQ(form.ActivityState(), cadsNew) << name;
        // The activity lookup must be limited to the type just opened, or the user could pick an
        // activity of another type.
        EXPECT_TRUE(form.ltActivities.Filter().contains(QString("ActivityTypeID=%1").arg(type)))
            << form.ltActivities.Filter().toStdString();
        EXPECT_TRUE(form.cbkCalcGrowthStage->isHidden()) << "not a planting";
    }
    TCultSprayPlant& form = *fForm;
    // InitActivity is about to run a second time on the same form, so the transaction from the
    // first run is ended first. The loop finished on type 99, and "Crop Plan" must not change it.
    form.RollbackAHDbCropActivityTrans();
    Main().Heading()->setText("Crop Plan");
    form.InitActivity(0, 0);
    EXPECT_EQ(form.ActivityType(), 99);
}

// A stored band of 0 means an empty cell, not a text such as "0 %", and it must also replace what
// the cell held before.
TEST_P(CropCultSprayPlantForm, AnActivityLastDoneWithBandZeroClearsTheBandCell)
{
    // Removes the generated spray rows, so the settings to copy can come only from the row
    // inserted for activity 4.
    fDb->Execute("DELETE FROM \"ActSpray\"");
    Insert("ActSpray", {{"ActivityHistoryID", 4},
                        {"WaterRateFloat", 80.0},
                        {"BandFloat", 0.0},
                        {"TankVolumeFloat", 1000.0},
                        {"Nozzle", "Flat fan"}});
    TCultSprayPlant& form = Open(20, 0);
    TdmCropActivity& store = Store();
    store.dsActivitySpray.Append();
    store.dsActivitySpray.SetFieldValue("ActivityHistoryID",
                                        store.tblActivityHistory.FieldValue("ActivityHistoryID"));
    // Fills the cell first. Without an earlier value, an empty band afterwards would not show that
    // the copy cleared it.
    store.dsActivitySpray.SetFieldValue("Band", "50 %");
    store.dsActivitySpray.Post();
    // Activity 4 has the same ActivityID, which is what makes its settings the last ones for this
    // activity.
    store.tblActivityHistory.SetFieldValue("ActivityID", 1);
    form.CopyLastSpraySettings();
    TMvMemTable& spray = store.tblActivitySpray;
    EXPECT_TRUE(spray.FieldByName("Band").AsString().isEmpty())
        << spray.FieldByName("Band").AsString().toStdString();
    // The cell holds text, so it is turned into a number and compared by value rather than by
    // format.
    EXPECT_DOUBLE_EQ(TextToFloat(spray.FieldByName("WaterRate").AsString()), 80);
    EXPECT_EQ(spray.FieldByName("Nozzle").AsString(), "Flat fan");
}

TEST_P(CropCultSprayPlantForm, ChoosingTheActivityNameTakesItsLastSpraySettings)
{
    fDb->Execute("DELETE FROM \"ActSpray\"");
    Insert("ActSpray", {{"ActivityHistoryID", 4},
                        {"WaterRateFloat", 80.0},
                        {"BandFloat", 50.0},
                        {"TankVolumeFloat", 1000.0},
                        {"GroundSpeed", "12"},
                        {"Nozzle", "Flat fan"}});
    TCultSprayPlant& form = Open(20, 0);
    auto* combo = Child<TMvDBLookupCombo>(form, "ComboActivity");
    const int row = combo->findText("Boom spray");
    ASSERT_GE(row, 0);
    // Changing the index in code does not emit activated, which Qt sends only for a user's choice,
    // so the signal is emitted by hand.
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    TdmCropActivity& store = Store();
    EXPECT_EQ(store.tblActivityHistory.FieldValue("ActivityID").toInt(), 1);
    EXPECT_EQ(store.tblActivityHistory.FieldValue("Activity").toString(), "Boom spray");
    EXPECT_EQ(store.tblActivityHistory.FieldValue("ActivityTypeID").toInt(), 20);
    TMvMemTable& spray = store.tblActivitySpray;
    ASSERT_FALSE(spray.IsEmpty());
    EXPECT_DOUBLE_EQ(TextToFloat(spray.FieldByName("WaterRate").AsString()), 80);
    EXPECT_DOUBLE_EQ(TextToFloat(spray.FieldByName("TankVolume").AsString()), 1000);
    EXPECT_EQ(spray.FieldByName("GroundSpeed").AsString(), "12");
    EXPECT_EQ(spray.FieldByName("Nozzle").AsString(), "Flat fan");
    // The source row was inserted without a pressure, so the copy has to leave null rather than a
    // zero.
    EXPECT_TRUE(spray.FieldByName("Pressure").IsNull());
    form.CancelActivity();
}

// The first check passes with the same form and data, so the later failure can come only from the
// deleted products. It also shows that the check looks at the database again and does not rely on
// what was loaded at opening.
TEST_P(CropCultSprayPlantForm, AProductDeletedByAnotherUserFailsTheCheck)
{
    TCultSprayPlant& form = Open(20, 2);
    EXPECT_TRUE(form.ValidateActivity());
    fDb->Execute("DELETE FROM \"Product\"");
    EXPECT_FALSE(form.ValidateActivity());
    ASSERT_FALSE(fBoxes.Shown.empty());
    EXPECT_TRUE((fBoxes.Last().Title + fBoxes.Last().Text)
                    .contains("One of the products used has been deleted by another user"));
}

// The batch holds 7.5 and activity 2 took 12.5 from it, so one give-back makes 20. If the refused
// delete had also given back, the batch would show 20 too early and 32.5 after the retry.
TEST_P(CropCultSprayPlantForm, ADeleteTheDatabaseRefusesGivesNothingBackAndARetryGivesBackOnce)
{
    Insert("StrBa", {{"StorageID", 3},
                     {"ProductID", 7},
                     {"BatchNumber", "B7"},
                     {"Quantity", 7.5},
                     {"Empty", false}});
    Insert("StrBaH", {{"ActivityHistoryID", 2},
                      {"StorageID", 3},
                      {"ProductID", 7},
                      {"BatchNumber", "B7"},
                      {"QuantityTaken", 12.5}});
    TCultSprayPlant& form = Open(20, 2);
    // Makes deletes on PAH fail until Allow is called, so the form's delete breaks off in the
    // database and its stock change must not remain.
    Refuse("PAH", "DELETE");
    fBoxes.Answers = {"btnYes"};
    Child<QAction>(form, "actDelete")->trigger();
    Allow("PAH");
    EXPECT_DOUBLE_EQ(Quantity(), 7.5) << "nothing is given back by a delete that failed";

    // Opened afresh for the retry, and the confirmation is answered again because the answers are
    // set per attempt.
    TCultSprayPlant& again = Open(20, 2);
    fBoxes.Answers = {"btnYes"};
    Child<QAction>(again, "actDelete")->trigger();
    EXPECT_DOUBLE_EQ(Quantity(), 20);
    // The usage row has to go together with the give-back; if it stayed, the same 12.5 could be
    // returned again.
    QSqlQuery q = fDb->Execute("SELECT COUNT(*) FROM \"StrBaH\" WHERE \"ActivityHistoryID\" = 2");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// Covers both sides of the rule: one product row without a variety counts as none, and varieties
// 31 and 32 count as two.
TEST_P(CropCultSprayPlantForm, APlantingNeedsExactlyOneSeedVariety)
{
    struct TCase
    {
        const char* Name;
        QList<QVariant> Varieties; // one product row each
        QString Message;
    };
    const TCase cases[] = {
        {"none", {QVariant()}, "Please select a crop variety to plant."},
        {"two", {31, 32}, "There is more than one seed/variety selected in the Products grid."},
    };
    for (const TCase& c : cases) {
        TCultSprayPlant& form = Open(15, 0);
        ASSERT_EQ(form.ActivityType(), 15);
        // The growth stage box is offered for a planting, type 15, while the first test finds it
        // hidden for the other types.
        EXPECT_FALSE(form.cbkCalcGrowthStage->isHidden());
        TdmCropActivity& store = Store();
        const QVariant activity = store.tblActivityHistory.FieldValue("ActivityHistoryID");
        for (const QVariant& variety : c.Varieties) {
            // The rows go straight into the in-memory table, tied to the new activity by its ID,
            // without passing through the products grid.
            store.tblProductHistory.Append();
            store.tblProductHistory.SetFieldValue("ActivityHistoryID", activity);
            store.tblProductHistory.SetFieldValue("CropVarietyID", variety);
            store.tblProductHistory.Post();
        }
        // Forgets boxes from opening the form, so the one examined below comes from the check
        // itself.
        fBoxes.Shown.clear();
        EXPECT_FALSE(form.ValidateActivity()) << c.Name;
        // A new planting on paddocks without one is the initial planting.
        EXPECT_EQ(form.PlantingActivity().PlantingType(), ptInitialPlant) << c.Name;
        ASSERT_FALSE(fBoxes.Shown.empty()) << c.Name;
        EXPECT_TRUE((fBoxes.Last().Title + fBoxes.Last().Text).contains(c.Message))
            << c.Name << ": " << (fBoxes.Last().Title + fBoxes.Last().Text).toStdString();
        // Ends the case without saving, so its product rows are not carried into the next one.
        form.RollbackAHDbCropActivityTrans();
    }
}

// Costs have to be redone from the earlier of the old and new dates, since stock use changes from
// that day on. The cases build on one another: starting from day D, the second saves D-5 and
// re-costs from D-5; the third moves from D-5 to D-2 and re-costs from D-5 again.
TEST_P(CropCultSprayPlantForm, ASaveReCostsTheInventoryFromTheEarlierDateOnlyWhenTheDateMoved)
{
    TUsageCalls calls;
    UseInventory(calls);
    struct TCase
    {
        const char* Name;
        int Move; // days
        int From; // days from the date the activity had
    };
    const TCase cases[] = {{"date kept", 0, 0}, {"moved earlier", -5, -5}, {"moved later", 3, 0}};
    for (const TCase& c : cases) {
        calls.RecostedFrom.clear();
        TCultSprayPlant& form = Open(20, 2);
        // Read anew in each case and before the change, because an earlier case may have saved
        // another date.
        const QDate had = form.dtActivehistory->Date().date();
        // An invalid QTime makes Qt use midnight, so only the day matters here.
        form.dtActivehistory->SetDate(QDateTime(had.addDays(c.Move), QTime()));
        ASSERT_TRUE(form.SaveActivity()) << c.Name;
        if (c.Move == 0)
            EXPECT_TRUE(calls.RecostedFrom.isEmpty()) << c.Name;
        else
            EXPECT_EQ(calls.RecostedFrom, QList<QDate>{had.addDays(c.From)}) << c.Name;
    }
}

// A failed save must leave three things in order: the usage in memory is dropped, the stored
// activity is unchanged, and the form stays open in edit state so the user can allocate again.
TEST_P(CropCultSprayPlantForm, ABatchGoneSinceTheUsageWasTakenStopsTheSaveAndDropsTheUsage)
{
    TUsageCalls calls;
    calls.BatchGone = true;
    UseInventory(calls);
    TCultSprayPlant& form = Open(20, 2);
    // A marker text that would turn up in AH if part of the save had been kept.
    Store().tblActivityHistory.SetFieldValue("Activity", "Never stored");
    EXPECT_FALSE(form.SaveActivity());
    EXPECT_EQ(Said(), "One of the inventory items used has been deleted - please reallocate the "
                      "inventory items with the inventory usage dialog.");
    EXPECT_EQ(calls.DroppedAll, 1) << "the usage rows went from memory";
    QSqlQuery stored =
        fDb->Execute("SELECT \"Activity\" FROM \"AH\" WHERE \"ActivityHistoryID\" = 2");
    ASSERT_TRUE(stored.next());
    EXPECT_NE(stored.value(0).toString(), "Never stored");
    EXPECT_EQ(Centre(), &form) << "left open to reallocate";
    EXPECT_EQ(Store().tblActivityHistory.State(), TDbDataSetState::dsEdit);
}

TEST_P(CropCultSprayPlantForm, APlantingDropsTheTickedPaddocksItCannotBeOnAndSaysWhich)
{
    // Paddock 1 has its initial planting in its season (2); Paddock 6, in the same season, has
    // none.
    AddSeasonPaddock(6, "Paddock 6", 4.0, 2);
    // The planting takes two rows: AH gives its season and type 15, and the PAH row below ties it
    // to Paddock 1 as the initial planting.
    Insert("AH", {{"ActivityHistoryID", 10},
                  {"ActivityDate", QDateTime(QDate(2024, 1, 10), QTime())},
                  {"SeasonID", 2},
                  {"SeasonPercent", 100.0},
                  {"OwnerShare", 100.0},
                  {"ActivityTypeID", 15},
                  {"ActivityID", 1},
                  {"ActivityArea", 5.0}});
    Insert("PAH", {{"ActivityHistoryID", 10},
                   {"PropertyID", 1},
                   {"PaddockID", 1},
                   {"TotalArea", 5.0},
                   {"TotalAreaUnitID", 1},
                   {"ActivityArea", 5.0},
                   {"ActivityAreaInHectares", 5.0},
                   {"ActivitySubTypeID", int(ptInitialPlant)}});
    // The host from SetUp loaded its history before these rows existed, so a new one is built and
    // loaded. References to the tree or the store must be taken after this.
    fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({HostAccessItem}));
    fHost->resize(1280, 800);
    fHost->show();
    Store().LoadAllHistoryTables();
    TMvTreeView& tree = *Main().LocationTree();
    const auto ticked = [&tree](const char* aName) {
        return NodeNamed(tree, QLatin1String(aName))->Checked();
    };

    // Opened on both: a new planting of the planted and the unplanted is an initial planting of
    // the unplanted ones.
    NodeNamed(tree, "Paddock 1")->SetChecked(true);
    NodeNamed(tree, "Paddock 6")->SetChecked(true);
    TCultSprayPlant& form = Open(15, 0);
    EXPECT_FALSE(ticked("Paddock 1"));
    EXPECT_TRUE(ticked("Paddock 6"));
    // Compared in full, so the list after the two carriage returns must name Paddock 1 and nothing
    // else.
    EXPECT_EQ(Said(), "One or more selected paddocks already have a planting activity. The "
                      "following have been removed from selection: \r\rPaddock 1");
    form.CancelActivity();

    // Open on the planted one, an unplanted one ticked later is taken off again.
    fBoxes.Shown.clear();
    // Paddock 6 is still ticked from the first half. It has to be cleared, or the form would again
    // open on a mixed selection.
    Main().TickAllLocations(false);
    NodeNamed(tree, "Paddock 1")->SetChecked(true);
    // With just the planted paddock ticked there is nothing to remove, so no box may appear. The
    // form now works on paddocks that already have a planting, which reverses the rule for later
    // ticks.
    TCultSprayPlant& again = Open(15, 0);
    EXPECT_TRUE(fBoxes.Shown.empty()) << Said().toStdString();
    NodeNamed(tree, "Paddock 6")->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(ticked("Paddock 1"));
    EXPECT_FALSE(ticked("Paddock 6"));
    EXPECT_EQ(Said(), "One or more selected paddocks do not have a planting activity. The "
                      "following have been removed from selection: \r\rPaddock 6");
    again.CancelActivity();
}

// Read-only shuts the figures and the saving, but a user must still be able to open details and
// notes, look through the grids and close the form.
TEST_P(CropCultSprayPlantForm, AReadOnlyFormKeepsTheDetailsAndNotesOpenAndTheFiguresShut)
{
    // Set on the host before opening, so the form has to pick the state up from there.
    fHost->SetHostReadOnly(true);
    TCultSprayPlant& form = Open(20, 2);
    ASSERT_TRUE(form.IsReadOnly());
    const auto enabled = [&form](const char* aName) {
        return Child<QWidget>(form, aName)->isEnabled();
    };
    for (const char* open : {"btnMacDetails", "btnLabDetails", "btnActivityNotes", "btnCancel",
                             "ToolbtnClose", "grdSpray", "dbgrdWeather"})
        EXPECT_TRUE(enabled(open)) << open;
    for (const char* shut : {"dbedtTotalMacCost", "edtMacCost", "dbedtTotLabcost", "edtLabCost",
                             "cmbStatus", "dtDuedate", "ComboActivity", "btnSave", "btnPrevious"})
        EXPECT_FALSE(enabled(shut)) << shut;
    // The grids are among the enabled widgets above, so they can still be read; editing is blocked
    // by this separate setting.
    EXPECT_FALSE(form.grdSpray->Editable());
    EXPECT_FALSE(form.dbgrdWeather->Editable());
    EXPECT_FALSE(form.actDelete->isEnabled());

    // Called directly on the open form to show that the switch works both ways and does not leave
    // controls shut.
    form.SetIsReadOnly(false);
    for (const char* open : {"dbedtTotalMacCost", "cmbStatus", "btnSave", "ComboActivity"})
        EXPECT_TRUE(enabled(open)) << open;
    EXPECT_TRUE(form.grdSpray->Editable());
    EXPECT_TRUE(form.dbgrdWeather->Editable());
}

// GoogleTest runs TEST_P cases only for instantiated parameters; this line supplies them for the
// fixture, so the tests above depend on it to run.
QV_ON_EACH_ENGINE(CropCultSprayPlantForm);
