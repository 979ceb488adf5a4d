/*
 * Drives the water events dialog through its child widgets and checks both the memory-table row it
 * edits and the database rows it saves. The fixture seeds two storages that hold 500 each, of
 * which only Dam has a table of depths and volumes. New appends a pending row to the history table
 * and opens the dialog on it, while EditLast first reads a saved event back. Test and dialog share
 * that one table through the global form pointer, so a typed value can be read from the current
 * row at once. Message boxes are recorded in fBoxes, and answers to them are queued before the
 * click that raises them.
 */
#include "database/memtable/MvMemTable.h"
#include "inventory/forms/CropPumpingCostH.h"
#include "inventory/forms/CropWaterInventoryEventsH.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int32_t Dam = 10;
constexpr int32_t Tank = 11; // no level table

// The inventory form with its storage-history memory table.
class TWaterFormStandIn : public TInventoryFormStandIn
{
public:
    // The table is kept by reference and not owned, so it must outlive this form.
    TWaterFormStandIn(TCropInventory& aInventory, TMvMemTable& aHistory)
        : TInventoryFormStandIn(aInventory)
        , fHistory(aHistory)
    {}
    // Returns the fixture's own table, so a test that changes or cancels the current row does so
    // under the open dialog.
    TMvMemTable* StorageHistoryMemTable() override { return &fHistory; }

private:
    TMvMemTable& fHistory;
};

class CropWaterInventoryEventsTest : public InventoryFormsTest
{
protected:
    void SetUp() override
    {
        InventoryFormsTest::SetUp();
        // A skip in the base class only returns from the base SetUp. Without this check the lines
        // below would go on to use a database that may not have been opened.
        if (IsSkipped())
            return;
        // These tables are built from the program's own definitions, so the columns match what the
        // dialog reads and writes. Strg, MeasUnit and AdjTy are filled below without being created
        // here, so the base SetUp has to run first.
        for (const char* table : {"VolDetails", "Meter", "MeterH", "MachCostH", "LabCostH",
                                  "WatLic", "WatStoLic", "Machinery"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        fDb->Execute("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Description\", "
                     "\"Abbrev\", \"Factor\") VALUES (12, 'Megalitre', 'ML', 1)");
        // Both storages have the same type, unit and volume held. Dam alone gets depths and meters
        // below, so a difference in how the dialog treats the two comes from those rows.
        fDb->Execute("INSERT INTO \"Strg\" (\"StorageID\", \"StorageName\", \"StorageTypeID\", "
                     "\"WaterStorageTypeID\", \"VolumeUnitID\", \"CurrentTotal\") VALUES "
                     "(10, 'Dam', 3, 1, 12, 500), (11, 'Tank', 3, 1, 12, 500)");
        // Depths hold the volumes the curve passes through.
        for (const auto& [depth, volume] : std::vector<std::pair<double, double>>{
                 {0.5, 10}, {1.10, 120.444}, {2.40, 830.27}, {3.0, 1000}})
            fDb->Execute("INSERT INTO \"VolDetails\" (\"StorageID\", \"Depth\", \"Volume\") "
                         "VALUES (10, ?, ?)",
                         {depth, volume});
        // The meter chooser shows number and name joined, as in "1 North", while a saved reading
        // carries the MachineID, here 31 or 32.
        fDb->Execute("INSERT INTO \"Meter\" (\"StorageID\", \"MeterNumber\", \"MeterName\", "
                     "\"MachineID\") VALUES (10, '1', 'North', 31), (10, '2', 'South', 32)");
        fDb->Execute("INSERT INTO \"Machinery\" (\"MachineID\", \"MachineName\") VALUES "
                     "(7, 'Pump')");
        fDb->Execute("INSERT INTO \"AdjTy\" (\"AdjustmentTypeID\", \"AdjustmentType\", "
                     "\"WaterAdjustment\") VALUES (40, 'Evaporation', ?)",
                     {true});

        // The fields are defined before Open, and their types decide how the tests read them back:
        // costs as currency, volumes as floats, times as date-times.
        for (const char* field : {"StorageHistoryID", "StorageID", "AdjustmentTypeID",
                                  "WaterLicenceID", "PumpingTypeID", "EventTypeID"})
            fHistory.AddField(QLatin1String(field), TFieldType::ftInteger);
        for (const char* field : {"Quantity", "StartQuantity", "EndQuantity"})
            fHistory.AddField(QLatin1String(field), TFieldType::ftFloat);
        for (const char* field : {"WaterCost", "WaterCostPerUnit", "MachineryCost",
                                  "MachineryCostPerDefUnit", "LabourCost", "LabourCostPerDefUnit"})
            fHistory.AddField(QLatin1String(field), TFieldType::ftCurrency);
        for (const char* field : {"Date", "StartDateTime", "EndDateTime"})
            fHistory.AddField(QLatin1String(field), TFieldType::ftDateTime);
        fHistory.AddField(QStringLiteral("UserNotes"), TFieldType::ftString);
        fHistory.Open();
        // The global form pointer is switched to this form only once the table is open, so a
        // dialog built later finds a usable history table.
        fWaterForm = std::make_unique<TWaterFormStandIn>(Inventory(), fHistory);
        frmCropInventory() = fWaterForm.get();
    }

    void TearDown() override
    {
        // The base form goes back into the global before the water form is destroyed, so the
        // pointer never refers to a deleted object. This also runs after a skipped SetUp, when
        // fWaterForm is still empty and reset does nothing.
        frmCropInventory() = fForm.get();
        fWaterForm.reset();
        InventoryFormsTest::TearDown();
    }

    // A new event of the storage, as the form appends it.
    std::unique_ptr<TFrmWaterInventoryEvents> New(int32_t aStorageID, TWaterEventGroup aGroup,
                                                  bool aCannotEditQty = false)
    {
        // The storage and the appended row are in place before the dialog is built. The row is
        // left unposted: Cancel on the table, or reject on the dialog, drops it again.
        CurrentStorageID() = aStorageID;
        fHistory.Append();
        fHistory.SetFieldValue(QStringLiteral("StorageID"), aStorageID);
        fHistory.SetFieldValue(QStringLiteral("Date"), QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        auto form = std::make_unique<TFrmWaterInventoryEvents>();
        // The group is chosen before the dialog is shown. With aCannotEditQty set, the volume and
        // level inputs are disabled and the costs stay open.
        form->ConfigureGroupBoxes(aGroup, aCannotEditQty);
        form->show();
        return form;
    }

    // The saved input's row, as the form would load it, for an edit.
    std::unique_ptr<TFrmWaterInventoryEvents> EditLast(TWaterEventGroup aGroup = wegInput)
    {
        // Descending order puts the highest StorageHistoryID first, and only that row is read.
        QSqlQuery row = fDb->Execute("SELECT \"StorageHistoryID\", \"Quantity\", \"MachineryCost\" "
                                     "FROM \"StrgH\" ORDER BY 1 DESC");
        // A fatal assertion can't be used in a function that returns a value, so a missing row is
        // recorded as a failure and the code runs on with zeros.
        EXPECT_TRUE(row.next());
        // The table is emptied so that the loaded event is its only row. Unlike in New, that row
        // is posted, so the dialog starts from a stored event and not from a pending insert.
        fHistory.EmptyTable();
        fHistory.Append();
        fHistory.SetFieldValue(QStringLiteral("StorageHistoryID"), row.value(0).toInt());
        // The storage is fixed, so this helper suits events of Dam only. CurrentStorageID keeps
        // the value set by the preceding New.
        fHistory.SetFieldValue(QStringLiteral("StorageID"), Dam);
        fHistory.SetFieldValue(QStringLiteral("Quantity"), row.value(1).toDouble());
        fHistory.SetFieldValue(QStringLiteral("MachineryCost"), row.value(2).toDouble());
        fHistory.Post();
        auto form = std::make_unique<TFrmWaterInventoryEvents>();
        // Edit mode is set before the group boxes are configured, so the configuration already
        // sees an edit.
        form->edtmode = true;
        form->ConfigureGroupBoxes(aGroup, false);
        form->show();
        return form;
    }

    // QLineEdit::setText raises neither textEdited nor editingFinished, so both are emitted by
    // hand in the order a user's typing gives them. A disabled edit would take the text as well,
    // so tests check isEnabled separately.
    static void Type(QWidget& aForm, const char* aEdit, const QString& aText)
    {
        auto* edit = Child<QLineEdit>(aForm, aEdit);
        edit->setText(aText);
        emit edit->textEdited(aText);
        emit edit->editingFinished();
    }

    // Reads the current row of the memory table, not the database, so it shows the dialog's effect
    // before any save. Where empty and zero must be told apart, the tests ask IsNull instead.
    double Value(const char* aField)
    {
        return fHistory.FieldByName(QLatin1String(aField)).AsFloat();
    }

    // The water tables the dialog writes, for comparing before and after.
    QStringList WaterRows()
    {
        // Each table's name precedes its rows, so a mismatch shows where it lies. Sorting by the
        // first three columns keeps two snapshots comparable, and Strg is included so that a
        // changed CurrentTotal is noticed too.
        QStringList rows;
        for (const char* table : {"StrgH", "MeterH", "MachCostH", "LabCostH", "Strg"})
            rows << QLatin1String(table)
                 << Rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2, 3")
                             .arg(QLatin1String(table)));
        return rows;
    }

    // Declared before fWaterForm, which holds a reference to it: members are destroyed in reverse
    // order, so the form goes first.
    TMvMemTable fHistory;
    std::unique_ptr<TWaterFormStandIn> fWaterForm;
};

} // namespace

TEST_P(CropWaterInventoryEventsTest, EachCostAndItsCostPerUnitMoveTogether)
{
    auto form = New(Dam, wegInput);
    // With a cost per unit typed, the cost follows the volume: 100 × 12.50 = 1250, then 80 × 12.50
    // = 1000. The field holds the plain number, and only the edit's text has the thousands
    // separator.
    Type(*form, "edtInputVolume", "100");
    Type(*form, "edtInputWaterCostPerUnit", "12.50");
    EXPECT_DOUBLE_EQ(Value("WaterCost"), 1250);
    Type(*form, "edtInputVolume", "80");
    EXPECT_DOUBLE_EQ(Value("WaterCost"), 1000);
    EXPECT_EQ(Child<QLineEdit>(*form, "edtInputWaterCost")->text(), QStringLiteral("1,000.00"));

    // Without a cost per unit the cost stands and its cost per unit follows the volume.
    Type(*form, "edtInputWaterCostPerUnit", "");
    // Clearing the cost per unit turns the dependence round. The cost of 600 now stays fixed while
    // the volume goes to 100 and back to 80, which ends at 600 / 80 = 7.5.
    Type(*form, "edtInputWaterCost", "600");
    Type(*form, "edtInputVolume", "100");
    Type(*form, "edtInputVolume", "80");
    EXPECT_DOUBLE_EQ(Value("WaterCostPerUnit"), 7.5);
    // Pumping and labour are tried in opposite directions at the volume of 80: a total of 400
    // gives 400 / 80 = 5 per unit, and 2 per unit gives a total of 160.
    Type(*form, "edtPumpingCost", "400");
    EXPECT_DOUBLE_EQ(Value("MachineryCostPerDefUnit"), 5);
    Type(*form, "edtLabourCostPerUnit", "2");
    EXPECT_DOUBLE_EQ(Value("LabourCost"), 160);
    EXPECT_EQ(Child<QLabel>(*form, "lblInputVolumeUnit")->text(), QStringLiteral("ML"));
}

TEST_P(CropWaterInventoryEventsTest, MeterReadingsAddUpToTheVolume)
{
    auto form = New(Dam, wegInput);
    // Stands for a volume left by an earlier level entry. The check at the end of the readings
    // expects it to be null, since the volume then comes from the meters.
    fHistory.SetFieldValue(QStringLiteral("StartQuantity"), 2.0);
    auto* grid = Child<QTableWidget>(*form, "grdMeter");
    // A new reading is the last row of the grid. Its meter is a combo box set as a cell widget in
    // column 0, so it is reached through cellWidget, while the start and end readings are plain
    // items.
    const auto reading = [&](const QString& aMeter, const QString& aStart, const QString& aEnd) {
        Child<QPushButton>(*form, "btnAddReading")->click();
        const int row = grid->rowCount() - 1;
        Choose(*qobject_cast<QComboBox*>(grid->cellWidget(row, 0)), aMeter);
        grid->item(row, 1)->setText(aStart);
        grid->item(row, 2)->setText(aEnd);
    };
    // A single reading going backwards leaves the volume alone.
    Type(*form, "edtInputVolume", "90");
    // 900 − 1,000 is −100, which must not replace the typed 90.
    reading("1 North", "1,000", "900");
    Child<QPushButton>(*form, "btnAddReading")->click();
    EXPECT_DOUBLE_EQ(Value("Quantity"), 90);
    Child<QPushButton>(*form, "btnDeleteReading")->click();
    // Row 0 is made current before the second delete, so that the backwards reading goes and meter
    // 1 can be chosen again below.
    grid->setCurrentCell(0, 1);
    Child<QPushButton>(*form, "btnDeleteReading")->click();
    // The readings are typed with thousands separators. 1,250 − 1,000 = 250 and 530 − 500 = 30 add
    // up to the 280 expected in Quantity.
    reading("1 North", "1,000", "1,250");
    reading("2 South", "500", "530");
    Child<QPushButton>(*form, "btnAddReading")->click();
    EXPECT_DOUBLE_EQ(Value("Quantity"), 280);
    EXPECT_TRUE(fHistory.FieldByName(QStringLiteral("StartQuantity")).IsNull());

    // The second meter again: refused with the pump's message and its meter cleared.
    reading("2 South", "1", "2");
    grid->setCurrentCell(0, 1);
    EXPECT_EQ(fBoxes.Last().Text,
              QStringLiteral("Details for this pump have already been entered."));
    // A typed volume drops the readings.
    Child<QPushButton>(*form, "btnDeleteReading")->click();
    // Typed volume and meter readings exclude each other: whichever is entered last decides the
    // Quantity, so the grid must end up empty.
    Type(*form, "edtInputVolume", "75");
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_P(CropWaterInventoryEventsTest, LevelsGiveTheVolumeThroughTheStoragesCurve)
{
    auto form = New(Dam, wegInput);
    Type(*form, "edtStartLevel", "2.40");
    Type(*form, "edtFinishLevel", "1.10");
    // Both depths are points of the table, so nothing is interpolated: 830.27 − 120.444 = 709.826,
    // which is expected rounded to two decimals.
    EXPECT_DOUBLE_EQ(Value("Quantity"), 709.83);

    // 0.2 lies below the lowest depth of 0.5. The limits in the message are the first and last
    // depths seeded for Dam, and the refused level is cleared from both the edit and the row.
    Type(*form, "edtStartLevel", "0.2");
    ASSERT_FALSE(fBoxes.Shown.empty());
    EXPECT_EQ(fBoxes.Last().Text,
              QStringLiteral("The volumes entered are not within the range of volumes for this "
                             "storage.\rThe levels must be within 0.50 and 3.00."));
    EXPECT_EQ(Child<QLineEdit>(*form, "edtStartLevel")->text(), QString());
    EXPECT_TRUE(fHistory.FieldByName(QStringLiteral("StartQuantity")).IsNull());

    // An adjustment's new level is a change from the volume held.
    fHistory.Cancel();
    // The input's pending row was cancelled just above, so the adjustment works on a row of its
    // own.
    auto adjustment = New(Dam, wegAdjustment);
    Type(*adjustment, "edtNewLevel", "2.40");
    // An adjustment stores a difference: the curve's 830.27 at depth 2.40 less the CurrentTotal of
    // 500 gives 330.27.
    EXPECT_DOUBLE_EQ(Value("Quantity"), 830.27 - 500);
    // 9 is above the highest depth of 3.0. An adjustment has one level, so its message is worded
    // differently from the one for an input's two levels.
    Type(*adjustment, "edtNewLevel", "9");
    EXPECT_EQ(fBoxes.Last().Text, QStringLiteral("The level must be within 0.50 and 3.00."));
}

TEST_P(CropWaterInventoryEventsTest, AStorageWithoutLevelsNeverAsksAboutItsCapacity)
{
    auto adjustment = New(Tank, wegAdjustment);
    // Tank has no VolDetails rows, so a level can't be turned into a volume: the edit is disabled
    // and a label says why.
    EXPECT_FALSE(Child<QLineEdit>(*adjustment, "edtNewLevel")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(*adjustment, "lblAdjustmentNoLevels")->isHidden());
    EXPECT_EQ(Child<QLabel>(*adjustment, "lblCurrentLevelValue")->text(),
              QStringLiteral("No volumetric data"));
    // Rejecting drops the appended row, so the next New starts with a clean table.
    adjustment->reject();

    auto input = New(Tank, wegInput);
    EXPECT_FALSE(Child<QLineEdit>(*input, "edtStartLevel")->isEnabled());
    // 5000 is far beyond anything Dam could hold, but without a curve there is no capacity to
    // compare with, so the save goes through without a question and the total becomes 500 + 5000 =
    // 5500.
    Type(*input, "edtInputVolume", "5000");
    Child<QPushButton>(*input, "btnInputSave")->click();
    // The streamed text is evaluated only when the check fails, so Last is not called on an empty
    // list of boxes.
    EXPECT_TRUE(fBoxes.Shown.empty()) << fBoxes.Last().Text.toStdString();
    EXPECT_FALSE(input->isVisible());
    EXPECT_EQ(Rows("SELECT \"CurrentTotal\" FROM \"Strg\" WHERE \"StorageID\" = 11"),
              QStringList{"5500"});
}

TEST_P(CropWaterInventoryEventsTest, SavingChecksTheVolumeAndKeepsTheDialogOpenWhenRefused)
{
    auto input = New(Dam, wegInput);
    // An input without a volume is refused, whereas the allocation at the end of this test is
    // saved without one.
    Child<QPushButton>(*input, "btnInputSave")->click();
    EXPECT_EQ(fBoxes.Last().Text, QStringLiteral("Please enter a volume"));
    EXPECT_TRUE(input->isVisible());

    // Declining the capacity question keeps what was typed.
    const QStringList before = WaterRows();
    // The answer is queued before the save because the box is raised during the click. 500 held
    // plus 600 typed is 1100, above the curve's top volume of 1000, so the question is asked.
    fBoxes.Answers = {"btnNo"};
    Type(*input, "edtInputVolume", "600");
    Child<QPushButton>(*input, "btnInputSave")->click();
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(Child<QLineEdit>(*input, "edtInputVolume")->text(), QStringLiteral("600"));
    EXPECT_EQ(WaterRows(), before);
    // Rejecting the dialog also removes its unsaved row from the history table.
    input->reject();
    EXPECT_EQ(fHistory.RecordCount(), 0);

    // An allocation of nothing is saved, its costs per unit 0.
    auto allocation = New(Dam, wegAllocation);
    // Only a cost is typed, so the volume is 0 and no cost per unit can be worked out by division.
    // The saved row must hold 0 there.
    Type(*allocation, "edtAllocationWaterCost", "50");
    Child<QPushButton>(*allocation, "btnAllocationSave")->click();
    EXPECT_FALSE(allocation->isVisible());
    EXPECT_EQ(Rows("SELECT \"Quantity\", \"WaterCost\", \"WaterCostPerUnit\" FROM \"StrgH\""),
              QStringList{"0|50|0"});
}

TEST_P(CropWaterInventoryEventsTest, ItemisedCostsAreKeptUntilATypedTotalReplacesThem)
{
    auto input = New(Dam, wegInput);
    Type(*input, "edtInputVolume", "100");
    // The handler is set up before the click that opens the cost dialog, since that dialog has to
    // be filled in and closed while the click is still being handled.
    WhenShown<TFrmWaterMachineryCosts>([](TFrmWaterMachineryCosts& aCosts) {
        Child<QPushButton>(aCosts, "btnAdd")->click();
        auto* grid = Child<QTableWidget>(aCosts, "grdMachinery");
        Choose(*qobject_cast<QComboBox*>(grid->cellWidget(0, 0)), QStringLiteral("Pump"));
        // The two figures multiply to the item's cost, 40 × 5 = 200, which comes back as the
        // event's pumping cost. Over the volume of 100 that is 2 per unit.
        grid->item(0, 1)->setText(QStringLiteral("40"));
        grid->item(0, 4)->setText(QStringLiteral("5"));
        Child<QPushButton>(aCosts, "btnSave")->click();
    });
    Child<QPushButton>(*input, "btnPumpingDetails")->click();
    EXPECT_DOUBLE_EQ(Value("MachineryCost"), 200);
    EXPECT_DOUBLE_EQ(Value("MachineryCostPerDefUnit"), 2);
    Child<QPushButton>(*input, "btnInputSave")->click();
    ASSERT_FALSE(input->isVisible());
    EXPECT_EQ(Rows("SELECT \"MachineID\", \"MachineryCost\" FROM \"MachCostH\""),
              QStringList{"7|200"});

    // An edit that leaves the details alone keeps the stored rows.
    auto edit = EditLast();
    // EditLast loads only the event's own fields, not its items, so a save that took the untouched
    // details for an empty list would delete the stored row for machine 7.
    Type(*edit, "edtInputWaterCost", "10");
    Child<QPushButton>(*edit, "btnInputSave")->click();
    ASSERT_FALSE(edit->isVisible());
    EXPECT_EQ(Rows("SELECT \"MachineID\" FROM \"MachCostH\""), QStringList{"7"});

    // A typed pumping cost replaces the items.
    auto typed = EditLast();
    // The items add up to 200 and would contradict a total of 400, so the save must remove them
    // from MachCostH and keep the typed figure in StrgH.
    Type(*typed, "edtPumpingCost", "400");
    Child<QPushButton>(*typed, "btnInputSave")->click();
    ASSERT_FALSE(typed->isVisible()) << fBoxes.Last().Text.toStdString();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"MachCostH\""), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT \"MachineryCost\" FROM \"StrgH\""), QStringList{"400"});
}

TEST_P(CropWaterInventoryEventsTest, AFailedSaveWritesNothingAndSaysSo)
{
    auto input = New(Dam, wegInput);
    auto* grid = Child<QTableWidget>(*input, "grdMeter");
    Child<QPushButton>(*input, "btnAddReading")->click();
    Choose(*qobject_cast<QComboBox*>(grid->cellWidget(0, 0)), QStringLiteral("1 North"));
    grid->item(0, 1)->setText(QStringLiteral("10"));
    grid->item(0, 2)->setText(QStringLiteral("60"));
    const QStringList before = WaterRows();
    // Inserts into MeterH are made to fail after the snapshot is taken. Comparing all the tables
    // in it shows whether the event row or the storage's total was left behind by the failed save.
    RefuseInserts(QStringLiteral("MeterH"));
    Child<QPushButton>(*input, "btnInputSave")->click();
    EXPECT_TRUE(input->isVisible());
    ASSERT_FALSE(fBoxes.Shown.empty());
    EXPECT_TRUE(fBoxes.Last().Text.startsWith(QStringLiteral("Error: ")))
        << fBoxes.Last().Text.toStdString();
    EXPECT_EQ(WaterRows(), before);
    // The same open dialog is saved again with nothing retyped, which shows that the failed
    // attempt kept the reading. The stored row carries machine 31, taken from the meter "1 North".
    AllowInserts(QStringLiteral("MeterH"));
    Child<QPushButton>(*input, "btnInputSave")->click();
    EXPECT_FALSE(input->isVisible()) << fBoxes.Last().Text.toStdString();
    EXPECT_EQ(Rows("SELECT \"MachineID\", \"Start\", \"End\" FROM \"MeterH\""),
              QStringList{"31|10|60"});
}

TEST_P(CropWaterInventoryEventsTest, AnEarlierEventsQuantitiesCannotBeChanged)
{
    struct TCase
    {
        TWaterEventGroup Group;
        // Widget names that must be disabled for the group, looked up as plain QWidget because the
        // list mixes edits with a grid.
        std::vector<const char*> Disabled;
    };
    for (const TCase& c :
         {TCase{wegInput, {"edtInputVolume", "grdMeter", "edtStartLevel", "edtFinishLevel"}},
          TCase{wegAllocation, {"edtAllocationVolume"}},
          TCase{wegAdjustment, {"edtVolumeChange", "edtNewLevel"}}}) {
        SCOPED_TRACE(int(c.Group));
        auto form = New(Dam, c.Group, true);
        for (const char* name : c.Disabled)
            EXPECT_FALSE(Child<QWidget>(*form, name)->isEnabled()) << name;
        // Costs can still be corrected on an earlier event; only what would alter the volumes is
        // locked.
        EXPECT_TRUE(Child<QLineEdit>(*form, c.Group == wegAllocation ? "edtAllocationWaterCost"
                                                                     : "edtInputWaterCost")
                        ->isEnabled());
        // With the quantities locked, the current level is hidden for an adjustment and shown for
        // the other two groups.
        EXPECT_EQ(Child<QLabel>(*form, "lblCurrentLevel")->isHidden(), c.Group == wegAdjustment);
        form->reject();
    }
    // A new adjustment shows the level and the volume held; an edit only the level.
    auto adjustment = New(Dam, wegAdjustment);
    // 500 held stands between the depths of 120.444 and 830.27.
    const double level = Child<QLabel>(*adjustment, "lblCurrentLevelValue")->text().toDouble();
    // Only the two neighbouring depths are used as bounds, so the test does not depend on how the
    // curve is interpolated. Text that is not a number converts to 0 and fails here.
    EXPECT_GT(level, 1.10);
    EXPECT_LT(level, 2.40);
    EXPECT_FALSE(Child<QLabel>(*adjustment, "lblCurrentVolumeValue")->isHidden());
}

TEST_P(CropWaterInventoryEventsTest, ThePumpingTimesArePickedAndDateTheInput)
{
    auto input = New(Dam, wegInput);
    WhenShown<TFrmCropDateTime>([](TFrmCropDateTime& aPicker) {
        Child<QCalendarWidget>(aPicker, "calDate")->setSelectedDate(QDate(2024, 4, 2));
        Child<QComboBox>(aPicker, "cmbHour")->setCurrentIndex(6); // 07
        Child<QComboBox>(aPicker, "cmbMinute")->setCurrentIndex(0);
        // Index 1 is PM, so the hour 07 becomes 19:00 in the field, while the edit shows it day
        // first on the 12-hour clock.
        Child<QComboBox>(aPicker, "cmbAmPm")->setCurrentIndex(1);
        Child<QPushButton>(aPicker, "btnOK")->click();
    });
    Child<QToolButton>(*input, "btnStartTime")->click();
    EXPECT_EQ(fHistory.FieldValue(QStringLiteral("StartDateTime")).toDateTime(),
              QDateTime(QDate(2024, 4, 2), QTime(19, 0)));
    EXPECT_EQ(Child<QLineEdit>(*input, "edtStartTime")->text(),
              QStringLiteral("02/04/2024 07:00 PM"));
    // Cancel leaves the end time empty.
    WhenShown<TFrmCropDateTime>(
        [](TFrmCropDateTime& aPicker) { Child<QPushButton>(aPicker, "btnCancel")->click(); });
    Child<QToolButton>(*input, "btnEndTime")->click();
    EXPECT_TRUE(fHistory.FieldByName(QStringLiteral("EndDateTime")).IsNull());
    // A volume is needed here only because an input without one is not saved.
    Type(*input, "edtInputVolume", "10");
    Child<QPushButton>(*input, "btnInputSave")->click();
    ASSERT_FALSE(input->isVisible());
    // New dated the row 5 March 2024. The saved date is 2 April, the day picked as the start time,
    // and only the first ten characters are compared, which leaves out the time of day.
    EXPECT_EQ(Rows("SELECT \"Date\" FROM \"StrgH\"").value(0).left(10),
              QStringLiteral("2024-04-02"));
}

// The hidden panel for checking a storage's curve by hand converts both ways, or says "error".
TEST_P(CropWaterInventoryEventsTest, TheDebuggingPanelConvertsThroughTheCurve)
{
    struct TCase
    {
        int32_t Storage;
        const char* Edit;
        const char* Button;
        const char* Typed;
        const char* Result;
        const char* Shown;
    };
    // The first two cases use points of the curve, one in each direction. The last two have no
    // answer: 5000 is above the top volume of 1000, and Tank has no curve.
    for (const TCase& c :
         {TCase{Dam, "edtDebugLevel", "btnCalcVolume", "2.40", "lblDebugVolume", "830.27"},
          TCase{Dam, "edtDebugVolume", "btnCalcLevel", "120.444", "lblDebugLevel", "1.10"},
          TCase{Dam, "edtDebugVolume", "btnCalcLevel", "5000", "lblDebugLevel", "error"},
          TCase{Tank, "edtDebugLevel", "btnCalcVolume", "2.40", "lblDebugVolume", "error"}}) {
        SCOPED_TRACE(c.Typed);
        auto form = New(c.Storage, wegAdjustment);
        // The panel stays hidden throughout. QAbstractButton::click works on a button that isn't
        // on screen, so the conversion can still be run.
        EXPECT_TRUE(Child<QWidget>(*form, "pnlDebug")->isHidden());
        Child<QLineEdit>(*form, c.Edit)->setText(QLatin1String(c.Typed));
        Child<QPushButton>(*form, c.Button)->click();
        EXPECT_EQ(Child<QLabel>(*form, c.Result)->text(), QLatin1String(c.Shown));
        form->reject();
    }
}

// A save that no longer finds its event, because another user deleted it or because the
// form's table no longer stands on the dialog's row, says so and writes nothing.
TEST_P(CropWaterInventoryEventsTest, ASaveThatCannotFindItsEventWritesNothing)
{
    const QString notFound = QStringLiteral("Error: Could not find the storage history record");
    auto allocation = New(Dam, wegAllocation);
    Type(*allocation, "edtAllocationVolume", "40");
    Child<QPushButton>(*allocation, "btnAllocationSave")->click();
    ASSERT_FALSE(allocation->isVisible());

    auto edit = EditLast(wegAllocation);
    Type(*edit, "edtAllocationVolume", "60");
    // The event is deleted after the dialog has loaded it. The snapshot follows the delete, so a
    // save that inserted the event afresh would show up as a difference.
    fDb->Execute("DELETE FROM \"StrgH\"");
    const QStringList before = WaterRows();
    Child<QPushButton>(*edit, "btnAllocationSave")->click();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(fBoxes.Last().Text, notFound);
    EXPECT_EQ(WaterRows(), before);
    edit->reject();

    auto input = New(Dam, wegInput);
    Type(*input, "edtInputVolume", "30");
    // Here the pending row is dropped from the memory table while the dialog is open. The earlier
    // snapshot still serves, because nothing has been written since.
    fHistory.Cancel();
    Child<QPushButton>(*input, "btnInputSave")->click();
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(fBoxes.Last().Text, notFound);
    EXPECT_EQ(WaterRows(), before);
}

// After a move to a monitor of another scale both licence choosers, and their lists, show the
// form's font.
TEST_P(CropWaterInventoryEventsTest, TheLicenceChoosersTakeTheFormsFont)
{
    const QFont application = QApplication::font();
    // The application font is global to the test program, so the guard puts it back even when the
    // assertion below ends the test early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(application); });
    auto input = New(Dam, wegInput);
    QFont larger = application;
    larger.setPointSize(application.pointSize() + 5);
    QApplication::setFont(larger);
    // Tells the form of a change from 96 to 144 dots per inch. That the form itself took the
    // larger font is asserted first, since the comparisons for the choosers rest on it.
    input->HostMonitorDpiChanged(96, 144);
    ASSERT_EQ(input->font().pointSize(), larger.pointSize());
    for (const char* name : {"cmbInputLicence", "cmbAllocationLicence"}) {
        auto* box = Child<QComboBox>(*input, name);
        EXPECT_EQ(box->font().pointSize(), larger.pointSize()) << name;
        // The drop-down list is a widget of its own and can keep an old font when the box has
        // changed, so it is checked separately.
        EXPECT_EQ(box->view()->font().pointSize(), larger.pointSize()) << name;
    }
}

QV_ON_EACH_ENGINE(CropWaterInventoryEventsTest);
