// The general activity form over a small farm, opened through the dispatcher: the expense and
// income rows an activity set-up carries, its totals or per-hectare figures taken over, typed
// figures giving their pair and the net total, the flags kept at save, and the delete of the
// activity list going through the form.

#include "crops/forms/activities/CropActivityGeneralH.h"
#include "crops/forms/mainwindow/CropActivityDeleteP.h"
#include "crops/forms/tests/CropSelectionFormTestSupport.h"
#include "ui/controls/MvCurrencyLabel.h"
#include "ui/controls/MvDBCurrencyEdit.h"

#include <QPlainTextEdit>
#include <QToolButton>

namespace {

constexpr int16_t General = 3;

class CropActivityGeneralTest : public CropSelectionFormTest
{
protected:
    void AddSetup(int32_t aID, const char* aName, bool aExpense, bool aIncome, double aZuzTotal,
                  double aZuzPerHectare, double aIncTotal, double aIncPerHectare)
    {
        Insert("Act", {{"ActivityID", aID},
                       {"Activity", aName},
                       {"ActivityTypeID", General},
                       {"Active", true},
                       {"Zuz", aExpense},
                       {"Inc", aIncome},
                       {"ZuzTotal", aZuzTotal},
                       {"ZuzPerHectare", aZuzPerHectare},
                       {"IncTotal", aIncTotal},
                       {"IncPerHectare", aIncPerHectare}});
    }

    // What typing a figure into the focused edit and leaving it does: the edit's change
    // handler names its field as the one edited, then the field takes the figure. (Typing
    // keys into a bound money edit here unsettles later tests' focus handling.)
    void Enter(TMvDBCurrencyEdit* aEdit, double aValue)
    {
        QApplication::setActiveWindow(fHost.get());
        aEdit->setFocus();
        ASSERT_TRUE(aEdit->OnChange);
        aEdit->OnChange(aEdit);
        aEdit->SetValue(aValue);
    }

    TfrmCropActivityGeneral* OpenNew(const QString& aPaddock)
    {
        return CropSelectionFormTest::OpenNew<TfrmCropActivityGeneral>(General, aPaddock);
    }
};

} // namespace

TEST_P(CropActivityGeneralTest, TheSetUpChoosesTheRowsShownAndItsTotalOrRateIsTakenOver)
{
    AddSetup(31, "Levy", true, false, 200, 0, 0, 0);
    AddSetup(32, "Agistment", false, true, 0, 0, 0, 50);
    AddSetup(33, "Contract", true, true, 0, 15, 400, 0);
    const struct
    {
        const char* Activity;
        bool Expense, Income;
        double Cost, CostPerHectare, Income_, IncomePerHectare;
    } cases[] = {
        {"Levy", true, false, 200, 20, 0, 0},
        {"Agistment", false, true, 0, 0, 500, 50},
        {"Contract", true, true, 150, 15, 400, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Activity);
        TfrmCropActivityGeneral* form = OpenNew("Paddock 1");
        ASSERT_NE(nullptr, form);
        ASSERT_DOUBLE_EQ(10, Field("ActivityArea"));
        Choose(*form, c.Activity);
        EXPECT_EQ(c.Expense, form->pnlExpense->isVisibleTo(form));
        EXPECT_EQ(c.Income, form->pnlIncome->isVisibleTo(form));
        EXPECT_DOUBLE_EQ(c.Cost, Field("ActivityCost"));
        EXPECT_DOUBLE_EQ(c.CostPerHectare, Field("ActivityCostPerHectare"));
        EXPECT_DOUBLE_EQ(c.Income_, Field("ActivityIncome"));
        EXPECT_DOUBLE_EQ(c.IncomePerHectare, Field("ActivityIncomePerHectare"));
        EXPECT_DOUBLE_EQ(c.Income_ - c.Cost, form->edtTotal->Value());

        const int32_t id = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
        form->btnSave->click();
        EXPECT_EQ(QStringList(), Said());
        EXPECT_EQ(c.Expense ? 1 : 0, Stored("AH", "Zuz", "ActivityHistoryID", id));
        EXPECT_EQ(c.Income ? 1 : 0, Stored("AH", "Inc", "ActivityHistoryID", id));
        EXPECT_DOUBLE_EQ(c.Cost, Stored("AH", "ActivityCost", "ActivityHistoryID", id));
        EXPECT_DOUBLE_EQ(c.Income_, Stored("AH", "ActivityIncome", "ActivityHistoryID", id));
        fHost.reset();
    }
}

TEST_P(CropActivityGeneralTest, TypedFiguresGiveTheirPairAndTheNetTotalAndFollowTheArea)
{
    AddSetup(33, "Contract", true, true, 0, 0, 0, 0);
    AddActivity(1, General, 33, {1}, {{"Zuz", true}, {"Inc", true}});
    TfrmCropActivityGeneral* form = Open<TfrmCropActivityGeneral>(General, 1);
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->pnlExpense->isVisibleTo(form));
    EXPECT_TRUE(form->pnlIncome->isVisibleTo(form));

    Enter(form->dbedtIncTotal, 500);
    Enter(form->dbedtZuzTotal, 200);
    EXPECT_DOUBLE_EQ(50, Field("ActivityIncomePerHectare"));
    EXPECT_DOUBLE_EQ(20, Field("ActivityCostPerHectare"));
    EXPECT_DOUBLE_EQ(300, form->edtTotal->Value());
    EXPECT_DOUBLE_EQ(30, form->edtTotalPH->Value());
    EXPECT_TRUE(form->edtTotalPH->text().endsWith("/ha")) << form->edtTotalPH->text().toStdString();

    // A rate typed gives the total.
    Enter(form->dbedtZuzPH, 25);
    EXPECT_DOUBLE_EQ(250, Field("ActivityCost"));
    EXPECT_DOUBLE_EQ(250, form->edtTotal->Value());

    // A second paddock of 5 ha scales both sides by their rates.
    NodeNamed(*Main().LocationTree(), "Paddock 2")->setCheckState(0, Qt::Checked);
    EXPECT_DOUBLE_EQ(15, Field("ActivityArea"));
    EXPECT_DOUBLE_EQ(375, Field("ActivityCost"));
    EXPECT_DOUBLE_EQ(750, Field("ActivityIncome"));
    EXPECT_DOUBLE_EQ(375, form->edtTotal->Value());
}

TEST_P(CropActivityGeneralTest, AReadOnlyFormLocksTheFiguresAndTheListDeletesThroughIt)
{
    AddSetup(31, "Levy", true, false, 200, 0, 0, 0);
    AddActivity(1, General, 31, {1}, {{"Zuz", true}, {"ActivityCost", 200.0}});
    Host().SetHostReadOnly(true);
    TfrmCropActivityGeneral* form = Open<TfrmCropActivityGeneral>(General, 1);
    ASSERT_NE(nullptr, form);
    EXPECT_FALSE(form->pnlIncome->isVisibleTo(form));
    EXPECT_FALSE(form->dbedtZuzTotal->isEnabled());
    EXPECT_FALSE(form->dbmemNotes->isEnabled());
    EXPECT_TRUE(form->btnCancel->isEnabled());
    form->btnCancel->click();
    fHost->SetHostReadOnly(false);

    EXPECT_TRUE(DeleteActivityThroughForm(Main(), General, 1, 0));
    EXPECT_EQ(0, Count("AH", "ActivityHistoryID", 1));
    EXPECT_EQ(0, Count("PAH", "ActivityHistoryID", 1));
}

QV_ON_EACH_ENGINE(CropActivityGeneralTest);
