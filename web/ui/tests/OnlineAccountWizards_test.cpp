/*
 * Checks the new-user and conversion wizards for online accounts, mostly shown directly without a
 * modal loop and twice opened through the users page. The tests script two shared doubles: fOnline
 * decides what a lookup finds or which call fails and records the calls made, while fBoxes answers
 * message boxes and keeps what they showed. Small helpers type, click and name the current page,
 * so a test reads as the steps of a user. Scripted answers must be set before the click that uses
 * them. Results are then read from the widgets, the recorded calls and the database.
 */
#include "core/base/Qv.Types.WebExceptions.h"
#include "ui/uac/UacManageUsersH.h"
#include "ui/uac/tests/UacUiTestSupport.h"
#include "web/ui/Qv.UI.OnlineAccounts.ConvertUser.h"
#include "web/ui/Qv.UI.OnlineAccounts.NewUser.h"
#include "web/ui/Qv.UI.OnlineAccounts.Wizards.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>

namespace {

// The address is in lower case so that a test can type it in another case and see which spelling
// is shown and stored.
const TQvOnlineAccount Ivy{QStringLiteral("oid-ivy"),
                           QStringLiteral("ivy@farm.nz"),
                           QStringLiteral("Ivy"),
                           QStringLiteral("Green"),
                           {}};

// Pages are told apart by object name, so the tests don't depend on the order of the pages in the
// stack.
QString PageName(const QWidget& aWizard)
{
    return Child<QStackedWidget>(aWizard, "pgcWizard")->currentWidget()->objectName();
}

// Replaces the whole text at once. setText emits textChanged but not textEdited, so the wizard's
// reactions seen in these tests cannot hang on textEdited.
void Type(const QWidget& aForm, const char* aEdit, const QString& aText)
{
    Child<QLineEdit>(aForm, aEdit)->setText(aText);
}

// click() does nothing on a disabled button, so a refused step and a disabled button both leave
// the page as it is. Tests that care about the difference check isEnabled() themselves.
void Next(const QWidget& aWizard)
{
    Child<QPushButton>(aWizard, "btnNext")->click();
}

QPushButton* NextButton(const QWidget& aWizard)
{
    return Child<QPushButton>(aWizard, "btnNext");
}

void ChooseRole(const QWidget& aWizard, const QString& aRole)
{
    // findText gives -1 for a role that is not offered, and setting that index clears the choice
    // instead of failing here. A misspelt role therefore only shows up later, when the wizard is
    // saved.
    auto* roles = Child<QComboBox>(aWizard, "cmbUserRole");
    roles->setCurrentIndex(roles->findText(aRole));
}

// Each test starts from the users that the base fixture provides, such as carol with the id 2, and
// adds further ones where it needs them.
class OnlineAccountWizardsTest : public UacPageTest
{
protected:
    TUacPageServices HostedServices()
    {
        // Services(true) selects hosted mode; the wizards have to be added to it for the page to
        // open them from its new-user action and its convert button.
        TUacPageServices services = Services(true);
        services.OnlineAccountWizards = std::make_shared<TQvOnlineAccountWizards>();
        return services;
    }

    std::unique_ptr<TfrmManageUsers> Page(TUacPageServices aServices, bool aInitialisation = false)
    {
        return UsersPage(std::move(aServices), aInitialisation);
    }

    // A new-user wizard shown without a modal loop, over the hosted page.
    std::unique_ptr<TfrmNewOnlineAccount> NewUserWizard(TfrmManageUsers* aPage)
    {
        const std::unique_ptr<TRoleList> roles = fManager->GetAllRoles();
        auto wizard = std::make_unique<TfrmNewOnlineAccount>(nullptr, aPage, *roles,
                                                             Services(true).Users, fOnline);
        wizard->show();
        return wizard;
    }

    // Needs no users page, only the id of the user to convert. The wizard opens on its disclaimer,
    // so callers click Next once before they type an address.
    std::unique_ptr<TfrmConvertOnlineAccount> ConvertWizard(int aUserId)
    {
        auto wizard = std::make_unique<TfrmConvertOnlineAccount>(nullptr, aUserId,
                                                                 Services(true).Users, fOnline);
        wizard->show();
        return wizard;
    }

    // The wizard on its details page for the address.
    void ToDetails(const TfrmNewOnlineAccount& aWizard, const QString& aEmail)
    {
        Type(aWizard, "edtEmail", aEmail);
        Next(aWizard);
        ASSERT_EQ(PageName(aWizard), "tabOnlineAccount");
        Next(aWizard);
        ASSERT_EQ(PageName(aWizard), "tabDetails");
    }

    // Returns a count and not a yes or no, so that a user stored twice by a repeated save is
    // noticed.
    int StoredUsers(const QString& aName)
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM \"User\" WHERE \"UserName\" = ?"),
                     {aName})
            .toInt();
    }

    // A column name cannot be a bound parameter, so it is put into the statement's text while the
    // id is bound. Pass only fixed column names.
    QString Stored(const char* aField, int aUserId)
    {
        return Value(QStringLiteral("SELECT \"%1\" FROM \"User\" WHERE \"UserID\" = ?")
                         .arg(QLatin1String(aField)),
                     {aUserId})
            .toString();
    }
};

// One address that the checks of the email page turn down, with the text expected below it. Both
// wizards are run on each case.
struct TRefusedAddress
{
    const char* Name;
    QString Email;
    QString Message;
    // Only the conversion knows the user it converts, so only it refuses another user's name.
    bool NewUserRefuses;
};

TEST_P(OnlineAccountWizardsTest, AnAddressTheChecksRefuseShowsItsTextAndStaysOnTheEmailPage)
{
    AddUser({10, QStringLiteral("eve@farm.nz"), QStringLiteral("secret3"), 2});
    auto page = Page(HostedServices());
    const TRefusedAddress cases[] = {
        {"not an address", QStringLiteral("eve.farm.nz"),
         QStringLiteral("Please ensure the online account is a valid email address."), true},
        {"another user's name", QStringLiteral("eve@farm.nz"),
         QStringLiteral("A user already exists with this email address"), false}};
    for (const TRefusedAddress& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh pair of wizards per case keeps a validation text from one case out of the next.
        // The conversion is moved past its disclaimer so that both wizards stand on the email
        // page.
        auto convert = ConvertWizard(2);
        Next(*convert);
        auto add = NewUserWizard(page.get());
        for (QWidget* wizard :
             {static_cast<QWidget*>(convert.get()), static_cast<QWidget*>(add.get())}) {
            const bool refused = wizard == convert.get() || c.NewUserRefuses;
            Type(*wizard, "edtEmail", c.Email);
            Next(*wizard);
            EXPECT_EQ(PageName(*wizard), refused ? "tabEmail" : "tabOnlineAccount");
            if (!refused)
                continue;
            auto* validation = Child<QLabel>(*wizard, "lblValidation");
            // isHidden() reports the label's own state, whereas isVisible() would also be false if
            // a parent were not shown.
            EXPECT_FALSE(validation->isHidden());
            EXPECT_EQ(validation->text(), c.Message);
            // Typing again hides the text.
            Type(*wizard, "edtEmail", c.Email + QLatin1Char('x'));
            EXPECT_TRUE(validation->isHidden());
        }
    }
    // Refused addresses are reported in the label on the page alone, so no message box may have
    // appeared in either case.
    EXPECT_TRUE(fBoxes->Shown.empty());
    // The user's own name is no other user's.
    auto own = ConvertWizard(10);
    Next(*own);
    Type(*own, "edtEmail", QStringLiteral("eve@farm.nz"));
    Next(*own);
    EXPECT_EQ(PageName(*own), "tabOnlineAccount");
}

// Walks one conversion wizard through its pages twice, first with an unknown address and then,
// after Back, with a known one. This shows that the texts and buttons are set anew by each lookup
// and don't keep what the first one left.
TEST_P(OnlineAccountWizardsTest, TheButtonsFollowThePageAndEnterRunsTheEmailStep)
{
    auto convert = ConvertWizard(2);
    EXPECT_EQ(PageName(*convert), "tabDisclaimer");
    EXPECT_TRUE(Child<QPushButton>(*convert, "btnBack")->isHidden());
    EXPECT_TRUE(
        Child<QLabel>(*convert, "lblDisclaimer")->text().endsWith("Do you wish to continue?"));
    Next(*convert);
    EXPECT_EQ(PageName(*convert), "tabEmail");
    EXPECT_FALSE(Child<QPushButton>(*convert, "btnBack")->isHidden());
    // A blank address cannot go on.
    Type(*convert, "edtEmail", QStringLiteral("   "));
    // Three blanks count as empty, so the wizard looks at the trimmed text and not at its length.
    EXPECT_FALSE(NextButton(*convert)->isEnabled());
    Type(*convert, "edtEmail", QStringLiteral("new@farm.nz"));
    EXPECT_TRUE(NextButton(*convert)->isEnabled());
    EXPECT_EQ(NextButton(*convert)->text(), "Next");
    EXPECT_FALSE(NextButton(*convert)->icon().isNull());
    // Return has to run the email step exactly once: a second run would move the wizard beyond
    // tabOnlineAccount or start the invitation.
    QTest::keyClick(Child<QLineEdit>(*convert, "edtEmail"), Qt::Key_Return);
    EXPECT_EQ(PageName(*convert), "tabOnlineAccount");
    EXPECT_EQ(Child<QLabel>(*convert, "lblOnlineHeading")->text(),
              "No Quorvel Online Account was found");
    // Headings stand out by four points.
    EXPECT_EQ(Child<QLabel>(*convert, "lblOnlineHeading")->font().pointSizeF(),
              convert->font().pointSizeF() + 4);
    EXPECT_EQ(Child<QLabel>(*convert, "lblEmail")->text(), "new@farm.nz");
    // With no account found there is no name to show, so the label is hidden instead of left
    // blank.
    EXPECT_TRUE(Child<QLabel>(*convert, "lblOnlineName")->isHidden());
    EXPECT_EQ(NextButton(*convert)->text(), "Invite");
    EXPECT_TRUE(NextButton(*convert)->icon().isNull());
    EXPECT_TRUE(convert->isVisible());

    Child<QPushButton>(*convert, "btnBack")->click();
    // Set while the email page is showing, because the lookup runs when Next leaves that page. A
    // change made after Next would come too late for the heading.
    fOnline->Existing = Ivy;
    Type(*convert, "edtEmail", QStringLiteral("ivy@farm.nz"));
    Next(*convert);
    EXPECT_EQ(Child<QLabel>(*convert, "lblOnlineHeading")->text(),
              "A Quorvel Online Account was found");
    EXPECT_EQ(Child<QLabel>(*convert, "lblOnlineName")->text(), "Ivy Green");
    EXPECT_FALSE(Child<QLabel>(*convert, "lblOnlineName")->isHidden());
    EXPECT_EQ(NextButton(*convert)->text(), "Enable");
    // In the conversion this page is the last one: "Enable" links the account at once, with no
    // details page as in the new-user wizard.
    Next(*convert);
    EXPECT_EQ(fOnline->Calls, QStringList{"add oid-ivy"});
    // A finished wizard ends with mrClose, whereas a cancelled one ends with mrCancel; callers can
    // tell the two apart by this.
    EXPECT_EQ(convert->result(), mrClose);
    EXPECT_EQ(convert->OnlineAccountEmail(), "ivy@farm.nz");
    // value_or turns a missing account into an empty one, so the comparison fails in the normal
    // way and no empty optional is read.
    EXPECT_EQ(convert->OnlineAccount().value_or(TQvOnlineAccount()).Id, "oid-ivy");
}

TEST_P(OnlineAccountWizardsTest, AnExistingAccountFillsTheNamesReadOnlyAndIsLinkedOnSave)
{
    auto page = Page(HostedServices());
    fOnline->Existing = Ivy;
    auto wizard = NewUserWizard(page.get());
    EXPECT_EQ(PageName(*wizard), "tabEmail");
    EXPECT_TRUE(Child<QPushButton>(*wizard, "btnBack")->isHidden());
    ToDetails(*wizard, QStringLiteral("IVY@farm.nz"));
    for (const char* name : {"edtGivenName", "edtSurname"})
        EXPECT_TRUE(Child<QLineEdit>(*wizard, name)->isReadOnly()) << name;
    EXPECT_EQ(Child<QLineEdit>(*wizard, "edtOnlineEmail")->text(), "ivy@farm.nz");
    EXPECT_EQ(Child<QLineEdit>(*wizard, "edtGivenName")->text(), "Ivy");
    EXPECT_EQ(Child<QLineEdit>(*wizard, "edtSurname")->text(), "Green");
    EXPECT_EQ(NextButton(*wizard)->text(), "Save");
    EXPECT_TRUE(NextButton(*wizard)->icon().isNull());
    auto* roles = Child<QComboBox>(*wizard, "cmbUserRole");
    EXPECT_EQ(roles->currentText(), "(No role)");
    // With the names filled in and read-only, the role is the one thing left to enter, so the
    // focus belongs there.
    EXPECT_EQ(wizard->focusWidget(), roles);
    // Only roles that are no template are offered.
    const std::unique_ptr<TRoleList> all = fManager->GetAllRoles();
    // Index 0 is "(No role)" and -1 means not found, so only an index above 0 says that the role
    // is offered.
    for (const auto& role : *all)
        EXPECT_EQ(roles->findText(role->RoleName) > 0, !role->IsTemplate)
            << role->RoleName.toStdString();

    // Saves with "(No role)" still chosen. The refusal has to come before anything is stored,
    // hence the count of 0 after it.
    Next(*wizard);
    EXPECT_EQ(Said(fBoxes->Last()), "Please select a role\n");
    EXPECT_EQ(StoredUsers("ivy@farm.nz"), 0);
    ChooseRole(*wizard, "Clerk");
    Next(*wizard);
    EXPECT_EQ(wizard->result(), mrClose);
    EXPECT_EQ(fOnline->Calls, QStringList{"add oid-ivy"});
    ASSERT_TRUE(wizard->User());
    // The wizard hands over the stored user, whose id is used to read the row back from the
    // database.
    const int id = wizard->User()->UserID();
    EXPECT_EQ(Stored("OnlineAccountId", id), "oid-ivy");
    EXPECT_EQ(Stored("OnlineAccountEmail", id), "ivy@farm.nz");
    EXPECT_EQ(Stored("GivenName", id), "Ivy");
    // The role is kept in a table of its own and not in the user's row; Clerk is expected there as
    // role 2.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"RoleID\" FROM \"UserRole\" WHERE \"UserID\" = ?"), {id})
            .toInt(),
        2);
}

TEST_P(OnlineAccountWizardsTest, ANewAddressAsksForTheNamesAndIsInvited)
{
    auto page = Page(HostedServices());
    auto wizard = NewUserWizard(page.get());
    ToDetails(*wizard, QStringLiteral("new@farm.nz"));
    EXPECT_FALSE(Child<QLineEdit>(*wizard, "edtGivenName")->isReadOnly());
    EXPECT_EQ(wizard->focusWidget(), Child<QLineEdit>(*wizard, "edtGivenName"));
    EXPECT_EQ(NextButton(*wizard)->text(), "Invite");
    // The role is chosen first so that the blank given name is the only thing left to refuse.
    ChooseRole(*wizard, "Manager");
    Type(*wizard, "edtGivenName", QStringLiteral("  "));
    Next(*wizard);
    EXPECT_EQ(Said(fBoxes->Last()), "Please enter a given name\n");
    // The blanks around both names are there to be removed: " Nell " must be stored as "Nell" and
    // "Brown " as "Brown".
    Type(*wizard, "edtGivenName", QStringLiteral(" Nell "));
    Type(*wizard, "edtSurname", QStringLiteral("Brown "));
    Next(*wizard);
    EXPECT_EQ(wizard->result(), mrClose);
    // An unknown address leads to one invitation and no "add" call, since there is no account yet
    // to link. That is also why OnlineAccountId is empty below.
    EXPECT_EQ(fOnline->Calls, QStringList{"invite new@farm.nz"});
    ASSERT_TRUE(wizard->User());
    const int id = wizard->User()->UserID();
    EXPECT_EQ(Stored("UserName", id), "new@farm.nz");
    EXPECT_EQ(Stored("GivenName", id), "Nell");
    EXPECT_EQ(Stored("Surname", id), "Brown");
    EXPECT_EQ(Stored("OnlineAccountId", id), "");
}

// One way in which the online call after storing the user can fail, with what must remain
// afterwards. Existing chooses the path: true links a found account, false sends an invitation.
struct TFailedLink
{
    const char* Name;
    bool Existing;
    // Throws the exception of the case, so that the table can hold different exception types.
    std::function<void()> Raise;
    // What the box heads with and gives as details; nothing shown when the title is empty.
    QString Title;
    QString Details;
    // Closed says whether the wizard ends in spite of the exception, Kept whether the user is
    // still stored. Closed with Kept means that the exception counts as success; Kept alone means
    // that the user can try again.
    bool Closed;
    bool Kept;
};

// The user is stored before the online call, so a failure has to be settled afterwards. A failed
// link removes the user, except when the account is attached already, which is the wanted state. A
// failed invitation keeps the user, and the same wizard can send it again.
TEST_P(OnlineAccountWizardsTest, AFailingLinkRemovesTheStoredUserAndAFailingInvitationKeepsIt)
{
    const QString api = QStringLiteral("There was an issue with the Quorvel API");
    const TFailedLink cases[] = {
        {"link: API error", true,
         [] {
             throw EMvApiException("Error adding dataset to specified user", "server said no", 500);
         },
         api, QStringLiteral("server said no"), false, false},
        {"link: no connection", true,
         [] { throw EWebException("Cannot connect.", "Please check", "raw", false); },
         QStringLiteral("Cannot connect."), QStringLiteral("raw"), false, false},
        {"link: attached already", true,
         [] { throw EMvApiDatasetAttachmentException("User already has access"); }, QString(),
         QString(), true, true},
        {"invitation: API error", false,
         [] { throw EMvApiException("Error inviting user", "server said no", 500); }, api,
         QStringLiteral("server said no"), false, true},
        {"invitation: bad request", false,
         [] {
             throw EMvApiBadRequestException("Bad Request",
                                             QJsonObject{{"email", "is not allowed"}});
         },
         api, QStringLiteral("{\"email\":\"is not allowed\"}"), false, true},
        {"invitation: no connection", false,
         [] { throw EWebException("Cannot connect.", "Please check", "raw", false); },
         QStringLiteral("Cannot connect."), QStringLiteral("raw"), false, true}};
    auto page = Page(HostedServices());
    int n = 0;
    for (const TFailedLink& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one double, and each expects either no box or exactly one, so boxes of
        // the previous case have to go.
        fBoxes->Shown.clear();
        const QString email = QStringLiteral("user%1@farm.nz").arg(++n);
        fOnline->Existing =
            c.Existing ? std::optional(TQvOnlineAccount{"oid-" + email, email, "Given", "Name", {}})
                       : std::nullopt;
        fOnline->Fail = [&c](const QString&) { c.Raise(); };
        auto wizard = NewUserWizard(page.get());
        ToDetails(*wizard, email);
        ChooseRole(*wizard, "Clerk");
        // A found account fills the given name in read-only; for an invitation it is required, and
        // without it the save would stop before the failing call.
        if (!c.Existing)
            Type(*wizard, "edtGivenName", QStringLiteral("Given"));
        Next(*wizard);
        EXPECT_EQ(wizard->isVisible(), !c.Closed);
        EXPECT_EQ(StoredUsers(email), c.Kept ? 1 : 0);
        if (c.Title.isEmpty()) {
            EXPECT_TRUE(fBoxes->Shown.empty());
        } else {
            ASSERT_EQ(fBoxes->Shown.size(), 1u);
            EXPECT_EQ(fBoxes->Last().Title, c.Title);
            EXPECT_EQ(fBoxes->Last().Details, c.Details);
        }
        // Holds for the three invitation cases. After a failed link there is no stored user to
        // come back to, and after "attached already" the wizard is closed.
        if (!c.Closed && c.Kept) {
            // Trying again sends the invitation again; the user is not stored twice.
            fOnline->Fail = {};
            Next(*wizard);
            EXPECT_EQ(wizard->result(), mrClose);
            EXPECT_EQ(StoredUsers(email), 1);
        }
    }
}

// One failure of the lookup and the box it leads to. The title differs by kind: an API error goes
// under the wizard's own title, while a web error brings a title of its own.
struct TLookupFailure
{
    const char* Name;
    std::function<void()> Raise;
    QString Title;
    QString Text;
};

TEST_P(OnlineAccountWizardsTest, AFailedLookUpIsShownAndTheWizardStaysOnTheEmailPage)
{
    const TLookupFailure cases[] = {
        {"API error",
         [] {
             throw EMvApiException("Error retrieving Quorvel Online Account details", "body", 500);
         },
         QStringLiteral("There was an issue converting this user"),
         QStringLiteral("Error retrieving Quorvel Online Account details")},
        {"web error", [] { throw EWebException("Server Error", "later", "raw", false); },
         QStringLiteral("Server Error"), QStringLiteral("later")}};
    for (const TLookupFailure& c : cases) {
        SCOPED_TRACE(c.Name);
        // Replaced in each round and never cleared, so the lookup goes on failing until the next
        // case is set.
        fOnline->LookupFail = c.Raise;
        auto wizard = ConvertWizard(2);
        Next(*wizard);
        Type(*wizard, "edtEmail", QStringLiteral("carol@farm.nz"));
        Next(*wizard);
        EXPECT_EQ(PageName(*wizard), "tabEmail");
        EXPECT_EQ(fBoxes->Last().Title, c.Title);
        EXPECT_EQ(fBoxes->Last().Text, c.Text);
    }
    // The new-user wizard's own title.
    auto page = Page(HostedServices());
    auto add = NewUserWizard(page.get());
    // The same API error as in the first case, now raised in the other wizard: the title changes
    // with the wizard, while the body of the answer still reaches the details.
    fOnline->LookupFail = cases[0].Raise;
    Type(*add, "edtEmail", QStringLiteral("carol@farm.nz"));
    Next(*add);
    EXPECT_EQ(fBoxes->Last().Title, "There was an issue creating the new user");
    EXPECT_EQ(fBoxes->Last().Details, "body");
    EXPECT_EQ(PageName(*add), "tabEmail");
}

// Open is a function and not a finished dialog, so that a wizard is created in its own round and
// destroyed at the end of it.
struct TCancel
{
    const char* Name;
    std::function<std::unique_ptr<QDialog>()> Open;
    QString Title;
    QString Text;
};

TEST_P(OnlineAccountWizardsTest, CancelAsksFirstAndDontCancelKeepsTheWizardOpen)
{
    auto page = Page(HostedServices());
    const TCancel cases[] = {
        {"new user", [&] { return std::unique_ptr<QDialog>(NewUserWizard(page.get())); },
         QStringLiteral("Complete Add User Process"),
         QStringLiteral("The new user will not be created and will not have access to this "
                        "data.\r\n\r\nAre you sure you wish to cancel?")},
        {"conversion", [&] { return std::unique_ptr<QDialog>(ConvertWizard(2)); },
         QStringLiteral("Complete Convert User Process"),
         QStringLiteral("The current user will not be converted to a Quorvel Online Account and "
                        "will not have access to the Quorvel Live Mobile app.\r\n\r\nAre you "
                        "sure you wish to cancel?")}};
    for (const TCancel& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<QDialog> wizard = c.Open();
        // The answers go by button name and not by caption: "btnNo" is the button that reads
        // "Don't Cancel", and "btnYes" is the one that really cancels.
        fBoxes->Answers = {"btnNo"};
        Child<QPushButton>(*wizard, "btnCancel")->click();
        EXPECT_TRUE(wizard->isVisible());
        const TShownBox& box = fBoxes->Last();
        EXPECT_EQ(box.Title, c.Title);
        EXPECT_EQ(box.Text, c.Text);
        // The ampersand makes the following letter the shortcut, here the n of "Don't". It is part
        // of the caption and so belongs in the comparison.
        EXPECT_EQ(box.Buttons, (QStringList{"Cancel", "Do&n't Cancel"}));
        EXPECT_EQ(box.DefaultButton, "Cancel");
        EXPECT_TRUE(box.Caption.startsWith("Quorvel "));
        fBoxes->Answers = {"btnYes"};
        Child<QPushButton>(*wizard, "btnCancel")->click();
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_EQ(wizard->result(), mrCancel);
    }
    // Covers both wizards: neither opening nor cancelling one may link an account or send an
    // invitation.
    EXPECT_TRUE(fOnline->Calls.isEmpty());
}

// The wizard can be filled in without a page, but the last step then ends as if cancelled. It must
// neither store the user nor send an invitation, as an invited person would have no user here.
TEST_P(OnlineAccountWizardsTest, WithoutTheUsersPageTheNewUserWizardStoresNothing)
{
    auto wizard = NewUserWizard(nullptr);
    ToDetails(*wizard, QStringLiteral("new@farm.nz"));
    ChooseRole(*wizard, "Clerk");
    Type(*wizard, "edtGivenName", QStringLiteral("Nell"));
    Next(*wizard);
    EXPECT_EQ(wizard->result(), mrCancel);
    EXPECT_EQ(StoredUsers("new@farm.nz"), 0);
    EXPECT_TRUE(fOnline->Calls.isEmpty());
}

TEST_P(OnlineAccountWizardsTest, TheHostedPageShowsItsOnlineControlsAndConvertsThroughTheWizard)
{
    // A user with a pending address and no account id has been invited but has not joined, so the
    // page offers to resend the invitation and hides the conversion.
    AddUser({20, QStringLiteral("invited"), QString(), 2, true, false,
             QStringLiteral("pending@farm.nz"), QString()});
    auto page = Page(HostedServices());
    auto* convert = Child<QPushButton>(*page, "btnConvert");
    page->SelectRow(Row(*page, "invited"));
    EXPECT_TRUE(convert->isHidden());
    EXPECT_FALSE(Child<QPushButton>(*page, "btnResend")->isHidden());
    page->SelectRow(Row(*page, "carol"));
    EXPECT_FALSE(convert->isHidden());
    EXPECT_TRUE(convert->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(*page, "btnResend")->isHidden());
    // The pending user's refresh reads the double's answer on the pool.
    QThreadPool::globalInstance()->waitForDone();
    // Changed only after the pool has finished, because the refresh reads the same double on
    // another thread. Setting it earlier could give the pending user Ivy's account or race with
    // the read.
    fOnline->Existing = Ivy;
    bool shown = false;
    // The three Next clicks leave the disclaimer, look the address up and link the account. The
    // handler is registered before the button is clicked, since the wizard has to be gone again by
    // the time of the checks.
    WhenShown<TfrmConvertOnlineAccount>([&](TfrmConvertOnlineAccount& aWizard) {
        shown = true;
        EXPECT_EQ(aWizard.UserId(), 2);
        Next(aWizard);
        Type(aWizard, "edtEmail", QStringLiteral("ivy@farm.nz"));
        Next(aWizard);
        Next(aWizard);
    });
    convert->click();
    // Without this flag the checks inside the handler would be skipped unnoticed if the wizard
    // never opened.
    ASSERT_TRUE(shown);
    EXPECT_EQ(fOnline->Calls, QStringList{"add oid-ivy"});
    EXPECT_EQ(Said(fBoxes->Last()),
              "\nThe user has been successfully converted to a Quorvel Online Account");
    EXPECT_EQ(Stored("OnlineAccountEmail", 2), "ivy@farm.nz");
    EXPECT_EQ(Stored("OnlineAccountId", 2), "oid-ivy");
    // The conversion takes over the names of the account but leaves the login name alone: the
    // given name becomes "Ivy", while the user name stays "carol".
    EXPECT_EQ(Stored("GivenName", 2), "Ivy");
    EXPECT_EQ(Stored("UserName", 2), "carol");
    // The wizard has stored the conversion itself, so the page must show the new values without
    // treating them as unsaved edits.
    EXPECT_FALSE(page->Modified());
    EXPECT_TRUE(convert->isHidden());
    EXPECT_FALSE(Child<QLineEdit>(*page, "edtUsername")->isEnabled());
}

// One state in which the convert button only explains why it won't convert. Edit is empty where
// the selected user needs no change first.
struct TRefusedConversion
{
    const char* Name;
    QString UserName;
    bool Initialisation;
    std::function<void(TfrmManageUsers&)> Edit;
    QString Message;
};

TEST_P(OnlineAccountWizardsTest, TheAdminAChangedUserAndANewSetOfBooksAreNotConverted)
{
    const TRefusedConversion cases[] = {
        {"admin",
         QStringLiteral("Admin"),
         false,
         {},
         QStringLiteral("The system defined Admin user cannot be converted to a Quorvel Online "
                        "Account.\r\n\r\nPlease select a different user or create a new user.")},
        {"unsaved changes", QStringLiteral("carol"), false,
         [](TfrmManageUsers& p) { Type(p, "edtGivenName", QStringLiteral("Caroline")); },
         QStringLiteral("The user needs to be saved before converting to a Quorvel Online "
                        "Account.")},
        {"initialisation",
         QStringLiteral("carol"),
         true,
         {},
         QStringLiteral("Please complete setting up the new set of books before converting users "
                        "to Quorvel Online Accounts")}};
    for (const TRefusedConversion& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new page per case, as Initialisation can only be given when the page is built and an
        // unsaved edit must not reach the next case.
        auto page = Page(HostedServices(), c.Initialisation);
        page->SelectRow(Row(*page, c.UserName));
        // Calling an empty std::function throws std::bad_function_call, so cases without an edit
        // have to be skipped here.
        if (c.Edit)
            c.Edit(*page);
        // Cleared only after selecting and editing, so that the count of one covers just the box
        // raised by the convert button.
        fBoxes->Shown.clear();
        Child<QPushButton>(*page, "btnConvert")->click();
        ASSERT_EQ(fBoxes->Shown.size(), 1u);
        // The reason may stand in the title or in the text, depending on the case, so both are
        // searched and the failure message prints the whole box.
        EXPECT_TRUE(fBoxes->Last().Text.contains(c.Message) ||
                    fBoxes->Last().Title.contains(c.Message))
            << Said(fBoxes->Last()).toStdString();
        if (c.UserName == "Admin") {
            EXPECT_EQ(fBoxes->Last().DetailsCaption, "More Information");
        }
    }
    EXPECT_TRUE(fOnline->Calls.isEmpty());
}

// One successful run through the page. Existing decides whether the user is linked or invited, and
// so which confirmation the page shows.
struct TAddedUser
{
    const char* Name;
    std::optional<TQvOnlineAccount> Existing;
    QString Confirmation;
};

TEST_P(OnlineAccountWizardsTest, TheHostedNewUserRunsTheWizardAndListsTheUserItAdded)
{
    const TAddedUser cases[] = {
        {"invited", std::nullopt,
         QStringLiteral("An Invitation email has been sent. Please ensure the user responds to "
                        "the email to complete the process.")},
        {"linked", Ivy,
         QStringLiteral("Ivy Green has successfully been added to this dataset and a "
                        "notification email has been sent.")}};
    for (const TAddedUser& c : cases) {
        SCOPED_TRACE(c.Name);
        fOnline->Existing = c.Existing;
        auto page = Page(HostedServices());
        const int before = page->Users().Count();
        // The linked case must use Ivy's own address, as that is what the wizard stores; the
        // invited case can take any address that is not yet in use.
        const QString email = c.Existing ? c.Existing->Email : QStringLiteral("nell@farm.nz");
        bool shown = false;
        WhenShown<TfrmNewOnlineAccount>([&](TfrmNewOnlineAccount& aWizard) {
            shown = true;
            ToDetails(aWizard, email);
            if (!c.Existing)
                Type(aWizard, "edtGivenName", QStringLiteral("Nell"));
            ChooseRole(aWizard, "Clerk");
            Next(aWizard);
        });
        Trigger(*page, "actNewUser");
        ASSERT_TRUE(shown);
        // Asserted before the read below it: the new user is expected right after the old ones, at
        // index before. With 3 users at first, the count becomes 4 and the new one is at index 3.
        ASSERT_EQ(page->Users().Count(), before + 1);
        EXPECT_EQ(page->Users().GetUser(before)->OnlineAccountEmail(), email);
        EXPECT_EQ(Said(fBoxes->Last()), QLatin1Char('\n') + c.Confirmation);
        // Exactly one row shows that the page only lists the user the wizard has stored and does
        // not store it a second time.
        EXPECT_EQ(StoredUsers(email), 1);
    }
    // Outside hosted mode a new user is an empty row to fill in, with no wizard.
    auto page = Page(Services(false));
    const int before = page->Users().Count();
    Trigger(*page, "actNewUser");
    EXPECT_EQ(page->Users().Count(), before + 1);
    EXPECT_TRUE(Child<QPushButton>(*page, "btnConvert")->isHidden());
}

QV_ON_EACH_ENGINE(OnlineAccountWizardsTest);

} // namespace
