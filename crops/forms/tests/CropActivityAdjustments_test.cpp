/*
 * Runs the owner share dialog over an activity row that is being edited in the store, and the
 * controller call that opens the same dialog. Open() posts a row, puts it back into edit state and
 * builds the dialog on it; the tests then type into the edits by object name, click Save or Cancel
 * and read the row back through Stored(). The row stays in edit state after the dialog closes, so
 * a test cancels it before it opens another.
 */
#include "crops/forms/CropActivityShareAdjustH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The owner share dialog over an activity being edited in the store; seasons 7 "Summer 2024"
// and 8 "Winter 2024".
class CropShareAdjust : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip in the base SetUp() returns only from that function, so it is checked again here
        // before the rows are inserted and the store is made.
        if (IsSkipped())
            return;
        Insert("CropSeasons", {{"SeasonID", 7}, {"SeasonDescription", "Summer 2024"}});
        Insert("CropSeasons", {{"SeasonID", 8}, {"SeasonDescription", "Winter 2024"}});
        fStore = NewStore();
    }

    // The defaults are one season, 7, wholly owned. The tests fill it by position, so the field
    // order counts: {7, 8, 60, 100, 70, 30, 20} is seasons 7 and 8, own shares 60 and 100,
    // percents 70 and 30, type 20.
    struct TActivity
    {
        int SeasonID = 7;
        int OtherSeasonID = 0;
        double OwnerShare = 100;
        double OtherSeasonOwnerShare = 100;
        double SeasonPercent = 100;
        double OtherSeasonPercent = 0;
        int ActivityTypeID = 20;
    };

    // The activity row in edit state, and the dialog over it.
    std::unique_ptr<TfrmCropActivitySeasonOwnerShareAdjust> Open(const TActivity& aActivity)
    {
        TMvMemTable& activity = fStore->tblActivityHistory;
        activity.Append();
        activity.SetFieldValue("SeasonID", aActivity.SeasonID);
        activity.SetFieldValue("OtherSeasonID", aActivity.OtherSeasonID);
        activity.SetFieldValue("OwnerShare", aActivity.OwnerShare);
        activity.SetFieldValue("OtherSeasonOwnerShare", aActivity.OtherSeasonOwnerShare);
        activity.SetFieldValue("SeasonPercent", aActivity.SeasonPercent);
        activity.SetFieldValue("OtherSeasonPercent", aActivity.OtherSeasonPercent);
        activity.SetFieldValue("ActivityTypeID", aActivity.ActivityTypeID);
        // Posting first makes these values the row's saved state. A later Cancel() then drops only
        // what was written after Edit().
        activity.Post();
        activity.Edit();
        return std::make_unique<TfrmCropActivitySeasonOwnerShareAdjust>(*fStore);
    }

    static QLineEdit* Edit(QWidget& aForm, const char* aName)
    {
        auto* edit = aForm.findChild<QLineEdit*>(QString::fromLatin1(aName));
        EXPECT_NE(edit, nullptr) << aName;
        return edit;
    }
    static QString Title(QWidget& aForm, const char* aName)
    {
        return aForm.findChild<QGroupBox*>(QString::fromLatin1(aName))->title();
    }
    double Stored(const char* aField)
    {
        return fStore->tblActivityHistory.FieldByName(QString::fromLatin1(aField)).AsFloat();
    }

    std::unique_ptr<TdmCropActivity> fStore;
};

} // namespace

TEST_P(CropShareAdjust, OneOrTwoSeasonsSetTheWidthCaptionsAndWhatMayBeEdited)
{
    struct TCase
    {
        const char* Name;
        TActivity Activity;
        int Width;
        QString Season1;
        // In edit order, since the lists are compared whole. In the shared case the second
        // season's own share is 100, and its two share edits are disabled. In the harvest cases,
        // type 10, both percents are locked and one season's shares are open: the first's at 70
        // percent, the second's when the first has 0.
        QStringList Enabled; // of the six edits
        QString OwnShare;
        QString OthersShare;
    };
    const TCase cases[] = {
        {"two seasons, shared",
         {7, 8, 60, 100, 70, 30, 20},
         552,
         "Summer 2024 Season",
         {"edtOwnShare", "edtOthersShare", "edtSeasonPercent", "edtSeasonPercent2"},
         "60",
         "40"},
        {"two seasons, harvest",
         {7, 8, 60, 80, 70, 30, 10},
         552,
         "Summer 2024 Season",
         {"edtOwnShare", "edtOthersShare"},
         "60",
         "40"},
        {"harvest, none of the first season",
         {7, 8, 60, 80, 0, 100, 10},
         552,
         "Summer 2024 Season",
         {"edtOwnShare2", "edtOthersShare2"},
         "60",
         "40"},
        {"one season, shared",
         {7, 0, 75, 100, 100, 0, 20},
         273,
         "Summer 2024 Season",
         {"edtOwnShare", "edtOthersShare", "edtOwnShare2", "edtOthersShare2", "edtSeasonPercent2"},
         "75",
         "25"},
        {"only the other season",
         {0, 8, 0, 45, 0, 100, 20},
         273,
         "Winter 2024 Season",
         {"edtOwnShare", "edtOthersShare", "edtOwnShare2", "edtOthersShare2", "edtSeasonPercent2"},
         "45",
         "55"},
        {"one season, all own",
         {7, 0, 100, 100, 100, 0, 20},
         273,
         "Summer 2024 Season",
         {"edtOwnShare2", "edtOthersShare2", "edtSeasonPercent2"},
         "100",
         "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The pass before left its row in edit state, and its dialog went at the end of the loop
        // body. Cancelling brings the table back to browse for the next Append().
        if (fStore->tblActivityHistory.State() != TDbDataSetState::dsBrowse)
            fStore->tblActivityHistory.Cancel();
        auto form = Open(c.Activity);
        EXPECT_EQ(form->width(), c.Width);
        // The width also tells the cases apart: 552 means two seasons and a second title to check,
        // 273 means one.
        EXPECT_EQ(form->DualSeasons(), c.Width == 552);
        EXPECT_EQ(Title(*form, "gbxSeason1"), c.Season1);
        if (c.Width == 552)
            EXPECT_EQ(Title(*form, "gbxSeason2"), "Winter 2024 Season");
        EXPECT_EQ(Edit(*form, "edtOwnShare")->text(), c.OwnShare);
        EXPECT_EQ(Edit(*form, "edtOthersShare")->text(), c.OthersShare);
        QStringList enabled;
        for (const char* name : {"edtOwnShare", "edtOthersShare", "edtOwnShare2", "edtOthersShare2",
                                 "edtSeasonPercent", "edtSeasonPercent2"})
            if (Edit(*form, name)->isEnabled())
                enabled << QString::fromLatin1(name);
        EXPECT_EQ(enabled, c.Enabled);
    }
}

TEST_P(CropShareAdjust, SharesKeepTheirComplementAndOnlyNumbersAreSaved)
{
    // Shown is never emptied in this test, so the sizes below are running totals: 1 after the
    // refused share, 2 after the refused save, and still 2 after the good one.
    TBoxAnswerer boxes;
    auto form = Open({7, 8, 60, 80, 70, 30, 20});
    // A widget that was never shown is not visible either, so without this the later check that
    // Save closed the dialog would prove nothing.
    form->show();
    QLineEdit* own = Edit(*form, "edtOwnShare");
    QLineEdit* others = Edit(*form, "edtOthersShare");
    own->setText("40");
    EXPECT_EQ(others->text(), "60");
    // 12.5 lies between 0 and 100 and is still refused, so only whole numbers pass. The refused
    // text becomes 0 and the other share follows to 100.
    own->setText("12.5");
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Please enter a numeric value between 0 and 100 in Own Share.");
    EXPECT_EQ(own->text(), "0");
    EXPECT_EQ(others->text(), "100");

    // An emptied percent passes its change handler; Save refuses it and stays open.
    own->setText("35");
    Edit(*form, "edtSeasonPercent2")->setText("");
    EXPECT_EQ(boxes.Shown.size(), 1u);
    form->findChild<QPushButton*>("btnSave")->click();
    ASSERT_EQ(boxes.Shown.size(), 2u);
    EXPECT_EQ(boxes.Last().Text, "Please enter a numeric value between 0 and 100 for the Season.");
    EXPECT_EQ(Edit(*form, "edtSeasonPercent2")->text(), "0");
    EXPECT_EQ(Edit(*form, "edtSeasonPercent")->text(), "100");
    EXPECT_TRUE(form->isVisible());
    // The edit already holds 35 while the row still has 60: one refused value keeps every field
    // from being written.
    EXPECT_EQ(Stored("OwnerShare"), 60) << "nothing written";

    Edit(*form, "edtSeasonPercent")->setText("55");
    EXPECT_EQ(Edit(*form, "edtSeasonPercent2")->text(), "45");
    // Either side of a pair drives the other: 10 for the others makes the own share 90, and that
    // is what is stored.
    Edit(*form, "edtOthersShare2")->setText("10");
    EXPECT_EQ(Edit(*form, "edtOwnShare2")->text(), "90");
    form->findChild<QPushButton*>("btnSave")->click();
    EXPECT_EQ(boxes.Shown.size(), 2u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), mrOk);
    EXPECT_EQ(Stored("OwnerShare"), 35);
    EXPECT_EQ(Stored("SeasonPercent"), 55);
    EXPECT_EQ(Stored("OtherSeasonOwnerShare"), 90);
    EXPECT_EQ(Stored("OtherSeasonPercent"), 45);
}

TEST_P(CropShareAdjust, ASingleSeasonActivityWritesTheSeasonItLiesIn)
{
    // The only season is in the second set of fields, yet the dialog shows it in its first group.
    // The 30 typed there must go to OtherSeasonOwnerShare, and OwnerShare must stay 0.
    auto form = Open({0, 8, 0, 45, 0, 100, 20});
    Edit(*form, "edtOwnShare")->setText("30");
    form->findChild<QPushButton*>("btnSave")->click();
    EXPECT_EQ(form->result(), mrOk);
    EXPECT_EQ(Stored("OtherSeasonOwnerShare"), 30);
    EXPECT_EQ(Stored("OtherSeasonPercent"), 100);
    EXPECT_EQ(Stored("OwnerShare"), 0);
    // The dialog is destroyed before its row is cancelled, and the row is cancelled so that Open()
    // can append another.
    form = nullptr;
    fStore->tblActivityHistory.Cancel();
    form = Open({7, 0, 80, 100, 100, 0, 20});
    form->findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(form->result(), mrCancel);
    EXPECT_EQ(Stored("OwnerShare"), 80);
}

TEST_P(CropShareAdjust, TheControllerAsksThroughTheDialogWhenTheSeasonsAreSplit)
{
    ConnectSeasonOwnerShareDialog(*fStore);
    TActivityHistoryController& controller = fStore->Controller();
    auto answer = [](const char* aButton, const QString& aOwnShare) {
        // The controller's call does not return while the modal dialog is open, so the answer is
        // queued first and runs in the dialog's own event loop. The captures are copies because
        // the timer fires after this lambda has returned.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<TfrmCropActivitySeasonOwnerShareAdjust*>(
                QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!aOwnShare.isEmpty())
                dialog->findChild<QLineEdit*>("edtOwnShare")->setText(aOwnShare);
            dialog->findChild<QPushButton*>(QString::fromLatin1(aButton))->click();
        });
    };
    // Only the row in edit state is wanted here. The dialog is dropped at once because the
    // controller opens its own.
    Open({7, 8, 60, 100, 70, 30, 20}).reset();
    // The block goes season by season, unlike TActivity: season 7 with 70 percent and own share
    // 60, then season 8 with 30 percent and own share 100.
    controller.SetSeasonBlock({7, 70, 60, 8, 30, 100});
    answer("btnSave", "45");
    EXPECT_TRUE(controller.CheckSeasonOwnerShares());
    EXPECT_EQ(Stored("OwnerShare"), 45);
    answer("btnCancel", "");
    EXPECT_FALSE(controller.CheckSeasonOwnerShares());

    // One season wholly owned: nothing to ask.
    controller.SetSeasonBlock({7, 100, 100, 0, 0, 100});
    // No answer is queued, so a dialog opened here would wait with nothing to close it.
    EXPECT_TRUE(controller.CheckSeasonOwnerShares());
}

QV_ON_EACH_ENGINE(CropShareAdjust);
