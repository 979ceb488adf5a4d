#include "core/base/MvExcept.h"
#include "database/datasource/Qv.DataSource.ApiClient.h"
#include "database/datasource/Qv.DataSource.ApvmaGrids.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// What a request was asked and sent with; the response echoes the body.
struct TSent
{
    QString Resource;
    bool HasHeaders = false;
    THeaderParams Headers;
    QString Accept;
    TMvHttpMethod Method = TMvHttpMethod::hmGet;
    QString ContentType = QStringLiteral("application/json");
    QByteArray Body;
    bool WithBody = false;
};

class TResponse : public IHttpWebResponse
{
public:
    explicit TResponse(QByteArray aContent)
        : fContent(std::move(aContent))
    {}
    int GetStatusCode() const override { return 200; }
    QByteArray GetContent() const override { return fContent; }

private:
    QByteArray fContent;
};

class TRequest : public IHttpWebRequest
{
public:
    explicit TRequest(TSent& aSent)
        : fSent(aSent)
    {}
    void SetContentType(const QString& aContentType) override { fSent.ContentType = aContentType; }
    IHttpWebResponsePtr Send() override { return std::make_shared<TResponse>(QByteArray("ok")); }
    IHttpWebResponsePtr Send(QIODevice& aContent) override
    {
        fSent.WithBody = true;
        fSent.Body = aContent.readAll();
        return std::make_shared<TResponse>(fSent.Body);
    }

private:
    TSent& fSent;
};

class TBase : public IMvApiClientBase
{
public:
    std::shared_ptr<IHttpWebRequest> NewRequest(const QString& aResource,
                                                const THeaderParams* aHeaderParams,
                                                const QString& aAccept,
                                                TMvHttpMethod aMethod) override
    {
        Sent << TSent();
        TSent& sent = Sent.last();
        sent.Resource = aResource;
        sent.HasHeaders = aHeaderParams != nullptr;
        if (aHeaderParams)
            sent.Headers = *aHeaderParams;
        sent.Accept = aAccept;
        sent.Method = aMethod;
        return std::make_shared<TRequest>(sent);
    }
    QList<TSent> Sent;
};

TEST(ApiClientTest, EachVerbAsksTheBaseWithItsMethodAndSendsItsBody)
{
    auto base = std::make_shared<TBase>();
    base->Sent.reserve(8);
    TQvApiClient client(base);
    EXPECT_EQ(
        client.Get(QStringLiteral("/farms?x=1"), nullptr, QStringLiteral("*/*"))->GetContent(),
        QByteArray("ok"));
    const THeaderParams headers{{QStringLiteral("X-File"), QStringLiteral("a.csv")}};
    client.Delete(QStringLiteral("/farms/2"), &headers, QString());
    QBuffer body;
    body.setData("{\"a\":1}");
    body.open(QIODevice::ReadOnly);
    EXPECT_EQ(
        client
            .Put(QStringLiteral("/farms/2"), body, QStringLiteral("text/csv"), &headers, QString())
            ->GetContent(),
        QByteArray("{\"a\":1}"));
    body.seek(0);
    client.Post(QStringLiteral("/farms"), body, QString(), nullptr, QString());
    body.seek(0);
    client.Patch(QStringLiteral("/farms/2"), body, QStringLiteral("application/merge-patch+json"),
                 nullptr, QString());

    ASSERT_EQ(base->Sent.size(), 5);
    EXPECT_EQ(base->Sent[0].Method, TMvHttpMethod::hmGet);
    EXPECT_FALSE(base->Sent[0].HasHeaders);
    EXPECT_FALSE(base->Sent[0].WithBody);
    EXPECT_EQ(base->Sent[0].Accept, QStringLiteral("*/*"));
    EXPECT_EQ(base->Sent[1].Method, TMvHttpMethod::hmDelete);
    EXPECT_EQ(base->Sent[1].Headers.value(QStringLiteral("X-File")), QStringLiteral("a.csv"));
    EXPECT_EQ(base->Sent[2].Method, TMvHttpMethod::hmPut);
    EXPECT_EQ(base->Sent[2].ContentType, QStringLiteral("text/csv"));
    EXPECT_EQ(base->Sent[3].Method, TMvHttpMethod::hmPost);
    // No content type given: the base's stays.
    EXPECT_EQ(base->Sent[3].ContentType, QStringLiteral("application/json"));
    EXPECT_TRUE(base->Sent[3].WithBody);
    EXPECT_EQ(base->Sent[4].Method, TMvHttpMethod::hmPatch);
    EXPECT_EQ(base->Sent[4].ContentType, QStringLiteral("application/merge-patch+json"));
    EXPECT_EQ(int(TMvHttpMethod::hmDelete), 4);
}

std::unique_ptr<TApvmaProduct> Product(const QString& aCode, const QString& aName)
{
    auto product = std::make_unique<TApvmaProduct>();
    product->ProductCode = aCode;
    product->Name = aName;
    product->ProductType = QStringLiteral("Herbicide");
    product->Manufacturer = QStringLiteral("Agri Co");
    return product;
}

TEST(ApvmaGridTest, TheProductGridShowsTheCallersListAsItIsNow)
{
    TApvmaGridDatasource grid;
    EXPECT_EQ(grid.rowCount(), 0);
    TApvmaProductList products;
    products.push_back(Product(QStringLiteral("P1"), QStringLiteral("Glyphos 360")));
    products.push_back(nullptr);
    grid.SetData(&products);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), QStringLiteral("Glyphos 360"));
    EXPECT_EQ(grid.data(grid.index(0, 3)).toString(), QStringLiteral("Agri Co"));
    EXPECT_FALSE(grid.Value(1, 0).isValid());
    products[0]->Name = QStringLiteral("Renamed");
    EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), QStringLiteral("Renamed"));
    EXPECT_THROW(grid.Value(2, 0), EMvException);
}

TEST(ApvmaGridTest, TheConstituentGridShowsCopiesWithActiveAsACheck)
{
    TApvmaProductConstituentList constituents;
    TApvmaProductConstituent* active =
        constituents.emplace_back(std::make_unique<TApvmaProductConstituent>()).get();
    active->ConstituentCode = QStringLiteral("C1");
    active->Name = QStringLiteral("Glyphosate");
    active->ChemicalGroup = QStringLiteral("M");
    active->IsActive = true;
    active->Amount = 360;
    active->Units = QStringLiteral("g/L");
    TApvmaProductConstituent* inert = constituents.emplace_back(active->Copy()).get();
    inert->IsActive = false;
    TApvmaProductConstituentGridDatasource grid;
    grid.SetData(&constituents);
    active->Name = QStringLiteral("Changed after");
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 6);
    EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), QStringLiteral("Glyphosate"));
    EXPECT_EQ(grid.data(grid.index(0, 3)).metaType().id(), QMetaType::Bool);
    EXPECT_EQ(grid.data(grid.index(0, 3), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(grid.data(grid.index(1, 3), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(grid.data(grid.index(0, 4)).toDouble(), 360.0);
    EXPECT_EQ(grid.data(grid.index(0, 5)).toString(), QStringLiteral("g/L"));
    EXPECT_THROW(grid.Value(5, 0), EMvException);
    grid.SetData(nullptr);
    EXPECT_EQ(grid.rowCount(), 0);
}

} // namespace
