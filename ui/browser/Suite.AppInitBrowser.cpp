/*
 * Clears the browser's folders at start-up, and reports whether the engine is there by asking for
 * its Chromium version.
 */
#include "ui/browser/Suite.AppInitBrowser.h"

#include "ui/browser/Suite.UI.BrowserUserDataDirManager.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

void TQvEmbeddedBrowserInit::Init()
{
    if (ClearCacheMarkerExists()) {
        TBrowserUserDataDirManager::DeleteUserDataDirs();
        // The marker is reset only after the deletion, so a start that breaks off in between tries
        // again next time.
        SetClearCacheMarker(false);
    } else {
        TBrowserUserDataDirManager::DeleteUserCacheDirs();
    }
}

bool TQvEmbeddedBrowserInit::WebView2Detected(QString& AStatusMessage)
{
    AStatusMessage.clear();
    const char* version = qWebEngineChromiumVersion();
    if (version && *version)
        return true;
    AStatusMessage = QStringLiteral("Microsoft Edge WebView2 Runtime cannot be found.");
    return false;
}

bool TQvEmbeddedBrowserInit::WebView2Detected()
{
    QString message;
    return WebView2Detected(message);
}
