/*
 * Drives the shearing and crutching form through its widgets and checks what reaches the database.
 * A test seeds animals, shearings and deliveries, opens the form with NewEvent or EditEvent, types
 * or clicks, then saves, closes or deletes and reads the tables back as short strings. The main
 * window's ticked animals come from fMain, which also records the calls made to it. Handlers for
 * dialogs and answers for message boxes must be set before the action that opens them.
 */
#include "livestock/forms/FDeliveryGridFormH.h"
#include "livestock/forms/FShearCrutchBaseH.h"
#include "livestock/forms/FShearCrutchMobDetailsH.h"
#include "livestock/forms/tests/ActivityFormTestSupport.h"

#include "core/signals/mvSignalClient.h"
#include "ui/cardfile/CardFileSetupH.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

class ShearCrutchTest : public ActivityFormTest
{
protected:
    void SetUp() override
    {
        ActivityFormTest::SetUp();
        if (IsSkipped())
            return;
        // The last date is static and outlives a form, so it is set for each test to keep one from
        // depending on another.
        TfrmActivityBase::SetLastActivityDate(TDateTime::FromDate(QDate(2024, 7, 1)));
        for (int id : {10, 11, 12})
            AddAnimal(id, QStringLiteral("Ewe %1").arg(id));
        // Two mobs of 40 and 60 head make 100 together, so the shares in the mob tests are plain
        // percentages.
        AddAnimal(30, QStringLiteral("Weaners"), 40);
        AddAnimal(31, QStringLiteral("Hoggets"), 60);
    }

    // The form is shown and made the active window because the tests depend on keyboard focus,
    // which Qt gives only within an active window.
    std::unique_ptr<TfrmShearCrutchBase> Form(TActivityFormType aType = aftIndivAnimals)
    {
        auto form = std::make_unique<TfrmShearCrutchBase>(Factory(), aType);
        form->show();
        QApplication::setActiveWindow(form.get());
        return form;
    }

    // The user types into the field, as from entering it.
    static void Type(QLineEdit* aEdit, const QString& aText)
    {
        // The events are processed before any key is sent, so the field has handled being entered.
        // Selecting everything makes the typed text replace the old.
        aEdit->setFocus();
        QApplication::processEvents();
        aEdit->selectAll();
        QTest::keyClicks(aEdit, aText);
    }

    // "AnimalID/HeadCount/Cost/Bales/IncomePerBale/IncomePerWeightUnit" per row of the event.
    QString Rows(const char* aEvent)
    {
        // The argument is the end of the WHERE condition, operator included, such as "> 0" or "=
        // 1". Sorting by animal makes the result independent of the order in which the animals
        // were ticked.
        return Sql(QStringLiteral("SELECT \"AnimalID\", \"HeadCount\", \"Cost\", \"Bales\", "
                                  "\"IncomePerBale\", \"IncomePerWeightUnit\" FROM "
                                  "\"ShearCrutchEvents\" WHERE \"EventID\" %1 ORDER BY 1")
                       .arg(QLatin1String(aEvent)));
    }

    // Answers holds the names of the buttons to press, and Shown keeps each box that appeared, so
    // an empty Shown proves that nothing was asked.
    TBoxAnswerer fBoxes;
    TRecordingMessagesScope fMessages;
};

TEST_P(ShearCrutchTest, ThreeAnimalsShareTheTotalsEquallyAndKeepThePrices)
{
    auto form = Form();
    // Ticked out of order on purpose; the rows are read back sorted.
    fMain->Ticked = {12, 10, 11};
    form->NewEvent();
    EXPECT_EQ(form->edtNumHead->text(), "3");
    form->chkAutocalcPrices->setChecked(false);
    form->edtCost->SetValue(300);
    form->edtBales->setText("30");
    form->edtAvgPerBale->SetValue(50);
    form->edtAvgCPerUnit->setText("250");
    form->actSave->trigger();
    EXPECT_TRUE(fBoxes.Shown.empty()) << fBoxes.Last().Text.toStdString();
    // Totals are divided and prices are copied: cost 300 / 3 = 100 and bales 30 / 3 = 10, while 50
    // per bale and 250 per unit stand on every row.
    EXPECT_EQ(Rows("> 0"), "10/1/100/10/50/250,11/1/100/10/50/250,12/1/100/10/50/250");
    EXPECT_EQ(form->ActivityDataState(), adsBrowse);
    // The order of the first three calls is fixed. The end of the save is only checked for being
    // there, so other calls may come before it.
    EXPECT_EQ(fMain->Calls.mid(0, 3),
              (QStringList{"BeginDetailsSave", "AfterEventPosted", "RefreshAfterEventPosted"}));
    EXPECT_TRUE(fMain->Calls.contains("EndDetailsSave"));
}

TEST_P(ShearCrutchTest, MobsShareByTheHeadTakenFromEach)
{
    auto form = Form(aftMob);
    fMain->Mob = true;
    fMain->Ticked = {30, 31};
    form->NewEvent();
    EXPECT_EQ(form->edtNumHead->text(), "100");
    ASSERT_EQ(form->AnimalGrid().Count(), 2);
    EXPECT_EQ(form->AnimalGrid().Rows()[0].Description, "Weaners (40)");
    form->edtCost->SetValue(1000);
    form->edtBales->setText("10");
    form->actSave->trigger();
    EXPECT_TRUE(fBoxes.Shown.empty()) << fBoxes.Last().Text.toStdString();
    // Shares go by head, not by mob: 40 of 100 head take 400 of the 1000 cost and 4 of the 10
    // bales, and 60 head take 600 and 6.
    EXPECT_EQ(Rows("> 0"), "30/40/400/4/0/0,31/60/600/6/0/0");
}

TEST_P(ShearCrutchTest, AnimalsTickedAndUntickedInTheMainWindowFollowIntoTheGrid)
{
    auto form = Form(aftMob);
    form->NewEvent();
    EXPECT_EQ(form->edtNumHead->text(), "0");
    // The signals stand for ticks made after the activity was started; each one must update both
    // the grid and the head count.
    TNewSignalClient::Announce("fAGC", "fAddAnimal", 30, {});
    TNewSignalClient::Announce("fAGC", "fAddAnimal", 31, {});
    EXPECT_EQ(form->edtNumHead->text(), "100");
    TNewSignalClient::Announce("fAGC", "fRemoveAnimal", 30, {});
    EXPECT_EQ(form->edtNumHead->text(), "60");
    ASSERT_EQ(form->AnimalGrid().Count(), 1);
    EXPECT_EQ(form->AnimalGrid().Rows()[0].Description, "Hoggets (60)");

    // An individual animal on a mob form counts one head.
    TNewSignalClient::Announce("fAGC", "fAddAnimal", 10, {});
    // The 60 hoggets and the one ewe.
    EXPECT_EQ(form->edtNumHead->text(), "61");
    EXPECT_EQ(form->AnimalGrid().Find(10)->Description, "Individual Animal (1)");

    // Only a new activity follows the main window's selection.
    form->actClose->trigger();
    TNewSignalClient::Announce("fAGC", "fAddAnimal", 30, {});
    // Still the hoggets and the ewe: closing does not empty the grid, and the weaners announced
    // afterwards are not added.
    EXPECT_EQ(form->AnimalGrid().Count(), 2);
}

TEST_P(ShearCrutchTest, TheMobDetailsChangeTheHeadTakenAndCancelGivesItBack)
{
    auto form = Form(aftMob);
    fMain->Mob = true;
    fMain->Ticked = {30, 31};
    form->NewEvent();
    // The handler is set up before the click, because it has to act while the dialog is open.
    WhenShown<TfrmShearCrutchMobDetails>([](TfrmShearCrutchMobDetails& aDialog) {
        EXPECT_EQ(aDialog.windowTitle(), "Shearing/Crutching Mob Details");
        EXPECT_EQ(aDialog.grdMobCount->item(0, 0)->text(), "Weaners (40)");
        EXPECT_FALSE(aDialog.grdMobCount->item(0, 0)->flags() & Qt::ItemIsEditable);
        // Taking 30 of the 40 weaners leaves 30 + 60 = 90, which the dialog totals as soon as the
        // cell changes.
        aDialog.grdMobCount->item(0, 1)->setText("30");
        EXPECT_EQ(aDialog.lblMobCountTotal->text(), "90");
        aDialog.btnSave->click();
    });
    form->btnMobDetails->click();
    EXPECT_EQ(form->edtNumHead->text(), "90");

    WhenShown<TfrmShearCrutchMobDetails>([](TfrmShearCrutchMobDetails& aDialog) {
        // Had this been kept, the total would be 30 + 10 = 40. After Cancel the form must still
        // say 90 and the hoggets 60.
        aDialog.grdMobCount->item(1, 1)->setText("10");
        aDialog.btnCancel->click();
    });
    form->btnMobDetails->click();
    EXPECT_EQ(form->edtNumHead->text(), "90");
    EXPECT_EQ(form->AnimalGrid().Rows()[1].NewMobCount, 60);
}

TEST_P(ShearCrutchTest, EditingOneAnimalOfThreeSplitsItOffAndTheDeliveriesKeepTwoThirds)
{
    AddQualities();
    // A fibre diameter is an average: a share of the wool has the diameter of the whole.
    Insert("FleeceQuality", {{"QualityID", 3},
                             {"FleeceID", 1},
                             {"Quality", QStringLiteral("Micron")},
                             {"CalcType", 2},
                             {"Active", true}});
    // Each entry is animal, head and cost, so the event's cost comes to 300.
    AddShearing(1, {"10:1:100", "11:1:100", "12:1:100"});
    // Nine bales, 900 kg, 3000 of income and a summed quality of 18 all divide by three. The split
    // should leave 6, 600, 2000 and 12 on event 1 and move 3, 300, 1000 and 6 to the new event.
    AddDelivery(1, 1, 9, 900, 3000, 18);
    Insert("QualityUDef", {{"EventID", 1},
                           {"DeliveryID", 1},
                           {"QualityID", 3},
                           {"DescriptionID", 1},
                           {"Value", QStringLiteral("19.5")}});
    // A second event with one of the same animals shows that the split reaches only the deliveries
    // of the event being edited.
    AddShearing(2, {"10:1:100"});
    AddDelivery(2, 2, 3, 300, 900, 6);
    auto form = Form();
    form->EditEvent(1, 11);
    EXPECT_EQ(form->edtNumHead->text(), "3");
    EXPECT_EQ(form->edtCost->Value(), 300);
    // Unticking narrows the edit to animal 11, the one passed to EditEvent, and the form shows its
    // share: one head and 300 / 3 = 100.
    form->chkApplyToAll->click();
    EXPECT_EQ(form->edtNumHead->text(), "1");
    EXPECT_EQ(form->edtCost->Value(), 100);
    // Only the split-off animal gets the new cost; the two that stay keep 100 each.
    form->edtCost->SetValue(150);
    form->actSave->trigger();
    EXPECT_TRUE(fMessages.Messages->Shown.isEmpty())
        << fMessages.Messages->Shown.join('\n').toStdString();

    const int32_t split = form->NewEventID();
    // Events 1 and 2 exist already, so a split must have a higher number. The test stops
    // otherwise, as the queries below are built from it.
    ASSERT_GT(split, 2);
    EXPECT_EQ(form->NewEventAnimalID(), 11);
    EXPECT_EQ(Rows("= 1"), "10/1/100/10/50/0,12/1/100/10/50/0");
    EXPECT_EQ(Rows(QStringLiteral("= %1").arg(split).toLatin1().constData()), "11/1/150/10/50/0");
    EXPECT_EQ(Sql(QStringLiteral("SELECT \"EventDetails\", \"Description\" FROM \"Events\" WHERE "
                                 "\"EventID\" = %1")
                      .arg(split)),
              "ShearCrutchEvents/Shearing/Crutching");
    // The moved animal takes a third of the deliveries, the two thirds stay; the other event's
    // deliveries are left alone.
    EXPECT_EQ(
        Sql(QStringLiteral("SELECT \"EventID\", \"NumBales\", \"NetWeight\", \"CleanWeight\", "
                           "\"TotalIncome\" FROM \"LivestockDelivery\" ORDER BY \"DeliveryID\"")),
        QStringLiteral("1/6/600/300/2000,2/3/300/150/900,%1/3/300/150/1000").arg(split));
    // The staying deliveries still sell at 3000 / 900 kg, 333.33 c/kg.
    EXPECT_NEAR(Sql("SELECT \"IncomePerWeightUnit\" FROM \"LivestockDelivery\" WHERE "
                    "\"DeliveryID\" = 1")
                    .toDouble(),
                100 * 3000.0 / 900, 1E-9);
    // The summed quality splits with the deliveries, 12 staying and 6 moved of the 18; the
    // averaged and the text ones stay what they were on both.
    EXPECT_EQ(
        Sql("SELECT \"EventID\", \"QualityID\", \"Value\" FROM \"QualityUDef\" ORDER BY 1, 2"),
        QStringLiteral("1/1/12,1/2/AAA,1/3/19.5,2/1/6,2/2/AAA,%1/1/6,%1/2/AAA,%1/3/19.5")
            .arg(split));
}

TEST_P(ShearCrutchTest, TheFleeceDetailsFillTheFleeceFiguresFromTheDeliveryTotals)
{
    AddQualities();
    AddShearing(1, {"10:1:100", "11:1:100"});
    // The two deliveries add up to 10 bales, 1000 kg and 3000 of income, which gives 3000 / 10 =
    // 300 per bale and 3000 / 1000 = 3.00 per kg, or 300 cents.
    AddDelivery(1, 1, 6, 600, 1800, 18);
    AddDelivery(2, 1, 4, 400, 1200, 20);
    auto form = Form();
    form->EditEvent(1, 10);
    // Turned off first, so that finding it on afterwards shows that saving the grid turned it on.
    form->chkAutocalcPrices->setChecked(false);
    WhenShown<TfrmFDeliveryGridForm>([](TfrmFDeliveryGridForm& aGrid) {
        EXPECT_EQ(aGrid.RowCount(), 2);
        EXPECT_EQ(aGrid.NetPriceCaption(), "c/kg");
        // Nothing was changed in the grid, and a click on a disabled button does nothing, so the
        // button is enabled by hand.
        aGrid.btnSave->setEnabled(true);
        aGrid.btnSave->click();
    });
    form->btnFleeceDetails->click();
    EXPECT_TRUE(form->chkAutocalcPrices->isChecked());
    EXPECT_EQ(form->edtBales->text(), "10");
    EXPECT_EQ(form->edtNet->text(), "1,000");
    EXPECT_EQ(form->edtClean->text(), "500");
    EXPECT_DOUBLE_EQ(form->edtTotal->Value(), 3000);
    EXPECT_DOUBLE_EQ(form->edtAvgPerBale->Value(), 300);
    EXPECT_EQ(form->edtAvgCPerUnit->text(), "300");
    // The delivery form outlives its dialog, as its rows are still to be written with the
    // activity. Saving the activity then lets it go.
    ASSERT_NE(form->DeliveryForm(), nullptr);

    // Saved for all the animals, the deliveries are written back as they stand.
    const QString before = Sql("SELECT \"DeliveryID\", \"NumBales\", \"TotalIncome\" FROM "
                               "\"LivestockDelivery\" ORDER BY 1");
    form->actSave->trigger();
    EXPECT_EQ(form->DeliveryForm(), nullptr);
    EXPECT_EQ(Sql("SELECT \"DeliveryID\", \"NumBales\", \"TotalIncome\" FROM "
                  "\"LivestockDelivery\" ORDER BY 1"),
              before);
    // The income is shared over the two animals and adds up to 3000 again, while the price per
    // bale is the full 300 on each.
    EXPECT_EQ(Sql("SELECT SUM(\"TotalIncome\"), MIN(\"IncomePerBale\") FROM \"ShearCrutchEvents\""),
              "3000/300");
}

TEST_P(ShearCrutchTest, DeletingAShearingTakesItsDeliveriesInTheSameTransaction)
{
    AddQualities();
    AddShearing(1, {"10:1:100", "11:1:100"});
    AddDelivery(1, 1, 9, 900, 3000, 18);
    AddShearing(2, {"12:1:100"});
    AddDelivery(2, 2, 3, 300, 900, 6);
    auto form = Form();

    // A failure deleting the quality values keeps the activity with its deliveries.
    Refuse("QualityUDef", "DELETE", "OLD.\"EventID\" = 1");
    const QStringList before = Dataset();
    fBoxes.Answers = {"btnYes"};
    form->DeleteEvent(1, -1);
    EXPECT_EQ(Dataset(), before);
    ASSERT_EQ(fMessages.Messages->Shown.size(), 1);
    // The remote engine wants the table named when a trigger is dropped; the other does not accept
    // it.
    fDb->Execute("DROP TRIGGER \"Refuse\"" + QString(Remote() ? " ON \"QualityUDef\"" : ""));

    fBoxes.Answers = {"btnYes"};
    // The -1 stands in the animal's place and deletes the event for all its animals. Event 2 must
    // keep its rows.
    form->DeleteEvent(1, -1);
    EXPECT_EQ(Sql("SELECT \"EventID\" FROM \"Events\""), "2");
    EXPECT_EQ(Sql("SELECT \"EventID\" FROM \"LivestockDelivery\""), "2");
    EXPECT_EQ(Sql("SELECT DISTINCT \"EventID\" FROM \"QualityUDef\""), "2");

    // Removing the event's last animal takes its deliveries too.
    fBoxes.Answers = {"btnYes"};
    // Animal 12 is the only one in event 2, so removing it leaves an event without animals, which
    // must go together with its deliveries and their qualities.
    form->RemoveEvent(2, 12);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM \"Events\""), "0");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM \"LivestockDelivery\""), "0");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM \"QualityUDef\""), "0");
}

TEST_P(ShearCrutchTest, BalesTotalAndPerBaleFollowEachOther)
{
    auto form = Form();
    fMain->Ticked = {10};
    form->NewEvent();
    // With automatic prices on, typing into these fields would ask a question first; the check at
    // the end shows that none came up.
    form->chkAutocalcPrices->setChecked(false);
    struct TCase
    {
        const char* Bales;
        double Total;
        double PerBale;
        const char* Net;
        const char* Typed; // field typed into: bales, net or c
        const char* Text;
        double WantTotal;
        double WantPerBale;
        const char* WantCPerUnit;
    };
    // Row by row: 10 bales x 50 = 500; no bales clears the total and the price per bale without
    // dividing by zero; 1000 kg x 250 cents = 2500, and over 4 bales 625 each; a new net weight
    // with no income leaves everything at zero.
    const TCase cases[] = {
        {"10", 0, 50, "0", "bales", "10", 500, 50, "0"},
        {"10", 500, 50, "0", "bales", "0", 0, 0, "0"},
        {"4", 0, 0, "1000", "c", "250", 2500, 625, "250"},
        {"5", 0, 0, "2000", "net", "1000", 0, 0, "0"},
    };
    for (const TCase& c : cases) {
        // Every field is set again for each case, so no figure is carried over from the one
        // before.
        form->edtBales->setText(c.Bales);
        form->edtTotal->SetValue(c.Total);
        form->edtAvgPerBale->SetValue(c.PerBale);
        form->edtNet->setText(c.Net);
        form->edtAvgCPerUnit->setText("0");
        // Any name other than bales or net falls through to the cents per unit field, so a
        // misspelt one would go there unnoticed.
        QLineEdit* typed = QLatin1String(c.Typed) == "bales" ? form->edtBales
                           : QLatin1String(c.Typed) == "net" ? form->edtNet
                                                             : form->edtAvgCPerUnit;
        Type(typed, c.Text);
        // Leaving the field completes the entry, so the figures are read after any work done on
        // losing the focus.
        form->edtCost->setFocus();
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(form->edtTotal->Value(), c.WantTotal) << c.Typed << " " << c.Text;
        EXPECT_DOUBLE_EQ(form->edtAvgPerBale->Value(), c.WantPerBale) << c.Typed << " " << c.Text;
        EXPECT_EQ(form->edtAvgCPerUnit->text(), c.WantCPerUnit) << c.Typed << " " << c.Text;
    }
    EXPECT_TRUE(fBoxes.Shown.empty());
}

TEST_P(ShearCrutchTest, NoToTheAutoCalcQuestionRestoresTheFieldAndKeepsAutoCalc)
{
    auto form = Form();
    fMain->Ticked = {10};
    form->NewEvent();
    // Text set by code asks nothing: only the typing below brings up the first box.
    form->edtBales->setText("5");
    fBoxes.Answers = {"btnNo"};
    Type(form->edtBales, "7");
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Last().Text,
              "Editing this will reverse any data entered\nin the Fleece Details "
              "grid.  Are you sure you wish to continue?");
    EXPECT_EQ(form->edtBales->text(), "5");
    EXPECT_TRUE(form->chkAutocalcPrices->isChecked());

    fBoxes.Answers = {"btnYes"};
    Type(form->edtBales, "7");
    EXPECT_EQ(form->edtBales->text(), "7");
    EXPECT_FALSE(form->chkAutocalcPrices->isChecked());
    // Once off, changes ask nothing.
    Type(form->edtNet, "100");
    // One box for the No and one for the Yes; the net weight typed last adds none.
    EXPECT_EQ(fBoxes.Shown.size(), 2u);
}

TEST_P(ShearCrutchTest, EnterMovesToTheNextInputButNotOutOfTheNotes)
{
    auto form = Form();
    fMain->Ticked = {10};
    form->NewEvent();
    form->edtCost->setFocus();
    QApplication::processEvents();
    QTest::keyClick(form->edtCost, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edtLabour);
    // A field on a hidden page cannot take the focus, so the notes page is brought to the front
    // first.
    form->PageControl1->setCurrentWidget(form->tabNotes);
    form->db_memoNotes->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(form->db_memoNotes, "a");
    QTest::keyClick(form->db_memoNotes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->db_memoNotes);
    EXPECT_EQ(form->db_memoNotes->toPlainText(), "a\n");
}

TEST_P(ShearCrutchTest, TheContractorButtonOpensTheCardFileBelowTheTickAndOffersItsNewEntries)
{
    for (const char* table : {"Accper", "ClientAd", "ClientCo", "ClientPa", "ClientPh"})
        fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    AddShearing(1, {"10:1:100"});
    auto form = Form();
    form->EditEvent(1, 10);
    QTest::mouseClick(form->chkContractor, Qt::LeftButton);
    ASSERT_TRUE(form->btnContractor->isVisible());
    bool shown = false;
    QPoint at;
    QPoint belowTick;
    TQuorvelModules module = TQuorvelModules::qmNoModule;
    // The handler runs inside the click below and writes to locals of this test, which are alive
    // until the click returns.
    WhenShown<TfrmCardFileSetup>([&](TfrmCardFileSetup& aCardFile) {
        shown = true;
        belowTick = form->chkContractor->mapToGlobal(QPoint(0, form->chkContractor->height()));
        // The card file's own tests show that it goes where it is asked to.
        at = aCardFile.ShowAt();
        module = aCardFile.SourceModule();
        // The client is added while the card file is open, so the combo can only offer it if the
        // form reloads its list after the card file closes.
        Insert("Client", {{"Client Id", 8}, {"Client Name", QStringLiteral("Bale Brothers")}});
        aCardFile.close();
    });
    QTest::mouseClick(form->btnContractor, Qt::LeftButton);
    // Without this check the two points would both still be (0, 0) and compare equal though
    // nothing was opened.
    ASSERT_TRUE(shown);
    EXPECT_EQ(at, belowTick);
    EXPECT_EQ(module, TQuorvelModules::qmLivestock);
    EXPECT_NE(form->cmbContractor->findText(QStringLiteral("Bale Brothers")), -1);
    EXPECT_EQ(form->ActivityDataState(), adsEdit);
}

TEST_P(ShearCrutchTest, SpaceDropsDownTheComboWithTheFocus)
{
    AddShearing(1, {"10:1:100"});
    auto form = Form();
    form->EditEvent(1, 10);
    QTest::mouseClick(form->chkContractor, Qt::LeftButton);
    // The casts bring both combos to one pointer type, which the braced list needs.
    for (QComboBox* combo : {static_cast<QComboBox*>(form->cmbActivityType),
                             static_cast<QComboBox*>(form->cmbContractor)}) {
        combo->setFocus();
        QApplication::processEvents();
        QTest::keyClick(combo, Qt::Key_Space);
        EXPECT_TRUE(combo->view()->isVisible()) << combo->objectName().toStdString();
        // An open popup would take the keys meant for the next combo.
        combo->hidePopup();
    }
}

TEST_P(ShearCrutchTest, AFormOpenedFromTheInventoryClosesWithoutOneRegistered)
{
    AddShearing(1, {"10:1:100"});
    auto form = Form();
    // This fixture registers no inventory, so closing has nothing to reopen but must still clear
    // the launch and go back to browsing.
    form->SetLaunchedFromInventory(5, QStringLiteral("Lot"), 1, 2, 3);
    form->EditEvent(1, 10);
    form->actClose->trigger();
    EXPECT_FALSE(form->LaunchedFromInventory());
    EXPECT_EQ(form->ActivityDataState(), adsBrowse);
}

QV_ON_EACH_ENGINE(ShearCrutchTest);

// Runs only the tests declared for this class; those of the parent fixture are not repeated with
// an inventory.
class ShearCrutchInventoryTest : public ShearCrutchTest
{
protected:
    void SetUp() override
    {
        // Set before the parent's SetUp, so that the choice is known while the surroundings are
        // being built.
        fWithInventory = true;
        ShearCrutchTest::SetUp();
    }
};

TEST_P(ShearCrutchInventoryTest, ClosingAFormOpenedFromTheInventoryReopensItWhereTheUserWas)
{
    AddShearing(1, {"10:1:100"});
    auto form = Form();
    form->SetLaunchedFromInventory(5, QStringLiteral("Lot"), 1, 2, 3);
    form->EditEvent(1, 10);
    form->actClose->trigger();
    EXPECT_EQ(fInventory->Reopened, QStringList{"5/1/2/3/Lot"});
    // The launch is used up by the first close, so editing and closing again must not reopen the
    // inventory a second time.
    form->EditEvent(1, 10);
    form->actClose->trigger();
    EXPECT_EQ(fInventory->Reopened.size(), 1);
}

QV_ON_EACH_ENGINE(ShearCrutchInventoryTest);

} // namespace
