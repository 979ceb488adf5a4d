/*
 * Builds the address of the identity provider's sign-in page, asking for an identity token to be
 * sent to the redirect address. The random nonce ties the returned token to this one request, and
 * without random bytes no address is made.
 */
#include "web/Qv.Web.B2COAuth2.h"

#include "core/base/MvExcept.h"

#include <QUrlQuery>

#include <openssl/rand.h>

TMvB2COAuth2::TMvB2COAuth2(QString aClientId, QString aRedirectUri)
    : fClientId(std::move(aClientId))
    , fRedirectUri(std::move(aRedirectUri))
{}

QUrl TMvB2COAuth2::Uri(const QString& aEndpoint)
{
    // The 32 bytes become 43 characters of unpadded URL-safe Base64, with no "+", "/" or "=" to be
    // misread in a query.
    QByteArray nonce(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), int(nonce.size())) != 1)
        throw EMvException(QStringLiteral("No random nonce could be made for the sign-in."));
    using namespace TMvB2COAuth2Params;
    QUrl url(aEndpoint);
    // Starting from the endpoint's own query keeps its parameters when setQuery replaces the whole
    // query below.
    QUrlQuery query(url);
    query.addQueryItem(QString::fromLatin1(ClientId), fClientId);
    query.addQueryItem(QString::fromLatin1(RedirectUri), fRedirectUri);
    query.addQueryItem(QString::fromLatin1(Scope), QStringLiteral("openid"));
    query.addQueryItem(QString::fromLatin1(ResponseType), QStringLiteral("id_token"));
    query.addQueryItem(QString::fromLatin1(Nonce),
                       QString::fromLatin1(nonce.toBase64(QByteArray::Base64UrlEncoding |
                                                          QByteArray::OmitTrailingEquals)));
    query.addQueryItem(QString::fromLatin1(Prompt), QStringLiteral("login"));
    url.setQuery(query);
    return url;
}
