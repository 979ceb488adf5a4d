/*
 * Drives the produce event dialog as a user would: fills in its fields, presses Save or Cancel,
 * then reads the database to see what was stored. The fixture seeds a silo holding 50 t of wheat
 * out of 100 t and makes it the current storage, which the dialog picks up by itself. Save runs
 * one dialog from opening to the click and reports whether it closed, so false means the entry was
 * refused or failed. Message boxes collect in fBoxes, and Produce takes the snapshots that show a
 * failed save left the tables alone.
 */
#include "inventory/forms/CropInventoryUsageH.h"
#include "inventory/forms/CropProduceInventoryEventsH.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace {

// StorageID of the silo row that SetUp updates. The SQL texts below write it as a plain 2, so both
// have to change together.
constexpr int32_t Silo = 2;

// Extends the forms fixture with delivery tables, a buyer and a stocked silo. The seeded events
// have StorageHistoryID 1 and 2, which is why the tests find a newly saved one with
// StorageHistoryID > 2.
class CropProduceInventoryEventsTest : public InventoryFormsTest
{
protected:
    void SetUp() override
    {
        // A skip inside the base returns from the base's SetUp alone, so the flag is tested before
        // the database is touched.
        InventoryFormsTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* table :
             {"CropTypes", "Delivery", "ProdDelLoc", "PrdGrp", "Paddock", "Property", "MeasType"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        // Puts the existing units into the same measurement type as the tonne added next, so that
        // a price entered per kg can be converted to one per tonne.
        fDb->Execute("UPDATE \"MeasUnit\" SET \"Measurement Type ID\" = 1");
        fDb->Execute("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Description\", "
                     "\"Abbrev\", \"Factor\", \"Measurement Type ID\") VALUES (20, 'Tonne', 't', "
                     "1000, 1)");
        fDb->Execute("INSERT INTO \"CropTypes\" (\"CropTypeID\", \"CropType\", "
                     "\"HarvestingUnitID\") VALUES (5, 'Wheat', 20)");
        // Leaves room for exactly 50 t more. At 200 per tonne, 12.5 t sent out is worth 2500.
        fDb->Execute("UPDATE \"Strg\" SET \"TotalCapacity\" = 100, \"TotalCapacityUnitID\" = 20, "
                     "\"CropTypeID\" = 5, \"CurrentTotal\" = 50, \"ValuationPerUnit\" = 200 "
                     "WHERE \"StorageID\" = 2");
        fDb->Execute("INSERT INTO \"ProdDelLoc\" (\"DelLocID\", \"DelLoc\") VALUES (1, 'Mill')");
        fDb->Execute("INSERT INTO \"PrdGrp\" (\"DeliveryGroupID\", \"DeliveryGroup\") VALUES "
                     "(1, 'Pool')");
        // The buyer is itself a storage, of type 4. Its client, location and group together give
        // the destination text Agri Supplies:Mill:Pool that the delivery tests choose.
        fDb->Execute("INSERT INTO \"Strg\" (\"StorageID\", \"StorageName\", \"StorageTypeID\", "
                     "\"CropTypeID\", \"ClientiD\", \"DelLocID\", \"DeliveryGroupID\") VALUES "
                     "(30, 'Buyer', 4, 5, 5, 1, 1)");
        // The flag is bound as a parameter, like the dates below, so the SQL text holds no boolean
        // or date literal that engines might write differently.
        fDb->Execute("INSERT INTO \"AdjTy\" (\"AdjustmentTypeID\", \"AdjustmentType\", "
                     "\"ProduceAdjustment\") VALUES (50, 'Shrinkage', ?)",
                     {true});
        // The silo was started for wheat and holds 50 t.
        fDb->Execute(
            "INSERT INTO \"StrgH\" (\"StorageHistoryID\", \"StorageID\", \"Date\", "
            "\"EventTypeID\", \"Quantity\", \"CropTypeID\", \"EventQuantID\") VALUES (1, 2, ?, "
            "1, 0, 5, 20), (2, 2, ?, 2, 50, 5, 20)",
            {QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
        // No test hands the dialog a storage; it works on the one selected here.
        CurrentStorageID() = Silo;
    }

    // Opens the group (for an edit of aStorHisID when above 0), lets aAct fill it in and saves;
    // answers whether the dialog closed.
    bool Save(TProduceEventGroup aGroup, const std::function<void(TFrmProduceEvents&)>& aAct,
              int32_t aStorHisID = 0)
    {
        // A fresh dialog per call, so nothing typed for one save can carry over to the next.
        TFrmProduceEvents form;
        // The event number and the edit flag are given before ConfigureGroupBoxes sets up the
        // group. By the time aAct runs, an edit already shows the stored event.
        form.SetStorHisID(aStorHisID);
        form.edtmode = aStorHisID > 0;
        // EXPECT rather than ASSERT, since the fatal macros return without a value and do not
        // compile in a function that returns bool.
        EXPECT_TRUE(form.ConfigureGroupBoxes(aGroup));
        form.show();
        aAct(form);
        // click() runs the connected handler before it returns, so the dialog's visibility can be
        // read straight after it.
        Child<QPushButton>(form, "cxbtnSave")->click();
        return !form.isVisible();
    }

    // Page 0 is the delivery, 1 the client and 2 the free text. The page that is current at saving
    // decides which kind of output is stored.
    static void Output(TFrmProduceEvents& aForm, const QString& aQuantity, int aPage)
    {
        Child<QLineEdit>(aForm, "edtOutputQty")->setText(aQuantity);
        Child<QTabWidget>(aForm, "pgOutput")->setCurrentIndex(aPage);
    }

    // The table names stand between the rows, so a row lost from one table cannot be made up for
    // by an equal row in the next. The sort keeps two snapshots comparable.
    QStringList Produce()
    {
        QStringList rows;
        for (const char* table : {"StrgH", "Delivery", "Strg"})
            rows << QLatin1String(table)
                 << Rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2")
                             .arg(QLatin1String(table)));
        return rows;
    }

    // Gives an empty string when no box was shown, so a missing message shows up as a plain
    // difference in the comparison.
    QString LastMessage() const { return fBoxes.Shown.empty() ? QString() : fBoxes.Last().Text; }
};

} // namespace

// A small excess over the 50 t in stock is let through: 50.0005 is saved and 50.002 refused, so
// the tolerance lies between 0.0005 and 0.002. The third case types a text that already starts
// with "Output to", and the prefix must not be doubled.
TEST_P(CropProduceInventoryEventsTest, AnOutputIsDescribedAndMayNotEmptyTheStorageBeyondItsTotal)
{
    struct TCase
    {
        const char* Quantity;
        const char* Other;
        bool Saved;
        // Null for the refused case, where it is not read.
        const char* Description;
    };
    for (const TCase& c :
         {TCase{"50.0005", "Mill", true, "Output to Mill"}, TCase{"50.002", "Mill", false, nullptr},
          TCase{"1", "Output to Silo 2", true, "Output to Silo 2"}}) {
        SCOPED_TRACE(c.Quantity);
        // Removes the output of the case before and puts back the 50 t, so the cases do not depend
        // on their order.
        fDb->Execute("DELETE FROM \"StrgH\" WHERE \"EventTypeID\" = 3");
        fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 50 WHERE \"StorageID\" = 2");
        // Without this a refused case could pass on a message left by an earlier one.
        fBoxes.Shown.clear();
        EXPECT_EQ(Save(pegOutput,
                       [&](TFrmProduceEvents& f) {
                           Output(f, QLatin1String(c.Quantity), 2);
                           Child<QLineEdit>(f, "edtOther")->setText(QLatin1String(c.Other));
                       }),
                  c.Saved);
        if (c.Saved)
            EXPECT_EQ(Rows("SELECT \"EventTypeID\", \"UserDescription\", \"UnitID\" FROM "
                           "\"StrgH\" WHERE \"EventTypeID\" = 3"),
                      QStringList{QStringLiteral("3|%1|20").arg(QLatin1String(c.Description))});
        else
            EXPECT_EQ(LastMessage(), QStringLiteral("Cannot output more Qty than Current Qty"));
    }
}

// Follows one output from a delivery to a client. The first save makes a Delivery row and an event
// that refer to each other; the edit has to undo both the reference and the row.
TEST_P(CropProduceInventoryEventsTest, AnOutputMovedOffTheDeliveryPageLosesItsDelivery)
{
    // ASSERT, because the edit further down needs the event saved here.
    ASSERT_TRUE(Save(pegOutput, [](TFrmProduceEvents& f) {
        Output(f, "12.5", 0);
        Child<QLineEdit>(f, "edtDeliveryNumber")->setText("D-7");
        Choose(*Child<QComboBox>(f, "cmbDestination"), QStringLiteral("Agri Supplies:Mill:Pool"));
    }));
    // The number is not known beforehand, so it is read back for the checks and for the edit.
    const QString id =
        Rows("SELECT \"StorageHistoryID\" FROM \"StrgH\" WHERE \"EventTypeID\" = 3").value(0);
    // The value is 12.5 t at the silo's 200 per tonne. ActivityHistoryID holds the event's own
    // number negated, so event 3 would give -3. StorageID is the buyer's 30, not the silo's 2.
    EXPECT_EQ(Rows("SELECT \"DeliveryNumber\", \"StorageID\", \"Quantity\", \"Value\", "
                   "\"ActivityHistoryID\" FROM \"Delivery\""),
              QStringList{QStringLiteral("D-7|30|12.5|2500|-%1").arg(id)});
    EXPECT_EQ(Rows("SELECT \"DeliveryID\" FROM \"StrgH\" WHERE \"EventTypeID\" = 3"),
              Rows("SELECT \"DeliveryID\" FROM \"Delivery\""));

    // The edit shows the delivery; moved to a client, the delivery row goes with the edit.
    ASSERT_TRUE(Save(
        pegOutput,
        [](TFrmProduceEvents& f) {
            // Shows that the stored delivery was loaded before the page is changed.
            EXPECT_EQ(Child<QLineEdit>(f, "edtDeliveryNumber")->text(), QStringLiteral("D-7"));
            // The delivery fields stay filled in on page 0; moving to page 1 must be enough to
            // drop the delivery.
            Child<QTabWidget>(f, "pgOutput")->setCurrentIndex(1);
            Choose(*Child<QComboBox>(f, "cmbClient"), QStringLiteral("Agri Supplies Jo"));
        },
        id.toInt()));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"Delivery\""), QStringList{"0"});
    // DeliveryID goes back to 0 instead of keeping the number of the removed row, and the
    // description is built anew from the client.
    EXPECT_EQ(Rows("SELECT \"DeliveryID\", \"OutputClientID\", \"UserDescription\" FROM "
                   "\"StrgH\" WHERE \"EventTypeID\" = 3"),
              QStringList{"0|5|Output to Agri Supplies Jo"});
}

// The insert into Delivery is made to fail while an output is saved. The event and the silo's
// total must then stay unwritten too, and the dialog stays open.
TEST_P(CropProduceInventoryEventsTest, AFailedSaveWritesNothingAndSaysSo)
{
    const QStringList before = Produce();
    RefuseInserts(QStringLiteral("Delivery"));
    EXPECT_FALSE(Save(pegOutput, [](TFrmProduceEvents& f) {
        Output(f, "10", 0);
        Choose(*Child<QComboBox>(f, "cmbDestination"), QStringLiteral("Agri Supplies:Mill:Pool"));
    }));
    // Just the prefix is compared; the whole text is printed if the check fails.
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Error: "))) << LastMessage().toStdString();
    EXPECT_EQ(Produce(), before);
}

// The steps share one silo and run in order: 50 + 50 fills it to its 100, and the next 50.1 goes
// over.
TEST_P(CropProduceInventoryEventsTest, InputsAdjustmentsClosesAndValuations)
{
    // Filling the storage exactly asks nothing; beyond it asks, and No writes nothing.
    EXPECT_TRUE(Save(
        pegInput, [](TFrmProduceEvents& f) { Child<QLineEdit>(f, "edtInputQty")->setText("50"); }));
    EXPECT_TRUE(fBoxes.Shown.empty());
    // The answer is queued before the click that raises the question.
    fBoxes.Answers = {"btnNo"};
    EXPECT_FALSE(Save(pegInput, [](TFrmProduceEvents& f) {
        Child<QLineEdit>(f, "edtInputQty")->setText("50.1");
    }));
    EXPECT_EQ(LastMessage(),
              QStringLiteral("You are exceeding the capacity of this storage. Continue?"));
    // Events 1 and 2 come from SetUp, so this lists the new ones: the input of 50 is there, the
    // 50.1 is not.
    EXPECT_EQ(Rows("SELECT \"EventTypeID\", \"Quantity\", \"EventQuantID\" FROM \"StrgH\" "
                   "WHERE \"StorageHistoryID\" > 2"),
              QStringList{"2|50|20"});

    // An untouched adjustment is refused for want of a reason. The second try adds a reason but
    // still no quantity, and is accepted.
    EXPECT_FALSE(Save(pegAdjustment, [](TFrmProduceEvents&) {}));
    EXPECT_EQ(LastMessage(), QStringLiteral("Please select a Reason"));
    EXPECT_TRUE(Save(pegAdjustment, [](TFrmProduceEvents& f) {
        Choose(*Child<QComboBox>(f, "cmbReason"), QStringLiteral("Shrinkage"));
    }));
    EXPECT_EQ(Rows("SELECT \"UserDescription\" FROM \"StrgH\" WHERE \"EventTypeID\" = 5"),
              QStringList{"Adjustment - Shrinkage"});

    // A valuation without a price values the storage at nothing.
    EXPECT_TRUE(Save(pegValuation, [](TFrmProduceEvents& f) {
        Choose(*Child<QComboBox>(f, "cmbValuationCropType"), QStringLiteral("Wheat"));
    }));
    // The seeded 200 is overwritten, so an empty price counts as zero and not as no change.
    EXPECT_EQ(Rows("SELECT \"ValuationPerUnit\" FROM \"Strg\" WHERE \"StorageID\" = 2"),
              QStringList{"0"});

    // Closing an empty storage asks nothing and empties it of its crop type.
    fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 0 WHERE \"StorageID\" = 2");
    // Drops the boxes of the steps above, so the check below speaks for the close alone.
    fBoxes.Shown.clear();
    EXPECT_TRUE(Save(pegCloseStorage, [](TFrmProduceEvents& f) {
        Child<QPlainTextEdit>(f, "memCloseNotes")->setPlainText("done");
    }));
    EXPECT_TRUE(fBoxes.Shown.empty());
    EXPECT_EQ(Rows("SELECT \"CropTypeID\" FROM \"Strg\" WHERE \"StorageID\" = 2"),
              QStringList{"0"});
    // The description still names Wheat although the storage has lost its crop type, so the name
    // has to be taken before the crop is cleared.
    EXPECT_EQ(Rows("SELECT \"UserDescription\", \"UserNotes\" FROM \"StrgH\" WHERE "
                   "\"EventTypeID\" = 6"),
              QStringList{"Closed Storage - Wheat|done"});
}

// A new storage is refused without a crop, and also while the silo still has one. The valuation
// then shows that a price is stored per capacity unit, whatever unit it was entered in.
TEST_P(CropProduceInventoryEventsTest, StartingAndValuingAStorage)
{
    EXPECT_FALSE(Save(pegNewStorage, [](TFrmProduceEvents&) {}));
    EXPECT_EQ(LastMessage(), QStringLiteral("Please Enter a Crop Type"));
    // The silo is open already.
    EXPECT_FALSE(Save(pegNewStorage, [](TFrmProduceEvents& f) {
        Choose(*Child<QComboBox>(f, "cmbNewStorageCropType"), QStringLiteral("Wheat"));
    }));
    EXPECT_EQ(LastMessage(), QStringLiteral("A Storage has already been opened, it must be closed "
                                            "before another one can be opened"));

    // A price per kilogram is a thousand times that per tonne.
    EXPECT_TRUE(Save(pegValuation, [](TFrmProduceEvents& f) {
        Choose(*Child<QComboBox>(f, "cmbValuationCropType"), QStringLiteral("Wheat"));
        // findText gives -1 when kg is not offered, which would leave the box without a selection.
        // The result below therefore also relies on SetUp placing kg in the tonne's measurement
        // type.
        Child<QComboBox>(f, "cmbValuationUnit")
            ->setCurrentIndex(
                Child<QComboBox>(f, "cmbValuationUnit")->findText(QStringLiteral("kg")));
        Child<QLineEdit>(f, "edtValuationPrice")->setText("0.25");
    }));
    // 0.25 per kg times the tonne's factor of 1000 gives 250.
    EXPECT_EQ(Rows("SELECT \"ValuationPerUnit\" FROM \"Strg\" WHERE \"StorageID\" = 2"),
              QStringList{"250"});
}

// Midnight is read as no time given. A new input then takes the clock's time, and an edited one
// the time its event already had.
TEST_P(CropProduceInventoryEventsTest, AnEventWithoutATimeOfDayTakesOneFromItsEventOrTheClock)
{
    ASSERT_TRUE(Save(pegInput, [](TFrmProduceEvents& f) {
        Child<TMvDateTimePicker>(f, "dtInput")
            ->setDateTime(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
        Child<QLineEdit>(f, "edtInputQty")->setText("5");
    }));
    // The first 19 characters reach down to the second, as in 2024-02-01T09:30:00, which cuts off
    // a fraction or zone that may follow.
    const QDateTime added = QDateTime::fromString(
        Rows("SELECT \"Date\" FROM \"StrgH\" WHERE \"StorageHistoryID\" > 2").value(0).left(19),
        Qt::ISODate);
    EXPECT_EQ(added.date(), QDate(2024, 2, 1));
    EXPECT_NE(added.time(), QTime(0, 0));

    // Re-dated, the edited input keeps its time of day.
    ASSERT_TRUE(Save(
        pegInput,
        [](TFrmProduceEvents& f) {
            Child<TMvDateTimePicker>(f, "dtInput")
                ->setDateTime(QDateTime(QDate(2024, 2, 3), QTime(0, 0)));
        },
        2));
    // Event 2 was seeded for 2 January at 08:00; moving it to 3 February keeps the 08:00.
    EXPECT_EQ(
        Rows("SELECT \"Date\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = 2").value(0).left(19),
        QStringLiteral("2024-02-03T08:00:00"));
}

// Each group's edit of an event that another user deleted meanwhile says so and writes nothing.
TEST_P(CropProduceInventoryEventsTest, AnEditOfAnEventDeletedMeanwhileWritesNothing)
{
    // Events 20, 21 and 22 are an output, an adjustment and a close. The start and the input come
    // from SetUp as 1 and 2.
    fDb->Execute(
        "INSERT INTO \"StrgH\" (\"StorageHistoryID\", \"StorageID\", \"Date\", "
        "\"EventTypeID\", \"Quantity\", \"CropTypeID\", \"EventQuantID\", "
        "\"AdjustmentTypeID\", \"UserDescription\") VALUES (20, 2, ?, 3, 5, 5, 20, 0, "
        "'Output to Mill'), (21, 2, ?, 5, 40, 5, 20, 50, ''), (22, 2, ?, 6, 0, 5, 0, 0, '')",
        {QDateTime(QDate(2024, 1, 3), QTime(8, 0)), QDateTime(QDate(2024, 1, 4), QTime(8, 0)),
         QDateTime(QDate(2024, 1, 5), QTime(8, 0))});
    struct TCase
    {
        TProduceEventGroup Group;
        int32_t StorHisID;
    };
    for (const TCase& c : {TCase{pegNewStorage, 1}, TCase{pegInput, 2}, TCase{pegOutput, 20},
                           TCase{pegAdjustment, 21}, TCase{pegCloseStorage, 22}}) {
        SCOPED_TRACE(int(c.Group));
        fBoxes.Shown.clear();
        QStringList before;
        EXPECT_FALSE(Save(
            c.Group,
            [&](TFrmProduceEvents&) {
                // The row goes after the dialog has loaded it and before Save is pressed, as it
                // would when another user deletes it during the edit.
                fDb->Execute("DELETE FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?", {c.StorHisID});
                // Taken after the delete, so the comparison covers what the save did and not the
                // delete itself.
                before = Produce();
            },
            c.StorHisID));
        EXPECT_EQ(LastMessage(), QStringLiteral("This record has been deleted by another user. "
                                                "Click OK to refresh the grid."));
        EXPECT_EQ(Produce(), before);
    }
}

// Cancel writes nothing and lets go of the dialog's storage and crop type, never of the storage
// selected in the inventory form: the next event is the silo's again.
TEST_P(CropProduceInventoryEventsTest, CancelLeavesTheFormsStorageSelected)
{
    const QStringList before = Produce();
    {
        // The inner block destroys the dialog before the storage is checked, so its destructor is
        // covered as well.
        TFrmProduceEvents form;
        ASSERT_TRUE(form.ConfigureGroupBoxes(pegInput));
        form.show();
        // The dialog took over the silo's crop when the group was set up, so the 0 after Cancel is
        // a real change.
        EXPECT_EQ(form.CropTypeID(), 5);
        Child<QLineEdit>(form, "edtInputQty")->setText("5");
        Child<QPushButton>(form, "cxbtnCancel")->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), int(QDialog::Rejected));
        EXPECT_EQ(form.CropTypeID(), 0);
    }
    EXPECT_EQ(CurrentStorageID(), Silo);
    EXPECT_EQ(Produce(), before);
    // If Cancel had cleared the form's storage, this input would have no silo to go to.
    EXPECT_TRUE(Save(
        pegInput, [](TFrmProduceEvents& f) { Child<QLineEdit>(f, "edtInputQty")->setText("5"); }));
    EXPECT_EQ(Rows("SELECT \"StorageID\", \"CropTypeID\" FROM \"StrgH\" WHERE "
                   "\"StorageHistoryID\" > 2"),
              QStringList{"2|5"});
}

using TScaledProduceEvents = TScaledDialog<TFrmProduceEvents>;

// "Cancel" stands a scaled 10 pixels from the right edge and "&Save" as far left of it, also
// after a move to a monitor of another scale.
TEST_P(CropProduceInventoryEventsTest, TheButtonsKeepTheirScaledPlaces)
{
    // One form is measured at 96 dpi and again after the move to 192, so the second pass checks a
    // layout that was rescaled, not one built at that scale.
    TScaledProduceEvents form;
    ASSERT_TRUE(form.ConfigureGroupBoxes(pegInput));
    form.show();
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        if (dpi != 96)
            form.MoveToMonitor(dpi);
        const QRect save = Child<QPushButton>(form, "cxbtnSave")->geometry();
        const QRect cancel = Child<QPushButton>(form, "cxbtnCancel")->geometry();
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge.
        // A button at 300 that is 75 wide has right() 374 and ends at 375.
        EXPECT_EQ(form.width() - (cancel.right() + 1), form.ScaleValue(10));
        EXPECT_EQ(cancel.left() - (save.right() + 1), form.ScaleValue(10));
    }
}

// A treatment takes its product from an input storage's batch: the event, the usage and the
// batch's quantity are written together or not at all.
TEST_P(CropProduceInventoryEventsTest, ATreatmentTakesItsProductFromTheBatchesInOneTransaction)
{
    // The batch starts with 10; the treatment takes 4 and leaves 6.
    Data().AddBatch(1, 1, QStringLiteral("A"), 0, 10);
    Data().AddPurchase(1, 1, QStringLiteral("A"), Day(1), 2, {{1, 10}});
    Data().Flush();
    // Run twice with the same entry, once with the batch history refused and once with it allowed.
    const auto treat = [this] {
        return Save(pegTreatment, [](TFrmProduceEvents& f) {
            Choose(*Child<QComboBox>(f, "cmbProduct"), QStringLiteral("Glyphosate"));
            // Registered before btnInventory is clicked, since it has to act on the usage dialog
            // that the click opens.
            WhenShown<TfrmCropInventoryUsage>([](TfrmCropInventoryUsage& aUsage) {
                QAbstractItemModel* model = Child<QTableView>(aUsage, "grdProdStorage")->model();
                EXPECT_TRUE(model->setData(model->index(0, 7), 4.0, Qt::EditRole));
                // The button may not be enabled right after the edit, and click() on a disabled
                // button does nothing.
                WaitFor([&] { return Child<QPushButton>(aUsage, "btnSave")->isEnabled(); });
                Child<QPushButton>(aUsage, "btnSave")->click();
            });
            Child<QPushButton>(f, "btnInventory")->click();
            EXPECT_EQ(Child<QLineEdit>(f, "edtTreatmentQty")->text(), QStringLiteral("4"));
        });
    };
    // Produce does not cover the batches, so their history and quantities are added to the
    // snapshot.
    const QStringList before = Produce() << Rows("SELECT * FROM \"StrBaH\" ORDER BY 1")
                                         << Rows("SELECT \"Quantity\" FROM \"StrBa\"");
    RefuseInserts(QStringLiteral("StrBaH"));
    EXPECT_FALSE(treat());
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Error: "))) << LastMessage().toStdString();
    EXPECT_EQ(Produce() << Rows("SELECT * FROM \"StrBaH\" ORDER BY 1")
                        << Rows("SELECT \"Quantity\" FROM \"StrBa\""),
              before);
    AllowInserts(QStringLiteral("StrBaH"));

    EXPECT_TRUE(treat());
    EXPECT_EQ(Rows("SELECT \"Quantity\", \"ProductID\", \"UserDescription\" FROM \"StrgH\" "
                   "WHERE \"EventTypeID\" = 4"),
              QStringList{"4|1|Treatment Applied - Glyphosate"});
    EXPECT_EQ(Rows("SELECT \"Quantity\" FROM \"StrBa\""), QStringList{"6"});

    // Without a product nothing can be allocated, and the treatment records none.
    EXPECT_TRUE(Save(pegTreatment, [](TFrmProduceEvents& f) {
        // No handler waits here: without a product the click ends in a message, and the quantity
        // is typed by hand.
        Child<QPushButton>(f, "btnInventory")->click();
        Child<QLineEdit>(f, "edtTreatmentQty")->setText("2");
    }));
    EXPECT_EQ(fBoxes.Last().Text, QStringLiteral("No Product has been entered"));
    // In order of event: the first treatment has product 1, the second 0 for none.
    EXPECT_EQ(Rows("SELECT \"ProductID\" FROM \"StrgH\" WHERE \"EventTypeID\" = 4 ORDER BY "
                   "\"StorageHistoryID\""),
              QStringList({"1", "0"}));
}

// The input's source lists every property with its paddocks under it, sub-paddocks under
// their paddock.
TEST_P(CropProduceInventoryEventsTest, TheInputSourceListsEveryPropertyAndItsPaddocks)
{
    // The numbers do not follow the alphabet: Ridge is 1 but is listed last, which tells sorting
    // by name from sorting by number.
    fDb->Execute("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\") VALUES "
                 "(1, 'Ridge'), (2, 'Flats'), (3, 'Hill')");
    // Top East names paddock 31 as its parent; the others have 0 and stand directly under their
    // property.
    fDb->Execute("INSERT INTO \"Paddock\" (\"PaddockID\", \"PaddockName\", \"PropertyID\", "
                 "\"ParentPaddockID\") VALUES (11, 'Gully', 1, 0), (12, 'Spur', 1, 0), "
                 "(21, 'North', 2, 0), (22, 'South', 2, 0), (31, 'Top', 3, 0), "
                 "(32, 'Top East', 3, 31)");
    TFrmProduceEvents form;
    // This call fills the list, so the form need not be shown.
    ASSERT_TRUE(form.ConfigureGroupBoxes(pegInput));
    const auto* sources = Child<QComboBox>(form, "cmbInputSource");
    QStringList listed;
    for (int i = 0; i < sources->count(); ++i)
        listed << sources->itemText(i) + "|" + sources->itemData(i).toString();
    // The indent is two spaces per level. A property carries 0 as its data and a paddock its own
    // number, so picking a property names no paddock.
    EXPECT_EQ(listed, QStringList({"Flats|0", "  North|21", "  South|22", "Hill|0", "  Top|31",
                                   "    Top East|32", "Ridge|0", "  Gully|11", "  Spur|12"}));
}

// A TEST_P suite runs only once it is instantiated with parameters; without this line the tests
// above would not run.
QV_ON_EACH_ENGINE(CropProduceInventoryEventsTest);
