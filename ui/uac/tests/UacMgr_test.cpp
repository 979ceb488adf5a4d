/*
 * Drives the user management hub, TfrmUacMgr, against an opened dataset and checks what it shows,
 * asks and stores. The tests open the data through the fixture, build a hub on the stack, register
 * with WhenShown what to do once it is up, and then call Execute, which comes back after that
 * callback has closed the hub; checks on captured values follow it. Questions raised on the way
 * take their replies from fBoxes.Answers in order and are kept in fBoxes.Shown, so the replies
 * have to be queued before the step that asks. Runners and handlers installed in static places are
 * taken out again before a test ends.
 */
#include "access/UacRestrictedAccessController.h"
#include "access/tests/UacSessionFixture.h"
#include "core/crypto/MvPasswordHash.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/QvReportView.h"
#include "ui/uac/UacCheckPermsTestH.h"
#include "ui/uac/UacManageUsersH.h"
#include "ui/uac/UacMgrH.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

namespace {

class UacMgrTest : public UacOpenSessionTest
{
protected:
    // Supplies the hub with its outside facts: not hosted, and a default admin password looked up
    // in the key file when it is asked for rather than when the services are built.
    TUacPageServices Services()
    {
        TUacPageServices services;
        services.HostedMode = [] { return false; };
        services.DefaultAdminPassword = [] {
            return QString::fromUtf8(TMvCipherKeys::LoadFromFile(QStringLiteral(QV_SCHEMA_KEYS))
                                         .Value(QStringLiteral("DefaultAdminPassword")));
        };
        return services;
    }

    TDbDatabase& Db() { return CommsLayer()->Database(); }

    // Plays the user at message boxes: takes one name from Answers for each question and records
    // title, text and buttons in Shown.
    TBoxAnswerer fBoxes;
};

TEST_P(UacMgrTest, AUserWithoutUserManagementIsRefusedTheHub)
{
    ASSERT_TRUE(Open()) << fMessages->Titles.join('|').toStdString();
    // The two booleans are bound as parameters, so the SQL text does not depend on how an engine
    // spells true and false.
    Db().Execute(QStringLiteral("INSERT INTO \"Role\" (\"RoleID\", \"RoleName\", \"IsEnabled\", "
                                "\"IsTemplate\", \"Rank\", \"Flags\") VALUES (2, 'Clerk', ?, ?, 2, "
                                "0)"),
                 {true, false});
    // The clerk's role holds one permission, for item 21. The refusal below is therefore that of a
    // user who has some rights, but not the one for the hub.
    Db().Execute(QStringLiteral("INSERT INTO \"Permission\" (\"RoleID\", \"AccessItemID\", "
                                "\"AccessTypes\") VALUES (2, 21, 1)"));
    // The table holds a hash, while DoLogin is given the plain text, so the password here and the
    // one in the login below must stay the same.
    Db().Execute(
        QStringLiteral("INSERT INTO \"User\" (\"UserID\", \"UserName\", \"Password\", "
                       "\"IsEnabled\", \"IsSysDefdUser\", \"MustChangePassword\") VALUES "
                       "(2, 'clerk', ?, ?, ?, ?)"),
        {TMvPasswordHash::Hash(QByteArray("clerk-pw"), QByteArray(), 1000), true, false, false});
    Db().Execute(QStringLiteral("INSERT INTO \"UserRole\" (\"UserID\", \"RoleID\") VALUES (2, 2)"));
    QString error;
    // The rows were written straight to the tables, so the session has to read its user data again
    // before the clerk can log in.
    fSession->RefreshUac();
    ASSERT_EQ(TUACFactory::UACManager()->DoLogin(
                  QStringLiteral("clerk"), QStringLiteral("clerk-pw"), QString(), error, false),
              urOk)
        << error.toStdString();
    // Opening and logging in may have left titles behind; the exact comparison below needs the
    // refusal's title alone.
    fMessages->Titles.clear();

    TfrmUacMgr hub(nullptr, Services());
    // A refusal shows as 0 from Execute with the hub still hidden. No WhenShown callback is
    // registered, since the hub must not appear.
    EXPECT_EQ(hub.Execute(false), 0);
    EXPECT_FALSE(hub.isVisible());
    EXPECT_EQ(fMessages->Titles,
              QStringList{QStringLiteral("Permission denied to \"User Management & Security\"")});
    // The slot was never taken: another may have it.
    if (Remote()) {
        QString user;
        TDateTime start;
        EXPECT_TRUE(OtherInstance(QStringLiteral("Bob")).FormAccessGranted(ftUAC, user, start));
    }
}

// The ftUAC slot of a shared dataset has one holder at a time. Bob takes it first and the hub is
// refused; after his release the roles are swapped and Bob is the one refused.
TEST_P(UacMgrTest, ASecondInstanceIsRefusedWithTheHoldersNameAndStartTime)
{
    if (!Remote())
        GTEST_SKIP() << "only a server dataset is shared";
    ASSERT_TRUE(Open()) << fMessages->Titles.join('|').toStdString();
    TRestrictedAccess& other = OtherInstance(QStringLiteral("Bob"));
    QString user;
    TDateTime start;
    // Besides taking the slot, this fills in the start time that the refusal text is compared with
    // further down.
    ASSERT_TRUE(other.FormAccessGranted(ftUAC, user, start));
    {
        TfrmUacMgr hub(nullptr, Services());
        EXPECT_EQ(hub.Execute(false), 0);
    }
    ASSERT_EQ(fBoxes.Shown.size(), 1u);
    // Title and text are joined so that the checks hold whichever of the two carries a phrase.
    const QString said = fBoxes.Last().Title + fBoxes.Last().Text;
    // The instance was named "Bob", but the message gives the holder in capitals.
    EXPECT_TRUE(said.contains(QStringLiteral("\"BOB\" is using User Management and Security.")))
        << said.toStdString();
    // The expected time is formatted with the default locale's short format, so it follows the
    // settings of the machine that runs the test.
    EXPECT_TRUE(said.contains(QStringLiteral("- opened: ") +
                              QLocale().toString(start.ToDateTime(), QLocale::ShortFormat)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(
        QStringLiteral("This task can be carried out by only one user at any one time.")));

    // Once Bob lets go the hub opens, holds the slot while shown and lets go when it closes.
    other.FormAccessRelease(ftUAC);
    // The slot is taken only while the hub is up, so Bob's attempt has to be made inside the
    // callback and its outcome carried out in this flag.
    bool otherRefused = false;
    {
        TfrmUacMgr hub(nullptr, Services());
        WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
            QString holder;
            TDateTime since;
            otherRefused = !other.FormAccessGranted(ftUAC, holder, since);
            aHub.close();
        });
        hub.Execute(false);
    }
    EXPECT_TRUE(otherRefused);
    EXPECT_TRUE(other.FormAccessGranted(ftUAC, user, start));
}

// Walks the set-up through two attempts to leave. The first is answered "btnNo" and the hub stays;
// the second takes "btnYes" to close and "btnNo" to showing it next time, which makes three boxes
// and stores cuosDoNotConfig.
TEST_P(UacMgrTest, TheSetUpAsksBeforeClosingAndWhetherToShowTheHubNextTime)
{
    // True asks for exclusive access, with which the set-up starts on the security level page
    // instead of the users page.
    ASSERT_TRUE(Open(true)) << fMessages->Titles.join('|').toStdString();
    QStringList pages;
    bool sameUsersPage = false;
    TfrmUacMgr hub(nullptr, Services());
    WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
        pages << aHub.UacForm()->metaObject()->className();
        EXPECT_FALSE(Child<QPlainTextEdit>(aHub, "mmoHelpText")->isHidden());
        // Taken before the tips are hidden, because the hub must give up their share of the height
        // and not just leave a gap.
        const int withTips = aHub.height();
        Child<QPushButton>(aHub, "btnHideTips")->click();
        EXPECT_LT(aHub.height(), withTips);
        aHub.PageAction(TUacPage::Users)->trigger();
        TfrmUacPageBase* users = aHub.UacForm();
        // Choosing the page already shown must keep the same object. A rebuilt page would lose
        // what the user had typed there.
        aHub.PageAction(TUacPage::Users)->trigger();
        sameUsersPage = aHub.UacForm() == users;
        // "Don't Close" brings the page back; then "Close" and "No" to showing it next time.
        fBoxes.Answers = {"btnNo", "btnYes", "btnNo"};
        Child<QAction>(aHub, "actExit")->trigger();
        // UacForm() may be null when no page is up, and "none" then makes the comparison of pages
        // fail instead of crashing the test.
        pages << (aHub.UacForm() ? aHub.UacForm()->metaObject()->className() : "none");
        Child<QAction>(aHub, "actExit")->trigger();
    });
    hub.Execute(true);
    EXPECT_EQ(pages, (QStringList{"TfrmDBSecurity", "TfrmManageUsers"}));
    EXPECT_TRUE(sameUsersPage);
    ASSERT_EQ(fBoxes.Shown.size(), 3u);
    EXPECT_EQ(fBoxes.Shown[0].Title, QStringLiteral("The security level chosen is \"None\"."));
    EXPECT_EQ(fBoxes.Shown[0].Text,
              QStringLiteral("No passwords will be used or required.\r\n\r\nClose User "
                             "Management and Security?"));
    // The ampersands mark the shortcut letters and are part of the recorded captions, here C and
    // n.
    EXPECT_EQ(fBoxes.Shown[0].Buttons, (QStringList{"&Close", "Do&n't Close"}));
    EXPECT_EQ(fBoxes.Shown[2].Title, QStringLiteral("Show Next Time This Data Is Opened?"));
    EXPECT_EQ(TUACFactory::UACManager()->ConfigOnStartup(), cuosDoNotConfig);
}

// Leaving at level Standard with the default admin password still in place must say so. Both
// questions are answered "btnYes", so the set-up is kept for next time as cuosConfig.
TEST_P(UacMgrTest, AtStandardLevelTheCloseQuestionWarnsOfTheUnchangedAdminPassword)
{
    ASSERT_TRUE(Open(true)) << fMessages->Titles.join('|').toStdString();
    // The level goes straight into the stored configuration before the hub is built, and the close
    // question has to name it.
    Db().Execute(QStringLiteral("UPDATE \"UACConfig\" SET \"PropValue\" = 'Standard' WHERE "
                                "\"PropName\" = 'SecurityLevel'"));
    TfrmUacMgr hub(nullptr, Services());
    WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
        fBoxes.Answers = {"btnYes", "btnYes"};
        aHub.close();
    });
    hub.Execute(true);
    ASSERT_EQ(fBoxes.Shown.size(), 2u);
    EXPECT_EQ(fBoxes.Shown[0].Title, QStringLiteral("The security level chosen is \"Standard\"."));
    // Only the beginning is compared, as the text after the opening quote depends on the password
    // in the key file.
    EXPECT_TRUE(fBoxes.Shown[0].Text.startsWith(
        QStringLiteral("The \"admin\" user password was not changed - the password is still \"")))
        << fBoxes.Shown[0].Text.toStdString();
    EXPECT_EQ(TUACFactory::UACManager()->ConfigOnStartup(), cuosConfig);
}

// Opened without exclusive access, the set-up cannot offer the security level. It explains that in
// a box first and then starts on the users page.
TEST_P(UacMgrTest, WithoutExclusiveAccessTheSetUpExplainsAndStartsOnTheUsersPage)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset is always held alone";
    ASSERT_TRUE(Open(false)) << fMessages->Titles.join('|').toStdString();
    QString page;
    TfrmUacMgr hub(nullptr, Services());
    WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
        page = aHub.UacForm()->metaObject()->className();
        fBoxes.Answers = {"btnYes", "btnNo"};
        aHub.close();
    });
    // This reply is for the note, the first box of the run. The callback replaces the list with
    // the two replies for closing once the hub is shown.
    fBoxes.Answers = {""};
    hub.Execute(true);
    // At least one box is required because the note alone matters here; the questions asked on
    // closing are recorded after it.
    ASSERT_GE(fBoxes.Shown.size(), 1u);
    EXPECT_EQ(fBoxes.Shown[0].Title,
              QStringLiteral("Note - Exclusive Access is needed to set the Security Level"));
    EXPECT_TRUE(fBoxes.Shown[0].Text.startsWith(
        QStringLiteral("Cannot set the security level unless you open the data with Exclusive "
                       "Access.")));
    EXPECT_EQ(fBoxes.Shown[0].Buttons, QStringList{QStringLiteral("&Continue...")});
    EXPECT_EQ(page, QStringLiteral("TfrmManageUsers"));
}

// Goes in through the session's ShowUacManager instead of building a hub, so it also covers the
// hook that InstallUacManagerForm registers.
TEST_P(UacMgrTest, TheSessionsHookOpensTheHubOnTheUsersPage)
{
    ASSERT_TRUE(Open()) << fMessages->Titles.join('|').toStdString();
    InstallUacManagerForm();
    QString page;
    WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
        page = aHub.UacForm() ? aHub.UacForm()->metaObject()->className() : QString();
        EXPECT_TRUE(aHub.PageAction(TUacPage::Users)->isChecked());
        EXPECT_FALSE(aHub.PageAction(TUacPage::EditAccess)->isVisible());
        auto* rolePermissions = aHub.findChild<QAction*>("actRolePermissionsReport");
        ASSERT_NE(rolePermissions, nullptr);
        EXPECT_FALSE(rolePermissions->isVisible());
        // A page that refuses to close keeps the hub on it, its button pressed again.
        auto* users = qobject_cast<TfrmManageUsers*>(aHub.UacForm());
        ASSERT_NE(users, nullptr);
        // A row has to be selected before the surname is changed; the edit then leaves the page
        // with unsaved changes, which is what makes it ask.
        users->SelectRow(0);
        Child<QLineEdit>(*users, "edtSurname")->setText(QStringLiteral("Changed"));
        // "btnCancel" answers the question raised by switching to Roles, so the switch is dropped.
        // "btnNo" answers the same page's question when the hub closes, so the change is discarded
        // and the hub can go.
        fBoxes.Answers = {"btnCancel", "btnNo"};
        aHub.PageAction(TUacPage::Roles)->trigger();
        EXPECT_EQ(aHub.UacForm(), users);
        EXPECT_TRUE(aHub.PageAction(TUacPage::Users)->isChecked());
        aHub.close();
    });
    TQvSessionGUI().ShowUacManager(false);
    // The hook is static and would outlive this test, so it is emptied for the ones that follow.
    TQvSessionGUI::SetUacManagerForm({});
    EXPECT_EQ(page, QStringLiteral("TfrmManageUsers"));
    ASSERT_EQ(fBoxes.Shown.size(), 2u);
    EXPECT_EQ(fBoxes.Shown[1].Title, QStringLiteral("Do you want to save changes?"));
}

// Two windows are nested here: the report entry opens a preview from within the shown hub, and the
// preview has to close before the callback can go on to close the hub.
TEST_P(UacMgrTest, TheUserRolesEntryPreviewsTheReport)
{
    ASSERT_TRUE(Open()) << fMessages->Titles.join('|').toStdString();
    QStringList lines;
    // Replaces the preview's modal run. The text of the first page, index 0, is copied out because
    // the form's pages are not kept for the checks afterwards.
    TppReport::SetModalRunner([&](TMvRBPreviewForm& aForm) {
        lines = aForm.Viewer()->Pages()->Page(0).TextLines();
        aForm.close();
    });
    TfrmUacMgr hub(nullptr, Services());
    WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
        auto* entry = Child<QAction>(aHub, "actUserRolesReport");
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        aHub.close();
    });
    hub.Execute(false);
    TppReport::SetModalRunner({});
    EXPECT_TRUE(lines.contains(QStringLiteral("Users and Assigned Roles")))
        << lines.join('\n').toStdString();
    // The administrator's line: user name, given name, the ticks and the role.
    EXPECT_FALSE(
        lines.filter(QRegularExpression(QStringLiteral("^Admin Administrator .*Administrator")))
            .isEmpty())
        << lines.join('\n').toStdString();
}

// Checks which topic is asked for from the link and from the F1 key, and the placing and font of
// the header line on the way.
TEST_P(UacMgrTest, LearnMoreAndF1OpenTheHelpTopicOfThePageShown)
{
    ASSERT_TRUE(Open()) << fMessages->Titles.join('|').toStdString();
    std::vector<std::pair<int, int>> asked;
    // Records each request in order. The handler holds a reference to a local list, so it must be
    // removed before the test returns.
    QvApp::SetHelpHandler([&asked](int aCommand, int aData) {
        asked.emplace_back(aCommand, aData);
        return true;
    });
    int linkRight = 0;
    int wantedRight = 0;
    TfrmUacMgr hub(nullptr, Services());
    WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
        auto* link = Child<QLabel>(aHub, "lblLearnMore");
        // Pending layout work has to be done first, or the label's position would be read before
        // it is final.
        QApplication::processEvents();
        // The label's right edge is turned into hub coordinates and should lie a scaled 10 from
        // the hub's own edge. With ScaleValue(10) giving 10, a hub 800 wide expects 790.
        linkRight = link->mapTo(&aHub, QPoint(link->width(), 0)).x();
        wantedRight = aHub.width() - aHub.ScaleValue(10);
        const QFont caption = Child<QLabel>(aHub, "lblUacFormCaption")->font();
        EXPECT_EQ(caption.family(), aHub.font().family());
        EXPECT_EQ(caption.pixelSize(), 16);
        // Emits the label's signal directly, which spares the test from finding the link's place
        // in the text.
        emit link->linkActivated(QStringLiteral("#"));
        aHub.PageAction(TUacPage::Roles)->trigger();
        // F1 pressed on the page reaches the hub.
        QTest::keyClick(aHub.UacForm(), Qt::Key_F1);
        aHub.close();
    });
    hub.Execute(false);
    QvApp::SetHelpHandler({});
    EXPECT_EQ(linkRight, wantedRight);
    // The users page's topic, then the roles page's.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{QvApp::HELP_CONTEXT, 17020},
                                                       {QvApp::HELP_CONTEXT, 17030}}));
    // With no page shown the hub's own topic is asked for.
    EXPECT_EQ(hub.HelpContext(), 17010);
}

// Places the hub almost wholly off the screen before it is shown and expects Execute to bring it
// back, then looks for entries without an icon.
TEST_P(UacMgrTest, TheHubStandsWhollyOnItsMonitorWithAPictureForEachEntry)
{
    ASSERT_TRUE(Open()) << fMessages->Titles.join('|').toStdString();
    QRect frame;
    QRect area;
    QStringList withoutPicture;
    TfrmUacMgr hub(nullptr, Services());
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the top left corner 40 short of the bottom right one. On an area of 1920 by 1080
    // starting at 0,0, where right() is 1919 and bottom() is 1079, that is 1879,1039.
    hub.move(screenArea.right() - 40, screenArea.bottom() - 40);
    WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aHub) {
        aHub.PageAction(TUacPage::Roles)->trigger();
        QApplication::processEvents();
        // The frame includes the window's borders and title bar, which must be on the screen too.
        // It is read while the hub is up and after pending events have been handled.
        frame = aHub.frameGeometry();
        area = aHub.screen()->availableGeometry();
        for (const char* name : {"actManageUsers", "actManageRoles", "actManageGuestCompanies",
                                 "actDBSecurity", "actEditAccessItems", "actReports"})
            if (Child<QAction>(aHub, name)->icon().isNull())
                withoutPicture << QLatin1String(name);
        aHub.close();
    });
    hub.Execute(false);
    // A null rectangle would mean the callback did not run, and the checks below would then say
    // nothing about the hub.
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
    // A hub larger than the monitor cannot fit whole; its top left corner, checked above, is then
    // all that is asked.
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
        EXPECT_TRUE(area.contains(frame));
    }
    EXPECT_EQ(withoutPicture, QStringList());
}

// A hub whose monitor scale the test chooses.
class TScaledHub : public TfrmUacMgr
{
public:
    using TfrmUacMgr::TfrmUacMgr;
    float ScaleFactor() const override { return FScale; }
    // Imitates a move to another monitor. The old DPI is worked out before FScale is overwritten,
    // and FScale is set before the base class is told, so that ScaleFactor() already gives the new
    // scale during that call. From scale 1 to 192 DPI this sets 2 and passes 96 and 192.
    void MoveToMonitor(int aDpi)
    {
        const int old = qRound(FScale * 96);
        FScale = float(aDpi) / 96;
        FormBaseAfterMonitorDpiChanged(old, aDpi);
    }

private:
    // Scale 1 stands for 96 DPI, the base used in MoveToMonitor.
    float FScale = 1;
};

TEST_P(UacMgrTest, OnAMonitorOfAnotherScaleThePageIsToldAndItsShareOfTheHeightFollows)
{
    ASSERT_TRUE(Open(true)) << fMessages->Titles.join('|').toStdString();
    // The height once the tips are hidden, after the hub moved to a monitor of the given scale.
    const auto heightAt = [this](int aDpi, QList<int>& aTold) {
        int height = 0;
        // A new hub for each call, so the second height is not affected by the first move.
        TScaledHub hub(nullptr, Services());
        WhenShown<TfrmUacMgr>([&](TfrmUacMgr& aShown) {
            // WhenShown hands over the base type; the cast holds because the hub shown is the
            // TScaledHub built above.
            auto& scaled = static_cast<TScaledHub&>(aShown);
            // Set on the page, not on the hub: it shows that the hub passes the change on to the
            // page it holds.
            scaled.UacForm()->OnAfterMonitorDpiChanged = [&aTold](TMvFormBase*, int, int aNewDpi) {
                aTold << aNewDpi;
            };
            // At 96 the hub is left where it is, so the list of DPIs must stay empty for that
            // call.
            if (aDpi != 96)
                scaled.MoveToMonitor(aDpi);
            Child<QPushButton>(scaled, "btnHideTips")->click();
            height = scaled.height();
            fBoxes.Answers = {"btnYes", "btnNo"};
            Child<QAction>(scaled, "actExit")->trigger();
        });
        hub.Execute(true);
        return height;
    };
    QList<int> told;
    const int atDesignScale = heightAt(96, told);
    EXPECT_EQ(told, QList<int>());
    const int atDoubleScale = heightAt(192, told);
    // The same list served both calls, so a single 192 also shows that the page was told once.
    EXPECT_EQ(told, QList<int>{192});
    EXPECT_GT(atDesignScale, 0);
    EXPECT_GT(atDoubleScale, atDesignScale);
}

// The hub is built but not executed. Its test button is hidden, yet click() works on a hidden
// button, so the path from the button through the dialog to the manager can be run.
TEST_P(UacMgrTest, TheHiddenPermissionTestAsksTheManagerForTheLoggedInUser)
{
    ASSERT_TRUE(Open()) << fMessages->Titles.join('|').toStdString();
    struct TCase
    {
        const char* Item;
        const char* AccessTypes;
        QString Answer;
    };
    // Text that is not a number must end like an unknown item, with "Access item not found", and
    // not raise an error of its own.
    const TCase cases[] = {
        {"1", "1", QStringLiteral("Ok")},
        {"999999", "1", QStringLiteral("Access item not found")},
        {"not a number", "1", QStringLiteral("Access item not found")},
    };
    TfrmUacMgr hub(nullptr, Services());
    auto* button = Child<QPushButton>(hub, "btnCheckPermissionTest");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(Child<QPushButton>(hub, "btnAccessItemEditor")->isHidden());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        // Stands in for the dialog's modal run: fills in the case, presses the check and returns
        // Rejected as if the user had closed it. It refers to the current case, so it is installed
        // anew on each pass.
        SetCheckPermsTestRunner([&c](TfrmCheckPermsTest& aDialog) {
            Child<QLineEdit>(aDialog, "edtAccessItemID")->setText(QLatin1String(c.Item));
            Child<QLineEdit>(aDialog, "edtAccessTypes")->setText(QLatin1String(c.AccessTypes));
            Child<QPushButton>(aDialog, "btnCheck1")->click();
            return int(QDialog::Rejected);
        });
        // Boxes pile up over the passes; counting from here shows that this click added exactly
        // one.
        const size_t shown = fBoxes.Shown.size();
        button->click();
        ASSERT_EQ(fBoxes.Shown.size(), shown + 1);
        EXPECT_EQ(fBoxes.Last().Title + fBoxes.Last().Text,
                  QStringLiteral("UserHasPermission (role not used): res = ") + c.Answer);
    }
    SetCheckPermsTestRunner({});
}

// TEST_P bodies do not run until their suite is given parameters, so a new test above needs no
// entry of its own here.
QV_ON_EACH_ENGINE(UacMgrTest);

} // namespace
