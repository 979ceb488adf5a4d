/*
 * Builds web requests for the REST API from a resource path and converts GUIDs between the text
 * forms the API and the program use. Both NewRequest overloads end in CreateRequest, which joins
 * the path to an address, stamps the request with the open dataset's id and then sets headers,
 * user agent, content types and method. Requests are only prepared here; sending them is left to
 * the caller.
 */
#include "web/Mv.Api.Client.h"

#include "core/base/MvExcept.h"

namespace {

// A GUID's bytes as they lie in memory: the first three groups little-endian.
QByteArray MemoryOrder(const QByteArray& rfc4122)
{
    // Reverses bytes 0-3, 4-5 and 6-7 and leaves the last eight alone: a GUID starting
    // 00112233-4455-6677 becomes 33 22 11 00 55 44 77 66. The input must hold at least 8 bytes.
    QByteArray bytes = rfc4122;
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    return bytes;
}

} // namespace

QString TMvApiHelpers::GuidToBase64String(const QUuid& aGuid)
{
    return QString::fromLatin1(
        MemoryOrder(aGuid.toRfc4122())
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUuid TMvApiHelpers::Base64StringToGuid(const QString& aText)
{
    // Without AbortOnBase64DecodingErrors Qt would skip foreign characters and hand back the bytes
    // of a different text.
    const auto decoded = QByteArray::fromBase64Encoding(
        aText.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EMvException(QStringLiteral("'%1' is not a valid Base64 text").arg(aText));
    if (decoded.decoded.size() < 16)
        throw EMvException(
            QStringLiteral("Byte array for GUID must be exactly %1 bytes long").arg(16));
    // The same swap turns memory order back into the standard order.
    return QUuid::fromRfc4122(MemoryOrder(decoded.decoded.left(16)));
}

QString GuidToText(const QUuid& aGuid, bool aWithBraces)
{
    return aGuid.toString(aWithBraces ? QUuid::WithBraces : QUuid::WithoutBraces).toUpper();
}

bool TryTextToGuid(const QString& aText, QUuid& aGuid)
{
    QString text = aText.trimmed();
    if (text.isEmpty())
        return false;
    if (!text.startsWith(QLatin1Char('{')))
        text.prepend(QLatin1Char('{'));
    if (!text.endsWith(QLatin1Char('}')))
        text.append(QLatin1Char('}'));
    const QUuid guid = QUuid::fromString(text);
    // fromString returns the null GUID for a bad text as well as for a text of zeros; comparing
    // with the written null GUID tells the two apart. aGuid keeps its value when the result is
    // false.
    if (guid.isNull() && text.compare(GuidToText(QUuid()), Qt::CaseInsensitive) != 0)
        return false;
    aGuid = guid;
    return true;
}

// Members are initialised in the order they are declared, so fConfig is already filled when
// fBaseUri reads the address from it. aConfig must not be null, and a later SetUrl on it does not
// change fBaseUri.
TMvApiClientEx::TMvApiClientEx(IWebAuthenticatorPtr aAuthenticator,
                               std::shared_ptr<IMvApiDatasetIdAccessor> aDatasetProvider,
                               IMvApiConfigPtr aConfig)
    : fConfig(std::move(aConfig))
    , fAuthenticator(std::move(aAuthenticator))
    , fBaseUri(std::make_unique<TUri>(fConfig->GetUrl()))
    , fDatasetProvider(std::move(aDatasetProvider))
{}

std::shared_ptr<THttpWebRequest>
TMvApiClientEx::NewRequest(const QString& aResource, bool aPreAuthenticate, TMvHttpMethod aMethod,
                           const QString& aAccept, const THeaderParams* aHeaders)
{
    return CreateRequest(*fBaseUri, aResource, aPreAuthenticate, aMethod, aAccept, aHeaders);
}

std::shared_ptr<THttpWebRequest>
TMvApiClientEx::CreateRequest(const IUri& aBaseUri, const QString& aResource, bool aPreAuthenticate,
                              TMvHttpMethod aMethod, const QString& aAccept,
                              const THeaderParams* aHeaders)
{
    const TUri address(aBaseUri, aResource);
    auto request =
        std::make_shared<THttpWebRequest>(address.ToString(), TMvHttpMethod::hmGet, fAuthenticator);
    // Without a provider, or with no dataset id, the request simply goes without the dataset
    // header.
    const QUuid dataset = fDatasetProvider ? fDatasetProvider->GetDatasetId() : QUuid();
    if (!dataset.isNull())
        request->Headers().insert(QStringLiteral("x-morvane-d"), GuidToText(dataset, false));
    if (aHeaders) {
        for (auto it = aHeaders->constBegin(); it != aHeaders->constEnd(); ++it) {
            // The dataset header is already in place, so a caller cannot replace it through the
            // extra headers: the clash throws.
            if (request->Headers().contains(it.key()))
                throw EMvException(QStringLiteral("Duplicates not allowed"));
            request->Headers().insert(it.key(), it.value());
        }
    }
    request->SetUserAgent(fConfig->GetUserAgent());
    request->SetAccept(aAccept);
    request->SetPreAuthenticate(aPreAuthenticate);
    // Only the methods that normally carry a body announce JSON.
    if (aMethod == TMvHttpMethod::hmPut || aMethod == TMvHttpMethod::hmPost ||
        aMethod == TMvHttpMethod::hmPatch)
        request->SetContentType(QStringLiteral("application/json"));
    request->SetMethod(aMethod);
    return request;
}

std::shared_ptr<IHttpWebRequest> TMvApiClientEx::NewRequest(const QString& aResource,
                                                            const THeaderParams* aHeaderParams,
                                                            const QString& aAccept,
                                                            TMvHttpMethod aMethod)
{
    return NewRequest(aResource, true, aMethod, aAccept, aHeaderParams);
}
