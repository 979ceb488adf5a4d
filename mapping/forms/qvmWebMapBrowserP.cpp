/*
 * Loads a local map page in an embedded browser and turns its asynchronous replies into map
 * figures, a PNG picture and a loaded event. Requests leave through IWebMapView as page loads or
 * script texts; replies return through its callbacks, a page message passing from the web
 * channel's bridge object to TWebMapBrowser. A load runs from NavigateToMap to the page's message
 * and then, unless only the map was wanted, through a capture to the event. A timer bounds the
 * wait for that message. The provider's settings are handed over before the page loads, so
 * changing the provider later means a reload after a pause.
 */
#include "mapping/forms/qvmWebMapBrowserP.h"

#include "core/base/MvExcept.h"
#include "ui/browser/Suite.UI.BrowserFactory.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Indexed by TWebMapInfoElement, so the order must follow that enum: wmieZoom is 4 and finds
// "zoom". Except for "reqNum", ReadMessage looks these names up in the page's JSON, so a name
// changed here alone makes it refuse the answer.
const char* const InfoElementNames[WebMapInfoElementCount] = {
    "latSW",    "lonSW",     "latNE", "lonNE", "zoom",  "reqNum",
    "mapWidth", "mapHeight", "distX", "distY", "mPerX", "mPerY"};

// The page's answer carries every element but the request count, in this order.
constexpr std::array<TWebMapInfoElement, 11> AnsweredElements = {
    wmieLatSW,     wmieLonSW, wmieLatNE, wmieLonNE,      wmieZoom,      wmieMapWidth,
    wmieMapHeight, wmieDistX, wmieDistY, wmieMetresPerX, wmieMetresPerY};

// Both times are in milliseconds. This one is counted from the end of the page's load, not from
// the call that started it.
constexpr int TimeoutInterval = 10000;
constexpr int ProviderChangeWait = 1000;

QString PageFileName()
{
    return QStringLiteral("gm.html");
}

// Six fixed decimals with a point in any locale and never an exponent, so the text is a valid
// script number: -35.5 becomes "-35.500000".
QString Number(double aValue)
{
    return QString::asprintf("%.6f", aValue);
}

} // namespace

// The object the map page reaches through the web channel: it reads its provider's settings and
// posts its answers.
class TWebMapPageBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString settings READ Settings NOTIFY settingsChanged)
public:
    // The view is passed as the parent, so the bridge is freed together with the view.
    explicit TWebMapPageBridge(QObject* parent)
        : QObject(parent)
    {}
    QString Settings() const { return fSettings; }
    void SetSettings(const QString& aJson)
    {
        fSettings = aJson;
        // The web channel passes a property change on to a page that is already connected only
        // through this notify signal.
        emit settingsChanged();
    }
    Q_INVOKABLE void postMessage(const QString& aMessage) { emit messagePosted(aMessage); }

signals:
    void settingsChanged();
    void messagePosted(const QString& aMessage);

private:
    // An empty JSON object, so a page that parses its settings gets an object even when no
    // provider was set.
    QString fSettings = QStringLiteral("{}");
};

QString WebMapInfoElementName(TWebMapInfoElement aElement)
{
    return QString::fromLatin1(InfoElementNames[aElement]);
}

// ---------------------------------------------------------------------------------------------

TWebEngineMapView::TWebEngineMapView(QWidget* aParent, const QUrl& aMapPage)
    : fView(TBrowserFactory::NewBrowserInstance(aParent, TBrowserUserDataDir::Mapping))
    , fBridge(new TWebMapPageBridge(fView))
{
    QWebEnginePage* page = fView->page();
    // The permission to open the map page exists only on the program's own page class; with any
    // other page class this step is left out.
    if (auto* browserPage = qobject_cast<TBrowserPage*>(page))
        browserPage->AllowedLocalPage = aMapPage;
    // Our page is a local file that draws the provider's tiles from the web.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // The channel's script of the toolkit itself, so that the page needs nothing from outside.
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (channelScript.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("qwebchannel"));
        script.setSourceCode(QString::fromUtf8(channelScript.readAll()));
        // The script must run before the page's own scripts and in their world, or they would not
        // find the QWebChannel class it defines.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        page->scripts().insert(script);
    }
    auto* channel = new QWebChannel(page);
    // The page finds the bridge under this name, so the name must be the same in the page's
    // script.
    channel->registerObject(QStringLiteral("qvMap"), fBridge);
    page->setWebChannel(channel);
    // The view is the context object of both connections, so they end with it. The callbacks are
    // tested at each call because they are empty until a TWebMapBrowser sets them, and are emptied
    // again when it lets go of a borrowed view.
    QObject::connect(fView, &QWebEngineView::loadFinished, fView, [this](bool ok) {
        if (OnNavigationCompleted)
            OnNavigationCompleted(ok);
    });
    QObject::connect(fBridge, &TWebMapPageBridge::messagePosted, fView,
                     [this](const QString& aMessage) {
                         if (OnWebMessageReceived)
                             OnWebMessageReceived(fView->page()->url(), aMessage);
                     });
}

TWebEngineMapView::~TWebEngineMapView()
{
    // The QPointer is null when the parent has already deleted the view, and deleting null does
    // nothing.
    delete fView.data();
}

void TWebEngineMapView::Navigate(const QUrl& aUrl)
{
    fView->load(aUrl);
}

void TWebEngineMapView::ExecuteScript(const QString& aScript)
{
    fView->page()->runJavaScript(aScript);
}

void TWebEngineMapView::Stop()
{
    fView->stop();
}

// Returns before anything is captured, so the byte array must outlive the call. If the view is
// destroyed first, the timer's call is dropped and the array is not touched. An empty grab, or a
// picture that cannot be written, is reported as 1.
void TWebEngineMapView::CapturePreview(QByteArray* aStream)
{
    // Answered from the event loop, as the engine's own capture is.
    QTimer::singleShot(0, fView, [this, aStream] {
        const QImage image = fView->grab().toImage();
        QBuffer buffer(aStream);
        const bool saved =
            !image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG");
        if (OnCaptureCompleted)
            OnCaptureCompleted(saved ? 0 : 1);
    });
}

void TWebEngineMapView::Invalidate()
{
    fView->update();
}

void TWebEngineMapView::SetPageSettings(const QString& aJson)
{
    fBridge->SetSettings(aJson);
}

QWidget* TWebEngineMapView::Widget()
{
    return fView;
}

QWebEngineView* TWebEngineMapView::Browser() const
{
    return fView;
}

// ---------------------------------------------------------------------------------------------

TWebMapBrowser::TWebMapBrowser(IWebMapView* aWebBrowser)
{
    // Checked before anything else is built, because the other methods use the browser without
    // asking whether there is one.
    if (!aWebBrowser)
        throw EMvException(QStringLiteral("TWebMapBrowser: Map browser is not assigned."));
    fTimeoutTimer = std::make_unique<QTimer>();
    fTimeoutTimer->setInterval(TimeoutInterval);
    // The timers belong to this object and die with it, so their handlers can hold a plain pointer
    // to it.
    QObject::connect(fTimeoutTimer.get(), &QTimer::timeout, [this] { TimedOut(); });
    fProviderChangeTimer = std::make_unique<QTimer>();
    fProviderChangeTimer->setSingleShot(true);
    fProviderChangeTimer->setInterval(ProviderChangeWait);
    QObject::connect(fProviderChangeTimer.get(), &QTimer::timeout, [this] { ReloadForProvider(); });
    SetWebBrowser(aWebBrowser);
}

TWebMapBrowser::TWebMapBrowser(QWidget* aBrowserParent)
    : TWebMapBrowser(new TWebEngineMapView(
          aBrowserParent, QUrl::fromLocalFile(WebMapPageFolder() + PageFileName())))
{
    // Must come after the delegated constructor: SetWebBrowser, called there, marks the browser as
    // the caller's. Without this line the view made here would not be deleted.
    fOwnsWebBrowser = true;
    if (QWidget* widget = fWebBrowser->Widget(); widget && aBrowserParent)
        widget->resize(aBrowserParent->width(), aBrowserParent->height());
}

TWebMapBrowser::~TWebMapBrowser()
{
    fTimeoutTimer->stop();
    fProviderChangeTimer->stop();
    if (fOwnsWebBrowser) {
        delete fWebBrowser;
    } else {
        // A borrowed browser lives on after this object, and its callbacks point here, so they are
        // emptied.
        fWebBrowser->OnNavigationCompleted = nullptr;
        fWebBrowser->OnWebMessageReceived = nullptr;
        fWebBrowser->OnCaptureCompleted = nullptr;
    }
}

void TWebMapBrowser::SetWebBrowser(IWebMapView* Value)
{
    // Setting the same browser again must change nothing; going on would delete an owned browser
    // and then keep using it.
    if (fWebBrowser == Value)
        return;
    if (fWebBrowser && fOwnsWebBrowser)
        delete fWebBrowser;
    fOwnsWebBrowser = false;
    fWebBrowser = Value;
    Hook();
}

// Sets only the lasting callbacks. The one for the end of navigation belongs to a single load and
// is set by NavigateToMap.
void TWebMapBrowser::Hook()
{
    if (!fWebBrowser)
        return;
    fWebBrowser->OnWebMessageReceived = [this](const QUrl& aSource, const QString& aMessage) {
        MessageReceived(aSource, aMessage);
    };
    fWebBrowser->OnCaptureCompleted = [this](int aResult) { CaptureCompleted(aResult); };
}

// Used both to open the page and to recognise its messages, so the two addresses cannot drift
// apart.
QString TWebMapBrowser::GetMapUrl() const
{
    return QUrl::fromLocalFile(WebMapPageFolder() + PageFileName()).toString();
}

void TWebMapBrowser::NavigateToMap(const TGIS_Extent& aPExtent, TWebMapType aMapType,
                                   bool aCreateMapOnly)
{
    fExtentRequested = aPExtent;
    fWebMapType = aMapType;
    // The query's numbers are written with a point, whatever the user's locale.
    const QString address =
        GetMapUrl() + QString::asprintf("?latSW=%.6f&lonSW=%.6f&latNE=%.6f&lonNE=%.6f&mapType=%d"
                                        "&createOnly=%d",
                                        aPExtent.YMin, aPExtent.XMin, aPExtent.YMax, aPExtent.XMax,
                                        int(aMapType), aCreateMapOnly ? 1 : 0);
    // Stays false until the page has sent an answer that ReadMessage accepts.
    fMapCreated = false;
    fCreateMapOnly = aCreateMapOnly;
    fWebBrowser->OnNavigationCompleted = [this](bool) {
        fWebBrowser->OnNavigationCompleted = nullptr;
        // Started whether the load succeeded or not. After a failed load no answer comes, and the
        // timeout reports it with false.
        fTimeoutTimer->start();
    };
    if (fWebMapProvider) {
        QJsonObject tiles;
        // The keys are the map types' numbers as text, the same numbers that go into mapType: the
        // road tiles are under "2". A type the provider does not serve gets an empty address.
        for (int type = wmtSatellite; type <= wmtTerrain; ++type)
            tiles.insert(QString::number(type), fWebMapProvider->GetTileURL(TWebMapType(type)));
        QJsonObject settings{{QStringLiteral("name"), fWebMapProvider->GetMapProviderName()},
                             {QStringLiteral("tiles"), tiles},
                             {QStringLiteral("attribution"), fWebMapProvider->GetCopyrightHTML()}};
        // Must come before Navigate, so that the page finds its provider's settings when its
        // scripts start.
        fWebBrowser->SetPageSettings(
            QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
    }
    fWebBrowser->Navigate(QUrl(address));
    // The freshly loaded page has no zones on it, so CreateZones has to be called again after each
    // navigation.
    fZonesDrawn = false;
}

void TWebMapBrowser::RunScript(const QString& aScript)
{
    // A page that cannot run the call leaves the map as it was.
    try {
        fWebBrowser->ExecuteScript(aScript);
    } catch (const std::exception&) {
    }
}

// Moves the map of the page already loaded, without a new navigation. Latitude goes before
// longitude and the south-west corner before the north-east, as in updateMap(-35.500000,
// 149.000000, -35.200000, 149.200000).
void TWebMapBrowser::UpdateMap(const TGIS_Extent& aPExtent)
{
    fExtentRequested = aPExtent;
    RunScript(QStringLiteral("updateMap(%1, %2, %3, %4)")
                  .arg(Number(aPExtent.YMin), Number(aPExtent.XMin), Number(aPExtent.YMax),
                       Number(aPExtent.XMax)));
}

void TWebMapBrowser::ResizeMap()
{
    RunScript(QStringLiteral("resizeMap()"));
}

void TWebMapBrowser::SetMapType(TWebMapType aMapType)
{
    RunScript(QStringLiteral("setMapType(%1)").arg(int(aMapType)));
    // Kept for ReloadForProvider, which opens the page again with the type shown last.
    fWebMapType = aMapType;
}

void TWebMapBrowser::ZoomIn()
{
    RunScript(QStringLiteral("zoomIn()"));
}

void TWebMapBrowser::ZoomOut()
{
    RunScript(QStringLiteral("zoomOut()"));
}

void TWebMapBrowser::Pan(int aX, int aY)
{
    RunScript(QStringLiteral("pan(%1, %2)").arg(aX).arg(aY));
}

void TWebMapBrowser::CreateZones()
{
    // Records that the zones were asked for, not that the page has drawn them; the script call
    // returns no result.
    fZonesDrawn = true;
    RunScript(QStringLiteral("createZones()"));
}

void TWebMapBrowser::UpdateZones()
{
    RunScript(QStringLiteral("updateZones()"));
}

void TWebMapBrowser::ClearMapOverlays()
{
    RunScript(QStringLiteral("clearOverlays()"));
}

void TWebMapBrowser::Stop()
{
    fWebBrowser->Stop();
}

void TWebMapBrowser::MessageReceived(const QUrl& aSource, const QString& aMessage)
{
    // Only our own page answers; whatever else the browser shows is not listened to.
    if (aSource.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != QUrl(GetMapUrl()))
        return;
    // Any message from our page ends the wait, an unusable one too, which is then reported with
    // false.
    fTimeoutTimer->stop();
    if (!ReadMessage(aMessage)) {
        TilesLoaded(false);
        return;
    }
    fMapCreated = true;
    // No picture is wanted here, so the load ends at once; otherwise success is reported from
    // CaptureCompleted, after the picture is read.
    if (fCreateMapOnly) {
        TilesLoaded(true);
        return;
    }
    // Emptied first, so that the stream holds the bytes of this capture alone.
    fImageStream.clear();
    fWebBrowser->CapturePreview(&fImageStream);
}

// Accepts an answer only if "mapProperties" is an object whose "updated" is true and which has a
// number for each answered element. A number sent as text, such as "12", is refused. The request
// count is not read and so stays 0.
bool TWebMapBrowser::ReadMessage(const QString& aMessage)
{
    const QJsonDocument document = QJsonDocument::fromJson(aMessage.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject message = document.object();
    const QJsonValue properties = message.value(QStringLiteral("mapProperties"));
    if (!properties.isObject())
        return false;
    const QJsonObject values = properties.toObject();
    const QJsonValue updated = values.value(QStringLiteral("updated"));
    if (!updated.isBool() || !updated.toBool())
        return false;
    for (TWebMapInfoElement element : AnsweredElements) {
        const QJsonValue value = values.value(WebMapInfoElementName(element));
        if (!value.isDouble())
            return false;
        fMapInfoValues[element] = value.toDouble();
    }
    // The attribution texts are JSON strings: read as such, their escapes come out right.
    if (message.contains(QStringLiteral("googleInfo"))) {
        fCopyrightInfo = message.value(QStringLiteral("googleInfo")).toString();
        // The second text counts only beside the first, which replaces the attribution of earlier
        // answers.
        if (message.contains(QStringLiteral("moreInfo")))
            fCopyrightInfo += message.value(QStringLiteral("moreInfo")).toString();
    }
    return true;
}

void TWebMapBrowser::CaptureCompleted(int aResult)
{
    if (aResult != 0 || !fOnMapTilesLoaded)
        return;
    // Read before the event, so that a handler asking for MapImage already gets the new picture.
    fMapImage.loadFromData(fImageStream, "PNG");
    TilesLoaded(true);
}

void TWebMapBrowser::TimedOut()
{
    // The timer repeats, so it is stopped here; otherwise it would report the same failed load
    // again every ten seconds.
    fTimeoutTimer->stop();
    fWebBrowser->Stop();
    TilesLoaded(false);
}

void TWebMapBrowser::TilesLoaded(bool aLoaded)
{
    // A handler may unsubscribe itself while it runs.
    if (const TMapTilesLoadedProc handler = fOnMapTilesLoaded)
        handler(this, aLoaded);
}

// The first provider is only stored, since the caller's next navigation will use it. One with the
// name of the present provider is ignored, and the present object stays. A different one stops the
// browser and reloads the page after the wait.
void TWebMapBrowser::SetWebMapProvider(const TWebMapProviderPtr& Value)
{
    if (!fWebMapProvider) {
        fWebMapProvider = Value;
        return;
    }
    if (Value && Value->GetMapProviderName() == fWebMapProvider->GetMapProviderName())
        return;
    fMapCreated = false;
    fWebBrowser->Stop();
    fWebMapProvider = Value;
    // The browser is given its time to stop without holding up the program.
    fProviderChangeTimer->start();
}

void TWebMapBrowser::ReloadForProvider()
{
    // The extent is what the page last said it shows, which can differ from the one requested. The
    // page names latitude first, the extent takes X first, hence the crossed order.
    const TGIS_Extent extent{fMapInfoValues[wmieLonSW], fMapInfoValues[wmieLatSW],
                             fMapInfoValues[wmieLonNE], fMapInfoValues[wmieLatNE]};
    NavigateToMap(extent, fWebMapType, false);
    fWebBrowser->Invalidate();
}

QString TWebMapBrowser::DebugMapInfoElements(const QString& aTitle) const
{
    QString text = aTitle;
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    // A title already ends in a line break, so the first pass adds a blank line below it: "Map",
    // an empty line, then "latSW = -35.500000". Without a title the text begins with the first
    // element.
    for (int i = 0; i < WebMapInfoElementCount; ++i) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QString::asprintf("%s = %0.6f", InfoElementNames[i], fMapInfoValues.at(i));
    }
    return text;
}

QString TWebMapBrowser::GetCopyrightPage() const
{
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=utf-8\"><title>Google Maps Copyright Information</title>"
                          "</head><body style=\"background-color: #ECE9D8; margin: 0; border: "
                          "0; padding: 1px\">%1&nbsp;&nbsp;</body></html>")
        .arg(fCopyrightInfo);
}

#include "qvmWebMapBrowserP.moc"
