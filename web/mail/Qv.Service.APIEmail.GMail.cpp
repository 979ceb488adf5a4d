/*
 * Posts one message to the Gmail REST endpoint and turns the HTTP answer into status text and
 * error events. Connect refreshes the access token when required, and after such a refresh
 * SendMail compares the signed-in address with the sender before it posts. RawMessage fills
 * FIdMessage, and whether that has parts decides between a JSON body and a media upload. Failures
 * of the sender check and of the request meet in Error, which sets FEmailError; SendMail returns
 * true only while that string is empty, so each message needs an object of its own.
 */
#include "web/mail/Qv.Service.APIEmail.GMail.h"

#include "core/base/MvString.h"
#include "web/Mv.Web.HttpConnection.h"
#include "web/Qv.Web.TokenClaims.h"
#include "web/mail/Qv.Email.ProviderSettings.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives the short text used for the status event and the error details. An unlisted code is still
// readable: 503 comes back as "HTTP 503".
QString StatusText(int aCode)
{
    switch (aCode) {
    case 200:
        return QStringLiteral("OK");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 429:
        return QStringLiteral("Too Many Requests");
    case 500:
        return QStringLiteral("Internal Server Error");
    default:
        return QStringLiteral("HTTP %1").arg(aCode);
    }
}

QString ProtocolErrorMessage(int aCode)
{
    switch (aCode) {
    case 400:
        return QStringLiteral("Most likely, a recipient's email address you entered is invalid. "
                              "Please check the entered email addresses.");
    case 401:
        return QStringLiteral("Credentials needed to access the email account are invalid. If "
                              "retrying is not successful, please delete the current email "
                              "configuration, and sign on again.");
    case 403:
        return QStringLiteral("A daily usage limit has been reached, or a rate limit has been "
                              "reached.");
    case 429:
        return QStringLiteral("Too many requests");
    case 500:
        return QStringLiteral(
            "The email provider has experienced an error. Perhaps try again later.");
    default:
        return QStringLiteral("HTTP error");
    }
}

} // namespace

QString TRESTInfo::GetRestApiURI(bool aUploadURI)
{
    // Remembers the choice so that WithUpload tells which address was handed out last.
    FWithUpload = aUploadURI;
    const QString host = TEmailProviderSettings::Read().GmailApiHost;
    return QStringLiteral("https://") + host +
           (aUploadURI ? QStringLiteral("/upload/gmail/v1/users")
                       : QStringLiteral("/gmail/v1/users"));
}

// A null aHttp is replaced by a new libcurl connection, so FHttp can be used without a check.
TRESTMailGmail::TRESTMailGmail(IMvOAuth2Ptr aAuth, std::shared_ptr<IHttpConnection> aHttp)
    : FOAuth2(std::move(aAuth))
    , FHttp(aHttp ? std::move(aHttp) : std::make_shared<THttpConnectionCurl>())
{
    FRESTInfo.SetSendResource(QStringLiteral("/me/messages/send"));
}

TRESTMailGmail::~TRESTMailGmail() = default;

// The result tells whether a token is available, not whether it was refreshed. The refresh is kept
// apart in FAccessTokenRefreshed, because it is what makes SendMail check the sender.
bool TRESTMailGmail::Connect()
{
    FAccessTokenRefreshed = FOAuth2->RefreshAccessTokenIfRequired();
    return FOAuth2->TokenAvailable();
}

void TRESTMailGmail::Error(const QString& aMessage, const QString& aDetails)
{
    // The first message is kept, as it is nearest to the cause; later ones still reach the
    // handler.
    if (FEmailError.isEmpty())
        FEmailError = aMessage;
    if (OnEmailError)
        OnEmailError(this, aMessage, aDetails);
}

void TRESTMailGmail::ProtocolError(int aCode, const QByteArray& aResponse)
{
    // Code 429 gives "Error 429: Too Many Requests" followed by the response body. The two texts
    // go into one arg call, which fills both places in a single pass, so a "%" sequence inside the
    // body is not taken for a placeholder.
    Error(ProtocolErrorMessage(aCode), QStringLiteral("Error %1: %2 %3")
                                           .arg(aCode)
                                           .arg(StatusText(aCode), QString::fromUtf8(aResponse)));
}

// Takes the signed-in address from the "email" claim of the identity token and requires it to
// equal the From address, apart from upper and lower case. A false result has already been
// reported through Error.
bool TRESTMailGmail::CheckSender(const IEmailMessage& aMessage)
{
    QString claim;
    if (!TIdentityTokenClaims(FOAuth2->Authenticator().IdToken)
             .TryGetValue(QStringLiteral("email"), claim)) {
        // Tells a token that came without the claim from a token that did not come at all.
        if (FOAuth2->IdTokenReceived())
            Error(
                QStringLiteral("An email address was not returned on refresh of the Access Token"),
                QStringLiteral("An email address is missing from the response from Google. "
                               "Please contact Quorvel support if the problem persists."));
        else
            Error(QStringLiteral("Identity Token was not returned on refresh of the Access Token"),
                  QStringLiteral("An Identity Token is missing from the response from Google. "
                                 "Please contact Quorvel support if the problem persists."));
        return false;
    }
    if (claim.compare(aMessage.FromAddress(), Qt::CaseInsensitive) != 0) {
        Error(QStringLiteral("Email address mismatch"),
              QStringLiteral("The 'From' email address %1 is not the address %2 used for Google "
                             "sign in.")
                  .arg(aMessage.FromAddress(), claim));
        return false;
    }
    return true;
}

QByteArray TRESTMailGmail::RawMessage(const IEmailMessage& aMessage, TMailMessage& aMail)
{
    // aMail is filled for the caller too: SendMail asks it for parts, and the sent-items log is
    // written from it.
    MessageToLibraryMessage(aMessage, aMail);
    if (aMail.Body.join(QString()).trimmed().isEmpty())
        aMail.Body = {QStringLiteral("Sent from Quorvel")};
    aMail.WriteBccHeader = true;
    return WriteMimeMessage(aMail);
}

// Uses the URL alphabet, with "-" for "+" and "_" for "/": the bytes FB FF give "-_8=" instead of
// "+/8=".
QByteArray TRESTMailGmail::Base64Url(const QByteArray& aData)
{
    // "=" padding stays: the API accepts it.
    return aData.toBase64(QByteArray::Base64UrlEncoding);
}

bool TRESTMailGmail::SendMail(const IEmailMessage& aMessage)
{
    bool result = true;
    const TOAuth2Authenticator auth = FOAuth2->Authenticator();
    // The token may have run out since Connect was called. An expiry that is not valid skips the
    // renewal.
    if (auth.AccessTokenExpiry.isValid() && QDateTime::currentDateTime() >= auth.AccessTokenExpiry)
        result = Connect();
    if (result && FAccessTokenRefreshed)
        result = CheckSender(aMessage);
    // FIdMessage is still empty here; TSendAPIEmail relies on that to notice that no message was
    // built.
    if (!result)
        return false;
    // Must come before HasParts, since RawMessage is what fills FIdMessage.
    const QByteArray raw = RawMessage(aMessage, FIdMessage);
    const bool upload = FIdMessage.HasParts();
    QString url = FRESTInfo.GetRestApiURI(upload) + FRESTInfo.SendResource();
    QByteArray body;
    if (upload) {
        url += QStringLiteral("?uploadType=media");
        body = raw;
        FHttp->SetContentTypes(QStringLiteral("message/rfc822"));
    } else {
        body =
            QJsonDocument(QJsonObject{{QStringLiteral("raw"), QString::fromLatin1(Base64Url(raw))}})
                .toJson(QJsonDocument::Compact);
        FHttp->SetContentTypes(QStringLiteral("application/json"));
    }
    FHttp->SetHeaders({QStringLiteral("Authorization=Bearer ") + FOAuth2->AccessToken()});
    // Both buffers work on the local byte arrays, which therefore have to outlive the Post call.
    QBuffer content(&body);
    content.open(QIODevice::ReadOnly);
    QByteArray response;
    QBuffer answer(&response);
    answer.open(QIODevice::WriteOnly);
    FHttp->Post(url, &content, &answer);
    FStatusCode = FHttp->GetResponseCode();
    FStatus = StatusText(FStatusCode);
    if (FStatusCode >= 400)
        ProtocolError(FStatusCode, response);
    // Raised after a failure as well, and then after the error event.
    if (OnStatusChange)
        OnStatusChange(this, QStringLiteral("Status = %1").arg(FStatus));
    return FEmailError.isEmpty();
}
