/*
 * Checks that the API client takes the dataset id afresh for a request instead of keeping the
 * first one. The client gets a dataset whose opener the test can switch off, sends echo requests
 * to the test server, and the header the server reports is compared before and after the switch.
 */
#include "datasets/Qv.Dataset.h"
#include "datasets/tests/DataSelectTestSupport.h"
#include "testing/web/QvWebTestServer.h"
#include "web/Mv.Api.Client.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class ApiClientsDatasetTest : public DatasetLocationTest
{};
QV_ON_EACH_ENGINE(ApiClientsDatasetTest);

TEST_P(ApiClientsDatasetTest, TheOpenDatasetsIdGoesInItsHeader)
{
    QvTest::TWebTestServer& server = QvTest::TWebTestServer::Instance();
    server.TrustAuthority();
    const QString alias = AddDataset("Farm", "11.8.0.0", "Glenrock Pastoral");
    bool open = true;
    // The opener captures open by reference, so clearing the flag changes this same dataset under
    // a client that already exists.
    auto dataset = std::make_shared<TQvDataset>(
        [this, alias, &open]() -> std::unique_ptr<TMvDataBase> {
            return open ? Open(alias) : nullptr;
        },
        nullptr);
    auto config = std::make_shared<TMvApiConfig>();
    config->SetUrl(server.Url("http"));
    TMvApiClientEx client(nullptr, dataset, config);
    const auto header = [&client] {
        return client.NewRequest("echo", false, TMvHttpMethod::hmGet, "", nullptr)
            ->GetResponse()
            ->ReadContentAsJson()
            .object()
            .value("headers")
            .toObject()
            .value("x-morvane-d");
    };
    const QUuid id = dataset->GetDatasetId();
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(header().toString(), id.toString(QUuid::WithoutBraces).toUpper());
    open = false;
    EXPECT_TRUE(header().isUndefined());
}

} // namespace
