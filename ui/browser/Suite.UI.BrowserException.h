#pragma once

// What the user is told when a browser cannot start.

#include "core/base/MvExcept.h"

// The browser engine could not set up a browser (its profile folder, its page).
QV_DECLARE_EXCEPTION(EEdgeError, EMvException);

class TBrowserException
{
public:
    // True when the browser's window must close: in hosted mode the user is told to sign in
    // again under a name of their own. Only that window closes, never the desktop session,
    // which would end the user's other programs.
    static bool OnEdgeError(const EEdgeError& E);
    static void OnException(const std::exception& E);
};
