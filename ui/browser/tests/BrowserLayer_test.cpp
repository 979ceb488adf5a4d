#include "core/base/MvWin32.h"
#include "core/log/tests/RecordingMessages.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/startup/AAppStartupServices.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "testing/web/QvWebTestServer.h"
#include "ui/browser/Suite.AppInitBrowser.h"
#include "ui/browser/Suite.UI.BrowserFactory.h"
#include "ui/browser/Suite.UI.BrowserWindow.h"
#include "ui/controls/Qv.Service.FormState.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <gtest/gtest.h>

// The browser engine's own deletes do not match its allocations in size, which the sanitizer
// would stop on; its own code is not ours to mend.
extern "C" const char* QvTestAsanOptions()
{
    // Only the size mismatch check is switched off; leaks are still looked for.
    return "detect_leaks=1:new_delete_type_mismatch=0";
}

namespace {

// Only the hosted flag matters to these tests; the other answers are fixed. The flag is copied at
// construction, so it must be settled before the fixture registers this object.
class TLiveMode : public IQuorvelLiveMode
{
public:
    explicit TLiveMode(bool aHosted)
        : fHosted(aHosted)
    {}
    bool GetIsLiveMode() override { return fHosted; }
    QString GetNetUserName() override { return QString(); }
    QString GetCompanyCode() override { return QString(); }
    bool ValidLiveDirectory(const QString&) override { return true; }

private:
    bool fHosted;
};

// Records what reaches it; answers as the default handler does unless told otherwise.
class TRecordingHandler : public TBrowserHandler
{
public:
    bool HandlesOnNavigationStarting() override { return Starting; }
    bool HandlesOnNavigationCompleted() override { return true; }
    void OnNavigationStarting(QWebEngineView* aSender, TBrowserNavigationStartingArgs& aArgs,
                              bool& aCloseBrowser) override
    {
        // The base class answers first, so what is set below for stop.example overrides the
        // default answer.
        TBrowserHandler::OnNavigationStarting(aSender, aArgs, aCloseBrowser);
        Navigations << aArgs.Uri.toString();
        // One host plays the address a feature waits for: reaching it both cancels the navigation
        // and asks for the window to close.
        if (aArgs.Uri.host() == QLatin1String("stop.example")) {
            aArgs.Cancel = true;
            aCloseBrowser = true;
        }
    }
    void OnNavigationCompleted(QWebEngineView*, bool IsSuccess, int WebErrorStatus) override
    {
        Completed << qMakePair(IsSuccess, WebErrorStatus);
    }
    void OnNewWindowRequested(QWebEngineView* aSender,
                              TBrowserNewWindowRequestedArgs& aArgs) override
    {
        TBrowserHandler::OnNewWindowRequested(aSender, aArgs);
        NewWindows << aArgs.Uri.toString();
    }
    bool Starting = true;
    QStringList Navigations;
    QStringList NewWindows;
    // Pairs of success and error code, in the order the loads ended.
    QList<QPair<bool, int>> Completed;
};

class BrowserLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // The container is global, so whatever an earlier test registered is dropped first.
        // Registrations must all come before Build.
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().RegisterInstance<IQuorvelLiveMode>(std::make_shared<TLiveMode>(fHosted));
        GlobalContainer().Build();
    }
    void TearDown() override { ResetGlobalContainer(); }

    // A window whose page leads the browser to the address at once.
    static QPointer<TfrmBrowserWindow> OpenOn(const QString& aScript, IBrowserHandlerPtr aHandler,
                                              TBrowserUserDataDir aKind = TBrowserUserDataDir::Spa)
    {
        // The guarded pointer turns null when the window deletes itself on closing, which is how
        // tests see that it has gone. Dialog mode is on, so these windows neither read nor write a
        // stored placement.
        QPointer<TfrmBrowserWindow> window =
            new TfrmBrowserWindow(nullptr, nullptr, aKind, std::move(aHandler),
                                  QStringLiteral("browserTest"), false, true);
        window->show();
        // The script travels inside the address itself, so it must not contain a '#', which would
        // begin the fragment and cut the page short.
        window->LoadUrl(QStringLiteral("data:text/html,<html><body><script>") + aScript +
                        QStringLiteral("</script></body></html>"));
        return window;
    }

    bool fHosted = false;
};

// Lets what is queued on the event loop now run, and the deletions it asks for.
void RunQueued()
{
    // Shared rather than a plain local, so that the queued call still has something valid to write
    // to if the wait below times out and this function has returned.
    auto done = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [done] { *done = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([done] { return *done; }, 5000));
    // Deferred deletions are sent explicitly, so a window that was closed while the queue ran is
    // really gone, and guarded pointers to it are null, on return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each comparison adds 0 or 1. Hidden top-level widgets are passed over, so only what a user could
// see is counted.
int OtherVisibleWindows(const QWidget* aWindow)
{
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += widget != aWindow && widget->isVisible();
    return windows;
}

} // namespace

TEST_F(BrowserLayer, EachKindHasItsFolderAndTheMarkerIsTheUsersOwn)
{
    const QString common = TMvWinPath::GetRoamingCommonDir();
    EXPECT_EQ(common + "/quorvelwebcache_mapping",
              TBrowserUserDataDirManager::GetUserDataDirPath(TBrowserUserDataDir::Mapping));
    EXPECT_EQ(common + "/quorvelwebcache_",
              TBrowserUserDataDirManager::GetUserDataDirPath(TBrowserUserDataDir::None));
    EXPECT_EQ(common + "/clearcache", ClearCacheMarkerFileName());
    EXPECT_FALSE(ClearCacheMarkerFileName().startsWith(TMvWinPath::GetProgramDataCommonDir()));

    // None must stay first: the second half of the test skips it with mid(1).
    const QList<TBrowserUserDataDir> kinds{
        TBrowserUserDataDir::None, TBrowserUserDataDir::Auth,    TBrowserUserDataDir::Payroll,
        TBrowserUserDataDir::Spa,  TBrowserUserDataDir::Mapping, TBrowserUserDataDir::BankFeeds};
    // Each profile gets a cookie file and both cache folders, so that a full wipe and a cache-only
    // wipe leave different results.
    const auto fill = [&] {
        for (const TBrowserUserDataDir kind : kinds) {
            const QString profile = TBrowserUserDataDirManager::GetProfileDirPath(kind);
            QvTest::WriteFile(profile + "/Cookies", "session");
            QvTest::WriteFile(profile + "/Cache/data_0", "cached");
            QvTest::WriteFile(profile + "/Code Cache/js/index", "code");
        }
    };
    fill();
    SetClearCacheMarker(true);
    // The second call finds the file already there and returns early; setting the marker twice is
    // the same as setting it once.
    SetClearCacheMarker(true);
    EXPECT_TRUE(ClearCacheMarkerExists());
    // With the marker present, start-up deletes whole profile folders and then takes the marker
    // away, so the wipe happens once.
    TQvEmbeddedBrowserInit::Init();
    EXPECT_FALSE(ClearCacheMarkerExists());
    for (const TBrowserUserDataDir kind : kinds) {
        const bool none = kind == TBrowserUserDataDir::None;
        // The folder is expected to exist exactly when the kind is None, which no deletion covers.
        EXPECT_EQ(none, QDir(TBrowserUserDataDirManager::GetUserDataDirPath(kind)).exists())
            << int(kind);
    }

    // The first start-up removed the folders, so they are filled again. This time there is no
    // marker, and only the caches may go.
    fill();
    TQvEmbeddedBrowserInit::Init();
    for (const TBrowserUserDataDir kind : kinds.mid(1)) {
        const QString profile = TBrowserUserDataDirManager::GetProfileDirPath(kind);
        EXPECT_TRUE(QFile::exists(profile + "/Cookies")) << "sign-ins stay";
        EXPECT_FALSE(QDir(profile + "/Cache").exists());
        EXPECT_FALSE(QDir(profile + "/Code Cache").exists());
    }
    // Clearing a marker that does not exist does nothing.
    SetClearCacheMarker(false);
    EXPECT_FALSE(ClearCacheMarkerExists());
}

TEST_F(BrowserLayer, TheEngineIsThereAndNamesItsVersion)
{
    // Starts with text in it, to show that a successful check empties the message rather than
    // leaving it as it was.
    QString message = QStringLiteral("old");
    EXPECT_TRUE(TQvEmbeddedBrowserInit::WebView2Detected(message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(TBrowserFactory::WebView2Detected());
    EXPECT_EQ(QString::fromLatin1(qWebEngineChromiumVersion()),
              TBrowserFactory::BrowserVersionInfo());
    EXPECT_FALSE(TBrowserFactory::BrowserVersionInfo().isEmpty());
}

TEST_F(BrowserLayer, OnlyTheWebsOwnAddressesAreVisited)
{
    // The upper-case HTTP entry passes because QUrl turns the scheme to lower case when it parses
    // an address.
    for (const char* allowed : {"https://a.example/", "HTTP://a.example/", "about:blank",
                                "data:text/html,x", "blob:https://a.example/1"})
        EXPECT_TRUE(TBrowserPage::IsAllowedScheme(QUrl(QString::fromLatin1(allowed)))) << allowed;
    // A file address is refused by this check whatever a page allows; the single local exception
    // belongs to the page and is covered by the next test.
    for (const char* refused : {"file:///etc/passwd", "qvsignin://done#id_token=x",
                                "javascript:alert(1)", "mailto:a@b.example", "ftp://a.example/"})
        EXPECT_FALSE(TBrowserPage::IsAllowedScheme(QUrl(QString::fromLatin1(refused)))) << refused;
}

// Asks the page's own check, as the engine does before each navigation.
class TPageProbe : public TBrowserPage
{
public:
    using TBrowserPage::TBrowserPage;
    // The engine's hook is protected, so a derived class is needed to call it directly. No page is
    // loaded, and the files named by the test need not exist.
    bool Accepts(const char* aUrl)
    {
        return acceptNavigationRequest(QUrl(QString::fromLatin1(aUrl)), NavigationTypeTyped, true);
    }
};

TEST_F(BrowserLayer, OnlyTheFeaturesOwnLocalPageOpens)
{
    // Declared before the page so that it is destroyed after it: a profile must outlive the pages
    // that use it.
    QWebEngineProfile profile;
    TPageProbe page(&profile);
    EXPECT_FALSE(page.Accepts("file:///opt/quorvel/gm.html"));
    page.AllowedLocalPage = QUrl::fromLocalFile(QStringLiteral("/opt/quorvel/gm.html"));
    // The query is not part of the comparison, so a feature can hand values to its page this way.
    // The path must still match, as the other.html case shows.
    EXPECT_TRUE(page.Accepts("file:///opt/quorvel/gm.html?latSW=-35.000000&mapType=1"));
    EXPECT_FALSE(page.Accepts("file:///opt/quorvel/other.html"));
    EXPECT_FALSE(page.Accepts("file:///etc/passwd"));
    EXPECT_TRUE(page.Accepts("https://a.example/"));
    EXPECT_FALSE(page.Accepts("javascript:alert(1)"));
}

TEST_F(BrowserLayer, TheHandlerSteersNavigationAndClosesTheWindow)
{
    auto handler = std::make_shared<TRecordingHandler>();
    QPointer<TfrmBrowserWindow> window =
        OpenOn(QStringLiteral("location.href='https://stop.example/here'"), handler);
    EXPECT_EQ(Qt::NoContextMenu, window->Browser()->contextMenuPolicy());
    // The handler's request closes the window through a queued call, and closing deletes it, so
    // the pointer becomes null only some time later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 20000));
    // The first navigation is the data page itself, the second the one its script starts. The
    // handler is shared with the test, so its record can still be read after the window is gone.
    ASSERT_EQ(2, handler->Navigations.size()) << handler->Navigations.join(' ').toStdString();
    EXPECT_EQ("https://stop.example/here", handler->Navigations.at(1));

    // A handler that does not take the event is never asked.
    auto silent = std::make_shared<TRecordingHandler>();
    silent->Starting = false;
    window = OpenOn(QStringLiteral("document.title='done'"), silent);
    // Completion is taken separately from starting, so it still arrives and shows that the page
    // loaded although nobody was asked about the navigation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent->Completed.isEmpty(); }, 20000));
    EXPECT_TRUE(silent->Navigations.isEmpty());
    EXPECT_TRUE(silent->Completed.first().first);
    window->close();
}

TEST_F(BrowserLayer, APageAskingForAWindowGetsNone)
{
    auto handler = std::make_shared<TRecordingHandler>();
    // Leaves navigation alone, so that only the request for a window reaches the handler.
    handler->Starting = false;
    QPointer<TfrmBrowserWindow> window =
        OpenOn(QStringLiteral("window.open('https://other.example/popup')"), handler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->NewWindows.isEmpty(); }, 20000));
    EXPECT_EQ(QStringList{"https://other.example/popup"}, handler->NewWindows);
    // The page answers a script only after the engine has dealt with the request before it: a
    // window the request had opened would be there by then.
    auto answered = std::make_shared<bool>(false);
    window->Browser()->page()->runJavaScript(QStringLiteral("1"),
                                             [answered](const QVariant&) { *answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([answered] { return *answered; }, 20000));
    // Anything the engine queued on this side, such as showing a window, gets its turn before the
    // windows are counted.
    RunQueued();
    EXPECT_EQ(0, OtherVisibleWindows(window));
    window->close();
}

TEST_F(BrowserLayer, ACertificateErrorIsNeverAccepted)
{
    const QvTest::TWebTestServer& server = QvTest::TWebTestServer::Instance();
    auto handler = std::make_shared<TRecordingHandler>();
    for (const char* listener : {"selfsigned", "expired", "wronghost"}) {
        SCOPED_TRACE(listener);
        // One handler serves all three rounds. Without this, the wait would end at once on the
        // previous round's result and first() would read that one.
        handler->Completed.clear();
        QPointer<TfrmBrowserWindow> window = new TfrmBrowserWindow(
            nullptr, nullptr, TBrowserUserDataDir::Spa, handler, "browserTest", false, true);
        window->show();
        window->LoadUrl(server.Url(QString::fromLatin1(listener), "/echo"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->Completed.isEmpty(); }, 20000));
        EXPECT_FALSE(handler->Completed.first().first);
        // The window reports 0 only for success, so a load stopped by its certificate must carry a
        // real error code.
        EXPECT_NE(0, handler->Completed.first().second);
        window->close();
    }
}

TEST_F(BrowserLayer, ADialogKeepsItsSizeAndAWindowItsPlacement)
{
    // The expected first size comes from the placement service itself, because 1000 by 750 may
    // have to give way to the screen the test runs on.
    TFormStateData first;
    TFormStateService::CheckForInitialPos(
        first, QGuiApplication::primaryScreen()->availableGeometry(), 1000, 750, 1.0f);
    {
        // The block matters: the placement is saved by the destructor, so this window must be gone
        // before the next one opens under the same key.
        TfrmBrowserWindow window(nullptr, nullptr, TBrowserUserDataDir::Spa, nullptr,
                                 "browserPlaced", false, false);
        // The window lives on the stack, and deleting it on close would free memory that was not
        // allocated by new.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        EXPECT_EQ(QSize(first.Width(), first.Height()), window.size());
        window.resize(400, 300);
    }
    {
        TfrmBrowserWindow window(nullptr, nullptr, TBrowserUserDataDir::Spa, nullptr,
                                 "browserPlaced", false, false);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        EXPECT_EQ(QSize(400, 300), window.size()) << "reopens where it was left";
    }
    {
        // Uses the same key as the two windows before it, so a dialog that read or wrote the
        // placement would show up here or in the last check.
        TfrmBrowserWindow dialog(nullptr, nullptr, TBrowserUserDataDir::Spa, nullptr,
                                 "browserPlaced", false, true);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        EXPECT_EQ(QSize(900, 700), dialog.size()) << "a dialog ignores the stored placement";
        // A fixed size is a minimum and a maximum that are equal. Both are lifted, or the resize
        // to 200 by 100 would have no effect and the last check would prove less.
        dialog.setMinimumSize(0, 0);
        dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        dialog.resize(200, 100);
    }
    TfrmBrowserWindow again(nullptr, nullptr, TBrowserUserDataDir::Spa, nullptr, "browserPlaced",
                            false, false);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    // Had the dialog saved on destruction, this window would open at 200 by 100.
    EXPECT_EQ(QSize(400, 300), again.size()) << "a dialog never writes it";
}

TEST_F(BrowserLayer, TheWindowShowsTheIconItIsGiven)
{
    TfrmBrowserWindow window(nullptr, nullptr, TBrowserUserDataDir::Spa, nullptr, "browserIcon",
                             false, true);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.SetFormIcon("warning");
    // Kept as an image, because pixels can be compared while icons cannot.
    const QImage warning = window.windowIcon().pixmap(16).toImage();
    window.SetFormIcon("MAINICON");
    EXPECT_NE(warning, window.windowIcon().pixmap(16).toImage());
    EXPECT_EQ(TDisplayScaling::ResourceImage("MAINICON").toImage(),
              window.windowIcon().pixmap(48).toImage());
    // No colour was set by the test, so this is the one the constructor gives the loading bar.
    EXPECT_EQ(QColor(1, 126, 167), window.LoadBarColor());
}

namespace {

// A browser that cannot start: a file stands where its folder must be made.
class BrowserLayerStartFailure : public BrowserLayer, public ::testing::WithParamInterface<bool>
{
protected:
    // The flag is set before the base set-up runs, since that is where it is copied into the
    // live-mode service. The blocking file is written afterwards, before any window is made.
    void SetUp() override
    {
        fHosted = GetParam();
        BrowserLayer::SetUp();
        QvTest::WriteFile(
            TBrowserUserDataDirManager::GetUserDataDirPath(TBrowserUserDataDir::BankFeeds),
            "in the way");
    }
};

} // namespace

TEST_P(BrowserLayerStartFailure, TellsTheUserAndHostedClosesOnlyTheWindow)
{
    // In place before the window is made, because the failure is reported while the constructor
    // starts the browser.
    TRecordingMessagesScope messages;
    auto handler = std::make_shared<TRecordingHandler>();
    QPointer<TfrmBrowserWindow> window = new TfrmBrowserWindow(
        nullptr, nullptr, TBrowserUserDataDir::BankFeeds, handler, "browserTest", false, true);
    window->show();
    window->LoadUrl("https://anywhere.example/");
    ASSERT_EQ(1, messages.Messages->Shown.size());
    // The recorder joins the parts of a message box with '|': its kind, title, text and, last, the
    // technical detail.
    const QStringList box = messages.Messages->Shown.first().split('|');
    EXPECT_TRUE(box.at(3).startsWith("EEdgeError: ")) << box.at(3).toStdString();
    if (GetParam()) {
        QString user;
        GetNetworkUserName(user);
        EXPECT_EQ("technical-warning", box.at(0));
        EXPECT_EQ(QStringLiteral("\"%1\" is already signed in.").arg(user.toUpper()), box.at(1));
        EXPECT_EQ(QStringLiteral("Another user with the \"%1\" username is already signed into "
                                 "Quorvel Live.\nPlease sign in again with a separate username.\n"
                                 "NB: THIS SESSION WILL NOW BE SIGNED OUT.")
                      .arg(user.toUpper()),
                  box.at(2));
        // Hosted, the factory asks for the window to close. That happens through a call queued
        // when the window is shown, so it is waited for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    } else {
        EXPECT_EQ("technical-error", box.at(0));
        EXPECT_EQ("Quorvel could not initialise its browser.", box.at(1));
        EXPECT_EQ("The Dashboard, Financial, Payroll, and Mapping make use of the browser.",
                  box.at(2));
        // A close the failure asked for would be queued by now.
        RunQueued();
        // Stops the test here if the window has gone, since the lines below use the pointer.
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
        window->close();
    }
    // The window leaves the failed browser's own refusal in place and does not connect the
    // handler, so LoadUrl reaches nobody.
    EXPECT_TRUE(handler->Navigations.isEmpty()) << "the broken browser goes nowhere";
}

// Bool() gives false and true, so the test runs once as a local installation and once as a hosted
// one.
INSTANTIATE_TEST_SUITE_P(Hosted, BrowserLayerStartFailure, ::testing::Bool());
