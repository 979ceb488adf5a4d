/*
 * Supplies the defaults for a feature's handler: navigation goes ahead, the browser stays open,
 * and a request for a new window is marked as handled.
 */
#include "ui/browser/Suite.Types.BrowserHandler.h"

void TBrowserHandler::OnNavigationStarting(QWebEngineView*, TBrowserNavigationStartingArgs& aArgs,
                                           bool& aCloseBrowser)
{
    aArgs.Cancel = false;
    aCloseBrowser = false;
}

void TBrowserHandler::OnNavigationCompleted(QWebEngineView*, bool, int) {}

void TBrowserHandler::OnNewWindowRequested(QWebEngineView*, TBrowserNewWindowRequestedArgs& aArgs)
{
    aArgs.Handled = true;
}
