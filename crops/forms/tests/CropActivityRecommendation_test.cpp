// The recommendation form over a small farm, opened through the dispatcher: the activity's
// template products, cost, notes and disclaimer taken over, the disclaimer box, typed costs
// with and without an area, a product chosen in the combo, the Action menu, and a save the
// database refuses part-way.

#include "crops/forms/activities/CropActivityRecommendationH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/tests/CropGridCellTestSupport.h"
#include "crops/forms/tests/CropSelectionFormTestSupport.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/forms/MvValid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// This is the type, passed when a form is opened and stored as ActivityTypeID. The first template
// activity's ActivityID is 75 as well, so read a bare 75 in the rows below as that activity and
// this constant as the type.
constexpr int16_t Recommendation = 75;

class CropActivityRecommendationTest : public CropSelectionFormTest
{
protected:
    void SetUp() override
    {
        CropSelectionFormTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the inserts would still run for an engine that has been skipped.
        if (IsSkipped())
            return;
        // The cost test relies on this area: 250 / 12.5 gives 20 a hectare, and 30 a hectare gives
        // 30 x 12.5 = 375.
        fDb->Execute("UPDATE \"Paddock\" SET \"TotalArea\" = 12.5, \"ArableArea\" = 12.5 WHERE "
                     "\"PaddockID\" = 3");
        for (const auto& [id, name, rate] :
             {std::tuple{11, "Glyphosate", 2.0}, std::tuple{12, "Wetter", 0.5}})
            Insert("Product", {{"ProductID", id},
                               {"ProductName", name},
                               {"ProductTypeID", 1},
                               {"DefaultRate", rate},
                               {"DefRateUnitID", 3},
                               {"DefRatePerUnitID", 1},
                               {"Active", true}});
        Insert("Act", {{"ActivityID", 75},
                       {"Activity", "Aphid advice"},
                       {"ActivityTypeID", Recommendation},
                       {"Active", true},
                       {"TotalActivityCost", 250.0},
                       {"Notes", "Spray at dusk"},
                       {"Disclaimer", "Read the label"},
                       {"DisclaimerIncluded", true}});
        // This activity holds a disclaimer text with its flag off, so a form that copied the text
        // without looking at the flag would be caught. It has no cost, notes or products either,
        // so choosing it after activity 75 must clear what that one brought.
        Insert("Act", {{"ActivityID", 76},
                       {"Activity", "Plain advice"},
                       {"ActivityTypeID", Recommendation},
                       {"Active", true},
                       {"Disclaimer", "Not included"},
                       {"DisclaimerIncluded", false}});
        // Only Glyphosate belongs to a template. Wetter is in the product list alone, so it
        // reaches a recommendation only by being chosen in the combo.
        Insert("RecPro", {{"ActivityID", 75},
                          {"ProductID", 11},
                          {"Rate", 2.0},
                          {"RateUnitID", 3},
                          {"RateStr", "2.00 L"}});
    }

    TFrmCropActivityRecommendation* OpenNew(const QString& aPaddock)
    {
        return CropSelectionFormTest::OpenNew<TFrmCropActivityRecommendation>(Recommendation,
                                                                              aPaddock);
    }
    TFrmCropActivityRecommendation* OpenExisting(int32_t aID)
    {
        // The host is made only when there is none yet. A test can therefore set the host
        // read-only first and open through it, or open a second activity in the same host.
        if (!fHost)
            Host();
        return Open<TFrmCropActivityRecommendation>(Recommendation, aID);
    }
    QString Text(const char* aField)
    {
        // Reads the store's current row, so edits not yet saved are seen. A null field also comes
        // back as an empty string, so comparing with "" does not tell null from empty.
        return Store().tblActivityHistory.FieldValue(QLatin1String(aField)).toString();
    }
    QList<int> Products()
    {
        QList<int> ids;
        TMvMemTable& rows = Store().tblRecomProductsHistory;
        // The walk moves the store's own cursor and leaves it past the last row, so do not count
        // on a current product row afterwards.
        for (rows.First(); !rows.Eof(); rows.Next())
            ids << rows.FieldValue("ProductID").toInt();
        return ids;
    }
};

} // namespace

TEST_P(CropActivityRecommendationTest, TheActivityChosenBringsItsProductsCostNotesAndDisclaimer)
{
    TFrmCropActivityRecommendation* form = OpenNew("Paddock 1");
    ASSERT_NE(nullptr, form);
    Choose(*form, "Aphid advice");
    EXPECT_EQ(QList<int>{11}, Products());
    // The cost and its rate are checked in the store and in the edits, as either could be updated
    // without the other. 250 at 25 a hectare means ten hectares for Paddock 1.
    EXPECT_DOUBLE_EQ(250, Field("ActivityCost"));
    EXPECT_DOUBLE_EQ(25, Field("ActivityCostPerHectare"));
    EXPECT_DOUBLE_EQ(250, form->edtActivityCost->Value());
    EXPECT_DOUBLE_EQ(25, form->edtActCostPH->Value());
    EXPECT_EQ("Spray at dusk", Text("Notes"));
    EXPECT_EQ("Spray at dusk", form->edtRecomNotes->toPlainText());
    EXPECT_TRUE(form->cbkDisclaimer->isChecked());
    // isVisibleTo asks whether the panel would show if the form did, so the answer does not depend
    // on the form being on screen.
    EXPECT_TRUE(form->pnlDisclaimer->isVisibleTo(form));
    EXPECT_EQ("Read the label", Text("DisclaimerNotes"));

    // An activity whose disclaimer is not included brings none.
    Choose(*form, "Plain advice");
    EXPECT_FALSE(form->cbkDisclaimer->isChecked());
    EXPECT_FALSE(form->pnlDisclaimer->isVisibleTo(form));
    EXPECT_EQ("", Text("DisclaimerNotes"));
    // The plain activity has no cost, so the 250 taken over before must not linger.
    EXPECT_DOUBLE_EQ(0, Field("ActivityCost"));

    Choose(*form, "Aphid advice");
    // The id is read while the new activity is still the store's current row; the counts after the
    // save look it up by this id.
    const int32_t id = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    form->btnSave->click();
    EXPECT_EQ(QStringList(), Said());
    // The template was chosen twice with another activity between, and still one product row is
    // stored: a new choice replaces the products of the one before.
    EXPECT_EQ(1, Count("RecPrH", "ActivityHistoryID", id));
    EXPECT_DOUBLE_EQ(250, Stored("AH", "ActivityCost", "ActivityHistoryID", id));
}

TEST_P(CropActivityRecommendationTest, UntickingTheDisclaimerClearsItAndTickingShowsItEmpty)
{
    // The stored text differs from the template's "Read the label", so the check below shows that
    // the form reads the activity's own disclaimer.
    AddActivity(1, Recommendation, 75, {1}, {{"DisclaimerNotes", "Keep children away"}});
    TFrmCropActivityRecommendation* form = OpenExisting(1);
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->cbkDisclaimer->isChecked());
    EXPECT_TRUE(form->pnlDisclaimer->isVisibleTo(form));
    EXPECT_EQ("Keep children away", form->disclaimerNotes->toPlainText());

    form->cbkDisclaimer->click();
    EXPECT_FALSE(form->pnlDisclaimer->isVisibleTo(form));
    EXPECT_EQ("", Text("DisclaimerNotes"));
    // Unticking discarded the text for good: ticking again brings back neither the stored words
    // nor the template's.
    form->cbkDisclaimer->click();
    EXPECT_TRUE(form->pnlDisclaimer->isVisibleTo(form));
    EXPECT_EQ("", form->disclaimerNotes->toPlainText());
}

TEST_P(CropActivityRecommendationTest, ATypedCostGivesItsRateAndARateItsCostOnlyOverAnArea)
{
    AddActivity(1, Recommendation, 75, {3});
    // Activity 2's paddock row has no area.
    AddActivity(2, Recommendation, 75, {2}, {{"ActivityCost", 40.0}, {"ActivityArea", 0.0}});
    // The area is zeroed in the paddock row as well as in the activity, so none is left whichever
    // of them the form adds up.
    fDb->Execute("UPDATE \"PAH\" SET \"ActivityArea\" = 0, \"ActivityAreaInHectares\" = 0 "
                 "WHERE \"ActivityHistoryID\" = 2");
    TFrmCropActivityRecommendation* form = OpenExisting(1);
    ASSERT_NE(nullptr, form);
    ASSERT_DOUBLE_EQ(12.5, Field("ActivityArea"));
    Type(form->edtActivityCost, "250");
    EXPECT_DOUBLE_EQ(20, Field("ActivityCostPerHectare"));
    EXPECT_DOUBLE_EQ(20, form->edtActCostPH->Value());
    // The rate now drives the cost: 30 x 12.5 = 375 replaces the 250 typed before.
    Type(form->edtActCostPH, "30");
    EXPECT_DOUBLE_EQ(375, Field("ActivityCost"));
    EXPECT_DOUBLE_EQ(375, form->edtActivityCost->Value());
    // Cancel drops the typed costs before the second activity opens in the same host.
    form->btnCancel->click();

    form = OpenExisting(2);
    ASSERT_NE(nullptr, form);
    ASSERT_DOUBLE_EQ(0, Field("ActivityArea"));
    // Multiplying by an area of zero would turn the stored 40 into 0; the cost must be left alone
    // instead.
    Type(form->edtActCostPH, "10");
    EXPECT_DOUBLE_EQ(40, Field("ActivityCost")) << "no area to spread it over";
    EXPECT_DOUBLE_EQ(40, form->edtActivityCost->Value());
}

TEST_P(CropActivityRecommendationTest, AProductChosenTakesItsDefaultRate)
{
    TFrmCropActivityRecommendation* form = OpenNew("Paddock 1");
    ASSERT_NE(nullptr, form);
    const int row = form->cmbProductName->findText("Wetter");
    ASSERT_GE(row, 0);
    form->cmbProductName->setCurrentIndex(row);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand to reach the form's handler.
    emit form->cmbProductName->activated(row);
    // The grid's first row, being added.
    TMvDataSource& products = Store().dsRecomProductsHistory;
    ASSERT_EQ(TDbDataSetState::dsInsert, products.State());
    EXPECT_EQ(12, products.Field("ProductID").AsInteger());
    EXPECT_DOUBLE_EQ(0.5, products.Field("Rate").AsFloat());
    EXPECT_EQ(3, products.Field("RateUnitID").AsInteger());
    EXPECT_EQ(".50 L", products.Field("RateStr").AsString()) << "the quantity text of the rate";
    EXPECT_EQ(1, form->grdProducts->model()->rowCount());
    // The choice is made in the row's product cell.
    ExpectEditorInItsCell(*form->grdProducts, *form->cmbProductName, 0, 2);
}

TEST_P(CropActivityRecommendationTest, TheActionMenuOffersAGeneralActivityAndANewRecommendation)
{
    TFrmCropActivityRecommendation* form = OpenNew("Paddock 1");
    ASSERT_NE(nullptr, form);
    EXPECT_TRUE(form->btnAction->isVisibleTo(form));
    const QList<QAction*> items = form->mnu_Activities->actions();
    // Stops here on an empty menu, as last() needs at least one item.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ("General", items.last()->text());

    Choose(*form, "Aphid advice");
    // Taken before the menu item is triggered, because the form in the centre panel is then
    // another one and the first activity has to be found by its id.
    const int32_t first = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    QAction* recommendation = nullptr;
    for (QAction* item : items)
        if (item->text() == QLatin1String("Recommendation"))
            recommendation = item;
    ASSERT_TRUE(recommendation);
    recommendation->trigger();
    auto* next = dynamic_cast<TFrmCropActivityRecommendation*>(Main().CentrePanel()->Form());
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(cadsNew, next->ActivityState());
    EXPECT_EQ(1, Count("AH", "ActivityHistoryID", first)) << "the first was saved on the way";
    EXPECT_EQ(1, Count("RecPrH", "ActivityHistoryID", first));
}

TEST_P(CropActivityRecommendationTest, ASaveTheDatabaseRefusesPartWayLeavesTheRowsAsTheyWere)
{
    TFrmCropActivityRecommendation* form = OpenNew("Paddock 1");
    ASSERT_NE(nullptr, form);
    Choose(*form, "Aphid advice");
    // The snapshot follows the choice of activity, so it holds whatever that step wrote and the
    // comparison measures the save alone.
    const QStringList before = Rows(HistoryTables());
    // The activity and its paddock go in; its products are refused.
    Refuse("RecPrH", "INSERT");
    form->btnSave->click();
    Allow("RecPrH");
    EXPECT_EQ(QStringList{"An error occurred - the activity could not be saved."}, Said());
    // The rows match only if the activity and paddock written before the refusal are rolled back
    // with the products.
    EXPECT_EQ(before, Rows(HistoryTables()));
}

TEST_P(CropActivityRecommendationTest, AReadOnlyFormShowsItsRowsAndNotesButTakesNoChange)
{
    AddActivity(1, Recommendation, 75, {1}, {{"DisclaimerNotes", "Keep children away"}});
    // Set before the activity is opened, so the form comes up under a read-only host.
    Host().SetHostReadOnly(true);
    TFrmCropActivityRecommendation* form = OpenExisting(1);
    ASSERT_NE(nullptr, form);
    // A disabled Qt parent disables its children too, so the panel stays enabled while the grids
    // and controls inside are shut one by one.
    EXPECT_TRUE(form->PnlRecommendation->isEnabled());
    EXPECT_FALSE(form->grdProducts->Editable());
    EXPECT_FALSE(form->grdSpray->Editable());
    for (QWidget* shut : std::initializer_list<QWidget*>{
             form->cmbProductName, form->edtRecomNotes, form->cbkDisclaimer, form->disclaimerNotes,
             form->edtActivityCost, form->cmbStatus, form->ComboActivity})
        EXPECT_FALSE(shut->isEnabled()) << shut->objectName().toStdString();
    EXPECT_TRUE(form->pnlDisclaimer->isVisibleTo(form)) << "the disclaimer is shown";
    EXPECT_TRUE(form->btnCancel->isEnabled());
    EXPECT_FALSE(form->actDelete->isEnabled());
    // Both validation panels stay ready to show a message in yellow.
    for (const char* name : {"fValidation", "fRecommendationValidation"}) {
        const auto* panel = form->findChild<TMvValidation*>(name);
        ASSERT_NE(nullptr, panel) << name;
        // Being a direct child of the form keeps the message panel out of reach of any inner panel
        // that is disabled or hidden.
        EXPECT_EQ(form, panel->parentWidget()) << name;
        EXPECT_TRUE(panel->isEnabled()) << name;
        EXPECT_TRUE(panel->isHidden()) << name;
        EXPECT_EQ(QColor(255, 255, 0), panel->ErrorColor()) << name;
    }
}

// TEST_P bodies run only for an instantiated fixture; this line supplies the engines for all the
// tests above.
QV_ON_EACH_ENGINE(CropActivityRecommendationTest);
