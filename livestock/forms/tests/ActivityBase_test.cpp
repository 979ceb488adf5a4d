/*
 * Drives the behaviour that activity forms share through the shearing form, against a real
 * database. The fixture stores one shearing, event 1, for ewes 10, 11 and 12; the tests then
 * start, edit, remove or delete activities and check the form's state, the boxes shown and the
 * stored rows. Failures are provoked either by a form subclass whose details return false or by
 * making the database refuse one statement, and a snapshot taken beforehand must then match the
 * dataset. Box answers are queued before the action that asks for them.
 */
#include "livestock/forms/FShearCrutchBaseH.h"
#include "livestock/forms/tests/ActivityFormTestSupport.h"

#include "core/signals/mvSignalClient.h"
#include "platform/db/QvDb.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/MvScrollBox.h"
#include "ui/forms/MvMeter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

namespace {

// A shearing form whose details refuse to save, as any activity's may.
class TRefusingShearForm : public TfrmShearCrutchBase
{
public:
    using TfrmShearCrutchBase::TfrmShearCrutchBase;

protected:
    bool SaveActivityDetails(TUpdateAnimals& aChanges) override
    {
        // The real details are saved first and their result dropped, so the failed save has
        // written rows to undo and the dataset comparison tests that undoing.
        TfrmShearCrutchBase::SaveActivityDetails(aChanges);
        return false;
    }
};

// A shearing form that notes the progress dialogs showing while its details are saved.
class TWatchedShearForm : public TfrmShearCrutchBase
{
public:
    using TfrmShearCrutchBase::TfrmShearCrutchBase;
    QStringList ShownWhileSaving;

protected:
    bool SaveActivityDetails(TUpdateAnimals& aChanges) override
    {
        // Looked up among the top-level widgets before the details are saved, as the form offers
        // no handle on the dialog. Each entry is the window title and the caption joined by a bar.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TfrmProgress*>(widget);
                progress && progress->isVisible())
                ShownWhileSaving << progress->windowTitle() + "|" +
                                        progress->findChild<QLabel*>("showCaption")->text();
        return TfrmShearCrutchBase::SaveActivityDetails(aChanges);
    }
};

// The using declaration makes PrintActivity callable from a test.
class TPrintingShearForm : public TfrmShearCrutchBase
{
public:
    using TfrmShearCrutchBase::PrintActivity;
    using TfrmShearCrutchBase::TfrmShearCrutchBase;
};

// A progress dialog that still exists but is hidden doesn't count as showing.
bool ProgressShowing()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmProgress*>(widget) && widget->isVisible())
            return true;
    return false;
}

class ActivityBaseTest : public ActivityFormTest
{
protected:
    void SetUp() override
    {
        ActivityFormTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the database is touched.
        if (IsSkipped())
            return;
        // The last date is static and outlives a form, so a date saved by one test would otherwise
        // become the starting date of the next one's new activity.
        TfrmActivityBase::SetLastActivityDate(0);
        for (int id : {10, 11, 12})
            AddAnimal(id, QStringLiteral("Ewe %1").arg(id));
        AddShearing(1, {"10:1:100", "11:1:100", "12:1:100"});
    }

    // The form is shown because the layout and visibility checks need a visible window. A subclass
    // can be asked for as long as it can be built from the database factory alone.
    template <class TForm = TfrmShearCrutchBase> std::unique_ptr<TForm> Form()
    {
        auto form = std::make_unique<TForm>(Factory());
        form->show();
        return form;
    }

    // A new shearing of the ticked animals on the day, or with no date when aDay is null.
    void StartNew(TfrmShearCrutchBase& aForm, const QList<int32_t>& aAnimals, const QDate& aDay)
    {
        // The ticks come before NewEvent, which starts the activity for them. The date and cost
        // come after it, since NewEvent fills in a date of its own and would overwrite an earlier
        // one.
        fMain->Ticked = aAnimals;
        aForm.NewEvent();
        if (aDay.isValid())
            aForm.db_dtpActivityDate->SetDate(QDateTime(aDay, QTime()));
        aForm.edtCost->SetValue(300);
    }

    // Goes through the action, as a click on the toolbar would, so the form's whole save path
    // runs.
    static void Save(TfrmActivityBase& aForm) { aForm.actSave->trigger(); }

    // Closes the modal boxes that would otherwise block a test, using the queued button names, and
    // keeps what they said.
    TBoxAnswerer fBoxes;
    TRecordingMessagesScope fMessages;
};

TEST_P(ActivityBaseTest, ADayFractionSelectsTheNearestItemAndLateInTheDayIsMidnight)
{
    auto form = Form();
    const struct
    {
        // The nearest item wins, and the end of the day counts as midnight: 0.97 is 0.03 from 1
        // but 0.07 from 0.9, so it becomes midnight, while 0.94 is 0.04 from 0.9 and 0.06 from 1,
        // so it stays 0.9. A negative fraction also lands on midnight.
        double Fraction;
        const char* Item;
    } cases[] = {{0.27, "0.25"}, {0.33, "0.3"}, {0.97, "0      Midnight"}, {0.5, "0.5    Midday"},
                 {0.76, "0.75"}, {0.12, "0.1"}, {-0.2, "0      Midnight"}, {0.94, "0.9"}};
    for (const auto& c : cases) {
        form->SelectDayFraction(c.Fraction);
        EXPECT_EQ(form->cmbDayFraction->currentText(), c.Item) << c.Fraction;
    }
    // The last case left 0.9 selected; it is read back here as a number.
    EXPECT_DOUBLE_EQ(form->DayFraction(), 0.9);
}

TEST_P(ActivityBaseTest, ANewActivityBeforeAnyDateIsRefusedUntilADateIsChosen)
{
    auto form = Form();
    StartNew(*form, {10, 11}, {});
    // Zero stands for no date; the fixture's reset is what makes the new activity start without
    // one.
    EXPECT_EQ(form->EventDate(), 0.0);
    Save(*form);
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text, "Please specify the date.");
    EXPECT_EQ(form->ActivityDataState(), adsNew);
    // The one event is the fixture's own, so the refused save stored nothing.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM \"Events\""), "1");

    form->db_dtpActivityDate->SetDate(QDateTime(QDate(2024, 7, 1), QTime()));
    Save(*form);
    // The count is still one from the refusal, so the second save asked nothing.
    EXPECT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(form->ActivityDataState(), adsBrowse);
    // Columns are joined by a slash, and the description contains one itself: the details table is
    // ShearCrutchEvents and the description is Shearing/Crutching. The condition leaves out the
    // fixture's event.
    EXPECT_EQ(Sql("SELECT \"EventDetails\", \"Description\" FROM \"Events\" WHERE \"EventID\" > 1"),
              "ShearCrutchEvents/Shearing/Crutching");
    EXPECT_EQ(TfrmActivityBase::LastActivityDate(), TDateTime::FromDate(QDate(2024, 7, 1)));
    // The next new activity starts on that date.
    form->NewEvent();
    EXPECT_EQ(form->db_dtpActivityDate->Date().date(), QDate(2024, 7, 1));
}

TEST_P(ActivityBaseTest, TheContentsMinimumFollowsItsPanelsAndTheDateRowItsSpacing)
{
    auto form = Form();
    form->resize(900, 700);
    // Pending layout events must run before any height is read, here and after each later resize.
    QApplication::processEvents();
    const int toolbar = form->pnlToolbar->height();
    ASSERT_GT(toolbar, 0);
    form->NewEvent();
    const int newActivity = form->MinScrollHeight();
    form->BrowseEvent(1, 10);
    const int browsing = form->MinScrollHeight();
    form->EditEvent(1, 10);
    const int editing = form->MinScrollHeight();
    // The toolbar shows for a new activity only; a shearing edit shows the apply-to-all panel.
    EXPECT_EQ(newActivity - browsing, toolbar);
    EXPECT_EQ(editing - browsing, form->ScaleValue(35));
    EXPECT_GE(browsing, form->ScaleValue(100));
    form->resize(900, editing + 200);
    QApplication::processEvents();
    // Taller than its minimum, the content fills the scroll box; shorter, it scrolls.
    EXPECT_EQ(form->pnlResize->height(), form->sclForm->viewport()->height());
    form->resize(900, editing / 2);
    QApplication::processEvents();
    // The viewport is now too short, so the content keeps the minimum measured for editing, the
    // mode the form is still in.
    EXPECT_EQ(form->pnlResize->height(), editing);
    EXPECT_GT(form->sclForm->verticalScrollBar()->maximum(), 0);

    form->pnlDayFraction->show();
    QApplication::processEvents();
    // QRect::right() is the last pixel inside the rectangle, hence the added 1: a control at 0
    // that is 100 wide has its right at 99 and its edge at 100.
    EXPECT_EQ(form->pnlDateSelector->width(),
              form->db_dtpActivityDate->geometry().right() + 1 + form->ScaleValue(4));
    EXPECT_EQ(form->pnlDayFraction->x(),
              form->pnlDateSelector->geometry().right() + 1 + form->ScaleValue(2));
    EXPECT_EQ(form->cmbDayFraction->x(),
              form->lblDayFraction->geometry().right() + 1 + form->ScaleValue(4));
}

TEST_P(ActivityBaseTest, RemovingOneOfThreeAnimalsKeepsTheEventAndTheLastTakesIt)
{
    auto form = Form();
    fBoxes.Answers = {"btnYes"};
    form->RemoveEvent(1, 11);
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text, "Are you sure you want to delete this activity for THIS animal?");
    EXPECT_EQ(Sql("SELECT \"AnimalID\" FROM \"ShearCrutchEvents\" ORDER BY 1"), "10,12");
    EXPECT_EQ(Sql("SELECT \"EventID\" FROM \"Events\""), "1");

    // Answering no must leave both remaining animals in place.
    fBoxes.Answers = {"btnNo"};
    form->RemoveEvent(1, 10);
    EXPECT_EQ(Sql("SELECT \"AnimalID\" FROM \"ShearCrutchEvents\" ORDER BY 1"), "10,12");

    // One answer for each removal. Removing 10 leaves 12 holding the event; removing 12 takes the
    // event row too.
    fBoxes.Answers = {"btnYes", "btnYes"};
    form->RemoveEvent(1, 10);
    form->RemoveEvent(1, 12);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM \"ShearCrutchEvents\""), "0");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM \"Events\""), "0");
    EXPECT_TRUE(fMessages.Messages->Shown.isEmpty())
        << fMessages.Messages->Shown.join('\n').toStdString();
}

TEST_P(ActivityBaseTest, ASaveShowsItsProgressUntilItIsDone)
{
    auto form = Form<TWatchedShearForm>();
    StartNew(*form, {10, 11}, QDate(2024, 7, 1));
    Save(*form);
    // Exactly one entry means that the details were saved once, with one progress dialog visible.
    EXPECT_EQ(form->ShownWhileSaving, QStringList({"Please wait...|Saving..."}));
    EXPECT_FALSE(ProgressShowing());
    EXPECT_EQ(form->ActivityDataState(), adsBrowse);
}

TEST_P(ActivityBaseTest, PrintingTheActivityAsksForItsMovementDocument)
{
    auto form = Form<TPrintingShearForm>();
    form->EditEvent(1, 10);
    form->PrintActivity();
    // A shearing has no movement document: the report says so of the activity it was given.
    ASSERT_EQ(fMessages.Messages->Shown.size(), 1);
    EXPECT_TRUE(fMessages.Messages->Shown[0].contains("\"ShearCrutchEvents\""))
        << fMessages.Messages->Shown[0].toStdString();
}

TEST_P(ActivityBaseTest, AFailedNewSaveStartsAFreshNewActivityAndAFailedEditBrowses)
{
    auto form = Form<TRefusingShearForm>();
    // Taken before the activity starts, so it is the state that both failed saves below must
    // return to.
    const QStringList before = Dataset();
    StartNew(*form, {10, 11}, QDate(2024, 7, 1));
    Save(*form);
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text, "Attempt to save the activity failed.");
    EXPECT_EQ(form->ActivityDataState(), adsNew);
    // No event number is kept from the failed save, so the next save can't be taken for a change
    // to it.
    EXPECT_EQ(form->CurrentEventID(), -1);
    IDbDataSet* events = form->EventsDataSource()->DataSet();
    // The events dataset is back on a prepared insert with its details table filled in, ready for
    // another attempt.
    EXPECT_EQ(events->State(), TDbDataSetState::dsInsert);
    EXPECT_EQ(events->FieldByName("EventDetails").AsString(), "ShearCrutchEvents");
    EXPECT_EQ(Dataset(), before);

    form->EditEvent(1, 10);
    ASSERT_EQ(form->ActivityDataState(), adsEdit);
    // A value that would show up in the dataset if the failed edit left anything behind.
    form->edtCost->SetValue(999);
    Save(*form);
    EXPECT_EQ(form->ActivityDataState(), adsBrowse);
    EXPECT_EQ(Dataset(), before);
    EXPECT_TRUE(fMain->Calls.contains("ActivityClosed"));
}

TEST_P(ActivityBaseTest, ChangingTheDateOrFractionAppliesTheChangeToAllAnimals)
{
    auto form = Form();
    form->EditEvent(1, 11);
    // A shearing is edited for all its animals unless the user says otherwise.
    EXPECT_TRUE(form->chkApplyToAll->isChecked());
    EXPECT_TRUE(form->chkApplyToAll->isEnabled());
    EXPECT_FALSE(form->pnlApplyToAll->isHidden());
    form->chkApplyToAll->click();
    EXPECT_FALSE(form->ApplyToAll());
    // The index has to differ from the current one, since a combo box signals no change otherwise.
    // The change ticks the box again and locks it, overriding the user's choice for this one
    // animal.
    form->cmbDayFraction->setCurrentIndex(3);
    EXPECT_TRUE(form->chkApplyToAll->isChecked());
    EXPECT_FALSE(form->chkApplyToAll->isEnabled());
}

TEST_P(ActivityBaseTest, AnInactiveAnimalIsNamedByItsTagWithItsOtherDevicesInParentheses)
{
    AddAnimal(20, QStringLiteral("Sold ewe"), -1, 1, QStringLiteral("T20"), QStringLiteral("N20"));
    auto form = Form();
    // Counted from today, so the date falls after the animal became inactive whenever the test
    // runs.
    StartNew(*form, {10, 20}, QDate::currentDate().addDays(1));
    Save(*form);
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text, "Animal T20 (N20)\nCannot save an activity if the activity "
                                  "date\nis after the date of the animal becoming inactive.");
    EXPECT_EQ(form->ActivityDataState(), adsNew);

    // Dated before it became inactive, the activity saves.
    form->db_dtpActivityDate->SetDate(QDateTime(QDate(2024, 7, 1), QTime()));
    // The form stayed in the new state after the refusal, so only the date had to be corrected;
    // the animals and cost are still there.
    Save(*form);
    EXPECT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(
        Sql("SELECT \"AnimalID\" FROM \"ShearCrutchEvents\" WHERE \"EventID\" > 1 ORDER BY 1"),
        "10,20");
}

TEST_P(ActivityBaseTest, AFailurePartWayThroughASaveLeavesTheDatasetAsItWas)
{
    // Only ewe 12 is refused, so the event and the other ewes' rows may already be written when
    // the save fails.
    Refuse("ShearCrutchEvents", "INSERT", "NEW.\"AnimalID\" = 12");
    auto form = Form();
    const QStringList before = Dataset();
    StartNew(*form, {10, 11, 12}, QDate(2024, 7, 1));
    Save(*form);
    EXPECT_EQ(Dataset(), before);
    ASSERT_EQ(fMessages.Messages->Shown.size(), 1);
    EXPECT_TRUE(fMessages.Messages->Shown[0].contains("refused"));
    // A database error ends in browsing, unlike details that return false, after which a fresh new
    // activity starts.
    EXPECT_EQ(form->ActivityDataState(), adsBrowse);
}

TEST_P(ActivityBaseTest, AFailurePartWayThroughAnEditSaveLeavesTheDatasetAsItWas)
{
    Refuse("ShearCrutchEvents", "UPDATE", "NEW.\"AnimalID\" = 12");
    auto form = Form();
    const QStringList before = Dataset();
    // Opened for ewe 10, but a shearing edit applies to all its animals by default, so the save
    // also reaches ewe 12, whose update is refused.
    form->EditEvent(1, 10);
    form->edtCost->SetValue(600);
    Save(*form);
    EXPECT_EQ(Dataset(), before);
    ASSERT_EQ(fMessages.Messages->Shown.size(), 1);
    EXPECT_TRUE(fMessages.Messages->Shown[0].contains("refused"));
    EXPECT_EQ(form->ActivityDataState(), adsBrowse);
}

TEST_P(ActivityBaseTest, AFailurePartWayThroughADeleteLeavesTheDatasetAsItWas)
{
    AddQualities();
    AddDelivery(1, 1, 9, 900, 3000, 18);
    // Refusing the event row itself means that any details and deliveries deleted before it must
    // come back.
    Refuse("Events", "DELETE", "OLD.\"EventID\" = 1");
    auto form = Form();
    const QStringList before = Dataset();
    fBoxes.Answers = {"btnYes"};
    // An animal of -1 means the whole activity, which is why the question speaks of all animals
    // and not of this one.
    form->DeleteEvent(1, -1);
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text, "Are you sure you want to delete this activity for ALL animals?");
    EXPECT_EQ(Dataset(), before);
    ASSERT_EQ(fMessages.Messages->Shown.size(), 1);
    EXPECT_TRUE(fMessages.Messages->Shown[0].startsWith("technical-error|"));
    EXPECT_TRUE(fMessages.Messages->Shown[0].contains("refused"))
        << fMessages.Messages->Shown[0].toStdString();
}

// Parameterised tests run only once instantiated; this runs each of them against every database
// engine.
QV_ON_EACH_ENGINE(ActivityBaseTest);

} // namespace
