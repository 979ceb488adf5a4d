#pragma once

// Drives the web-map page "gm.html" of the program folder in an embedded browser: opens it for
// an extent and a map type, sends it small script calls, reads its answer (the extent it shows,
// its zoom, size and scale) and captures the drawn map as a PNG picture. Every end of a load is
// reported through one event. Only answers of our own page count: the page is addressed by its
// file address, and a message from any other address is ignored.

#include "mapping/forms/qvmWebMapProviderP.h"
#include "platform/gis/GisTypes.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

class QTimer;
class QWebEngineView;
class QWidget;
class TWebMapPageBridge;

enum TWebMapInfoElement : int {
    wmieLatSW,
    wmieLonSW,
    wmieLatNE,
    wmieLonNE,
    wmieZoom,
    wmieMapRequestCount,
    wmieMapWidth,
    wmieMapHeight,
    wmieDistX,
    wmieDistY,
    wmieMetresPerX,
    wmieMetresPerY,
};
inline constexpr int WebMapInfoElementCount = wmieMetresPerY + 1;
// "latSW", "lonSW" …, as the page and the diagnostic texts name them.
QString WebMapInfoElementName(TWebMapInfoElement aElement);

// What the web-map browser needs of an embedded browser; the engine's browser serves the
// program, a double the tests.
class IWebMapView
{
public:
    virtual ~IWebMapView() = default;
    virtual void Navigate(const QUrl& aUrl) = 0;
    // Runs the text in the page; may raise.
    virtual void ExecuteScript(const QString& aScript) = 0;
    virtual void Stop() = 0;
    // Captures the page as PNG into the stream and then reports through OnCaptureCompleted,
    // 0 for success.
    virtual void CapturePreview(QByteArray* aStream) = 0;
    virtual void Invalidate() = 0;
    // What the page reads of its provider: its tile addresses and attribution.
    virtual void SetPageSettings(const QString& aJson) = 0;
    // The widget that shows the page, when there is one.
    virtual QWidget* Widget() { return nullptr; }

    std::function<void(bool aSuccess)> OnNavigationCompleted;
    // The address of the page that sent the message, and its text.
    std::function<void(const QUrl& aSource, const QString& aMessage)> OnWebMessageReceived;
    std::function<void(int aResult)> OnCaptureCompleted;
};

// The engine's browser, of the "Mapping" kind, opening only our own map page of all local files;
// the page answers through a web channel object.
class TWebEngineMapView : public IWebMapView
{
public:
    TWebEngineMapView(QWidget* aParent, const QUrl& aMapPage);
    ~TWebEngineMapView() override;
    TWebEngineMapView(const TWebEngineMapView&) = delete;
    TWebEngineMapView& operator=(const TWebEngineMapView&) = delete;

    void Navigate(const QUrl& aUrl) override;
    void ExecuteScript(const QString& aScript) override;
    void Stop() override;
    void CapturePreview(QByteArray* aStream) override;
    void Invalidate() override;
    void SetPageSettings(const QString& aJson) override;
    QWidget* Widget() override;
    QWebEngineView* Browser() const;

private:
    // Freed with this object, unless its parent went first.
    QPointer<QWebEngineView> fView;
    TWebMapPageBridge* fBridge;
};

class TWebMapBrowser;
using TMapTilesLoadedProc = std::function<void(TWebMapBrowser* aSender, bool aLoaded)>;

class TWebMapBrowser
{
public:
    // Uses a browser the caller owns; raises when there is none.
    explicit TWebMapBrowser(IWebMapView* aWebBrowser);
    // Makes and owns the engine's browser on the parent, sized to it.
    explicit TWebMapBrowser(QWidget* aBrowserParent);
    virtual ~TWebMapBrowser();
    TWebMapBrowser(const TWebMapBrowser&) = delete;
    TWebMapBrowser& operator=(const TWebMapBrowser&) = delete;

    IWebMapView* WebBrowser() const { return fWebBrowser; }
    void SetWebBrowser(IWebMapView* Value);
    TWebMapProvider* WebMapProvider() const { return fWebMapProvider.get(); }
    void SetWebMapProvider(const TWebMapProviderPtr& Value);
    const TMapTilesLoadedProc& OnMapTilesLoaded() const { return fOnMapTilesLoaded; }
    void SetOnMapTilesLoaded(TMapTilesLoadedProc aValue) { fOnMapTilesLoaded = std::move(aValue); }
    const QImage& MapImage() const { return fMapImage; }
    TWebMapType MapType() const { return fWebMapType; }
    const QByteArray& ImageStream() const { return fImageStream; }
    bool MapCreated() const { return fMapCreated; }
    bool CreateMapOnly() const { return fCreateMapOnly; }
    bool ZonesDrawn() const { return fZonesDrawn; }
    const QString& CopyrightInfo() const { return fCopyrightInfo; }
    QString CopyrightPage() const { return GetCopyrightPage(); }
    QTimer* TimeoutTimer() const { return fTimeoutTimer.get(); }

    QString GetMapUrl() const;
    void NavigateToMap(const TGIS_Extent& aPExtent, TWebMapType aMapType, bool aCreateMapOnly);
    void UpdateMap(const TGIS_Extent& aPExtent);
    void ResizeMap();
    void SetMapType(TWebMapType aMapType);
    void ZoomIn();
    void ZoomOut();
    void Pan(int aX, int aY);
    void CreateZones();
    void UpdateZones();
    void ClearMapOverlays();
    void Stop();

    double GetMapInfo(TWebMapInfoElement idx) const { return fMapInfoValues.at(idx); }
    QString DebugMapInfoElements(const QString& aTitle) const;
    virtual QString GetCopyrightPage() const;

private:
    void Hook();
    void RunScript(const QString& aScript);
    void MessageReceived(const QUrl& aSource, const QString& aMessage);
    bool ReadMessage(const QString& aMessage);
    void CaptureCompleted(int aResult);
    void TimedOut();
    void ReloadForProvider();
    void TilesLoaded(bool aLoaded);

    IWebMapView* fWebBrowser = nullptr;
    std::unique_ptr<QTimer> fTimeoutTimer;
    bool fOwnsWebBrowser = false;
    TWebMapProviderPtr fWebMapProvider;
    TMapTilesLoadedProc fOnMapTilesLoaded;
    TWebMapType fWebMapType = wmtUnknown;
    TGIS_Extent fExtentRequested;
    std::array<double, WebMapInfoElementCount> fMapInfoValues{};
    QImage fMapImage;
    bool fMapCreated = false;
    bool fCreateMapOnly = false;
    bool fZonesDrawn = false;
    QString fCopyrightInfo;
    QByteArray fImageStream;
    // A provider change reloads the page once the browser has had time to stop.
    std::unique_ptr<QTimer> fProviderChangeTimer;
};
