/*
 * Works the produce page of the inventory form through its buttons, menu and keys, with the silo
 * as the chosen storage. Events are put straight into the history, the page is opened over them,
 * and then the grid, the figures and the stored rows are checked. AddEvent leaves the silo's total
 * alone, so tests about stock set the Strg row themselves. Where a click or menu item opens the
 * event dialog, its WhenShown handler has to be registered first.
 */
#include "inventory/forms/CropProduceInventoryEventsH.h"
#include "inventory/forms/CropProduceInventoryPageH.h"
#include "inventory/forms/tests/InventoryPagesTestSupport.h"

#include "ui/reports/QvPageStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

// AddEvent takes the event number, storage, day, event type, quantity, cost and delivery. The
// types are 1 start, 2 input, 3 output, 4 treatment, 5 adjustment, 6 close and 7 valuation.
class ProduceInventoryPageTest : public InventoryPagesTest
{
protected:
    // Opens the page on the silo. An aFocused above 0 puts the grid on that event, which Edit and
    // Delete then act on.
    TProduceInventoryPage& Page(int32_t aFocused = 0)
    {
        return OnPage(&TfrmCropInventory::ProduceInventoryPage, ipProduceInventory, Silo, aFocused);
    }

    // The first answer goes to the question "Delete record?", the second to a message that may
    // follow when the delete is refused or fails.
    void Delete(TProduceInventoryPage& aPage)
    {
        fBoxes.Answers = {"btnYes", ""};
        Child<QPushButton>(aPage, "btnDelete")->click();
    }
};

// The events go in out of order and one belongs to another storage, so the result shows both the
// sorting and the filter by storage.
TEST_P(ProduceInventoryPageTest, ThePageShowsTheStorageHistoryAndItsValue)
{
    fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 10, \"ValuationPerUnit\" = 2.5 WHERE "
                 "\"StorageID\" = 2");
    // The adjustment's -2 appears in neither the in nor the out column and so stays out of both
    // footers.
    AddEvent(4, Silo, 4, 5, -2, 3);
    // The cost of 7 is there to be left out: the grid shows a dash for it.
    AddEvent(1, Silo, 1, 1, 0, 7);
    AddEvent(2, Silo, 2, 2, 30, 60);
    AddEvent(3, Silo, 3, 3, 10, 20);
    AddEvent(9, Dam, 2, 1, 50, 1);
    TProduceInventoryPage& page = Page();
    // Oldest first; a start and a close carry no cost.
    EXPECT_EQ(Shown(page.Source()), QStringList({"Event 1 - - -", "Event 2 30 - 60",
                                                 "Event 3 - 10 20", "Event 4 - - 3"}));
    EXPECT_EQ(page.View().FooterText(seiIn), QStringLiteral("30.00"));
    EXPECT_EQ(page.View().FooterText(seiOut), QStringLiteral("10.00"));
    // 10 in stock at 2.5 each is 25.00; contains() leaves room for whatever stands around the
    // number.
    EXPECT_TRUE(Child<QLineEdit>(page, "edtTotalValue")->text().contains("25.00"));
    EXPECT_EQ(Child<QLineEdit>(page, "edtTotalQty")->text(), QStringLiteral("10"));
    EXPECT_EQ(Child<QLabel>(page, "lblValuationUnit")->text(), QStringLiteral("/t"));
    EXPECT_EQ(Child<QLabel>(page, "lblQtyUnit")->text(), QStringLiteral("tonnes"));

    Choose(*Child<QComboBox>(page, "cmbInventoryType"), "Output");
    EXPECT_EQ(Shown(page.Source()), QStringList({"Event 3 - 10 20"}));
    // The choice holds when the storage is chosen again.
    ChooseStorage(Silo);
    // Calls the page's handler directly as well. A filter lost on the way would show 4 records
    // here.
    page.StorageSelected(fMain->StorageTree().Selected());
    EXPECT_EQ(page.Source().GetRecordCount(), 1);
}

TEST_P(ProduceInventoryPageTest, TheWindowActivatedAgainShowsTheStoragesUnitAgain)
{
    TProduceInventoryPage& page = Page();
    // The pointer is kept through the test, so this same label has to change.
    auto* unit = Child<QLabel>(page, "lblQtyUnit");
    ASSERT_EQ(unit->text(), QStringLiteral("tonnes"));
    // Activated on its own, and passed on by a host, the window shows the storage's figures as
    // they are now: the quantity never stands without its unit.
    fDb->Execute("UPDATE \"Strg\" SET \"TotalCapacityUnitID\" = 12, \"CurrentTotal\" = 7 WHERE "
                 "\"StorageID\" = 2");
    // sendEvent delivers at once, so the labels can be read without running the event loop.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(fMain.get(), &activate);
    EXPECT_EQ(unit->text(), QStringLiteral("MLs"));
    EXPECT_EQ(Child<QLabel>(page, "lblValuationUnit")->text(), QStringLiteral("/ML"));
    EXPECT_EQ(Child<QLineEdit>(page, "edtTotalQty")->text(), QStringLiteral("7"));
    // The unit is changed back first, so the hook has work to do and cannot pass on what the event
    // above left.
    fDb->Execute("UPDATE \"Strg\" SET \"TotalCapacityUnitID\" = 20 WHERE \"StorageID\" = 2");
    ASSERT_TRUE(fMain->OnActivate);
    fMain->OnActivate(nullptr);
    EXPECT_EQ(unit->text(), QStringLiteral("tonnes"));

    // Without a storage shown the label stays empty.
    page.Clear();
    // Activation must not bring back the unit of the storage shown before.
    fMain->OnActivate(nullptr);
    EXPECT_EQ(unit->text(), QString());
}

// Goes the whole way from the menu to the tree: 20 + 12.5 makes 32.5, and the database, the node
// and the quantity field must agree on it.
TEST_P(ProduceInventoryPageTest, ANewEventSavedRefreshesItsStoragesNodeText)
{
    AddEvent(1, Silo, 1, 1, 0);
    AddEvent(2, Silo, 2, 2, 20);
    // The input is entered in a unit of the silo's kind.
    fDb->Execute("UPDATE \"MeasUnit\" SET \"Measurement Type ID\" = 1");
    TProduceInventoryPage& page = Page();
    // Fetched before the save and read after it, so the refresh has to change the node's text in
    // place. Rebuilding the tree would leave this pointer dangling.
    TMvTreeNode* node = fMain->StorageTree().Selected();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Text(), QStringLiteral("Silo (Wheat, 20 / 100)"));
    bool saved = false;
    WhenShown<TFrmProduceEvents>([&saved](TFrmProduceEvents& aDialog) {
        Child<QLineEdit>(aDialog, "edtInputQty")->setText("12.5");
        Child<QPushButton>(aDialog, "cxbtnSave")->click();
        // A dialog that stayed open is rejected below, so a refused save ends in a failed check
        // and not in an endless wait.
        saved = !aDialog.isVisible();
        if (!saved)
            aDialog.reject();
    });
    Child<QMenu>(page, "pmProduceEvents")->findChild<QAction*>("actInput")->trigger();
    ASSERT_TRUE(saved) << (fBoxes.Shown.empty()
                               ? std::string()
                               : (fBoxes.Last().Text + fBoxes.Last().Title).toStdString());
    // Gives a queued refresh its turn before the node is read.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(CurrentTotal(Silo), 32.5);
    EXPECT_EQ(node->Text(), QStringLiteral("Silo (Wheat, 32.5 / 100)"));
    EXPECT_EQ(Child<QLineEdit>(page, "edtTotalQty")->text(), QStringLiteral("32.5"));
}

// Whether a delete is refused, and what it takes back, depends on the event's type and on what
// came after it.
TEST_P(ProduceInventoryPageTest, DeletingAnEventKeepsTheStorageRight)
{
    struct TCase
    {
        const char* Name;
        // Called once the tables are emptied, so a case starts from just its own history.
        std::function<void()> Events;
        int32_t Deleted;
        const char* Message; // "" when the event goes
        // The silo afterwards: "crop type, current total, valuation".
        const char* Storage;
    };
    // The silo starts at 5|20|2.5, and a difference from that is what the delete undid. An output
    // of 10 gives 20 + 10 = 30, a start takes the crop away, a valuation sets the price to 0 and a
    // treatment changes none of the three. The input of 30 is refused because 20 - 30 is -10.
    const std::vector<TCase> cases = {
        {"an input that would take the total below 0", [this] { AddEvent(2, Silo, 2, 2, 30); }, 2,
         "Cannot delete this Input, it will take the Current Total below 0", "5|20|2.5"},
        {"an input adjusted since",
         [this] {
             AddEvent(2, Silo, 2, 2, 30);
             // The adjustment settles the total by itself, so removing the input neither changes
             // the 20 nor counts as going below 0. It shares the input's day, so the day alone
             // does not tell which came last.
             AddEvent(3, Silo, 2, 5, 0);
         },
         2, "", "5|20|2.5"},
        {"an output", [this] { AddEvent(2, Silo, 2, 3, 10, {}, 77); }, 2, "", "5|30|2.5"},
        {"a start with history",
         [this] {
             AddEvent(1, Silo, 1, 1, 0);
             // One later event is enough to hold the start in place.
             AddEvent(2, Silo, 2, 2, 5);
         },
         1, "Cannot delete this event: History attached", "5|20|2.5"},
        {"a start alone", [this] { AddEvent(1, Silo, 1, 1, 0); }, 1, "", "0|20|2.5"},
        {"a valuation", [this] { AddEvent(4, Silo, 4, 7, 0, 2.5); }, 4, "", "5|20|0"},
        {"a treatment", [this] { AddEvent(4, Silo, 4, 4, 3, 12); }, 4, "", "5|20|2.5"},
        {"the last adjustment",
         [this] {
             AddEvent(2, Silo, 2, 2, 30);
             // With its only adjustment gone, the total falls back to the 30 of the input.
             AddEvent(3, Silo, 3, 5, 20);
         },
         3, "", "5|30|2.5"},
        {"an adjustment adjusted again since",
         [this] {
             AddEvent(2, Silo, 2, 2, 30);
             AddEvent(3, Silo, 3, 5, 25);
             // This later adjustment decides the total, so deleting the one before it leaves the
             // 20.
             AddEvent(4, Silo, 4, 5, 20);
         },
         3, "", "5|20|2.5"},
        {"a close opened again since",
         [this] {
             AddEvent(3, Silo, 3, 6, 0);
             // Undoing the close now would put the old crop and stock back into a storage that has
             // been started again.
             AddEvent(4, Silo, 4, 1, 0);
         },
         3, "Cannot delete Close Storage events where the storage has since been opened",
         "5|20|2.5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // History, deliveries and the silo's row go back to the same start, since an earlier case
        // may have changed them.
        fDb->Execute("DELETE FROM \"StrgH\"");
        fDb->Execute("DELETE FROM \"Delivery\"");
        fDb->Execute("INSERT INTO \"Delivery\" (\"DeliveryID\") VALUES (77)");
        fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 20, \"CropTypeID\" = 5, "
                     "\"ValuationPerUnit\" = 2.5 WHERE \"StorageID\" = 2");
        c.Events();
        // Taken after the case's events, so a refused delete is compared with exactly the rows it
        // found.
        const QStringList before = Stored();
        fBoxes.Shown.clear();
        TProduceInventoryPage& page = Page(c.Deleted);
        Delete(page);
        // The question comes first in every case, also where the delete is then refused.
        EXPECT_EQ(fBoxes.Shown.front().Text + fBoxes.Shown.front().Title, "Delete record?");
        EXPECT_EQ(Rows("SELECT \"CropTypeID\", \"CurrentTotal\", \"ValuationPerUnit\" FROM "
                       "\"Strg\" WHERE \"StorageID\" = 2"),
                  QStringList({QLatin1String(c.Storage)}));
        const bool gone =
            Column("SELECT COUNT(*) FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?", {c.Deleted})
                .toInt() == 0;
        if (QString::fromLatin1(c.Message).isEmpty()) {
            EXPECT_TRUE(gone);
            // RecordOf gives -1 for an event the grid does not hold.
            EXPECT_EQ(page.Source().RecordOf(c.Deleted), -1);
        } else {
            EXPECT_EQ(fBoxes.Last().Text + fBoxes.Last().Title, QLatin1String(c.Message));
            EXPECT_EQ(Stored(), before);
        }
        // Closes the form, so the next case does not meet a page that still holds this one's rows.
        fMain.reset();
    }
    // The output's delivery went with it.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Delivery\""), QStringLiteral("1"));
}

// The closed silo has no crop or stock, and both are worked out from the events that remain: crop
// 5, and 30 from the input. With no valuation event to give a price, the 2.5 becomes 0.
TEST_P(ProduceInventoryPageTest, DeletingACloseGivesTheStorageItsCropAndStockBack)
{
    fDb->Execute("UPDATE \"Strg\" SET \"CurrentTotal\" = 0, \"CropTypeID\" = 0, "
                 "\"ValuationPerUnit\" = 2.5 WHERE \"StorageID\" = 2");
    AddEvent(1, Silo, 1, 1, 0);
    AddEvent(2, Silo, 2, 2, 30);
    AddEvent(3, Silo, 3, 6, 0);
    TProduceInventoryPage& page = Page(3);
    Delete(page);
    EXPECT_EQ(Rows("SELECT \"CropTypeID\", \"CurrentTotal\", \"ValuationPerUnit\" FROM "
                   "\"Strg\" WHERE \"StorageID\" = 2"),
              QStringList({"5|30|0"}));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrgH\""), QStringLiteral("2"));
}

TEST_P(ProduceInventoryPageTest, ADeleteThatFailsPartWayChangesNothingAndSaysSo)
{
    fDb->Execute("INSERT INTO \"Delivery\" (\"DeliveryID\") VALUES (77)");
    // Linked to delivery 77, so its delete has to touch the silo, the delivery and the event.
    AddEvent(2, Silo, 2, 3, 10, {}, 77);
    TProduceInventoryPage& page = Page(2);
    const QStringList before = Stored();
    // The total and the delivery are written before the row itself fails.
    RefuseWrites(*fDb, Remote(), "StrgH", "DELETE");
    Delete(page);
    AllowWrites(*fDb, Remote(), "StrgH");
    EXPECT_EQ(Stored(), before);
    // Two boxes: the question, then the error.
    ASSERT_EQ(fBoxes.Shown.size(), 2u);
    EXPECT_TRUE((fBoxes.Last().Text + fBoxes.Last().Title).contains("refused"));
    EXPECT_EQ(page.Source().GetRecordCount(), 1);
}

TEST_P(ProduceInventoryPageTest, WhatTheUserMayNotDo)
{
    AddEvent(1, Silo, 1, 1, 0);
    // The 77 alone marks this input as made by a delivery; the test adds no Delivery row for it.
    AddEvent(2, Silo, 2, 2, 5, {}, 77);
    TProduceInventoryPage& page = Page(2);
    // An input a harvest delivery made belongs to its harvest.
    EXPECT_TRUE(Child<QPushButton>(page, "btnEdit")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(page, "btnDelete")->isEnabled());
    // The key bypasses the disabled button, so the rule has to hold here as well.
    QTest::keyClick(&page.View(), Qt::Key_Delete);
    EXPECT_TRUE(fBoxes.Shown.empty());

    // Moves off the delivery's input first; otherwise the key would be refused for that reason and
    // not for read-only.
    ASSERT_TRUE(page.FocusEvent(1));
    fMain->SetIsReadOnly(true);
    QTest::keyClick(&page.View(), Qt::Key_Delete);
    EXPECT_TRUE(fBoxes.Shown.empty());
    for (const char* control : {"btnEdit", "btnDelete", "btnRefresh", "btnPrint"})
        EXPECT_FALSE(Child<QWidget>(page, control)->isEnabled()) << control;
    EXPECT_FALSE(Child<QToolButton>(page, "btnEvents")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(page, "btnClose")->isEnabled());
    fMain->SetIsReadOnly(false);
    EXPECT_TRUE(Child<QToolButton>(page, "btnEvents")->isEnabled());

    // Each item of the menu opens its own group.
    for (const auto& [action, group] :
         {std::pair{"actTreatment", "cxTreatment"}, std::pair{"actValuation", "cxValuation"}}) {
        bool shown = false;
        // group = group copies the value under the same name, because C++17 does not let a lambda
        // capture a structured binding.
        WhenShown<TFrmProduceEvents>([&, group = group](TFrmProduceEvents& aDialog) {
            shown = Child<QWidget>(aDialog, group)->isVisible();
            // Rejecting closes the dialog, so that the trigger below can return.
            aDialog.reject();
        });
        Child<QMenu>(page, "pmProduceEvents")->findChild<QAction*>(action)->trigger();
        EXPECT_TRUE(shown) << action;
    }

    // No event before the storage is started for a crop, and no hourglass left behind.
    fDb->Execute("UPDATE \"Strg\" SET \"CropTypeID\" = 0 WHERE \"StorageID\" = 2");
    // The crop was cleared in the database alone, so NewEvent cannot rely on what the page loaded
    // earlier.
    page.NewEvent(2);
    // One box also means that no step before this raised a message.
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text + fBoxes.Last().Title,
              "A New Storage must be opened before any events can occur");
    // overrideCursor() is null once each override has been matched by a restore.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(ProduceInventoryPageTest, EditOpensTheDialogOfTheEventOrItsHarvest)
{
    fDb->Execute("INSERT INTO \"AH\" (\"ActivityHistoryID\", \"SeasonID\") VALUES (40, 3)");
    fDb->Execute(
        "INSERT INTO \"Delivery\" (\"DeliveryID\", \"ActivityHistoryID\") VALUES (77, 40)");
    // The tree's first produce storage is another one.
    fDb->Execute("INSERT INTO \"Strg\" (\"StorageID\", \"StorageName\", \"StorageTypeID\", "
                 "\"PropertyID\") VALUES (6, 'Bin', 2, 10)");
    AddEvent(1, Silo, 1, 1, 0);
    AddEvent(2, Silo, 2, 2, 5, {}, 77);
    AddEvent(3, Silo, 3, 6, 0);
    AddEvent(4, Silo, 4, 7, 0, 2.5);
    TProduceInventoryPage& page = Page();
    // isHidden() tells whether the button itself was hidden, whatever its parents' state. Refresh
    // is offered on a remote database and not on a local one.
    EXPECT_EQ(!Child<QPushButton>(page, "btnRefresh")->isHidden(), Remote());
    // Event 2 is left out, as its edit takes another path and is tried below.
    for (const auto& [event, caption, group] : {std::tuple{1, "New Storage", "cxNewStorage"},
                                                std::tuple{3, "Close Storage", "cxCloseStorage"},
                                                std::tuple{4, "Valuation", "cxValuation"}}) {
        ASSERT_TRUE(page.FocusEvent(event));
        QString shownCaption;
        bool groupShown = false;
        WhenShown<TFrmProduceEvents>([&, group = group](TFrmProduceEvents& aDialog) {
            shownCaption = aDialog.windowTitle();
            groupShown = Child<QWidget>(aDialog, group)->isVisible();
            aDialog.reject();
        });
        Child<QPushButton>(page, "btnEdit")->click();
        EXPECT_EQ(shownCaption, QLatin1String(caption));
        EXPECT_TRUE(groupShown) << group;
    }

    // An input a delivery made is its harvest's: the storage is chosen again on the next show.
    ASSERT_TRUE(page.FocusEvent(2));
    // No handler is registered, since this edit does not open the event dialog. The form keeps the
    // silo's number in CurProdInvStorage instead.
    Child<QPushButton>(page, "btnEdit")->click();
    EXPECT_EQ(fMain->CurProdInvStorage(), Silo);
    fMain->hide();
    // With the selection cleared, the silo can come back only from the kept number; a fall back to
    // the first storage would pick Bin, number 6.
    fMain->StorageTree().clearSelection();
    fMain->show();
    EXPECT_EQ(CurrentStorageID(), Silo);
    // The number is used once and reset, so a later show does not force the silo again.
    EXPECT_EQ(fMain->CurProdInvStorage(), 0);

    // An event another user deleted is said so and leaves the grid.
    ASSERT_TRUE(page.FocusEvent(4));
    // Deleted after the grid focused it, so the page still lists the event when Edit is pressed.
    fDb->Execute("DELETE FROM \"StrgH\" WHERE \"StorageHistoryID\" = 4");
    Child<QPushButton>(page, "btnEdit")->click();
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text + fBoxes.Last().Title,
              "This record has been deleted by another user. Click OK to refresh the grid.");
    EXPECT_EQ(page.Source().RecordOf(4), -1);
}

TEST_P(ProduceInventoryPageTest, ThePrintedGridIsTitledWithTheStorageAndSignedInItsFooter)
{
    AddEvent(2, Silo, 2, 2, 30, 60);
    // Called for its effect of showing the silo's page; the returned reference is not needed.
    Page();
    const std::shared_ptr<TPageStore> pages = fMain->PrintPages();
    ASSERT_EQ(pages->PageCount(), 1);
    const TReportPage page = pages->Page(0);
    EXPECT_TRUE(page.Landscape());
    const QStringList lines = page.TextLines();
    // Title, at least one row and the footer. ASSERT stops the test here, so first() and last()
    // have lines to read.
    ASSERT_GE(lines.size(), 3);
    // The title is one text with a line break in it: North, then the indented text that the silo's
    // tree node also shows.
    EXPECT_EQ(lines.first(), QStringLiteral("North\r\n        Silo (Wheat, 20 / 100)"));
    EXPECT_TRUE(lines.join('|').contains("Event 2"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(lines.last(), today + QStringLiteral(" Produced by Quorvel Cropping"));
}

} // namespace

// Stands outside the unnamed namespace and instantiates the suite, without which its TEST_P bodies
// would not run.
QV_ON_EACH_ENGINE(ProduceInventoryPageTest);
