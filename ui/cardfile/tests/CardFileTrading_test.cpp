/*
 * Drives the card-file set-up form through its real widgets and checks how it shows, opens, closes
 * and edits the trading accounts linked to an entry. Each test posts entries into freshly built
 * books, opens the form, picks an entry by name, clicks, and compares state text, colour, tooltip,
 * panel height or stored value. The fixtures share one database pointer, which is also published
 * as the main database while a test runs, and differ in the books they build. Entries and ledger
 * rows are written before the form opens, since the form is expected to show what is already
 * stored.
 */
#include "ui/cardfile/CardFileSetupH.h"

#include "accounting/trading/Fin.Trading.OpenItemRoutines.h"
#include "accounting/trading/forms/PAccountStartH.h"
#include "accounting/trading/forms/PAcctOptH.h"
#include "accounting/trading/forms/POpenOIFormsH.h"
#include "accounting/trading/forms/PStartPeriodH.h"
#include "accounting/trading/forms/tests/TradingFormsTestSupport.h"
#include "core/log/Qv.MessageService.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "testing/ledger/QvAgedAccountFixture.h"
#include "testing/ledger/QvLedgerRows.h"
#include "testing/ledger/QvOpenItemFixture.h"
#include "ui/cardfile/CollapsePanel.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvGrid.h"
#include "ui/forms/MvValid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The card file on the ledger's sample books, with the open dataset's data module, options and
// locale in place as the program has them.
class CardFileTrading : public TradingFormsTest
{
protected:
    // The base set-up comes first because fDb is used straight after it. A skipped base set-up
    // returns early, so the global database pointer and the routine bodies are then left
    // untouched.
    void SetUp() override
    {
        TradingFormsTest::SetUp();
        if (IsSkipped())
            return;
        // Sub-accounts are removed and options written through the dataset's main database.
        DatabaseProviderState().MainDatabase = fDb.get();
        RegisterOpenItemRoutineBodies();
    }
    void TearDown() override
    {
        // Withdraws the permission to reorganise the database and clears the global pointer before
        // the base tear-down. The pointer is a raw copy of fDb.get(), so it must not stay set once
        // the base class lets the database go.
        fSignal.SetAllowDatabaseReorganise(false);
        DatabaseProviderState().MainDatabase = nullptr;
        TradingFormsTest::TearDown();
    }
    void RegisterServices(TContainer& aContainer) override
    {
        RegisterAccountOpenOIForms(aContainer);
    }
    QString TemplateFolder() const override
    {
        // Resolved from the folder of the test executable, so it does not depend on the working
        // directory.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Template");
    }

    // A card-file entry under the given id (0: the next one), linked to a trading account.
    uint32_t Entry(const QString& aName, TClientLink aLink = clOICustomer, int16_t aAccount = 0,
                   uint32_t aId = 0)
    {
        // With aAccount 0 no link is set and aLink is ignored. A failed post is reported by
        // EXPECT_TRUE but does not stop the test, which still gets whatever id the entry holds.
        TClient client(*fDb);
        client.AppendBlankEntry();
        client.SetName(aName);
        if (aAccount != 0)
            client.SetAccountID(aLink, aAccount);
        EXPECT_TRUE(client.PostEntry(aId));
        return client.Id();
    }

    // Looks up the sub-account that joins an entry to one account. It reads the first row of the
    // result without checking that there is one, so call it after the entry has been posted with
    // that account.
    int16_t SubAccountOf(uint32_t aClient, int16_t aAccount)
    {
        TDbQuery q(fDb.get());
        q.SetSQL(QStringLiteral("SELECT \"SubAccount ID\" FROM \"Accsub\" WHERE \"Client ID\" = :c "
                                "AND \"Account ID\" = :a"));
        q.SetParam(QStringLiteral("c"), int(aClient));
        q.SetParam(QStringLiteral("a"), aAccount);
        q.Open();
        return int16_t(q.Fields(0).AsInteger());
    }

    // The account is set before the form is shown, so the first display already uses it; 0 is
    // passed when a test wants no particular account. The caller owns the form and must keep it
    // alive while using any child pointer taken from it.
    std::unique_ptr<TfrmCardFileSetup> Open(int16_t aAccountID = 0)
    {
        auto form = std::make_unique<TfrmCardFileSetup>(*fDb, 64);
        form->SetAccountID(aAccountID);
        form->show();
        return form;
    }

    // Makes the named entry current in the list, as a user would by clicking its row. The search
    // starts at row 0, column 0 and stops at the first exact match, so duplicate names go
    // unnoticed. The ASSERT leaves this helper but not the calling test, which carries on with the
    // old selection.
    static void Select(TfrmCardFileSetup& aForm, const QString& aName)
    {
        auto* list = Child<TMvGrid>(aForm, "db_grdCardFile");
        const QModelIndexList found = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, aName, 1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(aName);
        list->setCurrentIndex(found.first());
    }

    // Gives the options sub-form hosted in a panel, or null when the panel hosts none, so callers
    // assert the result before using it.
    static TfrmAcctOption* Options(TfrmCardFileSetup& aForm, const char* aPanel)
    {
        return Child<QWidget>(aForm, aPanel)->findChild<TfrmAcctOption*>();
    }

    // Checks the three things a user sees of a sub-account's state: the text, its colour and the
    // tooltip of the button, which names the next possible action.
    static void ExpectState(TfrmCardFileSetup& aForm, const char* aSide, const QString& aText,
                            const QColor& aColour, const QString& aHint)
    {
        const QByteArray side(aSide);
        // The state word sits in the middle of the widget name, so the side is cut after eight
        // letters, the length of both "Customer" and "Supplier". For example "CustomerOI" gives
        // "showCustomerStateOI" and "btnCustomerOpenCloseOI", and "SupplierBBF" gives
        // "showSupplierStateBBF".
        auto* state = Child<QLineEdit>(aForm, "show" + side.left(8) + "State" + side.mid(8));
        EXPECT_EQ(state->text(), aText) << aSide;
        EXPECT_EQ(state->palette().color(QPalette::Text), aColour) << aSide;
        EXPECT_EQ(
            Child<QToolButton>(aForm, "btn" + side.left(8) + "OpenClose" + side.mid(8))->toolTip(),
            aHint)
            << aSide;
    }

    TNewSignalClient fSignal;
    // Text colours expected for an open and a closed sub-account; one not in use is compared with
    // black.
    const QColor fGreen{0, 0x80, 0};
    const QColor fRed{0xFF, 0, 0};
};

// Customers and suppliers on open-item accounts.
class OpenItemCardFile : public CardFileTrading
{
protected:
    void BuildBooks(const QString& aTemplateFolder) override
    {
        fOpenItem = BuildOpenItemFixture(*fDb, aTemplateFolder);
    }
    TOpenItemFixture fOpenItem;
};

// Customers kept on statements (aged accounts).
class AgedCardFile : public CardFileTrading
{
protected:
    void BuildBooks(const QString& aTemplateFolder) override
    {
        fAged = BuildAgedAccountFixture(*fDb, aTemplateFolder);
    }
    TAgedAccountFixture fAged;
};

// The plain ledger, whose books have not been started yet.
class LedgerCardFile : public CardFileTrading
{};

// Answers every question No and keeps what was asked.
class TRefusingMessages : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString&, const QString&, const QString&, const QString&,
                             TQvMsgType) override
    {}
    void ProductWarningMsg(const QString&, const QString&, const QString&, const QString&) override
    {}
    void ProductWarningLinkMsg(const QString&, const QString&) override {}
    void ProductInfoMsgEx(const QString&, const QString&) override {}
    void ShowMessage(const QString&) override {}
    // Records the title, since that argument carries the sentence the test checks, and returns
    // false so the form must treat the question as refused.
    bool YesNoQuestion(const QString& aTitle, const QString&, const QString&, TQvMsgType,
                       bool) override
    {
        Questions << aTitle;
        return false;
    }
    QStringList Questions;
};

TEST_P(OpenItemCardFile, WithoutAgedAccountsOnlyTheFoldedOpenItemPanelIsOffered)
{
    auto form = Open();
    auto* oi = Child<TCollapsePanel>(*form, "cpnlOI");
    auto* group = Child<QWidget>(*form, "cgrpAccounts");
    EXPECT_FALSE(Child<QWidget>(*form, "cpnlBBF")->isVisibleTo(form.get()));
    EXPECT_FALSE(Child<QCheckBox>(*form, "cboxHideAgedAccounts")->isVisibleTo(form.get()));
    EXPECT_EQ(oi->Caption(), "Trading Accounts");
    EXPECT_FALSE(form->OIVisible());
    EXPECT_EQ(oi->height(), form->ScaleValue(30));
    // The group is a margin of 4 plus the folded panel of 30. Each part is scaled on its own and
    // then added, because scaling the sum could round differently.
    EXPECT_EQ(group->height(), form->ScaleValue(4) + form->ScaleValue(30));

    // Taken while the panel is folded, so the later comparison measures growth alone: 88 - 30 = 58
    // at scale 1.
    const int formHeight = form->height();
    QTest::mouseClick(oi->Header(), Qt::LeftButton);
    EXPECT_TRUE(form->OIVisible());
    EXPECT_EQ(oi->height(), form->ScaleValue(88));
    EXPECT_EQ(group->height(), form->ScaleValue(4) + form->ScaleValue(88));
    EXPECT_EQ(form->height(), formHeight + form->ScaleValue(88) - form->ScaleValue(30))
        << "the form grows with the group";
    // Folding through the property must give the same height as folding by the header.
    form->SetOIVisible(false);
    EXPECT_EQ(oi->height(), form->ScaleValue(30));
}

TEST_P(OpenItemCardFile, TickingCustomerOnANewEntryShowsTheFirstAccountsOptions)
{
    auto form = Open();
    form->SetOIVisible(true);
    QTest::mouseClick(Child<QToolButton>(*form, "btnNew"), Qt::LeftButton);
    Child<QLineEdit>(*form, "edtName")->setText("Tui Station");
    auto* combo = Child<QComboBox>(*form, "cboxCustomerOI");
    QTest::mouseClick(Child<QCheckBox>(*form, "chkCustomerOI"), Qt::LeftButton);
    // Nobody chose an account in the combo box: ticking the box alone must pick the first one and
    // link the entry to it.
    EXPECT_EQ(form->CardFile().AccountID(clOICustomer), fOpenItem.Customers);
    EXPECT_EQ(combo->currentText(), "Trade Debtors");
    auto* pages = Child<QTabWidget>(*form, "nbkCardFile");
    ASSERT_TRUE(pages->isTabVisible(2));
    EXPECT_FALSE(pages->isTabVisible(3));
    auto* book = Child<QTabWidget>(*form, "nbkCustomerOptions");
    EXPECT_EQ(book->currentWidget(), Child<QWidget>(*form, "fpnlCustomerOI"));
    EXPECT_TRUE(book->tabBar()->isHidden()) << "no aged accounts, no sub-tabs";
    TfrmAcctOption* options = Options(*form, "fpnlCustomerOI");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Child<QComboBox>(*options, "cboxTradingTerms")->currentText(), "30 day");
    // Compares addresses, not values. The entry must hold the very option object the sub-form
    // edits, otherwise the limit typed below would not reach SaveEntry.
    EXPECT_EQ(form->CardFile().Option(clOICustomer), &options->Option());

    Child<TMvCurrencyEdit>(*options, "edtCreditLimit")->SetValue(2500);
    ASSERT_TRUE(form->SaveEntry());
    // Read from the database after the save, because the new entry has no sub-account row before
    // that. A result of 0 would mean the link was not stored.
    const int16_t sub = SubAccountOf(form->CardFile().Id(), fOpenItem.Customers);
    ASSERT_NE(sub, 0);
    // A fresh option object is loaded for the same account and sub-account, so the check sees the
    // stored limit and not the one still held by the form.
    TAccountOption stored;
    stored.Init(fOpenItem.Customers, sub, true);
    EXPECT_EQ(stored.CreditLimit(), 2500);
}

TEST_P(OpenItemCardFile, AChangedOptionPutsTheEntryIntoEditMode)
{
    // No account is passed, so Entry sets no link here; the customer options expected below rest
    // on what the books already hold for id 501. Nothing is selected either, so the form must show
    // this entry on opening.
    Entry("Hill Country Stock", clOICustomer, 0, 501);
    auto form = Open();
    auto* save = Child<QPushButton>(*form, "btnSave");
    // Filling the option controls must not count as a user's change. If it did, the save button
    // would already be enabled and the click below would prove nothing.
    EXPECT_FALSE(save->isEnabled()) << "showing the options changes nothing";
    TfrmAcctOption* options = Options(*form, "fpnlCustomerOI");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Child<QComboBox>(*options, "cboxTradingTerms")->currentText(), "30 day");
    QTest::mouseClick(Child<QCheckBox>(*options, "chkPrintStatement"), Qt::LeftButton);
    EXPECT_TRUE(save->isEnabled());
}

TEST_P(OpenItemCardFile, AnOpenSubAccountClosesAndReopensFromItsButton)
{
    const uint32_t id = Entry("Kea Downs", clOICustomer, int16_t(fOpenItem.Customers));
    // Without this step the sub-account would show "Not In Use" instead of "Open", as it does in
    // the test that opens one.
    StartOpenItemSubAccount(*fDb, fOpenItem.Customers, SubAccountOf(id, fOpenItem.Customers),
                            OpenItemFixtureMonth());
    auto form = Open();
    Select(*form, "Kea Downs");
    ExpectState(*form, "CustomerOI", "Open", fGreen, "Close");
    auto* button = Child<QToolButton>(*form, "btnCustomerOpenCloseOI");
    QTest::mouseClick(button, Qt::LeftButton);
    ExpectState(*form, "CustomerOI", "Closed", fRed, "Reopen");
    QTest::mouseClick(button, Qt::LeftButton);
    ExpectState(*form, "CustomerOI", "Open", fGreen, "Close");
}

TEST_P(AgedCardFile, AnAgedSupplierOpensInTheRunningStatementPeriodWhenTheUserAgrees)
{
    // A supplier account whose statements already run, from 1 January 2011.
    const int16_t creditors = AddAccount(11, atCreditPurchase, "Stock Creditors");
    // This first supplier exists to carry the running statements. The second one, added below,
    // gets no such rows and is the one opened through the form.
    const uint32_t first = Entry("Farm Supplies", clBBFSupplier, creditors);
    const int16_t firstSub = SubAccountOf(first, creditors);
    // The period and terms written here are what the question later quotes: "30 day" and
    // "01/01/2011".
    AppendLedgerRow(*fDb, "AccStmt",
                    {{"SubAccount ID", firstSub},
                     {"Period", fAged.StatementStart.ToDateTime()},
                     {"Trading Terms", int(ttt30days)}});
    AppendLedgerRow(*fDb, "Accper",
                    {{"Account ID", creditors},
                     {"SubAccount ID", firstSub},
                     {"Period", fAged.StatementStart.ToDateTime()},
                     {"Balance_Value", 0},
                     {"Reconciled", false},
                     {"Closed", false}});
    Entry("Weka Feeds", clBBFSupplier, creditors);

    auto form = Open(creditors);
    Select(*form, "Weka Feeds");
    ExpectState(*form, "SupplierBBF", "Not In Use", QColor(Qt::black), "Open");
    TBoxAnswerer boxes;
    // Answers are used in order, one for each box: the first click is refused and the second
    // accepted.
    boxes.Answers = {"btnNo", "btnYes"};
    auto* button = Child<QToolButton>(*form, "btnSupplierOpenCloseBBF");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // Copied before the second click, as that click brings up another box and Last() would then
    // refer to it.
    const QString question = boxes.Last().Text;
    EXPECT_TRUE(question.startsWith("Sub-account will be opened in the current 30 day"))
        << qPrintable(question);
    EXPECT_TRUE(question.contains("statement period starting 01/01/2011.")) << qPrintable(question);
    EXPECT_TRUE(question.endsWith("OK to open Weka Feeds?")) << qPrintable(question);
    // A refusal must leave the sub-account as it was, so the same button can ask again.
    ExpectState(*form, "SupplierBBF", "Not In Use", QColor(Qt::black), "Open");
    QTest::mouseClick(button, Qt::LeftButton);
    ExpectState(*form, "SupplierBBF", "Open", fGreen, "Close");
}

TEST_P(AgedCardFile, HidingAgedAccountsAndTheEntryTypesFoldThePanels)
{
    // Adds an open-item account to books that have aged ones, so both panels have something to
    // offer and can be tested against each other.
    AddAccount(12, atOpenItemCreditSale, "Trade Debtors");
    Entry("Hill Station", clBBFCustomer, 0, 101);
    auto form = Open();
    auto* hide = Child<QCheckBox>(*form, "cboxHideAgedAccounts");
    auto* aged = Child<TCollapsePanel>(*form, "cpnlBBF");
    auto* group = Child<QWidget>(*form, "cgrpAccounts");
    ASSERT_TRUE(hide->isVisibleTo(form.get()));
    // Aged accounts start out hidden, so the click further down unticks the box and reveals them.
    EXPECT_TRUE(hide->isChecked());
    EXPECT_FALSE(aged->isVisibleTo(form.get()));
    EXPECT_FALSE(form->BBFVisible());
    EXPECT_FALSE(Child<QTabWidget>(*form, "nbkCardFile")->isTabVisible(2))
        << "an aged customer alone is not shown while aged accounts are hidden";

    // Unfolded first so that revealing the aged panel can be shown not to disturb it.
    form->SetOIVisible(true);
    QTest::mouseClick(hide, Qt::LeftButton);
    EXPECT_TRUE(form->BBFVisible());
    EXPECT_TRUE(aged->isVisibleTo(form.get()));
    EXPECT_FALSE(aged->Collapsed());
    EXPECT_TRUE(form->OIVisible()) << "the open-item panel keeps its state";
    // Both panels are now unfolded, which at scale 1 gives 4 + 2 * 88 = 180.
    EXPECT_EQ(group->height(), form->ScaleValue(4) + 2 * form->ScaleValue(88));
    auto* book = Child<QTabWidget>(*form, "nbkCustomerOptions");
    EXPECT_TRUE(Child<QTabWidget>(*form, "nbkCardFile")->isTabVisible(2));
    EXPECT_FALSE(book->tabBar()->isHidden());
    // The entry is an aged customer without an open-item link, so sub-tab 0 stays hidden and
    // sub-tab 1, titled with the account's name, is the current one.
    EXPECT_FALSE(book->isTabVisible(0));
    EXPECT_TRUE(book->isTabVisible(1));
    EXPECT_EQ(book->tabText(1), "Stock Debtors");
    EXPECT_EQ(book->currentIndex(), 1);
    // Its statements have begun: the link can no longer be cleared or moved.
    EXPECT_FALSE(Child<QCheckBox>(*form, "chkCustomerBBF")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(*form, "cboxCustomerBBF")->isEnabled());
    // Nor is it opened or closed while the entry is edited.
    auto* openClose = Child<QToolButton>(*form, "btnCustomerOpenCloseBBF");
    EXPECT_TRUE(openClose->isEnabled());
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    EXPECT_FALSE(openClose->isEnabled());
    QTest::mouseClick(Child<QPushButton>(*form, "btnCancel"), Qt::LeftButton);
    EXPECT_TRUE(openClose->isEnabled());

    auto* show = Child<QComboBox>(*form, "cboxShow");
    // Showing one kind of account unfolds its panel and folds the other. The items are found by
    // account name plus type; a text that is not found gives -1, which would clear the combo box
    // instead of choosing.
    show->setCurrentIndex(show->findText("Trade Debtors (Customer)"));
    EXPECT_TRUE(form->OIVisible());
    EXPECT_TRUE(aged->Collapsed());
    show->setCurrentIndex(show->findText("Stock Debtors (Aged Customer)"));
    EXPECT_FALSE(form->OIVisible());
    EXPECT_FALSE(aged->Collapsed());
    // Folding by the chosen entry type must not tick the hide box: a folded aged panel is still
    // offered, a hidden one is not.
    EXPECT_FALSE(hide->isChecked());
}

TEST_P(OpenItemCardFile, AnAccountErrorOpensTheFoldedOpenItemPanel)
{
    Entry("Kea Downs", clOICustomer, int16_t(fOpenItem.Customers));
    auto form = Open();
    Select(*form, "Kea Downs");
    ASSERT_FALSE(form->OIVisible());
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    // Leaving an account needs the data to itself, which another user holds.
    fSignal.SetAllowDatabaseReorganise(false);
    // The removal is tried while the entry is in edit mode and must be refused. The message has to
    // name the cause, the folded panel has to open so the user sees the box concerned, and the
    // tick has to come back because the link still stands.
    QTest::mouseClick(Child<QCheckBox>(*form, "chkCustomerOI"), Qt::LeftButton);
    const QString error = Child<TMvValidation>(*form, "Validation")->Label()->text();
    EXPECT_TRUE(error.startsWith("Cannot remove from customers")) << qPrintable(error);
    EXPECT_TRUE(form->OIVisible());
    EXPECT_TRUE(Child<QCheckBox>(*form, "chkCustomerOI")->isChecked());
}

TEST_P(AgedCardFile, ARefreshRereadsTheAgedOptions)
{
    Entry("Hill Station", clBBFCustomer, 0, 101);
    auto form = Open();
    form->SetBBFVisible(true);
    TfrmAcctOption* options = Options(*form, "fpnlCustomerBBF");
    ASSERT_NE(options, nullptr);
    // Found once and read again after the refresh, so the refresh must update this control in
    // place and not replace the sub-form.
    auto* limit = Child<TMvCurrencyEdit>(*options, "edtCreditLimit");
    EXPECT_EQ(limit->Value(), 0);
    // A second option object on the same account and sub-account stands for a change made
    // elsewhere. The form knows nothing of it until the announcement below.
    TAccountOption other;
    other.Init(int16_t(fAged.Debtors), int16_t(fAged.HillStation), true);
    other.SetCreditLimit(900);
    other.Update(false);
    // Sent after the update, since the form reads the stored options again when it hears this. In
    // the other order it would still find 0 and not 900.
    TNewSignalClient::Announce("rCFC", "B", 0, nullptr);
    EXPECT_EQ(limit->Value(), 900);
}

TEST_P(OpenItemCardFile, OpeningAnOpenItemSubAccountAsksFirst)
{
    Entry("Kea Downs", clOICustomer, int16_t(fOpenItem.Customers));
    auto form = Open();
    Select(*form, "Kea Downs");
    ExpectState(*form, "CustomerOI", "Not In Use", QColor(Qt::black), "Open");
    // Shared ownership lets the test read the recorded questions after the service has been
    // unregistered.
    auto messages = std::make_shared<TRefusingMessages>();
    TQvMessageService::Register(messages);
    QTest::mouseClick(Child<QToolButton>(*form, "btnCustomerOpenCloseOI"), Qt::LeftButton);
    // Unregistered before the first ASSERT, which would otherwise leave the test early with this
    // refusing service still in place.
    TQvMessageService::Register(nullptr);
    ASSERT_EQ(messages->Questions.size(), 1);
    EXPECT_TRUE(messages->Questions[0].endsWith("OK to open Kea Downs?"))
        << qPrintable(messages->Questions[0]);
    ExpectState(*form, "CustomerOI", "Not In Use", QColor(Qt::black), "Open");
}

TEST_P(LedgerCardFile, BooksNotYetStartedAskForTheirStartThenForTheSubAccountsFirstMonth)
{
    const int16_t creditors = AddAccount(11, atCreditPurchase, "Wool Creditors");
    Entry("Weka Feeds", clBBFSupplier, creditors);
    auto form = Open();
    Select(*form, "Weka Feeds");
    QStringList shown;
    // Both handlers are set before the click, because the two forms appear and are answered while
    // that click is still being handled. They capture locals by reference, which is sound as long
    // as the click finishes within this test.
    WhenShown<TfrmStartPeriod>([&](TfrmStartPeriod& f) {
        shown << f.windowTitle();
        QTest::mouseClick(Child<QPushButton>(f, "btnOK"), Qt::LeftButton);
    });
    WhenShown<TfrmAccountStart>([&](TfrmAccountStart& f) {
        shown << f.windowTitle();
        EXPECT_EQ(Child<QLabel>(f, "showAccount")->text(), "Wool Creditors - Weka Feeds");
        auto* list = Child<QListView>(f, "lboxPeriods");
        // Row 1 is the second period in the list, so the test makes a choice of its own before
        // pressing OK.
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::mouseClick(Child<QPushButton>(f, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(*form, "btnSupplierOpenCloseBBF"), Qt::LeftButton);
    // Comparing the whole list checks the order as well as the number of forms: the start of the
    // books comes first, and each form is shown once.
    EXPECT_EQ(shown,
              QStringList({"Set First Period for Data", "Set First Period for the Account"}));
    ExpectState(*form, "SupplierBBF", "Open", fGreen, "Close");
}

// The form on a monitor of another scale.
class TScaledCardFile : public TfrmCardFileSetup
{
public:
    using TfrmCardFileSetup::TfrmCardFileSetup;
    // Replaces the real monitor's scale with one the test controls. While the base constructor
    // runs, C++ still calls the base version, so this takes effect once construction is complete.
    float ScaleFactor() const override { return FScale; }
    // The scale is changed before the form is told, so sizes worked out during the notification
    // use the new value. The old resolution is given as 96, so this fits a move away from scale 1;
    // 144 gives 144 / 96 = 1.5.
    void MoveToMonitor(int aDpi)
    {
        FScale = float(aDpi) / 96;
        FormBaseAfterMonitorDpiChanged(96, aDpi);
    }

private:
    float FScale = 1;
};

TEST_P(OpenItemCardFile, OnAMonitorOfAnotherScaleThePanelsFoldAndTakeItsSizes)
{
    Entry("Kea Downs", clOICustomer, int16_t(fOpenItem.Customers));
    TScaledCardFile form(*fDb, 64);
    form.show();
    Select(form, "Kea Downs");
    form.SetOIVisible(true);
    // The starting point at scale 1, against which the sizes after the move are compared.
    ASSERT_EQ(Child<QWidget>(form, "cpnlOI")->height(), 88);
    TfrmAcctOption* options = Options(form, "fpnlCustomerOI");
    ASSERT_NE(options, nullptr);
    QList<int> told;
    // Hooks the sub-form and not the main form, so an entry in the list shows that the change was
    // passed on to it. Only the new resolution is kept.
    options->OnAfterMonitorDpiChanged = [&told](TMvFormBase*, int, int aNewDpi) {
        told << aNewDpi;
    };
    form.MoveToMonitor(144);
    // The hosted options sub-form is told too.
    EXPECT_EQ(told, QList<int>{144});
    // The panel was unfolded before the move, so this shows that a change of scale folds it.
    EXPECT_FALSE(form.OIVisible());
    // At scale 1.5 the folded height is 30 * 1.5 = 45, and in the next check the margin is 4 * 1.5
    // = 6.
    EXPECT_EQ(Child<QWidget>(form, "cpnlOI")->height(), 45);
    EXPECT_EQ(Child<QWidget>(form, "cgrpAccounts")->height(), 6 + 45);
    form.SetOIVisible(true);
    // Unfolding after the move must use the new scale as well: 88 * 1.5 = 132.
    EXPECT_EQ(Child<QWidget>(form, "cpnlOI")->height(), 132);
}

// TEST_P cases run when their fixture is instantiated, so a new fixture class needs a line of its
// own here.
QV_ON_EACH_ENGINE(OpenItemCardFile);
QV_ON_EACH_ENGINE(LedgerCardFile);
QV_ON_EACH_ENGINE(AgedCardFile);

} // namespace
