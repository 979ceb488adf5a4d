#pragma once

// Makes the embedded browsers: each kind of use browses in a profile of its own, no page opens
// windows or context menus, addresses other than the web's own are refused and a certificate
// error is never waved through.

#include "ui/browser/Suite.UI.BrowserUserDataDirManager.h"

#include <QWebEnginePage>
#include <functional>

class QWebEngineView;
class QWidget;

class TBrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;
    // Asked first for every navigation; false stops it.
    std::function<bool(const QUrl& aUrl, bool aIsRedirect)> OnNavigationStarting;
    // A page asked for a window of its own; none ever opens.
    std::function<void(const QUrl& aUrl)> OnNewWindowRequested;
    // The one local file this page may open (whatever its query), for a feature whose page is
    // installed with the program; every other local file stays refused.
    QUrl AllowedLocalPage;

    static bool IsAllowedScheme(const QUrl& aUrl);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

class TBrowserFactory
{
public:
    // A browser on aParent, which owns it; its page is a TBrowserPage. When the engine cannot
    // set it up the user is told, and aCloseWindow says whether the caller's window must close.
    static QWebEngineView* NewBrowserInstance(QWidget* aParent, TBrowserUserDataDir aUserDataDir,
                                              bool* aCloseWindow = nullptr);
    // The engine drops a navigation to a scheme it does not know before any page sees it; a
    // scheme registered here reaches the pages' check (and is refused there unless a handler
    // takes it). Only registrations before the process's first browser count.
    static void RegisterInterceptedScheme(const QString& aScheme);
    static QString BrowserVersionInfo();
    static bool WebView2Detected();
};
