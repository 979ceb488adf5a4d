#include "core/base/Mv.Version.h"
#include "web/Mv.Web.OpenId.h"
#include "web/Qv.MvApi.Registration.h"
#include "web/Qv.OnlineAccounts.h"
#include "web/api/Mv.Api.Clients.h"
#include "web/api/Mv.Api.FileLibrary.h"
#include "web/api/tests/ApiClientsTestSupport.h"

#include <QJsonDocument>

namespace {

QString Failure(const std::function<void()>& aCall)
{
    try {
        aCall();
    } catch (const EMvApiException& e) {
        return QString::fromLatin1(typeid(e) == typeid(EMvApiException) ? "" : "sub ") +
               e.Message() + QLatin1Char('|') + QString::number(e.Code()) + QLatin1Char('|') +
               e.ServerMessage();
    }
    return QStringLiteral("no error");
}

class ApiClientsOthersTest : public ApiClientsServerTest
{};

TEST_F(ApiClientsOthersTest, ProductUpdatesAreAskedWithFourFieldVersions)
{
    const QUuid product(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
    const QString updates =
        QStringLiteral("/products/00112233-4455-6677-8899-AABBCCDDEEFF/updates");
    Answer({{"GET", "/products", 200,
             R"([{"id":"00112233-4455-6677-8899-aabbccddeeff","name":"Ostrel"},{"name":"x"}])"},
            {"GET", updates, 200, "{}"}});
    TMvApiUpdatesClient client(nullptr, Config(), std::make_shared<TTestDatasetId>(),
                               std::make_shared<TMapJsonToProductUpdate>(),
                               std::make_shared<TMapJsonToProduct>());
    const auto products = client.Products();
    ASSERT_EQ(products->size(), 2);
    EXPECT_EQ(products->at(0)->GetId(), product);
    EXPECT_EQ(products->at(0)->GetName(), "Ostrel");

    EXPECT_FALSE(client.UpdateForProductVersion(product, TVersion(QStringLiteral("11.8.2.0")),
                                                TVersion(QStringLiteral("1.0"))));
    const QJsonObject request = LastRequest();
    EXPECT_EQ(Query(request, "version"), "11.8.2.0");
    EXPECT_EQ(Query(request, "qvversion"), "1.0.0.0");
    EXPECT_FALSE(request.value("headers").toObject().contains("Content-Type"));

    Answer({{"GET", updates, 200, R"({"id":"00112233-4455-6677-8899-aabbccddeeff","title":"New"})"},
            {"GET", "/products", 500, "down"}});
    EXPECT_EQ(client.UpdateForProductVersion(product, TVersion(1, 0, 0, 0), TVersion(1, 0, 0, 0))
                  ->GetTitle(),
              "New");
    EXPECT_EQ(Failure([&] { client.Products(); }), "Error retrieving products list.|500|down");
    Answer({{"GET", updates, 200, "<html>"}, {"GET", "/products", 200, "{}"}});
    EXPECT_EQ(Failure([&] {
                  client.UpdateForProductVersion(product, TVersion(1, 0, 0, 0),
                                                 TVersion(1, 0, 0, 0));
              }),
              "Error retrieving product update..|200|<html>");
    EXPECT_EQ(Failure([&] { client.Products(); }), "Error retrieving products list.|200|{}");
}

TEST_F(ApiClientsOthersTest, CompanyNameAndDataset)
{
    Answer(
        {{"GET", "/companyname", 200, R"("Glenrock Pastoral ")"},
         {"GET", "/datasets/00112233-4455-6677-8899-AABBCCDDEEFF", 200,
          R"({"id":"{00112233-4455-6677-8899-AABBCCDDEEFF}","owned":true,"ownedByUser":"false"})"}});
    TMvApiUserClient users(nullptr, Config(), std::make_shared<TTestDatasetId>(),
                           std::make_shared<TMapJsonToUser>());
    EXPECT_EQ(users.User(42)->GetCompany(), "Glenrock Pastoral");
    EXPECT_EQ(Query(LastRequest(), "companyid"), "42");
    TMvApiDatasetClient datasets(nullptr, Config(),
                                 std::make_shared<TTestDatasetId>(
                                     QUuid(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"))),
                                 std::make_shared<TMapJsonToDataset>());
    const auto dataset = datasets.Dataset();
    EXPECT_TRUE(dataset->GetOwned());
    EXPECT_FALSE(dataset->GetOwnedByUser());

    Answer({{"GET", "/companyname", 200, "Glenrock"},
            {"GET", "/datasets/00112233-4455-6677-8899-AABBCCDDEEFF", 403, "not yours"}});
    EXPECT_EQ(Failure([&] { users.User(42); }), "Error retrieving user.|200|Glenrock");
    EXPECT_EQ(Failure([&] { datasets.Dataset(); }),
              "sub User does not have permission to the dataset.|403|not yours");
    Answer({{"GET", "/datasets/00112233-4455-6677-8899-AABBCCDDEEFF", 500, "x"},
            {"GET", "/companyname", 404, "none"}});
    EXPECT_EQ(Failure([&] { datasets.Dataset(); }), "Error retrieving dataset|500|x");
    EXPECT_EQ(Failure([&] { users.User(1); }), "Error retrieving user.|404|none");
}

TEST_F(ApiClientsOthersTest, PendingTransactionsAreReadSyncedAndResolved)
{
    const QString resource = QStringLiteral("/rovoveruvevuve/pendingtransactions");
    Answer({{"GET", resource, 200, R"([{"id":1}])"},
            {"POST", resource + "/sync", 200, R"({"added":[]})"},
            {"POST", "/rovoveruvevuve", 201, ""}});
    TMvApiPendingTransactionsClient client(nullptr, Config(), std::make_shared<TTestDatasetId>());
    EXPECT_EQ(client.PendingTransactions(7).size(), 1);
    EXPECT_EQ(Query(LastRequest(), "afterid"), "7");
    EXPECT_TRUE(client.Sync(9, {}).contains("added"));
    EXPECT_EQ(LastRequest().value("body").toString(), R"({"maxId":9,"knownPendingIds":[]})");
    client.Sync(9, {3, 1});
    EXPECT_EQ(LastRequest().value("body").toString(), R"({"maxId":9,"knownPendingIds":[3,1]})");
    const QUuid file(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
    client.NotifyTransactionResolved(file, QStringLiteral("{\"ok\":true}"));
    const QJsonObject request = LastRequest();
    EXPECT_EQ(Query(request, "fileId"), "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(request.value("body").toString(), "{\"ok\":true}");
    EXPECT_FALSE(request.value("headers").toObject().contains("feed-user"));

    for (const int status : {200, 204}) {
        Answer({{"POST", "/rovoveruvevuve", status, ""}});
        EXPECT_NO_THROW(client.NotifyTransactionResolved(file, "{}")) << status;
    }
    Answer({{"POST", "/rovoveruvevuve", 202, "later"},
            {"GET", resource, 200, R"({"id":1})"},
            {"POST", resource + "/sync", 200, "[]"}});
    EXPECT_EQ(Failure([&] { client.NotifyTransactionResolved(file, "{}"); }),
              "Failed to notify RoVoveruvevuve of transaction resolution.|202|later");
    EXPECT_EQ(Failure([&] { client.PendingTransactions(0); }),
              "Failed to retrieve pending transactions.|200|{\"id\":1}");
    EXPECT_EQ(Failure([&] { client.Sync(0, {}); }), "Failed to sync pending transactions.|200|[]");
}

struct TParamsCase
{
    const char* Name;
    std::function<void(TMvApiFileLibraryFileParams&)> Fill;
    const char* Query;
};

TEST(ApiClientsFileLibrary, TheQueryHoldsTheParametersThatAreSet)
{
    const TParamsCase cases[] = {
        {"none", [](TMvApiFileLibraryFileParams&) {}, ""},
        {"paging",
         [](TMvApiFileLibraryFileParams& p) {
             p.SetLimit(50);
             p.SetOffset(0);
             p.SetSort(TFileLibrarySort::flsFileName);
             p.SetOrder(TFileLibraryOrder::flodesc);
         },
         "?limit=50&sort=filename&order=desc"},
        {"all tags sorted",
         [](TMvApiFileLibraryFileParams& p) {
             p.SetTags({"b", "a"});
             p.SetTagOption(TFileLibraryTagOption::fltAll);
         },
         "?tag.all=a,b"},
        {"tags add up",
         [](TMvApiFileLibraryFileParams& p) {
             p.SetTags({"a"});
             p.SetTags({"a", "c"});
         },
         "?tag.in=a,c"},
        {"nothing for blanks and zeros",
         [](TMvApiFileLibraryFileParams& p) {
             p.SetPrefix("   ");
             p.SetTransactionId(0);
             p.SetHasTransaction(TFileLibraryHasTransaction::flhtNull);
         },
         ""},
        {"all in order",
         [](TMvApiFileLibraryFileParams& p) {
             p.SetHasTransaction(TFileLibraryHasTransaction::flhtFalse);
             p.SetPrefix("inv");
             p.SetTransactionId(12);
             p.SetOffset(5);
             p.SetSort(TFileLibrarySort::flsCreated);
             p.SetOrder(TFileLibraryOrder::floAsc);
         },
         "?offset=5&sort=created&order=asc&transactionid=12&prefix=inv&hasTransaction=false"},
        // Values are encoded, each tag on its own: the commas between them stay.
        {"encoded",
         [](TMvApiFileLibraryFileParams& p) {
             p.SetTags({"a&b", "x y", "q,r"});
             p.SetPrefix("a+b&c=d");
             p.SetHasTransaction(TFileLibraryHasTransaction::flhtTrue);
         },
         "?tag.in=a%26b,%22q%2Cr%22,%22x%20y%22&prefix=a%2Bb%26c%3Dd&hasTransaction=true"},
    };
    for (const TParamsCase& c : cases) {
        TMvApiFileLibraryFileParams params;
        c.Fill(params);
        EXPECT_EQ(params.FileParams(), QString::fromLatin1(c.Query)) << c.Name;
    }
}

class TNoDataset : public IMvApiDatasetIdAccessor
{
public:
    QUuid GetDatasetId() override { return {}; }
    QString GetDatasetIdString() override { return {}; }
};

template <class TService> void ExpectTransient(TContainer& aContainer, const char* aName)
{
    const auto first = aContainer.Resolve<TService>();
    EXPECT_TRUE(first) << aName;
    EXPECT_NE(first, aContainer.Resolve<TService>()) << aName;
}

TEST(ApiClientsRegistration, EveryClientMapperAndParameterObjectResolvesAnew)
{
    TContainer container;
    auto config = std::make_shared<TMvApiConfig>();
    config->SetUrl(QStringLiteral("https://api.example"));
    container.RegisterInstance<IMvApiConfig>(config);
    container.RegisterInstance<IMvApiDatasetIdAccessor>(std::make_shared<TNoDataset>());
    container.RegisterInstance<IMvIdSrvConfig>(
        std::make_shared<TMvIdSrvConfig>(QStringLiteral("https://identity.example")));
    container.RegisterInstance<IOpenIdClientCredential>(
        std::make_shared<TOAuth2ClientCredential>(QStringLiteral("c"), QStringLiteral("s")));
    container.RegisterType<IQvApiClient, TQvApiClient>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TQvApiClient>(c.Resolve<IMvApiClientBase>());
        });
    TMvApiRegistrationHelper().Load(container);
    container.Build();

#define QV_EXPECT_TRANSIENT(Service) ExpectTransient<Service>(container, #Service)
    QV_EXPECT_TRANSIENT(IMapJsonToInstitution);
    QV_EXPECT_TRANSIENT(IMapJsonToInstitutionCdr);
    QV_EXPECT_TRANSIENT(IMapJsonToFinancialFeed);
    QV_EXPECT_TRANSIENT(IMapJsonToFinancialFeeds);
    QV_EXPECT_TRANSIENT(IMapJsonToFinancialFeedRecord);
    QV_EXPECT_TRANSIENT(IMapJsonToFinancialFeedRecords);
    QV_EXPECT_TRANSIENT(IMapFinancialFeedCdrSubmissionToJson);
    QV_EXPECT_TRANSIENT(IMapFinancialFeedCdrUpdateToJson);
    QV_EXPECT_TRANSIENT(IMapJsonToProductUpdate);
    QV_EXPECT_TRANSIENT(IMapJsonToProduct);
    QV_EXPECT_TRANSIENT(IMapJsonToUserInfo);
    QV_EXPECT_TRANSIENT(IMapJsonToDatasetInfo);
    QV_EXPECT_TRANSIENT(IMapJsonToFinancialFeedCdr);
    QV_EXPECT_TRANSIENT(IMapJsonToFinancialCdrConsent);
    QV_EXPECT_TRANSIENT(IMvApiFileLibraryFileParams);
    QV_EXPECT_TRANSIENT(IMvApiFileLibraryTagParams);
    QV_EXPECT_TRANSIENT(IMvApiUpdates);
    QV_EXPECT_TRANSIENT(IMvApiFinancialFeeds);
    QV_EXPECT_TRANSIENT(IMvApiFinancialFeedRecords);
    QV_EXPECT_TRANSIENT(IMvApiFinancialInstitutionsCdr);
    QV_EXPECT_TRANSIENT(IMvApiFinancialFeedsCdr);
    QV_EXPECT_TRANSIENT(IMvApiUsers);
    QV_EXPECT_TRANSIENT(IMvApiDatasets);
    QV_EXPECT_TRANSIENT(IMvApiFinancialCdrConsents);
    QV_EXPECT_TRANSIENT(IMvApiPendingTransactionsClient);
    QV_EXPECT_TRANSIENT(IQvApiClient);
#undef QV_EXPECT_TRANSIENT
    // The feed mapper came wired with its institution mapper.
    EXPECT_TRUE(
        container.Resolve<IMapJsonToFinancialFeed>()->Map(QJsonObject{})->GetInstitution() ==
        nullptr);
    EXPECT_TRUE(container.Resolve<IMapJsonToFinancialFeed>()
                    ->Map(QJsonObject{{"institution", QJsonObject{}}})
                    ->GetInstitution());
}

TEST(ApiClientsRegistration, TheOnlineAccountServiceResolvesOverTheOpenDataset)
{
    TContainer container;
    auto config = std::make_shared<TMvApiConfig>();
    config->SetUrl(QStringLiteral("https://api.example"));
    container.RegisterInstance<IMvApiConfig>(config);
    container.RegisterInstance<IWebAuthenticator>(
        std::make_shared<TFixedAuthenticator>("Bearer x"));
    container.RegisterInstance<IMvApiDatasetIdAccessor>(std::make_shared<TNoDataset>());
    container.RegisterType<IQvDataset, TQvDataset>().AsTransient().DelegateTo(
        [] { return std::make_shared<TQvDataset>([] { return nullptr; }, nullptr); });
    RegisterOnlineAccounts(container);
    container.Build();
    EXPECT_TRUE(container.Resolve<IQvOnlineAccountsService>());
}

} // namespace
