/*
 * Drives the new-user wizard of the users page against a local web server and checks the result in
 * the server's request log, the database and the page's user list. A test scripts the server's
 * answers, builds the page, registers what to do once the wizard opens, and then triggers the
 * action that opens it. That order matters, because the checks after the trigger rely on the
 * wizard having been filled in and closed by then. One test lets the link succeed; the other has
 * it refused and expects the user to be gone.
 */
#include "ui/uac/UacManageUsersH.h"
#include "ui/uac/tests/UacUiTestSupport.h"
#include "web/Qv.OnlineAccounts.h"
#include "web/api/tests/ApiClientsTestSupport.h"
#include "web/ui/Qv.UI.OnlineAccounts.NewUser.h"
#include "web/ui/Qv.UI.OnlineAccounts.Wizards.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

namespace {

using QvTest::TWebTestServer;

const QUuid DatasetId(QStringLiteral("0a1b2c3d-4455-6677-8899-aabbccddeeff"));
// The plus sign is there on purpose: form decoding turns an unescaped "+" in a query into a blank,
// so an address without one would not show an encoding mistake.
const QString Email = QStringLiteral("ann+farm@example.com");

// The users page of a hosted dataset on the real online-account service, which talks to the
// local stand-in for the web API.
class OnlineAccountWizardsServerTest : public UacPageTest
{
protected:
    static TWebTestServer& Server() { return TWebTestServer::Instance(); }

    static void Answer(const QJsonArray& aAnswers) { Server().Control({{"answers", aAnswers}}); }

    static QJsonObject Resource(const char* aMethod, const QString& aPath, int aStatus,
                                const QString& aBody = QString())
    {
        return {{"method", aMethod}, {"path", aPath}, {"status", aStatus}, {"body", aBody}};
    }

    // The number 4711 given to the service has to come back as "companyId" in the body of the link
    // request, and DatasetId as its "datasetId".
    std::unique_ptr<TfrmManageUsers> Page()
    {
        Server().TrustAuthority();
        auto config = std::make_shared<TMvApiConfig>();
        config->SetUrl(Server().Url("http"));
        config->SetUserAgent(QStringLiteral("QvWin32_11.9.0.0"));
        TUacPageServices services = Services(true);
        services.OnlineAccounts = std::make_shared<TQvOnlineAccountsService>(
            std::make_shared<TQvOnlineAccountsApiClient>(
                nullptr, std::make_shared<TTestDatasetId>(DatasetId), config),
            std::make_shared<TTestDataset>(DatasetId), [] { return 4711; });
        services.OnlineAccountWizards = std::make_shared<TQvOnlineAccountWizards>();
        return UsersPage(services);
    }

    // Fills the wizard for the address in a found account with the role Clerk and saves.
    static void AddFoundAccount(const TfrmNewOnlineAccount& aWizard)
    {
        // The first click looks the address up, the second moves from the found account to the
        // details page, and the third saves there. The names need no typing because the found
        // account supplies them.
        Child<QLineEdit>(aWizard, "edtEmail")->setText(Email);
        Child<QPushButton>(aWizard, "btnNext")->click();
        Child<QPushButton>(aWizard, "btnNext")->click();
        auto* roles = Child<QComboBox>(aWizard, "cmbUserRole");
        roles->setCurrentIndex(roles->findText("Clerk"));
        Child<QPushButton>(aWizard, "btnNext")->click();
    }

    int StoredUsers()
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM \"User\" WHERE \"UserName\" = ?"),
                     {Email})
            .toInt();
    }
};

const QString AccountJson = QStringLiteral(
    R"([{"id":"oid+ann","email":"ann+farm@example.com","givenName":"Ann","surname":"Lee"}])");

TEST_P(OnlineAccountWizardsServerTest, ANewUserOfAFoundAccountIsStoredAndGivenTheDataset)
{
    Answer({Resource("GET", "/users", 200, AccountJson),
            Resource("POST", "/users/oid+ann/datasets", 204)});
    auto page = Page();
    WhenShown<TfrmNewOnlineAccount>(&AddFoundAccount);
    Trigger(*page, "actNewUser");

    const QJsonArray requests = Server().Requests();
    // Stops the test here on a wrong count, since the elements at 0 and 1 are read next. One
    // lookup and one link are expected, in that order.
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject lookup = requests.at(0).toObject();
    // The address arrives as typed: "+" is no blank.
    EXPECT_EQ(lookup.value("query").toObject().value("email").toArray(), QJsonArray{Email});
    const QJsonObject link = requests.at(1).toObject();
    EXPECT_EQ(link.value("method").toString(), "POST");
    EXPECT_EQ(QJsonDocument::fromJson(link.value("body").toString().toUtf8()).object(),
              (QJsonObject{{"companyId", 4711}, {"datasetId", GuidToText(DatasetId, false)}}));
    ASSERT_EQ(StoredUsers(), 1);
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"OnlineAccountId\" FROM \"User\" WHERE \"UserName\" = ?"),
              {Email})
            .toString(),
        "oid+ann");
    // The added user is expected at the end of the page's list, hence Count() - 1.
    EXPECT_EQ(page->Users().GetUser(page->Users().Count() - 1)->UserName(), Email);
    EXPECT_EQ(Said(fBoxes->Last()), "\nAnn Lee has successfully been added to this dataset and a "
                                    "notification email has been sent.");
}

TEST_P(OnlineAccountWizardsServerTest, AServerThatRefusesTheLinkLeavesNoUserBehind)
{
    Answer({Resource("GET", "/users", 200, AccountJson),
            Resource("POST", "/users/oid+ann/datasets", 500, "the service is down")});
    auto page = Page();
    const int before = page->Users().Count();
    WhenShown<TfrmNewOnlineAccount>([this](TfrmNewOnlineAccount& aWizard) {
        AddFoundAccount(aWizard);
        EXPECT_TRUE(aWizard.isVisible());
        // Checked before Cancel is clicked, which shows that the failed save itself took the user
        // out again and not the cancelling.
        EXPECT_EQ(StoredUsers(), 0);
        // The refused link leaves the wizard open, so the handler has to close it. The answer is
        // queued before the click because Cancel asks for confirmation first.
        fBoxes->Answers = {"btnYes"};
        Child<QPushButton>(aWizard, "btnCancel")->click();
    });
    Trigger(*page, "actNewUser");
    // Two boxes are needed: the failure is last but one and the cancel question is last. With
    // fewer, the unsigned size() - 2 would wrap round.
    ASSERT_GE(fBoxes->Shown.size(), 2u);
    const TShownBox& failure = fBoxes->Shown.at(fBoxes->Shown.size() - 2);
    EXPECT_EQ(failure.Title, "There was an issue with the Quorvel API");
    EXPECT_EQ(failure.Text, "Error adding dataset to specified user");
    EXPECT_TRUE(failure.Details.contains("the service is down"));
    EXPECT_EQ(fBoxes->Last().Title, "Complete Add User Process");
    EXPECT_EQ(StoredUsers(), 0);
    EXPECT_EQ(page->Users().Count(), before);
}

// TEST_P bodies run only once their suite is instantiated, so without this line neither test above
// would run.
QV_ON_EACH_ENGINE(OnlineAccountWizardsServerTest);

} // namespace
