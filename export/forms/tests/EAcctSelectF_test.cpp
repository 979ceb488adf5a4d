/*
 * Checks the list in which the accounts to export are ticked, both as a wizard page and as a form
 * of its own with a main account. The constructor fills the rows from an account list shared by
 * its users, ExecuteInWizard turns the form into the page with its rows ticked, and HasSelection,
 * SelectedList, Summary and Invalid report on the ticks. The constructor's flag admits asset and
 * liability accounts, but it counts only for the first user of the shared list, so pages with
 * different flags must not be alive together.
 */
#include "export/forms/EAcctSelectF.h"
#include "export/forms/tests/PageTestSupport.h"

#include "accounting/PAccLstP.h"
#include "ui/controls/MvChecklist.h"

namespace {

class AccountSelectPageTest : public PageFixtureTest
{
protected:
    QStringList Rows(const TfrmEAcctSelect& page) const
    {
        QStringList rows;
        for (int row = 0; row < page.Count(); ++row)
            rows << page.AcctName(row);
        return rows;
    }

    // Clicks at the given horizontal offset into the row, as a user does with the mouse.
    static void ClickRow(TfrmEAcctSelect& page, int row, int x)
    {
        TMvCheckList* list = page.List();
        // The offset counts from the row's left edge: 5 pixels land on the tick box, half the
        // row's width on the name.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() + x, rect.center().y()));
    }
};

TEST_P(AccountSelectPageTest, ListsTheBankAccountsTickedAndHandsOverTheTickedOnes)
{
    TfrmEAcctSelect page(nullptr, false, FDb.get());
    page.ExecuteInWizard();
    page.resize(400, 300);
    page.show();
    // GST control and livestock accounts are not exported.
    EXPECT_EQ(Rows(page), (QStringList{"Farm Cheque", "Farm Savings", "Merchant Account"}));
    EXPECT_TRUE(page.findChild<QWidget*>("pnlMainAcct")->isHidden());
    EXPECT_TRUE(page.findChild<QWidget*>("pnlOkCancel")->isHidden());
    EXPECT_EQ(page.List()->statusTip(), "Check the accounts whose transactions you wish to export");
    ASSERT_TRUE(page.HasSelection());
    // Entries read "id;name", the form in which the account codes page takes its accounts.
    EXPECT_EQ(page.SelectedList(),
              (QStringList{QStringLiteral("%1;Farm Cheque").arg(F.Cheque),
                           QStringLiteral("%1;Farm Savings").arg(F.Savings),
                           QStringLiteral("%1;Merchant Account").arg(F.Merchant)}));
    // Only the first line carries the heading before the bar; the others are bare names.
    EXPECT_EQ(page.Summary(),
              (QStringList{"ACCOUNTS|Farm Cheque", "Farm Savings", "Merchant Account"}));

    // A row is ticked and unticked by its box only.
    QTest::mouseClick(page.findChild<QPushButton*>("btnSelectNone"), Qt::LeftButton);
    ClickRow(page, 1, page.List()->visualItemRect(page.List()->item(1)).width() / 2);
    EXPECT_FALSE(page.Selected(1));
    ClickRow(page, 1, 5);
    ClickRow(page, 2, 5);
    ASSERT_TRUE(page.HasSelection());
    EXPECT_EQ(page.SelectedList(),
              (QStringList{QStringLiteral("%1;Farm Savings").arg(F.Savings),
                           QStringLiteral("%1;Merchant Account").arg(F.Merchant)}));
    EXPECT_EQ(page.Summary(), (QStringList{"ACCOUNTS|Farm Savings", "Merchant Account"}));

    QTest::mouseClick(page.findChild<QPushButton*>("btnSelectNone"), Qt::LeftButton);
    EXPECT_FALSE(page.HasSelection());
    EXPECT_TRUE(page.SelectedList().isEmpty());
    EXPECT_TRUE(page.Summary().isEmpty());
    // This text is for a list that has rows but no tick; an empty list gives another one, checked
    // at the end.
    EXPECT_EQ(page.Invalid(), "No Selected Accounts\rYou must have at least one selected account "
                              "before continuing");
    QTest::mouseClick(page.findChild<QPushButton*>("btnSelectAll"), Qt::LeftButton);
    EXPECT_EQ(page.List()->SelectedCount(), 3);
}

TEST_P(AccountSelectPageTest, AssetAndLiabilityAccountsOnlyWhenAsked)
{
    InsertRow(*FDb, "Accounts",
              {{"Account Code", 9}, {"Account Type", int(atAsset)}, {"Account Name", "Plant"}});
    {
        // The block destroys this page before the next is built. Were it still alive, the second
        // page would get its list and the flag true would have no effect.
        TfrmEAcctSelect page(nullptr, false, FDb.get());
        page.ExecuteInWizard();
        EXPECT_FALSE(Rows(page).contains("Plant"));
    }
    TfrmEAcctSelect page(nullptr, true, FDb.get());
    page.ExecuteInWizard();
    EXPECT_TRUE(Rows(page).contains("Plant"));
}

TEST_P(AccountSelectPageTest, TheAccountListIsSharedUntilItsLastUserLetsGo)
{
    auto first = std::make_unique<TfrmEAcctSelect>(nullptr, false, FDb.get());
    // The flag differs on purpose from the one the page was built with; the list that already
    // exists is returned unchanged.
    TAccounts& shared = AcquireSharedAccounts(*FDb, true);
    EXPECT_EQ(&shared, &first->Accounts()) << "a later acquirer's flag is ignored";
    first.reset();
    EXPECT_EQ(shared.Count(), 3) << "still held by the second use";
    // Balances the acquire above and is the last release, so the reference must not be used after
    // it.
    ReleaseSharedAccounts();
    InsertRow(*FDb, "Accounts",
              {{"Account Code", 9}, {"Account Type", int(atAsset)}, {"Account Name", "Plant"}});
    TfrmEAcctSelect again(nullptr, true, FDb.get());
    // The three bank accounts and the asset account inserted after the first list was built.
    EXPECT_EQ(again.Count(), 4) << "a new list after the last release";
}

TEST_P(AccountSelectPageTest, MainAccountFollowsTheTicksOutsideTheWizard)
{
    // Without ExecuteInWizard the rows start unticked, so the first click on a box sets its tick.
    TfrmEAcctSelect page(nullptr, false, FDb.get());
    page.resize(400, 300);
    page.show();
    auto* setMain = page.findChild<QPushButton*>("btnSetMain");
    auto* label = page.findChild<QLabel*>("lblMainAcct");
    EXPECT_FALSE(setMain->isEnabled());
    ClickRow(page, 1, 5);
    EXPECT_TRUE(setMain->isEnabled());
    EXPECT_EQ(page.MainAcctID(), F.Savings);
    EXPECT_EQ(label->text(), "Farm Savings");
    ClickRow(page, 2, 5);
    EXPECT_EQ(page.MainAcctID(), F.Savings) << "the first ticked stays the main account";
    ClickRow(page, 1, 5);
    // The button is off although Merchant Account is still ticked: the row just clicked has lost
    // its tick.
    EXPECT_FALSE(setMain->isEnabled());
    // The main account passes to the account that is still ticked, and becomes 0 when none is
    // left.
    EXPECT_EQ(page.MainAcctID(), F.Merchant);
    ClickRow(page, 2, 5);
    EXPECT_EQ(page.MainAcctID(), 0);
    EXPECT_EQ(label->text(), "");
}

QV_ON_EACH_ENGINE(AccountSelectPageTest);

// New books, as the schema build leaves them: no account, so no transaction either.
using EmptyBooksAccountPageTest = SchemaBooksTest;

TEST_P(EmptyBooksAccountPageTest, SaysTheBooksHoldNothingToExport)
{
    TfrmEAcctSelect page(nullptr, false, FDb.get());
    page.ExecuteInWizard();
    page.show();
    EXPECT_EQ(page.Count(), 0);
    EXPECT_FALSE(page.HasSelection());
    // With no rows at all, asking the user to tick an account would be of no help, hence the
    // different message.
    EXPECT_EQ(
        page.Invalid(),
        "No Accounts to Export\rThis set of books holds no accounts or transactions to export");
}

QV_ON_EACH_ENGINE(EmptyBooksAccountPageTest);

} // namespace
