/*
 * Runs the labour and machinery cost dialogs and the notes editor against a real store whose
 * activity row is already in edit state. The tests press the forms' own buttons and keys, then
 * check the store's tables to see what was kept, undone or totalled. The fixture seeds the lookup
 * rows, builds the store, puts an activity into edit and opens a dialog on it, in that order.
 * Closed forms delete themselves later, so tests hold them in a QPointer and each form has to be
 * gone before the store is freed.
 */
#include "core/signals/mvSignalClient.h"
#include "crops/forms/activities/CropActivityCostDetailsH.h"
#include "crops/forms/activities/CropNotesEditH.h"
#include "crops/forms/tests/CropTestLocale.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The cost dialogs and the notes editor over an activity being edited in the store: activity 4
// with an area of 10 ha, labour cost templates for activities 5 (unit 21, "Hr", a time unit),
// 6 (unit 22, "t", a weight) and 7 (a unit that is gone).
class CropCostDetails : public CropActivityTest
{
protected:
    // A skip raised in the base SetUp only leaves that function, so this one has to ask IsSkipped
    // itself before it touches the tables. After a skip fLocale and fStore stay null, which the
    // resets in TearDown accept.
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        fLocale = std::make_unique<TCropTestLocale>();
        Insert("MeasUnit", {{"Measurement Units ID", 21},
                            {"Abbrev", "Hr"},
                            {"Description", "Hour"},
                            {"Abbrev Plural", "Hrs"},
                            {"Measurement Type ID", 13}});
        Insert("MeasUnit", {{"Measurement Units ID", 22},
                            {"Abbrev", "t"},
                            {"Description", "Tonne"},
                            {"Abbrev Plural", "tonnes"},
                            {"Measurement Type ID", 2}});
        Insert("LabourCosts", {{"ActivityID", 5}, {"RateUnitID", 21}});
        Insert("LabourCosts", {{"ActivityID", 6}, {"RateUnitID", 22}});
        // Unit 99 has no MeasUnit row, so this template exists but its unit can't be found.
        // Activity 4 differs from it by having no LabourCosts row at all.
        Insert("LabourCosts", {{"ActivityID", 7}, {"RateUnitID", 99}});
        Insert("Client", {{"Client Name", "Smith"}, {"Client Given Name", "Jo"}});
        Insert("Machinery", {{"MachineID", 3}, {"MachineName", "Tractor"}});
        fStore = NewStore();
    }
    void TearDown() override
    {
        // The dialogs closed are freed before the store they work on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fStore.reset();
        fLocale.reset();
        CropActivityTest::TearDown();
    }

    // The activity row in edit state, as an activity form leaves it for the dialogs.
    void EditActivity(int aActivityID = 4)
    {
        TMvMemTable& activity = fStore->tblActivityHistory;
        // Tests that loop over cases call this again while the previous activity is still in edit.
        // That edit is dropped first, so each case starts on a fresh row.
        if (activity.State() != TDbDataSetState::dsBrowse)
            activity.Cancel();
        activity.Append();
        activity.SetFieldValue("ActivityTypeID", 20);
        activity.SetFieldValue("ActivityID", aActivityID);
        // The area turns costs per hectare into totals: 12.5 per hectare becomes 125, and 4
        // becomes 40.
        activity.SetFieldValue("ActivityArea", 10.0);
        activity.Post();
        // The row is posted before it is edited, so the dialogs meet an existing row in edit state
        // and not one still being inserted.
        activity.Edit();
    }

    // The dialog is returned as a raw pointer that no fixture member owns. A test either closes it
    // through a button, after which it frees itself, or deletes it. The read-only state is set
    // before the dialog is first shown.
    template <class TDialog> TDialog* Show(bool aReadOnly = false)
    {
        auto* dialog = new TDialog(*fStore);
        dialog->SetIsReadOnly(aReadOnly);
        dialog->show();
        return dialog;
    }

    static QString Title(TMvDBGrid* aGrid, int aColumn)
    {
        // Titles are read through the model's header data, so the tests see what the grid would
        // paint and not a setting on the column.
        return aGrid->model()->headerData(aColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    static QStringList Titles(TMvDBGrid* aGrid)
    {
        QStringList titles;
        for (int c = 0; c < aGrid->model()->columnCount(); ++c)
            titles << Title(aGrid, c);
        return titles;
    }

    // Members are destroyed in reverse order, which would free the locale before the store.
    // TearDown resets both explicitly to get the opposite order, so keep those resets.
    std::unique_ptr<TdmCropActivity> fStore;
    std::unique_ptr<TCropTestLocale> fLocale;
};

} // namespace

TEST_P(CropCostDetails, TheLabourTitlesFollowTheActivitysTemplateUnit)
{
    struct TCase
    {
        const char* Name;
        int ActivityID;
        QStringList Titles;
    };
    // A time unit divides the area, as in "ha / Hr", while another unit is counted per area.
    // Activity 6 leads to unit 22, whose plural gives "tonnes" and whose abbreviation gives "$ /
    // t" and "t / ha". With the unit gone, the hours titles fall back to those of no template, but
    // the price title is left as a bare "$ ".
    const TCase cases[] = {
        {"no template", 4, {"Labour", "Hours", "$ / Hour", "ha/Hour", "$ Cost", "$ /ha"}},
        {"a time unit", 5, {"Labour", "Hrs", "$ / Hr", "ha / Hr", "$ Cost", "$ /ha"}},
        {"another unit", 6, {"Labour", "tonnes", "$ / t", "t / ha", "$ Cost", "$ /ha"}},
        {"the unit is gone", 7, {"Labour", "Hours", "$ ", "ha/Hour", "$ Cost", "$ /ha"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EditActivity(c.ActivityID);
        QPointer dialog = Show<TFrmLabourActivityCostDetails>();
        EXPECT_EQ(dialog->windowTitle(), "Labour Cost Details");
        EXPECT_EQ(Titles(dialog->dbgrdLabourCosts()), c.Titles);
        dialog->btnCancel->click();
        // Closing only schedules the deletion, so the pointer turns null some time after the click
        // and has to be waited for.
        EXPECT_TRUE(WaitFor([&] { return dialog.isNull(); })) << "the dialog frees itself";
    }
}

TEST_P(CropCostDetails, TheMachineryTitlesTakeTheCurrencyAndTheirGroups)
{
    EditActivity();
    QPointer dialog = Show<TFrmActivityMachineryCosts>();
    EXPECT_EQ(dialog->windowTitle(), "Machine Cost Details");
    EXPECT_EQ(Titles(dialog->dbgrdMachineCosts()),
              (QStringList{"Machine", "$ /hr", "ha/hr", "Meter\nStart", "Meter\nFinish", "Hours",
                           "Fuel\nL/hr", "Fuel\n$ /L", "Fuel\nLitres", "$ Total", "$ /ha"}));
    // Of these two cost columns the user may type only the cost per hectare. The grey check in the
    // next test expects the same split.
    EXPECT_TRUE(dialog->dbgrdMachineCosts()->ColumnReadOnly("MachineryCost"));
    EXPECT_FALSE(dialog->dbgrdMachineCosts()->ColumnReadOnly("CostPerHectare"));
    delete dialog;
}

TEST_P(CropCostDetails, TitlesStandRightButTheLookupsAndReadOnlyColumnsAreGrey)
{
    EditActivity();
    // Cell backgrounds are read from row 0, so each table needs a row before its dialog opens.
    for (TMvMemTable* rows : {&fStore->tblLabourCostHistory, &fStore->tblMachineryCostHistory}) {
        rows->Append();
        rows->Post();
    }
    const auto check = [](TFrmCropActivityCostDetailsBase& aDialog, TMvDBGrid* aGrid,
                          const QString& aLeft, const QStringList& aGrey) {
        TMvDataSourceModel* model = aGrid->Model();
        // A failed ASSERT returns from this lambda only; the test itself goes on and still closes
        // the dialog.
        ASSERT_GT(model->rowCount(), 0);
        const QVariant grey = aDialog.palette().color(QPalette::Button);
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString field = model->ColumnFields().value(c);
            const auto align =
                model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
            EXPECT_EQ(field != aLeft, align.testFlag(Qt::AlignRight)) << field.toStdString();
            // A column that isn't grey must give an invalid QVariant, meaning the model sets no
            // background at all. A white brush would fail here.
            EXPECT_EQ(aGrey.contains(field) ? grey : QVariant(),
                      model->data(model->index(0, c), Qt::BackgroundRole))
                << field.toStdString();
        }
    };
    QPointer labour = Show<TFrmLabourActivityCostDetails>();
    check(*labour, labour->dbgrdLabourCosts(), "LabourName", {"LabourCost", "CostPerHectare"});
    labour->btnCancel->click();
    QPointer machinery = Show<TFrmActivityMachineryCosts>();
    check(*machinery, machinery->dbgrdMachineCosts(), "MachineName", {"MachineryCost"});
    machinery->btnCancel->click();
}

TEST_P(CropCostDetails, CancelUndoesEveryRowAndSaveHandsTheRowsToTheTotals)
{
    EditActivity();
    TMvMemTable& labour = fStore->tblLabourCostHistory;
    QPointer dialog = Show<TFrmLabourActivityCostDetails>();
    dialog->btnDeleteClick();
    EXPECT_EQ(labour.RecordCount(), 0) << "Delete on no rows does nothing";
    for (int i = 0; i < 3; ++i)
        dialog->btnNew->click();
    // The last New leaves its row open, so it is posted to make all three rows stored ones. Cancel
    // then has to take back posted rows as well as an unfinished one.
    fStore->dsLabourCostHistory.Post();
    EXPECT_EQ(labour.RecordCount(), 3);
    dialog->btnCancel->click();
    EXPECT_EQ(labour.RecordCount(), 0) << "the three rows are gone";

    dialog = Show<TFrmLabourActivityCostDetails>();
    // The second row is still unposted when Save is clicked, so the total of 7.5 + 5.0 = 12.5 also
    // shows that Save takes in the open row.
    for (double perHectare : {7.5, 5.0}) {
        dialog->btnNew->click();
        labour.SetFieldValue("CostPerHectare", perHectare);
    }
    dialog->btnSave->click();
    EXPECT_EQ(labour.RecordCount(), 2);
    EXPECT_FALSE(labour.InTransaction()) << "the dialog's transaction is committed";
    TMvMemTable& activity = fStore->tblActivityHistory;
    // The totals are read from the activity's current row without posting it: 12.5 per hectare
    // over 10 ha gives 125.
    EXPECT_DOUBLE_EQ(activity.FieldValue("LabourCostPerHectare").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(activity.FieldValue("LabourCost").toDouble(), 125);

    // Clear takes every row, and Cancel brings them back.
    dialog = Show<TFrmLabourActivityCostDetails>();
    dialog->cxButton1->click();
    EXPECT_EQ(labour.RecordCount(), 0);
    dialog->btnCancel->click();
    EXPECT_EQ(labour.RecordCount(), 2);
}

TEST_P(CropCostDetails, SavingTheMachineryRowsRecomputesTheMachineryTotals)
{
    EditActivity();
    TMvMemTable& machinery = fStore->tblMachineryCostHistory;
    TNewSignalClient listener;
    QStringList heard;
    listener.RegisterKey("fTCTCS");
    // Text and number are joined into one string per signal, so the comparison below checks the
    // content, the order and the count together. A second signal from one Save would fail it.
    listener.SetOnSignalChange(
        [&](TNewSignalClient*, const QString&, const QString& aText, int32_t aInfo,
            const TObjectPtr&) { heard << QString("%1 %2").arg(aText).arg(aInfo); });
    QPointer dialog = Show<TFrmActivityMachineryCosts>();
    dialog->btnNew->click();
    machinery.SetFieldValue("MachineID", 3);
    machinery.SetFieldValue("CostPerHectare", 4.0);
    dialog->btnSave->click();
    EXPECT_EQ(heard, (QStringList{"fCAMachineryCost_Close -1"}));
    TMvMemTable& activity = fStore->tblActivityHistory;
    EXPECT_DOUBLE_EQ(activity.FieldValue("MachineryCostPerHectare").toDouble(), 4);
    EXPECT_DOUBLE_EQ(activity.FieldValue("MachineryCost").toDouble(), 40);
    // The test set only MachineID, so the name has to come from the lookup of machine 3.
    EXPECT_EQ(machinery.FieldValue("MachineName").toString(), "Tractor");
}

TEST_P(CropCostDetails, TheDeleteKeyAsksFirst)
{
    EditActivity();
    TMvMemTable& machinery = fStore->tblMachineryCostHistory;
    QPointer dialog = Show<TFrmActivityMachineryCosts>();
    dialog->btnNew->click();
    fStore->dsMachineryCostHistory.Post();
    TBoxAnswerer boxes;
    // The answers are used in order: the first Delete key meets No and keeps the row, the second
    // meets Yes and removes it.
    boxes.Answers = {"btnNo", "btnYes"};
    TMvDBGrid* grid = dialog->dbgrdMachineCosts();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(machinery.RecordCount(), 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(machinery.RecordCount(), 0);
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Last().Text, "Delete record?");
    // The deleted row was also added in this dialog, so undoing everything leads back to no rows.
    // Rows saved before the dialog opened would return, as in the Clear case above.
    dialog->btnCancel->click();
    EXPECT_EQ(machinery.RecordCount(), 0);
}

TEST_P(CropCostDetails, TheDialogsTellTheStoreWhichFieldTheUserIsIn)
{
    EditActivity();
    // A field name is put in beforehand, because an already empty value couldn't show that opening
    // the dialog clears it.
    fStore->SetCostField("ActivityCost");
    QPointer labour = Show<TFrmLabourActivityCostDetails>();
    EXPECT_TRUE(fStore->CostField().isEmpty()) << "cleared when the dialog is created";
    labour->btnNew->click();
    fStore->dsLabourCostHistory.Post();
    TMvDBGrid* grid = labour->dbgrdLabourCosts();
    // Column 3 is the "ha/Hour" column. Moving the current cell is enough to report its field; no
    // editing is needed.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    EXPECT_EQ(fStore->LabourField(), "HectarePerHour");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), 4) << "Enter moves to the next cell";
    EXPECT_EQ(fStore->LabourField(), "LabourCost");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_TRUE(labour->comboLabours()->isVisible()) << "the editor of the Labour column";
    emit labour->comboLabours()->activated(0);
    EXPECT_EQ(fStore->LabourField(), "LabourName");
    labour->btnCancel->click();

    QPointer machinery = Show<TFrmActivityMachineryCosts>();
    machinery->btnNew->click();
    fStore->dsMachineryCostHistory.Post();
    grid = machinery->dbgrdMachineCosts();
    grid->setCurrentIndex(grid->model()->index(0, 5));
    EXPECT_EQ(fStore->MachineryField(), "TotalHours");
    // The current cell is still in column 5, so the change from TotalHours comes from the combo's
    // own signal. It reports the key field MachineID, although the column shows MachineName.
    emit machinery->comboMachines()->activated(0);
    EXPECT_EQ(fStore->MachineryField(), "MachineID");
    machinery->btnCancel->click();
}

TEST_P(CropCostDetails, ReadOnlyLeavesOnlyCancelAndABrowsingGrid)
{
    EditActivity();
    QPointer dialog = Show<TFrmLabourActivityCostDetails>(true);
    for (QPushButton* button :
         {dialog->btnNew, dialog->btnDelete, dialog->btnSave, dialog->cxButton1})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(dialog->btnCancel->isEnabled());
    TMvDBGrid* grid = dialog->dbgrdLabourCosts();
    // The grid itself stays enabled, so the rows can still be browsed; only its editing option is
    // taken away.
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(grid->Options().testFlag(TMvDBGrid::dgEditing));
    // The state can be switched back on an open dialog, and both the buttons and the grid's
    // editing must follow.
    dialog->SetIsReadOnly(false);
    EXPECT_TRUE(dialog->btnSave->isEnabled());
    EXPECT_TRUE(grid->Options().testFlag(TMvDBGrid::dgEditing));
    dialog->btnCancel->click();
}

// --- the notes editor ---------------------------------------------------------------------------

TEST_P(CropCostDetails, TheNotesEditorSavesIntoTheRowOrPutsTheNoteBack)
{
    struct TCase
    {
        const char* Name;
        QVariant Note;
        const char* Button;
        QVariant Stored;
    };
    // Cancel doesn't restore a blank note literally: the two spaces come back as a null value, not
    // as "  ".
    const TCase cases[] = {
        {"Save keeps the typing", "Wet", "btnSave", "Wet, then dry"},
        {"Cancel puts the note back", "Wet", "btnCancel", "Wet"},
        {"Cancel of a blank note clears it", "  ", "btnCancel", QVariant()},
    };
    TMvMemTable& activity = fStore->tblActivityHistory;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EditActivity();
        activity.SetFieldValue("Notes", c.Note);
        // Posting leaves the activity in browse state, so the edit state checked below can only
        // come from attaching the data source.
        activity.Post();
        QPointer editor = new TFrmCropNotesEdit;
        EXPECT_FALSE(editor->btnSave->isEnabled()) << "no data source yet";
        editor->SetNotesDataSource(&fStore->dsActivityHistory);
        EXPECT_EQ(activity.State(), TDbDataSetState::dsEdit) << "put into edit";
        editor->show();
        EXPECT_EQ(editor->dbmemNotes->toPlainText(), c.Note.toString());
        editor->dbmemNotes->setPlainText("Wet, then dry");
        // The button is looked up by the object name in the case table, so renaming it in the form
        // breaks this test.
        Child<QPushButton>(*editor, c.Button)->click();
        EXPECT_EQ(activity.State(), TDbDataSetState::dsEdit) << "saved with the activity";
        EXPECT_EQ(activity.FieldValue("Notes"), c.Stored);
        EXPECT_TRUE(WaitFor([&] { return editor.isNull(); }));
    }
}

TEST_P(CropCostDetails, EscInTheNotesAsksOnlyAfterAChange)
{
    struct TCase
    {
        const char* Name;
        bool Type;
        const char* Answer;
        bool Closed;
        QString Stored;
    };
    // A null Answer means that no question is expected. In the last case the editor stays open and
    // the field already holds the typed "Dry", although nothing was saved through the button.
    const TCase cases[] = {
        {"unchanged: closes", false, nullptr, true, "Wet"},
        {"Save", true, "btnYes", true, "Dry"},
        {"Don't Save", true, "btnNo", true, "Wet"},
        {"Cancel stays", true, "btnCancel", false, "Dry"},
    };
    TMvMemTable& activity = fStore->tblActivityHistory;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EditActivity();
        activity.SetFieldValue("Notes", "Wet");
        QPointer editor = new TFrmCropNotesEdit;
        editor->SetNotesDataSource(&fStore->dsActivityHistory);
        editor->show();
        if (c.Type)
            editor->dbmemNotes->setPlainText("Dry");
        TBoxAnswerer boxes;
        if (c.Answer)
            boxes.Answers = {c.Answer};
        editor->dbmemNotes->setFocus();
        QTest::keyClick(editor->dbmemNotes, Qt::Key_Escape);
        ASSERT_EQ(boxes.Shown.size(), c.Type ? 1u : 0u);
        if (c.Type)
            EXPECT_EQ(boxes.Last().Title, "Keep the changes to the note?");
        EXPECT_EQ(activity.FieldValue("Notes").toString(), c.Stored);
        // Waiting for an editor that should stay open always uses up the whole limit, so that case
        // gets 100 instead of 8000.
        EXPECT_EQ(WaitFor([&] { return editor.isNull(); }, c.Closed ? 8000 : 100), c.Closed);
        // Only the "Cancel stays" case gets here. The memo must be usable again with its text
        // intact, and since nothing closes this editor it is deleted by hand.
        if (editor) {
            EXPECT_TRUE(editor->dbmemNotes->isEnabled());
            EXPECT_EQ(editor->dbmemNotes->toPlainText(), "Dry");
            delete editor;
        }
    }
}

TEST_P(CropCostDetails, AReadOnlyNoteCannotBeChanged)
{
    EditActivity();
    auto editor = std::make_unique<TFrmCropNotesEdit>();
    // Read-only is set before the data source, so this also checks that attaching a source doesn't
    // enable Save again.
    editor->SetIsReadOnly(true);
    editor->SetNotesDataSource(&fStore->dsActivityHistory);
    EXPECT_FALSE(editor->dbmemNotes->isEnabled());
    EXPECT_FALSE(editor->btnSave->isEnabled());
    EXPECT_TRUE(editor->btnCancel->isEnabled());
}

// TEST_P bodies run only for the parameters their suite is instantiated with, so without this line
// none of the tests above would run.
QV_ON_EACH_ENGINE(CropCostDetails);
