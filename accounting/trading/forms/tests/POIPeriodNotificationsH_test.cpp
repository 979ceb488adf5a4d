/*
 * These tests cover the question about a transaction dated after the closing month: its wording,
 * and how each button turns into results. The first builds the form directly and reads its texts
 * without showing it. The second goes through TOIPeriodNotifications, which blocks on a modal
 * form, so the click is queued beforehand.
 */
#include "accounting/trading/forms/POIPeriodNotificationsH.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Reports a missing child but still returns null, as the ASSERT macros cannot be used in a
// function that returns a value.
template <class T> T* Child(QWidget* aForm, const char* aName)
{
    T* child = aForm->findChild<T*>(QLatin1String(aName));
    EXPECT_NE(nullptr, child) << aName;
    return child;
}

TEST(OILateTransactionForm, ShowsTheTransactionAndBothChoices)
{
    // Amounts and dates are written in the default locale, so it is set before the form is built:
    // 70 becomes $70.00 and 3 May 2010 becomes 3/05/10.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::NewZealand));
    TfrmOILateTransaction form("Tax Invoice", "INV1011", "Hill Country Stock", 70,
                               TDateTime::EncodeDate(2010, 5, 3),
                               TDateTime::EncodeDate(2010, 4, 30));
    EXPECT_EQ("Quorvel Financial", form.windowTitle());
    EXPECT_EQ("Late Transaction Date", Child<QLabel>(&form, "lblTitle")->text());
    EXPECT_EQ("Tax Invoice number INV1011, \"Hill Country Stock\" in the amount of $70.00 is dated "
              "3/05/10, which is after the selected closing month.",
              Child<QLabel>(&form, "lblText")->text());
    auto* leave = Child<QCommandLinkButton>(&form, "btnLeave");
    EXPECT_EQ("Leave the date as is", leave->text());
    EXPECT_EQ("Tax Invoice date will remain 3/05/10", leave->description());
    EXPECT_TRUE(leave->isDefault());
    EXPECT_EQ("Tax Invoice date will be changed to 30/04/10",
              Child<QCommandLinkButton>(&form, "btnChangeDate")->description());
    // The default locale is shared by the whole process, so it is set to C before other tests run.
    QLocale::setDefault(QLocale::c());
}

// The question is modal: each case answers it once it is shown.
TEST(OILateTransactionForm, AnswersAsChosen)
{
    struct TCase
    {
        const char* Button;
        bool Tick;
        bool Include, ForceDate, DontShowAgain;
    };
    // Leaving the date and changing it both include the transaction and differ in ForceDate;
    // Cancel is the one that returns false.
    const TCase cases[] = {
        {"btnLeave", false, true, false, false},
        {"btnChangeDate", true, true, true, true},
        {"btnCancel", false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Button);
        // Runs once the modal form's event loop starts, so it must be queued before the call that
        // blocks. The reference to c stays valid because the array outlives the call.
        QTimer::singleShot(0, [&c] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, form);
            Child<QCheckBox>(form, "cboxDontShowAgain")->setChecked(c.Tick);
            Child<QAbstractButton>(form, c.Button)->click();
        });
        // Both results start as the opposite of what is expected, so a value that is never written
        // fails the check.
        bool forceDate = !c.ForceDate;
        bool dontShowAgain = !c.DontShowAgain;
        EXPECT_EQ(c.Include,
                  TOIPeriodNotifications().UserWantsToIncludeLateTransaction(
                      "Tax Invoice", "INV1011", "", 70, TDateTime::EncodeDate(2010, 5, 3),
                      TDateTime::EncodeDate(2010, 4, 30), forceDate, dontShowAgain));
        EXPECT_EQ(c.ForceDate, forceDate);
        EXPECT_EQ(c.DontShowAgain, dontShowAgain);
    }
}

} // namespace
