#pragma once

// A request to a web address that performs itself over a connection of its own, and the
// response it gives: status, headers and the whole body.

#include "database/datasource/Qv.DataSource.ApiClient.h"
#include "web/Mv.Web.HttpConnection.h"
#include "web/Mv.Web.Uri.h"

#include <QJsonDocument>

class THttpWebRequest;

// Adds credentials to a request before it is sent.
class IWebAuthenticator
{
public:
    virtual ~IWebAuthenticator() = default;
    virtual void Authenticate(THttpWebRequest& aRequest) = 0;
    virtual bool CanAuthenticate() = 0;
};
using IWebAuthenticatorPtr = std::shared_ptr<IWebAuthenticator>;

class THttpResponse : public IHttpWebResponse
{
public:
    THttpResponse(int32_t aStatusCode, QByteArray aContent, const QString& aHeaders);

    int GetStatusCode() const override { return fStatusCode; }
    QByteArray GetContent() const override { return fContent; }
    // Name and value joined by "=", one header each.
    const QStringList& GetHeaders() const { return fHeaders; }
    // A null document when the body is not JSON.
    QJsonDocument ReadContentAsJson() const;
    QString ReadContentAsString() const;
    void ParseHeaders(const QString& aText);

    static bool IsSuccessStatusCode(int32_t aCode) { return aCode >= 200 && aCode <= 299; }
    static bool IsErrorStatusCode(int32_t aCode) { return !IsSuccessStatusCode(aCode); }

private:
    int32_t fStatusCode;
    QStringList fHeaders;
    QByteArray fContent;
};
using THttpResponsePtr = std::shared_ptr<THttpResponse>;

class THttpWebRequest : public IHttpWebRequest
{
public:
    THttpWebRequest(const QString& aUrl, TMvHttpMethod aMethod,
                    IWebAuthenticatorPtr aAuthenticator = nullptr);

    QString GetAccept() const { return fAccept; }
    TMvHttpMethod GetMethod() const { return fMethod; }
    QString GetUserAgent() const { return fUserAgent; }
    bool GetPreAuthenticate() const { return fPreAuthenticate; }
    const IUri& Uri() const { return *fUri; }
    // Case-sensitive names; callers add to it.
    THeaderParams& Headers() { return fHeaders; }
    QString GetContentType() const { return fContentType; }
    void SetAccept(const QString& aValue) { fAccept = aValue; }
    void SetMethod(TMvHttpMethod aValue) { fMethod = aValue; }
    void SetUserAgent(const QString& aValue) { fUserAgent = aValue; }
    void SetPreAuthenticate(bool aValue) { fPreAuthenticate = aValue; }
    void SetContentType(const QString& aContentType) override { fContentType = aContentType; }

    THttpResponsePtr GetResponse(QIODevice* aContent = nullptr);
    IHttpWebResponsePtr Send() override { return GetResponse(); }
    IHttpWebResponsePtr Send(QIODevice& aContent) override { return GetResponse(&aContent); }

private:
    QString fAccept;
    QString fUserAgent;
    QString fContentType;
    TMvHttpMethod fMethod;
    bool fPreAuthenticate = false;
    std::unique_ptr<TUri> fUri;
    THeaderParams fHeaders;
    IWebAuthenticatorPtr fAuthenticator;
};
