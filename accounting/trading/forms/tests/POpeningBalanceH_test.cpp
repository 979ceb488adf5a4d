/*
 * These tests cover the opening balance dialog: the choice of categories, the ageing buckets, the
 * running balance and what is remembered for next time. Load takes an account, a sub-account and a
 * month, and has to come after any change to the two objects. Categories are either created under
 * free codes or picked from those in the database. The picked ones are saved as options when the
 * dialog is accepted, and a later Load reads them back.
 */
#include "accounting/trading/forms/POpeningBalanceH.h"

#include "accounting/AAccountP.h"
#include "accounting/PCategoryInterfacedP.h"
#include "accounting/PCategoryListS.h"
#include "accounting/trading/forms/tests/TradingFormsTestSupport.h"
#include "core/options/QvOptionsIntf.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvCurrencyLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Holds the account and sub-account given to Load, and helpers that look behind the dialog at the
// stored categories and options.
class OpeningBalanceDialogTest : public TradingFormsTest
{
protected:
    void SetUp() override
    {
        TradingFormsTest::SetUp();
        // A skip in the base SetUp leaves only that function, so this one has to stop by itself
        // before it uses the database.
        if (IsSkipped())
            return;
        fAccount = std::make_shared<AAccountP::TAccount>();
        fAccount->SetID(AddAccount(41, atOpenItemCreditSale, QStringLiteral("Customers")));
        // AddAccount gives back just an ID, so the object needs its type set as well; the dialog
        // gets the object, not the stored row.
        fAccount->SetAccountType(atOpenItemCreditSale);
        fSub = std::make_shared<AAccountP::TSubAccount>();
        fSub->SetID(3);
        fSub->SetAccountID(fAccount->GetID());
        fSub->SetName(QStringLiteral("Hill & Dale"));
        fSub->SetTradingTerms(ttt30days);
    }
    // Adds a category of type expense and returns its ID, which is read after Add and is a
    // different number from the code.
    int16_t AddExpenseCategory(TCategoryCode aCode, const QString& aName)
    {
        TCategoryListSvc categories(fDb.get());
        categories.Load();
        auto category = std::make_shared<TCategoryInterfaced>();
        category->SetCode(aCode);
        category->SetCatType(ctExpense);
        category->SetName(aName);
        categories.Add(category, 0);
        return category->ID();
    }
    // Translates a code into the category's ID, or 0 when no category has the code.
    int16_t CategoryID(TCategoryCode aCode)
    {
        TCategoryListSvc categories(fDb.get());
        categories.Load();
        std::shared_ptr<ICategory> category;
        return categories.GetForCode(aCode, category) ? category->ID() : 0;
    }
    int SavedOption(const QString& aKey)
    {
        // Starts at -1, so a load that writes nothing can be told apart from the default of 0.
        int value = -1;
        GlobalContainer().Resolve<IQvOptions>()->LoadSingleInteger(
            QStringLiteral("OIOpenBal"), TOptionType::otData, aKey, value, QStringLiteral("0"));
        return value;
    }

    std::shared_ptr<AAccountP::TAccount> fAccount;
    std::shared_ptr<AAccountP::TSubAccount> fSub;
};

// Both lists run from the highest free code down. When one side picks the code the other holds,
// the other moves one row down, or one row up if it is already on the last.
TEST_P(OpeningBalanceDialogTest, NewCategoriesTakeTheTwoHighestFreeCodesAndNeverTheSame)
{
    TfrmAccountOpeningBalance form;
    form.Load(*fAccount, *fSub, Month(2024, 3));
    EXPECT_EQ("Customer", Child<QLabel>(form, "lblAccountType")->text());
    // The & in the name is doubled, the way Qt writes a literal & in text where a single one would
    // mark a shortcut key.
    EXPECT_EQ("Hill && Dale", Child<QLabel>(form, "lblAccountName")->text());
    EXPECT_EQ("Mar 24", Child<QLabel>(form, "lblPeriod")->text());
    EXPECT_TRUE(form.CategoryCreate());
    EXPECT_TRUE(Child<QRadioButton>(form, "rbCatExisting")->isEnabled());
    auto* expense = Child<QComboBox>(form, "cbDebitCode");
    auto* income = Child<QComboBox>(form, "cbCreditCode");
    EXPECT_EQ("200", expense->currentText());
    EXPECT_EQ("199", income->currentText());
    EXPECT_EQ(-1, expense->findText("101")) << "a code in use is not offered";
    EXPECT_EQ(200, form.CategoryDebitCode());
    EXPECT_EQ(199, form.CategoryCreditCode());

    // Income takes 200 from expense, which steps down to 199. Taking 200 back in the next step
    // sends income to 199 in the same way.
    income->setCurrentIndex(income->findText("200"));
    EXPECT_EQ("199", expense->currentText());
    expense->setCurrentIndex(expense->findText("200"));
    EXPECT_EQ("199", income->currentText());
    expense->setCurrentIndex(expense->findText("050"));
    // Both sides want 050, the last row. Expense has nothing below it, so it goes up to 051.
    income->setCurrentIndex(income->findText("050"));
    EXPECT_EQ("051", expense->currentText()) << "off the last item the other moves on";

    // Only a customer's terms can be chosen here; the buckets follow them.
    auto* terms = Child<QComboBox>(form, "cbAgedBalances");
    EXPECT_FALSE(terms->isHidden());
    EXPECT_EQ("30 day", terms->currentText());
    // The last bucket starts after two periods: 2 x 30 = 60 days here, and 2 x 7 = 14 once the
    // terms are 7 day.
    EXPECT_EQ("more than 60 days", Child<QLabel>(form, "lblBucket3")->text());
    terms->setCurrentIndex(terms->findText("7 day"));
    EXPECT_EQ(ttt7days, form.TradingTerms());
    EXPECT_EQ("1 to 7 days", Child<QLabel>(form, "lblBucket1")->text());
    EXPECT_EQ("more than 14 days", Child<QLabel>(form, "lblBucket3")->text());

    auto* name = Child<QLineEdit>(form, "edtDebitName");
    name->setText(QStringLiteral("  "));
    // setText does not emit editingFinished, so the test does. A name of blanks then gives way to
    // the default name.
    emit name->editingFinished();
    EXPECT_EQ("Opening Balance Expense", form.CategoryDebitName());
}

// The buckets add up to 10 + 20 + 30 = 60. The current amount of 100 is added for 160, or taken
// off for -40 when it is a credit.
TEST_P(OpeningBalanceDialogTest, TheOpeningBalanceIsTheOverdueLessOrPlusTheCurrentAmount)
{
    TfrmAccountOpeningBalance form;
    form.Load(*fAccount, *fSub, Month(2024, 3));
    form.show();
    QApplication::setActiveWindow(&form);
    // Real key presses are used so that the edits behave as under a user's hands; the window must
    // be shown and active for each edit to take the focus.
    const auto type = [&](const char* aName, const QString& aText) {
        auto* edit = Child<TMvCurrencyEdit>(form, aName);
        edit->setFocus();
        QTest::keyClicks(edit, aText);
    };
    type("edtCurrent", QStringLiteral("100"));
    type("edtBucket1", QStringLiteral("10"));
    type("edtBucket2", QStringLiteral("20"));
    type("edtBucket3", QStringLiteral("30"));
    auto* balance = Child<TMvCurrencyLabel>(form, "lblBalance");
    EXPECT_DOUBLE_EQ(160, balance->Value());
    auto* credit = Child<QCheckBox>(form, "chkCredit");
    QTest::mouseClick(credit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(-40, balance->Value());
    EXPECT_TRUE(form.CurrentIsCredit());
    QTest::mouseClick(credit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(160, balance->Value());
    // The current amount comes first, followed by the three buckets from newest to oldest.
    EXPECT_EQ((TAgePeriodAmount{100, 10, 20, 30}), form.AmountsAgePeriods());
}

// Income has a category to preselect but expenses have none, so Open must be refused with a
// message and the dialog must stay up.
TEST_P(OpeningBalanceDialogTest, ChooseExistingNeedsACategoryForBoth)
{
    // Has to exist before the button is pressed, as the message box would otherwise wait for
    // someone to answer it.
    TBoxAnswerer boxes;
    TfrmAccountOpeningBalance form;
    form.Load(*fAccount, *fSub, Month(2024, 3));
    form.show();
    auto* existing = Child<QRadioButton>(form, "rbCatExisting");
    QTest::mouseClick(existing, Qt::LeftButton);
    EXPECT_FALSE(form.CategoryCreate());
    EXPECT_TRUE(Child<QWidget>(form, "cbDebitCode")->isHidden());
    EXPECT_FALSE(Child<QWidget>(form, "cbCreditSelect")->isHidden());
    EXPECT_EQ("101 - Livestock sales", Child<QComboBox>(form, "cbCreditSelect")->currentText());
    // The books hold no expense category of the user's.
    EXPECT_EQ(0, Child<QComboBox>(form, "cbDebitSelect")->count());
    QTest::mouseClick(Child<QPushButton>(form, "btnOpen"), Qt::LeftButton);
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please select a category for both income and expenses", boxes.Last().Text);
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(QDialog::Accepted, form.result());
}

// Goes through three dialogs: the first saves the choice, the second finds it again, and the third
// meets an ID that no longer leads to a category.
TEST_P(OpeningBalanceDialogTest, ChosenCategoriesAreRememberedUntilOneIsGone)
{
    const int16_t costs = AddExpenseCategory(150, QStringLiteral("Opening costs"));
    {
        TfrmAccountOpeningBalance form;
        form.Load(*fAccount, *fSub, Month(2024, 3));
        form.show();
        QTest::mouseClick(Child<QRadioButton>(form, "rbCatExisting"), Qt::LeftButton);
        auto* income = Child<QComboBox>(form, "cbCreditSelect");
        income->setCurrentIndex(income->findText("102 - Interest"));
        // Nothing was picked on the expense side: 150 is the only expense category on offer and is
        // preselected.
        EXPECT_EQ(150, form.CategoryDebitCode());
        EXPECT_EQ(102, form.CategoryCreditCode());
        QTest::mouseClick(Child<QPushButton>(form, "btnOpen"), Qt::LeftButton);
        EXPECT_EQ(QDialog::Accepted, form.result());
    }
    // The options hold category IDs and not codes, so they are compared with costs and
    // CategoryID(102) instead of 150 and 102.
    EXPECT_EQ(costs, SavedOption(QStringLiteral("ExpenseCatID")));
    EXPECT_EQ(CategoryID(102), SavedOption(QStringLiteral("IncomeCatID")));
    {
        TfrmAccountOpeningBalance form;
        form.Load(*fAccount, *fSub, Month(2024, 3));
        // With both remembered categories found, the dialog opens on the existing ones without a
        // click on the radio button.
        EXPECT_FALSE(form.CategoryCreate());
        EXPECT_EQ("150 - Opening costs", Child<QComboBox>(form, "cbDebitSelect")->currentText());
        EXPECT_EQ("102 - Interest", Child<QComboBox>(form, "cbCreditSelect")->currentText());
    }
    // Just the expense ID is spoilt. The income ID is still good, but one missing category is
    // enough to go back to creating both.
    GlobalContainer().Resolve<IQvOptions>()->SaveSingleInteger(
        QStringLiteral("OIOpenBal"), TOptionType::otData, QStringLiteral("ExpenseCatID"), 9999);
    TfrmAccountOpeningBalance form;
    form.Load(*fAccount, *fSub, Month(2024, 3));
    EXPECT_TRUE(form.CategoryCreate());
}

TEST_P(OpeningBalanceDialogTest, ASupplierKeepsItsTerms)
{
    // SetUp made a customer, so the type and terms are changed on the shared objects before Load
    // reads them.
    fAccount->SetAccountType(atOpenItemCreditPurchase);
    fSub->SetTradingTerms(ttt14days);
    TfrmAccountOpeningBalance form;
    form.Load(*fAccount, *fSub, Month(2024, 3));
    EXPECT_EQ("Supplier", Child<QLabel>(form, "lblAccountType")->text());
    EXPECT_TRUE(Child<QWidget>(form, "cbAgedBalances")->isHidden());
    EXPECT_TRUE(Child<QWidget>(form, "lblAgedBalances")->isHidden());
    // The second bucket covers the second period of 14 days: from 14 + 1 = 15 to 2 x 14 = 28.
    EXPECT_EQ("15 to 28 days", Child<QLabel>(form, "lblBucket2")->text());
}

QV_ON_EACH_ENGINE(OpeningBalanceDialogTest);

} // namespace
