#include "core/base/RtlExcept.h"
#include "web/Mv.Api.Client.h"
#include "web/Mv.Web.Errors.h"
#include "web/api/Mv.Api.Mappers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonValue Json(const char* aText)
{
    QJsonValue value;
    EXPECT_TRUE(MvApiJson::Parse(QByteArray(aText), value)) << aText;
    return value;
}

IMvApiFinancialFeedPtr Feed(const char* aText)
{
    return TMapJsonToFinancialFeed(std::make_shared<TMapJsonToInstitution>()).Map(Json(aText));
}

TEST(ApiClientsMappers, TolerantReadsTakeWhatCanBeReadAndLeaveTheRest)
{
    const QJsonValue object = Json(R"({"s":"x","n":12,"t":true,"z":null,"o":{},"ns":" 42 ",
                                      "r":"2.5","bt":"TRUE","b0":"0","b2":2,"big":5000000000})");
    struct TTextCase
    {
        const char* Key;
        bool Read;
        const char* Value;
    };
    for (const TTextCase& c : {TTextCase{"s", true, "x"},
                               {"n", true, "12"},
                               {"t", true, "true"},
                               {"z", true, ""},
                               {"o", false, "keep"},
                               {"missing", false, "keep"}}) {
        QString value = QStringLiteral("keep");
        EXPECT_EQ(MvApiJson::ReadText(object, QString::fromLatin1(c.Key), value), c.Read) << c.Key;
        EXPECT_EQ(value, QString::fromLatin1(c.Value)) << c.Key;
    }
    int32_t number = -1;
    EXPECT_TRUE(MvApiJson::ReadInt(object, "ns", number));
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(MvApiJson::ReadInt(object, "t", number));
    EXPECT_EQ(number, 1);
    EXPECT_FALSE(MvApiJson::ReadInt(object, "z", number));
    EXPECT_FALSE(MvApiJson::ReadInt(object, "s", number));
    // Beyond 32 bits only the 64-bit read succeeds.
    EXPECT_FALSE(MvApiJson::ReadInt(object, "big", number));
    int64_t wide = 0;
    EXPECT_TRUE(MvApiJson::ReadInt(object, "big", wide));
    EXPECT_EQ(wide, 5000000000LL);
    double real = 0;
    EXPECT_TRUE(MvApiJson::ReadReal(object, "r", real));
    EXPECT_DOUBLE_EQ(real, 2.5);
    bool flag = false;
    EXPECT_TRUE(MvApiJson::ReadBool(object, "bt", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(MvApiJson::ReadBool(object, "b0", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(MvApiJson::ReadBool(object, "b2", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(MvApiJson::ReadBool(object, "s", flag));
}

TEST(ApiClientsMappers, ALinkedFeedWithNullNestedValuesGetsDefaultObjects)
{
    const QUuid dataset(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff"));
    const auto feed = Feed(R"({"id":"f1","account":{"number":"123","bsb":"062-000","name":"Ops"},
        "institution":{"id":"9","name":"Bank","feedPricing":null,"type":null},
        "datasetId":"MyIRAFVEd2aImaq7zN3u_w","status":"ACTIVE","fiskilAccountId":"fa",
        "fiskilAccountInstitutionId":"42","deleted":"true","companyId":7,"other":1})");
    EXPECT_EQ(feed->GetId(), "f1");
    // A linked feed keeps the branch number as sent.
    EXPECT_EQ(feed->GetAccountBsb(), "062-000");
    EXPECT_EQ(feed->GetAccountName(), "Ops");
    EXPECT_EQ(feed->GetDatasetId(), dataset);
    EXPECT_EQ(feed->GetStatus(), TMvApiFinancialFeedStatus::apiffsActive);
    EXPECT_EQ(feed->GetFiskilAccountInstitutionId(), 42);
    EXPECT_TRUE(feed->GetDeleted());
    EXPECT_EQ(feed->GetOwnerCompanyId(), 7);
    ASSERT_TRUE(feed->GetInstitution());
    EXPECT_EQ(feed->GetInstitution()->GetId(), 9);
    ASSERT_TRUE(feed->GetInstitution()->GetFeedPricing());
    EXPECT_EQ(feed->GetInstitution()->GetFeedPricing()->GetIncludedLines(), 0);
    ASSERT_TRUE(feed->GetInstitution()->GetInstitutionType());

    const auto bare = Feed(R"({"institution":null,"account":null,"status":"Closed"})");
    ASSERT_TRUE(bare->GetInstitution());
    EXPECT_EQ(bare->GetInstitution()->GetName(), "");
    EXPECT_FALSE(bare->GetInstitution()->GetFeedPricing());
    EXPECT_EQ(bare->GetAccountNumber(), "");
    EXPECT_EQ(bare->GetStatus(), TMvApiFinancialFeedStatus::apiffsUnknown);
    EXPECT_TRUE(bare->GetDatasetId().isNull());

    // A dataset id that is not 16 bytes fails the mapping; an absent input gives no feed.
    for (const char* text :
         {R"({"datasetId":""})", R"({"datasetId":null})", R"({"datasetId":"AAAA"})"})
        EXPECT_THROW(Feed(text), EMvException) << text;
    EXPECT_FALSE(TMapJsonToFinancialFeed(std::make_shared<TMapJsonToInstitution>())
                     .Map(QJsonValue(QJsonValue::Undefined)));

    // A null element of the list gives a feed at its defaults; anything but an array fails.
    TMapJsonToFinancialFeeds feeds(
        std::make_shared<TMapJsonToFinancialFeed>(std::make_shared<TMapJsonToInstitution>()));
    const auto list = feeds.Map(Json(R"([{"id":"a"},null])"));
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(0)->GetId(), "a");
    EXPECT_EQ(list->at(1)->GetId(), "");
    EXPECT_THROW(feeds.Map(Json(R"({"id":"a"})")), EMvException);
}

TEST(ApiClientsMappers, ACdrAccountTakesItsNameBranchAndCategoryByTheFallbacks)
{
    struct TCase
    {
        const char* Json;
        const char* Name;
        const char* AccountId;
        int32_t Institution;
    };
    const TCase cases[] = {
        {R"({"nickName":"   ","displayName":"Everyday","fiskilAccountId":"fa","fiskilAccountInstitutionId":3})",
         "Everyday", "fa", 3},
        {R"({"nickName":"Mine","displayName":"Everyday","accountId":"ac","fiskilAccountId":"fa","institutionId":"5"})",
         "Mine", "ac", 5},
        {R"({"accountId":{},"fiskilAccountId":"fa"})", "", "fa", 0},
    };
    TMapJsonToFinancialFeedCdr mapper;
    for (const TCase& c : cases) {
        const auto feed = mapper.Map(Json(c.Json));
        EXPECT_EQ(feed->GetAccountName(), QString::fromLatin1(c.Name)) << c.Json;
        EXPECT_EQ(feed->GetAccountId(), QString::fromLatin1(c.AccountId)) << c.Json;
        EXPECT_EQ(feed->GetInstitutionId(), c.Institution) << c.Json;
    }
    const auto feed = mapper.Map(Json(
        R"({"bsb":"062-000","productCategory":"travel_cards","status":"pending","companyId":4})"));
    EXPECT_EQ(feed->GetAccountBsb(), "062000");
    EXPECT_EQ(feed->GetProductCategory(), TFiskilAccountProductCategory::fapcTravelCards);
    EXPECT_EQ(feed->GetStatus(), TMvApiFinancialFeedStatus::apiffsPending);
    EXPECT_EQ(feed->GetOwnerCompanyId(), 0);
}

TEST(ApiClientsMappers, RecordDatesAreHeldInUtcAndConsentDatesInLocalTime)
{
    const char* when = "2024-03-05T10:00:00+10:00";
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC);
    const auto record = TMapJsonToFinancialFeedRecord().Map(
        Json(QByteArray(R"({"id":5000000000,"amount":"-12.5","narrative":"Fuel","recordDate":")") +
             when + R"(","executionDate":")" + when + R"(","postedDate":")" + when + "\"}"));
    EXPECT_EQ(record->GetId(), 5000000000LL);
    EXPECT_DOUBLE_EQ(record->GetAmount(), -12.5);
    EXPECT_EQ(record->GetDate(), midnight);
    EXPECT_EQ(record->GetDate().timeSpec(), Qt::UTC);
    EXPECT_EQ(record->GetPostedDate(), midnight);
    const auto consent = TMapJsonToFinancialCdrConsent().Map(
        Json(QByteArray(R"({"active":1,"createdAt":")") + when + R"(","cdrArrangementId":"arr"})"));
    EXPECT_TRUE(consent->GetActive());
    EXPECT_EQ(consent->GetCreatedAt(), midnight);
    EXPECT_EQ(consent->GetCreatedAt().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(consent->GetCdrArrangementId(), "arr");

    // An absent record is one at its defaults; a date that is no ISO text fails.
    EXPECT_EQ(TMapJsonToFinancialFeedRecord().Map(QJsonValue(QJsonValue::Undefined))->GetId(), 0);
    for (const char* text :
         {R"({"recordDate":""})", R"({"recordDate":null})", R"({"postedDate":"yesterday"})"})
        EXPECT_THROW(TMapJsonToFinancialFeedRecord().Map(Json(text)), EConvertError) << text;
    EXPECT_TRUE(TMapJsonToFinancialFeedRecords().Map(Json("[]"))->isEmpty());
}

class TSubmission : public IMvApiFinancialFeedCdrSubmission
{
    QV_API_FIELD(QUuid, DatasetId, {})
    QV_API_FIELD(QString, AccountNumber, {})
    QV_API_FIELD(QString, AccountBsb, {})
    QV_API_FIELD(QString, AccountName, {})
    QV_API_FIELD(QString, FiskilAccountId, {})
    QV_API_FIELD(int32_t, FiskilAccountInstitutionId, 0)
};

class TUpdate : public IMvApiFinancialFeedCdrUpdate
{
    QV_API_FIELD(QString, FiskilAccountId, {})
    QV_API_FIELD(int32_t, FiskilAccountInstitutionId, 0)
    QV_API_FIELD(bool, UndeleteFeed, false)
};

QString Text(const QJsonObject& aObject)
{
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

TEST(ApiClientsMappers, OutgoingFeedsWriteTheInstitutionIdAsText)
{
    auto submission = std::make_shared<TSubmission>();
    submission->SetFiskilAccountInstitutionId(7);
    submission->SetAccountName("Ops");
    const QJsonObject json = TMapFinancialFeedCdrSubmissionToJson().Map(submission);
    EXPECT_EQ(json.value("fiskilAccountInstitutionId"), QJsonValue("7"));
    EXPECT_EQ(json.value("datasetId"), QJsonValue(QString(22, 'A')));
    EXPECT_EQ(json.value("accountBsb"), QJsonValue(""));
    EXPECT_EQ(json.size(), 6);

    auto update = std::make_shared<TUpdate>();
    update->SetFiskilAccountId("  ");
    EXPECT_EQ(Text(TMapFinancialFeedCdrUpdateToJson().Map(update)), "{}");
    update->SetFiskilAccountId("fa");
    update->SetFiskilAccountInstitutionId(3);
    update->SetUndeleteFeed(true);
    EXPECT_EQ(Text(TMapFinancialFeedCdrUpdateToJson().Map(update)),
              R"({"fiskilAccountId":"fa","fiskilAccountInstitutionId":"3","undeleteFeed":true})");
}

TEST(ApiClientsMappers, AProductUpdateIsReadOnlyAsFarAsItsIdAndDownloadsGo)
{
    TMapJsonToProductUpdate mapper;
    EXPECT_FALSE(mapper.Map(Json("{}")));
    try {
        mapper.Map(Json(R"({"message":"unauthorized"})"));
        ADD_FAILURE() << "no error";
    } catch (const EMvUnauthorised& e) {
        EXPECT_EQ(e.Message(), "Unauthorised");
    }
    const auto noId =
        mapper.Map(Json(R"({"title":"T","downloads":[{"uri":"https://x.example/a"}]})"));
    ASSERT_TRUE(noId);
    EXPECT_EQ(noId->GetTitle(), "");
    EXPECT_TRUE(noId->GetDownloads().isEmpty());

    const auto update = mapper.Map(Json(R"({"id":"{00112233-4455-6677-8899-AABBCCDDEEFF}",
        "title":"T","desc":"D","changelogHref":"","changelogTitle":"Changes","version":"11.9",
        "totalDownloadSizeMb":"12.5","downloads":[
        {"uri":"https://dl.example/a.exe","execute":true,"hash":"  ab12  "},
        {"execute":false},{"uri":"https://dl.example/c.exe"}]})"));
    EXPECT_EQ(update->GetId(), QUuid(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff")));
    EXPECT_EQ(update->GetDescription(), "D");
    EXPECT_EQ(update->GetChangelogUri(), "");
    EXPECT_EQ(update->GetChangelogTitle(), "");
    EXPECT_EQ(update->GetVersion()->ToString(4), "11.9.0.0");
    EXPECT_DOUBLE_EQ(update->GetTotalDownloadSizeMb(), 12.5);
    ASSERT_EQ(update->GetDownloads().size(), 1);
    EXPECT_EQ(update->GetDownloads().at(0)->GetHash(), "ab12");
    EXPECT_TRUE(update->GetDownloads().at(0)->GetExecute());
    EXPECT_EQ(update->GetDownloads().at(0)->GetUri()->GetHost(), "dl.example");
    EXPECT_ANY_THROW(mapper.Map(Json(R"({"id":"x","version":"eleven"})")));
    EXPECT_THROW(mapper.Map(Json(R"({"id":"x","downloads":[{"uri":"not an address"}]})")),
                 EMvException);

    // Without an id a product's name is not read either.
    EXPECT_EQ(TMapJsonToProduct().Map(Json(R"({"name":"Ostrel"})"))->GetName(), "");
    const auto product = TMapJsonToProduct().Map(Json(R"({"id":"bad","name":"Ostrel"})"));
    EXPECT_EQ(product->GetName(), "Ostrel");
    EXPECT_TRUE(product->GetId().isNull());
}

TEST(ApiClientsMappers, UserAndDatasetAnswers)
{
    EXPECT_EQ(TMapJsonToUser().Map(Json(R"("Acme Farms ")"))->GetCompany(), "Acme Farms");
    EXPECT_EQ(TMapJsonToUser().Map(Json(R"({"name":"Acme"})"))->GetCompany(), R"({"name":"Acme"})");
    EXPECT_FALSE(TMapJsonToUser().Map(QJsonValue(QJsonValue::Undefined)));
    const auto dataset = TMapJsonToDataset().Map(
        Json(R"({"id":"00112233-4455-6677-8899-aabbccddeeff","owned":true})"));
    EXPECT_EQ(dataset->GetId(), QUuid(QStringLiteral("00112233-4455-6677-8899-aabbccddeeff")));
    EXPECT_TRUE(dataset->GetOwned());
    EXPECT_FALSE(dataset->GetOwnedByUser());
    EXPECT_TRUE(TMapJsonToDataset().Map(Json(R"({"id":"nope"})"))->GetId().isNull());
}

} // namespace
