// The yield adjustment dialog over a harvest being edited in the store: its columns, the field
// it registers for an edited yield, and the plain sum its save writes as the total yield.

#include "crops/forms/activities/CropYieldAdjustmentH.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/forms/MvMsgBox.h"

#include <QPushButton>

namespace {

// One harvest over three paddocks of unequal area, one of them without a yield, which each test
// opens the dialog over. River and Hill have yields of 120 and 30.5; Creek's is null until a test
// fills it in.
class CropYieldAdjustment : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be checked
        // again here before the store is built.
        if (IsSkipped())
            return;
        const struct
        {
            int ID;
            const char* Name;
            double Area;
            QVariant Yield;
        } paddocks[] = {{11, "River", 40, 120.0}, {12, "Hill", 2, 30.5}, {13, "Creek", 10, {}}};
        fStore = NewStore();
        TMvMemTable& activity = fStore->tblActivityHistory;
        activity.Append();
        activity.SetFieldValue("ActivityTypeID", 10);
        activity.Post();
        // Read after the Post, because every yield and paddock row below is tied to the activity
        // by this key.
        const int activityID = activity.FieldByName("ActivityHistoryID").AsInteger();
        TMvMemTable& yield = fStore->tblYieldHistory;
        yield.Append();
        yield.SetFieldValue("ActivityHistoryID", activityID);
        yield.SetFieldValue("YieldTypeID", 4);
        // A total the paddock yields do not add up to (120 + 30.5 = 150.5), so a test can tell
        // whether the dialog has written the field.
        yield.SetFieldValue("Yield", 999.0);
        yield.Post();
        for (const auto& p : paddocks) {
            Insert("Paddock", {{"PaddockID", p.ID}, {"PropertyID", 1}, {"PaddockName", p.Name}});
            TMvMemTable& pah = fStore->tblPadActHist;
            pah.Append();
            pah.SetFieldValue("ActivityHistoryID", activityID);
            pah.SetFieldValue("PaddockID", p.ID);
            for (const char* area : {"TotalArea", "ArableArea", "CropArea", "ActivityArea"})
                pah.SetFieldValue(area, p.Area);
            pah.Post();
            TMvMemTable& pyield = fStore->tblPaddockYield;
            pyield.Append();
            pyield.SetFieldValue("ActivityHistoryID", activityID);
            // The paddock row just posted is still the current one, so its key joins the yield row
            // to it.
            pyield.SetFieldValue("PadActHistID", pah.FieldValue("PadActHistID"));
            pyield.SetFieldValue("YieldTypeID", 4);
            pyield.SetFieldValue("Yield", p.Yield);
            pyield.Post();
        }
        // Left in edit state on purpose: the tests open the dialog while the activity is not yet
        // posted.
        activity.Edit();
    }

    static TmvcxCustomTableView& View(QWidget& aForm)
    {
        return *aForm.findChild<TmvcxCustomTableView*>("viewYieldAdjustment");
    }
    double TotalYield() { return fStore->tblYieldHistory.FieldByName("Yield").AsFloat(); }

    // Outlives the forms, which hold on to the store and are locals of the test bodies.
    std::unique_ptr<TdmCropActivity> fStore;
};

} // namespace

TEST_P(CropYieldAdjustment, ThePaddocksShowByNameWithOnlyTheYieldsEditable)
{
    TfrmCropYieldAdjustment form(*fStore);
    form.show();
    EXPECT_EQ("Yield Adjustments", form.windowTitle());
    TmvcxCustomTableView& view = View(form);
    QStringList captions;
    for (int i = 0; i < view.ColumnCount(); ++i)
        captions << view.Column(i).Caption;
    EXPECT_EQ(captions, (QStringList{"Paddock Name", "Total Area", "Arable Area", "Crop Area",
                                     "Yield", "Yield / ha"}));
    QAbstractItemModel* model = view.model();
    QStringList rows;
    // The paddocks went in as River, Hill, Creek, so alphabetical rows show that the dialog orders
    // them by name.
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + " " +
                    model->index(row, 1).data(Qt::EditRole).toString();
    EXPECT_EQ(rows, (QStringList{"Creek 10", "Hill 2", "River 40"}));
    // Columns 4 and 5 are the two yield columns; the four before them must refuse edits. Only the
    // first row is looked at.
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(column >= 4, bool(model->flags(model->index(0, column)) & Qt::ItemIsEditable))
            << column;
}

// Cancel runs first, while the total is still 999. The areas of 40, 2 and 10 ha would pull an
// area-weighted mean to about 94.9, far from the plain sum.
TEST_P(CropYieldAdjustment, SaveWritesThePlainSumOfThePaddockYieldsAndCancelNothing)
{
    {
        TfrmCropYieldAdjustment form(*fStore);
        form.show();
        form.findChild<QPushButton*>("btnCancel")->click();
        EXPECT_EQ(mrCancel, form.result());
    }
    EXPECT_EQ(999, TotalYield());

    TfrmCropYieldAdjustment form(*fStore);
    form.show();
    QAbstractItemModel* model = View(form).model();
    // The store's handler of the field reads which field the user changed.
    QString registered;
    // The field is captured inside the change handler, since that is the moment at which the
    // store's own handler needs it.
    fStore->tblPaddockYield.SetFieldOnChange(
        "Yield", [&](TMvMemTable&, const QString&) { registered = fStore->PaddockYieldField(); });
    // Row 0 is Creek by name order and column 4 is Yield, so this fills the one null yield.
    ASSERT_TRUE(model->setData(model->index(0, 4), 7.25, Qt::EditRole)); // Creek
    EXPECT_EQ("Yield", registered);
    form.findChild<QPushButton*>("btnSave")->click();
    EXPECT_EQ(mrOk, form.result());
    // 120 + 30.5 + 7.25, whatever the areas.
    EXPECT_DOUBLE_EQ(157.75, TotalYield());
}

QV_ON_EACH_ENGINE(CropYieldAdjustment);
