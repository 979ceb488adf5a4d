/*
 * Creates a web tile layer for Azure Maps imagery. The settings give a host and a subscription
 * key, the service's tileset metadata gives the tile address template, and both go into a layer
 * file in the map project's folder that the new layer is pointed at. ReadTilesetMetadata has to
 * succeed before BuildLayerFileText, which uses the template it stores. A metadata failure shows
 * as a null layer, while a file that can't be written raises an exception.
 */
#include "mapping/projects/Map.Layers.AzureMaps.h"

#include "core/base/RtlExcept.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "mapping/projects/Map.Common.ProjDirProviderI.h"
#include "platform/gis/GisLayer.h"
#include "platform/ioc/ServiceLocator.h"
#include "web/Mv.Web.HttpConnection.h"
#include "web/Qv.Web.Settings.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace {

// The EPSG code goes both into the layer file and into the layer's coordinate system, which have
// to agree.
constexpr int WebMercator = 3857;
constexpr int32_t MetadataReadTimeout = 20000;
const QString KeyName = QStringLiteral("AzureMapsSubscriptionKey");

// The key as it goes into the address and the file; empty unless it is letters and digits only,
// so that no other text can ride along with it.
QString KeyText(const QByteArray& aKey)
{
    const bool plain = std::all_of(aKey.begin(), aKey.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return plain ? QString::fromLatin1(aKey) : QString();
}

// "https://host[:port]" when the setting is a host and nothing more; empty otherwise.
QString ServiceBase(const QString& aHost)
{
    const QUrl url(QStringLiteral("https://") + aHost, QUrl::StrictMode);
    if (aHost.isEmpty() || !url.isValid() || url.host().isEmpty() || !url.path().isEmpty() ||
        url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    return url.toString();
}

// Ignores case and changes the first match only; a text without a match stays as it is.
void ReplaceFirst(QString& aText, const QString& aFrom, const QString& aTo)
{
    const qsizetype at = aText.indexOf(aFrom, 0, Qt::CaseInsensitive);
    if (at >= 0)
        aText.replace(at, aFrom.size(), aTo);
}

// A file name of the layer's own, inside the folder.
void CheckFileName(const QString& aName)
{
    const bool refused = aName.isEmpty() || aName == QLatin1String(".") ||
                         aName == QLatin1String("..") ||
                         std::any_of(aName.begin(), aName.end(), [](QChar c) {
                             // Both kinds of slash are refused, so a layer name can't lead into
                             // another folder; codes below 32 cover line breaks and tabs.
                             return c.unicode() < 32 || c == u'/' || c == u'\\' || c == u'"' ||
                                    c == u'<' || c == u'>' || c == u'|';
                         });
    if (refused)
        throw EArgumentException(QStringLiteral("Invalid characters in path"));
}

} // namespace

// The default host is filled in first and then handed to the settings to be overwritten. The key
// stays empty when the cipher key service is not registered or has no such entry, and
// ReadTilesetMetadata then returns false without a request.
TAzureMapsSettings TAzureMapsSettings::Read()
{
    TAzureMapsSettings settings;
    settings.Host = QStringLiteral("atlas.microsoft.com");
    TMachineSettingsKey(QStringLiteral("Mapping")).Read("AzureMapsHost", settings.Host);
    if (ServiceLocator().HasService<TMvCipherKeys>()) {
        const auto keys = ServiceLocator().GetService<TMvCipherKeys>();
        if (keys->Contains(KeyName))
            settings.SubscriptionKey = keys->Value(KeyName);
    }
    return settings;
}

TAzureMaps::TAzureMaps(TAzureMapsSettings aSettings)
    : fSettings(std::move(aSettings))
{}

std::unique_ptr<TGIS_LayerWebTiles> TAzureMaps::CreateAzureMapsLayer(const QString& aLayerName)
{
    if (!ReadTilesetMetadata())
        return nullptr;
    auto layer = std::make_unique<TGIS_LayerWebTiles>();
    layer->SetCaption(aLayerName);
    // The name has to be set before SaveLayerFile, which builds the file name from it.
    layer->SetName(aLayerName);
    layer->SetUseConfig(true);
    layer->SetPath(SaveLayerFile(*layer, BuildLayerFileText()));
    layer->SetCS(TGIS_CSFactory::ByEPSG(WebMercator));
    return layer;
}

bool TAzureMaps::ReadTilesetMetadata()
{
    const QString key = KeyText(fSettings.SubscriptionKey);
    const QString base = ServiceBase(fSettings.Host);
    // Without a key the service can only refuse.
    if (key.isEmpty() || base.isEmpty())
        return false;
    // Errors are dropped, not passed on: the address in their texts holds the key.
    try {
        THttpConnectionCurl http;
        TTimeOut timeOut;
        timeOut.ReceiveTimeout = MetadataReadTimeout;
        http.ConfigureTimeout(timeOut);
        QByteArray body;
        QBuffer response(&body);
        response.open(QIODevice::WriteOnly);
        http.Get(base +
                     QStringLiteral("/map/tileset?api-version=2024-04-01&tilesetId=microsoft."
                                    "imagery&subscription-key=") +
                     key,
                 &response);
        // Kept before the status is judged, so the code of a refused request remains available
        // after the false result.
        fMetadataResponseCode = http.GetResponseCode();
        if (fMetadataResponseCode < 200 || fMetadataResponseCode > 299)
            return false;

        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        CheckMetadataProperty(QStringLiteral("jsonResponse"),
                              error.error == QJsonParseError::NoError && document.isObject());
        const QJsonObject metadata = document.object();
        const QJsonValue attribution = metadata.value(QStringLiteral("attribution"));
        CheckMetadataProperty(QStringLiteral("attribution"), attribution.isString());
        const QJsonValue tiles = metadata.value(QStringLiteral("tiles"));
        CheckMetadataProperty(QStringLiteral("tiles"), tiles.isArray());
        // An empty array gives an undefined value here, not an error, and the string check below
        // then rejects it.
        const QJsonValue first = tiles.toArray().at(0);
        CheckMetadataProperty(QStringLiteral("tiles[0]"), first.isString());

        QString tileTemplate = first.toString();
        // The service's placeholders are renamed to those of the layer file: "{z}/{x}/{y}" becomes
        // "{level}/{col}/{row}".
        ReplaceFirst(tileTemplate, QStringLiteral("{x}"), QStringLiteral("{col}"));
        ReplaceFirst(tileTemplate, QStringLiteral("{y}"), QStringLiteral("{row}"));
        ReplaceFirst(tileTemplate, QStringLiteral("{z}"), QStringLiteral("{level}"));
        // Both members are assigned after the last check, so a failed read leaves the values of an
        // earlier one in place.
        fCopyright = attribution.toString();
        fImageUrlTemplate = tileTemplate;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Throws on a failed check, so the reading code runs straight on and each step can rely on the one
// before.
void TAzureMaps::CheckMetadataProperty(const QString& aName, bool aPresent)
{
    if (!aPresent)
        throw EAzureMapsMetadataException(
            QStringLiteral("Could not read Azure metadata property \"%1\"").arg(aName));
}

// The key is added with "&", which counts on the template already having a query part. The last
// line has no line break; SaveLayerFile adds it.
QString TAzureMaps::BuildLayerFileText() const
{
    return QStringList{QStringLiteral("[TatukGIS Layer]"), QStringLiteral("Storage=WEBTILES"),
                       QStringLiteral("EPSG=%1").arg(WebMercator),
                       QStringLiteral("Url1=") + fImageUrlTemplate +
                           QStringLiteral("&subscription-key=") +
                           KeyText(fSettings.SubscriptionKey)}
        .join(QStringLiteral("\r\n"));
}

// Returns the full path for the layer to use. A layer named "Imagery" is stored as
// "Imagery.ttkwp", and the name is checked before the folder is used.
QString TAzureMaps::SaveLayerFile(const TGIS_Layer& aLayer, const QString& aText) const
{
    const QString folder = ServiceLocator().GetService<IProjDirProvider>()->ProjDir();
    const QString fileName = aLayer.Name() + QStringLiteral(".ttkwp");
    CheckFileName(fileName);
    if (folder.isEmpty())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". No map project is open.").arg(fileName));
    QString path = QDir(folder).filePath(fileName);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the way
    // leaves an existing layer file untouched. The permissions are set before the write, so the
    // key is not in the file while others could still read it.
    QSaveFile file(path);
    // The file holds the subscription key: no one else reads it.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write((aText + QStringLiteral("\r\n")).toUtf8()) < 0 || !file.commit())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    return path;
}
