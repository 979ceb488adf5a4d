// The delivery location, delivery group and water licence lists over a real dataset: names
// typed into the grid and their rules, refused and asked deletes, the group's side and the
// licence dialog's change flag.

#include "crops/forms/setup/CropDeliveryListsH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// One list: how to make it, and what its rules say.
struct TListCase
{
    const char* Name;
    // Returns the shared base class, so one loop can drive the different dialogs through the same
    // buttons. The factory is taken by value and moved on into the dialog.
    std::function<std::unique_ptr<TfrmCropNameListSetup>(TMainDatabaseFactory)> Make;
    QString Table;
    QString NameField;
    QString Grid;
    // Compared with the whole box text, blanks included: the location text has one blank before
    // its carriage return, the group text two.
    QString Duplicate;
};

const TListCase Cases[] = {
    {"locations",
     [](TMainDatabaseFactory aDb) {
         return std::make_unique<TfrmCropDeliveryLocation>(nullptr, std::move(aDb));
     },
     "ProdDelLoc", "DelLoc", "grdDeliveryLocations",
     "There is already a Delivery Location with this name. \rPlease enter another name"},
    {"groups",
     [](TMainDatabaseFactory aDb) {
         return std::make_unique<TfrmCropDeliveryGroup>(nullptr, std::move(aDb));
     },
     "PrdGrp", "DeliveryGroup", "grdDeliveryGroup",
     "There is already a Delivery Group with this name.  \rPlease enter another name"},
    {"licences",
     [](TMainDatabaseFactory aDb) {
         return std::make_unique<TfrmCropWaterLicence>(nullptr, std::move(aDb));
     },
     "WatLic", "WatLic", "grdWaterLicence", "This Water Licence is already in the system"},
};

class CropDeliveryListsTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before the tables are created.
        if (IsSkipped())
            return;
        // Strg and WatStoLic are no lists of their own: the delete test fills them with a storage
        // that refers to the entries.
        CreateTables({"ProdDelLoc", "PrdGrp", "WatLic", "Strg", "WatStoLic"});
    }

    TMainDatabaseFactory Db()
    {
        // The fixture keeps ownership and fDb is read at each call. The lambda holds this, so a
        // dialog must be gone before the fixture is.
        return TMainDatabaseFactory([this] { return fDb.get(); });
    }

    // The dialog has no parent, so the returned pointer is its only owner, and it is already shown
    // because grid editors and focus need a visible window.
    template <class T> std::unique_ptr<T> Dialog()
    {
        auto dialog = std::make_unique<T>(nullptr, Db());
        dialog->show();
        return dialog;
    }

    // Types the text into the cell of the field in the current row, as a user does.
    static void Type(TCropEditGrid& aGrid, const QString& aField, const QString& aText)
    {
        // Editors closed before are gone first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aGrid.FocusField(aField);
        aGrid.edit(aGrid.currentIndex());
        // findChild returns the first match, so a closed editor still waiting for its deletion
        // could be taken for the new one. That is why the deferred deletes are flushed above.
        auto* editor = aGrid.viewport()->findChild<QLineEdit*>();
        // ASSERT leaves only this helper, not the calling test, which then runs on without the
        // text typed.
        ASSERT_NE(nullptr, editor) << "an editor opens in the cell";
        // With the old text selected, the first key replaces it, so aText becomes the whole cell
        // value.
        editor->selectAll();
        QTest::keyClicks(editor, aText);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell's text reaches the record once the event loop runs.
        QCoreApplication::processEvents();
    }
    // Moves the grid to the row showing the name.
    static void Select(TCropEditGrid& aGrid, const QString& aField, const QString& aName)
    {
        const int column = int(aGrid.Model()->ColumnFields().indexOf(aField));
        for (int row = 0; row < aGrid.Model()->rowCount(); ++row) {
            // The match is exact, case and blanks included, so callers pass the name as it is
            // stored.
            if (aGrid.Model()->index(row, column).data().toString() == aName) {
                // Changing the row has the same effect as a user's click: a row still in edit is
                // posted first.
                aGrid.setCurrentIndex(aGrid.Model()->index(row, column));
                return;
            }
        }
        // The failure is recorded but the test goes on, with the current row left where it was.
        ADD_FAILURE() << "no row " << aName.toStdString();
    }
    // Reads the table and not the grid, so it tells what has been posted. A NULL name comes back
    // as an empty string, the same as a blank one.
    QStringList Names(const QString& aTable, const QString& aField)
    {
        QStringList names;
        QSqlQuery q = fDb->Execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                                       .arg(fDb->QuoteName(aField), fDb->QuoteName(aTable)));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

} // namespace

TEST_P(CropDeliveryListsTest, NamesAreUniqueWhateverTheirCaseAndBlanksButTheRowItselfMayChange)
{
    for (const TListCase& list : Cases) {
        SCOPED_TRACE(list.Name);
        auto dialog = list.Make(Db());
        dialog->show();
        auto* grid = Child<TCropEditGrid>(*dialog, qPrintable(list.Grid));
        TBoxAnswerer boxes;

        dialog->btnNewClick();
        EXPECT_TRUE(dialog->btnSave->isEnabled());
        EXPECT_TRUE(dialog->btnCancel->isEnabled());
        // Later steps call btnCloseClick directly, which runs the handler even while the button is
        // disabled.
        EXPECT_FALSE(dialog->btnClose->isEnabled());
        Type(*grid, list.NameField, "O'Brien's Yard");
        // Leaving the new row for another posts it and goes where the user went.
        dialog->btnNewClick();
        Type(*grid, list.NameField, "Aaron's");
        // O'Brien's Yard is at row 0 and the new row below it. Posting Aaron's sorts it to row 0
        // and pushes O'Brien's Yard to row 1, so the cursor has to follow the record and not the
        // row number.
        grid->setCurrentIndex(grid->Model()->index(0, 0));
        // Both names are in the table although Save has not been clicked: leaving a row is enough
        // to post it.
        EXPECT_EQ(QStringList({"Aaron's", "O'Brien's Yard"}), Names(list.Table, list.NameField));
        EXPECT_EQ("O'Brien's Yard",
                  grid->Model()->index(grid->currentIndex().row(), 0).data().toString())
            << "on the row clicked, though the posted one sorted in above it";
        Select(*grid, list.NameField, "Aaron's");
        boxes.Answers = {"btnYes"};
        dialog->btnDeleteClick();
        // Drops the delete question, so that the box counts below start from zero.
        boxes.Shown.clear();
        dialog->btnSaveClick();
        EXPECT_FALSE(dialog->btnSave->isEnabled());
        EXPECT_TRUE(dialog->btnClose->isEnabled());
        EXPECT_EQ(QStringList({"O'Brien's Yard"}), Names(list.Table, list.NameField))
            << "the apostrophe stored as typed";

        // The same row may change its case or take a trailing blank.
        Select(*grid, list.NameField, "O'Brien's Yard");
        Type(*grid, list.NameField, "O'BRIEN's yard ");
        EXPECT_TRUE(dialog->btnSave->isEnabled()) << "typing starts the edit";
        // The new text equals the stored name once case and outer blanks are ignored, so it passes
        // only because the check leaves out the row being edited. It is stored untrimmed.
        dialog->btnSaveClick();
        EXPECT_EQ(0u, boxes.Shown.size());
        EXPECT_EQ(QStringList({"O'BRIEN's yard "}), Names(list.Table, list.NameField));

        // Another row may not.
        const QStringList before = Rows({list.Table});
        dialog->btnNewClick();
        // The stored name ends in a blank and this one starts with two, so the match needs the
        // blanks ignored on both sides.
        Type(*grid, list.NameField, "  o'brien's YARD");
        dialog->btnSaveClick();
        ASSERT_EQ(1u, boxes.Shown.size());
        EXPECT_EQ(list.Duplicate, boxes.Last().Text);
        EXPECT_TRUE(dialog->btnSave->isEnabled()) << "the row stays in edit";
        EXPECT_EQ(before, Rows({list.Table}));
        // Moving to another row posts this one: refused, the cursor stays on it.
        grid->setCurrentIndex(grid->Model()->index(0, 0));
        // Each attempt to post repeats the check and shows its box again: Save was the first, the
        // row change is the second and Close the third.
        EXPECT_EQ(2u, boxes.Shown.size());
        EXPECT_EQ(1, grid->currentIndex().row()) << "still on the new row";
        EXPECT_TRUE(dialog->btnSave->isEnabled());
        // Closing posts the row, so the refused name keeps the dialog open.
        dialog->btnCloseClick();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(3u, boxes.Shown.size());
        // Cancel drops the refused row, which leaves Close nothing to post, so the dialog can go.
        dialog->btnCancelClick();
        EXPECT_EQ(before, Rows({list.Table}));
        dialog->btnCloseClick();
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_P(CropDeliveryListsTest, OnlyALicenceNeedsANameAndClosingPostsTheRowBeingEdited)
{
    {
        auto dialog = Dialog<TfrmCropDeliveryLocation>();
        dialog->btnNewClick();
        // Nothing was typed, yet the new row is posted on closing, blank name and all.
        dialog->btnCloseClick();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(QStringList({""}), Names("ProdDelLoc", "DelLoc")) << "a blank location";
        QSqlQuery active = fDb->Execute(QStringLiteral("SELECT \"Active\" FROM \"ProdDelLoc\""));
        ASSERT_TRUE(active.next());
        EXPECT_TRUE(active.value(0).toBool()) << "a new entry is active";
    }
    {
        // The same blank name, this time posted by Save instead of by closing.
        auto dialog = Dialog<TfrmCropDeliveryGroup>();
        dialog->btnNewClick();
        dialog->btnSaveClick();
        EXPECT_EQ(QStringList({""}), Names("PrdGrp", "DeliveryGroup"));
    }
    auto dialog = Dialog<TfrmCropWaterLicence>();
    auto* grid = Child<TCropEditGrid>(*dialog, "grdWaterLicence");
    TBoxAnswerer boxes;
    dialog->btnNewClick();
    // Blanks alone count as no name, so the licence is refused just as an empty cell would be.
    Type(*grid, "WatLic", "   ");
    dialog->btnCloseClick();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Licence", boxes.Last().Text);
    EXPECT_TRUE(dialog->isVisible());
    // After the refusal the cursor is back on the name, ready for the next typing.
    EXPECT_EQ("WatLic", grid->CurrentField());
    EXPECT_EQ(QStringList(), Names("WatLic", "WatLic"));
    // A refused row does not set the flag; only the posted one further down does.
    EXPECT_FALSE(dialog->LicChanged());

    Type(*grid, "WatLic", "WAL 123");
    // Leaving the row posts it, as closing does.
    dialog->btnNewClick();
    // Takes away the second, still empty row. Left in edit, it would meet the missing name rule
    // when the dialog closes.
    dialog->btnCancelClick();
    EXPECT_EQ(QStringList({"WAL 123"}), Names("WatLic", "WatLic"));
    // Posting by leaving the row is enough to set the flag: Save is not clicked in this dialog.
    EXPECT_TRUE(dialog->LicChanged());
}

TEST_P(CropDeliveryListsTest, AnEntryThatStoragesUseStaysAndAnotherGoesWhenTheUserSaysSo)
{
    // Each list gets one entry in use and one free. The values Insert returns for the used ones
    // become the references in the storage rows below.
    const QVariant usedLocation = Insert("ProdDelLoc", {{"DelLoc", "Silo A"}, {"Active", true}});
    Insert("ProdDelLoc", {{"DelLoc", "Silo B"}, {"Active", true}});
    const QVariant usedGroup =
        Insert("PrdGrp", {{"DeliveryGroup", "Wheat"}, {"HomeModule", 0}, {"Active", true}});
    Insert("PrdGrp", {{"DeliveryGroup", "Barley"}, {"HomeModule", 0}, {"Active", true}});
    const QVariant usedLicence = Insert("WatLic", {{"WatLic", "WAL 1"}, {"IsActive", true}});
    Insert("WatLic", {{"WatLic", "WAL 2"}, {"IsActive", true}});
    // One storage ties up the location and the group through its own columns; the licence is tied
    // through a row in WatStoLic.
    const QVariant storage = Insert("Strg", {{"StorageName", "Delivery"},
                                             {"StorageTypeID", 4},
                                             {"DelLocID", usedLocation},
                                             {"DeliveryGroupID", usedGroup}});
    Insert("WatStoLic", {{"StorageID", storage}, {"WaterLicenceID", usedLicence}});

    // Each case owns its dialog, so all of them stay open until the test ends and the licence flag
    // can still be read after the loop.
    struct TDeleteCase
    {
        std::unique_ptr<TfrmCropNameListSetup> Dialog;
        const char* Grid;
        QString Table;
        QString Field;
        QString Used;
        QString Free;
        QString Refusal;
    };
    TDeleteCase cases[] = {
        {Dialog<TfrmCropDeliveryLocation>(), "grdDeliveryLocations", "ProdDelLoc", "DelLoc",
         "Silo A", "Silo B",
         "The Silo A Delivery Location is already\rused by Storages and cannot be deleted."},
        {Dialog<TfrmCropDeliveryGroup>(), "grdDeliveryGroup", "PrdGrp", "DeliveryGroup", "Wheat",
         "Barley",
         "The Wheat Delivery Group cannot be deleted as it is used for a Produce Delivery"},
        {Dialog<TfrmCropWaterLicence>(), "grdWaterLicence", "WatLic", "WatLic", "WAL 1", "WAL 2",
         "This Water Licence is associated with a\rWater Storage and so cannot be deleted."},
    };
    // By reference, because a case holding a unique_ptr cannot be copied.
    for (TDeleteCase& c : cases) {
        SCOPED_TRACE(c.Table.toStdString());
        auto* grid = Child<TCropEditGrid>(*c.Dialog, c.Grid);
        TBoxAnswerer boxes;
        Select(*grid, c.Field, c.Used);
        c.Dialog->btnDeleteClick();
        // One box only: an entry in use is refused outright, without the delete question first.
        ASSERT_EQ(1u, boxes.Shown.size());
        EXPECT_EQ(c.Refusal, boxes.Last().Text);

        Select(*grid, c.Field, c.Free);
        boxes.Answers = {"btnNo"};
        c.Dialog->btnDeleteClick();
        ASSERT_EQ(2u, boxes.Shown.size());
        EXPECT_EQ("Delete \"" + c.Free + "\"?", boxes.Last().Text);
        EXPECT_EQ(2, Names(c.Table, c.Field).size()) << "Don't Delete";

        // The Delete key asks the same.
        grid->setFocus();
        boxes.Answers = {"btnYes"};
        QTest::keyClick(grid, Qt::Key_Delete);
        // The row is gone from the table at once, with no Save in between.
        EXPECT_EQ(QStringList({c.Used}), Names(c.Table, c.Field));
        Select(*grid, c.Field, c.Used);
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(c.Refusal, boxes.Last().Text) << "the key checks the use as well";
        EXPECT_EQ(QStringList({c.Used}), Names(c.Table, c.Field));
    }
    // Relies on the licence case being third in the array: with another dialog there the reference
    // cast would throw std::bad_cast.
    EXPECT_FALSE(dynamic_cast<TfrmCropWaterLicence&>(*cases[2].Dialog).LicChanged())
        << "a delete alone is no change";
}

TEST_P(CropDeliveryListsTest, TheGroupsOfOneSideAreKeptApartFromTheOther)
{
    Insert("PrdGrp", {{"DeliveryGroup", "Wheat"}, {"HomeModule", 0}, {"Active", true}});
    // Inactive on purpose: the row must still be listed, with its Active box clear.
    Insert("PrdGrp", {{"DeliveryGroup", "Merino"}, {"HomeModule", 1}, {"Active", false}});
    auto livestock = Dialog<TfrmCropDeliveryGroup>();
    livestock->ShowHomeModule(1);
    auto* grid = Child<TCropEditGrid>(*livestock, "grdDeliveryGroup");
    // Only one of the two groups shows. ASSERT stops the test here, before the cells of a missing
    // row are read.
    ASSERT_EQ(1, grid->Model()->rowCount());
    EXPECT_EQ("Merino", grid->Model()->index(0, 0).data().toString());
    EXPECT_EQ(Qt::Unchecked, grid->Model()->index(0, 1).data(Qt::CheckStateRole).toInt());

    livestock->btnNewClick();
    // The list is limited to module 1, so the new row must carry that value from the start to be
    // visible.
    EXPECT_EQ(2, grid->Model()->rowCount()) << "the new row shows";
    Type(*grid, "DeliveryGroup", "Crossbred");
    livestock->btnSaveClick();
    QSqlQuery q = fDb->Execute(
        QStringLiteral("SELECT \"HomeModule\" FROM \"PrdGrp\" WHERE \"DeliveryGroup\" = ?"),
        {QStringLiteral("Crossbred")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(1, q.value(0).toInt());

    // Ticking Active in the grid is an edit of the row like any other.
    ASSERT_EQ("Crossbred", grid->Model()->index(0, 0).data().toString());
    // Saving has sorted Crossbred above Merino, to row 0. Its Active box is ticked though the test
    // never set it.
    EXPECT_EQ(Qt::Checked, grid->Model()->index(0, 1).data(Qt::CheckStateRole).toInt());
    grid->Model()->setData(grid->Model()->index(0, 1), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_TRUE(livestock->btnSave->isEnabled());
    livestock->btnSaveClick();
    q = fDb->Execute(
        QStringLiteral("SELECT \"Active\" FROM \"PrdGrp\" WHERE \"DeliveryGroup\" = ?"),
        {QStringLiteral("Crossbred")});
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).toBool());

    auto cropping = Dialog<TfrmCropDeliveryGroup>();
    // The table now holds Wheat with module 0, and Merino and Crossbred with module 1, so exactly
    // one row may remain.
    cropping->ShowHomeModule(0);
    auto* croppingGrid = Child<TCropEditGrid>(*cropping, "grdDeliveryGroup");
    ASSERT_EQ(1, croppingGrid->Model()->rowCount()) << "the livestock groups are not offered";
    EXPECT_EQ("Wheat", croppingGrid->Model()->index(0, 0).data().toString());
}

QV_ON_EACH_ENGINE(CropDeliveryListsTest);
