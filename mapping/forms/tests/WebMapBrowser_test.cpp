/*
 * Tests the browser that shows a web map, first against a double of the view and last against the
 * real engine with tiles from a local server. The path is the same throughout: a navigation puts
 * the extent in the page's query, the loaded page starts a time-out, and the page's JSON answer
 * stops it, fills in the map's values and, unless just the map was wanted, causes a picture to be
 * captured. The outcome reaches a callback, which TLoads records. With the double a test plays the
 * page's part itself, so it must complete the navigation and then give the answer.
 */
#include "mapping/forms/qvmWebMapBrowserP.h"

#include "core/options/QvOptionsRegModule.h"
#include "core/options/QvProductNames.h"
#include "core/startup/AAppStartupServices.h"
#include "mapping/forms/tests/WebMapTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvTest.h"
#include "ui/browser/Suite.UI.BrowserFactory.h"

#include <QHostAddress>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineView>

#include <gtest/gtest.h>

// The browser engine's own deletes do not match its allocations in size, which the sanitizer
// would stop on; its own code is not ours to mend.
extern "C" const char* QvTestAsanOptions()
{
    // Leak detection stays on; just the check on deleted sizes is turned off.
    return "detect_leaks=1:new_delete_type_mismatch=0";
}

namespace {

// Keeps the reported outcomes in order, so a test sees how often the browser reported as well as
// what.
struct TLoads
{
    QList<bool> Results;
    // The returned function refers to this object, not to a copy, so the object must stay in place
    // while the browser can still report.
    TMapTilesLoadedProc Recorder()
    {
        return [this](TWebMapBrowser*, bool aLoaded) { Results << aLoaded; };
    }
};

class WebMapBrowser : public ::testing::Test
{
protected:
    void SetUp() override { fBrowser.SetOnMapTilesLoaded(fLoads.Recorder()); }

    // Opens the page for the extent and lets it finish navigating.
    void Open(bool aCreateMapOnly = false)
    {
        // The extent is given as west, south, east, north: longitude before latitude, the reverse
        // of the order in the page's query.
        fBrowser.NavigateToMap({149, -35.5, 149.5, -35}, wmtSatellite, aCreateMapOnly);
        fView.CompleteNavigation();
    }

    // Declared before the browser, which holds its address: members are destroyed in reverse
    // order, so the view is still there when the browser goes.
    TMapViewDouble fView;
    TWebMapBrowser fBrowser{&fView};
    TLoads fLoads;
};

TEST(WebMapBrowserCreate, WithoutABrowserRaises)
{
    try {
        // The cast chooses the constructor that takes a view; a bare nullptr would fit the one
        // taking a parent widget as well.
        TWebMapBrowser browser(static_cast<IWebMapView*>(nullptr));
        FAIL() << "created";
    } catch (const EMvException& e) {
        EXPECT_EQ("TWebMapBrowser: Map browser is not assigned.", e.Message());
    }
}

TEST(WebMapProviders, TheInstallationsSettingsListThem)
{
    // Gives the settings a place of their own, where no providers are listed yet, so the count
    // starts at 0.
    QvTest::TempDir();
    EXPECT_EQ(0, TWebMapProviderList::FromSettings()->Count());
    {
        QvOs::TUserRegistry machine(MachineRegistryFilePath());
        const QString key = GetProductRegistryKey() + "\\WebMap";
        // The value lists the names, parted by semicolons, and each name is also the key holding
        // that provider's addresses. The blank before "Land" must be trimmed or its key would not
        // be found.
        machine.WriteString(key, "Providers", "Sky; Land");
        machine.WriteString(key + "\\Sky", "Satellite", "https://sky.example/{z}/{x}/{y}.jpg");
        machine.WriteString(key + "\\Sky", "Attribution", "\u00a9 Sky");
        machine.WriteString(key + "\\Land", "Road", "https://land.example/{z}/{x}/{y}.png");
    }
    // Read again, because a list made earlier does not follow the settings. The registry object
    // above is already closed at this point.
    const auto providers = TWebMapProviderList::FromSettings();
    ASSERT_EQ(2, providers->Count());
    EXPECT_EQ("Sky", providers->Items(0)->GetMapProviderName());
    EXPECT_EQ("https://sky.example/{z}/{x}/{y}.jpg", providers->Items(0)->GetTileURL(wmtSatellite));
    // An address that was not configured is an empty string, not an error.
    EXPECT_EQ("", providers->Items(0)->GetTileURL(wmtRoad));
    EXPECT_EQ("\u00a9 Sky", providers->Items(0)->GetCopyrightHTML());
    EXPECT_EQ("https://land.example/{z}/{x}/{y}.png",
              providers->ProviderByName("Land")->GetTileURL(wmtRoad));
    // Names are matched with their case.
    EXPECT_EQ(nullptr, providers->ProviderByName("land"));
}

TEST_F(WebMapBrowser, OpensOurPageWithTheExtentInTheQueryAndWaitsForItsAnswer)
{
    // German writes a decimal comma. The page needs a point in its numbers whatever the user's
    // locale, so the address is built under this one and the default put back straight after.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    fBrowser.NavigateToMap({149.1234567, -35.5, 150, -35}, wmtSatelliteLabelled, false);
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(1, fView.Navigations.size());
    const QUrl address = fView.Navigations.at(0);
    EXPECT_EQ(QUrl::fromLocalFile(WebMapPageFolder() + "gm.html").toString(),
              address.adjusted(QUrl::RemoveQuery).toString());
    // Six decimals, so 149.1234567 is rounded to 149.123457.
    EXPECT_EQ("latSW=-35.500000&lonSW=149.123457&latNE=-35.000000&lonNE=150.000000&mapType=3"
              "&createOnly=0",
              address.query());
    EXPECT_FALSE(fBrowser.MapCreated());
    // The time-out runs only once the page has loaded.
    EXPECT_FALSE(fBrowser.TimeoutTimer()->isActive());
    EXPECT_EQ(10000, fBrowser.TimeoutTimer()->interval());
    fView.CompleteNavigation();
    EXPECT_TRUE(fBrowser.TimeoutTimer()->isActive());
    // The answer stops the time-out, so a slow capture afterwards cannot be reported as a page
    // that failed.
    fView.Answer(MapAnswer(149, -35.5, 150, -35));
    EXPECT_FALSE(fBrowser.TimeoutTimer()->isActive());
    EXPECT_TRUE(fBrowser.MapCreated());
}

TEST_F(WebMapBrowser, AnAnswerIsCapturedAndReportedOnceThePictureIsThere)
{
    // The double returns this picture when asked for a capture, so it must be set before the
    // answer arrives.
    fView.Png = PngOf(200, 100);
    Open();
    fView.Answer(MapAnswer(149, -35.5, 150, -35));
    EXPECT_EQ(1, fView.Captures);
    EXPECT_EQ(QList<bool>{true}, fLoads.Results);
    EXPECT_EQ(QSize(200, 100), fBrowser.MapImage().size());
    EXPECT_DOUBLE_EQ(-35.5, fBrowser.GetMapInfo(wmieLatSW));
    EXPECT_DOUBLE_EQ(150, fBrowser.GetMapInfo(wmieLonNE));
    EXPECT_DOUBLE_EQ(100, fBrowser.GetMapInfo(wmieMetresPerY));

    // A capture that fails reports nothing.
    fView.Png.clear();
    Open();
    fView.Answer(MapAnswer(149, -35.5, 150, -35));
    // Still the one entry from the first answer: a failed capture adds neither true nor false.
    EXPECT_EQ(QList<bool>{true}, fLoads.Results);
}

TEST_F(WebMapBrowser, OnlyTheMapIsCreatedWithoutACapture)
{
    Open(true);
    fView.Answer(MapAnswer(149, -35.5, 150, -35));
    // With just the map wanted, success is reported on the answer itself.
    EXPECT_EQ(0, fView.Captures);
    EXPECT_EQ(QList<bool>{true}, fLoads.Results);
}

TEST_F(WebMapBrowser, AnswersThatAreNotUnderstoodReportFailure)
{
    // Begins with a good answer and spoils a single value, so the failure can come from nothing
    // but the zoom being text.
    QJsonObject noNumber = QJsonDocument::fromJson(MapAnswer(1, 2, 3, 4).toUtf8()).object();
    // Qt's JSON objects are values: this is a copy, and it has to be inserted again below for the
    // change to reach the answer.
    QJsonObject properties = noNumber.value("mapProperties").toObject();
    properties.insert("zoom", "nine");
    noNumber.insert("mapProperties", properties);
    const QString notUpdated =
        MapAnswer(1, 2, 3, 4).replace("\"updated\":true", "\"updated\":false");
    for (const QString& message :
         {QStringLiteral("not json"), QStringLiteral("[1, 2]"), QStringLiteral("{\"other\": {}}"),
          notUpdated, QString::fromUtf8(QJsonDocument(noNumber).toJson(QJsonDocument::Compact))}) {
        fLoads.Results.clear();
        // A new navigation for each message, so that none is judged by the state the last one
        // left.
        Open(true);
        fView.Answer(message);
        EXPECT_EQ(QList<bool>{false}, fLoads.Results) << message.toStdString();
        EXPECT_FALSE(fBrowser.MapCreated()) << message.toStdString();
    }
    // The corners read before the number that failed are kept.
    EXPECT_DOUBLE_EQ(2, fBrowser.GetMapInfo(wmieLatSW));
    EXPECT_DOUBLE_EQ(3, fBrowser.GetMapInfo(wmieLonNE));
}

TEST_F(WebMapBrowser, AMessageFromAnotherAddressIsIgnored)
{
    Open(true);
    // Two of these are local files, one with the page's own name in another folder: the whole
    // address has to match, not the file name or the scheme.
    for (const char* other :
         {"https://maps.example/gm.html", "file:///tmp/gm.html", "file:///etc/passwd"})
        fView.Answer(MapAnswer(1, 2, 3, 4), QUrl(QString::fromLatin1(other)));
    EXPECT_TRUE(fLoads.Results.isEmpty());
    EXPECT_FALSE(fBrowser.MapCreated());
    // An ignored message leaves the time-out running, so the real page can still answer, as it
    // does next, or be reported as silent.
    EXPECT_TRUE(fBrowser.TimeoutTimer()->isActive());
    fView.Answer(MapAnswer(1, 2, 3, 4));
    EXPECT_EQ(QList<bool>{true}, fLoads.Results);
}

TEST_F(WebMapBrowser, TheAttributionIsReadAsJsonText)
{
    Open(true);
    // The two texts are joined in this order with nothing added between them; the line break
    // belongs to the second. Quotes and backslashes must come through as they are.
    fView.Answer(MapAnswer(1, 2, 3, 4,
                           {{"googleInfo", QStringLiteral("\u00a9 2026 \"Maps\" a\\b")},
                            {"moreInfo", QStringLiteral("\nImagery </b>")}}));
    EXPECT_EQ(QStringLiteral("\u00a9 2026 \"Maps\" a\\b\nImagery </b>"), fBrowser.CopyrightInfo());
    // The escapes as the page writes them.
    Open(true);
    fView.Answer(R"({"mapProperties": {"updated": true, "latSW": 1, "lonSW": 2, "latNE": 3,
        "lonNE": 4, "zoom": 5, "mapWidth": 6, "mapHeight": 7, "distX": 8, "distY": 9,
        "mPerX": 10, "mPerY": 11}, "googleInfo": "\u00a9 Data <a href=\"x\/y\">"})");
    EXPECT_EQ(QStringLiteral("\u00a9 Data <a href=\"x/y\">"), fBrowser.CopyrightInfo());
    // Without "googleInfo" the text stays.
    Open(true);
    // moreInfo is used just as an addition to googleInfo. Alone it is ignored, and the text of the
    // previous answer remains.
    fView.Answer(MapAnswer(1, 2, 3, 4, {{"moreInfo", "ignored"}}));
    EXPECT_EQ(QStringLiteral("\u00a9 Data <a href=\"x/y\">"), fBrowser.CopyrightInfo());
    EXPECT_TRUE(fBrowser.CopyrightPage().contains(
        QStringLiteral("<title>Google Maps Copyright Information</title>")));
    EXPECT_TRUE(fBrowser.CopyrightPage().contains(
        QStringLiteral("\u00a9 Data <a href=\"x/y\">&nbsp;&nbsp;</body>")));
}

TEST_F(WebMapBrowser, APageThatNeverAnswersTimesOut)
{
    Open();
    // Qt restarts a running timer when its interval changes, so the time-out now comes after 20
    // milliseconds instead of ten seconds.
    fBrowser.TimeoutTimer()->setInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fLoads.Results.isEmpty(); }, 5000));
    EXPECT_EQ(QList<bool>{false}, fLoads.Results);
    // The time-out also stops the view's loading, once, and does not start itself again.
    EXPECT_EQ(1, fView.Stops);
    EXPECT_FALSE(fBrowser.TimeoutTimer()->isActive());
}

TEST_F(WebMapBrowser, AnotherProviderReloadsThePageWithoutHoldingUpTheProgram)
{
    auto first = std::make_shared<TConfiguredWebMapProvider>("Sky");
    first->SetTileURL(wmtSatellite, "https://tiles.example/{z}/{x}/{y}");
    first->SetAttribution("\u00a9 Sky");
    fBrowser.SetWebMapProvider(first);
    // No page has been opened yet, so there is nothing to stop or reload.
    EXPECT_EQ(0, fView.Stops);
    Open(true);
    fBrowser.SetMapType(wmtSatelliteLabelled);
    EXPECT_TRUE(fView.Settings.contains("https://tiles.example/{z}/{x}/{y}"));
    fView.Answer(MapAnswer(148, -36, 149, -35));

    // Another object with the same name counts as the same provider: the first one is kept and the
    // page is not reloaded.
    fBrowser.SetWebMapProvider(std::make_shared<TConfiguredWebMapProvider>("Sky"));
    EXPECT_EQ(first.get(), fBrowser.WebMapProvider());
    EXPECT_EQ(0, fView.Stops);

    const int navigations = int(fView.Navigations.size());
    auto second = std::make_shared<TConfiguredWebMapProvider>("Land");
    QElapsedTimer clock;
    clock.start();
    // The call must return at once while the page is reloaded later. Hence two limits on one
    // clock: under 500 ms for the call, at least 900 ms until the new navigation.
    fBrowser.SetWebMapProvider(second);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(1, fView.Stops);
    EXPECT_FALSE(fBrowser.MapCreated());
    EXPECT_EQ(navigations, fView.Navigations.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fView.Navigations.size() > navigations; }, 5000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(second.get(), fBrowser.WebMapProvider());
    // The reload uses the extent of the last answer, 148 to 149 east, not the one the page was
    // opened with, and the map type chosen since. It also asks for a capture, though the first
    // opening did not.
    EXPECT_EQ("latSW=-36.000000&lonSW=148.000000&latNE=-35.000000&lonNE=149.000000&mapType=3"
              "&createOnly=0",
              fView.Navigations.last().query());
    EXPECT_EQ(1, fView.Invalidations);
}

TEST_F(WebMapBrowser, ScriptCallsAreSentAsTheyStandAndAFailureIsSwallowed)
{
    // The extent goes in with longitude first but reaches the script with latitude first: 149.5,
    // -35.25 becomes -35.250000, 149.500000.
    fBrowser.UpdateMap({149.5, -35.25, 150, -35});
    fBrowser.ResizeMap();
    fBrowser.SetMapType(wmtTerrain);
    fBrowser.ZoomIn();
    fBrowser.ZoomOut();
    fBrowser.Pan(-10, 20);
    fBrowser.CreateZones();
    fBrowser.UpdateZones();
    // From here the double fails its scripts. The call is still recorded, so clearOverlays() ends
    // the list, but the failure must not reach the caller.
    fView.FailScripts = true;
    EXPECT_NO_THROW(fBrowser.ClearMapOverlays());
    EXPECT_EQ(QStringList({"updateMap(-35.250000, 149.500000, -35.000000, 150.000000)",
                           "resizeMap()", "setMapType(4)", "zoomIn()", "zoomOut()", "pan(-10, 20)",
                           "createZones()", "updateZones()", "clearOverlays()"}),
              fView.Scripts);
    EXPECT_EQ(wmtTerrain, fBrowser.MapType());
    EXPECT_TRUE(fBrowser.ZonesDrawn());
    // A new page has no zones on it, so navigating must reset the flag or they would not be drawn
    // again.
    fBrowser.NavigateToMap({1, 2, 3, 4}, wmtRoad, true);
    EXPECT_FALSE(fBrowser.ZonesDrawn());
}

TEST_F(WebMapBrowser, TheDiagnosticTextNamesEveryElement)
{
    Open(true);
    fView.Answer(MapAnswer(149, -35.5, 150, -35));
    const QStringList lines = fBrowser.DebugMapInfoElements("Map").split("\r\n");
    // The title and a blank line come first, then one line for each element. Without a title both
    // are left out and the first element starts the text.
    ASSERT_EQ(2 + WebMapInfoElementCount, lines.size());
    EXPECT_EQ("Map", lines.at(0));
    EXPECT_EQ("", lines.at(1));
    EXPECT_EQ("latSW = -35.500000", lines.at(2));
    EXPECT_EQ("reqNum = 0.000000", lines.at(7));
    EXPECT_EQ("mPerY = 100.000000", lines.last());
    EXPECT_TRUE(fBrowser.DebugMapInfoElements("").startsWith("latSW = "));
}

// Serves the same small picture for every tile asked of it, on 127.0.0.1.
class TTileServer
{
public:
    // The server answers from Qt's event loop in the test's own thread, so it works just while the
    // test waits in qWaitFor.
    TTileServer()
    {
        fTile = PngOf(256, 256, Qt::darkGreen);
        QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = fServer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    if (!request.startsWith("GET "))
                        return;
                    // The path is the second word of the request line: "GET /3/6/4.png HTTP/1.1"
                    // gives "/3/6/4.png".
                    Paths << QString::fromLatin1(request.split(' ').value(1));
                    // The length tells the browser where the picture ends, and the connection is
                    // closed after one reply, so a socket never has to serve a second request.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                  QByteArray::number(fTile.size()) +
                                  "\r\nConnection: close\r\n\r\n" + fTile);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one; Template reads it back afterwards.
        fServer.listen(QHostAddress::LocalHost);
    }
    QString Template() const
    {
        // Just %1 is filled in. The z, x and y marks are left for the map page to replace for each
        // tile.
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(fServer.serverPort());
    }
    QStringList Paths;

private:
    QTcpServer fServer;
    QByteArray fTile;
};

// Fixed answers for the service registered in the container below: not live, with empty names.
class TLiveMode : public IQuorvelLiveMode
{
public:
    bool GetIsLiveMode() override { return false; }
    QString GetNetUserName() override { return QString(); }
    QString GetCompanyCode() override { return QString(); }
    bool ValidLiveDirectory(const QString&) override { return true; }
};

TEST(WebMapPage, OurPageDrawsTheProvidersTilesAndAnswersInTheRealBrowser)
{
    // Needs a real browser engine and the page file beside the program. Where one is missing the
    // test is skipped, not failed.
    if (!TBrowserFactory::WebView2Detected())
        GTEST_SKIP() << "the embedded browser cannot start on this machine";
    if (!QFileInfo::exists(WebMapPageFolder() + "gm.html"))
        GTEST_SKIP() << "gm.html is not beside the test program";
    QvTest::TempDir();
    // Begins with an empty container, so registrations of earlier tests do not count. The options
    // and the live mode are registered before Build.
    ResetGlobalContainer();
    TQvOptionsRegModule().Load(GlobalContainer());
    GlobalContainer().RegisterInstance<IQuorvelLiveMode>(std::make_shared<TLiveMode>());
    GlobalContainer().Build();
    {
        // Declared before the browser, so it is destroyed after it and tiles can be served for as
        // long as the page exists. The block ends both before the container is reset.
        TTileServer tiles;
        QWidget parent;
        parent.resize(640, 480);
        parent.show();
        TWebMapBrowser browser(&parent);
        auto provider = std::make_shared<TConfiguredWebMapProvider>("Local");
        provider->SetTileURL(wmtSatelliteLabelled, tiles.Template());
        provider->SetAttribution("\u00a9 Local tiles");
        browser.SetWebMapProvider(provider);
        TLoads loads;
        browser.SetOnMapTilesLoaded(loads.Recorder());
        browser.NavigateToMap({100, -44, 165, -10}, wmtSatelliteLabelled, true);
        // A long limit, because the engine has to start and load the page before it can answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loads.Results.isEmpty(); }, 60000))
            << "the page never answered";
        EXPECT_EQ(QList<bool>{true}, loads.Results);
        EXPECT_FALSE(tiles.Paths.isEmpty());
        // The map shows at least the extent asked for, at the browser's size.
        EXPECT_LE(browser.GetMapInfo(wmieLonSW), 100);
        EXPECT_GE(browser.GetMapInfo(wmieLonNE), 165);
        EXPECT_LE(browser.GetMapInfo(wmieLatSW), -44);
        EXPECT_GE(browser.GetMapInfo(wmieLatNE), -10);
        // As wide as the parent widget: the browser fills it.
        EXPECT_EQ(640, browser.GetMapInfo(wmieMapWidth));
        EXPECT_GT(browser.GetMapInfo(wmieMetresPerX), 0);
        EXPECT_EQ(QStringLiteral("\u00a9 Local tiles"), browser.CopyrightInfo());

        // A zoom answers again, one level closer.
        const double zoom = browser.GetMapInfo(wmieZoom);
        browser.ZoomIn();
        // Waits for a second report, which shows that the page answers again after a zoom without
        // a new navigation.
        ASSERT_TRUE(QTest::qWaitFor([&] { return loads.Results.size() == 2; }, 30000));
        EXPECT_EQ(zoom + 1, browser.GetMapInfo(wmieZoom));
    }
    ResetGlobalContainer();
}

} // namespace
