#pragma once

// The browser's start-up clean-up and the check whether a browser engine is there at all.

#include <QString>

class TQvEmbeddedBrowserInit
{
public:
    // Empties the caches, or, once per clear-cache marker, deletes every profile. It must run
    // before the process's first browser: it deletes the folders browsers use.
    static void Init();
    // The browser engine is built into the program, so it is there whenever it names a version.
    static bool WebView2Detected(QString& AStatusMessage);
    static bool WebView2Detected();
};
