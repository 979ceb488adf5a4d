#include "web/Mv.Web.h"

#include "core/base/MvExcept.h"

#include <QBuffer>

THttpResponse::THttpResponse(int32_t aStatusCode, QByteArray aContent, const QString& aHeaders)
    : fStatusCode(aStatusCode)
    , fContent(std::move(aContent))
{
    ParseHeaders(aHeaders);
}

QJsonDocument THttpResponse::ReadContentAsJson() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(fContent, &error);
    return error.error == QJsonParseError::NoError ? document : QJsonDocument();
}

QString THttpResponse::ReadContentAsString() const
{
    return QString::fromUtf8(fContent);
}

void THttpResponse::ParseHeaders(const QString& aText)
{
    QString text = aText;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    text.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    text.replace(QStringLiteral(": "), QStringLiteral("="));
    fHeaders = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

THttpWebRequest::THttpWebRequest(const QString& aUrl, TMvHttpMethod aMethod,
                                 IWebAuthenticatorPtr aAuthenticator)
    : fMethod(aMethod)
    , fUri(std::make_unique<TUri>(aUrl))
    , fAuthenticator(std::move(aAuthenticator))
{}

THttpResponsePtr THttpWebRequest::GetResponse(QIODevice* aContent)
{
    THttpConnectionCurl connection;
    connection.SetAcceptTypes(fAccept).SetContentTypes(fContentType).SetUserAgents(fUserAgent);
    if (fPreAuthenticate && fAuthenticator && fAuthenticator->CanAuthenticate())
        fAuthenticator->Authenticate(*this);
    QStringList lines;
    for (auto it = fHeaders.constBegin(); it != fHeaders.constEnd(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    connection.SetHeaders(lines);

    QBuffer body;
    body.open(QIODevice::WriteOnly);
    const QString url = fUri->ToString();
    switch (fMethod) {
    case TMvHttpMethod::hmGet:
        connection.Get(url, &body);
        break;
    case TMvHttpMethod::hmPut:
        connection.Put(url, aContent, &body);
        break;
    case TMvHttpMethod::hmPost:
        connection.Post(url, aContent, &body);
        break;
    case TMvHttpMethod::hmPatch:
        connection.Patch(url, aContent, &body);
        break;
    case TMvHttpMethod::hmDelete:
        connection.Delete(url, aContent, &body);
        break;
    default:
        throw EMvException(QStringLiteral("HTTP Method not supported."));
    }
    return std::make_shared<THttpResponse>(connection.GetResponseCode(), body.data(),
                                           connection.GetResponseHeaders());
}
