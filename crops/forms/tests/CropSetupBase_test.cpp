// The set-up forms' common cycle, run through a small set-up form over a real table.

#include "crops/forms/setup/CropSetupBaseH.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "access/UacRegModule.h"
#include "ui/controls/MvDataSource.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <set>

namespace {

// Grants exactly the access items it is given.
class TGrantedItems : public TUacPermissionDefault
{
public:
    explicit TGrantedItems(std::set<int32_t> aItems)
        : fItems(std::move(aItems))
    {}
    // Records the question as item/types/data before answering, so a test can check what the form
    // asked. Only the item decides the answer; the access types and data are ignored.
    TUACResult UserHasPermission(int32_t aItem, TAccessTypes aTypes, int32_t aData) override
    {
        Asked << QStringLiteral("%1/%2/%3").arg(aItem).arg(aTypes).arg(aData);
        return fItems.count(aItem) ? urOk : urFail;
    }
    QStringList Asked;

private:
    std::set<int32_t> fItems;
};

// A set-up form whose overrides write their names to Calls, so a test can read which steps the
// base class ran and in what order. Apart from the cancel step, the overrides leave the table
// alone.
class TTestSetupForm : public TfrmCropSetupBase
{
public:
    TTestSetupForm(const std::shared_ptr<IUacPermission>& aPermission, TMvDataBase* aDb)
        : TfrmCropSetupBase(nullptr, aPermission, TMainDatabaseFactory([aDb] { return aDb; }))
    {
        fTable.SetTableName(QStringLiteral("Act"));
        fTable.SetDatabase(aDb);
        // The no-edit count is up while the table opens and is attached, so neither step can start
        // an edit. The source is handed over for watching only after that.
        BeginNoAutoEdit();
        fTable.Open();
        fSource.SetDataSet(&fTable);
        EndNoAutoEdit();
        SetAutoEditDS(&fSource);
        edtName = new QLineEdit(pnlSetupRight);
        edtName->setObjectName(QStringLiteral("edtName"));
        lblName = new QLabel(QStringLiteral("Name"), pnlSetupRight);
        lblName->setObjectName(QStringLiteral("lblName"));
        // The edit and label did not exist while the base constructor ran, so the read-only state
        // is applied once more to reach them.
        SetReadOnly(IsReadOnly());
    }

    QStringList Calls;
    // The answer of the validate step; false stops a save before SaveRecord.
    bool Valid = true;
    // Declared before the source that points at it, so it is destroyed after it.
    TDbTable fTable;
    TMvDataSource fSource;
    QLineEdit* edtName = nullptr;
    QLabel* lblName = nullptr;

    using TfrmCropSetupBase::BeginNoAutoEdit;
    using TfrmCropSetupBase::EndNoAutoEdit;

protected:
    void NewRecord() override { Calls << "new"; }
    void EditRecord() override { Calls << "edit"; }
    bool DeleteRecord() override
    {
        Calls << "delete";
        return true;
    }
    void PrintList() override { Calls << "print"; }
    void RefreshData() override { Calls << "refresh"; }
    bool ValidateRecord() override
    {
        Calls << "validate";
        return Valid;
    }
    bool SaveRecord() override
    {
        Calls << "save";
        return true;
    }
    void CancelRecord() override
    {
        Calls << "cancel";
        // A cycle begun from a button never puts the source in edit here, and one ended through
        // the dataset has already left it, so Cancel is called only when there is something to
        // cancel.
        if (fSource.Editing())
            fSource.Cancel();
    }
};

class CropSetupBaseTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked before
        // the database is used.
        if (IsSkipped())
            return;
        CreateTables({"Act"});
        Insert("Act", {{"ActivityID", 1}, {"Activity", "Soil test"}, {"ActivityTypeID", 50}});
    }

    // Makes a form with the given grants, by default the set-up item. fPermission is replaced on
    // each call and so belongs to the form made last.
    std::unique_ptr<TTestSetupForm> Form(std::set<int32_t> aGranted = {CroppingSetupAccessItem})
    {
        fPermission = std::make_shared<TGrantedItems>(std::move(aGranted));
        return std::make_unique<TTestSetupForm>(fPermission, fDb.get());
    }

    std::shared_ptr<TGrantedItems> fPermission;
};

TEST_P(CropSetupBaseTest, NewEditSaveAndCancelMoveThroughTheThreeStates)
{
    auto form = Form();
    // Comparing the whole list also proves that making the form asks just once.
    EXPECT_EQ((QStringList{"10/1/-9999"}), fPermission->Asked);
    EXPECT_FALSE(form->IsReadOnly());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_TRUE(form->actNew->isEnabled());
    EXPECT_FALSE(form->actSave->isEnabled());
    EXPECT_TRUE(form->actExit->isEnabled());
    // This is the action's own setting, so it can be checked without showing the form.
    EXPECT_FALSE(form->actPrint->isVisible());
    EXPECT_FALSE(form->actRefresh->isVisible());

    form->actNew->trigger();
    form->actNew->trigger();
    EXPECT_EQ(sdsNew, form->SetupState());
    EXPECT_EQ((QStringList{"new"}), form->Calls) << "the second New does nothing";
    EXPECT_FALSE(form->pnlSetupLeft->isEnabled());
    EXPECT_TRUE(form->actSave->isEnabled());
    EXPECT_TRUE(form->btnSave->isEnabled());
    EXPECT_FALSE(form->actExit->isEnabled());
    EXPECT_FALSE(form->actNew->isEnabled());

    EXPECT_FALSE(form->actEdit->isEnabled());

    // Save validates first, and a refusal leaves the state and the locked left panel as they were.
    // The two clicks therefore log validate twice but save once.
    form->Valid = false;
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    EXPECT_EQ(sdsNew, form->SetupState()) << "a failed check keeps the edit";
    EXPECT_FALSE(form->pnlSetupLeft->isEnabled());
    form->Valid = true;
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_TRUE(form->pnlSetupLeft->isEnabled());
    EXPECT_EQ((QStringList{"new", "validate", "validate", "save"}), form->Calls);

    form->Calls.clear();
    form->actEdit->trigger();
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    EXPECT_EQ(sdsBrowse, form->SetupState());
    // Cancel goes straight to its own step, with no validation.
    EXPECT_EQ((QStringList{"edit", "cancel"}), form->Calls);
}

TEST_P(CropSetupBaseTest, NoEditWhileTheNoEditCountIsUpAndItNeverDropsBelowZero)
{
    auto form = Form();
    form->BeginNoAutoEdit();
    form->actEdit->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_TRUE(form->Calls.isEmpty());
    // One Begin and three Ends must leave the count at 0. If it could fall to -2, the next Begin
    // would only bring it to -1 and block nothing.
    for (int i = 0; i < 3; ++i)
        form->EndNoAutoEdit();
    EXPECT_FALSE(form->DoNotEdit());
    form->BeginNoAutoEdit();
    EXPECT_TRUE(form->DoNotEdit()) << "one Begin after many Ends blocks again";
    form->EndNoAutoEdit();
    form->actEdit->trigger();
    EXPECT_EQ(sdsEdit, form->SetupState());
}

TEST_P(CropSetupBaseTest, TheWatchedDatasetDrivesTheCycleOnTheNextIdleUpdate)
{
    auto form = Form();
    // The edit starts on the dataset and not through an action. The form catches up at an idle
    // update, so the state is still browse here and the test has to wait for each change.
    form->fSource.Edit();
    EXPECT_EQ(sdsBrowse, form->SetupState()) << "not before the idle update";
    ASSERT_TRUE(WaitFor([&] { return form->SetupState() == sdsEdit; }));
    EXPECT_EQ((QStringList{"edit"}), form->Calls);

    form->fSource.Cancel();
    ASSERT_TRUE(WaitFor([&] { return form->SetupState() == sdsBrowse; }));
    EXPECT_EQ((QStringList{"edit", "cancel"}), form->Calls);

    // An appended record leads to the new state, where Edit on an existing one led to the edit
    // state.
    form->fSource.Append();
    ASSERT_TRUE(WaitFor([&] { return form->SetupState() == sdsNew; }));
    form->fSource.Cancel();
    ASSERT_TRUE(WaitFor([&] { return form->SetupState() == sdsBrowse; }));
}

TEST_P(CropSetupBaseTest, DeleteAsksAndOnlyDeleteRunsIt)
{
    auto form = Form();
    TBoxAnswerer boxes;
    // The answers are used in order, one for each box: the first Delete is declined and must run
    // nothing, the second is confirmed.
    boxes.Answers = {"btnNo", "btnYes"};
    form->actDelete->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Are you sure you wish to delete this record?", boxes.Last().Text);
    EXPECT_EQ((QStringList{"&Delete", "Do&n't Delete"}), boxes.Last().Buttons);
    EXPECT_EQ("&Delete", boxes.Last().DefaultButton);
    EXPECT_TRUE(form->Calls.isEmpty());
    form->actDelete->trigger();
    EXPECT_EQ((QStringList{"delete"}), form->Calls);
    EXPECT_EQ(sdsBrowse, form->SetupState());
}

TEST_P(CropSetupBaseTest, ClosingWithChangesAsksToSave)
{
    auto form = Form();
    form->show();
    form->actEdit->trigger();
    TBoxAnswerer boxes;
    // Escape refuses the close and keeps the form visible in its edit. The second attempt answers
    // No, which runs the cancel step, returns to browse and lets the form close without a save.
    boxes.Answers = {"Escape", "btnNo"};
    // An edit disables Exit, so it is enabled by hand before the form is asked to close.
    form->actExit->setEnabled(true);
    EXPECT_FALSE(form->close());
    EXPECT_EQ("Do you want to save the changes?", boxes.Last().Title);
    EXPECT_EQ((QStringList{"&Save", "Do&n't Save", "Cancel"}), boxes.Last().Buttons);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(sdsEdit, form->SetupState());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ((QStringList{"edit", "cancel"}), form->Calls);
}

TEST_P(CropSetupBaseTest, WithoutTheSetupItemTheDetailsAreReadOnlyAndTheToolbarStaysUsable)
{
    // Item 5 is granted in place of the set-up item, so the form has a permission object but not
    // the right it needs.
    auto form = Form({5});
    EXPECT_TRUE(form->IsReadOnly());
    for (QAction* action : {form->actNew, form->actEdit, form->actDelete, form->actPrint,
                            form->actSave, form->actCancel})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(form->actExit->isEnabled());
    EXPECT_TRUE(form->actHelp->isEnabled());
    EXPECT_FALSE(form->edtName->isEnabled());
    EXPECT_TRUE(form->lblName->isEnabled()) << "labels are left alone";
    EXPECT_TRUE(form->pnlToolbar->isEnabled());
    EXPECT_TRUE(form->tbSetup->isEnabled());
    // The panel itself has to stay enabled, because Qt disables the children of a disabled widget
    // and the label would go grey too. Read-only therefore works on the edit alone.
    EXPECT_TRUE(form->pnlSetupRight->isEnabled());

    auto writable = Form();
    EXPECT_TRUE(writable->edtName->isEnabled());
}

TEST_P(CropSetupBaseTest, TheHelpLinkSitsTenPixelsFromTheToolbarsRightEdge)
{
    auto form = Form();
    form->show();
    const QLabel* link = form->lnkHelp;
    EXPECT_EQ("<a href=\"#\">Learn more...</a>", link->text());
    // The ten pixels are scaled by the form, so the expected gap goes through ScaleValue as well.
    EXPECT_EQ(form->pnlToolbar->width() - link->width() - form->ScaleValue(10), link->x());
    EXPECT_EQ((form->pnlToolbar->height() - link->height()) / 2, link->y());
    // The link must follow the right edge when the width changes, not just be placed once.
    form->resize(900, 529);
    EXPECT_EQ(form->pnlToolbar->width() - link->width() - form->ScaleValue(10), link->x());
}

// TEST_P bodies run only when their suite is instantiated, which happens here for the whole
// fixture.
QV_ON_EACH_ENGINE(CropSetupBaseTest);

} // namespace
