// The tests and monitoring form over a small farm, opened through the dispatcher: the type and
// rows from the heading, the set-up's rows and cost for the ticked paddocks, the cost rescaled
// as paddocks are ticked, typed costs, results kept at save, and a save the database refuses
// part-way.

#include "crops/forms/activities/CropActivityMonitoringAndTestH.h"
#include "crops/forms/setup/CropActivityMonitoringSetupH.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/forms/tests/CropSelectionFormTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// The two numbers are activity types, and SetUp also uses them as the ActivityID of the one
// activity of each type. In AddActivity(1, Tests, 50, {1}) the second argument is the type and the
// third the activity.
constexpr int16_t Tests = 50;
constexpr int16_t Monitoring = 65;

// Each test starts from one soil test with two template rows and one insect count with one. The
// expected costs rest on the paddocks' areas: Paddock 1 counts as 10 hectares (a total of 80 is 8
// per hectare) and Paddock 2 as 5 (100 for the first alone becomes 150 for both), so other areas
// would change the figures below.
class CropActivityMonitoringAndTestTest : public CropSelectionFormTest
{
protected:
    void SetUp() override
    {
        CropSelectionFormTest::SetUp();
        // A skip raised in the base's SetUp returns from that method alone, so this one has to
        // stop by itself before it inserts into a database that may not be there.
        if (IsSkipped())
            return;
        Insert("Act", {{"ActivityID", 50},
                       {"Activity", "Soil test"},
                       {"ActivityTypeID", Tests},
                       {"Active", true},
                       {"TotalActivityCost", 80.0}});
        Insert("Act", {{"ActivityID", 65},
                       {"Activity", "Insect count"},
                       {"ActivityTypeID", Monitoring},
                       {"Active", true}});
        // The order matters: pH becomes row 0 of the grid and Nitrogen row 1, and the tests below
        // address the rows by these numbers.
        for (const char* name : {"pH", "Nitrogen"})
            Insert("ActTestList", {{"ActivityID", 50},
                                   {"Name", name},
                                   {"ShortName", QString(name).left(2)},
                                   {"MeasureUnit", "mg/kg"},
                                   {"LowerLimit", 1.0},
                                   {"UpperLimit", 9.0}});
        Insert("ActMon", {{"ActivityID", 65}, {"Name", "Aphids"}, {"Shortname", "Aph"}});
    }
    TFrmCropActivityMonitoringAndTest* OpenNew(int16_t aType, const QString& aPaddock)
    {
        return CropSelectionFormTest::OpenNew<TFrmCropActivityMonitoringAndTest>(aType, aPaddock);
    }
    static QStringList Names(TMvMemTable& aRows)
    {
        QStringList names;
        // Walking the rows moves the dataset's own cursor and leaves it at the end, so a caller
        // must not rely on the current row afterwards.
        for (aRows.First(); !aRows.Eof(); aRows.Next())
            names << aRows.FieldValue("Name").toString();
        return names;
    }
};

} // namespace

TEST_P(CropActivityMonitoringAndTestTest, TheHeadingChoosesTheRowsAndTheSetUpFillsThem)
{
    const struct
    {
        int16_t Type;
        const char* Activity;
        QStringList Rows;
    } cases[] = {{Tests, "Soil test", {"pH", "Nitrogen"}},
                 {Monitoring, "Insect count", {"Aphids"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        TFrmCropActivityMonitoringAndTest* form = OpenNew(c.Type, "Paddock 1");
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(c.Type, form->ActivityType());
        TdmCropActivity& store = Store();
        TMvDataSource* shown =
            c.Type == Tests ? &store.dsActivityTestListHistory : &store.dsActivityMonitoringHistory;
        EXPECT_EQ(shown, form->dbgrdMonitorTest->DataSource());
        EXPECT_EQ(-1, form->ComboActivity->findText(c.Type == Tests ? "Insect count" : "Soil test"))
            << "only the type's activities are offered";
        Choose(*form, c.Activity);
        EXPECT_EQ(c.Rows, Names(*static_cast<TMvMemTable*>(shown->DataSet())));
        EXPECT_EQ(c.Rows.size(), form->dbgrdMonitorTest->model()->rowCount());

        // Any other heading changes neither.
        form->ApplyHeading("Fertilising");
        EXPECT_EQ(c.Type, form->ActivityType());
        EXPECT_EQ(shown, form->dbgrdMonitorTest->DataSource());
        // The headings come in capitals and in small letters because ApplyHeading takes them in
        // either case; a form on Tests goes to Monitoring, and the other way round.
        form->ApplyHeading(c.Type == Tests ? "MONITORING" : "tests");
        EXPECT_EQ(c.Type == Tests ? Monitoring : Tests, form->ActivityType());
        form->CancelActivity();
        fHost.reset();
    }
}

// The saved activity costs 100 at 10 per hectare, so it was for 10 hectares, Paddock 1 alone. The
// form keeps an original cost and area to scale from; a cost worked out from the last total alone
// could not come back to 100 after the step where it was 0.
TEST_P(CropActivityMonitoringAndTestTest, TheCostScalesWithTheTickedAreaFromTheAreaItWasFor)
{
    AddActivity(1, Tests, 50, {1}, {{"ActivityCost", 100.0}, {"ActivityCostPerHectare", 10.0}});
    TFrmCropActivityMonitoringAndTest* form = Open<TFrmCropActivityMonitoringAndTest>(Tests, 1);
    ASSERT_NE(nullptr, form);
    EXPECT_DOUBLE_EQ(100, form->edtActivityCost->Value());
    EXPECT_DOUBLE_EQ(10, form->edtActCostPH->Value());

    // The steps run on one form, each from the state the last one left: 100 / 10 x 15 = 150 with
    // both paddocks, 100 with the first alone, 0 with none, then 100 again. The rate stays at 10
    // throughout, even with no area to divide by.
    const struct
    {
        const char* Paddock;
        bool Ticked;
        double Cost, PerHectare;
    } steps[] = {
        {"Paddock 2", true, 150, 10},
        {"Paddock 2", false, 100, 10},
        // No paddock ticked: nothing to scale to.
        {"Paddock 1", false, 0, 10},
        {"Paddock 1", true, 100, 10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.Paddock) + (s.Ticked ? " ticked" : " unticked"));
        Tick(s.Paddock, s.Ticked);
        EXPECT_DOUBLE_EQ(s.Cost, Field("ActivityCost"));
        EXPECT_DOUBLE_EQ(s.Cost, form->edtActivityCost->Value());
        EXPECT_DOUBLE_EQ(s.PerHectare, form->edtActCostPH->Value());
    }

    // A cost typed is the cost of the paddocks ticked when it was typed.
    Type(form->edtActivityCost, "300");
    EXPECT_DOUBLE_EQ(30, form->edtActCostPH->Value());
    // The focus leaves the cost box and pending events run before the original cost is read, so
    // the typed 300 has been taken in as the new starting point. From there 300 / 10 x 15 gives
    // 450 with Paddock 2.
    form->edtActCostPH->setFocus();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(300, form->OriginalActivityCost());
    Tick("Paddock 2", true);
    EXPECT_DOUBLE_EQ(450, Field("ActivityCost"));
    Tick("Paddock 2", false);
    EXPECT_DOUBLE_EQ(300, Field("ActivityCost"));

    // A rate typed gives the total for the activity's area.
    Type(form->edtActCostPH, "12");
    EXPECT_DOUBLE_EQ(120, Field("ActivityCost"));
    EXPECT_DOUBLE_EQ(120, form->edtActivityCost->Value());
}

TEST_P(CropActivityMonitoringAndTestTest, ANewTestTakesTheSetUpCostAndKeepsItsResultsAtSave)
{
    TFrmCropActivityMonitoringAndTest* form = OpenNew(Tests, "Paddock 1");
    ASSERT_NE(nullptr, form);
    Choose(*form, "Soil test");
    EXPECT_DOUBLE_EQ(80, Field("ActivityCost"));
    EXPECT_DOUBLE_EQ(8, Field("ActivityCostPerHectare"));
    EXPECT_DOUBLE_EQ(80, form->edtActivityCost->Value());

    TCropEditGridModel& grid = *form->dbgrdMonitorTest->Model();
    const int result = grid.ColumnFields().indexOf("Result");
    const int name = grid.ColumnFields().indexOf("Name");
    ASSERT_GE(result, 0);
    EXPECT_FALSE(grid.flags(grid.index(0, name)) & Qt::ItemIsEditable);
    ASSERT_TRUE(grid.setData(grid.index(1, result), "42", Qt::EditRole));
    // Browse state means setData has posted the row itself, with no edit left open for a later
    // save or cancel to finish.
    EXPECT_EQ(TDbDataSetState::dsBrowse, Store().dsActivityTestListHistory.State())
        << "kept at once";

    // Tab on the last cell goes on to the cost.
    QApplication::setActiveWindow(fHost.get());
    // Qt gives keyboard focus within the active window, hence the activation above; without it
    // hasFocus could be false below even with the right tab order.
    form->dbgrdMonitorTest->setFocus();
    form->dbgrdMonitorTest->setCurrentIndex(grid.index(1, grid.columnCount() - 1));
    QTest::keyClick(form->dbgrdMonitorTest, Qt::Key_Tab);
    EXPECT_TRUE(form->edtActivityCost->hasFocus());

    const int32_t id = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    form->btnSave->click();
    EXPECT_TRUE(fBoxes.Shown.empty());
    EXPECT_EQ(2, Count("ActTestLstH", "ActivityHistoryID", id));
    QSqlQuery stored =
        fDb->Execute("SELECT \"Result\" FROM \"ActTestLstH\" WHERE \"Name\" = 'Nitrogen' AND "
                     "\"ActivityHistoryID\" = ?",
                     {id});
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("42", stored.value(0).toString());
    EXPECT_DOUBLE_EQ(80, Stored("AH", "ActivityCost", "ActivityHistoryID", id));
}

TEST_P(CropActivityMonitoringAndTestTest, TabAndEnterGoFromResultToNoteAndPassTheLabelsBy)
{
    TFrmCropActivityMonitoringAndTest* form = OpenNew(Tests, "Paddock 1");
    ASSERT_NE(nullptr, form);
    Choose(*form, "Soil test");
    TCropEditGrid& grid = *form->dbgrdMonitorTest;
    const int result = grid.Model()->ColumnFields().indexOf("Result");
    const int notes = grid.Model()->ColumnFields().indexOf("Notes");
    ASSERT_GE(result, 0);
    ASSERT_GE(notes, 0);
    QApplication::setActiveWindow(fHost.get());
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, result));
    // Each key starts from the cell the one before it reached. From row 0's result: Tab to its
    // note, Tab on to row 1's result, Shift+Tab back to row 0's note, Enter forward to row 1's
    // result, Left back to row 0's note. Qt reports Shift+Tab as Key_Backtab, so that key is sent
    // together with the Shift modifier.
    const struct
    {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Row, Column;
    } steps[] = {{"Tab", Qt::Key_Tab, {}, 0, notes},
                 {"Tab from the last column", Qt::Key_Tab, {}, 1, result},
                 {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 0, notes},
                 {"Enter", Qt::Key_Return, {}, 1, result},
                 {"Left", Qt::Key_Left, {}, 0, notes}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Name);
        QTest::keyClick(&grid, s.Key, s.Modifiers);
        EXPECT_EQ(s.Row, grid.currentIndex().row());
        EXPECT_EQ(s.Column, grid.currentIndex().column());
    }
    // A click on a label stands the cursor on that row's result.
    grid.setCurrentIndex(grid.model()->index(0, notes));
    const QModelIndex name = grid.model()->index(1, 0);
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates,
    // so the click goes there and not to the grid widget.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(name).center());
    EXPECT_EQ(grid.model()->index(1, result), grid.currentIndex());
    // A result typed and left with Tab goes on to its note.
    grid.setCurrentIndex(grid.model()->index(0, result));
    QTest::keyClicks(&grid, "7");
    // The first character typed opens an editor that takes the focus, so the Tab has to go to that
    // widget; the check below makes sure it is not still the grid.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(&grid, editor) << "typing opens the cell";
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(grid.model()->index(0, notes), grid.currentIndex());
    EXPECT_EQ("7", Store().tblActivityTestListHistory.FieldValue("Result").toString());
}

// Both types go through the same button, which opens a different set-up for each. The changes are
// written straight to the database while that window is open, so the form can learn of them only
// by reading the templates and the cost again.
TEST_P(CropActivityMonitoringAndTestTest, TemplatesEditedInTheSetUpReachTheRowsWhenItCloses)
{
    for (const char* table : {"ActTestML", "RecomSpray", "RecPro"})
        if (!fDb->TableExists(QLatin1String(table)))
            CreateTables({QLatin1String(table)});
    RegisterCropSetupFormsOver(fDb.get());
    // The registrations go into the global container, so the guard resets it on each way out, also
    // when an ASSERT returns early; otherwise later tests could resolve forms over this test's
    // database.
    const auto restore = qScopeGuard([] { ResetGlobalContainer(); });
    const struct
    {
        int16_t Type;
        const char* Activity;
        QStringList Before, After;
    } cases[] = {{Tests, "Soil test", {"pH", "Nitrogen"}, {"pH", "Nitrogen", "Potassium"}},
                 {Monitoring, "Insect count", {"Aphids"}, {"Aphids", "Mites"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Activity);
        TFrmCropActivityMonitoringAndTest* form = OpenNew(c.Type, "Paddock 1");
        ASSERT_NE(nullptr, form);
        Choose(*form, c.Activity);
        TMvMemTable& rows =
            *static_cast<TMvMemTable*>(form->dbgrdMonitorTest->DataSource()->DataSet());
        ASSERT_EQ(c.Before, Names(rows));
        const int32_t setup = c.Type == Tests ? 50 : 65;
        // The set-up adds a template and changes the cost while it is open; the rows stay
        // as they were until it closes.
        bool shown = false;
        // The lambda runs inside the click on btnOpenProducts below, so it is handed to WhenShown
        // before the click and has to close the window itself. It captures by reference, which
        // holds because shown, rows and setup outlive the click.
        const auto edit = [&](QWidget& aSetup) {
            shown = true;
            if (c.Type == Tests)
                Insert("ActTestList", {{"ActivityID", setup}, {"Name", "Potassium"}});
            else
                Insert("ActMon", {{"ActivityID", setup}, {"Name", "Mites"}});
            fDb->Execute(R"(UPDATE "Act" SET "TotalActivityCost" = 40 WHERE "ActivityID" = ?)",
                         {setup});
            EXPECT_EQ(c.Before, Names(rows));
            aSetup.close();
        };
        if (c.Type == Tests)
            WhenShown<TfrmCropActivityTestSetup>(edit);
        else
            WhenShown<TfrmCropActivityMonitoringSetup>(edit);
        form->btnOpenProducts->click();
        ASSERT_TRUE(shown) << "the type's own set-up opens";
        EXPECT_EQ(c.After, Names(rows));
        EXPECT_DOUBLE_EQ(40, Field("ActivityCost")) << "the set-up's cost for the ticked area";
        form->CancelActivity();
        fHost.reset();
    }
}

// An id of 0 opens a new activity, here with no paddock ticked, so the original area is 0.
// Choosing the activity has to take the area ticked at that moment; the area from the opening
// would leave nothing to scale 80 by. Ticking Paddock 2 then gives 80 / 10 x 15 = 120.
TEST_P(CropActivityMonitoringAndTestTest, ATestOpenedBeforeItsPaddocksWereTickedCostsTheSetUps)
{
    Host();
    TFrmCropActivityMonitoringAndTest* form = Open<TFrmCropActivityMonitoringAndTest>(Tests, 0);
    ASSERT_NE(nullptr, form);
    EXPECT_DOUBLE_EQ(0, form->OriginalArea());
    Tick("Paddock 1", true);
    Choose(*form, "Soil test");
    EXPECT_DOUBLE_EQ(80, Field("ActivityCost")) << "the cost is for the paddocks ticked now";
    Tick("Paddock 2", true);
    EXPECT_DOUBLE_EQ(120, Field("ActivityCost"));
}

// The save writes several tables as one unit, and a refusal at the test rows has to take back what
// went in before them. Comparing the history tables with the picture taken before the save shows
// that no half activity is left.
TEST_P(CropActivityMonitoringAndTestTest, ASaveTheDatabaseRefusesPartWayLeavesTheRowsAsTheyWere)
{
    TFrmCropActivityMonitoringAndTest* form = OpenNew(Tests, "Paddock 1");
    ASSERT_NE(nullptr, form);
    Choose(*form, "Soil test");
    const QStringList before = Rows(HistoryTables());
    // The activity and its paddock go in; its test rows are refused.
    Refuse("ActTestLstH", "INSERT");
    form->btnSave->click();
    Allow("ActTestLstH");
    EXPECT_EQ(QStringList{"An error occurred - the activity could not be saved."}, Said());
    EXPECT_EQ(before, Rows(HistoryTables()));
}

// A test saved with its notes left empty is saved again, with another result, in the same window.
TEST_P(CropActivityMonitoringAndTestTest, ATestSavedWithoutNotesTakesAnotherResultLater)
{
    TFrmCropActivityMonitoringAndTest* form = OpenNew(Tests, "Paddock 1");
    ASSERT_NE(nullptr, form);
    Choose(*form, "Soil test");
    // The form is a parameter because the test opens a second one and uses the lambda on both. An
    // ASSERT in here returns from the lambda alone; the test itself goes on.
    const auto typeResult = [](TFrmCropActivityMonitoringAndTest& aForm, int aRow,
                               const char* aResult) {
        TCropEditGridModel& grid = *aForm.dbgrdMonitorTest->Model();
        ASSERT_TRUE(grid.setData(grid.index(aRow, grid.ColumnFields().indexOf("Result")), aResult,
                                 Qt::EditRole));
    };
    typeResult(*form, 1, "42");
    const int32_t id = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    form->btnSave->click();
    ASSERT_TRUE(fBoxes.Shown.empty()) << Said().join('\n').toStdString();

    form = Open<TFrmCropActivityMonitoringAndTest>(Tests, id);
    ASSERT_NE(nullptr, form);
    typeResult(*form, 0, "6.2");
    form->btnSave->click();
    EXPECT_TRUE(fBoxes.Shown.empty()) << Said().join('\n').toStdString();
    QSqlQuery stored = fDb->Execute("SELECT \"Name\", \"Result\" FROM \"ActTestLstH\" WHERE "
                                    "\"ActivityHistoryID\" = ? ORDER BY \"Name\"",
                                    {id});
    QStringList results;
    while (stored.next())
        results << stored.value(0).toString() + "=" + stored.value(1).toString();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((QStringList{"Nitrogen=42", "pH=6.2"}), results);
}

// A save refused because another user changed one of its rows says so.
TEST_P(CropActivityMonitoringAndTestTest, ASaveRefusedForARowChangedMeanwhileSaysWhy)
{
    TFrmCropActivityMonitoringAndTest* form = OpenNew(Tests, "Paddock 1");
    ASSERT_NE(nullptr, form);
    Choose(*form, "Soil test");
    const int32_t id = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    form->btnSave->click();
    ASSERT_TRUE(fBoxes.Shown.empty()) << Said().join('\n').toStdString();

    form = Open<TFrmCropActivityMonitoringAndTest>(Tests, id);
    ASSERT_NE(nullptr, form);
    // The update bypasses the form after it has read its rows, as another user's would. One saved
    // activity exists, so the name alone picks the row.
    fDb->Execute("UPDATE \"ActTestLstH\" SET \"Result\" = '7.1' WHERE \"Name\" = 'pH'");
    TCropEditGridModel& grid = *form->dbgrdMonitorTest->Model();
    ASSERT_TRUE(
        grid.setData(grid.index(0, grid.ColumnFields().indexOf("Result")), "6.2", Qt::EditRole));
    form->btnSave->click();
    EXPECT_EQ(QStringList{"An error occurred - the activity could not be saved.\r\n\r\nA row of "
                          "table ActTestLstH was changed or deleted by another user since it was "
                          "read; the changes were not saved."},
              Said());
    QSqlQuery stored = fDb->Execute("SELECT \"Result\" FROM \"ActTestLstH\" WHERE \"Name\" = 'pH'");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("7.1", stored.value(0).toString()) << "the other user's change stands";
}

// Read-only shuts editing, not viewing: the grid stays enabled so its rows can be scrolled and
// selected, while Editable() is false. The host is made read-only before the form opens on it.
TEST_P(CropActivityMonitoringAndTestTest, AReadOnlyFormShowsItsRowsWithNotesOpenAndTheRestShut)
{
    AddActivity(1, Monitoring, 65, {1});
    Host().SetHostReadOnly(true);
    TFrmCropActivityMonitoringAndTest* form =
        Open<TFrmCropActivityMonitoringAndTest>(Monitoring, 1);
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->dbgrdMonitorTest->isEnabled());
    EXPECT_FALSE(form->dbgrdMonitorTest->Editable());
    EXPECT_FALSE(form->edtActivityCost->isEnabled());
    EXPECT_TRUE(form->btnNotes->isEnabled());
    EXPECT_FALSE(form->btnAreaDetails->isEnabled());
    // isVisibleTo asks whether the button would show if the form did, so the check does not depend
    // on the window being on screen.
    EXPECT_TRUE(form->btnAction->isVisibleTo(form)) << "this form offers the Action menu";
}

// TEST_P only defines the tests; without an instantiation for the fixture none of them would run.
QV_ON_EACH_ENGINE(CropActivityMonitoringAndTestTest);
