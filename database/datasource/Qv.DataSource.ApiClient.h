#pragma once

// The five request methods against the maker's web API by resource path, over the web API
// client base. The base belongs to the web layer, which registers it; this side declares what
// it needs of it.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

class QIODevice;

enum class TMvHttpMethod { hmGet = 0, hmPut = 1, hmPost = 2, hmPatch = 3, hmDelete = 4 };

using THeaderParams = QMap<QString, QString>;

class IHttpWebResponse
{
public:
    virtual ~IHttpWebResponse() = default;
    virtual int GetStatusCode() const = 0;
    virtual QByteArray GetContent() const = 0;
};
using IHttpWebResponsePtr = std::shared_ptr<IHttpWebResponse>;

class IHttpWebRequest
{
public:
    virtual ~IHttpWebRequest() = default;
    virtual void SetContentType(const QString& aContentType) = 0;
    virtual IHttpWebResponsePtr Send() = 0;
    virtual IHttpWebResponsePtr Send(QIODevice& aContent) = 0;
};

// The web API client base: a new request on its configured base address, with the dataset
// header and the JSON content type of its own.
class IMvApiClientBase
{
public:
    virtual ~IMvApiClientBase() = default;
    // aHeaderParams may be null: only the base's own headers go.
    virtual std::shared_ptr<IHttpWebRequest> NewRequest(const QString& aResource,
                                                        const THeaderParams* aHeaderParams,
                                                        const QString& aAccept,
                                                        TMvHttpMethod aMethod) = 0;
};

class IQvApiClient
{
public:
    virtual ~IQvApiClient() = default;
    virtual IHttpWebResponsePtr Delete(const QString& aResource,
                                       const THeaderParams* aFileHeaderParams,
                                       const QString& aAccept) = 0;
    virtual IHttpWebResponsePtr Put(const QString& aResource, QIODevice& aContent,
                                    const QString& aContentType,
                                    const THeaderParams* aFileHeaderParams,
                                    const QString& aAccept) = 0;
    virtual IHttpWebResponsePtr Get(const QString& aResource,
                                    const THeaderParams* aFileHeaderParams,
                                    const QString& aAccept) = 0;
    virtual IHttpWebResponsePtr Post(const QString& aResource, QIODevice& aContent,
                                     const QString& aContentType,
                                     const THeaderParams* aFileHeaderParams,
                                     const QString& aAccept) = 0;
    virtual IHttpWebResponsePtr Patch(const QString& aResource, QIODevice& aContent,
                                      const QString& aContentType,
                                      const THeaderParams* aFileHeaderParams,
                                      const QString& aAccept) = 0;
};

// A content type given with a body replaces the base's; an empty one leaves it.
class TQvApiClient : public IQvApiClient
{
public:
    explicit TQvApiClient(std::shared_ptr<IMvApiClientBase> aBase);

    IHttpWebResponsePtr Delete(const QString& aResource, const THeaderParams* aFileHeaderParams,
                               const QString& aAccept) override;
    IHttpWebResponsePtr Put(const QString& aResource, QIODevice& aContent,
                            const QString& aContentType, const THeaderParams* aFileHeaderParams,
                            const QString& aAccept) override;
    IHttpWebResponsePtr Get(const QString& aResource, const THeaderParams* aFileHeaderParams,
                            const QString& aAccept) override;
    IHttpWebResponsePtr Post(const QString& aResource, QIODevice& aContent,
                             const QString& aContentType, const THeaderParams* aFileHeaderParams,
                             const QString& aAccept) override;
    IHttpWebResponsePtr Patch(const QString& aResource, QIODevice& aContent,
                              const QString& aContentType, const THeaderParams* aFileHeaderParams,
                              const QString& aAccept) override;

private:
    IHttpWebResponsePtr SendWithBody(const QString& aResource, QIODevice& aContent,
                                     const QString& aContentType,
                                     const THeaderParams* aFileHeaderParams, const QString& aAccept,
                                     TMvHttpMethod aMethod);

    std::shared_ptr<IMvApiClientBase> fBase;
};
