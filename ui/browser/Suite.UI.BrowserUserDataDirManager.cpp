/*
 * Works out where each kind's browser profile lies on disk, deletes those folders whole or just
 * their caches, and keeps the marker file that asks for a wipe. Both deleters walk one list of
 * kinds and build each path with the same functions that callers use. Nothing is held in memory:
 * each call looks at the disk afresh.
 */
#include "ui/browser/Suite.UI.BrowserUserDataDirManager.h"

#include "core/base/MvWin32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Suffix(TBrowserUserDataDir aKind)
{
    switch (aKind) {
    case TBrowserUserDataDir::None:
        return QString();
    case TBrowserUserDataDir::Auth:
        return QStringLiteral("auth");
    case TBrowserUserDataDir::Payroll:
        return QStringLiteral("payroll");
    case TBrowserUserDataDir::Spa:
        return QStringLiteral("spa");
    case TBrowserUserDataDir::Mapping:
        return QStringLiteral("mapping");
    case TBrowserUserDataDir::BankFeeds:
        return QStringLiteral("bankfeeds");
    }
    return QString();
}

// None is absent, so its folder, whose name ends without a suffix, survives both deletions. A new
// kind needs an entry here as well as in Suffix.
constexpr TBrowserUserDataDir KindsWithFolders[] = {
    TBrowserUserDataDir::Auth, TBrowserUserDataDir::Payroll, TBrowserUserDataDir::Spa,
    TBrowserUserDataDir::Mapping, TBrowserUserDataDir::BankFeeds};

void DeleteFolder(const QString& aPath)
{
    QDir folder(aPath);
    if (folder.exists())
        folder.removeRecursively();
}

} // namespace

QString TBrowserUserDataDirManager::GetUserDataDirPath(TBrowserUserDataDir aUserDataDir)
{
    return CombinePath(TMvWinPath::GetRoamingCommonDir(),
                       QStringLiteral("quorvelwebcache_") + Suffix(aUserDataDir));
}

QString TBrowserUserDataDirManager::GetProfileDirPath(TBrowserUserDataDir aUserDataDir)
{
    return GetUserDataDirPath(aUserDataDir) + QStringLiteral("/EBWebView/Default");
}

void TBrowserUserDataDirManager::DeleteUserDataDirs()
{
    for (const TBrowserUserDataDir kind : KindsWithFolders)
        DeleteFolder(GetUserDataDirPath(kind));
}

// Cookies lie beside the two cache folders in the profile and are left alone, so sign-ins outlast
// this.
void TBrowserUserDataDirManager::DeleteUserCacheDirs()
{
    for (const TBrowserUserDataDir kind : KindsWithFolders) {
        const QString profile = GetProfileDirPath(kind);
        DeleteFolder(profile + QStringLiteral("/Cache"));
        DeleteFolder(profile + QStringLiteral("/Code Cache"));
    }
}

QString ClearCacheMarkerFileName()
{
    return CombinePath(TMvWinPath::GetRoamingCommonDir(), QStringLiteral("clearcache"));
}

bool ClearCacheMarkerExists()
{
    return QFile::exists(ClearCacheMarkerFileName());
}

void SetClearCacheMarker(bool aFlag)
{
    const QString name = ClearCacheMarkerFileName();
    if (!aFlag) {
        if (QFile::exists(name))
            QFile::remove(name);
        return;
    }
    if (QFile::exists(name))
        return;
    // Opening a file for writing does not create the folders above it, so they are made first.
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile marker(name);
    // Opening creates the file; it stays empty, since only its existence is looked at.
    marker.open(QIODevice::WriteOnly);
}
