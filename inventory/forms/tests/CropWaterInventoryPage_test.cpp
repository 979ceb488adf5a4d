/*
 * Opens the inventory form on its water page over seeded events and checks which events it offers,
 * lists, edits, adds and deletes. The event dialogs block the click that opens them, so a
 * timer-driven watch finds each one, lets the test act on it and closes it. Destroying the form
 * with fMain.reset() and calling Page again makes the page load the stored data and layouts
 * afresh. Stored totals start from 1234.56 for the dam, and the expected volumes are worked out
 * from that.
 */
#include "inventory/forms/CropProduceInventoryPageH.h"
#include "inventory/forms/CropStorageHistoryTablesP.h"
#include "inventory/forms/CropWaterInventoryEventsH.h"
#include "inventory/forms/CropWaterInventoryPageH.h"
#include "inventory/forms/tests/InventoryPagesTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// Acts on every water events dialog shown while it lives (Cancel when there is nothing to do).
class TWaterDialogWatch
{
public:
    // With no action given, each dialog found is just cancelled and counted, which suits tests
    // that expect none to open.
    explicit TWaterDialogWatch(std::function<void(TFrmWaterInventoryEvents&)> aAct = {})
        : fAct(std::move(aAct))
    {
        // The timer also fires inside a modal dialog's own event loop, which is how this code runs
        // while the opening click is still waiting. The timer is a member, so no callback can come
        // after the watch is gone.
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            auto* form = qobject_cast<TFrmWaterInventoryEvents*>(QApplication::activeModalWidget());
            // The dialog stays active over many ticks, and fLast makes sure it is handled once.
            if (!form || form == fLast)
                return;
            // Remembered before the action runs, because the action may process events itself and
            // let the timer fire again.
            fLast = form;
            ++Shown;
            if (fAct)
                fAct(*form);
            // An action that saved has already closed the dialog. If it is still open, for
            // instance after a refused save, it is cancelled so that the waiting click can return.
            if (form->isVisible())
                form->reject();
        });
        fTimer.start(20);
    }
    int Shown = 0;

private:
    std::function<void(TFrmWaterInventoryEvents&)> fAct;
    QTimer fTimer;
    // A QPointer becomes null when its dialog is destroyed, so a later dialog at the same address
    // is still seen as new.
    QPointer<TFrmWaterInventoryEvents> fLast;
};

class WaterInventoryPageTest : public InventoryPagesTest
{
protected:
    TWaterInventoryPage& Page(int32_t aFocused = 0)
    {
        return OnPage(&TfrmCropInventory::WaterInventoryPage, ipWaterInventory, Dam, aFocused);
    }

    // Asks for the action's own visible flag, so the menu need not be open.
    static bool Offered(TWaterInventoryPage& aPage, const char* aAction)
    {
        return Child<QMenu>(aPage, "pmWaterEvents")
            ->findChild<QAction*>(QLatin1String(aAction))
            ->isVisible();
    }

    // An input of the dam with its itemised labour and pumping costs.
    void AddInputWithCosts(int32_t aID, int aDay, double aVolume)
    {
        AddEvent(aID, Dam, aDay, 1, aVolume);
        // Labour comes to 30 × 2 = 60, the figure looked for in the cost rows. For the pump those
        // rows show its cost per hour of 12, not 12 × 3.
        fDb->Execute("INSERT INTO \"LabCostH\" (\"StorageHistoryID\", \"LabourID\", "
                     "\"CostPerHour\", \"NumberOfHours\") VALUES (?, 5, 30, 2)",
                     {aID});
        fDb->Execute("INSERT INTO \"MachCostH\" (\"StorageHistoryID\", \"MachineID\", "
                     "\"CostPerHour\", \"TotalHours\") VALUES (?, 7, 12, 3)",
                     {aID});
    }
};

TEST_P(WaterInventoryPageTest, TheEventsOfferedFollowTheKindOfStorage)
{
    fDb->Execute("INSERT INTO \"Machinery\" (\"MachineID\", \"MachineName\") VALUES (7, 'Pump')");
    struct TCase
    {
        int32_t WaterStorageTypeID;
        bool Managed;
        bool Input, Allocation, Events;
    };
    // Type 1 offers input and adjustment. Type 2 offers an allocation only when managed by
    // allocation; otherwise nothing is left to offer and the events button is disabled.
    for (const TCase& c : {TCase{1, false, true, false, true}, TCase{2, true, false, true, true},
                           TCase{2, false, false, false, false}}) {
        SCOPED_TRACE(c.WaterStorageTypeID * 10 + int(c.Managed));
        fDb->Execute("UPDATE \"Strg\" SET \"WaterStorageTypeID\" = ?, \"ManagedByAllocation\" = "
                     "? WHERE \"StorageID\" = 8",
                     {c.WaterStorageTypeID, c.Managed});
        TWaterInventoryPage& page = Page();
        EXPECT_EQ(Offered(page, "actInput"), c.Input);
        EXPECT_EQ(Offered(page, "actAdjustment"), c.Input);
        EXPECT_EQ(Offered(page, "actWaterAllocation"), c.Allocation);
        EXPECT_EQ(Child<QToolButton>(page, "btnEvents")->isEnabled(), c.Events);
        // Destroys the form so that the next case reads the changed storage row.
        fMain.reset();
    }
}

TEST_P(WaterInventoryPageTest, TheGridShowsWhatCameInAndWentOut)
{
    fDb->Execute("INSERT INTO \"AH\" (\"ActivityHistoryID\", \"SeasonID\") VALUES (40, 3)");
    AddEvent(1, Dam, 1, 1, 200, 10);
    // Volumes are signed: a negative one is listed without its sign in the out column. The totals
    // are 200 + 5 = 205 in and 100 + 5 = 105 out, and the silo's event 9 counts in neither.
    AddEvent(2, Dam, 2, 2, -100);
    fDb->Execute("UPDATE \"StrgH\" SET \"ActivityHistoryID\" = 40 WHERE \"StorageHistoryID\" = 2");
    AddEvent(3, Dam, 3, 3, -5);
    AddEvent(4, Dam, 4, 3, 5);
    AddEvent(9, Silo, 1, 2, 7);
    TWaterInventoryPage& page = Page();
    EXPECT_EQ(Shown(page.Source()), QStringList({"Event 1 200 - 10", "Event 2 - 100 -",
                                                 "Event 3 - 5 -", "Event 4 5 - -"}));
    EXPECT_EQ(page.View().FooterText(seiIn), QStringLiteral("205.00"));
    EXPECT_EQ(page.View().FooterText(seiOut), QStringLiteral("105.00"));
    EXPECT_EQ(Child<QLineEdit>(page, "edtWaterQty")->text(), QStringLiteral("1234.6"));
    EXPECT_EQ(Child<QLabel>(page, "lblWaterUnit")->text(), QStringLiteral("MLs"));

    // An irrigation output is changed through its activity only.
    ASSERT_TRUE(page.FocusEvent(2));
    EXPECT_FALSE(Child<QPushButton>(page, "btnDelete")->isEnabled());
    // Lives to the end of the test, so its count covers the refused edit and both double-clicks.
    TWaterDialogWatch watch;
    Child<QPushButton>(page, "btnEdit")->click();
    EXPECT_EQ(watch.Shown, 0);
    EXPECT_TRUE(fMain->RefreshWaterInventoryGrid());

    // Read-only, a double-click opens nothing, not even once the calls it queued have run; the
    // same double-click opens the event's window when the books may be written.
    ASSERT_TRUE(page.FocusEvent(1));
    fMain->SetIsReadOnly(true);
    EXPECT_FALSE(Child<QPushButton>(page, "btnEdit")->isEnabled());
    emit page.View().doubleClicked(page.View().currentIndex());
    // The double-click may queue its work, so pending calls are run before concluding that nothing
    // opened.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.Shown, 0);
    EXPECT_FALSE(Child<QToolButton>(page, "btnEvents")->isEnabled());
    fMain->SetIsReadOnly(false);
    EXPECT_TRUE(Child<QToolButton>(page, "btnEvents")->isEnabled());
    emit page.View().doubleClicked(page.View().currentIndex());
    // Opening is queued and the watch looks only every 20 ms, so the count is waited for.
    EXPECT_TRUE(WaitFor([&] { return watch.Shown == 1; }));
}

TEST_P(WaterInventoryPageTest, EditingLocksAllButTheLatestEventsVolumeAndShowsItsCosts)
{
    fDb->Execute("INSERT INTO \"Machinery\" (\"MachineID\", \"MachineName\") VALUES (7, 'Pump')");
    AddInputWithCosts(1, 1, 200);
    AddEvent(2, Dam, 2, 1, 50);
    TWaterInventoryPage& page = Page(1);
    // Starts as the opposite of what the first edit should report, so a callback that never ran
    // would fail the check.
    bool volumeEnabled = true;
    QStringList costs;
    TWaterDialogWatch watch([&](TFrmWaterInventoryEvents& aDialog) {
        volumeEnabled = Child<QLineEdit>(aDialog, "edtInputVolume")->isEnabled();
        // The cost rows are read while the dialog is open, when the history tables stand on the
        // event being edited.
        costs = EventCostRows(fMain->StorageHistoryTables());
    });
    Child<QPushButton>(page, "btnEdit")->click();
    ASSERT_EQ(watch.Shown, 1);
    EXPECT_FALSE(volumeEnabled);
    // The cost lists read the event's own labour and machinery rows.
    EXPECT_EQ(costs, QStringList({"Agri Supplies", "60", "Pump", "12"}));

    ASSERT_TRUE(page.FocusEvent(2));
    Child<QPushButton>(page, "btnEdit")->click();
    ASSERT_EQ(watch.Shown, 2);
    EXPECT_TRUE(volumeEnabled);
    // Cancel leaves the history as it was.
    EXPECT_TRUE(HistoryBrowsing(fMain->StorageHistoryTables()));
}

TEST_P(WaterInventoryPageTest, TheStorageHistoryBelongsToTheSelectedStorage)
{
    AddInputWithCosts(1, 1, 200);
    AddEvent(2, Silo, 1, 2, 7);
    Page();
    TStorageHistoryTables& tables = fMain->StorageHistoryTables();
    // The tables hold the selected storage's events only, so the silo's event can't be located
    // although it is in the database.
    EXPECT_FALSE(tables.Locate(2)) << "the silo's event is not the dam's";
    ASSERT_TRUE(tables.Locate(1));
    // A new cost row is the current event's, in the selected storage.
    EXPECT_EQ(AppendLabourRow(tables), QStringLiteral("8|1|100"));
    // A row taken out is read back from the dataset.
    DeleteHistoryRow(tables);
    // The row is gone from the memory table only. It returns once the queued reload has run in
    // processEvents, because the database still has it.
    EXPECT_FALSE(tables.Locate(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(tables.Locate(1));
}

TEST_P(WaterInventoryPageTest, TheGridsKeepTheirLayoutsUngrouped)
{
    Page();
    for (TmvcxGroupedTableView* view :
         {&fMain->WaterInventoryPage().View(), &fMain->ProduceInventoryPage().View()}) {
        // Hiding a column must survive the rebuilt form while grouping must not, so both are set
        // on each grid before the form is destroyed.
        view->setColumnHidden(seiCost, true);
        view->SetGrouping({seiDescription});
    }
    fMain.reset();
    Page();
    for (TmvcxGroupedTableView* view :
         {&fMain->WaterInventoryPage().View(), &fMain->ProduceInventoryPage().View()}) {
        EXPECT_TRUE(view->isColumnHidden(seiCost));
        EXPECT_TRUE(view->Grouping().empty());
    }
}

TEST_P(WaterInventoryPageTest, ANewInputFromTheMenuIsListed)
{
    TWaterInventoryPage& page = Page();
    TWaterDialogWatch watch([](TFrmWaterInventoryEvents& aDialog) {
        EXPECT_EQ(aDialog.windowTitle(), QStringLiteral("Input"));
        auto* volume = Child<QLineEdit>(aDialog, "edtInputVolume");
        // setText raises no textEdited signal, so the signals of real typing are emitted by hand
        // before saving.
        volume->setText("40");
        emit volume->textEdited("40");
        emit volume->editingFinished();
        Child<QPushButton>(aDialog, "btnInputSave")->click();
    });
    Child<QMenu>(page, "pmWaterEvents")->findChild<QAction*>("actInput")->trigger();
    ASSERT_EQ(watch.Shown, 1);
    ASSERT_EQ(page.Source().GetRecordCount(), 1);
    EXPECT_EQ(page.Source().Row(0).In, 40.0);
    // 1234.56 + 40 = 1274.56 is stored, and the page shows it with one decimal as 1274.6.
    EXPECT_DOUBLE_EQ(CurrentTotal(Dam), 1274.56);
    EXPECT_EQ(Child<QLineEdit>(page, "edtWaterQty")->text(), QStringLiteral("1274.6"));
}

TEST_P(WaterInventoryPageTest, ADeleteThatFailsPartWayChangesNothingAndSaysSo)
{
    AddInputWithCosts(1, 1, 200);
    TWaterInventoryPage& page = Page(1);
    const QStringList before = Stored();
    // The event, the volume and the pumping costs go before the labour costs fail.
    RefuseWrites(*fDb, Remote(), "LabCostH", "DELETE");
    // Two boxes are expected, the question and then the error, so two answers are queued.
    fBoxes.Answers = {"btnYes", ""};
    Child<QPushButton>(page, "btnDelete")->click();
    // Deletes are allowed again before the comparison, so the retry below runs under normal
    // conditions.
    AllowWrites(*fDb, Remote(), "LabCostH");
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(fBoxes.Shown.size(), 2u);
    // Text and title are joined, so the check holds whichever of the two carries the wording.
    EXPECT_EQ(fBoxes.Shown.front().Text + fBoxes.Shown.front().Title, "Delete this event?");
    EXPECT_TRUE((fBoxes.Last().Text + fBoxes.Last().Title).contains("refused"));
    EXPECT_EQ(page.Source().GetRecordCount(), 1);

    // The event is focused again before the retry, since Delete acts on the focused event. This
    // time the volume is taken back as well: 1234.56 − 200 = 1034.56.
    ASSERT_TRUE(page.FocusEvent(1));
    fBoxes.Answers = {"btnYes"};
    Child<QPushButton>(page, "btnDelete")->click();
    EXPECT_EQ(page.Source().GetRecordCount(), 0);
    EXPECT_DOUBLE_EQ(CurrentTotal(Dam), 1034.56);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"LabCostH\""), QStringLiteral("0"));
}

} // namespace

QV_ON_EACH_ENGINE(WaterInventoryPageTest);
