// The growth stages form over a planting's stored stages, opened through the dispatcher as the
// activity list's growth-stage row opens it: a stage moved by its days or its date moves the
// later active stages, a stage without days or date is refused and stays in edit, Cancel rolls
// every move back and Save commits them, and a move the database refuses part-way leaves the
// stages as they were.

#include "crops/forms/activities/CropGrowthStagesHistoryH.h"
#include "crops/forms/activities/CropWaterGrowthFormsP.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/tests/CropActivityFormTestSupport.h"

#include <QLabel>
#include <QToolButton>

namespace {

const QDate kPlanted(2024, 3, 4);

class CropGrowthStagesHistoryTest : public CropActivityFormTest
{
protected:
    void SetUp() override
    {
        CropActivityFormTest::SetUp();
        if (IsSkipped())
            return;
        Insert("CropTypes", {{"CropTypeID", 1}, {"CropType", "Wheat"}});
        Insert("CVar", {{"VarietyID", 7}, {"Variety", "Spitfire"}, {"CropTypeID", 1}});
        AddActivity(1, 15, 15, {1}, {{"GrowthStage", true}});
        // Stage id, name, days, active; the target date is the planting's date plus the days.
        const struct
        {
            int32_t ID;
            const char* Name;
            int32_t Days;
            bool Active;
        } stages[] = {{1, "Emergence", 10, true},   {2, "Tillering", 30, true},
                      {3, "Jointing", 33, true},    {4, "Flowering", 40, true},
                      {5, "Grain Fill", 50, false}, {6, "Maturity", 60, true}};
        for (const auto& s : stages) {
            Insert("VarGStg", {{"CropTypeID", 1},
                               {"VarietyID", 7},
                               {"GrowthStageID", s.ID},
                               {"GrowthStage", s.Name},
                               {"DaysfromPlanting", double(s.Days)}});
            Insert("GroStgH", {{"GrowthStageHistoryID", s.ID},
                               {"ActivityHistoryID", 1},
                               {"VarietyID", 7},
                               {"GrowthStageID", s.ID},
                               {"DaysFromPlanting", s.Days},
                               {"TargetDate", QDateTime(kPlanted.addDays(s.Days), QTime())},
                               {"Active", s.Active}});
        }
        RegisterCropWaterUseGrowthStageForms();
    }

    TfrmGrowthStagesHistory* OpenStages()
    {
        if (!fHost)
            Host();
        const int32_t season = int32_t(Stored("AH", "SeasonID", "ActivityHistoryID", 1));
        fHost->ShowCropActivityForm(-3, 1, season);
        return dynamic_cast<TfrmGrowthStagesHistory*>(Main().CentrePanel()->Form());
    }

    // Each stage as "id days date", in id order, as the database holds it now.
    QStringList Stages()
    {
        TDbQuery query(fDb.get());
        query.SetSQL(QStringLiteral("SELECT \"GrowthStageHistoryID\", \"DaysFromPlanting\", "
                                    "\"TargetDate\" FROM \"GroStgH\" ORDER BY 1"));
        QStringList rows;
        for (query.Open(); !query.Eof(); query.Next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(query.Fields(0).AsInteger())
                        .arg(query.Fields(1).AsInteger())
                        .arg(kPlanted.daysTo(query.Fields(2).AsDateTime().date()));
        return rows;
    }

    // Types the value into the stage's cell of the field.
    static bool Enter(TfrmGrowthStagesHistory& aForm, int32_t aStageID, const char* aField,
                      const QVariant& aValue)
    {
        TCropEditGridModel& grid = *aForm.grdGrowthStagesHistory->Model();
        const int row = grid.FindRow(QStringLiteral("GrowthStageHistoryID"), aStageID);
        const int column = int(grid.ColumnFields().indexOf(QLatin1String(aField)));
        EXPECT_GE(row, 0);
        EXPECT_GE(column, 0);
        return grid.setData(grid.index(row, column), aValue, Qt::EditRole);
    }

    static QDateTime Planted(int aDays) { return QDateTime(kPlanted.addDays(aDays), QTime()); }

    // Every later update of the stage fails.
    void RefuseUpdatesOf(int32_t aStageID)
    {
        if (Remote())
            fDb->ExecuteBatch(
                QStringLiteral("CREATE FUNCTION \"RefuseRow\"() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'refused'; END; $$ LANGUAGE plpgsql; CREATE "
                               "TRIGGER \"Refuse\" BEFORE UPDATE ON \"GroStgH\" FOR EACH ROW "
                               "WHEN (OLD.\"GrowthStageHistoryID\" = %1) EXECUTE FUNCTION "
                               "\"RefuseRow\"()")
                    .arg(aStageID));
        else
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"GroStgH\" "
                                        "WHEN OLD.\"GrowthStageHistoryID\" = %1 BEGIN SELECT "
                                        "RAISE(ABORT, 'refused'); END")
                             .arg(aStageID));
    }

    const QStringList fStored{"1 10 10", "2 30 30", "3 33 33", "4 40 40", "5 50 50", "6 60 60"};
};

} // namespace

TEST_P(CropGrowthStagesHistoryTest, AStageMovedByDaysOrDateMovesTheLaterActiveStagesUntilCancel)
{
    TfrmGrowthStagesHistory* form = OpenStages();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("Spitfire", form->lblVariety->text());
    EXPECT_EQ("Wheat", form->lblCropType->text());
    EXPECT_FALSE(form->lblSeason->text().isEmpty());
    EXPECT_EQ(5, form->grdGrowthStagesHistory->Model()->rowCount()) << "the active stages";
    EXPECT_EQ("Emergence",
              form->grdGrowthStagesHistory->Model()->index(0, 0).data(Qt::DisplayRole).toString());
    EXPECT_TRUE(fDb->InTransaction());

    struct TCase
    {
        int32_t Stage;
        const char* Field;
        QVariant Value;
        QStringList After;
    };
    const TCase cases[] = {
        // 30 to 35 days: its date 5 days later, and the active stages past 35 days.
        {2,
         "DaysFromPlanting",
         35,
         {"1 10 10", "2 35 35", "3 33 33", "4 45 45", "5 50 50", "6 65 65"}},
        // The 40-day stage 3 days earlier: 37 days, and the active stages past 40 days.
        {4,
         "TargetDate",
         Planted(37),
         {"1 10 10", "2 30 30", "3 33 33", "4 37 37", "5 50 50", "6 57 57"}},
        // -10 days is 10 days, moved once: 20 days earlier for the stages past 10 days.
        {2,
         "DaysFromPlanting",
         -10,
         {"1 10 10", "2 10 10", "3 13 13", "4 20 20", "5 50 50", "6 40 40"}},
    };
    for (const TCase& c : cases) {
        form = OpenStages();
        ASSERT_NE(nullptr, form);
        EXPECT_TRUE(Enter(*form, c.Stage, c.Field, c.Value)) << c.Field;
        EXPECT_EQ(c.After, Stages()) << c.Field;
        EXPECT_EQ(TDbDataSetState::dsBrowse, form->tblGrowthStagesHistory.State());
        form->btnCancel->click();
        EXPECT_EQ(fStored, Stages()) << "rolled back";
        EXPECT_FALSE(fDb->InTransaction());
        EXPECT_NE(form, Main().CentrePanel()->Form()) << "the default form came back";
    }
}

TEST_P(CropGrowthStagesHistoryTest, SaveCommitsTheMovesAndTheStoreTakesThem)
{
    TfrmGrowthStagesHistory* form = OpenStages();
    ASSERT_NE(nullptr, form);
    ASSERT_TRUE(Enter(*form, 6, "DaysFromPlanting", 62));
    form->btnSave->click();
    EXPECT_FALSE(fDb->InTransaction());
    EXPECT_NE(form, Main().CentrePanel()->Form());
    const QStringList saved{"1 10 10", "2 30 30", "3 33 33", "4 40 40", "5 50 50", "6 62 62"};
    EXPECT_EQ(saved, Stages());
    TMvMemTable& stages = Store().tblGrowthStagesHistory;
    stages.SetFiltered(false);
    bool found = false;
    for (int r = 0; r < stages.StoredCount(); ++r)
        if (stages.Value(r, stages.FieldIndex("GrowthStageHistoryID")).toInt() == 6) {
            found = true;
            EXPECT_EQ(62, stages.Value(r, stages.FieldIndex("DaysFromPlanting")).toInt());
        }
    EXPECT_TRUE(found);
}

TEST_P(CropGrowthStagesHistoryTest, AStageWithoutDaysAndDateIsRefusedWithBothMessagesAndStays)
{
    fDb->Execute(QStringLiteral("UPDATE \"GroStgH\" SET \"DaysFromPlanting\" = 5, \"TargetDate\" "
                                "= NULL WHERE \"GrowthStageHistoryID\" = 1"));
    TfrmGrowthStagesHistory* form = OpenStages();
    ASSERT_NE(nullptr, form);
    EXPECT_FALSE(Enter(*form, 1, "DaysFromPlanting", 0));
    ASSERT_EQ(1u, fBoxes.Shown.size());
    EXPECT_TRUE((fBoxes.Last().Title + fBoxes.Last().Text)
                    .contains("Days From Planting values must be greater than zero\rDate values "
                              "cannot be blank"))
        << (fBoxes.Last().Title + "|" + fBoxes.Last().Text).toStdString();
    EXPECT_EQ(TDbDataSetState::dsEdit, form->tblGrowthStagesHistory.State());
    // Save refuses too, and the form stays with its transaction.
    EXPECT_FALSE(form->SaveActivityDetails());
    EXPECT_EQ(form, Main().CentrePanel()->Form());
    EXPECT_TRUE(fDb->InTransaction());
    EXPECT_EQ(fStored.mid(1), Stages().mid(1)) << "no later stage moved";
}

TEST_P(CropGrowthStagesHistoryTest, AMoveTheDatabaseRefusesPartWayLeavesTheStagesAsTheyWere)
{
    RefuseUpdatesOf(6);
    TfrmGrowthStagesHistory* form = OpenStages();
    ASSERT_NE(nullptr, form);
    // The 30-day stage and the 40-day one are written before the 60-day one is refused.
    EXPECT_FALSE(Enter(*form, 2, "DaysFromPlanting", 35));
    EXPECT_EQ(fStored, Stages());
    EXPECT_EQ(TDbDataSetState::dsBrowse, form->tblGrowthStagesHistory.State());
    EXPECT_EQ(30, form->grdGrowthStagesHistory->Model()
                      ->RecordValue(
                          form->grdGrowthStagesHistory->Model()->FindRow("GrowthStageHistoryID", 2),
                          "DaysFromPlanting")
                      .toInt())
        << "the grid shows the stored stages";
    // Nothing of the refused move is left for Save to commit.
    form->btnSave->click();
    EXPECT_FALSE(fDb->InTransaction());
    EXPECT_EQ(fStored, Stages());
}

QV_ON_EACH_ENGINE(CropGrowthStagesHistoryTest);
