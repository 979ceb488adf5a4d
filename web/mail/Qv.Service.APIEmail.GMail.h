#pragma once

// Sends one message through the first provider's web API: the raw Internet message, posted to
// the "send" resource base64url-encoded in JSON, or as a media upload when it has attachments.

#include "web/mail/Qv.Email.Api.Interfaces.h"
#include "web/mail/Qv.Email.Mime.h"

#include <QString>
#include <memory>

class IHttpConnection;

class TRESTInfo
{
public:
    void Clear() { FWithUpload = false; }
    QString SendResource() const { return FSendResource; }
    void SetSendResource(const QString& aValue) { FSendResource = aValue; }
    bool WithUpload() const { return FWithUpload; }
    // The base address on the API host: the upload one carries no trailing "/" so that base and
    // resource join into one path.
    QString GetRestApiURI(bool aUploadURI);

private:
    QString FSendResource;
    bool FWithUpload = false;
};

class TRESTMailGmail
{
public:
    explicit TRESTMailGmail(IMvOAuth2Ptr aAuth, std::shared_ptr<IHttpConnection> aHttp = nullptr);
    ~TRESTMailGmail();

    bool Connect();
    bool SendMail(const IEmailMessage& aMessage);

    QString Status() const { return FStatus; }
    int32_t StatusCode() const { return FStatusCode; }
    QString EmailError() const { return FEmailError; }
    const TMailMessage& IdMessage() const { return FIdMessage; }
    TRESTInfo& RESTInfo() { return FRESTInfo; }
    // The raw message with its "Bcc" header, so that the provider delivers to the blind copies.
    static QByteArray RawMessage(const IEmailMessage& aMessage, TMailMessage& aMail);
    static QByteArray Base64Url(const QByteArray& aData);

    TEvent_Status OnStatusChange;
    TEvent_ExtendedStatus OnEmailError;

private:
    void Error(const QString& aMessage, const QString& aDetails);
    void ProtocolError(int aCode, const QByteArray& aResponse);
    bool CheckSender(const IEmailMessage& aMessage);

    IMvOAuth2Ptr FOAuth2;
    std::shared_ptr<IHttpConnection> FHttp;
    TRESTInfo FRESTInfo;
    bool FAccessTokenRefreshed = false;
    QString FStatus;
    int32_t FStatusCode = 0;
    QString FEmailError;
    TMailMessage FIdMessage;
};
