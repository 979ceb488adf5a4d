/*
 * Sends HTTP requests through a shared base client, with one method for each verb. A call asks the
 * base for a new request with the resource, headers, accepted type and verb, sends it and hands
 * back the response unchanged. Get and Delete send no body, while Put, Post and Patch share one
 * path that adds the content type and the content.
 */
#include "database/datasource/Qv.DataSource.ApiClient.h"

// The client shares ownership of the base, which therefore lives at least as long as the client
// does. Each request goes straight through this pointer, so it must not be null.
TQvApiClient::TQvApiClient(std::shared_ptr<IMvApiClientBase> aBase)
    : fBase(std::move(aBase))
{}

IHttpWebResponsePtr TQvApiClient::Delete(const QString& aResource,
                                         const THeaderParams* aFileHeaderParams,
                                         const QString& aAccept)
{
    return fBase->NewRequest(aResource, aFileHeaderParams, aAccept, TMvHttpMethod::hmDelete)
        ->Send();
}

IHttpWebResponsePtr TQvApiClient::Get(const QString& aResource,
                                      const THeaderParams* aFileHeaderParams,
                                      const QString& aAccept)
{
    return fBase->NewRequest(aResource, aFileHeaderParams, aAccept, TMvHttpMethod::hmGet)->Send();
}

IHttpWebResponsePtr TQvApiClient::Put(const QString& aResource, QIODevice& aContent,
                                      const QString& aContentType,
                                      const THeaderParams* aFileHeaderParams,
                                      const QString& aAccept)
{
    return SendWithBody(aResource, aContent, aContentType, aFileHeaderParams, aAccept,
                        TMvHttpMethod::hmPut);
}

IHttpWebResponsePtr TQvApiClient::Post(const QString& aResource, QIODevice& aContent,
                                       const QString& aContentType,
                                       const THeaderParams* aFileHeaderParams,
                                       const QString& aAccept)
{
    return SendWithBody(aResource, aContent, aContentType, aFileHeaderParams, aAccept,
                        TMvHttpMethod::hmPost);
}

IHttpWebResponsePtr TQvApiClient::Patch(const QString& aResource, QIODevice& aContent,
                                        const QString& aContentType,
                                        const THeaderParams* aFileHeaderParams,
                                        const QString& aAccept)
{
    return SendWithBody(aResource, aContent, aContentType, aFileHeaderParams, aAccept,
                        TMvHttpMethod::hmPatch);
}

// Put, Post and Patch differ only in the aMethod they pass here. The content is taken by reference
// and remains the caller's, so it has to outlive the call.
IHttpWebResponsePtr TQvApiClient::SendWithBody(const QString& aResource, QIODevice& aContent,
                                               const QString& aContentType,
                                               const THeaderParams* aFileHeaderParams,
                                               const QString& aAccept, TMvHttpMethod aMethod)
{
    const auto request = fBase->NewRequest(aResource, aFileHeaderParams, aAccept, aMethod);
    // A content type that is empty or only blanks is not set, which leaves the request as
    // NewRequest made it. Any other text is passed on untrimmed.
    if (!aContentType.trimmed().isEmpty())
        request->SetContentType(aContentType);
    return request->Send(aContent);
}
