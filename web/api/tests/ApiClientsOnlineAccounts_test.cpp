#include "core/base/RtlExcept.h"
#include "web/Mv.Web.Errors.h"
#include "web/Qv.OnlineAccounts.h"
#include "web/api/tests/ApiClientsTestSupport.h"

#include <QBuffer>

namespace {

const QUuid DatasetId(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
const QString DatasetText = QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF");

class ApiClientsOnlineAccountsTest : public ApiClientsServerTest
{
protected:
    TQvOnlineAccountsService Service()
    {
        return TQvOnlineAccountsService(
            std::make_shared<TQvOnlineAccountsApiClient>(
                nullptr, std::make_shared<TTestDatasetId>(DatasetId), Config()),
            std::make_shared<TTestDataset>(DatasetId), [] { return 4711; });
    }
};

TEST_F(ApiClientsOnlineAccountsTest, EachOperationSendsItsRequest)
{
    const QString user = QStringLiteral("/users/u1");
    Answer({{"POST", "/users/u1/datasets", 204, ""},
            {"DELETE", "/users/u1/datasets/" + DatasetText, 204, ""},
            {"POST", "/users", 204, ""},
            {"GET", user, 200,
             R"({"id":"u1","givenName":"Ann","surname":"Lee","email":"ann@example.com",
                 "datasets":[{"id":"d1"},"d2",{"id":""},{"name":"x"},{"id":"d3"}]})"}});
    auto service = Service();
    service.AddDatasetToOnlineAccount("u1");
    QJsonObject request = LastRequest();
    EXPECT_EQ(request.value("method").toString(), "POST");
    EXPECT_EQ(QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object(),
              (QJsonObject{{"companyId", 4711}, {"datasetId", DatasetText}}));
    EXPECT_EQ(Header(request, "Content-Type"), "application/json");
    EXPECT_EQ(Header(request, "x-morvane-d"), DatasetText);

    service.DetachDataset("u1");
    EXPECT_EQ(LastRequest().value("path").toString(), "/users/u1/datasets/" + DatasetText);

    service.InviteOnlineAccount("new@example.com");
    EXPECT_EQ(QJsonDocument::fromJson(LastRequest().value("body").toString().toUtf8()).object(),
              (QJsonObject{{"email", "new@example.com"},
                           {"authorisedOfficerName", ""},
                           {"datasets", QJsonArray{DatasetText}}}));

    const auto account = service.GetOnlineAccountForId("u1");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->GivenName, "Ann");
    EXPECT_EQ(account->Email, "ann@example.com");
    // Only objects with a non-empty id count as datasets.
    EXPECT_EQ(account->Datasets, (QStringList{"d1", "d3"}));
}

TEST_F(ApiClientsOnlineAccountsTest, AnAddressArrivesUnchangedAndTheFirstAccountIsTaken)
{
    const QString email = QStringLiteral("a+b&x=1@example.com");
    Answer({{"GET", "/users", 200, R"([{"id":"first"},{"id":"second"}])"}});
    auto service = Service();
    TQvOnlineAccount account;
    ASSERT_TRUE(service.OnlineAccountExistsForEmail(email, account));
    EXPECT_EQ(account.Id, "first");
    const QJsonObject request = LastRequest();
    EXPECT_EQ(Query(request, "email"), email);
    // Nothing of the address became a parameter of its own.
    EXPECT_EQ(request.value("query").toObject().size(), 1);

    Answer({{"GET", "/users", 200, "[]"}});
    account.Id = QStringLiteral("stale");
    EXPECT_FALSE(service.OnlineAccountExistsForEmail(email, account));
    EXPECT_EQ(account.Id, "");

    // An id with a slash or a plus stays one path segment.
    Answer({{"GET", "/users/a/b+c", 200, R"({"id":"a/b+c"})"}});
    EXPECT_EQ(service.GetOnlineAccountForId("a/b+c")->Id, "a/b+c");
    EXPECT_EQ(LastRequest().value("path").toString(), "/users/a%2Fb%2Bc");
}

TEST_F(ApiClientsOnlineAccountsTest, AddressesAndIdsAreCheckedBeforeSending)
{
    auto service = Service();
    TQvOnlineAccount account;
    EXPECT_THROW(service.OnlineAccountExistsForEmail("  ", account), EArgumentException);
    EXPECT_THROW(service.OnlineAccountExistsForEmail("nobody", account), EQvNotAnEmailAddress);
    EXPECT_THROW(service.OnlineAccountExistsForEmail("a@@b", account), EQvInvalidEmailAddress);
    EXPECT_THROW(service.GetOnlineAccountForId(" "), EArgumentException);
    EXPECT_TRUE(Server().Requests().isEmpty());
}

struct TStatusCase
{
    const char* Operation;
    int Status;
    const char* ExceptionClass;
    const char* Message;
};

TEST_F(ApiClientsOnlineAccountsTest, EachStatusGivesItsException)
{
    const QString owner =
        QStringLiteral("This Quorvel subscription is not the owner of the dataset.");
    const TStatusCase cases[] = {
        {"add", 400, "bad", "Bad Request"},
        {"add", 403, "owner", " Only the owner can add Quorvel Online Accounts."},
        {"add", 404, "notfound", "User not found. ID: u1"},
        {"add", 409, "attached", "User already has access to the given dataset. ID: u1"},
        {"add", 500, "api", "Error adding dataset to specified user"},
        {"detach", 400, "api", "Error detaching dataset from user"},
        {"detach", 200, "api", "Error detaching dataset from user"},
        {"detach", 403, "owner", " Only the owner can remove Quorvel Online Accounts."},
        {"detach", 404, "notfound", "The user is not assigned to this dataset. ID: u1"},
        {"detach", 409, "api", "Error detaching dataset from user"},
        {"invite", 400, "bad", "Bad Request"},
        {"invite", 403, "owner", " Only the owner can create Quorvel Online Accounts."},
        {"invite", 404, "api", "Error inviting user"},
        {"invite", 409, "conflict",
         "A user with this email address already exists.\r\nEmail: u1@example.com"},
        {"exists", 403, "owner", ""},
        {"exists", 404, "api", "Error retrieving Quorvel Online Account details"},
        {"get", 403, "owner", ""},
        {"get", 404, "notfound", "User not found. ID: u1"},
        {"get", 409, "api", "Error retrieving Quorvel Online Account details"},
        // A success whose body is not JSON.
        {"exists", 200, "api", "Error retrieving Quorvel Online Account details"},
        {"get", 200, "api", "Error retrieving Quorvel Online Account details"},
    };
    auto service = Service();
    for (const TStatusCase& c : cases) {
        const QString operation = QString::fromLatin1(c.Operation);
        const QByteArray body = c.Status == 400 ? R"({"error":"x"})" : "<html>oops</html>";
        Answer({{"POST", "/users/u1/datasets", c.Status, body},
                {"DELETE", "/users/u1/datasets/" + DatasetText, c.Status, body},
                {"POST", "/users", c.Status, body},
                {"GET", "/users", c.Status, body},
                {"GET", "/users/u1", c.Status, body}});
        const QString label = operation + QLatin1Char(' ') + QString::number(c.Status);
        try {
            TQvOnlineAccount account;
            if (operation == "add")
                service.AddDatasetToOnlineAccount("u1");
            else if (operation == "detach")
                service.DetachDataset("u1");
            else if (operation == "invite")
                service.InviteOnlineAccount("u1@example.com");
            else if (operation == "exists")
                service.OnlineAccountExistsForEmail("u1@example.com", account);
            else
                service.GetOnlineAccountForId("u1");
            ADD_FAILURE() << label.toStdString() << ": no error";
        } catch (const EMvApiException& e) {
            const QString kind = QString::fromLatin1(c.ExceptionClass);
            EXPECT_EQ(e.Code(), c.Status) << label.toStdString();
            if (kind == "bad") {
                const auto* bad = dynamic_cast<const EMvApiBadRequestException*>(&e);
                ASSERT_TRUE(bad) << label.toStdString();
                EXPECT_EQ(bad->JsonString(), R"({"error":"x"})");
            } else {
                EXPECT_TRUE(e.ServerMessage().startsWith(QStringLiteral("Resource: users")))
                    << label.toStdString();
                EXPECT_TRUE(e.ServerMessage().endsWith(QStringLiteral(" Server Response: ") +
                                                       QString::fromUtf8(body)));
            }
            const bool classMatches =
                kind == "bad" ? dynamic_cast<const EMvApiBadRequestException*>(&e) != nullptr
                : kind == "owner"
                    ? dynamic_cast<const EMvApiDatasetOwnershipException*>(&e) != nullptr
                : kind == "notfound"
                    ? dynamic_cast<const EMvApiUsersNotFoundException*>(&e) != nullptr
                : kind == "attached"
                    ? dynamic_cast<const EMvApiDatasetAttachmentException*>(&e) != nullptr
                : kind == "conflict"
                    ? dynamic_cast<const EMvApiUsersConflictException*>(&e) != nullptr
                    : typeid(e) == typeid(EMvApiException);
            EXPECT_TRUE(classMatches) << label.toStdString() << " " << typeid(e).name();
            const QString expected =
                (kind == "owner" ? owner : QString()) + QString::fromLatin1(c.Message);
            EXPECT_EQ(e.Message(), expected) << label.toStdString();
        }
    }
}

// Fails every request with the exception the test gives.
class TFailingApiClient : public IQvOnlineAccountsApiClient
{
public:
    std::function<void()> Raise;
    IHttpWebResponsePtr Delete(const QString&) override { return Fail(); }
    IHttpWebResponsePtr Get(const QString&) override { return Fail(); }
    IHttpWebResponsePtr Post(const QString&, QIODevice&) override { return Fail(); }

private:
    IHttpWebResponsePtr Fail()
    {
        Raise();
        return nullptr;
    }
};

struct TTransportCase
{
    const char* Name;
    std::function<void()> Raise;
    const char* Message;
    bool Timeout;
    const char* MoreInfo;
    const char* RawMessage;
    bool Suppression;
};

TEST_F(ApiClientsOnlineAccountsTest, TransportFailuresBecomeWebExceptionsWithTheUsersText)
{
    const TTransportCase cases[] = {
        {"identity", [] { throw EMvIdentityServerError("id down"); }, "Identity Server Error",
         false, "", "id down", false},
        {"server", [] { throw EMvServerError("down"); }, "Server Error", false, "", "down", false},
        {"unauthorised", [] { throw EMvUnauthorised("no"); },
         "Access to this resource is not authorised", false, "", "no", false},
        {"timeout", [] { throw EHTTPTimeoutError("slow"); },
         "Connection via the internet is taking too long - the connection timed out", true,
         "Please check your internet connection and try again.", "slow", true},
        {"certificate", [] { throw EHTTPVerifyCertError("bad cert"); }, "bad cert", false, "",
         "bad cert", false},
        {"http", [] { throw EHTTPError("Cannot connect.", true, "raw text", "check it"); },
         "Cannot connect.", false, "check it", "raw text", true},
        {"other", [] { throw EMvException("odd"); }, "Web exception - odd", false, "", "odd",
         false},
    };
    auto failing = std::make_shared<TFailingApiClient>();
    TQvOnlineAccountsService service(failing, std::make_shared<TTestDataset>(DatasetId),
                                     [] { return 1; });
    for (const TTransportCase& c : cases) {
        failing->Raise = c.Raise;
        for (const bool byId : {false, true}) {
            try {
                if (byId)
                    service.GetOnlineAccountForId("u1");
                else
                    service.DetachDataset("u1");
                ADD_FAILURE() << c.Name << ": no error";
            } catch (const EWebException& e) {
                EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message)) << c.Name;
                EXPECT_EQ(e.Timeout(), c.Timeout) << c.Name;
                EXPECT_EQ(e.MoreInfo(), QString::fromLatin1(c.MoreInfo)) << c.Name;
                EXPECT_EQ(e.RawMessage(), QString::fromLatin1(c.RawMessage)) << c.Name;
                EXPECT_EQ(e.AllowAlertSuppression(), c.Suppression) << c.Name;
                // Translated, never passed on as the layer's own class.
                EXPECT_EQ(typeid(e), typeid(EWebException)) << c.Name;
            }
        }
    }

    // A refused token: while inviting the address is said to be unverifiable; reading by id
    // raises the token error itself.
    failing->Raise = [] { throw EMvAuthTokenError("token refused"); };
    try {
        service.InviteOnlineAccount("a@example.com");
        ADD_FAILURE() << "no error";
    } catch (const EWebException& e) {
        EXPECT_EQ(typeid(e), typeid(EWebException));
        EXPECT_EQ(e.Message(), "Quorvel was unable to validate this email address");
        EXPECT_EQ(e.RawMessage(), "token refused");
        EXPECT_TRUE(e.MoreInfo().startsWith("There may be a temporary issue with the Morvane "
                                            "service or an issue with this Live subscription"));
    }
    EXPECT_THROW(service.GetOnlineAccountForId("u1"), EMvAuthTokenError);
    // Anything outside the maker's tree passes unchanged.
    failing->Raise = [] { throw EConvertError("not ours"); };
    EXPECT_THROW(service.DetachDataset("u1"), EConvertError);
}

} // namespace
