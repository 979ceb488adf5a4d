#pragma once

// The map providers a web-map page can draw: the abstract provider the web-map browser carries,
// and the providers this installation is configured with. The machine-wide settings under the
// product key's "WebMap" key list them ("Providers", names separated by ";"); each has a key
// "WebMap\<name>" with a tile address per map type ("Satellite", "Road", "SatelliteLabelled",
// "Terrain", "{z}", "{x}" and "{y}" in place of the tile's numbers) and its "Attribution" (HTML).
// None is configured by default.

#include <QList>
#include <QString>

#include <memory>

class QImage;
class QWidget;

// The program folder, where the map page lies, with a trailing separator.
QString WebMapPageFolder();

enum TWebMapType : int {
    wmtUnknown = 0,
    wmtSatellite = 1,
    wmtRoad = 2,
    wmtSatelliteLabelled = 3,
    wmtTerrain = 4,
};

enum TWebMapProviderID { wmpiUnknown, wmpiGoogleMaps, wmpiBingMaps };

class TWebMapProvider
{
public:
    virtual ~TWebMapProvider() = default;

    virtual TWebMapProviderID GetMapProviderID() const = 0;
    virtual QString GetMapProviderName() const = 0;
    // The folder of the map page: the program folder, with a trailing separator.
    virtual QString GetMapURL() const;
    virtual QString GetCopyrightHTML() const { return QString(); }
    virtual bool ValidateMapImage(const QImage&) const { return true; }
    virtual void AddCustomStyleSheet(QWidget*) {}
    // The tile address the page fetches for the map type; empty for a type it does not serve.
    virtual QString GetTileURL(TWebMapType) const { return QString(); }

    bool HasCustomStyleSheet() const { return fHasCustomStyleSheet; }

protected:
    bool fHasCustomStyleSheet = false;
};
using TWebMapProviderPtr = std::shared_ptr<TWebMapProvider>;

class IWebMapProviderList
{
public:
    virtual ~IWebMapProviderList() = default;
    virtual int Count() const = 0;
    virtual TWebMapProviderPtr Items(int aIndex) const = 0;
    // Null when the list has none of that name (compared exactly).
    virtual TWebMapProviderPtr ProviderByName(const QString& aName) const = 0;
};
using IWebMapProviderListPtr = std::shared_ptr<IWebMapProviderList>;

// One provider of the settings.
class TConfiguredWebMapProvider : public TWebMapProvider
{
public:
    explicit TConfiguredWebMapProvider(const QString& aName);

    TWebMapProviderID GetMapProviderID() const override { return wmpiUnknown; }
    QString GetMapProviderName() const override { return fName; }
    QString GetCopyrightHTML() const override { return fAttribution; }
    QString GetTileURL(TWebMapType aMapType) const override;

    void SetTileURL(TWebMapType aMapType, const QString& aUrl);
    void SetAttribution(const QString& aHtml) { fAttribution = aHtml; }

private:
    QString fName;
    QString fAttribution;
    QString fTileUrls[5];
};

class TWebMapProviderList : public IWebMapProviderList
{
public:
    TWebMapProviderList() = default;
    explicit TWebMapProviderList(QList<TWebMapProviderPtr> aProviders);
    // The providers of the machine-wide settings.
    static std::shared_ptr<TWebMapProviderList> FromSettings();

    int Count() const override { return int(fProviders.size()); }
    TWebMapProviderPtr Items(int aIndex) const override { return fProviders.at(aIndex); }
    TWebMapProviderPtr ProviderByName(const QString& aName) const override;

private:
    QList<TWebMapProviderPtr> fProviders;
};
