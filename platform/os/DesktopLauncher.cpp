/*
 * Checks each request to open or start something, packs it into a TLaunchRequest and passes it to
 * Launch, which calls the launcher stored by SetLauncher or, when that is empty, LaunchForReal.
 * The stored launcher is shared by all threads behind one mutex. A false result means either that
 * the request was refused here or that the launcher reported failure.
 */
#include "platform/os/DesktopLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

namespace QvOs {
namespace {

bool LaunchForReal(const TLaunchRequest& request)
{
    // A filled Program decides the case; Url is then ignored.
    if (!request.Program.isEmpty())
        return QProcess::startDetached(request.Program, request.Arguments);
    return QDesktopServices::openUrl(request.Url);
}

QMutex& LauncherLock()
{
    static QMutex lock;
    return lock;
}

TLauncher& CurrentLauncher()
{
    static TLauncher launcher;
    return launcher;
}

bool Launch(const TLaunchRequest& request)
{
    TLauncher launcher;
    {
        // Only the copy is made under the lock. The mutex is not recursive, so a launcher that
        // called SetLauncher while it was held would deadlock.
        QMutexLocker lock(&LauncherLock());
        launcher = CurrentLauncher();
    }
    return launcher ? launcher(request) : LaunchForReal(request);
}

} // namespace

void SetLauncher(const TLauncher& launcher)
{
    QMutexLocker lock(&LauncherLock());
    CurrentLauncher() = launcher;
}

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // An address without a scheme is refused: "example.com" parses as a path, leaving scheme and
    // host empty.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return Launch(TLaunchRequest{url, {}, {}});
}

bool OpenDocument(const QString& filePath)
{
    const QFileInfo info(filePath);
    // A desktop entry is a launcher in a document's clothing: the desktop would run it.
    if (!info.exists() || (info.isFile() && info.isExecutable()) ||
        info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return false;
    return Launch(TLaunchRequest{QUrl::fromLocalFile(info.absoluteFilePath()), {}, {}});
}

bool ShowInFileManager(const QString& filePath)
{
    const QFileInfo info(filePath);
    // The file itself may be gone: for a missing "/a/b.txt" the folder "/a" is shown, provided it
    // exists.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return false;
    return Launch(TLaunchRequest{QUrl::fromLocalFile(folder), {}, {}});
}

bool StartProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return Launch(TLaunchRequest{QUrl(), program, arguments});
}

} // namespace QvOs
