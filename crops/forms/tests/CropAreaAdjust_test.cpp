/*
 * Drives the area adjustments dialog through its grid's model and its close button, and checks
 * what may be edited and what is announced. The fixture posts one activity with three paddock rows
 * into a memory store, puts the activity back into edit and listens on a signal key. The dialog
 * works on that same store, so a value set through the model reaches the store's table and its
 * change handler. Announced texts are collected in order, which lets the tests tell one
 * announcement on close from none or two.
 */
#include "crops/forms/CropActivityAreaAdjustmentsH.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/controls/mvcxGrid.h"

#include "core/signals/mvSignalClient.h"

#include <QPushButton>

namespace {

// The area dialog over an activity being edited in the store, on three paddocks.
class CropAreaAdjust : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it uses the store.
        if (IsSkipped())
            return;
        const struct
        {
            int ID;
            const char* Name;
            double Total, Arable, Crop;
        } paddocks[] = {
            {11, "River", 40, 36, 30}, {12, "Hill", 25, 20, 18}, {13, "Creek", 10, 9, 9}};
        fStore = NewStore();
        TMvMemTable& activity = fStore->tblActivityHistory;
        activity.Append();
        activity.SetFieldValue("ActivityTypeID", 20);
        activity.Post();
        // Read after the post, because the paddock rows below are tied to the activity by this id.
        const int activityID = activity.FieldByName("ActivityHistoryID").AsInteger();
        for (const auto& p : paddocks) {
            Insert("Paddock", {{"PaddockID", p.ID},
                               {"PropertyID", 1},
                               {"PaddockName", p.Name},
                               {"TotalArea", p.Total},
                               {"ArableArea", p.Arable},
                               {"CropArea", p.Crop}});
            TMvMemTable& pah = fStore->tblPadActHist;
            pah.Append();
            pah.SetFieldValue("ActivityHistoryID", activityID);
            pah.SetFieldValue("PaddockID", p.ID);
            pah.SetFieldValue("TotalArea", p.Total);
            pah.SetFieldValue("ArableArea", p.Arable);
            pah.SetFieldValue("CropArea", p.Crop);
            // The activity area starts as the crop area, which is where the 30, 18 and 9 expected
            // in the grid come from.
            pah.SetFieldValue("ActivityArea", p.Crop);
            pah.Post();
        }
        activity.Edit();
        fSignals.RegisterKey("fTCTCS");
        // Only the text is kept, one entry per signal, so a repeated announcement would show up as
        // a second entry.
        fSignals.SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString& aText,
                                          int32_t, const TObjectPtr&) { fAnnounced << aText; });
    }

    // What the view shows, row by row: the paddock's name and the column's text.
    static QStringList Shown(TmvcxCustomTableView& aView, int aColumn)
    {
        QStringList rows;
        QAbstractItemModel* model = aView.model();
        // The name is read as displayed, the other column by its edit value, giving rows such as
        // "Hill 12.5".
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString() + " " +
                        model->index(row, aColumn).data(Qt::EditRole).toString();
        return rows;
    }

    std::unique_ptr<TdmCropActivity> fStore;
    TNewSignalClient fSignals;
    QStringList fAnnounced;
};

TmvcxCustomTableView& View(QWidget& aForm)
{
    // Found by object name and dereferenced at once, so the form must already hold a view of that
    // name.
    return *aForm.findChild<TmvcxCustomTableView*>("grdPaddockDBBandedTableView1");
}

} // namespace

TEST_P(CropAreaAdjust, ThePaddocksShowByNameAndOnlyTheActivityAreaIsEdited)
{
    TFrmCropActivityAreaAdjustments form(*fStore);
    form.show();
    TmvcxCustomTableView& view = View(form);
    QStringList captions;
    for (int i = 0; i < view.ColumnCount(); ++i)
        captions << view.Column(i).Caption;
    EXPECT_EQ(captions, (QStringList{"Paddock Name", "Total Area", "ArableArea", "CropArea",
                                     "ActivityArea"}));
    // The rows come sorted by paddock name, not in the order they were inserted (River, Hill,
    // Creek). Row 0 is therefore Creek and row 1 Hill, which the row numbers in these tests rely
    // on.
    EXPECT_EQ(Shown(view, 4), (QStringList{"Creek 9", "Hill 18", "River 30"}));
    QAbstractItemModel* model = view.model();
    // The first four columns must both refuse edits and carry a background; the activity area,
    // column 4, must do neither.
    for (int column = 0; column < 4; ++column) {
        EXPECT_FALSE(model->flags(model->index(0, column)) & Qt::ItemIsEditable) << column;
        EXPECT_TRUE(model->index(0, column).data(Qt::BackgroundRole).isValid()) << "disabled style";
    }
    ASSERT_TRUE(model->flags(model->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->index(0, 4).data(Qt::BackgroundRole).isValid());

    // Closing without an edit tells nobody.
    form.findChild<QPushButton*>("btnClose")->click();
    EXPECT_TRUE(fAnnounced.isEmpty());
}

TEST_P(CropAreaAdjust, AnEditedAreaIsRegisteredAndAnnouncedOnceOnClose)
{
    // Held by pointer so that the form can be destroyed before the last check: closing and
    // destroying together must announce once.
    auto form = std::make_unique<TFrmCropActivityAreaAdjustments>(*fStore);
    form->show();
    TmvcxCustomTableView& view = View(*form);
    QAbstractItemModel* model = view.model();
    // The store's handler of the field reads which field the user changed.
    QString registered;
    // The handler runs while the value is being set, so it sees a name only if the form registers
    // the field before it writes to the table.
    fStore->tblPadActHist.SetFieldOnChange(
        "ActivityArea", [&](TMvMemTable&, const QString&) { registered = fStore->PaddockField(); });
    ASSERT_TRUE(model->setData(model->index(1, 4), 12.5, Qt::EditRole)); // Hill
    EXPECT_EQ(registered, "ActivityArea");
    EXPECT_EQ(Shown(view, 4), (QStringList{"Creek 9", "Hill 12.5", "River 30"}));
    // The edit is already in the grid, but nothing is announced until the form closes.
    EXPECT_TRUE(fAnnounced.isEmpty());
    form->findChild<QPushButton*>("btnClose")->click();
    form.reset();
    EXPECT_EQ(fAnnounced, (QStringList{"fCActivityAreaAdjustments_Close"}));
}

TEST_P(CropAreaAdjust, ReadOnlyLeavesNothingToEdit)
{
    TFrmCropActivityAreaAdjustments form(*fStore);
    form.SetIsReadOnly(true);
    EXPECT_TRUE(form.IsReadOnly());
    QAbstractItemModel* model = View(form).model();
    EXPECT_FALSE(model->flags(model->index(0, 4)) & Qt::ItemIsEditable);
    // Read-only can be taken back on the same form, and the activity area becomes editable again.
    form.SetIsReadOnly(false);
    EXPECT_TRUE(model->flags(model->index(0, 4)) & Qt::ItemIsEditable);
}

// The TEST_P bodies above run only through this instantiation.
QV_ON_EACH_ENGINE(CropAreaAdjust);
