#include "web/api/Mv.Api.Clients.h"
#include "web/api/tests/ApiClientsTestSupport.h"

#include <QJsonDocument>

namespace {

const QUuid Dataset(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
const QString Short = QStringLiteral("MyIRAFVEd2aImaq7zN3u_w");

QJsonObject BodyOf(const QJsonObject& aRequest)
{
    return QJsonDocument::fromJson(aRequest.value("body").toString().toUtf8()).object();
}

class ApiClientsBankFeedsTest : public ApiClientsServerTest
{
protected:
    TMvApiFinancialFeedsClient Feeds()
    {
        auto single =
            std::make_shared<TMapJsonToFinancialFeed>(std::make_shared<TMapJsonToInstitution>());
        return TMvApiFinancialFeedsClient(nullptr, Config(), std::make_shared<TTestDatasetId>(),
                                          std::make_shared<TMapJsonToFinancialFeeds>(single),
                                          single);
    }
    TMvApiFinancialFeedRecordsClient Records()
    {
        return TMvApiFinancialFeedRecordsClient(nullptr, Config(),
                                                std::make_shared<TTestDatasetId>(),
                                                std::make_shared<TMapJsonToFinancialFeedRecords>());
    }
};

TEST_F(ApiClientsBankFeedsTest, TheFeedListAsksByTheDatasetsShortId)
{
    Answer({{"GET", "/bankfeeds", 200, R"([{"id":"f1"},{"id":"f2"}])"}});
    auto client = Feeds();
    EXPECT_EQ(client.FinancialFeeds(QUuid(), false, false)->size(), 2);
    QJsonObject request = LastRequest();
    EXPECT_EQ(request.value("query").toObject().size(), 1);
    EXPECT_EQ(Query(request, "linked"), "true");
    // The list carries no feed-user header.
    EXPECT_FALSE(request.value("headers").toObject().contains("feed-user"));

    client.FinancialFeeds(Dataset, true, true);
    request = LastRequest();
    EXPECT_EQ(Query(request, "linked"), Short);
    EXPECT_EQ(Query(request, "unlinked"), "");
    EXPECT_EQ(Query(request, "deleted"), "true");

    // A failure and a success that is not a JSON list both raise with the body.
    for (const TApiAnswer& answer : {TApiAnswer{"GET", "/bankfeeds", 500, "broken"},
                                     TApiAnswer{"GET", "/bankfeeds", 200, "<html>maintenance"},
                                     TApiAnswer{"GET", "/bankfeeds", 200, R"({"id":"f1"})"}}) {
        Answer({answer});
        try {
            client.FinancialFeeds(QUuid(), false, false);
            ADD_FAILURE() << answer.Body.constData();
        } catch (const EMvApiFinancialFeedException& e) {
            EXPECT_EQ(e.Message(), "Error retrieving bank feeds");
            EXPECT_EQ(e.Code(), answer.Status);
            EXPECT_EQ(e.ServerMessage(), "Resource: bankfeeds?linked=true Server Response: " +
                                             QString::fromUtf8(answer.Body));
            EXPECT_FALSE(e.HasFeed());
        }
    }
}

TEST_F(ApiClientsBankFeedsTest, AttachDetachAndDeleteGoAsTheSignedInUser)
{
    Answer({{"PATCH", "/bankfeeds/f 1", 200, R"({"id":"f 1","companyId":3})"},
            {"DELETE", "/bankfeeds/f 1", 204, ""}});
    auto client = Feeds();
    EXPECT_EQ(client.AttachFeed("f 1", Dataset)->GetOwnerCompanyId(), 3);
    QJsonObject request = LastRequest();
    EXPECT_EQ(request.value("path").toString(), "/bankfeeds/f%201?linked=" + Short);
    EXPECT_EQ(Header(request, "feed-user"), "anne");
    EXPECT_EQ(BodyOf(request), (QJsonObject{{"datasetId", Short}}));

    client.DetachFeed("f 1", Dataset);
    EXPECT_EQ(BodyOf(LastRequest()), (QJsonObject{{"datasetId", QJsonValue::Null}}));
    EXPECT_EQ(Query(LastRequest(), "linked"), Short);
    // Attaching to no dataset is a detach.
    client.AttachFeed("f 1", QUuid());
    EXPECT_EQ(BodyOf(LastRequest()), (QJsonObject{{"datasetId", QJsonValue::Null}}));

    EXPECT_TRUE(client.DeleteFeed("f 1", Dataset));
    request = LastRequest();
    EXPECT_EQ(request.value("method").toString(), "DELETE");
    EXPECT_EQ(Header(request, "feed-user"), "anne");

    Answer({{"PATCH", "/bankfeeds/f 1", 409, R"({"id":"f 1","deleted":true})"},
            {"DELETE", "/bankfeeds/f 1", 404, "gone"}});
    try {
        client.AttachFeed("f 1", Dataset);
        ADD_FAILURE() << "no error";
    } catch (const EMvApiFinancialFeedException& e) {
        EXPECT_EQ(e.Message(), "Cannot update the bank feed");
        EXPECT_EQ(e.Code(), 409);
        ASSERT_TRUE(e.HasFeed());
        EXPECT_TRUE(e.Feed<IMvApiFinancialFeed>()->GetDeleted());
    }
    try {
        client.DeleteFeed("f 1", Dataset);
        ADD_FAILURE() << "no error";
    } catch (const EMvApiFinancialFeedException& e) {
        EXPECT_EQ(e.Message(), "Error deleting feed: f 1");
        EXPECT_EQ(e.ServerMessage(), "gone");
        EXPECT_EQ(e.Code(), 404);
    }
    // A feed in the answer that does not map leaves the failure without a feed.
    Answer({{"PATCH", "/bankfeeds/f 1", 409, R"({"id":"f 1","datasetId":"AAAA"})"}});
    try {
        client.AttachFeed("f 1", Dataset);
        ADD_FAILURE() << "no error";
    } catch (const EMvApiFinancialFeedException& e) {
        EXPECT_EQ(e.Code(), 409);
        EXPECT_FALSE(e.HasFeed());
    }
    // A success that is no feed raises too.
    Answer({{"PATCH", "/bankfeeds/f 1", 200, "ok"}});
    EXPECT_THROW(client.DetachFeed("f 1", Dataset), EMvApiFinancialFeedException);
}

TEST_F(ApiClientsBankFeedsTest, RecordsAreAskedAfterAnIdOrFromADate)
{
    Answer({{"GET", "/bankfeeds/f1/records", 200, R"([{"id":11},{"id":12}])"},
            {"GET", "/bankfeeds/cdr/historical/f1", 200, "[]"}});
    auto client = Records();
    const auto records = client.FinancialFeedRecords("f1", QUuid(), 10);
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ(records->at(1)->GetId(), 12);
    QJsonObject request = LastRequest();
    // No dataset: the short id of the empty GUID, not "true".
    EXPECT_EQ(Query(request, "linked"), QString(22, 'A'));
    EXPECT_EQ(Query(request, "fromId"), "10");

    EXPECT_TRUE(
        client.FinancialFeedCdrHistoricalRecords("f1", QDateTime(QDate(2024, 3, 5), QTime(14, 30)))
            ->isEmpty());
    EXPECT_EQ(Query(LastRequest(), "date"), "2024-03-05");

    for (const TApiAnswer& answer :
         {TApiAnswer{"GET", "/bankfeeds/f1/records", 401, "denied"},
          TApiAnswer{"GET", "/bankfeeds/f1/records", 200, R"({"records":[]})"}}) {
        Answer({answer});
        try {
            client.FinancialFeedRecords("f1", Dataset, 0);
            ADD_FAILURE() << answer.Body.constData();
        } catch (const EMvApiException& e) {
            EXPECT_EQ(e.Message(), "Failed to retrieve financial feed records.");
            EXPECT_EQ(e.ServerMessage(), QString::fromUtf8(answer.Body));
            EXPECT_EQ(e.Code(), answer.Status);
        }
    }
}

class ApiClientsOpenBankingTest : public ApiClientsServerTest
{
protected:
    TMvApiFinancialFeedsCdrClient Feeds(const QString& aBearer = QString())
    {
        return TMvApiFinancialFeedsCdrClient(
            aBearer.isNull() ? nullptr : std::make_shared<TFixedAuthenticator>(aBearer), Config(),
            std::make_shared<TTestDatasetId>(), std::make_shared<TMapJsonToFinancialFeedCdr>(),
            std::make_shared<TMapFinancialFeedCdrSubmissionToJson>(),
            std::make_shared<TMapFinancialFeedCdrUpdateToJson>(),
            std::make_shared<TMapJsonToFinancialFeed>(std::make_shared<TMapJsonToInstitution>()));
    }
    TMvApiFinancialCdrConsentsClient Consents()
    {
        return TMvApiFinancialCdrConsentsClient(nullptr, Config(),
                                                std::make_shared<TTestDatasetId>(),
                                                std::make_shared<TMapJsonToFinancialCdrConsent>());
    }
};

class TUpdate : public IMvApiFinancialFeedCdrUpdate
{
    QV_API_FIELD(QString, FiskilAccountId, {})
    QV_API_FIELD(int32_t, FiskilAccountInstitutionId, 0)
    QV_API_FIELD(bool, UndeleteFeed, false)
};

class TSubmission : public IMvApiFinancialFeedCdrSubmission
{
    QV_API_FIELD(QUuid, DatasetId, {})
    QV_API_FIELD(QString, AccountNumber, {})
    QV_API_FIELD(QString, AccountBsb, {})
    QV_API_FIELD(QString, AccountName, {})
    QV_API_FIELD(QString, FiskilAccountId, {})
    QV_API_FIELD(int32_t, FiskilAccountInstitutionId, 0)
};

TEST_F(ApiClientsOpenBankingTest, TheAccountListHandsBackTheBearerToken)
{
    Answer({{"GET", "/bankfeeds/cdr/feeds", 200, R"([{"id":"c1","bsb":"062-000"}])"}});
    QString token = QStringLiteral("stale");
    const auto result = Feeds("Bearer tok.en").FinancialFeedsCdr(token);
    EXPECT_EQ(token, "tok.en");
    ASSERT_EQ(result->GetEnumerator().size(), 1);
    EXPECT_EQ(result->GetEnumerator().at(0)->GetAccountBsb(), "062000");
    Feeds("raw-token").FinancialFeedsCdr(token);
    EXPECT_EQ(token, "raw-token");

    Answer({{"GET", "/bankfeeds/cdr/feeds", 200, "[]"}});
    EXPECT_TRUE(Feeds("Bearer t").FinancialFeedsCdr(token)->GetEnumerator().isEmpty());
    // Without the header the listing fails.
    EXPECT_THROW(Feeds().FinancialFeedsCdr(token), EMvException);
    Answer({{"GET", "/bankfeeds/cdr/feeds", 503, "busy"}});
    EXPECT_THROW(Feeds("Bearer t").FinancialFeedsCdr(token), EMvApiException);
    EXPECT_EQ(token, "");
}

TEST_F(ApiClientsOpenBankingTest, CreatingAFeedWantsCreatedAndUpdatesWantOk)
{
    Answer({{"POST", "/bankfeeds/cdr/feeds", 201, R"({"id":"c9","accountNumber":"55"})"},
            {"PATCH", "/bankfeeds/cdr/feeds/c9", 200,
             R"({"id":"c9","deleted":true,"institution":{"name":"Bank"}})"}});
    auto client = Feeds();
    auto submission = std::make_shared<TSubmission>();
    submission->SetFiskilAccountInstitutionId(7);
    EXPECT_EQ(client.AddFeed(submission)->GetAccountNumber(), "55");
    QJsonObject request = LastRequest();
    EXPECT_EQ(Header(request, "feed-user"), "anne");
    EXPECT_EQ(BodyOf(request).value("fiskilAccountInstitutionId"), QJsonValue("7"));

    auto update = std::make_shared<TUpdate>();
    update->SetUndeleteFeed(true);
    const auto restored = client.UndeleteFeed("c9", update);
    EXPECT_TRUE(restored->GetDeleted());
    EXPECT_EQ(restored->GetInstitution()->GetName(), "Bank");
    EXPECT_EQ(BodyOf(LastRequest()), (QJsonObject{{"undeleteFeed", true}}));
    EXPECT_EQ(client.AssignQuorvelAccountToCdrFeed("c9", update)->GetId(), "c9");

    Answer({{"POST", "/bankfeeds/cdr/feeds", 200, R"({"id":"c9"})"},
            {"PATCH", "/bankfeeds/cdr/feeds/c9", 400, "no"}});
    try {
        client.AddFeed(submission);
        ADD_FAILURE() << "no error";
    } catch (const EMvApiFinancialFeedException& e) {
        EXPECT_EQ(e.Message(), "Cannot create bank feed");
        EXPECT_EQ(e.Code(), 200);
        ASSERT_TRUE(e.HasFeed());
        EXPECT_EQ(e.Feed<IMvApiFinancialFeedCdr>()->GetId(), "c9");
    }
    try {
        client.UndeleteFeed("c9", update);
        ADD_FAILURE() << "no error";
    } catch (const EMvApiFinancialFeedException& e) {
        EXPECT_EQ(e.Message(), "Cannot undelete bank feed");
        EXPECT_FALSE(e.HasFeed());
        EXPECT_EQ(e.ServerMessage(), "no");
    }
    EXPECT_THROW(client.AssignQuorvelAccountToCdrFeed("c9", update), EMvApiFinancialFeedException);
}

TEST_F(ApiClientsOpenBankingTest, TheConsentWizardAddressMustBeAWebAddressSentWithSuccess)
{
    auto client = Consents();
    Answer({{"GET", "/bankfeeds/cdr/wizard", 200, " https://wizard.example/start?x=1 \n"}});
    EXPECT_EQ(client.FinancialCdrConsentURL(), "https://wizard.example/start?x=1");
    struct TCase
    {
        int Status;
        const char* Body;
    };
    for (const TCase& c : {TCase{401, "https://login.example/"},
                           {500, "<html>Server error</html>"},
                           {200, "<html>Server error</html>"},
                           {200, "file:///etc/passwd"},
                           {200, "javascript:alert(1)"},
                           {200, ""}}) {
        Answer({{"GET", "/bankfeeds/cdr/wizard", c.Status, c.Body}});
        try {
            client.FinancialCdrConsentURL();
            ADD_FAILURE() << c.Status << " " << c.Body;
        } catch (const EMvApiException& e) {
            EXPECT_EQ(e.Code(), c.Status);
            EXPECT_EQ(e.ServerMessage(), QString::fromLatin1(c.Body));
        }
    }
}

TEST_F(ApiClientsOpenBankingTest, ConsentsAndInstitutionsAreListedAndConsentsRevoked)
{
    Answer({{"GET", "/bankfeeds/cdr/consents", 200,
             R"([{"cdrArrangementId":"a1","active":true},{"cdrArrangementId":"a2"}])"},
            {"DELETE", "/bankfeeds/cdr/consents/a&b", 204, ""},
            {"GET", "/institutions/cdr", 200, R"([{"id":1,"name":"One"}])"},
            {"GET", "/institutions/cdr/7", 200, R"({"id":7,"name":"Seven"})"}});
    auto client = Consents();
    const auto consents = client.FinancialCdrConsents();
    ASSERT_EQ(consents->GetEnumerator().size(), 2);
    EXPECT_TRUE(consents->GetEnumerator().at(0)->GetActive());
    EXPECT_TRUE(client.RevokeCdrConsent("a&b"));
    EXPECT_EQ(LastRequest().value("path").toString(), "/bankfeeds/cdr/consents/a%26b");

    TMvApiInstitutionsCdrClient institutions(nullptr, Config(), std::make_shared<TTestDatasetId>(),
                                             std::make_shared<TMapJsonToInstitutionCdr>());
    EXPECT_EQ(institutions.InstitutionsCdr()->GetEnumerator().at(0)->GetName(), "One");
    EXPECT_EQ(institutions.InstitutionsCdrForId(7)->GetName(), "Seven");

    Answer({{"DELETE", "/bankfeeds/cdr/consents/a1", 500, "x"},
            {"GET", "/institutions/cdr/7", 404, "missing"},
            {"GET", "/institutions/cdr", 200, "{}"},
            {"GET", "/bankfeeds/cdr/consents", 200, "not json"}});
    try {
        client.RevokeCdrConsent("a1");
        ADD_FAILURE() << "no error";
    } catch (const EMvApiFinancialFeedException& e) {
        EXPECT_EQ(e.Message(), "Error revoking consent for arrangement Id: a1");
    }
    const auto message = [](const std::function<void()>& aCall) {
        try {
            aCall();
        } catch (const EMvApiException& e) {
            return e.Message() + QLatin1Char('|') + QString::number(e.Code()) + QLatin1Char('|') +
                   e.ServerMessage();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(message([&] { institutions.InstitutionsCdrForId(7); }),
              "Error retrieving institution.|404|missing");
    EXPECT_EQ(message([&] { institutions.InstitutionsCdr(); }),
              "Error retrieving Cdr institutions.|200|{}");
    EXPECT_EQ(message([&] { client.FinancialCdrConsents(); }),
              "Error retrieving Cdr consents.|200|not json");
}

} // namespace
