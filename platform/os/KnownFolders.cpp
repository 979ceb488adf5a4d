#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace QvOs {
namespace {

// Read on every call, never cached: a test sets its own QV_HOME.
QString HomeRoot()
{
    const QString root = qEnvironmentVariable("QV_HOME");
    return root.isEmpty() ? QString() : QDir::cleanPath(root);
}

QString BelowHomeOr(const char* sub, QStandardPaths::StandardLocation location)
{
    const QString root = HomeRoot();
    if (!root.isEmpty())
        return root + "/" + QLatin1String(sub);
    return QDir::cleanPath(QStandardPaths::writableLocation(location));
}

bool IsWithin(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Below QV_HOME, and where no shared folder could be written, the common folder is the user's.
bool CommonAppDataDirIsShared()
{
    return HomeRoot().isEmpty() && !IsWithin(CommonAppDataDir(), LocalAppDataDir());
}

} // namespace

QString RoamingAppDataDir()
{
    return BelowHomeOr("roaming", QStandardPaths::GenericConfigLocation);
}

QString LocalAppDataDir()
{
    return BelowHomeOr("local", QStandardPaths::GenericDataLocation);
}

QString CommonAppDataDir()
{
    const QString root = HomeRoot();
    if (!root.isEmpty())
        return root + "/common";
    // The user's own data folder heads the list; the shared ones follow it.
    const QStringList candidates =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString own =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    for (const QString& candidate : candidates) {
        QString path = QDir::cleanPath(candidate);
        if (path == own)
            continue;
        const QFileInfo info(path);
        if (info.isDir() && info.isWritable())
            return path;
    }
    return LocalAppDataDir() + "/common";
}

QString DocumentsDir()
{
    return BelowHomeOr("documents", QStandardPaths::DocumentsLocation);
}

QString TempDir()
{
    const QString root = HomeRoot();
    if (!root.isEmpty())
        return root + "/temp";
    // The system's temporary folder is shared by every user; this one lies in the user's own
    // home, as the per-user temporary folder of other systems does.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) +
           "/qv-temp";
}

QString ConfigDir()
{
    return BelowHomeOr("config", QStandardPaths::GenericConfigLocation);
}

QString ProgramFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ProgramDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(ProgramFilePath()).absolutePath();
}

bool MakePrivatePath(const QString& path)
{
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    if (info.isDir())
        return true;
    const QString folder = info.absoluteFilePath();
    const QString parent = info.absolutePath();
    if (parent != folder && !MakePrivatePath(parent))
        return false;
    const bool shared = IsWithin(folder, CommonAppDataDir()) && CommonAppDataDirIsShared();
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (shared ? QDir().mkdir(folder) : QDir().mkdir(folder, own))
        // The umask may have taken bits the owner needs.
        return shared || QFile::setPermissions(folder, own);
    // Another process may create it at the same moment; that is as good.
    return QFileInfo(folder).isDir();
}

} // namespace QvOs
