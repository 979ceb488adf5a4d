/*
 * Checks what the card file form shows, permits and stores, from its grids, masks and tabs to
 * account links, printing and signals. Most tests store entries through a TClient, open the form,
 * work its controls, and then compare the form's own entry or the database with what is expected.
 * Where storage matters, a second TClient or a query reads the result, so that a value kept only
 * in the form does not pass. Accounts, periods and transactions that a test needs are set up
 * before the form opens. Message boxes are caught by a TBoxAnswerer and examined afterwards.
 */
#include "ui/cardfile/tests/CardFileFormTestSupport.h"

#include "accounting/PPeriodBaseD.h"
#include "ui/controls/MvGrid.h"
#include "ui/forms/MvValid.h"
#include "ui/reports/MvRPSystem.h"
#include "ui/reports/QvPageStore.h"
#include "ui/reports/QvRPCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// Records what the form asks of the options panel of a linked sub-account.
class TRecordingOptionPanel : public ICardFileOptionPanel
{
public:
    // The list belongs to the test and is held by reference, so calls made by the form show up
    // there at once.
    explicit TRecordingOptionPanel(QStringList& aInits)
        : FInits(aInits)
    {}
    QWidget* Widget() override { return &FWidget; }
    void Init(int16_t aAccountID, int16_t aSubAcctID, TAccountType aAccountType) override
    {
        // Written as account/sub-account/type, so one string comparison checks all three
        // arguments.
        FInits << QString("%1/%2/%3").arg(aAccountID).arg(aSubAcctID).arg(int(aAccountType));
    }
    // No option and no change to report, so saving the entry has nothing to take from this panel.
    TAccountOption* Option() override { return nullptr; }
    bool Modified() const override { return false; }

private:
    // A member and not a heap object: the panel has to go before the widget it is placed in, since
    // a Qt parent deletes the children it still has.
    QWidget FWidget;
    QStringList& FInits;
};

class CardFileForm : public TCardFileFormTest
{
protected:
    // Replaces the fixture's simpler Entry. Each entry gets two e-mail addresses, which the tests
    // count on: rows 0 and 1 of the e-mail grid are in use and row 2 is the first free one. The id
    // is read after posting.
    uint32_t Entry(const QString& aName, const QString& aEftAccount = {})
    {
        TClient client(*fDb);
        client.AppendBlankEntry();
        client.SetName(aName);
        client.SetEFTAccountNo(aEftAccount);
        client.AppendBlankEMail();
        client.EMail(0).SetNumber("one@farm.nz");
        client.AppendBlankEMail();
        client.EMail(1).SetNumber("two@farm.nz");
        EXPECT_TRUE(client.PostEntry());
        return client.Id();
    }
    static QString Cell(TfrmCardFileSetup& aForm, int aRow, int aColumn)
    {
        return aForm.grdPhoneOrEmail->model()->index(aRow, aColumn).data().toString();
    }
    static QStandardItem* Item(TfrmCardFileSetup& aForm, int aRow, int aColumn)
    {
        // The cast holds as long as the grid's model is a QStandardItemModel. Setting an item's
        // text or tick raises the model's change signals, which is how the tests stand in for a
        // user's typing.
        return static_cast<QStandardItemModel*>(aForm.grdPhoneOrEmail->model())
            ->item(aRow, aColumn);
    }
};

TEST_P(CardFileForm, ANewEntryOffersTheUsualLocations)
{
    auto form = Open();
    QTest::mouseClick(Child<QToolButton>(*form, "btnNew"), Qt::LeftButton);
    EXPECT_TRUE(Child<QPushButton>(*form, "btnSave")->isEnabled());
    auto* tabs = Child<QTabBar>(*form, "tabPhoneOrEmail");
    // The phone tab has the location in column 0. On the e-mail tab it is in column 1, behind the
    // address, which is why "Email" is looked for there.
    EXPECT_EQ(QStringList({Cell(*form, 0, 0), Cell(*form, 1, 0), Cell(*form, 2, 0)}),
              QStringList({"Work", "Home", "Mobile"}));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Cell(*form, 0, 1), "Email");
    // A new entry has no sub-accounts yet, and their numbers show as 0 rather than blank.
    EXPECT_EQ(Child<QLineEdit>(*form, "edtCustAccountNo")->text(), "0");
    EXPECT_EQ(Child<QLineEdit>(*form, "edtSuppAccountNo")->text(), "0");
}

TEST_P(CardFileForm, AnEftAccountNumberShowsTheNotifyColumnAndMoreRows)
{
    Entry("Able", "12345");
    Entry("Baker");
    auto form = Open();
    auto* grid = Child<TMvGrid>(*form, "grdPhoneOrEmail");
    auto* list = Child<TMvGrid>(*form, "db_grdCardFile");
    Child<QTabBar>(*form, "tabPhoneOrEmail")->setCurrentIndex(1);
    // Row 0 is Able, with an account number, and row 1 is Baker, without. Both have two addresses,
    // so the change from 30 rows to 10 comes from the account number and not from the addresses.
    for (const auto& [row, rows, notify] : {std::tuple(0, 30, true), std::tuple(1, 10, false)}) {
        list->setCurrentIndex(list->model()->index(row, 0));
        EXPECT_EQ(grid->model()->rowCount(), rows);
        EXPECT_EQ(grid->isColumnHidden(3), !notify);
        // The heading is there for Baker too, although the column is hidden.
        EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "EFT\r\nNotify");
        EXPECT_EQ(!Child<QLabel>(*form, "lblRemittanceAdviceEmail")->isHidden(), notify);
    }
}

TEST_P(CardFileForm, EmailAddressesAreNormalisedAndOnlyValidOnesMayBeAccountsAddresses)
{
    Entry("Carter");
    auto form = Open();
    TBoxAnswerer boxes;
    Child<QTabBar>(*form, "tabPhoneOrEmail")->setCurrentIndex(1);
    // Row 2 is the first free one. The domain is put in lower case and the trailing blank removed,
    // while the capital in "Jo" stays.
    Item(*form, 2, 0)->setText("Jo@Farm.NZ ");
    EXPECT_EQ(form->CardFile().EMail(2).Number(), "Jo@farm.nz");
    EXPECT_TRUE(Child<QPushButton>(*form, "btnSave")->isEnabled());

    // A doubtful address brings up a warning.
    Item(*form, 3, 0)->setText("no address");
    ASSERT_FALSE(boxes.Shown.empty());
    EXPECT_EQ(boxes.Last().Title, "The email address you entered may not be valid");
    // The tick is refused with a message and taken back in the grid, and the entry must not have
    // kept it either. The valid address in row 2 accepts the same tick.
    Item(*form, 3, 2)->setCheckState(Qt::Checked);
    EXPECT_EQ(boxes.Last().Title, "Accounts Email cannot be ticked");
    EXPECT_EQ(Item(*form, 3, 2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(form->CardFile().EMail(3).AccountsEmail());
    Item(*form, 2, 2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form->CardFile().EMail(2).AccountsEmail());
}

TEST_P(CardFileForm, TheAccountsEmailHeadingExplainsItselfOnlyOnTheEmailTab)
{
    auto form = Open();
    auto* grid = Child<TMvGrid>(*form, "grdPhoneOrEmail");
    QHeaderView* header = grid->horizontalHeader();
    const auto hover = [header](int aColumn) {
        // The tip of an earlier call has to be gone first, or isVisible would report that one.
        QToolTip::hideText();
        // A tip hides after a short delay.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at(header->sectionViewportPosition(aColumn) + 2, header->height() / 2);
        // The help event is sent straight to the header's viewport, so the test need not move the
        // mouse and wait for the tip to appear.
        QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &help);
        // An empty string stands for no tip.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    Child<QTabBar>(*form, "tabPhoneOrEmail")->setCurrentIndex(1);
    EXPECT_TRUE(hover(2).startsWith("Tick to include the email address when emailing invoices"));
    EXPECT_TRUE(hover(2).endsWith("If no addresses are ticked, the first email address is used."));
    EXPECT_EQ(hover(0), QString());
    Child<QTabBar>(*form, "tabPhoneOrEmail")->setCurrentIndex(0);
    EXPECT_EQ(hover(1), QString());
}

TEST_P(CardFileForm, EmailsAreReorderedWithinTheUsedRows)
{
    Entry("Dray");
    auto form = Open();
    auto* grid = Child<TMvGrid>(*form, "grdPhoneOrEmail");
    auto* down = Child<QToolButton>(*form, "btnEmailDown");
    auto* up = Child<QToolButton>(*form, "btnEmailUp");
    Child<QTabBar>(*form, "tabPhoneOrEmail")->setCurrentIndex(1);
    QTest::mouseClick(Child<QToolButton>(*form, "btnChangeEmailOrder"), Qt::LeftButton);
    EXPECT_TRUE(Child<QLabel>(*form, "lblEmailOrderTip")->isVisibleTo(form.get()));
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // More rows follow in the grid, but they are unused; moving down from row 1 would leave a gap
    // among the addresses.
    EXPECT_FALSE(down->isEnabled()) << "the last used address";
    EXPECT_TRUE(up->isEnabled());
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_FALSE(up->isEnabled());
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_TRUE(form->CardFile().Modified());
    EXPECT_EQ(form->CardFile().EMail(0).Number(), "two@farm.nz");
    EXPECT_EQ(grid->currentIndex().row(), 1);
    QTest::mouseClick(Child<QPushButton>(*form, "btnSave"), Qt::LeftButton);
    EXPECT_FALSE(Child<QLabel>(*form, "lblEmailOrderTip")->isVisibleTo(form.get()));
    TClient stored(*fDb);
    stored.First();
    // Read through a fresh TClient: the new order has been stored, and the entry's main address is
    // now the one moved to the top.
    EXPECT_EQ(stored.EmailAddress(), "two@farm.nz");
}

TEST_P(CardFileForm, AddressTabsAndTheirCaptions)
{
    // Captions may have 12 characters. "Holiday address" has 15 and is cut to 11 plus the
    // ellipsis; "Twelve chars" has exactly 12 and stays whole.
    EXPECT_EQ(TfrmCardFileSetup::ShortenTabCaption("Holiday address"),
              "Holiday add" + QString(QChar(0x2026)));
    EXPECT_EQ(TfrmCardFileSetup::ShortenTabCaption("Twelve chars"), "Twelve chars");
    Entry("Eyre");
    auto form = Open();
    auto* tabs = Child<QTabBar>(*form, "tabAddrLoc");
    // The entry was stored without an address, yet the form shows one tab for it, named Postal.
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Postal");
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    auto* location = Child<QComboBox>(*form, "edtCardAddrLoc");
    location->setCurrentText("Holiday address");
    Child<QLineEdit>(*form, "edtCardAddrTown")->setText("Gore");
    form->SaveEntry();
    EXPECT_EQ(tabs->tabText(0), "Holiday add" + QString(QChar(0x2026)));
    TClient stored(*fDb);
    stored.First();
    // One address, not two: the blank postal tab became the holiday address when its location was
    // changed.
    ASSERT_EQ(stored.AddressCount(), 1);
    EXPECT_EQ(stored.Address(0).Town(), "Gore");

    // The last tab removed leaves a blank postal address.
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>(*form, "btnDeleteAddress"), Qt::LeftButton);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Postal");
    EXPECT_EQ(location->currentText(), "Postal");
}

TEST_P(CardFileForm, MasksAndLabelsFollowTheCountry)
{
    // Country 64 shows the whole account number behind a hyphen, with no separate account label.
    // The other two show a BSB and that label instead. Country 44 has no tax mask, and its tax
    // field is hidden.
    const struct
    {
        uint16_t Country;
        QString TaxMask;
        bool TaxShown;
        QString BsbLabel;
        bool HyphenShown;
    } cases[] = {{64, "999-999-999;0; ", true, "Account number", true},
                 {61, "99 999 999 999;0; ", true, "BSB", false},
                 {44, "", false, "BSB", false}};
    for (const auto& c : cases) {
        auto form = Open(c.Country);
        auto* tax = Child<QLineEdit>(*form, "edtTaxNumber");
        EXPECT_EQ(tax->property("EditMask").toString(), c.TaxMask) << c.Country;
        EXPECT_EQ(tax->isVisibleTo(form.get()), c.TaxShown) << c.Country;
        EXPECT_EQ(Child<QLabel>(*form, "lblPaymentBSB")->text(), c.BsbLabel) << c.Country;
        EXPECT_EQ(!Child<QLabel>(*form, "lblHyphen")->isHidden(), c.HyphenShown);
        EXPECT_EQ(!Child<QLabel>(*form, "lblPaymentAccountNo")->isHidden(), !c.HyphenShown);
    }
    // A typed tax number reaches the entry without the mask's hyphens, and is checked.
    Entry("Fenn");
    auto form = Open(64);
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    auto* tax = Child<QLineEdit>(*form, "edtTaxNumber");
    // This number and the one accepted below differ only in their last digit, so it is the check
    // of the number that refuses it and not its length or form.
    tax->setText("049091851");
    form->SaveEntry();
    EXPECT_EQ(Child<TMvValidation>(*form, "Validation")->Label()->text(),
              "GST number is not valid");
    // A save that fails its checks leaves the entry in edit mode, so the number can be corrected.
    EXPECT_TRUE(Child<QPushButton>(*form, "btnSave")->isEnabled());
    tax->setText("049091850");
    ASSERT_TRUE(form->SaveEntry());
    EXPECT_EQ(form->CardFile().TaxNumber(), "049091850");
}

TEST_P(CardFileForm, SearchFindsNamesWhateverTheirCase)
{
    for (const char* name : {"ALPHA", "BETA FARM", "GAMMA FARM"})
        Entry(name);
    auto form = Open();
    auto* list = Child<TMvGrid>(*form, "db_grdCardFile");
    auto* validation = Child<TMvValidation>(*form, "Validation");
    list->setFocus();
    QTest::keyClicks(list, "farm");
    EXPECT_EQ(Child<QLineEdit>(*form, "edtSearch")->text(), "farm");
    EXPECT_EQ(form->CardFile().Name(), "BETA FARM");
    EXPECT_EQ(validation->Label()->text(), "Search Text found in \"BETA FARM\"");
    QTest::keyClick(list, Qt::Key_F3);
    EXPECT_EQ(form->CardFile().Name(), "GAMMA FARM");
    // GAMMA FARM is the last match, so F3 stays there with a message instead of starting again at
    // BETA FARM.
    QTest::keyClick(list, Qt::Key_F3);
    EXPECT_EQ(form->CardFile().Name(), "GAMMA FARM");
    EXPECT_EQ(validation->Label()->text(), "No more occurrences of search text ");
}

TEST_P(CardFileForm, AReadOnlyFormOffersNoChanges)
{
    Entry("Gale");
    auto form = Open();
    form->SetIsReadOnly(true);
    for (const char* name : {"btnNew", "btnEdit", "btnDelete"})
        EXPECT_FALSE(Child<QToolButton>(*form, name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QLineEdit>(*form, "edtName")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(*form, "edtPaymentBSB")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(*form, "edtCustAccountNo")->isEnabled());
    // The tabs stay usable, since without them a reader could not get to the e-mail addresses or
    // the other postal addresses.
    EXPECT_TRUE(Child<QTabBar>(*form, "tabPhoneOrEmail")->isEnabled());
    EXPECT_TRUE(Child<QTabBar>(*form, "tabAddrLoc")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>(*form, "btnChangeEmailOrder")->isEnabled());
}

// What differs between the embedded engine and a server.
class CardFileFormOnEachEngine : public CardFileForm
{};

// The derived fixture adds nothing but its name, by which the tests that need each engine are told
// apart from those run on the embedded one.
TEST_P(CardFileFormOnEachEngine, RefreshIsOfferedOnlyOnAServer)
{
    auto form = Open();
    EXPECT_EQ(Child<QToolButton>(*form, "btnRefresh")->isVisible(), Remote());
}

TEST_P(CardFileForm, WithoutAgedAccountsTheirPanelIsNotOffered)
{
    // Removed before the form opens, as the form settles which panels to offer from the accounts
    // it finds.
    fDb->Execute(CardFileSql(*fDb, "DELETE FROM <Accounts> WHERE <Account Type> IN (?, ?)"),
                 {int(atCreditSale), int(atCreditPurchase)});
    auto form = Open();
    EXPECT_FALSE(Child<QWidget>(*form, "cpnlBBF")->isVisibleTo(form.get()));
    EXPECT_FALSE(Child<QCheckBox>(*form, "cboxHideAgedAccounts")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->BBFVisible());
    // With the aged page gone one page of options is left, so the tab bar has nothing to choose
    // between.
    EXPECT_FALSE(Child<QTabWidget>(*form, "nbkCustomerOptions")->tabBar()->isVisibleTo(form.get()));
}

TEST_P(CardFileForm, TickingCustomerLinksTheFirstCustomerAccount)
{
    auto form = Open();
    auto* pages = Child<QTabWidget>(*form, "nbkCardFile");
    QTest::mouseClick(Child<QToolButton>(*form, "btnNew"), Qt::LeftButton);
    // Page 2 is hidden until the entry has a link, and appears once the box below is ticked.
    EXPECT_FALSE(pages->isTabVisible(2));
    Child<QLineEdit>(*form, "edtName")->setText("Hay");
    auto* box = Child<QCheckBox>(*form, "chkCustomerOI");
    ASSERT_TRUE(box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    // Ticking the box is enough: the first customer account is taken, with no choice in the combo
    // box.
    EXPECT_EQ(form->CardFile().AccountID(clOICustomer), fCustomers);
    EXPECT_EQ(Child<QComboBox>(*form, "cboxCustomerOI")->currentText(), "Debtors");
    EXPECT_TRUE(pages->isTabVisible(2));
    ASSERT_TRUE(form->SaveEntry());
    // Saving has created one sub-account, under the account that was linked.
    EXPECT_EQ(Rows("SELECT <Account ID> FROM <Accsub>", {}),
              QStringList({QString::number(fCustomers)}));
}

TEST_P(CardFileForm, ALinkedSubAccountShowsItsOptionsPanel)
{
    auto form = Open();
    QStringList inits;
    // Open cleared the factory, so it is set here, before the box is ticked and the form asks for
    // a panel.
    form->OptionPanelFactory = [&](QWidget*) {
        return std::make_unique<TRecordingOptionPanel>(inits);
    };
    QTest::mouseClick(Child<QToolButton>(*form, "btnNew"), Qt::LeftButton);
    Child<QLineEdit>(*form, "edtName")->setText("Wade");
    QTest::mouseClick(Child<QCheckBox>(*form, "chkCustomerOI"), Qt::LeftButton);
    ASSERT_NE(form->OptionPanel(0), nullptr);
    // The panels are indexed by link: 0 is the open-item customer just ticked, 1 the open-item
    // supplier, which has no link and so no panel.
    EXPECT_EQ(form->OptionPanel(1), nullptr);
    EXPECT_EQ(form->OptionPanel(0)->Widget()->parentWidget(),
              Child<QWidget>(*form, "fpnlCustomerOI"));
    // Sub-account 0, because the entry is not stored yet. After the save the panel is set up again
    // with the number the sub-account was given, 1.
    EXPECT_EQ(inits.last(), QString("%1/0/%2").arg(fCustomers).arg(int(atOpenItemCreditSale)));
    ASSERT_TRUE(form->SaveEntry());
    EXPECT_EQ(inits.last(), QString("%1/1/%2").arg(fCustomers).arg(int(atOpenItemCreditSale)));
    // The aged term rule is the entry's; an open-item sub-account may take any term.
    EXPECT_TRUE(form->OptionPanel(0)->OKToChangeTerm(fCustomers, 1, 3));
}

TEST_P(CardFileForm, AgedLinksAreRefusedOnceOpenItemAccountsExist)
{
    auto form = Open();
    TBoxAnswerer boxes;
    QTest::mouseClick(Child<QToolButton>(*form, "btnNew"), Qt::LeftButton);
    Child<QLineEdit>(*form, "edtName")->setText("Voss");
    auto* box = Child<QCheckBox>(*form, "chkSupplierBBF");
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Title,
              "Cannot create new aged trading accounts. Open item accounts have been started. ");
    // The refusal is complete: the tick is taken back and the entry has no aged supplier account.
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(form->CardFile().AccountID(clBBFSupplier), 0);
    EXPECT_TRUE(form->OpenItemAccountsPermitted());
}

TEST_P(CardFileForm, ALinkWithTransactionsCannotBeClearedOrMoved)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName("Irwin");
    client.SetAccountID(clBBFCustomer, fAgedCustomers);
    ASSERT_TRUE(client.PostEntry());
    // Posted to the sub-account the entry got when stored, and before the form opens and works out
    // which links are fixed.
    AddTransaction(fAgedCustomers, client.SubAcctID(clBBFCustomer));
    auto form = Open();
    EXPECT_TRUE(Child<QCheckBox>(*form, "chkCustomerBBF")->isChecked());
    // The customer link is still ticked but can be neither cleared nor moved to another account,
    // and the entry cannot be deleted. The supplier side has no transactions and stays free.
    EXPECT_FALSE(Child<QCheckBox>(*form, "chkCustomerBBF")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(*form, "cboxCustomerBBF")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(*form, "chkSupplierBBF")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>(*form, "btnDelete")->isEnabled());
}

TEST_P(CardFileForm, AnEntryEditedElsewhereStaysInBrowseMode)
{
    // Exclusive use is given up first, so that a second connection can open the same books.
    fDb->SetExclusive(false);
    const uint32_t id = Entry("Jones");
    auto second = Connect();
    TClient other(*second);
    ASSERT_TRUE(other.FindKey({id}));
    // The other connection holds the entry's lock, so Edit must leave the form browsing, with its
    // list still usable.
    ASSERT_TRUE(other.LockForEdit());
    auto form = Open();
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    EXPECT_FALSE(Child<QPushButton>(*form, "btnSave")->isEnabled());
    EXPECT_TRUE(Child<TMvGrid>(*form, "db_grdCardFile")->isEnabled());
    // Cancelling releases the lock, and the same click now succeeds.
    other.Cancel();
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    EXPECT_TRUE(Child<QPushButton>(*form, "btnSave")->isEnabled());
}

TEST_P(CardFileForm, ClosingSavesTheEntryOrStaysOpenWhenItIsInvalid)
{
    Entry("Kemp");
    auto form = Open();
    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    Child<QLineEdit>(*form, "edtContact")->setText("Sam");
    Child<QLineEdit>(*form, "edtName")->clear();
    // The blank name fails its check, so the form refuses to close and the typed contact is kept.
    // With the name restored, closing stores the contact without a click on Save.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(Child<TMvValidation>(*form, "Validation")->Label()->text(), "Entry cannot be blank");
    Child<QLineEdit>(*form, "edtName")->setText("Kemp");
    EXPECT_TRUE(form->close());
    EXPECT_EQ(Rows("SELECT <Client Contact> FROM <Client>", {}), QStringList({"Sam"}));
}

TEST_P(CardFileForm, PrintPreviewListsTheCardFile)
{
    Entry("Lowe");
    Entry("Moss");
    auto form = Open();
    form->OnReportControl = [](TQvReportControl& aControl) {
        TMvReportSystem& system = aControl.ReportSystem();
        // The modal option is cleared and the others are kept. A modal preview would hold up the
        // trigger call until somebody closed it.
        system.SetSystemOptions(system.SystemOptions() & ~soPreviewModal);
    };
    Child<QToolButton>(*form, "btnPrint")
        ->menu()
        ->findChild<QAction*>("mtmPrintPreview")
        ->trigger();
    ASSERT_TRUE(form->LastReportPages());
    ASSERT_GE(form->LastReportPages()->PageCount(), 1);
    const QString text = form->LastReportPages()->Page(0).TextLines().join('\n');
    EXPECT_TRUE(text.contains("Lowe")) << qPrintable(text);
    // The entries were added in this order too, so the check asks only that Lowe is printed before
    // Moss.
    EXPECT_LT(text.indexOf("Lowe"), text.indexOf("Moss"));
}

TEST_P(CardFileForm, AddingOneEntryAnswersItsNameAndId)
{
    {
        TfrmCardFileSetup form(*fDb, 64);
        // Execute_New runs the form and returns once it has ended, so the clicks are queued
        // beforehand and take place inside its event loop.
        QTimer::singleShot(0, &form, [&] {
            EXPECT_EQ(form.edtName->text(), "Nash");
            EXPECT_FALSE(form.chkTrading[0]->isEnabled());
            form.btnCancel->click();
        });
        // Starting values that show what a cancelled call touches: the id is set to 0, while the
        // name keeps what it had.
        QString name = "unchanged";
        uint32_t id = 99;
        EXPECT_EQ(form.Execute_New("Nash", name, id), int(QDialog::Rejected));
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(name, "unchanged");
    }
    TfrmCardFileSetup form(*fDb, 64);
    QTimer::singleShot(0, &form, [&] {
        // The name answered has to be the one that was saved, not the one the form was started
        // with.
        form.edtName->setText("Nash Bros");
        form.btnSave->click();
    });
    QString name;
    uint32_t id = 0;
    EXPECT_EQ(form.Execute_New("Nash", name, id), int(QDialog::Accepted));
    EXPECT_EQ(name, "Nash Bros");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Rows("SELECT <Client Id>, <Client Name> FROM <Client>", {}),
              QStringList({QString("%1|Nash Bros").arg(id)}));
}

TEST_P(CardFileForm, AFormForOneAgedAccountListsItsEntriesAndShowsTheAgedPanel)
{
    TClient client(*fDb);
    for (const char* name : {"Owen", "Page"}) {
        client.AppendBlankEntry();
        client.SetName(name);
        // Only Page is linked to the aged account, so the list must leave Owen out.
        if (QLatin1String(name) == QLatin1String("Page"))
            client.SetAccountID(clBBFCustomer, fAgedCustomers);
        ASSERT_TRUE(client.PostEntry());
    }
    TfrmCardFileSetup form(*fDb, 64);
    form.OptionPanelFactory = nullptr;
    // Set before the form is shown, so that its first list is already limited to this account.
    form.SetAccountID(fAgedCustomers);
    form.show();
    auto* list = Child<TMvGrid>(form, "db_grdCardFile");
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Page");
    // Aged accounts are not hidden here, as the form was opened for one of them.
    EXPECT_FALSE(Child<QCheckBox>(form, "cboxHideAgedAccounts")->isChecked());
    EXPECT_TRUE(Child<QWidget>(form, "cpnlBBF")->isVisibleTo(&form));
    EXPECT_TRUE(form.BBFVisible());
    EXPECT_EQ(form.CardFile().Name(), "Page");
    EXPECT_TRUE(Child<QCheckBox>(form, "chkCustomerBBF")->isChecked());
}

TEST_P(CardFileForm, TheStateOfASubAccountIsShownWithItsButton)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName("Quinn");
    client.SetAccountID(clOICustomer, fCustomers);
    client.SetAccountID(clOISupplier, fSuppliers);
    ASSERT_TRUE(client.PostEntry());
    auto periods = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
    periods->TableOpen();
    periods->DB_Table().Insert();
    periods->SetSystemStart(LedgerTest::Period(2024, 7));
    periods->WriteStartPeriod();
    // Only the customer's sub-account is given a start. The supplier's is linked as well but has
    // none, which is what makes it "Not In Use" below.
    periods->WriteSubAccountStart(fCustomers, client.SubAcctID(clOICustomer),
                                  LedgerTest::Period(2024, 7), 0);
    // Lets go of the period tables before the form reads them.
    periods.reset();

    auto form = Open();
    auto* state = Child<QLineEdit>(*form, "showCustomerStateOI");
    EXPECT_EQ(state->text(), "Open");
    EXPECT_EQ(state->palette().color(QPalette::Text), QColor(0, 0x80, 0));
    // The button offers the opposite of the state shown: Close for an open sub-account, Open for
    // one not in use.
    EXPECT_EQ(Child<QToolButton>(*form, "btnCustomerOpenCloseOI")->toolTip(), "Close");
    EXPECT_TRUE(Child<QToolButton>(*form, "btnCustomerOpenCloseOI")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(*form, "showSupplierStateOI")->text(), "Not In Use");
    EXPECT_EQ(Child<QToolButton>(*form, "btnSupplierOpenCloseOI")->toolTip(), "Open");
    // Without a link there is no state to show and nothing to open or close, so the text is blank
    // and the button disabled.
    EXPECT_EQ(Child<QLineEdit>(*form, "showCustomerStateBBF")->text(), "");
    EXPECT_FALSE(Child<QToolButton>(*form, "btnCustomerOpenCloseBBF")->isEnabled());
}

TEST_P(CardFileForm, ChangesElsewhereRefreshTheListOnceEditingEnds)
{
    Entry("Rowe");
    auto form = Open();
    auto* list = Child<TMvGrid>(*form, "db_grdCardFile");
    Entry("Sims");
    // The entry was stored without the form's knowledge; the announcement is what makes it read
    // its list again.
    TNewSignalClient::Announce("rCFC", "B", 0, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 2);

    QTest::mouseClick(Child<QToolButton>(*form, "btnEdit"), Qt::LeftButton);
    Entry("Tate");
    TNewSignalClient::Announce("CFAFT", "B", 0, nullptr);
    // Tate is already stored, but the refresh waits, as reading the list again would disturb the
    // entry being edited. Cancel ends the edit and brings the count from 2 to 3.
    EXPECT_EQ(list->model()->rowCount(), 2) << "not while an entry is edited";
    QTest::mouseClick(Child<QPushButton>(*form, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(list->model()->rowCount(), 3);
}

TEST_P(CardFileForm, AnOpenerKeepingTheFormHearsOfItsEnd)
{
    auto form = Open();
    int told = 0;
    form->NotifyOnFree = [&told] { ++told; };
    form->close();
    // Closing only hides the form, which the opener still owns. The notice comes when the form is
    // destroyed, and comes once.
    EXPECT_EQ(told, 0);
    form.reset();
    EXPECT_EQ(told, 1);
}

TEST_P(CardFileForm, TheContactsPickerListsEveryAddress)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName(" Udall ");
    client.SetGivenName("Vi");
    for (const QString address : {"vi@udall.nz", "not an address"}) {
        client.AppendBlankEMail();
        // Count less one is the address just appended.
        client.EMail(client.EMailCount() - 1).SetNumber(address);
        client.EMail(client.EMailCount() - 1).SetLocation("Home");
    }
    client.AppendBlankPhone();
    // A phone number that looks like an address, to show that phones are not searched.
    client.Phone(0).SetNumber("a@phone.nz");
    ASSERT_TRUE(client.PostEntry());
    // One row is left of the three: the text that is no address and the phone are passed over. The
    // blanks around the name are trimmed before the given name is added, so " Udall " and "Vi"
    // give "Udall, Vi".
    EXPECT_EQ(FillClientEmailAddressList(*fDb),
              QList<QStringList>(
                  {{"Udall, Vi", "Home", "vi@udall.nz", QString::number(client.Id()), "1000"}}));
}

INSTANTIATE_TEST_SUITE_P(Embedded, CardFileForm, ::testing::Values(TDbServerMode::smEmbedded),
                         ::QvTest::EngineName);
// A suite of its own, so RefreshIsOfferedOnlyOnAServer meets both answers of Remote(), while the
// tests above keep to the embedded engine.
QV_ON_EACH_ENGINE(CardFileFormOnEachEngine);

} // namespace
