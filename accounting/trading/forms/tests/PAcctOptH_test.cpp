/*
 * These tests open the account options form on a real database and check two things side by side:
 * what the widgets show and what form.Option() holds. Each test first stores accounts, layouts and
 * options, then calls Init with an account, a sub-account number (0 for the account itself) and an
 * account type. The rows must be there before Init, because the lists and starting values come
 * from them. After that the tests change widgets and expect the option object to follow, without
 * saving it.
 */
#include "accounting/trading/forms/PAcctOptH.h"

#include "accounting/trading/forms/tests/TradingFormsTestSupport.h"
#include "ui/controls/MvComboBoxPlus.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/forms/MvValid.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Adds layouts and stored options to what the base fixture gives, which includes the open database
// fDb and AddAccount.
class AccountOptionsPanelTest : public TradingFormsTest
{
protected:
    // Adds one row to a layout table. aOpenItem counts for InvoiceLayouts alone and is ignored for
    // another table.
    void AddLayout(const QString& aTable, const QString& aName, bool aOpenItem)
    {
        TDbTable t(fDb.get());
        t.SetTableName(aTable);
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("LayoutName")).SetAsString(aName);
        // The flag decides which accounts are offered the layout: the tests expect atCreditSale to
        // get the rows with false and the open item types those with true.
        if (aTable == QStringLiteral("InvoiceLayouts"))
            t.FieldByName(QStringLiteral("IsOpenItem")).SetAsBoolean(aOpenItem);
        t.Post();
    }
    // Finds the ID the database gave a layout. The layout must exist and its name should be unique
    // within the table, since the first row is read without a check for an empty result.
    int LayoutID(const QString& aTable, const QString& aName)
    {
        TDbQuery q(fDb.get());
        // The table name is put into the SQL text because a parameter can stand for a value but
        // not for an identifier; the layout name is bound as a parameter.
        q.SetSQL(QStringLiteral("SELECT \"LayoutID\" FROM \"%1\" WHERE \"LayoutName\" = :n")
                     .arg(aTable));
        q.SetParam(QStringLiteral("n"), aName);
        q.Open();
        return q.Fields(0).AsInteger();
    }
    // Stores an account's options as the card file would.
    void StoreOptions(int16_t aAccount, const std::function<void(TAccountOption&)>& aSet)
    {
        // The option is set up for the account with 0 as its sub-account, changed by the caller's
        // function and then written, so a form opened later finds it in the database.
        TAccountOption option;
        option.Init(aAccount, 0, true);
        aSet(option);
        option.Update(false);
    }
};

// Stored values that have no row in their list must be replaced both on screen and in the option.
// If just the screen changed, the user would see one value while the option kept another.
TEST_P(AccountOptionsPanelTest, ValuesNotInTheListsFallBackAndTheOptionTakesThem)
{
    const int16_t debtors = AddAccount(40, atCreditSale, QStringLiteral("Stock Debtors"));
    AddLayout(QStringLiteral("InvoiceLayouts"), QStringLiteral("Plain"), false);
    AddLayout(QStringLiteral("InvoiceLayouts"), QStringLiteral("Open items"), true);
    AddLayout(QStringLiteral("InvoiceLayouts"), QStringLiteral("Aged"), false);
    // Terms 0 and a deleted layout; statement layouts: none at all.
    StoreOptions(debtors, [](TAccountOption& o) {
        o.SetCreditLimit(1500);
        // 999 stands for a layout that is gone: no layout added here is expected to have that ID.
        o.SetInvoiceStationery(999);
        o.SetStatementStationery(999);
    });

    TfrmAcctOption form;
    form.Init(debtors, 0, atCreditSale);
    auto* terms = Child<TMvComboBoxPlus>(form, "cboxTradingTerms");
    EXPECT_EQ("30 day", terms->currentText());
    EXPECT_EQ(ttt30days, form.Option().TradingTerms());
    auto* stationery = Child<TMvComboBoxPlus>(form, "cboxInvoiceStationery");
    // Of the three layouts, "Open items" is left out for this account type, leaving "Plain" and
    // "Aged". "Aged" is selected although it was added last, so the first row is not the first one
    // added.
    EXPECT_EQ(2, stationery->count()) << "the aged layouts only";
    EXPECT_EQ("Aged", stationery->currentText());
    EXPECT_EQ(LayoutID(QStringLiteral("InvoiceLayouts"), QStringLiteral("Aged")),
              form.Option().InvoiceStationery());
    // With no statement layouts there is no row to select, hence index -1, yet the option still
    // moves from 999 to 1.
    EXPECT_EQ(-1, Child<TMvComboBoxPlus>(form, "cboxStatementStationery")->currentIndex());
    EXPECT_EQ(1, form.Option().StatementStationery()) << "no layout: the first value is 1";
    EXPECT_EQ("-Not Used-", Child<TMvComboBoxPlus>(form, "cboxPaymentTerms")->currentText());
    EXPECT_EQ(1500, Child<TMvCurrencyEdit>(form, "edtCreditLimit")->Value());
    EXPECT_EQ("1", Child<TMvComboBoxPlus>(form, "cboxBookNum")->currentText());
    // No widget has been touched, so it is the replacing of values during Init that marks the
    // option as modified.
    EXPECT_TRUE(form.Option().Modified());
    // A customer's page: book number and statements, no tax-invoice printing.
    EXPECT_FALSE(Child<QWidget>(form, "pnlBookNumber")->isHidden());
    EXPECT_TRUE(Child<QWidget>(form, "pnlPrintRCTI")->isHidden());
    EXPECT_TRUE(Child<QTabWidget>(form, "pgSettings")->isTabVisible(1));
    EXPECT_TRUE(Child<QWidget>(form, "cboxStatementType")->isHidden());
    EXPECT_TRUE(Child<QWidget>(form, "cboxInvoiceOutput")->isHidden());
}

// The day lookup belongs to the two "specified day" terms. The stored day 0 is not a day of the
// month, so it becomes 1 in the lookup and in the option alike.
TEST_P(AccountOptionsPanelTest, DueDayShowsOnlyForDayOfMonthTermsAndStartsAtTheFirst)
{
    const int16_t customers = AddAccount(41, atOpenItemCreditSale, QStringLiteral("Customers"));
    StoreOptions(customers, [](TAccountOption& o) {
        o.SetPaymentTerms(ptDueSpecifiedDayOfMonth);
        o.SetPaymentTermsDayOfMonth(0);
    });

    TfrmAcctOption form;
    form.Init(customers, 0, atOpenItemCreditSale);
    auto* day = Child<TMvComboBoxPlus>(form, "cboxPaymentTermsDayOfMonth");
    EXPECT_FALSE(day->isHidden());
    EXPECT_FALSE(Child<QLabel>(form, "lblPaymentTermsDayOfMonth")->isHidden());
    EXPECT_EQ("1", day->currentText());
    EXPECT_EQ(1, form.Option().PaymentTermsDayOfMonth());

    auto* terms = Child<TMvComboBoxPlus>(form, "cboxPaymentTerms");
    // RowOf is given the enum's number as text, not the caption. Changing the index in code is
    // enough to update the option and to hide the day lookup.
    terms->setCurrentIndex(terms->RowOf(QString::number(pttDue30days)));
    EXPECT_EQ(pttDue30days, form.Option().PaymentTerms());
    EXPECT_TRUE(day->isHidden());
    terms->setCurrentIndex(terms->RowOf(QString::number(pttDueSpecifiedDayOfNextMonth)));
    EXPECT_FALSE(day->isHidden());
    day->setCurrentIndex(day->RowOf(QStringLiteral("20")));
    EXPECT_EQ(20, form.Option().PaymentTermsDayOfMonth());
}

// For an aged account (atCreditSale) the terms lookup stays hidden while the aged accounts are all
// on 30 days, unless the command line has the support switch. An open item account shows it
// regardless.
TEST_P(AccountOptionsPanelTest, AgedTermsAreOfferedOnlyOnceSomeAgedCustomerLeftThirtyDays)
{
    const int16_t debtors = AddAccount(40, atCreditSale, QStringLiteral("Stock Debtors"));
    const int16_t other = AddAccount(42, atCreditSale, QStringLiteral("Wool Debtors"));
    const int16_t customers = AddAccount(41, atOpenItemCreditSale, QStringLiteral("Customers"));
    StoreOptions(debtors, [](TAccountOption& o) { o.SetTradingTerms(ttt30days); });
    StoreOptions(other, [](TAccountOption& o) { o.SetTradingTerms(ttt30days); });
    // These 14 day terms are in place from the first case on, which still expects a hidden lookup:
    // an open item customer does not count as an aged one.
    StoreOptions(customers, [](TAccountOption& o) { o.SetTradingTerms(ttt14days); });

    struct TCase
    {
        TAccountType Type;
        TTradingTermsType OtherTerms;
        QStringList CommandLine;
        bool Visible;
    };
    const QStringList plain{QStringLiteral("quorvel")};
    // The first argument is the data location; switches follow it.
    const QStringList support{QStringLiteral("quorvel"), QStringLiteral("/data/farm"),
                              QStringLiteral("-S")};
    // In order: both aged accounts on 30 days, hidden; the same with -S, shown; the other account
    // on 7 days, shown even though the account being opened is itself on 30; an open item account,
    // shown with both aged ones back on 30.
    for (const TCase& c :
         {TCase{atCreditSale, ttt30days, plain, false},
          TCase{atCreditSale, ttt30days, support, true}, TCase{atCreditSale, ttt7days, plain, true},
          TCase{atOpenItemCreditSale, ttt30days, plain, true}}) {
        // Stored again for each case, because the database outlives the loop body and the 7 days
        // of the third case would otherwise reach the fourth.
        StoreOptions(other, [&](TAccountOption& o) { o.SetTradingTerms(c.OtherTerms); });
        // The form gets its command line from this function, so a case can set switches without
        // touching the arguments of the test process. The reference to c holds, as the form dies
        // within the same pass.
        TfrmAcctOption form(nullptr, [&] { return c.CommandLine; });
        form.Init(c.Type == atCreditSale ? debtors : customers, 0, c.Type);
        EXPECT_EQ(c.Visible, !Child<QWidget>(form, "cboxTradingTerms")->isHidden())
            << c.Type << " " << c.OtherTerms << " " << c.CommandLine.join(' ').toStdString();
        EXPECT_EQ(c.Visible, !Child<QWidget>(form, "lblTradingTerms")->isHidden());
    }
}

// The options are stored for the account itself while the form is opened on sub-account 3 of it.
TEST_P(AccountOptionsPanelTest, SupplierSubAccountPrintsTaxInvoicesAndHasNoStatements)
{
    const int16_t suppliers = AddAccount(50, atOpenItemCreditPurchase, QStringLiteral("Suppliers"));
    AddLayout(QStringLiteral("InvoiceLayouts"), QStringLiteral("Open items"), true);
    StoreOptions(suppliers, [](TAccountOption& o) { o.SetPrintRCTI(true); });

    TfrmAcctOption form;
    form.Init(suppliers, 3, atOpenItemCreditPurchase);
    EXPECT_FALSE(Child<QWidget>(form, "pnlPrintRCTI")->isHidden());
    EXPECT_TRUE(Child<QCheckBox>(form, "chkPrintRCTI")->isChecked());
    EXPECT_FALSE(Child<QWidget>(form, "pnlRCTIDisclaimer")->isHidden());
    // The text looked for begins with a blank because a name is filled in before it; the next
    // check makes sure that no placeholder was left behind.
    EXPECT_TRUE(Child<QPlainTextEdit>(form, "memDisclaimerRCTI")
                    ->toPlainText()
                    .contains(QStringLiteral(" can print Recipient Created Tax Invoices from "
                                             "transactions entered in Supplier Subaccounts.")));
    EXPECT_FALSE(Child<QPlainTextEdit>(form, "memDisclaimerRCTI")->toPlainText().contains("%s"));
    EXPECT_FALSE(Child<QTabWidget>(form, "pgSettings")->isTabVisible(1));
    EXPECT_TRUE(Child<QWidget>(form, "pnlBookNumber")->isHidden());
    EXPECT_TRUE(Child<QWidget>(form, "pnlTop")->isHidden());
    // The counterpart of the aged case above: an open item account is offered the open item
    // layout.
    EXPECT_EQ("Open items", Child<TMvComboBoxPlus>(form, "cboxInvoiceStationery")->currentText());
    // Payment terms, then the tax invoices, then the stationery.
    const auto top = [&](const char* name) { return Child<QWidget>(form, name)->y(); };
    // The form must be shown before positions are compared, since the layout places the panels
    // only then. The lambda reads y() at each call, so defining it earlier does no harm.
    form.show();
    EXPECT_LT(top("pnlPaymentTerms"), top("pnlPrintRCTI"));
    EXPECT_LT(top("pnlPrintRCTI"), top("pnlStationary"));
    EXPECT_LT(top("pnlStationary"), top("pnlRCTIDisclaimer"));

    Child<QCheckBox>(form, "chkPrintRCTI")->setChecked(false);
    EXPECT_FALSE(form.Option().PrintRCTI());
}

// A refused choice goes through two states: at first the lookup keeps the refused text with a
// message beside it while the option is unchanged, and on leaving the lookup the text returns to
// the option's value.
TEST_P(AccountOptionsPanelTest, RefusedTermsAreToldBesideTheLookupAndSnapBackOnLeaving)
{
    const int16_t customers = AddAccount(41, atOpenItemCreditSale, QStringLiteral("Customers"));
    StoreOptions(customers, [](TAccountOption& o) { o.SetTradingTerms(ttt30days); });

    TfrmAcctOption form;
    QStringList asked;
    // Stands in for the check on changing terms: it notes each question as
    // account/sub-account/terms and agrees to 7 days alone.
    form.SetOKToChangeTerm([&](int16_t aAccount, int16_t aSub, TTradingTermsType aTerms) {
        asked << QStringLiteral("%1/%2/%3").arg(aAccount).arg(aSub).arg(aTerms);
        return aTerms == ttt7days;
    });
    form.Init(customers, 4, atOpenItemCreditSale);
    form.show();
    // The lookup can lose focus only if it had it, and for that the window has to be active.
    QApplication::setActiveWindow(&form);
    auto* terms = Child<TMvComboBoxPlus>(form, "cboxTradingTerms");
    terms->setFocus();

    terms->setCurrentIndex(terms->RowOf(QString::number(ttt14days)));
    // One entry shows that Init asked nothing about the stored 30 days. The 4 is the sub-account
    // given to Init and the 2 is the number of ttt14days.
    EXPECT_EQ(QStringList{QStringLiteral("%1/4/2").arg(customers)}, asked);
    EXPECT_EQ(ttt30days, form.Option().TradingTerms());
    auto* message = form.findChild<TMvValidation*>();
    ASSERT_NE(nullptr, message);
    EXPECT_TRUE(message->isVisible());
    // Line feeds are turned into carriage returns first, so the comparison holds whichever of the
    // two separates the lines.
    EXPECT_EQ("- Cannot change terms to 14 day -\rNo 14 day sub-accounts\rhave been opened in "
              "this account.",
              message->Label()->text().replace('\n', '\r'));
    EXPECT_EQ("14 day", terms->currentText());

    // Moving the focus is what restores the text; processEvents lets posted events run before the
    // check.
    Child<QWidget>(form, "edtCreditLimit")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ("30 day", terms->currentText());

    // After a refusal the lookup still works: the check agrees to 7 days, so the option takes
    // them.
    terms->setCurrentIndex(terms->RowOf(QString::number(ttt7days)));
    EXPECT_EQ(ttt7days, form.Option().TradingTerms());
}

// The panel edits the option object only: the embedded engine serves.
INSTANTIATE_TEST_SUITE_P(Embedded, AccountOptionsPanelTest,
                         ::testing::Values(TDbServerMode::smEmbedded), ::QvTest::EngineName);

} // namespace
