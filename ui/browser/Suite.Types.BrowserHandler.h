#pragma once

// The hooks through which a feature steers the embedded browser's navigation. A feature derives
// from TBrowserHandler and overrides what it needs; the Handles... answers decide which events
// reach it at all.

#include <QUrl>
#include <memory>

class QWebEngineView;

struct TBrowserNavigationStartingArgs
{
    QUrl Uri;
    // The server answered the previous address with a redirect to this one.
    bool IsRedirected = false;
    // Set to stop the navigation.
    bool Cancel = false;
};

struct TBrowserNewWindowRequestedArgs
{
    QUrl Uri;
    // Set when the request was dealt with; no new window ever opens.
    bool Handled = false;
};

class IBrowserHandler
{
public:
    virtual ~IBrowserHandler() = default;
    virtual bool HandlesOnNavigationStarting() = 0;
    virtual bool HandlesOnNewWindowRequested() = 0;
    virtual bool HandlesOnNavigationCompleted() = 0;
    virtual void OnNavigationStarting(QWebEngineView* aSender,
                                      TBrowserNavigationStartingArgs& aArgs,
                                      bool& aCloseBrowser) = 0;
    // WebErrorStatus: the engine's error code, 0 on success.
    virtual void OnNavigationCompleted(QWebEngineView* aSender, bool IsSuccess,
                                       int WebErrorStatus) = 0;
    virtual void OnNewWindowRequested(QWebEngineView* aSender,
                                      TBrowserNewWindowRequestedArgs& aArgs) = 0;
};
using IBrowserHandlerPtr = std::shared_ptr<IBrowserHandler>;

class TBrowserHandler : public IBrowserHandler
{
public:
    bool HandlesOnNavigationStarting() override { return false; }
    bool HandlesOnNewWindowRequested() override { return true; }
    bool HandlesOnNavigationCompleted() override { return false; }
    void OnNavigationStarting(QWebEngineView* aSender, TBrowserNavigationStartingArgs& aArgs,
                              bool& aCloseBrowser) override;
    void OnNavigationCompleted(QWebEngineView* aSender, bool IsSuccess,
                               int WebErrorStatus) override;
    void OnNewWindowRequested(QWebEngineView* aSender,
                              TBrowserNewWindowRequestedArgs& aArgs) override;
};
