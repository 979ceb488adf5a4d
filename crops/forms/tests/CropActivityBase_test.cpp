// The activity form base in the crop host over a small farm: opening new and existing
// activities, the Activity Name, paddock and open-season checks, the reallocation question,
// the contractor link, leaving through Previous Activity, and saves and deletes that the
// database refuses part-way.

#include "crops/forms/CropActivityAreaAdjustmentsH.h"
#include "crops/forms/activities/CropActivitySelectionBaseH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropActivitySetupH.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <utility>

namespace {

// The one access item the host's permission object gets in Host().
constexpr int32_t HostAccessItem = 10;
// The name that ties the parts together: RegisterForms() registers the test's form under it,
// ShowCropActivityForm() finds it there for type 20, and the form carries it as its object name.
const QString ActivityFormClass = QStringLiteral("TFrmCropActivityCultSprayPlant");

// An activity form with the descendant's part answered by the test: its checks pass while
// Valid is set, and its part of a delete gives a batch quantity back.
class TTestActivityForm : public TfrmCropActivitySelectionBase
{
public:
    explicit TTestActivityForm(QWidget* aOwner)
        : TfrmCropActivitySelectionBase(aOwner)
    {
        setObjectName(ActivityFormClass);
        connect(btnSave, &QToolButton::clicked, this, [this] { SaveActivity(); });
        connect(btnCancel, &QToolButton::clicked, this, [this] { CancelActivity(); });
        // The owner-share dialog confirms the split seasons of a paddock.
        Controller().SetOnAskOwnerShares([this] {
            Calls << "owner shares";
            return true;
        });
    }

    bool Valid = true;
    // The hooks the base called, in order. Each Open() creates a new form, so the list starts
    // empty and can be compared whole.
    QStringList Calls;

    void NewActivity() override { Calls << "new"; }
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override
    {
        Calls << QString("load %1 %2").arg(aActivityHistoryID).arg(aSeasonID);
    }
    bool DeleteItem() override
    {
        Calls << "delete item";
        // Written through the store's database in the middle of a delete, so a delete that is
        // rolled back must take the 5 back as well. One completed delete turns 100 into 105.
        Store().Database().Execute(
            "UPDATE \"StrBa\" SET \"Quantity\" = \"Quantity\" + 5 WHERE \"Id\" = 1");
        return true;
    }
    bool ValidateActivity() override { return Valid; }
    void GetActivityFilter(QString& aFilter) override { aFilter = ExtraFilter; }
    // The base asks for it while the form opens, so a test has to set it inside the form factory;
    // after Open() it is too late for the first list.
    QString ExtraFilter;
    bool SaveActivityDetails() override
    {
        Calls << "details";
        return true;
    }
    // After the store wrote the activity: a failure that is not the engine's.
    bool FailAfterSave = false;
    void AfterSaveActivity() override
    {
        // The flag is cleared before the throw, so one failure is raised for each time it is set
        // and a later save goes through.
        if (std::exchange(FailAfterSave, false))
            throw EMvException(QStringLiteral("after the save"));
    }

    // On a monitor of another scale; the layout notes whether the window's updates were locked
    // while it ran, and fails once when told to.
    float Scale = 1;
    bool FailLayout = false;
    QList<bool> LayoutUpdatesLocked;
    float ScaleFactor() const override { return Scale; }
    void ScaleLayout() override
    {
        // Noted before the failure below, so a layout that throws is recorded too.
        LayoutUpdatesLocked << !updatesEnabled();
        if (std::exchange(FailLayout, false))
            throw EMvException(QStringLiteral("layout failed"));
        TfrmCropActivitySelectionBase::ScaleLayout();
    }
};

// One farm of three paddocks: Paddock 1 to 3 each in a season, activities 1 to 4 on them;
// Paddock 4 has no season, Paddock 5 only its second; "Boom spray" is active, "Old spray" not;
// one contractor; batch 1 holds 100.
class CropActivityBaseTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // The base may have skipped the test, and its return does not end this function; the
        // tables below need the database it sets up.
        if (IsSkipped())
            return;
        CreateTables({"Act", "GroPer"});
        // One property with three paddocks and four activities of one paddock each. Activities get
        // the numbers 1 to 4, which is why the tests expect 5 for the next new one and 4 for the
        // newest.
        QvTest::TCropHistoryShape shape;
        shape.Properties = 1;
        shape.PaddocksPerProperty = 3;
        shape.Seasons = 3;
        shape.Activities = 4;
        shape.PaddocksPerActivity = 1;
        shape.ProductsPerActivity = 1;
        QvTest::GenerateCropHistory(*fDb, shape);
        // Both season fields are 0, so this paddock is the one that fails the open-season check.
        Insert("Paddock", {{"PaddockID", 4},
                           {"PaddockName", "Paddock 4"},
                           {"PropertyID", 1},
                           {"ParentPaddockID", 0},
                           {"TotalArea", 10.0},
                           {"TotalAreaUnitID", 1},
                           {"Season1ID", 0},
                           {"Season2ID", 0}});
        // Only the second season is set. That is enough for the check, and a save on this paddock
        // must go through.
        Insert("Paddock", {{"PaddockID", 5},
                           {"PaddockName", "Paddock 5"},
                           {"PropertyID", 1},
                           {"ParentPaddockID", 0},
                           {"TotalArea", 10.0},
                           {"TotalAreaUnitID", 1},
                           {"Season1ID", 0},
                           {"Season2ID", 2}});
        Insert("Act", {{"ActivityID", 1},
                       {"Activity", "Boom spray"},
                       {"ActivityTypeID", 20},
                       {"Active", true}});
        Insert("Act", {{"ActivityID", 2},
                       {"Activity", "Old spray"},
                       {"ActivityTypeID", 20},
                       {"Active", false}});
        Insert("Client", {{"Client Id", 7}, {"Client Name", "Contract Sprayers"}});
        // No Id is given here; DeleteItem() and the delete test address this row as Id 1.
        Insert("StrBa", {{"StorageID", 1}, {"ProductID", 1}, {"Quantity", 100.0}});
        // Every generated activity becomes a "Boom spray" of type 20, the type Open() asks the
        // dispatcher for.
        fDb->Execute("UPDATE \"AH\" SET \"ActivityTypeID\" = 20, \"ActivityID\" = 1");
        RegisterForms();
    }

    // The test's activity form and the history form in the dispatcher's table.
    void RegisterForms()
    {
        RegisterCropFormClass(ActivityFormClass, [this](QWidget* aOwner) {
            auto* form = new TTestActivityForm(aOwner);
            // The last form created. The pointer empties itself when that form is destroyed, so
            // tests use it to reach a form that a save or a link has opened in place of the first.
            fForm = form;
            return form;
        });
        // The history form that comes back after an activity form closes.
        RegisterCropFormClass(CropActivityHistoryFormClass, [](QWidget* aOwner) {
            // The tests recognise this form in the centre by its object name; seeing it there
            // means the activity form has closed.
            auto* form = new TTestCentreForm(TCropCentreFormClass::cfcActivityHistory, aOwner);
            form->setObjectName(CropActivityHistoryFormClass);
            return form;
        });
    }

    void TearDown() override
    {
        // The host goes first, since it works on the fixture's database. The empty factories then
        // replace the registered ones, of which the activity form's holds this fixture and must
        // not be called after it.
        fHost.reset();
        RegisterCropFormClass(ActivityFormClass, {});
        RegisterCropFormClass(CropActivityHistoryFormClass, {});
        CropActivityTest::TearDown();
    }

    // The history tables are read into memory here, so rows a test adds with Insert() must be in
    // the database before this call. Main(), Store() and Centre() need the host it creates.
    TFrmCropsMain& Host(bool aShown = true)
    {
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({HostAccessItem}));
        fHost->resize(1280, 800);
        if (aShown)
            fHost->show();
        Store().LoadAllHistoryTables();
        return *fHost;
    }
    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }
    TdmCropActivity& Store() const { return fHost->Store(); }
    QWidget* Centre() const { return Main().CentrePanel()->Form(); }
    void Tick(const QString& aPaddock) const
    {
        NodeNamed(*Main().LocationTree(), aPaddock)->SetChecked(true);
    }
    // The spraying form for the activity (0: a new one).
    // Activity 2 on Paddock 6 as well, in season 1 as its Paddock 3 is.
    void AddPaddock6ToActivity2()
    {
        // Call it before Host(), or the memory tables will lack the paddock. The unit is the same
        // for both areas, and the area in hectares is the same 4.0.
        AddSeasonPaddock(6, "Paddock 6", 4.0, 1);
        Insert("PAH", {{"ActivityHistoryID", 2},
                       {"PropertyID", 1},
                       {"PaddockID", 6},
                       {"TotalArea", 4.0},
                       {"TotalAreaUnitID", 1},
                       {"ActivityArea", 4.0},
                       {"ActivityAreaInHectares", 4.0}});
    }
    TTestActivityForm& Open(int32_t aActivityHistoryID, int32_t aSeasonID = 0)
    {
        // An existing activity has its own paddocks ticked in the location tree first. For a new
        // one the caller ticks the paddocks, as the form takes its paddocks from the tree.
        if (aActivityHistoryID > 0)
            Main().TickNodesForActivity(aActivityHistoryID);
        fHost->ShowCropActivityForm(20, aActivityHistoryID, aSeasonID);
        // The form must have been created by the registered factory and put in the host's centre.
        // The reference returned is good only until that form closes.
        EXPECT_EQ(fForm.data(), Centre());
        return *fForm;
    }
    QVariant Stored(const char* aTable, const char* aField, const char* aKey, int32_t aID)
    {
        // Reads the database, not the memory tables, so it shows what was really saved. Names are
        // quoted because some hold spaces or mixed case.
        QSqlQuery q = fDb->Execute(
            QString("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(fDb->QuoteName(aField), fDb->QuoteName(aTable), fDb->QuoteName(aKey)),
            {aID});
        // No row gives an invalid variant, while a row with an empty field gives a valid one that
        // is null. The contractor test depends on the difference.
        return q.next() ? q.value(0) : QVariant();
    }
    qint64 Count(const char* aTable)
    {
        QSqlQuery q = fDb->Execute(QString("SELECT COUNT(*) FROM %1").arg(fDb->QuoteName(aTable)));
        q.next();
        return q.value(0).toLongLong();
    }
    QStringList Texts() const
    {
        QStringList texts;
        // A box with a title is listed by its title, the others by their text, so expected lists
        // mix the two.
        for (const TShownBox& box : fBoxes.Shown)
            texts << (box.Title.isEmpty() ? box.Text : box.Title);
        return texts;
    }

    static QStringList Tables()
    {
        // A save or delete also touches these three tables outside the history set. Rows(Tables())
        // taken before and after shows whether a refused one left anything behind.
        return HistoryTables() + QStringList{"ActivityContractorLink", "StrBa", "ActPrev"};
    }

    std::unique_ptr<TFrmCropsMain> fHost;
    QPointer<TTestActivityForm> fForm;
    TBoxAnswerer fBoxes;
};

} // namespace

TEST_P(CropActivityBaseTest, OpensANewActivityDatedTodayOrAnExistingOneForEdit)
{
    Host();
    // With both numbers 0 the form starts a new activity. Either number alone opens an existing
    // one, and both are handed on to the form as given: season 2 alone arrives as "load 0 2".
    const struct
    {
        int32_t HistoryID, SeasonID;
        TCropActivityDataState State;
        QString Call;
    } cases[] = {
        {0, 0, cadsNew, "new"},
        {2, 0, cadsEdit, "load 2 0"},
        {0, 2, cadsEdit, "load 0 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call.toStdString());
        if (c.HistoryID == 0 && c.SeasonID == 0)
            Tick("Paddock 1");
        TTestActivityForm& form = Open(c.HistoryID, c.SeasonID);
        EXPECT_EQ(c.State, form.ActivityState());
        EXPECT_EQ(QStringList{c.Call}, form.Calls);
        EXPECT_EQ(c.State == cadsEdit, Child<QAction>(form, "actDelete")->isEnabled());
        const TDbDataSetState expected =
            c.State == cadsNew ? TDbDataSetState::dsInsert : TDbDataSetState::dsEdit;
        EXPECT_EQ(expected, Store().tblActivityHistory.State());
        if (c.State == cadsNew) {
            EXPECT_EQ(QDate::currentDate(),
                      Store().tblActivityHistory.FieldValue("ActivityDate").toDate());
            // The generated activities are 1 to 4, so the next number is 5.
            EXPECT_EQ(5, Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt());
            EXPECT_EQ(1, Store().tblPadActHist.RecordCount()) << "the ticked paddock";
        } else if (c.HistoryID == 2) {
            EXPECT_EQ(2, Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt());
        }
        // Cancelling stores nothing, so the next case starts from the same data and the same
        // history form.
        Child<QToolButton>(form, "btnCancel")->click();
        EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName()) << "cancelled";
    }
}

TEST_P(CropActivityBaseTest, ANewActivityNeedsAnActivityNameTickedPaddocksAndOpenSeasons)
{
    Host();
    // Each of the first three rows lacks one thing: a paddock, an activity, an open season. The
    // last two lack nothing, and Paddock 5 shows that a second season alone counts as open.
    const struct
    {
        const char* Paddock;
        int32_t ActivityID;
        QString Said;
    } cases[] = {
        {nullptr, 1, "Please select a paddock to save this activity on"},
        {"Paddock 1", 0, "Please select an Activity Name"},
        {"Paddock 4", 1, "All selected paddocks must have an open season"},
        {"Paddock 5", 1, ""},
        {"Paddock 1", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Paddock ? c.Paddock : "none");
        // Ticks stay in the tree from one case to the next. Left there, Paddock 1 would give the
        // Paddock 4 case a second paddock.
        Main().TickAllLocations(false);
        if (c.Paddock)
            Tick(c.Paddock);
        const qint64 before = Count("AH");
        fBoxes.Shown.clear();
        TTestActivityForm& form = Open(0);
        // Set straight on the row in place of a choice in the combo; 0 stands for no activity
        // chosen.
        Store().tblActivityHistory.SetFieldValue("ActivityID", c.ActivityID);
        Child<QToolButton>(form, "btnSave")->click();
        if (c.Said.isEmpty()) {
            EXPECT_TRUE(fBoxes.Shown.empty()) << Texts().join('\n').toStdString();
            EXPECT_EQ(before + 1, Count("AH"));
            EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName());
        } else {
            EXPECT_EQ(QStringList{c.Said}, Texts());
            EXPECT_EQ(before, Count("AH"));
            EXPECT_EQ(&form, Centre()) << "the form stays with its data";
            // A refused save leaves the form open with its row still being inserted, so it is
            // cancelled before the next case opens another.
            Child<QToolButton>(form, "btnCancel")->click();
        }
    }
}

TEST_P(CropActivityBaseTest, WithoutAPaddockListTheChecksPass)
{
    Host(false);
    EXPECT_EQ(nullptr, Main().GetPaddocksToDoThisActivityOn(true, false));
    // Made by hand and not through the dispatcher, so it is not in the centre. It is destroyed at
    // the end of the test, before the host that is its parent, and so the host does not delete it
    // again.
    TTestActivityForm form(fHost.get());
    form.InitActivity(0, 0);
    EXPECT_EQ(0, Store().tblActivityHistory.FieldValue("ActivityID").toInt());
    // The row has no activity and no paddock, which would bring up a message with a paddock list.
    // With no list at all the checks are passed over.
    EXPECT_TRUE(form.CheckActivityAndPaddocks());
    EXPECT_TRUE(fBoxes.Shown.empty());
    // No button closes this form, so the test itself ends what InitActivity() started, without
    // saving.
    form.RollbackAHDbCropActivityTrans();
}

TEST_P(CropActivityBaseTest, AYesToReallocationLeavesTheActivityUnsavedWithItsFlagsCleared)
{
    Host();
    // The order matters. Yes must leave the database as it was, which can only be seen while
    // "Changed" has not been stored; No then stores it.
    for (const char* answer : {"btnYes", "btnNo"}) {
        SCOPED_TRACE(answer);
        TTestActivityForm& form = Open(3);
        // The reset is marked in two places, on the controller and on the product row. The row's
        // mark must be gone after either answer.
        Store().Controller().SetInventoryUsageReset(true);
        TMvMemTable& products = Store().tblProductHistory;
        ASSERT_FALSE(products.IsEmpty());
        products.First();
        products.Edit();
        products.SetFieldValue("InventoryUsageReset", true);
        products.Post();
        Store().tblActivityHistory.SetFieldValue("Activity", "Changed");
        fBoxes.Shown.clear();
        // Answers are the object names of the buttons to press, in the order in which the boxes
        // appear.
        fBoxes.Answers = {answer};
        Child<QToolButton>(form, "btnSave")->click();
        ASSERT_EQ(1u, fBoxes.Shown.size());
        EXPECT_TRUE(fBoxes.Last().Text.startsWith(
            "When you change the Total Area for an Activity or the Total Quantity of a Product"));
        EXPECT_FALSE(products.FieldValue("InventoryUsageReset").toBool());
        if (QString(answer) == "btnYes") {
            EXPECT_EQ(&form, Centre()) << "left open to reallocate";
            EXPECT_EQ(TDbDataSetState::dsEdit, Store().tblActivityHistory.State());
            EXPECT_NE("Changed", Stored("AH", "Activity", "ActivityHistoryID", 3).toString());
            Child<QToolButton>(form, "btnCancel")->click();
        } else {
            EXPECT_EQ("Changed", Stored("AH", "Activity", "ActivityHistoryID", 3).toString());
        }
    }
}

TEST_P(CropActivityBaseTest, TheContractorLinkFollowsTheBoxAndTheChoice)
{
    Host();
    const struct
    {
        bool Ticked;
        bool Choose;
        // Three results are told apart: an invalid variant for no link row, a null number for a
        // link row without a client, and 7 for the chosen contractor.
        QVariant Client; // invalid: no link row
    } cases[] = {
        {true, false, QVariant(QMetaType(QMetaType::Int))},
        {true, true, 7},
        {true, false, QVariant(QMetaType(QMetaType::Int))},
        {false, false, QVariant()},
    };
    int step = 0;
    // The cases build on one another, all on activity 2: a link without a client, then client 7,
    // then the client taken out again, and last the link removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(step++);
        TTestActivityForm& form = Open(2);
        auto* box = Child<QCheckBox>(form, "cbkContractor");
        auto* combo = Child<TMvDBLookupCombo>(form, "cmbContractor");
        // The form loads the box from the link the last case saved, and a click toggles it, so it
        // is clicked only when it differs from what the case wants.
        if (box->isChecked() != c.Ticked)
            box->click();
        EXPECT_EQ(c.Ticked, combo->isVisibleTo(&form));
        if (c.Choose) {
            combo->setCurrentIndex(0);
            // Setting the index from code does not emit activated(), which Qt keeps for a user's
            // choice, so the test sends it.
            emit combo->activated(0);
        } else if (c.Ticked) {
            combo->setCurrentIndex(-1);
        }
        Child<QToolButton>(form, "btnSave")->click();
        const QVariant stored =
            Stored("ActivityContractorLink", "ClientId", "ActivityHistoryId", 2);
        // Counted as well as read, because Stored() looks at the first row only. Saving the link
        // twice must not leave two rows.
        QSqlQuery rows = fDb->Execute(
            "SELECT COUNT(*) FROM \"ActivityContractorLink\" WHERE \"ActivityHistoryId\" = 2");
        rows.next();
        EXPECT_EQ(c.Client.isValid() ? 1 : 0, rows.value(0).toInt());
        if (c.Client.isValid()) {
            EXPECT_EQ(c.Client.isNull(), stored.isNull());
            if (!c.Client.isNull()) {
                EXPECT_EQ(c.Client.toInt(), stored.toInt());
            }
        }
    }
}

TEST_P(CropActivityBaseTest, AFailedDeleteCheckLeavesTheFormSavingNormally)
{
    Host();
    TTestActivityForm& form = Open(2);
    // The user confirms the delete, but the form's own check fails. The delete must stop before
    // DeleteItem() and take back its deleting state.
    form.Valid = false;
    fBoxes.Answers = {"btnYes"};
    Child<QAction>(form, "actDelete")->trigger();
    EXPECT_FALSE(form.DeletingActivity());
    EXPECT_FALSE(form.Calls.contains("delete item"));
    EXPECT_EQ(&form, Centre());

    // The same form is then saved. Activity 2 has no link yet, so the click ticks the box, and the
    // link row shows that the form took the normal save path and not the delete path.
    form.Valid = true;
    Child<QCheckBox>(form, "cbkContractor")->click();
    Child<QToolButton>(form, "btnSave")->click();
    EXPECT_EQ(1, Count("ActivityContractorLink")) << "the link is written, as a save does";
    EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName());
}

TEST_P(CropActivityBaseTest, LeavingThroughPreviousActivitySavesFirstOrStays)
{
    // Activity 2 follows activity 1, so the form for 2 offers Previous and no Next, and the form
    // for 1 offers Next. The row is there before Host() reads the history.
    Insert("ActPrev", {{"PreviousActHistID", 1}, {"ActionActHistID", 2}});
    Host();
    // The invalid pass comes first, because the valid one stores the text that the first must not
    // find.
    for (bool valid : {false, true}) {
        SCOPED_TRACE(valid);
        TTestActivityForm& form = Open(2);
        auto* previous = Child<QPushButton>(form, "btnPrevious");
        EXPECT_TRUE(previous->isVisibleTo(&form));
        EXPECT_FALSE(Child<QPushButton>(form, "btnNext")->isVisibleTo(&form));
        Store().tblActivityHistory.SetFieldValue("Activity", "Saved on the way");
        form.Valid = valid;
        previous->click();
        EXPECT_FALSE(form.BtnPreviousOrNextClicked());
        if (!valid) {
            EXPECT_EQ(&form, Centre()) << "the user stays on the form";
            EXPECT_NE("Saved on the way", Stored("AH", "Activity", "ActivityHistoryID", 2));
            Child<QToolButton>(form, "btnCancel")->click();
        } else {
            EXPECT_EQ("Saved on the way", Stored("AH", "Activity", "ActivityHistoryID", 2));
            ASSERT_TRUE(fForm);
            // This is a new form: fForm now points to the one the dispatcher opened for activity
            // 1.
            EXPECT_EQ(QStringList{"load 1 0"}, fForm->Calls) << "the previous activity opened";
            EXPECT_TRUE(Child<QPushButton>(*fForm, "btnNext")->isVisibleTo(fForm));
        }
    }
}

TEST_P(CropActivityBaseTest, ASaveTheDatabaseRefusesPartWayWritesNothingAndReloads)
{
    Host();
    TTestActivityForm& form = Open(2);
    // Taken while the form is open and before anything is typed, so it can be compared with the
    // tables after the rollback.
    const QStringList before = Rows(Tables());
    Child<QCheckBox>(form, "cbkContractor")->click();
    Store().tblActivityHistory.SetFieldValue("Activity", "Never stored");
    // The contractor link is written first; the store's write of the activity fails.
    Refuse("AH", "UPDATE");
    Child<QToolButton>(form, "btnSave")->click();
    Allow("AH");
    EXPECT_EQ(QStringList{"An error occurred - the activity could not be saved."}, Texts());
    EXPECT_EQ(before, Rows(Tables()));
    EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName());
    ASSERT_TRUE(Store().Controller().LocateActivity(2));
    // Memory and database are compared with each other: the typed name must have gone from the
    // memory table too, not only have been kept out of the database.
    EXPECT_EQ(Stored("AH", "Activity", "ActivityHistoryID", 2),
              Store().tblActivityHistory.FieldValue("Activity"))
        << "the memory tables were read again";
    EXPECT_FALSE(Store().tblActivityHistory.Modified());
}

TEST_P(CropActivityBaseTest, ADeleteTheDatabaseRefusesPartWayChangesNothing)
{
    // Gives the delete a link row to remove, so its rollback has one more table to restore.
    Insert("ActivityContractorLink", {{"ActivityHistoryId", 2}, {"ClientId", 7}});
    Host();
    TTestActivityForm& form = Open(2);
    const QStringList before = Rows(Tables());
    // The batch is given back and the activity's rows go before its paddocks are refused.
    Refuse("PAH", "DELETE");
    fBoxes.Answers = {"btnYes"};
    Child<QAction>(form, "actDelete")->trigger();
    Allow("PAH");
    // The failed delete closes the form, which may already be destroyed here, so its calls can be
    // looked at only if it still exists.
    EXPECT_TRUE(fForm.isNull() || fForm->Calls.contains("delete item"));
    EXPECT_EQ(QStringList({"Are you sure you wish to delete this record?",
                           "An error occurred - the activity could not be saved."}),
              Texts());
    EXPECT_EQ(before, Rows(Tables()));
    EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName());
    EXPECT_TRUE(Store().Controller().LocateActivity(2)) << "still in the memory tables";

    // Allowed, the same delete goes through.
    TTestActivityForm& again = Open(2);
    fBoxes.Answers = {"btnYes"};
    Child<QAction>(again, "actDelete")->trigger();
    // An invalid variant means that the row itself has gone.
    EXPECT_EQ(QVariant(), Stored("AH", "ActivityHistoryID", "ActivityHistoryID", 2));
    EXPECT_EQ(0, Count("ActivityContractorLink"));
    // 105 and not 110: the 5 given back by the refused delete was rolled back, and only the second
    // delete counts.
    EXPECT_EQ(105.0, Stored("StrBa", "Quantity", "Id", 1).toDouble());
    // The form that deleted it has gone, and the activity stays gone from memory too.
    EXPECT_NE(ActivityFormClass, Centre()->objectName());
    EXPECT_FALSE(Store().Controller().LocateActivity(2));
    // The memory tables are compared with a fresh read of the database, so a row left behind in
    // either one shows up.
    EXPECT_EQ(StoreRows(Store()), ReloadedRows());
}

TEST_P(CropActivityBaseTest, AnyFailureOfASaveTakesMemoryBackWithTheDatabase)
{
    Host();
    TTestActivityForm& form = Open(2);
    const QStringList before = Rows(Tables());
    Store().tblActivityHistory.SetFieldValue("Activity", "Never stored");
    // The activity has been written by the time this fails, and the failure is not a database
    // error. The save must still undo the database and read memory again.
    form.FailAfterSave = true;
    Child<QToolButton>(form, "btnSave")->click();
    EXPECT_EQ(QStringList{"An error occurred - the activity could not be saved."}, Texts());
    EXPECT_EQ(before, Rows(Tables()));
    ASSERT_TRUE(Store().Controller().LocateActivity(2));
    EXPECT_EQ(Stored("AH", "Activity", "ActivityHistoryID", 2),
              Store().tblActivityHistory.FieldValue("Activity"));
    EXPECT_EQ(StoreRows(Store()), ReloadedRows());
}

TEST_P(CropActivityBaseTest, ACostTypedInAnEditNamesTheCostThatDrivesTheOthers)
{
    Host();
    TTestActivityForm& form = Open(2);
    // An edit bound to a cost field of the activity row, placed on the form as a descendant would
    // place its own.
    auto* edit = new TMvDBCurrencyEdit(form.pnlSelectionClient);
    edit->SetDataSource(&Store().dsActivityHistory);
    edit->SetDataField("MachineryCost");
    edit->show();
    auto* other = new QLineEdit(form.pnlSelectionClient);
    other->show();
    // A widget has the keyboard focus only inside the active window, and only when shown. Without
    // this hasFocus() could stay false for the focused cases.
    QApplication::setActiveWindow(fHost.get());
    struct TCase
    {
        const char* Name;
        QWidget* Sender;
        bool Focused;
        QString Field;
    };
    // Only a cost edit that has the focus counts as typed in. A change without focus, or from a
    // plain line edit, must leave the field at "before".
    const TCase cases[] = {{"not focused", edit, false, "before"},
                           {"not a cost edit", other, true, "before"},
                           {"focused", edit, true, "MachineryCost"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Store().SetCostField("before");
        // Set again in each pass, because every call is expected to clear it, even when the cost
        // field stays as it was.
        Store().Controller().SetSuppressAreaMessage(true);
        if (c.Focused)
            c.Sender->setFocus();
        else
            form.btnAreaDetails->setFocus();
        ASSERT_EQ(c.Focused, c.Sender->hasFocus());
        form.CostEditChange(c.Sender);
        EXPECT_EQ(c.Field, Store().CostField());
        EXPECT_FALSE(Store().Controller().SuppressAreaMessage())
            << "the next area change tells the user again";
    }
    form.CancelActivity();
}

TEST_P(CropActivityBaseTest, TheAreasDialogIsModalWithoutTheHourglassAndReadOnlyWithTheForm)
{
    Host();
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        TTestActivityForm& form = Open(2);
        form.SetIsReadOnly(readOnly);
        bool shown = false;
        // Starts as the opposite of what is expected, and busy starts at -1, so a callback that
        // never ran cannot pass for a good result.
        bool dialogReadOnly = !readOnly;
        int busy = -1;
        // Prepared before the click, since btnAreaDetailsClick() does not return until the modal
        // dialog is closed. The callback reads the dialog's state and then rejects it.
        WhenShown<TFrmCropActivityAreaAdjustments>([&](TFrmCropActivityAreaAdjustments& aDialog) {
            shown = true;
            dialogReadOnly = aDialog.IsReadOnly();
            busy = BusyCount();
            aDialog.reject();
        });
        form.btnAreaDetailsClick();
        EXPECT_TRUE(shown);
        EXPECT_EQ(readOnly, dialogReadOnly);
        EXPECT_EQ(0, busy) << "no hourglass over the dialog";
        EXPECT_EQ(0, BusyCount());
        form.CancelActivity();
    }
}

TEST_P(CropActivityBaseTest, TheActivitySetUpOpensModallyAndItsNewActivityIsOffered)
{
    for (const char* table :
         {"ActMon", "RecomSpray", "RecPro", "ActTestList", "ActTestML", "AStat", "ActType"})
        if (!fDb->TableExists(QLatin1String(table)))
            CreateTables({QLatin1String(table)});
    RegisterCropSetupFormsOver(fDb.get());
    // Clears the global container at the end of the test even when an ASSERT returns early, so the
    // registrations do not reach the next test.
    const auto restore = qScopeGuard([] { ResetGlobalContainer(); });
    // Registered again after the set-up forms, so that the names this test uses lead to its own
    // forms.
    RegisterForms();
    Host();
    TTestActivityForm& form = Open(2);
    auto* combo = Child<TMvDBLookupCombo>(form, "ComboActivity");
    // findText() gives -1 for a text that is not listed. The activity must be absent first, or
    // finding it later would prove nothing.
    ASSERT_LT(combo->findText("Band spray"), 0);
    bool global = false;
    WhenShown<TfrmCropActivitySetup>([&](TfrmCropActivitySetup& aSetup) {
        global = frmCropActivitySetup == &aSetup;
        // Added to the database while the set-up is open, as if the user had entered it there. It
        // is active and of type 20, so the form's list can offer it once it is read again.
        Insert("Act", {{"ActivityID", 9},
                       {"Activity", "Band spray"},
                       {"ActivityTypeID", 20},
                       {"Active", true}});
        // Lets the click below return; the global pointer must be empty again after that.
        aSetup.reject();
    });
    QTest::mouseClick(form.btnOpenProducts, Qt::LeftButton);
    EXPECT_TRUE(global) << "the set-up is the open one while it is shown";
    EXPECT_EQ(nullptr, frmCropActivitySetup);
    EXPECT_GE(combo->findText("Band spray"), 0) << "the list was read again";
    form.CancelActivity();
}

TEST_P(CropActivityBaseTest, OnAMonitorOfAnotherScaleTheLayoutRunsWithUpdatesLocked)
{
    Host();
    TTestActivityForm& form = Open(2);
    const int height = form.pnlToolbar->height();
    // Layout runs from opening the form are dropped, so that the one-entry list below stands for
    // the monitor change alone.
    form.LayoutUpdatesLocked.clear();
    form.Scale = 2;
    form.HostMonitorDpiChanged(96, 192);
    EXPECT_EQ(QList<bool>{true}, form.LayoutUpdatesLocked);
    EXPECT_TRUE(form.updatesEnabled());
    // The toolbar grows by 2 at twice the scale; its height is not doubled.
    EXPECT_EQ(height + 2, form.pnlToolbar->height()) << "the toolbar's margin is scaled";

    // A layout that fails still lets the window draw again.
    form.FailLayout = true;
    // The error reaches the caller, and the update lock has to be released on that way out too, or
    // the window would stop painting.
    EXPECT_THROW(form.HostMonitorDpiChanged(192, 96), EMvException);
    EXPECT_TRUE(form.updatesEnabled());
    form.CancelActivity();
}

// Instantiates the fixture's parameterized tests for the engines. Gtest includes the tests defined
// below this point as well as those above it.
QV_ON_EACH_ENGINE(CropActivityBaseTest);

TEST_P(CropActivityBaseTest, AnUntickedPaddockSplitsOffWithTheContractorInTheSavesTransaction)
{
    // Activity 2 on Paddock 3 and Paddock 6, both in season 1, done by the contractor.
    AddPaddock6ToActivity2();
    // With a link on the activity the split has something to copy: the new activity must get the
    // same contractor.
    Insert("ActivityContractorLink", {{"ActivityHistoryId", 2}, {"ClientId", 7}});
    Host();
    // The refused pass comes first and must change nothing, so the second pass can make the same
    // split from the same rows.
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        TTestActivityForm& form = Open(2);
        const QStringList before = Rows(Tables());
        NodeNamed(*Main().LocationTree(), "Paddock 6")->setCheckState(0, Qt::Unchecked);
        // Unticking leaves Paddock 6 as a paddock of the activity that is no longer selected. That
        // is what makes the save split it off, so it is checked before the save.
        ASSERT_TRUE(Store().Controller().HasOrphanPaddocks());
        fBoxes.Shown.clear();
        // Refusing the insert of a link stops the save after the split has begun. The rows must
        // then be as before, with Paddock 6 still on activity 2.
        if (refused)
            Refuse("ActivityContractorLink", "INSERT");
        Child<QToolButton>(form, "btnSave")->click();
        if (refused) {
            Allow("ActivityContractorLink");
            EXPECT_EQ(QStringList{"An error occurred - the activity could not be saved."}, Texts());
            EXPECT_EQ(before, Rows(Tables())) << "the split went with the copy of the link";
            continue;
        }
        EXPECT_TRUE(fBoxes.Shown.empty()) << Texts().join('\n').toStdString();
        QSqlQuery moved =
            fDb->Execute("SELECT \"ActivityHistoryID\" FROM \"PAH\" WHERE \"PaddockID\" = 6");
        // Paddock 6 is on one activity only, so its single row names the activity that now holds
        // it.
        ASSERT_TRUE(moved.next());
        const int32_t newID = moved.value(0).toInt();
        EXPECT_NE(2, newID) << "Paddock 6 left with a new activity";
        EXPECT_EQ(7, Stored("ActivityContractorLink", "ClientId", "ActivityHistoryId", newID));
        EXPECT_EQ(7, Stored("ActivityContractorLink", "ClientId", "ActivityHistoryId", 2));
    }
}

TEST_P(CropActivityBaseTest, ASplitAfterAnInventoryResetReopensTheActivitySplitOff)
{
    AddPaddock6ToActivity2();
    Host();
    TTestActivityForm& form = Open(2);
    NodeNamed(*Main().LocationTree(), "Paddock 6")->setCheckState(0, Qt::Unchecked);
    // Marks the inventory usage as reset, as in the reallocation test. With a paddock split off
    // the save asks nothing beforehand: it goes through, and the one box comes afterwards.
    Store().Controller().SetInventoryUsageReset(true);
    fBoxes.Shown.clear();
    Child<QToolButton>(form, "btnSave")->click();
    QSqlQuery moved =
        fDb->Execute("SELECT \"ActivityHistoryID\" FROM \"PAH\" WHERE \"PaddockID\" = 6");
    ASSERT_TRUE(moved.next());
    const int32_t newID = moved.value(0).toInt();
    ASSERT_NE(2, newID);
    ASSERT_EQ(1u, fBoxes.Shown.size()) << Texts().join('\n').toStdString();
    EXPECT_TRUE(fBoxes.Last().Text.startsWith("When you changed the Total Area for the last "
                                              "Activity the quantities taken from Inventory"));
    ASSERT_TRUE(fForm);
    // The number is read from the database and compared with the form that opened, so it must be
    // the split-off activity and not activity 2 again.
    EXPECT_EQ(QStringList{QString("load %1 0").arg(newID)}, fForm->Calls)
        << "the activity the save split off";
    EXPECT_FALSE(Store().Controller().ReopenForReallocation()) << "nothing left for a later save";
}

TEST_P(CropActivityBaseTest, AReadOnlyFormOffersNoDeleteAndClosesWithItsAccelerator)
{
    // Set before the activity is opened, because the form takes its read-only state from the host.
    Host().SetHostReadOnly(true);
    TTestActivityForm& form = Open(2);
    EXPECT_TRUE(form.IsReadOnly());
    EXPECT_FALSE(Child<QAction>(form, "actDelete")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(form, "ComboActivity")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(form, "pnlSelectionClient")->isEnabled());
    // The panel and the button needed to leave must stay enabled while the input controls are
    // locked.
    EXPECT_TRUE(Child<QWidget>(form, "ToolbtnClose")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(form, "pnlSelector")->isEnabled());

    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(CropActivityHistoryFormClass, Centre()->objectName()) << "Alt+C closed it";
    EXPECT_EQ(TDbDataSetState::dsBrowse, Store().tblActivityHistory.State()) << "rolled back";
}

TEST_P(CropActivityBaseTest, TheActivityListKeepsTheEditedActivityEvenWhenInactive)
{
    // Activity 2 now uses the inactive "Old spray". Its own list must still offer that name, or
    // the form could not show what is stored.
    fDb->Execute("UPDATE \"AH\" SET \"ActivityID\" = 2, \"Activity\" = 'Old spray' "
                 "WHERE \"ActivityHistoryID\" = 2");
    // Active but of type 25, so it is listed only when the form adds no filter on the type.
    Insert(
        "Act",
        {{"ActivityID", 3}, {"Activity", "Cultivate"}, {"ActivityTypeID", 25}, {"Active", true}});
    Host();
    // The activity's own number joins the filter only when it is inactive: activity 2 has number 2
    // and gets "Active OR ActivityID=2", activity 3 has the active number 1 and gets "Active"
    // alone. The form's extra filter is added with AND when it is not empty.
    const struct
    {
        int32_t HistoryID;
        QString Extra, Filter;
        QStringList Listed;
    } cases[] = {
        {2,
         "ActivityTypeID=20",
         "(Active OR ActivityID=2) AND (ActivityTypeID=20)",
         {"Boom spray", "Old spray"}},
        {2, "", "(Active OR ActivityID=2)", {"Boom spray", "Cultivate", "Old spray"}},
        {3, "ActivityTypeID=20", "(Active) AND (ActivityTypeID=20)", {"Boom spray"}},
        {0, "", "(Active)", {"Boom spray", "Cultivate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter.toStdString());
        if (c.HistoryID == 0)
            Tick("Paddock 1");
        // Replaces the factory for each case, so the extra filter is in place before the form
        // reads its list. The factory refers to the case, so it is only of use within this pass.
        RegisterCropFormClass(ActivityFormClass, [this, &c](QWidget* aOwner) {
            auto* form = new TTestActivityForm(aOwner);
            form->ExtraFilter = c.Extra;
            fForm = form;
            return form;
        });
        TTestActivityForm& form = Open(c.HistoryID);
        EXPECT_EQ(c.Filter, form.ltActivities.Filter());
        auto* combo = Child<TMvDBLookupCombo>(form, "ComboActivity");
        QStringList listed;
        for (int row = 0; row < combo->count(); ++row)
            listed << combo->itemText(row);
        // The order is checked too: the list goes by name, with "Cultivate", number 3, ahead of
        // "Old spray", number 2.
        EXPECT_EQ(c.Listed, listed);

        // Choosing an activity gives the row the activity, its name and type.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        EXPECT_EQ(1, Store().tblActivityHistory.FieldValue("ActivityID").toInt());
        EXPECT_EQ("Boom spray", Store().tblActivityHistory.FieldValue("Activity").toString());
        EXPECT_EQ(20, Store().tblActivityHistory.FieldValue("ActivityTypeID").toInt());
        // Cancelled so that activity 2 keeps "Old spray" in the database for the next case.
        Child<QToolButton>(form, "btnCancel")->click();
    }
}

TEST_P(CropActivityBaseTest, ASaveThatResetTheLastActivitysUsageOpensItForReallocation)
{
    Host();
    TTestActivityForm& form = Open(2);
    EXPECT_FALSE(Child<QPushButton>(form, "btnAction")->isVisibleTo(&form))
        << "only the recommendation and the monitoring forms offer the Action menu";
    // The controller's mark is set by hand, without an area change. Nothing was split off, so the
    // save opens the newest activity, number 4, and not the one just saved.
    Store().Controller().SetReopenForReallocation(true);
    Child<QToolButton>(form, "btnSave")->click();
    ASSERT_EQ(1u, fBoxes.Shown.size());
    EXPECT_TRUE(fBoxes.Last().Text.startsWith("When you changed the Total Area for the last "
                                              "Activity the quantities taken from Inventory"));
    ASSERT_TRUE(fForm);
    EXPECT_EQ(fForm.data(), Centre());
    EXPECT_EQ(QStringList{"load 4 0"}, fForm->Calls) << "the newest activity";
    // The mark is used up by the reopening; left set, it would make the next save reopen an
    // activity again.
    EXPECT_FALSE(Store().Controller().ReopenForReallocation());
}

TEST_P(CropActivityBaseTest, AnActionMenuItemSavesTheFormAndLinksTheFollowUp)
{
    Host();
    TTestActivityForm& form = Open(2);
    Store().tblActivityHistory.SetFieldValue("Activity", "Followed up");
    for (QAction* item : Child<QMenu>(form, "mnu_Activities")->actions())
        if (item->text() == "Spraying")
            item->trigger();
    EXPECT_EQ("Followed up", Stored("AH", "Activity", "ActivityHistoryID", 2));
    ASSERT_TRUE(fForm);
    EXPECT_EQ(QStringList{"new"}, fForm->Calls);
    // The chaining is over once the new form is open, so an activity opened later is not taken for
    // a follow-up.
    EXPECT_FALSE(fHost->ChainedActivity());
    // The new row is already in the memory table with its number, which is needed to find the link
    // after the save.
    const int32_t followUp = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    // A new activity is not saved without an Activity Name. The paddocks are still ticked from
    // activity 2, so this is all the follow-up lacks.
    Store().tblActivityHistory.SetFieldValue("ActivityID", 1);
    Child<QToolButton>(*fForm, "btnSave")->click();
    // The link is looked up by the follow-up and must name activity 2 as the one before it.
    EXPECT_EQ(2, Stored("ActPrev", "PreviousActHistID", "ActionActHistID", followUp).toInt());

    // The follow-up shows where it came from.
    TTestActivityForm& again = Open(followUp);
    EXPECT_TRUE(Child<QPushButton>(again, "btnPrevious")->isVisibleTo(&again));
}
