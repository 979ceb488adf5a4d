/*
 * Exercises the user administration page from selecting a row through editing to saving, deleting
 * and reloading. Each test opens a page over the seeded users, edits its widgets by object name,
 * and compares three places that must agree: the controls, the page's user object and the stored
 * row. Leaving a changed user raises a question, so the answer is put in fBoxes->Answers before
 * the row changes. The online-account service is a double whose replies are set before the page is
 * made or the action is triggered. Signals and online lookups arrive later, so those tests wait
 * for them.
 */
#include "access/UacUserRows.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "ui/dialogs/Qv.UI.UacLogin.h"
#include "ui/uac/UacManageUsersH.h"
#include "ui/uac/tests/UacUiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ManageUsersTest : public UacPageTest
{
protected:
    // The flag goes on to Services and makes the page a hosted one, as the online-account tests
    // need.
    std::unique_ptr<TfrmManageUsers> Page(bool aHosted = false)
    {
        return UsersPage(Services(aHosted));
    }

    // Reads the table and not the page's user object, so the tests can tell an edit from a stored
    // value. A NULL name comes back as an empty string.
    QString StoredGivenName(int aUserID)
    {
        return Value(QStringLiteral("SELECT \"GivenName\" FROM \"User\" WHERE \"UserID\" = ?"),
                     {aUserID})
            .toString();
    }
};

// Edit spoils the page in one way, and Message is a part of the text the refused save has to show.
struct TFailedSave
{
    const char* Name;
    std::function<void(TfrmManageUsers&)> Edit;
    QString Message;
};

TEST_P(ManageUsersTest, ASaveThatFailsKeepsTheEditsPendingAndStoresNothing)
{
    const TFailedSave cases[] = {
        {"validation: no role",
         [](TfrmManageUsers& p) { Child<QComboBox>(p, "cmbUserRole")->setCurrentIndex(0); },
         QStringLiteral("Please select a role")},
        {"the name of another user",
         [](TfrmManageUsers& p) { Child<QLineEdit>(p, "edtUsername")->setText("dave"); },
         QStringLiteral("Username dave already exists.")},
        {"validation: blank name",
         [](TfrmManageUsers& p) { Child<QLineEdit>(p, "edtUsername")->setText("  "); },
         QStringLiteral("Please enter a username")},
    };
    for (const TFailedSave& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new page for each case, as the pending edits of a failed save would otherwise carry
        // over into the next one.
        auto page = Page();
        page->SelectRow(Row(*page, "carol"));
        ASSERT_EQ(page->ActiveUser()->UserName(), QStringLiteral("carol"));
        // A valid change made next to the faulty one: it has to stay unstored as well, which shows
        // that a failed save is not carried out in part.
        Child<QLineEdit>(*page, "edtGivenName")->setText(QStringLiteral("Caroline"));
        c.Edit(*page);
        // The count taken here shows that the failure raised exactly one box.
        const size_t shown = fBoxes->Shown.size();
        EXPECT_FALSE(page->Save());
        ASSERT_EQ(fBoxes->Shown.size(), shown + 1);
        EXPECT_TRUE(Said(fBoxes->Last()).contains(c.Message)) << Said(fBoxes->Last()).toStdString();
        // The user object was not touched, so the change is still there to save.
        EXPECT_TRUE(page->Modified());
        EXPECT_TRUE(Child<QAction>(*page, "actSave")->isEnabled());
        EXPECT_EQ(page->ActiveUser()->GivenName(), QString());
        EXPECT_EQ(page->ActiveUser()->UserName(), QStringLiteral("carol"));
        EXPECT_EQ(StoredGivenName(2), QString());
    }

    // A new user that cannot be stored stays in the list, still new and pending.
    auto page = Page();
    const int users = page->Users().Count();
    Trigger(*page, "actNewUser");
    ASSERT_EQ(page->Users().Count(), users + 1);
    // The name is taken, so storing fails although a role is chosen.
    Child<QLineEdit>(*page, "edtUsername")->setText(QStringLiteral("Admin"));
    Child<QComboBox>(*page, "cmbUserRole")->setCurrentIndex(1);
    EXPECT_FALSE(page->Save());
    // A user ID of 0 marks a user that is not stored yet. A failed insert must not leave another
    // ID behind, or the next save would treat the user as an existing one.
    EXPECT_EQ(page->ActiveUser()->UserID(), 0);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"User\"")).toInt(), users);

    // Once it can be stored, it is, and nothing is pending.
    fBoxes->Answers = {"btnNo"};
    // This leaves the pending new user, so the save question comes up and is answered with No.
    page->SelectRow(Row(*page, "carol"));
    Child<QLineEdit>(*page, "edtGivenName")->setText(QStringLiteral("Caroline"));
    EXPECT_TRUE(page->Save());
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(StoredGivenName(2), QStringLiteral("Caroline"));
    EXPECT_EQ(page->ActiveUser()->GivenName(), QStringLiteral("Caroline"));
}

TEST_P(ManageUsersTest, MovingAwayFromAChangedUserAsksSaveOrDontSaveOnly)
{
    auto page = Page();
    page->SelectRow(Row(*page, "carol"));
    Child<QLineEdit>(*page, "edtSurname")->setText(QStringLiteral("Smith"));
    fBoxes->Answers = {"btnNo"};
    page->SelectRow(Row(*page, "dave"));
    ASSERT_FALSE(fBoxes->Shown.empty());
    EXPECT_EQ(fBoxes->Last().Title, QStringLiteral("Do you want to save changes?"));
    // Cancel is not offered when only the row changes, so the move goes ahead whichever button is
    // chosen.
    EXPECT_EQ(fBoxes->Last().Buttons, (QStringList{"&Save", "&Don't Save"}));
    EXPECT_EQ(page->ActiveUser()->UserName(), QStringLiteral("dave"));
    // The surname of user 2, Carol, is still empty, so No dropped the edit.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"Surname\" FROM \"User\" WHERE \"UserID\" = 2")).toString(),
        QString());

    // Closing asks with Cancel too; Cancel keeps the page.
    Child<QLineEdit>(*page, "edtSurname")->setText(QStringLiteral("Jones"));
    // Closing can be called off, and CloseQuery returning false is what keeps the page open.
    fBoxes->Answers = {"btnCancel"};
    EXPECT_FALSE(page->CloseQuery());
    EXPECT_TRUE(fBoxes->Last().Buttons.contains(QStringLiteral("Cancel")));
}

TEST_P(ManageUsersTest, TheListAndDetailsShowWhatTheUsersHold)
{
    // Carol's role is gone; Dave's payroll name is his user name.
    Sql(QStringLiteral("DELETE FROM \"Role\" WHERE \"RoleID\" = 2"));
    // With both names equal there is no separate payroll name, so the check box is off and its
    // edit disabled.
    Sql(QStringLiteral("UPDATE \"User\" SET \"UserName\" = 'dave@farm.nz', \"PayrollUserName\" = "
                       "'dave@farm.nz' WHERE \"UserID\" = 3"));
    auto page = Page();
    page->SelectRow(Row(*page, "carol"));
    EXPECT_EQ(Child<QComboBox>(*page, "cmbUserRole")->currentText(), QStringLiteral("(No role)"));
    // The page counts as changed without any input: the user still links to a deleted role, and
    // saving would remove that link.
    EXPECT_TRUE(page->Modified()) << "the role link is to go";
    // Needed because of that pending change, which makes the next SelectRow ask.
    fBoxes->Answers = {"btnNo"};
    page->SelectRow(Row(*page, "dave@farm.nz"));
    EXPECT_FALSE(Child<QCheckBox>(*page, "chkDifferentPayroll")->isChecked());
    EXPECT_FALSE(Child<QLineEdit>(*page, "edtPayrollUserName")->isEnabled());
    // The administrator is system-defined: his role is shown in the disabled edit.
    page->SelectRow(Row(*page, "Admin"));
    // The tests use isHidden, not isVisible, which would also be false whenever the page itself is
    // not on the screen.
    EXPECT_FALSE(Child<QLineEdit>(*page, "edtSysUserRole")->isHidden());
    EXPECT_EQ(Child<QLineEdit>(*page, "edtSysUserRole")->text(), QStringLiteral("Administrator"));
    EXPECT_FALSE(Child<QLineEdit>(*page, "edtUsername")->isEnabled());
    // Without the online-account service its controls stay hidden, hosted or not.
    for (const bool hosted : {false, true}) {
        // Dropped before the page is made, so Services has no online accounts to pass on.
        fOnline.reset();
        auto other = Page(hosted);
        EXPECT_TRUE(Child<QPushButton>(*other, "btnResend")->isHidden());
        EXPECT_TRUE(Child<QPushButton>(*other, "btnConvert")->isHidden());
    }
}

TEST_P(ManageUsersTest, DeletingTheLastUserSelectsTheNewLastOne)
{
    auto page = Page();
    const int last = page->Users().Count() - 1;
    page->SelectRow(last);
    // Copied now, because the user object goes away with the deletion.
    const QString name = page->ActiveUser()->UserName();
    fBoxes->Answers = {"btnYes"};
    Trigger(*page, "actDelete");
    EXPECT_TRUE(
        Said(fBoxes->Last())
            .contains(
                QStringLiteral("Really delete '%1'? This operation cannot be undone.").arg(name)));
    ASSERT_EQ(page->Users().Count(), last);
    // With four users, index 3 is deleted and index 2 becomes active, so the selection never
    // points past the end.
    EXPECT_EQ(page->ActiveUser(), page->Users().GetUser(last - 1));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"User\" WHERE \"UserName\" = ?"), {name})
                  .toInt(),
              0);

    // The logged-in user and a system-defined user are refused.
    page->SelectRow(Row(*page, "Admin"));
    Trigger(*page, "actDelete");
    EXPECT_TRUE(Said(fBoxes->Last())
                    .contains(QStringLiteral("You are currently logged in as Admin and so cannot "
                                             "perform this operation.")));
}

// Detach is the reply of the double, and Deleted tells whether the local user may go after it.
struct TOnlineDelete
{
    const char* Name;
    TOnlineAccountsDouble::TDetach Detach;
    bool Deleted;
};

// A user already unknown online counts as detached, so the local row can still be removed. With
// other errors it stays, as deleting it would leave the online account attached to nobody here.
TEST_P(ManageUsersTest, AnOnlineAccountIsDeletedWhenTheWebApiDetachesItOrNoLongerKnowsIt)
{
    const TOnlineDelete cases[] = {
        {"detached", TOnlineAccountsDouble::dtOk, true},
        {"online user gone", TOnlineAccountsDouble::dtUserGone, true},
        {"other web API error", TOnlineAccountsDouble::dtApiError, false}};
    int id = 10;
    for (const TOnlineDelete& c : cases) {
        SCOPED_TRACE(c.Name);
        // The increment comes first in a braced list, which is evaluated from left to right, so
        // the name, address and account ID all use the new number: online11 goes with oid-11.
        AddUser({++id, QStringLiteral("online%1").arg(id), QString(), 2, true, false,
                 QStringLiteral("o%1@farm.nz").arg(id), QStringLiteral("oid-%1").arg(id)});
        fOnline->Detach = c.Detach;
        auto page = Page(true);
        page->SelectRow(Row(*page, QStringLiteral("online%1").arg(id)));
        fBoxes->Answers = {"btnYes"};
        Trigger(*page, "actDelete");
        // The call is expected in all three cases, including the one that then fails.
        EXPECT_TRUE(fOnline->Calls.contains(QStringLiteral("detach oid-%1").arg(id)));
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM \"User\" WHERE \"UserID\" = ?"), {id})
                      .toInt(),
                  c.Deleted ? 0 : 1);
        if (!c.Deleted) {
            EXPECT_TRUE(Said(fBoxes->Last())
                            .contains(QStringLiteral("There was an issue deleting "
                                                     "this user")));
        }
    }
}

TEST_P(ManageUsersTest, AUserChangedElsewhereIsReloadedWhenItsSignalComes)
{
    auto page = Page();
    page->SelectRow(Row(*page, "dave"));
    // Changes Dave's row without the page knowing, as another client would.
    Sql(QStringLiteral("UPDATE \"User\" SET \"GivenName\" = 'David' WHERE \"UserID\" = 3"));
    TQvSignalClient().SendSignal(UacUserUpdatedSignal, 3);
    // The signal is handled some time after it is sent, so the test waits for the user object
    // before it looks at the edit.
    EXPECT_TRUE(
        WaitFor([&] { return page->ActiveUser()->GivenName() == QStringLiteral("David"); }));
    EXPECT_EQ(Child<QLineEdit>(*page, "edtGivenName")->text(), QStringLiteral("David"));
    // Filling the edits from a reload must not count as a change by the user, or leaving the row
    // would ask to save.
    EXPECT_FALSE(page->Modified());
}

TEST_P(ManageUsersTest, APendingOnlineAccountTakesItsAccountOnceItExists)
{
    // An address without an account ID makes the user pending.
    AddUser({20, QStringLiteral("invited"), QString(), 2, true, false,
             QStringLiteral("ivy@farm.nz"), QString()});
    fOnline->Existing = TQvOnlineAccount{QStringLiteral("oid-ivy"),
                                         QStringLiteral("ivy@farm.nz"),
                                         QStringLiteral("Ivy"),
                                         QStringLiteral("Green"),
                                         {}};
    auto page = Page(true);
    page->SelectRow(Row(*page, "invited"));
    // Checked before the wait, since the label goes away once the account has been found.
    EXPECT_FALSE(Child<QLabel>(*page, "lblPending")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(*page, "btnResend")->isHidden());
    ASSERT_TRUE(WaitFor([&] { return page->ActiveUser()->OnlineAccountId() == "oid-ivy"; }));
    // The ID is stored without a call to Save, and the names from the account are taken over with
    // it.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"OnlineAccountId\" FROM \"User\" WHERE \"UserID\" = 20"))
            .toString(),
        QStringLiteral("oid-ivy"));
    EXPECT_EQ(page->ActiveUser()->GivenName(), QStringLiteral("Ivy"));
    EXPECT_TRUE(Child<QLabel>(*page, "lblPending")->isHidden());
}

TEST_P(ManageUsersTest, ANewPasswordIsStoredHashedAndLeavesNothingPending)
{
    auto page = Page();
    page->SelectRow(Row(*page, "carol"));
    // Registered before the click, because the dialog opens during the click and has to be filled
    // in from there.
    WhenShown<TfrmUacUserNewPassword>([](TfrmUacUserNewPassword& aDialog) {
        Child<QLineEdit>(aDialog, "edtPassword")->setText(QStringLiteral("n3w-password"));
        Child<QLineEdit>(aDialog, "edtConfirm")->setText(QStringLiteral("n3w-password"));
        Child<QPushButton>(aDialog, "btnOk")->click();
    });
    Child<QPushButton>(*page, "btnChangePassword")->click();
    // Confirming the dialog only marks the user as changed; the password reaches the table with
    // Save.
    EXPECT_TRUE(page->Modified());
    ASSERT_TRUE(page->Save());
    EXPECT_FALSE(page->Modified());
    const QString stored =
        Value(QStringLiteral("SELECT \"Password\" FROM \"User\" WHERE \"UserID\" = 2")).toString();
    // The stored text is a hash, so it is tested with Verify and not compared with the password.
    EXPECT_TRUE(TMvPasswordHash::Verify(QStringLiteral("n3w-password"), stored));
    // The user object holds the same hash after saving and not the plain text that was typed.
    EXPECT_EQ(page->ActiveUser()->Password(), stored);
}

// Runs the tests above for the engines; without an instantiation they would not run at all.
QV_ON_EACH_ENGINE(ManageUsersTest);

} // namespace
