// "Activity Setup" over a real dataset: the type tree and its active filters, the new activity
// named from its type, the name checks, the rename carried into the history, the yield types of
// a harvesting activity, the machinery and labour cost templates in their dialogs, the refused,
// whole and failed deletes and saves, the read-only rule and the form made by the container.

#include "core/signals/mvSignalClient.h"
#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/ActivitySetupLabourCostsH.h"
#include "crops/forms/setup/ActivitySetupMachineryCostsH.h"
#include "crops/forms/setup/CropActivitySetupH.h"
#include "crops/forms/tests/CropSetupFormTestSupport.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "platform/ioc/IocContainer.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// These tables are created for each test and compared whole before and after a cancel, a refused
// delete or a failed save. A table that the form starts writing to belongs here too, or a change
// left behind in it goes unnoticed.
const QStringList ActivityTables{"Act", "AH", "MachCost", "LabourCosts", "YieldType"};

// Runs the form against a real database, with its cost dialogs answered by code. Tests insert
// their rows before calling Form(), since the tree is read straight afterwards without a reload.
// The refusal helpers make one kind of change on one table fail, so that roll-back can be seen in
// the stored rows.
class CropActivitySetupTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip in the base SetUp does not end this one; without the return, tables would be
        // created for an engine that is skipped.
        if (IsSkipped())
            return;
        CreateTables(QStringList{"ActType", "Machinery", "MeasUnit"} + ActivityTables);
        // Tests and Monitoring are in the catalogue so that the tree can be seen leaving them out.
        const std::pair<int, const char*> types[] = {
            {3, "General"},      {10, "Harvesting"},  {15, "Planting"},   {20, "Spraying"},
            {25, "Cultivating"}, {26, "Fertilising"}, {30, "Irrigation"}, {50, "Tests"},
            {65, "Monitoring"},  {99, "Other"}};
        for (const auto& [id, name] : types)
            Insert("ActType", {{"ActivityTypeID", id}, {"ActivityType", name}});
        // Each unit has its own use: the hour is the labour template's default, the litre switches
        // that template to a quantity formula, and the tonne is the harvest unit of yield types.
        const std::tuple<int, int, const char*, const char*> units[] = {
            {96, 13, "Hour", "Hr"}, {12, 10, "Litre", "L"}, {30, 2, "Tonne", "t"}};
        for (const auto& [id, type, name, abbrev] : units)
            Insert("MeasUnit", {{"Measurement Units ID", id},
                                {"Measurement Type ID", type},
                                {"Description", name},
                                {"Abbrev", abbrev},
                                {"Factor", 1.0},
                                {"Common", true}});
    }

    // The default grants the set-up access; an empty set gives the read-only form.
    std::unique_ptr<TfrmCropActivitySetup> Form(std::set<int32_t> aGranted = {
                                                    CroppingSetupAccessItem})
    {
        auto form = std::make_unique<TfrmCropActivitySetup>(
            nullptr, std::make_shared<TGrantedItems>(std::move(aGranted)),
            TMainDatabaseFactory([this] { return fDb.get(); }));
        // Stands in for running the dialog modally, which would wait for a user. The dialog is
        // shown, the matching answer works its controls within this call, and the result goes back
        // to the form. The answers are read through the fixture at that moment, so a test may
        // replace them after the form is made.
        form->SetDialogRunner([this](QDialog& aDialog) {
            aDialog.show();
            if (auto* machinery = dynamic_cast<TFrmActivitySetupMachineryCosts*>(&aDialog))
                MachineryAnswer(*machinery);
            if (auto* labour = dynamic_cast<TFrmActivitySetupLabourCosts*>(&aDialog))
                LabourAnswer(*labour);
            // The result is whatever the answer's click on Save or Cancel left. An answer that
            // presses neither leaves QDialog's initial 0, which is Rejected.
            const int result = aDialog.result();
            aDialog.hide();
            return result;
        });
        return form;
    }

    void AddActivity(int aID, const QString& aName, int aType, bool aActive = true)
    {
        Insert("Act", {{"ActivityID", aID},
                       {"Activity", aName},
                       {"ActivityTypeID", aType},
                       {"Active", aActive}});
    }

    // Lists the activities in tree order, which is by type name first: Fence repair under General
    // comes before Header wheat under Harvesting. Types are at level 0 and are passed over, along
    // with their own texts.
    static QStringList Activities(const TfrmCropActivitySetup& aForm)
    {
        QStringList names;
        for (const TMvTreeNode* node = aForm.tvActivity->First(); node;
             node = aForm.tvActivity->Next(node))
            if (node->Level() == 1)
                names << node->Text();
        return names;
    }
    // The level is checked as well as the text, because an activity may bear the name of a type.
    // The assertion proves that the form followed the selection, and it also fails when the name
    // is missing or filtered out. It returns only from this helper, so the calling test carries
    // on.
    static void Select(TfrmCropActivitySetup& aForm, const QString& aName)
    {
        for (TMvTreeNode* node = aForm.tvActivity->First(); node;
             node = aForm.tvActivity->Next(node))
            if (node->Level() == 1 && node->Text() == aName)
                aForm.tvActivity->setCurrentItem(node);
        ASSERT_EQ(aName, aForm.dbedtActivityName->text());
    }
    // Picks an entry as a user would. Setting the index does not emit activated in Qt, so the
    // signal is sent here; a text that is not in the list stops before an index of -1 is set.
    static void Choose(TMvDBLookupCombo* aCombo, const QString& aText)
    {
        const int row = aCombo->findText(aText);
        ASSERT_GE(row, 0) << aText.toStdString();
        aCombo->setCurrentIndex(row);
        emit aCombo->activated(row);
    }
    // Writes through the model with the edit role, as a cell editor does, so the sums that hang on
    // an edit are worked out. An unknown field gives column -1 and is stopped first.
    static void SetCell(TMvDBGrid* aGrid, int aRow, const QString& aField, const QVariant& aValue)
    {
        const int column = aGrid->Model()->ColumnFields().indexOf(aField);
        ASSERT_GE(column, 0) << aField.toStdString();
        EXPECT_TRUE(
            aGrid->Model()->setData(aGrid->Model()->index(aRow, column), aValue, Qt::EditRole))
            << aField.toStdString();
    }
    static QVariant Cell(TMvDBGrid* aGrid, int aRow, const QString& aField)
    {
        return aGrid->Model()->RecordValue(aRow, aField);
    }
    // Gives the first column of the first row straight from the database, so it shows what was
    // written and not what the form holds. Without a row the variant is invalid and converts to 0
    // or "", so a check for 0 does not prove that a row exists.
    QVariant Stored(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        return q.next() ? q.value(0) : QVariant();
    }
    // The refusal stays in force until AllowAgain is called for the same table, so later saves in
    // the test meet it too.
    void RefuseOn(const QString& aTable, const QString& aEvent)
    {
        RefuseChanges(*fDb, Remote(), aTable, aEvent);
    }
    void AllowAgain(const QString& aTable) { AllowChangesAgain(*fDb, Remote(), aTable); }

    // By default a dialog is shown and hidden again with nothing pressed. Set an answer before the
    // click that opens the dialog, as it is called during that click.
    std::function<void(TFrmActivitySetupMachineryCosts&)> MachineryAnswer = [](auto&) {};
    std::function<void(TFrmActivitySetupLabourCosts&)> LabourAnswer = [](auto&) {};
};

// The list report, which no command offers yet.
class TPrintableActivities : public TfrmCropActivitySetup
{
public:
    using TfrmCropActivitySetup::PrintList;
    using TfrmCropActivitySetup::TfrmCropActivitySetup;
};

} // namespace

TEST_P(CropActivitySetupTest, TheTreeOffersTheCatalogueTypesAndFollowsTheActiveFilters)
{
    AddActivity(1, "Header wheat", 10);
    // An inactive activity: at the start its type, Spraying, stands in the tree with nothing under
    // it.
    AddActivity(2, "Boom spray", 20, false);
    AddActivity(3, "Soil test", 50);
    AddActivity(4, "Fence repair", 3);
    auto form = Form();
    EXPECT_EQ("Activity Setup", form->windowTitle());
    // The form registers itself in this global when made; the end of the test checks that the
    // pointer does not outlive it.
    EXPECT_EQ(frmCropActivitySetup, form.get());
    EXPECT_EQ(QStringList({"Cultivating", "Fertilising", "General", "  Fence repair", "Harvesting",
                           "  Header wheat", "Irrigation", "Other", "Planting", "Spraying"}),
              Texts(*form->tvActivity))
        << "Active only at the start; no tests or monitoring";
    const QStringList shape = Shape(*form->tvActivity);
    EXPECT_TRUE(shape.contains("  Header wheat|1|9|1||2")) << shape.join('\n').toStdString();
    EXPECT_TRUE(shape.contains("Harvesting|10|8|10|Harvesting|2"));

    const struct
    {
        bool Active, Inactive;
        QStringList Shown;
    } cases[] = {
        {false, true, {"Boom spray"}},
        {true, true, {"Fence repair", "Header wheat", "Boom spray"}},
        {false, false, {}},
        {true, false, {"Fence repair", "Header wheat"}},
    };
    // The form starts with the active ones only, so the first case already changes both boxes. The
    // last case returns to that state, which the selections further down need. Soil test is active
    // yet is in none of the lists, since its type is not offered.
    for (const auto& c : cases) {
        form->chkFilterActive->setChecked(c.Active);
        form->chkFilterInactive->setChecked(c.Inactive);
        EXPECT_EQ(c.Shown, Activities(*form)) << c.Active << c.Inactive;
    }

    // A type shows no activity; an activity shows its details by type.
    Select(*form, "Fence repair");
    // The groups follow the type: a general activity has its own amounts and no operating cost, a
    // harvesting one has yield types in place of those amounts.
    EXPECT_FALSE(form->grpIncZuz->isHidden());
    EXPECT_TRUE(form->grpOperatingCost->isHidden());
    EXPECT_TRUE(form->actEdit->isEnabled());
    Select(*form, "Header wheat");
    EXPECT_FALSE(form->pnlYieldType->isHidden());
    EXPECT_TRUE(form->grpIncZuz->isHidden());
    // The first node is a type, so there is no activity to show, edit or open cost details for.
    form->tvActivity->setCurrentItem(form->tvActivity->First());
    EXPECT_EQ("", form->dbedtActivityName->text());
    EXPECT_FALSE(form->dbedtActivityName->isEnabled());
    EXPECT_FALSE(form->actEdit->isEnabled());
    EXPECT_FALSE(form->btnMacCostDetails->isEnabled());

    form.reset();
    EXPECT_EQ(nullptr, frmCropActivitySetup) << "cleared when the form goes";
}

TEST_P(CropActivitySetupTest, ANewActivityIsNumberedAboveEveryActivityAndNamedFromItsType)
{
    // The highest number is inserted first and belongs to a type the tree leaves out. The next
    // number must therefore come from the whole table, giving 40 + 1 = 41, and not from the last
    // row or the activities shown.
    AddActivity(40, "Soil test", 50);
    AddActivity(7, "Boom spray", 20);
    auto form = Form();
    TBoxAnswerer boxes;
    const struct
    {
        QString Type, Name, Message;
    } cases[] = {
        {"", "", "Please enter an Activity Type.\nPlease enter an Activity Name"},
        {"Planting", " soil TEST ", "Please enter a unique Activity Name"},
        {"Spraying", " boom spray", "Please enter a unique Activity Name"},
    };
    // With nothing entered, both messages come in one box. The other two names differ from stored
    // ones in case and outer spaces only. " soil TEST " clashes with an activity of another type
    // that the tree does not show, so names are unique over the whole catalogue.
    for (const auto& c : cases) {
        form->actNew->trigger();
        if (!c.Type.isEmpty())
            Choose(form->cmbActivityType, c.Type);
        // Must come after the type is chosen, because that choice fills an empty name with the
        // type's own.
        form->dbedtActivityName->clear();
        QTest::keyClicks(form->dbedtActivityName, c.Name);
        form->actSave->trigger();
        ASSERT_FALSE(boxes.Shown.empty());
        EXPECT_EQ(c.Message, boxes.Last().Text);
        // A refused save leaves the new activity open, so it has to be cancelled before the next
        // case can start another.
        EXPECT_EQ(sdsNew, form->SetupState());
        form->actCancel->trigger();
    }

    form->actNew->trigger();
    EXPECT_EQ(41, form->dsActivities.Field("ActivityID").AsInteger()) << "above every activity";
    Choose(form->cmbActivityType, "Spraying");
    EXPECT_EQ("Spraying", form->dbedtActivityName->text()) << "the name from the type";
    Choose(form->cmbActivityType, "Planting");
    EXPECT_EQ("Spraying", form->dbedtActivityName->text()) << "a name once given stays";
    // The refusals above have already shown boxes, so the save is judged by whether this count
    // grows.
    const size_t shown = boxes.Shown.size();
    form->actSave->trigger();
    EXPECT_EQ(shown, boxes.Shown.size()) << boxes.Last().Text.toStdString();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    // The name says Spraying but the type chosen last was Planting, number 15: the type is stored
    // from the combo and is not worked out from the name.
    EXPECT_EQ(15,
              Stored("SELECT \"ActivityTypeID\" FROM \"Act\" WHERE \"Activity\" = ?", {"Spraying"})
                  .toInt());
    EXPECT_EQ(
        41,
        Stored("SELECT \"ActivityID\" FROM \"Act\" WHERE \"Activity\" = ?", {"Spraying"}).toInt());
    EXPECT_EQ("Spraying", form->tvActivity->Selected()->Text()) << "the saved activity is current";
    // The tree also holds a type called Spraying, so the parent is what shows that the activity
    // itself is selected, under Planting.
    EXPECT_EQ("Planting", form->tvActivity->Selected()->Parent()->Text());
}

TEST_P(CropActivitySetupTest, ARenameWithAQuoteReachesTheHistoryAndItsFailureKeepsTheActivity)
{
    AddActivity(1, "Boom spray", 20);
    AddActivity(2, "Dozer", 25);
    // The history keeps its own copy of the name. The second row belongs to another activity and
    // shows that the rename touches only rows with the renamed ActivityID.
    Insert("AH", {{"ActivityHistoryID", 1}, {"ActivityID", 1}, {"Activity", "Boom spray"}});
    Insert("AH", {{"ActivityHistoryID", 2}, {"ActivityID", 2}, {"Activity", "Dozer"}});
    // The crop activity store is told what the history holds once it is written.
    TNewSignalClient store;
    store.RegisterKey(ActivityNameWrittenSignal);
    QStringList told;
    // The listener reads the history row while it is being told and records that name beside the
    // one sent. Both agree only if the history was written before the signal went out. Sent too
    // early, the middle part would still be "Boom spray".
    store.SetOnSignalChange([&](TNewSignalClient*, const QString&, const QString& aName,
                                int32_t aActivityID, const TObjectPtr&) {
        told << QString("%1 %2 %3")
                    .arg(aName, Stored("SELECT \"Activity\" FROM \"AH\" WHERE "
                                       "\"ActivityHistoryID\" = 1")
                                    .toString())
                    .arg(aActivityID);
    });
    auto form = Form();
    TBoxAnswerer boxes;
    Select(*form, "Boom spray");
    form->actEdit->trigger();
    // Selecting all first makes the typed text replace the old name, where it would otherwise be
    // added to it.
    form->dbedtActivityName->selectAll();
    QTest::keyClicks(form->dbedtActivityName, "O'Neil's boom");
    form->actSave->trigger();
    ASSERT_TRUE(boxes.Shown.empty()) << boxes.Last().Text.toStdString();
    // One entry only: the new name as sent, the same name as found in the history, and the
    // activity's number.
    EXPECT_EQ(QStringList{"O'Neil's boom O'Neil's boom 1"}, told);
    EXPECT_EQ(QStringList({"AH: O'Neil's boom", "AH: Dozer"}),
              QStringList({"AH: " + Stored("SELECT \"Activity\" FROM \"AH\" WHERE "
                                           "\"ActivityHistoryID\" = 1")
                                        .toString(),
                           "AH: " + Stored("SELECT \"Activity\" FROM \"AH\" WHERE "
                                           "\"ActivityHistoryID\" = 2")
                                        .toString()}));
    // The name is a bound value, so its quote needs no doubling, and the comparison ignores case
    // and outer spaces.
    EXPECT_EQ(1, Stored("SELECT \"ActivityID\" FROM \"Act\" WHERE UPPER(TRIM(\"Activity\")) = "
                        "UPPER(TRIM(?))",
                        {"o'neil's BOOM "})
                     .toInt());

    // The quoted name is found by the check.
    form->actNew->trigger();
    Choose(form->cmbActivityType, "Other");
    form->dbedtActivityName->clear();
    QTest::keyClicks(form->dbedtActivityName, "o'neil's boom");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a unique Activity Name", boxes.Last().Text);
    form->actCancel->trigger();

    // A notes-only edit writes no history; a history that refuses the rename keeps the activity.
    Select(*form, "O'Neil's boom");
    // The refusal covers updates of the history alone, so the catalogue row itself can still be
    // written.
    RefuseOn("AH", "UPDATE");
    form->actEdit->trigger();
    form->dbedtActivityName->selectAll();
    QTest::keyClicks(form->dbedtActivityName, "Boomspray");
    form->actSave->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("Cannot change the activity name for existing activities while editing the same "
              "type of activity.",
              boxes.Last().Text);
    // The rename of the catalogue row stands although the history refused it: the two are not
    // undone together, and afterwards the names differ between the tables.
    EXPECT_EQ("Boomspray", Stored("SELECT \"Activity\" FROM \"Act\" WHERE \"ActivityID\" = 1"));
    EXPECT_EQ("O'Neil's boom",
              Stored("SELECT \"Activity\" FROM \"AH\" WHERE \"ActivityHistoryID\" = 1"));
    EXPECT_EQ(1, told.size()) << "nothing written, nothing told";
    form->actEdit->trigger();
    // The history still refuses updates here, so a save without a new box proves that an unchanged
    // name sends no update there.
    QTest::keyClicks(form->dbmemNotes, "Wide boom");
    form->actSave->trigger();
    EXPECT_EQ(2u, boxes.Shown.size()) << "no rename to write";
}

TEST_P(CropActivitySetupTest, AHarvestingActivityNeedsExactlyOnePrimaryYieldType)
{
    auto form = Form();
    TBoxAnswerer boxes;
    form->actNew->trigger();
    Choose(form->cmbActivityType, "Harvesting");
    EXPECT_FALSE(form->pnlYieldType->isHidden());
    // The name was filled from the type, so only the yield types are at fault, and both complaints
    // come in one box.
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("There must be at least one Yield Type\nOne Yield Type must be selected as the "
              "Primary Yield Type",
              boxes.Last().Text);

    // The Insert key adds the row in the grid itself, and the editors then work on that pending
    // row.
    QTest::keyClick(form->grdYieldType, Qt::Key_Insert);
    ASSERT_EQ(TDbDataSetState::dsInsert, form->dsYieldType.State());
    EXPECT_TRUE(form->chkPrimary->isChecked()) << "the first yield type is the primary";
    QTest::keyClicks(form->dbedtProduceName, "Grain");
    form->actSave->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    // A yield type with a name but no unit is half filled, so the save stops and asks for the
    // unit.
    EXPECT_EQ("Please select a harvest unit", boxes.Last().Text);
    Choose(form->cmbHarvestUnit, "Tonne");
    form->actSave->trigger();
    // The count is still two, so this save raised no further message.
    ASSERT_EQ(2u, boxes.Shown.size()) << boxes.Last().Text.toStdString();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    // The row stores the unit's number; the lookup field turns it into the name shown in the grid.
    EXPECT_EQ("Tonne", Cell(form->grdYieldType, 0, "LU_HarvestUnit").toString());

    // A second primary is refused; cancelling leaves the yield types as stored.
    const QStringList before = Rows(ActivityTables);
    QTest::keyClick(form->grdYieldType, Qt::Key_Insert);
    EXPECT_EQ(sdsEdit, form->SetupState()) << "a new yield type starts the activity's edit";
    EXPECT_FALSE(form->chkPrimary->isChecked());
    QTest::keyClicks(form->dbedtProduceName, "Straw");
    Choose(form->cmbHarvestUnit, "Tonne");
    // Only the first yield type is made primary by itself. This click adds a second one, which the
    // form allows until the save checks the number of primaries.
    form->chkPrimary->click();
    form->actSave->trigger();
    ASSERT_EQ(3u, boxes.Shown.size());
    EXPECT_EQ("There may only be one Primary Yield Type", boxes.Last().Text);
    form->actCancel->trigger();
    // One cancel undoes both the activity's edit and the yield type added within it.
    EXPECT_EQ(before, Rows(ActivityTables));

    // A yield type deleted while browsing goes only with the activity's save.
    form->grdYieldType->setCurrentIndex(form->grdYieldType->Model()->index(0, 0));
    QTest::keyClick(form->grdYieldType, Qt::Key_Delete);
    EXPECT_EQ(sdsEdit, form->SetupState());
    form->actCancel->trigger();
    EXPECT_EQ(before, Rows(ActivityTables));

    // A row left without a name and unit is dropped without a word.
    form->actEdit->trigger();
    QTest::keyClick(form->grdYieldType, Qt::Key_Insert);
    // A row lacking both name and unit counts as never filled in. The count stays at three, unlike
    // the row above that had a name only and was refused.
    form->actSave->trigger();
    EXPECT_EQ(3u, boxes.Shown.size());
    EXPECT_EQ(before, Rows(ActivityTables));
}

TEST_P(CropActivitySetupTest, TheMachineryTemplateGivesTheCostPerHectareAndItsSum)
{
    AddActivity(1, "Boom spray", 20);
    Insert("Machinery", {{"MachineID", 5}, {"MachineName", "Sprayer"}});
    Insert("Machinery", {{"MachineID", 6}, {"MachineName", "Ute"}});
    auto form = Form();
    TBoxAnswerer boxes;
    Select(*form, "Boom spray");
    // The dialog's whole session is run from this function while the click on the details button
    // is still being handled.
    MachineryAnswer = [](TFrmActivitySetupMachineryCosts& aDialog) {
        EXPECT_EQ("Machinery Cost Details", aDialog.windowTitle());
        TMvDBGrid* grid = aDialog.dbgrdMachineCosts;
        aDialog.btndbAdd->click();
        aDialog.btnSave->click();
        // The refused save leaves the dialog open, which lets the same row be completed below.
        EXPECT_TRUE(aDialog.isVisible()) << "a row without a machine";
        Choose(aDialog.ComboMachines, "Sprayer");
        // Hourly amounts are divided by the work rate: 120 / 8 = 15 for the machine and 20 x 1.5 /
        // 8 = 3.75 for its fuel, together 18.75.
        SetCell(grid, 0, "CostPerHour", 120.0);
        SetCell(grid, 0, "WorkRate", 8.0);
        SetCell(grid, 0, "FuelperHour", 20.0);
        SetCell(grid, 0, "FuelCostperLitre", 1.5);
        EXPECT_DOUBLE_EQ(18.75, Cell(grid, 0, "CostPerHectare").toDouble()) << "15 + 3.75";
        EXPECT_EQ("Sprayer", Cell(grid, 0, "MachineName").toString());
        // No work rate: the cost per hectare typed stays.
        aDialog.btndbAdd->click();
        Choose(aDialog.ComboMachines, "Ute");
        SetCell(grid, 1, "CostPerHectare", 5.0);
        // With no work rate there is nothing to divide by, so entering an hourly cost must not
        // overwrite the 5 typed before it.
        SetCell(grid, 1, "CostPerHour", 50.0);
        EXPECT_DOUBLE_EQ(5, Cell(grid, 1, "CostPerHectare").toDouble());
        aDialog.btnSave->click();
        EXPECT_FALSE(aDialog.isVisible());
    };
    form->btnMacCostDetails->click();
    EXPECT_EQ(sdsEdit, form->SetupState()) << "the details open the activity's edit";
    // The activity takes the sum over the machines: 18.75 + 5 = 23.75.
    EXPECT_DOUBLE_EQ(23.75, form->dbedtMachineryCost->Value());
    form->actSave->trigger();
    ASSERT_TRUE(boxes.Shown.empty()) << boxes.Last().Text.toStdString();
    EXPECT_DOUBLE_EQ(23.75, Stored("SELECT \"MachineryCost\" FROM \"Act\"").toDouble());
    EXPECT_EQ(2, Stored("SELECT COUNT(*) FROM \"MachCost\" WHERE \"ActivityID\" = 1").toInt());

    // Cancel in the dialog undoes its changes; a cost typed on the activity drops the template.
    const QStringList before = Rows(ActivityTables);
    // Deletes a row and clears the rest before cancelling, so the dialog has to restore the whole
    // template and not just its last change.
    MachineryAnswer = [](TFrmActivitySetupMachineryCosts& aDialog) {
        aDialog.btndbDelete->click();
        aDialog.btnClear->click();
        aDialog.btnCancel->click();
    };
    form->btnMacCostDetails->click();
    // The edit opened by the details button is still saved, and it must write back the same rows
    // and cost.
    form->actSave->trigger();
    EXPECT_EQ(before, Rows(ActivityTables));
    form->actEdit->trigger();
    // 30 no longer agrees with the template's 23.75, so the save stores the typed cost and removes
    // the machine rows that would contradict it.
    form->dbedtMachineryCost->SetValue(30);
    form->actSave->trigger();
    EXPECT_DOUBLE_EQ(30, Stored("SELECT \"MachineryCost\" FROM \"Act\"").toDouble());
    EXPECT_EQ(0, Stored("SELECT COUNT(*) FROM \"MachCost\"").toInt());
}

TEST_P(CropActivitySetupTest, TheLabourTemplateReckonsByTheRateUnit)
{
    AddActivity(1, "Boom spray", 20);
    // The activity has a labour cost but no labour rows, so the dialog has to make its first row
    // from this 12.
    fDb->Execute(QStringLiteral("UPDATE \"Act\" SET \"LabourCost\" = 12"));
    // This machine's work rate of 8 is the only source for the hectares per hour that the new
    // labour row starts with.
    Insert("MachCost", {{"ActivityID", 1}, {"MachineID", 5}, {"WorkRate", 8.0}});
    auto form = Form();
    TBoxAnswerer boxes;
    Select(*form, "Boom spray");
    LabourAnswer = [](TFrmActivitySetupLabourCosts& aDialog) {
        EXPECT_EQ("Labour Cost Details", aDialog.windowTitle());
        TMvDBGrid* grid = aDialog.dbgrdLabourCosts;
        EXPECT_DOUBLE_EQ(12, Cell(grid, 0, "CostPerHectare").toDouble()) << "the activity's cost";
        EXPECT_EQ(96, Cell(grid, 0, "RateUnitID").toInt()) << "the dataset's hour";
        EXPECT_DOUBLE_EQ(8, Cell(grid, 0, "HectarePerHour").toDouble()) << "the machine's rate";
        EXPECT_TRUE(aDialog.TimeFormulaRequired());
        EXPECT_EQ("ha / Hr", grid->model()->headerData(1, Qt::Horizontal).toString());
        // With a time unit the cost per hour is divided by the hectares done in an hour: 40 / 4 =
        // 10.
        SetCell(grid, 0, "HectarePerHour", 4.0);
        SetCell(grid, 0, "CostPerHour", 40.0);
        EXPECT_DOUBLE_EQ(10, Cell(grid, 0, "CostPerHectare").toDouble()) << "40 / 4";
        // A litre is no time unit, so the same two fields change meaning, price per litre and
        // litres per hectare, and are multiplied. The headings must change with the formula, or
        // the figures would be misread.
        Choose(aDialog.cmbPurUnit, "L");
        EXPECT_FALSE(aDialog.TimeFormulaRequired());
        EXPECT_EQ("$ / L", grid->model()->headerData(0, Qt::Horizontal).toString());
        EXPECT_EQ("L / ha", grid->model()->headerData(1, Qt::Horizontal).toString());
        SetCell(grid, 0, "CostPerHour", 10.0);
        SetCell(grid, 0, "HectarePerHour", 3.0);
        EXPECT_DOUBLE_EQ(30, Cell(grid, 0, "CostPerHectare").toDouble()) << "3 x 10";
        // The two inputs gave 30, not 25, so they are emptied; left in place they would disagree
        // with the cost typed over them.
        SetCell(grid, 0, "CostPerHectare", 25.0);
        EXPECT_TRUE(Cell(grid, 0, "CostPerHour").isNull()) << "typed directly: no rate";
        EXPECT_TRUE(Cell(grid, 0, "HectarePerHour").isNull());
        aDialog.cxbtnSave->click();
    };
    form->btnLabourDetails->click();
    EXPECT_DOUBLE_EQ(25, form->dbedtLabourCost->Value());
    form->actSave->trigger();
    ASSERT_TRUE(boxes.Shown.empty()) << boxes.Last().Text.toStdString();
    EXPECT_DOUBLE_EQ(25, Stored("SELECT \"LabourCost\" FROM \"Act\"").toDouble());
    EXPECT_DOUBLE_EQ(25, Stored("SELECT \"CostPerHectare\" FROM \"LabourCosts\"").toDouble());
    // The unit chosen survives although the rate fields were cleared: 12 is the litre.
    EXPECT_EQ(12, Stored("SELECT \"RateUnitID\" FROM \"LabourCosts\"").toInt());

    // Cancelled, the dialog leaves the template as it was.
    const QStringList before = Rows(ActivityTables);
    // The dialog changes a cell and is then cancelled; the save that follows must not carry the 99
    // into the labour row or the activity.
    LabourAnswer = [](TFrmActivitySetupLabourCosts& aDialog) {
        SetCell(aDialog.dbgrdLabourCosts, 0, "CostPerHectare", 99.0);
        aDialog.cxbtnCancel->click();
    };
    form->btnLabourDetails->click();
    form->actSave->trigger();
    EXPECT_EQ(before, Rows(ActivityTables));
}

TEST_P(CropActivitySetupTest, AnActivityInTheHistoryStaysAndAnotherGoesWithItsDetails)
{
    AddActivity(1, "Header wheat", 10);
    AddActivity(2, "Header barley", 10);
    Insert("AH", {{"ActivityHistoryID", 1}, {"ActivityID", 1}});
    // Both activities get the same kinds of detail rows, so a delete that took too many or too few
    // would show in the counts.
    for (int id : {1, 2}) {
        Insert("MachCost", {{"ActivityID", id}, {"MachineID", 5}});
        Insert("LabourCosts", {{"ActivityID", id}, {"CostPerHour", 30.0}});
        Insert("YieldType", {{"ActivityID", id}, {"ProduceName", "Grain"}, {"HarvestUnitID", 30}});
    }
    auto form = Form();
    TBoxAnswerer boxes;
    Select(*form, "Header wheat");
    const QStringList before = Rows(ActivityTables);
    // The first answer confirms the delete and the second closes the message that refuses it. The
    // history check thus comes after the question.
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);
    EXPECT_EQ(before, Rows(ActivityTables));

    // Its own row refuses to go: its details stay as well.
    Select(*form, "Header barley");
    // The refusal is on the activity's own row, so any detail rows already deleted have to come
    // back for the tables to match the snapshot.
    RefuseOn("Act", "DELETE");
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    EXPECT_TRUE(Said(boxes.Last()).contains("refused")) << Said(boxes.Last()).toStdString();
    EXPECT_EQ(before, Rows(ActivityTables));
    AllowAgain("Act");

    // The activity is selected again, so the next attempt does not depend on what the failed
    // delete left selected.
    Select(*form, "Header barley");
    boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    // Two rows were put in each of these tables, so one left means that only the deleted
    // activity's rows went.
    for (const char* table : {"MachCost", "LabourCosts", "YieldType", "Act"})
        EXPECT_EQ(1, Stored(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt())
            << table;
    EXPECT_EQ(QStringList({"Header wheat"}), Activities(*form));
}

TEST_P(CropActivitySetupTest, ASaveFailingPartWayLeavesEveryRow)
{
    AddActivity(1, "Boom spray", 20);
    // The template's 18.75 equals the cost set on the activity below, so the two agree at first.
    // Only the 30 typed later gives the save a reason to drop the template.
    Insert("MachCost", {{"ActivityID", 1}, {"MachineID", 5}, {"CostPerHectare", 18.75}});
    fDb->Execute(QStringLiteral("UPDATE \"Act\" SET \"MachineryCost\" = 18.75"));
    auto form = Form();
    TBoxAnswerer boxes;
    Select(*form, "Boom spray");
    const QStringList before = Rows(ActivityTables);
    // The activity is written first, then its template is dropped, which fails.
    RefuseOn("MachCost", "DELETE");
    form->actEdit->trigger();
    QTest::keyClicks(form->dbmemNotes, "Wide boom");
    form->dbedtMachineryCost->SetValue(30);
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_TRUE(Said(boxes.Last()).contains("refused")) << Said(boxes.Last()).toStdString();
    // The notes and the new cost were written before the failure, so the rows match only if the
    // save is undone as a whole.
    EXPECT_EQ(before, Rows(ActivityTables));
    // The return to browsing is waited for with a time limit, as it need not be finished when the
    // save's trigger returns. The notes are read only after it.
    WaitFor([&] { return form->SetupState() == sdsBrowse; }, 2000);
    // The form shows the stored, empty notes again and not the words typed before the failed save.
    EXPECT_EQ("", form->dbmemNotes->toPlainText());
}

TEST_P(CropActivitySetupTest, AGeneralActivityTakesATotalOrAnAmountPerHectare)
{
    AddActivity(4, "Fence repair", 3);
    auto form = Form();
    Select(*form, "Fence repair");
    EXPECT_FALSE(form->dbedtZuzTotal->isEnabled()) << "no expense ticked";
    form->actEdit->trigger();
    // Ticking the box opens both amounts; which one stays open depends on the amount filled first.
    form->chkExpense->click();
    EXPECT_TRUE(form->dbedtZuzTotal->isEnabled());
    EXPECT_TRUE(form->dbedtZuzPH->isEnabled());
    form->dbedtZuzTotal->SetValue(150);
    // Only one of the two amounts may be given, so entering the total of 150 shuts the other.
    EXPECT_FALSE(form->dbedtZuzPH->isEnabled()) << "a total locks the amount per hectare";
    form->actSave->trigger();
    EXPECT_DOUBLE_EQ(150, Stored("SELECT \"ZuzTotal\" FROM \"Act\"").toDouble());
    EXPECT_TRUE(Stored("SELECT \"Zuz\" FROM \"Act\"").toBool());

    form->actEdit->trigger();
    // The second click unticks the box, which shuts the amounts at once; the stored total changes
    // with the save.
    form->chkExpense->click();
    EXPECT_FALSE(form->dbedtZuzTotal->isEnabled());
    form->actSave->trigger();
    // A null would also read as 0 here, so the check holds whether the amount is emptied or set to
    // zero.
    EXPECT_DOUBLE_EQ(0, Stored("SELECT \"ZuzTotal\" FROM \"Act\"").toDouble())
        << "unticked, the amounts go";
}

TEST_P(CropActivitySetupTest, WithoutTheSetUpAccessTheCatalogueAndTemplatesAreOnlyShown)
{
    AddActivity(1, "Boom spray", 20);
    // The template says 9 while no machinery cost is set on the activity. A form with access would
    // have to settle that difference; this one must leave both as they are.
    Insert("MachCost", {{"ActivityID", 1}, {"MachineID", 5}, {"CostPerHectare", 9.0}});
    // The empty braces make an empty set of grants and do not call up the default argument.
    auto form = Form({});
    Select(*form, "Boom spray");
    EXPECT_TRUE(form->IsReadOnly());
    for (QAction* action : {form->actNew, form->actEdit, form->actDelete, form->actSave})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->cmbActivityType, form->dbedtActivityName, form->dbedtMachineryCost,
             form->dbmemNotes, form->chkActive})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Asked relative to the form, so the answer does not depend on whether anything above the form
    // is enabled.
    EXPECT_TRUE(form->btnMacCostDetails->isEnabledTo(form.get())) << "the template can be seen";
    const QStringList before = Rows(ActivityTables);
    // The dialog takes over the read-only state: its row can be looked at, but adding, saving and
    // typing in cells are shut, and Cancel is the way out.
    MachineryAnswer = [](TFrmActivitySetupMachineryCosts& aDialog) {
        EXPECT_TRUE(aDialog.IsReadOnly());
        EXPECT_FALSE(aDialog.btnSave->isEnabled());
        EXPECT_FALSE(aDialog.btndbAdd->isEnabled());
        EXPECT_FALSE(aDialog.dbgrdMachineCosts->Options().testFlag(TMvDBGrid::dgEditing));
        EXPECT_EQ(1, aDialog.dbgrdMachineCosts->model()->rowCount());
        aDialog.btnCancel->click();
    };
    form->btnMacCostDetails->click();
    // With access the same click would start an edit; here the form stays in browse.
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(before, Rows(ActivityTables)) << "the mismatched template is kept";
}

TEST_P(CropActivitySetupTest, TheContainerMakesTheFormWithItsServices)
{
    AddActivity(1, "Boom spray", 20);
    // Declared before the form, so the form is destroyed first and the container with its services
    // outlasts it.
    TContainer container;
    BuildSetupFormContainer(container, fDb.get());
    const auto form = container.Resolve<TfrmCropActivitySetup>();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(form.get(), frmCropActivitySetup);
    // The form is writable, so the access service it got from the container grants the set-up
    // item.
    EXPECT_FALSE(form->IsReadOnly());
    EXPECT_EQ(QStringList({"Boom spray"}), Activities(*form));
}

TEST_P(CropActivitySetupTest, TheListReportShowsTheActivitiesByTypeWithTheirCosts)
{
    AddActivity(1, "Header wheat", 10);
    AddActivity(2, "Boom spray", 20);
    fDb->Execute(QStringLiteral("UPDATE \"Act\" SET \"MachineryCost\" = 18.75 WHERE "
                                "\"ActivityID\" = 2"));
    // Made directly and not through Form(), which returns the base class, where the report method
    // cannot be called from here.
    TPrintableActivities form(
        nullptr, std::make_shared<TGrantedItems>(std::set<int32_t>{CroppingSetupAccessItem}),
        TMainDatabaseFactory([this] { return fDb.get(); }));
    const auto pages = PrintedPages([&form] { form.PrintList(); });
    ASSERT_EQ(1u, pages.size());
    // The page has the title, one further line not checked here, and a line for each activity. The
    // assertion also guards the indexes used below.
    ASSERT_EQ(4, pages[0].size()) << pages[0].join('\n').toStdString();
    EXPECT_EQ("Act Report", pages[0][0]);
    // The rows are ordered by type name and begin with it, so Harvesting precedes Spraying.
    EXPECT_TRUE(pages[0][2].startsWith("Harvesting Header wheat")) << pages[0][2].toStdString();
    EXPECT_TRUE(pages[0][3].startsWith("Spraying Boom spray")) << pages[0][3].toStdString();
    EXPECT_TRUE(pages[0][3].contains("18.75")) << pages[0][3].toStdString();
}

// Supplies the engines for this fixture's TEST_P bodies, which do not run without an
// instantiation.
QV_ON_EACH_ENGINE(CropActivitySetupTest);
