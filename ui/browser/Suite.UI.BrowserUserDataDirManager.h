#pragma once

// Where the embedded browser keeps its profiles: one folder per kind of use in the user's roaming
// folder, and the marker that asks for every profile to be wiped at the next start.

#include <QString>

enum class TBrowserUserDataDir { None, Auth, Payroll, Spa, Mapping, BankFeeds };

class TBrowserUserDataDirManager
{
public:
    static QString GetUserDataDirPath(TBrowserUserDataDir aUserDataDir);
    // The browser's profile inside a kind's folder; its caches are the folders "Cache" and
    // "Code Cache" in it.
    static QString GetProfileDirPath(TBrowserUserDataDir aUserDataDir);
    // Every kind but None: sign-ins, cookies and caches.
    static void DeleteUserDataDirs();
    // Every kind but None: the caches only.
    static void DeleteUserCacheDirs();
};

// The marker lies in the user's own folder: a machine-wide one would let any user wipe the
// sign-ins of all the others.
QString ClearCacheMarkerFileName();
bool ClearCacheMarkerExists();
void SetClearCacheMarker(bool aFlag);
