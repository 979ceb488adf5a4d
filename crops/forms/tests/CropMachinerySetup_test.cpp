// "Machinery Setup" over a real dataset: the active and inactive views around a sale today, the
// machine checks, a saved machine outside the view, the refused and the failed delete, the
// failed save, the read-only rule and the form made by the container.

#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropMachinerySetupH.h"
#include "crops/forms/tests/CropSetupFormTestSupport.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "platform/ioc/IocContainer.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Besides being created in SetUp, these are the tables whose rows are compared before and after a
// refused delete or save, so a table left out here would not be noticed when it changes.
const QStringList MachineryTables{
    "MachineryPropertyLink", "Machinery", "MachAct", "MachCostH", "MachCost", "MeterH",
    "WatMacCostH",           "Meter"};

class CropMachinerySetupTest : public CropsTest
{
protected:
    // Builds the tables first and the triggers after them, since a trigger needs its table to
    // exist.
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip in the base's SetUp returns from that call alone, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        CreateTables(QStringList{"Property", "MeasUnit"} + MachineryTables);
        TQvReferentialIntegrity::InstallTriggersAround(*fDb, "Machinery");
    }

    // Makes a form whose user holds the given access items. The default grants the set-up item, so
    // the form can edit; Form({}) grants nothing and gives the read-only form. The factory reads
    // fDb through the fixture, so the form must not outlive the test.
    std::unique_ptr<TfrmCropMachinerySetup> Form(std::set<int32_t> aGranted = {
                                                     CroppingSetupAccessItem})
    {
        return std::make_unique<TfrmCropMachinerySetup>(
            nullptr, std::make_shared<TGrantedItems>(std::move(aGranted)),
            TMainDatabaseFactory([this] { return fDb.get(); }));
    }

    // Stores a machine and returns its new ID. Without a sale date the column is NULL, which the
    // views treat as not sold.
    int32_t AddMachine(const QString& aName, const QDate& aSold = {})
    {
        return Insert("Machinery", {{"MachineName", aName},
                                    {"SaleDate", aSold.isValid() ? QVariant(aSold) : QVariant()}})
            .toInt();
    }

    // The names in the order the grid's model has them, so a comparison with an expected list
    // checks the sorting as well as the filter.
    static QStringList Listed(TfrmCropMachinerySetup& aForm)
    {
        QStringList names;
        const auto* model = aForm.dbtrvSelect->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->RecordValue(row, "MachineName").toString();
        return names;
    }
    // Makes the named machine current by stepping the dataset and watching the name editor, which
    // also shows that the editor follows the dataset. The machine has to be in the view. If it is
    // not, the assertion ends this helper but not the calling test.
    static void Select(TfrmCropMachinerySetup& aForm, const QString& aName)
    {
        aForm.dsMachinery.First();
        while (!aForm.tblMachinery.Eof() && aForm.edtName->text() != aName)
            aForm.dsMachinery.Next();
        ASSERT_EQ(aName, aForm.edtName->text());
    }
    // Makes the database refuse the event on the table until AllowChangesAgain is called for that
    // table.
    void RefuseOn(const QString& aTable, const QString& aEvent)
    {
        RefuseChanges(*fDb, Remote(), aTable, aEvent);
    }
};

// The list report, which no command offers yet.
class TPrintableMachinery : public TfrmCropMachinerySetup
{
public:
    using TfrmCropMachinerySetup::PrintList;
    using TfrmCropMachinerySetup::TfrmCropMachinerySetup;
};

} // namespace

// The bound is the start of tomorrow, not today: on 9 March the filter compares with 10 March, so
// a sale at any hour of the 9th falls on the inactive side. Both views together need no filter,
// and neither view gives a condition that no listed machine meets.
TEST(CropMachineryViewFilter, ASaleTodayCountsAsInactive)
{
    const QDate today(2026, 3, 9);
    EXPECT_EQ("", MachineryViewFilter(true, true, today));
    EXPECT_EQ("([SaleDate] IS NULL) OR ([SaleDate] >= '2026-03-10')",
              MachineryViewFilter(true, false, today));
    EXPECT_EQ("([SaleDate] IS NOT NULL) AND ([SaleDate] < '2026-03-10')",
              MachineryViewFilter(false, true, today));
    EXPECT_EQ("[MachineID]=-1", MachineryViewFilter(false, false, today));
}

TEST_P(CropMachinerySetupTest, TheViewsSplitTheMachinesAtTheEndOfToday)
{
    const QDate today = QDate::currentDate();
    // One machine never sold and one each sold yesterday, today and tomorrow, so the two sides of
    // the boundary are both covered.
    AddMachine("Header");
    AddMachine("Baler", today.addDays(-1));
    AddMachine("Seeder", today);
    AddMachine("Sprayer", today.addDays(1));
    auto form = Form();
    EXPECT_EQ("Machinery Setup", form->windowTitle());
    // Seeder, sold today, is inactive, while Sprayer, sold tomorrow, is still active. The lists
    // are in name order although Header was added first.
    const struct
    {
        bool Active, Inactive;
        QStringList Shown;
    } cases[] = {
        {true, false, {"Header", "Sprayer"}},
        {false, true, {"Baler", "Seeder"}},
        {true, true, {"Baler", "Header", "Seeder", "Sprayer"}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        form->checkbox1->setChecked(c.Active);
        form->checkbox2->setChecked(c.Inactive);
        EXPECT_EQ(c.Shown, Listed(*form)) << c.Active << c.Inactive;
        // Edit needs a current machine, so it is off when the view is empty.
        EXPECT_EQ(!c.Shown.isEmpty(), form->actEdit->isEnabled());
    }
}

TEST_P(CropMachinerySetupTest, TheChecksListEveryFaultOfTheMachine)
{
    AddMachine("Header");
    auto form = Form();
    TBoxAnswerer boxes;
    const QDate purchased(2020, 5, 1);
    // The cases sit at the edges of the rules. The name " header " matches "Header" once trimmed
    // and compared without case; 1899 and 2101 are one year outside the range; a year equal to the
    // purchase year passes, as does a sale on the day of purchase.
    const struct
    {
        QString Name, Year;
        QDate Purchased, Sold;
        QString Message;
    } cases[] = {
        {"", "", purchased, purchased.addDays(-1),
         "Please enter a Machine Name\nPlease enter a Sale Date after the Purchase Date"},
        {" header ", "", {}, {}, "Please enter a unique Machine Name"},
        {"Tractor", "1899", {}, {}, "Please enter a Year between 1900 and 2100"},
        {"Tractor", "2101", {}, {}, "Please enter a Year between 1900 and 2100"},
        {"Tractor", "19a0", {}, {}, "Please enter a Year between 1900 and 2100"},
        {"Tractor",
         "2021",
         purchased,
         {},
         "Please enter a Year less than or equal to the year Purchased"},
        {"Tractor", "2020", purchased, purchased, ""},
    };
    for (const auto& c : cases) {
        // Boxes add up over the cases, so each case compares with the count from before it.
        const size_t shown = boxes.Shown.size();
        form->actNew->trigger();
        ASSERT_EQ(sdsNew, form->SetupState());
        QTest::keyClicks(form->edtName, c.Name);
        QTest::keyClicks(form->edtYear, c.Year);
        // An invalid date in a case means the picker is left as the new record has it.
        if (c.Purchased.isValid())
            form->dtPurchaseDate->setDate(c.Purchased);
        if (c.Sold.isValid())
            form->dtSaledate->setDate(c.Sold);
        form->actSave->trigger();
        if (c.Message.isEmpty()) {
            EXPECT_EQ(shown, boxes.Shown.size()) << boxes.Last().Text.toStdString();
            EXPECT_EQ(sdsBrowse, form->SetupState());
            continue;
        }
        // Exactly one box is shown even when two rules fail, as in the first case, where the
        // messages are joined by a line break.
        ASSERT_EQ(shown + 1, boxes.Shown.size()) << c.Name.toStdString() << c.Year.toStdString();
        EXPECT_EQ(c.Message, boxes.Last().Text);
        EXPECT_EQ(sdsNew, form->SetupState()) << "the edit stays open";
        // Leaves the refused record, so that New can start the next case from browsing.
        form->actCancel->trigger();
    }
    // Four of the five Tractor cases were refused, so a single stored row shows that none of them
    // left anything behind.
    QSqlQuery stored = fDb->Execute(QStringLiteral(
        "SELECT \"Year\", \"PurchaseDate\", \"SaleDate\" FROM \"Machinery\" WHERE \"MachineName\" "
        "= 'Tractor'"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(2020, stored.value(0).toInt());
    EXPECT_EQ(purchased, stored.value(1).toDate());
    EXPECT_FALSE(stored.next());
}

// A quote in the name has to survive the insert, the uniqueness check and the search for the saved
// machine, each of which handles the name as a value.
TEST_P(CropMachinerySetupTest, AMachineWithAQuoteIsStoredFoundAndLeavesTheViewWhenSold)
{
    AddMachine("Header");
    auto form = Form();
    TBoxAnswerer boxes;
    form->actNew->trigger();
    QTest::keyClicks(form->edtName, "O'Brien's pump");
    QTest::keyClicks(form->edtMake, "Honda");
    QTest::keyClicks(form->memNotes, "Dam pump");
    form->actSave->trigger();
    ASSERT_TRUE(boxes.Shown.empty()) << boxes.Last().Text.toStdString();
    EXPECT_EQ("O'Brien's pump", form->edtName->text()) << "the saved machine is current";
    EXPECT_EQ(QStringList({"Header", "O'Brien's pump"}), Listed(*form));

    form->actNew->trigger();
    // Differs from the stored name by case and a trailing space, and still counts as the same
    // name.
    QTest::keyClicks(form->edtName, "o'brien's PUMP ");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a unique Machine Name", boxes.Last().Text);
    form->actCancel->trigger();

    // Editing keeps its own name; a sale before today moves it out of the active view.
    Select(*form, "O'Brien's pump");
    form->actEdit->trigger();
    form->dtSaledate->setDate(QDate::currentDate().addDays(-3));
    form->actSave->trigger();
    // The count is still 1, from the duplicate above: the edited machine was not taken for a
    // duplicate of itself.
    EXPECT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ(QStringList({"Header"}), Listed(*form));
    EXPECT_EQ("Header", form->edtName->text()) << "the first machine of the view";
    // The name is bound as a parameter, so its quote needs no escaping, and both sides are trimmed
    // and upper-cased, so the lower-case text finds the row.
    QSqlQuery stored = fDb->Execute(
        QStringLiteral("SELECT \"MachineName\", \"Make\", \"Notes\" FROM \"Machinery\" WHERE "
                       "UPPER(TRIM(\"MachineName\")) = UPPER(TRIM(?))"),
        {"o'brien's pump"});
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("O'Brien's pump", stored.value(0).toString());
    EXPECT_EQ("Honda", stored.value(1).toString());
    EXPECT_EQ("Dam pump", stored.value(2).toString());
}

TEST_P(CropMachinerySetupTest, AMachineStillNamedAnywhereStays)
{
    auto form = Form();
    form->checkbox2->setChecked(true);
    TBoxAnswerer boxes;
    // Each table with a field its row needs besides the machine.
    const std::tuple<const char*, const char*, QVariant> uses[] = {
        {"MachAct", "Description", "Service"}, {"MachCostH", "ActivityHistoryID", 1},
        {"MachCost", "ActivityID", 1},         {"MeterH", "ActivityHistoryID", 1},
        {"WatMacCostH", "StorageID", 1},       {"Meter", "StorageID", 1},
    };
    for (const auto& [table, field, value] : uses) {
        // Each table gets a machine of its own, so a refusal is due to the one row inserted next.
        const int32_t id = AddMachine(QStringLiteral("Used in %1").arg(table));
        Insert(table, {{field, value}, {"MachineID", id}});
        // The machine was inserted behind the form's back. Calling the click handler makes the
        // view load again, without which Select would not find it.
        form->checkbox1Click();
        Select(*form, QStringLiteral("Used in %1").arg(table));
        const QStringList before = Rows(MachineryTables);
        // The first answer confirms the delete and the second closes the message that refuses it.
        boxes.Answers = {"btnYes", ""};
        form->actDelete->trigger();
        EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
                  boxes.Last().Text)
            << table;
        EXPECT_EQ(before, Rows(MachineryTables)) << table;
        fDb->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    }

    // A machine no row names goes, with its property links; a failure on the way keeps all.
    Insert("Property", {{"PropertyID", 1}, {"PropertyName", "Home"}});
    const int32_t spare = AddMachine("Spare");
    Insert("MachineryPropertyLink", {{"MachineryId", spare}, {"PropertyId", 1}});
    form->checkbox1Click();
    Select(*form, "Spare");
    // The property link is deleted as part of deleting the machine, so refusing that step makes
    // the delete fail on its way.
    RefuseOn("MachineryPropertyLink", "DELETE");
    const QStringList before = Rows(MachineryTables);
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    EXPECT_TRUE(Said(boxes.Last()).contains("refused")) << Said(boxes.Last()).toStdString();
    // Machine and link are both still there, so the failed delete was undone as a whole.
    EXPECT_EQ(before, Rows(MachineryTables));
    AllowChangesAgain(*fDb, Remote(), "MachineryPropertyLink");

    // With the refusal lifted, the same delete goes through, and one answer is enough because no
    // message follows the confirmation.
    Select(*form, "Spare");
    boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    EXPECT_EQ(QStringList(), Rows({"MachineryPropertyLink"}));
    EXPECT_FALSE(Listed(*form).contains("Spare"));
}

TEST_P(CropMachinerySetupTest, ARefusedSaveKeepsTheEditAndTheRows)
{
    AddMachine("Header");
    auto form = Form();
    TBoxAnswerer boxes;
    // The refusal is set after Header was added and covers updates, so the save of the edit is
    // what meets it.
    RefuseOn("Machinery", "UPDATE");
    const QStringList before = Rows(MachineryTables);
    form->actEdit->trigger();
    QTest::keyClicks(form->edtModel, "9770");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_TRUE(Said(boxes.Last()).contains("refused")) << Said(boxes.Last()).toStdString();
    // The form stays in edit, so what was typed is not lost and the user can save again or cancel.
    EXPECT_EQ(sdsEdit, form->SetupState());
    EXPECT_EQ(before, Rows(MachineryTables));
    form->actCancel->trigger();
    // Cancel brings back the stored value, which is empty, instead of the typed 9770.
    EXPECT_EQ("", form->edtModel->text());
}

TEST_P(CropMachinerySetupTest, WithoutTheSetUpAccessTheMachinesAreOnlyShown)
{
    AddMachine("Header");
    // An empty set of granted items, in contrast to the default of Form().
    auto form = Form({});
    EXPECT_TRUE(form->IsReadOnly());
    for (QAction* action : {form->actNew, form->actEdit, form->actDelete, form->actSave})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(form->actExit->isEnabled());
    // isEnabledTo looks at the control and its parents below the form, so the result does not
    // depend on the state of the form itself.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->edtName, form->edtYear, form->dtSaledate, form->cmbReadingUnit, form->memNotes})
        EXPECT_FALSE(control->isEnabledTo(form.get())) << control->objectName().toStdString();
    // Looking through the machines and switching views change no data, so they stay available.
    EXPECT_TRUE(form->dbtrvSelect->isEnabledTo(form.get()));
    EXPECT_TRUE(form->checkbox2->isEnabledTo(form.get()));
}

TEST_P(CropMachinerySetupTest, TheContainerMakesTheFormWithItsServices)
{
    AddMachine("Header");
    TContainer container;
    BuildSetupFormContainer(container, fDb.get());
    const auto form = container.Resolve<TfrmCropMachinerySetup>();
    ASSERT_NE(nullptr, form);
    // The container must not share one instance: two callers would otherwise work on the same
    // record and edit state.
    EXPECT_NE(form, container.Resolve<TfrmCropMachinerySetup>()) << "a form for each caller";
    EXPECT_FALSE(form->IsReadOnly());
    // The name shows that the resolved form opened its data over the database given to the
    // container.
    EXPECT_EQ("Header", form->edtName->text());
}

TEST_P(CropMachinerySetupTest, TheListReportShowsEachMachineWithItsReadingUnit)
{
    // Tractor refers to this unit by its ID 96, and the report has to print the abbreviation "Hr"
    // in place of the ID.
    Insert("MeasUnit", {{"Measurement Units ID", 96}, {"Abbrev", "Hr"}, {"Common", true}});
    Insert("Machinery", {{"MachineName", "Tractor"}, {"Make", "Deere"}, {"ReadingUnitID", 96}});
    Insert("Machinery", {{"MachineName", "Auger"}});
    // Form() makes the base class, so the subclass that exposes PrintList is built here with the
    // same access item and database.
    TPrintableMachinery form(
        nullptr, std::make_shared<TGrantedItems>(std::set<int32_t>{CroppingSetupAccessItem}),
        TMainDatabaseFactory([this] { return fDb.get(); }));
    const auto pages = PrintedPages([&form] { form.PrintList(); });
    ASSERT_EQ(1u, pages.size());
    // Title, column headings and two machines make four lines, and the checks below index all of
    // them.
    ASSERT_GE(pages[0].size(), 4);
    EXPECT_EQ("Machineries Report", pages[0][0]);
    EXPECT_EQ("MachineName Make Model PurchaseDate SaleDate ReadingUnit", pages[0][1]);
    // Auger was added second but comes first, as the report sorts by name. Its other columns are
    // empty, hence the trimming.
    EXPECT_EQ("Auger", pages[0][2].trimmed()) << "a machine without a reading unit is listed";
    EXPECT_TRUE(pages[0][3].startsWith("Tractor Deere")) << pages[0][3].toStdString();
    EXPECT_TRUE(pages[0][3].endsWith("Hr")) << pages[0][3].toStdString();
}

QV_ON_EACH_ENGINE(CropMachinerySetupTest);
