// The water use index form over a small farm, opened through the dispatcher: the megalitres
// worked from the effective rainfall or the soil moisture and the factor, the group of the entry
// chosen clearing the other's figures, the factor check, the activity's text on save and the
// entry's row going with a delete.

#include "crops/forms/activities/CropActivityWaterUseIndexH.h"
#include "crops/forms/activities/CropWaterGrowthFormsP.h"
#include "crops/forms/mainwindow/CropActivityDeleteP.h"
#include "crops/forms/tests/CropActivityFormTestSupport.h"
#include "ui/controls/MvDBLookupCombo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using TWaterUseForm = TfrmCropActivityWaterUseIndex;

// Supplies a 10 ha paddock and helpers that act as the user does: ticking the location, choosing
// an entry and typing figures. Results can be read at two stages, from the store before saving
// with WaterUse and from the database afterwards with StoredText.
class CropActivityWaterUseIndexTest : public CropActivityFormTest
{
protected:
    void SetUp() override
    {
        CropActivityFormTest::SetUp();
        if (IsSkipped())
            return;
        // One activity of type 4 and, below, one of type 30: the form's combo must offer the first
        // and leave out the second.
        Insert("Act", {{"ActivityID", 40},
                       {"Activity", "Water Balance"},
                       {"ActivityTypeID", 4},
                       {"Active", true}});
        Insert("Act", {{"ActivityID", 30},
                       {"Activity", "Irrigate"},
                       {"ActivityTypeID", 30},
                       {"Active", true}});
        // Paddock 1 has 10 ha.
        fDb->Execute(QStringLiteral("UPDATE \"Paddock\" SET \"TotalArea\" = 10, \"ArableArea\" = "
                                    "10, \"CropArea\" = 10 WHERE \"PaddockID\" = 1"));
        RegisterCropWaterUseGrowthStageForms();
    }

    // The entry on paddock 1 with its stored figures.
    void AddEntry(int32_t aActivityID, TValues aFigures)
    {
        // The activity always gets history id 1, so a test can call this once, and the figures
        // passed in must carry the same ActivityHistoryID to belong to it.
        AddActivity(1, 4, aActivityID, {1});
        Insert("WaterUse", aFigures);
    }

    TWaterUseForm* NewEntry()
    {
        // The window is made first, then the paddock is ticked, and only then is the form opened,
        // so the new entry finds its location. The id 0 asks for a new entry.
        Host();
        TMvTreeView& tree = *Main().LocationTree();
        for (TMvTreeNode* n = tree.First(); n; n = tree.Next(n))
            if (n->StringData2 == QLatin1String("Paddock 1"))
                n->SetChecked(true);
        return Open<TWaterUseForm>(4, 0);
    }

    static void Choose(TWaterUseForm& aForm, const char* aActivity)
    {
        const int row = aForm.ComboActivity->findText(QLatin1String(aActivity));
        ASSERT_GE(row, 0) << aActivity;
        aForm.ComboActivity->setCurrentIndex(row);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted here for the form to react.
        emit aForm.ComboActivity->activated(row);
    }

    static void Type(QLineEdit* aEdit, const char* aText)
    {
        // The old text is removed and the new one typed with key events, since setText would not
        // count as an edit by the user.
        aEdit->selectAll();
        QTest::keyClick(aEdit, Qt::Key_Delete);
        QTest::keyClicks(aEdit, QLatin1String(aText));
    }

    QVariant WaterUse(const char* aField) const
    {
        // Reads the form's current record, which may not be saved yet, so a cleared figure can be
        // seen as null straight away.
        return Store().tblWaterUse.FieldValue(QLatin1String(aField));
    }

    QString StoredText(const char* aTable, const char* aField, int32_t aActivityHistoryID)
    {
        TDbQuery query(fDb.get());
        query.SetSQL(
            QStringLiteral("SELECT %1 FROM %2 WHERE \"ActivityHistoryID\" = :ID")
                .arg(fDb->QuoteName(QLatin1String(aField)), fDb->QuoteName(QLatin1String(aTable))));
        query.SetParam(QStringLiteral("ID"), aActivityHistoryID);
        query.Open();
        // A missing row gives the marker and a null field an empty text, so a test can tell the
        // two apart.
        return query.Eof() ? QStringLiteral("<none>") : query.Fields(0).AsString();
    }

    QString Said() const
    {
        // Last() needs at least one box, so an empty text is returned when none was shown.
        return fBoxes.Shown.empty() ? QString() : fBoxes.Last().Title + "\n" + fBoxes.Last().Text;
    }
};

} // namespace

TEST_P(CropActivityWaterUseIndexTest, ANewRainfallWorksTheMegalitresFromTheFactorAndSaves)
{
    TWaterUseForm* form = NewEntry();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(cadsNew, form->ActivityState());
    EXPECT_EQ("100", form->edtFactor->text());
    // The water use activities and the three entries; nothing of another type.
    EXPECT_GE(form->ComboActivity->findText("Water Balance"), 0);
    EXPECT_GE(form->ComboActivity->findText("Opening Soil Moisture Balance"), 0);
    EXPECT_LT(form->ComboActivity->findText("Irrigate"), 0);
    Choose(*form, "Rainfall");
    EXPECT_EQ(TfrmCropActivityWaterUseIndex::Rainfall,
              Store().tblActivityHistory.FieldValue("ActivityID").toInt());

    Type(form->edtRainfall, "25");
    Type(form->edtEffRainfall, "25");
    // The effective rainfall is divided by the factor, 25 / 100 = 0.25 megalitres a hectare, and
    // the 10 ha make 2.50.
    EXPECT_EQ("0.25", form->lblMLPH->text());
    EXPECT_EQ("2.50", form->lblML->text());
    // A factor of zero gives zero figures and no division. With 50 the same rain gives 25 / 50 =
    // 0.50 a hectare and 5.00 in all, so a smaller factor means more water.
    Type(form->edtFactor, "0");
    EXPECT_EQ("0.00", form->lblMLPH->text());
    EXPECT_EQ("0.00", form->lblML->text());
    Type(form->edtFactor, "50");
    EXPECT_EQ("0.50", form->lblMLPH->text());
    EXPECT_EQ("5.00", form->lblML->text());

    // No factor: refused.
    form->edtFactor->selectAll();
    QTest::keyClick(form->edtFactor, Qt::Key_Delete);
    // An empty factor is not the same as a zero one: saving stops with a message, and no water use
    // row may have been written.
    EXPECT_FALSE(form->SaveActivity());
    EXPECT_TRUE(Said().contains("Please enter a Factor")) << Said().toStdString();
    EXPECT_EQ(0, Count("WaterUse", "ActivityHistoryID", 1));

    Type(form->edtFactor, "100");
    // The number is taken from the form's record before saving, so the checks afterwards do not
    // depend on where the store then stands.
    const int32_t id = Store().tblActivityHistory.FieldValue("ActivityHistoryID").toInt();
    EXPECT_TRUE(form->SaveActivity());
    EXPECT_EQ("Rainfall - 25 mm", StoredText("AH", "Activity", id));
    EXPECT_EQ("4", StoredText("AH", "ActivityTypeID", id));
    EXPECT_EQ("-5", StoredText("AH", "ActivityID", id));
    EXPECT_DOUBLE_EQ(25, Stored("WaterUse", "EffRainfall", "ActivityHistoryID", id));
    EXPECT_DOUBLE_EQ(100, Stored("WaterUse", "Factor", "ActivityHistoryID", id));
    // Empty means that the row exists with no soil moisture; a missing row would give the marker
    // text and fail.
    EXPECT_TRUE(StoredText("WaterUse", "SoilMoisture", id).isEmpty());
}

TEST_P(CropActivityWaterUseIndexTest, TheEntryChosenShowsItsGroupAndClearsTheOthersFigures)
{
    // The two rain figures differ on purpose. 20 / 100 gives 0.20 and 2.00 over 10 ha, whereas the
    // full 30 would give 0.30, so the labels show that the effective rainfall is used.
    AddEntry(TfrmCropActivityWaterUseIndex::Rainfall, {{"WaterUseID", 1},
                                                       {"ActivityHistoryID", 1},
                                                       {"Rainfall", 30.0},
                                                       {"EffRainfall", 20.0},
                                                       {"Factor", 100.0}});
    auto* form = Open<TWaterUseForm>(4, 1);
    ASSERT_NE(nullptr, form);
    // An entry opened shows its figures.
    EXPECT_FALSE(form->grpRainfall->isHidden());
    EXPECT_TRUE(form->grpMoistureBalance->isHidden());
    EXPECT_EQ("30", form->edtRainfall->text());
    EXPECT_EQ("0.20", form->lblMLPH->text());
    EXPECT_EQ("2.00", form->lblML->text());
    EXPECT_TRUE(form->cbkContractor->isHidden());

    struct TCase
    {
        const char* Entry;
        const char* Title; // null: the rainfall group
    };
    // The order counts: the stored rainfall is cleared by the first balance, and the figures left
    // by the balances are cleared on the way back to rainfall.
    const TCase cases[] = {{"Opening Soil Moisture Balance", "Opening Soil Moisture Balance"},
                           {"Closing Soil Moisture Balance", "Closing Soil Moisture Balance"},
                           {"Rainfall", nullptr}};
    for (const TCase& c : cases) {
        Choose(*form, c.Entry);
        const bool soil = c.Title != nullptr;
        EXPECT_EQ(soil, !form->grpMoistureBalance->isHidden()) << c.Entry;
        EXPECT_EQ(!soil, !form->grpRainfall->isHidden()) << c.Entry;
        EXPECT_EQ(soil, !form->cbkContractor->isHidden()) << c.Entry;
        // Zero after every change, also from one balance to the other, although 50 was typed in
        // between: the soil moisture is not carried over.
        EXPECT_EQ("0.00", form->lblML->text()) << c.Entry;
        if (soil) {
            EXPECT_EQ(QLatin1String(c.Title), form->grpMoistureBalance->title());
            EXPECT_TRUE(WaterUse("Rainfall").isNull()) << c.Entry;
            EXPECT_TRUE(WaterUse("EffRainfall").isNull()) << c.Entry;
            EXPECT_TRUE(form->edtRainfall->text().isEmpty()) << c.Entry;
            // 50 / 100 = 0.50 a hectare, or 5.00 over the 10 ha. This also leaves a figure for the
            // next entry to clear.
            Type(form->edtSoilMoisture, "50");
            EXPECT_EQ("0.50", form->lblMLPH->text()) << c.Entry;
            EXPECT_EQ("5.00", form->lblML->text()) << c.Entry;
            // Ticked so that the rainfall case has something to undo; there the box must be
            // hidden, unticked and without its combo.
            form->cbkContractor->setChecked(true);
        } else {
            EXPECT_TRUE(WaterUse("SoilMoisture").isNull());
            EXPECT_FALSE(form->cbkContractor->isChecked());
            EXPECT_TRUE(form->cmbContractor->isHidden());
        }
    }
    // A balance saves with its soil moisture in the text.
    Choose(*form, "Closing Soil Moisture Balance");
    Type(form->edtSoilMoisture, "12.5");
    EXPECT_TRUE(form->SaveActivity());
    EXPECT_EQ("Closing Soil Moisture Balance - 12.5 mm", StoredText("AH", "Activity", 1));
    EXPECT_DOUBLE_EQ(12.5, Stored("WaterUse", "SoilMoisture", "ActivityHistoryID", 1));
}

TEST_P(CropActivityWaterUseIndexTest, DeletingTheEntryTakesItsWaterUseRow)
{
    AddEntry(
        TfrmCropActivityWaterUseIndex::OpeningSoilMoisture,
        {{"WaterUseID", 1}, {"ActivityHistoryID", 1}, {"SoilMoisture", 40.0}, {"Factor", 100.0}});
    auto* form = Open<TWaterUseForm>(4, 1);
    ASSERT_NE(nullptr, form);
    EXPECT_FALSE(form->grpMoistureBalance->isHidden());
    EXPECT_EQ("0.40", form->lblMLPH->text());
    // The answer has to be waiting before the delete is triggered, because the question comes up
    // during that call.
    fBoxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    EXPECT_EQ(0, Count("WaterUse", "ActivityHistoryID", 1));
    EXPECT_EQ(0, Count("AH", "ActivityHistoryID", 1));

    // The activity list deletes an entry through the form too.
    AddActivity(2, 4, TfrmCropActivityWaterUseIndex::Rainfall, {2});
    // A second entry with no form open on it; the delete goes by type 4 and history id 2, and both
    // its rows must go.
    Insert("WaterUse", {{"WaterUseID", 2}, {"ActivityHistoryID", 2}, {"EffRainfall", 5.0}});
    EXPECT_TRUE(DeleteActivityThroughForm(Main(), 4, 2, 0));
    EXPECT_EQ(0, Count("WaterUse", "ActivityHistoryID", 2));
    EXPECT_EQ(0, Count("AH", "ActivityHistoryID", 2));
}

TEST_P(CropActivityWaterUseIndexTest, ReadOnlyLeavesOnlyCancelOnTheToolbar)
{
    AddEntry(
        TfrmCropActivityWaterUseIndex::Rainfall,
        {{"WaterUseID", 1}, {"ActivityHistoryID", 1}, {"EffRainfall", 20.0}, {"Factor", 100.0}});
    auto* form = Open<TWaterUseForm>(4, 1);
    ASSERT_NE(nullptr, form);
    // Switched on and then off again on the same form, so the test also shows that the controls
    // come back and are not disabled for good.
    form->SetIsReadOnly(true);
    EXPECT_TRUE(form->btnCancel->isEnabled());
    EXPECT_FALSE(form->btnSave->isEnabled());
    EXPECT_FALSE(form->ToolbtnDelete->isEnabled());
    EXPECT_FALSE(form->edtEffRainfall->isEnabled());
    form->SetIsReadOnly(false);
    EXPECT_TRUE(form->btnSave->isEnabled());
    EXPECT_TRUE(form->actDelete->isEnabled());
    EXPECT_TRUE(form->edtEffRainfall->isEnabled());
}

// Runs the tests above for the database engines; without it they would only be defined.
QV_ON_EACH_ENGINE(CropActivityWaterUseIndexTest);
