// "Monitoring Setup" over a real dataset: the new monitor's id and its items typed into the
// grid, the name and item rules, the refused and the whole delete, saves and deletes that fail
// part-way, the read-only rule and the form made by the container.

#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropActivityMonitoringSetupH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "platform/ioc/IocContainer.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"

#include <QAction>
#include <QLineEdit>

namespace {

// The fixture works over three tables: Act holds the activities, ActMon the items of each monitor,
// and AH the history that bars a delete. The tests reach most controls by object name and read the
// outcome back from the database.
class CropActivityMonitoringSetupTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Act", "ActMon", "AH"});
    }

    // The granted items decide the access: the default gives an editable form, an empty set a
    // read-only one. The form gets the database through a callback that captures the fixture, so
    // it must not be used after the test has ended.
    std::unique_ptr<TfrmCropActivityMonitoringSetup> Form(std::set<int32_t> aGranted = {
                                                              CroppingSetupAccessItem})
    {
        auto form = std::make_unique<TfrmCropActivityMonitoringSetup>(
            nullptr, std::make_shared<TGrantedItems>(std::move(aGranted)),
            TMainDatabaseFactory([this] { return fDb.get(); }));
        form->show();
        return form;
    }

    // Another aType adds an activity that is not a monitor; the form does not list it, but its id
    // and name still count when a monitor is added.
    void AddActivity(int aID, const QString& aName, int aType = MonitoringActivityTypeID)
    {
        Insert("Act", {{"ActivityID", aID}, {"Activity", aName}, {"ActivityTypeID", aType}});
    }
    void AddItem(int aActivityID, const QString& aName)
    {
        Insert("ActMon", {{"ActivityID", aActivityID}, {"Name", aName}, {"MeasureUnit", "%"}});
    }

    // A monitor with a name and one item, as typed; the form is left in its new state.
    static void NewMonitor(TfrmCropActivityMonitoringSetup& aForm, const QString& aName,
                           const QString& aItem, const QVariant& aLower = {},
                           const QVariant& aUpper = {})
    {
        aForm.actNew->trigger();
        QTest::keyClicks(Child<QLineEdit>(aForm, "edtName"), aName);
        aForm.btnMonitoring_NewClick();
        auto* grid = Child<TCropEditGrid>(aForm, "dbgrdMonitoring");
        auto* model = grid->Model();
        const int row = model->CurrentRow();
        auto set = [&](const char* aField, const QVariant& aValue) {
            // An invalid QVariant leaves the field untouched, which is how a case goes without a
            // limit; a limit of 0 is a valid value and is set.
            if (aValue.isValid())
                model->setData(model->index(row, int(model->ColumnFields().indexOf(aField))),
                               aValue, Qt::EditRole);
        };
        set("Name", aItem);
        set("LowerLimit", aLower);
        set("UpperLimit", aUpper);
    }

    QStringList Items()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(QStringLiteral(
            "SELECT \"ActivityID\", \"Name\" FROM \"ActMon\" ORDER BY \"ActivityID\", \"Name\""));
        while (q.next())
            rows << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(q.value(1).toString());
        return rows;
    }
};

} // namespace

// The new id is one above the highest in Act, whatever the type: the one activity there is a spray
// with id 12, so the monitor gets 13. It has the number as soon as New has run, before the save.
// The spray is not listed, so the details start off disabled.
TEST_P(CropActivityMonitoringSetupTest, ANewMonitorIsNumberedAboveEveryActivityWithItsItems)
{
    AddActivity(12, "Spray", 20);
    auto form = Form();
    EXPECT_EQ("Monitoring Setup", form->windowTitle());
    EXPECT_FALSE(Child<QLineEdit>(*form, "edtName")->isEnabled()) << "no monitor yet";
    EXPECT_FALSE(Child<TCropEditGrid>(*form, "dbgrdMonitoring")->isEnabled());
    EXPECT_FALSE(form->actEdit->isEnabled());

    TBoxAnswerer boxes;
    NewMonitor(*form, "O'Neill's pests", "Aphids", 0, 20);
    EXPECT_TRUE(Child<QLineEdit>(*form, "edtName")->isEnabled()) << "New enables the details";
    EXPECT_EQ(13, form->dsActivities.Field("ActivityID").Value().toInt());
    // A second item, typed into the grid's new row.
    form->btnMonitoring_NewClick();
    auto* model = Child<TCropEditGrid>(*form, "dbgrdMonitoring")->Model();
    EXPECT_EQ(2, model->rowCount()) << "the new row shows";
    for (int column : {3, 4})
        EXPECT_EQ(int(Qt::AlignRight | Qt::AlignVCenter),
                  model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
            << "the limits' titles stand right";
    model->setData(model->index(1, 0), "Thrips", Qt::EditRole);
    form->actSave->trigger();
    EXPECT_EQ(0u, boxes.Shown.size()) << (boxes.Shown.empty() ? "" : qPrintable(boxes.Last().Text));
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(QStringList({"13 Aphids", "13 Thrips"}), Items());
    QSqlQuery stored = fDb->Execute(QStringLiteral(
        "SELECT \"Activity\", \"ActivityTypeID\" FROM \"Act\" WHERE \"ActivityID\" = 13"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("O'Neill's pests", stored.value(0).toString()) << "the apostrophe as typed";
    EXPECT_EQ(MonitoringActivityTypeID, stored.value(1).toInt());
    // Act holds two rows by now, the spray and the new monitor, but the list shows the monitor
    // alone.
    EXPECT_EQ(1, Child<TMvDBGrid>(*form, "dbtvActivities")->model()->rowCount());
}

TEST_P(CropActivityMonitoringSetupTest, TheNameAndTheCurrentItemAreCheckedBeforeASave)
{
    AddActivity(5, "Soil Test", 50);
    AddActivity(6, "O'Neill's pests");
    AddItem(6, "Aphids");
    struct TCase
    {
        const char* Name;
        const char* Item;
        QVariant Lower;
        QVariant Upper;
        QStringList Messages;
    };
    // Empty Messages mean the save goes through. The fourth case breaks both rules and gets the
    // item's message, so the item is checked before the name. Names are compared trimmed and
    // without regard to case, against activities of other types too: " soil test " clashes with
    // the Soil Test of type 50. Equal limits, 5 and 5, pass, and a lower limit without an upper
    // one is accepted.
    const TCase cases[] = {
        {"", "Aphids", {}, {}, {"Please enter a Monitor Name"}},
        {" soil test ", "Aphids", {}, {}, {"Please enter a unique Monitor Name"}},
        {"o'neill's PESTS", "Aphids", {}, {}, {"Please enter a unique Monitor Name"}},
        {"", "  ", {}, {}, {"Please Enter a Name in the grid"}},
        {"Weeds",
         "Ryegrass",
         6,
         5,
         {"Please enter a Lower Limit that is lower than the Upper Limit"}},
        {"Weeds", "Ryegrass", 5, 5, {}},
        {"Mites", "Red mite", 6, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Taken anew for each case, because the cases that pass leave their monitor in the tables.
        const QStringList before = Rows({"Act", "ActMon"});
        auto form = Form();
        TBoxAnswerer boxes;
        NewMonitor(*form, c.Name, c.Item, c.Lower, c.Upper);
        form->actSave->trigger();
        QStringList shown;
        for (const TShownBox& box : boxes.Shown)
            shown << box.Text;
        EXPECT_EQ(c.Messages, shown);
        if (c.Messages.isEmpty()) {
            EXPECT_EQ(sdsBrowse, form->SetupState());
            continue;
        }
        EXPECT_EQ(sdsNew, form->SetupState());
        form->actCancel->trigger();
        EXPECT_EQ(before, Rows({"Act", "ActMon"})) << "cancel leaves nothing behind";
    }
    // The refused cases used up no numbers: the two saved monitors follow 6 as 7 and 8.
    EXPECT_EQ(QStringList({"6 Aphids", "7 Ryegrass", "8 Red mite"}), Items());

    // The monitor itself may keep its name while it is edited.
    auto form = Form();
    // The walk relies on activity 6, added above, being in the list, since the loop stops at its
    // name. The monitor is then saved unchanged: the name check has to leave out the row being
    // edited, or that row would clash with itself.
    form->dsActivities.First();
    while (form->dsActivities.Field("Activity").Value().toString() != "O'Neill's pests")
        form->dsActivities.Next();
    form->actEdit->trigger();
    TBoxAnswerer boxes;
    form->actSave->trigger();
    EXPECT_EQ(0u, boxes.Shown.size());
    EXPECT_EQ(sdsBrowse, form->SetupState());
}

// A monitor and its items are saved as one unit. The refusal is set once the form is open and
// strikes at the item's insert, so the monitor's own row must not remain without it.
TEST_P(CropActivityMonitoringSetupTest, ASaveThatFailsPartWayLeavesEveryRowAsItWas)
{
    AddActivity(6, "Pests");
    AddItem(6, "Aphids");
    const QStringList before = Rows({"Act", "ActMon"});
    auto form = Form();
    TBoxAnswerer boxes;
    RefuseWrites(*fDb, Remote(), "ActMon", "INSERT");
    NewMonitor(*form, "Weeds", "Ryegrass");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_TRUE(boxes.Last().Text.contains("refused")) << qPrintable(boxes.Last().Text);
    EXPECT_EQ(before, Rows({"Act", "ActMon"})) << "the monitor went back with its item";
    AllowWrites(*fDb, Remote(), "ActMon");
}

// A delete asks first and, if it cannot be done, then says why, so a refused one shows two boxes.
// The count in boxes.Shown runs on through the test, hence 2 and then 4. The Answers follow the
// same pattern: "btnYes" for the question and an empty entry for the message.
TEST_P(CropActivityMonitoringSetupTest, AMonitorInTheHistoryStaysAndAnotherGoesWithItsItems)
{
    AddActivity(6, "Pests");
    AddActivity(7, "Weeds");
    AddItem(6, "Aphids");
    AddItem(7, "Ryegrass");
    AddItem(7, "Wild oats");
    Insert("AH", {{"ActivityID", 6}});
    auto form = Form();
    TBoxAnswerer boxes;
    const QStringList before = Rows({"Act", "ActMon"});

    form->dsActivities.First();
    ASSERT_EQ("Pests", Child<QLineEdit>(*form, "edtName")->text());
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);
    EXPECT_EQ(before, Rows({"Act", "ActMon"}));

    // The monitor's own row refuses to go: its items stay as well.
    form->dsActivities.Next();
    ASSERT_EQ("Weeds", Child<QLineEdit>(*form, "edtName")->text());
    // The refusal is on Act alone, so nothing stops the items from being deleted; they have to
    // come back with the failed delete.
    RefuseWrites(*fDb, Remote(), "Act", "DELETE");
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    ASSERT_EQ(4u, boxes.Shown.size());
    EXPECT_TRUE(boxes.Last().Text.contains("refused")) << qPrintable(boxes.Last().Text);
    EXPECT_EQ(before, Rows({"Act", "ActMon"}));
    AllowWrites(*fDb, Remote(), "Act");

    boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    EXPECT_EQ(QStringList({"6 Aphids"}), Items());
    // After a delete the form stands on a monitor that is left, here Pests, with its details still
    // enabled.
    EXPECT_EQ("Pests", Child<QLineEdit>(*form, "edtName")->text());
    EXPECT_TRUE(Child<QLineEdit>(*form, "edtName")->isEnabled());

    // The history goes; the last monitor may go then.
    fDb->Execute(QStringLiteral("DELETE FROM \"AH\""));
    boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    EXPECT_EQ(QStringList(), Items());
    EXPECT_FALSE(Child<QLineEdit>(*form, "edtName")->isEnabled())
        << "no monitor left: the details are off";
    EXPECT_FALSE(Child<QPushButton>(*form, "btnMonitoring_New")->isEnabled());
    form->actNew->trigger();
    EXPECT_TRUE(Child<QLineEdit>(*form, "edtName")->isEnabled());
}

// Two forms are opened over the same data: one made directly without the access item, one resolved
// from a container registered with it. The grid's Editable() and its model's flags are checked
// separately, because the model decides cell by cell what can be edited.
TEST_P(CropActivityMonitoringSetupTest, WithoutTheSetUpAccessNothingChangesAndTheContainerMakesIt)
{
    AddActivity(6, "Pests");
    AddItem(6, "Aphids");
    auto form = Form({});
    EXPECT_TRUE(form->IsReadOnly());
    for (QAction* action : {form->actNew, form->actEdit, form->actDelete, form->actSave})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    auto* grid = Child<TCropEditGrid>(*form, "dbgrdMonitoring");
    EXPECT_FALSE(grid->Editable());
    EXPECT_FALSE(grid->Model()->flags(grid->Model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(Child<QLineEdit>(*form, "edtName")->isEnabled());

    TContainer container;
    RegisterSetupForms(container, fDb.get(), {CroppingSetupAccessItem});
    const auto made = container.Resolve<TfrmCropActivityMonitoringSetup>();
    ASSERT_NE(nullptr, made);
    EXPECT_FALSE(made->IsReadOnly());
    EXPECT_EQ("Pests", Child<QLineEdit>(*made, "edtName")->text());
    EXPECT_TRUE(Child<TCropEditGrid>(*made, "dbgrdMonitoring")->Editable());
}

// The tests above are TEST_P patterns as well, so this fixture needs its own instantiation for
// them to run.
QV_ON_EACH_ENGINE(CropActivityMonitoringSetupTest);
