#pragma once

// The typed clients against the local stand-in for the web API: the test sets the answers of
// the resources it calls and reads back what the server received.

#include "datasets/Qv.Dataset.h"
#include "testing/web/QvWebTestServer.h"
#include "web/Mv.Api.Client.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

class TTestDatasetId : public IMvApiDatasetIdAccessor
{
public:
    explicit TTestDatasetId(QUuid aId = QUuid())
        : fId(aId)
    {}
    QUuid GetDatasetId() override { return fId; }
    QString GetDatasetIdString() override { return GuidToText(fId, false); }

private:
    QUuid fId;
};

// An open dataset with the given id and nothing else.
class TTestDataset : public IQvDataset
{
public:
    explicit TTestDataset(QUuid aId)
        : fId(aId)
    {}
    QUuid GetDatasetId() override { return fId; }
    QString GetDatasetIdString() override { return GuidToText(fId, false); }
    std::shared_ptr<IQvVersion> GetDataVersion() override { return nullptr; }
    QString GetName1() override { return {}; }
    QString GetName2() override { return {}; }
    QString GetEmail() override { return {}; }
    QString GetPhone() override { return {}; }
    QString GetMobile() override { return {}; }
    QString GetFullName() override { return {}; }
    bool GetDatasetLoaded() override { return true; }
    int GetCountryCode() override { return 0; }
    TAccountingPeriod GetBusinessYear() override { return {}; }
    TAccountingPeriod GetFinancialYear() override { return {}; }
    QString GetACN() override { return {}; }
    QString GetTaxNumber() override { return {}; }

private:
    QUuid fId;
};

// Puts a fixed bearer header on every request, as the real authenticator does.
class TFixedAuthenticator : public IWebAuthenticator
{
public:
    explicit TFixedAuthenticator(QString aHeader)
        : fHeader(std::move(aHeader))
    {}
    void Authenticate(THttpWebRequest& aRequest) override
    {
        aRequest.Headers().insert(QStringLiteral("Authorization"), fHeader);
    }
    bool CanAuthenticate() override { return true; }

private:
    QString fHeader;
};

struct TApiAnswer
{
    const char* Method;
    QString Path;
    int Status;
    QByteArray Body;
};

class ApiClientsServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server().TrustAuthority();
        Answer({});
    }

    static QvTest::TWebTestServer& Server() { return QvTest::TWebTestServer::Instance(); }

    // The configured user goes in the "feed-user" header, trimmed.
    static IMvApiConfigPtr Config()
    {
        auto config = std::make_shared<TMvApiConfig>();
        config->SetUrl(Server().Url("http"));
        config->SetUserAgent(QStringLiteral("QvWin32_11.9.0.0"));
        config->SetUmsUser(QStringLiteral("  anne  "));
        return config;
    }

    // Replaces the server's answers and clears its log.
    static void Answer(std::initializer_list<TApiAnswer> aAnswers)
    {
        QJsonArray answers;
        for (const TApiAnswer& a : aAnswers)
            answers.append(QJsonObject{{"method", QString::fromLatin1(a.Method)},
                                       {"path", a.Path},
                                       {"status", a.Status},
                                       {"body", QString::fromUtf8(a.Body)}});
        Server().Control({{"answers", answers}});
    }

    static QJsonObject LastRequest()
    {
        const QJsonArray requests = Server().Requests();
        EXPECT_FALSE(requests.isEmpty());
        return requests.isEmpty() ? QJsonObject() : requests.last().toObject();
    }

    // The one value of a decoded query parameter.
    static QString Query(const QJsonObject& aRequest, const char* aName)
    {
        const QJsonArray values = aRequest.value("query").toObject().value(aName).toArray();
        return values.size() == 1 ? values.at(0).toString() : QStringLiteral("<none>");
    }

    static QString Header(const QJsonObject& aRequest, const char* aName)
    {
        return aRequest.value("headers").toObject().value(aName).toString();
    }
};
