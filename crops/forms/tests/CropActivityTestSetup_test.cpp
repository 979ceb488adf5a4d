// "Tests Setup" over a real dataset: the new test's id, measurements from the master list with
// duplicates refused, the edit's transaction, the refused and the whole delete, the master-list
// dialog, the read-only rule and the form made by the container.

#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/forms/setup/CropTestMasterListsetupH.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "platform/ioc/IocContainer.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Drives the form through its actions, buttons and edit boxes against real tables, then reads
// those tables back with SQL. The form is handed the same fDb that the helpers query, so TestList
// and Rows also see rows the form has written inside a transaction that is still open. The boxes
// the form raises are answered by a TBoxAnswerer local to the test, and the master-list dialog by
// MasterAnswer.
class CropActivityTestSetupTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be looked
        // for here before any table is created.
        if (IsSkipped())
            return;
        CreateTables({"Act", "ActTestList", "ActTestML", "AH"});
    }

    // An empty set of granted items gives the read-only form. The form keeps a factory that
    // captures this fixture and hands out a bare pointer to its database, so it must not outlive
    // the test body.
    std::unique_ptr<TfrmCropActivityTestSetup> Form(std::set<int32_t> aGranted = {
                                                        CroppingSetupAccessItem})
    {
        auto form = std::make_unique<TfrmCropActivityTestSetup>(
            nullptr, std::make_shared<TGrantedItems>(std::move(aGranted)),
            TMainDatabaseFactory([this] { return fDb.get(); }));
        // Stands in for a modal run, which would block the test: the dialog is shown, MasterAnswer
        // works its controls, and the result those clicks left is returned. The cast to a
        // reference throws if the form runs any other dialog. MasterAnswer is looked up at each
        // run, so a test may replace it after the form is made.
        form->SetDialogRunner([this](QDialog& aDialog) {
            auto& dialog = dynamic_cast<TFrmTestMasterListSetup&>(aDialog);
            dialog.show();
            if (MasterAnswer)
                MasterAnswer(dialog);
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        return form;
    }

    void AddTest(int aID, const QString& aName, int aType = TestsActivityTypeID)
    {
        Insert("Act", {{"ActivityID", aID}, {"Activity", aName}, {"ActivityTypeID", aType}});
    }
    // Returns the new entry's key, which tests use as TestMasterListID. Nutrient is stored true
    // here, unlike the entry the dialog test makes without ticking the box.
    int32_t AddEntry(const QString& aName, const QString& aUnit)
    {
        return Insert("ActTestML", {{"Name", aName},
                                    {"ShortName", aName.left(3)},
                                    {"MeasureUnit", aUnit},
                                    {"Nutrient", true}})
            .toInt();
    }

    // Every row of the tables, as text, in a fixed order.
    QStringList Rows(const QStringList& aTables)
    {
        // Each line starts with its table name, so equal rows of two tables stay apart. The
        // __rowid column is left out of the comparison. A null and an empty text both read as
        // nothing between the bars, so this can't tell them apart.
        QStringList rows;
        for (const QString& table : aTables) {
            QSqlQuery q = fDb->Execute(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            while (q.next()) {
                QStringList values{table};
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i) != QLatin1String("__rowid"))
                        values << q.value(i).toString();
                rows << values.join(u'|');
            }
        }
        rows.sort();
        return rows;
    }
    // Gives one line for each measurement, such as "7 Nitrogen mg/kg", ordered by test and then by
    // name, so the order of insertion doesn't matter to the expected lists.
    QStringList TestList()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(
            QStringLiteral("SELECT \"ActivityID\", \"Name\", \"MeasureUnit\" FROM \"ActTestList\" "
                           "ORDER BY \"ActivityID\", \"Name\""));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString(), q.value(2).toString());
        return rows;
    }
    // Walks the master list from its first record until the name matches. If no record has it, the
    // walk ends at Eof and the assertion fails, but an ASSERT in a helper leaves only the helper:
    // the test itself goes on.
    static void SelectEntry(TfrmCropActivityTestSetup& aForm, const QString& aName)
    {
        aForm.dsMasterList.First();
        while (!aForm.tblMasterList.Eof() &&
               aForm.dsMasterList.Field("Name").Value().toString() != aName)
            aForm.dsMasterList.Next();
        ASSERT_EQ(aName, aForm.dsMasterList.Field("Name").Value().toString());
    }
    static void SelectTest(TfrmCropActivityTestSetup& aForm, const QString& aName)
    {
        aForm.dsActivities.First();
        while (!aForm.tblActivities.Eof() &&
               aForm.dsActivities.Field("Activity").Value().toString() != aName)
            aForm.dsActivities.Next();
        // Checks the edit box and not the dataset, so this also proves that the form's controls
        // followed the move to the new record.
        ASSERT_EQ(aName, Child<QLineEdit>(aForm, "edtName")->text());
    }

    // Left empty, the dialog is shown and hidden with no button clicked.
    std::function<void(TFrmTestMasterListSetup&)> MasterAnswer;
};

} // namespace

TEST_P(CropActivityTestSetupTest, ANewTestIsNumberedAboveEveryActivityAndNeedsAName)
{
    AddTest(7, "Soil test");
    // An activity of another type, stored under the highest number: it must count for the
    // numbering yet stay out of the grid.
    AddTest(40, "Spray", 20);
    auto form = Form();
    EXPECT_EQ("Tests Setup", form->windowTitle());
    EXPECT_EQ(1, Child<TMvDBGrid>(*form, "dbtvSelected")->model()->rowCount()) << "the tests alone";
    TBoxAnswerer boxes;

    form->actNew->trigger();
    // The second trigger comes while the new test is still open, and must neither number it again
    // nor start another.
    form->actNew->trigger();
    EXPECT_EQ(sdsNew, form->SetupState());
    // 40 + 1: the highest number over all types counts. Looking at tests alone would give 8, and a
    // later number could then meet the spray's 40.
    EXPECT_EQ(41, form->dsActivities.Field("ActivityID").Value().toInt());
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Test Name.", boxes.Last().Text);
    EXPECT_EQ(sdsNew, form->SetupState());

    QTest::keyClicks(Child<QLineEdit>(*form, "edtName"), "Water test");
    auto* cost = Child<TMvDBCurrencyEdit>(*form, "edtCost");
    cost->SetValue(12.5);
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    QSqlQuery stored = fDb->Execute(
        QStringLiteral("SELECT \"Activity\", \"ActivityTypeID\", \"TotalActivityCost\" FROM "
                       "\"Act\" WHERE \"ActivityID\" = 41"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("Water test", stored.value(0).toString());
    // Nothing in the test sets the type, so the form itself must have given it; without it the row
    // would not be listed among the tests.
    EXPECT_EQ(TestsActivityTypeID, stored.value(1).toInt());
    EXPECT_DOUBLE_EQ(12.5, stored.value(2).toDouble());
    // Tests 7 and 41; the spray is still left out.
    EXPECT_EQ(2, Child<TMvDBGrid>(*form, "dbtvSelected")->model()->rowCount());
}

TEST_P(CropActivityTestSetupTest, MeasurementsComeFromTheMasterListOnceForEachTest)
{
    AddTest(7, "Soil test");
    AddTest(8, "Tissue test");
    AddEntry("Nitrogen", "mg/kg");
    AddEntry("Phosphorus", "ppm");
    auto form = Form();
    TBoxAnswerer boxes;

    SelectTest(*form, "Soil test");
    SelectEntry(*form, "Nitrogen");
    Child<QToolButton>(*form, "btnAddToTest")->click();
    EXPECT_EQ(sdsEdit, form->SetupState()) << "adding while browsing starts the edit";
    // Nitrogen is already in the list of test 7, though not yet saved, so the check must see rows
    // of the open edit. The refusal leaves the edit running, and Phosphorus can follow in it.
    Child<QToolButton>(*form, "btnAddToTest")->click();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("The selected Test already exists in the Test List", boxes.Last().Text);
    SelectEntry(*form, "Phosphorus");
    Child<QToolButton>(*form, "btnAddToTest")->click();
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());

    SelectTest(*form, "Tissue test");
    EXPECT_EQ(0, Child<TMvDBGrid>(*form, "dbgrdTestList")->model()->rowCount())
        << "the list keeps to the test";
    SelectEntry(*form, "Nitrogen");
    Child<QToolButton>(*form, "btnAddToTest")->click();
    form->actSave->trigger();
    // Shown keeps counting through the whole test, so a total still at 1 means this add raised no
    // box.
    EXPECT_EQ(1u, boxes.Shown.size()) << "another test may take the same entry";
    EXPECT_EQ(QStringList({"7 Nitrogen mg/kg", "7 Phosphorus ppm", "8 Nitrogen mg/kg"}),
              TestList());

    // Removing one and cancelling leaves the list as stored.
    SelectTest(*form, "Soil test");
    // This button takes the current measurement out of the test. The list stands on its first row,
    // Nitrogen, and the removal starts an edit just as adding does.
    Child<QToolButton>(*form, "btnAddToMaster")->click();
    EXPECT_EQ(sdsEdit, form->SetupState());
    EXPECT_EQ(QStringList({"7 Phosphorus ppm", "8 Nitrogen mg/kg"}), TestList())
        << "the first measurement went, inside the edit";
    form->actCancel->trigger();
    EXPECT_EQ(QStringList({"7 Nitrogen mg/kg", "7 Phosphorus ppm", "8 Nitrogen mg/kg"}),
              TestList());
    // The rollback restores the tables, but the grid has to be read again as well, or it would
    // still show one row.
    EXPECT_EQ(2, Child<TMvDBGrid>(*form, "dbgrdTestList")->model()->rowCount());
}

TEST_P(CropActivityTestSetupTest, AMeasurementAddedWithNoTestStartsANewOneThatCancelRollsAway)
{
    AddEntry("Nitrogen", "mg/kg");
    auto form = Form();
    EXPECT_FALSE(form->actEdit->isEnabled()) << "no test to edit";
    EXPECT_FALSE(form->actDelete->isEnabled()) << "no test to delete";
    // With no test to add to, the click starts a new one, numbered 1 in the empty table, and puts
    // the measurement under it.
    Child<QToolButton>(*form, "btnAddToTest")->click();
    EXPECT_EQ(sdsNew, form->SetupState());
    EXPECT_EQ(QStringList({"1 Nitrogen mg/kg"}), TestList()) << "inside the edit's transaction";
    form->actCancel->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    // Both the new test and its measurement must go; a measurement left behind would belong to no
    // test.
    EXPECT_EQ(QStringList(), Rows({"Act", "ActTestList"}));

    Child<QToolButton>(*form, "btnAddToTest")->click();
    QTest::keyClicks(Child<QLineEdit>(*form, "edtName"), "Soil test");
    form->actSave->trigger();
    // The number is 1 again, as the cancelled test left no row to count above.
    EXPECT_EQ(QStringList({"1 Nitrogen mg/kg"}), TestList());
    EXPECT_TRUE(form->actEdit->isEnabled());
    EXPECT_TRUE(form->actDelete->isEnabled());
}

TEST_P(CropActivityTestSetupTest, ATestInTheHistoryStaysAndAnotherGoesWithItsMeasurements)
{
    AddTest(7, "Soil test");
    AddTest(8, "Tissue test");
    const int32_t nitrogen = AddEntry("Nitrogen", "mg/kg");
    for (int test : {7, 8})
        Insert("ActTestList", {{"ActivityID", test},
                               {"TestMasterListID", nitrogen},
                               {"Name", "Nitrogen"},
                               {"MeasureUnit", "mg/kg"}});
    // Only test 7 gets a history row, so of the two tests it alone is held back.
    Insert("AH", {{"ActivityID", 7}});
    auto form = Form();
    TBoxAnswerer boxes;

    SelectTest(*form, "Soil test");
    const QStringList before = Rows({"Act", "ActTestList"});
    boxes.Answers = {"btnNo"};
    form->actDelete->trigger();
    EXPECT_EQ(before, Rows({"Act", "ActTestList"})) << "Don't Delete";
    // Two boxes are expected: the question, then the refusal. With the earlier No that makes three
    // shown.
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    ASSERT_EQ(3u, boxes.Shown.size());
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);
    EXPECT_EQ(before, Rows({"Act", "ActTestList"}));

    // The test's own row refuses to go: its measurements stay as well.
    SelectTest(*form, "Tissue test");
    // The trigger makes the database itself refuse the delete of the Act row. PostgreSQL needs a
    // function for the trigger to run, while SQLite takes the RAISE in the trigger's own body.
    if (Remote()) {
        fDb->Execute(QStringLiteral("CREATE FUNCTION refuse_delete() RETURNS trigger LANGUAGE "
                                    "plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        fDb->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"Act\" FOR EACH "
                                    "ROW EXECUTE FUNCTION refuse_delete()"));
    } else {
        fDb->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON \"Act\" BEGIN "
                                    "SELECT RAISE(ABORT, 'refused'); END"));
    }
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    ASSERT_EQ(5u, boxes.Shown.size());
    // Only the word raised by the trigger is looked for, since each engine wraps its own text
    // around it.
    EXPECT_TRUE(boxes.Last().Text.contains("refused")) << qPrintable(boxes.Last().Text);
    // The measurements of test 8 must be back too: the delete of the test and of its list succeed
    // or fail as one.
    EXPECT_EQ(before, Rows({"Act", "ActTestList"}));
    // PostgreSQL names a trigger together with its table, SQLite by its name alone. It must go
    // before the delete that is meant to succeed.
    fDb->Execute(Remote() ? QStringLiteral("DROP TRIGGER refuse ON \"Act\"")
                          : QStringLiteral("DROP TRIGGER refuse"));

    SelectTest(*form, "Tissue test");
    boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    EXPECT_EQ(QStringList({"7 Nitrogen mg/kg"}), TestList());
    EXPECT_EQ(1, Child<TMvDBGrid>(*form, "dbtvSelected")->model()->rowCount());
    // After the delete the form must stand on the remaining test, with its edit box filled from
    // that record.
    EXPECT_EQ("Soil test", Child<QLineEdit>(*form, "edtName")->text());
}

TEST_P(CropActivityTestSetupTest, TheMasterListDialogAddsAnEntryThatIsNoNutrientUnlessTicked)
{
    auto form = Form();
    TBoxAnswerer boxes;
    MasterAnswer = [](TFrmTestMasterListSetup& aDialog) {
        EXPECT_EQ("Test Master List Setup", aDialog.windowTitle());
        EXPECT_EQ(16, Child<QLineEdit>(aDialog, "dbedtName")->maxLength());
        // Saving with no name raises the box and leaves this same dialog open, so the name and
        // unit are typed into it and the second click saves.
        Child<QPushButton>(aDialog, "btnSave")->click();
        EXPECT_TRUE(aDialog.isVisible()) << "no name: the dialog stays";
        QTest::keyClicks(Child<QLineEdit>(aDialog, "dbedtName"), "Nitrogen");
        QTest::keyClicks(Child<QLineEdit>(aDialog, "dbedtMeasUnit"), "mg/kg");
        Child<QPushButton>(aDialog, "btnSave")->click();
    };
    Child<QPushButton>(*form, "btnMasterListInsert")->click();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Test Name", boxes.Last().Text);
    QSqlQuery stored = fDb->Execute(
        QStringLiteral("SELECT \"Name\", \"MeasureUnit\", \"Nutrient\" FROM \"ActTestML\""));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("Nitrogen", stored.value(0).toString());
    EXPECT_EQ("mg/kg", stored.value(1).toString());
    // Asked for on its own because a null would also read as false in the next check.
    EXPECT_FALSE(stored.value(2).isNull()) << "stored false, not nothing";
    EXPECT_FALSE(stored.value(2).toBool());

    MasterAnswer = [](TFrmTestMasterListSetup& aDialog) {
        QTest::keyClicks(Child<QLineEdit>(aDialog, "dbedtName"), "Potash");
        Child<QCheckBox>(aDialog, "chkNutrient")->setChecked(true);
        Child<QPushButton>(aDialog, "btnCancel")->click();
    };
    Child<QPushButton>(*form, "btnMasterListInsert")->click();
    // Still the one entry from the first run: Potash was typed and ticked, then dropped by Cancel.
    EXPECT_EQ(1, Child<TMvDBGrid>(*form, "dbgrdMasterList")->model()->rowCount()) << "cancelled";

    MasterAnswer = [](TFrmTestMasterListSetup& aDialog) {
        EXPECT_EQ("Nitrogen", Child<QLineEdit>(aDialog, "dbedtName")->text());
        Child<QLineEdit>(aDialog, "dbedtName")->setText("Nitrate");
        Child<QCheckBox>(aDialog, "chkNutrient")->setChecked(true);
        Child<QPushButton>(aDialog, "btnSave")->click();
    };
    // Opens the dialog on the current entry, so the name is already filled in when MasterAnswer
    // runs.
    form->dbgrdMasterListDblClick();
    stored = fDb->Execute(QStringLiteral("SELECT \"Name\", \"Nutrient\" FROM \"ActTestML\""));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("Nitrate", stored.value(0).toString());
    EXPECT_TRUE(stored.value(1).toBool());
    // A single row shows that the double click changed the entry in place and did not add a second
    // one.
    EXPECT_FALSE(stored.next());
}

TEST_P(CropActivityTestSetupTest, AMasterEntryIsKeptOnlyWhileTheSelectedTestUsesIt)
{
    AddTest(7, "Soil test");
    AddTest(8, "Tissue test");
    const int32_t nitrogen = AddEntry("Nitrogen", "mg/kg");
    Insert("ActTestList", {{"ActivityID", 8},
                           {"TestMasterListID", nitrogen},
                           {"Name", "Nitrogen"},
                           {"MeasureUnit", "mg/kg"}});
    auto form = Form();
    TBoxAnswerer boxes;

    // The delete looks at the test selected at that moment: the same entry is refused here, under
    // test 8, and goes below, under test 7, which has no measurements.
    SelectTest(*form, "Tissue test");
    boxes.Answers = {"btnYes", ""};
    Child<QPushButton>(*form, "btnMasterListDelete")->click();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("Delete \"Nitrogen\" from master list?", boxes.Shown[0].Text);
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);
    EXPECT_EQ(1, Child<TMvDBGrid>(*form, "dbgrdMasterList")->model()->rowCount());

    SelectTest(*form, "Soil test");
    boxes.Answers = {"btnYes"};
    Child<QPushButton>(*form, "btnMasterListDelete")->click();
    EXPECT_EQ(0, Child<TMvDBGrid>(*form, "dbgrdMasterList")->model()->rowCount());
    // A measurement holds its own name and unit beside TestMasterListID, so it still reads in full
    // once the entry is gone.
    EXPECT_EQ(QStringList({"8 Nitrogen mg/kg"}), TestList()) << "the other test keeps its copy";
}

TEST_P(CropActivityTestSetupTest, WithoutTheSetUpAccessNothingChangesTheTests)
{
    AddTest(7, "Soil test");
    AddEntry("Nitrogen", "mg/kg");
    // No granted item at all, in place of the default set.
    auto form = Form({});
    EXPECT_TRUE(form->IsReadOnly());
    for (QAction* action : {form->actNew, form->actEdit, form->actDelete, form->actSave})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(form->actExit->isEnabled());
    // The list type is spelled out because the controls are of different classes, from which a
    // braced list can't deduce one type.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Child<QLineEdit>(*form, "edtName"), Child<TMvDBCurrencyEdit>(*form, "edtCost"),
             Child<QPushButton>(*form, "btnTestListDelete"),
             Child<QPushButton>(*form, "btnMasterListInsert"),
             Child<QPushButton>(*form, "btnMasterListDelete"),
             Child<QToolButton>(*form, "btnAddToTest"),
             Child<QToolButton>(*form, "btnAddToMaster")})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // These grids are not disabled, as that would stop scrolling too; editing and deleting are
    // taken away through their options instead.
    for (TMvDBGrid* grid :
         {Child<TMvDBGrid>(*form, "dbgrdTestList"), Child<TMvDBGrid>(*form, "dbgrdMasterList")}) {
        EXPECT_TRUE(grid->isEnabled()) << "the lists still scroll";
        EXPECT_FALSE(grid->Options().testFlag(TMvDBGrid::dgEditing));
        EXPECT_FALSE(grid->KeyOptions().testFlag(TMvDBGrid::dgAllowDelete));
    }
    EXPECT_TRUE(Child<TMvDBGrid>(*form, "dbtvSelected")->isEnabled());

    // The counterpart with access granted: it shows that the controls above were off because of
    // the missing item and not in any case.
    auto writable = Form();
    EXPECT_TRUE(Child<QLineEdit>(*writable, "edtName")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>(*writable, "btnAddToTest")->isEnabled());
    EXPECT_TRUE(
        Child<TMvDBGrid>(*writable, "dbgrdTestList")->Options().testFlag(TMvDBGrid::dgEditing));
}

TEST_P(CropActivityTestSetupTest, TheContainerMakesTheFormWithItsServices)
{
    AddTest(7, "Soil test");
    TContainer container;
    // Takes the place of Form(): the database and the granted items now reach the form through the
    // container's registrations.
    RegisterSetupForms(container, fDb.get(), {CroppingSetupAccessItem});
    const auto first = container.Resolve<TfrmCropActivityTestSetup>();
    const auto second = container.Resolve<TfrmCropActivityTestSetup>();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(first, second) << "a form for each caller";
    EXPECT_FALSE(first->IsReadOnly());
    // The name is there with no selection made, so the resolved form has already opened the given
    // database and stands on its first test.
    EXPECT_EQ("Soil test", Child<QLineEdit>(*first, "edtName")->text());
}

// TEST_P cases run only once their suite is instantiated with parameters, so a fixture without
// such a line would have its tests defined but not run.
QV_ON_EACH_ENGINE(CropActivityTestSetupTest);
