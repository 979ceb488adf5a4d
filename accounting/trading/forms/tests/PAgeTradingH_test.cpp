/*
 * These tests answer the two questions asked during ageing through TTradingAgeingForms. Both calls
 * block until their form closes, so WhenShown has to be set up with the answer beforehand. The
 * late transaction question is an object that remembers an answer between calls to Execute, while
 * OKorAbort asks afresh at each call.
 */
#include "accounting/trading/forms/PAgeTradingH.h"

#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

// Execute returns true for including the transaction and reports the forced date through its
// second argument. Abort has no return value and comes out as EAgeingAborted instead.
TEST(LateTransactionForm, AnAnswerForFurtherLateTransactionsStandsWithoutAskingAgain)
{
    TTradingAgeingForms forms;
    const auto question = forms.CreateLeaveOrIncludeTrans();
    int shown = 0;
    WhenShown<TfrmLeaveOrIncludeTrans>([&](TfrmLeaveOrIncludeTrans& form) {
        ++shown;
        EXPECT_EQ("Late Transaction Date ...", form.windowTitle());
        if (shown == 1) {
            int topic = 0;
            // The handler refers to the local variable topic, so it is removed again before this
            // block ends; a later help call would otherwise write to a variable that no longer
            // exists.
            QvApp::SetHelpHandler([&topic](int command, int data) {
                if (command == QvApp::HELP_CONTEXT)
                    topic = data;
                return true;
            });
            QTest::keyClick(&form, Qt::Key_F1);
            QvApp::SetHelpHandler({});
            EXPECT_EQ(LateTransactionHelp, topic);
        }
        EXPECT_EQ("INV33 is late", Child<QLabel>(form, "lblShowMessage")->text());
        EXPECT_TRUE(Child<QRadioButton>(form, "rbtnLeave")->isChecked());
        auto* forceDate = Child<QCheckBox>(form, "cboxForceDate");
        EXPECT_FALSE(forceDate->isEnabled()) << "a date moves only for a transaction included";
        Child<QRadioButton>(form, "rbtnInclude")->click();
        EXPECT_TRUE(forceDate->isEnabled());
        forceDate->setChecked(true);
        // This tick makes the answer stand for the next call, which is why shown stays at 1 after
        // two calls.
        Child<QCheckBox>(form, "cboxDoTheSame")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(form, "btnYes"), Qt::LeftButton);
    });
    bool forceDate = false;
    EXPECT_TRUE(question->Execute("INV33 is late", forceDate));
    EXPECT_TRUE(forceDate);
    // Cleared so that the true after the second call can only come from the remembered answer.
    forceDate = false;
    EXPECT_TRUE(question->Execute("INV35 is late", forceDate));
    EXPECT_TRUE(forceDate);
    EXPECT_EQ(1, shown);

    // A new run asks again, and Abort ends it.
    const auto next = forms.CreateLeaveOrIncludeTrans();
    WhenShown<TfrmLeaveOrIncludeTrans>([](TfrmLeaveOrIncludeTrans& form) {
        QTest::mouseClick(Child<QPushButton>(form, "btnAbort"), Qt::LeftButton);
    });
    EXPECT_THROW(next->Execute("INV36 is late", forceDate), EAgeingAborted);
}

TEST(OKorAbortForm, AllIsOfferedOnlyWhenAskedFor)
{
    TTradingAgeingForms forms;
    struct TCase
    {
        bool AllButton;
        const char* Press;
        TOKorAbortResult Result;
        // The expected left edge of the OK button before scaling: 120 when the All button is
        // offered, 75 when it is not.
        int OKLeft;
    };
    for (const TCase& c : {TCase{true, "bbAll", TOKorAbortResult::okrAll, 120},
                           TCase{false, "btnYes", TOKorAbortResult::okrOK, 75},
                           TCase{false, "btnAbort", TOKorAbortResult::okrAbort, 75}}) {
        WhenShown<TfrmOKorAbort>([&](TfrmOKorAbort& form) {
            EXPECT_EQ("Continue ageing? ...", form.windowTitle());
            EXPECT_EQ("INV34 is in February", Child<QLabel>(form, "ShowMessage")->text());
            EXPECT_EQ(c.AllButton, Child<QPushButton>(form, "bbAll")->isVisible());
            // Positions depend on the screen's scaling, so the expected value goes through the
            // form's own ScaleValue.
            EXPECT_EQ(form.ScaleValue(c.OKLeft), Child<QPushButton>(form, "btnYes")->x());
            QTest::mouseClick(Child<QPushButton>(form, c.Press), Qt::LeftButton);
        });
        EXPECT_EQ(c.Result,
                  forms.OKorAbort("Continue ageing? ...", "INV34 is in February", c.AllButton))
            << c.Press;
    }
}

} // namespace
