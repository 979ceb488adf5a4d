#include "platform/os/WorkFolder.h"

#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace QvOs {
namespace {

const QLatin1String Stem("qv-work-");
const QLatin1String OwnerLockName(".owner.lock");

// The exclusive lock of the file, taken at once or not at all; -1 when the file cannot be
// opened or another process holds it. O_CLOEXEC: a program this process starts must not carry
// the lock on after it ends.
int LockFile(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ProcessRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

} // namespace

TWorkFolder::TWorkFolder(const QString& purpose)
{
    const QString temp = TempDir();
    if (!MakePrivatePath(temp))
        return;
    QTemporaryDir made(QStringLiteral("%1/%2%3-%4-XXXXXX")
                           .arg(temp, Stem, purpose)
                           .arg(QCoreApplication::applicationPid()));
    if (!made.isValid())
        return;
    // Locked before it takes its name: a lock file found by that name is always held while
    // its owner lives.
    const QString lockPath = QDir(made.path()).filePath(OwnerLockName);
    const QString newLockPath = lockPath + QStringLiteral(".new");
    const int fd = LockFile(newLockPath, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0)
        return;
    if (::rename(QFile::encodeName(newLockPath).constData(),
                 QFile::encodeName(lockPath).constData()) != 0) {
        ::close(fd);
        return;
    }
    FLockFd = fd;
    made.setAutoRemove(false);
    FPath = made.path();
}

TWorkFolder::~TWorkFolder()
{
    if (FLockFd < 0)
        return;
    QDir(FPath).removeRecursively();
    ::close(FLockFd);
}

int RemoveAbandonedWorkFolders(const std::function<bool(const QString& aFolder)>& aSettle)
{
    static const QRegularExpression name(QStringLiteral("^qv-work-.+-(\\d+)-.{6}$"));
    const QDir temp(TempDir());
    int removed = 0;
    for (const QString& entry :
         temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        const QString folder = temp.filePath(entry);
        const QString lockPath = QDir(folder).filePath(OwnerLockName);
        int fd = -1;
        if (QFileInfo::exists(lockPath)) {
            fd = LockFile(lockPath, O_RDWR);
            if (fd < 0)
                continue;
        } else if (ProcessRuns(match.captured(1).toLongLong())) {
            // Made a moment ago, its lock not yet taken.
            continue;
        }
        // Held while removing, so that a second process cleaning up at once leaves it be.
        if ((!aSettle || aSettle(folder)) && QDir(folder).removeRecursively())
            ++removed;
        if (fd >= 0)
            ::close(fd);
    }
    return removed;
}

} // namespace QvOs
