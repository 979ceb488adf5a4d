/*
 * Drives the dialogs for machinery costs, labour costs and a date with its time through their own
 * widgets, then reads back the grid cells, the dialog result and the rows handed over. The
 * fixture's base class sets up the database, and the fixture adds the machines and people whose
 * keys the tests expect. The static helpers work on the last row of a grid, so a test adds its row
 * before it types. Message boxes are collected in fBoxes, which is how a refused save is told from
 * a quiet one.
 */
#include "inventory/forms/CropPumpingCostH.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"

#include <QCalendarWidget>
#include <QTableWidget>
#include <QTest>

namespace {

class CropPumpingCostTest : public InventoryFormsTest
{
protected:
    void SetUp() override
    {
        InventoryFormsTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so without this return the
        // lines below would go on to use a database that may not be set up.
        if (IsSkipped())
            return;
        // Client is filled below but not created here, so the base SetUp has to have made it.
        for (const char* table : {"Machinery", "MachCostH", "LabCostH"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        // The machine combo joins name and make, so these rows are chosen as "Pump Davey" and
        // "Tractor Kubota".
        fDb->Execute("INSERT INTO \"Machinery\" (\"MachineID\", \"MachineName\", \"Make\") VALUES "
                     "(7, 'Pump', 'Davey'), (8, 'Tractor', 'Kubota')");
        // These client ids come back as LabourID in the labour rows.
        fDb->Execute("INSERT INTO \"Client\" (\"Client Id\", \"Client Name\") VALUES "
                     "(11, 'Sam Hand'), (12, 'Lee Hand')");
    }

    // Types the text into the cell of the current last row, as the user would.
    static void Type(QTableWidget& aGrid, int aColumn, const QString& aText)
    {
        // Changing the item's text makes the table signal the change, and the row's other figures
        // follow from that. The cell must already have an item, since item() answers null for one
        // that was never set.
        aGrid.item(aGrid.rowCount() - 1, aColumn)->setText(aText);
    }

    // Column 0 holds a combo box as a cell widget and not an item, so Type can't fill it.
    static void ChooseKey(QTableWidget& aGrid, const QString& aText)
    {
        Choose(*qobject_cast<QComboBox*>(aGrid.cellWidget(aGrid.rowCount() - 1, 0)), aText);
    }

    // Answers the text as shown, so the number format is part of what the tests compare: a cost
    // reads "338.80" but litres read "66".
    static QString Cell(QTableWidget& aGrid, int aColumn)
    {
        return aGrid.item(aGrid.rowCount() - 1, aColumn)->text();
    }
};

} // namespace

TEST_P(CropPumpingCostTest, AMachineRowWorksOutItsHoursFuelAndCost)
{
    TFrmWaterMachineryCosts form(*fDb);
    // Without rows from the caller and with storage history 0 the grid starts empty, so the row
    // added next is the only one.
    form.Initialise({}, false, 0);
    form.show();
    auto* grid = Child<QTableWidget>(form, "grdMachinery");
    Child<QPushButton>(form, "btnAdd")->click();
    ChooseKey(*grid, QStringLiteral("Pump Davey"));
    // Start, finish, $/hour, L/hour and $/L in that order.
    for (const auto& [column, text] : std::vector<std::pair<int, QString>>{
             {2, "1,200.5"}, {3, "1,206.0"}, {1, "40"}, {5, "12"}, {6, "1.80"}})
        Type(*grid, column, text);
    // 1,206.0 less 1,200.5 is 5.5 hours, so the thousands separators must be understood when the
    // readings are parsed.
    EXPECT_EQ(Cell(*grid, 4), QStringLiteral("5.5"));
    // 5.5 hours at 12 litres an hour.
    EXPECT_EQ(Cell(*grid, 7), QStringLiteral("66"));
    // 5.5 x 40 = 220 for the machine plus 66 x 1.80 = 118.80 for the fuel.
    EXPECT_EQ(Cell(*grid, 8), QStringLiteral("338.80"));

    // Hours typed as a total drop the meter readings and keep the fuel rate.
    Type(*grid, 4, QStringLiteral("4"));
    // The readings would still say 5.5 hours against the typed 4.
    EXPECT_EQ(Cell(*grid, 2), QString());
    EXPECT_EQ(Cell(*grid, 3), QString());
    EXPECT_EQ(Cell(*grid, 5), QStringLiteral("12"));
    EXPECT_EQ(Cell(*grid, 7), QStringLiteral("48"));
    // 4 x 40 = 160 plus 48 x 1.80 = 86.40.
    EXPECT_EQ(Cell(*grid, 8), QStringLiteral("246.40"));
    // Total fuel over hours gives the rate back.
    Type(*grid, 7, QStringLiteral("50"));
    // 50 litres over 4 hours; the hours stay as they are and the rate gives way.
    EXPECT_EQ(Cell(*grid, 5), QStringLiteral("12.5"));
    // The cost of a machine row is always worked out, unlike that of a labour row, so its cell
    // takes no typing.
    EXPECT_FALSE(grid->item(0, 8)->flags() & Qt::ItemIsEditable);

    Child<QPushButton>(form, "btnSave")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const std::vector<TWaterMachineryCost> costs = form.MachineryCosts();
    ASSERT_EQ(costs.size(), 1U);
    EXPECT_EQ(costs[0].MachineID, 7);
    EXPECT_DOUBLE_EQ(costs[0].TotalHours, 4);
    EXPECT_DOUBLE_EQ(costs[0].FuelperHour, 12.5);
    // 4 x 40 = 160 plus 50 x 1.80 = 90, the figures after the last change.
    EXPECT_DOUBLE_EQ(costs[0].MachineryCost, 250);
}

// The rate is litres divided by hours. With 0 hours there is nothing to divide by, so the rate
// already in the row must survive.
TEST_P(CropPumpingCostTest, FuelWithoutHoursLeavesTheRateAlone)
{
    TFrmWaterMachineryCosts form(*fDb);
    // The fifth value is the fuel rate, shown in column 5; true makes the dialog take this list.
    form.Initialise({{7, 0, 0, 0, 9, 0, 0, 0, 0}}, true, 0);
    form.show();
    auto* grid = Child<QTableWidget>(form, "grdMachinery");
    Type(*grid, 7, QStringLiteral("50"));
    EXPECT_EQ(Cell(*grid, 5), QStringLiteral("9"));
}

TEST_P(CropPumpingCostTest, ALabourRowCostsRateTimesHoursOrATypedTotal)
{
    TFrmWaterLabourCosts form(*fDb);
    form.Initialise({}, false, 0);
    form.show();
    auto* grid = Child<QTableWidget>(form, "grdLabour");
    Child<QPushButton>(form, "btnAdd")->click();
    ChooseKey(*grid, QStringLiteral("Sam Hand"));
    Type(*grid, 2, QStringLiteral("7.5"));
    Type(*grid, 1, QStringLiteral("32.00"));
    // 7.5 hours x 32.00. The hours were typed before the rate, so the cost must follow from
    // whichever comes last.
    EXPECT_EQ(Cell(*grid, 3), QStringLiteral("240.00"));
    Type(*grid, 3, QStringLiteral("250"));
    // Rate and hours would still give 240.00 against the typed 250, so both are blanked.
    EXPECT_EQ(Cell(*grid, 1), QString());
    EXPECT_EQ(Cell(*grid, 2), QString());
    Child<QPushButton>(form, "btnSave")->click();
    ASSERT_EQ(form.LabourCosts().size(), 1U);
    EXPECT_EQ(form.LabourCosts()[0].LabourID, 11);
    EXPECT_DOUBLE_EQ(form.LabourCosts()[0].LabourCost, 250);
    // Blank hours come back as 0 and not as the 7.5 typed earlier.
    EXPECT_DOUBLE_EQ(form.LabourCosts()[0].NumberOfHours, 0);
}

// Each case enters rows and presses Save: what was said, whether the dialog closed, and the
// rows it hands back with their keys.
struct TRowCheckCase
{
    const char* Name;
    bool Labour;
    // Rows as (key text, column, figure); an empty key leaves the row without one.
    std::vector<std::tuple<QString, int, QString>> Rows;
    // Empty means that the save must go through without a message box.
    QString Message;
    // Compared only when the save goes through, so the refused cases leave it empty.
    std::vector<int32_t> Keys;
};

TEST_P(CropPumpingCostTest, ARowIsCheckedBeforeItIsKept)
{
    // In the untouched cases both key and figure are empty, so the row is added and left alone.
    // Save then drops it quietly, which is why no keys are expected.
    const std::vector<TRowCheckCase> cases = {
        {"untouched machine row", false, {{"", 0, ""}}, {}, {}},
        {"machine row without a machine", false, {{"", 1, "40"}}, "Please select a machine", {}},
        {"machine chosen twice",
         false,
         {{"Pump Davey", 1, "40"}, {"Pump Davey", 1, "30"}},
         "Details for this machine have already been entered.",
         {}},
        {"two machines", false, {{"Pump Davey", 1, "40"}, {"Tractor Kubota", 1, "30"}}, {}, {7, 8}},
        {"untouched labour row", true, {{"", 0, ""}}, {}, {}},
        {"labour row without a worker", true, {{"", 2, "3"}}, "Labour cannot be blank", {}},
        {"worker chosen twice",
         true,
         {{"Sam Hand", 2, "3"}, {"Sam Hand", 2, "4"}},
         "Labour is already present on another row.",
         {}},
    };
    for (const TRowCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The boxes pile up from case to case; clearing them makes the count of one below belong
        // to this case.
        fBoxes.Shown.clear();
        std::unique_ptr<TFrmWaterCostDetails> form;
        // The two dialogs hand back different row types, so each branch supplies a function that
        // reduces its rows to keys. It captures a plain pointer and may be called only while form
        // holds the dialog.
        std::function<std::vector<int32_t>()> keys;
        if (c.Labour) {
            auto* labour = new TFrmWaterLabourCosts(*fDb);
            labour->Initialise({}, false, 0);
            keys = [labour] {
                std::vector<int32_t> ids;
                for (const TWaterLabourCost& l : labour->LabourCosts())
                    ids.push_back(l.LabourID);
                return ids;
            };
            form.reset(labour);
        } else {
            auto* machinery = new TFrmWaterMachineryCosts(*fDb);
            machinery->Initialise({}, false, 0);
            keys = [machinery] {
                std::vector<int32_t> ids;
                for (const TWaterMachineryCost& m : machinery->MachineryCosts())
                    ids.push_back(m.MachineID);
                return ids;
            };
            form.reset(machinery);
        }
        form->show();
        // Looked up by type alone, because the grids of the two dialogs have different object
        // names.
        auto* grid = form->findChild<QTableWidget*>();
        for (const auto& [key, column, figure] : c.Rows) {
            Child<QPushButton>(*form, "btnAdd")->click();
            if (!key.isEmpty())
                ChooseKey(*grid, key);
            if (!figure.isEmpty())
                Type(*grid, column, figure);
        }
        Child<QPushButton>(*form, "btnSave")->click();
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(fBoxes.Shown.empty());
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(keys(), c.Keys);
        } else {
            // Stops here if no box came up, as Last() needs one to answer.
            ASSERT_EQ(fBoxes.Shown.size(), 1U);
            EXPECT_EQ(fBoxes.Last().Text, c.Message);
            EXPECT_TRUE(form->isVisible());
            EXPECT_TRUE(form->Editing());
            // The refused row keeps its figures; a second row's machine is emptied.
            EXPECT_EQ(grid->rowCount(), int(c.Rows.size()));
            EXPECT_EQ(
                qobject_cast<QComboBox*>(grid->cellWidget(grid->rowCount() - 1, 0))->currentText(),
                QString());
        }
    }
}

TEST_P(CropPumpingCostTest, LeavingARowChecksItAndAnUntouchedRowGoesQuietly)
{
    TFrmWaterMachineryCosts form(*fDb);
    form.Initialise({{7, 40, 0, 0, 0, 0, 0, 2, 80}}, true, 0);
    form.show();
    auto* grid = Child<QTableWidget>(form, "grdMachinery");
    Child<QPushButton>(form, "btnAdd")->click();
    ASSERT_EQ(grid->rowCount(), 2);
    // Moving to another row is what triggers the check. The new row has nothing in it, so it
    // disappears and the count falls from 2 to 1.
    grid->setCurrentCell(0, 1);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_FALSE(form.Editing());

    Child<QPushButton>(form, "btnAdd")->click();
    ChooseKey(*grid, QStringLiteral("Pump Davey"));
    // Machine 7 is already in row 0, so this time leaving the row is refused.
    grid->setCurrentCell(0, 1);
    EXPECT_EQ(fBoxes.Last().Text,
              QStringLiteral("Details for this machine have already been entered."));
    EXPECT_EQ(grid->currentRow(), 1);
    // One box in all: the untouched row raised none, and putting the selection back on row 1 did
    // not run the check again.
    EXPECT_EQ(fBoxes.Shown.size(), 1U);
}

// Event 41 has rows of its own, so a query that did not filter on the event would return two rows
// and fail the size checks.
TEST_P(CropPumpingCostTest, TheListComesFromTheCallerOrTheEventsStoredRows)
{
    fDb->Execute("INSERT INTO \"MachCostH\" (\"StorageHistoryID\", \"MachineID\", "
                 "\"CostPerHour\", \"TotalHours\", \"MachineryCost\") VALUES (40, 7, 40, 2, 80), "
                 "(41, 8, 10, 1, 10)");
    fDb->Execute(
        "INSERT INTO \"LabCostH\" (\"StorageHistoryID\", \"LabourID\", \"CostPerHour\", "
        "\"NumberOfHours\", \"LabourCost\") VALUES (40, 12, 30, 2, 60), (41, 11, 1, 1, 1)");
    struct TCase
    {
        const char* Name;
        bool FromCaller;
        int32_t StorageHistoryID;
        // 0 stands for a case where both lists must be empty.
        int32_t MachineID;
        int32_t LabourID;
    };
    for (const TCase& c :
         {TCase{"stored rows of the event", false, 40, 7, 12},
          TCase{"the caller's copy", true, 40, 8, 11}, TCase{"a new event", false, 0, 0, 0}}) {
        SCOPED_TRACE(c.Name);
        TFrmWaterMachineryCosts machinery(*fDb);
        // The caller's list is passed in every case, so with FromCaller false it must be ignored:
        // event 40 gives machine 7 and not 8.
        machinery.Initialise({{8, 1, 0, 0, 0, 0, 0, 1, 1}}, c.FromCaller, c.StorageHistoryID);
        TFrmWaterLabourCosts labour(*fDb);
        labour.Initialise({{11, 1, 1, 1}}, c.FromCaller, c.StorageHistoryID);
        if (c.MachineID == 0) {
            EXPECT_TRUE(machinery.MachineryCosts().empty());
            EXPECT_TRUE(labour.LabourCosts().empty());
            continue;
        }
        ASSERT_EQ(machinery.MachineryCosts().size(), 1U);
        EXPECT_EQ(machinery.MachineryCosts()[0].MachineID, c.MachineID);
        ASSERT_EQ(labour.LabourCosts().size(), 1U);
        EXPECT_EQ(labour.LabourCosts()[0].LabourID, c.LabourID);
        EXPECT_EQ(Child<QTableWidget>(labour, "grdLabour")->item(0, 3)->text(),
                  c.FromCaller ? QStringLiteral("1.00") : QStringLiteral("60.00"));
    }
}

TEST_P(CropPumpingCostTest, CancelClosesOnlyOnceNoRowIsInEdit)
{
    TFrmWaterMachineryCosts machinery(*fDb);
    machinery.Initialise({{7, 40, 0, 0, 0, 0, 0, 2, 80}}, true, 0);
    machinery.show();
    auto* grid = Child<QTableWidget>(machinery, "grdMachinery");
    // Changing a stored row's figure puts that row in edit, and Cancel then leaves the dialog
    // open.
    grid->item(0, 1)->setText(QStringLiteral("50"));
    Child<QPushButton>(machinery, "btnCancel")->click();
    EXPECT_TRUE(machinery.isVisible());
    // Escape in the grid abandons the edit, the row as it was.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(machinery.Editing());
    // 2 hours at 50 would cost 100.00, so 80.00 shows that the worked-out cell was restored along
    // with the typed one.
    EXPECT_EQ(grid->item(0, 8)->text(), QStringLiteral("80.00"));
    Child<QPushButton>(machinery, "btnCancel")->click();
    EXPECT_FALSE(machinery.isVisible());
    EXPECT_EQ(machinery.result(), QDialog::Rejected);

    TFrmWaterLabourCosts labour(*fDb);
    labour.Initialise({}, false, 0);
    labour.show();
    Child<QPushButton>(labour, "btnAdd")->click();
    // A new row with hours but no worker does not hold the dialog open: one Cancel closes it,
    // drops the row and asks nothing.
    Type(*Child<QTableWidget>(labour, "grdLabour"), 2, QStringLiteral("3"));
    Child<QPushButton>(labour, "btnCancel")->click();
    EXPECT_FALSE(labour.isVisible());
    EXPECT_TRUE(labour.LabourCosts().empty());
    EXPECT_TRUE(fBoxes.Shown.empty());
}

TEST_P(CropPumpingCostTest, DeleteAndClearEmptyTheList)
{
    TFrmWaterMachineryCosts form(*fDb);
    form.Initialise({{7, 1, 0, 0, 0, 0, 0, 1, 1}, {8, 2, 0, 0, 0, 0, 0, 1, 2}}, true, 0);
    form.show();
    auto* grid = Child<QTableWidget>(form, "grdMachinery");
    // Delete acts on the current row, here that of machine 7.
    grid->setCurrentCell(0, 1);
    Child<QPushButton>(form, "btnDelete")->click();
    // The list follows the deletion at once, without a Save.
    ASSERT_EQ(form.MachineryCosts().size(), 1U);
    EXPECT_EQ(form.MachineryCosts()[0].MachineID, 8);
    Child<QPushButton>(form, "btnClear")->click();
    EXPECT_TRUE(form.MachineryCosts().empty());
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_P(CropPumpingCostTest, TheTimeOfDayShowsOnATwelveHourClock)
{
    struct TCase
    {
        int Hour, Minute;
        const char* ShownHour;
        const char* ShownMinute;
        const char* AmPm;
    };
    // Hour 0 shows as 12 AM and 12 stays 12 PM; 23 becomes 23 - 12 = 11 PM, and 9 is padded to 09.
    for (const TCase& c : {TCase{0, 30, "12", "30", "AM"}, TCase{12, 5, "12", "05", "PM"},
                           TCase{23, 59, "11", "59", "PM"}, TCase{9, 0, "09", "00", "AM"}}) {
        SCOPED_TRACE(c.Hour * 100 + c.Minute);
        const TDateTime when =
            TDateTime::EncodeDate(2024, 3, 5) + TDateTime::EncodeTime(c.Hour, c.Minute, 0, 0);
        TFrmCropDateTime form;
        form.SetDateTime(when);
        EXPECT_EQ(Child<QComboBox>(form, "cmbHour")->currentText(), QLatin1String(c.ShownHour));
        EXPECT_EQ(Child<QComboBox>(form, "cmbMinute")->currentText(), QLatin1String(c.ShownMinute));
        EXPECT_EQ(Child<QComboBox>(form, "cmbAmPm")->currentText(), QLatin1String(c.AmPm));
        // exec() does not return until the dialog closes, so the button press has to be arranged
        // beforehand.
        WhenShown<TFrmCropDateTime>(
            [](TFrmCropDateTime& aShown) { Child<QPushButton>(aShown, "btnOK")->click(); });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_EQ(form.GetDateTime().ToDateTime(), when.ToDateTime());
    }
    TFrmCropDateTime form;
    form.SetDateTime(TDateTime::EncodeDate(2024, 3, 5));
    Child<QCalendarWidget>(form, "calDate")->setSelectedDate(QDate(2024, 3, 9));
    WhenShown<TFrmCropDateTime>(
        [](TFrmCropDateTime& aShown) { Child<QPushButton>(aShown, "btnCancel")->click(); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    // After Cancel the answer is zero, neither the date set before nor the one picked.
    EXPECT_EQ(double(form.GetDateTime()), 0.0);
}

QV_ON_EACH_ENGINE(CropPumpingCostTest);
