// The open season form in the crop main window's centre panel: what it proposes from the crop
// type and the start date, its share and validation rules, the season it opens through the
// season service, and how it loads an existing opening.

#include "crops/forms/seasons/CropActivityOpenSeasonH.h"
#include "crops/forms/tests/CropSeasonFormTestSupport.h"
#include "crops/model/CropActivityD.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "testing/rows/RowBatch.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int32_t Wheat = 1;
constexpr int32_t Lucerne = 2;
constexpr int32_t Barley = 3;
// A season ID, unlike the crop type IDs above. SetUp stores its rows under these four values, and
// the tests look them up by the same constants.
constexpr int32_t Wheat23 = 7;

// Wheat 23 is open on Paddock 1; Paddocks 2 and 3 are free. Growing periods 23, 24 and 24/25,
// and 24/25 for perennial crops; Lucerne is perennial with the variety "Hunter".
class CropOpenSeasonTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // The base's skip does not end this method, so without the check the inserts below would
        // run with no database to take them.
        if (IsSkipped())
            return;
        CreateTables({"GroPer"});
        Insert("Property", {{"PropertyID", 1}, {"PropertyName", "Farm 1"}});
        Insert("CropTypes", {{"CropTypeID", Wheat}, {"CropType", "Wheat"}, {"Perennial", false}});
        Insert("CropTypes",
               {{"CropTypeID", Lucerne}, {"CropType", "Lucerne"}, {"Perennial", true}});
        Insert("CropTypes", {{"CropTypeID", Barley}, {"CropType", "Barley"}, {"Perennial", false}});
        Insert("CVar", {{"VarietyID", 5}, {"Variety", "Hunter"}, {"CropTypeID", Lucerne}});
        // "24/25" is stored twice, once for each kind of crop. The form therefore has to pick by
        // the perennial flag as well as by name.
        const struct
        {
            int32_t ID;
            const char* Name;
            bool Perennial;
        } periods[] = {{1, "23", false}, {2, "24", false}, {3, "24/25", false}, {4, "24/25", true}};
        for (const auto& p : periods)
            Insert("GroPer", {{"GrowingPeriodID", p.ID},
                              {"GrowingPeriod", p.Name},
                              {"PerennialCrop", p.Perennial}});
        Insert("CropSeasons", {{"SeasonID", Wheat23},
                               {"SeasonDescription", "Wheat 23"},
                               {"CropTypeID", Wheat},
                               {"GrowingPeriodID", 1},
                               {"Perennial", false}});
        // Paddock 1 has its first season slot filled at 100 percent; a season ID of 0 marks the
        // slot of the other two as free.
        for (int32_t id : {1, 2, 3})
            Insert("Paddock", {{"PaddockID", id},
                               {"PaddockName", QString("Paddock %1").arg(id)},
                               {"PropertyID", 1},
                               {"ParentPaddockID", 0},
                               {"Season1ID", id == 1 ? Wheat23 : 0},
                               {"Season1Percent", id == 1 ? 100 : 0},
                               {"ArableArea", 10}});
        Insert("SeasPad", {{"SeasonID", Wheat23}, {"PaddockID", 1}});
        // Made last, so that the main window and its store start from the finished rows. Rows that
        // a test adds later need LoadAllHistoryTables before the form can see them.
        fForms = std::make_unique<TCropSeasonFormHost>(fDb.get());
    }
    void TearDown() override
    {
        // The forms use the database, so they go before the base takes it down. After a skipped
        // SetUp the pointer is null and reset does nothing.
        fForms.reset();
        CropActivityTest::TearDown();
    }

    TFrmCropActivityMain& Main() const { return fForms->Main(); }
    void Tick(std::initializer_list<int32_t> aPaddocks) const { fForms->Tick(aPaddocks); }
    // With both IDs left at 0 the form starts a new opening; with an activity and its season it
    // loads the stored one.
    TfrmCropActivityOpenSeason* Open(int32_t aActivity = 0, int32_t aSeason = 0) const
    {
        return fForms->Open<TfrmCropActivityOpenSeason>(1, aActivity, aSeason);
    }
    static void Choose(TMvDBLookupCombo* aCombo, const QString& aText)
    {
        TCropSeasonFormHost::Choose(aCombo, aText);
    }
    // Return follows the date to end the entry as a user would at the keyboard.
    static void EnterDate(TMvDateTimePicker* aPicker, const QDate& aDate)
    {
        aPicker->SetDate(aDate.startOfDay());
        QTest::keyClick(aPicker, Qt::Key_Return);
    }
    QString LastSaid() const { return fForms->LastSaid(); }
    // Returns the first column of the first row, or an invalid QVariant when there is no row,
    // which toInt reads as 0. Square brackets stand for quoted names, so [AH] becomes "AH" and the
    // tests need no escaped quotes. The statement runs whatever it is, so a DELETE works too and
    // simply returns nothing.
    QVariant Value(const QString& aSql, const QVariantList& aValues = {})
    {
        // replace changes the string in place, so it works on a copy.
        QString sql = aSql;
        QSqlQuery q = fDb->Execute(sql.replace('[', '"').replace(']', '"'), aValues);
        return q.next() ? q.value(0) : QVariant();
    }

    std::unique_ptr<TCropSeasonFormHost> fForms;
};

TEST_P(CropOpenSeasonTest, ACropTypeWithAnOpenSeasonTakesThatSeasonsPeriod)
{
    Tick({2});
    TfrmCropActivityOpenSeason* form = Open();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("Open Season", form->windowTitle());
    Choose(form->cmbCropType, "Wheat");
    // The period comes from the open season Wheat 23, and the description joins crop type and
    // period: "Wheat" and "23".
    EXPECT_EQ("23", form->cmbGrowPeriod->currentText());
    EXPECT_EQ("Wheat 23", form->edtSeasonDescription->text());
    EXPECT_EQ(-1, form->cmbCropVariety->currentIndex()) << "the variety filter clears it";
    EXPECT_FALSE(form->cmbCropVariety->isVisibleTo(form));

    // A perennial crop shows its varieties and the perennial periods.
    Choose(form->cmbCropType, "Lucerne");
    EXPECT_TRUE(form->chkPerennial->isChecked());
    EXPECT_TRUE(form->cmbCropVariety->isVisibleTo(form));
    // Only Hunter belongs to Lucerne, so one entry shows that the list is limited to the chosen
    // crop type.
    EXPECT_EQ(1, form->cmbCropVariety->count());
    // The description of a perennial crop carries this mark at its end.
    EXPECT_TRUE(form->edtSeasonDescription->text().endsWith(" [P]"));
}

TEST_P(CropOpenSeasonTest, TheStartDateProposesTheGrowingPeriod)
{
    Tick({2});
    TfrmCropActivityOpenSeason* form = Open();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("dd'/'MM'/'yyyy", form->dtStartDate->DisplayFormat()) << "the dataset's date format";
    // The period changes on 1 September: that day in 2024 proposes "24/25" and the day before it
    // "24".
    const struct
    {
        QDate Date;
        const char* Period;
    } cases[] = {{{2024, 9, 1}, "24/25"}, {{2024, 8, 31}, "24"}, {{2023, 3, 1}, "23"}};
    for (const auto& c : cases) {
        EnterDate(form->dtStartDate, c.Date);
        EXPECT_EQ(c.Period, form->cmbGrowPeriod->currentText()) << c.Date.toString().toStdString();
        // No crop type has been chosen, so the description is an empty name, the joining space and
        // the period.
        EXPECT_EQ(" " + QString(c.Period), form->edtSeasonDescription->text());
    }
}

TEST_P(CropOpenSeasonTest, ShareFarmingRules)
{
    Tick({2});
    TfrmCropActivityOpenSeason* form = Open();
    ASSERT_NE(nullptr, form);
    EXPECT_FALSE(form->edtOwnShare->isEnabled());
    form->chkShareFarm->click();
    EXPECT_TRUE(form->edtOwnShare->isEnabled());
    // Text that is not a number is refused on entry, before any save. The own share falls back to
    // 0 and the others' share becomes the remainder, 100.
    form->edtOwnShare->setText("12a");
    EXPECT_TRUE(
        LastSaid().contains("Please enter a numeric value between 0 and 100 in Own Share."));
    EXPECT_EQ("0", form->edtOwnShare->text());
    EXPECT_EQ("100", form->edtOthersShare->text());

    // Crop type and start date are filled in, which leaves the share as the value at fault.
    Choose(form->cmbCropType, "Barley");
    EnterDate(form->dtStartDate, {2024, 8, 1});
    form->edtOwnShare->setText("150");
    // Cleared after 150 was entered, so the message read next comes from the save and not from the
    // earlier refusal.
    fForms->Boxes.Shown.clear();
    Child<QToolButton>(*form, "btnSave")->click();
    EXPECT_TRUE(LastSaid().contains("Please enter an Own Share value between 0 and 100"))
        << LastSaid().toStdString();
    // The refused save must not have created a season.
    EXPECT_EQ(0,
              Value("SELECT COUNT(*) FROM [CropSeasons] WHERE [CropTypeID] = ?", {Barley}).toInt());
}

TEST_P(CropOpenSeasonTest, SavingOpensTheSeasonOnTheTickedPaddocks)
{
    Tick({2, 3});
    TfrmCropActivityOpenSeason* form = Open();
    ASSERT_NE(nullptr, form);
    Choose(form->cmbCropType, "Barley");
    EnterDate(form->dtStartDate, {2024, 8, 1});
    Child<QToolButton>(*form, "btnSave")->click();
    // Lets the event loop run once, so that what the click has queued is done before the database
    // is read.
    QTest::qWait(0);
    const int32_t season =
        Value("SELECT [SeasonID] FROM [CropSeasons] WHERE [CropTypeID] = ?", {Barley}).toInt();
    // A missing season reads as 0, and the last message shown then tells why the save did not go
    // through.
    ASSERT_GT(season, 0) << LastSaid().toStdString();
    EXPECT_EQ("Barley 24", Value("SELECT [SeasonDescription] FROM [CropSeasons] WHERE "
                                 "[SeasonID] = ?",
                                 {season})
                               .toString());
    // Two paddocks were ticked, so two paddock rows point to the new season and two rows link it
    // to them.
    EXPECT_EQ(2, Value("SELECT COUNT(*) FROM [Paddock] WHERE [Season1ID] = ?", {season}).toInt());
    EXPECT_EQ(2, Value("SELECT COUNT(*) FROM [SeasPad] WHERE [SeasonID] = ?", {season}).toInt());
    // The opening is itself stored as an activity of type 1, named after the season. The 1 August
    // start gives the period 24.
    EXPECT_EQ("Barley 24", Value("SELECT [Activity] FROM [AH] WHERE [ActivityTypeID] = 1 AND "
                                 "[SeasonID] = ?",
                                 {season})
                               .toString());
}

TEST_P(CropOpenSeasonTest, ASeasonOpenedByASaveTheDatabaseRefusesIsNotKept)
{
    Tick({2, 3});
    TfrmCropActivityOpenSeason* form = Open();
    ASSERT_NE(nullptr, form);
    Choose(form->cmbCropType, "Barley");
    EnterDate(form->dtStartDate, {2024, 8, 1});
    // The season and its paddocks are written before the activity, which the database refuses.
    Refuse("PAH", "INSERT");
    Child<QToolButton>(*form, "btnSave")->click();
    QTest::qWait(0);
    Allow("PAH");
    // The three counts cover what was written before the refused row: the season, the season on
    // paddocks 2 and 3, and the activity. Zero for all of them means that the save is undone as a
    // whole.
    EXPECT_EQ(0,
              Value("SELECT COUNT(*) FROM [CropSeasons] WHERE [CropTypeID] = ?", {Barley}).toInt());
    EXPECT_EQ(0, Value("SELECT COUNT(*) FROM [Paddock] WHERE [PaddockID] IN (2, 3) AND "
                       "[Season1ID] > 0")
                     .toInt());
    EXPECT_EQ(0, Value("SELECT COUNT(*) FROM [AH] WHERE [ActivityTypeID] = 1 AND [Activity] = ?",
                       {"Barley 24"})
                     .toInt());
}

TEST_P(CropOpenSeasonTest, APaddockWithASeasonOpenLeavesTheSelection)
{
    // Paddock 1 already has Wheat 23 open, while paddock 2 is free.
    Tick({1, 2});
    TfrmCropActivityOpenSeason* form = Open();
    ASSERT_NE(nullptr, form);
    Choose(form->cmbCropType, "Barley");
    Child<QToolButton>(*form, "btnSave")->click();
    EXPECT_TRUE(LastSaid().contains("Selected paddock already has a season open. This paddock "
                                    "has been removed from the selection."))
        << LastSaid().toStdString();
    // The paddock is unticked in the location tree, so the user can save again with those that
    // remain. This save stops at the message and opens nothing, not even on paddock 2.
    EXPECT_FALSE(FindTreeNodeByID(*Main().LocationTree(), 1, cntPaddock)->Checked());
    EXPECT_EQ(0,
              Value("SELECT COUNT(*) FROM [CropSeasons] WHERE [CropTypeID] = ?", {Barley}).toInt());
}

TEST_P(CropOpenSeasonTest, LoadingAnOpening)
{
    // The closed case has to come last, because the closing date it writes is not taken back.
    const struct
    {
        double OwnerShare;
        bool Closed;
    } cases[] = {{100, false}, {70, true}};
    int32_t id = 40;
    for (const auto& c : cases) {
        ++id;
        Insert("AH", {{"ActivityHistoryID", id},
                      {"SeasonID", Wheat23},
                      {"ActivityTypeID", 1},
                      {"ActivityID", -1},
                      {"Activity", "Wheat 23"},
                      {"OwnerShare", c.OwnerShare},
                      {"ActivityDate", QDateTime(QDate(2023, 4, 1), QTime())}});
        Insert("PAH", {{"ActivityHistoryID", id}, {"PropertyID", 1}, {"PaddockID", 1}});
        // The table holds a single row, the one for Wheat 23 on paddock 1, so the update needs no
        // condition.
        if (c.Closed)
            fDb->Execute(QString("UPDATE \"SeasPad\" SET \"SeasonCloseDate\" = ?"),
                         {QvTest::StoredDateTime(*fDb, QDate(2024, 1, 1).startOfDay())});
        // The history row was inserted after the store was made, so the store has to read it
        // before the form can load it.
        fForms->Host().Store().LoadAllHistoryTables();
        Tick({1});
        TfrmCropActivityOpenSeason* form = Open(id, Wheat23);
        ASSERT_NE(nullptr, form);
        EXPECT_EQ("Wheat", form->cmbCropType->currentText());
        EXPECT_EQ("23", form->cmbGrowPeriod->currentText());
        // A share of 70 means share farming and ticks the box; 100 leaves it clear.
        EXPECT_EQ(c.OwnerShare < 100, form->chkShareFarm->isChecked());
        // These controls decide which season the opening belongs to, so they are locked once the
        // season is closed.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form->cmbCropType, form->cmbCropVariety, form->cmbGrowPeriod, form->chkPerennial})
            EXPECT_EQ(!c.Closed, control->isEnabled()) << control->objectName().toStdString();
        // Closes the form so that the next pass loads its own opening into a fresh one.
        Child<QToolButton>(*form, "btnCancel")->click();
        QTest::qWait(0);
    }
}

TEST_P(CropOpenSeasonTest, DeletingTakesTheSeasonOffUnlessItHasActivities)
{
    // Stores an activity for Wheat 23 together with its link to paddock 1. Both rows are needed,
    // since the check on deleting goes by paddock and season.
    const auto activity = [this](int32_t aID, int32_t aType) {
        Insert("AH", {{"ActivityHistoryID", aID},
                      {"SeasonID", Wheat23},
                      {"ActivityTypeID", aType},
                      {"ActivityID", -1},
                      {"Activity", "Wheat 23"},
                      {"OwnerShare", 100},
                      {"ActivityDate", QDateTime(QDate(2023, 4, 1), QTime())}});
        Insert("PAH", {{"ActivityHistoryID", aID}, {"PropertyID", 1}, {"PaddockID", 1}});
    };
    activity(41, 1);
    // An activity of another type than the opening, on the same paddock and season; this is what
    // blocks the first delete.
    activity(42, 15);
    // Runs the whole delete from a reloaded store, so the second call sees the rows removed in
    // between. A failed assertion leaves the lambda only, not the test.
    const auto deleteOpening = [this] {
        fForms->Host().Store().LoadAllHistoryTables();
        Tick({1});
        TfrmCropActivityOpenSeason* form = Open(41, Wheat23);
        ASSERT_NE(nullptr, form);
        // Queued before the trigger, as the confirmation is answered while trigger is still
        // running.
        fForms->Boxes.Answers = {"btnYes"};
        form->actDelete->trigger();
        QTest::qWait(0);
    };
    deleteOpening();
    EXPECT_TRUE(LastSaid().contains("Delete failed: one or more of the selected paddocks have "
                                    "activities recorded for this season"))
        << LastSaid().toStdString();
    // The refused delete leaves the paddock on its season.
    EXPECT_EQ(Wheat23, Value("SELECT [Season1ID] FROM [Paddock] WHERE [PaddockID] = 1").toInt());
    // The form stays open after the refusal and is cancelled here, before the second attempt opens
    // it again.
    Child<QToolButton>(*Main().CentrePanel()->Form(), "btnCancel")->click();
    QTest::qWait(0);

    // Takes away the blocking activity, its paddock link first and then the activity itself.
    Value("DELETE FROM [PAH] WHERE [ActivityHistoryID] = 42");
    Value("DELETE FROM [AH] WHERE [ActivityHistoryID] = 42");
    deleteOpening();
    // The paddock's slot goes back to 0, the value for a free paddock, and the opening is gone.
    // Paddock 1 was the only one on Wheat 23, so the season row goes too.
    EXPECT_EQ(0, Value("SELECT [Season1ID] FROM [Paddock] WHERE [PaddockID] = 1").toInt());
    EXPECT_EQ(0, Value("SELECT COUNT(*) FROM [AH] WHERE [ActivityHistoryID] = 41").toInt());
    EXPECT_EQ(0,
              Value("SELECT COUNT(*) FROM [CropSeasons] WHERE [SeasonID] = ?", {Wheat23}).toInt())
        << "no paddock is left on the season";
}

TEST_P(CropOpenSeasonTest, ReadOnlyKeepsOnlyCancelAtHand)
{
    Tick({2});
    TfrmCropActivityOpenSeason* form = Open();
    ASSERT_NE(nullptr, form);
    // Share farming is switched on first so that the share editor is enabled; otherwise its being
    // disabled below would prove nothing.
    form->chkShareFarm->click();
    form->SetIsReadOnly(true);
    EXPECT_FALSE(form->cmbCropType->isEnabled());
    EXPECT_FALSE(form->edtOwnShare->isEnabled()) << "share farming or not";
    EXPECT_FALSE(form->btnSave->isEnabled());
    EXPECT_TRUE(form->btnCancel->isEnabled());
    form->SetIsReadOnly(false);
    EXPECT_TRUE(form->cmbCropType->isEnabled());
    // Leaving read-only brings back the state that the share box asks for, and the box is still
    // ticked.
    EXPECT_TRUE(form->edtOwnShare->isEnabled());
}

TEST_P(CropOpenSeasonTest, AnotherCropTypeMovesTheOpeningToItsSeason)
{
    Insert("AH", {{"ActivityHistoryID", 41},
                  {"SeasonID", Wheat23},
                  {"ActivityTypeID", 1},
                  {"ActivityID", -1},
                  {"Activity", "Wheat 23"},
                  {"OwnerShare", 100},
                  {"ActivityDate", QDateTime(QDate(2023, 4, 1), QTime())}});
    Insert("PAH", {{"ActivityHistoryID", 41}, {"PropertyID", 1}, {"PaddockID", 1}});
    fForms->Host().Store().LoadAllHistoryTables();
    Tick({1});
    TfrmCropActivityOpenSeason* form = Open(41, Wheat23);
    ASSERT_NE(nullptr, form);
    // Barley has no season yet, so the save has to create one before it can move the opening
    // there.
    Choose(form->cmbCropType, "Barley");
    Choose(form->cmbGrowPeriod, "23");
    // The form compares with the season it was loaded with, Wheat 23, so another crop type counts
    // as a change even though the period is again 23.
    EXPECT_TRUE(form->SeasonChanged());
    EXPECT_EQ("Barley 23", form->edtSeasonDescription->text());
    Child<QToolButton>(*form, "btnSave")->click();
    QTest::qWait(0);
    const int32_t season =
        Value("SELECT [SeasonID] FROM [CropSeasons] WHERE [CropTypeID] = ?", {Barley}).toInt();
    ASSERT_GT(season, 0) << LastSaid().toStdString();
    // Paddock and activity both have to point to the new season, or the opening and its paddock
    // would disagree. The activity keeps its ID 41 and takes the new season's description.
    EXPECT_EQ(season, Value("SELECT [Season1ID] FROM [Paddock] WHERE [PaddockID] = 1").toInt());
    EXPECT_EQ(season, Value("SELECT [SeasonID] FROM [AH] WHERE [ActivityHistoryID] = 41").toInt());
    EXPECT_EQ("Barley 23",
              Value("SELECT [Activity] FROM [AH] WHERE [ActivityHistoryID] = 41").toString());
}

} // namespace

QV_ON_EACH_ENGINE(CropOpenSeasonTest);
