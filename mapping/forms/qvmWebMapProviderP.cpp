/*
 * Builds the list of map providers from the machine's settings and finds them by name.
 * FromSettings reads the names, then fills one provider per name with its tile addresses and
 * attribution; a map type outside the known range has no address.
 */
#include "mapping/forms/qvmWebMapProviderP.h"

#include "web/Qv.Web.Settings.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The settings' name of each map type, by ordinal.
const char* const MapTypeKeys[] = {"", "Satellite", "Road", "SatelliteLabelled", "Terrain"};

// Guards the index into the five-element address array: 1 to 4 pass, while 0 (unknown) and numbers
// beyond terrain do not.
bool IsKnownType(TWebMapType aMapType)
{
    return aMapType > wmtUnknown && aMapType <= wmtTerrain;
}

} // namespace

QString WebMapPageFolder()
{
    // The slash lets callers append a file name directly.
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
}

QString TWebMapProvider::GetMapURL() const
{
    return WebMapPageFolder();
}

TConfiguredWebMapProvider::TConfiguredWebMapProvider(const QString& aName)
    : fName(aName)
{}

QString TConfiguredWebMapProvider::GetTileURL(TWebMapType aMapType) const
{
    return IsKnownType(aMapType) ? fTileUrls[aMapType] : QString();
}

void TConfiguredWebMapProvider::SetTileURL(TWebMapType aMapType, const QString& aUrl)
{
    if (IsKnownType(aMapType))
        fTileUrls[aMapType] = aUrl;
}

TWebMapProviderList::TWebMapProviderList(QList<TWebMapProviderPtr> aProviders)
    : fProviders(std::move(aProviders))
{}

std::shared_ptr<TWebMapProviderList> TWebMapProviderList::FromSettings()
{
    QStringList names;
    TMachineSettingsKey(QStringLiteral("WebMap")).Read("Providers", names);
    QList<TWebMapProviderPtr> providers;
    for (const QString& item : names) {
        const QString name = item.trimmed();
        // A blank entry, as from "Sky;;Road", would otherwise read the "WebMap" key itself as a
        // provider.
        if (name.isEmpty())
            continue;
        const TMachineSettingsKey key(QStringLiteral("WebMap\\") + name);
        auto provider = std::make_shared<TConfiguredWebMapProvider>(name);
        for (int type = wmtSatellite; type <= wmtTerrain; ++type) {
            // Declared inside the loop, so the address of one type cannot carry over to the next.
            QString url;
            key.Read(MapTypeKeys[type], url);
            provider->SetTileURL(TWebMapType(type), url);
        }
        QString attribution;
        key.Read("Attribution", attribution);
        provider->SetAttribution(attribution);
        providers << provider;
    }
    return std::make_shared<TWebMapProviderList>(std::move(providers));
}

TWebMapProviderPtr TWebMapProviderList::ProviderByName(const QString& aName) const
{
    // With duplicate names the first one listed is returned.
    for (const TWebMapProviderPtr& provider : fProviders)
        if (provider->GetMapProviderName() == aName)
            return provider;
    return nullptr;
}
