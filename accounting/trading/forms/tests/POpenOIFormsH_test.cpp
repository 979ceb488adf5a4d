/*
 * The opening balance questions are tested through the interface that the container resolves, so
 * the registration is covered along with the dialogs. AskOpeningBalances carries its values in an
 * entry that is both read and written, while the confirmations just return yes or no. Each call
 * blocks on its dialog or box, so the answers are prepared before it.
 */
#include "accounting/trading/forms/POpenOIFormsH.h"

#include "accounting/AAccountP.h"
#include "accounting/trading/forms/POpeningBalanceH.h"
#include "accounting/trading/forms/tests/TradingFormsTestSupport.h"
#include "ui/controls/MvCurrencyEdit.h"

#include <QComboBox>

namespace {

class OpeningQuestionsTest : public TradingFormsTest
{
protected:
    // The test bodies resolve IAccountOpenOIQuestions from the global container, which works only
    // once the forms have been registered here.
    void RegisterServices(TContainer& aContainer) override
    {
        RegisterAccountOpenOIForms(aContainer);
    }
};

TEST_P(OpeningQuestionsTest, TheOpeningBalanceDialogKeepsWhatWasEnteredWhenShownAgain)
{
    const auto questions = GlobalContainer().Resolve<IAccountOpenOIQuestions>();
    AAccountP::TAccount account;
    account.SetID(AddAccount(41, atOpenItemCreditSale, QStringLiteral("Customers")));
    account.SetAccountType(atOpenItemCreditSale);
    AAccountP::TSubAccount sub;
    sub.SetID(3);
    sub.SetName(QStringLiteral("Hill Station"));
    sub.SetTradingTerms(ttt30days);

    // The same entry goes into both calls: the first fills it and the second shows the dialog from
    // it.
    TOpeningBalanceEntry entry;
    WhenShown<TfrmAccountOpeningBalance>([](TfrmAccountOpeningBalance& f) {
        f.SetAmountsAgePeriods({80, 20, 0, 0});
        f.SetCurrentIsCredit(true);
        auto* terms = Child<QComboBox>(f, "cbAgedBalances");
        terms->setCurrentIndex(terms->findText("14 day"));
        QTest::mouseClick(Child<QPushButton>(f, "btnOpen"), Qt::LeftButton);
    });
    ASSERT_TRUE(questions->AskOpeningBalances(account, sub, Month(2024, 3), entry));
    EXPECT_EQ((TAgePeriodAmount{80, 20, 0, 0}), entry.AmountsAgePeriods);
    EXPECT_TRUE(entry.CurrentIsCredit);
    EXPECT_TRUE(entry.CategoryCreate);
    // The handler sets no categories; 200 and 199 are the codes the dialog proposed, and they
    // reach the entry unchanged.
    EXPECT_EQ(200, entry.CategoryDebitCode);
    EXPECT_EQ(199, entry.CategoryCreditCode);
    EXPECT_EQ(ttt14days, entry.TradingTerms);

    // Refused at the confirmation, the dialog comes back as it was left; Cancel ends it.
    WhenShown<TfrmAccountOpeningBalance>([](TfrmAccountOpeningBalance& f) {
        // The 80 and the 14 day terms can come only from the entry, as the sub-account itself was
        // left at 30 days.
        EXPECT_EQ(80, Child<TMvCurrencyEdit>(f, "edtCurrent")->Value());
        EXPECT_EQ(ttt14days, f.TradingTerms());
        QTest::mouseClick(Child<QPushButton>(f, "btnCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(questions->AskOpeningBalances(account, sub, Month(2024, 3), entry));
}

// Each confirmation is asked twice, refused first and then accepted, to show that btnYes is the
// answer that returns true.
TEST_P(OpeningQuestionsTest, ConfirmationsAnswerTheirFirstButton)
{
    const auto questions = GlobalContainer().Resolve<IAccountOpenOIQuestions>();
    TBoxAnswerer boxes;
    // One answer is used for each box, in order. The second and fourth press btnYes, and those are
    // the two calls expected to return true.
    boxes.Answers = {"", "btnYes", "", "btnYes"};
    EXPECT_FALSE(
        questions->ConfirmOpeningBalances(QStringLiteral("Hill Station - Opening Balances"),
                                          QStringLiteral("Hill Station will open.")));
    // Not opening is the default, so pressing Enter without reading does not open the balances.
    EXPECT_EQ("&Don't Open", boxes.Last().DefaultButton);
    EXPECT_TRUE(questions->ConfirmOpeningBalances(QStringLiteral("Hill Station - Opening Balances"),
                                                  QStringLiteral("Hill Station will open.")));
    EXPECT_EQ("Hill Station - Opening Balances", boxes.Last().Title);
    EXPECT_TRUE(boxes.Last().Buttons.contains("&Open"));

    EXPECT_FALSE(
        questions->ConfirmFundTransfersGroup(QStringLiteral("Fuel"), QStringLiteral("Interest")));
    EXPECT_TRUE(
        questions->ConfirmFundTransfersGroup(QStringLiteral("Fuel"), QStringLiteral("Interest")));
    EXPECT_EQ("Quorvel Financial", boxes.Last().Caption);
    EXPECT_EQ("Category not in Fund Transfers group", boxes.Last().Title);
    EXPECT_EQ("'Fuel' and 'Interest' must be added to the Fund Transfers category group in "
              "order to be used with opening balances.",
              boxes.Last().Text);
    // Four calls, four boxes: no confirmation is skipped or shown twice.
    EXPECT_EQ(4u, boxes.Shown.size());
}

// The questions write nothing themselves.
INSTANTIATE_TEST_SUITE_P(Embedded, OpeningQuestionsTest,
                         ::testing::Values(TDbServerMode::smEmbedded), ::QvTest::EngineName);

} // namespace
